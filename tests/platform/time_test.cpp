// Platform time services: the manual clock, SYSTEMTIME and FILETIME conversions, the time-zone
// record under zones the test sets, and the locale's date texts and numbers.
#include "platform/host.h"
#include "platform/win32.h"
#include "tests/support/time_zone_scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// 2015-09-25 10:30:15.250 UTC in FILETIME ticks.
constexpr int64_t friday_ticks = 130876506152500000LL;
// FILETIME counts steps of 100 nanoseconds: 86400 seconds times 10000000 ticks.
constexpr int64_t ticks_per_day = 864000000000LL;

// Lets a test that needs a named zone skip itself where the system has no file for that zone.
// Zones given as POSIX rules, such as "UTC0", need no such file.
bool has_zone_data(const char* name) {
    std::FILE* f = std::fopen((std::string("/usr/share/zoneinfo/") + name).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Every test of this fixture starts at friday_ticks with a tick count of 1000. The clock is shared
// by the whole process, so TearDown goes back to the real one for the tests that follow.
class PlatformTime : public ::testing::Test {
protected:
    void SetUp() override { host_clock_use_manual(friday_ticks, 1000); }
    void TearDown() override { host_clock_use_real(); }
};

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
int64_t ticks_of(const FILETIME& ft) {
    return int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

TEST_F(PlatformTime, ManualClockStandsStillUntilAdvanced) {
    EXPECT_EQ(host_clock_current_kind(), host_clock_kind::manual);
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    EXPECT_EQ(ticks_of(ft), friday_ticks);
    EXPECT_EQ(GetTickCount64(), 1000u);
    EXPECT_EQ(GetTickCount(), 1000u);

    // 1500 milliseconds are 15000000 ticks of file time, and they move the tick count from 1000 to
    // 2500. Both readings come from one advance, so 10:30:15.250 becomes 10:30:16.750.
    host_clock_advance(1500);
    GetSystemTimeAsFileTime(&ft);
    EXPECT_EQ(ticks_of(ft), friday_ticks + 15000000);
    EXPECT_EQ(GetTickCount64(), 2500u);

    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2015);
    EXPECT_EQ(st.wMonth, 9);
    EXPECT_EQ(st.wDay, 25);
    EXPECT_EQ(st.wDayOfWeek, 5); // Friday, counted from Sunday
    EXPECT_EQ(st.wHour, 10);
    EXPECT_EQ(st.wMinute, 30);
    EXPECT_EQ(st.wSecond, 16);
    EXPECT_EQ(st.wMilliseconds, 750);
}

// 0xFFFFFFFF plus 2 is 0x100000001. The 64-bit count keeps all of it, while the 32-bit one keeps
// the low half, 1.
TEST_F(PlatformTime, TickCountWrapsAt32Bits) {
    host_clock_use_manual(friday_ticks, 0xFFFFFFFFull);
    host_clock_advance(2);
    EXPECT_EQ(GetTickCount64(), 0x100000001ull);
    EXPECT_EQ(GetTickCount(), 1u);
}

TEST(PlatformClock, RealClockMovesForward) {
    host_clock_use_real();
    EXPECT_EQ(host_clock_current_kind(), host_clock_kind::real);
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    // After 2020-01-01 and monotonic in the tick count.
    EXPECT_GT(ticks_of(ft), 132223104000000000LL);
    ULONGLONG a = GetTickCount64();
    EXPECT_GE(GetTickCount64(), a);
    host_clock_advance(1000000); // no effect on the real clock
    // An advance that took effect would put the count at a + 1000000 or beyond; the real time
    // between the two readings is far below those 1000 seconds.
    EXPECT_LT(GetTickCount64(), a + 1000000);
}

struct system_time_case {
    SYSTEMTIME st;
    int64_t ticks;
};

// File time starts on 1 January 1601, so the first row is 0 and the second is one day plus one
// millisecond, 10000 ticks. The weekdays in the table must be right, since the way back computes
// them and the whole record is compared.
TEST(SystemTime, ConvertsBothWays) {
    // {year, month, weekday, day, hour, minute, second, milliseconds}
    const system_time_case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1601, 1, 2, 2, 0, 0, 0, 1}, ticks_per_day + 10000},
        {{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000LL},
        {{2015, 9, 5, 25, 10, 30, 15, 250}, friday_ticks},
        {{30827, 12, 5, 31, 23, 59, 59, 999}, 9223149887999990000LL},
    };
    for (const system_time_case& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
        EXPECT_EQ(ticks_of(ft), c.ticks) << c.st.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        // SYSTEMTIME is eight 16-bit fields with no padding, so comparing the bytes compares
        // exactly the fields.
        EXPECT_EQ(std::memcmp(&back, &c.st, sizeof back), 0) << c.st.wYear;
    }
}

