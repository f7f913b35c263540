// The variant value: layout, payload ownership and sharing, wiping of secret strings,
// conversions, the plain text form, type guessing, containers, equality and hash.
#include "core/tool_value.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Every wipe of the engine ends in explicit_bzero; this definition records what it is asked
// to wipe while a test is watching, then wipes it.
namespace {
// Recording is off by default, so wipes made by other tests leave wiped_texts alone. A test that
// turns this on clears the list first and turns the flag off again when it has seen enough.
bool watching_wipes = false;
std::vector<std::u16string> wiped_texts;
} // namespace

// C linkage and the exact signature let calls made by the name explicit_bzero resolve to this
// definition. The size n is in bytes, so "hunter2" arrives as 14 bytes and is recorded as 7 UTF-16
// units.
extern "C" void explicit_bzero(void* p, size_t n) {
    // The copy has to be taken before the loop below runs, because afterwards the buffer holds
    // only zeros. The bytes are read as UTF-16 text, which suits the string tests that turn
    // watching on.
    if (watching_wipes)
        wiped_texts.emplace_back(static_cast<const char16_t*>(p), n / sizeof(char16_t));
    // Writes through a volatile pointer must be carried out, so the compiler cannot drop them as
    // dead stores to memory that is about to be freed.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = 0;
}

