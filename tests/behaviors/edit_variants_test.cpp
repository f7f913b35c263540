// The edit box's variants in a window view: the password's mask, clipboard refusal and undo
// records; the url's decoding, encoding and completion; the number's stepping and limits; the
// decimal and currency inputs' formatting with and without the focus.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/edit_variants.h"
#include "core/tool_utf.h"
#include "dom/html_tags.h"
#include "platform/host/host_locale.h"
#include "platform/host/host_sound.h"
#include "view/clipboard/clipboard.h"

namespace {

using behavior_test::behavior_window;
using html::block;
using html::edit_ctl;

// The result is built from a C string, so text after an embedded NUL would be cut off.
std::string utf8(const tool::ustring& t) {
    return tool::to_utf8(t).c_str();
}
// Takes the length from the array, so the characters need no terminator. The url coders' results
// come through here.
std::string utf8(const tool::array<char16_t>& t) {
    return utf8(tool::ustring(t.head(), t.size()));
}
tool::ustring wide(const std::string& s) {
    return tool::ustring(tool::utf8_bytes, s.data(), int(s.size()));
}

// Fixture for one input "e" under test and a plain input "o" that takes the focus away from it.
// Tests drive "e" through host keys and characters, then compare its edited text with what it
// displays.
class EditVariants : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        host_set_beep_hook([this](uint32_t type) {
            // Beeps of other types are let through uncounted, so the counter stands for refused
            // characters in the number tests.
            if (type == 0x30) ++beeps;
        });
    }
    void TearDown() override {
        // The hook holds this fixture's pointer, so it goes before the window is torn down and
        // can't be called on a dead fixture.
        host_set_beep_hook(nullptr);
        behavior_window::TearDown();
    }
    // A page with the input "e" (its attributes given) and a second input "o".
    void open(const std::string& attributes, bool focus = true) {
        // The attributes go into the tag as they stand, so a value with spaces must bring its own
        // quotes.
        page_text = "<html><head><style>body { margin: 0; font: 16px Tahoma; }</style></head>"
                    "<body><input id=e " +
                    attributes + "><br><input id=o></body></html>";
        load(page_text.c_str());
        if (focus) focus_on("e");
        // Reset last, so that a beep during loading or focusing doesn't count towards the test's
        // own input.
        beeps = 0;
    }
    void focus_on(const char* name) {
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(v()->set_focus_element(id(name), 0));
        run_for(posted_work_delay);
    }
    edit_ctl* edit() {
        block* e = id("e");
        // Looks at the first behavior in the element's chain. The check is an EXPECT because
        // ASSERT can't be used in a function that returns a value.
        edit_ctl* b = e ? dynamic_cast<edit_ctl*>(e->behaviors.ptr()) : nullptr;
        EXPECT_NE(b, nullptr);
        return b;
    }
    // The text being edited, as opposed to shown(), which is what the box draws: for a password
    // "xyz" this gives "xyz" while shown() gives three masks.
    std::string edited() { return utf8(edit()->edit_text(id("e"))); }
    std::string shown() { return utf8(edit()->display_text(id("e"))); }
    // Tests presence, not value: the control's "invalid" and "negative" marks count by being
    // there.
    bool has_attribute(const char* name) {
        return id("e")->attributes.contains(uint32_t(html::attribute_id_by_cstr(name)));
    }
    void type(const std::string& text) {
        tool::ustring w = wide(text);
        for (int i = 0; i < w.length(); ++i) {
            char32_t c = char32_t(w[i]);
            // Joins a surrogate pair into one code point, since the host takes whole characters.
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the
            // very end is sent as it is.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.length())
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(w[++i]) - 0xDC00);
            (void)host_char(c);
        }
        run_for(posted_work_delay);
    }
    // Control is held around both the key's press and its release, and posted work runs once the
    // whole chord is done.
    void press(UINT k, bool ctrl = false) {
        if (ctrl) (void)host_key(VK_CONTROL, true);
        (void)host_key(k, true);
        (void)host_key(k, false);
        if (ctrl) (void)host_key(VK_CONTROL, false);
        run_for(posted_work_delay);
    }

    std::string page_text;
    int beeps = 0;
};

