// The collector's scan of call and block frames.
#include "script/vm/frames.h"

#include "script/vm/vm.h"

namespace qrl {

// Both scans replace a frame's values in place with what copy_value answers, since a collection
// moves heap objects, and answer the address just past the environment slots.
value* scan_call_frame(VM& vm, value* frame) {
    call_frame* f = reinterpret_cast<call_frame*>(frame);
    f->saved_environment = vm.copy_value(f->saved_environment);
    f->saved_namespace = vm.copy_value(f->saved_namespace);
    f->saved_this = vm.copy_value(f->saved_this);
    f->saved_code = vm.copy_value(f->saved_code);
    // saved_arguments_callee is left out: it holds a stack address, not a script value.
    f->callee = vm.copy_value(f->callee);
    value* slots = f->slots();
    for (uint32_t i = 0; i < f->environment.slot_count; ++i)
        slots[i] = vm.copy_value(slots[i]);
    return slots + f->environment.slot_count;
}

value* scan_block_frame(VM& vm, value* frame) {
    block_frame* f = reinterpret_cast<block_frame*>(frame);
    f->saved_environment = vm.copy_value(f->saved_environment);
    value* slots = f->slots();
    for (uint32_t i = 0; i < f->environment.slot_count; ++i)
        slots[i] = vm.copy_value(slots[i]);
    // With 8-byte pointers the fixed part takes 5 slots, so a slot_count of 3 answers frame + 8.
    return slots + f->environment.slot_count;
}

} // namespace qrl
