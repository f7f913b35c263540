// Input from the X display: pointer motion, buttons and wheel, crossing, keys through
// xkbcommon to virtual keys and their layout's text, and the input focus, each made into the
// input the headless injection makes (platform/host_windows.h); and the cursor on screen.
#include "platform/x11/x11_backend.h"

#include "platform/user32/host_windows.h"

#include <xcb/xcb_cursor.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace display {
namespace x11 {

namespace {

// Virtual keys of keysyms: a key's key is its keysym without modifiers (the layout's own).
struct key_entry {
    xkb_keysym_t sym;
    UINT vk;
};

const key_entry keys[] = {
    {XKB_KEY_BackSpace, VK_BACK},
    {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_TAB},
    {XKB_KEY_Return, VK_RETURN},
    {XKB_KEY_KP_Enter, VK_RETURN},
    {XKB_KEY_Pause, VK_PAUSE},
    {XKB_KEY_Scroll_Lock, VK_SCROLL},
    {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_Delete, VK_DELETE},
    {XKB_KEY_Home, VK_HOME},
    {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_Up, VK_UP},
    {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_Page_Up, VK_PRIOR},
    {XKB_KEY_Page_Down, VK_NEXT},
    {XKB_KEY_End, VK_END},
    {XKB_KEY_Print, VK_SNAPSHOT},
    {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_Menu, VK_APPS},
    {XKB_KEY_Help, VK_HELP},
    {XKB_KEY_Num_Lock, VK_NUMLOCK},
    {XKB_KEY_KP_Home, VK_HOME},
    {XKB_KEY_KP_Left, VK_LEFT},
    {XKB_KEY_KP_Up, VK_UP},
    {XKB_KEY_KP_Right, VK_RIGHT},
    {XKB_KEY_KP_Down, VK_DOWN},
    {XKB_KEY_KP_Page_Up, VK_PRIOR},
    {XKB_KEY_KP_Page_Down, VK_NEXT},
    {XKB_KEY_KP_End, VK_END},
    {XKB_KEY_KP_Begin, VK_CLEAR},
    {XKB_KEY_KP_Insert, VK_INSERT},
    {XKB_KEY_KP_Delete, VK_DELETE},
    {XKB_KEY_KP_Multiply, VK_MULTIPLY},
    {XKB_KEY_KP_Add, VK_ADD},
    {XKB_KEY_KP_Separator, VK_SEPARATOR},
    {XKB_KEY_KP_Subtract, VK_SUBTRACT},
    {XKB_KEY_KP_Decimal, VK_DECIMAL},
    {XKB_KEY_KP_Divide, VK_DIVIDE},
    {XKB_KEY_Shift_L, VK_LSHIFT},
    {XKB_KEY_Shift_R, VK_RSHIFT},
    {XKB_KEY_Control_L, VK_LCONTROL},
    {XKB_KEY_Control_R, VK_RCONTROL},
    {XKB_KEY_Caps_Lock, VK_CAPITAL},
    {XKB_KEY_Meta_L, VK_LMENU},
    {XKB_KEY_Meta_R, VK_RMENU},
    {XKB_KEY_Alt_L, VK_LMENU},
    {XKB_KEY_Alt_R, VK_RMENU},
    {XKB_KEY_ISO_Level3_Shift, VK_RMENU},
    {XKB_KEY_Super_L, VK_LWIN},
    {XKB_KEY_Super_R, VK_RWIN},
    {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_semicolon, VK_OEM_1},
    {XKB_KEY_equal, VK_OEM_PLUS},
    {XKB_KEY_comma, VK_OEM_COMMA},
    {XKB_KEY_minus, VK_OEM_MINUS},
    {XKB_KEY_period, VK_OEM_PERIOD},
    {XKB_KEY_slash, VK_OEM_2},
    {XKB_KEY_grave, VK_OEM_3},
    {XKB_KEY_bracketleft, VK_OEM_4},
    {XKB_KEY_backslash, VK_OEM_5},
    {XKB_KEY_bracketright, VK_OEM_6},
    {XKB_KEY_apostrophe, VK_OEM_7},
    {XKB_KEY_less, VK_OEM_102},
};

UINT vk_of_sym(xkb_keysym_t sym) {
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return UINT('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return UINT('A' + (sym - XKB_KEY_A));
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return UINT('0' + (sym - XKB_KEY_0));
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return UINT(VK_NUMPAD0 + (sym - XKB_KEY_KP_0));
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return UINT(VK_F1 + (sym - XKB_KEY_F1));
    for (const key_entry& k : keys)
        if (k.sym == sym) return k.vk;
    return 0;
}

// The system cursors and the names of the cursor theme (or the X cursor font) they show as.
struct cursor_name {
    int id;
    const char* name;
};

const cursor_name cursor_names[] = {
    {32512, "left_ptr"},            // IDC_ARROW
    {32513, "xterm"},               // IDC_IBEAM
    {32514, "watch"},               // IDC_WAIT
    {32515, "crosshair"},           // IDC_CROSS
    {32516, "center_ptr"},          // IDC_UPARROW
    {32642, "bottom_right_corner"}, // IDC_SIZENWSE
    {32643, "bottom_left_corner"},  // IDC_SIZENESW
    {32644, "sb_h_double_arrow"},   // IDC_SIZEWE
    {32645, "sb_v_double_arrow"},   // IDC_SIZENS
    {32646, "fleur"},               // IDC_SIZEALL
    {32648, "circle"},              // IDC_NO
    {32649, "hand2"},               // IDC_HAND
    {32650, "watch"},               // IDC_APPSTARTING
    {32651, "question_arrow"},      // IDC_HELP
};

// The screen point of a point in a shown window. Under the back end's lock.
bool screen_point(backend& b, xcb_window_t id, int x, int y, HWND& hwnd, POINT& out) {
    hwnd = window_of(b, id);
    if (!hwnd) return false;
    const RECT& r = b.windows[hwnd].rect;
    out = POINT{r.left + x, r.top + y};
    return true;
}

// Moves the cursor to the point unless it is there already.
void move_to(POINT p) {
    POINT now{0, 0};
    if (GetCursorPos(&now) && now.x == p.x && now.y == p.y) return;
    host_mouse_move(p.x, p.y);
}

// Moves the cursor to where a pointer event (motion, press, release) happened in a shown
// window; false for an event of no window of ours.
template <class Event>
bool pointer_to(backend& b, const Event* e) {
    HWND hwnd;
    POINT p;
    {
        std::lock_guard<std::mutex> g(b.lock);
        if (!screen_point(b, e->event, e->event_x, e->event_y, hwnd, p)) return false;
    }
    move_to(p);
    return true;
}

void press_button(uint8_t button, bool down) {
    switch (button) {
    case 1:
        (void)host_mouse_button(VK_LBUTTON, down);
        break;
    case 2:
        (void)host_mouse_button(VK_MBUTTON, down);
        break;
    case 3:
        (void)host_mouse_button(VK_RBUTTON, down);
        break;
    case 4:
    case 5:
        if (down) host_mouse_wheel(button == 4 ? WHEEL_DELTA : -WHEEL_DELTA, false);
        break;
    case 6:
    case 7:
        if (down) host_mouse_wheel(button == 7 ? WHEEL_DELTA : -WHEEL_DELTA, true);
        break;
    case 8:
        (void)host_mouse_button(VK_XBUTTON1, down);
        break;
    case 9:
        (void)host_mouse_button(VK_XBUTTON2, down);
        break;
    default:
        break;
    }
}

// A key: its virtual key and, for a press, the text the layout makes of it with the event's
// modifiers. A key without a virtual key still types its text.
void key(backend& b, const xcb_key_press_event_t* e, bool down) {
    UINT vk = 0;
    std::string text;
    {
        std::lock_guard<std::mutex> g(b.lock);
        if (!b.key_state || !window_of(b, e->event)) return;
        xkb_state_update_mask(b.key_state, e->state & 0xFF, 0, 0, 0, 0, (e->state >> 13) & 3);
        xkb_keycode_t code = e->detail;
        xkb_keysym_t sym = xkb_state_key_get_one_sym(b.key_state, code);
        // The keypad's digits are its keys while Num Lock is on.
        if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) vk = vk_of_sym(sym);
        if (!vk) {
            const xkb_keysym_t* plain = nullptr;
            xkb_layout_index_t layout = xkb_state_key_get_layout(b.key_state, code);
            int n = xkb_keymap_key_get_syms_by_level(b.keymap, code, layout, 0, &plain);
            if (n > 0) vk = vk_of_sym(plain[0]);
        }
        if (!vk) vk = vk_of_sym(sym);
        if (down) {
            char utf8[64];
            int n = xkb_state_key_get_utf8(b.key_state, code, utf8, sizeof utf8);
            if (n > 0 && size_t(n) < sizeof utf8) text.assign(utf8, size_t(n));
            if (text == "\x7F") text.clear(); // Delete makes no character
        }
    }
    std::u16string units = user32::widen(text.c_str(), int(text.size()));
    if (vk) {
        (void)user32::inject_key(vk, down, down ? &units : nullptr);
        return;
    }
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        (void)host_char(c);
    }
}

// After a focus change away from a window: whether the input focus is still one of ours.
bool focus_is_ours(backend& b) {
    xcb_get_input_focus_reply_t* r =
        xcb_get_input_focus_reply(b.connection, xcb_get_input_focus(b.connection), nullptr);
    bool ours = r && (window_of(b, r->focus) != nullptr || r->focus == b.selection_window);
    std::free(r);
    return ours;
}

} // namespace

