// Declaration values read into lists of values: the item forms, groups, "/" pairs, font-family
// joins, functions with named arguments and their depth limit, @const expansion and its limit,
// calc() and handler programs with their message, custom property values, !important applied
// to the nested record, and the number text with its exponent range.
#include "css/parse/css_value_lists.h"

#include "core/tool_debug.h"
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "css/parse/css_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace html;

// Does not decode UTF-8: each byte becomes one unit. A two-byte letter therefore reaches the
// parser as two units beyond ASCII, and an offset in the wide text equals the offset in the bytes,
// which read() relies on.
std::u16string wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Prints one "?" for each unit beyond ASCII, so the number of question marks tells how many units
// were kept.
std::string narrow(const tool::ustring& s) {
    std::string out;
    for (int i = 0; i < s.length(); ++i)
        out += s[i] < 0x80 ? char(s[i]) : '?';
    return out;
}

// "%g" drops trailing zeros, which lets the tables say 1.5 and not 1.500000.
std::string number_text(double d) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

// A compact text of one item: none, inherit and colours by name, lengths as len(value,unit),
// identifiers id:, strings in quotes, URLs url:, durations s:, functions name(args) with named
// arguments as key=value, arrays in brackets, programs as "program".
std::string describe(const tool::value& v) {
    // Has to come before the switch, since a value that is nothing is printed as "none" whatever
    // its type number would be.
    if (v.is_nothing()) return "none";
    switch (v.type()) {
    case tool::type_integer:
        // Colours are integers too and are told apart only by this test, so it comes before the
        // plain number. Red sits in the lowest byte: "red" prints as 000000FF and "blue" as
        // 00FF0000.
        if (v.is_color()) {
            char buffer[32];
            snprintf(buffer, sizeof buffer, "color:%08X", unsigned(v.get_int()));
            return buffer;
        }
        if (v.units() == resolution_value_units) return "dpi:" + std::to_string(v.get_int());
        return "int:" + std::to_string(v.get_int());
    case tool::type_float:
        return "float:" + number_text(v.get_double());
    case tool::type_float2:
        // Durations share their type with other numbers; the units decide which prefix is printed.
        return (v.units() == 9 ? "s:" : "float2:") + number_text(v.get_number());
    case tool::type_length:
        // The cast keeps the sign, so -3px prints as -3. The number is the stored payload and not
        // always the written one: 1.5em is held as 1500, and keywords such as auto are held as a
        // code under units 6.
        return "len(" + std::to_string(int32_t(v.payload_bits())) + "," +
               std::to_string(v.units()) + ")";
    case tool::type_string:
        // Identifiers, URLs and quoted strings have one type. The symbol test comes first, and
        // what is neither a symbol nor in URL units is printed in quotes.
        if (v.is_symbol()) return "id:" + narrow(v.get_string());
        if (v.units() == 16) return "url:" + narrow(v.get_string());
        return "'" + narrow(v.get_string()) + "'";
    case tool::type_array: {
        // The opening bracket already counts as one character, so a size above 1 means that an
        // element has been written and a space is due.
        std::string out = "[";
        for (const tool::value& e : v.get_elements())
            out += (out.size() > 1 ? " " : "") + describe(e);
        return out + "]";
    }
    case tool::type_function: {
        std::string out = narrow(v.get_map()->name) + "(";
        for (int i = 0; i < v.length(); ++i) {
            if (i) out += " ";
            // A positional argument has an undefined key and is printed without "key=", so f(1, k:
            // 2px) shows "int:1 k=len(2,7)".
            tool::value key = v.get_key(i);
            if (!key.is_undefined()) out += narrow(key.get_string()) + "=";
            out += describe(v.get_element(i));
        }
        return out + ")";
    }
    case tool::type_native_object:
        return "program";
    default:
        // An unexpected type prints its number, so a failed comparison shows what came back.
        return "type" + std::to_string(v.type());
    }
}

