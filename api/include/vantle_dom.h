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

#ifdef __cplusplus
}
#endif

#endif
