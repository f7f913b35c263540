// Lengths and size values: the text parser and text forms, the conversions from and to
// tool::value, the pixel conversions at two resolutions, keywords through the theme and the
// element's caches, font-size resolution, and the references of calc() lengths.
#include "dom/html_length.h"

#include "css/html_style.h"
#include "css/style_script_services.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "platform/host/host_display.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_compiler.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace html;

std::string narrow(const tool::ustring& text) {
    std::string out;
    for (int i = 0; i < text.length(); ++i)
        out += char(text[i]);
    return out;
}

size_value parsed(const char* text) {
    size_value out;
    parse_length_text(out, tool::string(text));
    return out;
}

length_value pt(int32_t thousandths) {
    return length_value(unit_pt, thousandths);
}

tool::value function_value(const char* name, std::initializer_list<tool::value> arguments) {
    tool::handle<tool::function_value> f(new tool::function_value());
    f->name = tool::ustring(name);
    for (const tool::value& a : arguments)
        f->pairs.append_unkeyed(a);
    return tool::value::make_function(f.ptr());
}

tool::value length(int32_t n, int32_t unit) {
    return tool::value::make_length(n, uint32_t(unit));
}

TEST(LengthText, ParsesAndPrints) {
    const struct {
        const char* text;
        int32_t unit;
        int32_t value;
        const char* printed;
    } cases[] = {
        {"1.5em", unit_em, 1500, "1.500000em"},
        {"2pt", unit_pt, 2000, "2pt"},
        {"0.5ex", unit_ex, 500, "0.500000ex"},
        {"12.9px", unit_px, 12, "12px"}, // the text's integer part
        {"12.9", unit_px, 12, "12px"},
        {"12foo", unit_px, 12, "12px"},
        {"-5px", unit_px, -5, "-5px"},
        {"50%", unit_percent, 50, "50%"},
        {"50%%", unit_flex, 50, "50%%"},
        {"*", unit_flex, 100, "100%%"},
        {"1*", unit_flex, 100, "100%%"},
        {"0.5*", unit_flex, 50, "50%%"},
        {"3#", unit_cell, 3, "3#"},
        {"1in", unit_in, 1000, "1in"},
        {"2.54cm", unit_cm, 2540, "2.540000cm"},
        {"10mm", unit_mm, 10000, "10mm"},
        {"1pc", unit_pc, 1000, "1pc"},
        {"96dip", unit_dip, 96000, "96dip"},
        {"smaller", unit_number, -1, "-1"},
        {"larger", unit_number, 1, "1"},
        {"auto", unit_keyword, keyword_auto, "auto"},
        {"min-intrinsic", unit_keyword, keyword_min_intrinsic, "min-intrinsic"},
        {"max-intrinsic", unit_keyword, keyword_max_intrinsic, "max-intrinsic"},
        // Names are compared exactly.
        {"Auto", unit_undefined, 0, ""},
        {"MEDIUM", unit_undefined, 0, ""},
        {"foo", unit_undefined, 0, ""},
        {"", unit_undefined, 0, ""},
        // Numbers saturate into the 32-bit value, percentages into their 16 bits.
        {"1e30em", unit_em, INT32_MAX, nullptr},
        {"1e400pt", unit_pt, INT32_MAX, nullptr},
        {"99999999999px", unit_px, INT32_MAX, nullptr},
        {"-99999999999px", unit_px, INT32_MIN, nullptr},
        {"99999999999", unit_px, INT32_MAX, nullptr},
        {"1e30*", unit_flex, INT32_MAX, nullptr},
        {"99999%", unit_percent, 32767, "32767%"},
        {"-99999%", unit_percent, -32768, "-32768%"},
    };
    for (const auto& c : cases) {
        size_value v = parsed(c.text);
        EXPECT_EQ(v.primary.unit, c.unit) << c.text;
        int32_t value = c.unit == unit_percent ? v.primary.percent() : v.primary.value;
        EXPECT_EQ(value, c.value) << c.text;
        if (c.unit == unit_percent) {
            EXPECT_EQ(v.primary.percent_selector(), 0) << c.text;
        }
        EXPECT_TRUE(v.secondary.is_undefined()) << c.text;
        if (c.printed) {
            EXPECT_EQ(narrow(v.primary.to_text()), c.printed) << c.text;
        }
    }
}

