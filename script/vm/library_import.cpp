// Importing native script libraries (`include library "name"`): the bare name is placed in the
// folder the host set for the VM, loaded with the platform's library loader and initialised
// through its export "QuarlLibraryInit" with the function table.
#include "script/vm/library_import.h"

#include "core/tool_utf.h"
#include "script/vm/quarl_api_loading.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <cstring>
#include <dlfcn.h>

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

namespace {

bool ends_with(const tool::ustring& text, const char16_t* suffix, int count) {
    if (text.length() < count) return false;
    const char16_t* tail = text.c_str() + text.length() - count;
    for (int i = 0; i < count; ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

} // namespace

// The file text has its "file://" removed and gets the shared-library suffix: a name given with
// the other platform's ".dll" has it replaced, one without a suffix gets ".so".
bool VM::load_native_library(namespace_scope& scope, const tool::ustring& file) {
    (void)scope; // the library reaches the namespace as the VM's current one
    tool::ustring path = file;
    static const char16_t scheme[] = u"file://";
    if (path.length() >= 7 && tool::ustring(path.c_str(), 7) == tool::ustring(scheme))
        path = tool::ustring(path.c_str() + 7, path.length() - 7);
    if (ends_with(path, u".dll", 4)) path = tool::ustring(path.c_str(), path.length() - 4);
    if (!ends_with(path, u".so", 3)) path = path + tool::ustring(u".so");
    for (int i = 0; i < path.length(); ++i)
        if (path.c_str()[i] == 0) return false;
    tool::string utf8_path = tool::to_utf8(path);
    // Only a path with a separator: dlopen does not search the system's folders for one.
    if (!utf8_path.c_str() || !std::strchr(utf8_path.c_str(), '/')) return false;
    void* library = dlopen(utf8_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    auto init = reinterpret_cast<QuarlLibraryInitFunction>(dlsym(library, "QuarlLibraryInit"));
    if (!init) {
        dlclose(library);
        return false;
    }
    // The library stays loaded: the classes and functions it defined point into it.
    init(reinterpret_cast<HVM>(this), QuarlAPI());
    return true;
}

bool VM::import_library(value namespace_value, const tool::ustring& name) {
    namespace_scope scope(*this, namespace_value);
    value key = symbol_value_from_wchars(name.c_str(), size_t(name.length()));
    if (!is_null_reference(find_property(scope.namespace_value, key))) return false;
    // Only a bare name, and only from the folder the host set: a script can not reach any
    // other file or the system's search path.
    if (!is_bare_library_name(name) || native_library_folder.is_empty())
        raise_error(qrl_error::file_not_found, name.c_str());
    tool::ustring folder = native_library_folder;
    if (!ends_with(folder, u"/", 1)) folder = folder + tool::ustring(u"/");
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
    vm->native_library_folder =
        folder ? tool::from_utf8(folder, int(std::strlen(folder))) : tool::ustring();
    return true;
}
