// Value text forms: the reader's tokens and grammar, its errors and their positions, the exact
// bytes of the JSON-like, extended and assignment writers, the host's modes, option lists.
#include "core/tool_value_text.h"

#include "core/tool_datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using tool::map_text;
using tool::text_form;
using tool::ustring;
using tool::value;

std::string utf8(const ustring& s) {
    // The text passes through c_str(), so a zero unit inside the string would end the result
    // there.
    return tool::string(s).c_str();
}

// A description that tells every type and the units that matter apart.
std::string dump(const value& v) {
    // Types without a case fall to the default branch and show only their type number. Arrays and
    // maps call dump again for their elements with no depth limit, so a list that contains itself
    // must not be passed in; the cyclic test below checks only the length of the written text.
    switch (v.type()) {
    case tool::type_undefined:
        return "undefined";
    case tool::type_null:
        return "null";
    case tool::type_boolean:
        return v.get_bool() ? "true" : "false";
    case tool::type_integer:
        // Integers and colours share one type, so only the prefix tells them apart. The payload
        // prints as a signed 32-bit number: #ff000080 is 0x800000FF with red in the low byte,
        // which shows as -2147483393.
        return (v.is_color() ? "colour:" : "int:") + std::to_string(int32_t(v.payload_bits()));
    case tool::type_float: {
        char buffer[64];
        // Seventeen significant digits are enough to tell any two different finite doubles apart.
        std::snprintf(buffer, sizeof buffer, "float:%.17g", v.get_double());
        return buffer;
    }
    case tool::type_string:
        return (v.is_symbol() ? "sym:" : "str:") + utf8(v.get_string());
    case tool::type_date:
        // The units hold the date's kind and come first; the ticks then print in one fixed form
        // whatever the kind is. A time without a day, such as 0d10:30:15Z, therefore shows the day
        // 1601-01-01, and a day without a time shows T00:00:00.
        return "date" + std::to_string(v.units()) + ":" +
               tool::date_time(v.get_date()).format_iso(7).c_str();
    case tool::type_currency:
        // This is the raw count of ten-thousandths, so 12$5 appears as 125000.
        return "cur:" + std::to_string(v.get_int64());
    case tool::type_array: {
        std::string out = "[";
        for (int i = 0; i < v.length(); ++i)
            out += (i ? "," : "") + dump(v.get_element(i));
        return out + "]";
    }
    case tool::type_map: {
        std::string out = "{";
        // Entries print by index, so the expected texts fix the order of the keys as well as their
        // values.
        for (int i = 0; i < v.length(); ++i)
            out += (i ? "," : "") + dump(v.get_key(i)) + "=" + dump(v.get_element(i));
        return out + "}";
    }
    default:
        return "type" + std::to_string(v.type());
    }
}

// Reads text as the host's mode does; returns the description and sets the mode's answer.
std::string read(const std::u16string& text, int& answer, unsigned mode = 1) {
    // The value starts as a known string so that a mode which leaves it alone can be seen: mode 4
    // below still gives "str:stale".
    value v = value::make_string(u"stale");
    answer = tool::value_from_string_mode(v, text.data(), int(text.size()), mode);
    return dump(v);
}

struct read_case {
    // The text becomes a std::u16string from a bare pointer, so a row cannot contain a zero unit;
    // it would end there.
    const char16_t* text;
    const char* expected;
};

