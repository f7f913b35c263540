// The libcurl and OpenSSL functions the Internet functions call, bound from libcurl when the
// first exchange needs them: a process that fetches nothing does not load libcurl and the
// libraries it brings (TLS, Kerberos, LDAP, SSH), which cost start-up time and memory.
#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstdarg>

namespace {

// The functions bound.
#define CURL_LIBRARY_FUNCTIONS(X)                                                                  \
    X(curl_global_init)                                                                            \
    X(curl_easy_init)                                                                              \
    X(curl_easy_cleanup)                                                                           \
    X(curl_easy_reset)                                                                             \
    X(curl_easy_setopt)                                                                            \
    X(curl_easy_getinfo)                                                                           \
    X(curl_easy_pause)                                                                             \
    X(curl_slist_append)                                                                           \
    X(curl_slist_free_all)                                                                         \
    X(curl_multi_init)                                                                             \
    X(curl_multi_cleanup)                                                                          \
    X(curl_multi_add_handle)                                                                       \
    X(curl_multi_remove_handle)                                                                    \
    X(curl_multi_perform)                                                                          \
    X(curl_multi_poll)                                                                             \
    X(curl_multi_info_read)                                                                        \
    X(curl_multi_wakeup)                                                                           \
    X(curl_multi_setopt)                                                                           \
    X(SSL_CTX_load_verify_locations)                                                               \
    X(SSL_CTX_set_verify)                                                                          \
    X(SSL_CTX_get_verify_mode)                                                                     \
    X(X509_STORE_CTX_get_error)                                                                    \
    X(X509_STORE_CTX_set_error)

// Every function or none: a library lacking one is not used at all. The OpenSSL functions are
// looked up through libcurl's own dependencies, so they are those of the OpenSSL it runs.
struct curl_library {
#define CURL_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
    CURL_LIBRARY_FUNCTIONS(CURL_LIBRARY_POINTER)
#undef CURL_LIBRARY_POINTER
};

curl_library load_curl_library() {
    curl_library out;
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return out;
    curl_library found;
    bool complete = true;
#define CURL_LIBRARY_BIND(name)                                                                    \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                        \
    complete = complete && found.name;
    CURL_LIBRARY_FUNCTIONS(CURL_LIBRARY_BIND)
#undef CURL_LIBRARY_BIND
    if (!complete) {
        dlclose(handle);
        return out;
    }
    return found; // the library stays loaded for the process
}

const curl_library& library() {
    static const curl_library bound = load_curl_library();
    return bound;
}

// The type of an option's value, from the option's number (curl.h numbers them by type).
bool takes_long(CURLoption option) {
    return option < CURLOPTTYPE_OBJECTPOINT;
}
bool takes_off_t(CURLoption option) {
    return option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB;
}

} // namespace

CURLcode curl_global_init(long flags) {
    auto f = library().curl_global_init;
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    auto f = library().curl_easy_init;
    return f ? f() : nullptr;
}

void curl_easy_cleanup(CURL* easy) {
    if (auto f = library().curl_easy_cleanup) f(easy);
}

void curl_easy_reset(CURL* easy) {
    if (auto f = library().curl_easy_reset) f(easy);
}

// The value is passed on as the type the option's number gives: a long, a curl_off_t, or a
// pointer (objects, strings, lists and callbacks alike).
CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
    auto f = library().curl_easy_setopt;
    if (!f) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, option);
    CURLcode out;
    if (takes_long(option))
        out = f(easy, option, va_arg(values, long));
    else if (takes_off_t(option))
        out = f(easy, option, va_arg(values, curl_off_t));
    else
        out = f(easy, option, va_arg(values, void*));
    va_end(values);
    return out;
}

// Every piece of information is answered through a pointer.
CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
    auto f = library().curl_easy_getinfo;
    if (!f) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    CURLcode out = f(easy, info, va_arg(values, void*));
    va_end(values);
    return out;
}

CURLcode curl_easy_pause(CURL* easy, int bitmask) {
    auto f = library().curl_easy_pause;
    return f ? f(easy, bitmask) : CURLE_FAILED_INIT;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    auto f = library().curl_slist_append;
    return f ? f(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (auto f = library().curl_slist_free_all) f(list);
}

CURLM* curl_multi_init() {
    auto f = library().curl_multi_init;
    return f ? f() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    auto f = library().curl_multi_cleanup;
    return f ? f(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    auto f = library().curl_multi_add_handle;
    return f ? f(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    auto f = library().curl_multi_remove_handle;
    return f ? f(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    auto f = library().curl_multi_perform;
    return f ? f(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extra_count,
                          int timeout_ms, int* ready) {
    auto f = library().curl_multi_poll;
    return f ? f(multi, extra, extra_count, timeout_ms, ready) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    auto f = library().curl_multi_info_read;
    return f ? f(multi, left) : nullptr;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    auto f = library().curl_multi_wakeup;
    return f ? f(multi) : CURLM_BAD_HANDLE;
}

// As the easy options: a long, or a pointer (lists and callbacks alike).
CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, ...) {
    auto f = library().curl_multi_setopt;
    if (!f) return CURLM_BAD_HANDLE;
    va_list values;
    va_start(values, option);
    CURLMcode out = option < CURLOPTTYPE_OBJECTPOINT ? f(multi, option, va_arg(values, long))
                                                     : f(multi, option, va_arg(values, void*));
    va_end(values);
    return out;
}

// OpenSSL is only reached from libcurl's context callback, so libcurl is loaded by then.
int SSL_CTX_load_verify_locations(SSL_CTX* context, const char* file, const char* folder) {
    auto f = library().SSL_CTX_load_verify_locations;
    return f ? f(context, file, folder) : 0;
}

void SSL_CTX_set_verify(SSL_CTX* context, int mode, SSL_verify_cb callback) {
    if (auto f = library().SSL_CTX_set_verify) f(context, mode, callback);
}

int SSL_CTX_get_verify_mode(const SSL_CTX* context) {
    auto f = library().SSL_CTX_get_verify_mode;
    return f ? f(context) : 0;
}

int X509_STORE_CTX_get_error(const X509_STORE_CTX* store) {
    auto f = library().X509_STORE_CTX_get_error;
    return f ? f(store) : 0;
}

void X509_STORE_CTX_set_error(X509_STORE_CTX* store, int error) {
    if (auto f = library().X509_STORE_CTX_set_error) f(store, error);
}
