// Injected input: mouse, wheel, keys, characters and gestures, the key-state tables, the way
// mouse input finds its window (capture, hit test, WM_MOUSEACTIVATE, WM_SETCURSOR, double
// clicks), and the gesture information handles.
#include "platform/user32/user32_input.h"

#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <algorithm>
#include <cstdlib>

namespace user32 {

namespace {

// Scan codes of the US keyboard (set 1), and whether a key is an extended one.
struct scan_code {
    BYTE vk;
    BYTE scan;
    bool extended;
};

// Several scan codes appear twice, and the extended flag tells the keys apart: 0x47 is VK_NUMPAD7
// without it and VK_HOME with it. The right shift has its own code, 0x36, and is not extended.
const scan_code scan_codes[] = {
    {VK_ESCAPE, 0x01, false},     {'1', 0x02, false},        {'2', 0x03, false},
    {'3', 0x04, false},           {'4', 0x05, false},        {'5', 0x06, false},
    {'6', 0x07, false},           {'7', 0x08, false},        {'8', 0x09, false},
    {'9', 0x0A, false},           {'0', 0x0B, false},        {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false},   {VK_BACK, 0x0E, false},    {VK_TAB, 0x0F, false},
    {'Q', 0x10, false},           {'W', 0x11, false},        {'E', 0x12, false},
    {'R', 0x13, false},           {'T', 0x14, false},        {'Y', 0x15, false},
    {'U', 0x16, false},           {'I', 0x17, false},        {'O', 0x18, false},
    {'P', 0x19, false},           {VK_OEM_4, 0x1A, false},   {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false},     {VK_CONTROL, 0x1D, false}, {VK_LCONTROL, 0x1D, false},
    {VK_RCONTROL, 0x1D, true},    {'A', 0x1E, false},        {'S', 0x1F, false},
    {'D', 0x20, false},           {'F', 0x21, false},        {'G', 0x22, false},
    {'H', 0x23, false},           {'J', 0x24, false},        {'K', 0x25, false},
    {'L', 0x26, false},           {VK_OEM_1, 0x27, false},   {VK_OEM_7, 0x28, false},
    {VK_OEM_3, 0x29, false},      {VK_SHIFT, 0x2A, false},   {VK_LSHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},      {'Z', 0x2C, false},        {'X', 0x2D, false},
    {'C', 0x2E, false},           {'V', 0x2F, false},        {'B', 0x30, false},
    {'N', 0x31, false},           {'M', 0x32, false},        {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false},   {VK_RSHIFT, 0x36, false},
    {VK_MULTIPLY, 0x37, false},   {VK_MENU, 0x38, false},    {VK_LMENU, 0x38, false},
    {VK_RMENU, 0x38, true},       {VK_SPACE, 0x39, false},   {VK_CAPITAL, 0x3A, false},
    {VK_F1, 0x3B, false},         {VK_F2, 0x3C, false},      {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},         {VK_F5, 0x3F, false},      {VK_F6, 0x40, false},
    {VK_F7, 0x41, false},         {VK_F8, 0x42, false},      {VK_F9, 0x43, false},
    {VK_F10, 0x44, false},        {VK_NUMLOCK, 0x45, false}, {VK_SCROLL, 0x46, false},
    {VK_NUMPAD7, 0x47, false},    {VK_NUMPAD8, 0x48, false}, {VK_NUMPAD9, 0x49, false},
    {VK_SUBTRACT, 0x4A, false},   {VK_NUMPAD4, 0x4B, false}, {VK_NUMPAD5, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false},    {VK_ADD, 0x4E, false},     {VK_NUMPAD1, 0x4F, false},
    {VK_NUMPAD2, 0x50, false},    {VK_NUMPAD3, 0x51, false}, {VK_NUMPAD0, 0x52, false},
    {VK_DECIMAL, 0x53, false},    {VK_OEM_102, 0x56, false}, {VK_F11, 0x57, false},
    {VK_F12, 0x58, false},        {VK_HOME, 0x47, true},     {VK_UP, 0x48, true},
    {VK_PRIOR, 0x49, true},       {VK_LEFT, 0x4B, true},     {VK_RIGHT, 0x4D, true},
    {VK_END, 0x4F, true},         {VK_DOWN, 0x50, true},     {VK_NEXT, 0x51, true},
    {VK_INSERT, 0x52, true},      {VK_DELETE, 0x53, true},   {VK_DIVIDE, 0x35, true},
    {VK_LWIN, 0x5B, true},        {VK_RWIN, 0x5C, true},     {VK_APPS, 0x5D, true},
};

// Searches linearly. A key missing from the table gets scan code 0 and no extended flag, so its
// messages are still sent.
scan_code scan_of(UINT vk) {
    for (const scan_code& s : scan_codes)
        if (s.vk == vk) return s;
    return scan_code{BYTE(vk), 0, false};
}

// The key a message names for a left or right one (both shift keys make VK_SHIFT).
UINT generic_key(UINT vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

// In the key tables bit 0x80 means down and bit 0x01 is the toggle. The index is not checked, so
// vk must be below 256.
bool is_down(const BYTE* keys, UINT vk) {
    return (keys[vk] & 0x80) != 0;
}

// A key goes down or up in the table; the generic shift, control and alt keys follow their
// left and right ones.
void set_key(BYTE* keys, UINT vk, bool down) {
    // The toggle flips only on the change from up to down, so repeated presses leave it alone.
    // From 0x00, a press gives 0x81, a repeat 0x81, a release 0x01 and the next press 0x80.
    auto press = [&](UINT k) {
        if (down && !(keys[k] & 0x80)) keys[k] ^= 0x01;
        keys[k] = BYTE(down ? (keys[k] | 0x80) : (keys[k] & ~0x80));
    };
    UINT generic = generic_key(vk);
    // A bare generic key is recorded as its left variant. Pressing or releasing VK_SHIFT therefore
    // changes VK_LSHIFT, and the generic entry is worked out below.
    if (generic == vk && (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)) {
        press(vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU);
    } else {
        press(vk);
    }
    if (generic != vk || vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        UINT left = generic == VK_SHIFT     ? VK_LSHIFT
                    : generic == VK_CONTROL ? VK_LCONTROL
                                            : VK_LMENU;
        UINT right = generic == VK_SHIFT     ? VK_RSHIFT
                     : generic == VK_CONTROL ? VK_RCONTROL
                                             : VK_RMENU;
        // The generic key is down while either side is. With both shift keys held, releasing the
        // left one keeps VK_SHIFT down until the right one goes up too. Its toggle flips only when
        // the first of them goes down.
        bool any = is_down(keys, left) || is_down(keys, right);
        if (any && !(keys[generic] & 0x80)) keys[generic] ^= 0x01;
        keys[generic] = BYTE(any ? (keys[generic] | 0x80) : (keys[generic] & ~0x80));
    }
}

// Reads the generic shift and control entries, which set_key keeps in step with the left and right
// keys.
WPARAM mouse_flags(const BYTE* keys) {
    WPARAM f = 0;
    if (is_down(keys, VK_LBUTTON)) f |= MK_LBUTTON;
    if (is_down(keys, VK_RBUTTON)) f |= MK_RBUTTON;
    if (is_down(keys, VK_MBUTTON)) f |= MK_MBUTTON;
    if (is_down(keys, VK_XBUTTON1)) f |= MK_XBUTTON1;
    if (is_down(keys, VK_XBUTTON2)) f |= MK_XBUTTON2;
    if (is_down(keys, VK_SHIFT)) f |= MK_SHIFT;
    if (is_down(keys, VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// A mouse event for the capture window, else the window under the point. Locked.
void queue_mouse(UINT message, WPARAM extra) {
    desktop& d = state();
    input_event e;
    e.kind = input_event::kind_t::mouse;
    e.message = message;
    // Position, time and keys are captured at injection, not at delivery. Callers update the
    // desktop state first, so a WM_LBUTTONDOWN carries MK_LBUTTON and the matching WM_LBUTTONUP
    // does not.
    e.pt = d.cursor_pos;
    e.time = DWORD(now());
    std::copy(d.async_keys, d.async_keys + 256, e.keys);
    e.wparam = mouse_flags(d.async_keys) | extra;
    // A capture handle whose window no longer exists is ignored and the point decides. The
    // captured flag later makes convert_input skip the hit test.
    if (d.capture && find_window(d.capture)) {
        e.target = d.capture;
        e.captured = true;
    } else {
        e.target = window_at(d.cursor_pos);
        // Over the bare desktop no message is queued, but the cursor position and key changes made
        // by the caller remain.
        if (e.target == d.desktop_window) return;
    }
    queue_input(e);
}

bool is_button_down(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_XBUTTONDOWN;
}

// The next window below hwnd under the point, for a hit test that answered HTTRANSPARENT: a
// lower sibling holding the point, else the parent. Locked.
HWND window_below(HWND hwnd, POINT pt) {
    window* w = find_window(hwnd);
    if (!w) return nullptr;
    // Top-level windows have no parent whose children could be searched, so their siblings come
    // from the desktop's own list.
    const std::vector<HWND>* siblings = &state().top_level;
    if (w->parent) {
        window* p = find_window(w->parent);
        if (!p) return nullptr;
        siblings = &p->children;
    }
    auto at = std::find(siblings->begin(), siblings->end(), hwnd);
    if (at != siblings->end()) {
        for (++at; at != siblings->end(); ++at) {
            window* s = find_window(*at);
            // Hidden and disabled siblings are passed over. The rectangle test below excludes the
            // right and bottom edges, so adjoining windows do not both hold a point.
            if (!s || !(s->style & WS_VISIBLE) || (s->style & WS_DISABLED)) continue;
            RECT r = screen_rect(*s);
            if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return *at;
        }
    }
    // Null for a top-level window, which makes convert_input drop the event.
    return w->parent;
}

// Turns a press into a double click when it follows the previous press closely enough. Locked.
UINT click_message(HWND hwnd, UINT message, POINT pt, DWORD time, bool client) {
    // Moves and releases pass through without touching the click record, so the release between
    // two presses does not break a double click.
    if (!is_button_down(message)) return message;
    desktop& d = state();
    window* w = find_window(hwnd);
    click_record& last = d.last_click;
    // The unsigned subtraction survives the clock's wrap: a press at 0x00000010 after one at
    // 0xFFFFFFF0 is 32 ms later. The double-click metrics are full widths, hence half of each to
    // either side of the first press.
    bool close = last.valid && last.hwnd == hwnd && last.message == message &&
                 DWORD(time - last.time) <= d.double_click_time &&
                 std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                 std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // Client clicks need CS_DBLCLKS in the window class; non-client clicks do not. When the class
    // lacks it, the press is recorded as a new first press.
    if (close && w && (!client || (w->cls->style & CS_DBLCLKS))) {
        // Clearing the record makes a third quick press a single click again instead of a second
        // double click.
        last = click_record();
        return message + 2; // the DBLCLK message of the button
    }
    last = click_record{hwnd, message, time, pt, true};
    return message;
}

} // namespace

// Turns a queued event into the MSG to deliver, or returns false when the event is to be dropped.
// No guard taken here spans a SendMessageW call, because a window procedure can run arbitrary code
// and destroy windows; for that reason handles are looked up again after each such call.
bool convert_input(input_event& e) {
    if (e.kind != input_event::kind_t::mouse) {
        if (e.kind == input_event::kind_t::gesture) {
            // The window hears WM_GESTURENOTIFY before the first gesture message, early enough to
            // call SetGestureConfig from its handler.
            if (e.gesture.dwID == GID_BEGIN) {
                GESTURENOTIFYSTRUCT notify{};
                notify.cbSize = sizeof notify;
                notify.hwndTarget = e.target;
                notify.ptsLocation = e.gesture.ptsLocation;
                notify.dwInstanceID = e.gesture.dwInstanceID;
                SendMessageW(e.target, WM_GESTURENOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
            }
            guard g(lock());
            // The notification may have destroyed the target. Checking before the add keeps a
            // dropped event from leaving an open gesture handle behind.
            if (!find_window(e.target)) return false;
            // The handle refers to its own copy of the data, because the event does not outlive
            // delivery. CloseGestureInfoHandle removes it.
            auto info = std::make_shared<GESTUREINFO>(e.gesture);
            e.lparam = LPARAM(state().gestures.add(info));
            e.wparam = e.gesture.dwID;
        }
        e.msg = MSG{e.target, e.message, e.wparam, e.lparam, e.time, e.pt};
        guard g(lock());
        // Key, wheel and character events need no translation, but their window may have gone
        // since they were queued.
        return find_window(e.target) != nullptr;
    }
    // Under capture there is no hit test, activation or WM_SETCURSOR. Coordinates are still
    // relative to the client area and can be negative: point (90, 40) with origin (100, 50) gives
    // (-10, -10).
    if (e.captured) {
        guard g(lock());
        window* w = find_window(e.target);
        if (!w) return false;
        POINT o = client_origin(*w);
        UINT message = click_message(e.target, e.message, e.pt, e.time, true);
        e.msg =
            MSG{e.target, message, e.wparam, MAKELPARAM(e.pt.x - o.x, e.pt.y - o.y), e.time, e.pt};
        return true;
    }
    HWND hwnd = e.target;
    LRESULT hit = HTNOWHERE;
    // Each HTTRANSPARENT answer moves on to the window beneath. The bound ends the walk even if
    // the windows keep answering that way, and the test after the loop then drops the event.
    for (int tries = 0; tries < 64; ++tries) {
        hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y));
        if (hit != HTTRANSPARENT) break;
        // The lock is taken only after the hit-test answer is in, and covers both finding the
        // window beneath and reading its thread.
        guard g(lock());
        HWND below = window_below(hwnd, e.pt);
        window* b = find_window(below);
        if (!b) return false;
        if (b->thread != GetCurrentThreadId()) {
            // The window beneath belongs to another thread: the event goes there.
            input_event moved = e;
            moved.target = below;
            queue_input(moved);
            return false;
        }
        hwnd = below;
    }
    // HTNOWHERE is not dropped; it continues as a non-client hit.
    if (hit == HTTRANSPARENT || hit == HTERROR) return false;
    if (is_button_down(e.message)) {
        // Read under a short lock, so that it is released before WM_MOUSEACTIVATE goes out.
        HWND top, active;
        {
            guard g(lock());
            top = top_level_of(hwnd);
            active = state().active;
        }
        // Only a press on a window whose top-level window is not already active asks about
        // activation.
        if (top && top != active) {
            LRESULT answer = SendMessageW(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                          MAKELPARAM(hit, e.message));
            // A disabled top-level window is not activated, whatever the answer. MA_NOACTIVATE
            // skips activation but still delivers the press.
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindowEnabled(top))
                activate_window(top, WA_CLICKACTIVE);
            // The two "eat" answers swallow the press. Returning before click_message also keeps
            // it from counting as the first half of a double click.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
        }
    }
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, e.message));
    guard g(lock());
    // The hit-test, activation and cursor handlers have all run by now, and any of them may have
    // destroyed the window.
    window* w = find_window(hwnd);
    if (!w) return false;
    // Point (130, 70) with client origin (100, 50) is delivered as (30, 20). Every other hit code
    // takes the path below, where a constant offset turns WM_LBUTTONDOWN (0x0201) into
    // WM_NCLBUTTONDOWN (0x00A1).
    if (hit == HTCLIENT) {
        POINT o = client_origin(*w);
        UINT message = click_message(hwnd, e.message, e.pt, e.time, true);
        e.msg = MSG{hwnd, message, e.wparam, MAKELPARAM(e.pt.x - o.x, e.pt.y - o.y), e.time, e.pt};
        return true;
    }
    // Non-client messages carry the hit-test code and the screen point.
    UINT message =
        click_message(hwnd, e.message, e.pt, e.time, false) - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    // The hit code replaces the key flags, except that X button messages must still say which
    // button it was, in the high word.
    WPARAM wparam = WPARAM(hit);
    if (e.message == WM_XBUTTONDOWN || e.message == WM_XBUTTONUP)
        wparam = MAKEWPARAM(hit, HIWORD(e.wparam));
    e.msg = MSG{hwnd, message, wparam, MAKELPARAM(e.pt.x, e.pt.y), e.time, e.pt};
    return true;
}

// Replays one recorded event through the same host functions that live input uses. The value field
// depends on the kind: a virtual key for buttons and keys, a code point for text, an id for
// gestures. Results are ignored, so a refused event passes silently.
void inject_scripted(const host_input& event) {
    switch (event.kind) {
    case host_input_kind::mouse_move:
        host_mouse_move(event.x, event.y);
        break;
    case host_input_kind::button_down:
        host_mouse_button(event.value, true);
        break;
    case host_input_kind::button_up:
        host_mouse_button(event.value, false);
        break;
    case host_input_kind::wheel:
        host_mouse_wheel(event.delta);
        break;
    case host_input_kind::key_down:
        host_key(event.value, true);
        break;
    case host_input_kind::key_up:
        host_key(event.value, false);
        break;
    case host_input_kind::text:
        host_char(char32_t(event.value));
        break;
    case host_input_kind::gesture:
        host_gesture(event.value, DWORD(event.delta), event.x, event.y, event.argument);
        break;
    }
}

} // namespace user32

