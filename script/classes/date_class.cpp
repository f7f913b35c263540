// The built-in class `Date`: construction, the calendar-field properties in local time and in
// UTC, epoch milliseconds, the text forms (its own, ISO 8601, the locale's), the zone queries
// and the unique clock of `now`.
#include "script/classes/date_class.h"

#include "core/tool_datetime.h"
#include "platform/kernel32/kernel32_locale.h"
#include "script/classes/date_parse.h"
#include "script/vm/builtins.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace qrl {

using tool::date_time;
using tool::date_time_fields;
using tool::to_system_time;

namespace {

constexpr int64_t ticks_per_millisecond = 10000;

const char* const week_day_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const month_names[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Milliseconds from 1601-01-01 to 1970-01-01 (the epoch of the number form of dates).
int64_t epoch_milliseconds() {
    static const int64_t epoch = [] {
        date_time t;
        [[maybe_unused]] bool made = t.set_fields(1970, 1, 1, 0, 0, 0);
        assert(made && "1970 lies in the range of dates");
        return t.ticks() / ticks_per_millisecond;
    }();
    return epoch;
}

double to_epoch_milliseconds(int64_t ticks) {
    return double(ticks) / double(ticks_per_millisecond) - double(epoch_milliseconds());
}

// Ticks of epoch milliseconds (truncated to whole milliseconds); false for a value that is
// not a number or whose ticks do not fit.
bool from_epoch_milliseconds(double ms, int64_t& ticks) {
    if (!std::isfinite(ms)) return false;
    const double whole = std::trunc(ms) + double(epoch_milliseconds());
    const double limit = double(INT64_MAX / ticks_per_millisecond);
    if (whole >= limit || whole <= -limit) return false;
    ticks = int64_t(whole) * ticks_per_millisecond;
    return true;
}

int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The value of calendar fields with the month counted from 1; a month out of 1-12 carries into
// the year, smaller fields carry as date_time::from_fields carries them.
bool from_calendar(int64_t year, int64_t month, int day, int hour, int minute, int second,
                   int millisecond, date_time& out) {
    const int64_t months = month - 1;
    year += floor_div(months, 12);
    month = months - floor_div(months, 12) * 12 + 1;
    if (year < date_time::min_year || year > date_time::max_year) return false;
    date_time_fields f;
    f.year = int(year);
    f.month = int(month);
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    f.millisecond = millisecond;
    return out.from_fields(f);
}

void set_ticks(value date, int64_t ticks) {
    std::memcpy(object_of<native_instance_layout>(date)->payload(), &ticks, sizeof ticks);
}

// Local time of a UTC tick count, by the offset in force at that date.
date_time local_of(int64_t utc) {
    const date_time d(utc);
    return date_time(utc + tool::local_time_offset_at(d));
}

// The date kind flags of the ISO text of a value: the date at least a day away from tick 0,
// the time with seconds when it is not a whole number of days.
unsigned iso_kind(const date_time& d) {
    unsigned kind = 0;
    if (d.has_date()) kind |= tool::date_kind_date;
    if (d.has_time()) kind |= tool::date_kind_time | tool::date_kind_seconds;
    return kind;
}

value self_date(VM& vm, value self) {
    if (!is_date(vm, self)) vm.raise_expected_type(self, "Date");
    return self;
}

// The running method's `this`, which must be a Date.
int64_t this_ticks(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, vm.date_type);
    return date_ticks(self);
}

// The running method's `this` and its optional flag.
int64_t this_ticks_and_flag(VM& vm, bool& flag) {
    value self;
    flag = false;
    vm.parse_arguments("V=*|B", &self, vm.date_type, &flag);
    return date_ticks(self);
}

// "Wed,1 Jan 2020 10:00:00" and a suffix.
value fields_text(VM& vm, const date_time& d, const char* suffix) {
    date_time_fields f;
    d.to_fields(f);
    char text[96];
    std::snprintf(text, sizeof text, "%s,%d %s %d %02d:%02d:%02d%s",
                  week_day_names[(f.day_of_week + 1) % 7], f.day, month_names[f.month], f.year,
                  f.hour, f.minute, f.second, suffix);
    return vm.new_string_from_cstr(text);
}

// Locale texts of a value: the date (short or long), the time, or both joined by a space, in
// at most 63 characters; empty when the platform cannot write them.
enum class locale_parts { date, time, date_and_time };

value locale_text(VM& vm, const date_time& d, locale_parts parts, bool long_date) {
    SYSTEMTIME st{};
    char16_t buffer[64];
    int used = 0;
    if (!to_system_time(d, st)) return vm.new_string_from_cstr("");
    if (parts != locale_parts::time) {
        int n = GetDateFormatW(GetUserDefaultLCID(), long_date ? DATE_LONGDATE : DATE_SHORTDATE,
                               &st, nullptr, buffer, 64);
        if (n <= 0) return vm.new_string_from_cstr("");
        used = n - 1;
    }
    if (parts == locale_parts::date_and_time) {
        if (used + 1 >= 64) return vm.new_string_from_cstr("");
        buffer[used++] = u' ';
    }
    if (parts != locale_parts::date) {
        int n = GetTimeFormatW(GetUserDefaultLCID(), 0, &st, nullptr, buffer + used, 64 - used);
        if (n <= 0) return vm.new_string_from_cstr("");
        used += n - 1;
    }
    return vm.new_string(buffer, uint32_t(used));
}

// A picture of GetDateFormatW applied to the UTC fields.
value picture_text(VM& vm, int64_t ticks, const char16_t* picture) {
    SYSTEMTIME st{};
    char16_t buffer[64];
    if (!to_system_time(date_time(ticks), st)) return vm.new_string_from_cstr("");
    int n = GetDateFormatW(GetUserDefaultLCID(), 0, &st, picture, buffer, 64);
    return n > 0 ? vm.new_string(buffer, uint32_t(n - 1)) : vm.new_string_from_cstr("");
}

// Methods.

// new Date(), new Date(milliseconds | text | date), new Date(year, month, day[, hour[, minute[,
// second[, millisecond]]]]) in local time.
value construct(VM& vm) {
    value self, first = nothing_value;
    value rest[6] = {nothing_value, nothing_value, nothing_value,
                     nothing_value, nothing_value, nothing_value};
    int extra = vm.parse_arguments("V=*|VVVVVVV", &self, vm.date_type, &first, &rest[0], &rest[1],
                                   &rest[2], &rest[3], &rest[4], &rest[5]);
    if (extra > 0) vm.raise_too_many_arguments();
    const int count = vm.arguments.count - 2;
    int64_t ticks = 0;
    if (count == 0) {
        ticks = date_time::now(tool::time_base::utc).ticks();
    } else if (count == 1) {
        if (is_float(first)) {
            if (!from_epoch_milliseconds(float_of(first), ticks))
                vm.raise_error(qrl_error::bad_value, first);
        } else if (is_string(first)) {
            const string_layout* s = object_of<string_layout>(first);
            if (!parse_date_text(s->units(), s->length, ticks))
                vm.raise_error(qrl_error::bad_value, first);
        } else if (is_date(vm, first)) {
            ticks = date_ticks(first);
        } else {
            vm.raise_wrong_type(first);
        }
    } else if (count == 2) {
        vm.raise_too_many_arguments();
    } else {
        if (!is_integer(first)) vm.raise_wrong_type(first);
        int32_t fields[6] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i + 1 < count; ++i) {
            if (!is_integer(rest[i])) vm.raise_wrong_type(rest[i]);
            fields[i] = integer_of(rest[i]);
        }
        date_time local;
        if (!from_calendar(integer_of(first), fields[0], fields[1], fields[2], fields[3], fields[4],
                           fields[5], local))
            vm.raise_error(qrl_error::bad_value, first);
        ticks = tool::local_to_utc(local).ticks();
    }
    set_ticks(self, ticks);
    return self;
}

