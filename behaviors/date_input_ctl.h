// The date input ("date"): its caption is a masked edit with day, month and year in the
// locale's order; a button and Ctrl+Down open a popup calendar below it.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "behaviors/date_utils.h"

namespace html {

class date_ctl : public caption_input_ctl {
public:
    using caption_input_ctl::caption_input_ctl;

    // Where the year, month and day stand in the caption's value array; false for a locale
    // order the caption cannot follow.
    struct order {
        int year_at = 2, month_at = 1, day_at = 0;
    };

    void attach(view* v, block* element) override;
    bool on_event(view* v, block* element, event_behavior& e) override;
    bool on_focus(view* v, block* element, event_focus& e) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool is_empty(block* element, bool& empty) override;

    virtual void show_popup(view* v, block* element);
    virtual void close_popup(view* v, block* element);

    static order locale_order();
    static tool::value make_mask();
    static block* button(block* element);
    static block* popup(block* element);
    // The calendar of a popup that is shown; null when it is closed.
    static block* open_calendar(block* element);
    void write_caption(view* v, block* element, const date_fields& d);
    // The caption's three numbers into the record (as many as could be read); when all were
    // read they are the stored date too. Whether they make a valid date.
    bool read_caption(view* v, block* element, date_fields& d);
    void set_date(view* v, block* element, const date_fields& d);
    bool step_field(view* v, block* element, event_behavior& e);
    block* find_or_create_popup(view* v, block* element);

    date_fields date;
    date_fields saved;
};

} // namespace html
