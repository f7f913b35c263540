// The calendar's four views: the HTML of each level's caption, grid and status bar, the day
// grid updated in place when the month changes, selection, and the steps of each level.
#include "behaviors/date_calendar.h"

#include "behaviors/edit_ctl.h"
#include "core/tool_datetime.h"
#include "core/tool_slice.h"
#include "core/tool_utf.h"
#include "dom/html_element.h"
#include "dom/html_select.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "platform/kernel32/kernel32_library.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <algorithm>

namespace html {

namespace {

// Writes each level's caption, grid and status bar as HTML and moves the current date through it.
// The date text ties the parts together: grids store it in each td's value attribute, and
// select_date finds the cell again by that exact text, so both sides must use the same format. The
// views share owner->date, which select_date and refresh set. A move that leaves the grid shown
// has to refresh first and select afterwards, since selection needs the new cell to exist. Clicks
// are told apart by the class names written into the markup.
tool::string date_text(const date_fields& d) {
    return tool::string::format("%04u-%02u-%02u", d.year, d.month, d.day);
}

date_fields today() {
    date_fields t;
    t.set_today();
    return t;
}

date_fields fields_at(int64_t ticks) {
    date_fields d;
    d.from_date(ticks);
    return d;
}

// Midnight of the date; the day and month are carried when out of range.
int64_t ticks_of(uint32_t year, uint32_t month, uint32_t day) {
    tool::date_time t;
    // Fields that set_fields refuses give 0 ticks.
    if (!t.set_fields(int(year), int(month), int(day), 0, 0, 0)) return 0;
    return t.ticks();
}

block* first_match(block* root, const tool::string& selector) {
    tool::ustring wide(selector);
    return select_first(root, wchars(wide.c_str(), wide.length()));
}

void append_number(html_text_buffer& out, int64_t n) {
    out.append(tool::string::format("%lld", static_cast<long long>(n)).c_str());
}

void append_wide(html_text_buffer& out, const tool::ustring& text) {
    // Escaped, so that a character such as < or & in locale text is shown and not read as markup.
    out.append_escaped(text.c_str());
}

// The word of the status bar's link: the common controls' string 4163 without a trailing
// colon, loaded once for the process; "Today" when it cannot be loaded.
const char16_t* today_word() {
    // The lambda runs on the first call alone. The pointer it returns refers to its own static
    // buffer and not to the module's memory, so it stays good after FreeLibrary.
    static const char16_t* const word = [] {
        static char16_t buffer[64] = u"Today";
        HMODULE module = LoadLibraryW(u"comctl32.dll");
        if (!module) return static_cast<const char16_t*>(buffer);
        // Loaded into a separate array so that a failed or empty load leaves "Today" in the
        // buffer.
        char16_t loaded[64] = {};
        int length = LoadStringW(module, 4163, loaded, 64);
        FreeLibrary(module);
        // The status bar writes its own colon after the word, so "Today:" with length 6 is cut to
        // "Today" with length 5. A string of just a colon becomes empty and the default is kept.
        if (length > 0 && loaded[length - 1] == u':') loaded[--length] = 0;
        // One more than the length takes the terminator along. LoadStringW stores at most 63
        // characters and the terminator here, so the copy fits.
        if (length > 0) std::copy(loaded, loaded + length + 1, buffer);
        return static_cast<const char16_t*>(buffer);
    }();
    return word;
}

bool same_day(const date_fields& a, const date_fields& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The day grid's class of a cell: "day", then " off", " today" and " other-month".
tool::string day_cell_class(const tool::date_time& cell, const date_fields& shown,
                            const date_fields& now) {
    date_fields d = fields_at(cell.ticks());
    tool::string c("day");
    int weekday = cell.day_of_week();
    // Weekdays count from 0 for Monday, so 5 and 6 are Saturday and Sunday, whichever day the week
    // starts with.
    if (weekday == 5 || weekday == 6) c += " off";
    if (same_day(d, now)) c += " today";
    // The year is compared as well, since the grid of a January or December reaches into another
    // year.
    if (d.year != shown.year || d.month != shown.month) c += " other-month";
    return c;
}

} // namespace

int first_day_of_week(block* element) {
    block* asked = element;
    // In a popup the calendar is a widget inside a popup inside an input, and the setting is then
    // read from that input. The tests run from the inside out, so a missing parent ends the check
    // and the element itself is asked.
    if (element->tag == tag_widget && element->parent && element->parent->tag == tag_popup &&
        element->parent->parent && element->parent->parent->tag == tag_input)
        asked = element->parent->parent;
    tool::ustring text;
    if (asked->attr_or_style_value("-firstdayofweek", text)) {
        tool::ustring trimmed = text.trim();
        int n = 0;
        // The setting counts from 1 for Monday and the result from 0: "7" gives 6, Sunday. Empty
        // text, text without a number, and 0 or 8 fall through to the locale.
        if (!trimmed.is_empty() &&
            tool::parse_signed_int_prefix(wchars(trimmed.c_str(), trimmed.length()), n) && n >= 1 &&
            n <= 7)
            return n - 1;
    }
    return tool::locale_first_day_of_week();
}

int64_t month_grid_start(block* element, uint32_t year, uint32_t month) {
    int first = first_day_of_week(element);
    tool::date_time t(ticks_of(year, month, 1));
    // At most six steps back are needed for a first day of 0 to 6; the bound of 35 just ends the
    // loop for any other value. August 2024 begins on a Thursday (3), so with Monday first the
    // grid starts three days earlier, on July 29.
    for (int i = 0; i < 35 && t.day_of_week() != first; ++i)
        t.set_ticks(t.ticks() - tool::date_time::ticks_per_day);
    return t.ticks();
}

// --- Shared ---

void calendar_view::on_press(view* v, block* element, block* cell, int reason) {
    // Weekday headers and the caption also arrive as cells; they lack the view's class and are
    // ignored here.
    if (!has_class_token(cell, cell_class())) return;
    date_fields d;
    (void)d.parse(tool::to_utf8(value_attribute(cell)).c_str());
    select_date(v, element, d, reason);
}

// Writes the whole content again, which also drops the current state with the old cells, so
// callers select a date right after. The day view replaces this with an update in place.
void calendar_view::refresh(view* v, block* element, const date_fields& d) {
    owner->date = d;
    owner->render(v, element);
}

void calendar_view::select_date(view* v, block* element, const date_fields& d, int reason) {
    // The old cell is cleared first so that a single cell is current, the one get_value and the
    // span view's step look up.
    if (block* old = first_match(element, tool::string("td:current")))
        (void)old->clear_state_bits(v, STATE_CURRENT);
    owner->date = d;
    block* cell = first_match(element, tool::string("td[value='") + date_text(d) + "']");
    // The date has already been stored by now, but without a cell for it in the grid nothing
    // becomes current and no notice goes out, whatever the reason.
    if (!cell) return;
    (void)cell->set_state_bits(v, STATE_CURRENT);
    if (reason != -1) (void)owner->notify_selection(v, element, reason);
}

void calendar_view::write_caption(view* v, block* element, const date_fields& d,
                                  html_text_buffer& out) {
    // Right to left, the two arrows swap places but keep their classes. The click handlers go by
    // class, so prev-date pages back on either side.
    bool rtl = edit_ctl::is_rtl(v, element);
    out.append("<caption>").append(rtl ? "<div.next-date/>" : "<div.prev-date/>");
    render_caption(d, out);
    out.append(rtl ? "<div.prev-date/>" : "<div.next-date/>").append("</caption><table>");
}

void calendar_view::write_status_bar(html_text_buffer& out) {
    out.append("</table><text.statusbar><span .today-legend/><span .today-caption>");
    out.append_escaped(today_word());
    out.append("</span>: <span .today>");
    // This span is the today link: on_mouse looks for the class "today" on the clicked element
    // itself, so the legend and the word before it do not react.
    append_wide(out, tool::date_time::now(tool::time_base::local).short_date_text());
    out.append("</span></text>");
}

void calendar_view::open_cell(view* v, block* element, block* cell) {
    date_fields d;
    (void)d.parse(tool::to_utf8(value_attribute(cell)).c_str());
    owner->date = d;
    // Selects silently, as opening a cell is a step on the way to a day. The date has to be stored
    // before the zoom, because on_event writes the lower level from it.
    select_date(v, element, d, -1);
    owner->zoom_in(element, v);
}

// --- Days ---

void calendar_day_view::render_caption(const date_fields& d, html_text_buffer& out) {
    // The classes month, year and button are also the selectors by which refresh finds these two
    // elements, so a change here has to be made there too.
    out.append("<div .month .button month=");
    append_number(out, d.month);
    out.append(" >");
    append_wide(out, month_short_name(d.year, d.month));
    out.append("</div><div .year .button>");
    append_number(out, d.year);
    out.append("</div>");
}

void calendar_day_view::render_grid(view* v, block* element, const date_fields& d,
                                    html_text_buffer& out) {
    write_caption(v, element, d, out);
    int first = first_day_of_week(element);
    out.append("<tr>");
    for (int i = 0; i < 7; ++i) {
        out.append("<th .weekday>");
        // Rotates the Monday-based names: with first 6 the columns run 6, 0, 1 and so on, Sunday
        // to Saturday.
        append_wide(out, tool::locale_day_name((i + first) % 7));
        out.append("</th>");
    }
    out.append("</tr>");
    date_fields now = today();
    // Counts through 42 days in a row. Six rows are enough for any month: at most 6 days lead in
    // before the first, and 6 + 31 is 37. For August 2024 with Monday first, the cells run from
    // July 29 to September 8.
    tool::date_time cell(month_grid_start(element, d.year, d.month));
    month_length = 0;
    for (int row = 0; row < 6; ++row) {
        out.append("<tr>");
        for (int column = 0; column < 7; ++column) {
            date_fields day = fields_at(cell.ticks());
            tool::string classes = day_cell_class(cell, d, now);
            out.append("<td");
            // "day off today" becomes ".day .off .today".
            for (const char* at = classes.c_str(); *at;) {
                const char* end = at;
                while (*end && *end != ' ')
                    ++end;
                out.append(" .").append(tool::string(at, int(end - at)).c_str());
                // Steps over the space to the next class, or stays on the terminator and ends the
                // loop.
                at = *end ? end + 1 : end;
            }
            out.append(" value=").append(date_text(day).c_str()).append(" >");
            append_number(out, day.day);
            out.append("</td>");
            // Each day of the shown month overwrites the last, so the month's final day remains:
            // 31 for August. go_last relies on it.
            if (day.year == d.year && day.month == d.month) month_length = int32_t(day.day);
            cell.set_ticks(cell.ticks() + tool::date_time::ticks_per_day);
        }
        out.append("</tr>");
    }
    write_status_bar(out);
}

// Changes the texts, values and classes of the existing cells and keeps the elements. The current
// state therefore stays on its old td, which may now show another day, until the select_date that
// callers make next moves it.
void calendar_day_view::refresh(view* v, block* element, const date_fields& d) {
    owner->date = d;
    date_fields now = today();
    tool::date_time cell(month_grid_start(element, d.year, d.month));
    if (block* m = first_match(element, tool::string("div.button.month"))) {
        tool::ustring name = month_short_name(d.year, d.month);
        (void)m->set_text(wchars(name.c_str(), name.length()));
    }
    if (block* y = first_match(element, tool::string("div.button.year"))) {
        tool::ustring year(tool::string::format("%u", d.year));
        (void)y->set_text(wchars(year.c_str(), year.length()));
    }
    month_length = 0;
    for (int row = 1; row <= 6; ++row) {
        // Row 1 is the second tr, since the weekday names take up the first.
        block* tr = first_match(element, tool::string::format("tr:nth-child(%d)", row + 1));
        // If the content does not have the expected rows, the update stops here and the change
        // event is not sent.
        if (!tr || tr->children.size() < 7) return;
        for (int column = 0; column < 7; ++column) {
            block* td = tr->children[column].ptr();
            date_fields day = fields_at(cell.ticks());
            (void)td->set_attribute(attr_value, tool::ustring(date_text(day)));
            tool::ustring number(tool::string::format("%u", day.day));
            (void)td->set_text(wchars(number.c_str(), number.length()));
            tool::ustring classes(day_cell_class(cell, d, now));
            // The class is written just when it differs, which spares the many cells whose class
            // stays the same. The comparison is by text, so the class order in day_cell_class
            // matters.
            if (td->attributes.value_or_empty(attr_class) != classes)
                (void)td->set_attribute(attr_class, classes);
            if (day.year == d.year && day.month == d.month) month_length = int32_t(day.day);
            cell.set_ticks(cell.ticks() + tool::date_time::ticks_per_day);
        }
    }
    // The same event that render sends, so listeners hear of a new month whichever way the grid
    // was brought up to date.
    event_behavior changed(element, element, SELECT_STATE_CHANGED, 0);
    (void)v->send_behavior_event(changed);
}

bool calendar_day_view::on_click(view* v, block* element, block* cell, block* target, int reason) {
    // The arrows lie inside the caption, so they have to be tested before it; otherwise a click on
    // one would change the level.
    if (has_class_token(target, "prev-date") || has_class_token(target, "next-date")) {
        page(v, element, has_class_token(target, "prev-date") ? -1 : 1, 2);
        return true;
    }
    if (has_class_token(cell, "day")) {
        on_press(v, element, cell, reason);
        return true;
    }
    if (cell->tag == tag_caption) {
        // The year goes up two levels, straight to the years, and the rest of the caption one, to
        // the months. The parent is tested too, for a target that lies inside the year's element.
        bool year = has_class_token(target, "year") ||
                    (target->parent && has_class_token(target->parent, "year"));
        owner->zoom_out(element, v, year ? 2 : 1);
    }
    return true;
}

void calendar_day_view::go_first(view* v, block* element, int reason) {
    date_fields d = owner->date;
    d.day = 1;
    select_date(v, element, d, reason);
}

void calendar_day_view::go_last(view* v, block* element, int reason) {
    date_fields d = owner->date;
    // month_length is that of the grid last written or refreshed, so the grid has to be showing
    // the month of owner->date.
    d.day = uint32_t(month_length);
    select_date(v, element, d, reason);
}

void calendar_day_view::step(view* v, block* element, int units, int reason) {
    date_fields d = owner->date;
    // Counting in ticks lets a step cross months and years: January 30 plus a row of 7 gives
    // February 6, and the grid is refreshed because the month differs.
    int64_t at = ticks_of(d.year, d.month, d.day) + int64_t(units) * tool::date_time::ticks_per_day;
    date_fields moved = fields_at(at);
    if (moved.year != d.year || moved.month != d.month) refresh(v, element, moved);
    select_date(v, element, moved, reason);
}

void calendar_day_view::page(view* v, block* element, int direction, int reason) {
    date_fields d = owner->date;
    if (direction > 0) {
        // Month and year roll over together: December 2024 goes forward to January 2025.
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    } else if (--d.month < 1) {
        d.month = 12;
        --d.year;
    }
    refresh(v, element, d);
    select_date(v, element, d, reason);
}

void calendar_day_view::big_page(view* v, block* element, int direction, int reason) {
    date_fields d = owner->date;
    // Added in signed 64 bits, so that the -1 is a real subtraction before the result is narrowed
    // again.
    d.year = uint32_t(int64_t(d.year) + (direction > 0 ? 1 : -1));
    refresh(v, element, d);
    select_date(v, element, d, reason);
}

// --- Months ---

void calendar_month_view::render_caption(const date_fields& d, html_text_buffer& out) {
    out.append("<div .year .button>");
    append_number(out, d.year);
    out.append("</div>");
}

void calendar_month_view::render_grid(view* v, block* element, const date_fields& d,
                                      html_text_buffer& out) {
    write_caption(v, element, d, out);
    date_fields now = today();
    for (uint32_t month = 1; month <= 12; ++month) {
        // Rows of four: 1, 5 and 9 open one, and 4, 8 and 12 close it.
        if (month % 4 == 1) out.append("<tr>");
        out.append("<td .month");
        if (now.year == d.year && now.month == month) out.append(" .today");
        // Each cell stands for the first of its month, which is why go_first and go_last select
        // day 1.
        out.append(" value=").append(date_text(date_fields{d.year, month, 1}).c_str());
        out.append(" >");
        append_wide(out, month_short_name(d.year, month));
        out.append("</td>");
        if (month % 4 == 0) out.append("</tr>");
    }
    write_status_bar(out);
}

bool calendar_month_view::on_click(view* v, block* element, block* cell, block* target,
                                   int reason) {
    (void)reason;
    // Arrows come before the caption here as well. Opening a month sends no selection notice, so
    // the reason given is not used.
    if (has_class_token(target, "prev-date") || has_class_token(target, "next-date")) {
        page(v, element, has_class_token(target, "prev-date") ? -1 : 1, 2);
        return true;
    }
    if (has_class_token(cell, "month"))
        open_cell(v, element, cell);
    else if (cell->tag == tag_caption)
        owner->zoom_out(element, v, 1);
    return true;
}

void calendar_month_view::go_first(view* v, block* element, int reason) {
    select_date(v, element, date_fields{owner->date.year, 1, 1}, reason);
}

void calendar_month_view::go_last(view* v, block* element, int reason) {
    select_date(v, element, date_fields{owner->date.year, 12, 1}, reason);
}

void calendar_month_view::step(view* v, block* element, int units, int reason) {
    date_fields d = owner->date;
    int64_t month = int64_t(d.month) + units;
    int64_t year = d.year;
    // One correction by 12 is enough, as the keys and the wheel move by at most a row of 4:
    // November 2024 plus 4 is month 15, which becomes March 2025.
    if (month > 12) {
        month -= 12;
        ++year;
    } else if (month < 1) {
        month += 12;
        --year;
    }
    date_fields moved = fields_at(ticks_of(uint32_t(year), uint32_t(month), d.day));
    if (moved.year != d.year) refresh(v, element, moved);
    select_date(v, element, moved, reason);
}

void calendar_month_view::page(view* v, block* element, int direction, int reason) {
    date_fields d = owner->date;
    d.year = uint32_t(int64_t(d.year) + (direction > 0 ? 1 : -1));
    refresh(v, element, d);
    select_date(v, element, d, reason);
}

// --- Years and decades ---

void calendar_span_view::render_caption(const date_fields& d, html_text_buffer& out) {
    int64_t span = 10 * int64_t(unit);
    // Integer division drops the rest: for 2024 the years view gets base 2020 and shows 2019-2030,
    // and the decades view gets 2000 and shows 1990-2100. Both ends are the first years of the
    // outer cells.
    int64_t base = int64_t(d.year) / span * span;
    out.append("<div .").append(caption_class).append(" .button>");
    append_number(out, base - unit);
    out.append("-");
    append_number(out, base + span);
    out.append("</div>");
}

void calendar_span_view::render_grid(view* v, block* element, const date_fields& d,
                                     html_text_buffer& out) {
    write_caption(v, element, d, out);
    date_fields now = today();
    int64_t span = 10 * int64_t(unit);
    // One cell before the base, so the grid holds ten spans and a neighbour on either side: 2019
    // to 2030 for 2024.
    int64_t start = int64_t(d.year) / span * span - unit;
    for (int i = 0; i < 12; ++i) {
        int64_t first = start + int64_t(unit) * i;
        if (i % 4 == 0) out.append("<tr>");
        out.append("<td .").append(cell_class());
        if (first == int64_t(now.year)) out.append(" .today");
        if (i == 0 || i == 11) out.append(" .other-").append(cell_class());
        // The year keeps its place within the decade, so that the cell of the current decade
        // carries the exact current date and select_date can find it. For 2024 the cell from 2010
        // is valued 2014 and the one from 2020 is valued 2024. With a unit of 1 the remainder is
        // 0.
        date_fields cell{uint32_t(first + d.year % unit), d.month, d.day};
        out.append(" value=").append(date_text(cell).c_str()).append(" >");
        append_number(out, first);
        if (unit > 1) {
            out.append("-<br>");
            append_number(out, first + unit - 1);
        }
        out.append("</td>");
        if (i % 4 == 3) out.append("</tr>");
    }
    write_status_bar(out);
}

bool calendar_span_view::on_click(view* v, block* element, block* cell, block* target, int reason) {
    (void)reason;
    if (has_class_token(target, "prev-date") || has_class_token(target, "next-date")) {
        page(v, element, has_class_token(target, "prev-date") ? -1 : 1, 2);
        return true;
    }
    if (has_class_token(cell, cell_class()))
        open_cell(v, element, cell);
    else if (cell->tag == tag_caption && unit == 1)
        owner->zoom_out(element, v, 1);
    return true;
}

void calendar_span_view::go_first(view* v, block* element, int reason) {
    date_fields d = owner->date;
    // Skips the neighbour cell: in the years view 2024 goes to 2020, not to 2019.
    d.year = d.year / (10 * unit) * (10 * unit);
    select_date(v, element, d, reason);
}

void calendar_span_view::go_last(view* v, block* element, int reason) {
    date_fields d = owner->date;
    // The tenth span from the base, so 2024 goes to 2029 in the years view.
    d.year = d.year / (10 * unit) * (10 * unit) + 9 * unit;
    select_date(v, element, d, reason);
}

void calendar_span_view::page(view* v, block* element, int direction, int reason) {
    date_fields d = owner->date;
    // One page is ten cells: 10 years in the years view and 100 in the decades.
    d.year = uint32_t(int64_t(d.year) + (direction > 0 ? 10 : -10) * int64_t(unit));
    refresh(v, element, d);
    select_date(v, element, d, reason);
}

// Moves within the grid when it can and otherwise brings up the neighbouring one, keeping the
// column on a row step. Neighbouring grids share two cells: 2019 to 2030 is followed by 2029 to
// 2040.
void calendar_span_view::step(view* v, block* element, int units, int reason) {
    block* table = first_match(element, tool::string("table"));
    block* current = first_match(element, tool::string("td:current"));
    block* a = nullptr;
    block* b = nullptr;
    block* c = nullptr;
    block* dcell = nullptr;
    int rows = table ? table->children.size() : 0;
    if (rows > 0) {
        block* top = table->children[0].ptr();
        block* bottom = table->children[rows - 1].ptr();
        if (top && top->children.size() > 0) {
            // The four corners: a is the top left cell, dcell the top right, c the bottom left and
            // b the bottom right. They stay null when the table or its rows are missing.
            a = top->children[0].ptr();
            dcell = top->children[top->children.size() - 1].ptr();
        }
        if (bottom && bottom->children.size() > 0) {
            c = bottom->children[0].ptr();
            b = bottom->children[bottom->children.size() - 1].ptr();
        }
    }
    // Guards the corner tests below, since a missing current cell would compare equal to a missing
    // corner.
    bool at = current != nullptr;
    // The outer cells belong to other decades than the grid around them. With 2030 current in the
    // grid 2019 to 2030, the range worked out from the date is 2029 to 2040, so 2031 would pass as
    // visible although it has no cell. Such steps are forced to refresh.
    bool forced = at && ((current == b && units >= 1) || (current == a && units < 0));
    date_fields d = owner->date;
    int64_t span = 10 * int64_t(unit);
    int64_t base = int64_t(d.year) / span;
    int64_t year = int64_t(d.year) + int64_t(units) * unit;
    int64_t low = base * span - unit, high = base * span + span;
    auto with_year = [&](int64_t y) { return date_fields{uint32_t(y), d.month, d.day}; };
    if (!forced && year >= low && year <= high) {
        select_date(v, element, with_year(year), reason);
        return;
    }
    int64_t corrected = year;
    // A row step into the next grid takes back the two shared cells to keep its column: 2028,
    // second in its row, plus 4 is 2032, corrected to 2030, again second. From a going down or b
    // going up the target lies in the grid already shown, so nothing is taken back.
    if ((units >= 2 && current != a) || (units < -1 && current != b))
        corrected -= (units > 0 ? 2 : -2) * int64_t(unit);
    // From c the corrected year still falls in the old decade: 2027 plus 4 is 2031, corrected to
    // 2029, which would bring the old grid back. Refreshing for 2035 shows 2029 to 2040, where
    // 2029 is the first cell. From dcell the same holds upwards: 2022 goes to 2020 in the grid
    // written for 2014.
    if ((at && current == c && units >= 2) || (at && current == dcell && units < -1))
        refresh(v, element, with_year(year + int64_t(units) * unit));
    else
        refresh(v, element, with_year(corrected));
    select_date(v, element, with_year(corrected), reason);
}

} // namespace html
