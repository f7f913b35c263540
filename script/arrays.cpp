// Arrays (with their growth into a MovedVector), vectors and structures: the makers, the element
// operations native code uses, and the print handlers.
#include "script/vm.h"

#include "script/handlers.h"
#include "script/stream.h"

#include <algorithm>
#include <cstring>

namespace qrl {

namespace {

// The Array that carries the elements: a MovedVector is followed to its target.
array_layout* storage_of(value array) {
    array_layout* a = object_of<array_layout>(array);
    while (a->type == &moved_vector_type)
        a = object_of<array_layout>(a->moved_to);
    return a;
}

void mark_modified(array_layout* a) { a->link.state |= storage_state_modified; }

} // namespace

value VM::new_array(int32_t n) {
    if (n < 0)
        n = 0;
    array_layout* a = static_cast<array_layout*>(allocate(array_size(n)));
    a->type = &array_type;
    a->capacity = n;
    a->length = n;
    a->moved_to = undefined_value;
    a->link.state = storage_state_modified;
    value* elements = a->elements();
    for (int32_t i = 0; i < n; ++i)
        elements[i] = undefined_value;
    return make_reference(a);
}

// Growth beyond the capacity makes a new Array of length + step slots (step: half the length,
// at least 8 and at most 128; at least n in all) and turns the array object itself into a
// MovedVector pointing to it, so every holder of the array sees the new elements.
value VM::array_resize(value array, int32_t n) {
    if (n < 0)
        n = 0;
    array_layout* a = storage_of(array);
    if (n == a->length)
        return array;
    if (n > a->capacity) {
        int32_t step = std::min(std::max(a->length / 2, 8), 128);
        int64_t capacity = std::max<int64_t>(int64_t(a->length) + step, n);
        if (capacity > INT32_MAX / 8)
            raise_out_of_memory();
        temporary_root root(*this, array);
        value grown = new_array(int32_t(capacity));
        a = storage_of(array);
        array_layout* g = object_of<array_layout>(grown);
        std::memcpy(g->elements(), a->elements(), size_t(a->length) * sizeof(value));
        g->length = n;
        array_layout* self = object_of<array_layout>(array);
        self->type = &moved_vector_type;
        self->moved_to = grown;
        mark_modified(self);
        return array;
    }
    value* elements = a->elements();
    for (int32_t i = a->length; i < n; ++i)
        elements[i] = undefined_value;
    a->length = n;
    mark_modified(a);
    return array;
}

value VM::array_clone(value array) {
    temporary_root root(*this, array);
    value copy = new_array(storage_of(array)->length);
    array_layout* a = storage_of(array);
    std::memcpy(object_of<array_layout>(copy)->elements(), a->elements(),
                size_t(a->length) * sizeof(value));
    return copy;
}

int32_t VM::array_length(value array) { return storage_of(array)->length; }

value VM::array_get(value array, int32_t index) { return storage_of(array)->elements()[index]; }

void VM::array_set(value array, int32_t index, value v) {
    array_layout* a = storage_of(array);
    a->elements()[index] = nothing_to_undefined(v);
    mark_modified(a);
}

value* VM::array_elements(value array) { return storage_of(array)->elements(); }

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

bool array_print(VM& vm, value v, stream& out, int mode) {
    int32_t length = vm.array_length(v);
    for (int32_t i = 0; i < length; ++i) {
        if (i > 0 && !out.put(','))
            return false;
        value element = vm.array_get(v, i);
        const type_record* t = class_of(element);
        if (!(t ? t->print(vm, element, out, mode) : default_print(vm, element, out, mode)))
            return false;
    }
    return true;
}

bool structure_print(VM& vm, value v, stream& out, int) {
    const structure_layout* s = object_of<structure_layout>(v);
    if (!out.put('[') || !out.print_string(s->type->name) || !out.put(' '))
        return false;
    for (size_t i = 0; i < s->type->payload_size; ++i) {
        if (i > 0 && !out.put(','))
            return false;
        if (!vm.print_value(out, s->values()[i]))
            return false;
    }
    return out.put(']');
}

} // namespace qrl
