// The X11 display: opening the connection (atoms, MIT-SHM, the screen's DPI and monitors), the
// window manager's notes, the flush that acts on them, the event pump and the wait on the
// connection's file descriptor, and what happens when the connection breaks.
#include "platform/x11/x11_backend.h"

#include "platform/host/host_clock.h"
#include "platform/host/host_display.h"
#include "platform/user32/host_windows.h"

#include <xcb/randr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>

namespace display {

namespace detail {
// Set once the connection, DPI and monitors are in place, and cleared under the back end's lock
// just before the connection is dropped. The release stores let a thread that reads the flag with
// acquire also see the setup done before it.
std::atomic<bool> running{false};
}

namespace x11 {

backend& the() {
    // The first call builds it, even when several threads race here. Since it is a leaked pointer,
    // no destructor runs at exit under a thread that still uses it.
    static backend* b = new backend(); // lives as long as the process; never torn down
    return *b;
}

namespace {

// The top bit marks an event another client sent, so a sent SelectionNotify arrives as 159 (31 +
// 128) and is masked back to 31. A kind of 0 is an X error, not an event.
uint8_t kind_of(const xcb_generic_event_t* e) {
    return uint8_t(e->response_type & 0x7F);
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    // The 0 has the server create the atom when it does not exist yet. This waits for a round
    // trip, and a failed one gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

void intern_atoms(backend& b) {
    xcb_connection_t* c = b.connection;
// The field's name doubles as the atom's name. The three MIME types below hold characters no
// identifier can, so they are interned by hand.
#define X11_ATOM_INTERN(name) b.atoms.name = intern(c, #name);
    X11_ATOMS(X11_ATOM_INTERN)
#undef X11_ATOM_INTERN
    b.atoms.text_plain_utf8 = intern(c, "text/plain;charset=utf-8");
    b.atoms.text_html = intern(c, "text/html");
    b.atoms.image_png = intern(c, "image/png");
}

// Xft.dpi from the root window's resources, else the screen's size in pixels over millimetres.
int screen_dpi(backend& b) {
    // The length counts four-byte units, so up to 256 KiB of resources are read. The 0 after the
    // connection leaves the property in place for other programs.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        b.connection,
        xcb_get_property(b.connection, 0, b.screen->root, b.atoms.RESOURCE_MANAGER, XCB_ATOM_STRING,
                         0, 1 << 16),
        nullptr);
    int dpi = 0;
    if (r) {
        std::string text(static_cast<const char*>(xcb_get_property_value(r)),
                         size_t(xcb_get_property_value_length(r)));
        size_t at = text.find("Xft.dpi:");
        // The key is 8 characters long and atof skips the blanks after it: "Xft.dpi:  96" gives
        // 96. A value that is no number gives 0 and falls through to the screen's size.
        if (at != std::string::npos) dpi = int(std::lround(std::atof(text.c_str() + at + 8)));
        std::free(r);
    }
    // 1920 pixels over 508 mm give 25.4 * 1920 / 508 = 96. A screen that reports no width would
    // divide by zero; the result then stays 0 and the caller leaves the DPI alone.
    if (dpi <= 0 && b.screen->width_in_millimeters > 0)
        dpi = int(std::lround(25.4 * b.screen->width_in_pixels / b.screen->width_in_millimeters));
    return dpi;
}

// The monitors RandR reports, the primary one moved to (0, 0) as the platform's monitors
// have it; the whole screen when RandR is missing or reports none.
void set_monitors(backend& b) {
    std::vector<host_monitor> list;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(b.connection, &xcb_randr_id);
    if (randr && randr->present) {
        xcb_randr_get_monitors_reply_t* r = xcb_randr_get_monitors_reply(
            b.connection, xcb_randr_get_monitors(b.connection, b.screen->root, 1), nullptr);
        if (r) {
            xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(r);
            for (; it.rem; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                // Right and bottom are exclusive: a monitor at x 1920 that is 1280 wide ends at
                // 3200.
                RECT rect{m->x, m->y, m->x + m->width, m->y + m->height};
                list.push_back(host_monitor{rect, rect, m->primary != 0});
            }
            std::free(r);
        }
    }
    // The list can also be refused by host_set_monitors; the whole screen then stands in as one
    // primary monitor at the origin.
    if (list.empty() || !host_set_monitors(list)) {
        RECT whole{0, 0, b.screen->width_in_pixels, b.screen->height_in_pixels};
        (void)host_set_monitors({host_monitor{whole, whole, true}});
    }
}

// Looks up the root window's visual among the screen's depths and accepts it if its masks put a
// pixel together as 0xRRGGBB. A visual that is not listed counts as unsuitable.
bool true_colour_screen(const xcb_screen_t* s) {
    if (s->root_depth != 24 && s->root_depth != 32) return false;
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s); d.rem;
         xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
             xcb_visualtype_next(&v))
            if (v.data->visual_id == s->root_visual)
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                       v.data->blue_mask == 0xFF;
    }
    return false;
}

