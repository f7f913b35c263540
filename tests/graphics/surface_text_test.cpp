// Text on the drawing surface: measuring, caret positions left to right and right to left,
// the forms of text output, text with a selected part and text at a moved origin; drawn with
// the fixed-metric test face so that every column is known.
#include "graphics/gool_surface.h"

#include "platform/user32/user32.h"
#include "tests/graphics/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::bgrt;
using fixtures::black;
using fixtures::paper;
using fixtures::white;
using gool::rect;

TEST(SurfaceText, MeasuresInTheSelectedFont) {
    paper p(10, 10);
    gool::surface s(p.dc(), false);
    s.select_font(fixtures::test_face(20)); // advance 10, ascent 15, height 20
    int32_t height = 0, ascent = 0;
    s.font_metrics(height, ascent);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(ascent, 15);
    EXPECT_EQ(s.font_inner_height, 20 - 2 * 5);
    EXPECT_EQ(s.text_size(u"ABC", 3), gool::size(30, 20));
    EXPECT_EQ(s.text_size(nullptr, 0), gool::size(0, 20));
    EXPECT_EQ(s.text_size(u"\n", 1), s.text_size(u" ", 1)); // a lone line feed is a space
    EXPECT_EQ(s.text_size(u"\n", 1).width, 10);
    EXPECT_EQ(s.text_width(u"AB", 2), 20);
    EXPECT_EQ(s.text_width(u"\n", 1), 10);
    EXPECT_EQ(s.text_size_8("AB", 2), gool::size(20, 20));
    EXPECT_EQ(s.text_size_8("", 0), gool::size(0, 0));
    tool::slice<int32_t> positions;
    EXPECT_EQ(s.text_extent_positions(u"ABC", 3, positions), gool::size(30, 20));
    ASSERT_EQ(positions.size(), 3);
    EXPECT_EQ(positions[0], 10);
    EXPECT_EQ(positions[2], 30);
    tool::slice<int32_t> untouched;
    EXPECT_EQ(s.text_extent_positions(u"", 0, untouched), gool::size(0, 20));
    EXPECT_EQ(untouched.size(), 0);
}

TEST(SurfaceText, CaretIndexAndCharacterColumns) {
    paper p(10, 10);
    gool::surface s(p.dc(), false);
    s.select_font(fixtures::test_face(20)); // "AB" has positions 10, 20
    struct {
        int x;
        bool rtl;
        int index;
        int trailing; // -1: left as it was
    } table[] = {
        {4, false, 0, 0},  {6, false, 1, 1},   {9, false, 1, 1},   {14, false, 1, 0},
        {16, false, 2, 1}, {25, false, 2, -1}, {-1, false, 0, -1}, {16, true, 0, 0},
        {14, true, 1, 1},  {-5, true, 0, -1},  {0, true, 2, -1},
    };
    for (const auto& row : table) {
        bool trailing = true, before = trailing;
        EXPECT_EQ(s.char_index_at(u"AB", 2, row.x, trailing, row.rtl), row.index)
            << row.x << (row.rtl ? " rtl" : "");
        EXPECT_EQ(trailing, row.trailing == -1 ? before : row.trailing == 1) << row.x;
        trailing = false;
        s.char_index_at(u"AB", 2, row.x, trailing, row.rtl);
        if (row.trailing == -1) {
            EXPECT_FALSE(trailing) << row.x;
        }
    }
    EXPECT_EQ(s.char_range_x(u"AB", 2, 1, false), gool::range(10, 19));
    EXPECT_EQ(s.char_range_x(u"AB", 2, 1, true), gool::range(9, 0));
    EXPECT_EQ(s.char_range_x(u"AB", 2, 0, false), gool::range(0, 9));
    EXPECT_EQ(s.char_range_x(u"AB", 2, -3, false), gool::range(0, 9));
    EXPECT_EQ(s.char_range_x(u"AB", 2, 2, false), gool::range(20, 20));
    EXPECT_EQ(s.char_range_x(u"", 0, 0, false), gool::range(0, 0));

    // A surrogate pair is one character: its two units share one position.
    const char16_t pair[] = u"A\U0001F600B";
    bool trailing = false;
    EXPECT_EQ(s.char_index_at(pair, 4, 14, trailing, false), 1);
    EXPECT_FALSE(trailing);
    EXPECT_EQ(s.char_index_at(pair, 4, 17, trailing, false), 3); // past the pair, not inside
    EXPECT_TRUE(trailing);
    EXPECT_EQ(s.char_index_at(pair, 4, 22, trailing, false), 3);
    EXPECT_FALSE(trailing);
    EXPECT_EQ(s.char_range_x(pair, 4, 1, false), gool::range(10, 19));
    EXPECT_EQ(s.char_range_x(pair, 4, 3, false), gool::range(20, 29));
}

