// The time-of-day input ("time"): its caption is a masked edit whose fields the behaviour
// sets from the locale's clock; plus and minus buttons step the caption's current field.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "behaviors/date_utils.h"

namespace html {

class time_ctl : public caption_input_ctl {
public:
    using caption_input_ctl::caption_input_ctl;

    // The caption's form: 24 or 12 hours with the designators, seconds or not, and where each
    // field stands in the value array (-1 when absent).
    struct clock {
        bool twelve_hours = false;
        bool designator_first = false;
        bool seconds = true;
        tool::ustring am, pm;
        int hour_at = 0, minute_at = 1, second_at = 2, designator_at = -1;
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

    static clock clock_of(view* v, block* element);
    static tool::value make_mask(const clock& c);
    // The caption's value array for the time, and the time read back from one: false (and no
    // time) for an array of another shape or with an empty field.
    static tool::value caption_value(const clock& c, const time_fields& t);
    static bool read_value(const clock& c, const tool::value& items, time_fields& t);
    static block* caption(block* element);
    void write_caption(view* v, block* element, const time_fields& t);
    bool read_caption(view* v, block* element, time_fields& t);
    void set_time(view* v, block* element, const time_fields& t);
    // The masked edit's field-step request, answered with the clock's arithmetic.
    bool step_field(view* v, block* element, event_behavior& e);

    time_fields stored;
};

} // namespace html
