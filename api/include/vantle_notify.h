/* The notifications an engine window sends to its host's callback while it loads data, attaches
   behaviours and runs host calls.

   The callback is called as callback(record, parameter) on the window's thread, inside the
   operation that caused it; the record and every text it points to live only during the call.
   Every record starts with the code and the window. Addresses, handles and the parameter are
   pointer-sized. The host may call the window's exported functions from the callback. */
#ifndef VANTLE_NOTIFY_H
#define VANTLE_NOTIFY_H

#include "vantle_behavior.h"
#include "vantle_dom.h"
#include "vantle_platform_handles.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned int(VANTLE_API* VantleNotifyCallback)(void* record, void* parameter);

/* Codes of the records. */
enum VANTLE_NOTIFICATION {
    VANTLE_LOAD_DATA = 1,
    VANTLE_DATA_LOADED = 2,
    VANTLE_ATTACH_BEHAVIOR = 4,
    VANTLE_CALL_HOST = 5
};

/* The callback's answers to VANTLE_LOAD_DATA. */
enum VANTLE_LOAD_ANSWER {
    VANTLE_LOAD_DEFAULT = 0, /* the engine loads it, unless data came with the record */
    VANTLE_LOAD_DISCARD = 1, /* the request ends with the data the record holds (none: fails) */
    VANTLE_LOAD_DELAYED = 2  /* the host delivers the data later, by the request handle */
};

typedef struct VantleNotification {
    unsigned int code;
    HWND window;
} VantleNotification;

/* VANTLE_LOAD_DATA: the request's URL (%XX escapes decoded), its current data, its kind (0
   document, 1 image, 2 style sheet, 3 cursor, 4 script, 5 raw data, 6 font, 7 sound), its handle
   and the elements that asked. The host hands data over by setting data and data_size (the
   bytes must stay valid until the callback returns) or by calling the window's data-ready
   function during the call. */
typedef struct VantleLoadDataNotification {
    unsigned int code;
    HWND window;
    const VANTLE_UTF16* url;
    const uint8_t* data;
    unsigned int data_size;
    unsigned int data_type;
    void* request;
    HELEMENT requester;
    HELEMENT initiator;
} VantleLoadDataNotification;

/* VANTLE_DATA_LOADED: a request was served; setting data and data_size both to 0 takes the data
   over (the engine does not use it). */
typedef struct VantleDataLoadedNotification {
    unsigned int code;
    HWND window;
    const VANTLE_UTF16* url;
    const uint8_t* data;
    unsigned int data_size;
    unsigned int data_type;
    unsigned int status;
} VantleDataLoadedNotification;

/* VANTLE_ATTACH_BEHAVIOR: an element names a behaviour the engine does not know; a host that
   knows it sets element_proc (and element_tag), which then gets the element's events. */
typedef struct VantleAttachBehaviorNotification {
    unsigned int code;
    HWND window;
    HELEMENT element;
    const char* behavior_name;
    VantleElementProc element_proc;
    void* element_tag;
} VantleAttachBehaviorNotification;

/* VANTLE_CALL_HOST: a script's host call or console line: the channel the script chose and two
   values; the host fills result (empty on entry), which the engine copies. */
typedef struct VantleCallHostNotification {
    unsigned int code;
    HWND window;
    unsigned int channel;
    unsigned int reserved;
    VantleValue first;
    VantleValue second;
    VantleValue result;
} VantleCallHostNotification;

#ifdef __cplusplus
}
#endif

#endif
