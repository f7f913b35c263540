// The exported graphics table: argument-checking entries over the host's images and the vector
// canvas drawing on them, and the reserved export beside it.
#include "api/include/vantle_strovo.h"

#include "graphics/canvas/ext_ctl_draw.h"
#include "graphics/canvas/strovo_objects.h"
#include "graphics/codecs/strovo_codecs.h"
#include "graphics/gool_surface.h"
#include "graphics/image_draw.h"

#include <cmath>
#include <initializer_list>
#include <new>

namespace gool {

namespace {

// The public status codes under the entries' short names.
enum status : int {
    status_ok = STROVO_OK,
    status_bad = STROVO_BAD_ARGUMENT,
    status_failed = STROVO_FAILED,
    status_unsupported = STROVO_NOT_SUPPORTED,
    status_no_memory = STROVO_OUT_OF_MEMORY
};

// Images above this many pixels are refused.
constexpr int64_t max_image_pixels = int64_t(1) << 28;

// Runs an entry's body; memory running out answers -1, anything else thrown 2.
template <class Body>
int guarded(Body body) {
    // Entries are reached through a table of plain function pointers, so no exception may leave
    // them; what a body throws becomes a status here. The std::bad_alloc handler has to stand
    // before the catch-all, or running out of memory would be answered as a general failure.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return status_no_memory;
    } catch (...) {
        return status_failed;
    }
}

// The object of a handle that is live and that the host still holds; null for any other.
strovo_image* image_of(HSTROVO_IMAGE handle) {
    // The liveness test comes before the cast because the next step reads through the pointer. A
    // stale or made-up handle has to be turned away while it is still only a number.
    if (!is_live_image(handle)) return nullptr;
    strovo_image* picture = reinterpret_cast<strovo_image*>(handle);
    // An object can outlive its handle: take_back sets host_references to 0, yet another holder's
    // reference may keep the object alive. From then on the host's handle counts as dead.
    return picture->host_references > 0 ? picture : nullptr;
}

// Applies the same two tests as image_of. The handle is the address of the strovo_graphics object
// itself, as new_graphics casts it, so both casts must name the same type.
strovo_graphics* graphics_of(HSTROVO_GRAPHICS handle) {
    if (!is_live_graphics(handle)) return nullptr;
    strovo_graphics* g = reinterpret_cast<strovo_graphics*>(handle);
    return g->host_references > 0 ? g : nullptr;
}

// Hands a new object to the host: one reference, held through its handle.
template <class T>
void hand_over(T* made) {
    // Two counts are kept apart: the add_ref count decides how long the object lives, while
    // host_references decides whether its handle is accepted. The creating entries call this
    // before they write the handle to the host.
    made->add_ref();
    made->host_references = 1;
}

// Ends the host's hold on an object. Null is accepted because image_of and graphics_of give null
// for a handle already released, which makes a second release do nothing.
template <class T>
void take_back(T* held) {
    if (!held) return;
    // Cleared before release(), since that call may destroy the object and nothing may be written
    // to it afterwards.
    held->host_references = 0;
    held->release();
}

// Numbers beyond this magnitude are refused: the canvas flattens curves and ellipses into a
// number of points that grows with their size on the screen, which for far larger sizes never
// ends. The same bound holds for the scale of the transform (its length of one world unit).
constexpr double max_magnitude = 1e7;
constexpr double max_scale = 1e4;

// True when every value is a finite number of magnitude up to and including 1e7. An empty list
// passes, which the entries that take no numbers rely on when they hand {} to on_canvas.
bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v) || std::fabs(v) > max_magnitude) return false;
    return true;
}

// The same test as finite for numbers the host passes by pointer. The count is 64-bit because
// points_ok doubles a 32-bit one: 2,000,000,000 points make 4,000,000,000 values.
bool finite_array(const double* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]) || std::fabs(values[i]) > max_magnitude) return false;
    return true;
}

// The canvas of a live graphics handle, given finite numbers; else 1. The body draws.
template <class Body>
int on_canvas(HSTROVO_GRAPHICS handle, std::initializer_list<double> numbers, Body body) {
    // Only the handle and the listed numbers are checked here. Entries with pointers, counts or
    // arrays must test those themselves before the body uses them. A result of ok means that the
    // body ran, not that anything became visible.
    return guarded([&]() {
        strovo_graphics* g = graphics_of(handle);
        // Each return is cast to int because a lambda without a declared return type needs all its
        // returns to have one type.
        if (!g || !finite(numbers)) return int(status_bad);
        body(*g);
        return int(status_ok);
    });
}

