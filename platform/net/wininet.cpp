// The Windows Internet functions over libcurl: each blocking request runs one easy transfer in a
// multi handle of its own, driven on the calling thread by HttpSendRequestA (up to the response's
// headers) and InternetReadFile (the body, paused while the reader is behind). The asynchronous
// requests of a thread run their easy transfers in the one multi handle of the thread's driver,
// driven by InternetDriveAsync, which completes their pending calls.
#include "platform/net/wininet.h"

#include "platform/host/host_internet.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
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
    // The hosts that never go through a proxy, written once when the session opens.
    std::string no_proxy;
    // A preconfigured session's proxies for plain and secure requests, as the system named
    // them when it opened (empty: none).
    std::string system_proxy[2];
    // The proxy option of its transfers ("": none), and the hosts that bypass it (null: no
    // proxy to bypass).
    const char* proxy_option(bool secure) const {
        if (access_type == INTERNET_OPEN_TYPE_PROXY) return proxy.c_str();
        if (access_type == INTERNET_OPEN_TYPE_PRECONFIG) return system_proxy[secure].c_str();
        return "";
    }
    const char* no_proxy_option(bool secure) const {
        return *proxy_option(secure) ? no_proxy.c_str() : nullptr;
    }
    bool async = false;
    std::atomic<INTERNET_STATUS_CALLBACK> callback{nullptr};
};

struct connection_object : internet_object {
    connection_object() : internet_object(object_kind::connection) {}
    std::shared_ptr<session_object> session;
    std::string host;
    INTERNET_PORT port = 0;
    std::string user;
    std::string password;
};

// A header of a response head: its name and value are zero-ended texts in the head's text.
struct response_header {
    size_t name_at = 0;
    size_t name_length = 0;
    size_t value_at = 0;
    size_t value_length = 0;
};

// The text options a transfer sets; a kept easy handle is given only those whose text changed
// since its last transfer (libcurl copies each text it is given).
enum text_option {
    url_text,
    agent_text,
    referrer_text,
    user_text,
    password_text,
    proxy_text,
    no_proxy_text,
    verb_text,
    text_option_count
};
constexpr CURLoption text_options[text_option_count] = {
    CURLOPT_URL,      CURLOPT_USERAGENT, CURLOPT_REFERER, CURLOPT_USERNAME,
    CURLOPT_PASSWORD, CURLOPT_PROXY,     CURLOPT_NOPROXY, CURLOPT_CUSTOMREQUEST};

// The handles and the memory of a request's transfers. Each thread keeps those of the last plain
// request it ended for its next plain request: the multi handle keeps its connections and
// resolved names, so a thread's requests to a server reuse its open connection, with no cache
// shared between threads to lock (or memory of another thread's to free). The easy handle keeps
// the options every transfer has, and those that pointed into the request are cleared
// (unpoint_easy); the texts and lists of a transfer are built in the kept strings and vectors,
// whose room is made once. Making a multi handle opens, and closing one closes, the pair of
// sockets its wake-ups go through. The kept storage is closed when its thread ends; a request
// that ends after that closes its own.
struct transfer_storage {
    transfer_storage() = default;
    transfer_storage(const transfer_storage&) = delete;
    transfer_storage& operator=(const transfer_storage&) = delete;

    CURLM* multi = nullptr;
    CURL* easy = nullptr; // made at the first send; between transfers it points at nothing
    // The non-null texts given to the easy handle (a new handle has every text null).
    std::string given[text_option_count];
    bool has_given[text_option_count] = {};
    std::string url;
    // The request's header lines, each ended by a zero, and the list that names them.
    std::string header_text;
    std::vector<curl_slist> header_nodes;
    // The response head's names and values.
    std::string head;
    std::vector<response_header> headers;
    std::string buffered;

    // Gives the easy handle a text option (null: none), unless it has that text already.
    void set_text(text_option option, const char* text) {
        if (!text) {
            if (!has_given[option]) return;
            has_given[option] = false;
        } else {
            if (has_given[option] && given[option] == text) return;
            has_given[option] = true;
            given[option] = text;
        }
        curl_easy_setopt(easy, text_options[option], text);
    }
    ~transfer_storage() { close_handles(); }
    void close_handles() {
        if (easy) curl_easy_cleanup(std::exchange(easy, nullptr));
        if (multi) curl_multi_cleanup(std::exchange(multi, nullptr));
    }
};

thread_local bool thread_ended = false;

// The storage a thread keeps; closed when the thread ends.
struct kept_storage {
    ~kept_storage() {
        thread_ended = true;
        storage.reset();
    }
    std::unique_ptr<transfer_storage> storage;
};
thread_local kept_storage kept;

// Keeps the storage, which holds no transfer; false when the thread keeps some already or ended.
bool keep_storage(std::unique_ptr<transfer_storage>& storage) {
    if (kept.storage || thread_ended) return false;
    // A buffer grown for a large body is not kept.
    if (storage->buffered.capacity() > 2 * max_buffered_bytes)
        std::string().swap(storage->buffered);
    kept.storage = std::move(storage);
    return true;
}

CURLM* new_multi_handle() {
    CURLM* multi = curl_multi_init();
    // Room in the cache for connections to several servers (curl's default keeps four).
    if (multi) curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 16L);
    return multi;
}

