// The records behind user32's handles, shared by the user32 and winmm sources of the platform
// layer: window classes, windows, the per-thread message queues, the name table and the handle
// tables, all under one lock.
#pragma once

#include "platform/gdi32/gdi32_objects.h"
#include "platform/gdi32/gdi32_region.h"
#include "platform/user32/host_windows.h"
#include "platform/user32/user32_clipboard.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_paint.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace user32 {

// The one lock of the window manager: classes, windows, queues, focus, activation, capture, the
// caret, cursors, the clipboard and the handle tables. It is never held while a window
// procedure, a hook, a timer procedure or any other caller's code runs; the GDI and kernel
// locks are taken inside it, never the other way round.
std::mutex& lock();
typedef std::unique_lock<std::mutex> guard;

// Handles are slot-and-generation values: a freed slot's next occupant gets a new generation,
// so a stale handle is refused. Window handles are 31-bit values (generation << 16 | slot);
// other kinds carry their tag in bits 32 and up.
template <class T>
class handle_table {
public:
    explicit handle_table(uintptr_t tag) : tag_(tag) {}

    uintptr_t add(std::shared_ptr<T> item) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (entries_.size() >= 0xFFFF) return 0;
            entries_.emplace_back();
            slot = uint32_t(entries_.size() - 1);
        }
        entry& e = entries_[slot];
        e.generation = uint16_t(e.generation >= 0x7FFF ? 1 : e.generation + 1);
        e.item = std::move(item);
        return value_of(slot, e.generation);
    }
    std::shared_ptr<T> find(uintptr_t value) const {
        uint32_t slot;
        if (!decode(value, slot)) return nullptr;
        return entries_[slot].item;
    }
    std::shared_ptr<T> remove(uintptr_t value) {
        uint32_t slot;
        if (!decode(value, slot)) return nullptr;
        std::shared_ptr<T> item = std::move(entries_[slot].item);
        entries_[slot].item.reset();
        free_.push_back(slot);
        return item;
    }
    template <class F>
    void for_each(F f) const {
        for (uint32_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].item) f(value_of(i, entries_[i].generation), entries_[i].item);
    }
    size_t size() const { return entries_.size() - free_.size(); }

private:
    struct entry {
        std::shared_ptr<T> item;
        uint16_t generation = 0;
    };
    // Slot i has the handle value of slot number i + 1, so that no handle is 0 .. 0xFFFF.
    uintptr_t value_of(uint32_t slot, uint16_t generation) const {
        return (tag_ << 32) | uintptr_t(generation) << 16 | (slot + 1);
    }
    bool decode(uintptr_t value, uint32_t& slot) const {
        if ((value >> 32) != tag_) return false;
        uint32_t number = uint32_t(value & 0xFFFF);
        uint16_t generation = uint16_t(value >> 16 & 0xFFFF);
        if (number == 0 || number > entries_.size()) return false;
        slot = number - 1;
        return entries_[slot].item && entries_[slot].generation == generation;
    }

    uintptr_t tag_;
    std::vector<entry> entries_;
    std::vector<uint32_t> free_;
};

struct window_class {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int class_extra = 0;
    int window_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON icon_small = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool unicode = false;
    int windows = 0;
    std::vector<uint8_t> extra;
};

struct scroll_bar {
    bool set = false;
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    bool always = false; // SIF_DISABLENOSCROLL was given
};

struct window {
    HWND handle = nullptr;
    std::shared_ptr<window_class> cls;
    WNDPROC proc = nullptr;
    bool unicode = false;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = nullptr;      // child windows
    HWND owner = nullptr;       // top-level windows
    std::vector<HWND> children; // z-order, top first
    RECT rect{0, 0, 0, 0};      // in the parent's client coordinates; the screen's for top-level
    RECT client{0, 0, 0, 0};    // in window coordinates (the window's top-left is 0, 0)
    RECT normal{0, 0, 0, 0};    // the restored rectangle, as rect
    std::u16string text;
    LONG_PTR user_data = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extra;
    DWORD thread = 0; // 0: the desktop window, which any thread may call
    bool alive = true;
    bool destroying = false;
    bool created = false; // WM_NCCREATE answered

