// Colours and lengths in scripts: the unit functions and Length class, the Color class, the
// printed and source forms, and the colour parser and HSL conversions they rest on.
#include "quarl_programs.h"

#include "css/values/color_hsl.h"
#include "css/values/color_parser.h"
#include "script/classes/color_length.h"

#include <cstring>

namespace {

using script_test::check_programs;

TEST(UnitFunctions, MakeLengthsInTheScaleOfTheirUnit) {
    // em, dip and mm keep fractions, while px drops them towards zero: 2.7 gives 2 and -2.7 gives
    // -2. em(3000000) would need 3000000000 thousandths; it stops at 2147483647, whose whole part
    // is 2147483. Not-a-number gives 0.
    check_programs({
        {"[em(1.5), px(2.7), px(-2.7), pt(2), pr(50), flex(3), dip(0.25), mm(-1)]",
         "1.5em,2px,-2px,2pt,50%,3%%,0.25dip,-1mm"},
        {"[length(1, #in), cm(1), ex(1), pc(1)].toString()", "1in,1cm,1ex,1pc"},
        {"[em(1.5).toFloat(), em(1.5).toInteger(), px(7).toFloat(), em(-2.5).toInteger()]",
         "1.500000,1,7.000000,-2"},
        {"typeof em(1)", "length"},
        {"px(\"3\")", "error: Wrong type - String(3), expected instance of only integer or float"},
        {"em(true)", "error: Wrong type - "},
        {"px()", "error: Wrong number of arguments"},
        // Magnitudes beyond 32 bits stay at the largest of their sign instead of wrapping.
        {"[em(3000000).toInteger(), em(-3000000).toInteger(), px(1e12).toFloat()]",
         "2147483,-2147483,2147483647.000000"},
        {"px(0.0 / 0.0).toInteger()", "0"},
    });
}

TEST(LengthClass, MakeParseAndUnits) {
    // A unit must be a Symbol that names a length unit, so both the String "em" and the symbol
    // furlong are refused. Text that does not parse gives undefined, or the second argument if
    // there is one; a space before the unit is enough to fail.
    check_programs({
        {"[Length.make(2, #em), length(3, #px), length(1.25, #cm)]", "2em,3px,1.25cm"},
        {"length(2, #as)", "error: Wrong type - as, expected instance of only unit symbol"},
        {"length(2, #furlong)",
         "error: Wrong type - furlong, expected instance of only unit symbol"},
        {"length(2, \"em\")", "error: Wrong type - String(em), expected instance of Symbol"},
        {"length(\"2\", #em)", "error: Wrong type - String(2), expected instance of only integer"},
        {"[em(1).units, pr(1).units, flex(1).units, dip(1).units, px(1).units]",
         "em,pr,flex,dip,px"},
        // A plain number is pixels; a percentage is a pr length.
        {"var a = Length.parse(\"12\"); [a, a.units, a.toInteger()]", "12px,px,12"},
        {"var a = Length.parse(\"50%\"); [a, a.units, a.toInteger()]", "50%,pr,50"},
        {"[Length.parse(\"1.5em\"), Length.parse(\"2*\").units, Length.parse(\"3mm\")]",
         "1.5em,flex,3mm"},
        {"[Length.parse(\"wide\"), Length.parse(\"wide\", px(4)), Length.parse(\"3 em\")]",
         "undefined,4px,undefined"},
        {"[em(1.5).toString(), px(3).toHtmlString(), pr(5).toUrlString()]", "1.5em,3px,5%"},
        // Units are read-only; items are undefined and writes to them are ignored.
        {"var a = em(1); a.units = #px", "error: Attempt to set a read-only property"},
        {"var a = em(1); a[0] = 5; [a[0], a]", "undefined,1em"},
        {"new Length()", "error: Can't create an instance"},
    });
}

TEST(ColorClass, ComponentsKeepTheirLowBitsAndAlphaIsClamped) {
    // Components keep their low 8 bits, so 300 gives 300 - 256 = 44, whereas alpha is clamped. The
    // kind of number matters: the Float 0.5 is a share and gives 127, the Integer 2 is alpha 2
    // itself. The top byte stores 255 minus alpha, here 128 and 253.
    check_programs({
        {"var c = Color.rgba(300, 0, 0); [c.r, c.g, c.b, c.a]", "44,0,0,255"},
        {"var c = color(1, 2, 3); [c.r, c.g, c.b, c.a, c.opacity, c]",
         "1,2,3,255,1.000000,color(1,2,3)"},
        // A Float alpha is a share (TT = 255 - 127), an Integer an alpha.
        {"var c = color(0, 0, 255, 0.5); [c.a, c.toInteger() >>> 24, c]",
         "127,128,color(0,0,255,0.498039)"},
        {"var c = color(0, 0, 0, 2); [c.a, c.toInteger() >>> 24]", "2,253"},
        {"[color(0, 0, 0, 7.5).a, color(0, 0, 0, -1.0).a, color(0, 0, 0, 300).a, color(0, 0, 0, "
         "-4).a]",
         "255,0,255,0"},
        {"color(0, 0, 0, \"x\")",
         "error: Wrong type - String(x), expected instance of only integer"},
        {"color(1.5, 0, 0)", "error: Wrong type - Float(1.500000), expected instance of integer"},
        {"color(1, 2)", "error: Wrong number of arguments"},
        // A colour passes through; a String is parsed.
        {"var c = color(9, 8, 7, 0.5); color(c) === c", "true"},
        {"[color(\"#f80\"), Color.rgba(\"red\"), Color.parse(\"rgba(0,0,255,0.5)\")]",
         "color(255,136,0),color(255,0,0),color(0,0,255,0.498039)"},
        // Text that is no colour gives the parser's "no colour" value.
        {"var c = Color.parse(\"nonsense\"); [c.toInteger() === 0xFF000000, c.a]", "true,0"},
        {"typeof color(1, 2, 3)", "color"},
        {"var c = color(1, 2, 3); c.r = 5", "error: Attempt to set a read-only property"},
        {"new Color()", "error: Can't create an instance"},
    });
}

TEST(ColorClass, HueModelsAndTint) {
    // The lightness of (10, 200, 30) is half of 200 + 10, that is 105 of 255 or 0.411765; used as
    // a single value, the call gives this last result. The halving drops the fraction, so pure red
    // gives 127 of 255. The value is divided by 256, hence 0.996094 for full blue. A tint argument
    // that is not a number counts as no change.
    check_programs({
        // Both names run the HSV conversion.
        {"[Color.hsl(120, 1, 1), Color.hsv(120, 1, 1), Color.hsl(0, 0, 0.5, 0.5)]",
         "color(0,255,0),color(0,255,0),color(127,127,127,0.498039)"},
        {"Color.hsl(200, 0.5, 0.8) === Color.hsv(200, 0.5, 0.8)", "true"},
        {"var (h, s, l) = color(255, 0, 0).toHSL(); [h, s, l]", "0.000000,1.000000,0.498039"},
        {"var (h, s, v) = color(0, 0, 255).toHSV(); [h, s, v]", "240.000000,1.000000,0.996094"},
        // Black, like every grey, has no hue: -1.
        {"var (h, s, v) = color(0, 0, 0).toHSV(); [h, s, v]", "-1.000000,0.000000,0.000000"},
        {"color(10, 200, 30).toHSL()", "0.411765"},
        // Lightness change 1 is white whatever the colour; the result is opaque.
        {"[color(10, 200, 30).tint(1), color(0, 0, 0, 0.25).tint(1), color(9, 9, 9).tint(5)]",
         "color(255,255,255),color(255,255,255),color(255,255,255)"},
        {"[color(10, 200, 30).tint(-1), color(128, 128, 128).tint(-0.5)]",
         "color(0,0,0),color(64,64,64)"},
        // No lightness change and saturation -1: the grey of the same lightness.
        {"var g = color(10, 200, 30, 0.5).tint(0, -1); [g.r == g.g && g.g == g.b, g.r, g.a]",
         "true,105,255"},
        {"color(10, 200, 30).tint(0)", "color(10,200,30)"},
        {"color(10, 200, 30).tint(0.0 / 0.0, 0.0 / 0.0)", "color(10,200,30)"},
    });
}

TEST(ColorClass, TextsAndNumbers) {
    // Red is the lowest byte, so (1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121. Half transparent
    // black has 128 in the top byte, and read as a signed number that is negative. The default
    // form leaves alpha out, and a symbol that names no form gives empty text.
    check_programs({
        {"var c = color(255, 8, 0, 0.5); [c.toString(), c.toString(#RGB), c.toHtmlString(#rgb),"
         " c.toUrlString(#rgba)]",
         "#ff0800,#ff0800,rgb(255,8,0),rgba(255,8,0,0.498039)"},
        {"color(1, 2, 3).toString(#RGBA)", ""},
        {"color(1, 2, 3).toString(\"#rgb\")",
         "error: Wrong type - String(#rgb), expected instance of Symbol"},
        {"var c = color(1, 2, 3); [c.toInteger(), c.toFloat()]", "197121,197121.000000"},
        {"color(0, 0, 0, 0.5).toFloat()", "-2147483648.000000"},
    });
}

TEST(ColorAndLength, SourceForms) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    // em, dip and in are stored in thousandths, so 1500 is written 1.500; px, pr and flex are
    // stored whole. Codes 6 and 14 are no units and get the placeholder text. A colour is written
    // with a fourth argument only when its top byte is not 0.
    struct row {
        qrl::value v;
        const char* form;
    } rows[] = {
        {qrl::make_length(1500, 1), "em(1.500)"},
        {qrl::make_length(-250, 13), "dip(-0.250)"},
        {qrl::make_length(INT32_MIN, 8), "in(-2147483.648)"},
        {qrl::make_length(3, 7), "px(3)"},
        {qrl::make_length(50, 3), "pr(50)"},
        {qrl::make_length(2, 4), "flex(2)"},
        {qrl::make_length(0, 6), "{not a length unit}"},
        {qrl::make_length(5, 14), "{not a length unit}"},
        {qrl::make_color(0x00030201), "color(1,2,3)"},
        {qrl::make_color(0xFF030201), "color(1,2,3,0.000000)"},
    };
    // Both writers report success even for a code that is no unit, as the placeholder counts as
    // output.
    for (const row& r : rows) {
        qrl::string_stream out;
        if (qrl::is_color(r.v))
            EXPECT_TRUE(qrl::write_color_source(out, r.v));
        else
            EXPECT_TRUE(qrl::write_length_source(out, r.v));
        // The std::string on one side makes this a comparison of contents; two plain character
        // pointers would be compared by address.
        EXPECT_EQ(tool::to_utf8(out.to_ustring()).c_str(), std::string(r.form));
    }
    // The printed form falls back to the same placeholder as the source form.
    EXPECT_EQ(script_test::quarl_printed(*vm, qrl::make_length(0, 6)), "{not a length unit}");
}

