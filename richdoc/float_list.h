// The floating objects of a container: the nodes floated left and right in placement order and
// the rows they cover, with the free horizontal span at a row, the room the floats need, their
// painting and their answers to hit tests. A float's box is its position and size in the
// owner's content box.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "richdoc/rich_bookmark.h"

#include <cstdint>

class editor_view;

namespace gool {
class surface;
}

namespace rubric {

class node;

class float_list {
public:
    explicit float_list(node* owner) : owner_(owner) { reset(); }

    // The whole owner's width free, nothing covered, no floats.
    void reset();
    bool array_pair_nonempty() const { return !left.is_empty() || !right.is_empty(); }
    // The span free of floats at row y; the whole free span outside the covered rows.
    gool::range free_span(int32_t y) const;
    // The wider of the united boxes of the left floats and of the right floats.
    int32_t needed_width() const;
    // Paints each visible float that is an object at the origin plus its position.
    void paint(gool::surface* surface, editor_view* view, int32_t x, int32_t y) const;
    // The first float holding the point: an object's own bookmark, any other node's position
    // for the point relative to it; the empty bookmark when none holds it.
    bookmark position_at(int32_t x, int32_t y) const;
    node* node_at(int32_t x, int32_t y) const;
    // Records a float placed at row y with its height in the covered rows.
    void cover(int32_t y, int32_t height);

    tool::array<node*> left, right;
    int32_t free_left = 0, free_right = -1;
    int32_t covered_top = 0, covered_bottom = -1;

private:
    node* owner_;
};

} // namespace rubric
