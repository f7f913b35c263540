// Scroll-bar part styles from a test style set: the state bits and class names each part
// matches with, hover rules over the thumb that stay when no plain rule follows, rules of the
// root that style the bar alone, the disabled bar, the set in the master sheet, the resolution
// cache, and the lengths the part styles give the bar.
#include "css/cascade/html_style_set.h"
#include "css/html_style.h"
#include "css/parse/master_style_sheet.h"
#include "dom/html_document.h"
#include "dom/html_state.h"
#include "layout/scroll/html_scrollbar.h"
#include "tests/layout/flow_tree.h"
#include "tests/support/master_sheet_scope.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using html::scrollbar;

constexpr uint32_t no_style = 0xFFFFFFFFu;

// A container whose vertical-scrollbar names "bars", with a 17 x 200 vertical bar over the
// range 0-1000 and the rules of the set in its document.
struct parts_fixture {
    explicit parts_fixture(const char* rules, const char* set_name = "bars") {
        owner = new layout_test::flow_box("", &v);
        owner->declared->rect.vertical_scrollbar = tool::string(set_name);
        owner->invalidate_style(false);
        owner->content_size = gool::size(17, 200);
        if (rules)
            owner->get_document()->parse_style_text(tool::string(), rules, rules + strlen(rules),
                                                    "bars.css");
        bar = new scrollbar(true, false);
        bar->rect = gool::rect(0, 0, 16, 199);
        bar->set_range(0, 1000, 100, 10);
    }
    // The background colour of a part's style, no_style without one.
    uint32_t color(int32_t part) {
        html::style* s = bar->part_style(part);
        return s ? s->rect.background_corner_colors[0] : no_style;
    }
    void hover(int32_t part, bool pressed = false) {
        bar->hover_part = part;
        bar->pressed = pressed;
        bar->scrollbar_parts(&v, owner.ptr());
    }

    html::recording_view v;
    tool::handle<layout_test::flow_box> owner;
    tool::handle<scrollbar> bar;
};

// Colours as the style records hold them (0xTTBBGGRR).
constexpr uint32_t red = 0x000000FF, green = 0x0000FF00, blue = 0x00FF0000, grey = 0x00808080;

TEST(ScrollbarParts, StateBitsOfEachPart) {
    using namespace html;
    scrollbar bar(true, false);
    bar.set_range(0, 1000, 100, 10);
    bar.hover_part = part_slider;
    EXPECT_EQ(bar.part_state_bits(part_slider), STATE_HOVER);
    EXPECT_EQ(bar.part_state_bits(part_prev), 0u);
    EXPECT_EQ(bar.part_state_bits(part_bar), STATE_IS_DOCUMENT | STATE_HOVER);
    bar.pressed = true;
    EXPECT_EQ(bar.part_state_bits(part_slider), STATE_HOVER | STATE_ACTIVE);
    EXPECT_EQ(bar.part_state_bits(part_bar), STATE_IS_DOCUMENT | STATE_HOVER | STATE_ACTIVE);
    EXPECT_EQ(bar.part_state(part_slider), 3);
    bar.pressed = false;
    EXPECT_EQ(bar.part_state(part_slider), 2);
    EXPECT_EQ(bar.part_state(part_next), 1);
    // No part under the mouse: the base is not hovered.
    bar.hover_part = part_base;
    EXPECT_EQ(bar.part_state_bits(part_base), 0u);
    EXPECT_EQ(bar.part_state_bits(part_bar), STATE_IS_DOCUMENT);
    // Disabled: every part but the corner has DISABLED alone, the bar itself too.
    bar.set_range(0, 50, 100, 10);
    bar.hover_part = part_prev;
    for (int32_t part : {part_bar, part_base, part_prev, part_slider, part_next_page})
        EXPECT_EQ(bar.part_state_bits(part), STATE_DISABLED) << part;
    EXPECT_EQ(bar.part_state_bits(part_corner), 0u);
}

TEST(ScrollbarParts, HoverOverTheThumbAndThePlainRuleAfterIt) {
    parts_fixture f("@set bars { .slider { background-color: #ff0000 } "
                    ".slider:hover { background-color: #00ff00 } }");
    f.hover(html::part_base);
    EXPECT_EQ(f.color(html::part_slider), red);
    EXPECT_EQ(f.color(html::part_prev), no_style); // the theme draws it
    f.hover(html::part_slider);
    EXPECT_EQ(f.color(html::part_slider), green);
    f.hover(html::part_next);
    EXPECT_EQ(f.color(html::part_slider), red);
}

