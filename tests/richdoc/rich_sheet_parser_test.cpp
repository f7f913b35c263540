// The rich style-sheet parser: selectors and their faults, declarations and shorthands, rule
// order and matching against a node and its ancestors.
#include "richdoc/rich_sheet_parser.h"

#include "core/tool_debug.h"
#include "css/values/keyword_values.h"
#include "dom/html_tags.h"
#include "richdoc/rich_nodes.h"

#include "graphics/font.h"
#include "graphics/screen_dpi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rubric::style;
using rubric::style_rule;

// Each test gets its own sheet and output. The debug hook collects characters into output, so
// parser messages can be compared as text, and an empty output means that the parse reported
// nothing.
class RichSheet : public ::testing::Test {
protected:
    // The fixture passes itself as the opaque pointer that receive gets back. TearDown must clear
    // the hook, or later messages would go to a destroyed fixture.
    void SetUp() override { tool::setup_debug_output(this, &RichSheet::receive); }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    // The hook takes a plain function pointer, so this is static and reaches the fixture through
    // self. Each call brings one character, which is why messages are built up with push_back.
    static void CALLBACK receive(LPVOID self, INT c) {
        static_cast<RichSheet*>(self)->output.push_back(char(c));
    }

    // The text is copied into a local string that outlives the parser, and the slice leaves out
    // the terminating zero. Faulty style text also passes through here, so the expected true
    // result doesn't mean that the text had no errors; tests look at output for that.
    void parse(const char16_t* text) {
        std::u16string t(text);
        rubric::rich_css_parser parser(tool::slice<char16_t>(t.data(), int(t.size())), "test.css",
                                       sheet, nullptr);
        EXPECT_TRUE(parser.parse_rich_stylesheet());
    }

    // The declarations of the only rule.
    const style& only_rule() {
        // ASSERT_EQ can't be used in a function that returns a value, so a wrong count is recorded
        // and execution goes on. Callers must have parsed text that yields a rule.
        EXPECT_EQ(sheet.rules().size(), 1);
        // The reference points into a record held by the sheet's rule, so use it before the sheet
        // is cleared.
        return *sheet.rules()[0]->declarations;
    }

    // The style the sheet's rules give a node whose ancestors follow it in the path.
    style resolve(std::initializer_list<const rubric::node_base*> path) {
        // The style starts with unset fields, so whatever a test reads back as set came from a
        // matching rule.
        style s;
        tool::array<const rubric::node_base*> p;
        // The order is kept: the node itself comes first, then its parent and so on outwards. The
        // pointers are borrowed, so the caller's handles must stay alive during the call.
        for (const rubric::node_base* n : path)
            p.push(n);
        sheet.apply_rules(s, tool::slice<const rubric::node_base*>(p.head(), p.size()));
        return s;
    }

    rubric::style_sheet sheet;
    std::string output;
};

tool::handle<rubric::element> node_of(uint32_t tag, const char16_t* class_text = nullptr) {
    tool::handle<rubric::element> e(new rubric::element(tag));
    // Without class text the attribute is left out altogether, rather than set to an empty string.
    if (class_text) e->attributes.set(html::attr_class, tool::ustring(class_text));
    return e;
}

// The resolution depends on the machine, so expected pixel sizes are computed from it instead of
// being written as constants.
int gool_dpi() {
    return gool::screen_dpi();
}

html::size_value pixels(int n) {
    return html::size_value::from_pixels(n);
}

html::size_value points(int n) {
    html::size_value s;
    s.set(n, html::unit_pt);
    return s;
}

TEST_F(RichSheet, TwoMarginValuesAreVerticalThenHorizontal) {
    parse(u"p { margin: 3px 1px }");
    const rubric::box_style& b = only_rule().box;
    EXPECT_EQ(b.margins[rubric::side_top], pixels(3));
    EXPECT_EQ(b.margins[rubric::side_bottom], pixels(3));
    EXPECT_EQ(b.margins[rubric::side_left], pixels(1));
    EXPECT_EQ(b.margins[rubric::side_right], pixels(1));
    EXPECT_EQ(output, "");
}