// A transform entry: the body changes the transform, which is put back (and 1 answered) when
// it no longer maps a world unit to a length within the bounds.
template <class Body>
int on_transform(HSTROVO_GRAPHICS handle, std::initializer_list<double> numbers, Body body) {
    return guarded([&]() {
        strovo_graphics* g = graphics_of(handle);
        if (!g || !finite(numbers)) return int(status_bad);
        // The copy is taken before the body runs, because the body changes the canvas's transform
        // in place and there would be nothing to go back to.
        agg::trans_affine before = g->user_transform();
        body(*g);
        double unit = g->world_to_screen_length(1.0);
        // The isfinite test is needed beside the two comparisons, since both are false for NaN and
        // would let it through. The accepted range is 0.0001 to 10000: a transform that turns one
        // world unit into 20000 or into 0 is undone.
        if (!std::isfinite(unit) || unit > max_scale || unit < 1 / max_scale) {
            g->set_user_transform(before);
            return int(status_bad);
        }
        return int(status_ok);
    });
}

// The canvas colour of a colour value whose top byte is 255 minus the alpha.
agg2d::color canvas_color(uint32_t value) {
    // Red is the lowest byte, then green, then blue. For 0x7F0000FF this gives red 255, green 0,
    // blue 0 and alpha 255 - 127 = 128. The shifts bind tighter than the masks, so no inner
    // brackets are needed.
    return agg2d::color(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF,
                        255 - (value >> 24 & 0xFF));
}

// A top byte of 0xFF stands for alpha 0. The colour setters compare against it to switch the line
// or the fill off instead of setting an invisible colour.
constexpr uint32_t transparent_top = 0xFFu;

// The source rectangle of the image entries: each part defaults to 0 and the image's extent and
// is cut to the image; corners inclusive. False when nothing of it lies inside.
bool source_rect(const strovo_image& picture, const uint32_t* psx, const uint32_t* psy,
                 const uint32_t* psw, const uint32_t* psh, int& x1, int& y1, int& x2, int& y2,
                 uint32_t& sw, uint32_t& sh) {
    // The sums below are made in 64 bits because the host's offset and size are each full unsigned
    // 32-bit values, whose sum could wrap round and look like a small rectangle inside the image.
    int64_t w = picture.width(), h = picture.height();
    int64_t sx = psx ? *psx : 0, sy = psy ? *psy : 0;
    sw = psw ? *psw : uint32_t(w);
    sh = psh ? *psh : uint32_t(h);
    // For an image 100 wide with an offset of 80 and a width of 50, right is min(130, 100) = 100
    // and left is 80, so the inclusive corners become 80 and 99.
    int64_t right = std::min<int64_t>(sx + sw, w), bottom = std::min<int64_t>(sy + sh, h);
    int64_t left = std::min<int64_t>(sx, w), top = std::min<int64_t>(sy, h);
    // An offset at or past the edge is cut to the edge, which makes left equal to right. The same
    // test catches a requested size of 0 and an image that has no extent.
    if (right <= left || bottom <= top) return false;
    x1 = int(left), y1 = int(top), x2 = int(right - 1), y2 = int(bottom - 1);
    return true;
}

// Entries ------------------------------------------------------------------------------------

int VANTLE_API new_image(int32_t width, int32_t height, HSTROVO_IMAGE* out) {
    return guarded([&]() {
        // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass. A
        // 16384 by 16384 image is exactly 1 << 28 pixels and is still accepted.
        if (!out || width < 0 || height < 0 || int64_t(width) * height > max_image_pixels)
            return int(status_bad);
        tool::handle<dib32> pixels;
        // A width or height of 0 is not an error: the image object is then made without a bitmap.
        // That is why other entries ask has_pixels() or test pixels_image() before they touch
        // pixels.
        if (width > 0 && height > 0) {
            pixels = new dib32(width, height);
            if (!pixels->is_valid()) return int(status_no_memory);
            pixels->clear(0);
        }
        strovo_image* made = new (std::nothrow) strovo_image(pixels.ptr());
        if (!made) return int(status_no_memory);
        hand_over(made);
        *out = reinterpret_cast<HSTROVO_IMAGE>(made);
        return int(status_ok);
    });
}

// The answer is ok even for a handle that is null, unknown or already released, so a host can't
// learn from it whether anything was let go.
int VANTLE_API release_image(HSTROVO_IMAGE handle) {
    take_back(image_of(handle));
    return status_ok;
}

int VANTLE_API image_info(HSTROVO_IMAGE handle, uint8_t** pixels, int32_t* width, int32_t* height,
                          int32_t* stride, int32_t* format) {
    strovo_image* picture = image_of(handle);
    if (!picture) return status_bad;
    // Every output is optional, and a null pointer just leaves that value out.
    if (pixels) *pixels = picture->pixel_buffer();
    if (width) *width = int32_t(picture->width());
    if (height) *height = int32_t(picture->height());
    // Pixels take four bytes each, so a width of 10 gives -40. The negative sign tells the host
    // that each following row lies at a lower address.
    if (stride) *stride = -4 * int32_t(picture->width());
    if (format) *format = 0;
    return status_ok;
}

