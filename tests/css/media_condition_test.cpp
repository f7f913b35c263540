// Media conditions of @media blocks: rules that hold while the view's media variables say so,
// conditions shared per document, evaluated again when a variable changes, bad and missing
// heads, blocks nested too deep, the order of the rules around a block, and plain conditions
// made without the compiler as the compiler makes them.
#include "core/tool_debug.h"
#include "css/cascade/html_style_set.h"
#include "css/parse/css_parser.h"
#include "css/parse/html_selector.h"
#include "css/parse/html_style_sheet.h"
#include "css/style_script_services.h"
#include "dom/html_document.h"
#include "tests/support/recording_view.h"
#include "view/html_ctl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class MediaConditions : public ::testing::Test {
protected:
    void SetUp() override {
        tool::setup_debug_output(this, &MediaConditions::receive);
        doc->shown_in = view.ptr();
        view->root = tool::handle<html::block>(doc.ptr());
    }
    void TearDown() override {
        tool::setup_debug_output(nullptr, nullptr);
        view->root = tool::handle<html::block>();
        doc->shown_in = nullptr;
    }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        if (character != 12) static_cast<MediaConditions*>(parameter)->output += char(character);
    }

    void parse(const std::string& text) {
        doc->parse_style_text(tool::string(), text.data(), text.data() + text.size(), "t.css");
    }
    html::style_set& rules() { return *doc->style_set(); }
    // The rule of the set whose selector text is the given one.
    html::css_selector* rule(const char* text) {
        for (const auto& r : rules().rules)
            if (tool::string(r->source_text) == tool::string(text)) return r.ptr();
        return nullptr;
    }
    std::string selectors() {
        std::string out;
        for (const auto& r : rules().rules) {
            if (!out.empty()) out += '|';
            out += tool::string(r->source_text).c_str();
        }
        return out;
    }

    tool::handle<html::recording_view> view{new html::recording_view()};
    tool::handle<html::document> doc{new html::document("file:///t.htm")};
    std::string output;
};

TEST_F(MediaConditions, AVariableTurnsTheBlockOnAndOff) {
    parse("@media handheld { p { color: red } }\nq { color: blue }");
    EXPECT_EQ(output, "");
    ASSERT_NE(rule("p"), nullptr);
    ASSERT_NE(rule("q"), nullptr);
    html::style_sheet* condition = rule("p")->condition.ptr();
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(rule("q")->condition.ptr(), nullptr);
    EXPECT_EQ(condition->result, 0); // the view has no such variable

    view->clear_calls();
    view->set_media_var(tool::ustring(u"handheld"), tool::value::make_bool(true));
    EXPECT_EQ(condition->result, 1);
    // A changed result restyles the document.
    EXPECT_GE(view->count_of("request_element_update relayout"), 1);
    view->clear_calls();
    view->set_media_var(tool::ustring(u"handheld"), tool::value::make_bool(true));
    EXPECT_EQ(view->count_of("request_element_update"), 0); // nothing changed
    view->set_media_var(tool::ustring(u"handheld"), tool::value::make_bool(false));
    EXPECT_EQ(condition->result, 0);
    EXPECT_GE(view->count_of("request_element_update relayout"), 1);
}

TEST_F(MediaConditions, ConditionsAreEvaluatedWhenMadeAndSharedBySpelling) {
    // The base view starts with screen and desktop; "all" always holds.
    parse("@media screen { a {} }\n@media all { b {} }\n@media print { c {} }\n"
          "@media screen { d {} }\n@media width > 100 { e {} }");
    EXPECT_EQ(output, "");
    ASSERT_EQ(selectors(), "a|b|c|d|e");
    EXPECT_EQ(rule("a")->condition->result, 1);
    EXPECT_EQ(rule("b")->condition->result, 1);
    EXPECT_EQ(rule("c")->condition->result, 0);
    // Two blocks spelt alike share one condition; the document holds each spelling once.
    EXPECT_EQ(rule("a")->condition.ptr(), rule("d")->condition.ptr());
    EXPECT_EQ(doc->condition_count(), 4);
    view->set_media_var(tool::ustring(u"width"), tool::value::make_int(120));
    EXPECT_EQ(rule("e")->condition->result, 1);
    // Comma-separated alternatives: the first that holds wins.
    parse("@media print, screen { f {} }");
    EXPECT_EQ(rule("f")->condition->result, 1);
}

