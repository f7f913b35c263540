// A view that shows no window and writes down what the document model asks of it: the view
// of the tests that run the document model without a window, and the test owner of a view
// until windows exist (its wakes, timers, repaints and cursors are recorded, and the test
// drains what is posted when it asks).
#pragma once

#include "css/cascade/html_style_set.h"
#include "dom/element_delegate.h"
#include "net/html_request.h"
#include "view/html_view.h"
#include "view/xview.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace html {

namespace pump {
class memory_loader;
}

// With loads set it is also a loading view: its requests run the view's load step, HTTP
// requests finish on the view's loader workers, which queue them in the view and wake it from
// their thread, and drain() hands them to their documents on the view's own thread.
class recording_view : public qrl::xview {
public:
    explicit recording_view(view* parent_view = nullptr, bool right_to_left = false)
        : qrl::xview(parent_view, right_to_left, 0) {}
    ~recording_view() override {
        shutdown();
        stop();
    }
    // Tests make recording views on the stack as well as with new: a view on the stack is not
    // freed when the references the road takes on it go.
    static void* operator new(size_t size);
    static void operator delete(void* p);
    void finalize() override {
        if (made_with_new_) delete this;
    }

    // Every call, in order, as a line such as "refresh_element 12" (the element's uid).
    tool::array<tool::string> calls;
    // When cleared, no lines are written: for a user that never reads them.
    bool records_calls = true;

    // Answers the view gives.
    tool::handle<block> root;
    tool::handle<style_set> styles;
    bool accepts_focus = true;
    bool closing = false;
    bool timers_handled = false;
    gool::point window_origin;
    gool::point screen_origin;
    gool::size client_size;
    // When set, update requests go on to the deferred updates after they are recorded.
    bool applies_updates = false;
    // The delayed calls posted to the view, in order, until run_posted_calls runs them.
    tool::array<tool::handle<element_delegate>> posted_calls;

    // Names the view's behaviour library answers: a test behaviour of such a name writes
    // "attach <name> <uid>" and "detach <name> <uid>" into calls.
    tool::array<tool::string> behavior_names;
    // The behaviour events posted to the view from its own thread, in order.
    tool::array<event_behavior> posted_events_seen;

    // Told of every request handed to request_data, before anything else; a request it
    // answers true for goes no further (request_data answers false), as a host that takes the
    // request over would keep it.
    std::function<bool(pump::request&)> on_request_data;
    // Asked first by request_data when set (tests/support/memory_loader.h).
    pump::memory_loader* answers = nullptr;
    // When set, requests that the memory loader does not answer run the loader's load step.
    bool loads = false;
    // Requests for these URLs are held, as a server that has not answered yet or a host that
    // answers later would hold them: request_data answers false and keeps them in held, and
    // the document of the requester counts them pending (its style sheets as waiting on the
    // host when held_by_host is set). on_held is told of each on the view's thread.
    tool::array<tool::string> held_urls;
    bool held_by_host = false;
    tool::array<tool::handle<pump::request>> held;
    std::function<void(const tool::handle<pump::request>&)> on_held;
    // The memory loader first, then the view's own load operation.
    bool load_data(pump::request& request, bool asynchronous) override;

    // Counts a wake-up and tells a thread waiting in wait_for_wakes; any thread.
    void wake() override;
    // Waits until the view has been woken count times in all; false when that did not happen
    // within a minute (a bound against a hang).
    bool wait_for_wakes(int count);
    int wakes();
    // On the view's thread: hands every finished request to its document (the requester's,
    // else the root) after clearing the requester's busy and incomplete states; the number
    // handed over.
    int drain();
    // On the view's thread: what the owner does when woken, process_posted.
    bool drain_posted() { return process_posted(); }

    // The owner's services, recorded: "set_timer id ms", "set_cursor id", "update_window_now".
    void set_timer(int32_t id, uint32_t ms) override;
    void set_cursor(int32_t cursor) override;
    void update_window_now() override;
    // The answer of cursor_pos.
    gool::point cursor_at;
    gool::point cursor_pos() override { return cursor_at; }

    // Runs the posted calls (and those they post) in order; the number run.
    int run_posted_calls();

    // The number of recorded lines that begin with the text.
    int count_of(const char* prefix) const;
    // Forgets the recorded lines.
    void clear_calls() { calls.clear(); }

