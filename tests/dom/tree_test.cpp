// The tree: paragraph placeholders kept in step with children, insertion rules by class,
// moves, cycles, search, common ancestors, sibling walks and the view notifications.
#include "dom/html_blocks.h"

#include "dom_fixtures.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::para;

// Returns a bare pointer. Tests either put it in a handle or append it at once, after which the
// parent's slot keeps it alive.
block* make(uint32_t tag) {
    return html::create_element(tag);
}

// Shows each placeholder as its number in brackets, the character's offset from first_placeholder,
// which should equal the child's index. Other characters are narrowed to char, so this suits ASCII
// text only.
std::string text_of(const block* e) {
    std::string out;
    for (int i = 0; i < e->text.size(); ++i) {
        char16_t c = e->text[i];
        if (html::is_placeholder_char(c))
            out += "[" + std::to_string(c - html::first_placeholder) + "]";
        else
            out += char(c);
    }
    return out;
}

// Checks that the back links agree with the slots: a child at slot i must name e as parent and i
// as index. Empty slots are passed over, and only direct children are checked, not the whole
// subtree.
void expect_consistent(const block* e) {
    for (int i = 0; i < e->children.size(); ++i) {
        const block* c = e->children[i].ptr();
        if (!c) continue;
        EXPECT_EQ(c->parent, e);
        EXPECT_EQ(c->index, i);
    }
}

TEST(Tree, InsertingIntoParagraphTextRenumbersPlaceholders) {
    tool::handle<block> p(make(html::tag_p));
    tool::handle<block> old_child(make(html::tag_span)), inserted(make(html::tag_b));
    p->append_char(u'a');
    p->append_char(u'b');
    p->append_child(old_child);
    p->append_char(u'c');
    ASSERT_EQ(text_of(p), "ab[0]c");

    // The 1 is a position in the text, not a child index: the placeholder goes between "a" and
    // "b". As that is before the old child's placeholder, the new child becomes 0 and the old one
    // moves up to 1. The result, 5, matches the text's new length.
    EXPECT_EQ(p->insert_child_at(inserted, 1), 5);
    EXPECT_EQ(text_of(p), "a[0]b[1]c");
    EXPECT_EQ(inserted->index, 0);
    EXPECT_EQ(old_child->index, 1);
    // node_at also counts text positions: in "a[0]b[1]c" the placeholders stand at 1 and 3.
    EXPECT_EQ(p->node_at(1).ptr(), inserted.ptr());
    EXPECT_EQ(p->node_at(3).ptr(), old_child.ptr());
    EXPECT_EQ(p->position_of_child(old_child), 3);
    expect_consistent(p);

    // Removal must take out the placeholder with the child and number the later ones down again.
    // The handle keeps the removed element alive for the checks on it.
    EXPECT_TRUE(p->remove_child(inserted));
    EXPECT_EQ(text_of(p), "ab[0]c");
    EXPECT_EQ(old_child->index, 0);
    EXPECT_EQ(inserted->parent, nullptr);
    EXPECT_EQ(p->node_at(2).ptr(), old_child.ptr());
    expect_consistent(p);

    // A child that is not the paragraph's is not removed.
    EXPECT_FALSE(p->remove_child(inserted));
    // A position at or past the end appends.
    tool::handle<block> last(make(html::tag_i));
    // The text has four characters, so 99 is cut to position 4 and the length becomes 5.
    EXPECT_EQ(p->insert_child_at(last, 99), 5);
    EXPECT_EQ(text_of(p), "ab[0]c[1]");
}

