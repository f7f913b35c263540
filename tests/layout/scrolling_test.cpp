// Scrolling containers: when overflow gives a container its bars and their ranges, the bar
// record's clamping and reversal, the pair's rectangles, SCROLL events with the scroll manners
// and row-aligned steps, pans and flings, and child windows' scroll positions.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "layout/scroll/html_scrollbar.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_window.h"
#include "tests/layout/flow_tree.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block_container;
using html::scrollbar;
using layout_test::add_box;
using layout_test::flow_box;
using layout_test::flow_fixture;

// A scroll-manner function value with the entries.
tool::value manner(std::initializer_list<std::pair<const char16_t*, tool::value>> entries) {
    // The entries sit on a function value because the container takes no other kind as a manner:
    // in StepsByTheMannerEntry a plain map leaves the default step in force.
    tool::function_value* f = new tool::function_value();
    f->name = tool::ustring(u"scroll-manner");
    tool::value m = tool::value::make_function(f);
    for (const auto& e : entries)
        m.store_item(tool::value::make_string(e.first), e.second);
    return m;
}

// The number holds the keyword's code and the unit marks it as a keyword, so auto travels in the
// same kind of value as px(20).
tool::value auto_length() {
    return tool::value::make_length(html::keyword_auto, html::unit_keyword);
}

tool::value px(int n) {
    return tool::value::make_length(n, html::unit_px);
}

// Builds the text that the recording view logs for a scroll request. In these tests mode 1 is an
// immediate move (SCROLL_POS, slow pans, animation switched off), 2 an animated step, page, home
// or end, and 3 a fling.
std::string scroll_line(const html::block* e, int mode, int x, int y) {
    return "set_scroll_pos " + std::to_string(e->uid) + " " + std::to_string(mode) + " " +
           std::to_string(x) + " " + std::to_string(y);
}

// An empty log gives an empty string, so a missing request shows up as a failed comparison instead
// of a read from an empty list.
std::string last_call(const html::recording_view& v) {
    return v.calls.is_empty() ? std::string() : std::string(v.calls.last().c_str());
}

// Calls the root's handler directly and returns whether it handled the command. The position
// matters for SCROLL_POS; the other commands work out their own target.
bool send_scroll(flow_fixture& f, uint32_t code, bool vertical = true, int position = 0) {
    html::event_scroll e(f.root.ptr(), code, vertical, position);
    return f.root->on_scroll(&f.view, e);
}

TEST(Scrolling, BarRecordClampsAndReverses) {
    scrollbar bar(false, false);
    bar.set_range(0, 1000, 100, 10);
    // The highest position is max less a page, 1000 - 100 = 900, so 950 comes back to 900 and -5
    // goes up to min.
    bar.set_position(950);
    EXPECT_EQ(bar.position(), 900);
    bar.set_position(-5);
    EXPECT_EQ(bar.position(), 0);
    // The second argument lifts the clamping, so 2000 is kept although the range ends at 900.
    bar.set_position(2000, true);
    EXPECT_EQ(bar.position(), 2000);
    // An inverted range puts the position at min.
    bar.set_range(0, 50, 100, 10);
    EXPECT_EQ(bar.position(), 0);
    // A page of 100 over a range of 50 leaves nothing to scroll, so the bar is disabled as well.
    EXPECT_FALSE(bar.is_enabled());

    // Reversed: visible 0 is the right end of the range, and the distance from the end is kept
    // when the range grows.
    scrollbar rtl(false, true);
    rtl.set_range(0, 1000, 100, 10);
    rtl.set_position(0);
    EXPECT_EQ(rtl.stored_position, 900);
    EXPECT_EQ(rtl.position(), 0);
    rtl.set_range(0, 2000, 100, 10);
    // The visible position is max - page - stored_position. At first that is 1000 - 100 - 900 = 0;
    // with 900 still stored, the longer range gives 2000 - 100 - 900 = 1000.
    EXPECT_EQ(rtl.position(), 1000);
}