// Depth and storage differ: a server may keep depth 24 in 24 or in 32 bits per pixel, and just the
// latter passes.
bool bits_per_pixel_32(const xcb_connection_t* c, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(const_cast<xcb_connection_t*>(c));
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
         xcb_format_next(&f))
        if (f.data->depth == depth) return f.data->bits_per_pixel == 32;
    return false;
}

// Closes the connection and forgets its windows. Under the back end's lock.
void disconnect(backend& b) {
    // Windows, cursors and keys are released while the connection still exists; xcb_disconnect
    // comes after them. Held events were allocated by XCB and are owned here, so they are freed
    // one by one.
    for (auto& w : b.windows)
        destroy_shown(b, w.second);
    b.windows.clear();
    for (xcb_generic_event_t* e : b.held)
        std::free(e);
    b.held.clear();
    b.transfers.clear();
    drop_cursors(b);
    drop_keys(b);
    if (b.connection) xcb_disconnect(b.connection);
    b.connection = nullptr;
    // The screen points into setup data that the connection owned, so it must not outlive it.
    b.screen = nullptr;
    b.owns_clipboard = false;
    b.selection_window = 0;
    b.pointer_window = nullptr;
    b.active_shown = nullptr;
    // The lock order is the back end's lock, then notes_lock. Code that took the first while
    // holding the second could deadlock with this. Dropping the notes keeps them from reaching a
    // display opened later.
    std::lock_guard<std::mutex> notes(b.notes_lock);
    b.noted_windows.clear();
    b.noted_damage.clear();
    b.noted_cursor = b.noted_clipboard = false;
}

// XCB writes to the server without MSG_NOSIGNAL: a server that dies after XCB polled its socket
// and before it writes raises SIGPIPE, whose default ends the process before the broken
// connection is seen. Unless the host chose what SIGPIPE does, it is ignored, so the write
// fails and the loss is told like any other.
void ignore_broken_pipes() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0) return;
    // With SA_SIGINFO the handler is kept in the other member, so the flag is tested before
    // sa_handler is compared.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    (void)sigaction(SIGPIPE, &ignore, nullptr);
}

std::string lost_message(const backend& b) {
    return "lost the connection to display " + b.name;
}

bool open_display(backend& b, const char* display_name) {
    // This name is for messages; xcb_connect gets the argument itself and looks up DISPLAY on its
    // own when it is null.
    const char* name = display_name ? display_name : std::getenv("DISPLAY");
    b.name = name ? name : "";
    int screen_number = 0;
    ignore_broken_pipes();
    xcb_connection_t* c = xcb_connect(display_name, &screen_number);
    // A failed xcb_connect still returns an object, which has to be checked for an error and
    // released with xcb_disconnect.
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        b.error = b.name.empty() ? "cannot open display (DISPLAY is not set)"
                                 : "cannot open display " + b.name;
        return false;
    }
    // Stored before the checks below so that disconnect can undo a setup that fails halfway.
    b.connection = c;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // The number comes from the display's name: ":0.1" steps once, to the second screen. Running
    // past the end leaves the screen null, which is refused below.
    for (int i = 0; i < screen_number && it.rem; ++i)
        xcb_screen_next(&it);
    b.screen = it.rem ? it.data : nullptr;
    if (!b.screen || !true_colour_screen(b.screen) || !bits_per_pixel_32(c, b.screen->root_depth)) {
        b.error = "display " + b.name + " has no 24-bit true-colour screen";
        disconnect(b);
        return false;
    }
    intern_atoms(b);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    b.shm = shm && shm->present;
    // XCB gives the limit in four-byte units: 65535 units are 262140 bytes. The clipboard sizes
    // its INCR chunks from this.
    b.max_request_bytes = xcb_get_maximum_request_length(c) * 4;
    b.gc = xcb_generate_id(c);
    // Without this, copies made with this context could send exposure events back.
    uint32_t no_exposures = 0;
    xcb_create_gc(c, b.gc, b.screen->root, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    b.selection_window = xcb_generate_id(c);
    // Property changes on this window carry the server time that take_clipboard waits for and the
    // INCR chunks that convert reads. Without the mask both would time out.
    uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, b.selection_window, b.screen->root, -10, -10, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    if (!setup_keys(b)) {
        // A server that died while it was asked answers nothing: that is not a missing extension.
        b.error = xcb_connection_has_error(c) ? lost_message(b)
                                              : "display " + b.name + " has no keyboard extension";
        disconnect(b);
        return false;
    }
    if (xcb_flush(c) <= 0) {
        b.error = lost_message(b);
        disconnect(b);
        return false;
    }
    return true;
}

} // namespace

