// The column resizer in a window view: the west-east cursor over the boundaries of a header
// row, and drags by the real mouse that widen a header cell within the cells' min-widths.
#include "tests/behaviors/behavior_fixtures.h"

#include "css/html_style.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_input.h"

namespace {

using behavior_test::behavior_window;
using html::block;

const char tables_page[] = R"(<html><head><style>
  body { margin: 0; }
  table { behavior: column-resizer; border-spacing: 0; margin-bottom: 10px; }
  td, th { padding: 0; width: 60px; height: 20px; }
  th.narrow { min-width: 40px; }
  table#scrolling { overflow-x: auto; }
  table#head { width: 180px; }
  table#plain, table#fixed, table#rtl, table#scrolling { width: 120px; }
</style></head><body>
<table id=head><thead><tr><th id=h1 class=narrow>A</th><th id=h2 class=narrow>B</th><th id=h3>C</th></tr></thead>
  <tbody><tr><td id=b1>1</td><td>2</td><td>3</td></tr></tbody></table>
<table id=plain><tr><td id=p1>1</td><td id=p2>2</td></tr></table>
<table id=fixed fixedrows=1><tr><td id=f1>1</td><td id=f2>2</td></tr><tr><td id=g1>3</td><td>4</td></tr></table>
<table id=rtl dir=rtl style="direction: rtl"><thead><tr><th id=r1>A</th><th id=r2>B</th></tr></thead></table>
<table id=scrolling><thead><tr><th id=s1>A</th><th id=s2>B</th></tr></thead></table>
</body></html>)";

class ColumnResizer : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(tables_page);
    }
    gool::rect box(const char* name) { return id(name)->box_rect_in_view(v()); }
    // The cursor the view shows at a client point.
    bool resize_cursor_at(int x, int y) {
        move_to(x, y);
        run_for(posted_work_delay);
        return GetCursor() == LoadCursorA(nullptr, IDC_SIZEWE);
    }
    // Presses at the point, moves by dx in steps and releases.
    void drag(int x, int y, int dx) {
        move_to(x, y);
        run_for(posted_work_delay);
        (void)host_mouse_button(VK_LBUTTON, true);
        int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            move_to(x + dx * i / steps, y);
            run_for(posted_work_delay);
        }
        (void)host_mouse_button(VK_LBUTTON, false);
        run_for(posted_work_delay);
    }
    // The right edge of a cell (exclusive), in client coordinates.
    int right_of(const char* name) { return box(name).right + 1; }
};

TEST_F(ColumnResizer, GrabZonesLieOnHeaderBoundariesOnly) {
    int y = (box("h1").top + box("h1").bottom) / 2;
    int edge = right_of("h1");
    EXPECT_TRUE(resize_cursor_at(edge, y));
    EXPECT_TRUE(resize_cursor_at(edge - 3, y));
    EXPECT_TRUE(resize_cursor_at(edge + 3, y));
    EXPECT_FALSE(resize_cursor_at(edge - 8, y));
    // Body rows and tables without a header row have no zones.
    int body_y = (box("b1").top + box("b1").bottom) / 2;
    EXPECT_FALSE(resize_cursor_at(right_of("b1"), body_y));
    gool::rect p = box("p1");
    EXPECT_FALSE(resize_cursor_at(right_of("p1"), (p.top + p.bottom) / 2));
    // fixedrows=1 makes the first row a header row, not the second.
    gool::rect f = box("f1");
    EXPECT_TRUE(resize_cursor_at(right_of("f1"), (f.top + f.bottom) / 2));
    gool::rect g = box("g1");
    EXPECT_FALSE(resize_cursor_at(right_of("g1"), (g.top + g.bottom) / 2));
    // Right to left: the zone is at the left edge of the first cell, which stands right.
    gool::rect r1 = box("r1"), r2 = box("r2");
    ASSERT_GT(r1.left, r2.left);
    EXPECT_TRUE(resize_cursor_at(r1.left, (r1.top + r1.bottom) / 2));
    EXPECT_FALSE(resize_cursor_at((r1.left + r1.right) / 2, (r1.top + r1.bottom) / 2));
}

TEST_F(ColumnResizer, DraggingWidensTheCellAndNarrowsItsNeighbour) {
    int y = (box("h1").top + box("h1").bottom) / 2;
    int w1 = box("h1").width(), w2 = box("h2").width();
    drag(right_of("h1"), y, 10);
    EXPECT_EQ(box("h1").width(), w1 + 10);
    EXPECT_EQ(box("h2").width(), w2 - 10);
    EXPECT_EQ(v()->get_capture(), nullptr) << "the release ends the drag";
    // Far to the right the neighbour stops at its min-width, and so does the cell's growth.
    drag(right_of("h1"), y, 200);
    EXPECT_EQ(box("h2").width(), 40);
    EXPECT_EQ(box("h1").width(), w1 + w2 - 40);
    // Far to the left the cell stops at its own min-width.
    drag(right_of("h1"), y, -300);
    EXPECT_EQ(box("h1").width(), 40);
}

TEST_F(ColumnResizer, AScrollingTableKeepsTheNeighbourWidth) {
    int y = (box("s1").top + box("s1").bottom) / 2;
    int w1 = box("s1").width(), w2 = box("s2").width();
    (void)w2;
    drag(right_of("s1"), y, 30);
    // The cell takes the width; the neighbour keeps its own (the table scrolls instead).
    EXPECT_EQ(id("s1")->get_style(v())->rect.width.primary.value, w1 + 30);
    EXPECT_TRUE(id("s2")->runtime_style.is_null());
}

// The drag runs on the view's own events: a table taken out of the document in the middle of a
// drag ends it at the next event, with nothing left waiting on it.
TEST_F(ColumnResizer, ATableRemovedDuringTheDragEndsIt) {
    int y = (box("h1").top + box("h1").bottom) / 2;
    int x = right_of("h1");
    move_to(x, y);
    run_for(posted_work_delay);
    (void)host_mouse_button(VK_LBUTTON, true);
    run_for(posted_work_delay);
    tool::handle<block> cell(id("h1"));
    ASSERT_EQ(v()->get_capture(), cell.ptr());
    tool::handle<block> table(id("head"));
    ASSERT_TRUE(block::remove_from_parent(table.ptr(), true));
    run_for(posted_work_delay);
    move_to(x + 20, y);
    run_for(posted_work_delay);
    (void)host_mouse_button(VK_LBUTTON, false);
    run_for(posted_work_delay);
    EXPECT_NE(v()->get_capture(), cell.ptr());
}

} // namespace