bool setup_keys(backend& b) {
    if (!xkb_x11_setup_xkb_extension(
            b.connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return false;
    b.keys_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!b.keys_context) return false;
    b.keyboard_device = xkb_x11_get_core_keyboard_device_id(b.connection);
    if (b.keyboard_device < 0) return false;
    b.keymap = xkb_x11_keymap_new_from_device(b.keys_context, b.connection, b.keyboard_device,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!b.keymap) return false;
    b.key_state = xkb_x11_state_new_from_device(b.keymap, b.connection, b.keyboard_device);
    return b.key_state != nullptr;
}

void drop_keys(backend& b) {
    if (b.key_state) xkb_state_unref(b.key_state);
    if (b.keymap) xkb_keymap_unref(b.keymap);
    if (b.keys_context) xkb_context_unref(b.keys_context);
    b.key_state = nullptr;
    b.keymap = nullptr;
    b.keys_context = nullptr;
}

bool handle_input_event(const xcb_generic_event_t* event) {
    backend& b = the();
    switch (event->response_type & 0x7F) {
    case XCB_MOTION_NOTIFY:
        (void)pointer_to(b, reinterpret_cast<const xcb_motion_notify_event_t*>(event));
        return true;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
        if (pointer_to(b, e))
            press_button(e->detail, (event->response_type & 0x7F) == XCB_BUTTON_PRESS);
        return true;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
        bool enter = (event->response_type & 0x7F) == XCB_ENTER_NOTIFY;
        HWND hwnd;
        POINT p;
        {
            std::lock_guard<std::mutex> g(b.lock);
            if (!screen_point(b, e->event, e->event_x, e->event_y, hwnd, p)) return true;
            if (e->mode != XCB_NOTIFY_MODE_NORMAL) return true;
            if (enter) {
                b.pointer_window = hwnd;
                b.shown_cursor = 0; // each window has its own cursor attribute
                sync_cursor(b);
                xcb_flush(b.connection);
            } else if (b.pointer_window == hwnd) {
                b.pointer_window = nullptr;
            }
        }
        // Leaving puts the cursor where it went, outside the window, as the view's check of
        // the mouse's leaving expects.
        if (enter)
            move_to(p);
        else
            host_mouse_move(e->root_x, e->root_y);
        return true;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        key(b, reinterpret_cast<const xcb_key_press_event_t*>(event),
            (event->response_type & 0x7F) == XCB_KEY_PRESS);
        return true;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        bool in = (event->response_type & 0x7F) == XCB_FOCUS_IN;
        if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB ||
            e->detail == XCB_NOTIFY_DETAIL_POINTER || e->detail == XCB_NOTIFY_DETAIL_INFERIOR)
            return true;
        HWND hwnd;
        bool other_program = false;
        {
            std::lock_guard<std::mutex> g(b.lock);
            hwnd = window_of(b, e->event);
            if (!hwnd) return true;
            if (in)
                b.active_shown = hwnd;
            else if (!focus_is_ours(b)) {
                other_program = true;
                b.active_shown = nullptr;
            }
        }
        if (in)
            user32::activate_window(hwnd, WA_ACTIVE);
        else if (other_program)
            host_activate_other_application();
        return true;
    }
    case XCB_MAPPING_NOTIFY: {
        // The keyboard's mapping changed: the keymap is read again.
        std::lock_guard<std::mutex> g(b.lock);
        drop_keys(b);
        (void)setup_keys(b);
        return true;
    }
    case XCB_KEYMAP_NOTIFY:
        return true;
    default:
        return false;
    }
}

