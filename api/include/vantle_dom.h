/* Elements as the host holds them, the result codes of the window and DOM functions, and the
   receivers of texts handed back by callback.

   An element handle is an opaque word from the engine's table of live elements, never an
   address: a handle of an element that has been destroyed, or one made up, is refused with
   RESULT_BAD_ELEMENT. Elements handed out carry no host reference of their own; a host that
   keeps one beyond the current call takes one with Vantle_UseElement and drops it with
   Vantle_UnuseElement. While the host holds a reference the element is not destroyed.

   Texts handed back as a return value live in one of 16 buffers per thread and kind (8-bit and
   16-bit): they stay valid until the same thread has made sixteen further calls of that kind.
   The "CB" forms call a receiver once, before they return, with a zero-terminated text that is
   valid only during the call. */
#ifndef VANTLE_DOM_H
#define VANTLE_DOM_H

#include "vantle_value.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VantleElement_* HELEMENT;

enum VANTLE_RESULT {
    RESULT_NOT_HANDLED = -1, /* done, but no behaviour of the element handled the call */
    RESULT_OK = 0,
    RESULT_BAD_WINDOW = 1,    /* the window names no view, or the element's document has none */
    RESULT_BAD_ELEMENT = 2,   /* a null, destroyed or made-up element handle */
    RESULT_NOT_IN_VIEW = 3,   /* the element is in no document or in no view */
    RESULT_BAD_PARAMETER = 4, /* a required pointer is null, an index or a mode out of range */
    RESULT_FAILED = 5         /* the operation was tried and failed */
};

/* Receivers of the "CB" forms: UTF-16 units or UTF-8 bytes, their count, the host's
   parameter. */
typedef void(VANTLE_API* VantleStringReceiver)(const VANTLE_UTF16* text, unsigned int length,
                                               void* param);
typedef void(VANTLE_API* VantleByteReceiver)(const uint8_t* bytes, unsigned int length,
                                             void* param);

/* Add and drop one host reference. RESULT_BAD_ELEMENT for a null, destroyed or made-up handle,
   else RESULT_OK. */
VANTLE_EXPORT int VANTLE_API Vantle_UseElement(HELEMENT element);
VANTLE_EXPORT int VANTLE_API Vantle_UnuseElement(HELEMENT element);

/* ---- The DOM functions. Each answers one of VANTLE_RESULT; out pointers are checked first or
   in the order each function lists, and nothing is written on failure. Texts given as 8-bit
   are UTF-8. A window argument is a window of the engine's classes; any other window (or a
   destroyed one) answers RESULT_BAD_WINDOW. ---- */

struct HWND__;

typedef struct VantleDomRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} VantleDomRect;

typedef struct VantleDomPoint {
    int32_t x;
    int32_t y;
} VantleDomPoint;

/* Called for each element found; a non-zero answer stops the walk. */
typedef int(VANTLE_API* VantleElementCallback)(HELEMENT element, void* param);
/* Negative when a goes before b. */
typedef int(VANTLE_API* VantleElementComparator)(HELEMENT a, HELEMENT b, void* param);

/* Boxes (high nibble) and origins (low nibble) of VantleGetElementLocation. */
enum VANTLE_ELEMENT_AREA {
    VANTLE_ROOT_RELATIVE = 0x01,
    VANTLE_SELF_RELATIVE = 0x02,
    VANTLE_CONTAINER_RELATIVE = 0x03,
    VANTLE_VIEW_RELATIVE = 0x04,
    VANTLE_CONTENT_BOX = 0x00,
    VANTLE_PADDING_BOX = 0x10,
    VANTLE_BORDER_BOX = 0x20,
    VANTLE_MARGIN_BOX = 0x30,
    VANTLE_BACK_IMAGE_AREA = 0x40,
    VANTLE_FORE_IMAGE_AREA = 0x50,
    VANTLE_SCROLLABLE_AREA = 0x60
};

/* Placements of VantleSetElementHtml. */
enum VANTLE_HTML_PLACEMENT {
    VANTLE_SIH_REPLACE_CONTENT = 0,
    VANTLE_SIH_INSERT_AT_START = 1,
    VANTLE_SIH_APPEND_AFTER_LAST = 2,
    VANTLE_SOH_REPLACE = 3,
    VANTLE_SOH_INSERT_BEFORE = 4,
    VANTLE_SOH_INSERT_AFTER = 5
};

