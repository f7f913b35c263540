// The Windows Internet functions of HTTP and HTTPS exchanges: a session, connections, requests,
// sending, status and header queries, reading the body, certificate dialogs and the last
// response text, with WinINet's flags, options and error numbers; and their asynchronous form,
// whose calls answer "pending" and complete through the session's status callback.
#pragma once

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/win32_types.h"

typedef void* HINTERNET;
typedef HINTERNET* LPHINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define INTERNET_SERVICE_HTTP 3
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_INVALID_PORT_NUMBER 0

#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define INTERNET_FLAG_SECURE 0x00800000
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000
#define INTERNET_FLAG_FORMS_SUBMIT 0x00000040
#define INTERNET_FLAG_ASYNC 0x10000000

#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6
#define INTERNET_OPTION_SECURITY_FLAGS 31
// This platform's own option (no Windows number): a request's body writer.
#define INTERNET_OPTION_BODY_WRITER 0x10001

#define SECURITY_FLAG_SECURE 0x00000001
#define SECURITY_FLAG_IGNORE_UNKNOWN_CA 0x00000100

#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_FLAG_NUMBER 0x20000000

#define FLAGS_ERROR_UI_FILTER_FOR_ERRORS 0x01
#define FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS 0x02
#define FLAGS_ERROR_UI_FLAGS_GENERATE_DATA 0x04
#define FLAGS_ERROR_UI_FLAGS_NO_UI 0x08

#define INTERNET_STATUS_REQUEST_COMPLETE 100

#define ERROR_IO_PENDING 997L
#define ERROR_CANCELLED 1223L
#define ERROR_FILE_TOO_LARGE 223L
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INVALID_OPERATION 12016L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_INTERNET_SEC_CERT_DATE_INVALID 12037L
#define ERROR_INTERNET_SEC_CERT_CN_INVALID 12038L
#define ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR 12040L
#define ERROR_INTERNET_INVALID_CA 12045L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157L
#define ERROR_HTTP_REDIRECT_FAILED 12156L

// Opens a session: the user agent goes with every request; INTERNET_OPEN_TYPE_PRECONFIG takes
// the proxy the system's settings name (the http_proxy, https_proxy, all_proxy and no_proxy
// variables, as they are when the session opens), INTERNET_OPEN_TYPE_DIRECT uses none. Loopback
// addresses never go through a proxy. With INTERNET_FLAG_ASYNC the session's requests are
// asynchronous (see InternetSetStatusCallback below).
HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy,
                        LPCSTR lpszProxyBypass, DWORD dwFlags);
// A connection to a host and port of the session (INTERNET_INVALID_PORT_NUMBER: the scheme's
// default, chosen by INTERNET_FLAG_SECURE of the requests). Nothing is sent yet.
HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                           DWORD_PTR dwContext);
// A request of a connection: the verb (null: "GET"), the path and query, the version (null or
// any: HTTP/1.1 is spoken), the referrer and accepted types. INTERNET_FLAG_SECURE speaks HTTPS.
// Redirections are never followed here: a 30x response is answered as it is.
HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName,
                           LPCSTR lpszVersion, LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                           DWORD dwFlags, DWORD_PTR dwContext);