TEST(LengthText, NumbersOfAnyLengthReadAlike) {
    // Leading zeros carry a number's text past any short buffer; the value stays.
    for (int zeros : {0, 1, 55, 58, 59, 60, 61, 62, 63, 64, 100, 1000}) {
        std::string text = std::string(size_t(zeros), '0') + "1.5em";
        size_value v = parsed(text.c_str());
        EXPECT_EQ(v.primary.unit, unit_em) << zeros;
        EXPECT_EQ(v.primary.value, 1500) << zeros;
        std::string fraction = "0." + std::string(size_t(zeros), '0') + "5pt";
        EXPECT_EQ(parsed(fraction.c_str()).primary.unit, unit_pt) << zeros;
        EXPECT_EQ(parsed(fraction.c_str()).primary.value, zeros == 0   ? 500
                                                          : zeros == 1 ? 50
                                                                       : 0)
            << zeros;
    }
    // Texts that begin as a keyword does, or that a keyword begins, are no keyword.
    for (const char* text : {"a", "autos", "aut", "t", "thinner", "s"})
        EXPECT_EQ(parsed(text).primary.unit, unit_undefined) << text;
}

TEST(LengthText, EveryKeywordReadsAndPrintsBack) {
    int named = 0;
    for (int32_t code = 0; code <= 30; ++code) {
        const char* name = length_keyword_name(code);
        if (!name) continue;
        ++named;
        size_value v = parsed(name);
        EXPECT_TRUE(v.primary.is_keyword(code)) << name;
        EXPECT_EQ(narrow(v.primary.to_text()), name);
        EXPECT_EQ(narrow(v.to_value().get_string()), code == keyword_none ? "" : name);
    }
    EXPECT_EQ(named, 21);
    EXPECT_TRUE(parsed("none").to_value().is_null());
    EXPECT_EQ(font_size_steps[keyword_medium], 140);
}

TEST(SizeValue, SettersKeepTheirFields) {
    size_value v;
    v.set(1.5, unit_em);
    EXPECT_EQ(v.primary, length_value(unit_em, 1500));
    v.set(12.7, unit_px);
    EXPECT_EQ(v.primary, length_value(unit_px, 12));
    v.set(-2.9, unit_number);
    EXPECT_EQ(v.primary, length_value(unit_number, -2));
    v.set(1e12, unit_px);
    EXPECT_EQ(v.primary.value, INT32_MAX);
    v.set(1e12, unit_pt);
    EXPECT_EQ(v.primary.value, INT32_MAX);
    v.set(50, unit_percent);
    EXPECT_EQ(v.primary.percent(), 50);

    v.set_percent(100000, percent_of_width);
    EXPECT_EQ(v.primary.percent(), 32767);
    EXPECT_EQ(v.primary.percent_selector(), percent_of_width);
    EXPECT_EQ(narrow(v.primary.to_text()), "width(32767%)");
    v.set_percent(-25, percent_of_height);
    EXPECT_EQ(v.primary.percent(), -25);
    EXPECT_EQ(narrow(v.primary.to_text()), "height(-25%)");

    const struct {
        int32_t stored;
        int32_t unit;
        int32_t value;
    } signed_forms[] = {
        {INT32_MAX, unit_undefined, 0},
        {-50, unit_percent, 50},
        {INT32_MIN, unit_percent, 32767},
        {30, unit_px, 30},
        {0, unit_px, 0},
    };
    for (const auto& c : signed_forms) {
        v.from_signed(c.stored);
        EXPECT_EQ(v.primary.unit, c.unit) << c.stored;
        EXPECT_EQ(c.unit == unit_percent ? v.primary.percent() : v.primary.value, c.value);
    }

    EXPECT_TRUE(length_value().is_auto());
    EXPECT_TRUE(length_value(unit_keyword, keyword_auto).is_auto());
    EXPECT_FALSE(length_value(unit_px, 0).is_auto());
    EXPECT_TRUE(length_value(unit_em, 1).is_fixed());
    EXPECT_FALSE(length_value(unit_flex, 1).is_fixed());
    EXPECT_FALSE(length_value(unit_percent, 1).is_fixed());
}

