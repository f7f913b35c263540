// Paragraph content changes over the test face: the update that replacing the text queues,
// measuring again after invalidation, moving text with its inline children, the split of a
// paragraph, and the lines that page breaks keep together.
#include "dom/html_blocks.h"
#include "tests/layout/para_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::para;
using layout_test::lay_out;
using layout_test::make_para;
using layout_test::make_span;

// The copy goes by pointer and length, so no terminator is needed. An inline child shows in it as
// one U+E000 character, which the expected strings below spell out.
std::u16string text_of(const html::block* e) {
    return std::u16string(e->text.head(), size_t(e->text.size()));
}

// The text changes two spans deep, yet the one recorded request must carry the uid of p, not that
// of inner or outer.
TEST(ParaContent, SetTextQueuesOneUpdateForTheOutermostTextElement) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"ab"));
    para* outer = make_span(p.ptr(), "", u"cd");
    para* inner = make_span(outer, "", u"ef");
    // Drops what building the tree may have recorded, so the count below and calls[0] belong to
    // set_text alone.
    view.clear_calls();
    EXPECT_TRUE(inner->set_text(&view, html::wchars(u"xyz", 3)));
    EXPECT_EQ(text_of(inner), u"xyz");
    ASSERT_EQ(view.count_of("request_element_update"), 1);
    EXPECT_EQ(view.calls[0], tool::string::format("request_element_update relayout %d", p->uid));
}

TEST(ParaContent, InvalidateAllMeasuresAgain) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"ab cd"));
    para* span = make_span(p.ptr(), "", u"ef");
    lay_out(view, p.ptr(), 100);
    // The four runs are "ab", the space, "cd" and the span's "ef": runs break at spaces and at
    // element borders.
    ASSERT_EQ(p->runs.size(), 4);
    p->invalidate_all();
    EXPECT_TRUE(p->runs.is_empty());
    EXPECT_TRUE(p->lines.is_empty());
    EXPECT_TRUE(p->is_style_unresolved());
    EXPECT_TRUE(span->is_style_unresolved());
    EXPECT_EQ(p->intrinsic[html::intrinsic_min_width], html::UNDEFINED_SIZE);
    EXPECT_EQ(p->intrinsic[html::intrinsic_fourth], html::UNDEFINED_SIZE);
    // New text measures anew.
    p->text[0] = u'w';
    lay_out(view, p.ptr(), 100);
    EXPECT_EQ(p->runs.size(), 4);
    EXPECT_EQ(p->runs[0].text[0], u'w');
    // Seven characters of 10 each, "wb cd" and the span's "ef", on one unbroken line.
    EXPECT_EQ(p->intrinsic[html::intrinsic_max_width], 70);
}

// A shallow invalidation keeps the measured runs; only the deep one discards runs and lines. The
// style is fetched between the two calls so that the deep one does not start from the state the
// shallow one left.
TEST(ParaContent, InvalidateStyleDeepDropsRunsAndLines) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"ab"));
    lay_out(view, p.ptr(), 100);
    p->invalidate_style(false);
    EXPECT_FALSE(p->runs.is_empty());
    p->get_style(&view);
    p->invalidate_style(true);
    EXPECT_TRUE(p->runs.is_empty());
    EXPECT_TRUE(p->lines.is_empty());
}

TEST(ParaContent, AdoptingKeepsTextAndChildrenInOrder) {
    html::recording_view view;
    tool::handle<para> source(make_para(nullptr, "", u"a"));
    para* child = make_span(source.ptr(), "", u"c");
    source->append_string(tool::ustring(u"b"));
    for (bool at_front : {false, true}) {
        SCOPED_TRACE(at_front);
        tool::handle<para> from(make_para(nullptr, "", u"a"));
        // The handle keeps its own hold on the span while it changes parents, so the pointer
        // comparisons below refer to a live element.
        tool::handle<para> moved(make_span(from.ptr(), "", u"c"));
        from->append_string(tool::ustring(u"b"));
        tool::handle<para> to(make_para(nullptr, "", at_front ? u"" : u"x"));
        to->adopt_children(&view, from.ptr(), at_front);
        // The child's U+E000 travels with the text and keeps its place between "a" and "b", which
        // is what ties children[0] to its position.
        std::u16string expected = at_front ? u"a\uE000b" : u"xa\uE000b";
        EXPECT_EQ(text_of(to.ptr()), expected);
        ASSERT_EQ(to->children.size(), 1);
        EXPECT_EQ(to->children[0].ptr(), moved.ptr());
        EXPECT_EQ(moved->parent, to.ptr());
        EXPECT_TRUE(from->text.is_empty());
        EXPECT_TRUE(from->children.is_empty());
        lay_out(view, to.ptr(), 100);
        // With an empty target the runs are "a", the span's "c", "b", so run 1 is the span's.
        // Otherwise "x" and "a" come first and run 0 belongs to the target itself.
        EXPECT_EQ(to->runs[at_front ? 1 : 0].element, at_front ? moved.ptr() : to.ptr());
    }
    (void)child;
}

