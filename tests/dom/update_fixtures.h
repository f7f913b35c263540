// A document shown in a recording view, whose elements resolve to shown block (or inline)
// styles, for the tests of attribute changes, content moves and deferred updates.
#pragma once

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace dom_test {

// View is the recording view or a test's own form of it.
template <class View = html::recording_view>
class basic_shown_document {
public:
    basic_shown_document() : doc(new html::document(tool::string("file:///test.html"))) {
        doc->shown_in = &view;
        view.root = doc.ptr();
        const uint32_t blocks[] = {html::tag_html, html::tag_body,   html::tag_div,   html::tag_p,
                                   html::tag_ul,   html::tag_li,     html::tag_table, html::tag_tr,
                                   html::tag_td,   html::tag_button, html::tag_label};
        for (uint32_t tag : blocks)
            show_tag(tag, html::display_block);
        show_tag(html::tag_span, html::display_inline);
        show_tag(html::tag_b, html::display_inline);
    }
    ~basic_shown_document() {
        for (const saved_style& s : saved)
            EXPECT_TRUE(html::set_tag_default_style(s.tag, s.style.ptr()));
        view.root = nullptr;
        doc->release_content();
        doc->shown_in = nullptr;
    }
    basic_shown_document(const basic_shown_document&) = delete;
    basic_shown_document& operator=(const basic_shown_document&) = delete;

    // A new element of the tag appended to the parent (the document without one).
    html::block* add(uint32_t tag, html::block* parent = nullptr, const char16_t* id = nullptr) {
        html::block* e = html::create_element(tag);
        (parent ? parent : doc.ptr())->append_child(e);
        if (id) e->attributes.set(html::attr_id, tool::ustring(id));
        return e;
    }

    // Resolves the styles of the element and its subtree.
    void resolve(html::block* e) {
        e->get_style(&view);
        for (int i = 0; i < e->children.size(); ++i)
            if (e->children[i]) resolve(e->children[i].ptr());
    }

    View view;
    tool::handle<html::document> doc;

private:
    struct saved_style {
        uint32_t tag;
        tool::handle<html::style> style;
    };
    void show_tag(uint32_t tag, int32_t display) {
        saved.push_back({tag, html::tag_default_style(tag)});
        tool::handle<html::style> s(new html::style());
        s->rect.display = display;
        EXPECT_TRUE(html::set_tag_default_style(tag, s.ptr()));
    }
    std::vector<saved_style> saved;
};

typedef basic_shown_document<> shown_document;

} // namespace dom_test
