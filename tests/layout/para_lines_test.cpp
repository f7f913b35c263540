// Paragraph line layout over the test face: breaking, overflow, leading and trailing spaces,
// alignment and justification, line heights, inline-blocks by vertical-align, floats placed in
// a line, inline spans' edges, right-to-left order and a layout again at another width.
#include "layout/layout_dump.h"
#include "layout/paragraph/para_dump.h"
#include "tests/layout/para_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::para;
using layout_test::lay_out;
using layout_test::line_text;
using layout_test::make_block;
using layout_test::make_para;
using layout_test::make_span;
using layout_test::run_text;

struct break_case {
    const char* css;
    const char16_t* text;
    int width;
    std::vector<const char*> lines;
    int height;
};

TEST(ParaLines, Breaking) {
    const break_case cases[] = {
        {"", u"aaa bbb ccc", 75, {"aaa| |bbb| ", "ccc"}, 40},
        // A space that overflows stays on the line at no width: "bbb" fits.
        {"", u"aaa bbb", 75, {"aaa| |bbb"}, 20},
        {"", u"aaa bbb", 70, {"aaa| |bbb"}, 20},
        {"", u"aaa bbb", 69, {"aaa| ", "bbb"}, 40},
        // A word wider than the line overflows.
        {"", u"abcdefghij", 50, {"abcdefghij"}, 20},
        {"", u"ab abcdefghij", 50, {"ab| ", "abcdefghij"}, 40},
        {"white-space: nowrap", u"aaa bbb ccc", 50, {"aaa| |bbb| |ccc"}, 20},
        {"white-space: pre", u"ab\rcd", 100, {"ab|\r", "cd"}, 40},
        {"", u"well-known", 60, {"well|-", "known"}, 40},
        {"text-wrap: unrestricted", u"abcdefgh", 35, {"abc", "def", "gh"}, 60},
        {"", u"\u4E00\u4E8C\u4E09", 25, {"?|?", "?"}, 40},
    };
    html::recording_view view;
    for (const break_case& c : cases) {
        SCOPED_TRACE(c.css);
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        tool::handle<para> p(make_para(nullptr, c.css, c.text));
        lay_out(view, p.ptr(), c.width);
        ASSERT_EQ(p->lines.size(), int(c.lines.size()));
        for (int i = 0; i < p->lines.size(); ++i)
            EXPECT_EQ(line_text(p.ptr(), i), c.lines[i]) << i;
        EXPECT_EQ(p->content_size.height, c.height);
        EXPECT_EQ(p->intrinsic[html::intrinsic_height], c.height);
    }
}

TEST(ParaLines, LineRecords) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"aaa bbb ccc"));
    lay_out(view, p.ptr(), 75);
    ASSERT_EQ(p->lines.size(), 2);
    const html::para_seg& first = p->lines[0];
    EXPECT_EQ(first.height, 20);
    EXPECT_EQ(first.baseline, 15);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.width, 70); // the ending space takes nothing
    EXPECT_EQ(p->lines[1].top, 20);
    EXPECT_EQ(p->lines[1].width, 30);
    EXPECT_EQ(p->runs[2].x, 40);
    EXPECT_EQ(p->first_line_baseline(&view), 15);
    EXPECT_EQ(p->first_line_bottom(&view), 20);
    EXPECT_EQ(p->baseline(&view), 35);
}

TEST(ParaLines, LeadingSpacesTakeNoRoom) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"  ab"));
    lay_out(view, p.ptr(), 100);
    EXPECT_EQ(p->runs[0].width, 0);
    EXPECT_EQ(p->runs[1].x, 0);
    EXPECT_EQ(p->lines[0].width, 20);
    tool::handle<para> pre(make_para(nullptr, "white-space: pre", u"  ab"));
    lay_out(view, pre.ptr(), 100);
    EXPECT_EQ(pre->runs[1].x, 20);
}

