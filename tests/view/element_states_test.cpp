// Element UI states over a cascaded document shown in a recording view: the exclusive pairs,
// restyles and updates, CURRENT within a focus scope, DISABLED with its focus move and its
// deferred notice, the hover blend transition, POPUP, the behaviour hooks and the word alone.
#include "style_script/html_animator.h"
#include "tests/support/render_document.h"
#include "tests/view/view_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using html::block;

const char* states_page = R"(<html><style>
div { display: block; }
#t:collapsed { color: red; }
#t:expanded { color: blue; }
#h { background: white; }
#h:hover { transition: blend; background: red; }
#list:current { color: green; }
li:current { color: red; }
</style><body>
<div id="t">toggle</div>
<div id="h">hover me</div>
<ul id="list" tabindex="0"><li id="one">1</li><li id="two">2</li></ul>
<div id="box"><div id="child" tabindex="0"><span id="leaf">x</span></div></div>
<div id="after">after</div>
</body></html>)";

struct states_page_fixture {
    states_page_fixture() : page(test_support::render_document(states_page, gool::size(300, 300))) {
        page->view.doc = page->doc;
        page->view.clear_calls();
    }
    ~states_page_fixture() {
        page->view.focus_element = nullptr;
        page->view.doc = nullptr;
    }
    block* by_id(const char16_t* id) { return page->by_id(id); }
    html::recording_view& view() { return page->view; }
    std::unique_ptr<test_support::rendered_document> page;
};

TEST(ElementStates, ExclusivePairsAndWhatAChangeTriggers) {
    states_page_fixture f;
    block* t = f.by_id(u"t");
    ASSERT_TRUE(t);
    html::view* v = &f.view();

    EXPECT_TRUE(t->set_state_bits(v, html::STATE_EXPANDED | html::STATE_COLLAPSED));
    EXPECT_TRUE(t->state.has(html::STATE_EXPANDED)); // EXPANDED wins when both are given
    EXPECT_FALSE(t->state.has(html::STATE_COLLAPSED));

    f.view().clear_calls();
    EXPECT_TRUE(t->set_state_bits(v, html::STATE_EXPANDED)); // already set: nothing happens
    EXPECT_EQ(f.view().calls.size(), 0);

    EXPECT_TRUE(t->set_state_bits(v, html::STATE_COLLAPSED));
    EXPECT_FALSE(t->state.has(html::STATE_EXPANDED));
    EXPECT_EQ(f.view().count_of(
                  tool::string::format("request_element_update relayout %d", t->uid).c_str()),
              1);
    EXPECT_EQ(f.view().count_of("invalidate_element"), 1);
    // The next sibling is restyled too (its style was computed).
    EXPECT_TRUE(f.by_id(u"h")->style.ptr() != nullptr);

    f.view().clear_calls();
    EXPECT_TRUE(t->clear_state_bits(v, html::STATE_COLLAPSED)); // clearing one sets the other
    EXPECT_TRUE(t->state.has(html::STATE_EXPANDED));
    EXPECT_EQ(f.view().count_of("request_element_update relayout"), 1);
}

TEST(ElementStates, CurrentIsUniqueInItsFocusScope) {
    states_page_fixture f;
    block* one = f.by_id(u"one");
    block* two = f.by_id(u"two");
    ASSERT_TRUE(one && two);
    html::view* v = &f.view();
    EXPECT_TRUE(one->set_state_bits(v, html::STATE_CURRENT));
    EXPECT_EQ(v->find_current_element(two), one);
    EXPECT_TRUE(two->set_state_bits(v, html::STATE_CURRENT));
    EXPECT_FALSE(one->state.has(html::STATE_CURRENT));
    EXPECT_TRUE(two->state.has(html::STATE_CURRENT));
    f.view().clear_calls();
    EXPECT_TRUE(two->set_state_bits(v, html::STATE_CURRENT)); // again: nothing
    EXPECT_EQ(f.view().calls.size(), 0);
}

