// GDI device contexts: object selection and deletion, stock objects, saved states with the
// clip, origins and coordinate mapping, device capabilities, screen and printer device contexts.
#include "gdi_fixtures.h"

using fixtures::canvas;

namespace {

// Follows one memory device context from creation to past its deletion, so the last checks use a
// dead handle on purpose.
TEST(DeviceContext, StartsWithTheDocumentedState) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    BITMAP stock;
    // The call answers the number of bytes written. ASSERT stops the test here, because the fields
    // of the uninitialised struct are read next.
    ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), int(sizeof stock), &stock),
              int(sizeof stock));
    EXPECT_EQ(stock.bmWidth, 1);
    EXPECT_EQ(stock.bmBitsPixel, 1);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // MM_TEXT's extents are one to one.
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    SIZE extent{0, 0};
    // The call reports success but MM_TEXT ignores the 5 and 7: the extents read back below are
    // still 1.
    EXPECT_TRUE(SetWindowExtEx(dc, 5, 7, &extent));
    EXPECT_TRUE(GetWindowExtEx(dc, &extent));
    EXPECT_EQ(extent.cx, 1);
    EXPECT_TRUE(GetViewportExtEx(dc, &extent));
    EXPECT_EQ(extent.cy, 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)); // the stock bitmap holds no pixels: black
    EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);  // outside its one pixel
    EXPECT_TRUE(DeleteDC(dc));
    // From here on the handle is stale and each call must answer its own failure value: FALSE, 0
    // or CLR_INVALID, which can't be mistaken for black.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(SaveDC(dc), 0);
    EXPECT_EQ(GetBkColor(dc), CLR_INVALID);
}

