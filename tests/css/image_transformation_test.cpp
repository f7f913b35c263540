// The image-transformation property: chains read from declaration values, the continuation
// mark, argument ranges, every failure message emptying the chain, equality of chains, text
// forms, text_to_value, and the filters applied to small images checked by pixels.
#include "css/values/image_transformations.h"

#include "core/tool_debug.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_value_lists.h"
#include "css/values/image_filter_kinds.h"
#include "dom/html_writer.h"
#include "platform/user32/user32.h"
#include "tests/graphics/image_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace html;
using fixtures::bgrt;
using fixtures::pixel_at;

std::u16string wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

std::string text_of(const image_filter& f) {
    tool::array<uint8_t> bytes;
    ostream_buffer out(bytes);
    f.write_text(out);
    return std::string(reinterpret_cast<const char*>(bytes.head()), size_t(bytes.size()));
}

// The texts of a chain joined by blanks.
std::string chain_text(const image_filter* f) {
    std::string out;
    for (; f; f = f->next.ptr())
        out += (out.empty() ? "" : " ") + text_of(*f);
    return out;
}

class ImageTransformations : public ::testing::Test {
protected:
    void SetUp() override { tool::setup_debug_output(this, &ImageTransformations::receive); }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        static_cast<ImageTransformations*>(parameter)->messages += char(character);
    }

    // The layer after reading the value as a declaration's.
    image_layer read(const std::string& value) {
        std::u16string w = wide(value + ";");
        css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), nullptr, "u", "k", 1);
        tool::array<tool::value> items;
        bool important = false;
        EXPECT_TRUE(parse_css_values(parser, items, important, nullptr, false)) << value;
        image_layer layer;
        parse_image_transformation_list(layer, value_list(items.head(), items.size()));
        return layer;
    }

    std::string messages;
};

struct transformation_case {
    const char* value;
    const char* chain;   // the text of the chain read
    const char* message; // the debug output
};

TEST_F(ImageTransformations, FunctionsArgumentsAndMessages) {
    const transformation_case cases[] = {
        {"hue(red)", "hue(0)", ""},
        {"hue(gray)", "hue(-1)", ""},
        {"hue(90)", "hue(90)", ""},
        {"hue(90.7)", "hue(90)", ""},
        {"hue('lime')", "hue(120)", ""},
        {"contrast-brightness-gamma(2, -1, 5)", "contrast-brightness-gamma(1.0,0.0,4.0)", ""},
        {"contrast-brightness-gamma(0.25, 0.75, 2.5)", "contrast-brightness-gamma(0.2,0.8,2.5)",
         ""},
        {"contrast(0.8)", "contrast-brightness-gamma(0.8,0.5,1.0)", ""},
        {"brightness(3)", "contrast-brightness-gamma(0.5,1.0,1.0)", ""},
        {"gamma(5)", "contrast-brightness-gamma(0.5,0.5,1.0)", ""},
        {"opacity(0.5)", "opacity(0.500000)", ""},
        {"opacity(128)", "opacity(0.501961)", ""},
        {"colorize(red)", "colorize(rgb(255,0,0))", ""},
        {"colorize('#00ff00')", "colorize(rgb(0,255,0))", ""},
        {"color-schema(blue)", "color-schema(rgb(0,0,255))", ""},
        {"color-schema(red, lime, blue, black, white)",
         "color-schema(rgb(255,0,0),rgb(0,255,0),rgb(0,0,255),rgb(0,0,0),rgb(255,255,255))", ""},
        {"flip-x() flip-y()", "flip-x() flip-y()", ""},
        {"flip-x(1, 2)", "flip-x()", ""},
        {"none", "none", ""},
        // Values that are not functions give nothing, silently.
        {"12px", "", ""},
        {"blur(2)", "", "CSS ERROR image-transformation, function 'blur' is not supported\n"},
        {"Hue(90)", "", "CSS ERROR image-transformation, function 'Hue' is not supported\n"},
        {"color-schema(red, blue)", "",
         "CSS ERROR image-transformation, color-schema() function: wrong number of arguments - "
         "either 1 or 5\n"},
        {"color-schema(3px)", "",
         "CSS ERROR image-transformation, color-schema() function: bad color value\n"},
        {"color-schema(red, lime, 3px, black, white)", "",
         "CSS ERROR image-transformation, color-schema() function: bad color value\n"},
        {"contrast-brightness-gamma(1, 2)", "",
         "CSS ERROR image-transformation, contrast-brightness-gamma() function: wrong number of "
         "arguments - 3\n"},
        {"contrast()", "",
         "CSS ERROR image-transformation, contrast() function: wrong number of arguments - 1\n"},
        {"brightness(1, 2)", "",
         "CSS ERROR image-transformation, brightness() function: wrong number of arguments - 1\n"},
        {"gamma(1, 2)", "",
         "CSS ERROR image-transformation, gamma() function: wrong number of arguments - 1\n"},
        {"colorize(nothing)", "",
         "CSS ERROR image-transformation, colorize() function: bad color value: nothing\n"},
        {"colorize(red, blue)", "",
         "CSS ERROR image-transformation, colorize() function: wrong number of arguments - 1\n"},
        {"hue(half)", "",
         "CSS ERROR image-transformation, hue() function: bad color value: half\n"},
        {"hue(1, 2)", "",
         "CSS ERROR image-transformation, hue() function: wrong number of arguments - 1\n"},
        {"opacity(half)", "",
         "CSS ERROR image-transformation, opacity() function: bad opacity value\n"},
        {"opacity(1, 2)", "", ""},
        // A failure empties the whole chain, the items before it included.
        {"flip-x() blur(2) flip-y()", "",
         "CSS ERROR image-transformation, function 'blur' is not supported\n"},
    };
    for (const transformation_case& c : cases) {
        messages.clear();
        image_layer layer = read(c.value);
        EXPECT_EQ(chain_text(layer.transformation.ptr()), c.chain) << c.value;
        EXPECT_EQ(messages, c.message) << c.value;
    }
}