TEST_F(RichSheet, FontShorthandCountsWhatFollowsWeightAndStyle) {
    // The slash is a value of its own: four values are left, which set neither size nor family.
    parse(u"p { font: bold italic 12pt / 14pt Arial }");
    const rubric::char_style& slashed = only_rule().chars;
    // The expected code comes from the keyword parser itself, so the test doesn't depend on the
    // number behind italic.
    int32_t italic = 0;
    ASSERT_TRUE(html::parse_font_style(italic, tool::value::make_string(u"italic")));
    EXPECT_EQ(slashed.font_weight, 700);
    EXPECT_EQ(slashed.font_style, italic);
    EXPECT_TRUE(slashed.font_size.is_undefined());
    EXPECT_TRUE(slashed.line_height.is_undefined());
    EXPECT_TRUE(slashed.font_family.is_empty());

    // The reference slashed points into the rules dropped here, so its checks have to come before
    // this call.
    sheet.clear();
    // Once bold is taken, three values are left: 12pt becomes the size, 14pt the line height and
    // Arial the family.
    parse(u"p { font: bold 12pt 14pt Arial }");
    const rubric::char_style& c = only_rule().chars;
    EXPECT_EQ(c.font_weight, 700);
    EXPECT_EQ(c.font_size, points(12));
    EXPECT_EQ(c.line_height, points(14));
    EXPECT_EQ(c.font_family, "Arial");
}

TEST_F(RichSheet, FamilyListJoinsWithCommaAndNoSpace) {
    parse(u"p { font-family: Arial, \"Times New Roman\" } b { font-family: inherit; float: "
          u"inherit }");
    ASSERT_EQ(sheet.rules().size(), 2);
    // The quotes and the space after the comma are gone, but the spaces inside the quoted name
    // stay.
    EXPECT_EQ(sheet.rules()[0]->declarations->chars.font_family, "Arial,Times New Roman");
    // A family keeps inherit as ordinary text, whereas float turns the same word into
    // inherit_code.
    EXPECT_EQ(sheet.rules()[1]->declarations->chars.font_family, "inherit");
    EXPECT_EQ(sheet.rules()[1]->declarations->box.float_side, rubric::inherit_code);
}

TEST_F(RichSheet, UnsupportedSelectorsPrintAndSkipTheirBlock) {
    struct row {
        const char16_t* text;
        const char* skipped;
    } rows[] = {
        {u"p > q { color: red }", "p > q { color: red }"},
        {u"#id { color: red }", "#id { color: red }"},
        {u"p:hover { color: red }", "p:hover { color: red }"},
        {u"[a] { color: red }", "[a] { color: red }"},
        {u"@media screen { p { color: red } }", "@media screen { p { color: red } }"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.skipped);
        // The rows share one fixture, so rules and messages of the previous row must go before the
        // next parse.
        sheet.clear();
        output.clear();
        std::u16string text = std::u16string(r.text) + u"\nb { color: blue }";
        parse(text.c_str());
        // The message repeats the skipped text up to its closing brace. In the @media row that is
        // the outer brace, so the nested p rule is skipped with it and adds nothing to the sheet.
        EXPECT_EQ(output,
                  std::string("CSS ERROR in test.css at line 1: bad css selector, following "
                              "declaration skipped:\n") +
                      r.skipped + "\n\f");
        // The rule after the fault is read.
        ASSERT_EQ(sheet.rules().size(), 1);
        EXPECT_EQ(sheet.rules()[0]->tag, int32_t(rubric::rich_b));
    }
}

