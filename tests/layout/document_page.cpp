// Pages of HTML parsed, styled by the cascade and laid out, with intrinsic blocks put in.
#include "tests/layout/document_page.h"

#include "dom/html_tree_builder.h"
#include "layout/layout_dump.h"

#include <gtest/gtest.h>

namespace layout_test {

document_page::document_page(const std::string& markup, int width, int height)
    : doc(new html::document("file:///page.htm")) {
    view.client_size = gool::size(width, height);
    doc->shown_in = &view;
    view.root = doc.ptr();
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                               int(markup.size()), true);
    builder.parse();
}

document_page::~document_page() {
    view.root = nullptr;
    doc->release_content();
    doc->shown_in = nullptr;
}

intrinsic_block* document_page::set_intrinsic(const char16_t* id, int max_width, int min_width,
                                              int height, int max_height) {
    html::block* old = by_id(id);
    if (!old || !old->parent) {
        ADD_FAILURE() << "no element of the id to replace";
        return nullptr;
    }
    html::block* parent = old->parent;
    int at = old->index;
    tool::handle<html::block> held(old);
    auto* e = new intrinsic_block(old->tag, max_width, min_width, height, max_height);
    e->set_attributes(old->attributes);
    // The new element takes the old one's slot, so a paragraph's text keeps its placeholder
    // for the child at this index.
    parent->children[at] = tool::handle<html::block>(e);
    e->parent = parent;
    e->index = at;
    old->parent = nullptr;
    old->index = -1;
    return e;
}

void document_page::layout() {
    doc->layout_at(&view, view.client_size.width, view.client_size.height);
}

html::block* document_page::by_id(const char16_t* id) {
    return doc->find_by_id(tool::ustring(id), true);
}

std::string document_page::dump(const char16_t* id) {
    html::block* from = id ? by_id(id) : doc.ptr();
    if (!from) return "(no element)";
    return html::layout_dump(from).c_str();
}

} // namespace layout_test
