// GDI text: the test face's exact metrics, extents, text output with its alignments and
// background modes, right-to-left reading order, real faces through fontconfig and FreeType,
// enumeration, fonts from memory, glyph outlines and DrawText.
#include "gdi_fixtures.h"

#include "platform/fonts/font_faces.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using fixtures::canvas;
using fixtures::selected_font;

namespace {

const COLORREF white = RGB(255, 255, 255);
const COLORREF black = RGB(0, 0, 0);

TEST(TestFace, HasExactMetricsAtEverySize) {
    struct {
        // The rows follow one rule: the ascent is three quarters of the cell, rounded, the descent
        // is the rest, and the advance is half the cell rounded down but at least 1. Height -9
        // gives 6.75, so 7, then 9 - 7 = 2, and 4.5, so 4.
        int height, cell, ascent, descent, advance;
    } cases[] = {
        {-16, 16, 12, 4, 8}, {-12, 12, 9, 3, 6},
        {-9, 9, 7, 2, 4},    {20, 20, 15, 5, 10}, // a positive height asks for the cell height
        {-1, 1, 1, 0, 1},
    };
    canvas c(8, 8);
    for (const auto& k : cases) {
        selected_font font(c.dc(), host_test_face_name, k.height);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
        EXPECT_EQ(tm.tmHeight, k.cell) << k.height;
        EXPECT_EQ(tm.tmAscent, k.ascent) << k.height;
        EXPECT_EQ(tm.tmDescent, k.descent) << k.height;
        // Without internal leading the character height equals the cell height, so a negative and
        // a positive request of the same size lead to the same cell.
        EXPECT_EQ(tm.tmInternalLeading, 0);
        EXPECT_EQ(tm.tmExternalLeading, 0);
        EXPECT_EQ(tm.tmAveCharWidth, k.advance) << k.height;
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"Hello", 5, &size));
        EXPECT_EQ(size.cx, 5 * k.advance) << k.height;
        EXPECT_EQ(size.cy, k.cell) << k.height;
    }
}

TEST(TestFace, WidthAndWeightAreTaken) {
    canvas c(8, 8);
    // The width of 5 replaces the advance of 8 that the test face has at -16, while the height
    // stays 16: width and height are taken independently.
    HFONT font = CreateFontA(-16, 5, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                             host_test_face_name);
    HGDIOBJ previous = SelectObject(c.dc(), font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_EQ(tm.tmAveCharWidth, 5);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmHeight, 16);
    // A font must not be deleted while it is selected into a device context, so the previous
    // object goes back in first.
    SelectObject(c.dc(), previous);
    DeleteObject(font);
}

