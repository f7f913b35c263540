// Renders HTML documents for the painting tests: parse, style, layout_at and paint onto a
// 32-bit image.
#include "tests/support/render_document.h"

#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_properties.h"
#include "css/parse/master_style_sheet.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/image_surfaces.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace test_support {

// Turns markup text into documents shown in a recording view and, for the painting tests, lays
// them out and draws them onto an image whose pixels can be read back. A document and its view
// point at each other: render_document and show_markup tie both links before parsing, while the
// destructor and take_down clear the view's root, release the content and then drop the document's
// link to the view. The base record built here on first use is kept for the view's life.
const html::style* paint_view::base_style() {
    if (!test_face) return html::recording_view::base_style();
    if (!base_) {
        base_ = new html::style();
        base_->chars.font_family = html::intern_font_family(tool::string("Vantle Test Box"));
        base_->chars.font_size.primary = html::length_value(html::unit_pt, 12000); // 16 px
        base_->chars.color = 0;
    }
    return base_.ptr();
}

rendered_document::~rendered_document() {
    if (!doc) return;
    view.root = nullptr;
    doc->release_content();
    // Members die in reverse order, so the document's handle goes before the view; with this link
    // cleared, a document that another handle keeps alive does not point at a dead view.
    doc->shown_in = nullptr;
}

uint32_t rendered_document::rgb(int x, int y) const {
    if (!image) return 0;
    gool::size size = image->size();
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return 0;
    const uint8_t* p = image->row(y) + x * 4;
    // Bytes lie blue, green, red: 10 20 30 in hexadecimal reads as 0x302010.
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

html::block* rendered_document::by_id(const char16_t* id) const {
    return doc->find_by_id(tool::ustring(id), true);
}

void rendered_document::repaint() {
    gool::dib_surface surface(image.ptr(), false);
    gool::size size = image->size();
    // The last column and row are part of the fill, hence the minus one. The page colour has red
    // in its low byte: 0x000000FF fills red, which rgb reports as 0xFF0000.
    surface.fill_rect(0, 0, size.width - 1, size.height - 1, page_color);
    doc->draw(&view, surface, gool::point(0, 0));
}

bool rendered_document::write(const std::string& file_name) const {
    gool::size size = image->size();
    return write_png(output_path(file_name), size.width, size.height, image->row(0),
                     image->signed_stride(), png_alpha::ignore);
}

tool::handle<html::document> show_markup(html::recording_view& view, const char* url,
                                         const std::string& markup) {
    tool::handle<html::document> doc(new html::document(tool::string(url)));
    doc->shown_in = &view;
    view.root = doc.ptr();
    view.doc = doc;
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                               int(markup.size()), true);
    builder.parse();
    return doc;
}

// The view gives up its own references here while doc is still used afterwards, so the caller must
// hold a handle of its own.
void take_down(html::recording_view& view, html::document* doc) {
    view.shutdown();
    view.root = nullptr;
    view.doc = nullptr;
    doc->release_content();
    doc->shown_in = nullptr;
}

html::block* expected_element(html::document& doc, const char* id) {
    html::block* e = doc.find_by_id(tool::ustring(tool::string(id)), true);
    // The failure does not end the test, so null still reaches the caller.
    EXPECT_TRUE(e) << id;
    return e;
}

std::unique_ptr<rendered_document> render_document(const std::string& markup,
                                                   const gool::size& client,
                                                   const render_options& options) {
    std::unique_ptr<rendered_document> page(new rendered_document());
    page->page_color = options.page_color;
    page->view.client_size = client;
    page->view.test_face = !options.default_faces;
    page->doc = new html::document(options.url.c_str());
    page->doc->shown_in = &page->view;
    page->view.root = page->doc.ptr();
    for (const memory_image& m : options.images)
        page->doc->image_slot(tool::string(m.url.c_str())).set_image(m.picture.ptr());
    {
        // The inner scope ends the builder and its element stack before layout starts.
        html::element_stack stack(page->doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                                   int(markup.size()), true);
        builder.parse();
    }
    page->doc->layout_at(&page->view, client.width, client.height);
    page->image = new gool::dib32(client.width, client.height);
    page->repaint();
    return page;
}

html::style* parsed_style(const char* declarations) {
    html::style* s = new html::style();
    // Set before the parser runs, so that a display among the declarations replaces it. Null
    // declarations count as empty text and leave just this value.
    s->rect.display = html::display_block;
    tool::ustring wide{tool::string(declarations ? declarations : "")};
    parse_inline_style(*s, wide.c_str(), wide.c_str() + wide.length(), nullptr);
    return s;
}

std::string paint_document_text(const std::string& name) {
    std::ifstream in(std::string(VANTLE_TEST_DATA) + "/paint/" + name + ".html", std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no document tests/data/paint/" << name << ".html";
        return std::string();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace test_support