TEST(Scrolling, AutoShowsABarOnlyWhenTheContentExceedsThePageByMoreThanAPixel) {
    struct bar_case {
        const char* overflow;
        int content;
        bool bar;
    };
    // The page is 100 pixels high: content of 101 exceeds it by a single pixel and gets no bar,
    // and 102 is the first height that does.
    const bar_case cases[] = {{"auto", 100, false},   {"auto", 101, false},
                              {"auto", 102, true},    {"scroll", 0, true},
                              {"hidden", 500, false}, {"visible", 500, false}};
    for (const bar_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overflow << " " << c.content);
        flow_fixture f(
            (std::string("height: 100px; width: 200px; overflow: ") + c.overflow).c_str());
        // A content of 0 adds no child at all, so the scroll case shows its bars on an empty
        // container.
        if (c.content > 0)
            add_box(f.root.ptr(), ("height: " + std::to_string(c.content) + "px").c_str());
        f.layout();
        EXPECT_EQ(f.root->scrollbars.vertical.is_null(), !c.bar);
        // Scroll always has both bars; auto has the vertical one only.
        EXPECT_EQ(f.root->scrollbars.horizontal.is_null(), std::string(c.overflow) != "scroll");
        if (c.bar && std::string(c.overflow) == "auto") {
            // The bar takes the system width from the content box.
            EXPECT_EQ(f.root->content_rect(&f.view), gool::rect(0, 0, 200 - 17 - 1, 99));
            // Rectangles include their right and bottom edges: the content covers columns 0 to 182
            // and the bar columns 183 to 199, which is 17, together the declared 200.
            EXPECT_EQ(f.root->scrollbars.vertical->rect, gool::rect(183, 0, 199, 99));
        }
    }
}

TEST(Scrolling, VerticalStepIsATwelfthOfThePageWithinTenAndThePage) {
    // Each pair is the page height and the expected step. 300 / 12 = 25 stands; 60 / 12 = 5 is
    // raised to 10; for 6 the minimum of 10 is cut back to the page, so the page limit wins over
    // the minimum.
    const int pages[][2] = {{300, 25}, {60, 10}, {6, 6}};
    for (const auto& c : pages) {
        SCOPED_TRACE(c[0]);
        flow_fixture f(
            ("overflow: auto; width: 100px; height: " + std::to_string(c[0]) + "px").c_str());
        add_box(f.root.ptr(), "height: 1000px");
        f.layout();
        ASSERT_FALSE(f.root->scrollbars.vertical.is_null());
        EXPECT_EQ(f.root->scrollbars.vertical->step, c[1]);
        EXPECT_EQ(f.root->scrollbars.vertical->page, c[0]);
        EXPECT_EQ(f.root->scrollbars.vertical->max, 1000);
    }
}

TEST(Scrolling, ShowingTheBarNarrowsAndLaysTheContentOutAgain) {
    flow_fixture f("overflow: auto; width: 200px; height: 100px");
    flow_box* child = add_box(f.root.ptr(), "height: 300px");
    f.layout();
    ASSERT_FALSE(f.root->scrollbars.vertical.is_null());
    // The child declares no width and fills the content box. It measures 200 - 17 = 183 only if it
    // was laid out again after the bar appeared.
    EXPECT_EQ(child->content_size.width, 183);
    // The content shrinks: the bar goes and the child takes the whole width again.
    child->declare("height: 50px");
    f.root->declare("overflow: auto; width: 200px; height: 100px");
    f.layout();
    EXPECT_TRUE(f.root->scrollbars.vertical.is_null());
    EXPECT_EQ(child->content_size.width, 200);
}