TEST_F(MediaConditions, TextsMetAgainTakeTheirConditionAndOtherTextsTheirOwn) {
    // Texts that differ only past the other's end, or in one character, are other conditions;
    // a text met again is its condition, evaluated when met.
    parse("@media width > 100 { a {} }\n@media width > 1000 { b {} }\n@media width > 100 { c {} }"
          "\n@media width > 1000 { d {} }\n@media width > 200 { e {} }\n"
          "@media width > 200 { f {} }");
    EXPECT_EQ(output, "");
    ASSERT_EQ(selectors(), "a|b|c|d|e|f");
    EXPECT_EQ(rule("a")->condition.ptr(), rule("c")->condition.ptr());
    EXPECT_EQ(rule("b")->condition.ptr(), rule("d")->condition.ptr());
    EXPECT_EQ(rule("e")->condition.ptr(), rule("f")->condition.ptr());
    EXPECT_NE(rule("a")->condition.ptr(), rule("b")->condition.ptr());
    EXPECT_NE(rule("a")->condition.ptr(), rule("e")->condition.ptr());
    EXPECT_EQ(doc->condition_count(), 3);
    view->set_media_var(tool::ustring(u"width"), tool::value::make_int(500));
    const struct {
        const char* rule;
        int result;
    } results[] = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", 1}, {"f", 1}};
    for (const auto& r : results)
        EXPECT_EQ(rule(r.rule)->condition->result, r.result) << r.rule;
    // A later sheet's parser compiles the text again and finds the document's condition.
    view->set_media_var(tool::ustring(u"width"), tool::value::make_int(150));
    parse("@media width > 100 { g {} }");
    EXPECT_EQ(rule("g")->condition.ptr(), rule("a")->condition.ptr());
    EXPECT_EQ(rule("g")->condition->result, 1);
}

TEST_F(MediaConditions, ATextThatFailedForOneDocumentFailsForTheNext) {
    // Each document's sheet reports the text and its rules never hold; texts that compile
    // beside it still do, evaluated when made.
    const char* sheet = "@media (min-width: 1px) { a {} }\n@media width > 1 { b {} }";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        tool::handle<html::document> other(new html::document("file:///other.htm"));
        other->shown_in = view.ptr();
        view->set_media_var(tool::ustring(u"width"), tool::value::make_int(round + 10));
        output.clear();
        other->parse_style_text(tool::string(), sheet, sheet + strlen(sheet), "o.css");
        EXPECT_EQ(output, "CSS ERROR in o.css at line 0: media condition does not compile, its "
                          "rules never apply: (min-width: 1px)\n");
        html::style_set& set = *other->style_set();
        ASSERT_EQ(set.rules.size(), 2);
        for (const auto& r : set.rules) {
            ASSERT_NE(r->condition.ptr(), nullptr);
            bool dialect = tool::string(r->source_text) == tool::string("b");
            EXPECT_EQ(r->condition->result, dialect ? 1 : 0);
        }
        EXPECT_EQ(other->condition_count(), 1);
        other->shown_in = nullptr;
    }
}

TEST_F(MediaConditions, RunTimeErrorsAreReportedAndTheResultStays) {
    parse("@media \"a\" * \"b\" { a {} }");
    ASSERT_NE(rule("a"), nullptr);
    EXPECT_EQ(rule("a")->condition->result, 0);
    EXPECT_EQ(output.rfind("ACSS! RUNTIME ERROR evaluating:", 0), 0u) << output;
}

// A view-level handler that answers the method calls by name of media conditions.
class media_function_handler : public html::ctl {
public:
    tool::string name() const override { return tool::string("media-functions"); }
    int class_number() const override { return 1; }
    bool on_method_call(html::view* v, html::block* element, html::method_params& p) override {
        (void)v;
        (void)element;
        calls.push_back(std::string(p.name.c_str()) + "/" + std::to_string(p.argc));
        if (p.method_id != html::METHOD_BY_NAME || std::string(p.name.c_str()) != "wide-enough")
            return false;
        p.result = tool::value::make_bool(p.argc == 1 && p.argv[0].get_int() > 100);
        return true;
    }
    std::vector<std::string> calls;
};

TEST_F(MediaConditions, FunctionsAreMethodCallsToTheViewAndNamesReadTheConstants) {
    tool::handle<media_function_handler> handler(new media_function_handler());
    handler->subscriptions = html::METHOD_CALL;
    view->append_view_handler(handler.ptr());
    parse("@media wide-enough(120) { a {} }\n@media wide-enough(80) { b {} }\n"
          "@media nobody-knows(1, 2) { c {} }");
    EXPECT_EQ(output, "");
    EXPECT_EQ(rule("a")->condition->result, 1);
    EXPECT_EQ(rule("b")->condition->result, 0);
    // Nobody answers: undefined, which does not hold, and no error.
    EXPECT_EQ(rule("c")->condition->result, 0);
    EXPECT_EQ(handler->calls,
              (std::vector<std::string>{"wide-enough/1", "wide-enough/1", "nobody-knows/2"}));

    // A bare name that is no media variable is a constant of the document's style sheets.
    parse("@const big: 5px;\n@media big { e {} }\n@media small { d {} }");
    EXPECT_EQ(rule("d")->condition->result, 0);
    EXPECT_EQ(rule("e")->condition->result, 1);
    // A media variable of the same name comes first.
    view->set_media_var(tool::ustring(u"big"), tool::value::make_bool(false));
    EXPECT_EQ(rule("e")->condition->result, 0);
    view->remove_view_handler(handler.ptr());
}

