// Rich document nodes: uids, copies and clones, tree edits, ancestors, white space, the factory,
// invalidation and edges.
#include "richdoc/rich_nodes.h"

#include "dom/html_tags.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using rubric::node;
using tool::handle;

TEST(RichNodes, UidsCopiesAndClones) {
    // Declarators in one declaration are initialised left to right, so a, b and c draw consecutive
    // uids from the shared counter. The +1 checks hold only while no other thread makes nodes in
    // between.
    handle<node> a(new rubric::paragraph()), b(new rubric::element(rubric::rich_div)),
        c(new rubric::rule());
    EXPECT_EQ(b->uid(), a->uid() + 1);
    EXPECT_EQ(c->uid(), b->uid() + 1);

    handle<rubric::element> parent(new rubric::element(rubric::rich_div));
    parent->attributes.set(html::attr_id, u"x");
    parent->append_child(new rubric::paragraph());
    parent->append_child(rich_test::make_paragraph(u"hi"));
    parent->append_child(new rubric::rule());
    node* source = parent->child(1);

    // node_copy makes a new node: it draws its own uid and takes over the tag and attributes, but
    // not the three children, and it stands outside any tree.
    handle<node> copy(node::node_copy(*parent));
    EXPECT_NE(copy->uid(), parent->uid());
    EXPECT_EQ(copy->tag, uint32_t(rubric::rich_div));
    EXPECT_EQ(copy->attributes.value_or_empty(html::attr_id), tool::ustring(u"x"));
    EXPECT_EQ(copy->child_count(), 0);
    EXPECT_EQ(copy->parent(), nullptr);

    // clone_keep_identity carries over the uid and even the index: the clone answers 1, the place
    // of its source among the parent's children, though it was not inserted anywhere.
    handle<node> clone(source->clone_keep_identity());
    EXPECT_EQ(clone->uid(), source->uid());
    EXPECT_EQ(clone->index(), 1);
    EXPECT_EQ(clone->kind(), rubric::kind_paragraph);
    EXPECT_EQ(clone->char_at(1), u'i');

    // On an element the clone is deep. Each child is a separate object with the uid of its
    // counterpart, and its parent pointer leads to the clone, not back into the source tree. That
    // is why find_by_uid on the clone can find the counterpart of a node of the source.
    handle<node> whole(parent->clone_keep_identity());
    ASSERT_EQ(whole->child_count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(whole->child(i)->uid(), parent->child(i)->uid());
        EXPECT_EQ(whole->child(i)->parent(), whole.ptr());
        EXPECT_EQ(whole->child(i)->index(), i);
        EXPECT_NE(whole->child(i), parent->child(i));
    }
    EXPECT_EQ(whole->find_by_uid(source->uid()), whole->child(1));
    // The counter never hands out 0, so looking it up finds nothing.
    EXPECT_EQ(whole->find_by_uid(0), nullptr);
}

TEST(RichNodes, UidCounterWrapsPastZero) {
    uint32_t saved = node::uid_counter();
    // The counter holds the last uid given out. From 0xFFFFFFFE the next node gets 0xFFFFFFFF; the
    // one after would overflow to 0, which is skipped, and gets 1.
    node::set_uid_counter(0xFFFFFFFEu);
    handle<node> last(new rubric::paragraph());
    handle<node> wrapped(new rubric::paragraph());
    // The old value goes back before the checks, so nodes made later do not count up again from 1
    // and repeat uids already in use.
    node::set_uid_counter(saved);
    EXPECT_EQ(last->uid(), 0xFFFFFFFFu);
    EXPECT_EQ(wrapped->uid(), 1u);
}

