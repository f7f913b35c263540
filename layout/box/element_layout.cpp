// The layout family of element operations in their plain-block form: the layout entry,
// passes and heights, baselines, scroll bars and positioned layout. Containers, paragraphs and
// tables give the real work.
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "layout/box/layer_list.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "view/html_ctl.h"

namespace html {

// The content width alone, without paddings, borders or margins.
int block::width(view* v) {
    (void)v;
    return content_size.width;
}

int block::height(view* v) {
    (void)v;
    return content_size.height;
}

// The width is ignored: a plain block answers with the content height it has, and does not lay out
// again at w.
int block::height_for_width(view* v, int w) {
    (void)w;
    return content_height_at_width(v);
}

int block::content_height_query(view* v) {
    return min_intrinsic_height(v);
}

// Stores w as it comes, with no minimum or maximum applied, and leaves the height alone; a caller
// that needs the height has to set it afterwards.
void block::layout_at_width(view* v, int w) {
    content_size.width = w;
    layout_content_if_needed(v);
}

void block::layout_in_container_width(view* v) {
    layout_at_width(v, container_width(v));
}

// A root has no container, so layout_in_container_width gives it a width of 0.
int block::container_width(view* v) {
    (void)v;
    return parent ? parent->content_size.width : 0;
}

// A plain block holds no children to stand apart.
void block::vertical_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                         int& secondary) {
    (void)v;
    (void)previous;
    (void)next;
    pixels = flex = secondary = 0;
}

void block::horizontal_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                           int& secondary) {
    (void)v;
    (void)previous;
    (void)next;
    pixels = flex = secondary = 0;
}

// Runs the passes in a fixed order: width, content, a second sharing if needed, height. The height
// comes last because used_height may read the intrinsic height, which depends on the content as
// laid out.
void block::layout_at(view* v, int container_width, int container_height) {
    bool shared = width_pass(v, container_width, container_height);
    int32_t width = content_size.width;
    layout_content_if_needed(v);
    // Laying out the content can change its width, and the edges were shared around the old one.
    // If the width pass gave 300 and the content settled at 340, the flex edges are shared again
    // around 340. Without an earlier sharing there is nothing to correct.
    if (shared && content_size.width != width)
        horizontal_flex_pass(v, container_width, container_height);
    set_height(v, used_height(v, container_height));
}

void block::ensure_layout_manager(view* v, tool::handle<html::style> s) {
    (void)v;
    (void)s;
}

// Fills the geometry with the element's own values first, so a behavior that changes only some
// fields leaves the rest meaningful. The first behavior that returns true ends the search, and the
// method reports success even when none does.
bool block::query_behaviors_geometry(view* v, scroll_geometry& geometry) {
    gool::point scroll = scroll_position();
    gool::rect content = content_rect(v);
    gool::rect local = local_rect(v);
    geometry.scroll_x = scroll.x;
    geometry.scroll_y = scroll.y;
    geometry.page_width = content.width();
    geometry.page_height = content.height();
    geometry.content_left = local.left;
    geometry.content_top = local.top;
    geometry.content_right = local.right;
    geometry.content_bottom = local.bottom;
    // The handle holds a reference to the element while behaviors run, in case one of them lets go
    // of it.
    tool::handle<block> keep(this);
    for (tool::handle<ctl> b = behaviors; b; b = b->next)
        if (b->get_geometry(v, this, geometry)) break;
    return true;
}

void block::line_metrics(view* v, int& top, int& line_height, int& line_baseline) {
    top = 0;
    // Only positive margins add to the line: a border box of 20 with margins 5 and -3 gives 25,
    // not 22.
    line_height = border_box(v).height() + (margins.top > 0 ? margins.top : 0) +
                  (margins.bottom > 0 ? margins.bottom : 0);
    line_baseline = baseline(v);
}

int block::baseline_offset(view* v) {
    (void)v;
    return 0;
}

int block::first_line_baseline(view* v) {
    return baseline(v);
}

// Goes through baseline_offset, which is 0 here, while the first line uses baseline; an override
// of one does not change the other.
int block::last_line_baseline(view* v) {
    return baseline_offset(v);
}

void block::on_child_layout(view* v, block* child) {
    (void)v;
    (void)child;
}

// Returns false only when there is no view to scroll; true means the request was passed on, not
// that anything moved.
bool block::scroll_into_view(view* v, bool smooth) {
    if (!v) return false;
    services_of(v)->scroll_to_view_now(this, smooth, 0);
    return true;
}

gool::rect block::visible_area(view* v) {
    return content_rect(v);
}

