// The HTTP client: the process's Internet session, one exchange of a request (following
// redirections, checking the content type, reading the body within the size limit), the worker
// pool with its jobs, the synchronous exchange and the loader's queueing and stopping.
#include "net/http_client.h"

#include "core/tool_os.h"
#include "core/tool_url.h"
#include "net/url_combine.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_time.h"
#include "platform/net/wininet.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace html {
namespace pump {

namespace {

// The most room a response's Content-Length reserves before its bytes arrive.
constexpr DWORD max_announced_room = 1 << 20;

std::atomic<uint32_t> connect_timeout_ms{20000};
std::atomic<uint32_t> certificate_mode_value{1};

std::mutex session_lock;
std::atomic<HINTERNET> session{nullptr};

// The process's session, opened on first use and never closed; null when it cannot be opened.
// Once open it is read without the lock.
HINTERNET ensure_session() {
    if (HINTERNET open = session.load(std::memory_order_acquire)) return open;
    std::lock_guard<std::mutex> guard(session_lock);
    if (HINTERNET open = session.load(std::memory_order_relaxed)) return open;
    HINTERNET opened =
        InternetOpenA(user_agent().c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    session.store(opened, std::memory_order_release);
    return opened;
}

bool is_form_safe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '!' || c == '*' || c == '\'' || c == '(' || c == ')';
}

void append_form_escaped(tool::string& out, const tool::ustring& text) {
    static const char digits[] = "0123456789ABCDEF";
    tool::string bytes(text);
    for (int i = 0; i < bytes.length(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == ' ') {
            out += '+';
        } else if (is_form_safe(c)) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
}

// The text from scheme to port that decides whether two URLs share an origin.
tool::string origin_of(const tool::url& u) {
    return tool::string::format("%s://%s:%d", u.scheme.c_str(), u.host.c_str(), int(u.port));
}

// Each thread keeps the connection handle of its last exchange for its next exchange with the
// same server: a connection handle holds only the host, port, user name and password (and the
// connect time-out its requests start with), and its requests stay usable whatever becomes of
// it, so one handle serves them in turn. It is closed when its thread ends.
struct kept_connection {
    HINTERNET handle = nullptr;
    tool::string host;
    int port = 0;
    tool::string user;
    tool::string password;
    DWORD timeout = 0;

    ~kept_connection() { close(); }
    void close() {
        if (handle) (void)InternetCloseHandle(std::exchange(handle, nullptr));
    }
    // The handle of a connection to the URL's server whose requests start with the time-out;
    // null (with the error set) when none can be opened.
    HINTERNET ensure(HINTERNET session, const tool::url& u, DWORD connect_timeout) {
        if (!handle || host != u.host || port != u.port || user != u.user ||
            password != u.password) {
            close();
            handle = InternetConnectA(session, u.host.c_str(), INTERNET_PORT(u.port),
                                      u.user.is_empty() ? nullptr : u.user.c_str(),
                                      u.password.is_empty() ? nullptr : u.password.c_str(),
                                      INTERNET_SERVICE_HTTP, 0, 0);
            if (!handle) return nullptr;
            host = u.host;
            port = u.port;
            user = u.user;
            password = u.password;
            timeout = connect_timeout + 1; // set below
        }
        if (timeout != connect_timeout) {
            timeout = connect_timeout;
            (void)InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout,
                                     sizeof timeout);
        }
        return handle;
    }
};
thread_local kept_connection kept_connection_of_thread;

// The request handle of one exchange (its connection is the thread's kept one); abort() closes
// it from another thread, which makes a call blocked on it return.
struct exchange_handles {
    std::mutex lock;
    HINTERNET request = nullptr;
    // Set once, by abort(); read between the reads of a body without the lock.
    std::atomic<bool> aborted{false};

