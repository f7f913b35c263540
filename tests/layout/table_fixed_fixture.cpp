// The fixed-layout table fixture: parsing, styling, the layout steps and painting.
#include "tests/layout/table_fixed_fixture.h"

#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/image_surfaces.h"
#include "tests/support/png_io.h"

#include <algorithm>

namespace table_test {

// Parses the markup and resolves styles, but neither measures nor lays out; a test calls measure()
// or lay_out() itself. The table is taken from the element with id "t", and only if that element
// is a table.
fixed_table::fixed_table(const std::string& markup, const gool::size& client) {
    view.client_size = client;
    doc = new html::document("file:///tables/fixed.htm");
    doc->shown_in = &view;
    view.root = doc.ptr();
    {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                                   int(markup.size()), true);
        builder.parse();
    }
    html::block::resolve_unresolved_styles(&view, doc.ptr());
    html::block* found = doc->find_by_id(tool::ustring(u"t"), true);
    if (found && found->class_number() == html::class_table)
        table = static_cast<html::block_table*>(found);
    manager = new open_fixed_layout();
    image = new gool::dib32(client.width, client.height);
}

// The view and the document point at each other, so both links are cut here. The document keeps
// its view while its content is released.
fixed_table::~fixed_table() {
    view.root = nullptr;
    doc->release_content();
    doc->shown_in = nullptr;
}

void fixed_table::measure() {
    // Repeats until the grid reports nothing left to rebuild, because the styles and measures
    // below need the final rows and columns.
    while (table->rebuild_grid_if_dirty(&view)) {
    }
    html::block::resolve_unresolved_styles(&view, table);
    table->content_size = view.client_size;
    manager->measure(&view, table);
}

void fixed_table::lay_out() {
    measure();
    int hs = table->border_spacing_x(&view);
    int count = table->columns.size();
    // Starts from the client width that measure() set, and grows to the table's minimum width when
    // one is known.
    int width = std::max(table->content_size.width,
                         table->intrinsic[html::intrinsic_min_width] == html::UNDEFINED_SIZE
                             ? 0
                             : table->intrinsic[html::intrinsic_min_width]);
    // Spacing lies only between columns. With a width of 300, three columns and a spacing of 3,
    // each share is (300 - 6) / 3 = 98, at x 0, 101 and 202, or 202, 101 and 0 from right to left.
    // A remainder of the division goes to no column.
    int share = count > 0 ? (width - (count - 1) * hs) / count : 0;
    // Left to right, or right to left from the table's right edge.
    bool rtl = table->get_style(&view)->chars.direction == html::direction_rtl;
    int x = rtl ? width : 0;
    for (int i = 0; i < count; ++i) {
        table->columns[i].width = share;
        if (rtl) {
            x -= share;
            table->columns[i].x = x;
            x -= hs;
        } else {
            table->columns[i].x = x;
            x += share + hs;
        }
    }
    manager->layout_rows(&view, table);
    // As the width pass leaves it: the box as high as the content unless the style sets a
    // height, then the height pass places the rows.
    const html::size_value& height = table->get_style(&view)->rect.height;
    int content = table->intrinsic[html::intrinsic_height];
    // A pixel height wins even when it is less than the content. Any other unit falls back to the
    // content height, or 0 if that is undefined.
    table->content_size.height = height.primary.unit == html::unit_px
                                     ? height.primary.height_pixels(table)
                                     : (content == html::UNDEFINED_SIZE ? 0 : content);
    manager->place_rows(&view, table);
}

void fixed_table::draw(const gool::rect& clip) {
    gool::size size = image->size();
    gool::dib_surface surface(image.ptr(), false);
    // The whole image is whitened, so pixels outside the clip never keep an earlier drawing.
    surface.fill_rect(0, 0, size.width - 1, size.height - 1, 0x00FFFFFF);
    if (!surface.push_clip(clip)) return;
    table->draw_children(&view, surface, gool::point(0, 0), true);
    surface.pop_clip();
}

// Returns 0xRRGGBB from bytes stored blue first. A point outside the image gives 0, the same as
// black.
uint32_t fixed_table::rgb(int x, int y) const {
    gool::size size = image->size();
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return 0;
    const uint8_t* p = image->row(y) + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

bool fixed_table::write(const std::string& file_name) const {
    gool::size size = image->size();
    return test_support::write_png(test_support::output_path(file_name), size.width, size.height,
                                   image->row(0), image->signed_stride(),
                                   test_support::png_alpha::ignore);
}

// Counts the table's direct children, so a row inside a row group is not found, and a child that
// is not a row gives null.
html::block_table_row* fixed_table::row(int i) const {
    if (i < 0 || i >= table->children.size()) return nullptr;
    html::block* b = table->children[i].ptr();
    return b && b->class_number() == html::class_table_row ? static_cast<html::block_table_row*>(b)
                                                           : nullptr;
}

html::block* fixed_table::by_id(const char16_t* id) const {
    return doc->find_by_id(tool::ustring(id), true);
}

} // namespace table_test
