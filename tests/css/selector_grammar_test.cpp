// The whole selector grammar over one fixture document with states set: a table of selector
// texts and the elements they select (combinators, attribute operators, structural, state,
// language and negated tests, pseudo-elements), the texts refused, the state words with their
// derived bits, the state names, the marks matching leaves on elements, the root test in a
// scope, specificity and rule order, and the nth-child argument against the public An+B
// corpus.
#include "css/parse/html_selector.h"

#include "core/tool_debug.h"
#include "css_corpus.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const markup =
    "<html><body id=b>"
    "<ul id=u><li id=i1 class=a>1</li><li id=i2 class='a b'>2</li><li id=i3 class=b>3</li>"
    "<li id=i4>4</li><li id=i5>5</li><li id=i6>6</li></ul>"
    "<div id=d lang=en-US><p id=p1>x</p>"
    "<div id=e><p id=p2 lang=en>y</p><h1 id=h>z</h1></div>"
    "<p id=p3 lang=eng tabindex=0>w</p></div>"
    "<div id=t><p id=a1 data-x='Hello World'>a</p>"
    "<p id=a2 data-x='hello-world' data-code=en-GB>b</p><p id=a3 data-x=''>c</p>"
    "<p id=a4 data-code=en tabindex=1>d</p><p id=a5 data-code=eng>e</p>"
    "<p id=a6><a id=k href=x>link</a><a id=k2></a></p></div>"
    "<ol id=o><li id=m1>only</li></ol>"
    "</body></html>";

tool::handle<html::document> parse(const std::string& text) {
    tool::handle<html::document> doc(new html::document("file:///t.htm"));
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text.data()),
                               int(text.size()), true);
    builder.parse();
    return doc;
}

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

tool::slice<char16_t> chars(const std::u16string& text) {
    return tool::slice<char16_t>(text.data(), int(text.size()));
}

std::string id_of(html::block* e) {
    tool::ustring id = e->get_id();
    return id.is_empty() ? std::string(e->get_tag_name().c_str())
                         : std::string(tool::string(id).c_str());
}

