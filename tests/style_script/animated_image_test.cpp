// Animated images on the manual clock: a box whose background is an animated GIF or PNG shows,
// after each step of its animator, the whole frame that gifsicle's unoptimised explosion or
// apngdis gives; a loop count of 2 ends the play after three passes and 0 plays on; an image
// that has nothing to play starts no animator.
#include "graphics/codecs/animated_image.h"
#include "platform/host/host_clock.h"
#include "style_script/html_animator.h"
#include "tests/graphics/codec_fixtures.h"
#include "tests/support/png_io.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using codec_fixtures::decode;
using codec_fixtures::fixture;

// A picture's pixels as blue, green, red, alpha.
struct reference_frame {
    int width = 0, height = 0;
    std::vector<std::array<int, 4>> pixels;
};

reference_frame from_image(gool::image* picture) {
    reference_frame f;
    if (!picture) return f;
    f.width = picture->size().width;
    f.height = picture->size().height;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            codec_fixtures::bgrt_pixel p = codec_fixtures::pixel(picture, x, y);
            f.pixels.push_back({p.blue, p.green, p.red, 255 - p.t});
        }
    return f;
}

reference_frame gif_frame(const std::string& name) {
    tool::handle<gool::image> picture = decode(fixture(name));
    EXPECT_TRUE(picture) << name;
    return from_image(picture.ptr());
}

reference_frame png_frame(const std::string& name) {
    test_support::png_picture png;
    EXPECT_TRUE(test_support::read_png(std::string(VANTLE_TEST_DATA) + "/images/" + name, png))
        << name;
    reference_frame f;
    f.width = png.width;
    f.height = png.height;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* p = png.at(x, y);
            f.pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    return f;
}

// A page of one box at (0, 0) of the image's canvas size with the image as its background, on
// white, whose animator starts at the first paint after the setup.
class AnimatedImage : public ::testing::Test {
protected:
    void TearDown() override {
        if (page) page->view.stop_all_animations();
        page.reset();
        host_clock_use_real();
    }
    void show(tool::handle<gool::image> picture, const gool::size& box) {
        host_clock_use_manual(0, 1000);
        test_support::render_options options;
        options.images.push_back({"file:///paint/anim.img", picture});
        page = test_support::render_document(
            "<html><body style='margin: 0'><div id=b style='width: " + std::to_string(box.width) +
                "px; height: " + std::to_string(box.height) +
                "px; background-image: url(anim.img); background-repeat: no-repeat'></div>"
                "</body></html>",
            gool::size(60, 40), options);
        page->view.animators_start = true;
        image = dynamic_cast<gool::animated_image*>(picture.ptr());
        element = page->by_id(u"b");
        page->repaint();
    }
    html::image_animator* animator() {
        return dynamic_cast<html::image_animator*>(element->animator.ptr());
    }
    // Pixels of the page that differ from the frame laid over white.
    int differing(const reference_frame& f) {
        int wrong = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const std::array<int, 4>& p = f.pixels[size_t(y * f.width + x)];
                uint32_t expected = 0xFFFFFF;
                if (p[3] == 255) expected = uint32_t(p[2] << 16 | p[1] << 8 | p[0]);
                wrong += page->rgb(x, y) != expected;
            }
        return wrong;
    }
    // Steps the view when the image's next frame is due and paints again; false once the
    // animation has ended.
    bool step() {
        if (!animator() || !image) return false;
        (void)page->view.step_animations(image->next_frame_time);
        page->repaint();
        return animator() != nullptr;
    }

    std::unique_ptr<test_support::rendered_document> page;
    html::block* element = nullptr;
    gool::animated_image* image = nullptr;
};

