// The table of requests held by handle, under one lock.
#include "net/request_handles.h"

#include <mutex>
#include <unordered_map>

namespace html {
namespace pump {

namespace {

struct request_table {
    // Guards both maps and the counter, which change together.
    std::mutex lock;
    std::unordered_map<request_id, tool::handle<request>> by_id;
    // Plain addresses suffice as keys: the handle in by_id keeps the request alive, so its address
    // cannot be reused while the entry stands.
    std::unordered_map<const request*, request_id> by_address;
    request_id next = first_request_id;
};

request_table& table() {
    // Allocated once and not destroyed, so the table still works while other static objects are
    // torn down at exit.
    static request_table* t = new request_table();
    return *t;
}

} // namespace

request_id enter_request(request& r) {
    request_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto known = t.by_address.find(&r);
    if (known != t.by_address.end()) return known->second;
    request_id id = t.next++;
    if (t.next < first_request_id) t.next = first_request_id; // after 2^32 ids
    t.by_id[id] = tool::handle<request>(&r);
    t.by_address[&r] = id;
    return id;
}

tool::handle<request> request_of(request_id id) {
    request_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto at = t.by_id.find(id);
    if (at == t.by_id.end() || !at->second->is_valid()) return tool::handle<request>();
    // The handle is copied under the lock, so the caller's request survives a release_request on
    // another thread.
    return at->second;
}

bool release_request(request_id id) {
    // Declared before the guard's block so that it is destroyed after the lock is given up.
    tool::handle<request> dropped;
    request_table& t = table();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        auto at = t.by_id.find(id);
        if (at == t.by_id.end()) return false;
        dropped = std::move(at->second);
        t.by_address.erase(dropped.ptr());
        t.by_id.erase(at);
    }
    // The last reference may go here, outside the lock.
    return true;
}

} // namespace pump
} // namespace html
