// The float bookkeeping of one block formatting context, kept by the element that owns the
// context from its first float on: placing left and right floats at or below a y where they
// fit, the free horizontal range of a band, the first y with room, clearance, the bottom of
// the floats, their widest widths, and the drawing and hit testing that walk them.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace gool {
class surface;
}

namespace html {

class block;
class view;
struct bookmark;

// Coordinates are the owner's content coordinates; a placed float's content_origin is its
// content box's top-left there. Ranges are inclusive. The lists hold a reference to each float.
// Beside the lists, an index of every float by the lowest row its boxes reach, taken when it
// is placed (a float moves only by being placed again), lets the band queries skip the floats
// wholly above a band, and stop at the first one so far below it that none after it can reach
// up into it: a context of thousands of floats is not searched quadratically.
struct float_lists {
    explicit float_lists(block* owner_element);

    // Empties both lists; the usable range becomes [0, owner's content width - 1]. The
    // ancestors of every float below the owner lose their layout-known flags and caches.
    void reset();
    // Takes the element out of the left list, else out of the right one.
    void remove(block* element);
    // Places the element on its side at or below y where its margin box fits beside the floats
    // already placed, and sets its content_origin.
    void add_left(int y, block* element);
    void add_right(int y, block* element);
    // The free span of rows y1..y2 for the element: the usable range narrowed by its non-inline
    // ancestors below the owner and by the floats that reach into the band; may be empty.
    gool::range free_range(block* element, int y1, int y2);
    // The first y at or below y1 where a band of y2 - y1 + 1 rows leaves the width free.
    int find_fit_y(int width, block* element, int y1, int y2);
    // y moved below the floats of the named sides (bit 1 left, bit 2 right) that contain it.
    int clear_y(int y, int clear_bits);
    // One past the lowest margin-box bottom of the floats; 0 without floats.
    int bottom_extent();
    // The widest min-outer and max-outer width among the floats (0 without floats).
    int max_min_width(view* v);
    int max_preferred_width(view* v);
    bool is_empty() const { return left.is_empty() && right.is_empty(); }
    // Draws each float at the origin plus its content origin, left ones first; a float that
    // has left its document is dropped, a positioned one is left to the layers.
    void draw(gool::surface& surface, view* v, int origin_x, int origin_y);
    // The first float (left ones first) whose hit test answers.
    block* hit_test(view* v, int x, int y);
    // The text position under the point in the first float (left ones first) whose content box,
    // its right and bottom edge lines included, holds it, asked of that float in its own
    // coordinates; no element when none holds it.
    bookmark child_at_point(view* v, const gool::point& p);

    tool::array<tool::handle<block>> left;  // left floats in the order they were placed
    tool::array<tool::handle<block>> right; // right floats likewise
    int32_t x_min = 0;
    int32_t x_max = -1;
    block* owner = nullptr; // not counted: the owner outlives its lists

private:
    // A placed float with the lowest row its margin box or its border box reaches; the index
    // is ordered by that row.
    struct indexed_float {
        int32_t bottom;
        block* element;
        bool on_left;
    };
    void place(int y, block* element, bool on_left);
    void index_add(block* element, bool on_left);
    void index_remove(block* element);
    // The first index entry whose bottom is at or below y.
    int index_from(int y) const;
    tool::array<indexed_float> by_bottom_;
    // The most rows any indexed float's border box reaches above its index row (never lowered
    // before a reset): an entry whose index row lies further below a band than this is wholly
    // below it, and so are all the entries after it.
    int64_t reach_ = 0;
};

} // namespace html
