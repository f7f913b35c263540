// The date input: its masked caption in the locale's order, the date arithmetic of stepped
// fields, "invalid" after edits, the popup calendar (opened by the button, Enter or Ctrl+Down,
// closed by Enter, Tab, Escape, a day clicked or the focus going elsewhere) and the value.
#include "behaviors/date_input_ctl.h"

#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "platform/user32/user32_input.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

uint32_t tabindex_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("tabindex"));
    return id;
}

uint32_t invalid_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("invalid"));
    return id;
}

tool::value date_field(int min, int max, int width) {
    tool::value map = tool::value::make_map();
    map_set_item(map, "type", tool::value::make_string(tool::ustring(u"integer")));
    if (min) map_set_item(map, "min", tool::value::make_int(min));
    if (max) map_set_item(map, "max", tool::value::make_int(max));
    map_set_item(map, "width", tool::value::make_int(width));
    map_set_item(map, "leading-zero", tool::value::make_bool(true));
    return map;
}

block* last_child_with(block* element, uint32_t tag, int from) {
    for (int i = element->children.size() - 1; i >= from; --i)
        if (element->children[i]->tag == tag) return element->children[i].ptr();
    return nullptr;
}

} // namespace

date_ctl::order date_ctl::locale_order() {
    int code = 1;
    char16_t separator = u'/';
    tool::locale_date_order(code, separator);
    if (code == 0) return order{2, 0, 1};
    if (code == 2) return order{0, 1, 2};
    return order{2, 1, 0};
}

tool::value date_ctl::make_mask() {
    int code = 1;
    char16_t separator = u'/';
    tool::locale_date_order(code, separator);
    tool::value day = date_field(1, 31, 2), month = date_field(1, 12, 2),
                year = date_field(0, 0, 4);
    tool::value items[3];
    order o = locale_order();
    items[o.day_at] = day;
    items[o.month_at] = month;
    items[o.year_at] = year;
    tool::value mask = tool::value::make_array(0);
    tool::value sep = tool::value::make_string(tool::ustring(&separator, 1));
    mask.array_push(items[0]);
    mask.array_push(sep);
    mask.array_push(items[1]);
    mask.array_push(sep);
    mask.array_push(items[2]);
    return mask;
}

block* date_ctl::button(block* element) {
    return last_child_with(element, tag_button, 0);
}

block* date_ctl::popup(block* element) {
    return last_child_with(element, tag_popup, 1);
}

block* date_ctl::open_calendar(block* element) {
    block* p = popup(element);
    if (!p || !p->state.has(STATE_POPUP) || p->children.is_empty()) return nullptr;
    return p->children[0].ptr();
}

void date_ctl::write_caption(view* v, block* element, const date_fields& d) {
    block* c = find_caption_child(element);
    if (!c || !v) return;
    order o = locale_order();
    tool::value items = tool::value::make_array(3);
    (void)items.set_element(o.year_at, tool::value::make_int(int32_t(d.year)));
    (void)items.set_element(o.month_at, tool::value::make_int(int32_t(d.month)));
    (void)items.set_element(o.day_at, tool::value::make_int(int32_t(d.day)));
    (void)c->set_value(v, items);
}

bool date_ctl::read_caption(view* v, block* element, date_fields& d) {
    block* c = find_caption_child(element);
    tool::value items;
    if (!c || !v || !c->get_value(v, items)) return false;
    if (!is_array_value(items) || items.length() != 3) return false;
    order o = locale_order();
    uint32_t* parts[3] = {};
    parts[o.year_at] = &d.year;
    parts[o.month_at] = &d.month;
    parts[o.day_at] = &d.day;
    for (int i = 0; i < 3; ++i) {
        tool::value item = items.get_element(i);
        if (item.is_undefined()) return false;
        int n = item.get_int(0);
        *parts[i] = n < 0 ? 0 : uint32_t(n);
    }
    date = d;
    return d.is_valid();
}

void date_ctl::set_date(view* v, block* element, const date_fields& d) {
    block* c = find_caption_child(element);
    if (d.is_valid())
        write_caption(v, element, d);
    else if (c)
        (void)c->set_value(v, tool::value::make_string(tool::ustring()));
    if (!v) return;
    date = d;
    if (c) v->request_element_update(element, false);
}