TEST_F(ImageTransformations, ContinuationMark) {
    image_layer layer = read("~ hue(red)");
    EXPECT_EQ(layer.transformation_continues, 1u);
    ASSERT_TRUE(layer.transformation);
    EXPECT_EQ(layer.transformation->kind(), 5);
    EXPECT_FLOAT_EQ(static_cast<image_filter_node*>(layer.transformation.ptr())->number(0), 0);
    EXPECT_EQ(layer.transformation->next.ptr(), nullptr);
    // A failing item clears the mark as well.
    layer = read("~ hue(red) blur(1)");
    EXPECT_EQ(layer.transformation_continues, 0u);
    EXPECT_FALSE(layer.transformation);
}

TEST_F(ImageTransformations, SystemColourSchema) {
    image_layer layer = read("color-schema(system)");
    ASSERT_TRUE(layer.transformation);
    EXPECT_EQ(layer.transformation->kind(), 1);
    EXPECT_EQ(layer.transformation->colour_count(), 5);
    auto* node = static_cast<image_filter_node*>(layer.transformation.ptr());
    const int numbers[5] = {21, 16, 15, 22, 20};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(node->colour(i), uint32_t(GetSysColor(numbers[i])) & 0xFFFFFF) << i;
}

TEST_F(ImageTransformations, EqualChainsCompareElementByElement) {
    image_layer a = read("hue(90) opacity(0.5) color-schema(red, lime, blue, black, white)");
    image_layer b = read("hue(90) opacity(0.5) color-schema(red, lime, blue, black, white)");
    image_layer c = read("hue(90) opacity(0.25) color-schema(red, lime, blue, black, white)");
    auto chains_equal = [](const image_filter* x, const image_filter* y) {
        for (; x && y; x = x->next.ptr(), y = y->next.ptr())
            if (!x->equals(*y)) return false;
        return !x && !y;
    };
    EXPECT_TRUE(chains_equal(a.transformation.ptr(), b.transformation.ptr()));
    EXPECT_FALSE(chains_equal(a.transformation.ptr(), c.transformation.ptr()));
    // One colour against five: same kind, other colour count.
    image_layer one = read("color-schema(red)");
    image_layer five = read("color-schema(red, red, red, red, red)");
    EXPECT_FALSE(one.transformation->equals(*five.transformation));
    EXPECT_TRUE(read("flip-x()").transformation->equals(*read("flip-x(1)").transformation));
    EXPECT_FALSE(read("flip-x()").transformation->equals(*read("flip-y()").transformation));
}

TEST_F(ImageTransformations, TextToValue) {
    EXPECT_TRUE(text_to_value("none").is_nothing());
    tool::value px = text_to_value("12px");
    EXPECT_EQ(px.type(), uint32_t(tool::type_integer));
    EXPECT_EQ(px.units(), uint32_t(unit_px));
    EXPECT_EQ(px.get_int(), 12);
    tool::value colour = text_to_value("#0000ff");
    EXPECT_TRUE(colour.is_color());
    EXPECT_EQ(uint32_t(colour.get_int()), 0xFF0000u);
    tool::value word = text_to_value("word");
    EXPECT_TRUE(word.is_string());
    EXPECT_EQ(word.get_string(), u"word");
    tool::value percent = text_to_value("50%");
    EXPECT_EQ(percent.units(), uint32_t(unit_percent));
    EXPECT_EQ(percent.get_int(), 50);
}

TEST_F(ImageTransformations, AppliedToPixels) {
    const uint32_t left = bgrt(10, 20, 30, 0), right = bgrt(200, 100, 50, 0);
    auto row = fixtures::make_dib32(2, 1, [=](int x, int) { return x ? right : left; });
    read("flip-x()").transformation->apply(*row);
    EXPECT_EQ(pixel_at(*row, 0, 0), right);
    EXPECT_EQ(pixel_at(*row, 1, 0), left);

    auto column = fixtures::make_dib32(1, 2, [=](int, int y) { return y ? right : left; });
    read("flip-y()").transformation->apply(*column);
    EXPECT_EQ(pixel_at(*column, 0, 0), right);
    EXPECT_EQ(pixel_at(*column, 0, 1), left);

    // Half opacity: an opaque pixel keeps its colour and becomes half transparent.
    auto opaque = fixtures::make_dib32(1, 1, [=](int, int) { return left; });
    read("opacity(0.5)").transformation->apply(*opaque);
    EXPECT_EQ(pixel_at(*opaque, 0, 0) & 0xFFFFFF, left & 0xFFFFFF);
    EXPECT_EQ(pixel_at(*opaque, 0, 0) >> 24, 129u);

    // Colorize: black takes the colour, white stays white.
    auto pair = fixtures::make_dib32(
        2, 1, [](int x, int) { return x ? bgrt(255, 255, 255, 0) : bgrt(0, 0, 0, 0); });
    read("colorize(red)").transformation->apply(*pair);
    EXPECT_EQ(pixel_at(*pair, 0, 0), bgrt(0, 0, 254, 0));
    EXPECT_EQ(pixel_at(*pair, 1, 0), bgrt(255, 255, 255, 0));

    // none changes nothing.
    auto kept = fixtures::make_dib32(1, 1, [=](int, int) { return right; });
    read("none").transformation->apply(*kept);
    EXPECT_EQ(pixel_at(*kept, 0, 0), right);
}

} // namespace
