// Style sets: the order in which matching rules merge (specificity, origin keys, addition),
// named sets inner then outer within their scopes, the important pass, rules by name, state
// and attribute dependencies, clearing, derived sets and constants, conditions, and the rule
// index against the plain walk over a corpus of documents and generated sheets.
#include "css/cascade/html_style_set.h"

#include "css/parse/html_style_sheet.h"
#include "css/style_script_services.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "tests/support/package_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

std::string narrow(const tool::ustring& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
        out += text[i] < 0x80 ? char(text[i]) : '?';
    return out;
}

// A declarations record that sets z-index (a field that later merges override).
tool::handle<html::style> z_index(int z) {
    tool::handle<html::style> s(new html::style());
    s->rect.z_index = z;
    return s;
}

// Adds every chain of the text as a rule with the declarations and the origin key.
void add(html::style_set& set, const char* text, html::style* declarations, const char* key = "A") {
    std::u16string w = wide(text);
    html::selector_list list;
    ASSERT_TRUE(html::parse_selector_list(tool::slice<char16_t>(w.data(), int(w.size())), list))
        << text;
    for (const tool::handle<html::css_selector>& rule : list)
        set.add_rule(key, rule.ptr(), declarations);
}

// The source texts of the merged rules, in merge order.
class order_observer : public html::rule_observer {
public:
    void rule_merged(const html::css_selector& rule) override {
        if (!merged.empty()) merged += ", ";
        merged += narrow(rule.source_text);
    }
    std::string merged;
};

// A record with only a style-set name, as the cascade would have resolved it.
html::style* named(const char* set_name) {
    html::style* s = new html::style();
    s->para.style_set_name = tool::string(set_name);
    return s;
}

class StyleSets : public ::testing::Test {
protected:
    void SetUp() override {
        doc = parse("<html><body id=b><div id=outer class=box><div id=inner>"
                    "<p id=leaf class='a b'>x</p><p id=other>y</p></div></div>"
                    "<ul id=u><li id=l1>1</li><li id=l2>2</li></ul></body></html>");
        leaf = by_id("leaf");
    }

    html::block* by_id(const char* id) {
        html::block* e = doc->find_by_id(tool::ustring(id), true);
        EXPECT_TRUE(e) << id;
        return e;
    }

    // Applies the set to the element in the first pass (and the important pass when asked):
    // the merged rules and the resulting z-index.
    std::string apply(html::style_set& set, html::block* e, int& z, bool important_too = false,
                      bool* had_important = nullptr) {
        order_observer observer;
        tool::handle<html::style> s(new html::style());
        bool important = set.apply_matching_rules(*s, e, nullptr, &observer, false);
        if (had_important) *had_important = important;
        if (important_too) set.apply_matching_rules(*s, e, nullptr, &observer, true);
        z = s->rect.z_index;
        return observer.merged;
    }

    tool::handle<html::document> doc;
    html::block* leaf = nullptr;
};

TEST_F(StyleSets, LaterRulesWinAtEqualSpecificityAndOriginKeysComeFirst) {
    int z = 0;
    tool::handle<html::style_set> set(new html::style_set());
    add(*set, "p", z_index(1));
    add(*set, "p", z_index(2));
    set->sort_rules();
    EXPECT_EQ(apply(*set, leaf, z), "p, p");
    EXPECT_EQ(z, 2);
    EXPECT_EQ(set->rules[0]->sequence_number, 1);
    EXPECT_EQ(set->rules[1]->sequence_number, 2);

    // The rule whose key sorts later wins, whatever the order of addition.
    tool::handle<html::style_set> keyed(new html::style_set());
    add(*keyed, "p", z_index(1), "B");
    add(*keyed, "p", z_index(2), "AA");
    add(*keyed, "p", z_index(3), "A");
    keyed->sort_rules();
    apply(*keyed, leaf, z);
    EXPECT_EQ(z, 1);
    EXPECT_STREQ(keyed->rules[0]->origin_key.c_str(), "A");

    // Specificity before both.
    tool::handle<html::style_set> specific(new html::style_set());
    add(*specific, "#leaf", z_index(1), "A");
    add(*specific, ".a", z_index(2), "A");
    add(*specific, "div p", z_index(3), "B");
    add(*specific, "p", z_index(4), "C");
    specific->sort_rules();
    EXPECT_EQ(apply(*specific, leaf, z), "p, div p, .a, #leaf");
    EXPECT_EQ(z, 1);
}

