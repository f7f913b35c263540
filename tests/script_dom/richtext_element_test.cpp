// The class RichtextElement through a windowless instance: the editor element's object has the
// class; `visit` reports the document's texts, nothing for an empty selection, stops when a
// callback answers false; `highlight` colours characters of the reported text; and
// `currentObjects` counts and checks its callback; bad arguments raise the VM's errors, and a
// callback's error leaves through the VM with the document as it was.
#include "script_view_fixture.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "view/html_ctl.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><body>
<richtext id="ed" value="&lt;p&gt;one &lt;b&gt;two&lt;/b&gt;&lt;/p&gt;&lt;p&gt;three&lt;/p&gt;"></richtext>
<div id="plain">x</div>
<script type="text/quarl">
var out = [];
function texts(t, p) { out.push(t); }
</script></body></html>)";

class RichtextElementClass : public script_view {
protected:
    editor_view* editor() {
        tool::handle<html::block> e = api::element_of(find("#ed"));
        html::ctl* behavior = e ? e->find_editor_behavior() : nullptr;
        return behavior ? static_cast<editor_view*>(behavior->editor_interface()) : nullptr;
    }
};

TEST_F(RichtextElementClass, TheEditorsObjectHasTheClassAndVisitReportsItsTexts) {
    load(page);
    check_values({
        {u"self[#ed] instanceof RichtextElement", "true"},
        {u"self[#plain] instanceof RichtextElement", "false"},
        {u"self[#ed].visit(#document, undefined, undefined, texts)", "true"},
        {u"out.join(\"|\")", "one |two|three"},
    });
    // Element starts and ends come with their tag, kind and uid; a false answer stops the walk.
    check_values({
        {u"out = []; self[#ed].visit(#document, function(tag, atts, kind, uid) { "
         u"out.push(tag + \":\" + kind + \":\" + typeof uid); }); out.join(\" \")",
         "body:body:integer p:paragraph:integer b:span:undefined p:paragraph:integer"},
        {u"out = []; self[#ed].visit(#document, function(tag) { out.push(tag); return false; }, "
         u"undefined, texts); out.length",
         "1"},
    });
    EXPECT_EQ(errors(), "");
}

TEST_F(RichtextElementClass, AnEmptySelectionReportsNoText) {
    load(page);
    check_values({
        {u"out = []; self[#ed].visit(#selection, undefined, undefined, texts); out.length", "0"},
    });
}

TEST_F(RichtextElementClass, HighlightColoursThreeCharactersOfTheReportedText) {
    load(page);
    EXPECT_EQ(eval(u"self[#ed].visit(#document, undefined, undefined, function(t, p) { "
                   u"if (t == \"three\") p.highlight(0, 3, 0xFF0000); })"),
              "true");
    editor_view* view = editor();
    ASSERT_NE(view, nullptr);
    rubric::node* third = view->document()->root()->child(1);
    auto* p = dynamic_cast<rubric::paragraph*>(third);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->char_count(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(p->records()[k].background(), k < 3 ? 0xFF0000u : 0u) << k;
    // The paragraph object outlives its walk: its highlight then does nothing.
    EXPECT_EQ(eval(u"var kept; self[#ed].visit(#document, undefined, undefined, "
                   u"function(t, p) { kept = p; }); kept.highlight(0, 5, 0x00FF00); 1"),
              "1");
    EXPECT_EQ(p->records()[4].background(), 0u);
    EXPECT_EQ(errors(), "");
}

TEST_F(RichtextElementClass, CurrentObjectsCountsAndRefusesACallbackThatIsNoFunction) {
    load(page);
    EXPECT_EQ(eval(u"typeof self[#ed].currentObjects()"), "integer");
    EXPECT_EQ(eval(u"typeof self[#ed].currentObjects(function() {})"), "integer");
    EXPECT_EQ(eval(u"self[#ed].currentObjects(1)"), "error 6");
    EXPECT_NE(errors().find("callback must be a function"), std::string::npos) << errors();
}

TEST_F(RichtextElementClass, BadArgumentsRaiseTheVmsErrors) {
    load(page);
    // The code of each call's error: a wrong count (4), a "this" that is no RichtextElement
    // (5, the VM's check of a native method's object), an argument of the wrong type (6).
    check_values({
        {u"self[#ed].visit()", "error 4"},
        {u"self[#ed].visit.call(self[#plain], #document)", "error 5"},
        {u"self[#ed].currentObjects.call(1)", "error 5"},
        {u"self[#ed].visit(#document, undefined, undefined, "
         u"function(t, p) { p.highlight(0, 3); })",
         "error 4"},
        {u"self[#ed].visit(#document, undefined, undefined, "
         u"function(t, p) { p.highlight(\"a\", 3, 0xFF0000); })",
         "error 6"},
    });
    EXPECT_NE(errors().find("expected instance of integer"), std::string::npos) << errors();
    editor_view* view = editor();
    ASSERT_NE(view, nullptr);
    auto* p = dynamic_cast<rubric::paragraph*>(view->document()->root()->child(0));
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < p->char_count(); ++k)
        EXPECT_EQ(p->records()[k].background(), 0u) << k;
}

TEST_F(RichtextElementClass, ACallbacksErrorLeavesThroughTheVmAndChangesNothing) {
    load(page);
    std::string before = eval(u"self[#ed].saveHTML()");
    EXPECT_EQ(eval(u"var kept; self[#ed].visit(#document, undefined, undefined, "
                   u"function(t, p) { kept = p; throw \"broken walk\"; })")
                  .rfind("error ", 0),
              0u);
    EXPECT_NE(errors().find("broken walk"), std::string::npos) << errors();
    EXPECT_EQ(eval(u"self[#ed].saveHTML()"), before);
    // The walk ended with the error: its paragraph object marks nothing, and a new walk
    // reports every text again.
    check_values({
        {u"kept.highlight(0, 3, 0xFF0000); out = []; "
         u"self[#ed].visit(#document, undefined, undefined, texts); out.join(\"|\")",
         "one |two|three"},
    });
    editor_view* view = editor();
    ASSERT_NE(view, nullptr);
    auto* p = dynamic_cast<rubric::paragraph*>(view->document()->root()->child(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->records()[0].background(), 0u);
}

} // namespace
