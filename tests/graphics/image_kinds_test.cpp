// The animated image (frames, validity, drawing without a player and through one) and the
// blurs of 32-bit images (the reflection blur, the blurred alpha copy of shadows, row tables).
#include "graphics/codecs/animated_image.h"
#include "graphics/image_surfaces.h"
#include "tests/graphics/image_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using fixtures::bgrt;
using fixtures::pixel_at;
using gool::point;
using gool::rect;

// Records what it is asked to draw.
class recording_image : public gool::image {
public:
    // The surface is ignored in all three overrides, which is why the player test can pass null
    // for it.
    void draw_tiled(gool::surface*, const rect& area, int32_t x, int32_t y) override {
        calls.push_back("tiled " + text(area) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void draw(gool::surface*, const rect& dst, const rect& src) override {
        calls.push_back("draw " + text(dst) + " " + text(src));
    }
    // Of the margins only the left one is recorded, so a test cannot tell from the text whether
    // the other three arrived.
    void draw_expanded(gool::surface*, const rect& dst, const gool::margins& m,
                       uint32_t mask) override {
        calls.push_back("expanded " + text(dst) + " " + std::to_string(m.left) + " " +
                        std::to_string(mask));
    }
    gool::size size() const override { return gool::size(1, 1); }

    static std::string text(const rect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    // In call order, so comparing the whole list also proves that no further call came in.
    std::vector<std::string> calls;
};

TEST(AnimatedImage, ValidWithMoreThanOneFrame) {
    tool::handle<gool::animated_image> animation(new gool::animated_image(20, 10));
    EXPECT_EQ(animation->size(), gool::size(20, 10));
    EXPECT_EQ(animation->natural_size(), gool::size(20, 10));
    EXPECT_EQ(animation->loop_count, -1);
    EXPECT_TRUE(animation->is_animated());
    EXPECT_TRUE(animation->has_transparency());
    EXPECT_FALSE(animation->is_valid());
    {
        // The local handle ends with this block. The count is 2 inside it and must be back to 1
        // when the first frame is examined below, which shows that the animation shares the
        // picture and takes no extra reference.
        auto frame = fixtures::solid_dib32(2, 2, bgrt(0, 0, 255, 0));
        animation->add_frame(frame, 70, 2, point(3, 4), 1);
        EXPECT_EQ(frame->ref_count(), 2); // the frame record holds it
    }
    EXPECT_FALSE(animation->is_valid()); // one frame: the decoders hand it over as a plain image
    animation->add_frame(fixtures::solid_dib32(2, 2, bgrt(0, 255, 0, 0)), 30, 1, point(0, 0), 0);
    EXPECT_TRUE(animation->is_valid());
    // The reference is taken after both add_frame calls, so growth of the frame list cannot leave
    // it pointing at old storage.
    const gool::animation_frame& first = animation->frames[0];
    EXPECT_EQ(first.x, 3);
    EXPECT_EQ(first.y, 4);
    EXPECT_EQ(first.delay, 70);
    EXPECT_EQ(first.dispose, 2);
    EXPECT_EQ(first.blend, 1);
    // add_frame just stores the record; no composed picture is made at that time.
    EXPECT_EQ(first.composed.ptr(), nullptr);
    EXPECT_EQ(first.picture->ref_count(), 1);
}

TEST(AnimatedImage, WithoutAPlayerTheFirstFrameIsDrawnAtItsOffset) {
    tool::handle<gool::animated_image> animation(new gool::animated_image(20, 10));
    animation->add_frame(fixtures::solid_dib32(2, 3, bgrt(0, 0, 255, 0)), 10, 0, point(3, 4), 0);
    // The second frame is green where the first is red, so drawing the wrong frame would show in
    // the pixels and not just in the position.
    animation->add_frame(fixtures::solid_dib32(2, 3, bgrt(0, 255, 0, 0)), 10, 0, point(0, 0), 0);
    auto target = fixtures::solid_dib32(40, 30, bgrt(9, 9, 9, 0));
    {
        gool::dib_surface s(target, false);
        // A destination larger than the canvas and a source that is not read.
        animation->draw(&s, rect(10, 5, 39, 29), rect(1, 1, 1, 1));
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Destination corner (10, 5) plus frame offset (3, 4) gives (13, 9). A 2x3 frame then
            // covers x 13 to 14 and y 9 to 11, and the rest of the target must keep its grey.
            bool frame = x >= 13 && x <= 14 && y >= 9 && y <= 11;
            ASSERT_EQ(pixel_at(*target, x, y), frame ? bgrt(0, 0, 255, 0) : bgrt(9, 9, 9, 0))
                << x << ", " << y;
        }
    // Without frames nothing is drawn.
    tool::handle<gool::animated_image> empty(new gool::animated_image(5, 5));
    gool::dib_surface s(target, false);
    empty->draw(&s, rect(0, 0, 4, 4), rect(0, 0, 4, 4));
    EXPECT_EQ(pixel_at(*target, 0, 0), bgrt(9, 9, 9, 0));
}

TEST(AnimatedImage, APlayerDrawsInItsPlace) {
    tool::handle<gool::animated_image> animation(new gool::animated_image(8, 8));
    tool::handle<recording_image> player(new recording_image());
    animation->draw_tiled(nullptr, rect(0, 0, 9, 9), 1, 2); // no player: nothing
    // The local handle keeps the recorder alive while the animation uses it.
    animation->player = player.ptr();
    animation->draw_tiled(nullptr, rect(0, 0, 9, 9), 1, 2);
    // Unlike draw_tiled, which was forwarded just above without any frame, draw looks for frames
    // first and gives up when there are none, player or not.
    animation->draw(nullptr, rect(1, 2, 3, 4), rect(0, 0, 7, 7)); // no frames: nothing
    // One frame is enough for draw to reach the player, although is_valid asks for more than one.
    animation->add_frame(fixtures::solid_dib32(1, 1, 0), 10, 0, point(0, 0), 0);
    animation->draw(nullptr, rect(1, 2, 3, 4), rect(0, 0, 7, 7));
    animation->draw_expanded(nullptr, rect(0, 0, 5, 5), gool::margins{2, 2, 2, 2}, 4);
    // A second handle to the same recorder, used now as the frame picture. Its call lands in the
    // same list, so the order relative to the player's calls is checked too.
    tool::handle<gool::image> frame(player.ptr());
    animation->draw_frame(frame, nullptr, rect(5, 5, 6, 6), rect(0, 0, 1, 1));
    animation->draw_frame(nullptr, nullptr, rect(5, 5, 6, 6), rect(0, 0, 1, 1));
    // Seven calls leave four records. The silent ones are the tiled draw without a player, the
    // draw without frames and the draw_frame with a null picture.
    EXPECT_EQ(player->calls,
              (std::vector<std::string>{"tiled 0,0,9,9 1,2", "draw 1,2,3,4 0,0,7,7",
                                        "expanded 0,0,5,5 2 4", "draw 5,5,6,6 0,0,1,1"}));
}

TEST(Blurs, ReflectionBlurSpreadsEveryByteInPlace) {
    auto picture = fixtures::solid_dib32(9, 9, bgrt(0, 0, 0, 0));
    // All four bytes start out equal, so a blur that treated the T byte differently from the
    // colours would make them differ afterwards.
    fixtures::set_pixel(*picture, 4, 4, bgrt(255, 255, 255, 255));
    auto unchanged = fixtures::solid_dib32(9, 9, bgrt(0, 0, 0, 0));
    fixtures::set_pixel(*unchanged, 4, 4, bgrt(255, 255, 255, 255));
    gool::dib32::reflect_blur(*unchanged, 0, 0);
    EXPECT_EQ(pixel_at(*unchanged, 4, 4), bgrt(255, 255, 255, 255));
    gool::dib32::reflect_blur(*unchanged, -3, -3); // negative radii count as 0
    EXPECT_EQ(pixel_at(*unchanged, 3, 4), 0u);

    // The radii are 2 across and 1 down. From the centre (4, 4) the blur must reach x = 6 and y =
    // 5 but leave x = 7 and y = 6 at exactly 0.
    gool::dib32::reflect_blur(*picture, 2, 1);
    uint32_t centre = pixel_at(*picture, 4, 4);
    EXPECT_LT(centre & 0xFF, 255u);
    EXPECT_GT(centre & 0xFF, 0u);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ((centre >> (8 * b)) & 0xFF, centre & 0xFF) << b; // all four bytes alike
    EXPECT_GT(pixel_at(*picture, 6, 4) & 0xFF, 0u);                // within the horizontal radius
    EXPECT_EQ(pixel_at(*picture, 7, 4), 0u);                       // beyond it
    EXPECT_GT(pixel_at(*picture, 4, 5) & 0xFF, 0u);                // within the vertical one
    EXPECT_EQ(pixel_at(*picture, 4, 6), 0u);
    EXPECT_EQ(pixel_at(*picture, 2, 4), pixel_at(*picture, 6, 4)); // symmetric
}

// The blurred alpha copy by its stated sum, pixel by pixel.
uint8_t model_alpha(gool::dib32& source, int x, int y, int rx, int ry, float spread,
                    uint32_t color) {
    // Adding 1 turns the radii into exclusive bounds and tent heights. A radius of 1 becomes 2,
    // with weights 1, 2, 1 that add up to 4, or 2 squared; the full window therefore weighs rx *
    // rx * ry * ry.
    rx += 1;
    ry += 1;
    // The divisor is the full weight over the spread. Radii 1 and 2 with spread 1.5 give 9 * 4 /
    // 1.5 = 24, so a window of 255s sums to 382 and is capped. With spread 1e9 the quotient 16 /
    // 1e9 truncates to 0, which would divide by zero.
    int64_t n = int64_t(std::trunc(float(ry * ry) * float(rx * rx) / spread));
    if (n == 0) n = 1;
    gool::size extent = source.size();
    int64_t sum = 0;
    // Positions outside the source add nothing while n stays the same, so the sum falls off
    // towards the picture's edges.
    for (int sy = 0; sy < extent.height; ++sy)
        for (int sx = 0; sx < extent.width; ++sx) {
            int dx = std::abs(sx - x), dy = std::abs(sy - y);
            if (dx >= rx || dy >= ry) continue;
            sum += int64_t(pixel_at(source, sx, sy) >> 24) * (rx - dx) * (ry - dy);
        }
    int64_t v = std::min<int64_t>(255, sum / n);
    // The sum becomes a T value, where 255 is fully transparent. For colour TT 0x40 a full sum
    // gives 255 * 191 >> 8 = 190 and so T 65; a sum of 0 gives T 255.
    return uint8_t(255 - ((uint32_t(v) * (255 - (color >> 24))) >> 8));
}

TEST(Blurs, BlurredAlphaCopyFollowsTheTentSumOutsideTheInnerRectangle) {
    auto source = fixtures::make_dib32(
        11, 9, [](int x, int y) { return bgrt(1, 2, 3, uint32_t((x * 37 + y * 53) % 256)); });
    const uint32_t color = 0x40102030; // TT 0x40
    struct {
        int rx, ry;
        float spread;
        rect area;
    } table[] = {
        {1, 2, 1.5f, rect(0, 0, 10, 8)}, // inner rectangle (2, 3, 8, 5) is skipped
        {2, 1, 3.0f, rect(0, 0, 10, 8)},
        {3, 3, 0.5f, rect(4, 4, 6, 6)}, // the inner rectangle is empty: every pixel
        {0, 0, 1.0f, rect(-5, -5, 20, 20)},
        {1, 1, 1e9f, rect(0, 0, 10, 8)}, // a spread so large that n is 0: taken as 1
    };
    for (const auto& row : table) {
        tool::handle<gool::dib32> shadow =
            gool::dib32::blurred_alpha_copy(*source, color, row.spread, row.rx, row.ry, row.area);
        ASSERT_TRUE(shadow);
        // The same margins as in the copy: radius plus 1 on each side. For the row with radii 0
        // this is (-4, -4, 19, 19), which covers the whole 11x9 picture, so that row expects
        // nothing but zeros and never reaches the model.
        rect inner(row.area.left + row.rx + 1, row.area.top + row.ry + 1,
                   row.area.right - row.rx - 1, row.area.bottom - row.ry - 1);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x) {
                uint32_t p = pixel_at(*shadow, x, y);
                if (!inner.is_empty() && inner.contains(point(x, y))) {
                    ASSERT_EQ(p, 0u) << x << ", " << y;
                    continue;
                }
                // The colour argument has blue in bits 16 to 23 and red in the low byte, the
                // reverse of a pixel in memory. 0x40102030 must come out as blue 0x10, green 0x20,
                // red 0x30.
                ASSERT_EQ(p & 0x00FFFFFF, bgrt(0x10, 0x20, 0x30, 0)) << x << ", " << y;
                ASSERT_EQ(p >> 24, model_alpha(*source, x, y, row.rx, row.ry, row.spread, color))
                    << row.rx << "/" << row.ry << " at " << x << ", " << y;
            }
    }
    // A source without pixels yields a null handle rather than an empty picture, so callers have
    // to test the result.
    tool::handle<gool::dib32> invalid(new gool::dib32(0, 0));
    EXPECT_FALSE(gool::dib32::blurred_alpha_copy(*invalid, color, 1, 1, 1, rect()));
}

TEST(Blurs, RowTablesPointAtEveryRowFromTheTop) {
    auto picture = fixtures::solid_dib32(3, 4, 0);
    tool::array<uint8_t*> rows = gool::row_table(*picture);
    ASSERT_EQ(rows.size(), 4);
    // The entries are addresses inside the picture's own pixels, not copies. They follow row(y)
    // whatever order the rows have in memory, and hold only as long as the picture lives.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(rows[y], picture->row(y));
    // One zero dimension makes the picture invalid. The table is then empty even though a height
    // of 3 was asked for.
    tool::handle<gool::dib32> invalid(new gool::dib32(0, 3));
    EXPECT_EQ(gool::row_table(*invalid).size(), 0);
}

} // namespace
