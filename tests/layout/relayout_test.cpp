// Relayout requests, read through the recording view's log: an edges-only change relays out
// only its element, a clipping ancestor stops the walk, a nested request only restyles, a
// popup is fitted into the offered space for that opening only, and a restyled scrolling
// element lays out at the view's next update and hears of it.
#include "tests/layout/flow_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using layout_test::add_box;
using layout_test::flow_box;
using layout_test::flow_fixture;

// The log without the prototype bindings that every style resolution records.
std::string log_of(const html::recording_view& v) {
    std::string out;
    for (const tool::string& line : v.calls)
        if (!line.starts_with("bind_prototype")) out += std::string(line.c_str()) + "\n";
    return out;
}

std::string line(const char* what, const block* e) {
    return std::string(what) + " " + std::to_string(e->uid) + "\n";
}

TEST(Relayout, EdgesOnlyChangeRelaysOutOnlyThatBlock) {
    flow_fixture f("width: 300px");
    flow_box* a = add_box(f.root.ptr(), "height: 20px");
    flow_box* b = add_box(f.root.ptr(), "height: 30px; padding-left: 5px; padding-right: 5px");
    flow_box* c = add_box(f.root.ptr(), "height: 10px");
    f.layout();
    EXPECT_EQ(b->content_origin, gool::point(5, 20));
    f.view.clear_calls();
    b->declare("height: 30px; padding-left: 7px; padding-right: 3px");
    b->request_relayout(&f.view, false);
    EXPECT_EQ(log_of(f.view), line("refresh_element", b));
    // The border box stays where it was: the content moved by the padding's change.
    EXPECT_EQ(b->content_origin, gool::point(7, 20));
    EXPECT_EQ(b->content_size, gool::size(290, 30));
    EXPECT_EQ(a->content_origin.y, 0);
    EXPECT_EQ(c->content_origin.y, 50);
    EXPECT_FALSE(f.view.relayout_running());
}

TEST(Relayout, ClippingAncestorStopsTheWalk) {
    flow_fixture f("width: 300px");
    flow_box* box = add_box(f.root.ptr(), "width: 200px; height: 100px; overflow: auto");
    flow_box* mid = add_box(box, "");
    flow_box* leaf = add_box(mid, "height: 20px");
    f.layout();
    gool::point origin = box->content_origin;
    EXPECT_EQ(mid->content_size.height, 20);
    f.view.clear_calls();
    leaf->declare("height: 40px");
    mid->request_relayout(&f.view, false);
    EXPECT_EQ(log_of(f.view), line("refresh_element", mid) + line("refresh_element", box));
    EXPECT_EQ(box->content_size, gool::size(200, 100));
    EXPECT_EQ(box->content_origin, origin);
    EXPECT_EQ(mid->content_size.height, 40);
    EXPECT_EQ(leaf->content_size.height, 40);
}

TEST(Relayout, RunningOutOfAncestorsRelaysTheRootAndAsksForAFullUpdate) {
    flow_fixture f("width: 300px");
    flow_box* mid = add_box(f.root.ptr(), "");
    flow_box* leaf = add_box(mid, "height: 20px");
    f.layout();
    f.view.clear_calls();
    leaf->declare("height: 45px");
    mid->request_relayout(&f.view, false);
    EXPECT_EQ(log_of(f.view), line("refresh_element", mid) + line("refresh_element", f.root.ptr()) +
                                  "full_update\n");
    EXPECT_EQ(f.root->content_size.height, 45);
}

TEST(Relayout, NestedRequestOnlyRestyles) {
    flow_fixture f("width: 300px");
    flow_box* b = add_box(f.root.ptr(), "height: 30px");
    flow_box* inner = add_box(b, "height: 10px");
    f.layout();
    f.view.clear_calls();
    ASSERT_TRUE(f.view.take_relayout());
    b->declare("height: 30px; padding-left: 9px");
    b->request_relayout(&f.view, false);
    EXPECT_EQ(log_of(f.view), "");
    EXPECT_FALSE(b->is_style_unresolved());
    EXPECT_FALSE(inner->is_style_unresolved());
    EXPECT_EQ(b->paddings.left, 0); // not laid out
    f.view.give_back_relayout();
}

TEST(Relayout, PopupGetsTheOfferedHeightForThatOpeningOnly) {
    flow_fixture f("width: 300px");
    flow_box* popup = add_box(f.root.ptr(), "width: 100px");
    add_box(popup, "height: 500px");
    f.layout();
    popup->flags |= html::sized_externally;
    f.view.popup_space = gool::rect(0, 0, 299, 199);
    popup->request_relayout(&f.view, false);
    EXPECT_EQ(popup->content_size.height, 200);
    EXPECT_EQ(popup->content_size.width, 100);
    EXPECT_TRUE(popup->runtime_style.is_null());
    EXPECT_EQ(f.view.count_of("popup_area"), 1);
    // Opened again with room enough, it is not clipped.
    f.view.popup_space = gool::rect(0, 0, 299, 999);
    popup->request_relayout(&f.view, false);
    EXPECT_EQ(popup->content_size.height, 500);
}

TEST(Relayout, RestyledScrollingElementLaysOutAtTheNextUpdate) {
    flow_fixture f("width: 300px");
    flow_box* scroller = add_box(f.root.ptr(), "height: 50px; overflow: auto");
    flow_box* inner = add_box(scroller, "height: 10px");
    f.layout();
    f.view.clear_calls();
    inner->declare("height: 25px");
    EXPECT_TRUE(f.root->schedule_relayout(&f.view));
    EXPECT_TRUE(scroller->flags & html::layout_deferred);
    EXPECT_FALSE(scroller->schedule_relayout(&f.view)); // deferred already
    EXPECT_EQ(log_of(f.view), line("queue_call", scroller));
    EXPECT_EQ(inner->content_size.height, 10);
    f.view.clear_calls();
    EXPECT_EQ(f.view.run_posted_calls(), 1);
    EXPECT_FALSE(scroller->flags & html::layout_deferred);
    EXPECT_EQ(inner->content_size.height, 25);
    EXPECT_EQ(scroller->content_size.height, 50);
    // The inner box's style change asks for its own relayout first.
    EXPECT_EQ(log_of(f.view), line("refresh_element", inner) + line("refresh_element", scroller) +
                                  line("refresh_element", scroller) + line("post_event", scroller));
}

TEST(Relayout, RestyleStatesAndUnresolvedRefresh) {
    flow_fixture f("width: 300px");
    flow_box* a = add_box(f.root.ptr(), "height: 20px");
    f.layout();
    // No state set anywhere: nothing is restyled.
    EXPECT_FALSE(f.root->restyle_states(&f.view));
    a->state.set(html::STATE_HOVER);
    tool::handle<html::style> taller(layout_test::styled("height: 30px"));
    a->declared->rect.height = taller->rect.height;
    EXPECT_TRUE(f.root->restyle_states(&f.view));
    f.view.clear_calls();
    a->invalidate_style(false);
    f.root->refresh_unresolved(&f.view);
    EXPECT_EQ(log_of(f.view), line("refresh_element", a));
}

} // namespace
