// Selections: caret, text range and cell range kinds, extension both ways, the text and HTML
// of a range, what the view is asked to repaint; and the comparison of positions by path.
#include "dom/html_blocks.h"
#include "dom/html_selection.h"
#include "tests/support/recording_view.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::bookmark;
using html::selection;

// <body><div><p>abcd</p><p>efgh</p></div><p>ij</p></body>: the div owns the selection.
struct selection_fixture {
    // The second paragraph begins with a b element, which takes one position in the paragraph's
    // text: position 2 there lies behind the f.
    tool::handle<html::document> doc =
        dom_test::parse_document("<body><div><p>abcd</p><p><b>e</b>fgh</p></div><p>ij</p></body>");
    // Records the calls made on it, so the tests can count repaint and scroll requests.
    tool::handle<html::recording_view> view{new html::recording_view()};
    // The raw pointers below point into the tree that doc keeps alive.
    block* div;
    block* first;
    block* second;
    block* bold;
    block* outside;
    selection sel;

    // The indexes rely on markup without white space between the tags. The styles are given before
    // the selection is used.
    selection_fixture() {
        dom_test::give_default_styles(doc.ptr());
        block* body = doc->find_body();
        div = body->children[0].ptr();
        first = div->children[0].ptr();
        second = div->children[1].ptr();
        bold = second->children[0].ptr();
        outside = body->children[1].ptr();
        sel.owner = div;
    }
    std::u16string text() {
        tool::array<char16_t> units;
        // The mark tells a refused request from a range whose text is empty.
        if (!sel.get_text(units)) return u"(none)";
        return std::u16string(units.head(), size_t(units.size()));
    }
    std::string html() {
        tool::array<uint8_t> bytes;
        if (!sel.get_html(bytes)) return "(none)";
        return dom_test::bytes_of(bytes);
    }
};

TEST(Selection, CaretOnly) {
    selection_fixture f;
    // The second argument tells whether to extend: false drops the anchor, true keeps the old
    // place as one end of a range.
    f.sel.set_caret(f.view.ptr(), false, bookmark(f.first, 1));
    EXPECT_EQ(f.sel.kind, html::selection_caret);
    EXPECT_EQ(f.sel.start(), bookmark(f.first, 1));
    EXPECT_EQ(f.sel.end(), bookmark(f.first, 1));
    EXPECT_EQ(f.text(), u"(none)");
    EXPECT_EQ(f.html(), "(none)");
    EXPECT_EQ(f.view->count_of("refresh_rect"), 1); // the caret's area

    // A position where the caret cannot stand changes nothing.
    f.sel.set_caret(f.view.ptr(), false, bookmark(f.div, 0));
    // The div holds paragraphs and no text of its own, so the caret stays where it was.
    EXPECT_EQ(f.sel.caret, bookmark(f.first, 1));
    f.sel.set_caret(f.view.ptr(), true, bookmark(f.first, 1)); // extending to the same place
    // A range needs two different ends; extending to the caret's own position leaves a caret.
    EXPECT_EQ(f.sel.kind, html::selection_caret);
}

TEST(Selection, ExtendingForwardAndBackward) {
    selection_fixture f;
    f.sel.set_caret(f.view.ptr(), false, bookmark(f.first, 1));
    // Forgets the repaint asked for by the first caret, so the counts below belong to the
    // extension alone.
    f.view->clear_calls();
    f.sel.set_caret(f.view.ptr(), true, bookmark(f.second, 2));
    EXPECT_EQ(f.sel.kind, html::selection_text);
    EXPECT_EQ(f.sel.start(), bookmark(f.first, 1)); // the anchor comes first
    EXPECT_EQ(f.sel.end(), bookmark(f.second, 2));
    EXPECT_EQ(f.view->count_of("scroll_into_view_now"), 1);
    EXPECT_EQ(f.view->count_of("refresh_element"), 1); // a range repaints its owner
    // From position 1 "abcd" gives "bcd", and the second paragraph gives "ef" up to position 2.
    // The break between the blocks is written as \r\n.
    EXPECT_EQ(f.text(), u"bcd\r\nef");
    // Paragraphs cut by the range still get both their tags, and the fragment marks stand inside
    // them, exactly at the ends of the selected text.
    EXPECT_EQ(f.html(), "\r\n<p><!--StartFragment-->bcd</p>\r\n<p><b>e</b>f<!--EndFragment--></p>");

    // Dropping the anchor returns to a caret.
    f.sel.set_caret(f.view.ptr(), false, bookmark(f.second, 3));
    EXPECT_EQ(f.sel.kind, html::selection_caret);
    EXPECT_TRUE(f.sel.anchor.is_null());

    // Backwards: the caret lies before the anchor and becomes the start.
    f.sel.set_caret(f.view.ptr(), true, bookmark(f.first, 2));
    EXPECT_EQ(f.sel.kind, html::selection_text);
    // The anchor is still at position 3 of the second paragraph, so 0 says that the caret comes
    // first.
    EXPECT_EQ(f.sel.anchor_first, 0);
    EXPECT_EQ(f.sel.start(), bookmark(f.first, 2));
    EXPECT_EQ(f.sel.end(), bookmark(f.second, 3));
    EXPECT_EQ(f.text(), u"cd\r\nefg");
    // Extending on past the anchor turns the order round.
    f.sel.set_caret(f.view.ptr(), true, bookmark(f.second, 4));
    // The anchor has not moved in all this: it was the end a moment ago and is now the start, with
    // only "h" between it and the caret.
    EXPECT_EQ(f.sel.start(), bookmark(f.second, 3));
    EXPECT_EQ(f.text(), u"h");
}

