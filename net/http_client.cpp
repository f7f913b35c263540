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

enum class exchange_mode { asynchronous, synchronous };

std::mutex session_lock;
// The blocking session of synchronous exchanges and the asynchronous one of the workers'.
std::atomic<HINTERNET> sessions[2] = {};

void CALLBACK on_internet_status(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                 DWORD length);

// The process's session of the mode, opened on first use and never closed; null when it cannot
// be opened. Once open it is read without the lock.
HINTERNET ensure_session(exchange_mode mode) {
    std::atomic<HINTERNET>& session = sessions[mode == exchange_mode::asynchronous ? 1 : 0];
    if (HINTERNET open = session.load(std::memory_order_acquire)) return open;
    std::lock_guard<std::mutex> guard(session_lock);
    if (HINTERNET open = session.load(std::memory_order_relaxed)) return open;
    bool async = mode == exchange_mode::asynchronous;
    HINTERNET opened = InternetOpenA(user_agent().c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                                     nullptr, async ? INTERNET_FLAG_ASYNC : 0);
    if (opened && async) (void)InternetSetStatusCallback(opened, on_internet_status);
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
// same server in the same session: a connection handle holds only the host, port, user name
// and password (and the connect time-out its requests start with), and its requests stay usable
// whatever becomes of it, so one handle serves them in turn, and the exchanges a worker runs at
// once. It is closed when its thread ends.
struct kept_connection {
    HINTERNET handle = nullptr;
    HINTERNET session = nullptr;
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
    HINTERNET ensure(HINTERNET in, const tool::url& u, DWORD connect_timeout) {
        if (!handle || session != in || host != u.host || port != u.port || user != u.user ||
            password != u.password) {
            close();
            handle = InternetConnectA(in, u.host.c_str(), INTERNET_PORT(u.port),
                                      u.user.is_empty() ? nullptr : u.user.c_str(),
                                      u.password.is_empty() ? nullptr : u.password.c_str(),
                                      INTERNET_SERVICE_HTTP, 0, 0);
            if (!handle) return nullptr;
            session = in;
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

bool has_line_break(const tool::string& text) {
    return text.index_of('\r') >= 0 || text.index_of('\n') >= 0;
}

// One exchange of a request as steps over the Internet calls: opening the request of each URL
// (following redirections), sending it (again once after a certificate answer), reading its
// body. A synchronous exchange's calls answer at once and its steps run through in start(); an
// asynchronous exchange's calls answer "pending", and the step after each runs in resume() when
// the call completes. On failure the request's status is the error's number and its data is
// empty. Running out of memory throws std::bad_alloc out of start() or resume().
class exchange {
public:
    exchange(loader* owner, request& r, exchange_handles& handles, exchange_mode mode,
             DWORD_PTR context)
        : owner_(owner), r_(r), handles_(handles), mode_(mode), context_(context) {}

    void start();
    // A pending call completed with the result.
    void resume(const INTERNET_ASYNC_RESULT& result);
    bool is_done() const { return step_ == step::done; }
    const exchange_result& result() const { return result_; }
    // Ends the exchange as failed, out of its steps (its memory ran out).
    void end_failed(DWORD code) { fail(code); }

private:
    enum class step { not_started, sending, reading, done };

    void open_next();
    void send();
    void sent(bool ok, DWORD error);
    void read_body();
    void fail(DWORD code);
    // A failed call whose transfer the writer ended fails with the writer's reason, and one
    // whose handle was aborted as cancelled.
    void fail_call(DWORD error);
    void end(bool body_read);

    loader* owner_;
    request& r_;
    exchange_handles& handles_;
    exchange_mode mode_;
    DWORD_PTR context_;
    step step_ = step::not_started;
    exchange_result result_;
    body_writer writer_;
    HINTERNET session_ = nullptr;
    HINTERNET q_ = nullptr;
    uint32_t started_ = 0;
    uint32_t time_limit_ = 0;
    uint32_t method_ = 0;
    bool send_body_ = true;
    bool keep_extra_headers_ = true;
    bool secure_ = false;
    bool certificate_answered_ = false;
    int redirections_ = 0;
    DWORD read_ = 0;
    tool::url first_;
    tool::string first_origin_; // made at the first redirection
    tool::string current_;
    tool::string parameters_;
    tool::string content_type_line_;
    tool::string headers_;
    tool::array<uint8_t> body_;
};

void exchange::fail(DWORD code) {
    r_.status = code;
    r_.data.clear();
    handles_.close();
    step_ = step::done;
}

void exchange::fail_call(DWORD error) {
    if (writer_.out_of_memory) {
        handles_.close();
        step_ = step::done;
        throw std::bad_alloc();
    }
    if (writer_.too_large)
        error = ERROR_FILE_TOO_LARGE;
    else if (handles_.is_aborted())
        error = ERROR_INTERNET_OPERATION_CANCELLED;
    fail(error);
}

void exchange::end(bool body_read) {
    result_.ok = true;
    result_.body_read = body_read;
    handles_.close();
    step_ = step::done;
}

void exchange::start() {
    session_ = ensure_session(mode_);
    if (!session_) return fail(ERROR_INTERNET_INTERNAL_ERROR);
    if (mode_ == exchange_mode::synchronous) started_ = GetTickCount();
    // A synchronous exchange ends at its own limit or at the request's, the earlier one.
    time_limit_ = mode_ == exchange_mode::synchronous && r_.time_limit_ms
                      ? std::min(r_.time_limit_ms, sync_fetch_time_limit_ms)
                      : sync_fetch_time_limit_ms;
    method_ = r_.method;
    first_.parse(r_.url.c_str());
    current_ = r_.final_url.is_empty() ? r_.url : r_.final_url;
    parameters_ = parameter_text(r_);
    content_type_line_ = r_.content_type;
    if (has_line_break(content_type_line_) ||
        (!r_.extra_headers.is_empty() && r_.extra_headers.index_of('\0') >= 0))
        return fail(ERROR_INVALID_PARAMETER);
    open_next();
}

// Opens the request of the current URL and sends it.
void exchange::open_next() {
    // The request's own URL is parsed once.
    bool is_first = current_ == r_.url;
    tool::url redirected;
    if (!is_first) redirected.parse(current_.c_str());
    const tool::url& u = is_first ? first_ : redirected;
    if (u.host.is_empty()) return fail(ERROR_INTERNET_INVALID_URL);
    secure_ = u.scheme == "https";
    if (!secure_ && u.scheme != "http") return fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    if (!is_first) {
        if (first_origin_.is_empty()) first_origin_ = origin_of(first_);
        if (origin_of(u) != first_origin_) keep_extra_headers_ = false;
    }

    DWORD flags = INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT;
    if (method_ == method_post) flags |= INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_FORMS_SUBMIT;
    if (secure_) flags |= INTERNET_FLAG_SECURE;
    DWORD timeout = connect_timeout();
    // The connect time-out also bounds stalls; it never outlasts what is left of the limit.
    if (mode_ == exchange_mode::synchronous) {
        uint32_t elapsed = GetTickCount() - started_;
        if (elapsed >= time_limit_) return fail(ERROR_INTERNET_TIMEOUT);
        timeout = std::min<DWORD>(timeout, time_limit_ - elapsed);
    }
    HINTERNET c = kept_connection_of_thread.ensure(session_, u, timeout);
    if (!c) return fail(GetLastError());

    bool is_get = method_ != method_post && method_ != method_put && method_ != method_delete;
    tool::string target = u.path_and_query();
    if (is_get && send_body_ && !parameters_.is_empty()) {
        target += u.query.is_empty() ? (target.index_of('?') < 0 ? "?" : "") : "&";
        target += parameters_;
    }
    LPCSTR accept[] = {"*/*", nullptr};
    const char* verb = is_get ? "GET" : r_.method_text();
    q_ = HttpOpenRequestA(c, verb, target.c_str(), "HTTP/1.1", "", accept, flags, context_);
    if (!q_) return fail(GetLastError());
    handles_.set(q_);
    if (handles_.is_aborted()) return fail(ERROR_INTERNET_OPERATION_CANCELLED);
    if (!writer_.attach(q_)) return fail_call(GetLastError());

    headers_.clear();
    body_.clear();
    if (!is_get) {
        headers_ =
            content_type_line_.is_empty()
                ? tool::string("Content-Type: application/x-www-form-urlencoded;charset=utf-8")
                : content_type_line_;
        if (send_body_) {
            if (!r_.data.is_empty())
                body_ = r_.data;
            else
                body_.append(reinterpret_cast<const uint8_t*>(parameters_.c_str()),
                             parameters_.length());
        }
    }
    if (keep_extra_headers_ && !r_.extra_headers.is_empty()) {
        if (!headers_.is_empty()) headers_ += "\r\n";
        headers_ += r_.extra_headers;
    }
    certificate_answered_ = false;
    send();
}

// Sends the request; the writer starts afresh with each send.
void exchange::send() {
    writer_.restart(q_);
    if (HttpSendRequestA(
            q_, headers_.is_empty() ? nullptr : headers_.c_str(), DWORD(headers_.length()),
            body_.is_empty() ? nullptr : const_cast<uint8_t*>(body_.head()), DWORD(body_.size())))
        return sent(true, 0);
    DWORD error = GetLastError();
    if (error == ERROR_IO_PENDING) {
        step_ = step::sending;
        return;
    }
    sent(false, error);
}

// After a send: the certificate retry (an unknown authority is asked about in mode 1 or let
// pass in mode 2, and the request sent once more), redirections, the content type, the body.
void exchange::sent(bool ok, DWORD error) {
    if (!ok) {
        if (error != ERROR_INTERNET_INVALID_CA || certificate_answered_) return fail_call(error);
        certificate_answered_ = true;
        uint32_t mode = certificate_mode();
        if (mode == 1) {
            DWORD answer = InternetErrorDlg(nullptr, q_, error,
                                            FLAGS_ERROR_UI_FILTER_FOR_ERRORS |
                                                FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS |
                                                FLAGS_ERROR_UI_FLAGS_GENERATE_DATA,
                                            nullptr);
            if (answer == ERROR_CANCELLED) return fail_call(error);
        } else if (mode == 2) {
            DWORD flags = 0;
            DWORD size = sizeof flags;
            (void)InternetQueryOptionA(q_, INTERNET_OPTION_SECURITY_FLAGS, &flags, &size);
            flags |= SECURITY_FLAG_IGNORE_UNKNOWN_CA;
            (void)InternetSetOptionA(q_, INTERNET_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
        } else {
            return fail_call(error);
        }
        return send();
    }

    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(q_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                        nullptr))
        status = 404;
    r_.status = status;
    bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect && redirections_ < max_redirections) {
        char location[1024];
        DWORD length = sizeof location;
        if (HttpQueryInfoA(q_, HTTP_QUERY_LOCATION, location, &length, nullptr) && location[0]) {
            // A relative Location is resolved against the URL just fetched.
            tool::string next = html::combine_url(current_, tool::string(location));
            tool::url n(next.c_str());
            if (n.scheme != "http" && n.scheme != "https") return fail(ERROR_HTTP_REDIRECT_FAILED);
            if (secure_ && n.scheme == "http") return fail(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
            // 303, and 301 or 302 after a POST, ask again with GET and no body.
            if (status == 303 || ((status == 301 || status == 302) && method_ == method_post)) {
                method_ = method_get;
                send_body_ = false;
                content_type_line_.clear();
            }
            r_.final_url = next;
            current_ = next;
            handles_.close();
            ++redirections_;
            return open_next();
        }
    }
    if (redirect) {
        r_.data.clear();
        return end(false);
    }

    char type[1024];
    DWORD type_length = sizeof type;
    bool has_type = HttpQueryInfoA(q_, HTTP_QUERY_CONTENT_TYPE, type, &type_length, nullptr);
    r_.data.clear();
    if (has_type && !r_.accept_content_type(type)) return end(false);
    read_body();
}

// The body's bytes go to the writer as they arrive; each read waits for more or the end.
void exchange::read_body() {
    for (;;) {
        if (handles_.is_aborted() ||
            (mode_ == exchange_mode::asynchronous && owner_ && !owner_->is_active()))
            return fail(ERROR_INTERNET_OPERATION_CANCELLED);
        if (mode_ == exchange_mode::synchronous && GetTickCount() - started_ > time_limit_)
            return fail(ERROR_INTERNET_TIMEOUT);
        read_ = 0;
        if (!InternetReadFile(q_, nullptr, 0, &read_)) {
            DWORD error = GetLastError();
            if (error == ERROR_IO_PENDING) {
                step_ = step::reading;
                return;
            }
            return fail_call(error);
        }
        if (read_ == 0) break;
    }
    r_.data = writer_.take();
    end(true);
}

void exchange::resume(const INTERNET_ASYNC_RESULT& result) {
    step was = step_;
    bool ok = result.dwResult != 0;
    if (was == step::sending) return sent(ok, result.dwError);
    if (was != step::reading) return;
    if (!ok) return fail_call(result.dwError);
    if (read_ == 0) {
        r_.data = writer_.take();
        return end(true);
    }
    read_body();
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

// One queued request of a loader: made under the loader's lock, run on a worker thread as an
// asynchronous exchange, which the worker's driver resumes as its calls complete.
class http_request {
public:
    http_request(loader* owner, request& r, const tool::string& headers)
        : owner_(owner), request_(&r), exchange_(owner, r, handles_, exchange_mode::asynchronous,
                                                 reinterpret_cast<DWORD_PTR>(this)) {
        r.extra_headers = headers;
    }
    ~http_request() { handles_.close(); }

    // Runs the exchange's first steps; once it ends the request goes to `finished`, the list of
    // the worker's ended requests (it is delivered from there).
    void start(std::vector<http_request*>& finished) {
        finished_ = &finished;
        guarded([this] { exchange_.start(); });
    }
    void resume(const INTERNET_ASYNC_RESULT& result) {
        guarded([&] { exchange_.resume(result); });
    }
    // Closes the handles so that a pending call completes as cancelled; the exchange then ends.
    void abort() { handles_.abort(); }
    // The bytes of the ended request's body (before it is delivered).
    int body_bytes() const { return request_->data.size(); }
    // Hands the ended request to its owner.
    void deliver() {
        request_->ready_count.fetch_add(1);
        owner_->request_done(request_);
    }

    http_request* next = nullptr;

private:
    template <class Step>
    void guarded(Step step) {
        try {
            step();
        } catch (const std::bad_alloc&) {
            if (!exchange_.is_done()) exchange_.end_failed(ERROR_NOT_ENOUGH_MEMORY);
            request_->status = ERROR_NOT_ENOUGH_MEMORY;
            request_->data.clear();
        }
        if (exchange_.is_done()) finished_->push_back(this);
    }

    loader* owner_;
    tool::handle<request> request_;
    exchange_handles handles_;
    exchange exchange_;
    std::vector<http_request*>* finished_ = nullptr;
};

namespace {

void CALLBACK on_internet_status(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                 DWORD length) {
    (void)handle;
    if (status != INTERNET_STATUS_REQUEST_COMPLETE || length < sizeof(INTERNET_ASYNC_RESULT))
        return;
    reinterpret_cast<http_request*>(context)->resume(*static_cast<INTERNET_ASYNC_RESULT*>(info));
}

} // namespace

// Five worker threads taking jobs from a pending stack (newest first), each running several
// exchanges at once in its driver, so that it waits only when none of them has anything to do.
// How many: up to max_in_flight, from one; each exchange that ends with a small body lets its
// worker run one more, and one with a large body brings it back to one, so that large bodies
// run about one to a thread (side by side on one thread they gain nothing, and hold and free
// their memory together, which the allocator then gives back to the system). A worker whose
// exchanges have neither ended nor let it take a job for stall_ms while jobs wait takes one
// more, so that slow servers do not hold back the queue. A queued job goes to the least loaded
// worker with room, among equals one that is running (it takes the job at its next turn,
// unwoken), else one waiting on its transfers (woken through its driver), else an idle one. A
// worker takes every queued job it has room for in one turn of the lock and hands back the
// requests that ended in a turn together.
class http_request_pool {
public:
    static constexpr int worker_count = 5;
    static constexpr int max_in_flight = 6;
    static constexpr int large_body_bytes = 256 * 1024;
    // The longest wait on a worker's transfers (each transfer's own time-outs wake it sooner).
    static constexpr DWORD wait_ms = 1000;
    static constexpr uint32_t stall_ms = 100;

    http_request_pool() {
        // Room for every worker's jobs, so that a worker taking a job never allocates.
        running_.reserve(worker_count * max_in_flight);
        std::unique_lock<std::mutex> guard(lock_);
        for (int i = 0; i < worker_count; ++i)
            threads_.emplace_back([this, i] { work(workers_[i]); });
        // Every worker has its driver before a job is queued.
        started_.wait(guard, [this] { return ready_workers_ == worker_count; });
    }
    ~http_request_pool() { shutdown(); }

    void push(http_request* job) {
        std::lock_guard<std::mutex> guard(lock_);
        job->next = pending_;
        pending_ = job;
        worker* best = nullptr;
        for (worker& w : workers_) {
            if (w.in_flight + w.promised >= w.room) continue;
            int load = w.in_flight + w.promised;
            int best_load = best ? best->in_flight + best->promised : 0;
            if (!best || load < best_load || (load == best_load && int(w.state) < int(best->state)))
                best = &w;
        }
        if (!best) return; // a worker that finishes a job takes it
        ++best->promised;
        wake(*best);
    }

    // Cancels pending jobs (their requests are released unserved), aborts running ones, and
    // waits until every worker has delivered them and ended.
    void shutdown() {
        http_request* pending;
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
            pending = pending_;
            pending_ = nullptr;
            for (http_request* job : running_)
                job->abort();
            for (worker& w : workers_)
                wake(w);
        }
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
    // The order is the preference of push.
    enum class worker_state { running, waiting_on_transfers, idle };
    struct worker {
        worker_state state = worker_state::running;
        int in_flight = 0;
        int room = 1; // the exchanges it may run at once now
        // Whether it took a job or ended an exchange since it last looked at the clock, and
        // when it last saw that (the clock is read only while it has no room and jobs wait).
        bool moved = true;
        uint32_t last_moved = 0;
        int promised = 0; // jobs queued for it since its last turn
        HINTERNET_ASYNC_DRIVER driver = nullptr;
        std::condition_variable wake;
    };

    // Under the lock: a worker not running is woken (and is running from then on).
    void wake(worker& w) {
        if (w.state == worker_state::idle)
            w.wake.notify_one();
        else if (w.state == worker_state::waiting_on_transfers)
            (void)InternetWakeAsync(w.driver);
        w.state = worker_state::running;
    }

    void work(worker& w) {
        std::vector<http_request*> finished;
        std::vector<http_request*> taken;
        finished.reserve(max_in_flight);
        taken.reserve(max_in_flight);
        {
            std::lock_guard<std::mutex> guard(lock_);
            w.driver = InternetGetAsyncDriver();
            ++ready_workers_;
        }
        started_.notify_one();
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(lock_);
                if (!finished.empty()) w.moved = true;
                for (http_request* job : finished) {
                    running_.erase(std::find(running_.begin(), running_.end(), job));
                    w.room = job->body_bytes() >= large_body_bytes
                                 ? 1
                                 : std::min(w.room + 1, int(max_in_flight));
                }
                w.in_flight -= int(finished.size());
                if (!stop_) {
                    if (pending_ && w.in_flight >= w.room && w.in_flight < max_in_flight) {
                        uint32_t now = GetTickCount();
                        if (w.moved)
                            w.last_moved = now;
                        else if (now - w.last_moved >= stall_ms)
                            w.room = w.in_flight + 1;
                        w.moved = false;
                    }
                    if (pending_ && w.in_flight < w.room) w.moved = true;
                    while (pending_ && w.in_flight < w.room) {
                        http_request* job = pending_;
                        pending_ = job->next;
                        running_.push_back(job);
                        taken.push_back(job);
                        ++w.in_flight;
                    }
                }
                w.promised = 0;
                if (w.in_flight == 0 && finished.empty()) {
                    if (stop_) return;
                    w.state = worker_state::idle;
                    w.wake.wait(guard, [&] { return w.state != worker_state::idle; });
                    continue;
                }
                // A worker that took no job waits on its transfers next (a job queued meanwhile
                // wakes it, so that it does not wait).
                w.state =
                    taken.empty() ? worker_state::waiting_on_transfers : worker_state::running;
            }
            // Delivered and freed out of the lock: releasing a request may run its owner's code.
            for (http_request* job : finished) {
                job->deliver();
                delete job;
            }
            finished.clear();
            for (http_request* job : taken)
                job->start(finished);
            // Transfers just begun move at once; a worker without room looks at the queue again
            // after stall_ms.
            DWORD wait = !taken.empty()                                         ? 0
                         : w.in_flight >= w.room && w.in_flight < max_in_flight ? stall_ms
                                                                                : wait_ms;
            taken.clear();
            if (w.in_flight > int(finished.size())) (void)InternetDriveAsync(wait);
        }
    }

    std::vector<std::thread> threads_;
    worker workers_[worker_count];
    int ready_workers_ = 0;
    std::condition_variable started_;
    http_request* pending_ = nullptr;
    // The jobs the workers run now (shutdown aborts them); guarded, as pending_, by lock_.
    std::vector<http_request*> running_;
    std::mutex lock_;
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
    exchange e(owner, r, handles, exchange_mode::synchronous, 0);
    e.start();
    // An error page or a refused content type is not the data asked for.
    if (!e.result().body_read || r.status < 200 || r.status > 299) {
        r.data.clear();
        return false;
    }
    return !r.data.is_empty();
}

} // namespace pump
} // namespace html
