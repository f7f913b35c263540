// Fitting an element into a given box and placing positioned elements: flex paddings and
// margins, vertical alignment with the odd pixel below, the sides of a positioned element one
// by one, both, shared, against the document when fixed, and with left and right mapped.
#include "dom/html_document.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

namespace {

using html::block;
using layout_test::make_block;
using layout_test::sized_block;

// fit_width is given the outer width and divides it between edges and content. Plain content takes
// all 300, past its max-intrinsic 120, while a 1* padding squeezes the content to its minimum of
// 40 and receives 300 - 40 = 260. A max-width still caps the content: 10 of padding and 90 of
// content leave 200 of the 300 unused.
TEST(Fitting, FitWidthSharesTheBorderBoxWidth) {
    struct fit_case {
        const char* css;
        int width;
        int padding_left, content_width;
    };
    // Intrinsic widths: max 120, min 40.
    const fit_case cases[] = {
        {"", 300, 0, 300},
        {"padding-left: 1*", 300, 260, 40}, // the padding takes the free width
        {"", 20, 0, 40},                    // never below min-intrinsic
        {"overflow-x: hidden", 20, 0, 20},  // unless overflow-x is set
        {"padding-left: 10px; width: auto; max-width: 90px", 300, 10, 90},
    };
    html::recording_view view;
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.css);
        // A fresh block for each case, because fit_width writes the paddings and content size that
        // the next case would otherwise start from.
        tool::handle<sized_block> e(make_block(nullptr, c.css, 120, 40, 30, 30));
        e->fit_width(&view, c.width);
        EXPECT_EQ(e->paddings.left, c.padding_left);
        EXPECT_EQ(e->content_size.width, c.content_width);
    }
    // A negative margin widens the content by its magnitude.
    tool::handle<sized_block> e(make_block(nullptr, "", 120, 40, 30, 30));
    // The margin is set directly on the block, since fit_width is called here without a layout
    // pass before it. 300 - (-10) gives 310, and the margin itself must come out unchanged.
    e->margins.left = -10;
    e->fit_width(&view, 300);
    EXPECT_EQ(e->content_size.width, 310);
    EXPECT_EQ(e->margins.left, -10);
}

TEST(Fitting, FitHeightSharesTheBorderBoxHeight) {
    html::recording_view view;
    tool::handle<block> parent(make_block(nullptr, ""));
    parent->content_size = gool::size(200, 200);
    sized_block* e = make_block(
        parent.ptr(), "padding-top: 5px; border-width: 2px; border-style: solid", 120, 40, 30, 30);
    // The given height includes the borders: 5 of top padding and two 2-pixel borders leave 100 -
    // 5 - 4 = 91 for the content, well above its intrinsic 30.
    e->fit_height(&view, 100);
    EXPECT_EQ(e->content_size.height, 100 - 5 - 4);
    // A flexible padding reverses the sharing: the content stays at its intrinsic 30 and the
    // padding takes the other 70.
    sized_block* f = make_block(parent.ptr(), "padding-bottom: 1*", 120, 40, 30, 30);
    f->fit_height(&view, 100);
    EXPECT_EQ(f->paddings.bottom, 70);
    EXPECT_EQ(f->content_size.height, 30);
}

