// The HTML area: its selection over the element's text positions, the caret moves of the
// keyboard, the mouse's placing, extending, word and block selection and drag out, the caret's
// blinking, copying, and its script and numbered methods.
#include "behaviors/htmlarea_ctl.h"

#include "core/tool_utf.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "dom/html_walker.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"
#include "script_dom/element_class.h"
#include "view/clipboard/clipboard.h"
#include "view/clipboard/clipboard_data.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

constexpr int caret_timer_kind = 1;
constexpr uint32_t caret_period = 500;
// How far the line moves look for another line before giving up.
constexpr int line_search_limit = 4096;

bool is_word_at(const bookmark& b) {
    return b.element && b.is_at_text_char() && tool::is_word_char(b.char_at());
}

// The element lies logically inside the area: the area itself, a descendant, or a popup whose
// owner lies there.
bool is_logical_descendant_of(view* v, block* e, block* area) {
    for (int depth = 0; e && depth < 4096; ++depth) {
        if (e == area) return true;
        e = e->logical_parent_in(v);
    }
    return false;
}

} // namespace

void char_sink::put_chars(const char16_t* units, int count) {
    if (!callback || count <= 0) return;
    for (int i = 0; i < count; ++i)
        callback(this, units[i]);
}

void char_sink::put_chars(const uint8_t* bytes, int count) {
    if (!callback || count <= 0) return;
    for (int i = 0; i < count; ++i)
        callback(this, char16_t(bytes[i]));
}

void htmlarea_ctl::attach(view* v, block* e) {
    (void)v;
    element = e;
    sel.owner = e;
}

void htmlarea_ctl::detach(view* v, block* e) {
    if (v) v->stop_element_timer(e, 0, 0, caret_timer_kind);
    sel = selection(nullptr);
    press_start = bookmark();
    press_end = bookmark();
    element = nullptr;
}

void htmlarea_ctl::notify_ui_state(view* v, block* e) {
    (void)qrl::element_call_update_ui(e);
    if (v) v->post_event(event_behavior(e, e, UI_STATE_CHANGED, 0), false);
}

bool htmlarea_ctl::can_copy() {
    return has_range();
}

bool htmlarea_ctl::copy(view* v) {
    if (!has_range()) return false;
    clipboard_copy_all(v, sel.start(), sel.end());
    return true;
}

bool htmlarea_ctl::select_all(view* v) {
    run_move(v, move::doc_start, false);
    run_move(v, move::doc_end, true);
    return true;
}

bool htmlarea_ctl::setup_context_menu(view* v, block* e, event_behavior& ev) {
    (void)v;
    (void)e;
    block* menu = ev.source.ptr();
    if (!menu) return false;
    static const char16_t selector[] = u"[command='htmlarea:copy']";
    if (block* item = select_first(
            menu, wchars(selector, int(std::char_traits<char16_t>::length(selector))))) {
        item->state.set_bits(STATE_DISABLED, !can_copy());
        item->drop_style(true, 0x0FFFFFFF);
    }
    return true;
}

// --- Positions ---

bookmark htmlarea_ctl::first_caret() {
    if (!element) return bookmark();
    visitor w(element, false);
    bookmark b = w.to_start();
    if (b.element && b.is_caret_position()) return b;
    return w.forward_to_caret_position();
}

bookmark htmlarea_ctl::last_caret() {
    if (!element) return bookmark();
    visitor w(element, false);
    w.to_end();
    bookmark b = w.back_to_caret_position();
    return b;
}

bookmark htmlarea_ctl::next_caret(const bookmark& b) {
    visitor w(element, false);
    (void)w.set_position(b.element.ptr(), b.position);
    bookmark n = w.forward_to_caret_position();
    return n.element ? n : last_caret();
}

bookmark htmlarea_ctl::prev_caret(const bookmark& b) {
    visitor w(element, false);
    (void)w.set_position(b.element.ptr(), b.position);
    bookmark p = w.back_to_caret_position();
    return p.element ? p : first_caret();
}

