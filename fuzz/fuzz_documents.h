// What the document fuzz targets share: the engine's start-up (fuzz_startup.h) and a document
// parsed from the input and shown in the test view.
// Included by one source per target: it defines the target's start-up entry points.
#pragma once

#include "fuzz/fuzz_startup.h"
#include "fuzz/view_reset.h"

#include "dom/html_document.h"
#include "dom/html_tree_builder.h"
#include "graphics/gool_dib.h"
#include "tests/support/recording_view.h"

#include <cstdint>
#include <cstring>

namespace fuzz_documents {

// One test view serves the whole run: making a view makes its script machine, which costs more
// than most inputs. Between inputs the view is reset and its records and answers set back to a
// new view's, so that every input meets the view a fresh one would be.
inline html::recording_view& shared_view() {
    static tool::handle<html::recording_view> made(new html::recording_view());
    return *made;
}

// A blank image of the size to paint onto, as a new one is: all pixels zero, no clip, nothing
// derived from its pixels. Each size a target paints at is made once for the run (making one
// maps a section whose first writes fault its pages in) and cleared before every use.
inline gool::dib32& blank_image(int width, int height) {
    static auto* made = new tool::array<tool::handle<gool::dib32>>();
    gool::dib32* image = nullptr;
    for (const tool::handle<gool::dib32>& held : *made)
        if (held->size() == gool::size(width, height)) image = held.ptr();
    if (!image) {
        made->push(tool::handle<gool::dib32>(new gool::dib32(width, height)));
        return *made->last();
    }
    image->drop_derived();
    image->reset_clip();
    if (image->bits) std::memset(image->bits, 0, size_t(image->byte_size()));
    return *image;
}

// Drops what the view wrote down. Done when an input ends as well as before the next one, so
// that an input frees what it made and libFuzzer's leak check runs it again only for a real
// leak.
inline void clear_records(html::recording_view& view) {
    view.calls.clear();
    view.posted_calls.clear();
    view.posted_events_seen.clear();
}

inline void reset_view(html::recording_view& view) {
    reset_shut_down(view);
    view.root = nullptr;
    view.styles = nullptr;
    view.client_size = gool::size();
    clear_records(view);
}

// A document built by the tree builder from the input's bytes and shown in the shared test
// view; the document leaves the view and drops its content when the run ends.
struct parsed_document {
    html::recording_view& view;
    tool::handle<html::document> doc;

    // With styles off the builder keeps no style element text and loads no style sheets.
    parsed_document(const char* url, const uint8_t* bytes, int length, bool styles = true)
        : view(shared_view()), doc(new html::document(url)) {
        reset_view(view);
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
        reset_view(view);
    }
    parsed_document(const parsed_document&) = delete;
    parsed_document& operator=(const parsed_document&) = delete;
};

} // namespace fuzz_documents