TEST(Tree, InsertionRulesByClass) {
    struct row {
        uint32_t parent, child;
        bool accepted;
    };
    // Acceptance depends on the parent's class as well as the child's: a cell is refused directly
    // in a table but accepted in a row and even in a div, while a table takes a div or a paragraph
    // but not an image.
    const row rows[] = {
        {html::tag_table, html::tag_td, false},   {html::tag_tbody, html::tag_tr, true},
        {html::tag_tr, html::tag_td, true},       {html::tag_tr, html::tag_div, false},
        {html::tag_table, html::tag_tbody, true}, {html::tag_table, html::tag_div, true},
        {html::tag_table, html::tag_p, true},     {html::tag_table, html::tag_img, false},
        {html::tag_tr, html::tag_th, true},       {html::tag_div, html::tag_td, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(html::tag_name_by_id(r.parent).c_str()) + " <- " +
                     html::tag_name_by_id(r.child).c_str());
        // Fresh elements for each row, so an earlier insertion can't affect a later result.
        tool::handle<block> parent(make(r.parent)), child(make(r.child));
        EXPECT_EQ(block::insert_child(parent, 0, child), r.accepted);
        // A refusal must leave both sides untouched, with no parent set and no slot added.
        EXPECT_EQ(child->parent, r.accepted ? parent.ptr() : nullptr);
        EXPECT_EQ(parent->child_count(), r.accepted ? 1 : 0);
    }
    tool::handle<block> div(make(html::tag_div));
    EXPECT_FALSE(block::insert_child(nullptr, 0, div));
    EXPECT_FALSE(block::insert_child(div, 0, nullptr));
}

TEST(Tree, MovesWithinOneParentLandWhereMeant) {
    tool::handle<block> list(make(html::tag_ul));
    // The handles keep the creation order, so items[k] still names the same element after the list
    // is reordered.
    tool::handle<block> items[4];
    for (auto& item : items) {
        item = make(html::tag_li);
        list->append_child(item);
    }
    // Position 3 counts the moved child's old place: it lands before the last item.
    EXPECT_TRUE(block::insert_child(list, 3, items[0]));
    // Items 0 1 2 3 become 1 2 0 3: taking item 0 out shifts the later ones down, so target 3 ends
    // up as slot 2.
    EXPECT_EQ(list->child_at(0), items[1].ptr());
    EXPECT_EQ(list->child_at(1), items[2].ptr());
    EXPECT_EQ(list->child_at(2), items[0].ptr());
    EXPECT_EQ(list->child_at(3), items[3].ptr());
    expect_consistent(list);
    // Its own place: nothing changes.
    EXPECT_TRUE(block::insert_child(list, 2, items[0]));
    EXPECT_EQ(list->child_at(2), items[0].ptr());
    // To the front.
    EXPECT_TRUE(block::insert_child(list, 0, items[3]));
    // The order is now 3 1 2 0.
    EXPECT_EQ(list->child_at(0), items[3].ptr());
    expect_consistent(list);
    // To another parent.
    tool::handle<block> other(make(html::tag_div));
    EXPECT_TRUE(block::insert_child(other, 0, items[1]));
    EXPECT_EQ(items[1]->parent, other.ptr());
    // Moving to another parent also takes the child out of its old one, leaving 3 2 0 with indexes
    // renumbered.
    EXPECT_EQ(list->child_count(), 3);
    expect_consistent(list);
}

TEST(Tree, CyclesAreRefused) {
    tool::handle<block> top(make(html::tag_div)), middle(make(html::tag_div)),
        bottom(make(html::tag_div));
    top->append_child(middle);
    middle->append_child(bottom);
    EXPECT_FALSE(block::insert_child(bottom, 0, top));
    EXPECT_FALSE(block::insert_child(middle, 0, middle));
    // Here a refusal is reported as 0 rather than false.
    EXPECT_EQ(bottom->append_child(top), 0);
    EXPECT_EQ(bottom->insert_child_at(middle, 0), 0);
    EXPECT_EQ(middle->append_child(middle), 0);
    // After all the refused calls the chain top, middle, bottom must be as it was built.
    EXPECT_EQ(top->parent, nullptr);
    EXPECT_EQ(bottom->child_count(), 0);
    EXPECT_EQ(middle->parent, top.ptr());
    // The same check with a paragraph on top, whose insertions also involve placeholders in text.
    tool::handle<block> p(make(html::tag_p));
    tool::handle<block> inner(make(html::tag_span));
    p->append_child(inner);
    EXPECT_EQ(inner->append_child(p), 0);
    EXPECT_EQ(inner->insert_child_at(p, 0), 0);
    EXPECT_EQ(p->parent, nullptr);
}

