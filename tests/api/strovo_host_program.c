/* A host written in C that draws through the exported graphics table: colours, images and
   their layout in memory, the checks every entry makes of its handles and numbers, saved
   states, line widths, transforms and conversions, the clip, image copies and a demo picture
   written through the table's own save entry. Compiled as C, it also shows that the table's
   header is C. */
#include "vantle_strovo.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* show, when given, receives the demo picture's top row, size and stride before it is freed. */
typedef void (*strovo_show_fn)(const uint8_t* top_row, int32_t width, int32_t height,
                               int32_t stride);
int strovo_host_program(const StrovoFunctionTable* t, const char* demo_path, strovo_show_fn show);

/* The pixel (x, y) of an image, counted from the top row. */
static const uint8_t* pixel(HSTROVO_IMAGE image, const StrovoFunctionTable* t, int x, int y) {
    /* The row step is negative: the pointer from strovo_image_info is the lowest address and holds
       the bottom row. The top row starts (h - 1) x 4 x w bytes further on, and each row down adds
       the negative stride. In a 10 x 5 image the pixel (3, 2) lies at 160 - 80 + 12, byte 92. */
    uint8_t* pixels = NULL;
    int32_t w = 0, h = 0, stride = 0;
    t->strovo_image_info(image, &pixels, &w, &h, &stride, NULL);
    return pixels + (ptrdiff_t)(h - 1) * 4 * w + (ptrdiff_t)y * stride + 4 * x;
}

/* Counts the pixels whose alpha is not 0, whatever their colour, so faint edge pixels count too.
   The rows follow each other without gaps, so memory order will do and the stride is not needed. */
static int inked(HSTROVO_IMAGE image, const StrovoFunctionTable* t) {
    uint8_t* pixels = NULL;
    int32_t w = 0, h = 0, i, n = 0;
    t->strovo_image_info(image, &pixels, &w, &h, NULL, NULL);
    for (i = 0; i < w * h * 4; i += 4)
        n += pixels[i + 3] != 0;
    return n;
}

static int near(double a, double b) {
    return fabs(a - b) < 1e-6; /* lengths go through a single-precision square root of 1/2 */
}

struct saved {
    /* Counts the calls, so a step can tell a callback that ran once from one that never ran or ran
       again. */
    int calls;
    uint32_t count;
    FILE* file;
};

/* Keeps the size of the latest call, not a running total, which fits a save that delivers
   everything at once. With no file it merely counts, and that is how the refusal checks use it. */
static int VANTLE_API save_to_file(void* param, const uint8_t* bytes, uint32_t count) {
    struct saved* s = (struct saved*)param;
    ++s->calls;
    s->count = count;
    if (s->file) fwrite(bytes, 1, count, s->file);
    return 0;
}

/* Collects the encoded bytes of a save in memory. */
struct collected {
    int calls;
    uint32_t count;
    uint8_t bytes[65536];
};

static int VANTLE_API collect(void* param, const uint8_t* bytes, uint32_t count) {
    struct collected* c = (struct collected*)param;
    ++c->calls;
    /* An encoding larger than the buffer is recorded as 0 bytes and not copied. 70000 bytes, for
       instance, would leave count at 0, and the round trip would then fail at its size check or
       its load instead of working on a cut-off file. */
    c->count = count <= sizeof c->bytes ? count : 0;
    if (c->count) memcpy(c->bytes, bytes, count);
    return 0;
}

/* The bytes of an image's pixels, 4 x w x h of them. */
static uint8_t* bytes_of(const StrovoFunctionTable* t, HSTROVO_IMAGE image, int32_t* count) {
    /* The pointer leads into the image itself: callers write the picture through it, and it is of
       use only while the image is held. Rows come bottom first, which does not matter when two
       images of the same size are compared. */
    uint8_t* pixels = NULL;
    int32_t w = 0, h = 0;
    t->strovo_image_info(image, &pixels, &w, &h, NULL, NULL);
    *count = 4 * w * h;
    return pixels;
}

/* PNG saves and loads keep pixels and alpha; JPEG comes back above 30 dB; the callback is
   called once and the image's own bytes are as they were. Answers 0 or a failed step. */
