// The geometry of `Element`: `box` and `scroll` with their parts, edges and frames, scrolling,
// `move`, `find`, the text measures, the intrinsic sizes, `toPixels`, and the popups.
#include "script_dom/element_members.h"

#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_length.h"
#include "dom/html_state.h"
#include "graphics/gool_surface.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/html_view.h"

#include <mutex>

namespace qrl {
namespace element_members {

namespace {

gool::rect grown(const gool::rect& r, const gool::sides<int32_t>& s) {
    return gool::rect(r.left - s.left, r.top - s.top, r.right + s.right, r.bottom + s.bottom);
}

// The edge rectangle in the element's own coordinates.
gool::rect edge_rect(html::view* v, html::block* element, int edge) {
    gool::rect inner = element->content_box(v);
    switch (edge) {
    case opt_padding:
        return grown(inner, element->paddings);
    case opt_border:
        return grown(grown(inner, element->paddings), element->borders);
    case opt_margin:
        return grown(grown(grown(inner, element->paddings), element->borders), element->margins);
    case opt_client:
        return element->content_rect(v);
    case opt_content: {
        html::scroll_geometry g;
        (void)element->query_behaviors_geometry(v, g);
        return gool::rect(g.content_left, g.content_top, g.content_right, g.content_bottom);
    }
    case opt_icon: {
        tool::handle<html::style> s = element->get_style(v);
        gool::rect area;
        if (s && element->area_rect(v, s->rect.foreground, area)) return area;
        return gool::rect(0, 0, -1, -1);
    }
    default:
        return inner;
    }
}

gool::point operator-(const gool::point& a, const gool::point& b) {
    return gool::point(a.x - b.x, a.y - b.y);
}

gool::point operator+(const gool::point& a, const gool::point& b) {
    return gool::point(a.x + b.x, a.y + b.y);
}

// The shift that a frame adds to the element's own coordinates.
gool::point frame_shift(html::view* v, html::block* element, int frame) {
    gool::point at = element->position_in_view(v);
    switch (frame) {
    case opt_root: {
        html::document* d = element->get_document();
        return d ? at - d->position_in_view(v) : at;
    }
    case opt_view:
        return at;
    case opt_screen: {
        html::document* d = element->get_document();
        gool::point in_root = d ? at - d->position_in_view(v) : at;
        return in_root + v->origin_on_screen();
    }
    case opt_parent:
        return element->parent ? at - element->parent->position_in_view(v) : gool::point(0, 0);
    case opt_container: {
        html::block* container = element->containing_block(v);
        return container ? at - container->position_in_view(v) : gool::point(0, 0);
    }
    case opt_content:
        // At the root there is no parent to measure from: no shift.
        if (!element->parent) return gool::point(0, 0);
        return at - element->parent->position_in_view(v) + element->parent->scroll_position();
    default:
        return gool::point(0, 0);
    }
}

value rect_part(VM& vm, const gool::rect& r, int part) {
    switch (part) {
    case opt_left:
        return make_integer(r.left);
    case opt_top:
        return make_integer(r.top);
    case opt_right:
        return make_integer(r.right);
    case opt_bottom:
        return make_integer(r.bottom);
    case opt_width:
        return make_integer(r.right - r.left + 1);
    case opt_height:
        return make_integer(r.bottom - r.top + 1);
    case opt_rect:
        return value_list(vm, {make_integer(r.left), make_integer(r.top), make_integer(r.right),
                               make_integer(r.bottom)});
    case opt_rectw:
        return value_list(vm,
                          {make_integer(r.left), make_integer(r.top),
                           make_integer(r.right - r.left + 1), make_integer(r.bottom - r.top + 1)});
    case opt_position:
        return value_list(vm, {make_integer(r.left), make_integer(r.top)});
    case opt_dimension:
        return value_list(vm,
                          {make_integer(r.right - r.left + 1), make_integer(r.bottom - r.top + 1)});
    default:
        return undefined_value;
    }
}

// The distances from an edge rectangle out to a reference rectangle of the same element.
value distance_part(VM& vm, const gool::rect& edge, const gool::rect& reference, int part) {
    int32_t left = reference.left - edge.left;
    int32_t top = reference.top - edge.top;
    int32_t right = edge.right - reference.right;
    int32_t bottom = edge.bottom - reference.bottom;
    switch (part) {
    case opt_left:
        return make_integer(left);
    case opt_top:
        return make_integer(top);
    case opt_right:
        return make_integer(right);
    case opt_bottom:
        return make_integer(bottom);
    case opt_rect:
        return value_list(
            vm, {make_integer(left), make_integer(top), make_integer(right), make_integer(bottom)});
    default:
        return undefined_value;
    }
}

// The frames that measure distances instead of moving the rectangle; `client` measures like
// them, against the client rectangle.
bool is_distance_frame(int frame) {
    return frame == opt_margin || frame == opt_border || frame == opt_padding ||
           frame == opt_inner || frame == opt_client;
}

int option_or(uint32_t symbol, bool given, int fallback) {
    if (!given) return fallback;
    int position = option_of(symbol);
    return position < 0 ? fallback : position;
}

// The element and its view for a member that needs one; both null when there is none.
html::block* element_and_view(value self, html::view*& v) {
    html::block* element = element_in(self);
    v = view_of(element);
    return v ? element : nullptr;
}

} // namespace

value element_box(VM& vm) {
    value self;
    uint32_t part = 0, edge = 0, frame = 0;
    (void)vm.parse_arguments("V=*|L|L|L", &self, vm.element_type, &part, &edge, &frame);
    int given = vm.arguments.count - 2;
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    v->ensure_layout();
    int part_option = option_or(part, given >= 1, opt_left);
    int edge_option = option_or(edge, given >= 2, opt_inner);
    int frame_option = option_or(frame, given >= 3, opt_self);
    gool::rect r = edge_rect(v, element, edge_option);
    if (is_distance_frame(frame_option))
        return distance_part(vm, r, edge_rect(v, element, frame_option), part_option);
    gool::point shift = frame_shift(v, element, frame_option);
    r = gool::rect(r.left + shift.x, r.top + shift.y, r.right + shift.x, r.bottom + shift.y);
    return rect_part(vm, r, part_option);
}

value element_scroll(VM& vm) {
    value self;
    uint32_t part = 0;
    (void)vm.parse_arguments("V=*L", &self, vm.element_type, &part);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    v->update_now();
    html::scroll_geometry g;
    (void)element->query_behaviors_geometry(v, g);
    int32_t cw = g.page_width, ch = g.page_height;
    int32_t sx = g.scroll_x, sy = g.scroll_y;
    int32_t content_width = g.content_right - g.content_left + 1;
    int32_t content_height = g.content_bottom - g.content_top + 1;
    int32_t right = content_width - cw - sx, bottom = content_height - ch - sy;
    switch (option_of(part)) {
    case opt_left:
        return make_integer(sx);
    case opt_top:
        return make_integer(sy);
    case opt_right:
        return make_integer(right);
    case opt_bottom:
        return make_integer(bottom);
    case opt_width:
        return make_integer(cw);
    case opt_height:
        return make_integer(ch);
    case opt_rect:
        return value_list(
            vm, {make_integer(sx), make_integer(sy), make_integer(right), make_integer(bottom)});
    case opt_rectw:
        return value_list(vm,
                          {make_integer(sx), make_integer(sy), make_integer(cw), make_integer(ch)});
    default:
        return undefined_value;
    }
}

value element_scroll_to(VM& vm) {
    value self;
    int32_t x = 0, y = 0;
    bool smooth = false;
    (void)vm.parse_arguments("V=*ii|B", &self, vm.element_type, &x, &y, &smooth);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    std::lock_guard<std::recursive_mutex> guard(v->lock);
    element->scroll_to(v, x, y, smooth);
    return undefined_value;
}

value element_scroll_to_view(VM& vm) {
    value self;
    bool to_top = false, smooth = true;
    (void)vm.parse_arguments("V=*|B|B", &self, vm.element_type, &to_top, &smooth);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    (void)v->scroll_to_view(element, to_top, smooth ? 2 : 1);
    return undefined_value;
}

value element_move(VM& vm) {
    value self = vm.argument(1);
    (void)vm.element_of(self);
    // Count the numbers given: one number alone has no second coordinate.
    int numbers = 0;
    for (int slot = 3; slot <= vm.arguments.count && is_integer(vm.argument(slot)); ++slot)
        ++numbers;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t frame = 0;
    int left = numbers >= 4
                   ? vm.parse_arguments("V=*iiii|L", &self, vm.element_type, &x, &y, &width,
                                        &height, &frame)
                   : vm.parse_arguments("V=*|ii|L", &self, vm.element_type, &x, &y, &frame);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element || !v->doc) return undefined_value;
    tool::handle<html::block> held(element);
    if (vm.arguments.count == 2) {
        v->refresh_element(element);
        element->runtime_style = nullptr;
        element->flags &= ~uint32_t(html::sized_externally);
        element->drop_style();
        v->request_element_update(element, true);
        return self;
    }
    if (numbers == 1) vm.raise_bad_argument_count();
    bool frame_given = left >= 0 && vm.arguments.count >= (numbers >= 4 ? 7 : 5);
    int frame_option = frame_given ? option_of(frame) : -1;
    gool::point at(x, y);
    switch (frame_option) {
    case -1:
    case opt_view:
        break;
    case opt_screen:
        at = at - v->origin_on_screen();
        break;
    case opt_root:
        if (html::document* d = element->get_document()) at = at + d->position_in_view(v);
        break;
    case opt_parent:
        if (element->parent) at = at + element->parent->position_in_view(v);
        break;
    default:
        return undefined_value;
    }
    gool::size size(width, height);
    v->move_element(element, at.x, at.y, numbers >= 4 ? &size : nullptr, false);
    return self;
}

value element_find(VM& vm) {
    value self;
    int32_t x = 0, y = 0;
    (void)vm.parse_arguments("V=*ii", &self, vm.element_type, &x, &y);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    gool::point at = element->position_in_view(v);
    html::block* found = v->find_element_at(gool::point(at.x + x, at.y + y));
    return found ? vm.element_object(found) : undefined_value;
}

namespace {
// The element's font selected on the view's drawing surface; null without one.
gool::surface* measuring_surface(html::view* v, html::block* element) {
    gool::surface* surface = v->drawing_surface();
    if (!surface) return nullptr;
    if (element->is_style_unresolved()) (void)element->get_style(v);
    surface->select_font(element->get_font(v));
    return surface;
}

bool is_space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == 0xA0;
}
} // namespace

