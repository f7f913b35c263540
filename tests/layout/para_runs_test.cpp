// A paragraph's text runs over the test face: where runs are cut, what each measures, the break
// rule, text-transform, narrow spaces, unrestricted wrapping, the intrinsic widths and the
// ordering of runs by index.
#include "core/tool_bidi.h"
#include "core/tool_utf.h"
#include "graphics/gool_surface.h"
#include "tests/layout/para_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using layout_test::make_para;
using layout_test::make_span;
using layout_test::run_text;

struct run_case {
    const char* css;
    const char16_t* text;
    std::vector<const char*> texts;
    std::vector<int> widths;
};

TEST(ParaRuns, CutAndMeasured) {
    const run_case cases[] = {
        {"", u"a  b", {"a", "  ", "b"}, {10, 10, 10}},                 // spaces collapse
        {"white-space: pre", u"a  b", {"a", "  ", "b"}, {10, 20, 10}}, // unless preserved
        {"white-space: pre-wrap", u"a  b", {"a", "  ", "b"}, {10, 20, 10}},
        {"", u"well-known", {"well", "-", "known"}, {40, 10, 50}},  // script classes
        {"", u"a\nb", {"a", "\n", "b"}, {10, 10, 10}},              // LF as one space
        {"", u"a\rb", {"a", "\r", "b"}, {10, 0, 10}},               // CR measures 0
        {"", u"a\u00ADb", {"a", "?", "b"}, {10, 0, 10}},            // soft hyphen 0
        {"", u"\nab", {"ab"}, {20}},                                // a leading LF is skipped
        {"", u"\u4E00\u4E8C\u4E09", {"?", "?", "?"}, {10, 10, 10}}, // one per ideograph
        {"", u"(a)", {"(", "a", ")"}, {10, 10, 10}},                // brackets alone
    };
    html::recording_view view;
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.css);
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        tool::handle<html::para> p(make_para(nullptr, c.css, c.text));
        p->measure_runs(&view, p->runs, p.ptr());
        ASSERT_EQ(p->runs.size(), int(c.texts.size()));
        for (int i = 0; i < p->runs.size(); ++i) {
            EXPECT_EQ(run_text(p->runs[i]), c.texts[i]) << i;
            EXPECT_EQ(p->runs[i].natural_width, c.widths[i]) << i;
            EXPECT_EQ(p->runs[i].width, c.widths[i]) << i;
            EXPECT_EQ(int(p->runs[i].index), i);
        }
        EXPECT_EQ(p->line_height, 20);
        EXPECT_EQ(p->ascent, 15);
    }
}

// The runs as the classifier cuts them when asked for every unit, and the direction it
// reports for each run (at the boundary that ends it, else for the run's own classes), to
// compare the paragraph's cutting with.
std::vector<std::pair<int, bool>> classified_runs(const std::u16string& text) {
    std::vector<std::pair<int, bool>> out;
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    while (p < end) {
        const char16_t* start = p;
        char16_t first = *p++;
        bool rtl = false;
        if (!html::is_placeholder_char(first) && first != u'\r' && first != u'\n') {
            uint32_t low = 0, high = 0;
            (void)tool::is_text_run_boundary(first, low, high, rtl);
            bool boundary = false;
            if (first != 0x200E && first != 0x200F)
                while (p < end && !html::is_placeholder_char(*p) &&
                       !(boundary = tool::is_text_run_boundary(*p, low, high, rtl)))
                    ++p;
            for (const char16_t* q = start; !boundary && q < p; ++q) {
                if (tool::is_surrogate(*q)) continue;
                uint32_t l = low, h = high;
                if (l || h) (void)tool::is_text_run_boundary(*q, l, h, rtl);
                break;
            }
        }
        out.emplace_back(int(p - start), rtl);
    }
    return out;
}

