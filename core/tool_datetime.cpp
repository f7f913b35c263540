// Date and time: field arithmetic of the tick count, ISO 8601 reading and writing, and the
// clock, zone and locale queries through the platform layer.
#include "core/tool_datetime.h"

#include "platform/kernel32/kernel32_time.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tool {

namespace {

// Days before each month of a common year.
const int days_before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days from 1 January of year 0 to 1 January 1601 as the day count of from_fields() makes
// them (its day of month counts from 1).
constexpr int64_t days_to_1601 = 584754;

// C++ division truncates towards zero, so an inexact quotient of operands with different signs is
// lowered by one: -7 / 2 gives -3, here -4. Dates before 1601 have negative tick counts and depend
// on this.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t floor_mod(int64_t a, int64_t b) {
    // For a positive b the result lies in 0 to b - 1: floor_mod(-1, 7) is 6.
    return a - floor_div(a, b) * b;
}

// Leap days of the years 1 to year (negative for years before 1, so that the count stays
// one calendar: divisions round towards minus infinity).
int64_t leap_days_through(int64_t year) {
    // For 1600 this is 400 - 16 + 4 = 388. For -1 it is -1 + 1 - 1 = -1, which takes back the leap
    // day of year 0.
    return floor_div(year, 4) - floor_div(year, 100) + floor_div(year, 400);
}

struct civil_date {
    int64_t year;
    int month;
    int day;
};

// Date of a day count since 1 January 1601 (the civil-days algorithm over 400-year eras that
// begin on 1 March; 0000-03-01 is day -584,694 here).
civil_date date_of_day(int64_t days) {
    // Counts from 0000-03-01, so that a leap day comes last in its shifted year. Day 0 gives z =
    // 584694, era 4, day_of_era 306, year_of_era 0, shifted month 10 and day 1, which is 1 January
    // 1601.
    const int64_t z = days + days_to_1601 - 60;
    const int64_t era = floor_div(z, 146097);
    const int64_t day_of_era = z - era * 146097;
    // The corrections take out the leap days passed so far, which keeps the result in 0 to 399
    // even on the last day of an era.
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_shifted_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months count from March = 0; any five in a row from there have 153 days, which lets one
    // linear formula give their starts.
    const int64_t shifted_month = (5 * day_of_shifted_year + 2) / 153;
    const int day = int(day_of_shifted_year - (153 * shifted_month + 2) / 5 + 1);
    const int month = int(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    // January and February close the shifted year, so they belong to the next civil year.
    return {era * 400 + year_of_era + (month <= 2 ? 1 : 0), month, day};
}

// Callers add up in 128 bits and test here before narrowing, so an overflow is noticed instead of
// wrapping.
bool fits_ticks(__int128 v) {
    return v >= INT64_MIN && v <= INT64_MAX;
}

// strtol in base 10 with the 32-bit long of the platform the engine was written for.
int32_t read_long(const char* text, const char** end) {
    char* stop = nullptr;
    // Like strtol itself, this skips leading white space and accepts a sign; without digits the
    // end pointer is the start of the text.
    long v = std::strtol(text, &stop, 10);
    *end = stop;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// Reads a number at p; false when no digit was read.
bool read_number(const char*& p, int& out) {
    const char* end = nullptr;
    int32_t v = read_long(p, &end);
    // On failure neither p nor out is changed.
    if (end == p) return false;
    out = v;
    p = end;
    return true;
}

int locale_number(LCTYPE type) {
    DWORD number = 0;
    // With LOCALE_RETURN_NUMBER the answer is written as a DWORD into the text buffer, whose size
    // is still given in WCHARs, here 2. A failure gives 0, which a caller cannot tell from a real
    // 0.
    if (GetLocaleInfoW(GetThreadLocale(), type | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&number), int(sizeof number / sizeof(WCHAR))) == 0)
        return 0;
    return int(number);
}

// A locale text of at most capacity - 1 units; empty when it fails or is longer.
ustring locale_text(LCTYPE type, int capacity) {
    char16_t buffer[64];
    if (capacity > 64) capacity = 64;
    int n = GetLocaleInfoW(GetThreadLocale(), type, buffer, capacity);
    // The count returned includes the terminating null, hence n - 1.
    return n > 0 ? ustring(buffer, n - 1) : ustring();
}

ustring date_format_text(const date_time& value, DWORD flags, const char16_t* picture) {
    SYSTEMTIME st{};
    if (!to_system_time(value, st)) return ustring();
    char16_t buffer[64];
    int n = GetDateFormatW(GetThreadLocale(), flags, &st, picture, buffer, 64);
    return n > 0 ? ustring(buffer, n - 1) : ustring();
}

} // namespace

