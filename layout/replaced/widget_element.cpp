// The widget element of the controls: its sizing attributes, the 2-pixel side margins of a
// floated control, the 300 x 150 size of a control whose behaviour does not measure it, and
// the native window a host attached to it (layout, focus, joining and leaving a view).
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "css/values/attribute_parsers.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/replaced/replaced_attributes.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

namespace html {

namespace {

void length_of(const tool::ustring& text, size_value& out) {
    parse_length_text(out, tool::string(text));
}

constexpr int32_t unhosted_width = 300;
constexpr int32_t unhosted_height = 150;

} // namespace

void block_widget::apply_presentational_attributes(html::style& target) {
    rect_style& r = target.rect;
    // From the last to the first, so of two equal attributes the first one wins.
    for (int i = attributes.size() - 1; i >= 0; --i) {
        const attribute_list::pair& a = attributes.at(i);
        switch (a.id) {
        case attr_width:
            length_of(a.value, r.width);
            break;
        case attr_height:
            length_of(a.value, r.height);
            break;
        case attr_minwidth:
            length_of(a.value, r.min_width);
            break;
        case attr_minheight:
            length_of(a.value, r.min_height);
            break;
        case attr_maxwidth:
            length_of(a.value, r.max_width);
            break;
        case attr_maxheight:
            length_of(a.value, r.max_height);
            break;
        default:
            apply_replaced_attribute(r, a);
            break;
        }
    }
    if (r.float_code != UNDEFINED_INT && r.float_code != 0) {
        if (r.margin[side_left].is_undefined()) r.margin[side_left] = size_value::from_pixels(2);
        if (r.margin[side_right].is_undefined()) r.margin[side_right] = size_value::from_pixels(2);
    }
    if (r.width.is_undefined() && default_width != UNDEFINED_SIZE)
        r.width.from_signed(default_width);
    if (r.height.is_undefined() && default_height != UNDEFINED_SIZE)
        r.height.from_signed(default_height);
    block::apply_presentational_attributes(target);
}

void block_widget::layout_content(view* v) {
    if (hwnd && !state.has(STATE_POPUP)) {
        // The hosted window has the size the layout gave it; it measures as nothing.
        for (int32_t& size : intrinsic)
            size = 0;
        if (content_size.width < 0) content_size.width = 0;
        if (content_size.height < 0) content_size.height = 0;
        baseline_override =
            v ? services_of(v)->element_window_baseline(hwnd, content_size.height) : 0;
        return;
    }
    // The container's layout measures the content as it lays it out, so "not measured yet"
    // is read before it runs: what it measured then stands unless a behaviour answers, or
    // the content measured nothing at all.
    bool width_unmeasured = intrinsic[intrinsic_min_width] == UNDEFINED_SIZE;
    bool height_unmeasured = intrinsic[intrinsic_height] == UNDEFINED_SIZE;
    block_container::layout_content(v);
    if (width_unmeasured) {
        if (behaviors) {
            // One value serves both questions. A behaviour that answers neither leaves what
            // the content measured (a push button's caption), and 0 and 0 when it measured
            // nothing.
            int value = 0;
            bool answered = behaviors->min_intrinsic_width(v, this, value);
            int min_width = value;
            answered = behaviors->max_intrinsic_width(v, this, value) || answered;
            bool measured = intrinsic[intrinsic_max_width] != UNDEFINED_SIZE &&
                            intrinsic[intrinsic_min_width] != UNDEFINED_SIZE;
            if (answered || !measured) {
                intrinsic[intrinsic_min_width] = min_width;
                intrinsic[intrinsic_max_width] = value;
            }
        } else if (intrinsic[intrinsic_max_width] == UNDEFINED_SIZE ||
                   intrinsic[intrinsic_max_width] == 0) {
            intrinsic[intrinsic_min_width] = intrinsic[intrinsic_max_width] = unhosted_width;
        }
    }
    if (height_unmeasured &&
        (intrinsic[intrinsic_height] == UNDEFINED_SIZE || intrinsic[intrinsic_height] == 0))
        intrinsic[intrinsic_height] = intrinsic[intrinsic_fourth] = unhosted_height;
}

void block_widget::set_height(view* v, int height) {
    block_container::set_height(v, height);
}

bool block_widget::on_focus(view* v, event_focus& e) {
    bool handled = block_container::on_focus(v, e);
    if (!v || !hwnd || e.force) return handled;
    if (e.code() == GOT_FOCUS) {
        services_of(v)->focus_child_window(hwnd, int(e.reason));
    } else if (e.code() == LOST_FOCUS) {
        block* root = services_of(v)->root_element();
        services_of(v)->focus_child_window(root ? root->get_hwnd() : nullptr, int(e.reason));
    }
    return handled;
}

void block_widget::init_states_from_attributes(view* v) {
    block_container::init_states_from_attributes(v);
    if (!hwnd && v) hwnd = services_of(v)->create_element_window(this);
}

void block_widget::on_detach_from_view(view* v) {
    detach_all_behaviors(v);
    if (v && animator) services_of(v)->remove_animation(this);
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* child = children[i].ptr()) child->on_detach_from_view(v);
    if (hwnd) {
        HWND window = hwnd;
        hwnd = nullptr;
        if (v) services_of(v)->release_element_window(this, window);
    }
}

} // namespace html