struct align_case {
    const char* css;
    const char16_t* text;
    int width;
    int first_x; // x of the line's first run in visual order
};

TEST(ParaLines, Alignment) {
    const align_case cases[] = {
        {"text-align: left", u"abc ", 100, 0},
        {"text-align: right", u"abc ", 100, 70}, // the ending space does not count
        {"text-align: center", u"abc", 100, 34}, // (99 - 30) / 2
        {"text-align: center; white-space: nowrap", u"abcdefghij", 50, 0},
        {"text-align: center; white-space: nowrap; direction: rtl", u"abcdefghij", 50, -50},
        {"direction: rtl", u"abc", 100, 70}, // right when text-align is not set
        {"text-indent: 15px", u"abc", 100, 15},
        {"text-indent: 15px; text-align: right", u"abc", 100, 55},
    };
    html::recording_view view;
    for (const align_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<para> p(make_para(nullptr, c.css, c.text));
        lay_out(view, p.ptr(), c.width);
        ASSERT_EQ(p->lines.size(), 1);
        EXPECT_EQ(p->runs[0].x, c.first_x);
    }
}

TEST(ParaLines, JustifyGivesTheExtraToSpaceEndingRunsInOnePass) {
    html::recording_view view;
    // 150 px on the first line of 200: 50 extra over three spaces, 17, 17 and 16.
    tool::handle<para> p(
        make_para(nullptr, "text-align: justify", u"aaa aaa aaa aaa zzzzzzzzzzzzzzzzzzzz"));
    lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->lines.size(), 2);
    EXPECT_EQ(p->lines[0].width, 150);
    const int widths[] = {30, 27, 30, 27, 30, 26, 30, 0};
    const int xs[] = {0, 30, 57, 87, 114, 144, 170, 200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p->runs[i].width, widths[i]) << i;
        EXPECT_EQ(p->runs[i].x, xs[i]) << i;
    }
    EXPECT_EQ(p->runs[8].x, 0); // the last line is not stretched
    EXPECT_EQ(p->runs[8].width, 200);

    // 100 extra of 200 is a third or more: not stretched.
    tool::handle<para> loose(
        make_para(nullptr, "text-align: justify", u"aaaa aaaaa zzzzzzzzzzzzzzzzzzzz"));
    lay_out(view, loose.ptr(), 200);
    ASSERT_EQ(loose->lines.size(), 2);
    EXPECT_EQ(loose->lines[0].width, 100);
    EXPECT_EQ(loose->runs[1].width, 10);
    EXPECT_EQ(loose->runs[2].x, 50);

    // A single line is the last line.
    tool::handle<para> single(make_para(nullptr, "text-align: justify", u"aaa aaa aaa aaa"));
    lay_out(view, single.ptr(), 200);
    EXPECT_EQ(single->runs[1].width, 10);
}

TEST(ParaLines, LineHeightCentresTheAscent) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "line-height: 30px", u"aaa bbb"));
    lay_out(view, p.ptr(), 40);
    ASSERT_EQ(p->lines.size(), 2);
    EXPECT_EQ(p->lines[0].height, 30);
    EXPECT_EQ(p->lines[0].baseline, 20);
    EXPECT_EQ(p->lines[1].top, 30);
    EXPECT_EQ(p->content_size.height, 60);
}

TEST(ParaLines, InlineBlocksByVerticalAlign) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"ab"));
    layout_test::sized_block* low =
        make_block(p.ptr(), "display: inline-block; vertical-align: bottom", 30, 30, 40, 40);
    layout_test::sized_block* tall =
        make_block(p.ptr(), "display: inline-block; vertical-align: baseline", 20, 20, 60, 60);
    lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->lines.size(), 1);
    // The tall block stands on the baseline: 60 above it, the text's 5 below.
    EXPECT_EQ(p->lines[0].height, 65);
    EXPECT_EQ(p->lines[0].baseline, 60);
    EXPECT_EQ(p->lines[0].width, 70);
    EXPECT_EQ(low->content_origin, gool::point(20, 25)); // on the line's bottom
    EXPECT_EQ(tall->content_origin, gool::point(50, 0)); // its bottom on the baseline
    EXPECT_EQ(p->content_size.height, 65);
}

