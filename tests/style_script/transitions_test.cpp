// The style-transition animator on the manual clock: a state change whose style declares a
// transition interpolates lengths, colours and numbers per property, turns back from where it
// is when the state goes back, keeps its direction after nine turns, and adds nothing for
// values that are equal.
#include "css/cascade/runtime_styles.h"
#include "css/parse/css_properties.h"
#include "dom/html_state.h"
#include "platform/host/host_clock.h"
#include "style_script/easing_functions.h"
#include "style_script/html_animator.h"
#include "tests/css/cascade_fixture.h"

#include <gtest/gtest.h>

namespace {

using html::block;
using tool::value;

// Each test loads a page on a manual clock, changes the hover state of #e and inspects the
// animator that the new style attaches to it. Time moves only through the values passed to
// step_animations, or directly to interpolate, so every intermediate value can be worked out
// exactly. Styles are computed when style_of is called, which is why a state change is followed by
// a style request before the animator is examined.
class Transitions : public ::testing::Test {
protected:
    void TearDown() override {
        // This also runs when an ASSERT has ended a test early, so neither a running animation nor
        // the manual clock reaches the next test.
        page.view.stop_all_animations();
        host_clock_use_real();
    }
    // Loads the page at the clock time and hovers #e.
    block* hover_at(uint64_t now, const char* sheet) {
        host_clock_use_manual(0, now);
        page.load("<p id=e>e</p>", sheet);
        // The style is computed once before the hover, because a transition needs an earlier style
        // to start from. If the hovered style were the first one, no animator would appear, as the
        // test of a first style below shows.
        block* e = page.by_id(u"e");
        (void)page.style_of(e);
        (void)e->set_state_bits(&page.view, html::STATE_HOVER);
        (void)page.style_of(e);
        return e;
    }
    html::transition_animator* animator_of(block* e) {
        // The result is null both without an animator and with one of another kind.
        return dynamic_cast<html::transition_animator*>(e->animator.ptr());
    }
    value property(block* e, const char* name) {
        tool::handle<html::style> s = page.style_of(e);
        return html::style_property_to_value(*s, html::css_property_code_of(name));
    }
    static value px(int n) { return value::make_length(n, tool::unit_px); }

    css_test::shown_page page;
};

TEST_F(Transitions, AWidthRunsLinearlyAndEndsAtTheNewStyle) {
    // From 1000, and from 100 ms before the clock's 32 bits wrap.
    for (uint64_t start : {uint64_t(1000), uint64_t(0x100000000) - 100}) {
        block* e = hover_at(start, "#e { width: 100px } "
                                   "#e:hover { width: 200px; transition: width(linear, 1s) }");
        // The animation time is 32 bits wide. In the second pass t0 is 100 below the wrap, so t0 +
        // 500 becomes 400 and the elapsed time must still come out as 500.
        const uint32_t t0 = uint32_t(start);
        html::transition_animator* a = animator_of(e);
        ASSERT_TRUE(a) << start;
        ASSERT_EQ(a->items.size(), 1);
        EXPECT_EQ(property(e, "width"), px(100)) << "the start value";
        EXPECT_EQ(page.view.step_animations(t0 + 500), html::transition_animator::frame_ms);
        // Half of the 1000 ms has passed on a linear curve: 100 + (200 - 100) * 0.5 = 150.
        EXPECT_EQ(property(e, "width"), px(150));
        (void)page.view.step_animations(t0 + 1001);
        // Once the duration is over the animator is detached, and the width below is read from the
        // hovered style itself.
        EXPECT_FALSE(e->animator);
        EXPECT_EQ(property(e, "width"), px(200));
        page.view.stop_all_animations();
        (void)e->clear_state_bits(&page.view, html::STATE_HOVER);
        page.view.stop_all_animations();
    }
}

TEST_F(Transitions, LeavingHalfwayRunsBackFromThereAndTheTenthTurnKeepsTheDirection) {
    block* e = hover_at(1000, "#e { width: 100px } "
                              "#e:hover { width: 200px; transition: width(linear, 1s) }");
    html::transition_animator* a = animator_of(e);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->reversals, 0);
    (void)page.view.step_animations(1500);
    EXPECT_EQ(property(e, "width"), px(150));
    EXPECT_EQ(a->reversals, 0);
    // The same animator turns: 250 ms back from 150 is 125.
    (void)e->clear_state_bits(&page.view, html::STATE_HOVER);
    (void)page.style_of(e);
    // The plain #e rule declares no transition, so the way back is animated only because the
    // animator already running is turned round. Its address must therefore stay the same.
    ASSERT_EQ(animator_of(e), a);
    EXPECT_EQ(a->reversals, 1);
    EXPECT_TRUE(a->reverse);
    (void)page.view.step_animations(1750);
    EXPECT_EQ(property(e, "width"), px(125));
    // Eight more requests turn it; from the tenth request on the direction stays.
    for (int i = 2; i <= 12; ++i)
        a->update(&page.view, e, nullptr, nullptr);
    // The counter keeps counting requests after the turning has stopped: one from the state change
    // and eleven from the loop make 12. Only the first nine turn the run, and an odd number of
    // turns leaves it going backward.
    EXPECT_EQ(a->reversals, 12);
    EXPECT_TRUE(a->reverse) << "nine turns in all, the last one backward";
}

