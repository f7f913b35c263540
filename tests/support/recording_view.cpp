// The recording view: what the document model asked of the view, line by line.
#include "tests/support/recording_view.h"

#include "css/cascade/html_style_set.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "platform/kernel32/kernel32.h"
#include "tests/support/memory_loader.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace html {

namespace {

// Set by operator new for the constructor that runs right after it on the same thread.
thread_local bool next_made_with_new = false;

} // namespace

// The mark is set only after the allocation has succeeded, so a failed one leaves no mark behind
// for the next view made on this thread.
void* recording_view::operator new(size_t size) {
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    next_made_with_new = true;
    return p;
}

void recording_view::operator delete(void* p) {
    std::free(p);
}

// Reads the mark and clears it in one step. If it stayed set, a view made later on the stack of
// the same thread would also pass for one made with new.
bool recording_view::take_new_mark() {
    bool mark = next_made_with_new;
    next_made_with_new = false;
    return mark;
}

// The switch only stops lines written through here and through record. Code that pushes to calls
// directly is not affected by it.
void recording_view::record_text(const tool::string& line) {
    if (records_calls) calls.push(line);
}

// Writes the name and the element's uid, such as "set_capture 7". For a null element it writes the
// bare name, whereas the lines formatted elsewhere in this class show 0 in that place.
void recording_view::record(const char* what, const block* element) {
    if (!records_calls) return;
    if (element)
        record_text(tool::string::format("%s %d", what, int(element->uid)));
    else
        record_text(tool::string(what));
}

namespace {
// A window handle as the number the recorded lines show.
unsigned long long window_number(HWND window) {
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window));
}
} // namespace

// The line is written before the base class runs, so lines caused by the work inside it come after
// this one. The other methods that record and then forward keep the same order.
bool recording_view::load_data_now(pump::request& request) {
    record_text(tool::string::format("load_data_now %s", request.url.c_str()));
    return view::load_data_now(request);
}

HWND recording_view::create_element_window(block* element) {
    record("create_element_window", element);
    return view::create_element_window(element);
}

// Only recorded: the base class is not called, so the window is not released here.
void recording_view::release_element_window(block* element, HWND window) {
    record_text(tool::string::format("release_element_window %d %llu",
                                     element ? int(element->uid) : 0, window_number(window)));
}

int recording_view::element_window_baseline(HWND window, int height) {
    record_text(
        tool::string::format("element_window_baseline %llu %d", window_number(window), height));
    return view::element_window_baseline(window, height);
}

void recording_view::focus_child_window(HWND window, int reason) {
    record_text(tool::string::format("focus_child_window %llu %d", window_number(window), reason));
}

// Answers false for every script, after noting its URL and type.
bool recording_view::include_script(document* d, const tool::string& url,
                                    const tool::string& type) {
    (void)d;
    record_text(tool::string::format("include_script %s %s", url.c_str(), type.c_str()));
    return false;
}

// Matches by prefix, so a short name also counts longer ones: "refresh" counts "refresh_rect 0 0
// 10 10" and "refresh_element 7" too. End the prefix with a space to count one call that has
// arguments, as in "refresh_rect ".
int recording_view::count_of(const char* prefix) const {
    int n = 0;
    for (const tool::string& line : calls)
        if (line.starts_with(prefix)) ++n;
    return n;
}

// The window is left out of the line, so an expected text need not know the handle's number.
void recording_view::place_child_window(HWND window, const gool::rect& where, bool visible) {
    (void)window;
    record_text(tool::string::format("place_child_window %d %d %d %d %s", int(where.left),
                                     int(where.top), int(where.right), int(where.bottom),
                                     visible ? "shown" : "hidden"));
}

namespace {

// A behaviour of the test library: it writes its attach and detach calls to its view.
class recorded_behavior : public ctl {
public:
    // Keeps a reference to the view, which must outlive the behaviour because attach and detach
    // write to it.
    recorded_behavior(recording_view& owner, const tool::string& name)
        : owner_(owner), name_(name) {}
    tool::string name() const override { return name_; }
    int class_number() const override { return 1; }
    void attach(view* v, block* element) override { note("attach", v, element); }
    void detach(view* v, block* element) override { note("detach", v, element); }

private:
    void note(const char* what, view* v, block* element) {
        // Calls made for some other view are dropped, so the list holds only what concerns its own
        // view. The push below goes straight to calls, so these notes appear even when
        // records_calls is off.
        if (v != &owner_) return;
        owner_.calls.push(
            tool::string::format("%s %s %d", what, name_.c_str(), element ? int(element->uid) : 0));
    }