// --- Password ---

TEST_F(EditVariants, PasswordShowsOneMaskPerCodePoint) {
    // Four bytes in UTF-8 and two units in UTF-16, so a mask per unit would show four circles for
    // the text below instead of three.
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string circle = "\xE2\x97\x8F";
    open("type=password");
    type("a" + smile + "b");
    EXPECT_EQ(edited(), "a" + smile + "b");
    EXPECT_EQ(shown(), circle + circle + circle);
    open("type=password password-char='*' value=xyz", false);
    EXPECT_EQ(shown(), "***");
    open("type=password password-char='' value=xy", false);
    EXPECT_EQ(shown(), circle + circle);
}

TEST_F(EditVariants, PasswordKeepsItsTextOffTheClipboardAndOutOfUndo) {
    open("type=password");
    // Known text is put on the clipboard first, so a refused copy leaves "before" there and can be
    // told from one that wrote something.
    ASSERT_TRUE(html::clipboard_write_text(u"before", 6));
    type("secret");
    press('A', true);
    press('C', true);
    press('X', true);
    tool::ustring got;
    ASSERT_TRUE(html::clipboard_read_text(got));
    EXPECT_EQ(got, tool::ustring(u"before"));
    // The cut is refused as a whole: it neither fills the clipboard nor removes the selected text.
    EXPECT_EQ(edited(), "secret");
    EXPECT_EQ(edit()->undo_count(), 0);
    EXPECT_FALSE(edit()->undo_head);
    // Pasting still works.
    press(VK_END);
    // End has dropped the selection made by Ctrl+A, so the paste appends; with all still selected
    // it would replace "secret".
    press('V', true);
    EXPECT_EQ(edited(), "secretbefore");
    EXPECT_EQ(edit()->undo_count(), 0);

    tool::value value;
    ASSERT_TRUE(edit()->get_value(v(), id("e"), value));
    // The value is marked secret, yet its string can still be read in full by the caller.
    EXPECT_TRUE(value.is_secret());
    EXPECT_EQ(utf8(value.get_string()), "secretbefore");
}

// --- Url ---

TEST_F(EditVariants, UrlCodingAgreesWithPythonsUrllib) {
    // Expected texts from urllib.parse.quote(text, safe="/:$-_.!*'(),?&=@#%+") and unquote.
    const struct {
        const char* text;
        // Each UTF-8 byte outside the safe set becomes one escape, so a two-byte letter gives two.
        // The backslash row is the control's own rule: it comes out as a slash, not as %5C.
        const char* encoded;
    } encodings[] = {
        {"a b", "a%20b"},
        {"http://example.com/\xC3\xA4 \xC3\xB6", "http://example.com/%C3%A4%20%C3%B6"},
        {"\xD0\xBF\xD1\x80.\xD1\x80\xD1\x84", "%D0%BF%D1%80.%D1%80%D1%84"},
        {"x\"<>y", "x%22%3C%3Ey"},
        {"a+b&c=d", "a+b&c=d"},
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
        {"a\\b", "a/b"},
    };
    for (const auto& c : encodings)
        EXPECT_EQ(utf8(html::url_encode_text(wide(c.text))), c.encoded) << c.text;
    const struct {
        const char* text;
        // Escapes are gathered as bytes before being read as UTF-8, so %D0%BF makes one letter. A
        // doubled percent gives one, and an escape without hex digits stays as typed. The euro
        // literal is split because a 5 right after \xAC would be read as part of the hex escape.
        const char* decoded;
    } decodings[] = {
        {"a%20b", "a b"},
        {"%D0%BF%D1%80", "\xD0\xBF\xD1\x80"},
        {"%E2%82%AC5", "\xE2\x82\xAC"
                       "5"},
        {"100%%", "100%"},
        {"%zz", "%zz"},
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : decodings)
        EXPECT_EQ(utf8(html::url_decode_text(wide(c.text))), c.decoded) << c.text;
    EXPECT_TRUE(html::url_text_is_encoded(u"a%20b"));
    EXPECT_FALSE(html::url_text_is_encoded(u"a b"));
    // Text with nothing to encode doesn't count as encoded either: an escape has to be present.
    EXPECT_FALSE(html::url_text_is_encoded(u"ab"));
}