using namespace user32;

void host_mouse_move(int x, int y) {
    guard g(lock());
    // Must come before queue_mouse, which takes both the event's point and its target window from
    // cursor_pos.
    state().cursor_pos = POINT{x, y};
    queue_mouse(WM_MOUSEMOVE, 0);
}

// Buttons are named by their virtual keys. Any other key returns false before the state is
// touched.
bool host_mouse_button(UINT button, bool down) {
    UINT message;
    WPARAM extra = 0;
    switch (button) {
    case VK_LBUTTON:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case VK_RBUTTON:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case VK_MBUTTON:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    case VK_XBUTTON1:
    case VK_XBUTTON2:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        // Both X buttons share one message, so the high word of wParam tells them apart.
        extra = MAKEWPARAM(0, button == VK_XBUTTON1 ? XBUTTON1 : XBUTTON2);
        break;
    default:
        return false;
    }
    guard g(lock());
    // The key table changes first, so the flags in the queued message already include this button.
    set_key(state().async_keys, button, down);
    queue_mouse(message, extra);
    return true;
}

void host_mouse_wheel(int delta, bool horizontal) {
    guard g(lock());
    desktop& d = state();
    // The wheel goes to the focus window, else the active one, and not to the window under the
    // cursor. With neither, it is dropped.
    HWND target = find_window(d.focus) ? d.focus : find_window(d.active) ? d.active : nullptr;
    if (!target) return;
    input_event e;
    e.kind = input_event::kind_t::wheel;
    e.target = target;
    e.message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    e.pt = d.cursor_pos;
    e.time = DWORD(now());
    std::copy(d.async_keys, d.async_keys + 256, e.keys);
    // Passing through SHORT keeps the sign in 16 bits: -120 becomes 0xFF88, which a window reads
    // back as a signed high word.
    WORD notches = WORD(SHORT(delta));
    e.wparam = MAKEWPARAM(mouse_flags(d.async_keys), notches);
    // Wheel messages carry the screen point, and convert_input leaves it that way.
    e.lparam = MAKELPARAM(e.pt.x, e.pt.y);
    queue_input(e);
}

