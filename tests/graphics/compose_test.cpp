// Compositing into 32-bit images: the entry points (blends, copies, fills, tiling, nine-part
// drawing into pixels), the whole-image byte transforms and the colour transforms, and a table
// of clipping cases checked against a model of where each pixel must land. Under the address
// sanitizer the table also proves that no rectangle reads or writes outside the images.
#include "graphics/gool_dib.h"

#include "image_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

using fixtures::bgrt;
using fixtures::pixel_at;
using gool::point;
using gool::rect;
using tool::handle;

// The source is one pixel larger than the destination in each direction, so even a whole copy to
// the origin has to be cut at the right and at the bottom.
constexpr int dst_width = 7, dst_height = 5;
constexpr int src_width = 8, src_height = 6;

// Blue carries the column and green the row, so no two destination pixels are equal and a pixel
// moved to the wrong place shows up. T is 128, so a blend that ignores the destination's own
// transparency gives a wrong result too.
uint32_t dst_pattern(int x, int y) {
    return bgrt(uint32_t(200 + x), uint32_t(100 + y), 50, 128);
}

// A snapshot in row order. Comparing it before and after a call shows that a refused or empty
// operation wrote nothing.
std::vector<uint32_t> pixels_of(gool::dib32& picture) {
    std::vector<uint32_t> all;
    gool::size extent = picture.size();
    for (int y = 0; y < extent.height; ++y)
        for (int x = 0; x < extent.width; ++x)
            all.push_back(pixel_at(picture, x, y));
    return all;
}

// One pixel composited by a routine, for the model of what a blend writes.
uint32_t through(uint32_t d, uint32_t s,
                 const std::function<void(const gool::pixel_grid&, const gool::pixel_grid&)>& op) {
    // Running the routine on grids of one pixel leaves it nothing to clip. The model thus gets the
    // routine's pixel arithmetic without depending on the placement that the calling test checks.
    fixtures::owned_grid dg(1, 1, 4), sg(1, 1, 4);
    dg.set(0, 0, d);
    sg.set(0, 0, s);
    op(dg.grid, sg.grid);
    return dg.pixel(0, 0);
}

// Where the source pixel under a destination pixel comes from, by the clipping rule: the source
// rectangle is cut to the source, placed at the point, and cut to the destination and its clip.
bool source_under(int x, int y, const point& at, const rect& src, const gool::size& source,
                  const rect& clip, int& sx, int& sy) {
    // Rectangles include their right and bottom edges. The corner that lands on the point is that
    // of the cut rectangle: rect(-3, -3, 1, 1) becomes (0, 0)-(1, 1), so source pixel (0, 0) lands
    // on the point itself, not three pixels further on.
    rect s = src & rect(point(0, 0), source);
    if (s.is_empty() || !clip.contains(point(x, y))) return false;
    // The point may be INT_MIN or INT_MAX, so the differences, and the extents below with their +
    // 1 for the inclusive edge, are taken in 64 bits. In int, 0 - INT_MIN would overflow.
    int64_t dx = int64_t(x) - at.x, dy = int64_t(y) - at.y;
    if (dx < 0 || dy < 0 || dx >= int64_t(s.right) - s.left + 1 ||
        dy >= int64_t(s.bottom) - s.top + 1)
        return false;
    // For the point (-3, -2) and the whole source, destination pixel (0, 0) has dx 3 and dy 2 and
    // so reads source pixel (3, 2). Both outputs are written on success alone; after a false
    // result they keep the caller's values.
    sx = int(s.left + dx);
    sy = int(s.top + dy);
    return true;
}

// One placement: the part src of a source is drawn with its corner on the point at, into a
// destination holding clip. The text in what names the case in a failure message.
struct blit_case {
    point at;
    rect src;
    rect clip; // of the destination
    const char* what;
};

// Since right and bottom belong to a rectangle, the last column is width - 1. A rectangle whose
// right is smaller than its left holds no pixel.
const rect whole_dst(0, 0, dst_width - 1, dst_height - 1);
const rect whole_src(0, 0, src_width - 1, src_height - 1);

// The cases go from plain overlaps to coordinates at the ends of int. Those beside the destination
// miss it by exactly one pixel: at x = -8 the last of the 8 source columns lands on x = -1, and at
// x = 7 the first one lands just past column 6.
const blit_case blit_cases[] = {
    {{0, 0}, whole_src, whole_dst, "whole"},
    {{2, 1}, whole_src, whole_dst, "overhanging right and bottom"},
    {{-3, -2}, whole_src, whole_dst, "overhanging left and top"},
    {{1, 1}, rect(2, 1, 4, 3), whole_dst, "inner part"},
    {{0, 0}, rect(-5, -5, 100, 100), whole_dst, "oversized source rectangle"},
    {{2, 2}, rect(-3, -3, 1, 1), whole_dst, "source rectangle before the source"},
    {{0, 0}, rect(7, 5, 20, 20), whole_dst, "source corner only"},
    {{0, 0}, rect(8, 0, 20, 5), whole_dst, "source rectangle beside the source"},
    {{3, 3}, rect(2, 2, 1, 1), whole_dst, "inverted source rectangle"},
    {{0, 0}, rect(), whole_dst, "default empty source rectangle"},
    {{7, 0}, whole_src, whole_dst, "just right of the destination"},
    {{0, 5}, whole_src, whole_dst, "just below the destination"},
    {{-8, 0}, whole_src, whole_dst, "just left of the destination"},
    {{100, 100}, whole_src, whole_dst, "far outside"},
    {{INT_MIN, INT_MIN}, whole_src, whole_dst, "smallest point"},
    {{INT_MAX, INT_MAX}, whole_src, whole_dst, "largest point"},
    {{INT_MAX - 2, 0}, whole_src, whole_dst, "point near the largest"},
    {{INT_MIN + 3, 0}, whole_src, whole_dst, "point near the smallest"},
    {{0, 0}, rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), whole_dst, "largest source rectangle"},
    {{-2, -1}, rect(INT_MAX - 1, 0, INT_MAX, 3), whole_dst, "source far right"},
    {{0, 0}, whole_src, rect(2, 1, 4, 3), "narrowed clip"},
    {{-3, -2}, whole_src, rect(2, 1, 4, 3), "narrowed clip, overhanging"},
    {{0, 0}, whole_src, rect(-10, -10, 100, 100), "clip larger than the image"},
    {{0, 0}, whole_src, rect(5, 5, 1, 1), "empty clip"},
};

