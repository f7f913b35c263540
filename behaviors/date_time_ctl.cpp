// The time-of-day input: a masked caption whose fields follow the locale's clock (24 hours, or
// 12 with its designators), plus and minus buttons, the clock arithmetic of a stepped field,
// and the value as a time of day.
#include "behaviors/date_time_ctl.h"

#include "behaviors/edit_ctl.h"
#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "platform/user32/user32_input.h"
#include "view/html_ctl.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <cstring>

namespace html {

namespace {

tool::value text(const char16_t* t) {
    return tool::value::make_string(tool::ustring(t));
}

tool::value integer_field(int min, int max, bool leading_zero) {
    tool::value map = tool::value::make_map();
    map_set_item(map, "type", text(u"integer"));
    map_set_item(map, "min", tool::value::make_int(min));
    map_set_item(map, "max", tool::value::make_int(max));
    if (leading_zero) map_set_item(map, "leading-zero", tool::value::make_bool(true));
    map_set_item(map, "width", tool::value::make_int(2));
    return map;
}

} // namespace

time_ctl::clock time_ctl::clock_of(view* v, block* element) {
    clock c;
    int clock_24 = 1, position = 0;
    tool::locale_time_format(v && edit_ctl::is_rtl(v, element), clock_24, position, c.am, c.pm);
    c.twelve_hours = clock_24 == 0;
    c.designator_first = position == 1;
    tool::ustring setting;
    c.seconds = !element->attr_or_style_value("-no-seconds", setting);
    int at = c.twelve_hours && c.designator_first ? 1 : 0;
    c.hour_at = at;
    c.minute_at = at + 1;
    c.second_at = c.seconds ? at + 2 : -1;
    c.designator_at = !c.twelve_hours ? -1 : c.designator_first ? 0 : at + (c.seconds ? 3 : 2);
    return c;
}

tool::value time_ctl::make_mask(const clock& c) {
    tool::value mask = tool::value::make_array(0);
    tool::value designators = tool::value::make_array(0);
    designators.array_push(tool::value::make_string(c.am));
    designators.array_push(tool::value::make_string(c.pm));
    if (c.twelve_hours && c.designator_first) {
        mask.array_push(designators);
        mask.array_push(text(u" "));
    }
    mask.array_push(c.twelve_hours ? integer_field(1, 12, false) : integer_field(0, 23, false));
    mask.array_push(text(u":"));
    mask.array_push(integer_field(0, 59, true));
    if (c.seconds) {
        mask.array_push(text(u":"));
        mask.array_push(integer_field(0, 59, true));
    }
    if (c.twelve_hours && !c.designator_first) {
        mask.array_push(text(u" "));
        mask.array_push(designators);
    }
    return mask;
}

tool::value time_ctl::caption_value(const clock& c, const time_fields& t) {
    int count = 2 + (c.seconds ? 1 : 0) + (c.twelve_hours ? 1 : 0);
    tool::value items = tool::value::make_array(count);
    int hour = t.hour;
    if (c.twelve_hours) {
        hour = t.hour % 12;
        if (hour == 0) hour = 12;
        (void)items.set_element(c.designator_at,
                                tool::value::make_string(t.hour >= 12 ? c.pm : c.am));
    }
    (void)items.set_element(c.hour_at, tool::value::make_int(hour));
    (void)items.set_element(c.minute_at, tool::value::make_int(t.minute));
    if (c.seconds) (void)items.set_element(c.second_at, tool::value::make_int(t.second));
    return items;
}

bool time_ctl::read_value(const clock& c, const tool::value& items, time_fields& t) {
    // A value of another shape, or a field left empty, is no time (not midnight).
    t = time_fields{-1, 0, 0};
    int count = 2 + (c.seconds ? 1 : 0) + (c.twelve_hours ? 1 : 0);
    if (!is_array_value(items) || items.length() != count) return false;
    tool::value hour = items.get_element(c.hour_at);
    tool::value minute = items.get_element(c.minute_at);
    tool::value second = c.seconds ? items.get_element(c.second_at) : tool::value::make_int(0);
    if (hour.is_undefined() || minute.is_undefined() || second.is_undefined()) return false;
    int h = hour.get_int(0);
    if (c.twelve_hours) {
        tool::value designator = items.get_element(c.designator_at);
        if (!designator.is_string()) return false;
        if (h == 12) h = 0;
        if (designator.get_string() == c.pm) h += 12;
    }
    t = time_fields{h, minute.get_int(0), second.get_int(0)};
    return t.is_valid();
}

block* time_ctl::caption(block* element) {
    return find_caption_child(element);
}

void time_ctl::write_caption(view* v, block* element, const time_fields& t) {
    block* c = caption(element);
    if (!c || !v) return;
    (void)c->set_value(v, caption_value(clock_of(v, element), t));
}

bool time_ctl::read_caption(view* v, block* element, time_fields& t) {
    block* c = caption(element);
    tool::value items;
    if (!c || !v || !c->get_value(v, items)) {
        t = time_fields{-1, 0, 0};
        return false;
    }
    return read_value(clock_of(v, element), items, t);
}

void time_ctl::attach(view* v, block* element) {
    if (!element || !v) return;
    auto& kids = element->children;
    bool built = kids.size() == 3 && kids[0]->tag == tag_caption && kids[1]->tag == tag_button &&
                 kids[2]->tag == tag_button;
    if (!built) {
        static const uint32_t tabindex = uint32_t(attribute_id_by_cstr("tabindex"));
        element->release_content();
        tool::handle<block> c(create_element(tag_caption));
        (void)c->attributes.set(tabindex, tool::ustring(u"-1"));
        (void)element->append_child(c.ptr());
        (void)c->get_style(v);
        tool::value mask = make_mask(clock_of(v, element));
        tool::value result;
        (void)v->call_behavior_method(c.ptr(), "mask", &mask, 1, result);
        for (const char16_t* name : {u"plus", u"minus"}) {
            tool::handle<block> button(create_element(tag_button));
            set_class_attribute(button.ptr(), tool::ustring(name));
            (void)button->attributes.set(tabindex, tool::ustring(u"-1"));
            (void)element->append_child(button.ptr());
        }
        v->request_element_update(element, true);
    }
    tool::string value = tool::to_utf8(value_attribute(element));
    if (!value.is_empty() && stored.parse(value.c_str())) write_caption(v, element, stored);
}

void time_ctl::set_time(view* v, block* element, const time_fields& t) {
    if (t.is_valid())
        write_caption(v, element, t);
    else if (block* c = caption(element))
        (void)c->set_value(v, tool::value::make_string(tool::ustring()));
    if (!v) return;
    stored = t;
    element->reset_style(v, true);
    v->request_element_update(element, true);
}

bool time_ctl::step_field(view* v, block* element, event_behavior& e) {
    clock c = clock_of(v, element);
    int field = int(e.reason & 0xFFFF);
    int delta = int(int32_t(e.reason) >> 16);
    time_fields t;
    (void)read_value(c, e.data, t);
    if (t.hour < 0) t = time_fields{0, 0, 0};
    int64_t unit = 0;
    int low = 0, high = 59, now = 0;
    if (field == c.hour_at) {
        unit = tool::date_time::ticks_per_hour;
        high = 23;
        now = t.hour;
    } else if (field == c.minute_at) {
        unit = tool::date_time::ticks_per_minute;
        now = t.minute;
    } else if (c.seconds && field == c.second_at) {
        unit = tool::date_time::ticks_per_second;
        now = t.second;
    } else {
        return false;
    }
    tool::date_time at;
    if (!at.set_fields(2000, 1, 1, t.hour, t.minute, t.second)) return false;
    int64_t move = delta == -2 ? low - now : delta == 2 ? high - now : delta;
    at.set_ticks(at.ticks() + move * unit);
    e.data = caption_value(c, time_fields{at.hour(), at.minute(), at.second()});
    return true;
}

bool time_ctl::on_event(view* v, block* element, event_behavior& e) {
    block* c = caption(element);
    if (!v || (e.code() & SINKING)) return false;
    if (e.code() == EDIT_VALUE_CHANGED && c && e.target.ptr() == c) {
        v->post_event(event_behavior(element, element, EDIT_VALUE_CHANGED, e.reason), false);
        return true;
    }
    if (e.plain_code() == 20 && c && e.target.ptr() == c) return step_field(v, element, e);
    if (e.code() == BUTTON_PRESS && c && element->children.size() == 3) {
        block* from = e.target.ptr();
        uint32_t key = from == element->children[2].ptr()   ? VK_DOWN
                       : from == element->children[1].ptr() ? VK_UP
                                                            : 0;
        if (!key) return false;
        event_key down(c, KEY_DOWN, key, 0);
        bool done = caption_key(v, c, down);
        (void)read_caption(v, element, stored);
        return done;
    }
    return false;
}

bool time_ctl::on_focus(view* v, block* element, event_focus& e) {
    uint32_t code = e.code() & ~HANDLED;
    if (code == GOT_FOCUS || code == LOST_FOCUS)
        forward_caption_focus(v, element, code == GOT_FOCUS, e.reason, false);
    return true;
}

bool time_ctl::on_key(view* v, block* element, event_key& e) {
    block* c = caption(element);
    if (!c || !v || (e.code() & SINKING)) return false;
    // A key the caption took on its way here is not given to it again.
    if (!(e.code() & HANDLED)) (void)caption_key(v, c, e);
    time_fields read;
    (void)read_caption(v, element, read);
    v->refresh_element(element);
    element->drop_style(true, 0);
    stored = read;
    v->refresh_element(element);
    return false;
}

bool time_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    uint32_t code = e.code() & ~HANDLED;
    if (!v || (code != MOUSE_DOWN && code != MOUSE_DCLICK)) return false;
    block* target = e.target.ptr();
    if (!target || !target->is_inside(element, true)) return false;
    (void)v->set_focus_element(element, 1);
    if (target != caption(element)) return false;
    forward_caption_focus(v, element, true, 1, false);
    return true;
}