// Each record breaks a single field: a year before 1601 or after 30827, month 13 or 0, a day its
// month lacks, or a time one past its limit. 29 February 1900 is among them because a century year
// is a leap year only when divisible by 400.
TEST(SystemTime, RefusesFieldsOutOfRange) {
    const SYSTEMTIME bad[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0},   {2015, 13, 0, 1, 0, 0, 0, 0},
        {2015, 0, 0, 1, 0, 0, 0, 0},   {1900, 2, 0, 29, 0, 0, 0, 0},   {2015, 4, 0, 31, 0, 0, 0, 0},
        {2015, 1, 0, 0, 0, 0, 0, 0},   {2015, 1, 0, 1, 24, 0, 0, 0},   {2015, 1, 0, 1, 0, 60, 0, 0},
        {2015, 1, 0, 1, 0, 0, 60, 0},  {2015, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& st : bad) {
        FILETIME ft{};
        // Clearing the last error first makes sure that the code read below was set by this call
        // and not by the one before.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // The high half comes second in FILETIME, so this sets the top bit of the 64-bit value, which
    // is negative as a signed number and is refused.
    FILETIME negative{0, 0x80000000u};
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &st));
}

// A POSIX zone rule counts hours west of Greenwich as positive, so "XST-05:30" lies east of it.
// Bias is what must be added to local time to get UTC, in minutes, hence -330. 10:30 UTC plus 5:30
// gives 16:00 local time, with the seconds unchanged.
TEST_F(PlatformTime, ZoneWithoutDaylightTime) {
    time_zone_scope zone("XST-05:30");
    TIME_ZONE_INFORMATION info{};
    EXPECT_EQ(GetTimeZoneInformation(&info), DWORD(TIME_ZONE_ID_UNKNOWN));
    EXPECT_EQ(info.Bias, -330);
    EXPECT_EQ(info.StandardBias, 0);
    EXPECT_EQ(info.DaylightBias, 0);
    EXPECT_EQ(std::u16string(info.StandardName), u"XST");

    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 16);
    EXPECT_EQ(local.wMinute, 0);
    EXPECT_EQ(local.wSecond, 15);
    EXPECT_EQ(local.wMilliseconds, 250);
}

TEST_F(PlatformTime, UtcZone) {
    time_zone_scope zone("UTC0");
    TIME_ZONE_INFORMATION info{};
    EXPECT_EQ(GetTimeZoneInformation(&info), DWORD(TIME_ZONE_ID_UNKNOWN));
    EXPECT_EQ(info.Bias, 0);
    SYSTEMTIME local{}, utc{};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    // Comparing whole records down to the millisecond works because the manual clock stands still
    // between the two calls.
    EXPECT_EQ(std::memcmp(&local, &utc, sizeof local), 0);
}

TEST_F(PlatformTime, ZoneWithDaylightTime) {
    if (!has_zone_data("America/New_York")) GTEST_SKIP() << "no time-zone data";
    time_zone_scope zone("America/New_York");
    TIME_ZONE_INFORMATION info{};
    // 25 September: daylight time, UTC-4.
    EXPECT_EQ(GetTimeZoneInformation(&info), DWORD(TIME_ZONE_ID_DAYLIGHT));
    // Bias is the standard offset even while daylight time is in force; the offset that applies is
    // Bias plus DaylightBias, 300 - 60 = 240 minutes. So 10:30 UTC reads as 6:30 here.
    EXPECT_EQ(info.Bias, 300);
    EXPECT_EQ(info.DaylightBias, -60);
    EXPECT_EQ(std::u16string(info.DaylightName), u"EDT");
    EXPECT_EQ(std::u16string(info.StandardName), u"EST");
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 6);

    // 15 January: standard time, UTC-5.
    host_clock_use_manual(friday_ticks - 253 * ticks_per_day, 0);
    // 25 September 2015 is day 268 of the year, and 268 - 253 = 15 gives 15 January. The record
    // keeps both biases unchanged; the return value tells which one applies, and 10:30 UTC is now
    // 5:30.
    EXPECT_EQ(GetTimeZoneInformation(&info), DWORD(TIME_ZONE_ID_STANDARD));
    EXPECT_EQ(info.Bias, 300);
    EXPECT_EQ(info.StandardBias, 0);
    EXPECT_EQ(info.DaylightBias, -60);
    GetLocalTime(&local);
    EXPECT_EQ(local.wMonth, 1);
    EXPECT_EQ(local.wHour, 5);
}