std::string describe(const std::vector<html::block*>& elements) {
    std::string out;
    for (html::block* e : elements) {
        if (!out.empty()) out += ' ';
        out += id_of(e);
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

// One chain parsed from a text that must parse.
tool::handle<html::css_selector> chain(const char* text) {
    std::u16string w = wide(text);
    html::selector_list list;
    EXPECT_TRUE(html::parse_selector_list(chars(w), list)) << text;
    return list.is_empty() ? nullptr : list[0];
}

class SelectorGrammar : public ::testing::Test {
protected:
    static void resolve(html::block* e) {
        e->get_style(nullptr);
        for (int i = 0; i < e->children.size(); ++i)
            if (html::block* c = e->children[i].ptr()) resolve(c);
    }

    void SetUp() override {
        doc = parse(markup);
        // Styles resolve first, as in a view: the first resolution takes the disabled and
        // read-only states from the attributes, and the states below are set after it.
        resolve(doc.ptr());
        by_id("i2")->state.set(html::STATE_HOVER);
        by_id("i3")->state.set(html::STATE_HOVER | html::STATE_FOCUS);
        by_id("p1")->state.set(html::STATE_CHECKED);
        by_id("e")->state.set(html::STATE_EXPANDED);
        by_id("t")->state.set(html::STATE_DISABLED); // its descendants inherit it
        tool::setup_debug_output(this, &SelectorGrammar::receive);
    }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<SelectorGrammar*>(parameter)->debug_text += char16_t(character);
    }

    std::string select(const std::string& text) {
        collect_functor functor;
        std::u16string w = wide(text);
        html::selector_functor::select(functor, doc.ptr(), chars(w));
        return describe(functor.found);
    }

    html::block* by_id(const char* id) {
        html::block* e = doc->find_by_id(tool::ustring(id), true);
        EXPECT_TRUE(e) << id;
        return e;
    }

    tool::handle<html::document> doc;
    std::u16string debug_text;
};

struct select_case {
    const char* selector;
    const char* selected;
};

const select_case grammar_cases[] = {
    // Descendant, child and adjacent combinators; child steps win over adjacency.
    {"ul li", "i1 i2 i3 i4 i5 i6"},
    {"ul > li", "i1 i2 i3 i4 i5 i6"},
    {"div > > p", "p2"},
    {"li + li", "i2 i3 i4 i5 i6"},
    {"#i1 + li", "i2"},
    {"li + #i1", ""},
    {".a + .b", "i2 i3"},
    {"p + div", "e"},
    {"div + p", "p3"},
    {"div + div", "t"},
    {"body > ul + div", "d"},
    {"div > + p", "p1 p2 p3 a1 a2 a3 a4 a5 a6"},
    {"ul + div > p", "p1 p3"},
    {"ul + div p", "p1 p3"}, // p2's nearest div is e, which follows no ul: no backtracking
    // The nine attribute operators.
    {"[data-x]", "a1 a2 a3"},
    {"[data-x='Hello World']", "a1"},
    {"[data-x=='HELLO world']", "a1"},
    {"[data-x~=World]", "a1"},
    {"[data-x~=world]", ""},
    {"[data-x%=world]", "a1"},
    {"[data-x|=hello]", "a2"},
    {"[data-code|=en]", "a2 a4"},
    {"[data-x^='']", "a1 a2"},
    {"[data-x^=Hel]", "a1"},
    {"[data-x$=world]", "a2"},
    {"[data-x$='']", "a1 a2 a3"},
    {"[data-x*=o]", "a1 a2"},
    {"[data-x*='']", "a1 a2"},
    {"[data-none*=a]", ""},
    {"[data-none$='']", ""},
    {"[tabindex=1]", "a4"},
    // Structural pseudo-classes with the dialect's (b, a) rule.
    {"li:first-child", "i1 m1"},
    {"li:last-child", "i6 m1"},
    {"li:only-child", "m1"},
    {"li:nth-child(2n+1)", "i1 i3 i5 m1"},
    {"li:nth-child(odd)", "i1 i3 i5 m1"},
    {"li:nth-child(2n)", "i2 i4 i6"},
    {"li:nth-child(even)", "i2 i4 i6"},
    {"li:nth-child(3)", "i3"},
    {"li:nth-child(n)", "i1 i2 i3 i4 i5 i6 m1"},
    {"li:nth-child(-n+3)", "i1 i2 i3 m1"},
    {"li:nth-child(2n-1)", "i2 i4 i6"}, // b becomes 2
    {"li:nth-child(3n+5)", ""},         // b larger than a
    {"li:nth-child(-1)", "i6 m1"},
    {"li:nth-child( 2n + 1 )", "i1 i3 i5 m1"},
    {"li:nth-child()", "i1 i2 i3 i4 i5 i6 m1"}, // (0, 0): no test
    {"li:nth-last-child(-1)", ""},
    {"li:nth-last-child(2)", "i5"},
    {"li:nth-last-child(2n+1)", "i2 i4 i6 m1"},
    {"p:only-of-type", "p2"}, // among its own siblings
    {"h1:only-of-type", "h"},
    {"div:only-of-type", "e"},
    {"ul:only-of-type", "u"},
    {"div:has-child-of-type(p)", "e"},
    {"div:has-child-of-type(h1)", "e"},
    {"div:has-children-of-type(p)", "d e t"},
    {"ul:has-child-of-type", "u"}, // without its argument it tests nothing
    // States, with the derived bits and the exclusive pairs.
    {":hover", "i2 i3"},
    {"li:hover:focus", "i3"},
    {":checked", "p1"},
    {":expanded", "e"},
    {":collapsed:expanded", "e"},
    {":expanded:collapsed", ""},
    {":disabled", "t a1 a2 a3 a4 a5 a6 k k2"},
    {"p:not(:disabled)", "p1 p2 p3"},
    {":focusable", "p3 a4 k"}, // the link is focusable through its hyperlink behaviour
    {":focusable:disabled", ""},
    {"a:empty", "k2"},
    {":has-child", "o"},
    {":has-children", "b u d e t a6"},
    {":link", "k"},
    {"a:not(:link)", "k2"},
    // Languages: the primary part, or both parts when the argument has a "-".
    {":lang(en)", "d p1 e p2 h"},
    {":lang(en-US)", "d p1 e h"},
    {":lang(eng)", "p3"},
    // Negations, nested and repeated.
    {"li:not(.a)", "i3 i4 i5 i6 m1"},
    {"li:not(.a):not(.b)", "i4 i5 i6 m1"},
    {"li:not(:not(.a))", "i1 i2"},
    {"li:not( .b )", "i1 i4 i5 i6 m1"},
    {"body > :not(div)", "u o"},
    // Pseudo-elements do not change what matches.
    {"p::before", "p1 p2 p3 a1 a2 a3 a4 a5 a6"},
    {"li::after.a", "i1 i2"},
};

TEST_F(SelectorGrammar, SelectTheElementsOfTheTable) {
    for (const select_case& c : grammar_cases)
        EXPECT_EQ(select(c.selector), c.selected) << c.selector;
    EXPECT_EQ(debug_text, u"");
}

const char* const refused[] = {
    "li ~ li",
    "div::before::after",
    ":not(::before)",
    "p:not(::after)",
    "p::foo",
    ":not()",
    ":not(li",
    "li:HOVER",
    "li:unknown",
    ":lang()",
    ":lang",
    "p:lang (en)",
    ":nth-child",
    "li:nth-child(x)",
    "li:nth-child(2n+)",
    "li:nth-child(+1)",
    "li:nth-child(-odd)",
    "li:nth-child(N)",
    "div:has-child-of-type(foo)",
    "div:has-children-of-type()",
    "[data-x=*]",
    "[data-x ~ world]",
};

TEST_F(SelectorGrammar, RefusedTextsSelectNothingAndAreReported) {
    for (const char* text : refused) {
        debug_text.clear();
        EXPECT_EQ(select(text), "") << text;
        EXPECT_EQ(debug_text,
                  u"CSS ERROR, bad selector in select_elements_by_css: " + wide(text) + u"\n\t")
            << text;
    }
}

TEST_F(SelectorGrammar, NegationsNestSixteenDeep) {
    auto nested = [](int depth) {
        std::string text = "li";
        for (int i = 0; i < depth; ++i)
            text = ":not(" + text + ")";
        return text;
    };
    EXPECT_EQ(select(nested(16)), "i1 i2 i3 i4 i5 i6 m1");
    EXPECT_EQ(select(nested(15)), select(":not(li)"));
    debug_text.clear();
    EXPECT_EQ(select(nested(17)), "");
    EXPECT_NE(debug_text, u"");
    // Many negations side by side are no nesting.
    std::string side_by_side = "li";
    for (int i = 0; i < 1000; ++i)
        side_by_side += ":not(.z)";
    EXPECT_EQ(select(side_by_side), "i1 i2 i3 i4 i5 i6 m1");
}

TEST_F(SelectorGrammar, RootIsTheScopeRoot) {
    html::block* d = by_id("d");
    html::block* p1 = by_id("p1");
    html::block* p2 = by_id("p2");
    EXPECT_TRUE(html::selector::match(*chain(":root"), d, d));
    EXPECT_FALSE(html::selector::match(*chain(":root"), p1, d));
    EXPECT_TRUE(html::selector::match(*chain(":root > p"), p1, d));
    EXPECT_FALSE(html::selector::match(*chain(":root > p"), p2, d));
    EXPECT_TRUE(html::selector::match(*chain(":root p"), p2, d));
    EXPECT_TRUE(html::selector::match(*chain(":root"), doc.ptr(), doc.ptr()));
    // Without a scope root the document element is the root.
    EXPECT_TRUE(html::selector::match(*chain(":root"), doc.ptr(), nullptr));
    EXPECT_FALSE(html::selector::match(*chain(":root"), d, nullptr));
    // An adjacent sibling is never looked for beside the scope root.
    EXPECT_FALSE(html::selector::match(*chain("ul + div"), d, d));
    EXPECT_TRUE(html::selector::match(*chain("ul + div"), d, doc.ptr()));
}

TEST_F(SelectorGrammar, StateWordsCarryTheDerivedBitsThatAreTested) {
    html::block* a1 = by_id("a1");
    html::block* k2 = by_id("k2");
    html::block* u = by_id("u");
    // Only a compound that tests disabled reads the inherited disabled state.
    EXPECT_TRUE(html::selector::state_word_for(*chain(":disabled"), a1, doc.ptr()) &
                html::STATE_DISABLED);
    EXPECT_FALSE(html::selector::state_word_for(*chain(":hover"), a1, doc.ptr()) &
                 html::STATE_DISABLED);
    // Derived bits for a compound with state tests, the stored word for one without.
    uint64_t derived = html::selector::state_word_for(*chain(":hover"), k2, doc.ptr());
    EXPECT_TRUE(derived & html::STATE_EMPTY);
    EXPECT_EQ(html::selector::state_word_for(*chain("a"), k2, doc.ptr()), k2->state.bits());
    EXPECT_TRUE(html::selector::state_word_for(*chain(":hover"), u, doc.ptr()) &
                html::STATE_HAS_CHILDREN);
    // A negation's state test is a state test of the compound.
    EXPECT_TRUE(html::selector::state_word_for(*chain("a:not(:empty)"), k2, doc.ptr()) &
                html::STATE_EMPTY);
    // The scope root has the root bit.
    EXPECT_TRUE(html::selector::state_word_for(*chain(":hover"), u, u) & html::STATE_IS_DOCUMENT);
    EXPECT_FALSE(html::selector::state_word_for(*chain(":hover"), u, doc.ptr()) &
                 html::STATE_IS_DOCUMENT);
}

TEST(StateNames, BitsOfEachName) {
    struct row {
        const char* name;
        uint64_t before;
        bool known;
        uint64_t after;
    } rows[] = {
        {"hover", 0, true, html::STATE_HOVER},
        {"read-only", 0, true, html::STATE_READONLY},
        {"owns-popup", 0, true, html::STATE_OWNS_POPUP},
        {"drop-marker", 0, true, html::STATE_DROP_MARKER},
        {"popup", 0, true, html::STATE_POPUP},
        {"has-children", 0, true, html::STATE_HAS_CHILDREN},
        {"has-child", 0, true, html::STATE_HAS_CHILD},
        {"expanded", html::STATE_COLLAPSED | html::STATE_FOCUS, true,
         html::STATE_EXPANDED | html::STATE_FOCUS},
        {"collapsed", html::STATE_EXPANDED, true, html::STATE_COLLAPSED},
        {"moving", html::STATE_COPYING, true, html::STATE_MOVING},
        {"copying", html::STATE_MOVING, true, html::STATE_COPYING},
        {"ltr", html::STATE_IS_RTL, true, html::STATE_IS_LTR},
        {"rtl", html::STATE_IS_LTR, true, html::STATE_IS_RTL},
        {"link", 7, false, 7},
        {"root", 7, false, 7},
        {"first-child", 7, false, 7},
        {"Hover", 7, false, 7},
        {"", 7, false, 7},
    };
    for (const row& r : rows) {
        uint64_t mask = r.before;
        EXPECT_EQ(html::state_bits_by_name(r.name, mask), r.known) << r.name;
        EXPECT_EQ(mask, r.after) << r.name;
    }
}

TEST_F(SelectorGrammar, StructuralTestsMarkTheElementsTheyExamine) {
    auto marks = [&](const char* id) { return by_id(id)->flags & html::match_marks; };
    for (const char* id : {"i1", "i2", "i3", "p1", "e"})
        ASSERT_EQ(marks(id), 0u) << id;
    select("li.b, p");
    EXPECT_EQ(marks("i3"), 0u); // no structural test, no mark
    select("li:nth-child(2)");
    EXPECT_EQ(marks("i1"), html::match_marks); // failed or passed, examined
    EXPECT_EQ(marks("i2"), html::match_marks);
    select("#i2 + li.b");
    EXPECT_EQ(marks("i3"), html::match_marks); // the adjacency step marks both
    select("div + div");
    EXPECT_EQ(marks("e"), html::match_marks); // no sibling before it: still its place
    select("div:has-child-of-type(h1)");
    EXPECT_EQ(by_id("d")->flags & html::match_marks, html::match_marks);
}

TEST(SelectorSpecificity, CountsAndRuleOrder) {
    struct row {
        const char* text;
        int ids, attributes, tags;
    } rows[] = {
        {"div#x.y:hover", 1, 2, 1},
        {"*", 0, 0, 0},
        {"li:nth-child(2) + li:nth-last-child(1)", 0, 2, 2},
        {"a:link[x]:not(#z)", 0, 2, 1},
        {"p:lang(en):only-child:has-child-of-type(b)::before", 0, 0, 1},
        {":root:hover:focus", 0, 2, 0},
        {"foo bar", 0, 0, 2},
        {"#a #b .c", 2, 1, 0},
    };
    for (const row& r : rows) {
        html::selector_specificity s = html::selector_specificity::of(*chain(r.text));
        EXPECT_EQ(s.ids, r.ids) << r.text;
        EXPECT_EQ(s.attributes, r.attributes) << r.text;
        EXPECT_EQ(s.tags, r.tags) << r.text;
    }

    // Then origin keys byte by byte (a prefix first), then the sequence number.
    auto rule = [](const char* text, const char* key, int sequence) {
        tool::handle<html::css_selector> r = chain(text);
        r->origin_key = key;
        r->sequence_number = sequence;
        return r;
    };
    tool::handle<html::css_selector> ordered[] = {
        rule("p", "A", 5),       rule("p", "A", 9),     rule("p", "AA", 1), rule("p", "B", 2),
        rule("p", "\xC3", 1),    rule("div p", "A", 1), rule(".x", " ", 3), rule("p.x", " ", 1),
        rule("p:hover", " ", 2), rule("#i", "A", 1),    rule("#i", "B", 1), rule("#i.x", "A", 1),
    };
    int n = int(sizeof(ordered) / sizeof(ordered[0]));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(html::css_rule::compare_specificity(*ordered[i], *ordered[j]), i < j)
                << tool::string(ordered[i]->source_text).c_str() << " " << i << " " << j;
}

// Keys that share their characters: the same run of the same length is the same key (the
// sequence number decides), a shorter run of it is a prefix and sorts first, and a copy of the
// characters elsewhere is the same key too.
TEST(SelectorSpecificity, SharedOriginKeys) {
    const char shared[] = "AB";
    const char copy[] = "AB";
    const char other[] = "AC";
    using key = html::css_rule::sort_key;
    html::selector_specificity none, tag{0, 0, 1};
    key ordered[] = {
        key{none, shared, 1, 7}, key{none, shared, 2, 1}, key{none, copy, 2, 2},
        key{none, shared, 2, 3}, key{none, other, 2, 0},  key{tag, shared, 0, 0},
    };
    int n = int(sizeof(ordered) / sizeof(ordered[0]));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(html::css_rule::compare_specificity(ordered[i], ordered[j]), i < j)
                << i << " " << j;
}

// --- The nth-child argument against the An+B corpus. ---

// The standard's reading of a corpus answer [a, b]: child k (1-based) is selected when
// a*n + b = k for some n >= 0.
std::set<int> standard_children(int a, int b, int count) {
    std::set<int> out;
    for (int k = 1; k <= count; ++k) {
        if (a == 0) {
            if (k == b) out.insert(k);
        } else if ((k - b) % a == 0 && (k - b) / a >= 0) {
            out.insert(k);
        }
    }
    return out;
}

std::string show(const std::set<int>& children) {
    std::string out;
    for (int k : children)
        out += (out.empty() ? "" : " ") + std::to_string(k);
    return out;
}

std::string narrow(const tool::ustring& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
        out += text[i] < 0x80 ? char(text[i]) : '?';
    return out;
}

TEST(SelectorCorpus, NthChildArgumentsOfTheAnPlusBCorpus) {
    tool::value cases;
    REQUIRE_CORPUS("An+B.json", cases);
    std::string list = "<html><body><ul id=u>";
    for (int i = 1; i <= 12; ++i)
        list += "<li id=c" + std::to_string(i) + ">x</li>";
    list += "</ul></body></html>";
    tool::handle<html::document> doc = parse(list);
    html::block* ul = doc->find_by_id(tool::ustring(u"u"), true);
    ASSERT_TRUE(ul && ul->children.size() == 12);

    // The inputs whose children differ from the standard's, by the dialect's rules.
    const std::set<std::string> answered_otherwise = {
        // An empty argument is (0, 0): no test.
        "",
        "  \n",
        // Tokens are read with white space skipped, so a sign or a number may stand apart.
        "- 14 ",
        "3 n",
        "- n",
        "- 14n+1 ",
        "3 n+1",
        "3 n-1",
        "- n-1",
        "- 14n +1 ",
        "3 n +1",
        "- n -1",
        "- 14n- 1 ",
        "3 n- 1",
        "3 n - 1",
        // A bare "n" has a = 0: "n+1" is the first child, "n-1" the last.
        "  n+1",
        "  n-1",
        "  n +1",
        "  n + 1",
        // A negative b of a positive a becomes b + 1 + a: «3n-1» is «3n+3».
        "3n-1",
        "3n- 1",
    };
    std::map<std::string, std::string> differences;
    std::set<std::string> refused_by_dialect;
    int read = 0;
    for (int i = 0; i + 1 < cases.length(); i += 2) {
        std::string input = narrow(cases.get_element(i).get_string());
        tool::value answer = cases.get_element(i + 1);
        std::u16string text = wide("li:nth-child(" + input + ")");
        html::selector_list rules;
        if (!html::parse_selector_list(chars(text), rules)) {
            refused_by_dialect.insert(input);
            continue;
        }
        ++read;
        std::set<int> dialect;
        for (int k = 1; k <= 12; ++k)
            if (html::selector::match(*rules[0], ul->children[k - 1].ptr(), doc.ptr()))
                dialect.insert(k);
        std::string standard = "refused";
        if (answer.is_array())
            standard = show(standard_children(answer.get_element(0).get_int(),
                                              answer.get_element(1).get_int(), 12));
        if (standard != show(dialect)) {
            differences[input] = show(dialect) + " instead of " + standard;
            EXPECT_TRUE(answered_otherwise.count(input))
                << "'" << input << "': " << differences[input];
        }
    }
    for (const std::string& input : answered_otherwise)
        EXPECT_TRUE(differences.count(input) || refused_by_dialect.count(input))
            << "'" << input << "' reads as the standard does";
    EXPECT_GT(read, 20);
    EXPECT_GT(refused_by_dialect.size(), 20u);
    // The standard's case-insensitive names and explicit "+" signs are refused here.
    for (const char* input : {" /**/\t OdD /**/\n", "+2 ", "+2N ", " +N+1"})
        EXPECT_TRUE(refused_by_dialect.count(input)) << input;
}

} // namespace
