// View.msgbox over a window's view: the MSGBOX template's box, driven by clicks injected at its
// buttons from inside its modal loop; the parameters a dialog is opened with; a picture of a
// warning box read from its window.
#include "tests/api/dom_fixtures.h"

#include "api/include/vantle_window.h"
#include "core/tool_utf.h"
#include "dom/html_document.h"
#include "platform/user32/host_windows.h"
#include "script/vm/vm.h"
#include "tests/support/engine_environment.h"
#include "tests/support/png_io.h"
#include "view/window/layout_view.h"

#include <functional>
#include <string>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = "<html><body><p>owner</p></body></html>";

// Evaluates the text in the namespace of the window's document; errors as "error N".
std::string eval_in(HWND window, const std::u16string& text) {
    // The window may be the owner or the message box: each has its own view, document and VM, so
    // the same helper reads both.
    html::layout_view* v = html::layout_view::get(window);
    if (!v || !v->vm || !v->doc) return "no view";
    qrl::VM& machine = *v->vm;
    qrl::value ns = v->doc->script_namespace().get();
    try {
        // The scope lives inside the try block, so it is left before the handler reports the
        // error.
        qrl::namespace_scope scope(machine, ns);
        qrl::value result = machine.eval_text(text.c_str(), uint32_t(text.size()), ns, u"t");
        return std::string(tool::string(machine.string_form(result)).c_str());
    } catch (const qrl::error_event& e) {
        // The full error goes to the VM's report, while the caller gets only the code as text and
        // can compare it like any other answer.
        machine.report_error(e);
        return "error " + std::to_string(int(e.code));
    }
}

// One box: the script that opens it (run from the thread's pump, as a handler's call would
// come) and what the test does each time its loop timer fires while the box is shown.
struct box_run {
    // during_loop tells the box from other windows by comparing its GW_OWNER with this one; run
    // fills it in.
    HWND owner = nullptr;
    std::u16string script;
    std::function<bool(HWND box, int step)> during; // false: nothing more to do
    // The initial text is also run's wait condition: the pump loop goes on until start_box has
    // stored something else here.
    std::string answer = "not run";
    // Counts the ticks handed to during, so its first call sees step 0. Ticks that find no box do
    // not count.
    int steps = 0;
};
// A timer set without a window gives its callback no pointer of the caller's, so both callbacks
// reach the test's box_run through this global. It points to a local of the running test.
box_run* current = nullptr;

void CALLBACK during_loop(HWND, UINT, UINT_PTR id, DWORD) {
    // A tick may come before the box is shown or while the owner has the focus. Both are filtered
    // out by the owner check, and the timer tries again at its next tick.
    HWND box = GetFocus();
    if (!current || !box || GetWindow(box, GW_OWNER) != current->owner) return;
    // The step is raised before during runs. A false answer stops the timer; true brings another
    // call at the next tick, with the next step.
    if (!current->during(box, current->steps++)) (void)KillTimer(nullptr, id);
}

// Windows timers repeat, and the box's modal loop dispatches them too, so this one kills itself
// before it opens anything. Otherwise a second box would open from inside the first.
void CALLBACK start_box(HWND, UINT, UINT_PTR id, DWORD) {
    (void)KillTimer(nullptr, id);
    // Without a window SetTimer makes up a new id and returns it, which is needed to kill the
    // timer afterwards. It must be running before the script is, because eval_in does not return
    // until the box has closed.
    UINT_PTR loop = SetTimer(nullptr, 0, 20, during_loop);
    // The box's whole life passes inside this call, with during_loop ticking from its loop. The
    // answer is stored only afterwards, which ends the wait in run.
    current->answer = eval_in(current->owner, current->script);
    (void)KillTimer(nullptr, loop);
}

