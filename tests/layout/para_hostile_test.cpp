// Paragraph texts that would take quadratic time, deep recursion or overflowing positions in
// careless line layout: a word of a million characters, 100,000 words, a justified line 2^28 px
// wide and inline spans nested as deep as the tree builder lets them.
#include "dom/html_tree_builder.h"
#include "tests/layout/para_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::para;
using layout_test::lay_out;
using layout_test::make_block;
using layout_test::make_para;
using layout_test::make_span;

TEST(ParaHostile, WordOfAMillionCharacters) {
    html::recording_view view;
    std::u16string word(1000000, u'w');
    for (const char* css : {"", "text-wrap: unrestricted"}) {
        SCOPED_TRACE(css);
        tool::handle<para> p(make_para(nullptr, css, word.c_str()));
        lay_out(view, p.ptr(), 100);
        if (css[0]) {
            // Nine characters a line; the last character joins the last full line.
            EXPECT_EQ(p->lines.size(), 1000000 / 9);
        } else {
            ASSERT_EQ(p->lines.size(), 1);
            EXPECT_EQ(p->lines[0].width, 10000000); // past 16 bits, exact
            EXPECT_EQ(p->intrinsic[html::intrinsic_min_width], 10000000);
        }
    }
}

TEST(ParaHostile, AHundredThousandWords) {
    html::recording_view view;
    std::u16string text;
    for (int i = 0; i < 100000; ++i)
        text += u"abcd ";
    tool::handle<para> p(make_para(nullptr, "text-align: justify", text.c_str()));
    lay_out(view, p.ptr(), 105); // two words a line
    EXPECT_EQ(p->lines.size(), 50000);
    EXPECT_EQ(p->content_size.height, 50000 * 20);
    EXPECT_EQ(p->lines.last().top, 49999 * 20);
}

TEST(ParaHostile, JustifiedLineTwoToThe28PixelsWide) {
    html::recording_view view;
    const int wide = 1 << 28;
    tool::handle<para> p(make_para(nullptr, "text-align: justify", u"a "));
    make_block(p.ptr(), "display: inline-block", 200000000, 200000000, 20, 20);
    p->append_string(tool::ustring(u" b "));
    make_block(p.ptr(), "display: inline-block", 100000000, 100000000, 20, 20);
    lay_out(view, p.ptr(), wide);
    ASSERT_EQ(p->lines.size(), 2);
    // 200,000,040 px on the first line; 68,435,416 extra over the two spaces before its last.
    EXPECT_EQ(p->lines[0].width, 200000040);
    EXPECT_EQ(p->runs[1].width, 10 + 34217708);
    EXPECT_EQ(p->runs[3].width, 10 + 34217708);
    EXPECT_EQ(p->runs[4].x, 20 + 34217708 + 200000000 + 10 + 34217708);
}

TEST(ParaHostile, SpansNestedToTheTreeBuildersLimit) {
    html::recording_view view;
    tool::handle<para> p(make_para(nullptr, "", u"a"));
    para* at = p.ptr();
    const int depth = html::tree_builder::nesting_limit;
    for (int i = 0; i < depth; ++i)
        at = make_span(at, "padding-left: 1px", u"b");
    lay_out(view, p.ptr(), 100);
    EXPECT_EQ(p->runs.size(), depth + 1);
    // Each span opens at its own run with its own padding.
    EXPECT_EQ(p->runs[1].lead, 1);
    EXPECT_EQ(p->runs[depth].lead, 1);
    p->invalidate_all();
    EXPECT_TRUE(at->is_style_unresolved());
}

} // namespace