TEST_F(EditVariants, UrlCompletesEditedTextOnLeavingAndKeepsAnUntouchedOne) {
    open("type=url");
    type("example.com/a b");
    focus_on("o");
    // Leaving adds the missing scheme and encodes the space. Coming back decodes the text for
    // editing but keeps the added scheme.
    EXPECT_EQ(edited(), "http://example.com/a%20b");
    EXPECT_FALSE(has_attribute("invalid"));
    focus_on("e");
    EXPECT_EQ(edited(), "http://example.com/a b");

    // Focus comes and goes without an edit, so the text gets neither a scheme nor escapes.
    open("type=url value='not encoded here'", false);
    focus_on("e");
    focus_on("o");
    EXPECT_EQ(edited(), "not encoded here");

    // A value set from code is decoded at once, even though the focus is on "o".
    ASSERT_TRUE(edit()->set_value(v(), id("e"), tool::value::make_string(u"%D0%BF%20x")));
    EXPECT_EQ(edited(), "\xD0\xBF x");
}

} // namespace

// --- Number ---

namespace {

class NumberInput : public EditVariants {
protected:
    // Null when the input has some other behavior.
    html::number_ctl* number() { return dynamic_cast<html::number_ctl*>(edit()); }
    // Replaces the whole text through the control, bypassing the checks made on typed characters.
    void set_text(const char16_t* text) {
        ASSERT_TRUE(edit()->set_text(id("e"), text, int(std::char_traits<char16_t>::length(text))));
    }
};

} // namespace

TEST_F(NumberInput, StepsWithinItsLimitsAndPostsOnlyChanges) {
    open("type=number step=5 min=0 max=12 value=10");
    ASSERT_NE(number(), nullptr);
    ASSERT_TRUE(number()->has_buttons);
    ASSERT_EQ(id("e")->children.size(), 2);
    const struct {
        const char* from;
        UINT key;
        const char* after;
        // Records left by the one key press. A step that changes nothing leaves none.
        int undo_records;
    } table[] = {
        {"10", VK_UP, "12", 1},
        {"12", VK_UP, "12", 0},
        {"3", VK_DOWN, "0", 1},
        {"0", VK_DOWN, "0", 0},
    };
    // Steps are clipped to the limits rather than refused: 10 + 5 = 15 becomes 12, and 3 - 5 = -2
    // becomes 0.
    for (const auto& row : table) {
        set_text(wide(row.from).c_str());
        // Drops the records left by earlier rows and by setting the text, so the count below
        // belongs to this key alone.
        while (edit()->undo_head)
            edit()->undo_head = edit()->undo_head->next;
        press(row.key);
        EXPECT_EQ(edited(), row.after) << row.from;
        EXPECT_EQ(edit()->undo_count(), row.undo_records) << row.from;
    }
    // A run of steps is one undo record.
    set_text(u"0");
    press(VK_UP);
    press(VK_UP);
    EXPECT_EQ(edited(), "10");
    EXPECT_EQ(edit()->undo_count(), 1);
    // One undo goes back over both steps, from 10 to 0, without stopping at 5.
    press('Z', true);
    EXPECT_EQ(edited(), "0");

    // The plus button steps as Up does.
    tool::handle<block> plus(html::spin_button(id("e"), 0));
    // The press is handed straight to the behavior with the button as its source, so no layout or
    // mouse position is involved.
    html::event_behavior click(plus.ptr(), plus.ptr(), html::BUTTON_PRESS, 0);
    EXPECT_TRUE(number()->on_event(v(), id("e"), click));
    EXPECT_EQ(edited(), "5");
}