// A destination with its pattern and the case's clip.
handle<gool::dib32> destination(const blit_case& c) {
    // Each check gets a new image, because an operation changes the pixels and the model needs the
    // untouched pattern.
    auto picture = fixtures::make_dib32(dst_width, dst_height, dst_pattern);
    picture->set_clip(c.clip);
    return picture;
}

// Runs op on a fresh destination and checks every pixel against model (original pixel, source
// pixel or nothing) -> expected.
void check_blit(const blit_case& c, const gool::size& source_size, const char* op_name,
                const std::function<void(gool::dib32&)>& op,
                const std::function<uint32_t(uint32_t, int, int)>& model) {
    // The model must describe the same placement as op. The whole destination is compared, so a
    // write outside the expected area fails just as a wrong value inside it does.
    auto picture = destination(c);
    // The clip is read back from the image instead of taken from the case, so the model uses the
    // rectangle the image really holds after set_clip. It is read before op runs.
    rect clip = picture->clip_rect();
    op(*picture);
    for (int y = 0; y < dst_height; ++y) {
        for (int x = 0; x < dst_width; ++x) {
            int sx = 0, sy = 0;
            uint32_t original = dst_pattern(x, y);
            // The source coordinates mean something only when source_under returns true, so the
            // model is called in that branch alone; elsewhere the original pixel must remain.
            uint32_t expected = source_under(x, y, c.at, c.src, source_size, clip, sx, sy)
                                    ? model(original, sx, sy)
                                    : original;
            ASSERT_EQ(pixel_at(*picture, x, y), expected)
                << op_name << ", " << c.what << ": pixel " << x << "," << y;
        }
    }
}

TEST(ComposeClipping, CopiesAndBlendsLandWhereTheModelSays) {
    auto source32 = fixtures::make_dib32(src_width, src_height, fixtures::pattern);
    auto source24 = fixtures::make_dib24(src_width, src_height, fixtures::pattern);
    const gool::size extent(src_width, src_height);
    // The two lambdas give the pixel value the model expects from each source kind. A 24-bit
    // source has no fourth byte, so its pixels count as T 0, which is opaque.
    auto s32 = [](int x, int y) { return fixtures::pattern(x, y); };
    auto s24 = [](int x, int y) { return fixtures::pattern(x, y) & 0xFFFFFFu; };
    for (const blit_case& c : blit_cases) {
        check_blit(
            c, extent, "copy_image", [&](gool::dib32& d) { d.copy_image(c.at, source32, c.src); },
            [&](uint32_t, int x, int y) { return s32(x, y); });
        check_blit(
            c, extent, "copy_pixels 24",
            [&](gool::dib32& d) { d.copy_pixels(c.at, source24, c.src); },
            [&](uint32_t, int x, int y) { return s24(x, y); });
        // For a 32-bit source the expected fourth byte is the source's own, inverted: the XOR with
        // 0xFF turns a T of 55 into 200. The argument 9 must leave no trace here.
        check_blit(
            c, extent, "copy_with_transparency 32",
            [&](gool::dib32& d) { d.copy_with_transparency(c.at, source32, c.src, 9); },
            [&](uint32_t, int x, int y) { return s32(x, y) ^ 0xFF000000u; });
        // A 24-bit source has no byte to invert, so the argument 9 becomes the fourth byte of the
        // pixels written.
        check_blit(
            c, extent, "copy_with_transparency 24",
            [&](gool::dib32& d) { d.copy_with_transparency(c.at, source24, c.src, 9); },
            [&](uint32_t, int x, int y) { return s24(x, y) | 9u << 24; });
        // The expected value comes from compose_pixel32 on a single pair of pixels. This compares
        // the blend over a whole rectangle with the one-pixel routine, so the two have to agree
        // bit for bit.
        check_blit(
            c, extent, "blend_image 32",
            [&](gool::dib32& d) { d.blend_image(c.at, source32, c.src); },
            [&](uint32_t original, int x, int y) {
                uint8_t dp[4], sp[4];
                gool::store_pixel(dp, original);
                gool::store_pixel(sp, s32(x, y));
                gool::compose_pixel32(dp, sp);
                return gool::load_pixel(dp);
            });
        // Source pixels without transparency hide what lies beneath, so the blend has to give the
        // same result as a plain copy, with T 0 in the destination.
        check_blit(
            c, extent, "blend_image 24",
            [&](gool::dib32& d) { d.blend_image(c.at, source24, c.src); },
            [&](uint32_t, int x, int y) { return s24(x, y); });
    }
}

