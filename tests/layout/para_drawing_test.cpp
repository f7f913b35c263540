// Paragraph drawing over the test face (every glyph a box 9 pixels wide in a 10-pixel cell, 20
// high, ascent 15): plain runs, a selection, decorations, span boxes over a line break, the
// ellipsis and right-to-left lines.
#include "dom/html_selection.h"
#include "layout/paragraph/para_drawing.h"
#include "tests/layout/paint_fixtures.h"
#include "tests/layout/para_fixtures.h"
#include "tests/support/golden_images.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using html::para;
using layout_test::canvas;
using layout_test::lay_out;
using layout_test::make_para;
using layout_test::make_span;

constexpr uint32_t rgb_white = layout_test::rgb_white;
constexpr uint32_t rgb_black = layout_test::rgb_black;
constexpr uint32_t rgb_red = layout_test::rgb_red;
constexpr uint32_t rgb_blue = layout_test::rgb_blue;

// A paragraph of black text laid out at the width.
tool::handle<para> black_para(html::view& v, const char* css, const char16_t* text, int width) {
    tool::handle<para> p(make_para(nullptr, css, text));
    static_cast<layout_test::styled_para*>(p.ptr())->own->chars.color = layout_test::engine_black;
    lay_out(v, p.ptr(), width);
    return p;
}

html::style* own(para* p) {
    return static_cast<layout_test::styled_para*>(p)->own.ptr();
}

TEST(ParaDrawing, RunsStandOnTheirBaseline) {
    html::recording_view view;
    tool::handle<para> p = black_para(view, "", u"ab cd", 200);
    canvas c(80, 40);
    p->draw_text_runs(&view, *c.surface, nullptr, gool::point(5, 5));
    EXPECT_EQ(c.rgb(5, 5), rgb_black);   // 'a' from its cell's top-left
    EXPECT_EQ(c.rgb(13, 24), rgb_black); // to its last inked column and row
    EXPECT_EQ(c.rgb(14, 10), rgb_white); // the cell's last column
    EXPECT_EQ(c.rgb(5, 25), rgb_white);  // below the line
    EXPECT_EQ(c.rgb(30, 10), rgb_white); // the space
    EXPECT_EQ(c.rgb(35, 10), rgb_black); // 'c'
    EXPECT_TRUE(c.write("para_runs.png"));
}

TEST(ParaDrawing, SelectionFromMidWordToMidWord) {
    html::recording_view view;
    tool::handle<para> p = black_para(view, "", u"abc def", 200);
    own(p.ptr())->chars.selection_color = layout_test::engine_red;
    own(p.ptr())->chars.selection_background_color = layout_test::engine_blue;
    p->drop_style();
    html::selection sel(p.ptr());
    sel.kind = html::selection_text;
    sel.anchor = html::bookmark(p.ptr(), 1);
    sel.caret = html::bookmark(p.ptr(), 5);
    sel.anchor_first = 1;
    view.current_selection = &sel;
    canvas c(90, 30);
    p->draw_text_runs(&view, *c.surface, nullptr, gool::point(0, 0));
    view.current_selection = nullptr;
    // "a" plain, "bc" and the space selected, "d" selected, "ef" plain.
    struct probe {
        int x;
        uint32_t rgb;
    };
    const probe probes[] = {{4, rgb_black},  {9, rgb_white},  {14, rgb_red},  {24, rgb_red},
                            {29, rgb_blue},  {34, rgb_blue},  {44, rgb_red},  {49, rgb_blue},
                            {54, rgb_black}, {59, rgb_white}, {64, rgb_black}};
    for (const probe& q : probes)
        EXPECT_EQ(c.rgb(q.x, 10), q.rgb) << "x " << q.x;
    EXPECT_TRUE(c.write("para_selection.png"));
}