// Sends the request with further header lines (CRLF-separated; dwHeadersLength -1: up to the
// zero) and a body, and returns once the response's headers have arrived; the body is then
// pulled through InternetReadFile. May be called again on the same handle to send again. Fails
// with WinINet's numbers: 12002 time-out (connecting, or no byte for the connect time-out),
// 12007 unknown host, 12029 cannot connect, 12030 connection dropped, 12017 cancelled by
// InternetCloseHandle, 12045 unknown certificate authority, 12038 wrong host name, 12152 a
// malformed or over-long response head, 12016 a header line with a CR or LF inside it.
BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                      LPVOID lpOptional, DWORD dwOptionalLength);
// A header of the response (the last response of the request): HTTP_QUERY_STATUS_CODE,
// HTTP_QUERY_CONTENT_TYPE, HTTP_QUERY_CONTENT_LENGTH or HTTP_QUERY_LOCATION; as text or, with
// HTTP_QUERY_FLAG_NUMBER, as a DWORD. A buffer too small fails with 122 and the size needed.
BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                    LPDWORD lpdwBufferLength, LPDWORD lpdwIndex);
// Reads the next bytes of the body; 0 bytes read with TRUE at its end. A body shorter than its
// Content-Length or a chunked body cut short fails with 12030.
BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead);
// A request's body writer (INTERNET_OPTION_BODY_WRITER, set before the first send): it takes
// every body byte as the transfer delivers it, those that come with the head too, so that a
// body is copied once, from the transfer into the writer's memory. InternetReadFile then fills
// no buffer: it waits until the writer has taken bytes or the body has ended and tells how many
// the writer took in that call (0 at the end; those taken during the send are not told). A
// write that returns FALSE ends the transfer, and the call driving it fails with 12017.
typedef BOOL (*INTERNET_BODY_WRITE)(LPVOID lpContext, LPCVOID lpBytes, DWORD dwLength);
struct INTERNET_BODY_WRITER {
    INTERNET_BODY_WRITE lpfnWrite;
    LPVOID lpContext;
};
// Options: INTERNET_OPTION_CONNECT_TIMEOUT (milliseconds, on a session, connection or request)
// and INTERNET_OPTION_SECURITY_FLAGS (a request's; SECURITY_FLAG_IGNORE_UNKNOWN_CA lets a
// certificate of an unknown authority pass, never one for another host name), and
// INTERNET_OPTION_BODY_WRITER (a request's, set with an INTERNET_BODY_WRITER; a null function
// removes it; refused with 12016 once a transfer has begun).
BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength);
BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                          LPDWORD lpdwBufferLength);
// Closes a handle (a connection's requests stay usable until closed themselves). Called from
// another thread while a call runs on the handle, it makes that call fail with 12017; the
// handle is freed once the call has returned.
BOOL InternetCloseHandle(HINTERNET hInternet);
// The error dialog of a failed request: the host's answer (platform/host/host_internet.h); with no
// host answer it is cancelled (ERROR_CANCELLED). ERROR_SUCCESS means: send again; with
// FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS an accepted certificate error has set the request's
// security flags to let that certificate pass.
DWORD InternetErrorDlg(HWND hWnd, HINTERNET hRequest, DWORD dwError, DWORD dwFlags,
                       LPVOID* lppvData);
// The text the server gave with the last failed call of this thread (may be empty).
BOOL InternetGetLastResponseInfoA(LPDWORD lpdwError, LPSTR lpszBuffer, LPDWORD lpdwBufferLength);

// Asynchronous requests (those of a session opened with INTERNET_FLAG_ASYNC). HttpSendRequestA
// answers FALSE with ERROR_IO_PENDING; InternetReadFile answers at once when bytes or the end
// are there already, and otherwise FALSE with ERROR_IO_PENDING. A pending call completes through
// the session's status callback with INTERNET_STATUS_REQUEST_COMPLETE, the request's handle and
// the context given to HttpOpenRequestA, and an INTERNET_ASYNC_RESULT: dwResult TRUE, or FALSE
// with the call's error in dwError (12017 when the handle was closed meanwhile). A completed
// read has written its count to the pointer it was given, which must stay valid until then.
// One call may be pending on a request at a time. The transfers of a thread's asynchronous
// requests run together in that thread's driver (one set of connections), and only while the
// thread drives them with InternetDriveAsync; every callback is called there, on that thread.
// The other calls on an asynchronous request (queries, options, closing) answer at once as
// for any request; a request is sent and read on one thread.
struct INTERNET_ASYNC_RESULT {
    DWORD_PTR dwResult;
    DWORD dwError;
};
typedef void(CALLBACK* INTERNET_STATUS_CALLBACK)(HINTERNET hInternet, DWORD_PTR dwContext,
                                                 DWORD dwInternetStatus,
                                                 LPVOID lpvStatusInformation,
                                                 DWORD dwStatusInformationLength);
#define INTERNET_INVALID_STATUS_CALLBACK (reinterpret_cast<INTERNET_STATUS_CALLBACK>(-1L))
// Sets a session's status callback (null: none) and answers the one it had;
// INTERNET_INVALID_STATUS_CALLBACK for a handle that is not a session's.
INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET hInternet,
                                                   INTERNET_STATUS_CALLBACK lpfnInternetCallback);
// This platform's own (no Windows counterpart): the calling thread's driver of asynchronous
// transfers. InternetDriveAsync first waits up to dwWaitMilliseconds (0: not at all) for one of
// the thread's transfers to have something to do, for a time-out, or for InternetWakeAsync on
// the thread's driver, then moves every transfer that can move and calls the callbacks of the
// calls that completed; it answers how many completed. A close of an asynchronous request from
// another thread wakes the request's driver itself. A driver lives as long as its thread.
typedef struct internet_async_driver* HINTERNET_ASYNC_DRIVER;
HINTERNET_ASYNC_DRIVER InternetGetAsyncDriver();
DWORD InternetDriveAsync(DWORD dwWaitMilliseconds);
// Wakes the driver's thread out of its wait in InternetDriveAsync (or out of its next wait);
// callable from any thread while the driver's thread lives.
BOOL InternetWakeAsync(HINTERNET_ASYNC_DRIVER hDriver);
