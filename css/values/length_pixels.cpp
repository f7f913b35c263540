// Lengths to device pixels: the absolute units through points and the screen's resolution, the
// font-relative units through a resolved font size, percentages of a base, keywords through
// the theme and the element's intrinsic caches; font-size resolution and split_x / split_y.
#include "dom/html_length.h"

#include "css/html_style.h"
#include "css/style_script_services.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "graphics/screen_dpi.h"
#include "graphics/theme/theme.h"

namespace html {

namespace {

int32_t saturated(__int128 n) {
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return int32_t(n);
}

int32_t saturated(int64_t n) {
    return saturated(__int128(n));
}

// a * b / c rounded half away from zero; c is not 0 and the quotient fits in 64 bits.
int64_t mul_div_wide(int64_t a, int64_t b, int64_t c) {
    __int128 product = __int128(a) * b;
    bool negative = (product < 0) != (c < 0);
    __int128 p = product < 0 ? -product : product;
    __int128 q = c < 0 ? -__int128(c) : __int128(c);
    __int128 result = (p + q / 2) / q;
    return int64_t(negative ? -result : result);
}

// Thousandths of a point of an absolute length, in 64 bits (exact for every 32-bit value).
int64_t points_of(const length_value& l) {
    const int64_t v = l.value;
    switch (l.unit) {
    case unit_in:
        return v * 72;
    case unit_cm:
        return mul_div_wide(v, 7200, 254);
    case unit_mm:
        return mul_div_wide(v, 7200, 2540);
    case unit_pt:
        return v;
    case unit_pc:
        return v * 12;
    case unit_dip:
        return mul_div_wide(v, 72, 96);
    default:
        return 0;
    }
}

int resolution(int dpi) {
    return dpi > 0 ? dpi : gool::screen_dpi();
}

// Thousandths of a point of an em or ex length of a font size (truncating).
int64_t font_points(const length_value& l, const length_value& font) {
    int64_t divisor = l.unit == unit_ex ? 2000 : 1000;
    return int64_t(l.value) * font.value / divisor;
}

// Pixels of an em or ex length, or of an absolute one.
int32_t relative_or_absolute_pixels(const length_value& l, const length_value& font, int dpi) {
    if (l.unit == unit_em || l.unit == unit_ex) return points_to_pixels(font_points(l, font), dpi);
    return points_to_pixels(points_of(l), dpi);
}

bool is_absolute(int32_t unit) {
    return unit >= unit_in && unit <= unit_dip;
}

int32_t percent_of(const length_value& l, int32_t base) {
    return saturated(int64_t(l.percent()) * base / 100);
}

// Pixels of the keywords that mean the same in every conversion; false for the others.
bool fixed_keyword_pixels(int32_t code, int32_t& pixels) {
    tool::handle<gool::theme> held = gool::theme::instance();
    gool::theme& t = *held;
    switch (code) {
    case keyword_thin:
        pixels = 1;
        return true;
    case keyword_medium:
        pixels = 2;
        return true;
    case keyword_thick:
        pixels = 3;
        return true;
    case keyword_system_scrollbar_height:
        pixels = t.scrollbar_height();
        return true;
    case keyword_system_scrollbar_width:
        pixels = t.scrollbar_width();
        return true;
    case keyword_system_small_icon_height:
        pixels = t.small_control_height();
        return true;
    case keyword_system_small_icon_width:
        pixels = t.small_control_width();
        return true;
    case keyword_system_border_width:
        pixels = t.edit_content_margin();
        return true;
    case keyword_system_3d_border_width:
        pixels = t.edit_content_margin_2();
        return true;
    default:
        return false;
    }
}

// A cached intrinsic size; the not-measured marker reads 0.
int32_t cached(int32_t size) {
    return size == UNDEFINED_SIZE ? 0 : size;
}

bool is_measuring(const block* e) {
    return (e->flags & measuring) != 0;
}

// The element's font size: the font-size length of its computed style, resolved first when the
// element still holds the placeholder and belongs to a view.
length_value element_font(block* e) {
    if (e->is_style_unresolved()) {
        if (view* v = e->get_view()) return e->get_style(v)->chars.font_size.primary;
    }
    const html::style* s = e->style.ptr() ? e->style.ptr() : style::placeholder();
    return s->chars.font_size.primary;
}

int32_t calc_pixels(block* e, tool::resource* expression, int horizontal) {
    if (!e || !expression) return 0;
    return evaluate_calc(e, expression, horizontal).get_int(0);
}

int32_t intrinsic_keyword_x(const block* e, int32_t code) {
    switch (code) {
    case keyword_auto:
    case keyword_max_intrinsic:
        return cached(e->intrinsic[intrinsic_max_width]);
    case keyword_min_intrinsic:
        return cached(e->intrinsic[intrinsic_min_width]);
    default:
        return 0;
    }
}

int32_t intrinsic_keyword_y(const block* e, int32_t code) {
    switch (code) {
    case keyword_auto:
    case keyword_min_intrinsic:
        return cached(e->intrinsic[intrinsic_height]);
    case keyword_max_intrinsic:
        return cached(e->intrinsic[intrinsic_fourth]);
    default:
        return 0;
    }
}

// The conversion of element_pixels_x / _y; they differ in percentages, intrinsic keywords and
// the direction of calc().
int32_t element_pixels(const length_value& l, block* e, int32_t base, bool horizontal, int dpi) {
    switch (l.unit) {
    case unit_em:
    case unit_ex:
        if (!e) return 0;
        return relative_or_absolute_pixels(l, element_font(e), resolution(dpi));
    case unit_percent:
        if (!e || is_measuring(e)) return 0;
        if (!horizontal && l.percent_selector() == percent_of_width)
            return percent_of(l, e->content_size.width);
        return percent_of(l, base);
    case unit_keyword: {
        int32_t pixels = 0;
        if (fixed_keyword_pixels(l.value, pixels)) return pixels;
        if (!e) return 0;
        return horizontal ? intrinsic_keyword_x(e, l.value) : intrinsic_keyword_y(e, l.value);
    }
    case unit_px:
        return l.value;
    case unit_calc:
        return calc_pixels(e, l.calc, horizontal ? 1 : 0);
    default:
        if (is_absolute(l.unit)) return points_to_pixels(points_of(l), resolution(dpi));
        return 0;
    }
}

// The base of a percentage from the parent's box, else the client area of the view that shows
// the element's document, else 300 by 150.
int32_t parent_base(block* e, bool horizontal) {
    if (block* p = e->parent) {
        if (is_measuring(p)) return 0;
        gool::rect box = p->local_box_rect(p->get_view());
        return horizontal ? box.right - box.left + 1 : box.bottom - box.top + 1;
    }
    gool::size client;
    if (document* d = e->get_document())
        if (d->view_client_size(client)) return horizontal ? client.width : client.height;
    return horizontal ? 300 : 150;
}

} // namespace

int32_t mul_div(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    __int128 product = __int128(a) * b;
    bool negative = (product < 0) != (c < 0);
    __int128 p = product < 0 ? -product : product;
    __int128 q = c < 0 ? -__int128(c) : __int128(c);
    __int128 result = (p + q / 2) / q;
    return saturated(negative ? -result : result);
}

int32_t absolute_points(const length_value& l) {
    return saturated(points_of(l));
}

int32_t points_to_pixels(int64_t points, int dpi) {
    return mul_div(points, dpi, 72000);
}

int32_t size_value::absolute_pixels(int32_t fallback, int dpi) const {
    const length_value& l = primary;
    switch (l.unit) {
    case unit_number:
        return 0;
    case unit_px:
        return l.value;
    case unit_keyword: {
        int32_t pixels = 0;
        return fixed_keyword_pixels(l.value, pixels) ? pixels : fallback;
    }
    default:
        if (is_absolute(l.unit)) return points_to_pixels(points_of(l), resolution(dpi));
        return fallback;
    }
}

int32_t length_value::to_pixels(const length_value& font, int32_t base, int dpi) const {
    return to_pixels_with_height(font, base, base, dpi);
}

int32_t length_value::to_pixels_with_height(const length_value& font, int32_t width_base,
                                            int32_t height_base, int dpi) const {
    switch (unit) {
    case unit_em:
    case unit_ex:
        return relative_or_absolute_pixels(*this, font, resolution(dpi));
    case unit_percent:
        return percent_of(*this,
                          percent_selector() == percent_of_height ? height_base : width_base);
    case unit_keyword: {
        int32_t pixels = 0;
        return fixed_keyword_pixels(value, pixels) ? pixels : 0;
    }
    case unit_px:
        return value;
    default:
        if (is_absolute(unit)) return points_to_pixels(points_of(*this), resolution(dpi));
        return 0;
    }
}

int32_t length_value::element_pixels_x(block* element, int32_t base, int dpi) const {
    return element_pixels(*this, element, base, true, dpi);
}

int32_t length_value::element_pixels_y(block* element, int32_t base, int dpi) const {
    return element_pixels(*this, element, base, false, dpi);
}

int32_t length_value::width_pixels(block* element, int dpi) const {
    if (!element) return 0;
    int32_t base = unit == unit_percent ? parent_base(element, true) : 0;
    return element_pixels_x(element, base, dpi);
}

int32_t length_value::height_pixels(block* element, int dpi) const {
    if (!element) return 0;
    int32_t base = unit == unit_percent ? parent_base(element, false) : 0;
    return element_pixels_y(element, base, dpi);
}

void size_value::split_x(block* element, int32_t base, int32_t& fixed, int32_t& flex,
                         int32_t& second, int dpi) const {
    fixed = flex = second = 0;
    if (primary.unit == unit_flex)
        flex = primary.value;
    else
        fixed = primary.element_pixels_x(element, base, dpi);
    if (!secondary.is_undefined()) second = secondary.element_pixels_x(element, base, dpi);
}

void size_value::split_y(block* element, int32_t base, int32_t& fixed, int32_t& flex,
                         int32_t& second, int dpi) const {
    fixed = flex = second = 0;
    if (primary.unit == unit_flex)
        flex = primary.value;
    else
        fixed = primary.element_pixels_y(element, base, dpi);
    if (!secondary.is_undefined()) second = secondary.element_pixels_y(element, base, dpi);
}

void size_value::resolve_font_size(const size_value& parent, int dpi) {
    const int64_t p = parent.primary.value;
    int64_t points = p;
    const length_value& l = primary;
    switch (l.unit) {
    case unit_calc:
        return;
    case unit_em:
        points = int64_t(l.value) * p / 1000;
        break;
    case unit_ex:
        points = int64_t(l.value) * p / 2000;
        break;
    case unit_percent:
        points = p * l.percent() / 100;
        break;
    case unit_number: {
        int i = 1;
        while (i < 7 && p / 100 > font_size_steps[i])
            ++i;
        int64_t j = int64_t(i) + l.value;
        if (j < 1) j = 1;
        if (j > 7) j = 7;
        points = int64_t(font_size_steps[j]) * 100;
        break;
    }
    case unit_keyword: {
        if (l.value == keyword_inherit) {
            *this = parent;
            primary.unit = unit_pt;
            return;
        }
        int k = l.value < 1 ? 1 : l.value > 7 ? 7 : l.value;
        points = int64_t(font_size_steps[k]) * 100;
        break;
    }
    case unit_px:
        points = mul_div(int64_t(l.value) * 1000, 72, resolution(dpi));
        break;
    case unit_in:
    case unit_cm:
    case unit_mm:
    case unit_pt:
    case unit_pc:
    case unit_dip:
        points = points_of(l);
        break;
    default: // undefined, flex, cell and codes out of range take the parent's size
        break;
    }
    clear();
    primary.unit = unit_pt;
    primary.value = saturated(points);
}

void size_value::resolve_to_pixels(const length_value& font, int dpi) {
    length_value& l = primary;
    auto truncated_pixels = [&](int64_t points) {
        return saturated(__int128(points) * resolution(dpi) / 72000);
    };
    switch (l.unit) {
    case unit_em:
    case unit_ex:
        l.set_pixels(truncated_pixels(font_points(l, font)));
        return;
    case unit_number:
        l.set_pixels(0);
        return;
    case unit_keyword: {
        int32_t pixels = 0;
        if (fixed_keyword_pixels(l.value, pixels))
            l.set_pixels(pixels);
        else if (l.value != keyword_auto && l.value != keyword_none)
            l.set_pixels(1);
        return;
    }
    case unit_cell:
    case unit_calc:
        l.clear();
        return;
    default:
        if (is_absolute(l.unit)) l.set_pixels(truncated_pixels(points_of(l)));
        return;
    }
}

} // namespace html
