// Shared helpers of the document-model tests: a plain element class, a root that answers a
// view, and element makers.
#pragma once

#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "tests/support/recording_view.h"

#include <string>

namespace dom_test {

// A plain element class with the container's identity answers.
class test_block : public html::block {
public:
    explicit test_block(uint32_t tag_id = html::tag_div) : block(tag_id) {}
    test_block(const test_block& source) : block(source) {}
    int class_number() const override { return html::class_container; }
    bool is_container() const override { return true; }
    bool is_para() const override { return false; }
    block* clone() override {
        test_block* copy = new test_block(*this);
        copy->copy_content_from(this);
        copy->set_attributes(attributes);
        return copy;
    }
};

// A root element that belongs to a view.
class view_root : public test_block {
public:
    explicit view_root(html::view* shown_in) : test_block(html::tag_body), in(shown_in) {}
    html::view* get_view() override { return in; }
    html::view* in;
};

// A style record whose display is block (shown).
inline html::style* shown_style() {
    html::style* s = new html::style();
    s->rect.display = html::display_block;
    return s;
}

inline tool::ustring u(const char16_t* text) {
    return tool::ustring(text);
}

inline std::string narrow(const tool::ustring& s) {
    return std::string(tool::string(s).c_str());
}

} // namespace dom_test