    void set(HINTERNET r) {
        std::lock_guard<std::mutex> guard(lock);
        request = r;
    }
    void close() {
        HINTERNET r;
        {
            std::lock_guard<std::mutex> guard(lock);
            r = std::exchange(request, nullptr);
        }
        if (r) (void)InternetCloseHandle(r);
    }
    void abort() {
        {
            std::lock_guard<std::mutex> guard(lock);
            aborted = true;
        }
        close();
    }
    bool is_aborted() const { return aborted.load(); }
};

enum class exchange_mode { asynchronous, synchronous };

// The body of a response, written by its transfer as the bytes arrive into the array the
// request ends with, so that the bytes are copied once and handed over by move. While the
// server's named length gives the room, the array is sized to that length once, so that a
// body which comes as named never moves. The header is the server's word only: the room it
// makes is bounded, and past that bound the room grows with the bytes that came (at most
// doubling), so a false length costs at most that much memory. Without a named length, or past
// it (a decoded body is longer than the encoded one named), the array grows by its own rule.
// A body past max_response_bytes, or room that cannot be had, is refused, which ends the
// transfer.
struct body_writer {
    HINTERNET request = nullptr;
    // Unfilled past `filled`; cut to the bytes written when it is taken.
    tool::array<uint8_t> bytes;
    DWORD filled = 0;
    bool length_asked = false; // the named length is asked for at the first bytes
    bool has_length = false;
    DWORD announced = 0;
    bool too_large = false;
    bool out_of_memory = false;

    // Ready for the response of a new request handle.
    void restart(HINTERNET q) {
        request = q;
        bytes.clear();
        filled = 0;
        length_asked = has_length = too_large = out_of_memory = false;
    }
    // Gives the writer to the request handle; false (with the error set) when it is refused.
    bool attach(HINTERNET q) {
        restart(q);
        INTERNET_BODY_WRITER writer{&body_writer::write, this};
        return InternetSetOptionA(q, INTERNET_OPTION_BODY_WRITER, &writer, sizeof writer) != FALSE;
    }
    tool::array<uint8_t> take() {
        bytes.set_size(int(filled));
        filled = 0;
        return std::move(bytes);
    }

