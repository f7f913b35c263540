// Blits: BitBlt and StretchBlt between device contexts and StretchDIBits from DIBs in memory,
// with any ternary raster operation, through both device contexts' mappings. Stretching takes
// the nearest source pixel.
#include "platform/gdi32/gdi32_objects.h"

#include "platform/kernel32/kernel32.h"

#include <cstring>

using namespace gdi;

namespace {

// A source: its pixels (empty for a device context without any, which reads as black) and the
// extent its rectangle is cut to.
struct source_pixels {
    raster pixels;
    int64_t width = 0;
    int64_t height = 0;
    std::vector<uint8_t> copy; // holds the pixels when source and destination share them
};

// Runs a raster operation from the source onto the destination device context.
void blit(const dc_object& dc, int64_t dx, int64_t dy, int64_t dw, int64_t dh,
          const source_pixels& source, int64_t sx, int64_t sy, int64_t sw, int64_t sh, DWORD rop) {
    raster target = target_of(dc);
    if (target.empty()) return;
    RECT visible = visible_rect(dc);
    uint32_t code = rop >> 16 & 0xFF;
    bool whole_copy = code == 0xCC && target.bytes == 4 && source.pixels.bytes == 4;
    brush_paint brush = rop_uses_pattern(rop) ? paint_of(dc, current_brush(dc)) : solid_paint(0);
    for_each_stretched(
        visible, dx, dy, dw, dh, sx, sy, sw, sh, source.width, source.height,
        [&](int x, int y, int source_x, int source_y) {
            uint32_t s = 0;
            if (!source.pixels.empty())
                s = load_pixel(source.pixels.at(source_x, source_y), source.pixels.bytes);
            uint8_t* p = target.at(x, y);
            if (whole_copy) {
                store_pixel(p, 4, s);
                return;
            }
            uint32_t pattern = 0;
            if (!brush.at(x, y, pattern)) return;
            uint32_t d = load_pixel(p, target.bytes);
            store_pixel(p, target.bytes, apply_rop3(code, pattern, s, d) & 0x00FFFFFF);
        });
}

// The source pixels of a device context, copied when they are the destination's own.
bool source_of(HDC hdc, const dc_object& destination, source_pixels& out) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc) return false;
    out.pixels = target_of(*dc);
    RECT bounds = device_bounds(*dc);
    out.width = bounds.right;
    out.height = bounds.bottom;
    raster target = target_of(destination);
    if (!out.pixels.empty() && out.pixels.pixels == target.pixels) {
        size_t size = size_t(out.pixels.stride) * size_t(out.pixels.height);
        out.copy.assign(out.pixels.pixels, out.pixels.pixels + size);
        out.pixels.pixels = out.copy.data();
    }
    return true;
}

bool stretch_between(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                     int hSrc, DWORD rop) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    device_area d = to_device(*dc, x, y, w, h);
    if (!rop_uses_source(rop)) {
        source_pixels none;
        none.width = none.height = INT64_MAX;
        blit(*dc, d.x, d.y, d.w, d.h, none, 0, 0, d.w, d.h, rop);
        return true;
    }
    source_pixels source;
    std::shared_ptr<dc_object> from = find_dc(hdcSrc);
    if (!from || !source_of(hdcSrc, *dc, source)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    device_area s = to_device(*from, xSrc, ySrc, wSrc, hSrc);
    blit(*dc, d.x, d.y, d.w, d.h, source, s.x, s.y, s.w, s.h, rop);
    return true;
}

} // namespace

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    if (cx < 0 || cy < 0) return FALSE;
    return stretch_between(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
    return stretch_between(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc,
                           rop);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || !lpbmi || iUsage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BITMAPINFOHEADER& header = lpbmi->bmiHeader;
    int64_t width = header.biWidth;
    int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32) || width <= 0 || height <= 0 ||
        width * height > (int64_t(1) << 28) || (!lpBits && rop_uses_source(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    source_pixels source;
    source.pixels.pixels = static_cast<uint8_t*>(const_cast<void*>(lpBits));
    source.pixels.width = int(width);
    source.pixels.height = int(height);
    source.pixels.bytes = header.biBitCount / 8;
    source.pixels.stride = int((width * source.pixels.bytes + 3) & ~int64_t(3));
    source.pixels.top_down = header.biHeight < 0;
    source.width = width;
    source.height = height;
    // Rows of a bottom-up DIB are counted from the bottom: the source rectangle's top row is
    // the one SrcHeight - 1 rows above ySrc.
    int64_t top = source.pixels.top_down ? ySrc : height - int64_t(ySrc) - SrcHeight;
    device_area d = to_device(*dc, xDest, yDest, DestWidth, DestHeight);
    blit(*dc, d.x, d.y, d.w, d.h, source, xSrc, top, SrcWidth, SrcHeight, rop);
    return SrcHeight < 0 ? -SrcHeight : SrcHeight;
}

BOOL GdiFlush() {
    return TRUE;
}
