// The records behind GDI handles as the platform layer's own GDI, msimg32 and user32 drawing
// code sees them: the table of live objects, device contexts with their saved states, pens,
// brushes and fonts, and the pixel access and painting helpers every drawing function shares.
#pragma once

#include "platform/gdi32/gdi32.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace gdi {

namespace fonts {
class instance;
}

struct pen_object : object {
    pen_object() : object(OBJ_PEN) {}
    UINT style = PS_SOLID; // PS_* (the style bits only)
    int width = 1;         // >= 0
    COLORREF color = 0;
};

// A brush. Patterns are pattern_width x pattern_height cells, top row first: for a monochrome
// pattern each cell is 0 or 1, else a pixel value (see pixel_of).
struct brush_object : object {
    brush_object() : object(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    ULONG_PTR hatch = 0;
    bool monochrome = false;
    int pattern_width = 0;
    int pattern_height = 0;
    std::vector<uint32_t> pattern;
};

// A logical font; the face and size it stands for are resolved on first use and kept.
struct font_object : object {
    font_object() : object(OBJ_FONT) {}
    LOGFONTW logfont{};
    std::shared_ptr<fonts::instance> instance(); // never null
    // The same instance without a lock or a count once it is made: it lives as long as the
    // font object (which a device context selecting it holds).
    fonts::instance& face() {
        fonts::instance* made = face_.load(std::memory_order_acquire);
        return made ? *made : *instance();
    }
    // The same font made for a mapping of sx by sy device pixels per logical unit (the last
    // one asked is kept); never null.
    std::shared_ptr<fonts::instance> scaled_instance(double sx, double sy);

private:
    std::mutex lock_;
    std::shared_ptr<fonts::instance> instance_;
    std::atomic<fonts::instance*> face_{nullptr}; // instance_ once made
    std::shared_ptr<fonts::instance> scaled_;
    LONG scaled_height_ = 0;
    LONG scaled_width_ = 0;
};

// What SaveDC saves.
struct dc_state {
    std::shared_ptr<pen_object> pen;
    std::shared_ptr<brush_object> brush;
    std::shared_ptr<font_object> font;
    std::shared_ptr<bitmap_object> bitmap; // memory device contexts only
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    UINT text_align = TA_LEFT | TA_TOP;
    int stretch_mode = BLACKONWHITE;
    POINT brush_origin{0, 0};
    POINT window_origin{0, 0};
    POINT viewport_origin{0, 0};
    int map_mode = 1;           // MM_TEXT
    SIZE window_extent{1, 1};   // logical units that ...
    SIZE viewport_extent{1, 1}; // ... make these device pixels
    POINT position{0, 0};       // the current position of MoveToEx and LineTo
    bool has_clip = false;
    RECT clip{0, 0, 0, 0}; // device pixels, right and bottom excluded
};

enum class dc_kind { memory, screen, printer, window };

struct dc_object {
    HDC handle = nullptr;
    dc_kind kind = dc_kind::memory;
    int dpi = 96;
    // The pixels of printer and window device contexts (memory ones draw into state.bitmap).
    std::shared_ptr<bitmap_object> surface;
    // What a surface that borrows its pixels (a view into a window's store) keeps alive.
    std::shared_ptr<void> pixels_owner;
    // The surface is the device context's own (a print dialog's sheet): its handle goes with
    // the device context.
    bool owns_surface = false;
    int screen_width = 0; // the screen device context's extent
    int screen_height = 0;
    dc_state state;
    std::vector<dc_state> saved;
};

// The table of live objects. Handles are never reused.
HGDIOBJ add_object(std::shared_ptr<object> record);
std::shared_ptr<object> find_object(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> find_object_as(HGDIOBJ handle, DWORD type) {
    std::shared_ptr<object> found = find_object(handle);
    if (!found || found->type != type) return nullptr;
    return std::static_pointer_cast<T>(found);
}
std::shared_ptr<dc_object> find_dc(HDC handle);
// The stock object GetStockObject answers for index i; null for an index without one.
std::shared_ptr<object> stock_object(int index);
// The 1 x 1 monochrome bitmap of new memory device contexts; it holds no pixels.
std::shared_ptr<bitmap_object> stock_bitmap();
// Selects a bitmap into a device context (or none): false when it is selected elsewhere.
bool select_bitmap(dc_object& dc, const std::shared_ptr<bitmap_object>& bitmap);

// Enters a device context in the table and gives it its handle; unregister_dc takes it out and
// gives back the bitmap it had selected (false for an unknown handle).
HDC register_dc(std::shared_ptr<dc_object> dc);
bool unregister_dc(HDC handle);
// Marks the surface of a printer or window device context as selected into it; false when it is
// selected elsewhere already.
bool claim_surface(dc_object& dc);

// Makes a device context of the kind; printer and window device contexts draw into surface
// (which they select for their life). dpi 0 takes the screen's.
HDC create_dc(dc_kind kind, std::shared_ptr<bitmap_object> surface, int dpi);

// The pixels a device context draws into.
struct raster {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bytes = 0; // 3 or 4 per pixel; 0 when there are no pixels to draw into
    bool top_down = false;

    bool empty() const { return bytes == 0; }
    uint8_t* row(int y) const { return pixels + int64_t(stride) * (top_down ? y : height - 1 - y); }
    uint8_t* at(int x, int y) const { return row(y) + x * bytes; }
};
raster raster_of(const bitmap_object* bitmap);
raster target_of(const dc_object& dc);

// The device pixels a device context covers: its bitmap, or the screen.
RECT device_bounds(const dc_object& dc);
// Where drawing lands: the bounds cut by the clip (empty when nothing can be drawn).
RECT visible_rect(const dc_object& dc);

bool rect_is_empty(const RECT& r);
RECT intersect(const RECT& a, const RECT& b);
// The rectangle with left <= right and top <= bottom.
RECT normalized(RECT r);

POINT to_device(const dc_object& dc, int x, int y);
POINT to_logical(const dc_object& dc, int x, int y);
RECT to_device(const dc_object& dc, const RECT& logical);
// Whether the mapping scales (extents other than 1:1 in either direction).
bool is_scaled(const dc_object& dc);
// Device pixels per logical unit across and down (negative where the mapping mirrors).
double scale_x(const dc_object& dc);
double scale_y(const dc_object& dc);
// The device corner and signed device size of the logical rectangle at (x, y) of size w x h.
struct device_area {
    int64_t x = 0, y = 0, w = 0, h = 0;
};
device_area to_device(const dc_object& dc, int x, int y, int64_t w, int64_t h);
// A logical length across (a pen's width, a corner's radius) in device pixels, its sign dropped.
int64_t device_length(const dc_object& dc, int64_t length);

// Pixel values are the four bytes of a pixel as a little-endian word: blue | green << 8 |
// red << 16 | fourth << 24.
inline uint32_t pixel_of(COLORREF c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
inline COLORREF colorref_of(uint32_t pixel) {
    return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
}
inline uint32_t load_pixel(const uint8_t* p, int bytes) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return bytes == 4 ? v | uint32_t(p[3]) << 24 : v;
}
inline void store_pixel(uint8_t* p, int bytes, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    if (bytes == 4) p[3] = uint8_t(v >> 24);
}

// The result of a ternary raster operation code (bits 16 to 23 of a ROP) on pattern, source
// and destination bits.
uint32_t apply_rop3(uint32_t code, uint32_t p, uint32_t s, uint32_t d);
inline bool rop_uses_source(DWORD rop) {
    uint32_t code = rop >> 16 & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}
inline bool rop_uses_pattern(DWORD rop) {
    uint32_t code = rop >> 16 & 0xFF;
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// A brush as it paints on one device context: its colours resolved against the text and
// background colours and its pattern anchored at the brush origin.
struct brush_paint {
    bool none = true; // nothing is painted
    bool solid = false;
    uint32_t pixel = 0; // of a solid brush
    int width = 0;
    int height = 0;
    std::vector<uint32_t> cells; // pattern pixels
    std::vector<uint8_t> drawn;  // whether each cell paints (hatch gaps in TRANSPARENT mode)
    int origin_x = 0;
    int origin_y = 0;

    // The pixel the brush paints at device (x, y); false where it paints nothing.
    bool at(int x, int y, uint32_t& out) const {
        if (none) return false;
        if (solid) {
            out = pixel;
            return true;
        }
        int cx = (x - origin_x) % width;
        int cy = (y - origin_y) % height;
        if (cx < 0) cx += width;
        if (cy < 0) cy += height;
        int i = cy * width + cx;
        out = cells[size_t(i)];
        return drawn[size_t(i)] != 0;
    }
};
brush_paint paint_of(const dc_object& dc, const brush_object* brush);
brush_paint solid_paint(COLORREF color);

// Paints the device pixels [x0, x1) of row y with the brush combined by the raster operation
// (its source taken as 0), inside the visible rectangle.
void paint_span(const raster& target, const RECT& visible, int y, int x0, int x1,
                const brush_paint& brush, DWORD rop);
// Paints a device rectangle (right and bottom excluded) the same way.
void paint_rect(const dc_object& dc, const RECT& device, const brush_paint& brush, DWORD rop);

// Calls op (x, y, source x, source y) for every device pixel (x, y) of the destination that lies
// in the visible rectangle, with the nearest pixel of the source rectangle when the two sizes
// differ. Both rectangles are given by a corner and a signed size; a negative size extends left
// or up from the corner, and opposite signs mirror. Pixels whose source lies outside
// [0, source width) x [0, source height) are skipped.
template <class PixelOp>
void for_each_stretched(const RECT& visible, int64_t dx, int64_t dy, int64_t dw, int64_t dh,
                        int64_t sx, int64_t sy, int64_t sw, int64_t sh, int64_t source_width,
                        int64_t source_height, PixelOp op) {
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    bool flip_x = (dw < 0) != (sw < 0);
    bool flip_y = (dh < 0) != (sh < 0);
    if (dw < 0) {
        dx += dw;
        dw = -dw;
    }
    if (dh < 0) {
        dy += dh;
        dh = -dh;
    }
    if (sw < 0) {
        sx += sw;
        sw = -sw;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
    }
    int64_t x0 = dx < visible.left ? visible.left : dx;
    int64_t x1 = dx + dw > visible.right ? visible.right : dx + dw;
    int64_t y0 = dy < visible.top ? visible.top : dy;
    int64_t y1 = dy + dh > visible.bottom ? visible.bottom : dy + dh;
    for (int64_t y = y0; y < y1; ++y) {
        int64_t j = flip_y ? dh - 1 - (y - dy) : y - dy;
        int64_t source_y = sy + (dh == sh ? j : (2 * j + 1) * sh / (2 * dh));
        if (source_y < 0 || source_y >= source_height) continue;
        for (int64_t x = x0; x < x1; ++x) {
            int64_t i = flip_x ? dw - 1 - (x - dx) : x - dx;
            int64_t source_x = sx + (dw == sw ? i : (2 * i + 1) * sw / (2 * dw));
            if (source_x < 0 || source_x >= source_width) continue;
            op(int(x), int(y), int(source_x), int(source_y));
        }
    }
}

// The descriptions GetObject copies (see GetObjectA): the bytes written, or the full size when
// pv is null.
int describe_bitmap(const bitmap_object& bitmap, int c, void* pv);
int describe_font(const font_object& font, bool wide, int c, void* pv);

// The current brush and pen of a device context (never null).
const brush_object* current_brush(const dc_object& dc);
const pen_object* current_pen(const dc_object& dc);

} // namespace gdi
