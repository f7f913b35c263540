// A picture for a person to look at: text in three sizes and some figures, brushes, gradients,
// blending and classic controls drawn through the platform's GDI, written as a PNG file under
// the build tree (test-output/gdi_demo.png).
#include "gdi_fixtures.h"

#include "tests/support/png_io.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

using fixtures::canvas;

namespace {

// Draws one line of text with its baseline at y. The font is selected through a local object,
// while the text colour, transparent background mode and baseline alignment stay set in dc for
// later drawing.
void text(HDC dc, int x, int y, const char* face, int height, int weight, COLORREF color,
          const char16_t* words, int escapement = 0) {
    fixtures::selected_font font(dc, face, height, weight, ANTIALIASED_QUALITY, escapement);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE);
    int n = 0;
    // TextOutW needs a length, so the UTF-16 units are counted up to the terminating zero.
    while (words[n])
        ++n;
    TextOutW(dc, x, y, words, n);
}

// Draws everything on one canvas, checks a few spots for ink and then writes the file. The checks
// only show that something was drawn; how it looks is left to the viewer.
TEST(GdiDemo, WritesAPictureOfTextAndFigures) {
    canvas c(520, 360, RGB(250, 250, 245));
    HDC dc = c.dc();

    text(dc, 16, 34, "Tahoma", -12, FW_NORMAL, RGB(0, 0, 0),
         u"Tahoma 12 px: The quick brown fox jumps over the lazy dog.");
    text(dc, 16, 64, "Tahoma", -20, FW_BOLD, RGB(20, 40, 120), u"Tahoma 20 px bold: Hamburgefonts");
    text(dc, 16, 106, "DejaVu Serif", -32, FW_NORMAL, RGB(120, 20, 20),
         u"Serif 32 px: Hg \u00e9\u00e8");
    text(dc, 16, 130, host_test_face_name, -12, FW_NORMAL, RGB(0, 120, 0), u"Test face 12 px");
    // The escapement is in tenths of a degree: 900 turns the line by 90 degrees, so it runs
    // upwards from (500, 340).
    text(dc, 500, 340, "DejaVu Sans", -14, FW_NORMAL, RGB(80, 80, 80), u"turned 90\u00b0", 900);

    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(255, 200, 0));
    // The replaced pen and brush are kept so that they can go back in before the new ones are
    // deleted.
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Rectangle(dc, 20, 150, 120, 220);
    Ellipse(dc, 140, 150, 240, 220);
    RoundRect(dc, 260, 150, 360, 220, 24, 24);
    SelectObject(dc, old_brush);
    DeleteObject(brush);

    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 90, 160));
    SelectObject(dc, hatch);
    // text() left the mode TRANSPARENT. OPAQUE makes the gaps of the hatch and of the dashed pen
    // show the background colour set next.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(220, 235, 250));
    HPEN dash = CreatePen(PS_DASH, 1, RGB(160, 0, 0));
    SelectObject(dc, dash);
    Rectangle(dc, 380, 150, 500, 220);
    // Takes the dashed pen and the hatch brush out of dc, so that nothing deleted below is still
    // selected.
    SelectObject(dc, old_pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    DeleteObject(hatch);
    DeleteObject(dash);
    DeleteObject(pen);

    // Colour channels are 16 bits wide with the 8-bit value in the high byte, so 0xFF00 is full
    // intensity. Both triangles use corners 0 and 2, the diagonal they share.
    TRIVERTEX v[4] = {{20, 240, 0xFF00, 0, 0, 0},
                      {200, 240, 0, 0xFF00, 0, 0},
                      {200, 340, 0, 0, 0xFF00, 0},
                      {20, 340, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_TRIANGLE triangles[2] = {{0, 1, 2}, {0, 2, 3}};
    GradientFill(dc, v, 4, triangles, 2, GRADIENT_FILL_TRIANGLE);
    TRIVERTEX band[2] = {{220, 240, 0x2000, 0x2000, 0x8000, 0},
                         {330, 340, 0xF000, 0xF000, 0xFF00, 0}};
    GRADIENT_RECT rect{0, 1};
    GradientFill(dc, band, 2, &rect, 1, GRADIENT_FILL_RECT_V);

    canvas glass(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            // Alpha runs from 0 at x = 0 to exactly 255 at x = 79.
            int alpha = x * 255 / 79;
            // AC_SRC_ALPHA expects colours already multiplied by alpha. At x = 40 alpha is 129, so
            // red is 200 * 129 / 255 = 101 and blue 60 * 129 / 255 = 30.
            glass.set(x, y, RGB(200 * alpha / 255, 0, 60 * alpha / 255), uint8_t(alpha));
        }
    BLENDFUNCTION f{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, 250, 250, 80, 80, glass.dc(), 0, 0, 80, 80, f);

    RECT button{350, 240, 450, 270};
    // DFCS_ADJUSTRECT shrinks the rectangle to the inside of the frame, and the label is then
    // centred in what is left.
    DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    // Stays selected until the test ends, so the edit box's text uses it too.
    fixtures::selected_font label_font(dc, "Tahoma", -11);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, u"&Button", -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT check{350, 280, 363, 293};
    DrawFrameControl(dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    RECT radio{370, 280, 383, 293};
    DrawFrameControl(dc, &radio, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    RECT arrow{390, 280, 406, 296};
    DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLDOWN);
    RECT edit{350, 305, 470, 330};
    // BF_ADJUST moves the rectangle inside the edge; without it the fill below would paint over
    // the edge.
    DrawEdge(dc, &edit, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // FillRect accepts a system colour index plus one in place of a brush handle.
    FillRect(dc, &edit, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    DrawTextW(dc, u"An edit box whose text is far too long", -1, &edit,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

    // Every piece left ink where it was drawn.
    EXPECT_NE(c.color(60, 185), RGB(250, 250, 245));
    EXPECT_NE(c.color(110, 290), RGB(250, 250, 245));
    const COLORREF paper = RGB(250, 250, 245);
    // These rows surround the first line of text, whose baseline is at 34. One pixel unlike the
    // paper is enough, and the search stops there.
    RECT line = {0, 20, 520, 36};
    bool ink = false;
    for (int y = line.top; y < line.bottom && !ink; ++y)
        for (int x = 16; x < 300 && !ink; ++x)
            ink = c.color(x, y) != paper;
    EXPECT_TRUE(ink);

    std::string path = test_support::output_path("gdi_demo.png");
    // The row stride is taken from the addresses of two neighbouring rows. The fourth byte is
    // ignored because GDI drawing does not keep it as an opacity.
    ASSERT_TRUE(test_support::write_png(path, c.width(), c.height(), c.at(0, 0),
                                        c.at(0, 1) - c.at(0, 0), test_support::png_alpha::ignore))
        << path;
    struct stat written;
    ASSERT_EQ(stat(path.c_str(), &written), 0);
    EXPECT_GT(written.st_size, 1000);
    std::printf("demo picture: %s\n", path.c_str());
}

} // namespace
