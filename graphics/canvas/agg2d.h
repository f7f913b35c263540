// The anti-aliased vector canvas: a state machine over AGG that draws paths, strokes, gradients,
// text outlines and transformed images onto a caller-owned 32-bit B, G, R, A pixel buffer.
#pragma once

#include "core/tool_resource.h"
#include "graphics/canvas/agg2d_blend.h"
#include "graphics/canvas/agg2d_rasterizer.h"

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_image_filters.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_trans_affine.h>

#include <cstdint>
#include <memory>
#include <string>

namespace agg {
class font_engine_freetype_int32;
template <class FontEngine>
class font_cache_manager;
} // namespace agg

// The canvas is built once and attached to buffers any number of times; it draws nothing before
// the first attach. Invariants: the current transform is always the user transform followed by
// the viewport transform; the stroker holds the canvas's line width, cap and join; the
// compositing pixel formats hold the blend mode whenever it is not BLEND_ALPHA; the rasterizer's
// filling rule follows the even-odd flag. A canvas and its buffer belong to one thread at a time.
class agg2d {
public:
    // Canvas colour: bytes R, G, B, A in memory, A = 255 opaque.
    using color = agg::rgba8;

    enum blend_mode_e : int {
        BLEND_CLEAR = 0,
        BLEND_SRC = 1,
        BLEND_DST = 2,
        BLEND_SRCOVER = 3,
        BLEND_DSTOVER = 4,
        BLEND_SRCIN = 5,
        BLEND_DSTIN = 6,
        BLEND_SRCOUT = 7,
        BLEND_DSTOUT = 8,
        BLEND_SRCATOP = 9,
        BLEND_DSTATOP = 10,
        BLEND_XOR = 11,
        BLEND_ADD = 12,
        BLEND_SUB = 13,
        BLEND_MULTIPLY = 14,
        BLEND_SCREEN = 15,
        BLEND_OVERLAY = 16,
        BLEND_DARKEN = 17,
        BLEND_LIGHTEN = 18,
        BLEND_COLORDODGE = 19,
        BLEND_COLORBURN = 20,
        BLEND_HARDLIGHT = 21,
        BLEND_SOFTLIGHT = 22,
        BLEND_DIFFERENCE = 23,
        BLEND_EXCLUSION = 24,
        BLEND_CONTRAST = 25,
        BLEND_INVERT = 26,
        BLEND_INVERT_RGB = 27,
        // Plain alpha blending through the non-compositing renderers.
        BLEND_ALPHA = 28,
    };

    enum line_join_e : int { JOIN_MITER = 0, JOIN_ROUND = 2, JOIN_BEVEL = 3 };
    enum line_cap_e : int { CAP_BUTT = 0, CAP_SQUARE = 1, CAP_ROUND = 2 };
    // Horizontal: left, right, centre; vertical: bottom, top, centre.
    enum text_align_e : int {
        ALIGN_LEFT = 0,
        ALIGN_RIGHT = 1,
        ALIGN_CENTER = 2,
        ALIGN_BOTTOM = 0,
        ALIGN_TOP = 1,
    };
    enum draw_path_flag_e : int {
        FILL_ONLY = 0,
        STROKE_ONLY = 1,
        STROKE_AND_FILL = 2,
        FILL_BY_LINE_COLOR = 3,
    };
    // Which of the two paints a gradient operation sets.
    enum paint_role_e : int { LINE_PAINT = 0, FILL_PAINT = 1 };
    // Sweep of add_ellipse: CCW goes through +2 pi, CW through -2 pi.
    enum direction_e : int { CW = 0, CCW = 1 };
    enum closure_e : int { OPEN = 0, CLOSED = 1 };
    // Spread of a gradient beyond its span.
    enum spread_e : int { SPREAD_PAD = 0, SPREAD_REFLECT = 1, SPREAD_REPEAT = 2 };
    // Units of a prepared-table gradient: user space, or the current path's bounding box.
    enum gradient_units_e : int { USER_SPACE = 0, OBJECT_BOUNDING_BOX = 1 };
    // Paint kinds: the gradient kinds are also the kinds of gradient records.
    enum paint_kind_e : int {
        PAINT_NONE = 0,
        PAINT_SOLID = 1,
        PAINT_LINEAR = 2,
        PAINT_RADIAL = 3,
        PAINT_FOCAL = 4,
        PAINT_ANGLE = 5,
    };

