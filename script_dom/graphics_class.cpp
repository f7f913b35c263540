// The script class `Graphics`: shapes, paths, paints, transforms, text, images and saved states
// over the canvas of a holder, the coordinate collection of polygons, the crossing rule, the
// font families, `commit` onto the screen, and the class's properties and constants.
#include "script_dom/gfx_ctl.h"

#include "script_dom/element_members.h"
#include "script_dom/xvm.h"

#include "core/tool_slice.h"
#include "core/tool_utf.h"
#include "dom/html_element.h"
#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_text.h"
#include "platform/user32/user32.h"
#include "script/classes/color_length.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "view/html_view.h"
#include "view/window/layout_view.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace qrl {

namespace {

using element_members::raise_message;

// Null without an `xvm` machine or before the class is registered.
const type_record* graphics_record(VM& vm) {
    xvm* machine = xvm::of(&vm);
    return machine ? machine->graphics_type : nullptr;
}

// The object is read as a native instance without a test, so callers must check its type first.
// Null means the holder has gone or was released.
gfx_ctl* holder_in(value self) {
    return static_cast<gfx_ctl*>(object_of<native_instance_layout>(self)->native_pointer());
}

// Engine colour 0xTTBBGGRR to the canvas's bytes.
agg2d::color canvas_color(uint32_t c) {
    // The top byte is transparency and is turned into alpha: 0x800000FF gives red 255 with alpha
    // 127.
    return agg2d::color(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255 - (c >> 24));
}
// Fully transparent black, compared as a whole value to mean "no paint". Transparent white,
// 0xFFFFFFFF, does not match and is passed on as a colour with alpha 0.
constexpr uint32_t no_color = 0xFF000000;

// Reads the arguments by the format after "V=*" and answers the holder (null: nothing drawn).
template <class... Out>
gfx_ctl* parse(VM& vm, value& self, const char* format, Out... out) {
    // Parsing checks `self` against the Graphics type, which is what makes the read in `holder_in`
    // valid; the order must stay.
    vm.parse_arguments(format, &self, graphics_record(vm), out...);
    return holder_in(self);
}

// Error 34 for an argument count that selects no form of the method.
[[noreturn]] void no_form(VM& vm) {
    vm.raise_error(qrl_error::no_matching_form, *vm.arguments.callee);
}

// Nested Arrays are walked this deep at most (an Array may hold itself).
constexpr int max_array_depth = 32;

template <class Visit>
void walk_arguments(VM& vm, value v, int depth, Visit& visit) {
    if (is_array(v)) {
        // Deeper Arrays are dropped without an error. Down to that depth the order is the written
        // one: ([1, [2, 3]], 4) visits 1, 2, 3, 4.
        if (depth >= max_array_depth) return;
        for (int32_t i = 0; i < vm.array_length(v); ++i)
            walk_arguments(vm, vm.array_get(v, i), depth + 1, visit);
        return;
    }
    visit(v);
}

} // namespace

// The numbers of the arguments from the slot on, Arrays walked in order; other values skipped.
std::vector<double> arg_doubles(VM& vm, int first_slot) {
    // Skipped values leave no gap: (1, "a", 3, 4) gives 1, 3, 4. Callers that need pairs or
    // quadruples have to check the size.
    std::vector<double> out;
    auto visit = [&](value v) {
        if (is_integer(v))
            out.push_back(double(integer_of(v)));
        else if (is_float(v))
            out.push_back(float_of(v));
    };
    // Slots count from 1, so the last one equals the count and is included.
    for (int slot = first_slot; slot <= vm.arguments.count; ++slot)
        walk_arguments(vm, vm.argument(slot), 0, visit);
    return out;
}

namespace {

struct point_d {
    double x, y;
};

// The points of the arguments from the slot on: every non-Array value is one coordinate (0 for
// non-numbers), alternating x and y.
std::vector<point_d> arg_polygon(VM& vm, int first_slot) {
    // Unlike `arg_doubles`, a non-number keeps its place as 0, so (1, "a", 3, 4) gives the points
    // (1, 0) and (3, 4).
    std::vector<point_d> out;
    size_t counter = 0;
    auto visit = [&](value v) {
        double d = is_integer(v) ? double(integer_of(v)) : is_float(v) ? float_of(v) : 0.0;
        // Odd coordinates open a point with y 0 and even ones fill in its y, so a lone last
        // coordinate leaves a point at y 0.
        if (++counter % 2 == 1)
            out.push_back({d, 0});
        else
            out.back().y = d;
    };
    for (int slot = first_slot; slot <= vm.arguments.count; ++slot)
        walk_arguments(vm, vm.argument(slot), 0, visit);
    return out;
}

// The crossing rule with the vertex handling of horizontal neighbours.
bool point_in_polygon(const std::vector<point_d>& p, double qx, double qy) {
    size_t n = p.size();
    size_t i = 0;
    // The walk starts at a vertex off the test line, so an edge arriving at the line has set m
    // before an edge leaving it is judged. With no such vertex, or no points, the answer is false.
    while (i < n && p[i].y == qy)
        ++i;
    if (i == n) return false;
    // Holds the y from which the outline last came to a vertex on the test line at or right of the
    // point. Horizontal edges are skipped and leave it unchanged, so a run along the line is
    // treated like a single vertex.
    double m = 0.0;
    int c = 0;
    for (size_t step = 0; step < n; ++step) {
        size_t j = (i + 1) % n;
        double x1 = p[i].x, y1 = p[i].y, x2 = p[j].x, y2 = p[j].y;
        if (y2 - y1 != 0) {
            // Remembers the side the outline arrives from.
            if (qy == y2 && qx <= x2) m = y1;
            // A vertex on the line is counted by both of its edges, since t may be 0 or 1. If the
            // outline passes from one side to the other, one count is taken back; if it turns back
            // to the same side, both stay and cancel out.
            if (qy == y1 && qx <= x1 && ((qy < m) != (qy < y2))) --c;
            double t = (qy - y1) / (y2 - y1);
            // Counts an edge that meets the line at or right of the point. For (5, 5) in the
            // diamond (5, 0), (10, 5), (5, 10), (0, 5), the first edge counts 1, the second takes
            // one off and adds one, the left edges add nothing: 1 is odd, so inside.
            if (t >= 0 && t <= 1 && qx - x1 <= t * (x2 - x1)) ++c;
        }
        i = j;
    }
    return (c & 1) != 0;
}

// The methods that hand their numbers straight to one canvas operation.
template <void (agg2d::*operation)()>
value call_with_none(VM& vm) {
    value self;
    gfx_ctl* g = parse(vm, self, "V=*");
    if (!g) return undefined_value;
    (g->canvas.*operation)();
    // Returning the Graphics itself lets scripts chain calls; undefined from the line above breaks
    // the chain once the holder is gone.
    return self;
}

// The canvas operation is a template argument, so `rotate` and the like each get a plain function
// that fits the method table.
template <void (agg2d::*operation)(double)>
value call_with_one(VM& vm) {
    value self;
    double a;
    gfx_ctl* g = parse(vm, self, "V=*d", &a);
    if (!g) return undefined_value;
    (g->canvas.*operation)(a);
    return self;
}

template <void (agg2d::*operation)(double, double)>
value call_with_two(VM& vm) {
    value self;
    double a, b;
    gfx_ctl* g = parse(vm, self, "V=*dd", &a, &b);
    if (!g) return undefined_value;
    (g->canvas.*operation)(a, b);
    return self;
}

template <void (agg2d::*operation)(double, double, double, double)>
value call_with_four(VM& vm) {
    value self;
    double n[4];
    gfx_ctl* g = parse(vm, self, "V=*dddd", &n[0], &n[1], &n[2], &n[3]);
    if (!g) return undefined_value;
    (g->canvas.*operation)(n[0], n[1], n[2], n[3]);
    return self;
}

template <void (agg2d::*operation)(double, double, double, double, double, double)>
value call_with_six(VM& vm) {
    value self;
    double n[6];
    gfx_ctl* g = parse(vm, self, "V=*dddddd", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]);
    if (!g) return undefined_value;
    (g->canvas.*operation)(n[0], n[1], n[2], n[3], n[4], n[5]);
    return self;
}

