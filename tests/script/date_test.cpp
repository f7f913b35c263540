// Dates in scripts: the RFC 822 style reader, the Date class (construction, fields in local time
// and UTC, text forms, zone queries, the unique clock), the shared variant's dates and the
// emitter's date text. Every test sets the zone it needs and runs on the manual clock.
#include "quarl_programs.h"
#include "script/classes/date_class.h"
#include "script/classes/date_parse.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"

#include "platform/host.h"
#include "tests/support/time_zone_scope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using script_test::check_programs;

// 2015-09-25 10:30:15.250 UTC (daylight time in New York) in ticks.
constexpr int64_t friday_ticks = 130876506152500000LL;
// Ticks of 1970-01-01 and of one millisecond.
constexpr int64_t epoch_ticks = 116444736000000000LL;
// Checks dates at three levels: the text reader called directly from C++, the Date class driven by
// scripts through check_programs, and date values passed between a VM, shared variants and the
// emitter. Time is held in ticks of 100 nanoseconds counted from 1601-01-01, while scripts see
// milliseconds from 1970, so the constants here convert between the two. The fixture stops the
// clock at one known Friday before each test, which lets rows expect exact text from new Date().
// Tests whose results depend on local time also hold a zone scope for as long as they run.
constexpr int64_t ticks_per_ms = 10000;

// New York's rules since 2007, spelled out so that no zone database is needed.
const char new_york[] = "EST5EDT,M3.2.0,M11.1.0";

class DateTest : public ::testing::Test {
protected:
    // The first argument is what Date.now() and new Date() see. The second is the separate counter
    // behind Date.ticks(), which is why a script row expects 1000.
    void SetUp() override { host_clock_use_manual(friday_ticks, 1000); }
    // GoogleTest calls this even when an ASSERT ends a test early, so the stopped clock doesn't
    // carry over into tests that run later in the same process.
    void TearDown() override { host_clock_use_real(); }
};

// Widens byte by byte and decodes nothing, so it suits the ASCII texts used here but would split a
// multi-byte UTF-8 character into several units. The text must be non-null and end in a zero.
std::u16string utf16(const char* text) {
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out += char16_t(static_cast<unsigned char>(*p));
    // The cast above goes through unsigned char because plain char may be signed: the byte 0xE9
    // would otherwise become 0xFFE9 instead of 0x00E9.
    return out;
}

// Epoch milliseconds of a text, or a marker when it is not a date.
constexpr int64_t not_a_date = INT64_MIN;
// Zero can't mark failure, since it is the valid answer for 1 January 1970. INT64_MIN can, because
// a tick difference divided by 10000 never gets that low.
int64_t parsed_ms(const char* text) {
    std::u16string units = utf16(text);
    int64_t ticks = 0;
    if (!qrl::parse_date_text(units.data(), units.size(), ticks)) return not_a_date;
    // For the fixture's Friday: 130876506152500000 - 116444736000000000 = 14431770152500000 ticks,
    // and dividing by 10000 gives 1443177015250 ms.
    return (ticks - epoch_ticks) / ticks_per_ms;
}