TEST(TextExtent, PositionsAreCumulativePerUnit) {
    canvas c(8, 8);
    selected_font font(c.dc(), host_test_face_name, -16);
    // a, a surrogate pair (both units carry its end), b.
    const char16_t text[] = u"a\U0001F600b";
    int dx[4] = {};
    int fit = -1;
    SIZE size;
    // The text is four UTF-16 units long, so dx needs four entries although there are three
    // characters. The limit of 17 lies between the end of the pair at 16 and the end of b at 24.
    ASSERT_TRUE(GetTextExtentExPointW(c.dc(), text, 4, 17, &fit, dx, &size));
    EXPECT_EQ(dx[0], 8);
    EXPECT_EQ(dx[1], 16);
    EXPECT_EQ(dx[2], 16);
    // The limit restricts the count in fit and nothing else: the end of b lies past 17 and is
    // still written, and the size still covers the whole text.
    EXPECT_EQ(dx[3], 24);
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(fit, 3); // a and the whole pair fit in 17 pixels
    // An empty run is no failure. It has no width but keeps the height of the font's cell, which
    // callers can use for blank lines.
    ASSERT_TRUE(GetTextExtentExPointW(c.dc(), text, 0, 17, &fit, nullptr, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 16);
    // A negative length and a null device context are both refused, even though the optional
    // outputs are null and the size pointer is valid.
    EXPECT_FALSE(GetTextExtentExPointW(c.dc(), text, -1, 0, nullptr, nullptr, &size));
    EXPECT_FALSE(GetTextExtentExPointW(nullptr, text, 1, 0, nullptr, nullptr, &size));

    // The 8-bit form measures characters of the ANSI code page (UTF-8): every byte of "é"
    // carries the character's end.
    int narrow_dx[3] = {};
    // The length counts bytes, so narrow_dx has three entries for two characters: both bytes of
    // the first end at 8, and x ends at 16. All three bytes fit in 100 pixels.
    ASSERT_TRUE(GetTextExtentExPointA(c.dc(), "\xC3\xA9x", 3, 100, &fit, narrow_dx, &size));
    EXPECT_EQ(narrow_dx[0], 8);
    EXPECT_EQ(narrow_dx[1], 8);
    EXPECT_EQ(narrow_dx[2], 16);
    EXPECT_EQ(fit, 3);
}

TEST(TextExtent, RealFaceAdvancesAddUp) {
    canvas c(8, 8);
    selected_font font(c.dc(), "Tahoma", -13);
    const char16_t text[] = u"Hamburgefonts";
    // The number of letters without the terminator. It sizes dx, and it must match the text, or
    // the call would read past the end or measure too little.
    int n = 13;
    std::vector<int> dx(static_cast<size_t>(n));
    SIZE size;
    // The limit is far wider than the text, so it plays no part here, and fit may be null when the
    // caller does not need the count.
    ASSERT_TRUE(GetTextExtentExPointW(c.dc(), text, n, 1 << 20, nullptr, dx.data(), &size));
    for (int i = 1; i < n; ++i)
        EXPECT_GT(dx[size_t(i)], dx[size_t(i - 1)]) << i;
    EXPECT_EQ(dx[size_t(n - 1)], size.cx);
    int sum = 0;
    // Each letter is measured as a run of its own. The sum equals the width of the whole run only
    // if no pair is moved together and no fraction is rounded differently in the longer run.
    for (int i = 0; i < n; ++i) {
        SIZE one;
        GetTextExtentPoint32W(c.dc(), text + i, 1, &one);
        sum += one.cx;
    }
    EXPECT_EQ(sum, size.cx); // no kerning between characters
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
    EXPECT_EQ(size.cy, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A negative height asks for the character height. The cell adds any internal leading to that,
    // so a real face may be taller than 13 but not shorter.
    EXPECT_GE(tm.tmHeight, 13);
}

// A font made again after its last user has gone, as each new document does, finds its face
// open and its glyphs rendered.
TEST(TextExtent, AFontMadeAgainFindsItsGlyphsRendered) {
    // The braces zero every other field, so both calls to instance_for get the same request, with
    // no stray bytes that could make them differ.
    LOGFONTW request{};
    request.lfHeight = -13;
    const char16_t family[] = u"Tahoma";
    // std::end of the array lies past its terminator, so the copy carries the terminating zero
    // too: seven units for six letters.
    std::copy(std::begin(family), std::end(family), request.lfFaceName);
    std::shared_ptr<gdi::fonts::instance> first = gdi::fonts::instance_for(request);
    ASSERT_NE(first, nullptr);
    std::shared_ptr<const gdi::fonts::glyph_bitmap> rendered = first->glyph('H');
    ASSERT_NE(rendered, nullptr);
    // The weak pointer observes the instance without keeping it alive. After the reset below, it
    // can be locked only if something other than this test still holds the instance.
    std::weak_ptr<gdi::fonts::instance> was = first;
    first.reset();
    std::shared_ptr<gdi::fonts::instance> again = gdi::fonts::instance_for(request);
    // ASSERT_NE above showed that instance_for gives a non-null instance for this request. Had the
    // first one been freed, lock would give null and the comparison would fail.
    EXPECT_EQ(again, was.lock());
    // The pointers are compared, not the pixels. The test still holds the first bitmap, so one
    // rendered anew would have another address.
    EXPECT_EQ(again->glyph('H'), rendered);
}

TEST(TextExtent, MeasuresAgainAlikeOnEachDeviceContext) {
    // The second and later measures (the faces' ASCII advances known by then, the last device
    // context remembered) agree with the first, on two device contexts measured in turn and on
    // text whose ASCII start is followed by characters that are shaped.
    struct measure {
        // All the results of one measuring call, kept together so that a later call can be
        // compared with the first in every output, not in the width alone.
        std::vector<int> dx;
        SIZE size{0, 0};
        int fit = -1;
        bool operator==(const measure& o) const {
            return dx == o.dx && size.cx == o.size.cx && size.cy == o.size.cy && fit == o.fit;
        }
    };
    const char16_t text[] = u"Wim ab\u0627\u0644\u0645";
    // Six ASCII units, the blank included, and three Arabic letters. The positions array is sized
    // from this count.
    const int n = 9;
    // Measures the text on the given device context with a limit of 40 pixels, so that the fitting
    // count is part of the comparison. A failed call is reported but does not end the test.
    auto take = [&](HDC dc) {
        measure m;
        m.dx.resize(size_t(n));
        EXPECT_TRUE(GetTextExtentExPointW(dc, text, n, 40, &m.fit, m.dx.data(), &m.size));
        return m;
    };
    canvas a(8, 8), b(8, 8);
    selected_font tahoma(a.dc(), "Tahoma", -13);
    selected_font dejavu(b.dc(), "DejaVu Sans", -20);
    measure first_a = take(a.dc()), first_b = take(b.dc());
    // The two fonts must give different widths. Otherwise an answer kept for one device context
    // and returned for the other would go unnoticed in the rounds below.
    EXPECT_NE(first_a.size.cx, first_b.size.cx);
    // Taking a and b in turn changes the device context at each call, so a remembered one has to
    // be replaced every time.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(take(a.dc()) == first_a) << round;
        EXPECT_TRUE(take(b.dc()) == first_b) << round;
    }
    // The ASCII start measures as it does alone.
    int start[6] = {};
    SIZE size;
    // Positions do not depend on the limit, so these six can be compared with those taken under
    // the limit of 40.
    ASSERT_TRUE(GetTextExtentExPointW(a.dc(), text, 6, 1 << 20, nullptr, start, &size));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(start[i], first_a.dx[size_t(i)]) << i;

    // A device context deleted after measuring measures nothing.
    HDC gone = CreateCompatibleDC(a.dc());
    // This measure must succeed before the deletion: it makes gone the device context used last,
    // so the call after DeleteDC would show whether a remembered state outlives its handle.
    ASSERT_TRUE(GetTextExtentPoint32W(gone, u"abc", 3, &size));
    ASSERT_TRUE(DeleteDC(gone));
    EXPECT_FALSE(GetTextExtentPoint32W(gone, u"abc", 3, &size));
    EXPECT_TRUE(take(a.dc()) == first_a);
}

TEST(TextOut, InkOfHgLiesAboveAndBelowTheBaseline) {
    for (const char* face : {"Tahoma", "DejaVu Sans", "Liberation Serif", "monospace"}) {
        canvas c(120, 60);
        selected_font font(c.dc(), face, -24);
        // With TA_BASELINE the y of TextOutW is the baseline itself, so the ink can be compared
        // with row 40 directly, whatever ascent each face has.
        SetTextAlign(c.dc(), TA_BASELINE);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextColor(c.dc(), black);
        ASSERT_TRUE(TextOutW(c.dc(), 10, 40, u"Hg", 2));
        RECT ink = c.ink(white);
        EXPECT_LT(ink.top, 40 - 10) << face;   // the H stands well above the baseline
        EXPECT_GT(ink.bottom, 40 + 2) << face; // the g's descender hangs below it
        EXPECT_GE(ink.left, 10) << face;
    }
}

TEST(TextOut, AlignmentPlacesTheTestFaceExactly) {
    // "AB" in the test face at -16: two boxes of 7 x 16 pixels, 8 apart: ink 15 x 16.
    struct {
        // The expected ink follows from a run 16 wide and 16 high with an ascent of 12, placed at
        // (40, 30). The baseline puts the top at 30 - 12 = 18 and the bottom at 30 - 16 = 14.
        // Right alignment starts at 40 - 16 = 24 and centring at 40 - 8 = 32. The right edge of
        // the ink is the start plus 15, since the last column of a cell is blank.
        UINT align;
        RECT ink;
    } cases[] = {
        {TA_LEFT | TA_TOP, {40, 30, 55, 46}},    {TA_LEFT | TA_BASELINE, {40, 18, 55, 34}},
        {TA_LEFT | TA_BOTTOM, {40, 14, 55, 30}}, {TA_RIGHT | TA_TOP, {24, 30, 39, 46}},
        {TA_CENTER | TA_TOP, {32, 30, 47, 46}},  {TA_CENTER | TA_BASELINE, {32, 18, 47, 34}},
    };
    for (const auto& k : cases) {
        canvas c(100, 60);
        selected_font font(c.dc(), host_test_face_name, -16);
        SetTextAlign(c.dc(), k.align);
        SetBkMode(c.dc(), TRANSPARENT);
        ASSERT_TRUE(TextOutW(c.dc(), 40, 30, u"AB", 2));
        EXPECT_EQ(c.ink(white), k.ink) << k.align;
        EXPECT_EQ(c.color(k.ink.left + 7, k.ink.top), white); // the gap between the boxes
    }
}

TEST(TextOut, OpaqueModeFillsTheCell) {
    canvas c(60, 40);
    selected_font font(c.dc(), host_test_face_name, -16);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    SetTextColor(c.dc(), RGB(255, 0, 0));
    SetBkMode(c.dc(), OPAQUE);
    // The cell covers columns 5 to 12 and rows 5 to 20, the box in it columns 5 to 11. The checks
    // below take the last pixel inside each edge and the first one outside.
    ASSERT_TRUE(TextOutW(c.dc(), 5, 5, u"A", 1));
    EXPECT_EQ(c.color(5, 5), RGB(255, 0, 0));   // the box
    EXPECT_EQ(c.color(12, 5), RGB(0, 0, 255));  // the last column of the cell is background
    EXPECT_EQ(c.color(12, 20), RGB(0, 0, 255)); // down to the descent
    EXPECT_EQ(c.color(13, 5), white);
    EXPECT_EQ(c.color(12, 21), white);
    EXPECT_EQ(c.fourth(5, 5), 0);

    // The same text in transparent mode: a background colour is set, but the blank column 12 of
    // the cell must keep the white of the canvas.
    canvas t(60, 40);
    selected_font font_t(t.dc(), host_test_face_name, -16);
    SetBkMode(t.dc(), TRANSPARENT);
    SetBkColor(t.dc(), RGB(0, 0, 255));
    ASSERT_TRUE(TextOutW(t.dc(), 5, 5, u"A", 1));
    EXPECT_EQ(t.color(12, 5), white);
}

TEST(TextOut, RightToLeftReadingPutsTheFirstCharacterRight) {
    for (bool rtl : {false, true}) {
        canvas c(60, 30);
        selected_font font(c.dc(), host_test_face_name, -16);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), TA_TOP | (rtl ? TA_RTLREADING : 0));
        ASSERT_TRUE(TextOutW(c.dc(), 10, 0, u"A ", 2)); // a box, then a blank
        // The run covers columns 10 to 25 in both cases. Read from the right, the A takes the
        // second cell, which starts at 10 + 8 = 18, and the blank takes the first and leaves no
        // ink.
        RECT expected = rtl ? RECT{18, 0, 25, 16} : RECT{10, 0, 17, 16};
        EXPECT_EQ(c.ink(white), expected) << rtl;
    }
}