HWND window_of(backend& b, xcb_window_t id) {
    for (const auto& w : b.windows)
        if (w.second.id == id) return w.first;
    return nullptr;
}

// Held events were taken off XCB's queue earlier than anything still in it, so they go first to
// keep the order of arrival. The caller frees the result; null means nothing is waiting or no
// connection is open.
xcb_generic_event_t* next_event(backend& b) {
    if (!b.connection) return nullptr;
    if (!b.held.empty()) {
        xcb_generic_event_t* e = b.held.front();
        b.held.pop_front();
        return e;
    }
    return xcb_poll_for_event(b.connection);
}

// Waits for an event that matches and sets the others, errors included, aside in held for
// next_event. Events already in held are not looked at, so call it right after sending the
// request. The caller holds the back end's lock throughout and frees the result; null means a
// time-out or a broken connection.
xcb_generic_event_t* wait_for_event_matching(backend& b, int timeout_ms,
                                             bool (*match)(const xcb_generic_event_t*, void*),
                                             void* context) {
    // A fixed deadline keeps unrelated events from stretching the wait: with 2000 ms allowed and
    // an event at 1500, the next poll gets at most 500.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    xcb_flush(b.connection);
    for (;;) {
        // XCB's queue is emptied before sleeping, because an event it has already read no longer
        // makes the descriptor readable.
        while (xcb_generic_event_t* e = xcb_poll_for_event(b.connection)) {
            if (kind_of(e) != 0 && match(e, context)) return e;
            b.held.push_back(e);
        }
        if (xcb_connection_has_error(b.connection)) return nullptr;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return nullptr;
        pollfd fd{xcb_get_file_descriptor(b.connection), POLLIN, 0};
        (void)poll(&fd, 1, int(left));
    }
}

void connection_lost() {
    backend& b = the();
    host_display_lost_handler handler;
    void* parameter;
    std::string message;
    {
        std::lock_guard<std::mutex> g(b.lock);
        // Several threads may notice the same break. The first one in disconnects, and the rest
        // find no connection and leave, so the handler runs once per loss.
        if (!b.connection) return;
        detail::running.store(false, std::memory_order_release);
        b.error = lost_message(b);
        message = b.error;
        disconnect(b);
        handler = b.lost_handler;
        parameter = b.lost_parameter;
    }
    // Threads asleep on the connection go back to their own waits.
    user32::wake_all();
    // Called without the lock, from copies made under it, so the handler may call
    // host_display_error or open another display, both of which take that lock.
    if (handler) handler(parameter, message.c_str());
}

} // namespace x11

using namespace x11;

// Takes just notes_lock, so a thread can leave a note while another holds the back end's lock
// through a server round trip. A window noted twice before a flush is listed once.
void note_window(HWND top) {
    if (!active()) return;
    backend& b = the();
    std::lock_guard<std::mutex> g(b.notes_lock);
    if (std::find(b.noted_windows.begin(), b.noted_windows.end(), top) == b.noted_windows.end())
        b.noted_windows.push_back(top);
}

void note_drawn(HWND top, const RECT& area) {
    if (!active() || area.right <= area.left || area.bottom <= area.top) return;
    backend& b = the();
    std::lock_guard<std::mutex> g(b.notes_lock);
    b.noted_damage[top].push_back(area);
}

void note_cursor() {
    if (!active()) return;
    backend& b = the();
    std::lock_guard<std::mutex> g(b.notes_lock);
    b.noted_cursor = true;
}

// Leaves a mark for flush, since taking the selection waits for the server's answers.
void note_clipboard_taken() {
    if (!active()) return;
    backend& b = the();
    std::lock_guard<std::mutex> g(b.notes_lock);
    b.noted_clipboard = true;
}

