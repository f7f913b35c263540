// The process-wide symbol table: an open-addressing hash of indexes over an array of copied
// names, guarded by the symbol lock.
#include "script/vm/symbols.h"

#include "core/tool_utf.h"
#include "platform/kernel32/kernel32.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qrl {

namespace {

// The position fixes the index: the constructor adds these in order, so "nothing" becomes 1 and
// "index" becomes 23. Reordering, inserting or removing an entry renumbers the names after it.
const char* const fixed_names[fixed_symbol_count] = {
    "nothing", "undefined", "null",     "true",  "false",  "prototype", "toString", "valueOf",
    "this",    "boolean",   "integer",  "float", "string", "date",      "array",    "object",
    "class",   "symbol",    "function", "color", "length", "storage",   "index"};

struct name_entry {
    const char* chars; // zero-terminated copy, freed with the table
    uint32_t length;
    // Kept so that grow_slots can place a name again without reading its text, and so that intern
    // can pass over unequal names cheaply.
    uint32_t hash;
};

// Names by index - 1, and a power-of-two table of slots holding index + 0 (0 = free slot).
// Both only grow. The table and the names it holds live until the process ends or the shared
// library is unloaded.
class symbol_table {
public:
    symbol_table() {
        InitializeCriticalSection(&lock_);
        // Goes straight to add, which does not look for an existing entry, so the fixed names have
        // to be distinct. The first add finds both capacities at 0 and allocates the arrays, so
        // intern never runs on an empty slot table.
        for (const char* name : fixed_names)
            add(name, std::strlen(name), hash_of(name, std::strlen(name)));
    }
    symbol_table(const symbol_table&) = delete;
    symbol_table& operator=(const symbol_table&) = delete;
    ~symbol_table() {
        // Entries from count_ up to the capacity are uninitialised realloc memory, so the loop
        // stops at count_.
        for (uint32_t i = 0; i < count_; ++i)
            std::free(const_cast<char*>(names_[i].chars));
        std::free(names_);
        std::free(slots_);
        DeleteCriticalSection(&lock_);
    }

    CRITICAL_SECTION& lock() { return lock_; }

    uint32_t intern(const char* chars, size_t length) {
        uint32_t h = hash_of(chars, length);
        uint32_t mask = slot_count_ - 1;
        // Linear probing that wraps from the last slot to slot 0. Only a match or a free slot ends
        // it, so it relies on add keeping at least half of the slots free.
        for (uint32_t i = h & mask;; i = (i + 1) & mask) {
            uint32_t index = slots_[i];
            if (index == 0) return add(chars, length, h);
            const name_entry& e = names_[index - 1];
            if (e.hash == h && e.length == length && std::memcmp(e.chars, chars, length) == 0)
                return index;
        }
    }

    const char* name(uint32_t index) const {
        if (index == 0 || index > count_) return nullptr;
        return names_[index - 1].chars;
    }

    uint32_t count() const { return count_; }

private:
    static uint32_t hash_of(const char* chars, size_t length) {
        uint32_t h = 2166136261u; // FNV-1a
        for (size_t i = 0; i < length; ++i) {
            // The cast keeps bytes above 0x7F from being sign-extended into the upper bits of the
            // hash.
            h ^= uint8_t(chars[i]);
            h *= 16777619u;
        }
        return h;
    }

    uint32_t add(const char* chars, size_t length, uint32_t h) {
        if (length > 0xFFFFFFFEu || count_ == 0xFFFFFFFEu) throw std::bad_alloc();
        if (count_ == name_capacity_) grow_names();
        // Grows before the table would be more than half full: the 256th name still fits 512 slots
        // (256 * 2 = 512), while the 257th needs 514 and doubles them to 1024.
        if ((count_ + 1) * 2 > slot_count_) grow_slots();
        // count_ is still unchanged here, so a failed allocation leaves every interned name and
        // index as it was.
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (!copy) throw std::bad_alloc();
        std::memcpy(copy, chars, length);
        copy[length] = 0;
        names_[count_] = name_entry{copy, uint32_t(length), h};
        ++count_;
        place(count_);
        return count_;
    }

