// The masked edit in a window view: masks in text and field-array form, the value both ways,
// typing, stepping and wrapping per field type, validity, keys, the clipboard and the wheel.
#include "tests/behaviors/behavior_fixtures.h"

#include "api/include/vantle_window.h"
#include "behaviors/edit_variants.h"
#include "behaviors/masked_edit.h"
#include "core/tool_utf.h"
#include "dom/html_blocks.h"
#include "dom/html_state.h"
#include "platform/host/host_sound.h"
#include "view/clipboard/clipboard.h"

namespace {

using behavior_test::behavior_window;
using html::block;
using html::masked_edit_ctl;

std::string utf8(const tool::ustring& t) {
    return tool::to_utf8(t).c_str();
}

tool::value text(const char* t) {
    return tool::value::make_string(tool::ustring(t));
}

// {"type": "integer", "width": w, "max": max} and the like, from name and value pairs.
tool::value description(std::initializer_list<std::pair<const char*, tool::value>> pairs) {
    tool::value map = tool::value::make_map();
    for (const auto& p : pairs)
        map.set_item(text(p.first), p.second);
    return map;
}

class MaskedEdit : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        host_set_beep_hook([this](uint32_t type) {
            if (type == 0x30) ++beeps;
        });
    }
    void TearDown() override {
        host_set_beep_hook(nullptr);
        behavior_window::TearDown();
    }
    void open(const std::string& attributes, const std::string& more = "") {
        page_text = "<html><head><style>body { margin: 0; font: 16px Tahoma; }</style></head>"
                    "<body><input id=e type=masked " +
                    attributes + "><br><input id=o>" + more + "</body></html>";
        load(page_text.c_str());
        ASSERT_TRUE(v()->set_focus_element(id("e"), 0));
        run_for(posted_work_delay);
        beeps = 0;
    }
    masked_edit_ctl* masked() {
        block* e = id("e");
        auto* b = e ? dynamic_cast<masked_edit_ctl*>(e->behaviors.ptr()) : nullptr;
        EXPECT_NE(b, nullptr);
        return b;
    }
    std::string value() {
        tool::value got;
        EXPECT_TRUE(masked()->get_value(v(), id("e"), got));
        return got.is_string() ? utf8(got.get_string()) : "(" + utf8(got.to_string()) + ")";
    }
    std::string field(int i) {
        const auto& t = masked()->fields[i].text;
        return utf8(tool::ustring(t.head(), t.size()));
    }
    bool call(const char* method, const tool::value& argument) {
        tool::value result;
        return masked()->call_method_by_name(v(), id("e"), method, &argument, 1, result) &&
               result.get_bool();
    }
    void set_mask(std::initializer_list<tool::value> items) {
        tool::value array = tool::value::make_array(0);
        for (const tool::value& item : items)
            array.array_push(item);
        ASSERT_TRUE(call("mask", array));
    }
    void type(const char* characters) {
        for (const char* c = characters; *c; ++c)
            (void)host_char(char32_t(*c));
        run_for(posted_work_delay);
    }
    void press(UINT k, UINT modifier = 0) {
        if (modifier) (void)host_key(modifier, true);
        (void)host_key(k, true);
        (void)host_key(k, false);
        if (modifier) (void)host_key(modifier, false);
        run_for(posted_work_delay);
    }
    bool invalid() {
        return id("e")->attributes.contains(uint32_t(html::attribute_id_by_cstr("invalid")));
    }

    std::string page_text;
    int beeps = 0;
};

TEST_F(MaskedEdit, TextMasksSplitIntoFieldsAndSkipSeparatorsOfTheText) {
    open("mask='##/##/####' value='12/05/2024'");
    ASSERT_EQ(masked()->fields.size(), 3);
    ASSERT_EQ(masked()->segments.size(), 4);
    EXPECT_EQ(field(0), "12");
    EXPECT_EQ(field(1), "05");
    EXPECT_EQ(field(2), "2024");
    EXPECT_EQ(value(), "12052024");
    EXPECT_FALSE(id("e")->attributes.contains(uint32_t(html::attribute_id_by_cstr("invalid"))));

    // Characters that are neither letters nor digits are skipped, not read as separators.
    open("mask='##/##' value='1/5'");
    EXPECT_EQ(field(0), "15");
    EXPECT_EQ(field(1), "");
    EXPECT_EQ(value(), "15  ");

    // A run of integer positions longer than nine goes on as a further field.
    open("mask='000000000000'");
    ASSERT_EQ(masked()->fields.size(), 2);
    EXPECT_EQ(masked()->fields[0].width, 9);
    EXPECT_EQ(masked()->fields[1].width, 3);
}

