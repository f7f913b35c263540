// A test card for a person to look at: fills in every colour form, bevels, gradients, dashed
// edges, hatches, selected text, tiles, nine-part skins, opacities and icons drawn through the
// drawing surfaces, written as test-output/surface_test_card.png under the build tree. A few
// pixels that matter are checked as well.
#include "graphics/codecs/icon_image.h"
#include "graphics/dib_section.h"
#include "graphics/image_surfaces.h"
#include "tests/graphics/surface_fixtures.h"
#include "tests/support/icon_files.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using fixtures::bgrt;
using gool::point;
using gool::rect;

// The drawing calls take an inclusive right and bottom edge, so the whole card is 0..719 by
// 0..519, hence the "- 1" wherever these sizes meet a rectangle.
constexpr int card_width = 720, card_height = 520;
const uint32_t ink = 0x00202020, paper_color = 0x00F4F4F0;

// Leaves its small font and ink colour selected on the surface. Code that draws other text after a
// label has to choose its own font and colour again, as the selected text section does.
void label(gool::surface& s, int x, int y, const char16_t* text) {
    int n = 0;
    while (text[n])
        ++n;
    s.select_font(gool::font_cache::get("DejaVu Sans", 80, false, false));
    s.set_text_color(ink);
    s.text_out(x, y, text, n);
}

// A 12 x 12 skin: a dark frame with a light bevel, a striped centre.
tool::handle<gool::dib32> skin() {
    return fixtures::make_dib32(12, 12, [](int x, int y) {
        // The frame is four pixels wide on every side, which leaves a 4 x 4 centre at 4..7. The
        // margins given to draw_image_mode must match this, or frame pixels would be repeated as
        // part of the centre.
        bool frame = x < 4 || x >= 8 || y < 4 || y >= 8;
        if (!frame) return (x + y) % 2 ? bgrt(230, 200, 150, 0) : bgrt(200, 160, 110, 0);
        // The light edge is tested before the dark one, so the corners (11, 0) and (0, 11), which
        // lie on both, come out light.
        if (x == 0 || y == 0) return bgrt(255, 240, 220, 0);
        if (x == 11 || y == 11) return bgrt(80, 40, 20, 0);
        return bgrt(150, 90, 40, 0);
    });
}

// Squares of eight pixels: (0, 0) and (8, 8) are light, (8, 0) and (0, 8) dark. The red mark
// breaks that symmetry, so a wrong tiling origin shows up at once.
tool::handle<gool::dib_section> tile() {
    tool::handle<gool::dib_section> t(new gool::dib_section(16, 16));
    fixtures::paint(*t, [](int x, int y) {
        bool dark = (x / 8 + y / 8) % 2 != 0;
        return dark ? bgrt(120, 60, 160, 0) : bgrt(240, 220, 250, 0);
    });
    t->fill_rect(rect(0, 0, 3, 3), 0x000000FF); // a red mark at the tile's corner
    return t;
}

tool::handle<gool::icon_image> icon() {
    std::vector<test_support::icon_entry> entries;
    // Three pictures of one disc, told apart by the green of their right half: 0xC0 at 16, 0x80 at
    // 32 and 0x50 at 48. The shade on the card therefore reveals which entry was picked for a
    // size.
    for (int side : {16, 32, 48}) {
        entries.push_back(
            {side, side, 32,
             test_support::bmp_entry(
                 side, side, 32,
                 [side](int x, int y) {
                     int cx = x - side / 2, cy = y - side / 2, r = side / 2 - 1;
                     if (cx * cx + cy * cy > r * r) return 0u;
                     uint32_t green = side == 16 ? 0x00C000 : side == 32 ? 0x008000 : 0x005000;
                     return 0xFF000000u | (x < side / 2 ? 0x0000E0u : green);
                 },
                 [](int, int) { return false; })});
    }
    std::vector<uint8_t> file = test_support::icon_file(entries);
    return new gool::icon_image(tool::array<uint8_t>(file.data(), int(file.size())),
                                gool::size(16, 16), gool::size(48, 48));
}

