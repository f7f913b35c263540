/* The DOM event and call functions: native event handlers on elements and windows, behaviour
   events sent and posted, mouse and key input fed to elements, behaviour and script method
   calls, element values, the script namespace of a document and data requests. Each answers one
   of VANTLE_RESULT (vantle_dom.h). */
#ifndef VANTLE_DOM_EVENTS_H
#define VANTLE_DOM_EVENTS_H

#include "vantle_behavior.h"
#include "vantle_dom.h"
#include "vantle_pellik.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of VantleTraverseUIEvent: the records are VantleMouseInput and VantleKeyInput of
   vantle_pellik.h, whose target names the element the input goes to. */
enum VANTLE_UI_INPUT { VANTLE_UI_MOUSE = 1, VANTLE_UI_KEY = 2 };

/* Request types of VantleHttpRequest. */
enum VANTLE_HTTP_REQUEST_TYPE {
    VANTLE_GET_ASYNC = 0,
    VANTLE_POST_ASYNC = 1,
    VANTLE_GET_SYNC = 2, /* no view serves synchronous requests: RESULT_FAILED */
    VANTLE_POST_SYNC = 3
};

typedef struct VantleRequestParam {
    const VANTLE_UTF16* name;
    const VANTLE_UTF16* value;
} VantleRequestParam;

/* A handler is the pair (callback, tag): attaching the same pair twice keeps one handler. An
   element's handler receives every group; a window's receives the groups of its mask, for every
   element of the window, before the element (sinking) and after it (bubbling). */
VANTLE_EXPORT int VANTLE_API VantleAttachEventHandler(HELEMENT element, VantleElementProc callback,
                                                      void* tag);
VANTLE_EXPORT int VANTLE_API VantleDetachEventHandler(HELEMENT element, VantleElementProc callback,
                                                      void* tag);
VANTLE_EXPORT int VANTLE_API VantleWindowAttachEventHandler(struct HWND__* window,
                                                            VantleElementProc callback, void* tag,
                                                            unsigned int subscription);
VANTLE_EXPORT int VANTLE_API VantleWindowDetachEventHandler(struct HWND__* window,
                                                            VantleElementProc callback, void* tag);

/* A behaviour event sent at once; *handled (may be null) gets 1 when some handler handled it. */
VANTLE_EXPORT int VANTLE_API VantleSendEvent(HELEMENT element, unsigned int code, HELEMENT source,
                                             unsigned int reason, int* handled);
/* The same event queued for the view's thread; may be called from any thread. */
VANTLE_EXPORT int VANTLE_API VantlePostEvent(HELEMENT element, unsigned int code, HELEMENT source,
                                             unsigned int reason);
VANTLE_EXPORT int VANTLE_API VantleTraverseUIEvent(unsigned int kind, const void* record,
                                                   int* handled);

/* RESULT_NOT_HANDLED when no handler took the record. */
VANTLE_EXPORT int VANTLE_API VantleCallBehaviorMethod(HELEMENT element, VantleMethodParams* params);
/* The behaviours are offered the call first, then the element's script object. */
VANTLE_EXPORT int VANTLE_API VantleCallScriptingMethod(HELEMENT element, const char* name,
                                                       const VantleValue* argv, unsigned int argc,
                                                       VantleValue* result);
VANTLE_EXPORT int VANTLE_API VantleCallScriptingFunction(HELEMENT element, const char* name,
                                                         const VantleValue* argv, unsigned int argc,
                                                         VantleValue* result);

/* RESULT_FAILED when the element gives or takes no value. */
VANTLE_EXPORT int VANTLE_API VantleGetValue(HELEMENT element, VantleValue* out);
VANTLE_EXPORT int VANTLE_API VantleSetValue(HELEMENT element, const VantleValue* value);

/* The script namespace of the element's document: a script value as two 32-bit words, the low
   word first. */
VANTLE_EXPORT int VANTLE_API VantleGetElementNamespace(HELEMENT element, uint32_t* out_words);

/* The data of the URL (kind 0-7) for the element; it arrives through the element's handlers
   (group VANTLE_HANDLE_DATA_ARRIVED). */
VANTLE_EXPORT int VANTLE_API VantleRequestElementData(HELEMENT element, const VANTLE_UTF16* url,
                                                      unsigned int kind, HELEMENT initiator);
VANTLE_EXPORT int VANTLE_API VantleHttpRequest(HELEMENT element, const VANTLE_UTF16* url,
                                               unsigned int kind, unsigned int type,
                                               const VantleRequestParam* params,
                                               unsigned int count);

#ifdef __cplusplus
}
#endif

#endif
