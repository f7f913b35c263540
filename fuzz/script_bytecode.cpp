// Fuzz target of the compiled-file and stored-value readers and of the code check: random bytes
// are fetched as a stored value or read as a compiled file. No input may crash them, read
// outside the input or allocate without bound; what reads is stored or written again and reads
// back. Code that passes the check and cannot loop (every jump forward, no subroutine return,
// no function made) is also run: it may raise script errors, never fault, and leaves the stack as
// it was. The first byte chooses the reader, whether a good header goes before the rest and whether
// checked code runs; script_bytecode.dict beside this file holds the tags and headers.
#include "script/compiler/bytecode.h"
#include "script/io/stream.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/opcodes.h"
#include "script/vm/vm.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

using namespace qrl;

class byte_stream : public qrl::stream {
public:
    explicit byte_stream(std::vector<uint8_t> b) : bytes_(std::move(b)) {}
    byte_stream() = default;

    int read() override { return position_ < bytes_.size() ? bytes_[position_++] : -1; }
    bool write(int byte) override {
        bytes_.push_back(uint8_t(byte));
        return true;
    }
    bool is_input() const override { return true; }
    bool is_output() const override { return true; }
    const char16_t* name() const override { return u"fuzz"; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

VM& fuzz_vm() {
    static std::unique_ptr<VM> vm = std::make_unique<VM>(feature_all, 0x800000, 0x800000);
    return *vm;
}

void fetch_and_store_again(VM& vm, std::vector<uint8_t> bytes) {
    byte_stream in(std::move(bytes));
    value v = undefined_value;
    temporary_root root(vm, v);
    if (!bytecode_reader::fetch(vm, in, v)) return;
    byte_stream out;
    if (!bytecode_writer::store(vm, out, v)) std::abort();
    byte_stream again(out.bytes());
    value back = undefined_value;
    temporary_root back_root(vm, back);
    if (!bytecode_reader::fetch(vm, again, back)) std::abort();
}

void read_code_and_write_again(VM& vm, std::vector<uint8_t> bytes) {
    byte_stream in(std::move(bytes));
    value code = undefined_value;
    temporary_root root(vm, code);
    if (!bytecode_reader::read_compiled(vm, in, code) || code == undefined_value) return;
    if (!check_code_object(code)) std::abort();
    byte_stream out;
    if (!bytecode_writer::write_code(vm, out, code)) std::abort();
    byte_stream again(out.bytes());
    value back = undefined_value;
    temporary_root back_root(vm, back);
    if (!bytecode_reader::read_compiled(vm, again, back) || back == undefined_value) std::abort();
}

unsigned word_at(const unsigned char* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// True when no code reachable from v can loop: every jump goes forward, no subroutine returns
// and no function is made (so no script runs but this code, and recursion cannot fan out).
// Nothing allocates while it looks, so the value bits stay valid.
bool forward_only(VM& vm, value v, std::unordered_set<uint64_t>& seen, int depth) {
    if (depth > 4 * value_nesting_limit) return false;
    if (!is_heap_reference(v) || !seen.insert(v.bits).second) return true;
    const type_record* t = type_of_object(v);
    if (t == &compiled_code_type) {
        const vector_layout* c = object_of<vector_layout>(v);
        const bytes_layout* b = object_of<bytes_layout>(c->values()[0]);
        const unsigned char* code = b->data();
        for (size_t at = bytecode_header_size; at < b->length;) {
            size_t n = instruction_length(code, b->length, at);
            if (!n) return false;
            operand_form f = opcode_operand_form(code[at]);
            if (code[at] == op_GOSUB_RETURN || code[at] == op_MAKE_FUNCTION) return false;
            if (f == operand_form::target && word_at(code + at + 1) <= at) return false;
            if (f == operand_form::switch_table) {
                unsigned count = word_at(code + at + 1);
                for (unsigned i = 0; i <= count; ++i)
                    if (word_at(code + at + (i < count ? 5 + 4 * i : 3 + 4 * count)) <= at)
                        return false;
            }
            at += n;
        }
        for (uint32_t i = 0; i < c->count; ++i)
            if (!forward_only(vm, c->values()[i], seen, depth + 1)) return false;
        return true;
    }
    if (is_array(v)) {
        for (int32_t i = 0; i < vm.array_length(v); ++i)
            if (!forward_only(vm, vm.array_get(v, i), seen, depth + 1)) return false;
        return true;
    }
    if (t == &object_type) {
        value cursor = nothing_value;
        for (;;) {
            value key = object_next_key(vm, v, &cursor, 0);
            if (cursor == nothing_value) return true;
            if (!forward_only(vm, key, seen, depth + 1) ||
                !forward_only(vm, tuple_fields(cursor)->member, seen, depth + 1))
                return false;
        }
    }
    return true;
}

void run_code(VM& vm, std::vector<uint8_t> bytes) {
    byte_stream in(std::move(bytes));
    value code = undefined_value;
    temporary_root root(vm, code);
    if (!bytecode_reader::read_compiled(vm, in, code) || code == undefined_value) return;
    std::unordered_set<uint64_t> seen;
    if (!forward_only(vm, code, seen, 0)) return;
    vm.registers_in_use = 1;
    namespace_scope& scope = vm.current_namespace_scope();
    value f = new_function(vm, code, undefined_value, undefined_value, scope.namespace_value);
    value* sp = vm.sp;
    try {
        vm.call_function(scope, f, 0, nullptr);
    } catch (const error_event&) {
    }
    if (vm.sp != sp || vm.saved_states) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    VM& vm = fuzz_vm();
    bool code_file = data[0] & 1;
    std::vector<uint8_t> bytes;
    if (data[0] & 2) bytes = {99, uint8_t(code_file ? 1 : 2), 0, 0, 4, 0};
    bytes.insert(bytes.end(), data + 1, data + size);
    try {
        if ((data[0] & 5) == 5)
            run_code(vm, std::move(bytes));
        else if (code_file)
            read_code_and_write_again(vm, std::move(bytes));
        else
            fetch_and_store_again(vm, std::move(bytes));
    } catch (const error_event&) {
        // Header errors and the errors of member writes are script errors: answers, not faults.
    }
    vm.accumulator() = undefined_value;
    return 0;
}
