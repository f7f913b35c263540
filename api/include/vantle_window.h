/* The engine's windows: the class names of the windows a host creates to show documents, the
   engine's version, and the window procedure of those classes. A host that keeps its own window
   class routes its messages through VantleProcND and runs its own default processing for the
   messages it reports as not handled. */
#ifndef VANTLE_WINDOW_H
#define VANTLE_WINDOW_H

#include "vantle_notify.h"
#include "vantle_platform_handles.h"
#include "vantle_value.h"

#ifdef __cplusplus
extern "C" {
#endif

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

/* ---- Window functions ----
   Each takes the window handle of a window the engine made; for any other window, a destroyed
   one or null they answer 0 and change nothing. Texts from the host are UTF-16 unless told
   otherwise; texts passed on as 8-bit go through the system code page (UTF-8).

   Local content and remote documents: a document that came neither from a local file nor from a
   module resource (one loaded from http: or https:, or from bytes under such a base URL) may not
   load images from local URLs ("file:", "res:") nor include "file:", "res:" or "vantle:"
   content. No host setting lifts this; it is always in force. Native libraries are loaded only
   from the folders the host names: VantleSetBehaviorLibraryFolder (vantle_behavior.h; no folder
   by default, so no behaviour library loads) and VantleSetScriptLibraryFolder (vantle_quarl.h;
   no folder by default, so scripts import no native library). */

/* Loads the document at a URL or local file path; on failure the blank document is shown and
   the result is 0. */
VANTLE_EXPORT int VANTLE_API VantleLoadFile(HWND window, const VANTLE_UTF16* url);
/* Loads the document from HTML bytes found at the base URL (may be null); null bytes, a count of
   0 or a failed load show the blank document and answer 0. */
VANTLE_EXPORT int VANTLE_API VantleLoadHtml(HWND window, const uint8_t* html, unsigned int count,
                                            const VANTLE_UTF16* base_url);
/* The host's notification callback of the window (vantle_notify.h) and its parameter; a null
   callback turns the notifications off. */
VANTLE_EXPORT void VANTLE_API VantleSetCallback(HWND window, VantleNotifyCallback callback,
                                                void* parameter);
/* A host's message loop may hand its messages here before dispatching them; the engine needs
   no translation of them, so this always answers 0. */
VANTLE_EXPORT int VANTLE_API VantleTranslateMessage(const void* message);
/* Answers the request being served, from inside the window's VANTLE_LOAD_DATA notification: the
   bytes become its data (the URL is not looked at). 0 outside a notification or for no bytes. */
VANTLE_EXPORT int VANTLE_API VantleDataReady(HWND window, const VANTLE_UTF16* url,
                                             const uint8_t* data, unsigned int count);
/* Completes a request later, from any thread. With the handle of a request the host answered
   VANTLE_LOAD_DELAYED to, the bytes (may be none) are added to its data and it is finished;
   the handle is then spent. Without a valid handle, bytes make a new finished request for the
   URL, of the kind its name gives (.png .gif .jpg .jpeg image, .css style sheet, .qrl .js
   script, otherwise document; case-sensitive); with neither nothing is done. 1 when the window
   has a view. */
VANTLE_EXPORT int VANTLE_API VantleDataReadyAsync(HWND window, const VANTLE_UTF16* url,
                                                  const uint8_t* data, unsigned int count,
                                                  void* request);
/* Bytes for the URL as a finished request of the given kind (0 document, 1 image, 2 style
   sheet, 4 script); no bytes do nothing. 1 when the window has a view. */
VANTLE_EXPORT int VANTLE_API VantleResetURLData(HWND window, const VANTLE_UTF16* url,
                                                const uint8_t* data, unsigned int count,
                                                unsigned int kind);
/* The document's minimal width in pixels; 0 without a view or a document. */
VANTLE_EXPORT int VANTLE_API VantleGetMinWidth(HWND window);
/* The document's height in pixels laid out at the width; 0 without a view or a document. */
VANTLE_EXPORT int VANTLE_API VantleGetMinHeight(HWND window, int width);
/* The media type (a comma-separated list of names) replaces the media variables and the
   document is restyled; 0 for a null text. */
VANTLE_EXPORT int VANTLE_API VantleSetMediaType(HWND window, const VANTLE_UTF16* media_type);
/* The entries of a map value are merged into the media variables; 0 for a null value. */
VANTLE_EXPORT int VANTLE_API VantleSetMediaVars(HWND window, const VantleValue* media_vars);
/* Paints the area (left, top, right, bottom; right and bottom exclusive, clipped to the bitmap)
   of the view into a 24- or 32-bit DIB section; a 32-bit one receives premultiplied alpha.
   0 for any other bitmap. */
VANTLE_EXPORT int VANTLE_API VantleRender(HWND window, HBITMAP bitmap, int left, int top, int right,
                                          int bottom);
/* Replaces the rules of the document's style set (those of its style sheets and STYLE elements)
   with the UTF-8 style-sheet text, relative URLs taken against the base URL, and restyles the
   document. A media type (may be null) first replaces the media variables. 0 for null bytes or
   a count of 0. */
VANTLE_EXPORT int VANTLE_API VantleSetCSS(HWND window, const uint8_t* css, unsigned int count,
                                          const VANTLE_UTF16* base_url,
                                          const VANTLE_UTF16* media_type);
/* The extra header lines (8-bit, CRLF-separated) sent with every HTTP request of the window. */
VANTLE_EXPORT int VANTLE_API VantleSetHttpHeaders(HWND window, const char* headers,
                                                  unsigned int count);
/* The base URL against which the window's "vantle:" URLs resolve; a null or empty URL goes back
   to "file://" and the folder of the host executable, the default. 0 for a window the engine did
   not make. */
VANTLE_EXPORT int VANTLE_API VantleSetHomeURL(HWND window, const VANTLE_UTF16* url);
/* Lays out and paints what is pending, at once. */
VANTLE_EXPORT void VANTLE_API VantleUpdateWindow(HWND window);

/* Options of VantleSetOption. */
enum VANTLE_OPTION {
    VANTLE_SMOOTH_SCROLL = 1,      /* per window: animated scrolling (default 1) */
    VANTLE_CONNECTION_TIMEOUT = 2, /* process: HTTP connection time-out in ms (default 20000) */
    VANTLE_HTTPS_ERROR = 3,        /* process: unknown certificate authority: 1 ask the user,
                                      2 ignore, other values fail (default 1) */
    VANTLE_FONT_SMOOTHING = 4,     /* process: 0 .. 3, the text quality (default 0) */
    VANTLE_TRANSPARENT_WINDOW = 6, /* per window: paints through a 32-bit image with alpha
                                      (default 0) */
    VANTLE_REMOTE_FEATURES = 7,    /* per window: the VANTLE_FEATURE bits that scripts of remote
                                      (http:, https:) documents may use (default 0) */
    VANTLE_LIVE_WIDGETS = 8,       /* per window: editors make live elements for every widget
                                      of loaded or pasted content, with all its attributes; 0
                                      (default) only plain form controls, without style and
                                      behaviour attributes */
    VANTLE_PASTED_FILE_URLS = 9    /* per window: editors load file: URLs of pasted, dropped or
                                      script-inserted content (default 0) */
};
/* The script features a host may grant to remote documents (VANTLE_REMOTE_FEATURES); local
   documents have them all. */
enum VANTLE_FEATURE {
    VANTLE_FEATURE_FILE_IO = 0x1,      /* files, file streams and persistent storage */
    VANTLE_FEATURE_SOCKETS = 0x2,      /* socket streams */
    VANTLE_FEATURE_CODE_LOADING = 0x4, /* the code-loading global functions, native libraries */
    VANTLE_FEATURE_SYSTEM = 0x8,       /* system information and the system's dialogs */
    VANTLE_FEATURE_CLIPBOARD = 0x10,   /* the clipboard's contents read by script methods (the
                                          user's own keys and menus always paste) */
    VANTLE_FEATURE_SILENT_PRINT = 0x20 /* printing without the print dialog */
};
/* Sets an option; process options (2 to 4) answer 1 whatever the window, per-window ones (1, 6,
   7, 8, 9) 1 when the window has a view, and unknown numbers (5 among them) 0. */
VANTLE_EXPORT int VANTLE_API VantleSetOption(HWND window, unsigned int option, unsigned int value);

/* Replaces the master style sheet with count bytes of UTF-8 text (copied); 1 when done, 0 for
   null bytes, a count of 0 or memory running out. Hosts call it before they create windows. */
VANTLE_EXPORT int VANTLE_API VantleSetMasterCSS(const uint8_t* css, unsigned int count);
/* Appends the text to the master style sheet; results as VantleSetMasterCSS. */
VANTLE_EXPORT int VANTLE_API VantleAppendMasterCSS(const uint8_t* css, unsigned int count);

/* The engine's diagnostic text goes to output(parameter, character), one character per call; a
   null output turns it off (the default). */
typedef void(VANTLE_API* VantleDebugOutputProc)(void* parameter, int character);
/* Sets the receiver of the diagnostic text and the parameter handed to it (the host's). */
VANTLE_EXPORT void VANTLE_API VantleSetupDebugOutput(void* parameter, VantleDebugOutputProc output);

#ifdef __cplusplus
}
#endif

#endif
