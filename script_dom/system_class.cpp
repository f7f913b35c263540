// `Vantle`: static methods gated by the VM's system feature (and a remote document's grant);
// `Spell`: hunspell checkers made from an affix and a dictionary file, with words converted to
// the dictionary's own encoding.
#include "script_dom/system_class.h"

#include "script_dom/element_members.h"
#include "script_dom/xvm.h"

#include "core/tool_startup_tables.h"
#include "core/tool_utf.h"
#include "platform/kernel32/advapi32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_file.h"
#include "platform/kernel32/kernel32_find.h"
#include "platform/kernel32/kernel32_library.h"
#include "platform/kernel32/kernel32_system_info.h"
#include "platform/ole32/shell32.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"

#include <cstdlib>
#include <cstring>
#include <hunspell.h>
#include <string>

namespace qrl {

namespace {

// The running code may use the feature: the VM has it and the code's namespace is not denied it
// (a remote document without the host's grant).
bool may_use(VM& vm, int feature) {
    return (vm.feature_mask() & feature) && !(vm.denied_features() & feature);
}

// The bytes are decoded as UTF-8; spell_suggestions converts its text to UTF-8 before calling
// this.
value string_from_ansi(VM& vm, const char* text) {
    return vm.new_string_from_ustring(tool::from_utf8(tool::string(text)));
}

std::string ansi_of(const char16_t* text) {
    if (!text) return std::string();
    return std::string(tool::string(tool::ustring(text)).c_str());
}

constexpr DWORD name_buffer_size = 1024;

value vantle_user_name(VM& vm) {
    bool unused = false;
    vm.parse_arguments("**|B", &unused);
    if (!may_use(vm, feature_system_info)) return undefined_value;
    char name[name_buffer_size] = {};
    DWORD size = name_buffer_size;
    if (!GetUserNameA(name, &size)) return undefined_value;
    return string_from_ansi(vm, name);
}

// A qualified name is looked up through a function bound at run time. When the function is not
// there or fails, the plain machine name is answered instead.
value vantle_machine_name(VM& vm) {
    bool qualified = false;
    vm.parse_arguments("**|B", &qualified);
    if (!may_use(vm, feature_system_info)) return undefined_value;
    char name[name_buffer_size] = {};
    DWORD size = name_buffer_size;
    if (qualified) {
        using extended_name = BOOL (*)(COMPUTER_NAME_FORMAT, LPSTR, LPDWORD);
        win32::func_proxy function;
        function.bind("kernel32.dll", "GetComputerNameExA");
        auto call =
            reinterpret_cast<extended_name>(reinterpret_cast<void (*)()>(function.function));
        bool found = call && call(ComputerNameDnsFullyQualified, name, &size);
        if (function.module) (void)FreeLibrary(function.module);
        if (found) return string_from_ansi(vm, name);
        // The failed call may have overwritten the size with the length it wanted, so the buffer's
        // real capacity is set again.
        size = name_buffer_size;
    }
    if (!GetComputerNameA(name, &size)) return undefined_value;
    return string_from_ansi(vm, name);
}

// Opens a file or document through the shell's "open" verb. A first argument that is no string, an
// empty one or a denied feature answers undefined without raising; otherwise the answer is a
// boolean.
value vantle_launch(VM& vm) {
    const char16_t* path = nullptr;
    int32_t length = 0;
    if (vm.arguments.count < 3 || !is_string(vm.argument(3))) return undefined_value;
    vm.parse_arguments("**S#", &path, &length);
    if (!may_use(vm, feature_system_info) || length == 0) return undefined_value;
    std::string file = ansi_of(path);
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.lpVerb = "open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    (void)ShellExecuteExA(&info);
    // The shell reports success through hInstApp with values above 32; 2, for a file not found,
    // gives false.
    return reinterpret_cast<intptr_t>(info.hInstApp) >= 33 ? true_value : false_value;
}

native_method vantle_methods[] = {
    {"userName", vantle_user_name},
    {"machineName", vantle_machine_name},
    {"launch", vantle_launch},
    {},
};

native_constant vantle_constants[] = {
    {"VERSION", make_integer(0x10000)},
    {"REVISION", make_integer(0xA000D)},
    {},
};

// Spell.

const type_record* spell_record(VM& vm) {
    xvm* machine = xvm::of(&vm);
    return machine ? machine->spell_type : nullptr;
}

// Null for an object whose constructor has not stored a checker; the word methods then answer
// undefined.
Hunhandle* checker_in(value self) {
    return static_cast<Hunhandle*>(object_of<native_instance_layout>(self)->native_pointer());
}

// False for a name that does not exist as well as for a directory.
bool is_plain_file(const std::string& name) {
    tool::ustring wide = tool::from_utf8(tool::string(name.c_str()));
    DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(wide.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The code page of a dictionary's encoding name ("UTF-8", "ISO8859-1" and its kin, "KOI8-R",
// "microsoft-cp1251"); UTF-8 for the others.
UINT code_page_of(const char* encoding) {
    std::string e;
    // Only ASCII letters are raised, so the comparisons below ignore case whatever the locale. A
    // null name leaves the string empty and ends at UTF-8.
    for (const char* p = encoding; p && *p; ++p)
        e += char(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
    // `digits` is the length of the matched prefix, where the '-' before the part number must
    // stand. "ISO8859-1" gives 7, part 1 and page 28591; "ISO-8859-15" gives 8, part 15 and page
    // 28605. A part outside 1 to 15 falls through to UTF-8.
    size_t digits = e.compare(0, 7, "ISO8859") == 0 ? 7 : e.compare(0, 8, "ISO-8859") == 0 ? 8 : 0;
    if (digits && e.size() > digits + 1 && e[digits] == '-') {
        int part = std::atoi(e.c_str() + digits + 1);
        if (part >= 1 && part <= 15) return UINT(28590 + part);
    }
    if (e == "KOI8-R") return 20866;
    if (e == "KOI8-U") return 21866;
    if (e.compare(0, 12, "MICROSOFT-CP") == 0) return UINT(std::atoi(e.c_str() + 12));
    return CP_UTF8;
}

// Text converted between code pages through UTF-16; the text itself when a conversion fails.
std::string converted(const std::string& text, UINT from, UINT to) {
    if (from == to || text.empty()) return text;
    // Each direction takes two calls: the first, without a buffer, measures the text, the second
    // fills a string of exactly that length. A differing count is treated as a failure.
    int units = MultiByteToWideChar(from, 0, text.data(), int(text.size()), nullptr, 0);
    if (units <= 0) return text;
    std::u16string wide(size_t(units), u'\0');
    if (MultiByteToWideChar(from, 0, text.data(), int(text.size()),
                            reinterpret_cast<LPWSTR>(&wide[0]), units) != units)
        return text;
    // The last two arguments have to be null when the target is UTF-8. For other pages, a
    // character the page lacks is replaced and does not make the call fail.
    int bytes = WideCharToMultiByte(to, 0, reinterpret_cast<LPCWSTR>(wide.data()), units, nullptr,
                                    0, nullptr, nullptr);
    if (bytes <= 0) return text;
    std::string out(size_t(bytes), '\0');
    if (WideCharToMultiByte(to, 0, reinterpret_cast<LPCWSTR>(wide.data()), units, &out[0], bytes,
                            nullptr, nullptr) != bytes)
        return text;
    return out;
}

UINT dictionary_code_page(Hunhandle* h) {
    const char* e = Hunspell_get_dic_encoding(h);
    // A dictionary that names no encoding is read as ISO 8859-1, page 28591, whereas an unknown
    // name becomes UTF-8 in code_page_of.
    return e && *e ? code_page_of(e) : 28591;
}

// A word of the script in the dictionary's encoding.
std::string word_for(Hunhandle* h, const char16_t* word) {
    return converted(ansi_of(word), CP_UTF8, dictionary_code_page(h));
}

value spell_construct(VM& vm) {
    value self;
    const char16_t* path = nullptr;
    vm.parse_arguments("V=*S", &self, spell_record(vm), &path);
    // Dictionaries are files: a document without file access gets no checker.
    if (!may_use(vm, feature_file_io)) {
        // Makes the construction itself yield undefined, so the script can test for a refused
        // checker.
        vm.set_constructed_value(undefined_value);
        return undefined_value;
    }
    std::string base = ansi_of(path);
    if (base.compare(0, 7, "file://") == 0) base.erase(0, 7);
    std::string affix = base + ".aff", dictionary = base + ".dic";
    Hunhandle* made = nullptr;
    if (is_plain_file(affix) && is_plain_file(dictionary))
        made = Hunspell_create(affix.c_str(), dictionary.c_str());
    if (!made) {
        std::string message = "Cannot open dictionary " + ansi_of(path) + " (.dic & .aff)";
        element_members::raise_message(vm, message.c_str());
    }
    // The old checker is destroyed only once the new one exists, so a failed second construction
    // leaves the object usable with its first dictionary.
    if (Hunhandle* old = checker_in(self)) Hunspell_destroy(old);
    object_of<native_instance_layout>(self)->set_native_pointer(made);
    return self;
}

// Shared argument handling of `check`, `add` and `suggestions`. The word comes out in the
// dictionary's encoding; when the result is null, it is left untouched.
Hunhandle* parse_word(VM& vm, std::string& word) {
    value self;
    const char16_t* text = nullptr;
    vm.parse_arguments("V=*S", &self, spell_record(vm), &text);
    Hunhandle* h = checker_in(self);
    if (h) word = word_for(h, text);
    return h;
}

value spell_check(VM& vm) {
    std::string word;
    Hunhandle* h = parse_word(vm, word);
    if (!h) return undefined_value;
    return Hunspell_spell(h, word.c_str()) ? true_value : false_value;
}

// Answers false when the checker already accepts the word and true after adding it. The word goes
// into the checker's memory, not into the dictionary file.
value spell_add(VM& vm) {
    std::string word;
    Hunhandle* h = parse_word(vm, word);
    if (!h) return undefined_value;
    if (Hunspell_spell(h, word.c_str())) return false_value;
    (void)Hunspell_add(h, word.c_str());
    return true_value;
}

value spell_suggestions(VM& vm) {
    std::string word;
    Hunhandle* h = parse_word(vm, word);
    if (!h) return undefined_value;
    char** list = nullptr;
    int count = Hunspell_suggest(h, &list, word.c_str());
    value out = null_value;
    try {
        // The list belongs to hunspell and must be freed on both ways out, because making the
        // array or a string can throw. No suggestions give an empty array, not null.
        out = vm.new_array(count > 0 ? count : 0);
        temporary_root out_root(vm, out);
        for (int i = 0; i < count; ++i) {
            // The way back from word_for: from the dictionary's page to UTF-8, which
            // string_from_ansi expects.
            std::string text = converted(list[i], dictionary_code_page(h), CP_UTF8);
            value s = string_from_ansi(vm, text.c_str());
            vm.array_set(out, i, s);
        }
    } catch (...) {
        Hunspell_free_list(h, &list, count);
        throw;
    }
    Hunspell_free_list(h, &list, count);
    return out;
}

native_method spell_methods[] = {
    {"this", spell_construct},
    {"check", spell_check},
    {"add", spell_add},
    {"suggestions", spell_suggestions},
    {},
};

// An object whose construction was refused holds null and is skipped.
void spell_finalize(VM&, value instance) {
    if (Hunhandle* h = checker_in(instance)) Hunspell_destroy(h);
    object_of<native_instance_layout>(instance)->set_native_pointer(nullptr);
}

} // namespace

void register_vantle_class(VM& vm) {
    type_record* record =
        vm.define_class(&cobject_type, "Vantle", vantle_methods, nullptr, vantle_constants);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
}

void register_spell_class(VM& vm) {
    type_record* record = vm.define_class(&cobject_type, "Spell", spell_methods, nullptr, nullptr);
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    // Without the finalizer, a collected Spell object would leave its hunspell handle allocated.
    record->finalizer = spell_finalize;
    if (xvm* machine = xvm::of(&vm)) machine->spell_type = record;
}

} // namespace qrl
