// Box decoration of rich styles, by pixels: dotted borders, plain and gradient backgrounds and
// a positioned background image. The boxes are written to a PNG for a person to look at.
#include "richdoc/rich_style.h"

#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/richdoc/rich_pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::pixel_at;
using rubric::style;

// Doubles as the fill of a fresh target and as the value that means nothing was painted there, so
// white paint would go unnoticed.
constexpr uint32_t white_pixel = 0x00FFFFFFu;

class BoxPainting : public ::testing::Test {
protected:
    void SetUp() override { target = fixtures::solid_dib32(width, height, white_pixel); }

    // Corners are inclusive: y 0 to 37 is 38 rows. Each call wraps the same target in a new
    // surface, so several paints in one test add up in one picture.
    void paint(const style& s, int x1, int y1, int x2, int y2) {
        gool::dib_surface surface(target, false);
        s.paint_box(nullptr, &surface, x1, y1, x2, y2);
    }

    void save(const char* name) { rich_test::save_picture(*target, width, height, name); }

    static constexpr int width = 160, height = 60;
    tool::handle<gool::dib32> target;
};

TEST_F(BoxPainting, DottedBorderIsDashesOfItsWidth) {
    style s;
    s.box.border_widths[rubric::side_left].set_pixels(2);
    s.box.border_styles[rubric::side_left] = 1; // dotted
    s.box.border_colors[rubric::side_left] = 0x0000FF;
    // The bottom row is 37 so that the seventh dash, rows 36 and 37, comes out whole.
    paint(s, 0, 0, 39, 37);
    // 38 rows: dashes of 2 starting every 6 rows, from the first row to the last.
    for (int y = 0; y < 38; ++y) {
        bool on = y % 6 < 2;
        EXPECT_EQ(pixel_at(*target, 0, y) != white_pixel, on) << y;
        EXPECT_EQ(pixel_at(*target, 1, y) != white_pixel, on) << y;
        EXPECT_EQ(pixel_at(*target, 2, y), white_pixel) << y;
    }
    save("rich_box_dotted.png");
}

TEST_F(BoxPainting, CornersGiveAPlainFillOrAGradient) {
    style plain;
    // Four equal corner colours must give one flat fill, which the pixels at 10, 10 and 49, 49
    // compare.
    for (uint32_t& c : plain.box.background_colors)
        c = 0x00FF00;
    plain.box.border_widths[rubric::side_top].set_pixels(3);
    plain.box.border_styles[rubric::side_top] = 3;
    plain.box.border_colors[rubric::side_top] = 0x000000;
    paint(plain, 0, 0, 49, 49);
    uint32_t fill = pixel_at(*target, 10, 10);
    EXPECT_NE(fill, white_pixel);
    EXPECT_EQ(pixel_at(*target, 49, 49), fill);
    // The 3 pixel border takes rows 0 to 2, so row 3 is the first to show the fill.
    EXPECT_EQ(pixel_at(*target, 0, 3), fill);
    EXPECT_NE(pixel_at(*target, 0, 2), fill); // the top border over the fill

    style gradient;
    gradient.box.background_colors[0] = gradient.box.background_colors[1] = 0x00FF00;
    gradient.box.background_colors[2] = gradient.box.background_colors[3] = 0xFF0000;
    // Starts at x 60, clear of the plain box that ends at 49, so both stay in the saved picture.
    paint(gradient, 60, 0, 109, 49);
    EXPECT_NE(pixel_at(*target, 60, 0), pixel_at(*target, 109, 49));
    save("rich_box_corners.png");
}

TEST_F(BoxPainting, HalfPositionCentresTheImage) {
    // Declared before the style, which refers to it by address, so that it is destroyed after it.
    html::image_table images;
    images.push(html::image_entry{"dot.png", 1, fixtures::solid_dib32(20, 20, 0x000000FFu)});
    style s;
    s.box.background_image = html::image_ref(&images, 0);
    s.box.background_repeat = 1; // no-repeat
    // The percentage applies to the space left over: the box is 100 wide and the image 20, so 50%
    // of 80 puts it 40 in, on columns 50 to 69.
    s.box.background_position_x.set_percent(50, html::percent_of_own_direction);
    s.box.background_position_y.set_pixels(0);
    paint(s, 10, 5, 109, 54);
    EXPECT_EQ(pixel_at(*target, 10 + 39, 10), white_pixel);
    EXPECT_NE(pixel_at(*target, 10 + 40, 10), white_pixel);
    EXPECT_NE(pixel_at(*target, 10 + 59, 24), white_pixel);
    EXPECT_EQ(pixel_at(*target, 10 + 60, 10), white_pixel);
    // With no vertical offset the image fills rows 5 to 24, so row 25 is the first below it.
    EXPECT_EQ(pixel_at(*target, 10 + 40, 25), white_pixel);
    save("rich_box_image.png");

    // A style with nothing set paints nothing.
    target = fixtures::solid_dib32(width, height, white_pixel);
    // Needs the fresh target, as the image painted before would fail the checks for white.
    paint(style(), 0, 0, 99, 49);
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 7)
            ASSERT_EQ(pixel_at(*target, x, y), white_pixel);
}

} // namespace
