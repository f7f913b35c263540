// The paint entry of an element box and its companions: relayout when stale, the visibility
// and opacity tests before the element's layers are drawn, the positioned layers that belong
// to it, its list marker's gutter, and the images its background and foreground layers show.
#include "css/html_style.h"
#include "css/style_mapping.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "graphics/image_ref.h"
#include "layout/box/layer_list.h"
#include "layout/flows/flow_layout.h"
#include "style_script/html_animator.h"

#include <algorithm>

namespace html {

namespace {

// The image as the mapping code shows it: code 3 its left-to-right copy, code 4 its
// top-to-right copy, any other the image itself.
tool::handle<gool::image> mapped(gool::image* picture, uint32_t code) {
    if (!picture) return nullptr;
    if (code == mapping_left_to_right) return picture->mirrored();
    if (code == mapping_top_to_right) return picture->mirrored_alt();
    return picture;
}

// The nesting of paint entries on this thread: painting descends one level per element and,
// like layout, stops past the layout depth bound, where nothing was laid out.
thread_local int paint_depth = 0;

class paint_depth_scope {
public:
    paint_depth_scope() : too_deep_(++paint_depth > max_layout_depth) {}
    ~paint_depth_scope() { --paint_depth; }
    paint_depth_scope(const paint_depth_scope&) = delete;
    paint_depth_scope& operator=(const paint_depth_scope&) = delete;
    bool too_deep() const { return too_deep_; }

private:
    bool too_deep_;
};

} // namespace

void block::draw(view* v, gool::surface& surface, const gool::point& at) {
    paint_depth_scope depth;
    if (depth.too_deep()) return;
    if (needs_relayout(v)) (void)relayout(v);
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    // An animated image of the background or foreground layer starts its animator at the
    // first paint; a running animator is offered the paint before anything is drawn.
    if (!animator && (r.transition_kind == UNDEFINED_INT || r.transition_kind == 3) && v) {
        for (const image_layer* layer : {&r.background, &r.foreground}) {
            gool::image* picture = layer->image.image();
            if (picture && picture->is_animated()) {
                (void)services_of(v)->start_image_animation(this, block_animator::image_animation,
                                                            s.ptr());
                break;
            }
        }
    }
    if (html::block_animator* running = dynamic_cast<html::block_animator*>(animator.ptr()))
        if (running->draw(surface, v, this, at)) return;
    switch (r.visibility) {
    case UNDEFINED_INT:
    case visibility_visible:
        break;
    case visibility_hidden_when_partial:
        if (!is_wholly_visible(v)) return;
        break;
    default:
        return;
    }
    uint32_t opacity = r.opacity == UNDEFINED_OPACITY ? 255 : r.opacity;
    draw_with_opacity(v, surface, at, opacity, true);
}

bool block::is_wholly_visible(view* v) {
    if (!parent) return true;
    gool::rect visible = parent->content_rect(v) + parent->scroll_position();
    gool::rect own = content_box(v) + content_origin;
    return (visible & own) == own;
}

// The element, then the out-of-flow layers of the view's root list that lie inside it, each at
// its own view position: an element painted as the root of its own surface has no container
// above it to draw them.
void block::draw_with_layers(view* v, gool::surface& surface, const gool::point& at) {
    tool::handle<block> keep(this);
    draw(v, surface, at);
    block* root = v ? services_of(v)->root_element() : nullptr;
    if (root && root->layers && !root->layers->is_empty()) root->layers->draw_all(surface, v, this);
}

void block::add_marker_extent(gool::rect& area) {
    if (!parent || style->rect.display != display_list_item) return;
    if (style->chars.direction == direction_rtl) {
        int32_t g = parent->paddings.right + parent->margins.right + paddings.right + margins.right;
        area.right += std::max(g, 10);
    } else {
        int32_t g = parent->paddings.left + parent->margins.left + paddings.left + margins.left;
        area.left -= std::max(g, 10);
    }
}

gool::image* block::background_image_source() {
    view* own = get_view();
    tool::handle<html::style> s = own || !is_style_unresolved() ? get_style(own) : style;
    return s->rect.background.image.image();
}

gool::image* block::foreground_image_source() {
    view* own = get_view();
    tool::handle<html::style> s = own || !is_style_unresolved() ? get_style(own) : style;
    return s->rect.foreground.image.image();
}

tool::handle<gool::image> block::background_image() {
    gool::image* picture = background_image_source();
    return mapped(picture, mapping_field_code(style->chars.mapping, mapping_background_image));
}

tool::handle<gool::image> block::foreground_image() {
    gool::image* picture = foreground_image_source();
    return mapped(picture, mapping_field_code(style->chars.mapping, mapping_foreground_image));
}

void block::draw_content(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_content_unclipped(view* v, gool::surface& surface, const gool::point& at) {
    draw_content(v, surface, at);
}

void block::draw_flow_children(view* v, gool::surface& surface, const gool::point& at, bool flag) {
    (void)v;
    (void)surface;
    (void)at;
    (void)flag;
}

void block::draw_scrollbars(view* v, gool::surface& surface, const gool::point& at, bool vertical,
                            bool horizontal) {
    (void)v;
    (void)surface;
    (void)at;
    (void)vertical;
    (void)horizontal;
}

void block::draw_caret(gool::surface& surface, int x, int y, int unused, int bottom) {
    (void)surface;
    (void)x;
    (void)y;
    (void)unused;
    (void)bottom;
}

void block::draw_decoration(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

bool block::has_decoration(view* v) {
    (void)v;
    return false;
}

} // namespace html
