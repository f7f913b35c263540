// The built-in class `System`: listing files (behind the file-access feature), the host
// program's folder and the special folders (behind the system-information feature), and the
// user's language and country.
#include "script/vm/builtins.h"

#include "core/tool_os.h"
#include "core/tool_utf.h"
#include "platform/kernel32/kernel32_find.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qrl {

namespace {

// The flags of a listed entry.
enum file_flag : int32_t {
    is_readonly = 1,
    is_dir = 2,
    is_hidden = 4,
    is_system = 8,
};

// The feature check comes before any argument is read.
void require_feature(VM& vm, int feature, const char* name) {
    if (!vm.check_feature(feature)) vm.raise_error(qrl_error::not_available, name);
}

int32_t flags_of(DWORD attributes) {
    int32_t flags = 0;
    if (attributes & FILE_ATTRIBUTE_READONLY) flags |= is_readonly;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) flags |= is_dir;
    if (attributes & FILE_ATTRIBUTE_SYSTEM) flags |= is_system;
    if (attributes & FILE_ATTRIBUTE_HIDDEN) flags |= is_hidden;
    return flags;
}

void to_forward_slashes(std::u16string& text) {
    std::replace(text.begin(), text.end(), u'\\', u'/');
}

struct file_entry {
    std::u16string name; // "\" already turned into "/"
    int32_t flags;
};

// Walks the entries the pattern lists with one find handle; the visitor answers false to stop.
// Answers the number of entries visited; 0 for an empty pattern or one that matches nothing.
template <class Visitor>
int32_t enumerate_files(const std::u16string& pattern, Visitor visit) {
    if (pattern.empty()) return 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int32_t count = 0;
    do {
        std::u16string name(data.cFileName);
        to_forward_slashes(name);
        ++count;
        if (!visit(file_entry{std::move(name), flags_of(data.dwFileAttributes)})) break;
    } while (count < INT32_MAX && FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

// Folders before files, then names by UTF-16 code units.
bool listed_before(const file_entry& a, const file_entry& b) {
    bool a_dir = (a.flags & is_dir) != 0, b_dir = (b.flags & is_dir) != 0;
    if (a_dir != b_dir) return a_dir;
    return a.name < b.name;
}

value string_of(VM& vm, const std::u16string& text) {
    return vm.new_string(text.data(), uint32_t(text.size()));
}

// System.scanFiles(pattern, callback = null): the number of entries the pattern lists; with a
// callback, each entry's name and flags in sorted order until the callback answers other than
// true.
value scan_files(VM& vm) {
    require_feature(vm, feature_file_io, "FILE IO");
    const char16_t* units = nullptr;
    int32_t length = 0;
    value callback = nothing_value;
    vm.parse_arguments("**S#|V", &units, &length, &callback);
    std::u16string pattern(units, size_t(length));
    // A zero unit would end the pattern early and list something other than what was written.
    if (pattern.find(u'\0') != std::u16string::npos) pattern.clear();
    if (callback == nothing_value || callback == null_value)
        return make_integer(enumerate_files(pattern, [](file_entry&&) { return true; }));
    if (!is_function(callback) && !is_native_method(callback))
        vm.raise_expected_type(callback, "function");

    std::vector<file_entry> entries;
    int32_t count = enumerate_files(pattern, [&](file_entry&& entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    std::sort(entries.begin(), entries.end(), listed_before);
    temporary_root callback_root(vm, callback);
    for (const file_entry& entry : entries) {
        value arguments[2];
        arguments[0] = string_of(vm, entry.name);
        arguments[1] = make_integer(entry.flags);
        value answer = vm.call_function(vm.current_namespace_scope(), callback, 2, arguments);
        if (answer != true_value) break;
    }
    return make_integer(count);
}

// The optional relative path of home and path; false when it was not given.
bool relative_argument(const char16_t* units, int32_t length, std::u16string& out) {
    if (!units) return false;
    out.assign(units, size_t(length));
    return true;
}

// System.home(relative = null): the host program's folder, the relative path after it.
value home(VM& vm) {
    require_feature(vm, feature_system_info, "SYS INFO");
    const char16_t* units = nullptr;
    int32_t length = 0;
    vm.parse_arguments("**|S#", &units, &length);
    tool::ustring folder = tool::host_exe_folder();
    std::u16string path(folder.c_str(), size_t(folder.length()));
    std::u16string relative;
    if (relative_argument(units, length, relative)) {
        if (!relative.empty() && (relative[0] == u'\\' || relative[0] == u'/'))
            relative.erase(0, 1);
        path += relative;
    }
    to_forward_slashes(path);
    return string_of(vm, path);
}

// The special folders by symbol name, in the order of tool::special_folder_path's indexes.
const char* const special_folder_names[tool::special_folder_count] = {
    "SYSTEM",         "SYSTEM_BIN",     "PROGRAM_FILES",    "USER_APPDATA",
    "COMMON_APPDATA", "USER_DOCUMENTS", "COMMON_DOCUMENTS",
};

// System.path(folder, relative = null): the special folder's path, the relative path joined to
// it; `undefined` when this system has no such folder.
value special_path(VM& vm) {
    require_feature(vm, feature_system_info, "SYS INFO");
    uint32_t symbol = 0;
    const char16_t* units = nullptr;
    int32_t length = 0;
    vm.parse_arguments("**L|S#", &symbol, &units, &length);
    std::u16string relative;
    bool has_relative = relative_argument(units, length, relative);
    const char* name = symbol_name(symbol);
    std::string symbol_text = name ? name : "";
    int index = -1;
    for (int i = 0; i < tool::special_folder_count; ++i)
        if (symbol_text == special_folder_names[i]) index = i;
    if (index < 0)
        vm.raise_error(qrl_error::message, ("#" + symbol_text + " is not a valid name").c_str());
    tool::string folder = tool::special_folder_path(index);
    if (folder.is_empty()) return undefined_value;
    tool::ustring wide = tool::from_utf8(folder);
    std::u16string path(wide.c_str(), size_t(wide.length()));
    if (has_relative) {
        if (relative.empty() || (relative[0] != u'\\' && relative[0] != u'/')) path += u'/';
        path += relative;
    }
    to_forward_slashes(path);
    return string_of(vm, path);
}

// The user's language and country as symbols; `undefined` when the system gives none.
value language(VM&, value) {
    tool::string code, country;
    static_cast<void>(tool::user_locale_codes(code, country)); // what was read counts
    return code.is_empty() ? undefined_value : symbol_value(code);
}

value country(VM&, value) {
    tool::string language_code, code;
    static_cast<void>(tool::user_locale_codes(language_code, code)); // what was read counts
    return code.is_empty() ? undefined_value : symbol_value(code);
}

native_method methods[] = {
    {"scanFiles", scan_files},
    {"home", home},
    {"path", special_path},
    {},
};

native_property properties[] = {
    {"language", language},
    {"country", country},
    {},
};

native_constant constants[] = {
    {"IS_READONLY", make_integer(is_readonly)},
    {"IS_DIR", make_integer(is_dir)},
    {"IS_HIDDEN", make_integer(is_hidden)},
    {"IS_SYSTEM", make_integer(is_system)},
    {"DESKTOP_OS", true_value},
    {"MOBILE_OS", false_value},
    {},
};

} // namespace

void create_system_class(VM& vm) {
    type_record* record = vm.define_class(nullptr, "System", methods, properties, constants);
    if (!record) vm.raise_out_of_memory();
    vm.system_type = record;
    vm.builtin_classes[int(builtin_class::System)] = record->class_object;
}

} // namespace qrl
