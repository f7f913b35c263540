// The 28 composition operations of the vector canvas, numbered by its blend modes, and the two
// compositing adaptors (plain and premultiplied colours) that AGG's custom-blend pixel format runs.
#pragma once

#include <agg_pixfmt_rgba.h>

#include <cassert>

namespace agg2d_compositing {

// Operations that this AGG no longer has in its table (contrast, invert and invert-rgb) and one
// whose AGG version mixes the green channel into blue (source-atop). Colours and the buffer are
// premultiplied; the cover scales the source first, as in AGG's own operations.
template <class ColorT, class Order>
struct comp_op_src_atop : agg::blender_base<ColorT, Order> {
    using value_type = typename ColorT::value_type;
    using base = agg::blender_base<ColorT, Order>;

    // Dca' = Sca.Da + Dca.(1 - Sa)
    // Da'  = Da
    static void blend_pix(value_type* p, value_type r, value_type g, value_type b, value_type a,
                          agg::cover_type cover) {
        agg::rgba s = base::get(r, g, b, a, cover);
        agg::rgba d = base::get(p);
        double s1a = 1 - s.a;
        d.r = s.r * d.a + d.r * s1a;
        d.g = s.g * d.a + d.g * s1a;
        d.b = s.b * d.a + d.b * s1a;
        base::set(p, d);
    }
};

template <class ColorT, class Order>
struct comp_op_contrast : agg::blender_base<ColorT, Order> {
    using value_type = typename ColorT::value_type;
    using base = agg::blender_base<ColorT, Order>;

    // Dca' = (Dca - Da/2).(2.Sca - Sa + 1) + Da/2, limited to 0..Da
    // Da'  = Da
    static void blend_pix(value_type* p, value_type r, value_type g, value_type b, value_type a,
                          agg::cover_type cover) {
        agg::rgba s = base::get(r, g, b, a, cover);
        agg::rgba d = base::get(p);
        double d2a = d.a / 2;
        p[Order::R] = ColorT::from_double(contrast(d.r, s.r, s.a, d2a, d.a));
        p[Order::G] = ColorT::from_double(contrast(d.g, s.g, s.a, d2a, d.a));
        p[Order::B] = ColorT::from_double(contrast(d.b, s.b, s.a, d2a, d.a));
    }

    static double contrast(double dca, double sca, double sa, double d2a, double da) {
        double v = (dca - d2a) * (2 * sca - sa + 1) + d2a;
        return v < 0 ? 0 : (v > da ? da : v);
    }
};

template <class ColorT, class Order>
struct comp_op_invert : agg::blender_base<ColorT, Order> {
    using value_type = typename ColorT::value_type;
    using base = agg::blender_base<ColorT, Order>;

    // Dca' = (Da - Dca).Sa + Dca.(1 - Sa)
    // Da'  = Sa + Da - Sa.Da
    static void blend_pix(value_type* p, value_type r, value_type g, value_type b, value_type a,
                          agg::cover_type cover) {
        agg::rgba s = base::get(r, g, b, a, cover);
        if (s.a <= 0) return;
        agg::rgba d = base::get(p);
        double s1a = 1 - s.a;
        d.r = (d.a - d.r) * s.a + d.r * s1a;
        d.g = (d.a - d.g) * s.a + d.g * s1a;
        d.b = (d.a - d.b) * s.a + d.b * s1a;
        d.a += s.a - s.a * d.a;
        base::set(p, agg::clip(d));
    }
};

template <class ColorT, class Order>
struct comp_op_invert_rgb : agg::blender_base<ColorT, Order> {
    using value_type = typename ColorT::value_type;
    using base = agg::blender_base<ColorT, Order>;

    // Dca' = (Da - Dca).Sca + Dca.(1 - Sa)
    // Da'  = Sa + Da - Sa.Da
    static void blend_pix(value_type* p, value_type r, value_type g, value_type b, value_type a,
                          agg::cover_type cover) {
        agg::rgba s = base::get(r, g, b, a, cover);
        if (s.a <= 0) return;
        agg::rgba d = base::get(p);
        double s1a = 1 - s.a;
        double dr = (d.a - d.r) * s.r + d.r * s1a;
        double dg = (d.a - d.g) * s.g + d.g * s1a;
        double db = (d.a - d.b) * s.b + d.b * s1a;
        d.r = dr;
        d.g = dg;
        d.b = db;
        d.a += s.a - s.a * d.a;
        base::set(p, agg::clip(d));
    }
};

// AGG renumbered its operations when it dropped minus (between plus and multiply) and contrast,
// invert and invert-rgb (after exclusion); the canvas keeps the older numbering.
static_assert(agg::comp_op_plus == 12 && agg::comp_op_multiply == 13 &&
                  agg::comp_op_exclusion == 23 && agg::end_of_comp_op_e == 24,
              "AGG's composition numbering is not the one this table was written against");

constexpr unsigned operation_count = 28;

// The operation for each blend mode 0..27. Minus is still defined by AGG, outside its table.
// AGG's own operations compute in doubles from 8-bit channels, as the ones above do.
template <class ColorT, class Order>
struct operations {
    using value_type = typename ColorT::value_type;
    using function = void (*)(value_type*, value_type, value_type, value_type, value_type,
                              agg::cover_type);

