// A memory device context over a 32-bit top-down DIB section for the GDI tests, with pixel
// access in COLORREF form and the fourth byte.
#pragma once

#include "platform/host.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>

// Rectangles compare and print in test expectations.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace fixtures {

// A canvas of width x height pixels filled with a colour; rows are kept top-down so that
// pixel (x, y) is at bits + y * stride.
class canvas {
public:
    canvas(int width, int height, COLORREF fill = RGB(255, 255, 255), int bit_count = 32)
        : width_(width), height_(height), bytes_(bit_count / 8) {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(bit_count);
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint8_t*>(bits);
        stride_ = (width * bytes_ + 3) & ~3;
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
        clear(fill);
    }
    ~canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    uint8_t* at(int x, int y) const { return bits_ + y * stride_ + x * bytes_; }
    COLORREF color(int x, int y) const {
        const uint8_t* p = at(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    uint8_t fourth(int x, int y) const { return at(x, y)[3]; }
    void set(int x, int y, COLORREF c, uint8_t fourth_byte = 0) const {
        uint8_t* p = at(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        if (bytes_ == 4) p[3] = fourth_byte;
    }
    void clear(COLORREF c, uint8_t fourth_byte = 0) const {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                set(x, y, c, fourth_byte);
    }
    // The bounding box of the pixels that differ from the colour (right and bottom excluded);
    // empty (0, 0, 0, 0) when none differ.
    RECT ink(COLORREF background) const {
        RECT box{width_, height_, 0, 0};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (color(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.left < box.right ? box : RECT{0, 0, 0, 0};
    }
    int count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                n += color(x, y) == c;
        return n;
    }

private:
    int width_, height_, bytes_, stride_ = 0;
    HBITMAP bitmap_ = nullptr;
    uint8_t* bits_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A font selected into a device context for a scope.
class selected_font {
public:
    selected_font(HDC dc, const char* face, int height, int weight = FW_NORMAL,
                  int quality = ANTIALIASED_QUALITY, int escapement = 0)
        : dc_(dc), font_(CreateFontA(height, 0, escapement, escapement, weight, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DWORD(quality), 0, face)),
          previous_(SelectObject(dc, font_)) {}
    ~selected_font() {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    selected_font(const selected_font&) = delete;
    selected_font& operator=(const selected_font&) = delete;
    HFONT font() const { return font_; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

} // namespace fixtures
