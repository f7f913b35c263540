// The rich-text editor behaviour in a window view: bound from markup, its value, typing and
// the change notification, the named commands, the numbered methods, the caret timer's
// period, the placeholder, and commands by link events taken only from its toolbar.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/edit_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_state.h"
#include "editors/richtext_editor.h"
#include "platform/user32/host_windows.h"
#include "tests/support/png_io.h"

#include <string>
#include <vector>

#include <unistd.h>

namespace {

using behavior_test::behavior_window;
using html::block;

// Drives live rich-text editors in a window view and checks them by their element's value, by
// direct calls on the editor object and by simulated clicks and keys. The shared fixture loads the
// page below, hangs a logger on its root and looks up the editor of "rt"; the tests then read that
// editor, the log, or pixels of the window's picture. Input and change notifications finish in
// posted work, so a test runs the view for posted_work_delay before it looks at their effect.
// Tests that check the log clear it first, so that loading and focusing leave no entries behind.
const char page[] = R"(<html><head><style>
  body { margin: 0; }
  richtext { width: 300px; height: 100px; font-family: "Tahoma"; }
  #empty { height: 40px; color: #C00000; }
</style></head><body>
<div id=tb><button id=bold command="richtext:strong">B</button>
<button id=all command="richtext:undo"><span>Undo</span></button></div>
<richtext id=rt toolbar="#tb" value="<p>Hello</p>"></richtext>
<richtext id=empty novalue="Type here"></richtext>
<button id=stray command="richtext:cut">stray</button>
</body></html>)";

// Logs the value notifications that bubble to the root.
class change_logger : public html::ctl {
public:
    // Keeps only the pointer, so the vector has to live as long as events can still reach the
    // logger.
    explicit change_logger(std::vector<std::string>* to) : log(to) {}
    tool::string name() const override { return tool::string(" change log"); }
    int class_number() const override { return 1; }
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
        (void)v;
        (void)e;
        // An event passes an element on its way down and again on its way up; skipping the sinking
        // pass keeps one notification from being logged twice.
        if (ev.code() & html::SINKING) return false;
        uint32_t code = ev.plain_code();
        if (code != html::EDIT_VALUE_CHANGED && code != html::EDIT_VALUE_CHANGING) return false;
        std::string target =
            ev.target ? tool::to_utf8(ev.target->attributes.value_or_empty(html::attr_id)).c_str()
                      : "-";
        // An entry is kind, reason and target id: reason 4 on the element "rt" gives "changed 4
        // rt". Tests compare these strings literally, so the format can't change alone.
        log->push_back(std::string(code == html::EDIT_VALUE_CHANGED ? "changed " : "changing ") +
                       std::to_string(ev.reason) + " " + target);
        // Answering false even for a logged event leaves it unhandled, so that watching doesn't
        // alter what the page does with it.
        return false;
    }
    std::vector<std::string>* log;
};