TEST(SizeValue, FromParsedValues) {
    const struct {
        const char* what;
        tool::value v;
        bool taken;
        length_value primary;
        length_value secondary;
    } cases[] = {
        {"width(50%)", function_value("width", {length(50, unit_percent)}), true,
         length_value(unit_percent, 1 << 16 | 50), length_value()},
        {"height(25%)", function_value("height", {length(25, unit_percent)}), true,
         length_value(unit_percent, 2 << 16 | 25), length_value()},
        {"width(50px)", function_value("width", {length(50, unit_px)}), false, length_value(),
         length_value()},
        {"width(1%, 2%)",
         function_value("width", {length(1, unit_percent), length(2, unit_percent)}), false,
         length_value(), length_value()},
        {"fx(1, 100px)", function_value("fx", {tool::value::make_int(1), length(100, unit_px)}),
         true, length_value(unit_flex, 100), length_value(unit_px, 100)},
        {"fx(50%)", function_value("fx", {length(50, unit_percent)}), true,
         length_value(unit_flex, 50), length_value()},
        {"fx(0.5)", function_value("fx", {tool::value::make_float(0.5)}), true,
         length_value(unit_flex, 50), length_value()},
        {"fx(1, 2, 3)",
         function_value(
             "fx", {tool::value::make_int(1), tool::value::make_int(2), tool::value::make_int(3)}),
         true, length_value(unit_flex, 100), length_value()},
        {"fx(a)", function_value("fx", {tool::value::make_identifier("a")}), false, length_value(),
         length_value()},
        {"fx(1, fx(2))",
         function_value(
             "fx", {tool::value::make_int(1), function_value("fx", {tool::value::make_int(2)})}),
         false, length_value(), length_value()},
        {"fx(1, a)",
         function_value("fx", {tool::value::make_int(1), tool::value::make_identifier("a")}), false,
         length_value(), length_value()},
        {"other()", function_value("other", {tool::value::make_int(1)}), false, length_value(),
         length_value()},
        {"fx()", function_value("fx", {}), false, length_value(), length_value()},
        {"missing", tool::value::make_missing(), true, length_value(), length_value()},
        {"inherit", length(keyword_inherit, unit_keyword), true,
         length_value(unit_keyword, keyword_inherit), length_value()},
        {"integer", tool::value::make_int(5), true, length_value(unit_px, 5), length_value()},
        {"integer em", tool::value::make_int(1500, unit_em), true, length_value(unit_em, 1500),
         length_value()},
        {"length pt", length(2000, unit_pt), true, length_value(unit_pt, 2000), length_value()},
        {"length 99999%", length(99999, unit_percent), true, length_value(unit_percent, 32767),
         length_value()},
        {"length of no unit", length(5, 0), false, length_value(), length_value()},
        {"length of calc unit", length(5, unit_calc), false, length_value(), length_value()},
        {"colour", tool::value::make_color(0xFF), false, length_value(), length_value()},
        {"string", tool::value::make_string(u"12px"), false, length_value(), length_value()},
        {"float", tool::value::make_float(1.5), false, length_value(), length_value()},
    };
    for (const auto& c : cases) {
        size_value out;
        EXPECT_EQ(css_value::to_size_value(out, c.v), c.taken) << c.what;
        if (!c.taken) continue;
        EXPECT_EQ(out.primary, c.primary) << c.what;
        EXPECT_EQ(out.secondary, c.secondary) << c.what;
    }
    // Integers and lengths keep the secondary length; the other forms replace it.
    size_value kept;
    css_value::to_size_value(kept,
                             function_value("fx", {tool::value::make_int(1), length(7, unit_px)}));
    css_value::to_size_value(kept, length(3, unit_px));
    EXPECT_EQ(kept.secondary, length_value(unit_px, 7));
    css_value::to_size_value(kept, tool::value::make_missing());
    EXPECT_TRUE(kept.secondary.is_undefined());
}

TEST(SizeValue, ToValue) {
    size_value v = parsed("50%");
    tool::value form = v.to_value();
    EXPECT_EQ(form.type(), uint32_t(tool::type_length));
    EXPECT_EQ(form.units(), uint32_t(unit_percent));
    EXPECT_EQ(form.get_int(), 50);
    v.set_percent(-20, percent_of_width); // the selector is dropped
    EXPECT_EQ(v.to_value(), tool::value::make_length(-20, unit_percent));
    EXPECT_EQ(parsed("1.5em").to_value(), tool::value::make_length(1500, unit_em));
    EXPECT_EQ(parsed("3#").to_value(), tool::value::make_length(3, unit_cell));
    EXPECT_TRUE(size_value().to_value().is_undefined());
    EXPECT_EQ(narrow(parsed("thin").to_value().get_string()), "thin");
}

