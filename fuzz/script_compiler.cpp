// Fuzz target of the script compiler: random source texts are compiled as a module, as a
// template file and as a data expression in one VM, without running them. No text may crash
// the compiler, read outside its input or its buffers, or leave the compiler unusable; a bad
// text ends in the compiler's syntax error. The token dictionary script_compiler.dict beside
// this file is added to the fuzzer's options by `make fuzz`.
#include "script/compiler/compiler.h"
#include "script/io/stream.h"
#include "script/vm/vm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// One VM for the whole run, torn down at exit. The native parts its objects hold (the standard
// streams' records) are kept by the VM itself, so the leak checks that libFuzzer makes while
// the VM lives find them reachable.
qrl::VM* the_vm = nullptr;

qrl::VM& fuzz_vm() {
    if (!the_vm) {
        the_vm = new qrl::VM(qrl::feature_all, 0x800000, 0x800000);
        std::atexit([] { delete the_vm; });
    }
    return *the_vm;
}

void compile(qrl::VM& vm, const uint8_t* data, size_t size, int form) {
    qrl::string_stream input(reinterpret_cast<const char*>(data), int(size));
    input.set_name(u"fuzz");
    qrl::compiler& c = qrl::compiler_of(vm);
    try {
        switch (form) {
        case 0:
            c.compile_module(input);
            break;
        case 1:
            c.compile_file(input, true, 1);
            break;
        default:
            c.compile_data(input);
            break;
        }
    } catch (const qrl::error_event& e) {
        if (e.code != qrl::qrl_error::bad_syntax && e.code != qrl::qrl_error::too_much_code &&
            e.code != qrl::qrl_error::out_of_memory)
            std::abort();
    }
    if (vm.compiler_position) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Deep nesting needs long inputs: 5,000 nested declarations are some 80 KB.
    if (size > (1u << 20)) return 0;
    qrl::VM& vm = fuzz_vm();
    for (int form = 0; form < 3; ++form)
        compile(vm, data, size, form);
    vm.accumulator() = qrl::undefined_value;
    return 0;
}
