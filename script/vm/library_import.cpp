// Importing native script libraries (`include library "name"`): the bare name is placed in the
// folder the host set for the VM, loaded with the platform's library loader and initialised
// through its export "QuarlLibraryInit" with the function table.
#include "script/vm/library_import.h"

#include "core/tool_utf.h"
#include "platform/kernel32/kernel32_library.h"
#include "script/vm/quarl_api_loading.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <cstring>
#include <new>

namespace qrl {

bool is_bare_library_name(const tool::ustring& name) {
    if (name.is_empty()) return false;
    const char16_t* units = name.c_str();
    for (int i = 0; i < name.length(); ++i) {
        char16_t c = units[i];
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20) return false;
        if (c == u'.' && i + 1 < name.length() && units[i + 1] == u'.') return false;
    }
    return true;
}

// The file text has its "file://" removed; the library loader gives a name without this
// platform's suffix the one it needs.
bool VM::load_native_library(namespace_scope& scope, const tool::ustring& file) {
    (void)scope; // the library reaches the namespace as the VM's current one
    tool::ustring path = file;
    static const char16_t scheme[] = u"file://";
    if (path.length() >= 7 && tool::ustring(path.c_str(), 7) == tool::ustring(scheme))
        path = tool::ustring(path.c_str() + 7, path.length() - 7);
    for (int i = 0; i < path.length(); ++i)
        if (path.c_str()[i] == 0) return false;
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) return false;
    FARPROC found = GetProcAddress(library, "QuarlLibraryInit");
    if (!found) {
        FreeLibrary(library);
        return false;
    }
    auto init = reinterpret_cast<QuarlLibraryInitFunction>(reinterpret_cast<void (*)()>(found));
    // The library stays loaded: the classes and functions it defined point into it.
    init(reinterpret_cast<HVM>(this), QuarlAPI());
    return true;
}

bool VM::import_library(value namespace_value, const tool::ustring& name) {
    namespace_scope scope(*this, namespace_value);
    // Native code is code loading: confined code gets "not available".
    if (denied_features() & feature_code_loading)
        raise_error(qrl_error::not_available, "CODE LOADING");
    value key = symbol_value_from_wchars(name.c_str(), size_t(name.length()));
    if (!is_null_reference(find_property(scope.namespace_value, key))) return false;
    // Only a bare name, and only from the folder the host set: a script can not reach any
    // other file or the system's search path.
    if (!is_bare_library_name(name) || native_library_folder.is_empty())
        raise_error(qrl_error::file_not_found, name.c_str());
    tool::ustring folder = native_library_folder;
    if (folder.c_str()[folder.length() - 1] != u'/') folder = folder + tool::ustring(u"/");
    if (!load_native_library(scope, folder + name))
        raise_error(qrl_error::file_not_found, name.c_str());
    add_property(scope.namespace_value, key, true_value, 0);
    return true;
}

} // namespace qrl

extern "C" VANTLE_EXPORT bool VANTLE_API VantleSetScriptLibraryFolder(HVM handle,
                                                                      const char* folder) {
    qrl::VM* vm = qrl::live_vm(handle);
    if (!vm) return false;
    try {
        vm->native_library_folder =
            folder ? tool::from_utf8(folder, int(std::strlen(folder))) : tool::ustring();
    } catch (const std::bad_alloc&) {
        return false; // the folder stays as it was
    }
    return true;
}
