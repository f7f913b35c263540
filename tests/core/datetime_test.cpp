// Date and time: tick and field arithmetic against a reference table, carries, refused years,
// rounding, negative tick counts, ISO 8601 texts, the clock, the zone offset and locale texts.
#include "core/tool_datetime.h"

#include "platform/host.h"
#include "tests/support/time_zone_scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using tool::date_time;
using tool::date_time_fields;

// A tick is 100 ns, so a day is 864,000,000,000 ticks. The constant is 64-bit, which keeps
// products such as 584754 * day from overflowing an int.
constexpr int64_t day = date_time::ticks_per_day;

// Builds a value through set_fields, so a day past the end of the month carries: make(2015, 9, 31)
// is 1 October. The tests below rely on this when they pass d + 1. A refused date records a
// failure, but the function still returns, because an ASSERT cannot be used in a function that
// returns a value.
date_time make(int year, int month, int d, int hour = 0, int minute = 0, int second = 0) {
    date_time t;
    EXPECT_TRUE(t.set_fields(year, month, d, hour, minute, second));
    return t;
}

// "YYYY-MM-DD hh:mm:ss.fffffff" of a value, for readable failures.
std::string text_of(const date_time& t) {
    // The fraction has seven digits: three of milliseconds, three of microseconds and one for the
    // remaining ticks, so 700 ns prints as 7. Comparing these texts therefore compares values to
    // the last tick.
    date_time_fields f;
    t.to_fields(f);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d%03d%d", f.year,
                  f.month, f.day, f.hour, f.minute, f.second, f.millisecond, f.microsecond,
                  f.nanosecond / 100);
    return buffer;
}

TEST(DateTime, TickZeroIsMondayFirstOfJanuary1601) {
    date_time_fields f;
    EXPECT_TRUE(date_time(0).to_fields(f));
    EXPECT_EQ(f.year, 1601);
    EXPECT_EQ(f.month, 1);
    EXPECT_EQ(f.day, 1);
    EXPECT_EQ(f.hour, 0);
    EXPECT_EQ(f.minute, 0);
    EXPECT_EQ(f.second, 0);
    EXPECT_EQ(f.millisecond, 0);
    // Both day_of_year and day_of_week count from 0, and the week starts on Monday. That is why 25
    // September 2015, a Friday, gives 4 below.
    EXPECT_EQ(f.day_of_year, 0);
    EXPECT_EQ(f.day_of_week, 0);
    EXPECT_EQ(make(2015, 9, 25).day_of_week(), 4);
    EXPECT_EQ(make(1601, 1, 1).ticks(), 0);
}

TEST(DateTime, AgreesWithTheReferenceCalendar) {
    std::ifstream in(VANTLE_TEST_DATA "/date_reference.txt");
    ASSERT_TRUE(in) << "tests/data/date_reference.txt";
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        int year = 0, month = 0, d = 0, weekday = 0, year_day = 0;
        long long days = 0;
        // Each row holds a date, its days since 1 January 1601, its weekday and its day of the
        // year. All six numbers must convert; a malformed row ends the test instead of being
        // compared with zeros.
        ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d-%d %lld %d %d", &year, &month, &d, &days,
                              &weekday, &year_day),
                  6)
            << line;
        ++rows;
        date_time t;
        ASSERT_TRUE(t.set_fields(year, month, d, 0, 0, 0)) << line;
        // The table gives whole days, so midnight of the date must be exactly that many days of
        // ticks, negative for dates before 1601.
        EXPECT_EQ(t.ticks(), days * day) << line;

        // Split a time late in that day.
        date_time late(days * day + 23 * date_time::ticks_per_hour +
                       59 * date_time::ticks_per_minute + 1234567);
        date_time_fields f;
        late.to_fields(f);
        EXPECT_EQ(f.year, year) << line;
        EXPECT_EQ(f.month, month) << line;
        EXPECT_EQ(f.day, d) << line;
        EXPECT_EQ(f.day_of_week, weekday) << line;
        EXPECT_EQ(f.day_of_year, year_day) << line;
        EXPECT_EQ(f.hour, 23) << line;
        EXPECT_EQ(f.minute, 59) << line;
        // 1234567 ticks are 123.4567 ms, which split into 123 ms, 456 us and 7 ticks, reported as
        // 700 ns.
        EXPECT_EQ(f.millisecond, 123) << line;
        EXPECT_EQ(f.microsecond, 456) << line;
        EXPECT_EQ(f.nanosecond, 700) << line;
        // Compares the two calendar functions with each other, without the table: February has 29
        // days exactly when the year is a leap year.
        EXPECT_EQ(tool::is_leap_year(year), tool::days_in_month(year, 2) == 29);
    }
    // Without a minimum, an empty or truncated table would let the test pass with little or
    // nothing compared.
    EXPECT_GE(rows, 300);
}