TEST(Scrolling, RightToLeftContainerHasAReversedHorizontalBarOnTheLeftOfTheVertical) {
    flow_fixture f("overflow: scroll; width: 300px; height: 200px; direction: rtl");
    add_box(f.root.ptr(), "height: 10px");
    f.layout();
    ASSERT_FALSE(f.root->scrollbars.horizontal.is_null());
    ASSERT_FALSE(f.root->scrollbars.vertical.is_null());
    EXPECT_TRUE(f.root->scrollbars.horizontal->rtl);
    EXPECT_FALSE(f.root->scrollbars.vertical->rtl);
    // The bar rectangles share the corner pixel (16, 183). The content starts one column past the
    // vertical bar, at 17, and ends one row above the horizontal one, at 182, which leaves 283 x
    // 183 pixels.
    EXPECT_EQ(f.root->scrollbars.vertical->rect, gool::rect(0, 0, 16, 183));
    EXPECT_EQ(f.root->scrollbars.horizontal->rect, gool::rect(16, 183, 299, 199));
    EXPECT_EQ(f.root->content_rect(&f.view), gool::rect(17, 0, 299, 182));
    EXPECT_EQ(f.root->client_padding_rect(&f.view), gool::rect(17, 0, 299, 182));
}

TEST(Scrolling, NoBarsOnAPrintPage) {
    struct print_view : html::recording_view {
        bool is_print_view() const override { return true; }
    };
    // The fixture brings its own view, so with this view type the client size, the root and the
    // view's link to the root are set by hand.
    print_view v;
    v.client_size = gool::size(800, 600);
    tool::handle<flow_box> root(new flow_box("overflow: scroll; height: 100px", &v));
    v.root = root.ptr();
    add_box(root.ptr(), "height: 500px");
    root->layout_at(&v, 800, 600);
    EXPECT_TRUE(root->scrollbars.vertical.is_null());
    EXPECT_TRUE(root->scrollbars.horizontal.is_null());
    // Locals are destroyed in reverse order, so the root's handle goes before the view; clearing
    // the link keeps the view from pointing at a released box.
    v.root = nullptr;
}

TEST(Scrolling, EndGoesToTheBottomLessAPageAndPagingPastItIsNotHandled) {
    flow_fixture f("overflow: auto; width: 200px; height: 100px");
    add_box(f.root.ptr(), "height: 1000px");
    f.layout();
    // With this flag the view also carries out the requests it records, so scroll_position()
    // changes and each command starts where the last one ended.
    f.view.applies_scroll = true;
    f.view.clear_calls();
    EXPECT_TRUE(send_scroll(f, html::SCROLL_END));
    EXPECT_EQ(last_call(f.view), scroll_line(f.root.ptr(), 2, 0, 900));
    EXPECT_EQ(f.root->scroll_position(), gool::point(0, 900));
    f.view.clear_calls();
    // The position is already 900, the end of the range; a further page clamps to the same place,
    // so no request is made and the event stays free for others.
    EXPECT_FALSE(send_scroll(f, html::SCROLL_PAGE_PLUS));
    EXPECT_EQ(f.view.count_of("set_scroll_pos"), 0);
    EXPECT_TRUE(send_scroll(f, html::SCROLL_HOME));
    EXPECT_EQ(last_call(f.view), scroll_line(f.root.ptr(), 2, 0, 0));
    // Clamped into the range; the sinking phase and a position that does not move are not
    // handled.
    EXPECT_TRUE(send_scroll(f, html::SCROLL_POS, true, 5000));
    EXPECT_EQ(last_call(f.view), scroll_line(f.root.ptr(), 1, 0, 900));
    EXPECT_FALSE(send_scroll(f, html::SCROLL_POS | html::SINKING, true, 10));
    // The last accepted request left the position at 900 and the sinking one changed nothing, so
    // this asks for the place already reached.
    EXPECT_FALSE(send_scroll(f, html::SCROLL_POS, true, 900));
}

