/* A host written in C that drives a windowless instance through the exports: it creates one,
   loads a page from bytes, answers the data request of its style sheet, sizes the view and
   asks for the root element and the element under a point. Compiled as C, it shows that
   vantle_pellik.h is C. It answers 0, or the number of the first check that failed. */
#include "vantle_pellik.h"

#include "windowless_record_layout.h"

#include <stddef.h>
#include <string.h>

int windowless_host_program(void);
int windowless_record_layouts(size_t* out, int capacity);

/* The callback hands the engine a pointer to these bytes, so they have static storage and outlive
   the call. The size it reports is strlen, 28, without the terminating zero. */
static const char sheet[] = "body { background: #0000ff }";

struct host_state {
    int load_requests;
    int repaints;
    int sheet_url_seen;
};

/* Compares unit by unit and stops at the first difference. A shorter url fails at its own
   terminating zero, so nothing past it is read; a longer one fails the final test. */
static int url_is(const VANTLE_UTF16* url, const char* expected) {
    size_t i;
    for (i = 0; expected[i]; ++i)
        if (!url || url[i] != (VANTLE_UTF16)expected[i]) return 0;
    return url[i] == 0;
}

static int VANTLE_API host_callback(HPELLIK instance, void* record) {
    struct host_state* state = NULL;
    PellikNotification* notice = (PellikNotification*)record;
    /* The counters travel as the instance's tag, so the callback needs no globals. Without a tag
       nothing is counted or answered. */
    if (PellikGetTag(instance, (void**)&state) != PELLIK_OK || !state) return 0;
    if (notice->window != NULL) return 0;
    if (notice->code == PELLIK_LOAD_DATA) {
        PellikLoadDataNotification* load = (PellikLoadDataNotification*)record;
        ++state->load_requests;
        if (url_is(load->url, "file:///c-host/s.css")) {
            state->sheet_url_seen = 1;
            load->out_data = (const uint8_t*)sheet;
            load->out_data_size = (uint32_t)strlen(sheet);
        }
    } else if (notice->code == PELLIK_INVALIDATE_RECT) {
        ++state->repaints;
    }
    /* The same result is returned after the sheet was supplied: the data travels in the record's
       out fields, not in the return value. */
    return PELLIK_LOAD_DEFAULT;
}

int windowless_host_program(void) {
    static const char markup[] = "<html><head><link rel=stylesheet href='s.css'></head>"
                                 "<body><p>from C</p></body></html>";
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/', 'c', '-', 'h',
                                        'o', 's', 't', '/', 'p', '.', 'h', 't', 'm', 0};
    struct host_state state = {0, 0, 0};
    HPELLIK instance = PellikCreateInstance();
    HELEMENT root = NULL, under = NULL;
    /* Starting at -1 lets check 13 tell an answer of 0 or 1 from a value that was never written. */
    int width = 0, handled = -1;
    VantleMouseInput mouse;
    if (!instance) return 1;
    /* The tag is set before the callback, which ignores notifications while it finds no tag. */
    if (PellikSetTag(instance, &state) != PELLIK_OK) return 2;
    if (PellikSetCallback(instance, host_callback) != PELLIK_OK) return 3;
    if (PellikReplace(instance, NULL, 0, 0, 100, 50) != PELLIK_NO_DOCUMENT) return 4;
    if (PellikLoadFromBytes(instance, base, (const uint8_t*)markup, (unsigned int)strlen(markup)) !=
        PELLIK_OK)
        return 5;
    /* No timer is answered between the load and this check, so the sheet must have been requested
       during the load call itself. */
    if (!state.sheet_url_seen) return 6;
    if (PellikReplace(instance, NULL, 0, 0, 160, 80) != PELLIK_OK) return 7;
    /* Counts invalidations since the callback was set, so one sent during the load satisfies it
       too. */
    if (state.repaints == 0) return 8;
    if (PellikGetRootElement(instance, &root) != PELLIK_OK || !root) return 9;
    if (PellikFindElement(instance, 20, 20, &under) != PELLIK_OK) return 10;
    if (PellikGetDocumentMinWidth(instance, &width) != PELLIK_OK || width <= 0) return 11;
    memset(&mouse, 0, sizeof mouse);
    mouse.cmd = VANTLE_MOUSE_MOVE;
    mouse.pos_view.x = 20;
    mouse.pos_view.y = 20;
    if (PellikTraverseUIEvent(instance, PELLIK_INPUT_MOUSE, &mouse, &handled) != PELLIK_OK)
        return 12;
    if (handled != 0 && handled != 1) return 13;
    if (PellikDestroyInstance(instance) != PELLIK_OK) return 14;
    if (PellikDestroyInstance(instance) != PELLIK_BAD_INSTANCE) return 15;
    return 0;
}

int windowless_record_layouts(size_t* out, int capacity) {
    size_t all[] = {WINDOWLESS_RECORD_LAYOUT(WINDOWLESS_RECORD_ENTRY)};
    int count = (int)(sizeof all / sizeof all[0]), i;
    /* Checked before the first write, so out is untouched when -1 is returned. */
    if (count > capacity) return -1;
    for (i = 0; i < count; ++i)
        out[i] = all[i];
    return count;
}
