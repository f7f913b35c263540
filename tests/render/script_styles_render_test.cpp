// vantle-render on three boxes that script changes through the element accessors: a timer
// gives the first a run-time background colour and the second a class, and a press from the
// events file checks the third through its state. The picture stays in the output folder for a
// person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string page = std::string(VANTLE_TEST_DATA) + "/script_dom/styles.html";

// Boxes are 40 pixels high with 4 pixels between them.
constexpr int box_pitch = 44;

TEST(ScriptStylesPicture, TheTimerRestylesAndAPressChecks) {
    std::string out = test_support::output_path("script_styles.png");
    std::string events_path = test_support::output_path("script_styles.events");
    write_text(events_path, "down 100 110\nup 100 110\n");
    run_result r = run({"--size", "300x150", "--events", events_path, page, out});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    test_support::png_picture p;
    ASSERT_TRUE(test_support::read_png(out, p));
    EXPECT_EQ(rgb(p, 100, 20), 0x3366CCu) << "run-time background";
    EXPECT_EQ(rgb(p, 10, box_pitch + 20), 0xCC3333u) << "the class's left border";
    EXPECT_EQ(rgb(p, 100, box_pitch + 20), 0xDDDDDDu);
    EXPECT_EQ(rgb(p, 100, 2 * box_pitch + 20), 0x33AA33u) << "checked";
    EXPECT_EQ(rgb(p, 250, 20), 0xFFFFFFu) << "right of the boxes";
}

} // namespace
