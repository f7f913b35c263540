/* Native behaviours: a host callback that takes part in an element's (or a view's) event
   handling, and behaviour libraries that documents name in their style as library:name.

   The callback is called as callback(tag, element, group, params) and answers non-zero when it
   handled the event. The group is one of VANTLE_HANDLE_..., and params points to the record of
   that group below (none for VANTLE_HANDLE_SIZE). Records live only during the call. Elements in
   records are handles of the engine's table of live elements (vantle_dom.h).

   When a behaviour is attached, the callback is first asked for its subscriptions: group
   VANTLE_SUBSCRIPTIONS_REQUEST with a uint32_t that starts as 0xFFFFFFFF; a callback that
   answers non-zero and writes a mask of groups into it receives only the events of those groups
   afterwards (and the initialisation calls). Then it gets VANTLE_HANDLE_INITIALIZATION with
   VANTLE_BEHAVIOR_ATTACH, and when the behaviour is taken off, with VANTLE_BEHAVIOR_DETACH.

   Behaviour libraries are loaded only from the folder set with VantleSetBehaviorLibraryFolder
   (none by default: no library loads), by a bare name (no path separator, no ".."), never for a
   document that came over http: or https:. A behaviour "lib:name" loads lib.so from that
   folder once (a library that fails is not tried again) and asks its exported factory
   "VantleBehaviorFactory" for the behaviour "name". */
#ifndef VANTLE_BEHAVIOR_H
#define VANTLE_BEHAVIOR_H

#include "vantle_dom.h"
#include "vantle_script.h"

