// vantle-render on a page of a drop-down, a list box and a check-mark tree with an events file:
// a click on the drop-down's button opens its list below it (a shot), a click on the list's
// third item chooses it, DOWN moves the list box's selection and a click on a leaf's box
// unchecks it, leaving its parent mixed. The pictures stay in the output folder for a person to
// look at.
#include "tests/render/render_runs.h"

#include <string>

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::shows;
using render_test::write_text;

const std::string select_page = std::string(VANTLE_TEST_DATA) + "/behaviors/select.html";

// The page's colours: the open list's body, the caption styled like the "blue" option it shows
// and the list box's checked option.
constexpr uint32_t list_body = 0xFFFFE0;
constexpr uint32_t blue_caption = 0x3050C0;
constexpr uint32_t checked_red = 0xC03030;

// Whether two regions of the same size, at the two top-left corners, hold the same pixels.
bool same_region(const test_support::png_picture& a, int ax, int ay,
                 const test_support::png_picture& b, int bx, int by, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgb(a, ax + x, ay + y) != rgb(b, bx + x, by + y)) return false;
    return true;
}

TEST(SelectPicture, OpenListChosenItemMovedSelectionAndMixedParent) {
    // The drop-down spans x 20-171, y 20-39, its button at its right end; its list opens
    // below with "Blue" third; the list box's "One" lies at y 21-38; the tree's "Leaf B" row
    // at y 197-214 under "Group" (y 161-178), each check box at the left of its caption.
    const std::string events = "down 160 29\nup 160 29\nwait 50\nshot select_open.png\n"
                               "down 50 79\nup 50 79\nwait 50\n"
                               "down 240 28\nup 240 28\nkey down\n"
                               "down 60 205\nup 60 205\nwait 50\n";
    std::string events_path = test_support::output_path("select.events");
    write_text(events_path, events);
    std::string after = test_support::output_path("select_after.png");
    run_result r = run({"--size", "400x300", "--events", events_path, select_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture open, done;
    ASSERT_TRUE(test_support::read_png(test_support::output_path("select_open.png"), open));
    ASSERT_TRUE(test_support::read_png(after, done));

    // The open list lies under its anchor, as wide as it, and nothing of it above.
    EXPECT_TRUE(shows(open, 25, 60, 160, 120, list_body));
    EXPECT_FALSE(shows(open, 0, 0, 399, 38, list_body));
    EXPECT_FALSE(shows(open, 180, 40, 399, 150, list_body));
    // Chosen: the list closed and the caption shows the third item, styled like it.
    EXPECT_FALSE(shows(done, 20, 40, 170, 150, list_body));
    EXPECT_TRUE(shows(done, 25, 24, 120, 34, blue_caption));
    EXPECT_FALSE(shows(open, 25, 24, 120, 34, blue_caption));
    // The list box's selection moved from "One" to "Two".
    EXPECT_FALSE(shows(done, 224, 22, 336, 37, checked_red));
    EXPECT_TRUE(shows(done, 224, 41, 336, 55, checked_red));
    // The leaf's box changed; the parent's box is neither the checked one it was nor the
    // unchecked one the leaf shows now: it is mixed.
    const int box = 14;
    EXPECT_FALSE(same_region(open, 52, 198, done, 52, 198, box, box));
    EXPECT_FALSE(same_region(open, 36, 162, done, 36, 162, box, box));
    EXPECT_FALSE(same_region(done, 36, 162, done, 52, 198, box, box));
}

} // namespace
