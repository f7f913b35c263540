// vantle-render on a bar chart that its script draws on an element's canvas (gradient bars, a
// polyline through their tops, labels); a press from the events file draws the third bar
// taller. Both pictures stay in the output folder for a person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string page = std::string(VANTLE_TEST_DATA) + "/script_dom/chart.html";

bool is_bar_blue(uint32_t c) {
    uint32_t red = c >> 16, green = (c >> 8) & 0xFF, blue = c & 0xFF;
    return blue > 190 && red < 160 && green < 210 && blue > red + 50;
}

TEST(ChartPicture, APressDrawsTheThirdBarTaller) {
    std::string before = test_support::output_path("chart_before.png");
    run_result r = run({"--size", "300x200", page, before});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    test_support::png_picture p;
    ASSERT_TRUE(test_support::read_png(before, p));
    EXPECT_TRUE(is_bar_blue(rgb(p, 50, 160))) << std::hex << rgb(p, 50, 160);
    EXPECT_TRUE(is_bar_blue(rgb(p, 180, 120))) << std::hex << rgb(p, 180, 120);
    EXPECT_EQ(rgb(p, 180, 50), 0xFFFFFFu) << "above the third bar";
    EXPECT_NE(rgb(p, 180, 120), rgb(p, 180, 175)) << "the gradient";
    EXPECT_EQ(rgb(p, 10, 10), 0xFFFFFFu);

    std::string after = test_support::output_path("chart_after.png");
    std::string events_path = test_support::output_path("chart.events");
    write_text(events_path, "down 150 100\nup 150 100\n");
    r = run({"--size", "300x200", "--events", events_path, page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(test_support::read_png(after, p));
    EXPECT_TRUE(is_bar_blue(rgb(p, 180, 50))) << std::hex << rgb(p, 180, 50);
    EXPECT_TRUE(is_bar_blue(rgb(p, 50, 160)));
    EXPECT_EQ(rgb(p, 50, 100), 0xFFFFFFu) << "above the first bar";
}

} // namespace
