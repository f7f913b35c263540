// Sending and posting behaviour events, the dispatch of posted ones, and the event scope that
// keeps deferred updates until the outermost delivery ends.
#include "view/html_view.h"

#include "dom/html_element.h"
#include "view/html_event.h"

namespace html {

// The copy goes in and the wake is made under the lock, so an owner woken on another thread
// finds the record.
void view::post_event(const event_behavior& e, bool only_once) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    posted_event copy(e);
    if (const posted_event* as_posted = dynamic_cast<const posted_event*>(&e))
        copy.script_value = as_posted->script_value;
    if (only_once)
        for (const posted_event& queued : posted_events)
            if (queued == copy) return;
    posted_events.push(copy);
    wake();
}

void view::post_behavior_event(block* element, uint32_t code, bool only_once) {
    post_event(event_behavior(element, element, code, 0), only_once);
}

bool view::dispatch_posted_event(posted_event& e) {
    return send_behavior_event(e);
}

bool view::send_behavior_event(event_behavior& e) {
    if (!e.target) return false;
    tool::handle<block> target = e.target;
    if (!send_behavior_event_to_tree(target.ptr(), e)) return false;
    gool::point at = cursor_pos();
    if (at != last_mouse_pos) on_mouse(MOUSE_CHECK, 0, 0, at);
    return true;
}

event_scope::event_scope(view* v, block* element, bool suppress_flush, bool force)
    : view_ref_(v), view_(v), element_(element ? element : (v ? v->hover_element.ptr() : nullptr)),
      saved_depth_(v ? v->event_depth : 0), suppress_flush_(suppress_flush), force_(force) {
    if (view_) ++view_->event_depth;
}

// A forced scope sets the depth to 0 even inside another scope; the enclosing one restores
// its own saved depth when it closes.
event_scope::~event_scope() {
    if (!view_) return;
    view_->event_depth = saved_depth_;
    if (saved_depth_ == 0 || force_) {
        view_->event_depth = 0;
        if (!suppress_flush_) view_->updates.flush(*view_);
    }
    element_ = nullptr;
}

} // namespace html
