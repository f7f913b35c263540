// Container hit testing: the container's own box, its positioned layers from the topmost down,
// its floats, then its layout manager's search of the in-flow children; and the text position
// under a point, handed down to the child there.
#include "dom/html_blocks.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "layout/box/layer_list.h"
#include "layout/flows/float_lists.h"
#include "layout/flows/flow_layout.h"

namespace html {

namespace {

// An unset overflow code counts as 0, and one axis above visible is enough for the whole content
// to count as clipped.
bool content_clips(const style& s) {
    auto code = [](int32_t c) { return c == UNDEFINED_INT ? 0 : c; };
    return code(s.rect.overflow_x) > overflow_visible || code(s.rect.overflow_y) > overflow_visible;
}

// The parameters widen 32-bit coordinates before the addition, so three of them cannot overflow
// here; bounded() then narrows the result.
int64_t sum(int64_t a, int64_t b, int64_t c = 0) {
    return a + b + c;
}

// Points come from outside (the mouse, scripts): sums stay in 32 bits by saturation.
int32_t bounded(int64_t v) {
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

} // namespace

// The point arrives in the coordinates that content_origin is measured in; a relative offset moves
// the box, so it is subtracted too: x 50, origin 20, shift 5 gives local x 25.
block* block_container::hit_test(view* v, int x, int y) {
    tool::handle<block> keep(this);
    block* own = block::hit_test(v, x, y);
    gool::point shift = relative_offset(v);
    gool::point local(bounded(sum(x, -int64_t(content_origin.x), -int64_t(shift.x))),
                      bounded(sum(y, -int64_t(content_origin.y), -int64_t(shift.y))));
    gool::rect client = client_padding_rect(v);
    gool::point scroll = scroll_position();
    // A miss on the own box can still hit a layer lying outside it, unless the content clips and
    // the point is outside the client rectangle.
    if (!own) {
        if (!layers || layers->is_empty()) return nullptr;
        if (content_clips(*get_style(v)) && !client.contains(local)) return nullptr;
        gool::point c(bounded(sum(local.x, scroll.x)), bounded(sum(local.y, scroll.y)));
        return layers->element_at(v, this, c, local);
    }
    // From here the own box is hit; a point on it but outside the client rectangle belongs to the
    // container itself, not to a child.
    if (!client.contains(local)) return this;
    gool::rect content = content_rect(v);
    gool::point c(bounded(sum(local.x, scroll.x, -int64_t(content.left))),
                  bounded(sum(local.y, scroll.y, -int64_t(content.top))));
    if (layers && !layers->is_empty())
        if (block* hit = layers->element_at(v, this, c, local)) return hit;
    if (floats)
        if (block* hit = floats->hit_test(v, c.x, c.y)) return hit;
    tool::handle<flow_layout> manager = layout_manager;
    if (manager) return manager->element_at(v, this, c);
    return this;
}

// Unlike in hit_test, the point is already relative to this block's content origin, which is why
// the recursive call subtracts the child's.
bookmark block_container::position_at(view* v, const gool::point& p) {
    tool::handle<block> keep(this);
    gool::point scroll = scroll_position();
    gool::rect content = content_rect(v);
    gool::point c(bounded(sum(p.x, scroll.x, -int64_t(content.left))),
                  bounded(sum(p.y, scroll.y, -int64_t(content.top))));
    if (floats) {
        bookmark found = floats->child_at_point(v, c);
        if (!found.is_null()) return found;
    }
    int32_t kind = resolved_style(this, v).rect.flow.kind();
    // In a vertical flow the first child whose content bottom is below the point answers, whatever
    // x is. With contents at 0 to 20 and 30 to 50, y 25 goes to the second child as y -5.
    bool vertical = kind == 0 || kind == 1;
    for (int i = 0; i < children.size(); ++i) {
        tool::handle<block> child = children[i];
        if (!child || child->float_code(v) != 0) continue;
        bool answers;
        if (vertical) {
            answers = sum(child->content_origin.y, child->content_size.height) > c.y;
        } else {
            gool::rect outer = child->margin_box(v) + child->content_origin;
            answers = outer.contains(c);
        }
        if (!answers) continue;
        return child->position_at(
            v, gool::point(bounded(sum(c.x, -int64_t(child->content_origin.x))),
                           bounded(sum(c.y, -int64_t(child->content_origin.y)))));
    }
    // With no child answering, the half decides: at height 100, y 49 gives the start and y 50 the
    // end.
    if (p.y < content_size.height / 2) return bookmark_at_start();
    return bookmark_at_end();
}

} // namespace html