TEST_F(MaskedEdit, TypingFillsFieldsMovesOnAndBeepsAtRefusedCharacters) {
    open("mask='##-@@'");
    type("12");
    EXPECT_EQ(masked()->current_field, 1);
    type("5");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(field(1), "");
    type("ab");
    EXPECT_EQ(field(1), "ab");
    EXPECT_EQ(masked()->current_field, 1);
    // A full text field restarts with the typed character.
    type("c");
    EXPECT_EQ(field(1), "c");
    EXPECT_EQ(beeps, 0 + 1);
    // Left at the first field and Right at the last are not the mask's.
    press(VK_RIGHT);
    EXPECT_EQ(masked()->current_field, 1);
    press(VK_LEFT);
    press(VK_LEFT);
    EXPECT_EQ(masked()->current_field, 0);
    press('A', VK_CONTROL);
    EXPECT_EQ(masked()->current_field, -1);
    press(VK_LEFT);
    EXPECT_EQ(masked()->current_field, 1);
}

TEST_F(MaskedEdit, IntegerFieldsKeepWithinTheirBoundsAndWrapWhenStepped) {
    open("mask='##'");
    set_mask({description({{"type", text("integer")},
                           {"width", tool::value::make_int(2)},
                           {"max", tool::value::make_int(12)},
                           {"min", tool::value::make_int(1)}}),
              text(":"),
              description({{"type", text("integer")}, {"width", tool::value::make_int(3)}}),
              description({{"type", text("integer")}, {"width", tool::value::make_int(12)}})});
    ASSERT_EQ(masked()->fields.size(), 3);
    EXPECT_EQ(masked()->fields[2].width, 9);
    EXPECT_EQ(utf8(masked()->mask), "##:###" + std::string(9, '#'));
    // 19 is past the maximum: the text becomes the smaller of the typed 9 and 12.
    type("19");
    EXPECT_EQ(field(0), "9");
    masked()->current_field = 0;
    press(VK_UP);
    EXPECT_EQ(field(0), "10");
    press(VK_END);
    EXPECT_EQ(field(0), "12");
    press(VK_UP);
    EXPECT_EQ(field(0), "1");
    press(VK_HOME);
    EXPECT_EQ(field(0), "1");
    press(VK_DOWN);
    EXPECT_EQ(field(0), "12");
    // Without bounds a width of 3 steps between 0 and 999; nine digits at most never overflow.
    masked()->current_field = 1;
    press(VK_DOWN);
    EXPECT_EQ(field(1), "999");
    press(VK_UP);
    EXPECT_EQ(field(1), "0");
    masked()->current_field = 2;
    press(VK_END);
    EXPECT_EQ(field(2), "999999999");
    // The array form gives the value as an array of numbers.
    tool::value got;
    ASSERT_TRUE(masked()->get_value(v(), id("e"), got));
    ASSERT_TRUE(got.is_array());
    EXPECT_EQ(got.get_element(0).get_int(), 12);
    EXPECT_EQ(got.get_element(2).get_int(), 999999999);
}

// Bounds a field's digits cannot show are held to the field: stepping never writes a number
// wider than it, and a field of width 0 (or none left in the mask) takes nothing.
TEST_F(MaskedEdit, BoundsWiderThanTheFieldAndEmptyFieldsStayWithinTheirWidth) {
    open("mask='##'");
    set_mask({description({{"type", text("integer")},
                           {"width", tool::value::make_int(2)},
                           {"max", tool::value::make_int(1000)}}),
              text(":"),
              description({{"type", text("integer")},
                           {"width", tool::value::make_int(1)},
                           {"min", tool::value::make_int(500)}}),
              text(":"),
              description({{"type", text("text")}, {"width", tool::value::make_int(0)}})});
    ASSERT_EQ(masked()->fields.size(), 3);
    masked()->current_field = 0;
    press(VK_END);
    EXPECT_EQ(field(0), "99");
    press(VK_UP);
    EXPECT_EQ(field(0), "0");
    // A minimum past the field's digits: the typed digit stays, steps keep to one digit.
    masked()->current_field = 1;
    type("3");
    EXPECT_EQ(field(1), "3");
    masked()->current_field = 1;
    press(VK_HOME);
    EXPECT_EQ(field(1), "9");
    masked()->current_field = 2;
    type("a");
    EXPECT_EQ(masked()->fields[2].text.size(), 0);
}

