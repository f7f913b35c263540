// A scene of shapes, strokes, gradients, composition, an image and text drawn through the vector
// canvas and written as a PNG for a person to look at: into $VANTLE_SCENE_DIR when set, else
// beside the test program (in the build tree). A few pixels that matter are checked as well.
#include "graphics/canvas/agg2d.h"

#include "tests/graphics/agg2d_test_canvas.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using agg2d_test::canvas;
using agg2d_test::canvas_buffer;
using agg2d_test::pixel;
using color = agg2d::color;

constexpr int scene_width = 640;
constexpr int scene_height = 400;

std::string scene_directory() {
    if (const char* dir = std::getenv("VANTLE_SCENE_DIR"); dir && *dir) return dir;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    std::string path(exe, size_t(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

void draw_scene(agg2d& gfx) {
    gfx.set_flip_text(true);
    gfx.set_anti_alias_gamma(1.4);
    gfx.update_gamma();

    // Background: a soft vertical gradient.
    gfx.no_line();
    gfx.linear_gradient(agg2d::FILL_PAINT, color(250, 250, 255, 255), color(220, 228, 240, 255), 0,
                        0, 0, scene_height);
    gfx.rectangle(0, 0, scene_width, scene_height);

    // A rounded panel with a linear gradient and an outline.
    gfx.line_color_rgba(40, 60, 120);
    gfx.line_width(3);
    gfx.linear_gradient(agg2d::FILL_PAINT, color(90, 150, 255, 255), color(20, 40, 120, 255), 20,
                        20, 220, 180);
    gfx.rounded_rect(20, 20, 220, 180, 24);

    // A sphere: radial gradient with a focal highlight from a prepared table.
    color table[256];
    for (int i = 0; i < 256; ++i) {
        double t = i / 255.0;
        table[i] = color(agg::int8u(255 - 200 * t), agg::int8u(230 - 200 * t),
                         agg::int8u(120 - 100 * t), 255);
    }
    gfx.no_line();
    gfx.reset_path();
    gfx.add_ellipse(agg2d::CCW, 330, 100, 80, 80);
    gfx.radial_gradient_table(agg2d::FILL_PAINT, table, agg::trans_affine(), agg2d::SPREAD_PAD,
                              agg2d::USER_SPACE, 330, 100, 80, 300, 70, 1.0);
    gfx.draw_path(agg2d::FILL_ONLY);

    // A conic wheel behind a star.
    gfx.angle_gradient(color(255, 60, 60, 255), color(60, 60, 255, 255), 520, 100, -agg2d::pi / 2,
                       agg2d::pi);
    gfx.ellipse(520, 100, 80, 80);
    gfx.fill_color_rgba(255, 255, 255, 200);
    gfx.line_color_rgba(30, 30, 30);
    gfx.line_width(2);
    gfx.star(7, 520, 100, 25, 60, -agg2d::pi / 2);

    // Spread modes side by side.
    color stripes[256];
    for (int i = 0; i < 256; ++i)
        stripes[i] = color(agg::int8u(i), agg::int8u(120), agg::int8u(255 - i), 255);
    const int spreads[] = {agg2d::SPREAD_PAD, agg2d::SPREAD_REFLECT, agg2d::SPREAD_REPEAT};
    for (int k = 0; k < 3; ++k) {
        double x = 20 + k * 70;
        gfx.reset_path();
        gfx.add_rectangle(x, 200, x + 60, 260);
        gfx.linear_gradient_table(agg2d::FILL_PAINT, stripes, agg::trans_affine(), spreads[k],
                                  agg2d::USER_SPACE, x + 20, 0, x + 40, 0, 1.0);
        gfx.draw_path(agg2d::FILL_ONLY);
    }

    // Strokes: joins and caps on a zigzag, a rotated and skewed ellipse outline, a dashed-free
    // polyline with a gradient line paint.
    const double zigzag[] = {240, 260, 270, 200, 300, 260, 330, 200, 360, 260};
    const int joins[] = {agg2d::JOIN_MITER, agg2d::JOIN_ROUND, agg2d::JOIN_BEVEL};
    gfx.no_fill();
    for (int k = 0; k < 3; ++k) {
        agg2d::state saved;
        gfx.save_state(saved);
        gfx.translate(k * 40, 0);
        gfx.line_color_rgba(40 + 80 * k, 80, 160 - 50 * k);
        gfx.line_width(10);
        EXPECT_TRUE(gfx.set_line_join(joins[k]));
        EXPECT_TRUE(gfx.set_line_cap(k == 0   ? agg2d::CAP_BUTT
                                     : k == 1 ? agg2d::CAP_ROUND
                                              : agg2d::CAP_SQUARE));
        gfx.polyline(zigzag, 5, agg2d::OPEN);
        gfx.restore_state(saved);
    }
    {
        agg2d::state saved;
        gfx.save_state(saved);
        gfx.translate(560, 240);
        gfx.rotate(agg2d::pi / 6);
        gfx.skew(0.3, 0);
        gfx.line_width(4);
        gfx.linear_gradient(agg2d::LINE_PAINT, color(255, 0, 128, 255), color(0, 160, 80, 255), -50,
                            0, 50, 0);
        gfx.ellipse(0, 0, 50, 25);
        gfx.restore_state(saved);
    }

    // Composition: three translucent discs multiplied onto the background.
    EXPECT_TRUE(gfx.set_blend_mode(agg2d::BLEND_MULTIPLY));
    gfx.no_line();
    const color discs[] = {color(255, 80, 80, 255), color(80, 255, 80, 255),
                           color(80, 80, 255, 255)};
    for (int k = 0; k < 3; ++k) {
        gfx.fill_color(discs[k]);
        gfx.ellipse(80 + 30 * std::cos(k * 2.0944), 320 + 30 * std::sin(k * 2.0944), 40, 40);
    }
    EXPECT_TRUE(gfx.set_blend_mode(agg2d::BLEND_ALPHA));

    // An image: an 8 x 8 checker, rotated and enlarged with bilinear sampling.
    canvas_buffer checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &checker.bytes[(size_t(y) * 8 + x) * 4];
            bool dark = (x + y) % 2 != 0;
            p[0] = dark ? 60 : 240;
            p[1] = dark ? 40 : 200;
            p[2] = dark ? 20 : 120;
            p[3] = 255;
        }
    agg2d::image img(checker.bytes.data(), 8, 8, checker.stride());
    {
        agg2d::state saved;
        gfx.save_state(saved);
        gfx.rotate_around(agg2d::pi / 8, 220, 330);
        gfx.transform_image_rect(img, 180, 290, 260, 370);
        gfx.restore_state(saved);
    }

    // Text: filled with a gradient and outlined, then plain, centred, and at an angle.
    gfx.font("DejaVu Sans", true, false, 40, 0);
    gfx.linear_gradient(agg2d::FILL_PAINT, color(255, 200, 0, 255), color(220, 40, 0, 255), 0, 290,
                        0, 330);
    gfx.line_color_rgba(60, 20, 0);
    gfx.line_width(1);
    gfx.text(u"Vector canvas", 13, 290, 330);
    gfx.no_line();
    gfx.fill_color_rgba(30, 30, 60);
    gfx.font("DejaVu Serif", false, true, 18, 0);
    gfx.set_text_alignment(agg2d::ALIGN_CENTER, agg2d::ALIGN_TOP);
    gfx.text(u"paths \u00b7 gradients \u00b7 strokes \u00b7 text", 39, 440, 345);
    gfx.font("DejaVu Sans", false, false, 14, -agg2d::pi / 2);
    gfx.set_text_alignment(agg2d::ALIGN_LEFT, agg2d::ALIGN_BOTTOM);
    gfx.text(u"rotated text", 12, 628, 380);
}

TEST(Agg2dScene, DrawsShapesGradientsAndTextToAPicture) {
    canvas c(scene_width, scene_height);
    draw_scene(c.gfx);

    // The background covers everything; the pieces are where they were drawn.
    EXPECT_EQ(c.covered(), scene_width * scene_height);
    pixel panel = c.at(120, 100);
    EXPECT_GT(panel.b, panel.r); // blue panel
    pixel outline = c.at(20, 100);
    EXPECT_LT(outline.r, 80);
    pixel highlight = c.at(300, 70), rim = c.at(330, 176);
    EXPECT_GT(highlight.r, rim.r); // the sphere is light at its focus
    pixel star_centre = c.at(520, 100);
    EXPECT_GT(star_centre.g, 200); // white star over the wheel
    pixel overlap = c.at(80, 320);
    EXPECT_LT(overlap.r, 120); // the three multiplied discs darken each other
    EXPECT_LT(overlap.g, 120);
    int text_pixels = 0;
    for (int y = 295; y < 332; ++y)
        for (int x = 290; x < 620; ++x)
            text_pixels += c.at(x, y).r > 180 && c.at(x, y).b < 80;
    EXPECT_GT(text_pixels, 500); // the orange title

    std::string path = scene_directory() + "/agg2d_scene.png";
    ASSERT_TRUE(test_support::write_png(path, c.width, c.height, c.bytes.data(), c.stride(),
                                        test_support::png_alpha::keep))
        << path;
    std::printf("vector canvas scene: %s\n", path.c_str());

    test_support::png_picture read;
    ASSERT_TRUE(test_support::read_png(path, read)) << path;
    EXPECT_EQ(read.width, scene_width);
    EXPECT_EQ(read.height, scene_height);
}

} // namespace
