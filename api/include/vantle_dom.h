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
/* Drops one host reference taken by Vantle_UseElement or given with a new element; the
   element may be destroyed then. RESULT_BAD_ELEMENT for a null, destroyed or made-up handle. */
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

/* Bits of VantleScrollToView's flags. */
#define VANTLE_SCROLL_TO_TOP 0x01u /* the element's top goes to the top of the view */
#define VANTLE_SCROLL_SMOOTH 0x10u /* animated; without it the view jumps at once */

/* Placements of VantleShowPopup, numbered
   like the keys of a numeric keypad: the popup's point of the key's name goes on the same point
   of the anchor. BELOW, ABOVE, MIDDLE_LEFT, MIDDLE_RIGHT, LEFT_OF and RIGHT_OF turn to the
   opposite side (at most twice) when the popup does not fit. */
enum VANTLE_POPUP_PLACEMENT {
    VANTLE_POPUP_BOTTOM_LEFT = 1,
    VANTLE_POPUP_BELOW = 2, /* below the anchor, left edges aligned (right edges for rtl) */
    VANTLE_POPUP_BOTTOM_RIGHT = 3,
    VANTLE_POPUP_MIDDLE_LEFT = 4,
    VANTLE_POPUP_CENTER = 5,
    VANTLE_POPUP_MIDDLE_RIGHT = 6,
    VANTLE_POPUP_TOP_LEFT = 7,
    VANTLE_POPUP_ABOVE = 8, /* above the anchor, left edges aligned (right edges for rtl) */
    VANTLE_POPUP_TOP_RIGHT = 9,
    VANTLE_POPUP_LEFT_OF = 20, /* the popup's top-right on the anchor's top-left */
    VANTLE_POPUP_RIGHT_OF = 22 /* the popup's top-left on the anchor's top-right */
};
/* A placement that puts the popup's keypad point (1-9) on the anchor's keypad point (1-9),
   moved into the screen once, never turned. */
#define VANTLE_POPUP_POINT_ON_POINT(popup_point, anchor_point)                                     \
    ((((unsigned int)(popup_point)&0xFu) << 16) | ((unsigned int)(anchor_point)&0xFu))

/* Bits of the state VantleGetElementState answers (the low 32 bits of the element's state). */
#define VANTLE_STATE_LINK 0x00000001u        /* a hyperlink */
#define VANTLE_STATE_HOVER 0x00000002u       /* the mouse is over it */
#define VANTLE_STATE_ACTIVE 0x00000004u      /* pressed */
#define VANTLE_STATE_FOCUS 0x00000008u       /* it has the focus */
#define VANTLE_STATE_VISITED 0x00000010u     /* a visited link */
#define VANTLE_STATE_CURRENT 0x00000020u     /* the current item of its container */
#define VANTLE_STATE_CHECKED 0x00000040u     /* checked */
#define VANTLE_STATE_DISABLED 0x00000080u    /* disabled, itself or an ancestor */
#define VANTLE_STATE_READONLY 0x00000100u    /* read-only, itself or an ancestor */
#define VANTLE_STATE_EXPANDED 0x00000200u    /* expanded; never with COLLAPSED */
#define VANTLE_STATE_COLLAPSED 0x00000400u   /* collapsed; never with EXPANDED */
#define VANTLE_STATE_INCOMPLETE 0x00000800u  /* its content (an image) is still loading */
#define VANTLE_STATE_ANIMATING 0x00001000u   /* an animation runs on it */
#define VANTLE_STATE_FOCUSABLE 0x00002000u   /* it takes the focus */
#define VANTLE_STATE_ANCHOR 0x00004000u      /* the element a selection starts at */
#define VANTLE_STATE_SYNTHETIC 0x00008000u   /* made by the engine (generated menus) */
#define VANTLE_STATE_OWNS_POPUP 0x00010000u  /* a popup shown for it is open */
#define VANTLE_STATE_TAB_FOCUS 0x00020000u   /* the focus came from the keyboard */
#define VANTLE_STATE_EMPTY 0x00040000u       /* it has no content */
#define VANTLE_STATE_BUSY 0x00080000u        /* it waits for data */
#define VANTLE_STATE_DRAG_OVER 0x00100000u   /* a dragged element is over it */
#define VANTLE_STATE_DROP_TARGET 0x00200000u /* it accepts the element being dragged */
#define VANTLE_STATE_MOVING 0x00400000u      /* the image of an element being moved */
#define VANTLE_STATE_COPYING 0x00800000u     /* the image of an element being copied */
#define VANTLE_STATE_DRAG_SOURCE 0x01000000u /* being dragged */
#define VANTLE_STATE_DROP_MARKER 0x02000000u /* the marker of a drop position */
#define VANTLE_STATE_PRESSED 0x04000000u     /* the main button went down on it and is down */
#define VANTLE_STATE_POPUP 0x08000000u       /* shown as a popup */
#define VANTLE_STATE_IS_LTR 0x10000000u      /* left-to-right; never with IS_RTL */
#define VANTLE_STATE_IS_RTL 0x20000000u      /* right-to-left; never with IS_LTR */
#define VANTLE_STATE_TAB_STOP 0x40000000u    /* a tab stop without tabindex; not with NO_TAB_STOP */
#define VANTLE_STATE_NO_TAB_STOP 0x80000000u /* never takes the focus; never with TAB_STOP */