    block* root_element() override { return root ? root.ptr() : view::root_element(); }
    bool is_print_view() const override { return false; }
    gool::point origin_in_window() override { return window_origin; }
    gool::point origin_on_screen() override { return screen_origin; }
    void place_child_window(HWND window, const gool::rect& where, bool visible) override;
    bool find_behavior_library(const char* name, tool::handle<ctl>& behavior) override;
    style_set* style_set_of(block* element) override;
    bool dispatch_behavior_event(block* source, block* target, uint32_t code, int reason) override;
    bool send_behavior_event(event_behavior& e) override;
    void post_event(const event_behavior& e, bool only_once) override;
    bool post_call(block* element, element_delegate* call) override;
    bool dispatch_posted_event(posted_event& e) override;
    bool request_data(pump::request& request) override;
    void on_requests_complete(document* d) override;
    void on_cursor_data(pump::request& request) override;
    // Recorded; with offers_values set the view's own then offers them to the behaviours.
    bool get_value(block* element, tool::value& value) override;
    bool set_value(block* element, const tool::value& value) override;
    bool offers_values = false;
    void refresh_element(block* element) override;
    void request_element_update(block* element, bool relayout) override;
    void schedule_update() override;
    void update_scroll_ranges() override;
    void refresh() override;
    void place_out_of_flow(block* element, block* anchor, const gool::rect& anchor_box) override;
    void refresh_rect(const gool::rect& area) override;
    void invalidate(const gool::rect& area) override;
    gool::rect client_rect() override;
    bool scroll_into_view_now(block* container, const gool::rect& area, bool to_top,
                              int mode) override;
    // Recorded as "scroll_to_view_now <uid>", then the view's own.
    bool scroll_to_view_now(block* element, bool to_top, int mode) override;
    // Recorded as "set_scroll_pos <uid> <mode> <x> <y>"; with applies_scroll set the element's
    // scroll position is also set (clamped), as the view's immediate move does.
    bool set_scroll_pos(block* element, int mode, bool flag, const gool::point& to) override;
    bool applies_scroll = false;
    // Recorded as "set_capture <uid>" and kept.
    void set_capture(block* element) override;
    block* find_element_at(const gool::point& p) override;
    // The answer of find_element_at when set; the view's own hit test otherwise.
    tool::handle<block> element_at_point;
    void restyle_all() override;
    void update_now() override;
    void close_popups_within(block* element) override;
    // Recorded as "set_focus_element <uid>"; refused (false) while accepts_focus is false,
    // else the view's own move.
    bool set_focus_element(block* element, int reason, bool force = false) override;
    void detach_scripts(block* element) override;
    void bind_prototype(block* element, const style* old_record) override;
    bool handle_timer(block* element, uint32_t id_low, uint32_t id_high, int kind) override;
    // "start_image_animation <uid> <kind>"; the view's own start when animators_start is set,
    // else true without an animator.
    bool start_image_animation(block* element, int kind, const style* record) override;
    void stop_animation(block* element) override;
    bool add_animation(block* element, block_animator* animator, const style* new_record,
                       const style* old_record) override;
    void behaviors_changed(block* element, const tool::string& old_list,
                           const tool::string& new_list) override;
    bool close_popup(block* element) override;
    bool remove_popup(block* element) override;
    bool is_closing() const override { return closing; }
    void on_document_windows_detached(document* d) override;
    // Records "include_script <url> <type>" and answers false, as a view without scripts.
    bool include_script(document* d, const tool::string& url, const tool::string& type) override;

    // --- What element events and UI states ask of the view, recorded. ---
    // "create_animator <uid> <number>"; the base starts the animator when animators_start is
    // set, else none starts (false).
    bool create_animator(block* element, int number, const style* new_style) override;
    bool animators_start = false;
    // "close_popup_window <uid>", "start_element_timer <uid> <ms> <cookie> <kind>" and
    // "stop_element_timer <uid> <cookie> <kind>" (the cookie's high and low words in
    // hexadecimal), "invalidate_element <uid> <l> <t> <r> <b>".
    bool close_popup_window(block* element) override;
    void start_element_timer(block* element, uint32_t ms, uint32_t cookie_low, uint32_t cookie_high,
                             int kind) override;
    void stop_element_timer(block* element, uint32_t cookie_low, uint32_t cookie_high,
                            int kind) override;
    void invalidate_element(block* element, const gool::rect& area) override;

    // --- Services of relayout requests. ---
    // Queued calls are recorded ("queue_call <uid>") and kept with the posted calls.
    void queue_call(element_delegate* call) override;
    // Recorded as "popup_area <uid>"; answers popup_space when it is not empty, else the
    // client area.
    gool::rect popup_area(block* element) override;
    gool::rect popup_space;
    // Recorded as "full_update".
    void request_full_update() override;

    // --- What scroll bars ask of the view. ---
    // Recorded as "set_capture_grab <uid>", then the view's own (a set_capture and the grab).
    void set_capture_grab(block* element) override;
    // The system's scroll-bar thickness unless set above 0; asked, not recorded.
    int scrollbar_width() override { return bar_width > 0 ? bar_width : view::scrollbar_width(); }
    int scrollbar_height() override {
        return bar_height > 0 ? bar_height : view::scrollbar_height();
    }
    int bar_width = 0;
    int bar_height = 0;

    // --- What the image and widget elements ask of the view, recorded. ---
    // "load_data_now <url>", then the view's own synchronous load.
    bool load_data_now(pump::request& request) override;
    // "create_element_window <uid>"; answers none, as every view.
    HWND create_element_window(block* element) override;
    // "release_element_window <uid> <window>".
    void release_element_window(block* element, HWND window) override;
    // "element_window_baseline <window> <height>"; answers 0, as every view.
    int element_window_baseline(HWND window, int height) override;
    // "focus_child_window <window> <reason>".
    void focus_child_window(HWND window, int reason) override;

protected:
    // The requester turns busy and incomplete, and its document counts the pending resource.
    void on_request_queued(pump::request& r) override;

private:
    // The document a request belongs to: its requester's, else the root's; null without one.
    document* document_of(pump::request& r);
    std::thread::id owner_thread_ = std::this_thread::get_id();
    bool made_with_new_ = take_new_mark();
    static bool take_new_mark();
    std::mutex wake_lock_;
    std::condition_variable woken_;
    int wakes_ = 0;

    void record(const char* what, const block* element);
    void record_text(const tool::string& line);
};

} // namespace html