bool to_system_time(const date_time& value, SYSTEMTIME& st) {
    date_time_fields f;
    value.to_fields(f);
    // SYSTEMTIME covers only these years; outside them st is left untouched.
    if (f.year < 1601 || f.year > 30827) return false;
    st.wYear = WORD(f.year);
    st.wMonth = WORD(f.month);
    // Monday is 0 in date_time_fields but Sunday is 0 in SYSTEMTIME: Monday 0 becomes 1 and Sunday
    // 6 becomes 0.
    st.wDayOfWeek = WORD((f.day_of_week + 1) % 7);
    st.wDay = WORD(f.day);
    st.wHour = WORD(f.hour);
    st.wMinute = WORD(f.minute);
    st.wSecond = WORD(f.second);
    st.wMilliseconds = WORD(f.millisecond);
    return true;
}

bool is_leap_year(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has no days; the test also guards the table index below.
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

date_time date_time::now(time_base base) {
    SYSTEMTIME st{};
    if (base == time_base::utc)
        GetSystemTime(&st);
    else
        GetLocalTime(&st);
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return date_time();
    // A FILETIME counts 100-nanosecond units from 1 January 1601, the same count as ticks_, so it
    // is taken over as it is. The value has whole milliseconds, because it came through a
    // SYSTEMTIME.
    return date_time(int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime));
}

bool date_time::from_fields(const date_time_fields& f) {
    if (f.year < min_year || f.year > max_year) return false;
    // Clamped only to index the table; whether the month was 0 still matters below.
    const int table_month = f.month < 1 ? 1 : f.month > 12 ? 12 : f.month;
    // Nanoseconds to the nearest 100: the hundreds digit of (n + 50) is kept and its
    // thousands carry into the microseconds. The other carries are exact in ticks.
    const int64_t rounded = int64_t(f.nanosecond) + 50;
    // 960 nanoseconds make 1010: hundreds 0 and one microsecond carried. 250 make 300: three
    // ticks.
    const int64_t hundreds = rounded % 1000 / 100;
    const int64_t microseconds = int64_t(f.microsecond) + rounded / 1000;

    const int64_t year = f.year;
    // For 1 January 1601 this is 0 + 584365 + 388 + 1 = 584754, exactly days_to_1601, so that date
    // becomes day 0.
    __int128 days =
        days_before_month[table_month - 1] + year * 365 + leap_days_through(year) + int64_t(f.day);
    // Month 0 marks fields without a calendar date: nothing is subtracted, so with year 0 the day
    // and time fields add up to a plain span counted from zero.
    if (f.month != 0) {
        // leap_days_through(year) already holds this year's 29 February, which January and
        // February have not reached yet.
        if (is_leap_year(f.year) && table_month <= 2) days -= 1;
        days -= days_to_1601;
    }
    // Fields beyond their usual range carry over: day 32 of January is 1 February, and minute 90
    // adds an hour and a half.
    const __int128 seconds =
        days * 86400 + __int128(f.hour) * 3600 + __int128(f.minute) * 60 + f.second;
    const __int128 ticks = seconds * ticks_per_second +
                           (__int128(f.millisecond) * 1000 + microseconds) * 10 + hundreds;
    // ticks_ is written only after this test, so a failed call leaves the old value in place.
    if (!fits_ticks(ticks)) return false;
    ticks_ = int64_t(ticks);
    return true;
}