TEST(ValueText, ReadsValuesAndTheirTokens) {
    // Short colours double each digit: #abcd becomes aa, bb, cc, dd from the low byte up, which is
    // 0xDDCCBBAA, or -573785174 when signed. "1$23456" keeps four fraction digits and drops the 6,
    // giving 12345 ten-thousandths. An integer beyond 32 bits becomes a double, and so does "08",
    // which is not octal. The end of the text closes an open array or quoted string without an
    // error.
    const read_case cases[] = {
        // JSON itself.
        {u"{\"a\": [1, -2.5e-1, true, false, null], \"b\": {\"c\": \"\\u00e9\\n\"}}",
         "{str:a=[int:1,float:-0.25,true,false,null],str:b={str:c=str:\u00e9\n}}"},
        // Names, separators that may be left out, trailing separators, unclosed containers.
        {u"{a: 1, b: [1 2 3], c: 'x'}", "{sym:a=int:1,sym:b=[int:1,int:2,int:3],sym:c=str:x}"},
        {u"[1,2,]", "[int:1,int:2]"},
        {u"[1,2", "[int:1,int:2]"},
        {u"[1;2 [3] {k:4} 'x' y #fff 0d2015-09-25]",
         "[int:1,int:2,[int:3],{sym:k=int:4},str:x,sym:y,colour:16777215,"
         "date1:2015-09-25T00:00:00]"},
        {u"{a:1 b:2; c:3,}", "{sym:a=int:1,sym:b=int:2,sym:c=int:3}"},
        {u"{a:1, a:2}", "{sym:a=int:2}"},
        {u"{1: 'one', 'two': 2, [3]: 3}", "{int:1=str:one,str:two=int:2,[int:3]=int:3}"},
        {u"[]", "[]"},
        {u"{}", "{}"},
        {u"[1, 2$5]", "[int:1,cur:25000]"},
        {u"true False null undefined _x1 !important", "true"}, // only the first value is read
        {u"False", "sym:False"},
        {u"undefined", "undefined"},
        {u"!important", "sym:!important"},
        {u"_x1", "sym:_x1"},
        // Numbers: automatic base, whole integers without overflow, else whole doubles.
        {u"0x1F", "int:31"},
        {u"0XfF", "int:255"},
        {u"010", "int:8"},
        {u"08", "float:8"},
        {u"1.5e3", "float:1500"},
        {u"1.5E+3", "float:1500"},
        {u"99999999999", "float:99999999999"},
        {u"2147483647", "int:2147483647"},
        {u"-2147483648", "int:-2147483648"},
        {u"2147483648", "float:2147483648"},
        {u"+5", "int:5"},
        {u"-0", "int:0"},
        {u"1.", "float:1"},
        {u"1e", "undefined"},
        {u"1e+", "undefined"},
        {u"0x", "int:0"},
        {u"1.2.3", "float:1.2"},
        // Currency: integer part, then at most four fraction characters.
        {u"12$5", "cur:125000"},
        {u"12$", "cur:120000"},
        {u"-12$5", "cur:-125000"},
        {u"-0$25", "cur:-2500"},
        {u"12$05", "cur:120500"},
        {u"1$2345", "cur:12345"},
        {u"1$23456", "cur:12345"},
        {u"+3$1", "cur:31000"},
        {u"922337203685477$5807", "cur:9223372036854775807"},
        {u"922337203685478$", "undefined"},
        // Colours: 3, 4, 6 or 8 digits; red in the low byte, the fourth part in the top one.
        {u"#f00", "colour:255"},
        {u"#ff000080", "colour:-2147483393"},
        {u"#abcd", "colour:-573785174"},
        {u"#123456", "colour:5649426"},
        {u"#12345", "undefined"},
        {u"#", "undefined"},
        {u"#1234567890", "undefined"},
        // Dates after "0d"; a text off the ISO grammar is the date 0 with kind 0.
        {u"0d2015-09-25T10:30", "date3:2015-09-25T10:30:00"},
        {u"0D2015-09-25 10:30", "date1:2015-09-25T00:00:00"},
        {u"0d10:30:15Z", "date22:1601-01-01T10:30:15"},
        {u"0d2015-09-25T10", "date0:1601-01-01T00:00:00"},
        // Strings, escapes and parenthesised text.
        {u"'it\\'s'", "str:it's"},
        {u"\"a\\\\b\\/c\\q\"", "str:a\\b/cq"},
        {u"\"\\b\\f\\n\\r\\t\"", "str:\b\f\n\r\t"},
        {u"\"\\u0041\"", "str:A"},
        {u"\"\\u0041", "str:0041"},
        {u"\"\\u00\"", "str:00"},
        {u"\"\\ud83d\\ude00\"", "str:\xF0\x9F\x98\x80"},
        {u"'unterminated", "str:unterminated"},
        {u"\"ends with \\", "str:ends with "},
        {u"(a (b) \\) c)", "str:a (b) ) c"},
        {u"(  spaced  )", "str:spaced"},
        {u"( )", "str:"},
        {u"(unclosed (x)", "str:unclosed (x)"},
        {u"(  ", "undefined"},
        // Comments and white space.
        {u"// line\n 5", "int:5"},
        {u"/* block */ 6", "int:6"},
        {u"\t\r\n\v\f 7", "int:7"},
        {u"[1 /* a */ // b\n 2]", "[int:1,int:2]"},
        {u"", "undefined"},
        {u"   ", "undefined"},
        {u"/* only", "undefined"},
        {u"// only", "undefined"},
        {u"5 ) garbage", "int:5"},
    };
    for (const read_case& c : cases) {
        int answer = -1;
        EXPECT_EQ(read(c.text, answer), c.expected) << utf8(ustring(c.text));
        // Undefined is also a result without an error here, for empty text, "1e" or "#12345". The
        // answer 0 is what separates these rows from those of the error test below.
        EXPECT_EQ(answer, 0) << utf8(ustring(c.text));
    }
}

