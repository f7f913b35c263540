// Calls of native methods and accessors, and calls of function values from native code: the
// argument frame of a running native, the pending host exception after each native returns, and
// the hand-over of script functions to the interpreter.
#include "script/vm/native.h"

#include "script/vm/members.h"
#include "script/vm/symbols.h"

#include <new>

namespace qrl {

namespace {

// Makes an argument frame current for its scope and restores the previous one however the
// scope ends.
class argument_frame_scope {
public:
    argument_frame_scope(VM& vm, value* callee, int count) : vm_(vm), previous_(vm.arguments) {
        vm_.arguments = argument_frame{callee, count};
    }
    ~argument_frame_scope() { vm_.arguments = previous_; }
    argument_frame_scope(const argument_frame_scope&) = delete;
    argument_frame_scope& operator=(const argument_frame_scope&) = delete;

private:
    VM& vm_;
    argument_frame previous_;
};

} // namespace

// Natives, accessors included, answer running out of memory as the script error
// "Insufficient memory", which scripts can catch.
value native_method::call(VM& vm, value self) const {
    try {
        if (extra) return function_cast<native_function_extra>(function)(vm, self, extra);
        return function(vm);
    } catch (const std::bad_alloc&) {
        vm.raise_out_of_memory();
    }
}

bool native_property::call_getter(VM& vm, value object, value* out) const {
    if (!getter) return false;
    try {
        *out = extra ? function_cast<native_getter_extra>(getter)(vm, object, extra)
                     : getter(vm, object);
    } catch (const std::bad_alloc&) {
        vm.raise_out_of_memory();
    }
    vm.check_pending_exception();
    return true;
}

bool native_property::call_setter(VM& vm, value object, value v) const {
    if (!setter) return false;
    try {
        if (extra)
            function_cast<native_setter_extra>(setter)(vm, object, v, extra);
        else
            setter(vm, object, v);
    } catch (const std::bad_alloc&) {
        vm.raise_out_of_memory();
    }
    vm.check_pending_exception();
    return true;
}

void VM::property_accessor_call(const native_property& property, value object, value v) {
    if (!property.call_setter(*this, object, v))
        raise_error(qrl_error::read_only_property,
                    symbol_value_from_cstr(property.name ? property.name : ""));
}

value VM::call_native(int n) {
    value* callee_slot = sp + n;
    const native_method* row = native_method_of(*callee_slot);
    value result;
    {
        argument_frame_scope frame(*this, callee_slot, n);
        result = row->call(*this, callee_slot[-1]);
    }
    accumulator() = result;
    sp = callee_slot + 1;
    check_pending_exception();
    return result;
}

void VM::set_constructed_value(value v) {
    if (arguments.callee && arguments.callee + 1 < stack_top) arguments.callee[1] = v;
}

value VM::call_with_array(const value* values, value self, value function, int count) {
    if (count < 0) count = 0;
    if (self == null_value) self = current_namespace_scope().namespace_value;
    ensure_stack(count + 4);
    saved_state state(*this);
    try {
        value class_slot = undefined_value;
        if (is_object_like(self) && object_fields(self)->class_value != undefined_value)
            class_slot = object_fields(self)->class_value;
        // The slot a constructor writes its object into, so that it never reaches the caller's
        // values.
        *--sp = undefined_value;
        *--sp = function;
        *--sp = self;
        *--sp = class_slot;
        for (int i = 0; i < count; ++i)
            *--sp = values[i];
        int n = count + 2;
        if (is_native_method(function)) {
            call_native(n);
        } else if (is_script_callable(function)) {
            call_script(n);
        } else {
            raise_error(qrl_error::expected_type, function, "function");
        }
    } catch (...) {
        state.restore();
        throw;
    }
    state.unlink();
    sp = state.stack_pointer;
    return accumulator();
}

} // namespace qrl
