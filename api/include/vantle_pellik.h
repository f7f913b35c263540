/* Windowless instances: a complete view without a window that the host sizes, feeds with input
   and paints. An instance is an opaque word from the engine's table of live instances, never an
   address: a null, destroyed or made-up instance is refused with PELLIK_BAD_INSTANCE.

   The host learns what the instance needs through its callback, which gets one of the
   notification records below (all start with the code and a window word that is null for
   windowless instances): data to load, a request served, a behaviour to supply, an area to
   repaint, a timer to arm or kill, the cursor, and a request to paint now. It answers a timer by
   calling PellikTraverseUIEvent with PELLIK_INPUT_TIMER and the timer's id. Notifications come
   on the thread that drives the instance, inside the export that caused them. */
#ifndef VANTLE_PELLIK_H
#define VANTLE_PELLIK_H

#include "vantle_behavior.h"
#include "vantle_dom.h"
#include "vantle_notify.h"
#include "vantle_platform_handles.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PellikInstance_* HPELLIK;

enum PELLIK_RESULT {
    PELLIK_OK = 0,
    PELLIK_BAD_INSTANCE = 1, /* null, destroyed or made-up instance */
    PELLIK_LOAD_BYTES_FAILED = 2,
    PELLIK_LOAD_URL_FAILED = 3,
    PELLIK_BAD_PARAMETER = 4, /* null out pointer, unknown kind or request */
    PELLIK_NO_DOCUMENT = 5    /* no document, or no BODY for the size queries */
};

/* Codes of the notification records. */
enum PELLIK_NOTIFICATION {
    PELLIK_LOAD_DATA = 1,
    PELLIK_DATA_LOADED = 2,
    PELLIK_ATTACH_BEHAVIOR = 4,
    PELLIK_CALL_HOST = 5, /* record: VantleCallHostNotification (window null): a script's
                             console line (channel 1 output, 2 errors, 0 asks for input) or host
                             call */
    PELLIK_INVALIDATE_RECT = 0xB1F,
    PELLIK_SET_TIMER = 0xB20,
    PELLIK_SET_CURSOR = 0xB21,
    PELLIK_UPDATE_WINDOW = 0xB22
};

/* The callback's answers to PELLIK_LOAD_DATA. */
enum PELLIK_LOAD_ANSWER {
    PELLIK_LOAD_DEFAULT = 0, /* the engine loads it (or the data given is used) */
    PELLIK_LOAD_DISCARD = 1, /* not loaded */
    PELLIK_LOAD_DELAYED = 2  /* the host hands the data later with PellikSetDataReadyAsync */
};

/* Timer ids the instance arms; any other id is an element's timer. */
enum PELLIK_TIMER {
    PELLIK_TIMER_POSTED_WORK = 1, /* the instance has posted work to process */
    PELLIK_TIMER_ANIMATION = 2    /* the animations want their next step */
};

/* Kinds of PellikTraverseUIEvent. */
enum PELLIK_INPUT {
    PELLIK_INPUT_MOUSE = 1, /* record: VantleMouseInput */
    PELLIK_INPUT_KEY = 2,   /* record: VantleKeyInput */
    PELLIK_INPUT_TIMER = 16 /* record: PellikTimerInput */
};

/* Mouse event codes, button bits and modifier bits of the input records. */
enum VANTLE_MOUSE_EVENT {
    VANTLE_MOUSE_ENTER = 0,
    VANTLE_MOUSE_LEAVE = 1,
    VANTLE_MOUSE_MOVE = 2,
    VANTLE_MOUSE_UP = 3,
    VANTLE_MOUSE_DOWN = 4,
    VANTLE_MOUSE_DCLICK = 5,
    VANTLE_MOUSE_WHEEL = 6 /* the button word holds the signed movement in lines */
};
enum VANTLE_MOUSE_BUTTON {
    VANTLE_MAIN_MOUSE_BUTTON = 1,
    VANTLE_PROP_MOUSE_BUTTON = 2,
    VANTLE_MIDDLE_MOUSE_BUTTON = 4
};
enum VANTLE_KEY_EVENT { VANTLE_KEY_DOWN = 0, VANTLE_KEY_UP = 1, VANTLE_KEY_CHAR = 2 };
enum VANTLE_KEYBOARD_STATE {
    VANTLE_CONTROL_KEY_PRESSED = 1,
    VANTLE_SHIFT_KEY_PRESSED = 2,
    VANTLE_ALT_KEY_PRESSED = 4
};

