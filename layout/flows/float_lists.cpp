// The float lists of a block formatting context: placing floats beside each other, the free
// range of a band, the first y with room, clearance, the bottom, the widest widths, and the
// walks of drawing and hit testing.
#include "layout/flows/float_lists.h"

#include "core/tool_sort.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "layout/box/flex_distributor.h"

#include <algorithm>

namespace html {

namespace {

// The vertical margin-box range of a placed float: its content box at its content origin,
// outset by its edges; inclusive.
gool::range margin_y(block* e) {
    // Summed in 64 bits and only then bounded, so large edges cannot overflow. With content at y
    // 100, height 30 and edges of 8 on both sides the range is 92..137.
    int64_t top = int64_t(e->content_origin.y) - e->margins.top - e->borders.top - e->paddings.top;
    int64_t bottom = int64_t(e->content_origin.y) + e->content_size.height - 1 +
                     e->paddings.bottom + e->borders.bottom + e->margins.bottom;
    return gool::range(bound_layout(top), bound_layout(bottom));
}
// The outer (border) box of a placed float.
gool::range outer_x(block* e) {
    return gool::range(
        bound_layout(int64_t(e->content_origin.x) - e->borders.left - e->paddings.left),
        bound_layout(int64_t(e->content_origin.x) + e->content_size.width - 1 + e->paddings.right +
                     e->borders.right));
}
gool::range outer_y(block* e) {
    return gool::range(
        bound_layout(int64_t(e->content_origin.y) - e->borders.top - e->paddings.top),
        bound_layout(int64_t(e->content_origin.y) + e->content_size.height - 1 +
                     e->paddings.bottom + e->borders.bottom));
}
// Ranges include both ends, so 5..5 has length 1, and a start past the end means empty.
int32_t length_of(const gool::range& r) {
    return r.start > r.end ? 0 : bound_extent(int64_t(r.end) - r.start + 1);
}
// Sharing a single row is enough. A band with y2 above y1 overlaps nothing, so an element without
// height is not narrowed by floats.
bool overlaps(const gool::range& a, int y1, int y2) {
    return std::max(a.start, y1) <= std::min(a.end, y2);
}
// The lowest row that either box of a placed float reaches: a band above it meets neither.
int32_t lowest_row(block* e) {
    // A negative bottom margin ends the margin box above the border box. Both are covered because
    // free_range tests border boxes while find_fit_y reads margin boxes from the same index.
    return std::max(margin_y(e).end, outer_y(e).end);
}
bool remove_from(tool::array<tool::handle<block>>& list, block* element) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].ptr() == element) {
            list.remove(i);
            return true;
        }
    return false;
}

} // namespace

float_lists::float_lists(block* owner_element) : owner(owner_element) {
    reset();
}

void float_lists::reset() {
    x_min = 0;
    // An owner of width 0, like a null owner, gives -1 and so an empty usable range.
    x_max = owner ? owner->content_size.width - 1 : -1;
    for (tool::array<tool::handle<block>>* list : {&left, &right})
        for (int i = 0; i < list->size(); ++i)
            for (block* a = (*list)[i]->parent; a && a != owner; a = a->parent) {
                // These ancestors were laid out around the floats that are about to go, so their
                // known sizes must not be reused.
                a->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
                a->intrinsic[intrinsic_min_width] = UNDEFINED_SIZE;
                a->intrinsic[intrinsic_height] = UNDEFINED_SIZE;
                block_table::note_part_changed(a);
            }
    // Cleared only after the walk above, which needs the lists. The index goes with them, as its
    // bare pointers rely on the references the lists hold.
    left.clear();
    right.clear();
    by_bottom_.clear();
    reach_ = 0;
}

void float_lists::remove(block* element) {
    // place removes an element before adding it, so it sits in one list at most and the second
    // search runs only when the first fails. index_remove merely compares the pointer and can
    // therefore follow the removal from the list.
    if (remove_from(left, element) || remove_from(right, element)) index_remove(element);
}