TEST(TextOut, ClipsToTheDeviceContextAndTheRectangle) {
    canvas c(40, 30);
    selected_font font(c.dc(), host_test_face_name, -16);
    SetBkMode(c.dc(), TRANSPARENT);
    // The clip ends at column 12, where the box of A ends. B would start at 13, so none of it may
    // appear.
    IntersectClipRect(c.dc(), 0, 0, 12, 30);
    ASSERT_TRUE(TextOutW(c.dc(), 5, 0, u"AB", 2));
    EXPECT_EQ(c.ink(white), (RECT{5, 0, 12, 16}));
    // A null region removes the clip, so that the next check tests the rectangle of ExtTextOutW
    // alone, on a canvas cleared of the first ink.
    SelectClipRgn(c.dc(), nullptr);
    c.clear(white);
    RECT box{0, 0, 40, 8};
    // The rectangle is 8 rows high, so it cuts the box of 16 rows in half. Its width does not
    // matter here.
    ASSERT_TRUE(ExtTextOutW(c.dc(), 5, 0, ETO_CLIPPED, &box, u"A", 1, nullptr));
    EXPECT_EQ(c.ink(white), (RECT{5, 0, 12, 8}));
    // Text far outside draws nothing and does not fail.
    EXPECT_TRUE(TextOutW(c.dc(), -100000, 1 << 29, u"A", 1));
    // An empty run succeeds without drawing, whereas a null text with a count above zero is
    // refused.
    EXPECT_TRUE(TextOutW(c.dc(), 0, 0, u"", 0));
    EXPECT_FALSE(TextOutW(c.dc(), 0, 0, nullptr, 3));
}

