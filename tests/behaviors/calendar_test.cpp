// The calendar in a window view: day grids checked against the table Python's calendar module
// gives (tools/gen/day_grids.py), the first day of the week, stepping and changing level,
// the today link and the value.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/date_calendar.h"
#include "core/tool_datetime.h"
#include "core/tool_utf.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "platform/user32/user32_input.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using behavior_test::behavior_window;
using html::block;

std::string utf8(const tool::ustring& t) {
    return tool::to_utf8(t).c_str();
}

class Calendar : public behavior_window {
protected:
    void open(const std::string& attributes) {
        page_text = "<html><head><style>body { margin: 0; font: 12px Tahoma; }</style></head>"
                    "<body><widget id=c type=calendar " +
                    attributes + "></widget></body></html>";
        load(page_text.c_str());
        ASSERT_TRUE(v()->set_focus_element(id("c"), 0));
        run_for(posted_work_delay);
    }
    html::calendar_ctl* calendar() {
        auto* b = dynamic_cast<html::calendar_ctl*>(id("c")->behaviors.ptr());
        EXPECT_NE(b, nullptr);
        return b;
    }
    block* first(const char16_t* selector) {
        int n = 0;
        while (selector[n])
            ++n;
        return html::select_first(id("c"), html::wchars(selector, n));
    }
    // The grid's cells as the generated table writes them: "D", or "D*" for another month.
    std::string day_cells() {
        block* table = first(u"table");
        if (!table) return "(no table)";
        std::string out;
        for (int r = 1; r < table->children.size(); ++r)
            for (auto& td : table->children[r]->children) {
                if (!out.empty()) out += " ";
                tool::ustring value = td->attributes.value_or_empty(html::attr_value);
                out += std::to_string(std::stoi(utf8(value).substr(8)));
                if (html::has_class_token(td.ptr(), "other-month")) out += "*";
            }
        return out;
    }
    std::string current() {
        block* cell = first(u"td:current");
        return cell ? utf8(cell->attributes.value_or_empty(html::attr_value)) : "(none)";
    }
    std::string caption_text(const char16_t* selector) {
        block* b = first(selector);
        return b ? text_of(b) : "(none)";
    }
    static std::string text_of(block* b) {
        tool::ustring t;
        b->get_text(t);
        return utf8(t);
    }
    void press(UINT k) {
        (void)host_key(k, true);
        (void)host_key(k, false);
        run_for(posted_work_delay);
    }

    std::string page_text;
};

TEST_F(Calendar, DayGridsAgreeWithPythonsCalendar) {
    std::ifstream table(std::string(VANTLE_TEST_DATA) + "/behaviors/day_grids.txt");
    ASSERT_TRUE(table.good());
    std::string line;
    int grids = 0;
    while (std::getline(table, line)) {
        std::istringstream words(line);
        std::string month, first_day;
        words >> month >> first_day;
        std::string days;
        std::getline(words, days);
        days = days.substr(1);
        SCOPED_TRACE(line);
        open("value=" + month + "-01 firstdayofweek=" + first_day);
        EXPECT_EQ(day_cells(), days);
        EXPECT_EQ(current(), month + "-01");
        ++grids;
    }
    EXPECT_EQ(grids, 48);
}

// The box is the content's: as wide as its narrowest layout (the grid), as high as the caption,
// the grid and the one-line status bar at that width, with nothing left below.
TEST_F(Calendar, TheBoxHoldsTheContentAtItsNarrowestWidth) {
    open("value=2024-03-05");
    block* c = id("c");
    block* table = first(u"table");
    block* bar = first(u"text.statusbar");
    block* caption = first(u"caption");
    ASSERT_TRUE(table && bar && caption);
    EXPECT_EQ(c->content_size.width, calendar()->width);
    EXPECT_EQ(c->content_size.height, calendar()->height);
    EXPECT_GE(calendar()->width, table->margin_box(v()).width());
    int bottom = bar->content_origin.y + bar->content_size.height + bar->paddings.bottom;
    EXPECT_LE(bottom, calendar()->height);
    EXPECT_GE(bottom, calendar()->height - 2);
    // One line each: the status bar no taller than a day row, the caption than two.
    block* row = table->children[1].ptr();
    EXPECT_LE(bar->content_size.height, row->border_box(v()).height());
    EXPECT_LT(caption->content_size.height, 2 * row->border_box(v()).height());
    // Attached again (a style change), the box stays the same.
    int width = calendar()->width, height = calendar()->height;
    calendar()->attach(v(), c);
    EXPECT_EQ(calendar()->width, width);
    EXPECT_EQ(calendar()->height, height);
}

TEST_F(Calendar, WeekendsAreOffAndTheFirstDayComesFromTheSetting) {
    open("value=2024-03-05 firstdayofweek=7");
    block* header = first(u"tr");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(text_of(header->children[0].ptr()), "Sun");
    EXPECT_EQ(current(), "2024-03-05");
    EXPECT_TRUE(html::has_class_token(first(u"td[value='2024-03-02']"), "off"));
    EXPECT_TRUE(html::has_class_token(first(u"td[value='2024-03-03']"), "off"));
    EXPECT_FALSE(html::has_class_token(first(u"td[value='2024-03-04']"), "off"));
    // Values outside 1..7 are ignored: the locale decides.
    std::string locale_first = utf8(tool::locale_day_name(tool::locale_first_day_of_week()));
    for (const char* ignored : {"0", "8", "x"}) {
        open(std::string("value=2024-03-05 firstdayofweek=") + ignored);
        EXPECT_EQ(text_of(first(u"tr")->children[0].ptr()), locale_first) << ignored;
    }
    // Year 999 is written with four digits.
    open("value=0999-03-05");
    EXPECT_EQ(current(), "0999-03-05");
}