// The parent's vertical-align places whatever height is left over. With 101 - 30 = 71 spare,
// middle puts 35 above and bottom all 71. Flexible margins absorb the same 71 first, as 35 and 36,
// so bottom alignment has nothing left to move. In the last case a padding of 4 and two 1-pixel
// borders leave 64 spare: 7 + 5 + 32 = 44.
TEST(Fitting, PlaceInHeightTable) {
    struct place_case {
        const char* parent_css;
        const char* css;
        // A positive margin moves the element only when this is set; the negative margin in the
        // table shifts it by -10 even when it is false.
        bool with_margins;
        int height;
        int y, content_height;
    };
    // The content's intrinsic height is 30; the origin is 7.
    const place_case cases[] = {
        {"vertical-align: middle", "", false, 101, 7 + 35, 30}, // 35 above, the odd 36 below
        {"vertical-align: bottom", "", false, 101, 7 + 71, 30},
        {"vertical-align: top", "", false, 101, 7, 30},
        {"", "", false, 101, 7, 30},
        {"vertical-align: bottom", "margin-top: 1*; margin-bottom: 1*", true, 101, 7 + 35, 30},
        {"", "height: 50%%", false, 200, 7, 100},
        {"", "margin-top: -10px", false, 100, 7 - 10, 30},
        {"", "margin-top: 10px", false, 100, 7, 30},
        {"", "margin-top: 10px", true, 100, 7 + 10, 30},
        {"vertical-align: middle", "padding-top: 4px; border-width: 1px; border-style: solid",
         false, 100, 7 + 5 + 32, 30},
    };
    html::recording_view view;
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.css);
        SCOPED_TRACE(c.parent_css);
        tool::handle<block> parent(make_block(nullptr, c.parent_css));
        // The parent's height of 400 differs from every height passed in, so the 50%% case shows
        // its base: half of the given 200 is 100, where half of the parent would be 200.
        parent->content_size = gool::size(200, 400);
        sized_block* e = make_block(parent.ptr(), c.css, 120, 40, 30, 30);
        e->place_in_height(&view, c.height, c.with_margins, 7);
        EXPECT_EQ(e->content_origin.y, c.y);
        EXPECT_EQ(e->content_size.height, c.content_height);
    }
}

// A positioning container of 200 by 100 with 10-pixel paddings: its padding box runs from
// (-10, -10) to (209, 109) in its content coordinates.
struct positioned_fixture {
    html::recording_view view;
    // The handle keeps the tree alive; container and e are plain pointers into it, usable only
    // while the fixture exists.
    tool::handle<block> root{make_block(nullptr, "")};
    sized_block* container = nullptr;
    sized_block* e = nullptr;

    explicit positioned_fixture(const char* css) {
        root->content_size = gool::size(600, 500);
        container = make_block(root.ptr(), "position: relative; padding: 10px");
        container->content_size = gool::size(200, 100);
        // Nothing lays the container out, so its used paddings, size and origin are written by
        // hand. The padding declared in its style alone would not give layout_positioned the
        // padding box to measure from.
        container->paddings = gool::sides<int32_t>{10, 10, 10, 10};
        container->content_origin = gool::point(30, 40);
        e = make_block(container, css, 50, 20, 30, 30);
        // Used on an axis where neither side is set, which is why most rows of the table keep x =
        // 5 or y = 6.
        e->static_position = gool::point(5, 6);
    }
};

// Origins are those of the content box, in the container's content coordinates. With right: 10px
// the last column is 209 - 10 = 199, so 50 columns start at 150, and a right padding of 4 moves
// that to 146. With left and right both 1*, an auto width is a third share of 220: 73 before it
// gives -10 + 73 = 63. A fixed width of 100 leaves 120 to halve, so x is -10 + 60 = 50. A height
// of 20px still yields the intrinsic 30, hence y = -10 + 45 = 35.
TEST(Positioned, PlacementTable) {
    struct position_case {
        const char* css;
        gool::point origin;
        gool::size size;
    };
    const position_case cases[] = {
        {"position: absolute; left: 10px", {0, 6}, {50, 30}},
        {"position: absolute; right: 10px", {150, 6}, {50, 30}},
        {"position: absolute; right: 10px; padding-right: 4px", {146, 6}, {50, 30}},
        {"position: absolute; left: 10px; padding-left: 3px", {3, 6}, {50, 30}},
        {"position: absolute; left: 0px; right: 0px", {-10, 6}, {220, 30}},
        {"position: absolute; left: 0px; right: 0px; width: 300px", {-10, 6}, {300, 30}},
        {"position: absolute; left: 1*; right: 1*; width: 100px", {50, 6}, {100, 30}},
        {"position: absolute; left: 1*; right: 1*", {63, 6}, {73, 30}},
        {"position: absolute; left: 1*", {100, 6}, {110, 30}}, // auto width takes a share
        {"position: absolute; top: 10px", {5, 0}, {50, 30}},
        {"position: absolute; bottom: 10px", {5, 70}, {50, 30}},
        {"position: absolute; top: 0px; bottom: 0px", {5, -10}, {50, 120}},
        {"position: absolute; top: 1*; bottom: 1*; height: 20px", {5, 35}, {50, 30}},
        {"position: absolute; left: 10px; mapping: left-to-right", {150, 6}, {50, 30}},
        {"position: absolute; top: 10px; padding-top: 1*", {5, 0}, {50, 30}},
    };
    for (const position_case& c : cases) {
        SCOPED_TRACE(c.css);
        positioned_fixture f(c.css);
        // Checked before the layout, so that a wrong container shows up as such and not only as a
        // shifted origin.
        EXPECT_EQ(f.e->positioning_container(&f.view), f.container);
        f.e->layout_positioned(&f.view);
        EXPECT_EQ(f.e->content_origin, c.origin);
        EXPECT_EQ(f.e->content_size, c.size);
    }
}

