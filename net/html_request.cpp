// The data request record, its content-type acceptance and method text, and synchronous
// requests through the view.
#include "net/html_request.h"

#include "dom/html_element.h"
#include "view/html_view.h"

namespace html {
namespace pump {

request::request(const tool::string& url_text, uint32_t request_kind)
    : url(url_text), kind(request_kind) {}

request::~request() {
    tag = 0;
}

// A request with is_static set outlives this call, so its storage must belong to someone else; any
// other must come from new, and nothing may touch it afterwards.
void request::finalize() {
    if (!is_static) delete this;
}

const char* request::method_text() const {
    switch (method) {
    case method_post:
        return "POST";
    case method_put:
        return "PUT";
    case method_delete:
        return "DELETE";
    // Any method value without a case of its own is sent as GET.
    default:
        return "GET";
    }
}

// Records the header text and charset even when the answer is false. For kind_style_sheet,
// "Text/CSS; charset=utf-8" gives media "text/css" and charset "utf-8", and is accepted.
bool request::accept_content_type(const tool::string& text) {
    content_type = text;
    int semicolon = text.index_of(';');
    tool::string media = semicolon < 0 ? text : text.substr(0, semicolon);
    tool::string parameters = semicolon < 0 ? tool::string() : text.substr(semicolon + 1);
    media.trim();
    parameters.trim();
    if (parameters.like("charset=*")) charset = parameters.substr(parameters.index_of('=') + 1);
    // With no media type there is nothing to judge by, so every kind accepts it.
    if (media.is_empty()) return true;
    // The patterns below are lower case; content_type keeps the spelling received.
    media.to_lower();
    switch (kind) {
    case kind_image:
        return media.like("image/*");
    case kind_cursor:
        return media.like("image/*") || media.like("application/*");
    case kind_script:
        return media.like("text/*") || media == "application/json" ||
               media.like("application/*script");
    case kind_document:
    case kind_style_sheet:
        return media.like("text/*") || media == "application/x-zip-compressed" ||
               media == "application/zip";
    default:
        return true;
    }
}

// The flag is set before the view sees the request, and stays set when a null view makes this
// false.
bool request_data_sync(view* v, request& r) {
    r.synchronous = true;
    return v && v->request_data(r);
}

} // namespace pump
} // namespace html
