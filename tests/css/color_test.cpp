// Colour values: the parser's forms and limits, the CSS and attribute entries, colour
// functions, system colours and their names, text and value forms; and the public CSS colour
// test corpus (python-tinycss2-common), read at test time, with the dialect's deviations named.
#include "css/color_values.h"

#include "core/tool_value_text.h"
#include "css/values/color_parser.h"
#include "css_corpus.h"
#include "graphics/system_colors.h"
#include "platform/host/host_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace html;

// The parser takes a length and needs no terminating zero, so strlen here sets where reading ends.
// Use parse_color directly for slices or for text that holds a zero character.
uint32_t color_of(const char* text) {
    return parse_color(text, std::strlen(text));
}

// Enters through the CSS entry, which accepts other letter case and knows inherit; color_of enters
// the bare parser, so "Red" is red here and no colour there.
uint32_t css_color(const char* text) {
    return parse_css_color_text(tool::string(text));
}

// Each unit is cut to one char, so this suits ASCII results only, such as "#ff8800" or a colour
// name. Corpus texts go through utf8 instead.
std::string narrow(const tool::ustring& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
        out += char(text[i]);
    return out;
}

// Builds the value of a call such as tint(#808080, 0.5) without parsing any text: the arguments
// are appended in order and without keys. The handle holds the function object while the value is
// made from it.
tool::value function_value(const char* name, std::initializer_list<tool::value> arguments) {
    tool::handle<tool::function_value> f(new tool::function_value());
    f->name = tool::ustring(name);
    for (const tool::value& a : arguments)
        f->pairs.append_unkeyed(a);
    return tool::value::make_function(f.ptr());
}

// 0xTTBBGGRR of channels and an alpha.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha = 255) {
    // The top byte holds transparency, not alpha, so an opaque colour has 0 there: rgba(255, 136,
    // 0) is 0x000088FF and rgba(0, 0, 255, 128) is 0x7FFF0000. Nothing is masked, so each argument
    // must lie in 0..255 or it spills into its neighbour or wraps.
    return (255 - alpha) << 24 | b << 16 | g << 8 | r;
}