std::string describe(const tool::array<tool::value>& items) {
    std::string out;
    for (const tool::value& v : items)
        out += (out.empty() ? "" : " ") + describe(v);
    return out;
}

// Collects the debug output for each test, because the compiler's messages can be seen only there.
// The receiver holds a plain pointer to the fixture, so TearDown has to unhook it before the
// fixture is destroyed.
class ValueLists : public ::testing::Test {
protected:
    void SetUp() override { tool::setup_debug_output(this, &ValueLists::receive); }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<ValueLists*>(parameter)->debug_text += char(character);
    }

    // Reads the text as one declaration value; the answer is "fail" or the items, then
    // " !important" when it was seen, then "|" and what is left unread.
    std::string read(const std::string& text, bool list_mode = false) {
        // The parser works on pointers into this buffer, so it has to stay alive and unchanged
        // until the rest is computed below.
        std::u16string w = wide(text);
        css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), nullptr,
                          "http://host/dir/sheet.css", "k", 1);
        parser.styles = &styles;
        tool::array<tool::value> items;
        bool important = false;
        bool ok = parse_css_values(parser, items, important, &styles, list_mode);
        std::string out = ok ? describe(items) : "fail";
        if (ok && important) out += " !important";
        // Turns the scanner's position into an offset in the byte text, which works because wide()
        // keeps one unit per byte. The rest shows where reading stopped, also after a failure:
        // "f(1; x" gives "fail| x", so the next declaration can still be read.
        std::string rest(text.begin() + (parser.scanner.position() - w.data()), text.end());
        return out + "|" + rest;
    }

    // Makes a constant of consecutive pixel lengths: count 2 and first 1 give 1px 2px.
    void add_constant(const char* name, int count, int first) {
        tool::handle<css_constant> constant(new css_constant());
        constant->name = name;
        for (int i = 0; i < count; ++i)
            constant->values.push(tool::value::make_length(first + i, tool::unit_px));
        styles.constants.set(name, constant);
    }

    style_set styles;
    std::string debug_text;
};

struct value_case {
    const char* text;
    const char* expected;
};

// Spaces alone keep the items in one flat list, while a comma turns each side into an array of its
// own, unless the parts are all names or strings and join into one. A "/" binds only its two
// neighbours: "12px/1.5 x" is one pair followed by a separate identifier.
TEST_F(ValueLists, ItemFormsGroupsPairsAndJoins) {
    const value_case cases[] = {
        // A font-family list joins into one string; its units follow the last part.
        {"Verdana, \"Segoe UI\", sans-serif", "id:Verdana,Segoe UI,sans-serif|"},
        {"Verdana, \"Segoe UI\"", "'Verdana,Segoe UI'|"},
        {"1px 2px", "len(1,7) len(2,7)|"},
        {"url(a.png), url(b.png)", "[url:http://host/dir/a.png] [url:http://host/dir/b.png]|"},
        {"a, 1px", "[id:a] [len(1,7)]|"},
        {"12px/1.5 x", "[len(12,7) float:1.5] id:x|"},
        {"300ms", "s:0.3|"},
        {"2s", "s:2|"},
        {"none", "none|"},
        {"inherit", "len(11,6)|"},
        {"red", "color:000000FF|"},
        {"#00ff00", "color:0000FF00|"},
        {"5 -7 0.25", "int:5 int:-7 float:0.25|"},
        {"96dpi", "dpi:96|"},
        {"auto", "len(10,6)|"},
        {"word", "id:word|"},
        {"'text'", "'text'|"},
        // A value ends at ";" (consumed) or "}" (left unread).
        {"1px; 2px", "len(1,7)| 2px"},
        {"1px } x", "len(1,7)|} x"},
        {"1px !important", "len(1,7) !important|"},
        // A "/" with nothing before it ends the value; !important in the paired item fails.
        {"/ 2px; x", "| x"},
        {"1px / !important 2px; x", "fail| x"},
        {"1px / 2px !important", "[len(1,7) len(2,7)] !important|"},
        // Functions: positional and named arguments, a nested function, a name that is an
        // argument string.
        {"f(1, k: 2px, g(red), word)", "f(int:1 k=len(2,7) g(color:000000FF) 'word')|"},
        {"f(1", "fail|"},
        {"f(1; x", "fail| x"},
        {"#zz 1px; x", "fail| x"},
    };
    for (const value_case& c : cases)
        EXPECT_EQ(read(c.text), c.expected) << c.text;
}

