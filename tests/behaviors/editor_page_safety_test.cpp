// Commands on a page with a rich-text editor and its toolbar, through the window's own mouse:
// a toolbar button runs its command once per click, a button outside the toolbar runs none.
#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "editors/richtext_editor.h"
#include "view/clipboard/clipboard.h"

#include <string>

namespace {

using behavior_test::behavior_window;
using html::block;

const char page[] = R"(<html><head><style>
  body { margin: 0; }
  #tb button { width: 40px; height: 20px; }
  richtext { width: 300px; height: 120px; font-family: "Tahoma"; }
  #stray { width: 40px; height: 20px; }
</style></head><body>
<div id=tb><button id=bold command="richtext:strong">B</button></div>
<richtext id=rt toolbar="#tb" value="<p>Hello</p>"></richtext>
<button id=stray command="richtext:undo">undo</button>
</body></html>)";

class EditorPageSafety : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        ASSERT_TRUE(html::clipboard_empty());
        load(page);
        for (tool::handle<html::ctl> b = id("rt")->behaviors; b; b = b->next)
            if (auto* r = dynamic_cast<richtext_editor*>(b.ptr())) editor = r;
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        (void)html::clipboard_empty();
        behavior_window::TearDown();
    }
    std::string value() {
        tool::value v;
        block* e = id("rt");
        EXPECT_TRUE(e->behaviors->get_value(this->v(), e, v));
        return tool::to_utf8(v.to_string()).c_str();
    }

    richtext_editor* editor = nullptr;
};

// The toolbar's press and the button's own click both reach the editor's road: the command
// runs once, so one undo takes it back and leaves nothing more to undo.
TEST_F(EditorPageSafety, AToolbarClickRunsItsCommandOnceAndAStrayButtonNone) {
    run({"click rt"});
    editor->navigate(10, false, true, true);
    editor->navigate(11, true, true, true);
    run({"click bold"});
    EXPECT_NE(value().find("<strong>"), std::string::npos) << value();
    ASSERT_NE(editor->undo_history(), nullptr);
    EXPECT_TRUE(editor->undo_history()->can_undo());
    // A button outside the toolbar naming a command: nothing runs.
    run({"click stray"});
    EXPECT_NE(value().find("<strong>"), std::string::npos) << value();
    ASSERT_TRUE(editor->execute_command(v(), id("rt"), tool::ustring(u"richtext:undo")));
    EXPECT_EQ(value().find("<strong>"), std::string::npos) << value();
    EXPECT_FALSE(editor->undo_history()->can_undo());
}

} // namespace