/* By window. */
VANTLE_EXPORT int VANTLE_API VantleGetRootElement(struct HWND__* window, HELEMENT* out);
VANTLE_EXPORT int VANTLE_API VantleGetFocusElement(struct HWND__* window, HELEMENT* out);
VANTLE_EXPORT int VANTLE_API VantleFindElement(struct HWND__* window, VantleDomPoint point,
                                               HELEMENT* out);
/* RESULT_FAILED, *out unchanged, when no element has the UID. */
VANTLE_EXPORT int VANTLE_API VantleGetElementByUID(struct HWND__* window, int uid, HELEMENT* out);

/* Navigation and the element's fields. */
VANTLE_EXPORT int VANTLE_API VantleGetParentElement(HELEMENT element, HELEMENT* out);
VANTLE_EXPORT int VANTLE_API VantleGetChildrenCount(HELEMENT element, unsigned int* out);
VANTLE_EXPORT int VANTLE_API VantleGetNthChild(HELEMENT element, unsigned int n, HELEMENT* out);
VANTLE_EXPORT int VANTLE_API VantleGetElementIndex(HELEMENT element, unsigned int* out);
/* The tag name; the text stays valid for the life of the engine. */
VANTLE_EXPORT int VANTLE_API VantleGetElementType(HELEMENT element, const char** out);
VANTLE_EXPORT int VANTLE_API VantleGetElementUID(HELEMENT element, int* out);
VANTLE_EXPORT int VANTLE_API VantleGetElementHwnd(HELEMENT element, struct HWND__** out,
                                                  int root_window);
VANTLE_EXPORT int VANTLE_API VantleAttachHwndToElement(HELEMENT element, struct HWND__* window);
VANTLE_EXPORT int VANTLE_API VantleIsElementVisible(HELEMENT element, int* out);
VANTLE_EXPORT int VANTLE_API VantleIsElementEnabled(HELEMENT element, int* out);
VANTLE_EXPORT int VANTLE_API VantleGetElementState(HELEMENT element, unsigned int* out);
VANTLE_EXPORT int VANTLE_API VantleControlGetType(HELEMENT element, unsigned int* out);

/* Attributes. Texts handed out point into the element and stay valid until the attribute
   changes. */
VANTLE_EXPORT int VANTLE_API VantleGetAttributeCount(HELEMENT element, unsigned int* out);
VANTLE_EXPORT int VANTLE_API VantleGetNthAttribute(HELEMENT element, unsigned int n,
                                                   const char** out_name,
                                                   const VANTLE_UTF16** out_value);
VANTLE_EXPORT int VANTLE_API VantleGetAttributeByName(HELEMENT element, const char* name,
                                                      const VANTLE_UTF16** out);
/* A null value removes the attribute. */
VANTLE_EXPORT int VANTLE_API VantleSetAttributeByName(HELEMENT element, const char* name,
                                                      const VANTLE_UTF16* value);
VANTLE_EXPORT int VANTLE_API VantleClearAttributes(HELEMENT element);
/* *out is null for an empty property; the text stays valid until the next call for the same
   view. */
VANTLE_EXPORT int VANTLE_API VantleGetStyleAttribute(HELEMENT element, const char* name,
                                                     const VANTLE_UTF16** out);
/* A null value removes the property from the element's run-time style. */
VANTLE_EXPORT int VANTLE_API VantleSetStyleAttribute(HELEMENT element, const char* name,
                                                     const VANTLE_UTF16* value);

/* Text and HTML. */
VANTLE_EXPORT int VANTLE_API VantleGetElementText(HELEMENT element, const VANTLE_UTF16** out);
VANTLE_EXPORT int VANTLE_API VantleGetElementTextCB(HELEMENT element, VantleStringReceiver receiver,
                                                    void* param);
VANTLE_EXPORT int VANTLE_API VantleSetElementText(HELEMENT element, const VANTLE_UTF16* text,
                                                  unsigned int length);
VANTLE_EXPORT int VANTLE_API VantleGetElementHtml(HELEMENT element, const char** out, int outer);
VANTLE_EXPORT int VANTLE_API VantleGetElementHtmlCB(HELEMENT element, int outer,
                                                    VantleByteReceiver receiver, void* param);
/* A null buffer: *length becomes the raw text's length. Otherwise at most *length units are
   copied (private-use characters U+E000-U+F8FF as 0) and *length becomes the count copied. */
VANTLE_EXPORT int VANTLE_API VantleGetElementRawText(HELEMENT element, VANTLE_UTF16* buffer,
                                                     unsigned int* length);
VANTLE_EXPORT int VANTLE_API VantleSetElementHtml(HELEMENT element, const uint8_t* html,
                                                  unsigned int count, unsigned int placement);