TEST_F(DateTest, RfcTextsReadAsAReferenceReaderReadsThem) {
    // With local time equal to UTC, any shift in a result comes from the zone written in the text.
    time_zone_scope zone("UTC0");
    struct row {
        const char* text;
        int64_t ms;
    };
    // Computed once with Python's email.utils.parsedate_tz and mktime_tz.
    const row reference[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777000},
        {"Sun, 06 Nov 94 08:49:37 EST", 784129777000},
        {"Sun, 06 Nov 1994 08:49:37 +0130", 784106377000},
        {"Sun, 06 Nov 1994 08:49:37 -0800", 784140577000},
        {"6 Nov 1994 08:49 PST", 784140540000},
        {"06 Nov 1994 00:00 GMT", 784080000000},
        {"Sun, 06 Nov 1994 08:49:37 UT", 784111777000},
        {"Sun, 06 Nov 1994 08:49:37 UTC", 784111777000},
        {"Sun, 06 Nov 1994 08:49:37 EDT", 784126177000},
        {"Sun, 06 Nov 1994 08:49:37 CST", 784133377000},
        {"Sun, 06 Nov 1994 08:49:37 CDT", 784129777000},
        {"Sun, 06 Nov 1994 08:49:37 MST", 784136977000},
        {"Sun, 06 Nov 1994 08:49:37 MDT", 784133377000},
        {"Sun, 06 Nov 1994 08:49:37 PDT", 784136977000},
        {"Sun, 06 Nov 1994 08:49:37 Z", 784111777000},
        {"Mon, 29 Feb 2016 23:59:59 +1400", 1456739999000},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Fri, 31 Dec 1999 23:59:59 -1200", 946727999000},
    };
    // A zone east of UTC makes the instant earlier: +0130 takes 5400000 ms off 784111777000 and
    // gives 784106377000, while -0800 adds 28800000.
    for (const row& r : reference)
        EXPECT_EQ(parsed_ms(r.text), r.ms) << r.text;

    // Where this reader goes its own way: the two-digit years, the time and zone forms, the
    // military letters (A to I, K to M west, N to Y east) and comments.
    const row own[] = {
        {"1 Jan 49 00:00:00 GMT", 2493072000000},
        {"1 Jan 50 00:00:00 GMT", -631152000000},
        {"06 Nov 1994 GMT", 784080000000},
        {"06 november 1994 08:49:37 Gmt", 784111777000},
        {"06 Nov 1994 08:49:37 A", 784111777000 + 3600000},
        {"06 Nov 1994 08:49:37 C", 784111777000 + 3 * 3600000},
        {"06 Nov 1994 08:49:37 M", 784111777000 + 12 * 3600000},
        {"06 Nov 1994 08:49:37 N", 784111777000 - 3600000},
        {"06 Nov 1994 08:49:37 P", 784111777000 - 3 * 3600000},
        {"06 Nov 1994 08:49:37 U", 784111777000 - 8 * 3600000},
        {"06 Nov 1994 08:49:37 Y", 784111777000 - 12 * 3600000},
        {"06 Nov 1994 08:49:37 + 0130", 784106377000},
        {"Sun, 06 (a (nested \\) one) comment) Nov 1994 08:49:37 GMT", 784111777000},
        {"Sun, (no 12 digits here) 06 Nov 1994 08:49:37 GMT (the end", 784111777000},
        {"6 Nov 1994 8:49:37 GMT", 784111777000},
    };
    // The two-digit years turn over between 49 and 50: 49 is read as 2049 and 50 as 1950, hence
    // the negative result. A text with a zone but no time means midnight. The military letters
    // skip J, so M is twelve hours west, and Y twelve hours east. Digits inside a comment are
    // ignored, and a comment may run unclosed to the end of the text.
    for (const row& r : own)
        EXPECT_EQ(parsed_ms(r.text), r.ms) << r.text;
}

TEST_F(DateTest, TextsThatAreNoRfcDate) {
    time_zone_scope zone("UTC0");
    const char* failing[] = {
        "",
        "Sunday",
        "32 Nov 1994 08:49:37 GMT",
        "0 Nov 1994 08:49:37 GMT",
        "06 Foo 1994 08:49:37 GMT",
        "06 No",
        "06 Nov",
        "06 Nov 1994 08:49:37",   // no zone
        "06 Nov 1994 08:49:37 z", // lower-case Z
        "06 Nov 1994 08:49:37 J",
        "06 Nov 1994 08:49:37 est", // the first letter of a name counts
        "06 Nov 1994 08:49:37 XYZ",
        "06 Nov 1994 08:49:37 +013",
        "06 Nov 1994 24:00:00 GMT",
        "06 Nov 1994 08:60:00 GMT",
        "06 Nov 1994 08:49:60 GMT",
        "06 Nov 1994 08 GMT",
        "Nov 06 1994 08:49:37 GMT", // the month first
        "06 (Nov 1994 08:49:37 GMT)",
    };
    for (const char* text : failing) {
        std::u16string units = utf16(text);
        qrl::rfc822_date d;
        // The fields start with values no reset would leave behind, so the checks below prove that
        // a failed read puts the whole date back to 1970-01-01 with a zero offset, and not just
        // that it returns false.
        d.year = 5;
        d.zone_minutes = 7;
        EXPECT_FALSE(qrl::parse_rfc822_date(units.data(), units.size(), d)) << text;
        EXPECT_EQ(d.year, 1970) << text;
        EXPECT_EQ(d.month, 1) << text;
        EXPECT_EQ(d.day, 1) << text;
        EXPECT_EQ(d.zone_minutes, 0) << text;
        // The general reader tries ISO 8601 after the RFC form, so this also shows that none of
        // these texts slips through the second attempt.
        EXPECT_EQ(parsed_ms(text), not_a_date) << text;
    }
    // Texts that are not of the RFC form are then read as ISO 8601.
    EXPECT_EQ(parsed_ms("2015-09-25T10:30:15Z"), 1443177015000);
    // A date without a time is midnight: 10:30:15 is 37815 seconds, and 1443177015000 - 37815000 =
    // 1443139200000.
    EXPECT_EQ(parsed_ms("2015-09-25"), 1443139200000);
}

