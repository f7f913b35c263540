// A picture for a person to look at: a framed window with a scroll bar, a child window, an area
// scrolled by copying pixels and a half-transparent layered popup over it, composed on the
// headless screen and written as a PNG under the build tree (test-output/windows_demo.png).
#include "window_fixtures.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

using fixtures::color_at;
using fixtures::rect;
using fixtures::window_class;

namespace {

// Writes the given part of the image as 8-bit RGB, row by row. It returns false if the file cannot
// be opened, if libpng reports an error or if closing the file fails.
bool write_png(const host_image& image, RECT area, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero and leads
    // into the cleanup. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    int width = area.right - area.left, height = area.bottom - area.top;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer of three bytes per pixel is reused for each line.
    std::vector<png_byte> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = color_at(image, area.left + x, area.top + y);
            row[size_t(x) * 3] = GetRValue(c);
            row[size_t(x) * 3 + 1] = GetGValue(c);
            row[size_t(x) * 3 + 2] = GetBValue(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show up here first.
    return std::fclose(file) == 0;
}

// The painting, the scroll range and the scroll distance all use this height, so that scrolling by
// whole lines keeps them aligned.
const int line_height = 18;

// The document the window shows: numbered lines, every fifth one on a tinted band, drawn as
// scrolled by offset pixels.
void paint_lines(HDC dc, const RECT& client, int offset) {
    // A negative height asks for a character height of 13 pixels rather than a cell height.
    HFONT font =
        CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, "Tahoma");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 40; ++i) {
        // With an offset of 54 the fourth line, i = 3, lands at 8 + 54 - 54 = 8, where the first
        // one was.
        int top = 8 + i * line_height - offset;
        // Lines wholly above or below the client area are skipped.
        if (top + line_height < 0 || top > client.bottom) continue;
        if (i % 5 == 0) {
            RECT band{0, top, client.right, top + line_height};
            HBRUSH tint = CreateSolidBrush(RGB(225, 235, 250));
            FillRect(dc, &band, tint);
            DeleteObject(tint);
        }
        std::string text = "Line " + std::to_string(i + 1) + " of the scrolled area";
        SetTextColor(dc, i % 5 == 0 ? RGB(20, 60, 140) : RGB(30, 30, 30));
        TextOutA(dc, 12, top + 2, text.c_str(), int(text.size()));
    }
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(font);
}

TEST(WindowsDemo, WritesAPictureOfAWindowWithAChildAndAScrolledArea) {
    window_class main(0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // This class has no background brush, so its paint handler fills the whole client area itself.
    window_class inner(0, nullptr);
    // The paint handler captures the offset by reference, so a later change takes effect with the
    // next WM_PAINT.
    int offset = 0;
    main.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        paint_lines(dc, client, offset);
        // BeginPaint and EndPaint also mark the area as painted; without them WM_PAINT would keep
        // coming.
        EndPaint(hwnd, &ps);
        r = 0;
        return true;
    });
    inner.on([](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH yellow = CreateSolidBrush(RGB(255, 248, 200));
        FillRect(dc, &client, yellow);
        DeleteObject(yellow);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(120, 60, 0));
        DrawTextW(dc, u"A child window", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        r = 0;
        return true;
    });
    HWND w = main.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect(40, 40, 520, 380), nullptr,
                         WS_EX_CLIENTEDGE, u"Headless window");
    ASSERT_NE(w, nullptr);
    // The range covers 40 lines of 18 pixels and a margin of 16, 736 in all, with a page of 300.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 40 * line_height + 16, 300, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    HWND child = inner.create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect(280, 90, 430, 170), w);
    ASSERT_NE(child, nullptr);
    // The pending paints must run before the first image is taken, or there would be no lines to
    // compare with.
    fixtures::pump();

    // Scroll the lines and the child up by three lines: the pixels move, only the strip
    // uncovered repaints.
    host_image before;
    host_window_image(w, false, before);
    // The offset has to change before the messages are pumped again, because the uncovered strip
    // is painted with it and must join up with the moved pixels.
    offset = 3 * line_height;
    si.fMask = SIF_POS;
    si.nPos = offset;
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    RECT client, uncovered;
    GetClientRect(w, &client);
    ScrollWindowEx(w, 0, -offset, nullptr, nullptr, nullptr, &uncovered,
                   SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
    EXPECT_EQ(uncovered, (RECT{0, client.bottom - offset, client.right, client.bottom}));
    RECT moved;
    GetWindowRect(child, &moved);
    // 40 + 23 + 2 + 90 - 54 gives 101.
    EXPECT_EQ(moved.top, 40 + 23 + 2 + 90 - offset); // frame, client edge, place, scroll
    fixtures::pump();
    host_image after;
    host_window_image(w, false, after);
    // The rows from 0 to 42 are each compared with the row 54 pixels lower in the earlier image.
    for (int y = 0; y + offset < 100; y += 7)
        EXPECT_EQ(after.at(40, y), before.at(40, y + offset)) << y;

    // A layered popup blended half over the window.
    window_class popup;
    HWND layered = popup.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 10, 10), w,
                                WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    fixtures::canvas picture(160, 60, RGB(0, 0, 0));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x)
            picture.set(x, y, RGB(0, 64, 0), 128); // green at half alpha, premultiplied
    {
        fixtures::selected_font font(picture.dc(), "Tahoma", -14, FW_BOLD);
        SetBkMode(picture.dc(), TRANSPARENT);
        SetTextColor(picture.dc(), RGB(255, 255, 255));
        TextOutA(picture.dc(), 10, 20, "Layered, half alpha", 19);
        // GDI text drawing does not set a usable alpha. Any pixel that no longer has the fill
        // colour is therefore taken as text and made opaque, the smoothed edges of the letters
        // included.
        for (int y = 0; y < 60; ++y) // text pixels: opaque white
            for (int x = 0; x < 160; ++x)
                if (picture.color(x, y) != RGB(0, 64, 0))
                    picture.set(x, y, picture.color(x, y), 255);
    }
    POINT to{330, 250}, from{0, 0};
    SIZE size{160, 60};
    // The constant alpha of 255 leaves the blending to the alpha of each pixel.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The call also places and sizes the popup, replacing its 10 by 10 rectangle with 160 by 60 at
    // 330, 250, which lies over the window.
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &to, &size, picture.dc(), &from, 0, &blend,
                                    ULW_ALPHA));

    host_image screen;
    host_screen_image(screen);
    RECT window;
    GetWindowRect(w, &window);
    // Ten pixels below the top edge is inside the caption, which runs from 4 to 23, and its colour
    // shows whether the window is still active.
    EXPECT_EQ(color_at(screen, window.left + 100, window.top + 10),
              GetSysColor(COLOR_ACTIVECAPTION)); // the popup took no activation
    EXPECT_EQ(GetActiveWindow(), w);
    // The corner of the child is clear of the centred text, so the plain fill is expected there.
    POINT in_child{5, 5};
    MapWindowPoints(child, nullptr, &in_child, 1);
    EXPECT_EQ(color_at(screen, in_child.x, in_child.y), RGB(255, 248, 200));
    // The result is not tested, since the directory may already exist; if it cannot be made,
    // opening the file in write_png fails and the test with it.
    mkdir(VANTLE_TEST_OUTPUT, 0755);
    std::string path = std::string(VANTLE_TEST_OUTPUT) + "/windows_demo.png";
    ASSERT_TRUE(write_png(screen, RECT{0, 0, 560, 420}, path));
}

} // namespace