// Stores the height in both sizes and marks it as known. The value is not bounded here; set_height
// does that before calling.
void block::apply_height(view* v, int h) {
    (void)v;
    content_size.height = h;
    laid_out_box_size.height = h;
    layout_flags |= layout_height_known;
}

void block::flex_width_pass(view* v, int w) {
    (void)v;
    (void)w;
}

void block::flex_height_pass(view* v, int h) {
    (void)v;
    (void)h;
}

void block::place_child_window(view* v) {
    if (v) services_of(v)->update_child_window(this);
}

void block::refresh_scroll_ranges(view* v, bool deep) {
    (void)v;
    (void)deep;
}

// For callers without a view at hand: it looks up the element's own view and does nothing for a
// null element or one outside a view.
void refresh_scroll_ranges(block* element) {
    if (!element) return;
    if (view* v = element->get_view()) element->refresh_scroll_ranges(v, true);
}

bool block::refresh_scrollbar(view* v, bool vertical) {
    (void)v;
    (void)vertical;
    return false;
}

bool block::has_horizontal_scrollbar() const {
    return false;
}

bool block::has_vertical_scrollbar() const {
    return false;
}

// The 0 matters to used_height, which adds this value below the content for a horizontal bar; a
// plain block therefore never grows by it.
int block::horizontal_scrollbar_height(view* v) {
    (void)v;
    return 0;
}

int block::vertical_scrollbar_width(view* v) {
    (void)v;
    return 0;
}

void block::on_style_changed(view* v, const html::style* previous) {
    (void)v;
    (void)previous;
}

void block::layout_out_of_flow(view* v) {
    (void)v;
}

// Empty in the plain form, yet set_height calls it when the minimum intrinsic width is unknown, so
// an element type with real content does its layout here.
void block::layout_content(view* v) {
    (void)v;
}

void block::place_in_flow(view* v, const gool::point& at) {
    set_content_origin(v, at);
}

void block::place_block(view* v, const gool::point& at) {
    set_content_origin(v, at);
}

// Starts at the parent, so the element itself never qualifies, and returns null when no ancestor
// is positioned.
block* block::positioned_ancestor(view* v) {
    for (block* b = parent; b; b = b->parent) {
        int32_t position = resolved_style(b, v).rect.position;
        // Unset is tested apart from the comparison, so that its marker value cannot be mistaken
        // for a position above static.
        if (position != UNDEFINED_INT && position > position_static) return b;
    }
    return nullptr;
}

void block::invalidate_layout(view* v) {
    (void)v;
    on_layout_invalidated();
    drop_intrinsics();
}

void block::invalidate_content_styles(view* v) {
    (void)v;
}

// The changed bits are not looked at: any state change invalidates the style.
void block::restyle_for_state(view* v, uint64_t changed_states) {
    (void)v;
    (void)changed_states;
    invalidate_style(true);
}

void block::refresh_after_style(view* v) {
    if (v) services_of(v)->refresh_element(this);
}

void block::update_styled_flags(view* v) {
    (void)v;
}

void block::apply_text_transform(view* v, int unused, const html::style& s) {
    (void)v;
    (void)unused;
    (void)s;
}

int block::list_item_number(const block* child) {
    (void)child;
    return 0;
}

// A plain block counts as a single line covering its content box in view coordinates. Each of the
// three arrays gets one entry, which keeps their indices in step for the caller.
int block::collect_line_boxes(view* v, tool::array<gool::rect>& boxes, tool::array<int>& lengths,
                              tool::array<int>& other) {
    boxes.push(content_box(v) + view_position(v));
    lengths.push(content_size.width);
    other.push(0);
    return content_size.width;
}

// The same single entry as in collect_line_boxes, but measured along the vertical axis, so the
// length and the result are the content height.
int block::collect_line_boxes_vertical(view* v, tool::array<gool::rect>& boxes,
                                       tool::array<int>& lengths, tool::array<int>& other) {
    boxes.push(content_box(v) + view_position(v));
    lengths.push(content_size.height);
    other.push(0);
    return content_size.height;
}

void para::inline_part_rects(view* v, tool::array<gool::rect>& rects) {
    (void)v;
    (void)rects;
}

} // namespace html

namespace html {

// Popups placed by the view keep their origin in view coordinates: the elements the view shows
// as popups and those whose computed position is popup.
bool block::is_out_of_flow(view* v) {
    // A root is never out of flow, even with the popup state set, because this test comes first.
    if (!parent) return false;
    if (state.has(STATE_POPUP)) return true;
    // The style is read only when the state has not settled the answer; with no view passed, the
    // element's own view is used.
    return get_style(v ? v : get_view())->rect.position == position_popup;
}

} // namespace html