// Shapes.

value g_clear_all(VM& vm) {
    value self;
    // Without an argument the colour is fully transparent, and the branch for alpha 0 below clears
    // the pixels to all zero bytes.
    uint32_t c = 0xFFFFFFFF;
    gfx_ctl* g = parse(vm, self, "V=*|C", &c);
    if (!g || !g->image) return undefined_value;
    agg2d::color k = canvas_color(c);
    if (k.a == 0) {
        k.r = k.g = k.b = 0;
    } else if (k.a < 255) {
        // The canvas keeps colours multiplied by alpha, so red 200 at alpha 128 is written as 100.
        // Opaque colours are left alone because the shift would darken 255 to 254.
        k.r = uint8_t((k.r * k.a) >> 8);
        k.g = uint8_t((k.g * k.a) >> 8);
        k.b = uint8_t((k.b * k.a) >> 8);
    }
    g->image->drop_derived();
    gool::size s = g->image->size();
    // The pixels are written directly, so the whole image is cleared whatever transform is set.
    for (int32_t y = 0; y < s.height; ++y) {
        uint8_t* p = g->image->row(y);
        for (int32_t x = 0; x < s.width; ++x, p += 4) {
            p[0] = k.b;
            p[1] = k.g;
            p[2] = k.r;
            p[3] = k.a;
        }
    }
    return self;
}

value g_rectangle(VM& vm) {
    value self;
    double n[8] = {};
    gfx_ctl* g =
        parse(vm, self, "V=*dddd|dddd", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]);
    if (!g) return undefined_value;
    // The two leading slots are taken off, leaving the number of arguments the script wrote.
    int count = vm.arguments.count - 2;
    // Scripts give a width and height, the canvas wants opposite corners: (10, 20, 30, 40) becomes
    // (10, 20) to (40, 60).
    double x1 = n[0], y1 = n[1], x2 = n[0] + n[2], y2 = n[1] + n[3];
    // The eight-number form hands its last pair of radii to the canvas before the first pair.
    // Seven numbers fall to the next form, where the seventh is ignored.
    if (count >= 8)
        g->canvas.rounded_rect_4(x1, y1, x2, y2, n[6], n[7], n[4], n[5]);
    else if (count >= 6)
        g->canvas.rounded_rect_xy(x1, y1, x2, y2, n[4], n[5]);
    else if (count == 5)
        g->canvas.rounded_rect(x1, y1, x2, y2, n[4]);
    else
        g->canvas.rectangle(x1, y1, x2, y2);
    return self;
}

value g_ellipse(VM& vm) {
    value self;
    double cx, cy, rx, ry = NAN;
    gfx_ctl* g = parse(vm, self, "V=*ddd|d", &cx, &cy, &rx, &ry);
    if (!g) return undefined_value;
    // Fewer than six slots means the fourth number was left out, and the shape is a circle of
    // radius rx.
    if (vm.arguments.count < 6) ry = rx;
    g->canvas.ellipse(cx, cy, rx, ry);
    return self;
}

value g_star(VM& vm) {
    value self;
    double cx, cy, r1, r2, start;
    int32_t rays;
    gfx_ctl* g = parse(vm, self, "V=*dddddi", &cx, &cy, &r1, &r2, &start, &rays);
    if (!g) return undefined_value;
    g->canvas.star(rays, cx, cy, r1, r2, start);
    return self;
}

// The coordinates of polygon and polyline; an odd count raises error 31.
std::vector<double> coordinates(VM& vm) {
    // Non-numbers are skipped before the count is checked, so (1, "a", 3, 4) leaves three numbers
    // and raises the error.
    std::vector<double> xy = arg_doubles(vm, 3);
    if (xy.size() % 2) raise_message(vm, "Odd number of coordinates.");
    return xy;
}

value g_polygon(VM& vm) {
    value self;
    // The format stops after the object, because any number of coordinates and Arrays may follow;
    // `coordinates` reads them itself from slot 3.
    gfx_ctl* g = parse(vm, self, "V=|");
    if (!g) return undefined_value;
    std::vector<double> xy = coordinates(vm);
    g->canvas.polygon(xy.data(), int(xy.size() / 2));
    return self;
}

