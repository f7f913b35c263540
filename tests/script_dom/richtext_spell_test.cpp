// The rich-text editor's spell-check methods from a page's script with the Spell class
// (hunspell's en_US dictionary): doSpellCheck selects the misspelled words one by one, two
// editors checked in turn keep their own runs, doSpellCheckHighlighting marks and clears the
// word marks, and a callback's error leaves the marks, the selection and the run as they were.
#include "script_view_fixture.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "view/html_ctl.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><body>
<richtext id="one" value="&lt;p&gt;teh quick fox jumpd&lt;/p&gt;"></richtext>
<richtext id="two" value="&lt;p&gt;a brwn dog and teh cat&lt;/p&gt;"></richtext>
<script type="text/quarl">
var sp = new Spell("/usr/share/hunspell/en_US");
function ask(w) { return sp.check(w); }
function fails(w) { throw "no dictionary"; }
</script></body></html>)";

class RichtextSpell : public script_view {
protected:
    // The first paragraph's characters, those with the word mark in upper case.
    std::string marks(const char* selector) {
        tool::handle<html::block> e = api::element_of(find(selector));
        html::ctl* behavior = e ? e->find_editor_behavior() : nullptr;
        auto* view = behavior ? static_cast<editor_view*>(behavior->editor_interface()) : nullptr;
        if (!view) return "no editor";
        auto* p = dynamic_cast<rubric::paragraph*>(view->document()->root()->child(0));
        if (!p) return "no paragraph";
        std::string out;
        for (int k = 0; k < p->char_count(); ++k) {
            char c = char(p->chars()[k]);
            bool marked = p->records()[k].words[2] & rubric::char_record::word_mark;
            out += marked && c >= 'a' && c <= 'z' ? char(c - 32) : c;
        }
        return out;
    }
};

TEST_F(RichtextSpell, DoSpellCheckSelectsEachMisspelledWordAndTwoEditorsKeepTheirRuns) {
    load(page);
    check_values({
        {u"self[#one].doSpellCheck(ask)", "false"},
        {u"self[#one].selectionText()", "teh"},
        {u"self[#two].doSpellCheck(ask)", "false"},
        {u"self[#two].selectionText()", "brwn"},
        {u"self[#one].doSpellCheck(ask)", "false"},
        {u"self[#one].selectionText()", "jumpd"},
        {u"self[#two].doSpellCheck(ask)", "false"},
        {u"self[#two].selectionText()", "teh"},
        {u"self[#one].doSpellCheck(ask)", "true"},
        // Anything but a function ends the run; the next one covers the selection ("teh").
        {u"self[#two].doSpellCheck(0)", "true"},
        {u"self[#two].doSpellCheck(ask)", "false"},
        {u"self[#two].selectionText()", "teh"},
        {u"self[#two].doSpellCheck(ask)", "true"},
        {u"self[#two].selectionText()", "teh"},
    });
    EXPECT_EQ(errors(), "");
}

TEST_F(RichtextSpell, HighlightingMarksAndClearsAndAFailingCallbackChangesNothing) {
    load(page);
    EXPECT_EQ(eval(u"self[#one].doSpellCheckHighlighting(ask)"), "true");
    EXPECT_EQ(marks("#one"), "TEH quick fox JUMPD");
    EXPECT_EQ(marks("#two"), "a brwn dog and teh cat");
    // The thrown value reaches the script that called the method.
    EXPECT_EQ(eval(u"self[#one].doSpellCheckHighlighting(fails)").rfind("error ", 0), 0u);
    EXPECT_EQ(marks("#one"), "TEH quick fox JUMPD");
    EXPECT_NE(errors().find("no dictionary"), std::string::npos) << errors();
    check_values({
        {u"self[#one].doSpellCheckHighlighting(null)", "true"},
        {u"self[#one].doSpellCheckHighlighting(null)", "false"},
    });
    EXPECT_EQ(marks("#one"), "teh quick fox jumpd");
}

TEST_F(RichtextSpell, AFailingCallbackLeavesTheRunWhereItWas) {
    load(page);
    check_values({
        {u"self[#one].doSpellCheck(ask)", "false"},
        {u"self[#one].selectionText()", "teh"},
    });
    EXPECT_EQ(eval(u"self[#one].doSpellCheck(fails)").rfind("error ", 0), 0u);
    EXPECT_NE(errors().find("no dictionary"), std::string::npos) << errors();
    // The selection and the run are those of the last step: the next step goes on after "teh".
    check_values({
        {u"self[#one].selectionText()", "teh"},
        {u"self[#one].doSpellCheck(ask)", "false"},
        {u"self[#one].selectionText()", "jumpd"},
        {u"self[#one].doSpellCheck(ask)", "true"},
    });
    EXPECT_EQ(marks("#one"), "teh quick fox jumpd");
}

TEST_F(RichtextSpell, OtherArgumentCountsAreNotMethodsOfTheEditor) {
    load(page);
    check_values({
        {u"self[#one].doSpellCheck()", "error 9"},
        {u"self[#one].doSpellCheck(ask, 1)", "error 9"},
        {u"self[#one].doSpellCheckHighlighting()", "error 9"},
        {u"self[#one].doSpellCheckHighlighting(ask, ask)", "error 9"},
    });
    EXPECT_EQ(marks("#one"), "teh quick fox jumpd");
}

} // namespace
