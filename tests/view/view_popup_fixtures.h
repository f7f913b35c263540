// Shared pieces of the popup and tooltip tests: a view that shows popups in its own area as a
// view whose popup windows always open would place them (the window operations run the view's
// popup operations, the close runs the windowless close), and a page parsed and laid out in it
// at 1024 x 768, which is also the work area.
#pragma once

#include "dom/html_document.h"
#include "tests/support/render_document.h"
#include "view/events/view_tooltips.h"
#include "view/html_view.h"

#include <gtest/gtest.h>

#include <string>

namespace popup_test {

using html::block;

class popup_view : public test_support::paint_view {
public:
    // "open_popup_window <popup> <anchor> <placement> <flags>", then show_popup; a popup that
    // could not be placed is hidden again.
    bool open_popup_window(block* popup, block* anchor, int placement, uint32_t flags) override {
        calls.push(tool::string::format("open_popup_window %d %d %d %u", uid(popup), uid(anchor),
                                        placement, unsigned(flags)));
        uint32_t word = uint32_t(placement);
        if (show_popup(anchor, popup, word, (flags & 2) != 0)) return true;
        (void)hide_popup(popup);
        return false;
    }
    // "open_popup_window_at <popup> <anchor> <x> <y> <placement> <flags>", then show_popup_at.
    bool open_popup_window_at(block* popup, block* anchor, const gool::point& at, int placement,
                              uint32_t flags) override {
        calls.push(tool::string::format("open_popup_window_at %d %d %d %d %d %u", uid(popup),
                                        uid(anchor), at.x, at.y, placement, unsigned(flags)));
        if (show_popup_at(anchor, at, popup, (flags & 2) != 0, placement)) return true;
        (void)hide_popup(popup);
        return false;
    }
    // Recorded, then closed as a view without windows closes it.
    bool close_popup_window(block* element) override {
        (void)recording_view::close_popup_window(element);
        return html::view::close_popup_window(element);
    }
    // The client area stands for the monitor's work area.
    bool work_area(block* element, gool::rect& out) override {
        (void)element;
        out = client_rect();
        return true;
    }
    static int uid(const block* e) { return e ? int(e->uid) : 0; }
};

// The markup parsed into a document shown in a popup view of 1024 x 768 and laid out.
struct popup_page {
    explicit popup_page(const char* markup) {
        view.client_size = gool::size(1024, 768);
        doc = test_support::show_markup(view, "file:///popups/page.htm", markup);
        view.on_size(1024, 768);
    }
    ~popup_page() {
        (void)html::tooltip_of_thread(nullptr, html::TOOLTIP_CLEAR, nullptr);
        html::set_tooltip_origin(gool::point(0, 0));
        test_support::take_down(view, doc.ptr());
    }
    popup_page(const popup_page&) = delete;
    popup_page& operator=(const popup_page&) = delete;

    block* by_id(const char* id) { return test_support::expected_element(*doc, id); }
    // The number of recorded calls equal to the line.
    int count_calls(const std::string& line) const {
        int n = 0;
        for (const tool::string& c : view.calls)
            if (line == c.c_str()) ++n;
        return n;
    }
    std::string uid(const block* e) const { return std::to_string(popup_view::uid(e)); }

    popup_view view;
    tool::handle<html::document> doc;
};

} // namespace popup_test