TEST(ComposeClipping, WholeSourceBlendsAtAPoint) {
    auto source = fixtures::make_dib32(src_width, src_height, fixtures::pattern);
    auto source24 = fixtures::make_dib24(src_width, src_height, fixtures::pattern);
    const gool::size extent(src_width, src_height);
    for (const blit_case& c : blit_cases) {
        // These entry points take a point but no source rectangle, so the case keeps its point and
        // clip while the model is told that the whole source is drawn.
        blit_case whole = c;
        whole.src = whole_src;
        check_blit(
            whole, extent, "blend_image_at",
            [&](gool::dib32& d) { EXPECT_TRUE(d.blend_image_at(source, 200, c.at)); },
            [&](uint32_t original, int x, int y) {
                // The opacity 200 goes to paint_over32 as it is, on one pixel. A difference
                // therefore points to the clipping or to the arguments handed on by the entry
                // point.
                return through(original, fixtures::pattern(x, y),
                               [](const gool::pixel_grid& d, const gool::pixel_grid& s) {
                                   gool::paint_over32(d, point(0, 0), s, s.bounds(), 200);
                               });
            });
        // The opacity is the weight of the source.
        check_blit(
            whole, extent, "blend_image_opacity",
            [&](gool::dib32& d) { EXPECT_TRUE(d.blend_image_opacity(source, 64, c.at)); },
            [&](uint32_t original, int x, int y) {
                // The two weights add up to 255: with opacity 64 for the source, the destination
                // keeps 191.
                return through(original, fixtures::pattern(x, y),
                               [](const gool::pixel_grid& d, const gool::pixel_grid& s) {
                                   gool::cross_fade32(d, point(0, 0), s, s.bounds(), 191, 64);
                               });
            });
        // A 24-bit source or a null one is refused with false, and the refusal has to come before
        // the first write. It is tried with each point and clip of the table, also where nothing
        // would be visible anyway.
        auto untouched = destination(c);
        std::vector<uint32_t> before = pixels_of(*untouched);
        EXPECT_FALSE(untouched->blend_image_at(source24, 200, c.at));
        EXPECT_FALSE(untouched->blend_image_opacity(source24, 200, c.at));
        EXPECT_FALSE(untouched->blend_image_opacity(nullptr, 200, c.at));
        EXPECT_EQ(pixels_of(*untouched), before);
    }
}

// Source and destination share their memory here, so the order in which rows and pixels are copied
// matters. With the point (2, 1), pixel (4, 2) must get the old pixel (2, 1); a simple copy from
// the top would already have overwritten that one with pixel (0, 0).
TEST(ComposeClipping, AnImageBlittedIntoItselfReadsItsOldPixels) {
    for (const blit_case& c : blit_cases) {
        auto picture = destination(c);
        auto snapshot = fixtures::make_dib32(dst_width, dst_height, dst_pattern);
        rect clip = picture->clip_rect();
        picture->copy_image(c.at, picture, c.src);
        for (int y = 0; y < dst_height; ++y) {
            for (int x = 0; x < dst_width; ++x) {
                int sx = 0, sy = 0;
                // The source is now the destination image itself, so the model cuts the source
                // rectangle to 7 x 5 and not to 8 x 6. Expected values come from the pattern
                // function and not from the image, which has changed by then.
                uint32_t expected =
                    source_under(x, y, c.at, c.src, gool::size(dst_width, dst_height), clip, sx, sy)
                        ? dst_pattern(sx, sy)
                        : dst_pattern(x, y);
                ASSERT_EQ(pixel_at(*picture, x, y), expected) << c.what << ": " << x << "," << y;
            }
        }
    }
}

// Rectangles for fills, tiling and scaling.
const rect area_cases[] = {
    rect(0, 0, 6, 4),
    rect(2, 1, 3, 2),
    rect(-5, -5, 2, 2),
    rect(5, 3, 50, 50),
    rect(-100, -100, 100, 100),
    rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
    rect(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX),
    rect(INT_MIN, 0, INT_MIN + 2, 2),
    rect(3, 3, 2, 2),
    rect(),
    rect(7, 0, 9, 4),
};

// The last clip is inverted and holds no pixel, so under it an operation must leave the whole
// image as it was.
const rect clip_cases[] = {whole_dst, rect(1, 1, 4, 3), rect(9, 9, 8, 8)};

