// Module resources: one registry from module handle to its resources, holding the engine
// module's built-in table and whatever hosts register.
#include "platform/kernel32/kernel32_resource.h"

#include "platform/host/host_resources.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_module.h"
#include "platform/kernel32/kernel32_resource_table.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A type or a name: a number (1-65535), or else an upper-cased text.
struct resource_key {
    // 0 means that the key is a text; numbered keys have a nonzero id.
    WORD id = 0;
    std::u16string text;

    // For equal nonzero ids the texts are not compared; with id 0 the texts decide.
    bool operator==(const resource_key& other) const {
        return id == other.id && (id != 0 || text == other.text);
    }
};

// The address of a record is the HRSRC handed to callers, so a record must not move while it is
// registered.
struct resource_record {
    resource_key type;
    resource_key name;
    // Points at the bytes of the built-in table or of the host; they are not copied, so a host has
    // to keep them in place while callers may use them.
    const void* data;
    DWORD size;
    // Decides whether host_unregister_module_resources keeps the record.
    bool builtin;
};

struct module_resources {
    HMODULE module;
    // Holding pointers lets the vector grow and be rebuilt without changing the address of a
    // record.
    std::vector<std::unique_ptr<resource_record>> records; // in the order they are looked at
};

// The lock guards all the other members. live holds the address of every record in modules, and
// the two must be changed together, because record_of trusts a handle only if it is in live.
struct registry {
    std::mutex lock;
    bool builtin_added = false;
    std::vector<module_resources> modules;
    std::unordered_set<const resource_record*> live;
};

registry& resources() {
    static registry* instance = new registry; // handles stay valid through exit
    return *instance;
}

// Changes a to z alone; other letters keep their case and so must match exactly. Stored and
// requested texts both pass through here, which makes lookups ignore ASCII case.
void upper_case_ascii(std::u16string& text) {
    for (char16_t& unit : text)
        if (unit >= u'a' && unit <= u'z') unit = char16_t(unit - u'a' + u'A');
}

// "#" and 1-5 decimal digits naming 1-65535 is a number; false for anything else.
bool number_text(const std::u16string& text, WORD& id) {
    // At most five digits get through, so value cannot exceed 99999 and does not overflow.
    // "#70000" passes this test but fails the range check below.
    if (text.size() < 2 || text.size() > 6 || text[0] != u'#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + unsigned(text[i] - u'0');
    }
    if (value == 0 || value > 0xFFFF) return false;
    id = WORD(value);
    return true;
}

// "#" starts a number only: a text that begins with it and is not one is malformed.
bool key_of_text(std::u16string text, resource_key& key) {
    if (text.empty()) return false;
    if (text[0] == u'#') return number_text(text, key.id);
    upper_case_ascii(text);
    key.id = 0;
    key.text = std::move(text);
    return true;
}

// A pointer value that fits in 16 bits is itself the number. Null is refused first, because it
// would give id 0, the mark of a text key.
bool key_of(LPCWSTR value, resource_key& key) {
    if (!value) return false;
    if (IS_INTRESOURCE(value)) {
        key.id = WORD(reinterpret_cast<ULONG_PTR>(value));
        return true;
    }
    return key_of_text(std::u16string(value), key);
}

bool key_of(LPCSTR value, resource_key& key) {
    if (!value) return false;
    if (IS_INTRESOURCE(value)) {
        key.id = WORD(reinterpret_cast<ULONG_PTR>(value));
        return true;
    }
    int units = MultiByteToWideChar(CP_UTF8, 0, value, -1, nullptr, 0);
    // The count includes the terminating zero, so 1 means an empty text and 0 a failed conversion.
    if (units <= 1) return false;
    std::u16string text(size_t(units), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, value, -1, &text[0], units);
    text.resize(size_t(units) - 1);
    return key_of_text(std::move(text), key);
}

// The caller holds the lock. The reference points into the vector, so adding another module may
// invalidate it.
module_resources& ensure_module(registry& r, HMODULE module) {
    for (module_resources& m : r.modules)
        if (m.module == module) return m;
    r.modules.push_back(module_resources{module, {}});
    return r.modules.back();
}

// Runs under the lock at the first lookup. Hosts may have registered resources for the engine
// module before that.
void ensure_builtin(registry& r) {
    if (r.builtin_added) return;
    r.builtin_added = true;
    module_resources& m = ensure_module(r, platform_engine_module());
    std::vector<std::unique_ptr<resource_record>> table;
    for (size_t i = 0; i < builtin_resource_count; ++i) {
        const builtin_resource& b = builtin_resources[i];
        auto record = std::make_unique<resource_record>();
        // A nonzero id in the table wins over the text. The comma expression stores the id and
        // yields true, while key_of may refuse the text.
        bool ok =
            b.type_id ? (record->type.id = b.type_id, true) : key_of(b.type_name, record->type);
        ok = ok && (b.name_id ? (record->name.id = b.name_id, true) : key_of(b.name, record->name));
        // An entry without a valid type or name is left out, and the rest of the table is still
        // added.
        if (!ok) continue;
        record->data = b.data;
        record->size = b.size;
        record->builtin = true;
        // Moving the unique_ptr into the vector afterwards does not change the address noted here.
        r.live.insert(record.get());
        table.push_back(std::move(record));
    }
    // Built-in resources come before any a host registered for the engine module earlier.
    for (auto& record : m.records)
        table.push_back(std::move(record));
    m.records = std::move(table);
}

