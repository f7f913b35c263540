// Element UI states over a cascaded document shown in a recording view: the exclusive pairs,
// restyles and updates, CURRENT within a focus scope, DISABLED with its focus move and its
// deferred notice, the hover blend transition, POPUP, the behaviour hooks and the word alone.
#include "style_script/html_animator.h"
#include "tests/support/render_document.h"
#include "tests/view/view_fixtures.h"
#include "view/tree_walker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// After a change and the flush of the updates it asks for, the style every element holds (or
// resolves, where the change dropped it) is the one a resolution of the whole document from
// nothing gives: the change restyled everything it can affect.
struct restyle_case {
    const char* name;
    const char* sheet;
    const char* body;
    void (*change)(html::view* v, test_support::rendered_document& page);
    // An element the change restyles, with the colour it takes (0xBBGGRR).
    const char16_t* restyled;
    uint32_t color;
};

void hover(html::view* v, test_support::rendered_document& page, const char16_t* id, bool on) {
    block* e = page.by_id(id);
    ASSERT_TRUE(e);
    if (on)
        (void)e->set_state_bits(v, html::STATE_HOVER);
    else
        (void)e->clear_state_bits(v, html::STATE_HOVER);
}

const restyle_case restyle_cases[] = {
    {"next sibling", "p { display: block; } #a:hover + p { color: #ff0000; }",
     "<p id=a>a</p><p id=b>b</p><p id=c>c</p>",
     [](html::view* v, test_support::rendered_document& page) { hover(v, page, u"a", true); }, u"b",
     0x0000FF},
    {"next sibling, hover left",
     "p { display: block; color: #0000ff; } #a:hover + p { color: #ff0000; }",
     "<p id=a>a</p><p id=b>b</p><p id=c>c</p>",
     [](html::view* v, test_support::rendered_document& page) {
         hover(v, page, u"a", true);
         page.view.updates.flush(page.view);
         hover(v, page, u"a", false);
     },
     u"b", 0xFF0000},
    {"hover on an ancestor", "div { display: block; } #box:hover span { color: #ff0000; }",
     "<div id=box><div><span id=s>deep</span></div></div><span id=out>out</span>",
     [](html::view* v, test_support::rendered_document& page) { hover(v, page, u"box", true); },
     u"s", 0x0000FF},
    {"inherited into the subtree", "div { display: block; } #box:checked { color: #ff0000; }",
     "<div id=box><div><span id=s>deep</span></div><p>p</p></div><div id=after>x</div>",
     [](html::view* v, test_support::rendered_document& page) {
         (void)page.by_id(u"box")->set_state_bits(v, html::STATE_CHECKED);
     },
     u"s", 0x0000FF},
    {"nth-child after a removal",
     "p { display: block; } p:nth-child(2) { color: #ff0000; } p:first-child { color: "
     "#00ff00; }",
     "<div><p id=a>a</p><p id=b>b</p><p id=c>c</p></div>",
     [](html::view*, test_support::rendered_document& page) {
         (void)block::remove_from_parent(page.by_id(u"a"), true);
     },
     u"c", 0x0000FF},
    {"attribute selector", "p { display: block; } p[title] { color: #ff0000; }",
     "<div><p id=a>a</p><p id=b>b</p></div>",
     [](html::view*, test_support::rendered_document& page) {
         (void)page.by_id(u"a")->set_attribute(html::attr_title, tool::ustring(u"t"));
     },
     u"a", 0x0000FF},
    // A change of the layout: the element and the ancestors its relayout climbs keep the
    // styles they resolved, which must be the ones a fresh resolution gives.
    {"a state that widens the element",
     "div { display: block; } #box:checked { width: 120px; padding: 4px; color: #ff0000; } "
     "#box:checked p { color: #00ff00; }",
     "<div id=outer><div id=box><p id=p>p</p><span>s</span></div></div><div>after</div>",
     [](html::view* v, test_support::rendered_document& page) {
         (void)page.by_id(u"box")->set_state_bits(v, html::STATE_CHECKED);
     },
     u"p", 0x00FF00},
    {"a state that widens the element inside a clipping parent",
     "div { display: block; } #clip { overflow: hidden; width: 200px; height: 100px; } "
     "#box:hover { width: 80px; color: #ff0000; }",
     "<div id=clip><div id=box><p>p</p></div></div>",
     [](html::view* v, test_support::rendered_document& page) { hover(v, page, u"box", true); },
     u"box", 0x0000FF},
    {"an element moved by the view",
     "div { display: block; } #m { color: #ff0000; } #m p { color: #00ff00; }",
     "<div id=host><div id=m><p id=p>p</p></div></div>",
     [](html::view* v, test_support::rendered_document& page) {
         gool::size size(60, 40);
         v->move_element(page.by_id(u"m"), 10, 20, &size, false);
         v->move_element(page.by_id(u"m"), 30, 20, nullptr, false);
     },
     u"p", 0x00FF00},
    // The flush lays out what was queued but keeps the styles resolved after the request.
    {"styles resolved between the request and the flush",
     "div { display: block; } #box:hover { width: 90px; } #box:hover span { color: #ff0000; }",
     "<div id=box><div><span id=s>deep</span></div><p>p</p></div>",
     [](html::view* v, test_support::rendered_document& page) {
         hover(v, page, u"box", true);
         (void)page.by_id(u"s")->get_style(v);
     },
     u"s", 0x0000FF},
    {"a change below a pending element after its styles were resolved",
     "div { display: block; } #box:hover { width: 90px; } span[title] { color: #00ff00; }",
     "<div id=box><div><span id=s>deep</span><span>other</span></div></div>",
     [](html::view* v, test_support::rendered_document& page) {
         hover(v, page, u"box", true);
         block* s = page.by_id(u"s");
         (void)s->get_style(v);
         (void)s->set_attribute(html::attr_title, tool::ustring(u"t"));
     },
     u"s", 0x00FF00},
    {"a relayout request after an attribute change",
     "div { display: block; } p[title] { color: #ff0000; width: 50px; }",
     "<div id=d><p id=a>a</p><p id=b>b</p></div>",
     [](html::view* v, test_support::rendered_document& page) {
         block* a = page.by_id(u"a");
         (void)a->set_attribute(html::attr_title, tool::ustring(u"t"));
         a->drop_style();
         a->request_relayout(v, false);
     },
     u"a", 0x0000FF},
};