    recording_view& owner_;
    tool::string name_;
};

} // namespace

// Knows just the names a test put in behavior_names. Each match makes a new behaviour object, so
// two elements asking for the same name do not share one. A null name is recorded as empty text
// and then refused.
bool recording_view::find_behavior_library(const char* name, tool::handle<ctl>& behavior) {
    record_text(tool::string::format("find_behavior_library %s", name ? name : ""));
    if (!name) return false;
    for (int i = 0; i < behavior_names.size(); ++i)
        if (behavior_names[i] == name) {
            behavior = new recorded_behavior(*this, behavior_names[i]);
            return true;
        }
    return false;
}

// One style set serves all elements, whichever is asked about.
style_set* recording_view::style_set_of(block* element) {
    (void)element;
    return styles.ptr();
}

bool recording_view::dispatch_behavior_event(block* source, block* target, uint32_t code,
                                             int reason) {
    record_text(tool::string::format("dispatch_behavior_event %d %d %u %d",
                                     source ? int(source->uid) : 0, target ? int(target->uid) : 0,
                                     unsigned(code), reason));
    return false;
}

bool recording_view::send_behavior_event(event_behavior& e) {
    record("send_behavior_event", e.target.ptr());
    return view::send_behavior_event(e);
}

// Recorded on the view's thread only: the calls list is not shared with other threads.
void recording_view::post_event(const event_behavior& e, bool only_once) {
    if (std::this_thread::get_id() == owner_thread_) {
        record("post_event", e.target.ptr());
        posted_events_seen.push(e);
    }
    // An event from another thread still reaches the base class; it merely leaves no line and no
    // entry in posted_events_seen.
    view::post_event(e, only_once);
}

// The call is kept, not run, until run_posted_calls. The answer is true even for a null call,
// which is recorded but not kept.
bool recording_view::post_call(block* element, element_delegate* call) {
    record("post_call", element);
    if (call) posted_calls.push(tool::handle<element_delegate>(call));
    return true;
}

// --- Services of relayout requests. ---

void recording_view::queue_call(element_delegate* call) {
    record("queue_call", call ? call->element.ptr() : nullptr);
    if (call) posted_calls.push(tool::handle<element_delegate>(call));
}

gool::rect recording_view::popup_area(block* element) {
    record("popup_area", element);
    // An empty popup_space means that the test set none, and the client area is used instead.
    return popup_space.is_empty() ? client_rect() : popup_space;
}

void recording_view::request_full_update() {
    record("full_update", nullptr);
}

// The size is read again on each pass, so a call posted by a running call is run and counted too.
// With two calls waiting, the first of which posts a third, the answer is 3. A call that posts
// itself again each time would keep the loop from ending.
int recording_view::run_posted_calls() {
    int n = 0;
    for (int i = 0; i < posted_calls.size(); ++i, ++n) {
        // A handle of its own is taken, since run may post more calls and make the array grow
        // under a reference into it.
        tool::handle<element_delegate> call = posted_calls[i];
        call->run();
    }
    posted_calls.clear();
    return n;
}

bool recording_view::dispatch_posted_event(posted_event& e) {
    record("dispatch_posted_event", e.target.ptr());
    return view::dispatch_posted_event(e);
}

// The memory loader is asked first and the base class only when it has no answer. Nothing is added
// to calls here; the loader's own asked list shows the URL.
bool recording_view::load_data(pump::request& request, bool asynchronous) {
    if (answers && answers->answer(request)) return true;
    return view::load_data(request, asynchronous);
}

