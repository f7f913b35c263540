// vantle-render on a page of a calendar at 2024-03-05, a date input, a time input and a box
// placed after them with an events file: a click on the date's drop-down button opens its popup
// calendar below it, over the box (shot), a click on the popup's 14th sets the date and closes
// it, and the time's hour, clicked, steps up twice. The pictures stay in the output folder for a
// person to look at.
#include "tests/render/render_runs.h"

#include <string>

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string dates_page = std::string(VANTLE_TEST_DATA) + "/behaviors/dates.html";

// Pixels of a rectangle (inclusive) in the highlight colour of current cells (a dark blue).
int highlighted(const test_support::png_picture& p, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            uint32_t px = rgb(p, x, y);
            int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
            if (b > 80 && r < 60 && g < 80) ++count;
        }
    return count;
}

// Dark pixels of a rectangle (inclusive), and their sum of x, which tells two texts apart.
struct ink {
    int dark = 0;
    long weight = 0;
};
ink ink_in(const test_support::png_picture& p, int left, int top, int right, int bottom) {
    ink c;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            uint32_t px = rgb(p, x, y);
            if (((px >> 16) & 255) + ((px >> 8) & 255) + (px & 255) < 300) {
                ++c.dark;
                c.weight += x * (y + 1);
            }
        }
    return c;
}

// Pixels of a rectangle (inclusive) in the box's yellow.
int yellow(const test_support::png_picture& p, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (rgb(p, x, y) == 0xF0C000u) ++count;
    return count;
}

TEST(DatesPicture, PopupCalendarOpenedADayPickedAndTheHourStepped) {
    // The date input spans x 220-345, y 10-35, its drop-down button at its right end; the
    // popup opens below it, pushed left to fit the view, with the 14th at (293, 127). The time
    // input's hour stands at its left end, y 250-275.
    const std::string events = "down 333 20\nup 333 20\nshot dates_open.png\n"
                               "down 293 127\nup 293 127\n"
                               "down 20 261\nup 20 261\nkey up\nkey up\n";
    std::string events_path = test_support::output_path("dates.events");
    write_text(events_path, events);
    std::string after = test_support::output_path("dates_after.png");
    run_result r = run({"--size", "360x290", "--events", events_path, dates_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture open, done;
    ASSERT_TRUE(test_support::read_png(test_support::output_path("dates_open.png"), open));
    ASSERT_TRUE(test_support::read_png(after, done));

    // The calendar shows March 2024 with the 5th current (the third cell of the second week,
    // Sunday first in the "C" locale), in both pictures; nothing above the grid is current.
    EXPECT_GT(highlighted(open, 62, 70, 90, 89), 100);
    EXPECT_GT(highlighted(done, 62, 70, 90, 89), 100);
    EXPECT_EQ(highlighted(open, 10, 10, 170, 65), 0);
    // Its caption is one line: the left arrow, the month, the year and the right arrow side by
    // side at the top, each arrow a whole stock arrow; its box holds the status bar.
    EXPECT_GE(ink_in(done, 14, 14, 40, 32).dark, 12);
    EXPECT_GT(ink_in(done, 60, 14, 95, 32).dark, 20);
    EXPECT_GT(ink_in(done, 100, 14, 140, 32).dark, 20);
    EXPECT_GE(ink_in(done, 160, 14, 186, 32).dark, 12);
    EXPECT_EQ(ink_in(done, 12, 30, 186, 36).dark, 0);
    EXPECT_GT(ink_in(done, 12, 160, 186, 179).dark, 100);
    EXPECT_EQ(ink_in(done, 12, 182, 186, 240).dark, 0);
    // The open popup below the date input holds its own current 5th and covers the box that
    // comes after the inputs in the page; once a day is picked it is closed, and the page is
    // white there again but for the box.
    EXPECT_GT(highlighted(open, 225, 98, 260, 119), 100);
    EXPECT_GT(ink_in(open, 190, 40, 355, 225).dark, 500);
    EXPECT_EQ(yellow(open, 290, 140, 329, 159), 0);
    EXPECT_EQ(highlighted(done, 225, 98, 260, 119), 0);
    EXPECT_EQ(ink_in(done, 190, 40, 355, 225).dark, 0);
    EXPECT_EQ(yellow(done, 290, 140, 329, 159), 800);
    // The caption holds another date than the 5th ("03/14/2024"), the same width of text.
    ink date_then = ink_in(open, 222, 12, 310, 32), date_now = ink_in(done, 222, 12, 310, 32);
    EXPECT_GT(date_now.dark, 100);
    EXPECT_NE(date_now.weight, date_then.weight);
    // The time's hour is the current field (highlighted) and reads another number than 10;
    // the plus and minus buttons, 16 pixels wide, stand above each other at its right end,
    // each with its arrow.
    EXPECT_GT(highlighted(done, 12, 253, 30, 270), 40);
    EXPECT_EQ(highlighted(open, 12, 253, 30, 270), 0);
    EXPECT_NE(ink_in(done, 34, 252, 90, 272).dark, 0);
    EXPECT_GT(ink_in(open, 112, 251, 129, 260).dark, 10);
    EXPECT_GT(ink_in(open, 112, 261, 129, 270).dark, 10);
    EXPECT_EQ(ink_in(open, 80, 251, 110, 270).dark, 0);
}

} // namespace