value element_text_width(VM& vm) {
    value self;
    const char16_t* text = nullptr;
    int32_t length = 0;
    (void)vm.parse_arguments("V=*S#", &self, vm.element_type, &text, &length);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    gool::surface* surface = measuring_surface(v, element);
    if (!surface) return make_integer(0);
    int32_t widest = 0;
    for (int32_t start = 0; start <= length;) {
        int32_t end = start;
        while (end < length && text[end] != u'\n')
            ++end;
        int32_t first = start, last = end;
        while (first < last && is_space(text[first]))
            ++first;
        while (last > first && is_space(text[last - 1]))
            --last;
        if (last > first) {
            int32_t w = surface->text_width(text + first, last - first);
            if (w > widest) widest = w;
        }
        start = end + 1;
    }
    return make_integer(widest);
}

value element_text_height(VM& vm) {
    value self;
    const char16_t* text = nullptr;
    int32_t length = 0;
    (void)vm.parse_arguments("V=*S#", &self, vm.element_type, &text, &length);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    gool::surface* surface = measuring_surface(v, element);
    int32_t line_height = 0, ascent = 0;
    if (surface) surface->font_metrics(line_height, ascent);
    tool::handle<html::style> s = element->get_style(v);
    if (s && !s->chars.line_height.is_undefined()) {
        int32_t css = s->chars.line_height.primary.height_pixels(element);
        if (css > line_height) line_height = css;
    }
    int32_t lines = 1;
    for (int32_t i = 0; i < length; ++i)
        if (text[i] == u'\n') ++lines;
    return make_integer(lines * line_height);
}

