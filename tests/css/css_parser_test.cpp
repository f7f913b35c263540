// The style-sheet parser: the rules a sheet gives its document's style set, the shared
// declarations record of a rule head, the reports and skips of rules and declarations that
// cannot be read, custom properties, handlers, tags defined by rules, "style" attribute text,
// the at-rules passed over, a loop that ends with its block, and UTF-8 sheet text.
#include "css/parse/css_parser.h"

#include "core/tool_debug.h"
#include "core/tool_symbol_atoms.h"
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "css/parse/css_properties.h"
#include "css/parse/css_value_lists.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

TEST_F(StyleSheetParser, AnUnknownAtRuleIsSkippedWholeKeepingTheNextRule) {
    parse("@charset \"UTF-8\";\na { color: red }\n@page x { margin: 0 } b {}\n@unknown } c {}");
    // The "}" that follows the last at-name ends its prelude and is then a stray token,
    // reported at the line of the last rule head.
    EXPECT_EQ(selectors(), "a|b");
    EXPECT_EQ(output, "CSS ERROR in t.css at line 2: bad css selector, following declaration "
                      "skipped:\n} c {}\n");
}

TEST_F(StyleSheetParser, AtRulesTakeNoNeighbourWithThem) {
    parse("@media screen { a { color: red } }\n@import url(x.css) print;\n@const w: 1px;\nb {}\n"
          "@font-face { font-family: X; src: url(x.ttf) } c {}");
    EXPECT_EQ(selectors(), "a|b|c");
    // Without a view the font is not fetched.
    EXPECT_EQ(
        output,
        "CSS ERROR in @font-face statement at line 4, font resource x.ttf is not available\n");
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
    // A block's rules share the key of the rules around it.
    EXPECT_EQ(std::string(rules().rules[0]->origin_key.c_str()), "K");
    EXPECT_EQ(rules().rules[0]->line, 4);
    EXPECT_EQ(std::u16string(parser.scanner.position()), u" b {}");
    EXPECT_EQ(std::string(parser.origin_key.c_str()), "K");

    // Into another set than the document's own.
    tool::handle<html::style_set> other(new html::style_set());
    EXPECT_TRUE(parse_style_rules(parser, nullptr, 0, false, other.ptr()));
    EXPECT_EQ(other->rules.size(), 1);
    EXPECT_EQ(rules().rules.size(), 1);

    // A condition that does not compile: the rules of the call are read under a condition
    // that never holds.
    std::u16string conditioned = u"c {}";
    std::u16string condition = u"screen >";
    css_parser second = parse_style_sheet(
        "", conditioned.data(), conditioned.data() + conditioned.size(), doc.ptr(), "c.css", 0);
    EXPECT_TRUE(parse_style_rules(second, condition.data(), int(condition.size()), false, nullptr));
    ASSERT_EQ(rules().rules.size(), 2);
    for (const auto& rule : rules().rules)
        if (rule->condition) {
            EXPECT_EQ(rule->condition->result, 0);
        }
    // One that compiles goes to every rule read.
    css_parser third = parse_style_sheet(
        "", conditioned.data(), conditioned.data() + conditioned.size(), doc.ptr(), "c.css", 0);
    condition = u"screen";
    EXPECT_TRUE(parse_style_rules(third, condition.data(), int(condition.size()), false, nullptr));
    ASSERT_EQ(rules().rules.size(), 3);
    int conditioned_rules = 0;
    for (const auto& rule : rules().rules)
        conditioned_rules += rule->condition ? 1 : 0;
    EXPECT_EQ(conditioned_rules, 2);
    EXPECT_EQ(third.condition.ptr(), nullptr); // restored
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

// The declarations record of the only rule of the sheet.
const html::style& only_record(html::style_set& set) {
    EXPECT_EQ(set.rules.size(), 1);
    return *set.rules[0]->declarations;
}

TEST_F(StyleSheetParser, DeclarationsAreReadAndBadOnesReported) {
    const uint32_t red = 0x0000FF;
    struct {
        const char* sheet;
        uint32_t color;
        bool margin;
        const char* messages;
    } cases[] = {
        {"a { color: red; margin: 2px }", red, true, ""},
        // A name without ":" ends the block: what was read stays.
        {"a { color: red;\n x y: 1; color: blue } b {}", red, false,
         "CSS ERROR in t.css at line 1: bad attribute declaration syntax:\n\tx y: 1; color: blue "
         "}\n"},
        // A bad value loses that declaration only.
        {"a {\n  color: #zz;\n  margin: 2px }", html::NO_COLOR, true,
         "CSS ERROR in t.css at line 1: bad attribute syntax, ignored:\n\tcolor: #zz;\n"},
        // An empty value is handed to the dispatcher, which takes nothing from it.
        {"a { color: ; margin: 2px }", html::NO_COLOR, true, ""},
        // The last "}" may be missing at the end of the text.
        {"a { color: red; margin: 2px", red, true, ""},
    };
    for (const auto& c : cases) {
        doc = new html::document("file:///t.htm");
        output.clear();
        parse(c.sheet);
        ASSERT_FALSE(rules().rules.is_empty()) << c.sheet;
        const html::style& record = *rules().rules[0]->declarations;
        EXPECT_EQ(record.chars.color, c.color) << c.sheet;
        EXPECT_EQ(record.rect.margin[html::side_left] == html::size_value::from_pixels(2), c.margin)
            << c.sheet;
        EXPECT_EQ(output, c.messages) << c.sheet;
    }
}

TEST_F(StyleSheetParser, ImportantDeclarationsGoToTheNestedRecord) {
    parse("a { color: red !important; margin: 2px }");
    const html::style& record = only_record(rules());
    EXPECT_EQ(record.chars.color, html::NO_COLOR);
    ASSERT_NE(record.important.ptr(), nullptr);
    EXPECT_EQ(record.important->chars.color, 0x0000FFu);
    EXPECT_FALSE(record.rect.margin[html::side_left].is_undefined());
    EXPECT_EQ(output, "");
}

TEST_F(StyleSheetParser, CustomPropertiesAreKeptUnderTheirNamesId) {
    parse("a { -my-size: 10px; -my-size: 10px; -other: x; -other: y; -bad: }");
    const html::style& record = only_record(rules());
    uint32_t size_id = uint32_t(html::attribute_id_by_name("-my-size"));
    uint32_t other_id = uint32_t(html::attribute_id_by_name("-other"));
    ASSERT_EQ(record.custom_properties.size(), 2);
    EXPECT_EQ(record.custom_properties[0].name_id, size_id);
    EXPECT_EQ(record.custom_properties[1].name_id, other_id);
    EXPECT_FALSE(record.find_custom_property(size_id).is_undefined());
    // A later value under the same id replaces the earlier one.
    EXPECT_EQ(record.find_custom_property(other_id).to_string(), tool::ustring(u"y"));
    EXPECT_TRUE(record.find_custom_property(uint32_t(html::attribute_id_by_name("-absent")))
                    .is_undefined());
    // A custom property whose value does not parse is reported.
    EXPECT_NE(output.find("at line 0: bad attribute syntax, ignored:\n\t-bad: \n"),
              std::string::npos)
        << output;
}

TEST_F(StyleSheetParser, HandlersCompileAndBadOnesAreReported) {
    parse("a { color: red; hover-on!: self.x = 1; }");
    const html::style& record = only_record(rules());
    EXPECT_NE(record.actions.handlers[html::prop_on_hover_on - html::prop_on_hover_on].ptr(),
              nullptr);
    EXPECT_EQ(record.chars.color, 0x0000FFu);
    EXPECT_EQ(output, "");

    doc = new html::document("file:///t.htm");
    parse("a { hover-on!: self.x = ; color: red }");
    const html::style& bad = only_record(rules());
    EXPECT_EQ(bad.actions.handlers[0].ptr(), nullptr);
    // The block goes on after the bad handler.
    EXPECT_EQ(bad.chars.color, 0x0000FFu);
    EXPECT_NE(output.find("CSS ERROR in t.css at line 0: bad attribute syntax, ignored:\n\t"
                          "hover-on!:"),
              std::string::npos)
        << output;
}

TEST_F(StyleSheetParser, RulesSettingTheDisplayModelDefineTags) {
    const char* header = "CSS ERROR in t.css at line 0: ";
    struct {
        const char* sheet;
        const char* message; // after the header; empty for none
    } cases[] = {
        {"parsertagone { display: block; display-model: block-inside }", ""},
        {"div { display: block; display-model: block-inside }", "tag div was already defined\n"},
        {"p.x { display-model: block-inside; display: block }",
         "'display-model' without 'display' definition\n"},
        {"parsertagtwo { display-model: table }", "'display-model' without 'display' definition\n"},
        {"parsertagthree { display: inline; display-model: block-inside }",
         "bad combination of 'display-model' and 'display'\n"},
        {"parsertagfour { display: list-item; display-model: table }",
         "bad combination of 'display-model' and 'display'\n"},
        {"parsertagfive { display: inline-block; display-model: table }", ""},
    };
    for (const auto& c : cases) {
        doc = new html::document("file:///t.htm");
        output.clear();
        parse(c.sheet);
        // The rule is added whatever the test found.
        EXPECT_EQ(rules().rules.size(), 1) << c.sheet;
        std::string expected = c.message[0] ? std::string(header) + c.message : "";
        EXPECT_EQ(output, expected) << c.sheet;
    }
    uint32_t one = html::tag_id_by_name("parsertagone");
    ASSERT_NE(one, 0u);
    EXPECT_EQ(html::tag_display_model(one), html::model_block);
    EXPECT_EQ(html::tag_element_class(one), html::class_container);
    uint32_t five = html::tag_id_by_name("parsertagfive");
    ASSERT_NE(five, 0u);
    EXPECT_EQ(html::tag_display_model(five), html::model_inline_block);
    EXPECT_EQ(html::tag_element_class(five), html::class_table);
    // The new tag's default style is the rule's declarations record.
    EXPECT_NE(html::tag_default_style(one).ptr(), nullptr);
    EXPECT_EQ(html::tag_id_by_name("parsertagthree"), 0u);

    // The tag table is process-wide: a remote document's rule defines no tag.
    doc = new html::document("http://example.test/t.htm");
    output.clear();
    parse("parsertagremote { display: block; display-model: block-inside }");
    EXPECT_EQ(rules().rules.size(), 1);
    EXPECT_EQ(output, "CSS ERROR in t.css at line 0: tag parsertagremote cannot be defined here\n");
    EXPECT_EQ(html::tag_id_by_name("parsertagremote"), 0u);
}

std::string repeated(const char* piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST_F(StyleSheetParser, BadSheetsEndAndKeepTheRulesBeforeTheFault) {
    const std::string sheets[] = {
        "kept {} " + repeated("@media screen { ", 100000) + "a {}",
        "kept {} " + repeated("@set s { ", 100000) + "a {}",
        "kept {} " + repeated("a:not(", 100000) + " {}",
        "kept {} a { width: " + repeated("f(", 100000) + " }",
        "kept {} a { width: 1" + repeated("9", 100000) + "px }",
        "kept {} a { color: red",
        "kept {} /* open comment a {}",
        "kept {} a { content: 'open string }",
        "kept {} a { background-image: url(open",
        "kept {} " + repeated("{", 100000),
    };
    for (const std::string& sheet : sheets) {
        doc = new html::document("file:///t.htm");
        output.clear();
        parse(sheet.c_str());
        ASSERT_FALSE(rules().rules.is_empty()) << sheet.substr(0, 40);
        EXPECT_EQ(tool::string(rules().rules[0]->source_text).c_str(), std::string("kept"))
            << sheet.substr(0, 40);
    }
}

TEST_F(StyleSheetParser, StyleAttributeTextIsOneBlock) {
    std::u16string text = u"color: red; margin 2px; color: blue";
    tool::handle<html::style> record(new html::style());
    parse_inline_style(*record, text.data(), text.data() + text.size(), doc.ptr());
    EXPECT_EQ(record->chars.color, 0x0000FFu);
    EXPECT_EQ(output,
              "CSS ERROR in all at line 0: bad attribute declaration syntax:\n\tmargin 2px; "
              "color: blue\n");
}

TEST_F(StyleSheetParser, EveryNameMetAgainDeclaresItsOwnProperty) {
    // Every property name, lower-case and then upper-case, each after a name of no property
    // and of the same length: more names than the parser keeps, so later names take the
    // places of earlier ones. The block declares what the declarations give one by one, each
    // through its name's own look-up.
    const char* values[] = {"1px", "inherit"};
    std::string block;
    std::vector<std::pair<std::string, const char*>> declarations;
    for (const char* value : values)
        for (int id = 0; id < html::css_property_count; ++id) {
            std::string name = html::style_name_by_id(id).c_str();
            if (name.empty() || name.back() == '!') continue; // handlers: compiled, not values
            if (value == values[1])
                for (char& c : name)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            std::string other = "x" + name.substr(1);
            if (html::css_property_code_of(tool::string(other.c_str())) < 0) {
                block += other + ": 2px; ";
                declarations.push_back({other, "2px"});
            }
            block += name + ": " + value + "; ";
            declarations.push_back({name, value});
        }
    parse(("a { " + block + "}").c_str());
    ASSERT_EQ(rules().rules.size(), 1);
    const html::style* declared = rules().rules[0]->declarations.ptr();
    ASSERT_NE(declared, nullptr);

    tool::handle<html::style> expected(new html::style());
    for (const auto& d : declarations) {
        std::u16string value(d.second, d.second + strlen(d.second));
        css_parser one(tool::slice<char16_t>(value.data(), int(value.size())), doc.ptr(), "t.css",
                       "", 0);
        (void)html::parse_and_apply_declaration(*expected, one, tool::string(d.first.c_str()),
                                                nullptr);
    }
    EXPECT_FALSE(declared->differs(*expected));
    EXPECT_FALSE(expected->differs(*declared));
}

// The elements of a document made of the markup in document order, without those the tree
// builder adds around it (the document's parts, the text block that wraps inline content).
void elements_of(html::block* e, std::vector<html::block*>& out) {
    for (int i = 0; i < e->children.size(); ++i)
        if (html::block* c = e->children[i].ptr()) {
            if (c->tag != html::tag_html && c->tag != html::tag_head && c->tag != html::tag_body &&
                c->tag != html::tag_text)
                out.push_back(c);
            elements_of(c, out);
        }
}

tool::handle<html::document> page_of(const std::string& markup, std::vector<html::block*>& out) {
    tool::handle<html::document> page(new html::document("file:///page.htm"));
    html::element_stack stack(page.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                               int(markup.size()), true);
    builder.parse();
    elements_of(page.ptr(), out);
    return page;
}

// The z-index and colour that the rule's declarations (or their !important part) give.
std::pair<int, uint32_t> declared_values(const html::css_selector& rule, bool important) {
    tool::handle<html::style> s(new html::style());
    const html::declared_style* d = rule.declarations.declared();
    if (important)
        d->merge_important_into(*s);
    else
        d->merge_into(*s);
    return {s->rect.z_index, s->chars.color};
}

TEST_F(StyleSheetParser, RulesOutliveTheDocumentThatParsedThem) {
    // One parse's rules, their compounds and negations and their declared values share the
    // parse's arena.
    parse("@set inner { em.n { z-index: 4 } }\n"
          "div > p.a:not(.b):not([title]) { z-index: 1 !important; color: red }\n"
          "p { z-index: 2 }");
    ASSERT_EQ(selectors(), "p|div > p.a:not(.b):not([title])");
    tool::arena* arena = rules().rules[0]->home();
    ASSERT_NE(arena, nullptr);
    tool::handle<html::css_selector> held = rules().rules[1];
    EXPECT_EQ(held->home(), arena);
    EXPECT_EQ(held->left->home(), arena);
    ASSERT_NE(held->negations.ptr(), nullptr);
    EXPECT_EQ(held->negations->home(), arena);
    EXPECT_EQ(held->declarations.declared()->home(), arena);

    // Another set takes the rules, the named set is held, and the document goes.
    tool::handle<html::style_set> taker(new html::style_set());
    taker->inherit_from(rules());
    tool::handle<html::style_set> inner = rules().find_named_set("inner");
    ASSERT_NE(inner.ptr(), nullptr);
    doc = nullptr;

    std::vector<html::block*> elements;
    tool::handle<html::document> page = page_of(
        "<div><p class=a>x</p><p class='a b'>y</p><p class=a title=t>z</p><em class=n>w</em>"
        "</div>",
        elements);
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(std::string(tool::string(held->source_text).c_str()),
              "div > p.a:not(.b):not([title])");
    EXPECT_EQ(std::string(held->left->tag_name.c_str()), "div");
    const bool expected[] = {false, true, false, false, false};
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(html::selector::match(*held, elements[i], nullptr), expected[i]) << i;
    EXPECT_EQ(declared_values(*held, true), std::make_pair(1, uint32_t(html::NO_COLOR)));
    EXPECT_EQ(declared_values(*held, false), std::make_pair(int(html::UNDEFINED_INT), 0x0000FFu));

    // The set that took them merges them as the document's did: !important z-index 1 for the
    // first p, z-index 2 for every p otherwise.
    struct observed : html::rule_observer {
        void rule_merged(const html::css_selector& rule) override {
            merged += tool::string(rule.source_text).c_str();
            merged += ';';
        }
        std::string merged;
    };
    observed seen;
    tool::handle<html::style> s(new html::style());
    taker->apply_matching_rules(*s, elements[1], nullptr, &seen, false);
    EXPECT_EQ(seen.merged, "p;div > p.a:not(.b):not([title]);");
    EXPECT_EQ(s->rect.z_index, 2);
    EXPECT_EQ(s->chars.color, 0x0000FFu);
    taker->apply_matching_rules(*s, elements[1], nullptr, nullptr, true);
    EXPECT_EQ(s->rect.z_index, 1);
    tool::handle<html::style> other(new html::style());
    taker->apply_matching_rules(*other, elements[2], nullptr, nullptr, false);
    taker->apply_matching_rules(*other, elements[2], nullptr, nullptr, true);
    EXPECT_EQ(other->rect.z_index, 2);
    // The named set's rule too.
    tool::handle<html::style> in_set(new html::style());
    inner->apply_matching_rules(*in_set, elements[4], nullptr, nullptr, false);
    EXPECT_EQ(in_set->rect.z_index, 4);
    taker = nullptr;
    inner = nullptr;
}

TEST_F(StyleSheetParser, ASheetRemovedLeavesTheOthersRules) {
    const char* first = "a.x { z-index: 1 } b:not(.y) { z-index: 2 }";
    const char* second = "i { z-index: 3 } a { z-index: 4 }";
    doc->parse_style_text("S1", first, first + strlen(first), "one.css");
    doc->parse_style_text("S2", second, second + strlen(second), "two.css");
    // Negations do not count in specificity: b:not(.y) sorts by its sheet's key.
    ASSERT_EQ(selectors(), "b:not(.y)|i|a|a.x");
    // The two parses' arenas differ.
    EXPECT_NE(rules().rules[0]->home(), rules().rules[1]->home());
    tool::handle<html::css_selector> removed = rules().rules[0];
    ASSERT_TRUE(rules().remove_rules_of_origin("S1"));
    EXPECT_EQ(selectors(), "i|a");
    std::vector<html::block*> elements;
    tool::handle<html::document> page = page_of("<a class=x>x</a><b>y</b><i>z</i>", elements);
    ASSERT_EQ(elements.size(), 3u);
    tool::handle<html::style> s(new html::style());
    rules().apply_matching_rules(*s, elements[0], nullptr, nullptr, false);
    EXPECT_EQ(s->rect.z_index, 4);
    // The rule removed but held still reads and matches, after the document has gone too.
    doc = nullptr;
    EXPECT_TRUE(html::selector::match(*removed, elements[1], nullptr));
    EXPECT_EQ(declared_values(*removed, false).first, 2);
    EXPECT_EQ(std::string(tool::string(removed->source_text).c_str()), "b:not(.y)");
}

} // namespace

namespace {

TEST(StyleSheetParserAlone, AParserWithoutADocumentPassesOverAtRules) {
    std::u16string text =
        u"@media all { a {} } @set s { b {} } @import url(x.css); @const w: 1px; c {}";
    css_parser parser =
        parse_style_sheet("", text.data(), text.data() + text.size(), nullptr, "alone.css", 0);
    EXPECT_TRUE(parse_style_rules(parser, nullptr, 0, false, nullptr));
    EXPECT_EQ(parser.scanner.position(), parser.scanner.end());
}

} // namespace