TEST(ParaRuns, RunLengthsAreTheClassifiersUnitByUnit) {
    // ASCII stretches of the run's own classes are skipped: runs that end at brackets, at a
    // change of classes, at marks, placeholders and surrogates, or that start with controls or
    // non-ASCII characters must still end where asking for each unit ends them.
    const char16_t* const texts[] = {
        u"hello world",
        u"f(x) = [a] {b}",
        u"((a))",
        u"a\u0301bc d",
        u"12.50 + 3,5 % $4 #x",
        u"\u05D0\u05D1abc \u05D2",
        u"abc\u05D0\u0627\u0661",
        u"\u00E9abc\u00E8d",
        u"x\u0001\u0002y\u007F",
        u"a\xD83D\xDE00"
        u"bc\xD83D\xDE00",
        u"a\uE000bc\uE001",
        u"\u4E00ab\u4E8Ccd",
        u"\u0E01\u0E02ab",
        u"a\r\nb\tc",
        u"\u200Eab\u200Fcd",
        u"mixed-case_words/and\\slashes!?",
        u"\u05D0\u05D1 a(b) \u0633\u0644 12.5",
        u"\xD83D\xDE00\u05D0",
    };
    for (const char16_t* text : texts) {
        std::u16string t(text);
        SCOPED_TRACE(testing::PrintToString(t));
        tool::handle<html::para> p(make_para(nullptr, "", text));
        std::vector<std::pair<int, bool>> got;
        const char16_t* at = t.data();
        const char16_t* end = at + t.size();
        while (at < end) {
            bool rtl = false;
            int n = p->next_run_length(at, end, rtl);
            ASSERT_GT(n, 0);
            got.emplace_back(n, rtl);
            at += n;
        }
        EXPECT_EQ(got, classified_runs(t));
    }
}

// Every run carries the direction of its own characters, whatever run follows it: the last
// run of the text, runs ended by a change of direction, by digits and punctuation, by a line
// break, a placeholder or a direction mark. A line break keeps the direction of the run before.
TEST(ParaRuns, EachRunHasItsOwnDirection) {
    struct direction_case {
        const char16_t* text;
        std::vector<std::pair<int, bool>> runs; // length, right-to-left
    };
    const direction_case cases[] = {
        {u"\u05D0\u05D1 a", {{2, true}, {1, false}, {1, false}}},
        {u"ab\u05D0", {{2, false}, {1, true}}},
        {u"a \u05D0\u05D1 b", {{1, false}, {1, false}, {2, true}, {1, false}, {1, false}}},
        {u"\u05D0\u05D1 12, \u05D2",
         {{2, true}, {1, false}, {2, false}, {1, false}, {1, false}, {1, true}}},
        {u"\u05D0(1)", {{1, true}, {1, false}, {1, false}, {1, false}}},
        {u"\u05D0\u05D1\u05D2", {{3, true}}},
        {u"\u05D0", {{1, true}}},
        {u"\u0633\u0644\u0627\u0645", {{4, true}}},
        {u"\u0633\u0644\u0627\u0645 ab", {{4, true}, {1, false}, {2, false}}},
        {u"ab\u0633", {{2, false}, {1, true}}},
        {u"\u05D0\u0301\u05D1x", {{3, true}, {1, false}}},         // a mark joins the run
        {u"\u05D0\u05D1\nab", {{2, true}, {1, true}, {2, false}}}, // LF keeps the direction
        {u"ab\r\u05D0", {{2, false}, {1, false}, {1, true}}},
        {u"\u05D0\u05D1\uE000ab", {{2, true}, {2, false}}}, // the placeholder names no child
        {u"ab\uE000\u05D0", {{2, false}, {1, true}}},
        {u"\u05D0\u200Eab", {{1, true}, {1, false}, {2, false}}},
        {u"ab\u200F\u05D0", {{2, false}, {1, true}, {1, true}}},
        {u"\xD83D\xDE00\u05D0", {{3, true}}},
        {u"\u05D0\xD83D\xDE00", {{1, true}, {2, false}}},
    };
    html::recording_view view;
    for (const direction_case& c : cases) {
        std::u16string t(c.text);
        SCOPED_TRACE(testing::PrintToString(t));
        tool::handle<html::para> p(make_para(nullptr, "", c.text));
        p->measure_runs(&view, p->runs, p.ptr());
        std::vector<std::pair<int, bool>> got;
        for (const html::text_run& r : p->runs)
            got.emplace_back(r.length, r.rtl != 0);
        EXPECT_EQ(got, c.runs);
        EXPECT_EQ(p->has_rtl_runs != 0, t.find_first_of(u"\u05D0\u0633") != std::u16string::npos);
    }
}