/* PellikAdvanceFocus commands. */
enum PELLIK_FOCUS_COMMAND {
    PELLIK_FOCUS_NEXT = 0,
    PELLIK_FOCUS_PREVIOUS = 1,
    PELLIK_FOCUS_FIRST = 2,
    PELLIK_FOCUS_LAST = 3
};

/* The mouse input record; the target is not read by windowless instances, which find the
   element under the view position themselves. */
typedef struct VantleMouseInput {
    uint32_t cmd; /* one of VANTLE_MOUSE_... */
    HELEMENT target;
    VantlePoint pos;      /* in the target */
    VantlePoint pos_view; /* in the view */
    uint32_t button_state;
    uint32_t alt_state;
} VantleMouseInput;

/* The key input record; a windowless instance sends it to its focus element. */
typedef struct VantleKeyInput {
    uint32_t cmd; /* one of VANTLE_KEY_... */
    HELEMENT target;
    uint32_t key_code; /* the virtual key, or the character of VANTLE_KEY_CHAR */
    uint32_t alt_state;
} VantleKeyInput;

typedef struct PellikTimerInput {
    uint32_t timer_id;
} PellikTimerInput;

/* The start of every notification record. */
typedef struct PellikNotification {
    uint32_t code;
    HWND window; /* null for windowless instances */
} PellikNotification;

/* PELLIK_LOAD_DATA: fill out_data and out_data_size, call PellikSetDataReady, answer
   PELLIK_LOAD_DELAYED and call PellikSetDataReadyAsync with the request later, or answer
   PELLIK_LOAD_DEFAULT. The url is valid during the call; out_data must stay valid until the
   callback returns. */
typedef struct PellikLoadDataNotification {
    uint32_t code;
    HWND window;
    const VANTLE_UTF16* url;
    const uint8_t* out_data;
    uint32_t out_data_size;
    uint32_t data_type; /* 0 document, 1 image, 2 style sheet, 3 cursor, 4 script, 5 raw data */
    void* request;      /* the request's handle for PellikSetDataReadyAsync */
    HELEMENT requester;
    HELEMENT initiator;
} PellikLoadDataNotification;

/* PELLIK_DATA_LOADED: a request was served. */
typedef struct PellikDataLoadedNotification {
    uint32_t code;
    HWND window;
    const VANTLE_UTF16* url;
    const uint8_t* data;
    uint32_t data_size;
    uint32_t data_type;
    uint32_t status;
} PellikDataLoadedNotification;

/* PELLIK_ATTACH_BEHAVIOR: an element names a behaviour the engine does not know; a host that
   knows it sets element_proc (and element_tag), which then gets the element's events. */
typedef struct PellikAttachBehaviorNotification {
    uint32_t code;
    HWND window;
    HELEMENT element;
    const char* behavior_name;
    VantleElementProc element_proc;
    void* element_tag;
} PellikAttachBehaviorNotification;

/* PELLIK_INVALIDATE_RECT: the area of the view to paint again (right and bottom exclusive). */
typedef struct PellikInvalidateRectNotification {
    uint32_t code;
    HWND window;
    VantleRect area;
} PellikInvalidateRectNotification;

/* PELLIK_SET_TIMER: call PellikTraverseUIEvent with the timer's id after elapse milliseconds
   (and every elapse milliseconds after that) until the same id comes with elapse 0. */
typedef struct PellikSetTimerNotification {
    uint32_t code;
    HWND window;
    uint32_t timer_id;
    uint32_t elapse;
} PellikSetTimerNotification;

/* PELLIK_SET_CURSOR: the cursor the host should show over the view. */
typedef struct PellikSetCursorNotification {
    uint32_t code;
    HWND window;
    uint32_t cursor_id;
} PellikSetCursorNotification;

/* PELLIK_UPDATE_WINDOW (PellikNotification): paint the invalidated areas now. */

typedef int(VANTLE_API* PellikCallback)(HPELLIK instance, void* record);

/* A new instance, held by the host until PellikDestroyInstance; null when memory ran out. */
VANTLE_EXPORT HPELLIK VANTLE_API PellikCreateInstance(void);
/* Shuts the instance's view down and drops the host's hold; the handle is refused after. */
VANTLE_EXPORT int VANTLE_API PellikDestroyInstance(HPELLIK instance);
/* A file path or file: URL, or an http: or https: URL; PELLIK_LOAD_URL_FAILED (with the blank
   document shown) when it cannot be loaded. */
VANTLE_EXPORT int VANTLE_API PellikLoadFromFile(HPELLIK instance, const VANTLE_UTF16* url);
/* The bytes as the document found at the base URL; PELLIK_LOAD_BYTES_FAILED when they give no
   document. */
