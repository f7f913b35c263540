// vantle-render on a page of menus and range controls with an events file: a click opens the
// bar's drop-down under its item, hovering the item with a submenu opens the submenu beside it
// after its delay, two escapes close both, and a drag moves the slider's thumb to the middle.
// The pictures stay in the output folder for a person to look at.
#include "tests/render/render_runs.h"

#include <string>

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::shows;
using render_test::write_text;

const std::string menus_page = std::string(VANTLE_TEST_DATA) + "/behaviors/menus.html";

// The page's colours: the current item of a drop-down, the drop-down's body and the page.
constexpr uint32_t current_red = 0xCC3333;
constexpr uint32_t menu_body = 0xF4F4F4;
constexpr uint32_t page_white = 0xFFFFFF;

TEST(MenusPicture, DropDownSubmenuClosedAndTheThumbMoved) {
    // The bar's "File" item spans x 0-135, y 0-23; its drop-down opens below it with "Recent"
    // second in it; the slider's thumb starts at x 80, at the minimum of a 210-pixel track.
    const std::string events = "down 20 12\nup 20 12\nshot menus_open.png\n"
                               "move 40 66\nwait 60\nshot menus_submenu.png\n"
                               "key escape\nkey escape\nshot menus_closed.png\n"
                               "down 84 175\nmove 184 175\nup 184 175\n";
    std::string events_path = test_support::output_path("menus.events");
    write_text(events_path, events);
    std::string after = test_support::output_path("menus_after.png");
    run_result r = run({"--size", "400x360", "--events", events_path, menus_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture open, submenu, closed, done;
    ASSERT_TRUE(test_support::read_png(test_support::output_path("menus_open.png"), open));
    ASSERT_TRUE(test_support::read_png(test_support::output_path("menus_submenu.png"), submenu));
    ASSERT_TRUE(test_support::read_png(test_support::output_path("menus_closed.png"), closed));
    ASSERT_TRUE(test_support::read_png(after, done));

    // The drop-down lies under its bar item: its body below the bar, left-aligned with "File",
    // and nothing of it right of the item's column.
    EXPECT_TRUE(shows(open, 2, 30, 120, 95, menu_body));
    EXPECT_FALSE(shows(open, 132, 26, 390, 140, menu_body));
    // The pointer rests on "Recent", the drop-down's second item, and its submenu stands
    // beside the drop-down, its top at the item's.
    EXPECT_TRUE(shows(submenu, 5, 58, 110, 75, current_red));
    EXPECT_TRUE(shows(submenu, 130, 70, 230, 130, menu_body));
    EXPECT_FALSE(shows(submenu, 130, 26, 230, 50, menu_body));
    // Both closed: the page shows again where they stood.
    EXPECT_FALSE(shows(closed, 2, 30, 236, 135, menu_body));
    EXPECT_EQ(rgb(closed, 60, 66), page_white);
    // The thumb moved from the start of the track to its middle.
    EXPECT_NE(rgb(closed, 84, 172), page_white);
    EXPECT_EQ(rgb(done, 84, 172), page_white);
    EXPECT_NE(rgb(done, 187, 172), page_white);
}

} // namespace