TEST_F(RichSheet, MissingColonKeepsWhatCameBeforeAndSkipsTheBlock) {
    parse(u"p { color: red; margin 3px; padding: 1px }\nb { color: blue }");
    EXPECT_EQ(output, "CSS ERROR in test.css at line 1: bad attribute declaration syntax:\n\t"
                      "margin 3px; padding: 1px }\n\f");
    // The p rule is still added, holding just the color that was read before the fault.
    ASSERT_EQ(sheet.rules().size(), 2);
    const style& p = *sheet.rules()[0]->declarations;
    // Colors keep red in the lowest byte, so red is 0x0000FF and yellow is 0x00FFFF.
    EXPECT_EQ(p.chars.color, 0x0000FFu);
    // The padding declaration is well formed, but it stands after the fault and is skipped with
    // the rest of the block.
    EXPECT_TRUE(p.box.paddings[rubric::side_top].is_undefined());
    EXPECT_EQ(sheet.rules()[1]->tag, int32_t(rubric::rich_b));
}

TEST_F(RichSheet, BadValueIsIgnoredAndTheNextDeclarationRead) {
    parse(u"p { width: 12s; color: red }");
    EXPECT_EQ(output, "CSS ERROR in test.css at line 1: bad attribute syntax, ignored:\n\t"
                      "width: 12s;\n\f");
    // Unlike a missing colon, a bad value costs only its own declaration: the skip ends at the
    // semicolon, and color is read normally.
    EXPECT_TRUE(only_rule().box.width.is_undefined());
    EXPECT_EQ(only_rule().chars.color, 0x0000FFu);
}

TEST_F(RichSheet, OneBadPaddingValueCopiesTheLeftPadding) {
    parse(u"p { padding-left: 4px; padding: bogus; margin-left: 4px; margin: bogus }");
    const rubric::box_style& b = only_rule().box;
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(b.paddings[side], pixels(4)) << side;
    // Margins behave differently from paddings: the left side keeps its 4px, but the bad shorthand
    // doesn't spread it to the top.
    EXPECT_EQ(b.margins[rubric::side_left], pixels(4));
    EXPECT_TRUE(b.margins[rubric::side_top].is_undefined());
}

TEST_F(RichSheet, EmptyTextAddsNoRule) {
    parse(u"");
    EXPECT_TRUE(sheet.rules().is_empty());
    EXPECT_EQ(output, "");
}

TEST_F(RichSheet, RuleOrderDecidesWhichWins) {
    // The node with class c matches all four rules and turns red, though that rule is written
    // first. Text order decides only between equally specific rules, such as the last two.
    parse(u"p.c { color: red } .c { color: blue } p { color: green } p { color: yellow }");
    auto p = node_of(rubric::rich_p, u"c");
    EXPECT_EQ(resolve({p.ptr()}).chars.color, 0x0000FFu); // p.c after .c, and both after p
    auto plain = node_of(rubric::rich_p);
    EXPECT_EQ(resolve({plain.ptr()}).chars.color, 0x00FFFFu); // the later of the two p rules
}

TEST_F(RichSheet, MatchingWalksTheAncestors) {
    parse(u"p p { color: red } zzz { margin-left: 2px } .x { margin-top: 5px } p.a.b { "
          u"margin-bottom: 7px }");
    auto outer = node_of(rubric::rich_p);
    auto div = node_of(rubric::rich_div);
    auto inner = node_of(rubric::rich_p);
    // With no ancestor in the path, the rule "p p" can't match and the color stays unset.
    EXPECT_EQ(resolve({inner.ptr()}).chars.color, rubric::no_color);
    // The div between the two paragraphs doesn't matter, since a descendant selector accepts any
    // ancestor, not just the parent.
    EXPECT_EQ(resolve({inner.ptr(), div.ptr(), outer.ptr()}).chars.color, 0x0000FFu);
    // An unknown type tests no tag.
    EXPECT_EQ(resolve({div.ptr()}).box.margins[rubric::side_left], pixels(2));
    // The class test is the whole attribute; only the last class of a compound is kept.
    auto two = node_of(rubric::rich_div, u"x y");
    auto one = node_of(rubric::rich_div, u"x");
    EXPECT_TRUE(resolve({two.ptr()}).box.margins[rubric::side_top].is_undefined());
    EXPECT_EQ(resolve({one.ptr()}).box.margins[rubric::side_top], pixels(5));
    // The rule p.a.b is matched by b alone, so this node gets the 7px margin without having class
    // a.
    auto b = node_of(rubric::rich_p, u"b");
    EXPECT_EQ(resolve({b.ptr()}).box.margins[rubric::side_bottom], pixels(7));
}