/* Selectors. */
VANTLE_EXPORT int VANTLE_API VantleSelectElements(HELEMENT element, const char* selector,
                                                  VantleElementCallback callback, void* param);
VANTLE_EXPORT int VANTLE_API VantleSelectElementsW(HELEMENT element, const VANTLE_UTF16* selector,
                                                   VantleElementCallback callback, void* param);
VANTLE_EXPORT int VANTLE_API VantleSelectParent(HELEMENT element, const char* selector,
                                                unsigned int depth, HELEMENT* out);
VANTLE_EXPORT int VANTLE_API VantleSelectParentW(HELEMENT element, const VANTLE_UTF16* selector,
                                                 unsigned int depth, HELEMENT* out);

/* Geometry, scrolling and updates. */
VANTLE_EXPORT int VANTLE_API VantleGetElementLocation(HELEMENT element, VantleDomRect* out,
                                                      unsigned int area);
VANTLE_EXPORT int VANTLE_API VantleScrollToView(HELEMENT element, unsigned int flags);
VANTLE_EXPORT int VANTLE_API VantleGetScrollInfo(HELEMENT element, VantleDomPoint* position,
                                                 VantleDomRect* view_rect,
                                                 VantleDomPoint* content_size);
VANTLE_EXPORT int VANTLE_API VantleSetScrollPos(HELEMENT element, int x, int y, int smooth);
VANTLE_EXPORT int VANTLE_API VantleGetElementIntrinsicWidths(HELEMENT element, int* min_width,
                                                             int* max_width);
VANTLE_EXPORT int VANTLE_API VantleGetElementIntrinsicHeight(HELEMENT element, int width,
                                                             int* height);
VANTLE_EXPORT int VANTLE_API VantleUpdateElement(HELEMENT element, int update_window);
VANTLE_EXPORT int VANTLE_API VantleRefreshElementArea(HELEMENT element, VantleDomRect area);
VANTLE_EXPORT int VANTLE_API VantleMoveElement(HELEMENT element, int x, int y);
VANTLE_EXPORT int VANTLE_API VantleMoveElementEx(HELEMENT element, int x, int y, int width,
                                                 int height);

/* Popups. */
VANTLE_EXPORT int VANTLE_API VantleShowPopup(HELEMENT popup, HELEMENT anchor,
                                             unsigned int placement);
VANTLE_EXPORT int VANTLE_API VantleShowPopupAt(HELEMENT popup, int x, int y, unsigned int mode);
VANTLE_EXPORT int VANTLE_API VantleTrackPopupAt(HELEMENT popup, int x, int y, unsigned int mode,
                                                HELEMENT* chosen);
VANTLE_EXPORT int VANTLE_API VantleHidePopup(HELEMENT element);

/* Creation and structure. New elements come with one host reference (Vantle_UnuseElement drops
   it). */
VANTLE_EXPORT int VANTLE_API VantleCreateElement(const char* tag, const VANTLE_UTF16* text,
                                                 HELEMENT* out);
VANTLE_EXPORT int VANTLE_API VantleCloneElement(HELEMENT element, HELEMENT* out);
VANTLE_EXPORT int VANTLE_API VantleInsertElement(HELEMENT element, HELEMENT parent,
                                                 unsigned int index);
VANTLE_EXPORT int VANTLE_API VantleDetachElement(HELEMENT element);
VANTLE_EXPORT int VANTLE_API VantleDeleteElement(HELEMENT element);
/* 0 milliseconds stops the timer. */
VANTLE_EXPORT int VANTLE_API VantleSetTimer(HELEMENT element, unsigned int milliseconds,
                                            uintptr_t timer_id);
VANTLE_EXPORT int VANTLE_API VantleSetCapture(HELEMENT element);
VANTLE_EXPORT int VANTLE_API VantleReleaseCapture(HELEMENT element);
/* Sorts the children [first, end) (clamped to the child count); not stable. */
VANTLE_EXPORT int VANTLE_API VantleSortElements(HELEMENT element, unsigned int first,
                                                unsigned int end,
                                                VantleElementComparator comparator, void* param);
VANTLE_EXPORT int VANTLE_API VantleSwapElements(HELEMENT a, HELEMENT b);
/* The URL in the buffer is combined with the document's URL; the result is cut to size - 1
   units and zero-terminated. */
VANTLE_EXPORT int VANTLE_API VantleCombineURL(HELEMENT element, VANTLE_UTF16* url,
                                              unsigned int size);

#ifdef __cplusplus
}
#endif

#endif