TEST(TextOut, ExtTextOutTakesAdvancesAndFillsItsRectangle) {
    canvas c(60, 30);
    selected_font font(c.dc(), host_test_face_name, -16);
    SetBkMode(c.dc(), TRANSPARENT);
    SetBkColor(c.dc(), RGB(0, 255, 0));
    SetTextAlign(c.dc(), TA_TOP);
    // The rectangle lies below the text, which takes rows 0 to 15, so the fill and the letters can
    // be checked apart.
    RECT box{0, 20, 60, 30};
    const INT dx[2] = {20, 20};
    // ETO_OPAQUE fills the rectangle with the background colour even in transparent mode. The mode
    // still governs the cells: the space between the two letters, such as column 10, stays white.
    ASSERT_TRUE(ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, &box, u"AB", 2, dx));
    EXPECT_EQ(c.color(0, 25), RGB(0, 255, 0));
    EXPECT_EQ(c.color(0, 0), black);
    EXPECT_EQ(c.color(10, 0), white);
    EXPECT_EQ(c.color(20, 0), black); // the second box starts 20 pixels on
}

TEST(TextOut, EightBitTextIsUtf8AndUpdatesThePosition) {
    canvas c(60, 30);
    selected_font font(c.dc(), host_test_face_name, -16);
    SetBkMode(c.dc(), TRANSPARENT);
    // With TA_UPDATECP the text starts at the current position and the coordinates passed to
    // TextOutA are ignored, hence the move to (2, 0) before it.
    SetTextAlign(c.dc(), TA_TOP | TA_UPDATECP);
    MoveToEx(c.dc(), 2, 0, nullptr);
    ASSERT_TRUE(TextOutA(c.dc(), 0, 0, "\xC3\xA9\xC3\xA9", 4)); // two characters
    POINT position;
    // MoveToEx hands back the position it replaces, which is how the place left by the text is
    // read: the start at 2 plus two advances of 8.
    MoveToEx(c.dc(), 0, 0, &position);
    EXPECT_EQ(position.x, 2 + 16);
    EXPECT_EQ(c.ink(white), (RECT{2, 0, 17, 16}));
}

TEST(TextOut, EscapementTurnsTheRun) {
    canvas c(80, 120);
    // Escapement counts tenths of a degree, so 900 is a quarter turn and the baseline runs
    // straight up from (40, 110).
    selected_font font(c.dc(), "DejaVu Sans", -16, FW_NORMAL, ANTIALIASED_QUALITY, 900);
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextAlign(c.dc(), TA_BASELINE);
    ASSERT_TRUE(TextOutW(c.dc(), 40, 110, u"HHHHHH", 6));
    RECT ink = c.ink(white);
    // Six letters in a row are much longer than one letter is high, so a turned run must be much
    // taller than wide. The next two checks allow one pixel past the origin.
    EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left)); // upwards, not across
    EXPECT_LE(ink.bottom, 111);
    EXPECT_LE(ink.right, 41); // turned counter-clockwise: the letters stand left of the line
}