value g_polyline(VM& vm) {
    value self;
    gfx_ctl* g = parse(vm, self, "V=|");
    if (!g) return undefined_value;
    std::vector<double> xy = coordinates(vm);
    int points = int(xy.size() / 2);
    agg2d::closure_e closure = agg2d::OPEN;
    // A line that ends where it began loses the repeated point and is closed instead: 0,0, 10,0,
    // 10,10, 0,0 becomes three points, closed. The test on the count comes first, so the indexing
    // is valid.
    if (points >= 4 && std::fabs(xy[0] - xy[xy.size() - 2]) < 0.001 &&
        std::fabs(xy[1] - xy[xy.size() - 1]) < 0.001) {
        --points;
        closure = agg2d::CLOSED;
    }
    g->canvas.polyline(xy.data(), points, closure);
    return self;
}

value g_point_in_polygon(VM& vm) {
    value self;
    double x, y;
    gfx_ctl* g = parse(vm, self, "V=*dd|", &x, &y);
    if (!g) return undefined_value;
    // The point comes in screen units and the polygon in world units, so the point is converted in
    // place before the test.
    g->canvas.screen_to_world_point(x, y);
    // Slots 3 and 4 hold the point, so the polygon starts at slot 5.
    return point_in_polygon(arg_polygon(vm, 5), x, y) ? true_value : false_value;
}

// Images.

// The pixels of an Image argument as the canvas reads them; false without pixels.
bool image_source(VM& vm, value v, agg2d::image& out) {
    ximage* record = image_record_of(vm, v);
    if (!record || !record->image || !record->image->is_valid()) return false;
    gool::dib32& p = *record->image;
    gool::size s = p.size();
    // The canvas image is given the address of the record's pixels, so the Image argument has to
    // stay alive until the drawing call is done.
    out.attach(p.bits, unsigned(s.width), unsigned(s.height), p.signed_stride());
    return true;
}

const type_record* image_type_of(VM& vm) {
    xvm* machine = xvm::of(&vm);
    return machine ? machine->image_type : nullptr;
}

// The source rectangle (x, y, w, h) as the canvas's inclusive corners.
void source_corners(const int32_t* s, int& x1, int& y1, int& x2, int& y2) {
    x1 = s[0];
    y1 = s[1];
    // A start of 10 and a width of 5 give the corners 10 and 14. Adding in 64 bits matters at the
    // upper end, where start plus width may pass the 32-bit range before the 1 is taken off.
    x2 = int(int64_t(s[0]) + s[2] - 1);
    y2 = int(int64_t(s[1]) + s[3] - 1);
}

value g_copy_image(VM& vm) {
    int count = vm.arguments.count - 2;
    value self, picture;
    double x, y;
    int32_t s[4] = {};
    gfx_ctl* g;
    // The number of arguments picks the form before parsing, since each form has its own format;
    // other counts raise the no-form error.
    if (count == 3)
        g = parse(vm, self, "V=*V=dd", &picture, image_type_of(vm), &x, &y);
    else if (count == 7)
        g = parse(vm, self, "V=*V=ddiiii", &picture, image_type_of(vm), &x, &y, &s[0], &s[1], &s[2],
                  &s[3]);
    else
        no_form(vm);
    agg2d::image img;
    if (!g || !image_source(vm, picture, img)) return undefined_value;
    // The short form copies the whole image: the start stays 0, 0 and the size is filled in.
    if (count == 3) {
        s[2] = int32_t(img.width());
        s[3] = int32_t(img.height());
    }
    int x1, y1, x2, y2;
    source_corners(s, x1, y1, x2, y2);
    g->canvas.copy_image(img, x1, y1, x2, y2, x, y);
    return self;
}

value g_blend_image(VM& vm) {
    int count = vm.arguments.count - 2;
    // An opacity left out stays `nothing_value`, which is neither integer nor float, so alpha
    // keeps its default of 255.
    value self, picture, opacity = nothing_value;
    double x, y;
    int32_t s[4] = {};
    gfx_ctl* g;
    bool whole = count == 3 || count == 4;
    if (whole)
        g = parse(vm, self, "V=*V=dd|V", &picture, image_type_of(vm), &x, &y, &opacity);
    else if (count == 7 || count == 8)
        g = parse(vm, self, "V=*V=ddiiii|V", &picture, image_type_of(vm), &x, &y, &s[0], &s[1],
                  &s[2], &s[3], &opacity);
    else
        no_form(vm);
    agg2d::image img;
    if (!g || !image_source(vm, picture, img)) return undefined_value;
    // Floats are bounded before the conversion, because converting a double outside the int range
    // is undefined. NaN and infinities leave 255, and fractions are cut off, so 0.5 becomes 0.
    int alpha = 255;
    if (is_integer(opacity))
        alpha = integer_of(opacity);
    else if (is_float(opacity) && std::isfinite(float_of(opacity)))
        alpha = float_of(opacity) > 1e9    ? 255
                : float_of(opacity) < -1e9 ? 0
                                           : int(float_of(opacity));
    if (alpha > 255) alpha = 255;
    // Nothing would be visible, yet the call still succeeds and can be chained.
    if (alpha <= 0) return self;
    if (whole) {
        s[2] = int32_t(img.width());
        s[3] = int32_t(img.height());
    }
    int x1, y1, x2, y2;
    source_corners(s, x1, y1, x2, y2);
    // Images have a blend mode of their own in the holder. It is put on the canvas just for this
    // call, and the mode for shapes is put back afterwards.
    int shape_mode = g->canvas.blend_mode();
    (void)g->canvas.set_blend_mode(g->image_blend_mode);
    g->canvas.blend_image(img, x1, y1, x2, y2, unsigned(alpha), x, y);
    (void)g->canvas.set_blend_mode(shape_mode);
    return self;
}

