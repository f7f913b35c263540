// Elements: construction, the two counts, uids, children and paragraph placeholders,
// subscriptions and the destroy callback.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom_fixtures.h"
#include "layout/flows/flow_layout.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using dom_test::test_block;
using html::block;
using html::para;

// Counts the destructions of the elements of this class.
int destroyed = 0;

// The destructor is what the lifetime tests observe. The counter runs on across tests in one
// process, so a test that reads destroyed sets it to 0 first.
class counted_para : public para {
public:
    explicit counted_para(uint32_t tag_id = html::tag_span) : para(tag_id) {}
    ~counted_para() override { ++destroyed; }
};

TEST(Element, NewElementIsDetachedAndUnresolved) {
    // The style handles start at one shared placeholder record and the layout manager at a shared
    // none object, not at null, so both can be read through before styles are resolved, as the
    // kind() check does. Of the style handles here, runtime_style is the one that starts null.
    tool::handle<block> e(new para(html::tag_p));
    EXPECT_EQ(e->index, -1);
    EXPECT_EQ(e->parent, nullptr);
    EXPECT_TRUE(e->is_style_unresolved());
    EXPECT_EQ(e->style.ptr(), html::style::placeholder());
    EXPECT_EQ(e->previous_style.ptr(), html::style::placeholder());
    EXPECT_EQ(e->applied_style.ptr(), html::style::placeholder());
    EXPECT_TRUE(e->runtime_style.is_null());
    EXPECT_EQ(e->layout_manager.ptr(), html::flow_layout::none());
    EXPECT_EQ(e->layout_manager->kind(), 0);
    EXPECT_EQ(e->intrinsic[html::intrinsic_max_width], html::UNDEFINED_SIZE);
    EXPECT_EQ(e->intrinsic[html::intrinsic_fourth], html::UNDEFINED_SIZE);
    EXPECT_EQ(e->baseline_cache[0], html::UNDEFINED_BASELINE);
    EXPECT_EQ(e->flags, 0u);
    EXPECT_EQ(e->layout_flags, 0u);
    EXPECT_EQ(e->state.bits(), 0u);
    EXPECT_EQ(e->get_tag_name(), "p");
    EXPECT_EQ(e->type_id(), html::element::element_type_id());
}

// The placeholder is held by every new element without being counted, and stays the one
// valid record through the detach of the style tables; other records count as before.
TEST(Element, ThePlaceholderIsSharedUncountedAndOutlivesTheDetach) {
    html::style* placeholder = html::style::placeholder();
    // The count is compared with its own earlier value, not with a fixed number, so the test does
    // not depend on what else in the process refers to the record.
    const LONG before = placeholder->ref_count();
    {
        // Three handles of a new element point at the placeholder, so a hundred elements would
        // move the count by 300 if they were counted.
        std::vector<tool::handle<block>> elements;
        for (int i = 0; i < 100; ++i)
            elements.emplace_back(new para(html::tag_p));
        EXPECT_EQ(placeholder->ref_count(), before);
        // Assigning the placeholder by hand must leave its count alone too, and so must the
        // destruction of the hundred elements at the end of the block; the comparison after the
        // block covers both.
        elements[0]->style = placeholder;
        html::release_placeholder_style();
        EXPECT_EQ(html::style::placeholder(), placeholder);
        EXPECT_TRUE(elements[99]->is_style_unresolved());
        EXPECT_EQ(placeholder->font, nullptr);
    }
    EXPECT_EQ(placeholder->ref_count(), before);

    tool::handle<html::style> record(new html::style());
    EXPECT_EQ(record->ref_count(), 1);
    tool::handle<block> e(new para(html::tag_p));
    e->style = record;
    EXPECT_EQ(record->ref_count(), 2);
    // e holds the one reference to the element, so releasing it destroys the element, whose style
    // handle then gives back its share of the record: 2 goes to 1.
    e.release();
    EXPECT_EQ(record->ref_count(), 1);
}