// The returned count includes the terminating zero, so the text is one unit shorter. A count of 0
// means failure and becomes "<failed>", which keeps it apart from an empty text.
std::u16string locale_text(LCTYPE type) {
    char16_t buffer[80];
    int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 80);
    return n > 0 ? std::u16string(buffer, size_t(n - 1)) : u"<failed>";
}

// Day names are numbered from Monday as 1, but LOCALE_IFIRSTDAYOFWEEK counts Monday as 0, so its
// "6" is Sunday. Month constants are consecutive: the first plus 8 is September.
TEST(LocaleInfo, CLocaleTexts) {
    struct text_case {
        LCTYPE type;
        const char16_t* expected;
    };
    const text_case cases[] = {
        {LOCALE_SABBREVDAYNAME1, u"Mon"},
        {LOCALE_SABBREVDAYNAME5, u"Fri"},
        {LOCALE_SABBREVDAYNAME7, u"Sun"},
        {LOCALE_SDAYNAME1, u"Monday"},
        {LOCALE_SDAYNAME7, u"Sunday"},
        {LOCALE_SABBREVMONTHNAME1, u"Jan"},
        {LOCALE_SABBREVMONTHNAME1 + 11, u"Dec"},
        {LOCALE_SMONTHNAME1 + 8, u"September"},
        {LOCALE_IFIRSTDAYOFWEEK, u"6"},
        {LOCALE_IDATE, u"0"},
        {LOCALE_SDATE, u"/"},
        {LOCALE_ITIME, u"1"},
        {LOCALE_ITLZERO, u"1"},
        {LOCALE_S1159, u"AM"},
        {LOCALE_S2359, u"PM"},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(locale_text(c.type), c.expected) << std::hex << c.type;
}

TEST(LocaleInfo, NumbersAndBufferRules) {
    DWORD number = 99;
    // With LOCALE_RETURN_NUMBER the buffer receives a DWORD instead of text. Its size and the
    // result are still counted in characters: 2 for the wide call and 4 for the narrow one, both
    // making four bytes.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPWSTR>(&number), 2),
              2);
    EXPECT_EQ(number, 6u);
    EXPECT_EQ(GetLocaleInfoA(GetThreadLocale(), LOCALE_ITIME | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPSTR>(&number), 4),
              4);
    EXPECT_EQ(number, 1u);

    // A null buffer of size 0 asks for the room needed: nine letters of "Wednesday" and the zero
    // make 10. The same text in three units fails instead of being cut.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME3, nullptr, 0), 10);
    char16_t small[3];
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME3, small, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    char bytes[8];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME2, bytes, 8), 4);
    EXPECT_STREQ(bytes, "Tue");

    SetLastError(0);
    // The AM text is not a number, so asking for it as one is a flags error, the same code an
    // unknown type gets.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S1159 | LOCALE_RETURN_NUMBER, small, 3),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, small, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

// Follows the same rules as locale_text. A null picture leaves the choice of format to the flags,
// and a null date means the current local time.
std::u16string date_text(DWORD flags, const SYSTEMTIME* date, const char16_t* picture) {
    char16_t buffer[80];
    int n = GetDateFormatW(LOCALE_USER_DEFAULT, flags, date, picture, buffer, 80);
    return n > 0 ? std::u16string(buffer, size_t(n - 1)) : u"<failed>";
}