// The braces fill the fields in the order year, month, day, hour, minute, second, millisecond,
// microsecond; those left out keep their defaults, which must be zero for the expected texts to
// hold.
struct fields_case {
    date_time_fields in;
    const char* expected;
};

TEST(DateTime, FieldsOverflowCarries) {
    // Every field except the month may lie outside its usual range and is added as an amount. Day
    // 40 of January 2015 is 1 January plus 39 days, 9 February; day 0 is the day before the first,
    // 31 December 2014; minute -1 takes a minute off midnight and so moves the date back.
    const fields_case cases[] = {
        {{2000, 2, 30}, "2000-03-01 00:00:00.0000000"},
        {{2001, 2, 29}, "2001-03-01 00:00:00.0000000"},
        {{2015, 1, 0}, "2014-12-31 00:00:00.0000000"},
        {{2015, 1, 40}, "2015-02-09 00:00:00.0000000"},
        {{2015, 12, 32}, "2016-01-01 00:00:00.0000000"},
        {{2015, 9, 25, 25}, "2015-09-26 01:00:00.0000000"},
        {{2015, 9, 25, 0, 0, 3600}, "2015-09-25 01:00:00.0000000"},
        {{2015, 9, 25, 0, -1}, "2015-09-24 23:59:00.0000000"},
        {{2015, 9, 25, 0, 0, 0, 1500}, "2015-09-25 00:00:01.5000000"},
        {{2015, 9, 25, 0, 0, 0, 0, 2001}, "2015-09-25 00:00:00.0020010"},
        // The month is clamped into 1-12 to find its first day.
        {{2015, 13, 1}, "2015-12-01 00:00:00.0000000"},
        {{2015, -4, 1}, "2015-01-01 00:00:00.0000000"},
    };
    for (const fields_case& c : cases) {
        date_time t;
        ASSERT_TRUE(t.from_fields(c.in)) << c.expected;
        EXPECT_EQ(text_of(t), c.expected);
    }
}

TEST(DateTime, MonthZeroMakesADuration) {
    // With month 0 the day is an amount, not a position in a month: day 3 gives three full days,
    // where a date's day 3 would lie two days after the first.
    date_time t;
    date_time_fields three_days;
    three_days.day = 3;
    ASSERT_TRUE(t.from_fields(three_days));
    EXPECT_EQ(t.ticks(), 3 * day);
    date_time_fields ninety_minutes;
    ninety_minutes.minute = 90;
    ASSERT_TRUE(t.from_fields(ninety_minutes));
    EXPECT_EQ(t.ticks(), 90 * date_time::ticks_per_minute);
    // Ninety minutes are less than a day, so the value counts as a time without a date.
    EXPECT_FALSE(t.has_date());
    EXPECT_TRUE(t.has_time());
}

TEST(DateTime, RefusesYearsOutOfRangeAndKeepsTheValue) {
    date_time t = make(2015, 9, 25);
    const int64_t before = t.ticks();
    EXPECT_FALSE(t.set_fields(29001, 1, 1, 0, 0, 0));
    EXPECT_FALSE(t.set_fields(-29001, 1, 1, 0, 0, 0));
    EXPECT_FALSE(t.set_year(29001));
    // Month 360000 counted from 2015 is December of 2015 + 29999 = 32014, past the last accepted
    // year of 29000.
    EXPECT_FALSE(t.set_month(12 * 30000));
    // The largest unsigned value must be refused as a huge month. Read as a signed -1 it would
    // quietly give November 2014.
    EXPECT_FALSE(t.set_month(0xFFFFFFFFu));
    // All five refusals above must leave the value as it was, so one comparison at the end covers
    // them.
    EXPECT_EQ(t.ticks(), before);
    EXPECT_TRUE(make(29000, 12, 31).has_date());
    EXPECT_TRUE(make(-27000, 1, 1).has_date());
}