void sync_cursor(backend& b) {
    if (!b.connection) return;
    auto shown = b.windows.find(b.pointer_window);
    if (shown == b.windows.end() || !shown->second.id) return;
    int id = 32512;
    {
        user32::guard g(user32::lock());
        user32::desktop& d = user32::state();
        std::shared_ptr<user32::cursor_record> c =
            d.cursors.find(reinterpret_cast<uintptr_t>(d.current_cursor));
        if (c && c->info.kind == host_cursor_kind::system) id = c->info.system_id;
    }
    auto cached = b.cursor_of_id.find(id);
    xcb_cursor_t cursor = cached == b.cursor_of_id.end() ? 0 : cached->second;
    if (cached == b.cursor_of_id.end()) {
        // The cursor library reads its context's replies without checking them: a context made
        // on a connection that broke while it asked is never used (the pump reports the loss).
        if (xcb_connection_has_error(b.connection)) return;
        if (!b.cursors && xcb_cursor_context_new(b.connection, const_cast<xcb_screen_t*>(b.screen),
                                                 &b.cursors) < 0)
            b.cursors = nullptr;
        if (b.cursors && xcb_connection_has_error(b.connection)) {
            drop_cursors(b);
            return;
        }
        const char* name = "left_ptr";
        for (const cursor_name& n : cursor_names)
            if (n.id == id) name = n.name;
        if (b.cursors) cursor = xcb_cursor_load_cursor(b.cursors, name);
        b.cursor_of_id[id] = cursor;
    }
    if (cursor == b.shown_cursor) return;
    xcb_change_window_attributes(b.connection, shown->second.id, XCB_CW_CURSOR, &cursor);
    b.shown_cursor = cursor;
}

void sync_focus(backend& b) {
    HWND active;
    {
        user32::guard g(user32::lock());
        active = user32::state().active;
    }
    if (!active || active == b.active_shown) return;
    auto shown = b.windows.find(active);
    if (shown == b.windows.end() || !shown->second.mapped) return;
    xcb_set_input_focus(b.connection, XCB_INPUT_FOCUS_PARENT, shown->second.id, XCB_CURRENT_TIME);
    b.active_shown = active;
}

void drop_cursors(backend& b) {
    if (b.cursors) xcb_cursor_context_free(b.cursors);
    b.cursors = nullptr;
    b.cursor_of_id.clear();
    b.shown_cursor = 0;
}

} // namespace x11
} // namespace display