TEST_F(ValueLists, NamesAndNumbersOfAnyLengthAndScript) {
    // Names up to and past the short form's bound, names with escapes and letters beyond
    // ASCII, colour and length keywords in any case, numbers with and without units.
    const std::string long_name(47, 'n');
    // RED is read as a colour, but Red, Auto and THIN stay identifiers. A backslash is dropped and
    // the next character taken as it stands, with no hex decoding: "r\65" becomes r65. A number
    // ends where it can no longer go on, so "1.2.3" is 1.2 and .3, and "7q" is 7 and q. The
    // literal with \x9f is split because the "e" after it would be taken as another hex digit.
    const value_case cases[] = {
        {"red RED Red", "color:000000FF id:RED id:Red|"},
        {"auto thin Auto THIN", "len(10,6) len(8,6) id:Auto id:THIN|"},
        {"r\\65 d", "id:r65 id:d|"},
        {"\\red", "color:000000FF|"},
        {"gr\xc3\xb6\xc3\x9f"
         "e x",
         "id:gr????e id:x|"},
        {"\xc3\xa9", "id:??|"},
        {"1.5em 10PX 3% 2%% 4* 5# 7dip 2in",
         "len(1500,1) len(10,7) len(3,3) len(2,4) len(400,4) len(5,14) len(7000,13) len(2000,8)|"},
        {"1.2.3", "float:1.2 float:0.3|"},
        {"-3px +4 .5 12 0", "len(-3,7) int:4 float:0.5 int:12 int:0|"},
        {"7q 8e 9z", "int:7 id:q int:8 id:e int:9 id:z|"},
        {"10ms 2S", "s:0.01 s:2|"},
    };
    for (const value_case& c : cases)
        EXPECT_EQ(read(c.text), c.expected) << c.text;
    // Lengths 47, 48, 49 and 94, so that a name is read whole on both sides of the bound and far
    // beyond it.
    for (const std::string& name :
         {long_name, long_name + "n", long_name + "nn", long_name + long_name})
        EXPECT_EQ(read(name), "id:" + name + "|") << name.size();
    EXPECT_EQ(read(long_name + "\xc3\xb6"), "id:" + long_name + "??|");
}

// Without list mode "a, b" would join into one text; here the names stay separate, and even a
// single item is put in an array. Callers can then handle one group and several in the same way.
TEST_F(ValueLists, ListModeKeepsNamesApartAndAlwaysGroups) {
    EXPECT_EQ(read("a, b c", true), "[id:a] [id:b id:c]|");
    EXPECT_EQ(read("a", true), "[id:a]|");
}

TEST_F(ValueLists, ConstantsExpandUpToThirtyTwoItems) {
    add_constant("c", 2, 1);
    // Forty items, more than the limit, so that the expansion is cut in the middle of the
    // constant.
    add_constant("many", 40, 100);
    EXPECT_EQ(read("@c 3px"), "len(1,7) len(2,7) len(3,7)|");
    // An unknown constant adds nothing and does not make the value fail.
    EXPECT_EQ(read("@unknown 3px"), "len(3,7)|");
    std::string big = read("@many");
    // Each length prints exactly one "l", in "len(", so counting that letter counts the items.
    EXPECT_EQ(std::count(big.begin(), big.end(), 'l'), 32) << big;
    // Once the list holds 32 items a further constant is ignored.
    std::string more = read("@many @c");
    EXPECT_EQ(std::count(more.begin(), more.end(), 'l'), 32) << more;
    // Inside a function the items of a constant become separate positional arguments.
    EXPECT_EQ(read("f(@c, 9)"), "f(len(1,7) len(2,7) int:9)|");
}

