// Event records: a 32-bit code word (the group's code with the SINKING, HANDLED and DRAGGING
// flags) and a counted target, the record of each group with its fields and queries, the code
// tables of every group, the queued form of a behaviour event, and the receiving interface of
// behaviours and views.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

class view;

// Event groups. The group value is also the bit with which a handler subscribes to the group.
// LINK_RESOLUTION shares its value with the SINKING flag: groups are only subscription bits,
// the flag only lives inside codes.
enum event_group : uint32_t {
    MOUSE = 1,
    KEY = 2,
    FOCUS = 4,
    SCROLL = 8,
    TIMER = 16,
    SIZE = 32,
    DRAW = 64,
    DATA_ARRIVED = 128,
    BEHAVIOR_EVENT = 256,
    METHOD_CALL = 512,
    EXCHANGE = 4096,
    GESTURE = 8192,
    LINK_RESOLUTION = 0x8000,
};

// Flags of the code word above the group's code.
constexpr uint32_t SINKING = 0x8000;
constexpr uint32_t HANDLED = 0x10000;
// Mouse events only: an element is being dragged inside the view.
constexpr uint32_t DRAGGING = 0x100;

// The code tables, one X(name, value) line per code; scripts see them as the constants of
// their Event class, behaviours and hosts receive the values unchanged.
#define VANTLE_MOUSE_CODES(X)                                                                      \
    X(MOUSE_ENTER, 0)                                                                              \
    X(MOUSE_LEAVE, 1)                                                                              \
    X(MOUSE_MOVE, 2)                                                                               \
    X(MOUSE_UP, 3)                                                                                 \
    X(MOUSE_DOWN, 4)                                                                               \
    X(MOUSE_DCLICK, 5)                                                                             \
    X(MOUSE_WHEEL, 6)                                                                              \
    X(MOUSE_TICK, 7)                                                                               \
    X(MOUSE_IDLE, 8)                                                                               \
    X(DROP, 9)                                                                                     \
    X(DRAG_ENTER, 10)                                                                              \
    X(DRAG_LEAVE, 11)                                                                              \
    X(DRAG_REQUEST, 12)                                                                            \
    X(MOUSE_CLICK, 255)

#define VANTLE_KEY_CODES(X)                                                                        \
    X(KEY_DOWN, 0)                                                                                 \
    X(KEY_UP, 1)                                                                                   \
    X(KEY_CHAR, 2)

#define VANTLE_FOCUS_CODES(X)                                                                      \
    X(LOST_FOCUS, 0)                                                                               \
    X(GOT_FOCUS, 1)

#define VANTLE_SCROLL_CODES(X)                                                                     \
    X(SCROLL_HOME, 0)                                                                              \
    X(SCROLL_END, 1)                                                                               \
    X(SCROLL_STEP_PLUS, 2)                                                                         \
    X(SCROLL_STEP_MINUS, 3)                                                                        \
    X(SCROLL_PAGE_PLUS, 4)                                                                         \
    X(SCROLL_PAGE_MINUS, 5)                                                                        \
    X(SCROLL_POS, 6)                                                                               \
    X(SCROLL_SLIDER_RELEASED, 7)                                                                   \
    X(SCROLL_CORNER_PRESSED, 8)                                                                    \
    X(SCROLL_CORNER_RELEASED, 9)

#define VANTLE_EXCHANGE_CODES(X)                                                                   \
    X(X_DRAG_ENTER, 0)                                                                             \
    X(X_DRAG_LEAVE, 1)                                                                             \
    X(X_DRAG, 2)                                                                                   \
    X(X_DROP, 3)                                                                                   \
    X(X_PASTE, 4)                                                                                  \
    X(X_DRAG_REQUEST, 5)

#define VANTLE_GESTURE_CODES(X)                                                                    \
    X(GESTURE_REQUEST, 0)                                                                          \
    X(GESTURE_ZOOM, 1)                                                                             \
    X(GESTURE_PAN, 2)                                                                              \
    X(GESTURE_ROTATE, 3)                                                                           \
    X(GESTURE_TAP1, 4)                                                                             \
    X(GESTURE_TAP2, 5)

