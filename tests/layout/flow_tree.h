// Containers for the flow tests: real containers whose cascade is their declaration text, so
// that a dropped style resolves to the same record again, in a recording view.
#pragma once

#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

namespace layout_test {

class flow_box : public html::block_container {
public:
    explicit flow_box(const char* css, html::view* in = nullptr)
        : block_container(html::tag_div), shown_in(in) {
        declare(css);
    }
    // Replaces the declarations; the style is resolved again at its next use.
    void declare(const char* css) {
        declared = styled(css);
        invalidate_style(false);
    }
    // The declarations are the whole cascade of the box.
    void compute_style(html::view* v, html::document* d, html::style& record) override {
        (void)v;
        (void)d;
        record.assign(*declared);
        record.hash = 0;
    }
    // Boxes of equal tags and attributes differ in their declarations: none shares a sibling's.
    html::style* shared_sibling_style() override { return nullptr; }
    // A box outside a document resolves its style as the root of one of its own.
    html::document* get_document() override {
        if (parent) return parent->get_document();
        if (!home) home = new html::document("file:///flow.htm");
        return home.ptr();
    }
    html::view* get_view() override {
        if (shown_in) return shown_in;
        return parent ? parent->get_view() : nullptr;
    }
    tool::handle<html::style> declared;
    html::view* shown_in;
    tool::handle<html::document> home;
};

// A box with the declarations appended to the parent when given.
flow_box* add_box(html::block* parent, const char* css, html::view* in = nullptr);

// A root box shown in the view, with the view's client size.
struct flow_fixture {
    html::recording_view view;
    tool::handle<flow_box> root;
    explicit flow_fixture(const char* css = "", int width = 800, int height = 600) {
        view.client_size = gool::size(width, height);
        root = new flow_box(css, &view);
        view.root = root.ptr();
    }
    ~flow_fixture() { view.root = nullptr; }
    void layout() { root->layout_at(&view, view.client_size.width, view.client_size.height); }
};

} // namespace layout_test
