// Float list queries: free spans, needed width, painting and hit tests of floating objects.
#include "richdoc/float_list.h"

#include "graphics/gool_surface.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/text_painter.h"

namespace rubric {

namespace {

bool covers_row(const node* n, int32_t y) {
    return y >= n->y && y <= n->y + n->height - 1;
}

bool holds_point(const node* n, int32_t x, int32_t y) {
    return x >= n->x && x <= n->x + n->width - 1 && covers_row(n, y);
}

} // namespace

void float_list::reset() {
    free_left = 0;
    free_right = owner_ ? owner_->width - 1 : -1;
    covered_top = 0;
    covered_bottom = -1;
    left.clear();
    right.clear();
}

gool::range float_list::free_span(int32_t y) const {
    if (covered_top > covered_bottom || y < covered_top || y > covered_bottom)
        return gool::range(free_left, free_right);
    int32_t l = free_left, r = free_right;
    for (const node* n : left)
        if (covers_row(n, y) && l <= n->x + n->width - 1) l = n->x + n->width;
    for (const node* n : right)
        if (covers_row(n, y) && r >= n->x) r = n->x - 1;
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

node* float_list::node_at(int32_t x, int32_t y) const {
    for (const tool::array<node*>* side : {&left, &right})
        for (node* n : *side)
            if (node* found = n->node_at(gool::point(x, y))) return found;
    return nullptr;
}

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
