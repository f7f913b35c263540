// The fragment document: the temporary root that HTML replacement parses into, answering
// with its owner's style set and images.
#include "dom/html_document.h"

namespace html {

// Without an owner the fragment takes an empty URL. Each override below tests owner_ again, so an
// ownerless fragment falls back to the plain document's behaviour.
fragment_document::fragment_document(document* owner_document)
    : document(owner_document ? owner_document->url() : tool::string()), owner_(owner_document) {
    // The view is read once here; if the owner moves to another view later, this pointer does not
    // follow.
    if (owner_document) shown_in = owner_document->get_view();
}

fragment_document::~fragment_document() {
    // Runs before the base destructor, which therefore finds no view set.
    shown_in = nullptr;
}

html::style_set* fragment_document::style_set() {
    return owner_ ? owner_->style_set() : document::style_set();
}

image_ref fragment_document::image_slot(const tool::string& url) {
    if (!owner_) return document::image_slot(url);
    // The URL is resolved against the fragment first, since the owner may resolve differently; an
    // empty URL is passed on unresolved.
    return owner_->image_slot(url.length() ? resolve_url(url) : url);
}

// Slots come from the owner's table, so indexes must be looked up there too.
int fragment_document::image_slot_index(const gool::image* picture) const {
    return owner_ ? owner_->image_slot_index(picture) : document::image_slot_index(picture);
}

tool::string fragment_document::image_url_at(int index) const {
    return owner_ ? owner_->image_url_at(index) : document::image_url_at(index);
}

gool::image* fragment_document::image_at(int index) const {
    return owner_ ? owner_->image_at(index) : document::image_at(index);
}

bool fragment_document::request_image(const tool::string& url) {
    if (!owner_) return document::request_image(url);
    return owner_->request_image(url.length() ? resolve_url(url) : url);
}

block* fragment_document::create_image_element(const attribute_list& list) const {
    return owner_ ? owner_->create_image_element(list) : document::create_image_element(list);
}

} // namespace html
