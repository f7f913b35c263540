// Scroll-bar geometry: arrows, track and thumb for ranges from a page to twenty million pixels,
// the part at each boundary, the disabled bar of an inverted range and the right-to-left bar's
// position anchored at the end.
#include "layout/scroll/html_scrollbar.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

namespace {

using html::scrollbar;

// A vertical bar of 17 x length at the top of its owner, laid out without part styles.
tool::handle<scrollbar> vertical_bar(int length, int min, int max, int page, int position) {
    tool::handle<scrollbar> bar(new scrollbar(true, false));
    bar->rect = gool::rect(0, 0, 16, length - 1);
    bar->set_range(min, max, page, 10);
    bar->set_position(position);
    bar->layout_parts(nullptr, nullptr);
    return bar;
}

struct geometry_case {
    const char* label;
    int length, min, max, page, position;
    int prev, next, next_start, thumb_length, thumb_start;
};

TEST(ScrollbarGeometry, PartsAlongTheBar) {
    const geometry_case cases[] = {
        {"a page of a tenth", 200, 0, 1000, 100, 0, 17, 17, 183, 16, 17},
        {"position 900 puts the thumb just above the next arrow", 200, 0, 1000, 100, 900, 17, 17,
         183, 16, 167},
        {"halves round up", 200, 0, 1000, 100, 453, 17, 17, 183, 16, 93},
        {"a tiny page gets the least thumb, then half the thickness", 200, 0, 1000000, 100, 0, 17,
         17, 183, 8, 17},
        {"30 pixels: the arrows share the bar", 30, 0, 1000, 100, 0, 15, 15, 0, 0, 0},
        {"a page as long as the range leaves no thumb", 200, 0, 1000, 1000, 0, 17, 17, 183, 0, 17},
        {"an empty range lays out only the arrows", 200, 5, 5, 1, 5, 17, 17, 0, 0, 0},
        // 20,000,000 x a 200-pixel track, and 12,000,000 x 200, overflow 32 bits.
        {"twenty million: the start", 234, 0, 20000000, 100, 0, 17, 17, 217, 8, 17},
        {"twenty million: the middle", 234, 0, 20000000, 100, 9999950, 17, 17, 217, 8, 113},
        {"twenty million: the end", 234, 0, 20000000, 100, 19999900, 17, 17, 217, 8, 209},
        {"a page of twelve million", 234, 0, 20000000, 12000000, 8000000, 17, 17, 217, 120, 97},
    };
    for (const geometry_case& c : cases) {
        SCOPED_TRACE(c.label);
        tool::handle<scrollbar> bar = vertical_bar(c.length, c.min, c.max, c.page, c.position);
        EXPECT_EQ(bar->prev_length, c.prev);
        EXPECT_EQ(bar->next_length, c.next);
        EXPECT_EQ(bar->next_start, c.next_start);
        EXPECT_EQ(bar->thumb_length, c.thumb_length);
        EXPECT_EQ(bar->thumb_start, c.thumb_start);
    }
}

TEST(ScrollbarGeometry, HorizontalBarsMeasureAlongTheirWidthFromTheirLeft) {
    scrollbar bar(false, false);
    bar.rect = gool::rect(20, 183, 219, 199); // 200 x 17, not at the owner's left
    bar.set_range(0, 1000, 100, 10);
    bar.set_position(900);
    bar.layout_parts(nullptr, nullptr);
    EXPECT_EQ(bar.thumb_length, 16);
    EXPECT_EQ(bar.thumb_start, 167);
    html::event_mouse e(nullptr, 20 + 170, 190, 0, 0);
    EXPECT_EQ(bar.part_at(e), html::part_slider);
    e.x = 20 + 5;
    EXPECT_EQ(bar.part_at(e), html::part_prev);
}

TEST(ScrollbarGeometry, PartAtEachBoundary) {
    // A 183-pixel bar over a 200-pixel owner: thumb [17, 31), next arrow from 166, the corner
    // below 182.
    scrollbar bar(true, false);
    bar.rect = gool::rect(0, 0, 16, 182);
    bar.set_range(0, 1000, 100, 10);
    bar.set_position(0);
    bar.layout_parts(nullptr, nullptr);
    ASSERT_EQ(bar.thumb_start, 17);
    ASSERT_EQ(bar.thumb_length, 14);
    ASSERT_EQ(bar.next_start, 166);
    const struct {
        int y;
        int32_t part;
    } points[] = {
        {-3, html::part_prev},       {0, html::part_prev},     {16, html::part_prev},
        {17, html::part_slider},     {30, html::part_slider},  {31, html::part_next_page},
        {165, html::part_next_page}, {166, html::part_next},   {182, html::part_next},
        {183, html::part_corner},    {199, html::part_corner},
    };
    for (const auto& p : points) {
        html::event_mouse e(nullptr, 8, p.y, 0, 0);
        EXPECT_EQ(bar.part_at(e), p.part) << p.y;
    }
    // Further down the track the prev-page area lies above the thumb.
    bar.set_position(500);
    bar.layout_parts(nullptr, nullptr);
    html::event_mouse above(nullptr, 8, bar.thumb_start - 1, 0, 0);
    EXPECT_EQ(bar.part_at(above), html::part_prev_page);

    // With the arrows sharing a short bar every point past the prev arrow is the next arrow.
    tool::handle<scrollbar> tight = vertical_bar(30, 0, 1000, 100, 0);
    for (int y : {15, 20, 29}) {
        html::event_mouse e(nullptr, 8, y, 0, 0);
        EXPECT_EQ(tight->part_at(e), html::part_next) << y;
    }
}

TEST(ScrollbarGeometry, RangeAndPosition) {
    // max - page below min: the position goes to min and the bar is disabled.
    scrollbar bar(true, false);
    bar.set_range(0, 1000, 100, 10);
    bar.set_position(30);
    bar.set_range(0, 50, 100, 10);
    EXPECT_EQ(bar.position(), 0);
    EXPECT_FALSE(bar.is_enabled());
    EXPECT_EQ(bar.part_state(html::part_slider), 4);
    EXPECT_EQ(bar.part_state(html::part_corner), 1);

    // Right to left: the distance from the end is kept when the range grows.
    scrollbar rtl(false, true);
    rtl.set_range(0, 1000, 100, 10);
    rtl.set_position(0);
    rtl.set_range(0, 2000, 100, 10);
    EXPECT_EQ(rtl.position(), 1000);

    // The extremes of 32 bits neither overflow nor escape the range.
    scrollbar wide(true, false);
    wide.set_range(INT32_MIN, INT32_MAX, 1, 1);
    wide.set_position(INT32_MAX);
    EXPECT_EQ(wide.position(), INT32_MAX - 1);
    wide.rect = gool::rect(0, 0, 16, 199);
    wide.layout_parts(nullptr, nullptr);
    EXPECT_EQ(wide.thumb_start, 17 + 166 - wide.thumb_length);
}

} // namespace