bool date_time::to_fields(date_time_fields& f) const {
    // Rounding down keeps the rest and the second of the day non-negative for times before 1601:
    // tick -1 is second -1 with a rest of 9999999, the last tick of 31 December 1600.
    const int64_t seconds = floor_div(ticks_, ticks_per_second);
    const int64_t rest = ticks_ - seconds * ticks_per_second;
    const int64_t days = floor_div(seconds, 86400);
    const int64_t second_of_day = seconds - days * 86400;
    const civil_date date = date_of_day(days);
    f.year = int(date.year);
    f.month = date.month;
    f.day = date.day;
    // Counts from 0. For 1 March 2024 it is 59 + 1 - 1 + 1 = 60.
    f.day_of_year = days_before_month[date.month - 1] + date.day - 1 +
                    (date.month > 2 && is_leap_year(f.year) ? 1 : 0);
    // Day 0, 1 January 1601, was a Monday, so 0 stands for Monday and 6 for Sunday.
    f.day_of_week = int(floor_mod(days, 7));
    f.hour = int(second_of_day / 3600);
    f.minute = int(second_of_day / 60 % 60);
    f.second = int(second_of_day % 60);
    // rest is below 10,000,000 ticks; ten of them make a microsecond.
    f.millisecond = int(rest / 10 / 1000);
    f.microsecond = int(rest / 10 % 1000);
    f.nanosecond = int(rest % 10) * 100;
    return true;
}

bool date_time::set_fields(int year, int month, int day, int hour, int minute, int second) {
    // The parts below a second are not set here and keep the defaults of date_time_fields.
    date_time_fields f;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    return from_fields(f);
}

// Each reader breaks down the whole tick count for one field; code that needs several does better
// with one to_fields call.
#define TOOL_DATE_FIELD_READER(name)                                                               \
    int date_time::name() const {                                                                  \
        date_time_fields f;                                                                        \
        to_fields(f);                                                                              \
        return f.name;                                                                             \
    }
TOOL_DATE_FIELD_READER(year)
TOOL_DATE_FIELD_READER(month)
TOOL_DATE_FIELD_READER(day)
TOOL_DATE_FIELD_READER(hour)
TOOL_DATE_FIELD_READER(minute)
TOOL_DATE_FIELD_READER(second)
TOOL_DATE_FIELD_READER(day_of_week)
#undef TOOL_DATE_FIELD_READER

#define TOOL_DATE_FIELD_WRITER(setter, field)                                                      \
    bool date_time::setter(int v) {                                                                \
        date_time_fields f;                                                                        \
        to_fields(f);                                                                              \
        f.field = v;                                                                               \
        return from_fields(f);                                                                     \
    }
TOOL_DATE_FIELD_WRITER(set_year, year)
TOOL_DATE_FIELD_WRITER(set_day, day)
TOOL_DATE_FIELD_WRITER(set_hour, hour)
TOOL_DATE_FIELD_WRITER(set_minute, minute)
TOOL_DATE_FIELD_WRITER(set_second, second)
TOOL_DATE_FIELD_WRITER(set_millisecond, millisecond)
#undef TOOL_DATE_FIELD_WRITER

bool date_time::set_month(unsigned m) {
    date_time_fields f;
    to_fields(f);
    // Months past 12 run on into later years: 14 is February of the next year. Multiples of 12
    // leave remainder 0 and are put back to December, so 12 stays in the same year and 0 is
    // December of the year before. The day is kept and may carry: 31 January set to month 2
    // becomes 2 or 3 March.
    int64_t year = int64_t(f.year) + m / 12;
    int month = int(m % 12);
    if (month == 0) {
        month = 12;
        year -= 1;
    }
    // Tested on the 64-bit year, before it is narrowed to int.
    if (year < min_year || year > max_year) return false;
    f.year = int(year);
    f.month = month;
    return from_fields(f);
}