TEST(TextOut, NonAntialiasedQualityDrawsOnlyFullPixels) {
    for (int quality : {NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY}) {
        canvas c(60, 40);
        selected_font font(c.dc(), "DejaVu Sans", -20, FW_NORMAL, quality);
        SetBkMode(c.dc(), TRANSPARENT);
        ASSERT_TRUE(TextOutW(c.dc(), 2, 2, u"sO", 2));
        // Black text on a white canvas can give a third colour only where an edge pixel is
        // blended, so this counts the antialiased pixels.
        int partial = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                partial += c.color(x, y) != white && c.color(x, y) != black;
        if (quality == NONANTIALIASED_QUALITY) {
            EXPECT_EQ(partial, 0);
        } else {
            EXPECT_GT(partial, 0);
        }
    }
}

TEST(TextFace, NamesTheFaceInUse) {
    canvas c(8, 8);
    struct {
        const char* asked;
        const char16_t* face; // null: any real family other than the one asked for
    } cases[] = {
        {"Tahoma", u"Tahoma"},
        {"tahoma", u"Tahoma"},
        {host_test_face_name, u"Vantle Test Box"},
        {"Arial", u"Arial"}, // stands in through Liberation Sans
        {"MS Shell Dlg", u"MS Shell Dlg"},
        {"No Such Face At All", nullptr},
    };
    for (const auto& k : cases) {
        selected_font font(c.dc(), k.asked, -12);
        WCHAR name[LF_FACESIZE] = {};
        int n = GetTextFaceW(c.dc(), LF_FACESIZE, name);
        std::u16string got(reinterpret_cast<const char16_t*>(name));
        // The returned length includes the terminator: 7 for the six letters of Tahoma.
        EXPECT_EQ(n, int(got.size()) + 1) << k.asked;
        if (k.face) {
            EXPECT_EQ(got, std::u16string(k.face)) << k.asked;
        } else {
            EXPECT_TRUE(!got.empty() && got != u"No Such Face At All") << k.asked;
        }
        // Without a buffer the call returns the length it would need, the same number as the call
        // that filled one.
        EXPECT_EQ(GetTextFaceW(c.dc(), 0, nullptr), n);
    }
    selected_font tahoma(c.dc(), "Tahoma", -12);
    char narrow[4];
    // A short buffer gets a cut but terminated name: of four places, three hold letters, and the
    // result counts the terminator as well.
    EXPECT_EQ(GetTextFaceA(c.dc(), 4, narrow), 4);
    EXPECT_STREQ(narrow, "Tah");
}

TEST(LogicalFont, DescribesWhatItWasMadeFrom) {
    HFONT font = CreateFontA(-13, 0, 450, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                             CLEARTYPE_QUALITY, FF_SWISS, "Some Face");
    LOGFONTA a;
    ASSERT_EQ(GetObjectA(font, int(sizeof a), &a), int(sizeof a));
    EXPECT_EQ(a.lfHeight, -13);
    EXPECT_EQ(a.lfEscapement, 450);
    EXPECT_EQ(a.lfWeight, FW_BOLD);
    EXPECT_EQ(a.lfItalic, 1);
    EXPECT_EQ(a.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(a.lfPitchAndFamily, FF_SWISS);
    EXPECT_STREQ(a.lfFaceName, "Some Face");
    LOGFONTW w;
    ASSERT_EQ(GetObjectW(font, int(sizeof w), &w), int(sizeof w));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w.lfFaceName)), u"Some Face");
    // Without a buffer GetObjectA returns the size of the structure it would write.
    EXPECT_EQ(GetObjectA(font, 0, nullptr), int(sizeof(LOGFONTA)));
    EXPECT_EQ(GetObjectType(font), DWORD(OBJ_FONT));
    HFONT copy = CreateFontIndirectW(&w);
    LOGFONTW again;
    GetObjectW(copy, int(sizeof again), &again);
    // The whole structure is compared, so the units behind the terminator of the face name must
    // come back unchanged too, not just the name.
    EXPECT_EQ(std::memcmp(&again, &w, sizeof w), 0);
    EXPECT_TRUE(DeleteObject(copy));
    EXPECT_TRUE(DeleteObject(font));
    // The handle is dead after DeleteObject, and a query through it reports zero bytes.
    EXPECT_EQ(GetObjectA(font, int(sizeof a), &a), 0);

    // A face name longer than 31 characters is cut.
    HFONT longer = CreateFontA(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               "A face name that is far longer than thirty-one characters");
    GetObjectA(longer, int(sizeof a), &a);
    // The 31st character is the blank after "longer", so the cut name ends in a blank. The 32nd
    // place of lfFaceName holds the terminator.
    EXPECT_EQ(std::string(a.lfFaceName), "A face name that is far longer ");
    DeleteObject(longer);
}

// What one enumeration saw. faces and types grow together, so the same index in both belongs to
// one callback. The default limit is too high to be reached in practice.
struct enumeration {
    std::vector<std::string> faces;
    std::vector<DWORD> types;
    int stop_after = 1 << 30;
};

