// Images from outside forms: the chosen entry of an icon file, an image-list entry, a
// device-dependent bitmap and a packed DIB, every byte count checked against the data.
#include "graphics/image_conversions.h"

#include "graphics/dib_section.h"
#include "graphics/image_surfaces.h"
#include "platform/kernel32/kernel32.h"

#include <algorithm>
#include <cstring>

namespace gool {

namespace {

// Turns icons, device bitmaps and packed DIBs into newly created pixel images. GDI and these
// formats keep alpha in a pixel's fourth byte with 255 as opaque, while the images here keep
// transparency there with 0 as opaque. A 32-bit result therefore ends either in invert_alpha_byte
// or in a loop that writes the fourth byte from a separately drawn mask. The two icon paths choose
// between these ends by whether the picture brings alpha of its own; the other two invert when the
// result is 32-bit.
constexpr int64_t max_pixels = int64_t(1) << 28;

// Little-endian, read byte by byte so that p needs no alignment: 28 01 00 00 gives 0x128, or 296.
// The casts come before the shifts because a top byte of 128 or more would overflow a signed int.
uint32_t read_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t read_u16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// An entry of an icon directory: where its bytes lie.
struct entry_place {
    // Counted from the start of the directory, not from the end of its entries.
    uint32_t offset = 0;
    uint32_t bytes = 0;
    // Tells a chosen entry from none found, whatever values offset and bytes hold.
    bool taken = false;
};

// The icon's bitmaps, deleted with the scope, and the icon destroyed.
class icon_parts {
public:
    explicit icon_parts(HICON icon) : icon_(icon) {
        std::memset(&info_, 0, sizeof info_);
        // GetIconInfo creates new bitmaps that the caller must delete, so the destructor touches
        // them only when this succeeded.
        have_info_ = GetIconInfo(icon_, &info_) != FALSE;
    }
    ~icon_parts() {
        if (have_info_) {
            if (info_.hbmColor) DeleteObject(info_.hbmColor);
            if (info_.hbmMask) DeleteObject(info_.hbmMask);
        }
        DestroyIcon(icon_);
    }
    // A copy would delete the same GDI handles a second time.
    icon_parts(const icon_parts&) = delete;
    icon_parts& operator=(const icon_parts&) = delete;

