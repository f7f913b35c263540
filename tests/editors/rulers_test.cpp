// The editor view with rulers: the bands and the document area, the document/view mapping,
// the size labels' texts, a painted table with its rulers (a PNG for a person, checked by
// regions), a grip drag recorded as one undo step, and a label drag selecting whole columns.
#include "editors/ruled_editor_view.h"

#include "graphics/image_surfaces.h"
#include "graphics/pixel_ops.h"
#include "graphics/system_colors.h"
#include "richdoc/rich_visitor.h"
#include "tests/support/engine_environment.h"
#include "tests/support/png_io.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// A ruled view that paints into an image and keeps what it asks of its host.
class ruled_test_view : public ruled_editor_view {
public:
    ruled_test_view(int width, int height) : image(new gool::dib32(width, height)) {}
    void invalidate(const gool::rect& area) override { invalidations.push_back(area); }
    void set_caret_timer(int, int32_t) override {}
    void set_cursor(int kind) override { cursor = kind; }
    void scroll_changed(gool::point, gool::size) override {}
    bool rulers_shown() override { return rulers; }

    // Paints the whole view (white first) and writes it as a PNG under the test output.
    bool write_png(const std::string& name) {
        gool::size v = viewport_size();
        {
            gool::dib_surface surface(image, false);
            surface.fill_rect(0, 0, v.width - 1, v.height - 1, 0x00FFFFFFu);
            paint(&surface, gool::rect(0, 0, v.width - 1, v.height - 1));
        }
        std::vector<uint8_t> rows;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) {
                // The stored pixel: blue in the low byte.
                uint32_t p = gool::load_pixel(image->row(y) + x * image->bytes_per_pixel());
                rows.push_back(uint8_t(p));
                rows.push_back(uint8_t(p >> 8));
                rows.push_back(uint8_t(p >> 16));
                rows.push_back(255);
            }
        return test_support::write_png(test_support::output_path(name), v.width, v.height,
                                       rows.data(), v.width * 4, test_support::png_alpha::keep);
    }
    // The painted pixel as a colour reference (red in the low byte).
    uint32_t pixel(int x, int y) {
        uint32_t p = gool::load_pixel(image->row(y) + x * image->bytes_per_pixel());
        return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
    }

    tool::handle<gool::dib32> image;
    std::vector<gool::rect> invalidations;
    int cursor = -1;
    bool rulers = true;
};

constexpr int width = 480, height = 200;

// A text pixel of the warning red (smoothed text mixes it with the box behind).
bool is_red(uint32_t color) {
    return (color & 0xFFu) > 0xA0u && ((color >> 8) & 0xFFu) < 0x50u &&
           ((color >> 16) & 0xFFu) < 0x50u;
}

// A table of three columns whose cells declare 80 pixels, with the cells' padding.
std::string three_columns_of_80(int padding) {
    std::string td = "<td width=\"80\"><p>";
    return "<table cellspacing=\"0\" cellpadding=\"" + std::to_string(padding) +
           "\" border=\"0\"><tr>" + td + "one</p></td>" + td + "two</p></td>" + td +
           "three</p></td></tr></table>";
}

class Rulers : public ::testing::Test {
protected:
    void load(const std::string& html) {
        view.reset(new ruled_test_view(width, height));
        view->set_viewport_size(width, height);
        std::u16string sheet(u"body { margin: 0; padding: 8px; font-family: \"Vantle Test Box\"; "
                             u"font-size: 10px } p { margin: 0 } td { padding: 0 }");
        view->set_style_sheet_text(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "");
        ASSERT_TRUE(
            view->load("", reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), true));
        ASSERT_TRUE(view->on_focus(true, false));
    }
    // The caret into the first paragraph inside the table.
    void caret_in_table() {
        rubric::visitor v(view->document());
        for (rubric::bookmark b = v.to_start(); b.is_valid(); b = v.next())
            if (b.position == 0 && b.get_node()->kind() == rubric::kind_paragraph &&
                b.get_node()->parent() && b.get_node()->parent()->kind() == rubric::kind_cell) {
                view->selection().set_caret(b, false);
                break;
            }
        ASSERT_EQ(view->ruler_kind(), 32);
        ASSERT_NE(view->ruler_object(), nullptr);
    }
    struct grips {
        tool::array<gool::range> ranges;
        tool::array<int> sizes, minimums;
        gool::range span;
        int total = 0, minimum = 0;
    };
    grips columns() {
        grips g;
        (void)view->ruler_object()->h_resize_grips(g.ranges, g.sizes, g.minimums, g.span, g.total,
                                                   g.minimum);
        return g;
    }
    grips rows() {
        grips g;
        (void)view->ruler_object()->v_resize_grips(g.ranges, g.sizes, g.minimums, g.span, g.total,
                                                   g.minimum);
        return g;
    }
    // A document x in view coordinates.
    int32_t view_x(int32_t x) { return view->to_view_rect(gool::rect(x, 0, x, 0)).left; }
    void mouse(int code, int buttons, int x, int y) {
        (void)view->on_mouse(code, buttons, 0, gool::point(x, y));
    }

    std::unique_ptr<ruled_test_view> view;
};

