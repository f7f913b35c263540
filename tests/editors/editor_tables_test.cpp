// Rich tables in the editor view, painted through the test host: a table with spans and a
// caption, the dotted guides of the table holding the caret (none for bordered cells), and a
// 2 x 2 cell selection hatched without guides; PNGs for a person, checked by regions.
#include "tests/support/editor_test_host.h"

#include "dom/html_tags.h"
#include "graphics/pixel_ops.h"
#include "graphics/system_colors.h"
#include "richdoc/rich_check.h"
#include "tests/richdoc/rich_tree_builders.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;
using rubric::cell;

constexpr int width = 360, height = 240;

class EditorTables : public ::testing::Test {
protected:
    void SetUp() override {
        host.reset(new editor_test_host(width, height));
        std::u16string sheet(u"body { margin: 0; padding: 10px; font-family: \"Vantle Test Box\"; "
                             u"font-size: 20px } p { margin: 0 }");
        host->set_style_sheet_text(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "");
        doc = new rubric::document(host.get(), "");
        doc->ensure_body();
        doc->root()->clear_children();
        doc->root()->append_child(rich_test::make_paragraph(u"Above"));
        grid = new rubric::table();
        grid->attributes.set(html::attr_cellpadding, tool::ustring(u"4"));
        grid->attributes.set(html::attr_cellspacing, tool::ustring(u"6"));
        grid->attributes.set(html::attr_border, tool::ustring(u"0"));
        doc->root()->append_child(grid);
        cell* caption = named(u"Caption");
        caption->tag = rubric::rich_caption;
        add_row({caption});
        add_row({named(u"A", 2), named(u"B"), named(u"C")});
        add_row({named(u"D"), named(u"E")});
        add_row({named(u"FF", 0, 2), named(u"G")});
        doc->root()->append_child(rich_test::make_paragraph(u"Below"));
        host->set_document(doc);
        host->set_viewport_size(width, height);
        ASSERT_TRUE(host->on_focus(true, false));
    }
    cell* named(const char16_t* text, int rowspan = 0, int colspan = 0) {
        cell* c = new cell();
        c->append_child(rich_test::make_paragraph(text));
        c->row_span = rowspan;
        c->col_span = colspan;
        return c;
    }
    void add_row(std::initializer_list<cell*> cells) {
        int r = next_row++;
        (void)grid->ensure_row(r);
        for (cell* c : cells)
            grid->place_cell(r, c);
    }
    // Pixels of the highlight colour (either byte order) in the view rectangle.
    int highlighted(const gool::rect& r) {
        uint32_t h = gool::resolve_color(0xFF00000Du) & 0xFFFFFFu;
        uint32_t swapped = ((h & 0xFF) << 16) | (h & 0xFF00) | ((h >> 16) & 0xFF);
        gool::dib32& image = host->paint_image();
        int n = 0;
        for (int y = r.top < 0 ? 0 : r.top; y <= r.bottom && y < height; ++y)
            for (int x = r.left < 0 ? 0 : r.left; x <= r.right && x < width; ++x) {
                uint32_t p = gool::load_pixel(image.row(y) + x * 4) & 0xFFFFFFu;
                if (p == h || p == swapped) ++n;
            }
        return n;
    }
    gool::rect view_box(int r, int c) {
        cell* each = grid->anchored_cell(r, c);
        return each ? host->to_view_rect(each->content_box_in_document()) : gool::rect();
    }
    // The band of the guide just left of a cell's box.
    gool::rect left_band(const gool::rect& box) {
        int g = grid->grid_inset();
        return gool::rect(box.left - g, box.top + 2, box.left - 1, box.bottom - 2);
    }

    std::unique_ptr<editor_test_host> host;
    tool::handle<rubric::document> doc;
    rubric::table* grid = nullptr;
    int next_row = 0;
};

TEST_F(EditorTables, GuidesInTheTableOfTheCaretAndAHatchedCellSelection) {
    ASSERT_TRUE(host->write_png("editor_table_loaded.png"));
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_STREQ(host->check_document().c_str(), "");
    // The caption became a cell across the three columns.
    cell* caption = grid->anchored_cell(0, 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->tag, uint32_t(rubric::rich_td));
    EXPECT_EQ(caption->column_range(), gool::range(0, 2));
    // No guides while the caret is outside the table.
    gool::rect b = view_box(1, 1);
    ASSERT_GT(b.right, b.left);
    EXPECT_EQ(highlighted(left_band(b)), 0);

    host->selection().set_caret(bookmark(grid->anchored_cell(1, 1)->child(0), 0), false);
    ASSERT_TRUE(host->write_png("editor_table_guides.png"));
    EXPECT_GT(highlighted(left_band(b)), 0);
    EXPECT_GT(highlighted(left_band(view_box(3, 0))), 0);

    // Cells B, C, D and E selected: hatched over their content, without guides.
    host->selection().select_cells(grid, 1, 2, 1, 2);
    ASSERT_TRUE(host->write_png("editor_table_cells.png"));
    EXPECT_EQ(highlighted(left_band(b)), 0);
    EXPECT_GT(highlighted(b), (b.right - b.left + 1) * (b.bottom - b.top + 1) / 4);
    gool::rect e = view_box(2, 2);
    EXPECT_GT(highlighted(e), 0);
    // An unselected cell of the selected table keeps its guide and is not hatched.
    gool::rect a = view_box(1, 0);
    EXPECT_GT(highlighted(left_band(a)), 0);
    EXPECT_EQ(highlighted(gool::rect(a.left + 2, a.top + 2, a.right - 2, a.bottom - 2)), 0);

    // Bordered cells get no guide.
    grid->attributes.set(html::attr_border, tool::ustring(u"2"));
    grid->invalidate(true);
    host->refresh();
    host->selection().set_caret(bookmark(grid->anchored_cell(1, 1)->child(0), 0), false);
    ASSERT_TRUE(host->write_png("editor_table_bordered.png"));
    EXPECT_EQ(highlighted(left_band(view_box(1, 1))), 0);
    EXPECT_GT(view_box(1, 1).right, view_box(1, 1).left); // laid out and painted again
}

} // namespace
