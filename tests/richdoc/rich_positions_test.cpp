// Character records, bookmarks, node paths and visitors over rich documents.
#include "richdoc/rich_visitor.h"

#include "richdoc/char_record.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rubric::bookmark;
using rubric::char_record;
using rubric::node_path;

// Element slots are numbered from 1. A slot that holds no id reads as 0, so a record with two ids
// lists as {6, 7, 0}.
std::vector<int> ids(const char_record& r) {
    return {r.element(1), r.element(2), r.element(3)};
}

// A record holds three ids, oldest first. The fourth push drops the oldest, so {5, 6, 7} becomes
// {6, 7, 8}, and only a push that drops an id returns true.
TEST(RichCharRecords, PushAndRemove) {
    char_record r;
    EXPECT_FALSE(r.push_element(5));
    EXPECT_FALSE(r.push_element(6));
    EXPECT_FALSE(r.push_element(7));
    EXPECT_EQ(ids(r), (std::vector<int>{5, 6, 7}));
    // Copied before the fourth push, so the table below starts from {5, 6, 7} and not from {6, 7,
    // 8}.
    char_record full = r;
    EXPECT_TRUE(r.push_element(8));
    EXPECT_EQ(ids(r), (std::vector<int>{6, 7, 8}));

    // Pushing an id that is already held moves it to the end and drops nothing: 6 turns {5, 6, 7}
    // into {5, 7, 6} and the answer is false. Removing closes the gap and fills the tail with 0,
    // and the answer tells whether the id was found; removing 9 changes nothing.
    struct {
        bool push;
        uint16_t id;
        std::vector<int> after;
        bool answer;
    } cases[] = {
        {true, 6, {5, 7, 6}, false},
        {false, 5, {6, 7, 0}, true},
        {false, 7, {5, 6, 0}, true},
        {false, 9, {5, 6, 7}, false},
    };
    for (const auto& c : cases) {
        // Each row works on its own copy, so the rows do not depend on their order.
        char_record t = full;
        t.set_background(0x123456);
        bool answer = c.push ? t.push_element(c.id) : t.remove_element(c.id);
        EXPECT_EQ(answer, c.answer) << c.id;
        EXPECT_EQ(ids(t), c.after) << c.id;
        EXPECT_EQ(t.background(), 0x123456u); // the marks word is untouched
    }
    // Asking for id 0 matches an unused slot: it is true while the record has room and false once
    // all three slots are taken.
    char_record partial;
    partial.push_element(3);
    EXPECT_TRUE(partial.has_element(0));
    EXPECT_TRUE(partial.has_element(3));
    EXPECT_FALSE(full.has_element(0));
}

TEST(RichCharRecords, RecordAtABookmark) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"ab"});
    rubric::paragraph* p = static_cast<rubric::paragraph*>(doc.root()->child(0));
    char_record linked;
    linked.push_element(2);
    // The text becomes "axb", so position 1 is the inserted character and carries the linked
    // record.
    p->insert_char_at(1, u'x', linked);

    // Addresses are compared, not values: where a bookmark has no character, before the first one
    // or on the body node, the reference must be to the one shared empty record.
    EXPECT_EQ(&bookmark(p, -1).char_record_ref(), &char_record::empty());
    EXPECT_EQ(&bookmark(doc.root(), 0).char_record_ref(), &char_record::empty());
    EXPECT_EQ(bookmark(p, 1).char_record_ref(), linked);
    EXPECT_EQ(bookmark(p, 1).current_char(), u'x');
    rubric::visitor v(&doc);
    v.set_position(p, 1);
    EXPECT_EQ(v.current_record(), linked);
}

// Paths compare entry by entry and the first difference decides, so {-1, 1, 9} is less than {-1,
// 2, 0} whatever the 9. When one path is a prefix of the other, less and greater both answer true,
// so neither result rules out the other. An empty path is neither less nor greater, yet counts as
// greater_equal.
TEST(RichPaths, Orderings) {
    struct {
        node_path a, b;
        bool less, greater, greater_equal;
    } cases[] = {
        {{-1, 2, 5}, {-1, 2, 7}, true, false, false},
        {{-1, 2, 7}, {-1, 2, 5}, false, true, true},
        {{-1, 2, 5}, {-1, 2, 5}, false, false, true},
        {{-1, 2}, {-1, 2, 0}, true, true, true},
        {{-1, 2, 0}, {-1, 2}, true, true, true},
        {{-1, 1, 9}, {-1, 2, 0}, true, false, false},
        {{}, {-1, 2}, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node_path::less(c.a, c.b), c.less);
        EXPECT_EQ(node_path::greater(c.a, c.b), c.greater);
        EXPECT_EQ(node_path::after(c.a, c.b), c.greater);
        EXPECT_EQ(node_path::greater_equal(c.a, c.b), c.greater_equal);
        EXPECT_EQ(node_path::not_before(c.a, c.b), c.greater_equal);
    }
}

