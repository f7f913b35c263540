// The tree queries by selector text: parent prefixes, the root never answered, ancestor
// queries with their depth, visible-only queries, nested documents, null roots and bad texts.
#include "dom/html_select.h"

#include "core/tool_debug.h"
#include "dom/html_document.h"
#include "dom/html_tree_builder.h"
#include "dom_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds a tree straight from the text, without giving it styles; a test that asks for visible
// elements has to set them first. The handle takes the document before the stack gets its raw
// pointer.
tool::handle<html::document> parse(const char* text, const char* url) {
    tool::handle<html::document> doc(new html::document(url));
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text), int(strlen(text)),
                               true);
    builder.parse();
    return doc;
}

// Each char becomes one unit without decoding, so this suits ASCII selector texts only.
std::u16string wide(const char* text) {
    return std::u16string(text, text + strlen(text));
}

// The id of an element, its tag name without one, "" for none.
std::string describe(html::block* e) {
    if (!e) return "";
    tool::ustring id = e->get_id();
    // In the expected results "html" therefore stands for an element without an id, while the
    // body, which has one, reads as "b".
    return id.is_empty() ? std::string(e->get_tag_name().c_str()) : dom_test::narrow(id);
}

// Joins the descriptions in array order, so one string comparison checks the count, the order and
// the absence of duplicates.
std::string describe(const tool::array<tool::handle<html::block>>& elements) {
    std::string out;
    for (const tool::handle<html::block>& e : elements)
        out += (out.empty() ? "" : " ") + describe(e.ptr());
    return out;
}

// Sets the style of the element and of all below it. It overwrites what hide has set, so a test
// can call it again to start afresh.
void show_all(html::block* e) {
    e->style = dom_test::shown_style();
    for (int i = 0; i < e->children.size(); ++i)
        if (e->children[i]) show_all(e->children[i].ptr());
}

// Changes this element alone. Its descendants keep their own shown styles, so a query can learn
// that they are hidden only from the ancestor.
void hide(html::block* e) {
    html::style* hidden = new html::style();
    hidden->rect.display = html::display_none;
    e->style = hidden;
}

// A document with a nested document (holding #inner and #p9) inside #d3.
class Queries : public ::testing::Test {
protected:
    void SetUp() override {
        doc = parse("<html><body id=b><div id=d1 class=box><ul id=u1><li id=l1>one</li>"
                    "<li id=l2 class=sel>two</li></ul><p id=p1>para</p></div>"
                    "<div id=d2><div id=d3><p id=p2>deep</p></div></div></body></html>",
                    "file:///outer.htm");
        nested = parse("<div id=inner><p id=p9>nine</p></div>", "file:///inner.htm");
        // Index 1 puts the nested document behind p2, the child that d3 already has.
        ASSERT_TRUE(html::block::insert_child(by_id("d3"), 1, nested.ptr()));
        // The receiver is set last, so debug_text holds nothing from building the two documents.
        tool::setup_debug_output(this, &Queries::receive);
    }
    // The receiver was given a pointer to this fixture, so it must be taken away before the
    // fixture is destroyed.
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    // The fixture comes back as the parameter because a static function has no object of its own.
    // Output arrives one character at a time and is gathered for comparison as a whole.
    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<Queries*>(parameter)->debug_text += char16_t(character);
    }

    html::block* by_id(const char* id) {
        html::block* found = doc->find_by_id(tool::ustring(id), true);
        // ASSERT_TRUE cannot stand in a function that returns a value, so a missing id is reported
        // here and the null pointer still goes to the caller.
        EXPECT_TRUE(found) << id;
        return found;
    }

    std::string first(html::block* root, const char* text, bool visible_only = false,
                      bool nested_documents = false) {
        // The wchars is made from a pointer and a length, so the string stays in a local variable
        // until the query is done.
        std::u16string w = wide(text);
        return describe(html::select_first(root, html::wchars(w.data(), int(w.size())),
                                           visible_only, nested_documents));
    }
    std::string all(html::block* root, const char* text) {
        std::u16string w = wide(text);
        tool::array<tool::handle<html::block>> out;
        html::select_all(out, root, html::wchars(w.data(), int(w.size())));
        return describe(out);
    }
    // Depth 0 sets no limit; another number is how many elements are tested, the starting one
    // included.
    std::string parent(html::block* element, const char* text, int depth = 0) {
        std::u16string w = wide(text);
        return describe(html::select_parent(element, html::wchars(w.data(), int(w.size())), depth));
    }
    std::string parents(html::block* element, const char* text) {
        std::u16string w = wide(text);
        tool::array<tool::handle<html::block>> out;
        html::select_all_parents(out, element, html::wchars(w.data(), int(w.size())));
        return describe(out);
    }

    tool::handle<html::document> doc;
    tool::handle<html::document> nested;
    // Grows over the whole test unless cleared, so a comparison covers every report made so far.
    std::u16string debug_text;
};

