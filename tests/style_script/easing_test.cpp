// The easing functions against a reference table generated from an independent implementation
// of the published equations, their end points and shapes, and morphing.
#include "script_test_support.h"

#include "style_script/easing_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using script_test::utf8;
using tool::value;

// An unknown name gives a null function, so a test that takes its names from data has to check the
// result before it calls through it.
html::easing_function easing(const char* name) {
    return html::easing_functions(tool::ustring(name));
}

// One row of the table: at time t of a run that starts at b, changes by c and lasts d, the named
// function must give value. The row holds t after d, while the functions take t first.
struct sample {
    std::string name;
    double b, c, d, t, value;
};

// A file that cannot be opened gives an empty list and a row that does not parse is dropped, both
// without a message; the row count asserted in MatchesTheReferenceTable turns either into a
// failure.
std::vector<sample> reference_samples() {
    std::ifstream in(std::string(VANTLE_TEST_DATA) + "/easing_reference.txt");
    std::vector<sample> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        sample s;
        fields >> s.name >> s.b >> s.c >> s.d >> s.t >> s.value;
        // The stream tests false once one of the six fields failed to read, so a short row is
        // never kept half filled.
        if (fields) out.push_back(s);
    }
    return out;
}

TEST(Easing, MatchesTheReferenceTable) {
    const std::vector<sample> samples = reference_samples();
    ASSERT_EQ(samples.size(), 37u * 22u);
    std::set<std::string> names;
    for (const sample& s : samples) {
        names.insert(s.name);
        const html::easing_function f = easing(s.name.c_str());
        ASSERT_NE(f, nullptr) << s.name;
        const double got = f(s.t, s.b, s.c, s.d);
        // The tolerance is relative above 1 and absolute below it: an expected 300 allows 3e-7, an
        // expected 0.2 allows 1e-9.
        EXPECT_NEAR(got, s.value, 1e-9 * std::max(1.0, std::fabs(s.value)))
            << s.name << " t=" << s.t << " b=" << s.b << " c=" << s.c << " d=" << s.d;
    }
    // The two counts tie the table to the library: a function added without rows of its own
    // changes the second one.
    EXPECT_EQ(names.size(), 37u);
    EXPECT_EQ(html::easing_function_count(), 37);
}

TEST(Easing, EveryFunctionStartsAtBAndEndsAtBPlusC) {
    const std::vector<sample> samples = reference_samples();
    std::set<std::string> names;
    for (const sample& s : samples)
        names.insert(s.name);
    // The runs cover a falling value, a duration below 1 and no change at all; the third, for
    // instance, must go from -2 to -5.
    const struct { double b, c, d; } runs[] = {{0, 1, 1}, {5, 10, 300}, {-2, -3, 0.5}, {100, 0, 7}};
    for (const std::string& name : names) {
        const html::easing_function f = easing(name.c_str());
        for (const auto& r : runs) {
            EXPECT_NEAR(f(0, r.b, r.c, r.d), r.b, 1e-9) << name;
            EXPECT_NEAR(f(r.d, r.b, r.c, r.d), r.b + r.c, 1e-9) << name;
        }
    }
}

TEST(Easing, Shapes) {
    // back-in dips below b first, back-out overshoots b + c before it settles.
    EXPECT_NEAR(easing("back-in")(0.5, 0, 1, 1), -0.0876975, 1e-7);
    EXPECT_GT(easing("back-out")(0.8, 0, 1, 1), 1.0);
    EXPECT_GT(easing("xx-back-out")(0.8, 0, 1, 1), easing("back-out")(0.8, 0, 1, 1));
    // Elastic with no change stays at b.
    for (double t = 0; t <= 1; t += 0.125) {
        // The step 0.125 is exact in binary, so t reaches 1 itself, and the comparison allows no
        // rounding error.
        EXPECT_EQ(easing("elastic-in")(t, 3, 0, 1), 3) << t;
        EXPECT_EQ(easing("elastic-out")(t, 3, 0, 1), 3) << t;
    }
    // bounce-out first touches b + c at x = 1/2.75; bounce-in mirrors it in time.
    EXPECT_NEAR(easing("bounce-out")(1 / 2.75, 2, 4, 1), 6, 1e-12);
    for (double x = 0; x <= 1; x += 0.05)
        EXPECT_NEAR(easing("bounce-in")(x, 0, 1, 1), 1 - easing("bounce-out")(1 - x, 0, 1, 1),
                    1e-12);
    // Names are exact and case-sensitive.
    EXPECT_EQ(easing("ease-in"), nullptr);
    EXPECT_EQ(easing("Linear"), nullptr);
    EXPECT_EQ(easing(""), nullptr);
    EXPECT_NE(html::easing_functions(tool::wchars(u"quad-in-out")), nullptr);
}

