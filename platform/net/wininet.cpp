// The Windows Internet functions over libcurl: each request runs one easy transfer in a multi
// handle of its own, driven on the calling thread by HttpSendRequestA (up to the response's
// headers) and InternetReadFile (the body, paused while the reader is behind).
#include "platform/net/wininet.h"

#include "platform/host/host_internet.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The most bytes of a response head accepted; a longer one is a bad response.
constexpr size_t max_head_bytes = 64 * 1024;
// Body bytes kept ahead of the reader before the transfer pauses.
constexpr size_t max_buffered_bytes = 256 * 1024;
constexpr DWORD default_connect_timeout = 60000;

enum class object_kind { session, connection, request };

struct internet_object {
    explicit internet_object(object_kind k) : kind(k) {}
    virtual ~internet_object() = default;
    object_kind kind;
    std::atomic<bool> closed{false};
    std::atomic<DWORD> connect_timeout{default_connect_timeout};
    // Wakes a call blocked on the object so that it sees the close.
    virtual void wake() {}
};

struct session_object : internet_object {
    session_object() : internet_object(object_kind::session) {}
    std::string agent;
    DWORD access_type = INTERNET_OPEN_TYPE_PRECONFIG;
    std::string proxy;
    std::string proxy_bypass;
};

struct connection_object : internet_object {
    connection_object() : internet_object(object_kind::connection) {}
    std::shared_ptr<session_object> session;
    std::string host;
    INTERNET_PORT port = 0;
    std::string user;
    std::string password;
};

struct response_header {
    std::string name;
    std::string value;
};

// Each thread keeps the multi handle of the last plain request it ended for its next plain
// request: the handle keeps its connections and resolved names, so a thread's requests to a
// server reuse its open connection, with no cache shared between threads to lock (or memory of
// another thread's to free). The easy handle of that request's last transfer is kept with it
// for the next transfer, instead of a new one being made: it keeps the options every transfer
// has, and those that pointed into the request are cleared (unpoint_easy). Making a multi handle
// opens, and closing one closes, the pair of sockets its wake-ups go through. The kept handles
// are closed when their thread ends; a request that ends after that closes its own.
struct kept_handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr; // reset, or null
};
thread_local kept_handles kept;
thread_local bool thread_ended = false;

void close_handles(CURLM* multi, CURL* easy) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
}

struct kept_handles_closer {
    ~kept_handles_closer() {
        thread_ended = true;
        close_handles(std::exchange(kept.multi, nullptr), std::exchange(kept.easy, nullptr));
    }
};
thread_local kept_handles_closer close_kept_handles;

// Keeps the handles, which hold no transfer; false when the thread keeps some already or ended.
bool keep_handles(CURLM* multi, CURL* easy) {
    if (kept.multi || thread_ended) return false;
    (void)&close_kept_handles; // the closer's first use makes it run at the thread's end
    kept.multi = multi;
    kept.easy = easy;
    return true;
}

CURLM* new_multi_handle() {
    CURLM* multi = curl_multi_init();
    // Room in the cache for connections to several servers (curl's default keeps four).
    if (multi) curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 16L);
    return multi;
}

size_t on_header(char* data, size_t size, size_t count, void* user);
size_t on_body(char* data, size_t size, size_t count, void* user);

// An easy handle with the options that every transfer has: the plain ones keep them from one
// transfer to the next. HttpSendRequestA sets all the others for each transfer.
CURL* new_easy_handle() {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A transfer that moves no byte for as long as the connect time-out fails.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The encodings libcurl can undo are offered and undone: the body arrives decoded, and the
    // size limits count the decoded bytes.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    return e;
}