// Whatever the rules and the order of their addition, the sort leaves each rule before the
// next by the comparison and keeps every rule: a sheet read in order (sorted by specificity
// alone), keys added out of order, a second sheet sorted in, and a specificity past 255.
TEST_F(StyleSets, TheSortGivesTheComparisonsOrder) {
    const char* pool[] = {"p",       "div p", ".a",      "#x",         "p.a.b",   "ul > li",
                          "a:hover", "*",     "[title]", "#x .a:link", "li + li", "h1 em b"};
    struct batch {
        const char* key;
        int rules;
    };
    const std::vector<std::vector<batch>> scenarios = {
        {{"A", 300}},                       // one sheet, in order of key and number
        {{"B", 40}, {"A", 40}, {"AB", 40}}, // keys out of order
        {{"A", 50}, {"", 0}, {"A", 50}},    // a second sheet after a sort ("" sorts)
        {{"A", 20}, {"*", 0}, {"A", 20}},   // a rule of 256 classes among them ("*")
    };
    std::string many_classes = "p";
    for (int i = 0; i < 256; ++i)
        many_classes += ".c";
    for (size_t n = 0; n < scenarios.size(); ++n) {
        SCOPED_TRACE(n);
        tool::handle<html::style_set> set(new html::style_set());
        std::set<const html::css_selector*> added;
        int pick = 0;
        for (const batch& b : scenarios[n]) {
            if (std::string(b.key).empty()) set->sort_rules();
            if (std::string(b.key) == "*") add(*set, many_classes.c_str(), z_index(1));
            for (int i = 0; i < b.rules; ++i)
                add(*set, pool[(pick++ * 7) % std::size(pool)], z_index(i), b.key);
        }
        for (const auto& rule : set->rules)
            added.insert(rule.ptr());
        set->sort_rules();
        ASSERT_EQ(set->rules.size(), int(added.size()));
        for (int i = 0; i < set->rules.size(); ++i) {
            EXPECT_EQ(added.count(set->rules[i].ptr()), 1u);
            if (i == 0) continue;
            EXPECT_TRUE(html::css_rule::compare_specificity(*set->rules[i - 1], *set->rules[i]))
                << i;
        }
    }
}

TEST_F(StyleSets, RulesUnderAFalseConditionMatchNothing) {
    tool::handle<html::style_set> set(new html::style_set());
    add(*set, "p", z_index(1));
    add(*set, "p.a", z_index(2));
    tool::handle<html::style_sheet> condition(new html::style_sheet());
    std::u16string text = u"handheld";
    ASSERT_TRUE(html::css_script_compile_expression(*condition, text.data(), int(text.size())));
    EXPECT_TRUE(condition->program);
    EXPECT_NE(condition->hash, 0u);
    set->rules[1]->condition = condition;
    set->sort_rules();
    int z = 0;
    EXPECT_EQ(apply(*set, leaf, z), "p"); // a condition never evaluated does not hold
    condition->result = 1;
    EXPECT_EQ(apply(*set, leaf, z), "p, p.a");
    EXPECT_EQ(z, 2);

    // A condition that does not compile leaves the program as it was.
    tool::handle<html::style_sheet> bad(new html::style_sheet());
    std::u16string broken = u"width >";
    EXPECT_FALSE(html::css_script_compile_expression(*bad, broken.data(), int(broken.size())));
    EXPECT_FALSE(bad->program);
    EXPECT_EQ(bad->hash, 0u);
    // Handlers and calc() texts compile up to the first ";" at the top level.
    tool::handle<html::style_sheet> handler(new html::style_sheet());
    std::u16string statements = u"self.x = 1; rest";
    const char16_t* end = nullptr;
    tool::string message;
    int line = -1;
    ASSERT_TRUE(html::css_script_compile(*handler, statements.data(), int(statements.size()), end,
                                         message, line));
    EXPECT_EQ(end - statements.data(), 11);
    std::u16string unclosed = u"self.x = (1";
    EXPECT_FALSE(html::css_script_compile(*handler, unclosed.data(), int(unclosed.size()), end,
                                          message, line));
    EXPECT_FALSE(message.is_empty());
}

