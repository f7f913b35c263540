// User32's system colours, metrics and non-client metrics with the host's settings, and the
// classic 3-D edges and frame controls.
#include "gdi_fixtures.h"

#include <string>

using fixtures::canvas;

namespace {

// Pins down the values and pixels of the host's classic look. The settings tests read a default,
// change it through a host_set call, look for the change through the ordinary User32 or GDI
// queries, and then call host_reset_display, since the settings are shared and later tests expect
// the defaults. The drawing tests paint on a canvas filled with RGB(1, 1, 1), which shows where
// nothing was drawn, and compare the painted pixels with GetSysColor.
TEST(SystemColors, AreTheClassicTableAndSettable) {
    struct {
        int index;
        COLORREF color;
    } cases[] = {
        {COLOR_WINDOW, RGB(255, 255, 255)},        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_BTNFACE, RGB(212, 208, 200)},       {COLOR_3DLIGHT, RGB(212, 208, 200)},
        {COLOR_BTNSHADOW, RGB(128, 128, 128)},     {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},  {COLOR_HIGHLIGHT, RGB(10, 36, 106)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, {COLOR_INFOBK, RGB(255, 255, 225)},
        {COLOR_GRAYTEXT, RGB(128, 128, 128)},      {COLOR_MENUBAR, RGB(212, 208, 200)},
    };
    for (const auto& k : cases)
        EXPECT_EQ(GetSysColor(k.index), k.color) << k.index;
    // An index on either side of the table reads as 0, which is also plain black, so the value
    // alone does not tell a bad index from COLOR_WINDOWTEXT.
    EXPECT_EQ(GetSysColor(31), 0u);
    EXPECT_EQ(GetSysColor(-1), 0u);
    ASSERT_TRUE(host_set_sys_color(COLOR_WINDOW, RGB(1, 2, 3)));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
    EXPECT_FALSE(host_set_sys_color(31, 0));
    host_reset_display();
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
}

TEST(SystemMetrics, AreTheClassicTableAndSettable) {
    struct {
        int index, value;
    } cases[] = {
        {SM_CXVSCROLL, 17},  {SM_CYHSCROLL, 17}, {SM_CXEDGE, 2},       {SM_CYEDGE, 2},
        {SM_CXSMICON, 16},   {SM_CYSMICON, 16},  {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
        {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CMONITORS, 1},    {SM_MOUSEWHEELPRESENT, 1},
        {SM_CXBORDER, 1},    {SM_CXDRAG, 4},
    };
    for (const auto& k : cases)
        EXPECT_EQ(GetSystemMetrics(k.index), k.value) << k.index;
    EXPECT_EQ(GetSystemMetrics(24), 0); // an index no metric has
    ASSERT_TRUE(host_set_system_metric(SM_CXSCREEN, 640));
    HDC screen = GetDC(nullptr);
    // The width set has to show through a screen DC too, so that GetDeviceCaps and
    // GetSystemMetrics agree.
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    ReleaseDC(nullptr, screen);
    EXPECT_FALSE(host_set_system_metric(24, 1));
    host_reset_display();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

TEST(NonClientMetrics, HoldTheSystemFonts) {
    NONCLIENTMETRICSA narrow;
    std::memset(&narrow, 0, sizeof narrow);
    // cbSize tells the call which form of the structure it was given. The one accepted is 4 bytes
    // of cbSize, nine ints (36) and five LOGFONTAs of 60 bytes (300), 340 in all.
    ASSERT_EQ(sizeof narrow, 340u);
    narrow.cbSize = sizeof narrow;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof narrow, &narrow, 0));
    EXPECT_STREQ(narrow.lfMessageFont.lfFaceName, "Tahoma");
    // A negative height asks for the height of the characters themselves, without internal
    // leading.
    EXPECT_EQ(narrow.lfMessageFont.lfHeight, -11);
    EXPECT_EQ(narrow.lfCaptionFont.lfWeight, FW_BOLD);
    EXPECT_EQ(narrow.lfMenuFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(narrow.iScrollWidth, 17);
    narrow.cbSize = 344; // the form of later systems is not offered
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 344, &narrow, 0));
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &narrow, 0));

    NONCLIENTMETRICSW wide;
    std::memset(&wide, 0, sizeof wide);
    wide.cbSize = sizeof wide;
    // Fetches the current values first, so that handing the whole structure back changes nothing
    // but the status font.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof wide, &wide, 0));
    wide.lfStatusFont.lfHeight = -15;
    const char16_t face[] = u"Liberation Sans";
    // sizeof counts the terminator, so the 16 units copied also end the new name: 32 bytes, within
    // the 32 units of lfFaceName.
    std::memcpy(wide.lfStatusFont.lfFaceName, face, sizeof face);
    host_set_nonclient_metrics(&wide);
    // cbSize still holds the refused 344. The read below uses the narrow form although the wide
    // one was set, so both must come from the same settings.
    narrow.cbSize = sizeof narrow;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof narrow, &narrow, 0));
    EXPECT_STREQ(narrow.lfStatusFont.lfFaceName, "Liberation Sans");
    EXPECT_EQ(narrow.lfStatusFont.lfHeight, -15);
    host_reset_display();
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof narrow, &narrow, 0));
    EXPECT_STREQ(narrow.lfStatusFont.lfFaceName, "Tahoma");
}