value g_draw_image(VM& vm) {
    int count = vm.arguments.count - 2;
    value self, picture;
    double x, y, w = 0, h = 0;
    int32_t s[4] = {};
    gfx_ctl* g;
    const type_record* type = image_type_of(vm);
    // Three arguments place the image, five add a target size, seven add a source rectangle
    // instead, and nine give both.
    switch (count) {
    case 3:
        g = parse(vm, self, "V=*V=dd", &picture, type, &x, &y);
        break;
    case 5:
        g = parse(vm, self, "V=*V=dddd", &picture, type, &x, &y, &w, &h);
        break;
    case 7:
        g = parse(vm, self, "V=*V=ddiiii", &picture, type, &x, &y, &s[0], &s[1], &s[2], &s[3]);
        break;
    case 9:
        g = parse(vm, self, "V=*V=ddddiiii", &picture, type, &x, &y, &w, &h, &s[0], &s[1], &s[2],
                  &s[3]);
        break;
    default:
        no_form(vm);
    }
    agg2d::image img;
    if (!g || !image_source(vm, picture, img)) return undefined_value;
    if (count == 3 || count == 5) {
        if (count == 3) {
            // The pixel size is used as a size in world units here, so the current scale applies
            // to the image.
            w = img.width();
            h = img.height();
        }
        g->canvas.transform_image_rect(img, x, y, x + w, y + h);
        return self;
    }
    // The source clipped to the image; an empty one draws nothing.
    int64_t sx1 = std::max<int64_t>(s[0], 0), sy1 = std::max<int64_t>(s[1], 0);
    // These right and bottom bounds are exclusive. On an image 100 wide, a source x of -10 with
    // width 50 is cut to the columns 0 to 40.
    int64_t sx2 = std::min<int64_t>(int64_t(s[0]) + s[2], img.width());
    int64_t sy2 = std::min<int64_t>(int64_t(s[1]) + s[3], img.height());
    // A zero or negative source size ends here too.
    if (sx2 <= sx1 || sy2 <= sy1) return self;
    if (count == 7) {
        // The source is shown at one image pixel per screen pixel, whatever the scale: at scale 2
        // the unit is 0.5, so 40 pixels become 20 world units, which cover 40 on the screen.
        double unit = g->canvas.screen_to_world_length(1.0);
        w = double(sx2 - sx1) * unit;
        h = double(sy2 - sy1) * unit;
    }
    // The clipped source fills the target. In the nine-argument form the target keeps the size the
    // script gave, even when clipping has made the source smaller.
    g->canvas.transform_image(img, int(sx1), int(sy1), int(sx2), int(sy2), x, y, x + w, y + h);
    return self;
}

// Paints.

value g_line_width(VM& vm) {
    value self;
    double w;
    gfx_ctl* g = parse(vm, self, "V=*d", &w);
    if (!g) return undefined_value;
    // Width 0 switches the line paint off as well as setting the width. A later non-zero width
    // sets just the width.
    if (w == 0) g->canvas.no_line();
    g->canvas.line_width(w);
    return self;
}

value g_line_color(VM& vm) {
    value self;
    uint32_t c;
    gfx_ctl* g = parse(vm, self, "V=*C", &c);
    if (!g) return undefined_value;
    if (c == no_color)
        g->canvas.no_line();
    else
        g->canvas.line_color(canvas_color(c));
    return self;
}

value g_fill_color(VM& vm) {
    value self;
    // With no argument `fillColor` acts like `noFill`; `lineColor` has no such default and needs
    // its colour.
    uint32_t c = no_color;
    gfx_ctl* g = parse(vm, self, "V=*|C", &c);
    if (!g) return undefined_value;
    if (c == no_color)
        g->canvas.no_fill();
    else
        g->canvas.fill_color(canvas_color(c));
    return self;
}

// Line and fill gradients share this body, and the role says which paint is set. The canvas takes
// the colours ahead of the coordinates, the reverse of the script's order.
value linear_gradient(VM& vm, agg2d::paint_role_e role) {
    value self;
    double x1, y1, x2, y2, profile = 1.0;
    uint32_t c1, c2;
    gfx_ctl* g = parse(vm, self, "V=*ddddCC|d", &x1, &y1, &x2, &y2, &c1, &c2, &profile);
    if (!g) return undefined_value;
    g->canvas.linear_gradient(role, canvas_color(c1), canvas_color(c2), x1, y1, x2, y2, profile);
    return self;
}
value g_line_linear_gradient(VM& vm) {
    return linear_gradient(vm, agg2d::LINE_PAINT);
}
value g_fill_linear_gradient(VM& vm) {
    return linear_gradient(vm, agg2d::FILL_PAINT);
}

// Built like `linear_gradient`, with a centre and radius in place of the two end points.
value radial_gradient(VM& vm, agg2d::paint_role_e role) {
    value self;
    double cx, cy, r, profile = 1.0;
    uint32_t c1, c2;
    gfx_ctl* g = parse(vm, self, "V=*dddCC|d", &cx, &cy, &r, &c1, &c2, &profile);
    if (!g) return undefined_value;
    g->canvas.radial_gradient(role, canvas_color(c1), canvas_color(c2), cx, cy, r, profile);
    return self;
}
value g_line_radial_gradient(VM& vm) {
    return radial_gradient(vm, agg2d::LINE_PAINT);
}
value g_fill_radial_gradient(VM& vm) {
    return radial_gradient(vm, agg2d::FILL_PAINT);
}

value g_fill_even_odd(VM& vm) {
    value self;
    bool even_odd;
    gfx_ctl* g = parse(vm, self, "V=*B", &even_odd);
    if (!g) return undefined_value;
    g->canvas.set_even_odd(even_odd);
    return self;
}

// Conversions between world and screen units.

value convert(VM& vm, bool to_screen) {
    value self;
    double a, b;
    gfx_ctl* g = parse(vm, self, "V=*d|d", &a, &b);
    if (!g) return undefined_value;
    // One number is a length and gives a float; two are a point and give a list of x and y. The
    // second variable is read only when its argument was given.
    if (vm.arguments.count < 4) {
        // A length has no position, so the canvas has separate operations for lengths and points.
        double len =
            to_screen ? g->canvas.world_to_screen_length(a) : g->canvas.screen_to_world_length(a);
        return make_float(len);
    }
    if (to_screen)
        g->canvas.world_to_screen_point(a, b);
    else
        g->canvas.screen_to_world_point(a, b);
    value x = make_float(a);
    // Keeps x reachable while the rest of the list is being made.
    temporary_root x_root(vm, x);
    return element_members::value_list(vm, {x, make_float(b)});
}
value g_world_to_screen(VM& vm) {
    return convert(vm, true);
}
value g_screen_to_world(VM& vm) {
    return convert(vm, false);
}

