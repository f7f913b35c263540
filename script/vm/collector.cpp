// The collected heap: the reservation and its two spaces, allocation with the growth rules, and
// the two-space copying collector (roots, the value stack and its frames, the Cheney scan, the
// finalisation of dead native instances).
#include "script/vm/vm.h"

#include "platform/kernel32/kernel32_memory.h"
#include "script/vm/frames.h"
#include "script/vm/heap_layouts.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qrl {

namespace {

// Restores the collecting flag's previous value when the collection ends, however it ends.
class collecting_scope {
public:
    explicit collecting_scope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~collecting_scope() { flag_ = previous_; }

private:
    bool& flag_;
    bool previous_;
};

void init_space(heap_space* space, size_t committed) {
    space->start = space->base() + heap_space_header;
    space->free = space->start;
    space->end = space->base() + committed - heap_space_header;
    space->finalization_list = null_reference;
}

} // namespace

void VM::reserve_heap(size_t heap_argument) {
    if (heap_argument == 0 || heap_argument > (size_t(1) << 40) / 16) throw std::bad_alloc();
    size_t total = heap_argument * 16;
    void* base = VirtualAlloc(nullptr, total, MEM_RESERVE, PAGE_NOACCESS);
    if (!base) throw std::bad_alloc();
    reservation = static_cast<unsigned char*>(base);
    reservation_size = total;
    size_t half = total / 2;
    size_t commit = std::min(initial_heap_commit, half);
    if (!VirtualAlloc(reservation, commit, MEM_COMMIT, PAGE_READWRITE) ||
        !VirtualAlloc(reservation + half, commit, MEM_COMMIT, PAGE_READWRITE)) {
        VirtualFree(reservation, 0, MEM_RELEASE);
        reservation = nullptr;
        throw std::bad_alloc();
    }
    current_space = reinterpret_cast<heap_space*>(reservation);
    other_space = reinterpret_cast<heap_space*>(reservation + half);
    init_space(current_space, commit);
    init_space(other_space, commit);
}

bool VM::in_current_used(const void* p) const {
    const unsigned char* q = static_cast<const unsigned char*>(p);
    return q >= current_space->start && q < current_space->free;
}

bool VM::in_old_space(const void* p) const {
    const unsigned char* q = static_cast<const unsigned char*>(p);
    return q >= other_space->start && q < other_space->free;
}

VM::heap_statistics VM::heap_stats() const {
    return heap_statistics{size_t(current_space->end - current_space->base()),
                           size_t(other_space->end - other_space->base()),
                           size_t(current_space->free - current_space->start),
                           size_t(current_space->end - current_space->free)};
}

void* VM::bump(size_t n) {
    unsigned char* p = current_space->free;
    current_space->free = p + n;
    std::memset(p, 0, n);
    return p;
}

void* VM::collector_bump(size_t n) {
    assert(n <= size_t(current_space->end - current_space->free) &&
           "collector: survivors exceed the new space");
    unsigned char* p = current_space->free;
    current_space->free = p + n;
    return p;
}

void* VM::allocate_slowly(size_t n) {
    n = std::max(round_up_8(n), smallest_object_size);
    vm_lock locked(*this);
    auto fits = [&] { return n < size_t(current_space->end - current_space->free); };
#if VANTLE_GC_STRESS
    const bool collect_now = !collecting;
#else
    const bool collect_now = !collecting && !fits();
#endif
    if (!collect_now) {
        if (!fits() && !grow_heap(n)) raise_out_of_memory();
        return bump(n);
    }
    collect_garbage();
    if (fits()) {
        // The spaces grow when the room left is below a quarter of the space in use; when they
        // cannot, the object still takes the room it fits in.
        size_t room = size_t(current_space->end - current_space->free);
        size_t used = size_t(current_space->free - current_space->start);
        if (room * 4 < used) static_cast<void>(grow_heap(n));
        return bump(n);
    }
    if (!grow_heap(n)) raise_out_of_memory();
    return bump(n);
}

// Both spaces grow by the larger of the request and their size, committed in the current space
// and then in the other one. Either commit failing, or either space passing its half of the
// reservation, leaves the heap as it was and answers false.
bool VM::grow_heap(size_t n) {
    size_t size = size_t(current_space->end - current_space->base());
    size_t extra = std::max(n, size);
    size_t half = reservation_size / 2;
    auto beyond = [&](heap_space* s) {
        size_t s_size = size_t(s->end - s->base());
        return extra > half || s_size + extra + heap_space_header > half;
    };
    if (beyond(current_space) || beyond(other_space)) return false;
    if (!VirtualAlloc(current_space->end, extra, MEM_COMMIT, PAGE_READWRITE) ||
        !VirtualAlloc(other_space->base() + size, extra, MEM_COMMIT, PAGE_READWRITE))
        return false;
    current_space->end += extra;
    other_space->end = other_space->base() + size + extra;
    return true;
}