namespace {

using tool::ustring;
using tool::value;

// Passing the length keeps embedded zero units, which a conversion from the bare pointer would cut
// off. The result is an independent copy that does not hold on to the string's block.
std::u16string std_of(const ustring& s) {
    return std::u16string(s.c_str(), size_t(s.length()));
}

// A plain mirror of the 16 bytes of a value: two 32-bit words, then a 64-bit payload that takes
// the place of the last two words.
struct words {
    uint32_t type, units;
    uint64_t payload;
};

words words_of(const value& v) {
    words w;
    // The copy below writes sizeof w bytes out of v, so the two sizes must agree. memcpy reads the
    // raw bytes without breaking the aliasing rules and takes no reference, so a words object
    // never affects a payload's count.
    static_assert(sizeof w == sizeof v, "four words");
    std::memcpy(&w, &v, sizeof w);
    return w;
}

// The type numbers and unit numbers are written as literals here on purpose of comparison with the
// raw words: renumbering a type, or moving a field, makes this test fail even if the accessors
// still agree with each other.
TEST(Value, IsFourWordsTypeUnitsPayload) {
    EXPECT_EQ(sizeof(value), 16u);
    words w = words_of(value());
    EXPECT_EQ(w.type, 0u);
    EXPECT_EQ(w.units, 0u);
    EXPECT_EQ(w.payload, 0u);

    w = words_of(value::make_int(-2, 15));
    EXPECT_EQ(w.type, 3u);
    EXPECT_EQ(w.units, 15u);
    EXPECT_EQ(w.payload, 0xFFFFFFFFFFFFFFFEull); // sign-extended
    w = words_of(value::make_date(0x123456789ABLL, 7));
    EXPECT_EQ(w.type, 6u);
    EXPECT_EQ(w.units, 7u);
    EXPECT_EQ(w.payload, 0x123456789ABull);
    w = words_of(value::make_currency(-125000));
    EXPECT_EQ(w.type, 7u);
    EXPECT_EQ(int64_t(w.payload), -125000);
    w = words_of(value::make_length(-5, tool::unit_px));
    EXPECT_EQ(w.type, 8u);
    EXPECT_EQ(w.units, 7u);
    EXPECT_EQ(int64_t(w.payload), -5);
    double d = 0;
    w = words_of(value::make_float(1.5));
    std::memcpy(&d, &w.payload, sizeof d);
    EXPECT_EQ(w.type, 4u);
    EXPECT_EQ(d, 1.5);

    ustring text(u"abc");
    value s = value::make_string(text, 9);
    w = words_of(s);
    EXPECT_EQ(w.type, 5u);
    EXPECT_EQ(w.units, 9u);
    // The payload is the string's block pointer: the value shares the block.
    EXPECT_EQ(text.ref_count(), 2);
    // The count of 2 above is made up of text and s. The raw copy in w carries the same pointer
    // but is not counted.
    EXPECT_EQ(s.get_chars().start, text.c_str());
}

TEST(Value, MakersSetTypeUnitsAndPayload) {
    EXPECT_EQ(value::make_null().type(), tool::type_null);
    EXPECT_EQ(value::make_bool(true, 4).units(), 4u);
    EXPECT_TRUE(value::make_color(0x00FF00u).is_color());
    EXPECT_FALSE(value::make_int(0x00FF00).is_color());
    EXPECT_EQ(value::make_float2(2.5).type(), tool::type_float2);
    EXPECT_EQ(value::make_two_words(0x1122334455667788ull).payload_bits(), 0x1122334455667788ull);

    // The two bytes C3 AF are the UTF-8 form of U+00EF, so five characters come out of six bytes.
    // The hex escape ends at the v because v is not a hex digit; a letter from a to f there would
    // be taken into the escape.
    value symbol = value::make_symbol("na\xC3\xAFve");
    EXPECT_TRUE(symbol.is_symbol());
    EXPECT_EQ(std_of(symbol.get_string()), u"na\u00EFve");
    // Here the 3 acts as a length and keeps "abc". Where units_secret or units_symbol stands in
    // the same place, it sets the units instead.
    EXPECT_EQ(value::make_string(u"abcdef", 3).length(), 3);
    // The cast gives the null pointer a definite type for choosing the overload. A null text makes
    // an empty string value, not an undefined one, as the next check shows.
    EXPECT_EQ(value::make_string(static_cast<const char16_t*>(nullptr)).length(), 0);
    EXPECT_TRUE(value::make_string(static_cast<const char16_t*>(nullptr)).is_string());

    const unsigned char raw[] = {1, 2, 0, 255};
    // The arguments are data, byte count and units. The source has a zero byte in the middle, so
    // the contents are compared with memcmp and an explicit length. The differing start pointers
    // show that the value holds its own copy.
    value b = value::make_bytes(raw, 4, 3);
    EXPECT_EQ(b.type(), tool::type_bytes);
    EXPECT_EQ(b.units(), 3u);
    ASSERT_EQ(b.get_bytes().length, 4);
    EXPECT_EQ(std::memcmp(b.get_bytes().start, raw, 4), 0);
    EXPECT_NE(b.get_bytes().start, raw);

    value a = value::make_array(3);
    EXPECT_EQ(a.length(), 3);
    EXPECT_TRUE(a.get_element(2).is_undefined());
    EXPECT_EQ(value::make_array(-1).length(), 0);
    EXPECT_TRUE(value::make_map().is_map());
    EXPECT_EQ(value::make_map().length(), 0);

    // Lengths from numbers: percent, double percent and px round; the others hold thousandths.
    struct length_case {
        double number;
        uint32_t unit;
        int32_t held;
    };
    // The rounded rows agree with adding 0.5 and cutting toward zero: 49.5 gives 50, while -0.7
    // becomes -0.2 and so 0, not -1. The units held in thousandths are cut without rounding:
    // 3.9999 pt is 3999.9 thousandths and is held as 3999. A number too large for 32 bits stops at
    // INT32_MAX, and NaN becomes 0.
    const length_case lengths[] = {
        {1.5, tool::unit_em, 1500},       {-0.25, tool::unit_em, -250},
        {12.6, tool::unit_px, 13},        {12.4, tool::unit_px, 12},
        {49.5, tool::unit_percent, 50},   {-0.7, tool::unit_percent, 0},
        {3.9999, tool::unit_pt, 3999},    {7, tool::unit_double_percent, 7},
        {1e12, tool::unit_mm, INT32_MAX}, {std::nan(""), tool::unit_px, 0},
    };
    for (const length_case& c : lengths) {
        value v = value::make_length_from_number(c.number, c.unit);
        EXPECT_EQ(v.type(), tool::type_length);
        EXPECT_EQ(v.units(), c.unit);
        EXPECT_EQ(int32_t(v.payload_bits()), c.held) << c.number;
    }
}

// Copying a value copies the reference, not the container, so a change made through one copy shows
// in the others. Code that needs a separate container must make one explicitly.
TEST(Value, CopiesSharePayloads) {
    value map = value::make_map();
    value copy = map;
    copy.set_item(value::make_symbol("a"), value::make_int(1));
    EXPECT_EQ(map.get_item(value::make_symbol("a")).get_int(), 1);
    EXPECT_EQ(map.get_map()->ref_count(), 2);

    value list = value::make_array(1);
    value other = list;
    other.set_element(0, value::make_int(7));
    EXPECT_EQ(list.get_element(0).get_int(), 7);
    // clear gives up only this value's reference. The array stays alive through list, whose count
    // drops back to 1, and the payload word of the cleared value is zeroed so that no stale
    // pointer remains.
    other.clear();
    EXPECT_EQ(list.get_array()->ref_count(), 1);
    EXPECT_TRUE(other.is_undefined());
    EXPECT_EQ(words_of(other).payload, 0u);

    const char data[] = "xyz";
    value bytes = value::make_bytes(data, 3);
    {
        value second = bytes;
        EXPECT_EQ(second.get_bytes().start, bytes.get_bytes().start);
    }
    // The inner scope has released its reference by now, so intact bytes show that destroying one
    // sharer does not free the block for the other.
    EXPECT_EQ(std::memcmp(bytes.get_bytes().start, "xyz", 3), 0);

    // Assigning a value that lives inside the target's own payload.
    value outer = value::make_array(0);
    value inner = value::make_array(0);
    inner.array_push(value::make_int(5));
    outer.array_push(inner);
    // After this, the element inside outer holds the only reference to the inner array. The
    // assignment that follows must take its new reference before it releases outer's old array;
    // the other order would destroy the source element, and the inner array with it, before it was
    // read.
    inner.clear();
    outer = outer.get_elements()[0];
    ASSERT_TRUE(outer.is_array());
    EXPECT_EQ(outer.get_element(0).get_int(), 5);
    // Self-assignment needs the same order. outer holds the only reference to its array, so
    // releasing first would free the array that is about to be kept.
    outer = outer;
    EXPECT_EQ(outer.length(), 1);

    value moved = std::move(outer);
    EXPECT_TRUE(outer.is_undefined());
    EXPECT_EQ(moved.length(), 1);
}

// Whether a wipe happens is decided when the reference count runs out, not when any one holder
// lets go. The test therefore checks the record after each release in turn.
TEST(Value, SecretStringsAreWipedByTheirLastRelease) {
    wiped_texts.clear();
    watching_wipes = true;
    value secret = value::make_string(u"hunter2", tool::units_secret);
    EXPECT_TRUE(secret.is_secret());
    value copy = secret;
    copy.clear();
    EXPECT_TRUE(wiped_texts.empty()); // another value still holds the text
    EXPECT_EQ(std_of(secret.get_string()), u"hunter2");
    secret.clear();
    ASSERT_EQ(wiped_texts.size(), 1u);
    EXPECT_EQ(wiped_texts[0], u"hunter2");

    // A plain string is released without a wipe.
    wiped_texts.clear();
    // Watching is still on at this point, so an empty record means that no wipe was requested, not
    // that one went unseen.
    value plain = value::make_string(u"open");
    plain.clear();
    EXPECT_TRUE(wiped_texts.empty());
    { value scoped = value::make_string(u"gone", tool::units_secret); }
    watching_wipes = false;
    // The scoped value above was never cleared by hand, so this record shows that the destructor
    // wipes too. The size check must be fatal because the next line reads element 0.
    ASSERT_EQ(wiped_texts.size(), 1u);
    EXPECT_EQ(wiped_texts[0], u"gone");
}

TEST(Value, IntegerDoubleAndBooleanReaders) {
    struct int_case {
        value v;
        int32_t expected;
    };
    // The default 99 is returned only where the type has no integer reading: null, float2 and date
    // in these rows. A string without digits gives 0 instead. Strings follow their prefix, so
    // "0x10" is 16 and "010" is octal 8, with leading space and trailing letters ignored. Doubles
    // and em lengths are cut toward zero: -1999 thousandths give -1.
    const int_case ints[] = {
        {value::make_bool(true), 1},
        {value::make_int(-7), -7},
        {value::make_float(3.9), 3},
        {value::make_float(-3.9), -3},
        {value::make_float(1e20), INT32_MAX},
        {value::make_float(std::nan("")), 0},
        {value::make_string(u"0x10"), 16},
        {value::make_string(u"010"), 8},
        {value::make_string(u" -42abc"), -42},
        {value::make_string(u"abc"), 0},
        {value::make_length(1999, tool::unit_em), 1},
        {value::make_length(-1999, tool::unit_em), -1},
        {value::make_length(12, tool::unit_px), 12},
        {value::make_length(12, 5), 0},
        {value::make_null(), 99},
        {value::make_float2(2.0), 99},
        {value::make_date(5, 1), 99},
    };
    for (const int_case& c : ints)
        EXPECT_EQ(c.v.get_int(99), c.expected) << c.v.type();

    // The three readers accept different types. get_double refuses float2 and returns the default,
    // get_number reads float2 but refuses a boolean, and get_number_from_thousandths divides an
    // integer by 1000, leaves a float as it is and refuses a length.
    EXPECT_EQ(value::make_string(u"1.5e3").get_double(), 1500.0);
    EXPECT_EQ(value::make_int(-3).get_double(), -3.0);
    EXPECT_EQ(value::make_length(1500, tool::unit_cm).get_double(), 1.5);
    EXPECT_EQ(value::make_length(50, tool::unit_percent).get_double(), 50.0);
    EXPECT_EQ(value::make_float2(2.5).get_double(-1), -1.0);
    EXPECT_EQ(value::make_float2(2.5).get_number(-1), 2.5);
    EXPECT_EQ(value::make_bool(true).get_number(-1), -1.0);
    EXPECT_EQ(value::make_length(250, tool::unit_pt).get_number(), 0.25);
    EXPECT_EQ(value::make_int(1500).get_number_from_thousandths(), 1.5);
    EXPECT_EQ(value::make_float(1.5).get_number_from_thousandths(), 1.5);
    EXPECT_EQ(value::make_length(1500, tool::unit_em).get_number_from_thousandths(-1), -1.0);

    value filled_map = value::make_map();
    filled_map.set_item(value::make_int(1), value::make_int(2));
    struct bool_case {
        value v;
        bool expected;
    };
    // Floats behave as if cut to an integer first, so 0.5 is false and -1.5, cut to -1, is true.
    // Among strings only the empty one and the exact lower-case "false" are false here, which
    // makes "0" true. Containers go by their length, so an array of one undefined element is true.
    const bool_case bools[] = {
        {value::make_bool(false), false},
        {value::make_int(2), true},
        {value::make_int(0), false},
        {value::make_length(0, tool::unit_px), false},
        {value::make_float(0.5), false},
        {value::make_float(-1.5), true},
        {value::make_float2(2), true},
        {value::make_string(u""), false},
        {value::make_string(u"false"), false},
        {value::make_string(u"False"), true},
        {value::make_string(u"0"), true},
        {value::make_array(0), false},
        {value::make_array(1), true},
        {value::make_map(), false},
        {filled_map, true},
    };
    for (const bool_case& c : bools)
        EXPECT_EQ(c.v.get_bool(), c.expected) << c.v.type();
    // Undefined and null have no truth value of their own, so the caller's default decides.
    EXPECT_TRUE(value().get_bool(true));
    EXPECT_FALSE(value::make_null().get_bool(false));
}

TEST(Value, PlainText) {
    struct text_case {
        value v;
        const char16_t* expected;
    };
    // Lengths held in thousandths lose their trailing zeros but keep the inner ones: 1005 prints
    // as 1.005 and 120 as 0.12. The sign must survive a whole part of zero, as in -0.25em. A
    // secret string prints its real text, so callers have to check is_secret themselves before
    // showing it. Types without a plain form give an empty string.
    const text_case cases[] = {
        {value::make_null(), u"null"},
        {value::make_bool(true), u"true"},
        {value::make_bool(false), u"false"},
        {value::make_int(-5), u"-5"},
        {value::make_float(0.5), u"0.5"},
        {value::make_float(3.0), u"3"},
        {value::make_float(-0.125), u"-0.125"},
        {value::make_float(100), u"100"},
        {value::make_string(u"text"), u"text"},
        {value::make_string(u"pass", tool::units_secret), u"pass"},
        {value::make_length(1500, tool::unit_em), u"1.5em"},
        {value::make_length(2000, tool::unit_em), u"2em"},
        {value::make_length(-250, tool::unit_em), u"-0.25em"},
        {value::make_length(1005, tool::unit_ex), u"1.005ex"},
        {value::make_length(120, tool::unit_in), u"0.12in"},
        {value::make_length(-1, tool::unit_cm), u"-0.001cm"},
        {value::make_length(3000, tool::unit_mm), u"3mm"},
        {value::make_length(12500, tool::unit_pt), u"12.5pt"},
        {value::make_length(1000, tool::unit_pc), u"1pc"},
        {value::make_length(1250, tool::unit_dip), u"1.25dip"},
        {value::make_length(50, tool::unit_percent), u"50%"},
        {value::make_length(7, tool::unit_double_percent), u"7%%"},
        {value::make_length(12, tool::unit_px), u"12px"},
        {value::make_length(12, 0), u"{not a length unit}"},
        {value::make_length(3, tool::unit_cell), u"{not a length unit}"},
        {value(), u""},
        {value::make_array(2), u""},
        {value::make_currency(125000), u""},
        {value::make_float2(1.5), u""},
    };
    for (const text_case& c : cases)
        EXPECT_EQ(std_of(c.v.to_string()), c.expected) << c.v.type();

    // The magnitude of INT32_MIN does not fit in int32_t, so formatting must not simply negate the
    // number in 32 bits. 2147483648 thousandths split into 2147483 and 648.
    EXPECT_EQ(std_of(value::make_length(INT32_MIN, tool::unit_em).to_string()), u"-2147483.648em");
    EXPECT_EQ(std_of(value::make_int(-1).to_string(tool::integer_text::unsigned_decimal)),
              u"4294967295");
    EXPECT_EQ(std_of(value::make_int(-1).to_string()), u"-1");

    tool::date_time when;
    ASSERT_TRUE(when.set_fields(2015, 9, 25, 10, 30, 15));
    // The units of a date select the parts that are printed. The same ticks print with time and
    // seconds under 7, but as a bare date followed by Z under 17.
    EXPECT_EQ(std_of(value::make_date(when.ticks(), 7).to_string()), u"2015-09-25T10:30:15");
    EXPECT_EQ(std_of(value::make_date(when.ticks(), 17).to_string()), u"2015-09-25Z");
}

// A compact description of a value for the guessing tables.
std::string describe(const value& v) {
    // Dates and lengths include their units in the description, so a table row fails when the
    // number is right but the unit is wrong. Lengths show the held number, not the printed one:
    // 1.5em appears as length1:1500. std::to_string writes doubles with six decimals, which is why
    // 1.5 is expected as 1.500000.
    switch (v.type()) {
    case tool::type_undefined:
        return "undefined";
    case tool::type_boolean:
        return v.get_bool() ? "bool:true" : "bool:false";
    case tool::type_integer:
        return "int:" + std::to_string(v.get_int());
    case tool::type_float:
        return "float:" + std::to_string(v.get_double());
    case tool::type_string:
        return "string:" + std::string(tool::string(v.get_string()).c_str());
    case tool::type_date:
        return "date" + std::to_string(v.units()) + ":" + tool::string(v.to_string()).c_str();
    case tool::type_length:
        return "length" + std::to_string(v.units()) + ":" +
               std::to_string(int32_t(v.payload_bits()));
    default:
        return "type " + std::to_string(v.type());
    }
}

TEST(Value, GuessesTheTypeOfAText) {
    struct guess_case {
        const char16_t* text;
        const char* expected;
    };
    // A whole number with a percent sign becomes an integer, while a fractional one becomes a
    // length cut to 5. Pixels are cut here as well, so 1.5px holds 1, unlike the rounding in
    // make_length_from_number. A star counts hundreds: 1.5* holds 150. The suffix must match to
    // the end of the text, so a trailing space, an extra letter or half a unit name leaves the
    // whole text a string.
    const guess_case cases[] = {
        {u"", "undefined"},
        {u"12", "int:12"},
        {u"-12", "int:-12"},
        {u"0x1F", "int:31"},
        {u"50%", "int:50"},
        {u"5%%", "int:5"},
        {u"1.5", "float:1.500000"},
        {u"1e3", "float:1000.000000"},
        {u"true", "bool:true"},
        {u"false", "bool:false"},
        {u"True", "string:True"},
        {u"2015-09-25", "date1:2015-09-25"},
        {u"2015-09-25T10:30", "date3:2015-09-25T10:30"},
        {u"10:30", "date2:10:30"},
        {u"12px", "length7:12"},
        {u"1.5px", "length7:1"},
        {u"1.5em", "length1:1500"},
        {u"2ex", "length2:2000"},
        {u"2*", "length4:200"},
        {u"1.5*", "length4:150"},
        {u"5.5%", "length3:5"},
        {u"5.5%%", "length4:5"},
        {u"3in", "length8:3000"},
        {u"3cm", "length9:3000"},
        {u"3mm", "length10:3000"},
        {u"3pt", "length11:3000"},
        {u"3pc", "length12:3000"},
        {u"3dip", "length13:3000"},
        {u"3#", "length14:3"},
        {u"12 ", "string:12 "},
        {u"12pxx", "string:12pxx"},
        {u"12e", "string:12e"},
        {u"12p", "string:12p"},
        {u"12d", "string:12d"},
        {u"px", "string:px"},
        {u"abc", "string:abc"},
    };
    for (const guess_case& c : cases)
        EXPECT_EQ(describe(value::from_string(ustring(c.text))), c.expected)
            << tool::string(ustring(c.text)).c_str();

    // A number alone is an integer of thousandths for the length reader.
    EXPECT_EQ(describe(value::parse_length(ustring(u"12"))), "int:12000");
    EXPECT_EQ(describe(value::parse_length(ustring(u"-0.5em"))), "length1:-500");
    // Unlike from_string, the length reader does not fall back to a string: text without a number
    // gives undefined.
    EXPECT_EQ(describe(value::parse_length(ustring(u"em"))), "undefined");
    // 1e400 is beyond the range of a double, yet the result stays bounded. 2147483 is INT32_MAX
    // divided by 1000, the largest whole pixel count that thousandths in 32 bits allow.
    EXPECT_EQ(describe(value::parse_length(ustring(u"1e400px"))), "length7:2147483");
}

TEST(Value, Containers) {
    value list = value::make_array(0);
    // Writing past the end grows the array to index + 1 elements and fills the gap with undefined.
    // Reading past the end only returns undefined, and a negative index is refused for writing.
    EXPECT_TRUE(list.set_element(3, value::make_int(4)));
    EXPECT_EQ(list.length(), 4);
    EXPECT_TRUE(list.get_element(0).is_undefined());
    EXPECT_TRUE(list.get_element(4).is_undefined());
    EXPECT_TRUE(list.get_element(-1).is_undefined());
    EXPECT_FALSE(list.set_element(-1, value::make_int(1)));
    // The item may be an element of the array that grows.
    EXPECT_TRUE(list.set_element(100, list.get_elements()[3]));
    // Growing from 4 to 101 elements can move the storage that the argument refers to, so the item
    // has to be secured before the old storage goes away.
    EXPECT_EQ(list.get_element(100).get_int(), 4);

    value number = value::make_int(3);
    // set_element and store_item report failure on a value that is not a container and leave it
    // unchanged. That is the difference from array_push and set_item, which convert it.
    EXPECT_FALSE(number.set_element(0, value::make_int(1)));
    EXPECT_FALSE(number.store_item(value::make_int(1), value::make_int(2)));
    EXPECT_EQ(number.get_int(), 3);
    EXPECT_EQ(number.length(), 0);
    EXPECT_EQ(value::make_string(u"abcd").length(), 4);

    value map = value::make_map();
    EXPECT_TRUE(map.store_item(value::make_symbol("a"), value::make_int(1)));
    EXPECT_TRUE(map.store_item(value::make_string(u"b"), value::make_int(2)));
    EXPECT_TRUE(
        map.store_item(value::make_string(u"a"), value::make_int(3))); // a string finds the symbol
    EXPECT_EQ(map.length(), 2);
    EXPECT_EQ(map.get_item(value::make_symbol("a")).get_int(), 3);
    EXPECT_EQ(map.get_element(1).get_int(), 2);
    EXPECT_TRUE(map.get_element(2).is_undefined());
    // Storing through the string "a" replaced the item but kept the key that was there first, so
    // the key is still a symbol.
    EXPECT_TRUE(map.get_key(0).is_symbol());
    EXPECT_TRUE(map.get_key(5).is_undefined());
    EXPECT_TRUE(map.get_item(value::make_symbol("zz")).is_undefined());

    // An unkeyed item counts toward the length and can be reached by position, but no key finds
    // it, not even an undefined one. Arrays refuse the call.
    EXPECT_TRUE(map.append_unkeyed_item(value::make_int(9)));
    EXPECT_EQ(map.length(), 3);
    EXPECT_TRUE(map.get_key(2).is_undefined());
    EXPECT_EQ(map.get_element(2).get_int(), 9);
    EXPECT_TRUE(map.get_item(value()).is_undefined()); // not in the buckets
    EXPECT_FALSE(list.append_unkeyed_item(value::make_int(9)));

    EXPECT_TRUE(map.remove_item(value::make_symbol("a")));
    EXPECT_FALSE(map.remove_item(value::make_symbol("a")));
    EXPECT_EQ(map.length(), 2);
    // Removing the first pair moves the later ones down, so b is now at position 0 and the unkeyed
    // 9 at position 1. Lookup by key must still find b after that shift.
    EXPECT_EQ(map.get_item(value::make_string(u"b")).get_int(), 2);
    EXPECT_EQ(map.get_element(1).get_int(), 9);

    // array_push and set_item turn other values into containers first.
    value v = value::make_int(1);
    v.array_push(value::make_int(2));
    ASSERT_TRUE(v.is_array());
    // The integer 1 is dropped by the conversion, not kept as a first element. In the same way,
    // set_item below discards the array's content when it turns v into a map.
    EXPECT_EQ(v.length(), 1);
    v.set_item(value::make_symbol("k"), value::make_int(5));
    ASSERT_TRUE(v.is_map());
    EXPECT_EQ(v.length(), 1);
    v.set_item(value::make_symbol("k"), value::make_int(6));
    EXPECT_EQ(v.length(), 1);
    EXPECT_EQ(v.get_item(value::make_symbol("k")).get_int(), 6);
}

// Collects each visited pair as text and asks for a stop once stop_after_ items have been seen.
// The item that reaches the limit is still recorded: with a limit of 2, the first call returns
// true and the second returns false, leaving two entries.
class recorder : public tool::value_enumerator {
public:
    explicit recorder(int stop_after = 1000) : stop_after_(stop_after) {}
    bool on_item(const value& key, const value& item) override {
        seen.push_back(describe(key) + "=" + describe(item));
        return int(seen.size()) < stop_after_;
    }
    std::vector<std::string> seen;

private:
    int stop_after_;
};

TEST(Value, EnumeratesInOrderUntilTheCallbackStops) {
    value list = value::make_array(0);
    list.array_push(value::make_int(1));
    list.array_push(value::make_int(2));
    recorder all;
    EXPECT_TRUE(list.enumerate(all));
    EXPECT_EQ(all.seen, (std::vector<std::string>{"undefined=int:1", "undefined=int:2"}));

    value map = value::make_map();
    map.set_item(value::make_symbol("b"), value::make_int(1));
    map.set_item(value::make_symbol("a"), value::make_int(2));
    map.set_item(value::make_symbol("c"), value::make_int(3));
    recorder two(2);
    // enumerate returns true even though the callback stopped it early. In this test false means
    // that the value cannot be enumerated at all, as with the integer below. The order b, a is the
    // order of insertion, not a sorted one.
    EXPECT_TRUE(map.enumerate(two));
    EXPECT_EQ(two.seen, (std::vector<std::string>{"string:b=int:1", "string:a=int:2"}));

    recorder none;
    EXPECT_FALSE(value::make_int(1).enumerate(none));
    EXPECT_TRUE(none.seen.empty());
}

// An object payload that stands for the array [10, 20].
class pair_object : public tool::value_object {
public:
    int element_count() override { return 2; }
    // An index outside 0 and 1 leaves out untouched and returns false, which the value turns into
    // undefined. Index 0 gives 10 and index 1 gives 20.
    bool get_element(int n, value& out) override {
        if (n < 0 || n > 1) return false;
        out = value::make_int(10 * (n + 1));
        return true;
    }
    // Reports a single item although element_count says 2. A recorder that sees exactly one item
    // thus proves that the call went to the object and was not built from its elements.
    bool enumerate(tool::value_enumerator& callback) override {
        callback.on_item(value(), value::make_int(10));
        return true;
    }
    // Any two objects of this class are equal. The cast also yields null for a null pointer or
    // another class, so both compare as unequal.
    bool equal(const tool::value_object* other) override {
        return dynamic_cast<const pair_object*>(other) != nullptr;
    }
    value to_plain_value() override {
        value out = value::make_array(0);
        out.array_push(value::make_int(10));
        out.array_push(value::make_int(20));
        return out;
    }
};

TEST(Value, ObjectsAnswerThroughTheirOperations) {
    tool::handle<pair_object> object(new pair_object());
    value v = value::make_object(object.ptr(), 1);
    EXPECT_TRUE(v.is_map_like_object());
    EXPECT_EQ(object->ref_count(), 2);
    EXPECT_EQ(v.length(), 2);
    EXPECT_EQ(v.get_element(1).get_int(), 20);
    EXPECT_TRUE(v.get_element(2).is_undefined());
    EXPECT_FALSE(v.set_element(0, value::make_int(1))); // the default refuses
    recorder r;
    EXPECT_TRUE(v.enumerate(r));
    EXPECT_EQ(r.seen.size(), 1u);
    // The right side is a different object, so a comparison of pointers would fail; the true
    // result comes from equal.
    EXPECT_TRUE(v == value::make_object(new pair_object()));

    value plain_int = value::make_int(1);
    EXPECT_FALSE(plain_int.isolate());
    // isolate swaps the object for the array made by to_plain_value and gives up the reference to
    // the object. That is why the count falls from 2 to 1, leaving only the handle. On a plain
    // integer it has nothing to replace and returns false.
    EXPECT_TRUE(v.isolate());
    ASSERT_TRUE(v.is_array());
    EXPECT_EQ(v.get_element(1).get_int(), 20);
    EXPECT_EQ(object->ref_count(), 1);
}

TEST(Value, Equality) {
    // Units take part in comparing integers, but not in comparing a string with a symbol, as the
    // row with units_symbol shows.
    EXPECT_FALSE(value::make_int(5) == value::make_int(5, tool::units_color));
    EXPECT_TRUE(value::make_int(5) == value::make_int(5));
    EXPECT_FALSE(value::make_int(1) == value::make_bool(true));
    EXPECT_TRUE(value::make_string(u"ab") == value::make_string(u"ab", tool::units_symbol));
    EXPECT_FALSE(value::make_string(u"ab") == value::make_string(u"abc"));
    EXPECT_TRUE(value() == value());
    EXPECT_TRUE(value::make_null() == value::make_null());

    value a = value::make_array(0), b = value::make_array(0);
    a.array_push(value::make_string(u"x"));
    b.array_push(value::make_string(u"x"));
    EXPECT_TRUE(a == b);
    b.array_push(value::make_int(1));
    EXPECT_FALSE(a == b);

    value m = value::make_map(), n = value::make_map();
    m.set_item(value::make_symbol("a"), value::make_int(1));
    m.set_item(value::make_symbol("b"), value::make_int(2));
    n.set_item(value::make_symbol("b"), value::make_int(2));
    n.set_item(value::make_symbol("a"), value::make_int(1));
    EXPECT_FALSE(m == n); // pairs compare in order
    value o = value::make_map();
    o.set_item(value::make_symbol("a"), value::make_int(1));
    o.set_item(value::make_symbol("b"), value::make_int(2));
    EXPECT_TRUE(m == o);

    tool::function_value* f = new tool::function_value();
    f->name = u"f";
    tool::function_value* g = new tool::function_value();
    g->name = u"g";
    EXPECT_FALSE(value::make_function(f) == value::make_function(g));
}

TEST(Value, Hash) {
    EXPECT_EQ(value().hash(), 0u);
    EXPECT_EQ(value::make_null().hash(), 1u);
    EXPECT_EQ(value::make_bool(true).hash(), 3u);
    // The sum is payload + 1 + units + type number: 10 + 1 + 15 + 3 = 29 for the integer and 10 +
    // 1 + 7 + 8 = 26 for the length.
    EXPECT_EQ(value::make_int(10, 15).hash(), 10u + 1 + 15 + 3);
    EXPECT_EQ(value::make_length(10, 7).hash(), 10u + 1 + 7 + 8);
    EXPECT_EQ(value::make_currency(5).hash(), 7u);
    EXPECT_EQ(value::make_map().hash(), 10u);
    EXPECT_EQ(value::make_string(u"name").hash(), ustring(u"name").hash());
    // A symbol and a string with the same text compare equal, so they must hash alike; otherwise a
    // string key could miss a pair stored under a symbol.
    EXPECT_EQ(value::make_string(u"name", tool::units_symbol).hash(),
              value::make_string(u"name").hash());

    // Function hash: hash(name) ^ f(pairs), then ^ f(hash(key)) ^ f(hash(value)) per pair.
    auto f = [](uint32_t x) { return (x >> 3) | (x << 1); };
    tool::function_value* fn = new tool::function_value();
    fn->name = u"go";
    value function = value::make_function(fn);
    function.store_item(value::make_int(1), value::make_bool(false));
    // The argument in f(1) is the number of pairs, and f(1) = (1 >> 3) | (1 << 1) = 2. f is not a
    // rotation, since the low three bits are not brought back at the top. The parts are joined by
    // xor, so their order does not change the result.
    const uint32_t expected = ustring(u"go").hash() ^ f(1) ^ f(value::make_int(1).hash()) ^
                              f(value::make_bool(false).hash());
    EXPECT_EQ(function.hash(), expected);
}

TEST(Value, CyclesStayBounded) {
    value map = value::make_map();
    // The payload now holds a reference to itself. Comparing or hashing it by following items
    // without a limit would never end, so returning at all is part of what this test checks.
    map.set_item(value::make_symbol("self"), map);
    value copy = map;
    EXPECT_FALSE(map == value::make_map());
    (void)map.hash();
    // Break the cycle so that the payload is freed.
    map.remove_item(value::make_symbol("self"));
    // copy shares the payload with map, so it sees the removal as well. With the self-reference
    // gone, the two variables hold the last references and their destructors can free the map.
    EXPECT_EQ(copy.length(), 0);
}

} // namespace
