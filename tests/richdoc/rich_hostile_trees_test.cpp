// Hostile rich trees: very deep and very wide trees are built, walked, cloned, reset, searched
// and destroyed without exhausting the stack.
#include "richdoc/rich_nodes.h"

#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_dump.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

namespace {

using rubric::node;
using tool::handle;

// Returning false lets the walk go on; a walk that was never stopped returns false itself.
struct counter : rubric::dom_walk_callback {
    int seen = 0;
    bool on_node(node*) override {
        ++seen;
        return false;
    }
};

TEST(RichHostileTrees, HundredThousandDeep) {
    constexpr int depth = 100000;
    rubric::document doc;
    doc.ensure_body();
    rubric::element* at = doc.root();
    for (int i = 0; i < depth; ++i) {
        rubric::element* e = new rubric::element(rubric::rich_div);
        at->append_child(e);
        at = e;
    }
    rubric::paragraph* leaf = rich_test::make_paragraph(u"x");
    at->append_child(leaf);

    counter all;
    EXPECT_FALSE(doc.root()->walk(all));
    EXPECT_EQ(all.seen, depth + 3); // the body, its first paragraph, the chain and the leaf
    EXPECT_EQ(doc.root()->find_by_uid(leaf->uid()), leaf);

    tool::array<int> path;
    leaf->index_path(path);
    // One entry for each node from the body down to the leaf: the body, 100000 DIVs and the leaf
    // make 100002.
    EXPECT_EQ(path.size(), depth + 2);
    rubric::node_path entries;
    rubric::bookmark(leaf, 0).to_path(entries);
    EXPECT_EQ(rubric::bookmark::from_path(entries, &doc), rubric::bookmark(leaf, 0));
    EXPECT_EQ(leaf->owner_document(), &doc);
    EXPECT_FALSE(leaf->preserves_white_space());

    // Styles are resolved at the top and the bottom first, so that the reset has something to
    // discard.
    doc.root()->resolved_style(&doc);
    leaf->resolved_style(&doc);
    leaf->invalidate(false);
    doc.root()->reset_layout(true);
    EXPECT_TRUE(doc.root()->style_unresolved());

    // Child 0 is the paragraph from ensure_body, so the chain starts at child 1. The clone keeps
    // the uids, which is why the leaf's uid finds a different node in it.
    handle<node> clone(doc.root()->child(1)->clone_keep_identity());
    node* deepest = clone->find_by_uid(leaf->uid());
    ASSERT_NE(deepest, nullptr);
    EXPECT_NE(deepest, leaf);
    // A node counts as its own ancestor here, so the top of the clone is the answer; nodes of two
    // separate trees have none.
    EXPECT_EQ(node::common_ancestor(deepest, clone), clone.ptr());
    EXPECT_EQ(node::common_ancestor(deepest, leaf), nullptr);

    // A node of the chain held elsewhere survives its ancestors, detached.
    handle<node> middle(doc.root()->find_by_uid(leaf->uid() - depth / 2));
    ASSERT_FALSE(middle.is_null());
    doc.root()->clear_children();
    EXPECT_EQ(middle->parent(), nullptr);
    EXPECT_EQ(middle->index(), -1);
    EXPECT_NE(middle->find_by_uid(leaf->uid()), nullptr);
}

TEST(RichHostileTrees, MillionSiblings) {
    constexpr int count = 1000000;
    handle<rubric::element> wide(new rubric::element(rubric::rich_div));
    for (int i = 0; i < count; ++i)
        wide->append_child(new rubric::rule());
    EXPECT_EQ(wide->child(count - 1)->index(), count - 1);
    counter all;
    wide->walk(all);
    EXPECT_EQ(all.seen, count + 1);
    node* last = wide->child(count - 1);
    EXPECT_EQ(wide->find_by_uid(last->uid()), last);
    handle<node> clone(wide->clone_keep_identity());
    EXPECT_EQ(clone->child_count(), count);
    EXPECT_EQ(clone->child(count - 1)->uid(), last->uid());
    // A bookmark may be made with a position beyond the last child; past_last reports that.
    EXPECT_EQ(rubric::bookmark(wide, count + 5).past_last(), true);
    EXPECT_EQ(wide->child(count), nullptr);
    // Removing the first child shifts the others, so the new first one has to report index 0.
    wide->remove_child(0);
    EXPECT_EQ(wide->child(0)->index(), 0);
}

} // namespace