static int codec_round_trips(const StrovoFunctionTable* t) {
    /* Static storage starts the counters at 0, which the checks on calls rely on, and keeps the
       two 64 KB buffers off the stack. */
    static struct collected c, again;
    static uint8_t before[16 * 16 * 4];
    HSTROVO_IMAGE image = NULL, loaded = NULL, reloaded = NULL, photo = NULL, back = NULL;
    uint8_t *pixels, *other;
    int32_t count = 0, other_count = 0, i, x, y;
    double error = 0, psnr;

    if (t->strovo_new_image(16, 16, &image) != 0) return 1;
    pixels = bytes_of(t, image, &count);
    for (i = 0; i < count; i += 4) {
        /* The casts let the values wrap at 256, which gives neighbouring pixels very different
           bytes; a lossless format has to bring each of them back. */
        pixels[i] = (uint8_t)(i * 7);
        pixels[i + 1] = (uint8_t)(i * 3 + 40);
        pixels[i + 2] = (uint8_t)(255 - i);
        pixels[i + 3] = (uint8_t)((i / 4) % 3 == 0 ? 255 : (i * 5) & 0xFF);
        /* Leaves no pixel fully transparent, so colour under alpha 0 is not part of the
           comparison. At i = 256, pixel 64, the remainder 64 % 3 is 1 and 1280 & 0xFF is 0, so the
           alpha becomes 1. */
        if (pixels[i + 3] == 0) pixels[i + 3] = 1;
    }
    memcpy(before, pixels, sizeof before);
    /* The fifth argument picks the format: 0 writes PNG here, and 1 with quality 90 writes JPEG
       below. */
    if (t->strovo_save_image(image, collect, &c, 12345, 0, 0) != 0) return 2;
    if (c.calls != 1 || c.count < 8 || memcmp(c.bytes, "\x89PNG", 4) != 0) return 3;
    if (memcmp(pixels, before, sizeof before) != 0) return 4; /* the fourth bytes are back */
    if (t->strovo_load_image(c.bytes, c.count, &loaded) != 0 || !loaded) return 5;
    other = bytes_of(t, loaded, &other_count);
    if (other_count != count || memcmp(other, before, sizeof before) != 0) return 6;
    /* Saves the loaded image once more, which shows that an image made by the decoder can itself
       be encoded and loses nothing in a second pass. */
    if (t->strovo_save_image(loaded, collect, &again, 0, 0, 0) != 0 || again.calls != 1) return 7;
    if (t->strovo_load_image(again.bytes, again.count, &reloaded) != 0) return 7;
    other = bytes_of(t, reloaded, &other_count);
    if (memcmp(other, before, sizeof before) != 0) return 7;

    /* JPEG of a smooth opaque picture at quality 90. */
    if (t->strovo_new_image(32, 32, &photo) != 0) return 8;
    /* From here pixels and count describe the photo, 4096 bytes, and no longer the first image. */
    pixels = bytes_of(t, photo, &count);
    for (y = 0; y < 32; ++y)
        for (x = 0; x < 32; ++x) {
            uint8_t* p = pixels + (y * 32 + x) * 4;
            /* Slow gradients that never wrap: the largest values are 31 x 8 = 248 and 128 + 62 =
               190. Sharp jumps would cost JPEG far more and make the 30 dB limit meaningless. */
            p[0] = (uint8_t)(x * 8), p[1] = (uint8_t)(y * 8), p[2] = (uint8_t)(128 + x * 2),
            p[3] = 255;
        }
    /* The collector is used again, so its counter must go back to 0 for the check of a single call
       to hold. */
    c.calls = 0;
    if (t->strovo_save_image(photo, collect, &c, 0, 1, 90) != 0 || c.calls != 1) return 9;
    if (memcmp(c.bytes, "\xFF\xD8", 2) != 0) return 9;
    if (t->strovo_load_image(c.bytes, c.count, &back) != 0) return 10;
    other = bytes_of(t, back, &other_count);
    if (other_count != count) return 10;
    for (i = 0; i < count; ++i) {
        double d;
        if (i % 4 == 3) {
            if (other[i] != 255) return 11; /* opaque stays opaque */
            continue;
        }
        d = (double)pixels[i] - other[i];
        error += d * d;
    }
    /* The squared error is averaged over the three colour bytes of each pixel, 3072 values, since
       the alpha bytes were checked apart. The tiny addend avoids a division by zero when both
       pictures are equal. The limit of 30 dB corresponds to a mean squared error of about 65. */
    psnr = 10 * log10(255.0 * 255.0 / (error / (count / 4 * 3) + 1e-12));
    if (psnr <= 30) return 12;

    t->strovo_release_image(loaded);
    /* Bytes that decode to nothing, none at all, and a count without bytes. */
    loaded = NULL;
    /* Two kinds of failure are told apart: 2 for bytes that hold no picture, including none at
       all, and 1 for an argument that makes no sense, such as a count of 5 with a null pointer. In
       each case loaded has to stay null. */
    if (t->strovo_load_image((const uint8_t*)"not an image", 12, &loaded) != 2 || loaded) return 13;
    if (t->strovo_load_image(NULL, 0, &loaded) != 2 || loaded) return 13;
    if (t->strovo_load_image(NULL, 5, &loaded) != 1 || loaded) return 13;
    t->strovo_release_image(image);
    t->strovo_release_image(reloaded);
    t->strovo_release_image(photo);
    t->strovo_release_image(back);
    return 0;
}

/* Every entry that takes a graphics handle, called with the one given; answers how many of
   them did not answer 1. */
