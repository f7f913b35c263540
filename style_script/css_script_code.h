// Compiled CSS-script code (byte code and constant pool), the opcode table, and the
// process-wide table of symbols.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "platform/kernel32/kernel32.h"
#include "style_script/css_script_object.h"

#include <cstdint>
#include <unordered_set>

namespace html {

// The instruction set: name, opcode, number of 32-bit operands.
#define CSS_SCRIPT_OPCODES(X)                                                                      \
    X(LINE, 0, 1)                                                                                  \
    X(PUSH, 1, 0)                                                                                  \
    X(POP, 2, 0)                                                                                   \
    X(ADD, 3, 0)                                                                                   \
    X(SUB, 4, 0)                                                                                   \
    X(MUL, 5, 0)                                                                                   \
    X(DIV, 6, 0)                                                                                   \
    X(MOD, 7, 0)                                                                                   \
    X(POW, 8, 0)                                                                                   \
    X(NEG, 9, 0)                                                                                   \
    X(NOT, 10, 0)                                                                                  \
    X(CONST, 11, 1)                                                                                \
    X(TRUE, 12, 0)                                                                                 \
    X(FALSE, 13, 0)                                                                                \
    X(UNDEFINED, 14, 0)                                                                            \
    X(CANCEL, 15, 0)                                                                               \
    X(CONTEXT, 16, 0)                                                                              \
    X(SELF, 17, 0)                                                                                 \
    X(GET_CONSTANT, 18, 1)                                                                         \
    X(GET_ATTR, 19, 1)                                                                             \
    X(SET_ATTR, 20, 1)                                                                             \
    X(GET_STATE, 21, 1)                                                                            \
    X(SET_STATE, 22, 1)                                                                            \
    X(LOAD, 23, 1)                                                                                 \
    X(STORE, 24, 1)                                                                                \
    X(CALL, 25, 2)                                                                                 \
    X(RET, 26, 0)                                                                                  \
    X(FOREACH, 27, 0)                                                                              \
    X(JUMP_IF_FALSE, 28, 1)                                                                        \
    X(JUMP_IF_TRUE, 29, 1)                                                                         \
    X(JUMP, 30, 1)                                                                                 \
    X(LT, 31, 0)                                                                                   \
    X(LE, 32, 0)                                                                                   \
    X(GT, 33, 0)                                                                                   \
    X(GE, 34, 0)                                                                                   \
    X(EQ, 35, 0)                                                                                   \
    X(NE, 36, 0)                                                                                   \
    X(BIT_OR, 37, 0)                                                                               \
    X(BIT_AND, 38, 0)                                                                              \
    X(ENTER, 39, 1)                                                                                \
    X(CLOSURE, 40, 1)                                                                              \
    X(GET_STYLE, 41, 1)                                                                            \
    X(SET_STYLE, 42, 1)                                                                            \
    X(RANGE, 43, 0)                                                                                \
    X(NAME, 44, 1)

// Opcodes carry a prefix: TRUE and FALSE are macros of the platform headers.
enum css_script_opcode : uint8_t {
#define CSS_SCRIPT_OPCODE_ENUM(name, code, operands) OP_##name = code,
    CSS_SCRIPT_OPCODES(CSS_SCRIPT_OPCODE_ENUM)
#undef CSS_SCRIPT_OPCODE_ENUM
        css_script_opcode_count
};

// Operand count and name of an opcode; -1 and null for bytes that are no opcode.
int css_script_operand_count(int opcode);
const char* css_script_opcode_name(int opcode);

// Symbols of the built-in functions and string methods, seeded first in this order.
enum css_script_builtin_symbol : int32_t {
    sym_unknown = 0,
    sym_length = 1,
    sym_to_upper = 2,
    sym_to_lower = 3,
    sym_int = 4,
    sym_float = 5,
    sym_min = 6,
    sym_max = 7,
    sym_limit = 8,
    sym_substr = 9,
    sym_rgb = 10,
    sym_rgba = 11,
    sym_pixels = 12,
    sym_compare = 13,
};

// The process-wide name table: a symbol is the 32-bit index of an interned name. It only
// grows; a lock guards it, so compilers and machines on any thread may share it.
class css_script_symbols {
public:
    static int32_t intern(const tool::ustring& name);
    static int32_t intern(tool::wchars name);
    // The name of a symbol; the empty string for a symbol never handed out.
    static tool::ustring name(int32_t symbol);
    static int32_t count();
};

// Compiled code: the byte code and the constant pool of one handler, "calc" value or media
// condition. It is filled by one compilation and immutable afterwards; every element and view
// that uses the style shares it, so the constant pool is guarded by a lock of its own. Created
// with no owner; the values that hold it own it.
class css_script_code : public css_script_object {
public:
    css_script_code();
    ~css_script_code() override;
    css_script_code(const css_script_code&) = delete;
    css_script_code& operator=(const css_script_code&) = delete;

    // The index of a constant equal to v, adding it when new.
    int32_t add_constant(const tool::value& v);
    // A copy of the constant at index; undefined outside the pool.
    tool::value constant(int32_t index) const;
    int32_t constant_count() const;
    // The exclusive-or of the constants' hashes and the byte code's hash, computed once.
    uint32_t hash();

    intptr_t kind() override { return -1; }

    // Function entries whose bodies use no variable of an enclosing scope: their function
    // values need no defining activation, which spares the reference cycle of a function kept
    // in a variable of the activation that made it.
    void mark_closed_entry(uint32_t entry) { closed_entries_.insert(entry); }
    bool is_closed_entry(uint32_t entry) const { return closed_entries_.count(entry) != 0; }

    tool::array<uint8_t> bytecode;

private:
    mutable CRITICAL_SECTION pool_lock_;
    tool::hash_table<tool::value, tool::value> pool_;
    bool hashed_ = false;
    uint32_t hash_ = 0;
    std::unordered_set<uint32_t> closed_entries_;
};

// True when both are null, or both are code with the same byte code and equal constants.
bool css_script_same_code(css_script_code* a, css_script_code* b);

// Reads the little-endian 32-bit word at position (which the caller has checked).
inline uint32_t css_script_read_word(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace html
