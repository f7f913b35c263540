// Time-zone conversions at a given date (each date with its own season's offset, skipped and
// repeated local hours) and the locale's time texts.
#include "platform/host.h"
#include "platform/win32.h"
#include "tests/support/time_zone_scope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// New York's rules since 2007, spelled out so that no zone database is needed.
const char new_york[] = "EST5EDT,M3.2.0,M11.1.0";

// Leaves wDayOfWeek at 0 whatever the date, so a time built here need not match a converted one
// member by member. The tests compare the text_of of both instead.
SYSTEMTIME at(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0,
              WORD milliseconds = 0) {
    SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = milliseconds;
    return st;
}

// Gives two times a form that one EXPECT_EQ can compare and a failure can show. Even with all
// seven WORDs at five digits, the text takes 35 digits, 6 separators and the terminator, 42 of the
// 64 bytes.
std::string text_of(const SYSTEMTIME& st) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth,
                  st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

// Whatever the clock says now, each date gets the offset of its own season.
TEST(TimeZoneAtDate, EachDateHasItsOwnOffset) {
    // Has to come before the conversions, because a null zone argument means the zone in force.
    time_zone_scope zone(new_york);
    // The date matters: a conversion that used today's offset of -4 hours would turn the January
    // row's 12:00 into 08:00, not 07:00.
    host_clock_use_manual(130876506152500000LL, 0); // 2015-09-25, daylight time
    struct row {
        SYSTEMTIME utc;
        const char* local;
    };
    // The paired rows lie one second either side of a change. In March the offset goes from -5 to
    // -4 hours, so 01:59:59 is followed by 03:00; in November it goes back, so 01:59:59 is
    // followed by 01:00. The 1601 row lands exactly on the first moment a FILETIME can hold.
    const row rows[] = {
        {at(2015, 1, 15, 12, 0, 0, 250), "2015-01-15 07:00:00.250"},
        {at(2015, 7, 15, 12, 0), "2015-07-15 08:00:00.000"},
        // The changes: 07:00 UTC on 8 March, 06:00 UTC on 1 November.
        {at(2015, 3, 8, 6, 59, 59), "2015-03-08 01:59:59.000"},
        {at(2015, 3, 8, 7, 0), "2015-03-08 03:00:00.000"},
        {at(2015, 11, 1, 5, 59, 59), "2015-11-01 01:59:59.000"},
        {at(2015, 11, 1, 6, 0), "2015-11-01 01:00:00.000"},
        {at(1601, 1, 1, 5, 0), "1601-01-01 00:00:00.000"},
    };
    for (const row& r : rows) {
        SYSTEMTIME local{}, back{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &r.utc, &local)) << r.local;
        EXPECT_EQ(text_of(local), r.local);
        // Converts back to check the round trip. The row for 06:00 UTC cannot make it: its local
        // 01:00 is read as daylight time, which gives 05:00 UTC.
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &back)) << r.local;
        // The repeated hour reads as its first occurrence.
        if (std::string(r.local) != "2015-11-01 01:00:00.000") {
            EXPECT_EQ(text_of(back), text_of(r.utc));
        }
    }
    // Unlike the zone, the manual clock is not tied to a scope here, so it is put back by a call.
    host_clock_use_real();
}

TEST(TimeZoneAtDate, SkippedAndRepeatedLocalHours) {
    time_zone_scope zone(new_york);
    struct row {
        SYSTEMTIME local;
        const char* utc;
    };
    // UTC is the local time plus 5 hours in standard time or 4 in daylight time: 02:30 + 5 = 07:30
    // in March, 01:30 + 4 = 05:30 in the repeated hour, and 02:30 + 5 = 07:30 once that hour is
    // over.
    const row rows[] = {
        // 02:30 on 8 March does not occur: read with the standard offset (03:30 daylight).
        {at(2015, 3, 8, 2, 30), "2015-03-08 07:30:00.000"},
        // 01:30 on 1 November occurs twice: the first, daylight one.
        {at(2015, 11, 1, 1, 30), "2015-11-01 05:30:00.000"},
        {at(2015, 11, 1, 2, 30), "2015-11-01 07:30:00.000"},
    };
    for (const row& r : rows) {
        SYSTEMTIME utc{};
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &r.local, &utc)) << r.utc;
        EXPECT_EQ(text_of(utc), r.utc);
    }
}