TEST(ParaDrawing, DecorationRows) {
    struct decoration_case {
        int32_t codes;
        std::vector<int> rows; // inked rows of the cell's empty last column, from the line top
    };
    // Baseline 15, ascent 15: underline at 16, the second line at 18, overline at 1,
    // line-through at 15 - 7 + 2.
    const decoration_case cases[] = {
        {1, {16}}, {2, {16, 18}}, {4, {1}}, {8, {10}}, {1 | 4 | 8, {1, 10, 16}}};
    for (const decoration_case& dc : cases) {
        SCOPED_TRACE(dc.codes);
        html::recording_view view;
        tool::handle<para> p = black_para(view, "", u"ab", 200);
        own(p.ptr())->rect.text_decoration = dc.codes;
        p->drop_style();
        canvas c(40, 30);
        p->draw_text_runs(&view, *c.surface, nullptr, gool::point(0, 5));
        for (int row = 0; row < 20; ++row) {
            bool inked = std::find(dc.rows.begin(), dc.rows.end(), row) != dc.rows.end();
            EXPECT_EQ(c.rgb(9, 5 + row), inked ? rgb_black : rgb_white) << "row " << row;
        }
        // The lines end with the run.
        EXPECT_EQ(c.rgb(20, 5 + dc.rows[0]), rgb_white);
    }
}

// Spans nested twenty deep under sub and super alignments, then a sibling of an inner span:
// line layout and drawing take each span's offset along the chain of spans before it, and
// every glyph stands where the span's own offset (the climb to the paragraph) puts it.
TEST(ParaDrawing, NestedSpansStandAtTheirBaselineOffsets) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"a"));
    own(p.ptr())->chars.color = layout_test::engine_black;
    // The vertical-align codes super, super, sub, baseline, text-top, text-bottom, then sub
    // three times (text-top and text-bottom shift nothing in one face, but pass their parent's
    // shift on).
    const int32_t aligns[] = {128, 128, 112, 64, 80, 96, 112, 112, 112};
    std::vector<para*> spans;
    para* parent = p.ptr();
    for (int i = 0; i < 20; ++i) {
        para* span = make_span(parent, "", u"b");
        own(span)->chars.color = layout_test::engine_black;
        own(span)->rect.vertical_align = aligns[i % 9];
        spans.push_back(span);
        parent = span;
    }
    // A sibling of the fourth span, after the whole chain: its offset is over the third's.
    para* sibling = make_span(spans[2], "", u"c");
    own(sibling)->chars.color = layout_test::engine_black;
    own(sibling)->rect.vertical_align = 128;
    spans.push_back(sibling);
    lay_out(view, p.ptr(), 600);
    ASSERT_EQ(p->lines.size(), 1);
    const html::para_seg& line = p->lines[0];

    // The line holds the highest and the lowest glyph.
    int32_t above = 15, below = 5;
    for (para* span : spans) {
        int offset = span->baseline_offset(&view);
        above = std::max(above, 15 - offset);
        below = std::max(below, 5 + offset);
    }
    EXPECT_GT(above, 15);
    EXPECT_GT(below, 5);
    EXPECT_EQ(line.baseline, above);
    EXPECT_EQ(line.height, above + below);

    canvas c(400, 200);
    const gool::point origin(5, 20);
    p->draw_text_runs(&view, *c.surface, nullptr, origin);
    EXPECT_TRUE(c.write("para_nested_span_offsets.png"));
    for (size_t i = 0; i < spans.size(); ++i) {
        const html::text_run* run = nullptr;
        for (int k = 0; k < p->runs.size() && !run; ++k)
            if (p->runs[k].element == spans[i]) run = &p->runs[k];
        ASSERT_NE(run, nullptr) << "span " << i;
        int x = origin.x + run->x + 2;
        int top = origin.y + line.top + line.baseline - 15 + spans[i]->baseline_offset(&view);
        EXPECT_EQ(c.rgb(x, top), rgb_black) << "span " << i;
        EXPECT_EQ(c.rgb(x, top + 19), rgb_black) << "span " << i;
        EXPECT_EQ(c.rgb(x, top - 1), rgb_white) << "span " << i;
        EXPECT_EQ(c.rgb(x, top + 20), rgb_white) << "span " << i;
    }
}

