// The calendar: a month calendar in four levels (days, months, years, decades), each level a
// view that writes the element's content as HTML and steps the calendar's date; the behaviour
// (date_calendar.cpp) takes the keys, mouse and wheel and changes level, the views
// (date_calendar_views.cpp) write and update the grids.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "behaviors/date_utils.h"

#include <cstdint>

namespace html {

// What a view asks of its calendar.
class calendar_owner {
public:
    // ACTIVATE_CHILD to the calendar itself: levels up by the count, or one level down.
    virtual void zoom_out(block* element, view* v, int levels) = 0;
    virtual void zoom_in(block* element, view* v) = 0;
    virtual bool notify_selection(view* v, block* element, int reason) = 0;
    // The nearest table cell or CAPTION from the target up, below the calendar; null when
    // none.
    virtual block* cell_of(block* calendar, block* target) = 0;
    // The content written again for the date (today's when the date is not valid).
    virtual void render(view* v, block* element) = 0;
    date_fields date;

protected:
    ~calendar_owner() = default;
};

class calendar_view {
public:
    explicit calendar_view(calendar_owner* o) : owner(o) {}
    virtual ~calendar_view() = default;

    virtual const char* cell_class() const = 0;
    virtual void render_grid(view* v, block* element, const date_fields& d,
                             html_text_buffer& out) = 0;
    // A click on a cell or the caption; target is the element clicked.
    virtual bool on_click(view* v, block* element, block* cell, block* target, int reason) = 0;
    void on_press(view* v, block* element, block* cell, int reason);
    virtual void render_caption(const date_fields& d, html_text_buffer& out) = 0;
    virtual void go_last(view* v, block* element, int reason) = 0;
    virtual void go_first(view* v, block* element, int reason) = 0;
    virtual void step(view* v, block* element, int units, int reason) = 0;
    virtual void page(view* v, block* element, int direction, int reason) = 0;
    virtual void big_page(view* v, block* element, int direction, int reason) {
        page(v, element, direction, reason);
    }
    virtual int row_step() const { return 4; }
    virtual void refresh(view* v, block* element, const date_fields& d);
    void select_date(view* v, block* element, const date_fields& d, int reason);

protected:
    // The caption (with the view's middle), "<table>" follows.
    void write_caption(view* v, block* element, const date_fields& d, html_text_buffer& out);
    // "</table>" and the status bar with today's date.
    void write_status_bar(html_text_buffer& out);
    // Clicking a month, year or decade cell: its date, one level down.
    void open_cell(view* v, block* element, block* cell);

    calendar_owner* owner;
};

class calendar_day_view : public calendar_view {
public:
    using calendar_view::calendar_view;
    const char* cell_class() const override { return "day"; }
    void render_grid(view* v, block* element, const date_fields& d, html_text_buffer& out) override;
    bool on_click(view* v, block* element, block* cell, block* target, int reason) override;
    void render_caption(const date_fields& d, html_text_buffer& out) override;
    void go_last(view* v, block* element, int reason) override;
    void go_first(view* v, block* element, int reason) override;
    void step(view* v, block* element, int units, int reason) override;
    void page(view* v, block* element, int direction, int reason) override;
    void big_page(view* v, block* element, int direction, int reason) override;
    int row_step() const override { return 7; }
    void refresh(view* v, block* element, const date_fields& d) override;

    int32_t month_length = 0;
};

class calendar_month_view : public calendar_view {
public:
    using calendar_view::calendar_view;
    const char* cell_class() const override { return "month"; }
    void render_grid(view* v, block* element, const date_fields& d, html_text_buffer& out) override;
    bool on_click(view* v, block* element, block* cell, block* target, int reason) override;
    void render_caption(const date_fields& d, html_text_buffer& out) override;
    void go_last(view* v, block* element, int reason) override;
    void go_first(view* v, block* element, int reason) override;
    void step(view* v, block* element, int units, int reason) override;
    void page(view* v, block* element, int direction, int reason) override;
};

// The year and decade views: a grid of twelve spans of one (years) or ten years (decades),
// the first and last from the neighbouring grids.
class calendar_span_view : public calendar_view {
public:
    calendar_span_view(calendar_owner* o, uint32_t years_per_cell, const char* cell_name,
                       const char* caption_name)
        : calendar_view(o), unit(years_per_cell), cell(cell_name), caption_class(caption_name) {}
    const char* cell_class() const override { return cell; }
    void render_grid(view* v, block* element, const date_fields& d, html_text_buffer& out) override;
    void render_caption(const date_fields& d, html_text_buffer& out) override;
    bool on_click(view* v, block* element, block* cell, block* target, int reason) override;
    void go_last(view* v, block* element, int reason) override;
    void go_first(view* v, block* element, int reason) override;
    void step(view* v, block* element, int units, int reason) override;
    void page(view* v, block* element, int direction, int reason) override;

    // 1 for years, 10 for decades.
    const uint32_t unit;
    const char* const cell;
    const char* const caption_class;
};

class calendar_year_view : public calendar_span_view {
public:
    explicit calendar_year_view(calendar_owner* o) : calendar_span_view(o, 1, "year", "decade") {}
};

class calendar_decade_view : public calendar_span_view {
public:
    explicit calendar_decade_view(calendar_owner* o)
        : calendar_span_view(o, 10, "decade", "century") {}
};

class calendar_ctl : public builtin_ctl, public calendar_owner {
public:
    explicit calendar_ctl(builtin_behavior kind);
    ~calendar_ctl() override;

    void attach(view* v, block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_height(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool is_focusable(block* element) override;
    bool set_text(block* element, const char16_t* text, int length) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool is_empty(block* element, bool& empty) override;

    void zoom_out(block* element, view* v, int levels) override;
    void zoom_in(block* element, view* v) override;
    bool notify_selection(view* v, block* element, int reason) override;
    block* cell_of(block* calendar, block* target) override;
    void render(view* v, block* element) override;

    // Shows the date: the current view refreshes for it and selects it without notice.
    bool show_date(view* v, block* element, const date_fields& d);

    calendar_view* views[4];
    calendar_view* current;
    int level = 0;
    bool pressed = false;
    int32_t width = 0;
    int32_t height = 0;
    // While attach measures the content, the intrinsic sizes are the content's own.
    bool measuring = false;
};

// 0 Monday to 6 Sunday: "-firstdayofweek" 1-7 of the calendar (of the date input that owns
// its popup), else the locale's.
int first_day_of_week(block* element);
// The ticks of the first day shown for the month: back from its first to the first day of
// the week.
int64_t month_grid_start(block* element, uint32_t year, uint32_t month);

} // namespace html
