// The instruction set of the interpreter: one table of every opcode (byte, name, operand form)
// from which the opcode enumeration, the names, the operand lengths, the dispatch table and the
// disassembler are expanded.
#pragma once

#include "core/tool_string.h"
#include "script/vm/value.h"

#include <cstddef>
#include <cstdint>

namespace qrl {

class VM;

// Operand forms. u16 operands are little-endian; a target is an offset from the code start, a
// literal an index of a value of the running code object.
enum class operand_form : uint8_t {
    none,
    u8,
    u16,
    target,
    literal,
    u8_u8,        // depth and index of a local slot
    block,        // u8 count, then two bytes that are not read
    switch_table, // u16 count, count x {u16 literal, u16 target}, u16 default target
};

// X(byte, name, operand form). Bytes absent from the table are not opcodes.
#define QRL_OPCODES(X)                                                                             \
    X(1, JUMP_IF_TRUE, target)                                                                     \
    X(2, JUMP_IF_FALSE, target)                                                                    \
    X(3, JUMP, target)                                                                             \
    X(4, LOAD_TRUE, none)                                                                          \
    X(5, LOAD_NULL, none)                                                                          \
    X(6, PUSH, none)                                                                               \
    X(7, NOT, none)                                                                                \
    X(8, ADD, none)                                                                                \
    X(9, SUB, none)                                                                                \
    X(10, MUL, none)                                                                               \
    X(11, DIV, none)                                                                               \
    X(12, REM, none)                                                                               \
    X(13, BIT_AND, none)                                                                           \
    X(14, BIT_OR, none)                                                                            \
    X(15, BIT_XOR, none)                                                                           \
    X(16, BIT_NOT, none)                                                                           \
    X(17, SHL, none)                                                                               \
    X(18, SHR, none)                                                                               \
    X(19, LT, none)                                                                                \
    X(20, LE, none)                                                                                \
    X(21, EQ, none)                                                                                \
    X(22, NE, none)                                                                                \
    X(23, GE, none)                                                                                \
    X(24, GT, none)                                                                                \
    X(25, LOAD_LITERAL, literal)                                                                   \
    X(26, GET_VAR, literal)                                                                        \
    X(27, SET_VAR, literal)                                                                        \
    X(28, GET_PROP, none)                                                                          \
    X(29, SET_PROP, none)                                                                          \
    X(30, RETURN, none)                                                                            \
    X(31, CALL, u8)                                                                                \
    X(32, CALL_METHOD, u8)                                                                         \
    X(33, GET_LOCAL, u8_u8)                                                                        \
    X(34, SET_LOCAL, u8_u8)                                                                        \
    X(35, ENTER_BLOCK, block)                                                                      \
    X(36, LEAVE_BLOCK, none)                                                                       \
    X(37, GET_ITEM, none)                                                                          \
    X(38, SET_ITEM, none)                                                                          \
    X(39, NEGATE, none)                                                                            \
    X(40, INCREMENT, none)                                                                         \
    X(41, DECREMENT, none)                                                                         \
    X(42, PUSH_UNDER, none)                                                                        \
    X(43, POP, none)                                                                               \
    X(44, DUP, none)                                                                               \
    X(45, OVER, none)                                                                              \
    X(46, NEW, u8)                                                                                 \
    X(48, MAKE_ARRAY, none)                                                                        \
    X(51, MAKE_FUNCTION, u8)                                                                       \
    X(52, SWITCH, switch_table)                                                                    \
    X(53, HAS_ARGUMENT, u8)                                                                        \
    X(54, PUSH_THIS_AND_CLASS, none)                                                               \
    X(55, THROW, none)                                                                             \
    X(56, LOAD_UNDEFINED, none)                                                                    \
    X(57, INSTANCEOF, none)                                                                        \
    X(58, TYPEOF, none)                                                                            \
    X(59, TRY, target)                                                                             \
    X(60, END_TRY, none)                                                                           \
    X(62, IN, none)                                                                                \
    X(63, NEXT_ELEMENT, u16)                                                                       \
    X(64, LOAD_NOTHING, none)                                                                      \
    X(65, JUMP_IF_NOT_NOTHING, target)                                                             \
    X(66, OUTPUT, none)                                                                            \
    X(67, IDENTICAL, none)                                                                         \
    X(68, NOT_IDENTICAL, none)                                                                     \
    X(69, RANGE, none)                                                                             \
    X(70, LOAD_FALSE, none)                                                                        \
    X(71, DEFINE_MEMBER, none)                                                                     \
    X(72, DEFINE_CONST, literal)                                                                   \
    X(73, PUSH_THIS, none)                                                                         \
    X(80, POP_THIS, none)                                                                          \
    X(81, LOAD_CALLEE, none)                                                                       \
    X(82, JUMP_IF_NOTHING, target)                                                                 \
    X(83, INCLUDE, none)                                                                           \
    X(84, LIKE, none)                                                                              \
    X(85, DEBUG, u8)                                                                               \
    X(86, GOSUB, target)                                                                           \
    X(87, GOSUB_RETURN, none)                                                                      \
    X(88, MAKE_CLASS, u8)                                                                          \
    X(89, SHL2, none)                                                                              \
    X(90, USHR, none)                                                                              \
    X(91, LOAD_THIS, none)                                                                         \
    X(92, STR_BEFORE_FIRST, none)                                                                  \
    X(93, STR_AFTER_FIRST, none)                                                                   \
    X(94, STR_BEFORE_LAST, none)                                                                   \
    X(95, STR_AFTER_LAST, none)                                                                    \
    X(96, DEFINE_VAR, literal)                                                                     \
    X(97, ROTATE, u8)                                                                              \
    X(98, IMPORT, none)                                                                            \
    X(99, ASSERT, none)                                                                            \
    X(100, LIST_NEXT, none)                                                                        \
    X(101, LIST_DROP, none)                                                                        \
    X(102, LIST_RESET, none)                                                                       \
    X(103, LIST_EQ, u16)                                                                           \
    X(104, LIST_NE, u16)                                                                           \
    X(105, LIST_IDENTICAL, u16)                                                                    \
    X(106, LIST_NOT_IDENTICAL, u16)                                                                \
    X(107, LIST_PUSH, none)                                                                        \
    X(108, LOAD_NAMESPACE, none)                                                                   \
    X(109, DELETE_ITEM, none)                                                                      \
    X(110, DELETE_VAR, literal)                                                                    \
    X(111, DELETE_ITEM2, none)                                                                     \
    X(112, STACK_TRACE, none)                                                                      \
    X(113, DECLARE_VAR, literal)

enum opcode : uint8_t {
#define QRL_OPCODE_ENUM(byte, name, form) op_##name = byte,
    QRL_OPCODES(QRL_OPCODE_ENUM)
#undef QRL_OPCODE_ENUM
};

// The highest opcode byte; every byte above it is a bad opcode.
constexpr int last_opcode = 113;

// The first byte of a function's bytecode: a fixed argument list, or one that collects extra
// arguments into an Array. Then the required count (with `this` and the class slot) and the
// optional count; execution starts at the fourth byte.
constexpr uint8_t header_fixed_arguments = 49;
constexpr uint8_t header_collecting_arguments = 50;
constexpr size_t bytecode_header_size = 3;

// The name of an opcode byte, or null when the byte is not an opcode.
const char* opcode_name(uint8_t byte);
operand_form opcode_operand_form(uint8_t byte);
// Bytes taken by the opcode and its operands at code[offset]; 0 when the byte is no opcode or
// the operands run past the end.
size_t instruction_length(const unsigned char* code, size_t length, size_t offset);

// A listing of the instructions of a bytecode buffer (header first), one line each:
// "<offset>: <NAME> <operands>"; literal operands show the literal's printed form when the code
// object is given.
tool::string disassemble(VM& vm, const unsigned char* code, size_t length,
                         value code_object = value());
// The listing of a CompiledCode object; empty for any other value.
tool::string disassemble_code(VM& vm, value code_object);

} // namespace qrl
