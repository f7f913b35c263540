// The operations of the view's finished-request stack, taken newest first under one lock.
#include "net/locked_resource_stack.h"

#include "net/html_request.h"

namespace html {

locked_resource_stack::locked_resource_stack() = default;

locked_resource_stack::~locked_resource_stack() {
    clear();
}

void locked_resource_stack::push(const tool::handle<pump::request>& r) {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(r);
}

bool locked_resource_stack::pop(tool::handle<pump::request>& r) {
    std::lock_guard<std::mutex> guard(lock_);
    if (requests_.empty()) return false;
    r = std::move(requests_.back());
    requests_.pop_back();
    return true;
}

void locked_resource_stack::clear() {
    std::deque<tool::handle<pump::request>> taken;
    {
        std::lock_guard<std::mutex> guard(lock_);
        taken.swap(requests_);
    }
    // Released outside the lock: a request's last release may run arbitrary clean-up.
}

bool locked_resource_stack::is_empty() {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_.empty();
}

} // namespace html
