/* The graphics function table: off-screen 32-bit images that a host makes, loads and saves as
   PNG or JPEG and paints onto device contexts, and an anti-aliased vector canvas over them
   (paths, shapes, transforms, saved states, text, images, clipping), all through the 62 slots
   of the table that StrovoAPI answers.

   Every slot but strovo_make_color answers a STROVO_RESULT. Every image and graphics handle is
   checked against the live objects: a null, released or made-up one answers
   STROVO_BAD_ARGUMENT. So do negative sizes, sizes over 2^28 pixels, negative point or ray
   counts, a null array with a count, any number that is not finite or beyond 10^7 in
   magnitude, and a transform that would map one unit to more than 10^4 or less than 10^-4
   pixels (nothing is drawn or changed).

   Pixels are 4 bytes B, G, R, A (A = 255 opaque), not premultiplied, rows bottom-up: the
   pixel pointer of strovo_image_info is the bottom row and the stride is -4 x width.

   Colours: R in the low byte, then G, then B, and in the top byte 255 minus the alpha, as
   strovo_make_color builds them; a top byte of 255 (fully transparent) turns the line or the
   fill off.

   Transforms: strovo_rotate and strovo_skew act before the transform so far (in the drawing's
   own coordinates); strovo_translate, strovo_scale and strovo_apply_transform multiply the
   transform so far by theirs, so they act after it. */
#ifndef VANTLE_STROVO_H
#define VANTLE_STROVO_H

#include "vantle_script.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The status codes of the table's slots. */
enum STROVO_RESULT {
    STROVO_OUT_OF_MEMORY = -1,
    STROVO_OK = 0,
    STROVO_BAD_ARGUMENT = 1, /* a null or dead handle, a null out pointer, a value out of range */
    STROVO_FAILED = 2,       /* decoding or encoding failed, no saved state to restore */
    STROVO_NOT_SUPPORTED = 3
};

struct HDC__;
struct HBITMAP__;
/* A device context and a bitmap of the platform's GDI. */
typedef struct HDC__* StrovoDC;
typedef struct HBITMAP__* StrovoBitmap;

typedef struct StrovoImage_* HSTROVO_IMAGE;
typedef struct StrovoGraphics_* HSTROVO_GRAPHICS;

/* Receives the encoded bytes of strovo_save_image once; its answer is not read. */
typedef int(VANTLE_API* StrovoSaveCallback)(void* param, const uint8_t* bytes, uint32_t count);

