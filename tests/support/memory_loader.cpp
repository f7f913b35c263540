// The memory loader: answers from its map and writes down every URL asked for.
#include "tests/support/memory_loader.h"

#include "tests/support/recording_view.h"

#include <cstring>

namespace html {
namespace pump {

// Answers requests from bytes held in memory, matched on the exact URL, and logs hits and misses
// alike. Loader and view hold plain pointers to each other: install links both sides, and
// uninstall, which the destructor also runs, unlinks them. A view must therefore stay alive until
// its loader is uninstalled.
memory_loader::~memory_loader() {
    uninstall();
}

void memory_loader::set(const tool::string& url, const tool::array<uint8_t>& bytes) {
    files_.set(url, bytes);
}

void memory_loader::set(const tool::string& url, const char* text) {
    tool::array<uint8_t> bytes(reinterpret_cast<const uint8_t*>(text), int(strlen(text)));
    set(url, bytes);
}

bool memory_loader::answer(request& r) {
    asked.push(r.url);
    int at = files_.index_of(r.url);
    if (at < 0) {
        r.status = 404;
        return false;
    }
    r.data = files_.value(at);
    r.status = 200;
    r.ready_count.fetch_add(1);
    return true;
}

void memory_loader::install(recording_view& v) {
    uninstall();
    v.answers = this;
    installed_in_ = &v;
}

void memory_loader::uninstall() {
    if (!installed_in_) return;
    // The view may have been given another loader since, and that one stays in place.
    if (installed_in_->answers == this) installed_in_->answers = nullptr;
    installed_in_ = nullptr;
}

} // namespace pump
} // namespace html
