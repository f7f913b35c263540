// Tables of images by URL.
#include "richdoc/url_image_table.h"

#include "core/tool_slice.h"

#include <algorithm>
#include <string>

namespace rubric {

int url_image_table::find(const tool::string& url) const {
    int32_t index = -1;
    return index_.find(url, index) ? index : -1;
}

int url_image_table::enter(const tool::string& url, bool& entered) {
    int found = find(url);
    entered = found < 0;
    if (!entered) return found;
    html::image_entry entry;
    entry.url = url;
    int index = entries_.push(entry);
    index_.set(url, index);
    return index;
}

void url_image_table::clear() {
    entries_.clear();
    index_.clear();
}

tool::string forward_slashes(const tool::string& url) {
    std::string slashed(url.c_str(), size_t(url.length()));
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return tool::string(slashed.data(), int(slashed.size()));
}

bool is_file_url(const tool::string& url) {
    return url.length() >= 5 && tool::equal_ignoring_case(tool::chars(url.c_str(), 5), "file:");
}

bool is_file_resource(const html::image_entry& entry) {
    return is_file_url(entry.url) || (entry.image && is_file_url(entry.image->url));
}

} // namespace rubric
