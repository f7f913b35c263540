// The script's own kinds of values, their truth and pixels, the default object interface and
// the process-wide symbol table.
#include "script_test_support.h"

#include "graphics/screen_dpi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace script_test;
using tool::value;

// These tests pin down the bit layouts, truth and pixel conversion of script values, the answers
// of an object that overrides nothing, and the symbol table. Values that are not plain numbers are
// told apart by type and units together, and object values share ownership through a reference
// count. Conversions that need a font or a parent size go through the frame's self object, for
// which test_object supplies fixed measures. The symbol table is shared by the whole process, so
// its tests rely on names that are built in or used nowhere else here.
TEST(Values, CancelRangeAndDurationLayouts) {
    const value cancel = html::css_script_cancel_value();
    EXPECT_EQ(cancel.type(), uint32_t(tool::type_null));
    // The type is the same as that of a plain null, so only the units mark a cancel value; a check
    // of the type alone would confuse the two.
    EXPECT_EQ(cancel.units(), 0xAFEDu);
    EXPECT_EQ(cancel.payload_bits(), 0u);
    EXPECT_TRUE(cancel == html::css_script_cancel_value());
    EXPECT_FALSE(value::make_null() == cancel); // a plain null is not the cancel value
    EXPECT_FALSE(html::css_script_is_cancel(value::make_null()));

    const value range = html::css_script_make_range(-3, 7);
    EXPECT_EQ(range.type(), uint32_t(tool::type_two_words));
    // The first bound fills the high 32 bits and the last bound the low ones: -3 is 0xFFFFFFFD and
    // 7 is 0x00000007.
    EXPECT_EQ(range.payload_bits(), 0xFFFFFFFD00000007ull);
    int32_t first = 0, last = 0;
    ASSERT_TRUE(html::css_script_range_bounds(range, first, last));
    EXPECT_EQ(first, -3);
    EXPECT_EQ(last, 7);
    EXPECT_FALSE(html::css_script_range_bounds(value::make_int(1), first, last));

    const value duration = html::css_script_make_duration(0.25);
    EXPECT_EQ(duration.type(), 17u);
    EXPECT_EQ(duration.units(), 9u);
    // 0.25 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(duration.get_number(), 0.25);
}

TEST(Values, ObjectValuesHoldOneReference) {
    tool::handle<test_object> object(new test_object());
    EXPECT_EQ(object->ref_count(), 1);
    {
        value v = html::css_script_value::from_object(object);
        EXPECT_EQ(v.type(), uint32_t(tool::type_native_object));
        EXPECT_EQ(v.units(), 0u);
        EXPECT_EQ(object->ref_count(), 2);
        EXPECT_EQ(html::css_script_value::object_of(v), object.ptr());
        // Assigning the object that the value already holds must leave the count as it was,
        // neither leaking a reference nor dropping one.
        html::css_script_value::assign_object(v, object);
        EXPECT_EQ(object->ref_count(), 2);
        value w = v;
        EXPECT_EQ(object->ref_count(), 3);
    }
    // Both v and w have gone out of scope, leaving the handle's own reference.
    EXPECT_EQ(object->ref_count(), 1);
    // A null object gives an undefined value, not an object value holding null.
    EXPECT_TRUE(html::css_script_value::from_object(nullptr).is_undefined());
    EXPECT_EQ(html::css_script_value::object_of(value::make_int(1)), nullptr);
}