TEST_F(StyleSets, NamedSetsApplyInnerThenOuterWithinTheirScopes) {
    tool::handle<html::style_set> set(new html::style_set());
    add(*set, "#leaf", named("s1"));
    add(*set, "div > p", z_index(10));
    tool::handle<html::style_set> s1(new html::style_set(set.ptr()));
    add(*s1, "p", z_index(1));
    add(*s1, ":root", z_index(2));
    add(*s1, "div > p", z_index(3)); // its div is above the scope: never
    add(*s1, "div p", z_index(4));   // the same
    tool::handle<html::style_set> s2(new html::style_set(set.ptr()));
    add(*s2, "p", z_index(5));
    add(*s2, ":root > p", z_index(6));
    add(*s2, ":root > div > p", z_index(7));
    set->named_sets.set("s1", s1);
    set->named_sets.set("s2", s2);
    for (html::style_set* s : {set.ptr(), s1.ptr(), s2.ptr()})
        s->sort_rules();

    // The leaf bears s1 (from the rule); its parent and grandparent s2.
    by_id("inner")->style = named("s2");
    by_id("outer")->style = named("s2");
    by_id("b")->style = named("");
    int z = 0;
    EXPECT_EQ(apply(*set, leaf, z), "div > p, #leaf, :root, p, p, :root > div > p");
    EXPECT_EQ(z, 7); // the enclosing set merges last and wins

    // Only the inner of the two named elements: s2's scope is the inner div.
    by_id("outer")->style = named("x");
    EXPECT_EQ(apply(*set, leaf, z), "div > p, #leaf, :root, p, p, :root > p");
    EXPECT_EQ(z, 6);

    // A run-time style's set name replaces the rules'.
    tool::handle<html::style> runtime(named("s2"));
    leaf->runtime_style = runtime;
    EXPECT_EQ(apply(*set, leaf, z), "div > p, #leaf, p, :root > p");
    leaf->runtime_style = nullptr;

    // The root element applies no named set.
    tool::handle<html::style_set> top(new html::style_set());
    add(*top, "html", named("s1"));
    top->named_sets.set("s1", s1);
    EXPECT_EQ(apply(*top, doc.ptr(), z), "html");
}

TEST_F(StyleSets, TheImportantPassSkipsNamedSets) {
    tool::handle<html::style_set> set(new html::style_set());
    tool::handle<html::style> declared = named("s1");
    declared->ensure_extension(true)->rect.z_index = 9;
    add(*set, "p.a", declared);
    add(*set, "p", z_index(1));
    tool::handle<html::style_set> s1(new html::style_set(set.ptr()));
    tool::handle<html::style> inner = z_index(2);
    inner->ensure_extension(true)->rect.z_index = 7;
    add(*s1, "p", inner);
    set->named_sets.set("s1", s1);
    set->sort_rules();

    int z = 0;
    bool had_important = false;
    EXPECT_EQ(apply(*set, leaf, z, true, &had_important), "p, p.a, p, p.a");
    EXPECT_TRUE(had_important);
    EXPECT_EQ(z, 9); // not 7: the named set's !important record is never merged

    // A named set's !important record does not make the first pass answer true.
    tool::handle<html::style_set> plain(new html::style_set());
    add(*plain, "p", named("s1"));
    plain->named_sets.set("s1", s1);
    apply(*plain, leaf, z, false, &had_important);
    EXPECT_FALSE(had_important);
    EXPECT_EQ(z, 2);
}