#define VANTLE_GESTURE_STATES(X)                                                                   \
    X(GESTURE_STATE_BEGIN, 1)                                                                      \
    X(GESTURE_STATE_INERTIA, 2)                                                                    \
    X(GESTURE_STATE_END, 4)

#define VANTLE_GESTURE_FLAGS(X)                                                                    \
    X(GESTURE_FLAG_ZOOM, 1)                                                                        \
    X(GESTURE_FLAG_ROTATE, 2)                                                                      \
    X(GESTURE_FLAG_PAN_VERTICAL, 4)                                                                \
    X(GESTURE_FLAG_PAN_HORIZONTAL, 8)                                                              \
    X(GESTURE_FLAG_TAP1, 16)                                                                       \
    X(GESTURE_FLAG_TAP2, 32)                                                                       \
    X(GESTURE_FLAG_PAN_WITH_GUTTER, 0x4000)                                                        \
    X(GESTURE_FLAG_PAN_WITH_INERTIA, 0x8000)                                                       \
    X(GESTURE_FLAGS_ALL, 0xFFFF)

#define VANTLE_DRAGGING_MODES(X)                                                                   \
    X(DRAGGING_MOVE, 1)                                                                            \
    X(DRAGGING_COPY, 2)

#define VANTLE_BEHAVIOR_CODES(X)                                                                   \
    X(BUTTON_CLICK, 0)                                                                             \
    X(BUTTON_PRESS, 1)                                                                             \
    X(BUTTON_STATE_CHANGED, 2)                                                                     \
    X(EDIT_VALUE_CHANGING, 3)                                                                      \
    X(EDIT_VALUE_CHANGED, 4)                                                                       \
    X(SELECT_SELECTION_CHANGED, 5)                                                                 \
    X(SELECT_STATE_CHANGED, 6)                                                                     \
    X(POPUP_REQUEST, 7)                                                                            \
    X(POPUP_READY, 8)                                                                              \
    X(POPUP_DISMISSED, 9)                                                                          \
    X(MENU_ITEM_ACTIVE, 10)                                                                        \
    X(MENU_ITEM_CLICK, 11)                                                                         \
    X(CONTEXT_MENU_SETUP, 15)                                                                      \
    X(CONTEXT_MENU_REQUEST, 16)                                                                    \
    X(VISUAL_STATUS_CHANGED, 17)                                                                   \
    X(HYPERLINK_CLICK, 128)                                                                        \
    X(ELEMENT_COLLAPSED, 144)                                                                      \
    X(ELEMENT_EXPANDED, 145)                                                                       \
    X(ACTIVATE_CHILD, 146)                                                                         \
    X(UI_STATE_CHANGED, 149)                                                                       \
    X(FORM_SUBMIT, 150)                                                                            \
    X(FORM_RESET, 151)                                                                             \
    X(DOCUMENT_COMPLETE, 152)                                                                      \
    X(HISTORY_PUSH, 153)                                                                           \
    X(HISTORY_DROP, 154)                                                                           \
    X(HISTORY_PRIOR, 155)                                                                          \
    X(HISTORY_NEXT, 156)                                                                           \
    X(HISTORY_STATE_CHANGED, 157)                                                                  \
    X(CLOSE_POPUP, 158)                                                                            \
    X(REQUEST_TOOLTIP, 159)                                                                        \
    X(ANIMATION, 160)

