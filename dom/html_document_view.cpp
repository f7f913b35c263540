// The document as the root of a view: the element operations it answers differently from a
// container (the sealed flag, a window of its own, its box and style mapping, leaving the
// view), its layout for the view, and the elements that host windows.
#include "dom/html_document.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "script/vm/vm.h"
#include "view/window/window_geometry.h"

namespace html {

namespace {

// The body element among the document's children; none without one.
block* body_of(const block* d) {
    // Looks at direct children only and takes the first match.
    for (int i = 0; i < d->children.size(); ++i)
        if (block* child = d->children[i].ptr())
            if (child->tag == tag_body) return child;
    return nullptr;
}

// An overflow nobody has set counts as visible.
bool overflow_visible_or_undefined(int32_t code) {
    return code == UNDEFINED_INT || code == overflow_visible;
}

// Walks depth first, a parent before its descendants, and still descends into a child that has a
// window. The starting element itself is not added.
void collect_windows(block* e, tool::array<tool::handle<block>>& out) {
    for (int i = 0; i < e->children.size(); ++i) {
        block* child = e->children[i].ptr();
        if (!child) continue;
        if (child->get_hwnd()) out.push(tool::handle<block>(child));
        collect_windows(child, out);
    }
}

} // namespace

bool document::has_many_children() const {
    if (!parent) return false;
    block* body = body_of(this);
    // Exactly 32 children are not yet many; 33 are.
    if (!body || body->children.size() <= 32) return false;
    const html::style* s = body->style.ptr();
    return overflow_visible_or_undefined(s->rect.overflow_x) &&
           overflow_visible_or_undefined(s->rect.overflow_y);
}

bool document::is_layout_boundary(view* v) {
    return sealed || block_container::is_layout_boundary(v);
}

block* document::hit_test(view* v, int x, int y) {
    // A hit anywhere in a sealed nested document is answered with its parent, so its inner
    // elements are not reported.
    if (sealed && parent) return parent;
    return block_container::hit_test(v, x, y);
}

gool::point document::position_in_view(view* v) {
    if (sealed) return gool::point(0, 0);
    return block_container::position_in_view(v);
}

gool::size document::window_client_size() const {
    if (!hwnd) return content_size;
    return win32::client_size(hwnd, content_size.width, content_size.height);
}

// Rectangle edges are inclusive, hence the + 1: a child whose box spans 0 to 99 gives a width of
// 100. The maximum starts at 0, so a document without children has a 0 by 0 extent.
gool::size document::children_extent() const {
    int width = 0, height = 0;
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child) continue;
        gool::rect box = child->border_box(nullptr) + child->content_origin;
        if (box.right + 1 > width) width = box.right + 1;
        if (box.bottom + 1 > height) height = box.bottom + 1;
    }
    return gool::size(width, height);
}

gool::rect document::content_rect(view* v) {
    if (!hwnd) return block_container::content_rect(v);
    gool::size client = window_client_size();
    return gool::rect(0, 0, client.width - 1, client.height - 1);
}

// Equal to the content rectangle for a windowed document, which fits apply_mapping setting border,
// padding and margin to zero.
gool::rect document::local_box_rect(view* v) {
    if (!hwnd) return block_container::local_box_rect(v);
    gool::size client = window_client_size();
    return gool::rect(0, 0, client.width - 1, client.height - 1);
}

bool document::has_horizontal_scrollbar() const {
    if (!hwnd) return block_container::has_horizontal_scrollbar();
    // Strictly greater: content exactly as wide as the client area needs no bar. The overflow
    // style plays no part here.
    return children_extent().width > window_client_size().width;
}

bool document::has_vertical_scrollbar() const {
    if (!hwnd) return block_container::has_vertical_scrollbar();
    return children_extent().height > window_client_size().height;
}

void document::layout_at_size(view* v, const gool::size& size) {
    // The width must be in place before the content is laid out, because the layout reads it; the
    // height is applied to the result.
    content_size.width = size.width;
    layout_content_if_needed(v);
    apply_height(v, size.height);
}