TEST_F(DateTest, ConstructionAndNumbers) {
    time_zone_scope zone("UTC0");
    // Months count from 0 in Date.UTC but from 1 in the constructor and the fields, so
    // Date.UTC(2015, 1, 28) is 28 February while new Date(2015, 1, 31) is 31 January. Number types
    // matter too: a lone float is milliseconds, and a lone integer is refused. Large results are
    // compared inside the script, so the rows don't depend on how a float is printed. The span of
    // 1, 2, 3 and 4 is 3600000 + 120000 + 3000 + 4 = 3723004 ms.
    check_programs({
        {"Date.UTC(2015, 1, 28) == 1425081600000.0", "true"},
        {"Date.UTC(2015, 1, 28, 1, 2, 3, 4) - Date.UTC(2015, 1, 28) == 3723004.0", "true"},
        {"Date.UTC(2015, 12, 1) == Date.UTC(2016, 0, 1)", "true"},
        {"new Date(0.0).valueOf() == 0.0", "true"},
        {"new Date(0.0).toUTCString()", "Thu,1 Jan 1970 00:00:00 UTC"},
        {"new Date(0.0).toGMTString()", "Thu,1 Jan 1970 00:00:00 GMT"},
        {"new Date(-1.5).valueOf() == -1.0", "true"},
        {"new Date().valueOf() == 1443177015250.0", "true"},
        {"new Date(\"Sun, 06 Nov 1994 08:49:37 GMT\").toUTCString()",
         "Sun,6 Nov 1994 08:49:37 UTC"},
        {"var a = new Date(5.0); var b = new Date(a); b.setTime(7.0); [a.valueOf() == 5.0, "
         "b.valueOf() == 7.0]",
         "true,true"},
        {"var d = new Date(2015, 1, 31); [d.year, d.month, d.day, d.hour, d.dayOfWeek]",
         "2015,1,31,0,6"},
        {"var d = new Date(2015, 9, 25, 10, 30, 15, 250); d.valueOf() == 1443177015250.0", "true"},
        {"var d = new Date(2015, 14, 1); [d.year, d.month]", "2016,2"},
        {"new Date(2015, 1, 31) instanceof Date", "true"},
        {"Date.parse(\"Sun, 06 Nov 1994 08:49:37 GMT\") == 784111777000.0", "true"},
        {"Date.parse(\"Sun, 06 Nov 94 08:49:37 EST\") - Date.parse(\"Sun, 06 Nov 1994 08:49:37 "
         "GMT\") == 18000000.0",
         "true"},
        {"Date.parse(\"Sun, 06 Nov 1994 08:49:37\")", "undefined"},
        {"Date.parse(\"Nov 06 1994 08:49:37 GMT\")", "undefined"},
        {"Date.ticks()", "1000"},
        // Stored values keep a Date as its ticks.
        {"var d = new Date(1443177015250.0); store(\"%TMP%/d.bin\", {when: d});"
         "var e = fetch(\"%TMP%/d.bin\").when; [e instanceof Date, e.valueOf() == d.valueOf(), e "
         "!== d]",
         "true,true,true"},
        {"var d = new Date(0.0); d.setTime(86400000.0) === d", "true"},
        // Errors.
        {"new Date(1, 2)", "error: Too many arguments"},
        {"new Date(1, 2, 3, 4, 5, 6, 7, 8)", "error: Too many arguments"},
        {"new Date(true)", "error: Wrong type - "},
        {"new Date(5)", "error: Wrong type - Integer(5)"},
        {"new Date(2015.0, 1, 1)", "error: Wrong type - "},
        {"new Date(2015, \"1\", 1)", "error: Wrong type - "},
        {"new Date(\"not a date\")", "error: Bad value - String(not a date)"},
        {"new Date(1e300)", "error: Bad value - "},
        {"new Date(40000, 1, 1)", "error: Bad value - "},
        {"new Date(0.0).setTime(1e300)", "error: Bad value - "},
        {"Date.parse(5)", "error: Wrong type - Integer(5)"},
        {"Date.UTC(2015, 1)", "error: Wrong number of arguments"},
    });
}