TEST(TimeZoneAtDate, RecordsAndBadInput) {
    // Months of 0 in the zeroed change dates mean a zone without daylight time, so the bias alone
    // applies.
    TIME_ZONE_INFORMATION record{};
    // Bias is in minutes and is added to local time to get UTC, so zones east of Greenwich are
    // negative. Noon UTC becomes 17:30 local, and noon local becomes 06:30 UTC.
    record.Bias = -330; // UTC+5:30
    SYSTEMTIME local{}, utc{};
    const SYSTEMTIME noon = at(2015, 7, 1, 12, 0);
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&record, &noon, &local));
    EXPECT_EQ(text_of(local), "2015-07-01 17:30:00.000");
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&record, &noon, &utc));
    EXPECT_EQ(text_of(utc), "2015-07-01 06:30:00.000");

    time_zone_scope zone(new_york);
    // 2015 is not a leap year, so this day does not exist.
    const SYSTEMTIME bad_day = at(2015, 2, 29, 0, 0);
    const SYSTEMTIME first_hours = at(1601, 1, 1, 1, 0); // its UTC lies before 1601
    // Read as New York time, this is 03:00 UTC on the first day of 30828, a year past the last
    // that SYSTEMTIME allows.
    const SYSTEMTIME last_hours = at(30827, 12, 31, 22, 0);
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &bad_day, &local));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // One value, two outcomes: taken as UTC, 01:00 less 5 hours falls in 1600 and fails; taken as
    // local time, 01:00 plus 5 hours is 06:00 on the same day and succeeds.
    EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &first_hours, &local));
    EXPECT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &first_hours, &utc));
    EXPECT_FALSE(TzSpecificLocalTimeToSystemTime(nullptr, &last_hours, &utc));
    EXPECT_FALSE(TzSpecificLocalTimeToSystemTime(nullptr, nullptr, &utc));
}

// The count returned includes the terminating null, so n - 1 characters are text. An empty picture
// gives n = 1 and an empty string, which stays distinct from a failure's 0.
std::u16string time_text(DWORD flags, const SYSTEMTIME& time, const char16_t* picture) {
    char16_t buffer[40];
    int n = GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &time, picture, buffer, 40);
    return n > 0 ? std::u16string(buffer, size_t(n - 1)) : u"<failed>";
}

TEST(TimeFormat, PicturesFlagsAndTheLocaleFormat) {
    const SYSTEMTIME morning = at(2015, 9, 25, 9, 5, 7);
    const SYSTEMTIME afternoon = at(2015, 9, 25, 15, 30, 45);
    const SYSTEMTIME midnight = at(2015, 9, 25, 0, 0, 0);
    struct row {
        DWORD flags;
        const SYSTEMTIME* time;
        const char16_t* picture;
        const char16_t* expected;
    };
    // A doubled quote inside quoted text stands for one quote, and a single t gives one letter of
    // the marker. Dropping seconds or the marker also drops the separator or blank beside it, so
    // "tt h:mm:ss" becomes "3:30". The 24-hour flag overrides hh and removes the marker.
    const row rows[] = {
        {0, &morning, nullptr, u"09:05:07"}, // the C locale: 24-hour clock, leading zeros
        {0, &afternoon, nullptr, u"15:30:45"},
        {0, &morning, u"h:m:s", u"9:5:7"},
        {0, &afternoon, u"hh:mm:ss tt", u"03:30:45 PM"},
        {0, &midnight, u"h tt", u"12 AM"},
        {0, &afternoon, u"H 'o''clock' t", u"15 o'clock P"},
        {0, &afternoon, u"HH'h'mm", u"15h30"},
        {TIME_NOSECONDS, &afternoon, nullptr, u"15:30"},
        {TIME_NOMINUTESORSECONDS, &afternoon, nullptr, u"15"},
        {TIME_NOTIMEMARKER, &afternoon, u"h:mm tt", u"3:30"},
        {TIME_NOSECONDS | TIME_NOTIMEMARKER, &afternoon, u"tt h:mm:ss", u"3:30"},
        {TIME_FORCE24HOURFORMAT, &afternoon, u"hh:mm tt", u"15:30"},
        {0, &afternoon, u"", u""},
    };
    for (const row& r : rows)
        EXPECT_EQ(time_text(r.flags, *r.time, r.picture), r.expected)
            << (r.picture ? std::string(r.picture,
                                        r.picture + std::char_traits<char16_t>::length(r.picture))
                          : std::string("(locale format)"));
}

TEST(TimeFormat, Errors) {
    const SYSTEMTIME time = at(2015, 9, 25, 15, 30, 45);
    // A buffer size of 0 asks for the length needed: 8 characters of "15:30:45" and the null make
    // 9.
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, nullptr, 0), 9);
    char16_t small[4];
    SetLastError(0);
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    // The buffer is too small here as well, so this error shows that the flags are judged before
    // the size.
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0x100, &time, nullptr, small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    // Hours run from 0 to 23. The bad time, too, is reported ahead of the small buffer.
    const SYSTEMTIME bad = at(2015, 9, 25, 24, 0, 0);
    SetLastError(0);
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &bad, nullptr, small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(TimeFormat, WithoutATimeUsesTheLocalTime) {
    // With a zone at offset 0 the local time equals the clock's UTC time, so the expected text can
    // be read off the clock setting.
    time_zone_scope zone("UTC0");
    host_clock_use_manual(130876506152500000LL, 0); // 2015-09-25 10:30:15.250 UTC
    char16_t buffer[16];
    ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, 16), 0);
    EXPECT_EQ(std::u16string(buffer), u"10:30:15");
    host_clock_use_real();
}

} // namespace