TEST(Element, UidsIncreaseByOneAndWrapToOne) {
    // The uids differ by one because b is declared after a and no other element is made between
    // them.
    tool::handle<block> a(new para(0)), b(new para(0));
    EXPECT_EQ(b->uid, a->uid + 1);
    // The counter is shared by all elements, so this also decides the uids of elements made later
    // in the process. From INT32_MAX the next uid is 1, which keeps 0 and negative numbers out of
    // the sequence at the wrap.
    block::set_uid_counter(INT32_MAX);
    tool::handle<block> wrapped(new para(0));
    EXPECT_EQ(wrapped->uid, 1);
    tool::handle<block> next(new para(0));
    EXPECT_EQ(next->uid, 2);
}

TEST(Element, ACopyHasTheSourcesTagAndIndexAndAFreshUid) {
    tool::handle<test_block> parent(new test_block());
    tool::handle<block> child(new para(html::tag_b));
    parent->append_child(child);
    parent->append_child(new para(html::tag_i));
    tool::handle<block> second(parent->children[1]);
    tool::handle<block> copy(second->clone());
    EXPECT_EQ(copy->tag, uint32_t(html::tag_i));
    // The index is copied although the copy has no parent, so an index other than -1 does not
    // prove that an element is attached; the parent pointer has to be checked.
    EXPECT_EQ(copy->index, 1);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_NE(copy->uid, second->uid);
}

// The two counts, in both orders of letting go.
TEST(Element, LivesWhileEitherCountHoldsIt) {
    destroyed = 0;
    counted_para* e = new counted_para();
    // e is a raw pointer that holds nothing itself, so both counts are taken by hand, and the cast
    // selects the base class whose count changes. The element must go with the release that leaves
    // both counts empty, whichever side makes it.
    static_cast<tool::resource*>(e)->add_ref();
    static_cast<tool::ext_resource*>(e)->add_ref();
    static_cast<tool::resource*>(e)->release();
    EXPECT_EQ(destroyed, 0);
    static_cast<tool::ext_resource*>(e)->release();
    EXPECT_EQ(destroyed, 1);

    e = new counted_para();
    static_cast<tool::resource*>(e)->add_ref();
    static_cast<tool::ext_resource*>(e)->add_ref();
    static_cast<tool::ext_resource*>(e)->release();
    EXPECT_EQ(destroyed, 1);
    static_cast<tool::resource*>(e)->release();
    EXPECT_EQ(destroyed, 2);

    // The engine may take the element again while the host still holds it.
    e = new counted_para();
    // Each handle below takes the engine's count from zero to one and back. That return to zero
    // happens twice and must not free the element while the host's count is held.
    static_cast<tool::ext_resource*>(e)->add_ref();
    { tool::handle<block> h(e); }
    { tool::handle<block> h(e); }
    EXPECT_EQ(destroyed, 2);
    static_cast<tool::ext_resource*>(e)->release();
    EXPECT_EQ(destroyed, 3);
}

TEST(Element, CountsReleasedOnTwoThreadsFreeOnce) {
    destroyed = 0;
    for (int round = 0; round < 200; ++round) {
        counted_para* e = new counted_para();
        // Both counts are taken before the thread starts, so neither release can find the other
        // side still empty. The two final releases then race: freeing twice or not at all in some
        // round would move the total away from 200.
        static_cast<tool::resource*>(e)->add_ref();
        static_cast<tool::ext_resource*>(e)->add_ref();
        std::thread host([e] { static_cast<tool::ext_resource*>(e)->release(); });
        static_cast<tool::resource*>(e)->release();
        // destroyed is a plain int; the join orders a write made on the host thread before
        // anything the next round does.
        host.join();
    }
    EXPECT_EQ(destroyed, 200);
}