TEST(RichNodes, RemoveChildRenumbers) {
    handle<rubric::element> e(new rubric::element(rubric::rich_div));
    // The handle keeps the first paragraph alive after its removal, so that its cleared parent can
    // still be read.
    handle<node> first(new rubric::paragraph());
    e->append_child(first);
    e->append_child(new rubric::paragraph());
    e->append_child(new rubric::paragraph());
    e->remove_child(0);
    ASSERT_EQ(e->child_count(), 2);
    EXPECT_EQ(e->child(0)->index(), 0);
    EXPECT_EQ(e->child(1)->index(), 1);
    EXPECT_EQ(first->parent(), nullptr);
    // An index past the end is ignored on removal, and reading past it gives a null pointer or a
    // null handle.
    e->remove_child(5); // nothing there
    EXPECT_EQ(e->child_count(), 2);
    EXPECT_EQ(e->child(2), nullptr);
    EXPECT_TRUE(e->child_handle(7).is_null());
}

TEST(RichNodes, CommonAncestorAndEnclosingTable) {
    handle<rubric::table> t(new rubric::table());
    // Only the table is held by a handle. The rows, cells and paragraph are used through raw
    // pointers, so the table must outlive their use.
    rubric::row* r1 = new rubric::row();
    rubric::row* r2 = new rubric::row();
    t->append_child(r1);
    t->append_child(r2);
    rubric::cell* c1 = new rubric::cell();
    rubric::cell* c2 = new rubric::cell();
    r1->append_child(c1);
    r2->append_child(c2);
    rubric::paragraph* p = new rubric::paragraph();
    c1->append_child(p);
    handle<rubric::element> other(new rubric::element(rubric::rich_div));

    struct {
        node* a;
        node* b;
        node* expected;
    } cases[] = {
        {p, p, p}, {p, r1, r1}, {r1, p, r1}, {p, c2, t}, {p, other, nullptr},
    };
    // A node counts as its own ancestor: p and r1 give r1 in either order. p and c2 lie in
    // different rows and meet at the table, while a node of another tree gives null.
    for (const auto& c : cases)
        EXPECT_EQ(node::common_ancestor(c.a, c.b), c.expected);
    EXPECT_EQ(node::enclosing_table(c1, c2), t.ptr());
    // With the same node given twice the search still climbs, from the paragraph through cell and
    // row to the table.
    EXPECT_EQ(node::enclosing_table(p, p), t.ptr());
    EXPECT_EQ(node::enclosing_table(other, other), nullptr);
}

TEST(RichNodes, PreservesWhiteSpaceBelowPre) {
    handle<rubric::element> body(new rubric::element(rubric::rich_div));
    rubric::element* pre = new rubric::element(rubric::rich_pre);
    body->append_child(pre);
    rubric::element* inner = new rubric::element(rubric::rich_div);
    pre->append_child(inner);
    // The paragraph sits two levels below the PRE with no style or attribute of its own, so the
    // answer has to come from an ancestor. It does not spread upwards: the body around the PRE
    // answers false.
    rubric::paragraph* p = new rubric::paragraph();
    inner->append_child(p);
    EXPECT_TRUE(pre->preserves_white_space());
    EXPECT_TRUE(p->preserves_white_space_at(0));
    EXPECT_FALSE(body->preserves_white_space());
}

TEST(RichNodes, FactoryByKind) {
    // The loop runs past both ends of the valid kinds: 2 to 11 give a node, while 0, 1, 12 and 13
    // give null.
    for (int kind = 0; kind <= 13; ++kind) {
        handle<node> n(node::create_of_kind(kind));
        if (kind < 2 || kind > 11) {
            EXPECT_TRUE(n.is_null()) << kind;
            continue;
        }
        ASSERT_FALSE(n.is_null()) << kind;
        EXPECT_EQ(n->kind(), kind);
        EXPECT_TRUE(n->style_unresolved());
        EXPECT_EQ(n->parent(), nullptr);
        // An index of -1 marks a node that has no place in a parent.
        EXPECT_EQ(n->index(), -1);
    }
    // For the kinds listed with tag 0 the factory sets no tag and leaves that to the caller; a
    // row, picture, rule or fieldset comes with its own.
    struct {
        int kind;
        uint32_t tag;
    } tags[] = {{rubric::kind_paragraph, 0},
                {rubric::kind_table, 0},
                {rubric::kind_cell, 0},
                {rubric::kind_body, 0},
                {rubric::kind_row, rubric::rich_tr},
                {rubric::kind_picture, rubric::rich_img},
                {rubric::kind_rule, rubric::rich_hr},
                {rubric::kind_fieldset, rubric::rich_fieldset}};
    for (const auto& t : tags)
        EXPECT_EQ(handle<node>(node::create_of_kind(t.kind))->tag, t.tag) << t.kind;
}

