// What the script tests share: a VM per test, texts of values, calls of natives with the
// protocol of the interpreter, and stand-in script functions whose bodies are C++ lambdas (the
// interpreter's entry calls them as it would run bytecode).
#pragma once

#include "core/tool_utf.h"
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
        return e.code;
    }
    return -1;
}

// Script functions stand in by lambdas: the code field of a Function or Property holds the
// Integer index of its body. The bodies receive `this` and the arguments; they must keep what
// they hold across allocations rooted, like any native.
using script_body = std::function<value(VM& vm, value self, const std::vector<value>& args)>;

inline std::vector<script_body>& script_bodies() {
    static std::vector<script_body> bodies;
    return bodies;
}

inline void run_stand_in(VM& vm, int n) {
    value* callee = vm.sp + n;
    int index = integer_of(object_of<function_layout>(*callee)->code);
    std::vector<value> args;
    for (int i = n - 3; i >= 0; --i)
        args.push_back(vm.sp[i]);
    value self = callee[-1];
    value result = script_bodies()[size_t(index)](vm, self, args);
    vm.accumulator() = result;
    vm.sp = callee + 1;
}

// Installs the stand-in interpreter for the test's life.
class stand_in_interpreter {
public:
    stand_in_interpreter() {
        previous_ = interpreter;
        interpreter.call_script = run_stand_in;
        script_bodies().clear();
    }
    ~stand_in_interpreter() {
        interpreter = previous_;
        script_bodies().clear();
    }

    // A Property (or a Function) whose body is the lambda.
    value property(VM& vm, script_body body) { return make(vm, std::move(body), true); }
    value function(VM& vm, script_body body) { return make(vm, std::move(body), false); }

private:
    value make(VM& vm, script_body body, bool accessor) {
        script_bodies().push_back(std::move(body));
        value code = make_integer(int32_t(script_bodies().size() - 1));
        return accessor ? new_property(vm, code, undefined_value, undefined_value, undefined_value)
                        : new_function(vm, code, undefined_value, undefined_value, undefined_value);
    }

    interpreter_entry previous_;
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
        run_stand_in(vm, n);
    return vm.pop_value();
}

} // namespace script_test
