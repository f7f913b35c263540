// Finding and locking a resource of the engine module.
#include "core/tool_module_resource.h"

#include "core/tool_startup.h"
#include "platform/kernel32_resource.h"

namespace tool {

bool load_module_resource(const char* name, int type, const uint8_t*& begin, const uint8_t*& end) {
    HMODULE module = startup::engine_module();
    if (!module || !name) return false;
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(type));
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return false;
    begin = static_cast<const uint8_t*>(bytes);
    end = begin + SizeofResource(module, found);
    return true;
}

} // namespace tool