void date_ctl::attach(view* v, block* element) {
    if (!element || !v) return;
    auto& kids = element->children;
    bool reuse = kids.size() == 2 && kids[0]->tag == tag_caption && kids[1]->tag == tag_button;
    block* c = nullptr;
    if (reuse) {
        c = kids[0].ptr();
        (void)c->get_style(v);
    } else {
        element->release_content();
        tool::handle<block> made(create_element(tag_caption));
        (void)made->attributes.set(tabindex_attribute(), tool::ustring(u"-1"));
        (void)element->append_child(made.ptr());
        (void)made->get_style(v);
        tool::handle<block> b(create_element(tag_button));
        (void)b->attributes.set(tabindex_attribute(), tool::ustring(u"-1"));
        (void)element->append_child(b.ptr());
        c = made.ptr();
    }
    tool::value mask = make_mask();
    tool::value result;
    (void)v->call_behavior_method(c, "mask", &mask, 1, result);
    if (!element->attributes.contains(attr_value)) return;
    tool::string text = tool::to_utf8(value_attribute(element));
    if (date.parse(text.c_str())) write_caption(v, element, date);
}

block* date_ctl::find_or_create_popup(view* v, block* element) {
    if (block* existing = popup(element)) return existing;
    date_fields read;
    if (!read_caption(v, element, read) && !(read.year && read.month && read.day)) read.year = 0;
    tool::handle<block> p(create_element(tag_popup));
    (void)element->append_child(p.ptr());
    tool::handle<block> w(create_element(tag_widget));
    (void)w->attributes.set(attr_type, tool::ustring(u"calendar"));
    if (read.year)
        (void)w->attributes.set(
            attr_value,
            tool::ustring(tool::string::format("%04u-%02u-%02u", read.year, read.month, read.day)));
    (void)p->append_child(w.ptr());
    return p.ptr();
}

void date_ctl::show_popup(view* v, block* element) {
    block* p = find_or_create_popup(v, element);
    (void)read_caption(v, element, saved);
    forward_caption_focus(v, element, false, 0, true);
    if (p->state.has(STATE_POPUP)) return;
    uint32_t placement = 2;
    if (!v->show_popup(element, p, placement, false)) (void)v->hide_popup(p);
}

void date_ctl::close_popup(view* v, block* element) {
    block* p = popup(element);
    if (!p) return;
    tool::handle<block> keep(p);
    if (p->state.has(STATE_POPUP)) (void)v->hide_popup(p);
    (void)element->remove_child(p);
}

bool date_ctl::step_field(view* v, block* element, event_behavior& e) {
    (void)v;
    (void)element;
    order o = locale_order();
    int field = int(e.reason & 0xFFFF);
    int delta = int(int32_t(e.reason) >> 16);
    if (!is_array_value(e.data) || e.data.length() != 3) return false;
    date_fields now;
    now.set_today();
    auto part = [&](int at, uint32_t fallback) {
        tool::value item = e.data.get_element(at);
        bool number = item.type() == tool::type_integer || item.type() == tool::type_float;
        return number ? int64_t(item.get_int(0)) : int64_t(fallback);
    };
    int64_t year = part(o.year_at, now.year), month = part(o.month_at, now.month),
            day = part(o.day_at, now.day);
    if (field == o.year_at) {
        year = delta == -2 ? 0 : delta == 2 ? 9999 : year + delta;
        if (year < 0) year = 0;
        if (year > 9999) year = 9999;
    } else if (field == o.month_at) {
        month = delta == -2 ? 1 : delta == 2 ? 12 : month + delta;
    } else if (field == o.day_at) {
        if (delta == -2)
            day = 1;
        else if (delta == 2)
            day = tool::days_in_month(int(year), int(month));
        else
            day += delta;
    } else {
        return false;
    }
    // Months and days carry through the date arithmetic; the year stays as stepped.
    if (month < 1 || month > 12 || day < 1 || day > tool::days_in_month(int(year), int(month))) {
        tool::date_time t;
        int64_t months = year * 12 + (month - 1);
        int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
        int m = int(months - y * 12) + 1;
        if (t.set_fields(int(y), m, 1, 0, 0, 0)) {
            t.set_ticks(t.ticks() + (day - 1) * tool::date_time::ticks_per_day);
            year = t.year();
            month = t.month();
            day = t.day();
        }
    }
    (void)e.data.set_element(o.year_at, tool::value::make_int(int32_t(year)));
    (void)e.data.set_element(o.month_at, tool::value::make_int(int32_t(month)));
    (void)e.data.set_element(o.day_at, tool::value::make_int(int32_t(day)));
    return true;
}

