// What the input fuzz targets share: the reader of their byte-coded programs and the test view
// that applies updates and scrolls as the base view does.
#pragma once

#include "tests/support/recording_view.h"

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

// The view of the run: the recording view with its updates, scrolls, refreshes and flushes
// done as the base view does them.
class input_view : public html::recording_view {
public:
    input_view() {
        applies_updates = true;
        applies_scroll = true;
        client_size = gool::size(320, 240);
    }
    void refresh_element(html::block* e) override { html::view::refresh_element(e); }
    void update_now() override { html::view::update_now(); }

    // Shuts the view down as its end would and sets its records back to a new view's, so that
    // one view serves every input of a run as a fresh one would.
    void reset_for_input() {
        shutdown();
        shutdown_flushed = 0;
        client_size = gool::size(320, 240);
        clear_calls();
        posted_calls.clear();
        posted_events_seen.clear();
    }
};

} // namespace fuzz_input
