// The floating objects of a container: the nodes floated left and right in placement order and
// the rows they cover, with the free horizontal span at a row, the room the floats need, their
// painting and their answers to hit tests. A float's box is its position and size in the
// owner's content box.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "richdoc/rich_bookmark.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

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
    // The nearest row below `row` where a float ends (one past its last row); `limit` when
    // none ends there.
    int32_t next_float_bottom(int32_t row, int32_t limit) const;
    // Floats already listed were moved: the row index is rebuilt at the next query.
    void floats_moved();

    tool::array<node*> left, right;
    int32_t free_left = 0, free_right = -1;
    int32_t covered_top = 0, covered_bottom = -1;

private:
    // The listed floats ordered by the row below their box, so a query at a row starts from
    // the first float that still reaches it and skips those that ended above. Floats are
    // indexed lazily, at the first query after they were listed and placed. A float placed
    // again is listed again, so its current box always has an entry; an older entry of a
    // moved float may remain and is checked against the box it names.
    struct row_entry {
        int32_t bottom;
        node* n;
        bool left;
    };
    void index_new_floats() const;
    size_t first_reaching(int32_t y) const;

    node* owner_;
    mutable std::vector<row_entry> by_bottom_;
    mutable int indexed_left_ = 0, indexed_right_ = 0;
    // The nodes indexed so far: one listed again was moved, so the span below no longer holds.
    mutable std::unordered_set<const node*> listed_;
    // The last free span answered inside the covered rows and the floats listed then: floats
    // placed one after another at the same row are added to it instead of being met again.
    struct span_cache {
        bool valid = false;
        int32_t row = 0, free_left = 0, free_right = 0, left = 0, right = 0;
        int left_count = 0, right_count = 0;
    };
    mutable span_cache last_span_;
};

} // namespace rubric
