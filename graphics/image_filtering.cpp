// Filtered copies of pixel images (the style sheets' image transformations, cached per chain),
// the reflection blur, the blurred alpha copy of shadows and the row table.
#include "graphics/gool_dib.h"

#include "css/image_filter.h"

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
// After the renderer base, which it uses.
#include <agg_blur.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gool {

filter_slot::filter_slot() = default;
filter_slot::~filter_slot() = default;
filter_slot::filter_slot(filter_slot&& other) noexcept = default;
filter_slot& filter_slot::operator=(filter_slot&& other) noexcept = default;

namespace {

// Same length and each pair of nodes equal.
bool same_chain(const image_filter* a, const image_filter* b) {
    while (a && b) {
        // A node shared by both chains is equal without a comparison. Nodes are compared in step,
        // so the same filters in another order make a different chain.
        if (a != b && !a->equals(*b)) return false;
        a = a->next;
        b = b->next;
    }
    // Both chains must end together; otherwise a chain would match a longer one that merely begins
    // with it.
    return !a && !b;
}

} // namespace

// Answers the image itself for a null chain or when no copy can be made; that failure is not
// cached, so the next call tries again. Otherwise the result belongs to its cache slot, and a
// caller that keeps it longer needs a handle of its own.
image* dib::filtered(image_filter* chain) {
    if (!chain) return this;
    for (int i = 0; i < filter_cache.count(); ++i) {
        filter_slot& slot = filter_cache.newest(i);
        if (same_chain(slot.chain, chain)) return slot.image;
    }
    tool::handle<dib> duplicate = copy();
    if (!duplicate) return this;
    // The filters run in chain order on the copy, each over the result of the one before, and this
    // image's pixels stay as they were.
    for (const image_filter* f = chain; f; f = f->next)
        f->apply(*duplicate);
    filter_slot slot;
    slot.chain = chain;
    slot.image = duplicate.ptr();
    return filter_cache.push(std::move(slot)).image;
}

// The pointers lead into the picture's own pixels, so the table must not outlive them. An invalid
// picture gives an empty table, which callers detect by comparing its size with the height.
tool::array<uint8_t*> row_table(dib& picture) {
    tool::array<uint8_t*> rows;
    if (!picture.is_valid()) return rows;
    int32_t height = picture.size().height;
    rows.set_size(height);
    for (int32_t y = 0; y < height; ++y)
        rows[y] = picture.row(y);
    return rows;
}

void dib32::reflect_blur(dib32& picture, int32_t radius_x, int32_t radius_y) {
    if (!picture.is_valid()) return;
    gool::size extent = picture.size();
    // The signed stride lets agg walk rows stored in either direction.
    agg::rendering_buffer buffer(picture.bits, unsigned(extent.width), unsigned(extent.height),
                                 picture.signed_stride());
    agg::pixfmt_bgra32 pixels(buffer);
    // The blur works in place. Negative radii become 0 first, since -1 cast to unsigned would be a
    // huge radius.
    agg::stack_blur_rgba32(pixels, unsigned(std::max(radius_x, 0)),
                           unsigned(std::max(radius_y, 0)));
}

