// The progress bar (its values, clip or stretch drawing), the stand-alone scroll bar over the
// layout's scroll-bar record, and the range family's registrar.
#include "behaviors/range_ctl.h"

#include "core/tool_slice.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "layout/scroll/html_scrollbar.h"
#include "view/html_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace html {

namespace {

// A value's integer: numbers and booleans as they are, a string only when it is wholly an
// integer; the default for anything else.
int32_t int_or(const tool::value& given, int32_t default_value) {
    if (given.is_string()) {
        tool::ustring text = given.to_string();
        int number = 0;
        return tool::parse_int_wide(text.c_str(), number) ? int32_t(number) : default_value;
    }
    // Undefined and null are caught first, so they give the default whatever get_int would make of
    // them.
    if (given.is_undefined() || given.is_null()) return default_value;
    return given.get_int(default_value);
}

} // namespace

double number_or(const tool::ustring& text, double default_value) {
    tool::string bytes(text);
    const char* first = bytes.c_str();
    while (*first == ' ' || *first == '\t')
        ++first;
    // A blank text has to leave here: strtod would convert nothing, leave end on the terminator
    // and return 0, which would then pass for a parsed number.
    if (!*first) return default_value;
    char* end = nullptr;
    double number = std::strtod(first, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // The whole text must be used up, blanks aside: " 12.5 " gives 12.5 and "12px" the default.
    // Comparing number with itself turns away NaN, which strtod accepts as a word.
    return end && !*end && number == number ? number : default_value;
}

double attribute_number(block* element, uint32_t id, double default_value) {
    tool::ustring text;
    if (!element->attributes.get(id, text)) return default_value;
    return number_or(text, default_value);
}

// --- Progress ---

void progress_ctl::read_values(block* element, double& maximum, double& value) {
    maximum = attribute_number(element, attr_maxvalue, 100.0);
    value = attribute_number(element, attr_value, 0.0);
    // Drawing divides the value by this maximum, so raising it keeps the bar within its box: a
    // value of 150 against 100 is drawn as 150 of 150, a full bar.
    if (value >= maximum) maximum = value;
}

int progress_ctl::bar_mode(block* element) {
    tool::ustring setting;
    if (!element->attr_or_style_value("-bar", setting)) return 0;
    tool::ustring word = setting.trim();
    if (is_word_ignoring_case(word, "clip")) return 1;
    if (is_word_ignoring_case(word, "repeat")) return 2;
    return 0;
}

// Rectangle edges are inclusive, hence the +1 and -1. For a content box from 0 to 199 across and
// 20 high, 25 of 100 gives a length of 50: right becomes 49, or left becomes 150 when right to
// left. A value of 0 puts right one before left, which is an empty part. A square box counts as
// vertical.
gool::rect progress_ctl::filled_part(const gool::rect& content, double value, double maximum,
                                     bool rtl) {
    gool::rect part = content;
    int64_t w = int64_t(content.right) - content.left + 1;
    int64_t h = int64_t(content.bottom) - content.top + 1;
    // A maximum of 0 would divide by zero below.
    double m = maximum == 0.0 ? 1.0 : maximum;
    if (w > h) {
        int64_t length = int64_t(double(w) * value / m);
        if (rtl)
            part.left = int32_t(content.right - length + 1);
        else
            part.right = int32_t(content.left + length - 1);
    } else {
        int64_t length = int64_t(double(h) * value / m);
        part.top = int32_t(content.bottom - length + 1);
    }
    return part;
}

bool progress_ctl::set_value(view* v, block* element, const tool::value& value) {
    double next = value.get_double(0.0);
    double maximum = 0, stored = 0;
    read_values(element, maximum, stored);
    // NaN fails every ordering test, so it needs its own comparison to end up as 0.
    if (next < 0.0 || next != next) next = 0.0;
    if (next > maximum) next = maximum;
    char text[64];
    // The number is stored as text with six decimals, 0.5 as "0.500000", which number_or reads
    // back on the next use.
    std::snprintf(text, sizeof text, "%f", next);
    tool::ustring wide(text);
    (void)element->attributes.set_text(attr_value, wide.c_str());
    if (v) v->refresh_element(element);
    return true;
}

bool progress_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    // The stored number is returned as it stands: neither the maximum nor the lower bound of 0 is
    // applied here.
    value = tool::value::make_float(attribute_number(element, attr_value, 0.0));
    return true;
}