TEST_F(StyleSets, RulesByName) {
    tool::handle<html::style_set> set(new html::style_set());
    add(*set, ".a.b", z_index(1));
    add(*set, ".a:hover", z_index(2));
    add(*set, "p.a", z_index(3)); // the tag is not examined
    add(*set, "#x", z_index(4));  // nor the id
    struct row {
        const char* names;
        uint64_t state;
        int merged;
        int z;
    } rows[] = {
        {"a b", 0, 3, 4}, {"b a", html::STATE_HOVER, 4, 4},
        {"a", 0, 2, 4},   {"a", html::STATE_HOVER | html::STATE_FOCUS, 3, 4},
        {"c", 0, 1, 4},   {"", 0, 1, 4},
    };
    for (const row& r : rows) {
        tool::handle<html::style> s(new html::style());
        EXPECT_EQ(set->apply_rules_by_name(*s, r.names, r.state), r.merged) << r.names;
        EXPECT_EQ(s->rect.z_index, r.z) << r.names;
    }
    tool::handle<html::style> s(new html::style());
    set->apply_rules_by_name(*s, "a", html::STATE_HOVER);
    EXPECT_EQ(s->rect.z_index, 4); // ".a:hover" merged before "p.a" and "#x", in set order
    tool::handle<html::style_set> by_order(new html::style_set());
    add(*by_order, ".a", z_index(1));
    add(*by_order, ".a:hover", z_index(2));
    s = new html::style();
    by_order->apply_rules_by_name(*s, "a", html::STATE_HOVER);
    EXPECT_EQ(s->rect.z_index, 2);
}

TEST_F(StyleSets, DependsOnStates) {
    tool::handle<html::style_set> set(new html::style_set());
    add(*set, "li:hover, ul:focus li, li:not(:checked), p:focus:not(:disabled)", z_index(1));
    tool::handle<html::style_sheet> never(new html::style_sheet());
    add(*set, "li:visited", z_index(1));
    set->rules.last()->condition = never;
    set->sort_rules();
    html::block* li = by_id("l1");
    html::block* ul = by_id("u");
    struct row {
        html::block* element;
        bool around;
        uint64_t changed;
        bool depends;
    } rows[] = {
        {li, false, html::STATE_HOVER, true},
        {li, false, html::STATE_FOCUS, false}, // its rightmost compound tests no focus
        {li, true, html::STATE_FOCUS, false},
        {ul, false, html::STATE_FOCUS, false},
        {ul, true, html::STATE_FOCUS, true},    // ul:focus reaches its li
        {li, false, html::STATE_CHECKED, true}, // through the negation
        {li, false, html::STATE_ACTIVE, false},
        {li, false, html::STATE_VISITED, false}, // the rule's condition does not hold
        {li, false, 0, false},
        {leaf, false, html::STATE_FOCUS, true},
        {leaf, false, html::STATE_DISABLED, true}, // the focused leaf may turn with it
        {leaf, false, html::STATE_HOVER | html::STATE_DISABLED, true},
        {leaf, false, html::STATE_HOVER, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(set->depends_on_states(r.element, r.around, nullptr, r.changed), r.depends)
            << narrow(r.element->get_id()) << " " << r.changed << " " << r.around;
    never->result = 1;
    EXPECT_TRUE(set->depends_on_states(li, false, nullptr, html::STATE_VISITED));

    // Through the named set the element selects.
    tool::handle<html::style_set> s1(new html::style_set(set.ptr()));
    add(*s1, ":root:active", z_index(1));
    set->named_sets.set("s1", s1);
    EXPECT_FALSE(set->depends_on_states(li, false, nullptr, html::STATE_ACTIVE));
    li->style = named("s1");
    EXPECT_TRUE(set->depends_on_states(li, false, nullptr, html::STATE_ACTIVE));
    EXPECT_FALSE(set->depends_on_states(by_id("l2"), false, nullptr, html::STATE_ACTIVE));
}

TEST_F(StyleSets, AttributeDependenciesSurviveClear) {
    tool::handle<html::style_set> set(new html::style_set());
    tool::handle<html::style> layout = z_index(1);
    layout->rect.display = html::display_block;
    add(*set, "p[title]", layout);
    add(*set, "[lang] > div:not([data-n])#x", z_index(2));
    add(*set, "a:link", z_index(2));
    add(*set, "[dir]", layout);
    add(*set, "[dir]", z_index(3)); // once 1, the byte stays 1
    tool::handle<html::style_set> named_set(new html::style_set(set.ptr()));
    add(*named_set, "[data-q]", layout);
    set->named_sets.set("s", named_set);
    tool::handle<html::css_constant> constant(new html::css_constant());
    constant->name = "c";
    constant->values.push(tool::value::make_int(3));
    set->constants.set("c", constant);

    struct row {
        const char* attribute;
        bool found;
        uint8_t layout;
    } before[] = {
        {"title", true, 1},   {"lang", true, 0}, {"class", false, 0}, {"dir", true, 1},
        {"data-n", false, 0}, {"id", false, 0},  {"href", true, 0},   {"data-q", true, 1},
    };
    for (const row& r : before) {
        uint8_t byte = 0;
        EXPECT_EQ(set->find(uint32_t(html::attribute_id_by_cstr(r.attribute)), byte), r.found)
            << r.attribute;
        EXPECT_EQ(byte, r.layout) << r.attribute;
    }
    // The named set is searched, and the later of two named sets first.
    uint8_t byte = 0;
    EXPECT_TRUE(named_set->find(uint32_t(html::attribute_id_by_cstr("data-q")), byte));
    EXPECT_EQ(byte, 1);
    tool::handle<html::style_set> later(new html::style_set(set.ptr()));
    add(*later, "[data-m]", z_index(1));
    add(*named_set, "[data-m]", layout);
    set->named_sets.set("t", later);
    EXPECT_TRUE(set->find(uint32_t(html::attribute_id_by_cstr("data-m")), byte));
    EXPECT_EQ(byte, 0);

    set->clear();
    EXPECT_EQ(set->rules.size(), 0);
    EXPECT_EQ(set->rule_counter, 0);
    EXPECT_EQ(set->named_sets.size(), 0);
    EXPECT_TRUE(set->find(uint32_t(html::attr_title), byte));
    EXPECT_EQ(byte, 1);
    EXPECT_FALSE(set->find(uint32_t(html::attribute_id_by_cstr("data-q")), byte)); // named
    tool::array<tool::value> values;
    EXPECT_TRUE(set->find_constant("c", values));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].get_int(), 3);
    int z = 0;
    EXPECT_EQ(apply(*set, leaf, z), "");
    add(*set, "p", z_index(1));
    EXPECT_EQ(set->rules[0]->sequence_number, 1);
}