TEST_F(AnimatedImage, GifFramesEqualGifsiclesWholeFramesAndTwoLoopsMakeThreePasses) {
    tool::handle<gool::image> picture = decode(fixture("gifsicle_disposals.gif"));
    gool::animated_image* a = dynamic_cast<gool::animated_image*>(picture.ptr());
    ASSERT_TRUE(a);
    ASSERT_EQ(a->frames.size(), 4);
    EXPECT_EQ(a->loop_count, 2);
    std::vector<reference_frame> frames;
    for (int k = 0; k < 4; ++k)
        frames.push_back(gif_frame("gifsicle_disposals_frame" + std::to_string(k) + ".gif"));
    show(picture, a->size());
    ASSERT_TRUE(animator());
    int shown = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int k = 0; k < 4; ++k, ++shown) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " frame " << k);
            EXPECT_EQ(a->frame_index, k);
            EXPECT_EQ(differing(frames[size_t(k)]), 0);
            const bool running = step();
            if (pass == 2 && k == 3)
                EXPECT_FALSE(running) << "past the third pass";
            else
                ASSERT_TRUE(running);
        }
    EXPECT_EQ(shown, 12);
    // The end puts the image back on frame 0, and later paints do not play it again.
    EXPECT_EQ(a->frame_index, 0);
    EXPECT_TRUE(a->played_out);
    page->repaint();
    EXPECT_FALSE(animator());
    EXPECT_EQ(differing(frames[0]), 0);
}

TEST_F(AnimatedImage, FramesWaitTheirDelaysOnTheClock) {
    tool::handle<gool::image> picture = decode(fixture("gifsicle_disposals.gif"));
    gool::animated_image* a = dynamic_cast<gool::animated_image*>(picture.ptr());
    ASSERT_TRUE(a);
    show(picture, a->size());
    html::image_animator* running = animator();
    ASSERT_TRUE(running);
    const uint32_t start = running->start_time;
    EXPECT_EQ(a->next_frame_time, start + 50) << "frame 0 shows for its own delay";
    // Steps before the due time change nothing and wait for the rest.
    (void)page->view.step_animations(start);
    EXPECT_EQ(running->next_time, start + 50);
    (void)page->view.step_animations(start + 49);
    EXPECT_EQ(a->frame_index, 0);
    (void)page->view.step_animations(start + 50);
    EXPECT_EQ(a->frame_index, 1);
    EXPECT_EQ(a->next_frame_time, start + 50 + 70);
    EXPECT_EQ(running->next_time, start + 50 + 70);
}

TEST_F(AnimatedImage, ApngasmFramesEqualApngdisFrames) {
    tool::handle<gool::image> picture = decode(fixture("apngasm_anim.png"));
    gool::animated_image* a = dynamic_cast<gool::animated_image*>(picture.ptr());
    ASSERT_TRUE(a);
    ASSERT_EQ(a->frames.size(), 3);
    show(picture, a->size());
    ASSERT_TRUE(animator());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(differing(png_frame("apngdis_frame" + std::to_string(k + 1) + ".png")), 0);
        ASSERT_TRUE(step());
    }
    EXPECT_EQ(a->frame_index, 0) << "the second pass begins";
}

TEST_F(AnimatedImage, LoopCountZeroPlaysOn) {
    tool::handle<gool::image> picture = decode(fixture("gifsicle_optimised.gif"));
    gool::animated_image* a = dynamic_cast<gool::animated_image*>(picture.ptr());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->loop_count, 0);
    show(picture, a->size());
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(step()) << i;
}

// A frame of a plain 4 x 4 image.
tool::handle<gool::image> square() {
    tool::handle<gool::dib32> d(new gool::dib32(4, 4));
    d->fill_rect(gool::rect(0, 0, 3, 3), 0x000000FF);
    return tool::handle<gool::image>(d.ptr());
}

TEST_F(AnimatedImage, NothingToPlayStartsNoAnimator) {
    struct bad_case {
        const char* what;
        int width, height, frames;
    };
    const bad_case cases[] = {{"no frames", 10, 10, 0},
                              {"a zero-sized canvas", 0, 10, 2},
                              {"a negative canvas", 10, -4, 2}};
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        tool::handle<gool::animated_image> a(new gool::animated_image(c.width, c.height));
        for (int i = 0; i < c.frames; ++i)
            a->add_frame(square().ptr(), 10, 1, gool::point(0, 0), 0);
        show(tool::handle<gool::image>(a.ptr()), gool::size(10, 10));
        EXPECT_FALSE(element->animator);
        EXPECT_FALSE(page->view.create_animator(element, 3, element->get_style(&page->view).ptr()));
        page->view.stop_all_animations();
        page.reset();
    }
}

} // namespace