// Positioned children add to the content's extent and never take the in-flow content out of
// it, even content with no minimum width (empty blocks): Home goes back to the top.
TEST(Scrolling, PositionedChildrenWidenTheContentBoundsWithoutHidingTheFlow) {
    flow_fixture f("overflow: auto; width: 200px; height: 100px");
    add_box(f.root.ptr(), "position: absolute; left: 20px; top: 20px; width: 50px; height: 10px");
    add_box(f.root.ptr(), "height: 1000px");
    f.layout();
    html::scroll_geometry g;
    EXPECT_TRUE(f.root->query_behaviors_geometry(&f.view, g));
    EXPECT_EQ(g.content_top, 0);
    EXPECT_EQ(g.content_left, 0);
    // The bounds are inclusive, so 1000 pixels end at row 999. The positioned child covers rows 20
    // to 29 and must not pull content_top down to 20.
    EXPECT_EQ(g.content_bottom, 999);
    f.view.applies_scroll = true;
    EXPECT_TRUE(send_scroll(f, html::SCROLL_END));
    EXPECT_EQ(f.root->scroll_position(), gool::point(0, 900));
    EXPECT_TRUE(send_scroll(f, html::SCROLL_HOME));
    EXPECT_EQ(f.root->scroll_position(), gool::point(0, 0));
    // Only positioned content: the origin still counts, so nothing scrolls to reach it.
    flow_fixture only("overflow: auto; width: 200px; height: 100px");
    add_box(only.root.ptr(),
            "position: absolute; left: 20px; top: 300px; width: 30px; height: 10px");
    only.layout();
    EXPECT_TRUE(only.root->query_behaviors_geometry(&only.view, g));
    EXPECT_EQ(g.content_top, 0);
    // The box ends at 300 + 10 - 1 = 309, while the top stays 0 instead of moving to the box's own
    // 300.
    EXPECT_EQ(g.content_bottom, 309);
}

TEST(Scrolling, StepsByTheMannerEntry) {
    struct step_case {
        const char* label;
        tool::value manner_y;
        tool::value manner_x;
        uint32_t code;
        bool vertical;
        std::string expected; // mode x y
    };
    // The numbers come from content of 400 x 900 seen through a page of 183 x 83: a tenth of 83 is
    // 8, a page is 83, the end is 900 - 83 = 817, and the second row starts at 30. Each axis reads
    // its own manner, so an entry for x leaves vertical commands at their defaults.
    const step_case cases[] = {
        {"no manner: a tenth", tool::value(), tool::value(), html::SCROLL_STEP_PLUS, true, "2 0 8"},
        {"20px", manner({{u"step", px(20)}}), tool::value(), html::SCROLL_STEP_PLUS, true,
         "2 0 20"},
        {"auto: the next row to the top", manner({{u"step", auto_length()}}), tool::value(),
         html::SCROLL_STEP_PLUS, true, "2 0 30"},
        {"step-animation false", manner({{u"step-animation", tool::value::make_bool(false)}}),
         tool::value(), html::SCROLL_STEP_PLUS, true, "1 0 8"},
        {"home-animation false", manner({{u"home-animation", tool::value::make_bool(false)}}),
         tool::value(), html::SCROLL_END, true, "1 0 817"},
        {"page-animation only in x has no effect", tool::value(),
         manner({{u"page-animation", tool::value::make_bool(false)}}), html::SCROLL_PAGE_PLUS, true,
         "2 0 83"},
        {"x manner alone: horizontal steps use it", tool::value(), manner({{u"step", px(7)}}),
         html::SCROLL_STEP_PLUS, false, "2 7 0"},
        {"x manner alone: vertical steps keep the default", tool::value(),
         manner({{u"step", px(7)}}), html::SCROLL_STEP_PLUS, true, "2 0 8"},
        {"a map is no manner", tool::value::make_map(), tool::value(), html::SCROLL_STEP_PLUS, true,
         "2 0 8"},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows wider than the box: both bars, a page of 183 x 83.
        flow_fixture f("overflow: auto; width: 200px; height: 100px");
        for (int i = 0; i < 30; ++i)
            add_box(f.root.ptr(), "height: 30px; width: 400px");
        // The manners go straight into the declared record, as values and not as declaration text.
        // The style is then invalidated so that the layout works from the changed record.
        f.root->declared->rect.scroll_manner_y = c.manner_y;
        f.root->declared->rect.scroll_manner_x = c.manner_x;
        f.root->invalidate_style(false);
        f.layout();
        f.view.clear_calls();
        EXPECT_TRUE(send_scroll(f, c.code, c.vertical));
        EXPECT_EQ(last_call(f.view),
                  "set_scroll_pos " + std::to_string(f.root->uid) + " " + c.expected);
    }
}

