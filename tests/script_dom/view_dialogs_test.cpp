// The View methods `dialog` and `window` through a windowless instance: a modal dialog from an
// in-memory Stream or a URL whose script closes its view with a result, and the sources that
// open nothing.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><body><p id="p">x</p></body></html>)";

class ViewDialogs : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

// The dialog's own script closes it from a timer, as a button's handler would.
const char16_t closing_dialog[] =
    u"Stream.openString(\"<html><body><p>ask</p><script type='text/quarl'>"
    u"self.timer(20, function() { view.close(RESULT); return false; });"
    u"</script></body></html>\")";

std::u16string with_result(const char16_t* result) {
    std::u16string text = closing_dialog;
    size_t at = text.find(u"RESULT");
    text.replace(at, 6, result);
    return text;
}

TEST_F(ViewDialogs, TheDialogAnswersWhatItsScriptClosedItWith) {
    EXPECT_EQ(eval(u"view.dialog(" + with_result(u"42") + u")"), "42");
    EXPECT_EQ(eval(u"view.dialog(" + with_result(u"#done") + u", null, 7)"), "done");
    EXPECT_EQ(eval(u"view.window(" + with_result(u"\\\"w\\\"") + u")"), "w");
}

TEST_F(ViewDialogs, ADialogFromAUrl) {
    std::string base = std::string("file://") + VANTLE_TEST_DATA + "/script_dom/page.htm";
    load(page, base.c_str());
    EXPECT_EQ(eval(u"view.dialog(\"closing_dialog.htm\")"), "7");
}

TEST_F(ViewDialogs, SourcesThatOpenNothing) {
    check_values({
        {u"view.dialog(\"\")", "error 6"},
        {u"view.dialog(5)", "error 6"},
        {u"view.dialog(\"no-such-file.htm\")", "error 18"},
    });
    EXPECT_NE(errors().find("source is neither url:string nor in-memory stream"), std::string::npos)
        << errors();
}

} // namespace
