// The element model's share of layout: the width pass, measuring with its default size, the
// relayout test, formatting roots, layout boundaries and the outer sizes.
#include "dom/html_blocks.h"

#include "tests/dom/dom_fixtures.h"

#include <gtest/gtest.h>

namespace {

using dom_test::test_block;
using html::block;

// A block whose content layout the test drives: it counts its runs and, when asked, reports
// intrinsic sizes as a layout manager would.
class laid_out_block : public test_block {
public:
    void layout_content(html::view* v) override {
        (void)v;
        ++runs;
        // With reports_sizes false the run leaves the intrinsic slots as they were, so a caller
        // finds no measured sizes and has to fall back on its own default.
        if (reports_sizes) {
            intrinsic[html::intrinsic_max_width] = 80;
            intrinsic[html::intrinsic_min_width] = 20;
            intrinsic[html::intrinsic_height] = 40;
        }
    }
    // Tells a reused result from a fresh layout: an expectation that it stays the same proves that
    // a call was answered from stored sizes.
    int runs = 0;
    bool reports_sizes = true;
};

// The content layout runs once but reports nothing, so measuring fills in 300 x 150 itself, both
// in the intrinsic slots and in content_size, which had no size set before.
TEST(LayoutSupport, NeverMeasuredContentTakesTheDefaultSize) {
    tool::handle<laid_out_block> e(new laid_out_block());
    e->reports_sizes = false;
    e->style = dom_test::shown_style();
    EXPECT_EQ(e->max_intrinsic_width(nullptr), 300);
    EXPECT_EQ(e->content_size, gool::size(300, 150));
    EXPECT_EQ(e->intrinsic[html::intrinsic_height], 150);
    EXPECT_EQ(e->runs, 1);
    EXPECT_EQ(e->intrinsic_size(), gool::size(300, 150));
}

// The first query runs the content layout and stores all three sizes; the second reads the stored
// minimum, hence one run for two answers. The width of 55 set beforehand survives, and the
// measuring flag must be clear again afterwards, or later passes would be taken for measuring too.
TEST(LayoutSupport, MeasuringKeepsTheContentWidth) {
    tool::handle<laid_out_block> e(new laid_out_block());
    e->content_size = gool::size(55, 10);
    EXPECT_EQ(e->max_intrinsic_width(nullptr), 80);
    EXPECT_EQ(e->min_intrinsic_width(nullptr), 20);
    EXPECT_EQ(e->content_size.width, 55);
    EXPECT_EQ(e->flags & html::measuring, 0u);
    EXPECT_EQ(e->runs, 1);
}

TEST(LayoutSupport, WidthPassAtAnUnchangedWidthDoesNotLayOutAgain) {
    tool::handle<laid_out_block> e(new laid_out_block());
    e->style = dom_test::shown_style();
    e->content_size = gool::size(120, 30);
    e->layout_content_if_needed(nullptr);
    EXPECT_EQ(e->runs, 1);
    // The width pass records the width it laid out at together with layout_width_known. The next
    // call compares against that record: 120 against 120 skips the content layout, 90 against 120
    // runs it.
    EXPECT_EQ(e->laid_out_box_size.width, 120);
    EXPECT_TRUE(e->layout_flags & html::layout_width_known);
    e->layout_content_if_needed(nullptr);
    EXPECT_EQ(e->runs, 1);
    // A new width lays out again.
    e->content_size.width = 90;
    e->layout_content_if_needed(nullptr);
    EXPECT_EQ(e->runs, 2);
    EXPECT_EQ(e->laid_out_box_size.width, 90);
    // Dropped sizes do too.
    e->children_changed();
    e->style = dom_test::shown_style();
    // The width is still 90, the one laid out last, so this third run cannot come from a width
    // change.
    e->layout_content_if_needed(nullptr);
    EXPECT_EQ(e->runs, 3);
}

// With layout_deferred set, neither the first width of 50 nor the change to 70 reaches
// layout_content. No layout flag is set either, so the skipped passes do not leave a width marked
// as known.
TEST(LayoutSupport, SkippedWidthPassKeepsLayout) {
    tool::handle<laid_out_block> e(new laid_out_block());
    e->flags |= html::layout_deferred;
    e->content_size = gool::size(50, 5);
    e->layout_content_if_needed(nullptr);
    e->content_size.width = 70;
    e->layout_content_if_needed(nullptr);
    EXPECT_EQ(e->runs, 0);
    EXPECT_EQ(e->layout_flags, 0u);
}

// The measuring flag is set on the parent only, yet the child's width pass turns into a
// measurement: its content runs once and its intrinsic sizes are stored. Its layout flags stay
// zero, because a measurement must not count as a finished layout at that width, and the child
// does not keep the measuring flag itself.
TEST(LayoutSupport, MeasuringParentMakesChildrenMeasure) {
    tool::handle<laid_out_block> box(new laid_out_block());
    laid_out_block* child = new laid_out_block();
    box->append_child(child);
    box->flags |= html::measuring;
    child->layout_content_if_needed(nullptr);
    EXPECT_EQ(child->runs, 1);
    EXPECT_EQ(child->layout_flags, 0u);
    EXPECT_EQ(child->flags & html::measuring, 0u);
    EXPECT_EQ(child->intrinsic[html::intrinsic_max_width], 80);
}

// An element is up to date only when width and height are both known and the recorded box size
// equals the present one. The steps go from nothing known, to width only, to both known at 40 x
// 10, and then to a height of 11 against the recorded 10.
TEST(LayoutSupport, RelayoutTest) {
    tool::handle<laid_out_block> e(new laid_out_block());
    e->style = dom_test::shown_style();
    e->content_size = gool::size(40, 10);
    EXPECT_TRUE(e->needs_relayout(nullptr));
    e->layout_content_if_needed(nullptr);
    EXPECT_TRUE(e->needs_relayout(nullptr)); // the height is not set yet
    // The width pass leaves the height unknown, so the test plays the height pass by hand, setting
    // the flag and the full box size.
    e->layout_flags |= html::layout_height_known;
    e->laid_out_box_size = gool::size(40, 10);
    EXPECT_FALSE(e->needs_relayout(nullptr));
    e->content_size.height = 11;
    EXPECT_TRUE(e->needs_relayout(nullptr));
}

TEST(LayoutSupport, FormattingRootsAndBoundaries) {
    struct row {
        const char* what;
        uint32_t tag;
        int32_t float_code, position, overflow_x, overflow_y;
        bool expected;
    };
    // Marks a property the style leaves unset, so that a row differs from the plain div only in
    // its tag or in the properties it names.
    const int32_t U = html::UNDEFINED_INT;
    const row rows[] = {
        {"plain div", html::tag_div, U, U, U, U, false},
        {"body", html::tag_body, U, U, U, U, true},
        {"fieldset", html::tag_fieldset, U, U, U, U, true},
        {"floated", html::tag_div, 1, U, U, U, true},
        {"absolute", html::tag_div, U, html::position_absolute, U, U, true},
        {"clips both", html::tag_div, U, U, html::overflow_hidden, html::overflow_hidden, true},
        {"static", html::tag_div, U, html::position_static, U, U, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        tool::handle<block> parent(html::create_element(html::tag_div));
        block* e = html::create_element(r.tag);
        parent->append_child(e);
        parent->style = dom_test::shown_style();
        tool::handle<html::style> s(dom_test::shown_style());
        s->rect.float_code = r.float_code;
        s->rect.position = r.position;
        s->rect.overflow_x = r.overflow_x;
        s->rect.overflow_y = r.overflow_y;
        e->style = s;
        EXPECT_EQ(e->is_formatting_root(nullptr), r.expected);
    }
    // The nearest formatting root upwards.
    tool::handle<block> body(html::create_element(html::tag_body));
    block* div = html::create_element(html::tag_div);
    block* inner = html::create_element(html::tag_div);
    body->append_child(div);
    div->append_child(inner);
    body->style = dom_test::shown_style();
    div->style = dom_test::shown_style();
    inner->style = dom_test::shown_style();
    // Neither inner nor div is a formatting root, so the search passes both and ends at the body.
    EXPECT_EQ(inner->formatting_root(nullptr), body.ptr());
    inner->flags |= html::sized_externally;
    EXPECT_TRUE(inner->is_layout_boundary(nullptr));
    EXPECT_TRUE(inner->is_formatting_root(nullptr));
    // The flag is cleared first so that the popup state alone has to make the element a boundary.
    inner->flags &= ~uint32_t(html::sized_externally);
    inner->state.set(html::STATE_POPUP);
    EXPECT_TRUE(inner->is_layout_boundary(nullptr));
}

TEST(LayoutSupport, OuterWidthLeavesFlexMarginsOut) {
    tool::handle<laid_out_block> box(new laid_out_block());
    laid_out_block* e = new laid_out_block();
    box->append_child(e);
    box->style = dom_test::shown_style();
    tool::handle<html::style> s(dom_test::shown_style());
    e->style = s;
    e->margins = gool::sides<int32_t>{5, 0, 7, 0};
    e->borders = gool::sides<int32_t>{1, 0, 1, 0};
    e->paddings = gool::sides<int32_t>{2, 0, 2, 0};
    int with_margins = e->min_outer_width(nullptr);
    // The element shares this style object, so the edit takes effect without assigning the style
    // again. The left margin of 5 in margins is not touched here; the flex unit in the style is
    // what takes it out of the sum.
    s->rect.margin[html::side_left].primary = html::length_value(html::unit_flex, 100);
    EXPECT_EQ(e->min_outer_width(nullptr), with_margins - 5);
    // Margins add 5 + 7, borders 1 + 1 and paddings 2 + 2. With a used minimum content width of 20
    // that makes 38, and 33 once the left margin is flex.
    EXPECT_EQ(with_margins, e->used_min_content_width(nullptr) + 5 + 7 + 2 + 4);
}

TEST(LayoutSupport, StyleQueries) {
    html::style s;
    s.rect.margin[html::side_left].primary = html::length_value(html::unit_flex, 100);
    s.rect.padding[html::side_right].primary = html::length_value(html::unit_flex, 50);
    s.rect.padding[html::side_left] = html::size_value::from_pixels(7);
    s.rect.margin[html::side_top].primary = html::length_value(html::unit_flex, 30);
    // Flex of margins and paddings is summed per axis: 100 from the left margin and 50 from the
    // right padding. The 7 pixel padding is a fixed length and adds nothing, and the top margin's
    // 30 counts only vertically.
    EXPECT_EQ(s.horizontal_frame_flex(), 150);
    EXPECT_EQ(s.vertical_frame_flex(), 30);

    EXPECT_TRUE(s.find_custom_property(5).is_undefined());
    html::custom_property p;
    p.name_id = 5;
    p.value = tool::value::make_int(42);
    s.custom_properties.push(p);
    EXPECT_EQ(s.find_custom_property(5), tool::value::make_int(42));

    // A manner is a function value named scroll-manner, read from scroll-manner-y only; a map
    // is none.
    EXPECT_TRUE(s.wheel_animation_enabled());
    tool::function_value* f = new tool::function_value();
    f->name = tool::ustring(u"scroll-manner");
    tool::value manner = tool::value::make_function(f);
    manner.set_item(tool::value::make_string(u"wheel-animation"), tool::value::make_bool(false));
    s.rect.scroll_manner_y = manner;
    EXPECT_FALSE(s.wheel_animation_enabled());
    tool::value map = tool::value::make_map();
    map.set_item(tool::value::make_string(u"wheel-animation"), tool::value::make_bool(false));
    s.rect.scroll_manner_y = map;
    EXPECT_TRUE(s.wheel_animation_enabled());
    // The vertical manner is emptied first, so the disabling manner is present on the horizontal
    // axis alone and must have no effect there.
    s.rect.scroll_manner_y = tool::value();
    s.rect.scroll_manner_x = manner;
    EXPECT_TRUE(s.wheel_animation_enabled());
}

TEST(LayoutSupport, DecorationPaintTest) {
    // An explicit none and a value never set are different inputs, but neither counts as a paint.
    const html::length_value none(html::unit_keyword, html::keyword_none);
    const html::length_value red(html::unit_number, 0xFF0000);
    const html::length_value unset;
    struct row {
        int32_t code;
        html::length_value paint[4];
        bool expected;
    };
    // Under the undefined code and code 1 even four paints give false. Under code 2 a paint in
    // slot 1, 2 or 3 is enough, whereas one in slot 0 alone is not, as the row with red followed
    // by none shows.
    const row rows[] = {
        {html::UNDEFINED_INT, {red, red, red, red}, false},
        {1, {red, red, red, red}, false},
        {2, {red, red, unset, unset}, true},
        {2, {red, none, unset, unset}, false},
        {2, {unset, unset, red, unset}, true},
        {2, {none, unset, none, red}, true},
        {3, {red, unset, none, none}, false},
    };
    for (const row& r : rows) {
        html::style s;
        s.rect.decoration_code[0] = r.code;
        for (int i = 0; i < 4; ++i)
            s.rect.decoration_paint[i] = r.paint[i];
        EXPECT_EQ(s.has_decoration_paint(), r.expected) << "code " << r.code;
    }
}

} // namespace