TEST(Element, AHeldChildSurvivesItsParentDetached) {
    destroyed = 0;
    tool::handle<block> child(new counted_para());
    {
        tool::handle<block> parent(new test_block());
        // The child now has two holders, this test's handle and the parent's list. The counted
        // element appended next has the list alone, which is why the two fare differently when the
        // parent goes.
        parent->append_child(child);
        parent->append_child(new counted_para());
        EXPECT_EQ(child->parent, parent.ptr());
    }
    EXPECT_EQ(destroyed, 1); // the unheld child went with its parent
    EXPECT_EQ(child->parent, nullptr);
    // With its parent pointer cleared the child is its own root; a pointer left behind would lead
    // root() into the destroyed parent.
    EXPECT_EQ(child->root(), child.ptr());
    child.release();
    EXPECT_EQ(destroyed, 2);
}

TEST(Element, DestroyCallbackRunsWithTheElement) {
    struct record : html::destroy_callback_record {
        block* seen = nullptr;
    };
    static record r;
    r.seen = nullptr;
    // The lambda captures nothing, so its result travels through the record: the callback casts
    // the base record back to the derived type and stores the element there.
    r.function = [](html::destroy_callback_record* rec, block* e) {
        static_cast<record*>(rec)->seen = e;
    };
    block* raw = new para(0);
    raw->destroy_callback = &r;
    { tool::handle<block> h(raw); }
    // The element is already gone here, so the pointers are compared by address and not followed.
    EXPECT_EQ(r.seen, raw);
}