// Runs op over every area and clip and checks that pixels outside area and clip stay, and that
// those inside become what inside says.
void check_area(const char* op_name, const std::function<void(gool::dib32&, const rect&)>& op,
                const std::function<uint32_t(uint32_t, int, int, const rect&)>& inside) {
    for (const rect& clip : clip_cases) {
        for (const rect& area : area_cases) {
            auto picture = fixtures::make_dib32(dst_width, dst_height, dst_pattern);
            picture->set_clip(clip);
            // The part that may change is fixed before op runs. An inverted or far-off area leaves
            // no pixel in it, and the loop below then expects the original everywhere.
            rect reach = area & picture->clip_rect();
            op(*picture, area);
            for (int y = 0; y < dst_height; ++y) {
                for (int x = 0; x < dst_width; ++x) {
                    uint32_t original = dst_pattern(x, y);
                    // The callback is given the uncut area, because a tiling pattern starts from
                    // the area's own corner even when that corner lies outside the image or the
                    // clip.
                    uint32_t expected =
                        reach.contains(point(x, y)) ? inside(original, x, y, area) : original;
                    ASSERT_EQ(pixel_at(*picture, x, y), expected)
                        << op_name << " over " << area.left << "," << area.top << "," << area.right
                        << "," << area.bottom << " clip " << clip.left << "," << clip.top
                        << ": pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(ComposeClipping, FillsStayInTheirRectangleAndClip) {
    // The colour has red in its lowest byte and T in its highest: 0x40302010 is red 0x10, green
    // 0x20, blue 0x30 and T 0x40. A plain fill stores that T without blending.
    check_area(
        "fill_rect", [](gool::dib32& d, const rect& r) { d.fill_rect(r, 0x40302010); },
        [](uint32_t, int, int, const rect&) { return bgrt(0x30, 0x20, 0x10, 0x40); });
    // Three values of T are tried: 0 has to replace the pixel, 100 has to mix with it as
    // blend_color_span does on one pixel, and 255 has to leave it alone, including its fourth
    // byte.
    check_area(
        "fill_rect_blend opaque",
        [](gool::dib32& d, const rect& r) { d.fill_rect_blend(r, bgrt(1, 2, 3, 0)); },
        [](uint32_t, int, int, const rect&) { return bgrt(1, 2, 3, 0); });
    check_area(
        "fill_rect_blend half",
        [](gool::dib32& d, const rect& r) { d.fill_rect_blend(r, bgrt(10, 20, 30, 100)); },
        [](uint32_t original, int, int, const rect&) {
            uint8_t p[4];
            gool::store_pixel(p, original);
            gool::blend_color_span(bgrt(10, 20, 30, 100), p, p + 4);
            return gool::load_pixel(p);
        });
    check_area(
        "fill_rect_blend clear",
        [](gool::dib32& d, const rect& r) { d.fill_rect_blend(r, bgrt(10, 20, 30, 255)); },
        [](uint32_t original, int, int, const rect&) { return original; });
    // The colour bytes stay as they are and the fourth byte alone is replaced, with no regard to
    // its old value.
    check_area(
        "set_alpha_rect", [](gool::dib32& d, const rect& r) { d.set_alpha_rect(r, 7); },
        [](uint32_t original, int, int, const rect&) { return (original & 0xFFFFFFu) | 7u << 24; });
}

// The tile position of a pixel: the first tile starts at the area's corner shifted back by the
// offset taken modulo the tile size.
int tile_index(int64_t v, int64_t origin, int64_t length, int64_t offset) {
    // The remainder is brought into 0..length - 1 because % keeps the sign of a negative offset:
    // -7 % 2 is -1, which becomes 1. The 64-bit types hold areas that start at INT_MIN and offsets
    // as large as an int allows.
    int64_t shift = ((offset % length) + length) % length;
    // With origin 0, length 3 and offset 1 the first tile starts at -2. Pixel 0 then shows tile
    // column 2, and column 0 appears at pixel 1. An offset of 0 starts the tile on the corner
    // itself.
    int64_t start = shift == 0 ? origin : origin - (length - shift);
    return int((((v - start) % length) + length) % length);
}

// The pattern with every pixel opaque: tiles of it are copied by rows.
uint32_t opaque_pattern(int x, int y) {
    return fixtures::pattern(x, y) & 0x00FFFFFFu;
}

TEST(ComposeClipping, TilingRepeatsTheSourceFromTheOffsetCorner) {
    for (auto* pixels : {fixtures::pattern, opaque_pattern}) {
        SCOPED_TRACE(pixels == opaque_pattern ? "opaque source" : "translucent source");
        auto source = fixtures::make_dib32(src_width, src_height, pixels);
        // Besides plain tiles, the list has a negative offset, a rectangle reaching past the
        // source, and a tile of one pixel with the largest offsets, for which each position must
        // still give index 0.
        struct {
            rect src;
            int ox, oy;
        } tiles[] = {
            {rect(1, 1, 3, 2), 0, 0},
            {rect(0, 0, 2, 1), 1, 0},
            {rect(0, 0, 2, 1), 5, -7},
            {rect(6, 4, 20, 20), 0, 1},
            {rect(0, 0, 0, 0), INT_MAX, INT_MIN},
            {whole_src, -3, 2},
        };
        for (const auto& t : tiles) {
            // The period is the size of the rectangle after it is cut to the source. rect(6, 4,
            // 20, 20) leaves columns 6 and 7 and rows 4 and 5, so it repeats every 2 pixels and
            // not every 15 or 17.
            rect tile = t.src & whole_src;
            int tw = tile.width(), th = tile.height();
            auto copied = [&](int x, int y, const rect& area) {
                return pixels(tile.left + tile_index(x, area.left, tw, t.ox),
                              tile.top + tile_index(y, area.top, th, t.oy));
            };
            check_area(
                "tile_copy",
                [&](gool::dib32& d, const rect& r) { d.tile_copy(r, source, t.src, t.ox, t.oy); },
                [&](uint32_t, int x, int y, const rect& area) { return copied(x, y, area); });
            // The blend must pick the same source pixel as the copy at each position, so the model
            // reuses the tile lookup and adds the compositing step.
            check_area(
                "tile_blend",
                [&](gool::dib32& d, const rect& r) { d.tile_blend(r, source, t.src, t.ox, t.oy); },
                [&](uint32_t original, int x, int y, const rect& area) {
                    uint8_t dp[4], sp[4];
                    gool::store_pixel(dp, original);
                    gool::store_pixel(sp, copied(x, y, area));
                    gool::compose_pixel32(dp, sp);
                    return gool::load_pixel(dp);
                });
        }
        // An empty or outside source rectangle tiles nothing.
        auto picture = fixtures::make_dib32(dst_width, dst_height, dst_pattern);
        std::vector<uint32_t> before = pixels_of(*picture);
        // Three sources with nothing to draw: a rectangle past the image, a default rectangle and
        // a null image. A tile size of zero must not reach a division or a remainder.
        picture->tile_copy(whole_dst, source, rect(20, 20, 30, 30), 0, 0);
        picture->tile_blend(whole_dst, source, rect(), 0, 0);
        picture->tile_blend(whole_dst, nullptr, whole_src, 0, 0);
        EXPECT_EQ(pixels_of(*picture), before);
    }
}

TEST(ComposeClipping, ScaledDrawingStaysInsideBothImages) {
    // The colours of scaled pixels are not compared here. The test demands that pixels outside the
    // target and clip stay, and that the combinations of rectangles run without reading or writing
    // past either image.
    auto source = fixtures::make_dib32(src_width, src_height, fixtures::pattern);
    const rect sources[] = {whole_src,
                            rect(-4, -4, 3, 3),
                            rect(6, 5, 100, 100),
                            rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                            rect(9, 9, 12, 12),
                            rect()};
    const rect targets[] = {rect(0, 0, 13, 9), rect(-3, -3, 2, 2),
                            rect(5, 3, 9, 9),  rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
                            rect(3, 3, 2, 2),  rect(INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX)};
    for (const rect& clip : clip_cases) {
        for (const rect& s : sources) {
            for (const rect& t : targets) {
                auto picture = fixtures::make_dib32(dst_width, dst_height, dst_pattern);
                picture->set_clip(clip);
                rect reach = t & picture->clip_rect();
                picture->draw_image_into(t, source, s);
                for (int y = 0; y < dst_height; ++y) {
                    for (int x = 0; x < dst_width; ++x) {
                        if (!reach.contains(point(x, y))) {
                            ASSERT_EQ(pixel_at(*picture, x, y), dst_pattern(x, y));
                        }
                    }
                }
                // The width asked for comes from the target and can be zero or extreme. A null
                // result is accepted, but a copy that does come back must have the requested size.
                gool::image* scaled = source->scaled_copy(gool::size(t.width(), 3), s);
                if (scaled) {
                    EXPECT_EQ(scaled->size(), gool::size(t.width(), 3));
                }
                // The content is not examined; the call is here for its clipping of extreme
                // rectangles. The caller owns the returned block and releases it with free, which
                // does nothing for null.
                uint8_t* packed = picture->packed_dib_rect(t);
                std::free(packed);
            }
        }
    }
}

TEST(DrawExpandedInto, FillsSolidPartsAndCompositesTheRest) {
    // A 6 x 6 skin: 2-pixel borders, a solid blue top edge, a patterned rest.
    auto skin = fixtures::make_dib32(6, 6, [](int x, int y) {
        // Blue 255 does not occur in the rest of the skin, where blue is at most 5 * 40 = 200, so
        // a pixel of the solid part can't be confused with a neighbour.
        if (y < 2 && x >= 2 && x < 4) return bgrt(255, 0, 0, 0);
        return bgrt(uint32_t(x * 40), uint32_t(y * 40), 9, 0);
    });
    const gool::margins m{2, 2, 2, 2};
    for (uint32_t mask : {0u, 31u}) {
        auto target = fixtures::solid_dib32(12, 10, bgrt(1, 1, 1, 0));
        // The 10 x 8 destination starts at (1, 1). With margins of 2 its corners take columns 1-2
        // and 9-10 and rows 1-2 and 7-8, leaving columns 3-8 and rows 3-6 to be filled from the
        // 2-pixel middle of the skin.
        skin->draw_expanded_into(target, rect(1, 1, 10, 8), rect(0, 0, 11, 9), m, mask);
        // Corners land unscaled.
        EXPECT_EQ(pixel_at(*target, 1, 1), bgrt(0, 0, 9, 0));
        // The last destination pixel is the skin's pixel (5, 5), so blue and green are both 5 * 40
        // = 200. Pixel (9, 1) below is the skin's (4, 0), the first column of the right margin.
        EXPECT_EQ(pixel_at(*target, 10, 8), bgrt(200, 200, 9, 0));
        EXPECT_EQ(pixel_at(*target, 9, 1), bgrt(160, 0, 9, 0));
        // The solid top edge is filled with its colour whatever the mask.
        for (int x = 3; x <= 8; ++x)
            EXPECT_EQ(pixel_at(*target, x, 2), bgrt(255, 0, 0, 0)) << x << " mask " << mask;
        // Outside the destination nothing changes.
        EXPECT_EQ(pixel_at(*target, 0, 0), bgrt(1, 1, 1, 0));
        EXPECT_EQ(pixel_at(*target, 11, 9), bgrt(1, 1, 1, 0));
    }
    // Tiled edges repeat the source part from the part's corner.
    auto tiled = fixtures::solid_dib32(12, 10, bgrt(1, 1, 1, 0));
    skin->draw_expanded_into(tiled, rect(1, 1, 10, 8), rect(0, 0, 11, 9), m, 0);
    // The left edge covers rows 3 to 6 and repeats skin rows 2 and 3. Rows 3 and 5 therefore show
    // green 80 and row 6 shows green 120; stretching would make rows 3 and 4 alike instead.
    EXPECT_EQ(pixel_at(*tiled, 1, 3), bgrt(0, 80, 9, 0));
    EXPECT_EQ(pixel_at(*tiled, 1, 5), bgrt(0, 80, 9, 0));
    EXPECT_EQ(pixel_at(*tiled, 1, 6), bgrt(0, 120, 9, 0));
    // The clip rectangle limits the solid fill, and parts outside it are skipped.
    auto clipped = fixtures::solid_dib32(12, 10, bgrt(1, 1, 1, 0));
    // The clip ends at column 4, in the middle of the solid edge that runs to column 8. Column 4
    // must be filled and column 5 must not, and the corner at (10, 8) is left out entirely.
    skin->draw_expanded_into(clipped, rect(1, 1, 10, 8), rect(0, 0, 4, 9), m, 0);
    EXPECT_EQ(pixel_at(*clipped, 4, 1), bgrt(255, 0, 0, 0));
    EXPECT_EQ(pixel_at(*clipped, 5, 1), bgrt(1, 1, 1, 0));
    EXPECT_EQ(pixel_at(*clipped, 10, 8), bgrt(1, 1, 1, 0));
    // Extreme rectangles and margins stay inside the target.
    for (const rect& r : area_cases)
        for (const gool::margins& margin :
             {m, gool::margins{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, gool::margins{-5, 0, 3, -1}})
            skin->draw_expanded_into(clipped, r, rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), margin,
                                     0b10101);
}

TEST(CompositeEntryPoints, BlendImageWithAlphaComposites) {
    auto target = fixtures::solid_dib32(2, 1, bgrt(10, 20, 30, 128));
    auto source = fixtures::solid_dib32(2, 1, bgrt(200, 100, 50, 128));
    target->blend_image(point(0, 0), source, rect(0, 0, 1, 0));
    // T 128 is alpha 127 on both sides. Under the source, 127 * 128 / 255, about 63.7, of the
    // target remains, so the new alpha is about 191 and T is 64. Blue is (200 * 127 + 10 * 63.7) /
    // 190.7, about 136.
    EXPECT_EQ(pixel_at(*target, 1, 0), bgrt(136, 73, 43, 64));
    // blend_image_at with opacity 0 leaves the target; blend_image_opacity 255 nearly copies.
    auto opaque = fixtures::solid_dib32(1, 1, bgrt(200, 100, 50, 0));
    auto plain = fixtures::solid_dib32(1, 1, bgrt(10, 20, 30, 0));
    // Opacity 0 still returns true: the result tells whether the source was accepted, not whether
    // a pixel changed.
    EXPECT_TRUE(plain->blend_image_at(opaque, 0, point(0, 0)));
    EXPECT_EQ(pixel_at(*plain, 0, 0), bgrt(10, 20, 30, 0));
    EXPECT_TRUE(plain->blend_image_at(opaque, 255, point(0, 0)));
    EXPECT_EQ(pixel_at(*plain, 0, 0), bgrt(200, 100, 50, 0));
    // The target is made black so that nothing of the earlier copy can hide a wrong weight in the
    // cross fade.
    plain->fill_rect(rect(0, 0, 0, 0), 0x00000000);
    EXPECT_TRUE(plain->blend_image_opacity(opaque, 255, point(0, 0)));
    // The expected values fit weights of 255 divided by 256 and cut: 200 * 255 / 256 is 199, and
    // 100 and 50 give 99 and 49. A full weight thus loses one step.
    EXPECT_EQ(pixel_at(*plain, 0, 0), bgrt(199, 99, 49, 0));
    EXPECT_TRUE(plain->blend_image_opacity(opaque, 0, point(0, 0)));
    // Opacity 0 gives the target the weight 255, which costs another step: 199 becomes 198, 99
    // becomes 98 and 49 becomes 48. Code that needs an unchanged target can't get it from this
    // call.
    EXPECT_EQ(pixel_at(*plain, 0, 0), bgrt(198, 98, 48, 0));
}

TEST(CompositeEntryPoints, WritesDropDerivedCopies) {
    auto picture = fixtures::solid_dib32(4, 4, bgrt(9, 9, 9, 0));
    auto source = fixtures::solid_dib32(1, 1, bgrt(1, 1, 1, 0));
    const std::function<void(gool::dib32&)> writes[] = {
        [&](gool::dib32& d) { d.blend_image(point(0, 0), source, rect(0, 0, 0, 0)); },
        [&](gool::dib32& d) { d.copy_image(point(0, 0), source, rect(0, 0, 0, 0)); },
        [&](gool::dib32& d) { d.copy_pixels(point(0, 0), source, rect(0, 0, 0, 0)); },
        [&](gool::dib32& d) { d.blend_image_at(source, 9, point(0, 0)); },
        [&](gool::dib32& d) { d.blend_image_opacity(source, 9, point(0, 0)); },
        [](gool::dib32& d) { d.fill_rect(rect(0, 0, 0, 0), 0); },
        [](gool::dib32& d) { d.fill_rect_blend(rect(0, 0, 0, 0), bgrt(1, 1, 1, 9)); },
        [](gool::dib32& d) { d.set_alpha_rect(rect(0, 0, 0, 0), 9); },
        [](gool::dib32& d) { gool::invert_alpha_byte(d); },
    };
    // The copies are built again before each write, since the write before has dropped them.
    // Without that, the checks for null would pass for an operation that forgets to drop anything.
    for (const auto& write : writes) {
        ASSERT_NE(picture->scaled_copy(gool::size(2, 2), rect(0, 0, 3, 3)), nullptr);
        ASSERT_NE(picture->scaled_copy_cached(3, 3), nullptr);
        ASSERT_NE(picture->ensure_premultiplied(), nullptr);
        // Holding the old mirror keeps it alive, so a new mirror can't be given the same address
        // and the comparison of pointers below is a reliable test for a rebuild.
        handle<gool::image> mirror = picture->mirrored();
        write(*picture);
        EXPECT_EQ(picture->scaled.ptr(), nullptr);
        EXPECT_EQ(picture->premultiplied.ptr(), nullptr);
        EXPECT_NE(picture->mirrored(), mirror.ptr());
    }
    // The in-place colour transforms keep them.
    gool::image* scaled = picture->scaled_copy_cached(3, 3);
    picture->colorize(0x0000FF);
    picture->flip_vertical();
    gool::apply_opacity(*picture, 3);
    EXPECT_EQ(picture->scaled.ptr(), scaled);
}

TEST(ByteTransforms, OnEveryPixel) {
    auto picture = fixtures::solid_dib32(3, 2, bgrt(200, 100, 50, 55));
    gool::invert_alpha_byte(*picture);
    // Inverting gives 255 - 55 = 200, the alpha that belongs to T 55; the colour bytes are not
    // touched.
    EXPECT_EQ(pixel_at(*picture, 2, 1), bgrt(200, 100, 50, 200));
    gool::set_alpha_byte(*picture, 17);
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(200, 100, 50, 17));

    gool::set_alpha_byte(*picture, 55);
    gool::apply_opacity(*picture, 255);
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(200, 100, 50, 55));
    gool::apply_opacity(*picture, 128);
    // T 55 is alpha 200. Opacity 128 makes it (200 * 128) >> 8 = 100, so T becomes 155. Opacity
    // 255 above must leave the pixel exactly as it was, with no loss from the shift.
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(200, 100, 50, 255 - ((200 * 128) >> 8)));
    gool::apply_opacity(*picture, 0);
    for (uint32_t p : pixels_of(*picture))
        EXPECT_EQ(p >> 24, 255u);

    gool::set_alpha_byte(*picture, 55);
    gool::premultiply(*picture);
    // T 55 gives alpha 200, and 200 * 200 / 256 cut is 156. The fourth byte now holds the alpha
    // 200 and no longer the transparency, so its meaning depends on whether the image is
    // premultiplied.
    EXPECT_EQ(pixel_at(*picture, 1, 1), bgrt(156, 78, 39, 200));
    gool::unpremultiply(*picture);
    // The way back fits 156 * 256 / 200 = 199.68, cut to 199, so the round trip may lose one step.
    // The fourth byte stays the alpha; it is not turned back into T.
    EXPECT_EQ(pixel_at(*picture, 1, 1), bgrt(199, 99, 49, 200));
    gool::set_alpha_byte(*picture, 0);
    // With alpha 0 there is no colour to recover and no valid divisor, so the pixel has to become
    // zero in all four bytes.
    gool::unpremultiply(*picture);
    EXPECT_EQ(pixel_at(*picture, 1, 1), 0u);
}

TEST(ByteTransforms, TextMaskBecomesColouredCoverage) {
    auto picture = fixtures::make_dib32(4, 1, [](int x, int) {
        const uint32_t cells[] = {bgrt(0, 0, 0, 0), bgrt(255, 255, 255, 0), bgrt(100, 100, 100, 0),
                                  bgrt(0, 0, 0, 255)};
        return cells[x];
    });
    // The T of 99 in the ink colour must not show up in any result, since the mask alone decides
    // the transparency.
    gool::text_mask_to_color(*picture, bgrt(1, 2, 3, 99));
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(1, 2, 3, 0));   // black ink: opaque
    EXPECT_EQ(pixel_at(*picture, 1, 0), bgrt(1, 2, 3, 255)); // white paper: clear
    // The channels add up to 300, which gives 37 + 75 = 112, so the divisions are replaced by
    // shifts worth 3/8 of the sum. For white the sum 765 gives 95 + 191 = 286, which has to be
    // held to 255.
    EXPECT_EQ(pixel_at(*picture, 2, 0), bgrt(1, 2, 3, (300 >> 3) + (300 >> 2)));
    EXPECT_EQ(pixel_at(*picture, 3, 0), bgrt(0, 0, 0, 255)); // already clear: untouched
}