bool date_time::has_date() const {
    // Less than a day either side of zero counts as a time alone, which is what from_fields makes
    // of month 0, year 0 and day 0 with an ordinary time. Any moment of 1 January 1601 looks the
    // same.
    return ticks_ >= ticks_per_day || ticks_ <= -ticks_per_day;
}

bool date_time::has_time() const {
    return ticks_ % ticks_per_day != 0;
}

void date_time::to_tm(std::tm& out) const {
    date_time_fields f;
    to_fields(f);
    // Also clears whatever further members the library's tm has besides the standard ones set
    // below.
    std::memset(&out, 0, sizeof out);
    out.tm_sec = f.second;
    out.tm_min = f.minute;
    out.tm_hour = f.hour;
    out.tm_mday = f.day;
    out.tm_mon = f.month - 1;
    out.tm_year = f.year - 1900;
    out.tm_wday = (f.day_of_week + 1) % 7;
    // Already counted from 0, as tm_yday is, so unlike the month it needs no adjustment.
    out.tm_yday = f.day_of_year;
    out.tm_isdst = 0;
}

string date_time::strftime(const char* pattern) const {
    if (!pattern) return string();
    std::tm t;
    to_tm(t);
    char buffer[128];
    // Returns 0 when the text does not fit the buffer, and the result is then an empty string.
    size_t n = std::strftime(buffer, sizeof buffer, pattern, &t);
    return string(buffer, int(n));
}