    gdi::rect_list update; // invalid area, client coordinates
    bool erase = false;
    bool frame_dirty = false;
    bool redraw_off = false;
    bool active_caption = false;
    std::shared_ptr<gdi::bitmap_object> store; // the whole window's pixels, 32-bit top-down

    bool restore_maximized = false; // minimised from the maximised state

    bool layered_update = false;     // painted by UpdateLayeredWindow
    bool layered_attributes = false; // SetLayeredWindowAttributes was called
    COLORREF layered_key = 0;
    BYTE layered_alpha = 255;
    DWORD layered_flags = 0; // LWA_ for attributes, ULW_ for updates

    scroll_bar bars[2]; // SB_HORZ, SB_VERT
    std::vector<GESTURECONFIG> gestures;
};

struct thread_queue;

struct sent_message {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::shared_ptr<thread_queue> sender;
    DWORD sender_process = 0; // 0: this process
    bool done = false;
    bool failed = false;
    bool abandoned = false;
    LRESULT result = 0;
};

// Input as it was injected; it becomes its message when its thread first looks at it (hit test,
// activation, cursor and double click happen then, on the window's thread).
struct input_event {
    enum class kind_t { mouse, wheel, key, character, gesture } kind = kind_t::mouse;
    HWND target = nullptr;
    bool captured = false;
    UINT message = 0; // the client message (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN, ...)
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    POINT pt{0, 0};
    DWORD time = 0;
    BYTE keys[256]; // the key-state table after the event
    GESTUREINFO gesture{};
    uint64_t serial = 0; // given when queued, to find the event again
    // A key from a display: the text its layout makes (TranslateMessage's characters), which
    // may be empty; without it TranslateMessage reads the US keyboard.
    bool has_text = false;
    std::u16string text;
    bool converted = false;
    bool dropped = false;
    MSG msg{};
};

struct timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    uint64_t due;
};

struct hook {
    HHOOK handle;
    HOOKPROC proc;
    DWORD thread;
};

struct scheduled_input {
    uint64_t due;
    host_input event;
};

// How a thread waiting in its queue is woken: its condition variable, and while it waits on a
// display's connection instead (polling set), a counter file it polls too. notify_all and the
// polling flag are used under the lock.
struct queue_wake {
    std::condition_variable condition;
    int counter = -1; // an eventfd, made on the first wait on a display
    bool polling = false;

    queue_wake() = default;
    queue_wake(const queue_wake&) = delete;
    queue_wake& operator=(const queue_wake&) = delete;
    ~queue_wake();
    void notify_all();
    void wait(guard& g) { condition.wait(g); }
    template <class T>
    void wait_until(guard& g, const T& until) {
        condition.wait_until(g, until);
    }
};

// The last key-down message a thread took that came with its layout's text.
struct key_text_record {
    bool valid = false;
    MSG msg{};
    std::u16string text;
};

struct thread_queue {
    DWORD thread = 0;
    bool alive = true;
    queue_wake wake;
    std::deque<MSG> posted;
    std::deque<input_event> input;
    std::deque<std::shared_ptr<sent_message>> sent;
    bool quit = false;
    int quit_code = 0;
    std::vector<timer> timers;
    UINT_PTR next_timer_id = 1;
    std::vector<hook> hooks; // newest first
    std::deque<scheduled_input> script;
    BYTE keys[256] = {};
    DWORD message_time = 0;
    DWORD message_pos = 0;
    uint64_t last_poll = 0;
    int waiting = 0;                // inside a wait that runs sent messages
    int running_sent = 0;           // running a message another thread sent
    std::vector<uint64_t> run_ends; // the ends of the nested host_run_for calls
    bool starved = false;
    key_text_record key_text;
};

struct cursor_record {
    host_cursor_info info;
    std::vector<uint8_t> planes;
};