TEST(Selection, Covers) {
    selection_fixture f;
    f.sel.set_caret(f.view.ptr(), false, bookmark(f.first, 1));
    EXPECT_EQ(f.sel.covers(f.div), 0); // a caret covers nothing
    f.sel.set_caret(f.view.ptr(), true, bookmark(f.second, 3));
    // The answers for the ends add up: 1 for the start, 2 for the end, 3 for both. An element
    // between them gives 4, and 0 means untouched.
    EXPECT_EQ(f.sel.covers(f.div), 3);   // holds both ends
    EXPECT_EQ(f.sel.covers(f.first), 1); // holds the start
    EXPECT_EQ(f.sel.covers(f.second), 2);
    // The b element lies before position 3 of its paragraph, so the range takes it in whole
    // although the paragraph is only partly covered.
    EXPECT_EQ(f.sel.covers(f.bold), 4); // wholly inside
    EXPECT_EQ(f.sel.covers(f.outside), 0);
}

TEST(Selection, ExplicitRangeAndWholeContent) {
    selection_fixture f;
    // Sets the fields directly, without set_caret, so the range has neither caret nor anchor and
    // its order must be given too.
    f.sel.kind = html::selection_text;
    f.sel.range_first = bookmark(f.second, 4);
    f.sel.range_second = bookmark(f.first, 3);
    f.sel.range_order = 1; // the second bookmark is the start
    EXPECT_EQ(f.sel.start(), bookmark(f.first, 3));
    EXPECT_EQ(f.sel.end(), bookmark(f.second, 4));
    EXPECT_EQ(f.text(), u"d\r\nefgh");

    // The range bookmarks are still set, but this kind takes its ends from the owner.
    f.sel.kind = html::selection_all;
    EXPECT_EQ(f.sel.start(), f.div->bookmark_at_start());
    EXPECT_EQ(f.sel.end(), f.div->bookmark_at_end());
    EXPECT_EQ(f.text(), u"abcd\r\nefgh");
    // For the whole content no rectangle is worked out: the result equals a default one.
    EXPECT_EQ(f.sel.bounds(f.view.ptr()), gool::rect());
}

TEST(Selection, CaretRectangleInTheView) {
    tool::handle<html::document> doc = dom_test::parse_document("<p>ab</p><p>\xD7\x90\xD7\x91</p>");
    dom_test::give_default_styles(doc.ptr());
    selection sel(doc.ptr());
    sel.caret = bookmark(doc->children[0].ptr(), 1);
    // The edges are given as left, top, right, bottom, so this box spans 10 to 14 across.
    sel.caret_box = gool::rect(10, 5, 14, 20);
    // Zero-width at the leading edge: the left one, the right one at a right-to-left caret.
    EXPECT_EQ(sel.caret_view_rect(nullptr), gool::rect(10, 5, 10, 20));
    sel.caret = bookmark(doc->children[1].ptr(), 0);
    EXPECT_EQ(sel.caret_view_rect(nullptr), gool::rect(14, 5, 14, 20));
    // An empty caret box keeps its width.
    sel.caret_box = gool::rect(3, 4, 8, 3);
    EXPECT_EQ(sel.caret_view_rect(nullptr), gool::rect(3, 4, 8, 3));
}

TEST(Selection, CellRanges) {
    // Three rows and three columns: a b c, then d over columns 0 and 1 with e in column 2, then f
    // g h.
    tool::handle<html::document> doc = dom_test::parse_document(
        "<table><tr><td>a<td>b<td>c<tr><td colspan=2>d<td>e<tr><td>f<td>g<td>h</table>");
    dom_test::give_default_styles(doc.ptr());
    block* table = doc->children[0].ptr();
    selection sel(table);
    gool::range rows, columns;
    // A new selection is not of the cell kind, so there are no ranges to give and no whole rows.
    EXPECT_FALSE(sel.cell_ranges(rows, columns));
    EXPECT_FALSE(sel.is_whole_rows());

    sel.kind = html::selection_cells;
    sel.table = table;
    sel.first_row = 1;
    sel.last_row = 0; // given in any order
    sel.first_column = 2;
    sel.last_column = 1;
    ASSERT_TRUE(sel.cell_ranges(rows, columns));
    // The ranges come back sorted and include both ends: rows 1 and 0 become 0 to 1, columns 2 and
    // 1 become 1 to 2.
    EXPECT_EQ(rows, gool::range(0, 1));
    EXPECT_EQ(columns, gool::range(1, 2));
    tool::array<tool::handle<block>> cells;
    ASSERT_TRUE(sel.selected_cells(cells));
    std::u16string texts;
    for (int i = 0; i < cells.size(); ++i)
        texts += dom_test::text_of(cells[i].ptr());
    EXPECT_EQ(texts, u"bce"); // d spans into column 1 but starts outside the range
    // The ends of the selection come from the first and the last selected cell, here b and e, with
    // the end one past the last position of e.
    EXPECT_EQ(sel.start(), cells[0]->bookmark_before_start());
    EXPECT_EQ(sel.end(), bookmark(cells.last().ptr(), cells.last()->last_position() + 1));
    EXPECT_FALSE(sel.is_whole_rows());
    EXPECT_FALSE(sel.is_whole_columns());
    // The first column is still 2, so the range now covers the full width, but only two of the
    // three rows.
    sel.last_column = 0; // columns 0 to 2: all of them
    EXPECT_TRUE(sel.is_whole_rows());
    EXPECT_FALSE(sel.is_whole_columns());
    // With the last row at 0 this takes in every row, so the columns are whole as well.
    sel.first_row = 2; // rows 0 to 2
    EXPECT_TRUE(sel.is_whole_columns());
}