// SelectObject answers the object of the same kind that it replaces, so each expected value is
// what an earlier step put in.
TEST(DeviceContext, SelectsObjectsAndAnswersTheReplacedOnes) {
    canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(c.dc(), pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(c.dc(), brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(c.dc(), GetStockObject(NULL_PEN)), pen);
    // Null, a number that is no handle and a device context are all refused. The refusals leave
    // the selection alone, as the brush replaced further down shows.
    EXPECT_EQ(SelectObject(c.dc(), nullptr), nullptr);
    EXPECT_EQ(SelectObject(c.dc(), reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    EXPECT_EQ(SelectObject(c.dc(), c.dc()), nullptr);
    // NULL_PEN took this pen's place above, so nothing holds it and its handle dies at once.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    // A brush deleted while selected keeps painting until it is replaced.
    EXPECT_TRUE(DeleteObject(brush));
    // The answer is still the deleted brush's handle. Once replaced it is gone, and GetObjectA on
    // it writes 0 bytes.
    EXPECT_EQ(SelectObject(c.dc(), GetStockObject(NULL_BRUSH)), brush);
    LOGBRUSH description;
    EXPECT_EQ(GetObjectA(brush, int(sizeof description), &description), 0);

    // A bitmap goes into one memory device context at a time and is not deleted while there.
    HDC other = CreateCompatibleDC(c.dc());
    // The canvas already has this bitmap selected in its own device context, so both the second
    // selection and the deletion fail.
    EXPECT_EQ(SelectObject(other, c.bitmap()), nullptr);
    EXPECT_FALSE(DeleteObject(c.bitmap()));
    HBITMAP second = CreateCompatibleBitmap(c.dc(), 3, 3);
    HGDIOBJ stock = SelectObject(other, second);
    EXPECT_NE(stock, nullptr);
    EXPECT_FALSE(DeleteObject(second));
    // Selecting the stock bitmap back releases the second one. Without this step the DeleteObject
    // below would fail as the one above did.
    EXPECT_EQ(SelectObject(other, stock), second);
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteDC(other));
    // Stock objects are never freed.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
    // Index 9 is a gap in the numbering of stock objects, between NULL_PEN (8) and OEM_FIXED_FONT
    // (10).
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(DeviceContext, DescribesPensAndBrushes) {
    HPEN pen = CreatePen(PS_DASHDOT, 3, RGB(10, 20, 30));
    LOGPEN lp;
    ASSERT_EQ(GetObjectA(pen, int(sizeof lp), &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASHDOT));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(1, 1, 1));
    LOGBRUSH lb;
    ASSERT_EQ(GetObjectW(hatch, int(sizeof lb), &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));
    // Hatch styles run from HS_HORIZONTAL (0) to HS_DIAGCROSS (5), so 6 is the first value
    // refused. CreatePen refuses style 7 in the same way.
    EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
    EXPECT_EQ(CreatePen(7, 1, 0), nullptr);
    DeleteObject(pen);
    DeleteObject(hatch);
}

// SaveDC answers the depth of the stack, counted from 1. RestoreDC takes such a level, or a
// negative number counted back from the newest, and drops the restored level with all above it.
TEST(Clip, SaveAndRestoreNest) {
    canvas c(100, 100);
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 100, 100}));
    int first = SaveDC(c.dc());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(IntersectClipRect(c.dc(), 10, 10, 90, 90), SIMPLEREGION);
    int second = SaveDC(c.dc());
    EXPECT_EQ(second, 2);
    // Clips only shrink: (10, 10, 90, 90) cut with (50, 0, 200, 60) keeps the larger left and top,
    // 50 and 10, and the smaller right and bottom, 90 and 60.
    IntersectClipRect(c.dc(), 50, 0, 200, 60);
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box, (RECT{50, 10, 90, 60}));
    // This save must come before the clip is emptied, since it is the state that RestoreDC(-1)
    // brings back below.
    EXPECT_EQ(SaveDC(c.dc()), 3);
    EXPECT_EQ(IntersectClipRect(c.dc(), 0, 0, 5, 5), NULLREGION);
    EXPECT_EQ(GetClipBox(c.dc(), &box), NULLREGION);
    RECT inside{60, 20, 70, 30};
    EXPECT_FALSE(RectVisible(c.dc(), &inside));

    EXPECT_TRUE(RestoreDC(c.dc(), -1)); // back to level 2's state
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box, (RECT{50, 10, 90, 60}));
    EXPECT_TRUE(RectVisible(c.dc(), &inside));
    RECT left_of_it{0, 0, 50, 100};
    EXPECT_FALSE(RectVisible(c.dc(), &left_of_it)); // right edge excluded
    EXPECT_TRUE(RestoreDC(c.dc(), first));          // drops level 2 as well
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box, (RECT{0, 0, 100, 100}));
    EXPECT_FALSE(RestoreDC(c.dc(), 1)); // nothing saved any more
    EXPECT_FALSE(RestoreDC(c.dc(), 0));
    EXPECT_FALSE(RestoreDC(c.dc(), -1));

    // Saved states keep colours, objects, origins and modes too.
    SetTextColor(c.dc(), RGB(1, 2, 3));
    SetWindowOrgEx(c.dc(), 5, 6, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(c.dc(), pen);
    // The colour, window origin and pen set above are saved here, along with the default OPAQUE
    // mode. Everything changed after this line has to be undone by the restore.
    int level = SaveDC(c.dc());
    SetTextColor(c.dc(), RGB(9, 9, 9));
    SetWindowOrgEx(c.dc(), 0, 0, nullptr);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    DeleteObject(pen); // a saved state may still hold a deleted pen
    SetBkMode(c.dc(), TRANSPARENT);
    EXPECT_TRUE(RestoreDC(c.dc(), level));
    EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 2, 3));
    POINT origin;
    GetWindowOrgEx(c.dc(), &origin);
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen);
    // Takes the deleted pen out of the canvas, so that its device context no longer holds it.
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
}

// A saved state remembers a bitmap without reserving it. If another device context has taken the
// bitmap by the time of the restore, RestoreDC still succeeds, and the bitmap stays with its new
// holder.
TEST(Clip, RestoringABitmapThatWentElsewhereFallsBackToTheStockOne) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ stock = SelectObject(dc, bitmap);
    int level = SaveDC(dc);
    // The bitmap has to leave this device context first, or the other one could not select it.
    SelectObject(dc, stock);
    HDC other = CreateCompatibleDC(nullptr);
    SelectObject(other, bitmap);
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), stock);
    EXPECT_EQ(GetCurrentObject(other, OBJ_BITMAP), bitmap);
    // Deleting a device context releases the bitmap selected in it, which is why DeleteObject
    // succeeds at the end.
    DeleteDC(other);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