// Every table above as one family of constants (the tables may share a value, not a name).
#define VANTLE_EVENT_CONSTANT(name, value) name = value,
enum mouse_code : uint32_t { VANTLE_MOUSE_CODES(VANTLE_EVENT_CONSTANT) };
enum key_event_code : uint32_t { VANTLE_KEY_CODES(VANTLE_EVENT_CONSTANT) };
enum focus_code : uint32_t { VANTLE_FOCUS_CODES(VANTLE_EVENT_CONSTANT) };
enum scroll_code : uint32_t { VANTLE_SCROLL_CODES(VANTLE_EVENT_CONSTANT) };
enum exchange_code : uint32_t { VANTLE_EXCHANGE_CODES(VANTLE_EVENT_CONSTANT) };
enum gesture_code : uint32_t { VANTLE_GESTURE_CODES(VANTLE_EVENT_CONSTANT) };
enum gesture_state : uint32_t { VANTLE_GESTURE_STATES(VANTLE_EVENT_CONSTANT) };
enum gesture_flag : uint32_t { VANTLE_GESTURE_FLAGS(VANTLE_EVENT_CONSTANT) };
enum dragging_mode : uint32_t { VANTLE_DRAGGING_MODES(VANTLE_EVENT_CONSTANT) };
enum behavior_code : uint32_t { VANTLE_BEHAVIOR_CODES(VANTLE_EVENT_CONSTANT) };
#undef VANTLE_EVENT_CONSTANT

// The mouse code the view sends by itself to re-evaluate the element under a cursor that moved
// without a mouse message; treated like MOUSE_MOVE for cursors, it never flushes updates.
constexpr uint32_t MOUSE_CHECK = 0xFFF;

// Keyboard-modifier bits and mouse-button bits of key and mouse events.
constexpr uint32_t MODIFIER_CONTROL = 1;
constexpr uint32_t MODIFIER_SHIFT = 2;
constexpr uint32_t MODIFIER_ALT = 4;
constexpr uint32_t BUTTON_MAIN = 1;
constexpr uint32_t BUTTON_SECONDARY = 2;

// One named constant of the tables above, with the group it belongs to (0 for the gesture
// states and flags and the dragging modes, which are not codes of one group).
struct event_constant {
    const char* name;
    uint32_t group;
    uint32_t value;
};
// Every named constant, table by table in the order above.
extern const event_constant event_constants[];
extern const int event_constant_count;

// The base record. Queries answer what the record knows; the base answers as if it knew
// nothing. The record belongs to whoever builds it (the sender's stack, the posted queue);
// the road reads and marks it but never keeps it.
struct event {
    event() = default;
    event(block* target_element, uint32_t code_word)
        : event_code(code_word), target(target_element) {}
    event(const event&) = default;
    event& operator=(const event&) = default;
    virtual ~event() = default;

    virtual uint32_t group() const { return 0; }
    uint32_t code() const { return event_code; }
    // Relative to the element that currently receives the event.
    virtual gool::point position() const { return gool::point(0, 0); }
    virtual gool::point view_position() const { return gool::point(0, 0); }
    virtual uint32_t buttons() const { return 0; }
    virtual int wheel_direction() const { return 0; }
    virtual float wheel_delta() const { return 0.0f; }
    virtual bool is_on_icon() const { return false; }
    virtual uint32_t modifiers() const { return 0; }
    virtual uint32_t key_code() const { return 0; }
    virtual int scroll_pos() const { return 0; }
    virtual bool is_vertical() const { return true; }

    // The code without the phase flags.
    uint32_t plain_code() const { return event_code & ~(SINKING | HANDLED); }
    bool is_handled() const { return (event_code & HANDLED) != 0; }

    uint32_t event_code = 0;
    tool::handle<block> target;
};

struct event_mouse : event {
    // Code 0, no target, positions 0, cursor -1, wheel speed 16.
    event_mouse() = default;
    // The sender stores the code and, for the wheel, the wheel speed.
    event_mouse(block* target_element, int at_x, int at_y, uint32_t button_word,
                uint32_t modifier_word)
        : event(target_element, 0), x(at_x), y(at_y), view_x(at_x), view_y(at_y),
          button_bits(button_word), modifier_bits(modifier_word) {}

    uint32_t group() const override { return MOUSE; }
    gool::point position() const override { return gool::point(x, y); }
    gool::point view_position() const override { return gool::point(view_x, view_y); }
    uint32_t buttons() const override { return button_bits; }
    // For MOUSE_WHEEL the button word holds the signed movement in lines.
    int wheel_direction() const override { return int32_t(button_bits) < 0 ? -1 : 1; }
    float wheel_delta() const override { return float(int32_t(button_bits)) / 3.0f; }
    bool is_on_icon() const override { return icon_element != nullptr; }
    uint32_t modifiers() const override { return modifier_bits; }

