// Image lists of the common controls over the platform's icons: creation, replacing icons,
// their size, drawing normally or as a mask, and the table of live lists.
#include "platform/user32/comctl32.h"
#include "platform/kernel32/process_lifetime.h"

#include "platform/gdi32/gdi32_objects.h"
#include "platform/kernel32/kernel32.h"

#include <map>
#include <mutex>

using namespace gdi;

namespace {

// Keeps the live image lists in one process-wide table keyed by handle value, and finds the list
// of each call there under the table's lock. Lookups hand out shared ownership, so a list in use
// survives its removal from the table. Icons are scaled to the list's size and reduced to colour
// and mask arrays when they are stored, so drawing needs only the list and the target. The lock
// covers the table, not the images inside a list.
constexpr int64_t max_pixels = int64_t(1) << 28;

struct image_list {
    int width = 0;
    int height = 0;
    bool keeps_alpha = false; // ILC_COLOR32
    std::vector<user32::icon_record> images;
};

struct list_table {
    std::mutex lock;
    std::map<uintptr_t, std::shared_ptr<image_list>> lists;
    // Above the GDI and icon handles.
    uintptr_t next = uintptr_t(2) << 40;
};

list_table& table() {
    static list_table* lists =
        platform_detail::keep_for_process(new list_table); // outlives every static destructor
    return *lists;
}

// The shared pointer is copied under the lock and used after it, so an ImageList_Destroy on
// another thread can't free the list under the caller.
std::shared_ptr<image_list> find_list(HIMAGELIST list) {
    list_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.lists.find(reinterpret_cast<uintptr_t>(list));
    return found == t.lists.end() ? nullptr : found->second;
}

// A new list of the sizes and flags; null with ERROR_INVALID_PARAMETER for refused sizes.
std::shared_ptr<image_list> new_list(int cx, int cy, UINT flags) {
    // The product is taken in 64 bits because 65536 x 65536 would overflow an int; 16384 x 16384
    // is exactly the limit and passes.
    if (cx < 1 || cy < 1 || int64_t(cx) * int64_t(cy) > max_pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_shared<image_list>();
    list->width = cx;
    list->height = cy;
    // Masking with 0xFE drops the ILC_MASK bit, so 0x21 counts as ILC_COLOR32 and 0x18 does not.
    list->keeps_alpha = (flags & 0xFE) == ILC_COLOR32;
    return list;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
    std::shared_ptr<image_list> list = new_list(cx, cy, flags);
    if (!list) return nullptr;
    list_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    uintptr_t value = t.next;
    // The counter only grows, so the number of a destroyed list is not handed out again here.
    t.next += 4;
    t.lists.emplace(value, std::move(list));
    return reinterpret_cast<HIMAGELIST>(value);
}

HIMAGELIST comctl32::create_list_at(const void* object, int cx, int cy, UINT flags) {
    std::shared_ptr<image_list> list = new_list(cx, cy, flags);
    if (!list || !object) return nullptr;
    uintptr_t value = reinterpret_cast<uintptr_t>(object);
    list_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // emplace leaves an existing entry untouched; the new list is then freed and the old one keeps
    // its handle.
    if (!t.lists.emplace(value, std::move(list)).second) return nullptr;
    return reinterpret_cast<HIMAGELIST>(value);
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
    std::shared_ptr<image_list> list = find_list(himl);
    std::shared_ptr<const user32::icon_record> icon = user32::find_icon(hicon);
    // The size is cast to int because an unsigned comparison would turn -1 into a huge index. For
    // an empty list only -1 passes.
    if (!list || !icon || i < -1 || i >= int(list->images.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    user32::icon_record entry;
    entry.width = list->width;
    entry.height = list->height;
    entry.has_alpha = icon->has_alpha && list->keeps_alpha;
    entry.color.resize(size_t(entry.width) * size_t(entry.height));
    entry.mask.resize(entry.color.size());
    for (int y = 0; y < entry.height; ++y) {
        // Samples at pixel centres. From 32 rows to 16, row 0 reads 1 * 32 / 32 = 1 and row 15
        // reads 31 * 32 / 32 = 31; as 2y + 1 stays below twice the entry's height, the result
        // stays inside the icon.
        int64_t sy = (2 * int64_t(y) + 1) * icon->height / (2 * int64_t(entry.height));
        for (int x = 0; x < entry.width; ++x) {
            int64_t sx = (2 * int64_t(x) + 1) * icon->width / (2 * int64_t(entry.width));
            size_t from = size_t(sy) * size_t(icon->width) + size_t(sx);
            size_t to = size_t(y) * size_t(entry.width) + size_t(x);
            // Without alpha the top byte is cleared, and drawing then goes by the mask alone.
            entry.color[to] = entry.has_alpha ? icon->color[from] : icon->color[from] & 0x00FFFFFF;
            entry.mask[to] = icon->mask[from];
        }
    }
    if (i == -1) {
        list->images.push_back(std::move(entry));
        return int(list->images.size()) - 1;
    }
    list->images[size_t(i)] = std::move(entry);
    return i;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
    std::shared_ptr<image_list> list = find_list(himl);
    if (!list || !cx || !cy) return FALSE;
    *cx = list->width;
    *cy = list->height;
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF,
                      COLORREF, UINT fStyle) {
    std::shared_ptr<image_list> list = find_list(himl);
    std::shared_ptr<dc_object> dc = find_dc(hdcDst);
    if (!list || !dc || i < 0 || i >= int(list->images.size()) || dx < 0 || dy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const user32::icon_record& entry = list->images[size_t(i)];
    raster target = target_of(*dc);
    if (target.empty()) return TRUE;
    // A part can only shrink the image: for a width of 32, dx 10 gives 10, while 0 and 40 both
    // give 32.
    int width = dx && dx < entry.width ? dx : entry.width;
    int height = dy && dy < entry.height ? dy : entry.height;
    bool mask_only = (fStyle & ILD_MASK) != 0;
    device_area at = to_device(*dc, x, y, width, height);
    for_each_stretched(
        visible_rect(*dc), at.x, at.y, at.w, at.h, 0, 0, width, height, entry.width, entry.height,
        [&](int px, int py, int sx, int sy) {
            size_t k = size_t(sy) * size_t(entry.width) + size_t(sx);
            uint8_t* p = target.at(px, py);
            if (mask_only) {
                store_pixel(p, target.bytes, entry.mask[k] ? 0x00FFFFFF : 0);
                return;
            }
            uint32_t s = entry.color[k];
            if (!entry.has_alpha) {
                // A nonzero mask value means transparent, so the destination pixel is left as it
                // is.
                if (!entry.mask[k]) store_pixel(p, target.bytes, s & 0x00FFFFFF);
                return;
            }
            // Over the destination by the image's alpha, every byte as premultiplied.
            uint32_t a = s >> 24;
            if (a == 0) return;
            uint8_t source[4] = {uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(a)};
            for (int b = 0; b < target.bytes; ++b) {
                // Adding 127 rounds the division to the nearest. Colour 200 at alpha 128 over 100
                // gives 100 + 50 = 150; byte 3 is the alpha itself and is not multiplied again.
                uint32_t premultiplied = b == 3 ? a : (source[b] * a + 127) / 255;
                uint32_t v = premultiplied + (p[b] * (255 - a) + 127) / 255;
                p[b] = uint8_t(v > 255 ? 255 : v);
            }
        });
    return TRUE;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
    list_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Erasing drops only the table's share; a draw already under way keeps the list until it ends.
    if (t.lists.erase(reinterpret_cast<uintptr_t>(himl)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