    // The canvas's angles use pi rounded to single precision.
    static constexpr double pi = 3.1415927410125732;
    static constexpr double full_turn = 6.2831854820251465;

    // Source of image operations: pixels B, G, R, A; a negative stride for bottom-up rows, with
    // the pixel pointer at the start of the memory (the bottom row) as AGG attaches buffers.
    struct image {
        agg::rendering_buffer buffer;

        image() = default;
        image(uint8_t* pixels, unsigned width, unsigned height, int stride)
            : buffer(pixels, width, height, stride) {}
        void attach(uint8_t* pixels, unsigned width, unsigned height, int stride) {
            buffer.attach(pixels, width, height, stride);
        }
        unsigned width() const { return buffer.width(); }
        unsigned height() const { return buffer.height(); }
    };

    // A gradient paint shared by paints and saved states; immutable once built.
    class gradient : public tool::resource {
    public:
        int kind = PAINT_LINEAR;
        int spread = SPREAD_PAD;
        // Maps screen pixels into gradient space.
        agg::trans_affine matrix;
        // Index 0 is the start colour, 255 the end.
        color colors[256];
        // Gradient-space distances of table index 0 and 255; the focal point for PAINT_FOCAL.
        double d1 = 0;
        double d2 = 100;
        // Multiplies the alpha of every table colour when painting.
        double opacity = 1.0;
    };

    // A fill or line paint: a colour, or a gradient when one is set. Copies share the gradient.
    struct paint {
        color colour = color(0, 0, 0, 0);
        tool::handle<gradient> gradient_ref;

        paint() = default;
        explicit paint(color c) : colour(c) {}
        // The gradient's kind, else PAINT_SOLID for a colour that is not transparent, else
        // PAINT_NONE.
        int kind() const {
            if (gradient_ref) return gradient_ref->kind;
            return colour.a ? int(PAINT_SOLID) : int(PAINT_NONE);
        }
    };

    // The drawing state that save_state fills and restore_state re-applies.
    struct state {
        double clip_x1 = 0, clip_y1 = 0, clip_x2 = 0, clip_y2 = 0;
        int blend_mode = BLEND_ALPHA;
        double master_alpha = 1.0;
        double anti_alias_gamma = 1.0;
        int line_cap = CAP_ROUND;
        int line_join = JOIN_ROUND;
        paint fill;
        paint line;
        double text_angle = 0;
        int text_align_x = ALIGN_LEFT;
        int text_align_y = ALIGN_BOTTOM;
        bool text_hints = true;
        double font_height = 0;
        double font_ascent = 0;
        double font_descent = 0;
        int font_cache_kind = 0;
        double line_width = 1.0;
        bool even_odd = false;
        agg::trans_affine transform;
        agg::trans_affine user_transform;
        // Kept beside the values above so that a restore brings back the whole state: the
        // viewport (the current transform is the user transform followed by it) and the face
        // of the selected font.
        agg::trans_affine viewport_transform;
        std::string font_name;
        bool font_bold = false;
        bool font_italic = false;
    };

    using pixfmt_plain = agg::pixfmt_bgra32;
    using pixfmt_pre = agg::pixfmt_bgra32_pre;
    using pixfmt_comp =
        agg::pixfmt_custom_blend_rgba<agg2d_compositing::plain_adaptor<agg::rgba8, agg::order_bgra>,
                                      agg::rendering_buffer>;
    using pixfmt_comp_pre = agg::pixfmt_custom_blend_rgba<
        agg2d_compositing::premultiplied_adaptor<agg::rgba8, agg::order_bgra>,
        agg::rendering_buffer>;
    using renderer_plain = agg::renderer_base<pixfmt_plain>;
    using renderer_pre = agg::renderer_base<pixfmt_pre>;
    using renderer_comp = agg::renderer_base<pixfmt_comp>;
    using renderer_comp_pre = agg::renderer_base<pixfmt_comp_pre>;
    using solid_renderer_plain = agg::renderer_scanline_aa_solid<renderer_plain>;
    using solid_renderer_comp = agg::renderer_scanline_aa_solid<renderer_comp>;
    // Clipping in doubles keeps far-away coordinates from overflowing before they are clipped.
    using rasterizer_type = agg2d_raster::rasterizer;
    using curve_type = agg::conv_curve<agg::path_storage>;
    using stroke_type = agg::conv_stroke<curve_type>;
    using path_transform_type = agg::conv_transform<curve_type>;
    using stroke_transform_type = agg::conv_transform<stroke_type>;
    using font_engine_type = agg::font_engine_freetype_int32;
    using font_cache_type = agg::font_cache_manager<font_engine_type>;