TEST_F(Transitions, ColoursTruncateEachChannelAndLengthUnitsMeet) {
    html::transition_animator::item colour;
    colour.easing = html::easing_functions(tool::ustring(u"linear"));
    colour.duration = 1000;
    colour.from = value::make_color(0x000000FF);
    colour.to = value::make_color(0x0000FF00);
    EXPECT_FALSE(html::transition_animator::interpolate(nullptr, colour, 500));
    // Halfway, the low channel falls from 255 to 127.5 and the next one rises to 127.5. Both are
    // cut to 127, which is 0x7F.
    EXPECT_EQ(colour.current, value::make_color(0x00007F7F));
    // Channels stay within 0..255 whatever the easing overshoots to.
    colour.easing = html::easing_functions(tool::ustring(u"back-in"));
    ASSERT_TRUE(colour.easing);
    // The back-in curve dips below zero near its start, so at 100 of 1000 ms the unclamped
    // channels would be negative.
    colour.from = value::make_color(0x00000000);
    colour.to = value::make_color(0xFFFFFFFF);
    (void)html::transition_animator::interpolate(nullptr, colour, 100);
    EXPECT_EQ(colour.current, value::make_color(0x00000000));

    // 50% to 100px runs to 0%; a length and a keyword jump at the end.
    html::transition_animator::item width;
    width.easing = html::easing_functions(tool::ustring(u"linear"));
    width.duration = 1000;
    width.from = value::make_length(50, tool::unit_percent);
    width.to = px(100);
    EXPECT_TRUE(html::transition_animator::interpolate(nullptr, width, 500));
    EXPECT_EQ(width.current, value::make_length(25, tool::unit_percent));
    // The call rewrites the item's target from 100px to 0% so that both ends share a unit. Halfway
    // from 50% to 0% is 25%.
    EXPECT_EQ(width.to, value::make_length(0, tool::unit_percent));
    // The copy is made for its easing and duration; both of its ends are replaced.
    html::transition_animator::item keyword = width;
    keyword.from = px(10);
    keyword.to = value::make_string(u"auto");
    EXPECT_FALSE(html::transition_animator::interpolate(nullptr, keyword, 900));
    EXPECT_EQ(keyword.current, px(10));
    EXPECT_FALSE(html::transition_animator::interpolate(nullptr, keyword, 1001));
    EXPECT_EQ(keyword.current, keyword.to);
    // A delay holds the start value; numbers interpolate as floats.
    html::transition_animator::item number;
    number.easing = width.easing;
    number.duration = 100;
    // At 40 ms the delay is still running, so the value is 0. At 100 ms, 50 of the 100 ms have
    // been used, which gives 5.
    number.delay = 50;
    number.from = value::make_int(0);
    number.to = value::make_int(10);
    (void)html::transition_animator::interpolate(nullptr, number, 40);
    EXPECT_EQ(number.current.get_double(-1), 0.0);
    (void)html::transition_animator::interpolate(nullptr, number, 100);
    EXPECT_EQ(number.current.get_double(-1), 5.0);
}

TEST_F(Transitions, AnUnknownEasingNameIsNoTransition) {
    block* e = hover_at(1000, "#e { width: 100px } "
                              "#e:hover { width: 200px; transition: width(no-such-easing, 1s) }");
    // No animator is attached, so the new width applies at once.
    EXPECT_FALSE(animator_of(e));
    EXPECT_EQ(property(e, "width"), px(200));
}

TEST_F(Transitions, AFirstStyleThatDeclaresATransitionStartsNone) {
    host_clock_use_manual(0, 1000);
    page.load("<p id=e>e</p>", "#e { width: 100px; transition: width(linear, 1s) }");
    block* e = page.by_id(u"e");
    EXPECT_EQ(property(e, "width"), px(100));
    EXPECT_FALSE(animator_of(e));
}

TEST_F(Transitions, EqualValuesAddNoItemAndTheRunEndsAtOnce) {
    block* e =
        hover_at(1000, "#e { width: 100px } "
                       "#e:hover { width: 100px; color: red; transition: width(linear, 1s) }");
    // The colour does change, but the transition names only the width, and that is 100px in both
    // styles. The animator is created without items, and a step at its own start time is enough to
    // remove it.
    html::transition_animator* a = animator_of(e);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->items.is_empty());
    (void)page.view.step_animations(1000);
    EXPECT_FALSE(e->animator);
}

} // namespace