TEST_F(NumberInput, ReadsTextsAsDecimalAndRefusesMinusWithoutANegativeMinimum) {
    open("type=number");
    // Without a step attribute there are no buttons.
    EXPECT_FALSE(number()->has_buttons);
    // A leading zero doesn't mean octal (010 is 10, not 8), but 0x is read as hex. Leading spaces
    // and a trailing percent sign are dropped, while "abc" and "1.5" leave the box empty.
    const struct {
        const char16_t* text;
        const char* shown;
    } texts[] = {{u"010", "10"}, {u"0x1F", "31"}, {u"12%", "12"}, {u"-7", "-7"},
                 {u"abc", ""},   {u"1.5", ""},    {u" 42", "42"}};
    for (const auto& t : texts) {
        set_text(t.text);
        EXPECT_EQ(edited(), t.shown) << utf8(tool::ustring(t.text));
    }
    set_text(u"");
    // Typing is stricter than setting: with no minimum the minus is refused with one beep and the
    // 1 still goes in, though "-7" was accepted above.
    type("-1");
    EXPECT_EQ(edited(), "1");
    EXPECT_EQ(beeps, 1);

    open("type=number min=-10");
    // A negative minimum lets the leading minus in; the second one, after the digit, is refused
    // with a beep.
    type("-5-");
    EXPECT_EQ(edited(), "-5");
    EXPECT_EQ(beeps, 1);
    tool::value value;
    ASSERT_TRUE(edit()->get_value(v(), id("e"), value));
    EXPECT_EQ(value.get_int(), -5);
    // A text out of range is kept and marked invalid. The minimum itself is within range.
    set_text(u"-11");
    EXPECT_TRUE(has_attribute("invalid"));
    set_text(u"-10");
    EXPECT_FALSE(has_attribute("invalid"));
}

TEST_F(NumberInput, TheStepMethodMakesAndRemovesTheButtons) {
    open("type=number step=1 value=3");
    ASSERT_TRUE(number()->has_buttons);
    tool::value result;
    // Without arguments the method reads the step; with one it sets it.
    ASSERT_TRUE(v()->call_behavior_method(id("e"), "step", nullptr, 0, result));
    EXPECT_EQ(result.get_int(), 1);
    tool::value undefined;
    // An undefined argument takes the step away, and with it the buttons and the effect of the Up
    // key.
    ASSERT_TRUE(v()->call_behavior_method(id("e"), "step", &undefined, 1, result));
    EXPECT_FALSE(number()->has_buttons);
    EXPECT_EQ(id("e")->children.size(), 0);
    press(VK_UP);
    EXPECT_EQ(edited(), "3");
    tool::value one = tool::value::make_int(1);
    ASSERT_TRUE(v()->call_behavior_method(id("e"), "step", &one, 1, result));
    EXPECT_TRUE(number()->has_buttons);
    EXPECT_EQ(id("e")->children.size(), 2);
    press(VK_UP);
    EXPECT_EQ(edited(), "4");
    // A maximum that is no number is accepted and means no limit, which reads back as the largest
    // 32-bit integer.
    tool::value text = tool::value::make_string(u"x");
    ASSERT_TRUE(v()->call_behavior_method(id("e"), "max", &text, 1, result));
    ASSERT_TRUE(v()->call_behavior_method(id("e"), "max", nullptr, 0, result));
    EXPECT_EQ(result.get_int(), 0x7FFFFFFF);
}