TEST(Values, Truth) {
    tool::handle<test_object> yes(new test_object());
    tool::handle<test_object> no(new test_object());
    no->truth = false;
    // Zero is false for integers, floats and colours, but a zero length, range or duration is
    // true, and so is an empty string. An object decides for itself through is_true.
    const struct {
        value v;
        bool truth;
    } cases[] = {
        {value(), false},
        {value::make_null(), false},
        {html::css_script_cancel_value(), false},
        {value::make_bool(false), false},
        {value::make_bool(true), true},
        {value::make_int(0), false},
        {value::make_int(-1), true},
        {value::make_color(0), false},
        {value::make_float(0.0), false},
        {value::make_float(0.5), true},
        {value::make_string(u""), true},
        {value::make_length(0, tool::unit_px), true},
        {html::css_script_make_range(0, 0), true},
        {html::css_script_make_duration(0), true},
        {html::css_script_value::from_object(yes), true},
        {html::css_script_value::from_object(no), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html::css_script_truth(c.v), c.truth) << c.v.type() << "/" << c.v.units();
}

TEST(Values, Pixels) {
    tool::handle<test_object> self(new test_object());
    // Neither code nor context is needed, since the conversion measures relative lengths with self
    // alone.
    html::css_script_frame frame(nullptr, nullptr, self);
    html::css_script_frame without_self(nullptr, nullptr, nullptr);
    // Fractions are cut toward zero: -7.9 gives -7, and 1cm, which is 96 / 2.54 = 37.8, gives 37.
    // A float too large for the result saturates, and a string succeeds with 0. In the last row
    // the length is in thousandths, and INT32_MAX * 16 exceeds 32 bits before the division by
    // 1000, so the product needs a wider type.
    const struct {
        value v;
        bool ok;
        int32_t pixels;
    } cases[] = {
        {value::make_int(-7), true, -7},
        {value::make_float(-7.9), true, -7},
        {value::make_float(1e300), true, INT32_MAX},
        {value::make_string(u"12"), true, 0},
        {value::parse_length(u"1in"), true, 96},
        {value::parse_length(u"1cm"), true, 37},
        {value::parse_length(u"10mm"), true, 37},
        {value::parse_length(u"12pt"), true, 16},
        {value::parse_length(u"1pc"), true, 16},
        {value::parse_length(u"-1in"), true, -96},
        {value::parse_length(u"96dip"), true, 96 * gool::screen_dpi() / 96},
        {value::parse_length(u"1.5em"), true, 24},
        {value::parse_length(u"2ex"), true, 16},
        {value::parse_length(u"50%"), true, 100},
        {value::parse_length(u"5px"), true, 5},
        {value::parse_length(u"2*"), false, 0},
        {value::parse_length(u"3#"), false, 0},
        {value::make_length(1, 5), false, 0},
        {value::make_length(2147483, tool::unit_in), true, 206158},
        {value::make_length(INT32_MAX, tool::unit_pc), true, 34359738},
    };
    for (const auto& c : cases) {
        // The odd starting value exposes a conversion that reports success without writing its
        // result.
        int32_t pixels = 12345;
        EXPECT_EQ(html::css_script_to_pixels(frame, c.v, pixels), c.ok)
            << c.v.type() << "/" << c.v.units();
        if (c.ok) {
            EXPECT_EQ(pixels, c.pixels) << utf8(c.v.to_string());
        }
    }
    int32_t pixels = 0;
    // Without a self object there is nothing to measure an em against, so the conversion fails.
    EXPECT_FALSE(html::css_script_to_pixels(without_self, value::parse_length(u"1em"), pixels));
    EXPECT_EQ(gool::screen_dpi(), 96);
}

// An object that overrides nothing refuses every look-up, tests true and enumerates nothing.
TEST(Values, DefaultObjectInterface) {
    struct plain : html::css_script_object {};
    struct counter : html::css_script_visitor_base {
        int visits = 0;
        // Returning true asks for more, so the count would show every member a default enumeration
        // offered.
        bool visit(const value&) override {
            ++visits;
            return true;
        }
    };
    tool::handle<plain> object(new plain());
    value out;
    const tool::wchars name(u"x");
    EXPECT_FALSE(object->get_constant(name, out));
    EXPECT_FALSE(object->get_attribute(name, out));
    EXPECT_FALSE(object->set_attribute(name, out));
    EXPECT_FALSE(object->get_style(name, out));
    EXPECT_FALSE(object->set_style(name, out));
    EXPECT_FALSE(object->get_state(name, out));
    EXPECT_FALSE(object->set_state(name, out));
    EXPECT_FALSE(object->call_method(name, 0, nullptr, out));
    int32_t pixels = 0;
    EXPECT_FALSE(object->length_to_pixels(value::make_length(1, tool::unit_em), pixels));
    html::element* element = nullptr;
    EXPECT_FALSE(object->get_element(element));
    EXPECT_TRUE(object->is_true());
    // The default kind is the address of the type id taken as an integer.
    EXPECT_EQ(object->kind(), reinterpret_cast<intptr_t>(object->type_id()));
    counter visitor;
    object->enumerate(visitor);
    EXPECT_EQ(visitor.visits, 0);
}

TEST(Symbols, BuiltInNamesHaveFixedSymbols) {
    const char16_t* names[] = {u"unknown", u"length", u"toUpper", u"toLower", u"int",
                               u"float",   u"min",    u"max",     u"limit",   u"substr",
                               u"rgb",     u"rgba",   u"pixels",  u"compare"};
    // The position in the array is the expected symbol, so the order of the names above matters.
    for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i) {
        EXPECT_EQ(html::css_script_symbols::intern(tool::ustring(names[i])), i);
        EXPECT_EQ(html::css_script_symbols::name(i), names[i]);
    }
    // A symbol below or far beyond the table gives an empty name.
    EXPECT_TRUE(html::css_script_symbols::name(-1).is_empty());
    EXPECT_TRUE(html::css_script_symbols::name(1 << 30).is_empty());
}

TEST(Symbols, InterningFromEightThreadsGivesOneSymbolPerName) {
    constexpr int threads = 8;
    constexpr int names = 500;
    // All rows are sized before the threads start and each thread writes only to its own row, so
    // the results need no lock.
    std::vector<std::vector<int32_t>> seen(threads, std::vector<int32_t>(names));
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            ++ready;
            // The threads spin until all eight have started, so that their calls to intern really
            // overlap.
            while (ready < threads) {
            }
            // Each thread walks the names in its own order.
            for (int k = 0; k < names; ++k) {
                // 7 and 500 share no factor, so each thread meets every name exactly once, and t *
                // 61 shifts the start: thread 0 begins at name 0, thread 1 at name 61.
                const int n = (k * 7 + t * 61) % names;
                seen[t][n] =
                    html::css_script_symbols::intern(tool::ustring::format(u"thread-name-%d", n));
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    std::set<int32_t> distinct;
    for (int n = 0; n < names; ++n) {
        for (int t = 1; t < threads; ++t)
            EXPECT_EQ(seen[t][n], seen[0][n]) << n;
        distinct.insert(seen[0][n]);
        EXPECT_EQ(html::css_script_symbols::name(seen[0][n]),
                  tool::ustring::format(u"thread-name-%d", n));
    }
    // The loop above shows that the threads agree on each name; 500 distinct symbols show that no
    // two names share one.
    EXPECT_EQ(distinct.size(), size_t(names));
}

} // namespace
