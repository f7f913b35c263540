// The edit box in a window view: keystroke scripts checked as (text, caret, anchor) after each
// step, filters and the maximum length with their beeps, undo and redo, the clipboard, drag
// and drop, the input method, the caret's blinking on the manual clock, the context menu's
// items and the methods by name and number.
#include "tests/behaviors/behavior_fixtures.h"

#include "api/include/vantle_window.h"
#include "behaviors/edit_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "platform/host/host_sound.h"
#include "view/clipboard/clipboard.h"
#include "view/clipboard/clipboard_data.h"

#include <sstream>

namespace {

using behavior_test::behavior_window;
using html::block;
using html::edit_ctl;
using html::STATE_DISABLED;
using html::STATE_FOCUS;
using html::STATE_READONLY;

// "changing R" and "changed R" for the edit events that reach the root.
class edit_event_log : public html::ctl {
public:
    // The log is borrowed: the vector must outlive the element that carries this behavior.
    explicit edit_event_log(std::vector<std::string>* to) : log(to) {}
    tool::string name() const override { return tool::string(" edit log"); }
    int class_number() const override { return 1; }
    // Sits on the root and returns false on every path, so it records events without consuming
    // them or changing how they go on.
    bool on_event(html::view*, block*, html::event_behavior& e) override {
        // The sinking pass brings the same event on its way down; skipping it keeps one entry for
        // one event.
        if (e.code() & html::SINKING) return false;
        uint32_t code = e.plain_code();
        // The reason is cast to a signed number before it is written, so that undo and redo read
        // as -1 and not as a large unsigned value.
        if (code == html::EDIT_VALUE_CHANGING)
            log->push_back("changing " + std::to_string(int32_t(e.reason)));
        if (code == html::EDIT_VALUE_CHANGED)
            log->push_back("changed " + std::to_string(int32_t(e.reason)));
        return false;
    }
    std::vector<std::string>* log;
};

std::string utf8(const tool::array<char16_t>& t) {
    return tool::to_utf8(tool::ustring(t.head(), t.size())).c_str();
}

// A snapshot of the edit: its text, caret and anchor.
struct edit_state {
    std::string text;
    // Counted in UTF-16 units, not in characters or in the bytes of the UTF-8 text above: after
    // "a" and one emoji the caret is at 3.
    int caret;
    // The fixed end of the selection. Equal to the caret it means no selection, and it may lie on
    // either side: Shift+Home from 4 gives caret 0 and anchor 4.
    int anchor;
    bool operator==(const edit_state& o) const {
        return text == o.text && caret == o.caret && anchor == o.anchor;
    }
};
// Lets the test library print a failed comparison as text, caret and anchor.
std::ostream& operator<<(std::ostream& out, const edit_state& s) {
    return out << "(\"" << s.text << "\", " << s.caret << ", " << s.anchor << ")";
}

class EditBox : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        // The hook captures this fixture, so it must not stay installed after the fixture is gone;
        // TearDown removes it.
        host_set_beep_hook([this](uint32_t type) {
            if (type == 0x30) ++beeps;
        });
    }
    void TearDown() override {
        // Removed before the base class takes the window down, so a beep during that work cannot
        // reach this object.
        host_set_beep_hook(nullptr);
        behavior_window::TearDown();
    }

    // A page with the edit "e" (its attributes given) and a second input "o".
    void open(const std::string& attributes, bool focus = true) {
        std::string page = "<html><head><style>body { margin: 0; font: 16px Tahoma; } input { "
                           "width: 300px; }</style></head><body><input id=e " +
                           attributes + "><br><input id=o></body></html>";
        // Kept in a member so that the characters handed to load stay valid after this method
        // returns.
        page_text = page;
        load(page_text.c_str());
        changes.clear();
        // The log gets the address of the member vector, so tests empty the vector between steps
        // and the entries keep arriving in the same place. It is attached after loading and
        // reports nothing from the load itself.
        v()->root_element()->append_behavior(v(), new edit_event_log(&changes));
        if (focus) {
            ASSERT_TRUE(v()->set_focus_element(id("e"), 0));
            // Focus handling leaves posted work behind; it runs here so that a test starts from a
            // settled state.
            run_for(posted_work_delay);
        }
        // Reset last, so that beeps are counted from the first step of the test and not from
        // loading or focusing.
        beeps = 0;
    }
    // Looks the element up anew at each call, because open replaces the page and a pointer kept
    // from before would belong to the old one. The edit must be the first behavior of the element;
    // otherwise the test fails and null comes back.
    edit_ctl* edit() {
        block* e = id("e");
        edit_ctl* b = e ? dynamic_cast<edit_ctl*>(e->behaviors.ptr()) : nullptr;
        EXPECT_NE(b, nullptr);
        return b;
    }
    // Reads the fields directly, without running posted work, so callers first let that work
    // finish; step, type and key do so themselves.
    edit_state state() {
        edit_ctl* b = edit();
        return {utf8(b->edit_text(id("e"))), b->caret, b->anchor};
    }
    // Types the text, character by character (UTF-8; characters past the basic plane as
    // their two units).
    void type(const std::string& text) {
        tool::ustring wide(tool::utf8_bytes, text.data(), int(text.size()));
        for (int i = 0; i < wide.length(); ++i) {
            char32_t c = char32_t(wide[i]);
            // Joins a pair into one code point and skips its second unit, so that the edit gets
            // one character: D83D DE00 gives 10000 + F400 + 200 = 1F600, in hexadecimal. A half
            // without a follower is sent as it is.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.length())
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(wide[++i]) - 0xDC00);
            (void)host_char(c);
        }
        // Runs once after the last character, so the whole text is queued before the posted work
        // is given time.
        run_for(posted_work_delay);
    }
    // Steps: "type TEXT", "key NAME" with optional "ctrl+", "shift+", "alt+" prefixes, "wait
    // MS", "ime TEXT CURSOR", "commit TEXT", "undo", "redo".
    void step(const std::string& s) {
        std::istringstream words(s);
        std::string verb;
        words >> verb;
        // Cut from the step itself and not read as a word, so blanks survive: "type a b" types
        // three characters. The size test keeps substr within range for a verb that stands alone.
        std::string rest = s.size() > verb.size() + 1 ? s.substr(verb.size() + 1) : "";
        if (verb == "type") return type(rest);
        if (verb == "key") return key(rest);
        if (verb == "ime" || verb == "commit") {
            std::string text;
            // The lowest 32-bit number is what goes to the view when the step names no cursor.
            int cursor = int32_t(0x80000000u);
            words >> text;
            // A word that is not a number would leave zero in the variable, which is a real cursor
            // position, so the default is put back after a failed read.
            if (verb == "ime" && !(words >> cursor)) cursor = int32_t(0x80000000u);
            tool::ustring wide(tool::utf8_bytes, text.data(), int(text.size()));
            (void)v()->on_ime_text(verb == "commit", wide.c_str(), wide.length(), 0, -1, cursor);
            run_for(posted_work_delay);
            return;
        }
        ADD_FAILURE() << "unknown step " << s;
    }
    void key(std::string name) {
        std::vector<UINT> held;
        // Strips the prefixes from the front in whatever order they come and remembers that order:
        // "ctrl+shift+left" holds Control, then Shift, and leaves "left".
        for (;;) {
            if (name.rfind("ctrl+", 0) == 0) {
                held.push_back(VK_CONTROL);
                name = name.substr(5);
            } else if (name.rfind("shift+", 0) == 0) {
                held.push_back(VK_SHIFT);
                name = name.substr(6);
            } else if (name.rfind("alt+", 0) == 0) {
                held.push_back(VK_MENU);
                name = name.substr(4);
            } else {
                break;
            }
        }
        UINT k = 0;
        if (name == "left") k = VK_LEFT;
        if (name == "right") k = VK_RIGHT;
        if (name == "home") k = VK_HOME;
        if (name == "end") k = VK_END;
        if (name == "delete") k = VK_DELETE;
        if (name == "backspace") k = VK_BACK;
        if (name == "insert") k = VK_INSERT;
        // A single character is used as the virtual key code itself. Letters must therefore be
        // capitals, as in "ctrl+Z", since the small letters have the codes of other keys; a tab
        // character works because its code 9 is the Tab key.
        if (name.size() == 1) k = UINT(name[0]);
        // Leaves before anything is pressed, so an unknown name cannot leave a modifier held down
        // for later steps.
        ASSERT_NE(k, 0u) << name;
        for (UINT h : held)
            (void)host_key(h, true);
        (void)host_key(k, true);
        (void)host_key(k, false);
        // Released in the opposite order, so the modifier pressed first is the last to go up, and
        // the key itself was pressed and released while they were held.
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            (void)host_key(*it, false);
        run_for(posted_work_delay);
    }

    struct scripted {
        std::string step;
        edit_state after;
    };
    void run_script(const std::vector<scripted>& steps) {
        for (const scripted& s : steps) {
            step(s.step);
            EXPECT_EQ(state(), s.after) << "after " << s.step;
        }
    }

    std::string page_text;
    std::vector<std::string> changes;
    int beeps = 0;
};