TEST(ValueText, ErrorsGiveUndefinedAndTheUnitsFromTheOffendingToken) {
    struct error_case {
        const char16_t* text;
        int answer; // the text length minus the position where the offending token starts
        // Mode 1 reads one value of any kind, mode 2 reads the pairs of a map without braces
        // around them, and mode 3 takes the braced form as mode 1 does.
        unsigned mode;
    };
    const error_case cases[] = {
        {u"[1 2$5]", 4, 1}, // a currency number needs a separator before it
        {u"-x", 2, 1},      // "-" is a single-character token
        {u"-/", 2, 1},
        {u"-*", 2, 1},
        {u"/5", 2, 1},
        {u"{a 1}", 2, 1}, // a key without ":"
        {u"{a:1 ]", 1, 3},
        {u"[1 }", 1, 1},
        {u"[1 : 2]", 4, 1},
        {u"[,]", 2, 1},
        {u"{a:1, b}", 1, 1},
        {u"a 1, b:2", 6, 2},
        {u"a:1, :2", 2, 2},
        {u"[1, [2, {a: .5}]]", 5, 1},
        // One-character texts and texts whose error is their last token: never 0.
        {u"]", 1, 1},
        {u"}", 1, 1},
        {u"{\"a\"}", 1, 1},
        {u"{\"a\":}", 1, 1},
        {u":", 1, 1},
        {u",", 1, 1},
        {u"-", 1, 1},
        {u"{a:}", 1, 1},
        {u" ] ", 2, 1},
        // A text that ends too early: the error lies at its last token.
        {u"{\"a\"", 3, 1},
        {u"{a:", 1, 1},
        {u"{a: /* open", 9, 1},
        {u"a", 1, 2},
        // Characters whose codes other readers use for token kinds are still characters.
        {u"\u0105", 1, 1},
        {u"[\u0100]", 2, 1},
        {u"{\u0104:1}", 4, 1},
    };
    for (const error_case& c : cases) {
        std::u16string text = c.text;
        int answer = -1;
        // What was read before the error is dropped: "{a:1 ]" gives undefined, not a map with one
        // pair.
        EXPECT_EQ(read(text, answer, c.mode), "undefined") << utf8(ustring(c.text));
        EXPECT_EQ(answer, c.answer) << utf8(ustring(c.text));
    }

    // The count goes in as the length and comes back as the index of the offending token. Mode 2
    // answers 6 for this same text, which is the length 8 minus the index 2 found here.
    int count = 8;
    value v = tool::value_from_text(u"a 1, b:2", count, map_text::body);
    EXPECT_TRUE(v.is_undefined());
    EXPECT_EQ(count, 2);
    // The array is never closed, which is no error, so the count must keep its value. A caller
    // detects an error by comparing the count with the length it passed in.
    count = 4;
    v = tool::value_from_text(u"[1 2", count);
    EXPECT_EQ(count, 4); // unchanged without an error
    EXPECT_EQ(dump(v), "[int:1,int:2]");
}