TEST(Element, ChildrenKeepParentAndIndex) {
    tool::handle<test_block> p(new test_block());
    // The 0 returned for the refused append is also the index a first child gets, as the loop
    // below shows, so the child count is what proves that nothing was added.
    EXPECT_EQ(p->append_child(p), 0); // an element never becomes its own child
    EXPECT_EQ(p->child_count(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p->append_child(new para(html::tag_span)), i);
    tool::handle<block> front(new para(html::tag_b));
    // Inserting at 0 moves the three spans from 0, 1, 2 to 1, 2, 3, and their stored indexes must
    // follow.
    EXPECT_EQ(p->insert_child_at(front, 0), 0);
    for (int i = 0; i < p->child_count(); ++i) {
        EXPECT_EQ(p->child_at(i)->index, i);
        EXPECT_EQ(p->child_at(i)->parent, p.ptr());
    }
    EXPECT_TRUE(front->is_first_child());
    EXPECT_TRUE(p->child_at(3)->is_last_child());
    EXPECT_EQ(front->next_sibling(), p->child_at(1));
    EXPECT_EQ(p->child_at(1)->previous_sibling(), front.ptr());
    EXPECT_TRUE(p->remove_child(front));
    EXPECT_EQ(front->parent, nullptr);
    EXPECT_EQ(p->child_at(0)->index, 0);
    EXPECT_FALSE(p->remove_child(front));
}

// A paragraph's text holds U+E000 + index for each inline child; a code names a child only
// when that child exists.
TEST(Paragraph, PlaceholderCharactersStandForChildren) {
    tool::handle<para> p(new para(html::tag_p));
    p->append_string(tool::ustring(u"ab"));
    for (int i = 0; i < 3; ++i)
        p->append_child(new para(html::tag_span));
    const char16_t fourth[] = {0xE003};
    p->append_text(html::wchars(fourth, 1));
    // The text is now a, b, U+E000, U+E001, U+E002, U+E003, so at is 5. The last code came in as
    // plain text, with no child behind it.
    int at = p->text.size() - 1;
    EXPECT_TRUE(p->node_at(at).is_null()); // three children: U+E003 stands for nothing
    p->append_child(new para(html::tag_b));
    ASSERT_FALSE(p->node_at(at).is_null());
    EXPECT_EQ(p->node_at(at)->tag, uint32_t(html::tag_b)); // now the fourth child
    EXPECT_TRUE(p->node_at(0).is_null());                  // a letter is no child
    EXPECT_TRUE(p->node_at(-1).is_null());
    EXPECT_TRUE(p->node_at(1000).is_null());
    // Letters count as positions too: a is 0, b is 1, the first child 2 and the second child 3.
    EXPECT_EQ(p->position_of_child(p->children[1].ptr()), 3);
}

TEST(Paragraph, InsertingAndRemovingRenumbersPlaceholders) {
    tool::handle<para> p(new para(html::tag_p));
    p->append_char(u'a');
    p->append_char(u'b');
    tool::handle<block> old_child(new para(html::tag_i));
    p->append_child(old_child);
    p->append_char(u'c');
    tool::handle<block> inserted(new para(html::tag_b));
    // The 1 is a position in the text, not a child index. No placeholder stands before it, so the
    // new child gets index 0, and the old one moves to index 1 with its character changed from
    // U+E000 to U+E001.
    p->insert_child_at(inserted, 1);
    const char16_t expected[] = {u'a', 0xE000, u'b', 0xE001, u'c'};
    ASSERT_EQ(p->text.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->text[i], expected[i]) << i;
    EXPECT_EQ(inserted->index, 0);
    EXPECT_EQ(old_child->index, 1);

    EXPECT_TRUE(p->remove_child(inserted));
    const char16_t after[] = {u'a', u'b', 0xE000, u'c'};
    ASSERT_EQ(p->text.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p->text[i], after[i]) << i;
    EXPECT_EQ(old_child->index, 0);
}

TEST(Paragraph, TextSliceShowsTheDisplayTextWhenThereIsOne) {
    tool::handle<para> p(new para(html::tag_p));
    p->append_string(tool::ustring(u"abc"));
    EXPECT_EQ(p->text_slice().length, 3);
    p->transformed_text.append(u"ABCD", 4);
    EXPECT_EQ(p->text_slice().length, 4);
    // Index 3 exists in the four-character display text but not in the three-character source, so
    // character_at reads the same text as text_slice; one past the end gives 0.
    EXPECT_EQ(p->character_at(3), u'D');
    EXPECT_EQ(p->character_at(4), 0);
}

TEST(Element, SetTextCleansPlaceholders) {
    tool::handle<para> p(new para(html::tag_p));
    const char16_t dirty[] = {u'x', 0xE000, u'y'};
    // Left as it is, U+E000 in incoming text would name the first child. It is replaced one for
    // one, so the length stays 3 and later positions do not shift.
    p->set_text(nullptr, html::wchars(dirty, 3));
    ASSERT_EQ(p->text.size(), 3);
    EXPECT_EQ(p->text[1], u'?');
    tool::ustring out;
    p->get_text(out);
    EXPECT_TRUE(out == u"x?y");
}

TEST(Subscriptions, OneRecordPerHandlerAndRemovalByNameAndGroup) {
    tool::handle<block> e(new para(0));
    e->subscribe(100, 1, 5);
    e->subscribe(200, 1, 6);
    e->subscribe(100, 2, 7); // the same handler again replaces its record
    // The replacement goes to the end: handler 200 is now first and handler 100 second, under name
    // 2. That name is why handler 100 outlives both removals by name 1 below.
    ASSERT_EQ(e->subscriptions.size(), 2);
    EXPECT_EQ(e->subscriptions[0]->handler, 200u);
    EXPECT_EQ(e->subscriptions[1]->name, 2u);
    e->subscribe(300, 1, 5);
    e->remove_subscriptions(1, 6);
    ASSERT_EQ(e->subscriptions.size(), 2);
    e->subscribe(400, 1, 9);
    e->remove_subscriptions(1, 0xFFFFFFFF); // any group
    ASSERT_EQ(e->subscriptions.size(), 1);
    EXPECT_EQ(e->subscriptions[0]->handler, 100u);
    e->remove_handler(100);
    EXPECT_EQ(e->subscriptions.size(), 0);
}

} // namespace
