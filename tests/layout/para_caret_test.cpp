// Paragraph hit testing and caret geometry over the test face (every character 10 wide, lines
// 20 high): positions under points, caret stepping from Latin into Hebrew, caret rectangles,
// the word range before a comma, a span over two lines and the horizontal text range.
#include "tests/layout/para_fixtures.h"

#include <gtest/gtest.h>

namespace {

using html::bookmark;
using html::para;
using layout_test::lay_out;
using layout_test::make_para;
using layout_test::make_span;

TEST(ParaCaret, PositionsUnderPoints) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"aaa bbb ccc"));
    lay_out(view, p.ptr(), 75);
    ASSERT_EQ(p->lines.size(), 2);
    struct point_case {
        int x, y, index;
    };
    const point_case cases[] = {
        {14, 5, 1},    // the midpoint rule: left half of "a" at 10..19
        {16, 5, 2},    // right half
        {74, 5, 7},    // right of a non-final line: in front of its ending space
        {200, 25, 11}, // right of the last line: its end
        {4, 500, 8},   // below every line: the last line
        {INT32_MAX, INT32_MAX, 11},
        {INT32_MIN, INT32_MIN, 0},
    };
    for (const point_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(p->position_at(&view, gool::point(c.x, c.y)), bookmark(p.ptr(), c.index));
    }
    // Left of a line's first run: in front of that run.
    tool::handle<para> right(make_para(nullptr, "text-align: right", u"abc"));
    lay_out(view, right.ptr(), 100);
    ASSERT_EQ(right->runs[0].x, 70);
    EXPECT_EQ(right->position_at(&view, gool::point(10, 5)), bookmark(right.ptr(), 0));
    tool::handle<para> empty(make_para(nullptr, "", u""));
    lay_out(view, empty.ptr(), 100);
    EXPECT_EQ(empty->position_at(&view, gool::point(10, 5)), bookmark(empty.ptr(), 0));
}

TEST(ParaCaret, SteppingFromLatinIntoHebrewEntersAtTheVisualLeft) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"ab\u05D0\u05D1\u05D2"));
    lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->runs.size(), 2);
    ASSERT_TRUE(p->runs[1].rtl);
    bookmark b(p.ptr(), 1);
    ASSERT_TRUE(p->next_caret_position(b));
    EXPECT_EQ(b, bookmark(p.ptr(), 4)); // the Hebrew run's visual left end
    ASSERT_TRUE(p->next_caret_position(b));
    EXPECT_EQ(b, bookmark(p.ptr(), 3));
    ASSERT_TRUE(p->next_caret_position(b));
    EXPECT_EQ(b, bookmark(p.ptr(), 2));
    EXPECT_FALSE(p->next_caret_position(b)); // past the end of the last run
    // And back: the last run holds its end, then the Latin run's last character.
    b = bookmark(p.ptr(), 4);
    ASSERT_TRUE(p->prev_caret_position(b));
    EXPECT_EQ(b, bookmark(p.ptr(), 5));
    ASSERT_TRUE(p->prev_caret_position(b));
    EXPECT_EQ(b, bookmark(p.ptr(), 1));
    ASSERT_TRUE(p->prev_caret_position(b));
    EXPECT_EQ(b, bookmark(p.ptr(), 0));
    EXPECT_FALSE(p->prev_caret_position(b));
    bookmark first, last;
    p->first_caret_position(first);
    p->last_caret_position(last);
    EXPECT_EQ(first, bookmark(p.ptr(), 0));
    EXPECT_EQ(last, bookmark(p.ptr(), 2)); // the rtl run's start
}

TEST(ParaCaret, CaretRectangles) {
    html::recording_view view;
    tool::handle<para> empty(make_para(nullptr, "", u""));
    lay_out(view, empty.ptr(), 100);
    gool::rect r;
    ASSERT_TRUE(empty->caret_rect(&view, bookmark(empty.ptr(), 0), r));
    EXPECT_EQ(r, gool::rect(0, 0, 1, 19)); // 2 wide, one line high

    tool::handle<para> p(make_para(nullptr, "", u"abc def"));
    lay_out(view, p.ptr(), 45);
    ASSERT_EQ(p->lines.size(), 2);
    struct rect_case {
        int index;
        gool::rect rect;
    };
    const rect_case cases[] = {
        {1, gool::rect(10, 0, 19, 19)},  // the character's columns
        {3, gool::rect(30, 0, 32, 19)},  // the one-character space run: 2 at least
        {5, gool::rect(10, 20, 19, 39)}, // second line
        {7, gool::rect(30, 20, 32, 39)}, // the end: 2 past the last character
    };
    for (const rect_case& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(p->caret_rect(&view, bookmark(p.ptr(), c.index), r));
        EXPECT_EQ(r, c.rect);
    }
    tool::handle<para> rtl(make_para(nullptr, "", u"\u05D0\u05D1\u05D2"));
    lay_out(view, rtl.ptr(), 100);
    ASSERT_TRUE(rtl->caret_rect(&view, bookmark(rtl.ptr(), 0), r));
    // The first character stands at the right, mirrored as run x + width - x2 .. - x1.
    EXPECT_EQ(r, gool::rect(21, 0, 30, 19));
}

TEST(ParaCaret, WordRangeBeforeACommaAndSpansOverTwoLines) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"word, next"));
    lay_out(view, p.ptr(), 200);
    bookmark start, end;
    ASSERT_TRUE(p->word_range_at(&view, bookmark(p.ptr(), 2), start, end));
    EXPECT_EQ(start, bookmark(p.ptr(), 0));
    EXPECT_EQ(end, bookmark(p.ptr(), 4));

    tool::handle<para> host(make_para(nullptr, "", u"aa "));
    para* span = make_span(host.ptr(), "", u"bbb ccc");
    lay_out(view, host.ptr(), 75);
    ASSERT_EQ(host->lines.size(), 2);
    gool::rect box = span->view_rect(&view);
    gool::point at = host->view_position(&view);
    EXPECT_EQ(box.top, at.y);
    EXPECT_EQ(box.bottom, at.y + 39); // both fragments
    EXPECT_EQ(box.left, at.x);
    EXPECT_EQ(span->box_in_host(&view), box + gool::point(-at.x, -at.y));
    ASSERT_TRUE(span->word_range_at(&view, bookmark(span, 5), start, end));
    EXPECT_EQ(start, bookmark(span, 4));
    EXPECT_EQ(end, bookmark(span, 7));
    gool::rect line = host->line_rect_of(&view, bookmark(span, 5));
    EXPECT_EQ(line.top, at.y + 20);
    EXPECT_EQ(line.height(), 20);
}

TEST(ParaCaret, TextRangeByAlignment) {
    html::recording_view view;
    struct range_case {
        const char* css;
        gool::range range;
    };
    const range_case cases[] = {{"", gool::range(0, 29)},
                                {"text-align: center", gool::range(35, 64)},
                                {"text-align: right", gool::range(70, 99)},
                                {"text-align: justify", gool::range(0, 99)}};
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<para> p(make_para(nullptr, c.css, u"abc"));
        lay_out(view, p.ptr(), 100);
        EXPECT_EQ(p->text_x_range(&view), c.range);
    }
}

} // namespace
