// The element's event entry points in their base form, and the element operations that hand
// work to the view: behaviour events, data and scroll requests, values.
#include "behaviors/html_ctl.h"
#include "dom/html_element.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace html {

// The entry points in their least form: each offers the event to the element's behaviour
// chain through the view. The element's own part (UI states, cursors, active-CSS handlers)
// joins them with the entry points' own work.
bool block::on_gesture(view* v, event_gesture_pos& e) {
    return v && v->handle_gesture_event(this, e);
}

bool block::on_exchange(view* v, event_exchange& e) {
    return v && v->handle_exchange_event(this, e);
}

bool block::on_link_event(view* v, event_link& e) {
    return v && v->handle_link_event(this, e);
}

bool block::on_scroll(view* v, event_scroll& e) {
    return v && v->handle_scroll(this, e);
}

bool block::on_behavior_event(view* v, event_behavior& e) {
    return v && v->handle_behavior(this, e);
}

bool block::on_focus(view* v, event_focus& e) {
    return v && v->handle_focus(this, e);
}

bool block::on_key(view* v, event_key& e) {
    return v && v->handle_key(this, e);
}

bool block::on_mouse(view* v, event_mouse& e) {
    return v && v->handle_mouse(this, e);
}

bool block::raise_behavior_event(view* v, block* source, uint32_t code, int reason) {
    return v && v->dispatch_behavior_event(source, this, code, reason);
}

bool block::load_html_content(view* v, const tool::string& url) {
    (void)v;
    (void)url;
    return false;
}

bool block::on_data_arrived(view* v, pump::request& request) {
    (void)v;
    (void)request;
    return false;
}

bool block::forward_event_to_view(view* v, event& e) {
    if (!v || e.group() != BEHAVIOR_EVENT) return false;
    return v->send_behavior_event(static_cast<event_behavior&>(e));
}

bool block::on_scroll_request(view* v, const gool::point& to, bool smooth) {
    (void)v;
    (void)to;
    (void)smooth;
    return false;
}

bool block::behaviors_handle_request(view* v, pump::request& request) {
    tool::handle<block> keep(this);
    for (tool::handle<ctl> b = behaviors; b; b = b->next)
        if ((b->subscriptions & DATA_ARRIVED) && b->on_element_data(v, this, request)) return true;
    return false;
}

bool block::set_value(view* v, const tool::value& value) {
    return v && v->set_value(this, value);
}

bool block::get_value(view* v, tool::value& value) {
    return v && v->get_value(this, value);
}

void block::bind_prototype(view* v, const html::style* old_record) {
    if (v) v->bind_prototype(this, old_record);
}

} // namespace html