bool time_ctl::call_method_by_name(view* v, block* element, const char* method,
                                   const tool::value* argv, int argc, tool::value& result) {
    (void)argv;
    if (!method || argc != 0 || std::strcmp(method, "now") != 0) return false;
    time_fields now;
    now.set_now();
    set_time(v, element, now);
    result = tool::value::make_bool(true);
    return true;
}

bool time_ctl::set_value(view* v, block* element, const tool::value& value) {
    time_fields t = stored;
    if (value.type() == tool::type_date) {
        t.from_date(value.get_date());
    } else {
        tool::ustring given = value.is_string() ? value.get_string() : value.to_string();
        if (given.is_empty())
            t = time_fields{-1, 0, 0};
        else if (!t.parse(tool::to_utf8(given).c_str()))
            t = stored;
    }
    set_time(v, element, t);
    return true;
}

bool time_ctl::get_value(view* v, block* element, tool::value& value) {
    if (!v) return false;
    time_fields t;
    if (!read_caption(v, element, t)) {
        value = tool::value();
        return true;
    }
    tool::date_time at;
    if (!at.set_fields(0, 0, 0, t.hour, t.minute, t.second)) {
        value = tool::value();
        return true;
    }
    value = tool::value::make_date(at.ticks(), clock_of(v, element).seconds ? 6u : 2u);
    return true;
}

bool time_ctl::is_empty(block* element, bool& empty) {
    (void)element;
    empty = !stored.is_valid();
    return true;
}

} // namespace html
