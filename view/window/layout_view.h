// The window view: the script-aware view that shows a document in a window of the engine's
// class (or a host window routed through the engine's message handler). Declared beside the
// script-aware view it derives from; its bodies are the view subsystem's
// (view/window/layout_view.cpp, view/window_*.cpp).
#pragma once

#include "api/include/vantle_notify.h"
#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "platform/gdi32/gdi32.h"
#include "platform/kernel32/kernel32.h"
#include "platform/ole32/oleaut32.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_paint.h"
#include "platform/user32/user32_window.h"
#include "view/drag_drop/drop_target.h"
#include "view/window/window_ime.h"
#include "view/window/window_messages.h"
#include "view/window/window_table.h"
#include "view/xview.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace html {

// Invariants: the window handle is non-zero from construction until WM_DESTROY; while it is
// non-zero the view stands in the window-to-view table, which holds one reference on it. The
// window lock exists for the whole life of the object and is taken before the view's own lock
// when both are needed.
class layout_view : public qrl::xview, public drop_target<layout_view> {
public:
    // Made by the window procedure on WM_CREATE and WM_INITDIALOG for the window; the parent
    // window view (or null) lends its script VM.
    layout_view(HWND window, bool right_to_left, layout_view* parent_view);
    ~layout_view() override;
    layout_view(const layout_view&) = delete;
    layout_view& operator=(const layout_view&) = delete;

    // --- The window-to-view table. ---
    // The view of the window with a reference into out; false (out unchanged) for a window
    // without one.
    static bool from_hwnd(HWND window, tool::handle<layout_view>& out);
    // The view of the window, no reference kept; the caller knows the window is alive.
    static layout_view* get(HWND window);
    // Marks the window's view as a modal dialog's view (view kind 3).
    static void set_view_mode(HWND window);
    // Gives the window's view the record of the modal dialog it shows.
    static void set_dialog_record(HWND window, void* record);

    // --- The modal message-loop step of scripts that wait. ---
    // Mode 0 waits for one message, mode 1 takes one if there is one (else sleeps 1 ms), mode 2
    // takes every waiting one and then sleeps 1 ms; each message is translated and dispatched.
    // False when the window is gone or hidden, for WM_QUIT (posted again with its code for the
    // application's own loop) and for any other mode.
    bool do_event(int mode);

    // --- The window view's own operations. ---
    // Answers false in every form.
    virtual bool reserved_query(void* argument);
    // A message the view may want to translate before it is dispatched; none is.
    virtual int translate_message(MSG* message);
    // Sets the window's native scroll positions, then places the child windows again.
    virtual void set_scroll_position(int x, int y);
    // Repaints the rectangle (inclusive corners) of the window: InvalidateRect, or for a
    // layered window a "VantleRefresh" to itself.
    virtual void refresh_window_rect(HWND window, const gool::rect& area);
    // The animation tick: steps the animations and re-arms the clock.
    virtual void animation_step();

    // The handler of behaviour events: tells accessibility clients about popups and menus.
    bool notify_accessibility(block* element, event_behavior& e);
    // The window hosted by the nearest element, from the element itself upward, that hosts one;
    // the view's window without one.
    HWND window_of_element(block* element);
    // The window is gone: the view shuts down, leaves the table and lets go of its window.
    void detach_from_window();

    // --- System drag and drop (view/drag_drop/drop_target.h). ---
    // The window's drop target is the view's own, registered while the window lives. A drag
    // of the data (a clipboard data) from the element with the allowed DROPEFFECT_ bits runs
    // the system's modal loop: 1 dropped as a copy, 2 as a move, 0 cancelled or dropped with
    // no effect, -1 when no drag could run.
    int do_drag_drop(block* source, tool::resource* data, uint32_t allowed_effects) override;

