/* A host written in C that shows a document in an engine window through the window exports: it
   loads HTML bytes, paints the window's view into the 32-bit DIB section it was given and reads
   the background colour back at (10, 10). Compiled as C, it shows that vantle_window.h is C. It
   answers 0, or the number of the first check that failed. */
#include "vantle_window.h"

#include <stddef.h>
#include <string.h>

int window_host_program(HWND window, HBITMAP bitmap, const uint8_t* pixels, int width, int height);

static unsigned int VANTLE_API no_requests(void* record, void* parameter) {
    (void)record;
    (void)parameter;
    return VANTLE_LOAD_DEFAULT;
}

int window_host_program(HWND window, HBITMAP bitmap, const uint8_t* pixels, int width, int height) {
    static const char markup[] = "<html><body style='background: #336699; margin: 0'>"
                                 "<p>from C</p></body></html>";
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/', 'c', '-', 'h',
                                        'o', 's', 't', '/', 'w', '.', 'h', 't', 'm', 0};
    const uint8_t* pixel;
    int stride = width * 4;
    VantleSetCallback(window, no_requests, NULL);
    if (!VantleLoadHtml(window, (const uint8_t*)markup, (unsigned int)strlen(markup), base))
        return 1;
    VantleUpdateWindow(window);
    if (VantleGetMinWidth(window) < 0) return 2;
    if (!VantleRender(window, bitmap, 0, 0, width, height)) return 3;
    /* Bottom-up rows: the top row is the last in memory. */
    pixel = pixels + (size_t)(height - 1 - 10) * (size_t)stride + 10 * 4;
    /* Opaque pixels end premultiplied: each channel c becomes c * 255 >> 8. */
    if (pixel[2] != (0x33 * 255 >> 8) || pixel[1] != (0x66 * 255 >> 8) ||
        pixel[0] != (0x99 * 255 >> 8))
        return 4;
    if (pixel[3] != 0xFF) return 5;
    /* No window, no view: every function answers 0. */
    if (VantleLoadHtml(NULL, (const uint8_t*)markup, 1, base) != 0) return 6;
    if (VantleRender(NULL, bitmap, 0, 0, width, height) != 0) return 7;
    return 0;
}