gool::rect htmlarea_ctl::caret_rect_of(view* v, const bookmark& b) {
    gool::rect r(0, 0, -1, -1);
    block* e = b.element.ptr();
    if (!e || !e->caret_rect(v, b, r)) return gool::rect(0, 0, -1, -1);
    return r + e->position_in_view(v);
}

bool htmlarea_ctl::same_line(view* v, const bookmark& a, const bookmark& b) {
    gool::rect ra = caret_rect_of(v, a), rb = caret_rect_of(v, b);
    if (ra.is_empty() || rb.is_empty()) return false;
    return ra.top <= rb.bottom && rb.top <= ra.bottom;
}

bookmark htmlarea_ctl::position_at_point(view* v, const gool::point& p) {
    bookmark b = element->position_at(v, p);
    if (!b.element) return b;
    if (!b.is_caret_position()) {
        visitor w(element, false);
        (void)w.set_position(b.element.ptr(), b.position);
        b = w.forward_to_caret_position();
    }
    return b;
}

bookmark htmlarea_ctl::line_step(view* v, const bookmark& from, bool down, int start_distance) {
    gool::rect now = caret_rect_of(v, from);
    if (now.is_empty()) return bookmark();
    gool::point base = element->position_in_view(v);
    int x = caret_x - base.x;
    int y = (down ? now.bottom + 1 + start_distance : now.top - 1 - start_distance) - base.y;
    gool::point scroll = element->scroll_position();
    int top = -scroll.y - line_search_limit;
    int bottom = element->content_size.height + line_search_limit;
    for (int tries = 0; tries < 4 * line_search_limit && y >= top && y <= bottom; ++tries) {
        bookmark hit = position_at_point(v, gool::point(x, y));
        if (hit.element && !same_line(v, hit, from) && hit != from) {
            gool::rect r = caret_rect_of(v, hit);
            if (down ? r.top > now.top : r.top < now.top) return hit;
        }
        y += down ? 1 : -1;
    }
    return bookmark();
}

bookmark htmlarea_ctl::move_target(view* v, move m) {
    if (m == move::doc_start) return first_caret();
    if (m == move::doc_end) return last_caret();
    bookmark c = sel.caret;
    if (!c.element) return bookmark();
    switch (m) {
    case move::next_char:
        return next_caret(c);
    case move::prev_char:
        return prev_caret(c);
    case move::next_word: {
        visitor w(element, false);
        (void)w.set_position(c.element.ptr(), c.position);
        bookmark b = c;
        while (b.element && is_word_at(b))
            b = w.next();
        while (b.element && !is_word_at(b))
            b = w.next();
        if (!b.element) return last_caret();
        return b.is_caret_position() ? b : next_caret(b);
    }
    case move::prev_word: {
        visitor w(element, false);
        (void)w.set_position(c.element.ptr(), c.position);
        bookmark b = w.prev();
        while (b.element && !is_word_at(b))
            b = w.prev();
        if (!b.element) return first_caret();
        bookmark start = b;
        while (b.element && is_word_at(b)) {
            start = b;
            b = w.prev();
        }
        return start.is_caret_position() ? start : next_caret(start);
    }
    case move::line_start:
    case move::line_end: {
        bool forward = m == move::line_end;
        bookmark b = c;
        for (int i = 0; i < 1 << 20; ++i) {
            bookmark n = forward ? next_caret(b) : prev_caret(b);
            if (n == b || !same_line(v, n, c)) break;
            b = n;
        }
        return b;
    }
    case move::line_up:
    case move::line_down:
        return line_step(v, c, m == move::line_down, 0);
    case move::page_up:
    case move::page_down: {
        int page = element->content_rect(v).height();
        return line_step(v, c, m == move::page_down, page > 0 ? page : 0);
    }
    case move::block_start:
    case move::block_end: {
        block* holder = c.element.ptr();
        bookmark b;
        bool found = m == move::block_start ? holder->first_caret_position(b)
                                            : holder->last_caret_position(b);
        if (!found || !b.element) return c;
        return b;
    }
    default:
        return bookmark();
    }
}