    static inline const function table[operation_count] = {
        agg::comp_op_rgba_clear<ColorT, Order>::blend_pix,       // 0 clear
        agg::comp_op_rgba_src<ColorT, Order>::blend_pix,         // 1 source
        agg::comp_op_rgba_dst<ColorT, Order>::blend_pix,         // 2 destination
        agg::comp_op_rgba_src_over<ColorT, Order>::blend_pix,    // 3 source over
        agg::comp_op_rgba_dst_over<ColorT, Order>::blend_pix,    // 4 destination over
        agg::comp_op_rgba_src_in<ColorT, Order>::blend_pix,      // 5 source in
        agg::comp_op_rgba_dst_in<ColorT, Order>::blend_pix,      // 6 destination in
        agg::comp_op_rgba_src_out<ColorT, Order>::blend_pix,     // 7 source out
        agg::comp_op_rgba_dst_out<ColorT, Order>::blend_pix,     // 8 destination out
        comp_op_src_atop<ColorT, Order>::blend_pix,              // 9 source atop
        agg::comp_op_rgba_dst_atop<ColorT, Order>::blend_pix,    // 10 destination atop
        agg::comp_op_rgba_xor<ColorT, Order>::blend_pix,         // 11 xor
        agg::comp_op_rgba_plus<ColorT, Order>::blend_pix,        // 12 add
        agg::comp_op_rgba_minus<ColorT, Order>::blend_pix,       // 13 subtract
        agg::comp_op_rgba_multiply<ColorT, Order>::blend_pix,    // 14 multiply
        agg::comp_op_rgba_screen<ColorT, Order>::blend_pix,      // 15 screen
        agg::comp_op_rgba_overlay<ColorT, Order>::blend_pix,     // 16 overlay
        agg::comp_op_rgba_darken<ColorT, Order>::blend_pix,      // 17 darken
        agg::comp_op_rgba_lighten<ColorT, Order>::blend_pix,     // 18 lighten
        agg::comp_op_rgba_color_dodge<ColorT, Order>::blend_pix, // 19 colour dodge
        agg::comp_op_rgba_color_burn<ColorT, Order>::blend_pix,  // 20 colour burn
        agg::comp_op_rgba_hard_light<ColorT, Order>::blend_pix,  // 21 hard light
        agg::comp_op_rgba_soft_light<ColorT, Order>::blend_pix,  // 22 soft light
        agg::comp_op_rgba_difference<ColorT, Order>::blend_pix,  // 23 difference
        agg::comp_op_rgba_exclusion<ColorT, Order>::blend_pix,   // 24 exclusion
        comp_op_contrast<ColorT, Order>::blend_pix,              // 25 contrast
        comp_op_invert<ColorT, Order>::blend_pix,                // 26 invert
        comp_op_invert_rgb<ColorT, Order>::blend_pix,            // 27 invert rgb
    };
};

// Adaptor for colours that are not premultiplied (paths and gradients): premultiplies them
// first, as AGG's comp_op_adaptor_rgba does.
template <class ColorT, class Order>
struct plain_adaptor {
    using color_type = ColorT;
    using order_type = Order;
    using value_type = typename ColorT::value_type;
    using calc_type = typename ColorT::calc_type;
    using long_type = typename ColorT::long_type;

    static AGG_INLINE void blend_pix(unsigned op, value_type* p, value_type r, value_type g,
                                     value_type b, value_type a, agg::cover_type cover) {
        assert(op < operation_count && "a blend mode is checked when it is set");
        operations<ColorT, Order>::table[op](p, ColorT::multiply(r, a), ColorT::multiply(g, a),
                                             ColorT::multiply(b, a), a, cover);
    }
};

// Adaptor for premultiplied colours (image pixels).
template <class ColorT, class Order>
struct premultiplied_adaptor {
    using color_type = ColorT;
    using order_type = Order;
    using value_type = typename ColorT::value_type;
    using calc_type = typename ColorT::calc_type;
    using long_type = typename ColorT::long_type;

    static AGG_INLINE void blend_pix(unsigned op, value_type* p, value_type r, value_type g,
                                     value_type b, value_type a, agg::cover_type cover) {
        assert(op < operation_count && "a blend mode is checked when it is set");
        operations<ColorT, Order>::table[op](p, r, g, b, a, cover);
    }
};

} // namespace agg2d_compositing