// A span with left and right borders broken over two lines: its left border on the first
// fragment only, its right border on the last only; top and bottom on both.
TEST(ParaDrawing, SpanBordersOnFirstAndLastFragments) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"aa "));
    own(p.ptr())->chars.color = layout_test::engine_black;
    para* span = make_span(p.ptr(), "", u"bb cc");
    html::style* ss = own(span);
    ss->chars.color = layout_test::engine_black;
    for (int side : {html::side_left, html::side_right, html::side_top, html::side_bottom}) {
        ss->rect.border_style[side] = html::border_solid;
        ss->rect.border_width[side] = html::size_value::from_pixels(2);
        ss->rect.border_color[side] = layout_test::engine_red;
    }
    (void)p->append_text(html::wchars(u" dd", 3));
    lay_out(view, p.ptr(), 64);
    ASSERT_EQ(p->lines.size(), 2);

    tool::array<html::span_fragment> fragments;
    html::span_fragments(&view, p.ptr(), span, gool::point(10, 10), fragments);
    ASSERT_EQ(fragments.size(), 2);
    EXPECT_TRUE(fragments[0].first);
    EXPECT_FALSE(fragments[0].last);
    EXPECT_FALSE(fragments[1].first);
    EXPECT_TRUE(fragments[1].last);
    // One line height each, the second below the first.
    EXPECT_EQ(fragments[0].area.height(), 20);
    EXPECT_EQ(fragments[1].area.height(), 20);
    EXPECT_GT(fragments[1].area.top, fragments[0].area.bottom);

    canvas c(100, 60);
    p->draw_text_runs(&view, *c.surface, nullptr, gool::point(10, 10));
    EXPECT_TRUE(c.write("para_span_borders.png"));
    const gool::rect& a = fragments[0].area;
    const gool::rect& b = fragments[1].area;
    int mid_a = (a.top + a.bottom) / 2, mid_b = (b.top + b.bottom) / 2;
    EXPECT_EQ(c.rgb(a.left - 1, mid_a), rgb_red) << "left border of the first fragment";
    EXPECT_EQ(c.rgb(a.left - 2, mid_a), rgb_red);
    EXPECT_NE(c.rgb(a.right + 1, mid_a), rgb_red) << "no right border on the first line";
    EXPECT_NE(c.rgb(b.left - 1, mid_b), rgb_red) << "no left border on the second line";
    EXPECT_EQ(c.rgb(b.right + 1, mid_b), rgb_red) << "right border of the last fragment";
    EXPECT_EQ(c.rgb(a.left + 3, a.top - 1), rgb_red) << "top border of the first fragment";
    EXPECT_EQ(c.rgb(b.left + 3, b.bottom + 2), rgb_red) << "bottom border of the last";
}

// text-overflow ellipsis under nowrap keeps the longest prefix that fits with "..." after it;
// without the ellipsis the text runs on past the box.
TEST(ParaDrawing, EllipsisUnderNowrap) {
    struct ellipsis_case {
        const char* css;
        bool ellipsis;
        int32_t text_overflow;
    };
    const ellipsis_case cases[] = {
        {"white-space: nowrap", true, 1}, {"white-space: nowrap", false, 255}, {"", false, 1}};
    for (const ellipsis_case& ec : cases) {
        SCOPED_TRACE(testing::Message() << ec.css << " " << ec.text_overflow);
        html::recording_view view;
        tool::handle<para> p(make_para(nullptr, ec.css, u"abcdefghij"));
        own(p.ptr())->chars.color = layout_test::engine_black;
        own(p.ptr())->rect.text_overflow = ec.text_overflow;
        lay_out(view, p.ptr(), 50);
        canvas c(140, 30);
        p->draw_text_runs(&view, *c.surface, nullptr, gool::point(10, 5));
        // "ab" then three dots: inked cells at 10, 20 (the prefix) and 30, 40, 50 (the dots).
        if (ec.ellipsis) {
            for (int x : {10, 20, 30, 40, 50, 58})
                EXPECT_EQ(c.rgb(x, 15), rgb_black) << x;
            EXPECT_EQ(c.rgb(60, 15), rgb_white);
            EXPECT_EQ(c.rgb(75, 15), rgb_white);
        } else {
            EXPECT_EQ(c.rgb(75, 15), rgb_black);
            EXPECT_EQ(c.rgb(105, 15), rgb_black);
        }
    }
}

