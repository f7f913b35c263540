// The SVG image kind: the probe, the fixed size, drawing 1:1 through a surface with one
// rendering per drawing size, and the debug line of an error.
#include "core/tool_debug.h"
#include "graphics/image_factory.h"
#include "graphics/image_surfaces.h"
#include "graphics/svg/svg_image.h"
#include "tests/graphics/svg_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the raw pointer that the probe returns into a handle, so each caller here owns its image
// and a refusal reads as false. The length comes from the string, not from a terminator.
tool::handle<gool::image> probe(const std::string& bytes) {
    return tool::handle<gool::image>(
        gool::svg_image_probe(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

TEST(SvgImage, ProbeLooksForTheTagInTheFirst512Bytes) {
    EXPECT_TRUE(probe("<svg/>"));
    EXPECT_TRUE(probe("<?xml version='1.0'?>\n<svg width='1'/>"));
    // The tag takes bytes 500 to 505, so it still lies wholly inside the probed range.
    EXPECT_TRUE(probe(std::string(500, ' ') + "<svg/>"));
    // The comment opener, the dashes and the closer take 4 + 520 + 3 bytes, which puts the tag at
    // offset 527.
    EXPECT_FALSE(probe("<!--" + std::string(520, '-') + "--><svg/>")) << "after byte 512";
    EXPECT_FALSE(probe("<SVG/>")) << "upper case";
    EXPECT_FALSE(probe("<sv"));
    EXPECT_FALSE(probe(""));
    EXPECT_FALSE(gool::svg_image_probe(nullptr, 0));
    std::string text = "<svg><rect width='1' height='1'/></svg>";
    tool::handle<gool::image> picture = probe(text);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type, gool::image_type_svg);
    ASSERT_EQ(picture->data.size(), int(text.size()));
    // The image keeps the source text byte for byte; nothing is normalised on the way in.
    EXPECT_EQ(std::string(picture->data.begin(), picture->data.end()), text);
    EXPECT_TRUE(picture->is_valid());
}

TEST(SvgImage, TheFactoryMakesSvgImagesOfType5) {
    std::string text = "<?xml version='1.0'?><svg><circle r='2'/></svg>";
    tool::handle<gool::image> picture(gool::image_from_bytes(
        "res:a.svg", reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type, gool::image_type_svg);
    EXPECT_EQ(std::string(picture->url.c_str()), "res:a.svg");
    EXPECT_EQ(std::string(picture->data.begin(), picture->data.end()), text);
    // The document declares no size, so this is the fixed width.
    EXPECT_EQ(picture->size().width, 300);
    // Upper case, or the tag past the first 512 bytes, is not an SVG image.
    std::string late = std::string(600, ' ') + "<svg/>";
    EXPECT_FALSE(tool::handle<gool::image>(
        gool::image_from_bytes("x", reinterpret_cast<const uint8_t*>(late.data()), late.size())));
    std::string upper = "<SVG></SVG>";
    EXPECT_FALSE(tool::handle<gool::image>(
        gool::image_from_bytes("x", reinterpret_cast<const uint8_t*>(upper.data()), upper.size())));
}

TEST(SvgImage, SizeIsFixedWhateverTheDocumentDeclares) {
    // Three sizes are on offer here (20 by 10, and a 2 by 1 view box) and none of them may reach
    // size() or natural_size().
    tool::handle<gool::image> picture = probe("<svg width='20' height='10' viewBox='0 0 2 1'/>");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size().width, 300);
    EXPECT_EQ(picture->size().height, 150);
    EXPECT_EQ(picture->natural_size().width, 300);
    EXPECT_EQ(picture->natural_size().height, 150);
}

TEST(SvgImage, RendersOncePerDrawingSizeAndDrawsOneToOne) {
    tool::handle<gool::image> picture =
        probe("<svg><rect x='10' y='10' width='20' height='20' fill='red'/></svg>");
    // The handle is typed as the base image, while rendering() and draw_into() are called on the
    // SVG type. The handle keeps ownership; this pointer is valid only as long as it lives.
    auto* svg = static_cast<gool::svg_image*>(picture.ptr());
    tool::handle<gool::dib32> target(new gool::dib32(300, 200));
    // The top byte holds 255 minus alpha, so 0xFF there means fully transparent.
    target->clear(0xFF000000u); // transparent black
    {
        gool::dib_surface surface(target, false);
        // Rectangle corners are inclusive: 50 to 149 and 40 to 139 make a destination of 100 by
        // 100. The rendering takes that size, not the 300 by 150 of the source rectangle.
        svg->draw(&surface, gool::rect(50, 40, 149, 139), gool::rect(0, 0, 299, 149));
        gool::dib32* first = svg->rendering();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->size().width, 100);
        EXPECT_EQ(first->size().height, 100);
        // The same size again draws the cached rendering.
        svg->draw(&surface, gool::rect(0, 0, 99, 99), gool::rect(0, 0, 1, 1));
        // The same pointer proves the reuse, although both the position and the source rectangle
        // changed.
        EXPECT_EQ(svg->rendering(), first);
        // Another size renders again.
        svg->draw_into(&surface, gool::rect(0, 100, 199, 199));
        ASSERT_TRUE(svg->rendering());
        EXPECT_EQ(svg->rendering()->size().width, 200);
        EXPECT_EQ(svg->rendering()->size().height, 100);
    }
    // The rendering at (50, 40): the rectangle from (60, 50) to (79, 69) in red.
    auto pixel = [&](int x, int y) { return gool::load_pixel(target->row(y) + x * 4); };
    // The second draw covered this point as well, with a transparent part of its rendering, and
    // the red had to survive it.
    EXPECT_EQ(pixel(65, 55) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(65, 55) >> 24, 0u) << "opaque";
    EXPECT_EQ(pixel(55, 45) >> 24, 255u) << "transparent around the shape";
    // A destination of no size draws nothing and keeps the rendering.
    gool::dib32* kept = svg->rendering();
    gool::dib_surface surface(target, false);
    // With inclusive corners, 0 to -1 is a width and height of zero.
    svg->draw(&surface, gool::rect(0, 0, -1, -1), gool::rect(0, 0, 0, 0));
    EXPECT_EQ(svg->rendering(), kept);
}

TEST(SvgImage, OverTheImageLimitNothingIsRendered) {
    tool::handle<gool::image> picture = probe("<svg><rect width='1' height='1'/></svg>");
    auto* svg = static_cast<gool::svg_image*>(picture.ptr());
    EXPECT_FALSE(svg->render(1 << 15, 1 << 14)); // 2^29 pixels
    EXPECT_FALSE(svg->render(0, 10));
    tool::handle<gool::dib32> target(new gool::dib32(4, 4));
    gool::dib_surface surface(target, false);
    // The inclusive corners give the same 2^29 pixels as the direct call above, so drawing meets
    // the limit too and leaves no rendering behind.
    svg->draw(&surface, gool::rect(0, 0, (1 << 15) - 1, (1 << 14) - 1), gool::rect(0, 0, 0, 0));
    EXPECT_FALSE(svg->rendering());
}

TEST(SvgImage, SemiTransparentPixelsHoldStraightColours) {
    auto pic = svg_test::render("<svg><rect width='64' height='64' fill='#4080c0' "
                                "opacity='0.5'/></svg>");
    // The centre is far from the edges, so anti-aliasing cannot change the value. Colours
    // multiplied by alpha would read about 0x20, 0x40, 0x60 here, well outside the tolerance of 2.
    svg_test::rgba p = pic.at(32, 32);
    EXPECT_TRUE(svg_test::near(p.a, 128, 1)) << p.a;
    EXPECT_TRUE(svg_test::near(p.r, 0x40, 2) && svg_test::near(p.g, 0x80, 2) &&
                svg_test::near(p.b, 0xC0, 2))
        << p.r << "," << p.g << "," << p.b;
}

// Gathers the debug output one character at a time. The receiver is a static function, so the
// object it appends to travels as the callback's first parameter.
struct debug_capture {
    std::u16string text;
    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<debug_capture*>(parameter)->text += char16_t(character);
    }
};

TEST(SvgImage, AnErrorGoesOnceToTheDebugChannelAndWhatWasDrawnStays) {
    debug_capture capture;
    tool::setup_debug_output(&capture, &debug_capture::receive);
    std::string text = "<svg><rect width='8' height='8'/><rect width='x' height='1'/>"
                       "<rect x='20' width='8' height='8'/></svg>";
    auto pic = svg_test::render(text);
    // The channel holds a pointer to the local capture, so it is detached before the checks and
    // before the capture goes out of scope.
    tool::setup_debug_output(nullptr, nullptr);
    // Only the first 8 by 8 rectangle counts. Had reading gone on after the error, the third one
    // would bring the total to 128.
    EXPECT_EQ(pic.covered(), 64);
    // The search skips the first rectangle, whose height is 8. One byte before the match is the
    // space just past the closing quote of width='x', the value that fails.
    size_t offset = text.find("height='1'") - 1;
    std::string expected = "SVG error 2 at byte " + std::to_string(offset) + "\n";
    EXPECT_EQ(capture.text, std::u16string(expected.begin(), expected.end()));
}

} // namespace