TEST(ValueText, MapBodyAndOtherModes) {
    int answer = -1;
    EXPECT_EQ(read(u"a:1, b:2", answer, 2), "{sym:a=int:1,sym:b=int:2}");
    EXPECT_EQ(answer, 0);
    // As a map body, empty text is an empty map; read as a single value in mode 1 it is undefined.
    EXPECT_EQ(read(u"", answer, 2), "{}");
    // A "}" ends the body even though no "{" opened it, and the rest of the text is not read.
    EXPECT_EQ(read(u"a:1} b:2", answer, 2), "{sym:a=int:1}");
    EXPECT_EQ(read(u"{a:1}", answer, 3), "{sym:a=int:1}");
    // Mode 0 guesses the type of the whole text.
    EXPECT_EQ(read(u"12px", answer, 0), "type8");
    // The "type8" above comes from dump's default branch, so that expectation depends on the
    // numbering of the types.
    EXPECT_EQ(answer, 0);
    // Guessing does not parse containers: text in braces stays a plain string.
    EXPECT_EQ(read(u"{a:1}", answer, 0), "str:{a:1}");
    // Other modes read nothing and answer the length.
    EXPECT_EQ(read(u"{a:1}", answer, 4), "str:stale");
    // The full length is also what an error at index 0 would answer, but here the value keeps its
    // old content instead of becoming undefined.
    EXPECT_EQ(answer, 5);
    value v;
    // A null text counts as empty whatever length comes with it, and so does a negative length
    // below: both answer 0, not an error.
    EXPECT_EQ(tool::value_from_string_mode(v, nullptr, 5, 1), 0);
    EXPECT_TRUE(v.is_undefined());
    EXPECT_EQ(tool::value_from_string_mode(v, u"12", -3, 1), 0);
}

TEST(ValueText, NestingIsBounded) {
    int answer = -1;
    // The brackets are never closed, but the end of the text closes them, so this is a valid value
    // of exactly the greatest depth.
    std::u16string deep(tool::value_max_depth, u'[');
    EXPECT_NE(read(deep, answer), "undefined");
    EXPECT_EQ(answer, 0);
    std::u16string too_deep(100000, u'[');
    EXPECT_EQ(read(too_deep, answer), "undefined");
    // Indexes start at 0, so the first bracket beyond the limit has the index value_max_depth, and
    // the answer is the length minus that index.
    EXPECT_EQ(answer, 100000 - tool::value_max_depth); // from the first "[" too many
    std::u16string maps;
    // Each map is the value of the key before it, and the innermost key never gets a value. The
    // text is thus an error whether the depth limit or the end of the text is met first, and only
    // the sign of the answer is checked.
    for (int i = 0; i < 1000; ++i)
        maps += u"{a:";
    EXPECT_EQ(read(maps, answer), "undefined");
    EXPECT_GT(answer, 0);
}

value map_of(std::initializer_list<std::pair<value, value>> pairs) {
    // Pairs are added in list order, and the exact texts expected below depend on that order.
    value m = value::make_map();
    for (const auto& p : pairs)
        m.set_item(p.first, p.second);
    return m;
}

value array_of(std::initializer_list<value> items) {
    // The array starts with length 0 so that the first pushed item becomes element 0.
    value a = value::make_array(0);
    for (const value& item : items)
        a.array_push(item);
    return a;
}

value symbol(const char* name) {
    return value::make_symbol(name);
}

std::u16string plain(const value& v) {
    ustring t = tool::value_to_text(v, text_form::plain);
    // The length is passed on so that every unit takes part in the comparison; building from the
    // pointer alone would stop at a zero unit.
    return std::u16string(t.c_str(), size_t(t.length()));
}
std::u16string extended(const value& v) {
    ustring t = tool::value_to_text(v, text_form::extended);
    return std::u16string(t.c_str(), size_t(t.length()));
}
std::u16string assignments(const value& v) {
    // The assignment form has its own function and is not a text_form, so it needs this third
    // helper.
    ustring t = tool::value_to_text_assignments(v);
    return std::u16string(t.c_str(), size_t(t.length()));
}