// Tries its stages in a fixed order: the test's hook, the held URLs, the memory loader, then the
// base class if loads is on. An earlier stage hides the later ones, so a held URL is never looked
// up in the memory loader.
bool recording_view::request_data(pump::request& request) {
    record_text(tool::string::format("request_data %s", request.url.c_str()));
    // A hook that returns true has taken the request over, and false tells the caller that there
    // is no data yet.
    if (on_request_data && on_request_data(request)) return false;
    for (const tool::string& url : held_urls) {
        if (!(url == request.url)) continue;
        request.answered_later = held_by_host;
        // Held requests are counted as pending on their document, as on_request_queued does for
        // queued ones. Without a document there is nothing to count on, and counted_pending is
        // left alone.
        if (document* d = document_of(request)) {
            ++d->pending_requests;
            request.counted_pending = true;
            if (request.kind == pump::kind_style_sheet) {
                ++d->pending_style_sheets;
                // Counted apart only when the host is to answer, the same case in which
                // answered_later is set.
                if (held_by_host) ++d->host_style_sheets;
            }
        }
        // The handle in held is how a test gets at the request again after this method has
        // returned.
        tool::handle<pump::request> kept(&request);
        held.push(kept);
        if (on_held) on_held(kept);
        return false;
    }
    if (answers && answers->answer(request)) return true;
    // When a memory loader is installed and missed, its status 404 is still in the request here.
    if (!loads) return false;
    // A remote document loads no local resource.
    document* d = document_of(request);
    // A request without a document skips this check and goes on to the base class.
    if (d && !d->may_load(request.url)) {
        request.status = ERROR_ACCESS_DENIED;
        return false;
    }
    // The base class is called directly because the memory loader has already been asked above.
    // Going through this class's load_data would ask it again and log the URL twice.
    return view::load_data(request, !request.synchronous);
}

// Climbs from the requester to the nearest document, so a requester inside a nested document gets
// that one and not the root. When the requester is no block or has no document above it, the root
// is taken if it is a document, and otherwise the answer is null.
document* recording_view::document_of(pump::request& r) {
    block* from = dynamic_cast<block*>(r.requester.ptr());
    for (block* b = from; b; b = b->parent)
        if (b->class_number() == class_document) return static_cast<document*>(b);
    block* top = root.ptr();
    return top && top->class_number() == class_document ? static_cast<document*>(top) : nullptr;
}

void recording_view::on_request_queued(pump::request& r) {
    // Marked busy before the document is looked up, so a requester is marked even when no document
    // is found. The bits are cleared again in drain.
    if (block* requester = dynamic_cast<block*>(r.requester.ptr()))
        requester->state.set_bits(STATE_BUSY | STATE_INCOMPLETE, true);
    document* d = document_of(r);
    if (!d) return;
    // The range test relies on the numeric order of the kinds, so a kind added between these two
    // would be counted as well.
    if (r.kind >= pump::kind_image && r.kind <= pump::kind_script) {
        ++d->pending_requests;
        r.counted_pending = true;
    }
    if (r.kind == pump::kind_style_sheet) ++d->pending_style_sheets;
}

// Raises the count under the lock and wakes the waiters, so a wake that comes before
// wait_for_wakes is not lost.
void recording_view::wake() {
    std::lock_guard<std::mutex> guard(wake_lock_);
    ++wakes_;
    woken_.notify_all();
}

// The count is a total, not a number of further wakes: after two wakes, waiting for 2 returns at
// once. To wait for the next one, pass wakes() + 1, with wakes() read before the work is started.
// After 60 seconds without enough wakes the answer is false.
bool recording_view::wait_for_wakes(int count) {
    std::unique_lock<std::mutex> guard(wake_lock_);
    return woken_.wait_for(guard, std::chrono::seconds(60), [&] { return wakes_ >= count; });
}

int recording_view::wakes() {
    std::lock_guard<std::mutex> guard(wake_lock_);
    return wakes_;
}

// Hands over what pop yields until it yields nothing, without waiting for more. A test that
// expects data from another thread has to wait for the wake first. Requests without a document are
// counted in the result too.
int recording_view::drain() {
    int handed = 0;
    tool::handle<pump::request> r;
    while (pop(r)) {
        // The busy bits go before the document hears of the data, so its handler does not find the
        // requester still marked by this request.
        if (block* requester = dynamic_cast<block*>(r->requester.ptr()))
            requester->state.set_bits(STATE_BUSY | STATE_INCOMPLETE, false);
        if (document* d = document_of(*r)) d->on_data_arrived(this, *r);
        ++handed;
    }
    return handed;
}