    int32_t x = 0, y = 0;
    int32_t view_x = 0, view_y = 0;
    uint32_t button_bits = 0;
    uint32_t modifier_bits = 0;
    int32_t cursor = -1;
    block* icon_element = nullptr;
    int32_t wheel_speed = 16;
    // The ghost of the in-view drag under way.
    tool::handle<block> dragged;
    uint32_t dragging = 0;
};

struct event_key : event {
    event_key() = default;
    event_key(block* target_element, uint32_t code_word, uint32_t key, uint32_t modifier_word)
        : event(target_element, code_word), key_value(key), modifier_bits(modifier_word) {}

    uint32_t group() const override { return KEY; }
    uint32_t key_code() const override { return key_value; }
    uint32_t modifiers() const override { return modifier_bits; }

    // The virtual key, or the character of KEY_CHAR; 0 for the composition codes 3 and 4.
    uint32_t key_value = 0;
    uint32_t modifier_bits = 0;
    // The input method's conversion clause, its cursor and text; filled for codes 3 and 4 only.
    int32_t composition_start = 0;
    int32_t composition_end = -1;
    int32_t composition_cursor = int32_t(0x80000000);
    // Borrowed from the sender for the time of the delivery.
    tool::slice<char16_t> composition_text;
};

// The target is the related element: for LOST_FOCUS the one about to get the focus, for
// GOT_FOCUS the one that had it. The road delivers to the element whose focus changes.
struct event_focus : event {
    event_focus() = default;
    event_focus(block* related, uint32_t code_word, uint32_t focus_reason, bool force_flag)
        : event(related, code_word), force(force_flag), reason(focus_reason) {}

    uint32_t group() const override { return FOCUS; }

    bool force = false;
    // 0 by program, 1 by mouse, 2 keyboard forward, 3 keyboard backward.
    uint32_t reason = 0;
    // Set by a receiver of LOST_FOCUS to keep the focus.
    bool cancel = false;
    // Set by a receiver of GOT_FOCUS to ask for the input method.
    bool wants_ime = false;
};

struct event_scroll : event {
    event_scroll() = default;
    event_scroll(block* target_element, uint32_t code_word, bool vertical_flag, int position)
        : event(target_element, code_word), pos(position), vertical(vertical_flag) {}

    uint32_t group() const override { return SCROLL; }
    int scroll_pos() const override { return pos; }
    bool is_vertical() const override { return vertical; }

    int32_t pos = 0;
    bool vertical = true;
};

struct event_behavior : event {
    event_behavior() = default;
    event_behavior(block* source_element, block* target_element, uint32_t code_word,
                   uint32_t event_reason)
        : event(target_element, code_word), source(source_element), reason(event_reason) {}
    event_behavior(const event_behavior&) = default;
    event_behavior& operator=(const event_behavior&) = default;
    // Releases the data value, the source and the target, in that order.
    ~event_behavior() override {
        data.clear();
        source = nullptr;
        target = nullptr;
    }

    uint32_t group() const override { return BEHAVIOR_EVENT; }

    tool::handle<block> source;
    uint32_t reason = 0;
    tool::value data;
    // Posted events only: deliver to the target's own posted-event entry, not along the road.
    bool deliver_to_element = false;
};

// The queued form of a behaviour event, with the script value (two words) that a script
// attaches when it posts a call; zero for native posts.
struct posted_event : event_behavior {
    posted_event() = default;
    explicit posted_event(const event_behavior& e) : event_behavior(e) {}
    posted_event(block* source_element, block* target_element, uint32_t code_word,
                 uint32_t event_reason)
        : event_behavior(source_element, target_element, code_word, event_reason) {}

    // Code, target, source, reason, flag and script value equal, and data identical word for
    // word (two equal strings in different blocks differ).
    bool operator==(const posted_event& other) const;
    bool operator!=(const posted_event& other) const { return !(*this == other); }

