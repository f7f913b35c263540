// The X11 display back end's shared state: the XCB connection and its atoms, the X window of
// each shown top-level window with its presentation buffer, the keyboard's keymap, the cursor,
// and the CLIPBOARD selection's state. The parts are in x11_display.cpp (connection, notes,
// waiting, events), x11_windows.cpp (windows and presenting), x11_input.cpp (pointer, keys,
// focus, cursors) and x11_clipboard.cpp (the selection).
#pragma once

#include "platform/host/host_display.h"
#include "platform/user32/user32_records.h"
#include "platform/x11/display_hooks.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xcb_cursor_context_t;

namespace display {
namespace x11 {

// The atoms the back end uses, one table expanded where needed.
#define X11_ATOMS(X)                                                                               \
    X(WM_PROTOCOLS)                                                                                \
    X(WM_DELETE_WINDOW)                                                                            \
    X(_NET_WM_PING)                                                                                \
    X(_NET_WM_NAME)                                                                                \
    X(_NET_WM_PID)                                                                                 \
    X(_NET_WM_WINDOW_TYPE)                                                                         \
    X(_NET_WM_WINDOW_TYPE_NORMAL)                                                                  \
    X(_NET_WM_WINDOW_TYPE_DIALOG)                                                                  \
    X(_NET_WM_WINDOW_TYPE_UTILITY)                                                                 \
    X(UTF8_STRING)                                                                                 \
    X(CLIPBOARD)                                                                                   \
    X(TARGETS)                                                                                     \
    X(INCR)                                                                                        \
    X(TIMESTAMP)                                                                                   \
    X(MULTIPLE)                                                                                    \
    X(VANTLE_SELECTION)                                                                            \
    X(VANTLE_TIME)                                                                                 \
    X(RESOURCE_MANAGER)

struct atom_table {
#define X11_ATOM_FIELD(name) xcb_atom_t name = XCB_ATOM_NONE;
    X11_ATOMS(X11_ATOM_FIELD)
#undef X11_ATOM_FIELD
    xcb_atom_t text_plain_utf8 = XCB_ATOM_NONE; // text/plain;charset=utf-8
    xcb_atom_t text_html = XCB_ATOM_NONE;       // text/html
    xcb_atom_t image_png = XCB_ATOM_NONE;       // image/png
};

// What the X window of a top-level window was last told, so that only changes are sent.
struct shown_window {
    xcb_window_t id = 0;
    RECT rect{0, 0, 0, 0}; // the HWND's screen rectangle as the X window has it
    bool mapped = false;
    bool override_redirect = false;
    std::u16string title;
    HWND owner = nullptr;
    // The presentation buffer: the window's pixels composed, in shared memory when the server
    // has MIT-SHM (segment non-zero), else in memory of ours.
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint32_t segment = 0; // the server's name of the shared segment
    int shm_id = -1;
    std::vector<uint32_t> plain;
    gdi::rect_list damage; // window coordinates, to present at the next flush
};

// A selection transfer to another program in INCR chunks.
struct outgoing_transfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
    size_t sent = 0;
};

struct backend {
    // The X side: held while requests go out and state of the back end changes; never while a
    // window procedure runs. The window manager's lock may be taken inside it, never the other
    // way round (the notes have their own lock for that).
    std::mutex lock;
    xcb_connection_t* connection = nullptr;
    const xcb_screen_t* screen = nullptr;
    std::string name; // the display's name, for messages
    atom_table atoms;
    bool shm = false;
    uint32_t max_request_bytes = 0;
    xcb_gcontext_t gc = 0;
    std::map<HWND, shown_window> windows;
    std::deque<xcb_generic_event_t*> held; // events read while waiting for a reply

    // Keys.
    xkb_context* keys_context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* key_state = nullptr;
    int32_t keyboard_device = -1;

