// The transition property: kinds, property transitions in the named and positional forms,
// sounds, the fan-out of shorthands into the record's ids, failing items that leave the others
// in place, and milliseconds held within 32 bits.
#include "css/cascade/transition_values.h"

#include "css/parse/css_parser.h"
#include "css/parse/css_properties.h"
#include "css/parse/css_value_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace html;

// Widens byte by byte without decoding, so each char gives one UTF-16 unit. The texts passed to it
// here are plain ASCII, where that is exact.
std::u16string wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Looked up by name so that spec_text can compare a stored function with the one a name stands
// for. The result can be empty, which is how a missing easing is told apart.
easing_function easing(const char16_t* name) {
    return easing_functions(tool::ustring(name));
}

// Takes a value through both steps, reading and applying, onto a new style, so nothing from an
// earlier case can show. Reading has to succeed even where the item is refused later:
// "width(wobble, 1s)" is a well-formed function and fails only when it is applied.
tool::handle<style> declare(const std::string& value) {
    std::u16string w = wide(value + ";");
    css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), nullptr, "u", "k", 1);
    tool::array<tool::value> items;
    bool important = false;
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this function has
    // to return a handle.
    EXPECT_TRUE(parse_css_values(parser, items, important, nullptr, false)) << value;
    tool::handle<style> s(new style());
    apply_css_declaration(nullptr, "u", s.ptr(), "transition", items.head(), items.size());
    return s;
}

// The settings stored under the id, or none.
std::string spec_text(const style& s, int id) {
    // No record at all and a record without this id give the same "none". An empty easing in a
    // found entry also prints as "none", but inside the braces, so the two stay distinct.
    transition_spec spec;
    if (!s.transition || !s.transition->find(id, spec)) return "none";
    auto name = [](easing_function f) -> std::string {
        if (!f) return "none";
        if (f == easing(u"linear")) return "linear";
        if (f == easing(u"quad-out")) return "quad-out";
        if (f == easing(u"bounce-in-out")) return "bounce-in-out";
        return "other";
    };
    // The in part comes first, then the out part, each as easing, duration and delay in
    // milliseconds. An out part that was not given shows -1 for both of its times, while its
    // easing is the one of the in part: "width(linear, 0.5s)" gives "{linear,500,0,linear,-1,-1}".
    return "{" + name(spec.easing_in) + "," + std::to_string(spec.duration_in) + "," +
           std::to_string(spec.delay_in) + "," + name(spec.easing_out) + "," +
           std::to_string(spec.duration_out) + "," + std::to_string(spec.delay_out) + "}";
}

// A bare keyword selects a kind for the whole element. It is stored as a number in the rect group
// and creates no transition record. Letter case does not matter, as "SLIDE" shows, and an unknown
// word leaves the kind undefined instead of setting it to 0, which means "none".
TEST(Transitions, Kinds) {
    struct kind_case {
        const char* value;
        int32_t kind;
    };
    const kind_case cases[] = {
        {"blend", 1},
        {"SLIDE", 2},
        {"image", 3},
        {"window-blend", 4},
        {"window-slide-ltr", 5},
        {"window-slide-rtl", 6},
        {"window-slide-ttb", 7},
        {"window-slide-btt", 8},
        {"none", 0},
        {"inherit", INHERIT_INT},
        {"sideways", UNDEFINED_INT},
    };
    for (const kind_case& c : cases) {
        tool::handle<style> s = declare(c.value);
        EXPECT_EQ(s->rect.transition_kind, c.kind) << c.value;
        EXPECT_FALSE(s->transition) << c.value;
    }
    // The way back from number to keyword; a number with no keyword, such as 99, gives an empty
    // text.
    EXPECT_EQ(transition_kind_text(0), u"none");
    EXPECT_EQ(transition_kind_text(7), u"window-slide-ttb");
    EXPECT_EQ(transition_kind_text(99), u"");
}