string date_time::format_iso(unsigned kind) const {
    const bool utc = (kind & date_kind_utc) != 0;
    // The low bits match what parse_iso_date_time reports: 2 and 3 are a time without and with a
    // date, 6 and 7 the same with seconds; any other value writes the date alone. The UTC flag
    // only adds "Z" and does not shift the time.
    switch (kind & 15) {
    case 2:
        return strftime(utc ? "%H:%MZ" : "%H:%M");
    case 3:
        return strftime(utc ? "%Y-%m-%dT%H:%MZ" : "%Y-%m-%dT%H:%M");
    case 6:
        return strftime(utc ? "%H:%M:%SZ" : "%H:%M:%S");
    case 7:
        return strftime(utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S");
    default:
        return strftime(utc ? "%Y-%m-%dZ" : "%Y-%m-%d");
    }
}

ustring date_time::month_short_name() const {
    return date_format_text(*this, 0, u"MMM");
}

ustring date_time::short_date_text() const {
    return date_format_text(*this, DATE_SHORTDATE, nullptr);
}

bool date_value::make(int year, int month, int day) {
    // Without a usable date the value becomes the current UTC moment, time of day included, and
    // not midnight as for a given date.
    if ((year == 0 && month == 0) || day == 0) {
        *static_cast<date_time*>(this) = date_time::now(time_base::utc);
        return true;
    }
    return set_fields(year, month, day, 0, 0, 0);
}

int64_t local_time_offset() {
    TIME_ZONE_INFORMATION info{};
    const DWORD answer = GetTimeZoneInformation(&info);
    // Bias is what must be added to local time to get UTC, so the signs are turned round. Bias -60
    // with DaylightBias -60 in summer gives 120 minutes. When the zone has no daylight rule,
    // neither extra bias is applied.
    int64_t minutes = -int64_t(info.Bias);
    if (answer == TIME_ZONE_ID_STANDARD)
        minutes -= info.StandardBias;
    else if (answer == TIME_ZONE_ID_DAYLIGHT)
        minutes -= info.DaylightBias;
    return minutes * date_time::ticks_per_minute;
}

namespace {

// Ticks of a SYSTEMTIME, false for one outside SystemTimeToFileTime's range.
bool system_time_ticks(const SYSTEMTIME& st, int64_t& ticks) {
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return false;
    ticks = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return true;
}

// The difference to_zone makes to the value at whole milliseconds (zones are whole minutes, so
// the rest of the tick count plays no part); false when the platform cannot convert it.
template <class Convert>
bool zone_difference(const date_time& value, Convert to_zone, int64_t& difference) {
    SYSTEMTIME from{}, to{};
    int64_t from_ticks = 0, to_ticks = 0;
    // The order matters: each conversion reads what the one before it filled in, and the chain
    // stops at the first failure.
    if (!to_system_time(value, from) || !to_zone(from, to) ||
        !system_time_ticks(from, from_ticks) || !system_time_ticks(to, to_ticks))
        return false;
    difference = to_ticks - from_ticks;
    return true;
}

} // namespace

int64_t local_time_offset_at(const date_time& utc) {
    int64_t offset = 0;
    auto to_local = [](const SYSTEMTIME& from, SYSTEMTIME& to) {
        return SystemTimeToTzSpecificLocalTime(nullptr, &from, &to) != FALSE;
    };
    // For a moment the platform cannot convert, such as one before 1601, the offset in force now
    // stands in.
    return zone_difference(utc, to_local, offset) ? offset : local_time_offset();
}

date_time local_to_utc(const date_time& local) {
    int64_t difference = 0;
    auto to_utc = [](const SYSTEMTIME& from, SYSTEMTIME& to) {
        return TzSpecificLocalTimeToSystemTime(nullptr, &from, &to) != FALSE;
    };
    // The difference leads from local time to UTC, so the fallback offset is negated: a zone two
    // hours ahead gives minus two hours.
    if (!zone_difference(local, to_utc, difference)) difference = -local_time_offset();
    const __int128 ticks = __int128(local.ticks()) + difference;
    // A sum outside the tick range returns the local value unshifted.
    return date_time(fits_ticks(ticks) ? int64_t(ticks) : local.ticks());
}

int locale_first_day_of_week() {
    char16_t digit[4] = {};
    if (GetLocaleInfoW(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, digit, 4) == 0) return 0;
    // The setting comes as a digit text, 0 for Monday to 6 for Sunday, the numbering
    // locale_day_name uses; a failure or another character gives 0.
    return digit[0] >= u'0' && digit[0] <= u'6' ? digit[0] - u'0' : 0;
}

ustring locale_day_name(int n) {
    if (n < 0 || n > 6) return ustring();
    // The seven day-name constants are consecutive and start with Monday.
    return locale_text(LOCALE_SABBREVDAYNAME1 + LCTYPE(n), 64);
}

void locale_date_order(int& order, char16_t& separator) {
    char16_t digit[4] = {};
    order = 0;
    if (GetLocaleInfoW(GetThreadLocale(), LOCALE_IDATE, digit, 4) > 0 && digit[0] >= u'0' &&
        digit[0] <= u'2')
        order = digit[0] - u'0';
    ustring text = locale_text(LOCALE_SDATE, 64);
    // Only the first unit of a longer separator is reported, and 0 when there is no text.
    separator = text.is_empty() ? 0 : text[0];
}

void locale_time_format(int& clock_24, int& leading_zero, ustring& am, ustring& pm,
                        leading_zero_report report) {
    clock_24 = locale_number(LOCALE_ITIME);
    leading_zero = locale_number(LOCALE_ITLZERO);
    // Swaps 0 and 1 and leaves other values alone. A failed query also arrives here as 0, so it is
    // reported as 1.
    if (report == leading_zero_report::inverted) {
        if (leading_zero == 0)
            leading_zero = 1;
        else if (leading_zero == 1)
            leading_zero = 0;
    }
    // The capacity includes the terminating null, so a designator longer than 12 units comes back
    // empty.
    am = locale_text(LOCALE_S1159, 13);
    pm = locale_text(LOCALE_S2359, 13);
}

void locale_time_format(bool right_to_left, int& clock_24, int& designator_position, ustring& am,
                        ustring& pm) {
    clock_24 = locale_number(LOCALE_ITIME);
    // Brought down to 0 or 1 so that the flip for right-to-left layout below stays within those
    // two values.
    designator_position = locale_number(LOCALE_ITIMEMARKPOSN) == 1 ? 1 : 0;
    if (right_to_left) designator_position = 1 - designator_position;
    am = locale_text(LOCALE_S1159, 12);
    pm = locale_text(LOCALE_S2359, 12);
}

date_time parse_iso_date_time(const char* text, unsigned& kind) {
    // Stays 0 on every failure; it is set only just before a value is returned, so callers can
    // tell failure from a valid time by it.
    kind = 0;
    if (!text) return date_time();
    date_time_fields f;
    const char* p = text;
    int first = 0;
    if (!read_number(p, first)) return date_time();
    // A colon after the first number means that it was an hour; otherwise it must be the year of a
    // date.
    const bool has_date = *p != ':';
    if (has_date) {
        f.year = first;
        if (*p != '-') return date_time();
        ++p;
        if (!read_number(p, f.month) || *p != '-') return date_time();
        ++p;
        if (!read_number(p, f.day)) return date_time();
        if (*p == 0) {
            date_time value;
            if (!value.from_fields(f)) return date_time();
            kind = date_kind_date;
            return value;
        }
        if (*p != 'T' && *p != 't' && *p != ' ') return date_time();
        ++p;
        if (!read_number(p, f.hour)) return date_time();
    } else {
        f.hour = first;
    }
    if (*p != ':') return date_time();
    ++p;
    if (!read_number(p, f.minute)) return date_time();
    // Starts as hours and minutes, with or without a date; the seconds branch raises it to 7 or 6.
    unsigned read = has_date ? 3 : 2;
    int64_t zone_minutes = 0;
    bool utc = false;
    if (*p == 'Z' || *p == 'z') {
        utc = true;
    } else if (*p != 0) {
        // A sign directly after the minutes is a zone offset, as in "10:30+02:00"; anything else
        // here must be the colon before the seconds.
        if (*p != '+' && *p != '-') {
            if (*p != ':') return date_time();
            ++p;
            if (!read_number(p, f.second)) return date_time();
            read = has_date ? 7 : 6;
        }
        if (*p == 'Z' || *p == 'z') {
            utc = true;
        } else if (*p == '+' || *p == '-') {
            const int sign = *p == '-' ? -1 : 1;
            ++p;
            int hours = 0, minutes = 0;
            if (!read_number(p, hours)) return date_time();
            // The minutes of the offset are optional: "+02" is read as two hours.
            if (*p == ':') {
                ++p;
                if (!read_number(p, minutes)) return date_time();
            }
            if (*p != 0) return date_time();
            // The sign applies to hours and minutes together: "-03:30" is -210 minutes.
            zone_minutes = sign * (int64_t(hours) * 60 + minutes);
            utc = true;
        } else if (*p != 0) {
            // Also turns away fractions of a second, since "." is not accepted after the seconds.
            return date_time();
        }
    }
    date_time value;
    if (!value.from_fields(f)) return date_time();
    // Local time minus its offset is UTC: "10:30+02:00" becomes 08:30, and kind then carries the
    // UTC flag.
    const __int128 ticks =
        __int128(value.ticks()) - __int128(zone_minutes) * date_time::ticks_per_minute;
    if (!fits_ticks(ticks)) return date_time();
    kind = read | (utc ? unsigned(date_kind_utc) : 0u);
    return date_time(int64_t(ticks));
}

date_time parse_iso_date_time_w(const char16_t* text, size_t length, unsigned& kind) {
    kind = 0;
    if (!text) return date_time();
    char bytes[64];
    size_t n = 0;
    // Takes at most 63 units and stops at a null before length. A unit outside ASCII becomes 0x7F,
    // which is neither a digit nor a separator to the parser, so it cannot pass for a valid
    // character by losing its high byte.
    for (; n < length && n < 63 && text[n]; ++n)
        bytes[n] = text[n] < 0x80 ? char(text[n]) : '\x7F';
    bytes[n] = 0;
    return parse_iso_date_time(bytes, kind);
}

} // namespace tool