TEST(RichNodes, InvalidateStopsAtUnresolvedStyles) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"a", u"b"});
    rubric::body* root = doc.root();
    node* p = root->child(0);
    // Only the root is resolved here. The paragraph must stay unresolved for the first half of the
    // test, and the width of 300 stands for a measured layout that an invalidation would clear.
    root->resolved_style(&doc);
    root->width = 300;

    // The paragraph's style was never resolved: nothing above it changes.
    p->invalidate(false);
    EXPECT_EQ(root->width, 300);
    EXPECT_FALSE(root->style_unresolved());

    // Once the paragraph is resolved, the same call clears its width, marks its style unresolved
    // and goes on up to the root, whose 300 becomes 0.
    p->resolved_style(&doc);
    p->width = 40;
    p->invalidate(false);
    EXPECT_EQ(p->width, 0);
    EXPECT_TRUE(p->style_unresolved());
    EXPECT_EQ(root->width, 0);
}

TEST(RichNodes, EdgesResolvePercentagesAgainstTheParent) {
    handle<rubric::style> s(new rubric::style());
    s->box.paddings[rubric::side_left].set_percent(50, html::percent_of_own_direction);
    s->box.margins[rubric::side_top].set_pixels(7);

    // Without a parent a percentage has nothing to refer to and gives 0, while the margin in
    // pixels keeps its 7.
    handle<node> detached(new rubric::paragraph());
    detached->set_style_record(s);
    EXPECT_EQ(detached->padding_left(), 0);
    EXPECT_EQ(detached->margin_top(), 7);

    handle<rubric::element> parent(new rubric::element(rubric::rich_div));
    parent->width = 200;
    node* child = new rubric::paragraph();
    parent->append_child(child);
    child->set_style_record(s);
    // 50 percent of the parent's width of 200 is 100. The left edge is this padding alone, and the
    // top edge is the margin of 7 alone.
    EXPECT_EQ(child->padding_left(), 100);
    EXPECT_EQ(child->left_edge(), 100);
    EXPECT_EQ(child->top_edge(), 7);
    EXPECT_EQ(child->paddings(), gool::rect(100, 0, 0, 0));
    child->width = 300;
    child->height = 20;
    // Ranges include their last position: a width of 300 ends at 299, and the content starts after
    // the padding of 100.
    EXPECT_EQ(child->content_span(), gool::range(100, 299));
    EXPECT_EQ(child->content_vspan(), gool::range(0, 19));
    child->x = 5;
    // The box is laid around the point passed in, so the x of 5 has no effect. The -100 and -7 are
    // 0 less the left and top edges.
    EXPECT_EQ(child->margin_box_at(gool::point{0, 0}), gool::rect(-100, -7, 299, 19));

    // An empty paragraph measures to nothing; the style's width counts.
    EXPECT_EQ(child->measure_min_width(nullptr, nullptr), 0);
    EXPECT_EQ(child->max_width(), 0);
    EXPECT_EQ(child->min_width_with_style(nullptr, nullptr), 0);
    handle<rubric::style> sized(new rubric::style());
    sized->box.width.set_percent(25, html::percent_of_own_direction);
    // The new record replaces the old one, paddings included. The paragraph is empty, so the 50
    // comes from the style alone: 25 percent of the parent's 200.
    child->set_style_record(sized);
    EXPECT_EQ(child->min_width_with_style(nullptr, nullptr), 50);
    EXPECT_EQ(child->max_width_with_style(nullptr, nullptr), 50);
}

