// Fuzz target of the load step's data: URLs and of content-type acceptance. The first line of
// the input is put behind "data:" and loaded; the second is offered as a response's content
// type for every kind. A data: URL is always served, and never with more bytes than its text.
#include "net/html_request.h"
#include "tests/support/recording_view.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    input.erase(std::remove(input.begin(), input.end(), '\0'), input.end());
    size_t line = input.find('\n');
    std::string url = "data:" + input.substr(0, line);
    std::string type = line == std::string::npos ? std::string() : input.substr(line + 1);

    static html::recording_view view;
    tool::handle<html::pump::request> r(
        new html::pump::request(url.c_str(), html::pump::kind_raw_data));
    check(view.load_data(*r, (size & 1) != 0));
    check(view.wakes() == 0);
    check(r->data.size() <= int(url.size()));

    for (uint32_t kind = 0; kind <= html::pump::kind_sound; ++kind) {
        html::pump::request typed("http://h/x", kind);
        bool accepted = typed.accept_content_type(type.c_str());
        check(typed.content_type == type.c_str());
        if (kind >= html::pump::kind_raw_data) check(accepted);
    }
    return 0;
}