TEST_F(StyleSets, ClearEmptiesInPlaceAndKeepsHeldRecords) {
    // A set that was never filled, cleared twice, stays usable.
    tool::handle<html::style_set> fresh(new html::style_set());
    fresh->clear();
    fresh->clear();
    add(*fresh, "p", z_index(4));
    EXPECT_EQ(fresh->rules[0]->sequence_number, 1);
    int z = 0;
    EXPECT_EQ(apply(*fresh, leaf, z), "p");
    EXPECT_EQ(z, 4);

    // A record an element holds survives the clear of the cache that shared it; an equal
    // record interned afterwards is a new one, and the buckets are kept.
    tool::handle<html::style_set> set(new html::style_set());
    html::style_cache& cache = set->style_caches[2];
    tool::handle<html::style> scratch = z_index(9);
    tool::handle<html::style> held = cache.intern(*scratch);
    EXPECT_EQ(cache.intern(*scratch).ptr(), held.ptr());
    set->clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.buckets.size(), html::style_cache::bucket_count);
    EXPECT_EQ(held->rect.z_index, 9);
    tool::handle<html::style> again = cache.intern(*scratch);
    EXPECT_NE(again.ptr(), held.ptr());
    EXPECT_EQ(cache.intern(*scratch).ptr(), again.ptr());

    // Destroying a cleared set, with a rule shared with another set, releases each once (the
    // sanitizers see a double release).
    add(*set, "p", z_index(1));
    tool::handle<html::style_set> sharer(new html::style_set());
    sharer->inherit_from(*set);
    set->clear();
    set = nullptr;
    EXPECT_EQ(apply(*sharer, leaf, z), "p");
    EXPECT_EQ(z, 1);
}

