// Hostile sizes through the passes, fitting and positioning: every used edge, size and position
// stays within the layout bound and sizes never go below 0, with no overflow on the way.
#include "layout/box/flex_distributor.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

namespace {

using html::block;
using layout_test::make_block;
using layout_test::sized_block;

// Margins and the origin may be negative, so they are held to the bound on both sides. Borders,
// paddings and the content size must also not fall below 0.
void expect_bounded(const block* e) {
    const int32_t bound = html::max_layout_size;
    for (const gool::sides<int32_t>* s : {&e->margins, &e->borders, &e->paddings}) {
        for (int32_t v : {s->left, s->top, s->right, s->bottom}) {
            EXPECT_LE(v, bound);
            EXPECT_GE(v, -bound);
        }
    }
    for (int32_t v : {e->borders.left, e->borders.top, e->borders.right, e->borders.bottom,
                      e->paddings.left, e->paddings.top, e->paddings.right, e->paddings.bottom})
        EXPECT_GE(v, 0);
    EXPECT_GE(e->content_size.width, 0);
    EXPECT_GE(e->content_size.height, 0);
    EXPECT_LE(e->content_size.width, bound);
    EXPECT_LE(e->content_size.height, bound);
    EXPECT_LE(e->content_origin.x, bound);
    EXPECT_GE(e->content_origin.x, -bound);
    EXPECT_LE(e->content_origin.y, bound);
    EXPECT_GE(e->content_origin.y, -bound);
}

TEST(HostileSizes, PassesFittingAndPositioningStayBounded) {
    // The values sit at both ends of int32_t, where one more step or a change of sign no longer
    // fits, or grow by multiplication: 70000% of 2147483647 is about 1.5e12. Flex weights of
    // 1000000 do the same to shares.
    const char* cases[] = {
        "width: 2147483647px; height: 2147483647px",
        "margin: -2147483648px; width: 2147483647px",
        "margin-left: 2147483647px; margin-right: 2147483647px; width: 1*",
        "padding: -50px; border-width: -2147483648px; border-style: solid",
        "padding: 2147483647px; border-width: 2147483647px; border-style: solid",
        "width: 1000000*; margin-left: 1000000*; margin-right: 1000000*",
        "height: 1000000*; margin-top: 1000000*; margin-bottom: 1000000*",
        "width: 70000%; height: 70000%; margin: 99999%",
        "width: 70000%%; min-width: 2147483647px; max-width: 10px",
        "min-height: 2147483647px; max-height: -2147483648px",
        "position: absolute; left: 2147483647px; top: -2147483648px",
        "position: absolute; right: -2147483648px; bottom: 2147483647px",
        "position: absolute; left: 1000000*; right: 1*; top: 1000000*; bottom: 1000000*",
        "position: absolute; left: -2147483648px; right: -2147483648px; top: 0px; bottom: 0px",
    };
    html::recording_view view;
    view.client_size = gool::size(800, 600);
    for (const char* css : cases) {
        SCOPED_TRACE(css);
        tool::handle<block> root(make_block(nullptr, ""));
        root->content_size = gool::size(800, 600);
        // Being relatively positioned makes the container the containing block for the absolute
        // cases, so its huge size and padding enter their arithmetic.
        sized_block* container =
            make_block(root.ptr(), "position: relative; padding: 2147483647px");
        container->content_size = gool::size(html::max_layout_size, html::max_layout_size);
        container->compute_box_edges(&view, 800, 600);
        // 0x7ffffffe is one below the int32_t maximum, so adding even 2 pixels of frame would
        // overflow a plain 32-bit sum.
        sized_block* e = make_block(container, css, 0x7ffffffe, 0x7ffffffe, 0x7ffffffe, 0x7ffffffe);
        e->static_position = gool::point(html::max_layout_size, -html::max_layout_size);

        // The space offered is far above the layout bound, so the passes have to limit their
        // results themselves. Each pass works on what the one before it stored, hence a check
        // after every step to show which one let a value out.
        e->width_pass(&view, 0x7fffffff, 0x7fffffff);
        expect_bounded(e);
        e->horizontal_flex_pass(&view, 0x7fffffff, 0x7fffffff);
        expect_bounded(e);
        e->set_height(&view, e->used_height(&view, 0x7fffffff));
        expect_bounded(e);
        e->place_in_height(&view, 0x7fffffff, true, 0x7fffffff);
        expect_bounded(e);
        e->fit_width(&view, 0x7fffffff);
        expect_bounded(e);
        // This is the lowest int32_t, a negative height to fit into. Taking any frame off it would
        // overflow in 32 bits, and the resulting height must still be 0 or more.
        e->fit_height(&view, int32_t(0x80000000));
        expect_bounded(e);
        // Runs for every case, including those that are not absolutely positioned.
        e->layout_positioned(&view);
        expect_bounded(e);
        (void)e->outer_extent(&view);
        (void)e->get_declared_width(&view, 0x7fffffff);
        (void)e->get_min_height(&view);
    }
}

} // namespace