TEST(RichBookmarks, PathsRoundTrip) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"one", u"two"});
    rubric::node* second = doc.root()->child(1);
    node_path path;
    bookmark(second, 2).to_path(path);
    // The path reads from the root down: -1 for the root, 1 for the second paragraph, and last the
    // position 2 within it.
    EXPECT_EQ(std::vector<int>(path.begin(), path.end()), (std::vector<int>{-1, 1, 2}));
    bookmark back = bookmark::from_path(path, &doc);
    EXPECT_EQ(back, bookmark(second, 2));
    // A node path has no position entry at its end, so {-1, 1} names the paragraph itself.
    EXPECT_EQ(bookmark::node_at_path(node_path{-1, 1}, &doc), second);
    // A child index that does not exist gives an empty bookmark, as does an empty path. A single
    // entry is a position in the root.
    EXPECT_EQ(bookmark::from_path(node_path{-1, 5, 0}, &doc), bookmark());
    EXPECT_EQ(bookmark::from_path(node_path{}, &doc), bookmark());
    EXPECT_EQ(bookmark::from_path(node_path{4}, &doc), bookmark(doc.root(), 4));
    // Position 3 is larger than 0, but the paragraphs' order in the body decides first.
    EXPECT_TRUE(bookmark::less(bookmark(doc.root()->child(0), 3), bookmark(second, 0)));

    bookmark a(doc.root()->child(0), 1), b(second, 1);
    // The range includes its start and leaves out its end; an empty bookmark lies in no range.
    EXPECT_TRUE(bookmark::is_between(a, a, b));
    EXPECT_FALSE(bookmark::is_between(b, a, b));
    EXPECT_FALSE(bookmark::is_between(bookmark(), a, b));
}

// A bookmark in a paragraph outside any document keeps its node but is not valid, and its
// character, caret and path come back empty.
TEST(RichBookmarks, DetachedAndRows) {
    tool::handle<rubric::paragraph> detached(rich_test::make_paragraph(u"abc"));
    bookmark loose(detached, 1);
    EXPECT_FALSE(loose.get_node() == nullptr);
    EXPECT_FALSE(loose.is_valid());
    EXPECT_EQ(loose.current_char(), 0);
    EXPECT_TRUE(loose.caret_rect().is_empty());
    node_path path;
    loose.to_path(path);
    EXPECT_TRUE(path.is_empty());

    rubric::document doc;
    doc.ensure_body();
    rubric::table* t = new rubric::table();
    doc.root()->append_child(t);
    rubric::row* r = new rubric::row();
    t->append_child(r);
    for (int i = 0; i < 3; ++i)
        r->append_child(new rubric::cell());
    // With three cells, position 3 is the row's end and -1 its start. Only rows count: position 1
    // of the one-row table is past its last child, yet is no row end.
    EXPECT_TRUE(bookmark(r, 3).is_row_end());
    EXPECT_FALSE(bookmark(r, 2).is_row_end());
    EXPECT_TRUE(bookmark(r, -1).is_row_start());
    EXPECT_TRUE(bookmark(r, 3).at_row_boundary());
    EXPECT_FALSE(bookmark(t, 1).is_row_end());
    EXPECT_FALSE(bookmark().is_valid());
    EXPECT_FALSE(bookmark().at_char());
}

// Reads the current position before stepping, so the starting bookmark is included. The walk ends
// when next() gives a bookmark without a node, which leaves the visitor past its end.
std::vector<int> positions_of(rubric::visitor& v) {
    std::vector<int> seen;
    for (bookmark b = v.position(); b.get_node(); b = v.next())
        seen.push_back(b.position);
    return seen;
}

TEST(RichVisitors, StreamOverAParagraph) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"abc"});
    rubric::node* p = doc.root()->child(0);
    auto v = rubric::visitor::visitor_between(p->start_bookmark(), p->end_bookmark());
    // -1 is the paragraph's start, before its first character at 0. The end bookmark bounds the
    // walk and is not visited.
    EXPECT_EQ(positions_of(*v), (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_TRUE(v->position().is_empty());

    v->to_start();
    EXPECT_TRUE(v->prev().is_empty());
    v->to_end();
    EXPECT_TRUE(v->next().is_empty());

    // prev from inside may leave the start node without a range test.
    v->set_position(p, 0);
    EXPECT_EQ(v->prev(), bookmark(p, -1));
    v->set_position(p, -1);
    // The range now begins at 1, while the visitor is put at -1, in front of it. Stepping back
    // still climbs to the parent, at the paragraph's index 0 in the body.
    v->set_range(bookmark(p, 1), p->end_bookmark());
    v->set_position(p, -1);
    EXPECT_EQ(v->prev(), bookmark(doc.root(), 0));
}

bool is_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The skip runs backwards and returns the position where it stops, which is also where the visitor
// is left. It does not cross into the paragraph before: from position 0 it stays put, although
// "one" ends in a letter.
TEST(RichVisitors, SkipWhile) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"one", u"abc def"});
    rubric::node* second = doc.root()->child(1);
    rubric::visitor v(&doc);

    v.set_position(second, 6); // on the "f" of "def"
    EXPECT_EQ(v.skip_while(is_letter), bookmark(second, 4));
    EXPECT_EQ(v.position(), bookmark(second, 4));

    v.set_position(second, 4); // at the start of "def": back over the space into "abc"
    EXPECT_EQ(v.skip_while(is_letter), bookmark(second, 0));

    v.set_position(second, 0); // right after the paragraph boundary
    EXPECT_EQ(v.skip_while(is_letter), bookmark(second, 0));
    EXPECT_EQ(v.position(), bookmark(second, 0));

    v.set_position(nullptr, 0);
    EXPECT_TRUE(v.skip_while(is_letter).is_empty());
}

