// The built-in resources of the engine module (the master style sheet, templates, icons):
// found by name and type and handed out where they lie, never copied.
#pragma once

#include "platform/kernel32/kernel32_resource.h"

#include <cstdint>

namespace tool {

// The bytes of a resource that FindResource found in the engine module, between begin and end;
// false when it cannot be loaded or locked. The bytes stay valid while the module's resources
// do.
bool load_module_resource(HRSRC found, const uint8_t*& begin, const uint8_t*& end);

// The bytes of the engine module's resource of that name and numeric type (23 for the
// master style sheet), between begin and end; false when the module has no such resource or
// the engine is not attached.
bool load_module_resource(const char* name, int type, const uint8_t*& begin, const uint8_t*& end);

} // namespace tool
