// The reference through which an element holds one of its document's images: a table of the
// document's images and an index into it.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "graphics/gool_image.h"

namespace html {

// One image of a document: its URL, whether an image has been stored, and the image (null
// while it loads).
struct image_entry {
    tool::string url;
    int32_t state = 0; // 1 once an image is stored
    tool::handle<gool::image> image;
};

typedef tool::array<image_entry> image_table;

// Unbound (no table) by default; an unbound reference, or one whose index lies outside its
// table, has no image and the empty URL, and set_image does nothing on it.
class image_ref {
public:
    image_ref() = default;
    image_ref(image_table* table, int32_t index) : table_(table), index_(index) {}

    gool::image* image() const;
    // Stores the image in the entry (taking a reference, dropping the previous one) and marks
    // the entry as holding an image.
    void set_image(gool::image* picture);
    tool::string url() const;

    image_table* table() const { return table_; }
    int32_t index() const { return index_; }

private:
    image_entry* entry() const;

    image_table* table_ = nullptr;
    int32_t index_ = 0;
};

} // namespace html
