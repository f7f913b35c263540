// The vector canvas's text: outline glyphs of a face found by name, filled and outlined, text
// widths from advances, alignment by the width and by the height of "H", and the text angle.
#include "graphics/canvas/agg2d.h"

#include "tests/graphics/agg2d_test_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using agg2d_test::canvas;
using agg2d_test::near;
using agg2d_test::pixel;

constexpr const char* face = "DejaVu Sans";

// The box of the pixels covered at least half.
struct box {
    int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

box covered_box(const agg2d_test::canvas_buffer& b) {
    box r;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.at(x, y).a >= 128) {
                r.x1 = std::min(r.x1, x);
                r.y1 = std::min(r.y1, y);
                r.x2 = std::max(r.x2, x);
                r.y2 = std::max(r.y2, y);
            }
    return r;
}

// A canvas with upright text on its top-down rows: black glyphs, no outline.
struct text_canvas : canvas {
    explicit text_canvas(double height = 32, double angle = 0) : canvas(160, 100) {
        gfx.set_flip_text(true);
        gfx.fill_color_rgba(0, 0, 0);
        gfx.no_line();
        gfx.font(face, false, false, height, angle);
    }
};

TEST(Agg2dText, GlyphsStandOnTheBaseline) {
    text_canvas c;
    ASSERT_GT(c.gfx.text_width(u"H", 1), 0) << "no outline face found for " << face;
    c.gfx.text(u"H", 1, 20, 60);
    box b = covered_box(c);
    EXPECT_TRUE(near(b.y2, 59, 1)) << b.y2;
    // The cap height of the face is about 0.73 em.
    EXPECT_TRUE(near(b.height(), 23, 2)) << b.height();
    EXPECT_GE(b.x1, 20);
    EXPECT_LT(b.x2, 20 + c.gfx.text_width(u"H", 1));
    // The current path is the last glyph's outline.
    EXPECT_GT(c.gfx.path().total_vertices(), 4u);
}

TEST(Agg2dText, GlyphsAreFilledAndOutlinedUnlessTheLineIsCleared) {
    canvas both(160, 100);
    both.gfx.set_flip_text(true);
    both.gfx.fill_color_rgba(255, 0, 0);
    both.gfx.line_color_rgba(0, 0, 255);
    both.gfx.line_width(2);
    both.gfx.font(face, false, false, 64, 0);
    both.gfx.text(u"H", 1, 20, 80);
    int red = 0, blue = 0;
    for (int y = 0; y < both.height; ++y)
        for (int x = 0; x < both.width; ++x) {
            pixel p = both.at(x, y);
            red += p.r > 200 && p.b < 60;
            blue += p.b > 200 && p.r < 60;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);

    canvas fill_only(160, 100);
    fill_only.gfx.set_flip_text(true);
    fill_only.gfx.fill_color_rgba(255, 0, 0);
    fill_only.gfx.no_line();
    fill_only.gfx.font(face, false, false, 64, 0);
    fill_only.gfx.text(u"H", 1, 20, 80);
    EXPECT_LT(fill_only.covered(), both.covered());
    for (int y = 0; y < fill_only.height; ++y)
        for (int x = 0; x < fill_only.width; ++x)
            ASSERT_EQ(fill_only.at(x, y).b, 0);
}

TEST(Agg2dText, WidthIsTheSumOfAdvances) {
    text_canvas c;
    double h = c.gfx.text_width(u"H", 1);
    ASSERT_GT(h, 0);
    EXPECT_DOUBLE_EQ(c.gfx.text_width(u"HH", 2), 2 * h);
    EXPECT_DOUBLE_EQ(c.gfx.text_width(u"HHHH", 3), 3 * h);  // at most count characters
    EXPECT_DOUBLE_EQ(c.gfx.text_width(u"HH\0H", 4), 2 * h); // up to a 0 character
    // A character the face has no glyph for adds nothing and draws nothing.
    EXPECT_DOUBLE_EQ(c.gfx.text_width(u"H\u0378H", 3), 2 * h);
    c.gfx.text(u"\u0378", 1, 20, 60);
    EXPECT_EQ(c.covered(), 0);
    EXPECT_EQ(c.gfx.text_width(nullptr, 3), 0);
    // Widths are in world units: twice the height, twice the width.
    text_canvas large(64);
    EXPECT_NEAR(large.gfx.text_width(u"HHHH", 4), 8 * h, 4 * 1.0);
}