    // The pointer: the top-level window it is in, and the cursor it shows.
    HWND pointer_window = nullptr;
    xcb_cursor_context_t* cursors = nullptr;
    std::map<int, xcb_cursor_t> cursor_of_id;
    xcb_cursor_t shown_cursor = 0;
    HWND active_shown = nullptr; // the window last given the input focus

    // The selection: our window for it, whether we own CLIPBOARD, the transfers under way.
    xcb_window_t selection_window = 0;
    bool owns_clipboard = false;
    xcb_timestamp_t owned_since = XCB_CURRENT_TIME; // when it took CLIPBOARD
    std::vector<outgoing_transfer> transfers;

    // The notes from the window manager, under their own lock.
    std::mutex notes_lock;
    std::vector<HWND> noted_windows;
    std::map<HWND, std::vector<RECT>> noted_damage;
    bool noted_cursor = false;
    bool noted_clipboard = false;

    host_display_lost_handler lost_handler = nullptr;
    void* lost_parameter = nullptr;
    std::string error;
};

backend& the();

// The next event: one held back while waiting for a reply, else one the connection has; null
// when there is none. Under the back end's lock.
xcb_generic_event_t* next_event(backend& b);
// Waits (at most timeout_ms) for an event that matches, holding back the others for the pump;
// null on time-out or a broken connection. Under the back end's lock (it stays held).
template <class Match>
xcb_generic_event_t* wait_for_event(backend& b, int timeout_ms, Match match);
xcb_generic_event_t* wait_for_event_matching(backend& b, int timeout_ms,
                                             bool (*match)(const xcb_generic_event_t*, void*),
                                             void* context);
// The connection broke: the windows go on headless and the host hears of it. Without the lock.
void connection_lost();
// The top-level window an X window shows; null for none. Under the back end's lock.
HWND window_of(backend& b, xcb_window_t id);

// --- Windows (x11_windows.cpp) ---

// Brings the X windows in line with the noted top-level windows. Under the back end's lock.
void sync_windows(backend& b, const std::vector<HWND>& noted);
// Adds damage to a shown window's next presentation (window coordinates).
void add_damage(shown_window& w, const RECT& area);
// Composes and presents every shown window's damage. Under the back end's lock.
void present_damage(backend& b);
// Drops a window's X side (its window and buffer). Under the back end's lock.
void destroy_shown(backend& b, shown_window& w);
// The window events: expose, configure, client messages (closing, ping). Without the lock.
bool handle_window_event(const xcb_generic_event_t* event);

// --- Input (x11_input.cpp) ---

// Sets up the keyboard's keymap through xkbcommon; false when the server has no XKB.
bool setup_keys(backend& b);
void drop_keys(backend& b);
// Pointer, button, key, crossing and focus events. Without the lock.
bool handle_input_event(const xcb_generic_event_t* event);
// Shows the cursor SetCursor chose on the window the pointer is in; gives the input focus to
// the window the process activated. Under the back end's lock.
void sync_cursor(backend& b);
void sync_focus(backend& b);
void drop_cursors(backend& b);

// --- The selection (x11_clipboard.cpp) ---

// Takes CLIPBOARD for the process's clipboard. Under the back end's lock.
void take_clipboard(backend& b);
// Selection requests, clears and the property changes of INCR transfers. Without the lock.
bool handle_selection_event(const xcb_generic_event_t* event);

// image/png from a packed DIB of 24 or 32 bits, and a bottom-up 32-bit packed DIB
// (premultiplied) from image/png; false for what cannot be converted.
bool png_from_dib(const std::string& dib, std::string& png);
bool dib_from_png(const std::string& png, std::string& dib);

template <class Match>
xcb_generic_event_t* wait_for_event(backend& b, int timeout_ms, Match match) {
    return wait_for_event_matching(
        b, timeout_ms,
        [](const xcb_generic_event_t* e, void* context) {
            return (*static_cast<Match*>(context))(e);
        },
        &match);
}

} // namespace x11
} // namespace display