// Binary search over ascending rows. With bottoms 40, 90, 90 and 150, a y of 90 gives index 1, and
// a y of 151 gives 4, the size, which ends the callers' loops at once.
int float_lists::index_from(int y) const {
    int lo = 0, hi = by_bottom_.size();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (by_bottom_[mid].bottom < y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void float_lists::index_add(block* element, bool on_left) {
    indexed_float entry{lowest_row(element), element, on_left};
    // A border box of rows 100..180 with index row 185 needs a reach of 85.
    reach_ = std::max<int64_t>(reach_, int64_t(entry.bottom) - outer_y(element).start);
    // Floats mostly go below the ones before them: search from the end.
    int at = by_bottom_.size();
    while (at > 0 && by_bottom_[at - 1].bottom > entry.bottom)
        --at;
    by_bottom_.insert(at, entry);
}

void float_lists::index_remove(block* element) {
    for (int i = by_bottom_.size() - 1; i >= 0; --i)
        if (by_bottom_[i].element == element) {
            // reach_ keeps its value: one that is too large makes free_range visit more entries
            // but never miss one.
            by_bottom_.remove(i);
            return;
        }
}

void float_lists::add_left(int y, block* element) {
    place(y, element, true);
}

void float_lists::add_right(int y, block* element) {
    place(y, element, false);
}

// Tries the band at y first and searches lower only when the margin box is wider than the free
// range there. The edges and content size of the element must be final, since both the fit and the
// stored index row are derived from them.
void float_lists::place(int y, block* element, bool on_left) {
    if (!element) return;
    // The list may hold the last other reference, which remove gives up while the element is still
    // in use here.
    tool::handle<block> keep(element);
    // Taken out before the search, or its own old box would narrow the band it is to be placed in.
    remove(element);
    // An element that is not rendered stays out of the lists and keeps its content_origin.
    if (element->style->rect.is_not_rendered()) return;
    int64_t w = int64_t(element->content_size.width) + element->margins.left +
                element->borders.left + element->paddings.left + element->paddings.right +
                element->borders.right + element->margins.right;
    int64_t h = int64_t(element->content_size.height) + element->margins.top +
                element->borders.top + element->paddings.top + element->paddings.bottom +
                element->borders.bottom + element->margins.bottom;
    int32_t bottom = bound_layout(int64_t(y) + h - 1);
    gool::range range = free_range(element, y, bottom);
    int top = y;
    if (length_of(range) < w) {
        top = find_fit_y(bound_extent(w), element, y, bottom);
        range = free_range(element, top, bound_layout(int64_t(top) + h - 1));
    }
    (on_left ? left : right).push(keep);
    int64_t near = int64_t(element->margins.left) + element->borders.left + element->paddings.left;
    // Turns the margin edge into the content edge. With a free range of 0..299, w 100 and near 15,
    // a left float gets x 15; a right one gets 299 - 100 + 1 + 15 = 215, its margin box filling
    // 200..299.
    int64_t x = on_left ? range.start + near : int64_t(range.end) - w + 1 + near;
    element->content_origin.x = bound_layout(x);
    element->content_origin.y = bound_layout(int64_t(top) + element->margins.top +
                                             element->borders.top + element->paddings.top);
    // Must follow the setting of content_origin, from which the index row and the reach are
    // computed.
    index_add(element, on_left);
}

gool::range float_lists::free_range(block* element, int y1, int y2) {
    int32_t start = x_min, end = x_max;
    for (block* a = element ? element->parent : nullptr; a && a != owner; a = a->parent) {
        // An inline ancestor sets no limits of its own, though its offset still counts in the sum
        // for the ancestors inside it.
        if (a->flow_display(nullptr) == display_inline) continue;
        // The origins from this ancestor up to the owner are added up, which brings its left edge
        // into the owner's coordinates.
        int64_t px = 0;
        for (block* b = a; b && b != owner; b = b->parent)
            px += b->content_origin.x;
        start = std::max<int64_t>(start, px) > max_layout_size
                    ? max_layout_size
                    : int32_t(std::max<int64_t>(start, px));
        end = bound_layout(std::min<int64_t>(end, px + a->content_size.width - 1));
    }
    // Ancestors that leave no room reduce the range to one column; after this only floats can make
    // it empty.
    if (start > end) end = start;
    // Each float that reaches into the band only moves the start past its right edge or the
    // end before its left edge, so the floats may be visited in the index's order.
    for (int i = index_from(y1); i < by_bottom_.size(); ++i) {
        // With reach 85 and a band ending at 200, an entry at row 286 starts at 201 or lower, and
        // the later ones have rows at least as large, so the walk can end.
        if (int64_t(by_bottom_[i].bottom) - reach_ > y2) break;
        block* f = by_bottom_[i].element;
        // The index row may come from the margin box or lie below the band, so the border box
        // itself has to be tested.
        if (!overlaps(outer_y(f), y1, y2)) continue;
        gool::range ox = outer_x(f);
        // For a range of 0..299, a left float ending at 99 moves the start to 100 and a right one
        // starting at 250 moves the end to 249.
        if (by_bottom_[i].on_left) {
            if (start <= ox.end) start = bound_layout(int64_t(ox.end) + 1);
        } else if (end >= ox.start) {
            end = bound_layout(int64_t(ox.start) - 1);
        }
    }
    return gool::range(start, end);
}

// Room can change only at a float's edge, so the rows tried are those just past each margin-box
// start or end. With usable columns 0..299 and a left float over columns 0..199 and rows 0..49, a
// width of 150 from y 10 finds 100 free columns, and the edge at 49 leads to row 50.
int float_lists::find_fit_y(int width, block* element, int y1, int y2) {
    if (is_empty()) return y1;
    // Only floats reaching y1 or below give candidate rows (the others' edges are above y1).
    tool::array<int32_t> candidates;
    int first = index_from(y1);
    for (int i = first; i < by_bottom_.size(); ++i) {
        gool::range extent = margin_y(by_bottom_[i].element);
        if (extent.end >= y1) candidates.push(extent.end);
        if (extent.start >= y1) candidates.push(extent.start);
    }
    if (candidates.is_empty()) return y1;
    tool::sort<int32_t>(candidates.head(), uint32_t(candidates.size()));
    // The height of the band is kept while it moves down; an empty band counts 0 rows.
    int64_t h = y1 > y2 ? 0 : int64_t(y2) - y1 + 1;
    int y = y1;
    for (int k = 0; k < candidates.size(); ++k) {
        // A row tried already gives the same range again.
        if (k > 0 && candidates[k] == candidates[k - 1]) continue;
        y = bound_layout(int64_t(candidates[k]) + 1);
        gool::range range = free_range(element, y, bound_layout(y + h - 1));
        // A band as wide as the usable range also ends the search, so an element wider than the
        // owner settles where nothing narrows it. If no row fits, the last candidate is returned.
        if ((range.start == x_min && range.end == x_max) || length_of(range) >= width) break;
    }
    return y;
}

int float_lists::clear_y(int y, int clear_bits) {
    if (clear_bits & 1)
        for (int i = 0; i < left.size(); ++i) {
            gool::range extent = margin_y(left[i].ptr());
            // y moves during the walk, so later floats are tested against the new value: with rows
            // 0..49 and 50..79, a y of 10 becomes 50 and then 80. A y outside a float's rows is
            // not moved by it.
            if (extent.start <= y && y <= extent.end) y = bound_layout(int64_t(extent.end) + 1);
        }
    if (clear_bits & 2)
        for (int i = 0; i < right.size(); ++i) {
            gool::range extent = margin_y(right[i].ptr());
            if (extent.start <= y && y <= extent.end) y = bound_layout(int64_t(extent.end) + 1);
        }
    return y;
}

int float_lists::bottom_extent() {
    // Starting at 0 keeps floats that end above the owner's content from giving a negative extent.
    int64_t bottom = 0;
    for (tool::array<tool::handle<block>>* list : {&left, &right})
        for (int i = 0; i < list->size(); ++i)
            bottom = std::max<int64_t>(bottom, int64_t(margin_y((*list)[i].ptr()).end) + 1);
    return bound_extent(bottom);
}

// Takes the widest single float; floats that stand beside each other are not added up.
int float_lists::max_min_width(view* v) {
    int widest = 0;
    for (tool::array<tool::handle<block>>* list : {&left, &right})
        for (int i = 0; i < list->size(); ++i)
            widest = std::max(widest, (*list)[i]->min_outer_width(v));
    return widest;
}

int float_lists::max_preferred_width(view* v) {
    int widest = 0;
    for (tool::array<tool::handle<block>>* list : {&left, &right})
        for (int i = 0; i < list->size(); ++i)
            widest = std::max(widest, (*list)[i]->max_outer_width(v));
    return widest;
}

void float_lists::draw(gool::surface& surface, view* v, int origin_x, int origin_y) {
    for (tool::array<tool::handle<block>>* list : {&left, &right})
        for (int i = 0; i < list->size();) {
            block* f = (*list)[i].ptr();
            if (!f->get_document()) {
                // The index holds a bare pointer, so its entry goes before the list gives up the
                // reference. i stays put because the next float moves into this slot.
                index_remove(f);
                list->remove(i);
                continue;
            }
            ++i;
            // Such floats are skipped for drawing only and remain in the lists and the index.
            if (f->is_positioned(v) || f->flow_display(v) == display_none) continue;
            f->draw(v, surface,
                    gool::point(bound_layout(int64_t(origin_x) + f->content_origin.x),
                                bound_layout(int64_t(origin_y) + f->content_origin.y)));
        }
}

block* float_lists::hit_test(view* v, int x, int y) {
    for (tool::array<tool::handle<block>>* list : {&left, &right})
        for (int i = 0; i < list->size(); ++i)
            if (block* found = (*list)[i]->hit_test(v, x, y)) return found;
    return nullptr;
}

bookmark float_lists::child_at_point(view* v, const gool::point& p) {
    for (tool::array<tool::handle<block>>* list : {&left, &right})
        for (int i = 0; i < list->size(); ++i) {
            block* f = (*list)[i].ptr();
            // The content box with its far edges: x to x + width and y to y + height.
            int64_t dx = int64_t(p.x) - f->content_origin.x;
            int64_t dy = int64_t(p.y) - f->content_origin.y;
            if (dx < 0 || dy < 0 || dx > f->content_size.width || dy > f->content_size.height)
                continue;
            // The checks above keep dx and dy between 0 and the content size, so narrowing to 32
            // bits loses nothing.
            return f->position_at(v, gool::point(int32_t(dx), int32_t(dy)));
        }
    return bookmark();
}

} // namespace html