TEST(Agg2dText, AlignmentMovesByTheWidthAndTheHeightOfH) {
    text_canvas reference;
    reference.gfx.text(u"Hi", 2, 80, 50);
    box base = covered_box(reference);
    const double width = reference.gfx.text_width(u"Hi", 2);
    const int ascent = base.height(); // "H" is the tallest glyph of "Hi" at this size

    struct alignment_case {
        int align_x, align_y;
        double dx, dy; // expected shift of the box
    };
    const alignment_case cases[] = {
        {agg2d::ALIGN_RIGHT, agg2d::ALIGN_BOTTOM, -width, 0},
        {agg2d::ALIGN_CENTER, agg2d::ALIGN_BOTTOM, -width / 2, 0},
        {agg2d::ALIGN_LEFT, agg2d::ALIGN_TOP, 0, double(ascent)},
        {agg2d::ALIGN_LEFT, agg2d::ALIGN_CENTER, 0, ascent / 2.0},
        {agg2d::ALIGN_CENTER, agg2d::ALIGN_CENTER, -width / 2, ascent / 2.0},
    };
    for (const alignment_case& ac : cases) {
        text_canvas c;
        c.gfx.set_text_alignment(ac.align_x, ac.align_y);
        c.gfx.text(u"Hi", 2, 80, 50);
        box b = covered_box(c);
        EXPECT_TRUE(near(b.x1 - base.x1, int(std::lround(ac.dx)), 1))
            << ac.align_x << "/" << ac.align_y << ": " << b.x1 - base.x1;
        EXPECT_TRUE(near(b.y1 - base.y1, int(std::lround(ac.dy)), 1))
            << ac.align_x << "/" << ac.align_y << ": " << b.y1 - base.y1;
        EXPECT_TRUE(near(b.width(), base.width(), 1)) << b.width();
    }

    // Without glyph flipping the offset keeps its sign: top alignment moves the start point up.
    canvas unflipped_bottom(160, 100), unflipped_top(160, 100);
    for (canvas* c : {&unflipped_bottom, &unflipped_top}) {
        c->gfx.no_line();
        c->gfx.fill_color_rgba(0, 0, 0);
        c->gfx.font(face, false, false, 32, 0);
        if (c == &unflipped_top) c->gfx.set_text_alignment(agg2d::ALIGN_LEFT, agg2d::ALIGN_TOP);
        c->gfx.text(u"H", 1, 20, 30);
    }
    box down = covered_box(unflipped_bottom), up = covered_box(unflipped_top);
    EXPECT_TRUE(near(down.y1, 30, 1)) << down.y1; // the glyph hangs below the baseline
    EXPECT_TRUE(near(up.y1 - down.y1, -ascent, 1)) << up.y1 - down.y1;
}

TEST(Agg2dText, FlippingAfterTheFontIsSelectedTurnsTheGlyphsOver) {
    canvas c(64, 64);
    c.gfx.no_line();
    c.gfx.fill_color_rgba(0, 0, 0);
    c.gfx.font(face, false, false, 32, 0);
    c.gfx.text(u"H", 1, 10, 32);
    EXPECT_GE(covered_box(c).y1, 31); // upside down below the baseline
    std::fill(c.bytes.begin(), c.bytes.end(), uint8_t(0));
    c.gfx.set_flip_text(true);
    c.gfx.text(u"H", 1, 10, 32);
    EXPECT_LE(covered_box(c).y2, 32); // upright above it
    EXPECT_GT(c.covered(), 0);
}

TEST(Agg2dText, TheTextAngleTurnsGlyphsAboutTheStartPoint) {
    text_canvas flat;
    flat.gfx.text(u"HHH", 3, 40, 80);
    box f = covered_box(flat);
    EXPECT_GT(f.width(), f.height());

    text_canvas turned(32, -agg2d::pi / 2);
    EXPECT_EQ(turned.gfx.text_angle(), -agg2d::pi / 2);
    turned.gfx.text(u"HHH", 3, 40, 80);
    box t = covered_box(turned);
    EXPECT_GT(t.height(), t.width());
    EXPECT_TRUE(near(t.height(), f.width(), 2));
    // The run goes up the screen from the start point, the glyphs' tops point left.
    EXPECT_LE(t.y2, 80);
    EXPECT_LE(t.x2, 40 + 1);
    EXPECT_TRUE(near(t.x1, 40 - f.height(), 2)) << t.x1;
}

TEST(Agg2dText, NothingIsDrawnWithoutAUsableFont) {
    canvas none(64, 32);
    none.gfx.text(u"H", 1, 10, 20);
    EXPECT_EQ(none.gfx.text_width(u"H", 1), 0);
    EXPECT_EQ(none.covered(), 0);

    for (double height : {0.0, -5.0, std::nan(""), 1e9}) {
        canvas c(64, 32);
        c.gfx.font(face, false, false, height, 0);
        c.gfx.text(u"H", 1, 10, 20);
        EXPECT_EQ(c.covered(), 0) << height;
        EXPECT_EQ(c.gfx.text_width(u"H", 1), 0) << height;
    }
}

TEST(Agg2dText, BoldAndItalicSelectOtherFaces) {
    text_canvas regular(32);
    text_canvas bold(32);
    bold.gfx.font(face, true, false, 32, 0);
    EXPECT_GT(bold.gfx.text_width(u"HHHH", 4), regular.gfx.text_width(u"HHHH", 4));
    regular.gfx.text(u"l", 1, 40, 60);
    bold.gfx.text(u"l", 1, 40, 60);
    EXPECT_GT(bold.covered(), regular.covered());

    text_canvas italic(32);
    italic.gfx.font(face, false, true, 32, 0);
    italic.gfx.text(u"l", 1, 40, 60);
    box upright = covered_box(regular), slanted = covered_box(italic);
    EXPECT_GT(slanted.width(), upright.width());
}

TEST(Agg2dText, RestoringTheStateReselectsTheFont) {
    text_canvas c(32);
    double w32 = c.gfx.text_width(u"HHHH", 4);
    agg2d::state saved;
    c.gfx.save_state(saved);
    c.gfx.font(face, true, false, 12, 0);
    EXPECT_LT(c.gfx.text_width(u"HHHH", 4), w32);
    c.gfx.restore_state(saved);
    EXPECT_DOUBLE_EQ(c.gfx.text_width(u"HHHH", 4), w32);
    EXPECT_EQ(c.gfx.font_height(), 32);
}

} // namespace