TEST(ParaRuns, BreakOpportunities) {
    struct pair_case {
        char16_t last, next;
        bool breaks;
    };
    const pair_case cases[] = {
        {u' ', u'a', true},   {0x200B, u'a', true},  {u'\r', u'a', true},     {u'\n', u'a', true},
        {0x00AD, u'a', true}, {u'-', u'a', true},    {u')', u'a', true},      {u'/', u'a', true},
        {u'\\', u'a', true},  {u'?', u'a', true},    {0xE003, u'a', true},    {0x4E00, u'a', true},
        {0x0E01, u'a', true}, {0x0E33, u'a', false}, {u'a', u'b', false},     {u'a', u'-', false},
        {u'-', u'.', false},  {u'-', u',', false},   {0x4E00, 0x3002, false}, {u' ', u'.', true},
        {u'1', u'(', false},  {u'-', 0, true},
    };
    for (const pair_case& c : cases)
        EXPECT_EQ(html::para::can_break_between(c.last, c.next), c.breaks)
            << std::hex << int(c.last) << " " << int(c.next);
}

TEST(ParaRuns, IntrinsicWidths) {
    struct width_case {
        const char* css;
        const char16_t* text;
        int min_width, max_width;
    };
    const width_case cases[] = {
        {"", u"aaa bbbb cc", 50, 110},     // "bbbb " is the widest piece
        {"", u"well-known fact", 60, 150}, // a break after the hyphen
        {"white-space: nowrap", u"aaa bbbb", 80, 80},
        {"white-space: pre", u"ab\rabcd", 60, 40}, // pre does not wrap; CR ends a line
        {"", u"\u4E00\u4E8C\u4E09", 10, 30},
        {"text-wrap: unrestricted", u"abcdef", 0, 60},
        {"text-wrap: none", u"a b c", 50, 50},
    };
    html::recording_view view;
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<html::para> p(make_para(nullptr, c.css, c.text));
        p->measure_runs(&view, p->runs, p.ptr());
        EXPECT_EQ(p->intrinsic[html::intrinsic_min_width], c.min_width);
        EXPECT_EQ(p->intrinsic[html::intrinsic_max_width], c.max_width);
    }
}

TEST(ParaRuns, TextTransform) {
    struct transform_case {
        const char* css;
        const char16_t* text;
        const char16_t* shown;
    };
    const transform_case cases[] = {
        {"text-transform: capitalize", u"one (two) 3rd \"four\"", u"One (Two) 3rd \"Four\""},
        {"text-transform: uppercase", u"Stra\u00DFe abc", u"STRA\u00DFE ABC"},
        {"text-transform: lowercase", u"ABC Def", u"abc def"},
        {"content: xyz", u"abc", u"xyz"},
        {"content: xyz; text-transform: uppercase", u"abc", u"XYZ"},
    };
    html::recording_view view;
    for (const transform_case& c : cases) {
        SCOPED_TRACE(c.css);
        // The record is applied directly: resolving the style would apply it already.
        tool::handle<html::para> p(make_para(nullptr, c.css, c.text));
        tool::handle<html::style> s(layout_test::para_style(c.css));
        view.clear_calls();
        p->apply_text_transform(&view, 0, *s);
        EXPECT_EQ(std::u16string(p->display_text().start, p->display_text().length),
                  std::u16string(c.shown));
        EXPECT_EQ(view.count_of("request_element_update"), 1);
        EXPECT_EQ(p->text.size(), int(std::u16string(c.text).size())); // the raw text stays
    }
    // Neither applying any more empties the transformed text once, with one update.
    tool::handle<html::para> p(make_para(nullptr, "text-transform: uppercase", u"ab"));
    p->apply_text_transform(&view, 0, *p->get_style(&view));
    view.clear_calls();
    html::style plain;
    p->apply_text_transform(&view, 0, plain);
    EXPECT_TRUE(p->transformed_text.is_empty());
    EXPECT_EQ(view.count_of("request_element_update"), 1);
    p->apply_text_transform(&view, 0, plain);
    EXPECT_EQ(view.count_of("request_element_update"), 1);
}

