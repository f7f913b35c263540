// The date family's utilities: date and time texts with their validity, the escaped UTF-8
// buffer, and the class-word test.
#include "behaviors/date_utils.h"
#include "core/tool_datetime.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::date_fields;
using html::time_fields;

// A failed parse still leaves behind the numbers it read, so the rows check the fields as well as
// the result: 2023-02-29 is refused for its day, yet year, month and day hold 2023, 2 and 29.
TEST(DateUtilities, DateTextsAndValidity) {
    // A zero field means that part was not read. A day of zero is still accepted as a year and
    // month text, which is why the oversized day in the last row parses: wrapped to 32 bits it
    // would have come out as 1, not 0.
    const struct {
        const char* text;
        bool parses;
        uint32_t year, month, day;
    } rows[] = {
        {"2024-02-29", true, 2024, 2, 29},
        {"2023-02-29", false, 2023, 2, 29},
        {"2024-7", true, 2024, 7, 0},
        {"2024-13", false, 2024, 13, 0},
        {"2024-04-31", false, 2024, 4, 31},
        {" 2024- 3- 5T10:00", true, 2024, 3, 5},
        {"2024", false, 2024, 0, 0},
        {"", false, 0, 0, 0},
        {"x", false, 0, 0, 0},
        // A sign is not part of a number, and a number past 32 bits is not read at all.
        {"2024--5", false, 2024, 0, 0},
        {"2024-+5", false, 2024, 0, 0},
        {"4294967296-01-01", false, 0, 0, 0},
        {"2024-01-4294967297", true, 2024, 1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        date_fields d;
        EXPECT_EQ(d.parse(r.text), r.parses);
        EXPECT_EQ(d.year, r.year);
        EXPECT_EQ(d.month, r.month);
        EXPECT_EQ(d.day, r.day);
    }
    date_fields today;
    today.set_today();
    date_fields word;
    EXPECT_TRUE(word.parse("today"));
    EXPECT_EQ(word.format(), today.format());
    EXPECT_TRUE(today.is_valid());
    // The word is matched exactly, with its case and without a trailing blank; a refused word
    // leaves the year at zero.
    date_fields capital;
    EXPECT_FALSE(capital.parse("Today"));
    EXPECT_FALSE(capital.parse("today "));
    EXPECT_EQ(capital.year, 0u);

    date_fields early{999, 3, 5};
    EXPECT_EQ(early.format(), tool::ustring(u"0999-03-05"));
    EXPECT_TRUE(early.is_valid());
    // The year fits the 32-bit field but lies past what validity accepts, so a field's type is no
    // guarantee of its range.
    EXPECT_FALSE((date_fields{4000000000u, 1, 1}).is_valid());
    tool::date_value midnight;
    ASSERT_TRUE(midnight.make(2026, 12, 30));
    date_fields back;
    back.from_date(midnight.ticks());
    EXPECT_EQ(back.format(), tool::ustring(u"2026-12-30"));
}

TEST(DateUtilities, TimeTexts) {
    const struct {
        const char16_t* text;
        bool parses;
        int hour, minute, second;
    } rows[] = {
        {u"12:30", true, 12, 30, 0},
        {u"23:59:58", true, 23, 59, 58},
        // No range check when reading: validity is its own test.
        {u"25:61", true, 25, 61, 0},
        {u"7:5:9 PM", true, 7, 5, 9},
    };
    for (const auto& r : rows) {
        // The presets differ from the expected values, so a field that parse leaves alone shows
        // up: for 12:30 the second must go from 9 to 0.
        time_fields t{-1, 9, 9};
        EXPECT_EQ(t.parse(r.text), r.parses);
        EXPECT_EQ(t.hour, r.hour);
        EXPECT_EQ(t.minute, r.minute);
        EXPECT_EQ(t.second, r.second);
    }
    EXPECT_FALSE((time_fields{25, 61, 0}).is_valid());
    EXPECT_TRUE((time_fields{23, 59, 59}).is_valid());
    EXPECT_FALSE((time_fields{-1, 0, 0}).is_valid());
    // A text of another shape, and a number past 32 bits, leave the current time.
    for (const char* text : {"12", "", "12:4294967296", "noon"}) {
        SCOPED_TRACE(text);
        // The preset is out of range in each field, so the time can become valid here only if the
        // failing parse has overwritten it.
        time_fields t{-1, 99, 99};
        EXPECT_FALSE(t.parse(text));
        EXPECT_TRUE(t.is_valid());
    }
    time_fields now;
    EXPECT_TRUE(now.parse("now"));
    EXPECT_TRUE(now.is_valid());
    tool::date_time at;
    ASSERT_TRUE(at.set_fields(0, 0, 0, 13, 45, 7));
    time_fields split;
    split.from_date(at.ticks());
    EXPECT_EQ(split.hour, 13);
    EXPECT_EQ(split.minute, 45);
    EXPECT_EQ(split.second, 7);
}

TEST(DateUtilities, EscapedUtf8AndTheBufferGrowth) {
    html::html_text_buffer b;
    EXPECT_EQ(b.capacity(), 256);
    b.append("<td>").append_escaped(u"a<b & 'c' \"d\" >").append_char('!');
    // The plain append keeps its markup while the escaped one replaces the five special
    // characters. The text is taken by length, not up to a terminator.
    EXPECT_EQ(std::string(b.bytes(), size_t(b.length())),
              "<td>a&lt;b &amp; &apos;c&apos; &quot;d&quot; &gt;!");
    html::html_text_buffer pairs;
    // A pair is one code point in four bytes; a high surrogate at the end ends the text, a
    // lone half elsewhere is the replacement character.
    const char16_t text[] = {u'x', 0xD83D, 0xDE00, 0xDC00, u'y', 0xD800, 0};
    // D83D and DE00 join to U+1F600, DC00 alone becomes EF BF BD, y is copied, and the final D800
    // has no partner before the terminator and adds nothing.
    pairs.append_escaped(text);
    EXPECT_EQ(std::string(pairs.bytes(), size_t(pairs.length())), "x\xF0\x9F\x98\x80\xEF\xBF\xBDy");
    html::html_text_buffer null_text;
    null_text.append_escaped(nullptr).append(nullptr);
    EXPECT_EQ(null_text.length(), 0);
    html::html_text_buffer big;
    std::string chunk(200, 'z');
    big.append(chunk.c_str()).append(chunk.c_str());
    // Growth goes to exactly the size needed: the first 200 bytes fit in 256, the second chunk
    // needs 400, and the third 600.
    EXPECT_EQ(big.capacity(), 400);
    big.append(chunk.c_str());
    EXPECT_EQ(big.capacity(), 600);
    EXPECT_EQ(big.length(), 600);
}

TEST(DateUtilities, ClassWordsAreSplitBySpacesOnly) {
    tool::handle<html::block> cell(html::create_element(html::tag_td));
    // Two blanks in a row still give just the two words.
    html::set_class_attribute(cell.ptr(), tool::ustring(u"day  off"));
    EXPECT_TRUE(html::has_class_token(cell.ptr(), "day"));
    EXPECT_TRUE(html::has_class_token(cell.ptr(), "off"));
    EXPECT_FALSE(html::has_class_token(cell.ptr(), "Day"));
    EXPECT_FALSE(html::has_class_token(cell.ptr(), "da"));
    html::set_class_attribute(cell.ptr(), tool::ustring(u"day\toff"));
    EXPECT_FALSE(html::has_class_token(cell.ptr(), "day"));
    EXPECT_TRUE(html::has_class_token(cell.ptr(), "day\toff"));
    html::set_class_attribute(cell.ptr(), tool::ustring());
    // An empty word matches nothing, even when the attribute is empty too.
    EXPECT_FALSE(html::has_class_token(cell.ptr(), ""));
    EXPECT_EQ(html::find_caption_child(cell.ptr()), nullptr);
}

} // namespace