#ifdef __cplusplus
extern "C" {
#endif

struct HDC__;
/* A device context of the platform's GDI. */
typedef struct HDC__* VantleDC;

typedef int(VANTLE_API* VantleElementProc)(void* tag, HELEMENT element, unsigned int group,
                                           void* params);

/* A library's export "VantleBehaviorFactory": non-zero with *proc set makes the behaviour. */
typedef int(VANTLE_API* VantleBehaviorFactoryProc)(const char* name, HELEMENT element,
                                                   VantleElementProc* proc, void** tag);

enum VANTLE_EVENT_GROUP {
    VANTLE_HANDLE_INITIALIZATION = 0,
    VANTLE_HANDLE_MOUSE = 1,
    VANTLE_HANDLE_KEY = 2,
    VANTLE_HANDLE_FOCUS = 4,
    VANTLE_HANDLE_SCROLL = 8,
    VANTLE_HANDLE_TIMER = 16,
    VANTLE_HANDLE_SIZE = 32,
    VANTLE_HANDLE_DRAW = 64,
    VANTLE_HANDLE_DATA_ARRIVED = 128,
    VANTLE_HANDLE_BEHAVIOR_EVENT = 256,
    VANTLE_HANDLE_METHOD_CALL = 512,
    VANTLE_HANDLE_SCRIPTING_METHOD_CALL = 1024,
    VANTLE_HANDLE_SCRIPT_CALL = 2048,
    VANTLE_HANDLE_EXCHANGE = 4096,
    VANTLE_HANDLE_GESTURE = 8192,
    VANTLE_HANDLE_ALL = 0xFFFF
};
/* The group of the subscription query. */
#define VANTLE_SUBSCRIPTIONS_REQUEST 0xFFFFFFFFu

enum VANTLE_BEHAVIOR_COMMAND { VANTLE_BEHAVIOR_DETACH = 0, VANTLE_BEHAVIOR_ATTACH = 1 };
enum VANTLE_DRAW_LAYER {
    VANTLE_DRAW_BACKGROUND = 0,
    VANTLE_DRAW_CONTENT = 1,
    VANTLE_DRAW_FOREGROUND = 2
};
/* Method ids of the value calls in VantleMethodParams. */
enum VANTLE_VALUE_METHOD {
    VANTLE_IS_EMPTY = 252,
    VANTLE_GET_VALUE = 253,
    VANTLE_SET_VALUE = 254,
    VANTLE_CALL_BY_NAME = 255
};

typedef struct VantlePoint {
    int32_t x;
    int32_t y;
} VantlePoint;

typedef struct VantleRect {
    int32_t left;
    int32_t top;
    int32_t right; /* exclusive */
    int32_t bottom;
} VantleRect;

typedef struct VantleInitializationParams {
    uint32_t cmd; /* VANTLE_BEHAVIOR_ATTACH or VANTLE_BEHAVIOR_DETACH */
} VantleInitializationParams;

/* cmd is the event's code word: the group's code with the flags 0x8000 (sinking phase),
   0x10000 (handled) and, for the mouse, 0x100 (dragging). */
typedef struct VantleMouseParams {
    uint32_t cmd;
    HELEMENT target;
    VantlePoint pos;      /* in the element */
    VantlePoint pos_view; /* in the view */
    uint32_t button_state;
    uint32_t alt_state;
    int32_t cursor_type; /* -1 on entry; another value, when handled, becomes the cursor */
    int32_t is_on_icon;
    HELEMENT dragging; /* written back when handled */
    uint32_t dragging_mode;
} VantleMouseParams;

typedef struct VantleKeyParams {
    uint32_t cmd;
    HELEMENT target;
    uint32_t key_code;  /* written back */
    uint32_t alt_state; /* written back */
} VantleKeyParams;

typedef struct VantleFocusParams {
    uint32_t cmd;
    HELEMENT target;
    int32_t by_mouse_click;
} VantleFocusParams;

typedef struct VantleScrollParams {
    uint32_t cmd;
    HELEMENT target;
    int32_t pos;
    int32_t vertical;
} VantleScrollParams;

typedef struct VantleGestureParams {
    uint32_t cmd;
    HELEMENT target;
    VantlePoint pos;
    VantlePoint pos_view;
    uint32_t flags;
    uint32_t delta_time;
    VantlePoint delta_xy;
    double delta_v;
} VantleGestureParams;

typedef struct VantleBehaviorEventParams {
    uint32_t cmd;
    HELEMENT target;
    HELEMENT source;
    uint32_t reason;
    VantleValue data; /* undefined; cleared after the call */
} VantleBehaviorEventParams;

typedef struct VantleTimerParams {
    uintptr_t timer_id; /* as given to the element's timer by the host */
} VantleTimerParams;

typedef struct VantleDrawParams {
    uint32_t cmd; /* one of VANTLE_DRAW_... */
    VantleDC dc;
    VantleRect area;
    uint32_t reserved;
} VantleDrawParams;

typedef struct VantleDataArrivedParams {
    HELEMENT initiator;
    const uint8_t* data;
    uint32_t data_size;
    uint32_t data_type; /* the request's kind: 0 document, 1 image, 2 style sheet, ... */
    uint32_t status;
    const VANTLE_UTF16* uri;
} VantleDataArrivedParams;

/* The record of VANTLE_HANDLE_METHOD_CALL: the host's own record passed through, or one of
   these for the value calls. */
typedef struct VantleMethodParams {
    uint32_t method_id;
} VantleMethodParams;

typedef struct VantleValueParams {
    uint32_t method_id; /* VANTLE_GET_VALUE or VANTLE_SET_VALUE */
    VantleValue value;
} VantleValueParams;

typedef struct VantleIsEmptyParams {
    uint32_t method_id; /* VANTLE_IS_EMPTY */
    uint32_t is_empty;
} VantleIsEmptyParams;

typedef struct VantleScriptingMethodParams {
    const char* name;
    const VantleValue* argv;
    uint32_t argc;
    VantleValue result; /* copied to the caller, handled or not */
} VantleScriptingMethodParams;

/* A script's call of an element method that nothing else defines, with the script values as
   the script side passes them. */
typedef struct VantleScriptCallParams {
    HVM vm;
    uint32_t reserved; /* 0 */
    const uint64_t* argv;
    int32_t argc;
    uint64_t result; /* written back when handled */
} VantleScriptCallParams;

/* The folder (UTF-8) from which behaviour libraries load; null or empty: none. Answers 1, or 0
   when memory ran out (the folder stays as it was). */
VANTLE_EXPORT int VANTLE_API VantleSetBehaviorLibraryFolder(const char* folder);

#ifdef __cplusplus
}
#endif

#endif