TEST(RichNodes, InsertAndMoveChildren) {
    handle<rubric::element> a(new rubric::element(rubric::rich_div));
    handle<rubric::element> b(new rubric::element(rubric::rich_div));
    for (const char16_t* t : {u"0", u"1", u"2", u"3"})
        a->append_child(rich_test::make_paragraph(t));
    b->append_child(rich_test::make_paragraph(u"x"));

    // The source range is half open: children 1 and 2 move, 3 stays. The answer is the position
    // after the last inserted node, here 0 + 2.
    EXPECT_EQ(b->insert_at(0, a, 1, 3), 2);
    ASSERT_EQ(b->child_count(), 3);
    EXPECT_EQ(b->child(0)->char_at(0), u'1');
    EXPECT_EQ(b->child(1)->char_at(0), u'2');
    EXPECT_EQ(b->child(2)->char_at(0), u'x');
    ASSERT_EQ(a->child_count(), 2);
    EXPECT_EQ(a->child(1)->char_at(0), u'3');
    for (rubric::element* e : {a.ptr(), b.ptr()})
        for (int i = 0; i < e->child_count(); ++i) {
            EXPECT_EQ(e->child(i)->index(), i);
            EXPECT_EQ(e->child(i)->parent(), e);
        }

    tool::array<handle<node>> moving;
    moving.push(handle<node>(a->child(0)));
    // This node already stands in b, behind the insertion point. It is moved, not duplicated: b
    // goes from 1 2 x to 1 0 x 2, and the answer is 1 + 2 = 3.
    moving.push(handle<node>(b->child(2)));
    EXPECT_EQ(b->insert_nodes(1, moving), 3);
    ASSERT_EQ(b->child_count(), 4);
    EXPECT_EQ(b->child(1)->char_at(0), u'0');
    EXPECT_EQ(b->child(2)->char_at(0), u'x');
    EXPECT_EQ(a->child_count(), 1);

    handle<node> replacement(rich_test::make_paragraph(u"r"));
    // The handle keeps the replaced node alive after it leaves its parent, for the second call
    // below.
    handle<node> old(b->child(0));
    old->replace_in_parent(replacement);
    EXPECT_EQ(b->child(0), replacement.ptr());
    EXPECT_EQ(replacement->index(), 0);
    EXPECT_EQ(old->parent(), nullptr);
    old->replace_in_parent(replacement); // a root: nothing happens
    EXPECT_EQ(old->parent(), nullptr);
}

TEST(RichNodes, CellKeepsAParagraph) {
    handle<rubric::cell> c(new rubric::cell());
    c->append_child(rich_test::make_paragraph(u"a"));
    EXPECT_FALSE(c->is_empty());
    // Removing the last child makes the cell put in a new paragraph, so the count stays 1. That
    // paragraph has no text, and the cell still counts as empty.
    c->remove_child(0);
    ASSERT_EQ(c->child_count(), 1);
    EXPECT_EQ(c->child(0)->kind(), rubric::kind_paragraph);
    EXPECT_TRUE(c->is_empty());
}

TEST(RichNodes, ScriptInterfaceAnswersFalse) {
    handle<node> n(new rubric::paragraph());
    html::css_script_object* object = n;
    tool::value out;
    EXPECT_FALSE(object->get_attribute(tool::wchars(), out));
    EXPECT_FALSE(object->is_true());
    // Through the script interface kind() answers the type id, but through the node it answers the
    // document kind, so the pointer's type decides the result.
    EXPECT_EQ(object->kind(), intptr_t(n->type_id()));
    EXPECT_EQ(n->kind(), rubric::kind_paragraph);
}

TEST(RichNodes, InlineElementsAndCellRanges) {
    handle<rubric::paragraph> p(new rubric::paragraph());
    handle<rubric::inline_element> outer(new rubric::inline_element(rubric::rich_a));
    handle<rubric::inline_element> inner(new rubric::inline_element(rubric::rich_b));
    outer->parent_object = p;
    inner->parent_object = outer;
    // owner() climbs through enclosing inline elements to the paragraph, while parent() answers
    // only when the direct parent object is a node; for the inner element that is another inline
    // element, hence null.
    EXPECT_EQ(inner->owner(), p.ptr());
    EXPECT_EQ(inner->parent(), nullptr);
    EXPECT_EQ(outer->parent(), p.ptr());
    EXPECT_EQ(inner->kind(), rubric::kind_inline_element);

    handle<rubric::cell_range> range(new rubric::cell_range());
    handle<rubric::table> t(new rubric::table());
    range->owner_table = t;
    EXPECT_EQ(range->owner(), t.ptr());
    EXPECT_EQ(range->kind(), rubric::kind_cell_range);
    EXPECT_FALSE(range->is_node());
}