void htmlarea_ctl::place_caret(view* v, bool extend, const bookmark& b) {
    sel.set_caret(v, extend, b);
    if (!v || !element) return;
    if (element->state.has(STATE_FOCUS) && !has_range()) {
        sel.caret_blink = 2;
        v->start_element_timer(element, caret_period, 0, 0, caret_timer_kind);
    }
    sel.invalidate(v);
}

void htmlarea_ctl::run_move(view* v, move m, bool extend) {
    if (!element) return;
    if (m == move::word_at_caret) {
        bookmark c = sel.caret;
        if (!c.element) return;
        bookmark start, end;
        if (!c.element->word_range_at(v, c, start, end)) return;
        if (!start.is_caret_position()) start = next_caret(start);
        place_caret(v, false, start);
        place_caret(v, true, end.is_caret_position() ? end : next_caret(end));
        caret_x = sel.caret_view_rect(v).left;
        return;
    }
    bookmark target = move_target(v, m);
    if (!target.element) return;
    place_caret(v, extend, target);
    bool keeps_x =
        m == move::line_up || m == move::line_down || m == move::page_up || m == move::page_down;
    if (!keeps_x) caret_x = sel.caret_view_rect(v).left;
    sel.ensure_caret_visible(v);
}

void htmlarea_ctl::set_caret_at_point(view* v, bool extend, const gool::point& p) {
    bookmark b = position_at_point(v, p);
    if (!b.element) return;
    place_caret(v, extend, b);
    caret_x = sel.caret_view_rect(v).left;
    notify_ui_state(v, element);
}

bool htmlarea_ctl::press_inside_range(const bookmark& at) {
    if (!at.element || press_start.is_null() || press_end.is_null() || press_start == press_end)
        return false;
    bool ordered = bookmark::less(press_start, press_end);
    const bookmark& first = ordered ? press_start : press_end;
    const bookmark& last = ordered ? press_end : press_start;
    return bookmark::greater_or_equal(at, first) && bookmark::less(at, last);
}

// --- Events ---

bool htmlarea_ctl::on_event(view* v, block* e, event_behavior& ev) {
    if (ev.event_code != CONTEXT_MENU_SETUP) return false;
    return setup_context_menu(v, e, ev);
}

bool htmlarea_ctl::on_link(view* v, block* e, event_link& ev) {
    (void)e;
    if (ev.event_code != 0 || !ev.target) return false;
    tool::string command(ev.target->attributes.value_or_empty(attr_command));
    if (std::strcmp(command.c_str(), "htmlarea:copy") == 0) return copy(v);
    if (std::strcmp(command.c_str(), "htmlarea:selectall") == 0) return select_all(v);
    return false;
}

bool htmlarea_ctl::on_focus(view* v, block* e, event_focus& ev) {
    uint32_t code = ev.event_code;
    if (code == LOST_FOCUS && has_range() &&
        (!ev.target || !is_logical_descendant_of(v, ev.target.ptr(), e))) {
        sel.refresh_selection_area(v);
        sel = selection(e);
        if (v) {
            v->stop_element_timer(e, 0, 0, caret_timer_kind);
            v->refresh_element(e);
        }
    }
    return code == LOST_FOCUS || code == GOT_FOCUS || code == (LOST_FOCUS | HANDLED) ||
           code == (GOT_FOCUS | HANDLED);
}

