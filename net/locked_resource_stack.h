// The view's stack of finished data requests: worker threads put requests in, the view's own
// thread takes them out newest first. Its bodies are the loading subsystem's.
#pragma once

#include "core/tool_resource.h"

#include <deque>
#include <mutex>

namespace html {

namespace pump {
class request;
}

class locked_resource_stack {
public:
    // Made and destroyed where a request is a complete type, since the queue releases them.
    locked_resource_stack();
    locked_resource_stack(const locked_resource_stack&) = delete;
    locked_resource_stack& operator=(const locked_resource_stack&) = delete;
    ~locked_resource_stack();

    // Adds a finished request; any thread.
    void push(const tool::handle<pump::request>& r);
    // Moves the request that arrived last to the caller; false when none is queued.
    bool pop(tool::handle<pump::request>& r);
    // Releases every queued request.
    void clear();
    bool is_empty();

private:
    std::mutex lock_;
    std::deque<tool::handle<pump::request>> requests_;
};

// The view's finished-request queue is this stack.
typedef locked_resource_stack queue;

} // namespace html