VANTLE_EXPORT int VANTLE_API PellikLoadFromBytes(HPELLIK instance, const VANTLE_UTF16* base_url,
                                                 const uint8_t* bytes, unsigned int count);
/* The view's place on the host's surface and its size; the window is not used. */
VANTLE_EXPORT int VANTLE_API PellikReplace(HPELLIK instance, HWND unused, int x, int y, int width,
                                           int height);
/* Paints the view, of that size, at (x, y) of the host's device context. PELLIK_BAD_INSTANCE,
   PELLIK_NO_DOCUMENT, PELLIK_BAD_PARAMETER for a null device context. */
VANTLE_EXPORT int VANTLE_API PellikRender(HPELLIK instance, HDC dc, int x, int y, int width,
                                          int height);
/* Paints the area (x, y, width, height) of the view, sized as the bitmap, onto the bitmap. A
   32-bit DIB section ends in premultiplied alpha: where the document paints nothing, all four
   bytes are 0. */
VANTLE_EXPORT int VANTLE_API PellikRenderOnBitmap(HPELLIK instance, HBITMAP bitmap, int x, int y,
                                                  int width, int height);
/* Runs the pending updates (restyle, layout) at once. PELLIK_BAD_INSTANCE, PELLIK_NO_DOCUMENT. */
VANTLE_EXPORT int VANTLE_API PellikUpdateView(HPELLIK instance);
/* The data of the PELLIK_LOAD_DATA notification under way (the url is not used). */
VANTLE_EXPORT int VANTLE_API PellikSetDataReady(HPELLIK instance, const VANTLE_UTF16* url,
                                                const uint8_t* data, unsigned int count);
/* The data of a request answered PELLIK_LOAD_DELAYED, or, with a null request, data for the
   URL handed to the document as if it had asked for it. */
VANTLE_EXPORT int VANTLE_API PellikSetDataReadyAsync(HPELLIK instance, const VANTLE_UTF16* url,
                                                     const uint8_t* data, unsigned int count,
                                                     void* request);
/* *out becomes the document's minimal width in pixels. PELLIK_BAD_INSTANCE, PELLIK_BAD_PARAMETER
   for a null out, PELLIK_NO_DOCUMENT without a document or its BODY. */
VANTLE_EXPORT int VANTLE_API PellikGetDocumentMinWidth(HPELLIK instance, int* out);
/* *out becomes the document's height laid out at the view's width. Results as
   PellikGetDocumentMinWidth. */
VANTLE_EXPORT int VANTLE_API PellikGetDocumentMinHeight(HPELLIK instance, int* out);
/* Comma-separated media names, each set true after the media variables were cleared. */
VANTLE_EXPORT int VANTLE_API PellikSetMediaType(HPELLIK instance, const VANTLE_UTF16* media);
/* Keeps the host's word for the instance (the engine never reads it). PELLIK_BAD_INSTANCE. */
VANTLE_EXPORT int VANTLE_API PellikSetTag(HPELLIK instance, void* tag);
/* *out becomes the word of PellikSetTag (null until set). PELLIK_BAD_INSTANCE,
   PELLIK_BAD_PARAMETER for a null out. */
VANTLE_EXPORT int VANTLE_API PellikGetTag(HPELLIK instance, void** out);
/* *out becomes the document's root element, null without a document (no host reference).
   PELLIK_BAD_INSTANCE, PELLIK_BAD_PARAMETER for a null out. */
VANTLE_EXPORT int VANTLE_API PellikGetRootElement(HPELLIK instance, HELEMENT* out);
/* The element under the view point (open popups first); null when none. */
VANTLE_EXPORT int VANTLE_API PellikFindElement(HPELLIK instance, int x, int y, HELEMENT* out);
/* The host's receiver of the instance's notifications (null: none), called on the instance's
   thread with records that live only during the call. PELLIK_BAD_INSTANCE. */
VANTLE_EXPORT int VANTLE_API PellikSetCallback(HPELLIK instance, PellikCallback callback);
/* Moves the focus by one of PELLIK_FOCUS_...; *handled becomes 1 when it moved. */
VANTLE_EXPORT int VANTLE_API PellikAdvanceFocus(HPELLIK instance, unsigned int command,
                                                int* handled);
/* Input of one of PELLIK_INPUT_ (mouse, key or timer record, read during the call only);
   *handled becomes 1 when the document handled it, else 0. PELLIK_BAD_INSTANCE,
   PELLIK_BAD_PARAMETER for a null record or handled or another kind. */
VANTLE_EXPORT int VANTLE_API PellikTraverseUIEvent(HPELLIK instance, unsigned int kind,
                                                   void* record, int* handled);

#ifdef __cplusplus
}
#endif

#endif
