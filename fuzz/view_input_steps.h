// What the fuzz targets that drive input through the test view share: the reader of the
// input's operands, the test view with its updates, scrolls, refreshes and flushes done as the
// base view does them, the choice of an element by a byte and a paint onto a small image.
#pragma once

#include "dom/html_document.h"
#include "fuzz/fuzz_documents.h"
#include "fuzz/view_trace.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/recording_view.h"
#include "view/tree_walker.h"

#include <cstdint>

namespace fuzz_input {

// Reads operands from the program; past its end every read gives 0.
struct reader {
    const uint8_t* at;
    const uint8_t* end;
    bool done() const { return at >= end; }
    uint8_t byte() { return at < end ? *at++ : 0; }
    int word() {
        uint16_t low = byte();
        uint16_t high = byte();
        return int(int16_t(uint16_t(low | high << 8)));
    }
};

class input_view : public html::recording_view {
public:
    // Nothing reads the recorded lines: none are written.
    explicit input_view(gool::size client) {
        applies_updates = true;
        applies_scroll = true;
        records_calls = false;
        client_size = client;
    }
    void refresh_element(html::block* e) override { html::view::refresh_element(e); }
    void update_now() override { html::view::update_now(); }
};

// The element the byte chooses among the document and its first descendants (at most
// max_candidates in all); none without a document.
template <int max_candidates>
html::block* pick(html::view& v, uint8_t which) {
    if (!v.doc) return nullptr;
    html::block* chosen[max_candidates];
    int count = 0;
    chosen[count++] = v.doc.ptr();
    html::tree_walker walk(v.doc.ptr(), nullptr, nullptr);
    html::block* e = nullptr;
    while (count < max_candidates && walk.next(e))
        chosen[count++] = e;
    return chosen[which % count];
}

// Paints the view's layers onto an image of the size.
inline void paint(html::view& v, int width, int height) {
    if (!v.doc) return;
    gool::dib32& image = fuzz_documents::blank_image(width, height);
    gool::dib_surface surface(&image, false);
    v.paint_layers(surface, gool::rect(0, 0, width - 1, height - 1));
    fuzz_trace::pixels(image);
}

// Sets or clears one of the low twelve state bits of the element, by the byte.
inline void toggle_state(html::view& v, html::block* e, bool set, uint8_t which) {
    if (!e) return;
    tool::handle<html::block> keep(e);
    uint64_t bits = uint64_t(1) << (which % 12);
    if (set)
        (void)e->set_state_bits(&v, bits);
    else
        (void)e->clear_state_bits(&v, bits);
}

// Forgets what an operation recorded.
inline void end_operation(input_view& v) {
    v.clear_calls();
    v.posted_events_seen.clear();
}

// The one view of a run, before an input, set back to what a new view of the size is.
inline void begin_input(input_view& v, gool::size client) {
    fuzz_documents::reset_shut_down(v);
    v.client_size = client;
    fuzz_documents::clear_records(v);
}

// After the input's operations: the posted work runs, the view updates and paints, then shuts
// down, the document drops its content and the view its records.
inline void finish_input(input_view& v, html::document* doc, int width, int height) {
    (void)v.process_posted();
    v.update_now();
    paint(v, width, height);
    fuzz_trace::elements(v, -1);
    fuzz_documents::reset_shut_down(v);
    if (doc) doc->release_content();
    fuzz_documents::clear_records(v);
}

} // namespace fuzz_input
