// The date input in a window view: the caption's fields in the locale's order, the date
// arithmetic of stepped fields checked against a table from Python's datetime, "invalid"
// after edits, and the popup calendar opened, navigated, restored and closed by a click.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/date_calendar.h"
#include "behaviors/date_input_ctl.h"
#include "behaviors/masked_edit.h"
#include "core/tool_utf.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "platform/host/host_locale.h"
#include "platform/user32/user32_input.h"

#include <algorithm>

namespace {

using behavior_test::behavior_window;
using html::block;
using html::date_ctl;

std::string utf8(const tool::ustring& t) {
    return tool::to_utf8(t).c_str();
}

class DateInput : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        ASSERT_TRUE(host_set_locale("de_DE.UTF-8"));
    }
    void TearDown() override {
        (void)host_set_locale("C");
        behavior_window::TearDown();
    }
    void open(const std::string& attributes) {
        page_text = "<html><head><style>body { margin: 0; font: 12px Tahoma; }</style></head>"
                    "<body><input id=d type=date " +
                    attributes + "><input id=o></body></html>";
        load(page_text.c_str());
        ASSERT_TRUE(v()->set_focus_element(id("d"), 0));
        run_for(posted_work_delay);
    }
    date_ctl* date() {
        auto* b = dynamic_cast<date_ctl*>(id("d")->behaviors.ptr());
        EXPECT_NE(b, nullptr);
        return b;
    }
    html::masked_edit_ctl* caption() {
        block* c = html::find_caption_child(id("d"));
        auto* b = c ? dynamic_cast<html::masked_edit_ctl*>(c->behaviors.ptr()) : nullptr;
        EXPECT_NE(b, nullptr);
        return b;
    }
    std::string field(int i) {
        const auto& t = caption()->fields[i].text;
        return utf8(tool::ustring(t.head(), t.size()));
    }
    std::string value() {
        tool::value got;
        EXPECT_TRUE(date()->get_value(v(), id("d"), got));
        return got.is_undefined() ? "undefined" : utf8(got.to_string());
    }
    void press(UINT k, UINT modifier = 0) {
        if (modifier) (void)host_key(modifier, true);
        (void)host_key(k, true);
        (void)host_key(k, false);
        if (modifier) (void)host_key(modifier, false);
        run_for(posted_work_delay);
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c)
            (void)host_char(char32_t(*c));
        run_for(posted_work_delay);
    }
    bool invalid() {
        return id("d")->attributes.contains(uint32_t(html::attribute_id_by_cstr("invalid")));
    }

    std::string page_text;
};

TEST_F(DateInput, FieldsFollowTheLocaleOrder) {
    open("value=2024-03-05");
    EXPECT_EQ(utf8(caption()->mask), "##.##.####");
    EXPECT_EQ(field(0), "05");
    EXPECT_EQ(field(1), "03");
    EXPECT_EQ(field(2), "2024");
    EXPECT_EQ(value(), "2024-03-05");
    open("value=2024-13-05");
    EXPECT_EQ(field(0), "");
    EXPECT_EQ(value(), "undefined");
}

TEST_F(DateInput, SteppedFieldsFollowTheCalendar) {
    // Python's datetime: 2024-01-31 + 1 day, 2024-03-01 - 1 day, 2023-12-31 + 1 day,
    // 2024-02-29 + 1 year gives no date, so the day carries (2025-03-01).
    const struct {
        const char* from;
        int field;
        UINT key;
        const char* after;
    } rows[] = {
        {"2024-01-31", 0, VK_UP, "2024-02-01"},  {"2024-03-01", 0, VK_DOWN, "2024-02-29"},
        {"2023-12-31", 0, VK_UP, "2024-01-01"},  {"2024-12-15", 1, VK_UP, "2025-01-15"},
        {"2024-01-31", 1, VK_UP, "2024-03-02"},  {"2024-02-29", 2, VK_UP, "2025-03-01"},
        {"2024-02-10", 0, VK_END, "2024-02-29"}, {"2024-02-10", 1, VK_HOME, "2024-01-10"},
        {"0001-05-05", 2, VK_DOWN, "undefined"},
    };
    open("value=2024-01-31");
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " field " + std::to_string(r.field));
        ASSERT_TRUE(
            date()->set_value(v(), id("d"), tool::value::make_string(tool::ustring(r.from))));
        caption()->current_field = r.field;
        press(r.key);
        EXPECT_EQ(value(), r.after);
    }
}

TEST_F(DateInput, InvalidComesAndGoes) {
    open("value=2024-02-10");
    caption()->current_field = 0;
    type("30");
    EXPECT_TRUE(invalid());
    EXPECT_EQ(value(), "undefined");
    events.clear();
    caption()->current_field = 0;
    type("28");
    EXPECT_FALSE(invalid());
    EXPECT_EQ(value(), "2024-02-28");
    run_for(posted_work_delay);
    EXPECT_NE(std::find(events.begin(), events.end(), "selection 1 d"), events.end());
}

TEST_F(DateInput, TheButtonOpensThePopup) {
    // Wide enough for its caption, so that the button lies inside the box.
    open("value=2024-03-05 style='width: 200px'");
    gool::point p = centre(date_ctl::button(id("d")));
    run({"at " + std::to_string(p.x) + " " + std::to_string(p.y),
         "downat " + std::to_string(p.x) + " " + std::to_string(p.y), "up"});
    EXPECT_NE(date_ctl::open_calendar(id("d")), nullptr);
}

TEST_F(DateInput, ThePopupCalendarOpensRestoresAndCloses) {
    open("value=2024-03-05");
    press(VK_DOWN, VK_CONTROL);
    block* calendar = date_ctl::open_calendar(id("d"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_NE(dynamic_cast<html::calendar_ctl*>(calendar->behaviors.ptr()), nullptr);
    // Keys go to the calendar while the popup is open; each step sets the date.
    press(VK_RIGHT);
    EXPECT_EQ(value(), "2024-03-06");
    EXPECT_NE(date_ctl::open_calendar(id("d")), nullptr);
    // Escape restores the date it opened with.
    press(VK_ESCAPE);
    EXPECT_EQ(date_ctl::popup(id("d")), nullptr);
    EXPECT_EQ(value(), "2024-03-05");
    // A click on a day sets it and closes the popup.
    press(VK_RETURN);
    calendar = date_ctl::open_calendar(id("d"));
    ASSERT_NE(calendar, nullptr);
    block* day = html::select_first(calendar, html::wchars(u"td[value='2024-03-14']", 22));
    ASSERT_NE(day, nullptr);
    // The press and release on the day, given to the calendar (the popup is a window of its
    // own).
    auto* behaviour = dynamic_cast<html::calendar_ctl*>(calendar->behaviors.ptr());
    ASSERT_NE(behaviour, nullptr);
    html::event_mouse down(day, 0, 0, 1, 0), up(day, 0, 0, 1, 0);
    down.event_code = html::MOUSE_DOWN;
    up.event_code = html::MOUSE_UP;
    (void)behaviour->on_mouse(v(), calendar, down);
    EXPECT_TRUE(behaviour->on_mouse(v(), calendar, up));
    run_for(posted_work_delay);
    run_for(posted_work_delay);
    EXPECT_EQ(value(), "2024-03-14");
    block* left = date_ctl::popup(id("d"));
    EXPECT_TRUE(!left || !left->state.has(html::STATE_POPUP));
}

} // namespace
