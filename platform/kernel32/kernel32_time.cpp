// Kernel time, time-zone and locale services over the platform clock, localtime_r and the
// C library's locale data (nl_langinfo_l) of the locale the host chose.
#include "platform/kernel32/kernel32_time.h"
#include "platform/kernel32/kernel32_picture.h"

#include "platform/host/host_clock.h"
#include "platform/host/host_locale.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>
#include <wchar.h>
#include <wctype.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Serves Win32 time, time-zone, locale, date-format and collation calls from one clock and one
// locale. Times travel as 100-ns ticks since 1601, and day arithmetic turns them into calendar
// fields and back, while local time goes through the C library. Locale answers come from names and
// strftime patterns of the locale, the patterns being split into elements or scanned for letters,
// and are built as UTF-16 before the 8-bit call converts them. The locale object is shared under
// one mutex that is not recursive, so code holding it must not call a helper that locks it.
constexpr int64_t ticks_per_second = 10000000;
constexpr int64_t ticks_per_day = 86400 * ticks_per_second;
// 100-ns ticks from 1601-01-01 to 1970-01-01, and the days between them.
constexpr int64_t unix_epoch_ticks = 116444736000000000LL;
// The two epoch constants must agree: 134774 days of 864000000000 ticks make 116444736000000000.
constexpr int64_t unix_epoch_days = 134774;

// Rounds towards minus infinity, where C++ division cuts towards zero: floor_div(-1, 400) is 0 - 1
// = -1. Times before 1970 and years before an era's start depend on it.
int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
// With a positive b the result lies in 0 to b - 1: floor_mod(-1, 7) is -1 + 7 = 6.
int64_t floor_mod(int64_t a, int64_t b) {
    return a - floor_div(a, b) * b;
}