bool progress_ctl::draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) {
    tool::handle<html::style> st = element->get_style(v);
    const image_ref& reference = st->rect.foreground.image;
    if (!reference.table() && reference.index() != -1) return false;
    double maximum = 0, value = 0;
    read_values(element, maximum, value);
    // The attribute can hold a negative number from markup; it is raised to 0 for this drawing and
    // left alone in the element.
    if (value < 0.0) value = 0.0;
    // The fill is measured inside the borders and paddings, so a full bar ends at the content box
    // and not at the element's edge.
    gool::rect content(r.left + element->borders.left + element->paddings.left,
                       r.top + element->borders.top + element->paddings.top,
                       r.right - element->borders.right - element->paddings.right,
                       r.bottom - element->borders.bottom - element->paddings.bottom);
    gool::rect part = filled_part(content, value, maximum, element->state.has(STATE_IS_RTL));
    tool::handle<gool::image> picture = element->foreground_image();
    // With no picture at hand the call still answers true, though nothing has been drawn.
    if (!picture) return true;
    // Clipping lays the image out over the whole content box and uncovers the filled part of it,
    // so the picture stays put as the value grows. The other modes, "repeat" included, lay the
    // image out in the filled part itself.
    if (bar_mode(element) == 1) {
        if (s.push_clip(part)) {
            element->draw_image_layer(v, s, st->rect.foreground, content, picture.ptr());
            (void)s.pop_clip();
        }
        return true;
    }
    if (!part.is_empty()) element->draw_image_layer(v, s, st->rect.foreground, part, picture.ptr());
    return true;
}

// --- Scroll bar ---

scroll_bar_ctl::scroll_bar_ctl(builtin_behavior behavior_kind)
    : builtin_ctl(behavior_kind), bar(new scrollbar(false, false)) {}

scroll_bar_ctl::~scroll_bar_ctl() = default;

void scroll_bar_ctl::attach(view* v, block* element) {
    (void)v;
    // The constructor makes a horizontal bar; the type can be read only once there is an element.
    // Any type other than "vscrollbar" leaves the bar horizontal.
    bar->vertical =
        is_word_ignoring_case(element->attributes.value_or_empty(attr_type), "vscrollbar");
}

block* scroll_bar_ctl::target_of(block* element) {
    block* target = element->resolve_for_target();
    // on_scroll hands its event to the target, so a bar naming itself must count as having none,
    // or it would forward to itself.
    return target == element ? nullptr : target;
}

void scroll_bar_ctl::on_size(view* v, block* element) {
    if (block* target = target_of(element)) {
        tool::handle<block> keep(target);
        tool::handle<html::style> s = target->get_style(v);
        int32_t overflow = s->rect.min_overflow();
        // Only a target with this overflow hands its geometry to the bar; with any other the bar
        // keeps the range and position it had.
        if (overflow != UNDEFINED_INT && overflow == overflow_hidden_scroll) {
            scroll_geometry g;
            g.content_right = -1;
            g.content_bottom = -1;
            (void)target->query_behaviors_geometry(v, g);
            if (bar->vertical) {
                // A step is a tenth of the page: a page of 200 steps by 20.
                bar->set_range(g.content_top, g.content_bottom, g.page_height, g.page_height / 10);
                bar->set_position(g.scroll_y);
            } else {
                bar->set_range(g.content_left, g.content_right, g.page_width, g.page_width / 10);
                bar->set_position(g.scroll_x);
            }
        }
    }
    // The rectangle is inclusive, so a width of 100 runs from 0 to 99. It is set before
    // layout_parts, which places the parts for the new size.
    bar->rect = gool::rect(0, 0, element->content_size.width - 1, element->content_size.height - 1);
    bar->layout_parts(v, element);
}

bool scroll_bar_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    // A second handle keeps the bar's record alive until the call returns, even if the member
    // handle is released meanwhile.
    tool::handle<scrollbar> keep(bar);
    return keep->handle_mouse(v, element, e);
}

bool scroll_bar_ctl::on_scroll(view* v, block* element, event_scroll& e) {
    if (block* target = target_of(element)) {
        tool::handle<block> keep(target);
        if (!target->on_scroll(v, e)) return false;
        // The target has moved, so its geometry is read again to bring the bar's position up to
        // date.
        on_size(v, element);
        return true;
    }
    // A free bar scrolls nothing itself: the event goes to the parent element, and without a
    // parent or a view it stays unanswered.
    if (!element->parent || !v) return false;
    return v->send_scroll_event(element->parent, e);
}