TEST(ParaLines, RightFloatPlacedMidLineNarrowsTheFollowingLines) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"aaa "));
    layout_test::sized_block* f = make_block(p.ptr(), "float: right", 40, 40, 60, 60);
    p->append_string(tool::ustring(u"bbb ccc ddd"));
    lay_out(view, p.ptr(), 100);
    ASSERT_EQ(p->lines.size(), 3);
    EXPECT_EQ(line_text(p.ptr(), 1), "ccc| ");
    EXPECT_EQ(f->content_origin, gool::point(60, 20)); // below the line it was met in
    EXPECT_EQ(p->content_size.height, 80);             // the paragraph covers the float
}

TEST(ParaLines, SpansLeadAndTrail) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"a"));
    make_span(p.ptr(), "margin-left: 3px; padding-left: 2px; padding-right: 4px", u"bc");
    p->append_string(tool::ustring(u"d"));
    lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->runs.size(), 3);
    EXPECT_EQ(p->runs[1].lead, 5);
    EXPECT_EQ(p->runs[1].trail, 4);
    EXPECT_EQ(p->runs[1].x, 15);
    EXPECT_EQ(p->runs[2].x, 39);
    EXPECT_EQ(p->lines[0].width, 49);
}

TEST(ParaLines, SpanOverTwoLines) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"aa "));
    make_span(p.ptr(), "padding-left: 5px; padding-right: 5px", u"bb cc");
    p->append_string(tool::ustring(u" dd"));
    lay_out(view, p.ptr(), 50);
    ASSERT_EQ(p->lines.size(), 4) << html::layout_dump(p.ptr()).c_str();
    EXPECT_EQ(line_text(p.ptr(), 1), "bb| ");
    EXPECT_EQ(line_text(p.ptr(), 2), "cc| ");
    EXPECT_EQ(p->runs[2].lead, 5); // "bb" opens the span
    EXPECT_EQ(p->runs[2].x, 5);
    EXPECT_EQ(p->runs[4].trail, 5); // "cc" closes it
    EXPECT_EQ(p->runs[4].x, 0);
    EXPECT_EQ(p->runs[5].x, 25);
}

std::vector<std::string> visual_runs(const para* p, std::vector<bool>* rtl = nullptr) {
    std::vector<std::string> out;
    for (const html::text_run& r : p->runs) {
        out.push_back(run_text(r));
        if (rtl) rtl->push_back(r.rtl != 0);
    }
    return out;
}

TEST(ParaLines, HebrewInAnLtrParagraphIsReversedAndRestored) {
    html::recording_view view;
    const char16_t text[] = u"ab \u05D0\u05D1 \u05D2\u05D3 cd";
    tool::handle<para> p(make_para(nullptr, "", text));
    lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->runs.size(), 7);
    // Visual order: the second Hebrew word stands left of the first.
    std::vector<bool> rtl;
    std::vector<std::string> order = visual_runs(p.ptr(), &rtl);
    EXPECT_EQ(order[0], "ab");
    EXPECT_EQ(order[2], "??");
    EXPECT_EQ(p->runs[2].text[0], char16_t(0x05D2));
    EXPECT_EQ(p->runs[4].text[0], char16_t(0x05D0));
    EXPECT_TRUE(rtl[2]);
    EXPECT_TRUE(rtl[4]);
    EXPECT_FALSE(rtl[0]);
    EXPECT_FALSE(rtl[6]);
    EXPECT_EQ(p->runs[2].x, 30);
    EXPECT_EQ(p->runs[4].x, 60);
    // A second layout puts the runs back into logical order before ordering them again.
    p->lines.clear();
    p->layout_flags = 0;
    lay_out(view, p.ptr(), 180);
    EXPECT_EQ(p->runs[2].text[0], char16_t(0x05D2));
    EXPECT_EQ(p->runs[4].text[0], char16_t(0x05D0));
    html::sort_text_runs(p->runs.head(), p->runs.size());
    EXPECT_EQ(p->runs[2].text[0], char16_t(0x05D0));
}

