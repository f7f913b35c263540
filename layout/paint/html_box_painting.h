// What the painters of element boxes share: corner radii in pixels and their fitting, the
// rectangles of a box at a paint point, and the size and placement of an image layer's image.
#pragma once

#include "css/html_style.h"
#include "dom/html_element.h"
#include "graphics/gool_surface.h"

namespace html {

// Four corners' radii in pixels, (x, y) each, in the order top-left, top-right, bottom-right,
// bottom-left. A corner is rounded when both of its values are greater than 0.
struct corner_radii {
    gool::size corners[4];

    bool is_rounded(int corner) const {
        return corners[corner].width > 0 && corners[corner].height > 0;
    }
};

// Negative values become 0; when two radii along a side add up to more than the side, all
// eight are scaled by the smallest side / sum (truncated). True when some corner is rounded.
bool fit_corner_radii(corner_radii& radii, int32_t width, int32_t height);

// The style's radii in pixels against the border box's size (em of the style's font size),
// fitted when some corner has both values; the fitting's answer, false when none is rounded.
bool box_corner_radii(const style& s, const gool::size& box, corner_radii& out);

// The rectangle grown (shrunk) by the sides.
inline gool::rect grown_by(const gool::rect& r, const gool::sides<int32_t>& by) {
    return gool::rect(r.left - by.left, r.top - by.top, r.right + by.right, r.bottom + by.bottom);
}
inline gool::rect inset_by(const gool::rect& r, const gool::sides<int32_t>& by) {
    return gool::rect(r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom);
}

// The border box of the element whose content box has its top-left at the point.
gool::rect border_box_at(const block* e, const gool::point& at);

// The layer names an image (its reference is bound to an entry that holds a URL).
bool layer_names_image(const image_layer& layer);

// The layer's four offsets in pixels (left, top, right, bottom): x against the content width,
// y against the content height.
gool::sides<int32_t> layer_offsets(block* e, const image_layer& layer);

// The size at which a layer draws an image of the natural size into the area: the layer's
// size values (ui-scale at the dpi, auto keeping the ratio), or, for stretch keep-ratio without
// them, the largest size of the image's ratio that fits the area, whose right and bottom then
// shrink to it.
gool::size image_layer_size(block* e, const image_layer& layer, const gool::size& natural,
                            gool::rect& area, int dpi);

// The image's offset inside the positioning area p from the layer's position, for an image of
// the size; the right and bottom insets that a position with both sides set leaves. The
// bottom-anchored percentage takes its first term from the painting area a.
struct layer_placement {
    gool::point offset;
    int32_t right_inset = 0;
    int32_t bottom_inset = 0;
};
layer_placement place_image_layer(block* e, const image_layer& layer, const gool::size& image,
                                  const gool::rect& p, const gool::rect& a);

// The colour unless unset, else the fallback, system colours resolved.
uint32_t side_color(uint32_t color, uint32_t fallback);

} // namespace html