void recording_view::on_requests_complete(document* d) {
    (void)d;
    record("on_requests_complete", nullptr);
}

void recording_view::on_cursor_data(pump::request& request) {
    (void)request;
    record("on_cursor_data", nullptr);
}

// With offers_values off the call is recorded and refused, and the base class is not asked.
// set_value follows the same rule.
bool recording_view::get_value(block* element, tool::value& value) {
    record("get_value", element);
    return offers_values && view::get_value(element, value);
}

bool recording_view::set_value(block* element, const tool::value& value) {
    record("set_value", element);
    return offers_values && view::set_value(element, value);
}

void recording_view::refresh_element(block* element) {
    record("refresh_element", element);
}

void recording_view::request_element_update(block* element, bool relayout) {
    // Runs whether or not applies_updates is on, so the tree change is noted even when the update
    // itself is only recorded.
    note_tree_change();
    record(relayout ? "request_element_update relayout" : "request_element_update", element);
    if (applies_updates) view::request_element_update(element, relayout);
}

void recording_view::schedule_update() {
    record("schedule_update", nullptr);
}

void recording_view::update_scroll_ranges() {
    record("update_scroll_ranges", nullptr);
}

void recording_view::refresh() {
    record("refresh", nullptr);
}

// Only the left and top of the anchor box go into the line, after the two uids.
void recording_view::place_out_of_flow(block* element, block* anchor,
                                       const gool::rect& anchor_box) {
    record_text(tool::string::format("place_out_of_flow %d %d %d %d",
                                     element ? int(element->uid) : 0, anchor ? int(anchor->uid) : 0,
                                     int(anchor_box.left), int(anchor_box.top)));
}

void recording_view::refresh_rect(const gool::rect& area) {
    record_text(tool::string::format("refresh_rect %d %d %d %d", int(area.left), int(area.top),
                                     int(area.right), int(area.bottom)));
}

void recording_view::invalidate(const gool::rect& area) {
    record_text(tool::string::format("invalidate %d %d %d %d", int(area.left), int(area.top),
                                     int(area.right), int(area.bottom)));
}

gool::rect recording_view::client_rect() {
    return gool::rect(gool::point(0, 0), client_size);
}

// Stops here with false, unlike scroll_to_view_now, which goes on to the base class.
bool recording_view::scroll_into_view_now(block* container, const gool::rect& area, bool to_top,
                                          int mode) {
    (void)area;
    (void)to_top;
    (void)mode;
    record("scroll_into_view_now", container);
    return false;
}

bool recording_view::scroll_to_view_now(block* element, bool to_top, int mode) {
    record("scroll_to_view_now", element);
    return view::scroll_to_view_now(element, to_top, mode);
}

// Compares the position before and after instead of trusting the request, so the answer is true
// only when the element really moved. If it was at (0, 0) and stays there when sent to (0, 50),
// the answer is false. With applies_scroll off the element is not touched.
bool recording_view::set_scroll_pos(block* element, int mode, bool flag, const gool::point& to) {
    (void)flag;
    record_text(tool::string::format("set_scroll_pos %d %d %d %d", element ? element->uid : 0, mode,
                                     to.x, to.y));
    if (!applies_scroll || !element) return false;
    gool::point old = element->scroll_position();
    element->set_scroll_position(to, false);
    return element->scroll_position() != old;
}

void recording_view::set_capture(block* element) {
    record("set_capture", element);
    view::set_capture(element);
}

void recording_view::set_capture_grab(block* element) {
    record("set_capture_grab", element);
    view::set_capture_grab(element);
}

block* recording_view::find_element_at(const gool::point& p) {
    // An element set by the test is the answer for every point; the real search runs only when
    // none is set.
    return element_at_point ? element_at_point.ptr() : view::find_element_at(p);
}

void recording_view::restyle_all() {
    record("restyle_all", nullptr);
}

void recording_view::update_now() {
    record("update_now", nullptr);
}

void recording_view::close_popups_within(block* element) {
    record("close_popups_within", element);
}

// With accepts_focus off the answer is false and the base class never sees the request.
bool recording_view::set_focus_element(block* element, int reason, bool force) {
    record("set_focus_element", element);
    return accepts_focus && view::set_focus_element(element, reason, force);
}

void recording_view::detach_scripts(block* element) {
    record("detach_scripts", element);
}