class RichtextEditor : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(page);
        // This has to follow load, because the logger hangs on the root of the page just loaded. A
        // test that loads a page of its own gets a root without it.
        v()->root_element()->append_behavior(v(), new change_logger(&changes));
        editor = editor_of("rt");
        ASSERT_NE(editor, nullptr);
    }
    richtext_editor* editor_of(const char* name) {
        return behavior_test::behavior_of<richtext_editor>(id(name));
    }
    // Goes through the element's behaviour list instead of the editor object. For a rich editor
    // the value is markup, which is why tests can search it for tags such as <strong>.
    std::string value_of(const char* name) {
        tool::value value;
        block* e = id(name);
        EXPECT_TRUE(e->behaviors->get_value(v(), e, value));
        return tool::to_utf8(value.to_string()).c_str();
    }
    void click_in(const char* name) {
        gool::point c = centre(id(name));
        click(c.x, c.y);
        // Lets the work posted by the click run, so that focus and caret are settled when the
        // caller goes on.
        run_for(posted_work_delay);
    }
    bool link_from(const char* name) {
        // The same element is passed for both arguments, and the event always goes to the editor
        // of "rt"; the answer therefore depends only on where the named element lies.
        html::event_link ev(id(name), id(name));
        return editor->on_link(v(), id("rt"), ev);
    }
    bool changed_logged() {
        // "changing 4 rt" doesn't match, since it differs from "changed " at the sixth letter;
        // only a finished change counts.
        for (const std::string& s : changes)
            if (s.rfind("changed ", 0) == 0 && s.find(" rt") != std::string::npos) return true;
        return false;
    }

    // The red pixels of the element's box on the window's picture, which is written as
    // richtext_placeholder[_STATE]_PID.png.
    int red_pixels_in(const char* name, const std::string& state) {
        block* e = id(name);
        gool::rect box = e->border_box(v());
        gool::point at = e->position_in_view(v());
        // Brings the window up to date first; otherwise the picture could still show the state
        // before the last click or key.
        v()->update_now();
        host_image picture;
        EXPECT_TRUE(host_window_image(window, false, picture));
        int count = 0;
        for (int y = at.y; y < at.y + box.height() && y < picture.height; ++y)
            for (int x = at.x; x < at.x + box.width() && x < picture.width; ++x) {
                uint32_t p = picture.at(x, y);
                // The editor's colour #C00000 passes with red 192 above 128 and green and blue 0
                // below 96. White fails on green, black on red, and an edge pixel mixed half with
                // white has green near 127 and isn't counted either.
                if ((p >> 16 & 0xFF) > 0x80 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++count;
            }
        // The process id keeps test runs side by side from overwriting each other's pictures. The
        // result of writing is ignored, so a full or read-only disk doesn't fail the test.
        std::string path = test_support::output_path("richtext_placeholder_" +
                                                     (state.empty() ? std::string() : state + "_") +
                                                     std::to_string(::getpid()) + ".png");
        (void)test_support::write_png(path, picture.width, picture.height,
                                      reinterpret_cast<const uint8_t*>(picture.pixels.data()),
                                      ptrdiff_t(picture.width) * 4,
                                      test_support::png_alpha::ignore);
        return count;
    }

    // Borrowed from the element "rt" of the fixture's page; it is of no use after another page is
    // loaded.
    richtext_editor* editor = nullptr;
    std::vector<std::string> changes;
};

TEST_F(RichtextEditor, TheRegistryMakesTheBehaviourByName) {
    tool::handle<html::ctl> made(html::ctl_registry::create("richtext"));
    ASSERT_NE(made.ptr(), nullptr);
    EXPECT_STREQ(made->name().c_str(), "richtext");
    EXPECT_EQ(made->class_number(), 30);
    EXPECT_NE(made->editor_interface(), nullptr);
    EXPECT_NE(dynamic_cast<richtext_editor*>(made.ptr()), nullptr);
}

TEST_F(RichtextEditor, TheValueAttributeIsLoadedAndTheElementIsFocusable) {
    EXPECT_EQ(editor->element(), id("rt"));
    EXPECT_NE(value_of("rt").find("Hello"), std::string::npos);
    EXPECT_TRUE(editor->is_focusable(id("rt")));
    EXPECT_EQ(editor->text_mode(), 0);
    EXPECT_FALSE(editor->rulers_shown());
    bool empty = false;
    // The return value says only that the question was answered; the answer itself comes back in
    // the second argument. The "novalue" text doesn't count as content.
    EXPECT_TRUE(editor_of("empty")->is_empty(id("empty"), empty));
    EXPECT_TRUE(empty);
}

TEST_F(RichtextEditor, TypingChangesTheValueAndPostsTheChange) {
    click_in("rt");
    EXPECT_TRUE(id("rt")->state.has(html::STATE_FOCUS));
    changes.clear();
    for (char c : std::string("brave")) {
        (void)host_char(char32_t(c));
        // Each character is worked off before the next is sent, as with a person typing.
        run_for(posted_work_delay);
    }
    EXPECT_NE(value_of("rt").find("brave"), std::string::npos) << value_of("rt");
    EXPECT_TRUE(changed_logged());
}