    uint64_t script_value = 0;
};

// Drag-and-drop data exchange. The effect is the system's: 1 copy, 2 move, 0 none.
struct event_exchange : event {
    event_exchange() = default;
    event_exchange(block* target_element, uint32_t code_word, uint32_t drop_effect,
                   tool::resource* exchange_data, int at_x, int at_y)
        : event(target_element, code_word), x(at_x), y(at_y), view_x(at_x), view_y(at_y),
          data(exchange_data), effect(drop_effect) {}

    uint32_t group() const override { return EXCHANGE; }
    gool::point position() const override { return gool::point(x, y); }
    gool::point view_position() const override { return gool::point(view_x, view_y); }

    int32_t x = 0, y = 0;
    int32_t view_x = 0, view_y = 0;
    // The clipboard-data object of the exchange.
    tool::handle<tool::resource> data;
    uint32_t effect = 0;
    // The element whose system drag this view started; null for data from outside.
    tool::handle<block> source;
};

// The target asks (a hyperlink); the road starts from the second element. Code 0.
struct event_link : event {
    event_link() = default;
    event_link(block* target_element, block* start_element)
        : event(target_element, 0), second(start_element) {}

    uint32_t group() const override { return LINK_RESOLUTION; }

    tool::handle<block> second;
};

// A gesture step. Its group query answers 0; the road that carries it subscribes with GESTURE.
struct event_gesture_pos : event {
    event_gesture_pos() = default;
    event_gesture_pos(block* target_element, uint32_t code_word, int at_x, int at_y)
        : event(target_element, code_word), x(at_x), y(at_y), view_x(at_x), view_y(at_y) {}

    gool::point position() const override { return gool::point(x, y); }
    gool::point view_position() const override { return gool::point(view_x, view_y); }

    int32_t x = 0, y = 0;
    int32_t view_x = 0, view_y = 0;
    uint32_t flags = 0;
    uint32_t time_delta = 0;
    int32_t delta_x = 0, delta_y = 0;
    uint32_t spare = 0;
    // GESTURE_ZOOM: the ratio of the new distance to the previous one; else the difference.
    double delta = 0.0;
};

// The event the animation handlers receive (group 0x20000): the animation's start, current and
// end times in view-clock milliseconds, which "morph" interpolates between.
struct animation_event : event {
    animation_event(block* element, uint32_t from, uint32_t at, uint32_t to)
        : event(element, 0), start(from), current(at), end(to) {}
    uint32_t group() const override { return 0x20000; }
    uint32_t start;
    uint32_t current;
    uint32_t end;
};

// The parameters of a method call: a method id, and for id 255 (call by name) the name, the
// arguments and the place of the result.
struct method_params {
    // Records of numbered methods with fields of their own derive from this one.
    virtual ~method_params() = default;
    uint32_t method_id = 0;
    tool::string name;
    int argc = 0;
    const tool::value* argv = nullptr;
    tool::value result;
    // The host's own parameter record of the call, when the host made it: native handlers get
    // it as it is.
    void* host_record = nullptr;
};

constexpr uint32_t METHOD_FOCUS = 0;
constexpr uint32_t METHOD_BY_NAME = 255;

// The receiving interface of behaviours and views: one operation per group, each answering
// true when it handled the event. The interface itself handles nothing.
class event_handler {
public:
    virtual ~event_handler() = default;
    virtual bool on_gesture(view* v, block* element, event_gesture_pos& e);
    virtual bool on_exchange(view* v, block* element, event_exchange& e);
    virtual bool on_event(view* v, block* element, event_behavior& e);
    virtual bool on_scroll(view* v, block* element, event_scroll& e);
    virtual bool on_link(view* v, block* element, event_link& e);
    virtual bool on_focus(view* v, block* element, event_focus& e);
    virtual bool on_key(view* v, block* element, event_key& e);
    virtual bool on_mouse(view* v, block* element, event_mouse& e);
};

} // namespace html
