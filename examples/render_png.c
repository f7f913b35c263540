/* render_png: loads an HTML file into a windowless instance, paints it onto an image of the
   graphics table and saves that image as a PNG.

       render_png input.html out.png [WIDTHxHEIGHT]

   The instance needs no window: the host sizes it, answers its timers and hands it a bitmap to
   paint on. Exit codes: 0 written, 1 usage, 2 engine failure, 3 load failed, 4 not written. */
#include <vantle_pellik.h>
#include <vantle_strovo.h>

#include "host_text.h"

#include <stdio.h>
#include <stdlib.h>

/* The instance asks for "posted work" to be run through a timer; the host runs it right after
   the call that posted it. Other timers (animations, element timers) are not answered: the
   picture is taken once. */
static int posted_work_pending = 0;

static int VANTLE_API on_notification(HPELLIK instance, void* record) {
    const PellikNotification* notice = (const PellikNotification*)record;
    (void)instance;
    if (notice->code == PELLIK_SET_TIMER) {
        const PellikSetTimerNotification* timer = (const PellikSetTimerNotification*)record;
        if (timer->timer_id == PELLIK_TIMER_POSTED_WORK) posted_work_pending = timer->elapse != 0;
    }
    /* Data requests (style sheets, images) are left to the engine, which reads files itself. */
    return PELLIK_LOAD_DEFAULT;
}

/* Runs the posted work until the instance posts no more (at most 100 rounds). */
static void run_posted_work(HPELLIK instance) {
    int round;
    for (round = 0; round < 100 && posted_work_pending; ++round) {
        PellikTimerInput timer = {PELLIK_TIMER_POSTED_WORK};
        int handled = 0;
        posted_work_pending = 0;
        if (PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled) != PELLIK_OK)
            break;
    }
}

/* Receives the PNG's bytes from strovo_save_image. */
static int VANTLE_API write_bytes(void* param, const uint8_t* bytes, uint32_t count) {
    FILE* file = (FILE*)param;
    return fwrite(bytes, 1, count, file) == count;
}

/* The instance paints premultiplied colours (each channel c x a / 256, rounded down); an image of
   the graphics table holds straight ones. Rounding up on the way back gives opaque colours back
   exactly. */
static void unpremultiply(const StrovoFunctionTable* g, HSTROVO_IMAGE image) {
    uint8_t* p = NULL;
    int32_t width = 0, height = 0, stride = 0, format = 0;
    long i, count;
    if (g->strovo_image_info(image, &p, &width, &height, &stride, &format) != 0 || !p) return;
    count = (long)width * height;
    for (i = 0; i < count; ++i, p += 4) {
        unsigned int a = p[3], k;
        if (a == 0) continue;
        for (k = 0; k < 3; ++k) {
            unsigned int c = (p[k] * 256u + a - 1) / a;
            p[k] = (uint8_t)(c > 255 ? 255 : c);
        }
    }
}

static int save_png(const StrovoFunctionTable* g, HSTROVO_IMAGE image, const char* path) {
    FILE* file = fopen(path, "wb");
    int status;
    if (!file) return 0;
    status = g->strovo_save_image(image, write_bytes, file, 0, 0, 0);
    return fclose(file) == 0 && status == 0;
}

int main(int argc, char** argv) {
    int width = 640, height = 480, result = 0;
    const StrovoFunctionTable* g = StrovoAPI();
    HSTROVO_IMAGE image = NULL;
    StrovoBitmap bitmap = NULL;
    VANTLE_UTF16* path;
    HPELLIK instance;

    if (argc < 3 || argc > 4 ||
        (argc == 4 && (sscanf(argv[3], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
                       width > 16384 || height > 16384))) {
        fprintf(stderr, "usage: render_png input.html out.png [WIDTHxHEIGHT]\n");
        return 1;
    }
    instance = PellikCreateInstance();
    path = utf16_from_utf8(argv[1]);
    if (!instance || !path || PellikSetCallback(instance, on_notification) != PELLIK_OK) {
        fprintf(stderr, "render_png: no instance\n");
        return 2;
    }
    if (PellikLoadFromFile(instance, path) != PELLIK_OK) {
        fprintf(stderr, "render_png: cannot load %s\n", argv[1]);
        result = 3;
    } else {
        /* Size the view, let it finish what loading posted, and lay it out. */
        PellikReplace(instance, NULL, 0, 0, width, height);
        run_posted_work(instance);
        PellikUpdateView(instance);
        /* The image's bitmap is a 32-bit DIB section: the instance paints straight into its
           pixels (where the document paints nothing they stay transparent). */
        if (g->strovo_new_image(width, height, &image) != 0 ||
            g->strovo_image_bitmap(image, &bitmap) != 0 ||
            PellikRenderOnBitmap(instance, bitmap, 0, 0, width, height) != PELLIK_OK) {
            fprintf(stderr, "render_png: cannot paint\n");
            result = 2;
        } else {
            unpremultiply(g, image);
            if (save_png(g, image, argv[2])) {
                printf("%s: %dx%d\n", argv[2], width, height);
            } else {
                fprintf(stderr, "render_png: cannot write %s\n", argv[2]);
                result = 4;
            }
        }
        if (image) g->strovo_release_image(image);
    }
    free(path);
    PellikDestroyInstance(instance);
    return result;
}
