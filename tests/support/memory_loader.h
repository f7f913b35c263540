// A loader that answers requests from a map of URLs to bytes held in memory: the loader of
// tests, installed in a recording view, which then asks it first.
#pragma once

#include "core/tool_hash.h"
#include "net/html_request.h"

namespace html {
class recording_view;
namespace pump {

class memory_loader {
public:
    memory_loader() = default;
    // Uninstalls itself when it is the installed loader.
    ~memory_loader();
    memory_loader(const memory_loader&) = delete;
    memory_loader& operator=(const memory_loader&) = delete;

    // Enters (or replaces) the bytes of an absolute URL.
    void set(const tool::string& url, const tool::array<uint8_t>& bytes);
    void set(const tool::string& url, const char* text);

    // Fills the request when its URL is known: the bytes and status 200; false otherwise
    // (status 404). Every URL asked for is written down, in order.
    bool answer(request& r);

    // Makes this the loader that the view asks; uninstall takes it out again.
    void install(recording_view& v);
    void uninstall();

    tool::array<tool::string> asked;

private:
    tool::hash_table<tool::string, tool::array<uint8_t>> files_{32};
    recording_view* installed_in_ = nullptr;
};

} // namespace pump
} // namespace html
