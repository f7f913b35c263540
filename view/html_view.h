// The view: the object that shows one document and owns what is not part of the element tree
// (focus, hover, capture, popups, timers, posted events and tasks, pending updates, media
// variables), with the road that carries events through the element tree to behaviours. The
// forms of view (script-aware, window, windowless) override what needs their owner.
#pragma once

#include "core/tool_array.h"
#include "core/tool_bidi.h"
#include "core/tool_geometry.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "dom/deferred_updates.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "layout/box/layer_list.h"
#include "net/html_pump.h"
#include "net/locked_resource_stack.h"
#include "platform/kernel32/win32_types.h"
#include "view/html_event.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qrl {
class VM;
}

namespace gool {
class surface;
class printer_surface;
} // namespace gool

namespace html {

class style_set;
class style;
class style_sheet;
class element_delegate;
class ctl;
class block_animator;
class layer_list;
class selection;
class view;

// Work that must not run inside the current event: posted to a view and run on its thread by
// process_posted, then released.
class task : public virtual tool::resource {
public:
    virtual void run() = 0;
};

// One running element timer of a view.
struct element_timer {
    tool::handle<block> element;
    // 1001 and up, unique in the process.
    uint32_t owner_id = 0;
    // Given by whoever started the timer; the element's own style timer has all ones.
    uint32_t cookie[2] = {0, 0};
    uint32_t period_ms = 0;
    // 1 behaviour, 2 host API, 3 style timer, 4 script function.
    int32_t kind = 0;
};

// The times of the last four wheel steps, oldest first from the oldest index.
struct wheel_history {
    uint32_t times[4] = {0, 0, 0, 0};
    int oldest = 0;
    int next_free = 0;
    int count = 0;
    bool full = false;
};

// Held on the stack by whoever delivers an event from outside: the outermost scope (or a
// forced one) flushes the view's deferred updates when it closes, unless told not to.
class event_scope {
public:
    event_scope(view* v, block* element, bool suppress_flush, bool force);
    ~event_scope();
    event_scope(const event_scope&) = delete;
    event_scope& operator=(const event_scope&) = delete;

private:
    tool::handle<tool::resource> view_ref_;
    view* view_;
    tool::handle<block> element_;
    int32_t saved_depth_;
    bool suppress_flush_;
    bool force_;
};

// A popup shown next to an anchor or at a point: the anchor (the popup's document when it was
// shown at a point without one), the popup, and the element that had the focus when the popup
// took it (empty when it did not take the focus).
struct popup_record {
    popup_record() = default;
    popup_record(block* anchor, block* popup_element, block* focus_element = nullptr)
        : owner(anchor), popup(popup_element), focus(focus_element) {}

