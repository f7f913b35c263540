// The deferred element updates: what a request queues, how the pending list collapses and
// keeps only outermost elements, and what a flush does.
#include "dom/deferred_updates.h"

#include "update_fixtures.h"

#include <gtest/gtest.h>

namespace {

using dom_test::shown_document;
using html::block;

std::vector<block*> pending_of(const html::view& v) {
    std::vector<block*> out;
    for (int i = 0; i < v.updates.pending.size(); ++i)
        out.push_back(v.updates.pending[i].ptr());
    return out;
}

tool::string line(const char* what, const block* e) {
    return tool::string::format("%s %d", what, int(e->uid));
}

TEST(DeferredUpdates, ManyUnrelatedElementsCollapseIntoTheirCommonAncestor) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* list = d.add(html::tag_ul, body);
    std::vector<block*> items;
    for (int i = 0; i < 33; ++i)
        items.push_back(d.add(html::tag_li, list));
    d.resolve(d.doc.ptr());
    list->intrinsic[html::intrinsic_max_width] = 50;

    for (int i = 0; i < 32; ++i)
        d.view.updates.request(d.view, items[i], true);
    EXPECT_EQ(d.view.updates.pending.size(), 32);
    d.view.updates.request(d.view, items[32], true);
    EXPECT_EQ(pending_of(d.view), std::vector<block*>{list});
    EXPECT_EQ(list->intrinsic[html::intrinsic_max_width], html::UNDEFINED_SIZE);
    EXPECT_TRUE(items[32]->is_style_unresolved());
    EXPECT_EQ(d.view.updates.update_requests, 33);
}

TEST(DeferredUpdates, OnlyTheOutermostPendingElementStaysListed) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* outer = d.add(html::tag_div, body);
    block* inner = d.add(html::tag_div, outer);
    d.resolve(d.doc.ptr());

    // An element under a pending ancestor only loses its style.
    d.view.updates.request(d.view, outer, true);
    EXPECT_TRUE(inner->is_style_unresolved()); // queued with its subtree's styles
    d.resolve(outer);
    d.view.clear_calls();
    d.view.updates.request(d.view, inner, true);
    EXPECT_TRUE(inner->is_style_unresolved());
    EXPECT_EQ(pending_of(d.view), std::vector<block*>{outer});
    EXPECT_EQ(d.view.calls.size(), 0);

    // An ancestor that joins the list takes the place of the elements inside it.
    d.view.updates.pending.clear();
    d.view.updates.request(d.view, inner, true);
    d.view.updates.request(d.view, outer, true);
    d.view.updates.request(d.view, outer, true);
    EXPECT_EQ(pending_of(d.view), std::vector<block*>{outer});
}

TEST(DeferredUpdates, TheQueuedElementIsTheOneWhoseLayoutHoldsTheChange) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* paragraph = d.add(html::tag_p, body);
    block* bold = d.add(html::tag_b, paragraph);
    block* span = d.add(html::tag_span, bold);
    block* popup = d.add(html::tag_div, paragraph);
    popup->state.set(html::STATE_POPUP);
    d.resolve(d.doc.ptr());

    // Inline elements are laid out by their nearest non-inline ancestor.
    d.view.updates.request(d.view, span, true);
    EXPECT_EQ(pending_of(d.view), std::vector<block*>{paragraph});
    // A popup keeps its own layout, so it is listed beside its pending ancestor.
    d.view.updates.request(d.view, popup, true);
    EXPECT_EQ(pending_of(d.view), (std::vector<block*>{paragraph, popup}));
    d.view.updates.request(d.view, popup, true);
    EXPECT_EQ(d.view.updates.pending.size(), 2);

    // Elements that the view does not show are not counted.
    tool::handle<block> loose(html::create_element(html::tag_div));
    d.view.updates.request(d.view, loose.ptr(), true);
    d.view.updates.request(d.view, loose.ptr(), false);
    d.view.updates.request(d.view, nullptr, true);
    EXPECT_EQ(d.view.updates.update_requests, 3);
}