TEST_F(RichtextEditor, SetValueReplacesTheDocument) {
    block* e = id("rt");
    EXPECT_TRUE(e->behaviors->set_value(v(), e, tool::value::make_string(u"<p>Other words</p>")));
    std::string text = value_of("rt");
    EXPECT_NE(text.find("Other words"), std::string::npos);
    EXPECT_EQ(text.find("Hello"), std::string::npos);
}

TEST_F(RichtextEditor, NumberedMethodsSetAndReadTextAndSelection) {
    block* e = id("rt");
    html::method_params p;
    // 13 is the length of the markup in UTF-16 units: 3 for the opening tag, 6 letters, 4 for the
    // closing tag. The text is parsed as HTML, so positions afterwards run from 0 to 6.
    html::edit_text_params set{html::EDIT_SET_TEXT, u"<p>abcdef</p>", 13};
    p.method_id = html::EDIT_SET_TEXT;
    p.host_record = &set;
    changes.clear();
    EXPECT_TRUE(editor->on_method_call(v(), e, p));
    run_for(posted_work_delay);
    // Must stop the test here if nothing was logged, as front and back of an empty vector are
    // undefined.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), "changing 4 rt");
    EXPECT_EQ(changes.back(), "changed 4 rt");

    // Positions lie between characters and the end is exclusive: 1 to 4 in "abcdef" covers "bcd",
    // which the sink below receives.
    html::edit_selection_params sel{html::EDIT_SET_SELECTION, 1, 4};
    p.method_id = html::EDIT_SET_SELECTION;
    p.host_record = &sel;
    EXPECT_TRUE(editor->on_method_call(v(), e, p));
    html::edit_selection_params got{html::EDIT_GET_SELECTION, 0, 0};
    p.method_id = html::EDIT_GET_SELECTION;
    p.host_record = &got;
    EXPECT_TRUE(editor->on_method_call(v(), e, p));
    EXPECT_EQ(got.start, 1u);
    EXPECT_EQ(got.end, 4u);

    struct collected {
        std::u16string text;
    } into;
    // The lambda captures nothing so that it converts to a plain function pointer; the string
    // travels through the untyped pointer instead.
    html::edit_char_sink_params sink{
        html::EDIT_SELECTION_TO_SINK,
        [](char16_t c, void* to) { static_cast<collected*>(to)->text.push_back(c); }, &into};
    p.method_id = html::EDIT_SELECTION_TO_SINK;
    p.host_record = &sink;
    EXPECT_TRUE(editor->on_method_call(v(), e, p));
    EXPECT_EQ(into.text, u"bcd");

    // The point lies beyond the only line of text, so the answer is 6, behind the last letter.
    // Starting from -7 shows that the call really wrote the field.
    html::edit_point_params end{html::EDIT_POSITION_AT_POINT, 290, 90, -7};
    p.method_id = html::EDIT_POSITION_AT_POINT;
    p.host_record = &end;
    EXPECT_TRUE(editor->on_method_call(v(), e, p));
    EXPECT_EQ(end.position, 6);
    // A point outside every position of the document answers -1.
    for (gool::point outside : {gool::point(-400, -400), gool::point(5000, 5000)}) {
        html::edit_point_params away{html::EDIT_POSITION_AT_POINT, outside.x, outside.y, 3};
        p.host_record = &away;
        EXPECT_TRUE(editor->on_method_call(v(), e, p));
        EXPECT_EQ(away.position, -1) << outside.x;
    }

    html::edit_text_params none{6, nullptr, 0};
    p.method_id = 6;
    p.host_record = &none;
    EXPECT_FALSE(editor->on_method_call(v(), e, p));
}

