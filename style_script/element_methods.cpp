// The element methods that handlers call on self, element references and collections: the
// element's own handlers, its CSS-script animation and timer, selectors and relatives, its
// geometry and intrinsic sizes, scrolling, popups and updates; any other name goes to the
// element's behaviours.
#include "style_script/css_script_runtime.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"
#include "style_script/css_script_value.h"
#include "style_script/html_animator.h"
#include "view/html_event.h"
#include "view/html_view.h"

namespace html {

namespace {

constexpr uint32_t style_timer_word = 0xFFFFFFFFu;
constexpr int style_timer_kind = 3;

struct handler_method {
    const char* name;
    handler_slot slot;
};

const handler_method handler_methods[] = {
    {"hover-on", handler_hover_on},
    {"hover-off", handler_hover_off},
    {"active-on", handler_active_on},
    {"active-off", handler_active_off},
    {"focus-on", handler_focus_on},
    {"focus-off", handler_focus_off},
    {"click", handler_click},
    {"double-click", handler_double_click},
    {"value-changed", handler_value_changed},
    {"size-changed", handler_size_changed},
    {"attached", handler_assigned},
    {"key-on", handler_key_on},
    {"key-off", handler_key_off},
    {"validate", handler_validate},
    {"animation-end", handler_animation_end},
    {"animation-start", handler_animation_start},
    {"animation-step", handler_animation_step},
};

// The name's part after the prefix and up to the next '-' (part 1), or after that (part 2).
tool::wchars name_part(tool::wchars name, int part) {
    int start = 0;
    for (int p = 0; p < part; ++p) {
        while (start < name.length && name.start[start] != u'-')
            ++start;
        if (start == name.length) return tool::wchars(name.start + start, -1);
        ++start;
    }
    int end = start;
    while (end < name.length && name.start[end] != u'-')
        ++end;
    return tool::wchars(name.start + start, end - start);
}

bool starts_with(tool::wchars name, const char* prefix) {
    int i = 0;
    for (; prefix[i]; ++i)
        if (i >= name.length || name.start[i] != char16_t(prefix[i])) return false;
    return true;
}

void put_reference(tool::value& out, css_script_eval_context& context, block* element) {
    if (element)
        css_script_value::assign_object(out, new css_script_element_ref(&context, element));
}

int cached(int32_t size) {
    return size == UNDEFINED_SIZE ? 0 : size;
}

// Box geometry: box-PART-EDGE; true with out set, false when the name gives nothing.
bool box_geometry(view* v, block* e, tool::wchars name, tool::value& out) {
    tool::wchars part = name_part(name, 1);
    tool::wchars edge = name_part(name, 2);
    if (part.length < 0 || edge.length < 0) return false;
    gool::rect box = e->content_box(v);
    int left = 0, top = 0, right = box.width() - 1, bottom = box.height() - 1;
    auto grow = [&](const gool::sides<int32_t>& by) {
        left -= by.left;
        top -= by.top;
        right += by.right;
        bottom += by.bottom;
    };
    if (css_script_name_is(part, "margin")) {
        grow(e->paddings);
        grow(e->borders);
        grow(e->margins);
    } else if (css_script_name_is(part, "border")) {
        grow(e->paddings);
        grow(e->borders);
    } else if (css_script_name_is(part, "padding")) {
        grow(e->paddings);
    } else if (css_script_name_is(part, "content")) {
        gool::point scrolled = e->scroll_position();
        left = -scrolled.x;
        top = -scrolled.y;
        right = left + e->reported_content_size.width - 1;
        bottom = top + e->reported_content_size.height - 1;
    }
    int result;
    if (css_script_name_is(edge, "left"))
        result = left;
    else if (css_script_name_is(edge, "right"))
        result = right;
    else if (css_script_name_is(edge, "top"))
        result = top;
    else if (css_script_name_is(edge, "bottom"))
        result = bottom;
    else if (css_script_name_is(edge, "width"))
        result = right - left + 1;
    else if (css_script_name_is(edge, "height"))
        result = bottom - top + 1;
    else
        return false;
    out = tool::value::make_length(result, tool::unit_px);
    return true;
}

// Position: x-REF or y-REF; true with out set, false when the name gives nothing.
bool position(view* v, block* e, tool::wchars name, tool::value& out) {
    tool::wchars ref = name_part(name, 1);
    if (ref.length < 0) return false;
    gool::point at;
    if (css_script_name_is(ref, "parent")) {
        at = e->view_position(v);
        if (e->parent) {
            gool::point p = e->parent->view_position(v);
            at = gool::point(at.x - p.x, at.y - p.y);
        }
    } else if (css_script_name_is(ref, "root")) {
        at = e->view_position(v);
    } else if (css_script_name_is(ref, "view")) {
        at = e->position_in_view(v);
    } else if (css_script_name_is(ref, "screen")) {
        at = e->position_on_screen(v);
    } else {
        return false;
    }
    out = tool::value::make_length(name.start[0] == u'x' ? at.x : at.y, tool::unit_px);
    return true;
}

} // namespace

int css_script_text_width(view* v, block* element, const tool::ustring& text) {
    view_services* services = services_of(v);
    gool::surface* surface = services ? services->ensure_drawing_surface() : nullptr;
    if (!surface) return 0;
    if (gool::font* f = element->get_font(v)) surface->select_font(f);
    return text.length() ? surface->text_width(text.c_str(), text.length()) : 0;
}

void css_script_element_methods(css_script_eval_context& context, block* element, int argc,
                                const tool::value* argv, tool::value& out, tool::wchars name) {
    if (!element) return;
    tool::handle<block> keep(element);
    view* v = context.view_;
    tool::handle<html::style> s = element->get_style(v);

    for (const handler_method& m : handler_methods) {
        if (!css_script_name_is(name, m.name)) continue;
        if (tool::resource* handler = s ? s->actions.handlers[m.slot].ptr() : nullptr) {
            event bare(element, 0);
            (void)element->run_handler(v, &bare, handler, nullptr);
        }
        return;
    }

    if (css_script_name_is(name, "start-animation")) {
        if (!v || !s || element->state.has(STATE_ANIMATING)) return;
        if (!s->actions.handlers[handler_animation_step] &&
            !s->actions.handlers[handler_animation_end])
            return;
        tool::handle<css_script_animator> animator(new css_script_animator());
        if (argc == 1 && argv[0].type() == tool::type_float2 &&
            argv[0].units() == css_script_duration_units)
            animator->duration = argv[0].get_number();
        services_of(v)->add_animation(element, animator.ptr(), s.ptr(),
                                      element->previous_style.ptr());
        return;
    }
    if (css_script_name_is(name, "stop-animation")) {
        if (v) services_of(v)->stop_animation(element);
        return;
    }
    if (css_script_name_is(name, "child")) {
        if (argc < 1) return;
        int n = argv[0].get_int(0);
        if (n >= 1 && n <= element->children.size())
            put_reference(out, context, element->child_at(n - 1));
        return;
    }
    if (css_script_name_is(name, "parent")) return put_reference(out, context, element->parent);
    if (css_script_name_is(name, "next"))
        return put_reference(out, context, element->parent ? element->next_sibling() : nullptr);
    if (css_script_name_is(name, "previous") || css_script_name_is(name, "prev"))
        return put_reference(out, context, element->parent ? element->previous_sibling() : nullptr);
    if (css_script_name_is(name, "children")) {
        out = tool::value::make_int(element->children.size());
        return;
    }
    bool selects_all = css_script_name_is(name, "$") || css_script_name_is(name, "$p");
    bool selects_one = css_script_name_is(name, "$1") || css_script_name_is(name, "$1p");
    if (selects_all || selects_one) {
        bool ancestors = name.start[name.length - 1] == u'p';
        if (ancestors && !element->parent) return;
        tool::ustring text = argc > 0 ? argv[0].to_string() : tool::ustring();
        tool::wchars selector(text.c_str(), text.length());
        if (selects_all)
            css_script_value::assign_object(
                out, new css_script_collection(&context, element, selector, ancestors));
        else
            css_script_value::assign_object(
                out, new css_script_element_ref(&context, element, selector, ancestors));
        return;
    }
    if (css_script_name_is(name, "start-timer") && argc == 1) {
        if (v)
            v->start_element_timer(element, uint32_t(argv[0].get_int(0)), style_timer_word,
                                   style_timer_word, style_timer_kind);
        return;
    }
    if (css_script_name_is(name, "stop-timer")) {
        if (v) v->stop_element_timer(element, style_timer_word, style_timer_word, style_timer_kind);
        return;
    }
    if (css_script_name_is(name, "scroll-to-view")) {
        int mode = argc == 1 && !argv[0].get_bool(true) ? 1 : 2;
        if (v) (void)v->scroll_to_view(element, false, mode);
        return;
    }
    if (css_script_name_is(name, "min-intrinsic-width")) {
        out = tool::value::make_int(cached(element->intrinsic[intrinsic_min_width]));
        return;
    }
    if (css_script_name_is(name, "max-intrinsic-width")) {
        out = tool::value::make_int(cached(element->intrinsic[intrinsic_max_width]));
        return;
    }
    if (css_script_name_is(name, "min-intrinsic-height")) {
        if (element->intrinsic[intrinsic_height] == UNDEFINED_SIZE && v)
            (void)element->min_intrinsic_height(v);
        out = tool::value::make_int(cached(element->intrinsic[intrinsic_height]));
        return;
    }
    if (css_script_name_is(name, "max-intrinsic-height")) {
        out = tool::value::make_int(cached(element->intrinsic[intrinsic_fourth]));
        return;
    }
    if (css_script_name_is(name, "text-width")) {
        if (argc >= 1)
            out = tool::value::make_int(css_script_text_width(v, element, argv[0].to_string()));
        return;
    }
    if (starts_with(name, "box-")) {
        (void)box_geometry(v, element, name, out);
        return;
    }
    if (starts_with(name, "x-") || starts_with(name, "y-")) {
        (void)position(v, element, name, out);
        return;
    }
    if (css_script_name_is(name, "show-popup") && argc >= 1) {
        html::element* popup = nullptr;
        css_script_object* o = css_script_value::object_of(argv[0]);
        if (!o || o->kind() != css_script_element_ref::kind_tag || !o->get_element(popup) ||
            !popup || !v)
            return;
        uint32_t low = argc >= 2 ? uint32_t(argv[1].get_int(0)) & 0xFFFF : 1;
        uint32_t high = argc >= 3 ? uint32_t(argv[2].get_int(0)) & 0xFFFF : 0;
        uint32_t placement = low | (high << 16);
        (void)v->show_popup(element, static_cast<block*>(popup), placement, true);
        return;
    }
    if (css_script_name_is(name, "update")) {
        if (v) services_of(v)->request_element_update(element, true);
        return;
    }
    (void)css_script_call_by_name(v, element, name, argc, argv, out);
}

} // namespace html