TEST(RulerLabels, TextsAndWarningColour) {
    struct label_case {
        int minimum, actual, declared;
        const char16_t* text;
        bool red;
    } cases[] = {
        {20, 100, 100, u"100", false}, {20, 120, 100, u"100(120)", true},
        {20, 90, -30, u"30%", false},  {90, 90, -30, u"30%", true},
        {40, 40, 0, u">40<", false},   {40, 55, 0, u"<55>", false},
    };
    for (const label_case& c : cases) {
        uint32_t color = 0xFF00000Fu;
        tool::ustring text = editor_ruler::label_text(c.minimum, c.actual, c.declared, color);
        EXPECT_EQ(std::u16string(text.c_str()), std::u16string(c.text));
        EXPECT_EQ(color, c.red ? 0x000000DFu : 0xFF00000Fu) << int(c.actual);
    }
}

TEST_F(Rulers, BandsAreaAndMapping) {
    load("<p>Text</p>");
    EXPECT_EQ(view->horizontal_ruler(), gool::rect(0, 0, width - 1, 23));
    EXPECT_EQ(view->vertical_ruler(), gool::rect(0, 24, 23, height - 1));
    EXPECT_EQ(view->document_area_origin(), gool::point(24, 24));
    EXPECT_EQ(view->viewport_size(), gool::size(width, height));
    EXPECT_EQ(view->to_view_rect(gool::rect(0, 0, 9, 9)), gool::rect(24, 24, 33, 33));
    EXPECT_EQ(view->to_document_point(gool::point(24, 30)), gool::point(0, 6));
    // A reload keeps the whole view's size: the rulers are not taken off twice.
    std::string again = "<p>Again</p>";
    ASSERT_TRUE(
        view->load("", reinterpret_cast<const uint8_t*>(again.data()), int(again.size()), true));
    EXPECT_EQ(view->viewport_size(), gool::size(width, height));
    EXPECT_EQ(view->document_area_origin(), gool::point(24, 24));
    // Hidden rulers give the document area the whole view.
    view->rulers = false;
    view->set_viewport_size(width, height);
    EXPECT_TRUE(view->horizontal_ruler().is_empty());
    EXPECT_TRUE(view->vertical_ruler().is_empty());
    EXPECT_EQ(view->document_area_origin(), gool::point(0, 0));
    EXPECT_EQ(view->to_view_rect(gool::rect(0, 0, 9, 9)), gool::rect(0, 0, 9, 9));
}

TEST_F(Rulers, TableRulersPainted) {
    load("<table width=\"420\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\"><tr>"
         "<td width=\"100\"><p>onetwothreefourfivesixseveneight</p></td><td "
         "width=\"30%\"><p>two</p></td>"
         "<td><p>three</p></td></tr><tr><td><p>a</p></td><td><p>b</p></td><td><p>c</p></td>"
         "</tr></table><p>After</p>");
    ASSERT_NO_FATAL_FAILURE(caret_in_table());
    view->update_rulers();
    EXPECT_EQ(view->ruler_object_uid(), int32_t(view->ruler_object()->uid()));
    grips g = columns();
    ASSERT_EQ(g.ranges.size(), 3);
    EXPECT_EQ(g.sizes[0], 100);
    EXPECT_EQ(g.sizes[1], -30);
    EXPECT_EQ(g.sizes[2], 0);
    ASSERT_TRUE(view->write_png("rulers-table.png"));
    // The horizontal band's background and edge line; the span across the strip.
    EXPECT_EQ(view->pixel(2, 1), gool::resolve_color(0xFF000014u) & 0xFFFFFFu);
    EXPECT_EQ(view->pixel(100, 23), gool::resolve_color(0xFF000008u) & 0xFFFFFFu);
    // Each column's box is framed in the span's colour along the strip.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view->pixel(view_x(g.ranges[i].start), 12),
                  gool::resolve_color(0xFF000015u) & 0xFFFFFFu)
            << i;
    // The first column's word makes it wider than its declared 100 pixels: its label is red.
    bool red = false;
    for (int x = view_x(g.ranges[0].start); x <= view_x(g.ranges[0].end); ++x)
        for (int y = 5; y <= 18; ++y)
            red = red || is_red(view->pixel(x, y));
    EXPECT_NE(g.ranges[0].end - g.ranges[0].start + 1, 100);
    EXPECT_TRUE(red);
    // The vertical ruler shows the rows: their boxes are framed too.
    tool::array<gool::range> rows;
    tool::array<int> sizes, minimums;
    gool::range span;
    int total = 0, minimum = 0;
    (void)view->ruler_object()->v_resize_grips(rows, sizes, minimums, span, total, minimum);
    ASSERT_EQ(rows.size(), 2);
    int32_t row_top = view->to_view_rect(gool::rect(0, rows[0].start, 0, rows[0].start)).top;
    EXPECT_EQ(view->pixel(12, row_top), gool::resolve_color(0xFF000015u) & 0xFFFFFFu);
}