TEST_F(ValueLists, FunctionsNestThirtyTwoDeepAndNoFurther) {
    // Builds depth calls around a 1: nested(2) is "f(f(1)); next".
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "f(";
        text += "1";
        for (int i = 0; i < depth; ++i)
            text += ")";
        return text + "; next";
    };
    // A value that was read starts with "f(f(", so four characters are enough to tell it from
    // "fail". Depth 32 is the last one accepted and 33 the first refused.
    EXPECT_NE(read(nested(32)).substr(0, 4), "fail");
    EXPECT_EQ(read(nested(33)).substr(0, 5), "fail|");
    // A very deep value is refused without recursion on the input.
    EXPECT_EQ(read(nested(100000)).substr(0, 5), "fail|");
}

TEST_F(ValueLists, CalcCompilesAndASyntaxErrorIsReported) {
    EXPECT_EQ(read("calc(100% - 10px)"), "program|");
    EXPECT_EQ(debug_text, "");
    // The error fails the whole declaration, not just the calc() item: the 2px after it is passed
    // over as well, and reading goes on behind the ";".
    EXPECT_EQ(read("calc(1 + ) 2px; x"), "fail| x");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves its wording open.
    EXPECT_EQ(debug_text.rfind("ACSS! ERROR in http://host/dir/sheet.css at line 1: ", 0), 0u)
        << debug_text;
    EXPECT_EQ(debug_text.substr(debug_text.size() - 2), "\n\t");
}

TEST_F(ValueLists, HandlersCompileToPrograms) {
    std::u16string w = u"self.x = 1; } rest";
    css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), nullptr, "s.css", "k", 3);
    tool::array<tool::value> out;
    ASSERT_TRUE(compile_css_handler(parser, out));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].type(), uint32_t(tool::type_native_object));
    EXPECT_EQ(debug_text, "");

    std::u16string bad = u"self.x = ; } rest";
    css_parser failing(tool::slice<char16_t>(bad.data(), int(bad.size())), nullptr, "s.css", "k",
                       3);
    tool::array<tool::value> none;
    EXPECT_FALSE(compile_css_handler(failing, none));
    // A failed compile leaves the output array as it was, so a caller never finds a half-made
    // program in it.
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(debug_text.rfind("ACSS! ERROR in s.css at line 3: ", 0), 0u) << debug_text;
}

// Takes exactly one item, which must be followed by ";". A second item, a "}" or the end of the
// text in that place makes the value fail, even though the first item was readable.
TEST_F(ValueLists, CustomPropertyValues) {
    struct custom_case {
        const char* text;
        const char* expected; // "fail" or the item, then "|" and the rest
    };
    const custom_case cases[] = {
        {"10px; x", "len(10,7)| x"},
        {"none;", "none|"},
        {"blue;", "color:00FF0000|"},
        {"word;", "id:word|"},
        {"'s';", "'s'|"},
        {"300ms;", "s:300|"}, // the number as written
        {"10px }", "fail|}"}, // the "}" stays for the declaration loop
        {"10px 2px; x", "fail| x"},
        {"10px", "fail|"},
    };
    for (const custom_case& c : cases) {
        std::u16string w = wide(c.text);
        css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), nullptr, "u", "k", 1);
        tool::value v;
        bool ok = parse_custom_property_value(parser, v);
        std::string rest(c.text + (parser.scanner.position() - w.data()));
        EXPECT_EQ((ok ? describe(v) : std::string("fail")) + "|" + rest, c.expected) << c.text;
    }
}

