// The drawing surface: the one drawing interface through which the engine paints, its base
// implementation over a GDI device context, and the colour forms the engine hands to GDI.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_slice.h"
#include "graphics/gool_image.h"
#include "graphics/system_colors.h"
#include "platform/gdi32/gdi32.h"

#include <cstdint>

namespace gool {

class font;
class dib32;

// Colours are 32-bit 0xTTBBGGRR with TT = 255 - alpha. Forms with a meaning of their own:
constexpr uint32_t no_color = 0xFF000000u;        // no colour (also system colour 0 elsewhere)
constexpr uint32_t no_color_second = 0xFFFFFFFFu; // no colour, the second sentinel
// 0xFF0000nn for nn 0 .. 30 is the system colour nn; 31 and 32 are mixes of system colours.
constexpr uint32_t system_color_light_window = 0xFF00001Fu; // COLOR_3DLIGHT with COLOR_WINDOW
constexpr uint32_t system_color_light_face = 0xFF000020u;   // COLOR_3DLIGHT with COLOR_BTNFACE
constexpr uint32_t invert_color = 0xFF000021u;              // fills invert the destination

// resolve_color and color_is_transparent: graphics/system_colors.h.
// The per-channel floor average of the two (system colours resolved), top byte 0.
uint32_t mix_colors(uint32_t a, uint32_t b);

} // namespace gool

namespace html {

// The colour unless it is the no-colour value 0xFF000000, else the fallback; only 0xFF000000
// falls back.
constexpr uint32_t color_or(uint32_t color, uint32_t fallback) {
    return color == gool::no_color ? fallback : color;
}

} // namespace html

namespace gool {

// The 8 x 8 dash pattern of surface::fill_pattern: squares of 4 x 4 pixels in turn, so that
// dashes of 4 run along both horizontal and vertical bands.
inline constexpr uint8_t dash_pattern[16] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0,
                                             0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0};

// Pen styles of set_pen: solid (inside the frame for a negative width), dashed, dash-dotted.
enum pen_style : int32_t { pen_solid = 0, pen_dash = 1, pen_dash_dot = 2 };

// Hatches of set_brush: 0 solid, then the GDI hatches in this order.
enum brush_hatch : int32_t {
    hatch_solid = 0,
    hatch_backward_diagonal = 1,
    hatch_cross = 2,
    hatch_diagonal_cross = 3,
    hatch_forward_diagonal = 4,
    hatch_horizontal = 5,
    hatch_vertical = 6,
};

// The device-context part of a surface.
struct surface_data {
    HDC dc = nullptr;
    bool owns_dc = false;              // the surface took the screen device context itself
    tool::array<int32_t> saved_levels; // one SaveDC level per pushed clip
    UINT saved_text_align = 0;         // what the device context had before the surface
    HGDIOBJ saved_brush = nullptr;     // ...
    HGDIOBJ saved_font = nullptr;      // ...
    HGDIOBJ saved_pen = nullptr;       // ...
    point saved_origin;                // the window origin before the surface attached
    HBRUSH brush = nullptr;            // the last brush set_brush made (null once deleted)
    font* current_font = nullptr;      // not owned
    bool buffered = false;             // the off-screen buffer of double-buffered painting
    bool null_pen = false;             // the current pen is the null pen
    uint32_t text_color_value = 0;     // resolved
    uint32_t pen_color_value = 0;      // resolved
    int32_t font_ascent = 0;           // of the selected font; font_height 0: not read yet
    int32_t font_height = 0;           // ...
    int32_t font_inner_height = 0;     // height - 2 x descent - internal leading
    tool::array<int32_t> positions;    // filled by text_extent_positions
    uint32_t selection_text_color = 0xFF00000Eu;       // system colour COLOR_HIGHLIGHTTEXT
    uint32_t selection_background_color = 0xFF00000Du; // system colour COLOR_HIGHLIGHT
};

// A surface paints through one device context. Coordinates are logical pixels of the device
// context; rectangles are inclusive and every operation that hands one to GDI adds 1 to its
// right and bottom. The surface keeps what the device context had selected (alignment, pen,
// brush, font, window origin) from attach_dc and gives it back in detach_dc, which every
// destructor runs. Between them the device context carries the surface's pen, brush, font,
// alignment and origin. A pushed clip is one SaveDC level; pushing and popping select the null
// brush and black pen, so callers set both again after either. A surface belongs to the thread
// that paints with it.
class surface : public surface_data {
public:
    // A surface over the device context; a null one means the screen's, taken here and
    // released on destruction.
    surface(HDC dc, bool buffered_painting);
    surface(const surface&) = delete;
    surface& operator=(const surface&) = delete;