TEST_F(NumberInput, TheWheelStepsOnlyANumberThatTakesIt) {
    // Inside a scrolling box the wheel is the number's only while it has the focus.
    load("<html><head><style>body { margin: 0; font: 16px Tahoma; }"
         "#box { overflow: scroll; width: 240px; height: 80px; }</style></head><body>"
         "<div id=box><input id=e type=number step=1 value=5 style='display: block'><div "
         "style='height: 400px'></div>"
         "</div><input id=o></body></html>");
    ASSERT_TRUE(number()->has_buttons);
    ASSERT_TRUE(v()->set_focus_element(id("o"), 0));
    run_for(posted_work_delay);
    gool::point p = centre(id("e"));
    // With the focus on "o" the turn leaves the number alone.
    run({"at " + std::to_string(p.x - 30) + " " + std::to_string(p.y), "wheel -120"});
    EXPECT_EQ(edited(), "5");
    ASSERT_TRUE(v()->set_focus_element(id("e"), 0));
    run_for(posted_work_delay);
    // Measured again, since the first turn may have scrolled the box and moved the input.
    p = centre(id("e"));
    run({"at " + std::to_string(p.x - 30) + " " + std::to_string(p.y), "wheel 120"});
    // Checks the direction alone, so the test doesn't depend on how many steps one turn makes.
    EXPECT_GT(std::stoi(edited()), 5);
}

// --- Decimal and currency ---

TEST_F(EditVariants, DecimalShowsItsNumberFormattedWithoutTheFocus) {
    const struct {
        const char* attributes;
        // A format groups by threes with commas unless it says otherwise, as "-1,000" shows.
        // "grouping:32" makes the last group three digits and those before it two: 12,34,567.
        // There is no leading zero by default, so 0.25 at one digit is ".3".
        const char* shown;
        bool negative;
        // A format error replaces the drawn text but doesn't mark the value invalid; a value that
        // is no number is drawn as it stands and marked.
        bool invalid;
    } rows[] = {
        {"value=1234567 format='fdigits:0; grouping-sep:\" \"'", "1 234 567", false, false},
        {"value=-5 format='negative-sign:false'", "(5.00)", true, false},
        {"value=-5 format='negative-sign:true;;'", "-5.00", true, false},
        {"value=0.25 format='leading-zero:TRUE decimal-sep:\",\"'", "0,25", false, false},
        {"value=0.25 format='fdigits:1'", ".3", false, false},
        {"value=1234567 format='grouping:32'", "12,34,567.00", false, false},
        {"value=5 format='{ fdigits: 2 }'", "{FORMAT ERROR}", false, false},
        {"value=5 format='fdigits 2'", "{FORMAT ERROR}", false, false},
        {"value=abc format='fdigits:2'", "abc", false, true},
        {"value=-1000 max=10 format='fdigits:0'", "-1,000", true, false},
    };
    for (const auto& r : rows) {
        open(std::string("type=decimal ") + r.attributes, false);
        SCOPED_TRACE(r.attributes);
        EXPECT_EQ(shown(), r.shown);
        EXPECT_EQ(has_attribute("negative"), r.negative);
        EXPECT_EQ(has_attribute("invalid"), r.invalid);
    }
    // With only a maximum, any value up to it is valid, however negative.
    open("type=decimal max=10 value=-1e9", false);
    EXPECT_TRUE(edit()->is_value_valid(id("e")));
    // Half above the maximum already fails, so the comparison keeps the fraction.
    open("type=decimal max=10 value=10.5", false);
    EXPECT_FALSE(edit()->is_value_valid(id("e")));

    open("type=decimal value=-12.5 format='fdigits:1'");
    EXPECT_EQ(shown(), "-12.5");
    focus_on("o");
    EXPECT_EQ(shown(), "-12.5");
    focus_on("e");
    press(VK_END);
    // A trailing letter spoils the whole number: on leaving, the raw text is drawn instead of a
    // formatted -12.5.
    type("x");
    focus_on("o");
    EXPECT_EQ(shown(), "-12.5x");
    EXPECT_TRUE(has_attribute("invalid"));
    focus_on("e");
    press(VK_BACK);
    focus_on("o");
    // Leaving works out both marks afresh, so the repaired text loses "invalid" and has
    // "negative".
    EXPECT_FALSE(has_attribute("invalid"));
    EXPECT_TRUE(has_attribute("negative"));

    // A number typed into an empty decimal is drawn formatted once it is left, not taken for
    // an empty box.
    open("type=decimal");
    type("1234.5");
    focus_on("o");
    EXPECT_EQ(shown(), "1234.50");
    EXPECT_FALSE(edit()->cached_empty);
}

