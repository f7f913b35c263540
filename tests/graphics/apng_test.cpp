// Animated PNG: frame timing, disposal, blending and loops as the fcTL and acTL chunks give
// them, frames equal to the pictures they were made from, a hidden default image, the ends of
// an animation (a frame outside the canvas, a chunk out of sequence, cut data, the pixel limit,
// a frame count that no file holds), and apngasm's files composed like apngdis does.
#include "tests/graphics/codec_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace codec_fixtures;

test_support::png_picture known(const std::string& name) {
    test_support::png_picture picture;
    EXPECT_TRUE(test_support::read_png(std::string(VANTLE_TEST_DATA) + "/images/" + name, picture))
        << name;
    return picture;
}

// Frame k of the fixtures' animations (make_fixtures.py, frame_pattern): red, green, blue.
std::array<int, 3> pattern(int k, int x, int y) {
    return {(40 * k + 7 * x) & 255, (90 + 11 * y) & 255, (200 - 30 * k) & 255};
}

struct frame_expectation {
    int delay, dispose, blend, x, y;
    const char* picture;
};

TEST(AnimatedPng, FramesCarryTheirTimingDisposalBlendAndPictures) {
    tool::handle<gool::image> picture = decode(fixture("apng_cases.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type, gool::image_type_png);
    gool::animated_image* a = animation(picture);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->is_valid());
    EXPECT_EQ(a->size(), gool::size(12, 10));
    EXPECT_EQ(a->loop_count, 0);
    // Delays 1/0 (a denominator of 0 counts as 100), 0/5 and 1/3000 (0 after the division);
    // dispose none, background, previous; blend source, over, source.
    const frame_expectation expected[] = {
        {10, 1, 1, 0, 0, "apng_known_0.png"},
        {1, 2, 0, 3, 2, "apng_known_1.png"},
        {1, 3, 1, 7, 5, "apng_known_2.png"},
    };
    ASSERT_EQ(a->frames.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const gool::animation_frame& f = a->frames[i];
        EXPECT_EQ(f.delay, expected[i].delay);
        EXPECT_EQ(f.dispose, expected[i].dispose);
        EXPECT_EQ(f.blend, expected[i].blend);
        EXPECT_EQ(f.x, expected[i].x);
        EXPECT_EQ(f.y, expected[i].y);
        EXPECT_TRUE(is_dib32(f.picture));
        EXPECT_EQ(differing_pixels(f.picture, known(expected[i].picture)), 0);
    }

    tool::handle<gool::image> looped = decode(fixture("apng_loop3.png"));
    ASSERT_TRUE(animation(looped));
    EXPECT_EQ(animation(looped)->loop_count, 3);
    EXPECT_EQ(animation(looped)->frames.size(), 2);
}

TEST(AnimatedPng, OneFrameIsThePlainImage) {
    tool::handle<gool::image> picture = decode(fixture("apng_one_frame.png"));
    ASSERT_TRUE(picture);
    EXPECT_FALSE(animation(picture));
    EXPECT_EQ(picture->type, gool::image_type_png);
    EXPECT_EQ(differing_pixels(picture, known("apng_known_0.png")), 0);
}

TEST(AnimatedPng, AHiddenDefaultImageIsNotAFrame) {
    tool::handle<gool::image> picture = decode(fixture("apng_hidden_default.png"));
    gool::animated_image* a = animation(picture);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->frames.size(), 2);
    EXPECT_EQ(a->frames[0].picture->size(), gool::size(12, 10));
    EXPECT_EQ(a->frames[1].picture->size(), gool::size(4, 4));
    EXPECT_EQ(a->frames[1].x, 8);
    EXPECT_EQ(a->frames[1].y, 6);
    for (int i = 0; i < 2; ++i) {
        bgrt_pixel p = pixel(a->frames[i].picture, 1, 2);
        std::array<int, 3> e = pattern(3 + i, 1, 2);
        EXPECT_EQ(p.red, e[0]) << i;
        EXPECT_EQ(p.green, e[1]) << i;
        EXPECT_EQ(p.blue, e[2]) << i;
    }
}

TEST(AnimatedPng, AnimationsEndBeforeABrokenFrameAndSayWhy) {
    struct {
        const char* name;
        int frames;
        const char* reason;
    } cases[] = {
        {"apng_outside_canvas.png", 2, "a frame outside the canvas"},
        {"apng_out_of_sequence.png", 2, "an animation chunk out of sequence"},
        // A frame count no file could hold is not a size: the frames present are read at once.
        {"apng_announces_2p31.png", 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        debug_capture debug;
        auto start = std::chrono::steady_clock::now();
        tool::handle<gool::image> picture = decode(fixture(c.name), c.name);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        gool::animated_image* a = animation(picture);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->frames.size(), c.frames);
        if (!c.reason) {
            EXPECT_EQ(debug.text(), "");
            continue;
        }
        EXPECT_EQ(debug.lines(), 1);
        EXPECT_NE(debug.text().find(c.name), std::string::npos) << debug.text();
        EXPECT_NE(debug.text().find(c.reason), std::string::npos) << debug.text();
    }
}