TEST(ElementStates, DisablingMovesTheFocusAndNotifiesTheSubtreeAfterTheDrain) {
    view_test::event_log log; // outlives the behaviours that write into it
    states_page_fixture f;
    block* box = f.by_id(u"box");
    block* child = f.by_id(u"child");
    block* leaf = f.by_id(u"leaf");
    ASSERT_TRUE(box && child && leaf);
    auto give = [&](block* e, const char* name) {
        tool::handle<view_test::logging_behavior> b(new view_test::logging_behavior(name, &log));
        b->next = e->behaviors;
        e->behaviors = b.ptr();
    };
    give(box, "box");
    give(child, "child");
    give(leaf, "leaf");
    f.view().focus_element = leaf;

    // No rule mentions :disabled; the subtree is restyled all the same.
    leaf->get_style(&f.view());
    EXPECT_TRUE(box->set_state_bits(&f.view(), html::STATE_DISABLED));
    EXPECT_EQ(
        f.view().count_of(tool::string::format("set_focus_element %d", box->parent->uid).c_str()),
        1);
    EXPECT_TRUE(leaf->is_style_unresolved());
    // The focus element hears its loss at once; the notice waits for the posted tasks.
    EXPECT_NE(f.view().focus_element.ptr(), leaf);
    EXPECT_EQ(log, (view_test::event_log{"box 8000", "child 8000", "leaf 8000", "leaf 0", "child 0",
                                         "box 0"}));
    log.clear();
    f.view().drain_posted();
    EXPECT_EQ(log, (view_test::event_log{"box 12", "child 12", "leaf 12"}));

    log.clear();
    EXPECT_TRUE(box->clear_state_bits(&f.view(), html::STATE_DISABLED));
    f.view().drain_posted();
    EXPECT_EQ(log, (view_test::event_log{"box 12", "child 12", "leaf 12"}));
}

TEST(ElementStates, HoverStartsTheBlendTransitionFromTheOldStyle) {
    states_page_fixture f;
    block* h = f.by_id(u"h");
    ASSERT_TRUE(h);
    tool::handle<html::style> before = h->get_style(&f.view());
    f.view().animators_start = true;
    EXPECT_TRUE(h->set_state_bits(&f.view(), html::STATE_HOVER));
    EXPECT_EQ(f.view().count_of(tool::string::format("create_animator %d 1", h->uid).c_str()), 1);
    // The element takes the new style; the fade shows the old look over it.
    EXPECT_NE(h->style.ptr(), before.ptr());
    html::block_animator* blend = dynamic_cast<html::block_animator*>(h->animator.ptr());
    ASSERT_TRUE(blend);
    EXPECT_EQ(blend->kind(), html::block_animator::blend_animation);

    // The fade ends after its frames; leaving the hover then blends back from the new style,
    // and without an animator the element keeps the style without hover.
    uint32_t now = blend->start_time;
    for (int i = 0; h->animator && i < html::snapshot_animator::frame_count; ++i)
        f.view().step_animations(now += html::snapshot_animator::frame_ms);
    EXPECT_FALSE(h->animator);
    EXPECT_NE(h->style.ptr(), before.ptr());
    f.view().animators_start = false;
    EXPECT_TRUE(h->clear_state_bits(&f.view(), html::STATE_HOVER));
    EXPECT_EQ(f.view().count_of(tool::string::format("create_animator %d 1", h->uid).c_str()), 2);
    EXPECT_EQ(h->get_style(&f.view()).ptr(), before.ptr());
}

TEST(ElementStates, PopupHooksAndTheWordAlone) {
    states_page_fixture f;
    block* t = f.by_id(u"t");
    ASSERT_TRUE(t);
    t->state.set_bits(html::STATE_POPUP, true);
    f.view().clear_calls();
    EXPECT_TRUE(t->clear_state_bits(&f.view(), html::STATE_POPUP));
    EXPECT_EQ(f.view().calls.size(), 1); // closing the popup window, nothing else
    EXPECT_EQ(f.view().count_of("close_popup_window"), 1);

    // A behaviour that takes the CURRENT change leaves the state as it made it.
    struct taker : view_test::logging_behavior {
        taker() : logging_behavior("taker", nullptr) {}
        bool set_element_state(html::view*, block*, block* target, uint64_t& bits) override {
            target->state.set_bits(html::STATE_CHECKED, true);
            bits = 0;
            return true;
        }
    };
    block* list = f.by_id(u"list");
    block* one = f.by_id(u"one");
    tool::handle<taker> b(new taker());
    list->behaviors = b.ptr();
    EXPECT_TRUE(one->set_state(&f.view(), html::STATE_CURRENT));
    EXPECT_FALSE(one->state.has(html::STATE_CURRENT));
    EXPECT_TRUE(one->state.has(html::STATE_CHECKED));
    list->behaviors = nullptr;

    // Without a view only the word changes.
    tool::handle<block> loose(html::create_element(html::tag_div));
    EXPECT_FALSE(loose->set_state(nullptr, html::STATE_EXPANDED));
    EXPECT_TRUE(loose->state.has(html::STATE_EXPANDED));
    EXPECT_FALSE(loose->clear_state(nullptr, html::STATE_EXPANDED));
    EXPECT_TRUE(loose->state.has(html::STATE_COLLAPSED));
    EXPECT_FALSE(loose->set_state(nullptr, 0));
    // Outside a document the setter sets the bits but answers false.
    EXPECT_FALSE(loose->set_state_bits(&f.view(), html::STATE_CHECKED));
    EXPECT_TRUE(loose->state.has(html::STATE_CHECKED));
}

} // namespace