TEST_F(MediaConditions, BadAndMissingHeads) {
    // A condition that does not compile is reported and never holds, whatever the view's
    // variables; the block's "}" still closes it, so the rule after it stays.
    struct bad_case {
        const char* sheet;
        const char* message;
    } bad[] = {
        {"@media width > { a { color: red } }\nb { color: blue }",
         "CSS ERROR in t.css at line 0: media condition does not compile, its rules never "
         "apply: width >\n"},
        {"@media (max-width:600px) {\na { color: red } }\nb { color: blue }",
         "CSS ERROR in t.css at line 0: media condition does not compile, its rules never "
         "apply: (max-width:600px)\n"},
    };
    for (const bad_case& c : bad) {
        SCOPED_TRACE(c.sheet);
        rules().rules.clear();
        output.clear();
        parse(c.sheet);
        EXPECT_EQ(selectors(), "a|b");
        ASSERT_NE(rule("a")->condition.ptr(), nullptr);
        EXPECT_EQ(rule("a")->condition->result, 0);
        EXPECT_EQ(rule("b")->condition.ptr(), nullptr);
        EXPECT_EQ(output, c.message);
        view->set_media_var(tool::ustring(u"width"), tool::value::make_int(1024));
        EXPECT_EQ(rule("a")->condition->result, 0);
    }
    // A condition met again in the sheet is reported again and holds no more than the first
    // time; the dialect's form after it still compiles.
    rules().rules.clear();
    output.clear();
    parse("@media (min-width: 576px) { a {} }\n@media (min-width: 576px) { b {} }\n"
          "@media width > 1 { c {} }");
    EXPECT_EQ(output, "CSS ERROR in t.css at line 0: media condition does not compile, its rules "
                      "never apply: (min-width: 576px)\n"
                      "CSS ERROR in t.css at line 1: media condition does not compile, its rules "
                      "never apply: (min-width: 576px)\n");
    EXPECT_EQ(selectors(), "a|b|c");
    view->set_media_var(tool::ustring(u"width"), tool::value::make_int(1024));
    ASSERT_NE(rule("b")->condition.ptr(), nullptr);
    EXPECT_EQ(rule("b")->condition->result, 0);
    EXPECT_EQ(rule("c")->condition->result, 1);
    // The dialect's own form compiles and holds by the variable.
    rules().rules.clear();
    output.clear();
    parse("@media width < 600px { a { color: red } }");
    view->set_media_var(tool::ustring(u"width"), tool::value::make_int(1024));
    EXPECT_EQ(rule("a")->condition->result, 0);
    view->set_media_var(tool::ustring(u"width"), tool::value::make_int(500));
    EXPECT_EQ(rule("a")->condition->result, 1);
    EXPECT_EQ(output, "");
    output.clear();
    // No "{" after the head.
    parse("c {}\n@media screen");
    EXPECT_EQ(output, "CSS ERROR in t.css at line 1: invalid @media declaration\n");
    EXPECT_NE(rule("c"), nullptr);
}

TEST_F(MediaConditions, RulesKeepDocumentOrderAroundABlock) {
    // Equal specificity: the later rule wins, whether or not it stands in a block.
    parse("@media all { p { z-index: 1 } }\np { z-index: 2 }\n@media all { p.a { z-index: 3 } }");
    ASSERT_EQ(rules().rules.size(), 3);
    EXPECT_EQ(std::string(rules().rules[0]->origin_key.c_str()), "A");
    EXPECT_EQ(std::string(rules().rules[1]->origin_key.c_str()), "A");
    EXPECT_LT(rules().rules[0]->sequence_number, rules().rules[1]->sequence_number);
    EXPECT_EQ(rules().rules[0]->condition.ptr() != nullptr, true);
    EXPECT_EQ(rules().rules[1]->condition.ptr(), nullptr);
}