value to_string(VM& vm) {
    return fields_text(vm, local_of(this_ticks(vm)), "");
}

value to_gmt_string(VM& vm) {
    return fields_text(vm, date_time(this_ticks(vm)), " GMT");
}

value to_utc_string(VM& vm) {
    return fields_text(vm, date_time(this_ticks(vm)), " UTC");
}

value to_iso_string(VM& vm) {
    bool utc = false;
    const int64_t ticks = this_ticks_and_flag(vm, utc);
    const date_time d = utc ? date_time(ticks) : local_of(ticks);
    const tool::string text = d.format_iso(iso_kind(d) | (utc ? tool::date_kind_utc : 0u));
    return vm.new_string_from_cstr(text.c_str());
}

// The locale's text of the parts of `this` in local time; its flag asks for the long date
// (the time has one form only).
value this_locale_text(VM& vm, locale_parts parts) {
    bool long_date = false;
    const int64_t ticks = this_ticks_and_flag(vm, long_date);
    return locale_text(vm, local_of(ticks), parts, parts != locale_parts::time && long_date);
}

value to_locale_string(VM& vm) {
    return this_locale_text(vm, locale_parts::date_and_time);
}

value to_locale_date_string(VM& vm) {
    return this_locale_text(vm, locale_parts::date);
}

value to_locale_time_string(VM& vm) {
    return this_locale_text(vm, locale_parts::time);
}

value value_of(VM& vm) {
    bool unused = false;
    return make_float(to_epoch_milliseconds(this_ticks_and_flag(vm, unused)));
}