// An entry needs an easing in at least one direction and, in the positional form, a duration. An
// out duration without an out delay gives a delay of 0, not -1: "none, 0.3s" in the out place is
// stored as none,300,0. In the named form "timing-function" serves both directions, and the "-in"
// and "-out" names take precedence for their own side.
TEST(Transitions, PropertySpecs) {
    struct spec_case {
        const char* value;
        int id;
        const char* spec;
    };
    const spec_case cases[] = {
        {"width(linear, 0.5s)", prop_width, "{linear,500,0,linear,-1,-1}"},
        {"width(linear, 1s, 200ms, none, 0.3s)", prop_width, "{linear,1000,200,none,300,0}"},
        {"width(linear, 1s, 200ms, quad-out, 0.3s, 50ms)", prop_width,
         "{linear,1000,200,quad-out,300,50}"},
        // Without an easing name in the out place the easing in stays, and the durations
        // follow.
        {"width(linear, 1s, 0s, 2s)", prop_width, "{linear,1000,0,linear,2000,0}"},
        // With no easing in, the rest is the out part.
        {"height(none, quad-out, 2s)", prop_height, "{none,0,0,quad-out,2000,0}"},
        {"opacity(timing-function: quad-out, duration-out: 0.2s)", prop_opacity,
         "{quad-out,0,0,quad-out,200,0}"},
        {"opacity(timing-function: linear, timing-function-out: bounce-in-out, duration: 1s, "
         "delay: 10ms)",
         prop_opacity, "{linear,1000,10,bounce-in-out,-1,-1}"},
        {"opacity(timing-function-in: quad-out, timing-function: linear, delay-in: 5ms, "
         "duration-in: 2s)",
         prop_opacity, "{quad-out,2000,5,linear,-1,-1}"},
        {"COLOR(linear, 1s)", prop_color, "{linear,1000,0,linear,-1,-1}"},
        // Failing items: an unknown easing, a missing duration, one argument, no easing.
        {"width(wobble, 1s)", prop_width, "none"},
        {"width(linear, 5px)", prop_width, "none"},
        {"width(linear)", prop_width, "none"},
        {"width(none, none, 1s)", prop_width, "none"},
        {"width(linear, 1s, 2s, quad-out, 3px)", prop_width, "none"},
        {"width(timing-function: none, duration: 1s)", prop_width, "none"},
        // Ids that take no transition.
        {"cursor(linear, 1s)", prop_cursor, "none"},
        {"transition(linear, 1s)", prop_transition, "none"},
    };
    for (const spec_case& c : cases) {
        tool::handle<style> s = declare(c.value);
        // A refused item leaves nothing under the id, not even the part that could be read:
        // "width(linear, 1s, 2s, quad-out, 3px)" has a valid in part and still gives "none".
        EXPECT_EQ(spec_text(*s, c.id), c.spec) << c.value;
    }
}

// A shorthand is not stored under its own id. The settings are copied to each longhand it covers,
// so "margin(linear, 1s)" makes four equal entries. Several names may lead to the same ids, as
// "background" and "background-position" do.
TEST(Transitions, ShorthandsFanOut) {
    struct fan_case {
        const char* property;
        std::vector<int> ids;
    };
    const fan_case cases[] = {
        {"margin", {66, 67, 68, 69}},
        {"padding", {71, 72, 73, 74}},
        {"font", {3, 8, 41}},
        {"background", {29, 30, 31, 32}},
        {"background-position", {29, 30, 31, 32}},
        {"background-color", {23, 24, 25, 26}},
        {"background-offset", {35, 36, 37, 38}},
        {"border", {44, 46, 50, 52, 54, 56, 59, 61}},
        {"border-bottom", {44, 46}},
        {"border-left", {50, 52}},
        {"border-right", {54, 56}},
        {"border-top", {59, 61}},
        {"border-color", {44, 50, 54, 59}},
        {"border-width", {46, 52, 56, 61}},
        {"size", {80, 79}},
        {"outline", {94, 96, 93}},
        {"foreground", {103, 104, 105, 106}},
        {"foreground-position", {103, 104, 105, 106}},
        {"foreground-offset", {109, 110, 111, 112}},
        {"outline-shift", {146, 147}},
        {"border-radius", {156, 157, 158, 159, 160, 161, 162, 163}},
        {"border-top-right-radius", {156, 157}},
        {"border-bottom-right-radius", {158, 159}},
        {"border-bottom-left-radius", {160, 161}},
        {"border-top-left-radius", {162, 163}},
        {"text-selection", {183, 184}},
        {"text-indent", {15}},
        {"display", {89}},
        {"visibility", {92}},
        {"left", {123}},
        {"border-spacing", {130}},
        {"opacity", {134}},
        {"list-marker-size", {149}},
    };
    for (const fan_case& c : cases) {
        tool::handle<style> s = declare(std::string(c.property) + "(linear, 1s)");
        // The lines below go through this pointer, so the test has to stop here when no record was
        // made.
        ASSERT_TRUE(s->transition) << c.property;
        // The count and the loop below together prove an exact match: the loop finds each listed
        // id, and the equal count leaves no room for an extra one.
        EXPECT_EQ(s->transition->specs.size(), int(c.ids.size())) << c.property;
        for (int id : c.ids)
            EXPECT_EQ(spec_text(*s, id), "{linear,1000,0,linear,-1,-1}") << c.property << " " << id;
    }
    // content is accepted and stores nothing.
    tool::handle<style> s(new style());
    // Calls the setter directly to see its answer, which the declaration path does not pass on.
    // One usable easing is enough for a spec; a default one has none and is refused even for
    // width. Ids 0 and 186 are refused as well.
    transition_spec spec;
    spec.easing_in = easing(u"linear");
    EXPECT_TRUE(s->set_property_transition(prop_content, spec));
    EXPECT_FALSE(s->set_property_transition(prop_cursor, spec));
    EXPECT_FALSE(s->set_property_transition(0, spec));
    EXPECT_FALSE(s->set_property_transition(186, spec));
    EXPECT_FALSE(s->set_property_transition(prop_width, transition_spec()));
}