TEST(ValueText, WritersGiveExactBytes) {
    const value one_pair = map_of({{symbol("a"), value::make_int(1)}});
    // Each pair starts on a new line with CR LF and one tab per open container, and another tab
    // stands between the key and its separator. No line break comes before the closing brace.
    EXPECT_EQ(plain(one_pair), u"{\r\n\t\"a\"\t:1}");
    EXPECT_EQ(extended(one_pair), u"{\r\n\ta\t:1}");
    EXPECT_EQ(assignments(one_pair), u"{\r\n\t[\"a\"]\t=1}");

    // Tabs count the arrays and maps open around each pair.
    const value nested = map_of(
        {{symbol("a"), array_of({value::make_int(1), map_of({{symbol("b"), value::make_int(2)}})})},
         {value::make_string(u"c"), value::make_map()}});
    // The inner key gets three tabs, for the outer map, the array and the inner map, although the
    // array itself stays on one line with ", " between its items.
    EXPECT_EQ(plain(nested), u"{\r\n\t\"a\"\t:[1, {\r\n\t\t\t\"b\"\t:2}],\r\n\t\"c\"\t:{}}");
    EXPECT_EQ(extended(nested), u"{\r\n\ta\t:[1, {\r\n\t\t\tb\t:2}],\r\n\t\"c\"\t:{}}");
    // This form puts array items on lines of their own and uses braces for arrays as well, so an
    // empty array and an empty map are both written as {}.
    EXPECT_EQ(assignments(nested),
              u"{\r\n\t[\"a\"]\t={\r\n\t\t1,\r\n\t\t{\r\n\t\t\t[\"b\"]\t=2}},\r\n\t[\"c\"]\t={}}");

    ustring body = tool::value_to_text(
        map_of({{symbol("a"), value::make_int(1)}, {symbol("b"), array_of({})}}), text_form::plain,
        map_text::body);
    // Only the braces go: the text still begins with CR LF, and the pairs keep the one tab of the
    // map they belong to.
    EXPECT_EQ(std::u16string(body.c_str(), size_t(body.length())),
              u"\r\n\t\"a\"\t:1,\r\n\t\"b\"\t:[]");
    // The body switch concerns a map at the top only.
    body = tool::value_to_text(array_of({one_pair}), text_form::plain, map_text::body);
    EXPECT_EQ(std::u16string(body.c_str(), size_t(body.length())), u"[{\r\n\t\t\"a\"\t:1}]");

    struct write_case {
        value v;
        const char16_t* plain_text;
        const char16_t* extended_text;
        const char16_t* assignment_text;
    };
    tool::date_time when;
    // The date rows below take their ticks from this object, so the test stops here if the fields
    // are refused.
    ASSERT_TRUE(when.set_fields(2015, 9, 25, 10, 30, 15));
    // Whole doubles keep ".0" because "3" would read back as an integer, and infinity is written
    // as 1e999, which overflows to infinity when read. Currency -2500 has the integer part 0, so
    // its sign must be written separately to give -0.25. Extended text leaves a symbol bare only
    // if it cannot be mistaken: "nulls" is bare, "true" is quoted. Bytes and float2 values write
    // nothing, yet their separators stay, as in "[1, , ]".
    const write_case cases[] = {
        {value(), u"undefined", u"undefined", u"undefined"},
        {value::make_null(), u"null", u"null", u"null"},
        {value::make_bool(true), u"true", u"true", u"true"},
        {value::make_int(-1), u"-1", u"-1", u"-1"},
        {value::make_color(0xFF), u"255", u"255", u"255"},
        {value::make_float(0.5), u"0.5", u"0.5", u"0.5"},
        {value::make_float(3.0), u"3.0", u"3.0", u"3.0"},
        {value::make_float(-0.0), u"-0.0", u"-0.0", u"-0.0"},
        {value::make_float(1e-7), u"1e-07", u"1e-07", u"1e-07"},
        {value::make_float(1e308), u"1e+308", u"1e+308", u"1e+308"},
        {value::make_float(HUGE_VAL), u"1e999", u"1e999", u"1e999"},
        {value::make_float(-HUGE_VAL), u"-1e999", u"-1e999", u"-1e999"},
        {value::make_float(std::nan("")), u"NaN", u"NaN", u"NaN"},
        {value::make_length(1500, tool::unit_em), u"1.5em", u"1.5em", u"1.5em"},
        {value::make_length(50, tool::unit_percent), u"50%", u"50%", u"50%"},
        {value::make_currency(125000), u"12.5", u"12$5", u"12.5"},
        {value::make_currency(120000), u"12", u"12$", u"12"},
        {value::make_currency(-2500), u"-0.25", u"-0$25", u"-0.25"},
        {value::make_currency(12345), u"1.2345", u"1$2345", u"1.2345"},
        {value::make_currency(INT64_MIN), u"-922337203685477.5808", u"-922337203685477$5808",
         u"-922337203685477.5808"},
        {value::make_date(when.ticks(), 7), u"\"2015-09-25T10:30:15\"", u"0d2015-09-25T10:30:15",
         u"\"2015-09-25T10:30:15\""},
        {value::make_date(when.ticks(), 18), u"\"10:30Z\"", u"0d10:30Z", u"\"10:30Z\""},
        {symbol("a1"), u"\"a1\"", u"\"a1\"", u"\"a1\""},
        {symbol("a-b"), u"\"a-b\"", u"a-b", u"\"a-b\""},
        {symbol("-ab"), u"\"-ab\"", u"\"-ab\"", u"\"-ab\""},
        {symbol("_x"), u"\"_x\"", u"_x", u"\"_x\""},
        {value::make_string(u"\u00e9t\u00e9", tool::units_symbol), u"\"\u00e9t\u00e9\"",
         u"\u00e9t\u00e9", u"\"\u00e9t\u00e9\""},
        {symbol(""), u"\"\"", u"\"\"", u"\"\""},
        // Names the reader takes for other values are quoted.
        {symbol("true"), u"\"true\"", u"\"true\"", u"\"true\""},
        {symbol("NaN"), u"\"NaN\"", u"\"NaN\"", u"\"NaN\""},
        {symbol("undefined"), u"\"undefined\"", u"\"undefined\"", u"\"undefined\""},
        {symbol("nulls"), u"\"nulls\"", u"nulls", u"\"nulls\""},
        {value::make_string(u"word"), u"\"word\"", u"\"word\"", u"\"word\""},
        {value::make_string(u"q\"b\\s/\x01\x1f\t\n\r\b\f\u00e9"),
         u"\"q\\\"b\\\\s/\\u0001\\u001f\\t\\n\\r\\b\\f\u00e9\"",
         u"\"q\\\"b\\\\s/\\u0001\\u001f\\t\\n\\r\\b\\f\u00e9\"",
         u"\"q\\\"b\\\\s/\\u0001\\u001f\\t\\n\\r\\b\\f\u00e9\""},
        {value::make_string(u"pin", tool::units_secret), u"\"pin\"", u"\"pin\"", u"\"pin\""},
        {array_of({value::make_int(1), value::make_string(u"x"), value::make_null()}),
         u"[1, \"x\", null]", u"[1, \"x\", null]", u"{\r\n\t1,\r\n\t\"x\",\r\n\tnull}"},
        {array_of({}), u"[]", u"[]", u"{}"},
        {value::make_map(), u"{}", u"{}", u"{}"},
        {array_of({value::make_int(1), value::make_bytes("ab", 2), value::make_float2(1)}),
         u"[1, , ]", u"[1, , ]", u"{\r\n\t1,\r\n\t,\r\n\t}"},
    };
    for (const write_case& c : cases) {
        EXPECT_EQ(plain(c.v), c.plain_text) << dump(c.v);
        EXPECT_EQ(extended(c.v), c.extended_text) << dump(c.v);
        EXPECT_EQ(assignments(c.v), c.assignment_text) << dump(c.v);
    }
}

