// The integer input: digits only, a decimal text, a minimum and a maximum, and with a step the
// spin buttons, Up and Down and the wheel; also the spin buttons the decimal input shares.
#include "behaviors/edit_variants.h"

#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "platform/user32/user32_input.h"
#include "view/html_view.h"

#include <cstring>
#include <string>

namespace html {

namespace {

bool is_blank(char16_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Digits in the base from text[i] on, into value; false without a digit or on overflow.
bool read_digits(const char16_t* text, int length, int& i, int base, uint64_t& value) {
    int start = i;
    value = 0;
    for (; i < length; ++i) {
        char16_t c = text[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base) break;
        if (value > (uint64_t(1) << 62) / uint64_t(base)) return false;
        value = value * uint64_t(base) + uint64_t(d);
    }
    return i > start;
}

bool read_integer(const char16_t* text, int length, bool typed, int64_t& value) {
    if (!text) return false;
    int i = 0;
    while (i < length && is_blank(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (typed && i + 2 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint64_t magnitude = 0;
    if (!read_digits(text, length, i, base, magnitude)) return false;
    if (typed && i < length && text[i] == '%') ++i;
    if (i != length) return false;
    value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return true;
}

tool::ustring decimal_text(int64_t value) {
    std::string digits = std::to_string(value);
    return tool::ustring(tool::utf8_bytes, digits.data(), int(digits.size()));
}

int32_t clamp32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// A limit read as a decimal integer from the attribute or the custom style property.
bool read_limit(block* element, const char* name, int32_t& out) {
    tool::ustring text;
    int64_t value = 0;
    if (!element->attr_or_style_value(name, text) ||
        !read_decimal_integer(text.c_str(), text.length(), value))
        return false;
    out = clamp32(value);
    return true;
}

uint32_t attribute_named(const char* name) {
    return uint32_t(attribute_id_by_cstr(name));
}

} // namespace

bool read_decimal_integer(const char16_t* text, int length, int64_t& value) {
    return read_integer(text, length, false, value);
}

bool read_typed_integer(const char16_t* text, int length, int64_t& value) {
    return read_integer(text, length, true, value);
}

// --- Spin buttons ---

void set_spin_buttons(edit_ctl* owner, view* v, block* element, bool wanted, bool& has_buttons) {
    if (!wanted) {
        if (!element->children.is_empty()) {
            edit_chars kept;
            kept.swap(owner->edit_text(element));
            element->remove_all_children(v);
            owner->edit_text(element).swap(kept);
            if (v) v->request_element_update(element, true);
        }
        has_buttons = false;
        return;
    }
    if (element->children.is_empty()) {
        static const uint32_t tabindex = attribute_named("tabindex");
        for (const char16_t* name : {u"plus", u"minus"}) {
            tool::handle<block> button(create_element(tag_button));
            if (!button) return;
            (void)button->attributes.set(attr_class, tool::ustring(name));
            (void)button->attributes.set(tabindex, tool::ustring(u"-1"));
            (void)element->append_child(button.ptr());
        }
        if (v) v->request_element_update(element, true);
    }
    has_buttons = true;
}

block* spin_button(block* element, int index) {
    if (!element || element->children.size() <= index) return nullptr;
    return element->children[index].ptr();
}

gool::rect spin_text_rect(view* v, block* element, const gool::rect& text_area, bool rtl) {
    gool::rect area = text_area;
    block* plus = spin_button(element, 0);
    if (!plus) return area;
    gool::rect button = plus->offset_frame_rect(v);
    if (rtl)
        area.left = button.right - button.left + 1 + 1;
    else
        area.right = button.left - 2 - 1;
    return area;
}

int spin_button_width(view* v, block* element) {
    block* plus = spin_button(element, 0);
    if (!plus) return 0;
    gool::rect button = plus->offset_frame_rect(v);
    return button.right - button.left + 1;
}

int spin_direction_of_key(view* v, block* element, event_key& e, bool& handled) {
    handled = false;
    if (e.code() & SINKING) return 0;
    uint32_t code = e.code() & ~HANDLED;
    uint32_t k = e.key_code();
    if ((code != KEY_DOWN && code != KEY_UP) || (k != VK_UP && k != VK_DOWN) || e.modifiers())
        return 0;
    handled = true;
    block* button = spin_button(element, k == VK_UP ? 0 : 1);
    if (code == KEY_UP) {
        if (button) (void)button->clear_state(v, STATE_ACTIVE);
        return 0;
    }
    if (button) (void)button->set_state(v, STATE_ACTIVE);
    return k == VK_UP ? 1 : -1;
}

int spin_direction_of_wheel(event_mouse& e, bool& handled) {
    handled = false;
    if (e.code() & SINKING) return 0;
    if ((e.code() & ~HANDLED) != MOUSE_WHEEL) return 0;
    handled = true;
    return int32_t(e.buttons());
}

int spin_direction_of_press(block* element, event_behavior& e) {
    if (e.code() & SINKING) return 0;
    if (e.plain_code() != BUTTON_PRESS) return 0;
    block* from = e.source.ptr();
    if (from && from == spin_button(element, 0)) return 1;
    if (from && from == spin_button(element, 1)) return -1;
    return 0;
}

bool element_takes_wheel(view* v, block* element) {
    if (v && v->focus_element && v->focus_element->is_inside(element, true)) return true;
    for (block* up = element->parent; up; up = up->parent)
        if (up->has_vertical_scrollbar() || up->has_horizontal_scrollbar()) return false;
    return true;
}

// --- The number ---

void number_ctl::attach(view* v, block* element) {
    if (!element) return;
    has_buttons = false;
    int32_t read_step = undefined_step;
    if (!read_limit(element, "-step", read_step)) read_step = undefined_step;
    int32_t low = 0, high = 0x7FFFFFFF;
    if (!read_limit(element, "-minvalue", low) && !read_limit(element, "-min", low)) low = 0;
    if (!read_limit(element, "-maxvalue", high) && !read_limit(element, "-max", high))
        high = 0x7FFFFFFF;
    set_step(v, element, read_step);
    min = low;
    max = high;
    edit_ctl::attach(v, element);
    if (v) {
        v->request_element_update(element, true);
        scroll_to_caret(v, element);
    }
}

void number_ctl::detach(view* v, block* element) {
    edit_ctl::detach(v, element);
    if (has_buttons && element) element->remove_all_children(v);
    has_buttons = false;
}

bool number_ctl::accepts_char(block* element, char16_t unit, bool beep_on_refusal) {
    if (!edit_ctl::accepts_char(element, unit, beep_on_refusal)) return false;
    if (unit >= '0' && unit <= '9') return true;
    if (unit == '-' && min < 0 && display_text(element).is_empty()) return true;
    if (beep_on_refusal) beep();
    return false;
}

bool number_ctl::is_value_valid(block* element) {
    edit_chars& text = display_text(element);
    int64_t value = 0;
    if (!read_decimal_integer(text.head(), text.size(), value)) value = 0;
    return value >= min && value <= max;
}

// A text that is not a number leaves the field empty (its value undefined) instead of 0.
bool number_ctl::set_text(block* element, const char16_t* characters, int length) {
    int64_t value = 0;
    if (!read_typed_integer(characters, length, value)) return edit_ctl::set_text(element, u"", 0);
    tool::ustring text = decimal_text(value);
    return edit_ctl::set_text(element, text.c_str(), text.length());
}

bool number_ctl::set_value(view* v, block* element, const tool::value& value) {
    change_scope scope(this, element, v);
    tool::ustring text;
    if (value.type() == tool::type_integer)
        text = decimal_text(value.get_int());
    else if (value.is_string())
        text = value.get_string();
    bool done = set_text(element, text.c_str(), text.length());
    if (v) scroll_to_caret(v, element);
    return done;
}

bool number_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    edit_chars& text = display_text(element);
    int64_t number = 0;
    if (read_decimal_integer(text.head(), text.size(), number))
        value = tool::value::make_int(clamp32(number));
    return true;
}

gool::rect number_ctl::text_rect(view* v, block* element) {
    gool::rect area = edit_ctl::text_rect(v, element);
    return has_buttons ? spin_text_rect(v, element, area, is_rtl(v, element)) : area;
}

bool number_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    if (!edit_ctl::min_intrinsic_width(v, element, value)) return false;
    if (has_buttons) value += spin_button_width(v, element);
    return true;
}

bool number_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    if (!edit_ctl::max_intrinsic_width(v, element, value)) return false;
    if (has_buttons) value += spin_button_width(v, element);
    return true;
}

bool number_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    (void)edit_ctl::draw_content(v, element, s, r);
    return !has_buttons;
}

bool number_ctl::on_key(view* v, block* element, event_key& e) {
    if (!has_buttons) return edit_ctl::on_key(v, element, e);
    bool handled = false;
    int direction = spin_direction_of_key(v, element, e, handled);
    if (!handled) return edit_ctl::on_key(v, element, e);
    if (direction) step_by(v, element, int64_t(direction) * (step == undefined_step ? 0 : step));
    return true;
}

bool number_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!has_buttons) return edit_ctl::on_mouse(v, element, e);
    bool handled = false;
    int lines = spin_direction_of_wheel(e, handled);
    if (!handled) return edit_ctl::on_mouse(v, element, e);
    // A wheel turned over a number inside a scrolling box scrolls the box: the edit's own
    // wheel would step the number through its Up and Down keys.
    if (!element_takes_wheel(v, element)) return false;
    step_by(v, element, int64_t(lines) * (step == undefined_step ? 0 : step));
    return true;
}

