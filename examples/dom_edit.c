/* dom_edit: loads a document into a windowless instance, finds elements with selectors, sets
   their text and attributes through the DOM functions and prints the changed markup.

       dom_edit [TITLE]

   A handle the engine hands out is good for the current call; the host keeps the heading and
   the list across calls, so it holds a reference on each (Vantle_UseElement) and drops it at the
   end. Exit code 0, or 1 when a call failed. */
#include <vantle_dom.h>
#include <vantle_pellik.h>

#include "host_text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char page[] = "<html><body>"
                           "<h1 id=title>Untitled</h1>"
                           "<ul id=list><li class=item>?</li><li class=item>?</li>"
                           "<li class=item>?</li></ul>"
                           "</body></html>";

/* The selector walk's state: how many items it numbered so far. */
struct numbering {
    int count;
    int failed;
};

/* Gives each item the text "item N" and the attribute data-n="N". */
static int VANTLE_API number_item(HELEMENT item, void* param) {
    struct numbering* state = (struct numbering*)param;
    char text[32];
    VANTLE_UTF16* units;
    ++state->count;
    snprintf(text, sizeof text, "item %d", state->count);
    units = utf16_from_utf8(text);
    if (!units || VantleSetElementText(item, units, (unsigned int)strlen(text)) != RESULT_OK)
        state->failed = 1;
    free(units);
    units = utf16_from_utf8(text + 5);
    if (!units || VantleSetAttributeByName(item, "data-n", units) != RESULT_OK) state->failed = 1;
    free(units);
    return 0; /* 0: go on to the next element */
}

/* The first element the selector finds under the root. */
static int VANTLE_API keep_first(HELEMENT element, void* param) {
    *(HELEMENT*)param = element;
    return 1; /* stop */
}

/* The first element the selector finds, held by the host; null when there is none. */
static HELEMENT select_one(HELEMENT root, const char* selector) {
    HELEMENT found = NULL;
    if (VantleSelectElements(root, selector, keep_first, &found) != RESULT_OK || !found ||
        Vantle_UseElement(found) != RESULT_OK)
        return NULL;
    return found;
}

int main(int argc, char** argv) {
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/', '/', 'p',
                                        'a', 'g', 'e', '.', 'h', 't', 'm', 0};
    const char* title = argc > 1 ? argv[1] : "Shopping";
    struct numbering state = {0, 0};
    HELEMENT root = NULL, heading, list;
    const VANTLE_UTF16* read_back = NULL;
    const char* html = NULL;
    VANTLE_UTF16* units = utf16_from_utf8(title);
    HPELLIK instance = PellikCreateInstance();
    int ok;

    ok = instance && units &&
         PellikLoadFromBytes(instance, base, (const uint8_t*)page, (unsigned int)strlen(page)) ==
             PELLIK_OK &&
         PellikGetRootElement(instance, &root) == PELLIK_OK && root;
    heading = ok ? select_one(root, "h1#title") : NULL;
    list = ok ? select_one(root, "ul#list") : NULL;
    ok = heading && list;
    if (ok) {
        /* The title's text is replaced; the count of items goes into an attribute of the list. */
        long length = 0;
        while (units[length])
            ++length;
        ok = VantleSetElementText(heading, units, (unsigned int)length) == RESULT_OK &&
             VantleSelectElements(list, "li.item", number_item, &state) == RESULT_OK &&
             !state.failed;
    }
    if (ok) {
        char count[16];
        VANTLE_UTF16* count_units;
        snprintf(count, sizeof count, "%d", state.count);
        count_units = utf16_from_utf8(count);
        ok = count_units && VantleSetAttributeByName(list, "data-count", count_units) == RESULT_OK;
        free(count_units);
    }
    /* Read back: the heading's text, then the body's markup (a text that stays valid until this
       thread has asked for sixteen more). */
    if (ok && VantleGetElementText(heading, &read_back) == RESULT_OK && read_back) {
        printf("title: ");
        print_utf16(stdout, read_back, -1);
        printf("\n");
    } else {
        ok = 0;
    }
    if (ok && VantleGetElementHtml(list, &html, 1) == RESULT_OK && html)
        printf("list: %s\n", html);
    else
        ok = 0;
    if (!ok) fprintf(stderr, "dom_edit: a DOM call failed\n");
    if (heading) Vantle_UnuseElement(heading);
    if (list) Vantle_UnuseElement(list);
    free(units);
    if (instance) PellikDestroyInstance(instance);
    return ok ? 0 : 1;
}