// An object that stands for the map {k: 1}.
class map_object : public tool::value_object {
public:
    // The writers use this result in place of the object, so the expected text is that of an
    // ordinary map.
    value to_plain_value() override { return map_of({{symbol("k"), value::make_int(1)}}); }
};

TEST(ValueText, ObjectsAreWrittenAsTheirPlainValues) {
    value object = value::make_object(new map_object());
    // The pair has two tabs, one for the array and one for the map that the object turned into.
    EXPECT_EQ(extended(array_of({object})), u"[{\r\n\t\tk\t:1}]");
    EXPECT_EQ(plain(value::make_function(new tool::function_value())), u"");
}

TEST(ValueText, HostModesOfWriting) {
    value v = value::make_int(-1);
    // The call replaces the value with its text. Mode 4 writes an integer as unsigned 32-bit, so
    // -1 becomes 2^32 - 1.
    tool::value_to_string_mode(v, 4);
    EXPECT_EQ(dump(v), "str:4294967295");
    EXPECT_EQ(v.units(), 0u);
    // The integer has to be made again because the call above turned it into a string.
    v = value::make_int(-1);
    tool::value_to_string_mode(v, 1);
    EXPECT_EQ(dump(v), "str:-1");

    struct mode_case {
        unsigned mode;
        const char* expected;
    };
    const value sample = map_of({{symbol("a"), value::make_currency(125000)}});
    // Currency shows which writer ran: 12.5 is plain or assignment text, 12$5 is extended. Mode 4
    // treats a map as mode 1 does, mode 2 drops the outer braces, and modes 0, 6 and 9 turn the
    // map into an empty string.
    const mode_case cases[] = {
        {0, "str:"},
        {1, "str:{\r\n\t\"a\"\t:12.5}"},
        {2, "str:\r\n\t\"a\"\t:12.5"},
        {3, "str:{\r\n\ta\t:12$5}"},
        {4, "str:{\r\n\t\"a\"\t:12.5}"},
        {5, "str:{\r\n\t[\"a\"]\t=12.5}"},
        {6, "str:"},
        {9, "str:"},
    };
    for (const mode_case& c : cases) {
        // Each row converts its own copy, since the call overwrites its argument and the next row
        // needs the map again.
        value copy = sample;
        tool::value_to_string_mode(copy, c.mode);
        EXPECT_EQ(dump(copy), c.expected) << c.mode;
        EXPECT_EQ(copy.units(), 0u);
    }
    // Mode 0 keeps the text of a string but drops its symbol units, so the result prints as "str:"
    // and not "sym:". A length gives its own text with the unit, unlike the map above, which gives
    // nothing.
    value s = value::make_string(u"x", tool::units_symbol);
    tool::value_to_string_mode(s, 0);
    EXPECT_EQ(dump(s), "str:x");
    value length = value::make_length(2, tool::unit_px);
    tool::value_to_string_mode(length, 0);
    EXPECT_EQ(dump(length), "str:2px");
}

