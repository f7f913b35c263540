// vantle-render on a frame set of three frames with coloured pages and an events file that drags
// the first splitter 60 pixels to the right: the picture before the drag shows the panes at the
// widths of cols="100px,*,30%", the one after it the first pane 60 pixels wider and the middle one
// narrower by as much. The pictures stay in the output folder for a person to look at.
#include "tests/render/render_runs.h"

#include <string>

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string frameset_page = std::string(VANTLE_TEST_DATA) + "/behaviors/frameset.html";

constexpr uint32_t red = 0xFF0000;
constexpr uint32_t green = 0x00FF00;
constexpr uint32_t blue = 0x0000FF;

// The colour that fills the columns [left, right) of the picture at every row checked.
void expect_band(const test_support::png_picture& p, int left, int right, uint32_t colour,
                 const char* what) {
    for (int x : {left, (left + right) / 2, right - 1})
        for (int y : {2, p.height / 2, p.height - 3})
            EXPECT_EQ(rgb(p, x, y), colour) << what << " at " << x << "," << y;
}

TEST(FramesetPicture, TheDraggedSplitterMovesTheFirstBoundary) {
    std::string prefix = "frameset_";
    std::string before_path = test_support::output_path(prefix + "before.png");
    std::string after_path = test_support::output_path(prefix + "after.png");
    std::string events_path = test_support::output_path(prefix + "drag.events");
    // The first splitter lies at x 100 to 104; the press is on it, the moves drag it.
    write_text(events_path, "shot " + prefix +
                                "before.png\n"
                                "down 102 100\n"
                                "move 122 100\n"
                                "move 142 100\n"
                                "move 162 100\n"
                                "up 162 100\n");
    run_result r = run({"--size", "400x200", "--events", events_path, frameset_page, after_path});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    test_support::png_picture before, after;
    ASSERT_TRUE(test_support::read_png(before_path, before));
    ASSERT_TRUE(test_support::read_png(after_path, after));

    // 400 less 100 and two 5-pixel splitters leaves 290, shared 100 : 30 (223 and 67).
    expect_band(before, 0, 100, red, "first pane before");
    expect_band(before, 105, 328, green, "middle pane before");
    expect_band(before, 333, 400, blue, "last pane before");

    expect_band(after, 0, 160, red, "first pane after");
    expect_band(after, 165, 328, green, "middle pane after");
    expect_band(after, 333, 400, blue, "last pane after");
}

} // namespace
