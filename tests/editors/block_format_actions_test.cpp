// Block formats through the editor view: outdenting the middle item of a list splits the list
// and undo gives back one list; indenting a paragraph after a list appends it as an item; a
// whole list's items retag the list in one step; headings, paragraphs and preformatted blocks;
// alignment applied twice and undone. Every command is one record, the document sound after
// it, its undo and its redo, and undoing everything gives back the loaded bytes.
#include "editors/editing_actions.h"

#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "richdoc/rich_dump.h"
#include "richdoc/rich_tags.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

namespace {

// The initializer registers the engine before main runs, so it is set up before the first test and
// torn down after the last. GoogleTest owns the environment and deletes it; the pointer is there
// to give the registration a place to run.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// Most tests state an expected shape and leave the round trip to run(): it applies one command,
// undoes it and redoes it, so the command is in effect when it returns. run_cases() does that for
// a table of small bodies, loading each one afresh.
class BlockFormats : public edit_test::EditedView {
protected:
    // The body's blocks as tag names, children in brackets and a paragraph's text after a
    // colon: "P:a UL[LI:b LI:c]".
    std::string shape(rubric::node* n = nullptr) {
        // A call without an argument starts at the root. The root's own tag is not printed, and
        // the recursion passes child nodes, so the same holds for brackets at every depth.
        if (!n) n = doc()->root();
        std::string out;
        for (int i = 0; i < n->child_count(); ++i) {
            rubric::node* c = n->child(i);
            if (!c) continue;
            if (!out.empty()) out += ' ';
            // A tag outside the table prints as "?" instead of being read past the table's end.
            out += c->tag < uint32_t(rubric::tag_table_size) ? rubric::tag_table[c->tag] : "?";
            if (c->kind() == rubric::kind_paragraph) {
                auto* p = static_cast<rubric::paragraph*>(c);
                out += ':';
                // Code units from 128 up become '?', so two texts differing only there have the
                // same shape. The exported bytes are what tells them apart.
                for (char16_t u : p->chars())
                    out += u < 128 ? char(u) : '?';
            } else if (c->child_count() > 0) {
                // A block with no children prints as a bare tag, without brackets, which is how an
                // emptied container would show up in a failure.
                out += '[' + shape(c) + ']';
            }
        }
        return out;
    }
    // first and last are zero-based paragraph numbers over the whole document, nested ones
    // included: in "<p>x</p><ul><li>a</li>..." the item a is number 1.
    struct block_case {
        const char* body;
        int first, last;      // the paragraphs the selection runs over, from their starts
        const char* expected; // null: nothing changes and nothing is recorded
    };
    // Each case loaded, selected and run, then undone to the loaded bytes.
    void run_cases(int command, std::initializer_list<block_case> cases) {
        for (const block_case& c : cases) {
            SCOPED_TRACE(c.body);
            load(std::string("<html><body>") + c.body + "</body></html>");
            // One paragraph gets a plain caret, so the command must find the block around it by
            // itself. Several are selected up to offset 1 of the last, which is behind its single
            // letter in the cases given here.
            if (c.first == c.last)
                caret(c.first, 0);
            else
                select(c.first, 0, c.last, 1);
            if (!c.expected) {
                EXPECT_FALSE(rubric::format_blocks_undoable(stack(), command, 0));
                // Counting to zero relies on load() having begun an empty history for this case;
                // the refused command must not leave even an empty record.
                EXPECT_EQ(stack().count(), 0);
                continue;
            }
            run(command, 0, c.expected);
            undo_all_and_back();
        }
    }
    // Runs the command as one record, checks the document, and checks that its undo gives back
    // the shape before and its redo the shape after.
    void run(int command, uint32_t value, const std::string& expected,
             const html::attribute_list* attributes = nullptr) {
        // Both forms are kept because they catch different things: the shape is readable in a
        // failure but ignores attributes, while the exported bytes show them.
        std::string before = shape();
        std::string bytes = exported();
        int count = stack().count();
        ASSERT_TRUE(rubric::format_blocks_undoable(stack(), command, value, attributes));
        // Compared with the count before, not with 1, so a test can run several commands one after
        // another on the same document.
        EXPECT_EQ(stack().count(), count + 1);
        check();
        EXPECT_EQ(shape(), expected);
        std::string after = exported();
        ASSERT_TRUE(stack().undo());
        check();
        EXPECT_EQ(shape(), before);
        EXPECT_EQ(exported(), bytes);
        // The redo is the last step, so callers go on from the formatted document. A test that
        // wants the old state back has to undo once more itself.
        ASSERT_TRUE(stack().redo());
        check();
        EXPECT_EQ(shape(), expected);
        EXPECT_EQ(exported(), after);
    }
};

TEST_F(BlockFormats, OutdentingTheMiddleItemSplitsTheListAndUndoGivesBackOneList) {
    load("<html><body><ul><li>a</li><li>b</li><li>c</li></ul></body></html>");
    // Taken before the command and copied into a string, since the tree it describes is about to
    // change. Comparing dumps also covers the uids, which the shape leaves out.
    std::string uids = rubric::dump(doc()->root()).c_str();
    caret(1, 0);
    run(522, 0, "UL[LI:a] P:b UL[LI:c]");
    // run() ended with a redo, so the list is split again at this point and needs this undo before
    // the dumps can be compared.
    ASSERT_TRUE(stack().undo());
    EXPECT_EQ(shape(), "UL[LI:a LI:b LI:c]");
    // The very nodes come back, the list keeping its uid.
    EXPECT_EQ(std::string(rubric::dump(doc()->root()).c_str()), uids);
    undo_all_and_back();
}

TEST_F(BlockFormats, OutdentedItemsTakeTheTagTheirNewParentWants) {
    // A DD or LI that lands in the body becomes a P, but b in the nested list lands in the outer
    // UL and stays an LI. In the first case the items 1 to 3 are the whole list, so no empty UL
    // may remain. The plain paragraph has nothing to leave and gives no record.
    run_cases(522, {
                       {"<p>x</p><ul><li>a</li><li>b</li><li>c</li></ul>", 1, 3, "P:x P:a P:b P:c"},
                       {"<blockquote><p>q</p></blockquote>", 0, 0, "P:q"},
                       {"<dl><dt>d</dt><dd>e</dd></dl>", 1, 1, "DL[DT:d] P:e"},
                       {"<ul><li>a</li><ul><li>b</li></ul></ul>", 1, 1, "UL[LI:a LI:b]"},
                       {"<ol><li>a</li><li>b</li></ol>", 0, 0, "P:a OL[LI:b]"},
                       {"<p>plain</p>", 0, 0, nullptr},
                   });
}

TEST_F(BlockFormats, IndentingAParagraphAfterAListAppendsItAsAnItem) {
    // A list directly before the paragraph takes it in; without one a quote is used. In the quote
    // case a turns into TEXT while b stays P, and c's quote is merged into the new one. A PRE's
    // text cannot be indented, so that case expects no record.
    run_cases(523, {
                       {"<ul><li>a</li></ul><p>b</p><p>c</p>", 1, 1, "UL[LI:a LI:b] P:c"},
                       // Into one quote, joining the one after them.
                       {"<p>a</p><p>b</p><blockquote><p>c</p></blockquote>", 0, 1,
                        "BLOCKQUOTE[TEXT:a P:b P:c]"},
                       // An item nests a list of its kind.
                       {"<ol><li>a</li><li>b</li></ol>", 1, 1, "OL[LI:a OL[LI:b]]"},
                       {"<pre>a</pre>", 0, 0, nullptr},
                   });
}

TEST_F(BlockFormats, AWholeListsItemsRetagTheListInOneStep) {
    load("<html><body><p>x</p><ul><li>a</li><li>b</li><li>c</li></ul></body></html>");
    // Paragraph 0 is x, so paragraph 1 is the first item and its parent the list. The uid is
    // compared after the command to show that the list node was kept and not replaced by a new
    // one.
    uint32_t list_uid = para(1)->parent()->uid();
    select(1, 0, 3, 1);
    run(524, rubric::rich_ol, "P:x OL[LI:a LI:b LI:c]");
    auto* record = static_cast<rubric::block_format_action*>(stack().record_at(0));
    // Must be fatal: the next line reads steps[0]. A single step also rules out items being moved
    // one at a time.
    ASSERT_EQ(record->steps.size(), 1);
    EXPECT_NE(dynamic_cast<rubric::retag_step*>(record->steps[0].ptr()), nullptr);
    EXPECT_EQ(para(1)->parent()->uid(), list_uid);
    undo_all_and_back();
}

TEST_F(BlockFormats, ListsOfParagraphsJoinTheListBeforeAndAfter) {
    // These rows carry their own tag because run_cases() passes the value 0, and a list command
    // with 0 is refused.
    struct row {
        const char* body;
        int first, last;
        uint32_t tag;
        const char* expected;
    } rows[] = {
        {"<p>a</p><p>b</p>", 0, 1, rubric::rich_ul, "UL[LI:a LI:b]"},
        {"<ol><li>a</li></ol><p>b</p><ol><li>c</li></ol>", 1, 1, rubric::rich_ol,
         "OL[LI:a LI:b LI:c]"},
        {"<p>a</p><p>b</p>", 0, 1, rubric::rich_dd, "DL[DD:a DD:b]"},
        {"<p>a</p>", 0, 0, rubric::rich_dt, "DL[DT:a]"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.body);
        load(std::string("<html><body>") + r.body + "</body></html>");
        // Equal first and last still select one character here, unlike the caret in run_cases().
        // In the second row that covers b, which joins the lists on both sides: three blocks
        // become one OL with three items.
        select(r.first, 0, r.last, 1);
        run(524, r.tag, r.expected);
        undo_all_and_back();
    }
}

TEST_F(BlockFormats, HeadingsParagraphsAndTextRetagTheSelectedParagraphs) {
    // The selection covers a and b, so c has to stay a P in every row. In the last row b is a P
    // already, yet the command still records because the H2 changes.
    struct row {
        int command;
        const char* expected;
    } rows[] = {
        {777, "H6:a H6:b P:c"},
        {772, "H1:a H1:b P:c"},
        {525, "TEXT:a TEXT:b P:c"},
        {526, "P:a P:b P:c"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        load("<html><body><h2>a</h2><p>b</p><p>c</p></body></html>");
        select(0, 0, 1, 1);
        run(r.command, 0, r.expected);
        undo_all_and_back();
    }
}

TEST_F(BlockFormats, ABlockTagGivesTheAttributesAndUndoTakesThemBack) {
    load("<html><body><p id=\"k\">a</p></body></html>");
    caret(0, 0);
    html::attribute_list attributes;
    (void)attributes.set(html::attr_class, tool::ustring(u"note"));
    // The list given replaces the paragraph's attributes as a whole: class comes in and id goes,
    // so the undo has to restore one and remove the other.
    run(777, 0, "H6:a", &attributes);
    EXPECT_EQ(para(0)->attributes.value_or_empty(html::attr_class), tool::ustring(u"note"));
    EXPECT_FALSE(para(0)->attributes.contains(html::attr_id));
    ASSERT_TRUE(stack().undo());
    EXPECT_EQ(para(0)->attributes.value_or_empty(html::attr_id), tool::ustring(u"k"));
    EXPECT_FALSE(para(0)->attributes.contains(html::attr_class));
    undo_all_and_back();
}

TEST_F(BlockFormats, PreformattedWrapsTheParagraphsAndUnwrapsThemAgain) {
    load("<html><body><p>a</p><p>b</p><p>c</p></body></html>");
    select(0, 0, 1, 1);
    run(778, 0, "PRE[TEXT:a TEXT:b] P:c");
    // The same command on paragraphs already inside a PRE takes the PRE away. The numbers 0 and 1
    // still fit, as the wrapping added a container and no paragraph.
    select(0, 0, 1, 1);
    run(778, 0, "P:a P:b P:c");
    undo_all_and_back();
}

TEST_F(BlockFormats, ANewPreTakesTheAttributesAndAPreBeforeTakesTheParagraph) {
    load("<html><body><p>a</p><pre>b</pre><p>c</p></body></html>");
    html::attribute_list attributes;
    (void)attributes.set(html::attr_class, tool::ustring(u"code"));
    // The paragraph before an existing PRE does not join it: a gets a PRE of its own, and that new
    // one carries the class.
    caret(0, 0);
    run(778, 0, "PRE[TEXT:a] PRE[TEXT:b] P:c", &attributes);
    EXPECT_EQ(para(0)->parent()->attributes.value_or_empty(html::attr_class),
              tool::ustring(u"code"));
    // Here the PRE stands before the paragraph, so c moves into it. That PRE was not made by the
    // command and must not receive the class passed along.
    caret(2, 0);
    run(778, 0, "PRE[TEXT:a] PRE[TEXT:b TEXT:c]", &attributes);
    EXPECT_FALSE(para(2)->parent()->attributes.contains(html::attr_class));
    undo_all_and_back();
}

TEST_F(BlockFormats, UnwrappingTheMiddleOfAPreSplitsIt) {
    load("<html><body><pre>a\nb\nc</pre></body></html>");
    // The PRE's three lines load as three paragraphs. If they did not, paragraph 1 would not be
    // the middle line and the split below would test something else.
    ASSERT_EQ(paragraphs().size(), 3u);
    caret(1, 0);
    run(778, 0, "PRE[TEXT:a] P:b PRE[TEXT:c]");
    undo_all_and_back();
}

TEST_F(BlockFormats, UnwrappingAPreTheSelectionStandsInKeepsTheSelectionInTheDocument) {
    // The selection's end stands in the PRE itself (extended to the document's start): taking
    // the PRE away must not leave it outside the document.
    load("<html><body></body></html>");
    caret(0, 0);
    // An empty body still holds one empty paragraph for the caret to stand in, hence the bare
    // colon in the shape.
    run(778, 0, "PRE[TEXT:]");
    host->navigate(10, true, true, true);
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 778, 0));
    check();
    EXPECT_EQ(shape(), "P:");
    undo_all_and_back();
}