bool number_ctl::on_event(view* v, block* element, event_behavior& e) {
    int direction = has_buttons ? spin_direction_of_press(element, e) : 0;
    if (!direction) return edit_ctl::on_event(v, element, e);
    step_by(v, element, int64_t(direction) * (step == undefined_step ? 0 : step));
    return true;
}

bool number_ctl::call_method_by_name(view* v, block* element, const char* method,
                                     const tool::value* argv, int argc, tool::value& result) {
    if (!method) return false;
    bool is_step = std::strcmp(method, "step") == 0;
    bool is_min = std::strcmp(method, "min") == 0;
    bool is_max = std::strcmp(method, "max") == 0;
    if (!is_step && !is_min && !is_max)
        return edit_ctl::call_method_by_name(v, element, method, argv, argc, result);
    if (argc == 0) {
        if (is_step)
            result = step == undefined_step ? tool::value() : tool::value::make_int(step);
        else
            result = tool::value::make_int(is_min ? min : max);
        return true;
    }
    if (argc != 1) return false;
    const tool::value& given = argv[0];
    int64_t typed = 0;
    bool numeric = given.type() == tool::type_integer || given.type() == tool::type_float ||
                   (given.is_string() && read_typed_integer(given.get_string().c_str(),
                                                            given.get_string().length(), typed));
    if (is_step)
        set_step(v, element, given.is_undefined() ? undefined_step : given.get_int());
    else if (is_min)
        min = !numeric ? 0 : given.is_string() ? clamp32(typed) : given.get_int();
    else
        max = !numeric ? 0x7FFFFFFF : given.is_string() ? clamp32(typed) : given.get_int();
    result = tool::value();
    return true;
}

void number_ctl::set_step(view* v, block* element, int32_t new_step) {
    step = new_step;
    set_spin_buttons(this, v, element, step != undefined_step, has_buttons);
}

void number_ctl::step_by(view* v, block* element, int64_t delta) {
    if (ctl::is_read_only(element)) return;
    change_scope scope(this, element, v);
    edit_chars& text = display_text(element);
    int64_t current = 0;
    if (!read_decimal_integer(text.head(), text.size(), current)) current = 0;
    (void)move_caret(v, element, -3, false);
    int64_t next = current + delta;
    if (next < min) next = min;
    if (next > max) next = max;
    if (next == current) return;
    (void)notify_changing(v, element, edit_reason_step);
    tool::ustring digits = decimal_text(next);
    (void)edit_ctl::set_text(element, digits.c_str(), digits.length());
    if (v) scroll_to_caret(v, element);
    (void)move_caret(v, element, 3, false);
    if (v) v->refresh_element(element);
    (void)notify_changed(v, element, edit_reason_step);
}

} // namespace html