TEST_F(MaskedEdit, ChoiceFieldsStepAndTakeTheirFirstLetter) {
    open("mask='##'");
    tool::value months = tool::value::make_array(0);
    for (const char* m : {"Jan", "Feb", "Mar"})
        months.array_push(text(m));
    set_mask({months, text(" "),
              description({{"type", text("integer")}, {"width", tool::value::make_int(4)}})});
    ASSERT_EQ(masked()->fields[0].width, 3);
    tool::value two = tool::value::make_array(0);
    two.array_push(text("Feb"));
    two.array_push(tool::value::make_int(2024));
    ASSERT_TRUE(masked()->set_value(v(), id("e"), two));
    EXPECT_EQ(field(0), "Feb");
    EXPECT_EQ(field(1), "2024");
    masked()->current_field = 0;
    press(VK_UP);
    EXPECT_EQ(field(0), "Mar");
    press(VK_UP);
    EXPECT_EQ(field(0), "Jan");
    press(VK_END);
    EXPECT_EQ(field(0), "Mar");
    masked()->current_field = 0;
    type("j");
    EXPECT_EQ(field(0), "Jan");
    // Letters no choice starts with are refused.
    masked()->current_field = 0;
    type("q");
    EXPECT_EQ(field(0), "Jan");
    EXPECT_EQ(beeps, 1);
    // An array of the wrong size falls back to the text: its letters and digits in order.
    tool::value one = tool::value::make_array(0);
    one.array_push(text("Mar"));
    ASSERT_TRUE(masked()->set_value(v(), id("e"), one));
    EXPECT_EQ(field(0), "");
}

TEST_F(MaskedEdit, InvalidComesAndGoesWithEdits) {
    open("mask='##'");
    set_mask({description({{"type", text("integer")},
                           {"width", tool::value::make_int(2)},
                           {"min", tool::value::make_int(10)},
                           {"max", tool::value::make_int(20)}})});
    EXPECT_FALSE(invalid());
    // 05 completes a number below the minimum: typing takes the larger of 5 and 10.
    type("05");
    EXPECT_EQ(field(0), "10");
    EXPECT_FALSE(invalid());
    masked()->current_field = 0;
    press(VK_BACK);
    press(VK_BACK);
    type("9");
    EXPECT_TRUE(invalid());
    type("9");
    // 99 is past the maximum: the smaller of 9 and 20.
    EXPECT_EQ(field(0), "9");
    EXPECT_TRUE(invalid());
    type("2");
    EXPECT_EQ(field(0), "2");
    EXPECT_TRUE(invalid());
    masked()->current_field = 0;
    press(VK_END);
    EXPECT_EQ(field(0), "20");
    EXPECT_FALSE(invalid());
}

TEST_F(MaskedEdit, SelectAllBackspaceAndTheClipboard) {
    open("mask='##/##' value='1234'");
    press('A', VK_CONTROL);
    // With every field filled the whole value is cleared.
    press(VK_BACK);
    EXPECT_EQ(value(), "    ");
    // With an empty field, select all and Backspace do nothing.
    type("12");
    press('A', VK_CONTROL);
    press(VK_BACK);
    EXPECT_EQ(field(0), "12");

    ASSERT_TRUE(masked()->set_value(v(), id("e"), text("3456")));
    ASSERT_TRUE(html::clipboard_write_text(u"old", 3));
    // Control+Insert cuts.
    press(VK_INSERT, VK_CONTROL);
    tool::ustring got;
    ASSERT_TRUE(html::clipboard_read_text(got));
    EXPECT_EQ(utf8(got), "3456");
    EXPECT_EQ(value(), "    ");
    // Shift+Insert pastes.
    press(VK_INSERT, VK_SHIFT);
    EXPECT_EQ(value(), "3456");
    // The paste method needs a true argument to paste, and answers whether it could.
    EXPECT_TRUE(call("paste", tool::value::make_bool(false)));
    EXPECT_TRUE(call("copy", tool::value::make_bool(false)));
}

