// What the script tests share: a VM per test, texts of values, calls of natives with the
// protocol of the interpreter, and script functions whose bodies call C++ lambdas.
#pragma once

#include "core/tool_utf.h"
#include "error_code_compare.h"
#include "script/io/stream.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace script_test {

using namespace qrl;

inline std::unique_ptr<VM> make_vm() {
    return std::make_unique<VM>(feature_all, 0x800000, 0x800000);
}

inline value sym(const char* name) {
    return symbol_value_from_cstr(name);
}

// A code object of the bytes with the literals from index 5 (a hand-assembled function).
inline value code_object(VM& vm, const std::vector<uint8_t>& bytes,
                         const std::vector<value>& literals = {}) {
    value_list held(vm);
    for (value l : literals)
        held.values().push(l);
    value b = vm.new_bytes(bytes.data(), uint32_t(bytes.size()));
    temporary_root bytes_root(vm, b);
    value c = vm.new_compiled_code(uint32_t(5 + literals.size()), b, undefined_value, "test");
    for (size_t i = 0; i < literals.size(); ++i)
        object_of<vector_layout>(c)->values()[5 + i] = held.values()[int(i)];
    return c;
}

inline std::string text_of(value v) {
    return tool::to_utf8(value_to_ustring(v)).c_str();
}

// The message of the Error in the accumulator.
inline std::string error_message(VM& vm) {
    value error = vm.accumulator();
    if (!is_heap_reference(error) || type_of_object(error) != &error_type) return "(no Error)";
    return text_of(object_of<structure_layout>(error)->values()[1]);
}

// Runs f and answers the code of the script error it raised, or -1 when it raised none.
template <class F>
int error_code_of(F&& f) {
    try {
        f();
    } catch (const error_event& e) {
        return int(e.code);
    }
    return -1;
}

// Script functions whose bodies are C++ lambdas: each is a real Function (or a Property made
// from its code) that the interpreter runs; its compiled body hands `this` and the arguments,
// collected raw (`nothing` included), to a native that calls the lambda. The bodies must keep
// what they hold across allocations rooted, like any native.
using script_body = std::function<value(VM& vm, value self, const std::vector<value>& args)>;

inline std::vector<script_body>& script_bodies() {
    static std::vector<script_body> bodies;
    return bodies;
}

// The native the compiled bodies call: (index of the lambda, `this`, the arguments array).
inline value run_script_body(VM& vm) {
    value index = vm.argument(3), self = vm.argument(4), list = vm.argument(5);
    std::vector<value> args;
    for (int32_t i = 0; i < vm.array_length(list); ++i)
        args.push_back(vm.array_elements(list)[i]);
    return script_bodies()[size_t(integer_of(index))](vm, self, args);
}

inline native_method* script_body_native() {
    static native_method row("run_script_body", run_script_body);
    return &row;
}

// Makes the bodies' functions for the test's life.
class stand_in_interpreter {
public:
    stand_in_interpreter() { script_bodies().clear(); }
    ~stand_in_interpreter() { script_bodies().clear(); }

    // A Property (or a Function) whose body is the lambda; a given namespace replaces the one
    // the function was compiled in.
    value property(VM& vm, script_body body) { return make(vm, std::move(body), true); }
    value function(VM& vm, script_body body, value namespace_value = undefined_value) {
        return make(vm, std::move(body), false, namespace_value);
    }

private:
    value make(VM& vm, script_body body, bool accessor, value namespace_value = undefined_value) {
        temporary_root namespace_root(vm, namespace_value);
        script_bodies().push_back(std::move(body));
        std::string source = "(function(run) { return function(args..) { return run(" +
                             std::to_string(script_bodies().size() - 1) + ", this, args); }; })";
        tool::ustring text = tool::from_utf8(source.c_str(), int(source.size()));
        value maker =
            vm.eval_text(text.c_str(), uint32_t(text.length()), vm.global_namespace(), u"stand-in");
        value run = make_reference(script_body_native());
        value f = vm.call_with_array(&run, undefined_value, maker, 1);
        if (!accessor && namespace_value == undefined_value) return f;
        const function_layout* made = object_of<function_layout>(f);
        value code = made->code, environment = made->environment, self = made->this_value;
        if (namespace_value == undefined_value) namespace_value = made->namespace_value;
        temporary_root code_root(vm, code), environment_root(vm, environment);
        temporary_root self_root(vm, self);
        return accessor ? new_property(vm, code, environment, self, namespace_value)
                        : new_function(vm, code, environment, self, namespace_value);
    }
};

// Calls a function value with `this` and arguments, as native code does.
inline value call(VM& vm, value function, value self, std::initializer_list<value> args = {}) {
    return vm.call_with_array(args.begin(), self, function, int(args.size()));
}

// Member reads and writes through the type's handlers.
inline value get(VM& vm, value object, value key) {
    value out = nothing_value;
    return vm.get_property(object, key, &out) ? out : nothing_value;
}

inline bool set(VM& vm, value object, value key, value v) {
    return class_of(object)->set_property(vm, object, key, v);
}

// `new C(args)` as the interpreter runs it: the instance is made by the class's type, then the
// constructor `this` (when the class has one) runs on it, and the slot under the call is what
// the expression yields.
inline value construct(VM& vm, value class_value, std::initializer_list<value> args = {}) {
    temporary_root class_root(vm, class_value);
    value_list arguments(vm);
    for (value a : args)
        arguments.values().push(a);
    value instance = class_of(class_value)->new_instance(vm, class_value);
    vm.push_value(instance);
    value constructor = get(vm, class_value, make_symbol(sym_this));
    if (constructor == nothing_value) return vm.pop_value();
    vm.push_value(constructor);
    vm.push_value(vm.sp[1]);
    vm.push_value(undefined_value);
    for (value a : arguments.values())
        vm.push_value(a);
    int n = int(args.size()) + 2;
    if (is_native_method(constructor))
        vm.call_native(n);
    else
        vm.call_script(n);
    return vm.pop_value();
}

} // namespace script_test
