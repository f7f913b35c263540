// Lengths and size values as records: copying with their calc() references, the setters, and
// the conversions from and to tool::value.
#include "dom/html_length.h"

#include "core/tool_geometry.h"
#include "core/tool_slice.h"
#include "css/style_script_services.h"
#include "css/values/keyword_text.h"

namespace html {

const int32_t font_size_steps[8] = {0, 75, 100, 120, 140, 180, 240, 360};

namespace {

// The 32-bit number of an integer or length value, as stored.
int32_t raw_payload(const tool::value& v) {
    return int32_t(uint32_t(v.payload_bits()));
}

int32_t held_percent(int64_t percent) {
    if (percent > INT16_MAX) return INT16_MAX;
    if (percent < INT16_MIN) return INT16_MIN;
    return int32_t(percent);
}

bool is_plain_integer_unit(int32_t unit) {
    return unit == unit_number || unit == unit_keyword || unit == unit_px || unit == unit_flex ||
           unit == unit_cell;
}

// A length of a value's units and payload, for the units a value may carry (1 to 14); a
// percentage keeps its whole percent within 16 bits.
bool length_of_units(length_value& out, uint32_t units, int32_t payload) {
    if (units < uint32_t(unit_em) || units > uint32_t(unit_cell)) return false;
    out.clear();
    out.unit = int32_t(units);
    out.value = units == uint32_t(unit_percent) ? (held_percent(payload) & 0xFFFF) : payload;
    return true;
}

bool function_named(const tool::value& v, const char* name) {
    tool::function_value* f = v.get_map();
    if (v.type() != tool::type_function || !f) return false;
    return keyword_equals(tool::wchars(f->name.c_str(), f->name.length()), name);
}

bool is_percent_length(const tool::value& v) {
    return v.type() == tool::type_length && v.units() == uint32_t(unit_percent);
}

// The flex weight of fx()'s first argument: a percentage its whole percent, an integer a
// hundred per unit, a float a hundred per unit truncated.
bool flex_weight(const tool::value& v, int32_t& weight) {
    if (is_percent_length(v)) {
        weight = raw_payload(v);
        return true;
    }
    if (v.type() == tool::type_integer && v.units() != tool::units_color) {
        weight = tool::saturate_to_int32(double(raw_payload(v)) * 100.0);
        return true;
    }
    if (v.type() == tool::type_float) {
        weight = tool::saturate_to_int32(v.get_double() * 100.0);
        return true;
    }
    return false;
}

} // namespace

const char* length_keyword_name(int32_t code) {
    switch (code) {
    case keyword_none:
        return "none";
    case keyword_xx_small:
        return "xx-small";
    case keyword_x_small:
        return "x-small";
    case keyword_small:
        return "small";
    case keyword_medium:
        return "medium";
    case keyword_large:
        return "large";
    case keyword_x_large:
        return "x-large";
    case keyword_xx_large:
        return "xx-large";
    case keyword_thin:
        return "thin";
    case keyword_thick:
        return "thick";
    case keyword_auto:
        return "auto";
    case keyword_inherit:
        return "inherit";
    case keyword_min_intrinsic:
        return "min-intrinsic";
    case keyword_max_intrinsic:
        return "max-intrinsic";
    case keyword_system_scrollbar_height:
        return "system-scrollbar-height";
    case keyword_system_scrollbar_width:
        return "system-scrollbar-width";
    case keyword_system_small_icon_height:
        return "system-small-icon-height";
    case keyword_system_small_icon_width:
        return "system-small-icon-width";
    case keyword_system_border_width:
        return "system-border-width";
    case keyword_system_3d_border_width:
        return "system-3d-border-width";
    case keyword_ui_scale:
        return "ui-scale";
    default:
        return nullptr;
    }
}

void length_value::set_calc(tool::resource* expression) {
    if (expression) expression->add_ref();
    clear();
    if (!expression) return;
    unit = unit_calc;
    calc = expression;
}

void length_value::set_pixels(int32_t pixels) {
    clear();
    unit = unit_px;
    value = pixels;
}

void length_value::from_signed(int32_t stored) {
    clear();
    if (stored == INT32_MAX) return;
    if (stored < 0) {
        unit = unit_percent;
        value = held_percent(-int64_t(stored)) & 0xFFFF;
        return;
    }
    unit = unit_px;
    value = stored;
}

size_value size_value::from_pixels(int32_t pixels) {
    size_value v;
    v.primary.set_pixels(pixels);
    return v;
}

size_value size_value::secondary_value() const {
    size_value v;
    v.primary = secondary;
    return v;
}

void size_value::set(double v, int32_t unit) {
    clear();
    if (unit == unit_percent) {
        set_percent(tool::saturate_to_int32(v), percent_of_own_direction);
        return;
    }
    if (unit <= unit_undefined || unit >= unit_calc) return;
    primary.unit = unit;
    primary.value = is_plain_integer_unit(unit) ? tool::saturate_to_int32(v)
                                                : tool::saturate_to_int32(v * 1000);
}

void size_value::set_percent(int32_t percent, int32_t selector) {
    clear();
    primary.unit = unit_percent;
    primary.value = int32_t(uint32_t(selector) << 16 | (uint32_t(held_percent(percent)) & 0xFFFF));
}

void size_value::set_pixels(int32_t pixels) {
    clear();
    primary.set_pixels(pixels);
}

void size_value::from_signed(int32_t stored) {
    clear();
    primary.from_signed(stored);
}

tool::value size_value::to_value() const {
    const length_value& p = primary;
    if (p.unit == unit_keyword) {
        if (p.value == keyword_none) return tool::value::make_null();
        const char* name = length_keyword_name(p.value);
        return tool::value::make_string(tool::ustring(name ? name : ""));
    }
    if (p.unit == unit_percent) return tool::value::make_length(p.percent(), unit_percent);
    if (p.unit >= unit_em && p.unit <= unit_cell)
        return tool::value::make_length(p.value, uint32_t(p.unit));
    return tool::value();
}

namespace css_value {

bool is_inherit(const tool::value& v) {
    return v.type() == tool::type_length && v.units() == uint32_t(unit_keyword) &&
           raw_payload(v) == keyword_inherit;
}

bool is_auto(const tool::value& v) {
    return v.type() == tool::type_length && v.units() == uint32_t(unit_keyword) &&
           raw_payload(v) == keyword_auto;
}

bool to_size_value(size_value& out, const tool::value& v) {
    if (v.is_nothing()) {
        out.clear();
        return true;
    }
    if (is_inherit(v)) {
        out.clear();
        out.primary = length_value(unit_keyword, keyword_inherit);
        return true;
    }
    if (v.type() == tool::type_function) {
        int count = v.length();
        if (count == 0) return false;
        tool::value first = v.get_element(0);
        if (function_named(v, "width") || function_named(v, "height")) {
            if (count != 1 || !is_percent_length(first)) return false;
            out.set_percent(raw_payload(first),
                            function_named(v, "width") ? percent_of_width : percent_of_height);
            return true;
        }
        if (!function_named(v, "fx")) return false;
        int32_t weight = 0;
        if (!flex_weight(first, weight)) return false;
        out.clear();
        out.primary = length_value(unit_flex, weight);
        if (count != 2) return true;
        tool::value second = v.get_element(1);
        if (second.type() == tool::type_function) return false;
        size_value converted;
        if (!to_size_value(converted, second)) return false;
        out.secondary = converted.primary;
        return true;
    }
    if (v.type() == tool::type_object || v.type() == tool::type_native_object ||
        v.type() == tool::type_counted_object) {
        tool::resource* object = v.get_resource();
        if (!object || !is_calc_expression(object)) return false;
        out.clear();
        out.primary.set_calc(object);
        return true;
    }
    if (v.type() == tool::type_integer) {
        if (v.units() == 0) {
            out.set_pixels(raw_payload(v));
            return true;
        }
        return length_of_units(out.primary, v.units(), raw_payload(v));
    }
    if (v.type() == tool::type_length)
        return length_of_units(out.primary, v.units(), raw_payload(v));
    return false;
}

} // namespace css_value

} // namespace html