static int graphics_entries_refuse(const StrovoFunctionTable* t, HSTROVO_GRAPHICS g,
                                   HSTROVO_IMAGE live_image) {
    /* The image passed along is a live one, so an answer of 1 from the image entries below points
       at the graphics handle and not at the image. */
    double d = 1, xy[4] = {0, 0, 1, 1}, radii[8] = {0};
    uint32_t u = 1;
    int32_t flag = 0;
    VANTLE_UTF16 text[2] = {'a', 0};
    int wrong = 0;
    /* Each comparison adds 1 when the answer is something other than 1. Summing them lets the
       whole list run instead of stopping at the first entry that differs. */
    wrong += t->strovo_draw_line(g, 0, 0, 1, 1) != 1;
    wrong += t->strovo_draw_triangle(g, 0, 0, 1, 1, 2, 0) != 1;
    wrong += t->strovo_draw_rectangle(g, 0, 0, 1, 1) != 1;
    wrong += t->strovo_draw_rounded_rectangle(g, 0, 0, 1, 1, radii) != 1;
    wrong += t->strovo_draw_ellipse(g, 1, 1, 1, 1) != 1;
    wrong += t->strovo_draw_arc(g, 1, 1, 1, 1, 0, 1) != 1;
    wrong += t->strovo_draw_star(g, 1, 1, 1, 2, 0, 5) != 1;
    wrong += t->strovo_draw_polygon(g, xy, 2) != 1;
    wrong += t->strovo_draw_polyline(g, xy, 2) != 1;
    wrong += t->strovo_path_begin(g) != 1;
    wrong += t->strovo_path_move(g, 0, 0, 0) != 1;
    wrong += t->strovo_path_line(g, 1, 1, 0) != 1;
    wrong += t->strovo_path_hline(g, 1, 0) != 1;
    wrong += t->strovo_path_vline(g, 1, 0) != 1;
    wrong += t->strovo_path_arc(g, 1, 1, 0, 1, 1, 0, 0, 0) != 1;
    wrong += t->strovo_path_add_ellipse(g, 1, 1, 1, 1, 0) != 1;
    wrong += t->strovo_path_quadratic(g, 1, 1, 2, 2, 0) != 1;
    wrong += t->strovo_path_cubic(g, 1, 1, 2, 2, 3, 3, 0) != 1;
    wrong += t->strovo_path_close(g) != 1;
    wrong += t->strovo_path_draw(g, 2) != 1;
    wrong += t->strovo_rotate(g, 1, NULL, NULL) != 1;
    wrong += t->strovo_translate(g, 1, 1) != 1;
    wrong += t->strovo_scale(g, 1, 1) != 1;
    wrong += t->strovo_skew(g, 0, 0) != 1;
    wrong += t->strovo_apply_transform(g, 1, 0, 0, 1, 0, 0) != 1;
    wrong += t->strovo_push_state(g) != 1;
    wrong += t->strovo_pop_state(g) != 1;
    wrong += t->strovo_set_line_width(g, 1) != 1;
    wrong += t->strovo_set_line_join(g, 0) != 1;
    wrong += t->strovo_set_line_cap(g, 0) != 1;
    wrong += t->strovo_set_line_color(g, 0) != 1;
    wrong += t->strovo_set_fill_color(g, 0) != 1;
    wrong += t->strovo_set_even_odd(g, 1) != 1;
    wrong += t->strovo_set_font(g, "Tahoma", 12, 0, 0, 0) != 1;
    wrong += t->strovo_draw_text(g, 0, 0, text, 1) != 1;
    wrong += t->strovo_measure_text(g, text, 1, &d) != 1;
    wrong += t->strovo_font_metrics(g, &d, &d) != 1;
    wrong += t->strovo_set_text_alignment(g, 0, 0) != 1;
    wrong += t->strovo_draw_image(g, live_image, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL) != 1;
    wrong += t->strovo_copy_image(g, live_image, 0, 0, &u, &u, &u, &u) != 1;
    wrong += t->strovo_blend_image(g, live_image, 0, 0, 255, NULL, NULL, NULL, NULL) != 1;
    wrong += t->strovo_world_to_screen(g, &d, &d) != 1;
    wrong += t->strovo_screen_to_world(g, &d, NULL) != 1;
    wrong += t->strovo_set_clip(g, 0, 0, 1, 1) != 1;
    wrong += t->strovo_get_clip(g, &d, &d, &d, &d) != 1;
    wrong += t->strovo_point_in_clip(g, 0, 0, &flag) != 1;
    wrong += t->strovo_rect_in_clip(g, 0, 0, 1, 1, &flag) != 1;
    return wrong;
}

/* Every entry that takes an image handle, with the one given. */
static int image_entries_refuse(const StrovoFunctionTable* t, HSTROVO_IMAGE image,
                                HSTROVO_GRAPHICS live_graphics) {
    /* The counterpart for images: the graphics handle is live here, so the image is the handle to
       be refused. */
    uint8_t* pixels = NULL;
    StrovoBitmap bitmap = NULL;
    HSTROVO_GRAPHICS g = NULL;
    struct saved s = {0, 0, NULL};
    int wrong = 0;
    wrong += t->strovo_image_info(image, &pixels, NULL, NULL, NULL, NULL) != 1;
    wrong += t->strovo_clear_image(image) != 1;
    wrong += t->strovo_save_image(image, save_to_file, &s, 0, 0, 90) != 1;
    wrong += t->strovo_image_bitmap(image, &bitmap) != 1;
    wrong +=
        t->strovo_draw_image(live_graphics, image, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL) != 1;
    wrong += t->strovo_copy_image(live_graphics, image, 0, 0, NULL, NULL, NULL, NULL) != 1;
    wrong += t->strovo_blend_image(live_graphics, image, 0, 0, 9, NULL, NULL, NULL, NULL) != 1;
    /* A null image is left out for this entry; a released or made-up one must be refused. */
    if (image) wrong += t->strovo_new_graphics(image, &g) != 1;
    /* A refused save must not have called back either. */
    wrong += s.calls != 0;
    return wrong;
}

