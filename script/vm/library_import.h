// Importing native script libraries: a library is named by a bare file name and loaded only
// from the folder that the host set for the VM, never through the system's search path.
//
// A library exports
//     void QuarlLibraryInit(HVM vm, QuarlFunctionTable* api);
// which is called once per import with the VM (the importing namespace is its current
// namespace, get_current_namespace) and the function table.
#pragma once

#include "api/include/vantle_quarl.h"

#include "core/tool_string.h"

namespace qrl {

// True for a name a script may import: not empty, no path separator, no "..", no control
// character.
bool is_bare_library_name(const tool::ustring& name);

} // namespace qrl