value parse(VM& vm) {
    value text;
    vm.parse_arguments("**V", &text);
    if (!is_string(text)) vm.raise_wrong_type(text);
    const string_layout* s = object_of<string_layout>(text);
    int64_t ticks = 0;
    if (!parse_date_text(s->units(), s->length, ticks)) return undefined_value;
    return make_float(to_epoch_milliseconds(ticks));
}

// Date.UTC(year, month counted from 0, day[, hour, minute, second, millisecond]).
value utc(VM& vm) {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    vm.parse_arguments("**iii|iiii", &year, &month, &day, &hour, &minute, &second, &millisecond);
    date_time d;
    if (!from_calendar(year, int64_t(month) + 1, day, hour, minute, second, millisecond, d))
        vm.raise_error(qrl_error::bad_value, make_integer(year));
    return make_float(to_epoch_milliseconds(d.ticks()));
}

value set_time(VM& vm) {
    value self;
    double ms = 0;
    vm.parse_arguments("V=*d", &self, vm.date_type, &ms);
    int64_t ticks = 0;
    if (!from_epoch_milliseconds(ms, ticks)) vm.raise_error(qrl_error::bad_value, vm.argument(3));
    set_ticks(self, ticks);
    return self;
}

value month_name(VM& vm) {
    bool full = false;
    const int64_t ticks = this_ticks_and_flag(vm, full);
    return picture_text(vm, ticks, full ? u"MMMM" : u"MMM");
}

value day_of_week_name(VM& vm) {
    bool full = false;
    const int64_t ticks = this_ticks_and_flag(vm, full);
    return picture_text(vm, ticks, full ? u"dddd" : u"ddd");
}

// The zone queries are about now, whatever the date.
value time_zone_offset(VM&) {
    return make_integer(int32_t(tool::local_time_offset() / ticks_per_millisecond));
}

value time_zone_name(VM& vm) {
    TIME_ZONE_INFORMATION info{};
    switch (GetTimeZoneInformation(&info)) {
    case TIME_ZONE_ID_STANDARD:
        return vm.new_string_from_wcstr(info.StandardName);
    case TIME_ZONE_ID_DAYLIGHT:
        return vm.new_string_from_wcstr(info.DaylightName);
    default:
        return undefined_value;
    }
}

value is_daylight(VM&) {
    TIME_ZONE_INFORMATION info{};
    switch (GetTimeZoneInformation(&info)) {
    case TIME_ZONE_ID_STANDARD:
        return false_value;
    case TIME_ZONE_ID_DAYLIGHT:
        return true_value;
    default:
        return undefined_value;
    }
}

value tick_count(VM&) {
    return make_integer(int32_t(GetTickCount()));
}

// The last time `now(true)` answered; successive unique times strictly increase.
std::mutex& unique_time_lock() {
    static std::mutex lock;
    return lock;
}
int64_t last_unique_time = 0;

value now(VM& vm) {
    bool unique = false;
    vm.parse_arguments("**|B", &unique);
    int64_t ticks = date_time::now(tool::time_base::utc).ticks();
    if (unique) {
        std::lock_guard<std::mutex> guard(unique_time_lock());
        if (ticks <= last_unique_time) ticks = last_unique_time + 1;
        last_unique_time = ticks;
    }
    return vm.new_date(ticks);
}

native_method methods[] = {
    {"this", construct},
    {"toString", to_string},
    {"toGMTString", to_gmt_string},
    {"toUTCString", to_utc_string},
    {"toISOString", to_iso_string},
    {"toLocaleString", to_locale_string},
    {"toLocaleDateString", to_locale_date_string},
    {"toLocaleTimeString", to_locale_time_string},
    {"valueOf", value_of},
    {"parse", parse},
    {"UTC", utc},
    {"setTime", set_time},
    {"monthName", month_name},
    {"dayOfWeekName", day_of_week_name},
    {"timeZoneOffset", time_zone_offset},
    {"timeZoneName", time_zone_name},
    {"isDaylight", is_daylight},
    {"ticks", tick_count},
    {"now", now},
    {},
};

// Properties: the calendar fields, in local time or in UTC.

enum class field_id { year, month, day, hour, minute, second, millisecond, day_of_week };

struct field_row {
    field_id field;
    bool utc;
};

int field_of(const date_time& d, field_id field) {
    date_time_fields f;
    d.to_fields(f);
    switch (field) {
    case field_id::year:
        return f.year;
    case field_id::month:
        return f.month;
    case field_id::day:
        return f.day;
    case field_id::hour:
        return f.hour;
    case field_id::minute:
        return f.minute;
    case field_id::second:
        return f.second;
    case field_id::millisecond:
        return f.millisecond;
    case field_id::day_of_week:
        return (f.day_of_week + 1) % 7;
    }
    return 0;
}