void flush() {
    if (!active()) return;
    backend& b = the();
    std::vector<HWND> windows;
    std::map<HWND, std::vector<RECT>> damage;
    bool cursor, clipboard;
    {
        std::lock_guard<std::mutex> g(b.notes_lock);
        // Swapping empties the notes in one step; whatever is noted from here on belongs to the
        // next flush.
        windows.swap(b.noted_windows);
        damage.swap(b.noted_damage);
        cursor = b.noted_cursor;
        clipboard = b.noted_clipboard;
        b.noted_cursor = b.noted_clipboard = false;
    }
    bool broken;
    {
        std::lock_guard<std::mutex> g(b.lock);
        if (!b.connection) return;
        // Windows are synced before the damage is looked up in b.windows. Damage of a window with
        // no entry there is dropped.
        if (!windows.empty()) sync_windows(b, windows);
        for (auto& d : damage) {
            auto shown = b.windows.find(d.first);
            if (shown == b.windows.end()) continue;
            for (const RECT& r : d.second)
                add_damage(shown->second, r);
        }
        present_damage(b);
        if (!windows.empty()) sync_focus(b);
        if (cursor) sync_cursor(b);
        if (clipboard) take_clipboard(b);
        xcb_flush(b.connection);
        broken = xcb_connection_has_error(b.connection) != 0;
    }
    // connection_lost takes the back end's lock itself, so it has to wait until the block above
    // has released it.
    if (broken) connection_lost();
}

void pump() {
    if (!active()) return;
    backend& b = the();
    // One event at a time, handled without the lock: what it runs may pump again.
    for (;;) {
        xcb_generic_event_t* e;
        bool broken;
        {
            std::lock_guard<std::mutex> g(b.lock);
            e = next_event(b);
            broken = !b.connection || xcb_connection_has_error(b.connection);
        }
        // A break is acted on once no events are left, so those that came in before it are still
        // handled.
        if (!e) {
            if (broken) connection_lost();
            return;
        }
        // The handlers are asked in turn until one takes the event. The selection's comes last
        // because it claims all property changes, whatever their window. Errors are freed
        // unhandled.
        if (kind_of(e) != 0 && !handle_window_event(e) && !handle_input_event(e))
            (void)handle_selection_event(e);
        std::free(e);
    }
}

void wait(int counter, int timeout_ms) {
    pump();
    flush();
    int fd = -1;
    {
        backend& b = the();
        std::lock_guard<std::mutex> g(b.lock);
        if (b.connection && b.held.empty()) fd = xcb_get_file_descriptor(b.connection);
        // The flush may have set events aside while it waited for an answer. They no longer show
        // on the descriptor, so the poll must not sleep on them.
        if (b.connection && !b.held.empty()) timeout_ms = 0;
    }
    pollfd fds[2] = {{counter, POLLIN, 0}, {fd, POLLIN, 0}};
    (void)poll(fds, fd >= 0 ? 2 : 1, timeout_ms);
    pump();
}

} // namespace display

using namespace display;
using namespace display::x11;

bool host_display_use_x11(const char* display_name) {
    backend& b = the();
    {
        std::lock_guard<std::mutex> g(b.lock);
        if (b.connection) {
            b.error = "a display is open already";
            return false;
        }
        if (!open_display(b, display_name)) return false;
        // Clears what an earlier failed attempt or a lost connection left for host_display_error.
        b.error.clear();
    }
    host_clock_use_real();
    int dpi = screen_dpi(b);
    if (dpi > 0) (void)host_set_screen_dpi(dpi);
    set_monitors(b);
    detail::running.store(true, std::memory_order_release);
    // Windows shown before the display came are shown on it now.
    std::vector<HWND> shown;
    {
        // The handles are copied first, so user32's lock is not held while note_window takes
        // notes_lock.
        user32::guard g(user32::lock());
        for (HWND top : user32::state().top_level)
            if (top != user32::state().desktop_window) shown.push_back(top);
    }
    for (HWND top : shown) {
        note_window(top);
        user32::guard g(user32::lock());
        // The window is looked up again because it may have been destroyed since the handles were
        // copied.
        if (user32::window* w = user32::find_window(top)) user32::invalidate_all(*w, true);
    }
    return true;
}

std::string host_display_error() {
    backend& b = the();
    std::lock_guard<std::mutex> g(b.lock);
    return b.error;
}

bool host_display_on_screen() {
    return active();
}

void host_display_set_lost_handler(host_display_lost_handler handler, void* parameter) {
    backend& b = the();
    // Handler and parameter change together under the lock, so connection_lost cannot pair one
    // with the other's predecessor.
    std::lock_guard<std::mutex> g(b.lock);
    b.lost_handler = handler;
    b.lost_parameter = parameter;
}

// Unlike a loss, a close records no error and does not call the lost handler. Closing when nothing
// is open does nothing.
void host_display_close() {
    backend& b = the();
    {
        std::lock_guard<std::mutex> g(b.lock);
        if (!b.connection) return;
        detail::running.store(false, std::memory_order_release);
        disconnect(b);
    }
    user32::wake_all();
}

// The X window id, or 0, which is no valid id, when the window has no entry on the display.
uint32_t host_display_window(HWND window) {
    backend& b = the();
    std::lock_guard<std::mutex> g(b.lock);
    auto found = b.windows.find(window);
    return found == b.windows.end() ? 0 : found->second.id;
}
