// Evaluating Quarl source in tests: the text is compiled as a module in a fresh VM (or a given
// one) and run by the interpreter; the answer is the printed value or the error's text, with
// what the program printed on its output and error streams.
#pragma once

#include "script/compiler/compiler.h"
#include "script/io/stream.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/opcodes.h"
#include "script/vm/vm.h"

#include "core/tool_utf.h"
#include "error_code_compare.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace script_test {

struct quarl_result {
    bool ok = false;
    int error_code = -1;
    std::string text;   // the value's printed form, or the error's message
    std::string output; // what the program printed on the VM's output stream
    std::string errors; // what it printed on the VM's error stream
};

inline std::string quarl_printed(qrl::VM& vm, qrl::value v) {
    qrl::string_stream out;
    static_cast<void>(vm.print_value(out, v)); // a value nested too deep prints cut
    return tool::to_utf8(out.to_ustring()).c_str();
}

// The text of an error that reached the caller: an Error's message, or the printed thrown
// value.
inline std::string quarl_error_text(qrl::VM& vm, const qrl::error_event& e) {
    qrl::value v = vm.accumulator();
    if (e.code != qrl::qrl_error::thrown && qrl::is_heap_reference(v) &&
        qrl::type_of_object(v) == &qrl::error_type)
        return quarl_printed(vm, qrl::object_of<qrl::structure_layout>(v)->values()[1]);
    return quarl_printed(vm, v);
}

// Runs body (which fills in the result's value) with the VM's output and error streams
// captured; an error that reaches here gives its code and text.
template <typename Body>
quarl_result quarl_captured(qrl::VM& vm, Body body) {
    quarl_result result;
    qrl::string_stream output, errors;
    qrl::stream* saved_output = vm.std_output;
    qrl::stream* saved_error = vm.std_error;
    vm.std_output = &output;
    vm.std_error = &errors;
    try {
        body(result);
    } catch (const qrl::error_event& e) {
        result.error_code = int(e.code);
        result.text = quarl_error_text(vm, e);
    }
    vm.std_output = saved_output;
    vm.std_error = saved_error;
    result.output = tool::to_utf8(output.to_ustring()).c_str();
    result.errors = tool::to_utf8(errors.to_ustring()).c_str();
    return result;
}

// Compiles and runs the source in the VM; the streams are the VM's while it runs.
inline quarl_result quarl_eval_in(qrl::VM& vm, const char* source, const char* name = "test") {
    qrl::string_stream input(source, int(std::strlen(source)));
    input.set_name(tool::from_utf8(name, int(std::strlen(name))));
    return quarl_captured(vm, [&](quarl_result& result) {
        qrl::value f = qrl::compiler_of(vm).compile_module(input);
        if (f == qrl::value{}) {
            result.ok = true;
            result.text = "(no token)";
            return;
        }
        qrl::pinned_value held(&vm, f);
        qrl::value v = vm.call_function(vm.current_namespace_scope(), held.get(), 0, nullptr);
        result.ok = true;
        result.text = quarl_printed(vm, v);
    });
}

inline quarl_result quarl_eval(const char* source) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    return quarl_eval_in(*vm, source);
}

// The printed value, or "error: " and the message.
inline std::string quarl_value(const char* source) {
    quarl_result r = quarl_eval(source);
    return r.ok ? r.text : "error: " + r.text;
}

// A source and the value it must give through quarl_value.
struct value_case {
    const char* source;
    const char* expected; // the printed value, or "error: " and the message's start
};

// Runs each case in a fresh VM and compares its printed value, or the start of its error.
template <size_t N>
void check_values(const value_case (&cases)[N]) {
    for (const value_case& c : cases) {
        std::string got = quarl_value(c.source);
        std::string expected = c.expected;
        if (expected.rfind("error: ", 0) == 0)
            EXPECT_EQ(got.substr(0, expected.size()), expected) << c.source;
        else
            EXPECT_EQ(got, expected) << c.source;
    }
}

// The code object of a compiled module, or the zero value; a syntax error raises.
inline qrl::value quarl_compile(qrl::VM& vm, const char* source, const char* name = "test") {
    qrl::string_stream input(source, int(std::strlen(source)));
    input.set_name(tool::from_utf8(name, int(std::strlen(name))));
    qrl::value f = qrl::compiler_of(vm).compile_module(input);
    if (f == qrl::value{}) return f;
    return qrl::object_of<qrl::function_layout>(f)->code;
}

// The disassembler's listing of a compiled module.
inline std::string quarl_listing(qrl::VM& vm, const char* source) {
    qrl::value code = quarl_compile(vm, source);
    return qrl::disassemble_code(vm, code).c_str();
}

} // namespace script_test
