// Handlers of variables: local slots, variables found by name, declarations and deletion.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/opcode_fused_steps.h"

namespace qrl {

namespace {

// Slot (depth, index) of the environments: depth parent links, then slot (count - index). The
// two lowest slots (the parent link and the spare) are no variables and are never answered.
// The full walk, which also follows environments moved into the heap.
value* local_slot_walk(VM& vm, unsigned depth, unsigned index) {
    auto resolved = [](value e) {
        if (is_heap_reference(e) && type_of_object(e) == &moved_environment_type)
            return object_of<vector_layout>(e)->values()[0];
        return e;
    };
    auto is_environment = [](value e) {
        return is_heap_reference(e) && type_of_object(e)->base == &environment_type;
    };
    value e = resolved(vm.environment);
    for (unsigned d = 0; d < depth && is_environment(e); ++d)
        e = resolved(object_of<vector_layout>(e)->values()[0]);
    if (!is_environment(e)) vm.raise_error(qrl_error::internal_error);
    vector_layout* slots = object_of<vector_layout>(e);
    if (index < 1 || index + 2 > slots->count)
        vm.raise_error(qrl_error::index_out_of_bounds, make_integer(int32_t(index)));
    return &slots->values()[slots->count - index];
}

// The full walk, then the load or the store. Kept out of line so that the handlers' usual
// path needs no frame.
template <bool store>
__attribute__((noinline)) int local_access_walk(VM& vm, unsigned depth, unsigned index) {
    value* slot = nullptr;
    // Deeper chains of environments that did not move are followed here without the tests of
    // the full walk.
    value e = vm.environment;
    for (unsigned d = 0; is_unmoved_environment(e); ++d) {
        vector_layout* slots = object_of<vector_layout>(e);
        if (d == depth) {
            if (index >= 1 && index + 2 <= slots->count)
                slot = &slots->values()[slots->count - index];
            break;
        }
        e = slots->values()[0];
    }
    if (!slot) slot = local_slot_walk(vm, depth, index);
    if (store)
        *slot = nothing_to_undefined(acc(vm));
    else
        acc(vm) = *slot;
    return step_continue;
}

// GET_LOCAL and SET_LOCAL. The usual case is answered here: environments none of which moved
// and an index inside the slots. Anything else takes the full walk, which raises for bad code.
template <bool store>
QRL_HOT int local_access(VM& vm, hot_registers& r) {
    const unsigned char* p = r.pc;
    unsigned depth = p[0], index = p[1];
    r.pc = p + 2;
    value* slot = unmoved_slot(r, depth, index);
    if (!slot)
        return out_of_loop(
            vm, r, [depth, index](VM& m) { return local_access_walk<store>(m, depth, index); });
    if (store) {
        *slot = nothing_to_undefined(r.acc);
        after_local_store(vm, r, depth, index);
        return step_continue;
    }
    r.acc = *slot;
    unsigned char next = *r.pc;
    if (next == opcode::op_PUSH) {
        push_after_local_read(vm, r);
    } else if ((next == opcode::op_INCREMENT || next == opcode::op_DECREMENT) &&
               r.pc[1] == opcode::op_SET_LOCAL && r.pc[2] == depth && r.pc[3] == index &&
               is_integer(r.acc)) {
        // The slot's own increment or decrement, as a loop's counter has: read, step, store.
        uint32_t step = next == opcode::op_INCREMENT ? 1u : ~0u;
        r.acc = make_integer(int32_t(uint32_t(integer_of(r.acc)) + step));
        *slot = r.acc;
        r.pc += 4;
        take_jump(vm, r);
    }
    return step_continue;
}

QRL_HOT int op_GET_LOCAL(VM& vm, hot_registers& r) {
    return local_access<false>(vm, r);
}

QRL_HOT int op_SET_LOCAL(VM& vm, hot_registers& r) {
    return local_access<true>(vm, r);
}

__attribute__((noinline)) value get_variable_general(VM& vm, const unsigned char* site,
                                                     value name) {
    value found = undefined_value;
    if (cache_get_variable(vm, site, name, &found)) return found;
    if (!vm.get_variable(name, &found)) vm.raise_error(qrl_error::variable_not_found, name);
    return found;
}

QRL_HOT int op_GET_VAR(VM& vm, hot_registers& r) {
    const unsigned char* site = r.pc;
    value name = literal(vm, r, read_u16(r));
    value holder = vm.this_value != undefined_value ? vm.this_value
                                                    : vm.current_namespace_scope().namespace_value;
    const member_cache_entry* e = vm.caches.hit(site, holder, name);
    if (e) {
        value member = tuple_fields(e->tuple)->member;
        if (e->stored || is_plain_member(member)) {
            r.acc = nothing_to_undefined(member);
            return step_continue;
        }
    }
    r.store(vm);
    value found = get_variable_general(vm, site, name);
    r.load(vm);
    r.acc = nothing_to_undefined(found);
    return step_continue;
}

__attribute__((noinline)) int set_variable_general(VM& vm, const unsigned char* site, value name) {
    if (!cache_set_variable(vm, site, name, acc(vm)))
        vm.set_variable(variable_mode::assign, name, acc(vm));
    return step_continue;
}

// An assignment whose site found a plain member that is not read-only writes it in place; in
// the current namespace only while that is not frozen.
QRL_HOT int op_SET_VAR(VM& vm, hot_registers& r) {
    const unsigned char* site = r.pc;
    value name = literal(vm, r, read_u16(r));
    value ns = vm.current_namespace_scope().namespace_value;
    value holder = vm.this_value != undefined_value ? vm.this_value : ns;
    const member_cache_entry* e = vm.caches.hit(site, holder, name);
    if (e) {
        property_tuple_layout* t = tuple_fields(e->tuple);
        if (is_plain_member(t->member) && !(integer_of(t->flags) & property_read_only) &&
            !(e->stored && (object_fields(ns)->flags & object_frozen))) {
            t->member = nothing_to_undefined(r.acc);
            return step_continue;
        }
    }
    return out_of_loop(vm, r, [site, name](VM& m) { return set_variable_general(m, site, name); });
}

int op_DECLARE_VAR(VM& vm) {
    value name = literal(vm, read_u16(vm));
    vm.set_variable(variable_mode::declare, name, acc(vm));
    return step_continue;
}

int op_DEFINE_CONST(VM& vm) {
    vm.define_constant(literal(vm, read_u16(vm)), acc(vm));
    return step_continue;
}

int op_DEFINE_VAR(VM& vm) {
    vm.define_variable(literal(vm, read_u16(vm)), acc(vm));
    return step_continue;
}

int op_DELETE_VAR(VM& vm) {
    vm.delete_variable(literal(vm, read_u16(vm)));
    acc(vm) = true_value;
    return step_continue;
}

int op_LOAD_NAMESPACE(VM& vm) {
    acc(vm) = vm.current_namespace_scope().namespace_value;
    return step_continue;
}

} // namespace

} // namespace qrl
