// The event records' tables and comparisons, and the receiving interface's empty bodies.
#include "view/html_event.h"

namespace html {

// One table entry per constant, with the group of the table it comes from.
#define VANTLE_EVENT_ENTRY_MOUSE(name, value) {#name, MOUSE, value},
#define VANTLE_EVENT_ENTRY_KEY(name, value) {#name, KEY, value},
#define VANTLE_EVENT_ENTRY_FOCUS(name, value) {#name, FOCUS, value},
#define VANTLE_EVENT_ENTRY_SCROLL(name, value) {#name, SCROLL, value},
#define VANTLE_EVENT_ENTRY_EXCHANGE(name, value) {#name, EXCHANGE, value},
#define VANTLE_EVENT_ENTRY_GESTURE(name, value) {#name, GESTURE, value},
#define VANTLE_EVENT_ENTRY_BEHAVIOR(name, value) {#name, BEHAVIOR_EVENT, value},
#define VANTLE_EVENT_ENTRY_OTHER(name, value) {#name, 0, value},

const event_constant event_constants[] = {
    VANTLE_MOUSE_CODES(VANTLE_EVENT_ENTRY_MOUSE)       //
    VANTLE_KEY_CODES(VANTLE_EVENT_ENTRY_KEY)           //
    VANTLE_FOCUS_CODES(VANTLE_EVENT_ENTRY_FOCUS)       //
    VANTLE_SCROLL_CODES(VANTLE_EVENT_ENTRY_SCROLL)     //
    VANTLE_EXCHANGE_CODES(VANTLE_EVENT_ENTRY_EXCHANGE) //
    VANTLE_GESTURE_CODES(VANTLE_EVENT_ENTRY_GESTURE)   //
    VANTLE_GESTURE_STATES(VANTLE_EVENT_ENTRY_OTHER)    //
    VANTLE_GESTURE_FLAGS(VANTLE_EVENT_ENTRY_OTHER)     //
    VANTLE_DRAGGING_MODES(VANTLE_EVENT_ENTRY_OTHER)    //
    VANTLE_BEHAVIOR_CODES(VANTLE_EVENT_ENTRY_BEHAVIOR) //
};

const int event_constant_count = int(sizeof(event_constants) / sizeof(event_constants[0]));

bool posted_event::operator==(const posted_event& o) const {
    return event_code == o.event_code && target.ptr() == o.target.ptr() &&
           source.ptr() == o.source.ptr() && reason == o.reason &&
           deliver_to_element == o.deliver_to_element && script_value == o.script_value &&
           data.type() == o.data.type() && data.units() == o.data.units() &&
           data.payload_bits() == o.data.payload_bits();
}

bool event_handler::on_gesture(view* v, block* element, event_gesture_pos& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool event_handler::on_exchange(view* v, block* element, event_exchange& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool event_handler::on_event(view* v, block* element, event_behavior& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool event_handler::on_scroll(view* v, block* element, event_scroll& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool event_handler::on_link(view* v, block* element, event_link& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool event_handler::on_focus(view* v, block* element, event_focus& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool event_handler::on_key(view* v, block* element, event_key& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool event_handler::on_mouse(view* v, block* element, event_mouse& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

} // namespace html