    agg2d();
    ~agg2d();
    agg2d(const agg2d&) = delete;
    agg2d& operator=(const agg2d&) = delete;

    // Target ---------------------------------------------------------------------------------
    // Points the canvas at the caller's pixels (kept alive by the caller) and resets the drawing
    // state: whole-buffer clip, identity current transform, line width 1, black line, white
    // fill, left-bottom text alignment, round caps and joins, no glyph flipping, bilinear image
    // filter, master alpha and gamma 1, BLEND_ALPHA. The path, the even-odd flag and the font
    // stay.
    void attach(uint8_t* pixels, unsigned width, unsigned height, int stride);
    // The size of the attached buffer (0 before the first attach).
    unsigned buffer_width() const { return rbuf_.width(); }
    unsigned buffer_height() const { return rbuf_.height(); }

    void reset_clip();
    void clip_box(double x1, double y1, double x2, double y2);
    agg::rect_d clip_box() const { return {clip_x1_, clip_y1_, clip_x2_, clip_y2_}; }
    bool in_clip_box(double x, double y) const;

    // Transformations: each new matrix acts on coordinates before every transform set earlier.
    void rotate(double angle);
    void rotate_around(double angle, double cx, double cy);
    void skew(double sx, double sy);
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void affine(const agg::trans_affine& m);
    void viewport(double world_x1, double world_y1, double world_x2, double world_y2,
                  double screen_x1, double screen_y1, double screen_x2, double screen_y2, int align,
                  int slice);
    void update_transformations();
    const agg::trans_affine& transform() const { return transform_; }
    const agg::trans_affine& user_transform() const { return user_transform_; }
    const agg::trans_affine& viewport_transform() const { return viewport_transform_; }
    void set_user_transform(const agg::trans_affine& m);
    void world_to_screen_point(double& x, double& y) const;
    void screen_to_world_point(double& x, double& y) const;
    double world_to_screen_length(double len) const;
    double screen_to_world_length(double len) const;