struct request_object;

// The driver of a thread's asynchronous transfers: their easy handles run in its one multi
// handle, so they share its connections and names, and one wait serves them all. It holds each
// request whose easy handle is in the multi handle (from its send until it is closed), so that
// the handle is always taken out on this thread. Its spare storage (easy handles without a
// transfer, with their strings' room) serves the thread's next plain asynchronous requests.
struct async_driver {
    async_driver() = default;
    async_driver(const async_driver&) = delete;
    async_driver& operator=(const async_driver&) = delete;
    ~async_driver();

    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<request_object>> transfers;
    std::vector<std::unique_ptr<transfer_storage>> spare;
    // The requests whose calls complete in this round (room kept between rounds).
    std::vector<std::shared_ptr<request_object>> completing;

    void detach(request_object& r);
    DWORD drive(DWORD wait_ms);
};

// The most spare storage a driver keeps.
constexpr size_t max_spare_storage = 16;

// The thread's driver while it lives; null before the first asynchronous request and once the
// thread has begun to end.
thread_local async_driver* thread_driver = nullptr;
thread_local bool driver_ended = false;
struct kept_driver {
    ~kept_driver() {
        driver_ended = true;
        thread_driver = nullptr;
        driver.reset();
    }
    std::unique_ptr<async_driver> driver;
};
thread_local kept_driver driver_of_thread;

// Guards a request's driver pointer where another thread reads it (to wake the driver) against
// the driver's end.
std::mutex driver_lock;

async_driver* ensure_driver() {
    if (thread_driver || driver_ended) return thread_driver;
    auto d = std::make_unique<async_driver>();
    d->multi = new_multi_handle();
    if (!d->multi) return nullptr;
    driver_of_thread.driver = std::move(d);
    thread_driver = driver_of_thread.driver.get();
    return thread_driver;
}

// Keeps the storage of an asynchronous request that ended as the thread driver's spare.
void keep_async_storage(std::unique_ptr<transfer_storage>& storage) {
    async_driver* d = thread_driver;
    if (!d || d->spare.size() >= max_spare_storage) return;
    if (storage->buffered.capacity() > 2 * max_buffered_bytes)
        std::string().swap(storage->buffered);
    d->spare.push_back(std::move(storage));
}

