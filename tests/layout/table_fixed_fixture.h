// A parsed and styled table laid out by the fixed layout's own steps, for the fixed layout and
// table painting tests: columns share the table's width evenly (the stand-in for the shared
// width distribution, right to left in a right-to-left table), and painting goes through the
// table's child pass onto an image.
#pragma once

#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "layout/html_table_layout.h"
#include "tests/support/render_document.h"

#include <string>

namespace table_test {

// The fixed layout with its steps open to the tests.
class open_fixed_layout : public html::table_fixed_layout {
public:
    using html::table_fixed_layout::layout_rows;
    using html::table_fixed_layout::measure;
    using html::table_fixed_layout::place_rows;
};

class fixed_table {
public:
    // Parses the markup into a document of the view's client size, styles it and finds the
    // table with id "t".
    fixed_table(const std::string& markup, const gool::size& client);
    ~fixed_table();
    fixed_table(const fixed_table&) = delete;
    fixed_table& operator=(const fixed_table&) = delete;

    // The grid rebuilt, the table's box the client size, the columns measured.
    void measure();
    // measure, the columns sharing the width, the rows laid out and placed.
    void lay_out();
    // Clears the image to white and draws the table's rows at (0, 0) inside the clip.
    void draw(const gool::rect& clip);
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t rgb(int x, int y) const;
    bool write(const std::string& file_name) const;
    html::block_table_row* row(int i) const;
    html::block* by_id(const char16_t* id) const;

    test_support::paint_view view;
    tool::handle<html::document> doc;
    html::block_table* table = nullptr;
    tool::handle<open_fixed_layout> manager;
    tool::handle<gool::dib32> image;
};

} // namespace table_test