value VM::copy_value(value v) {
    if (is_heap_reference(v)) {
        const type_record* type = type_of_object(v);
        if (type == &broken_heart_type) // already copied
            return object_of<broken_heart_layout>(v)->forward;
        return type->copy(*this, v);
    }
    if (is_interior(v)) {
        value object = interior_object(v);
        value moved = type_of_object(object)->copy(*this, object);
        return value((v.bits & ~address_mask) | moved.bits);
    }
    return v;
}

void value_list::copy_roots(VM& vm) {
    for (value& v : values_)
        v = vm.copy_value(v);
}

void VM::copy_roots() {
    for (int i = 1; i < scopes.size(); ++i) {
        scopes[i]->namespace_value = copy_value(scopes[i]->namespace_value);
        scopes[i]->saved_this = copy_value(scopes[i]->saved_this);
    }
    root_scope.namespace_value = copy_value(root_scope.namespace_value);
    root_scope.saved_this = copy_value(root_scope.saved_this);
    for (value& c : builtin_classes)
        c = copy_value(c);
    for (type_record* t = native_types; t; t = t->next_native)
        t->class_object = copy_value(t->class_object);
    for (pinned_value* p = pinned_ring.next; p != &pinned_ring; p = p->next)
        p->v = copy_value(p->v);
    for (value* slot : temporary_roots)
        if (!is_null_reference(*slot)) *slot = copy_value(*slot);
    for (root_holder* holder : root_holders)
        holder->copy_roots(*this);
    for (saved_state* s = saved_states; s; s = s->previous) {
        s->namespace_value = copy_value(s->namespace_value);
        s->this_value = copy_value(s->this_value);
        s->environment = copy_value(s->environment);
        if (s->has_code) s->code = copy_value(s->code);
    }
}

// Value slots from the stack pointer up to the top; a frame is copied by its descriptor's scan,
// which answers the slot after the frame, and the walk then expects the frame's caller.
void VM::walk_value_stack() {
    value* p = sp;
    value* frame = fp;
    while (p < stack_top) {
        if (p == frame && frame) {
            const frame_header* header = reinterpret_cast<const frame_header*>(frame);
            value* after = header->descriptor->scan(*this, frame);
            frame = caller_of(stack_top, header);
            p = after;
            continue;
        }
        *p = copy_value(*p);
        ++p;
    }
}

void VM::finalize_dead(heap_space* old_space) {
    value entry = old_space->finalization_list;
    old_space->finalization_list = null_reference;
    while (!is_null_reference(entry)) {
        native_instance_layout* instance = object_of<native_instance_layout>(entry);
        value next = instance->finalization_link;
        const type_record* type = instance->object.type;
        if (type != &broken_heart_type && type->finalizer && !instance->payload_is_zero())
            type->finalizer(*this, entry);
        entry = next;
    }
}

void VM::collect_garbage() {
    vm_lock locked(*this);
    if (collecting) return;
    collecting_scope in_collection(collecting);
    ++collection_count;
    caches.note_removal();

    if (storage_hooks.flush)
        for (value storage : open_storages)
            storage_hooks.flush(*this, storage);

    std::swap(current_space, other_space);
    current_space->free = current_space->start;
    current_space->finalization_list = null_reference;

    copy_roots();
    walk_value_stack();
    if (!is_null_reference(code)) code = copy_value(code);
    for (int i = 0; i < registers_in_use; ++i)
        registers[i] = copy_value(registers[i]);
    environment = copy_value(environment);
    this_value = copy_value(this_value);

    if (hook) hook(*this, hook_parameter);
    mark_roots();

    // Cheney scan: the free pointer moves while the scanned objects copy what they hold.
    for (unsigned char* p = current_space->start; p < current_space->free;) {
        const type_record* type = reinterpret_cast<object_header*>(p)->type;
        size_t size = type->size(p, uint32_t(uintptr_t(p) >> 32));
        type->scan(*this, p);
        p += size;
    }

    if (is_heap_reference(code) && pc) {
        const vector_layout* code_object = object_of<vector_layout>(code);
        value bytecode = code_object->count ? code_object->values()[0] : undefined_value;
        if (is_heap_reference(bytecode) && type_of_object(bytecode) == &bytes_type) {
            size_t offset = size_t(pc - code_start);
            code_start = object_of<bytes_layout>(bytecode)->data();
            pc = code_start + offset;
        }
    }

    // The open storages are not kept alive by the list: an entry whose object was copied
    // follows it and its storage re-attaches; the entry of a dead one leaves the list.
    for (int i = open_storages.size() - 1; i >= 0; --i) {
        value entry = open_storages[i];
        if (!is_heap_reference(entry) || !in_old_space(reference_address(entry))) continue;
        if (type_of_object(entry) != &broken_heart_type) {
            open_storages.remove(i);
            continue;
        }
        open_storages[i] = object_of<broken_heart_layout>(entry)->forward;
        if (storage_hooks.reattach) storage_hooks.reattach(*this, open_storages[i]);
    }

    for (int i = collection_listeners.size() - 1; i >= 0; --i)
        collection_listeners[i]->after_collection(*this);

    finalize_dead(other_space);
    // The old space holds nothing live any more.
    other_space->free = other_space->start;
    after_collection();
}

} // namespace qrl