TEST_F(StyleSets, DerivedSetsAndConstants) {
    tool::handle<html::style_set> container(new html::style_set());
    tool::handle<html::style_set> parent(new html::style_set(container.ptr()));
    add(*parent, "p", z_index(1));
    add(*parent, ".a", z_index(2));
    tool::handle<html::css_constant> constant(new html::css_constant());
    constant->values.push(tool::value::make_int(7));
    parent->constants.set("k", constant);
    tool::handle<html::css_constant> outer(new html::css_constant());
    outer->values.push(tool::value::make_int(8));
    container->constants.set("o", outer);
    parent->named_sets.set("inner", new html::style_set(parent.ptr()));

    tool::handle<html::style_set> derived(new html::style_set(container.ptr()));
    derived->inherit_from(*parent);
    add(*derived, "p", z_index(3));
    derived->sort_rules();
    ASSERT_EQ(derived->rules.size(), 3);
    EXPECT_EQ(derived->rules[1]->sequence_number, 3);           // numbered after the parent's
    EXPECT_EQ(derived->rules[2].ptr(), parent->rules[1].ptr()); // the same rule objects
    EXPECT_TRUE(derived->find_named_set("inner"));
    EXPECT_EQ(parent->rules.size(), 2);
    int z = 0;
    EXPECT_EQ(apply(*derived, leaf, z), "p, p, .a");
    EXPECT_EQ(z, 2);

    tool::array<tool::value> values;
    EXPECT_TRUE(derived->find_constant("k", values));
    EXPECT_EQ(values[0].get_int(), 7);
    EXPECT_TRUE(derived->find_constant("o", values)); // from the container
    EXPECT_EQ(values[0].get_int(), 8);
    EXPECT_FALSE(derived->find_constant("none", values));
    EXPECT_FALSE(container->find_constant("k", values));
}

// --- The rule index against the plain walk. ---

using test_support::read_file;

// The first of a package's HTML files; none when dpkg does not know it.
std::vector<std::string> html_files_of(const std::string& package, size_t limit) {
    std::vector<std::string> files = test_support::html_files_of(package);
    if (files.size() > limit) files.resize(limit);
    return files;
}

void elements_of(html::block* e, std::vector<html::block*>& out) {
    out.push_back(e);
    for (int i = 0; i < e->children.size(); ++i)
        if (e->children[i]) elements_of(e->children[i].ptr(), out);
}

// A deterministic generator of numbers.
struct sequence {
    uint32_t state;
    uint32_t next(uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    }
};

// Selector texts made of the tags, ids, classes and attribute names that occur in the
// document, with every combinator and pseudo-class form.
std::vector<std::string> sheet_for(const std::vector<html::block*>& elements, sequence& random) {
    // Names that need no escapes (the ids and classes of real pages hold ":" and "(").
    auto plain = [](const std::string& name) {
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9')) return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
        return true;
    };
    std::vector<std::string> tags, ids, classes, attributes;
    for (html::block* e : elements) {
        if (plain(e->get_tag_name().c_str())) tags.push_back(e->get_tag_name().c_str());
        for (int i = 0; i < e->attributes.size(); ++i) {
            std::string name = e->attributes.name_at(i);
            std::string value = narrow(e->attributes.value_at(i));
            if (name == "id") {
                if (plain(value)) ids.push_back(value);
            } else if (name == "class") {
                std::istringstream words(value);
                for (std::string word; words >> word;)
                    if (plain(word)) classes.push_back(word);
            } else if (plain(name)) {
                attributes.push_back(name);
            }
        }
    }
    if (tags.empty()) tags.push_back("p");
    if (ids.empty()) ids.push_back("none");
    if (classes.empty()) classes.push_back("none");
    if (attributes.empty()) attributes.push_back("title");
    auto pick = [&](const std::vector<std::string>& from) {
        return from[random.next(uint32_t(from.size()))];
    };
    const char* const pseudo[] = {":hover",
                                  ":focus",
                                  ":first-child",
                                  ":last-child",
                                  ":nth-child(2n+1)",
                                  ":only-of-type",
                                  ":not(.x)",
                                  ":empty",
                                  ":has-children",
                                  ":lang(en)",
                                  ":link",
                                  ":nth-last-child(2)",
                                  ":not(:hover)",
                                  ":checked",
                                  ""};
    const char* const operators[] = {"", "=", "~=", "|=", "^=", "$=", "*=", "==", "%="};
    auto compound = [&]() {
        std::string c;
        switch (random.next(6)) {
        case 0:
            c = pick(tags);
            break;
        case 1:
            c = "#" + pick(ids);
            break;
        case 2:
            c = "." + pick(classes);
            break;
        case 3:
            c = pick(tags) + "." + pick(classes);
            break;
        case 4: {
            const char* op = operators[random.next(9)];
            c = "[" + pick(attributes) + (*op ? std::string(op) + "'a'" : "") + "]";
            break;
        }
        default:
            c = "*";
            break;
        }
        return c + pseudo[random.next(sizeof(pseudo) / sizeof(pseudo[0]))];
    };
    const char* const combinators[] = {" ", " > ", " + ", " > > "};
    std::vector<std::string> sheet;
    for (int i = 0; i < 300; ++i) {
        std::string text = compound();
        for (uint32_t n = random.next(4); n > 0; --n)
            text = compound() + combinators[random.next(4)] + text;
        sheet.push_back(text);
    }
    return sheet;
}