// Each < moves the root to its parent, and the remaining text is looked for below that. From l2,
// "<<p" goes to u1 and d1 and finds p1; with no text left, the element reached is itself the
// answer.
TEST_F(Queries, ParentPrefixesMoveTheRootUp) {
    struct prefix_case {
        const char* from;
        const char* text;
        const char* found;
    };
    const prefix_case cases[] = {
        {"l2", "<", "u1"},      {"l2", "<<", "d1"},
        {"l2", "<li", "l1"}, // the first li under the parent
        {"l2", "<<p", "p1"},    {"l1", "<<<<", "html"},
        {"l1", "<<<<<", ""},    // past the document: out of parents
        {"l1", "<<<<<p", "p1"}, // out of parents, the rest is looked for under the top
        {"b", "<<body", "b"},
    };
    for (const prefix_case& c : cases)
        EXPECT_EQ(first(by_id(c.from), c.text), c.found) << c.from << " " << c.text;
    EXPECT_EQ(first(doc.ptr(), "<"), "");
    // Running out of parents is an empty answer, not a reported error.
    EXPECT_EQ(debug_text, u"");
}

TEST_F(Queries, SubtreeQueriesNeverAnswerTheRoot) {
    html::block* u1 = by_id("u1");
    // The only ul in this subtree is its root, so nothing is found.
    EXPECT_EQ(first(u1, "ul"), "");
    EXPECT_EQ(first(u1, "li"), "l1");
    EXPECT_EQ(first(doc.ptr(), "p"), "p1");
    EXPECT_EQ(first(doc.ptr(), "html"), "");
    // The root d1 matches div and is still left out.
    EXPECT_EQ(all(by_id("d1"), "div, ul, li"), "u1 l1 l2");

    // select_all appends to what the array holds.
    tool::array<tool::handle<html::block>> out;
    // An element outside the subtree of u1, so its place at the front can only come from before
    // the query.
    out.push(tool::handle<html::block>(by_id("b")));
    std::u16string li = u"li";
    html::select_all(out, u1, html::wchars(li.data(), 2));
    EXPECT_EQ(describe(out), "b l1 l2");
}

TEST_F(Queries, SelectParentTestsTheElementThenItsAncestors) {
    struct parent_case {
        const char* from;
        const char* text;
        int depth;
        const char* found;
    };
    // For "p, div" the walk passes l2 and u1 and stops at d1, the first that matches any part of
    // the list. The element d2 exists but is no ancestor of l2, so "#d2" finds nothing.
    const parent_case cases[] = {
        {"l2", "li", 0, "l2"},                              // the element itself
        {"l2", "ul", 0, "u1"},         {"l2", "ul", 1, ""}, // depth 1 tests the element only
        {"l2", "ul", 2, "u1"},         {"l2", "p, div", 0, "d1"}, {"l2", "#d2", 0, ""},
        {"l2", "body > div", 0, "d1"}, {"l2", "html", 0, "html"}, {"l2", "li >", 0, ""},
    };
    for (const parent_case& c : cases)
        EXPECT_EQ(parent(by_id(c.from), c.text, c.depth), c.found)
            << c.from << " " << c.text << " " << c.depth;
    // Bad texts find nothing here without a report.
    EXPECT_EQ(debug_text, u"");

    // The walk ends at the element's own document; an element in no document finds nothing.
    html::block* p9 = nested->find_by_id(tool::ustring("p9"), true);
    // A null element finds nothing either, so without this stop the "#d3" check below could pass
    // with no walk at all.
    ASSERT_TRUE(p9);
    EXPECT_EQ(parent(p9, "div"), "inner");
    EXPECT_EQ(parent(p9, "#d3"), "");
    tool::handle<html::block> detached(new dom_test::test_block(html::tag_div));
    EXPECT_EQ(parent(detached.ptr(), "div"), "");
}