TEST(DateTime, RefusesFieldsBeyondTheTickRange) {
    date_time t(42);
    date_time_fields f;
    f.year = 2015;
    f.month = 1;
    // 2147483647 days would be about 1.9e21 ticks, while a signed 64-bit count ends near 9.2e18.
    // The year itself is in range, so only a check on the total can refuse this.
    f.day = 2147483647;
    EXPECT_FALSE(t.from_fields(f));
    f.day = 1;
    // As many hours make about 7.7e19 ticks, again too many, although the day is now ordinary.
    f.hour = 2147483647;
    EXPECT_FALSE(t.from_fields(f));
    f.hour = 200000000; // 22,800 years of hours still fit
    EXPECT_TRUE(t.from_fields(f));
    // 200,000,000 hours are 8,333,333 days and 8 hours, or 22,815 years and about 325 days.
    // Counted from 1 January 2015 that still falls within the year 24830.
    EXPECT_EQ(t.year(), 2015 + 22815);
    // The tick count reaches back to about 27,600 years before 1601, not to every year
    // the year test lets through.
    EXPECT_FALSE(t.set_fields(-29000, 1, 1, 0, 0, 0));
    EXPECT_FALSE(t.set_fields(-27700, 1, 1, 0, 0, 0));
    EXPECT_TRUE(t.set_fields(-27600, 1, 1, 0, 0, 0));
    EXPECT_EQ(t.year(), -27600);
}

TEST(DateTime, NanosecondsRoundToHundreds) {
    struct rounding_case {
        // Nanoseconds are rounded to the nearest tick with halves going up: 149 gives 100 and 150
        // gives 200. From 950 on the result is a full microsecond and carries, so 1049 ns with 5
        // us becomes 6 us and 0 ns.
        int nanosecond;
        int microsecond;
        int expected_microsecond;
        int expected_nanosecond;
    };
    const rounding_case cases[] = {
        {49, 0, 0, 0},    {50, 0, 0, 100}, {149, 0, 0, 100}, {150, 0, 0, 200},
        {949, 0, 0, 900}, {950, 0, 1, 0},  {950, 999, 0, 0}, {1049, 5, 6, 0},
    };
    for (const rounding_case& c : cases) {
        date_time_fields f;
        f.year = 2015;
        f.month = 9;
        f.day = 25;
        f.microsecond = c.microsecond;
        f.nanosecond = c.nanosecond;
        date_time t;
        ASSERT_TRUE(t.from_fields(f));
        date_time_fields out;
        t.to_fields(out);
        // For 950 ns with 999 us both fields come out 0, which alone would not show where the
        // carry went. The case after the loop checks that it reached the milliseconds.
        EXPECT_EQ(out.microsecond, c.expected_microsecond) << c.nanosecond;
        EXPECT_EQ(out.nanosecond, c.expected_nanosecond) << c.nanosecond;
    }
    // 999 microseconds and 950 ns carry into the next millisecond.
    date_time_fields f;
    f.year = 2015;
    f.month = 9;
    f.day = 25;
    f.microsecond = 999;
    f.nanosecond = 950;
    date_time t;
    ASSERT_TRUE(t.from_fields(f));
    EXPECT_EQ(text_of(t), "2015-09-25 00:00:00.0010000");
}