    // Paints ---------------------------------------------------------------------------------
    void fill_color(color c);
    void fill_color_rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255);
    void no_fill();
    void line_color(color c);
    void line_color_rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255);
    void no_line();
    const paint& fill_paint() const { return fill_; }
    const paint& line_paint() const { return line_; }
    void linear_gradient(paint_role_e role, color c1, color c2, double x1, double y1, double x2,
                         double y2, double profile = 1.0);
    void radial_gradient(paint_role_e role, color c1, color c2, double cx, double cy, double r,
                         double profile = 1.0);
    void angle_gradient(color c1, color c2, double cx, double cy, double start, double sweep);
    // Gradients from a prepared table of 256 colours.
    void linear_gradient_table(paint_role_e role, const color* table,
                               const agg::trans_affine& gradient_transform, int spread, int units,
                               double x1, double y1, double x2, double y2, double opacity);
    void radial_gradient_table(paint_role_e role, const color* table,
                               const agg::trans_affine& gradient_transform, int spread, int units,
                               double cx, double cy, double r, double fx, double fy,
                               double opacity);

    // Stroke and fill settings -------------------------------------------------------------
    // A width of 0 or less disables stroking.
    void line_width(double w);
    double line_width() const { return line_width_; }
    // Unknown codes are refused (false) and leave the setting unchanged.
    [[nodiscard]] bool set_line_cap(int cap);
    int line_cap() const { return line_cap_; }
    [[nodiscard]] bool set_line_join(int join);
    int line_join() const { return line_join_; }
    void set_miter_limit(double limit);
    void set_even_odd(bool even_odd);
    bool even_odd() const { return even_odd_; }
    // A mode outside 0..28 is refused (false) and leaves the mode unchanged.
    [[nodiscard]] bool set_blend_mode(int mode);
    int blend_mode() const { return blend_mode_; }
    void set_master_alpha(double alpha) { master_alpha_ = alpha; }
    double master_alpha() const { return master_alpha_; }
    void set_anti_alias_gamma(double gamma) { anti_alias_gamma_ = gamma; }
    double anti_alias_gamma() const { return anti_alias_gamma_; }
    // Rebuilds the rasterizer's gamma table from the master alpha and the gamma.
    void update_gamma();

    // Paths ----------------------------------------------------------------------------------
    void reset_path();
    agg::path_storage& path() { return path_; }
    void move_to(double x, double y);
    void move_rel(double dx, double dy);
    void line_to(double x, double y);
    void line_rel(double dx, double dy);
    void arc_to(bool large_arc, bool sweep, double rx, double ry, double angle, double x, double y);
    void arc_rel(bool large_arc, bool sweep, double rx, double ry, double angle, double dx,
                 double dy);
    void quadratic_curve_to(double xc, double yc, double x, double y);
    void quadratic_curve_rel(double dxc, double dyc, double dx, double dy);
    void cubic_curve_to(double xc1, double yc1, double xc2, double yc2, double x, double y);
    void cubic_curve_rel(double dxc1, double dyc1, double dxc2, double dyc2, double dx, double dy);
    void close_polygon();
    void add_ellipse(direction_e direction, double cx, double cy, double rx, double ry);
    void add_rectangle(double x1, double y1, double x2, double y2);
    void add_rounded_rect(double x1, double y1, double x2, double y2, double rx1, double ry1,
                          double rx2, double ry2, double rx3, double ry3, double rx4, double ry4);
    // Draws the current path in one of the draw_path_flag_e modes; other modes draw nothing.
    void draw_path(int mode);

    // Shapes: each replaces the current path, draws it and leaves it in place ---------------
    void line(double x1, double y1, double x2, double y2);
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3);
    void rectangle(double x1, double y1, double x2, double y2);
    void rounded_rect(double x1, double y1, double x2, double y2, double r);
    void rounded_rect_xy(double x1, double y1, double x2, double y2, double rx, double ry);
    void rounded_rect_4(double x1, double y1, double x2, double y2, double rx_bottom,
                        double ry_bottom, double rx_top, double ry_top);
    void rounded_rect_8(double x1, double y1, double x2, double y2, double rx1, double ry1,
                        double rx2, double ry2, double rx3, double ry3, double rx4, double ry4);
    void ellipse(double cx, double cy, double rx, double ry);
    void arc(double cx, double cy, double rx, double ry, double start, double sweep);
    void star(int rays, double cx, double cy, double r1, double r2, double start);
    void polygon(const double* xy, int count);
    void polyline(const double* xy, int count, closure_e closure);

    // Text -----------------------------------------------------------------------------------
    // Selects the outline face found for the 8-bit typeface name, at a height in world units.
    void font(const char* name, bool bold, bool italic, double height, double angle);
    // Whether the last font selection found a face at a usable height.
    bool font_ready() const { return font_ready_; }
    double font_height() const { return font_height_; }
    double font_ascent() const { return font_ascent_; }
    double font_descent() const { return font_descent_; }
    double text_angle() const { return text_angle_; }
    void set_text_alignment(int align_x, int align_y);
    int text_align_x() const { return text_align_x_; }
    int text_align_y() const { return text_align_y_; }
    void set_text_hints(bool hints) { text_hints_ = hints; }
    bool text_hints() const { return text_hints_; }
    // On: glyph outlines are negated in y so that text stands upright on top-down rows.
    void set_flip_text(bool flip);
    bool flip_text() const { return flip_text_; }
    // Sum of the advances of at most count UTF-16 characters, up to a 0 character.
    double text_width(const char16_t* text, int count);
    void text(const char16_t* text, int count, double x, double y, double dx = 0, double dy = 0);

    // Images ---------------------------------------------------------------------------------
    void image_filter(int filter);
    // Maps the source rectangle (integer pixels) onto the destination rectangle (world units).
    void transform_image(const image& img, int sx1, int sy1, int sx2, int sy2, double dx1,
                         double dy1, double dx2, double dy2);
    void transform_image_rect(const image& img, double dx1, double dy1, double dx2, double dy2);
    // Blends the source rectangle (inclusive corners) at the transformed point, weighted by
    // alpha (0..255), without scaling.
    void blend_image(const image& img, int sx1, int sy1, int sx2, int sy2, unsigned alpha,
                     double dx, double dy);
    void copy_image(const image& img, int sx1, int sy1, int sx2, int sy2, double dx, double dy);

    // State ----------------------------------------------------------------------------------
    void save_state(state& record) const;
    void restore_state(const state& record);