// Clears the options of a kept handle that pointed into the request that ended (its
// callbacks' object, error buffer, header list and body), and makes it a GET again.
void unpoint_easy(CURL* e) {
    curl_easy_setopt(e, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
}

struct request_object : internet_object {
    // A secure request's handles are its own and end with it: its connection must not serve a
    // later, stricter request. A plain request takes the thread's kept handles.
    explicit request_object(DWORD request_flags) : internet_object(object_kind::request) {
        flags = request_flags;
        if (is_secure() || !kept.multi) {
            multi = new_multi_handle();
            return;
        }
        multi = std::exchange(kept.multi, nullptr);
        spare_easy = std::exchange(kept.easy, nullptr);
    }
    ~request_object() override {
        end_transfer();
        if (!multi) return;
        if (is_secure() || !keep_handles(multi, spare_easy)) close_handles(multi, spare_easy);
    }
    bool is_secure() const { return (flags & INTERNET_FLAG_SECURE) != 0; }
    // Only a call blocked in the transfer needs waking; a wake-up nobody waits for would be
    // found by the next request that takes the multi handle.
    void wake() override {
        if (multi && blocked_calls.load() > 0) curl_multi_wakeup(multi);
    }
    // A plain request keeps its last transfer's easy handle, pointing at nothing of this
    // request, for its next transfer.
    void end_transfer() {
        if (easy) {
            curl_multi_remove_handle(multi, easy);
            if (is_secure() || spare_easy) {
                curl_easy_cleanup(easy);
            } else {
                unpoint_easy(easy);
                spare_easy = easy;
            }
            easy = nullptr;
        }
        if (header_list) curl_slist_free_all(header_list);
        header_list = nullptr;
    }

    std::shared_ptr<connection_object> connection;
    std::string verb;
    std::string object;
    std::string referrer;
    std::string accept;
    DWORD flags = 0;
    std::atomic<DWORD> security_flags{0};

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // A reset easy handle no transfer runs in, for the next transfer.
    CURL* spare_easy = nullptr;
    curl_slist* header_list = nullptr;
    std::string body;
    char error_text[CURL_ERROR_SIZE] = {};

    // The response, the last one when several heads came (100 Continue).
    long status = 0;
    std::vector<response_header> headers;
    size_t head_bytes = 0;
    // Set for a head over the size limit, or one whose Content-Length headers disagree (a
    // length the client cannot trust, RFC 9112 section 6.3).
    bool head_too_long = false;
    bool headers_done = false;
    bool transfer_done = false;
    CURLcode result = CURLE_OK;
    std::string buffered;
    size_t buffered_at = 0;
    bool paused = false;
    // The buffer of a read waiting for body bytes: while nothing is buffered, they go there
    // instead of through the buffer.
    char* reader_buffer = nullptr;
    size_t reader_room = 0;
    size_t reader_filled = 0;
    // Calls driving the transfer now (InternetCloseHandle wakes them).
    std::atomic<int> blocked_calls{0};
};

// The live objects by handle, in shards with a lock each: the calls of several threads on
// their own handles seldom wait for one another (every call looks its handle up).
class object_table {
public:
    HINTERNET enter(std::shared_ptr<internet_object> object) {
        uintptr_t id = next_id_.fetch_add(4) + 4;
        shard& s = shard_of(id);
        std::lock_guard<std::mutex> guard(s.lock);
        s.objects[id] = std::move(object);
        return reinterpret_cast<HINTERNET>(id);
    }
    std::shared_ptr<internet_object> find(HINTERNET handle) {
        auto id = reinterpret_cast<uintptr_t>(handle);
        shard& s = shard_of(id);
        std::lock_guard<std::mutex> guard(s.lock);
        auto at = s.objects.find(id);
        return at == s.objects.end() ? nullptr : at->second;
    }
    // Takes the object out of the table; null for an unknown handle.
    std::shared_ptr<internet_object> take(HINTERNET handle) {
        auto id = reinterpret_cast<uintptr_t>(handle);
        shard& s = shard_of(id);
        std::lock_guard<std::mutex> guard(s.lock);
        auto at = s.objects.find(id);
        if (at == s.objects.end()) return nullptr;
        std::shared_ptr<internet_object> object = std::move(at->second);
        s.objects.erase(at);
        return object;
    }

private:
    struct shard {
        std::mutex lock;
        std::unordered_map<uintptr_t, std::shared_ptr<internet_object>> objects;
    };
    static constexpr size_t shard_count = 16;
    shard& shard_of(uintptr_t id) { return shards_[(id >> 2) % shard_count]; }

    std::atomic<uintptr_t> next_id_{0x4000};
    shard shards_[shard_count];
};

object_table live_objects;

thread_local std::string last_response_text;

std::mutex host_lock;
host_internet_dialog dialog_answer;
std::string authority_file;

void ensure_curl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HINTERNET enter(std::shared_ptr<internet_object> object) {
    return live_objects.enter(std::move(object));
}

// The live object of a handle and kind; null (with ERROR_INVALID_HANDLE or
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE set) otherwise. The pointer keeps the object alive
// for the call even when another thread closes the handle meanwhile.
template <class T>
std::shared_ptr<T> find(HINTERNET handle, object_kind kind) {
    std::shared_ptr<internet_object> object = live_objects.find(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

std::shared_ptr<internet_object> find_any(HINTERNET handle) {
    return live_objects.find(handle);
}

BOOL fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

std::string text_or_empty(LPCSTR text) {
    return text ? std::string(text) : std::string();
}

bool same_ascii_name(const std::string& a, const char* b, size_t b_length) {
    if (a.size() != b_length) return false;
    for (size_t i = 0; i < b_length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string trimmed(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t'))
        ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t' || to[-1] == '\r' || to[-1] == '\n'))
        --to;
    return std::string(from, to);
}

// A Content-Length header whose value differs from one the head already has.
bool conflicts_with_earlier_length(const std::vector<response_header>& headers,
                                   const response_header& header) {
    if (strcasecmp(header.name.c_str(), "Content-Length") != 0) return false;
    for (const response_header& earlier : headers)
        if (strcasecmp(earlier.name.c_str(), "Content-Length") == 0 &&
            earlier.value != header.value)
            return true;
    return false;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<request_object*>(user);
    size_t length = size * count;
    r->head_bytes += length;
    if (r->head_bytes > max_head_bytes) {
        r->head_too_long = true;
        return 0;
    }
    const char* end = data + length;
    if (length >= 5 && memcmp(data, "HTTP/", 5) == 0) {
        // A new response head: the last one is the one answered.
        r->headers.clear();
        const char* space = static_cast<const char*>(memchr(data, ' ', length));
        r->status = space ? strtol(space + 1, nullptr, 10) : 0;
        return length;
    }
    std::string line = trimmed(data, end);
    if (line.empty()) {
        if (r->status >= 200 || r->status < 100) r->headers_done = true;
        return length;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return length;
    response_header header{trimmed(line.data(), line.data() + colon),
                           trimmed(line.data() + colon + 1, line.data() + line.size())};
    if (conflicts_with_earlier_length(r->headers, header)) {
        r->head_too_long = true;
        return 0;
    }
    r->headers.push_back(std::move(header));
    return length;
}

const response_header* header_named(const request_object& r, const char* name) {
    for (const response_header& h : r.headers)
        if (same_ascii_name(h.name, name, strlen(name))) return &h;
    return nullptr;
}

// Room for the body bytes to be kept ahead of the reader: as many as the head names, within
// what is kept ahead, so that the buffer seldom grows (at least the bytes about to be kept).
void reserve_buffer(request_object& r, size_t bytes) {
    const response_header* length = header_named(r, "Content-Length");
    size_t named = length ? size_t(strtoull(length->value.c_str(), nullptr, 10)) : 0;
    r.buffered.reserve(std::max(bytes, std::min(named, max_buffered_bytes)));
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<request_object*>(user);
    size_t length = size * count;
    if (r->buffered.size() - r->buffered_at >= max_buffered_bytes) {
        r->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (r->buffered_at > 0 && r->buffered_at == r->buffered.size()) {
        r->buffered.clear();
        r->buffered_at = 0;
    }
    size_t direct = 0;
    // A reader whose buffer is full takes the rest at its next read, from the transfer.
    if (r->reader_room > 0 && r->buffered.empty() && r->reader_filled == r->reader_room) {
        r->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (r->buffered.empty() && r->reader_filled < r->reader_room) {
        direct = std::min(length, r->reader_room - r->reader_filled);
        memcpy(r->reader_buffer + r->reader_filled, data, direct);
        r->reader_filled += direct;
    }
    size_t rest = length - direct;
    if (r->buffered.empty() && r->buffered.capacity() < rest) reserve_buffer(*r, rest);
    r->buffered.append(data + direct, rest);
    return length;
}

// Certificate errors that mean "the issuer is not known": the ones that the ignore flag lets
// pass. Every other error (a bad date, a bad signature, a wrong host name) still fails.
bool is_unknown_issuer(long verify_error) {
    switch (verify_error) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return true;
    default:
        return false;
    }
}

int verify_ignoring_unknown_issuer(int preverified, X509_STORE_CTX* store) {
    if (preverified) return 1;
    if (!is_unknown_issuer(X509_STORE_CTX_get_error(store))) return 0;
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

CURLcode on_ssl_context(CURL*, void* context, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(context);
    auto* r = static_cast<request_object*>(user);
    std::string file;
    {
        std::lock_guard<std::mutex> guard(host_lock);
        file = authority_file;
    }
    if (!file.empty()) SSL_CTX_load_verify_locations(ctx, file.c_str(), nullptr);
    if (r->security_flags.load() & SECURITY_FLAG_IGNORE_UNKNOWN_CA)
        SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), verify_ignoring_unknown_issuer);
    return CURLE_OK;
}

DWORD error_of(request_object& r, CURLcode code) {
    if (r.closed.load()) return ERROR_INTERNET_OPERATION_CANCELLED;
    if (r.head_too_long) return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_OUT_OF_MEMORY: // curl's own limit on a header line
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        if (r.easy) curl_easy_getinfo(r.easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        // A chain that verified and a name that did not: curl's own name check leaves the
        // result OK or unspecified, OpenSSL's names the mismatch.
        if (verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED ||
            verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        if (is_unknown_issuer(verify)) return ERROR_INTERNET_INVALID_CA;
        if (verify == X509_V_ERR_CERT_HAS_EXPIRED || verify == X509_V_ERR_CERT_NOT_YET_VALID)
            return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

// Drives the transfer on this thread until the condition holds or the transfer ends; false
// when the handle was closed meanwhile.
template <class Condition>
bool drive(request_object& r, Condition condition) {
    struct blocked_call {
        explicit blocked_call(request_object& o) : object(o) { ++object.blocked_calls; }
        ~blocked_call() { --object.blocked_calls; }
        request_object& object;
    } blocked(r);
    while (!condition() && !r.transfer_done) {
        if (r.closed.load()) return false;
        int running = 0;
        curl_multi_perform(r.multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(r.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            r.transfer_done = true;
            r.result = message->data.result;
        }
        if (condition() || r.transfer_done) break;
        curl_multi_poll(r.multi, nullptr, 0, 1000, nullptr);
    }
    return !r.closed.load();
}

// The hosts that never go through a proxy: the loopback ones, and those the system names.
std::string no_proxy_list(const session_object& s) {
    std::string list = "localhost,127.0.0.0/8,::1";
    std::string named = s.access_type == INTERNET_OPEN_TYPE_PROXY ? s.proxy_bypass : std::string();
    if (s.access_type == INTERNET_OPEN_TYPE_PRECONFIG) {
        const char* from_system = getenv("no_proxy");
        if (!from_system) from_system = getenv("NO_PROXY");
        if (from_system) named = from_system;
    }
    std::replace(named.begin(), named.end(), ';', ',');
    if (!named.empty()) list += "," + named;
    return list;
}

// Splits header text into lines; false when a line holds a lone CR or LF (a header the caller
// did not mean, or a smuggled one).
bool add_header_lines(request_object& r, const char* text, size_t length) {
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (end < length) {
            if (text[end] != '\r' || end + 1 >= length || text[end + 1] != '\n') return false;
        }
        std::string line(text + start, end - start);
        if (!line.empty()) r.header_list = curl_slist_append(r.header_list, line.c_str());
        start = end + 2;
    }
    return true;
}

std::string url_of(const request_object& r) {
    const connection_object& c = *r.connection;
    bool secure = (r.flags & INTERNET_FLAG_SECURE) != 0;
    std::string url = secure ? "https://" : "http://";
    bool numeric_v6 = c.host.find(':') != std::string::npos;
    url += numeric_v6 ? "[" + c.host + "]" : c.host;
    INTERNET_PORT default_port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    if (c.port != INTERNET_INVALID_PORT_NUMBER && c.port != default_port)
        url += ":" + std::to_string(c.port);
    if (r.object.empty() || r.object[0] != '/') url += "/";
    url += r.object;
    return url;
}

} // namespace

HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy,
                        LPCSTR lpszProxyBypass, DWORD dwFlags) {
    (void)dwFlags;
    ensure_curl();
    auto s = std::make_shared<session_object>();
    s->agent = text_or_empty(lpszAgent);
    s->access_type = dwAccessType;
    s->proxy = text_or_empty(lpszProxy);
    s->proxy_bypass = text_or_empty(lpszProxyBypass);
    return enter(s);
}

HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                           DWORD_PTR dwContext) {
    (void)dwFlags;
    (void)dwContext;
    auto s = find<session_object>(hInternet, object_kind::session);
    if (!s) return nullptr;
    if (dwService != INTERNET_SERVICE_HTTP || !lpszServerName || !*lpszServerName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto c = std::make_shared<connection_object>();
    c->session = s;
    c->host = lpszServerName;
    c->port = nServerPort;
    c->user = text_or_empty(lpszUserName);
    c->password = text_or_empty(lpszPassword);
    c->connect_timeout = s->connect_timeout.load();
    return enter(c);
}

HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName,
                           LPCSTR lpszVersion, LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                           DWORD dwFlags, DWORD_PTR dwContext) {
    (void)lpszVersion;
    (void)dwContext;
    auto c = find<connection_object>(hConnect, object_kind::connection);
    if (!c) return nullptr;
    auto r = std::make_shared<request_object>(dwFlags);
    if (!r->multi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    r->connection = c;
    r->verb = lpszVerb && *lpszVerb ? lpszVerb : "GET";
    r->object = text_or_empty(lpszObjectName);
    r->referrer = text_or_empty(lpszReferrer);
    for (LPCSTR* type = lplpszAcceptTypes; type && *type; ++type)
        r->accept += (r->accept.empty() ? "" : ", ") + std::string(*type);
    if (dwFlags & INTERNET_FLAG_SECURE) r->security_flags = SECURITY_FLAG_SECURE;
    r->connect_timeout = c->connect_timeout.load();
    // A verb or path with a line break would split the request line.
    if (r->verb.find_first_of("\r\n ") != std::string::npos ||
        r->object.find_first_of("\r\n ") != std::string::npos) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    return enter(r);
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                      LPVOID lpOptional, DWORD dwOptionalLength) {
    auto r = find<request_object>(hRequest, object_kind::request);
    if (!r) return FALSE;
    last_response_text.clear();
    r->end_transfer();
    r->status = 0;
    r->headers.clear();
    r->head_bytes = 0;
    r->head_too_long = r->headers_done = r->transfer_done = r->paused = false;
    r->result = CURLE_OK;
    r->buffered.clear();
    r->buffered_at = 0;
    r->error_text[0] = 0;

    if (lpszHeaders) {
        size_t length = dwHeadersLength == DWORD(-1) ? strlen(lpszHeaders) : dwHeadersLength;
        if (!add_header_lines(*r, lpszHeaders, length)) return fail(ERROR_INVALID_PARAMETER);
    }
    if (!r->accept.empty())
        r->header_list = curl_slist_append(r->header_list, ("Accept: " + r->accept).c_str());
    // No "Expect: 100-continue" wait before a body.
    r->header_list = curl_slist_append(r->header_list, "Expect:");
    r->body.assign(static_cast<const char*>(lpOptional), lpOptional ? dwOptionalLength : 0);

    r->easy = r->spare_easy ? std::exchange(r->spare_easy, nullptr) : new_easy_handle();
    if (!r->easy) return fail(ERROR_NOT_ENOUGH_MEMORY);
    CURL* e = r->easy;
    // Every option a kept handle may have from its last transfer is set anew (to nothing where
    // this transfer has none).
    const session_object& s = *r->connection->session;
    const connection_object& c = *r->connection;
    auto text_or_null = [](const std::string& text) {
        return text.empty() ? nullptr : text.c_str();
    };
    std::string url = url_of(*r);
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->error_text);
    curl_easy_setopt(e, CURLOPT_USERAGENT, text_or_null(s.agent));
    curl_easy_setopt(e, CURLOPT_REFERER, text_or_null(r->referrer));
    curl_easy_setopt(e, CURLOPT_USERNAME, text_or_null(c.user));
    curl_easy_setopt(e, CURLOPT_PASSWORD, text_or_null(c.password));
    // No proxy for a direct session, the session's own, or (preconfigured) the system's.
    curl_easy_setopt(e, CURLOPT_PROXY,
                     s.access_type == INTERNET_OPEN_TYPE_DIRECT  ? ""
                     : s.access_type == INTERNET_OPEN_TYPE_PROXY ? s.proxy.c_str()
                                                                 : nullptr);
    std::string no_proxy = no_proxy_list(s);
    curl_easy_setopt(e, CURLOPT_NOPROXY, no_proxy.c_str());
    // The connect time-out also bounds a stall: a transfer that moves no byte for as long fails.
    DWORD timeout = r->connect_timeout.load();
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(timeout));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(std::max<DWORD>(1, (timeout + 999) / 1000)));
    curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->header_list);
    // A secure transfer's handle is new and ends with it.
    if (r->flags & INTERNET_FLAG_SECURE) {
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, r.get());
    }
    // The handle is a GET here (new, or made one again when its last transfer ended).
    bool custom = r->verb != "GET" && r->verb != "HEAD" && r->verb != "POST";
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, custom ? r->verb.c_str() : nullptr);
    if (r->verb == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r->verb == "POST" || (custom && !r->body.empty())) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->body.data());
    }
    if (curl_multi_add_handle(r->multi, e) != CURLM_OK) return fail(ERROR_INTERNET_INTERNAL_ERROR);

    if (!drive(*r, [&] { return r->headers_done; }))
        return fail(ERROR_INTERNET_OPERATION_CANCELLED);
    if (r->transfer_done && r->result != CURLE_OK) {
        last_response_text = r->error_text;
        return fail(error_of(*r, r->result));
    }
    if (!r->headers_done) return fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                    LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) {
    (void)lpdwIndex;
    auto r = find<request_object>(hRequest, object_kind::request);
    if (!r) return FALSE;
    if (!lpdwBufferLength) return fail(ERROR_INVALID_PARAMETER);
    if (!r->headers_done) return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    std::string value;
    switch (dwInfoLevel & 0xFFFF) {
    case HTTP_QUERY_STATUS_CODE:
        value = std::to_string(r->status);
        break;
    case HTTP_QUERY_CONTENT_TYPE:
    case HTTP_QUERY_CONTENT_LENGTH:
    case HTTP_QUERY_LOCATION: {
        DWORD level = dwInfoLevel & 0xFFFF;
        const char* name = level == HTTP_QUERY_CONTENT_TYPE     ? "Content-Type"
                           : level == HTTP_QUERY_CONTENT_LENGTH ? "Content-Length"
                                                                : "Location";
        const response_header* h = header_named(*r, name);
        if (!h) return fail(ERROR_HTTP_HEADER_NOT_FOUND);
        value = h->value;
        break;
    }
    default:
        return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    }
    if (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) {
        if (*lpdwBufferLength < sizeof(DWORD)) {
            *lpdwBufferLength = sizeof(DWORD);
            return fail(ERROR_INSUFFICIENT_BUFFER);
        }
        char* end = nullptr;
        unsigned long number = strtoul(value.c_str(), &end, 10);
        if (value.empty() || *end) return fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        DWORD n = DWORD(number);
        memcpy(lpBuffer, &n, sizeof n);
        *lpdwBufferLength = sizeof(DWORD);
        return TRUE;
    }
    if (!lpBuffer || *lpdwBufferLength < value.size() + 1) {
        *lpdwBufferLength = DWORD(value.size() + 1);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(lpBuffer, value.c_str(), value.size() + 1);
    *lpdwBufferLength = DWORD(value.size());
    return TRUE;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead) {
    auto r = find<request_object>(hFile, object_kind::request);
    if (!r) return FALSE;
    if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead))
        return fail(ERROR_INVALID_PARAMETER);
    *lpdwNumberOfBytesRead = 0;
    if (!r->easy) return fail(ERROR_INTERNET_INVALID_OPERATION);
    auto available = [&] { return r->buffered.size() > r->buffered_at; };
    if (!available()) {
        // The bytes that arrive while nothing is buffered are written to the caller's buffer,
        // those the paused transfer holds first.
        r->reader_buffer = static_cast<char*>(lpBuffer);
        r->reader_room = dwNumberOfBytesToRead;
        r->reader_filled = 0;
        if (r->paused) {
            r->paused = false;
            curl_easy_pause(r->easy, CURLPAUSE_CONT);
        }
        bool driven = drive(*r, [&] { return r->reader_filled > 0 || available(); });
        size_t filled = r->reader_filled;
        r->reader_buffer = nullptr;
        r->reader_room = r->reader_filled = 0;
        if (!driven) return fail(ERROR_INTERNET_OPERATION_CANCELLED);
        if (filled > 0) {
            *lpdwNumberOfBytesRead = DWORD(filled);
            return TRUE;
        }
    }
    if (available()) {
        size_t n = std::min<size_t>(dwNumberOfBytesToRead, r->buffered.size() - r->buffered_at);
        memcpy(lpBuffer, r->buffered.data() + r->buffered_at, n);
        r->buffered_at += n;
        *lpdwNumberOfBytesRead = DWORD(n);
        if (r->paused && r->buffered.size() - r->buffered_at < max_buffered_bytes / 2) {
            r->paused = false;
            curl_easy_pause(r->easy, CURLPAUSE_CONT);
        }
        return TRUE;
    }
    if (r->result != CURLE_OK) {
        last_response_text = r->error_text;
        return fail(error_of(*r, r->result));
    }
    return TRUE;
}

BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                        DWORD dwBufferLength) {
    auto object = find_any(hInternet);
    if (!object) return fail(ERROR_INVALID_HANDLE);
    if (!lpBuffer || dwBufferLength < sizeof(DWORD)) return fail(ERROR_INVALID_PARAMETER);
    DWORD value;
    memcpy(&value, lpBuffer, sizeof value);
    switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        object->connect_timeout = value;
        return TRUE;
    case INTERNET_OPTION_SECURITY_FLAGS:
        if (object->kind != object_kind::request) return fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        static_cast<request_object&>(*object).security_flags = value;
        return TRUE;
    default:
        return fail(ERROR_INVALID_PARAMETER);
    }
}

BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                          LPDWORD lpdwBufferLength) {
    auto object = find_any(hInternet);
    if (!object) return fail(ERROR_INVALID_HANDLE);
    if (!lpdwBufferLength) return fail(ERROR_INVALID_PARAMETER);
    if (!lpBuffer || *lpdwBufferLength < sizeof(DWORD)) {
        *lpdwBufferLength = sizeof(DWORD);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    DWORD value;
    switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        value = object->connect_timeout.load();
        break;
    case INTERNET_OPTION_SECURITY_FLAGS:
        if (object->kind != object_kind::request) return fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        value = static_cast<request_object&>(*object).security_flags.load();
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER);
    }
    memcpy(lpBuffer, &value, sizeof value);
    *lpdwBufferLength = sizeof(DWORD);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
    std::shared_ptr<internet_object> object = live_objects.take(hInternet);
    if (!object) return fail(ERROR_INVALID_HANDLE);
    object->closed = true;
    object->wake();
    // A call still running on another thread holds its own reference: the object is freed when
    // that call returns.
    return TRUE;
}

