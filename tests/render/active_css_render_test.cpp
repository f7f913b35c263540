// vantle-render on a box whose click! starts a timed style-handler animation that widens it
// through morph: pressed and released on it, a shot 120 ms later shows it part-way, and the
// picture after the run went idle shows it at its end width. The pictures stay in the output
// folder for a person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string page = std::string(VANTLE_TEST_DATA) + "/behaviors/active_css.html";

constexpr uint32_t box_blue = 0x3366CC;
// The box's left edge and a row through it; it grows from 100 to 300 pixels.
constexpr int box_left = 10, box_row = 30;
constexpr int start_width = 100, end_width = 300;

// The width of the blue run from the box's left edge along the row.
int blue_width(const test_support::png_picture& p) {
    int x = box_left;
    while (x < p.width && rgb(p, x, box_row) == box_blue)
        ++x;
    return x - box_left;
}

TEST(ActiveCssPicture, AClickWidensTheBoxThroughMorph) {
    std::string before = test_support::output_path("active_css_before.png");
    std::string mid = test_support::output_path("active_css_mid.png");
    std::string after = test_support::output_path("active_css_after.png");
    std::string events_path = test_support::output_path("active_css.events");
    write_text(events_path, "shot active_css_before.png\n"
                            "down 50 30\nup 50 30\n"
                            "wait 120\nshot active_css_mid.png\n");
    run_result r = run({"--size", "400x80", "--events", events_path, page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture first, part_way, last;
    ASSERT_TRUE(test_support::read_png(before, first));
    ASSERT_TRUE(test_support::read_png(mid, part_way));
    ASSERT_TRUE(test_support::read_png(after, last));
    EXPECT_EQ(blue_width(first), start_width);
    int w = blue_width(part_way);
    EXPECT_GT(w, start_width + 20) << "120 ms of 400 went by";
    EXPECT_LT(w, end_width - 20);
    EXPECT_EQ(blue_width(last), end_width);
    EXPECT_EQ(rgb(last, box_left + end_width + 2, box_row), 0xFFFFFFu);
}

} // namespace
