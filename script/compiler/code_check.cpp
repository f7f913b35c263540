// The check a code object read from outside passes before it may run: its elements, its function
// header and every instruction of its bytecode, decoded from the header to the end.
#include "script/compiler/bytecode.h"

#include "script/vm/heap_layouts.h"
#include "script/vm/opcodes.h"
#include "script/vm/type_record.h"

#include <vector>

namespace qrl {

namespace {

bool is_kind(value v, const type_record& type) {
    return is_heap_reference(v) && type_of_object(v) == &type;
}

unsigned word_at(const unsigned char* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

bool is_conditional_jump(uint8_t op) {
    return op == op_JUMP_IF_TRUE || op == op_JUMP_IF_FALSE || op == op_JUMP_IF_NOTHING ||
           op == op_JUMP_IF_NOT_NOTHING || op == op_TRY || op == op_GOSUB;
}

// Block depths of the flow analysis: not reached yet, or reached with depths that differ.
constexpr int depth_unreached = -2;
constexpr int depth_unknown = -1;
constexpr int depth_limit = 4096;

// Follows every path from the first instruction with the number of blocks entered, so that no
// path can go on past the last byte: a RETURN or LEAVE_BLOCK leaves the call only when no block
// is open, and otherwise continues after itself. Instruction starts and targets are checked.
bool no_path_runs_past_end(const unsigned char* code, size_t length) {
    std::vector<int> depth(length + 1, depth_unreached);
    std::vector<size_t> work;
    auto reach = [&](size_t offset, int d) {
        if (depth[offset] == d || depth[offset] == depth_unknown) return;
        depth[offset] = depth[offset] == depth_unreached ? d : depth_unknown;
        work.push_back(offset);
    };
    reach(bytecode_header_size, 0);
    while (!work.empty()) {
        size_t offset = work.back();
        work.pop_back();
        if (offset == length) return false;
        int d = depth[offset];
        const unsigned char* p = code + offset;
        size_t next = offset + instruction_length(code, length, offset);
        switch (p[0]) {
        case op_JUMP:
            reach(word_at(p + 1), d);
            break;
        case op_THROW:
        case op_GOSUB_RETURN:
            break;
        case op_RETURN:
        case op_LEAVE_BLOCK:
            if (d != 0) reach(next, d == depth_unknown ? d : d - 1);
            break;
        case op_ENTER_BLOCK:
            reach(next, d == depth_unknown || d + 1 > depth_limit ? depth_unknown : d + 1);
            break;
        case op_SWITCH: {
            unsigned count = word_at(p + 1);
            for (unsigned i = 0; i <= count; ++i)
                reach(word_at(p + (i < count ? 5 + 4 * i : 3 + 4 * count)), d);
            break;
        }
        default:
            if (is_conditional_jump(p[0])) reach(word_at(p + 1), d);
            reach(next, d);
            break;
        }
    }
    return true;
}

} // namespace

bool check_code_object(value code_object) {
    if (!is_kind(code_object, compiled_code_type)) return false;
    const vector_layout* c = object_of<vector_layout>(code_object);
    if (c->count < 5 || c->count > code_element_limit) return false;
    const value* elements = c->values();
    // Bytecode, line table, source name, parameter names, function name.
    if (!is_kind(elements[0], bytes_type)) return false;
    if (elements[1] != undefined_value && !is_kind(elements[1], bytes_type)) return false;
    if (elements[2] != undefined_value && !is_symbol(elements[2])) return false;
    if (elements[3] != undefined_value && !is_array(elements[3])) return false;
    if (elements[4] != undefined_value && !is_symbol(elements[4])) return false;

    const bytes_layout* b = object_of<bytes_layout>(elements[0]);
    const unsigned char* code = b->data();
    size_t length = b->length;
    if (length <= bytecode_header_size || length > bytecode_length_limit) return false;
    if (code[0] != header_fixed_arguments && code[0] != header_collecting_arguments) return false;
    // The fixed slots hold at least `this` and the class slot.
    if (code[1] < 2) return false;

    auto literal_ok = [&](unsigned index) { return index >= 5 && index < c->count; };
    std::vector<bool> starts(length, false);
    std::vector<unsigned> targets;
    for (size_t offset = bytecode_header_size; offset < length;) {
        size_t n = instruction_length(code, length, offset);
        if (!n) return false; // no opcode, or operands past the end
        starts[offset] = true;
        const unsigned char* p = code + offset;
        switch (opcode_operand_form(p[0])) {
        case operand_form::target:
            targets.push_back(word_at(p + 1));
            break;
        case operand_form::literal:
            if (!literal_ok(word_at(p + 1))) return false;
            break;
        case operand_form::u8_u8:
            if (p[2] < 1) return false; // slots are counted from 1
            break;
        case operand_form::switch_table: {
            unsigned count = word_at(p + 1);
            for (unsigned i = 0; i < count; ++i) {
                if (!literal_ok(word_at(p + 3 + 4 * i))) return false;
                targets.push_back(word_at(p + 5 + 4 * i));
            }
            targets.push_back(word_at(p + 3 + 4 * count));
            break;
        }
        default:
            break;
        }
        offset += n;
    }
    for (unsigned target : targets)
        if (target >= length || !starts[target]) return false;
    return no_path_runs_past_end(code, length);
}

} // namespace qrl