DWORD InternetErrorDlg(HWND hWnd, HINTERNET hRequest, DWORD dwError, DWORD dwFlags,
                       LPVOID* lppvData) {
    (void)hWnd;
    (void)lppvData;
    auto r = find<request_object>(hRequest, object_kind::request);
    if (!r) return ERROR_INVALID_HANDLE;
    host_internet_dialog answer;
    {
        std::lock_guard<std::mutex> guard(host_lock);
        answer = dialog_answer;
    }
    if (!answer || (dwFlags & FLAGS_ERROR_UI_FLAGS_NO_UI)) return ERROR_CANCELLED;
    DWORD result = answer(hRequest, dwError);
    if (result == ERROR_SUCCESS && (dwFlags & FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS) &&
        dwError == ERROR_INTERNET_INVALID_CA)
        r->security_flags |= SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    return result;
}

BOOL InternetGetLastResponseInfoA(LPDWORD lpdwError, LPSTR lpszBuffer, LPDWORD lpdwBufferLength) {
    if (!lpdwError || !lpdwBufferLength) return fail(ERROR_INVALID_PARAMETER);
    *lpdwError = 0;
    const std::string& text = last_response_text;
    if (!lpszBuffer || *lpdwBufferLength < text.size() + 1) {
        *lpdwBufferLength = DWORD(text.size() + 1);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(lpszBuffer, text.c_str(), text.size() + 1);
    *lpdwBufferLength = DWORD(text.size());
    return TRUE;
}

void host_set_internet_dialog(host_internet_dialog answer) {
    std::lock_guard<std::mutex> guard(host_lock);
    dialog_answer = std::move(answer);
}

void host_set_certificate_authority_file(const std::string& path) {
    std::lock_guard<std::mutex> guard(host_lock);
    authority_file = path;
}
