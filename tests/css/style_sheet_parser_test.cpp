// The style-sheet parser's rule loop: the rules a sheet gives its document's style set, the
// shared declarations record of a rule head, the reports and skips of rules that cannot be
// read, the at-rules passed over, a loop that ends with its block, and UTF-8 sheet text.
#include "css/style_sheet_parser.h"

#include "core/tool_debug.h"
#include "css/html_selector.h"
#include "css/html_style.h"
#include "css/html_style_set.h"
#include "dom/html_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A document to parse into, and the debug output captured as 8-bit text (the form feed that
// ends a written range dropped).
class StyleSheetParser : public ::testing::Test {
protected:
    void SetUp() override { tool::setup_debug_output(this, &StyleSheetParser::receive); }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        if (character != 12) static_cast<StyleSheetParser*>(parameter)->output += char(character);
    }

    void parse(const char* text) {
        doc->parse_style_text(tool::string(), text, text + strlen(text), "t.css");
    }
    html::style_set& rules() { return *doc->style_set(); }
    // The selector texts of the rules, joined by "|".
    std::string selectors() {
        std::string out;
        for (const auto& rule : rules().rules) {
            if (!out.empty()) out += '|';
            out += tool::string(rule->source_text).c_str();
        }
        return out;
    }

    tool::handle<html::document> doc{new html::document("file:///t.htm")};
    std::string output;
};

TEST_F(StyleSheetParser, EverySelectorOfAHeadIsARuleSharingItsDeclarations) {
    parse("a, b.x { color: red }\np { margin: 0 }");
    // Sorted by specificity, then in the order read.
    ASSERT_EQ(selectors(), "a|p|b.x");
    const auto& r = rules().rules;
    const html::css_selector& a = *r[0];
    const html::css_selector& p = *r[1];
    const html::css_selector& bx = *r[2];
    EXPECT_EQ(a.declarations.ptr(), bx.declarations.ptr());
    EXPECT_NE(a.declarations.ptr(), p.declarations.ptr());
    EXPECT_NE(a.declarations.ptr(), nullptr);
    EXPECT_EQ(a.sequence_number, 1);
    EXPECT_EQ(bx.sequence_number, 2);
    EXPECT_EQ(p.sequence_number, 3);
    EXPECT_EQ(p.line, 1);
    for (const auto& rule : r) {
        EXPECT_EQ(std::string(rule->origin_key.c_str()), "A");
        EXPECT_EQ(std::string(rule->source_name.c_str()), "t.css");
    }
    EXPECT_EQ(rules().rule_counter, 3);
    EXPECT_EQ(output, "");

    // A second sheet numbers its rules after the first one's and sorts them in.
    parse("q {}");
    EXPECT_EQ(selectors(), "a|p|q|b.x");
    EXPECT_EQ(rules().rules[2]->sequence_number, 4);
}

TEST_F(StyleSheetParser, RulesThatCannotBeReadAreReportedAndSkipped) {
    const char* report = "CSS ERROR in t.css at line %d: bad css selector, following "
                         "declaration skipped:\n%s\n";
    struct {
        const char* sheet;
        const char* kept;
        int line;
        const char* skipped;
    } cases[] = {
        // A block without selectors.
        {"{ color: red } a {}", "a", 0, "{ color: red }"},
        // A stray "}" takes the next rule with it.
        {"} a { color: red } b {}", "b", 0, "} a { color: red }"},
        // A selector that does not parse; the line is where its head began.
        {"a {}\n\nx ! y { z: 1 } c {}", "a|c", 2, "x ! y { z: 1 }"},
        // An at-rule the dialect does not know is ignored: its argument starts a bad rule.
        {"@charset 'utf-8'; a { color: red } b {}", "b", 0, "'utf-8'; a { color: red }"},
        // The skip counts nested blocks.
        {"} { a { b } c } d {}", "d", 0, "} { a { b } c }"},
    };
    for (const auto& c : cases) {
        doc = new html::document("file:///t.htm");
        output.clear();
        parse(c.sheet);
        EXPECT_EQ(selectors(), c.kept) << c.sheet;
        char expected[512];
        snprintf(expected, sizeof(expected), report, c.line, c.skipped);
        EXPECT_EQ(output, expected) << c.sheet;
    }
}

TEST_F(StyleSheetParser, AtRulesArePassedOverWhole) {
    parse("@media screen { a { color: red } }\n@import url(x.css) print;\n@const w: 1px;\nb {}\n"
          "@font-face { font-family: X; src: url(x.ttf) } c {}");
    EXPECT_EQ(selectors(), "b|c");
    EXPECT_EQ(output, "");
}

TEST_F(StyleSheetParser, AnUnclosedBlockStillGivesItsRules) {
    parse("a { color: red");
    EXPECT_EQ(selectors(), "a");
    // A head without a block gives no rule and is reported.
    doc = new html::document("file:///t.htm");
    parse("p {} q, r");
    EXPECT_EQ(selectors(), "p");
    EXPECT_NE(output.find("bad css selector"), std::string::npos);
}

TEST_F(StyleSheetParser, ALoopInsideABlockEndsAtItsBrace) {
    std::u16string text = u"a {} } b {}";
    css_parser parser =
        parse_style_sheet("K", text.data(), text.data() + text.size(), doc.ptr(), "in.css", 4);
    EXPECT_TRUE(parse_style_rules(parser, nullptr, 0, true, nullptr));
    EXPECT_EQ(selectors(), "a");
    EXPECT_EQ(std::string(rules().rules[0]->origin_key.c_str()), "KA");
    EXPECT_EQ(rules().rules[0]->line, 4);
    EXPECT_EQ(std::u16string(parser.scanner.position()), u" b {}");
    EXPECT_EQ(std::string(parser.origin_key.c_str()), "K");

    // Into another set than the document's own.
    tool::handle<html::style_set> other(new html::style_set());
    EXPECT_TRUE(parse_style_rules(parser, nullptr, 0, false, other.ptr()));
    EXPECT_EQ(other->rules.size(), 1);
    EXPECT_EQ(rules().rules.size(), 1);

    // Conditions are not compiled yet: the rules of such a call are not read.
    std::u16string conditioned = u"c {}";
    std::u16string condition = u"screen";
    css_parser second = parse_style_sheet(
        "", conditioned.data(), conditioned.data() + conditioned.size(), doc.ptr(), "c.css", 0);
    EXPECT_FALSE(
        parse_style_rules(second, condition.data(), int(condition.size()), false, nullptr));
    EXPECT_EQ(rules().rules.size(), 1);
}

TEST_F(StyleSheetParser, SheetTextIsUtf8) {
    parse(".caf\xC3\xA9 {}");
    ASSERT_EQ(rules().rules.size(), 1);
    const auto& tests = rules().rules[0]->attribute_tests;
    ASSERT_EQ(tests.size(), 1);
    EXPECT_EQ(std::u16string(tests[0].value.c_str()), u"caf\u00E9");
    // No text, or an end before the start, parses nothing.
    doc->parse_style_text(tool::string(), nullptr, nullptr, "t.css");
    const char* text = "a {}";
    doc->parse_style_text(tool::string(), text + 4, text, "t.css");
    EXPECT_EQ(rules().rules.size(), 1);
}

} // namespace
