// vantle-render on a page of a rich-text editor and two buttons whose scripts drive it, with an
// events file and a shot after each step: "teh quick fox" typed, the "Check" button (its script
// calls doSpellCheckHighlighting with a callback asking the Spell class: the spell mark under
// "teh" only), the "Table" button (its script calls insertHtml with a table: a grid below the
// line) and Ctrl+Z (the table gone, the line as it was). The pictures stay in the output folder
// for a person to look at.
#include "tests/render/render_runs.h"

#include <string>

namespace {

using render_test::count;
using render_test::pixels;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string spell_page = std::string(VANTLE_TEST_DATA) + "/editors/spell_table.html";

// The page at 420 x 260: the buttons stand on the bar at y 2-22 ("Check" from x 2, "Table" from
// 58); the editor's first line at y 45-65, "teh" from x 19 to 41; the table below the line, its
// grid at x 19-99, y 66-107; the rest of the editor empty down to y 235.
constexpr int line_top = 45, line_bottom = 65;

pixels under_teh(const test_support::png_picture& p) {
    return count(p, 14, line_top, 43, line_bottom);
}
pixels rest_of_line(const test_support::png_picture& p) {
    return count(p, 44, line_top, 385, line_bottom);
}
pixels table_place(const test_support::png_picture& p) {
    return count(p, 14, line_bottom + 1, 385, 115);
}
// Rows of the table's place with a horizontal line at least 60 pixels long: the grid's rules.
int grid_rows(const test_support::png_picture& p) {
    int rows = 0;
    for (int y = line_bottom + 1; y <= 115; ++y)
        if (count(p, 14, y, 120, y).marked >= 60) ++rows;
    return rows;
}

TEST(SpellTablePicture, TypedCheckedTableInsertedAndUndone) {
    const char* names[] = {"typed", "checked", "table", "undone"};
    const std::string events = "down 150 60\nup 150 60\n"
                               "char teh quick fox\nshot sp_typed.png\n"
                               "down 20 12\nup 20 12\nshot sp_checked.png\n"
                               "down 75 12\nup 75 12\nshot sp_table.png\n"
                               "key z ctrl\nshot sp_undone.png\n";
    std::string events_path = test_support::output_path("spell_table.events");
    write_text(events_path, events);
    std::string after = test_support::output_path("spell_table_after.png");
    run_result r = run({"--size", "420x260", "--events", events_path, spell_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    test_support::png_picture shot[4];
    ASSERT_NO_FATAL_FAILURE(render_test::read_shots("sp_", names, 4, 420, shot));
    const test_support::png_picture &typed = shot[0], &checked = shot[1], &table = shot[2],
                                    &undone = shot[3];

    // Typed: the words on the line, no mark and nothing below it.
    EXPECT_GT(under_teh(typed).dark, 20);
    EXPECT_GT(rest_of_line(typed).dark, 40);
    EXPECT_EQ(under_teh(typed).red, 0);
    EXPECT_EQ(table_place(typed).marked, 0);
    // Checked: the mark's red pixels under "teh" and nowhere else on the line.
    EXPECT_GT(under_teh(checked).red, 15);
    EXPECT_EQ(rest_of_line(checked).red, 0);
    // The mark's red counts as dark ink too; the glyphs stay as typed.
    EXPECT_EQ(under_teh(checked).dark - under_teh(checked).red, under_teh(typed).dark);
    EXPECT_EQ(table_place(checked).marked, 0);
    // Table: a grid below the line (its three rules and the cells' own), the line still there.
    EXPECT_GE(grid_rows(table), 3);
    EXPECT_GT(table_place(table).dark, 100);
    EXPECT_EQ(grid_rows(checked), 0);
    EXPECT_GT(rest_of_line(table).dark, 40);
    // Undone: the table gone, the line back as before the insertion (the caret after "fox", as
    // when typed), the mark under "teh" with it.
    EXPECT_EQ(grid_rows(undone), 0);
    EXPECT_EQ(table_place(undone).marked, 0);
    EXPECT_EQ(rest_of_line(undone).dark, rest_of_line(typed).dark);
    EXPECT_EQ(under_teh(undone).red, under_teh(checked).red);
    EXPECT_EQ(rest_of_line(undone).red, 0);
}

} // namespace