TEST_F(Calendar, KeysStepDaysAndChangeMonthInPlace) {
    open("value=2024-01-31 firstdayofweek=1");
    block* cell_before = first(u"table")->children[1]->children[0].ptr();
    events.clear();
    press(VK_RIGHT);
    EXPECT_EQ(current(), "2024-02-01");
    EXPECT_EQ(caption_text(u"div.button.month"), "Feb");
    // The cells were updated, not made again.
    EXPECT_EQ(first(u"table")->children[1]->children[0].ptr(), cell_before);
    EXPECT_EQ(std::count(events.begin(), events.end(), "selection 1 c"), 1);
    press(VK_END);
    EXPECT_EQ(current(), "2024-02-29");
    press(VK_HOME);
    EXPECT_EQ(current(), "2024-02-01");
    press(VK_UP);
    EXPECT_EQ(current(), "2024-01-25");
    press(VK_NEXT);
    EXPECT_EQ(current(), "2024-02-25");
    // Enter at the day level is not the calendar's.
    press(VK_RETURN);
    EXPECT_EQ(calendar()->level, 0);
}

TEST_F(Calendar, YearLevelStepsIntoTheNeighbouringGrids) {
    open("value=2030-06-15");
    calendar()->level = 1;
    html::event_behavior up(id("c"), id("c"), html::ACTIVATE_CHILD, 1);
    ASSERT_TRUE(calendar()->on_event(v(), id("c"), up));
    EXPECT_EQ(calendar()->level, 2);
    EXPECT_EQ(caption_text(u"div.decade"), "2029-2040");
    EXPECT_EQ(current(), "2030-06-15");
    // 2030 is the grid's second cell here; go to a grid whose last cell is 2030.
    ASSERT_TRUE(calendar()->set_value(v(), id("c"), tool::value::make_string(u"2026-06-15")));
    EXPECT_EQ(caption_text(u"div.decade"), "2019-2030");
    press(VK_END);
    EXPECT_EQ(current(), "2029-06-15");
    press(VK_RIGHT);
    EXPECT_EQ(current(), "2030-06-15");
    // Right from the last cell draws the next grid, the cursor on 2031.
    press(VK_RIGHT);
    EXPECT_EQ(caption_text(u"div.decade"), "2029-2040");
    EXPECT_EQ(current(), "2031-06-15");
    // Down from the first cell of the last row (2027) goes to the next grid's first cell.
    ASSERT_TRUE(calendar()->set_value(v(), id("c"), tool::value::make_string(u"2027-06-15")));
    EXPECT_EQ(caption_text(u"div.decade"), "2019-2030");
    press(VK_DOWN);
    EXPECT_EQ(caption_text(u"div.decade"), "2029-2040");
    EXPECT_EQ(current(), "2029-06-15");
    // Enter opens the months of the year.
    press(VK_RETURN);
    EXPECT_EQ(calendar()->level, 1);
    EXPECT_EQ(caption_text(u"div.year"), "2029");
}

TEST_F(Calendar, TheTodayLinkAndTheValue) {
    open("value=2024-03-05");
    tool::value got;
    ASSERT_TRUE(calendar()->get_value(v(), id("c"), got));
    EXPECT_EQ(got.type(), uint32_t(tool::type_date));
    EXPECT_EQ(utf8(got.to_string()), "2024-03-05");
    EXPECT_FALSE(calendar()->set_value(v(), id("c"), tool::value::make_string(u"2024-13-01")));
    EXPECT_EQ(current(), "2024-03-05");
    html::date_fields now;
    now.set_today();
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(calendar()->set_value(v(), id("c"), tool::value::make_string(u"2024-03-05")));
        block* link = first(u"span.today");
        ASSERT_NE(link, nullptr);
        // The link's word is the common controls' string 4163.
        EXPECT_EQ(caption_text(u"span.today-caption"), "Today");
        // A press and release on the link (the window's hit test ends at the status bar).
        html::event_mouse down(link, 0, 0, 1, 0), up_event(link, 0, 0, 1, 0);
        down.event_code = html::MOUSE_DOWN;
        up_event.event_code = html::MOUSE_UP;
        EXPECT_FALSE(calendar()->on_mouse(v(), id("c"), down));
        EXPECT_TRUE(calendar()->on_mouse(v(), id("c"), up_event));
        run_for(posted_work_delay);
        EXPECT_EQ(calendar()->date.format(), now.format());
        EXPECT_EQ(calendar()->level, level);
        if (level == 0) {
            EXPECT_EQ(current(), utf8(now.format()));
        }
        html::event_behavior up(id("c"), id("c"), html::ACTIVATE_CHILD, 1);
        (void)calendar()->on_event(v(), id("c"), up);
    }
    // Without a value the calendar shows today.
    open("");
    EXPECT_EQ(current(), utf8(now.format()));
}

} // namespace