void recording_view::bind_prototype(block* element, const style* old_record) {
    (void)old_record;
    record("bind_prototype", element);
}

// The two halves of the id are joined into one hexadecimal number without leading zeros: high 1
// and low 2 are shown as 100000002. The start and stop timer lines pad both halves, so the same
// number reads 0000000100000002 there.
bool recording_view::handle_timer(block* element, uint32_t id_low, uint32_t id_high, int kind) {
    record_text(tool::string::format(
        "handle_timer %d %llx %d", element ? int(element->uid) : 0,
        static_cast<unsigned long long>((uint64_t(id_high) << 32) | id_low), kind));
    return timers_handled || view::handle_timer(element, id_low, id_high, kind);
}

void recording_view::set_timer(int32_t id, uint32_t ms) {
    record_text(tool::string::format("set_timer %d %u", int(id), unsigned(ms)));
}

void recording_view::set_cursor(int32_t cursor) {
    record_text(tool::string::format("set_cursor %d", int(cursor)));
}

void recording_view::update_window_now() {
    record("update_window_now", nullptr);
}

bool recording_view::start_image_animation(block* element, int kind, const style* record) {
    record_text(
        tool::string::format("start_image_animation %d %d", element ? int(element->uid) : 0, kind));
    // With animators_start off this answers true without starting anything, while create_animator
    // answers false in that case.
    return !animators_start || view::start_image_animation(element, kind, record);
}

void recording_view::stop_animation(block* element) {
    record("stop_animation", element);
    view::stop_animation(element);
}

bool recording_view::add_animation(block* element, block_animator* animator,
                                   const style* new_record, const style* old_record) {
    record("add_animation", element);
    return view::add_animation(element, animator, new_record, old_record);
}

// The brackets keep an empty list visible: going from no behaviours to one named x on element 7
// gives "behaviors_changed 7 [] [x]".
void recording_view::behaviors_changed(block* element, const tool::string& old_list,
                                       const tool::string& new_list) {
    record_text(tool::string::format("behaviors_changed %d [%s] [%s]",
                                     element ? int(element->uid) : 0, old_list.c_str(),
                                     new_list.c_str()));
}

// Answers true though nothing is closed, as remove_popup and close_popup_window do, so callers go
// on as after a success.
bool recording_view::close_popup(block* element) {
    record("close_popup", element);
    return true;
}

bool recording_view::remove_popup(block* element) {
    record("remove_popup", element);
    return true;
}

void recording_view::on_document_windows_detached(document* d) {
    (void)d;
    record("on_document_windows_detached", nullptr);
}

bool recording_view::create_animator(block* element, int number, const style* new_style) {
    record_text(
        tool::string::format("create_animator %d %d", element ? int(element->uid) : 0, number));
    return animators_start && view::create_animator(element, number, new_style);
}

bool recording_view::close_popup_window(block* element) {
    record("close_popup_window", element);
    return true;
}

// The high half of the cookie is written first, so the line reads as one 64-bit number although
// the low half comes first in the arguments.
void recording_view::start_element_timer(block* element, uint32_t ms, uint32_t cookie_low,
                                         uint32_t cookie_high, int kind) {
    record_text(tool::string::format("start_element_timer %d %u %08x%08x %d",
                                     element ? int(element->uid) : 0, unsigned(ms),
                                     unsigned(cookie_high), unsigned(cookie_low), kind));
    view::start_element_timer(element, ms, cookie_low, cookie_high, kind);
}

void recording_view::stop_element_timer(block* element, uint32_t cookie_low, uint32_t cookie_high,
                                        int kind) {
    record_text(tool::string::format("stop_element_timer %d %08x%08x %d",
                                     element ? int(element->uid) : 0, unsigned(cookie_high),
                                     unsigned(cookie_low), kind));
    view::stop_element_timer(element, cookie_low, cookie_high, kind);
}

// The uid comes first and the edges follow as left, top, right and bottom, not as a width and
// height.
void recording_view::invalidate_element(block* element, const gool::rect& area) {
    record_text(tool::string::format("invalidate_element %d %d %d %d %d",
                                     element ? int(element->uid) : 0, int(area.left), int(area.top),
                                     int(area.right), int(area.bottom)));
}

} // namespace html
