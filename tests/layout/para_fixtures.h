// Paragraphs for the text layout tests: paragraphs and spans whose computed style is a record
// the test wrote (from declaration text) with the test face "Vantle Test Box" at 20 px (every
// character 10 wide, lines 20 high, ascent 15), so that every run and line has exact numbers.
#pragma once

#include "dom/html_document.h"
#include "graphics/font.h"
#include "layout/paragraph/para_runs.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <string>

namespace layout_test {

// A paragraph whose style resolves to its own record, so that dropping the style (content
// changes, invalidation) resolves the same record again. The record's face is written into its
// family, size, weight and style fields, so that the view finds the same face for the resolved
// (and possibly shared) record.
class styled_para : public html::para {
public:
    explicit styled_para(html::style* own_style) : para(html::tag_p), own(own_style) {}
    void compute_style(html::view* v, html::document* d, html::style& record) override {
        (void)v;
        (void)d;
        record.assign(*own);
        record.hash = 0;
        if (gool::font* f = own->font) {
            record.chars.font_family = f->family();
            record.chars.font_size.primary = html::length_value(html::unit_pt, f->size() * 100);
            record.chars.font_weight = f->bold() ? 700 : 400;
            record.chars.font_style = f->italic() ? 1 : 0;
        }
    }
    // Paragraphs of equal tags differ in their records: none shares a sibling's.
    html::style* shared_sibling_style() override { return nullptr; }
    // A paragraph outside a document resolves its style as the root of one of its own.
    html::document* get_document() override {
        if (parent) return parent->get_document();
        if (!home) home = new html::document("file:///para.htm");
        return home.ptr();
    }
    tool::handle<html::style> own;
    tool::handle<html::document> home;
};

// The test face at the size in pixels (96 dpi: tenths of a point = pixels x 7.5).
inline gool::font* test_face(int pixels = 20) {
    return gool::font_cache::get("Vantle Test Box", pixels * 15 / 2, false, false);
}

// A record with display block, the test face and the declarations. Beyond the box properties
// of styled_tree.h it reads white-space, text-wrap, text-align, text-transform, text-indent,
// line-height, direction, font-size (pixels, for the face) and content.
html::style* para_style(const char* declarations);

// A paragraph with the declarations and the text; appended to the parent when given.
styled_para* make_para(html::block* parent, const char* declarations, const char16_t* text);

// An inline span with the declarations (display inline is added) and the text, appended to the
// paragraph.
styled_para* make_span(html::para* parent, const char* declarations, const char16_t* text);

// Lays the paragraph out at the content width the way the layout entry does.
void lay_out(html::view& v, html::para* p, int width);

// A run's text in UTF-8 ("?" for units above U+007F), and the texts of a line's runs joined with
// "|".
std::string run_text(const html::text_run& r);
std::string line_text(const html::para* p, int line);

} // namespace layout_test
