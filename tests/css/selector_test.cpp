// Selectors over a small parsed document: a table of texts and the elements they select (each
// form, the combinators, comma lists), texts that are no selector, the chain record the parser
// builds, the scope limit of matching and long chains.
#include "css/parse/html_selector.h"

#include "core/tool_debug.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const markup =
    "<html><body id=b>"
    "<div id=d1 class='box main'>"
    "<ul id=u1><li id=l1 class=item>one</li><li id=l2 class='item sel' data-k=v>two</li></ul>"
    "<p id=p1 title=''>para <span id=s1 class=item>x</span></p>"
    "</div>"
    "<div id=d2><div id=d3><p id=p2 lang=en>deep</p></div></div>"
    "</body></html>";

tool::handle<html::document> parse(const char* text) {
    tool::handle<html::document> doc(new html::document("file:///t.htm"));
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text), int(strlen(text)),
                               true);
    builder.parse();
    return doc;
}

std::u16string wide(const char* text) {
    return std::u16string(text, text + strlen(text));
}

tool::slice<char16_t> chars(const std::u16string& text) {
    return tool::slice<char16_t>(text.data(), int(text.size()));
}

// The id of each element, or its tag name without one, joined by spaces.
std::string describe(const std::vector<html::block*>& elements) {
    std::string out;
    for (html::block* e : elements) {
        if (!out.empty()) out += ' ';
        tool::ustring id = e->get_id();
        out += id.is_empty() ? std::string(e->get_tag_name().c_str())
                             : std::string(tool::string(id).c_str());
    }
    return out;
}

class collect_functor : public html::selector_functor {
public:
    bool on_match(html::block* e) override {
        found.push_back(e);
        return false;
    }
    std::vector<html::block*> found;
};

class Selectors : public ::testing::Test {
protected:
    void SetUp() override {
        doc = parse(markup);
        tool::setup_debug_output(this, &Selectors::receive);
    }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<Selectors*>(parameter)->debug_text += char16_t(character);
    }

    std::string select(const char* text) {
        collect_functor functor;
        std::u16string w = wide(text);
        html::selector_functor::select(functor, doc.ptr(), chars(w));
        return describe(functor.found);
    }

    html::block* by_id(const char16_t* id) { return doc->find_by_id(tool::ustring(id), true); }

    tool::handle<html::document> doc;
    std::u16string debug_text;
};

struct select_case {
    const char* selector;
    const char* selected;
};

const select_case select_cases[] = {
    // Types, any case; an unknown name is a valid selector that selects nothing.
    {"li", "l1 l2"},
    {"LI", "l1 l2"},
    {"foo", ""},
    {"*", "b d1 u1 l1 l2 p1 s1 d2 d3 p2"},
    {"#u1 *", "l1 l2"},
    // Ids and classes: ids exactly, classes as words of the class attribute.
    {"#l2", "l2"},
    {"li#l2", "l2"},
    {"ul#l2", ""},
    {"#L2", ""},
    {".item", "l1 l2 s1"},
    {".item.sel", "l2"},
    {".sel.item", "l2"},
    {".mai", ""},
    {"li.sel#l2", "l2"},
    // Attribute presence and equality (case-sensitive values, names in any case).
    {"[data-k]", "l2"},
    {"[DATA-K]", "l2"},
    {"[data-k=v]", "l2"},
    {"[data-k='v']", "l2"},
    {"[data-k=V]", ""},
    {"[title]", "p1"},
    {"[title='']", "p1"},
    {"[ class = item ]", "l1 s1"},
    {"[lang=en]", "p2"},
    {"li[data-k].sel", "l2"},
    // Descendant and child combinators.
    {"div li", "l1 l2"},
    {"body li", "l1 l2"},
    {"div > li", ""},
    {"ul > li", "l1 l2"},
    {"div>ul>li", "l1 l2"},
    {"div > > li", "l1 l2"},
    {"ul > > li", ""},
    {"body > > > li", "l1 l2"},
    {"div p", "p1 p2"},
    {"div > p", "p1 p2"},
    {"#d2 > p", ""},
    {"#d2 p", "p2"},
    {"#d3 div p", ""},
    {"div div p", "p2"},
    {"body div > p", "p1 p2"},
    // The nearest ancestor that matches a descendant step is the one used: p2's nearest div
    // is d3, whose parent is no body.
    {"body > div p", "p1"},
    // Lists select in document order, each element once.
    {"li, p", "l1 l2 p1 p2"},
    {"p,li", "l1 l2 p1 p2"},
    {"li, .item", "l1 l2 s1"},
    {"#none, #s1", "s1"},
};

TEST_F(Selectors, SelectTheElementsOfTheTable) {
    for (const select_case& c : select_cases)
        EXPECT_EQ(select(c.selector), c.selected) << c.selector;
    EXPECT_EQ(debug_text, u"");
}