// A remote document's "paste" method reads the clipboard only when the window grants it, as
// the edit box's does; the user's own keys always paste.
TEST_F(MaskedEdit, RemoteDocumentsPasteByMethodOnlyWhenGranted) {
    ASSERT_TRUE(load_html("<html><body><input id=e type=masked mask='##/##'></body></html>",
                          "http://example.com/page.htm"));
    ASSERT_TRUE(v()->set_focus_element(id("e"), 0));
    run_for(posted_work_delay);
    ASSERT_TRUE(html::clipboard_write_text(u"1234", 4));
    EXPECT_FALSE(call("paste", tool::value::make_bool(true)));
    EXPECT_EQ(value(), "    ");
    press('V', VK_CONTROL);
    EXPECT_EQ(value(), "1234");
    ASSERT_TRUE(masked()->set_value(v(), id("e"), text("")));
    v()->remote_script_features = VANTLE_FEATURE_CLIPBOARD;
    EXPECT_TRUE(call("paste", tool::value::make_bool(true)));
    EXPECT_EQ(value(), "1234");
}

TEST_F(MaskedEdit, ReadOnlyStillCopiesButDoesNotChange) {
    open("mask='##' value='42' readonly");
    ASSERT_TRUE(html::clipboard_write_text(u"old", 3));
    press('C', VK_CONTROL);
    tool::ustring got;
    ASSERT_TRUE(html::clipboard_read_text(got));
    EXPECT_EQ(utf8(got), "42");
    for (UINT k : {UINT(VK_DELETE), UINT(VK_BACK), UINT(VK_UP)})
        press(k);
    press('X', VK_CONTROL);
    type("7");
    EXPECT_EQ(value(), "42");
    EXPECT_EQ(beeps, 0);

    // Its context menu offers copy, not cut or paste; undo never.
    open("mask='##' value='42' readonly",
         "<menu id=m><li id=cut command='behavior:edit:cut'>Cut</li>"
         "<li id=copy command='behavior:edit:copy'>Copy</li>"
         "<li id=paste command='behavior:edit:paste'>Paste</li>"
         "<li id=undo command='behavior:edit:undo'>Undo</li></menu>");
    html::event_behavior setup(id("m"), id("e"), html::CONTEXT_MENU_SETUP, 0);
    EXPECT_TRUE(masked()->on_event(v(), id("e"), setup));
    auto disabled = [&](const char* name) { return id(name)->state.has(html::STATE_DISABLED); };
    EXPECT_TRUE(disabled("cut"));
    EXPECT_FALSE(disabled("copy"));
    EXPECT_TRUE(disabled("paste"));
    EXPECT_TRUE(disabled("undo"));
}

TEST_F(MaskedEdit, TheWheelStepsTheFieldUnderTheCursor) {
    open("mask='00:00' value='0105'");
    ASSERT_GT(masked()->fields[1].left_x, 0);
    block* e = id("e");
    gool::rect box = e->box_rect_in_view(v());
    gool::rect content = e->content_rect(v());
    int offset = box.left + content.left;
    int x = offset + (masked()->fields[1].left_x + masked()->fields[1].right_x) / 2;
    run({"at " + std::to_string(x) + " " + std::to_string((box.top + box.bottom) / 2),
         "wheel 120"});
    EXPECT_EQ(masked()->current_field, 1);
    EXPECT_EQ(field(1), "6");
    run({"wheel -120", "wheel -120"});
    EXPECT_EQ(field(1), "4");
    EXPECT_EQ(field(0), "01");
}

TEST_F(MaskedEdit, ACaptionIsNotFocusableAndLongMasksAreCut) {
    open("mask='##'");
    EXPECT_TRUE(masked()->is_focusable(id("e")));
    EXPECT_TRUE(call("mask", text(std::string(5000, '_').c_str())));
    EXPECT_EQ(masked()->mask.length(), html::masked_mask_max_length);
    int positions = 0;
    for (const auto& f : masked()->fields) {
        EXPECT_LE(f.width, html::masked_text_max_width);
        positions += f.width;
    }
    EXPECT_EQ(positions, html::masked_mask_max_length);
    tool::handle<block> caption(html::create_element(html::tag_caption));
    EXPECT_FALSE(masked()->is_focusable(caption.ptr()));
}

} // namespace