// One page with its script. The state is compared after each entry of steps but not during setup,
// while the beeps are a total over both.
struct script_case {
    const char* what;
    std::string attributes;
    std::vector<std::string> setup;
    std::vector<std::pair<std::string, edit_state>> steps;
    int beeps;
};

TEST_F(EditBox, KeystrokeScripts) {
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600, two units
    // Positions are in units, so in the cases with an emoji a move over the pair goes from 3 to 1
    // or back, never to 2. In the filters a tilde between two characters makes a range and a
    // leading caret sign negates: '0~9' lets 1a2 through as 12, with one beep for the letter. In
    // right-to-left text the arrows swap their logical direction, but Home is still position 0 and
    // Backspace still takes what precedes the caret.
    const script_case cases[] = {
        {"word moves over two words",
         "",
         {"type ab cd"},
         {{"key ctrl+left", {"ab cd", 3, 3}},
          {"key ctrl+left", {"ab cd", 0, 0}},
          {"key ctrl+right", {"ab cd", 3, 3}},
          {"key ctrl+right", {"ab cd", 5, 5}}},
         0},
        {"a word move passes a comma and a blank",
         "",
         {"type a, b", "key home"},
         {{"key ctrl+right", {"a, b", 3, 3}}},
         0},
        {"a surrogate pair is one step and one deletion",
         "",
         {"type a" + smile + "b"},
         {{"key left", {"a" + smile + "b", 3, 3}},
          {"key left", {"a" + smile + "b", 1, 1}},
          {"key right", {"a" + smile + "b", 3, 3}},
          {"key backspace", {"ab", 1, 1}},
          {"type " + smile, {"a" + smile + "b", 3, 3}},
          {"key left", {"a" + smile + "b", 1, 1}},
          {"key delete", {"ab", 1, 1}}},
         0},
        {"right to left: Left moves towards the end, deletions take the pair whole",
         "style='direction: rtl'",
         {"type a" + smile + "b", "key home"},
         {{"key left", {"a" + smile + "b", 1, 1}},
          {"key left", {"a" + smile + "b", 3, 3}},
          {"key backspace", {"ab", 1, 1}},
          {"key home", {"ab", 0, 0}},
          {"key end", {"ab", 2, 2}},
          {"key right", {"ab", 1, 1}},
          {"type " + smile, {"a" + smile + "b", 3, 3}},
          {"key right", {"a" + smile + "b", 1, 1}},
          {"key delete", {"ab", 1, 1}}},
         0},
        {"Shift+Home selects to the start, Delete removes it",
         "",
         {"type hello", "key left"},
         {{"key shift+home", {"hello", 0, 4}}, {"key delete", {"o", 0, 0}}},
         0},
        {"typing at the maximum beeps and changes nothing",
         "maxlength=3",
         {"type abc"},
         {{"type d", {"abc", 3, 3}}, {"key left", {"abc", 2, 2}}, {"type " + smile, {"abc", 3, 3}}},
         2},
        {"a pair that does not fit is refused whole",
         "maxlength=2",
         {"type a"},
         {{"type " + smile, {"a", 1, 1}}, {"type b", {"ab", 2, 2}}},
         1},
        {"digits only", "filter='0~9'", {}, {{"type 1a2", {"12", 2, 2}}}, 1},
        {"everything but the blank", "filter='^ '", {}, {{"type a b", {"ab", 2, 2}}}, 1},
        {"a letter and a tilde", "filter='a~'", {}, {{"type a~b", {"a~", 2, 2}}}, 1},
        {"a lone tilde stands for itself", "filter='~'", {}, {{"type ~x", {"~", 1, 1}}}, 1},
        {"a negation of nothing accepts everything",
         "filter='^'",
         {},
         {{"type ~x", {"~x", 2, 2}}},
         0},
        {"Ctrl+Backspace at the start deletes nothing",
         "",
         {"type ab", "key home"},
         {{"key ctrl+backspace", {"ab", 0, 0}}},
         0},
        {"Alt+letter is not typed", "", {}, {{"key alt+left", {"", 0, 0}}}, 0},
        {"Ctrl+A then typing replaces the text",
         "",
         {"type abc"},
         {{"key ctrl+A", {"abc", 3, 0}}, {"type x", {"x", 1, 1}}},
         0},
    };
    for (const script_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loads a fresh page for the case, so text, history and the beep count do not carry over
        // from the one before.
        open(c.attributes);
        for (const std::string& s : c.setup)
            step(s);
        for (const auto& s : c.steps) {
            step(s.first);
            EXPECT_EQ(state(), s.second) << "after " << s.first;
        }
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(EditBox, DeletionsAreStepsOfTheirReasons) {
    open("value=hello");
    key("end");
    key("shift+home");
    // Drops what the setup may have logged, so the comparison sees the one deletion alone.
    changes.clear();
    key("delete");
    // The reason names the key and not what was removed: Delete on a selection reports 6, and
    // Backspace on a single letter below reports 5. The history record carries the same number.
    EXPECT_EQ(changes, (std::vector<std::string>{"changing 6", "changed 6"}));
    ASSERT_TRUE(edit()->undo_head);
    EXPECT_EQ(edit()->undo_head->reason, 6);
    type("ab");
    changes.clear();
    key("backspace");
    EXPECT_EQ(changes, (std::vector<std::string>{"changing 5", "changed 5"}));
}

TEST_F(EditBox, AltAloneIsUnhandledAltGrTypes) {
    open("");
    // The characters are read while the modifiers are still held.
    (void)host_key(VK_MENU, true);
    (void)host_char(U'q');
    run_for(posted_work_delay);
    (void)host_key(VK_MENU, false);
    run_for(posted_work_delay);
    // With Alt alone the character is left to others and the text stays empty. Control and Alt
    // together are how Windows reports AltGr, so the second character must be typed.
    EXPECT_EQ(state(), (edit_state{"", 0, 0}));
    (void)host_key(VK_CONTROL, true);
    (void)host_key(VK_MENU, true);
    (void)host_char(U'@');
    run_for(posted_work_delay);
    (void)host_key(VK_MENU, false);
    (void)host_key(VK_CONTROL, false);
    run_for(posted_work_delay);
    EXPECT_EQ(state(), (edit_state{"@", 1, 1}));
}

TEST_F(EditBox, TheValueAttributeIsFilteredAndCut) {
    open("value='12ab34' filter='0~9' maxlength=3", false);
    // The filter comes before the cut: 12ab34 becomes 1234 and then 123. Cutting first would give
    // 12a and leave just 12.
    EXPECT_EQ(state(), (edit_state{"123", 0, 0}));
    open("maxlength=oops value='abc'", false);
    // A maximum that is not a number falls back to 1024.
    EXPECT_EQ(edit()->max_length(id("e")), 1024);
    // Starts as true, so the check below proves that is_empty has written its answer.
    bool empty = true;
    ASSERT_TRUE(edit()->is_empty(id("e"), empty));
    EXPECT_FALSE(empty);
    tool::value value;
    ASSERT_TRUE(v()->get_element_value(id("e"), value));
    EXPECT_EQ(value.to_string(), tool::ustring(u"abc"));
    ASSERT_TRUE(v()->set_element_value(id("e"), tool::value::make_string(u"x\x01y")));
    // A value set from code loses its control character, and the caret goes to the start.
    EXPECT_EQ(state(), (edit_state{"xy", 0, 0}));
}

TEST_F(EditBox, FocusByTabSelectsAllByMouseDoesNot) {
    open("value=hello", false);
    // Focus must first be on the second input, so that Shift+Tab has a place to go back from.
    ASSERT_TRUE(v()->set_focus_element(id("o"), 0));
    run_for(posted_work_delay);
    key("shift+\t");
    EXPECT_TRUE(id("e")->state.has(STATE_FOCUS));
    EXPECT_EQ(state(), (edit_state{"hello", 5, 0}));
    ASSERT_TRUE(v()->set_focus_element(id("o"), 0));
    run_for(posted_work_delay);
    gool::rect box = id("e")->view_rect(v());
    // Three pixels into the box lies before the middle of the first letter, so the click puts both
    // ends at 0 instead of selecting everything as Tab does.
    click(box.left + 3, (box.top + box.bottom) / 2);
    run_for(posted_work_delay);
    EXPECT_TRUE(id("e")->state.has(STATE_FOCUS));
    EXPECT_EQ(state(), (edit_state{"hello", 0, 0}));
}

TEST_F(EditBox, TheMouseSelects) {
    // Opened without focus, because the press itself has to bring it.
    open("value='hello world'", false);
    gool::rect box = id("e")->view_rect(v());
    int y = (box.top + box.bottom) / 2;
    // A press at the start and a move to the far end select the whole text.
    move_to(box.left + 4, y);
    (void)host_mouse_button(VK_LBUTTON, true);
    run_for(posted_work_delay);
    EXPECT_TRUE(id("e")->state.has(STATE_FOCUS));
    // The button is still down here, so the move extends the selection from the anchor set by the
    // press.
    move_to(box.right - 4, y);
    run_for(posted_work_delay);
    (void)host_mouse_button(VK_LBUTTON, false);
    run_for(posted_work_delay);
    EXPECT_EQ(state(), (edit_state{"hello world", 11, 0}));
    // A press inside the selection released without moving collapses it there (after the
    // double-click time).
    run_for(1000);
    click(box.left + 4, y);
    run_for(posted_work_delay);
    EXPECT_EQ(state(), (edit_state{"hello world", 0, 0}));
    // A double click selects everything on its release.
    run_for(1000);
    click(box.left + 30, y);
    // Short enough for the next press to count as the second half of a double click; the longer
    // waits before it keep the earlier clicks from doing so.
    run_for(10);
    move_to(box.left + 30, y);
    (void)host_mouse_button(VK_LBUTTON, true);
    // Right after the second press nothing is selected yet; the selection appears with the
    // release.
    EXPECT_EQ(edit()->caret, edit()->anchor);
    (void)host_mouse_button(VK_LBUTTON, false);
    run_for(posted_work_delay);
    EXPECT_EQ(state(), (edit_state{"hello world", 11, 0}));
}

TEST_F(EditBox, UndoAndRedo) {
    open("");
    type("abc");
    key("backspace");
    key("backspace");
    // Five keys but two records: the letters typed in a row share one, and so do the two
    // Backspaces. One undo therefore goes from "a" back to "abc" and the next to the empty text.
    EXPECT_EQ(state(), (edit_state{"a", 1, 1}));
    EXPECT_TRUE(edit()->undo(v(), id("e")));
    EXPECT_EQ(state(), (edit_state{"abc", 3, 3}));
    key("ctrl+Z");
    EXPECT_EQ(state(), (edit_state{"", 0, 0}));
    // With no record left undo returns false and the text stays as it is.
    EXPECT_FALSE(edit()->undo(v(), id("e")));
    key("ctrl+Y");
    EXPECT_EQ(state(), (edit_state{"abc", 3, 3}));
    key("ctrl+Y");
    EXPECT_EQ(state(), (edit_state{"a", 1, 1}));
    // Typing after an undo empties the redo list and makes a step of its own.
    key("ctrl+Z");
    type("x");
    EXPECT_EQ(state(), (edit_state{"abcx", 4, 4}));
    // The undone deletion can no longer be redone, since it belonged to the text before the x was
    // typed.
    EXPECT_FALSE(edit()->can_redo(id("e")));
    key("ctrl+Z");
    // The undo takes back the x alone. Had it been merged into the earlier typing, the text would
    // now be empty.
    EXPECT_EQ(state(), (edit_state{"abc", 3, 3}));
    // Undo and redo report reason -1 both ways.
    changes.clear();
    key("ctrl+Y");
    EXPECT_EQ(changes, (std::vector<std::string>{"changing -1", "changed -1"}));
}

TEST_F(EditBox, PasteOverASelectionIsTwoSteps) {
    open("value=hello");
    ASSERT_TRUE(html::clipboard_write_text(u"XY", 2));
    edit()->set_caret(v(), id("e"), 1, false);
    // The last argument keeps the anchor: the first call puts both ends at 1, this one moves the
    // caret to 3, and "el" is selected.
    edit()->set_caret(v(), id("e"), 3, true);
    key("ctrl+V");
    EXPECT_EQ(state(), (edit_state{"hXYlo", 3, 3}));
    key("ctrl+Z");
    // The first undo removes the pasted XY and stops with the selection still deleted; the second
    // brings "el" back together with its caret and anchor.
    EXPECT_EQ(state(), (edit_state{"hlo", 1, 1}));
    key("ctrl+Z");
    EXPECT_EQ(state(), (edit_state{"hello", 3, 1}));
}

TEST_F(EditBox, APasteTheFilterRefusesKeepsTheSelection) {
    open("value=123 filter='0~9'");
    ASSERT_TRUE(html::clipboard_write_text(u"abc", 3));
    key("ctrl+A");
    changes.clear();
    key("ctrl+V");
    // Nothing of the clipboard text passes the filter, so the paste must stop before it removes
    // the selection. Otherwise a refused paste would still empty the edit, add a record and report
    // a change.
    EXPECT_EQ(state(), (edit_state{"123", 3, 0}));
    EXPECT_EQ(edit()->undo_count(), 0);
    EXPECT_TRUE(changes.empty());
    // Mixed text: only the digits go in, silently.
    ASSERT_TRUE(html::clipboard_write_text(u"4x5", 3));
    key("ctrl+V");
    EXPECT_EQ(state(), (edit_state{"45", 2, 2}));
    // Typing a refused character beeps, pasting one does not.
    EXPECT_EQ(beeps, 0);
}

TEST_F(EditBox, ThePastedTextIsCutNotTheText) {
    open("value=abcd maxlength=5");
    ASSERT_TRUE(html::clipboard_write_text(u"\xD83D\xDE00z", 3));
    edit()->set_caret(v(), id("e"), 2, false);
    key("ctrl+V");
    // One unit of room: the pair does not fit, "z" would follow it, nothing is split.
    EXPECT_EQ(state(), (edit_state{"abcd", 2, 2}));
    ASSERT_TRUE(html::clipboard_write_text(u"zz", 2));
    key("ctrl+V");
    // Four letters and a maximum of five leave room for one: the first z goes in at the caret, the
    // second is dropped, and "cd" is kept.
    EXPECT_EQ(state(), (edit_state{"abzcd", 3, 3}));
}

TEST_F(EditBox, TheHistoryKeepsAHundredRecords) {
    open("");
    // Alternating reasons: each edit is a record of its own. The history does not need the
    // view, which would only repaint and post the changes.
    edit_ctl* b = edit();
    block* e = id("e");
    for (int i = 0; i < 5000; ++i) {
        (void)b->type_char(nullptr, e, u'x');
        // Puts both ends behind the text, so that the deletion by -1 has a character in front of
        // it and becomes a record of its own.
        b->caret = b->anchor = b->edit_text(e).size();
        (void)b->delete_chars(nullptr, e, -1);
    }
    EXPECT_EQ(edit()->undo_count(), html::edit_undo_max_records);
    edit()->set_keeps_undo(false);
    // Switching the history off also discards the records already there, and the typing below adds
    // none.
    EXPECT_EQ(edit()->undo_count(), 0);
    type("ab");
    EXPECT_EQ(edit()->undo_count(), 0);
}

TEST_F(EditBox, TheHistoryKeepsAMebibyteOfText) {
    open("maxlength=0");
    std::u16string big(5000, u'a');
    edit_ctl* b = edit();
    for (int i = 0; i < 30; ++i) {
        (void)b->replace_selection(v(), id("e"), tool::ustring(big.data(), int(big.size())));
        (void)b->delete_chars(v(), id("e"), -1);
    }
    int units = 0;
    // Goes from the newest record to the oldest and adds up the text they hold. The plain pointer
    // will do, as nothing changes the list during the walk.
    for (html::edit_undo_record* r = b->undo_head.ptr(); r; r = r->next.ptr())
        units += r->text.size();
    EXPECT_LE(units, html::edit_undo_max_units);
    // Thirty rounds make sixty edits, fewer than the limit on records, so it is the limit on text
    // that drops the old ones. It must leave a usable history and not empty it.
    EXPECT_GT(b->undo_count(), 1);
    EXPECT_LT(b->undo_count(), 10);
}

TEST_F(EditBox, ClipboardRoundTrip) {
    open("value='copy me'");
    edit()->set_caret(v(), id("e"), 5, false);
    edit()->set_caret(v(), id("e"), 7, true);
    key("ctrl+C");
    tool::ustring got;
    ASSERT_TRUE(html::clipboard_read_text(got));
    EXPECT_EQ(got, tool::ustring(u"me"));
    key("ctrl+X");
    // The cut takes "me" from positions 5 to 7 and leaves the caret at 5, after the blank.
    EXPECT_EQ(state(), (edit_state{"copy ", 5, 5}));
    key("home");
    key("shift+insert");
    // Shift+Insert pastes like Ctrl+V, at the caret and not at the place of the cut.
    EXPECT_EQ(state(), (edit_state{"mecopy ", 2, 2}));
}

TEST_F(EditBox, RemoteDocumentsPasteByMethodOnlyWhenGranted) {
    const char page[] = "<html><body><input id=e></body></html>";
    // Loaded with a remote address instead of through open, so the focus is set by hand and no
    // event log is attached.
    ASSERT_TRUE(load_html(page, "http://example.com/page.htm"));
    ASSERT_TRUE(html::clipboard_write_text(u"secret", 6));
    block* e = id("e");
    ASSERT_TRUE(v()->set_focus_element(e, 0));
    tool::value result;
    // Two answers are involved: the call returns true because the method exists, while its result
    // is false because the paste was refused.
    ASSERT_TRUE(v()->call_behavior_method(e, "doPaste", nullptr, 0, result));
    EXPECT_FALSE(result.get_bool());
    EXPECT_EQ(edit()->edit_text(e).size(), 0);
    tool::value yes = tool::value::make_bool(true);
    ASSERT_TRUE(v()->call_behavior_method(e, "paste", &yes, 1, result));
    EXPECT_EQ(edit()->edit_text(e).size(), 0);
    // The user's own keys always paste.
    key("ctrl+V");
    EXPECT_EQ(utf8(edit()->edit_text(e)), "secret");
    // Grants the clipboard to the scripts of the remote page. The same call that was refused above
    // now reports true.
    v()->remote_script_features = VANTLE_FEATURE_CLIPBOARD;
    key("ctrl+A");
    ASSERT_TRUE(v()->call_behavior_method(e, "doPaste", nullptr, 0, result));
    EXPECT_TRUE(result.get_bool());
}

TEST_F(EditBox, MethodsByName) {
    open("value=abcdef");
    block* e = id("e");
    tool::value result;
    tool::value args[2] = {tool::value::make_int(-4), tool::value::make_string(u"many")};
    ASSERT_TRUE(v()->call_behavior_method(e, "setSelection", args, 2, result));
    // Out-of-range and unusable arguments are brought into the text: -4 becomes 0 and the word,
    // not being a number, becomes the end at 6.
    EXPECT_EQ(state(), (edit_state{"abcdef", 6, 0}));
    args[0] = tool::value::make_int(2);
    args[1] = tool::value::make_int(4);
    ASSERT_TRUE(v()->call_behavior_method(e, "setSelection", args, 2, result));
    ASSERT_TRUE(v()->call_behavior_method(e, "selectionText", nullptr, 0, result));
    EXPECT_EQ(result.to_string(), tool::ustring(u"cd"));
    ASSERT_TRUE(v()->call_behavior_method(e, "selectionStart", nullptr, 0, result));
    EXPECT_EQ(result.get_int(), 2);
    args[0] = tool::value::make_string(u"XY");
    ASSERT_TRUE(v()->call_behavior_method(e, "insertText", args, 1, result));
    // The inserted text replaces the selected "cd" and leaves the caret behind it, at 2 + 2 = 4.
    EXPECT_EQ(state(), (edit_state{"abXYef", 4, 4}));
    ASSERT_TRUE(v()->call_behavior_method(e, "appendText", args, 1, result));
    // Appending ignores the caret at 4, adds at the end and moves the caret there.
    EXPECT_EQ(state(), (edit_state{"abXYefXY", 8, 8}));
    ASSERT_TRUE(v()->call_behavior_method(e, "canUndo", nullptr, 0, result));
    EXPECT_TRUE(result.get_bool());
    id("e")->state.set(STATE_READONLY);
    ASSERT_TRUE(v()->call_behavior_method(e, "canUndo", nullptr, 0, result));
    // The records are still there, but a read-only edit offers no undo.
    EXPECT_FALSE(result.get_bool());
    id("e")->state.clear(STATE_READONLY);
    // With one argument in place of two the call is not answered at all, unlike the unusable
    // values above, which were adjusted.
    EXPECT_FALSE(v()->call_behavior_method(e, "setSelection", args, 1, result));
    // selectAll(true) on an empty element is not answered.
    open("");
    tool::value yes = tool::value::make_bool(true);
    EXPECT_FALSE(v()->call_behavior_method(id("e"), "selectAll", &yes, 1, result));
}

TEST_F(EditBox, NumberedMethods) {
    open("value=hello");
    block* e = id("e");
    html::edit_selection_params selection{html::EDIT_SET_SELECTION, 1, 99};
    html::method_params call;
    call.method_id = html::EDIT_SET_SELECTION;
    call.host_record = &selection;
    ASSERT_TRUE(e->on_method_call(v(), call));
    // The end is written back into the caller's record: 99 comes back as 5, the length of the
    // text.
    EXPECT_EQ(selection.end, 5u);
    EXPECT_EQ(state(), (edit_state{"hello", 5, 1}));
    html::edit_text_params text{html::EDIT_REPLACE_SELECTION, u"i", 1};
    call.method_id = html::EDIT_REPLACE_SELECTION;
    call.host_record = &text;
    ASSERT_TRUE(e->on_method_call(v(), call));
    EXPECT_EQ(state(), (edit_state{"hi", 2, 2}));
    // The record is still the one used for the replacement; the number in the call decides what is
    // done. The edit fills in pointer and length, and the text is read by that length.
    call.method_id = html::EDIT_GET_TEXT;
    ASSERT_TRUE(e->on_method_call(v(), call));
    EXPECT_EQ(std::u16string(text.text, text.length), u"hi");
    // A number the edit does not know returns false, so the call counts as unanswered.
    call.method_id = 77;
    EXPECT_FALSE(e->on_method_call(v(), call));
}

TEST_F(EditBox, TheInputMethodComposesAtTheCaret) {
    open("value=ab");
    edit()->set_caret(v(), id("e"), 1, false);
    gool::rect before;
    ASSERT_TRUE(edit()->get_caret_rect(v(), id("e"), before));
    step("ime \xE3\x81\x8B");
    // The literal is split before the b because b is a hexadecimal digit and would be taken into
    // the escape in front of it.
    EXPECT_EQ(utf8(edit()->edit_text(id("e"))), "a\xE3\x81\x8B"
                                                "b");
    step("ime \xE3\x81\x8B\xE3\x82\x93");
    // The second composition replaces the first instead of following it, so there are two
    // characters between a and b, not three.
    EXPECT_EQ(utf8(edit()->edit_text(id("e"))), "a\xE3\x81\x8B\xE3\x82\x93"
                                                "b");
    EXPECT_EQ(edit()->composition_length, 2);
    // Text being composed stands in the edit but not in the history; a single record is made when
    // it is committed.
    EXPECT_EQ(edit()->undo_count(), 0);
    changes.clear();
    step("commit \xE6\xBC\xA2");
    EXPECT_EQ(state(), (edit_state{"a\xE6\xBC\xA2"
                                   "b",
                                   2, 2}));
    EXPECT_EQ(edit()->composition_length, 0);
    EXPECT_EQ(edit()->undo_count(), 1);
    EXPECT_EQ(edit()->undo_head->reason, 4);
    EXPECT_EQ(changes, (std::vector<std::string>{"changing 4", "changed 3"}));
    gool::rect after;
    ASSERT_TRUE(edit()->get_caret_rect(v(), id("e"), after));
    EXPECT_GT(after.left, before.left);
    // The caret rectangle has no width: left and right are the same position.
    EXPECT_EQ(after.left, after.right);
}

TEST_F(EditBox, TheCaretBlinksWhileFocused) {
    open("value=ab");
    // Phase 2 is the visible caret, 1 the hidden half of the blink while focused, and 0 no caret.
    // The phase changes every 500 milliseconds of the manual clock.
    EXPECT_EQ(edit()->caret_phase, 2);
    run_for(500);
    EXPECT_EQ(edit()->caret_phase, 1);
    run_for(500);
    EXPECT_EQ(edit()->caret_phase, 2);
    // A key shows the caret again at once.
    run_for(500);
    key("left");
    EXPECT_EQ(edit()->caret_phase, 2);
    ASSERT_TRUE(v()->set_focus_element(id("o"), 0));
    run_for(posted_work_delay);
    EXPECT_EQ(edit()->caret_phase, 0);
    // A tick that finds the element without the focus hides the caret.
    edit()->caret_phase = 2;
    EXPECT_FALSE(edit()->on_timer(v(), id("e"), 0, 1));
    EXPECT_EQ(edit()->caret_phase, 0);
}

TEST_F(EditBox, ContextMenuItemsFollowTheState) {
    open("value=abc");
    // The clipboard outlives a test, so it is emptied here; text left by an earlier one would
    // enable the paste item.
    html::clipboard_empty();
    tool::handle<block> menu(
        id("e")->load_menu(v(), tool::string("res:behavior-edit-menu.htm"), nullptr));
    ASSERT_TRUE(menu);
    // Finds the item by its command, so the order and the captions of the menu do not matter. A
    // missing item fails the test and reads as enabled.
    auto disabled = [&](const char* command) {
        std::string selector = std::string("[command='behavior:edit:") + command + "']";
        tool::ustring wide(selector.c_str());
        block* item = html::select_first(menu.ptr(), html::wchars(wide.c_str(), wide.length()));
        EXPECT_NE(item, nullptr) << command;
        return item && item->state.has(STATE_DISABLED);
    };
    // The same event is sent again after each change of state; every time the edit must set the
    // items anew, enabling as well as disabling them.
    html::event_behavior setup(menu.ptr(), id("e"), html::CONTEXT_MENU_SETUP, 0);
    ASSERT_TRUE(edit()->on_event(v(), id("e"), setup));
    EXPECT_TRUE(disabled("undo"));
    EXPECT_TRUE(disabled("cut"));
    EXPECT_TRUE(disabled("copy"));
    EXPECT_TRUE(disabled("paste"));
    EXPECT_FALSE(disabled("selectall"));
    type("d");
    key("ctrl+A");
    key("ctrl+C");
    ASSERT_TRUE(edit()->on_event(v(), id("e"), setup));
    EXPECT_FALSE(disabled("undo"));
    EXPECT_FALSE(disabled("cut"));
    EXPECT_FALSE(disabled("copy"));
    EXPECT_FALSE(disabled("paste"));
    id("e")->state.set(STATE_READONLY);
    ASSERT_TRUE(edit()->on_event(v(), id("e"), setup));
    EXPECT_TRUE(disabled("undo"));
    EXPECT_TRUE(disabled("cut"));
    // Copying changes nothing, so it stays enabled in a read-only edit as long as something is
    // selected.
    EXPECT_FALSE(disabled("copy"));
    EXPECT_TRUE(disabled("paste"));
    id("e")->state.clear(STATE_READONLY);
    // A command of the menu runs the operation.
    block* item =
        html::select_first(menu.ptr(), html::wchars(u"[command='behavior:edit:undo']", 30));
    html::event_link link(item, id("e"));
    EXPECT_TRUE(edit()->on_link(v(), id("e"), link));
    // The undo takes out the d, which had been typed at position 0, and the caret returns there.
    EXPECT_EQ(state(), (edit_state{"abc", 0, 0}));
}

// Drops of text data at a position of the edit.
class EditDrops : public EditBox {
protected:
    // Turns a text position into a point and hands the edit a drop event there directly, without a
    // real drag. The source tells the edit where the text comes from: its own element for a move
    // inside the text, null for a drop from outside.
    bool drop(const char16_t* text, int position, block* source, uint32_t effect) {
        tool::handle<html::clipboard::data> data(new html::clipboard::data());
        data->add_item(tool::handle<html::clipboard::item>(
            new html::clipboard::text_item(text, int(std::u16string(text).size()))));
        gool::point at = point_of(position);
        html::event_exchange e(id("e"), html::X_DROP, effect, data.ptr(), at.x, at.y);
        e.source = source;
        return edit()->on_exchange(v(), id("e"), e);
    }
    // The point, in the element, of a text position (the left of its character).
    gool::point point_of(int position) {
        // caret_x measures the edit's own caret, so the caret is moved to the position for the
        // measurement and put back at once. Without that the test would itself alter the selection
        // the drop is about to use.
        edit_ctl* b = edit();
        int saved = b->caret;
        b->caret = position;
        int from = 0, to = 0;
        b->caret_x(v(), id("e"), html::ctl::measure_surface(v(), id("e")), from, to);
        b->caret = saved;
        gool::rect r = b->text_rect(v(), id("e"));
        // The measured place counts from the start of the text, so the scrolled part is taken off.
        // One pixel to the right and two down put the point inside the character's left edge.
        return gool::point(r.left + from - b->scroll_x + 1, r.top + 2);
    }
};

TEST_F(EditDrops, MovingTheSelectionInsideTheText) {
    open("value=abcdef");
    block* e = id("e");
    edit()->set_caret(v(), e, 1, false);
    edit()->set_caret(v(), e, 3, true);
    // Dropped at 5: the two letters land between the fourth and the fifth remaining letter.
    ASSERT_TRUE(drop(u"bc", 5, e, 2));
    // The position is given in the text before the move: with "bc" taken out, 5 becomes 3 in
    // "adef", the letters go in there, and the caret ends behind them at 5.
    EXPECT_EQ(state(), (edit_state{"adebcf", 5, 5}));
    // Dropping onto itself changes nothing.
    edit()->set_caret(v(), e, 3, false);
    edit()->set_caret(v(), e, 5, true);
    ASSERT_TRUE(drop(u"bc", 5, e, 2));
    // The selection covers 3 to 5, so a drop at its end and one at 4, inside it, both leave text,
    // caret and anchor alone, though the drop is still accepted.
    EXPECT_EQ(state(), (edit_state{"adebcf", 5, 3}));
    ASSERT_TRUE(drop(u"bc", 4, e, 2));
    EXPECT_EQ(state(), (edit_state{"adebcf", 5, 3}));
}

TEST_F(EditDrops, DropsFromOutsideAreFilteredAndCut) {
    open("value=ab maxlength=4 filter='a~z'");
    ASSERT_TRUE(drop(u"x1y\xD83D\xDE00z", 1, nullptr, 1));
    // The filter leaves x, y and z, and the maximum of four has room for two beside "ab", so "xy"
    // goes in at 1 and the caret follows it to 3.
    EXPECT_EQ(state(), (edit_state{"axyb", 3, 3}));
    open("value=ab readonly");
    id("e")->state.set(STATE_READONLY);
    // A read-only edit refuses the drop by returning false, and its text and caret stay as they
    // were.
    EXPECT_FALSE(drop(u"zz", 1, nullptr, 1));
    EXPECT_EQ(state(), (edit_state{"ab", 0, 0}));
}

} // namespace