TEST_F(BlockFormats, AlignmentAppliedTwiceIsClearedAndEachUndoGivesBackTheOldAlignment) {
    load("<html><body><p align=\"right\">a</p><p>b</p></body></html>");
    select(0, 0, 1, 1);
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 521, 2));
    check();
    EXPECT_EQ(para(0)->attributes.value_or_empty(html::attr_align), tool::ustring(u"center"));
    EXPECT_EQ(para(1)->attributes.value_or_empty(html::attr_align), tool::ustring(u"center"));
    // The view's typing alignment follows the command, so it is checked along with the paragraphs.
    EXPECT_EQ(host->typing_alignment(), 2);
    // The current alignment again: the empty text, and the view's alignment left.
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 521, 2));
    check();
    // value_or_empty() gives the same answer for a missing attribute and an empty one; the
    // contains() check that follows settles that the attribute is present with empty text.
    EXPECT_EQ(para(0)->attributes.value_or_empty(html::attr_align), tool::ustring());
    EXPECT_TRUE(para(0)->attributes.contains(html::attr_align));
    EXPECT_EQ(host->typing_alignment(), 1);
    // Clearing is a record of its own, so the first undo returns to center and the second to what
    // was loaded.
    EXPECT_EQ(stack().count(), 2);
    ASSERT_TRUE(stack().undo());
    EXPECT_EQ(para(0)->attributes.value_or_empty(html::attr_align), tool::ustring(u"center"));
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(para(0)->attributes.value_or_empty(html::attr_align), tool::ustring(u"right"));
    // b had no align attribute at first, so undo must remove it altogether; leaving an empty one
    // would alter the exported bytes.
    EXPECT_FALSE(para(1)->attributes.contains(html::attr_align));
    EXPECT_EQ(exported(), start_bytes);
    undo_all_and_back();
}