// Paths.

// moveTo and lineTo: absolute, or relative with the flag.
template <void (agg2d::*absolute)(double, double), void (agg2d::*relative)(double, double)>
value path_step(VM& vm) {
    value self;
    double x, y;
    bool is_relative = false;
    // The optional flag picks between two canvas operations fixed by the template, so `moveTo` and
    // `lineTo` share one body.
    gfx_ctl* g = parse(vm, self, "V=*dd|B", &x, &y, &is_relative);
    if (!g) return undefined_value;
    (g->canvas.*(is_relative ? relative : absolute))(x, y);
    return self;
}

// The current point of the path: its last vertex, (0, 0) for an empty path.
void last_point(agg2d& canvas, double& x, double& y) {
    x = y = 0;
    // The last vertex is asked for only when there is one; otherwise the zeros set above stand.
    if (canvas.path().total_vertices()) canvas.path().last_vertex(&x, &y);
}

value axis_line_to(VM& vm, bool horizontal) {
    value self;
    double to;
    bool relative = false;
    gfx_ctl* g = parse(vm, self, "V=*d|B", &to, &relative);
    if (!g) return undefined_value;
    if (relative) {
        // A relative step leaves the other axis at an offset of 0, so the current point need not
        // be looked up.
        if (horizontal)
            g->canvas.line_rel(to, 0);
        else
            g->canvas.line_rel(0, to);
        return self;
    }
    // An absolute step takes the other coordinate from the current point: from (5, 7), hlineTo(20)
    // goes to (20, 7) and vlineTo(20) to (5, 20).
    double x, y;
    last_point(g->canvas, x, y);
    if (horizontal)
        g->canvas.line_to(to, y);
    else
        g->canvas.line_to(x, to);
    return self;
}
value g_hline_to(VM& vm) {
    return axis_line_to(vm, true);
}
value g_vline_to(VM& vm) {
    return axis_line_to(vm, false);
}

value g_arc_to(VM& vm) {
    value self;
    double x, y, angle, rx, ry;
    bool large, sweep, relative = false;
    // Scripts name the end point first and the flags last; the canvas calls below take flags,
    // radii and angle before the point.
    gfx_ctl* g =
        parse(vm, self, "V=*dddddBB|B", &x, &y, &angle, &rx, &ry, &large, &sweep, &relative);
    if (!g) return undefined_value;
    if (relative)
        g->canvas.arc_rel(large, sweep, rx, ry, angle, x, y);
    else
        g->canvas.arc_to(large, sweep, rx, ry, angle, x, y);
    return self;
}

value g_ellipse_to(VM& vm) {
    value self;
    double cx, cy, rx, ry;
    // Clockwise unless the script passes false.
    bool direction = true;
    gfx_ctl* g = parse(vm, self, "V=*dddd|B", &cx, &cy, &rx, &ry, &direction);
    if (!g) return undefined_value;
    g->canvas.add_ellipse(direction ? agg2d::CW : agg2d::CCW, cx, cy, rx, ry);
    return self;
}

value g_quadratic_curve_to(VM& vm) {
    int count = vm.arguments.count - 2;
    // The count is checked ahead of the format so that this message is raised; `bezierCurveTo`
    // raises the no-form error in the same place.
    if (count != 4 && count != 5) raise_message(vm, "Wrong number of arguments.");
    value self;
    double n[4];
    bool relative = false;
    gfx_ctl* g = parse(vm, self, "V=*dddd|B", &n[0], &n[1], &n[2], &n[3], &relative);
    if (!g) return undefined_value;
    if (relative)
        g->canvas.quadratic_curve_rel(n[0], n[1], n[2], n[3]);
    else
        g->canvas.quadratic_curve_to(n[0], n[1], n[2], n[3]);
    return self;
}

value g_bezier_curve_to(VM& vm) {
    int count = vm.arguments.count - 2;
    if (count != 6 && count != 7) no_form(vm);
    value self;
    double n[6];
    bool relative = false;
    gfx_ctl* g =
        parse(vm, self, "V=*dddddd|B", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &relative);
    if (!g) return undefined_value;
    if (relative)
        g->canvas.cubic_curve_rel(n[0], n[1], n[2], n[3], n[4], n[5]);
    else
        g->canvas.cubic_curve_to(n[0], n[1], n[2], n[3], n[4], n[5]);
    return self;
}

value g_draw_path(VM& vm) {
    value self;
    // Without a mode the path is both filled and stroked.
    int32_t mode = agg2d::STROKE_AND_FILL;
    gfx_ctl* g = parse(vm, self, "V=*|i", &mode);
    if (!g) return undefined_value;
    g->canvas.draw_path(mode);
    return self;
}

// Text.

// A font name a document may name: a family, never a path.
bool is_bare_font_name(const tool::ustring& name) {
    if (name.is_empty()) return false;
    // Slashes, backslashes and colons mark a path: "Arial" passes, a name starting with a drive
    // letter and colon does not.
    for (int i = 0; i < name.length(); ++i)
        if (name[i] == '/' || name[i] == '\\' || name[i] == ':') return false;
    return std::u16string_view(name.c_str(), size_t(name.length())).find(u"..") ==
           std::u16string_view::npos;
}

value g_font(VM& vm) {
    value self;
    const char16_t* name = nullptr;
    double size, angle = 0;
    // The last flag is parsed so that a call may pass it, but its value has no effect.
    bool bold = false, italic = false, unused = true;
    gfx_ctl* g = parse(vm, self, "V=*Sd|BBdB", &name, &size, &bold, &italic, &angle, &unused);
    if (!g) return undefined_value;
    tool::ustring family(name);
    // A refused name goes straight to the error below. The fallback to Tahoma is for a well-formed
    // name that the canvas cannot load.
    if (is_bare_font_name(family)) {
        g->canvas.font(tool::string(family).c_str(), bold, italic, size, angle);
        // Setting a font reports no result, so success is asked for separately after each attempt.
        if (g->canvas.font_ready()) return self;
        g->canvas.font("Tahoma", bold, italic, size, angle);
        if (g->canvas.font_ready()) return self;
    }
    raise_message(vm, "Cannot load font data!");
}

