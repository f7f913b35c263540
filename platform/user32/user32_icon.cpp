// Icons from the bytes of icon resources (BMP entries with their AND mask, PNG entries through
// libpng), their bitmaps, DrawIconEx on the platform's device contexts, and the icon table.
#include "platform/user32/user32_icon.h"
#include "platform/kernel32/process_lifetime.h"

#include "platform/gdi32/gdi32_objects.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32_input.h"

#include <png.h>

#include <cstring>
#include <map>
#include <mutex>

using namespace gdi;

namespace {

// Caps width times height at 2^28, so a pixel count fits comfortably in size_t and int64_t. Both
// decoders check it before they allocate, and CreateIconFromResourceEx checks it again for the
// scaled size.
constexpr int64_t max_pixels = int64_t(1) << 28;

// Maps handle values to shared, read-only records. One lock guards both the map and the next
// value, because enter reads and advances next in the same step as the insertion.
struct icon_table {
    std::mutex lock;
    std::map<uintptr_t, std::shared_ptr<const user32::icon_record>> icons;
    // Icon handles lie above every GDI handle, so that no GDI object passes for an icon.
    uintptr_t next = uintptr_t(1) << 40;
};

icon_table& table() {
    static icon_table* icons =
        platform_detail::keep_for_process(new icon_table); // outlives every static destructor
    return *icons;
}

// Builds the value byte by byte, so p needs no alignment and the result is little-endian on every
// host. The caller must have checked that four bytes are there.
uint32_t read_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t read_u16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Compares the eight signature bytes only. A shorter input is not a PNG and goes to decode_bmp,
// which does its own length check.
bool is_png(const uint8_t* bytes, size_t count) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return count >= 8 && std::memcmp(bytes, signature, 8) == 0;
}

