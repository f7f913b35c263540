// The @set and @const at-rules: named sets with and without their parent, the rules and
// constants they hold, at-rules refused inside them, their nesting limit, constants keeping
// their first value, and the messages of bad heads and lists.
#include "css/parse/css_at_rules.h"

#include "core/tool_debug.h"
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CssAtRules : public ::testing::Test {
protected:
    void SetUp() override { tool::setup_debug_output(this, &CssAtRules::receive); }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        if (character != 12) static_cast<CssAtRules*>(parameter)->output += char(character);
    }

    void parse(const char* text) {
        doc->parse_style_text(tool::string(), text, text + strlen(text), "t.css");
    }
    html::style_set& rules() { return *doc->style_set(); }
    html::style_set* named(const char* name) { return rules().find_named_set(name); }
    // The selector texts of a set's rules, joined by "|".
    static std::string selectors(const html::style_set& set) {
        std::string out;
        for (const auto& rule : set.rules) {
            if (!out.empty()) out += '|';
            out += tool::string(rule->source_text).c_str();
        }
        return out;
    }
    // The text of the first value of a constant of the set, or "none".
    static std::string constant(const html::style_set& set, const char* name) {
        tool::array<tool::value> values;
        if (!set.find_constant(name, values) || values.is_empty()) return "none";
        return tool::string(values[0].to_string()).c_str();
    }

    tool::handle<html::document> doc{new html::document("file:///t.htm")};
    std::string output;
};

TEST_F(CssAtRules, NamedSetsHoldTheirRulesAndInheritFromTheirParent) {
    parse("@set a { p { color: red } @const w: 4px; }\n"
          "@set b < a { q { margin: 0 } }\n"
          "@set c < missing { r {} }\n"
          "s {}");
    EXPECT_EQ(selectors(rules()), "s");
    ASSERT_NE(named("a"), nullptr);
    EXPECT_EQ(selectors(*named("a")), "p");
    EXPECT_EQ(constant(*named("a"), "w"), "4px");
    // b starts with a's rules and constants.
    ASSERT_NE(named("b"), nullptr);
    EXPECT_EQ(selectors(*named("b")), "p|q");
    EXPECT_EQ(constant(*named("b"), "w"), "4px");
    EXPECT_EQ(named("b")->container, &rules());
    // A missing parent is reported; the set is still defined, without one.
    ASSERT_NE(named("c"), nullptr);
    EXPECT_EQ(selectors(*named("c")), "r");
    EXPECT_EQ(output, "CSS ERROR in @set statement at line 2, parent set missing is not found\n"
                      "@set c < missing {\n");
}

TEST_F(CssAtRules, OnlySetMediaAndConstAreAllowedInsideASet) {
    // The refused at-rule is skipped through the next block.
    parse("@set a { @import url(x.css); p {} r {} @set inner { q {} } }");
    ASSERT_NE(named("a"), nullptr);
    EXPECT_EQ(selectors(*named("a")), "r");
    ASSERT_NE(named("a")->find_named_set("inner"), nullptr);
    EXPECT_EQ(selectors(*named("a")->find_named_set("inner")), "q");
    EXPECT_EQ(output, "CSS ERROR in t.css at line 0: AT-rule is not acceptable here, following "
                      "declaration skipped:\n@import url(x.css); p {}\n");
    // Rules read in a set define no tag.
    output.clear();
    parse("@set d { settagnever { display: block; display-model: block-inside } }");
    EXPECT_EQ(output, "");
    EXPECT_EQ(html::tag_id_by_name("settagnever"), 0u);
}

TEST_F(CssAtRules, BadSetHeadsAreReportedAndSkipped) {
    struct {
        const char* sheet;
        const char* skipped;
    } cases[] = {
        {"@set { p {} } z {}", "@set { p {} }"},
        {"@set a < { p {} } z {}", "@set a < { p {} }"},
        {"@set a b { p {} } z {}", "@set a b { p {} }"},
    };
    for (const auto& c : cases) {
        doc = new html::document("file:///t.htm");
        output.clear();
        parse(c.sheet);
        EXPECT_EQ(output,
                  std::string("CSS ERROR in @set statement at line 0:\n") + c.skipped + "\n")
            << c.sheet;
        EXPECT_EQ(selectors(rules()), "z") << c.sheet;
    }
    // A set whose block does not end is not stored.
    doc = new html::document("file:///t.htm");
    parse("@set open { p {}");
    EXPECT_EQ(named("open"), nullptr);
}

TEST_F(CssAtRules, SetsNestThirtyTwoDeepAndDeeperOnesAreSkipped) {
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "@set s" + std::to_string(i) + " { ";
    deep += "p {} ";
    for (int i = 0; i < 40; ++i)
        deep += "} ";
    deep += "after {}";
    parse(deep.c_str());
    EXPECT_EQ(selectors(rules()), "after");
    html::style_set* set = &rules();
    int depth = 0;
    for (; depth < 40; ++depth) {
        html::style_set* inner = set->find_named_set(("s" + std::to_string(depth)).c_str());
        if (!inner) break;
        set = inner;
    }
    EXPECT_EQ(depth, html::max_css_block_depth);
    EXPECT_EQ(output, "CSS ERROR in @set statement at line 0: nested too deep, skipped\n");
}

TEST_F(CssAtRules, ConstantsKeepTheirFirstValue) {
    parse("@const w: 10px;\n@const w: 20px;\n@const a, b: 3em;\n@const bad: #zz;\n"
          "p { margin: @w }");
    EXPECT_EQ(constant(rules(), "w"), "10px");
    EXPECT_EQ(constant(rules(), "a"), "3em");
    EXPECT_EQ(constant(rules(), "b"), "3em");
    // A value that does not parse defines nothing and reports nothing of its own.
    EXPECT_EQ(constant(rules(), "bad"), "none");
    EXPECT_EQ(selectors(rules()), "p");
    ASSERT_EQ(rules().rules.size(), 1);
    EXPECT_EQ(rules().rules[0]->declarations->rect.margin[html::side_left],
              html::size_value::from_pixels(10));
    EXPECT_EQ(output, "");
}

TEST_F(CssAtRules, AWrongConstantListIsReported) {
    parse("@const w = 1px; p {}");
    EXPECT_EQ(selectors(rules()), "p");
    EXPECT_EQ(output, "CSS ERROR in t.css at line 0: wrong @const declaration, following "
                      "statement skipped:\n@const w = 1px;\n");
}

} // namespace