    tool::handle<block> owner;
    tool::handle<block> popup;
    tool::handle<block> focus;
};

// A view is its own finished-request queue and its own loader: the loader's workers hand
// finished requests to request_done, which queues them; the view's thread takes them out.
// The view is also its own event handler: the base handles nothing, the forms that override
// it see every sent event first and last.
class view : public queue,
             public pump::loader,
             public event_handler,
             public view_services,
             public virtual tool::resource {
public:
    typedef html::posted_event posted_event;

    // Nothing shown, every list empty; the media variables "screen" and "desktop" are true and
    // the default style is Verdana 10pt, right-to-left when asked.
    explicit view(view* parent_view = nullptr, bool right_to_left = false);
    view(const view&) = delete;
    view& operator=(const view&) = delete;
    // Unlinks the layer list, shuts down, then stops the loader. A concrete form shuts the view
    // down in its own destructor, while its overrides still exist.
    ~view() override;

    // Closes the document and stops everything the view runs; the first call dispatches the
    // events still queued, a later one finds everything empty.
    void shutdown();
    // Appends a task to the task list and wakes the owner; a unique task already listed is
    // not added again (false), the owner is still woken.
    bool post_task(task* t, bool unique);
    // On the view's thread: dispatches the posted events (those posted meanwhile too), runs
    // the tasks taken out at the start, hands finished requests to on_data_arrived. True when
    // nothing was waiting.
    bool process_posted();
    // Delivers a finished request on the view's thread: to the view it names, to the element
    // that asked for it while that is in a view, as the new document, or to the document by
    // its kind (images, style sheets and the other counted kinds raise delivered).
    virtual bool on_data_arrived(const tool::handle<pump::request>& r, int& delivered);
    // The media variables: "screen" and "desktop" true in the base.
    virtual void init_media_vars();
    // The default style record: elements whose style leaves the font family unset take it.
    style* default_style() const { return default_style_record.ptr(); }
    void set_view_kind(int32_t kind) { view_kind_word = kind; }
    // The script features the host granted to the remote documents of this view
    // (VANTLE_REMOTE_FEATURES); none by default.
    uint32_t remote_script_features = 0;
    int32_t view_kind() const { return view_kind_word; }
    // Asks the script side whether the document may close; the base agrees.
    virtual bool can_close_document(document* d, bool forced) {
        (void)d;
        (void)forced;
        return true;
    }
    // The owner's timer, cursor and immediate repaint.
    virtual void set_timer(int32_t id, uint32_t ms) = 0;
    virtual void set_cursor(int32_t cursor) = 0;
    virtual void update_window_now() = 0;
    // The mouse position in view coordinates; the base has none, (0, 0).
    virtual gool::point cursor_pos() { return gool::point(0, 0); }
    // A window that an element hosted is no longer needed; the base has none to destroy.
    virtual void destroy_window(HWND window) { (void)window; }
    // The road's walks keep their in-view answers while the view hears of no change in its
    // tree; the tree operations that tell the view count one here.
    void note_tree_change() { ++tree_changes; }

    // Operations whose base answers are fixed; the forms that have a window, a host or scripts
    // override them.
    tool::hash_table<tool::ustring, tool::value>& media_vars() { return media_variables; }
    uint32_t time_ms() override;
    // Starts a system drag-and-drop; the base has no window for it (-1).
    virtual int do_drag_drop(block* source, tool::resource* data, uint32_t allowed_effects) {
        (void)source;
        (void)data;
        (void)allowed_effects;
        return -1;
    }
    virtual bool load_script_url(const tool::string& url) {
        (void)url;
        return false;
    }
    // Tells the host or the scripts that a request's data arrived; true when consumed.
    virtual bool announce_data_loaded(pump::request& request) {
        (void)request;
        return false;
    }
    // The text of a document without content.
    virtual const char* blank_document_html() const { return "<HTML><BODY>&nbsp;</BODY></HTML>"; }
    virtual HWND get_hwnd() { return nullptr; }
    // The colour of the window background (system colour 5).
    virtual uint32_t default_background();
    virtual void on_state_changed() {}
    virtual void adjust_window_rect(gool::rect& r) { (void)r; }
    virtual void move_window(const gool::rect& r) { (void)r; }
    virtual bool on_activate(int mode) {
        (void)mode;
        return false;
    }
    virtual bool has_child_windows() { return false; }
    bool has_popup_records() const { return !popups.is_empty(); }
    bool has_open_popups() const { return !open_elements.is_empty(); }
    void focus_child_window(HWND window, int reason) override {
        (void)window;
        (void)reason;
    }
    virtual void enable_ime(bool on) { (void)on; }
    virtual void element_script_value(block* element, tool::value& out) {
        (void)element;
        (void)out;
    }
    virtual bool is_active() { return true; }
    // Shows the element in a tool window of its own at the placement code and view point;
    // the base view has no windows (false).
    virtual bool open_tool_window(block* element, int placement, int x, int y, uint32_t flags) {
        (void)element;
        (void)placement;
        (void)x;
        (void)y;
        (void)flags;
        return false;
    }
    virtual bool close_tool_window(block* element) {
        (void)element;
        return true;
    }
    virtual bool notify_host_values(int code, const tool::value& first, const tool::value& second,
                                    tool::value& result) {
        (void)code;
        (void)first;
        (void)second;
        (void)result;
        return false;
    }

    // A request of the view's loader has finished; any thread. Queues it and wakes the view.
    void request_done(const tool::handle<pump::request>& r) override;
    // Asks the owner to have the view's thread take out what is queued for it soon; any
    // thread. Each form reaches its owner its own way.
    virtual void wake() = 0;

    // The root element of the view's document; none while no document is loaded.
    block* root_element() override;
    // True only for the views of the print pager.
    bool is_print_view() const override = 0;
    // The view's origin in its window and on the screen.
    gool::point origin_in_window() override = 0;
    gool::point origin_on_screen() override = 0;
    // Moves a hosted child window to a rectangle (inclusive corners) and shows or hides it; the
    // base has no windows to place.
    virtual void place_child_window(HWND window, const gool::rect& where, bool visible) {
        (void)window;
        (void)where;
        (void)visible;
    }
    // A behaviour of the name from the host or an external library; false when none knows it.
    virtual bool find_behavior_library(const char* name, tool::handle<ctl>& behavior) {
        (void)name;
        (void)behavior;
        return false;
    }
    // The same search for the element that names the behaviour; the forms that tell their host
    // which element asks override it.
    bool find_element_behavior(block* element, const char* name,
                               tool::handle<ctl>& behavior) override {
        (void)element;
        return find_behavior_library(name, behavior);
    }
    // The style set the view keeps for an element (none when it keeps none).
    style_set* style_set_of(block* element) override = 0;

    // The per-group offer of an event to the element's behaviour chain, called by the
    // element's entry points: every subscribed behaviour is called, handled or not; true when
    // the event is marked handled. Link, scroll, focus, key and mouse events are refused to a
    // disabled element.
    virtual bool handle_gesture_event(block* element, event_gesture_pos& e);
    virtual bool handle_exchange_event(block* element, event_exchange& e);
    virtual bool handle_link_event(block* element, event_link& e);
    virtual bool handle_behavior(block* element, event_behavior& e);
    virtual bool handle_scroll(block* element, event_scroll& e);
    virtual bool handle_focus(block* element, event_focus& e);
    virtual bool handle_key(block* element, event_key& e);
    virtual bool handle_mouse(block* element, event_mouse& e);
    // A tick of an element timer: the first subscribed behaviour that answers ends the offer.
    virtual bool handle_timer(block* element, uint32_t id_low, uint32_t id_high, int kind);
    // The element's new size goes to every subscribed behaviour, then its size-changed handler.
    virtual void handle_size(block* element, int width, int height);
    // Data for the element: the first subscribed behaviour that answers ends the offer.
    virtual bool handle_data_arrived(block* element, pump::request& request);
    virtual bool handle_element_data(block* element, pump::request& request);
    // Methods by name, offered to every behaviour of the element (of the view-level list
    // without one) until one answers.
    virtual bool call_behavior_method(block* element, const char* method, const tool::value* argv,
                                      int argc, tool::value& result);
    virtual bool call_behavior_script_method(block* element, qrl::VM* vm, const uint64_t* argv,
                                             int argc, uint64_t& result);
    // A method-call block offered to the view-level handlers that subscribe to method calls.
    bool call_method(method_params& params) override;

    // The sent roads: a grabbing element outside the target hears the event first, then the
    // target's road runs (view handler, view-level list, root to receiver, receiver to root,
    // list, view handler). True when the event ended up handled.
    bool send_event_to_tree(block* target, event_key& e);
    bool send_scroll_event(block* target, event_scroll& e);
    bool send_link_event(block* target, event_link& e);
    bool send_focus_event(block* target, event_focus& e);
    bool send_behavior_event_to_tree(block* target, event_behavior& e);
    bool send_mouse_event_plain(block* target, event_mouse& e);
    // The positional roads: with a grabbing element that does not logically contain the
    // element, the event goes to the grabbing element alone.
    bool route_to_capture(block* element, event_mouse& e);
    bool route_gesture(block* element, event_gesture_pos& e);
    bool send_gesture_event(block* target, event_gesture_pos& e);
    bool send_exchange_event(block* target, event_exchange& e);
    // The bare exchange walks between an element and a stop element (excluded).
    bool exchange_sinking(block* element, block* stop, event_exchange& e);
    bool exchange_bubbling(block* element, block* stop, event_exchange& e);

    // The view-level handler list: behaviours attached to the whole view.
    void append_view_handler(ctl* behavior);
    void remove_view_handler(ctl* behavior);
    void remove_all_view_handlers();
    ctl* find_view_handler(const char* name);
    // Builds a behaviour event: popup ready (8) and popup dismissed (9) are posted, the
    // others sent at once; then the target hears of it through on_behavior_event.
    virtual bool dispatch_behavior_event(block* source, block* target, uint32_t code, int reason);
    // Sends a behaviour event along the behaviour road at once; when it was handled and the
    // mouse is not where the view last saw it, re-checks the element under the cursor.
    virtual bool send_behavior_event(event_behavior& e);
    // Queues a copy of a behaviour event under the view lock and wakes the owner; with only
    // once set, an equal record already queued drops the copy (and nobody is woken). Any thread.
    void post_event(const event_behavior& e, bool only_once) override;
    // A behaviour event with the element as target and source, reason 0.
    virtual void post_behavior_event(block* element, uint32_t code, bool only_once);
    // Queues a delayed element call that runs after the current event.
    bool post_call(block* element, element_delegate* call) override = 0;
    // A posted event that is not marked for its element: the base sends it.
    virtual bool dispatch_posted_event(posted_event& e);

    // Requests data; true when the data arrived at once.
    bool request_data(pump::request& request) override = 0;
    // A document's requests are all complete.
    void on_requests_complete(document* d) override = 0;
    // Cursor data arrived for a request.
    void on_cursor_data(pump::request& request) override = 0;
    // The cursor id of a cursor loaded from an absolute URL: 32 plus its place in the view's
    // cursor table. The base view keeps no table and answers 0 (the arrow).
    int cursor_id(const tool::string& url) override {
        (void)url;
        return 0;
    }
    // Repaints the element's area: a popup's box; an inline element that is not positioned
    // through the nearest ancestor with a box of its own; nothing for an element that is not
    // displayed. The positioned children are collected again.
    void refresh_element(block* element) override;
    // Hands the element to the deferred updates, deferred when relayout is set, else at once;
    // schedules an update first when nothing was pending.
    void request_element_update(block* element, bool relayout) override;
    // Makes sure that an update runs soon even when no event is running: wakes the owner.
    virtual void schedule_update();
    // Recomputes the scroll ranges of the document (after a flush of updates).
    void update_scroll_ranges() override;
    // Repaints the whole view.
    void refresh() override;
    // Places an element that keeps its own layout (a popup) against its anchor, whose border
    // box in view coordinates is given.
    void place_out_of_flow(block* element, block* anchor, const gool::rect& anchor_box) override;
    // Marks a rectangle in view coordinates for repainting.
    void refresh_rect(const gool::rect& area) override = 0;
    // Repaints an area (a scroll bar's).
    virtual void invalidate(const gool::rect& area) = 0;
    // (0, 0, width - 1, height - 1).
    gool::rect client_rect() override = 0;
    // The size of the client area: the percentage base of a root element.
    // Scrolls the container and its scrolling ancestors until the rectangle (view
    // coordinates) shows, clamped to each scroll range; to top brings its top edge to the
    // container's. False when it showed in the container already (to top false), true once
    // the top of the chain was reached.
    bool scroll_into_view_now(block* container, const gool::rect& area, bool to_top,
                              int mode) override;
    // Asks the element's scrolling container to bring it into view (its top to the
    // container's top with to_top); true without scrolling for positioned, moved and popup
    // elements, false without a visible container, else the container's answer.
    bool scroll_to_view_now(block* element, bool to_top, int mode) override;
    // Re-resolves the styles of the whole document and lays it out again for the client size.
    void restyle_all() override;
    // Flushes the deferred updates; the window forms then repaint their window at once.
    virtual void update_now();

    // Closes every popup anchored inside the element (unless the element lies inside that
    // popup), then the element itself when it is a popup.
    void close_popups_within(block* element) override;

    // --- What the forms of view answer about their owner's screen and window. ---
    // The size of the whole window; the client size in the base.
    virtual gool::size window_size() { return client_size(); }
    // The screen's usable size; the client size in the base.
    virtual int screen_width() { return client_rect().width(); }
    virtual int screen_height() { return client_rect().height(); }
    // The screen point of the document's client origin, and the top-left corner of the window
    // that shows it; (0, 0) in the base.
    virtual gool::point document_origin_on_screen() { return gool::point(0, 0); }
    virtual gool::point window_position() { return gool::point(0, 0); }
    // The height and width the document needs: its margins, borders and paddings around its
    // content, or around its minimum size when that is larger; 0 without a document. The
    // height lays the document out first.
    int content_height();
    int content_width();
    // Flushes the deferred updates, then recomputes the document's boxes where needed.
    void ensure_layout();
    // Restyles the whole document, repaints it and places the hosted windows again.
    void restyle_all_and_refresh();

    // --- Keyboard and focus (view/events/view_keyboard.cpp) ---
    // The moves of advance_focus and focus_target; the "by program" forms give reason 0.
    enum focus_move : int {
        FOCUS_NEXT = 0,
        FOCUS_PREVIOUS = 1,
        FOCUS_FIRST = 2,
        FOCUS_LAST = 3,
        FOCUS_FIRST_BY_PROGRAM = 8,
        FOCUS_LAST_BY_PROGRAM = 9,
    };
    // A key (code KEY_DOWN, KEY_UP or KEY_CHAR; modifiers Ctrl 1, Shift 2, Alt 4) goes to the
    // focus element, or to the current item inside it, else to the document; when nobody
    // handles it, the document-wide keys apply. False without a document.
    virtual bool on_key(uint32_t code, uint32_t key, uint32_t modifiers);
    using event_handler::on_key;
    // Input-method text as a key event of code 4 (final) or 3 (still composed), with the
    // converted clause (start, end) and the cursor.
    virtual bool on_ime_text(bool final_text, const char16_t* text, int length,
                             int32_t target_start, int32_t target_end, int32_t cursor);
    // The document-wide keys: Tab and Shift+Tab, Enter and Esc on the default and cancel
    // buttons, then the element whose accesskey names the key.
    bool handle_access_keys(uint32_t code, uint32_t key, uint32_t modifiers);
    // The access-key name of a key ("!X" plain, "^X" with Ctrl, "X" with Alt alone); empty
    // when Shift is held, for the Alt key itself and for keys without a name.
    static tool::string key_event_name(uint32_t key, uint32_t modifiers);
    // The tab-order candidate that a move selects; wrapped tells that the order ran past
    // its end. None when there is nothing to move to.
    block* focus_target(int mode, bool& wrapped);
    // Moves the focus in tab order; false when nothing changed.
    bool advance_focus(int mode);
    // Whether the tab order wraps at its end (a windowless view stops there).
    virtual bool focus_can_wrap() { return true; }
    // Tabbing ran off the end: true when the owner took the focus out of the view.
    virtual bool focus_leaves_view(bool forward) {
        (void)forward;
        return false;
    }
    // Gives the focus to the element (a label's target, else its nearest focusable ancestor;
    // none takes it away), with the focus events; a receiver of the loss may veto the move.
    // Reasons: 0 by program, 1 by mouse, 2 and 3 by keyboard forward and backward. True unless
    // the call was refused outright.
    bool set_focus_element(block* element, int reason, bool force = false) override;
    // Told after each focus move; the base does nothing.
    virtual void on_focus_changed(block* element, bool got) {
        (void)element;
        (void)got;
    }
    // The view's window got the keyboard focus (back to the last focus element, a dialog's
    // default button, else the first tab stop) or lost it (the focus element loses it).
    virtual bool on_window_focus(bool got);
    // The element with CURRENT in the focus scope of the element (of the focus without one),
    // nested focus scopes left out; none when there is none.
    block* find_current_element(block* element);
    // Clears CURRENT on the other current element of the element's focus scope; false when
    // the element is that one.
    bool set_current_element(block* element);
    // The element under the root that hosts the window; none when none does.
    static block* find_window_host(block* root, HWND window);

    // The element's behaviours were all detached: the script side forgets its handlers.
    virtual void detach_scripts(block* element) { (void)element; }
    // Gives the element the script class that its computed style's prototype names; the
    // record last applied before is given.
    virtual void bind_prototype(block* element, const style* old_record) = 0;

    // Set while the view shuts down.
    bool is_closing() const override = 0;
    // A document's hosted windows leave the view.
    void on_document_windows_detached(document* d) override = 0;

    // Places the window that the element hosts: nothing unless it hosts one and is not the
    // document's root; a popup's window goes over its visual border box on the screen, any
    // other over its content box in view coordinates, shown while the element is visible.
    void update_child_window(block* element);

    // --- Popups (view/view_popups.cpp). Every operation holds the view lock for its run. ---
    // Placement codes of show_popup: keypad points 1-9 (a corner, an edge's middle or the
    // centre of the popup on the same point of the anchor), 2 below and 8 above the anchor, 20
    // left and 22 right of it; 2, 4, 6, 8, 20 and 22 flip to their opposite, at most once,
    // when the work area cuts the popup. With bits 16-19 set, the word is two keypad points:
    // the popup's (bits 16-19) goes on the anchor's (bits 0-3), fitted without flipping.
    static constexpr uint32_t placement_keypad_shift = 16;
    // Shows the popup next to the anchor: closes the other popups that do not hold the anchor
    // (none for the thread's tooltip, which never takes the focus), records it, lays it out in
    // the work area, places it and writes a flipped code back. False when it is shown already
    // or the code is unknown (the record then stands, and the caller hides the popup).
    virtual bool show_popup(block* anchor, block* popup, uint32_t& placement, bool focus);
    // Shows the popup with its keypad point (1-9, anything else 7) on a view point; without an
    // anchor the popup's document stands in the record.
    virtual bool show_popup_at(block* anchor, const gool::point& at, block* popup, bool focus,
                               int placement);
    // Shows an element free-standing (a tool window's) with its keypad point on a view point.
    virtual bool show_popup_in(block* element, int& placement, const gool::point& at, bool focus);
    // Takes the popup's record away: POPUP_DISMISSED, out of the service container, the hover
    // and focus repaired, the anchor's OWNS_POPUP cleared by a task after the current event.
    // Always true.
    virtual bool hide_popup(block* popup);
    // Closes every recorded popup that is not dragged and does not hold the element kept open.
    virtual void close_all_popups(block* keep_open);
    // A free-standing element's window closed: false when it was not open.
    virtual bool popup_closed(block* element);
    // The area popups may lie in, in view coordinates: the base answers the screen.
    virtual bool work_area(block* element, gool::rect& out);
    // Moves the rectangle into the area available to popups next to the anchor rectangle (the
    // view's own area in the base); true when it fitted already.
    virtual bool fits_work_area(gool::rect& area, const gool::rect& anchor);
    // Shows the popup next to the anchor in a popup window of its own; flags 1 animates, 2
    // gives it the focus. The base view has no windows and opens none.
    virtual bool open_popup_window(block* popup, block* anchor, int placement, uint32_t flags) {
        (void)popup;
        (void)anchor;
        (void)placement;
        (void)flags;
        return false;
    }

    // True when the element is a popup that stands in the list of open popups.
    bool has_popup(const block* element) const;
    // The owner recorded for a popup (searched from the last record); none without a record.
    block* popup_owner(const block* popup) const;
    // The popup opened for an owner (searched from the last record); none without one.
    block* popup_of_owner(const block* owner) const;

    // Whether a change of the masked states of the element can change any style: asks the
    // element's style set within the scope of its style-set name, then the master sheet.
    bool states_affect_style(block* element, bool around, uint64_t changed_mask);

    // The index of a popup in the popup records, and of an element in the open elements,
    // both searched from the last; -1 when absent.
    int popup_index(const block* element) const;
    int open_popup_index(const block* element) const;

    // The logical parent on the event road: a popup's owner while the view records one, the
    // parent otherwise.
    block* logical_parent_of(block* element) const;
    // The element when it is null or the lowest element whose logical chain up to the root has
    // no disabled element; null when the root itself is disabled.
    block* nearest_enabled(block* element) const;

    // --- Element values, element timers, animations and media conditions ---
    // The element's value: the base offers it to the element's behaviours, else reads or
    // writes its text (a widget's "value" attribute); the script-aware view overrides them.
    virtual bool get_value(block* element, tool::value& value);
    virtual bool set_value(block* element, const tool::value& value);
    bool get_element_value(block* element, tool::value& value);
    bool set_element_value(block* element, const tool::value& value);
    // Starts a timer for the element that fires every ms milliseconds until stopped or its
    // handler answers false; one of the same element, kind and cookie is replaced. Kinds: 1
    // behaviour, 2 host API, 3 style timer, 4 script function.
    virtual void start_element_timer(block* element, uint32_t ms, uint32_t cookie_low,
                                     uint32_t cookie_high, int kind);
    // Stops the latest timer of the element with the kind and the same cookie.
    virtual void stop_element_timer(block* element, uint32_t cookie_low, uint32_t cookie_high,
                                    int kind);
    virtual void stop_all_element_timers();
    // The owner's timer of the id fired: the element's timer entry runs with the owner timer
    // stopped, which starts again while the entry answers true. Ids below 1000 are the
    // owner's own (false).
    virtual bool on_timer(uint32_t owner_id);
    // A scroll-bar request (a scroll code and position) for the element that hosts the window
    // with the bar; false when the element hosts none.
    using event_handler::on_scroll;
    bool on_scroll(bool vertical, int code, int position, block* element);

    // Starts the animator on the element and steps it once at once; a running animated-image
    // animator is kept instead of a new one, any other running animation is stopped first.
    // The records are the new style and the one before.
    bool add_animation(block* element, block_animator* animator, const style* new_record,
                       const style* old_record) override;
    // Starts an animator by its number (1 blend, 2 expand, 9 the style's animation handlers)
    // towards the new style; false for other numbers.
    virtual bool create_animator(block* element, int number, const style* new_style);
    // Starts the animator on the element as a transition from its earlier style to its
    // current one (resolved first while it is unresolved): add_animation with both.
    virtual bool start_transition(block* element, block_animator* animator);
    // Stops the element's animation: detached, ended, refreshed and announced.
    void stop_animation(block* element) override;
    void remove_animation(block* element) override;
    virtual void stop_all_animations();
    // Steps every animation that is due: the shortest delay asked for, 0xFFFFFFFF when no
    // animator asked for one, 0 when nothing animates.
    uint32_t step_animations(uint32_t now);

    // Runs a compiled condition of the document over the media variables and stores whether
    // it holds in result; false (result as it was) without a program or on a run-time error.
    bool eval_css_script(document* d, style_sheet* program, uint8_t& result) override;
    // Sets one media variable, runs the conditions of the shown documents again and restyles
    // a document where a result changed.
    void set_media_var(const tool::ustring& name, const tool::value& value);
    // Merges the keys and values of a map into the media variables (emptied first with reset)
    // and evaluates the conditions again.
    void set_media_vars(const tool::value& map, bool reset, bool update);
    // Stores each name of the comma-separated list (spaces around a name dropped) as true,
    // after emptying the table when reset is set; then runs the media conditions again,
    // restyling where a result changed when update is set.
    void set_media_type(const char16_t* text, int length, bool reset, bool update);
    // Fills the media variables again and restyles what their change asks for.
    void update_media();
    // Runs every condition of the root document and of the documents inside it again; when
    // one changed and update is set, the document is restyled. True when any changed.
    bool evaluate_media(bool update);
    // The same for the documents at and below the element (a frame's document and those nested
    // in it).
    bool evaluate_media_below(block* element, bool update);

    // --- The scripts that style sheets include ---
    // Includes a script resource (@include) into the document; the base view runs no
    // scripts and answers false.
    bool include_script(document* d, const tool::string& url, const tool::string& type) override {
        (void)d;
        (void)url;
        (void)type;
        return false;
    }

    // --- What the style's change application asks of the view. ---

    // The record that stands as the parent of the root element and gives get_font its
    // defaults: "Tahoma" at 10pt, black. Made on first use.
    const style* base_style() override;
    // Starts animating the element's animated background or foreground image (kind 3); true
    // when an animator was started. The base view has no animation clock and starts none.
    bool start_image_animation(block* element, int kind, const style* record) override;
    // Behaviours were attached or detached by a change of the element's behaviour list.
    void behaviors_changed(block* element, const tool::string& old_list,
                           const tool::string& new_list) override;
    // Closes an open popup; takes a popup element that is not open out of the view's records.
    // The base view answers true.
    bool close_popup(block* element) override;
    bool remove_popup(block* element) override;

    // The view's fields, in their order in the object.
    tool::handle<document> doc;
    int32_t client_width = 0;
    int32_t client_height = 0;
    tool::handle<style> default_style_record;
    uint8_t right_to_left = 0;
    std::atomic<int32_t> paint_depth{0};
    tool::handle<block> hover_element;
    tool::handle<block> active_element;
    tool::handle<block> capture_element;
    uint8_t capture_grab = 0;
    tool::handle<block> focus_element;
    tool::handle<block> event_grabber;
    tool::handle<block> drag_element;
    tool::handle<block> drag_source_element;
    wheel_history wheel;
    int32_t wheel_direction = 0;
    gool::point drag_origin;
    // The behaviour that runs the current in-view drag, with its ghost and dragging mode.
    tool::handle<ctl> drag_driver;
    tool::handle<block> drag_ghost;
    uint32_t drag_mode = 0;
    tool::handle<block> last_focus_element;
    tool::array<element_timer> element_timers;
    uint8_t smooth_scrolling = 1;
    uint8_t focus_redirected = 0;
    int32_t event_depth = 0;
    // --- Services of relayout requests. ---
    // Runs the delegate's element operation later, with the view's pending updates.
    void queue_call(element_delegate* call) override;
    // The rectangle, in view coordinates, in which a popup of the element may lie; the client
    // area by default.
    gool::rect popup_area(block* element) override;
    // Asks for the whole view to be updated (relaid out scroll ranges and repainted).
    void request_full_update() override;

    // The popup records, the latest last.
    tool::array<popup_record> popups;
    // Elements shown in windows of their own (tool windows), the latest last.
    tool::array<tool::handle<block>> open_elements;
    // Head of the singly linked list of view-level handlers.
    tool::handle<ctl> view_handlers;
    gool::point last_mouse_pos;
    uint32_t last_mouse_buttons = 0;
    uint32_t last_mouse_modifiers = 0;
    uint32_t last_mouse_code = 0;
    int32_t view_kind_word = 0;
    uint8_t shutdown_flushed = 0;
    // Guards the posted-event queue, the task list and the popup lists; re-entrant.
    std::recursive_mutex lock;
    view* parent = nullptr;
    int32_t focus_change_depth = 0;
    tool::handle<block> gesture_element;
    gool::point gesture_point;
    double gesture_value = 0.0;
    uint32_t gesture_time = 0;
    tool::array<posted_event> posted_events;
    tool::array<tool::handle<task>> tasks;
    tool::array<tool::handle<block>> animations;
    uint64_t tree_changes = 0;

    // --- What scroll bars ask of the view. ---
    // Gives the element the capture as a grab: every mouse event then goes to the element
    // itself, none to its descendants.
    void set_capture_grab(block* element) override;
    // The system's thickness of a vertical and of a horizontal scroll bar.
    int scrollbar_width() override;
    bool popups_have_windows() override { return get_hwnd() != nullptr; }
    int scrollbar_height() override;

    // --- What the image and widget elements ask of the view. ---
    // Loads one request at once and delivers it: the requesting element's behaviours see it
    // first; then the view's load operation runs synchronously; when it served the request, it
    // is delivered by on_data_arrived. False when the request was not served.
    bool load_data_now(pump::request& request) override;
    // The native window a widget element would get from the view; none in every view of this
    // engine, so only a window that the host attached is ever hosted.
    HWND create_element_window(block* element) override {
        (void)element;
        return nullptr;
    }
    // Takes back the window a widget element hosted as it leaves the view; nothing to do here.
    void release_element_window(block* element, HWND window) override {
        (void)element;
        (void)window;
    }
    // The baseline of a hosted window of the height; 0 in every view of this engine.
    int element_window_baseline(HWND window, int height) override {
        (void)window;
        (void)height;
        return 0;
    }

    // --- Document loading. ---
    // Loads the document at a URL synchronously; false when nothing could be read (the
    // current document stays).
    bool load_url(const tool::ustring& url);
    // Loads a local file through a read-only mapping; false when it cannot be opened.
    bool load_file_path(const tool::ustring& path);
    // Loads bytes as the document found at the URL, once resolve_document_url agrees.
    bool load_bytes(const tool::string& url, const uint8_t* bytes, int length);
    // Loads the blank document (blank_document_html under "resource://blank").
    bool load_blank();
    // The one place where a document replaces another: true when the new one was installed
    // (empty bytes show the error page); false when the current one may not close or the
    // input gave no element (the blank document is then shown).
    virtual bool load_document(const tool::string& url, const uint8_t* bytes, int length,
                               const tool::string& charset);
    // Moves the view's document into the handle and clears its view link.
    void take_document(tool::handle<document>& out);
    // Takes the other view's document; its styles are resolved again for this view.
    virtual void adopt_document(view* other);
    // The view's load operation: true when the request was served at once. data: URLs and
    // local files are served here; HTTP and HTTPS are fetched on this thread unless
    // asynchronous, else queued to the loader's workers (false); any other scheme is not
    // served. The bodies are the loading subsystem's.
    virtual bool load_data(pump::request& request, bool asynchronous);
    // The loader's step before an HTTP request is queued to the workers: the requesting
    // element becomes busy and incomplete, and the request counts as pending for the document
    // it belongs to (its requester's, else the view's) until its data arrive (on_data_arrived,
    // which clears the marks; the document's own marks go when its last pending request
    // arrives).
    void on_request_queued(pump::request& request) override;
    // Posts DOCUMENT_COMPLETE for the element.
    virtual void post_document_complete(block* element);
    // Replaces or surrounds the element's content with HTML; where: 0 content replaced, 1
    // appended, 2 prepended, 3 the element replaced, 4 before it, 5 after it, 16 as 0 and laid
    // out again in place. False when the parse gave no body.
    bool set_element_html(block* element, const uint8_t* bytes, int length, int where);
    // The HTML an element requested becomes its content (blocks, cells and widgets only).
    bool load_element_html(block* element, const uint8_t* bytes, int length,
                           const tool::string& charset);
    // Parses bytes into a new document (the view's, or one a frame holds), decoded first (a
    // UTF-8 mark dropped, UTF-16 turned into UTF-8), once on_document_created has prepared its
    // scripts.
    void parse_document(document* d, const uint8_t* bytes, int length, const tool::string& charset);
    // Ends the loader's pool and releases every finished request still queued.
    void cancel_outstanding_loads();
    // Delivers finished requests while the document waits for its style sheets, within the
    // connection time-out; then those already queued.
    void wait_for_style_sheets(document* d);
    // Hooks of the forms of view: a chance to refuse the bytes or rewrite the URL, the news
    // that the document exists, and the run of its scripts.
    virtual bool resolve_document_url(const uint8_t* bytes, int length, tool::string& url) {
        (void)bytes;
        (void)length;
        (void)url;
        return true;
    }
    virtual void on_document_created(document* d) { (void)d; }
    virtual void run_document_scripts(document* d) { (void)d; }

    // --- Element services (view/view_element_services.cpp). ---
    // The surface bound for a paint or print pass; outside one the measuring surface, made on
    // first use.
    gool::surface* drawing_surface();
    // Binds a surface as the view's current surface for its lifetime, dropping the measuring
    // surface on entry and any made meanwhile on exit; at its end no surface is bound.
    class reset_paint_state {
    public:
        reset_paint_state(view* v, gool::surface* surface);
        ~reset_paint_state();
        reset_paint_state(const reset_paint_state&) = delete;
        reset_paint_state& operator=(const reset_paint_state&) = delete;

    private:
        view* view_;
    };
    // Brings the element into view: false when it is not visible; while updates are pending
    // the request is kept (replacing an earlier one) for the deferred pass, the owner is
    // woken and the answer is true; otherwise scroll_to_view_now's answer.
    bool scroll_to_view(block* element, bool to_top, int mode);
    // Updates one element on request. The high nibble drops styles (0x20: the element
    // shallowly and its first child deeply, or the element deeply without children; 0x10
    // unless the low nibble is 2: the element deeply); the low nibble lays it out again (1 in
    // place, falling back to a relayout; 2 a relayout) and then places a positioned element
    // again, refreshes it and the hosted windows.
    virtual void update_element(block* element, uint32_t flags);
    // Places the element at (x, y) in view coordinates as a popup-positioned element, sized
    // when a size is given (a negative width or height makes x or y the far edge); in place,
    // or in a tool window of its own when asked or when it does not fit (needs_own_window).
    virtual void move_element(block* element, int x, int y, const gool::size* size, bool as_window);
    // Whether the element's rectangle on the screen sticks out of its container window
    // element's, or meets another element that hosts a window of its own.
    bool needs_own_window(block* element);
    // One page band of the document painted onto a printer surface: the BODY's background
    // over the clip, then the document shifted up to the band's top. Nothing without a
    // document or a band for the page.
    void paint_for_print(gool::printer_surface& surface, int page);
    // Whether two callbacks of a kind are the same; the base compares the values.
    virtual bool same_value(int kind, uint64_t a, uint64_t b) {
        (void)kind;
        return a == b;
    }
    // The page bands of the print pager in document y coordinates, one per page.
    struct page_band {
        int32_t top = 0;
        int32_t bottom = 0;
    };
    tool::array<page_band> pages;
    // The name under which the in-view drag driver is attached to the view and found: one
    // process-wide string, made on first use.
    static const tool::string& drag_driver_name();
    // A candidate of focus traversal; candidates are ordered by tab index, then by document
    // order, which is unique.
    struct focus_candidate {
        block* element = nullptr;
        int32_t tab_index = 0;
        int32_t document_order = 0;
        static bool less(const focus_candidate& a, const focus_candidate& b) {
            if (a.tab_index != b.tab_index) return a.tab_index < b.tab_index;
            return a.document_order < b.document_order;
        }
    };

    // --- Painting and sizing entries (view/view_painting.cpp). ---
    // Paints the rectangle (view coordinates) of the document onto the surface: the smallest
    // element that repaints it alone, else the whole document; the button-face colour without
    // a document. paint is paint_layers.
    virtual void paint(gool::surface& surface, const gool::rect& area);
    void paint_layers(gool::surface& surface, const gool::rect& area);
    // The element that paint_layers draws alone for the rectangle; null for the whole document.
    block* single_paint_element(const gool::rect& area);
    // The element alone, its box at the surface's origin widened by negative margins; the
    // button-face colour without one.
    void paint_element(gool::surface& surface, const gool::rect& area, block* element);
    // The client area got a new size: stored, and the document laid out for it unless layout
    // is suspended; a height of 0 only measures the document at the width.
    virtual void on_size(int width, int height);
    // The window moved: the hosted child windows follow it.
    virtual void on_moved() { update_child_windows(); }
    // A hosted child window reports its size.
    void set_child_window_size(int width, int height, block* element);
    // Places the hosted windows of the document's elements again, when the view has child
    // windows or popups at all.
    virtual void update_child_windows();
    // For an element that hosts a window: the windows hosted by the elements inside it are
    // placed again (move_child_windows).
    virtual void update_child_windows_of(block* element);
    // The elements below the element that host windows, in document order.
    static void window_hosts_inside(block* element, tool::array<tool::handle<block>>& out);
    // Places the windows of the listed elements inside the element; the base places each one on
    // its own (update_child_window).
    virtual void move_child_windows(block* element, const tool::array<tool::handle<block>>& hosts);
    // The document's scroll position; (0, 0) and nothing without a document.
    virtual gool::point document_scroll_pos();
    virtual void set_document_scroll_pos(int x, int y);
    // Repaints the whole client area when it has a size.
    virtual void refresh_all();
    // Whether a displayed element of this view on the layer ring meets the rectangle; whether
    // one above the element (its owner none or inside it) meets the element's border box.
    bool layer_hit(const gool::rect& area);
    bool layer_overlaps(block* element);
    // The surface of the paint that runs, bound for its duration; null between paints.
    gool::surface* paint_surface = nullptr;

    // --- What element events and UI states ask of the view. ---
    // Whether a change of the bits can change a style of the element (few_children: the
    // element has fewer than 32 children).
    bool restyle_on_state_change(document* d, block* element, bool few_children, uint64_t changed);
    // Repaints the rectangle (relative to the element) in the window that shows the element.
    void invalidate_element(block* element, const gool::rect& area) override;
    // Closes the popup window that shows the element: the element hears code 19 first. A view
    // without windows then hides the popup itself (or closes the free-standing element); true.
    // The window view answers whether a window was destroyed.
    virtual bool close_popup_window(block* element);

    // --- Mouse input, hit testing, capture and scroll position (view/events/view_mouse.cpp) ---
    // A mouse message in view coordinates: finds the receiver, keeps the hover element with
    // MOUSE_ENTER and MOUSE_LEAVE, delivers the event, moves the focus on a press, makes
    // clicks, paces the wheel, starts in-view drags and sets the cursor. True when handled.
    // Code 0xFFF (MOUSE_CHECK) re-checks the element under the last position.
    virtual bool on_mouse(uint32_t code, uint32_t buttons, uint32_t modifiers,
                          const gool::point& at);
    // The element under a view point: the topmost popup record, then the open elements, whose
    // hit box covers the point answers with its own hit test (perhaps none); else the
    // document's hit test. None without a document.
    block* find_element_at(const gool::point& p) override;
    // The element under the cursor at the point; the window view asks its windows first.
    virtual block* element_under_cursor(const gool::point& p) { return find_element_at(p); }
    // Replays the last mouse position as MOUSE_CHECK; without force nothing happens while the
    // last mouse code was MOUSE_MOVE or MOUSE_CHECK.
    void set_hover(bool force);
    // The capture (null releases it, then the hover is checked again); the capture is no grab.
    // The window view also takes and releases the system's mouse capture.
    void set_capture(block* element) override;
    block* get_capture() const { return capture_element.ptr(); }
    // Releases the capture, flushes pending updates, and makes the element (none for null or
    // the document) the one that takes events aimed outside it; the focus moves into a new
    // grabber that does not hold it.
    void set_event_grabber(block* element);
    block* get_event_grabber() const { return event_grabber.ptr(); }
    // Runs an in-view drag of the element started by the mouse event: refused (false) while a
    // drag driver runs or when a receiver handles the DRAG_REQUEST. A view with a window pumps
    // messages until the drag ends; a view without one leaves the driver in the view-level
    // list, where later input reaches it, and ends the drag on the input after it finished.
    virtual bool drag_loop(block* element, event_mouse& e);
    // Marks a mouse event of a running in-view drag with DRAGGING, the ghost and the mode.
    void mark_drag_event(event_mouse& e);
    // Ends the in-view drag whose driver set its mode to 0: the capture is released and the
    // driver leaves the view-level list. False when no ended drag was waiting.
    bool end_finished_drag();
    // The drag loop's hold on the mouse and its message pump, over the view's window
    // (get_hwnd): a view with a window takes the system capture and runs a nested loop until
    // the drag ends; a view without one (windowless) has no system capture and no loop
    // (runs_drag_loop false).
    virtual bool runs_drag_loop();
    virtual void take_drag_capture();
    virtual bool holds_drag_capture();
    virtual void release_drag_capture();
    // One message of the nested loop; false on WM_QUIT (or with nothing to pump).
    virtual bool pump_drag_message();
    // A context-menu request at a view point; negative x and y come from the keyboard and
    // place the menu at the focus element's current item. True when a menu opened.
    virtual bool on_context_menu(int x, int y);
    // Opens a menu element as a popup window at a view point against an anchor; the base view
    // has no popup windows and opens none.
    virtual bool open_popup_window_at(block* menu, block* anchor, const gool::point& at,
                                      int placement, uint32_t flags) {
        (void)menu;
        (void)anchor;
        (void)at;
        (void)placement;
        (void)flags;
        return false;
    }
    // Opens the menu as open_popup_window_at does, with the focus, and answers the item the user
    // chose (MENU_ITEM_CLICK) once the menu has closed; the base view has no popup windows and
    // answers none.
    virtual tool::handle<block> track_popup_window_at(block* menu, block* anchor,
                                                      const gool::point& at, int placement,
                                                      bool animate) {
        (void)menu;
        (void)anchor;
        (void)at;
        (void)placement;
        (void)animate;
        return tool::handle<block>();
    }
    // A gesture starts at the point: its receiver becomes the gesture element and says which
    // gestures it wants (flags). Then each step of it, with deltas from the previous step.
    virtual bool on_gesture_request(int x, int y, uint32_t& flags);
    virtual bool on_gesture_event(uint32_t code, uint32_t flags, int x, int y, double value);
    // Moves the element's content to the scroll position: modes 0 and 1 at once, 2 smoothly
    // over at most one view of distance, 3 smoothly over the whole; close popups closes the
    // popups inside the element first. True when the position changed or an animation runs.
    bool set_scroll_pos(block* element, int mode, bool close_popups,
                        const gool::point& to) override;
    // Scrolls the window area of the element's content by (dx, dy); the base has no window.
    virtual void scroll_window(int dx, int dy, block* element, int flag) {
        (void)dx;
        (void)dy;
        (void)element;
        (void)flag;
    }
    // System drag-and-drop data over an element (exchange codes X_DRAG_ENTER ... X_PASTE):
    // enter and leave keep the hover element, the other codes go along the exchange road.
    bool dispatch_exchange(uint32_t code, uint32_t& effect, tool::resource* data, block* element,
                           const gool::point& at);
    // Data dropped at a view point; the focus moves to the element that took it.
    bool on_drop(uint32_t& effect, tool::resource* data, const gool::point& at);

private:
    tool::handle<style> base_style_;
    // Takes the first posted event out under the lock; false when none is queued.
    bool take_posted(posted_event& out);
    // A taken posted event to its element's own entry when marked for it, else to the view.
    void deliver_posted(posted_event& e);
};

// The engine view that shows a window on this thread; none unless the window answers the
// engine's who-is message.
view* view_of_window_if_alive(HWND window);

// Suspends the view's layout for a scope, or until resume: a load or a restyle that throws
// (memory running out) still resumes it, so the view lays out its next document.
class layout_suspension {
public:
    explicit layout_suspension(view& v) : view_(&v) { ++v.layout_suspensions; }
    ~layout_suspension() { resume(); }
    layout_suspension(const layout_suspension&) = delete;
    layout_suspension& operator=(const layout_suspension&) = delete;

    void resume() {
        if (view_) --view_->layout_suspensions;
        view_ = nullptr;
    }

private:
    view* view_;
};

} // namespace html
