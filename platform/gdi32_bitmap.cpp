// DIB sections: bitmaps over zeroed, 4-byte-aligned rows in process memory, kept in a table of
// live objects so that a deleted or forged handle is refused.
#include "platform/gdi32.h"

#include "platform/kernel32.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Pictures of more pixels than this are refused before any allocation.
constexpr int64_t max_pixels = int64_t(1) << 28;

// Owns every live bitmap, keyed by handle value. The lock covers both the map and next_handle, so
// each of them is touched only while it is held.
struct object_table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<gdi::bitmap_object>> bitmaps;
    // Handle values are never reused, so a stale handle cannot reach a newer object.
    uintptr_t next_handle = 0x10000;
};

object_table& table() {
    static object_table* objects = new object_table; // outlives every static destructor
    return *objects;
}

// The pixels come from calloc, so they go back through free. The object itself stays with its
// unique_ptr.
void free_bitmap(gdi::bitmap_object* bitmap) {
    std::free(bitmap->pixels);
    bitmap->pixels = nullptr;
}

} // namespace

namespace gdi {

// The lock covers only the lookup. The returned pointer is borrowed from the table and ends with
// DeleteObject, so callers must not keep or free it.
bitmap_object* find_bitmap(HGDIOBJ handle) {
    object_table& objects = table();
    std::lock_guard<std::mutex> guard(objects.lock);
    auto found = objects.bitmaps.find(reinterpret_cast<uintptr_t>(handle));
    return found == objects.bitmaps.end() ? nullptr : found->second.get();
}

} // namespace gdi

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD) {
    // Cleared before any check, so every failure leaves the caller with a null pointer.
    if (ppvBits)
        *ppvBits = nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    int64_t width = header.biWidth;
    // Widened before negating, because the lowest 32-bit height has no positive counterpart in 32
    // bits.
    int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    // A larger biSize is accepted, but only the BITMAPINFOHEADER part is read. Both factors are
    // below 2^31, so the 64-bit product cannot overflow before it is compared with max_pixels.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        (header.biBitCount != 24 && header.biBitCount != 32) || width <= 0 || height <= 0 ||
        width * height > max_pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Rows are rounded up to 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3) & ~3 gives
    // 16. With max_pixels enforced, stride * height stays within 2^30 and fits the 32-bit fields
    // below.
    int64_t stride = (width * (header.biBitCount / 8) + 3) & ~int64_t(3);
    auto bitmap = std::make_unique<gdi::bitmap_object>();
    bitmap->pixels = static_cast<uint8_t*>(std::calloc(size_t(stride * height), 1));
    if (!bitmap->pixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bitmap->width = int32_t(width);
    bitmap->height = int32_t(height);
    bitmap->stride = int32_t(stride);
    bitmap->bit_count = header.biBitCount;
    bitmap->top_down = header.biHeight < 0;
    bitmap->header = header;
    // The stored copy is only the basic header, so its size field must say so whatever the caller
    // passed. biHeight keeps its sign and GetObject reports it that way.
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->header.biSizeImage = DWORD(stride * height);
    // Taken now because the object is moved into the table before the pointer is handed out.
    void* pixels = bitmap->pixels;

    object_table& objects = table();
    uintptr_t value;
    {
        std::lock_guard<std::mutex> guard(objects.lock);
        value = objects.next_handle;
        objects.next_handle += 4;
        objects.bitmaps.emplace(value, std::move(bitmap));
    }
    if (ppvBits)
        *ppvBits = pixels;
    return reinterpret_cast<HBITMAP>(value);
}

static int get_object(HANDLE h, int c, LPVOID pv) {
    gdi::bitmap_object* bitmap = gdi::find_bitmap(h);
    if (!bitmap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null buffer asks for the size needed; c is not looked at, but the handle must still be
    // valid.
    if (!pv)
        return int(sizeof(DIBSECTION));
    if (c < int(sizeof(BITMAP))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    DIBSECTION section;
    std::memset(&section, 0, sizeof section);
    section.dsBm.bmType = 0;
    section.dsBm.bmWidth = bitmap->width;
    section.dsBm.bmHeight = bitmap->height;
    section.dsBm.bmWidthBytes = bitmap->stride;
    section.dsBm.bmPlanes = 1;
    section.dsBm.bmBitsPixel = WORD(bitmap->bit_count);
    section.dsBm.bmBits = bitmap->pixels;
    section.dsBmih = bitmap->header;
    // A buffer between the two sizes gets only the leading BITMAP, and the return value tells the
    // caller which form was written.
    int written = c >= int(sizeof(DIBSECTION)) ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    std::memcpy(pv, &section, size_t(written));
    return written;
}

int GetObjectA(HANDLE h, int c, LPVOID pv) { return get_object(h, c, pv); }

int GetObjectW(HANDLE h, int c, LPVOID pv) { return get_object(h, c, pv); }

BOOL DeleteObject(HGDIOBJ ho) {
    std::unique_ptr<gdi::bitmap_object> bitmap;
    {
        object_table& objects = table();
        std::lock_guard<std::mutex> guard(objects.lock);
        auto found = objects.bitmaps.find(reinterpret_cast<uintptr_t>(ho));
        // A bitmap still selected into a device context is refused, since its pixels would be
        // freed while that context draws on them.
        if (found == objects.bitmaps.end() || found->second->selected_into) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Ownership leaves the table under the lock, so no later lookup finds the handle; the
        // memory is then freed after the lock is released.
        bitmap = std::move(found->second);
        objects.bitmaps.erase(found);
    }
    free_bitmap(bitmap.get());
    return TRUE;
}