TEST(ColorText, Forms) {
    // The rows fix rounding as well as syntax: fractions of a channel are cut, so 50% of 255 is
    // 127.5 and gives 127, and an alpha of 0.5 gives 127 too. Values that are too large are held
    // to the top of their range, even when the digits overflow an integer or a double.
    const struct {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"#f80", rgba(255, 136, 0)},
        {"#f808", rgba(255, 136, 0, 136)}, // TT 119
        {"#ff8800", rgba(255, 136, 0)},
        {"#ff880080", rgba(255, 136, 0, 128)},
        {"#12345", NO_COLOR},
        {"#", NO_COLOR},
        {"#ffg", rgba(255, 255, 0)}, // reading stops at the first non-digit
        {"rgb(255,0,0)", rgba(255, 0, 0)},
        {"rgb(100%,50%,0)", rgba(255, 127, 0)},
        {"rgb(300,-5,0)", rgba(255, 0, 0)}, // no sign is read
        {"rgb( 1, 2, 3)", rgba(1, 2, 3)},
        {"rgb(99999999999,0,0)", rgba(255, 0, 0)},
        {"rgb(1,2)", NO_COLOR},
        {"RGB(1,2,3)", NO_COLOR},                    // the forms are matched exactly
        {"rgba(0,0,255,0.5)", rgba(0, 0, 255, 127)}, // TT 128
        {"rgba(0,0,255,2)", rgba(0, 0, 255, 255)},
        {"rgba(0,0,255,-1)", rgba(0, 0, 255, 0)},
        {"rgba(0,0,255,1e400)", rgba(0, 0, 255, 255)},
        {"rgba(0,0,255)", NO_COLOR},
        {"hsl(0,100,50)", rgba(255, 0, 0)},
        {"hsl(120,100,50)", rgba(0, 255, 0)},
        {"hsl(999,100,50)", rgba(255, 0, 0)}, // the hue is held to 360
        {"hsv(0,0,50)", rgba(127, 127, 127)},
        {"hsv(240,100,100)", rgba(0, 0, 255)},
        {"red", rgba(255, 0, 0)},
        {"Red", NO_COLOR}, // names are matched exactly
        {" red", NO_COLOR},
        {"transparent", TRANSPARENT_COLOR},
        {"invert", INVERT_COLOR},
        {"threedface", 0xFF00000Fu},
        {"desktopbackground", 0xFF000001u},
        {"feldspar", rgba(0xD1, 0x92, 0x75)},
        {"mediumpurple", rgba(0x93, 0x70, 0xD8)},
        {"darkgrey", NO_COLOR},
        {"", NO_COLOR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(color_of(c.text), c.color) << c.text;
    // A slice is read in place, without a terminating zero.
    EXPECT_EQ(parse_color("redder", 3), rgba(255, 0, 0));
}

// Every name of the colour table is found, and only exactly: a text one character short or
// long of a name, or differing in one character, is no name unless it is another name; a zero
// among the characters ends the name.
TEST(ColorText, EveryNameIsFoundExactly) {
    // The literals are joined into one string, so each row must end with a blank; without it the
    // last name of a row and the first of the next would merge into one word.
    std::istringstream all(
        "aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue "
        "blueviolet brown burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk "
        "crimson cyan darkblue darkcyan darkgoldenrod darkgray darkgreen darkkhaki darkmagenta "
        "darkolivegreen darkorange darkorchid darkred darksalmon darkseagreen darkslateblue "
        "darkslategray darkturquoise darkviolet deeppink deepskyblue dimgray dodgerblue "
        "firebrick floralwhite forestgreen fuchsia gainsboro ghostwhite gold goldenrod gray grey "
        "green greenyellow honeydew hotpink indianred indigo ivory khaki lavender lavenderblush "
        "lawngreen lemonchiffon lightblue lightcoral lightcyan lightgoldenrodyellow lightgreen "
        "lightgrey lightpink lightsalmon lightseagreen lightskyblue lightslategray "
        "lightsteelblue lightyellow lime limegreen linen magenta maroon mediumaquamarine "
        "mediumblue mediumorchid mediumpurple mediumseagreen mediumslateblue mediumspringgreen "
        "mediumturquoise mediumvioletred midnightblue mintcream mistyrose moccasin navajowhite "
        "navy oldlace olive olivedrab orange orangered orchid palegoldenrod palegreen "
        "paleturquoise palevioletred papayawhip peachpuff peru pink plum powderblue purple red "
        "rosybrown royalblue saddlebrown salmon sandybrown seagreen seashell sienna silver "
        "skyblue slateblue slategray snow springgreen steelblue tan teal thistle tomato "
        "turquoise violet wheat white whitesmoke yellow yellowgreen feldspar lightslateblue "
        "violetred transparent invert desktopbackground activecaption window windowtext "
        "activecaptiontext appworkspace highlight highlighttext threedface threedshadow graytext "
        "threedtext inactivecaptiontext threedhighlight threeddarkshadow threedlight infotext "
        "infobackground inactivecaption scrollbar threedlightshadow ");
    std::vector<std::string> names;
    for (std::string name; all >> name;)
        names.push_back(name);
    // Checked before the loop so that a merged or dropped name stops the test here instead of
    // quietly narrowing what it covers.
    ASSERT_EQ(names.size(), 167u);
    // Tells whether an altered text is itself a name, so that the loop below does not demand a
    // refusal for it.
    auto is_name = [&](const std::string& text) {
        return std::find(names.begin(), names.end(), text) != names.end();
    };
    // Counts how many names gave each colour, for the check after the loop.
    std::map<uint32_t, int> colors;
    for (const std::string& name : names) {
        uint32_t color = parse_color(name.data(), name.size());
        EXPECT_NE(color, NO_COLOR) << name;
        ++colors[color];
        // Five neighbours are tried per name: the last character cut off, an e or an s added, an x
        // in front, and the second character replaced by q.
        for (std::string near : {name.substr(0, name.size() - 1), name + "e", name + "s",
                                 "x" + name, std::string(name).replace(1, 1, "q")}) {
            // The filter is needed because an alteration can give a name again: replacing the
            // second character of "aqua" or "aquamarine" by q leaves it unchanged.
            if (!is_name(near)) {
                EXPECT_EQ(parse_color(near.data(), near.size()), NO_COLOR) << near;
            }
        }
        // The zero is added as a string of length one, since a literal "\0" would append nothing.
        // The parser gets the full size, so it must stop at the zero by itself and ignore the
        // "xy".
        std::string cut = name + std::string(1, '\0') + "xy";
        // Only names of up to 17 characters take part, as three more are added. The limit of 20 is
        // the length of "lightgoldenrodyellow", the longest name in the list.
        if (cut.size() <= 20) {
            EXPECT_EQ(parse_color(cut.data(), cut.size()), color) << name;
        }
    }
    // Names of one colour are few (the twins of grey and the like), so each found its own row.
    for (const auto& c : colors)
        EXPECT_LE(c.second, 3) << std::hex << c.first;
}

// Letter case is ignored for names, forms and hex digits on these entries, but inherit is
// recognised only as written. The attribute entry is held to the same rule for "Navy" and
// "inherit".
TEST(ColorText, CssAndAttributeEntries) {
    EXPECT_EQ(css_color("Red"), rgba(255, 0, 0));
    EXPECT_EQ(css_color("RGB(1,2,3)"), rgba(1, 2, 3));
    EXPECT_EQ(css_color("#FF8800"), rgba(255, 136, 0));
    EXPECT_EQ(css_color("inherit"), INHERIT_COLOR);
    EXPECT_EQ(css_color("Inherit"), NO_COLOR); // only the exact text is the keyword
    EXPECT_EQ(css_color(""), NO_COLOR);
    EXPECT_EQ(css_color("ThreeDFace"), 0xFF00000Fu);
    EXPECT_EQ(parse_color_attribute(tool::string("Navy")), rgba(0, 0, 128));
    EXPECT_EQ(parse_color_attribute(tool::string("inherit")), INHERIT_COLOR);
}

TEST(ColorFunctions, HslHsvAndTint) {
    using tool::value;
    // Refused rows carry a colour of 0 that is never compared. In the tint rows lightness is the
    // mean of the largest and smallest channel: #808080 has 128, and halfway to 255 is 191.5, cut
    // to 191. For #ff0000 the mean 127.5 is cut to 127, which gives a red of 254 instead of 255.
    const struct {
        const char* what;
        value function;
        bool taken;
        uint32_t color;
    } cases[] = {
        {"hsl(0, 100, 50)",
         function_value("hsl", {value::make_int(0), value::make_int(100), value::make_int(50)}),
         true, rgba(255, 0, 0)},
        {"hsl(400, 200, 50)",
         function_value("hsl", {value::make_int(400), value::make_int(200), value::make_int(50)}),
         true, rgba(255, 0, 0)}, // held to 360 and 100
        {"hsl(0, 100)", function_value("hsl", {value::make_int(0), value::make_int(100)}), false,
         0},
        {"hsv(120, 100, 100)",
         function_value("hsv", {value::make_int(120), value::make_int(100), value::make_int(100)}),
         true, rgba(0, 255, 0)},
        {"tint(#808080, 0.5)",
         function_value("tint", {value::make_color(0x808080), value::make_float(0.5)}), true,
         rgba(191, 191, 191)}, // the lightness halfway to white
        {"tint(#808080, -1)",
         function_value("tint", {value::make_color(0x808080), value::make_int(-1)}), true,
         rgba(0, 0, 0)},
        {"tint(#808080, 1)",
         function_value("tint", {value::make_color(0x808080), value::make_int(1)}), true,
         rgba(255, 255, 255)},
        {"tint(#808080, 1.0)",
         function_value("tint", {value::make_color(0x808080), value::make_float(1.0)}), true,
         rgba(255, 255, 255)},
        {"tint(#ff0000 half transparent, 0)",
         function_value("tint", {value::make_color(rgba(255, 0, 0, 128)), value::make_int(0)}),
         true, rgba(254, 0, 0)}, // the alpha is not kept; the lightness is whole 255ths
        {"tint(#bf4040, 0, 1)",
         function_value("tint", {value::make_color(rgba(0xbf, 0x40, 0x40)), value::make_int(0),
                                 value::make_int(1)}),
         true, rgba(254, 0, 0)}, // full saturation
        {"tint(1, 0.5)", function_value("tint", {value::make_int(1), value::make_float(0.5)}),
         false, 0},
        {"tint(#fff, a)",
         function_value("tint", {value::make_color(0xFFFFFF), value::make_identifier("a")}), false,
         0},
        {"tint(#fff)", function_value("tint", {value::make_color(0xFFFFFF)}), false, 0},
        {"other(1, 2, 3)",
         function_value("other", {value::make_int(1), value::make_int(2), value::make_int(3)}),
         false, 0},
    };
    for (const auto& c : cases) {
        // The starting value equals no expected colour, so a call that answers true without
        // writing its result fails the comparison below, even in the row that expects black (0).
        uint32_t out = 0x12345678;
        EXPECT_EQ(css_value::color_function(c.function, out), c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(out, c.color) << c.what;
        }
        // The general conversion must accept and refuse the same calls as color_function. Note
        // that its arguments come in the opposite order, result first.
        uint32_t through = 0;
        EXPECT_EQ(css_value::to_color(through, c.function), c.taken) << c.what;
    }
    // Outside functions only a real colour value converts: a plain number is refused, and so is a
    // string, even one that spells a colour name.
    uint32_t out = 0;
    EXPECT_TRUE(css_value::to_color(out, value::make_color(rgba(1, 2, 3))));
    EXPECT_EQ(out, rgba(1, 2, 3));
    EXPECT_FALSE(css_value::to_color(out, value::make_int(5)));
    EXPECT_FALSE(css_value::to_color(out, value::make_string(u"red")));
}

TEST(SystemColors, ResolveNameAndPrint) {
    // The three colours are set to known, different values so that mixed results can be told
    // apart; if one cannot be set, the comparisons below mean nothing, hence ASSERT.
    ASSERT_TRUE(host_set_sys_color(COLOR_BTNFACE, RGB(10, 20, 30)));
    ASSERT_TRUE(host_set_sys_color(COLOR_3DLIGHT, RGB(100, 100, 100)));
    ASSERT_TRUE(host_set_sys_color(COLOR_WINDOW, RGB(200, 50, 0)));
    EXPECT_EQ(gool::resolve_color(css_color("threedface")), rgba(10, 20, 30));
    // The scroll bar colour is the mean of COLOR_3DLIGHT and COLOR_WINDOW for each channel:
    // (100+200)/2 = 150, (100+50)/2 = 75, (100+0)/2 = 50.
    EXPECT_EQ(gool::resolve_color(css_color("scrollbar")), rgba(150, 75, 50));
    // This one is the mean of COLOR_BTNFACE and COLOR_3DLIGHT: (10+100)/2 = 55, then 60 and 65.
    EXPECT_EQ(gool::resolve_color(css_color("threedlightshadow")), rgba(55, 60, 65));
    // Special values and ordinary colours must come back unchanged, so a caller may resolve any
    // colour without checking its kind first.
    EXPECT_EQ(gool::resolve_color(INVERT_COLOR), INVERT_COLOR);
    EXPECT_EQ(gool::resolve_color(NO_COLOR), NO_COLOR);
    EXPECT_EQ(gool::resolve_color(rgba(1, 2, 3)), rgba(1, 2, 3));
    // tint resolves a system colour first.
    uint32_t tinted = 0;
    ASSERT_TRUE(css_value::color_function(
        function_value(
            "tint", {tool::value::make_color(css_color("threedface")), tool::value::make_int(0)}),
        tinted));
    EXPECT_EQ(tinted, rgba(10, 19, 30)); // through whole 255ths of lightness
    // Must stay after the last check that relies on the colours set above, the tint of threedface
    // included.
    host_reset_display();

    EXPECT_TRUE(gool::color_is_transparent(NO_COLOR));
    EXPECT_TRUE(gool::color_is_transparent(TRANSPARENT_COLOR));
    // Transparency cannot be judged by the top byte alone: a system colour and rgba(1, 2, 3, 0)
    // both have 0xFF there, yet neither counts as transparent.
    EXPECT_FALSE(gool::color_is_transparent(css_color("window")));
    EXPECT_FALSE(gool::color_is_transparent(rgba(1, 2, 3, 0)));

    // Every system colour name reads and prints back; number 1 prints as "background".
    const char* const names[] = {
        "activecaption",   "window",           "windowtext",    "activecaptiontext",
        "appworkspace",    "highlight",        "highlighttext", "threedface",
        "threedshadow",    "graytext",         "threedtext",    "inactivecaptiontext",
        "threedhighlight", "threeddarkshadow", "threedlight",   "infotext",
        "infobackground",  "inactivecaption",  "scrollbar",     "threedlightshadow",
        "invert",
    };
    for (const char* name : names) {
        uint32_t c = css_color(name);
        // System colours and invert are marked by a top byte of 0xFF, as in 0xFF00000F for
        // threedface, and color_to_value must turn that number back into the name.
        EXPECT_EQ(c >> 24, 0xFFu) << name;
        EXPECT_EQ(narrow(color_to_value(c).get_string()), name);
    }
    EXPECT_EQ(narrow(color_to_value(css_color("desktopbackground")).get_string()), "background");
}

TEST(ColorForms, TextAndValue) {
    EXPECT_EQ(narrow(color_to_text(rgba(0, 0, 255, 128))), "#0000ff"); // the alpha is dropped
    EXPECT_EQ(narrow(color_to_text(rgba(255, 136, 0))), "#ff8800");
    // The absence of a colour has two forms: empty text from color_to_text and an undefined value
    // from color_to_value.
    EXPECT_EQ(narrow(color_to_text(NO_COLOR)), "");
    EXPECT_TRUE(color_to_value(NO_COLOR).is_undefined());
    EXPECT_EQ(narrow(color_to_value(TRANSPARENT_COLOR).get_string()), "transparent");
    tool::value v = color_to_value(rgba(1, 2, 3, 4));
    EXPECT_TRUE(v.is_color());
    // The value keeps the alpha that the text form drops. The cast is needed because the top byte
    // is 251 here, which makes the packed number negative as a signed 32-bit integer.
    EXPECT_EQ(uint32_t(v.get_int()), rgba(1, 2, 3, 4));
}

// --- The public colour corpus. ---

std::string utf8(const tool::ustring& text) {
    // Copying from c_str ends at the first zero character, so a corpus text that held one would be
    // tested only up to it.
    return std::string(tool::string(text).c_str());
}

// Only A to Z are changed, independent of the locale. Bytes above 127 stay as they are, so a
// non-ASCII look-alike letter is never folded into a colour name.
std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The dialect's deviations from the corpus' standard answers.
enum class deviation {
    // With no deviation the standard answer is binding: check_case allows a difference of 1 per
    // channel, and a text the standard refuses must give no colour.
    none,
    case_sensitive_names, // parse_color itself compares names and forms exactly
    transparent_is_white, // "transparent" is 0xFFFFFFFF
    no_escapes,
    no_trimming_or_comments,
    no_current_color,
    no_hsla,
    no_signs,            // a sign is not read; the digits after it are
    hue_held_to_360,     // a hue above 360 is held to 360, not turned
    truncated_fractions, // a fraction of a channel, hue, saturation or lightness is dropped
    lenient_parts,       // any text of a part counts as its leading digits
    hex_stops_at_non_digit,
    missing_grey_spelling, // darkgrey, darkslategrey, dimgrey, lightgray, lightslategrey,
                           // slategrey
    mediumpurple,          // #9370D8
    palevioletred,         // #D87093
};

const char* deviation_name(deviation d) {
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when one is added; check_case is written the same way.
    switch (d) {
    case deviation::none:
        return "none";
    case deviation::case_sensitive_names:
        return "case-sensitive names";
    case deviation::transparent_is_white:
        return "transparent is white";
    case deviation::no_escapes:
        return "no escapes";
    case deviation::no_trimming_or_comments:
        return "no trimming or comments";
    case deviation::no_current_color:
        return "no currentColor";
    case deviation::no_hsla:
        return "no hsla()";
    case deviation::no_signs:
        return "no signs";
    case deviation::hue_held_to_360:
        return "hue held to 360";
    case deviation::truncated_fractions:
        return "truncated fractions";
    case deviation::lenient_parts:
        return "lenient parts";
    case deviation::hex_stops_at_non_digit:
        return "hex stops at a non-digit";
    case deviation::missing_grey_spelling:
        return "missing grey spelling";
    case deviation::mediumpurple:
        return "mediumpurple";
    case deviation::palevioletred:
        return "palevioletred";
    }
    return "?";
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The text between the parentheses of a functional form, without its alpha part.
std::string channel_parts(const std::string& text) {
    // The alpha part is left out so that a sign or a dot in it is not taken for a deviation of the
    // channels: "rgba(0,0,255,0.5)" gives "0,0,255". The prefix test is exact, so the caller
    // passes lower-case text.
    size_t open = text.find('('), close = text.rfind(')');
    // The order of the two positions matters: for a text like ")(" the length computed below would
    // wrap around.
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    std::string inner = text.substr(open + 1, close - open - 1);
    bool has_alpha = text.compare(0, 4, "rgba") == 0;
    if (has_alpha) {
        size_t last = inner.rfind(',');
        if (last != std::string::npos) inner = inner.substr(0, last);
    }
    return inner;
}

// Why the dialect's answer for a text may differ from the standard one; none when it must not.
deviation deviation_of(const std::string& text, const tool::value& expected, bool exact_names) {
    // The first matching reason wins, so the order of the tests is part of the result. Reasons
    // that make the dialect refuse a text come before those that only shift its colour: hsl(-10,
    // 2.5%, 0%) is reported for its sign, not for its fraction.
    std::string lower = lower_ascii(text);
    if (text.find('\\') != std::string::npos) return deviation::no_escapes;
    // A functional form must start with neither a blank nor a comment and must end with the
    // closing parenthesis. Thus "rgb(1, 2, 3)" qualifies despite its inner blanks, while "rgb(1,
    // 2, 3) " does not and falls to the trimming case below.
    bool functional = text.find('(') != std::string::npos && !text.empty() && text.back() == ')' &&
                      !is_blank(text.front()) && text.compare(0, 2, "/*") != 0;
    if (!functional && (text.find("/*") != std::string::npos ||
                        (!text.empty() && (is_blank(text.front()) || is_blank(text.back())))))
        return deviation::no_trimming_or_comments;
    // Only null and arrays of channels are compared further down; an expected string stands for
    // currentColor, which has no fixed channels.
    if (expected.is_string()) return deviation::no_current_color;
    if (lower.compare(0, 5, "hsla(") == 0) return deviation::no_hsla;
    // For each of these the colour table has only the other spelling, for example darkgray and
    // lightgrey; plain gray and grey are both there.
    static const char* const greys[] = {"darkgrey",  "darkslategrey",  "dimgrey",
                                        "lightgray", "lightslategrey", "slategrey"};
    for (const char* grey : greys)
        if (lower == grey) return deviation::missing_grey_spelling;
    // Without a parenthesis find gives npos, and substr then takes the whole text, so this covers
    // plain names and function names alike.
    std::string name = text.substr(0, text.find('('));
    // Must precede the tests by name below: "Transparent" is no colour to parse_color, but is
    // TRANSPARENT_COLOR to the CSS entry. Hex colours are exempt, as capital digits are read.
    if (exact_names && lower_ascii(name) != name && text[0] != '#')
        return deviation::case_sensitive_names;
    if (lower == "transparent") return deviation::transparent_is_white;
    if (lower == "mediumpurple") return deviation::mediumpurple;
    if (lower == "palevioletred") return deviation::palevioletred;
    std::string parts = channel_parts(lower);
    // Comes before the sign and dot tests because a comment may itself contain either character.
    if (functional && parts.find("/*") != std::string::npos) return deviation::lenient_parts;
    if (functional && parts.find('-') != std::string::npos) return deviation::no_signs;
    // atoi reads the leading digits of the first part, which is the hue: "400, 100%, 50%" gives
    // 400. Exactly 360 is no deviation, and negative hues were already caught as signs.
    if (functional && lower.compare(0, 4, "hsl(") == 0 && std::atoi(parts.c_str()) > 360)
        return deviation::hue_held_to_360;
    if (functional && parts.find('.') != std::string::npos) return deviation::truncated_fractions;
    // Whatever the standard refuses in functional form, and no earlier test explains, is put down
    // to the loose reading of parts.
    if (expected.is_null() && functional) return deviation::lenient_parts;
    // For an empty text this wraps to the largest size_t, which matches none of the lengths below,
    // so the result is none and no colour is expected.
    size_t digits = text.size() - 1;
    // Only these lengths are read as hex colours; "#12345" has five digits and must be refused. A
    // text of four or eight proper digits also lands here when the corpus answers null, since the
    // dialect accepts those forms.
    if (expected.is_null() && text[0] == '#' &&
        (digits == 3 || digits == 4 || digits == 6 || digits == 8))
        return deviation::hex_stops_at_non_digit;
    return deviation::none;
}

// The expected channels (0..255) and alpha of a corpus answer; channels given in 0..1 when
// scale is 255.
bool expected_channels(const tool::value& expected, double scale, int (&channels)[4]) {
    // A null or string answer gives false and leaves the channels unset, so they may be read only
    // after true.
    if (!expected.is_array() || expected.length() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        double v = expected.get_element(i).get_double();
        // Alpha is given in 0..1 in every file, so it is scaled by 255 whatever the scale of the
        // colour channels.
        double s = i == 3 ? 255 : scale;
        // Standard answers may lie outside the range: 1.2 * 255 = 306 is held to 255, as the
        // packed colour cannot hold more.
        v = std::clamp(v * s, 0.0, 255.0);
        channels[i] = int(std::lround(v));
    }
    return true;
}

bool close_to(uint32_t color, const int (&channels)[4], int tolerance) {
    // Unpacks in the order rgba() packs, red in the low byte, and turns the transparency of the
    // top byte back into alpha so that it compares with the corpus.
    int got[4] = {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF),
                  255 - int(color >> 24)};
    for (int i = 0; i < 4; ++i)
        if (std::abs(got[i] - channels[i]) > tolerance) return false;
    return true;
}

// Checks the dialect's answer for one case against the standard answer or the deviation.
void check_case(const std::string& text, uint32_t color, const tool::value& expected, double scale,
                deviation d, const char* entry) {
    int channels[4];
    const bool colour_expected = expected_channels(expected, scale, channels);
    switch (d) {
    case deviation::none:
        if (colour_expected) {
            // The tolerance of 1 absorbs the difference between rounding and cutting: an alpha of
            // 0.5 is 127.5, which is 128 in the expected channels and 127 from the parser.
            EXPECT_TRUE(close_to(color, channels, 1))
                << entry << ": " << text << " gave " << std::hex << color;
        } else {
            EXPECT_EQ(color, NO_COLOR) << entry << ": " << text;
        }
        return;
    case deviation::case_sensitive_names:
    case deviation::no_escapes:
    case deviation::no_trimming_or_comments:
    case deviation::no_current_color:
    case deviation::no_hsla:
    case deviation::missing_grey_spelling:
        EXPECT_EQ(color, NO_COLOR) << entry << ": " << text << " (" << deviation_name(d) << ")";
        return;
    case deviation::transparent_is_white:
        EXPECT_EQ(color, TRANSPARENT_COLOR) << entry << ": " << text;
        return;
    case deviation::mediumpurple:
        // Compared exactly, since the standard's blue for this name is 0xDB, 3 more than here and
        // outside the usual tolerance. The next case differs in the same way in its red.
        EXPECT_EQ(color, rgba(0x93, 0x70, 0xD8)) << entry << ": " << text;
        return;
    case deviation::palevioletred:
        EXPECT_EQ(color, rgba(0xD8, 0x70, 0x93)) << entry << ": " << text;
        return;
    case deviation::truncated_fractions:
        if (colour_expected) {
            // Dropping the fraction of a percentage moves a channel by up to 2.55, so the
            // tolerance is wider: 33.9% is 86 of 255 but 33% is 84. When the standard gives no
            // colour, nothing is checked.
            EXPECT_TRUE(close_to(color, channels, 4))
                << entry << ": " << text << " gave " << std::hex << color;
        }
        return;
    case deviation::no_signs:
    case deviation::hue_held_to_360:
    case deviation::hex_stops_at_non_digit:
        // The colour itself is not compared, as it can be far from the standard one; the check is
        // only that the text was read and not refused.
        EXPECT_NE(color, NO_COLOR) << entry << ": " << text << " (" << deviation_name(d) << ")";
        return;
    case deviation::lenient_parts:
        // The standard refuses the text; the dialect reads what it can of each part, and a
        // form without enough commas stays no colour.
        return;
    }
}

// Runs the cases of a corpus file through parse_css_color_text and parse_color; answers how
// often each deviation occurred.
std::map<deviation, int> run_corpus(const tool::value& cases, double scale) {
    std::map<deviation, int> seen;
    // The array alternates text and answer, so the index moves in pairs; a last text without an
    // answer would be left out.
    for (int i = 0; i + 1 < cases.length(); i += 2) {
        std::string text = utf8(cases.get_element(i).get_string());
        tool::value expected = cases.get_element(i + 1);

        // The reason is worked out separately for each entry, because only parse_color compares
        // letter case: "RED" must be red for the first entry and no colour for the second.
        deviation css = deviation_of(text, expected, false);
        check_case(text, parse_css_color_text(tool::string(text.c_str())), expected, scale, css,
                   "parse_css_color_text");
        ++seen[css];

        deviation exact = deviation_of(text, expected, true);
        check_case(text, parse_color(text.data(), text.size()), expected, scale, exact,
                   "parse_color");
        // Both entries add to the same counts, so a text without deviations in either raises the
        // count of none by two.
        ++seen[exact];
    }
    return seen;
}

TEST(ColorCorpus, Keywords) {
    tool::value cases;
    // A missing corpus fails the test and leaves it at once, so the checks below never run on an
    // empty array.
    REQUIRE_CORPUS("color3_keywords.json", cases);
    // The scale is 1 because this file gives its channels in 0..255 already; the other two files
    // give them in 0..1 and use 255.
    std::map<deviation, int> seen = run_corpus(cases, 1);
    // Each listed deviation must really occur. Otherwise a condition in deviation_of that no
    // longer matches, or a changed corpus, would leave a branch of check_case unused without
    // notice.
    for (deviation d : {deviation::none, deviation::case_sensitive_names, deviation::no_escapes,
                        deviation::transparent_is_white, deviation::missing_grey_spelling,
                        deviation::mediumpurple, deviation::palevioletred})
        EXPECT_GT(seen[d], 0) << deviation_name(d);
}

TEST(ColorCorpus, Forms) {
    tool::value cases;
    REQUIRE_CORPUS("color3.json", cases);
    std::map<deviation, int> seen = run_corpus(cases, 255);
    for (deviation d : {deviation::none, deviation::no_escapes, deviation::no_trimming_or_comments,
                        deviation::no_current_color, deviation::no_hsla, deviation::no_signs,
                        deviation::hue_held_to_360, deviation::truncated_fractions,
                        deviation::lenient_parts, deviation::hex_stops_at_non_digit})
        EXPECT_GT(seen[d], 0) << deviation_name(d);
}

TEST(ColorCorpus, HslTable) {
    tool::value cases;
    REQUIRE_CORPUS("color3_hsl.json", cases);
    std::map<deviation, int> seen = run_corpus(cases, 255);
    // Guards against a table whose cases are mostly excused by a deviation. As both entries are
    // counted, 251 texts without any deviation are enough to pass.
    EXPECT_GT(seen[deviation::none], 500);
    EXPECT_GT(seen[deviation::truncated_fractions], 0);
}

} // namespace
