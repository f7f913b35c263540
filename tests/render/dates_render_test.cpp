// vantle-render on a page of a calendar at 2024-03-05, a date input and a time input with an
// events file: a click on the date's drop-down button opens its popup calendar below it (shot),
// a click on the popup's 14th sets the date and closes it, and the time's hour, clicked, steps
// up twice. The pictures stay in the output folder for a person to look at.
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

TEST(DatesPicture, PopupCalendarOpenedADayPickedAndTheHourStepped) {
    // The date input spans x 220-345, y 10-35, its drop-down button at its right end; the
    // popup opens below it, pushed left to fit the view, with the 14th at (295, 146). The time
    // input's hour stands at its left end, y 250-275.
    const std::string events = "down 333 20\nup 333 20\nshot dates_open.png\n"
                               "down 295 146\nup 295 146\n"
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
    // Sunday first in the "C" locale), in both pictures.
    EXPECT_GT(highlighted(open, 62, 88, 88, 106), 100);
    EXPECT_GT(highlighted(done, 62, 88, 88, 106), 100);
    EXPECT_EQ(highlighted(open, 10, 10, 185, 80), 0);
    // The open popup below the date input holds its own current 5th; once a day is picked it
    // is closed and the page is white there again.
    EXPECT_GT(highlighted(open, 190, 110, 270, 140), 100);
    EXPECT_GT(ink_in(open, 190, 40, 355, 225).dark, 500);
    EXPECT_EQ(highlighted(done, 190, 110, 270, 140), 0);
    EXPECT_EQ(ink_in(done, 190, 40, 355, 225).dark, 0);
    // The caption holds another date than the 5th ("03/14/2024"), the same width of text.
    ink date_then = ink_in(open, 222, 12, 310, 32), date_now = ink_in(done, 222, 12, 310, 32);
    EXPECT_GT(date_now.dark, 100);
    EXPECT_NE(date_now.weight, date_then.weight);
    // The time's hour is the current field (highlighted) and reads another number than 10.
    EXPECT_GT(highlighted(done, 12, 253, 30, 270), 40);
    EXPECT_EQ(highlighted(open, 12, 253, 30, 270), 0);
    EXPECT_NE(ink_in(done, 34, 252, 128, 272).dark, 0);
}

} // namespace