// Runs rewritten line by line in visual order go back to 0, 1, 2, ... of their order keys.
TEST(ParaLines, RunsReorderedPerLineSortBackToLogicalOrder) {
    html::recording_view view;
    const char16_t text[] = u"ab \u05D0\u05D1 \u05D2\u05D3 cd \u05D4\u05D5 ef \u05D6\u05D7 gh";
    tool::handle<para> p(make_para(nullptr, "", text));
    lay_out(view, p.ptr(), 70);
    ASSERT_GT(p->lines.size(), 1);
    bool reordered = false;
    for (int i = 0; i < p->runs.size(); ++i)
        reordered = reordered || int(p->runs[i].index) != i;
    EXPECT_TRUE(reordered);
    html::sort_text_runs(p->runs.head(), uint32_t(p->runs.size()));
    for (int i = 0; i < p->runs.size(); ++i)
        EXPECT_EQ(int(p->runs[i].index), i);
}

TEST(ParaLines, LatinWordInAnRtlParagraph) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "direction: rtl", u"\u05D0\u05D1 ab"));
    lay_out(view, p.ptr(), 100);
    ASSERT_EQ(p->runs.size(), 3);
    EXPECT_EQ(run_text(p->runs[0]), "ab");
    EXPECT_FALSE(p->runs[0].rtl);
    EXPECT_EQ(p->runs[2].text[0], char16_t(0x05D0));
    EXPECT_TRUE(p->runs[2].rtl);
    EXPECT_EQ(p->runs[0].x, 50); // aligned right
    EXPECT_EQ(p->runs[2].x, 80);
}

// A right-to-left word keeps its direction on the line whatever follows it: the line is
// ordered, and the word drawn, as right-to-left (a paragraph of no set direction takes its
// direction from its first strong character).
TEST(ParaLines, RtlWordBeforeLatinTextKeepsItsDirection) {
    struct line_case {
        const char* css;
        const char16_t* text;
        std::vector<std::string> order; // the runs in visual order
        std::vector<bool> rtl;
    };
    const line_case cases[] = {
        {"direction: ltr", u"\u05D0\u05D1 a", {"??", " ", "a"}, {true, false, false}},
        {"direction: ltr", u"\u0633\u0644 ab", {"??", " ", "ab"}, {true, false, false}},
        {"", u"\u05D0\u05D1 a", {"a", " ", "??"}, {false, true, true}},
        {"", u"a \u05D0\u05D1", {"a", " ", "??"}, {false, false, true}},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.css);
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        html::recording_view view;
        tool::handle<para> p(make_para(nullptr, c.css, c.text));
        lay_out(view, p.ptr(), 200);
        EXPECT_TRUE(p->has_rtl_runs);
        std::vector<bool> rtl;
        EXPECT_EQ(visual_runs(p.ptr(), &rtl), c.order);
        EXPECT_EQ(rtl, c.rtl);
    }
}

TEST(ParaLines, EmptyParagraphHeight) {
    html::recording_view view;
    tool::handle<para> normal(make_para(nullptr, "", u""));
    tool::handle<para> pre(make_para(nullptr, "white-space: pre-wrap", u""));
    lay_out(view, normal.ptr(), 100);
    lay_out(view, pre.ptr(), 100);
    EXPECT_EQ(normal->content_size.height, 0);
    EXPECT_EQ(pre->content_size.height, 20);
    EXPECT_EQ(normal->first_line_baseline(&view), 15);
}