TEST(ParaRuns, NarrowSpacesTakeFractionsOfTheLineHeight) {
    struct narrow_case {
        char16_t c;
        int width;
    };
    // Line height 18: 5h/18, 4h/18, 3h/18, h/18; U+2007 the width of "9"; U+200B nothing.
    const narrow_case cases[] = {{0x2004, 5}, {0x2005, 4},  {0x2006, 3},
                                 {0x2009, 1}, {0x2007, 10}, {0x200B, 0}};
    html::recording_view view;
    for (const narrow_case& c : cases) {
        char16_t text[] = {u'a', c.c, u'b', 0};
        tool::handle<html::para> p(make_para(nullptr, "line-height: 18px", text));
        p->measure_runs(&view, p->runs, p.ptr());
        EXPECT_EQ(p->line_height, 18);
        ASSERT_EQ(p->runs.size(), 3);
        EXPECT_EQ(p->runs[1].natural_width, c.width) << std::hex << int(c.c);
    }
}

TEST(ParaRuns, LineHeightCentresTheAscent) {
    html::recording_view view;
    tool::handle<html::para> p(make_para(nullptr, "line-height: 30px", u"a"));
    p->measure_runs(&view, p->runs, p.ptr());
    EXPECT_EQ(p->line_height, 30);
    EXPECT_EQ(p->ascent, 20); // (30 - 20) / 2 + 15
}

TEST(ParaRuns, UnrestrictedWrapCutsRunsNarrowerThanTheContentWidth) {
    html::recording_view view;
    tool::handle<html::para> p(make_para(nullptr, "text-wrap: unrestricted", u"abcdefghijkl mn"));
    p->content_size.width = 50;
    p->measure_runs(&view, p->runs, p.ptr());
    int total = 0;
    for (const html::text_run& r : p->runs) {
        if (r.length > 1) {
            EXPECT_LT(r.natural_width, 50) << run_text(r);
        }
        total += r.length;
    }
    EXPECT_EQ(total, 15);
    EXPECT_EQ(run_text(p->runs[0]), "abcd");
    EXPECT_EQ(p->intrinsic[html::intrinsic_min_width], 0);
}

TEST(ParaRuns, SpansFlattenIntoTheHostAndHiddenChildrenAreSkipped) {
    html::recording_view view;
    tool::handle<html::para> p(make_para(nullptr, "", u"ab "));
    make_span(p.ptr(), "font-size: 40", u"cd");
    make_span(p.ptr(), "display: none", u"hidden");
    p->append_string(tool::ustring(u" e"));
    p->measure_runs(&view, p->runs, p.ptr());
    ASSERT_EQ(p->runs.size(), 5);
    EXPECT_EQ(run_text(p->runs[2]), "cd");
    EXPECT_EQ(p->runs[2].element, p->children[0].ptr());
    EXPECT_EQ(p->runs[2].natural_width, 40); // the span's own 40 px face
    EXPECT_EQ(p->runs[3].element, p.ptr());
}

TEST(ParaRuns, EmptyParagraphHasNoRunsButItsMetrics) {
    html::recording_view view;
    for (const char* css : {"", "white-space: pre"}) {
        tool::handle<html::para> p(make_para(nullptr, css, u""));
        layout_test::lay_out(view, p.ptr(), 100);
        EXPECT_TRUE(p->runs.is_empty());
        EXPECT_EQ(p->line_height, 20);
        EXPECT_EQ(p->content_size.height, css[0] ? 20 : 0) << css;
        EXPECT_EQ(p->intrinsic[html::intrinsic_height], css[0] ? 20 : 0) << css;
    }
}