TEST(DateTime, SetMonthWrapsYears) {
    struct month_case {
        int year, month, d;
        // The month counts from January of the value's own year: 0 is the December before, 13 the
        // next January. Multiples of 12 are the edge, since 24 must be December of the next year
        // and not a month 0 of the year after.
        unsigned m;
        const char* expected;
    };
    // The day of the month is kept and then carries if the new month is too short. 31 January 2015
    // with month 14 becomes 31 February 2016, and as that month has 29 days the result is 2 March.
    const month_case cases[] = {
        {2015, 1, 31, 14, "2016-03-02 00:00:00.0000000"},
        {2015, 5, 10, 0, "2014-12-10 00:00:00.0000000"},
        {2015, 5, 10, 12, "2015-12-10 00:00:00.0000000"},
        {2015, 5, 10, 13, "2016-01-10 00:00:00.0000000"},
        {2015, 5, 10, 24, "2016-12-10 00:00:00.0000000"},
        {2015, 5, 10, 2, "2015-02-10 00:00:00.0000000"},
        {2015, 1, 31, 4, "2015-05-01 00:00:00.0000000"},
    };
    for (const month_case& c : cases) {
        date_time t = make(c.year, c.month, c.d);
        EXPECT_TRUE(t.set_month(c.m));
        EXPECT_EQ(text_of(t), c.expected) << c.m;
    }
}

TEST(DateTime, FieldWritersRebuildTheValue) {
    // The writers run on one value, each starting from the result of the one before, so a changed
    // or moved step alters every expected text after it.
    date_time t = make(2015, 9, 25, 10, 30, 15);
    // September has 30 days, so day 31 is 1 October.
    EXPECT_TRUE(t.set_day(31));
    EXPECT_EQ(text_of(t), "2015-10-01 10:30:15.0000000");
    EXPECT_TRUE(t.set_hour(24));
    EXPECT_EQ(text_of(t), "2015-10-02 00:30:15.0000000");
    // The new minute replaces the old 30 instead of being added to it: 00:00 less 30 minutes is
    // 23:30 on the day before.
    EXPECT_TRUE(t.set_minute(-30));
    EXPECT_EQ(text_of(t), "2015-10-01 23:30:15.0000000");
    EXPECT_TRUE(t.set_second(61));
    EXPECT_EQ(text_of(t), "2015-10-01 23:31:01.0000000");
    EXPECT_TRUE(t.set_millisecond(250));
    EXPECT_EQ(text_of(t), "2015-10-01 23:31:01.2500000");
    EXPECT_TRUE(t.set_year(2016));
    EXPECT_EQ(text_of(t), "2016-10-01 23:31:01.2500000");
    EXPECT_EQ(t.year(), 2016);
    EXPECT_EQ(t.month(), 10);
    EXPECT_EQ(t.day(), 1);
    EXPECT_EQ(t.hour(), 23);
    EXPECT_EQ(t.minute(), 31);
    EXPECT_EQ(t.second(), 1);
}

// Before 1601 the split rounds towards minus infinity, and years before 1 count leap days the
// same way, so that every date makes its own tick count and splits back into itself.
TEST(DateTime, NegativeTicksSplitIntoTheirOwnDates) {
    date_time_fields f;
    // The tick before zero must belong to the last day of 1600. Division that truncates towards
    // zero would leave it on day 0 with a negative time.
    date_time(-1).to_fields(f);
    EXPECT_EQ(text_of(date_time(-1)), "1600-12-31 23:59:59.9999999");
    EXPECT_EQ(f.day_of_week, 6);
    // 1600 is a leap year, so its last day has index 365 when counting from 0.
    EXPECT_EQ(f.day_of_year, 365);

    // Years 0 to 1600 are 1601 years with 389 leap days, year 0 included: 1601 * 365 + 389 =
    // 584754 days.
    EXPECT_EQ(make(0, 1, 1).ticks(), -584754 * day);
    EXPECT_EQ(make(-1, 12, 31).ticks(), -584755 * day);
    EXPECT_EQ(make(-1, 1, 1).ticks(), -(584754 + 365) * day);
    // From the first to the last day of a 366-day year is 365 days; a common year would give 364.
    EXPECT_EQ(make(-4, 12, 31).ticks() - make(-4, 1, 1).ticks(), 365 * day); // a leap year

    // The years sit on and beside the edges of the leap rule: 0, -4 and -400 are leap years, -100
    // is not, and their neighbours would show a count that is off by one year.
    const int years[] = {1600, 1, 0, -1, -3, -4, -5, -99, -100, -101, -400, -401, -27000};
    for (int year : years) {
        for (int month = 1; month <= 12; ++month) {
            for (int d : {1, 28, tool::days_in_month(year, month)}) {
                date_time t = make(year, month, d, 13, 14, 15);
                date_time_fields back;
                t.to_fields(back);
                EXPECT_EQ(back.year, year);
                EXPECT_EQ(back.month, month);
                EXPECT_EQ(back.day, d);
                EXPECT_EQ(back.hour, 13);
                EXPECT_EQ(back.minute, 14);
                EXPECT_EQ(back.second, 15);
                // For the last day of a month, d + 1 carries into the next month, and 32 December
                // into the next year. A difference of exactly one day shows that no two dates
                // share a tick count and none is skipped there.
                date_time next = make(year, month, d + 1);
                EXPECT_EQ(next.ticks() - make(year, month, d).ticks(), day) << year << "-" << month;
            }
        }
    }
}