bool host_key(UINT virtual_key, bool down) {
    return inject_key(virtual_key, down, nullptr);
}

// Updates the key table and queues one key message, with optional text attached. It returns false
// only for a key code out of range.
bool user32::inject_key(UINT virtual_key, bool down, const std::u16string* text) {
    // Keeps the index inside the 256-entry table and refuses both 0 and 0xFF.
    if (virtual_key == 0 || virtual_key > 0xFE) return false;
    guard g(lock());
    desktop& d = state();
    // Read before set_key overwrites it; otherwise every press would look like a repeat.
    bool was_down = is_down(d.async_keys, virtual_key);
    set_key(d.async_keys, virtual_key, down);
    bool focused = find_window(d.focus) != nullptr;
    HWND target = focused ? d.focus : find_window(d.active) ? d.active : nullptr;
    // With no window to receive it, the key still counts as handled: its state has changed and
    // only the message is missing.
    if (!target) return true;
    UINT vk = generic_key(virtual_key);
    bool alt = is_down(d.async_keys, VK_MENU), control = is_down(d.async_keys, VK_CONTROL);
    // Alt makes a key a system key, but alt with control does not, so such combinations arrive as
    // ordinary keys. Releasing alt has already cleared the alt flag, which is why VK_MENU is
    // tested by itself.
    bool system = !focused || vk == VK_F10 || vk == VK_MENU || (alt && !control);
    // Looked up by the original key, not the generic one, so that VK_RCONTROL keeps its extended
    // flag although wParam says VK_CONTROL.
    scan_code scan = scan_of(virtual_key);
    DWORD lparam =
        1 | DWORD(scan.scan) << 16 | (scan.extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u);
    // Bit 30 is the previous state and bit 31 marks a release. For 'A' (scan code 0x1E) without
    // alt, the first press gives 0x001E0001, a repeat 0x401E0001 and the release 0xC01E0001.
    if (down)
        lparam |= was_down ? 1u << 30 : 0u;
    else
        lparam |= 1u << 30 | 1u << 31;
    input_event e;
    e.kind = input_event::kind_t::key;
    e.target = target;
    e.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    e.wparam = vk;
    e.lparam = LPARAM(lparam);
    e.pt = d.cursor_pos;
    e.time = DWORD(now());
    std::copy(d.async_keys, d.async_keys + 256, e.keys);
    // The separate flag keeps an empty text distinct from no text at all.
    if (text) {
        e.has_text = true;
        e.text = *text;
    }
    queue_input(e);
    return true;
}