/* By window. */
/* *out becomes the view's document element (no host reference). RESULT_BAD_WINDOW,
   RESULT_BAD_PARAMETER for a null out. */
VANTLE_EXPORT int VANTLE_API VantleGetRootElement(struct HWND__* window, HELEMENT* out);
/* *out becomes the view's focus element, null when none. RESULT_BAD_WINDOW, RESULT_BAD_PARAMETER
   for a null out. The handle carries no host reference. */
VANTLE_EXPORT int VANTLE_API VantleGetFocusElement(struct HWND__* window, HELEMENT* out);
/* *out becomes the element under the point of the view (open popups first, topmost first),
   null when none. RESULT_BAD_WINDOW, RESULT_BAD_PARAMETER for a null out. No host reference. */
VANTLE_EXPORT int VANTLE_API VantleFindElement(struct HWND__* window, VantleDomPoint point,
                                               HELEMENT* out);
/* *out becomes the element of the window's document with the UID (no host reference).
   RESULT_BAD_PARAMETER, RESULT_BAD_WINDOW, RESULT_FAILED with *out unchanged when none has it. */
VANTLE_EXPORT int VANTLE_API VantleGetElementByUID(struct HWND__* window, int uid, HELEMENT* out);

/* Navigation and the element's fields. */
/* *out becomes the element's parent, null for the root (no host reference).
   RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetParentElement(HELEMENT element, HELEMENT* out);
/* *out becomes the number of the element's children. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetChildrenCount(HELEMENT element, unsigned int* out);
/* *out becomes child n (no host reference). RESULT_BAD_PARAMETER for a null out or n past the
   last child, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetNthChild(HELEMENT element, unsigned int n, HELEMENT* out);
/* *out becomes the element's index among its parent's children (0 without a parent).
   RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementIndex(HELEMENT element, unsigned int* out);
/* *out becomes the element's tag name, which stays valid for the life of the engine.
   RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementType(HELEMENT element, const char** out);
/* *out becomes the element's UID, unique in the process, for VantleGetElementByUID.
   RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementUID(HELEMENT element, int* out);
/* *out becomes the element's own window when it hosts one and root_window is 0; otherwise the
   window of the nearest element upwards that hosts one (the view's window at the top), or with
   root_window set the outermost root's. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW without a document. The window stays the engine's. */
VANTLE_EXPORT int VANTLE_API VantleGetElementHwnd(HELEMENT element, struct HWND__** out,
                                                  int root_window);
/* The element hosts the window from now on (null detaches it); the window stays the host's.
   RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a document, RESULT_BAD_PARAMETER when it already
   hosts a window and the new one is not null. */
VANTLE_EXPORT int VANTLE_API VantleAttachHwndToElement(HELEMENT element, struct HWND__* window);
/* *out becomes 1 when neither the element nor an ancestor is hidden (styles are not resolved
   for it), else 0. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleIsElementVisible(HELEMENT element, int* out);
/* *out becomes 0 when the element or an ancestor is disabled, else 1. RESULT_BAD_PARAMETER,
   RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleIsElementEnabled(HELEMENT element, int* out);
/* *out becomes the element's state, VANTLE_STATE_ bits, with the derived bits (disabled and
   read-only from the ancestors, focusable, empty). RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementState(HELEMENT element, unsigned int* out);
/* *out becomes the element's control type (0 for an element that is no control).
   RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleControlGetType(HELEMENT element, unsigned int* out);

/* Attributes. Texts handed out point into the element and stay valid until the attribute
   changes. */
