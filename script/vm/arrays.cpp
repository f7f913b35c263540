// Arrays (with their growth into a MovedVector), vectors and structures: the one access path to
// an array's elements, the makers, the element operations native code uses, the item, delete
// and enumeration handlers, and the print handlers.
#include "script/vm/arrays.h"

#include "script/vm/handlers.h"
#include "script/vm/stream.h"
#include "script/vm/vm.h"

#include <algorithm>
#include <cstring>

namespace qrl {

namespace {

// The Array that carries the elements, without loading anything.
array_layout* follow(value array) {
    array_layout* a = object_of<array_layout>(array);
    while (a->type == &moved_vector_type)
        a = object_of<array_layout>(a->moved_to);
    return a;
}

// Set while the storage's hook loads an array: the hook fills the array through the same
// operations, which must not ask for the load again.
thread_local int loads_running = 0;

bool needs_load(VM& vm, const array_layout* a) {
    return !is_null_reference(a->link.storage) && !(a->link.state & storage_state_loaded) &&
           vm.persistent_hooks.load_array && !loads_running;
}

// Nested arrays print element by element; past this depth (an array holding itself) printing
// stops instead of exhausting the thread's stack.
constexpr int print_nesting_limit = 256;
thread_local int print_depth = 0;
// Set when the limit was reached, so that every enclosing level stops too (the stream's print
// answers true whatever its nested printing answered).
thread_local bool print_overflow = false;

} // namespace

array_layout* array_storage(VM& vm, value& array) {
    if (!needs_load(vm, object_of<array_layout>(array))) return follow(array);
    temporary_root root(vm, array);
    ++loads_running;
    struct end_load {
        ~end_load() { --loads_running; }
    } guard;
    vm.persistent_hooks.load_array(vm, array);
    return follow(array);
}

void array_mark_modified(value array) {
    array_layout* self = object_of<array_layout>(array);
    self->link.state |= storage_state_modified;
    follow(array)->link.state |= storage_state_modified;
}

bool array_slice_bounds(int32_t length, int32_t start_in, int32_t end_in, int32_t& start,
                        int32_t& end) {
    int64_t s = start_in, e = end_in;
    if (s < 0) s += length;
    if (s < 0 || s > length) return false;
    if (e < 0) e += int64_t(length) + 1;
    if (e > length) e = length;
    start = int32_t(s);
    end = int32_t(e < s ? s : e);
    return true;
}

value VM::new_array(int32_t n) {
    if (n < 0) n = 0;
    array_layout* a = static_cast<array_layout*>(allocate(array_size(n)));
    a->type = &array_type;
    a->capacity = n;
    a->length = n;
    a->moved_to = undefined_value;
    a->link.storage = null_reference;
    a->link.state = storage_state_modified;
    value* elements = a->elements();
    for (int32_t i = 0; i < n; ++i)
        elements[i] = undefined_value;
    return make_reference(a);
}

// Growth beyond the capacity makes a new Array of length + step slots (step: half the length,
// at least 8 and at most 128; at least n in all) and turns the array object itself into a
// MovedVector pointing to it, so every holder of the array sees the new elements. The moved
// object keeps its storage link, which is the array's while it exists; the collector hands it
// on to the new Array (moved_vector_copy_with_link).
value VM::array_resize(value array, int32_t n) {
    if (n < 0) n = 0;
    array_layout* a = array_storage(*this, array);
    if (n == a->length) return array;
    if (n > a->capacity) {
        int32_t step = std::min(std::max(a->length / 2, 8), 128);
        int64_t capacity = std::max<int64_t>(int64_t(a->length) + step, n);
        if (capacity > INT32_MAX / 8) raise_out_of_memory();
        temporary_root root(*this, array);
        value grown = new_array(int32_t(capacity));
        a = follow(array);
        array_layout* g = object_of<array_layout>(grown);
        std::memcpy(g->elements(), a->elements(), size_t(a->length) * sizeof(value));
        g->length = n;
        g->link = object_of<array_layout>(array)->link;
        array_layout* self = object_of<array_layout>(array);
        self->type = &moved_vector_type;
        self->moved_to = grown;
        array_mark_modified(array);
        return array;
    }
    value* elements = a->elements();
    for (int32_t i = a->length; i < n; ++i)
        elements[i] = undefined_value;
    a->length = n;
    array_mark_modified(array);
    return array;
}

value moved_vector_copy_with_link(VM& vm, value v) {
    array_layout* moved = object_of<array_layout>(v);
    if (vm.in_old_space(moved)) {
        array_layout* target = object_of<array_layout>(moved->moved_to);
        if (target->type == &broken_heart_type) {
            // Already copied: its copy's link was taken from the target, so it is written again,
            // with the storage reference brought to the new space.
            array_layout* copy =
                object_of<array_layout>(reinterpret_cast<broken_heart_layout*>(target)->forward);
            copy->link.object_id = moved->link.object_id;
            copy->link.state = moved->link.state;
            copy->link.storage = vm.copy_value(moved->link.storage);
        } else {
            target->link = moved->link;
        }
    }
    return moved_vector_copy(vm, v);
}

value VM::array_clone(value array) {
    temporary_root root(*this, array);
    value copy = new_array(array_storage(*this, array)->length);
    array_layout* a = follow(array);
    std::memcpy(object_of<array_layout>(copy)->elements(), a->elements(),
                size_t(a->length) * sizeof(value));
    return copy;
}

value VM::array_slice_range(value array, int32_t start, int32_t end) {
    int32_t from, to;
    if (!array_slice_bounds(array_storage(*this, array)->length, start, end, from, to))
        return undefined_value;
    temporary_root root(*this, array);
    value slice = new_array(to - from);
    std::memcpy(object_of<array_layout>(slice)->elements(), follow(array)->elements() + from,
                size_t(to - from) * sizeof(value));
    return slice;
}

int32_t VM::array_length(value array) {
    return array_storage(*this, array)->length;
}

value VM::array_get(value array, int32_t index) {
    return array_storage(*this, array)->elements()[index];
}

void VM::array_set(value array, int32_t index, value v) {
    array_layout* a;
    if (needs_load(*this, object_of<array_layout>(array))) {
        temporary_root root(*this, v);
        a = array_storage(*this, array);
    } else {
        a = follow(array);
    }
    a->elements()[index] = nothing_to_undefined(v);
    array_mark_modified(array);
}

value* VM::array_elements(value array) {
    return array_storage(*this, array)->elements();
}

value VM::new_vector(const type_record& type, uint32_t n) {
    vector_layout* v = static_cast<vector_layout*>(allocate(vector_size(n)));
    v->type = &type;
    v->count = n;
    value* values = v->values();
    for (uint32_t i = 0; i < n; ++i)
        values[i] = undefined_value;
    return make_reference(v);
}

value VM::new_structure(const type_record& type) {
    size_t count = type.payload_size ? type.payload_size : structure_value_count;
    structure_layout* s =
        static_cast<structure_layout*>(allocate(sizeof(const type_record*) + 8 * count));
    s->type = &type;
    value* values = s->values();
    for (size_t i = 0; i < count; ++i)
        values[i] = undefined_value;
    return make_reference(s);
}

// Items: an Integer index within the length reads an element; any other key reads `undefined`.
value array_get_item(VM& vm, value array, value key) {
    if (!is_integer(key)) return undefined_value;
    array_layout* a = array_storage(vm, array);
    int32_t index = integer_of(key);
    if (index < 0 || index >= a->length) vm.raise_error(qrl_error::index_out_of_bounds, key);
    return a->elements()[index];
}

// A write at or past the length grows the array to index + 1 first.
void array_set_item(VM& vm, value array, value key, value v) {
    if (!is_integer(key)) vm.raise_error(qrl_error::expected_type, key, "only integer as an index");
    int32_t index = integer_of(key);
    if (index < 0) vm.raise_error(qrl_error::index_out_of_bounds, key);
    array_layout* a = follow(array);
    if (!needs_load(vm, object_of<array_layout>(array)) && index < a->length) {
        a->elements()[index] = nothing_to_undefined(v);
        array_mark_modified(array);
        return;
    }
    temporary_root array_root(vm, array);
    temporary_root value_root(vm, v);
    if (index >= array_storage(vm, array)->length) {
        if (index == INT32_MAX) vm.raise_out_of_memory();
        vm.array_resize(array, index + 1);
    }
    vm.array_set(array, index, v);
}

void moved_vector_set_item(VM& vm, value array, value key, value v) {
    if (is_integer(key)) array_set_item(vm, array, key, v);
}

// Enumeration: the cursor is the index of the element answered last (`nothing` before the
// first); each answer puts the index into value register 1 beside the element.
value array_next_element(VM& vm, value* position, value array, int) {
    int32_t index;
    if (!next_enumeration_index(*position, index)) return nothing_value;
    array_layout* a = array_storage(vm, array);
    if (index < 0 || index >= a->length) return nothing_value;
    set_enumeration_position(vm, position, index);
    return a->elements()[index];
}

void set_enumeration_position(VM& vm, value* position, int32_t index) {
    *position = make_integer(index);
    vm.registers[1] = make_integer(index);
    vm.registers_in_use = 2;
}

// Deletion by index: the following elements move down by one.
bool array_delete(VM& vm, value array, value key) {
    if (!is_integer(key)) vm.raise_error(qrl_error::expected_type, key, "only integer as an index");
    temporary_root root(vm, array);
    array_layout* a = array_storage(vm, array);
    int32_t index = integer_of(key);
    if (index < 0 || index >= a->length) return false;
    value* elements = a->elements();
    std::memmove(elements + index, elements + index + 1,
                 size_t(a->length - index - 1) * sizeof(value));
    vm.array_resize(array, a->length - 1);
    return true;
}

namespace {

// Prints the elements separated by "," with the given printer, the array a root throughout
// (printing may run script and collect).
template <class Printer>
bool print_elements(VM& vm, value array, stream& out, Printer print) {
    if (print_depth >= print_nesting_limit) {
        print_overflow = true;
        return false;
    }
    ++print_depth;
    struct end_print {
        ~end_print() {
            if (--print_depth == 0) print_overflow = false;
        }
    } guard;
    temporary_root root(vm, array);
    for (int32_t i = 0; i < vm.array_length(array); ++i) {
        if (i > 0 && !out.put(',')) return false;
        if (!print(vm.array_get(array, i)) || print_overflow) return false;
    }
    return true;
}

} // namespace

bool array_print(VM& vm, value v, stream& out, int mode) {
    return print_elements(vm, v, out, [&](value element) {
        const type_record* t = class_of(element);
        return t ? t->print(vm, element, out, mode) : default_print(vm, element, out, mode);
    });
}

bool array_print_plain(VM& vm, value array, stream& out) {
    return print_elements(vm, array, out,
                          [&](value element) { return vm.print_value(out, element); });
}

bool structure_print(VM& vm, value v, stream& out, int) {
    const structure_layout* s = object_of<structure_layout>(v);
    if (!out.put('[') || !out.print_string(s->type->name) || !out.put(' ')) return false;
    for (size_t i = 0; i < s->type->payload_size; ++i) {
        if (i > 0 && !out.put(',')) return false;
        if (!vm.print_value(out, s->values()[i])) return false;
    }
    return out.put(']');
}

} // namespace qrl