bool is_leap(int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month must be 1 to 12, since it indexes the table unchecked.
int month_days(int64_t year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// Days of the proleptic Gregorian date since 1601-01-01 (the civil-days algorithm over eras
// of 400 years that begin on 1 March).
int64_t days_from_date(int64_t year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the shifted year, where it moves no other month.
    year -= month <= 2;
    const int64_t era = floor_div(year, 400);
    const int64_t year_of_era = year - era * 400;
    // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m: 0,
    // 31, 61 and 92 for March to June.
    const int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1601-01-01 the sum is 4 * 146097 + 306 - 719468 + 134774 = 0.
    return era * 146097 + day_of_era - 719468 + unix_epoch_days;
}

struct civil_date {
    int64_t year;
    int month;
    int day;
};

// The inverse of days_from_date. Day 0 gives z = 584694, which is era 4 and day 306 of it, then
// year 0 of the era and shifted month 10, and so 1601-01-01.
civil_date date_from_days(int64_t days) {
    const int64_t z = days - unix_epoch_days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t day_of_era = z - era * 146097;
    // The corrections take out the leap days before the division by 365. Day 1460 of an era, a 29
    // February, becomes (1460 - 1) / 365 = 3 and so stays in its year, where a plain division
    // would give 4.
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const int day = int(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const int month = int(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    return {era * 400 + year_of_era + (month <= 2), month, day};
}

// The weekday (0 = Sunday) of a day count; 1601-01-01 was a Monday.
int weekday_from_days(int64_t days) {
    return int(floor_mod(days, 7) + 1) % 7;
}

// The month's range is tested before month_days uses the month as an index, so the order of the
// conditions matters.
bool system_time_date_valid(const SYSTEMTIME& st) {
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 &&
           st.wDay >= 1 && st.wDay <= month_days(st.wYear, st.wMonth);
}

// Expects ticks of 0 or more, because plain division would give negative fields below that;
// FileTimeToSystemTime refuses such values before it calls.
void ticks_to_system_time(int64_t ticks, SYSTEMTIME& st) {
    const int64_t days = ticks / ticks_per_day;
    const int64_t rest = ticks % ticks_per_day;
    const civil_date date = date_from_days(days);
    // The largest int64_t tick count falls in the year 30828, so the year fits a WORD.
    st.wYear = WORD(date.year);
    st.wMonth = WORD(date.month);
    st.wDay = WORD(date.day);
    st.wDayOfWeek = WORD(weekday_from_days(days));
    st.wHour = WORD(rest / (3600 * ticks_per_second));
    st.wMinute = WORD(rest / (60 * ticks_per_second) % 60);
    st.wSecond = WORD(rest / ticks_per_second % 60);
    st.wMilliseconds = WORD(rest / 10000 % 1000);
}

void set_filetime(int64_t ticks, FILETIME& ft) {
    ft.dwLowDateTime = DWORD(uint64_t(ticks) & 0xFFFFFFFFu);
    ft.dwHighDateTime = DWORD(uint64_t(ticks) >> 32);
}

// The platform clock's time as the C library's seconds and the 100-ns rest of the second.
time_t clock_seconds(int64_t& rest) {
    const int64_t since_epoch = host_clock_utc_ticks() - unix_epoch_ticks;
    // Rounding down keeps the rest in 0 to 9999999 before 1970 as well: one tick before the epoch
    // is second -1 with rest 9999999.
    const int64_t seconds = floor_div(since_epoch, ticks_per_second);
    rest = since_epoch - seconds * ticks_per_second;
    return time_t(seconds);
}

// The zone may have been changed through TZ since the last call.
void local_time_at(time_t seconds, tm& out) {
    tzset();
    // When the local conversion fails, UTC fills the fields, so callers get a usable time either
    // way.
    if (!localtime_r(&seconds, &out)) gmtime_r(&seconds, &out);
}

// Keeps at most 31 characters and the closing zero. Each byte beyond ASCII becomes '?', and a null
// name gives an empty text.
void copy_zone_name(const char* name, WCHAR (&out)[32]) {
    int i = 0;
    for (; name && name[i] && i < 31; ++i)
        out[i] = WCHAR(static_cast<unsigned char>(name[i]) < 0x80 ? name[i] : '?');
    out[i] = 0;
}

// ---------------------------------------------------------------------------------------------
// The host's locale

struct locale_state {
    // Guards both the locale and its name. It is held while locale data is read, since
    // host_set_locale frees the old object.
    std::mutex lock;
    // Null until the host chooses a locale or a reader needs one; readers then create the "C"
    // locale on demand.
    locale_t locale = nullptr;
    std::string name = "C"; // the POSIX name the host chose
};

locale_state& host_locale() {
    static locale_state s;
    return s;
}

// The copy is made under the lock, so a later host_set_locale cannot change the text in the
// caller's hands.
std::string host_locale_name() {
    locale_state& s = host_locale();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.name;
}

// Copy of one nl_langinfo_l text of the host's locale ("C" until the host chose one).
std::string locale_text(nl_item item) {
    locale_state& s = host_locale();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.locale) s.locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const char* text = s.locale ? nl_langinfo_l(item, s.locale) : "";
    // The text belongs to the locale object. The returned string is built before the guard
    // unlocks, so freeing the locale afterwards does not affect it.
    return text ? text : "";
}

// A word-valued nl_langinfo_l item, which the C library hands over in the pointer itself.
unsigned locale_word(nl_item item) {
    locale_state& s = host_locale();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.locale) s.locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!s.locale) return 0;
    return unsigned(reinterpret_cast<uintptr_t>(nl_langinfo_l(item, s.locale)));
}

// One element of a date: a field or a run of literal text.
enum class date_part {
    literal,
    day,
    day_padded,
    day_short_name,
    day_name,
    month,
    month_padded,
    month_short_name,
    month_name,
    year_of_century,
    year_of_century_padded,
    year,
};

using date_element = platform_picture::element<date_part>;

void add_literal(std::vector<date_element>& out, char16_t unit) {
    platform_picture::add_literal(out, unit);
}

// The date elements of a strftime pattern (the locale's D_FMT); conversions that are not
// parts of a date are dropped.
void parse_strftime_pattern(const char* pattern, std::vector<date_element>& out, int depth = 0) {
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            add_literal(out, char16_t(static_cast<unsigned char>(*p)));
            continue;
        }
        ++p;
        // Flags, the E and O modifiers and a width are skipped, so %Ey reads as %y. *p is tested
        // first because strchr also finds the terminating zero, and the loop would then run past
        // the end.
        while (*p && std::strchr("_-0^#EO", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        switch (*p) {
        // The pattern ended inside a directive. Going on would let the loop step p past the
        // terminating zero.
        case 0:
            return;
        case 'd':
            out.push_back({date_part::day_padded, {}});
            break;
        case 'e':
            out.push_back({date_part::day, {}});
            break;
        case 'a':
            out.push_back({date_part::day_short_name, {}});
            break;
        case 'A':
            out.push_back({date_part::day_name, {}});
            break;
        case 'm':
            out.push_back({date_part::month_padded, {}});
            break;
        case 'b':
        case 'h':
            out.push_back({date_part::month_short_name, {}});
            break;
        case 'B':
            out.push_back({date_part::month_name, {}});
            break;
        case 'y':
            out.push_back({date_part::year_of_century_padded, {}});
            break;
        case 'Y':
            out.push_back({date_part::year, {}});
            break;
        case 'D':
            // %D and %F are expanded by a nested call, and the depth limits the nesting to one
            // level.
            if (depth == 0) parse_strftime_pattern("%m/%d/%y", out, 1);
            break;
        case 'F':
            if (depth == 0) parse_strftime_pattern("%Y-%m-%d", out, 1);
            break;
        case '%':
            add_literal(out, u'%');
            break;
        case 't':
            add_literal(out, u'\t');
            break;
        case 'n':
            add_literal(out, u'\n');
            break;
        default:
            break;
        }
    }
}

// The date elements of a date picture.
void parse_date_picture(const char16_t* picture, std::vector<date_element>& out) {
    // The first function says which letters form fields, and the second turns a run of such a
    // letter into an element. A run of g, the era, is taken as a field but adds no element, so it
    // does not appear as literal text.
    platform_picture::parse(
        picture, out, [](char16_t c) { return c == u'd' || c == u'M' || c == u'y' || c == u'g'; },
        [&out](char16_t c, int run) {
            static const date_part days[4] = {date_part::day, date_part::day_padded,
                                              date_part::day_short_name, date_part::day_name};
            static const date_part months[4] = {date_part::month, date_part::month_padded,
                                                date_part::month_short_name, date_part::month_name};
            // Runs longer than four count as four, so d to dddd select entries 0 to 3. Years have
            // three forms instead: y, yy, and the full year for three letters or more.
            const int form = run > 4 ? 3 : run - 1;
            if (c == u'd')
                out.push_back({days[form], {}});
            else if (c == u'M')
                out.push_back({months[form], {}});
            else if (c == u'y')
                out.push_back({run == 1   ? date_part::year_of_century
                               : run == 2 ? date_part::year_of_century_padded
                                          : date_part::year,
                               {}});
        });
}

// Locale texts are UTF-8 (the ANSI code page) or ASCII.
std::u16string widen(const std::string& text) {
    if (text.empty()) return {};
    // The first call only measures and the second writes into a string of exactly that size. Text
    // that cannot be converted gives an empty result.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::u16string out(size_t(n), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n);
    return out;
}

void append_number(std::u16string& out, int64_t n, int min_digits) {
    // Room for the 20 digits of the largest uint64_t; min_digits must stay within the array too.
    char digits[24];
    int length = 0;
    // The negation is done unsigned because the most negative int64_t has no positive counterpart.
    uint64_t magnitude = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    // Digits are stored last one first, and the loop body runs at least once so that 0 gives a
    // digit. With min_digits 2, the number 7 is stored as 7, 0 and written as 07.
    do {
        digits[length++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (length < min_digits)
        digits[length++] = '0';
    if (n < 0) out += u'-';
    while (length)
        out += char16_t(digits[--length]);
}

// Both day tables begin with Sunday, to match the numbering of weekday_from_days.
const nl_item abbreviated_days[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
const nl_item full_days[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
const nl_item abbreviated_months[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                        ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
const nl_item full_months[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                 MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};

std::u16string format_date(const std::vector<date_element>& elements, const SYSTEMTIME& date) {
    // The weekday is worked out from the date, so the caller's wDayOfWeek has no effect. The date
    // must have been checked already, because the month indexes the name tables below.
    const int weekday = weekday_from_days(days_from_date(date.wYear, date.wMonth, date.wDay));
    std::u16string out;
    for (const date_element& e : elements) {
        switch (e.part) {
        case date_part::literal:
            out += e.text;
            break;
        case date_part::day:
            append_number(out, date.wDay, 1);
            break;
        case date_part::day_padded:
            append_number(out, date.wDay, 2);
            break;
        case date_part::day_short_name:
            out += widen(locale_text(abbreviated_days[weekday]));
            break;
        case date_part::day_name:
            out += widen(locale_text(full_days[weekday]));
            break;
        case date_part::month:
            append_number(out, date.wMonth, 1);
            break;
        case date_part::month_padded:
            append_number(out, date.wMonth, 2);
            break;
        case date_part::month_short_name:
            out += widen(locale_text(abbreviated_months[date.wMonth - 1]));
            break;
        case date_part::month_name:
            out += widen(locale_text(full_months[date.wMonth - 1]));
            break;
        case date_part::year_of_century:
            // The year 2005 gives 5 here and 05 in the padded form.
            append_number(out, date.wYear % 100, 1);
            break;
        case date_part::year_of_century_padded:
            append_number(out, date.wYear % 100, 2);
            break;
        case date_part::year:
            append_number(out, date.wYear, 4);
            break;
        }
    }
    return out;
}

// The pattern is parsed anew on each call, so a change of the host's locale takes effect at once.
std::vector<date_element> short_date_elements() {
    std::vector<date_element> elements;
    parse_strftime_pattern(locale_text(D_FMT).c_str(), elements);
    return elements;
}

// LOCALE_IDATE: the order of the short date's fields (0 month-day-year, 1 day-month-year, 2
// year-month-day) and LOCALE_SDATE: the first separator after the first field.
int short_date_order() {
    // The first day, month or year decides: %d/%m/%Y gives 1 and %Y-%m-%d gives 2. Literals and
    // weekday names ahead of it are passed over, and a pattern without such a field counts as
    // month first.
    for (const date_element& e : short_date_elements()) {
        switch (e.part) {
        case date_part::day:
        case date_part::day_padded:
            return 1;
        case date_part::year:
        case date_part::year_of_century:
        case date_part::year_of_century_padded:
            return 2;
        case date_part::month:
        case date_part::month_padded:
        case date_part::month_short_name:
        case date_part::month_name:
            return 0;
        default:
            break;
        }
    }
    return 0;
}

// For %d.%m.%Y the answer is a full stop. Literals ahead of the first field do not count, only one
// unit of the separator is kept, and a pattern without a separator gives a slash.
std::u16string short_date_separator() {
    bool field_seen = false;
    for (const date_element& e : short_date_elements()) {
        if (e.part != date_part::literal)
            field_seen = true;
        else if (field_seen && !e.text.empty())
            return e.text.substr(0, 1);
    }
    return u"/";
}

// The long date: the names and the full year in the order of the short date's fields.
const char16_t* long_date_picture() {
    switch (short_date_order()) {
    case 1:
        return u"dddd, d MMMM yyyy";
    case 2:
        return u"dddd, yyyy MMMM d";
    default:
        return u"dddd, MMMM d, yyyy";
    }
}

// The conversion letter of the first strftime directive at or after i, its flags skipped, with
// i left on the letter; 0 when no directive follows.
char next_conversion(const std::string& pattern, size_t& i) {
    // A '%' in the last place has no letter after it, so the scan stops before it. The test is
    // written as i + 1 because size() - 1 would wrap on an empty pattern.
    for (; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        size_t j = i + 1;
        while (j < pattern.size() && std::strchr("_-0^#EO", pattern[j]))
            ++j;
        if (j >= pattern.size()) return 0;
        // The caller moves past the letter with ++i before it asks again. That keeps the second
        // sign of %% from being read as the start of another directive.
        i = j;
        return pattern[j];
    }
    return 0;
}

// LOCALE_ITIME (1 for a 24-hour clock) and LOCALE_ITLZERO (1 when hours have a leading zero)
// from the locale's time pattern.
void time_pattern_flags(int& clock_24, int& leading_zero) {
    const std::string pattern = locale_text(T_FMT);
    // These values stand when the pattern holds no hour directive.
    clock_24 = 1;
    leading_zero = 1;
    size_t i = 0;
    while (char conversion = next_conversion(pattern, i)) {
        // The first hour directive decides and the rest is not read: %H:%M:%S gives 1 and 1,
        // %l:%M:%S %p gives 0 and 0.
        switch (conversion) {
        case 'H':
        case 'T':
        case 'R':
            clock_24 = 1;
            leading_zero = 1;
            return;
        case 'k':
            clock_24 = 1;
            leading_zero = 0;
            return;
        case 'I':
        case 'r':
            clock_24 = 0;
            leading_zero = 1;
            return;
        case 'l':
            clock_24 = 0;
            leading_zero = 0;
            return;
        default:
            break;
        }
        ++i;
    }
}

// LOCALE_ITIMEMARKPOSN: 1 when the locale's 12-hour pattern puts the designator before the
// hours, else 0.
int time_mark_position() {
    const std::string pattern = locale_text(T_FMT_AMPM);
    size_t i = 0;
    // Whichever comes first settles it: %I:%M:%S %p meets the hour and gives 0, %p %I:%M:%S meets
    // the designator and gives 1.
    while (char conversion = next_conversion(pattern, i)) {
        if (conversion == 'p' || conversion == 'P') return 1;
        if (std::strchr("IlHkTRr", conversion)) return 0;
        ++i;
    }
    return 0;
}

// LOCALE_IFIRSTDAYOFWEEK: 0 = Monday ... 6 = Sunday. The C library counts the first weekday
// from 1 at the day of its reference date (_NL_TIME_WEEK_1STDAY, a YYYYMMDD number).
int first_day_of_week() {
    const unsigned reference = locale_word(_NL_TIME_WEEK_1STDAY);
    // The item is one byte holding a small number, not a digit character. An empty text reads as 0
    // here, and the range test below then uses the reference day itself.
    const int first = static_cast<unsigned char>(locale_text(_NL_TIME_FIRST_WEEKDAY)[0]);
    int year = int(reference / 10000), month = int(reference / 100 % 100),
        day = int(reference % 100);
    // Keeps days_from_date away from an unusable reference, such as the 0 that locale_word returns
    // when there is no locale.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        year = 1997, month = 11, day = 30; // a Sunday
    const int sunday_based = (weekday_from_days(days_from_date(year, month, day)) +
                              (first >= 1 && first <= 7 ? first - 1 : 0)) %
                             7;
    // Moves from Sunday = 0 to Monday = 0. With a Sunday as reference, a first weekday of 2 gives
    // 1 and then (1 + 6) % 7 = 0, Monday; a first weekday of 1 gives 6, Sunday.
    return (sunday_based + 6) % 7;
}

enum class locale_value_kind { none, text, number };

// The value of a locale id: its text, or its number (also as a digit text).
locale_value_kind locale_value(LCTYPE type, std::u16string& text, DWORD& number) {
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) {
        // The ids start at Monday and the table at Sunday, hence the added 1: LOCALE_SDAYNAME7
        // gives (6 + 1) % 7 = 0, Sunday.
        text = widen(locale_text(full_days[(type - LOCALE_SDAYNAME1 + 1) % 7]));
        return locale_value_kind::text;
    }
    if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7) {
        text = widen(locale_text(abbreviated_days[(type - LOCALE_SABBREVDAYNAME1 + 1) % 7]));
        return locale_value_kind::text;
    }
    if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) {
        text = widen(locale_text(full_months[type - LOCALE_SMONTHNAME1]));
        return locale_value_kind::text;
    }
    if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12) {
        text = widen(locale_text(abbreviated_months[type - LOCALE_SABBREVMONTHNAME1]));
        return locale_value_kind::text;
    }
    if (type == LOCALE_SISO639LANGNAME || type == LOCALE_SISO3166CTRYNAME) {
        char language[9], country[9];
        // A locale name that yields no codes makes the id count as unknown, and get_locale_info
        // then fails with ERROR_INVALID_FLAGS.
        if (!locale_iso_names(host_locale_name().c_str(), language, country))
            return locale_value_kind::none;
        text = widen(type == LOCALE_SISO639LANGNAME ? language : country);
        return locale_value_kind::text;
    }
    int clock_24 = 0, leading_zero = 0;
    switch (type) {
    case LOCALE_SDATE:
        text = short_date_separator();
        return locale_value_kind::text;
    case LOCALE_S1159:
        text = widen(locale_text(AM_STR));
        return locale_value_kind::text;
    case LOCALE_S2359:
        text = widen(locale_text(PM_STR));
        return locale_value_kind::text;
    case LOCALE_IDATE:
        number = DWORD(short_date_order());
        break;
    case LOCALE_ITIME:
        time_pattern_flags(clock_24, leading_zero);
        number = DWORD(clock_24);
        break;
    case LOCALE_ITLZERO:
        time_pattern_flags(clock_24, leading_zero);
        number = DWORD(leading_zero);
        break;
    case LOCALE_ITIMEMARKPOSN:
        number = DWORD(time_mark_position());
        break;
    case LOCALE_IFIRSTDAYOFWEEK:
        number = DWORD(first_day_of_week());
        break;
    case LOCALE_IDEFAULTANSICODEPAGE:
        // The ANSI code page of every locale is UTF-8 here.
        number = CP_UTF8;
        break;
    default:
        return locale_value_kind::none;
    }
    // Only the cases that set number get here, since the text cases have returned. The digits are
    // made from the number so that both forms agree.
    text.clear();
    append_number(text, number, 1);
    return locale_value_kind::number;
}

using platform_picture::copy_out;

// The shared part of GetLocaleInfoW and GetLocaleInfoA; width is sizeof the caller's unit.
template <class C>
int get_locale_info(LCTYPE type, C* out, int capacity) {
    // A null output is accepted only together with a capacity of 0.
    if (capacity < 0 || (capacity > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool as_number = (type & LOCALE_RETURN_NUMBER) != 0;
    // The modifier flags must be removed before the lookup, which compares ids exactly.
    const LCTYPE id =
        type & ~DWORD(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    std::u16string text;
    DWORD number = 0;
    const locale_value_kind kind = locale_value(id, text, number);
    // A text value cannot be asked for as a number, so that combination is refused like an unknown
    // id.
    if (kind == locale_value_kind::none || (as_number && kind != locale_value_kind::number)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (as_number) {
        // The size of the DWORD in the caller's units: 2 for UTF-16, 4 for bytes. No terminating
        // zero is added.
        constexpr int needed = int(sizeof(DWORD) / sizeof(C));
        if (capacity == 0) return needed;
        if (capacity < needed) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        // Copied bytewise because a text buffer need not be aligned for a DWORD.
        std::memcpy(out, &number, sizeof number);
        return needed;
    }
    if constexpr (sizeof(C) == sizeof(char16_t)) {
        return copy_out(text.data(), text.size(), out, capacity);
    } else {
        std::string bytes;
        if (!text.empty()) {
            // Measured first and then converted into a string of that size; a failed conversion
            // leaves the bytes empty.
            int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                        nullptr, nullptr);
            bytes.resize(size_t(n > 0 ? n : 0));
            if (n > 0)
                WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], n,
                                    nullptr, nullptr);
        }
        return copy_out(bytes.data(), bytes.size(), out, capacity);
    }
}

} // namespace

std::string chosen_locale_name() {
    return host_locale_name();
}

bool host_set_locale(const char* name) {
    if (!name) return false;
    // The new locale is opened before anything shared is touched, so an unknown name returns false
    // and leaves the current locale in place.
    locale_t fresh = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
    if (!fresh) return false;
    locale_state& s = host_locale();
    std::lock_guard<std::mutex> guard(s.lock);
    // Freed under the lock that readers hold while they use the object, so none of them is left
    // with a freed locale.
    if (s.locale) freelocale(s.locale);
    s.locale = fresh;
    s.name = name;
    return true;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime) return;
    ticks_to_system_time(host_clock_utc_ticks(), *lpSystemTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime) return;
    int64_t rest = 0;
    // Seconds and rest come from a single clock reading, so the milliseconds belong to the second
    // shown.
    const time_t seconds = clock_seconds(rest);
    tm local{};
    local_time_at(seconds, local);
    lpSystemTime->wYear = WORD(local.tm_year + 1900);
    lpSystemTime->wMonth = WORD(local.tm_mon + 1);
    lpSystemTime->wDayOfWeek = WORD(local.tm_wday);
    lpSystemTime->wDay = WORD(local.tm_mday);
    lpSystemTime->wHour = WORD(local.tm_hour);
    lpSystemTime->wMinute = WORD(local.tm_min);
    // The C library may report second 60 for a leap second, a value that SystemTimeToFileTime
    // would refuse.
    lpSystemTime->wSecond = WORD(local.tm_sec > 59 ? 59 : local.tm_sec);
    lpSystemTime->wMilliseconds = WORD(rest / 10000);
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    if (lpSystemTimeAsFileTime) set_filetime(host_clock_utc_ticks(), *lpSystemTimeAsFileTime);
}

DWORD GetTickCount() {
    // Only the low 32 bits are kept, so the count returns to 0 after 2^32 milliseconds, about 49.7
    // days. Unsigned subtraction of two readings still gives the right interval across one such
    // wrap.
    return DWORD(host_clock_tick_milliseconds());
}

ULONGLONG GetTickCount64() {
    return host_clock_tick_milliseconds();
}

// wDayOfWeek is neither checked nor used. The output stays untouched when a field is out of range.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
    if (!lpSystemTime || !lpFileTime || !system_time_date_valid(*lpSystemTime) ||
        lpSystemTime->wHour > 23 || lpSystemTime->wMinute > 59 || lpSystemTime->wSecond > 59 ||
        lpSystemTime->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& st = *lpSystemTime;
    const int64_t seconds = days_from_date(st.wYear, st.wMonth, st.wDay) * 86400 + st.wHour * 3600 +
                            st.wMinute * 60 + st.wSecond;
    // The year limit of 30827 in the date check keeps this sum within int64_t.
    set_filetime(seconds * ticks_per_second + int64_t(st.wMilliseconds) * 10000, *lpFileTime);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
    // With the top bit set the value would turn negative as int64_t, which ticks_to_system_time
    // cannot split.
    if (!lpFileTime || !lpSystemTime || (lpFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t ticks =
        int64_t((uint64_t(lpFileTime->dwHighDateTime) << 32) | lpFileTime->dwLowDateTime);
    ticks_to_system_time(ticks, *lpSystemTime);
    return TRUE;
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation) {
    if (!lpTimeZoneInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    TIME_ZONE_INFORMATION& info = *lpTimeZoneInformation;
    // Fields that are not set below, such as the daylight bias of a zone without daylight time,
    // stay zero.
    std::memset(&info, 0, sizeof info);
    int64_t rest = 0;
    const time_t now = clock_seconds(rest);
    tm current{};
    local_time_at(now, current);
    // A negative tm_isdst means that the C library does not know, and it counts as standard time
    // here.
    const bool daylight_now = current.tm_isdst > 0;
    // The other half of the year, when the zone has one: half a year or a quarter away.
    static const int probe_days[4] = {182, -182, 91, -91};
    tm other{};
    bool other_found = false;
    for (int days : probe_days) {
        local_time_at(now + time_t(days) * 86400, other);
        // The first probe whose daylight state differs from today's supplies the other offset and
        // name.
        if ((other.tm_isdst > 0) != daylight_now) {
            other_found = true;
            break;
        }
    }
    // Without such a counterpart the current offset serves as the standard one.
    const tm& standard = daylight_now && other_found ? other : current;
    // tm_gmtoff counts seconds east of UTC and Bias counts minutes west: one hour east is -3600 /
    // 60 = -60.
    info.Bias = LONG(-standard.tm_gmtoff / 60);
    copy_zone_name(standard.tm_zone, info.StandardName);
    if (!other_found) return TIME_ZONE_ID_UNKNOWN;
    const tm& daylight = daylight_now ? current : other;
    // Counted relative to Bias: going from 3600 to 7200 seconds east gives -(7200 - 3600) / 60 =
    // -60.
    info.DaylightBias = LONG(-(daylight.tm_gmtoff - standard.tm_gmtoff) / 60);
    copy_zone_name(daylight.tm_zone, info.DaylightName);
    return daylight_now ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

LCID GetThreadLocale() {
    return LOCALE_USER_DEFAULT;
}

// The locale id is ignored: the one locale held here answers for every id.
int GetLocaleInfoW(LCID, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
    return get_locale_info(LCType, lpLCData, cchData);
}

int GetLocaleInfoA(LCID, LCTYPE LCType, LPSTR lpLCData, int cchData) {
    return get_locale_info(LCType, lpLCData, cchData);
}

int GetDateFormatW(LCID, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat,
                   LPWSTR lpDateStr, int cchDate) {
    if (cchDate < 0 || (cchDate > 0 && !lpDateStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // These flags are accepted and then dropped, so they do not change the result.
    const DWORD format_flags = dwFlags & ~DWORD(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP |
                                                DATE_LTRREADING | DATE_RTLREADING);
    // A picture excludes the named formats, and the short and long formats exclude each other.
    // With neither flag nor picture the short date is used.
    if ((lpFormat && format_flags != 0) ||
        (format_flags & ~DWORD(DATE_SHORTDATE | DATE_LONGDATE)) != 0 ||
        format_flags == (DATE_SHORTDATE | DATE_LONGDATE)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME date{};
    if (lpDate)
        date = *lpDate;
    else
        GetLocalTime(&date);
    // Must come before format_date, which uses the month as an index.
    if (!system_time_date_valid(date)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<date_element> elements;
    if (lpFormat)
        parse_date_picture(lpFormat, elements);
    else if (format_flags == DATE_LONGDATE)
        parse_date_picture(long_date_picture(), elements);
    else
        elements = short_date_elements();
    const std::u16string text = format_date(elements, date);
    return copy_out(text.data(), text.size(), lpDateStr, cchDate);
}

namespace {

// UTF-16 text as the C library's 32-bit wide characters; an unpaired surrogate stays a unit.
std::wstring wide_for_collation(LPCWSTR text, int count) {
    std::wstring out;
    // A negative count means zero-terminated; the zero itself is not part of the result.
    if (count < 0)
        for (count = 0; text[count]; ++count) {
        }
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        uint32_t c = text[i];
        // The index is tested before the next unit is read, so a high surrogate at the end does
        // not read past the count.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        out += wchar_t(c);
    }
    return out;
}

} // namespace

int CompareStringW(LCID, DWORD dwCmpFlags, LPCWSTR lpString1, int cchCount1, LPCWSTR lpString2,
                   int cchCount2) {
    // A count of 0 is allowed here and stands for an empty text.
    if (!lpString1 || !lpString2 || cchCount1 < -1 || cchCount2 < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((dwCmpFlags & ~DWORD(NORM_IGNORECASE)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    std::wstring a = wide_for_collation(lpString1, cchCount1);
    std::wstring b = wide_for_collation(lpString2, cchCount2);
    locale_state& s = host_locale();
    // Held until the comparison is done, because host_set_locale may otherwise free the locale in
    // use.
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.locale) s.locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // Case is folded in the local copies, one character at a time and by the locale's rules, so
    // the caller's texts stay as they are.
    if ((dwCmpFlags & NORM_IGNORECASE) && s.locale)
        for (std::wstring* text : {&a, &b})
            for (wchar_t& c : *text)
                c = wchar_t(towlower_l(wint_t(c), s.locale));
    // Embedded zeros end the texts for wcscoll_l; texts compare equal up to them as well.
    int order = s.locale ? wcscoll_l(a.c_str(), b.c_str(), s.locale) : wcscmp(a.c_str(), b.c_str());
    // The three answers are all nonzero, which leaves 0 to mean failure.
    return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}