uint32_t parsed(const char* text) {
    return parse_color(text, std::strlen(text));
}

TEST(ColorParser, FormsAndNames) {
    // The result holds 255 minus alpha in the top byte, then blue, green and red. "#f808" doubles
    // each digit, so alpha is 0x88 and the top byte 0xFF - 0x88 = 0x77. Text that is refused gives
    // 0xFF000000.
    struct row {
        const char* text;
        uint32_t color;
    } rows[] = {
        {"#f80", 0x000088FF},
        {"#f808", 0x770088FF},
        {"#ff8800", 0x000088FF},
        {"#FF880080", 0x7F0088FF},
        {"#12345", 0xFF000000},
        {"#", 0xFF000000},
        {"#fz0", 0x000000FF},
        {"rgb(255,0,0)", 0x000000FF},
        {"rgb(100%,50%,0)", 0x00007FFF},
        {"rgb(300,-5,0)", 0x000000FF},
        {"rgb( 1, 2 ,3)", 0x00030201},
        {"rgba(0,0,255,0.5)", 0x80FF0000},
        {"rgba(0,0,255)", 0xFF000000},
        {"rgba(0,0,255,7)", 0x00FF0000},
        {"rgb(1,2)", 0xFF000000},
        {"rgb()", 0xFF000000},
        {"hsl(0,100,50)", 0x000000FF},
        {"hsl(120,100,50)", 0x0000FF00},
        {"hsl(120%,100%,50%)", 0x0000FF00},
        {"hsv(0,0,50)", 0x007F7F7F},
        {"red", 0x000000FF},
        {"Red", 0xFF000000},
        {"lightgrey", 0x00D3D3D3},
        {"lightgray", 0xFF000000},
        {"mediumpurple", 0x00D87093},
        {"feldspar", 0x007592D1},
        {"transparent", 0xFFFFFFFF},
        {"invert", 0xFF000021},
        {"window", 0xFF000005},
        {"threedlightshadow", 0xFF000020},
        {"", 0xFF000000},
        {" red", 0xFF000000},
    };
    // Unlike the script function, rgb() clamps: 300 becomes 255 and -5 becomes 0. A bad hex digit
    // counts as 0, but a wrong number of digits is refused. Names must match exactly, so "Red" and
    // " red" fail. "window" and "invert" also have 0xFF on top but differ from the refusal in the
    // low byte.
    for (const row& r : rows)
        EXPECT_EQ(parsed(r.text), r.color) << r.text;
    // UTF-16 text: a unit beyond ASCII matches nothing.
    EXPECT_EQ(parse_color(u"navy", 4), 0x00800000u);
    // The length counts UTF-16 units, and the accented letter is a single one, so 4 is right here
    // too.
    EXPECT_EQ(parse_color(u"n\u00e4vy", 4), 0xFF000000u);
}