TEST(ParaRuns, SortByIndex) {
    for (int count : {0, 1, 7, 9, 10, 11, 100, 1000}) {
        std::vector<html::text_run> runs(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            runs[size_t(i)].index = uint32_t((i * 7919) % (count ? count : 1));
            runs[size_t(i)].length = int32_t(runs[size_t(i)].index); // travels with the key
        }
        html::sort_text_runs(runs.data(), uint32_t(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(int(runs[size_t(i)].index), i) << count;
            EXPECT_EQ(runs[size_t(i)].length, i) << count;
        }
    }
}

// The flag takes no part in the order and stays with its record; a copy keeps both fields of
// the last word.
TEST(ParaRuns, SortKeepsEachRunsFlag) {
    html::text_run a;
    a.index = 0x7FFFFFFF;
    a.rtl = 1;
    html::text_run copy(a);
    EXPECT_EQ(copy.index, 0x7FFFFFFFu);
    EXPECT_EQ(copy.rtl, 1u);
    html::text_run assigned;
    assigned = a;
    EXPECT_EQ(assigned.index, 0x7FFFFFFFu);
    EXPECT_EQ(assigned.rtl, 1u);

    for (int count : {2, 9, 10, 33}) {
        std::vector<html::text_run> runs(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            runs[size_t(i)].index = uint32_t(count - 1 - i) + 5;
            runs[size_t(i)].rtl = (count - 1 - i) % 2 == 0 ? 1 : 0; // key 5 set, key 6 clear ...
        }
        html::sort_text_runs(runs.data(), uint32_t(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(int(runs[size_t(i)].index), i + 5);
            EXPECT_EQ(int(runs[size_t(i)].rtl), i % 2 == 0 ? 1 : 0) << count << " at " << i;
        }
    }
}

// Ten to the sixth records of each shape come out in the keys of std::stable_sort, every
// record once, and the pending ranges stay within their 40 places.
TEST(ParaRuns, SortLargeInputsWithinTheStack) {
    const int n = 1000000;
    std::mt19937 random(5215);
    for (int shape = 0; shape < 4; ++shape) {
        std::vector<html::text_run> runs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            uint32_t key = shape == 0   ? uint32_t(random() & 0x7FFFFFFF)
                           : shape == 1 ? uint32_t(i)
                           : shape == 2 ? uint32_t(n - i)
                                        : 3u;
            runs[size_t(i)].index = key;
            runs[size_t(i)].x = i; // names the record
        }
        std::vector<uint32_t> expected;
        for (const html::text_run& r : runs)
            expected.push_back(r.index);
        std::stable_sort(expected.begin(), expected.end());
        tool::sort_depth depth;
        html::sort_text_runs(runs.data(), uint32_t(n), &depth);
        std::vector<char> seen(static_cast<size_t>(n), 0);
        bool keys_match = true, each_once = true;
        for (int i = 0; i < n; ++i) {
            keys_match = keys_match && runs[size_t(i)].index == expected[size_t(i)];
            char& mark = seen[size_t(runs[size_t(i)].x)];
            each_once = each_once && mark == 0;
            mark = 1;
        }
        EXPECT_TRUE(keys_match) << "shape " << shape;
        EXPECT_TRUE(each_once) << "shape " << shape;
        EXPECT_LE(depth.max_pending, 40) << "shape " << shape;
    }
}

} // namespace

namespace {

// Runs measure on the view's measuring surface through the platform's text functions: an
// Arabic word takes its joined width, a CJK character of a Latin face its fallback's.
TEST(ParaRuns, RealFacesShapeAndFallBack) {
    html::recording_view view;
    gool::font* dejavu = gool::font_cache::get("DejaVu Sans", 240, false, false);
    gool::font* cjk = gool::font_cache::get("WenQuanYi Micro Hei", 240, false, false);
    gool::surface& surface = *view.ensure_drawing_surface();
    auto width_in = [&](gool::font* f, const char16_t* text, int n) {
        surface.select_font(f);
        return surface.text_width(text, n);
    };
    const char16_t arabic[] = u"\u0633\u0644\u0627\u0645";
    tool::handle<layout_test::styled_para> p(layout_test::make_para(nullptr, "", arabic));
    p->own->font = dejavu;
    p->drop_style();
    p->measure_runs(&view, p->runs, p.ptr());
    ASSERT_EQ(p->runs.size(), 1);
    EXPECT_TRUE(p->runs[0].rtl);
    int isolated = 0;
    for (int i = 0; i < 4; ++i)
        isolated += width_in(dejavu, arabic + i, 1);
    EXPECT_EQ(p->runs[0].natural_width, width_in(dejavu, arabic, 4));
    EXPECT_NE(p->runs[0].natural_width, isolated);

    tool::handle<layout_test::styled_para> q(layout_test::make_para(nullptr, "", u"ab\u4E2D"));
    q->own->font = dejavu;
    q->drop_style();
    q->measure_runs(&view, q->runs, q.ptr());
    ASSERT_EQ(q->runs.size(), 2);
    EXPECT_EQ(q->runs[1].natural_width, width_in(cjk, u"\u4E2D", 1));
    EXPECT_GT(q->runs[1].natural_width, 20);
}

} // namespace
