// vantle-render on a page with an HTML area and a table under the column resizer, with an
// events file: a double click on the area's first word and a shot, then a drag of the header's
// first boundary 40 pixels to the right, under a print pager's preview of a 12-page document.
// The first picture shows the word in the selection colours and the rest of its line without
// them and the pager's first four pages; the second the left header cell 40 pixels wider. The
// pictures stay in the output folder for a person to look at.
#include "tests/render/render_runs.h"

namespace {

using render_test::rgb;
using render_test::run;
using render_test::run_result;
using render_test::write_text;

const std::string periphery_page = std::string(VANTLE_TEST_DATA) + "/behaviors/periphery.html";

// The classic highlight colour, the selection background of the master sheet; the page's two
// header colours.
constexpr uint32_t highlight = 0x0A246A;
constexpr uint32_t left_red = 0xCC3333;
constexpr uint32_t right_blue = 0x3366CC;

int count(const test_support::png_picture& p, int left, int top, int right, int bottom,
          uint32_t colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (rgb(p, x, y) == colour) ++n;
    return n;
}

TEST(PeripheryPicture, SelectedWordAndWiderColumn) {
    std::string word = test_support::output_path("periphery_word.png");
    std::string after = test_support::output_path("periphery_after.png");
    std::string events_path = test_support::output_path("periphery.events");
    // The area's first line runs at y 15-35 from x 15; the header's boundary stands at x 130.
    std::string script = "down 30 25\nup 30 25\ndclick 30 25\nshot periphery_word.png\n"
                         "move 130 112\nwait 50\ndown 130 112\nmove 140 112\nmove 150 112\n"
                         "move 160 112\nmove 170 112\nup 170 112\n";
    write_text(events_path, script);
    run_result r = run({"--size", "320x280", "--events", events_path, periphery_page, after});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    test_support::png_picture word_shot, done;
    ASSERT_TRUE(test_support::read_png(word, word_shot));
    ASSERT_TRUE(test_support::read_png(after, done));

    // "Selectable" is highlighted; the words after it on the line are not, nor the next block.
    EXPECT_GT(count(word_shot, 15, 14, 60, 36, highlight), 150);
    EXPECT_EQ(count(word_shot, 120, 14, 300, 36, highlight), 0);
    EXPECT_EQ(count(word_shot, 15, 40, 300, 68, highlight), 0);

    // Before the drag the header cells meet at x 130; after it at x 170.
    EXPECT_EQ(rgb(word_shot, 125, 112), left_red);
    EXPECT_EQ(rgb(word_shot, 135, 112), right_blue);
    EXPECT_EQ(rgb(done, 165, 112), left_red);
    EXPECT_EQ(rgb(done, 175, 112), right_blue);
    EXPECT_EQ(rgb(done, 245, 112), right_blue) << "the table keeps its width";

    // The pager's four page boxes in a row: cells of (300 - 24) / 4 = 69 by 120 pixels, each page
    // 69 wide and 89 high, centred; pages 1 and 3 navy, 2 and 4 olive.
    const uint32_t navy = 0x000080, olive = 0x808000;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        int centre_x = 10 + i * (69 + 8) + 34;
        EXPECT_EQ(rgb(word_shot, centre_x, 210), i % 2 ? olive : navy);
    }
    // The middle of the gap shows the pager's grey, under the last of the boxes' glow.
    uint32_t gap = rgb(word_shot, 10 + 69 + 4, 210);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(gap >> shift & 0xFF), 0x80, 6) << "the gap shows the pager";
}

} // namespace