    // --- View operations in their window form. ---
    gool::point origin_in_window() override;
    gool::point origin_on_screen() override;
    gool::point cursor_pos() override;
    block* element_under_cursor(const gool::point& p) override;
    HWND get_hwnd() override { return window; }
    gool::rect client_rect() override;
    void adjust_window_rect(gool::rect& r) override;
    void move_window(const gool::rect& r) override;
    void set_capture(block* element) override;
    void refresh() override;
    void refresh_all() override;
    gool::size window_size() override;
    int screen_width() override;
    int screen_height() override;
    gool::point document_origin_on_screen() override;
    gool::point window_position() override;
    void refresh_rect(const gool::rect& area) override;
    void invalidate(const gool::rect& area) override;
    void on_focus_changed(block* element, bool got) override;
    int scrollbar_width() override;
    int scrollbar_height() override;
    void enable_ime(bool on) override;
    void update_now() override;
    void update_window_now() override;
    bool focus_leaves_view(bool forward) override;
    bool is_print_view() const override { return false; }
    void place_child_window(HWND child, const gool::rect& where, bool visible) override;
    // --- Geometry, child windows and scrolling. ---
    // The whole screen of the monitor the view's window lies on, in screen coordinates.
    bool work_area(block* element, gool::rect& out) override;
    // Keeps the rectangle (view coordinates) on the monitor of the anchor rectangle; true when
    // it fitted already.
    bool fits_work_area(gool::rect& area, const gool::rect& anchor) override;
    // Repaints the rectangle (relative to the element) in the window that shows the element,
    // clipped by the clipping containers on the way and widened by elements that paint beyond
    // their boxes.
    void invalidate_element(block* element, const gool::rect& area) override;
    void destroy_window(HWND child) override;
    bool has_child_windows() override;
    // Places the listed elements' windows in one deferred batch, showing and hiding them with
    // their elements, and the popup windows in a second one.
    void move_child_windows(block* element, const tool::array<tool::handle<block>>& hosts) override;
    // Scrolls the element's content on the screen by (dx, dy): by copying pixels where that
    // gives the same picture, by repainting elsewhere.
    void scroll_window(int dx, int dy, block* element, int unused) override;
    // An unfinished composition is committed to the element it was typed into first. Then a
    // hosted window takes the system focus for its element; any other element takes it into
    // the view's window first.
    bool set_focus_element(block* element, int reason, bool force = false) override;
    // Codes 2 and 3 (by keyboard) let an engine view in the window go on with its own focus
    // traversal; otherwise, or when it is no engine view, the window gets the focus.
    void focus_child_window(HWND child, int reason) override;
    // Flushes the deferred updates, then repaints at once the window that shows the element
    // (the view's window without one), unless the view is painting.
    void update_now(block* element);
    style_set* style_set_of(block* element) override;
    bool post_call(block* element, element_delegate* call) override;
    bool request_data(pump::request& request) override;
    void on_requests_complete(document* d) override;
    bool is_closing() const override { return closing; }
    void on_document_windows_detached(document* d) override;
    // Behaviour events reach notify_accessibility; the view's other handlers answer false.
    bool on_event(view* v, block* element, event_behavior& e) override;

    // --- Popup and tool windows. ---
    // The elements the view's popup operations place are shown in top-level windows of their
    // own, owned by the view's window (view/window/window_popups.cpp). Flags: 1 animates, 2 gives
    // the popup the focus. True when the view's window is the active window or a child of it.
    bool is_active() override;
    bool open_popup_window_at(block* popup, block* anchor, const gool::point& at, int placement,
                              uint32_t flags) override;
    bool open_popup_window(block* popup, block* anchor, int placement, uint32_t flags) override;
    // The element hears code 19 and leaves the popup records, then its window is destroyed; true
    // when a window was destroyed.
    bool close_popup_window(block* element) override;
    // Runs the thread's messages while the menu is open; the item chosen, or none.
    tool::handle<block> track_popup_window_at(block* popup, block* anchor, const gool::point& at,
                                              int placement, bool animate) override;
    bool open_tool_window(block* element, int placement, int x, int y, uint32_t flags) override;
    bool close_tool_window(block* element) override;