bool date_ctl::on_event(view* v, block* element, event_behavior& e) {
    if (!v) return false;
    block* c = find_caption_child(element);
    if (e.code() == (SELECT_SELECTION_CHANGED | SINKING) && popup(element)) {
        e.target = element;
        block* p = popup(element);
        if (block* cell = select_first(p, wchars(u"td:current", 10))) {
            date_fields d;
            (void)d.parse(tool::to_utf8(value_attribute(cell)).c_str());
            set_date(v, element, d);
            if (e.reason == 0) {
                v->post_event(event_behavior(p, p, CLOSE_POPUP, 0), false);
                forward_caption_focus(v, element, true, 0, true);
            }
        }
        return false;
    }
    if (e.code() & SINKING) return false;
    if (e.code() == EDIT_VALUE_CHANGED && c && e.target.ptr() == c) {
        bool empty = false;
        (void)is_empty(element, empty);
        if (empty) return false;
        date_fields read;
        if (read_caption(v, element, read))
            (void)element->attributes.remove(invalid_attribute());
        else if (!element->attributes.contains(invalid_attribute()))
            (void)element->attributes.set(invalid_attribute(), tool::ustring());
        element->drop_style(true, 0);
        v->post_event(event_behavior(element, element, SELECT_SELECTION_CHANGED, 1), false);
        return false;
    }
    if (e.plain_code() == 20 && c && e.target.ptr() == c) return step_field(v, element, e);
    return false;
}

bool date_ctl::on_focus(view* v, block* element, event_focus& e) {
    uint32_t code = e.code() & ~HANDLED;
    if (code == GOT_FOCUS) forward_caption_focus(v, element, true, e.reason, true);
    if (code == LOST_FOCUS) {
        block* to = e.target.ptr();
        // The popup is a child: the focus going into its calendar stays inside.
        bool inside =
            to && (to->is_inside(element, true) || to->is_inside_logically(v, element, true));
        if (!inside) close_popup(v, element);
        forward_caption_focus(v, element, false, e.reason, true);
    }
    return true;
}

bool date_ctl::on_key(view* v, block* element, event_key& e) {
    if (!v || (e.code() & SINKING)) return false;
    block* c = find_caption_child(element);
    uint32_t key = e.key_code();
    if (block* calendar = open_calendar(element)) {
        if (e.code() == KEY_DOWN && (key == VK_RETURN || key == VK_TAB)) {
            close_popup(v, element);
            forward_caption_focus(v, element, true, 0, true);
            return key == VK_RETURN;
        }
        if (e.code() == KEY_DOWN && key == VK_ESCAPE) {
            close_popup(v, element);
            set_date(v, element, saved);
            forward_caption_focus(v, element, true, 0, true);
            return true;
        }
        for (ctl* b = calendar->behaviors.ptr(); b; b = b->next.ptr())
            if (b->on_key(v, calendar, e)) return true;
        return false;
    }
    if (e.code() == KEY_DOWN &&
        (key == VK_RETURN || (key == VK_DOWN && e.modifiers() == MODIFIER_CONTROL))) {
        show_popup(v, element);
        return true;
    }
    if (!c) return false;
    // A key the caption took on its way here is not given to it again.
    if (!(e.code() & HANDLED)) (void)caption_key(v, c, e);
    date_fields read;
    (void)read_caption(v, element, read);
    v->refresh_element(element);
    element->drop_style(true, 0);
    date = read;
    v->refresh_element(element);
    return false;
}

bool date_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    uint32_t code = e.code() & ~HANDLED;
    block* target = e.target.ptr();
    block* b = button(element);
    if ((code == MOUSE_DOWN || code == MOUSE_DCLICK) && target && b && target->is_inside(b, true) &&
        !element->state.has(STATE_OWNS_POPUP)) {
        show_popup(v, element);
        return true;
    }
    if (code == (MOUSE_DOWN | SINKING) && target && target == find_caption_child(element)) {
        (void)v->set_focus_element(element, 1);
        forward_caption_focus(v, element, true, 1, true);
    }
    return false;
}

bool date_ctl::call_method_by_name(view* v, block* element, const char* method,
                                   const tool::value* argv, int argc, tool::value& result) {
    (void)argv;
    if (!method || argc != 0) return false;
    if (std::strcmp(method, "now") != 0 && std::strcmp(method, "today") != 0) return false;
    date_fields now;
    now.set_today();
    set_date(v, element, now);
    result = tool::value::make_bool(true);
    return true;
}

bool date_ctl::set_value(view* v, block* element, const tool::value& value) {
    date_fields d;
    if (value.type() == tool::type_date) {
        d.from_date(value.get_date());
    } else {
        tool::ustring text = value.is_string() ? value.get_string() : value.to_string();
        (void)d.parse(tool::to_utf8(text).c_str());
    }
    set_date(v, element, d);
    return true;
}

bool date_ctl::get_value(view* v, block* element, tool::value& value) {
    if (!v) return false;
    date_fields d;
    tool::date_value day;
    if (read_caption(v, element, d) && day.make(int(d.year), int(d.month), int(d.day)))
        value = tool::value::make_date(day.ticks(), 1);
    else
        value = tool::value();
    return true;
}

bool date_ctl::is_empty(block* element, bool& empty) {
    (void)element;
    empty = !date.year || !date.month || !date.day;
    return true;
}

} // namespace html
