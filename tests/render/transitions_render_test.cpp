// vantle-render on the animation page: the mouse moves onto a box with a width transition and
// a shot 500 ms later shows it half-way; a press on a caption expands its item and a shot 100 ms
// later shows the body part-grown; the picture after the run went idle shows the end state (the
// box back at its width, the item grown, the reflection of the animated image under it). The
// pictures stay in the output folder for a person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string page = std::string(VANTLE_TEST_DATA) + "/behaviors/transitions.html";

constexpr uint32_t box_blue = 0x3366CC;
constexpr uint32_t body_red = 0xCC3333;
constexpr uint32_t white = 0xFFFFFF;

// The length of the run of the colour from the point along a row or down a column.
int run_length(const test_support::png_picture& p, int x, int y, uint32_t color, bool down) {
    int n = 0;
    while (x < p.width && y < p.height && rgb(p, x, y) == color) {
        ++n;
        (down ? y : x) += 1;
    }
    return n;
}

// The height of the red body in the column through the list.
int body_height(const test_support::png_picture& p) {
    for (int y = 134; y < p.height; ++y)
        if (rgb(p, 50, y) == body_red) return run_length(p, 50, y, body_red, true);
    return 0;
}

TEST(TransitionsPicture, HoverWidensTheBoxAndACaptionGrowsItsItem) {
    std::string hover = test_support::output_path("transitions_hover.png");
    std::string expand = test_support::output_path("transitions_expand.png");
    std::string after = test_support::output_path("transitions_after.png");
    std::string events_path = test_support::output_path("transitions.events");
    // The second caption lies below the first item's caption (18) and body (40).
    write_text(events_path, "move 50 25\nwait 500\nshot transitions_hover.png\n"
                            "down 50 200\nup 50 200\nwait 100\nshot transitions_expand.png\n");
    run_result r = run({"--size", "340x360", "--events", events_path, page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture mid_hover, mid_expand, last;
    ASSERT_TRUE(test_support::read_png(hover, mid_hover));
    ASSERT_TRUE(test_support::read_png(expand, mid_expand));
    ASSERT_TRUE(test_support::read_png(after, last));

    EXPECT_NEAR(run_length(mid_hover, 10, 25, box_blue, false), 150, 3)
        << "half of 100 to 200 over 1000 ms";
    EXPECT_EQ(body_height(mid_hover), 0) << "the second item is collapsed";

    int grown = body_height(mid_expand);
    EXPECT_GT(grown, 10) << "100 ms of growth";
    EXPECT_LT(grown, 115);

    EXPECT_EQ(run_length(last, 10, 25, box_blue, false), 100) << "the mouse left the box";
    EXPECT_EQ(body_height(last), 120);
    // The reflection: some of the band below the 22 rows of the picture is drawn, and it
    // fades to nothing at its far edge.
    int drawn = 0;
    for (int y = 102; y < 124; ++y)
        for (int x = 10; x < 38; ++x)
            drawn += rgb(last, x, y) != white;
    EXPECT_GT(drawn, 20);
    for (int x = 10; x < 38; ++x)
        EXPECT_EQ(rgb(last, x, 124), white) << x;
}

// The same transition on an absolutely positioned box: its container restyles its positioned
// children at each frame, which must not read as a new style change reversing the transition.
TEST(TransitionsPicture, APositionedBoxWidensAtTheTransitionsPace) {
    const std::string positioned =
        std::string(VANTLE_TEST_DATA) + "/behaviors/positioned_transition.html";
    std::string events_path = test_support::output_path("positioned_transition.events");
    write_text(events_path, "move 50 25\nshot positioned_start.png\nwait 250\n"
                            "shot positioned_quarter.png\nwait 250\nshot positioned_half.png\n"
                            "wait 600\n");
    std::string after = test_support::output_path("positioned_end.png");
    run_result r = run({"--size", "300x60", "--events", events_path, positioned, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const struct {
        const char* file;
        int width;
    } shots[] = {{"positioned_start.png", 100},
                 {"positioned_quarter.png", 125},
                 {"positioned_half.png", 150},
                 {"positioned_end.png", 200}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.file);
        test_support::png_picture p;
        ASSERT_TRUE(test_support::read_png(test_support::output_path(shot.file), p));
        EXPECT_EQ(rgb(p, 9, 25), white);
        EXPECT_NEAR(run_length(p, 10, 25, box_blue, false), shot.width, 3);
    }
}

} // namespace
