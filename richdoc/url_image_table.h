// A table of images by URL, in the order they were entered: the form in which style sheets and
// documents keep the pictures their styles and nodes refer to through html::image_ref.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "graphics/image_ref.h"

namespace rubric {

class url_image_table {
public:
    // The index of the URL; -1 when it is not in the table.
    int find(const tool::string& url) const;
    // The index of the URL, entered without an image when new (entered tells which).
    int enter(const tool::string& url, bool& entered);
    html::image_ref ref(int index) { return html::image_ref(&entries_, index); }
    html::image_table& entries() { return entries_; }
    const html::image_table& entries() const { return entries_; }
    int size() const { return entries_.size(); }
    void clear();

private:
    html::image_table entries_;
    tool::hash_table<tool::string, int32_t> index_{36};
};

// The URL with its backslashes turned into slashes.
tool::string forward_slashes(const tool::string& url);

// Whether the URL is a file: URL (the scheme in any case).
bool is_file_url(const tool::string& url);
// Whether the entry's URL, or the URL its image came from, is a file: URL: a local file's
// bytes, which a confined document may not hand out.
bool is_file_resource(const html::image_entry& entry);

} // namespace rubric
