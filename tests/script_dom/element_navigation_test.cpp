// The navigation properties and selections of Element through a windowless instance: empty
// elements, `$p` on the element itself, `$is` and `match` on the element alone, `select` by a
// symbol, the function forms, and `belongsTo` through a popup's owner.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><body>
<div id="main" class="box"><ul id="list"><li id="a" class="x">1</li><li id="b">2</li>
<li id="c" class="x">3</li></ul><p id="odd name">odd</p></div>
<div id="pop" style="display:none">popup</div>
<script type="text/quarl">var seen;</script></body></html>)";

class ElementNavigation : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementNavigation, ANewElementHasNoRelatives) {
    check_values({
        {u"var lone = new Element(#div); lone.first === null && lone.last === null", "true"},
        {u"lone.next === null && lone.prior === null", "true"},
        {u"new Element(#div).index === undefined", "true"},
        {u"new Element(#div).length", "0"},
        {u"new Element(#div).root === null", "true"},
        {u"new Element(#div).ns === null", "true"},
        {u"new Element(#div).parent === null", "true"},
    });
}

TEST_F(ElementNavigation, PropertiesWalkTheTree) {
    check_values({
        {u"self[#b].prior === self[#a] && self[#b].next === self[#c]", "true"},
        {u"self[#list].first === self[#a] && self[#list].last === self[#c]", "true"},
        {u"self[#c].index", "2"},
        {u"self[#list].length", "3"},
        {u"self[#a].parent === self[#list]", "true"},
        {u"self[#a].root === self", "true"},
        {u"self[#a].id + \"/\" + self[#a].tag", "a/li"},
        {u"self[#b].ns === self.ns", "true"},
    });
}

TEST_F(ElementNavigation, StringizerQueries) {
    check_values({
        {u"self.$(li.x).id", "a"},
        {u"self.$$(li.x).length", "2"},
        {u"var k = \"x\"; self.$$(li.{k}).length", "2"},
        {u"self[#list].$(div) === undefined", "true"},
        // The element itself matches its own $p.
        {u"self[#a].$p(li) === self[#a]", "true"},
        {u"self[#a].$p(div).id", "main"},
        {u"self[#a].$$p(*).length >= 3", "true"},
        // $is and match look at the element only, never at its ancestors.
        {u"self[#a].$is(li)", "true"},
        {u"self[#a].$is(div)", "false"},
        {u"self[#a].match(\"div\")", "false"},
        {u"self[#a].match(\"li.%s\", \"x\")", "true"},
    });
}

TEST_F(ElementNavigation, SelectFormsAndSymbols) {
    check_values({
        {u"self.select(#main).id", "main"},
        {u"self.select(\"li#%s\", \"c\").id", "c"},
        {u"self.selectAll(\"li\").length", "3"},
        {u"self.select(5)", "error 6"},
        {u"self.select()", "error 4"},
        // The function form stops at exactly true and answers 0.
        {u"seen = []; self.select(function(e) { seen.push(e.id); return e.id == \"b\"; }, "
         u"\"li\"); seen.join()",
         "a,b"},
        {u"self.select(function(e) { return 1; }, \"li\")", "0"},
        // selectParent with a function never passes the element itself.
        {u"seen = []; self[#a].selectParent(function(e) { seen.push(e.tag); }, \"*\"); seen[0]",
         "ul"},
    });
}

// A symbol names an id as it stands: a name that selector text would read otherwise still
// finds its element.
TEST_F(ElementNavigation, ASymbolSelectComparesIdsNotSelectorText) {
    check_values({
        {u"self.select(symbol(\"odd name\")).tag", "p"},
        {u"self.selectAll(symbol(\"odd name\")).length", "1"},
    });
}

TEST_F(ElementNavigation, BelongsToFollowsParentsAndPopupOwners) {
    check_values({
        {u"self[#a].belongsTo(self[#a])", "false"},
        {u"self[#a].belongsTo(self[#main])", "true"},
        {u"self[#main].belongsTo(self[#a])", "false"},
        {u"self[#a].belongsTo(5)", "error 6"},
    });
    ASSERT_EQ(eval(u"self[#b].popup(self[#pop], 2)"), "true");
    check_values({
        {u"self[#pop].belongsTo(self[#b])", "false"},
        {u"self[#pop].belongsTo(self[#b], true)", "true"},
        {u"self[#pop].belongsTo(self[#list], true)", "true"},
    });
}

TEST_F(ElementNavigation, BehaviorSelectsUnderSelf) {
    check_values({
        {u"Behavior.$(li.x).id + \"/\" + Behavior.$$(li).length", "a/3"},
        {u"Behavior.$(table) === undefined", "true"},
    });
}

} // namespace