struct caret_record {
    HWND owner = nullptr;
    RECT rect{0, 0, 0, 0};
    int hidden = 1; // shown while 0
};

struct click_record {
    HWND hwnd = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT pt{0, 0};
    bool valid = false;
};

struct deferred_position {
    std::vector<WINDOWPOS> entries;
};

struct clipboard_entry {
    UINT format;
    HANDLE data;
};

// Everything the lock guards.
struct desktop {
    handle_table<window> windows{0};
    std::vector<HWND> top_level; // z-order, top first
    HWND desktop_window = nullptr;
    std::vector<std::shared_ptr<window_class>> classes;
    std::map<DWORD, std::shared_ptr<thread_queue>> queues;
    std::vector<std::u16string> names; // registered names; atom 0xC000 + index
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursor_pos{0, 0};
    BYTE async_keys[256] = {};
    click_record last_click;
    UINT double_click_time = 500;
    caret_record caret;
    handle_table<cursor_record> cursors{1};
    std::map<int, HCURSOR> system_cursors;
    HCURSOR current_cursor = nullptr;
    handle_table<GESTUREINFO> gestures{2};
    handle_table<deferred_position> deferred{3};
    handle_table<hook> hooks{4};
    std::vector<host_monitor> monitors; // empty: the default
    std::vector<host_animation> animations;
    DWORD clipboard_thread = 0;
    HWND clipboard_window = nullptr;
    HWND clipboard_owner = nullptr;
    std::vector<clipboard_entry> clipboard;
};

// The state; use it under the lock only.
desktop& state();

// --- Classes and names (user32_classes.cpp) ---

// The name table of registered messages, clipboard formats and class atoms: the number of a
// name (0 for an empty or too long one, or a full table), and the name of a number. Locked.
UINT register_name(const std::u16string& name);
const std::u16string* registered_name(UINT id);

// A class name given as text or as MAKEINTATOM.
struct class_key {
    bool by_atom = false;
    ATOM atom = 0;
    std::u16string name;
};
class_key key_of(const char* name);
class_key key_of(const char16_t* name);
// The class a window of the module is made of: the module's own, else a global one. Locked.
std::shared_ptr<window_class> find_class(const class_key& k, HINSTANCE instance);

// --- Windows (user32_windows.cpp) ---

// The live window of a handle, or null.
window* find_window(HWND hwnd);
// The window's thread queue, made on first use.
thread_queue& queue_of_thread(DWORD thread);
thread_queue* existing_queue(DWORD thread);
// The window's rectangle on the screen, and the origin of its client area there.
RECT screen_rect(const window& w);
POINT client_origin(const window& w);
// The window's parent chain: whether hwnd is ancestor's descendant through child windows.
bool is_descendant(HWND ancestor, HWND hwnd);
// The top-level window above hwnd (itself when top-level).
HWND top_level_of(HWND hwnd);
// Whether the window and all its parents have WS_VISIBLE.
bool visible(const window& w);
// The shown, enabled window under a screen point, as WindowFromPoint.
HWND window_at(POINT screen);
// The window's client area's size.
inline int client_width(const window& w) {
    return w.client.right - w.client.left;
}
inline int client_height(const window& w) {
    return w.client.bottom - w.client.top;
}
// Calls the window's procedure (across threads as SendMessage) without the lock.
LRESULT call_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// --- The frame model (user32_geometry.cpp) ---

// How far the frame reaches into a window rectangle of the style on each side.
RECT frame_insets(DWORD style, DWORD ex_style, bool menu);
// The client rectangle the default frame leaves in a window rectangle (same coordinates).
// Locked.
RECT default_client(const window& w, const RECT& window_rect);
// Recomputes the client area through WM_NCCALCSIZE; answers whether it changed. Unlocked.
bool recompute_client(HWND hwnd);
// Moves a window in its z-order as SetWindowPos's hWndInsertAfter says. Locked.
void restack_window(window& w, HWND after, UINT flags);
// The monitor rectangles, the primary one first (the default one when the host set none).
// Locked.
std::vector<host_monitor> monitors();
// SystemParametersInfo's actions beyond the non-client metrics; false for an unknown action.
bool system_parameter(UINT action, UINT param, void* value, BOOL& result);

