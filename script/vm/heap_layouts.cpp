// Size and scan handlers of the heap layouts, and the copy handlers the collector calls.
#include "script/vm/heap_layouts.h"

#include "script/vm/vm.h"

#include <cstring>

namespace qrl {

namespace {

void copy_values(VM& vm, value* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        values[i] = vm.copy_value(values[i]);
}

void copy_object_fields(VM& vm, object_layout* o) {
    o->class_value = vm.copy_value(o->class_value);
    o->properties = vm.copy_value(o->properties);
}

} // namespace

size_t vector_object_size(const void* object, uint32_t) {
    return vector_size(static_cast<const vector_layout*>(object)->count);
}

void vector_scan(VM& vm, void* object) {
    vector_layout* v = static_cast<vector_layout*>(object);
    copy_values(vm, v->values(), v->count);
}

size_t structure_object_size(const void* object, uint32_t) {
    const structure_layout* s = static_cast<const structure_layout*>(object);
    return sizeof(const type_record*) + 8 * s->type->payload_size;
}

void structure_scan(VM& vm, void* object) {
    structure_layout* s = static_cast<structure_layout*>(object);
    copy_values(vm, s->values(), s->type->payload_size);
}

size_t object_object_size(const void*, uint32_t) {
    return sizeof(object_layout);
}

void object_scan(VM& vm, void* object) {
    copy_object_fields(vm, static_cast<object_layout*>(object));
}

size_t class_object_size(const void*, uint32_t) {
    return sizeof(class_layout);
}

void class_scan(VM& vm, void* object) {
    class_layout* c = static_cast<class_layout*>(object);
    copy_object_fields(vm, &c->object);
    c->name = vm.copy_value(c->name);
    c->enclosing = vm.copy_value(c->enclosing);
    c->catch_all = vm.copy_value(c->catch_all);
}

size_t function_object_size(const void*, uint32_t) {
    return sizeof(function_layout);
}

void function_scan(VM& vm, void* object) {
    function_layout* f = static_cast<function_layout*>(object);
    copy_object_fields(vm, &f->object);
    f->code = vm.copy_value(f->code);
    f->environment = vm.copy_value(f->environment);
    f->this_value = vm.copy_value(f->this_value);
    f->namespace_value = vm.copy_value(f->namespace_value);
}

size_t native_instance_size(const void* object, uint32_t) {
    const native_instance_layout* n = static_cast<const native_instance_layout*>(object);
    return sizeof(native_instance_layout) + round_up_8(n->object.type->payload_size);
}

// The instance survived: it joins the finalisation list of the space it now lies in. The link
// is not a reference the collector follows, so dead instances stay dead.
void native_instance_scan(VM& vm, void* object) {
    native_instance_layout* n = static_cast<native_instance_layout*>(object);
    n->finalization_link = vm.current_space->finalization_list;
    vm.current_space->finalization_list = make_reference(n);
    copy_object_fields(vm, &n->object);
}

size_t string_object_size(const void* object, uint32_t) {
    const string_layout* s = static_cast<const string_layout*>(object);
    return s->is_shared() ? shared_string_size : string_size(s->capacity);
}

void string_scan(VM& vm, void* object) {
    string_layout* s = static_cast<string_layout*>(object);
    if (s->is_shared()) s->buffer_value() = vm.copy_value(s->buffer_value());
}

size_t bytes_object_size(const void* object, uint32_t) {
    return bytes_size(static_cast<const bytes_layout*>(object)->length);
}

void bytes_scan(VM& vm, void* object) {
    bytes_layout* b = static_cast<bytes_layout*>(object);
    b->content_type = vm.copy_value(b->content_type);
    b->name = vm.copy_value(b->name);
}

size_t array_object_size(const void* object, uint32_t) {
    return array_size(static_cast<const array_layout*>(object)->capacity);
}

size_t moved_vector_object_size(const void*, uint32_t) {
    return array_size(0);
}

void array_scan(VM& vm, void* object) {
    array_layout* a = static_cast<array_layout*>(object);
    value* elements = a->elements();
    for (int32_t i = 0; i < a->length; ++i)
        elements[i] = nothing_to_undefined(vm.copy_value(elements[i]));
}

size_t broken_heart_size(const void*, uint32_t) {
    return sizeof(broken_heart_layout);
}

namespace {

// The Cheney copy: an object already in the current space's used area, or outside the old space
// (a static object), stays where it is (null answered); otherwise it moves to the free pointer,
// the old place becomes a forward to the new one, and the new place is answered.
void* move_object(VM& vm, void* old_object, uint32_t high_word) {
    if (!vm.in_old_space(old_object)) return nullptr;
    const type_record* type = static_cast<object_header*>(old_object)->type;
    size_t size = type->size(old_object, high_word);
    void* new_object = vm.collector_bump(size);
    std::memcpy(new_object, old_object, size);
    broken_heart_layout* forward = static_cast<broken_heart_layout*>(old_object);
    forward->type = &broken_heart_type;
    forward->forward = make_reference(new_object);
    return new_object;
}

} // namespace

value heap_copy(VM& vm, value v) {
    void* moved = move_object(vm, reference_address(v), v.high());
    return moved ? make_reference(moved) : v;
}

// Object-layout types and Arrays copy the storage link at once: their scans do not visit it.
value heap_copy_with_storage_link(VM& vm, value v) {
    void* moved = move_object(vm, reference_address(v), v.high());
    if (!moved) return v;
    // Object and Array both keep their link right after the type record.
    storage_link* link = reinterpret_cast<storage_link*>(static_cast<unsigned char*>(moved) +
                                                         sizeof(const type_record*));
    if (!is_null_reference(link->storage)) link->storage = vm.copy_value(link->storage);
    return make_reference(moved);
}

value broken_heart_copy(VM&, value v) {
    return object_of<broken_heart_layout>(v)->forward;
}

// A MovedVector is never copied: its target is, and every reference to the moved array then
// refers to the target's copy.
value moved_vector_copy(VM& vm, value v) {
    array_layout* moved = object_of<array_layout>(v);
    if (!vm.in_old_space(moved)) return v;
    value target = vm.copy_value(moved->moved_to);
    broken_heart_layout* forward = reinterpret_cast<broken_heart_layout*>(moved);
    forward->type = &broken_heart_type;
    forward->forward = target;
    return target;
}

} // namespace qrl