// Texts that are not selectors: nothing is selected and the query writes the message with
// the text.
const char* const bad_selectors[] = {
    "",
    " ",
    "li,",
    ",li",
    "li,,p",
    "li >",
    "> li",
    "#",
    ".",
    "[",
    "[x",
    "[x=]",
    "[x=y",
    "[=y]",
    "[x!=y]",
    "[1]",
    "li ~ li",
    "li +",
    "+ li",
    "li {",
    "li { color: red }",
    "li }",
    "'li'",
    "1li",
    "li)",
    "a < b",
    "li#l1#l2",
    "li:hover(",
    "p::before::after",
    "p:foo",
};

TEST_F(Selectors, BadTextsSelectNothingAndAreReported) {
    for (const char* text : bad_selectors) {
        debug_text.clear();
        EXPECT_EQ(select(text), "") << text;
        EXPECT_EQ(debug_text,
                  u"CSS ERROR, bad selector in select_elements_by_css: " + wide(text) + u"\n\t")
            << text;
    }
}

TEST_F(Selectors, ParserBuildsTheChainRecord) {
    std::u16string text = u"\n  div#x.y[z=1] > p, [n], foo {";
    css_scanner scanner(chars(text), "sheet.css", 7);
    html::selector_list list;
    ASSERT_TRUE(html::parse_selector_list(scanner, list)); // a "{" follows
    EXPECT_EQ(*scanner.position(), u'{');
    ASSERT_EQ(list.size(), 3);

    const html::css_selector& p = *list[0];
    EXPECT_EQ(p.tag_id, uint32_t(html::tag_p));
    EXPECT_EQ(p.source_text, tool::ustring(u"div#x.y[z=1] > p"));
    EXPECT_STREQ(p.source_name.c_str(), "sheet.css");
    EXPECT_EQ(p.line, 8); // where the first compound stands
    EXPECT_EQ(p.child_steps, 0);
    ASSERT_TRUE(p.left);
    const html::css_selector& div = *p.left;
    EXPECT_EQ(div.tag_id, uint32_t(html::tag_div));
    EXPECT_STREQ(div.tag_name.c_str(), "div");
    EXPECT_EQ(div.id, tool::ustring(u"x"));
    EXPECT_EQ(div.child_steps, 1);
    EXPECT_FALSE(div.left);
    ASSERT_EQ(div.attribute_tests.size(), 2);
    EXPECT_EQ(div.attribute_tests[0].attribute_id, uint32_t(html::attr_class));
    EXPECT_EQ(div.attribute_tests[0].op, u'~');
    EXPECT_EQ(div.attribute_tests[0].value, tool::ustring(u"y"));
    EXPECT_EQ(div.attribute_tests[1].attribute_id, uint32_t(html::attribute_id_by_cstr("z")));
    EXPECT_EQ(div.attribute_tests[1].op, u'=');
    EXPECT_EQ(div.attribute_tests[1].value, tool::ustring(u"1"));

    EXPECT_EQ(list[1]->tag_id, 0u);
    EXPECT_EQ(list[1]->attribute_tests[0].op, 0);
    EXPECT_EQ(list[2]->tag_id, uint32_t(html::tag_unknown_element));
    EXPECT_EQ(list[2]->source_text, tool::ustring(u"foo"));

    // At the end of input the list is kept but no "{" follows; an error empties it.
    std::u16string query = u"li, p";
    css_scanner at_end(chars(query), "q", 1);
    EXPECT_FALSE(html::parse_selector_list(at_end, list));
    EXPECT_EQ(list.size(), 2);
    std::u16string bad = u"li, p +";
    css_scanner failing(chars(bad), "q", 1);
    EXPECT_FALSE(html::parse_selector_list(failing, list));
    EXPECT_TRUE(list.is_empty());
}

TEST_F(Selectors, MatchingStaysWithinTheScope) {
    html::selector_list list;
    std::u16string text = u"div li, ul li, ul > li";
    ASSERT_TRUE(html::parse_selector_list(chars(text), list));
    html::block* l1 = by_id(u"l1");
    html::block* u1 = by_id(u"u1");
    ASSERT_TRUE(l1 && u1);
    // The div is above the list: found with the document as the scope, not with the list.
    EXPECT_TRUE(html::selector::match(*list[0], l1, doc.ptr()));
    EXPECT_FALSE(html::selector::match(*list[0], l1, u1));
    // The scope root itself may match a compound.
    EXPECT_TRUE(html::selector::match(*list[1], l1, u1));
    EXPECT_TRUE(html::selector::match(*list[2], l1, u1));
    EXPECT_FALSE(html::selector::match(*list[2], l1, l1));
    // Without a scope nothing limits the walk.
    EXPECT_TRUE(html::selector::match(*list[0], l1, nullptr));
}

TEST_F(Selectors, LongChainsParseMatchAndReleaseWithoutRecursion) {
    std::u16string text;
    for (int i = 0; i < 200000; ++i)
        text += u"div ";
    text += u"li";
    html::selector_list list;
    ASSERT_TRUE(html::parse_selector_list(chars(text), list));
    EXPECT_FALSE(html::selector::match(*list[0], by_id(u"l1"), doc.ptr()));
    EXPECT_EQ(select("div div li"), "");
    list.clear();
}

} // namespace
