// Float list queries: free spans, needed width, painting and hit tests of floating objects.
#include "richdoc/float_list.h"

#include "graphics/gool_surface.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/text_painter.h"

#include <algorithm>

namespace rubric {

namespace {

bool covers_row(const node* n, int32_t y) {
    return y >= n->y && y <= n->y + n->height - 1;
}

bool holds_point(const node* n, int32_t x, int32_t y) {
    return x >= n->x && x <= n->x + n->width - 1 && covers_row(n, y);
}

} // namespace

// An empty cover is written as top 0 with bottom -1, which free_span and cover both read as no
// covered rows. The lists are emptied before floats_moved drops the index, the set of listed nodes
// and the cached span, since those still refer to the floats just removed.
void float_list::reset() {
    free_left = 0;
    free_right = owner_ ? owner_->width - 1 : -1;
    covered_top = 0;
    covered_bottom = -1;
    left.clear();
    right.clear();
    floats_moved();
}

void float_list::floats_moved() {
    by_bottom_.clear();
    indexed_left_ = indexed_right_ = 0;
    listed_.clear();
    last_span_.valid = false;
}

// Takes in only the floats beyond the two counters. A node already in the set was placed again, so
// the cached span may rest on its former box and is dropped.
void float_list::index_new_floats() const {
    auto add = [this](node* n, bool on_left) {
        if (!listed_.insert(n).second) last_span_.valid = false;
        row_entry e{int32_t(int64_t(n->y) + n->height), n, on_left};
        auto at = std::upper_bound(
            by_bottom_.begin(), by_bottom_.end(), e.bottom,
            [](int32_t bottom, const row_entry& other) { return bottom < other.bottom; });
        by_bottom_.insert(at, e);
    };
    for (; indexed_left_ < left.size(); ++indexed_left_)
        add(left[indexed_left_], true);
    for (; indexed_right_ < right.size(); ++indexed_right_)
        add(right[indexed_right_], false);
}

// The bottom is one past the last row, so the first entry greater than y is wanted: a float at row
// 10 with height 5 has bottom 15 and is found for row 14 but skipped for row 15.
size_t float_list::first_reaching(int32_t y) const {
    index_new_floats();
    auto at =
        std::upper_bound(by_bottom_.begin(), by_bottom_.end(), y,
                         [](int32_t row, const row_entry& other) { return row < other.bottom; });
    return size_t(at - by_bottom_.begin());
}

// The result is greater than row as long as limit is, so a caller that steps from bottom to bottom
// moves down each time, as paragraph::row_with_room does.
int32_t float_list::next_float_bottom(int32_t row, int32_t limit) const {
    for (size_t k = first_reaching(row); k < by_bottom_.size(); ++k) {
        const row_entry& e = by_bottom_[k];
        if (e.bottom >= limit) break;
        // An entry left by a float placed again names a box the float no longer has.
        if (int64_t(e.n->y) + e.n->height == e.bottom) return e.bottom;
    }
    return limit;
}

gool::range float_list::free_span(int32_t y) const {
    if (covered_top > covered_bottom || y < covered_top || y > covered_bottom)
        return gool::range(free_left, free_right);
    // Each covering float only pushes the edge further in, so the order they are met in does
    // not matter, and floats that ended above the row cannot cover it.
    int32_t l = free_left, r = free_right;
    // With 0 to 199 free, a left float at 0 and a right float at 150, each 50 wide, leave 50 to
    // 149. Floats that overlap can leave a start past the end, which callers must take as no room.
    auto push_in = [&l, &r, y](const node* n, bool on_left) {
        if (!covers_row(n, y)) return;
        if (on_left) {
            if (l <= n->x + n->width - 1) l = n->x + n->width;
        } else if (r >= n->x) {
            r = n->x - 1;
        }
    };
    // Indexing comes before the cache is read, because it is what clears the cache when a node is
    // listed again.
    index_new_floats();
    span_cache& c = last_span_;
    if (c.valid && c.row == y && c.free_left == free_left && c.free_right == free_right &&
        c.left_count <= left.size() && c.right_count <= right.size()) {
        l = c.left;
        r = c.right;
        for (int k = c.left_count; k < left.size(); ++k)
            push_in(left[k], true);
        for (int k = c.right_count; k < right.size(); ++k)
            push_in(right[k], false);
    } else {
        for (size_t k = first_reaching(y); k < by_bottom_.size(); ++k)
            push_in(by_bottom_[k].n, by_bottom_[k].left);
    }
    c = span_cache{true, y, free_left, free_right, l, r, left.size(), right.size()};
    return gool::range(l, r);
}

int32_t float_list::needed_width() const {
    gool::range l, r(owner_ ? owner_->width : 0, 0);
    for (const node* n : left)
        l.unite(gool::range(n->x, n->x + n->width - 1));
    for (const node* n : right)
        r.unite(gool::range(n->x, n->x + n->width - 1));
    int32_t lw = l.is_empty() ? 0 : l.end - l.start + 1;
    int32_t rw = r.is_empty() ? 0 : r.end - r.start + 1;
    return lw > rw ? lw : rw;
}

void float_list::paint(gool::surface* surface, editor_view* view, int32_t x, int32_t y) const {
    for (const tool::array<node*>* side : {&left, &right})
        for (node* n : *side) {
            if (!n->is_object()) continue;
            int32_t nx = x + n->x, ny = y + n->y;
            if (!surface->rect_visible(nx, ny, nx + n->width - 1, ny + n->height - 1)) continue;
            n->paint(surface, view, gool::point(nx, ny), plain_text_painter());
        }
}

bookmark float_list::position_at(int32_t x, int32_t y) const {
    for (const tool::array<node*>* side : {&left, &right})
        for (node* n : *side) {
            if (!holds_point(n, x, y)) continue;
            if (n->is_object()) return n->own_bookmark();
            return n->position_at(gool::point(x - n->x, y - n->y));
        }
    return bookmark();
}

// The point is passed on unshifted, because node_at takes it in the coordinates that the node's
// own x and y are in; position_at above shifts it instead.
node* float_list::node_at(int32_t x, int32_t y) const {
    for (const tool::array<node*>* side : {&left, &right})
        for (node* n : *side)
            if (node* found = n->node_at(gool::point(x, y))) return found;
    return nullptr;
}

// The covered rows are one range that also takes in gaps: floats at rows 10 to 14 and 30 to 34
// give 10 to 34, and free_span then tests the floats themselves at a row such as 20.
void float_list::cover(int32_t y, int32_t height) {
    int32_t bottom = y + height - 1;
    if (covered_top <= covered_bottom && y >= covered_top) {
        if (bottom > covered_bottom) covered_bottom = bottom;
        return;
    }
    covered_top = y;
    if (bottom > covered_bottom) covered_bottom = bottom;
}

} // namespace rubric