bool htmlarea_ctl::on_key(view* v, block* e, event_key& ev) {
    if (ev.event_code != KEY_DOWN || !e->state.has(STATE_FOCUS)) return false;
    uint32_t mods = ev.modifiers();
    if (mods == MODIFIER_ALT) return false;
    bool ctrl = (mods & MODIFIER_CONTROL) != 0;
    uint32_t key = ev.key_value;
    if (mods & MODIFIER_SHIFT) {
        move m;
        switch (key) {
        case 0x21:
            m = move::page_up;
            break;
        case 0x22:
            m = move::page_down;
            break;
        case 0x23:
            m = ctrl ? move::doc_end : move::line_end;
            break;
        case 0x24:
            m = ctrl ? move::doc_start : move::line_start;
            break;
        case 0x25:
            m = ctrl ? move::prev_word : move::prev_char;
            break;
        case 0x26:
            m = move::line_up;
            break;
        case 0x27:
            m = ctrl ? move::next_word : move::next_char;
            break;
        case 0x28:
            m = move::line_down;
            break;
        default:
            return false;
        }
        run_move(v, m, true);
        notify_ui_state(v, e);
        return true;
    }
    if (!ctrl) return false;
    if (key == 0x43 || key == 0x2D) return copy(v);
    if (key == 0x41) return select_all(v);
    return false;
}

void htmlarea_ctl::start_drag(view* v) {
    bookmark s = sel.start(), en = sel.end();
    tool::ustring text = clipboard_write_selection_text(s, en);
    tool::array<uint8_t> markup = clipboard_write_html(v, s, en);
    tool::handle<clipboard::data> data(new clipboard::data());
    data->add_item(
        tool::handle<clipboard::item>(new clipboard::text_item(text.c_str(), text.length())));
    if (markup.size() > 1)
        data->add_item(tool::handle<clipboard::item>(new clipboard::html_item(
            reinterpret_cast<const char*>(markup.head()), markup.size() - 1)));
    if (v->get_capture() == element) v->set_capture(nullptr);
    (void)v->do_drag_drop(element, data.ptr(), 1);
}

void htmlarea_ctl::auto_scroll(view* v, const gool::point& p) {
    gool::rect client = element->content_rect(v);
    int w = client.width(), h = client.height();
    gool::point at = element->scroll_position();
    gool::point to = at;
    if (element->has_vertical_scrollbar()) {
        if (p.y < 0)
            to.y += 2 * p.y;
        else if (p.y >= h)
            to.y += 2 * (p.y - h);
    }
    if (element->has_horizontal_scrollbar()) {
        if (p.x < 0)
            to.x += p.x;
        else if (p.x >= w)
            to.x += p.x - w;
    }
    if (to != at) element->scroll_to(v, to.x, to.y, false);
}

bool htmlarea_ctl::on_mouse(view* v, block* e, event_mouse& ev) {
    if (!v || e != element) return false;
    tool::handle<block> keep(e);
    bool main_button = (ev.buttons() & BUTTON_MAIN) != 0;
    gool::point p = ev.position();
    switch (ev.event_code) {
    case MOUSE_DOWN: {
        if (!main_button) return false;
        press_start = sel.anchor;
        press_end = sel.caret;
        (void)v->set_focus_element(e, 1);
        if (has_range() && press_inside_range(e->position_at(v, p))) drag_state = 1;
        if (drag_state != 1) {
            v->set_capture(e);
            set_caret_at_point(v, false, p);
        }
        return true;
    }
    case MOUSE_MOVE:
        if (!main_button) return false;
        if (drag_state == 1) {
            drag_state = 0;
            start_drag(v);
        } else if (e->state.has(STATE_FOCUS)) {
            set_caret_at_point(v, true, p);
        }
        return true;
    case MOUSE_UP:
        if (e->state.has(STATE_FOCUS) && v->get_capture() == e) v->set_capture(nullptr);
        if (drag_state == 1) set_caret_at_point(v, false, p);
        drag_state = 0;
        return false;
    case MOUSE_DCLICK: {
        if (!main_button || !e->state.has(STATE_FOCUS)) return false;
        set_caret_at_point(v, false, p);
        bool block_wise = (ev.modifiers() & MODIFIER_CONTROL) != 0;
        if (!block_wise) {
            run_move(v, move::word_at_caret, false);
            block_wise = has_range() && sel.anchor == press_start && sel.caret == press_end;
        }
        if (block_wise) {
            run_move(v, move::block_start, false);
            run_move(v, move::block_end, true);
        }
        notify_ui_state(v, e);
        return true;
    }
    case MOUSE_TICK:
        auto_scroll(v, p);
        return true;
    default:
        return false;
    }
}