// A device point is the logical point minus the window origin plus the viewport origin. With
// window origin (10, 20), logical (15, 0) becomes (5, -20), and DPtoLP turns it back.
TEST(Origin, WindowOriginMovesTheMapping) {
    canvas c(50, 50);
    POINT previous;
    EXPECT_TRUE(SetWindowOrgEx(c.dc(), 10, 20, &previous));
    EXPECT_EQ(previous.x, 0);
    POINT p[2] = {{10, 20}, {15, 0}};
    EXPECT_TRUE(LPtoDP(c.dc(), p, 2));
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_EQ(p[1].x, 5);
    EXPECT_EQ(p[1].y, -20);
    EXPECT_TRUE(DPtoLP(c.dc(), p, 2));
    EXPECT_EQ(p[1].x, 15);
    EXPECT_EQ(p[1].y, 0);
    // Brings the window origin back to (0, 0), so that only the viewport origin moves the next
    // point: (0, 0) lands on (3, 4).
    OffsetWindowOrgEx(c.dc(), -10, -20, nullptr);
    SetViewportOrgEx(c.dc(), 3, 4, nullptr);
    POINT q = {0, 0};
    LPtoDP(c.dc(), &q, 1);
    EXPECT_EQ(q.x, 3);
    EXPECT_EQ(q.y, 4);
    SetViewportOrgEx(c.dc(), 0, 0, nullptr);

    // Drawing and clipping follow the origin; the clip box answers in logical coordinates.
    SetWindowOrgEx(c.dc(), 10, 10, nullptr);
    SetPixel(c.dc(), 10, 10, RGB(255, 0, 0));
    EXPECT_EQ(c.color(0, 0), RGB(255, 0, 0));
    IntersectClipRect(c.dc(), 10, 10, 20, 20); // device (0, 0) - (10, 10)
    RECT box;
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box, (RECT{10, 10, 20, 20}));
    SetWindowOrgEx(c.dc(), 0, 0, nullptr);
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box, (RECT{0, 0, 10, 10})); // the clip stays where it is on the device
    // With the origin at zero, (15, 15) is also the device point. It lies outside the clip of (0,
    // 0) - (10, 10), so nothing is drawn and the call answers CLR_INVALID.
    EXPECT_EQ(SetPixel(c.dc(), 15, 15, 0), CLR_INVALID);
    EXPECT_FALSE(LPtoDP(c.dc(), nullptr, 1));
}

TEST(DeviceCaps, ScreenMemoryAndPrinter) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_NE(GetDeviceCaps(screen, SHADEBLENDCAPS) & SB_PIXEL_ALPHA, 0);
    RECT box;
    GetClipBox(screen, &box);
    EXPECT_EQ(box.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetPixel(screen, 5, 5), RGB(0, 0, 0)); // no pixels: reads black
    EXPECT_TRUE(Rectangle(screen, 0, 0, 10, 10));    // and drawing does nothing
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // The first release ended the handle, so a second one finds nothing to release.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);

    // The screen's resolution is a setting outside any device context. A memory device context
    // copies it when created and keeps it, whatever the setting becomes later.
    ASSERT_TRUE(host_set_screen_dpi(120));
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 120);
    EXPECT_FALSE(host_set_screen_dpi(0));
    // Puts the setting back to 96, so that the 120 doesn't carry over into what runs next in this
    // process.
    host_reset_display();
    EXPECT_EQ(host_screen_dpi(), 96);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 120); // made at 120
    DeleteDC(memory);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
}

