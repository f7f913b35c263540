// The SVG image kind: rendering the kept SVG text onto a cached 32-bit bitmap with the vector
// canvas and the SVG reader, drawing it 1:1, and the probe of the image factory.
#include "graphics/svg/svg_image.h"

#include "core/tool_debug.h"
#include "core/tool_format.h"
#include "graphics/canvas/agg2d.h"
#include "graphics/svg/svg_parser.h"

#include <climits>
#include <utility>
#include <vector>

namespace gool {

namespace {

// The canvas blends into premultiplied pixels; the bitmap holds straight colours with
// T = 255 - alpha.
void to_straight_transparency(dib32& picture, int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = picture.row(y);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            unsigned a = p[3];
            if (a != 0 && a != 255) {
                for (int i = 0; i < 3; ++i)
                    p[i] = uint8_t(std::min(255u, (p[i] * 255u + a / 2) / a));
            }
            p[3] = uint8_t(255 - a);
        }
    }
}

} // namespace

tool::handle<dib32> svg_image::render(int32_t w, int32_t h) const {
    if (w <= 0 || h <= 0) return nullptr;
    tool::handle<dib32> picture(new dib32(w, h));
    if (!picture->is_valid() || !picture->bits) return nullptr;
    agg2d canvas;
    canvas.attach(picture->bits, unsigned(w), unsigned(h), picture->signed_stride());
    // After attaching, which resets the gamma.
    canvas.set_anti_alias_gamma(1.8);
    canvas.update_gamma();
    for (int32_t y = 0; y < h; ++y)
        std::fill(picture->row(y), picture->row(y) + size_t(w) * 4, uint8_t(0));
    // The reader works on its own copy of the text.
    std::vector<char> text(data.begin(), data.end());
    try {
        agg_svg::parser reader(canvas);
        reader.parse(text.data(), text.size());
    } catch (const agg_svg::exception& e) {
        // What was drawn before the error stays.
        tool::debug_print("SVG error %u at byte %u\n", unsigned(e.code()),
                          unsigned(std::min<size_t>(e.offset(), UINT_MAX)));
    }
    to_straight_transparency(*picture, w, h);
    return picture;
}

void svg_image::draw(surface* target, const rect& dst, const rect& src) {
    (void)src;
    int64_t w = int64_t(dst.right) - dst.left + 1;
    int64_t h = int64_t(dst.bottom) - dst.top + 1;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return;
    if (!rendering_ || rendering_->size().width != w || rendering_->size().height != h) {
        rendering_ = nullptr;
        rendering_ = render(int32_t(w), int32_t(h));
        if (!rendering_) return;
    }
    rendering_->image::draw_at(target, point(dst.left, dst.top));
}

void svg_image::draw_tiled(surface* target, const rect& area, int32_t origin_x, int32_t origin_y) {
    (void)origin_x;
    (void)origin_y;
    draw_into(target, area);
}

void svg_image::draw_tiled_into(surface* target, const rect& area, int32_t origin_x,
                                int32_t origin_y) {
    draw_tiled(target, area, origin_x, origin_y);
}

void svg_image::draw_into(surface* target, const rect& area) {
    draw(target, area, rect(0, 0, width - 1, height - 1));
}

image* svg_image_probe(const uint8_t* data, size_t size) {
    if (!data || size > size_t(INT_MAX)) return nullptr;
    size_t searched = size < 512 ? size : 512;
    if (!tool::find_bytes(data, searched, "<svg", 4)) return nullptr;
    tool::array<uint8_t> bytes;
    bytes.append(data, int(size));
    svg_image* picture = new svg_image;
    picture->data = std::move(bytes);
    return picture;
}

} // namespace gool