// Gives the WM_CHAR codes for one window: UTF-16 units for a Unicode window, the bytes from narrow
// for the others. The unsigned char cast stops a byte such as 0xE9 from being sign-extended into a
// huge code.
std::vector<WPARAM> user32::character_codes(const window& w, const std::u16string& units) {
    std::vector<WPARAM> codes;
    if (w.unicode) {
        for (char16_t u : units)
            codes.push_back(u);
    } else {
        for (char c : narrow(units))
            codes.push_back(WPARAM(static_cast<unsigned char>(c)));
    }
    return codes;
}

bool host_char(char32_t character) {
    // Refuses lone surrogates and values past the end of Unicode, which could not be encoded
    // below.
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return false;
    guard g(lock());
    desktop& d = state();
    window* w = find_window(d.focus);
    // Characters go to the focus window only, without the fallback to the active window that keys
    // have. A missing focus still counts as success.
    if (!w) return true;
    std::u16string units;
    // Splits the character into a surrogate pair. U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
    if (character >= 0x10000) {
        char32_t v = character - 0x10000;
        units += char16_t(0xD800 + (v >> 10));
        units += char16_t(0xDC00 + (v & 0x3FF));
    } else {
        units += char16_t(character);
    }
    // One character may need several WM_CHAR messages. They are queued under a single lock, so
    // other injected input cannot come between them.
    for (WPARAM code : character_codes(*w, units)) {
        input_event e;
        e.kind = input_event::kind_t::character;
        e.target = d.focus;
        e.message = WM_CHAR;
        e.wparam = code;
        e.lparam = 1;
        e.pt = d.cursor_pos;
        e.time = DWORD(now());
        std::copy(d.async_keys, d.async_keys + 256, e.keys);
        queue_input(e);
    }
    return true;
}