TEST_F(BlockFormats, ACommandThatChangesNothingRecordsNothing) {
    load("<html><body><h6>a</h6></body></html>");
    caret(0, 0);
    // The paragraph is an H6 already, 600 is none of the commands used in the other tests, and the
    // heading stands in nothing it could be outdented from.
    EXPECT_FALSE(rubric::format_blocks_undoable(stack(), 777, 0));
    EXPECT_FALSE(rubric::format_blocks_undoable(stack(), 600, 0));
    EXPECT_FALSE(rubric::format_blocks_undoable(stack(), 522, 0));
    // A list command with a tag that makes no list.
    EXPECT_FALSE(rubric::format_blocks_undoable(stack(), 524, rubric::rich_p));
    EXPECT_FALSE(rubric::format_blocks_undoable(stack(), 524, 0));
    // Checked once for all five refused commands above, since any one of them would have raised
    // the count.
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

TEST_F(BlockFormats, BlocksInsideCellsMoveButTheCellsStay) {
    load("<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>");
    select(0, 0, 1, 1);
    // Selecting from one cell's text into another's must have switched the selection to mode 2, or
    // the next command would not be exercising a selection of cells.
    ASSERT_EQ(host->selection().mode, 2);
    // Each cell gets its own UL; neighbouring lists are not joined across a cell border.
    run(524, rubric::rich_ul, "TABLE[TR[TD[UL[LI:a]] TD[UL[LI:b]]]]");
    caret(0, 0);
    // The caret is in the first cell, so its item alone is nested one list deeper and the second
    // cell stays as it was.
    run(523, 0, "TABLE[TR[TD[UL[UL[LI:a]]] TD[UL[LI:b]]]]");
    undo_all_and_back();
}

TEST_F(BlockFormats, RedoAfterAnEarlierRedoMadeTheParagraphAnewRetagsTheNewOne) {
    load("<html><body><p>abcd</p></body></html>");
    // A paragraph break: its redo makes the second paragraph again, with a new uid.
    tool::handle<rubric::insert_chars_action> split(new rubric::insert_chars_action());
    // Breaking "abcd" at offset 2 gives "ab" and "cd". The action is pushed by hand, making the
    // break a record beneath the heading's.
    ASSERT_TRUE(split->insert_break(host.get(), at(0, 2)));
    stack().push(split);
    caret(1, 0);
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 777, 0));
    EXPECT_EQ(shape(), "P:ab H6:cd");
    ASSERT_TRUE(stack().undo());
    ASSERT_TRUE(stack().undo());
    EXPECT_EQ(shape(), "P:abcd");
    // The first redo makes "cd" as a new node, and the second has to retag that one. A record
    // still tied to the node of its first run would miss it.
    ASSERT_TRUE(stack().redo());
    ASSERT_TRUE(stack().redo());
    check();
    EXPECT_EQ(shape(), "P:ab H6:cd");
    undo_all_and_back();
}