    // The operations in their fixed order.
    virtual ~surface();
    // The pixel image the surface draws into; null for device-context surfaces.
    virtual image* target_image();
    virtual bool target_has_alpha();
    virtual void select_font(font* f);
    // The vertical band being painted (top, bottom).
    virtual range paint_band();
    virtual void set_pen(uint32_t color, int32_t width, int32_t style);
    virtual void set_brush(uint32_t color, int32_t hatch);
    virtual void font_metrics(int32_t& height, int32_t& ascent);
    // The size of the text and, in positions, the cumulative x after each UTF-16 unit (valid
    // until the next measurement).
    virtual gool::size text_extent_positions(const char16_t* text, int32_t length,
                                             tool::slice<int32_t>& positions_out);
    virtual gool::size text_size(const char16_t* text, int32_t length);
    virtual gool::size text_size_8(const char* text, int32_t length);
    virtual int32_t text_width(const char16_t* text, int32_t length);
    // The caret index nearest to x (a surrogate pair is one step); trailing tells whether x lay
    // in the right half of the character before the index.
    virtual int32_t char_index_at(const char16_t* text, int32_t length, int32_t x, bool& trailing,
                                  bool rtl);
    // The columns (from, to) of the character at the index.
    virtual range char_range_x(const char16_t* text, int32_t length, int32_t index, bool rtl);
    virtual void set_text_color(uint32_t color);
    virtual uint32_t text_color();
    virtual uint32_t pen_color();
    virtual void rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void draw_image(const rect& area, image* picture);
    virtual void draw_text(const rect& area, uint32_t format, const char16_t* text, int32_t length);
    // length 0: the text ends at its first zero byte.
    virtual void draw_text_8(const rect& area, uint32_t format, const char* text, int32_t length);
    // A run whose first unit is 32 or less is not drawn; (x, y) is the baseline's start.
    virtual bool text_out(int32_t x, int32_t y, const char16_t* text, int32_t length);
    virtual bool text_out_8(int32_t x, int32_t y, const char* text, int32_t length);
    // The run with the units [selection_start, selection_end) drawn again in the selection
    // colours over the selection background.
    virtual void text_out_selected(int32_t x, int32_t y, const char16_t* text, int32_t length,
                                   int32_t selection_start, int32_t selection_end, bool rtl);
    virtual bool text_out_run(int32_t x, int32_t y, const char16_t* text, int32_t length, bool rtl);
    virtual void draw_image_at(int32_t x, int32_t y, dib32* picture, uint8_t opacity);
    virtual void draw_3d_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t light,
                              uint32_t dark, uint32_t fill);
    // Corners: top-left, top-right, bottom-right, bottom-left.
    virtual void gradient_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c1,
                               uint32_t c2, uint32_t c3, uint32_t c4);
    // Nine-part drawing of the image over the rectangle.
    virtual void draw_image_mode(int32_t x1, int32_t y1, int32_t x2, int32_t y2, image* picture,
                                 const margins& m, uint32_t stretch_mask);
    virtual void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    virtual void tile_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t origin_x,
                            int32_t origin_y, image* picture);
    virtual void invert_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void set_origin(int32_t x, int32_t y);
    virtual point get_origin();
    // The origin becomes (origin x - dx, origin y - dy).
    virtual void offset_origin(int32_t dx, int32_t dy);
    virtual point dp_to_lp_point(const point& p);
    virtual point dp_to_lp_point(int32_t x, int32_t y);
    virtual rect dp_to_lp_rect(const rect& r);
    // The device width and height of a logical w x h rectangle at (0, 0).
    virtual gool::size lp_to_dp_size(int32_t w, int32_t h);
    virtual point lp_to_dp_point(const point& p);
    virtual rect lp_to_dp_rect(const rect& r);
    virtual bool rect_visible(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void reserved_rect_op(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The visible part of the device context, logical and inclusive; empty when nothing is.
    virtual rect clip_box();
    virtual bool is_layered();
    virtual bool is_printer();
    virtual uint32_t printer_data();
    virtual uint8_t is_buffered();
    virtual void reserved_op(uint32_t a, uint32_t b);
    // Narrows the clip by the rectangle; false, with nothing pushed, when none of it is visible.
    virtual bool push_clip(const rect& area);
    // False when no clip is pushed.
    virtual bool pop_clip();

    // Dotted and dashed border edges over the rectangle: a first and a last dash at its ends
    // and the others spread evenly between them; a period below 1 draws one solid edge. Only
    // the dashes that meet the clip are drawn.
    void draw_dashed_hline(const rect& area, uint32_t color, int32_t dash, int32_t period);
    void draw_dashed_vline(const rect& area, uint32_t color, int32_t dash, int32_t period);
    // An 8 x 8 one-bit pattern (eight rows of two bytes, the first holding the row's pixels, most
    // significant bit leftmost) over the rectangle: pixels under a 0 bit take the colour,
    // pixels under a 1 bit keep theirs. The pattern is anchored at logical (0, 0).
    void fill_pattern(uint32_t color, const uint8_t (&bits)[16], int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2);
    // fill_pattern with the checkerboard of rows 0x55 and 0xAA.
    void fill_hatched(uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // A hatched frame of thickness + 1 pixels around the rectangle in the highlight colour (the
    // frame of an object being resized); the first and third values are not read.
    void fill_pattern_2(uint32_t unused_first, int32_t thickness, uint32_t unused_third, int32_t x1,
                        int32_t y1, int32_t x2, int32_t y2);

    // Takes the device context (the screen's for null) and its selections; see the class.
    void attach_dc(HDC target);
    // Pops every clip and gives the device context back what it had; nothing when detached.
    void detach_dc();

protected:
    // For derived surfaces: no device context yet; they call attach_dc.
    surface();

    // The GDI gradient over the rectangle on this surface's device context; nothing when
    // GradientFill cannot be bound.
    void gdi_gradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c1, uint32_t c2,
                      uint32_t c3, uint32_t c4);
    // Selects the stock null brush and black pen, deleting what the surface had selected.
    void select_stock_pen_and_brush();

private:
    void draw_dashes(const rect& area, uint32_t color, int32_t dash, int32_t period, bool vertical);
    void read_font_metrics();
};

} // namespace gool