// The box of the pixels of the colour.
rect ink(const paper& p, uint32_t color) {
    rect box;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.at(x, y) == color) box.unite(rect(x, y, x, y));
    return box;
}

TEST(SurfaceText, RunsAreDrawnFromTheBaselineAndBlankStartsAreNot) {
    struct {
        const char16_t* text;
        bool drawn;
    } wide[] = {{u"Ab", true},
                {u" b", false},
                {u"\tb", false},
                {u"\x1F"
                 u"b",
                 false},
                {u"\xE9t", true}};
    for (const auto& row : wide) {
        paper p(40, 30);
        {
            gool::surface s(p.dc(), false);
            s.select_font(fixtures::test_face(16)); // advance 8, ascent 12, descent 4
            s.set_text_color(0x00000000);
            EXPECT_TRUE(s.text_out(5, 20, row.text, 2));
        }
        if (row.drawn)
            EXPECT_EQ(ink(p, black), rect(5, 8, 19, 23));
        else
            EXPECT_EQ(p.changed_from(white), rect());
    }
    struct {
        const char* text;
        bool drawn;
    } narrow[] = {{"\xE9t", true},
                  {" b", false},
                  {"\x05"
                   "b",
                   false},
                  {"Ab", true}};
    for (const auto& row : narrow) {
        paper p(40, 30);
        {
            gool::surface s(p.dc(), false);
            s.select_font(fixtures::test_face(16));
            s.set_text_color(0x00000000);
            EXPECT_TRUE(s.text_out_8(5, 20, row.text, 2));
        }
        EXPECT_EQ(p.changed_from(white).is_empty(), !row.drawn) << row.text;
    }
    paper p(40, 30);
    gool::surface s(p.dc(), false);
    EXPECT_FALSE(s.text_out_run(0, 20, u"A", 0, false));
    EXPECT_TRUE(s.text_out_run(0, 20, u" ", 1, false)); // runs draw whatever they start with
}

TEST(SurfaceText, TextAtAMovedOriginLandsOnceWhereTheOriginPutsIt) {
    paper moved(60, 40), run(60, 40), plain(60, 40);
    {
        gool::surface s(moved.dc(), false);
        s.select_font(fixtures::test_face(16));
        s.set_text_color(0x00000000);
        s.set_origin(-10, -6);
        s.text_out(2, 14, u"Hi", 2);
    }
    {
        gool::surface s(run.dc(), false);
        s.select_font(fixtures::test_face(16));
        s.set_text_color(0x00000000);
        s.set_origin(-10, -6);
        s.text_out_run(2, 14, u"Hi", 2, false);
    }
    {
        gool::surface s(plain.dc(), false);
        s.select_font(fixtures::test_face(16));
        s.set_text_color(0x00000000);
        s.text_out(12, 20, u"Hi", 2);
    }
    EXPECT_EQ(ink(moved, black), rect(12, 8, 26, 23));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(moved.at(x, y), run.at(x, y)) << x << ", " << y;
            ASSERT_EQ(moved.at(x, y), plain.at(x, y)) << x << ", " << y;
        }
}

