/* A host built apart from the engine's build, with the public headers alone: it loads a page
   into a windowless instance and uses the named bits of the element state, of scrolling into
   view and of popup placement, then the graphics table's status codes. It answers 0, or the
   number of the first check that failed. */
#include "vantle_dom.h"
#include "vantle_pellik.h"
#include "vantle_strovo.h"

#include <string.h>

static int VANTLE_API first_match(HELEMENT element, void* param) {
    *(HELEMENT*)param = element;
    return 1;
}

static HELEMENT find(HELEMENT root, const char* selector) {
    HELEMENT found = NULL;
    if (VantleSelectElements(root, selector, first_match, &found) != RESULT_OK) return NULL;
    return found;
}

int main(void) {
    static const char markup[] =
        "<html><head><style>p { margin: 0; height: 100px }</style></head>"
        "<body style='margin:0'><div id=list style='height:40px; overflow:auto'>"
        "<p>a</p><p id=last disabled>b</p></div>"
        "<button id=button>go</button><menu id=menu style='display:none'><li></li></menu>"
        "</body></html>";
    static const VANTLE_UTF16 base[] = {'f', 'i', 'l', 'e', ':', '/', '/',
                                        '/', 'b', '.', 'h', 't', 'm', 0};
    HPELLIK instance = PellikCreateInstance();
    HELEMENT root = NULL, last = NULL, list = NULL, menu = NULL, button = NULL;
    unsigned int state = 0;
    VantleDomPoint position, content;
    VantleDomRect view;
    const StrovoFunctionTable* graphics = NULL;
    HSTROVO_IMAGE image = NULL, loaded = NULL;
    if (!instance) return 1;
    if (PellikLoadFromBytes(instance, base, (const uint8_t*)markup, (unsigned int)strlen(markup)) !=
        PELLIK_OK)
        return 2;
    if (PellikReplace(instance, NULL, 0, 0, 200, 100) != PELLIK_OK) return 3;
    if (PellikGetRootElement(instance, &root) != PELLIK_OK || !root) return 4;
    last = find(root, "#last");
    list = find(root, "#list");
    menu = find(root, "#menu");
    button = find(root, "#button");
    if (!last || !list || !menu || !button) return 5;

    if (VantleGetElementState(last, &state) != RESULT_OK) return 6;
    if (!(state & VANTLE_STATE_DISABLED) || (state & VANTLE_STATE_FOCUS)) return 7;
    if (VantleGetElementState(root, &state) != RESULT_OK) return 8;
    if (state & VANTLE_STATE_DISABLED) return 9;

    /* Scrolled at once so that the last paragraph's top is the list's top. */
    if (VantleScrollToView(last, VANTLE_SCROLL_TO_TOP) != RESULT_OK) return 10;
    if (VantleGetScrollInfo(list, &position, &view, &content) != RESULT_OK) return 11;
    if (position.y != 100) return 12;
    if (VantleScrollToView(list, VANTLE_SCROLL_TO_TOP | VANTLE_SCROLL_SMOOTH) != RESULT_OK)
        return 13;

    /* EMPTY is derived: the button has text, the menu's item none. */
    if (VantleGetElementState(button, &state) != RESULT_OK || (state & VANTLE_STATE_EMPTY))
        return 14;
    if (VantleGetElementState(find(root, "#menu > li:empty"), &state) != RESULT_OK) return 15;
    if (!(state & VANTLE_STATE_EMPTY)) return 16;

    /* A windowless view shows no popup windows: the calls answer and show nothing. */
    if (VantleShowPopup(menu, button, VANTLE_POPUP_BELOW) != RESULT_OK) return 17;
    if (VantleShowPopup(menu, button, VANTLE_POPUP_POINT_ON_POINT(7, 3)) != RESULT_OK) return 18;
    if (VantleGetElementState(menu, &state) != RESULT_OK || (state & VANTLE_STATE_POPUP)) return 19;

    if (PellikDestroyInstance(instance) != PELLIK_OK) return 20;

    graphics = StrovoAPI();
    if (graphics->strovo_new_image(-1, 4, &image) != STROVO_BAD_ARGUMENT) return 21;
    if (graphics->strovo_new_image(4, 4, &image) != STROVO_OK) return 22;
    if (graphics->strovo_load_image((const uint8_t*)"no image", 8, &loaded) != STROVO_FAILED)
        return 23;
    if (graphics->strovo_release_image(image) != STROVO_OK) return 24;
    if (graphics->strovo_clear_image(image) != STROVO_BAD_ARGUMENT) return 25; /* released */
    return 0;
}