int VANTLE_API clear_image(HSTROVO_IMAGE handle) {
    strovo_image* picture = image_of(handle);
    if (!picture) return status_bad;
    // Clearing an image without pixels succeeds and does nothing.
    if (picture->has_pixels()) picture->pixels_image()->clear(0);
    return status_ok;
}

// Paints part of an image on a device context in one of three ways: a plain copy when blend is 0,
// composition with the engine's surface while a draw event for this very device context is being
// handled, and otherwise a blend onto the device context itself.
int VANTLE_API paint_image(StrovoDC dc, int32_t x, int32_t y, HSTROVO_IMAGE handle, int32_t sx,
                           int32_t sy, int32_t w, int32_t h, int32_t blend) {
    return guarded([&]() {
        strovo_image* picture = image_of(handle);
        HDC target_dc = reinterpret_cast<HDC>(dc);
        if (!target_dc || !picture || !picture->has_pixels() || w < 0 || h < 0)
            return int(status_bad);
        // The source rectangle is cut to the image and the destination moves with its cut.
        int64_t iw = picture->width_pixels(), ih = picture->height_pixels();
        // Negative offsets are legal. With sx = -5, w = 20 and x = 100 on an image 10 wide, left
        // is 0 and right is min(15, 10) = 10; dx moves by left - sx = 5 to 105, so columns 105 to
        // 114 are painted.
        int64_t left = std::max<int64_t>(sx, 0), top = std::max<int64_t>(sy, 0);
        int64_t right = std::min<int64_t>(int64_t(sx) + w, iw);
        int64_t bottom = std::min<int64_t>(int64_t(sy) + h, ih);
        // A part that lies wholly outside the image paints nothing and still counts as success,
        // unlike a negative size.
        if (right <= left || bottom <= top) return int(status_ok);
        int64_t dx = int64_t(x) + (left - sx), dy = int64_t(y) + (top - sy);
        // The moved destination is computed in 64 bits and must fit 32 again before it is narrowed
        // for the rectangles below.
        if (dx < INT32_MIN || dy < INT32_MIN || dx + (right - left) > INT32_MAX ||
            dy + (bottom - top) > INT32_MAX)
            return int(status_bad);
        // Both rectangles have inclusive corners, hence the - 1. They have the same size, so
        // nothing is scaled.
        rect src(int32_t(left), int32_t(top), int32_t(right - 1), int32_t(bottom - 1));
        rect dst(int32_t(dx), int32_t(dy), int32_t(dx + (right - left) - 1),
                 int32_t(dy + (bottom - top) - 1));
        dib32* pixels = picture->pixels_image();
        if (!blend) {
            surface on_dc(target_dc, false);
            stretch_dib_to_dc(&on_dc, pixels, dst, src);
            return int(status_ok);
        }
        // The pair is kept per thread and is null outside a draw event, so a call from another
        // thread, or for another device context such as the host's own memory bitmap, takes the
        // last path.
        surface* drawing = html::ext_ctl_draw_surface;
        if (drawing && html::ext_ctl_draw_dc == target_dc && drawing->target_image()) {
            // Composed with the engine's back buffer, in the engine's transparency form.
            invert_alpha_byte(*pixels);
            // Between the two inversions the image holds the engine's form of alpha. The second
            // one matters because these are the image's own pixels, not a copy, and the host can
            // reach them through image_info.
            pixels->draw_part(drawing, dst, src);
            invert_alpha_byte(*pixels);
            return int(status_ok);
        }
        surface on_dc(target_dc, false);
        blit_dib_to_dc(&on_dc, pixels, dst, src);
        return int(status_ok);
    });
}

int VANTLE_API load_image(const uint8_t* bytes, uint32_t length, HSTROVO_IMAGE* out) {
    return guarded([&]() {
        if (!out || (!bytes && length)) return int(status_bad);
        tool::handle<dib32> decoded = strovo_decode(bytes, length);
        if (!decoded) return int(status_failed);
        // The decoder delivers the engine's transparency form. One inversion turns it into the
        // alpha the host works with, the form in which the other entries expect to find the image.
        invert_alpha_byte(*decoded);
        strovo_image* made = new (std::nothrow) strovo_image(decoded.ptr());
        if (!made) return int(status_failed);
        hand_over(made);
        *out = reinterpret_cast<HSTROVO_IMAGE>(made);
        return int(status_ok);
    });
}