TEST(RichVisitors, CharacterAndCaretSteps) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"ab", u"c"});
    rubric::visitor v(&doc);
    std::u16string text;
    // A new visitor stands before the first character, so the loop steps before it reads. The step
    // crosses from "ab" to "c" without yielding anything for the boundary.
    for (v.next_char(); v.position().is_valid(); v.next_char())
        text += v.current_char();
    EXPECT_EQ(text, u"abc");

    v.to_start();
    EXPECT_FALSE(v.at_start()); // no limits
    v.set_document(&doc, bookmark(doc.root()->child(0), 1), bookmark(doc.root()->child(1), 0));
    EXPECT_TRUE(v.at_start());
    // Position 2 is after the "b": the caret can stand behind a paragraph's last character before
    // it moves on to the next paragraph.
    EXPECT_EQ(v.next_caret_position(), bookmark(doc.root()->child(0), 2));
}

// A node is collected when its start lies in the range, so p[0], entered at 2, is left out. The
// node that holds the range's end is added only with include_last, even when the range also begins
// inside it, as in the third row.
TEST(RichVisitors, CollectNodes) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"first", u"second", u"third"});
    rubric::node* p[3] = {doc.root()->child(0), doc.root()->child(1), doc.root()->child(2)};
    struct {
        bookmark from, to;
        bool include_last;
        std::vector<rubric::node*> expected;
    } cases[] = {
        {bookmark(p[0], 2), bookmark(p[2], 2), false, {p[1]}},
        {bookmark(p[0], 2), bookmark(p[2], 2), true, {p[1], p[2]}},
        {bookmark(p[1], 1), bookmark(p[1], 4), true, {p[1]}},
        {bookmark(p[1], 1), bookmark(p[1], 4), false, {}},
    };
    for (const auto& c : cases) {
        auto v = rubric::visitor::visitor_between(c.from, c.to);
        tool::array<rubric::node*> out;
        v->collect_nodes(out, c.include_last);
        EXPECT_EQ(std::vector<rubric::node*>(out.begin(), out.end()), c.expected);
    }

    auto v = rubric::visitor::visitor_between(bookmark(p[0], 2), bookmark(p[2], 2));
    tool::array<rubric::node*> paragraphs;
    // Unlike collect_nodes, this also takes the paragraph the range begins in.
    v->collect_paragraphs(paragraphs, true);
    EXPECT_EQ(std::vector<rubric::node*>(paragraphs.begin(), paragraphs.end()),
              (std::vector<rubric::node*>{p[0], p[1], p[2]}));

    // Without limits the body's children all come back, last one first, even with include_last
    // false.
    rubric::visitor whole(&doc);
    tool::array<rubric::node*> roots;
    whole.collect_nodes(roots, false);
    EXPECT_EQ(std::vector<rubric::node*>(roots.begin(), roots.end()),
              (std::vector<rubric::node*>{p[2], p[1], p[0]}));
}

// No body is ever created here, so there is no node to stand on: each step, the collection and the
// path lookup must come back empty.
TEST(RichVisitors, DocumentWithoutABody) {
    rubric::document doc;
    rubric::visitor v(&doc);
    EXPECT_TRUE(v.position().is_empty());
    EXPECT_TRUE(v.next().is_empty());
    EXPECT_TRUE(v.prev().is_empty());
    EXPECT_TRUE(v.skip_while(is_letter).is_empty());
    tool::array<rubric::node*> out;
    v.collect_nodes(out, true);
    EXPECT_TRUE(out.is_empty());
    EXPECT_EQ(bookmark::from_path(node_path{-1, 0, 0}, &doc), bookmark());
}

TEST(RichVisitors, ListEnumeratorWalksEachNode) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"a", u"bc", u"d"});
    tool::array<tool::handle<rubric::node>> list;
    for (int i = 0; i < 3; ++i)
        list.push(tool::handle<rubric::node>(doc.root()->child(i)));
    rubric::visitor v(&doc);
    v.set_node_list(list);
    EXPECT_TRUE(v.current_enumerator()->is_node_list());
    // Positions repeat from node to node, so each is stored with its node's index.
    std::vector<std::pair<int, int>> seen;
    for (bookmark b = v.position(); b.get_node(); b = v.next())
        seen.push_back({b.get_node()->index(), b.position});
    // Each node from its start to its end position, then the next one's start.
    std::vector<std::pair<int, int>> expected = {{0, -1}, {0, 0}, {0, 1},  {1, -1}, {1, 0},
                                                 {1, 1},  {1, 2}, {2, -1}, {2, 0},  {2, 1}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(v.position().is_empty());
}

} // namespace