value g_text(VM& vm) {
    value self;
    double x, y;
    const char16_t* text = nullptr;
    int32_t length = 0;
    gfx_ctl* g = parse(vm, self, "V=*ddS#", &x, &y, &text, &length);
    if (!g) return undefined_value;
    g->canvas.text(text, length, x, y);
    return self;
}

value g_text_alignment(VM& vm) {
    value self;
    // Called without arguments, it sets both alignments to 0.
    int32_t horizontal = 0, vertical = 0;
    gfx_ctl* g = parse(vm, self, "V=*|ii", &horizontal, &vertical);
    if (!g) return undefined_value;
    g->canvas.set_text_alignment(horizontal, vertical);
    return self;
}

value g_text_width(VM& vm) {
    value self;
    const char16_t* text = nullptr;
    int32_t length = 0;
    gfx_ctl* g = parse(vm, self, "V=*S#", &text, &length);
    if (!g) return undefined_value;
    // Returns the width and not the Graphics, so it ends a chain of calls.
    return make_float(g->canvas.text_width(text, length));
}

// States.

value g_save(VM& vm) {
    value self;
    gfx_ctl* g = parse(vm, self, "V=*");
    if (!g) return undefined_value;
    // Each save has a record of its own, owned by the holder's stack, so saves can be nested.
    std::unique_ptr<gfx_state> record(new gfx_state);
    g->canvas.save_state(record->state);
    g->stack.push(std::move(record));
    return self;
}

// An empty stack restores the initial drawing state.
value g_restore(VM& vm) {
    value self;
    gfx_ctl* g = parse(vm, self, "V=*");
    if (!g) return undefined_value;
    if (g->stack.size() == 0) {
        g->canvas.restore_state(g->initial.state);
        return self;
    }
    // The record is moved out before the pop removes its slot, so the state is still there to be
    // restored on the line after.
    std::unique_ptr<gfx_state> record = std::move(g->stack.last());
    g->stack.pop();
    g->canvas.restore_state(record->state);
    return self;
}

// Fonts of the screen, each family once, in the order of the enumeration.
int CALLBACK collect_family(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) {
    // The enumeration passes this pointer through untouched; it must match the vector type that
    // `g_fonts` hands over.
    auto& pool = *reinterpret_cast<std::vector<std::u16string>*>(param);
    std::u16string name(reinterpret_cast<const char16_t*>(font->lfFaceName));
    // Windows may report a family several times, for instance once for each character set, so
    // known names are skipped. Returning 1 keeps the enumeration going; 0 would stop it.
    for (const std::u16string& known : pool)
        if (known == name) return 1;
    pool.push_back(name);
    return 1;
}

value g_fonts(VM& vm) {
    const char16_t* pattern = nullptr;
    // The leading slots are skipped without a type check and no holder is read, so this works even
    // after the canvas was destroyed.
    vm.parse_arguments("**|S", &pattern);
    std::vector<std::u16string> pool;
    HDC screen = GetDC(nullptr);
    LOGFONTW query{};
    // The default character set with an empty face name asks for the families of all character
    // sets.
    query.lfCharSet = DEFAULT_CHARSET;
    (void)EnumFontFamiliesExW(screen, &query, collect_family, LPARAM(&pool), 0);
    // Released before the script allocations below, so an error raised there cannot leave the
    // device context held.
    ReleaseDC(nullptr, screen);
    // Points into `pool`, which must not grow or shrink from here on.
    std::vector<const std::u16string*> chosen;
    for (const std::u16string& name : pool)
        if (!pattern || (!name.empty() && tool::match_wildcard(name.c_str(), pattern)))
            chosen.push_back(&name);
    value list = vm.new_array(int32_t(chosen.size()));
    // Keeps the list alive while the strings are made, as creating them may start a collection.
    temporary_root list_root(vm, list);
    for (size_t i = 0; i < chosen.size(); ++i) {
        value name = vm.new_string(chosen[i]->data(), uint32_t(chosen[i]->size()));
        vm.array_set(list, int32_t(i), name);
    }
    return list;
}

