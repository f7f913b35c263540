// GDI text over complex scripts and missing characters: Arabic joins into its contextual forms
// and combining marks stack on their base in extents and drawing alike, and a character the
// selected face lacks is measured and drawn from the face fontconfig finds for it.
#include "gdi_fixtures.h"

#include "tests/support/png_io.h"

#include <string>
#include <vector>

using fixtures::canvas;
using fixtures::selected_font;

namespace {

const COLORREF white = RGB(255, 255, 255);
const COLORREF black = RGB(0, 0, 0);

int extent(HDC dc, const char16_t* text, int n) {
    SIZE size{0, 0};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text, n, &size));
    return size.cx;
}

int sum_of_single_extents(HDC dc, const char16_t* text, int n) {
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += extent(dc, text + i, 1);
    return sum;
}

void save(const canvas& c, const char* name) {
    std::string path = test_support::output_path(name);
    EXPECT_TRUE(test_support::write_png(path, c.width(), c.height(), c.at(0, 0),
                                        c.at(0, 1) - c.at(0, 0), test_support::png_alpha::ignore))
        << path;
}

// "salam": seen, lam, alef, meem; the first three join.
const char16_t arabic[] = u"\u0633\u0644\u0627\u0645";

TEST(Shaping, ArabicMeasuresItsJoinedForms) {
    canvas c(8, 8);
    selected_font font(c.dc(), "DejaVu Sans", -32);
    int joined = extent(c.dc(), arabic, 4);
    int isolated = sum_of_single_extents(c.dc(), arabic, 4);
    EXPECT_GT(joined, 0);
    EXPECT_NE(joined, isolated);
    // The positions of every unit rise to the whole extent.
    int dx[4] = {};
    SIZE size;
    ASSERT_TRUE(GetTextExtentExPointW(c.dc(), arabic, 4, 1 << 20, nullptr, dx, &size));
    EXPECT_EQ(dx[3], joined);
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(dx[i], dx[i - 1]);
}

TEST(Shaping, ArabicDrawsItsJoinedForms) {
    canvas joined(200, 60), apart(200, 60);
    for (canvas* c : {&joined, &apart}) {
        selected_font font(c->dc(), "DejaVu Sans", -32);
        SetBkMode(c->dc(), TRANSPARENT);
        SetTextColor(c->dc(), black);
        SetTextAlign(c->dc(), TA_BASELINE | TA_RTLREADING);
        if (c == &joined) {
            ASSERT_TRUE(TextOutW(c->dc(), 20, 45, arabic, 4));
        } else {
            // The letters one by one, each in its isolated form, from the right.
            int x = 20 + extent(c->dc(), arabic, 4);
            for (int i = 0; i < 4; ++i) {
                x -= extent(c->dc(), arabic + i, 1);
                ASSERT_TRUE(TextOutW(c->dc(), x, 45, arabic + i, 1));
            }
        }
    }
    save(joined, "shaping_arabic_joined.png");
    save(apart, "shaping_arabic_isolated.png");
    RECT ink = joined.ink(white);
    EXPECT_GT(ink.right - ink.left, 20);
    // The ink stays inside the measured extent (a little slack for overhangs).
    selected_font font(joined.dc(), "DejaVu Sans", -32);
    EXPECT_LE(ink.right, 20 + extent(joined.dc(), arabic, 4) + 3);
    EXPECT_GE(ink.left, 20 - 3);
    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            differing += joined.color(x, y) != apart.color(x, y);
    EXPECT_GT(differing, 50);
}

TEST(Shaping, CombiningMarkTakesNoAdvanceAndSharesItsBasesExtent) {
    canvas c(100, 60);
    selected_font font(c.dc(), "DejaVu Sans", -32);
    const char16_t text[] = u"e\u0301x";
    int dx[3] = {};
    SIZE size;
    ASSERT_TRUE(GetTextExtentExPointW(c.dc(), text, 3, 1 << 20, nullptr, dx, &size));
    EXPECT_EQ(dx[0], dx[1]);
    EXPECT_EQ(dx[1], extent(c.dc(), u"e", 1));
    EXPECT_EQ(size.cx, extent(c.dc(), u"ex", 2));
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), black);
    SetTextAlign(c.dc(), TA_BASELINE);
    ASSERT_TRUE(TextOutW(c.dc(), 10, 45, text, 2));
    RECT ink = c.ink(white);
    EXPECT_LE(ink.right, 10 + dx[1] + 2); // the accent stands over the e
    EXPECT_LT(ink.top, 45 - 24);          // above the x-height
}

TEST(Fallback, CjkCharacterOfALatinFaceComesFromAFallbackFace) {
    const char16_t text[] = u"a\u4E2Db";
    canvas fallback(120, 60), direct(120, 60);
    int fallback_width = 0, direct_width = 0;
    {
        selected_font font(fallback.dc(), "DejaVu Sans", -32);
        fallback_width = extent(fallback.dc(), text + 1, 1);
        SetBkMode(fallback.dc(), TRANSPARENT);
        SetTextColor(fallback.dc(), black);
        SetTextAlign(fallback.dc(), TA_BASELINE);
        ASSERT_TRUE(TextOutW(fallback.dc(), 10, 45, text + 1, 1));
        EXPECT_EQ(extent(fallback.dc(), text, 3), extent(fallback.dc(), u"ab", 2) + fallback_width);
    }
    {
        selected_font font(direct.dc(), "WenQuanYi Micro Hei", -32);
        direct_width = extent(direct.dc(), text + 1, 1);
        SetBkMode(direct.dc(), TRANSPARENT);
        SetTextColor(direct.dc(), black);
        SetTextAlign(direct.dc(), TA_BASELINE);
        ASSERT_TRUE(TextOutW(direct.dc(), 10, 45, text + 1, 1));
    }
    save(fallback, "fallback_cjk.png");
    EXPECT_EQ(fallback_width, direct_width);
    EXPECT_GE(fallback_width, 28); // an ideograph is about one em wide
    int differing = 0, inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            differing += fallback.color(x, y) != direct.color(x, y);
            inked += direct.color(x, y) != white;
        }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(differing, 0); // the same glyph from the same face
}

TEST(Fallback, TestFaceHasEveryCharacter) {
    canvas c(8, 8);
    selected_font font(c.dc(), host_test_face_name, -20);
    EXPECT_EQ(extent(c.dc(), u"\u4E2D\u0633\u0644", 3), 30);
}

} // namespace