TEST(ValueText, ExtendedTextReadsBackAsTheSameValue) {
    tool::date_time when;
    ASSERT_TRUE(when.set_fields(2015, 9, 25, 10, 30, 0));
    // The sample mixes symbol, integer and string keys, a quote and a line feed inside a string,
    // an empty array and an undefined value, since each of these takes a different path through
    // the writer and the reader.
    const value sample = map_of({
        {symbol("name"), value::make_string(u"caf\u00e9 \"quoted\"\n")},
        {symbol("list"), array_of({value::make_int(-3), value::make_float(2.25), value::make_null(),
                                   value::make_bool(false), array_of({})})},
        {symbol("price"), value::make_currency(-1234567)},
        {symbol("when"), value::make_date(when.ticks(), 3)},
        {value::make_int(7), map_of({{value::make_string(u"k k"), value()}})},
    });
    for (text_form form : {text_form::extended, text_form::plain}) {
        ustring text = tool::value_to_text(sample, form);
        int count = text.length();
        value back = tool::value_from_text(text.c_str(), count);
        // An unchanged count means that the reader met no error.
        EXPECT_EQ(count, text.length());
        if (form == text_form::extended) {
            EXPECT_EQ(dump(back), dump(sample));
            EXPECT_TRUE(back == sample);
        } else {
            // Plain text loses the symbol, currency and date kinds but keeps the structure.
            EXPECT_EQ(back.length(), sample.length());
            // Plain text quotes the key, so it is looked up as a string. The amount -1234567 is
            // written as -123.4567 and comes back as a double.
            EXPECT_EQ(dump(back.get_item(value::make_string(u"price"))), "float:-123.4567");
        }
    }
}

