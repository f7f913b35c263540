// The element model's own event bodies: posted events, the style timer, method calls, the
// reach of an event, the animation event and the creation of behaviours by name.
#include "dom/html_element.h"

#include "behaviors/html_ctl.h"
#include "css/html_style.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

constexpr uint64_t style_timer_id = ~uint64_t(0);
constexpr int style_timer_kind = 3;

enum posted_code : uint32_t { posted_run_assigned = 1, posted_focus = 2 };

} // namespace

bool block::on_posted_event(view* v, posted_event& e) {
    switch (e.plain_code()) {
    case posted_run_assigned: {
        tool::handle<html::style> s = get_style(v);
        if (tool::resource* handler = s->actions.handlers[handler_assigned].ptr()) {
            flags |= flag_assigned_running;
            call_handler(v, &e, handler, 0);
            flags &= ~uint32_t(flag_assigned_running);
        }
        drop_style();
        get_style(v);
        return true;
    }
    case posted_focus:
        return v && is_focus_candidate(v) && v->set_focus_element(this, 0);
    default:
        return false;
    }
}

bool block::on_timer(view* v, uint64_t timer_id, int kind) {
    if (timer_id == style_timer_id && kind == style_timer_kind) {
        tool::handle<html::style> s = get_style(v);
        tool::resource* handler = s->actions.handlers[handler_timer].ptr();
        if (!handler) return false;
        if (call_handler(v, nullptr, handler, 0) && v) v->start_element_timer(this, timer_id, kind);
        if (v) v->update_now();
        return true;
    }
    return v && v->handle_timer(this, uint32_t(timer_id), uint32_t(timer_id >> 32), kind);
}

bool block::on_method_call(view* v, method_params& params) {
    tool::handle<block> keep(this);
    for (tool::handle<ctl> b = behaviors; b; b = b->next) {
        if ((b->subscriptions & METHOD_CALL) && b->on_method_call(v, this, params)) return true;
    }
    if (params.method_id == METHOD_FOCUS) {
        if (v && is_focus_candidate(v)) v->set_focus_element(this, 0);
        return false;
    }
    if (params.method_id == METHOD_BY_NAME)
        return call_method(v, params.name.c_str(), params.argc, params.argv, params.result);
    return false;
}

bool block::call_method(view* v, const char* name, int argc, const tool::value* argv,
                        tool::value& result) {
    (void)v;
    (void)name;
    (void)argc;
    (void)argv;
    (void)result;
    return false;
}

// Until the style-script machine exists no handler runs, so none answers true.
bool block::call_handler(view* v, event* e, tool::resource* handler, int flags) {
    (void)v;
    (void)handler;
    (void)e;
    (void)flags;
    return false;
}

bool block::run_style_handler_for_view(view* v, tool::resource* handler, event* e) {
    return call_handler(v, e, handler, 0);
}

bool block::event_reaches(const event& e) {
    if (e.target && e.target->is_inside(this, true)) return true;
    for (block* b = parent; b; b = b->parent)
        if (b->has_vertical_scrollbar()) return false;
    return true;
}

bool block::raise_animation_event(view* v) {
    return v && v->dispatch_behavior_event(this, this, ANIMATION, 0);
}

tool::handle<ctl> block::create_behavior(view* v, block* element, const char* name) {
    (void)element;
    if (!name) return nullptr;
    bool hyperlink = std::strcmp(name, "hyperlink") == 0;
    if (hyperlink)
        if (ctl* made = ctl_registry::create(name)) return made;
    if (v) {
        tool::handle<ctl> external;
        if (v->find_behavior_library(name, external) && external) return external;
    }
    return hyperlink ? nullptr : ctl_registry::create(name);
}

void block::broadcast_behavior_event(view* v, event_behavior& e) {
    on_behavior_event(v, e);
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) child->broadcast_behavior_event(v, e);
}

} // namespace html