TEST(RichNodes, ResizeGripsAndFieldsetSides) {
    handle<rubric::element> parent(new rubric::element(rubric::rich_div));
    parent->x = 10;
    parent->y = 20;
    node* pic = new rubric::widget(); // an object without rulers of its own
    parent->append_child(pic);
    pic->x = 5;
    pic->y = 6;
    pic->width = 40;
    pic->height = 30;
    tool::array<gool::range> ranges;
    tool::array<int> sizes, minimums;
    gool::range span;
    int extent = 0, minimum = -1;
    EXPECT_EQ(pic->h_resize_grips(ranges, sizes, minimums, span, extent, minimum), 40);
    // The span is in the coordinates of the parent's container: 10 + 5 = 15, and 40 wide ends at
    // 54. Vertically 20 + 6 = 26, ending at 55.
    EXPECT_EQ(span, gool::range(15, 54));
    EXPECT_EQ(ranges.size(), 1);
    EXPECT_EQ(sizes[0], 40);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(pic->v_resize_grips(ranges, sizes, minimums, span, extent, minimum), 30);
    EXPECT_EQ(span, gool::range(26, 55));
    // The call appends to the arrays without clearing them, so the horizontal range is still there
    // beside the vertical one.
    EXPECT_EQ(ranges.size(), 2);
    EXPECT_EQ(pic->apply_h_resize(0, 77), 77);

    handle<rubric::fieldset> f(new rubric::fieldset());
    EXPECT_TRUE(f->has_marker());
    // A side without a padding in the style gets 3, as the right side shows after the style is
    // set.
    EXPECT_EQ(f->side_padding(rubric::side_left), 3);
    handle<rubric::style> s(new rubric::style());
    s->box.paddings[rubric::side_left].set_pixels(8);
    s->box.paddings[rubric::side_top].set_pixels(8);
    f->set_style_record(s);
    EXPECT_EQ(f->side_padding(rubric::side_left), 8);
    EXPECT_EQ(f->side_padding(rubric::side_right), 3);
    EXPECT_EQ(f->side_padding(rubric::side_top), 8);
    f->append_child(new rubric::element(rubric::rich_legend));
    // A LEGEND child takes the top padding away, even though the style asks for 8.
    EXPECT_EQ(f->side_padding(rubric::side_top), 0);
    f->marker_word = 255;
    EXPECT_FALSE(f->has_marker());
}

TEST(RichNodes, PlaceholderCellMadeAtAttach) {
    ASSERT_NE(rubric::placeholder_cell(), nullptr);
    EXPECT_EQ(rubric::placeholder_cell()->tag, uint32_t(rubric::rich_td));
    EXPECT_EQ(rubric::placeholder_cell()->kind(), rubric::kind_cell);
}

// Two editor threads make nodes and ask default styles at once.
TEST(RichNodes, TwoThreadsGetDistinctUids) {
    constexpr int per_thread = 20000;
    std::vector<uint32_t> uids[2];
    auto make = [](std::vector<uint32_t>& out) {
        for (int i = 0; i < per_thread; ++i) {
            handle<node> n(new rubric::paragraph());
            out.push_back(n->uid());
        }
    };
    // std::thread copies its arguments, so std::ref is needed for each thread to fill the caller's
    // vector. Each has its own, which leaves the uid counter as the state they share.
    std::thread one(make, std::ref(uids[0]));
    std::thread two(make, std::ref(uids[1]));
    one.join();
    two.join();
    std::vector<uint32_t> all(uids[0]);
    all.insert(all.end(), uids[1].begin(), uids[1].end());
    std::sort(all.begin(), all.end());
    // After sorting, equal uids would be neighbours, so finding no equal pair proves all 40000
    // distinct.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), size_t(2 * per_thread));
}

} // namespace
