// vantle-render on a page of the edit variants (number, decimal, currency, password, url and a
// masked input) with an events file: two clicks on the number's plus button, a date typed into
// the masked input, "abc" into the password, and a decimal typed and left with Tab. The picture
// shows the stepped number, the date in its mask, three mask characters and the decimal
// formatted; it stays in the output folder for a person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string edits_page = std::string(VANTLE_TEST_DATA) + "/behaviors/edits.html";

// Dark pixels of a rectangle (inclusive), and the columns holding any.
struct ink {
    int dark = 0;
    int columns = 0;
    int first_column = -1;
    int last_column = -1;
};
ink ink_in(const test_support::png_picture& p, int left, int top, int right, int bottom) {
    ink c;
    for (int x = left; x <= right; ++x) {
        bool any = false;
        for (int y = top; y <= bottom; ++y) {
            uint32_t px = rgb(p, x, y);
            if (((px >> 16) & 255) + ((px >> 8) & 255) + (px & 255) < 300) {
                ++c.dark;
                any = true;
            }
        }
        if (!any) continue;
        ++c.columns;
        if (c.first_column < 0) c.first_column = x;
        c.last_column = x;
    }
    return c;
}

// Runs the page with the events and the given steps; the picture after them.
test_support::png_picture render_with(const std::string& prefix, const std::string& steps) {
    std::string events_path = test_support::output_path(prefix + "script.events");
    std::string after = test_support::output_path(prefix + "after.png");
    write_text(events_path, steps);
    run_result r = run({"--size", "320x260", "--events", events_path, edits_page, after});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    test_support::png_picture picture;
    EXPECT_TRUE(test_support::read_png(after, picture)) << after;
    return picture;
}

TEST(EditsPicture, SteppedTypedMaskedAndFormatted) {
    std::string steps = "down 218 16\nup 218 16\n"
                        "down 218 16\nup 218 16\n"
                        "down 40 222\nup 40 222\nchar 12052024\n"
                        "down 40 142\nup 40 142\nchar abc\n"
                        "down 40 62\nup 40 62\nchar 1234.5\nkey tab\n";
    test_support::png_picture shot = render_with("edits_", steps);
    test_support::png_picture before = render_with("edits_untouched_", "");
    ASSERT_GT(shot.width, 0);
    ASSERT_GT(before.width, 0);

    // The number, right-aligned before its buttons: "10" became "20", as wide as before but
    // drawn differently.
    ink number_now = ink_in(shot, 150, 14, 206, 30);
    ink number_then = ink_in(before, 150, 14, 206, 30);
    EXPECT_GT(number_now.dark, 10);
    EXPECT_NE(number_now.dark, number_then.dark);
    // Its plus and minus buttons show the theme's spin images (their arrows), one above the
    // other at the box's right edge.
    ink plus = ink_in(before, 212, 11, 227, 23);
    ink minus = ink_in(before, 212, 24, 227, 36);
    EXPECT_GT(plus.dark, 3);
    EXPECT_GT(minus.dark, 3);

    // The masked input: eight digits and two slashes where the untouched one shows
    // placeholders, both starting at the content's left edge.
    ink masked_now = ink_in(shot, 22, 214, 200, 232);
    ink masked_then = ink_in(before, 22, 214, 200, 232);
    EXPECT_GT(masked_now.columns, 50);
    EXPECT_LT(masked_now.first_column, 30);
    EXPECT_NE(masked_now.dark, masked_then.dark);

    // The password: three mask characters, nothing before.
    ink password_now = ink_in(shot, 22, 134, 200, 152);
    EXPECT_EQ(ink_in(before, 22, 134, 200, 152).dark, 0);
    EXPECT_GT(password_now.columns, 9);
    EXPECT_LT(password_now.last_column, 70);

    // The decimal, formatted without the focus ("1234.50" in the "C" locale): the box was
    // empty before, and a typed number once left is not taken for an empty box.
    ink decimal_now = ink_in(shot, 22, 54, 224, 72);
    EXPECT_GT(decimal_now.columns, 30);
    EXPECT_EQ(ink_in(before, 22, 54, 224, 72).dark, 0);
}

} // namespace
