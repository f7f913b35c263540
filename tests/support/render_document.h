// Renders an HTML document for the painting tests: parsed, styled, laid out at a client size
// and painted onto a 32-bit image, which stays with the document for probes and comparisons.
#pragma once

#include "css/html_style.h"
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "tests/support/recording_view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// An image the document's image table holds before parsing, under an absolute URL; painting
// loads nothing, so the documents name only such images.
struct memory_image {
    std::string url;
    tool::handle<gool::image> picture;
};

struct render_options {
    std::string url = "file:///paint/page.htm";
    std::vector<memory_image> images;
    uint32_t page_color = 0x00FFFFFFu; // the surface before painting, 0xTTBBGGRR
    bool default_faces = false;        // the view's own base face instead of the test face
};

// The view of the painting tests: a recording view whose base record (the parent of the root
// element's) names the test face at 16 px, so that documents paint in it unless they set a
// family or size.
class paint_view : public html::recording_view {
public:
    const html::style* base_style() override;
    bool test_face = true; // false: the base record of the view, in its default face

private:
    tool::handle<html::style> base_;
};

// A rendered document: its view, the document shown in it and the painted image.
class rendered_document {
public:
    rendered_document() = default;
    ~rendered_document();
    rendered_document(const rendered_document&) = delete;
    rendered_document& operator=(const rendered_document&) = delete;

    // The pixel at (x, y) counted from the top-left as 0xRRGGBB (the fourth byte dropped).
    uint32_t rgb(int x, int y) const;
    // The first element with the id, or null.
    html::block* by_id(const char16_t* id) const;
    // Clears the image to the page colour and paints the document again.
    void repaint();
    // Writes the image as a PNG into the tests' output folder; true on success.
    bool write(const std::string& file_name) const;

    paint_view view;
    tool::handle<html::document> doc;
    tool::handle<gool::dib32> image;
    uint32_t page_color = 0x00FFFFFFu;
};

// A new document at the URL with the markup parsed into it, shown in the view (the view's root
// and document, the document's view); nothing is laid out.
tool::handle<html::document> show_markup(html::recording_view& view, const char* url,
                                         const std::string& markup);
// Takes a document that show_markup put into the view out again: the view shut down, the
// document's content released.
void take_down(html::recording_view& view, html::document* doc);
// The document's first element with the id; a test failure when there is none.
html::block* expected_element(html::document& doc, const char* id);

// Parses the markup into a document shown in a view of the client size (its elements styled by
// the cascade with the master sheet and the document's own sheets), lays the document out with
// layout_at at the client size and paints it from (0, 0).
std::unique_ptr<rendered_document> render_document(const std::string& markup,
                                                   const gool::size& client,
                                                   const render_options& options = {});

// A new record with display block and the declarations ("name: value; ...") applied by the
// style's own parser, as a style attribute would apply them.
html::style* parsed_style(const char* declarations);

// The text of tests/data/paint/<name>.html; empty (and a failure) when it cannot be read.
std::string paint_document_text(const std::string& name);

} // namespace test_support