TEST(ScrollbarParts, ASetWithoutAPlainRuleKeepsTheHoverStyle) {
    parts_fixture f("@set bars { .prev:hover { background-color: #0000ff } }");
    f.hover(html::part_base);
    EXPECT_EQ(f.color(html::part_prev), no_style);
    f.hover(html::part_prev);
    EXPECT_EQ(f.color(html::part_prev), blue);
    f.hover(html::part_slider);
    EXPECT_EQ(f.color(html::part_prev), blue);
}

TEST(ScrollbarParts, RootRulesStyleOnlyTheBarAndPlainRulesEveryPart) {
    parts_fixture root_only("@set bars { :root { background-color: #808080 } }");
    root_only.hover(html::part_base);
    EXPECT_EQ(root_only.color(html::part_bar), grey);
    for (int32_t part = html::part_base; part <= html::part_corner; ++part)
        EXPECT_EQ(root_only.color(part), no_style) << part;

    parts_fixture everywhere("@set bars { * { background-color: #ff0000 } }");
    everywhere.hover(html::part_base);
    for (int32_t part = html::part_bar; part <= html::part_corner; ++part)
        EXPECT_EQ(everywhere.color(part), red) << part;
}

TEST(ScrollbarParts, ADisabledBarMatchesDisabledRulesOnly) {
    parts_fixture f("@set bars { .slider { background-color: #ff0000 } "
                    ":disabled { background-color: #808080 } "
                    ".corner:disabled { background-color: #0000ff } }");
    f.bar->set_range(0, 50, 100, 10);
    f.hover(html::part_base);
    EXPECT_EQ(f.color(html::part_slider), grey);
    EXPECT_EQ(f.color(html::part_bar), grey);
    EXPECT_EQ(f.color(html::part_corner), no_style);
}

TEST(ScrollbarParts, UnknownSetsAndNoNameLeaveTheTheme) {
    parts_fixture unnamed("@set bars { * { background-color: #ff0000 } }", "");
    unnamed.hover(html::part_base);
    EXPECT_EQ(unnamed.color(html::part_slider), no_style);
    parts_fixture missing("@set bars { * { background-color: #ff0000 } }", "other");
    missing.hover(html::part_base);
    EXPECT_EQ(missing.color(html::part_slider), no_style);
}

TEST(ScrollbarParts, TheMasterSheetsSetServesWhenTheDocumentHasNone) {
    test_support::empty_master_sheet scope;
    const char* master = "@set mastered { .slider { background-color: #00ff00 } }";
    html::set_master_css(master, master + strlen(master), true);
    parts_fixture f(nullptr, "mastered");
    f.hover(html::part_base);
    EXPECT_EQ(f.color(html::part_slider), green);
    // The document's own set of the name comes first.
    parts_fixture own("@set mastered { .slider { background-color: #ff0000 } }", "mastered");
    own.hover(html::part_base);
    EXPECT_EQ(own.color(html::part_slider), red);
}

TEST(ScrollbarParts, StylesAreResolvedAgainOnlyWhenTheStateChanged) {
    parts_fixture f("@set bars { .slider { background-color: #ff0000 } }");
    f.hover(html::part_base);
    ASSERT_EQ(f.color(html::part_slider), red);
    f.bar->slider_style = nullptr;
    f.hover(html::part_base); // nothing changed: the cache holds
    EXPECT_EQ(f.color(html::part_slider), no_style);
    f.hover(html::part_base, true); // pressed changed
    EXPECT_EQ(f.color(html::part_slider), red);
    f.bar->slider_style = nullptr;
    f.bar->set_range(0, 50, 100, 10); // enabled changed
    f.hover(html::part_base, true);
    EXPECT_EQ(f.color(html::part_slider), red);
    f.bar->slider_style = nullptr;
    f.hover(html::part_slider, true); // the hover part changed
    EXPECT_EQ(f.color(html::part_slider), red);
}

TEST(ScrollbarParts, PartStylesSetTheArrowsTheThumbAndTheThickness) {
    parts_fixture f("@set bars { .base { width: 12px } .prev { height: 10px } "
                    ".next { height: 30px } .slider { min-height: 50px } }");
    f.bar->set_range(0, 1000000, 100, 10);
    f.bar->layout_parts(&f.v, f.owner.ptr());
    EXPECT_EQ(f.bar->prev_length, 10);
    EXPECT_EQ(f.bar->next_length, 30);
    EXPECT_EQ(f.bar->next_start, 170);
    EXPECT_EQ(f.bar->thumb_length, 50);
    EXPECT_EQ(f.bar->thumb_start, 10);
    EXPECT_EQ(f.bar->bar_width(&f.v, f.owner.ptr()), 12);
    // Without a height the base falls back to the system's thickness.
    EXPECT_EQ(f.bar->bar_height(&f.v, f.owner.ptr()), 17);
    f.v.bar_height = 20;
    EXPECT_EQ(f.bar->bar_height(&f.v, f.owner.ptr()), 20);
}

} // namespace
