#include "net/html_request.h"

#include "dom/html_element.h"
#include "view/html_view.h"

#include <mutex>

namespace html {
namespace pump {

request::request(const tool::string& url_text, uint32_t request_kind)
    : url(url_text), kind(request_kind) {}

request::~request() {
    tag = 0;
}

void request::finalize() {
    if (!is_static) delete this;
}

namespace {

std::mutex& hook_lock() {
    static std::mutex lock;
    return lock;
}

loader_hook& process_loader() {
    static loader_hook hook;
    return hook;
}

} // namespace

void set_loader_hook(loader_hook hook) {
    std::lock_guard<std::mutex> guard(hook_lock());
    process_loader() = std::move(hook);
}

bool request_data_sync(view* v, request& r) {
    r.synchronous = true;
    if (v && v->request_data(r)) return true;
    loader_hook hook;
    {
        std::lock_guard<std::mutex> guard(hook_lock());
        hook = process_loader();
    }
    return hook && hook(r);
}

} // namespace pump
} // namespace html
