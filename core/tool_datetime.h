// The engine's date and time value: a signed count of 100-ns ticks since 1601-01-01 00:00,
// its broken-down fields, ISO 8601 texts, the local offset and the locale's date texts.
#pragma once

#include "core/tool_string.h"
#include "platform/kernel32/kernel32_time.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace tool {

// Gregorian rule; also for years before 1.
bool is_leap_year(int year);
// 31, 30, 28 or 29; 0 for a month outside 1-12.
int days_in_month(int year, int month);

// Which parts of a date value are meaningful. The combinations met are 1, 2, 3, 6 and 7, each
// optionally with date_kind_utc.
enum date_kind : unsigned {
    date_kind_date = 1,    // a date is present
    date_kind_time = 2,    // hours and minutes are present
    date_kind_seconds = 4, // seconds are present
    date_kind_utc = 16,    // the value is UTC
};

// The broken-down form of a date_time. month 1-12, day 1-31, hour 0-23, millisecond and
// microsecond 0-999, nanosecond a multiple of 100 (0-900), day_of_year 0 for 1 January,
// day_of_week 0 = Monday to 6 = Sunday. from_fields() also takes fields out of these ranges
// and carries them; month 0 makes the fields a duration (see from_fields).
struct date_time_fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int microsecond = 0;
    int nanosecond = 0;
    int day_of_year = 0;
    int day_of_week = 0;
};

// Whether now() answers UTC or local time.
enum class time_base { local, utc };

// A plain count of 100-ns ticks since 1601-01-01 00:00 (FILETIME's epoch), in the proleptic
// Gregorian calendar; negative counts are the times before 1601. Whether it is local time or
// UTC is not recorded in it (the date kind flags say so where it matters).
class date_time {
public:
    static constexpr int64_t ticks_per_second = 10000000;
    static constexpr int64_t ticks_per_minute = 60 * ticks_per_second;
    static constexpr int64_t ticks_per_hour = 60 * ticks_per_minute;
    static constexpr int64_t ticks_per_day = 24 * ticks_per_hour;
    // Years from_fields() accepts.
    static constexpr int min_year = -29000;
    static constexpr int max_year = 29000;

    date_time() = default;
    explicit date_time(int64_t ticks) : ticks_(ticks) {}

    int64_t ticks() const { return ticks_; }
    void set_ticks(int64_t ticks) { ticks_ = ticks; }

    // The platform clock's current UTC or local time.
    static date_time now(time_base base);

    // Builds the value from fields: nanoseconds are rounded to the nearest 100, smaller
    // fields carry into larger ones, and the day of month is not checked (day 0 or day 40
    // just counts days). The month is clamped into 1-12 to pick its first day; month 0 makes
    // the fields a duration (year 0, month 0, day 3 is three days). False, and the value
    // unchanged, for a year outside min_year to max_year or a result outside the tick range.
    [[nodiscard]] bool from_fields(const date_time_fields& fields);
    // Splits the value into fields (also before 1601: divisions round towards minus
    // infinity). Always true.
    bool to_fields(date_time_fields& fields) const;
    // from_fields() with millisecond, microsecond and nanosecond 0.
    [[nodiscard]] bool set_fields(int year, int month, int day, int hour, int minute, int second);

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int day_of_week() const;

    // Each replaces one field of the split value and rebuilds it with from_fields(), with
    // its answer.
    [[nodiscard]] bool set_year(int v);
    // m counts months from January of the current year: year + m / 12 and month m % 12, where
    // a remainder of 0 is December of the year before (0 is December of the previous year,
    // 13 January of the next). The day is kept and may run into the following month.
    [[nodiscard]] bool set_month(unsigned m);
    [[nodiscard]] bool set_day(int v);
    [[nodiscard]] bool set_hour(int v);
    [[nodiscard]] bool set_minute(int v);
    [[nodiscard]] bool set_second(int v);
    [[nodiscard]] bool set_millisecond(int v);

    // At least one day away from tick 0, in either direction.
    bool has_date() const;
    // Not a whole number of days.
    bool has_time() const;