TEST(Tree, SearchByIdAndUid) {
    tool::handle<block> top(make(html::tag_div));
    block* a = make(html::tag_div);
    block* a1 = make(html::tag_p);
    block* b = make(html::tag_div);
    block* b1 = make(html::tag_p);
    top->append_child(a);
    a->append_child(a1);
    top->append_child(b);
    b->append_child(b1);
    // Three elements share one id, so the result reveals the search order. Depth first, a1 is met
    // before b, although b is nearer the top. The second argument decides whether the starting
    // element itself can match.
    a1->attributes.set(html::attr_id, tool::ustring(u"x"));
    b->attributes.set(html::attr_id, tool::ustring(u"x"));
    top->attributes.set(html::attr_id, tool::ustring(u"x"));
    EXPECT_EQ(top->find_by_id(tool::ustring(u"x"), false), a1);
    EXPECT_EQ(top->find_by_id(tool::ustring(u"x"), true), top.ptr());
    EXPECT_EQ(top->find_by_id(tool::ustring(u"X"), false), nullptr);
    for (block* e : {top.ptr(), a, a1, b, b1})
        EXPECT_EQ(top->find_by_uid(e->uid), e);
    // The search stays inside the subtree of the element it is called on.
    EXPECT_EQ(a->find_by_uid(b1->uid), nullptr);
}

TEST(Tree, CommonAncestors) {
    tool::handle<block> top(make(html::tag_div));
    block* a = make(html::tag_div);
    block* a1 = make(html::tag_p);
    block* b = make(html::tag_div);
    top->append_child(a);
    a->append_child(a1);
    top->append_child(b);
    EXPECT_EQ(block::common_ancestor(a1, b), top.ptr());
    // An element that contains the other counts as the common ancestor, but an element compared
    // with itself gives its parent, as the next line shows. For a root that means null.
    EXPECT_EQ(block::common_ancestor(a1, a), a);
    EXPECT_EQ(block::common_ancestor(a1, a1), a);
    EXPECT_EQ(block::common_ancestor_or_self(a1, a1), a1);
    EXPECT_EQ(block::common_ancestor(top, top), nullptr);
    EXPECT_EQ(block::common_ancestor(nullptr, nullptr), nullptr);
    EXPECT_EQ(block::common_ancestor(a1, nullptr), nullptr);
    tool::handle<block> stranger(make(html::tag_div));
    EXPECT_EQ(block::common_ancestor(a1, stranger), nullptr);

    // A popup leads to its owner in the view.
    tool::handle<html::recording_view> v(new html::recording_view());
    tool::handle<block> popup(make(html::tag_div));
    popup->state.set(html::STATE_POPUP);
    top->append_child(popup);
    html::popup_record record;
    record.owner = a1;
    record.popup = popup;
    v->popups.push(record);
    // The popup sits under top in the tree, but the view's record makes its owner a1 the logical
    // parent. Without a view the tree parent is used.
    EXPECT_EQ(popup->logical_parent_in(v), a1);
    EXPECT_EQ(popup->logical_parent_in(nullptr), top.ptr());
    EXPECT_EQ(block::common_logical_ancestor(v, popup, a1), a1);
    // The popup's path runs through a1 and a to top, where it meets b's.
    EXPECT_EQ(block::common_logical_ancestor(v, popup, b), top.ptr());
    v->popups.clear();
}

