// The script features of a document: all of them for a local document, for a remote one (its
// URL is http: or https:) only those the host of its view granted.
#include "dom/html_document.h"

#include "view/html_view.h"

namespace html {

namespace {

bool is_remote_url(const tool::string& url) {
    tool::string lower(url);
    lower.to_lower();
    return lower.starts_with("http:") || lower.starts_with("https:");
}

} // namespace

int document::script_features() const {
    if (!is_remote_url(url())) return -1;
    return shown_in ? int(shown_in->remote_script_features) : 0;
}

} // namespace html
