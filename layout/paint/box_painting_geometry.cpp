// Corner radii and their fitting, and the size and placement of image layers: the geometry
// that the background, border, outline and hit-test code share.
#include "layout/paint/html_box_painting.h"

#include "graphics/system_colors.h"

#include <algorithm>

namespace html {

// Turns style values into pixel geometry for the painters of a box. Radii go through two stages:
// box_corner_radii resolves the style's lengths against the border box, then fit_corner_radii
// makes them fit its sides. Image layers also take two steps: image_layer_size yields the drawn
// size and may shrink the area passed to it, and place_image_layer then needs an image size to
// compute offsets. No state is kept between calls; results leave through return values and
// reference parameters.
bool fit_corner_radii(corner_radii& radii, int32_t width, int32_t height) {
    gool::size* c = radii.corners;
    for (gool::size& r : radii.corners) {
        // Clamped before the sums are taken, so that a negative radius cannot hide an oversized
        // neighbour on the same side.
        r.width = std::max(r.width, 0);
        r.height = std::max(r.height, 0);
    }
    // Sides in the order: top (top-left x + top-right x), bottom, right, left.
    const int64_t sums[4] = {int64_t(c[0].width) + c[1].width, int64_t(c[3].width) + c[2].width,
                             int64_t(c[2].height) + c[1].height,
                             int64_t(c[0].height) + c[3].height};
    const int32_t sides[4] = {width, width, height, height};
    double f = 1.0;
    // The tightest side decides. In a 100 by 80 box with all radii 80, each sum is 160, the ratios
    // are 0.625 and 0.5, and every radius becomes 40.
    for (int i = 0; i < 4; ++i)
        if (sums[i] != 0) f = std::min(f, double(sides[i]) / double(sums[i]));
    if (f < 1) {
        // A negative side length would give a negative factor; 0 removes all the rounding instead.
        if (f < 0) f = 0;
        for (gool::size& r : radii.corners) {
            r.width = int32_t(r.width * f);
            r.height = int32_t(r.height * f);
        }
    }
    // Tested after scaling, because truncation can turn a small radius into 0: 1 scaled by 0.5 is
    // no longer rounded.
    for (int i = 0; i < 4; ++i)
        if (radii.is_rounded(i)) return true;
    return false;
}

bool box_corner_radii(const style& s, const gool::size& box, corner_radii& out) {
    const length_value& font = s.chars.font_size.primary;
    bool some = false;
    for (int i = 0; i < 4; ++i) {
        // The style stores the radii as x, y pairs, so corner i is at 2i and 2i + 1.
        const size_value& rx = s.rect.border_radius[2 * i];
        const size_value& ry = s.rect.border_radius[2 * i + 1];
        out.corners[i].width =
            rx.is_undefined() ? 0 : rx.primary.to_pixels_with_height(font, box.width, box.height);
        out.corners[i].height =
            ry.is_undefined() ? 0 : ry.primary.to_pixels_with_height(font, box.width, box.height);
        if (out.corners[i].width != 0 && out.corners[i].height != 0) some = true;
    }
    // On this path out holds the resolved values without clamping or fitting, so callers should go
    // by the result before using them.
    if (!some) return false;
    return fit_corner_radii(out, box.width, box.height);
}

gool::rect border_box_at(const block* e, const gool::point& at) {
    gool::rect content(at, e->content_size);
    return grown_by(grown_by(content, e->paddings), e->borders);
}

bool layer_names_image(const image_layer& layer) {
    return layer.image.table() && layer.image.index() > 0;
}

gool::sides<int32_t> layer_offsets(block* e, const image_layer& layer) {
    auto x = [&](const size_value& v) {
        return v.is_undefined() ? 0 : v.primary.element_pixels_x(e, e->content_size.width);
    };
    auto y = [&](const size_value& v) {
        return v.is_undefined() ? 0 : v.primary.element_pixels_y(e, e->content_size.height);
    };
    gool::sides<int32_t> out;
    out.left = x(layer.offset[side_left]);
    out.top = y(layer.offset[side_top]);
    out.right = x(layer.offset[side_right]);
    out.bottom = y(layer.offset[side_bottom]);
    return out;
}

namespace {

bool is_auto(const size_value& v) {
    return v.primary.is_auto();
}

// The pixels of one set size value along an axis; ui-scale scales the natural size by the dpi.
int32_t layer_extent(block* e, const size_value& v, int32_t natural, int32_t base, int dpi,
                     bool vertical) {
    // At 144 dpi a natural size of 100 becomes 150. The product is taken in 64 bits so that it
    // cannot overflow before the division.
    if (v.primary.is_keyword(keyword_ui_scale)) return int32_t(int64_t(dpi) * natural / 96);
    // For auto this is only provisional: image_layer_size recomputes one auto axis from the other
    // through the ratio.
    if (is_auto(v) || v.primary.unit == unit_flex) return natural;
    return vertical ? v.primary.element_pixels_y(e, base) : v.primary.element_pixels_x(e, base);
}

// One axis of the placement: near and far are the position values of the axis's two sides,
// extent the positioning area's length, size the image's.
void place_axis(block* e, const size_value& near, const size_value& far, int32_t extent,
                int32_t far_span, int32_t size, bool vertical, int32_t& offset, int32_t& inset) {
    auto pixels = [&](const size_value& v) {
        // The base can be 0 because each branch below handles percentages itself before calling
        // this.
        return vertical ? v.primary.element_pixels_y(e, 0) : v.primary.element_pixels_x(e, 0);
    };
    bool near_set = !is_auto(near), far_set = !is_auto(far);
    offset = 0;
    inset = 0;
    if (near_set && !far_set) {
        if (near.primary.unit == unit_percent) {
            int32_t p = near.primary.percent();
            // The p% point of the image lands on the p% point of the area: extent 200, size 50 and
            // 50% give 100 - 25 = 75.
            offset = int32_t(int64_t(extent) * p / 100 - int64_t(p) * size / 100);
        } else {
            offset = pixels(near);
        }
    } else if (!near_set && far_set) {
        if (far.primary.unit == unit_percent) {
            int32_t p = far.primary.percent();
            offset = int32_t(int64_t(far_span) - int64_t(extent) * p / 100 - size +
                             int64_t(p) * size / 100);
        } else {
            offset = int32_t(int64_t(extent) - size - pixels(far));
        }
    } else if (near_set && far_set) {
        // With both sides set the image size plays no part; percentages are of the extent alone,
        // so 10% of 200 is 20.
        offset = near.primary.unit == unit_percent
                     ? int32_t(int64_t(extent) * near.primary.percent() / 100)
                     : pixels(near);
        inset = far.primary.unit == unit_percent
                    ? int32_t(int64_t(extent) * far.primary.percent() / 100)
                    : pixels(far);
    }
}

} // namespace

gool::size image_layer_size(block* e, const image_layer& layer, const gool::size& natural,
                            gool::rect& area, int dpi) {
    gool::size out = natural;
    const size_value& w = layer.size[0];
    const size_value& h = layer.size[1];
    if (w.is_undefined() && h.is_undefined()) {
        if (layer.repeat == 0x14 && natural.width > 0 && natural.height > 0) {
            // The smaller ratio keeps both axes inside: 200 by 100 in a 100 by 100 area scales by
            // 0.5 to 100 by 50.
            double s = std::min(double(area.width()) / natural.width,
                                double(area.height()) / natural.height);
            out.width = int32_t(natural.width * s);
            out.height = int32_t(natural.height * s);
            // Right and bottom are inclusive pixel coordinates, hence the - 1.
            area.right = area.left + out.width - 1;
            area.bottom = area.top + out.height - 1;
        }
        return out;
    }
    double ratio = natural.height ? double(natural.width) / natural.height : 1.0;
    out.width = layer_extent(e, w, natural.width, area.width(), dpi, false);
    out.height = layer_extent(e, h, natural.height, area.height(), dpi, true);
    // Both extents must be known by now. With natural 200 by 100, auto width and height 50, the
    // width is 50 * 2 = 100. If both are auto, the width follows the natural height.
    if (is_auto(w)) {
        out.width = int32_t(out.height * ratio);
    } else if (is_auto(h) && ratio != 0) {
        out.height = int32_t(out.width / ratio);
    }
    return out;
}

layer_placement place_image_layer(block* e, const image_layer& layer, const gool::size& image,
                                  const gool::rect& p, const gool::rect& a) {
    layer_placement out;
    place_axis(e, layer.position[side_left], layer.position[side_right], p.width(),
               p.right - p.left, image.width, false, out.offset.x, out.right_inset);
    place_axis(e, layer.position[side_top], layer.position[side_bottom], p.height(),
               a.bottom - a.top, image.height, true, out.offset.y, out.bottom_inset);
    return out;
}

uint32_t side_color(uint32_t color, uint32_t fallback) {
    // The fallback is chosen first, so a system colour given as the fallback is resolved too.
    return gool::resolve_color(color_or(color, fallback));
}

} // namespace html
