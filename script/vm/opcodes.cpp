// The opcode names, operand forms and lengths expanded from the opcode table, and the
// disassembler that lists a bytecode buffer.
#include "script/vm/opcodes.h"

#include "core/tool_utf.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

#include <cstdio>

namespace qrl {

namespace {

// Builds a 256-row table at compile time from QRL_OPCODES and turns bytecode into text with it,
// the opcode byte being the row index. disassemble_code takes the bytes out of a code object and
// hands a copy to disassemble, which walks it one instruction at a time. Before any operand is
// read, instruction_length must have confirmed that the whole instruction lies inside the buffer;
// the operand readers make no check of their own.
struct opcode_info {
    // Stays null in rows the opcode table does not fill, and that null is the only mark of a byte
    // that is no opcode.
    const char* name = nullptr;
    operand_form form = operand_form::none;
};

struct opcode_table {
    // One row for each value of a byte, so an index of type uint8_t needs no range check.
    opcode_info rows[256];
};

constexpr opcode_table make_opcode_table() {
    opcode_table t{};
// X(4, LOAD_TRUE, none) sets rows[4] to "LOAD_TRUE" and operand_form::none; byte 47, absent from
// the list, keeps its null name.
#define QRL_OPCODE_INFO(byte, op, shape) t.rows[byte] = opcode_info{#op, operand_form::shape};
    QRL_OPCODES(QRL_OPCODE_INFO)
#undef QRL_OPCODE_INFO
    return t;
}

constexpr opcode_table opcodes = make_opcode_table();

// Joins single bytes, so neither alignment nor the host's byte order matters: 0x34 0x12 gives
// 0x1234.
unsigned read_u16(const unsigned char* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// The text is cut at 47 characters, so formats must stay short. A format with one conversion
// ignores b.
void append_format(tool::string& out, const char* format, unsigned a, unsigned b = 0) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    out += buffer;
}

// The printed form of literal n of the code object, in brackets; nothing without one.
void append_literal(VM& vm, tool::string& out, value code_object, unsigned n) {
    if (!is_heap_reference(code_object) || type_of_object(code_object) != &compiled_code_type)
        return;
    const vector_layout* c = object_of<vector_layout>(code_object);
    // An index past the end is noted in the listing instead of being read, so damaged code can
    // still be listed.
    if (n >= c->count) {
        out += " (bad literal)";
        return;
    }
    string_stream text;
    // Printing may move heap objects, so c must not be used after this call.
    static_cast<void>(
        vm.print_value_repr(text, c->values()[n])); // the text as far as it could be printed
    out += " (";
    out += tool::to_utf8(text.to_ustring());
    out += ")";
}

} // namespace

const char* opcode_name(uint8_t byte) {
    return opcodes.rows[byte].name;
}

operand_form opcode_operand_form(uint8_t byte) {
    return opcodes.rows[byte].form;
}

size_t instruction_length(const unsigned char* code, size_t length, size_t offset) {
    // The offset is tested first because the second test reads code[offset].
    if (offset >= length || !opcodes.rows[code[offset]].name) return 0;
    size_t n = 1;
    switch (opcodes.rows[code[offset]].form) {
    case operand_form::none:
        break;
    case operand_form::u8:
        n = 2;
        break;
    case operand_form::u16:
    case operand_form::target:
    case operand_form::literal:
    case operand_form::u8_u8:
        n = 3;
        break;
    case operand_form::block:
        n = 4;
        break;
    case operand_form::switch_table:
        // The count itself must lie inside the buffer before it is read.
        if (offset + 3 > length) return 0;
        // Opcode and count, four bytes an entry, then the default target: two entries give 3 + 8 +
        // 2 = 13 bytes.
        n = 3 + 4 * size_t(read_u16(code + offset + 1)) + 2;
        break;
    }
    return offset + n <= length ? n : 0;
}

tool::string disassemble(VM& vm, const unsigned char* code, size_t length, value code_object) {
    tool::string out;
    if (length < bytecode_header_size) {
        out += "(no header)\n";
        return out;
    }
    // Printing a literal may allocate: the code object is held pinned and read again.
    pinned_value held(&vm, code_object);
    // An unknown first byte is only reported; the listing goes on.
    out += code[0] == header_collecting_arguments ? "0: ARGUMENTS variable"
           : code[0] == header_fixed_arguments    ? "0: ARGUMENTS fixed"
                                                  : "0: ARGUMENTS bad";
    append_format(out, " required %u optional %u\n", code[1], code[2]);
    // Offsets count from the header, so the first instruction is listed at 3. Each pass advances
    // by at least one byte.
    for (size_t offset = bytecode_header_size; offset < length;) {
        const unsigned char* p = code + offset;
        size_t n = instruction_length(code, length, offset);
        append_format(out, "%u: ", unsigned(offset));
        // Without a length the next instruction's start is unknown, so the listing ends here. A
        // byte with a name means its operands were cut off.
        if (!n) {
            if (opcode_name(*p)) {
                out += opcode_name(*p);
                out += " (truncated)\n";
            } else {
                append_format(out, "BAD %02x\n", *p);
            }
            break;
        }
        out += opcode_name(*p);
        switch (opcode_operand_form(*p)) {
        case operand_form::none:
            break;
        case operand_form::u8:
            append_format(out, " %u", p[1]);
            break;
        case operand_form::u16:
            append_format(out, " %u", read_u16(p + 1));
            break;
        case operand_form::target:
            append_format(out, " -> %u", read_u16(p + 1));
            break;
        case operand_form::literal:
            append_format(out, " #%u", read_u16(p + 1));
            append_literal(vm, out, held.get(), read_u16(p + 1));
            break;
        case operand_form::u8_u8:
            append_format(out, " %u %u", p[1], p[2]);
            break;
        case operand_form::block:
            append_format(out, " %u", p[1]);
            break;
        case operand_form::switch_table: {
            unsigned count = read_u16(p + 1);
            append_format(out, " %u", count);
            for (unsigned i = 0; i < count; ++i) {
                // Entries start after the opcode and count: entry 1 is at p + 7, and with two
                // entries the default is at p + 11.
                const unsigned char* entry = p + 3 + 4 * i;
                append_format(out, " #%u", read_u16(entry));
                // Fetched anew for each entry, since printing the previous literal may have moved
                // the code object.
                append_literal(vm, out, held.get(), read_u16(entry));
                append_format(out, " -> %u", read_u16(entry + 2));
            }
            append_format(out, " default -> %u", read_u16(p + 3 + 4 * count));
            break;
        }
        }
        out += "\n";
        offset += n;
    }
    return out;
}

tool::string disassemble_code(VM& vm, value code_object) {
    if (!is_heap_reference(code_object) || type_of_object(code_object) != &compiled_code_type)
        return tool::string();
    const vector_layout* c = object_of<vector_layout>(code_object);
    // Value 0 of a code object must be its bytecode; anything else there gives an empty listing.
    if (c->count < 1 || !is_heap_reference(c->values()[0]) ||
        type_of_object(c->values()[0]) != &bytes_type)
        return tool::string();
    // The listing allocates Strings for literals: work on a copy of the bytes, which may move.
    const bytes_layout* b = object_of<bytes_layout>(c->values()[0]);
    tool::array<unsigned char> bytes;
    for (uint32_t i = 0; i < b->length; ++i)
        bytes.push(b->data()[i]);
    return disassemble(vm, bytes.begin(), size_t(bytes.size()), code_object);
}

} // namespace qrl