// Quoted text is copied as it is, and a doubled quote yields one quote, so 'o''clock' gives
// o'clock. The era "gg" yields nothing here, leaving only the space that followed it. No zero is
// put before "d", "M" or the one-letter "y", while the doubled forms give two digits.
TEST(DateFormat, PicturesAndShortDate) {
    const SYSTEMTIME date{2015, 9, 0, 25, 10, 30, 0, 0}; // the weekday field is not read
    struct picture_case {
        const char16_t* picture;
        const char16_t* expected;
    };
    const picture_case cases[] = {
        {u"MMM", u"Sep"},
        {u"MMMM", u"September"},
        {u"M/d/y", u"9/25/15"},
        {u"MM-dd-yy", u"09-25-15"},
        {u"yyyy", u"2015"},
        {u"ddd dddd", u"Fri Friday"},
        {u"'day' d 'o''clock' ''", u"day 25 o'clock '"},
        {u"gg yyyy", u" 2015"},
        {u"", u""},
    };
    for (const picture_case& c : cases)
        EXPECT_EQ(date_text(0, &date, c.picture), c.expected);
    EXPECT_EQ(date_text(DATE_SHORTDATE, &date, nullptr), u"09/25/15");
    // With neither a picture nor flags the short date is used.
    EXPECT_EQ(date_text(0, &date, nullptr), u"09/25/15");
    EXPECT_EQ(date_text(DATE_LONGDATE, &date, nullptr), u"Friday, September 25, 2015");
    // 1605 is written "05": the two-digit year keeps its leading zero, while the day and the month
    // have none.
    const SYSTEMTIME early{1605, 1, 0, 2, 0, 0, 0, 0};
    EXPECT_EQ(date_text(0, &early, u"d M yy"), u"2 1 05");
}

TEST(DateFormat, Errors) {
    const SYSTEMTIME date{2015, 9, 0, 25, 0, 0, 0, 0};
    // "September" and its zero make 10 units; the buffer of 4 below is too small for them.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, u"MMMM", nullptr, 0), 10);
    char16_t small[4];
    SetLastError(0);
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, u"MMMM", small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    // "Sep" and its zero would fit in 4 units, so the failure comes from giving a format flag
    // together with a picture.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, u"MMM", small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_YEARMONTH, &date, nullptr, small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    // Two formats at once contradict each other. Neither date text would fit in 4 units, yet the
    // error is the one for flags, so they are judged before the room is.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE | DATE_LONGDATE, &date, nullptr,
                             small, 4),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    const SYSTEMTIME bad{2015, 2, 0, 30, 0, 0, 0, 0};
    SetLastError(0);
    // 30 February does not exist. "Feb" would fit the buffer, so only the date can be the cause.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &bad, u"MMM", small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// The manual clock and the UTC zone fix the current local date, so neither the day of the run nor
// the machine's zone matters.
TEST_F(PlatformTime, DateFormatWithoutDateUsesTheLocalTime) {
    time_zone_scope zone("UTC0");
    EXPECT_EQ(date_text(0, nullptr, u"yyyy-MM-dd"), u"2015-09-25");
}

TEST(HostLocale, DesignatorPositionFollowsTheTwelveHourPattern) {
    struct position_case {
        const char* locale;
        const char16_t* expected;
    };
    // ko_KR and zh_CN write "%p %I..."; de_DE has no 12-hour pattern.
    const position_case cases[] = {
        {"C", u"0"},           {"en_US.UTF-8", u"0"}, {"de_DE.UTF-8", u"0"},
        {"ko_KR.UTF-8", u"1"}, {"zh_CN.UTF-8", u"1"},
    };
    for (const position_case& c : cases) {
        // A locale missing from the system ends the test here, as later checks would otherwise
        // read the texts of the locale set before.
        ASSERT_TRUE(host_set_locale(c.locale)) << c.locale;
        EXPECT_EQ(locale_text(LOCALE_ITIMEMARKPOSN), c.expected) << c.locale;
    }
    // The chosen locale stays in force after the test, and the texts expected elsewhere are those
    // of the C locale.
    EXPECT_TRUE(host_set_locale("C"));
}

TEST(HostLocale, ChoosesAnInstalledLocale) {
    EXPECT_FALSE(host_set_locale("xx_NOWHERE.UTF-8"));
    EXPECT_FALSE(host_set_locale(nullptr));
    // A refused name, unknown or null, leaves the locale in force as it was, so the day names are
    // still the English ones.
    EXPECT_EQ(locale_text(LOCALE_SABBREVDAYNAME1), u"Mon");
    EXPECT_TRUE(host_set_locale("POSIX"));
    EXPECT_EQ(locale_text(LOCALE_SABBREVDAYNAME1), u"Mon");
    EXPECT_TRUE(host_set_locale("C"));
}

} // namespace