namespace {
value intrinsic_width(VM& vm, bool widest) {
    value self;
    (void)vm.parse_arguments("V=*", &self, vm.element_type);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    return make_integer(widest ? element->max_intrinsic_width(v) : element->min_intrinsic_width(v));
}
} // namespace

value element_intrinsic_width_min(VM& vm) {
    return intrinsic_width(vm, false);
}

value element_intrinsic_width_max(VM& vm) {
    return intrinsic_width(vm, true);
}

value element_intrinsic_height(VM& vm) {
    value self;
    int32_t width = 0;
    (void)vm.parse_arguments("V=*i", &self, vm.element_type, &width);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    if (!element) return undefined_value;
    tool::handle<html::block> held(element);
    gool::size previous = element->content_size;
    element->content_size.width = width;
    (void)element->width_pass(v, width, previous.height);
    int32_t height = element->height_for_width(v, width);
    element->content_size = previous;
    return make_integer(height);
}

value element_to_pixels(VM& vm) {
    value self, length, axis = nothing_value;
    (void)vm.parse_arguments("V=*V|V", &self, vm.element_type, &length, &axis);
    html::block* element = element_in(self);
    html::size_value size;
    if (is_length(length)) {
        (void)html::css_value::to_size_value(size, variant_from_script(vm, length));
    } else if (is_string(length) || is_symbol(length)) {
        html::parse_length_text(size, tool::to_utf8(value_to_ustring(length)));
    } else {
        vm.raise_expected_type(length, "length, symbol or string");
    }
    if (!element || size.is_undefined()) return undefined_value;
    bool vertical = is_symbol(axis) && option_of(symbol_id(axis)) == opt_height;
    return make_integer(vertical ? size.primary.height_pixels(element)
                                 : size.primary.width_pixels(element));
}

value element_popup(VM& vm) {
    value self, popup;
    int32_t placement = 2, y = 0;
    (void)vm.parse_arguments("V=*V=|i|i", &self, vm.element_type, &popup, vm.element_type,
                             &placement, &y);
    html::view* v = nullptr;
    html::block* element = element_and_view(self, v);
    html::block* shown = element_in(popup);
    if (!element || !shown) return false_value;
    tool::handle<html::block> held(element), held_popup(shown);
    (void)vm.element_object(shown);
    if (vm.arguments.count == 5) {
        gool::point at = element->position_in_view(v);
        (void)v->show_popup_at(element, gool::point(at.x + placement, at.y + y), shown, true, 7);
        return true_value;
    }
    uint32_t where = uint32_t(placement);
    if (!v->show_popup(element, shown, where, true)) (void)v->hide_popup(shown);
    return true_value;
}

value element_close_popup(VM& vm) {
    html::block* element = self_element(vm);
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    for (html::block* e = element; e; e = e->parent)
        if (e->state.has(html::STATE_POPUP)) {
            tool::handle<html::block> held(e);
            (void)v->close_popup_window(e);
            return true_value;
        }
    return false_value;
}

} // namespace element_members
} // namespace qrl