TEST(DateTime, DateAndTimeTests) {
    EXPECT_FALSE(date_time(10 * date_time::ticks_per_hour).has_date());
    EXPECT_TRUE(date_time(10 * date_time::ticks_per_hour).has_time());
    // A value has a date once it is at least a full day away from zero in either direction. One
    // tick short of minus a day has none, although to_fields would place it on 31 December 1600.
    EXPECT_TRUE(date_time(-day).has_date());
    EXPECT_FALSE(date_time(-day + 1).has_date());
    EXPECT_TRUE(make(2015, 9, 25).has_date());
    EXPECT_FALSE(make(2015, 9, 25).has_time());
    EXPECT_TRUE(make(2015, 9, 25, 0, 0, 1).has_time());
}

TEST(DateTime, CalendarFunctions) {
    EXPECT_TRUE(tool::is_leap_year(2000));
    EXPECT_FALSE(tool::is_leap_year(1900));
    EXPECT_TRUE(tool::is_leap_year(2016));
    EXPECT_TRUE(tool::is_leap_year(0));
    EXPECT_TRUE(tool::is_leap_year(-4));
    EXPECT_FALSE(tool::is_leap_year(-1));
    EXPECT_EQ(tool::days_in_month(2015, 2), 28);
    EXPECT_EQ(tool::days_in_month(2016, 2), 29);
    EXPECT_EQ(tool::days_in_month(2015, 4), 30);
    EXPECT_EQ(tool::days_in_month(2015, 12), 31);
    // A month outside 1 to 12 has 0 days here; it is not clamped as from_fields does.
    EXPECT_EQ(tool::days_in_month(2015, 0), 0);
    EXPECT_EQ(tool::days_in_month(2015, 13), 0);
}

TEST(DateTime, StandardLibraryRecord) {
    std::tm t;
    make(2015, 9, 25, 10, 30, 15).to_tm(t);
    EXPECT_EQ(t.tm_sec, 15);
    EXPECT_EQ(t.tm_min, 30);
    EXPECT_EQ(t.tm_hour, 10);
    EXPECT_EQ(t.tm_mday, 25);
    // The C record uses other bases: months count from 0, years from 1900, and weekdays from
    // Sunday. Friday is therefore 5 here but 4 in day_of_week.
    EXPECT_EQ(t.tm_mon, 8);
    EXPECT_EQ(t.tm_year, 115);
    EXPECT_EQ(t.tm_wday, 5);
    EXPECT_EQ(t.tm_yday, 267);
    EXPECT_EQ(t.tm_isdst, 0);
    // %j counts from 1 and prints 268 where tm_yday is 267. The English names need the C locale,
    // the one a program starts in.
    EXPECT_EQ(make(2015, 9, 25).strftime("%a %A %b %j"), "Fri Friday Sep 268");
    // Sunday is 6 in day_of_week and must become 0 in the C record.
    EXPECT_EQ(make(2015, 9, 27).strftime("%a"), "Sun");
    // A result of 200 characters comes back as an empty text, not cut short.
    EXPECT_EQ(make(2015, 9, 25).strftime(std::string(200, 'x').c_str()), "");
}

struct iso_case {
    const char* text;
    // The kind is a sum of bits: 1 for a date, 2 for a time, 4 for seconds and 16 for a zone. A
    // full text with a zone gives 1 + 2 + 4 + 16 = 23.
    unsigned kind;
    const char* expected; // text_of the result, or of a time counted from 0
};