bool scroll_bar_ctl::draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) {
    (void)element;
    bar->draw(v, s, r, gool::rect(0, 0, -1, -1));
    return true;
}

bool scroll_bar_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    (void)element;
    // The maximum width is answered for a vertical bar alone, fixing its thickness; a horizontal
    // one leaves its length open. The minimum below holds for both directions. The two height
    // methods mirror this.
    if (!bar->vertical || !v) return false;
    value = v->scrollbar_width();
    return true;
}

bool scroll_bar_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    (void)element;
    if (!v) return false;
    value = v->scrollbar_width();
    return true;
}

bool scroll_bar_ctl::max_intrinsic_height(view* v, block* element, int& value) {
    (void)element;
    if (bar->vertical || !v) return false;
    value = v->scrollbar_height();
    return true;
}

bool scroll_bar_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    (void)element;
    if (!v) return false;
    value = v->scrollbar_height();
    return true;
}

bool scroll_bar_ctl::set_value(view* v, block* element, const tool::value& value) {
    bar->set_position(value.get_int(0));
    // The position is kept even without a view; laying out and repainting need one.
    if (v) {
        bar->layout_parts(v, element);
        bar->invalidate(v, element);
    }
    return true;
}

bool scroll_bar_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    (void)element;
    value = tool::value::make_int(bar->position());
    return true;
}

bool scroll_bar_ctl::on_method_call(view* v, block* element, method_params& params) {
    if (params.method_id != METHOD_GET_SCROLL_VALUES &&
        params.method_id != METHOD_SET_SCROLL_VALUES)
        return builtin_ctl::on_method_call(v, element, params);
    // For these two method ids the caller's host record must be a scroll_bar_values, as the cast
    // checks nothing. A null record is refused.
    auto* values = static_cast<scroll_bar_values*>(params.host_record);
    if (!values) return false;
    if (params.method_id == METHOD_GET_SCROLL_VALUES) {
        values->position = bar->position();
        values->min = bar->min;
        values->max = bar->max;
        values->page = bar->page;
        values->step = bar->step;
        return true;
    }
    // The range goes in before the position, so that the position is set against the new limits.
    bar->set_range(values->min, values->max, values->page, values->step);
    bar->set_position(values->position);
    if (v) {
        bar->layout_parts(v, element);
        bar->invalidate(v, element);
    }
    return true;
}

bool scroll_bar_ctl::call_method_by_name(view* v, block* element, const char* method,
                                         const tool::value* argv, int argc, tool::value& result) {
    if (!method) return false;
    if (std::strcmp(method, "setValues") == 0) {
        if (argc != 5 || !argv) return false;
        // The arguments come as position, min, max, page, step, and set_range takes the last four.
        // One that is no integer falls back to its own default: "abc" as the fourth gives a page
        // of 25. Fewer or more than five arguments are refused above.
        static const int32_t defaults[5] = {0, 0, 100, 25, 10};
        int32_t n[5];
        for (int i = 0; i < 5; ++i)
            n[i] = int_or(argv[i], defaults[i]);
        bar->set_range(n[1], n[2], n[3], n[4]);
        bar->set_position(n[0]);
        if (v) bar->layout_parts(v, element);
        element->reset_style(v, true);
        return true;
    }
    struct member {
        const char* name;
        int32_t value;
    };
    // The bar's numbers are read by calling their names; arguments given with such a call are
    // ignored. A name not in the table gives false and leaves result untouched.
    const member members[] = {{"position", bar->position()},
                              {"min", bar->min},
                              {"max", bar->max},
                              {"page", bar->page},
                              {"step", bar->step}};
    for (const member& m : members) {
        if (std::strcmp(method, m.name) != 0) continue;
        result = tool::value::make_int(m.value);
        return true;
    }
    return false;
}

// --- Registration ---

void register_range_behaviors() {
    register_builtin<slider_ctl>(builtin_behavior::slider);
    register_builtin<progress_ctl>(builtin_behavior::progress);
    register_builtin<scroll_bar_ctl>(builtin_behavior::scroll_bar);
    register_builtin<file_icon_ctl>(builtin_behavior::file_icon);
}

} // namespace html