// Encodes an image and passes the bytes to the host's callback. The unnamed integer is ignored; a
// non-zero jpeg asks the encoder for that format.
int VANTLE_API save_image(HSTROVO_IMAGE handle, StrovoSaveCallback callback, void* param, int32_t,
                          int32_t jpeg, int32_t quality) {
    return guarded([&]() {
        strovo_image* picture = image_of(handle);
        if (!picture || !picture->has_pixels() || !callback) return int(status_bad);
        dib32* pixels = picture->pixels_image();
        // The encoder reads the engine's transparency form; the host's alpha comes back after.
        invert_alpha_byte(*pixels);
        tool::array<uint8_t> bytes;
        bool encoded = false;
        // The encoder works on the image's own pixels, so the inversion must be undone on the way
        // out of an exception too. The exception is then thrown on for guarded to turn into a
        // status.
        try {
            encoded = strovo_encode(*pixels, jpeg != 0, quality, bytes);
        } catch (...) {
            invert_alpha_byte(*pixels);
            throw;
        }
        invert_alpha_byte(*pixels);
        if (!encoded || bytes.size() == 0) return int(status_failed);
        // The callback runs once, before this entry returns, and after the host's alpha is back in
        // place. The bytes belong to the local array and are gone when the entry ends, so the host
        // has to copy what it wants to keep.
        callback(param, bytes.head(), uint32_t(bytes.size()));
        return int(status_ok);
    });
}

int VANTLE_API image_bitmap(HSTROVO_IMAGE handle, StrovoBitmap* out) {
    // An image without pixels gives a null bitmap together with an ok status, so the host must
    // look at the value as well.
    strovo_image* picture = image_of(handle);
    if (!picture || !out) return status_bad;
    *out = reinterpret_cast<StrovoBitmap>(picture->pixels_image() ? picture->pixels_image()->bitmap
                                                                  : nullptr);
    return status_ok;
}

uint32_t VANTLE_API make_color(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    // Builds the value that canvas_color takes apart. Red 255 with alpha 128 gives 255 + (127 <<
    // 24) = 0x7F0000FF. Each part is masked to its low byte, so 256 counts as 0 and can't spill
    // into the next channel.
    return (red & 0xFF) + ((green & 0xFF) << 8) + ((blue & 0xFF) << 16) +
           ((255 - (alpha & 0xFF)) << 24);
}

int VANTLE_API new_graphics(HSTROVO_IMAGE image_handle, HSTROVO_GRAPHICS* out) {
    return guarded([&]() {
        if (!out) return int(status_bad);
        strovo_image* picture = nullptr;
        // A null image handle is allowed and makes a canvas with no image, while a handle that is
        // given but not live is refused.
        if (image_handle) {
            picture = image_of(image_handle);
            if (!picture) return int(status_bad);
        }
        strovo_graphics* made = new (std::nothrow) strovo_graphics(picture);
        if (!made) return int(status_no_memory);
        hand_over(made);
        *out = reinterpret_cast<HSTROVO_GRAPHICS>(made);
        return int(status_ok);
    });
}

int VANTLE_API release_graphics(HSTROVO_GRAPHICS handle) {
    take_back(graphics_of(handle));
    return status_ok;
}

int VANTLE_API draw_line(HSTROVO_GRAPHICS g, double x1, double y1, double x2, double y2) {
    return on_canvas(g, {x1, y1, x2, y2}, [&](agg2d& c) { c.line(x1, y1, x2, y2); });
}

int VANTLE_API draw_triangle(HSTROVO_GRAPHICS g, double x1, double y1, double x2, double y2,
                             double x3, double y3) {
    return on_canvas(g, {x1, y1, x2, y2, x3, y3},
                     [&](agg2d& c) { c.triangle(x1, y1, x2, y2, x3, y3); });
}

int VANTLE_API draw_rectangle(HSTROVO_GRAPHICS g, double x1, double y1, double x2, double y2) {
    return on_canvas(g, {x1, y1, x2, y2}, [&](agg2d& c) { c.rectangle(x1, y1, x2, y2); });
}

