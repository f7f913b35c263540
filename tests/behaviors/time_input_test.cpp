// The time input in a window view: the caption's masks for the 24- and 12-hour clocks, the
// value written and read both ways, the clock arithmetic of stepped fields, the buttons, and
// a caption of the wrong shape read as no time.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/date_time_ctl.h"
#include "behaviors/masked_edit.h"
#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "platform/host/host_locale.h"
#include "platform/user32/user32_input.h"

namespace {

using behavior_test::behavior_window;
using html::block;
using html::time_ctl;
using html::time_fields;

// Opens a page with one time input under a chosen host locale and checks it at two levels: through
// the live element, with keys, button events and values, and through the static functions of
// time_ctl, which turn hours, minutes and seconds into caption items and back. The locale decides
// the clock's layout, so each test sets it before it opens the page. The caption is a block of its
// own with a masked edit behaviour, and its current_field selects the field that a key or button
// changes.
std::string utf8(const tool::ustring& t) {
    return tool::to_utf8(t).c_str();
}

class TimeInput : public behavior_window {
protected:
    // The locale is set on the host and not on the window, so it is put back here; otherwise the
    // next test would start with this one's clock.
    void TearDown() override {
        (void)host_set_locale("C");
        behavior_window::TearDown();
    }
    // The attributes go into the tag as they are, without quotes added. Calling open again loads a
    // fresh page, so pointers taken from the earlier one must not be used. The text is a member,
    // so the characters given to load outlive this call.
    void open(const std::string& attributes) {
        page_text = "<html><head><style>body { margin: 0; font: 12px Tahoma; }</style></head>"
                    "<body><input id=t type=time " +
                    attributes + "><input id=o></body></html>";
        load(page_text.c_str());
        ASSERT_TRUE(v()->set_focus_element(id("t"), 0));
        run_for(posted_work_delay);
    }
    time_ctl* time() {
        auto* b = dynamic_cast<time_ctl*>(id("t")->behaviors.ptr());
        EXPECT_NE(b, nullptr);
        return b;
    }
    html::masked_edit_ctl* caption() {
        // The caption may be null, so it is checked before its behaviour chain is read; the cast
        // also gives null if the chain starts with another type.
        block* c = time_ctl::caption(id("t"));
        auto* b = c ? dynamic_cast<html::masked_edit_ctl*>(c->behaviors.ptr()) : nullptr;
        EXPECT_NE(b, nullptr);
        return b;
    }
    std::string mask() { return utf8(caption()->mask); }
    // The value as "HH:MM[:SS]", or "undefined".
    std::string value() {
        tool::value got;
        EXPECT_TRUE(time()->get_value(v(), id("t"), got));
        if (got.is_undefined()) return "undefined";
        return utf8(got.to_string());
    }
    // Posted work runs after the key goes up, so a value read next already includes the key's
    // effect.
    void press(UINT k) {
        (void)host_key(k, true);
        (void)host_key(k, false);
        run_for(posted_work_delay);
    }

