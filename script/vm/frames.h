// Frames on the value stack: the frame descriptor, the layouts of call and block frames, and the
// collector's scan of them.
//
// The value stack grows downward in 8-byte slots. A frame begins (at its lowest address) with the
// address of its descriptor and the link to its caller; the interpreter builds frames and gives
// each kind a descriptor whose scan operation the collector calls when its stack walk reaches
// the frame.
#pragma once

#include "script/vm/type_record.h"
#include "script/vm/value.h"

#include <cstdint>

namespace qrl {

class VM;

enum class frame_kind : uint32_t {
    call,         // a script function called by the interpreter
    native_entry, // a script function called from native code; returning leaves the loop
    block,        // a block with local variables
};

struct frame_descriptor {
    // How the interpreter leaves the frame; answers whether the loop ends.
    bool (*unwind)(VM& vm);
    // Copies the frame's saved values and its environment slots during a collection and answers
    // the address after the frame.
    value* (*scan)(VM& vm, value* frame);
    frame_kind kind;
};

// Common start of every frame. The caller link is (stack top - caller's frame) in slots, plus 1;
// 0 when there is no caller.
struct frame_header {
    const frame_descriptor* descriptor;
    uint64_t caller_link;
};

// The stack-environment header inside a frame; its slots follow it.
struct stack_environment_header {
    const type_record* type; // StackEnvironment
    uint32_t slot_count;
    uint32_t unused;
};

// Call frame, followed by its environment slots and the callee slot. Slot 0 is the function's
// captured environment, slot 1 a spare, then the values of the argument frame from the last
// (topmost) to `this`.
struct call_frame {
    frame_header header;
    value saved_environment;
    value saved_namespace;
    value saved_this;
    value saved_code;
    value callee;
    // The caller's argument frame: its callee slot (null when none) and its count.
    value* saved_arguments_callee;
    uint32_t saved_pc_offset;
    uint32_t saved_argument_count;
    stack_environment_header environment;

    value* slots() { return reinterpret_cast<value*>(this + 1); }
};

// Block frame, followed by its slots: the parent environment, a spare, the local variables.
struct block_frame {
    frame_header header;
    value saved_environment;
    stack_environment_header environment;

    value* slots() { return reinterpret_cast<value*>(this + 1); }
};

static_assert(sizeof(call_frame) % sizeof(value) == 0 && sizeof(block_frame) % sizeof(value) == 0,
              "frames are whole value slots");
constexpr uint32_t call_frame_slots = sizeof(call_frame) / sizeof(value);
constexpr uint32_t block_frame_slots = sizeof(block_frame) / sizeof(value);

// The interpreter's descriptors of the three frame kinds.
extern const frame_descriptor call_frame_descriptor;
extern const frame_descriptor native_entry_frame_descriptor;
extern const frame_descriptor block_frame_descriptor;

// The scan operations of the two layouts, for the interpreter's descriptors.
value* scan_call_frame(VM& vm, value* frame);
value* scan_block_frame(VM& vm, value* frame);

// The caller link of a frame at the address caller under the given stack top, and back. Inline:
// every call and return takes them.
QRL_INLINE uint64_t caller_link_of(const value* stack_top, const value* caller) {
    return caller ? uint64_t(stack_top - caller) + 1 : 0;
}

QRL_INLINE value* caller_of(value* stack_top, const frame_header* frame) {
    if (frame->caller_link == 0) return nullptr;
    return stack_top - (frame->caller_link - 1);
}

} // namespace qrl