TEST_F(ValueLists, ImportantDeclarationsGoToTheNestedRecord) {
    std::u16string w = u"red !important; x";
    css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), nullptr, "u", "k", 1);
    tool::handle<style> record(new style());
    ASSERT_TRUE(parse_and_apply_declaration(*record, parser, "color", nullptr));
    // The normal record must stay untouched, so that a later plain declaration can be stored
    // beside the important one without replacing it.
    EXPECT_EQ(record->chars.color, NO_COLOR);
    ASSERT_NE(record->ensure_extension(false), nullptr);
    EXPECT_EQ(record->ensure_extension(false)->chars.color, 0x0000FFu);

    // The end of the text closes this value as well as a ";" would, and the property name is
    // matched without regard to case.
    std::u16string plain = u"green";
    css_parser second(tool::slice<char16_t>(plain.data(), int(plain.size())), nullptr, "u", "k", 1);
    ASSERT_TRUE(parse_and_apply_declaration(*record, second, "COLOR", nullptr));
    EXPECT_EQ(record->chars.color, 0x008000u);

    std::u16string bad = u"#zz";
    css_parser third(tool::slice<char16_t>(bad.data(), int(bad.size())), nullptr, "u", "k", 1);
    EXPECT_FALSE(parse_and_apply_declaration(*record, third, "color", nullptr));
    // A value that cannot be read leaves the colour set before it in place.
    EXPECT_EQ(record->chars.color, 0x008000u);
}

TEST(ValueNumbers, ExponentsKeepTheirSignOutOfRange) {
    struct number_case {
        const char* text;
        double expected;
    };
    // The answer -7 is the fallback passed in below and comes back only when the text holds no
    // digits. An "e" without digits is ignored, so "1e" is 1. A zero stays zero whatever its
    // exponent, and 1e-320 is kept as a denormal instead of being flushed to 0.
    const number_case cases[] = {
        {"1.5", 1.5},
        {"  -2.25", -2.25},
        {"+3", 3},
        {".5", 0.5},
        {"1e3", 1000},
        {"2.5E+2", 250},
        {"-1e-3", -0.001},
        {"1e", 1},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0},
        {"-1e-400", -0.0},
        {"12345678901234567890123", 1.2345678901234568e22},
        {"0.000e999", 0},
        {"1e-320", 1e-320},
        {"x", -7},
        {"", -7},
        {"-", -7},
    };
    for (const number_case& c : cases) {
        std::u16string w = wide(c.text);
        double d = parse_css_number(w.data(), int(w.size()), -7);
        EXPECT_DOUBLE_EQ(d, c.expected) << c.text;
        // Comparing doubles treats -0.0 and 0.0 as equal, so the sign needs a check of its own;
        // "-1e-400" must keep it.
        EXPECT_EQ(std::signbit(d), std::signbit(c.expected)) << c.text;
    }
}

TEST(ValueTexts, ColourTextsAndTheInheritText) {
    EXPECT_EQ(narrow(css_rgba_text(css_rgba{1, 2, 3, 255})), "rgb(1,2,3)");
    EXPECT_EQ(narrow(css_rgba_text(css_rgba{1, 2, 3, 128})), "rgba(1,2,3,50%)");
    // The top byte here is 128, as in the alpha field above, yet the text says 49% and not 50%, so
    // of() does not copy that byte into alpha unchanged.
    EXPECT_EQ(narrow(css_rgba_text(css_rgba::of(0x80030201))), "rgba(1,2,3,49%)");
    EXPECT_TRUE(css_color_bytes_equal(css_rgba{1, 2, 3, 4}, css_rgba{1, 2, 3, 4}));
    EXPECT_FALSE(css_color_bytes_equal(css_rgba{1, 2, 3, 4}, css_rgba{1, 2, 3, 5}));
    // Both calls must return the same object, not just equal texts.
    EXPECT_EQ(&css_inherit_text(), &css_inherit_text());
    EXPECT_STREQ(css_inherit_text().c_str(), "inherit");
    int32_t code = 3;
    tool::string text("left");
    css_int_string_field::set_inherit(code, text);
    // A field holds either a code or a text, so setting inherit also clears the text that was
    // there.
    EXPECT_EQ(code, INHERIT_INT);
    EXPECT_TRUE(text.is_empty());
}

} // namespace