// --- Queues (user32_messages.cpp) ---

// Has the queues woken whenever the manual clock moves (called when a queue is made).
void hear_the_clock();
// Puts a message at the end of a thread's queue and wakes the thread.
void post_to_thread(thread_queue& q, const MSG& msg);
// Puts input into its window's thread's queue.
void queue_input(input_event event);
// Wakes a thread waiting in its queue (a no-op for a thread without one).
void wake_thread(DWORD thread);
// Wakes every waiting thread (the clock moved).
void wake_all();
// Runs, on the calling thread, the messages other threads send to it until done answers true;
// the other side calls wake_thread when done may have changed. Unlocked.
void run_sent_until(const std::function<bool()>& done);
// Drops the queued messages, input and timers of a destroyed window. Locked.
void forget_window_messages(HWND hwnd);

// --- Input (user32_input.cpp) ---

// Makes the input event its message: hit test, activation, cursor, double click. Unlocked;
// false when the event was eaten or has no window left.
bool convert_input(input_event& event);
// Injects one scripted event.
void inject_scripted(const host_input& event);
// host_key with the text the key makes on the display's layout (null: the US keyboard's
// characters through TranslateMessage).
bool inject_key(UINT virtual_key, bool down, const std::u16string* text);
// The WM_CHAR codes of UTF-16 text for a window: its units for a Unicode window, the bytes of
// the ANSI code page for another. Locked.
std::vector<WPARAM> character_codes(const window& w, const std::u16string& units);
// Activates a top-level window (how: WA_ACTIVE or WA_CLICKACTIVE), and hands on the
// activation, focus and capture a window that is hidden or destroyed had. Unlocked.
void activate_window(HWND hwnd, int how);
void lose_window(HWND hwnd);

// --- Cursors (user32_cursor.cpp) ---

// A cursor from the bytes of a .cur or .ico file, or null when they are not one. It is a
// created cursor: DestroyCursor frees it.
HCURSOR cursor_from_file_bytes(const uint8_t* bytes, size_t size);

// --- Painting (user32_paint.cpp) ---

// Makes sure the window's store has the window's size. Locked.
void ensure_store(window& w);
// A device context over the window's client area (or whole rectangle) in its store, clipped to
// clip (client coordinates) when given. Unlocked.
HDC window_dc(HWND hwnd, bool whole, const RECT* clip);
// Marks the whole window for repainting (frame, background and client). Locked.
void invalidate_all(window& w, bool erase);
// The window of the thread that waits for WM_PAINT first (the filter as GetMessage's), or
// null. Locked.
HWND window_to_paint(DWORD thread, HWND filter);
// Draws a window and its shown children into pixels (rows of width, top-down, 32-bit) whose
// top-left is the screen point origin, within clip (screen coordinates). Locked.
void compose_window(const window& w, RECT clip, uint32_t* pixels, int width, POINT origin);
// Draws the default frame into the store; with a region of WM_NCPAINT (screen coordinates; null
// or 1 for the whole frame) only within its bounding box, as the device contexts here clip to
// rectangles. Unlocked.
void paint_frame(HWND hwnd, HRGN update = nullptr);

// --- The clipboard (user32_clipboard.cpp) ---

// Replaces the clipboard's contents by entries that came from another program (no owner
// window), freeing the old ones. Locked.
void replace_clipboard(std::vector<clipboard_entry> entries);

// --- Multimedia timers (winmm.cpp) ---

// The earliest pending multimedia timer, false when there is none.
bool next_multimedia_due(uint64_t& due);

// Conversions between the ANSI code page and UTF-16.
std::u16string widen(const char* text, int length = -1);
std::string narrow(const std::u16string& text);
// The platform clock's milliseconds.
uint64_t now();

} // namespace user32