TEST(ParaDrawing, EllipsisRightToLeft) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "white-space: nowrap; direction: rtl", u"abcdefghij"));
    own(p.ptr())->chars.color = layout_test::engine_black;
    own(p.ptr())->rect.text_overflow = 1;
    lay_out(view, p.ptr(), 50);
    canvas c(140, 30);
    p->draw_text_runs(&view, *c.surface, nullptr, gool::point(40, 5));
    EXPECT_TRUE(c.write("para_ellipsis_rtl.png"));
    // Nothing outside the box on either side; the box is inked from its left edge.
    EXPECT_EQ(c.count(rgb_black, 0, 0, 39, 29), 0);
    EXPECT_EQ(c.count(rgb_black, 90, 0, 139, 29), 0);
    EXPECT_EQ(c.rgb(40, 15), rgb_black);
}

TEST(ParaDrawing, RightToLeftLineStandsAtTheRight) {
    html::recording_view view;
    tool::handle<para> p = black_para(view, "direction: rtl", u"ab", 100);
    canvas c(120, 30);
    p->draw_text_runs(&view, *c.surface, nullptr, gool::point(0, 0));
    EXPECT_EQ(c.count(rgb_black, 0, 0, 79, 29), 0);
    EXPECT_EQ(c.rgb(80, 10), rgb_black);
    EXPECT_EQ(c.rgb(98, 10), rgb_black);
}

// A relatively positioned span paints in its own pass, at its offset; the paragraph's pass
// leaves its runs out.
TEST(ParaDrawing, RelativeSpanPaintsOnlyInItsOwnPass) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"aa "));
    own(p.ptr())->chars.color = layout_test::engine_black;
    para* span = make_span(p.ptr(), "position: relative; top: 20px", u"bb");
    own(span)->chars.color = layout_test::engine_red;
    lay_out(view, p.ptr(), 200);
    canvas c(100, 60);
    p->draw_text_runs(&view, *c.surface, nullptr, gool::point(0, 0));
    EXPECT_EQ(c.rgb(4, 10), rgb_black);
    EXPECT_EQ(c.count(rgb_red, 0, 0, 99, 59), 0);
    p->draw_text_runs(&view, *c.surface, span, gool::point(0, 0));
    EXPECT_EQ(c.rgb(34, 30), rgb_red); // "bb" 20 pixels lower
    EXPECT_EQ(c.rgb(34, 5), rgb_white);
}

} // namespace
namespace {

// The text document, its second paragraph selected from mid word to mid word: the test face's
// boxes fill the 16-px cell of each glyph, each line 20 px high, so lines stand apart; the
// ellipsis paragraph paints its background between the glyph boxes and ends in "...".
TEST(ParaDrawing, TextGolden) {
    auto page = test_support::render_document(test_support::paint_document_text("text"),
                                              gool::size(320, 270));
    auto* selected = static_cast<para*>(page->by_id(u"selected"));
    html::block* ellipsis = page->by_id(u"ellipsis");
    ASSERT_TRUE(selected && ellipsis);
    html::selection sel(selected);
    sel.kind = html::selection_text;
    sel.anchor = html::bookmark(selected, 2);
    sel.caret = html::bookmark(selected, 9);
    sel.anchor_first = 1;
    page->view.current_selection = &sel;
    page->repaint();
    page->view.current_selection = nullptr;

    gool::rect box = ellipsis->view_rect(&page->view);
    int middle = box.top + 10;
    EXPECT_EQ(page->rgb(box.left + 3, middle), 0x000000u);  // 'a'
    EXPECT_EQ(page->rgb(box.left + 7, middle), 0xEEEEEEu);  // its cell's last column
    EXPECT_EQ(page->rgb(box.left + 3, box.top), 0xEEEEEEu); // above the glyph boxes
    EXPECT_EQ(page->rgb(box.right + 1, middle), 0xFFFFFFu); // nothing past the box
    gool::rect line = selected->view_rect(&page->view);
    EXPECT_EQ(page->rgb(line.left + 3, line.top + 10), 0x000000u); // 's' plain
    // 'l' selected: its cell's last column in the selection background.
    uint32_t marked = page->rgb(line.left + 16 + 7, line.top + 10);
    EXPECT_NE(marked, 0x000000u);
    EXPECT_NE(marked, 0xFFFFFFu);
    EXPECT_EQ(page->rgb(line.left + 7, line.top + 10), 0xFFFFFFu); // 's' plain
    EXPECT_TRUE(test_support::matches_golden("text", *page->image));
}

} // namespace