// Records one family and returns nonzero to go on. The entry is added before the count is
// compared, so a limit of 2 ends the enumeration with exactly two entries.
int CALLBACK collect(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
    auto* seen = reinterpret_cast<enumeration*>(data);
    seen->faces.push_back(font->lfFaceName);
    seen->types.push_back(type);
    return int(seen->faces.size()) < seen->stop_after;
}

// Runs an enumeration for one family name, or for all families if the name is empty. The query is
// zeroed first and at most 31 characters are copied, so the name stays terminated. The result is a
// local whose address goes through LPARAM, which works because the callbacks run before
// EnumFontFamiliesExA returns.
enumeration enumerate(const char* face, int stop_after = 1 << 30) {
    LOGFONTA query;
    std::memset(&query, 0, sizeof query);
    query.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(query.lfFaceName, face, LF_FACESIZE - 1);
    enumeration seen;
    seen.stop_after = stop_after;
    EnumFontFamiliesExA(nullptr, &query, collect, reinterpret_cast<LPARAM>(&seen), 0);
    return seen;
}

TEST(FontEnumeration, FindsFamiliesByTheirExactName) {
    struct {
        const char* face;
        bool found;
    } cases[] = {
        {"Tahoma", true},        {"TAHOMA", true},      {host_test_face_name, true},
        {"Arial", true},         {"DejaVu Sans", true}, {"MS Shell Dlg", true},
        {" Tahoma", false},      {"Taho", false},       {"DejaVuSans", false},
        {"sans-serif", false}, // generic names are not families
        {"No Such Face", false},
    };
    for (const auto& k : cases) {
        enumeration seen = enumerate(k.face);
        EXPECT_EQ(!seen.faces.empty(), k.found) << k.face;
        for (size_t i = 0; i < seen.faces.size(); ++i) {
            EXPECT_EQ(seen.types[i], DWORD(TRUETYPE_FONTTYPE));
            // The case is ignored because a query such as TAHOMA may be answered with the family's
            // own spelling.
            EXPECT_EQ(strcasecmp(seen.faces[i].c_str(), k.face), 0);
        }
    }
    // Bitmap faces of the Windows font folder are not offered: only scalable ones.
    enumeration all = enumerate("");
    EXPECT_GT(all.faces.size(), size_t(5));
    // adjacent_find sees only neighbouring duplicates and binary_search needs order, so both work
    // on a sorted copy.
    std::vector<std::string> sorted = all.faces;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()); // once each
    EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), std::string("Arial")));
    // Logical names of dialog fonts lead to a face but are no family of their own.
    EXPECT_FALSE(std::binary_search(sorted.begin(), sorted.end(), std::string("MS Shell Dlg")));
    EXPECT_EQ(enumerate("", 2).faces.size(), size_t(2)); // the callback stops it
}

// Reads a whole file as bytes. A file that cannot be opened gives an empty vector, which the
// caller has to check.
std::vector<uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

TEST(MemoryFont, InstallsItsFacesUnderTheirOwnFamily) {
    std::vector<uint8_t> data = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    ASSERT_FALSE(data.empty());
    // The family may be installed on the system already, so the test compares with this count
    // rather than with fixed numbers.
    size_t before = enumerate("DejaVu Sans Mono").faces.size();
    DWORD count = 0;
    HANDLE font = AddFontMemResourceEx(data.data(), DWORD(data.size()), nullptr, &count);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(count, 1u);
    data.assign(data.size(), 0); // the bytes were copied
    EXPECT_EQ(enumerate("DejaVu Sans Mono").faces.size(), before + 1);
    canvas c(40, 30);
    {
        // The inner scope ends the use of this font before the memory font is removed below.
        selected_font mono(c.dc(), "DejaVu Sans Mono", -16);
        SetBkMode(c.dc(), TRANSPARENT);
        EXPECT_TRUE(TextOutW(c.dc(), 2, 2, u"M", 1));
        EXPECT_FALSE(c.ink(white) == (RECT{0, 0, 0, 0}));
    }
    EXPECT_TRUE(RemoveFontMemResourceEx(font));
    // The first call used up the handle, so a second removal is refused, and the family count is
    // back where it started.
    EXPECT_FALSE(RemoveFontMemResourceEx(font));
    EXPECT_EQ(enumerate("DejaVu Sans Mono").faces.size(), before);

    uint8_t junk[64] = {1, 2, 3};
    EXPECT_EQ(AddFontMemResourceEx(junk, sizeof junk, nullptr, &count), nullptr);
    // A failed call sets the count to zero: it still held 1 from the font installed above.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(AddFontMemResourceEx(nullptr, 10, nullptr, &count), nullptr);
}

// The matrix that leaves outlines unchanged. Its entries are fixed-point numbers with an integer
// part and a fraction, so 1.0 is a value of 1 with the fraction left at zero by memset.
MAT2 identity() {
    MAT2 m;
    std::memset(&m, 0, sizeof m);
    m.eM11.value = 1;
    m.eM22.value = 1;
    return m;
}

