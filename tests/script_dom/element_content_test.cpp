// The content, values and states of Element through a windowless instance: text and HTML in
// and out of a view, the state properties with and without a view, `setState`/`clearState`,
// `load` from text and from an in-memory stream, and `url`.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><body>
<div id="box"><b>bold</b> text</div><div id="empty"></div>
<div id="outer"><button id="btn">Go</button></div>
<input id="field" value="start">
<script type="text/quarl">var free = new Element(#div);</script></body></html>)";

class ElementContent : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementContent, TextAndHtml) {
    check_values({
        {u"self[#box].html", "<b>bold</b> text"},
        {u"self[#empty].html", ""},
        {u"self[#box].text", "bold text"},
        {u"self[#empty].html = \"<p>x</p>\"; self[#empty].first.tag", "p"},
        {u"self[#empty].html = 5", "error 6"},
        {u"self[#empty].outerHtml = \"<p id=new>n</p>\"; self[#new].tag", "p"},
        {u"self[#box].text = \"plain\"; self[#box].html", "plain"},
        // Out of any view the text changes, the HTML does not.
        {u"free.text = \"t\"; free.text", "t"},
        {u"free.html = \"<b>x</b>\"; free.text", "t"},
        {u"self[#box].toString() == self[#box].outerHtml", "true"},
        {u"self[#box].outerHtml.indexOf(\"plain\") > 0", "true"},
    });
    EXPECT_NE(errors().find("html string"), std::string::npos) << errors();
}

TEST_F(ElementContent, ValuesThroughTheView) {
    check_values({
        {u"self[#field].value", "start"},
        {u"self[#field].value = \"next\"; self[#field].value", "next"},
        {u"free.value === undefined", "true"},
        {u"free.valueOf() === undefined", "true"},
        {u"free.rawValue(1) === undefined", "true"},
    });
}

TEST_F(ElementContent, StatesWithAndWithoutAView) {
    check_values({
        // The integer 1 is true in a view; out of a view only `true` enables.
        {u"self[#btn].enabled = false; self[#btn].enabled", "false"},
        {u"self[#btn].isEnabled", "false"},
        {u"self[#btn].enabled = 1; self[#btn].enabled", "true"},
        {u"free.enabled = 1; free.enabled", "false"},
        {u"free.enabled = true; free.enabled", "true"},
        {u"self[#btn].checked = true; self[#btn].checked", "true"},
        {u"self[#btn].current = true; self[#btn].current", "true"},
        {u"self[#box].expanded = true; self[#box].expanded", "true"},
        {u"self[#box].expanded = false; self[#box].expanded", "false"},
        {u"self[#box].expanded = null; self[#box].expanded === undefined", "true"},
        {u"free.expanded = true; free.expanded = null; free.expanded === undefined", "true"},
        {u"self[#box].isVisible", "true"},
    });
}

TEST_F(ElementContent, SetStateActsOnlyOnChange) {
    check_values({
        {u"self[#box].setState(Element.STATE_CURRENT); "
         u"self[#box].getState(Element.STATE_CURRENT | Element.STATE_CHECKED)",
         "32"},
        // Checked with current when current is set already: nothing happens.
        {u"self[#box].setState(Element.STATE_CHECKED | Element.STATE_CURRENT); "
         u"self[#box].getState(Element.STATE_CHECKED)",
         "0"},
        // Clearing two bits of which one is set: nothing happens.
        {u"self[#box].clearState(Element.STATE_CHECKED | Element.STATE_CURRENT); "
         u"self[#box].getState(Element.STATE_CURRENT)",
         "32"},
        {u"self[#box].clearState(Element.STATE_CURRENT); "
         u"self[#box].getState(Element.STATE_CURRENT)",
         "0"},
        {u"self[#box].setState(\"x\")", "error 6"},
    });
}

TEST_F(ElementContent, FocusFalseGoesToTheParent) {
    check_values({
        {u"self[#btn].focus = true; self[#btn].focus", "true"},
        {u"self[#btn].focus = false; self[#btn].focus", "false"},
    });
    html::block* outer = document()->find_by_id(u"outer", true);
    ASSERT_NE(outer, nullptr);
    EXPECT_NE(view()->focus_element.ptr(), document()->find_by_id(u"btn", true));
}

TEST_F(ElementContent, LoadTakesTextAndEmptiesAMemoryStream) {
    check_values({
        {u"self[#empty].load(\"<p id=loaded>L</p>\", \"part.htm\")", "true"},
        {u"self[#loaded].text", "L"},
        {u"var s = Stream.openString(); s.print(\"<p id=streamed>S</p>\"); "
         u"self[#empty].load(s) + \"|\" + s.toString()",
         "true|"},
        {u"self[#streamed].text", "S"},
        {u"self[#empty].load(5)", "error 6"},
        {u"free.load(\"x.htm\") === undefined", "true"},
    });
    EXPECT_NE(errors().find("source is neither string (url) nor in-memory stream"),
              std::string::npos);
}

TEST_F(ElementContent, UrlResolvesAgainstTheDocument) {
    check_values({
        {u"self[#box].url()", "file:///script_dom/page.htm"},
        {u"self[#box].url(\"img/a b.png\")", "file:///script_dom/img/a b.png"},
        // No document, no base.
        {u"free.url(\"x\") === undefined", "true"},
    });
}

} // namespace