TEST_F(DateTest, FieldProperties) {
    time_zone_scope zone("UTC0");
    // Values past a field's range carry into the next one. Month 2 on 31 January means 31
    // February, which in 2015 is 3 March. Hour 25 moves to 01:00 on 1 February, and minute 61 then
    // gives 02:01. Month 0 is December of the year before, but -1 is an error. In the UTC row the
    // year is set before the day: 29 February exists in 2000, whereas in 1970 it would have
    // carried into March.
    check_programs({
        {"var d = new Date(2015, 12, 5); d.month = 13; [d.year, d.month, d.day]", "2016,1,5"},
        {"var d = new Date(2015, 5, 5); d.month = 0; [d.year, d.month]", "2014,12"},
        {"var d = new Date(2015, 1, 31); d.month = 2; [d.month, d.day]", "3,3"},
        {"var d = new Date(2015, 1, 31); d.day = 32; [d.month, d.day]", "2,1"},
        {"var d = new Date(2015, 1, 31); d.hour = 25; d.minute = 61; d.second = 59; d.millisecond "
         "= 999; "
         "[d.day, d.hour, d.minute, d.second, d.millisecond]",
         "1,2,1,59,999"},
        {"var d = new Date(2015, 1, 31); d.year = 2016; d.toISOString()", "2016-01-31"},
        {"var d = new Date(0.0); d.UTChour = 30; [d.UTCday, d.UTChour, d.UTCdayOfWeek]", "2,6,5"},
        {"var d = new Date(0.0); d.UTCyear = 2000; d.UTCmonth = 2; d.UTCday = 29; d.UTCminute = 5; "
         "d.UTCsecond = 6; d.UTCmillisecond = 7; d.toISOString(true)",
         "2000-02-29T00:05:06Z"},
        {"new Date(1443177015250.0).UTCmillisecond", "250"},
        {"new Date(0.0).firstDayOfWeek", "6"},
        {"var d = new Date(0.0); d.month = \"x\"", "error: Wrong type - String(x)"},
        {"var d = new Date(0.0); d.month = -1", "error: Bad value - Integer(-1)"},
        {"var d = new Date(0.0); d.dayOfWeek = 1", "error: Attempt to set a read-only property"},
        {"var d = new Date(0.0); d.UTCdayOfWeek = 1", "error: Attempt to set a read-only property"},
    });
}

TEST_F(DateTest, TextForms) {
    time_zone_scope zone("UTC0");
    // toISOString leaves out a part that says nothing: midnight drops the time, and 1601-01-01,
    // day zero of the tick count, drops the date. When both apply, the date is kept. Dates before
    // 1601 give empty locale texts and month names instead of an error.
    check_programs({
        {"new Date().toString()", "Fri,25 Sep 2015 10:30:15"},
        {"new Date().toISOString()", "2015-09-25T10:30:15"},
        {"new Date().toISOString(true)", "2015-09-25T10:30:15Z"},
        {"new Date(2015, 9, 25).toISOString()", "2015-09-25"},
        {"new Date(2015, 9, 25).toISOString(true)", "2015-09-25Z"},
        {"new Date(1601, 1, 1, 10, 0).toISOString()", "10:00:00"},
        {"new Date(1601, 1, 1).toISOString()", "1601-01-01"},
        // The C locale's forms.
        {"new Date().toLocaleString()", "09/25/15 10:30:15"},
        {"new Date().toLocaleString(true)", "Friday, September 25, 2015 10:30:15"},
        {"new Date().toLocaleDateString()", "09/25/15"},
        {"new Date().toLocaleDateString(true)", "Friday, September 25, 2015"},
        {"new Date().toLocaleTimeString(true)", "10:30:15"},
        {"new Date(1600, 12, 31).toLocaleString()", ""},
        {"new Date().monthName()", "Sep"},
        {"new Date().monthName(true)", "September"},
        {"new Date().dayOfWeekName()", "Fri"},
        {"new Date().dayOfWeekName(true)", "Friday"},
        {"new Date(1600, 1, 1).monthName()", ""},
    });
}