TEST(ParaContent, TakeContentSwapsWithTheFirstTextHolder) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"old"));
    lay_out(view, p.ptr(), 100);
    tool::handle<html::block> wrapper(new html::block_container(html::tag_div));
    para* holder = make_para(wrapper.ptr(), "", u"new");
    // The span puts U+E000 at the end of the holder's text, so the paragraph must receive "new"
    // plus that character, and the child with it.
    make_span(holder, "", u"s");
    p->take_content(&view, wrapper.ptr());
    EXPECT_EQ(text_of(p.ptr()), u"new\uE000");
    ASSERT_EQ(p->children.size(), 1);
    EXPECT_EQ(p->children[0]->parent, p.ptr());
    // The contents are exchanged, not copied: the holder ends up with the paragraph's former text.
    EXPECT_EQ(text_of(holder), u"old");
    EXPECT_TRUE(p->runs.is_empty());
}

TEST(ParaContent, SplitLeavesNoDuplicate) {
    html::recording_view view;
    tool::handle<html::block> parent(new html::block_container(html::tag_div));
    para* p = make_para(parent.ptr(), "", u"abcdef");
    tool::handle<html::block> other(new html::block_container(html::tag_div));
    // Nothing is there to insert from the empty block, so what remains visible is the split at
    // index 3: "abc" stays in front and "def" goes into a following sibling.
    p->insert_content_from(3, other.ptr(), 0, 0);
    ASSERT_GE(parent->children.size(), 2);
    EXPECT_EQ(text_of(parent->children[0].ptr()), u"abc");
    EXPECT_EQ(text_of(parent->children[1].ptr()), u"def");
    EXPECT_TRUE(p->runs.is_empty());
}

TEST(ParaContent, PageBreaksKeepCutLinesTogether) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"aaa bbb ccc"));
    // Two words with their space take 70, more than 40, so each word gets a line of its own.
    lay_out(view, p.ptr(), 40); // three lines of 20 at 0, 20, 40
    ASSERT_EQ(p->lines.size(), 3);
    // Ranges here include both ends: a 20-high line at 20 covers rows 20 to 39. That is why bottom
    // 39 still cuts the second line, while bottom 40 touches the first row of the third and keeps
    // 40 to 59.
    struct page_case {
        int top, bottom, height;
        bool kept;
        int keep_top, keep_bottom;
    };
    const page_case cases[] = {
        {0, 29, 30, true, 20, 39}, // the bottom cuts the second line
        {0, 29, 20, true, 20, 39}, // a page as tall as the line
        {0, 29, 19, false, 0, -1}, // the line is taller than the page
        {0, 39, 40, true, 20, 39}, // the bottom on the line's last row
        {0, 40, 41, true, 40, 59}, {100, 200, 100, false, 0, -1},
    };
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.bottom);
        // A start above the end marks an empty range. It must be set anew for each case, because a
        // call that keeps nothing leaves it as it was passed or empty.
        gool::range keep(0, -1);
        p->adjust_page_break(&view, c.top, c.bottom, keep, c.height);
        EXPECT_EQ(keep.start <= keep.end, c.kept);
        if (c.kept) {
            EXPECT_EQ(keep.start, c.keep_top);
            EXPECT_EQ(keep.end, c.keep_bottom);
        }
    }
    EXPECT_TRUE(p->fits_vertical_range(&view, gool::range(20, 39)));
    // A line taller than the band ends the walk: it answers whether it meets the band.
    EXPECT_FALSE(p->fits_vertical_range(&view, gool::range(25, 35)));
    // Both bands are 11 rows high, less than a line, so the first line, rows 0 to 19, decides: it
    // misses 25 to 35 but meets 5 to 15.
    EXPECT_TRUE(p->fits_vertical_range(&view, gool::range(5, 15)));
}

} // namespace

namespace {

TEST(ParaContent, AppendedTextIsMeasuredAgain) {
    html::recording_view view;
    tool::handle<html::para> p(layout_test::make_para(nullptr, "", u"ab"));
    layout_test::lay_out(view, p.ptr(), 100);
    ASSERT_EQ(p->runs.size(), 1);
    // Enough text to move the text's storage.
    p->append_string(tool::ustring(u"cdefghijklmnopqrstuvwxyz abc"));
    layout_test::lay_out(view, p.ptr(), 100);
    ASSERT_EQ(p->runs.size(), 3);
    // The run points into the paragraph's text instead of holding a copy, so after the storage
    // moves it must point at the new head.
    EXPECT_EQ(p->runs[0].text, p->text.head());
    // "ab" and the 24 appended letters join into one word of 26. At 260 wide it overflows the 100
    // and stands alone, which sends "abc" to the second line.
    EXPECT_EQ(p->runs[0].length, 26);
    EXPECT_EQ(p->lines.size(), 2);
}

} // namespace

namespace {

TEST(ParaContent, ChangesInsideASpanAreMeasuredAgain) {
    html::recording_view view;
    tool::handle<html::para> p(layout_test::make_para(nullptr, "", u"a "));
    html::para* span = layout_test::make_span(p.ptr(), "", u"b ");
    layout_test::make_span(span, "", u"inner");
    layout_test::lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->runs.size(), 5);
    // The inner span leaves and is freed; only the span above it hears of it.
    span->remove_child(span->children[0].ptr());
    span->append_string(tool::ustring(u"cdefghijklmnopqrstuvwxyz"));
    // Emptying the lines and flags by hand asks for a new layout without touching the runs. The
    // run count is five before and after, so the element and length of run 4 are what prove that
    // the text was measured again.
    p->lines.clear();
    p->layout_flags = 0;
    layout_test::lay_out(view, p.ptr(), 200);
    ASSERT_EQ(p->runs.size(), 5);
    EXPECT_EQ(p->runs[4].element, span);
    EXPECT_EQ(p->runs[4].length, 24);
}

} // namespace