TEST_F(EditVariants, DecimalStepsByHalvesFromEmptyAndFollowsTheLocale) {
    open("type=decimal step=0.5 format='fdigits:2'");
    // An empty box steps from zero. The edited text keeps its leading zero, which the format then
    // leaves out of the drawn ".50".
    press(VK_UP);
    EXPECT_EQ(edited(), "0.5");
    focus_on("o");
    EXPECT_EQ(shown(), ".50");
    tool::value value;
    ASSERT_TRUE(edit()->get_value(v(), id("e"), value));
    EXPECT_DOUBLE_EQ(value.get_double(), 0.5);

    const struct {
        const char* locale;
        const char* shown;
    } locales[] = {{"C", "1234.50"}, {"en_US.UTF-8", "1,234.50"}, {"de_DE.UTF-8", "1.234,50"}};
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale);
        // Set before the page is opened. The value attribute is written with a point in each row;
        // the locale affects how it is drawn.
        ASSERT_TRUE(host_set_locale(l.locale));
        open("type=decimal value=1234.5", false);
        EXPECT_EQ(shown(), l.shown);
    }
    // The locale outlives the page, so it is put back for the tests that follow.
    ASSERT_TRUE(host_set_locale("C"));
}

TEST_F(EditVariants, CurrencyFormatsAndReadsBackWithoutLosingDigits) {
    const struct {
        const char* attributes;
        // By default the currency follows a positive amount but stands between the minus and the
        // digits of a negative one. Parentheses enclose the currency too, and currency-sep is the
        // decimal mark.
        const char* shown;
    } rows[] = {
        {"value=12.5 format='currency:$'", "12.50$"},
        {"value=-12.5 format='currency:$'", "-$12.50"},
        {"value=12.5 format='currency:$; currency-after:false'", "$12.50"},
        {"value=-12.5 format='currency:$; negative-sign:false'", "($12.50)"},
        {"value=1234.5 format='currency:\" EUR\"; currency-sep:\",\"; grouping-sep:.'",
         "1.234,50 EUR"},
        {"value=5 format='currency:{'", "{FORMAT ERROR}"},
    };
    for (const auto& r : rows) {
        open(std::string("type=currency ") + r.attributes, false);
        EXPECT_EQ(shown(), r.shown) << r.attributes;
    }
    open("type=currency value=-3 format='currency:$'", false);
    EXPECT_TRUE(has_attribute("negative"));
    tool::value value;
    ASSERT_TRUE(edit()->get_value(v(), id("e"), value));
    // Without the focus the value is the formatted text; with it, the text being edited, "-3".
    EXPECT_EQ(utf8(value.get_string()), "-$3.00");
    focus_on("e");
    ASSERT_TRUE(edit()->get_value(v(), id("e"), value));
    EXPECT_EQ(utf8(value.get_string()), "-3");

    // Digits the format does not show are not lost on the way out.
    open("type=currency value=1.005 format='currency:$'", false);
    // The double nearest to 1.005 lies just below it and would round to 1.00, so this row also
    // pins down rounding by the written digits.
    EXPECT_EQ(shown(), "1.01$");
    ASSERT_TRUE(edit()->get_value(v(), id("e"), value));
    // Unlike -3 above, the formatted text would lose a digit here, so the value is the original
    // text.
    EXPECT_EQ(utf8(value.get_string()), "1.005");

    open("type=currency value=12ab format='currency:$'");
    focus_on("o");
    // Leading digits aren't enough: the text stays as typed, without the currency, and counts as
    // invalid rather than as 12.
    EXPECT_EQ(shown(), "12ab");
    EXPECT_TRUE(has_attribute("invalid"));
    EXPECT_FALSE(has_attribute("negative"));
}