// Decodes through libpng's simplified API into the record. On failure the record may be partly
// filled, so the caller must drop it.
bool decode_png(const uint8_t* bytes, size_t count, user32::icon_record& out) {
    png_image image;
    // The simplified API expects a zeroed structure with only the version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, count)) return false;
    // The dimensions come from the PNG header, so they are checked before the pixel buffer is
    // allocated. The early return has to free what the begin call holds.
    if (image.width == 0 || image.height == 0 ||
        int64_t(image.width) * int64_t(image.height) > max_pixels) {
        png_image_free(&image);
        return false;
    }
    // BGRA bytes read as a little-endian uint32_t give blue | green << 8 | red << 16 | alpha <<
    // 24, the record's layout, so no conversion pass is needed.
    image.format = PNG_FORMAT_BGRA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.color.assign(size_t(out.width) * size_t(out.height), 0);
    // A row stride of 0 lets libpng use tightly packed rows, which matches the vector's width *
    // height values.
    if (!png_image_finish_read(&image, nullptr, out.color.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Set for every PNG: libpng supplies alpha 255 where the file has no transparency. The mask
    // then marks only pixels of alpha 0, so a half-transparent pixel counts as opaque.
    out.has_alpha = true;
    out.mask.resize(out.color.size());
    for (size_t i = 0; i < out.color.size(); ++i)
        out.mask[i] = (out.color[i] >> 24) == 0 ? 1 : 0;
    return true;
}

// A BMP entry: the header with the doubled height, the colour table of palette depths, the
// colour rows, then the AND mask rows; all bottom-up, rows padded to 32 bits.
bool decode_bmp(const uint8_t* bytes, size_t count, user32::icon_record& out) {
    // The fixed header fields are read at offsets up to 35, so the full 40-byte header must be
    // present first.
    if (count < sizeof(BITMAPINFOHEADER)) return false;
    uint32_t header_size = read_u32(bytes);
    int32_t width = int32_t(read_u32(bytes + 4));
    int32_t doubled_height = int32_t(read_u32(bytes + 8));
    uint16_t planes = read_u16(bytes + 12);
    uint16_t bit_count = read_u16(bytes + 14);
    uint32_t compression = read_u32(bytes + 16);
    uint32_t colors_used = read_u32(bytes + 32);
    // The stored height covers the colour rows and the mask rows: 64 stands for an icon 32 high.
    // Zero or negative heights fail the height <= 0 test below.
    int32_t height = doubled_height / 2;
    if (header_size < sizeof(BITMAPINFOHEADER) || header_size > count || width <= 0 ||
        height <= 0 || planes != 1 || compression != BI_RGB ||
        int64_t(width) * int64_t(height) > max_pixels)
        return false;
    if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 24 && bit_count != 32)
        return false;
    // Stays 0 for 24 and 32 bits, where colors_used is ignored and the colour rows follow the
    // header directly.
    uint64_t palette_entries = 0;
    if (bit_count <= 8) {
        uint64_t most = uint64_t(1) << bit_count;
        // A count of 0 means the full palette, for example 16 entries at 4 bits. A count above
        // that is refused.
        palette_entries = colors_used ? colors_used : most;
        if (palette_entries > most) return false;
    }
    uint64_t palette_at = header_size;
    uint64_t color_at = palette_at + palette_entries * 4;
    // Rounds a row up to whole 32-bit words. With 17 pixels at 4 bits, 68 bits become 3 words, so
    // 12 bytes; the mask row of the same width takes 4 bytes.
    uint64_t color_stride = ((uint64_t(width) * bit_count + 31) / 32) * 4;
    uint64_t mask_at = color_at + color_stride * uint64_t(height);
    uint64_t mask_stride = ((uint64_t(width) + 31) / 32) * 4;
    uint64_t end = mask_at + mask_stride * uint64_t(height);
    // The offsets are 64-bit so that they cannot wrap, and this one comparison covers palette,
    // colour rows and mask. The loops below rely on it and do no bounds checks on the input.
    if (end > count) return false; // missing pixel bytes

    out.width = width;
    out.height = height;
    out.has_alpha = bit_count == 32;
    out.color.assign(size_t(width) * size_t(height), 0);
    out.mask.assign(out.color.size(), 0);
    const uint8_t* palette = bytes + palette_at;
    for (int32_t y = 0; y < height; ++y) {
        // Row y from the top is row height - 1 - y in the file.
        const uint8_t* row = bytes + color_at + color_stride * uint64_t(height - 1 - y);
        const uint8_t* mask_row = bytes + mask_at + mask_stride * uint64_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t value = 0;
            if (bit_count <= 8) {
                int per_byte = 8 / bit_count;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and
                // x = 1 gives shift 0; at 1 bit, x = 2 gives shift 5.
                int shift = 8 - bit_count * (x % per_byte + 1);
                uint32_t index = (row[x / per_byte] >> shift) & ((1u << bit_count) - 1);
                // An index beyond a shortened palette leaves the pixel black instead of reading
                // into the colour rows. The fourth palette byte is dropped, so alpha stays 0.
                if (index < palette_entries) value = read_u32(palette + index * 4) & 0x00FFFFFF;
            } else if (bit_count == 24) {
                const uint8_t* p = row + ptrdiff_t(x) * 3;
                value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            } else {
                value = read_u32(row + ptrdiff_t(x) * 4);
            }
            size_t at = size_t(y) * size_t(width) + size_t(x);
            out.color[at] = value;
            // Mask bits also run from the highest down: x = 10 reads bit 5 of byte 1. The mask is
            // taken from the file even for 32-bit entries; it is not derived from alpha.
            out.mask[at] = (mask_row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return true;
}

// The record scaled to width x height by the nearest pixel.
void scale(user32::icon_record& icon, int width, int height) {
    if (width == icon.width && height == icon.height) return;
    user32::icon_record scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.has_alpha = icon.has_alpha;
    scaled.color.resize(size_t(width) * size_t(height));
    scaled.mask.resize(scaled.color.size());
    for (int y = 0; y < height; ++y) {
        // Samples at the centre of the target pixel. From 32 rows to 16, y = 0 reads row 1 and y =
        // 15 reads row 31. Since 2y + 1 is below 2 * height, the result stays below icon.height.
        int64_t sy = (2 * int64_t(y) + 1) * icon.height / (2 * int64_t(height));
        for (int x = 0; x < width; ++x) {
            int64_t sx = (2 * int64_t(x) + 1) * icon.width / (2 * int64_t(width));
            size_t from = size_t(sy) * size_t(icon.width) + size_t(sx);
            size_t to = size_t(y) * size_t(width) + size_t(x);
            scaled.color[to] = icon.color[from];
            scaled.mask[to] = icon.mask[from];
        }
    }
    icon = std::move(scaled);
}

// Takes over the finished record and publishes it under a new handle. Values rise by 4 and are not
// reused, so a destroyed handle does not come to name a later icon.
HICON enter(std::shared_ptr<const user32::icon_record> record) {
    icon_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    uintptr_t value = t.next;
    t.next += 4;
    t.icons.emplace(value, std::move(record));
    return reinterpret_cast<HICON>(value);
}

} // namespace

namespace user32 {

// Returns a shared reference taken under the lock. A caller can go on reading the record after
// another thread has destroyed the handle.
std::shared_ptr<const icon_record> find_icon(HICON icon) {
    icon_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.icons.find(reinterpret_cast<uintptr_t>(icon));
    return found == t.icons.end() ? nullptr : found->second;
}

} // namespace user32

HICON CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer,
                               int cxDesired, int cyDesired, UINT) {
    auto record = std::make_shared<user32::icon_record>();
    // The tests short-circuit, so no byte is read until the pointer and arguments have passed.
    // Data with a PNG signature that fails to decode is not tried as a BMP.
    bool made = presbits && fIcon && dwVer >= 0x20000 && dwVer <= 0x30000 && cxDesired >= 0 &&
                cyDesired >= 0 &&
                (is_png(presbits, dwResSize) ? decode_png(presbits, dwResSize, *record)
                                             : decode_bmp(presbits, dwResSize, *record));
    // Each dimension falls back on its own: 48 x 0 on a 32 x 32 entry gives 48 x 32, without
    // keeping the proportions.
    int width = made && cxDesired ? cxDesired : record->width;
    int height = made && cyDesired ? cyDesired : record->height;
    // The product is formed in 64 bits and tested before scale allocates, since the desired size
    // can be large even when the entry is small.
    if (!made || int64_t(width) * int64_t(height) > max_pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    scale(*record, width, height);
    return enter(std::move(record));
}

BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
    std::shared_ptr<const user32::icon_record> icon = user32::find_icon(hIcon);
    if (!icon || !piconinfo) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int bit_count = icon->has_alpha ? 32 : 24;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = icon->width;
    info.bmiHeader.biHeight = icon->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bit_count);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!color) return FALSE;
    bitmap_object* pixels = find_bitmap(color);
    for (int y = 0; y < icon->height; ++y) {
        uint8_t* row = pixels->row(y);
        for (int x = 0; x < icon->width; ++x)
            store_pixel(row + x * (bit_count / 8), bit_count / 8,
                        icon->color[size_t(y) * size_t(icon->width) + size_t(x)]);
    }
    // Monochrome rows padded to 16 bits, the most significant bit leftmost, 1 = white.
    size_t mask_stride = ((size_t(icon->width) + 15) / 16) * 2;
    std::vector<uint8_t> mask_bits(mask_stride * size_t(icon->height), 0);
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x)
            if (icon->mask[size_t(y) * size_t(icon->width) + size_t(x)])
                mask_bits[size_t(y) * mask_stride + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
    HBITMAP mask = CreateBitmap(icon->width, icon->height, 1, 1, mask_bits.data());
    // The colour bitmap already exists here and would leak if it were not deleted. The caller's
    // structure is written only once both bitmaps are made.
    if (!mask) {
        DeleteObject(color);
        return FALSE;
    }
    piconinfo->fIcon = TRUE;
    // The record holds no hotspot, so the centre is reported: 16 for a width of 32.
    piconinfo->xHotspot = DWORD(icon->width / 2);
    piconinfo->yHotspot = DWORD(icon->height / 2);
    piconinfo->hbmMask = mask;
    piconinfo->hbmColor = color;
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH,
                UINT diFlags) {
    std::shared_ptr<const user32::icon_record> icon = user32::find_icon(hIcon);
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!icon || !dc || cxWidth < 0 || cyWidth < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Drops every flag but the mask and image bits. If neither is set, the call succeeds without
    // drawing.
    UINT what = diFlags & DI_NORMAL;
    raster target = target_of(*dc);
    if (target.empty() || what == 0) return TRUE;
    int width = cxWidth ? cxWidth : icon->width;
    int height = cyWidth ? cyWidth : icon->height;
    device_area at = to_device(*dc, xLeft, yTop, width, height);
    for_each_stretched(visible_rect(*dc), at.x, at.y, at.w, at.h, 0, 0, icon->width, icon->height,
                       icon->width, icon->height, [&](int x, int y, int source_x, int source_y) {
                           size_t i = size_t(source_y) * size_t(icon->width) + size_t(source_x);
                           uint8_t* p = target.at(x, y);
                           uint32_t color = icon->color[i];
                           // Values are in the target's terms from here on. In normal mode a
                           // transparent pixel of colour 0 leaves the destination as it is, an
                           // opaque one replaces it, and a transparent one with colour inverts
                           // bits: 0x123456 under 0xFFFFFF becomes 0xEDCBA9. Alpha is not blended.
                           if (!icon->has_alpha) color &= 0x00FFFFFF;
                           uint32_t mask = icon->mask[i] ? 0x00FFFFFF : 0;
                           uint32_t value;
                           if (what == DI_MASK)
                               value = mask;
                           else if (what == DI_IMAGE)
                               value = target.bytes == 4 ? color : color & 0x00FFFFFF;
                           else
                               value = ((load_pixel(p, target.bytes) & mask) ^ color) & 0x00FFFFFF;
                           store_pixel(p, target.bytes, value);
                       });
    return TRUE;
}

BOOL DestroyIcon(HICON hIcon) {
    {
        // The inner scope ends the lock before DestroyCursor is called. Erasing drops only the
        // table's reference, so a draw in progress keeps its record.
        icon_table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        if (t.icons.erase(reinterpret_cast<uintptr_t>(hIcon)) != 0) return TRUE;
    }
    // A cursor is an icon as well.
    if (DestroyCursor(hIcon)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