// The tent sum is separable: for each output row the source's fourth bytes are first summed
// down the columns with the vertical weights, then across with the horizontal ones, so that a
// pixel costs its radii rather than their product.
tool::handle<dib32> dib32::blurred_alpha_copy(dib32& picture, uint32_t c, float spread,
                                              int32_t radius_x, int32_t radius_y,
                                              const rect& area) {
    if (!picture.is_valid()) return nullptr;
    gool::size extent = picture.size();
    tool::handle<dib32> shadow(new dib32(extent.width, extent.height));
    if (!shadow->is_valid()) return nullptr;
    // Radii are held to a million pixels, so that the sums below cannot overflow.
    const int64_t radius_limit = int64_t(1) << 20;
    // One more than the radius is the tent's peak weight: radius 2 gives 1, 2, 3, 2, 1, which adds
    // up to 9, or rx * rx. A negative radius gives 0 and an empty sum.
    int64_t rx = std::clamp<int64_t>(radius_x, -1, radius_limit) + 1;
    int64_t ry = std::clamp<int64_t>(radius_y, -1, radius_limit) + 1;
    tool::array<uint8_t*> from = row_table(picture);
    tool::array<uint8_t*> to = row_table(*shadow);
    if (from.size() != extent.height || to.size() != extent.height) return nullptr;

    // The weights total rx² * ry², so dividing by that gives a plain average, and a larger spread
    // shrinks the divisor to strengthen the shadow. With both radii 2 and spread 2, 81 becomes 40,
    // and an even source of 100 gives 8100 / 40 = 202.
    float weight_product = float(ry * ry) * float(rx * rx);
    int64_t n = int64_t(std::clamp<double>(std::trunc(double(weight_product / spread)), 0.0,
                                           double(INT64_MAX / 2)));
    if (std::isnan(weight_product / spread)) n = 0;
    // A spread above the weight product truncates to 0, which must not reach the division.
    if (n == 0) n = 1;

    // Pixels deeper inside the area than the tent reaches are not written. For an area from 10 to
    // 109 and radius 2, columns 13 to 106 are left out on the inner rows. An area too small for
    // this has every pixel computed.
    int64_t inner_left = int64_t(area.left) + rx, inner_top = int64_t(area.top) + ry;
    int64_t inner_right = int64_t(area.right) - rx, inner_bottom = int64_t(area.bottom) - ry;
    bool inner_empty = inner_left > inner_right || inner_top > inner_bottom;
    auto computed = [&](int64_t x, int64_t y) {
        return inner_empty || x < inner_left || x > inner_right || y < inner_top ||
               y > inner_bottom;
    };

    // The colour has red in its low byte and transparency in its high byte, while pixels are
    // stored blue first, so the order is reversed.
    uint8_t out[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0};
    uint32_t opacity = 255 - (c >> 24);
    std::vector<int64_t> columns(size_t(extent.width));
    for (int32_t y = 0; y < extent.height; ++y) {
        bool row_has_inner = !inner_empty && y >= inner_top && y <= inner_bottom;
        if (row_has_inner && inner_left <= 0 && inner_right >= extent.width - 1) continue;
        // The window is cut at the image's edge but the divisor stays the same, so the shadow
        // fades there as if transparent pixels lay outside.
        int64_t y0 = std::max<int64_t>(0, y - (ry - 1));
        int64_t y1 = std::min<int64_t>(extent.height - 1, y + (ry - 1));
        for (int32_t x = 0; x < extent.width; ++x) {
            int64_t sum = 0;
            for (int64_t sy = y0; sy <= y1; ++sy)
                sum += int64_t(from[int32_t(sy)][ptrdiff_t(x) * 4 + 3]) *
                       (ry - (sy > y ? sy - y : y - sy));
            columns[size_t(x)] = sum;
        }
        for (int32_t x = 0; x < extent.width; ++x) {
            if (!computed(x, y)) continue;
            int64_t x0 = std::max<int64_t>(0, x - (rx - 1));
            int64_t x1 = std::min<int64_t>(extent.width - 1, x + (rx - 1));
            // A column sum can reach about 2^48, and the horizontal weights can add 40 more bits,
            // which is too much for 64.
            __int128 sum = 0;
            for (int64_t sx = x0; sx <= x1; ++sx)
                sum += __int128(columns[size_t(sx)]) * (rx - (sx > x ? sx - x : x - sx));
            int64_t v = int64_t(std::min<__int128>(255, sum / n));
            // The source's fourth byte counts as coverage, but the result's is transparency, hence
            // the subtraction. Full coverage with opacity 255 gives 255 - 254 = 1.
            out[3] = uint8_t(255 - ((uint32_t(v) * opacity) >> 8));
            std::copy(out, out + 4, to[y] + ptrdiff_t(x) * 4);
        }
    }
    return shadow;
}

} // namespace gool