// A view whose first element refresh during a flush queues another element and starts a
// flush of its own, as an event handler run from a refresh could.
class reentering_view : public html::recording_view {
public:
    void refresh_element(block* element) override {
        recording_view::refresh_element(element);
        if (!late || !updates.flushing) return;
        block* queued = late;
        late = nullptr;
        updates.request(*this, queued, true);
        updates.flush(*this);
        pending_after_nested_flush = updates.pending.size();
    }
    block* late = nullptr;
    int pending_after_nested_flush = -1;
};

TEST(DeferredUpdates, AFlushRunsOnceWithNestedRequestsInItsSecondPass) {
    dom_test::basic_shown_document<reentering_view> d;
    block* body = d.add(html::tag_body);
    block* first = d.add(html::tag_div, body);
    block* target = d.add(html::tag_div, body);
    block* late = d.add(html::tag_div, body);
    d.resolve(d.doc.ptr());

    d.view.updates.request(d.view, first, true);
    d.view.updates.scroll_target = target;
    d.view.updates.scroll_flag = 1;
    d.view.updates.scroll_mode = 2;
    d.view.late = late;
    d.view.clear_calls();
    d.view.updates.flush(d.view);

    EXPECT_EQ(d.view.pending_after_nested_flush, 1); // the nested flush did nothing
    EXPECT_EQ(d.view.updates.pending.size(), 0);     // the second pass took it
    EXPECT_FALSE(late->is_style_unresolved());
    EXPECT_EQ(d.view.count_of(line("refresh_element", late).c_str()), 1);
    EXPECT_EQ(d.view.count_of(line("scroll_to_view_now", target).c_str()), 1);
    EXPECT_EQ(d.view.count_of("update_scroll_ranges"), 1);
    EXPECT_EQ(d.view.calls.last(), "refresh");
    EXPECT_EQ(d.view.updates.update_requests, 0);
    EXPECT_EQ(d.view.updates.flushing, 0);
    EXPECT_TRUE(d.view.updates.scroll_target.is_null());

    // Nothing requested, nothing to scroll: a flush leaves the view alone.
    d.view.clear_calls();
    d.view.updates.flush(d.view);
    EXPECT_EQ(d.view.calls.size(), 0);
}

TEST(DeferredUpdates, AnElementWithItsOwnLayoutIsPlacedAgainstItsAnchor) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* owner = d.add(html::tag_div, body);
    block* menu = d.add(html::tag_div, body);
    menu->flags |= html::sized_externally;
    d.view.popups.push(html::popup_record{owner, menu});
    d.resolve(d.doc.ptr());

    d.view.updates.request(d.view, menu, true);
    EXPECT_EQ(pending_of(d.view), std::vector<block*>{menu});
    d.view.clear_calls();
    d.view.updates.flush(d.view);
    EXPECT_EQ(d.view.count_of(
                  tool::string::format("place_out_of_flow %d %d", int(menu->uid), int(owner->uid))
                      .c_str()),
              1);
    EXPECT_EQ(d.view.count_of(line("refresh_element", menu).c_str()), 2);
}

TEST(DeferredUpdates, TheViewSchedulesAnUpdateWhenTheFirstElementIsQueued) {
    shown_document d;
    block* body = d.add(html::tag_body);
    block* a = d.add(html::tag_div, body);
    block* b = d.add(html::tag_div, body);
    d.resolve(d.doc.ptr());
    d.view.applies_updates = true;

    d.view.request_element_update(a, true);
    d.view.request_element_update(b, true);
    EXPECT_EQ(d.view.count_of("schedule_update"), 1);
    EXPECT_EQ(pending_of(d.view), (std::vector<block*>{a, b}));
    // An immediate update refreshes the element twice (before and after its restyle).
    d.view.clear_calls();
    d.view.request_element_update(a, false);
    EXPECT_EQ(d.view.count_of(line("refresh_element", a).c_str()), 2);
}

} // namespace
