// Data requests: the record through which a document asks for what it needs from outside
// (the document itself, images, style sheets, cursors, scripts), and the synchronous request
// that the document model makes through its view.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace tool {
class url;
}

namespace html {

class element;
class view;

namespace pump {

// Kinds of data a request asks for.
enum request_kind : uint32_t {
    kind_document = 0,
    kind_image = 1,
    kind_style_sheet = 2,
    kind_cursor = 3,
    kind_script = 4,
    kind_raw_data = 5,
    kind_font = 6,
    kind_sound = 7,
};

// Request methods; any other value is sent as GET.
enum request_method : uint32_t {
    method_get = 1,
    method_post = 2,
    method_put = 3,
    method_delete = 4
};

// One data request, counted. A static request (one embedded in another object) is not
// deleted when its count falls to 0.
class request : public tool::resource {
public:
    static constexpr uint32_t valid_tag = 0xAFEDAFEDu;

    request(const tool::string& url, uint32_t kind);
    ~request() override;
    request(const request&) = delete;
    request& operator=(const request&) = delete;

    void finalize() override;

    // Stores the response's content type and its charset parameter, and answers whether the
    // media type suits the kind of the request (an empty one suits every kind).
    bool accept_content_type(const tool::string& text);
    // The request line's method: "GET", "POST", "PUT" or "DELETE"; "GET" for other values.
    const char* method_text() const;
    // True while the record carries its validity tag (handles from outside are checked so).
    bool is_valid() const { return tag == valid_tag; }

    struct parameter {
        tool::ustring name;
        tool::ustring value;
    };

    uint32_t tag = valid_tag;
    tool::string url;
    tool::string final_url; // the target of a redirection, fetched instead of url
    uint32_t kind;
    tool::handle<view> destination; // when set, the finished request goes to this view
    tool::handle<element> requester;
    tool::handle<element> initiator;
    uint32_t method = method_get;
    tool::array<parameter> parameters;
    tool::string extra_headers;
    tool::array<uint8_t> data; // the body before sending, the received bytes after
    tool::string content_type;
    tool::string charset;
    std::atomic<uint32_t> ready_count{0};
    uint32_t status = 0;
    bool synchronous = false;
    // The most a synchronous fetch of the request may take, connection and stalls included;
    // 0: the fetch's own limits.
    uint32_t time_limit_ms = 0;
    // Set when the host has said that it will deliver the data later (the request then waits
    // on the host, not on the network).
    bool answered_later = false;
    // Set while the request is counted among its document's pending requests (queued for HTTP
    // or held by the host); the count drops once, when the request is delivered.
    bool counted_pending = false;
    bool is_static = false;
    // Told once the data of the request has been handed to its document; for a style sheet it
    // reads the data in place of the document's own reading.
    std::function<void(request&)> on_complete;
};

// Asks the view for the data at once (the view's own loader, which lets the host and the module
// resources answer); false without a view or when no data arrived.
[[nodiscard]] bool request_data_sync(view* v, request& r);

// The file a file: URL (or one without a scheme) names on this system, its escapes kept:
// file:///C:/x names "C:/x", file:///x the absolute "/x".
tool::string local_file_name(const tool::url& u);

} // namespace pump
} // namespace html
