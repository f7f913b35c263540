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

/* A handler is the pair (callback, tag): attaching the same pair twice keeps one handler.
   Attaches the pair to the element; it receives every group and is called until detached (tag
   stays the host's). RESULT_BAD_ELEMENT, RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleAttachEventHandler(HELEMENT element, VantleElementProc callback,
                                                      void* tag);
/* Detaches the element's handler of the pair; nothing when it has none. RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW without a view. */
VANTLE_EXPORT int VANTLE_API VantleDetachEventHandler(HELEMENT element, VantleElementProc callback,
                                                      void* tag);
/* Attaches the pair to the window: it receives the groups of the subscription mask for every
   element of the window, before the element (sinking) and after it (bubbling). RESULT_BAD_WINDOW,
   RESULT_BAD_PARAMETER for a null callback or an empty mask. */
VANTLE_EXPORT int VANTLE_API VantleWindowAttachEventHandler(struct HWND__* window,
                                                            VantleElementProc callback, void* tag,
                                                            unsigned int subscription);
/* Detaches the window's handler of the pair; nothing when it has none. RESULT_BAD_WINDOW,
   RESULT_BAD_PARAMETER for a null callback. */
VANTLE_EXPORT int VANTLE_API VantleWindowDetachEventHandler(struct HWND__* window,
                                                            VantleElementProc callback, void* tag);

/* A behaviour event sent at once; *handled (may be null) gets 1 when some handler handled it. */
VANTLE_EXPORT int VANTLE_API VantleSendEvent(HELEMENT element, unsigned int code, HELEMENT source,
                                             unsigned int reason, int* handled);
/* The same event queued for the view's thread; may be called from any thread. */
VANTLE_EXPORT int VANTLE_API VantlePostEvent(HELEMENT element, unsigned int code, HELEMENT source,
                                             unsigned int reason);
/* Sends a mouse (VantleMouseInput) or key (VantleKeyInput) record, kind VANTLE_UI_MOUSE or
   VANTLE_UI_KEY, to its target element; *handled becomes 1 when a handler handled it, else 0.
   RESULT_BAD_PARAMETER for a null record or handled or another kind, RESULT_BAD_ELEMENT,
   RESULT_NOT_IN_VIEW when the target is in no view. */
VANTLE_EXPORT int VANTLE_API VantleTraverseUIEvent(unsigned int kind, const void* record,
                                                   int* handled);

/* RESULT_NOT_HANDLED when no handler took the record. */
VANTLE_EXPORT int VANTLE_API VantleCallBehaviorMethod(HELEMENT element, VantleMethodParams* params);
/* The behaviours are offered the call first, then the element's script object. */
VANTLE_EXPORT int VANTLE_API VantleCallScriptingMethod(HELEMENT element, const char* name,
                                                       const VantleValue* argv, unsigned int argc,
                                                       VantleValue* result);
/* Calls the script function of the name found in the namespace of the element's document;
   RESULT_FAILED when the call raised (the error goes to the script error stream),
   RESULT_BAD_ELEMENT, RESULT_BAD_PARAMETER for a null name, RESULT_NOT_IN_VIEW without a
   view. */
VANTLE_EXPORT int VANTLE_API VantleCallScriptingFunction(HELEMENT element, const char* name,
                                                         const VantleValue* argv, unsigned int argc,
                                                         VantleValue* result);

/* *out becomes the element's value (the host clears it with ValueClear). RESULT_BAD_PARAMETER,
   RESULT_BAD_ELEMENT for an element in no view, RESULT_FAILED when the element gives no value. */
VANTLE_EXPORT int VANTLE_API VantleGetValue(HELEMENT element, VantleValue* out);
/* The value (copied; it stays the host's) becomes the element's value. RESULT_BAD_PARAMETER,
   RESULT_BAD_ELEMENT for an element in no view, RESULT_FAILED when the element takes no value. */
VANTLE_EXPORT int VANTLE_API VantleSetValue(HELEMENT element, const VantleValue* value);

/* The script namespace of the element's document: a script value as two 32-bit words, the low
   word first. */
VANTLE_EXPORT int VANTLE_API VantleGetElementNamespace(HELEMENT element, uint32_t* out_words);

/* The element's script object as a value (an object reference). Without an object *out becomes
   the null value unless force is non-zero, which makes the object. RESULT_BAD_PARAMETER for a
   null out; RESULT_BAD_ELEMENT (and the empty value) for an element in no view. */
VANTLE_EXPORT int VANTLE_API VantleGetExpando(HELEMENT element, VantleValue* out, int force);
/* The element's script object as its raw 64-bit script value; 0 without an object unless force
   is non-zero, which makes it (the element must then be in a view). RESULT_BAD_PARAMETER for a
   null out, RESULT_BAD_ELEMENT (and 0) for a null element or a forced one in no view. */
VANTLE_EXPORT int VANTLE_API VantleGetObject(HELEMENT element, uint64_t* out, int force);

/* The data of the URL (kind 0-7) for the element; it arrives through the element's handlers
   (group VANTLE_HANDLE_DATA_ARRIVED). */
VANTLE_EXPORT int VANTLE_API VantleRequestElementData(HELEMENT element, const VANTLE_UTF16* url,
                                                      unsigned int kind, HELEMENT initiator);
/* Requests the URL of kind 0-7 for the element with count name-value parameters (copied), a
   GET or a POST of VANTLE_HTTP_REQUEST_TYPE; the data arrives through the element's handlers.
   RESULT_BAD_ELEMENT, RESULT_BAD_PARAMETER for a null URL, a kind past 7 or a type past 3,
   RESULT_NOT_IN_VIEW without a view, RESULT_FAILED for the synchronous types. */
VANTLE_EXPORT int VANTLE_API VantleHttpRequest(HELEMENT element, const VANTLE_UTF16* url,
                                               unsigned int kind, unsigned int type,
                                               const VantleRequestParam* params,
                                               unsigned int count);

#ifdef __cplusplus
}
#endif

#endif