bool host_gesture(DWORD id, DWORD flags, int x, int y, ULONGLONG arguments, DWORD instance,
                  DWORD sequence) {
    guard g(lock());
    desktop& d = state();
    // The gesture's own point picks the window. The cursor neither decides nor moves.
    HWND target = window_at(POINT{x, y});
    if (!target || target == d.desktop_window) return false;
    input_event e;
    e.kind = input_event::kind_t::gesture;
    e.target = target;
    e.message = WM_GESTURE;
    e.pt = POINT{x, y};
    e.time = DWORD(now());
    std::copy(d.async_keys, d.async_keys + 256, e.keys);
    // Filled in here because GetGestureInfo copies the whole structure to the caller, size field
    // included. The message's wParam and lParam are set later, by convert_input.
    e.gesture.cbSize = sizeof(GESTUREINFO);
    e.gesture.dwFlags = flags;
    e.gesture.dwID = id;
    e.gesture.hwndTarget = target;
    e.gesture.ptsLocation = POINTS{SHORT(x), SHORT(y)};
    e.gesture.dwInstanceID = instance;
    e.gesture.dwSequenceID = sequence;
    e.gesture.ullArguments = arguments;
    queue_input(e);
    return true;
}

// --- Key states and the cursor's position ----------------------------------------------------