TEST(LengthPixels, AbsoluteUnitsAtTwoResolutions) {
    const length_value font = pt(12000);
    const struct {
        const char* text;
        int32_t at96;
        int32_t at144;
    } cases[] = {
        {"1in", 96, 144}, {"12pt", 16, 24},    {"1em", 16, 24},     {"2em", 32, 48},
        {"1ex", 8, 12},   {"96dip", 96, 144},  {"2.54cm", 96, 144}, {"10mm", 38, 57},
        {"1pc", 16, 24},  {"7px", 7, 7},       {"thin", 1, 1},      {"medium", 2, 2},
        {"thick", 3, 3},  {"-1in", -96, -144}, {"1pt", 1, 2},       {"3", 3, 3},
    };
    for (const auto& c : cases) {
        length_value l = parsed(c.text).primary;
        EXPECT_EQ(l.to_pixels(font, 0, 96), c.at96) << c.text;
        EXPECT_EQ(l.to_pixels(font, 0, 144), c.at144) << c.text;
        EXPECT_EQ(l.to_pixels(font, 0), c.at96) << c.text << " at the screen's 96 dpi";
    }
    // Rounding half away from zero, saturation, and no division by zero.
    EXPECT_EQ(mul_div(3, 1, 2), 2);
    EXPECT_EQ(mul_div(-3, 1, 2), -2);
    EXPECT_EQ(mul_div(INT32_MAX, INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(mul_div(INT32_MIN, INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(mul_div(5, 5, 0), 0);
    // Intermediates are 64-bit: the largest inch length is exact, a larger product saturates.
    EXPECT_EQ(length_value(unit_in, INT32_MAX).to_pixels(font, 0, 96), 206158430);
    EXPECT_EQ(length_value(unit_em, INT32_MAX).to_pixels(pt(INT32_MAX), 0, 960), INT32_MAX);
}

TEST(LengthPixels, ConversionTableByUnit) {
    const length_value font = pt(12000);
    const int32_t fallback = -7;
    const struct {
        length_value l;
        int32_t absolute;  // absolute_pixels
        int32_t to_pixels; // of base 200
    } cases[] = {
        {length_value(), fallback, 0},
        {length_value(unit_em, 1000), fallback, 16},
        {length_value(unit_percent, 50), fallback, 100},
        {length_value(unit_percent, 2 << 16 | 50), fallback, 100},
        {length_value(unit_flex, 100), fallback, 0},
        {length_value(unit_number, 5), 0, 0},
        {length_value(unit_px, 9), 9, 9},
        {length_value(unit_pt, 12000), 16, 16},
        {length_value(unit_cell, 2), fallback, 0},
        {length_value(unit_keyword, keyword_auto), fallback, 0},
        {length_value(unit_keyword, keyword_none), fallback, 0},
        {length_value(unit_keyword, keyword_min_intrinsic), fallback, 0},
        {length_value(unit_keyword, keyword_ui_scale), fallback, 0},
    };
    for (const auto& c : cases) {
        size_value v;
        v.primary = c.l;
        EXPECT_EQ(v.absolute_pixels(fallback, 96), c.absolute) << narrow(c.l.to_text());
        EXPECT_EQ(c.l.to_pixels(font, 200, 96), c.to_pixels) << narrow(c.l.to_text());
    }
    // The height selector takes the height base; the others the width base.
    EXPECT_EQ(length_value(unit_percent, 2 << 16 | 50).to_pixels_with_height(font, 200, 80, 96),
              40);
    EXPECT_EQ(length_value(unit_percent, 1 << 16 | 50).to_pixels_with_height(font, 200, 80, 96),
              100);
    EXPECT_EQ(length_value(unit_percent, 0xFFFF & -50).to_pixels(font, 200, 96), -100);
}

TEST(LengthPixels, ResolveToPixelsInPlace) {
    const length_value font = pt(12000);
    const struct {
        length_value l;
        length_value resolved;
    } cases[] = {
        {length_value(unit_em, 1000), length_value(unit_px, 16)},
        {length_value(unit_pt, 12000), length_value(unit_px, 16)},
        {length_value(unit_pt, 2000), length_value(unit_px, 2)}, // 2.67 truncated
        {length_value(unit_in, 1000), length_value(unit_px, 96)},
        {length_value(unit_number, 3), length_value(unit_px, 0)},
        {length_value(unit_percent, 30), length_value(unit_percent, 30)},
        {length_value(unit_flex, 30), length_value(unit_flex, 30)},
        {length_value(unit_px, 5), length_value(unit_px, 5)},
        {length_value(unit_cell, 3), length_value()},
        {length_value(), length_value()},
        {length_value(unit_keyword, keyword_thick), length_value(unit_px, 3)},
        {length_value(unit_keyword, keyword_auto), length_value(unit_keyword, keyword_auto)},
        {length_value(unit_keyword, keyword_none), length_value(unit_keyword, keyword_none)},
        {length_value(unit_keyword, keyword_min_intrinsic), length_value(unit_px, 1)},
        {length_value(unit_keyword, keyword_max_intrinsic), length_value(unit_px, 1)},
        {length_value(unit_keyword, keyword_ui_scale), length_value(unit_px, 1)},
    };
    for (const auto& c : cases) {
        size_value v;
        v.primary = c.l;
        v.resolve_to_pixels(font, 96);
        EXPECT_EQ(v.primary, c.resolved) << narrow(c.l.to_text());
    }
}

TEST(LengthPixels, SystemKeywordsFromTheTheme) {
    ASSERT_TRUE(host_set_system_metric(SM_CXVSCROLL, 21));
    ASSERT_TRUE(host_set_system_metric(SM_CYHSCROLL, 19));
    ASSERT_TRUE(host_set_system_metric(SM_CXSMICON, 16));
    ASSERT_TRUE(host_set_system_metric(SM_CXEDGE, 3));
    ASSERT_TRUE(host_set_system_metric(SM_CYSMICON, 14));
    ASSERT_TRUE(host_set_system_metric(SM_CYEDGE, 1));
    const struct {
        const char* text;
        int32_t pixels;
    } cases[] = {
        {"system-scrollbar-width", 21},  {"system-scrollbar-height", 19},
        {"system-small-icon-width", 22}, {"system-small-icon-height", 16},
        {"system-border-width", 2},      {"system-3d-border-width", 2},
    };
    tool::handle<block> e(create_element(tag_div));
    for (const auto& c : cases) {
        size_value v = parsed(c.text);
        EXPECT_EQ(v.absolute_pixels(0), c.pixels) << c.text;
        EXPECT_EQ(v.primary.to_pixels(pt(12000), 0), c.pixels) << c.text;
        EXPECT_EQ(v.primary.element_pixels_x(e, 0), c.pixels) << c.text;
        EXPECT_EQ(v.primary.element_pixels_y(e, 0), c.pixels) << c.text;
        v.resolve_to_pixels(pt(12000));
        EXPECT_EQ(v.primary, length_value(unit_px, c.pixels)) << c.text;
    }
    host_reset_display();
}

TEST(LengthPixels, ElementConversions) {
    tool::handle<block> e(create_element(tag_div));
    tool::handle<html::style> s(new html::style());
    s->chars.font_size.primary = pt(12000);
    e->style = s;
    e->intrinsic[intrinsic_max_width] = 120;
    e->intrinsic[intrinsic_min_width] = 40;
    e->intrinsic[intrinsic_height] = 30;
    e->intrinsic[intrinsic_fourth] = 90;
    e->content_size = gool::size(300, 70);

    const struct {
        length_value l;
        int32_t x;
        int32_t y;
    } cases[] = {
        {length_value(unit_keyword, keyword_auto), 120, 30},
        {length_value(unit_keyword, keyword_min_intrinsic), 40, 30},
        {length_value(unit_keyword, keyword_max_intrinsic), 120, 90},
        {length_value(unit_keyword, keyword_none), 0, 0},
        {length_value(unit_keyword, keyword_inherit), 0, 0},
        {length_value(unit_keyword, keyword_thin), 1, 1},
        {length_value(unit_em, 1500), 24, 24},
        {length_value(unit_percent, 50), 100, 100},                          // of the base 200
        {length_value(unit_percent, percent_of_width << 16 | 50), 100, 150}, // y: own width
        {length_value(unit_percent, percent_of_height << 16 | 50), 100, 100},
        {length_value(unit_flex, 100), 0, 0},
        {length_value(unit_cell, 2), 0, 0},
        {length_value(unit_number, 2), 0, 0},
        {length_value(unit_mm, 25400), 96, 96},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.l.element_pixels_x(e, 200), c.x) << narrow(c.l.to_text());
        EXPECT_EQ(c.l.element_pixels_y(e, 200), c.y) << narrow(c.l.to_text());
    }
    // Caches that are not measured read 0; percentages while measuring are 0.
    e->intrinsic[intrinsic_max_width] = UNDEFINED_SIZE;
    EXPECT_EQ(length_value(unit_keyword, keyword_auto).element_pixels_x(e, 200), 0);
    e->flags |= measuring;
    EXPECT_EQ(length_value(unit_percent, 50).element_pixels_x(e, 200), 0);
    EXPECT_EQ(length_value(unit_percent, 1 << 16 | 50).element_pixels_y(e, 200), 0);
    e->flags &= ~uint32_t(measuring);

    // An element with the placeholder style and no view takes the placeholder's font size,
    // which is unset: em lengths are 0.
    tool::handle<block> unstyled(create_element(tag_div));
    EXPECT_EQ(length_value(unit_em, 1000).element_pixels_x(unstyled, 0), 0);
}

TEST(LengthPixels, PercentagesOfTheParentOrTheView) {
    tool::handle<block> lone(create_element(tag_div));
    const length_value half(unit_percent, 50);
    // Without a parent and without a view: 300 by 150.
    EXPECT_EQ(half.width_pixels(lone), 150);
    EXPECT_EQ(half.height_pixels(lone), 75);
    EXPECT_EQ(length_value(unit_px, 9).width_pixels(lone), 9);

    tool::handle<block> parent(create_element(tag_div));
    parent->append_child(lone);
    parent->content_size = gool::size(400, 60);
    EXPECT_EQ(half.width_pixels(lone), 200);
    EXPECT_EQ(half.height_pixels(lone), 30);
    parent->flags |= measuring;
    EXPECT_EQ(half.width_pixels(lone), 0);
    parent->flags &= ~uint32_t(measuring);

    // A document root shown in a view takes the view's client size.
    tool::handle<recording_view> v(new recording_view());
    v->client_size = gool::size(640, 480);
    tool::handle<document> d(new document("file:///c:/doc.htm"));
    d->shown_in = v.ptr();
    d->style = new html::style();
    EXPECT_EQ(half.width_pixels(d), 320);
    EXPECT_EQ(half.height_pixels(d), 240);
    d->shown_in = nullptr;
}

TEST(LengthPixels, SplitGivesFixedFlexAndSecond) {
    tool::handle<block> e(create_element(tag_div));
    size_value fx;
    ASSERT_TRUE(css_value::to_size_value(
        fx, function_value("fx", {tool::value::make_int(1), length(100, unit_px)})));
    int32_t fixed = -1, flex = -1, second = -1;
    fx.split_x(e, 500, fixed, flex, second);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(flex, 100);
    EXPECT_EQ(second, 100);
    parsed("40%").split_y(e, 500, fixed, flex, second);
    EXPECT_EQ(fixed, 200);
    EXPECT_EQ(flex, 0);
    EXPECT_EQ(second, 0);
}

TEST(FontSize, ResolvesAgainstTheParent) {
    size_value parent;
    parent.primary = pt(12000);
    size_value big;
    big.primary = pt(36000);
    const struct {
        const char* text;
        const size_value* parent;
        int dpi;
        int32_t points;
    } cases[] = {
        {"smaller", &parent, 96, 10000}, // 12pt is step 3; one smaller is 10pt
        {"larger", &parent, 96, 14000},
        {"larger", &big, 96, 36000}, // already the largest step
        {"smaller", &big, 96, 24000},
        {"medium", &parent, 96, 14000},
        {"xx-small", &parent, 96, 7500},
        {"xx-large", &parent, 96, 36000},
        {"2em", &parent, 96, 24000},
        {"1ex", &parent, 96, 6000},
        {"50%", &parent, 96, 6000},
        {"16px", &parent, 96, 12000},
        {"24px", &parent, 144, 12000},
        {"1in", &parent, 96, 72000},
        {"1pc", &parent, 96, 12000},
        {"96dip", &parent, 96, 72000},
        {"9pt", &parent, 96, 9000},
        {"", &parent, 96, 12000},   // unset: the parent's
        {"1*", &parent, 96, 12000}, // flex: the parent's
        {"3#", &parent, 96, 12000},
        {"auto", &parent, 96, 36000}, // other keywords are held to the seven steps
        {"none", &parent, 96, 7500},
        {"99999999999px", &parent, 96, INT32_MAX},
    };
    for (const auto& c : cases) {
        size_value v = parsed(c.text);
        v.resolve_font_size(*c.parent, c.dpi);
        EXPECT_EQ(v.primary.unit, unit_pt) << c.text;
        EXPECT_EQ(v.primary.value, c.points) << c.text;
    }
    size_value inherited = parsed("inherit");
    size_value with_secondary = parent;
    with_secondary.secondary = length_value(unit_px, 3);
    inherited.resolve_font_size(with_secondary);
    EXPECT_EQ(inherited, with_secondary);
}

// A compiled calc() expression of the style-script language.
tool::handle<css_script_code> compiled(const char16_t* text) {
    tool::handle<css_script_code> code(new css_script_code());
    css_script_compiler compiler(code);
    const char16_t* end = nullptr;
    css_script_compile(compiler, end, text, int(std::char_traits<char16_t>::length(text)));
    return code;
}

TEST(CalcLength, CopiesCountReferencesAndCompareByIdentity) {
    tool::handle<css_script_code> expression = compiled(u"10px + 5px");
    ASSERT_TRUE(is_calc_expression(expression));
    EXPECT_FALSE(is_calc_expression(nullptr));
    tool::handle<html::style> not_code(new html::style());
    EXPECT_FALSE(is_calc_expression(not_code));
    const LONG base = expression->ref_count();

    size_value v;
    ASSERT_TRUE(css_value::to_size_value(
        v, tool::value::make_resource(tool::type_native_object, expression.ptr())));
    EXPECT_EQ(v.primary.unit, unit_calc);
    EXPECT_EQ(expression->ref_count(), base + 1);
    {
        size_value copy = v;
        EXPECT_EQ(expression->ref_count(), base + 2);
        EXPECT_EQ(copy, v);
        size_value assigned;
        assigned.assign(copy);
        EXPECT_EQ(expression->ref_count(), base + 3);
        copy.clear();
        EXPECT_EQ(expression->ref_count(), base + 2);
        assigned = parsed("5px"); // overwriting releases
        EXPECT_EQ(expression->ref_count(), base + 1);
    }
    EXPECT_EQ(expression->ref_count(), base + 1);
    EXPECT_EQ(narrow(v.primary.to_text()), "calc()");
    EXPECT_TRUE(v.to_value().is_undefined());

    // Another expression of the same text is another length.
    tool::handle<css_script_code> twin = compiled(u"10px + 5px");
    size_value other;
    other.primary.set_calc(twin);
    EXPECT_NE(other, v);

    // A style record holding the length keeps its own reference.
    {
        tool::handle<html::style> s(new html::style());
        s->rect.width = v;
        tool::handle<html::style> copy(new html::style(*s));
        EXPECT_EQ(expression->ref_count(), base + 3);
    }
    EXPECT_EQ(expression->ref_count(), base + 1);
    v.clear();
    EXPECT_EQ(expression->ref_count(), base);
}

TEST(CalcLength, EvaluatesForTheElement) {
    tool::handle<recording_view> v(new recording_view());
    tool::handle<document> d(new document("file:///c:/doc.htm"));
    d->shown_in = v.ptr();
    tool::handle<block> e(create_element(tag_div));
    d->append_child(e);
    tool::handle<html::style> s(new html::style());
    s->chars.font_size.primary = pt(12000);
    e->style = s;

    const struct {
        const char16_t* text;
        int32_t pixels;
    } cases[] = {
        {u"10px + 5px", 15}, {u"2em", 32},
        {u"1in", 1}, // an absolute length counts its whole units
        {u"7", 7},           {u"\"text\"", 0},
    };
    for (const auto& c : cases) {
        length_value l;
        l.set_calc(compiled(c.text));
        EXPECT_EQ(l.element_pixels_x(e, 0), c.pixels);
        EXPECT_EQ(l.element_pixels_y(e, 0), c.pixels);
    }
    // Without a view the expression is not evaluated.
    length_value l;
    l.set_calc(compiled(u"10px"));
    d->shown_in = nullptr;
    EXPECT_EQ(l.element_pixels_x(e, 0), 0);
    // Other conversions give calc 0 or the fallback.
    EXPECT_EQ(l.to_pixels(pt(12000), 100), 0);
    size_value sv;
    sv.primary = l;
    EXPECT_EQ(sv.absolute_pixels(-3), -3);
    sv.resolve_to_pixels(pt(12000));
    EXPECT_TRUE(sv.is_undefined());
}

} // namespace