TEST(PrinterDC, DrawsIntoItsPageAtItsResolution) {
    canvas page(60, 80);
    // The canvas has its bitmap selected: a printer needs a page no one else has.
    EXPECT_EQ(host_create_printer_dc(page.bitmap(), 300), nullptr);

    // A DIB section gives direct access to the page's memory, so the test can read the drawn pixel
    // without GDI. Its positive height makes the rows bottom-up.
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 60;
    info.bmiHeader.biHeight = 80;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP sheet = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC printer = host_create_printer_dc(sheet, 300);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSY), 300);
    EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 60);
    EXPECT_EQ(GetDeviceCaps(printer, VERTRES), 80);
    EXPECT_EQ(GetDeviceCaps(printer, PHYSICALWIDTH), 60);
    EXPECT_FALSE(DeleteObject(sheet)); // in use by the printer
    HBITMAP loose = CreateCompatibleBitmap(printer, 2, 2);
    EXPECT_EQ(SelectObject(printer, loose), nullptr); // only memory device contexts select one
    DeleteObject(loose);
    SetPixel(printer, 1, 0, RGB(10, 20, 30));
    const uint8_t* top_row = static_cast<uint8_t*>(bits) + (80 - 1) * 180; // bottom-up
    // A row takes 60 * 3 = 180 bytes, already a multiple of 4, so it has no padding. Pixel x = 1
    // starts at byte 3, and its bytes lie in the order blue, green, red.
    EXPECT_EQ(top_row[3], 30);
    EXPECT_EQ(top_row[4], 20);
    EXPECT_EQ(top_row[5], 10);
    // A compatible device context takes its resolution from the one it is made for, here 300 and
    // not the screen's 96.
    HDC compatible = CreateCompatibleDC(printer);
    EXPECT_EQ(GetDeviceCaps(compatible, LOGPIXELSX), 300);
    DeleteDC(compatible);
    // The printer must go first: while it exists it holds the sheet, and DeleteObject fails.
    EXPECT_TRUE(DeleteDC(printer));
    EXPECT_TRUE(DeleteObject(sheet));
}

TEST(Bitmaps, CompatibleAndMonochromeBitmapsDescribeThemselves) {
    HBITMAP device = CreateCompatibleBitmap(nullptr, 7, 3);
    BITMAP bm;
    // Even when offered room for a DIBSECTION, a device bitmap fills in only a BITMAP. The
    // returned size thus tells it from a DIB section.
    ASSERT_EQ(GetObjectA(device, int(sizeof(DIBSECTION)), &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 3), nullptr);
    // 32768 * 16384 pixels of 4 bytes make 2^31 bytes, one more than a signed 32-bit integer can
    // hold.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 1 << 15, 1 << 14), nullptr);

    // Rows are padded to 16 bits, so 8 pixels take one WORD. Its low byte comes first in memory
    // and holds the pixels: 0xAA is 10101010 and 0x55 is 01010101, leftmost pixel in the highest
    // bit.
    const WORD rows[2] = {0x00AA, 0x0055};
    HBITMAP mono = CreateBitmap(8, 2, 1, 1, rows);
    ASSERT_EQ(GetObjectA(mono, int(sizeof bm), &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(CreateBitmap(8, 8, 2, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(8, 8, 1, 8, nullptr), nullptr);

    // GetDIBits hands out the rows in the layout asked for.
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no buffer and a biBitCount of 0, the call only describes the bitmap in the header. The
    // zeroing above is therefore needed.
    EXPECT_EQ(GetDIBits(nullptr, mono, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biWidth, 8);
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biHeight = -2; // top-down
    uint32_t pixels[16] = {};
    EXPECT_EQ(GetDIBits(nullptr, mono, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[0], 0x00FFFFFFu); // 0xAA: the leftmost bit is set (white)
    EXPECT_EQ(pixels[1], 0u);
    // The second row starts at index 8, after the 8 pixels of the first, and begins with a clear
    // bit.
    EXPECT_EQ(pixels[8], 0u);
    EXPECT_EQ(pixels[9], 0x00FFFFFFu);
    // A width other than the bitmap's own 8 is refused, and 0 rows are answered.
    info.bmiHeader.biWidth = 9;
    EXPECT_EQ(GetDIBits(nullptr, mono, 0, 2, pixels, &info, DIB_RGB_COLORS), 0);
    DeleteObject(mono);
    DeleteObject(device);
}

} // namespace
