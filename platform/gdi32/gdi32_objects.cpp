// The table of live GDI objects, the stock objects, object descriptions and deletion, and the
// pixel, rectangle, raster-operation and brush helpers that every drawing function shares.
#include "platform/gdi32/gdi32_objects.h"
#include "platform/kernel32/process_lifetime.h"

#include "platform/kernel32/kernel32.h"

#include <cstring>
#include <unordered_map>

namespace gdi {

namespace {

// One lock guards both maps, the handle counter and the selected_into marks of bitmaps. The maps
// hold shared pointers, so a record that a caller has already looked up survives its removal from
// the table.
struct object_table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<object>> objects;
    std::unordered_map<uintptr_t, std::shared_ptr<dc_object>> dcs;
    // Device contexts taken out of dcs so far: written under lock, read by find_dc without it.
    std::atomic<uint64_t> dc_removals{0};
    // Handle values are never reused, so a stale handle cannot reach a newer object.
    uintptr_t next_handle = 0x10000;
    // Indexed directly by the GetStockObject index. Indices without an object stay null.
    std::shared_ptr<object> stock[DEFAULT_GUI_FONT + 1];
    std::shared_ptr<bitmap_object> stock_bitmap;

    // Call with lock held, except while the table is still being built. Objects and device
    // contexts draw from this one counter, so a value is a key in at most one of the two maps:
    // 0x10000, 0x10004, 0x10008 and so on, never null.
    uintptr_t take_handle() {
        uintptr_t value = next_handle;
        next_handle += 4;
        return value;
    }
};

std::shared_ptr<object> make_stock_brush(UINT style, COLORREF color) {
    auto brush = std::make_shared<brush_object>();
    brush->style = style;
    brush->color = color;
    return brush;
}

std::shared_ptr<object> make_stock_pen(UINT style, COLORREF color) {
    auto pen = std::make_shared<pen_object>();
    pen->style = style;
    pen->color = color;
    return pen;
}

// The face name is widened character by character, so it has to be plain ASCII. The copy stops at
// LF_FACESIZE - 1 characters, and the zeroed logfont supplies the terminator.
std::shared_ptr<object> make_stock_font(const char* face, LONG height, LONG weight,
                                        BYTE pitch_and_family) {
    auto font = std::make_shared<font_object>();
    font->logfont.lfHeight = height;
    font->logfont.lfWeight = weight;
    font->logfont.lfCharSet = DEFAULT_CHARSET;
    font->logfont.lfPitchAndFamily = pitch_and_family;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        font->logfont.lfFaceName[i] = WCHAR(face[i]);
    return font;
}

// The stock objects get the first handles, in index order.
void make_stock_objects(object_table& t) {
    t.stock[WHITE_BRUSH] = make_stock_brush(BS_SOLID, 0xFFFFFF);
    t.stock[LTGRAY_BRUSH] = make_stock_brush(BS_SOLID, 0xC0C0C0);
    t.stock[GRAY_BRUSH] = make_stock_brush(BS_SOLID, 0x808080);
    t.stock[DKGRAY_BRUSH] = make_stock_brush(BS_SOLID, 0x404040);
    t.stock[BLACK_BRUSH] = make_stock_brush(BS_SOLID, 0x000000);
    t.stock[NULL_BRUSH] = make_stock_brush(BS_NULL, 0);
    t.stock[WHITE_PEN] = make_stock_pen(PS_SOLID, 0xFFFFFF);
    t.stock[BLACK_PEN] = make_stock_pen(PS_SOLID, 0x000000);
    t.stock[NULL_PEN] = make_stock_pen(PS_NULL, 0);
    t.stock[OEM_FIXED_FONT] = make_stock_font("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    t.stock[ANSI_FIXED_FONT] = make_stock_font("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    t.stock[ANSI_VAR_FONT] =
        make_stock_font("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    t.stock[SYSTEM_FONT] = make_stock_font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    t.stock[DEVICE_DEFAULT_FONT] =
        make_stock_font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    t.stock[SYSTEM_FIXED_FONT] =
        make_stock_font("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    t.stock[DEFAULT_GUI_FONT] =
        make_stock_font("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    // WHITE_BRUSH, at index 0, gets 0x10000 and LTGRAY_BRUSH 0x10004. A gap in the indices uses up
    // no handle. The stock flag set here is what makes DeleteObject leave the record alone.
    for (std::shared_ptr<object>& record : t.stock) {
        if (!record) continue;
        record->stock = true;
        uintptr_t value = t.take_handle();
        record->handle = reinterpret_cast<HGDIOBJ>(value);
        t.objects.emplace(value, record);
    }
    // The bitmap is not in the stock array because GetStockObject has no index for it, but it does
    // get a handle and can be found like any other object. One pixel at 1 bit still takes a stride
    // of 2 bytes, as rows are padded to 16 bits.
    t.stock_bitmap = std::make_shared<bitmap_object>();
    t.stock_bitmap->width = 1;
    t.stock_bitmap->height = 1;
    t.stock_bitmap->stride = 2;
    t.stock_bitmap->bit_count = 1;
    t.stock_bitmap->device_bitmap = true;
    t.stock_bitmap->stock = true;
    uintptr_t value = t.take_handle();
    t.stock_bitmap->handle = reinterpret_cast<HGDIOBJ>(value);
    t.objects.emplace(value, t.stock_bitmap);
}

object_table& table() {
    // The static's initializer runs once even when threads race to it, and the stock objects are
    // complete before the pointer is visible. That is why stock_object and stock_bitmap can read
    // their records without taking the lock.
    static object_table* objects = [] {
        auto* made =
            platform_detail::keep_for_process(new object_table); // outlives every static destructor
        make_stock_objects(*made);
        return made;
    }();
    return *objects;
}

} // namespace

// Owned pixels are released with free, so they must come from malloc or its relatives. Borrowed
// ones belong to someone else and are left alone.
bitmap_object::~bitmap_object() {
    if (!borrowed_pixels) std::free(pixels);
}

// The handle is written into the record before the record enters the map, so no other thread can
// find an object without its handle.
HGDIOBJ add_object(std::shared_ptr<object> record) {
    object_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    uintptr_t value = t.take_handle();
    record->handle = reinterpret_cast<HGDIOBJ>(value);
    // Read before the move below, which leaves record empty.
    HGDIOBJ handle = record->handle;
    t.objects.emplace(value, std::move(record));
    return handle;
}

// The result shares ownership: if another thread deletes the handle right after this call, the
// caller's record stays valid. A null handle finds nothing, since handles start at 0x10000.
std::shared_ptr<object> find_object(HGDIOBJ handle) {
    object_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == t.objects.end() ? nullptr : found->second;
}

bitmap_object* find_bitmap(HGDIOBJ handle) {
    return find_object_as<bitmap_object>(handle, OBJ_BITMAP).get();
}

namespace {

// Text measuring looks the same device context up again and again: the last one a thread found
// is kept (weakly), and is still in the table while no device context has been taken out since
// (handles are never reused). Objects destroyed after the thread's own (a static view at exit)
// still look device contexts up: they search the table.
thread_local bool found_dc_gone = false;

// The removal count is stored beside the handle so that find_dc can tell whether the entry may be
// stale. The pointer is weak so that an idle thread does not keep a closed device context and its
// bitmaps alive.
struct found_dc {
    HDC handle = nullptr;
    uint64_t removals = 0;
    std::weak_ptr<dc_object> dc;
    // The flag is a plain bool with no destructor, so it can still be read after this object is
    // gone, later in the thread's exit.
    ~found_dc() { found_dc_gone = true; }
};

thread_local found_dc last_found;

} // namespace

// The fast path takes no lock: same handle, no removal since it was remembered, and a record that
// is still alive. Removing any device context, even an unrelated one, changes the count and sends
// each thread through the table once more.
std::shared_ptr<dc_object> find_dc(HDC handle) {
    object_table& t = table();
    found_dc* last = found_dc_gone ? nullptr : &last_found;
    if (last && handle && handle == last->handle &&
        t.dc_removals.load(std::memory_order_acquire) == last->removals)
        if (std::shared_ptr<dc_object> dc = last->dc.lock()) return dc;
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.dcs.find(reinterpret_cast<uintptr_t>(handle));
    if (found == t.dcs.end()) return nullptr;
    if (last) {
        last->handle = handle;
        // Relaxed order is enough here, because the count is only raised under the lock held now.
        // Count and record therefore describe the same state of the table.
        last->removals = t.dc_removals.load(std::memory_order_relaxed);
        last->dc = found->second;
    }
    return found->second;
}

std::shared_ptr<object> stock_object(int index) {
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    return table().stock[index];
}

std::shared_ptr<bitmap_object> stock_bitmap() {
    return table().stock_bitmap;
}

// Unmarks the old bitmap and marks the new one in one locked step, so two device contexts cannot
// both claim the same bitmap. A null bitmap selects the stock one, which is never marked and so
// can sit in many device contexts at once. On false nothing has changed.
bool select_bitmap(dc_object& dc, const std::shared_ptr<bitmap_object>& bitmap) {
    object_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // A bitmap that was deleted (a saved state may still hold it) is not selected again.
    if (bitmap && !bitmap->stock) {
        auto live = t.objects.find(reinterpret_cast<uintptr_t>(bitmap->handle));
        // The record is compared as well as the handle. A bitmap already selected into this same
        // device context passes, so selecting it again succeeds.
        if (live == t.objects.end() || live->second != bitmap) return false;
        if (bitmap->selected_into && bitmap->selected_into != dc.handle) return false;
    }
    // Reselecting the current bitmap skips this step, and the stock bitmap carries no mark to
    // clear.
    if (dc.state.bitmap && dc.state.bitmap != bitmap && !dc.state.bitmap->stock)
        dc.state.bitmap->selected_into = nullptr;
    dc.state.bitmap = bitmap ? bitmap : t.stock_bitmap;
    if (!dc.state.bitmap->stock) dc.state.bitmap->selected_into = dc.handle;
    return true;
}

// Has to come before claim_surface or select_bitmap, which write the handle given here into
// selected_into. With a null handle the bitmap would still count as free.
HDC register_dc(std::shared_ptr<dc_object> dc) {
    object_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    uintptr_t value = t.take_handle();
    dc->handle = reinterpret_cast<HDC>(value);
    HDC handle = dc->handle;
    t.dcs.emplace(value, std::move(dc));
    return handle;
}

bool unregister_dc(HDC handle) {
    // Declared outside the locked block so that, if this is the last reference, the device context
    // and what it holds are destroyed after the lock is released.
    std::shared_ptr<dc_object> dc;
    {
        object_table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto found = t.dcs.find(reinterpret_cast<uintptr_t>(handle));
        if (found == t.dcs.end()) return false;
        dc = std::move(found->second);
        t.dcs.erase(found);
        // Raised after the erase and under the lock. From here on the handles that threads
        // remember in find_dc no longer match, and they search the table.
        t.dc_removals.fetch_add(1, std::memory_order_release);
        // The mark is cleared only if it names this device context, so a bitmap that is marked for
        // another one stays claimed there.
        if (dc->state.bitmap && dc->state.bitmap->selected_into == handle)
            dc->state.bitmap->selected_into = nullptr;
        if (dc->surface && dc->surface->selected_into == handle)
            dc->surface->selected_into = nullptr;
        // Only the table's reference goes here. The device context still holds the surface, so its
        // pixels are not freed under the lock.
        if (dc->owns_surface && dc->surface)
            t.objects.erase(reinterpret_cast<uintptr_t>(dc->surface->handle));
    }
    return true;
}

// Unlike select_bitmap, this refuses a surface already marked for this same device context, so a
// second claim returns false.
bool claim_surface(dc_object& dc) {
    object_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!dc.surface || dc.surface->stock || dc.surface->selected_into) return false;
    dc.surface->selected_into = dc.handle;
    return true;
}

// --- Pixels and rectangles -------------------------------------------------------------------

raster raster_of(const bitmap_object* bitmap) {
    raster r;
    if (!bitmap || !bitmap->pixels || (bitmap->bit_count != 24 && bitmap->bit_count != 32))
        return r;
    r.pixels = bitmap->pixels;
    r.width = bitmap->width;
    r.height = bitmap->height;
    r.stride = bitmap->stride;
    r.bytes = bitmap->bit_count / 8;
    r.top_down = bitmap->top_down;
    return r;
}

// A surface comes first, whatever the kind. Without one, only memory device contexts have a
// target, so painting through a screen device context without a surface has no effect.
raster target_of(const dc_object& dc) {
    if (dc.surface) return raster_of(dc.surface.get());
    if (dc.kind == dc_kind::memory) return raster_of(dc.state.bitmap.get());
    return raster();
}

// The screen has an extent even though it may have no pixels to draw into, so this can be
// non-empty where target_of is empty.
RECT device_bounds(const dc_object& dc) {
    if (dc.kind == dc_kind::screen) return RECT{0, 0, dc.screen_width, dc.screen_height};
    const bitmap_object* bitmap = dc.surface ? dc.surface.get() : dc.state.bitmap.get();
    if (!bitmap) return RECT{0, 0, 0, 0};
    return RECT{0, 0, bitmap->width, bitmap->height};
}

RECT visible_rect(const dc_object& dc) {
    RECT bounds = device_bounds(dc);
    // The clip counts only with has_clip set. Its default is an empty rectangle, which would
    // otherwise hide everything.
    return dc.state.has_clip ? intersect(bounds, dc.state.clip) : bounds;
}

bool rect_is_empty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// Rectangles that only touch do not overlap: [0, 10) and [10, 20) give left 10 and right 10. Each
// empty result becomes all zeros, so loops over it run no steps.
RECT intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (rect_is_empty(r)) return RECT{0, 0, 0, 0};
    return r;
}

RECT normalized(RECT r) {
    if (r.left > r.right) {
        LONG t = r.left;
        r.left = r.right;
        r.right = t;
    }
    if (r.top > r.bottom) {
        LONG t = r.top;
        r.top = r.bottom;
        r.bottom = t;
    }
    return r;
}

// Coordinates stay far inside 32 bits: device and logical points are clamped to +-2^30.
static LONG clamp_coordinate(int64_t v) {
    const int64_t limit = int64_t(1) << 30;
    return LONG(v < -limit ? -limit : v > limit ? limit : v);
}

// v x numerator / denominator, rounded half away from zero (denominator not 0).
static int64_t mul_div(int64_t v, int64_t numerator, int64_t denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    int64_t product = v * numerator;
    int64_t half = denominator / 2;
    return product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
}

// Maps a point from one space (origin, extent) to the other; both mappings are the same sum.
static POINT map_point(int x, int y, POINT from_origin, SIZE from_extent, POINT to_origin,
                       SIZE to_extent) {
    return POINT{
        clamp_coordinate(mul_div(int64_t(x) - from_origin.x, to_extent.cx, from_extent.cx) +
                         to_origin.x),
        clamp_coordinate(mul_div(int64_t(y) - from_origin.y, to_extent.cy, from_extent.cy) +
                         to_origin.y)};
}

// Subtracts the window origin, scales by viewport over window extent, then adds the viewport
// origin. With window origin 10, extents 100 to 200 and viewport origin 5, logical x 60 becomes 50
// x 200 / 100 + 5 = 105. The window extents must not be 0.
POINT to_device(const dc_object& dc, int x, int y) {
    const dc_state& s = dc.state;
    return map_point(x, y, s.window_origin, s.window_extent, s.viewport_origin, s.viewport_extent);
}

// The same sum with the roles of window and viewport swapped, so here the viewport extents must
// not be 0. Rounding means a round trip through to_device need not return the starting point.
POINT to_logical(const dc_object& dc, int x, int y) {
    const dc_state& s = dc.state;
    return map_point(x, y, s.viewport_origin, s.viewport_extent, s.window_origin, s.window_extent);
}

// The corners are not put in order: a mirroring mapping yields left > right or top > bottom.
// paint_rect normalizes such a rectangle itself.
RECT to_device(const dc_object& dc, const RECT& logical) {
    POINT a = to_device(dc, logical.left, logical.top);
    POINT b = to_device(dc, logical.right, logical.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

// Compares extents only. Equal extents such as 5 and 5 count as unscaled, and shifted origins do
// not matter.
bool is_scaled(const dc_object& dc) {
    const dc_state& s = dc.state;
    return s.window_extent.cx != s.viewport_extent.cx || s.window_extent.cy != s.viewport_extent.cy;
}

double scale_x(const dc_object& dc) {
    return double(dc.state.viewport_extent.cx) / double(dc.state.window_extent.cx);
}

double scale_y(const dc_object& dc) {
    return double(dc.state.viewport_extent.cy) / double(dc.state.window_extent.cy);
}

// Maps both corners and subtracts instead of scaling the size, so neighbouring rectangles meet
// without gaps or overlap. At 3 device pixels per 2 units, x 0 with w 1 covers 0 to 2, and x 1
// with w 1 covers 2 to 3.
device_area to_device(const dc_object& dc, int x, int y, int64_t w, int64_t h) {
    POINT a = to_device(dc, x, y);
    POINT b =
        to_device(dc, int(clamp_coordinate(int64_t(x) + w)), int(clamp_coordinate(int64_t(y) + h)));
    return device_area{a.x, a.y, int64_t(b.x) - a.x, int64_t(b.y) - a.y};
}

// Uses the horizontal extents alone, even when the vertical scale differs. At -3 pixels per 2
// units a length of 4 becomes -6, returned as 6.
int64_t device_length(const dc_object& dc, int64_t length) {
    int64_t v = mul_div(length, dc.state.viewport_extent.cx, dc.state.window_extent.cx);
    return v < 0 ? -v : v;
}

// --- Raster operations and brushes -----------------------------------------------------------

uint32_t apply_rop3(uint32_t code, uint32_t p, uint32_t s, uint32_t d) {
    // Shortcuts for common codes. They give the same result as the loop below, which handles any
    // code from 0 to 255.
    switch (code) {
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFFF;
    case 0xF0:
        return p;
    case 0xCC:
        return s;
    case 0xAA:
        return d;
    case 0x55:
        return ~d;
    case 0x5A:
        return p ^ d;
    case 0xA0:
        return p & d;
    case 0xFA:
        return p | d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x33:
        return ~s;
    default:
        break;
    }
    // Each set bit i of the code adds the minterm where P, S and D are the bits of i.
    uint32_t result = 0;
    // Code 0xCA has bits 1, 3, 6 and 7 set. Bits 1 and 3 add up to ~p & d, bits 6 and 7 to p & s,
    // so the source shows where the pattern is set and the destination elsewhere. All 32 bits are
    // worked out in parallel.
    for (int i = 0; i < 8; ++i) {
        if (!(code >> i & 1)) continue;
        uint32_t term = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
        result |= term;
    }
    return result;
}

// The hatch patterns, one byte per row, the most significant bit leftmost.
static const uint8_t hatch_rows[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                      // HS_HORIZONTAL
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL (/)
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

brush_paint solid_paint(COLORREF color) {
    brush_paint paint;
    paint.none = false;
    paint.solid = true;
    paint.pixel = pixel_of(color);
    return paint;
}

// Resolves a brush against the device context's current colours, background mode and brush origin.
// The result is a snapshot, so it has to be made again after any of these change. A null brush or
// BS_NULL returns the default paint, which draws nothing.
brush_paint paint_of(const dc_object& dc, const brush_object* brush) {
    brush_paint paint;
    if (!brush || brush->style == BS_NULL) return paint;
    if (brush->style == BS_SOLID) return solid_paint(brush->color);
    paint.none = false;
    paint.origin_x = dc.state.brush_origin.x;
    paint.origin_y = dc.state.brush_origin.y;
    uint32_t fore = pixel_of(dc.state.text_color);
    uint32_t back = pixel_of(dc.state.bk_color);
    if (brush->style == BS_HATCHED) {
        paint.width = paint.height = 8;
        paint.cells.resize(64);
        paint.drawn.resize(64);
        // A hatch value past HS_DIAGCROSS falls back to the horizontal pattern, which keeps the
        // index inside the table.
        const uint8_t* rows = hatch_rows[brush->hatch <= HS_DIAGCROSS ? brush->hatch : 0];
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Bit 7 is column 0, so row byte 0x40 draws its line at x 1.
                bool line = rows[y] >> (7 - x) & 1;
                paint.cells[size_t(y * 8 + x)] = line ? pixel_of(brush->color) : back;
                // Gaps between the lines are painted in the background colour only in OPAQUE mode.
                // Otherwise at() returns false for them and the destination stays as it is.
                paint.drawn[size_t(y * 8 + x)] = line || dc.state.bk_mode == OPAQUE;
            }
        }
        return paint;
    }
    // brush_paint::at takes remainders by the width and height, so a pattern without cells has to
    // become a paint that draws nothing.
    if (brush->pattern_width <= 0 || brush->pattern_height <= 0) {
        paint.none = true;
        return paint;
    }
    paint.width = brush->pattern_width;
    paint.height = brush->pattern_height;
    // A copy, so the recolouring below does not touch the brush, which may be selected into other
    // device contexts with other colours.
    paint.cells = brush->pattern;
    paint.drawn.assign(paint.cells.size(), 1);
    if (brush->monochrome)
        for (uint32_t& cell : paint.cells)
            cell = cell ? back : fore;
    return paint;
}

void paint_span(const raster& target, const RECT& visible, int y, int x0, int x1,
                const brush_paint& brush, DWORD rop) {
    // An empty target has a null pixel pointer, so this test has to come before target.at below.
    // The visible rectangle must lie within the target, because the clipping here checks against
    // nothing else.
    if (target.empty() || brush.none || y < visible.top || y >= visible.bottom) return;
    if (x0 < visible.left) x0 = visible.left;
    if (x1 > visible.right) x1 = visible.right;
    if (x0 >= x1) return;
    // The operation is in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0, the pattern alone.
    uint32_t code = rop >> 16 & 0xFF;
    int bytes = target.bytes;
    uint8_t* p = target.at(x0, y);
    // A solid copy needs neither the old pixel nor a pattern lookup, so it just stores one value
    // along the row.
    if (brush.solid && code == 0xF0) {
        uint32_t v = brush.pixel & 0x00FFFFFF;
        for (int x = x0; x < x1; ++x, p += bytes)
            store_pixel(p, bytes, v);
        return;
    }
    for (int x = x0; x < x1; ++x, p += bytes) {
        uint32_t pattern;
        if (!brush.at(x, y, pattern)) continue;
        uint32_t d = load_pixel(p, bytes);
        // The mask clears the fourth byte, so painted 32 bit pixels end with 0 there, just as in
        // the solid path above. 24 bit pixels have no such byte.
        store_pixel(p, bytes, apply_rop3(code, pattern, 0, d) & 0x00FFFFFF);
    }
}

void paint_rect(const dc_object& dc, const RECT& device, const brush_paint& brush, DWORD rop) {
    raster target = target_of(dc);
    if (target.empty() || brush.none) return;
    // Normalizing first lets a mirrored rectangle paint as well, since intersect would call it
    // empty. The result lies within the visible rectangle, so it also serves as the clip for each
    // span.
    RECT area = intersect(normalized(device), visible_rect(dc));
    for (int y = area.top; y < area.bottom; ++y)
        paint_span(target, area, y, area.left, area.right, brush, rop);
}

// The pointer is borrowed. A selected brush lives as long as the device context's state holds it,
// while the white fallback is kept by the table for the life of the process.
const brush_object* current_brush(const dc_object& dc) {
    if (dc.state.brush) return dc.state.brush.get();
    return static_cast<const brush_object*>(stock_object(WHITE_BRUSH).get());
}

const pen_object* current_pen(const dc_object& dc) {
    if (dc.state.pen) return dc.state.pen.get();
    return static_cast<const pen_object*>(stock_object(BLACK_PEN).get());
}

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int i) {
    std::shared_ptr<object> record = stock_object(i);
    return record ? record->handle : nullptr;
}

DWORD GetObjectType(HGDIOBJ h) {
    // Device contexts live in their own map, so they are tried first. Every kind other than memory
    // reports OBJ_DC.
    if (std::shared_ptr<dc_object> dc = find_dc(reinterpret_cast<HDC>(h)))
        return dc->kind == dc_kind::memory ? OBJ_MEMDC : OBJ_DC;
    std::shared_ptr<object> record = find_object(h);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return record->type;
}

// A null buffer asks for the size needed. Otherwise at most c bytes are copied, so a short buffer
// gets the leading part: c 8 on a 16 byte LOGPEN copies 8. The test for c <= 0 keeps a negative
// count from turning into a huge size_t.
static int copy_description(const void* description, int size, int c, void* pv) {
    if (!pv) return size;
    if (c <= 0) return 0;
    int written = c < size ? c : size;
    std::memcpy(pv, description, size_t(written));
    return written;
}

// The wide flag matters only for fonts, whose description contains text. An unknown handle sets
// the last error, while a known object of another type returns 0 without setting it.
static int get_object(HANDLE h, bool wide, int c, LPVOID pv) {
    std::shared_ptr<object> record = find_object(h);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (record->type) {
    case OBJ_BITMAP:
        return describe_bitmap(static_cast<const bitmap_object&>(*record), c, pv);
    case OBJ_FONT:
        return describe_font(static_cast<const font_object&>(*record), wide, c, pv);
    case OBJ_PEN: {
        const auto& pen = static_cast<const pen_object&>(*record);
        // LOGPEN keeps the width in the x of a POINT, and its y is unused.
        LOGPEN description{pen.style, POINT{pen.width, 0}, pen.color};
        return copy_description(&description, int(sizeof description), c, pv);
    }
    case OBJ_BRUSH: {
        const auto& brush = static_cast<const brush_object&>(*record);
        LOGBRUSH description{brush.style, brush.color, brush.hatch};
        return copy_description(&description, int(sizeof description), c, pv);
    }
    default:
        return 0;
    }
}

int GetObjectA(HANDLE h, int c, LPVOID pv) {
    return get_object(h, false, c, pv);
}

int GetObjectW(HANDLE h, int c, LPVOID pv) {
    return get_object(h, true, c, pv);
}

// Pens, brushes and fonts can be deleted while selected: the handle dies at once, but the device
// context's own reference keeps the record usable. Device context handles are not in this map, so
// they fail as invalid.
BOOL DeleteObject(HGDIOBJ ho) {
    std::shared_ptr<object> gone;
    {
        object_table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto found = t.objects.find(reinterpret_cast<uintptr_t>(ho));
        if (found == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Deleting a stock object reports success and leaves it in place.
        if (found->second->stock) return TRUE;
        // A bitmap marked as selected is refused and stays in the table until select_bitmap or
        // unregister_dc clears the mark.
        if (found->second->type == OBJ_BITMAP &&
            static_cast<bitmap_object&>(*found->second).selected_into) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        gone = std::move(found->second);
        t.objects.erase(found);
    }
    return TRUE; // the record goes with its last holder, outside the lock
}