TEST_F(RichtextEditor, NamedCommandsRunAndTheRulersFlip) {
    block* e = id("rt");
    EXPECT_TRUE(editor->execute_command(v(), e, u"richtext:show-rulers"));
    EXPECT_TRUE(editor->rulers_shown());
    EXPECT_TRUE(editor->execute_command(v(), e, u"richtext:show-rulers"));
    EXPECT_FALSE(editor->rulers_shown());
    EXPECT_FALSE(editor->execute_command(v(), e, u"richtext:no-such-command"));
    // The selection made next is what "strong" is applied to, so the order of click, select-all
    // and command matters. A false answer from a command doesn't by itself mean that it had no
    // effect.
    click_in("rt");
    // Select-all makes the selection and answers false, as the view's command does.
    EXPECT_FALSE(editor->execute_command(v(), e, u"richtext:selectall"));
    EXPECT_TRUE(editor->execute_command(v(), e, u"richtext:strong"));
    EXPECT_NE(value_of("rt").find("<strong>"), std::string::npos) << value_of("rt");
}

// A link event runs its source's command only when the source lies in the editor's toolbar:
// a button elsewhere in the page (or pasted into the document) names nothing.
TEST_F(RichtextEditor, LinkEventsRunCommandsOnlyFromTheToolbar) {
    EXPECT_EQ(editor->toolbar_element(), id("tb"));
    click_in("rt");
    // With everything selected, the stray button's cut would remove "Hello" if it ran; without a
    // selection the check after it would prove nothing.
    EXPECT_FALSE(editor->execute_command(v(), id("rt"), u"richtext:selectall"));
    EXPECT_FALSE(link_from("stray"));
    EXPECT_NE(value_of("rt").find("Hello"), std::string::npos) << value_of("rt");
    EXPECT_TRUE(link_from("bold"));
    EXPECT_NE(value_of("rt").find("<strong>"), std::string::npos) << value_of("rt");
    // This button carries undo, so it must come directly after the bold command whose <strong> it
    // takes back.
    EXPECT_TRUE(link_from("all"));
    EXPECT_EQ(value_of("rt").find("<strong>"), std::string::npos) << value_of("rt");
    // The second editor has no toolbar attribute, so even a button from the first editor's toolbar
    // means nothing to it.
    richtext_editor* other = editor_of("empty");
    html::event_link ev(id("bold"), id("bold"));
    EXPECT_FALSE(other->on_link(v(), id("empty"), ev));
}

TEST_F(RichtextEditor, KeysTypedWithAltAloneDoNotReachTheView) {
    click_in("rt");
    block* e = id("rt");
    html::event_key alt_char(e, html::KEY_CHAR, u'x', html::MODIFIER_ALT);
    EXPECT_FALSE(editor->on_key(v(), e, alt_char));
    // Windows reports AltGr as Control with Alt, and many keyboard layouts type characters that
    // way, so this pair has to arrive as text.
    html::event_key ctrl_alt_char(e, html::KEY_CHAR, u'x',
                                  html::MODIFIER_ALT | html::MODIFIER_CONTROL);
    EXPECT_TRUE(editor->on_key(v(), e, ctrl_alt_char));
    EXPECT_NE(value_of("rt").find("x"), std::string::npos);
}

// The caret blinks at the period the view asks for, not at a fixed half second.
TEST_F(RichtextEditor, TheCaretTimerRunsAtTheRequestedPeriod) {
    click_in("rt");
    ASSERT_TRUE(editor->has_focus());
    editor->set_caret_timer(0, 200);
    int before = editor->selection().caret_state;
    ASSERT_NE(before, 0);
    // One period of 200 ms ends within 210 ms, giving one flip. The next 200 ms reach 410 ms, past
    // the second flip at 400 and well before a third at 600.
    run_for(210);
    int after_one = editor->selection().caret_state;
    EXPECT_NE(after_one, before);
    run_for(200);
    EXPECT_EQ(editor->selection().caret_state, before);
    // A period of 0 stops the blinking. The long wait can tell: a timer still at 200 ms would flip
    // five more times and end in the other state.
    editor->set_caret_timer(0, 0);
    run_for(1000);
    EXPECT_EQ(editor->selection().caret_state, before);
}