TEST(ParaLines, VerticalAlignOfTheParagraphMovesItsLines) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "vertical-align: bottom", u"ab"));
    lay_out(view, p.ptr(), 100);
    p->apply_height(&view, 50);
    EXPECT_EQ(p->lines[0].natural_top, 0);
    EXPECT_EQ(p->lines[0].top, 30);
    tool::handle<para> m(make_para(nullptr, "vertical-align: middle", u"ab"));
    lay_out(view, m.ptr(), 100);
    m->apply_height(&view, 50);
    EXPECT_EQ(m->lines[0].top, 15);
}

} // namespace

namespace {

TEST(ParaLines, FlexEdgesOfAnInlineBlockTakeTheLinesFreeWidth) {
    html::recording_view view;
    tool::handle<html::para> p(layout_test::make_para(nullptr, "text-align: right", u"ab"));
    layout_test::sized_block* b = layout_test::make_block(
        p.ptr(), "display: inline-block; margin-left: 1*; margin-right: 1*", 30, 30, 20, 20);
    layout_test::lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->lines.size(), 1);
    // 150 px free, shared by the two margins; the line is then aligned left.
    EXPECT_EQ(b->margins.left, 75);
    EXPECT_EQ(b->margins.right, 75);
    EXPECT_EQ(p->runs[0].x, 0);
    EXPECT_EQ(p->runs[1].width, 180);
    EXPECT_EQ(b->content_origin.x, 95);
}

// The lines and runs of a paragraph and its height, as the layout dump gives them.
std::string lines_of(const para* p) {
    tool::string out;
    html::append_paragraph_lines(out, p, 0);
    return std::string(out.c_str()) + "height " + std::to_string(p->content_size.height);
}

struct width_change_case {
    const char* css;
    const char16_t* text;
    int first_width;
    int second_width;
};

// A paragraph laid out at one width and then at another has the lines, runs and height of a
// first layout at the second width: when its lines stay (each one fits both widths) and only
// their alignment moves, and when they break anew.
TEST(ParaLines, LaidOutAgainAtAnotherWidthAsAtAFirstLayout) {
    const width_change_case cases[] = {
        {"", u"aaa bbb", 200, 300},
        {"", u"aaa bbb", 300, 120},
        {"text-align: right", u"aaa bbb ", 200, 300},
        {"text-align: center", u"aaa bbb", 200, 301},
        {"text-align: center", u"aaa bbb", 301, 90},
        {"text-align: right; white-space: pre", u"ab\rcdef\rg", 100, 150},
        {"text-indent: 10%; text-align: right", u"aaa", 100, 200},
        {"text-indent: 10%", u"aaa", 100, 200},
        {"text-indent: 15px; text-align: center", u"abc", 100, 60},
        // Lines that break anew: a narrower width, a wider one, justified text.
        {"", u"aaa bbb ccc", 200, 75},
        {"", u"aaa bbb ccc", 75, 200},
        {"text-align: right", u"aaa bbb ccc", 75, 69},
        {"text-align: justify", u"aaa bbb ccc ddd", 150, 140},
        {"white-space: nowrap; text-align: center", u"abcdefghij", 50, 60},
        {"direction: rtl", u"abc def", 100, 150},
    };
    html::recording_view view;
    for (const width_change_case& c : cases) {
        SCOPED_TRACE(c.css);
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        SCOPED_TRACE(std::to_string(c.first_width) + " then " + std::to_string(c.second_width));
        tool::handle<para> fresh(make_para(nullptr, c.css, c.text));
        lay_out(view, fresh.ptr(), c.second_width);
        tool::handle<para> p(make_para(nullptr, c.css, c.text));
        lay_out(view, p.ptr(), c.first_width);
        lay_out(view, p.ptr(), c.second_width);
        EXPECT_EQ(lines_of(p.ptr()), lines_of(fresh.ptr()));
        EXPECT_EQ(p->intrinsic[html::intrinsic_height], fresh->intrinsic[html::intrinsic_height]);
    }
}

} // namespace