// The bits of a double, so that -0.0 and 0.0 differ and NaN equals NaN.
uint64_t bits_of(double d) {
    uint64_t bits;
    // Copying the bytes is the well-defined way to see a double as an integer; reading it through
    // a cast pointer would break the aliasing rules.
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

TEST(ValueText, FloatsReadBackAsTheSameDoubles) {
    // The list has whole numbers that could turn into integers, a negative zero, the smallest
    // subnormal 5e-324, fractions with no exact binary form and both infinities.
    const double list[] = {
        0.04011793528964003, 2.0,     -0.0, 1e-07,   -4.6e-150, 0.7411209279197948, 1e308, 5e-324,
        123456789012.0,      -1.5e21, 0.1,  1.0 / 3, HUGE_VAL,  -HUGE_VAL};
    value written = value::make_array(0);
    for (double d : list)
        written.array_push(value::make_float(d));
    for (text_form form : {text_form::plain, text_form::extended}) {
        const ustring text = tool::value_to_text(written, form);
        int count = text.length();
        const value back = tool::value_from_text(text.c_str(), count);
        ASSERT_EQ(count, text.length()) << utf8(text);
        // This must stop the test on a mismatch, because the loop below indexes the source list by
        // the length that was read back.
        ASSERT_EQ(back.length(), written.length()) << utf8(text);
        for (int i = 0; i < back.length(); ++i) {
            const value element = back.get_element(i);
            // Comparing numbers alone would miss a 2.0 that came back as the integer 2.
            EXPECT_EQ(element.type(), tool::type_float) << utf8(text) << " at " << i;
            EXPECT_EQ(bits_of(element.get_double()), bits_of(list[i])) << utf8(text) << " at " << i;
        }
    }
    // A bare NaN reads as a number, which is why the writer quotes a symbol of that name.
    int count = 3;
    const value nan = tool::value_from_text(u"NaN", count);
    EXPECT_EQ(nan.type(), tool::type_float);
    EXPECT_TRUE(std::isnan(nan.get_double()));
    // The value's own text, which hosts show, keeps six decimals.
    EXPECT_EQ(value::make_float(0.04011793528964003).to_string(), ustring(u"0.040118"));
    // The value's own text has no ".0", unlike the writers, so it does not show that the value is
    // a double.
    EXPECT_EQ(value::make_float(2.0).to_string(), ustring(u"2"));
}

TEST(ValueText, CyclicValuesAreWrittenToABoundedDepth) {
    value list = value::make_array(0);
    list.array_push(value::make_int(1));
    // The array is now its own second element, so writing it to the end would never finish. Each
    // level adds "[1, " and a closing bracket, about five units, which lies between the two bounds
    // checked below.
    list.array_push(list);
    ustring text = tool::value_to_text(list, text_form::plain);
    EXPECT_GT(text.length(), tool::value_max_depth);
    EXPECT_LT(text.length(), 10 * tool::value_max_depth);
    list.set_element(1, value()); // break the cycle
}

TEST(OptionList, ReadsNamesAndValues) {
    tool::dictionary<tool::string, ustring> options;
    EXPECT_TRUE(tool::parse_option_list(
        ustring(u";; format: 'dd MMM yyyy' ;width:10 ; sep :\"/\"; width: 12 empty:'' "
                u"text: caf\u00e9;"),
        options));
    // Six pairs are given but "width" comes twice, and the later 12 replaces the 10. Extra
    // semicolons add nothing, and white space alone is enough to separate two pairs.
    ASSERT_EQ(options.size(), 5);
    auto value_of = [&](const char* name) {
        ustring out;
        // Checking that the name is present tells an empty value, as in empty:'', from a missing
        // one; both would leave the output string empty.
        EXPECT_TRUE(options.get(tool::string(name), out)) << name;
        return std::u16string(out.c_str(), size_t(out.length()));
    };
    EXPECT_EQ(value_of("format"), u"dd MMM yyyy");
    EXPECT_EQ(value_of("width"), u"12");
    EXPECT_EQ(value_of("sep"), u"/");
    EXPECT_EQ(value_of("empty"), u"");
    EXPECT_EQ(value_of("text"), u"caf\u00e9");
    EXPECT_EQ(options.key(0), tool::string("format"));

    struct list_case {
        const char16_t* text;
        bool answer;
        int entries;
    };
    // Pairs read before an error stay in the dictionary: "a:1; :b" fails but leaves one entry. A
    // lone name, or a name and colon at the end of the text, is accepted and adds nothing, while
    // "a 1" fails for lack of a colon.
    const list_case cases[] = {
        {u"", true, 0},          {u"a", true, 0},
        {u"a:", true, 0},        {u"a:'unterminated", true, 1},
        {u"a 1", false, 0},      {u"a:1; :b", false, 1},
        {u"'a': 1", false, 0},   {u"a:{", false, 0},
        {u"a:1 }", false, 1},    {u"a::1", false, 0},
        {u"a:b\"c\"", false, 1},
    };
    for (const list_case& c : cases) {
        // Every row needs an empty dictionary, or entries from the row before would be counted
        // again.
        tool::dictionary<tool::string, ustring> found;
        EXPECT_EQ(tool::parse_option_list(ustring(c.text), found), c.answer)
            << utf8(ustring(c.text));
        EXPECT_EQ(found.size(), c.entries) << utf8(ustring(c.text));
    }
}

} // namespace