TEST(ColourTransforms, OnA32BitImage) {
    auto picture = fixtures::solid_dib32(2, 1, bgrt(0, 0, 0, 40));
    picture->colorize(0x800000FF); // red; the colour's own T is not used
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(0, 0, 254, 40));

    picture->set_opacity(1.5); // clamped to 1: nothing
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(0, 0, 254, 40));
    picture->set_opacity(0.5); // k = 127
    // The alpha is 255 - 40 = 215, and (215 * 127) >> 8 is 106, so T becomes 149.
    EXPECT_EQ(pixel_at(*picture, 0, 0) >> 24, 255u - ((215 * 127) >> 8));
    picture->set_opacity(-3); // clamped to 0
    EXPECT_EQ(pixel_at(*picture, 0, 0) >> 24, 255u);

    // The fill sets colour and T together, which is needed because the opacity call before it left
    // the pixels at T 255.
    picture->fill_rect(rect(0, 0, 1, 0), 0x000000FF);
    picture->set_hue(240);
    // Red 255 has the value 255 / 256. Turning the hue to 240 puts 255 * 255 / 256, cut to 254,
    // into blue, so a full channel comes back one lower.
    EXPECT_EQ(pixel_at(*picture, 1, 0), bgrt(254, 0, 0, 0));

    picture->fill_rect(rect(0, 0, 1, 0), 0x00C0C0C0);
    picture->adjust_contrast_brightness_gamma(1.0, 0.5, 1.0);
    // Grey 192 is pushed up to the limit of 255 and must stop there instead of wrapping round to a
    // dark value.
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(255, 255, 255, 0));
    picture->fill_rect(rect(0, 0, 1, 0), 0x00404040);
    picture->adjust_contrast_brightness_gamma(0.5, 1.0, 1.0);
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(192, 192, 192, 0));

    // With an odd number of rows the outer two change places and the middle one stays where it is.
    auto rows = fixtures::make_dib32(1, 3, [](int, int y) { return bgrt(uint32_t(y), 0, 0, 0); });
    rows->flip_vertical();
    EXPECT_EQ(pixel_at(*rows, 0, 0), bgrt(2, 0, 0, 0));
    EXPECT_EQ(pixel_at(*rows, 0, 1), bgrt(1, 0, 0, 0));
    EXPECT_EQ(pixel_at(*rows, 0, 2), bgrt(0, 0, 0, 0));
}