/* *out becomes the number of the element's attributes. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetAttributeCount(HELEMENT element, unsigned int* out);
/* Each non-null out becomes the name (UTF-8) or the value of attribute n; both stay the
   element's. RESULT_BAD_PARAMETER when both are null or n is past the last, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetNthAttribute(HELEMENT element, unsigned int n,
                                                   const char** out_name,
                                                   const VANTLE_UTF16** out_value);
/* *out becomes the value of the attribute of the UTF-8 name, null when it has none; the text
   stays the element's. RESULT_BAD_PARAMETER for a null name or out, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetAttributeByName(HELEMENT element, const char* name,
                                                      const VANTLE_UTF16** out);
/* Sets the attribute of the UTF-8 name to a copy of the value, or removes it for a null value;
   the element is told and restyled as needed. RESULT_BAD_PARAMETER for a null or empty name,
   RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleSetAttributeByName(HELEMENT element, const char* name,
                                                      const VANTLE_UTF16* value);
/* Removes every attribute as a null value in VantleSetAttributeByName does: the element is told
   of each and restyled as the document's rules need. RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleClearAttributes(HELEMENT element);
/* *out becomes the text of the element's resolved style property of the UTF-8 name (custom
   properties with a leading "-"), null for an empty one; the text stays valid until the next
   call for the same view. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a
   document; null without a view. */
VANTLE_EXPORT int VANTLE_API VantleGetStyleAttribute(HELEMENT element, const char* name,
                                                     const VANTLE_UTF16** out);
/* Sets one property of the element's run-time style from the text (copied), or removes it for a
   null value; the element is restyled. RESULT_BAD_PARAMETER for a null name, RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleSetStyleAttribute(HELEMENT element, const char* name,
                                                     const VANTLE_UTF16* value);

/* Text and HTML. */
/* *out becomes the element's text, trailing white space removed, in a rotating buffer of the
   thread. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementText(HELEMENT element, const VANTLE_UTF16** out);
/* Passes the element's text, trailing white space removed, to receiver(text, length, param)
   once. RESULT_BAD_PARAMETER for a null receiver, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementTextCB(HELEMENT element, VantleStringReceiver receiver,
                                                    void* param);
/* Replaces the element's content by length UTF-16 units of text; the text stays the host's.
   RESULT_BAD_PARAMETER for a null text or a length past INT_MAX, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleSetElementText(HELEMENT element, const VANTLE_UTF16* text,
                                                  unsigned int length);
/* *out becomes the element's HTML as UTF-8 (with its own tag when outer is not 0), in a rotating
   buffer of the thread. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementHtml(HELEMENT element, const char** out, int outer);
/* Passes the same bytes to receiver(bytes, count, param) once. RESULT_BAD_PARAMETER for a null
   receiver, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementHtmlCB(HELEMENT element, int outer,
                                                    VantleByteReceiver receiver, void* param);
/* The raw text of a text element: with a null buffer *length becomes its length; otherwise at
   most *length units go into the host's buffer (private-use characters U+E000-U+F8FF as 0) and
   *length becomes the count copied. RESULT_BAD_PARAMETER for a null length, RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleGetElementRawText(HELEMENT element, VANTLE_UTF16* buffer,
                                                     unsigned int* length);
/* Parses count bytes of UTF-8 HTML (a byte-order mark is skipped) and puts it where a
   VANTLE_HTML_PLACEMENT says. RESULT_BAD_PARAMETER for no bytes, RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW without a document, RESULT_BAD_WINDOW without a view, RESULT_FAILED for
   another placement or a failed insertion. The bytes stay the host's. */
VANTLE_EXPORT int VANTLE_API VantleSetElementHtml(HELEMENT element, const uint8_t* html,
                                                  unsigned int count, unsigned int placement);

