// A loader that collects its finished requests the way a view does: request_done queues them
// from the worker threads, and the test's thread takes them out in arrival order.
#pragma once

#include "net/http_client.h"
#include "net/locked_resource_stack.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace test_net {

class collecting_loader : public html::pump::loader {
public:
    ~collecting_loader() override { stop(); }
    void request_done(const tool::handle<html::pump::request>& r) override {
        finished.push(r);
        std::lock_guard<std::mutex> guard(lock_);
        ++done_;
        arrived_.notify_all();
    }
    // Waits until count requests have finished in all; false when they did not within a
    // minute (a bound against a hang, not a measurement).
    bool wait_for(int count) {
        std::unique_lock<std::mutex> guard(lock_);
        return arrived_.wait_for(guard, std::chrono::seconds(60), [&] { return done_ >= count; });
    }
    int done() {
        std::lock_guard<std::mutex> guard(lock_);
        return done_;
    }
    int queued_by_load = 0;
    html::queue finished;

protected:
    void on_request_queued(html::pump::request&) override { ++queued_by_load; }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    int done_ = 0;
};

inline std::string text_of(const html::pump::request& r) {
    return std::string(reinterpret_cast<const char*>(r.data.head()), size_t(r.data.size()));
}

inline tool::handle<html::pump::request> make_request(const std::string& url,
                                                      uint32_t kind = html::pump::kind_raw_data) {
    return tool::handle<html::pump::request>(new html::pump::request(url.c_str(), kind));
}

// Queues one request, waits for it and answers it.
inline tool::handle<html::pump::request> fetch(collecting_loader& l,
                                               const tool::handle<html::pump::request>& r) {
    int before = l.done();
    l.queue_request(*r);
    l.wait_for(before + 1);
    tool::handle<html::pump::request> out;
    l.finished.pop(out);
    return out;
}

} // namespace test_net