bool replace_field(date_time& d, field_id field, int32_t v) {
    switch (field) {
    case field_id::year:
        return d.set_year(v);
    case field_id::month:
        return v >= 0 && d.set_month(unsigned(v));
    case field_id::day:
        return d.set_day(v);
    case field_id::hour:
        return d.set_hour(v);
    case field_id::minute:
        return d.set_minute(v);
    case field_id::second:
        return d.set_second(v);
    case field_id::millisecond:
        return d.set_millisecond(v);
    case field_id::day_of_week:
        return false;
    }
    return false;
}

value field_getter(VM& vm, value object, void* extra) {
    const field_row& row = *static_cast<const field_row*>(extra);
    const int64_t ticks = date_ticks(self_date(vm, object));
    return make_integer(field_of(row.utc ? date_time(ticks) : local_of(ticks), row.field));
}

// Replaces the field (a month past 12 carries into the year) and, for a local field, converts
// back to UTC by the offset in force at the new date.
void field_setter(VM& vm, value object, value v, void* extra) {
    const field_row& row = *static_cast<const field_row*>(extra);
    self_date(vm, object);
    if (!is_integer(v)) vm.raise_wrong_type(v);
    const int64_t ticks = date_ticks(object);
    date_time d = row.utc ? date_time(ticks) : local_of(ticks);
    if (!replace_field(d, row.field, integer_of(v))) vm.raise_error(qrl_error::bad_value, v);
    set_ticks(object, row.utc ? d.ticks() : tool::local_to_utc(d).ticks());
}

value first_day_of_week(VM&, value) {
    return make_integer(tool::locale_first_day_of_week());
}

const field_row local_rows[] = {
    {field_id::year, false},        {field_id::month, false},       {field_id::day, false},
    {field_id::hour, false},        {field_id::minute, false},      {field_id::second, false},
    {field_id::millisecond, false}, {field_id::day_of_week, false},
};
const field_row utc_rows[] = {
    {field_id::year, true},        {field_id::month, true},       {field_id::day, true},
    {field_id::hour, true},        {field_id::minute, true},      {field_id::second, true},
    {field_id::millisecond, true}, {field_id::day_of_week, true},
};

void* row_word(const field_row& row) {
    return const_cast<field_row*>(&row);
}

native_setter_extra const no_setter = nullptr;

native_property properties[] = {
    {"year", field_getter, field_setter, row_word(local_rows[0])},
    {"month", field_getter, field_setter, row_word(local_rows[1])},
    {"day", field_getter, field_setter, row_word(local_rows[2])},
    {"hour", field_getter, field_setter, row_word(local_rows[3])},
    {"minute", field_getter, field_setter, row_word(local_rows[4])},
    {"second", field_getter, field_setter, row_word(local_rows[5])},
    {"millisecond", field_getter, field_setter, row_word(local_rows[6])},
    {"dayOfWeek", field_getter, no_setter, row_word(local_rows[7])},
    {"UTCyear", field_getter, field_setter, row_word(utc_rows[0])},
    {"UTCmonth", field_getter, field_setter, row_word(utc_rows[1])},
    {"UTCday", field_getter, field_setter, row_word(utc_rows[2])},
    {"UTChour", field_getter, field_setter, row_word(utc_rows[3])},
    {"UTCminute", field_getter, field_setter, row_word(utc_rows[4])},
    {"UTCsecond", field_getter, field_setter, row_word(utc_rows[5])},
    {"UTCmillisecond", field_getter, field_setter, row_word(utc_rows[6])},
    {"UTCdayOfWeek", field_getter, no_setter, row_word(utc_rows[7])},
    {"firstDayOfWeek", first_day_of_week},
    {},
};

} // namespace

bool is_date(VM& vm, value v) {
    return has_type_record(v, vm.date_type);
}

int64_t date_ticks(value v) {
    int64_t ticks;
    std::memcpy(&ticks, object_of<native_instance_layout>(v)->payload(), sizeof ticks);
    return ticks;
}

bool date_text(stream& out, value date) {
    const date_time d(date_ticks(date));
    return out.print_string(d.format_iso(iso_kind(d)).c_str());
}

value VM::new_date(int64_t ticks) {
    if (!date_type) raise_error(qrl_error::cannot_create_instance);
    value date = new_native_instance(*date_type);
    set_ticks(date, ticks);
    return date;
}

void create_date_class(VM& vm) {
    type_record* record = vm.define_class(nullptr, "Date", methods, properties, nullptr);
    if (!record) vm.raise_out_of_memory();
    // The payload is the tick count itself, never a native pointer to release.
    record->finalizer = nullptr;
    vm.date_type = record;
    vm.builtin_classes[int(builtin_class::Date)] = record->class_object;
}

} // namespace qrl