TEST(BookmarkCompare, PathsAndOrder) {
    // <div><p>ab</p><div><p>cd</p></div></div>
    tool::handle<block> root(html::create_element(html::tag_div));
    tool::handle<block> p0(html::create_element(html::tag_p));
    p0->append_string(tool::ustring(u"ab"));
    tool::handle<block> box(html::create_element(html::tag_div));
    tool::handle<block> p1(html::create_element(html::tag_p));
    p1->append_string(tool::ustring(u"cd"));
    root->append_child(p0);
    root->append_child(box);
    box->append_child(p1);

    tool::array<int> path;
    bookmark(p1.ptr(), 1).path(path);
    // A path lists child indexes from the top down and ends with the position: box is child 1 of
    // the root, p1 is child 0 of box, and the position is 1.
    ASSERT_EQ(path.size(), 4);
    EXPECT_EQ(path[1], 1);
    EXPECT_EQ(path[2], 0);
    EXPECT_EQ(path[3], 1);
    tool::array<int> none;
    bookmark().path(none);
    // A null bookmark has an empty path, which the last case of the table below compares with a
    // real one.
    EXPECT_EQ(none.size(), 0);

    // Positions in different paragraphs are decided by the first differing index: position 1 in p0
    // comes before position 0 in p1, as child 0 comes before child 1. Position -1, in front of the
    // text, sorts before 0.
    struct compare_case {
        bookmark a, b;
        bool less, greater, greater_or_equal, less_or_equal;
    } cases[] = {
        {{p0.ptr(), 0}, {p0.ptr(), 1}, true, false, false, true},
        {{p0.ptr(), 1}, {p0.ptr(), 1}, false, false, true, true},
        {{p0.ptr(), 1}, {p1.ptr(), 0}, true, false, false, true},
        {{p1.ptr(), 0}, {p0.ptr(), 1}, false, true, true, false},
        {{p0.ptr(), -1}, {p0.ptr(), 0}, true, false, false, true},
        // A path and a longer one that extends it: both orders answer true at equal indexes.
        {{root.ptr(), 0}, {p0.ptr(), 1}, true, true, true, true},
        {{root.ptr(), 1}, {p0.ptr(), 1}, false, true, true, false},
        {{}, {p0.ptr(), 1}, false, false, true, true},
    };
    for (const compare_case& k : cases) {
        // The distance from the start of the array names the case, which works because k is a
        // reference and not a copy.
        std::string which = std::to_string(&k - cases);
        EXPECT_EQ(bookmark::less(k.a, k.b), k.less) << which;
        EXPECT_EQ(bookmark::greater(k.a, k.b), k.greater) << which;
        EXPECT_EQ(bookmark::greater_or_equal(k.a, k.b), k.greater_or_equal) << which;
        EXPECT_EQ(bookmark::less_or_equal(k.a, k.b), k.less_or_equal) << which;
    }

    bookmark from(p0.ptr(), 0), to(p1.ptr(), 1);
    EXPECT_TRUE(bookmark(p0.ptr(), 0).between(from, to));
    EXPECT_TRUE(bookmark(p1.ptr(), 0).between(from, to));
    // The range is half open: its start belongs to it and its end does not.
    EXPECT_FALSE(bookmark(p1.ptr(), 1).between(from, to));

    EXPECT_EQ(bookmark(p0.ptr(), 1).char_at(), u'b');
    // The text "ab" has positions 0 and 1. A position past it or in front of it, an element
    // without text of its own and a null bookmark all give 0.
    EXPECT_EQ(bookmark(p0.ptr(), 2).char_at(), 0);
    EXPECT_EQ(bookmark(p0.ptr(), -1).char_at(), 0);
    EXPECT_EQ(bookmark(root.ptr(), 0).char_at(), 0);
    EXPECT_EQ(bookmark().char_at(), 0);
}

} // namespace