TEST(GlyphOutline, TestFaceBoxHasItsMetricsAndOutline) {
    canvas c(8, 8);
    selected_font font(c.dc(), host_test_face_name, -16);
    MAT2 m = identity();
    GLYPHMETRICS gm;
    // For GGO_METRICS success is 0, since no data is returned beside the metrics. Failure is
    // GDI_ERROR, not 0.
    EXPECT_EQ(GetGlyphOutlineW(c.dc(), 'A', GGO_METRICS, &gm, 0, nullptr, &m), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 7u);
    EXPECT_EQ(gm.gmBlackBoxY, 16u);
    EXPECT_EQ(gm.gmptGlyphOrigin.x, 0);
    // The origin is the top left of the black box measured from the baseline, with y upwards: the
    // ascent of 12. The box reaches down 16 rows to -4, where the outline below starts.
    EXPECT_EQ(gm.gmptGlyphOrigin.y, 12);
    EXPECT_EQ(gm.gmCellIncX, 8);
    EXPECT_EQ(gm.gmCellIncY, 0);

    // With no buffer the call returns the number of bytes needed, and the second call fills a
    // buffer of just that size.
    DWORD size = GetGlyphOutlineW(c.dc(), 'A', GGO_NATIVE, &gm, 0, nullptr, &m);
    ASSERT_NE(size, GDI_ERROR);
    std::vector<uint8_t> buffer(size);
    ASSERT_EQ(GetGlyphOutlineW(c.dc(), 'A', GGO_NATIVE, &gm, size, buffer.data(), &m), size);
    TTPOLYGONHEADER header;
    std::memcpy(&header, buffer.data(), sizeof header);
    EXPECT_EQ(header.cb, size); // one contour
    EXPECT_EQ(header.dwType, DWORD(TT_POLYGON_TYPE));
    EXPECT_EQ(header.pfxStart.x.value, 0);
    EXPECT_EQ(header.pfxStart.y.value, -4);
    WORD curve[2];
    std::memcpy(curve, buffer.data() + sizeof header, sizeof curve);
    EXPECT_EQ(curve[0], TT_PRIM_LINE);
    // One line record with three points: with the start point these are the four corners of the
    // box. The closing edge back to the start is implied and not stored.
    EXPECT_EQ(curve[1], 3);

    DWORD gray = GetGlyphOutlineW(c.dc(), 'A', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &m);
    ASSERT_EQ(gray, 8u * 16u); // rows of 7 levels padded to 8
    std::vector<uint8_t> levels(gray);
    GetGlyphOutlineW(c.dc(), 'A', GGO_GRAY8_BITMAP, &gm, gray, levels.data(), &m);
    // This format has 65 levels, so 64 is full coverage. Column 6 is the last of the box, and
    // column 7 is padding that brings each row to a multiple of four bytes.
    EXPECT_EQ(levels[0], 64);
    EXPECT_EQ(levels[6], 64);
    EXPECT_EQ(levels[7], 0);

    // Three refusals: no matrix, an unknown format, and a buffer of 4 bytes, which is too small
    // for the outline.
    EXPECT_EQ(GetGlyphOutlineW(c.dc(), 'A', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(c.dc(), 'A', 77, &gm, 0, nullptr, &m), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(c.dc(), 'A', GGO_NATIVE, &gm, 4, buffer.data(), &m), GDI_ERROR);
}

TEST(GlyphOutline, RealFaceHasCurvesAndMatchesItsAdvance) {
    canvas c(8, 8);
    selected_font font(c.dc(), "DejaVu Sans", -32);
    MAT2 m = identity();
    GLYPHMETRICS gm;
    DWORD size = GetGlyphOutlineW(c.dc(), 'o', GGO_NATIVE, &gm, 0, nullptr, &m);
    ASSERT_NE(size, GDI_ERROR);
    std::vector<uint8_t> buffer(size);
    GetGlyphOutlineW(c.dc(), 'o', GGO_NATIVE, &gm, size, buffer.data(), &m);
    int contours = 0;
    bool curved = false;
    // Walks the native format: each contour has a header whose cb covers the header and its curve
    // records, so adding cb leads to the next contour.
    for (size_t at = 0; at < buffer.size();) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, buffer.data() + at, sizeof header);
        // These two checks guard the walk: a cb below the header size could keep the loop from
        // advancing, and one past the end would lead the reads out of the buffer.
        ASSERT_GE(header.cb, sizeof header);
        ASSERT_LE(at + header.cb, buffer.size());
        for (size_t p = at + sizeof header; p < at + header.cb;) {
            WORD curve[2];
            std::memcpy(curve, buffer.data() + p, sizeof curve);
            curved |= curve[0] == TT_PRIM_QSPLINE;
            // A curve record is two 16-bit words, the type and the point count, followed by 8
            // bytes for each point. Three points take 4 + 24 = 28 bytes.
            p += 4 + 8 * size_t(curve[1]);
        }
        at += header.cb;
        ++contours;
    }
    EXPECT_EQ(contours, 2); // the outside and the hole of the o
    EXPECT_TRUE(curved);
    SIZE extent;
    GetTextExtentPoint32W(c.dc(), u"o", 1, &extent);
    EXPECT_EQ(gm.gmCellIncX, extent.cx);
    EXPECT_GT(gm.gmBlackBoxX, 10u);
    // A matrix that doubles the width doubles the black box.
    MAT2 wide = m;
    wide.eM11.value = 2;
    GLYPHMETRICS doubled;
    GetGlyphOutlineW(c.dc(), 'o', GGO_METRICS, &doubled, 0, nullptr, &wide);
    // The edges of a black box are rounded to whole pixels at either scale, so the doubled width
    // may be off by a pixel or two.
    EXPECT_NEAR(double(doubled.gmBlackBoxX), 2.0 * gm.gmBlackBoxX, 2.0);
}

