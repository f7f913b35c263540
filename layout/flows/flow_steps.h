// Small steps that the horizontal, wrapping, grid and stack flows share: how a child takes part
// in a flow, its edge sums, the lengths of its box parts as distributor items, the gaps between
// neighbours and alignment codes.
#pragma once

#include "core/tool_geometry.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "layout/box/flex_distributor.h"
#include "layout/flows/flow_layout.h"

#include <cstdint>

namespace html::flow_steps {

// The display code with which the child takes part in normal flow, its style resolved first.
int resolved_flow_display(view* v, block* e);
// The style's own display is set and not none.
bool has_display(view* v, block* e);
bool is_collapsed(view* v, block* e);
bool is_moving_or_copying(const block* e);
bool is_sized_externally(const block* e);

// Margins, borders and paddings of both sides of one axis, and the border and padding alone.
int64_t horizontal_edges(const block* e);
int64_t vertical_edges(const block* e);
int64_t horizontal_frame(const block* e);
// A negative margin as it stands, else 0; the magnitude of a negative margin, else 0.
inline int64_t negative(int32_t margin) {
    return margin < 0 ? margin : 0;
}
inline int64_t negative_magnitude(int32_t margin) {
    return margin < 0 ? -int64_t(margin) : 0;
}

// get_min_height with the vertical borders and paddings that are not flex lengths and the
// negative vertical margins.
int min_outer_height(view* v, block* e);
// The height limit: the max-height, else the min-intrinsic height; the width limit: the
// max-width, else the max-intrinsic width.
int height_limit(view* v, block* e);
int width_limit(view* v, block* e);

// One box part converted against a base: pixels, flex weight and the secondary pixels.
struct part {
    int32_t pixels = 0;
    int32_t flex = 0;
    int32_t secondary = 0;
};
part horizontal_part(block* e, const size_value& length, int32_t base);
part vertical_part(block* e, const size_value& length, int32_t base);
inline void add_part(flex_distributor& d, const part& p) {
    d.add(p.pixels, 0, p.flex, p.secondary);
}

// The gaps between neighbours, as the container computes them (either side may be null).
part vertical_gap(view* v, block* container, block* previous, block* next);
part horizontal_gap(view* v, block* container, block* previous, block* next);
part horizontal_gap_rtl(view* v, block* container, block* previous, block* next);

// The container's vertical-align for placing content: 0 counts as baseline, and an inline or
// inline-block container aligns to the top.
int32_t vertical_align_of(const html::style& s);
enum vertical_align_code : int32_t {
    align_top = 0x10,
    align_middle = 0x20,
    align_bottom = 0x30,
    align_baseline = 0x40,
};
// The offset of free space by a vertical-align code: half for middle (toward zero), all for
// bottom, none otherwise.
int64_t vertical_offset(int32_t align, int64_t free);

// Places the child across a container of width w by the container's horizontal-align, as the
// vertical flow does: auto with a right-to-left child counts as right; a negative free width
// counts as 0 unless the container's overflow-x is set and not none.
void align_horizontally(view* v, const html::style& container_style, block* child, int32_t w);

// Unions a range into another; an empty range is replaced.
void widen(gool::range& into, const gool::range& with);

} // namespace html::flow_steps