    bool have_info() const { return have_info_; }
    const ICONINFO& info() const { return info_; }

private:
    HICON icon_;
    ICONINFO info_;
    bool have_info_ = false;
};

} // namespace

// An entry within the maximum size wins over one of the exact size, which is only the fallback.
// With entries of 16, 32 and 256 pixels at equal depth, a maximum of 48 and an exact size of 256,
// the 32 is taken; with a maximum of 8 the 256 is.
tool::handle<dib32> icon_from_resource(int32_t max_width, int32_t max_height, int32_t exact_width,
                                       int32_t exact_height, const uint8_t* directory,
                                       size_t count) {
    if (!directory || count < 6) return nullptr;
    uint32_t entries = read_u16(directory + 4);
    // Checked before the loop reads any entry: 3 entries need 6 + 48 = 54 bytes.
    if (6 + uint64_t(entries) * 16 > count) return nullptr; // entries outside the data
    int32_t best_width = 0, best_height = 0, best_bits = 0, exact_bits = 0;
    entry_place best, exact;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = directory + 6 + size_t(i) * 16;
        // The size is stored in one byte, where 0 stands for 256.
        int32_t width = e[0] ? e[0] : 256;
        int32_t height = e[1] ? e[1] : 256;
        int32_t bits = read_u16(e + 6);
        entry_place place;
        place.bytes = read_u32(e + 8);
        place.offset = read_u32(e + 12);
        place.taken = true;
        if (width <= max_width && height <= max_height && width >= best_width &&
            height >= best_height) {
            best_width = width;
            best_height = height;
            if (bits >= best_bits) {
                best_bits = bits;
                best = place;
            }
        }
        // The maximum size plays no part here. Among entries of the exact size the deepest wins,
        // and the later one on a tie.
        if (width == exact_width && height == exact_height && bits >= exact_bits) {
            exact_bits = bits;
            exact = place;
        }
    }
    entry_place chosen;
    int32_t width, height;
    if (best.taken) {
        chosen = best;
        width = best_width;
        height = best_height;
    } else if (exact.taken) {
        chosen = exact;
        width = exact_width;
        height = exact_height;
    } else {
        return nullptr;
    }
    // The sum is made in 64 bits; in 32 bits an offset of 0xFFFFFFF0 with 0x20 bytes would wrap to
    // 0x10 and pass.
    if (uint64_t(chosen.offset) + chosen.bytes > count) return nullptr;
    HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(directory + chosen.offset),
                                          chosen.bytes, TRUE, 0x30000, width, height, 0);
    if (!icon) {
        GetLastError(); // the reason is not reported further
        return nullptr;
    }
    // From here on the icon belongs to parts, so every return below frees it and its bitmaps.
    icon_parts parts(icon);
    // A black-and-white icon has no colour bitmap and gives null.
    if (!parts.have_info() || !parts.info().hbmColor) return nullptr;
    BITMAP color;
    std::memset(&color, 0, sizeof color);
    if (GetObjectA(parts.info().hbmColor, int(sizeof color), &color) == 0) return nullptr;

    if (color.bmBitsPixel == 32) {
        tool::handle<dib32> picture(new dib32(color.bmWidth, color.bmHeight));
        if (!picture->is_valid()) return nullptr;
        picture->clear(0);
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, parts.info().hbmColor, 0, UINT(color.bmHeight), picture->bits,
                  reinterpret_cast<BITMAPINFO*>(&picture->header), DIB_RGB_COLORS);
        if (screen) ReleaseDC(nullptr, screen);
        // Alpha 255 becomes T 0 and alpha 64 becomes T 191.
        invert_alpha_byte(*picture);
        return picture;
    }
    // Without alpha the mask gives the transparency: white (255) where it is transparent.
    tool::handle<dib32> mask(new dib32(width, height));
    tool::handle<dib32> picture(new dib32(width, height));
    if (!mask->is_valid() || !picture->is_valid()) return nullptr;
    mask->clear(0xFFFFFFFFu);
    {
        dib_surface painter(mask, false);
        DrawIconEx(painter.dc, 0, 0, icon, width, height, 0, nullptr, DI_MASK);
    }
    picture->clear(0xFF000000u);
    {
        dib_surface painter(picture, false);
        DrawIconEx(painter.dc, 0, 0, icon, width, height, 0, nullptr, DI_IMAGE);
    }
    // The mask is black or white, so one colour byte is enough: 0 makes the pixel opaque, 255
    // transparent. The mask's own fourth byte is not used, as GDI drawing does not maintain it.
    // This overwrites whatever DI_IMAGE left in the picture's fourth bytes.
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = picture->row(y);
        const uint8_t* m = mask->row(y);
        for (int32_t x = 0; x < width; ++x)
            p[ptrdiff_t(x) * 4 + 3] = m[ptrdiff_t(x) * 4 + 2];
    }
    // The rows were written directly, so anything derived from the earlier pixels is stale. The
    // 32-bit path gets this call inside invert_alpha_byte.
    picture->drop_derived();
    return picture;
}