/* Selectors. */
/* Passes each element of the element's subtree that matches the UTF-8 selector list, in document
   order, to callback(element, param) until it answers non-zero (no host references); a selector
   that does not parse selects nothing. RESULT_BAD_PARAMETER for a null callback,
   RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleSelectElements(HELEMENT element, const char* selector,
                                                  VantleElementCallback callback, void* param);
/* VantleSelectElements with a UTF-16 selector. */
VANTLE_EXPORT int VANTLE_API VantleSelectElementsW(HELEMENT element, const VANTLE_UTF16* selector,
                                                   VantleElementCallback callback, void* param);
/* *out becomes the nearest of the element and its ancestors, up to depth levels (0: all), that
   matches the UTF-8 selector list, null when none (no host reference). RESULT_BAD_ELEMENT,
   RESULT_BAD_PARAMETER for a null out or selector. */
VANTLE_EXPORT int VANTLE_API VantleSelectParent(HELEMENT element, const char* selector,
                                                unsigned int depth, HELEMENT* out);
/* VantleSelectParent with a UTF-16 selector. */
VANTLE_EXPORT int VANTLE_API VantleSelectParentW(HELEMENT element, const VANTLE_UTF16* selector,
                                                 unsigned int depth, HELEMENT* out);

/* Geometry, scrolling and updates. */
/* *out becomes the element's box in the coordinates of an origin, area being a box and an origin
   of VANTLE_ELEMENT_AREA ORed. RESULT_BAD_PARAMETER, RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without
   a view. */
VANTLE_EXPORT int VANTLE_API VantleGetElementLocation(HELEMENT element, VantleDomRect* out,
                                                      unsigned int area);
/* Brings the view's layout up to date and scrolls the element into view as the VANTLE_SCROLL_
   flags say. RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a document; nothing without a view. */
VANTLE_EXPORT int VANTLE_API VantleScrollToView(HELEMENT element, unsigned int flags);
/* Writes the element's scroll position, its scroll viewport (from its padding box) and the
   size of its content. RESULT_BAD_ELEMENT, RESULT_BAD_PARAMETER for any null out,
   RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleGetScrollInfo(HELEMENT element, VantleDomPoint* position,
                                                 VantleDomRect* view_rect,
                                                 VantleDomPoint* content_size);
/* Scrolls the element to (x, y), animated when smooth is not 0 and the window scrolls smoothly.
   RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleSetScrollPos(HELEMENT element, int x, int y, int smooth);
/* Writes the element's minimal and maximal intrinsic content widths. RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW without a view, RESULT_BAD_PARAMETER for a null out. */
VANTLE_EXPORT int VANTLE_API VantleGetElementIntrinsicWidths(HELEMENT element, int* min_width,
                                                             int* max_width);
/* *height becomes the element's content height laid out at the content width given; its own
   width is kept. RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a view, RESULT_BAD_PARAMETER. */
VANTLE_EXPORT int VANTLE_API VantleGetElementIntrinsicHeight(HELEMENT element, int width,
                                                             int* height);
/* Measures the element again and runs the view's pending updates now; with update_window set the
   window is then repainted at once. RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a document,
   RESULT_BAD_WINDOW without a view. */
VANTLE_EXPORT int VANTLE_API VantleUpdateElement(HELEMENT element, int update_window);
/* Repaints the area (element coordinates; right and bottom exclusive) of the element.
   RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a document, RESULT_BAD_WINDOW without a view. */
VANTLE_EXPORT int VANTLE_API VantleRefreshElementArea(HELEMENT element, VantleDomRect area);
/* Places the element at the view point (x, y), its size unchanged. RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleMoveElement(HELEMENT element, int x, int y);
/* The same with a size. RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleMoveElementEx(HELEMENT element, int x, int y, int width,
                                                 int height);

/* Popups. */
/* Shows the popup element next to the anchor, animated, with a VANTLE_POPUP_PLACEMENT or a
   VANTLE_POPUP_POINT_ON_POINT. RESULT_BAD_ELEMENT when either is null, RESULT_NOT_IN_VIEW without
   a document, RESULT_BAD_WINDOW without a view; RESULT_OK also when the popup was not shown. */
VANTLE_EXPORT int VANTLE_API VantleShowPopup(HELEMENT popup, HELEMENT anchor,
                                             unsigned int placement);
/* Shows the popup at the view point (x, y), its parent as the anchor: the high 16 bits of mode
   are the popup's keypad point (1-9) put on the point, a non-zero low half animates.
   RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a document, RESULT_BAD_WINDOW without a view. */