TEST(SurfaceText, RightToLeftRunsStartAtTheirRightEnd) {
    paper p(60, 30);
    {
        gool::surface s(p.dc(), false);
        s.select_font(fixtures::test_face(20));
        s.set_text_color(0x00000000);
        s.text_out_run(0, 20, u"A ", 2, true); // the space comes first from the left
    }
    EXPECT_EQ(ink(p, black), rect(10, 5, 18, 24));
}

TEST(SurfaceText, SelectedTextRepaintsOnlyTheSelectedColumns) {
    paper p(60, 30);
    const uint32_t green = bgrt(0, 255, 0, 0), red = bgrt(0, 0, 255, 0);
    {
        gool::surface s(p.dc(), false);
        s.select_font(fixtures::test_face(20)); // advance 10: A 5-14, B 15-24, C 25-34, D 35-44
        s.set_text_color(0x000000FF);
        s.selection_text_color = 0x00000000;
        s.selection_background_color = 0x0000FF00;
        s.text_out_selected(5, 20, u"ABCD", 4, 1, 3, false);
        EXPECT_EQ(GetTextAlign(s.dc), UINT(TA_BASELINE));
        EXPECT_EQ(GetBkMode(s.dc), TRANSPARENT);
    }
    // The selection rectangle runs from baseline - ascent + 1 = 6 for the font's height.
    struct {
        int x, y;
        uint32_t expected;
    } table[] = {
        {6, 10, red},                     // A: unselected ink
        {14, 10, white},                  // A's gap column keeps the paper
        {16, 10, black},                  // B: selection text colour
        {24, 10, green},                  // B's gap: the selection background
        {34, 10, green},                  // C's gap
        {36, 10, red},                    // D: unselected
        {44, 10, white}, {16, 5, red},    // the top row of B lies above the selection rectangle
        {24, 5, white},  {24, 24, green}, // its bottom row is the rectangle's
        {24, 26, white},
    };
    for (const auto& row : table)
        EXPECT_EQ(fixtures::hex(p.at(row.x, row.y)), fixtures::hex(row.expected))
            << row.x << ", " << row.y;

    // Selections past the text are cut to it; an empty one draws the run once.
    paper q(60, 30), r(60, 30);
    {
        gool::surface s(q.dc(), false);
        s.select_font(fixtures::test_face(20));
        s.selection_background_color = 0x0000FF00;
        s.text_out_selected(5, 20, u"AB", 2, 1, 99, false);
    }
    EXPECT_EQ(ink(q, green), rect(24, 6, 24, 24));
    {
        gool::surface s(r.dc(), false);
        s.select_font(fixtures::test_face(20));
        s.selection_background_color = 0x0000FF00;
        s.text_out_selected(5, 20, u"AB", 2, 2, 1, false);
    }
    EXPECT_EQ(ink(r, green), rect());
}

TEST(SurfaceText, DrawTextUsesTheRectangleAndKeepsTheAlignment) {
    paper p(60, 30);
    {
        gool::surface s(p.dc(), false);
        s.select_font(fixtures::test_face(16));
        s.set_text_color(0x00000000);
        s.draw_text(rect(0, 0, 59, 29), DT_CENTER | DT_VCENTER, u"AB", 2);
        EXPECT_EQ(GetTextAlign(s.dc), UINT(TA_BASELINE));
    }
    EXPECT_EQ(ink(p, black), rect(22, 7, 36, 22));
    paper q(60, 30);
    {
        gool::surface s(q.dc(), false);
        s.select_font(fixtures::test_face(16));
        s.set_text_color(0xFF000008); // system colour: resolved
        EXPECT_EQ(s.text_color(), GetSysColor(COLOR_WINDOWTEXT));
        s.draw_text_8(rect(0, 0, 59, 29), DT_LEFT, "AB&", 0); // zero-terminated, no prefix
    }
    EXPECT_EQ(ink(q, fixtures::pixel_of(GetSysColor(COLOR_WINDOWTEXT))), rect(0, 0, 22, 15));
}

} // namespace