// The checks at the end of the test read pixels at coordinates worked out from this layout, so
// moving a piece here means changing its check too.
void draw_card(gool::surface& s) {
    s.fill_rect(0, 0, card_width - 1, card_height - 1, paper_color);

    // Fills: opaque, translucent, system colours and mixes, invert, no colour.
    label(s, 10, 18, u"fill_rect: opaque, 75%, 50%, 25%, sys 13, mix 31, 32, invert, none");
    // The top byte chooses the form. Values such as 0x40 are a transparency (0x40 leaves 75% of
    // the colour, 0xC0 leaves 25%), while 0xFF turns the low byte into an index: 0x0D is system
    // colour 13, 0x1F and 0x20 are mixes, 0x21 inverts and 0x22 draws nothing.
    const uint32_t fills[] = {0x000000C0, 0x400000C0, 0x800000C0, 0xC00000C0, 0xFF00000D,
                              0xFF00001F, 0xFF000020, 0xFF000021, 0xFF000022};
    for (int i = 0; i < 9; ++i) {
        int x = 10 + i * 44;
        // Black above and white below, with the sample inset by four pixels so that it crosses
        // both. A translucent fill shows two shades, an opaque one a single shade.
        s.fill_rect(x, 26, x + 39, 35, 0x00000000);
        s.fill_rect(x, 36, x + 39, 45, 0x00FFFFFF);
        s.fill_rect(x + 4, 30, x + 35, 41, fills[i]);
    }

    // Bevels.
    label(s, 420, 18, u"draw_3d_rect");
    s.draw_3d_rect(420, 26, 479, 45, 0x00FFFFFF, 0x00404040, 0x00C0C0C0);
    s.draw_3d_rect(490, 26, 549, 45, 0x00404040, 0x00FFFFFF, 0xFF00000F);
    s.draw_3d_rect(560, 26, 619, 45, 0xFF000014, 0xFF000010, 0xFF000000);

    // Gradients.
    label(s, 10, 66, u"gradient_fill: four corners, vertical, horizontal, translucent");
    s.gradient_fill(10, 72, 129, 131, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF);
    // The corner colours run clockwise from the top left. Equal first and second values give a
    // vertical gradient, as here; equal first and fourth values give the horizontal one in the
    // next call.
    s.gradient_fill(140, 72, 199, 131, 0x00FF8000, 0x00FF8000, 0x000080FF, 0x000080FF);
    s.gradient_fill(210, 72, 269, 131, 0x00003000, 0x0000FFFF, 0x0000FFFF, 0x00003000);
    // Black under the top left quarter only, so the fade towards the right can be judged against
    // both black and paper.
    s.fill_rect(280, 72, 339, 101, 0x00000000);
    s.gradient_fill(280, 72, 399, 131, 0x000000FF, 0xC00000FF, 0xC0FF0000, 0x00FF0000);

    // Dotted and dashed edges.
    label(s, 420, 66, u"dashed edges (dash / period)");
    const int dashes[][2] = {{1, 2}, {2, 4}, {3, 5}, {6, 9}, {10, 14}, {3, 0}};
    for (int i = 0; i < 6; ++i) {
        int y = 76 + i * 9;
        s.draw_dashed_hline(rect(420, y, 619, y + 1), 0x00802000, dashes[i][0], dashes[i][1]);
    }
    s.draw_dashed_vline(rect(630, 72, 631, 131), 0x00000080, 3, 5);
    s.draw_dashed_vline(rect(640, 72, 641, 131), gool::invert_color, 2, 4);

    // Hatches and patterns.
    label(s, 10, 152, u"hatches 1-6, fill_hatched, resize frame");
    s.set_pen(0x00000000, 1, gool::pen_solid);
    for (int h = 1; h <= 6; ++h) {
        int x = 10 + (h - 1) * 44;
        s.set_pen(0x00000000, 1, gool::pen_solid);
        s.set_brush(0x00A00000, h);
        s.rectangle(x, 158, x + 39, 197);
    }
    s.fill_hatched(0x00006000, 280, 158, 339, 197);
    // The opaque ground has to come before the pattern, since it would otherwise cover it.
    s.fill_rect(360, 166, 389, 189, 0x00C0E0FF);
    s.fill_pattern_2(0, 3, 0, 360, 166, 389, 189);

    // Selected text.
    label(s, 420, 152, u"text_out_selected, ltr and rtl");
    s.select_font(gool::font_cache::get("DejaVu Sans", 120, false, false));
    s.set_text_color(0x00000000);
    const char16_t words[] = u"Selected text";
    s.text_out_selected(420, 180, words, 13, 3, 8, false);
    s.select_font(gool::font_cache::get("DejaVu Sans", 120, false, false));
    s.text_out_selected(420, 200, words, 13, 0, 4, true);

    // Tiles with an origin, on the GDI road and the pixel road.
    label(s, 10, 222, u"tile_image: origin (0,0), (5,3), 32-bit (5,3)");
    auto t = tile();
    s.tile_image(10, 228, 109, 307, 0, 0, t);
    s.tile_image(120, 228, 219, 307, 5, 3, t);
    // The same pixels in the 32-bit form, tiled from the same origin, so the second and third
    // panels should match although they are drawn by different routes.
    tool::handle<gool::dib32> t32(t->as_dib32());
    s.tile_image(230, 228, 329, 307, 5, 3, t32);

    // Nine-part skins: tiled, stretched, cut margins.
    label(s, 350, 222, u"nine-part: tiled, stretched, cut margins");
    auto sk = skin();
    gool::margins m{4, 4, 4, 4};
    s.draw_image_mode(350, 228, 469, 307, sk, m, 0);
    s.draw_image_mode(480, 228, 599, 307, sk, m, 0x1F);
    // Six pixels wide, less than the 4 + 4 of the side margins, so these must be cut. The next
    // call does the same to the top and bottom margins with a height of six.
    s.draw_image_mode(610, 228, 615, 307, sk, m, 0);
    s.draw_image_mode(625, 228, 704, 233, sk, m, 0x1F);

    // Opacities.
    label(s, 10, 330, u"draw_image_at opacity 0, 64, 128, 192, 255");
    auto photo = fixtures::make_dib32(40, 40, [](int x, int y) {
        return bgrt(uint32_t(x * 6), uint32_t(y * 6), 200, uint32_t(x < 8 ? 128 : 0));
    });
    for (int i = 0; i < 5; ++i) {
        int x = 10 + i * 50;
        s.fill_rect(x, 336, x + 39, 375, (i % 2) ? 0x00000000 : 0x00FFFFFF);
        // The last step is written out as 255 because 4 * 64 = 256 would wrap to 0 in a uint8_t
        // and draw nothing.
        s.draw_image_at(x, 336, photo, uint8_t(i == 4 ? 255 : i * 64));
    }
    s.draw_image(rect(270, 336, 349, 375), photo); // stretched through AlphaBlend

    // Icons at the sizes their file holds and at others.
    label(s, 380, 330, u"icons at 16, 32, 48, 40 (32 centred), 12 (16 squeezed)");
    auto ic = icon();
    const int sides[] = {16, 32, 48, 40, 12};
    int x = 380;
    for (int side : sides) {
        s.fill_rect(x, 336, x + side - 1, 336 + side - 1, 0x00E0E0E0);
        ic->draw_whole(&s, rect(x, 336, x + side - 1, 336 + side - 1));
        // The squares start at 380, 406, 448, 506 and 556, ten pixels apart whatever their size.
        x += side + 10;
    }
}