TEST_F(Queries, SelectAllParentsListsEachMatchingAncestorOnce) {
    // The element d1 matches both .box and div but is listed once. The order runs from the element
    // outwards.
    EXPECT_EQ(parents(by_id("l2"), "li, ul, .box, div"), "l2 u1 d1");
    EXPECT_EQ(parents(by_id("l2"), "body div, html"), "d1 html");
    html::block* p9 = nested->find_by_id(tool::ustring("p9"), true);
    EXPECT_EQ(parents(p9, "div, p"), "p9 inner");
    // The comma with nothing after it spoils the whole text: even the valid li part gives no
    // match.
    EXPECT_EQ(parents(by_id("l2"), "li,"), "");
    EXPECT_EQ(debug_text, u"");
}

TEST_F(Queries, VisibleOnlySkipsHiddenMatchesAndGoesOn) {
    show_all(doc.ptr());
    hide(by_id("l1"));
    EXPECT_EQ(first(doc.ptr(), "li"), "l1");
    EXPECT_EQ(first(doc.ptr(), "li", true), "l2");
    // This query passes no visibility flag, so the hidden l1 is listed too.
    EXPECT_EQ(all(doc.ptr(), "li"), "l1 l2");
    // An element under a hidden ancestor is not visible either.
    show_all(doc.ptr());
    // The styles were reset just before, so l1 and l2 are themselves shown and only their parent
    // hides them.
    hide(by_id("u1"));
    EXPECT_EQ(first(doc.ptr(), "li", true), "");
    EXPECT_EQ(first(doc.ptr(), "li, p", true), "p1");
}

TEST_F(Queries, NestedDocumentsAreEnteredOnlyWhenAsked) {
    EXPECT_EQ(first(doc.ptr(), "#p9"), "");
    EXPECT_EQ(first(doc.ptr(), "#p9", false, true), "p9");
    EXPECT_EQ(first(by_id("d3"), "#inner"), ""); // a child of the root is skipped too
    EXPECT_EQ(first(by_id("d3"), "#inner", false, true), "inner");
    // The paragraph p9 is left out, as select_all is not asked to enter nested documents.
    EXPECT_EQ(all(doc.ptr(), "p"), "p1 p2");
    // Queried from its own root, a nested document is searched as any document.
    EXPECT_EQ(first(nested.ptr(), "p"), "p9");
}

TEST_F(Queries, NullRootsAndBadTextsFindNothing) {
    tool::array<tool::handle<html::block>> out;
    std::u16string li = u"li";
    html::wchars text(li.data(), 2);
    EXPECT_EQ(html::select_first(nullptr, text), nullptr);
    html::select_all(out, nullptr, text);
    EXPECT_EQ(html::select_parent(nullptr, text), nullptr);
    html::select_all_parents(out, nullptr, text);
    EXPECT_TRUE(out.is_empty());
    // An empty text finds nothing and is not reported, unlike the malformed ones below.
    EXPECT_EQ(first(doc.ptr(), ""), "");
    EXPECT_EQ(debug_text, u"");

    EXPECT_EQ(first(doc.ptr(), "li >"), "");
    // The same text given to select_parent finds nothing in silence; the subtree queries report
    // it, with the text itself, a line break and a tab.
    EXPECT_EQ(debug_text, u"CSS ERROR, bad selector in select_elements_by_css: li >\n\t");
    // Otherwise the next comparison would see the first report as well.
    debug_text.clear();
    EXPECT_EQ(all(doc.ptr(), "li:hover("), "");
    EXPECT_EQ(debug_text, u"CSS ERROR, bad selector in select_elements_by_css: li:hover(\n\t");
}

} // namespace