tool::handle<dib32> icon_from_image_list(HIMAGELIST list, int32_t index, int32_t width,
                                         int32_t height) {
    tool::handle<dib32> picture(new dib32(width, height));
    tool::handle<dib32> mask(new dib32(width, height));
    if (!picture->is_valid() || !mask->is_valid()) return nullptr;
    mask->clear(0xFFFFFFFFu);
    {
        dib_surface painter(mask, false);
        ImageList_DrawEx(list, index, painter.dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);
    }
    // The fourth bytes must start at 0, because the scan below takes any other value as alpha
    // written by the drawing.
    picture->clear(0);
    {
        dib_surface painter(picture, false);
        ImageList_DrawEx(list, index, painter.dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
    }
    // One non-zero fourth byte is enough to treat the whole entry as having alpha; if all are 0,
    // the mask decides.
    bool real_alpha = false;
    for (int32_t y = 0; y < height && !real_alpha; ++y) {
        const uint8_t* p = picture->row(y);
        for (int32_t x = 0; x < width && !real_alpha; ++x)
            real_alpha = p[ptrdiff_t(x) * 4 + 3] != 0;
    }
    if (real_alpha) {
        invert_alpha_byte(*picture);
        return picture;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = picture->row(y);
        const uint8_t* m = mask->row(y);
        for (int32_t x = 0; x < width; ++x)
            p[ptrdiff_t(x) * 4 + 3] = m[ptrdiff_t(x) * 4 + 2];
    }
    picture->drop_derived();
    return picture;
}

tool::handle<dib> ddb_to_dib(ddb& bitmap) {
    gool::size extent = bitmap.size();
    tool::handle<dib> result;
    if (bitmap.has_alpha_channel())
        result = tool::handle<dib>(new dib32(extent.width, extent.height));
    else
        result = tool::handle<dib>(new dib_section(extent.width, extent.height));
    if (!result->is_valid() || !bitmap.bitmap) return nullptr;
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    // SelectObject returns the previous object, or null on failure, so a non-null value both
    // proves the selection and is what must be put back before the DC is deleted.
    HGDIOBJ first_previous = first ? SelectObject(first, bitmap.bitmap) : nullptr;
    HGDIOBJ second_previous = second ? SelectObject(second, result->bitmap) : nullptr;
    if (first_previous && second_previous)
        BitBlt(second, 0, 0, extent.width, extent.height, first, 0, 0, SRCCOPY);
    if (auto* alpha_image = dynamic_cast<dib32*>(result.ptr())) invert_alpha_byte(*alpha_image);
    if (first_previous) SelectObject(first, first_previous);
    if (second_previous) SelectObject(second, second_previous);
    if (first) DeleteDC(first);
    if (second) DeleteDC(second);
    return result;
}

// The layout is header, colour table, pixels. Only uncompressed 24-bit and 32-bit data with
// positive width and height is accepted.
tool::handle<dib> dib_from_packed_dib(const uint8_t* packed, size_t count) {
    if (!packed || count < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, packed, sizeof header);
    // Multiplied in 64 bits so that huge sizes cannot wrap past the limit: 16384 x 16384 is
    // exactly 2^28 and passes, one more row is refused.
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight <= 0 ||
        int64_t(header.biWidth) * int64_t(header.biHeight) > max_pixels)
        return nullptr;
    tool::handle<dib> picture;
    if (header.biBitCount == 24)
        picture = tool::handle<dib>(new dib_section(header.biWidth, header.biHeight));
    else if (header.biBitCount == 32)
        picture = tool::handle<dib>(new dib32(header.biWidth, header.biHeight));
    else
        return nullptr;
    if (!picture->is_valid()) return nullptr;
    // Colour table entries take 4 bytes each and may be present at these depths too: with 2 of
    // them the pixels start at 40 + 8 = 48.
    uint64_t start = sizeof(BITMAPINFOHEADER) + 4 * uint64_t(header.biClrUsed);
    // A size of 0 (allowed for BI_RGB) means the pixels of the whole image.
    uint64_t wanted = header.biSizeImage ? header.biSizeImage : uint64_t(picture->byte_size());
    // Held to the picture's own buffer, since biSizeImage comes from the data and sets the length
    // of the copy.
    wanted = std::min<uint64_t>(wanted, uint64_t(picture->byte_size()));
    // start is compared first because count - start is unsigned and would wrap to a huge value.
    if (start > count || count - start < wanted) return nullptr; // missing pixel bytes
    std::memcpy(picture->bits, packed + start, size_t(wanted));
    if (auto* alpha_image = dynamic_cast<dib32*>(picture.ptr())) invert_alpha_byte(*alpha_image);
    return picture;
}

} // namespace gool