TEST(DrawEdge, PaintsTheClassicBorders) {
    canvas c(10, 10, RGB(1, 1, 1));
    RECT r{0, 0, 10, 10};
    ASSERT_TRUE(DrawEdge(c.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    // A sunken edge is two lines of one pixel on each side, and BF_ADJUST moves the rectangle
    // inside them: 0 + 2 = 2 and 10 - 2 = 8.
    EXPECT_EQ(r, (RECT{2, 2, 8, 8}));
    EXPECT_EQ(c.color(5, 0), GetSysColor(COLOR_BTNSHADOW));    // outer top
    EXPECT_EQ(c.color(0, 5), GetSysColor(COLOR_BTNSHADOW));    // outer left
    EXPECT_EQ(c.color(9, 5), GetSysColor(COLOR_BTNHIGHLIGHT)); // outer right
    EXPECT_EQ(c.color(5, 9), GetSysColor(COLOR_BTNHIGHLIGHT)); // outer bottom
    EXPECT_EQ(c.color(9, 0), GetSysColor(COLOR_BTNHIGHLIGHT)); // the dark side owns the corner
    EXPECT_EQ(c.color(5, 1), GetSysColor(COLOR_3DDKSHADOW));   // inner top
    EXPECT_EQ(c.color(8, 5), GetSysColor(COLOR_3DLIGHT));      // inner right
    EXPECT_EQ(c.color(5, 5), RGB(1, 1, 1));                    // no middle asked for

    canvas raised(10, 10, RGB(1, 1, 1));
    RECT s{0, 0, 10, 10};
    // One inner line along the top only; BF_MIDDLE fills the rest with the button face, right up
    // to the sides that have no line.
    DrawEdge(raised.dc(), &s, BDR_RAISEDINNER, BF_TOP | BF_MIDDLE);
    EXPECT_EQ(s, (RECT{0, 0, 10, 10})); // no BF_ADJUST
    EXPECT_EQ(raised.color(5, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(raised.color(5, 5), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(raised.color(0, 5), GetSysColor(COLOR_BTNFACE)); // the left side was not drawn
}

TEST(DrawFrameControl, DrawsButtonsAndArrows) {
    canvas c(20, 20, RGB(1, 1, 1));
    RECT r{0, 0, 20, 20};
    ASSERT_TRUE(DrawFrameControl(c.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
    // The push button's border is two pixels wide as well, so DFCS_ADJUSTRECT leaves 2 to 18 of
    // the 20.
    EXPECT_EQ(r, (RECT{2, 2, 18, 18}));
    EXPECT_EQ(c.color(10, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c.color(10, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(c.color(19, 10), GetSysColor(COLOR_3DDKSHADOW));

    // A down arrow: a triangle in the button text colour, widest at the top.
    canvas a(16, 16, RGB(1, 1, 1));
    RECT button{0, 0, 16, 16};
    ASSERT_TRUE(DrawFrameControl(a.dc(), &button, DFC_SCROLL, DFCS_SCROLLDOWN));
    int widths[16] = {};
    int rows = 0;
    // Counts the arrow's pixels row by row. The button's face and edges have other colours, so a
    // row without arrow counts 0.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            widths[y] += a.color(x, y) == GetSysColor(COLOR_BTNTEXT);
        rows += widths[y] > 0;
    }
    EXPECT_EQ(rows, 4);
    int top = 0;
    // Finds the arrow's first row wherever it was placed. Four rows that lose a pixel on each side
    // go 7, 5, 3, 1, which is why row top + 3 is one pixel wide.
    while (!widths[top])
        ++top;
    EXPECT_EQ(widths[top], 7);
    EXPECT_EQ(widths[top + 3], 1);

    canvas check(13, 13, RGB(1, 1, 1));
    RECT box{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(check.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    // A lower bound only, so the exact shape of the check mark may change. Its colour is the
    // window text's, not the button text's, and the box inside the border has the window colour.
    EXPECT_GT(check.count(GetSysColor(COLOR_WINDOWTEXT)), 10);
    EXPECT_EQ(check.color(2, 2), GetSysColor(COLOR_WINDOW));
    canvas radio(13, 13, RGB(1, 1, 1));
    // The same box serves again, as the call before did not ask for DFCS_ADJUSTRECT.
    ASSERT_TRUE(DrawFrameControl(radio.dc(), &box, DFC_BUTTON, DFCS_BUTTONRADIO));
    EXPECT_EQ(radio.color(0, 0), RGB(1, 1, 1)); // outside the circle
    EXPECT_EQ(radio.color(6, 6), GetSysColor(COLOR_WINDOW));
    // Caption controls are refused with FALSE.
    EXPECT_FALSE(DrawFrameControl(radio.dc(), &box, DFC_CAPTION, 0));
}

} // namespace
