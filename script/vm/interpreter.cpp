// The interpreter's call protocol: the frame descriptors, calls of function values from the
// interpreter and from native code, returns, blocks, environments and closure capture.
#include "script/vm/vm.h"

#include "script/vm/call_steps.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/opcodes.h"
#include "script/vm/symbols.h"

namespace qrl {

namespace {

bool unwind_call(VM& vm) {
    vm.return_from_call();
    return false;
}

bool unwind_native_entry(VM& vm) {
    vm.return_from_call();
    return true;
}

bool unwind_block(VM& vm) {
    vm.leave_block();
    return false;
}

// The collector may have moved the code object: its bytecode is found again.
void enter_code(VM& vm, value code, uint32_t offset) {
    vm.code = code;
    if (is_null_reference(code)) {
        vm.code_start = vm.pc = nullptr;
        return;
    }
    vm.code_start = object_of<bytes_layout>(object_of<vector_layout>(code)->values()[0])->data();
    vm.pc = vm.code_start + offset;
}

// Runs a call whose values the caller pushed after saving the machine.
class reentry {
public:
    explicit reentry(VM& vm) : vm_(vm), state_(vm), arguments_(vm.arguments) {}
    reentry(const reentry&) = delete;
    reentry& operator=(const reentry&) = delete;