// An empty editor without the focus shows its "novalue" text; the focus takes it away.
TEST_F(RichtextEditor, TheNovaluePlaceholderShowsWhileEmptyAndUnfocused) {
    EXPECT_GT(red_pixels_in("empty", ""), 10);
    click_in("empty");
    ASSERT_TRUE(id("empty")->state.has(html::STATE_FOCUS));
    EXPECT_EQ(red_pixels_in("empty", ""), 0);
}

// An editor whose width follows its content (min- or max-intrinsic) is laid out again when
// typing changes that width, whether it edits rich or plain text.
TEST_F(RichtextEditor, AnIntrinsicWidthIsMeasuredAgainAfterAChange) {
    // Replaces the fixture's page, so the loop looks up each editor by name and leaves the editor
    // member alone.
    load(R"(<html><head><style>
      body { margin: 0; } p { margin: 0 }
      .box { display: block; height: 30px; font: 13px Tahoma; }
      #min { width: min-intrinsic; } #max, #plain { width: max-intrinsic; }
    </style></head><body>
    <richtext class=box id=min value="<p>ab</p>"></richtext>
    <richtext class=box id=max value="<p>ab</p>"></richtext>
    <widget class=box id=plain type=textarea value="ab"></widget>
    </body></html>)");
    for (const char* name : {"min", "max", "plain"}) {
        block* e = id(name);
        ASSERT_NE(editor_of(name), nullptr) << name;
        v()->update_now();
        int before = e->border_box(v()).width();
        click_in(name);
        ASSERT_TRUE(e->state.has(html::STATE_FOCUS)) << name;
        // A single word without spaces can't be broken, so it widens the min-intrinsic box as well
        // as the max-intrinsic ones.
        for (char c : std::string("wwwwwwwwwwww")) {
            (void)host_char(char32_t(c));
            run_for(posted_work_delay);
        }
        v()->update_now();
        // Twelve letters have to add more than 40 pixels, under four each, which leaves room for
        // differences in font metrics.
        EXPECT_GT(e->border_box(v()).width(), before + 40) << name;
    }
}

// The placeholder in each state: shown while the editor is empty and unfocused, gone while it
// has the focus or holds text, and back when the text is deleted and the focus leaves. Each
// state's picture is written for a person to look at.
TEST_F(RichtextEditor, ThePlaceholderFollowsEmptinessAndFocus) {
    block* e = id("empty");
    auto red_pixels = [&](const char* state) { return red_pixels_in("empty", state); };
    int placeholder = red_pixels("empty_unfocused");
    EXPECT_GT(placeholder, 10);
    click_in("empty");
    ASSERT_TRUE(e->state.has(html::STATE_FOCUS));
    EXPECT_EQ(red_pixels("empty_focused"), 0);
    // One full stop typed: its few red pixels, and no placeholder once the focus goes.
    (void)host_char(U'.');
    run_for(posted_work_delay);
    click_in("rt");
    ASSERT_FALSE(e->state.has(html::STATE_FOCUS));
    int text_only = red_pixels("text_unfocused");
    EXPECT_GT(text_only, 0);
    EXPECT_LT(text_only * 4, placeholder);
    // Deleted again: the editor is empty, and shows the placeholder without the focus.
    click_in("empty");
    // The click at the middle of the wide box put the caret behind the lone full stop, so one
    // Backspace empties the editor.
    press_key(VK_BACK);
    run_for(posted_work_delay);
    EXPECT_EQ(red_pixels("emptied_focused"), 0);
    click_in("rt");
    // The same text at the same place has to give exactly the first count, not merely some red.
    EXPECT_EQ(red_pixels("emptied_unfocused"), placeholder);
}

} // namespace