// Clicks the centre of the element the selector finds in the box's document.
bool click(HWND box, const char16_t* selector) {
    std::u16string b = std::u16string(u"self.$(") + selector + u")";
    // Screen coordinates, as the mouse functions take them: a left edge at 100 and a width of 80
    // give 140. If the script's division leaves a fraction, stoi cuts it off.
    std::string x = eval_in(box, b + u".box(#left, #border, #screen) + " + b + u".box(#width) / 2");
    std::string y = eval_in(box, b + u".box(#top, #border, #screen) + " + b + u".box(#height) / 2");
    // Text that is no number would make stoi throw, so a selector that finds nothing fails the
    // caller's EXPECT_TRUE instead.
    if (x.empty() || y.empty() || x.rfind("error", 0) == 0 || y.rfind("error", 0) == 0)
        return false;
    // The pointer is moved first, so that both the press and the release land on the element.
    host_mouse_move(std::stoi(x), std::stoi(y));
    (void)host_mouse_button(VK_LBUTTON, true);
    (void)host_mouse_button(VK_LBUTTON, false);
    // True means only that the input was injected; whether the button reacted shows in the box's
    // answer.
    return true;
}

class ViewMessageBoxes : public test_support::dom_window_test {
protected:
    void SetUp() override {
        dom_window_test::SetUp();
        load(page);
    }
    void TearDown() override {
        // The box_run that current points to was a local of the test body and is gone by now. With
        // null here, a late tick of during_loop returns at once.
        current = nullptr;
        dom_window_test::TearDown();
    }
    // Opens the box from a one-shot timer and pumps until its answer is in. The box runs its own
    // loop inside one of the host_run_for calls, so that call lasts as long as the box is open.
    std::string run(box_run& r) {
        r.owner = window;
        current = &r;
        (void)SetTimer(nullptr, 0, 10, start_box);
        // The round limit ends the wait when the box never opens; "not run" is then returned and
        // fails the caller's comparison.
        for (int i = 0; i < 100 && r.answer == "not run"; ++i)
            (void)host_run_for(1000);
        return r.answer;
    }
};

TEST_F(ViewMessageBoxes, AWarningBoxShowsOneOkAndAnswersOk) {
    box_run r;
    r.script = u"view.msgbox(#warning, \"Careful <now>\", \"Title & co\")";
    std::string buttons, role, text, title, caption;
    // The box exists only while its loop runs, so everything about it is read into locals here and
    // compared after run returns.
    r.during = [&](HWND box, int) {
        buttons = eval_in(box, u"self.$$(button).length");
        role = eval_in(box, u"self.$(button).attributes[\"role\"]");
        text = eval_in(box, u"self.$(button).text");
        caption = eval_in(box, u"self.$(div.text).text");
        char16_t t[64] = {};
        (void)GetWindowTextW(box, t, 64);
        title = tool::to_utf8(tool::ustring(t)).c_str();
        (void)UpdateWindow(box);
        // The true asks for the image of the whole window, which goes to the PNG; the false below
        // asks for the client area alone, whose origin matches the #view coordinates used to find
        // the icon.
        host_image image;
        EXPECT_TRUE(host_window_image(box, true, image));
        EXPECT_TRUE(test_support::write_png(
            test_support::output_path("script_msgbox_warning.png"), image.width, image.height,
            reinterpret_cast<const uint8_t*>(image.pixels.data()), ptrdiff_t(image.width) * 4,
            test_support::png_alpha::ignore));
        // The warning icon's yellow triangle at the centre of its image, in the client area.
        host_image client;
        EXPECT_TRUE(host_window_image(box, false, client));
        std::string x = eval_in(box, u"self.$(img).box(#left, #border, #view) + 16");
        std::string y = eval_in(box, u"self.$(img).box(#top, #border, #view) + 20");
        uint32_t icon = client.at(std::stoi(x), std::stoi(y));
        // The pixel holds red in bits 16 to 23, green in 8 to 15 and blue in the lowest eight. A
        // yellow such as 0xFFCC00 passes with 255, 204 and 0, and the wide limits leave room for
        // blended edges.
        EXPECT_GT((icon >> 16) & 0xFF, 180u) << std::hex << icon;
        EXPECT_GT((icon >> 8) & 0xFF, 120u) << std::hex << icon;
        EXPECT_LT(icon & 0xFF, 110u) << std::hex << icon;
        EXPECT_EQ(eval_in(box, u"self.$(img).attributes[\"src\"]"), "res:icon-warning.png");
        EXPECT_TRUE(click(box, u"button#ok"));
        return false;
    };
    EXPECT_EQ(run(r), "ok");
    EXPECT_EQ(buttons, "1");
    EXPECT_EQ(role, "default-button");
    EXPECT_EQ(text, "OK");
    // Written escaped: the text is the script's, not markup.
    EXPECT_EQ(caption, "Careful <now>");
    EXPECT_EQ(title, "Title & co");
}