TEST(TestCard, DrawsEveryPieceAndWritesAPicture) {
    fixtures::paper card(card_width, card_height);
    {
        gool::surface s(card.dc(), false);
        draw_card(s);
    }
    // Text drawn on a transparent image keeps its surroundings clear (shown over a grid).
    auto label_layer = fixtures::solid_dib32(300, 40, bgrt(255, 255, 255, 255));
    {
        gool::dib_surface s(label_layer, true);
        s.select_font(gool::font_cache::get("DejaVu Sans", 160, true, false));
        s.set_text_color(0x000000A0);
        s.text_out_run(6, 28, u"text on a clear image", 21, false);
    }
    {
        gool::surface s(card.dc(), false);
        // Bars five pixels wide every ten. They run above and below the layer, so clear pixels let
        // them through unbroken and a lost transparency would show as a solid block.
        for (int gx = 10; gx < 320; gx += 10)
            s.fill_rect(gx, 420, gx + 4, 469, 0x00C0C0C0);
        s.draw_image(rect(10, 425, 309, 464), label_layer);
        label(s, 10, 412, u"text_out_run into a transparent image, drawn over a grid");
    }

    // The pieces are where they were drawn.
    EXPECT_EQ(card.rgb(30, 28), 0u);                                 // the opaque fill's frame
    EXPECT_EQ(card.rgb(15, 32) & 0xFF0000, 0xC00000u);               // opaque red
    EXPECT_NE(card.rgb(15 + 44 * 2, 39), card.rgb(15 + 44 * 2, 31)); // translucent over two
    EXPECT_EQ(card.rgb(10, 72), fixtures::pixel_of(0x000000FF));     // gradient corner
    EXPECT_EQ(card.rgb(10, 228), fixtures::pixel_of(0x000000FF));    // tile mark at origin 0
    EXPECT_EQ(card.rgb(120 + 5, 228 + 3), fixtures::pixel_of(0x000000FF)); // shifted mark
    // With the origin at (5, 3) these two points are tile pixels (15, 0) and (15, 5), both in the
    // same dark square. Their equality shows that the red mark does not start one column early.
    EXPECT_EQ(card.rgb(120 + 4, 228 + 3), card.rgb(120 + 4, 228 + 8));
    EXPECT_EQ(card.rgb(230 + 5, 228 + 3), fixtures::pixel_of(0x000000FF));
    EXPECT_EQ(card.rgb(350, 300), card.rgb(480, 300)); // the skins' solid-less frames agree
    EXPECT_EQ(card.rgb(10, 350), 0xFFFFFFu);           // opacity 0 leaves the white

    std::string path = test_support::output_path("surface_test_card.png");
    // The top byte counts transparency, with 0 as opaque. Read as ordinary alpha it would make the
    // picture clear, so the writer is told to ignore it.
    ASSERT_TRUE(test_support::write_png(path, card_width, card_height, card.pixels->row(0),
                                        card.pixels->signed_stride(),
                                        test_support::png_alpha::ignore))
        << path;
    test_support::png_picture back;
    ASSERT_TRUE(test_support::read_png(path, back));
    EXPECT_EQ(back.width, card_width);
    EXPECT_EQ(back.height, card_height);
    std::printf("surface test card: %s\n", path.c_str());
}

} // namespace
