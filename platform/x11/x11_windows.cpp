// Top-level windows on the X display: an X window of the same place and size for each shown
// one (override-redirect for popups without a caption, transient for its owner otherwise), its
// title and protocols, presenting the composed pixels with MIT-SHM or plain put-image, and the
// window events (expose, configure, the window manager's close and ping).
#include "platform/x11/x11_backend.h"

#include "platform/user32/user32_message.h"

#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace display {
namespace x11 {

namespace {

// What the window manager's record says of a top-level window.
struct window_facts {
    bool exists = false;
    bool visible = false;
    RECT rect{0, 0, 0, 0};
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND owner = nullptr;
    std::u16string title;
};

// Copies the record under the user32 lock, so the caller can send X requests after the lock is
// released. An unknown handle, a child window or the desktop window comes back with exists false,
// which sync_windows treats like a destroyed window.
window_facts facts_of(HWND hwnd) {
    window_facts f;
    user32::guard g(user32::lock());
    user32::window* w = user32::find_window(hwnd);
    if (!w || w->parent || hwnd == user32::state().desktop_window) return f;
    f.exists = true;
    // A minimized window counts as hidden, so sync_windows unmaps its X window and keeps it for
    // later.
    f.visible = (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE);
    f.rect = w->rect;
    f.style = w->style;
    f.ex_style = w->ex_style;
    f.owner = w->owner;
    f.title = w->text;
    return f;
}

// X refuses a zero width or height, so an empty or inverted extent becomes 1: from 10 to 10 gives
// 1, from 0 to 40000 gives 32767.
int side(LONG from, LONG to) {
    return std::clamp(int(to - from), 1, 32767);
}

// Popups, menus and tooltips (owned popup windows without a caption, and tool windows without
// one) are placed by us alone; a window manager manages the others.
bool placed_by_us(const window_facts& f) {
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a popup
    // with only a border still counts as having no caption.
    return (f.style & WS_POPUP) && (f.style & WS_CAPTION) != WS_CAPTION &&
           (f.owner || (f.ex_style & WS_EX_TOOLWINDOW));
}

// The count is in items of the format's bits, not in bytes: two atoms are format 32 and count 2,
// while text is format 8 and its byte length.
void set_property(backend& b, xcb_window_t id, xcb_atom_t property, xcb_atom_t type, int format,
                  uint32_t count, const void* data) {
    xcb_change_property(b.connection, XCB_PROP_MODE_REPLACE, id, property, type, uint8_t(format),
                        count, data);
}

void set_title(backend& b, shown_window& w, const std::u16string& title) {
    std::string utf8 = user32::narrow(title);
    set_property(b, w.id, b.atoms._NET_WM_NAME, b.atoms.UTF8_STRING, 8, uint32_t(utf8.size()),
                 utf8.data());
    set_property(b, w.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(utf8.size()), utf8.data());
    // Remembered so that sync_windows sends the title again only when it differs.
    w.title = title;
}

// WM_NORMAL_HINTS with the position and size the program asked for.
void set_place_hints(backend& b, shown_window& w, const RECT& r) {
    // The property is 18 words of 32 bits. The words left zero are not marked as set in the flags
    // of the first one.
    uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8; // USPosition, USSize, PPosition, PSize
    hints[1] = uint32_t(r.left);
    hints[2] = uint32_t(r.top);
    hints[3] = uint32_t(side(r.left, r.right));
    hints[4] = uint32_t(side(r.top, r.bottom));
    set_property(b, w.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

// Makes the X window but does not map it; sync_windows does that afterwards. The id has to be in w
// before the property helpers run, since they address the window through it.
void create_shown(backend& b, shown_window& w, const window_facts& f) {
    xcb_connection_t* c = b.connection;
    w.id = xcb_generate_id(c);
    // Settled once, at creation. The configure handler relies on it to know whether a window
    // manager's frame can hold the window.
    w.override_redirect = placed_by_us(f);
    uint32_t events =
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
        XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
        XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The background stays as it is until presented, so nothing flashes before the pixels.
    uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, w.override_redirect ? 1u : 0u, events};
    // The values are read in the order of the mask's bits, lowest first: back pixmap, border
    // pixel, override-redirect, event mask. A new attribute needs its value at the matching place
    // in the array.
    xcb_create_window(
        c, XCB_COPY_FROM_PARENT, w.id, b.screen->root, int16_t(f.rect.left), int16_t(f.rect.top),
        uint16_t(side(f.rect.left, f.rect.right)), uint16_t(side(f.rect.top, f.rect.bottom)), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, b.screen->root_visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
        values);
    // The program's own rectangle is kept, not the one clamped by side(), so a later comparison
    // with the record finds no false difference.
    w.rect = f.rect;
    // Naming these protocols makes the window manager send close requests and pings as client
    // messages, which handle_window_event answers.
    xcb_atom_t protocols[] = {b.atoms.WM_DELETE_WINDOW, b.atoms._NET_WM_PING};
    set_property(b, w.id, b.atoms.WM_PROTOCOLS, XCB_ATOM_ATOM, 32, 2, protocols);
    uint32_t pid = uint32_t(getpid());
    set_property(b, w.id, b.atoms._NET_WM_PID, XCB_ATOM_CARDINAL, 32, 1, &pid);
    // WM_CLASS holds two strings, instance then class, each ended by a null. sizeof counts both
    // nulls, 14 bytes here, where strlen would stop at the first.
    static const char window_class[] = "vantle\0Vantle";
    set_property(b, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof window_class, window_class);
    xcb_atom_t type = (f.ex_style & WS_EX_TOOLWINDOW) ? b.atoms._NET_WM_WINDOW_TYPE_UTILITY
                      : f.owner                       ? b.atoms._NET_WM_WINDOW_TYPE_DIALOG
                                                      : b.atoms._NET_WM_WINDOW_TYPE_NORMAL;
    set_property(b, w.id, b.atoms._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, 1, &type);
    set_place_hints(b, w, f.rect);
    set_title(b, w, f.title);
}

void set_owner(backend& b, shown_window& w, HWND owner) {
    w.owner = owner;
    auto found = b.windows.find(owner);
    // No owner, or an owner without an X window, gives 0, and the hint is then removed so that a
    // former owner does not linger.
    xcb_window_t id = found == b.windows.end() ? 0 : found->second.id;
    if (id)
        set_property(b, w.id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &id);
    else
        xcb_delete_property(b.connection, w.id, XCB_ATOM_WM_TRANSIENT_FOR);
}

// Can be called on a window without a buffer. The pixels pointer leads into either the shared
// segment or the plain vector, so shmdt must have it before it is cleared.
void free_buffer(backend& b, shown_window& w) {
    if (w.segment) {
        if (b.connection) xcb_shm_detach(b.connection, w.segment);
        shmdt(w.pixels);
        w.segment = 0;
    }
    w.plain.clear();
    w.plain.shrink_to_fit();
    w.pixels = nullptr;
    w.width = w.height = 0;
}

// A buffer of the window's size: shared memory when the server takes it, else our own.
bool ensure_buffer(backend& b, shown_window& w, int width, int height) {
    // A buffer of the right size is reused with its old contents. Only the damaged part is
    // composed and sent, so the rest need not be current.
    if (w.pixels && w.width == width && w.height == height) return true;
    free_buffer(b, w);
    // The limit is 2^26 pixels, 256 MiB at 4 bytes each: 8192 by 8192 just fits. The product is
    // taken in 64 bits so that it cannot overflow an int.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return false;
    size_t bytes = size_t(width) * size_t(height) * 4;
    if (b.shm) {
        int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void* at = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (at != reinterpret_cast<void*>(-1)) {
            uint32_t segment = xcb_generate_id(b.connection);
            // The check waits for the server's answer, so the server has attached, or refused,
            // before the segment is marked for removal. Marking it at once keeps it from outliving
            // the process after a crash.
            xcb_generic_error_t* error = xcb_request_check(
                b.connection, xcb_shm_attach_checked(b.connection, segment, uint32_t(id), 0));
            shmctl(id, IPC_RMID, nullptr); // gone once both sides let go of it
            if (!error) {
                w.segment = segment;
                w.pixels = static_cast<uint32_t*>(at);
            } else {
                std::free(error);
                shmdt(at);
                b.shm = false; // the server cannot reach our memory (another machine)
            }
        } else if (id >= 0) {
            shmctl(id, IPC_RMID, nullptr);
        }
    }
    // Reached without shared memory, when the segment could not be made, or when the server
    // refused it. Only a refusal turns b.shm off; after a failed shmget or shmat the next new
    // buffer tries again.
    if (!w.pixels) {
        w.plain.assign(size_t(width) * size_t(height), 0);
        w.pixels = w.plain.data();
    }
    w.width = width;
    w.height = height;
    return true;
}

// Sends one rectangle of the buffer to the X window.
void put_rect(backend& b, const shown_window& w, const RECT& r) {
    // The rectangle must be non-empty and inside the buffer, as present_damage makes it: a width
    // of 0 would divide by zero below, and the rows are copied without a bounds check.
    int width = r.right - r.left, height = r.bottom - r.top;
    if (w.segment) {
        // The server gets the size of the whole buffer and picks the rectangle out of it. No
        // completion event is requested, so present_damage waits in its own way.
        xcb_shm_put_image(b.connection, w.id, b.gc, uint16_t(w.width), uint16_t(w.height),
                          uint16_t(r.left), uint16_t(r.top), uint16_t(width), uint16_t(height),
                          int16_t(r.left), int16_t(r.top), b.screen->root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, w.segment, 0);
        return;
    }
    // Plain requests are bounded in size: as many rows as fit in each.
    size_t row_bytes = size_t(width) * 4;
    // The 512 bytes leave room for the request's header. With a limit of 262144 bytes and 800
    // pixels a row, 261632 / 3200 gives 81 rows, so 600 rows take 8 requests.
    size_t room = b.max_request_bytes > 1024 ? b.max_request_bytes - 512 : 1024;
    int rows = int(std::max<size_t>(1, room / row_bytes));
    std::vector<uint32_t> part;
    for (int y = r.top; y < r.bottom; y += rows) {
        int n = std::min(rows, int(r.bottom - y));
        // A plain request has no stride: the rows are packed to the rectangle's width, though they
        // lie w.width pixels apart in the buffer.
        part.resize(size_t(width) * size_t(n));
        for (int i = 0; i < n; ++i)
            std::memcpy(&part[size_t(i) * size_t(width)],
                        w.pixels + size_t(y + i) * size_t(w.width) + size_t(r.left), row_bytes);
        xcb_put_image(b.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, w.id, b.gc, uint16_t(width),
                      uint16_t(n), int16_t(r.left), int16_t(y), 0, b.screen->root_depth,
                      uint32_t(part.size() * 4), reinterpret_cast<const uint8_t*>(part.data()));
    }
}

} // namespace

// Leaves the entry in b.windows for the caller to erase. Without a connection only the local
// memory is released.
void destroy_shown(backend& b, shown_window& w) {
    free_buffer(b, w);
    if (w.id && b.connection) xcb_destroy_window(b.connection, w.id);
    w.id = 0;
    w.mapped = false;
}

// The area is in the window's own coordinates, from its top left corner. Empty and inverted
// rectangles are dropped.
void add_damage(shown_window& w, const RECT& area) {
    if (area.right > area.left && area.bottom > area.top) w.damage.add(area);
}

// Compares each noted window's record with what was last sent to the display and sends only the
// differences, so a handle noted twice does no harm.
void sync_windows(backend& b, const std::vector<HWND>& noted) {
    for (HWND hwnd : noted) {
        window_facts f = facts_of(hwnd);
        auto found = b.windows.find(hwnd);
        // A window hidden from the start gets no X window. One that already has an X window goes
        // on below and is only unmapped; it is destroyed when its record is gone.
        if (!f.exists || (!f.visible && found == b.windows.end())) {
            if (found != b.windows.end()) {
                if (b.pointer_window == hwnd) b.pointer_window = nullptr;
                if (b.active_shown == hwnd) b.active_shown = nullptr;
                destroy_shown(b, found->second);
                b.windows.erase(found);
            }
            continue;
        }
        // A new entry starts with id 0, which marks it as still to be created. Creation comes
        // first because the steps after it need the id.
        shown_window& w = b.windows[hwnd];
        bool made = w.id == 0;
        if (made) create_shown(b, w, f);
        if (made || w.owner != f.owner) set_owner(b, w, f.owner);
        if (w.title != f.title) set_title(b, w, f.title);
        if (!made && std::memcmp(&w.rect, &f.rect, sizeof(RECT)) != 0) {
            uint32_t values[] = {uint32_t(int32_t(f.rect.left)), uint32_t(int32_t(f.rect.top)),
                                 uint32_t(side(f.rect.left, f.rect.right)),
                                 uint32_t(side(f.rect.top, f.rect.bottom))};
            xcb_configure_window(b.connection, w.id,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
            set_place_hints(b, w, f.rect);
            w.rect = f.rect;
        }
        if (f.visible && !w.mapped) {
            xcb_map_window(b.connection, w.id);
            w.mapped = true;
            // The X window has no background of its own, so everything in it must be presented
            // once it is mapped.
            add_damage(w, RECT{0, 0, f.rect.right - f.rect.left, f.rect.bottom - f.rect.top});
        } else if (!f.visible && w.mapped) {
            xcb_unmap_window(b.connection, w.id);
            w.mapped = false;
            // Otherwise sync_focus would take the window as focused already when it is shown
            // again, and would not set the focus.
            if (b.active_shown == hwnd) b.active_shown = nullptr;
        }
    }
}

void present_damage(backend& b) {
    bool sent = false;
    for (auto& entry : b.windows) {
        shown_window& w = entry.second;
        if (w.damage.empty() || !w.mapped) continue;
        // All damage becomes one bounding rectangle: 0,0-10,10 and 90,90-100,100 are presented as
        // 0,0-100,100. Damage of an unmapped window stays until it is mapped.
        RECT area = w.damage.bounds();
        w.damage.clear();
        {
            // Held from reading the size until the pixels are composed, so that the buffer fits
            // the window drawn into it. Sending needs only the buffer and comes after the release.
            user32::guard g(user32::lock());
            user32::window* record = user32::find_window(entry.first);
            if (!record) continue;
            RECT screen = user32::screen_rect(*record);
            int width = screen.right - screen.left, height = screen.bottom - screen.top;
            if (!ensure_buffer(b, w, width, height)) continue;
            // Damage may date from a larger size: a right edge of 500 in a window now 300 wide
            // becomes 300.
            area.left = std::max<LONG>(area.left, 0);
            area.top = std::max<LONG>(area.top, 0);
            area.right = std::min<LONG>(area.right, width);
            area.bottom = std::min<LONG>(area.bottom, height);
            if (area.right <= area.left || area.bottom <= area.top) continue;
            // Composing takes screen coordinates, sending takes the window's: with the window at
            // 100,50 the area 10,20-30,40 is the clip 110,70-130,90.
            RECT clip{screen.left + area.left, screen.top + area.top, screen.left + area.right,
                      screen.top + area.bottom};
            user32::compose_window(*record, clip, w.pixels, w.width,
                                   POINT{screen.left, screen.top});
        }
        put_rect(b, w, area);
        // The focus reply asked for after the loop is thrown away. The server handles a
        // connection's requests in order, so its arrival means that the images before it have been
        // read.
        sent = true;
    }
    // The server reads shared pixels later: they are not drawn over until it has.
    if (sent && b.shm)
        std::free(
            xcb_get_input_focus_reply(b.connection, xcb_get_input_focus(b.connection), nullptr));
}

// True means the event is of a kind dealt with here, even when its window is not ours. The mask
// takes off the top bit, which marks events sent by another client.
bool handle_window_event(const xcb_generic_event_t* event) {
    backend& b = the();
    switch (event->response_type & 0x7F) {
    case XCB_EXPOSE: {
        auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
        std::lock_guard<std::mutex> g(b.lock);
        HWND hwnd = window_of(b, e->window);
        if (hwnd)
            add_damage(b.windows[hwnd],
                       RECT{e->x, e->y, LONG(e->x) + e->width, LONG(e->y) + e->height});
        return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        RECT r;
        HWND hwnd;
        {
            std::lock_guard<std::mutex> g(b.lock);
            hwnd = window_of(b, e->window);
            if (!hwnd || !b.connection) return true;
            int x = e->x, y = e->y;
            // A sent event already has screen coordinates, while a real one is relative to the
            // parent. With a frame at 100,50 and the window at 4,24 inside it, the event says 4,24
            // and the translation gives 104,74. Without a reply the event's own place is used.
            bool synthetic = (event->response_type & 0x80) != 0;
            if (!synthetic && !b.windows[hwnd].override_redirect) {
                // A window manager's frame holds the window: its place is asked of the server.
                xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
                    b.connection,
                    xcb_translate_coordinates(b.connection, e->window, b.screen->root, 0, 0),
                    nullptr);
                if (t) {
                    x = t->dst_x;
                    y = t->dst_y;
                    std::free(t);
                }
            }
            r = RECT{x, y, x + e->width, y + e->height};
            shown_window& w = b.windows[hwnd];
            // This undoes what side() did: otherwise a window 200 by 0 would be reported as 200 by
            // 1 and resized to that.
            RECT had = w.rect;
            // A 0-wide window is 1 wide on the display.
            if (had.right - had.left == 0 && e->width == 1) r.right = r.left;
            if (had.bottom - had.top == 0 && e->height == 1) r.bottom = r.top;
            // The display's echo of a move made by sync_windows ends here, as the rectangle is
            // already known.
            if (std::memcmp(&had, &r, sizeof r) == 0) return true;
            // Stored before SetWindowPos changes the record, so sync_windows then finds both equal
            // and does not send the user's move back to the display.
            w.rect = r;
        }
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
        HWND hwnd;
        {
            std::lock_guard<std::mutex> g(b.lock);
            if (e->type != b.atoms.WM_PROTOCOLS || e->format != 32) return true;
            hwnd = window_of(b, e->window);
            if (!hwnd) return true;
            if (e->data.data32[0] == b.atoms._NET_WM_PING) {
                // A ping is answered with the same message, its data untouched so the window
                // manager can match it, but addressed to the root window. It is flushed at once,
                // since a late answer can make the program look hung.
                xcb_client_message_event_t answer = *e;
                answer.response_type = XCB_CLIENT_MESSAGE;
                answer.window = b.screen->root;
                xcb_send_event(b.connection, 0, b.screen->root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                               reinterpret_cast<const char*>(&answer));
                xcb_flush(b.connection);
                return true;
            }
            // WM_CLOSE is only posted, so the program can still refuse. The X window stays until
            // sync_windows finds the record hidden or gone.
            if (e->data.data32[0] != b.atoms.WM_DELETE_WINDOW) return true;
        }
        // The window manager asks the window to close.
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    }
    // These need no work: the mapped flag follows the requests sent by sync_windows, not the
    // server's notices.
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
        return true;
    default:
        return false;
    }
}

} // namespace x11
} // namespace display