/* Answers 0, or the number of the step that failed. */
int strovo_host_program(const StrovoFunctionTable* t, const char* demo_path, strovo_show_fn show) {
    /* The image and its graphics g serve from steps 2 and 5 up to step 16, so a step inherits the
       colours, line width and pixels left by those before it. Moving a step means checking which
       of these it sets itself. */
    HSTROVO_IMAGE image = NULL, stale_image = NULL, small = NULL, target = NULL, demo = NULL;
    HSTROVO_GRAPHICS g = NULL, stale_graphics = NULL, on_target = NULL, d = NULL;
    uint8_t* pixels = NULL;
    int32_t w = 0, h = 0, stride = 0, format = -1, flag = -1, i;
    double x, y, x1, y1, x2, y2, nan_value = NAN;
    double xy[6] = {1, 1, 8, 1, 4, 8};
    uint32_t big = 100, two = 2;
    /* Its address serves as a made-up handle: a readable place in memory that the table never
       handed out. */
    int fake = 0;
    StrovoBitmap bitmap = NULL;
    struct saved s = {0, 0, NULL};

    /* 1: colours; the top byte is 255 minus the alpha. */
    if (t->strovo_make_color(255, 0, 0, 255) != 0x000000FFu) return 1;
    if (t->strovo_make_color(255, 0, 0, 0) != 0xFF0000FFu) return 1;
    /* Only the low byte of each argument counts: 0x1FF, 0x102, 0x203 and 0x180 become FF, 02, 03
       and 80. Red goes into the lowest byte and blue into the third, and the top byte is 255 - 128
       = 127, or 7F. */
    if (t->strovo_make_color(0x1FF, 0x102, 0x203, 0x180) != 0x7F0302FFu) return 1;

    /* 2: a 10 x 5 image, all bytes 0, bottom-up with the stride -40. */
    if (t->strovo_new_image(10, 5, &image) != 0 || !image) return 2;
    if (t->strovo_image_info(image, &pixels, &w, &h, &stride, &format) != 0) return 2;
    if (!pixels || w != 10 || h != 5 || stride != -40 || format != 0) return 2;
    for (i = 0; i < 10 * 5 * 4; ++i)
        if (pixels[i]) return 2;
    /* Every out-pointer may be null, which the helpers above depend on. */
    if (t->strovo_image_info(image, NULL, NULL, NULL, NULL, NULL) != 0) return 2;
    if (t->strovo_image_bitmap(image, &bitmap) != 0 || !bitmap) return 2;
    if (t->strovo_image_bitmap(image, NULL) != 1) return 2;

    /* 3: the sizes and out-pointers of new images. */
    if (t->strovo_new_image(10, 5, NULL) != 1) return 3;
    if (t->strovo_new_image(-1, 5, &small) != 1 || small) return 3;
    if (t->strovo_new_image(5, -1, &small) != 1 || small) return 3;
    /* 32768 x 16384 pixels of 4 bytes are 2^31 bytes, one more than a signed 32-bit number can
       hold. */
    if (t->strovo_new_image(1 << 15, 1 << 14, &small) != 1 || small) return 3;
    /* An empty image is valid: it has a handle but no pixel memory, and graphics can be made for
       it. */
    if (t->strovo_new_image(0, 0, &small) != 0 || !small) return 3;
    if (t->strovo_image_info(small, &pixels, &w, &h, NULL, NULL) != 0 || pixels || w || h) return 3;
    if (t->strovo_new_graphics(small, &g) != 0 || !g) return 3;
    if (t->strovo_draw_line(g, 0, 0, 5, 5) != 0) return 3; /* draws nothing, anywhere */
    t->strovo_release_graphics(g);
    t->strovo_release_image(small);
    /* Cleared so that the test for a non-null handle in step 5 looks at a new value and not at the
       released one. */
    g = NULL;

    /* 4: releasing nothing is fine. */
    if (t->strovo_release_image(NULL) != 0 || t->strovo_release_graphics(NULL) != 0) return 4;

    /* 5: every entry with a null handle. */
    if (t->strovo_new_graphics(image, &g) != 0 || !g) return 5;
    if (graphics_entries_refuse(t, NULL, image) != 0) return 5;
    if (image_entries_refuse(t, NULL, g) != 0) return 5;
    if (t->strovo_new_graphics(NULL, NULL) != 1) return 5;
    if (t->strovo_load_image((const uint8_t*)"x", 1, NULL) != 1) return 5;
    if (t->strovo_save_image(image, NULL, NULL, 0, 0, 0) != 1) return 5;

    /* 6: every entry with a released handle and with a made-up one. */
    if (t->strovo_new_image(4, 4, &stale_image) != 0) return 6;
    if (t->strovo_new_graphics(stale_image, &stale_graphics) != 0) return 6;
    /* Graphics and image are both gone after this, but their old handle values are kept for the
       checks that follow. */
    t->strovo_release_graphics(stale_graphics);
    t->strovo_release_image(stale_image);
    if (graphics_entries_refuse(t, stale_graphics, image) != 0) return 6;
    if (image_entries_refuse(t, stale_image, g) != 0) return 6;
    if (graphics_entries_refuse(t, (HSTROVO_GRAPHICS)&fake, image) != 0) return 6;
    if (image_entries_refuse(t, (HSTROVO_IMAGE)&fake, g) != 0) return 6;
    /* The release entries treat an unknown handle like a null one and answer 0, while the other
       entries answer 1 for it. */
    if (t->strovo_release_image(stale_image) != 0) return 6; /* twice: still nothing */
    if (t->strovo_release_graphics((HSTROVO_GRAPHICS)&fake) != 0) return 6;
    /* An image that graphics still hold is stale to the host once released, and a second
       release cannot free it under the graphics. */
    if (t->strovo_new_image(4, 4, &stale_image) != 0) return 6;
    if (t->strovo_new_graphics(stale_image, &stale_graphics) != 0) return 6;
    t->strovo_release_image(stale_image);
    t->strovo_release_image(stale_image);
    if (image_entries_refuse(t, stale_image, g) != 0) return 6;
    /* Drawing still succeeds here: the graphics keep the image's memory alive although its own
       handle is already refused. */
    if (t->strovo_draw_line(stale_graphics, 0, 0, 4, 4) != 0) return 6;
    t->strovo_release_graphics(stale_graphics);

    /* 7: entries 43 to 46 are not supported. */
    if (t->reserved_43(g, 0, 0, 1, 1, 0, 0) != 3 || t->reserved_44(g, 0, 0, 1, 1, 0, 0) != 3)
        return 7;
    /* The answer is 3 even with a null handle, so being unsupported comes before the handle check. */
    if (t->reserved_45(g, 0, 0, 1, 0, 0) != 3 || t->reserved_46(NULL, 0, 0, 1, 0, 0) != 3) return 7;

    /* 8: nothing saved to pop; push and pop bring the fill back. */
    if (t->strovo_pop_state(g) != 2) return 8;
    t->strovo_set_line_width(g, 0);
    t->strovo_set_fill_color(g, t->strovo_make_color(255, 0, 0, 255));
    /* Two saved states, so the pops must unwind both: after them the fill is red again, and a
       third pop finds nothing and answers 2. */
    if (t->strovo_push_state(g) != 0 || t->strovo_push_state(g) != 0) return 8;
    t->strovo_set_fill_color(g, t->strovo_make_color(0, 0, 255, 255));
    if (t->strovo_pop_state(g) != 0 || t->strovo_pop_state(g) != 0) return 8;
    if (t->strovo_pop_state(g) != 2) return 8;
    t->strovo_draw_rectangle(g, 0, 0, 10, 5);
    /* In memory the bytes run blue, green, red, alpha, the reverse of the order in the colour
       number, so opaque red reads 00 00 FF FF. The blue set after the pushes would have read FF 00
       00 FF. */
    if (memcmp(pixel(image, t, 3, 2), "\0\0\xFF\xFF", 4) != 0) return 8;

    /* 9: the top row lies at pixels + (h - 1) x 4 x w; the fill with a transparent colour is
       off. */
    t->strovo_clear_image(image);
    t->strovo_set_fill_color(g, t->strovo_make_color(0, 255, 0, 255));
    t->strovo_draw_rectangle(g, 0, 0, 10, 1);
    t->strovo_image_info(image, &pixels, &w, &h, &stride, NULL);
    if (memcmp(pixels + (h - 1) * 4 * w, "\0\xFF\0\xFF", 4) != 0) return 9;
    /* Adding the negative stride steps to the second row, which the one-pixel-high rectangle must
       not have reached. */
    if (memcmp(pixels + (h - 1) * 4 * w + stride, "\0\0\0\0", 4) != 0) return 9;
    if (memcmp(pixels, "\0\0\0\0", 4) != 0) return 9;
    t->strovo_clear_image(image);
    t->strovo_set_fill_color(g, t->strovo_make_color(0, 255, 0, 0));
    t->strovo_draw_rectangle(g, 0, 0, 10, 5);
    if (inked(image, t) != 0) return 9;
    t->strovo_set_fill_color(g, t->strovo_make_color(0, 255, 0, 128));
    t->strovo_draw_rectangle(g, 0, 0, 10, 5);
    /* Leaves 8 either way around 128 for rounding in the blend. */
    if (pixel(image, t, 5, 2)[3] < 120 || pixel(image, t, 5, 2)[3] > 136) return 9;

    /* 10: line width 0 turns the line off; a width alone does not bring it back, a colour does. */
    t->strovo_clear_image(image);
    /* This number is a colour of alpha 0, as 255 - 0 is the top byte, so the fill is off and
       anything that shows in this step comes from the line. */
    t->strovo_set_fill_color(g, 0xFF000000u);
    t->strovo_set_line_width(g, 0);
    t->strovo_draw_line(g, 0, 2.5, 10, 2.5);
    if (inked(image, t) != 0) return 10;
    t->strovo_set_line_width(g, 2);
    t->strovo_draw_line(g, 0, 2.5, 10, 2.5);
    if (inked(image, t) != 0) return 10;
    t->strovo_set_line_color(g, t->strovo_make_color(0, 0, 0, 255));
    t->strovo_draw_line(g, 0, 2.5, 10, 2.5);
    /* A line of width 2 around y = 2.5 covers 1.5 to 3.5 and touches three rows of ten pixels. The
       limit of 10 leaves room for how its edges are drawn. */
    if (inked(image, t) < 10) return 10;
    t->strovo_clear_image(image);
    t->strovo_set_line_color(g, 0xFF000000u); /* top byte 255: no line */
    t->strovo_draw_line(g, 0, 2.5, 10, 2.5);
    if (inked(image, t) != 0) return 10;

    /* 11: the host's numbers: counts, arrays and numbers that are not finite. */
    t->strovo_set_line_color(g, t->strovo_make_color(0, 0, 0, 255));
    t->strovo_set_fill_color(g, t->strovo_make_color(0, 0, 0, 255));
    if (t->strovo_draw_polygon(g, NULL, 3) != 1 || t->strovo_draw_polygon(g, xy, -1) != 1)
        return 11;
    if (t->strovo_draw_polyline(g, NULL, 2) != 1 || t->strovo_draw_star(g, 5, 2, 1, 2, 0, -3) != 1)
        return 11;
    /* A null array is accepted when the count is 0, since no point is read. */
    if (t->strovo_draw_polygon(g, NULL, 0) != 0) return 11;
    if (t->strovo_draw_line(g, 0, 0, nan_value, 4) != 1) return 11;
    if (t->strovo_draw_ellipse(g, 5, 2, INFINITY, 2) != 1) return 11;
    if (t->strovo_translate(g, nan_value, 0) != 1 || t->strovo_set_line_width(g, -INFINITY) != 1)
        return 11;
    /* Spoils the y of the second point only: one number that is not finite refuses the whole
       polygon. The value is put back afterwards, and the same call then succeeds and draws. */
    xy[3] = nan_value;
    if (t->strovo_draw_polygon(g, xy, 3) != 1) return 11;
    xy[3] = 1;
    if (inked(image, t) != 0) return 11;
    if (t->strovo_draw_polygon(g, xy, 3) != 0 || inked(image, t) == 0) return 11;
    if (t->strovo_draw_text(g, 0, 0, NULL, 3) != 1 ||
        t->strovo_draw_rounded_rectangle(g, 0, 0, 1, 1, NULL) != 1)
        return 11;

    /* 12: a copy whose source is larger than the image copies what lies inside it. */
    if (t->strovo_new_image(4, 4, &small) != 0 || t->strovo_new_image(10, 10, &target) != 0)
        return 12;
    if (t->strovo_new_graphics(small, &d) != 0) return 12;
    /* Without an outline the rectangle fills exactly the 4 x 4 pixels, which the counts below rely
       on. */
    t->strovo_set_line_width(d, 0);
    t->strovo_set_fill_color(d, t->strovo_make_color(255, 0, 0, 255));
    t->strovo_draw_rectangle(d, 0, 0, 4, 4);
    t->strovo_release_graphics(d);
    if (t->strovo_new_graphics(target, &on_target) != 0) return 12;
    /* The four pointers give the source's left, top, width and height, and a null one takes the
       default. The 100 x 100 asked for is cut to the 4 x 4 that exist, so the target gets columns
       and rows 2 to 5, 16 pixels. */
    if (t->strovo_copy_image(on_target, small, 2, 2, NULL, NULL, &big, &big) != 0) return 12;
    if (memcmp(pixel(target, t, 2, 2), "\0\0\xFF\xFF", 4) != 0) return 12;
    if (memcmp(pixel(target, t, 5, 5), "\0\0\xFF\xFF", 4) != 0) return 12;
    if (pixel(target, t, 6, 2)[3] != 0 || pixel(target, t, 2, 6)[3] != 0) return 12;
    if (inked(target, t) != 16) return 12;
    /* A source of 2 x 2 pixels copies 2 x 2 pixels; one that starts outside copies nothing. */
    t->strovo_clear_image(target);
    if (t->strovo_copy_image(on_target, small, 0, 0, NULL, NULL, &two, &two) != 0) return 12;
    if (inked(target, t) != 4) return 12;
    t->strovo_clear_image(target);
    /* A source that starts at column 100 of a 4-pixel image is not an error: the answer is 0 and
       the target stays empty. */
    if (t->strovo_copy_image(on_target, small, 0, 0, &big, NULL, NULL, NULL) != 0) return 12;
    if (inked(target, t) != 0) return 12;
    /* Only the width is given, so the height is the image's own: 2 x 4 is 8 pixels. */
    if (t->strovo_blend_image(on_target, small, 0, 0, 255, NULL, NULL, &two, NULL) != 0) return 12;
    if (inked(target, t) != 8) return 12;

    /* 13: rotation about a point. */
    x = 6, y = 5;
    if (t->strovo_rotate(on_target, 3.14159265358979 / 2, &x, &y) != 0) return 13;
    x = 6, y = 5; /* the centre stays */
    t->strovo_world_to_screen(on_target, &x, &y);
    if (fabs(x - 6) > 1e-6 || fabs(y - 5) > 1e-6) return 13;
    x = 7, y = 5;
    t->strovo_world_to_screen(on_target, &x, &y);
    /* A quarter turn takes the offset (1, 0) from the centre to (0, 1). As y grows downward, a
       positive angle turns clockwise on the screen. */
    if (fabs(x - 6) > 1e-5 || fabs(y - 6) > 1e-5) return 13;
    t->strovo_release_graphics(on_target);

    /* 14: translations and scales act after the transform so far; conversions both ways. */
    if (t->strovo_new_graphics(target, &on_target) != 0) return 14;
    t->strovo_translate(on_target, 10, 0);
    t->strovo_scale(on_target, 2, 2);
    x = 1, y = 0;
    t->strovo_world_to_screen(on_target, &x, &y);
    /* The point is moved first and scaled second: (1 + 10) x 2 is 22. The other order would give 1
       x 2 + 10, which is 12. */
    if (!near(x, 22) || !near(y, 0)) return 14;
    t->strovo_screen_to_world(on_target, &x, &y);
    if (!near(x, 1) || !near(y, 0)) return 14;
    x = 3;
    /* Without a y the x is taken as a length: it is scaled from 3 to 6, and the translation by 10
       plays no part. */
    t->strovo_world_to_screen(on_target, &x, NULL);
    if (!near(x, 6)) return 14;
    t->strovo_screen_to_world(on_target, &x, NULL);
    if (!near(x, 3)) return 14;
    if (t->strovo_world_to_screen(on_target, NULL, &y) != 1) return 14;
    t->strovo_apply_transform(on_target, 1, 0, 0, 1, 0, 5);
    x = 1, y = 0;
    t->strovo_world_to_screen(on_target, &x, &y);
    /* The shift by 5 comes after the scale, so y is 5; applied before it, y would be 10. */
    if (!near(x, 22) || !near(y, 5)) return 14;
    t->strovo_release_graphics(on_target);

    /* 15: the clip entries. */
    if (t->strovo_new_graphics(target, &on_target) != 0) return 15;
    if (t->strovo_get_clip(on_target, &x1, &y1, &x2, &y2) != 0) return 15;
    if (!near(x1, 0) || !near(y1, 0) || !near(x2, 10) || !near(y2, 10)) return 15;
    /* These out-pointers are required, unlike those of strovo_image_info. */
    if (t->strovo_get_clip(on_target, &x1, NULL, &x2, &y2) != 1) return 15;
    t->strovo_set_clip(on_target, 2, 2, 7, 7);
    t->strovo_get_clip(on_target, &x1, &y1, &x2, &y2);
    if (!near(x1, 2) || !near(y1, 2) || !near(x2, 7) || !near(y2, 7)) return 15;
    if (t->strovo_point_in_clip(on_target, 3, 3, &flag) != 0 || flag != 1) return 15;
    if (t->strovo_point_in_clip(on_target, 8, 3, &flag) != 0 || flag != 0) return 15;
    if (t->strovo_point_in_clip(on_target, 3, 3, NULL) != 1) return 15;
    if (t->strovo_rect_in_clip(on_target, 0, 0, 1, 1, &flag) != 0 || flag != 0) return 15;
    /* The rectangle meets the clip only at the corner (2, 2), and that counts as in. The entry
       asks whether the two meet, not whether the clip contains the rectangle, as the next check
       with a partial overlap shows. */
    if (t->strovo_rect_in_clip(on_target, 0, 0, 2, 2, &flag) != 0 || flag != 1) return 15;
    if (t->strovo_rect_in_clip(on_target, 6, 6, 20, 20, &flag) != 0 || flag != 1) return 15;
    if (t->strovo_rect_in_clip(on_target, 0, 0, 1, 1, NULL) != 1) return 15;
    t->strovo_translate(on_target, 5, 5);
    /* The same rectangle was outside before the translation. Its coordinates go through the
       transform and now lie at 5 to 6, while the clip stays where it was set. */
    if (t->strovo_rect_in_clip(on_target, 0, 0, 1, 1, &flag) != 0 || flag != 1) return 15;
    t->strovo_set_line_width(on_target, 0);
    t->strovo_set_fill_color(on_target, t->strovo_make_color(0, 0, 0, 255));
    t->strovo_clear_image(target);
    /* Moved by 5, this covers 0 to 25 on the target, more than the whole image, so the clip alone
       decides what is inked. */
    t->strovo_draw_rectangle(on_target, -5, -5, 20, 20);
    if (inked(target, t) != 25) return 15; /* the pixels from 2 up to 7 */
    t->strovo_release_graphics(on_target);

    /* 16: saving needs a callback and pixels. */
    if (t->strovo_save_image(image, NULL, &s, 0, 0, 90) != 1 || s.calls) return 16;

    t->strovo_release_graphics(g);
    t->strovo_release_image(image);
    t->strovo_release_image(small);
    t->strovo_release_image(target);
    /* The handles used since the early steps are now stale as well and must be refused. */
    if (t->strovo_draw_line(g, 0, 0, 1, 1) != 1 || t->strovo_clear_image(image) != 1) return 16;

    /* 17: PNG and JPEG through the save callback and back. */
    i = codec_round_trips(t);
    /* Keeps the inner step readable: 1712, for instance, is the JPEG quality check. */
    if (i) return 1700 + i;

    /* 18: a demo picture drawn through the table and written by its own save entry. */
    if (t->strovo_new_image(320, 200, &demo) != 0 || t->strovo_new_graphics(demo, &d) != 0)
        return 17;
    {
        /* Has no terminating zero; the call that draws it passes the length 6. */
        static const VANTLE_UTF16 label[] = {'S', 't', 'r', 'o', 'v', 'o'};
        double radii[8] = {18, 18, 4, 4, 18, 18, 4, 4};
        double wave[16];
        double cx = 250, cy = 140;
        t->strovo_set_fill_color(d, t->strovo_make_color(250, 248, 240, 255));
        t->strovo_set_line_width(d, 0);
        t->strovo_draw_rectangle(d, 0, 0, 320, 200);
        t->strovo_set_line_color(d, t->strovo_make_color(40, 60, 120, 255));
        t->strovo_set_line_width(d, 3);
        t->strovo_set_fill_color(d, t->strovo_make_color(90, 150, 230, 200));
        t->strovo_draw_rounded_rectangle(d, 16, 16, 150, 96, radii);
        t->strovo_set_fill_color(d, t->strovo_make_color(240, 120, 40, 160));
        t->strovo_draw_ellipse(d, 120, 90, 50, 34);
        t->strovo_set_fill_color(d, t->strovo_make_color(250, 210, 40, 255));
        t->strovo_draw_star(d, 250, 60, 18, 42, -3.14159265 / 2, 5);
        t->strovo_set_line_color(d, t->strovo_make_color(30, 140, 60, 255));
        t->strovo_set_line_width(d, 2);
        /* Gives a zigzag of eight points from x = 20 to 146, with y going between 168 for even i
           and 132 for odd i. */
        for (i = 0; i < 8; ++i) {
            wave[2 * i] = 20 + i * 18.0;
            wave[2 * i + 1] = 150 + ((i & 1) ? -18.0 : 18.0);
        }
        t->strovo_draw_polyline(d, wave, 8);
        t->strovo_push_state(d);
        t->strovo_set_line_color(d, t->strovo_make_color(160, 40, 160, 255));
        t->strovo_set_fill_color(d, 0xFF000000u);
        for (i = 0; i < 6; ++i) {
            /* The rotations add up, so the six rectangles stand at 30, 60 and so on up to 180
               degrees around (250, 140). The push before and the pop after keep this turning out
               of what is drawn next. */
            t->strovo_rotate(d, 3.14159265 / 6, &cx, &cy);
            t->strovo_draw_rectangle(d, cx - 30, cy - 12, cx + 30, cy + 12);
        }
        t->strovo_pop_state(d);
        t->strovo_path_begin(d);
        t->strovo_path_move(d, 170, 190, 0);
        t->strovo_path_quadratic(d, 200, 120, 230, 190, 0);
        t->strovo_path_hline(d, 40, 1);
        t->strovo_path_close(d);
        t->strovo_set_fill_color(d, t->strovo_make_color(60, 180, 170, 220));
        t->strovo_path_draw(d, 2);
        t->strovo_set_font(d, "DejaVu Sans", 22, 1, 0, 0);
        t->strovo_set_fill_color(d, t->strovo_make_color(20, 20, 20, 255));
        t->strovo_set_line_width(d, 0);
        t->strovo_draw_text(d, 30, 130, label, 6);
    }
    /* The same record was used in step 16, so its counter starts again for the check of a single
       call. */
    s.calls = 0;
    /* Without a path, or when the file cannot be opened, the callback counts the save and writes
       nothing. */
    s.file = demo_path ? fopen(demo_path, "wb") : NULL;
    i = t->strovo_save_image(demo, save_to_file, &s, 0, 0, 0);
    /* The answer of the save waits in i, so the file is closed before a failure returns. */
    if (s.file) fclose(s.file);
    if (i != 0 || s.calls != 1 || s.count == 0) return 18;
    if (show) {
        t->strovo_image_info(demo, &pixels, &w, &h, &stride, NULL);
        /* Hands over the top row with the negative stride, so that adding the stride walks down
           the picture. This has to happen before the release below, as the pixels belong to the
           image. */
        show(pixels + (ptrdiff_t)(h - 1) * 4 * w, w, h, stride);
    }
    t->strovo_release_graphics(d);
    t->strovo_release_image(demo);
    return 0;
}
