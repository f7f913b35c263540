// What the document fuzz targets share: the engine's start-up (fuzz_startup.h) and a document
// parsed from the input and shown in the test view.
// Included by one source per target: it defines the target's start-up entry points.
#pragma once

#include "fuzz/fuzz_startup.h"

#include "dom/html_document.h"
#include "dom/html_tree_builder.h"
#include "tests/support/recording_view.h"

#include <cstdint>

namespace fuzz_documents {

// A document built by the tree builder from the input's bytes and shown in a test view; the
// document leaves the view and drops its content when the run ends.
struct parsed_document {
    html::recording_view view;
    tool::handle<html::document> doc;

    // With styles off the builder keeps no style element text and loads no style sheets.
    parsed_document(const char* url, const uint8_t* bytes, int length, bool styles = true)
        : doc(new html::document(url)) {
        view.root = doc.ptr();
        doc->shown_in = &view;
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, bytes, length, true);
        builder.no_styles = !styles;
        builder.parse();
    }
    ~parsed_document() {
        doc->shown_in = nullptr;
        view.root = nullptr;
        doc->release_content();
    }
    parsed_document(const parsed_document&) = delete;
    parsed_document& operator=(const parsed_document&) = delete;
};

} // namespace fuzz_documents