    static BOOL write(LPVOID context, LPCVOID data, DWORD length) {
        auto& w = *static_cast<body_writer*>(context);
        if (uint64_t(w.filled) + length > max_response_bytes) {
            w.too_large = true;
            return FALSE;
        }
        if (!w.length_asked) {
            w.length_asked = true;
            DWORD size = sizeof w.announced;
            w.has_length =
                HttpQueryInfoA(w.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER,
                               &w.announced, &size, nullptr) &&
                w.announced <= max_response_bytes;
        }
        DWORD need = w.filled + length;
        if (need > DWORD(w.bytes.size())) {
            DWORD room = need;
            if (w.has_length && w.filled < w.announced)
                room = std::max(need, w.filled + std::min(w.announced - w.filled,
                                                          std::max(w.filled, max_announced_room)));
            try {
                w.bytes.set_size_unfilled(int(room));
            } catch (const std::bad_alloc&) {
                w.out_of_memory = true;
                return FALSE;
            }
        }
        memcpy(w.bytes.head() + w.filled, data, length);
        w.filled = need;
        return TRUE;
    }
};

struct exchange_result {
    bool ok = false;        // a response was read to its end (or delivered without body)
    bool body_read = false; // the body was read (the content type suited the request)
};

// Sends with the certificate retry: an unknown authority is asked about (mode 1) or let pass
// (mode 2), and the request sent once more. The writer starts afresh with each send.
bool send_with_retry(HINTERNET request_handle, const tool::string& headers,
                     const tool::array<uint8_t>& body, body_writer& writer) {
    auto send = [&] {
        writer.restart(request_handle);
        return HttpSendRequestA(request_handle, headers.is_empty() ? nullptr : headers.c_str(),
                                DWORD(headers.length()),
                                body.is_empty() ? nullptr : const_cast<uint8_t*>(body.head()),
                                DWORD(body.size())) != FALSE;
    };
    if (send()) return true;
    DWORD error = GetLastError();
    if (error != ERROR_INTERNET_INVALID_CA) return false;
    uint32_t mode = certificate_mode();
    if (mode == 1) {
        DWORD answer = InternetErrorDlg(nullptr, request_handle, error,
                                        FLAGS_ERROR_UI_FILTER_FOR_ERRORS |
                                            FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                            FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                                        nullptr);
        if (answer == ERROR_CANCELLED) {
            SetLastError(error);
            return false;
        }
    } else if (mode == 2) {
        DWORD flags = 0;
        DWORD size = sizeof flags;
        (void)InternetQueryOptionA(request_handle, INTERNET_OPTION_SECURITY_FLAGS, &flags, &size);
        flags |= SECURITY_FLAG_IGNORE_UNKNOWN_CA;
        (void)InternetSetOptionA(request_handle, INTERNET_OPTION_SECURITY_FLAGS, &flags,
                                 sizeof flags);
    } else {
        SetLastError(error);
        return false;
    }
    return send();
}

bool has_line_break(const tool::string& text) {
    return text.index_of('\r') >= 0 || text.index_of('\n') >= 0;
}

// One exchange of the request: on failure the request's status is the error's number and its
// data is empty.
exchange_result run_exchange(loader* owner, request& r, exchange_handles& handles,
                             exchange_mode mode) {
    exchange_result result;
    auto fail = [&](DWORD code) {
        r.status = code;
        r.data.clear();
        handles.close();
        return result;
    };
    body_writer writer;
    // A failed call whose transfer the writer ended fails with the writer's reason.
    auto fail_call = [&] {
        if (writer.out_of_memory) {
            handles.close();
            throw std::bad_alloc();
        }
        return fail(writer.too_large ? DWORD(ERROR_FILE_TOO_LARGE) : GetLastError());
    };
    HINTERNET s = ensure_session();
    if (!s) return fail(ERROR_INTERNET_INTERNAL_ERROR);
    uint32_t started = GetTickCount();
    // A synchronous exchange ends at its own limit or at the request's, the earlier one.
    const uint32_t time_limit = mode == exchange_mode::synchronous && r.time_limit_ms
                                    ? std::min(r.time_limit_ms, sync_fetch_time_limit_ms)
                                    : sync_fetch_time_limit_ms;
    uint32_t method = r.method;
    bool send_body = true;
    bool keep_extra_headers = true;
    tool::url first(r.url.c_str());
    tool::string first_origin; // made at the first redirection
    tool::string current = r.final_url.is_empty() ? r.url : r.final_url;
    tool::string parameters = parameter_text(r);
    tool::string content_type_line = r.content_type;
    if (has_line_break(content_type_line) ||
        (!r.extra_headers.is_empty() && r.extra_headers.index_of('\0') >= 0))
        return fail(ERROR_INVALID_PARAMETER);
    for (int redirections = 0;; ++redirections) {
        // The request's own URL is parsed once.
        bool is_first = current == r.url;
        tool::url redirected;
        if (!is_first) redirected.parse(current.c_str());
        const tool::url& u = is_first ? first : redirected;
        if (u.host.is_empty()) return fail(ERROR_INTERNET_INVALID_URL);
        bool secure = u.scheme == "https";
        if (!secure && u.scheme != "http") return fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        if (!is_first) {
            if (first_origin.is_empty()) first_origin = origin_of(first);
            if (origin_of(u) != first_origin) keep_extra_headers = false;
        }

        DWORD flags = INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT;
        if (method == method_post)
            flags |= INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_FORMS_SUBMIT;
        if (secure) flags |= INTERNET_FLAG_SECURE;
        DWORD timeout = connect_timeout();
        // The connect time-out also bounds stalls; it never outlasts what is left of the limit.
        if (mode == exchange_mode::synchronous) {
            uint32_t elapsed = GetTickCount() - started;
            if (elapsed >= time_limit) return fail(ERROR_INTERNET_TIMEOUT);
            timeout = std::min<DWORD>(timeout, time_limit - elapsed);
        }
        HINTERNET c = kept_connection_of_thread.ensure(s, u, timeout);
        if (!c) return fail(GetLastError());

        bool is_get = method != method_post && method != method_put && method != method_delete;
        tool::string target = u.path_and_query();
        if (is_get && send_body && !parameters.is_empty()) {
            target += u.query.is_empty() ? (target.index_of('?') < 0 ? "?" : "") : "&";
            target += parameters;
        }
        LPCSTR accept[] = {"*/*", nullptr};
        const char* verb = is_get ? "GET" : r.method_text();
        HINTERNET q = HttpOpenRequestA(c, verb, target.c_str(), "HTTP/1.1", "", accept, flags, 0);
        if (!q) return fail(GetLastError());
        handles.set(q);
        if (handles.is_aborted()) return fail(ERROR_INTERNET_OPERATION_CANCELLED);
        if (!writer.attach(q)) return fail(GetLastError());

        tool::string headers;
        tool::array<uint8_t> body;
        if (!is_get) {
            headers =
                content_type_line.is_empty()
                    ? tool::string("Content-Type: application/x-www-form-urlencoded;charset=utf-8")
                    : content_type_line;
            if (send_body) {
                if (!r.data.is_empty())
                    body = r.data;
                else
                    body.append(reinterpret_cast<const uint8_t*>(parameters.c_str()),
                                parameters.length());
            }
        }
        if (keep_extra_headers && !r.extra_headers.is_empty()) {
            if (!headers.is_empty()) headers += "\r\n";
            headers += r.extra_headers;
        }
        if (!send_with_retry(q, headers, body, writer)) return fail_call();

        DWORD status = 0;
        DWORD size = sizeof status;
        if (!HttpQueryInfoA(q, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                            nullptr))
            status = 404;
        r.status = status;
        bool redirect =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (redirect && redirections < max_redirections) {
            char location[1024];
            DWORD length = sizeof location;
            if (HttpQueryInfoA(q, HTTP_QUERY_LOCATION, location, &length, nullptr) && location[0]) {
                // A relative Location is resolved against the URL just fetched.
                tool::string next = html::combine_url(current, tool::string(location));
                tool::url n(next.c_str());
                if (n.scheme != "http" && n.scheme != "https")
                    return fail(ERROR_HTTP_REDIRECT_FAILED);
                if (secure && n.scheme == "http")
                    return fail(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
                // 303, and 301 or 302 after a POST, ask again with GET and no body.
                if (status == 303 || ((status == 301 || status == 302) && method == method_post)) {
                    method = method_get;
                    send_body = false;
                    content_type_line.clear();
                }
                r.final_url = next;
                current = next;
                handles.close();
                continue;
            }
        }
        if (redirect) {
            r.data.clear();
            result.ok = true;
            handles.close();
            return result;
        }

        char type[1024];
        DWORD type_length = sizeof type;
        bool has_type = HttpQueryInfoA(q, HTTP_QUERY_CONTENT_TYPE, type, &type_length, nullptr);
        r.data.clear();
        if (has_type && !r.accept_content_type(type)) {
            result.ok = true;
            handles.close();
            return result;
        }
        // The body's bytes go to the writer as they arrive; each read waits for more or the end.
        for (;;) {
            if (handles.is_aborted() ||
                (mode == exchange_mode::asynchronous && owner && !owner->is_active()))
                return fail(ERROR_INTERNET_OPERATION_CANCELLED);
            if (mode == exchange_mode::synchronous && GetTickCount() - started > time_limit)
                return fail(ERROR_INTERNET_TIMEOUT);
            DWORD read = 0;
            if (!InternetReadFile(q, nullptr, 0, &read)) return fail_call();
            if (read == 0) break;
        }
        r.data = writer.take();
        result.ok = result.body_read = true;
        handles.close();
        return result;
    }
}

} // namespace

void set_connect_timeout(uint32_t milliseconds) {
    connect_timeout_ms = milliseconds;
}
uint32_t connect_timeout() {
    return connect_timeout_ms.load();
}
void set_certificate_mode(uint32_t mode) {
    certificate_mode_value = mode;
}
uint32_t certificate_mode() {
    return certificate_mode_value.load();
}

tool::string user_agent() {
    tool::string agent = "vantle 1.0; ";
    agent += tool::os_version_name();
    agent += "; vantle.invalid )";
    return agent;
}

tool::string parameter_text(const request& r) {
    tool::string out;
    for (int i = 0; i < r.parameters.size(); ++i) {
        if (i) out += '&';
        append_form_escaped(out, r.parameters[i].name);
        out += '=';
        append_form_escaped(out, r.parameters[i].value);
    }
    return out;
}

// One queued request of a loader: made under the loader's lock, run on a worker thread.
class http_request {
public:
    http_request(loader* owner, request& r, const tool::string& headers)
        : owner_(owner), request_(&r) {
        r.extra_headers = headers;
    }
    ~http_request() { handles_.close(); }