bool htmlarea_ctl::on_timer(view* v, block* e, uint32_t timer_id, int kind) {
    if (timer_id != 0 || kind != caret_timer_kind) return false;
    if (!has_range() && sel.caret_blink != 0) {
        sel.caret_blink = sel.caret_blink == 2 ? 1 : 2;
        if (v) sel.invalidate(v);
    }
    (void)e;
    return true;
}

bool htmlarea_ctl::on_method_call(view* v, block* e, method_params& params) {
    if (params.method_id == METHOD_BY_NAME) return builtin_ctl::on_method_call(v, e, params);
    void* record = params.host_record;
    if (!record) return false;
    switch (params.method_id) {
    case 8: {
        auto* p = static_cast<htmlarea_caret_params*>(record);
        gool::rect r = sel.caret_box;
        gool::point scroll = e->scroll_position();
        p->x = r.left - scroll.x;
        p->y = r.top - scroll.y;
        p->width = r.right - r.left + 1;
        p->height = r.bottom - r.top + 1;
        return true;
    }
    case 9: {
        tool::array<char16_t> text;
        if (sel.get_text(text))
            static_cast<char_sink*>(record)->put_chars(text.head(), text.size());
        return true;
    }
    case 10: {
        tool::array<uint8_t> markup;
        if (sel.get_html(markup))
            static_cast<char_sink*>(record)->put_chars(markup.head(), markup.size());
        return true;
    }
    default:
        return false;
    }
}

bool htmlarea_ctl::call_method_by_name(view* v, block* e, const char* method,
                                       const tool::value* argv, int argc, tool::value& result) {
    (void)e;
    (void)argv;
    if (argc != 0) return false;
    if (std::strcmp(method, "selectAll") == 0) {
        (void)select_all(v);
        return true;
    }
    if (std::strcmp(method, "copy") == 0) {
        result = tool::value::make_bool(copy(v));
        return true;
    }
    if (std::strcmp(method, "canCopy") == 0) {
        result = tool::value::make_bool(can_copy());
        return true;
    }
    return false;
}

void htmlarea_ctl::on_size(view* v, block* e) {
    (void)e;
    if (!sel.caret.element || !v) return;
    int32_t blink = sel.caret_blink;
    sel.set_caret(v, has_range(), sel.caret);
    sel.caret_blink = blink;
}

bool htmlarea_ctl::draw_content(view* v, block* e, gool::surface& s, const gool::rect& r) {
    if (!v) return false;
    gool::rect content = e->content_rect(v);
    gool::point at(r.left - content.left, r.top - content.top);
    view_services* services = services_of(v);
    selection* lent = services->current_selection;
    services->current_selection = &sel;
    e->draw_content(v, s, at);
    services->current_selection = lent;
    if (!has_range() && sel.caret_blink == 2) {
        gool::rect c = sel.caret_view_rect(v);
        s.invert_rect(c.left, c.top, c.right, c.bottom);
    }
    return true;
}

bool htmlarea_ctl::is_focusable(block* e) {
    (void)e;
    return true;
}

bool htmlarea_ctl::get_caret_rect(view* v, block* e, gool::rect& caret) {
    (void)v;
    (void)e;
    caret = sel.caret_box;
    return true;
}

void register_htmlarea_behavior() {
    register_builtin<htmlarea_ctl>(builtin_behavior::htmlarea);
}

} // namespace html