    // --- Window procedure handlers (view/window/window_procedure.cpp, window_paint.cpp,
    // window_input.cpp); each runs with the window lock held unless it says otherwise. ---
    // Control 1, shift 2, alt 4: from the queue's key states (GetKeyState) for key-down
    // messages, from the keys' states now (GetAsyncKeyState) otherwise.
    static uint32_t key_modifiers(bool from_queue);
    // Tells the parent of a child window with WM_NOTIFY (NM_KEYDOWN: the key and its flags,
    // NM_CHAR: the character); true when the parent took the notice.
    bool notify_parent(UINT code, UINT first = 0, UINT second = 0);
    void on_mouse_down(LPARAM lParam, bool left);
    bool on_mouse_up(LPARAM lParam, bool left);
    bool on_mouse_dblclick(LPARAM lParam, bool left);
    bool on_mouse_move(WPARAM wParam, LPARAM lParam);
    bool on_mouse_wheel(WPARAM wParam, LPARAM lParam);
    // True when the key or the character was consumed.
    bool on_key_down(WPARAM wParam, LPARAM lParam);
    bool on_char(uint32_t character);
    // WM_CHAR: a non-Unicode window's bytes are read in the input code page.
    bool on_char_message(WPARAM wParam);
    void on_kill_focus(HWND to);
    // True for the window's own timers (-81, -82, -83, -85) and for element timers the view
    // handled.
    bool on_timer_message(uint32_t id);
    // The leave check: MOUSE_LEAVE unless the cursor is over this window or a window showing
    // an element of this document.
    void check_mouse_left();
    void on_window_size(int width, int height);
    void on_scroll_message(UINT message, WPARAM wParam);
    // WM_NCHITTEST for a document-drawn frame; handled FALSE without one or outside the client
    // area.
    LRESULT hit_test_frame(LPARAM lParam, BOOL& handled);
    LRESULT on_get_min_max_info(WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT reflect_control_message(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT on_ctl_color(HDC dc, HWND child, BOOL& handled);
    // The widget element of the document that hosts the child window; none when none does.
    block* widget_of_window(HWND child);
    // WM_NCPAINT of a window with a client edge: 0 when the themed edge was drawn, else 1.
    LRESULT paint_client_edge(HRGN update);
    bool needs_parent_background();
    void paint_parent_background(HWND target, HDC dc);
    // The gesture messages; they take the window lock themselves.
    LRESULT on_gesture_notify(LPARAM lParam, BOOL& handled);
    LRESULT on_gesture_message(WPARAM wParam, LPARAM lParam, BOOL& handled);
    // The paint road of WM_PAINT (handled FALSE for an empty client area), its transparent
    // form, WM_PRINTCLIENT's whole client area and the theme change.
    LRESULT on_paint_message(BOOL& handled);
    void paint_transparent();
    void print_client(HDC dc);
    void on_theme_changed();
    // WM_PAINT of a window without a view.
    static void paint_failure(HWND window);
    // The window of the last WM_PAINT that reached a view.
    static HWND current_paint_window();
    // The ANSI code page of the keyboard language (WM_INPUTLANGCHANGE).
    static UINT input_code_page();
    // The back buffer of one paint: BeginPaint, a memory device context with a bitmap of the
    // paint rectangle, filled white; end copies it to the window and ends the paint.
    struct paint_buffer {
        // False when there is nothing to paint into (an empty rectangle, no memory context).
        bool begin(HWND target);
        void end();
        HWND window = nullptr;
        PAINTSTRUCT ps{};
        RECT area{0, 0, 0, 0}; // logical, exclusive
        HDC memory_dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old_bitmap = nullptr;
        HGDIOBJ old_font = nullptr;
    };
    // The lead bytes of a character of a non-Unicode window waiting for the rest.
    char pending_chars[4] = {};
    int pending_char_bytes = 0;

    // --- Cursors and host requests. ---
    // The host's notification callback and its parameter (VantleSetCallback).
    struct host_callback {
        VantleNotifyCallback function = nullptr;
        void* parameter = nullptr;
    };
    // A cursor loaded from an absolute URL; its id is 32 plus its place in the table.
    struct cursor_entry {
        tool::string url;
        HCURSOR cursor = nullptr;
    };
    // The view's own table of URL cursors, appended to only, so an id stays valid for the life
    // of the view; at most max_url_cursors entries (a further URL gets the arrow, 0). Read and
    // written under its lock; the cursors it made go with it.
    static constexpr int max_url_cursors = 256;
    struct url_cursors {
        url_cursors() = default;
        url_cursors(const url_cursors&) = delete;
        url_cursors& operator=(const url_cursors&) = delete;
        ~url_cursors();
        std::mutex lock;
        tool::array<cursor_entry> entries;
    };
    url_cursors cursor_table;
    // Cursor ids 13 to 17: the hand (IDC_HAND, or a cursor drawn here on systems older than
    // Windows 2000) and the engine module's cursors; made once per process and kept.
    static HCURSOR hand_cursor();
    static HCURSOR module_cursor(int id);
    // Stores the id and shows its cursor: URL cursors from the table, the system and engine
    // cursors of ids 0 to 17; the arrow for any other id and for a URL cursor without data.
    void set_cursor(int32_t cursor) override;
    int cursor_id(const tool::string& url) override;
    // A URL cursor's bytes: a cursor or icon file read by the engine's icon reader.
    void on_cursor_data(pump::request& request) override;
    void set_cursor_data(const tool::string& url, const uint8_t* bytes, size_t size);
    // Asks the host first (the load-data notification), then serves "res:" from the engine
    // module's resources, then loads as the script-aware view does.
    bool load_data(pump::request& request, bool asynchronous) override;
    // The data-loaded notification: true when the host took the data over.
    bool announce_data_loaded(pump::request& request) override;
    // The attach-behaviour notification, then the behaviour libraries for library:name.
    bool find_behavior_library(const char* name, tool::handle<ctl>& behavior) override;
    bool find_element_behavior(block* element, const char* name,
                               tool::handle<ctl>& behavior) override;
    // The host-call notification (code 5); false without a callback.
    bool notify_host_values(int code, const tool::value& first, const tool::value& second,
                            tool::value& result) override;
    // Calls the host's callback with a notification record; 0 without a callback.
    unsigned int notify_host(void* record);
    // VantleDataReady during a load-data notification: the bytes become the request's data.
    // False outside a notification and for no bytes.
    bool data_ready(const uint8_t* data, size_t size);
    // The requests whose data the host promised to deliver later: their ids stay in the
    // request table (which keeps them alive) until the host delivers or the view goes.
    struct held_requests {
        held_requests() = default;
        held_requests(const held_requests&) = delete;
        held_requests& operator=(const held_requests&) = delete;
        // Takes the ids that are still held out of the request table.
        ~held_requests();
        void hold(uint32_t request_id);
        std::mutex lock;
        tool::array<uint32_t> ids;
    };
    held_requests requests_held_for_host;

    // --- Caption, state and clocks. ---
    // The document-drawn frame: the elements the root's selectors found, or empty.
    struct custom_frame {
        tool::handle<block> caption;
        tool::handle<block> minimize_button;
        tool::handle<block> maximize_button;
        tool::handle<block> icon;
        tool::handle<block> close_button;
        tool::handle<block> size_grip;
    };
    // The window state codes.
    enum window_state : int {
        window_shown = 1,
        window_minimized = 2,
        window_maximized = 3,
        window_hidden = 4,
        window_full_screen = 5,
    };
    // The window's text (at most 1023 characters read back); nothing without a window.
    static void set_caption(layout_view* v, const tool::ustring& text);
    static tool::ustring get_caption(layout_view* v);
    // The state from the show command of the last WM_SIZE (0 without a window); full screen is
    // a maximized window with WS_POPUP, WS_BORDER and WS_SYSMENU.
    static int get_window_state(layout_view* v);
    static void set_window_state(layout_view* v, int state);
    // A frame drawn by the document (the window becomes layered), or null for the standard
    // frame (WS_CAPTION again); the frame is recomputed at once.
    static void set_window_frame(layout_view* v, std::unique_ptr<custom_frame> frame);

    // --- Dialogs and closing. ---
    // The lParam of the WM_CLOSE by which a view asks its own window to close (a modal dialog
    // then answers 1), and the reply by which a window refuses.
    static constexpr LPARAM close_request_code = 0xAFED;
    static constexpr LRESULT close_refused_reply = 175;
    // Asks the top-level window of the view's document to close; true when it agreed (a reply
    // of 0). A refusal leaves the view unmarked; otherwise the view is marked and the window
    // procedure destroys its window after the message it is processing. A child window is only
    // marked (false); false without a document or a window.
    bool request_close();
    // After each message of an engine window: destroys the document's window of a marked view.
    static void destroy_if_close_requested(HWND window);
    // Set by request_close.
    bool close_requested = false;
    // Set when the document refused a WM_CLOSE (its close handler vetoed); request_close reads
    // it so that a refused close is not carried out after the message.
    bool close_refused = false;
    static void CALLBACK timer_proc(HWND target, UINT message, UINT_PTR id, DWORD time);
    static void CALLBACK animation_callback(UINT id, UINT message, DWORD_PTR user, DWORD_PTR first,
                                            DWORD_PTR second);
    // low when low >= high, else value kept within [low, high].
    static uint32_t clamp(uint32_t value, uint32_t low, uint32_t high);
    uint32_t time_ms() override;
    // On the window's thread: the posted-work timer (20 ms) unless it is armed already; from
    // any other thread, which cannot set the window's timers: "VantleAsyncUpdate" to the
    // window.
    void wake() override;
    void set_timer(int32_t id, uint32_t ms) override;
    bool add_animation(block* element, block_animator* animator, const style* new_record,
                       const style* old_record) override;
    void stop_all_animations() override;
    // The script-aware view's handlers, then the buttons of a custom frame.
    bool handle_behavior(block* element, event_behavior& e) override;
    // Whether the posted-work timer is armed; only the window's thread reads and writes it.
    bool posted_work_armed = false;

    // --- Media variables. ---
    void init_media_vars() override;
    // The window got a new client size: "width", "height" and "aspect-ratio" follow it, and
    // the media conditions run again when they changed.
    void refresh_size_media_vars(int width, int height);
    // A new client size (WM_SIZE): the size variables follow it before the view lays out for
    // it; a height of 0 (a measure at a width, a minimized window) leaves them as they were.
    void on_size(int width, int height) override;

    // --- Input method. ---
    // The input method's state of the window (below with the fields).
    struct ime_state;
    // A composition start: a Chinese or Japanese input method gets a 1x1 system caret (made
    // once), then the candidate window and the caret go to the caret rectangle.
    static void ime_begin_composition(ime_state& state, HWND window);
    // Places the candidate window and the caret at the caret rectangle; nothing while it is
    // empty or without an input context.
    static void ime_update_windows(ime_state& state, HWND window);
    static void ime_place_windows(ime_state& state, HIMC context);
    // Commits an unfinished composition (the input method sends it back as the result).
    static void ime_complete_composition(ime_state& state, HWND window);
    // The composition string of WM_IME_COMPOSITION with its cursor and converted clause; marks
    // the state composing. False without a string or an input context.
    static bool ime_get_composition(ime_state& state, HWND window, LPARAM flags,
                                    ime_composition& out);
    // The clause being converted: from the attributes for Japanese, the composed character for
    // Korean with CS_NOMOVECARET, none otherwise.
    static void ime_target_clause(ime_state& state, HIMC context, LPARAM flags,
                                  ime_composition& out);
    // The focus element's box as the caret rectangle: the window's own context comes back, an
    // unfinished composition is committed, and a non-empty box places the windows.
    static void ime_set_caret_rect(ime_state& state, HWND window, const gool::rect& caret);
    // The caret rectangle the focus element's behaviour reports, in client coordinates.
    static void ime_set_position(ime_state& state, HWND window, int left, int top, int right,
                                 int bottom);
    // The window procedure's input-method messages.
    void on_ime_start_composition();
    void on_ime_composition(LPARAM flags);
    void on_ime_end_composition();
    void on_ime_set_context(WPARAM active, LPARAM show_flags);
    // WM_INPUTLANGCHANGE: the keyboard language and whether its layout is an input method.
    void on_input_language_change();

    // --- The window view's fields, after those of its bases. ---
    // A re-entrant critical section held by the window procedure, the timer procedure, the
    // animation step and every exported window function.
    class window_lock {
    public:
        window_lock() { InitializeCriticalSection(&section_); }
        ~window_lock() { DeleteCriticalSection(&section_); }
        window_lock(const window_lock&) = delete;
        window_lock& operator=(const window_lock&) = delete;
        void lock() { EnterCriticalSection(&section_); }
        void unlock() { LeaveCriticalSection(&section_); }

    private:
        CRITICAL_SECTION section_;
    };
    // The input method's state of the window. composing is set while a composition string the
    // view got is unfinished; the caret rectangle is inclusive, in client coordinates, empty
    // while no caret position is known; the language is the keyboard layout's low word.
    struct ime_state {
        uint8_t composing = 0;
        uint8_t is_ime = 0;
        uint16_t language = 0x0400;
        uint8_t caret_created = 0;
        gool::rect caret_rect{0, 0, -1, -1};
        uint8_t context_active = 0;
    };

    uint16_t cursor = 0;
    HWND window = nullptr;
    HFONT font = nullptr;
    int32_t last_show_command = 0;
    std::unique_ptr<custom_frame> frame;
    uint8_t mouse_inside = 0;
    // Non-null only during a load-data notification.
    tool::array<uint8_t>* pending_sync_data = nullptr;
    uint8_t redraw_off = 0;
    gool::point last_client_mouse;
    uint8_t focus_by_click = 0;
    int32_t wheel_scroll_lines = 3;
    host_callback callback;
    uint8_t transparent_painting = 0;
    window_lock window_guard;
    ime_state ime;
    uint32_t animation_timer = 0;
    uint32_t animation_interval = 0;
    // Set from the start of the view's shutdown.
    bool closing = false;
    // The modal dialog record the view shows, not owned.
    void* dialog_record = nullptr;
};

extern template class drop_target<layout_view>;

// One message of a modal capture loop (the drag loop, the column resizer): false on WM_QUIT,
// which is posted again with its code for the application's own loop, and on an error.
bool pump_one_message();

// A COM variant as the engine's value (the script-call export's arguments): integers from
// VT_I2, VT_I4 and VT_UI1, floats from VT_R4 and VT_R8, strings from VT_BSTR, bools from
// VT_BOOL; undefined for every other type.
tool::value value_from_variant(const VARIANT& v);

} // namespace html