    void place(uint32_t index) {
        // Probes from the start instead of reusing the free slot intern found, because grow_slots
        // may have replaced the array in between.
        uint32_t mask = slot_count_ - 1;
        uint32_t i = names_[index - 1].hash & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = index;
    }

    void grow_names() {
        uint32_t capacity = name_capacity_ ? name_capacity_ * 2 : 256;
        // Growth may move the entries but not the texts they point to. On failure realloc keeps
        // the old block, and names_ still points to it.
        void* p = std::realloc(names_, sizeof(name_entry) * capacity);
        if (!p) throw std::bad_alloc();
        names_ = static_cast<name_entry*>(p);
        name_capacity_ = capacity;
    }

    void grow_slots() {
        uint32_t capacity = slot_count_ ? slot_count_ * 2 : 512;
        // The zeros from calloc mark every slot free. The old array is released only once the new
        // one exists.
        uint32_t* p = static_cast<uint32_t*>(std::calloc(capacity, sizeof(uint32_t)));
        if (!p) throw std::bad_alloc();
        std::free(slots_);
        slots_ = p;
        slot_count_ = capacity;
        // The mask has changed, so each name is placed anew: a hash of 700 starts at slot 188 of
        // 512 but at slot 700 of 1024. The name being added is not counted yet; add places it
        // afterwards.
        for (uint32_t index = 1; index <= count_; ++index)
            place(index);
    }

    CRITICAL_SECTION lock_;
    name_entry* names_ = nullptr;
    uint32_t count_ = 0;
    uint32_t name_capacity_ = 0;
    uint32_t* slots_ = nullptr;
    uint32_t slot_count_ = 0;
};

// Made on first use (thread-safe); destroyed at process exit or when the shared library is
// unloaded, after every static object made after it.
symbol_table& table() {
    static symbol_table instance;
    return instance;
}

class symbol_guard {
public:
    symbol_guard() : table_(table()) { EnterCriticalSection(&table_.lock()); }
    ~symbol_guard() { LeaveCriticalSection(&table_.lock()); }
    symbol_guard(const symbol_guard&) = delete;
    symbol_guard& operator=(const symbol_guard&) = delete;
    symbol_table* operator->() { return &table_; }

private:
    symbol_table& table_;
};

} // namespace

uint32_t symbol_intern(const char* name) {
    return symbol_intern(name, 0);
}

uint32_t symbol_intern(const char* chars, size_t count) {
    if (!chars) chars = "";
    if (count == 0) count = std::strlen(chars);
    symbol_guard table;
    // The guard leaves the lock after the result is computed, and also when intern throws
    // std::bad_alloc.
    return table->intern(chars, count);
}

const char* symbol_name(uint32_t index) {
    symbol_guard table;
    // The pointer may be used after the lock is released, because each text is its own allocation
    // that table growth does not move.
    return table->name(index);
}

tool::string symbol_to_string(value symbol) {
    const char* name = symbol_name(symbol_id(symbol));
    return name ? tool::string(name) : tool::string();
}

uint32_t symbol_count() {
    symbol_guard table;
    return table->count();
}

int symbol_compare_names(uint32_t a, uint32_t b) {
    symbol_guard table;
    const char* name_a = table->name(a);
    const char* name_b = table->name(b);
    return std::strcmp(name_a ? name_a : "", name_b ? name_b : "");
}

value symbol_value(const tool::string& name) {
    return make_symbol(symbol_intern(name.c_str(), size_t(name.length())));
}

value symbol_value(const char* name) {
    return make_symbol(symbol_intern(name));
}

value symbol_value_from_cstr(const char* name) {
    return make_symbol(symbol_intern(name));
}

value symbol_value_from_chars(const char* chars, size_t count) {
    return make_symbol(symbol_intern(chars, count));
}

value symbol_value_from_wchars(const char16_t* units, size_t count) {
    // A count of 0 means up to the terminating zero unit, as in symbol_intern; null units leave
    // the count at 0.
    if (count == 0 && units)
        while (units[count])
            ++count;
    tool::string utf8 = tool::to_utf8(units, int(count));
    return symbol_value(utf8);
}

} // namespace qrl