    value run(int n, bool method) {
        try {
            bool done = method ? vm_.call_method(native_entry_frame_descriptor, n)
                               : vm_.call_value(native_entry_frame_descriptor, n);
            if (!done) vm_.execute();
        } catch (...) {
            state_.restore();
            vm_.arguments = arguments_;
            throw;
        }
        state_.unlink();
        vm_.arguments = arguments_;
        return vm_.accumulator();
    }

private:
    VM& vm_;
    saved_state state_;
    argument_frame arguments_;
};

void push_values(VM& vm, int count, const value* values) {
    for (int i = 0; i < count; ++i)
        *--vm.sp = nothing_to_undefined(values[i]);
}

} // namespace

const frame_descriptor call_frame_descriptor = {unwind_call, scan_call_frame, frame_kind::call};
const frame_descriptor native_entry_frame_descriptor = {unwind_native_entry, scan_call_frame,
                                                        frame_kind::native_entry};
const frame_descriptor block_frame_descriptor = {unwind_block, scan_block_frame, frame_kind::block};

void VM::call_script(int n) {
    argument_frame previous = arguments;
    try {
        if (!call_value(native_entry_frame_descriptor, n)) execute();
    } catch (...) {
        arguments = previous;
        throw;
    }
    arguments = previous;
}

bool VM::call_value(const frame_descriptor& descriptor, int n) {
    if (enter_plain_call(*this, descriptor, n)) return false;
    value* callee_slot = sp + n;
    for (int step = 0;; ++step) {
        value f = *callee_slot;
        if (is_native_method(f)) {
            argument_frame previous = arguments;
            try {
                call_native(n);
            } catch (...) {
                arguments = previous;
                throw;
            }
            arguments = previous;
            return true;
        }
        if (is_heap_reference(f) && type_of_object(f) == &namespace_type && step == 0) {
            value member = undefined_value;
            if (!get_property(f, make_symbol(sym_this), &member))
                raise_error(qrl_error::expected_type, *callee_slot,
                            "this namespace is not callable");
            *callee_slot = member;
            continue;
        }
        break;
    }
    value f = *callee_slot;
    // A plain Function is the usual callee; the general test covers the rest.
    bool plain_function = is_heap_reference(f) && type_of_object(f) == &function_type;
    if (!plain_function && !is_script_callable(f))
        raise_error(qrl_error::expected_type, f, "function");
    const bytes_layout* bytecode = bytecode_of(object_of<function_layout>(f)->code);
    if (!bytecode) raise_error(qrl_error::expected_type, f, "function");
    bool collecting = bytecode->data()[0] == header_collecting_arguments;
    int required = bytecode->data()[1], optional = bytecode->data()[2];
    if (collecting && heap_stats().room <= 2048) collect_garbage();
    if (n < required) raise_error(qrl_error::wrong_argument_count, *callee_slot);
    int declared = required + optional;
    if (!collecting && n > declared) {
        sp += n - declared;
        n = declared;
    }
    // HAS_ARGUMENT tells the values given from the optional ones filled in.
    int given = n;
    for (; n < declared; ++n) {
        ensure_stack(1);
        *--sp = undefined_value;
    }
    if (collecting) {
        int extra = n - declared;
        value extras = new_array(extra);
        value* elements = array_elements(extras);
        for (int i = 0; i < extra; ++i)
            elements[i] = sp[extra - 1 - i];
        sp += extra;
        *--sp = extras;
        n = declared + 1;
    }
    ensure_stack(int(call_frame_slots) + 2);
    f = *callee_slot;
    function_layout* function = object_of<function_layout>(f);
    *--sp = undefined_value;
    *--sp = function->environment;
    call_frame* frame = reinterpret_cast<call_frame*>(sp - call_frame_slots);
    frame->header.descriptor = &descriptor;
    frame->header.caller_link = caller_link_of(stack_top, fp);
    frame->saved_environment = environment;
    frame->saved_namespace = current_namespace_scope().namespace_value;
    frame->saved_this = this_value;
    frame->saved_code = code;
    frame->callee = f;
    frame->saved_pc_offset = is_null_reference(code) || !pc ? 0 : uint32_t(pc - code_start);
    frame->saved_arguments_callee = arguments.callee;
    frame->saved_argument_count = uint32_t(arguments.count);
    frame->environment.type = &stack_environment_type;
    frame->environment.slot_count = uint32_t(n + 2);
    frame->environment.unused = 0;
    environment = make_reference(&frame->environment);
    fp = sp = reinterpret_cast<value*>(frame);
    if (function->namespace_value != undefined_value)
        set_current_namespace(function->namespace_value);
    this_value = function->this_value;
    enter_code(*this, function->code, uint32_t(bytecode_header_size));
    registers_in_use = 1;
    arguments = argument_frame{callee_slot, given};
    return false;
}

bool VM::call_method(const frame_descriptor& descriptor, int n) {
    value object = sp[n];
    value method = sp[n - 1];
    if (object == undefined_value || object == nothing_value || object == null_value) {
        const type_record* t = class_of(object);
        raise_error(qrl_error::no_method, t ? t->name : "", object, method);
    }
    sp[n] = method;
    sp[n - 1] = object;
    value key = nothing_value; // the member name when the method was looked up
    if (!is_callable(method)) {
        value found = undefined_value;
        if (!get_property_of(&sp[n - 2], method, &found)) {
            object = sp[n - 1];
            const type_record* t = class_of(object);
            if (t && t->call_by_name) {
                argument_frame previous = arguments;
                arguments = argument_frame{sp + n, n};
                bool handled;
                try {
                    handled = t->call_by_name(*this, object, sp[n], n, &accumulator());
                } catch (...) {
                    arguments = previous;
                    throw;
                }
                arguments = previous;
                if (handled) {
                    sp += n + 1;
                    return true;
                }
                object = sp[n - 1];
            }
            raise_error(qrl_error::no_method, t ? t->name : "", object, sp[n]);
        }
        key = sp[n]; // read again: the lookup may have collected
        sp[n] = found;
    }
    value lookup = sp[n - 2];
    value class_slot = undefined_value;
    if (is_object_like(lookup)) {
        // A method found in a class of the lookup value's chain: the class slot (where a
        // `super` call goes on looking) is that class's base, so that super.name() inside an
        // override reaches the next class up instead of the override itself.
        value owner = lookup;
        if (key != nothing_value) {
            for (int depth = 0; depth < class_chain_limit && is_object_like(owner); ++depth) {
                if (!is_null_reference(find_property(owner, key))) break;
                owner = object_fields(owner)->class_value;
            }
            if (!is_object_like(owner) || owner == lookup) owner = lookup;
        }
        if (object_fields(owner)->class_value != undefined_value)
            class_slot = object_fields(owner)->class_value;
    }
    sp[n - 2] = class_slot;
    return call_value(descriptor, n);
}

void VM::return_from_call() {
    leave_call_frame(*this);
}

void VM::leave_block() {
    leave_block_frame(*this);
}

void VM::capture_environment() {
    value e = resolved_environment(environment);
    if (!is_environment_kind(e, stack_environment_type)) return;
    // The usual chain, one stack environment over one in the heap, is copied here. The stack
    // environment does not move, so it is read again after the allocation.
    vector_layout* single = object_of<vector_layout>(e);
    if (single->count &&
        !is_environment_kind(resolved_environment(single->values()[0]), stack_environment_type)) {
        uint32_t count = single->count;
        vector_layout* to = static_cast<vector_layout*>(allocate(vector_size(count)));
        to->type = &environment_type;
        to->count = count;
        to->values()[0] = resolved_environment(single->values()[0]);
        for (uint32_t j = 1; j < count; ++j)
            to->values()[j] = single->values()[j];
        single->type = &moved_environment_type;
        single->values()[0] = make_reference(to);
        environment = make_reference(to);
        return;
    }
    // Stack environments do not move, so their references stay valid across allocations. The
    // usual short chain is kept on the native stack, a longer one goes on in an array.
    constexpr int short_chain = 16;
    value first[short_chain];
    tool::array<value> rest;
    int length = 0;
    while (is_environment_kind(e, stack_environment_type)) {
        if (length < short_chain)
            first[length++] = e;
        else {
            rest.push(e);
            ++length;
        }
        e = resolved_environment(object_of<vector_layout>(e)->values()[0]);
    }
    // Each link's parent is read from its slot 0 after the copy's allocation: the slots of
    // stack environments are scanned in their frames, and a link copied before stands for its
    // copy, so no temporary root is needed.
    value parent = e;
    for (int i = length - 1; i >= 0; --i) {
        value link = i < short_chain ? first[i] : rest[i - short_chain];
        uint32_t count = object_of<vector_layout>(link)->count;
        vector_layout* to = static_cast<vector_layout*>(allocate(vector_size(count)));
        vector_layout* from = object_of<vector_layout>(link);
        to->type = &environment_type;
        to->count = count;
        for (uint32_t j = 1; j < count; ++j)
            to->values()[j] = from->values()[j];
        value copy = make_reference(to);
        if (count) {
            to->values()[0] = resolved_environment(from->values()[0]);
            from->values()[0] = copy;
        }
        from->type = &moved_environment_type;
        parent = copy;
    }
    environment = parent;
}

value VM::call_function(namespace_scope& scope, value function, int count, const value* values) {
    ensure_stack(count + 3);
    reentry call(*this);
    *--sp = function;
    *--sp = scope.namespace_value;
    *--sp = scope.namespace_value;
    push_values(*this, count, values);
    return call.run(count + 2, false);
}

value VM::call_function_list(namespace_scope& scope, const argument_list& list, value function) {
    int count = list.count();
    ensure_stack(count + 3);
    reentry call(*this);
    *--sp = function;
    *--sp = scope.namespace_value;
    *--sp = scope.namespace_value;
    for (int i = 0; i < count; ++i)
        *--sp = nothing_to_undefined(list.item(i));
    return call.run(count + 2, false);
}

value VM::call_method_varargs(value object, value method, int count, const value* values) {
    ensure_stack(count + 3);
    reentry call(*this);
    *--sp = object;
    *--sp = method;
    *--sp = object;
    push_values(*this, count, values);
    return call.run(count + 2, true);
}

value VM::call_function_in(value object, value method, value lookup, int count,
                           const value* values) {
    ensure_stack(count + 3);
    reentry call(*this);
    *--sp = object;
    *--sp = method;
    *--sp = lookup;
    push_values(*this, count, values);
    return call.run(count + 2, true);
}

value VM::call_scope_method(namespace_scope& scope, value object, value method, int count,
                            const value* values) {
    // The scope is the caller's, current already; the callee runs in its own namespace.
    (void)scope;
    ensure_stack(count + 3);
    reentry call(*this);
    *--sp = object;
    *--sp = method;
    *--sp = object;
    push_values(*this, count, values);
    return call.run(count + 2, true);
}

} // namespace qrl
