// Bitmaps: DIB sections over zeroed, 4-byte-aligned rows in process memory, device bitmaps
// (compatible and monochrome ones), their descriptions and GetDIBits. Every bitmap is entered in
// the table of live objects, so that a deleted or forged handle is refused.
#include "platform/gdi32/gdi32_objects.h"

#include "platform/kernel32/kernel32.h"

#include <cstdlib>
#include <cstring>

namespace {

// Pictures of more pixels than this are refused before any allocation.
constexpr int64_t max_pixels = int64_t(1) << 28;

// A new bitmap of zeroed rows; null (with the last error set) when it cannot be had.
std::shared_ptr<gdi::bitmap_object> make_bitmap(int64_t width, int64_t height, int bit_count,
                                                int64_t stride) {
    if (width <= 0 || height <= 0 || width * height > max_pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = std::make_shared<gdi::bitmap_object>();
    bitmap->pixels = static_cast<uint8_t*>(std::calloc(size_t(stride * height), 1));
    if (!bitmap->pixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bitmap->width = int32_t(width);
    bitmap->height = int32_t(height);
    bitmap->stride = int32_t(stride);
    bitmap->bit_count = bit_count;
    return bitmap;
}

int64_t aligned_stride(int64_t width, int bit_count, int alignment) {
    int64_t bytes = (width * bit_count + 7) / 8;
    return (bytes + alignment - 1) / alignment * alignment;
}

} // namespace

namespace gdi {

int describe_bitmap(const bitmap_object& bitmap, int c, void* pv) {
    int full = bitmap.device_bitmap ? int(sizeof(BITMAP)) : int(sizeof(DIBSECTION));
    if (!pv) return full;
    if (c < int(sizeof(BITMAP))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    DIBSECTION section;
    std::memset(&section, 0, sizeof section);
    section.dsBm.bmType = 0;
    section.dsBm.bmWidth = bitmap.width;
    section.dsBm.bmHeight = bitmap.height;
    section.dsBm.bmWidthBytes = bitmap.stride;
    section.dsBm.bmPlanes = 1;
    section.dsBm.bmBitsPixel = WORD(bitmap.bit_count);
    section.dsBm.bmBits = bitmap.device_bitmap ? nullptr : bitmap.pixels;
    section.dsBmih = bitmap.header;
    int written = c >= full ? full : int(sizeof(BITMAP));
    std::memcpy(pv, &section, size_t(written));
    return written;
}

} // namespace gdi

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD) {
    if (ppvBits) *ppvBits = nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    int64_t width = header.biWidth;
    int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int64_t stride = aligned_stride(width > 0 ? width : 0, header.biBitCount, 4);
    auto bitmap = make_bitmap(width, height, header.biBitCount, stride);
    if (!bitmap) return nullptr;
    bitmap->top_down = header.biHeight < 0;
    bitmap->header = header;
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->header.biSizeImage = DWORD(stride * height);
    void* pixels = bitmap->pixels;
    HBITMAP handle = static_cast<HBITMAP>(gdi::add_object(std::move(bitmap)));
    if (ppvBits) *ppvBits = pixels;
    return handle;
}

HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
    auto bitmap = make_bitmap(cx, cy, 32, aligned_stride(cx > 0 ? cx : 0, 32, 4));
    if (!bitmap) return nullptr;
    bitmap->top_down = true;
    bitmap->device_bitmap = true;
    return static_cast<HBITMAP>(gdi::add_object(std::move(bitmap)));
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 24 && nBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int bit_count = int(nBitCount);
    int64_t source_stride = aligned_stride(nWidth > 0 ? nWidth : 0, bit_count, 2);
    int64_t stride =
        bit_count == 1 ? source_stride : aligned_stride(nWidth > 0 ? nWidth : 0, bit_count, 4);
    auto bitmap = make_bitmap(nWidth, nHeight, bit_count, stride);
    if (!bitmap) return nullptr;
    bitmap->top_down = true;
    bitmap->device_bitmap = true;
    if (lpBits) {
        const uint8_t* source = static_cast<const uint8_t*>(lpBits);
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(bitmap->pixels + stride * y, source + source_stride * y,
                        size_t(source_stride < stride ? source_stride : stride));
    }
    return static_cast<HBITMAP>(gdi::add_object(std::move(bitmap)));
}

int GetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage) {
    std::shared_ptr<gdi::bitmap_object> bitmap =
        gdi::find_object_as<gdi::bitmap_object>(hbm, OBJ_BITMAP);
    if (!bitmap || !lpbmi || usage != DIB_RGB_COLORS ||
        lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& header = lpbmi->bmiHeader;
    if (!lpvBits) {
        header.biWidth = bitmap->width;
        header.biHeight = bitmap->height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bitmap->bit_count);
        header.biCompression = BI_RGB;
        header.biSizeImage =
            DWORD(aligned_stride(bitmap->width, bitmap->bit_count, 4) * bitmap->height);
        return bitmap->height;
    }
    if (!bitmap->pixels || header.biWidth != bitmap->width ||
        (header.biBitCount != 24 && header.biBitCount != 32) || header.biCompression != BI_RGB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int out_bytes = header.biBitCount / 8;
    int64_t out_stride = aligned_stride(bitmap->width, header.biBitCount, 4);
    bool out_top_down = header.biHeight < 0;
    int64_t lines = int64_t(start) >= bitmap->height ? 0 : bitmap->height - int64_t(start);
    if (int64_t(cLines) < lines) lines = cLines;
    uint8_t* out = static_cast<uint8_t*>(lpvBits);
    for (int64_t i = 0; i < lines; ++i) {
        // Line start + i counted from the bottom; the output holds it at place i from its start.
        int y = int(bitmap->height - 1 - (int64_t(start) + i));
        const uint8_t* source = bitmap->row(y);
        uint8_t* target = out + out_stride * (out_top_down ? lines - 1 - i : i);
        for (int x = 0; x < bitmap->width; ++x) {
            uint32_t v;
            if (bitmap->bit_count == 1)
                v = (source[x >> 3] >> (7 - (x & 7)) & 1) ? 0x00FFFFFF : 0;
            else
                v = gdi::load_pixel(source + x * (bitmap->bit_count / 8), bitmap->bit_count / 8);
            gdi::store_pixel(target + x * out_bytes, out_bytes, v);
        }
    }
    return int(lines);
}