TEST(ElementStates, AChangeRestylesWhatItCanAffect) {
    for (const restyle_case& c : restyle_cases) {
        SCOPED_TRACE(c.name);
        std::string markup =
            std::string("<html><style>") + c.sheet + "</style><body>" + c.body + "</body></html>";
        auto page = test_support::render_document(markup, gool::size(300, 300));
        page->view.doc = page->doc;
        page->view.applies_updates = true;
        html::view* v = &page->view;
        c.change(v, *page);
        page->view.updates.flush(page->view);

        std::vector<block*> elements;
        html::tree_walker walk(page->doc.ptr(), nullptr, nullptr);
        for (block* e = nullptr; walk.next(e);)
            elements.push_back(e);
        std::vector<uint32_t> held;
        std::vector<tool::handle<html::style>> records;
        for (block* e : elements) {
            records.push_back(e->get_style(v));
            held.push_back(records.back()->chars.color);
        }
        block* restyled = page->by_id(c.restyled);
        ASSERT_TRUE(restyled);
        EXPECT_EQ(restyled->get_style(v)->chars.color, c.color);
        page->doc->invalidate_all();
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(held[i], elements[i]->get_style(v)->chars.color)
                << "element " << i << " of tag " << elements[i]->tag;
            EXPECT_FALSE(records[i]->differs(*elements[i]->get_style(v)))
                << "element " << i << " of tag " << elements[i]->tag;
        }
        page->view.doc = nullptr;
    }
}

} // namespace