// Steps of 15 from 0 to 255 give 18 levels a channel, so 5832 colours are tried, with black, white
// and the greys between them included.
TEST(ColorParser, HslRoundTripsKeepTheChannels) {
    // A spread of colours, greys among them, survive from_rgb and back within three steps.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                hsl_color hsl;
                // Saturation has to stay within 0 and 1 for greys as well, where the channels do
                // not differ and a division by their spread would fail.
                hsl.from_rgb(uint8_t(r), uint8_t(g), uint8_t(b));
                EXPECT_GE(hsl.s, 0);
                EXPECT_LE(hsl.s, 1);
                uint8_t red, green, blue;
                hsl_to_rgb(hsl.h, hsl.s, hsl.l, red, green, blue);
                // The conversions round, so a channel may come back slightly off; 3 is the largest
                // difference accepted.
                EXPECT_NEAR(red, r, 3) << r << "," << g << "," << b;
                EXPECT_NEAR(green, g, 3) << r << "," << g << "," << b;
                EXPECT_NEAR(blue, b, 3) << r << "," << g << "," << b;
            }
    uint8_t red, green, blue;
    hsl_to_rgb(-120, 1, 0.5, red, green, blue); // -120 is 240: blue
    // The bytes are widened to int so that a failure prints numbers and not characters.
    EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({0, 0, 255}));
}

} // namespace