TEST(Scrolling, RowAlignedStepsUpAndPages) {
    flow_fixture f("overflow: auto; width: 200px; height: 100px");
    for (int i = 0; i < 30; ++i)
        add_box(f.root.ptr(), "height: 30px");
    // Steps and pages are given separate entries; with auto for both, each lands on the top of a
    // row instead of moving by a fixed distance.
    f.root->declared->rect.scroll_manner_y =
        manner({{u"step", auto_length()}, {u"page", auto_length()}});
    f.root->invalidate_style(false);
    f.layout();
    // 95 lies five pixels inside the row that covers 90 to 119, so a step up has to finish that
    // row before it goes to the one above.
    f.root->set_scroll_position(gool::point(0, 95), false);
    f.view.clear_calls();
    // Up: the top of the row at 95 (row 3 starts at 90).
    EXPECT_TRUE(send_scroll(f, html::SCROLL_STEP_MINUS));
    EXPECT_EQ(last_call(f.view), scroll_line(f.root.ptr(), 2, 0, 90));
    // Page down: the row at the page's bottom edge comes to the top (the manager answers for
    // 194 the row whose middle lies at or below it: row 7 from 210).
    EXPECT_TRUE(send_scroll(f, html::SCROLL_PAGE_PLUS));
    // The step before was recorded but not carried out, so the page still starts at 95 and its
    // bottom edge is 95 + 100 - 1 = 194.
    EXPECT_EQ(last_call(f.view), scroll_line(f.root.ptr(), 2, 0, 210));
}

TEST(Scrolling, PansMoveAtOnceAndFastOnesFling) {
    flow_fixture f("overflow: auto; width: 200px; height: 100px");
    add_box(f.root.ptr(), "height: 1000px");
    f.layout();
    // Requests are only recorded here, so each pan below starts from 100 again: 100 + 10 = 110,
    // 100 - 14 = 86, and the fling goes to 100 + 20 x 2 = 140.
    f.root->set_scroll_position(gool::point(0, 100), false);

    // A gesture request asks the container which pans it takes. The content is no wider than the
    // box, so the answer names the vertical direction alone.
    html::event_gesture_pos request(f.root.ptr(), html::GESTURE_REQUEST, 0, 0);
    EXPECT_TRUE(f.root->on_gesture(&f.view, request));
    EXPECT_EQ(request.flags,
              uint32_t(html::GESTURE_FLAG_PAN_VERTICAL | html::GESTURE_FLAG_PAN_WITH_GUTTER));

    struct pan_case {
        int dy;
        uint32_t time;
        std::string expected;
    };
    // Speed is the distance divided by the elapsed time, and a fling multiplies the distance by
    // it. The largest pans are held to one page of 100 either way, so from 100 they end at 200 and
    // 0. A time of 0 gives no speed.
    const pan_case cases[] = {
        {10, 10, "1 0 110"},  // speed 1: at once
        {-14, 10, "1 0 86"},  // 1.4
        {20, 10, "3 0 140"},  // speed 2: a fling of 20 x 2
        {30, 0, ""},          // no elapsed time: not handled
        {5000, 1, "3 0 200"}, // clamped to one content height
        {-5000, 1, "3 0 0"},  // either way
    };
    for (const pan_case& c : cases) {
        SCOPED_TRACE(c.dy);
        f.view.clear_calls();
        html::event_gesture_pos pan(f.root.ptr(), html::GESTURE_PAN, 0, 0);
        pan.delta_x = 3;
        pan.delta_y = c.dy;
        pan.time_delta = c.time;
        bool handled = f.root->on_gesture(&f.view, pan);
        // Only the vertical axis takes part: the answer leaves the other axis to an ancestor.
        EXPECT_FALSE(handled);
        if (c.expected.empty()) {
            // A pan that is not handled makes no request, and the checks on the consumed distance
            // below do not apply to it.
            EXPECT_EQ(f.view.count_of("set_scroll_pos"), 0);
            continue;
        }
        EXPECT_EQ(last_call(f.view),
                  "set_scroll_pos " + std::to_string(f.root->uid) + " " + c.expected);
        // The container zeroes the distance it used and leaves the other untouched, so an ancestor
        // can still pan by the remaining 3 without repeating the vertical move.
        EXPECT_EQ(pan.delta_y, 0);
        EXPECT_EQ(pan.delta_x, 3);
    }
}