// Copies the quadruples of image rectangles onto the screen at once: through the hosting
// window's device context, or, for a windowless view, by asking the host to repaint them.
value g_commit(VM& vm) {
    value self;
    gfx_ctl* g = parse(vm, self, "V=|");
    // The canvas of an Image has no element, so it has nothing to show on the screen and returns
    // undefined.
    if (!g || !g->element || !g->image) return undefined_value;
    // The copy below replaces screen pixels without blending, so a see-through background could
    // not show what lies under the element.
    if ((g->background >> 24) != 255)
        raise_message(vm, "the block that does gfx should have non transparent background "
                          "color, do Element.graphics(color(r, g, b))");
    std::vector<double> n = arg_doubles(vm, 3);
    // With no rectangles the loop does nothing and the call still returns true.
    if (n.size() % 4) raise_message(vm, "Coordinates should be in [x, y, w, h] array.");
    html::view* v = element_members::view_of(g->element);
    if (!v) return true_value;
    // The screen shows the image as painting does: in display form.
    if (!g->display_form) {
        // Pixels and flag change together, so the next paint does not invert the image a second
        // time.
        gool::invert_alpha_byte(*g->image);
        g->display_form = true;
    }
    // A view of another kind has no window here; a null window sends each rectangle through
    // `refresh_rect` instead of a device context.
    auto* windowed = dynamic_cast<html::layout_view*>(v);
    HWND window = windowed ? g->element->window_of(false) : nullptr;
    // The box is needed in two systems: view coordinates for the repaint request and window
    // coordinates for the direct copy.
    gool::rect in_view = g->element->border_box(v) + g->element->view_position(v);
    gool::rect in_window = g->element->border_box_in_window(v);
    gool::size size = g->image->size();
    for (size_t i = 0; i + 3 < n.size(); i += 4) {
        auto bound = [](double d) {
            // The comparison is negated so that NaN, which fails every comparison, lands on this
            // bound too. Without the bounds, converting a huge double to int32_t would be
            // undefined.
            if (!(d > -1e9)) return int32_t(-1000000000);
            if (!(d < 1e9)) return int32_t(1000000000);
            return int32_t(d);
        };
        int32_t x1 = bound(n[i]), y1 = bound(n[i + 1]);
        // The sums are made as doubles and bounded afterwards, so they cannot overflow. Right and
        // bottom are exclusive.
        int32_t x2 = bound(n[i] + n[i + 2]), y2 = bound(n[i + 1] + n[i + 3]);
        // The rectangle is clipped to the image: x -10 with width 50 leaves the columns 0 to 40.
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, size.width);
        y2 = std::min(y2, size.height);
        if (x2 <= x1 || y2 <= y1) continue;
        if (!window) {
            // `gool::rect` has inclusive corners, hence the 1 taken off the exclusive right and
            // bottom.
            v->refresh_rect(gool::rect(in_view.left + x1, in_view.top + y1, in_view.left + x2 - 1,
                                       in_view.top + y2 - 1));
            continue;
        }
        HDC dc = GetDC(window);
        if (!dc) continue;
        (void)SetStretchBltMode(dc, HALFTONE);
        // Used to ask for the source row in the form GDI expects. Source and target have the same
        // size, so the copy does not scale.
        gool::rect src(x1, y1, x2 - 1, y2 - 1);
        (void)StretchDIBits(dc, in_window.left + x1, in_window.top + y1, x2 - x1, y2 - y1, x1,
                            g->image->gdi_source_y(src), x2 - x1, y2 - y1, g->image->bits,
                            reinterpret_cast<const BITMAPINFO*>(&g->image->header), DIB_RGB_COLORS,
                            SRCCOPY);
        // Pairs with the GetDC of the same pass; the early exits above it hold no device context.
        ReleaseDC(window, dc);
    }
    return true_value;
}

// Properties.

gfx_ctl* property_holder(VM& vm, value object) {
    // Property access does not go through `parse`, so the type is checked here before the native
    // pointer is read.
    if (!has_type_record(object, graphics_record(vm))) vm.raise_expected_type(object, "Graphics");
    return holder_in(object);
}

int32_t integer_to_write(VM& vm, value v) {
    // Floats are refused even when whole, so 2.0 raises the type error.
    if (!is_integer(v)) vm.raise_expected_type(v, "integer");
    return integer_of(v);
}

[[noreturn]] void bad_value(VM& vm, value v) {
    vm.raise_error(qrl_error::bad_value, v);
}

value get_line_join(VM& vm, value object) {
    gfx_ctl* g = property_holder(vm, object);
    return g ? make_integer(g->canvas.line_join()) : undefined_value;
}
void set_line_join(VM& vm, value object, value v) {
    gfx_ctl* g = property_holder(vm, object);
    // After the holder is gone a write is ignored, and the value is not even checked.
    if (!g) return;
    int32_t join = integer_to_write(vm, v);
    // Join 1 is refused before the canvas is asked, and the short circuit leaves the current join
    // in place.
    if (join == 1 || !g->canvas.set_line_join(join)) bad_value(vm, v);
}

value get_line_cap(VM& vm, value object) {
    gfx_ctl* g = property_holder(vm, object);
    return g ? make_integer(g->canvas.line_cap()) : undefined_value;
}
void set_line_cap(VM& vm, value object, value v) {
    gfx_ctl* g = property_holder(vm, object);
    if (!g) return;
    if (!g->canvas.set_line_cap(integer_to_write(vm, v))) bad_value(vm, v);
}

bool blend_mode_allowed(int32_t mode) {
    // `BLEND_ALPHA` is accepted by name alongside the numbered range 0 to 25.
    return (mode >= 0 && mode <= 25) || mode == agg2d::BLEND_ALPHA;
}

value get_blend_mode(VM& vm, value object) {
    gfx_ctl* g = property_holder(vm, object);
    return g ? make_integer(g->canvas.blend_mode()) : undefined_value;
}
void set_blend_mode(VM& vm, value object, value v) {
    gfx_ctl* g = property_holder(vm, object);
    if (!g) return;
    int32_t mode = integer_to_write(vm, v);
    // The range is tested first, so the canvas is not handed a mode outside it; a refusal by the
    // canvas raises the same error.
    if (!blend_mode_allowed(mode) || !g->canvas.set_blend_mode(mode)) bad_value(vm, v);
}

value get_image_blend_mode(VM& vm, value object) {
    gfx_ctl* g = property_holder(vm, object);
    return g ? make_integer(g->image_blend_mode) : undefined_value;
}
void set_image_blend_mode(VM& vm, value object, value v) {
    gfx_ctl* g = property_holder(vm, object);
    if (!g) return;
    int32_t mode = integer_to_write(vm, v);
    if (!blend_mode_allowed(mode)) bad_value(vm, v);
    // Stored in the holder and not set on the canvas; `blendImage` applies it while it draws.
    g->image_blend_mode = mode;
}

value get_image_blend_color(VM& vm, value object) {
    gfx_ctl* g = property_holder(vm, object);
    return g ? make_integer(int32_t(g->image_blend_color)) : undefined_value;
}
void set_image_blend_color(VM& vm, value object, value v) {
    gfx_ctl* g = property_holder(vm, object);
    if (!g) return;
    // The 32 bits are kept as they are and read back through int32_t, so a value with the top bit
    // set returns as the same negative integer.
    g->image_blend_color = uint32_t(integer_to_write(vm, v));
}