TEST(Tree, SiblingWalksSkipEmptySlots) {
    tool::handle<block> list(make(html::tag_ul));
    block* items[3];
    for (block*& item : items) {
        item = make(html::tag_li);
        list->append_child(item);
    }
    // Clearing empties the slot without closing the gap, so the list still has three slots and
    // items[2] keeps index 2.
    block* taken = list->clear_child_at(1);
    // The handle must take hold before the release below, or the element could lose its last
    // reference while still in use.
    tool::handle<block> cleared(taken);
    static_cast<tool::resource*>(taken)->release(); // the slot's reference, handed over
    ASSERT_EQ(cleared.ptr(), items[1]);
    EXPECT_EQ(cleared->parent, nullptr);
    EXPECT_EQ(items[0]->next_sibling(), items[2]);
    EXPECT_EQ(items[2]->previous_sibling(), items[0]);
    EXPECT_EQ(items[2]->next_sibling(), nullptr);
    // An already empty slot and an index past the end both give null.
    EXPECT_EQ(list->clear_child_at(1), nullptr);
    EXPECT_EQ(list->clear_child_at(7), nullptr);

    // Removing at an index renumbers the rest.
    EXPECT_TRUE(list->remove_child_at(1));
    // The removed slot was the empty one; closing it moves items[2] from 2 to 1.
    EXPECT_EQ(items[2]->index, 1);
    EXPECT_FALSE(list->remove_child_at(5));
    // No handle holds items[2], so only the list is read after this.
    EXPECT_TRUE(items[2]->remove_from_parent_index());
    EXPECT_EQ(list->child_count(), 1);
}

TEST(Tree, NavigationHelpers) {
    tool::handle<block> table(make(html::tag_table));
    block* section = make(html::tag_tbody);
    block* row = make(html::tag_tr);
    block* cell = make(html::tag_td);
    table->append_child(section);
    section->append_child(row);
    row->append_child(cell);
    // For a row this is the section directly around it, not the table element; table_of_section
    // climbs on to the table.
    EXPECT_EQ(row->parent_table(), section);
    EXPECT_EQ(cell->parent_table(), nullptr);
    EXPECT_EQ(row->table_of_section(), table.ptr());
    EXPECT_EQ(table->table_of_section(), table.ptr());

    tool::handle<block> box(make(html::tag_div));
    // Set by hand, as no layout runs here.
    box->content_size = gool::size(40, 30);
    block* text = make(html::tag_text);
    block* inner = make(html::tag_span);
    box->append_child(text);
    text->append_child(inner);
    // The text element between them is passed over and the div's size is used. An element without
    // a parent gets a zero size.
    EXPECT_EQ(inner->parent_box_size(), gool::size(40, 30));
    EXPECT_EQ(box->parent_box_size(), gool::size(0, 0));

    tool::array<int> path;
    inner->position_path(path);
    ASSERT_EQ(path.size(), 3);
    // The path runs from the topmost element down. The box has no parent and so gives -1, followed
    // by the index of the text element and that of inner.
    EXPECT_EQ(path[0], -1);
    EXPECT_EQ(path[1], 0);
    EXPECT_EQ(path[2], 0);
}

TEST(Tree, InsertAndRemoveTellTheView) {
    tool::handle<html::recording_view> v(new html::recording_view());
    tool::handle<block> root(new dom_test::view_root(v));
    tool::handle<block> child(make(html::tag_div));
    EXPECT_TRUE(block::insert_child(root, 0, child));
    EXPECT_EQ(v->count_of("request_element_update"), 1);
    // Without this the update request from the insertion would be counted again after the removal.
    v->clear_calls();
    EXPECT_TRUE(block::remove_from_parent(child, false));
    EXPECT_EQ(v->count_of("close_popups_within"), 1);
    EXPECT_EQ(v->count_of("request_element_update"), 1);
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_FALSE(block::remove_from_parent(nullptr, false));
    // Removing an element that has no parent still succeeds; only null is answered with false.
    EXPECT_TRUE(block::remove_from_parent(child, false));
}

} // namespace