    // The C library's broken-down record: tm_wday counts from Sunday, tm_isdst is 0.
    void to_tm(std::tm& out) const;
    // The C library's strftime of to_tm() into 128 bytes; the empty string when the text
    // does not fit.
    string strftime(const char* pattern) const;
    // ISO 8601 text by the kind flags: 2 "HH:MM", 3 "YYYY-MM-DDTHH:MM", 6 "HH:MM:SS",
    // 7 "YYYY-MM-DDTHH:MM:SS", any other the date alone; "Z" appended with date_kind_utc.
    // The value is written as it is, without zone conversion.
    string format_iso(unsigned kind) const;
    // The locale's abbreviated month name ("MMM") and short date; empty when the platform
    // cannot write the date (years before 1601 or after 30827).
    ustring month_short_name() const;
    ustring short_date_text() const;

private:
    int64_t ticks_ = 0;
};

// A date_time made from a calendar date.
class date_value : public date_time {
public:
    using date_time::date_time;

    // Midnight of the date through set_fields(), with its answer; when year and month are
    // both 0, or day is 0, the current UTC time (time of day included) and true.
    [[nodiscard]] bool make(int year, int month, int day);
};

// The platform's broken-down time of a value (its wDayOfWeek 0 = Sunday); false, with st
// untouched, for a year the platform cannot hold (before 1601 or after 30827).
[[nodiscard]] bool to_system_time(const date_time& value, SYSTEMTIME& st);

// Offset of local time from UTC in ticks, positive east of Greenwich.
int64_t local_time_offset();
// The offset in force at the UTC instant by the zone's rules for that date (its daylight time
// included); local_time_offset() for an instant the platform cannot convert (before 1601 or
// after 30827).
int64_t local_time_offset_at(const date_time& utc);
// The UTC instant of a local time, by the offset in force then (a local time skipped by a
// change to daylight time is read with the offset before the change; one that occurs twice
// is read as the first); local time minus local_time_offset() where the platform cannot
// convert.
date_time local_to_utc(const date_time& local);

// The thread locale's first day of the week, 0 = Monday to 6 = Sunday.
int locale_first_day_of_week();
// Abbreviated name of day n (0 = Monday to 6 = Sunday); empty for another n.
ustring locale_day_name(int n);
// The order of the short date (0 month-day-year, 1 day-month-year, 2 year-month-day) and the
// first character of its separator.
void locale_date_order(int& order, char16_t& separator);

// Whether locale_time_format() reports the leading-zero flag as the locale gives it or
// swapped (0 becomes 1 and 1 becomes 0).
enum class leading_zero_report { as_given, inverted };
// The 24-hour flag, the leading-zero flag of hours and the AM and PM designators (at most 12
// characters each; a longer one is left empty).
void locale_time_format(int& clock_24, int& leading_zero, ustring& am, ustring& pm,
                        leading_zero_report report);
// The clock of a time input: the 24-hour flag, where the designator stands (0 after the time,
// 1 before it; the two swapped for right-to-left text) and the AM and PM designators (at most
// 11 characters each; a longer one is left empty).
void locale_time_format(bool right_to_left, int& clock_24, int& designator_position, ustring& am,
                        ustring& pm);

// Reads an ISO 8601 date and time: "YYYY-MM-DD", then optionally "T" or a space and
// "HH:MM", or a time "HH:MM" alone (counted from 0); then optionally ":SS"; then "Z", or a
// zone "+HH[:MM]" / "-HH[:MM]" that must end the text and turns the time into UTC. Numbers
// are read as strtol reads base 10 (32-bit, saturating). kind receives the flags of what was
// read (date_kind); any other text, and a year from_fields() refuses, gives 0 and kind 0.
// Fractions of seconds are not part of the grammar.
date_time parse_iso_date_time(const char* text, unsigned& kind);
// As parse_iso_date_time for the first (at most 63) units of a UTF-16 text; a unit above
// ASCII reads as a character that fits no part of the grammar.
date_time parse_iso_date_time_w(const char16_t* text, size_t length, unsigned& kind);

} // namespace tool
