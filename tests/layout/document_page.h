// A page of HTML with a STYLE sheet for the layout tests: parsed into a document shown in a
// recording view, styled by the cascade under the built-in master sheet, and laid out at the
// view's client size; chosen elements become blocks whose intrinsic sizes the test sets.
#pragma once

#include "dom/html_document.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <string>

namespace layout_test {

// A plain element whose content measures as the sizes given: every content layout writes them
// to the four caches again, so a dropped cache measures the same.
class intrinsic_block : public sized_block {
public:
    intrinsic_block(uint32_t tag_id, int max_width, int min_width, int height, int max_height)
        : sized_block(tag_id), sizes_{max_width, min_width, height, max_height} {
        set_intrinsic(max_width, min_width, height, max_height);
    }
    void layout_content(html::view* v) override {
        sized_block::layout_content(v);
        set_intrinsic(sizes_[0], sizes_[1], sizes_[2], sizes_[3]);
    }

private:
    int sizes_[4];
};

class document_page {
public:
    // Parses the markup (its STYLE elements give the document's sheets) into a document shown
    // in a view of the client size.
    explicit document_page(const std::string& markup, int width = 800, int height = 600);
    ~document_page();
    document_page(const document_page&) = delete;
    document_page& operator=(const document_page&) = delete;

    // Replaces the element of the id by an intrinsic block of the same tag and attributes in
    // the same place; answers it (null when no element has the id).
    intrinsic_block* set_intrinsic(const char16_t* id, int max_width, int min_width, int height,
                                   int max_height);
    // Lays the document out at the client size.
    void layout();
    html::block* by_id(const char16_t* id);
    // The layout dump of the element of the id, or of the whole document.
    std::string dump(const char16_t* id = nullptr);

    html::recording_view view;
    tool::handle<html::document> doc;
};

} // namespace layout_test
