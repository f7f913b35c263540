/* The engine's windows: the class names of the windows a host creates to show documents, the
   engine's version, and the window procedure of those classes. A host that keeps its own window
   class routes its messages through VantleProcND and runs its own default processing for the
   messages it reports as not handled. */
#ifndef VANTLE_WINDOW_H
#define VANTLE_WINDOW_H

#include "vantle_value.h"

#ifdef __cplusplus
extern "C" {
#endif

struct HWND__;
typedef struct HWND__* HWND;

/* The name of the engine's window class "VANTLE"; registers the narrow classes when they are not
   registered yet. */
VANTLE_EXPORT const char* VANTLE_API VantleClassNameA(void);
/* The name of the wide window class "VANTLE-W"; registers the wide classes on the first call. */
VANTLE_EXPORT const VANTLE_UTF16* VANTLE_API VantleClassNameW(void);
/* 0x00010000 with a non-zero major flag, else 0x000A000D. */
VANTLE_EXPORT unsigned int VANTLE_API VantleVersion(int major);

/* The window procedure of the engine's classes. */
VANTLE_EXPORT intptr_t VANTLE_API VantleProc(HWND window, unsigned int message, uintptr_t wparam,
                                             intptr_t lparam);
/* The engine's message handler: *handled is set to 0 when the caller must run its default
   processing for the message. */
VANTLE_EXPORT intptr_t VANTLE_API VantleProcND(HWND window, unsigned int message, uintptr_t wparam,
                                               intptr_t lparam, int* handled);
/* The window procedure of the engine's modal dialog class "VANTLE-DIALOG-W". */
VANTLE_EXPORT intptr_t VANTLE_API VantleDialogProc(HWND window, unsigned int message,
                                                   uintptr_t wparam, intptr_t lparam);

#ifdef __cplusplus
}
#endif

#endif