// The first record that matches both keys wins, so an earlier one hides later duplicates. Null
// keys match nothing, but a null name still lets the type be looked for, which selects the error
// code.
HRSRC find(HMODULE module, const resource_key* name, const resource_key* type) {
    if (!module) module = GetModuleHandleA(nullptr);
    registry& r = resources();
    std::lock_guard<std::mutex> guard(r.lock);
    ensure_builtin(r);
    bool type_seen = false;
    for (module_resources& m : r.modules) {
        if (m.module != module) continue;
        for (auto& record : m.records) {
            if (!type || !(record->type == *type)) continue;
            type_seen = true;
            if (name && record->name == *name) return reinterpret_cast<HRSRC>(record.get());
        }
    }
    // The type is blamed only if one was given and no record of the module has it. A known type
    // with an unknown name reports the name.
    SetLastError(type_seen || !type ? ERROR_RESOURCE_NAME_NOT_FOUND
                                    : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// The record behind a handle FindResource gave, or null.
const resource_record* record_of(HRSRC handle) {
    // The handle may be stale or arbitrary, so the pointer is only compared with the live set and
    // is not dereferenced here.
    const resource_record* record = reinterpret_cast<const resource_record*>(handle);
    registry& r = resources();
    std::lock_guard<std::mutex> guard(r.lock);
    if (record && r.live.count(record)) return record;
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
}

} // namespace

// A name or type that cannot be made into a key is passed on as null, so find fails and sets the
// error.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    resource_key name, type;
    bool has_name = key_of(lpName, name), has_type = key_of(lpType, type);
    return find(hModule, has_name ? &name : nullptr, has_type ? &type : nullptr);
}

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    resource_key name, type;
    bool has_name = key_of(lpName, name), has_type = key_of(lpType, type);
    return find(hModule, has_name ? &name : nullptr, has_type ? &type : nullptr);
}

// The handle returned is the address of the data itself. A record without data gives the address
// of a static byte, so that null is left to mean failure.
HGLOBAL LoadResource(HMODULE /*hModule*/, HRSRC hResInfo) {
    static const unsigned char no_bytes[1] = {0};
    const resource_record* record = record_of(hResInfo);
    if (!record) return nullptr;
    return const_cast<void*>(record->data ? record->data : no_bytes);
}

LPVOID LockResource(HGLOBAL hResData) {
    return hResData;
}

// 0 can mean an empty resource or an unknown handle; for the latter record_of has set the last
// error.
DWORD SizeofResource(HMODULE /*hModule*/, HRSRC hResInfo) {
    const resource_record* record = record_of(hResInfo);
    return record ? record->size : 0;
}

BOOL FreeResource(HGLOBAL /*hResData*/) {
    return FALSE;
}

// Adds all the resources or none: every entry is checked and built before the registry is touched,
// and one bad entry discards the batch. A null array is accepted with a count of 0.
bool host_register_module_resources(HMODULE module, const host_resource* resources_in,
                                    size_t count) {
    if (!module || (!resources_in && count)) return false;
    std::vector<std::unique_ptr<resource_record>> added;
    for (size_t i = 0; i < count; ++i) {
        const host_resource& h = resources_in[i];
        auto record = std::make_unique<resource_record>();
        if (!key_of(h.type, record->type) || !key_of(h.name, record->name) || (!h.data && h.size))
            return false;
        record->data = h.data;
        record->size = h.size;
        record->builtin = false;
        added.push_back(std::move(record));
    }
    registry& r = resources();
    std::lock_guard<std::mutex> guard(r.lock);
    module_resources& m = ensure_module(r, module);
    for (auto& record : added) {
        r.live.insert(record.get());
        // New records go to the end, so for equal type and name the earlier registration is still
        // the one found.
        m.records.push_back(std::move(record));
    }
    return true;
}

// Removes what hosts registered for the module and keeps built-in records in their order. Handles
// to removed records are then refused by record_of. The data itself belongs to the host and is not
// freed.
void host_unregister_module_resources(HMODULE module) {
    registry& r = resources();
    std::lock_guard<std::mutex> guard(r.lock);
    for (module_resources& m : r.modules) {
        if (m.module != module) continue;
        std::vector<std::unique_ptr<resource_record>> kept;
        for (auto& record : m.records) {
            if (record->builtin) {
                kept.push_back(std::move(record));
            } else {
                // The address leaves the live set while the record still exists; the assignment
                // below destroys it.
                r.live.erase(record.get());
            }
        }
        m.records = std::move(kept);
    }
}
