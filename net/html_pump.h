// The loader base of every view: sends HTTP and HTTPS requests to a pool of five worker
// threads, which hand each finished request back through request_done (on the worker's
// thread); the view's load operation (html::view::load_data) uses it. Its bodies are the
// loading subsystem's.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_string.h"

#include <atomic>
#include <mutex>

namespace html {
namespace pump {

class request;
class http_request_pool;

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

} // namespace pump
} // namespace html