SHORT GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > 255) return 0;
    guard g(lock());
    // A thread with a queue answers from that queue's own key table, which is separate from the
    // asynchronous one. Without a queue the asynchronous table stands in.
    thread_queue* q = existing_queue(GetCurrentThreadId());
    BYTE k = q ? q->keys[nVirtKey] : state().async_keys[nVirtKey];
    // A key that is down gives a negative SHORT: 0xFF80, or 0xFF81 when toggled. A toggled key
    // that is up gives 1.
    return SHORT((k & 0x80 ? 0xFF80 : 0) | (k & 0x01));
}

// Reads the asynchronous table whatever the thread's queue holds. Only the down bit is reported;
// the low bit of the result stays 0.
SHORT GetAsyncKeyState(int vKey) {
    if (vKey < 0 || vKey > 255) return 0;
    guard g(lock());
    return SHORT(state().async_keys[vKey] & 0x80 ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE lpKeyState) {
    if (!lpKeyState) return FALSE;
    guard g(lock());
    thread_queue* q = existing_queue(GetCurrentThreadId());
    const BYTE* keys = q ? q->keys : state().async_keys;
    for (int i = 0; i < 256; ++i)
        lpKeyState[i] = BYTE(keys[i] & 0x81);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    guard g(lock());
    *lpPoint = state().cursor_pos;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
    // Takes the same path as a real move, so a WM_MOUSEMOVE is queued as well.
    host_mouse_move(X, Y);
    return TRUE;
}

UINT GetDoubleClickTime() {
    guard g(lock());
    return state().double_click_time;
}

BOOL SetDoubleClickTime(UINT uInterval) {
    guard g(lock());
    // Zero restores the default of 500 ms.
    state().double_click_time = uInterval ? uInterval : 500;
    return TRUE;
}

// --- Gestures --------------------------------------------------------------------------------

BOOL GetGestureInfo(HGESTUREINFO hGestureInfo, PGESTUREINFO pGestureInfo) {
    // The caller must set cbSize before the call, although the structure is otherwise output only.
    if (!pGestureInfo || pGestureInfo->cbSize != sizeof(GESTUREINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    guard g(lock());
    // Reading the information does not close the handle; CloseGestureInfoHandle has to follow.
    std::shared_ptr<GESTUREINFO> info =
        state().gestures.find(reinterpret_cast<uintptr_t>(hGestureInfo));
    if (!info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *pGestureInfo = *info;
    return TRUE;
}

BOOL CloseGestureInfoHandle(HGESTUREINFO hGestureInfo) {
    guard g(lock());
    // Removal fails for a handle that is already closed, so a second close reports
    // ERROR_INVALID_HANDLE.
    if (!state().gestures.remove(reinterpret_cast<uintptr_t>(hGestureInfo))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL SetGestureConfig(HWND hwnd, DWORD, UINT cIDs, PGESTURECONFIG pGestureConfig, UINT cbSize) {
    // A null array is accepted only with a count of 0, and the count is limited to 256 before the
    // array is read.
    if (cbSize != sizeof(GESTURECONFIG) || (cIDs && !pGestureConfig) || cIDs > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Replaces the earlier configuration as a whole, so a count of 0 clears it. The entries are
    // stored as given, without a check of their contents.
    w->gestures.assign(pGestureConfig, pGestureConfig + cIDs);
    return TRUE;
}

// Returns a copy made under the lock. An unknown window and one without a configuration both give
// an empty list.
std::vector<GESTURECONFIG> host_gesture_config(HWND window) {
    guard g(lock());
    user32::window* w = find_window(window);
    return w ? w->gestures : std::vector<GESTURECONFIG>();
}

// Counts the handles convert_input has made that are still in the table, which shows whether
// windows close what they receive.
size_t host_open_gesture_handles() {
    guard g(lock());
    return state().gestures.size();
}