    // The asynchronous exchange; the request is delivered whatever happens.
    void run() {
        try {
            exchange_result result =
                run_exchange(owner_, *request_, handles_, exchange_mode::asynchronous);
            (void)result;
        } catch (const std::bad_alloc&) {
            request_->status = ERROR_NOT_ENOUGH_MEMORY;
            request_->data.clear();
        }
        request_->ready_count.fetch_add(1);
        owner_->request_done(request_);
    }
    // Closes the handles so that a blocked call returns; the run then delivers the request.
    void abort() { handles_.abort(); }

    http_request* next = nullptr;

private:
    loader* owner_;
    tool::handle<request> request_;
    exchange_handles handles_;
};

// Five worker threads taking jobs from a pending stack (newest first). A worker that finishes a
// job takes the next one in the same turn of the lock, without sleeping while jobs are queued.
class http_request_pool {
public:
    static constexpr int worker_count = 5;

    http_request_pool() {
        // Room for every worker's job, so that a worker taking a job never allocates.
        running_.reserve(worker_count);
        for (int i = 0; i < worker_count; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~http_request_pool() { shutdown(); }

    void push(http_request* job) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            job->next = pending_;
            pending_ = job;
        }
        wake_.notify_one();
    }

    // Cancels pending jobs (their requests are released unserved), aborts running ones and
    // waits until every worker has ended.
    void shutdown() {
        http_request* pending;
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
            pending = pending_;
            pending_ = nullptr;
            for (http_request* job : running_)
                job->abort();
        }
        wake_.notify_all();
        while (pending) {
            http_request* next = pending->next;
            delete pending;
            pending = next;
        }
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }

private:
    void work() {
        http_request* finished = nullptr;
        for (;;) {
            http_request* job = nullptr;
            {
                std::unique_lock<std::mutex> guard(lock_);
                if (finished) {
                    running_.erase(std::find(running_.begin(), running_.end(), finished));
                    // With nothing queued, the finished job is freed before the wait.
                    if (!stop_ && !pending_) {
                        guard.unlock();
                        delete std::exchange(finished, nullptr);
                        guard.lock();
                    }
                }
                wake_.wait(guard, [this] { return stop_ || pending_; });
                if (!stop_) {
                    job = pending_;
                    pending_ = job->next;
                    running_.push_back(job);
                }
            }
            // Freed out of the lock: releasing the request may run its owner's code.
            delete finished;
            if (!job) return;
            job->run();
            finished = job;
        }
    }

    std::vector<std::thread> threads_;
    http_request* pending_ = nullptr;
    // The jobs the workers run now (shutdown aborts them); guarded, as pending_, by lock_.
    std::vector<http_request*> running_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
};

loader::~loader() {
    stop();
}

void loader::queue_request(request& r) {
    http_request* job;
    http_request_pool* pool;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!pool_) pool_ = new http_request_pool();
        active_ = true;
        job = new http_request(this, r, extra_headers_);
        pool = pool_;
    }
    pool->push(job);
}

void loader::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    active_ = false;
    delete pool_;
    pool_ = nullptr;
}

void loader::set_extra_headers(const tool::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    extra_headers_ = text;
}

tool::string loader::extra_headers() {
    std::lock_guard<std::mutex> guard(lock_);
    return extra_headers_;
}

bool fetch_http_sync(loader* owner, request& r) {
    exchange_handles handles;
    if (owner) r.extra_headers = owner->extra_headers();
    exchange_result result = run_exchange(owner, r, handles, exchange_mode::synchronous);
    // An error page or a refused content type is not the data asked for.
    if (!result.body_read || r.status < 200 || r.status > 299) {
        r.data.clear();
        return false;
    }
    return !r.data.is_empty();
}

} // namespace pump
} // namespace html