value px(int n) {
    return value::make_length(n, tool::unit_px);
}

// The last three arguments of the morph are the start, the current and the end time: 1000, 1500,
// 2000 is progress 0.5.
TEST(Easing, MorphsBetweenValues) {
    const tool::ustring linear(u"linear");
    // Halfway with "linear"; a length end keeps its unit, from's first, without conversion.
    EXPECT_EQ(html::css_script_morph(linear, px(10), px(20), 1000, 1500, 2000), px(15));
    // The 2 of 2em counts as a bare number: 10 + (2 - 10) * 0.5 = 6, in the start's px.
    EXPECT_EQ(html::css_script_morph(linear, px(10), value::parse_length(u"2em"), 0, 50, 100),
              px(6));
    // The start has no unit here, so the end's is taken. The middle of 10 and 2 is 6, and
    // make_length takes em in thousandths, hence 6000.
    EXPECT_EQ(html::css_script_morph(linear, value::make_int(10), value::parse_length(u"2em"), 0,
                                     50, 100),
              value::make_length(6000, tool::unit_em));
    // Two integers still give a float: 0.5 squared is 0.25, and 0.25 * 100 = 25.0.
    EXPECT_EQ(html::css_script_morph(tool::ustring(u"quad-in"), value::make_int(0),
                                     value::make_int(100), 0, 500, 1000),
              value::make_float(25.0));
    // Next to a number a colour counts as its numeric value, 0xFF = 255; two colours, further
    // down, give undefined.
    EXPECT_EQ(
        html::css_script_morph(linear, value::make_float(1), value::make_color(0xFF), 0, 100, 100),
        value::make_float(255.0));
    // Failures give undefined.
    EXPECT_TRUE(
        html::css_script_morph(tool::ustring(u"ease-in"), px(0), px(10), 0, 5, 10).is_undefined());
    // An end time equal to the start or before it leaves no duration to divide by.
    EXPECT_TRUE(html::css_script_morph(linear, px(0), px(10), 10, 10, 10).is_undefined());
    EXPECT_TRUE(html::css_script_morph(linear, px(0), px(10), 10, 10, 5).is_undefined());
    EXPECT_TRUE(
        html::css_script_morph(linear, value::make_color(0), value::make_color(0xFFFFFF), 0, 5, 10)
            .is_undefined());
}

// Progress stays within [0, 1], and the millisecond clock may wrap during an animation.
TEST(Easing, MorphProgressIsBounded) {
    const tool::ustring linear(u"linear");
    // A current time before the start must count as progress 0, not as a huge unsigned difference.
    EXPECT_EQ(html::css_script_morph(linear, px(10), px(20), 1000, 400, 2000), px(10));
    EXPECT_EQ(html::css_script_morph(linear, px(10), px(20), 1000, 9000, 2000), px(20));
    // Across the wrap 0x100 of 0x200 ms have passed, which is half; comparing the raw times would
    // put the current one before the start.
    EXPECT_EQ(html::css_script_morph(linear, px(0), px(100), 0xFFFFFF00u, 0x00000000u, 0x00000100u),
              px(50));
    const value bounced =
        html::css_script_morph(tool::ustring(u"elastic-out"), px(0), px(100), 0, 999999, 1000);
    EXPECT_EQ(bounced, px(100));
}

} // namespace
