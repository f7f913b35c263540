// The layout and painting operations that containers add: drawing the children, the
// behaviours' geometry, the right-to-left gap, the scroll-range update and the child search
// by point.
#include "dom/html_blocks.h"
#include "layout/html_scrollbar.h"

namespace html {

void block_container::draw_children(view* v, gool::surface& surface, const gool::point& at,
                                    bool clip) {
    (void)clip;
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child || !child->is_displayed_in(v)) continue;
        child->draw(v, surface,
                    gool::point(at.x + child->content_origin.x, at.y + child->content_origin.y));
    }
}

bool block_container::block_behaviors_geometry(view* v, scroll_geometry& geometry) {
    return block::query_behaviors_geometry(v, geometry);
}

void block_container::horizontal_gap_rtl(view* v, block* left, block* right, int& gap, int& flex) {
    horizontal_gap(v, right, left, gap, flex);
}

void block_container::update_scroll_ranges(view* v, bool deep) {
    (void)v;
    if (!deep) return;
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr())
            if (block* c = child->as_container())
                static_cast<block_container*>(c)->update_scroll_ranges(v, true);
}

// The children are ordered by their vertical position; a binary search over their border
// boxes in the container's content coordinates.
block* block_container::find_child_at_point(const gool::point& p, block* const* ordered,
                                            int count) {
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        block* b = ordered[mid];
        gool::rect box = b->border_box(nullptr) + b->content_origin;
        if (p.y < box.top)
            hi = mid - 1;
        else if (p.y > box.bottom)
            lo = mid + 1;
        else
            return box.contains(p) ? b : nullptr;
    }
    return nullptr;
}

void block_table_row::draw_children(view* v, gool::surface& surface, const gool::point& at,
                                    bool clip) {
    (void)clip;
    for (int i = 0; i < children.size(); ++i) {
        block* cell = children[i].ptr();
        if (!cell || !cell->is_displayed_in(v)) continue;
        cell->draw(v, surface,
                   gool::point(at.x + cell->content_origin.x, at.y + cell->content_origin.y));
    }
}

} // namespace html