// The storage of a new request: a secure request's handles are its own and end with it (its
// connection must not serve a later, stricter request); a plain request takes the thread's kept
// storage (an asynchronous one the driver's spare). A blocking request's multi handle is null
// when none could be made; an asynchronous request's is always null (it uses its driver's).
std::unique_ptr<transfer_storage> storage_for(bool secure, bool async) {
    if (async) {
        async_driver* d = thread_driver;
        if (!secure && d && !d->spare.empty()) {
            std::unique_ptr<transfer_storage> storage = std::move(d->spare.back());
            d->spare.pop_back();
            return storage;
        }
        return std::make_unique<transfer_storage>();
    }
    if (!secure && kept.storage) return std::move(kept.storage);
    auto storage = std::make_unique<transfer_storage>();
    storage->multi = new_multi_handle();
    return storage;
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

enum class pending_call { none, send, read };

struct request_object : internet_object {
    request_object(DWORD request_flags, bool is_async)
        : internet_object(object_kind::request), flags(request_flags), async(is_async),
          owned_store(storage_for(is_secure(), is_async)), store(*owned_store) {}
    ~request_object() override {
        end_transfer();
        if (is_secure()) return;
        if (async)
            keep_async_storage(owned_store);
        else if (store.multi)
            (void)keep_storage(owned_store);
    }
    bool is_secure() const { return (flags & INTERNET_FLAG_SECURE) != 0; }
    // Only a call blocked in the transfer needs waking; a wake-up nobody waits for would be
    // found by the next request that takes the multi handle. An asynchronous request's driver
    // is woken when another thread closes it, to end its transfer and a pending call.
    void wake() override {
        if (async) {
            if (driver.load() == thread_driver) return;
            std::lock_guard<std::mutex> guard(driver_lock);
            if (async_driver* d = driver.load()) curl_multi_wakeup(d->multi);
            return;
        }
        if (store.multi && blocked_calls.load() > 0) curl_multi_wakeup(store.multi);
    }
    CURLM* transfer_multi() const { return async ? driver.load()->multi : store.multi; }
    // A plain request keeps its last transfer's easy handle, pointing at nothing of this
    // request, for its next transfer; a secure transfer's handle ends with it.
    void end_transfer() {
        if (!transfer_started) return;
        transfer_started = false;
        curl_multi_remove_handle(transfer_multi(), store.easy);
        if (!is_secure()) {
            unpoint_easy(store.easy);
            return;
        }
        curl_easy_cleanup(std::exchange(store.easy, nullptr));
        std::fill(std::begin(store.has_given), std::end(store.has_given), false);
    }

    std::shared_ptr<connection_object> connection;
    std::string verb;
    std::string object;
    std::string referrer;
    std::string accept;
    DWORD flags = 0;
    std::atomic<DWORD> security_flags{0};
    // Asynchronous: its calls complete through its session's callback, driven by its driver
    // (the thread that sent it), with its handle and context.
    bool async = false;
    HINTERNET handle = nullptr;
    DWORD_PTR context = 0;
    std::atomic<async_driver*> driver{nullptr};
    bool in_driver = false; // held by the driver's transfers
    pending_call pending = pending_call::none;
    // The read in progress: the caller's buffer and count, and the writer's bytes before it.
    char* read_buffer = nullptr;
    DWORD read_room = 0;
    LPDWORD read_count = nullptr;
    size_t read_from = 0;

    std::unique_ptr<transfer_storage> owned_store;
    transfer_storage& store; // *owned_store
    // The easy handle is in the multi handle, from a send to the next send or the end.
    bool transfer_started = false;
    std::string body;
    char error_text[CURL_ERROR_SIZE] = {};

    // The response, the last one when several heads came (100 Continue).
    long status = 0;
    size_t head_bytes = 0;
    // Set for a head over the size limit, or one whose Content-Length headers disagree (a
    // length the client cannot trust, RFC 9112 section 6.3).
    bool head_too_long = false;
    bool headers_done = false;
    bool transfer_done = false;
    CURLcode result = CURLE_OK;
    size_t buffered_at = 0;
    bool paused = false;
    // The buffer of a read waiting for body bytes: while nothing is buffered, they go there
    // instead of through the buffer.
    char* reader_buffer = nullptr;
    size_t reader_room = 0;
    size_t reader_filled = 0;
    // The body writer, when one is set: it takes every body byte in place of the buffers above.
    INTERNET_BODY_WRITER writer{};
    // The bytes the writer took in this transfer, and whether it refused some.
    size_t writer_taken = 0;
    bool writer_refused = false;
    // Calls driving the transfer now (InternetCloseHandle wakes them).
    std::atomic<int> blocked_calls{0};
};

// The live objects by handle. A handle names a shard, a slot of it and the slot's generation,
// which grows each time the slot is emptied, so a stale handle (its slot used again) or a forged
// one finds nothing. Each thread enters its objects in a shard of its own (threads take the
// shards in turn), so that the calls of several threads on their own handles seldom meet on a
// lock or a cache line, and a lookup is an index, not a search.
class object_table {
public:
    // Null (with ERROR_NOT_ENOUGH_MEMORY) when the shard has no slot left.
    HINTERNET enter(std::shared_ptr<internet_object> object) {
        size_t shard_index = thread_shard();
        shard& s = shards_[shard_index];
        std::lock_guard<std::mutex> guard(s.lock);
        size_t index = s.first_free;
        if (index < s.slots.size()) {
            s.first_free = s.slots[index].next_free;
        } else {
            if (s.slots.size() > slot_mask) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            index = s.slots.size();
            s.slots.emplace_back();
            s.first_free = s.slots.size();
        }
        slot& at = s.slots[index];
        at.object = std::move(object);
        return reinterpret_cast<HINTERNET>((at.generation << generation_shift) |
                                           (index << shard_bits) | shard_index);
    }
    std::shared_ptr<internet_object> find(HINTERNET handle) {
        auto id = reinterpret_cast<uintptr_t>(handle);
        shard& s = shards_[id & shard_mask];
        std::lock_guard<std::mutex> guard(s.lock);
        slot* at = slot_of(s, id);
        return at ? at->object : nullptr;
    }
    // Takes the object out of the table; null for an unknown handle.
    std::shared_ptr<internet_object> take(HINTERNET handle) {
        auto id = reinterpret_cast<uintptr_t>(handle);
        shard& s = shards_[id & shard_mask];
        std::lock_guard<std::mutex> guard(s.lock);
        slot* at = slot_of(s, id);
        if (!at) return nullptr;
        std::shared_ptr<internet_object> object = std::move(at->object);
        at->object.reset();
        at->generation = at->generation == generation_mask ? 1 : at->generation + 1;
        at->next_free = s.first_free;
        s.first_free = size_t(at - s.slots.data());
        return object;
    }

private:
    static constexpr uintptr_t shard_bits = 4;
    static constexpr uintptr_t shard_count = uintptr_t(1) << shard_bits;
    static constexpr uintptr_t shard_mask = shard_count - 1;
    static constexpr uintptr_t slot_bits = 24;
    static constexpr uintptr_t slot_mask = (uintptr_t(1) << slot_bits) - 1;
    static constexpr uintptr_t generation_shift = shard_bits + slot_bits;
    static constexpr uintptr_t generation_mask = (uintptr_t(1) << (64 - generation_shift)) - 1;
    static_assert(sizeof(uintptr_t) == 8, "handles carry a generation in their upper bits");

    struct slot {
        std::shared_ptr<internet_object> object;
        uintptr_t generation = 1; // never 0, so that no handle is null
        size_t next_free = 0;     // while empty: the next empty slot
    };
    struct shard {
        std::mutex lock;
        std::vector<slot> slots;
        size_t first_free = 0; // slots.size() when none is empty
    };

    static slot* slot_of(shard& s, uintptr_t id) {
        uintptr_t index = (id >> shard_bits) & slot_mask;
        if (index >= s.slots.size()) return nullptr;
        slot& at = s.slots[index];
        if (!at.object || at.generation != id >> generation_shift) return nullptr;
        return &at;
    }
    size_t thread_shard() {
        thread_local size_t mine = next_shard_.fetch_add(1) & shard_mask;
        return mine;
    }

    std::atomic<size_t> next_shard_{0};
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

bool same_ascii_name(const char* a, size_t a_length, const char* b, size_t b_length) {
    if (a_length != b_length) return false;
    for (size_t i = 0; i < b_length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Narrows [from, to) past blanks at its start and blanks and line ends at its end.
void trim(const char*& from, const char*& to) {
    while (from < to && (*from == ' ' || *from == '\t'))
        ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t' || to[-1] == '\r' || to[-1] == '\n'))
        --to;
}

const char* name_of(const transfer_storage& s, const response_header& h) {
    return s.head.data() + h.name_at;
}
const char* value_of(const transfer_storage& s, const response_header& h) {
    return s.head.data() + h.value_at;
}

const response_header* header_named(const transfer_storage& s, const char* name) {
    size_t length = strlen(name);
    for (const response_header& h : s.headers)
        if (same_ascii_name(name_of(s, h), h.name_length, name, length)) return &h;
    return nullptr;
}

// A Content-Length value that differs from one the head already has.
bool conflicts_with_earlier_length(const transfer_storage& s, const char* value,
                                   size_t value_length) {
    for (const response_header& earlier : s.headers)
        if (same_ascii_name(name_of(s, earlier), earlier.name_length, "content-length", 14) &&
            (earlier.value_length != value_length ||
             memcmp(value_of(s, earlier), value, value_length) != 0))
            return true;
    return false;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<request_object*>(user);
    transfer_storage& s = r->store;
    size_t length = size * count;
    r->head_bytes += length;
    if (r->head_bytes > max_head_bytes) {
        r->head_too_long = true;
        return 0;
    }
    if (length >= 5 && memcmp(data, "HTTP/", 5) == 0) {
        // A new response head: the last one is the one answered.
        s.headers.clear();
        s.head.clear();
        const char* space = static_cast<const char*>(memchr(data, ' ', length));
        r->status = space ? strtol(space + 1, nullptr, 10) : 0;
        return length;
    }
    const char* from = data;
    const char* to = data + length;
    trim(from, to);
    if (from == to) {
        if (r->status >= 200 || r->status < 100) r->headers_done = true;
        return length;
    }
    const char* colon = static_cast<const char*>(memchr(from, ':', size_t(to - from)));
    if (!colon) return length;
    const char* name = from;
    const char* name_end = colon;
    const char* value = colon + 1;
    const char* value_end = to;
    trim(name, name_end);
    trim(value, value_end);
    response_header header;
    header.name_length = size_t(name_end - name);
    header.value_length = size_t(value_end - value);
    if (same_ascii_name(name, header.name_length, "content-length", 14) &&
        conflicts_with_earlier_length(s, value, header.value_length)) {
        r->head_too_long = true;
        return 0;
    }
    // Names and values are kept zero-ended, so that a value reads as a C text.
    header.name_at = s.head.size();
    s.head.append(name, header.name_length).push_back('\0');
    header.value_at = s.head.size();
    s.head.append(value, header.value_length).push_back('\0');
    s.headers.push_back(header);
    return length;
}

// Room for the body bytes to be kept ahead of the reader: as many as the head names, within
// what is kept ahead and one more write, so that the buffer seldom grows (at least the bytes
// about to be kept).
void reserve_buffer(transfer_storage& s, size_t bytes) {
    const response_header* length = header_named(s, "Content-Length");
    size_t named = length ? size_t(strtoull(value_of(s, *length), nullptr, 10)) : 0;
    s.buffered.reserve(
        std::max(bytes, std::min(named, max_buffered_bytes + size_t(CURL_MAX_WRITE_SIZE))));
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<request_object*>(user);
    size_t length = size * count;
    if (r->writer.lpfnWrite) {
        if (!r->writer.lpfnWrite(r->writer.lpContext, data, DWORD(length))) {
            r->writer_refused = true;
            return 0;
        }
        r->writer_taken += length;
        return length;
    }
    std::string& buffered = r->store.buffered;
    if (buffered.size() - r->buffered_at >= max_buffered_bytes) {
        r->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (r->buffered_at > 0 && r->buffered_at == buffered.size()) {
        buffered.clear();
        r->buffered_at = 0;
    }
    size_t direct = 0;
    // A reader whose buffer is full takes the rest at its next read, from the transfer.
    if (r->reader_room > 0 && buffered.empty() && r->reader_filled == r->reader_room) {
        r->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (buffered.empty() && r->reader_filled < r->reader_room) {
        direct = std::min(length, r->reader_room - r->reader_filled);
        memcpy(r->reader_buffer + r->reader_filled, data, direct);
        r->reader_filled += direct;
    }
    size_t rest = length - direct;
    if (buffered.empty() && buffered.capacity() < rest) reserve_buffer(r->store, rest);
    buffered.append(data + direct, rest);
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
    if (r.closed.load() || r.writer_refused) return ERROR_INTERNET_OPERATION_CANCELLED;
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
        if (r.store.easy) curl_easy_getinfo(r.store.easy, CURLINFO_SSL_VERIFYRESULT, &verify);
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
        curl_multi_perform(r.store.multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(r.store.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            r.transfer_done = true;
            r.result = message->data.result;
        }
        if (condition() || r.transfer_done) break;
        curl_multi_poll(r.store.multi, nullptr, 0, 1000, nullptr);
    }
    return !r.closed.load();
}

// The proxy the system's settings name for plain or secure requests (empty: none): http_proxy
// (never the upper-case name, which a server's program may be handed as a request header), or
// https_proxy or HTTPS_PROXY, else all_proxy or ALL_PROXY.
std::string system_proxy_for(bool secure) {
    static const char* const plain[] = {"http_proxy", "all_proxy", "ALL_PROXY", nullptr};
    static const char* const secured[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                          nullptr};
    for (const char* const* name = secure ? secured : plain; *name; ++name) {
        const char* value = getenv(*name);
        if (value && *value) return value;
    }
    return std::string();
}

// Writes the hosts that never go through a proxy: the loopback ones, and those the system names.
void write_no_proxy_list(const session_object& s, std::string& list) {
    list.assign("localhost,127.0.0.0/8,::1");
    const char* named = s.access_type == INTERNET_OPEN_TYPE_PROXY ? s.proxy_bypass.c_str() : "";
    if (s.access_type == INTERNET_OPEN_TYPE_PRECONFIG) {
        const char* from_system = getenv("no_proxy");
        if (!from_system) from_system = getenv("NO_PROXY");
        if (from_system) named = from_system;
    }
    if (!*named) return;
    list += ',';
    size_t from = list.size();
    list += named;
    std::replace(list.begin() + long(from), list.end(), ';', ',');
}

// Adds a line to the request's header text, ended by a zero.
void add_header_line(transfer_storage& s, const char* text, size_t length) {
    s.header_text.append(text, length).push_back('\0');
}

// Splits header text into lines of the request's header text; false when a line holds a lone
// CR or LF (a header the caller did not mean, or a smuggled one).
bool add_header_lines(transfer_storage& s, const char* text, size_t length) {
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (end < length) {
            if (text[end] != '\r' || end + 1 >= length || text[end + 1] != '\n') return false;
        }
        if (end > start) add_header_line(s, text + start, end - start);
        start = end + 2;
    }
    return true;
}

// The list of the request's header lines, once the text holds them all; null for none.
curl_slist* header_list_of(transfer_storage& s) {
    s.header_nodes.clear();
    for (size_t at = 0; at < s.header_text.size(); at += strlen(s.header_text.data() + at) + 1)
        s.header_nodes.push_back(curl_slist{&s.header_text[at], nullptr});
    for (size_t i = 1; i < s.header_nodes.size(); ++i)
        s.header_nodes[i - 1].next = &s.header_nodes[i];
    return s.header_nodes.empty() ? nullptr : s.header_nodes.data();
}

void write_url(const request_object& r, std::string& url) {
    const connection_object& c = *r.connection;
    bool secure = (r.flags & INTERNET_FLAG_SECURE) != 0;
    url.assign(secure ? "https://" : "http://");
    bool numeric_v6 = c.host.find(':') != std::string::npos;
    if (numeric_v6) url += '[';
    url += c.host;
    if (numeric_v6) url += ']';
    INTERNET_PORT default_port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    if (c.port != INTERNET_INVALID_PORT_NUMBER && c.port != default_port) {
        char port[8];
        url += ':';
        url.append(port, size_t(std::to_chars(port, port + sizeof port, c.port).ptr - port));
    }
    if (r.object.empty() || r.object[0] != '/') url += '/';
    url += r.object;
}

// Begins a transfer of the request (ending the one before): its options, header lines and body
// are set and its easy handle is put in its multi handle. False with the error set.
BOOL begin_send(request_object& r, LPCSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                DWORD dwOptionalLength) {
    last_response_text.clear();
    r.end_transfer();
    transfer_storage& store = r.store;
    r.status = 0;
    store.headers.clear();
    store.head.clear();
    r.head_bytes = 0;
    r.head_too_long = r.headers_done = r.transfer_done = r.paused = false;
    r.result = CURLE_OK;
    store.buffered.clear();
    r.buffered_at = 0;
    r.writer_taken = 0;
    r.writer_refused = false;
    r.error_text[0] = 0;

    store.header_text.clear();
    if (lpszHeaders) {
        size_t length = dwHeadersLength == DWORD(-1) ? strlen(lpszHeaders) : dwHeadersLength;
        if (!add_header_lines(store, lpszHeaders, length)) return fail(ERROR_INVALID_PARAMETER);
    }
    if (!r.accept.empty()) {
        store.header_text += "Accept: ";
        add_header_line(store, r.accept.data(), r.accept.size());
    }
    // No "Expect: 100-continue" wait before a body.
    add_header_line(store, "Expect:", 7);
    curl_slist* header_list = header_list_of(store);
    r.body.assign(static_cast<const char*>(lpOptional), lpOptional ? dwOptionalLength : 0);

    if (!store.easy) {
        store.easy = new_easy_handle();
        if (!store.easy) return fail(ERROR_NOT_ENOUGH_MEMORY);
        std::fill(std::begin(store.has_given), std::end(store.has_given), false);
    }
    CURL* e = store.easy;
    // Every option a kept handle may have from its last transfer is set anew (to nothing where
    // this transfer has none); a text it has already is not given again.
    const session_object& s = *r.connection->session;
    const connection_object& c = *r.connection;
    auto text_or_null = [](const std::string& text) {
        return text.empty() ? nullptr : text.c_str();
    };
    write_url(r, store.url);
    store.set_text(url_text, store.url.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.error_text);
    store.set_text(agent_text, text_or_null(s.agent));
    store.set_text(referrer_text, text_or_null(r.referrer));
    store.set_text(user_text, text_or_null(c.user));
    store.set_text(password_text, text_or_null(c.password));
    // No proxy for a direct session, the session's own, or (preconfigured) the system's.
    store.set_text(proxy_text, s.proxy_option(r.is_secure()));
    store.set_text(no_proxy_text, s.no_proxy_option(r.is_secure()));
    // The connect time-out also bounds a stall: a transfer that moves no byte for as long fails.
    DWORD timeout = r.connect_timeout.load();
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(timeout));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(std::max<DWORD>(1, (timeout + 999) / 1000)));
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, header_list);
    // A secure transfer's handle is new and ends with it.
    if (r.flags & INTERNET_FLAG_SECURE) {
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &r);
        // In a driver's multi handle, whose cache the thread's other requests share, its
        // connection is its own: never one made before, never kept after.
        if (r.async) {
            curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        }
    }
    // The handle is a GET here (new, or made one again when its last transfer ended).
    bool custom = r.verb != "GET" && r.verb != "HEAD" && r.verb != "POST";
    store.set_text(verb_text, custom ? r.verb.c_str() : nullptr);
    if (r.verb == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.verb == "POST" || (custom && !r.body.empty())) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    if (curl_multi_add_handle(r.transfer_multi(), e) != CURLM_OK)
        return fail(ERROR_INTERNET_INTERNAL_ERROR);
    r.transfer_started = true;

    return TRUE;
}

// The answer of a send whose transfer has brought the response's head, or ended.
BOOL end_send(request_object& r) {
    if (r.transfer_done && r.result != CURLE_OK) {
        last_response_text = r.error_text;
        return fail(error_of(r, r.result));
    }
    if (!r.headers_done) return fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    return TRUE;
}

bool has_buffered_bytes(const request_object& r) {
    return r.store.buffered.size() > r.buffered_at;
}

// Begins a read into the caller's buffer. Without a writer, while nothing is buffered, the bytes
// that arrive are written to the caller's buffer, those the paused transfer holds first.
void begin_read(request_object& r, LPVOID buffer, DWORD room, LPDWORD count) {
    r.read_buffer = static_cast<char*>(buffer);
    r.read_room = room;
    r.read_count = count;
    r.read_from = r.writer_taken;
    if (r.writer.lpfnWrite || has_buffered_bytes(r)) return;
    r.reader_buffer = r.read_buffer;
    r.reader_room = room;
    r.reader_filled = 0;
    if (r.paused) {
        r.paused = false;
        curl_easy_pause(r.store.easy, CURLPAUSE_CONT);
    }
}

// Whether the read begun can be answered: bytes came (to the writer, the caller's buffer or the
// buffer) or the transfer ended.
bool read_ready(const request_object& r) {
    if (r.transfer_done) return true;
    if (r.writer.lpfnWrite) return r.writer_taken != r.read_from;
    return r.reader_filled > 0 || has_buffered_bytes(r);
}

void abandon_read(request_object& r) {
    r.reader_buffer = nullptr;
    r.reader_room = r.reader_filled = 0;
}

// The answer of a read that is ready: its count written, or the transfer's error.
BOOL end_read(request_object& r) {
    LPDWORD count = r.read_count;
    if (r.writer.lpfnWrite) {
        *count = DWORD(r.writer_taken - r.read_from);
        if (*count == 0 && r.result != CURLE_OK) {
            last_response_text = r.error_text;
            return fail(error_of(r, r.result));
        }
        return TRUE;
    }
    size_t filled = r.reader_filled;
    abandon_read(r);
    if (filled > 0) {
        *count = DWORD(filled);
        return TRUE;
    }
    std::string& buffered = r.store.buffered;
    if (has_buffered_bytes(r)) {
        size_t n = std::min<size_t>(r.read_room, buffered.size() - r.buffered_at);
        memcpy(r.read_buffer, buffered.data() + r.buffered_at, n);
        r.buffered_at += n;
        *count = DWORD(n);
        if (r.paused && buffered.size() - r.buffered_at < max_buffered_bytes / 2) {
            r.paused = false;
            curl_easy_pause(r.store.easy, CURLPAUSE_CONT);
        }
        return TRUE;
    }
    if (r.result != CURLE_OK) {
        last_response_text = r.error_text;
        return fail(error_of(r, r.result));
    }
    return TRUE;
}

// Completes the request's pending call through its session's callback.
void complete_pending(request_object& r) {
    pending_call call = std::exchange(r.pending, pending_call::none);
    BOOL ok;
    if (r.closed.load()) {
        abandon_read(r);
        ok = fail(ERROR_INTERNET_OPERATION_CANCELLED);
    } else {
        ok = call == pending_call::send ? end_send(r) : end_read(r);
    }
    INTERNET_ASYNC_RESULT result{DWORD_PTR(ok), ok ? DWORD(0) : GetLastError()};
    if (INTERNET_STATUS_CALLBACK callback = r.connection->session->callback.load())
        callback(r.handle, r.context, INTERNET_STATUS_REQUEST_COMPLETE, &result, sizeof result);
}

async_driver::~async_driver() {
    {
        std::lock_guard<std::mutex> guard(driver_lock);
        for (auto& r : transfers) {
            r->end_transfer();
            r->in_driver = false;
            r->driver = nullptr;
        }
    }
    transfers.clear();
    spare.clear();
    completing.clear();
    curl_multi_cleanup(multi);
}

// Takes the request's easy handle out and lets the request go.
void async_driver::detach(request_object& r) {
    r.end_transfer();
    if (!r.in_driver) return;
    r.in_driver = false;
    for (size_t i = 0; i < transfers.size(); ++i)
        if (transfers[i].get() == &r) {
            transfers[i] = std::move(transfers.back());
            transfers.pop_back();
            return;
        }
}

DWORD async_driver::drive(DWORD wait_ms) {
    if (wait_ms)
        curl_multi_poll(multi, nullptr, 0, int(std::min<DWORD>(wait_ms, 1u << 30)), nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        request_object* r = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &r);
        if (!r) continue;
        r->transfer_done = true;
        r->result = message->data.result;
    }
    // The calls that complete are gathered first: their callbacks may send, open and close.
    std::vector<std::shared_ptr<request_object>> ready = std::move(completing);
    ready.clear();
    for (size_t i = 0; i < transfers.size();) {
        request_object& r = *transfers[i];
        if (r.closed.load()) {
            if (r.pending != pending_call::none) ready.push_back(transfers[i]);
            r.end_transfer();
            r.in_driver = false;
            transfers[i] = std::move(transfers.back());
            transfers.pop_back();
            continue;
        }
        if ((r.pending == pending_call::send && (r.headers_done || r.transfer_done)) ||
            (r.pending == pending_call::read && read_ready(r)))
            ready.push_back(transfers[i]);
        ++i;
    }
    for (auto& r : ready)
        complete_pending(*r);
    DWORD completed = DWORD(ready.size());
    ready.clear();
    completing = std::move(ready);
    return completed;
}

} // namespace

HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy,
                        LPCSTR lpszProxyBypass, DWORD dwFlags) {
    ensure_curl();
    auto s = std::make_shared<session_object>();
    s->agent = text_or_empty(lpszAgent);
    s->access_type = dwAccessType;
    s->proxy = text_or_empty(lpszProxy);
    s->proxy_bypass = text_or_empty(lpszProxyBypass);
    s->async = (dwFlags & INTERNET_FLAG_ASYNC) != 0;
    write_no_proxy_list(*s, s->no_proxy);
    if (s->access_type == INTERNET_OPEN_TYPE_PRECONFIG) {
        s->system_proxy[0] = system_proxy_for(false);
        s->system_proxy[1] = system_proxy_for(true);
    }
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
    auto c = find<connection_object>(hConnect, object_kind::connection);
    if (!c) return nullptr;
    bool async = c->session->async;
    if (async && !ensure_driver()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto r = std::make_shared<request_object>(dwFlags, async);
    if (!async && !r->store.multi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    r->context = dwContext;
    r->connection = c;
    r->verb = lpszVerb && *lpszVerb ? lpszVerb : "GET";
    r->object = text_or_empty(lpszObjectName);
    r->referrer = text_or_empty(lpszReferrer);
    for (LPCSTR* type = lplpszAcceptTypes; type && *type; ++type) {
        if (!r->accept.empty()) r->accept += ", ";
        r->accept += *type;
    }
    if (dwFlags & INTERNET_FLAG_SECURE) r->security_flags = SECURITY_FLAG_SECURE;
    r->connect_timeout = c->connect_timeout.load();
    // A verb or path with a line break would split the request line.
    if (r->verb.find_first_of("\r\n ") != std::string::npos ||
        r->object.find_first_of("\r\n ") != std::string::npos) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    r->handle = enter(r);
    return r->handle;
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                      LPVOID lpOptional, DWORD dwOptionalLength) {
    auto r = find<request_object>(hRequest, object_kind::request);
    if (!r) return FALSE;
    if (r->async) {
        async_driver* d = ensure_driver();
        if (!d) return fail(ERROR_NOT_ENOUGH_MEMORY);
        // One call at a time, and every send of a request on one thread.
        async_driver* had = r->driver.load();
        if (r->pending != pending_call::none || (had && had != d))
            return fail(ERROR_INTERNET_INVALID_OPERATION);
        r->driver = d;
        if (!begin_send(*r, lpszHeaders, dwHeadersLength, lpOptional, dwOptionalLength))
            return FALSE;
        if (!r->in_driver) {
            d->transfers.push_back(r);
            r->in_driver = true;
        }
        r->pending = pending_call::send;
        return fail(ERROR_IO_PENDING);
    }
    if (!begin_send(*r, lpszHeaders, dwHeadersLength, lpOptional, dwOptionalLength)) return FALSE;
    if (!drive(*r, [&] { return r->headers_done; }))
        return fail(ERROR_INTERNET_OPERATION_CANCELLED);
    return end_send(*r);
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                    LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) {
    (void)lpdwIndex;
    auto r = find<request_object>(hRequest, object_kind::request);
    if (!r) return FALSE;
    if (!lpdwBufferLength) return fail(ERROR_INVALID_PARAMETER);
    if (!r->headers_done) return fail(ERROR_HTTP_HEADER_NOT_FOUND);
    // The value, zero-ended.
    const char* value;
    size_t value_length;
    char status[24];
    switch (dwInfoLevel & 0xFFFF) {
    case HTTP_QUERY_STATUS_CODE:
        value = status;
        value_length =
            size_t(std::to_chars(status, status + sizeof status - 1, r->status).ptr - status);
        status[value_length] = 0;
        break;
    case HTTP_QUERY_CONTENT_TYPE:
    case HTTP_QUERY_CONTENT_LENGTH:
    case HTTP_QUERY_LOCATION: {
        DWORD level = dwInfoLevel & 0xFFFF;
        const char* name = level == HTTP_QUERY_CONTENT_TYPE     ? "Content-Type"
                           : level == HTTP_QUERY_CONTENT_LENGTH ? "Content-Length"
                                                                : "Location";
        const response_header* h = header_named(r->store, name);
        if (!h) return fail(ERROR_HTTP_HEADER_NOT_FOUND);
        value = value_of(r->store, *h);
        value_length = h->value_length;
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
        unsigned long number = strtoul(value, &end, 10);
        if (!value_length || *end) return fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        DWORD n = DWORD(number);
        memcpy(lpBuffer, &n, sizeof n);
        *lpdwBufferLength = sizeof(DWORD);
        return TRUE;
    }
    if (!lpBuffer || *lpdwBufferLength < value_length + 1) {
        *lpdwBufferLength = DWORD(value_length + 1);
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(lpBuffer, value, value_length + 1);
    *lpdwBufferLength = DWORD(value_length);
    return TRUE;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead) {
    auto r = find<request_object>(hFile, object_kind::request);
    if (!r) return FALSE;
    if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead))
        return fail(ERROR_INVALID_PARAMETER);
    *lpdwNumberOfBytesRead = 0;
    if (!r->transfer_started) return fail(ERROR_INTERNET_INVALID_OPERATION);
    if (r->async) {
        if (r->pending != pending_call::none || r->driver.load() != thread_driver)
            return fail(ERROR_INTERNET_INVALID_OPERATION);
        begin_read(*r, lpBuffer, dwNumberOfBytesToRead, lpdwNumberOfBytesRead);
        if (read_ready(*r)) return end_read(*r);
        r->pending = pending_call::read;
        return fail(ERROR_IO_PENDING);
    }
    begin_read(*r, lpBuffer, dwNumberOfBytesToRead, lpdwNumberOfBytesRead);
    // Bytes buffered already are read without driving, a closed handle's too.
    bool wait = r->writer.lpfnWrite || !has_buffered_bytes(*r);
    if (wait && !drive(*r, [&] { return read_ready(*r); })) {
        abandon_read(*r);
        return fail(ERROR_INTERNET_OPERATION_CANCELLED);
    }
    return end_read(*r);
}

BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                        DWORD dwBufferLength) {
    auto object = find_any(hInternet);
    if (!object) return fail(ERROR_INVALID_HANDLE);
    if (dwOption == INTERNET_OPTION_BODY_WRITER) {
        if (object->kind != object_kind::request) return fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        if (!lpBuffer || dwBufferLength < sizeof(INTERNET_BODY_WRITER))
            return fail(ERROR_INVALID_PARAMETER);
        auto& r = static_cast<request_object&>(*object);
        if (r.transfer_started) return fail(ERROR_INTERNET_INVALID_OPERATION);
        memcpy(&r.writer, lpBuffer, sizeof r.writer);
        return TRUE;
    }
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
    // An asynchronous request closed on its driver's thread with no call pending leaves the
    // driver now; closed from another thread, its driver (woken) lets it go.
    if (object->kind == object_kind::request) {
        auto& r = static_cast<request_object&>(*object);
        if (r.async && thread_driver && r.driver.load() == thread_driver &&
            r.pending == pending_call::none)
            thread_driver->detach(r);
    }
    // A call still running on another thread holds its own reference: the object is freed when
    // that call returns.
    return TRUE;
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET hInternet,
                                                   INTERNET_STATUS_CALLBACK lpfnInternetCallback) {
    auto s = find<session_object>(hInternet, object_kind::session);
    if (!s) return INTERNET_INVALID_STATUS_CALLBACK;
    return s->callback.exchange(lpfnInternetCallback);
}

HINTERNET_ASYNC_DRIVER InternetGetAsyncDriver() {
    return reinterpret_cast<HINTERNET_ASYNC_DRIVER>(ensure_driver());
}

DWORD InternetDriveAsync(DWORD dwWaitMilliseconds) {
    async_driver* d = thread_driver;
    return d ? d->drive(dwWaitMilliseconds) : 0;
}

BOOL InternetWakeAsync(HINTERNET_ASYNC_DRIVER hDriver) {
    auto* d = reinterpret_cast<async_driver*>(hDriver);
    if (!d) return fail(ERROR_INVALID_HANDLE);
    return curl_multi_wakeup(d->multi) == CURLM_OK;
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