TEST_F(RichSheet, ShorthandsOfBordersAndBackgrounds) {
    parse(u"p { border: 2px dotted #ff0000; background: #00ff00 url(a.png) no-repeat; "
          u"background-position: 10px; background-color: red green blue white }");
    const rubric::box_style& b = only_rule().box;
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(b.border_widths[side], pixels(2));
        EXPECT_EQ(b.border_colors[side], 0x0000FFu);
    }
    int32_t dotted = 0;
    ASSERT_TRUE(html::parse_border_style(dotted, tool::value::make_string(u"dotted")));
    EXPECT_EQ(b.border_styles[rubric::side_bottom], dotted);
    EXPECT_EQ(b.background_image.url(), "a.png");
    EXPECT_EQ(b.background_position_x, pixels(10));
    html::size_value half;
    half.set_percent(50, html::percent_of_own_direction);
    // A single position value sets the horizontal offset, and the vertical one becomes 50 percent.
    EXPECT_EQ(b.background_position_y, half);
    // The four colors fill the slots in order. The first replaces the green that the background
    // shorthand set earlier, because the later declaration wins.
    EXPECT_EQ(b.background_colors[0], 0x0000FFu);
    EXPECT_EQ(b.background_colors[3], 0xFFFFFFu);
    EXPECT_NE(b.background_repeat, rubric::undefined_code);
}

TEST_F(RichSheet, StyleAttributeTextIsReadWhole) {
    std::u16string text = u"color: red; margin-top: 1px";
    rubric::rich_css_parser parser(tool::slice<char16_t>(text.data(), int(text.size())), "", sheet,
                                   nullptr);
    style s;
    // The result is false even though both declarations are read, the last one without a
    // semicolon. The values go into s rather than into a rule of the sheet.
    EXPECT_FALSE(parser.parse_declarations(s));
    EXPECT_EQ(s.chars.color, 0x0000FFu);
    EXPECT_EQ(s.box.margins[rubric::side_top], pixels(1));
}

// Sizes come out in tenths of a point: 12pt gives 120 and one inch, 72 points, gives 720. At 96
// dpi, 16px gives 16 * 720 / 96 = 120. 2em gives 200, twice the 100 of an unset size.
TEST(RichStyleFont, SizeConvertsByItsUnit) {
    struct row {
        int32_t unit;
        double value;
        int32_t tenths;
    } rows[] = {
        {html::unit_pt, 12, 120},       {html::unit_px, 16, 16 * 720 / gool_dpi()},
        {html::unit_in, 1, 720},        {html::unit_em, 2, 200},
        {html::unit_undefined, 0, 100},
    };
    for (const row& r : rows) {
        html::size_value s;
        // The undefined row keeps the size as constructed, which tests the fallback value.
        if (r.unit != html::unit_undefined) s.set(r.value, r.unit);
        EXPECT_EQ(style::font_size_tenths(s), r.tenths) << r.unit;
    }
    style bold;
    bold.chars.font_weight = 700;
    bold.chars.font_size.set(16, html::unit_px);
    gool::font* f = bold.font();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), 16 * 720 / gool_dpi());
    // A second call returns the same font object, so repeated calls on an unchanged style don't
    // give a new one.
    EXPECT_EQ(bold.font(), f);
}

} // namespace
