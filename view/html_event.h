// Event records: a group, a code with the SINKING and HANDLED flags, and a target element;
// the per-group records add what their handlers read.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

// Event groups: the bits of a behaviour's subscription mask.
enum event_group : uint32_t {
    HANDLE_MOUSE = 1,
    HANDLE_KEY = 2,
    HANDLE_FOCUS = 4,
    HANDLE_SCROLL = 8,
    HANDLE_TIMER = 16,
    HANDLE_SIZE = 32,
    HANDLE_DRAW = 64,
    HANDLE_DATA_ARRIVED = 128,
    HANDLE_BEHAVIOR_EVENT = 256,
    HANDLE_METHOD_CALL = 512,
    HANDLE_EXCHANGE = 4096,
    HANDLE_GESTURE = 8192,
    HANDLE_COMMAND = 0x8000,
};

// Flags in an event's code.
constexpr uint32_t SINKING = 0x8000;
constexpr uint32_t HANDLED = 0x10000;

// The behaviour event that an element's animation raises.
constexpr uint32_t ANIMATION = 160;

struct event {
    event() = default;
    event(uint32_t group_code, uint32_t event_code, block* target_element)
        : group(group_code), code(event_code), target(target_element) {}
    virtual ~event() = default;

    uint32_t group = 0;
    uint32_t code = 0;
    tool::handle<block> target;
};

struct event_mouse : event {
    event_mouse() { group = HANDLE_MOUSE; }
    gool::point position;
    uint32_t buttons = 0;
    uint32_t modifiers = 0;
};

struct event_key : event {
    event_key() { group = HANDLE_KEY; }
    uint32_t key_code = 0;
    uint32_t modifiers = 0;
};

struct event_focus : event {
    event_focus() { group = HANDLE_FOCUS; }
    int cause = 0;
};

struct event_scroll : event {
    event_scroll() { group = HANDLE_SCROLL; }
    bool vertical = true;
    int position = 0;
};

struct event_gesture : event {
    event_gesture() { group = HANDLE_GESTURE; }
};

struct event_exchange : event {
    event_exchange() { group = HANDLE_EXCHANGE; }
};

struct event_link : event {
    event_link() { group = HANDLE_COMMAND; }
};

// A behaviour event: the target, the element it comes from, a reason and a value.
struct event_behavior : event {
    event_behavior() { group = HANDLE_BEHAVIOR_EVENT; }
    event_behavior(block* target_element, block* source_element, uint32_t event_code,
                   int event_reason)
        : event(HANDLE_BEHAVIOR_EVENT, event_code, target_element), source(source_element),
          reason(event_reason) {}

    tool::handle<block> source;
    int reason = 0;
    tool::value data;
};

// A behaviour event waiting in the view's queue; one marked for its element goes to the
// target's on_posted_event (code 1 runs the "assigned!" handler, code 2 asks for the focus).
struct posted_event : event_behavior {
    using event_behavior::event_behavior;
    bool for_element = false;
};

// The parameters of a method call: a method id, and for id 255 (call by name) the name, the
// arguments and the place of the result.
struct method_params {
    uint32_t method_id = 0;
    tool::string name;
    int argc = 0;
    const tool::value* argv = nullptr;
    tool::value result;
};

constexpr uint32_t METHOD_FOCUS = 0;
constexpr uint32_t METHOD_BY_NAME = 255;

} // namespace html