TEST_F(BlockFormats, UndoAfterAnEditThatPutACopyInPlaceStillFindsTheNodes) {
    load("<html><body><p>ab</p><p>cd</p></body></html>");
    caret(1, 1);
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 524, rubric::rich_ul));
    // A removal's undo puts copies of the paragraph back in place of the node the list step
    // moved.
    select(1, 0, 1, 1);
    // Replaces the selected c, so the record on top of the list's both removes and inserts text.
    ASSERT_TRUE(rubric::insert_text_undoable(stack(), u"x"));
    check();
    ASSERT_TRUE(stack().undo());
    check();
    // Undoes the list. The paragraph now in the UL is not the node that was moved there, so the
    // step must find its counterpart in the tree.
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(shape(), "P:ab P:cd");
    undo_all_and_back();
}

// The outdent's redo, after the list's redo, outdents the very blocks its first run did.
TEST_F(BlockFormats, RedoingAListAndAnOutdentOverEverythingGivesTheSameDocument) {
    load("<html><body><ul><li>a</li><li>b<ol><li>c</li></ol></li></ul></body></html>");
    (void)host->execute(263, 0, 0); // selects everything
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 524, rubric::rich_ol));
    // Bytes and shape are kept after each command, so each redo below is compared with its own
    // state and a failure shows which of the two went wrong.
    std::string listed = exported();
    std::string listed_shape = shape();
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 522, 0));
    std::string outdented_shape = shape();
    std::string outdented = exported();
    ASSERT_TRUE(stack().undo());
    ASSERT_TRUE(stack().undo());
    ASSERT_TRUE(stack().redo());
    EXPECT_EQ(shape(), listed_shape);
    EXPECT_EQ(exported(), listed);
    ASSERT_TRUE(stack().redo());
    EXPECT_EQ(shape(), outdented_shape);
    EXPECT_EQ(exported(), outdented);
    undo_all_and_back();
}