TEST(ColourTransforms, PaletteRampsThroughFiveColours) {
    // Greys at 0, 51, 102, ... 255 take black and then the five colours exactly.
    auto picture = fixtures::make_dib32(6, 1, [](int x, int) {
        // The levels are the borders between the ramp's five sections, where an error of one in
        // choosing the section would show. T is 3, so a transform that touches the fourth byte is
        // noticed.
        uint32_t level = uint32_t(x * 51);
        return bgrt(level, level, level, 3);
    });
    // These colours have red in the lowest byte, so the first one is red and the third is blue, as
    // the expected pixels below show.
    const uint32_t colours[5] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00808080, 0x00102030};
    gool::palette_from_colors(*picture, colours);
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(0, 0, 0, 3));
    EXPECT_EQ(pixel_at(*picture, 1, 0), bgrt(0, 0, 255, 3));
    EXPECT_EQ(pixel_at(*picture, 2, 0), bgrt(0, 255, 0, 3));
    EXPECT_EQ(pixel_at(*picture, 3, 0), bgrt(255, 0, 0, 3));
    EXPECT_EQ(pixel_at(*picture, 4, 0), bgrt(128, 128, 128, 3));
    EXPECT_EQ(pixel_at(*picture, 5, 0), bgrt(0x10, 0x20, 0x30, 3));
    // Between: c1 + (c2 - c1) * j / 51; grey 25 lies half way from black to c1.
    auto half = fixtures::solid_dib32(1, 1, bgrt(25, 25, 25, 0));
    gool::palette_from_colors(*half, colours);
    // Level 25 gives 255 * 25 / 51 = 125 in red.
    EXPECT_EQ(pixel_at(*half, 0, 0), bgrt(0, 0, 255 * 25 / 51, 0));
    // A strongly coloured pixel keeps its colour.
    auto red = fixtures::solid_dib32(1, 1, bgrt(0, 0, 255, 0));
    gool::palette_from_colors(*red, colours);
    EXPECT_EQ(pixel_at(*red, 0, 0), bgrt(0, 0, 255, 0));
}