TEST(IsoDateTime, ReadsTheFormsOfTheGrammar) {
    // A zone offset is subtracted, so results are in UTC: 10:30:15-05 becomes 15:30:15, and
    // 00:30+01:00 falls on the day before. Without a zone the time is taken as written.
    const iso_case cases[] = {
        {"2015-09-25", 1, "2015-09-25 00:00:00.0000000"},
        {"2015-09-25T10:30", 3, "2015-09-25 10:30:00.0000000"},
        {"2015-09-25t10:30", 3, "2015-09-25 10:30:00.0000000"},
        {"2015-09-25 10:30:15Z", 23, "2015-09-25 10:30:15.0000000"},
        {"2015-09-25T10:30:15", 7, "2015-09-25 10:30:15.0000000"},
        {"2015-09-25T10:30z", 19, "2015-09-25 10:30:00.0000000"},
        {"2015-09-25T10:30:15-05", 23, "2015-09-25 15:30:15.0000000"},
        {"2015-09-25T00:30+01:00", 19, "2015-09-24 23:30:00.0000000"},
        {"2015-09-25T10:30Zanything", 19, "2015-09-25 10:30:00.0000000"},
        {"2016-02-30", 1, "2016-03-01 00:00:00.0000000"},
    };
    for (const iso_case& c : cases) {
        // No case expects 99, so a parser that leaves the kind unset is noticed.
        unsigned kind = 99;
        date_time t = tool::parse_iso_date_time(c.text, kind);
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(text_of(t), c.expected) << c.text;
    }
}

TEST(IsoDateTime, ReadsTimesAloneAsTimesOfDay) {
    struct time_case {
        const char* text;
        unsigned kind;
        // A time alone is counted from tick 0. Its offset may push it below zero, and it is not
        // wrapped into the day: 00:30+01 is minus 30 minutes.
        int64_t ticks;
    };
    const int64_t hour = date_time::ticks_per_hour, minute = date_time::ticks_per_minute;
    const time_case cases[] = {
        {"10:30", 2, 10 * hour + 30 * minute},
        {"10:30:15+02:00", 22, 8 * hour + 30 * minute + 15 * date_time::ticks_per_second},
        {"10:30-01:30", 18, 12 * hour},
        {"10:30:15", 6, 10 * hour + 30 * minute + 15 * date_time::ticks_per_second},
        {"23:59Z", 18, 23 * hour + 59 * minute},
        {"00:30+01", 18, -30 * minute},
    };
    for (const time_case& c : cases) {
        unsigned kind = 99;
        date_time t = tool::parse_iso_date_time(c.text, kind);
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(t.ticks(), c.ticks) << c.text;
        EXPECT_FALSE(t.has_date()) << c.text;
    }
}

TEST(IsoDateTime, RefusesOtherTexts) {
    // The refusals cover parts that are missing, wrong separators, text after a complete time,
    // years outside the range and digit runs too long for an integer.
    const char* refused[] = {
        "2015-09-25T10",
        "2015/09/25",
        "10:00:00.5",
        "",
        "abc",
        "2015",
        "2015-09",
        "2015-09-25X10:30",
        "2015-09-25T",
        "2015-09-25T10:",
        "10:",
        "10:30 ",
        "10:30:15+02:00x",
        "10:30+",
        "10:30+02:",
        "29001-01-01",
        "-29001-01-01T10:30",
        "10:30:15.",
        "10:30:99999999999999999999+99999999999",
    };
    for (const char* text : refused) {
        unsigned kind = 99;
        date_time t = tool::parse_iso_date_time(text, kind);
        // The kind is what marks a refusal. Zero ticks alone would not, since a time of 00:00 also
        // has that value.
        EXPECT_EQ(kind, 0u) << text;
        EXPECT_EQ(t.ticks(), 0) << text;
    }
    unsigned kind = 99;
    EXPECT_EQ(tool::parse_iso_date_time(nullptr, kind).ticks(), 0);
    EXPECT_EQ(kind, 0u);
}