TEST_F(Rulers, GripDragResizesColumnAsOneUndoStep) {
    load(three_columns_of_80(0));
    ASSERT_NO_FATAL_FAILURE(caret_in_table());
    grips before = columns();
    ASSERT_EQ(before.ranges.size(), 3);
    int32_t old_extent = before.ranges[1].end - before.ranges[1].start + 1;
    int x = view_x(before.ranges[1].end);
    int records = view->undo_history()->count();
    mouse(html::MOUSE_MOVE, 0, x, 12);
    EXPECT_EQ(view->cursor, 7); // e-resize over the grip
    mouse(html::MOUSE_DOWN, 1, x, 12);
    EXPECT_EQ(view->mouse_capture_mode(), 1);
    mouse(html::MOUSE_MOVE, 1, x + 4, 12);
    mouse(html::MOUSE_MOVE, 1, x + 10, 12);
    mouse(html::MOUSE_UP, 0, x + 10, 12);
    mouse(html::MOUSE_MOVE, 0, x + 10, 12);
    EXPECT_EQ(view->mouse_capture_mode(), 0);
    grips after = columns();
    EXPECT_EQ(after.sizes[1], old_extent + 10);
    EXPECT_EQ(after.ranges[1].end - after.ranges[1].start + 1, old_extent + 10);
    EXPECT_EQ(view->undo_history()->count(), records + 1);
    ASSERT_TRUE(view->undo_history()->undo());
    view->relayout();
    EXPECT_EQ(columns().sizes[1], before.sizes[1]);
    EXPECT_TRUE(view->check_document().is_empty());
}

TEST_F(Rulers, VerticalDragGivesTheRowItsHeightPlusTheMovement) {
    load("<table cellspacing=\"0\" cellpadding=\"0\" border=\"0\"><tr><td><p>one</p></td></tr>"
         "<tr><td><p>two</p></td></tr></table><p>After</p>");
    ASSERT_NO_FATAL_FAILURE(caret_in_table());
    grips before = rows();
    ASSERT_EQ(before.ranges.size(), 2);
    int32_t old_height = before.ranges[0].end - before.ranges[0].start + 1;
    int y = view->to_view_rect(gool::rect(0, before.ranges[0].end, 0, before.ranges[0].end)).top;
    mouse(html::MOUSE_MOVE, 0, 12, y);
    EXPECT_EQ(view->cursor, 8); // n-resize over the grip
    mouse(html::MOUSE_DOWN, 1, 12, y);
    EXPECT_EQ(view->mouse_capture_mode(), 3);
    mouse(html::MOUSE_MOVE, 1, 12, y + 8);
    mouse(html::MOUSE_UP, 0, 12, y + 8);
    mouse(html::MOUSE_MOVE, 0, 12, y + 8);
    EXPECT_EQ(view->mouse_capture_mode(), 0);
    // The row's cells were given the height at the press plus the movement.
    rubric::node* first_row = view->ruler_object()->child(0);
    ASSERT_NE(first_row, nullptr);
    ASSERT_GT(first_row->child_count(), 0);
    ASSERT_EQ(first_row->child(0)->kind(), rubric::kind_cell);
    auto* first_cell = static_cast<rubric::cell*>(first_row->child(0));
    EXPECT_EQ(first_cell->height_setting.absolute_pixels(0), old_height + 8);
    // The row itself takes that height, and keeps it when the document is laid out again.
    EXPECT_EQ(rows().ranges[0].end - rows().ranges[0].start + 1, old_height + 8);
    view->relayout();
    grips after = rows();
    EXPECT_EQ(after.ranges[0].end - after.ranges[0].start + 1, old_height + 8);
    EXPECT_EQ(after.ranges[1].start, after.ranges[0].end + 1);
}

