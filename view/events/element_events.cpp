// The element's event entry points: the element's own part of each event (UI states, cursor
// and icon, active-CSS handlers, wheel scrolling, context menus, popups closing) before the
// view offers it to the behaviour chain; posted internal events, the style timer, animation
// notices, method calls, data arrival, context menus from a URL, the UI class, behaviour
// queries and restyle requests; and the element operations that hand work to the view.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/font.h"
#include "graphics/gool_surface.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "net/html_request.h"
#include "view/events/view_tooltips.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"
#include "view/style_from_top.h"

namespace html {

namespace {

constexpr uint32_t style_timer_word = 0xFFFFFFFFu;
constexpr int style_timer_kind = 3;
enum posted_code : uint32_t { posted_run_assigned = 1, posted_focus = 2 };

// Runs one active-CSS handler of the element's resolved style; true when it answered true.
bool run_slot(block* e, view* v, event* ev, handler_slot slot) {
    tool::handle<html::style> s = style_from_top(e, v);
    tool::resource* handler = s ? s->actions.handlers[slot].ptr() : nullptr;
    return handler && e->call_handler(v, ev, handler, 0);
}

// Runs the handler and marks the event handled when it answered true.
void run_marking(block* e, view* v, event& ev, handler_slot slot) {
    if (run_slot(e, v, &ev, slot)) ev.event_code |= HANDLED;
}

bool sets_cursor(uint32_t low_code) {
    switch (low_code) {
    case MOUSE_ENTER:
    case MOUSE_MOVE:
    case MOUSE_UP:
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
    case MOUSE_TICK:
    case MOUSE_IDLE:
    case DRAG_ENTER:
    case MOUSE_CHECK:
        return true;
    default:
        return false;
    }
}

// The point (relative to the element's content box) lies on its foreground image.
bool point_on_foreground_image(block* e, view* v, const gool::point& p) {
    tool::handle<html::style> s = style_from_top(e, v);
    gool::rect area;
    return s && e->area_rect(v, s->rect.foreground, area) && area.contains(p);
}

// The line height of the wheel step: the style's when set and positive, else the height of
// its font.
int wheel_line_height(block* e, view* v, const html::style& s) {
    if (!s.chars.line_height.is_undefined()) {
        int32_t pixels = s.chars.line_height.primary.height_pixels(e);
        if (pixels > 0) return pixels;
    }
    // The font's height in pixels on the view's surface (the record's own line height is in
    // tenths of a point); the surface gets back the font it had.
    gool::font* f = v->get_font(s);
    gool::surface* surface = f ? v->drawing_surface() : nullptr;
    int32_t height = 0, ascent = 0;
    if (surface) {
        gool::font* was = surface->current_font;
        surface->select_font(f);
        surface->font_metrics(height, ascent);
        if (was && was != f) surface->select_font(was);
    }
    return height > 0 ? height : 16;
}

// Replaces the element's content with the HTML bytes.
bool parse_html_into(view* v, block* target, const tool::array<uint8_t>& bytes) {
    target->remove_all_children(v);
    {
        element_stack stack(target);
        tree_builder builder(&stack, bytes.head(), bytes.size(), true);
        builder.parse();
    }
    if (v) v->request_element_update(target, true);
    return true;
}

} // namespace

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

bool block::on_element_data(view* v, pump::request& request) {
    return v && v->handle_element_data(this, request);
}

bool block::on_mouse(view* v, event_mouse& e) {
    if (!v) return false;
    tool::handle<block> keep(this);
    if (sets_cursor(e.event_code & 0xFFF) && ((e.event_code & SINKING) || e.target.ptr() == this)) {
        tool::handle<html::style> s = style_from_top(this, v);
        if (s && s->chars.cursor != UNDEFINED_INT) e.cursor = s->chars.cursor;
        if (s && point_on_foreground_image(this, v, e.position())) {
            if (s->rect.foreground_image_cursor != UNDEFINED_INT)
                e.cursor = s->rect.foreground_image_cursor;
            e.icon_element = this;
        }
    }
    bool main_button = (e.buttons() & BUTTON_MAIN) != 0;
    switch (e.event_code) {
    case MOUSE_ENTER:
        set_state_bits(v, STATE_HOVER);
        run_marking(this, v, e, handler_hover_on);
        break;
    case MOUSE_LEAVE:
        clear_state_bits(v, STATE_HOVER | STATE_ACTIVE);
        state.set_bits(STATE_PRESSED, false);
        run_marking(this, v, e, handler_hover_off);
        break;
    case MOUSE_UP:
        if (main_button) {
            clear_state_bits(v, STATE_ACTIVE);
            bool answer = v->handle_mouse(this, e);
            if (get_document()) {
                run_marking(this, v, e, handler_active_off);
                state.set_bits(STATE_PRESSED, false);
            }
            return answer;
        }
        break;
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
        if (main_button) {
            run_marking(this, v, e, handler_active_on);
            set_state_bits(v, STATE_ACTIVE);
            state.set_bits(STATE_PRESSED, true);
            if (e.event_code == MOUSE_DCLICK || e.event_code == (MOUSE_DCLICK | HANDLED))
                run_marking(this, v, e, handler_double_click);
        }
        break;
    case MOUSE_WHEEL: {
        if (v->handle_mouse(this, e)) return true;
        tool::handle<html::style> s = style_from_top(this, v);
        int32_t overflow = s ? s->rect.overflow_y : UNDEFINED_INT;
        if (overflow == UNDEFINED_INT || overflow <= overflow_hidden) break;
        return scroll_by_wheel(v, e);
    }
    case DRAG_ENTER:
        if (e.target.ptr() == this) set_state_bits(v, STATE_DRAG_OVER);
        break;
    case DRAG_LEAVE:
        if (e.target.ptr() == this) clear_state_bits(v, STATE_DRAG_OVER);
        break;
    case MOUSE_UP | HANDLED:
        if (main_button) state.set_bits(STATE_PRESSED, false);
        break;
    case MOUSE_DOWN | HANDLED:
        if (main_button) state.set_bits(STATE_PRESSED, true);
        break;
    default:
        break;
    }
    return v->handle_mouse(this, e);
}

bool block::scroll_by_wheel(view* v, event_mouse& e) {
    block_container* self = dynamic_cast<block_container*>(this);
    if (!self) return false;
    tool::handle<html::style> s = style_from_top(this, v);
    if (!s) return false;
    scroll_geometry g;
    if (!query_behaviors_geometry(v, g)) return false;
    int64_t step = int64_t(3) * wheel_line_height(this, v, *s);
    int64_t target;
    int mode;
    if (s->wheel_animation_enabled()) {
        double speed = e.wheel_speed > 0 ? double(e.wheel_speed) : 16.0;
        target = int64_t(double(self->current_scroll_y()) -
                         double(e.wheel_delta()) * double(step) * (3.0 / speed));
        mode = 2;
    } else {
        target = int64_t(double(g.scroll_y) - double(e.wheel_delta()) * double(step));
        mode = 1;
    }
    int64_t low = g.content_top;
    int64_t high = int64_t(g.content_bottom) - g.page_height + 1;
    if (high <= low) {
        target = low;
    } else {
        if (target > high) target = high;
        if (target < low) target = low;
    }
    if (target == g.scroll_y) return is_out_of_flow(v);
    v->set_scroll_pos(this, mode, true, gool::point(g.scroll_x, int32_t(target)));
    return true;
}

bool block::on_key(view* v, event_key& e) {
    if (!v) return false;
    tool::handle<block> keep(this);
    if (e.event_code == KEY_DOWN)
        run_marking(this, v, e, handler_key_on);
    else if (e.event_code == KEY_UP)
        run_marking(this, v, e, handler_key_off);
    return v->handle_key(this, e);
}

bool block::on_focus(view* v, event_focus& e) {
    if (!v) return false;
    tool::handle<block> keep(this);
    uint32_t code = e.event_code & ~HANDLED;
    bool holds_focus = v->focus_element.ptr() == this;
    if (code == GOT_FOCUS && holds_focus) {
        set_focus_state(v, e.reason == 2 || e.reason == 3);
        run_marking(this, v, e, handler_focus_on);
    } else if (code == LOST_FOCUS && holds_focus) {
        clear_focus_state(v);
        run_marking(this, v, e, handler_focus_off);
    }
    return v->handle_focus(this, e);
}

bool block::on_behavior_event(view* v, event_behavior& e) {
    if (!v) return false;
    tool::handle<block> keep(this);
    bool remembered = false;
    if (e.event_code == CONTEXT_MENU_REQUEST) {
        tool::handle<html::style> s = style_from_top(this, v);
        if (!s) return v->handle_behavior(this, e);
        const tool::string& selector = s->rect.context_menu_selector;
        const tool::string& url = s->rect.context_menu_url;
        if (!selector.is_empty()) {
            if (selector == "none") {
                e.event_code |= HANDLED;
                remembered = true;
            } else if (state.has(STATE_OWNS_POPUP)) {
                return true;
            } else if (document* d = get_document()) {
                tool::ustring wide(selector);
                block* menu = select_first(d, wchars(wide.c_str(), wide.length()));
                if (menu && !e.source) {
                    e.target = this;
                    e.source = menu;
                    e.event_code |= HANDLED;
                    remembered = true;
                }
            }
        } else if (!url.is_empty()) {
            if (state.has(STATE_OWNS_POPUP)) return true;
            if (block* menu = load_menu(v, url, &e)) {
                e.target = this;
                e.source = menu;
                remembered = true;
            }
        }
    }
    if ((e.event_code & ~HANDLED) == CLOSE_POPUP && e.target.ptr() == this &&
        state.has(STATE_POPUP)) {
        v->close_popup_window(this);
        return true;
    }
    if (v->handle_behavior(this, e)) return true;
    switch (e.event_code) {
    case BUTTON_CLICK:
    case MENU_ITEM_CLICK:
    case HYPERLINK_CLICK:
        if (run_slot(this, v, &e, handler_click)) return true;
        break;
    case BUTTON_STATE_CHANGED:
    case EDIT_VALUE_CHANGED:
    case SELECT_SELECTION_CHANGED:
        if (run_slot(this, v, &e, handler_value_changed)) return true;
        break;
    default:
        break;
    }
    return remembered;
}

bool block::on_posted_event(view* v, posted_event& e) {
    switch (e.plain_code()) {
    case posted_run_assigned: {
        tool::handle<block> keep(this);
        tool::handle<html::style> s = style_from_top(this, v);
        if (tool::resource* handler = s ? s->actions.handlers[handler_assigned].ptr() : nullptr) {
            flags |= flag_assigned_running;
            call_handler(v, &e, handler, 0);
            drop_style();
            flags &= ~uint32_t(flag_styled);
            (void)style_from_top(this, v);
            flags &= ~uint32_t(flag_assigned_running);
        }
        return true;
    }
    case posted_focus:
        if (!v || !is_focus_candidate(v)) return false;
        v->set_focus_element(this, 0);
        return true;
    default:
        return false;
    }
}

bool block::on_timer(view* v, uint32_t id_low, uint32_t id_high, int kind) {
    if (id_low == style_timer_word && id_high == style_timer_word && kind == style_timer_kind) {
        tool::handle<block> keep(this);
        tool::handle<html::style> s = style_from_top(this, v);
        tool::resource* handler = s ? s->actions.handlers[handler_timer].ptr() : nullptr;
        if (!handler) return false;
        event tick(this, 0);
        if (call_handler(v, &tick, handler, 0) && v)
            v->stop_element_timer(this, style_timer_word, style_timer_word, style_timer_kind);
        if (v) v->update_now();
        return true;
    }
    return v && v->handle_timer(this, id_low, id_high, kind);
}

void block::on_animation_start(view* v) {
    if (!v) return;
    event_behavior e(this, this, ANIMATION, 1);
    (void)v->handle_behavior(this, e);
}

void block::on_animation_end(view* v) {
    if (!v) return;
    event_behavior e(this, this, ANIMATION, 0);
    (void)v->handle_behavior(this, e);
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

bool block::on_data_arrived(view* v, pump::request& request) {
    if (!v) return false;
    tool::handle<block> keep(this);
    if (v->handle_data_arrived(this, request)) return true;
    // Raw data that its maker waits for (a script's request) is the maker's, not content.
    if (request.kind == pump::kind_raw_data && request.on_complete) {
        request.on_complete(request);
        return true;
    }
    // A failed request, or one that brought no bytes, leaves the content as it is.
    if (request.status != 0 || request.data.is_empty()) return false;
    return parse_html_into(v, this, request.data);
}

block* block::load_menu(view* v, const tool::string& url, event* e) {
    (void)e;
    document* d = get_document();
    if (!v || !d || url.is_empty()) return nullptr;
    tool::handle<document> keep_document(d);
    // A remote document's menu comes only from where its other resources may come from.
    tool::string absolute = d->resolve_url(url);
    if (!d->may_load(absolute)) return nullptr;
    tool::handle<pump::request> r(new pump::request(absolute, pump::kind_raw_data));
    r->requester = this;
    if (!v->load_data(*r, true) || r->status != 0 || r->data.is_empty()) return nullptr;
    tool::handle<block> menu(create_element(tag_menu));
    menu->state.set_bits(STATE_SYNTHETIC, true);
    if (!parse_html_into(nullptr, menu.ptr(), r->data)) return nullptr;
    if (menu->children.size() == 1 && menu->children[0] && menu->children[0]->tag == tag_menu) {
        tool::handle<block> inner = menu->children[0];
        menu->remove_child(inner.ptr());
        inner->state.set_bits(STATE_SYNTHETIC, true);
        menu = inner;
    }
    (void)tooltip_of_thread(v, TOOLTIP_HIDE, nullptr);
    d->adopt_service_child(menu.ptr());
    return menu.ptr();
}

int block::ui_class() {
    if (is_style_unresolved()) (void)get_style(get_view());
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr()) {
        int number = b->class_number();
        if (number != 1) return number;
    }
    if (state.has(STATE_POPUP) && attributes.value_or_empty(attr_role) == u"tooltip") return 31;
    if ((tag == tag_input || tag == tag_widget) &&
        attributes.value_or_empty(attr_type) == u"hidden")
        return 32;
    view* v = get_view();
    if (v) {
        tool::value object;
        v->element_script_value(this, object);
        if (!object.is_undefined()) return 1;
    }
    return 0;
}

bool block::query_behaviors(int question, tool::value& answer) {
    tool::handle<block> keep(this);
    for (tool::handle<ctl> b = behaviors; b; b = b->next)
        if (b->query(question, this, answer)) return true;
    return false;
}

void block::reset_style(view* v, bool force) {
    tool::handle<block> keep(this);
    if (force || is_style_unresolved()) {
        drop_style();
        flags &= ~uint32_t(flag_styled);
        (void)relayout(v);
    }
    if (v) v->refresh_element(this);
}

bool block::raise_behavior_event(view* v, block* source, uint32_t code, int reason) {
    return v && v->dispatch_behavior_event(source, this, code, reason);
}

bool block::load_html_content(view* v, const tool::string& url) {
    (void)v;
    (void)url;
    return false;
}

bool block::forward_event_to_view(view* v, event& e) {
    if (!v || e.group() != BEHAVIOR_EVENT) return false;
    return v->send_behavior_event(static_cast<event_behavior&>(e));
}

// Each behaviour until one scrolls the element itself; otherwise the caller scrolls it.
bool block::on_scroll_request(view* v, const gool::point& to, bool smooth) {
    tool::handle<block> keep(this);
    for (tool::handle<ctl> b = behaviors; b; b = b->next)
        if (b->set_scroll_pos(v, this, to.x, to.y, smooth)) return true;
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
