// Handlers of members and items: reads and writes, definition, deletion, `in`, enumeration, ranges.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/handlers.h"
#include "script/vm/opcode_fused_steps.h"

namespace qrl {

namespace {

// The slow path of a member read, run on the VM's fields: the object is at sp[0] and the name in
// the accumulator. The site's cache is asked first, then the type's own get_property. A member
// that neither finds reads as `undefined`, whereas a failed write raises no_property.
__attribute__((noinline)) int get_property_general(VM& vm, const unsigned char* site) {
    value found = undefined_value;
    bool answered = cache_get_property(vm, site, vm.sp[0], acc(vm), &found);
    if (!answered) {
        const type_record* t = record_of(vm.sp[0]);
        // The object is passed as the address of its stack slot and popped only afterwards, so it
        // remains a root while the getter runs.
        answered = t && t->get_property(vm, &vm.sp[0], acc(vm), &found);
    }
    ++vm.sp;
    acc(vm) = answered ? nothing_to_undefined(found) : undefined_value;
    return step_continue;
}

// The own member a write at the site replaces in place, as cache_set_property writes it: plain,
// not read-only, of an object that is not frozen and whose type writes with the object or class
// rules; the site's entry filled. Null otherwise.
__attribute__((noinline)) property_tuple_layout*
own_writable_tuple(VM& vm, const unsigned char* site, value object, value key) {
    value tuple = own_chain_tuple(object, key);
    if (is_null_reference(tuple)) return nullptr;
    const type_record* type = type_of_object(object);
    property_tuple_layout* t = tuple_fields(tuple);
    // A type with any other set_property may do more than store a value, so its writes must go
    // through that function.
    if ((type->set_property != object_set_property && type->set_property != class_set_property) ||
        (object_fields(object)->flags & object_frozen) || is_property_value(t->member) ||
        (integer_of(t->flags) & property_read_only))
        return nullptr;
    vm.caches.fill(site, object, key, tuple, true);
    return t;
}

// Three tiers, cheapest first: the cached member, a member found in the object's own chain, then
// the general case. The first two touch only the loop's registers and never run an accessor.
QRL_HOT int op_GET_PROP(VM& vm, hot_registers& r) {
    need_values(vm, r, 1);
    const unsigned char* site = r.pc;
    const member_cache_entry* e = vm.caches.hit(site, r.sp[0], r.acc);
    // The hit is tested first because is_loaded_object reads the object's fields without checking
    // that the value is an object.
    if (e && is_loaded_object(vm, r.sp[0])) {
        value member = tuple_fields(e->tuple)->member;
        if (is_plain_member(member)) {
            ++r.sp;
            r.acc = nothing_to_undefined(member);
            return step_continue;
        }
    }
    value tuple = own_readable_tuple(vm, site, r.sp[0], r.acc);
    if (!is_null_reference(tuple)) {
        ++r.sp;
        r.acc = nothing_to_undefined(tuple_fields(tuple)->member);
        return step_continue;
    }
    return out_of_loop(vm, r, [site](VM& m) { return get_property_general(m, site); });
}

// Expects the name at sp[0], the object at sp[1] and the value in the accumulator. Adding a member
// through the cache is tried before replacing one, and the type's set_property comes last. The
// accumulator is not assigned here.
__attribute__((noinline)) int set_property_general(VM& vm, const unsigned char* site) {
    if (cache_add_property(vm, site)) {
        vm.sp += 2;
        return step_continue;
    }
    value key = vm.sp[0], object = vm.sp[1];
    if (!cache_set_property(vm, site, object, key, acc(vm))) {
        const type_record* t = record_of(object);
        // The error reads its operands from the stack again, since set_property may have collected
        // and moved what the locals refer to.
        if (!t || !t->set_property(vm, object, key, nothing_to_undefined(acc(vm))))
            vm.raise_error(qrl_error::no_property, vm.sp[1], vm.sp[0]);
    }
    vm.sp += 2;
    return step_continue;
}

QRL_HOT int op_SET_PROP(VM& vm, hot_registers& r) {
    need_values(vm, r, 2);
    const unsigned char* site = r.pc;
    value object = r.sp[1];
    const member_cache_entry* e = vm.caches.hit(site, object, r.sp[0]);
    if (e && e->own) {
        object_layout* o = object_fields(object);
        property_tuple_layout* t = tuple_fields(e->tuple);
        // The flags are read at each write, not taken from the cache entry, so an object frozen or
        // a member made read-only after the entry was filled is still refused here.
        if (!(o->flags & object_frozen) && is_null_reference(o->link.storage) &&
            !is_property_value(t->member) && !(integer_of(t->flags) & property_read_only)) {
            // Only the stored copy is converted: writing `nothing` leaves `undefined` in the
            // member and `nothing` in the accumulator.
            t->member = nothing_to_undefined(r.acc);
            r.sp += 2;
            take_jump(vm, r);
            return step_continue;
        }
    }
    // Another object's member: the JUMP after, if any, runs as its own instruction.
    if (property_tuple_layout* t = own_writable_tuple(vm, site, object, r.sp[0])) {
        t->member = nothing_to_undefined(r.acc);
        r.sp += 2;
        return step_continue;
    }
    return out_of_loop(vm, r, [site](VM& m) { return set_property_general(m, site); });
}

// The container is popped after the read, so it stays rooted during get_item.
int op_GET_ITEM(VM& vm) {
    need_values(vm, 1);
    value item = vm.get_item(vm.sp[0], acc(vm));
    ++vm.sp;
    acc(vm) = nothing_to_undefined(item);
    return step_continue;
}

int op_SET_ITEM(VM& vm) {
    need_values(vm, 2);
    vm.set_item(vm.sp[1], vm.sp[0], nothing_to_undefined(acc(vm)));
    vm.sp += 2;
    return step_continue;
}

// Takes the object at sp[1], the start at sp[0] and the end in the accumulator. With a start of 2
// and an `undefined` end, a String is cut with the bounds 2 and -1.
int op_RANGE(VM& vm) {
    need_values(vm, 2);
    value start_value = vm.sp[0], object = vm.sp[1];
    // A bound that is not an Integer is 0 for the start and -1 (the end) for the end.
    int32_t start = is_integer(start_value) ? integer_of(start_value) : 0;
    int32_t end = is_integer(acc(vm)) ? integer_of(acc(vm)) : -1;
    if (is_string(object)) {
        acc(vm) = vm.substring_range(object, start, end);
    } else if (is_array(object)) {
        acc(vm) = vm.array_slice_range(object, start, end);
    } else if (vm.library_operators.index_range && has_type_record(object, vm.index_type)) {
        // The library operator gets both bounds as the script gave them, without the defaults 0
        // and -1.
        acc(vm) = vm.library_operators.index_range(vm, object, start_value, acc(vm));
    } else {
        vm.raise_error(qrl_error::not_supported, object, "range operation");
    }
    vm.sp += 2;
    return step_continue;
}

// Unlike SET_PROP, this bypasses the site cache and hands the member to the type's set_item.
int op_DEFINE_MEMBER(VM& vm) {
    need_values(vm, 2);
    value key = vm.sp[0], object = vm.sp[1];
    if (!is_object_like(object) && !is_class_object(vm, object) &&
        !is_native_class_instance(object))
        vm.raise_error(qrl_error::expected_type, object, "either <type> or <object>");
    // The record is used without a null test, so a kind of value admitted by the check above must
    // have one.
    class_of(object)->set_item(vm, object, key, nothing_to_undefined(acc(vm)));
    vm.sp += 2;
    return step_continue;
}

// A value whose type has no delete_member answers false instead of raising an error.
int op_DELETE_ITEM(VM& vm) {
    need_values(vm, 1);
    value object = vm.sp[0];
    const type_record* t = class_of(object);
    bool removed = t && t->delete_member && t->delete_member(vm, object, acc(vm));
    ++vm.sp;
    acc(vm) = make_boolean(removed);
    return step_continue;
}

int op_DELETE_ITEM2(VM& vm) {
    return op_DELETE_ITEM(vm);
}

// The accumulator is the first operand and the stack value the second, the reverse of the
// arithmetic handlers.
int op_IN(VM& vm) {
    need_values(vm, 1);
    bool result = vm.in_operator(acc(vm), vm.sp[0]);
    ++vm.sp;
    acc(vm) = make_boolean(result);
    return step_continue;
}

// The position at sp[0] and the collection at sp[1] both stay on the stack for the next round, so
// the stack depth is unchanged on every return.
int op_NEXT_ELEMENT(VM& vm) {
    // The operand is read before the early return below; otherwise its two bytes would be run as
    // code.
    int mode = int(read_u16(vm));
    need_values(vm, 2);
    value collection = vm.sp[1];
    // Enumerating an empty value yields `nothing` at once instead of raising not_supported.
    if (collection == nothing_value || collection == undefined_value || collection == null_value) {
        acc(vm) = nothing_value;
        return step_continue;
    }
    const type_record* t = class_of(collection);
    if (!t || !t->next_element) vm.raise_error(qrl_error::not_supported, collection, "enumeration");
    // The loop's first position is `nothing`, which PUSH stored as `undefined`.
    if (vm.sp[0] == undefined_value) vm.sp[0] = nothing_value;
    // The position is passed by address, so the type can advance it in its stack slot while the
    // accumulator receives the result.
    acc(vm) = t->next_element(vm, &vm.sp[0], collection, mode);
    return step_continue;
}

} // namespace

} // namespace qrl
