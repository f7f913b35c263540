// A document parsed from HTML text with a style sheet, shown in a recording view, for the
// tests of the cascade, of style changes and of run-time styles.
#pragma once

#include "core/tool_module_resource.h"
#include "css/html_style.h"
#include "css/parse/master_style_sheet.h"
#include "dom/html_document.h"
#include "dom/html_tree_builder.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace css_test {

// The master style sheet replaced by a test's text (none by default) while it lives; the
// built-in sheet is the master again afterwards.
class master_sheet_text {
public:
    explicit master_sheet_text(const char* text = "") {
        html::set_master_css(text, text + std::strlen(text), false);
    }
    ~master_sheet_text() {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        if (!tool::load_module_resource("MASTER-CSS", 23, begin, end)) begin = end = nullptr;
        html::set_master_css(reinterpret_cast<const char*>(begin),
                             reinterpret_cast<const char*>(end), false);
    }
    master_sheet_text(const master_sheet_text&) = delete;
    master_sheet_text& operator=(const master_sheet_text&) = delete;
};

// A page in a recording view, under a master sheet of the test's (none by default).
class shown_page {
public:
    explicit shown_page(const char* url = "file:///t.htm", const char* master = "")
        : master_(master), doc(new html::document(url)) {
        doc->shown_in = &view;
        view.root = doc.ptr();
    }
    ~shown_page() {
        view.root = nullptr;
        doc->release_content();
        doc->shown_in = nullptr;
    }
    shown_page(const shown_page&) = delete;
    shown_page& operator=(const shown_page&) = delete;

    // Parses the markup into the document and the sheet into its style set.
    void load(const std::string& markup, const char* sheet = "") {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                                   int(markup.size()), true);
        builder.parse();
        doc->parse_style_text(tool::string(), sheet, sheet + std::strlen(sheet), "t.css");
    }
    html::block* by_id(const char16_t* id) { return doc->find_by_id(tool::ustring(id), true); }
    tool::handle<html::style> style_of(html::block* e) { return e->get_style(&view); }
    tool::handle<html::style> style_of(const char16_t* id) { return style_of(by_id(id)); }

private:
    master_sheet_text master_;

public:
    html::recording_view view;
    tool::handle<html::document> doc;
};

inline std::string narrow(const tool::ustring& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
        out += text[i] < 0x80 ? char(text[i]) : '?';
    return out;
}

} // namespace css_test
