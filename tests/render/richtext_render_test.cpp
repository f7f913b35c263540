// vantle-render on the rich-text editor's page with an events file and a shot after each step:
// a click into the editor, "brave new world" typed, five Shift+Left (the last word selected),
// Ctrl+B (wider bold glyphs), the toolbar's "ul" button (a bullet), the table selected by a
// drag and copied, a click at the end and Ctrl+V (a second grid), and three Ctrl+Z (back to the
// typed text). The pictures stay in the output folder for a person to look at.
#include "tests/render/render_runs.h"

#include <string>

namespace {

using render_test::count;
using render_test::pixels;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string editor_page = std::string(VANTLE_TEST_DATA) + "/editors/richtext.html";

// The page at 420 x 360: the toolbar's buttons are 34 pixels wide from x 2 (B at 74, ul at
// 254), the editor's content starts at 5, 33; its first line stands at y 45-63, the table at
// y 73-117 and "End" below it, the rest of the editor empty down to y 230.
constexpr int line_top = 45, line_bottom = 63;

pixels first_line(const test_support::png_picture& p) {
    return count(p, 14, line_top, 380, line_bottom);
}
// Where the line's text starts without a list, and where a list item's bullet stands (the
// item's text starts further right).
pixels line_start(const test_support::png_picture& p) {
    return count(p, 14, line_top, 30, line_bottom);
}
pixels bullet_place(const test_support::png_picture& p) {
    return count(p, 36, line_top + 3, 52, line_bottom - 3);
}
bool listed(const test_support::png_picture& p) {
    return line_start(p).dark == 0 && bullet_place(p).dark > 4;
}
pixels below_the_end(const test_support::png_picture& p) {
    return count(p, 14, 150, 380, 225);
}
pixels button(const test_support::png_picture& p, int left) {
    return count(p, left + 2, 5, left + 30, 19);
}

TEST(RichtextPicture, TypedSelectedBoldListedPastedAndUndone) {
    const char* names[] = {"clicked", "typed",  "selected", "bold",    "bullet",
                           "copied",  "pasted", "undone1",  "undone2", "undone3"};
    const std::string events = "down 150 55\nup 150 55\nshot rt_clicked.png\n"
                               "char brave new world\nshot rt_typed.png\n"
                               "key left shift\nkey left shift\nkey left shift\n"
                               "key left shift\nkey left shift\nshot rt_selected.png\n"
                               "key b ctrl\nshot rt_bold.png\n"
                               "down 270 12\nup 270 12\nshot rt_bullet.png\n"
                               "down 28 85\nmove 60 95\nmove 85 106\nup 85 106\n"
                               "key c ctrl\nshot rt_copied.png\n"
                               "down 300 200\nup 300 200\nkey v ctrl\nshot rt_pasted.png\n"
                               "key z ctrl\nshot rt_undone1.png\n"
                               "key z ctrl\nshot rt_undone2.png\n"
                               "key z ctrl\nshot rt_undone3.png\n";
    std::string events_path = test_support::output_path("richtext.events");
    write_text(events_path, events);
    std::string after = test_support::output_path("richtext_after.png");
    run_result r = run({"--size", "420x360", "--events", events_path, editor_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    test_support::png_picture shot[10];
    ASSERT_NO_FATAL_FAILURE(render_test::read_shots("rt_", names, 10, 420, shot));
    const test_support::png_picture &clicked = shot[0], &typed = shot[1], &selected = shot[2],
                                    &bold = shot[3], &bullet = shot[4], &copied = shot[5],
                                    &pasted = shot[6], &undone1 = shot[7], &undone2 = shot[8],
                                    &undone3 = shot[9];

    // The click put the caret after "Hello", where the typed words follow on the same line.
    EXPECT_GT(first_line(typed).dark, first_line(clicked).dark * 2);
    EXPECT_GT(count(typed, 60, line_top, 380, line_bottom).dark, 100);
    EXPECT_EQ(below_the_end(typed).marked, 0);
    // "world" selected: a blue band on the line, a word wide; nothing bold yet.
    pixels band = first_line(selected);
    EXPECT_EQ(first_line(typed).blue, 0);
    EXPECT_GT(band.blue_columns, 25);
    EXPECT_LT(band.blue_columns, 60);
    EXPECT_EQ(button(selected, 74).blue, 0);
    // Ctrl+B: the same word in wider glyphs, and the strong button checked.
    EXPECT_GT(first_line(bold).blue_columns, band.blue_columns + 2);
    EXPECT_GT(button(bold, 74).blue, 100);
    // The "ul" button: a bullet before the line, the button checked.
    EXPECT_FALSE(listed(bold));
    EXPECT_GT(line_start(bold).dark, 4);
    EXPECT_TRUE(listed(bullet));
    EXPECT_GT(button(bullet, 254).blue, 100);
    EXPECT_EQ(button(bold, 254).blue, 0);
    // The table's cells selected by the drag; copying changes nothing below the document.
    EXPECT_GT(count(copied, 20, 74, 98, 116).blue, 100);
    EXPECT_EQ(count(bullet, 20, 74, 98, 116).blue, 0);
    EXPECT_EQ(below_the_end(copied).marked, 0);
    // Pasted at the end: a second grid below "End", as wide as the first.
    pixels grid = below_the_end(pasted);
    EXPECT_GT(grid.marked, 200);
    EXPECT_GT(count(pasted, 14, 150, 110, 200).marked, grid.marked * 9 / 10);
    // The first table keeps its width through the edits: nothing of it right of its cells.
    for (const test_support::png_picture* p : {&typed, &bold, &pasted, &undone3})
        EXPECT_EQ(count(*p, 110, 72, 380, 118).marked, 0);
    // Undone: the grid, then the list, then the bold; the typed text stays, selected.
    EXPECT_EQ(below_the_end(undone1).marked, 0);
    EXPECT_TRUE(listed(undone1));
    EXPECT_FALSE(listed(undone2));
    EXPECT_EQ(first_line(undone2).blue_columns, first_line(bold).blue_columns);
    EXPECT_FALSE(listed(undone3));
    EXPECT_EQ(first_line(undone3).blue_columns, band.blue_columns);
    EXPECT_EQ(first_line(undone3).dark, first_line(selected).dark);
    EXPECT_EQ(button(undone3, 74).blue, 0);
    EXPECT_EQ(below_the_end(undone3).marked, 0);
}

} // namespace
