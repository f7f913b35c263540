// What the calendar, date and time behaviours share: the date and time-of-day records with
// their texts and validity, the growable UTF-8 buffer their views write HTML into (escaped for
// XML), the class-word test, the caption child they edit through and a few attribute helpers.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "core/tool_string.h"
#include "core/tool_value.h"

#include <cstdint>

namespace html {

class block;
class view;
struct event_link;
struct event_key;

// A calendar date; 0 in a field means the field is not set.
struct date_fields {
    uint32_t year = 0;
    uint32_t month = 0;
    uint32_t day = 0;

    // "today" and "now" (exactly) give today's local date; otherwise "Y-M" (month 1-12, day
    // 0) or "Y-M-D" (a valid date), numbers of decimal digits that fit 32 bits. The day is
    // cleared first; the fields read stay also when the answer is false.
    bool parse(const char* text);
    void set_today();
    // "YYYY-MM-DD", each field at least that many digits.
    tool::ustring format() const;
    // Every field set and the date existing (no 30 February, a year the arithmetic holds).
    bool is_valid() const;
    void from_date(int64_t ticks);
};

// A time of day; an hour of -1 means no time is set.
struct time_fields {
    int32_t hour = -1;
    int32_t minute = 0;
    int32_t second = 0;

    // "now" (exactly) gives the current local time; otherwise "H:M" or "H:M:S" (the second 0
    // when left out), numbers of decimal digits that fit 32 bits, not checked for range. A
    // null, empty or other text sets the current local time and answers false.
    bool parse(const char* text);
    bool parse(const char16_t* text);
    void set_now();
    bool is_valid() const;
    void from_date(int64_t ticks);
};

// The thread locale's abbreviated name of the month.
tool::ustring month_short_name(uint32_t year, uint32_t month);
// Whether one of the words of the "class" attribute, separated by spaces only, is the name.
bool has_class_token(block* element, const char* name);
// Writes the "class" attribute without notifying or restyling the element.
void set_class_attribute(block* element, const tool::ustring& text);
tool::ustring value_attribute(block* element);
void map_set_item(tool::value& map, const char* key, const tool::value& item);

// UTF-8 text collected for an element's content; no terminating zero until the owner appends
// one. Starts with room for 256 bytes and grows to one and a half times that, or to what is
// needed when more.
class html_text_buffer {
public:
    html_text_buffer();
    ~html_text_buffer();
    html_text_buffer(const html_text_buffer&) = delete;
    html_text_buffer& operator=(const html_text_buffer&) = delete;

    html_text_buffer& append(const char* text);
    html_text_buffer& append_char(char byte);
    // The text as UTF-8 with &quot; &amp; &apos; &lt; &gt; for the five XML characters. A
    // high surrogate as the last unit ends the text; a surrogate without its other half
    // elsewhere is written as U+FFFD.
    html_text_buffer& append_escaped(const char16_t* text);

    const char* bytes() const { return bytes_; }
    int length() const { return length_; }
    int capacity() const { return capacity_; }

private:
    void append_bytes(const char* bytes, int count);
    char* bytes_;
    int capacity_;
    int length_ = 0;
};

// The last child whose tag is CAPTION; null when none.
block* find_caption_child(block* element);
// Gives the key to the caption's own behaviours (through the element it would bubble back up
// to the widget); whether one took it.
bool caption_key(view* v, block* caption, event_key& e);
// Passes the widget's focus to its caption: STATE_CURRENT set or cleared, then the caption's
// focus handler with the widget as target; with update, the caption is queued for an update.
void forward_caption_focus(view* v, block* element, bool on, uint32_t cause, bool update);
// An array value, or an object value that stands for one (units 0).
bool is_array_value(const tool::value& v);

// Offers a command event of the date or time widget to its caption's handler; false without a
// caption.
bool forward_link_event(view* v, block* element, event_link& e);

// The date and time inputs: a widget edited through its masked caption, which takes the
// commands; the widget itself takes the focus.
class caption_input_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;
    bool on_link(view* v, block* element, event_link& e) override {
        return forward_link_event(v, element, e);
    }
    bool is_focusable(block* element) override {
        (void)element;
        return true;
    }
};

} // namespace html