TEST_F(ViewMessageBoxes, YesIsTheDefaultAndNoTheCancelButton) {
    box_run r;
    // With undefined as the title the buttons still come fourth. The box is closed with #no, and
    // that id is the call's answer.
    r.script = u"view.msgbox(#question, \"Go?\", undefined, [#yes, #no])";
    std::string roles;
    r.during = [&](HWND box, int) {
        // One string holds id, text and role of each button in document order. Every entry ends in
        // a space, so the expected text does too.
        roles = eval_in(box, u"var s = \"\"; for (var b in self.$$(button)) "
                             u"s += b.attributes[\"id\"] + \":\" + b.text + \":\" + "
                             u"b.attributes[\"role\"] + \" \"; s");
        EXPECT_TRUE(click(box, u"button#no"));
        return false;
    };
    EXPECT_EQ(run(r), "no");
    EXPECT_EQ(roles, "yes:Yes:default-button no:No:cancel-button ");
}

TEST_F(ViewMessageBoxes, OnCloseFalseKeepsTheBoxOpen) {
    box_run r;
    // heard and loaded are variables of the owner document's namespace, so eval_in can still read
    // them once the box is gone. The close handler returns false for #no, which keeps the box
    // open, and true for #later.
    r.script = u"var heard = []; var loaded = false; "
               u"view.msgbox(#alert, \"Sure?\", \"T\", [#yes, #no, {id: #later, text: \"Later\"}], "
               u"function(root) { loaded = root instanceof Element; }, "
               u"function(root, id) { heard.push(id); return id != #no; })";
    bool open_after_no = false;
    r.during = [&](HWND box, int step) {
        // click's own true is returned, which keeps the timer going: the next tick is step 1 and
        // finds the box still there.
        if (step == 0) return click(box, u"button#no");
        open_after_no = IsWindow(box) != FALSE;
        EXPECT_TRUE(click(box, u"button#later"));
        return false;
    };
    EXPECT_EQ(run(r), "later");
    EXPECT_TRUE(open_after_no);
    // Both ids in this order show that the handler was asked for the refused close as well as for
    // the one that went through.
    EXPECT_EQ(eval_in(window, u"heard.join(\",\")"), "no,later");
    EXPECT_EQ(eval_in(window, u"loaded"), "true");
}

TEST_F(ViewMessageBoxes, ADialogSeesItsParametersAndClosesWith42) {
    box_run r;
    // The second argument of dialog is what the new view sees as view.parameters. The button's
    // handler closes the view with its answer member, so 42 makes the round trip from the opener
    // and back.
    r.script = u"view.dialog(Stream.openString(\"<html><body><button id=b>b</button>"
               u"<script type='text/quarl'>self.$(button#b).onClick = function() "
               u"{ view.close(view.parameters.answer); return true; };</script>"
               u"</body></html>\"), {answer: 42})";
    r.during = [&](HWND box, int) {
        EXPECT_TRUE(click(box, u"button#b"));
        return false;
    };
    EXPECT_EQ(run(r), "42");
}

// The result does not depend on the message: an empty one and a null pointer give the same zero.
TEST(VantleTranslateMessage, AlwaysAnswersZero) {
    MSG m{};
    EXPECT_EQ(VantleTranslateMessage(&m), 0);
    EXPECT_EQ(VantleTranslateMessage(nullptr), 0);
}

} // namespace
