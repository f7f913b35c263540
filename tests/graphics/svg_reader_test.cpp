// The SVG reader's scanning side: markup tokens, entity references, numbers, path data,
// transform lists, style declarations and the errors that end a parse.
#include "graphics/svg/svg_parser.h"
#include "tests/graphics/svg_fixture.h"

#include <gtest/gtest.h>

#include <agg_trans_affine.h>

#include <string>
#include <vector>

namespace {

using agg_svg::markup_scanner;

// The tokens of a document, one word each: "<name", "name=value", ">", "/" (element end).
std::string tokens(const std::string& text) {
    markup_scanner scanner(text.data(), text.size());
    std::string out;
    // The bound turns a scanner that fails to reach its end into a failed comparison instead of a
    // hanging test.
    for (int guard = 0; guard < 1000; ++guard) {
        markup_scanner::token t = scanner.next();
        if (t == markup_scanner::TOKEN_END) break;
        if (!out.empty()) out += ' ';
        switch (t) {
        case markup_scanner::TOKEN_ELEMENT_START:
            out += "<" + scanner.tag_name();
            break;
        case markup_scanner::TOKEN_ATTRIBUTE:
            out += scanner.attribute_name() + "=" + scanner.attribute_value();
            break;
        case markup_scanner::TOKEN_START_TAG_END:
            out += ">";
            break;
        // The remaining token is the element end. An empty element and a closing tag both give it,
        // and an empty element gives no ">" before it, so "<rect/>" becomes "<rect /".
        default:
            out += "/";
            break;
        }
    }
    return out;
}

// Shared by two tests: expected is the whole token text in the first, and the value of the first
// attribute in the second.
struct token_case {
    const char* text;
    const char* expected;
};

TEST(SvgMarkup, TokensOfTagsAttributesAndSkippedMarkup) {
    // In the first case the last two slashes are the end of rect and the end of svg. An attribute
    // without a value yields an empty one, as in "flag=". A faulty attribute is dropped whole, so
    // "<g a='1<'/>" leaves only "<g".
    const token_case cases[] = {
        {"<svg width='10' height=\"20\"><rect/></svg>", "<svg width=10 height=20 > <rect / /"},
        {"<a b=\"it's\" c='say \"x\"'/>", "<a b=it's c=say \"x\" /"},
        {"<a bare=1 flag/>", "<a bare=1 flag= /"},
        {"<a x = '1' >", "<a x=1 >"},
        {"<?xml version='1.0'?><!-- <rect/> --><svg/>", "<svg /"},
        {"<![CDATA[ <rect/> ]]><g/>", "<g /"},
        {"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x>y\"><svg/>", "<svg /"},
        {"<!DOCTYPE svg [ <!ENTITY a \"]>\"> <!ENTITY b '<rect/>'> ]><g/>", "<g /"},
        {"text & more <g></g >", "<g > /"},
        // Malformed markup stops the scan quietly, keeping the tokens before.
        {"<g></g x><rect/>", "<g >"},
        {"<g a='1' / ><rect/>", "<g a=1"},
        {"<g a='1<'/>", "<g"},
        {"<g a='unterminated", "<g"},
        {"<g", ""},
    };
    for (const token_case& c : cases)
        EXPECT_EQ(tokens(c.text), c.expected) << c.text;
    // A 0 byte ends the input.
    EXPECT_EQ(tokens(std::string("<g>\0<rect/>", 11)), "<g >");
}

TEST(SvgMarkup, EntityReferencesInValues) {
    // Decimal and hexadecimal references both decode: 65 is A and x42 is B. A reference needs its
    // semicolon, so "&amp" at the end of a value stays as written, and unquoted values are decoded
    // like quoted ones.
    const token_case cases[] = {
        {"<a v='&amp;&lt;&gt;&quot;&apos;'/>", "&<>\"'"},
        {"<a v='&#65;&#x42;'/>", "AB"},
        // Above 255 the character's UTF-8 bytes, not its low byte.
        {"<a v='&#x2014;'/>", "\xE2\x80\x94"},
        {"<a v='&#x1F600;'/>", "\xF0\x9F\x98\x80"},
        {"<a v='&mdash;'/>", "\xE2\x80\x94"},
        // References that do not decode stay literal; entity declarations are never expanded.
        {"<a v='&lol9;'/>", "&lol9;"},
        {"<a v='a & b'/>", "a & b"},
        {"<a v='&amp'/>", "&amp"},
        {"<a v='&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;'/>",
         "&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"},
        {"<a v=x&amp;y/>", "x&y"},
    };
    for (const token_case& c : cases) {
        std::string text = c.text;
        markup_scanner scanner(text.data(), text.size());
        // The value belongs to the current token, so the scanner must stand on the attribute
        // before it is read; a wrong token ends the test here.
        ASSERT_EQ(scanner.next(), markup_scanner::TOKEN_ELEMENT_START) << c.text;
        ASSERT_EQ(scanner.next(), markup_scanner::TOKEN_ATTRIBUTE) << c.text;
        EXPECT_EQ(scanner.attribute_value(), c.expected) << c.text;
    }
}

TEST(SvgMarkup, LongNamesAreCutAndLinesCounted) {
    std::string name(300, 'n');
    // The line breaks do two jobs: they separate the names from what follows, and they are the
    // lines counted below.
    std::string text = "<" + name + "\n" + name + "='v'\n/>";
    markup_scanner scanner(text.data(), text.size());
    ASSERT_EQ(scanner.next(), markup_scanner::TOKEN_ELEMENT_START);
    EXPECT_EQ(scanner.tag_name().size(), 127u);
    ASSERT_EQ(scanner.next(), markup_scanner::TOKEN_ATTRIBUTE);
    // Getting an attribute here shows that the scanner consumed all 300 characters of the tag name
    // and cut only what it stored; leftovers would have been scanned as something else.
    EXPECT_EQ(scanner.attribute_name().size(), 127u);
    EXPECT_EQ(scanner.next(), markup_scanner::TOKEN_ELEMENT_END);
    // Counting starts at 1, and two line breaks come before the closing "/>".
    EXPECT_EQ(scanner.line(), 3);
    EXPECT_EQ(scanner.next(), markup_scanner::TOKEN_END);
}

// The consumed field is how far the scan moves its pointer, 0 when it fails. The value is compared
// only when ok is true.
struct number_case {
    const char* text;
    bool ok;
    double value;
    int consumed;
};

TEST(SvgNumbers, Grammar) {
    // The scan takes the longest number at the start and leaves the rest to the caller: "10px"
    // stops before the unit and "0.5.5" before the second point. Too small a value is accepted as
    // zero ("1e-400"), while too large a one is refused. Leading blanks are not skipped.
    const number_case cases[] = {
        {"10", true, 10, 2},
        {"-2.5", true, -2.5, 4},
        {"+.5", true, 0.5, 3},
        {"5.", true, 5, 2},
        {"1e3", true, 1000, 3},
        {"1.5E-2", true, 0.015, 6},
        {"2e", true, 2, 1},   // an exponent without digits is not consumed
        {"2e+x", true, 2, 1}, //
        {"10px", true, 10, 2},
        {"0.5.5", true, 0.5, 3},
        {"1e-400", true, 0, 6},
        {".", false, 0, 0},
        {"-", false, 0, 0},
        {"e5", false, 0, 0},
        {" 1", false, 0, 0},
        // The exponent saturates; a value that is not finite is not a number.
        {"1e400", false, 0, 0},
        {"1e99999999999999999999", false, 0, 0},
    };
    for (const number_case& c : cases) {
        // The scan advances this pointer itself, so the start is kept in the case to measure the
        // distance.
        const char* p = c.text;
        const char* end = p + std::char_traits<char>::length(p);
        double v = -1;
        bool ok = agg_svg::number_scanner::scan(p, end, v);
        EXPECT_EQ(ok, c.ok) << c.text;
        // Checked for failures too: a refused number must leave the pointer where it was, even
        // after digits were read, as with "1e400".
        EXPECT_EQ(int(p - c.text), c.consumed) << c.text;
        if (ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // 400 nines are about 1e400, past the largest double of about 1.8e308, so plain digits
    // overflow without an exponent.
    std::string digits(400, '9');
    const char* p = digits.data();
    double v;
    EXPECT_FALSE(agg_svg::number_scanner::scan(p, p + digits.size(), v)) << "overflowing digits";
}

// The vertices of a canvas path as "M x y", "L x y", "C x y" (curve points) and "Z".
std::string path_text(agg2d& canvas) {
    std::string out;
    agg::path_storage& path = canvas.path();
    for (unsigned i = 0; i < path.total_vertices(); ++i) {
        double x, y;
        unsigned cmd = path.vertex(i, &x, &y);
        if (!out.empty()) out += ' ';
        // Tested first because a closing entry is written without a point; its coordinates are
        // ignored.
        if (agg::is_end_poly(cmd)) {
            out += "Z";
            continue;
        }
        char buffer[64];
        // Whatever is neither a move nor a line prints as C, control points and end points alike.
        // A cubic curve therefore gives three entries and a quadratic one two.
        const char* letter = agg::is_move_to(cmd) ? "M" : agg::is_line_to(cmd) ? "L" : "C";
        std::snprintf(buffer, sizeof buffer, "%s%g,%g", letter, x, y);
        out += buffer;
    }
    return out;
}

// The expected text is the path left on the canvas, also when the scan ends with an error, so both
// fields are checked for each case.
struct path_case {
    const char* data;
    const char* expected;
    int error; // -1: none, else the parse error's code
};

TEST(SvgPathData, Commands) {
    // Smooth commands mirror the last control point about the current point. After "C0 1 2 3 4 4",
    // S starts with (2*4-2, 2*4-3) = (6,5); after "Q5 5 10 0", T uses (2*10-5, 0-5) = (15,-5).
    // Extra pairs after a move are lines, and after Z a relative move counts from the start of the
    // closed figure, so "m1 1" lands on (1,1).
    const path_case cases[] = {
        {"M10 10 20 10 20 20z", "M10,10 L20,10 L20,20 Z", -1},
        {"m5,5 l10,0 0,10", "M5,5 L15,5 L15,15", -1},
        {"M1 1 m2 2", "M1,1 M3,3", -1},
        {"M0 0 H10 V5 h-4 v2", "M0,0 L10,0 L10,5 L6,5 L6,7", -1},
        {"M0 0 L10 0 L10 10 Z m1 1 l1 0", "M0,0 L10,0 L10,10 Z M1,1 L2,1", -1},
        {"M0,0C1,2 3,4 5,6", "M0,0 C1,2 C3,4 C5,6", -1},
        {"M0,0c1,2 3,4 5,6", "M0,0 C1,2 C3,4 C5,6", -1},
        {"M0 0 C0 1 2 3 4 4 S8 8 9 9", "M0,0 C0,1 C2,3 C4,4 C6,5 C8,8 C9,9", -1},
        {"M0 0 C0 1 2 3 4 4 s4 4 5 5", "M0,0 C0,1 C2,3 C4,4 C6,5 C8,8 C9,9", -1},
        {"M0 0 Q5 5 10 0", "M0,0 C5,5 C10,0", -1},
        {"M0 0 q5 5 10 0", "M0,0 C5,5 C10,0", -1},
        {"M0 0 Q5 5 10 0 T20 0", "M0,0 C5,5 C10,0 C15,-5 C20,0", -1},
        {"M0 0 Q5 5 10 0 t10 0", "M0,0 C5,5 C10,0 C15,-5 C20,0", -1},
        {"M1-2-3.5.5", "M1,-2 L-3.5,0.5", -1},
        // Cut short: the commands before stay.
        {"M10 10 L20 20 L30", "M10,10 L20,20", 0},
        {"M10 10 X20 20", "M10,10", 2},
        {"10 10", "", 2},
        {"M0 0 z 5 5", "M0,0 Z", 2},
    };
    for (const path_case& c : cases) {
        std::vector<uint8_t> pixels(16 * 16 * 4);
        // Each case gets its own canvas, since the scanner adds to the path and an earlier case
        // would show up in the text.
        agg2d canvas;
        canvas.attach(pixels.data(), 16, 16, 64);
        int error = -1;
        const char* end = c.data + std::char_traits<char>::length(c.data);
        try {
            // Commands reach the path as they are read. That is why "M10 10 L20 20 L30" fails with
            // code 0 and still leaves the move and the first line.
            agg_svg::path_data_scanner::scan(canvas, c.data, end);
        } catch (const agg_svg::parse_exception& e) {
            error = int(e.code());
        }
        EXPECT_EQ(error, c.error) << c.data;
        EXPECT_EQ(path_text(canvas), c.expected) << c.data;
    }
}

TEST(SvgPathData, ArcsEndAtTheirPointWithFlagsAboveOneTenth) {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // The second list uses the relative form and 0.2 as its large-arc flag. Both start at the
    // origin with radius 5 and a chord of 10, a half circle, so they must end at the same point.
    for (const char* data : {"M0 0 A5 5 0 0 1 10 0", "M0 0 a5 5 0 0.2 1 10 0"}) {
        agg2d canvas;
        canvas.attach(pixels.data(), 16, 16, 64);
        const char* end = data + std::char_traits<char>::length(data);
        agg_svg::path_data_scanner::scan(canvas, data, end);
        double x, y;
        canvas.path().last_vertex(&x, &y);
        EXPECT_NEAR(x, 10, 1e-9) << data;
        EXPECT_NEAR(y, 0, 1e-9) << data;
        // A straight line to the end point would give only two vertices, so this shows that a
        // curve was added.
        EXPECT_GT(canvas.path().total_vertices(), 3u) << data;
    }
}

// A transform list, applied by the parser to a canvas's user transform, maps (1, 1) here.
void transformed(const std::string& list, double& x, double& y) {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    agg2d canvas;
    canvas.attach(pixels.data(), 16, 16, 64);
    agg_svg::parser reader(canvas);
    // The start tag is complete but the group stays open, so no end tag comes between applying the
    // list and reading the transform.
    std::string doc = "<g transform='" + list + "'>";
    reader.parse(doc.data(), doc.size());
    x = 1;
    y = 1;
    // The point is changed in place, which is why x and y are set to 1 first.
    canvas.user_transform().transform(&x, &y);
}

struct transform_case {
    const char* list;
    double x, y;
};

TEST(SvgTransforms, AppliedInTheOrderWritten) {
    // The last entry in a list acts on the point first: "translate(10) scale(2)" gives 1*2+10 =
    // 12, the reverse order (1+10)*2 = 22. A single argument leaves y alone in translate but
    // scales both axes in scale. "rotate(90 1 0)" turns about (1,0): the offset (0,1) becomes
    // (-1,0), and adding the centre back gives (0,0).
    const transform_case cases[] = {
        {"translate(10) scale(2)", 12, 2},
        {"scale(2) translate(10)", 22, 2},
        {"translate(10,5)", 11, 6},
        {"translate( 10 , 5 ) , scale(3 2)", 13, 7},
        {"scale(2,3)", 2, 3},
        {"matrix(1 0 0 1 5 6)", 6, 7},
        {"matrix(0,1,-1,0,0,0)", -1, 1},
        {"rotate(90)", -1, 1},
        {"rotate(90 1 0)", 0, 0},
        {"skewX(45)", 2, 1},
        {"skewY(45)", 1, 2},
        {"", 1, 1},
    };
    for (const transform_case& c : cases) {
        double x, y;
        transformed(c.list, x, y);
        // Rotations and skews go through trigonometric functions, so exact equality would be too
        // strict.
        EXPECT_NEAR(x, c.x, 1e-6) << c.list;
        EXPECT_NEAR(y, c.y, 1e-6) << c.list;
    }
}

TEST(SvgTransforms, MalformedListsEndTheParse) {
    // The faults are a missing or unclosed bracket, an unknown name, a wrong number of arguments
    // and text after the list. The count is strict: two for rotate or three for translate is
    // refused, not cut or padded.
    for (const char* list : {"translate", "translate(1", "move(1)", "rotate(1 2)", "scale()",
                             "translate(1 2 3)", "matrix(1 2 3)", "scale(2) x"}) {
        std::string doc = std::string("<svg><g transform='") + list + "'/></svg>";
        EXPECT_EQ(svg_test::parse_error(doc), 2) << list;
    }
}

// The 102 is the fixture's 100 plus the render error's own code 2, which keeps the two exception
// types apart in one number.
struct error_case {
    const char* document;
    int error; // -1 none; 0..2 parse error codes; 102 the render error
};

TEST(SvgValues, ErrorsThatEndTheParse) {
    // Code 2 marks text that cannot be read, 102 a value that reads well but cannot be used or is
    // missing: a miter limit of 'x' against 0.5, or a rectangle without height. An outside url in
    // fill is refused while an unknown local id is accepted. Path data cut short does not end the
    // document, although the path scanner alone reports code 0 for it.
    const error_case cases[] = {
        {"<rect width='10px' height='10%'/>", -1},
        {"<rect width=' 10' height='10'/>", 2},
        {"<rect width='' height='10'/>", 2},
        {"<rect fill='url(http://example.com/a.svg)' width='1' height='1'/>", 2},
        {"<rect fill='url(#nowhere)' width='1' height='1'/>", -1},
        {"<rect fill='nocolor' width='1' height='1'/>", 2},
        {"<rect fill='inherit' stroke='currentColor' color='inherit' width='1' height='1'/>", -1},
        {"<rect fill-rule='round' width='1' height='1'/>", 2},
        {"<rect stroke-linecap='round' stroke-linejoin='bevel' width='1' height='1'/>", -1},
        {"<rect stroke-linejoin='square' width='1' height='1'/>", 2},
        {"<rect stroke-miterlimit='0.5' width='1' height='1'/>", 102},
        {"<rect stroke-miterlimit='x' width='1' height='1'/>", 2},
        {"<rect opacity='x' width='1' height='1'/>", 2},
        {"<rect stroke-dasharray='what ever' stroke-dashoffset='?' width='1' height='1'/>", -1},
        {"<rect style='fill : red ; stroke: blue;' width='1' height='1'/>", -1},
        {"<rect style='fill red' width='1' height='1'/>", 2},
        {"<rect style='fill:' width='1' height='1'/>", 2},
        {"<rect style=':red' width='1' height='1'/>", 2},
        {"<rect style='unknown: 1;;' width='1' height='1'/>", -1},
        {"<svg viewBox='0 0 10'/>", 2},
        {"<svg viewBox='0,0,10,10,99'/>", -1},
        {"<svg preserveAspectRatio=''/>", 2},
        {"<svg preserveAspectRatio='xMinYMax slice'/>", -1},
        {"<svg preserveAspectRatio='none meet'/>", -1},
        {"<svg preserveAspectRatio='xMidYMid cut'/>", 2},
        {"<svg preserveAspectRatio='middle'/>", 2},
        {"<svg width='-1'></svg>", 102},
        {"<svg width='-1'/>", -1}, // an empty element has no start-tag end
        {"<svg viewBox='0 0 -1 5'>", 102},
        {"<rect width='10'/>", 102},
        {"<rect width='10' height='-1'/>", 102},
        {"<rect width='10' height='10' rx='-1'/>", 102},
        {"<circle/>", 102},
        {"<circle r='-1'/>", 102},
        {"<ellipse rx='1'/>", 102},
        {"<linearGradient id='g'><stop stop-color='red'/></linearGradient>", 102},
        {"<stop offset='x'/>", 2},
        {"<stop offset='1' stop-color='bad'/>", 2},
        {"<path d='M0 0 L 10'/><rect width='1' height='1'/>", -1},
        {"<polyline points='0,0 10,10 20'/>", -1},
        {"<image href='file:///etc/passwd' width='1' height='1'/><text x='1'>hi</text>", -1},
    };
    // Each document is parsed by a new parser on a new canvas, so no state passes from one case to
    // the next.
    for (const error_case& c : cases)
        EXPECT_EQ(svg_test::parse_error(c.document), c.error) << c.document;
}

} // namespace
