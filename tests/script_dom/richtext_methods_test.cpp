// A Quarl page with a rich-text editor in a windowless instance: the editor's element is a
// RichtextElement whose unknown methods reach the editor's methods by name; a call of a count
// or name that no row takes is a missing method.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><head><style>
  richtext { width: 300px; height: 120px; }
</style></head><body>
<richtext id="rt" value="<p>Hello world</p><pre>code</pre>"></richtext>
<script type="text/quarl">
var rt = self[#rt];
</script></body></html>)";

class RichtextScriptMethods : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(RichtextScriptMethods, TheEditorsMethodsAnswerThroughItsElement) {
    check_values({
        {u"rt instanceof RichtextElement", "true"},
        {u"rt.moveCaretTo(\"doc-start\", false)", "undefined"},
        {u"rt.canUndo()", "false"},
        {u"rt.insertHtml(\"<b>x</b>\")", "true"},
        {u"rt.canUndo()", "true"},
        {u"rt.setBlock(\"h2\", undefined)", "undefined"},
        {u"rt.blockType(0)", "h2"},
        {u"rt.setFontColor(5)", "undefined"},
        {u"rt.getCaretBookmark()", "undefined"},
        {u"rt.moveCaretTo(\"doc-end\", false)", "undefined"},
        {u"rt.canIndentMinus()", "undefined"},
        {u"rt.doSelectAll()", "false"},
        {u"rt.savePlainText()", "xHello world\r\ncode"},
    });
    std::string html = eval(u"rt.value");
    EXPECT_NE(html.find("<b>x</b>Hello world</h2>"), std::string::npos) << html;
}

// Calls that no row takes are missing methods, reported as the VM reports them.
TEST_F(RichtextScriptMethods, CallsNoRowTakesAreMissingMethods) {
    std::string missing = eval(u"rt.noSuchMethod()");
    ASSERT_EQ(missing.rfind("error ", 0), 0u) << missing;
    for (const char16_t* call :
         {u"rt.setSelection(1)", u"rt.setSpan(\"p\", undefined)", u"rt.doRedo(true)",
          u"rt.insertHtml(\"a\", \"b\")", u"rt.setBlock(\"h7\", undefined)"})
        EXPECT_EQ(eval(call), missing) << script_dom_test::utf8_of(tool::ustring(call));
    EXPECT_NE(errors().find("setSelection"), std::string::npos) << errors();
}

} // namespace