TEST(Scrolling, GeometryReportsPositionPageAndContentBounds) {
    flow_fixture f("overflow: auto; width: 200px; height: 100px");
    add_box(f.root.ptr(), "height: 400px");
    f.layout();
    f.root->set_scroll_position(gool::point(0, 50), false);
    html::scroll_geometry g;
    EXPECT_TRUE(f.root->query_behaviors_geometry(&f.view, g));
    EXPECT_EQ(g.scroll_y, 50);
    // Only the vertical bar is shown, so the page loses 17 columns (200 - 17 = 183) and keeps its
    // full height of 100.
    EXPECT_EQ(g.page_width, 183);
    EXPECT_EQ(g.page_height, 100);
    EXPECT_EQ(g.content_bottom, 399);
    // Without a bar the offset is kept by the container and zeroed when a bar takes it.
    flow_fixture plain("overflow: hidden; width: 200px; height: 100px");
    plain.layout();
    plain.root->set_scroll_position(gool::point(7, 9), false);
    // The box is empty and has nowhere to scroll, yet the offset is kept: with no bar there is no
    // range to clamp it to.
    EXPECT_EQ(plain.root->scroll_position(), gool::point(7, 9));
    // Hostile offsets stay within the layout bound, with or without a bar.
    plain.root->set_scroll_position(gool::point(INT32_MIN, INT32_MAX), true);
    EXPECT_EQ(plain.root->scroll_position(), gool::point(-(1 << 28), 1 << 28));
    // The true argument lifts the bar's range, here 0 to 400 - 100 = 300, but not the bound of
    // 2^28 in either direction, which keeps later coordinate sums far from overflow.
    f.root->set_scroll_position(gool::point(INT32_MIN, INT32_MAX), true);
    EXPECT_EQ(f.root->scroll_position(), gool::point(-(1 << 28), 1 << 28));
}

TEST(Scrolling, AChildWindowKeepsItsOwnScrollPosition) {
    flow_fixture f("overflow: auto; width: 200px; height: 100px");
    f.layout();
    // The static runs the registration once per process. Registering the same class name again
    // would fail and return 0, which would break the test when it is repeated in one run.
    static const ATOM registered = [] {
        WNDCLASSW c = {};
        c.lpfnWndProc = DefWindowProcW;
        c.lpszClassName = u"ScrollingTest";
        return RegisterClassW(&c);
    }();
    ASSERT_NE(registered, 0);
    HWND window = CreateWindowExW(0, u"ScrollingTest", u"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Windows limits a position to nMax - (nPage - 1), here 999 - 99 = 900, because nMax is the
    // last unit of the range and not one past it.
    SCROLLINFO range = {};
    range.cbSize = sizeof(range);
    range.fMask = SIF_RANGE | SIF_PAGE;
    range.nMax = 999;
    range.nPage = 100;
    SetScrollInfo(window, SB_VERT, &range, FALSE);
    SetScrollInfo(window, SB_HORZ, &range, FALSE);
    // From here the box scrolls through the window's own bars: 2000 is cut to 900 by the range set
    // above, 30 fits, and native_offset holds the result.
    f.root->hwnd = window;
    f.root->set_scroll_position(gool::point(30, 2000), false);
    EXPECT_EQ(f.root->native_offset, gool::point(30, 900));
    EXPECT_EQ(f.root->scroll_position(), gool::point(30, 900));
    // The box lets go of the handle before the window is destroyed, so the fixture's teardown does
    // not meet a dead window.
    f.root->hwnd = nullptr;
    DestroyWindow(window);
}

} // namespace