// The static position is relative to the direct parent, while the result is relative to the
// container, so the wrapper's origin is added: (11, 12) + (1, 2) = (12, 14). The container's own
// origin of (30, 40) must stay out of the sum.
TEST(Positioned, StaticOriginAddsTheAncestorsBelowTheContainer) {
    positioned_fixture f("");
    sized_block* wrapper = make_block(f.container, "");
    wrapper->content_origin = gool::point(11, 12);
    sized_block* e = make_block(wrapper, "position: absolute", 50, 20, 30, 30);
    e->static_position = gool::point(1, 2);
    EXPECT_EQ(e->positioning_container(&f.view), f.container);
    e->layout_positioned(&f.view);
    EXPECT_EQ(e->content_origin, gool::point(12, 14));
}

TEST(Positioned, ContainersAreClippingSizedOrPositionedAncestors) {
    html::recording_view view;
    tool::handle<block> root(make_block(nullptr, ""));
    sized_block* clip = make_block(root.ptr(), "overflow: hidden");
    sized_block* plain = make_block(clip, "");
    sized_block* e = make_block(plain, "position: absolute");
    EXPECT_EQ(e->positioning_container(&view), clip);
    // The flag turns the nearer ancestor into a container, and the nearest one wins over the
    // clipping block above it.
    plain->flags |= html::sized_externally;
    EXPECT_EQ(e->positioning_container(&view), plain);
    plain->flags &= ~uint32_t(html::sized_externally);
    // Both axes are cleared so that the block no longer counts as clipping; the search then climbs
    // past it to the root.
    clip->style->rect.overflow_x = html::UNDEFINED_INT;
    clip->style->rect.overflow_y = html::UNDEFINED_INT;
    EXPECT_EQ(e->positioning_container(&view), root.ptr()); // the parentless top
}

// The relative div would be the container of an absolute child, but a fixed one skips it. The
// origin stays (5, 6) in document coordinates, with the div's (50, 50) and its padding left out.
TEST(Positioned, FixedIsPlacedAgainstTheDocument) {
    html::recording_view view;
    tool::handle<html::document> doc(new html::document("http://h.com/"));
    doc->style = dom_test::shown_style();
    doc->content_size = gool::size(640, 480);
    sized_block* div = make_block(doc.ptr(), "position: relative; padding: 20px");
    div->content_size = gool::size(100, 100);
    div->content_origin = gool::point(50, 50);
    sized_block* e = make_block(div, "position: fixed; left: 5px; top: 6px", 50, 20, 30, 30);
    EXPECT_EQ(e->positioning_container(&view), doc.ptr());
    e->layout_positioned(&view);
    EXPECT_EQ(e->content_origin, gool::point(5, 6));
    EXPECT_EQ(e->content_size, gool::size(50, 30));
}

} // namespace
