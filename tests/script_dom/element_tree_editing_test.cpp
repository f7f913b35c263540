// The construction and tree editing of Element through a windowless instance: the constructor
// and templates, insertion of HTML, elements and templates, the stringizer insertions,
// `content`, removal, `swap`, `clear` and `sort` (with comparators that answer no order or
// raise).
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

// Registered during static initialization, ahead of the tests. Googletest takes ownership, so
// nothing here deletes the environment.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// The list starts as c, a, b, out of order on purpose, and without white space between the items,
// so its length and indexes count the items alone. The functions order and indexes walk the
// children as the script sees them, and so show the sequence and the stored indexes separately.
const char* const page = R"(<html><body>
<ul id="list"><li id="c">c</li><li id="a">a</li><li id="b">b</li></ul>
<div id="empty"></div><div id="box"><span id="s1">1</span><span id="s2">2</span></div>
<script type="text/quarl">
function byText(x, y) { return x.text < y.text ? -1 : (x.text > y.text ? 1 : 0); }
function order() { var r = []; for (var e in self[#list]) r.push(e.text); return r.join(); }
function indexes() { var r = []; for (var e in self[#list]) r.push(e.index); return r.join(); }
</script></body></html>)";

// Each test loads the page anew, so its edits do not reach the next one. Inside a test the rows
// share one document and the script's variables, and many build on the row before; their order
// matters.
class ElementTreeEditing : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementTreeEditing, TheConstructorPlacesTextByKind) {
    // The second argument is either the text or an object of attributes, and with attributes the
    // text comes third. Attribute values may be strings or symbols. The searches ask for a
    // position above 0 because the tag name stands before any attribute.
    check_values({
        // A DIV gets a TEXT child holding the text; a paragraph keeps it as its own text.
        {u"var d1 = new Element(#div, \"hi\"); d1.length + \"/\" + d1.first.tag + \"/\" + d1.text",
         "1/text/hi"},
        {u"var p1 = new Element(#p, \"hi\"); p1.length + \"/\" + p1.text", "0/hi"},
        {u"var sp = new Element(\"span\", {title: \"t\", lang: #en}); "
         u"sp.outerHtml.indexOf(\"title=\\\"t\\\"\") > 0 && "
         u"sp.outerHtml.indexOf(\"lang=\\\"en\\\"\") > 0",
         "true"},
        {u"new Element(#b, {id: \"x\"}, \"bold\").text", "bold"},
        {u"new Element(5)", "error 6"},
        {u"new Element(#div, 5)", "error 6"},
        {u"new Element(#div, {}, 5)", "error 6"},
    });
    EXPECT_NE(errors().find("tagname must be either string or symbol or object"), std::string::npos)
        << errors();
}

TEST_F(ElementTreeEditing, TemplatesMakeTrees) {
    // The first member of a template names the tag, a bare name such as disabled becomes an
    // attribute, and an array holds the children. The ul gets two children from three entries: the
    // bare string "two" between the li templates does not count as one. A template that starts
    // with a named value, {title: "x"}, has no tag and raises.
    check_values({
        {u"var box1 = Element.create({input, disabled, type: \"checkbox\"}); box1.tag", "input"},
        {u"box1.outerHtml.indexOf(\"type=\\\"checkbox\\\"\") > 0", "true"},
        {u"box1.outerHtml.indexOf(\"disabled\") > 0", "true"},
        {u"Element.create({ul, [{li, \"one\"}, \"two\", {li, \"three\"}]}).length", "2"},
        {u"Element.create({div, {span, \"x\"}}).first.tag", "span"},
        {u"Element.create({div, \"t\"}).first.tag", "text"},
        {u"Element.create({title: \"x\"})", "error 31"},
        {u"Element.create({div, [5]})", "error 6"},
        {u"Element.create(5)", "error 6"},
        {u"Element.create({div}).parent === null", "true"},
    });
    EXPECT_NE(errors().find("tag name is not defined"), std::string::npos) << errors();
}

TEST_F(ElementTreeEditing, InsertTakesHtmlElementsAndTemplates) {
    // The children of #empty grow row by row: p, then p h1, then h2 p h1, and the insertion at 1
    // gives h2 h3 p h1. Empty HTML adds nothing and answers false. Inserting self into #list is
    // refused, as an element below its own descendant would close the tree into a ring.
    check_values({
        // HTML at 0 on an element without children is appended.
        {u"self[#empty].insert(\"<p>x</p>\", 0)", "true"},
        {u"self[#empty].first.tag", "p"},
        {u"self[#empty].insert(\"\")", "false"},
        {u"self[#empty].append(\"<h1>y</h1>\"); self[#empty].last.tag", "h1"},
        {u"self[#empty].prepend(\"<h2>z</h2>\"); self[#empty].first.tag", "h2"},
        {u"self[#empty].insert(\"<h3>w</h3>\", 1); self[#empty][1].tag", "h3"},
        // An element already a child moves to the front and comes back itself.
        {u"var two = self[#s2]; self[#box].prepend(two) === two && self[#box].first === two",
         "true"},
        {u"self[#box].append({p, \"new\"}).tag", "p"},
        {u"self[#box].append(5)", "error 6"},
        {u"new Element(#div).insert(\"<b>x</b>\")", "false"},
        {u"self[#list].insert(self)", "error 6"},
    });
}

TEST_F(ElementTreeEditing, StringizerInsertionsAnswerTheFirstNewElement) {
    // When several elements are inserted, the answer is the first of them: p for a p followed by
    // an h1. A value in braces is inserted as text, so "<x>" comes back as these three characters
    // and is not read as a tag.
    check_values({
        {u"self[#box].$after(<p>after</p><h1>more</h1>).tag", "p"},
        {u"self[#empty].$after(<h2>last</h2>).tag", "h2"},
        {u"self[#box].$before(<h3>before</h3>).tag", "h3"},
        {u"var n = 3; self[#empty].$content(<p>{n}</p>).first.text", "3"},
        {u"var t = \"<x>\"; self[#empty].$append(<p>{t}</p>).text", "<x>"},
        {u"self[#empty].$prepend(<h1>top</h1>).tag", "h1"},
        {u"new Element(#div).$content(<p>x</p>)", "error 31"},
    });
    // Unlike insert, which answers false on an element outside the document, $content raises
    // there.
    EXPECT_NE(errors().find("The element is not attached to the DOM"), std::string::npos);
}

TEST_F(ElementTreeEditing, ContentReplacesTheChildren) {
    // Each argument becomes one child, in the order given, and the two spans are gone: h1, p, div
    // make a length of 3. The call answers the element itself, so it can be chained.
    check_values({
        {u"self[#box].content({h1, \"one\"}, {p, \"two\"}, new Element(#div)) === self[#box]",
         "true"},
        {u"self[#box].length", "3"},
        {u"self[#box][1].tag + self[#box][2].tag", "pdiv"},
        {u"self[#box].content(5)", "error 6"},
        {u"new Element(#div).content(\"x\")", "error 31"},
    });
}

TEST_F(ElementTreeEditing, RemovedElementsKeepTheirObjects) {
    // The property note is set on the script object, and finding it after the element is appended
    // again shows that the same object came back. The swap turns s1 s2 into s2 s1. A clone is a
    // different object with the same text and no parent.
    check_values({
        {u"var ea = self[#a]; ea.note = 1; ea.remove() === ea && ea.parent === null", "true"},
        {u"self[#list].length", "2"},
        {u"var eb = self[#b]; eb.detach() === eb", "true"},
        {u"self[#list].append(ea); self[#list].last.note", "1"},
        {u"self[#s1].swap(self[#s2]) === self[#s1] && self[#s2].next === self[#s1]", "true"},
        {u"self[#box].clear(); self[#box].length", "0"},
        {u"var copy = self[#c].clone(); copy.parent === null && copy.text == \"c\" && "
         u"copy !== self[#c]",
         "true"},
    });
}

TEST_F(ElementTreeEditing, SortOrdersAndRenumbers) {
    // The second number is where sorting starts: from a, b, c the reversed comparator with start 1
    // leaves a in place and turns the rest into c, b. A start of -5 with a count of 100 covers the
    // whole list, and a start of 7 lies behind the last child, so nothing is sorted.
    check_values({
        {u"self[#list].sort(byText); order()", "a,b,c"},
        {u"indexes()", "0,1,2"},
        {u"self[#list].sort(function(x, y) { return -byText(x, y); }, 1); order()", "a,c,b"},
        // Start and count are held to the children.
        {u"self[#list].sort(byText, -5, 100); order()", "a,b,c"},
        {u"self[#list].sort(byText, 7); order()", "a,b,c"},
        {u"self[#list].sort(5)", "error 6"},
    });
}

TEST_F(ElementTreeEditing, ComparatorsWithoutOrderMoveNothing) {
    // Neither the fraction -0.5 nor the boolean true is taken as an order, so the list keeps the
    // sequence of the page.
    check_values({
        {u"self[#list].sort(function(x, y) { return -0.5; }); order()", "c,a,b"},
        {u"self[#list].sort(function(x, y) { return true; }); order()", "c,a,b"},
    });
}

// A comparator that raises ends the sort; every child's index still tells its place.
TEST_F(ElementTreeEditing, AThrowingComparatorLeavesEveryIndexRight) {
    // Three children need at least two comparisons, so the throw at the second one is sure to be
    // reached, in the middle of the sort. The thrown string surfaces as error 8192.
    EXPECT_EQ(eval(u"var n = 0; self[#list].sort(function(x, y) { if (++n == 2) throw \"stop\"; "
                   u"return byText(x, y); })"),
              "error 8192");
    // The indexes are read from the blocks themselves, past the script. Which order an interrupted
    // sort leaves is not checked, only that each index equals its position.
    html::block* list = document()->find_by_id(u"list", true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->child_count(), 3);
    for (int i = 0; i < list->child_count(); ++i)
        EXPECT_EQ(list->child_at(i)->index, i);
    // The script's view of the same indexes has to agree with the blocks.
    EXPECT_EQ(eval(u"indexes()"), "0,1,2");
}

} // namespace