    std::string page_text;
};

TEST_F(TimeInput, TwentyFourHourMasksAndValues) {
    ASSERT_TRUE(host_set_locale("de_DE.UTF-8"));
    open("value=13:05:09");
    EXPECT_EQ(mask(), "##:##:##");
    EXPECT_EQ(value(), "13:05:09");
    open("value=13:05:09 no-seconds");
    // no-seconds drops the field from the mask and from the value: 13:05:09 reads back as 13:05.
    EXPECT_EQ(mask(), "##:##");
    EXPECT_EQ(value(), "13:05");
    // Without a value the input is empty; an empty text empties it again.
    open("");
    EXPECT_EQ(value(), "undefined");
    bool empty = false;
    ASSERT_TRUE(time()->is_empty(id("t"), empty));
    EXPECT_TRUE(empty);
    ASSERT_TRUE(time()->set_value(v(), id("t"), tool::value::make_string(u"07:30")));
    // The input has a seconds field, so a text without seconds gets 00 there.
    EXPECT_EQ(value(), "07:30:00");
    ASSERT_TRUE(time()->set_value(v(), id("t"), tool::value::make_string(u"")));
    EXPECT_EQ(value(), "undefined");
}

TEST_F(TimeInput, TwelveHourTablesBothWays) {
    ASSERT_TRUE(host_set_locale("en_US.UTF-8"));
    open("value=00:30 no-seconds");
    time_ctl::clock c = time_ctl::clock_of(v(), id("t"));
    ASSERT_TRUE(c.twelve_hours);
    EXPECT_EQ(mask(), "##:## __");
    // Hours 0 and 12 both show 12, so only the designator tells them apart; 13 shows 1 with pm.
    const struct {
        int hour;
        int shown;
        bool pm;
    } rows[] = {{0, 12, false}, {1, 1, false}, {11, 11, false},
                {12, 12, true}, {13, 1, true}, {23, 11, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.hour);
        // Without seconds the items are hour, minute and designator, at 0, 1 and 2.
        tool::value items = time_ctl::caption_value(c, time_fields{r.hour, 30, 0});
        EXPECT_EQ(items.get_element(0).get_int(), r.shown);
        EXPECT_EQ(items.get_element(2).get_string(), r.pm ? c.pm : c.am);
        time_fields back;
        EXPECT_TRUE(time_ctl::read_value(c, items, back));
        EXPECT_EQ(back.hour, r.hour);
    }
    EXPECT_EQ(value(), "00:30");
    ASSERT_TRUE(time()->set_value(v(), id("t"), tool::value::make_string(u"12:30")));
    EXPECT_EQ(value(), "12:30");
}

TEST_F(TimeInput, TheDesignatorStandsWhereTheLocalePutsIt) {
    // zh_HK writes a 12-hour clock with the designator first.
    ASSERT_TRUE(host_set_locale("zh_HK.UTF-8"));
    open("value=13:05 no-seconds");
    time_ctl::clock c = time_ctl::clock_of(v(), id("t"));
    ASSERT_TRUE(c.twelve_hours);
    EXPECT_TRUE(c.designator_first);
    // Positions count caption items: a leading designator moves the hour to 1 and the minute to 2.
    EXPECT_EQ(c.designator_at, 0);
    EXPECT_EQ(c.hour_at, 1);
    EXPECT_EQ(c.minute_at, 2);
    EXPECT_EQ(mask(), "__ ##:##");
    tool::value items = time_ctl::caption_value(c, time_fields{13, 5, 0});
    EXPECT_EQ(items.get_element(0).get_string(), c.pm);
    EXPECT_EQ(items.get_element(1).get_int(), 1);
    EXPECT_EQ(items.get_element(2).get_int(), 5);
    EXPECT_EQ(value(), "13:05");
    // A right-to-left element puts it on the other side.
    open("value=13:05 no-seconds dir=rtl");
    EXPECT_FALSE(time_ctl::clock_of(v(), id("t")).designator_first);
}

TEST_F(TimeInput, SteppedFieldsCarryThroughTheClock) {
    ASSERT_TRUE(host_set_locale("de_DE.UTF-8"));
    open("value=10:59:30");
    // Field 1 is the minute. Up from 59 gives 00 and carries into the hour, while the seconds
    // stay: 10:59:30 becomes 11:00:30.
    caption()->current_field = 1;
    press(VK_UP);
    EXPECT_EQ(value(), "11:00:30");
    caption()->current_field = 0;
    ASSERT_TRUE(time()->set_value(v(), id("t"), tool::value::make_string(u"00:10:00")));
    // Chosen again after set_value, so the step does not depend on where the write left the field.
    caption()->current_field = 0;
    // Down from hour 0 wraps to 23 and leaves the minutes alone.
    press(VK_DOWN);
    EXPECT_EQ(value(), "23:10:00");
    // End takes a field to its highest value; the hour is already 23, so only the later press on
    // the seconds shows a change.
    press(VK_END);
    EXPECT_EQ(value(), "23:10:00");
    caption()->current_field = 2;
    press(VK_END);
    EXPECT_EQ(value(), "23:10:59");
    // The plus and minus buttons act as Up and Down in the current field.
    caption()->current_field = 0;
    // Children 1 and 2 of the input are the plus and minus buttons. The event goes straight to
    // on_event, with no mouse involved.
    html::event_behavior plus(id("t")->children[1].ptr(), id("t")->children[1].ptr(),
                              html::BUTTON_PRESS, 0);
    EXPECT_TRUE(time()->on_event(v(), id("t"), plus));
    EXPECT_EQ(value(), "00:10:59");
    html::event_behavior minus(id("t")->children[2].ptr(), id("t")->children[2].ptr(),
                               html::BUTTON_PRESS, 0);
    EXPECT_TRUE(time()->on_event(v(), id("t"), minus));
    EXPECT_EQ(value(), "23:10:59");
}

TEST_F(TimeInput, ACaptionOfTheWrongShapeIsNoTime) {
    ASSERT_TRUE(host_set_locale("de_DE.UTF-8"));
    open("value=08:15:00");
    time_ctl::clock c = time_ctl::clock_of(v(), id("t"));
    time_fields t;
    // Two items for a clock of three fields: the count alone makes the read fail.
    tool::value two = tool::value::make_array(0);
    two.array_push(tool::value::make_int(8));
    two.array_push(tool::value::make_int(15));
    EXPECT_FALSE(time_ctl::read_value(c, two, t));
    EXPECT_EQ(t.hour, -1);
    // A string is refused even though it spells a valid time; read_value wants the array of items.
    EXPECT_FALSE(time_ctl::read_value(c, tool::value::make_string(u"08:15:00"), t));
    // A field emptied in the caption leaves no time.
    caption()->current_field = 1;
    // One Backspace for each of the two minute digits. The hour and seconds are still there, yet
    // the whole value becomes undefined.
    press(VK_BACK);
    press(VK_BACK);
    EXPECT_EQ(value(), "undefined");
}

} // namespace