VANTLE_EXPORT int VANTLE_API VantleShowPopupAt(HELEMENT popup, int x, int y, unsigned int mode);
/* Shows the popup menu at the view point with its top-left there (animated when mode is not 0)
   and runs the thread's messages until it closes; *chosen (may be null) becomes the item chosen
   or null, without a host reference. RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW, RESULT_BAD_WINDOW. */
VANTLE_EXPORT int VANTLE_API VantleTrackPopupAt(HELEMENT popup, int x, int y, unsigned int mode,
                                                HELEMENT* chosen);
/* Closes the popup window of the element or of its nearest ancestor shown in one; nothing when
   none is. RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleHidePopup(HELEMENT element);

/* Creation and structure. New elements come with one host reference (Vantle_UnuseElement drops
   it). */
/* *out becomes a new element of the tag (an unknown tag is registered) without a parent,
   holding the text when it is not null or empty, with one host reference that the host drops
   with Vantle_UnuseElement. RESULT_BAD_PARAMETER for a null or empty tag or a null out,
   RESULT_FAILED. */
VANTLE_EXPORT int VANTLE_API VantleCreateElement(const char* tag, const VANTLE_UTF16* text,
                                                 HELEMENT* out);
/* *out becomes a deep copy of the element without a parent, with one host reference that the
   host drops with Vantle_UnuseElement. RESULT_BAD_ELEMENT, RESULT_BAD_PARAMETER. */
VANTLE_EXPORT int VANTLE_API VantleCloneElement(HELEMENT element, HELEMENT* out);
/* Moves the element (out of its old parent) into the parent at the index. RESULT_BAD_ELEMENT
   when either is null, RESULT_BAD_PARAMETER when the parent lies inside the element,
   RESULT_FAILED when the parent does not take such a child. */
VANTLE_EXPORT int VANTLE_API VantleInsertElement(HELEMENT element, HELEMENT parent,
                                                 unsigned int index);
/* Takes the element out of its parent (the parent is measured again); the element lives on
   while a host reference holds it. RESULT_BAD_ELEMENT. */
VANTLE_EXPORT int VANTLE_API VantleDetachElement(HELEMENT element);
/* Takes the element out of its view and its parent. RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without
   a document, RESULT_BAD_WINDOW without a view. */
VANTLE_EXPORT int VANTLE_API VantleDeleteElement(HELEMENT element);
/* Starts (or restarts) the element's timer of the id, every milliseconds ms, or stops it for 0;
   each tick reaches the element's handlers (VANTLE_HANDLE_TIMER). RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleSetTimer(HELEMENT element, unsigned int milliseconds,
                                            uintptr_t timer_id);
/* The element takes the mouse capture of its view. RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without
   a document, RESULT_BAD_WINDOW without a view. */
VANTLE_EXPORT int VANTLE_API VantleSetCapture(HELEMENT element);
/* The element's view releases the mouse capture. Results as VantleSetCapture. */
VANTLE_EXPORT int VANTLE_API VantleReleaseCapture(HELEMENT element);
/* Sorts the children [first, end) (clamped to the child count) by comparator(a, b, param),
   negative when a goes first; not stable. RESULT_BAD_ELEMENT, RESULT_BAD_PARAMETER for a null
   comparator. */
VANTLE_EXPORT int VANTLE_API VantleSortElements(HELEMENT element, unsigned int first,
                                                unsigned int end,
                                                VantleElementComparator comparator, void* param);
/* The two elements exchange their places in the tree. RESULT_BAD_ELEMENT when either is null,
   RESULT_BAD_PARAMETER for the same element twice, or for elements of different parents and
   kinds. */
VANTLE_EXPORT int VANTLE_API VantleSwapElements(HELEMENT a, HELEMENT b);
/* The URL in the host's buffer of size units (read up to its zero or the size) is combined with
   the document's URL and written back, cut to size - 1 units and zero-terminated.
   RESULT_BAD_PARAMETER for a null buffer or a size of 0, RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW
   without a document. */
VANTLE_EXPORT int VANTLE_API VantleCombineURL(HELEMENT element, VANTLE_UTF16* url,
                                              unsigned int size);

#ifdef __cplusplus
}
#endif

#endif