int VANTLE_API draw_rounded_rectangle(HSTROVO_GRAPHICS g, double x1, double y1, double x2,
                                      double y2, const double* r) {
    // Exactly eight radii are read, so the host's array must hold at least that many. They are
    // checked here because on_canvas sees only the numbers in its list.
    if (!r || !finite_array(r, 8)) return status_bad;
    return on_canvas(g, {x1, y1, x2, y2}, [&](agg2d& c) {
        c.rounded_rect_8(x1, y1, x2, y2, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    });
}

int VANTLE_API draw_ellipse(HSTROVO_GRAPHICS g, double cx, double cy, double rx, double ry) {
    return on_canvas(g, {cx, cy, rx, ry}, [&](agg2d& c) { c.ellipse(cx, cy, rx, ry); });
}

int VANTLE_API draw_arc(HSTROVO_GRAPHICS g, double cx, double cy, double rx, double ry,
                        double start, double sweep) {
    return on_canvas(g, {cx, cy, rx, ry, start, sweep},
                     [&](agg2d& c) { c.arc(cx, cy, rx, ry, start, sweep); });
}

int VANTLE_API draw_star(HSTROVO_GRAPHICS g, double cx, double cy, double r1, double r2,
                         double start, int32_t rays) {
    if (rays < 0) return status_bad;
    return on_canvas(g, {cx, cy, r1, r2, start},
                     [&](agg2d& c) { c.star(rays, cx, cy, r1, r2, start); });
}

// The point array of the polygon entries: count >= 0, and points when the count is not 0.
bool points_ok(const double* xy, int32_t count) {
    // The count is in points, each an x and a y, so 3 points check 6 values. A null array is
    // accepted only with a count of 0.
    return count >= 0 && (count == 0 || xy) && (count == 0 || finite_array(xy, int64_t(count) * 2));
}

int VANTLE_API draw_polygon(HSTROVO_GRAPHICS g, const double* xy, int32_t count) {
    if (!points_ok(xy, count)) return status_bad;
    return on_canvas(g, {}, [&](agg2d& c) { c.polygon(xy, count); });
}

int VANTLE_API draw_polyline(HSTROVO_GRAPHICS g, const double* xy, int32_t count) {
    if (!points_ok(xy, count)) return status_bad;
    return on_canvas(g, {}, [&](agg2d& c) { c.polyline(xy, count, agg2d::OPEN); });
}

// The path is kept in the canvas from call to call until it is drawn or reset. Drawing text uses
// the same path and empties it for each glyph, so a path being built must be drawn before any
// draw_text.
int VANTLE_API path_begin(HSTROVO_GRAPHICS g) {
    return on_canvas(g, {}, [&](agg2d& c) { c.reset_path(); });
}

int VANTLE_API path_move(HSTROVO_GRAPHICS g, double x, double y, int32_t relative) {
    return on_canvas(g, {x, y}, [&](agg2d& c) { relative ? c.move_rel(x, y) : c.move_to(x, y); });
}

int VANTLE_API path_line(HSTROVO_GRAPHICS g, double x, double y, int32_t relative) {
    return on_canvas(g, {x, y}, [&](agg2d& c) { relative ? c.line_rel(x, y) : c.line_to(x, y); });
}

int VANTLE_API path_hline(HSTROVO_GRAPHICS g, double x, int32_t relative) {
    return on_canvas(g, {x},
                     [&](agg2d& c) { relative ? c.path().hline_rel(x) : c.path().hline_to(x); });
}

int VANTLE_API path_vline(HSTROVO_GRAPHICS g, double y, int32_t relative) {
    return on_canvas(g, {y},
                     [&](agg2d& c) { relative ? c.path().vline_rel(y) : c.path().vline_to(y); });
}

int VANTLE_API path_arc(HSTROVO_GRAPHICS g, double x, double y, double angle, double rx, double ry,
                        int32_t large_arc, int32_t sweep, int32_t relative) {
    // The arguments change order on the way: the entry takes the end point, angle and radii first,
    // while the canvas wants the flags, radii, angle and then the end point.
    return on_canvas(g, {x, y, angle, rx, ry}, [&](agg2d& c) {
        if (relative)
            c.arc_rel(large_arc != 0, sweep != 0, rx, ry, angle, x, y);
        else
            c.arc_to(large_arc != 0, sweep != 0, rx, ry, angle, x, y);
    });
}

int VANTLE_API path_add_ellipse(HSTROVO_GRAPHICS g, double cx, double cy, double rx, double ry,
                                int32_t clockwise) {
    return on_canvas(g, {cx, cy, rx, ry}, [&](agg2d& c) {
        c.add_ellipse(clockwise ? agg2d::CW : agg2d::CCW, cx, cy, rx, ry);
    });
}

int VANTLE_API path_quadratic(HSTROVO_GRAPHICS g, double xc, double yc, double x, double y,
                              int32_t relative) {
    return on_canvas(g, {xc, yc, x, y}, [&](agg2d& c) {
        relative ? c.quadratic_curve_rel(xc, yc, x, y) : c.quadratic_curve_to(xc, yc, x, y);
    });
}

int VANTLE_API path_cubic(HSTROVO_GRAPHICS g, double xc1, double yc1, double xc2, double yc2,
                          double x, double y, int32_t relative) {
    return on_canvas(g, {xc1, yc1, xc2, yc2, x, y}, [&](agg2d& c) {
        if (relative)
            c.cubic_curve_rel(xc1, yc1, xc2, yc2, x, y);
        else
            c.cubic_curve_to(xc1, yc1, xc2, yc2, x, y);
    });
}

int VANTLE_API path_close(HSTROVO_GRAPHICS g) {
    return on_canvas(g, {}, [&](agg2d& c) { c.close_polygon(); });
}

int VANTLE_API path_draw(HSTROVO_GRAPHICS g, int32_t mode) {
    return on_canvas(g, {}, [&](agg2d& c) { c.draw_path(mode); });
}

int VANTLE_API rotate(HSTROVO_GRAPHICS g, double angle, const double* cx, const double* cy) {
    // The centre counts only when both coordinates are given; with one of them null the other is
    // ignored and the plain rotation is used. It is checked here because the list below holds just
    // the angle.
    if (cx && cy && !finite({*cx, *cy})) return status_bad;
    return on_transform(g, {angle}, [&](agg2d& c) {
        if (cx && cy)
            c.rotate_around(angle, *cx, *cy);
        else
            c.rotate(angle);
    });
}

// The user transform multiplied by m (m acting after it), and the transforms brought up to date.
void multiply(agg2d& c, const agg::trans_affine& m) {
    // The product is built on a copy and set as a whole. Since m acts last, a translation by 10
    // after a scale by 2 takes x = 1 to 2 and then to 12, not to 22.
    agg::trans_affine product = c.user_transform();
    product *= m;
    c.set_user_transform(product);
}

int VANTLE_API translate(HSTROVO_GRAPHICS g, double tx, double ty) {
    return on_transform(g, {tx, ty},
                        [&](agg2d& c) { multiply(c, agg::trans_affine(1, 0, 0, 1, tx, ty)); });
}

int VANTLE_API scale(HSTROVO_GRAPHICS g, double sx, double sy) {
    return on_transform(g, {sx, sy},
                        [&](agg2d& c) { multiply(c, agg::trans_affine(sx, 0, 0, sy, 0, 0)); });
}

int VANTLE_API skew(HSTROVO_GRAPHICS g, double sx, double sy) {
    return on_transform(g, {sx, sy}, [&](agg2d& c) { c.skew(sx, sy); });
}

int VANTLE_API apply_transform(HSTROVO_GRAPHICS g, double sx, double shy, double shx, double sy,
                               double tx, double ty) {
    // The six numbers keep the order of AGG's affine matrix: x becomes x * sx + y * shx + tx, and
    // y becomes x * shy + y * sy + ty.
    return on_transform(g, {sx, shy, shx, sy, tx, ty}, [&](agg2d& c) {
        multiply(c, agg::trans_affine(sx, shy, shx, sy, tx, ty));
    });
}

int VANTLE_API push_state(HSTROVO_GRAPHICS handle) {
    strovo_graphics* g = graphics_of(handle);
    if (!g) return status_bad;
    return g->push_state() ? status_ok : status_no_memory;
}

int VANTLE_API pop_state(HSTROVO_GRAPHICS handle) {
    return guarded([&]() {
        strovo_graphics* g = graphics_of(handle);
        if (!g) return int(status_bad);
        // A pop that the canvas turns down is answered as failed, which keeps it apart from the
        // bad argument of a dead handle.
        return g->pop_state() ? int(status_ok) : int(status_failed);
    });
}

int VANTLE_API set_line_width(HSTROVO_GRAPHICS g, double width) {
    return on_canvas(g, {width}, [&](agg2d& c) {
        c.line_width(width);
        // A width of 0 means no line at all, so the stroke is switched off as well as the width
        // being stored.
        if (width == 0) c.no_line();
    });
}

int VANTLE_API set_line_join(HSTROVO_GRAPHICS g, int32_t join) {
    // The setter's result is dropped, so on a live canvas the status is ok whatever join value is
    // passed. The cap entry below works the same way.
    return on_canvas(g, {}, [&](agg2d& c) { (void)c.set_line_join(join); });
}

int VANTLE_API set_line_cap(HSTROVO_GRAPHICS g, int32_t cap) {
    return on_canvas(g, {}, [&](agg2d& c) { (void)c.set_line_cap(cap); });
}

int VANTLE_API set_line_color(HSTROVO_GRAPHICS g, uint32_t color) {
    return on_canvas(g, {}, [&](agg2d& c) {
        if ((color >> 24) == transparent_top)
            c.no_line();
        else
            c.line_color(canvas_color(color));
    });
}

int VANTLE_API set_fill_color(HSTROVO_GRAPHICS g, uint32_t color) {
    return on_canvas(g, {}, [&](agg2d& c) {
        if ((color >> 24) == transparent_top)
            c.no_fill();
        else
            c.fill_color(canvas_color(color));
    });
}

// Fills table slots that have no implementation. The parameter list still has to match the slot's
// type, and nothing is checked, so even a dead handle gets the unsupported status.
int VANTLE_API unsupported_four(HSTROVO_GRAPHICS, double, double, double, double, uint32_t,
                                uint32_t) {
    return status_unsupported;
}

int VANTLE_API unsupported_three(HSTROVO_GRAPHICS, double, double, double, uint32_t, uint32_t) {
    return status_unsupported;
}

int VANTLE_API set_even_odd(HSTROVO_GRAPHICS g, int32_t flag) {
    return on_canvas(g, {}, [&](agg2d& c) { c.set_even_odd(flag != 0); });
}

int VANTLE_API set_font(HSTROVO_GRAPHICS g, const char* name, double size, int32_t bold,
                        int32_t italic, double angle) {
    // Only a null name is refused. When no face is found, or the size is not above 0 and at most
    // 16384, the canvas just marks its font as not ready and the status is still ok; drawing then
    // shows nothing and measuring gives 0.
    if (!name) return status_bad;
    return on_canvas(g, {size, angle},
                     [&](agg2d& c) { c.font(name, bold != 0, italic != 0, size, angle); });
}

int VANTLE_API draw_text(HSTROVO_GRAPHICS g, double x, double y, const VANTLE_UTF16* text,
                         int32_t length) {
    // The length counts UTF-16 units, so a character stored as a surrogate pair counts as two. The
    // canvas also stops at a zero unit, even when the length goes further.
    if (length < 0 || (!text && length)) return status_bad;
    return on_canvas(g, {x, y}, [&](agg2d& c) {
        if (length) c.text(text, length, x, y);
    });
}

int VANTLE_API measure_text(HSTROVO_GRAPHICS g, const VANTLE_UTF16* text, int32_t length,
                            double* width) {
    if (!width || length < 0 || (!text && length)) return status_bad;
    // The width is the sum of the glyph advances, and characters that the face lacks add nothing,
    // just as draw_text skips them.
    return on_canvas(g, {}, [&](agg2d& c) { *width = length ? c.text_width(text, length) : 0; });
}

int VANTLE_API font_metrics(HSTROVO_GRAPHICS g, double* height, double* ascent) {
    return on_canvas(g, {}, [&](agg2d& c) {
        if (height) *height = c.font_height();
        if (ascent) *ascent = c.font_ascent();
    });
}

int VANTLE_API set_text_alignment(HSTROVO_GRAPHICS g, int32_t x, int32_t y) {
    return on_canvas(g, {}, [&](agg2d& c) { c.set_text_alignment(x, y); });
}

int VANTLE_API draw_image(HSTROVO_GRAPHICS g, HSTROVO_IMAGE image_handle, double x, double y,
                          const double* pw, const double* ph, const uint32_t* psx,
                          const uint32_t* psy, const uint32_t* psw, const uint32_t* psh) {
    strovo_image* picture = image_of(image_handle);
    if (!picture || (pw && !std::isfinite(*pw)) || (ph && !std::isfinite(*ph))) return status_bad;
    return on_canvas(g, {x, y}, [&](agg2d& c) {
        int x1, y1, x2, y2;
        uint32_t sw, sh;
        if (!source_rect(*picture, psx, psy, psw, psh, x1, y1, x2, y2, sw, sh)) return;
        double dw = pw ? *pw : double(sw), dh = ph ? *ph : double(sh);
        // source_rect gives inclusive corners, while this call is given the end just past the last
        // pixel: columns 0 to 99 become 0 to 100. copy_image and blend_image pass the inclusive
        // corners unchanged.
        c.transform_image(*picture, x1, y1, x2 + 1, y2 + 1, x, y, x + dw, y + dh);
    });
}

int VANTLE_API copy_image(HSTROVO_GRAPHICS g, HSTROVO_IMAGE image_handle, double x, double y,
                          const uint32_t* psx, const uint32_t* psy, const uint32_t* psw,
                          const uint32_t* psh) {
    strovo_image* picture = image_of(image_handle);
    if (!picture) return status_bad;
    return on_canvas(g, {x, y}, [&](agg2d& c) {
        int x1, y1, x2, y2;
        uint32_t sw, sh;
        // When no part of the source lies inside the image nothing is drawn, and the entry still
        // answers ok.
        if (source_rect(*picture, psx, psy, psw, psh, x1, y1, x2, y2, sw, sh))
            c.copy_image(*picture, x1, y1, x2, y2, x, y);
    });
}

int VANTLE_API blend_image(HSTROVO_GRAPHICS g, HSTROVO_IMAGE image_handle, double x, double y,
                           int32_t opacity, const uint32_t* psx, const uint32_t* psy,
                           const uint32_t* psw, const uint32_t* psh) {
    strovo_image* picture = image_of(image_handle);
    if (!picture) return status_bad;
    return on_canvas(g, {x, y}, [&](agg2d& c) {
        int x1, y1, x2, y2;
        uint32_t sw, sh;
        // Negative opacity is raised to 0 first, because converting -1 straight to unsigned would
        // give 4294967295, the strongest value instead of the weakest.
        unsigned alpha = opacity < 0 ? 0u : unsigned(opacity);
        if (source_rect(*picture, psx, psy, psw, psh, x1, y1, x2, y2, sw, sh))
            c.blend_image(*picture, x1, y1, x2, y2, alpha, x, y);
    });
}

int VANTLE_API world_to_screen(HSTROVO_GRAPHICS g, double* x, double* y) {
    // The values are read and written in place. With y null, x is taken as a length and only
    // scaled; with both given they are a point, which the full transform moves.
    if (!x) return status_bad;
    return on_canvas(g, {}, [&](agg2d& c) {
        if (!y)
            *x = c.world_to_screen_length(*x);
        else
            c.world_to_screen_point(*x, *y);
    });
}

int VANTLE_API screen_to_world(HSTROVO_GRAPHICS g, double* x, double* y) {
    if (!x) return status_bad;
    return on_canvas(g, {}, [&](agg2d& c) {
        if (!y)
            *x = c.screen_to_world_length(*x);
        else
            c.screen_to_world_point(*x, *y);
    });
}

int VANTLE_API set_clip(HSTROVO_GRAPHICS g, double x1, double y1, double x2, double y2) {
    return on_canvas(g, {x1, y1, x2, y2}, [&](agg2d& c) { c.clip_box(x1, y1, x2, y2); });
}

int VANTLE_API get_clip(HSTROVO_GRAPHICS g, double* x1, double* y1, double* x2, double* y2) {
    if (!x1 || !y1 || !x2 || !y2) return status_bad;
    return on_canvas(g, {}, [&](agg2d& c) {
        agg::rect_d box = c.clip_box();
        *x1 = box.x1, *y1 = box.y1, *x2 = box.x2, *y2 = box.y2;
    });
}

int VANTLE_API point_in_clip(HSTROVO_GRAPHICS g, double x, double y, int32_t* in) {
    if (!in) return status_bad;
    return on_canvas(g, {x, y}, [&](agg2d& c) { *in = c.in_clip_box(x, y) ? 1 : 0; });
}

int VANTLE_API rect_in_clip(HSTROVO_GRAPHICS g, double x1, double y1, double x2, double y2,
                            int32_t* in) {
    if (!in) return status_bad;
    return on_canvas(g, {x1, y1, x2, y2}, [&](agg2d& c) {
        // The corners are the entry's own parameters, captured by reference, so they are converted
        // to screen coordinates in place without touching anything of the host's. The clip box
        // they are compared with is in screen coordinates.
        c.world_to_screen_point(x1, y1);
        c.world_to_screen_point(x2, y2);
        // The rectangles overlap when the larger of the starts does not pass the smaller of the
        // ends on either axis. Touching counts: 100 to 150 against a box of 0 to 100 gives 100 >=
        // 100.
        agg::rect_d box = c.clip_box();
        *in = std::min(x2, box.x2) >= std::max(x1, box.x1) &&
                      std::min(y2, box.y2) >= std::max(y1, box.y1)
                  ? 1
                  : 0;
    });
}

// The initializers go by position, so their order is the contract with the host. Many entries
// share a signature, and swapping two of those would compile without a word.
const StrovoFunctionTable table = {
    new_image,
    release_image,
    image_info,
    clear_image,
    paint_image,
    load_image,
    save_image,
    image_bitmap,
    make_color,
    new_graphics,
    release_graphics,
    draw_line,
    draw_triangle,
    draw_rectangle,
    draw_rounded_rectangle,
    draw_ellipse,
    draw_arc,
    draw_star,
    draw_polygon,
    draw_polyline,
    path_begin,
    path_move,
    path_line,
    path_hline,
    path_vline,
    path_arc,
    path_add_ellipse,
    path_quadratic,
    path_cubic,
    path_close,
    path_draw,
    rotate,
    translate,
    scale,
    skew,
    apply_transform,
    push_state,
    pop_state,
    set_line_width,
    set_line_join,
    set_line_cap,
    set_line_color,
    set_fill_color,
    unsupported_four,
    unsupported_four,
    unsupported_three,
    unsupported_three,
    set_even_odd,
    set_font,
    draw_text,
    measure_text,
    font_metrics,
    set_text_alignment,
    draw_image,
    copy_image,
    blend_image,
    world_to_screen,
    screen_to_world,
    set_clip,
    get_clip,
    point_in_clip,
    rect_in_clip,
};

// This measures the struct, not the list above: a forgotten initializer at the end would leave a
// null entry and still pass, so both have to be changed together.
static_assert(sizeof(StrovoFunctionTable) == 62 * sizeof(void*), "the table has 62 entries");

} // namespace

} // namespace gool

extern "C" VANTLE_EXPORT const StrovoFunctionTable* VANTLE_API StrovoAPI(void) {
    // Each call returns the same constant table, which lives as long as the module is loaded; the
    // host must not free it.
    return &gool::table;
}

// Takes five 32-bit arguments, ignores them and answers -1 on every call.
extern "C" VANTLE_EXPORT int VANTLE_API StrovoRenderElement(uint32_t, uint32_t, uint32_t, uint32_t,
                                                            uint32_t) {
    return -1;
}
