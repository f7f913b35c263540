// The loader base of every view: serves data: URLs and local files at once, and sends HTTP and
// HTTPS requests to a pool of five worker threads, which hand each finished request back
// through request_done (on the worker's thread).
#pragma once

#include "net/html_request.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace html {
namespace pump {

class http_request_pool;

// Process-wide settings of the HTTP client (host options 2 and 3): the connect time-out in
// milliseconds, which also bounds a stall of a running transfer, and what an unknown
// certificate authority does: 1 asks the user, 2 lets it pass (never a wrong host name), any
// other value fails.
void set_connect_timeout(uint32_t milliseconds);
uint32_t connect_timeout();
void set_certificate_mode(uint32_t mode);
uint32_t certificate_mode();

// The largest body a response may have; a longer one fails with ERROR_FILE_TOO_LARGE.
constexpr uint32_t max_response_bytes = 0x2000000;
// Redirections followed by one request; the next 30x answer is delivered as it is.
constexpr int max_redirections = 5;
// The whole time a synchronous exchange may take.
constexpr uint32_t sync_fetch_time_limit_ms = 60000;

class loader {
public:
    loader() = default;
    loader(const loader&) = delete;
    loader& operator=(const loader&) = delete;
    // Stops the loader. A derived class stops it in its own destructor as well, since the
    // workers deliver through its request_done until they have ended.
    virtual ~loader();

    // A request of this loader has finished (served or failed); called on any thread. The
    // view queues it for its own thread and wakes.
    virtual void request_done(const tool::handle<request>& r) = 0;

    // Sends an HTTP or HTTPS request to the worker pool (made on first use) and marks the
    // loader active.
    void queue_request(request& r);
    // Clears the active flag, cancels pending requests, aborts running ones (each is still
    // delivered, empty) and ends the pool.
    void stop();
    bool is_active() const { return active_.load(); }

    // The extra header text sent with each HTTP request (CRLF-separated lines).
    void set_extra_headers(const tool::string& text);
    tool::string extra_headers();

    // The load step of the base view: true when the request was served at once. data: URLs
    // and local files are served here; HTTP and HTTPS are fetched on this thread when
    // synchronous, else queued (false); any other scheme is not served (false).
    bool load_data(request& r, bool synchronous);

protected:
    // Told before an asynchronous HTTP request is queued (the view marks the requesting
    // element busy and counts the pending resource).
    virtual void on_request_queued(request& r) { (void)r; }

private:
    std::mutex lock_;
    http_request_pool* pool_ = nullptr;
    std::atomic<bool> active_{false};
    tool::string extra_headers_;
};

// Fetches an HTTP or HTTPS request on the calling thread, following redirections, within
// sync_fetch_time_limit_ms; true when a 2xx answer whose content type suits the request's
// kind brought data. The loader, when given, must be active for the read to go on.
bool fetch_http_sync(loader* owner, request& r);

// The form text of a request's parameters: name=value pairs joined by "&", each escaped as
// UTF-8 with space as "+" and every byte that is not a letter, a digit or one of -_.!*'() as
// "%" and two upper-case hexadecimal digits.
tool::string parameter_text(const request& r);

} // namespace pump
} // namespace html