private:
    // Paints the rasterizer's content with the fill or the line paint; true when anything was
    // rendered.
    bool render_path(paint_role_e role);
    void render_image(const image& img, int sx1, int sy1, int sx2, int sy2,
                      const double* parallelogram);
    void set_paint_gradient(paint_role_e role, gradient* g);
    paint& paint_of(paint_role_e role) { return role == FILL_PAINT ? fill_ : line_; }
    // Replaces the current path with a rounded rectangle drawn at the approximation scale.
    void rounded_rect_path(double x1, double y1, double x2, double y2, const double* radii,
                           double approximation_scale);
    void append_rounded_rect(double x1, double y1, double x2, double y2, const double* radii,
                             double approximation_scale);
    bool path_is_finite() const;
    // Applies the clip box to the renderers and the rasterizer.
    void apply_clip_box();
    void apply_font();
    void ensure_font_engine();
    void update_approximation_scale();

    agg::rendering_buffer rbuf_;
    pixfmt_plain pixfmt_;
    pixfmt_comp pixfmt_comp_;
    pixfmt_pre pixfmt_pre_;
    pixfmt_comp_pre pixfmt_comp_pre_;
    renderer_plain ren_base_;
    renderer_comp ren_base_comp_;
    renderer_pre ren_base_pre_;
    renderer_comp_pre ren_base_comp_pre_;
    solid_renderer_plain ren_solid_;
    solid_renderer_comp ren_solid_comp_;
    agg::span_allocator<color> span_allocator_;

    double clip_x1_ = 0, clip_y1_ = 0, clip_x2_ = 0, clip_y2_ = 0;
    int blend_mode_ = BLEND_ALPHA;

    agg::scanline_u8 scanline_;
    rasterizer_type rasterizer_;

    double master_alpha_ = 1.0;
    double anti_alias_gamma_ = 1.0;
    int line_cap_ = CAP_ROUND;
    int line_join_ = JOIN_ROUND;
    paint fill_{color(0, 0, 0, 255)};
    paint line_{color(0, 0, 0, 255)};

    double text_angle_ = 0;
    int text_align_x_ = ALIGN_LEFT;
    int text_align_y_ = ALIGN_BOTTOM;
    bool text_hints_ = true;
    double font_height_ = 0;
    double font_ascent_ = 0;
    double font_descent_ = 0;
    // 0 while no font is selected, 1 once outline glyphs are in use.
    int font_cache_kind_ = 0;
    // True while the font engine holds a face at a usable height for the selected font.
    bool font_ready_ = false;
    std::string font_name_;
    bool font_bold_ = false;
    bool font_italic_ = false;

    int image_filter_ = 1;
    int image_resample_ = 0;
    agg::image_filter_lut image_filter_lut_;

    double line_width_ = 1.0;
    bool even_odd_ = false;
    bool flip_text_ = false;

    agg::path_storage path_;
    double start_x_ = 0, start_y_ = 0;

    agg::trans_affine transform_;
    agg::trans_affine viewport_transform_;
    agg::trans_affine user_transform_;

    curve_type curve_;
    stroke_type stroke_;
    path_transform_type path_transform_;
    stroke_transform_type stroke_transform_;

    // Made on the first font selection; FreeType is not started for canvases without text.
    std::unique_ptr<font_engine_type> font_engine_;
    std::unique_ptr<font_cache_type> font_cache_;
    // The face file last found for (font_name_, bold, italic), so that reselecting is cheap.
    std::string face_query_;
    std::string face_file_;
    int face_index_ = 0;
};