// An attribute change of a quote an indent made is redone on the quote the indent's redo makes.
TEST_F(BlockFormats, AnAttributeChangeOfAnIndentsQuoteIsRedoneOnTheQuoteMadeAgain) {
    load("<html><body><p>a</p><p>b</p></body></html>");
    caret(0, 0);
    ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 523, 0));
    // Used for the attribute change while the quote is still in place. After the undos and redos
    // another node has taken its place, so the end of the test compares bytes and leaves this
    // pointer alone.
    rubric::node* quote = doc()->root()->child(0);
    ASSERT_EQ(shape(), "BLOCKQUOTE[TEXT:a] P:b");
    html::attribute_list list;
    (void)list.set(uint32_t(html::attribute_id_by_cstr("class")), tool::ustring(u"c"));
    ASSERT_TRUE(rubric::set_object_attributes_undoable(stack(), quote, list));
    std::string changed = exported();
    EXPECT_NE(changed.find("class=\"c\""), std::string::npos) << changed;
    ASSERT_TRUE(stack().undo());
    ASSERT_TRUE(stack().undo());
    ASSERT_TRUE(stack().redo());
    // The first redo has just built a new quote; this one must put the class on it, although the
    // change was recorded against the earlier node.
    ASSERT_TRUE(stack().redo());
    check();
    EXPECT_EQ(exported(), changed);
    undo_all_and_back();
}

} // namespace

