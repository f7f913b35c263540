// Hit testing in its plain-block form: points, positions and vertical ranges.
#include "dom/html_element.h"

#include <climits>

namespace html {

// The point is compared with the border box as it is, with no view position added, so the caller
// must pass it in the coordinates of border_box.
bool block::contains_point(view* v, const gool::point& p) {
    return border_box(v).contains(p);
}

bool block::is_topmost_at(view* v, const gool::point& view_point) {
    (void)v;
    (void)view_point;
    return false;
}

// Whatever the point, the answer is position 0 of this element.
bookmark block::position_at(view* v, const gool::point& p) {
    (void)v;
    (void)p;
    return bookmark(this, 0);
}

// A false result leaves start and end untouched, so callers must not read them then.
bool block::word_range_at(view* v, const bookmark& position, bookmark& start, bookmark& end) {
    (void)v;
    (void)position;
    (void)start;
    (void)end;
    return false;
}

bool block::caret_rect(view* v, const bookmark& position, gool::rect& out) {
    (void)v;
    (void)position;
    (void)out;
    return false;
}

bool block::spans_vertical_range(view* v, const gool::range& range, int h) {
    int top = position_in_view(v).y;
    // The tested extent is the content height capped at h. With top 100, h 30 and height 50 it
    // runs from 100 to 130, and a range starting at 130 still counts because touching ends match.
    int reach = h < content_size.height ? h : content_size.height;
    return top <= range.end && int64_t(top) + reach >= range.start;
}

// One fitting descendant is enough, so an element taller than the range can still answer true.
// Children are asked first, from last to first, and the element's own border box last.
bool block::fits_vertical_range(view* v, const gool::range& range) {
    for (int i = children.size() - 1; i >= 0; --i)
        if (block* child = children[i].ptr())
            if (child->fits_vertical_range(v, range)) return true;
    gool::rect box = border_box(v) + position_in_view(v);
    return box.top >= range.start && box.bottom <= range.end;
}

// The element itself is not tested, only its descendants; the search stops at the first child
// whose walk reports a match.
bool block::contains_matching(element_visitor& test) {
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr())
            if (child->walk_pre_order(test, INT_MAX)) return true;
    return false;
}

} // namespace html
