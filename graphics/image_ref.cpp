// The reference through which an element holds one of its document's images.
#include "graphics/image_ref.h"

namespace html {

image_entry* image_ref::entry() const {
    if (!table_ || index_ < 0 || index_ >= table_->size()) return nullptr;
    return &(*table_)[index_];
}

gool::image* image_ref::image() const {
    image_entry* e = entry();
    return e ? e->image.ptr() : nullptr;
}

void image_ref::set_image(gool::image* picture) {
    image_entry* e = entry();
    if (!e) return;
    e->image = picture;
    e->state = 1;
}

tool::string image_ref::url() const {
    image_entry* e = entry();
    return e ? e->url : tool::string();
}

} // namespace html