// A window of its own: the window's scroll bars serve the document. Setting one bar can take
// room from the other's axis, so the ranges settle in at most two passes.
void document::update_scroll_ranges(view* v, bool deep) {
    if (!hwnd) {
        block_container::update_scroll_ranges(v, deep);
        return;
    }
    tool::handle<html::style> s = get_style(v);
    bool always_x = s->rect.overflow_x == overflow_scroll;
    bool always_y = s->rect.overflow_y == overflow_scroll;
    // Lay out at the current client size first, so that the extents measured below are not stale.
    layout_at_size(v, window_client_size());
    // Only when both axes are hidden are the bars left untouched; one hidden axis still goes
    // through the passes.
    if (s->rect.overflow_x == overflow_hidden && s->rect.overflow_y == overflow_hidden) return;
    // A bar ranges over the content's extent; it shows while the extent exceeds its page.
    gool::size client;
    for (int pass = 0; pass < 2; ++pass) {
        gool::size extent = children_extent();
        // The range is inclusive, so an extent of 1000 gives 0 to 999. A true result means the
        // layout has to be redone at the window's new client size.
        if (win32::set_horizontal_scroll_range(hwnd, always_x, client, 0, extent.width - 1))
            layout_at_size(v, window_client_size());
        extent = children_extent();
        // With no change from the vertical bar, the horizontal range set just before still holds
        // and the work is done.
        if (!win32::set_vertical_scroll_range(hwnd, always_y, client, 0, extent.height - 1)) return;
        layout_at_size(v, window_client_size());
        extent = children_extent();
        // The relayout may have altered the width, so the horizontal range is set again. Its
        // result is ignored here; the first pass leaves that to the second.
        win32::set_horizontal_scroll_range(hwnd, always_x, client, 0, extent.width - 1);
    }
}

void document::layout_for_view(view* v) {
    if (!hwnd) {
        layout_content_if_needed(v);
        // A height of 0 is taken as none assigned, and the laid-out content keeps its own.
        if (content_size.height != 0) apply_height(v, content_size.height);
    } else {
        tool::handle<html::style> held;
        // The handle lives to the end of this branch, keeping the style alive during the layout.
        if (is_style_unresolved()) held = get_style(v);
        // Without a view the inclusive edges 0 and -1 work out to a size of 0 by 0.
        gool::rect client = v ? services_of(v)->client_rect() : gool::rect(0, 0, -1, -1);
        gool::size size(client.right - client.left + 1, client.bottom - client.top + 1);
        layout_at_size(v, size);
    }
    refresh_scroll_ranges(v, true);
}

// Answers true in each case; a bookmark without an element gets a fixed 10 by 10 pixel box at the
// origin.
bool document::caret_rect(view* v, const bookmark& position, gool::rect& out) {
    block* e = position.element.ptr();
    if (!e) {
        out = gool::rect(0, 0, 10, 10);
    } else if (e == this) {
        out = border_box(v);
    } else {
        // The element's own box is shifted by its position relative to this document, then by the
        // document's content origin.
        out = e->border_box(v) + e->position_relative_to(v, this) + content_origin;
    }
    return true;
}

// Overwrites whatever the style rules gave for the four sides, so the document's box has no edges
// of its own.
void document::apply_mapping(view* v, html::style& target) {
    for (int side = 0; side < 4; ++side) {
        target.rect.border_width[side] = size_value::from_pixels(0);
        target.rect.padding[side] = size_value::from_pixels(0);
        target.rect.margin[side] = size_value::from_pixels(0);
        target.rect.border_style[side] = border_none;
    }
    if (v && services_of(v)->is_print_view()) {
        // Only auto is changed for print; scroll and hidden stay as they are.
        if (target.rect.overflow_x == overflow_auto) target.rect.overflow_x = overflow_none;
        if (target.rect.overflow_y == overflow_auto) target.rect.overflow_y = overflow_none;
    }
}

void document::init_states_from_attributes(view* v) {
    // The document's style is resolved before the children are visited, so parents are ready ahead
    // of their descendants.
    if (is_style_unresolved()) resolve_style(v);
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) child->init_states_from_attributes(v);
}

void document::on_detach_from_view(view* v) {
    // Detaching may release other references to this document; the handle keeps it alive until the
    // function returns.
    tool::handle<block> keep(this);
    detach_all_behaviors(v);
    // Must come before hwnd is cleared below, as the test depends on it.
    if (v && hwnd) services_of(v)->on_document_windows_detached(this);
    // Going backwards, a child that removes itself while detaching does not shift those still to
    // be visited.
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* child = children[i].ptr()) child->on_detach_from_view(v);
    hwnd = nullptr;
    script_namespace().clear();
    free_floats();
}

void document::elements_with_windows(tool::array<tool::handle<block>>& out) {
    // Earlier contents of the list are discarded. The document's own window is not included, only
    // those of its descendants.
    out.clear();
    collect_windows(this, out);
}

} // namespace html
