/* Windowless instances: a complete view without a window that the host sizes, feeds with input
   and paints. An instance is an opaque word from the engine's table of live instances, never an
   address: a null, destroyed or made-up instance is refused with PELLIK_BAD_INSTANCE. */
#ifndef VANTLE_PELLIK_H
#define VANTLE_PELLIK_H

#include "vantle_dom.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PellikInstance_* HPELLIK;

enum PELLIK_RESULT {
    PELLIK_OK = 0,
    PELLIK_BAD_INSTANCE = 1, /* null, destroyed or made-up instance */
    PELLIK_LOAD_BYTES_FAILED = 2,
    PELLIK_LOAD_URL_FAILED = 3,
    PELLIK_BAD_PARAMETER = 4, /* null out pointer or unknown kind */
    PELLIK_NO_DOCUMENT = 5    /* no document, or no BODY for the size queries */
};

#ifdef __cplusplus
}
#endif

#endif
