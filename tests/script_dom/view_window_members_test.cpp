// The View members of a window's view: the caption, the window state, the document-drawn frame
// (true and false alike install it, other values restore the standard one) and the box of the
// window's border.
#include "tests/api/dom_fixtures.h"

#include "dom/html_document.h"
#include "script/vm/vm.h"
#include "tests/support/engine_environment.h"
#include "view/window/layout_view.h"

#include <string>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// The ids mark the parts of a document-drawn frame. There is a caption and a close button but
// nothing to minimize with, which the frame test relies on.
const char* const page = "<html><body><div id='window-caption'>caption</div>"
                         "<div id='window-close'>x</div><p>text</p></body></html>";

class ViewWindowMembers : public test_support::dom_window_test {
protected:
    void SetUp() override {
        dom_window_test::SetUp();
        load(page);
    }
    // Runs the text in the page's namespace and gives its string form, or "error N". The view, VM
    // and document are used unchecked, so a page must be loaded, as SetUp does.
    std::string eval(const std::u16string& text) {
        html::layout_view* v = html::layout_view::get(window);
        qrl::VM& machine = *v->vm;
        qrl::value ns = v->doc->script_namespace().get();
        try {
            qrl::namespace_scope scope(machine, ns);
            qrl::value result = machine.eval_text(text.c_str(), uint32_t(text.size()), ns, u"t");
            return std::string(tool::string(machine.string_form(result)).c_str());
        } catch (const qrl::error_event& e) {
            machine.report_error(e);
            return "error " + std::to_string(int(e.code));
        }
    }
    // The view owns a frame object just while the document draws the frame, so this looks behind
    // what view.frame tells the script.
    bool has_document_frame() { return html::layout_view::get(window)->frame != nullptr; }
};

TEST_F(ViewWindowMembers, CaptionAndState) {
    EXPECT_EQ(eval(u"view.caption = \"Titled\"; view.caption"), "Titled");
    // A normal window reads as 1 and a maximized one as 3. The state is set through the named
    // constant and read back as its number.
    EXPECT_EQ(eval(u"view.state"), "1");
    EXPECT_EQ(eval(u"view.state = View.WINDOW_MAXIMIZED; view.state"), "3");
    EXPECT_EQ(eval(u"view.box(#width, #border) >= view.box(#width)"), "true");
}

TEST_F(ViewWindowMembers, FrameTrueAndFalseInstallTheDocumentsFrame) {
    EXPECT_EQ(eval(u"view.frame"), "true");
    // The property reads true for the standard frame and false for the document's own, so after
    // either boolean is assigned it reads false.
    EXPECT_EQ(eval(u"view.frame = false; view.frame"), "false");
    // An ASSERT, since the next statement dereferences the frame.
    ASSERT_TRUE(has_document_frame());
    EXPECT_EQ(
        std::string(tool::string(html::layout_view::get(window)->frame->caption->get_id()).c_str()),
        "window-caption");
    // The page has no element for this part, so its pointer stays null although the frame is
    // installed.
    EXPECT_EQ(html::layout_view::get(window)->frame->minimize_button.ptr(), nullptr);
    // Any value but a boolean restores the standard frame.
    EXPECT_EQ(eval(u"view.frame = 1; view.frame"), "true");
    EXPECT_FALSE(has_document_frame());
    // Assigning true reads back as false: it installs the document's frame again after the
    // standard one was restored.
    EXPECT_EQ(eval(u"view.frame = true; view.frame"), "false");
    EXPECT_TRUE(has_document_frame());
}

} // namespace