typedef struct StrovoFunctionTable {
    /* Images */
    int(VANTLE_API* strovo_new_image)(int32_t width, int32_t height, HSTROVO_IMAGE* out);
    int(VANTLE_API* strovo_release_image)(HSTROVO_IMAGE image);
    int(VANTLE_API* strovo_image_info)(HSTROVO_IMAGE image, uint8_t** pixels, int32_t* width,
                                       int32_t* height, int32_t* stride, int32_t* format);
    int(VANTLE_API* strovo_clear_image)(HSTROVO_IMAGE image);
    /* The source rectangle (cut to the image) onto the device context at (x, y); with blend,
       composed by alpha. */
    int(VANTLE_API* strovo_paint_image)(StrovoDC dc, int32_t x, int32_t y, HSTROVO_IMAGE image,
                                        int32_t source_x, int32_t source_y, int32_t width,
                                        int32_t height, int32_t blend);
    int(VANTLE_API* strovo_load_image)(const uint8_t* bytes, uint32_t length, HSTROVO_IMAGE* out);
    /* PNG, or JPEG of the quality (1 .. 100) when jpeg is nonzero; the fourth value is not
       read. */
    int(VANTLE_API* strovo_save_image)(HSTROVO_IMAGE image, StrovoSaveCallback callback,
                                       void* param, int32_t unused, int32_t jpeg, int32_t quality);
    int(VANTLE_API* strovo_image_bitmap)(HSTROVO_IMAGE image, StrovoBitmap* out);
    uint32_t(VANTLE_API* strovo_make_color)(uint32_t red, uint32_t green, uint32_t blue,
                                            uint32_t alpha);
    /* Graphics over an image (a null image gives graphics that draw nothing). */
    int(VANTLE_API* strovo_new_graphics)(HSTROVO_IMAGE image, HSTROVO_GRAPHICS* out);
    int(VANTLE_API* strovo_release_graphics)(HSTROVO_GRAPHICS g);
    /* Shapes, each filled and stroked with the current paints */
    int(VANTLE_API* strovo_draw_line)(HSTROVO_GRAPHICS g, double x1, double y1, double x2,
                                      double y2);
    int(VANTLE_API* strovo_draw_triangle)(HSTROVO_GRAPHICS g, double x1, double y1, double x2,
                                          double y2, double x3, double y3);
    int(VANTLE_API* strovo_draw_rectangle)(HSTROVO_GRAPHICS g, double x1, double y1, double x2,
                                           double y2);
    /* radii: eight doubles, x and y of the four corners from the top left clockwise. */
    int(VANTLE_API* strovo_draw_rounded_rectangle)(HSTROVO_GRAPHICS g, double x1, double y1,
                                                   double x2, double y2, const double* radii);
    int(VANTLE_API* strovo_draw_ellipse)(HSTROVO_GRAPHICS g, double cx, double cy, double rx,
                                         double ry);
    int(VANTLE_API* strovo_draw_arc)(HSTROVO_GRAPHICS g, double cx, double cy, double rx, double ry,
                                     double start, double sweep);
    int(VANTLE_API* strovo_draw_star)(HSTROVO_GRAPHICS g, double cx, double cy, double r1,
                                      double r2, double start, int32_t rays);
    /* xy: count points as x, y pairs. */
    int(VANTLE_API* strovo_draw_polygon)(HSTROVO_GRAPHICS g, const double* xy, int32_t count);
    int(VANTLE_API* strovo_draw_polyline)(HSTROVO_GRAPHICS g, const double* xy, int32_t count);
    /* The current path */
    int(VANTLE_API* strovo_path_begin)(HSTROVO_GRAPHICS g);
    int(VANTLE_API* strovo_path_move)(HSTROVO_GRAPHICS g, double x, double y, int32_t relative);
    int(VANTLE_API* strovo_path_line)(HSTROVO_GRAPHICS g, double x, double y, int32_t relative);
    int(VANTLE_API* strovo_path_hline)(HSTROVO_GRAPHICS g, double x, int32_t relative);
    int(VANTLE_API* strovo_path_vline)(HSTROVO_GRAPHICS g, double y, int32_t relative);
    int(VANTLE_API* strovo_path_arc)(HSTROVO_GRAPHICS g, double x, double y, double angle,
                                     double rx, double ry, int32_t large_arc, int32_t sweep,
                                     int32_t relative);
    /* clockwise nonzero: swept through -2 pi. */
    int(VANTLE_API* strovo_path_add_ellipse)(HSTROVO_GRAPHICS g, double cx, double cy, double rx,
                                             double ry, int32_t clockwise);
    int(VANTLE_API* strovo_path_quadratic)(HSTROVO_GRAPHICS g, double xc, double yc, double x,
                                           double y, int32_t relative);
    int(VANTLE_API* strovo_path_cubic)(HSTROVO_GRAPHICS g, double xc1, double yc1, double xc2,
                                       double yc2, double x, double y, int32_t relative);
    int(VANTLE_API* strovo_path_close)(HSTROVO_GRAPHICS g);
    /* mode 0 fill, 1 stroke, 2 fill and stroke, 3 fill with the line colour. */
    int(VANTLE_API* strovo_path_draw)(HSTROVO_GRAPHICS g, int32_t mode);
    /* Transforms; rotate turns about (*cx, *cy) when both are given. */
    int(VANTLE_API* strovo_rotate)(HSTROVO_GRAPHICS g, double angle, const double* cx,
                                   const double* cy);
    int(VANTLE_API* strovo_translate)(HSTROVO_GRAPHICS g, double tx, double ty);
    int(VANTLE_API* strovo_scale)(HSTROVO_GRAPHICS g, double sx, double sy);
    int(VANTLE_API* strovo_skew)(HSTROVO_GRAPHICS g, double sx, double sy);
    int(VANTLE_API* strovo_apply_transform)(HSTROVO_GRAPHICS g, double sx, double shy, double shx,
                                            double sy, double tx, double ty);
    /* Saved states */
    int(VANTLE_API* strovo_push_state)(HSTROVO_GRAPHICS g);
    int(VANTLE_API* strovo_pop_state)(HSTROVO_GRAPHICS g);
    /* Lines and fills; a width of 0 turns the line off until a line colour is set. */
    int(VANTLE_API* strovo_set_line_width)(HSTROVO_GRAPHICS g, double width);
    int(VANTLE_API* strovo_set_line_join)(HSTROVO_GRAPHICS g, int32_t join);
    int(VANTLE_API* strovo_set_line_cap)(HSTROVO_GRAPHICS g, int32_t cap);
    int(VANTLE_API* strovo_set_line_color)(HSTROVO_GRAPHICS g, uint32_t color);
    int(VANTLE_API* strovo_set_fill_color)(HSTROVO_GRAPHICS g, uint32_t color);
    /* Slots 43 to 46 answer STROVO_NOT_SUPPORTED. */
    int(VANTLE_API* reserved_43)(HSTROVO_GRAPHICS g, double, double, double, double, uint32_t,
                                 uint32_t);
    int(VANTLE_API* reserved_44)(HSTROVO_GRAPHICS g, double, double, double, double, uint32_t,
                                 uint32_t);
    int(VANTLE_API* reserved_45)(HSTROVO_GRAPHICS g, double, double, double, uint32_t, uint32_t);
    int(VANTLE_API* reserved_46)(HSTROVO_GRAPHICS g, double, double, double, uint32_t, uint32_t);
    int(VANTLE_API* strovo_set_even_odd)(HSTROVO_GRAPHICS g, int32_t even_odd);
    /* Text */
    int(VANTLE_API* strovo_set_font)(HSTROVO_GRAPHICS g, const char* name, double size,
                                     int32_t bold, int32_t italic, double angle);
    int(VANTLE_API* strovo_draw_text)(HSTROVO_GRAPHICS g, double x, double y,
                                      const VANTLE_UTF16* text, int32_t length);
    int(VANTLE_API* strovo_measure_text)(HSTROVO_GRAPHICS g, const VANTLE_UTF16* text,
                                         int32_t length, double* width);
    int(VANTLE_API* strovo_font_metrics)(HSTROVO_GRAPHICS g, double* height, double* ascent);
    int(VANTLE_API* strovo_set_text_alignment)(HSTROVO_GRAPHICS g, int32_t x, int32_t y);
    /* Images on the canvas: the source rectangle (each pointer may be null: 0, 0 and the whole
       image) is cut to the image. */
    int(VANTLE_API* strovo_draw_image)(HSTROVO_GRAPHICS g, HSTROVO_IMAGE image, double x, double y,
                                       const double* width, const double* height,
                                       const uint32_t* source_x, const uint32_t* source_y,
                                       const uint32_t* source_width, const uint32_t* source_height);
    int(VANTLE_API* strovo_copy_image)(HSTROVO_GRAPHICS g, HSTROVO_IMAGE image, double x, double y,
                                       const uint32_t* source_x, const uint32_t* source_y,
                                       const uint32_t* source_width, const uint32_t* source_height);
    int(VANTLE_API* strovo_blend_image)(HSTROVO_GRAPHICS g, HSTROVO_IMAGE image, double x, double y,
                                        int32_t opacity, const uint32_t* source_x,
                                        const uint32_t* source_y, const uint32_t* source_width,
                                        const uint32_t* source_height);
    /* Coordinates; with a null y, *x is a length. */
    int(VANTLE_API* strovo_world_to_screen)(HSTROVO_GRAPHICS g, double* x, double* y);
    int(VANTLE_API* strovo_screen_to_world)(HSTROVO_GRAPHICS g, double* x, double* y);
    /* Clipping, in screen pixels */
    int(VANTLE_API* strovo_set_clip)(HSTROVO_GRAPHICS g, double x1, double y1, double x2,
                                     double y2);
    int(VANTLE_API* strovo_get_clip)(HSTROVO_GRAPHICS g, double* x1, double* y1, double* x2,
                                     double* y2);
    int(VANTLE_API* strovo_point_in_clip)(HSTROVO_GRAPHICS g, double x, double y, int32_t* in);
    int(VANTLE_API* strovo_rect_in_clip)(HSTROVO_GRAPHICS g, double x1, double y1, double x2,
                                         double y2, int32_t* in);
} StrovoFunctionTable;

/* The table of the graphics functions; a constant of the engine's, which the host reads and
   never changes or frees. */
VANTLE_EXPORT const StrovoFunctionTable* VANTLE_API StrovoAPI(void);
/* Reserved: takes five words, does nothing and answers -1. */
VANTLE_EXPORT int VANTLE_API StrovoRenderElement(uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                                 uint32_t e);

#ifdef __cplusplus
}
#endif

#endif