TEST(ColourTransforms, ColourSchemaRampsTheBaseHue) {
    // Base pure red: h 0, s 1, v 255/256; the five values (v + 51 k / 256) / 2.
    auto picture = fixtures::make_dib32(3, 1, [](int x, int) {
        const uint32_t levels[] = {51, 255, 0};
        return bgrt(levels[x], levels[x], levels[x], 0);
    });
    gool::color_schema(*picture, 0x000000FF);
    // Level 51 reaches the first of the five values: (255 / 256 + 51 / 256) / 2 = 0.59765625, and
    // 255 times that is cut to 152.
    EXPECT_EQ(pixel_at(*picture, 0, 0), bgrt(0, 0, uint32_t(255 * 0.59765625), 0));
    // Level 255 reaches the fifth value, (255 + 255) / 512 = 255 / 256, which is cut to 254 in the
    // red channel. Level 0 is black whatever the base.
    EXPECT_EQ(pixel_at(*picture, 1, 0), bgrt(0, 0, 254, 0));
    EXPECT_EQ(pixel_at(*picture, 2, 0), bgrt(0, 0, 0, 0));
    // A grey base keeps greys grey.
    auto grey = fixtures::solid_dib32(1, 1, bgrt(255, 255, 255, 0));
    gool::color_schema(*grey, 0x00808080);
    // The base 128 has the value 0.5 and no saturation. The fifth value is (128 + 255) / 512,
    // about 0.748, so the three channels come out as 190.
    uint32_t g = uint32_t(255 * ((128 / 256.0 + 255 / 256.0) * 0.5));
    EXPECT_EQ(pixel_at(*grey, 0, 0), bgrt(g, g, g, 0));
}

} // namespace