namespace {

// Block and table commands at random selections of a document holding lists, a quote, a PRE
// and a table with spans: the document sound after every command, undo and redo, and undoing
// everything giving back the loaded bytes.
class BlockAndTableSequences : public edit_test::EditedView {};

TEST_F(BlockAndTableSequences, RandomCommandsUndoToTheLoadedBytes) {
    // Indexed directly by the action numbers 0 to 8, so its length has to match the "action < 9"
    // test below.
    const int commands[] = {521, 522, 523, 524, 525, 526, 772, 777, 778};
    const uint32_t lists[] = {rubric::rich_ul, rubric::rich_ol, rubric::rich_dd, rubric::rich_dt};
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        load("<html><body><p>one</p><ul><li>a</li><li>b</li><li>c</li></ul><p>two</p>"
             "<blockquote><p>q</p><p>r</p></blockquote><pre>p\nq</pre><ol><li>x</li></ol>"
             "<table><tr><td rowspan=\"2\">t</td><td>u</td><td>v</td></tr><tr><td>w</td>"
             "<td colspan=\"1\">z</td></tr><tr><td colspan=\"2\">k</td><td>m</td></tr></table>"
             "<dl><dt>d</dt><dd>e</dd></dl><p>end</p></body></html>");
        uint32_t state = seed * 2654435761u;
        // Gives a number from 0 to n - 1; n must not be zero. The multiplier and increment are
        // odd, so the state's lowest bit merely alternates; shifting eight bits out keeps that
        // pattern away from the remainder. Unsigned overflow wraps and is intended.
        auto next = [&](int n) {
            state = state * 1664525u + 1013904223u;
            return int((state >> 8) % uint32_t(n));
        };
        for (int step = 0; step < 60; ++step) {
            // Fetched again at every step, because the command before may have removed or replaced
            // paragraphs and old pointers could dangle.
            std::vector<rubric::paragraph*> ps = paragraphs();
            int i = next(int(ps.size())), j = next(int(ps.size()));
            // Puts the paragraphs in document order. When both numbers are equal, the two offsets
            // drawn later may still run backwards.
            if (j < i) std::swap(i, j);
            // 0 sets a caret, 4 a caret in a row, 5 a block of cells, and 1 to 3 select text.
            // Outside a table 4 and 5 select text as well.
            int kind = next(6);
            rubric::node* in_row = ps[size_t(i)]->ancestor_of_kind(rubric::kind_row);
            rubric::node* grid = in_row ? in_row->parent() : nullptr;
            if (kind == 5 && grid) {
                auto* t = static_cast<rubric::table*>(grid);
                int rows = t->row_count(), columns = t->column_count();
                // The corners are drawn independently, so a start row or column may lie after its
                // end.
                host->selection().select_cells(t, next(rows), next(rows), next(columns),
                                               next(columns));
            } else if (kind == 4 && in_row) {
                // This caret belongs to the row node itself, at -1 or at its child count, and not
                // to a paragraph in one of its cells.
                host->selection().set_caret(
                    rubric::bookmark(in_row, next(2) ? -1 : in_row->child_count()), false);
            } else if (kind == 0) {
                // The + 1 makes the end of the text a possible position: "one" gives 0 to 3. It
                // also keeps an empty paragraph from asking for a number below zero choices.
                caret(i, next(ps[size_t(i)]->char_count() + 1));
            } else {
                select(i, next(ps[size_t(i)]->char_count() + 1), j,
                       next(ps[size_t(j)]->char_count() + 1));
            }
            // 0 to 8 format blocks, 9 to 16 edit tables or text, 17 redoes, 18 and 19 undo. With
            // nothing to redo, 17 undoes instead. Results of the edits are ignored, since a random
            // selection may leave a command nothing to do.
            int action = next(20);
            SCOPED_TRACE(step);
            SCOPED_TRACE(action);
            if (action < 9) {
                int command = commands[action];
                // Alignment draws a value from 1 to 4, a list command one of the four tags; the
                // other commands take 0.
                uint32_t value = command == 521   ? uint32_t(1 + next(4))
                                 : command == 524 ? lists[next(4)]
                                                  : 0;
                (void)rubric::format_blocks_undoable(stack(), command, value);
            } else if (action == 9) {
                (void)rubric::insert_table_column(stack(), next(2) == 1);
            } else if (action == 10) {
                (void)rubric::split_table_cells(stack(), next(2) == 1);
            } else if (action == 11) {
                (void)rubric::merge_table_cells(stack(), next(2) == 1);
            } else if (action == 12) {
                (void)rubric::remove_table_rows(stack());
            } else if (action == 13) {
                (void)rubric::remove_table_columns(stack());
            } else if (action == 14) {
                // Tries the insertion from a caret in the row itself when the paragraph is in a
                // table; otherwise the selection chosen above stands.
                rubric::node* n = ps[size_t(i)]->ancestor_of_kind(rubric::kind_row);
                if (n)
                    host->selection().set_caret(
                        rubric::bookmark(n, next(2) ? -1 : n->child_count()), false);
                (void)rubric::insert_table_row(stack());
            } else if (action == 15) {
                (void)rubric::type_char(stack(), next(3) ? u'w' : u' ');
            } else if (action == 16) {
                (void)rubric::insert_text_undoable(stack(), u"ins");
            } else if (action == 17 && stack().can_redo()) {
                ASSERT_TRUE(stack().redo());
            } else if (stack().can_undo()) {
                ASSERT_TRUE(stack().undo());
            }
            check();
            // A failed expectation inside check() does not end this function by itself. Stopping
            // here keeps the first broken step from being buried under its consequences, with
            // seed, step and action in the trace.
            if (HasFailure()) return;
        }
        // Brings back whatever the random undos left undone, so the unwinding that follows goes
        // through the entire history.
        while (stack().can_redo())
            ASSERT_TRUE(stack().redo());
        while (stack().can_undo()) {
            // The record about to be undone sits one below the position: at position 3 it is
            // record 2. Its name is read beforehand for the failure message.
            rubric::undo_action* r = stack().record_at(stack().position() - 1);
            std::string name;
            for (char16_t u : std::u16string(r->name().c_str(), size_t(r->name().length())))
                name += char(u);
            ASSERT_TRUE(stack().undo()) << name << " at " << stack().position() << "\n"
                                        << rubric::dump(doc()->root()).c_str();
            check();
        }
        // Undone records are still on the stack, so their names can be listed in order to show
        // which sequence failed to return to the loaded bytes.
        std::string names;
        for (int k = 0; k < stack().count(); ++k) {
            tool::ustring nm = stack().record_at(k)->name();
            for (char16_t u : std::u16string(nm.c_str(), size_t(nm.length())))
                names += char(u);
            names += ", ";
        }
        EXPECT_EQ(exported(), start_bytes) << names;
        // Ends at the first failing seed instead of repeating the same failure for the rest.
        if (HasFailure()) return;
    }
}

} // namespace
