// How elements take part in the flow and where they sit in a line: flow display by display,
// visibility, animators, popups, floats and positions; baselines and baseline shifts by
// vertical-align.
#include "css/html_style.h"

#include "style_script/html_animator.h"
#include "tests/css/cascade_fixture.h"
#include "view/html_ctl.h"

#include <gtest/gtest.h>

namespace {

using css_test::shown_page;

// Overrides nothing but its kind. For the flow test it is enough that the element has an animator
// of this kind.
class still_animator : public html::block_animator {
public:
    int kind() const override { return transition_animation; }
};

// An animator keeps an element in the flow that its style would hide: "display: none" then counts
// as block, and a collapsed inline element stays inline. A popup is taken out whatever its display
// says. Floats and absolute positions turn inline into block, while a relative position does not.
TEST(CssFlowDisplay, DisplayVisibilityAnimatorsPopupsFloatsAndPositions) {
    const struct {
        const char* declarations;
        bool animated;
        bool popup;
        int expected;
    } rows[] = {
        {"display: none", false, false, html::display_none},
        {"display: none", true, false, html::display_block},
        {"display: inline; visibility: collapse", false, false, html::display_none},
        {"display: inline; visibility: collapse", true, false, html::display_inline},
        {"display: inline", false, true, html::display_none},
        {"display: inline; float: left", false, false, html::display_block},
        {"display: inline; position: absolute", false, false, html::display_block},
        {"display: inline; position: relative", false, false, html::display_inline},
        {"display: inline-block", false, false, html::display_inline_block},
    };
    // A new page for each row, so that the animator or popup state of one row cannot reach the
    // next.
    for (const auto& row : rows) {
        shown_page page;
        page.load(std::string("<p>a <span id=e style='") + row.declarations + "'>x</span></p>");
        html::block* e = page.by_id(u"e");
        if (row.animated) e->animator = new still_animator();
        if (row.popup) e->state.set(html::STATE_POPUP);
        page.style_of(e);
        // The qualified name bypasses virtual dispatch, so the block's own answer is tested even
        // where the element's class overrides it.
        EXPECT_EQ(e->html::block::flow_display(&page.view), row.expected) << row.declarations;
    }
}

TEST(CssBaseline, ByVerticalAlign) {
    // With no edges and a height of 31, middle gives 15, the half without its fraction; sub gives
    // 10, a third; and super gives 21, which is 31 less that third.
    const struct {
        const char* align;
        int expected;
    } rows[] = {
        {"baseline", 31}, {"middle", 15},  {"super", 21},  {"sub", 10},
        {"top", 0},       {"text-top", 0}, {"bottom", 31}, {"text-bottom", 31},
    };
    for (const auto& row : rows) {
        shown_page page;
        page.load(std::string("<p id=e style='vertical-align: ") + row.align + "'>x</p>");
        html::block* e = page.by_id(u"e");
        page.style_of(e);
        // Set by hand so that the expected numbers do not depend on a font or on a real layout.
        e->content_size.height = 31; // as laid out
        EXPECT_EQ(e->html::block::outer_line_height(&page.view), 31) << row.align;
        EXPECT_EQ(e->html::block::baseline(&page.view), row.expected) << row.align;
    }
}

TEST(CssBaseline, TheOuterHeightCountsTheUsedEdges) {
    shown_page page;
    page.load("<p id=e>x</p>");
    html::block* e = page.by_id(u"e");
    page.style_of(e);
    // Each edge has a different size, so an edge left out or counted twice changes the sum: 10 + 1
    // + 2 + 3 + 4 + 5 + 6 = 31.
    e->content_size.height = 10;
    e->margins.top = 1;
    e->margins.bottom = 2;
    e->borders.top = 3;
    e->borders.bottom = 4;
    e->paddings.top = 5;
    e->paddings.bottom = 6;
    EXPECT_EQ(e->html::block::outer_line_height(&page.view), 31);
    // The baseline of vertical-align baseline stands above the bottom edges.
    EXPECT_EQ(e->html::block::baseline(&page.view), 31 - 6 - 4 - 2);
}

// A behaviour that answers with a fixed number. Returning true is what makes the block take it in
// place of its own result.
class fixed_baseline : public html::ctl {
public:
    tool::string name() const override { return tool::string("fixed-baseline"); }
    int class_number() const override { return 1; }
    bool adjust_baseline(html::view* v, html::block* element, int& baseline) override {
        (void)v;
        (void)element;
        baseline = 7;
        return true;
    }
};

TEST(CssBaseline, TheFirstBehaviourMayGiveTheBaseline) {
    shown_page page;
    page.load("<p id=e>x</p>");
    html::block* e = page.by_id(u"e");
    page.style_of(e);
    e->content_size.height = 31;
    e->behaviors = new fixed_baseline();
    // The style alone would give 31 here, as in the table for "baseline", so 7 can only come from
    // the behaviour.
    EXPECT_EQ(e->html::block::baseline(&page.view), 7);
    e->behaviors.release();
}

// The shift reads both baselines and line heights through the elements' own queries: here
// those of a paragraph (ascent 24, 30 high) and of a span in it (ascent 8, line 10 high).
TEST(CssBaselineShift, InlineElementsShiftAgainstTheirParent) {
    // Positive shifts go down and negative ones up. For text-top the span's ascent of 8 has to
    // meet the paragraph's 24, which moves it up by 16. For text-bottom the paragraph has 30 - 24
    // = 6 below its baseline and the span 10 - 8 = 2, so the span goes down by 4.
    const struct {
        const char* align;
        int expected;
    } rows[] = {
        {"sub", 10}, {"super", -10}, {"middle", 0}, {"text-top", 8 - 24}, {"text-bottom", 4},
    };
    for (const auto& row : rows) {
        shown_page page;
        page.load(std::string("<p id=p>a <span id=e style='display: inline; vertical-align: ") +
                  row.align + "'>x</span></p>");
        auto* e = static_cast<html::para*>(page.by_id(u"e"));
        auto* p = static_cast<html::para*>(page.by_id(u"p"));
        page.style_of(e);
        // The casts above are unchecked, so this has to hold before the fields that only a para
        // has are written.
        ASSERT_TRUE(e->is_para() && p->is_para());
        p->content_size.height = 30; // as laid out
        p->ascent = 24;
        e->ascent = 8;
        e->line_height = 10;
        EXPECT_EQ(e->baseline_shift(&page.view), row.expected) << row.align;
    }
    // A block element does not sit in a line, so its vertical-align gives no shift.
    shown_page page;
    page.load("<div id=e style='display: block; vertical-align: sub'>x</div>");
    EXPECT_EQ(page.by_id(u"e")->baseline_shift(&page.view), 0);
}

} // namespace