// Methods that pass their numbers straight on need just a row with a `call_with_` template; those
// with defaults or several forms have functions above. The empty entry ends the table.
native_method graphics_methods[] = {
    {"RGBA", color_rgba_function()},
    {"clearAll", g_clear_all},
    {"line", call_with_four<&agg2d::line>},
    {"triangle", call_with_six<&agg2d::triangle>},
    {"rectangle", g_rectangle},
    {"ellipse", g_ellipse},
    {"arc", call_with_six<&agg2d::arc>},
    {"star", g_star},
    {"polygon", g_polygon},
    {"polyline", g_polyline},
    {"pointInPolygon", g_point_in_polygon},
    {"copyImage", g_copy_image},
    {"blendImage", g_blend_image},
    {"drawImage", g_draw_image},
    {"lineWidth", g_line_width},
    {"lineColor", g_line_color},
    {"lineLinearGradient", g_line_linear_gradient},
    {"fillLinearGradient", g_fill_linear_gradient},
    {"lineRadialGradient", g_line_radial_gradient},
    {"fillRadialGradient", g_fill_radial_gradient},
    {"noLine", call_with_none<&agg2d::no_line>},
    {"noFill", call_with_none<&agg2d::no_fill>},
    {"fillColor", g_fill_color},
    {"fillEvenOdd", g_fill_even_odd},
    {"rotate", call_with_one<&agg2d::rotate>},
    {"scale", call_with_two<&agg2d::scale>},
    {"translate", call_with_two<&agg2d::translate>},
    {"skew", call_with_two<&agg2d::skew>},
    {"worldToScreen", g_world_to_screen},
    {"screenToWorld", g_screen_to_world},
    {"beginPath", call_with_none<&agg2d::reset_path>},
    {"moveTo", path_step<&agg2d::move_to, &agg2d::move_rel>},
    {"lineTo", path_step<&agg2d::line_to, &agg2d::line_rel>},
    {"hlineTo", g_hline_to},
    {"vlineTo", g_vline_to},
    {"arcTo", g_arc_to},
    {"ellipseTo", g_ellipse_to},
    {"quadraticCurveTo", g_quadratic_curve_to},
    {"bezierCurveTo", g_bezier_curve_to},
    {"closePath", call_with_none<&agg2d::close_polygon>},
    {"drawPath", g_draw_path},
    {"font", g_font},
    {"text", g_text},
    {"textAlignment", g_text_alignment},
    {"textWidth", g_text_width},
    {"save", g_save},
    {"restore", g_restore},
    {"fonts", g_fonts},
    {"commit", g_commit},
    {},
};

// Each row has a name, a getter and a setter, and an empty row ends the table.
native_property graphics_properties[] = {
    {"lineJoin", get_line_join, set_line_join},
    {"lineCap", get_line_cap, set_line_cap},
    {"blendMode", get_blend_mode, set_blend_mode},
    {"imageBlendMode", get_image_blend_mode, set_image_blend_mode},
    {"imageBlendColor", get_image_blend_color, set_image_blend_color},
    {},
};

// The name is used both as the script's text and as the `agg2d` member, so the two cannot drift
// apart.
#define GFX_CONSTANT(name) native_constant(#name, make_integer(agg2d::name))
native_constant graphics_constants[] = {
    GFX_CONSTANT(JOIN_MITER),
    GFX_CONSTANT(JOIN_ROUND),
    GFX_CONSTANT(JOIN_BEVEL),
    GFX_CONSTANT(CAP_BUTT),
    GFX_CONSTANT(CAP_SQUARE),
    GFX_CONSTANT(CAP_ROUND),
    GFX_CONSTANT(ALIGN_LEFT),
    GFX_CONSTANT(ALIGN_RIGHT),
    GFX_CONSTANT(ALIGN_CENTER),
    GFX_CONSTANT(ALIGN_TOP),
    GFX_CONSTANT(ALIGN_BOTTOM),
    GFX_CONSTANT(FILL_ONLY),
    GFX_CONSTANT(STROKE_ONLY),
    GFX_CONSTANT(STROKE_AND_FILL),
    GFX_CONSTANT(FILL_BY_LINE_COLOR),
    GFX_CONSTANT(BLEND_ALPHA),
    GFX_CONSTANT(BLEND_CLEAR),
    GFX_CONSTANT(BLEND_SRC),
    GFX_CONSTANT(BLEND_DST),
    GFX_CONSTANT(BLEND_SRCOVER),
    GFX_CONSTANT(BLEND_DSTOVER),
    GFX_CONSTANT(BLEND_SRCIN),
    GFX_CONSTANT(BLEND_DSTIN),
    GFX_CONSTANT(BLEND_SRCOUT),
    GFX_CONSTANT(BLEND_DSTOUT),
    GFX_CONSTANT(BLEND_SRCATOP),
    GFX_CONSTANT(BLEND_DSTATOP),
    GFX_CONSTANT(BLEND_XOR),
    GFX_CONSTANT(BLEND_ADD),
    GFX_CONSTANT(BLEND_SUB),
    GFX_CONSTANT(BLEND_MULTIPLY),
    GFX_CONSTANT(BLEND_SCREEN),
    GFX_CONSTANT(BLEND_OVERLAY),
    GFX_CONSTANT(BLEND_DARKEN),
    GFX_CONSTANT(BLEND_LIGHTEN),
    GFX_CONSTANT(BLEND_COLORDODGE),
    GFX_CONSTANT(BLEND_COLORBURN),
    GFX_CONSTANT(BLEND_HARDLIGHT),
    GFX_CONSTANT(BLEND_SOFTLIGHT),
    GFX_CONSTANT(BLEND_DIFFERENCE),
    GFX_CONSTANT(BLEND_EXCLUSION),
    GFX_CONSTANT(BLEND_CONTRAST),
    {},
};
#undef GFX_CONSTANT

// A Graphics object does not own its holder, so there is nothing to free when it is collected.
void graphics_finalize(VM&, value) {}

} // namespace

void register_graphics_class(VM& vm) {
    type_record* record = vm.define_class(&cobject_type, "Graphics", graphics_methods,
                                          graphics_properties, graphics_constants);
    // The record is written to below, so a failed definition has to raise first.
    if (!record) vm.raise_error(qrl_error::out_of_memory);
    record->finalizer = graphics_finalize;
    // From here on the type checks of the methods and `graphics_object` can find the class; before
    // this, `graphics_object` returns undefined.
    if (xvm* machine = xvm::of(&vm)) machine->graphics_type = record;
}

} // namespace qrl