TEST(IsoDateTime, WideTextReadsItsFirst63Units) {
    unsigned kind = 0;
    std::u16string text = u"2015-09-25T10:30";
    date_time t = tool::parse_iso_date_time_w(text.data(), text.size(), kind);
    EXPECT_EQ(kind, 3u);
    EXPECT_EQ(text_of(t), "2015-09-25 10:30:00.0000000");

    // The count limits the text; a unit above ASCII does not turn into a digit.
    t = tool::parse_iso_date_time_w(text.data(), 10, kind);
    // Ten units end right after the date, so the time bits are gone from the kind.
    EXPECT_EQ(kind, 1u);
    // The low byte of U+0135 is 0x35, the digit 5. Cutting units down to 8 bits would turn this
    // text into the valid date 2015-09-25.
    std::u16string odd = u"2015-09-2\u0135";
    tool::parse_iso_date_time_w(odd.data(), odd.size(), kind);
    EXPECT_EQ(kind, 0u);

    // Units past the 63rd are not read: a long run of white space leaves nothing to read.
    std::u16string padded = std::u16string(63, u' ') + u"2015-09-25";
    tool::parse_iso_date_time_w(padded.data(), padded.size(), kind);
    EXPECT_EQ(kind, 0u);
    // 53 spaces and 10 characters make exactly 63 units, so the whole date is still read; leading
    // white space is skipped but counts towards the limit.
    std::u16string padded_less = std::u16string(53, u' ') + u"2015-09-25";
    tool::parse_iso_date_time_w(padded_less.data(), padded_less.size(), kind);
    EXPECT_EQ(kind, 1u);
}

TEST(IsoDateTime, WritesByKind) {
    const date_time t = make(2015, 9, 25, 10, 30, 15);
    // The writer uses the same bits as the reader. Without the time bit the seconds bit has no
    // effect, so 5 writes just the date, and 0 does too.
    struct write_case {
        unsigned kind;
        const char* expected;
    };
    const write_case cases[] = {
        {7, "2015-09-25T10:30:15"},
        {17, "2015-09-25Z"},
        {0, "2015-09-25"},
        {1, "2015-09-25"},
        {2, "10:30"},
        {3, "2015-09-25T10:30"},
        {6, "10:30:15"},
        {22, "10:30:15Z"},
        {23, "2015-09-25T10:30:15Z"},
        {18, "10:30Z"},
        {19, "2015-09-25T10:30Z"},
        {5, "2015-09-25"},
    };
    for (const write_case& c : cases)
        EXPECT_EQ(t.format_iso(c.kind), c.expected) << c.kind;
    // What the writer writes, the reader reads back with the same kind.
    for (unsigned kind : {1u, 3u, 7u, 2u, 6u, 18u, 19u, 22u, 23u}) {
        unsigned read = 0;
        date_time back = tool::parse_iso_date_time(t.format_iso(kind).c_str(), read);
        EXPECT_EQ(read, kind);
        // The texts are compared and not the ticks, because a kind without a date or seconds drops
        // that part of the value.
        EXPECT_EQ(back.format_iso(kind), t.format_iso(kind));
    }
}

class ManualClock : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so a clock set by hand never reaches the tests that
    // follow.
    void TearDown() override { host_clock_use_real(); }
};

TEST_F(ManualClock, NowReadsThePlatformClock) {
    const date_time noon = make(2015, 9, 25, 12, 0, 0);
    // A millisecond is 10,000 ticks, so the clock stands 1234 ms and 5678 ticks after noon. The
    // expected values leave out the 5678, as now() drops what is below a millisecond.
    host_clock_use_manual(noon.ticks() + 1234 * 10000 + 5678, 0);
    {
        // POSIX zone texts count westwards, so -05:30 means 5 hours 30 minutes ahead of UTC, or
        // 330 minutes. The braces end this zone before the next one is set.
        time_zone_scope zone("XST-05:30");
        EXPECT_EQ(date_time::now(tool::time_base::utc).ticks(), noon.ticks() + 1234 * 10000);
        EXPECT_EQ(text_of(date_time::now(tool::time_base::local)), "2015-09-25 17:30:01.2340000");
        EXPECT_EQ(tool::local_time_offset(), 330 * date_time::ticks_per_minute);
    }
    {
        time_zone_scope zone("UTC0");
        EXPECT_EQ(tool::local_time_offset(), 0);
        EXPECT_EQ(date_time::now(tool::time_base::local).ticks(), noon.ticks() + 1234 * 10000);
    }
    tool::date_value today;
    // A zero among the parts asks for the current time, time of day included, whatever the other
    // parts say. A complete date gives its midnight.
    EXPECT_TRUE(today.make(0, 0, 17));
    EXPECT_EQ(today.ticks(), noon.ticks() + 1234 * 10000);
    EXPECT_TRUE(today.make(2015, 9, 0));
    EXPECT_EQ(today.ticks(), noon.ticks() + 1234 * 10000);
    EXPECT_TRUE(today.make(2016, 2, 29));
    EXPECT_EQ(text_of(today), "2016-02-29 00:00:00.0000000");
    EXPECT_FALSE(today.make(29001, 2, 29));
}