// Sounds share the record with the property entries, so one declaration may carry both. Either
// sound may be left out and then stays empty.
TEST(Transitions, SoundsAndFailingItems) {
    tool::handle<style> s = declare("sound(in: 'click.wav')");
    ASSERT_TRUE(s->transition);
    EXPECT_STREQ(s->transition->sound_in.c_str(), "click.wav");
    EXPECT_TRUE(s->transition->sound_out.is_empty());
    s = declare("sound(in: 'a.wav', out: 'b.wav') width(linear, 1s)");
    EXPECT_STREQ(s->transition->sound_out.c_str(), "b.wav");
    EXPECT_EQ(spec_text(*s, prop_width), "{linear,1000,0,linear,-1,-1}");
    // Two empty names set nothing, so no record is created for them.
    EXPECT_FALSE(declare("sound(in: '', out: '')")->transition);

    // A failing item is skipped; the items around it still apply.
    s = declare("width(linear, 1s) height(wobble, 1s) left(quad-out, 2s) 12px");
    // Four items are applied here: width and left are stored, while the unknown easing and the
    // bare length are dropped. None of them is a kind keyword, so the kind stays undefined.
    EXPECT_EQ(spec_text(*s, prop_width), "{linear,1000,0,linear,-1,-1}");
    EXPECT_EQ(spec_text(*s, prop_height), "none");
    EXPECT_EQ(spec_text(*s, prop_left), "{quad-out,2000,0,quad-out,-1,-1}");
    EXPECT_EQ(s->rect.transition_kind, UNDEFINED_INT);
    // A later declaration replaces the record.
    tool::handle<style> both = declare("width(linear, 1s)");
    // Parsed by hand because declare() starts from a new style, and this case needs a second
    // declaration on the same one. The kind is set and the earlier width entry goes away with its
    // record.
    std::u16string w = u"blend;";
    css_parser parser(tool::slice<char16_t>(w.data(), int(w.size())), nullptr, "u", "k", 1);
    tool::array<tool::value> items;
    bool important = false;
    ASSERT_TRUE(parse_css_values(parser, items, important, nullptr, false));
    apply_css_declaration(nullptr, "u", both.ptr(), "transition", items.head(), items.size());
    EXPECT_FALSE(both->transition);
    EXPECT_EQ(both->rect.transition_kind, 1);
}

// Times are held as 32-bit integers, so a value out of range stops at the nearest limit instead of
// wrapping, and NaN becomes 0. The fraction is cut toward zero: -0.0019 s is -1.9 ms and gives -1.
TEST(Transitions, MillisecondsSaturate) {
    EXPECT_EQ(seconds_to_milliseconds(0.3), 300);
    EXPECT_EQ(seconds_to_milliseconds(-0.0019), -1);
    EXPECT_EQ(seconds_to_milliseconds(1e12), INT32_MAX);
    EXPECT_EQ(seconds_to_milliseconds(-1e12), INT32_MIN);
    EXPECT_EQ(seconds_to_milliseconds(std::nan("")), 0);
    // The same limit holds through the whole path: 3000000 s would be 3000000000 ms, above
    // 2147483647.
    tool::handle<style> s = declare("width(linear, 3000000s)");
    EXPECT_EQ(spec_text(*s, prop_width), "{linear,2147483647,0,linear,-1,-1}");
}

} // namespace