std::string id_of(html::block* e) {
    return std::string(e->get_tag_name().c_str()) + "#" + narrow(e->get_id());
}

TEST(StyleSetIndex, AgreesWithThePlainWalkOverACorpus) {
    std::vector<std::string> pages = {read_file(VANTLE_TEST_DATA "/round_trip_corpus.html")};
    for (const std::string& path : html_files_of("ninja-build", 2))
        pages.push_back(read_file(path));
    for (const std::string& path : html_files_of("cmake-doc", 3))
        pages.push_back(read_file(path));
    ASSERT_GE(pages.size(), 2u) << "the HTML manual of ninja-build is missing";

    const uint64_t changes[] = {html::STATE_HOVER, html::STATE_FOCUS | html::STATE_CHECKED,
                                html::STATE_EMPTY, 0};
    sequence random{7};
    int compared = 0;
    for (const std::string& page : pages) {
        tool::handle<html::document> doc = parse(page);
        std::vector<html::block*> elements;
        elements_of(doc.ptr(), elements);
        for (html::block* e : elements)
            if (random.next(5) == 0) e->state.set(html::STATE_HOVER);
        tool::handle<html::style_set> set(new html::style_set());
        for (const std::string& text : sheet_for(elements, random)) {
            std::u16string w = wide(text);
            html::selector_list list;
            ASSERT_TRUE(
                html::parse_selector_list(tool::slice<char16_t>(w.data(), int(w.size())), list))
                << text;
            for (const tool::handle<html::css_selector>& rule : list)
                set->add_rule(random.next(2) ? "A" : "B", rule.ptr(), z_index(1));
        }
        ASSERT_EQ(set->rules.size(), 300);
        set->sort_rules();
        for (html::block* e : elements) {
            order_observer indexed;
            tool::handle<html::style> s(new html::style());
            set->apply_matching_rules(*s, e, doc.ptr(), &indexed, false);
            std::string walked;
            for (const tool::handle<html::css_selector>& rule : set->rules)
                if (html::selector::match(*rule, e, doc.ptr()))
                    walked += (walked.empty() ? "" : ", ") + narrow(rule->source_text);
            ASSERT_EQ(indexed.merged, walked) << id_of(e);
            for (uint64_t changed : changes)
                for (bool around : {false, true}) {
                    bool any = false;
                    for (const tool::handle<html::css_selector>& rule : set->rules)
                        any = any ||
                              html::selector::depends_on_states(*rule, e, around, nullptr, changed);
                    ASSERT_EQ(set->depends_on_states(e, around, nullptr, changed), any)
                        << id_of(e) << " " << changed << " " << around;
                }
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
}

} // namespace