TEST(AnimatedPng, CutDataKeepsTheFramesBefore) {
    std::vector<uint8_t> file = fixture("apng_cases.png");
    ASSERT_FALSE(file.empty());
    // The offsets of the fcTL chunks: a cut inside frame k's data leaves frames 0 .. k-1.
    std::vector<size_t> controls;
    for (size_t i = 8; i + 8 <= file.size();) {
        uint32_t n = uint32_t(file[i]) << 24 | file[i + 1] << 16 | file[i + 2] << 8 | file[i + 3];
        if (std::memcmp(&file[i + 4], "fcTL", 4) == 0) controls.push_back(i);
        i += 12 + n;
    }
    ASSERT_EQ(controls.size(), 3u);
    tool::handle<gool::image> two =
        decode(std::vector<uint8_t>(file.begin(), file.begin() + long(controls[2] + 26 + 12 + 30)));
    ASSERT_TRUE(animation(two));
    EXPECT_EQ(animation(two)->frames.size(), 2);
    tool::handle<gool::image> one =
        decode(std::vector<uint8_t>(file.begin(), file.begin() + long(controls[1] + 26 + 12 + 20)));
    ASSERT_TRUE(one);
    EXPECT_FALSE(animation(one));
    EXPECT_EQ(differing_pixels(one, known("apng_known_0.png")), 0);
}

TEST(AnimatedPng, FramesPastThePixelLimitEndTheAnimation) {
    std::vector<uint8_t> file = fixture("apng_cases.png");
    gool::decode_limits limits;
    {
        // Canvas and frames 0 and 1 (120 + 24 pixels) fit, frame 2 (25) does not.
        limits.max_pixels = 144;
        limit_scope lowered(limits);
        debug_capture debug;
        tool::handle<gool::image> picture = decode(file, "res:cases.png");
        ASSERT_TRUE(animation(picture));
        EXPECT_EQ(animation(picture)->frames.size(), 2);
        EXPECT_NE(debug.text().find("res:cases.png"), std::string::npos) << debug.text();
        EXPECT_NE(debug.text().find("more than 144 pixels"), std::string::npos) << debug.text();
    }
    {
        // Only frame 0 fits: its plain image.
        limits.max_pixels = 125;
        limit_scope lowered(limits);
        tool::handle<gool::image> picture = decode(file);
        ASSERT_TRUE(picture);
        EXPECT_FALSE(animation(picture));
        EXPECT_EQ(picture->size(), gool::size(12, 10));
    }
    {
        // The canvas itself is past the limit: nothing.
        limits.max_pixels = 100;
        limit_scope lowered(limits);
        EXPECT_FALSE(decode(file));
    }
}

// An RGBA canvas composed frame by frame by the animated-PNG rules, as apngdis writes frames.
struct canvas {
    int width, height;
    std::vector<std::array<int, 4>> pixels; // blue, green, red, alpha

    canvas(int w, int h) : width(w), height(h), pixels(size_t(w * h), {0, 0, 0, 0}) {}
    std::array<int, 4>& at(int x, int y) { return pixels[size_t(y * width + x)]; }
};

TEST(AnimatedPng, ApngasmFilesComposeToApngdisFrames) {
    tool::handle<gool::image> picture = decode(fixture("apngasm_anim.png"));
    gool::animated_image* a = animation(picture);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->loop_count, 2);
    ASSERT_EQ(a->frames.size(), 3);
    canvas c(a->canvas_width, a->canvas_height);
    for (int i = 0; i < a->frames.size(); ++i) {
        SCOPED_TRACE(i);
        const gool::animation_frame& f = a->frames[i];
        EXPECT_EQ(f.delay, 30);
        canvas saved = c;
        gool::size extent = f.picture->size();
        for (int y = 0; y < extent.height; ++y)
            for (int x = 0; x < extent.width; ++x) {
                bgrt_pixel p = pixel(f.picture, x, y);
                std::array<int, 4> s = {p.blue, p.green, p.red, 255 - p.t};
                std::array<int, 4>& d = c.at(f.x + x, f.y + y);
                // Over with alpha 0 or 255 only (what these frames hold), or source.
                if (f.blend == 1 || s[3] == 255) d = s;
            }
        test_support::png_picture reference =
            known("apngdis_frame" + std::to_string(i + 1) + ".png");
        ASSERT_EQ(reference.width, c.width);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* r = reference.at(x, y);
                const std::array<int, 4>& p = c.at(x, y);
                bool same =
                    p[3] == r[3] && (r[3] == 0 || (p[0] == r[0] && p[1] == r[1] && p[2] == r[2]));
                wrong += !same;
            }
        EXPECT_EQ(wrong, 0);
        if (f.dispose == 2)
            for (int y = 0; y < extent.height; ++y)
                for (int x = 0; x < extent.width; ++x)
                    c.at(f.x + x, f.y + y) = {0, 0, 0, 0};
        if (f.dispose == 3) c = saved;
    }
}

} // namespace