// With padded cells the dragged row gets the dragged height, its cells' padding inside it.
TEST_F(Rulers, APaddedRowTakesTheDraggedHeight) {
    load("<table cellspacing=\"0\" cellpadding=\"3\" border=\"0\"><tr><td><p>one</p></td></tr>"
         "<tr><td><p>two</p></td></tr></table>");
    ASSERT_NO_FATAL_FAILURE(caret_in_table());
    auto first_row = [&]() { return rows().ranges[0]; };
    gool::range before = first_row();
    int y = view->to_view_rect(gool::rect(0, before.end, 0, before.end)).top;
    mouse(html::MOUSE_MOVE, 0, 12, y);
    mouse(html::MOUSE_DOWN, 1, 12, y);
    mouse(html::MOUSE_MOVE, 1, 12, y + 12);
    mouse(html::MOUSE_UP, 0, 12, y + 12);
    view->relayout();
    gool::range after = first_row();
    EXPECT_EQ(after.end - after.start, before.end - before.start + 12);
}

// Cells with padding: the grips report the widths the cells declare, so a drag and its undo
// record's commit give the column what was dragged, and a round trip of the sizes through a
// commit changes nothing.
TEST_F(Rulers, ColumnSizesLeaveTheCellsPaddingOut) {
    load(three_columns_of_80(1));
    ASSERT_NO_FATAL_FAILURE(caret_in_table());
    grips before = columns();
    ASSERT_EQ(before.sizes.size(), 3);
    EXPECT_EQ(before.sizes[0], 80);
    EXPECT_EQ(before.ranges[0].end - before.ranges[0].start + 1, 82);
    auto* table = static_cast<rubric::table*>(view->ruler_object());
    for (int round = 0; round < 3; ++round) {
        table->commit_h_resize(columns().sizes, columns().total);
        view->relayout();
    }
    grips after = columns();
    EXPECT_EQ(after.sizes[0], 80);
    EXPECT_EQ(after.ranges[0].end - after.ranges[0].start + 1, 82);
    // A drag of 10 pixels makes the declared width 90 and the column 92 wide.
    int x = view_x(before.ranges[1].end);
    mouse(html::MOUSE_MOVE, 0, x, 12);
    mouse(html::MOUSE_DOWN, 1, x, 12);
    mouse(html::MOUSE_MOVE, 1, x + 10, 12);
    mouse(html::MOUSE_UP, 0, x + 10, 12);
    view->relayout();
    after = columns();
    EXPECT_EQ(after.sizes[1], 90);
    EXPECT_EQ(after.ranges[1].end - after.ranges[1].start + 1, 92);
    ASSERT_TRUE(view->undo_history()->undo());
    view->relayout();
    EXPECT_EQ(columns().sizes[1], 80);
    ASSERT_TRUE(view->undo_history()->redo());
    view->relayout();
    EXPECT_EQ(columns().sizes[1], 90);
    EXPECT_EQ(columns().ranges[1].end - columns().ranges[1].start + 1, 92);
}

TEST_F(Rulers, LabelDragSelectsThreeColumns) {
    load("<table cellspacing=\"0\" cellpadding=\"0\" border=\"0\"><tr>"
         "<td width=\"60\"><p>a</p></td><td width=\"60\"><p>b</p></td><td width=\"60\"><p>c</p>"
         "</td><td width=\"60\"><p>d</p></td></tr><tr><td><p>e</p></td><td><p>f</p></td>"
         "<td><p>g</p></td><td><p>h</p></td></tr></table>");
    ASSERT_NO_FATAL_FAILURE(caret_in_table());
    grips g = columns();
    ASSERT_EQ(g.ranges.size(), 4);
    auto middle = [&](int i) { return (view_x(g.ranges[i].start) + view_x(g.ranges[i].end)) / 2; };
    mouse(html::MOUSE_DOWN, 1, middle(0), 12);
    EXPECT_EQ(view->mouse_capture_mode(), 2);
    mouse(html::MOUSE_MOVE, 1, middle(1), 12);
    mouse(html::MOUSE_MOVE, 1, middle(2), 12);
    mouse(html::MOUSE_UP, 0, middle(2), 12);
    EXPECT_EQ(view->mouse_capture_mode(), 0);
    gool::range rows, cols;
    ASSERT_TRUE(view->selection().cell_ranges(rows, cols));
    EXPECT_EQ(cols, gool::range(0, 2));
    EXPECT_EQ(rows, gool::range(0, 1));
    // Outside a table the body's ruler takes no gesture.
    load("<p>Plain</p>");
    EXPECT_EQ(view->ruler_kind(), 256);
    EXPECT_FALSE(view->on_mouse(html::MOUSE_DOWN, 1, 0, gool::point(100, 12)));
    EXPECT_EQ(view->mouse_capture_mode(), 0);
}

} // namespace
