// vantle-render on a page of two edit boxes with an events file: a click into the first, typed
// text, five Shift+Left presses and a shot; then a click into the second and a shot. The first
// picture shows the text with its last word in the selection colours and the caret; the second
// the placeholder gone from the second box and the caret in it. The pictures stay in the output
// folder for a person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string edit_page = std::string(VANTLE_TEST_DATA) + "/behaviors/edit.html";

// The classic highlight colour (10, 36, 106), the selection background of the master sheet's
// edit boxes.
constexpr uint32_t highlight = 0x0A246A;

// How many pixels of the rectangle (inclusive) have the colour, and how many are dark.
struct region_count {
    int of_colour = 0;
    int dark = 0;
};
region_count count(const test_support::png_picture& p, int left, int top, int right, int bottom,
                   uint32_t colour) {
    region_count c;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            uint32_t px = rgb(p, x, y);
            if (px == colour) ++c.of_colour;
            if (((px >> 16) & 255) + ((px >> 8) & 255) + (px & 255) < 200) ++c.dark;
        }
    return c;
}

TEST(EditPicture, TypedTextSelectionAndPlaceholder) {
    std::string prefix = "edit_";
    std::string typed = test_support::output_path(prefix + "typed.png");
    std::string second = test_support::output_path(prefix + "second.png");
    std::string after = test_support::output_path(prefix + "after.png");
    std::string events_path = test_support::output_path(prefix + "script.events");
    std::string script = "down 40 32\nup 40 32\nchar Hello world\n";
    for (int i = 0; i < 5; ++i)
        script += "key left shift\n";
    script += "shot " + prefix + "typed.png\n";
    script += "down 40 82\nup 40 82\nshot " + prefix + "second.png\n";
    write_text(events_path, script);
    run_result r = run({"--size", "320x120", "--events", events_path, edit_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture first_shot, second_shot;
    ASSERT_TRUE(test_support::read_png(typed, first_shot));
    ASSERT_TRUE(test_support::read_png(second, second_shot));

    // The first box's inside (its border at 20..225 x 20..51): "Hello" in dark text on white,
    // then "world" on the highlight.
    region_count left_half = count(first_shot, 24, 24, 60, 47, highlight);
    region_count right_half = count(first_shot, 70, 24, 140, 47, highlight);
    EXPECT_EQ(left_half.of_colour, 0);
    EXPECT_GT(left_half.dark, 20);
    EXPECT_GT(right_half.of_colour, 200);
    // Nothing is drawn past the text.
    EXPECT_EQ(count(first_shot, 160, 24, 215, 47, highlight).of_colour, 0);
    EXPECT_EQ(count(first_shot, 160, 24, 215, 47, highlight).dark, 0);

    // The second box before the click showed "Type here"; after it the placeholder is gone and
    // one caret column is drawn near its left edge.
    region_count inside = count(second_shot, 30, 74, 215, 97, highlight);
    EXPECT_EQ(inside.of_colour, 0);
    int caret_columns = 0;
    for (int x = 24; x <= 30; ++x)
        if (count(second_shot, x, 76, x, 94, highlight).dark >= 12) ++caret_columns;
    EXPECT_EQ(caret_columns, 1);
    // The first box keeps its text, the selection shown no more without the focus.
    EXPECT_EQ(count(second_shot, 24, 24, 215, 47, highlight).of_colour, 0);
    EXPECT_GT(count(second_shot, 24, 24, 140, 47, highlight).dark, 40);
}

} // namespace
