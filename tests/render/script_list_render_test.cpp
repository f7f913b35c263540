// vantle-render on a list that its script builds from templates: a 500 ms timer moves the
// current item to the next one until the last is current, and a press from the events file
// checks the second item. The picture stays in the output folder for a person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string page = std::string(VANTLE_TEST_DATA) + "/script_dom/list.html";

constexpr uint32_t plain = 0xDDDDDD, current = 0x3366CC, checked = 0x33AA33;
// Items are 30 pixels high with 2 pixels between them.
constexpr int item_pitch = 32;

uint32_t item_background(const test_support::png_picture& p, int item) {
    return rgb(p, 150, item * item_pitch + 25);
}

TEST(ScriptListPicture, TheTimerMovesTheCurrentItemAndAPressChecksOne) {
    std::string out = test_support::output_path("script_list.png");
    std::string events_path = test_support::output_path("script_list.events");
    write_text(events_path, "down 150 40\nup 150 40\n");
    run_result r = run({"--size", "300x200", "--events", events_path, page, out});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    test_support::png_picture p;
    ASSERT_TRUE(test_support::read_png(out, p));
    EXPECT_EQ(item_background(p, 0), plain);
    EXPECT_EQ(item_background(p, 1), checked);
    EXPECT_EQ(item_background(p, 2), plain);
    EXPECT_EQ(item_background(p, 3), plain);
    EXPECT_EQ(item_background(p, 4), current);
    EXPECT_EQ(rgb(p, 250, 10), 0xFFFFFFu) << "right of the items";
}

} // namespace