// Local time takes the offset in force at the date itself, not the one in force now.
TEST_F(DateTest, LocalTimeUsesTheOffsetOfTheDate) {
    time_zone_scope zone(new_york); // now: 25 September, daylight time (UTC-4)
    // Midnight on 31 January is 05:00 UTC and on 31 July 04:00 UTC, although the clock stands in
    // September for both. Changing the month from January to July therefore keeps the local hour
    // at 0 and moves the UTC hour from 5 to 4. ISO texts without a zone are local, so noon in
    // January is 17:00 UTC, and a trailing Z switches that off.
    check_programs({
        {"new Date(2015, 1, 31).UTChour", "5"},
        {"new Date(2015, 7, 31).UTChour", "4"},
        {"var d = new Date(2015, 1, 31); [d.hour, d.day]", "0,31"},
        {"new Date(2015, 1, 31).toISOString()", "2015-01-31"},
        {"new Date(2015, 1, 31).toISOString(true)", "2015-01-31T05:00:00Z"},
        {"new Date(2015, 1, 31).toString()", "Sat,31 Jan 2015 00:00:00"},
        {"new Date(2015, 1, 31).toLocaleString()", "01/31/15 00:00:00"},
        {"new Date(Date.UTC(2015, 0, 15, 12, 0)).hour", "7"},
        {"new Date(Date.UTC(2015, 6, 15, 12, 0)).hour", "8"},
        {"var d = new Date(2015, 1, 31); d.month = 7; [d.month, d.day, d.hour, d.UTChour]",
         "7,31,0,4"},
        {"var d = new Date(2015, 7, 31); d.month = 13; [d.year, d.month, d.hour, d.UTChour]",
         "2016,1,0,5"},
        {"Date.parse(\"2015-01-15T12:00\") == Date.UTC(2015, 0, 15, 17, 0)", "true"},
        {"Date.parse(\"2015-07-15T12:00\") == Date.UTC(2015, 6, 15, 16, 0)", "true"},
        {"Date.parse(\"2015-01-15T12:00Z\") == Date.UTC(2015, 0, 15, 12, 0)", "true"},
        // 02:30 on 8 March does not occur; it is read as 03:30 daylight time.
        {"var d = new Date(2015, 3, 8, 2, 30); [d.hour, d.minute, d.UTChour]", "3,30,7"},
        // Before 1601 the platform converts nothing: the offset in force now serves.
        {"new Date(1500, 1, 1).UTChour", "4"},
        // The zone queries are about now.
        {"Date.timeZoneOffset()", "-14400000"},
        {"new Date(2015, 1, 31).timeZoneOffset()", "-14400000"},
        {"Date.isDaylight()", "true"},
        {"Date.timeZoneName()", "EDT"},
    });
    // 25 September is day 268 of 2015, and 268 - 253 = 15. With the clock now in standard time,
    // the zone queries must change while a date in July keeps its four-hour offset.
    host_clock_use_manual(friday_ticks - 253 * 864000000000LL, 0); // 15 January
    check_programs({
        {"Date.timeZoneOffset()", "-18000000"},
        {"Date.isDaylight()", "false"},
        {"Date.timeZoneName()", "EST"},
        {"new Date(2015, 7, 31).UTChour", "4"},
    });
}

TEST_F(DateTest, ZoneQueriesWithoutDaylightTime) {
    time_zone_scope zone("XST-05:30");
    // POSIX zone strings count westward, so -05:30 lies east of UTC: 5.5 hours are 19800000 ms,
    // and local midnight is 18:30 UTC on the day before. Without a daylight rule, two of the
    // queries answer undefined, not false or a name.
    check_programs({
        {"Date.timeZoneOffset()", "19800000"},
        {"Date.isDaylight()", "undefined"},
        {"Date.timeZoneName()", "undefined"},
        {"new Date(2015, 9, 25).UTChour", "18"},
    });
}

// Runs a module and answers its value, kept alive by the caller's pin.
qrl::value run(qrl::VM& vm, const char* source, qrl::pinned_value& keep) {
    qrl::value code = qrl::value{};
    script_test::quarl_result r =
        script_test::quarl_captured(vm, [&](script_test::quarl_result& out) {
            qrl::string_stream input(source, int(std::strlen(source)));
            qrl::value f = qrl::compiler_of(vm).compile_module(input);
            // The compiled function is pinned before the call, since running it can allocate and
            // nothing else here holds it.
            qrl::pinned_value held(&vm, f);
            code = vm.call_function(vm.current_namespace_scope(), held.get(), 0, nullptr);
            keep.set(&vm, code);
            // Reached only if neither compiling nor running raised an error, so the check of r.ok
            // below covers both.
            out.ok = true;
        });
    EXPECT_TRUE(r.ok) << source << ": " << r.text;
    return keep.get();
}