TEST(DrawText, PlacesOneLineInItsRectangle) {
    struct {
        UINT format;
        // The box is 80 by 40 and the text 16 by 16. Centred, it starts at 10 + 32 = 42 and 10 +
        // 12 = 22; right and bottom, at 90 - 16 = 74 and 50 - 16 = 34. The ink is 15 wide, one
        // less than the text.
        RECT ink;
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, {10, 10, 25, 26}},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, {42, 22, 57, 38}},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {74, 34, 89, 50}},
    };
    for (const auto& k : cases) {
        canvas c(100, 60);
        selected_font font(c.dc(), host_test_face_name, -16);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), TA_BASELINE); // DrawText does not use it
        RECT box{10, 10, 90, 50};
        int height = DrawTextW(c.dc(), u"AB", 2, &box, k.format);
        EXPECT_EQ(c.ink(white), k.ink) << k.format;
        EXPECT_EQ(GetTextAlign(c.dc()), UINT(TA_BASELINE));
        // The returned height runs from the top of the rectangle to the bottom of the text, so it
        // includes the space above: 12 + 16 when centred and the full 40 at the bottom.
        int expected_height = (k.format & DT_VCENTER) ? 12 + 16 : (k.format & DT_BOTTOM) ? 40 : 16;
        EXPECT_EQ(height, expected_height);
    }
}

TEST(DrawText, MeasuresBreaksCutsAndUnderlines) {
    canvas c(100, 80);
    selected_font font(c.dc(), host_test_face_name, -16);
    SetBkMode(c.dc(), TRANSPARENT);
    RECT box{0, 0, 40, 80};
    // Five cells of 8 fit in 40 pixels and "abc def" needs seven, so each word gets its own line:
    // 3 * 16 = 48. The rectangle shrinks to the widest line, four letters or 32 pixels.
    EXPECT_EQ(DrawTextW(c.dc(), u"abc def ghij", -1, &box, DT_CALCRECT | DT_WORDBREAK), 48);
    EXPECT_EQ(box, (RECT{0, 0, 32, 48})); // "abc", "def", "ghij"
    RECT line{0, 0, 40, 80};
    // Line feeds break the text even without DT_WORDBREAK, which gives two lines of 16.
    EXPECT_EQ(DrawTextW(c.dc(), u"one\ntwo", -1, &line, DT_CALCRECT), 32);

    RECT narrow{0, 0, 41, 20};
    DrawTextW(c.dc(), u"abcdefghij", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT ink = c.ink(white);
    EXPECT_EQ(ink.right, 39); // "ab..." (as five boxes) fits in 41 pixels, the rest is cut

    c.clear(white);
    RECT prefixed{0, 0, 100, 30};
    DrawTextW(c.dc(), u"a&b", -1, &prefixed, DT_SINGLELINE);
    // The underline spans the whole cell of b, columns 8 to 15, so the ink ends at 16 and not at
    // 15 where the box ends.
    EXPECT_EQ(c.ink(white), (RECT{0, 0, 16, 16})); // the underline lies on the box's own ink
    c.clear(white);
    DrawTextW(c.dc(), u"& ", -1, &prefixed, DT_SINGLELINE); // underlines the blank
    // The blank has no ink, so the underline shows alone: one row high and a full cell wide, at
    // row 13, just below the baseline at 12.
    EXPECT_EQ(c.ink(white), (RECT{0, 13, 8, 14}));
    c.clear(white);
    DrawTextW(c.dc(), u"& ", -1, &prefixed, DT_SINGLELINE | DT_HIDEPREFIX);
    // DT_HIDEPREFIX still takes the ampersand out of the text but draws no underline, so nothing
    // is left to see.
    EXPECT_EQ(c.ink(white), (RECT{0, 0, 0, 0}));
    c.clear(white);
    DrawTextW(c.dc(), u"a&&b", -1, &prefixed, DT_SINGLELINE);
    EXPECT_EQ(c.ink(white), (RECT{0, 0, 23, 16})); // "a&b"
    c.clear(white);
    DrawTextA(c.dc(), "a&&b", -1, &prefixed, DT_SINGLELINE | DT_NOPREFIX);
    // With DT_NOPREFIX both ampersands are drawn: four cells, and ink up to 3 * 8 + 7 = 31.
    EXPECT_EQ(c.ink(white), (RECT{0, 0, 31, 16}));
    EXPECT_EQ(DrawTextW(c.dc(), nullptr, 3, &prefixed, 0), 0);
}

} // namespace