TEST_F(ManualClock, LocalOffsetFollowsDaylightTime) {
    // The C library does not report an unknown zone name but falls back to UTC, so the zone's data
    // file is looked for first and the test skipped without it.
    if (std::FILE* f = std::fopen("/usr/share/zoneinfo/America/New_York", "rb"))
        std::fclose(f);
    else
        GTEST_SKIP() << "no time-zone data";
    time_zone_scope zone("America/New_York");
    host_clock_use_manual(make(2015, 1, 15, 12, 0, 0).ticks(), 0);
    EXPECT_EQ(tool::local_time_offset(), -300 * date_time::ticks_per_minute);
    // Only the clock changes, not the zone: the offset must be worked out for the current instant,
    // and a value kept from January would be an hour off.
    host_clock_use_manual(make(2015, 7, 15, 12, 0, 0).ticks(), 0);
    EXPECT_EQ(tool::local_time_offset(), -240 * date_time::ticks_per_minute);
    EXPECT_EQ(text_of(date_time::now(tool::time_base::local)), "2015-07-15 08:00:00.0000000");
}

TEST(DateLocale, CLocaleTexts) {
    EXPECT_EQ(make(2015, 9, 25).month_short_name(), u"Sep");
    EXPECT_EQ(make(2015, 9, 25).short_date_text(), u"09/25/15");
    // The year 1500 lies before tick 0, and its month name comes back empty.
    EXPECT_EQ(make(1500, 9, 25).month_short_name(), u"");
    // Days count from Monday as 0, so 6 means that the week starts on Sunday.
    EXPECT_EQ(tool::locale_first_day_of_week(), 6);
    EXPECT_EQ(tool::locale_day_name(0), u"Mon");
    EXPECT_EQ(tool::locale_day_name(6), u"Sun");
    EXPECT_EQ(tool::locale_day_name(7), u"");
    EXPECT_EQ(tool::locale_day_name(-1), u"");
    // Starts from values that no check below expects, so an output that is not written fails the
    // test.
    int order = -1;
    char16_t separator = 0;
    tool::locale_date_order(order, separator);
    // Order 0 stands for month, day, year, as in the short date 09/25/15 above.
    EXPECT_EQ(order, 0);
    EXPECT_EQ(separator, u'/');
    int clock_24 = -1, leading_zero = -1;
    tool::ustring am, pm;
    tool::locale_time_format(clock_24, leading_zero, am, pm, tool::leading_zero_report::as_given);
    EXPECT_EQ(clock_24, 1);
    EXPECT_EQ(leading_zero, 1);
    EXPECT_EQ(am, u"AM");
    EXPECT_EQ(pm, u"PM");
    // The locale is the same as in the call before; just the way the leading zero is reported
    // changes, from 1 to 0.
    tool::locale_time_format(clock_24, leading_zero, am, pm, tool::leading_zero_report::inverted);
    EXPECT_EQ(leading_zero, 0);
    // The time input's form: the designator after the time, before it for right-to-left text.
    int position = -1;
    // Clears the designators, since the calls above left the same AM and PM in them and would hide
    // a call that writes nothing.
    am = pm = tool::ustring();
    tool::locale_time_format(false, clock_24, position, am, pm);
    EXPECT_EQ(clock_24, 1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(am, u"AM");
    EXPECT_EQ(pm, u"PM");
    tool::locale_time_format(true, clock_24, position, am, pm);
    EXPECT_EQ(position, 1);
}

} // namespace
