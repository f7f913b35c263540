// The native behaviour's operations: each builds the record of its event group, calls the host
// and copies back what the host may change.
#include "view/ext_ctl.h"

#include "api/api_handles.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "graphics/canvas/ext_ctl_draw.h"
#include "graphics/gool_surface.h"
#include "net/html_request.h"
#include "view/html_view.h"

namespace html {

namespace {

tool::value& value_of(VantleValue& record) {
    return *reinterpret_cast<tool::value*>(&record);
}

// A record's value field, cleared when the record goes.
struct value_field_guard {
    VantleValue& field;
    ~value_field_guard() { value_of(field).clear(); }
};

} // namespace

ext_ctl* ext_ctl::find_handler(ctl* chain, VantleElementProc callback, void* tag) {
    for (ctl* b = chain; b; b = b->next.ptr())
        if (b->is_external())
            if (auto* h = dynamic_cast<ext_ctl*>(b))
                if (h->is_handler_of(callback, tag)) return h;
    return nullptr;
}

tool::handle<ext_ctl> ext_ctl::ext_ctl_for_callback(VantleElementProc callback, void* tag,
                                                    uint32_t mask) {
    return tool::handle<ext_ctl>(new ext_ctl(tool::string(), callback, tag, mask));
}

tool::handle<ext_ctl> ext_ctl::ext_ctl_named(const tool::string& name, VantleElementProc callback,
                                             void* tag, uint32_t mask) {
    return tool::handle<ext_ctl>(new ext_ctl(name, callback, tag, mask));
}

ext_ctl::ext_ctl(const tool::string& name, VantleElementProc callback, void* tag, uint32_t mask)
    : name_(name), callback_(callback), tag_(tag) {
    subscriptions = mask;
}

bool ext_ctl::call(block* element, uint32_t group, void* record) {
    if (!callback_) return false;
    tool::handle<ext_ctl> keep(this); // the host may take the behaviour off during the call
    return callback_(tag_, api::handle_of(element), group, record) != 0;
}

bool ext_ctl::on_gesture(view* v, block* element, event_gesture_pos& e) {
    (void)v;
    if (!(subscriptions & GESTURE)) return false;
    VantleGestureParams p = {};
    p.cmd = e.event_code;
    p.target = api::handle_of(e.target);
    p.pos = {e.x, e.y};
    p.pos_view = {e.view_x, e.view_y};
    p.flags = e.flags;
    p.delta_time = e.time_delta;
    p.delta_xy = {e.delta_x, e.delta_y};
    p.delta_v = e.delta;
    return call(element, GESTURE, &p);
}

bool ext_ctl::on_exchange(view* v, block* element, event_exchange& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool ext_ctl::on_event(view* v, block* element, event_behavior& e) {
    (void)v;
    VantleBehaviorEventParams p = {};
    value_field_guard data{p.data};
    p.cmd = e.event_code;
    p.target = api::handle_of(e.target);
    p.source = api::handle_of(e.source);
    p.reason = e.reason;
    return call(element, BEHAVIOR_EVENT, &p);
}

bool ext_ctl::on_scroll(view* v, block* element, event_scroll& e) {
    (void)v;
    if (!(subscriptions & SCROLL)) return false;
    VantleScrollParams p = {};
    p.cmd = e.event_code;
    p.target = api::handle_of(e.target);
    p.pos = e.pos;
    p.vertical = e.vertical ? 1 : 0;
    return call(element, SCROLL, &p);
}

bool ext_ctl::on_link(view* v, block* element, event_link& e) {
    (void)v;
    (void)element;
    (void)e;
    return false;
}

bool ext_ctl::on_focus(view* v, block* element, event_focus& e) {
    (void)v;
    VantleFocusParams p = {};
    p.cmd = e.event_code;
    p.target = api::handle_of(e.target);
    p.by_mouse_click = e.reason == 1 ? 1 : 0;
    return call(element, FOCUS, &p);
}

bool ext_ctl::on_key(view* v, block* element, event_key& e) {
    (void)v;
    VantleKeyParams p = {};
    p.cmd = e.event_code;
    p.target = api::handle_of(e.target);
    p.key_code = e.key_value;
    p.alt_state = e.modifier_bits;
    bool handled = call(element, KEY, &p);
    e.key_value = p.key_code;
    e.modifier_bits = p.alt_state;
    return handled;
}

bool ext_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    (void)v;
    VantleMouseParams p = {};
    p.cmd = e.event_code;
    p.target = api::handle_of(e.target);
    p.pos = {e.x, e.y};
    p.pos_view = {e.view_x, e.view_y};
    p.button_state = e.button_bits;
    p.alt_state = e.modifier_bits;
    p.cursor_type = -1;
    p.is_on_icon = e.is_on_icon() ? 1 : 0;
    p.dragging = api::handle_of(e.dragged);
    p.dragging_mode = e.dragging;
    if (!call(element, MOUSE, &p)) return false;
    if (p.cursor_type != -1) e.cursor = p.cursor_type;
    // A handle the host wrote that names no live element drops the dragged element.
    e.dragged = api::element_of(p.dragging);
    e.dragging = p.dragging_mode;
    return true;
}

void ext_ctl::attach(view* v, block* element) {
    (void)v;
    uint32_t mask = 0xFFFFFFFF;
    if (call(element, VANTLE_SUBSCRIPTIONS_REQUEST, &mask)) subscriptions = mask;
    VantleInitializationParams p = {VANTLE_BEHAVIOR_ATTACH};
    call(element, VANTLE_HANDLE_INITIALIZATION, &p);
}

void ext_ctl::detach(view* v, block* element) {
    (void)v;
    VantleInitializationParams p = {VANTLE_BEHAVIOR_DETACH};
    call(element, VANTLE_HANDLE_INITIALIZATION, &p);
}

// Kind 2: the timers of the host API; behaviours, styles and scripts own the others.
bool ext_ctl::on_timer(view* v, block* element, uint32_t timer_id, int kind) {
    (void)v;
    if (kind != 2) return false;
    VantleTimerParams p = {timer_id};
    return call(element, TIMER, &p);
}

bool ext_ctl::on_method_call(view* v, block* element, method_params& params) {
    (void)v;
    if (params.host_record) return call(element, METHOD_CALL, params.host_record);
    VantleMethodParams p = {params.method_id};
    return call(element, METHOD_CALL, &p);
}

bool ext_ctl::call_method_by_name(view* v, block* element, const char* method,
                                  const tool::value* argv, int argc, tool::value& result) {
    (void)v;
    VantleScriptingMethodParams p = {};
    value_field_guard answer{p.result};
    p.name = method;
    p.argv = reinterpret_cast<const VantleValue*>(argv);
    p.argc = argc > 0 ? uint32_t(argc) : 0;
    bool handled = call(element, VANTLE_HANDLE_SCRIPTING_METHOD_CALL, &p);
    result = value_of(p.result);
    return handled;
}

bool ext_ctl::call_script_method(view* v, block* element, qrl::VM* vm, const uint64_t* argv,
                                 int argc, uint64_t& result) {
    (void)v;
    VantleScriptCallParams p = {};
    p.vm = reinterpret_cast<HVM>(vm);
    p.reserved = 0;
    p.argv = argv;
    p.argc = argc;
    p.result = result;
    if (!call(element, VANTLE_HANDLE_SCRIPT_CALL, &p)) return false;
    result = p.result;
    return true;
}

bool ext_ctl::on_data_arrived(view* v, block* element, pump::request& request) {
    (void)v;
    tool::ustring url = tool::from_utf8(request.url);
    VantleDataArrivedParams p = {};
    html::element* initiator = request.initiator.ptr();
    p.initiator = api::handle_of(static_cast<block*>(initiator));
    p.data = request.data.head();
    p.data_size = uint32_t(request.data.size());
    p.data_type = request.kind;
    p.status = request.status;
    p.uri = url.c_str();
    return call(element, DATA_ARRIVED, &p);
}

void ext_ctl::on_size(view* v, block* element) {
    (void)v;
    call(element, SIZE, nullptr);
}

// The surface and its device context stay reachable for the graphics table during the call.
bool ext_ctl::draw(view* v, block* element, gool::surface& s, const gool::rect& r, uint32_t layer) {
    if (!callback_) return false;
    if (layer == VANTLE_DRAW_CONTENT && element) {
        tool::handle<style> st = element->get_style(v);
        s.set_text_color(st->chars.color == NO_COLOR ? 0xFF000000u : st->chars.color);
        if (gool::font* f = element->get_font(v)) s.select_font(f);
    }
    VantleDrawParams p = {};
    p.cmd = layer;
    p.dc = reinterpret_cast<VantleDC>(s.dc);
    p.area = {r.left, r.top, r.right + 1, r.bottom + 1};
    p.reserved = 0;
    ext_ctl_draw_scope scope(&s, s.dc);
    return call(element, DRAW, &p);
}

bool ext_ctl::draw_background(view* v, block* element, gool::surface& s, const gool::rect& r) {
    return draw(v, element, s, r, VANTLE_DRAW_BACKGROUND);
}

bool ext_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    return draw(v, element, s, r, VANTLE_DRAW_CONTENT);
}

bool ext_ctl::draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) {
    return draw(v, element, s, r, VANTLE_DRAW_FOREGROUND);
}

bool ext_ctl::set_value(view* v, block* element, const tool::value& value) {
    (void)v;
    if (!(subscriptions & METHOD_CALL)) return false;
    VantleValueParams p = {};
    value_field_guard held{p.value};
    p.method_id = VANTLE_SET_VALUE;
    value_of(p.value) = value;
    return call(element, METHOD_CALL, &p);
}

bool ext_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    if (!(subscriptions & METHOD_CALL)) return false;
    VantleValueParams p = {};
    value_field_guard held{p.value};
    p.method_id = VANTLE_GET_VALUE;
    if (!call(element, METHOD_CALL, &p)) return false;
    value = value_of(p.value);
    return true;
}

bool ext_ctl::is_empty(block* element, bool& empty) {
    if (!(subscriptions & METHOD_CALL)) return false;
    VantleIsEmptyParams p = {};
    p.method_id = VANTLE_IS_EMPTY;
    if (!call(element, METHOD_CALL, &p)) return false;
    empty = p.is_empty != 0;
    return true;
}

} // namespace html
