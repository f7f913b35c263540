// Finding and locking a resource of the engine module.
#include "core/tool_module_resource.h"

#include "core/tool_startup.h"

namespace tool {

bool load_module_resource(HRSRC found, const uint8_t*& begin, const uint8_t*& end) {
    HMODULE module = startup::engine_module();
    HGLOBAL loaded = LoadResource(module, found);
    // begin and end are written only after both calls succeed, so on false the caller's pointers
    // keep their old values.
    if (!loaded) return false;
    const void* bytes = LockResource(loaded);
    if (!bytes) return false;
    begin = static_cast<const uint8_t*>(bytes);
    end = begin + SizeofResource(module, found);
    return true;
}

bool load_module_resource(const char* name, int type, const uint8_t*& begin, const uint8_t*& end) {
    HMODULE module = startup::engine_module();
    // FindResourceA takes a null module as the host executable, so without this test the search
    // would run through the wrong file's resources.
    if (!module || !name) return false;
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(type));
    return found && load_module_resource(found, begin, end);
}

} // namespace tool