TEST_F(DateTest, UniqueNowStrictlyIncreases) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::pinned_value dates;
    // The calls must run from left to right, because the checks below compare each unique answer
    // with the one before it.
    qrl::value list =
        run(*vm, "[Date.now(true), Date.now(true), Date.now(true), Date.now(), Date.now()]", dates);
    // An ASSERT, so that a list of the wrong length ends the test before the loop indexes it.
    ASSERT_EQ(vm->array_length(list), 5);
    int64_t ticks[5];
    for (int i = 0; i < 5; ++i) {
        qrl::value d = vm->array_get(dates.get(), i);
        ASSERT_TRUE(qrl::is_date(*vm, d));
        ticks[i] = qrl::date_ticks(d);
    }
    // The clock stands still: plain now() answers it, the unique ones step by one tick.
    EXPECT_EQ(ticks[3], friday_ticks);
    EXPECT_EQ(ticks[4], friday_ticks);
    // The first unique answer has only a lower bound, and the next two are checked against it
    // instead of against the clock.
    EXPECT_GE(ticks[0], friday_ticks);
    EXPECT_EQ(ticks[1], ticks[0] + 1);
    EXPECT_EQ(ticks[2], ticks[1] + 1);
}

TEST_F(DateTest, SharedVariantCarriesTheTicks) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::value date = vm->new_date(friday_ticks);
    // The root keeps the new date alive while the variant is made from it.
    qrl::temporary_root date_root(*vm, date);
    tool::value variant = qrl::variant_from_script(*vm, date);
    EXPECT_EQ(variant.type(), tool::type_date);
    EXPECT_EQ(variant.get_date(), friday_ticks);

    // Negative ticks lie before 1601 and must come back unchanged, neither clamped nor taken for
    // an error.
    qrl::value back = qrl::variant_to_script(*vm, tool::value::make_date(-5, 0));
    ASSERT_TRUE(qrl::is_date(*vm, back));
    EXPECT_EQ(qrl::date_ticks(back), -5);

    // A date inside a map becomes a Date member of the Object.
    tool::value map = tool::value::make_map();
    // The key is stored as a symbol, matching the symbol used for the property lookup below. The 4
    // is the length of "when".
    map.set_item(tool::value::make_string(u"when", 4, tool::units_symbol), variant);
    qrl::pinned_value object(vm.get(), qrl::variant_to_script(*vm, map));
    qrl::value member = qrl::undefined_value;
    ASSERT_TRUE(vm->get_property(object.get(), qrl::symbol_value_from_cstr("when"), &member));
    ASSERT_TRUE(qrl::is_date(*vm, member));
    EXPECT_EQ(qrl::date_ticks(member), friday_ticks);
    // The type test must tell a date from the object that contains one, and must also accept a
    // plain integer and answer false.
    EXPECT_FALSE(qrl::is_date(*vm, object.get()));
    EXPECT_FALSE(qrl::is_date(*vm, qrl::make_integer(1)));
}

TEST_F(DateTest, EmitterTextOfTheUtcFields) {
    time_zone_scope zone(new_york);
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    struct row {
        int64_t ticks;
        const char* text;
    };
    // 24 * 3600 seconds of 10000000 ticks each. Subtracting the remainder by this value takes a
    // date back to its UTC midnight, where the time is left out of the text.
    constexpr int64_t day = 864000000000LL;
    const row rows[] = {
        {friday_ticks, "2015-09-25T10:30:15"},
        {friday_ticks - friday_ticks % day, "2015-09-25"},
        {0, "1601-01-01"},
        {day, "1601-01-02"},
        {10 * 36000000000LL, "10:00:00"},
        {-day, "1600-12-31"},
    };
    for (const row& r : rows) {
        qrl::value date = vm->new_date(r.ticks);
        // A new stream for each row keeps the texts from running together. New York is set as the
        // zone, yet Friday must read 10:30:15 and not 06:30:15, which shows that the UTC fields
        // are used.
        qrl::string_stream out;
        EXPECT_TRUE(qrl::date_text(out, date));
        EXPECT_EQ(tool::to_utf8(out.to_ustring()).c_str(), std::string(r.text));
    }
    qrl::stream refusing; // writes nothing
    // A stream that takes no output must make date_text report failure instead of claiming
    // success.
    EXPECT_FALSE(qrl::date_text(refusing, vm->new_date(friday_ticks)));
}

} // namespace