TEST_F(MediaConditions, DeepNestingEndsWithoutGrowingTheStack) {
    const int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "@media all {";
    text += "p {}";
    for (int i = 0; i < depth; ++i)
        text += "}";
    text += "\nq {}";
    parse(text);
    // The 33rd block is skipped whole; the rules after the outermost block stay.
    EXPECT_EQ(selectors(), "q");
    EXPECT_EQ(output, "CSS ERROR in t.css at line 0: @media nested too deep, skipped\n");

    // Blocks nested to the limit are read.
    output.clear();
    text.clear();
    for (int i = 0; i < html::max_css_block_depth; ++i)
        text += "@media all {";
    text += "r {}";
    for (int i = 0; i < html::max_css_block_depth; ++i)
        text += "}";
    parse(text);
    EXPECT_NE(rule("r"), nullptr);
    EXPECT_EQ(output, "");
}

TEST_F(MediaConditions, AnUnterminatedBlockKeepsItsRules) {
    parse("a {}\n@media all { b {} c { color: red");
    EXPECT_EQ(selectors(), "a|b|c");
}

TEST_F(MediaConditions, PlainTextsGiveTheCompiledProgram) {
    // Each text made directly is the program the compiler makes of it, and evaluates alike
    // under every setting of the names it reads ("all" always holds).
    const char16_t* plain[] = {
        u"print",
        u"  screen\t",
        u"print, screen",
        u"print,screen , tv",
        u"screen and print",
        u"screen or print",
        u"screen && print || tv",
        u"tv || screen and print, all",
        u"print and tv and screen or handheld or tv, screen and all",
        u"screen, screen and screen", // a name met again is loaded from its slot
        u"x-y_1 and $z or _w",
        u"andy or orchid", // keywords only as whole words
    };
    const char16_t* names[] = {u"screen", u"print", u"tv", u"handheld", u"x-y_1", u"$z"};
    for (const char16_t* text : plain) {
        std::u16string t(text);
        SCOPED_TRACE(tool::string(tool::ustring(text)).c_str());
        tool::handle<html::style_sheet> direct(new html::style_sheet());
        tool::handle<html::style_sheet> compiled(new html::style_sheet());
        ASSERT_TRUE(html::css_script_plain_condition(*direct, t.data(), int(t.size())));
        ASSERT_TRUE(html::css_script_compile_expression(*compiled, t.data(), int(t.size())));
        EXPECT_TRUE(html::css_script_same_program(*direct, *compiled));
        EXPECT_EQ(direct->hash, compiled->hash);
        for (int setting = 0; setting < 1 << 6; ++setting) {
            for (int n = 0; n < 6; ++n)
                view->set_media_var(tool::ustring(names[n]),
                                    tool::value::make_bool((setting >> n & 1) != 0));
            uint8_t a = 9, b = 9;
            ASSERT_TRUE(html::css_script_eval_condition(*direct, *view, doc.ptr(), a));
            ASSERT_TRUE(html::css_script_eval_condition(*compiled, *view, doc.ptr(), b));
            ASSERT_EQ(a, b) << setting;
        }
    }
    // Texts that are not plain are left to the compiler, the program as it was; the sheet then
    // compiles them (or reports them) as before.
    const char16_t* other[] = {
        u"",
        u" ",
        u"print,",
        u", print",
        u"and",
        u"print and",
        u"print or",
        u"print and or tv",
        u"print & tv",
        u"print | tv",
        u"print &&& tv",
        u"print\nand screen",
        u"print\n",
        u"/* c */ print",
        u"print // c",
        u"(min-width: 1px)",
        u"width > 100",
        u"true",
        u"print and true",
        u"self",
        u"wide(1)",
        u"a.b",
        u"a:b",
        u"a..b",
        u"1",
        u"-x",
        u"@c",
        u"\"s\"",
        u"print tv",
        u"caf\u00E9",
        u"print\u00E9 or tv",
    };
    for (const char16_t* text : other) {
        std::u16string t(text);
        tool::handle<html::style_sheet> program(new html::style_sheet());
        EXPECT_FALSE(html::css_script_plain_condition(*program, t.data(), int(t.size())))
            << tool::string(tool::ustring(text)).c_str();
        EXPECT_EQ(program->program.ptr(), nullptr);
        EXPECT_EQ(program->hash, 0u);
    }
    // In a sheet, a plain text's condition is the one a compiled spelling of the same program
    // shares (the document interns conditions by program).
    parse("@media print,screen { a {} }\n@media print , screen // same\n { b {} }");
    EXPECT_EQ(output, "");
    ASSERT_NE(rule("a"), nullptr);
    ASSERT_NE(rule("b"), nullptr);
    EXPECT_EQ(rule("a")->condition.ptr(), rule("b")->condition.ptr());
    EXPECT_EQ(rule("a")->condition->result, 1);
}

} // namespace
