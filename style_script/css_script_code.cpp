// Compiled code objects with their locked constant pools, the opcode table and the symbol table.
#include "style_script/css_script_code.h"

namespace html {

namespace {

struct opcode_info {
    const char* name;
    int operands;
};

const opcode_info opcode_table[] = {
#define CSS_SCRIPT_OPCODE_INFO(name, code, operands) {#name, operands},
    CSS_SCRIPT_OPCODES(CSS_SCRIPT_OPCODE_INFO)
#undef CSS_SCRIPT_OPCODE_INFO
};
static_assert(sizeof(opcode_table) / sizeof(opcode_table[0]) == css_script_opcode_count,
              "opcodes are numbered without gaps");

// Holds a critical section for one scope.
class lock_guard {
public:
    explicit lock_guard(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
    ~lock_guard() { LeaveCriticalSection(&cs_); }
    lock_guard(const lock_guard&) = delete;
    lock_guard& operator=(const lock_guard&) = delete;

private:
    CRITICAL_SECTION& cs_;
};

// The names whose symbols the built-in functions switch on, in their fixed order.
const char16_t* const seeded_names[] = {
    u"unknown", u"length", u"toUpper", u"toLower", u"int",  u"float",  u"min",
    u"max",     u"limit",  u"substr",  u"rgb",     u"rgba", u"pixels", u"compare",
};

// The pool, seeded on first use; the initialisation of a function-local static runs once even
// when several threads ask at the same time. It is destroyed when the library is unloaded.
struct seeded_pool {
    tool::pool<tool::ustring> names;
    seeded_pool() {
        for (const char16_t* name : seeded_names)
            names.intern(tool::ustring(name));
    }
};

tool::pool<tool::ustring>& symbol_pool() {
    static seeded_pool pool;
    return pool.names;
}

} // namespace

int css_script_operand_count(int opcode) {
    return opcode >= 0 && opcode < css_script_opcode_count ? opcode_table[opcode].operands : -1;
}

const char* css_script_opcode_name(int opcode) {
    return opcode >= 0 && opcode < css_script_opcode_count ? opcode_table[opcode].name : nullptr;
}

int32_t css_script_symbols::intern(const tool::ustring& name) {
    return symbol_pool().intern(name);
}

int32_t css_script_symbols::intern(tool::wchars name) {
    return intern(tool::ustring(name.start, name.length));
}

tool::ustring css_script_symbols::name(int32_t symbol) {
    return symbol_pool().get(symbol);
}

int32_t css_script_symbols::count() {
    return symbol_pool().size();
}

css_script_code::css_script_code() : pool_(36) {
    InitializeCriticalSection(&pool_lock_);
}

css_script_code::~css_script_code() {
    DeleteCriticalSection(&pool_lock_);
}

int32_t css_script_code::add_constant(const tool::value& v) {
    lock_guard locked(pool_lock_);
    int index = pool_.index_of(v, tool::lookup::find);
    if (index >= 0) return index;
    index = pool_.set(v, v);
    hashed_ = false;
    return index;
}

tool::value css_script_code::constant(int32_t index) const {
    lock_guard locked(pool_lock_);
    if (index < 0 || index >= pool_.size()) return tool::value();
    return pool_.value(index);
}

int32_t css_script_code::constant_count() const {
    lock_guard locked(pool_lock_);
    return pool_.size();
}

uint32_t css_script_code::hash() {
    lock_guard locked(pool_lock_);
    if (!hashed_) {
        uint32_t h = tool::bytes(bytecode.head(), bytecode.size()).elf_hash();
        for (int i = 0; i < pool_.size(); ++i)
            h ^= pool_.value(i).hash();
        hash_ = h;
        hashed_ = true;
    }
    return hash_;
}

bool css_script_same_code(css_script_code* a, css_script_code* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    if (a->hash() != b->hash() || a->bytecode.size() != b->bytecode.size()) return false;
    for (int i = 0; i < a->bytecode.size(); ++i)
        if (a->bytecode[i] != b->bytecode[i]) return false;
    const int32_t count = a->constant_count();
    if (count != b->constant_count()) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!(a->constant(i) == b->constant(i))) return false;
    return true;
}

} // namespace html
