// The undo history: the stack's positions and notifications, chained records, saved
// selections restored by path, and node snapshots put back (or refused, changing nothing)
// over a hundred random edits undone and redone to both ends.
#include "editors/undo_stack.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_dump.h"
#include "tests/richdoc/rich_tree_builders.h"
#include "tests/support/engine_environment.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;
using rubric::paragraph;

// A record that writes its steps into a shared log.
class logged_action : public rubric::undo_action {
public:
    logged_action(std::string name, std::vector<std::string>& log) : name_(name), log_(log) {}
    tool::ustring name() const override { return tool::ustring(u"logged"); }
    bool undo(editor_view*) override {
        log_.push_back("undo " + name_);
        return true;
    }
    void redo(editor_view*) override { log_.push_back("redo " + name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(&view, "");
        view.set_document(doc);
        doc->ensure_body();
        doc->root()->clear_children();
        block = new rubric::element(rubric::rich_div);
        doc->root()->append_child(block);
        for (const char16_t* text : {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta"})
            block->append_child(rich_test::make_paragraph(text));
    }
    rubric::undo_stack& stack() { return *view.undo_history(); }
    paragraph* para(int i) { return static_cast<paragraph*>(block->child(i)); }

    recording_editor_view view;
    tool::handle<rubric::document> doc;
    rubric::element* block = nullptr;
    std::vector<std::string> log;
};

TEST_F(UndoHistory, PositionsAndUndoStates) {
    struct step {
        char op; // p push, u undo, r redo
        bool answer;
        int position, count;
        std::vector<int> states; // undo_state_changed calls of the step
    } steps[] = {
        {'u', false, 0, 0, {}}, {'p', true, 1, 1, {1}}, {'p', true, 2, 2, {}},
        {'u', true, 1, 2, {}},  {'u', true, 0, 2, {0}}, {'u', false, 0, 2, {}},
        {'r', true, 1, 2, {1}}, {'p', true, 2, 2, {}},  {'r', false, 2, 2, {}},
    };
    int n = 0;
    for (const step& s : steps) {
        view.undo_states.clear();
        bool answer = true;
        if (s.op == 'p')
            stack().push(new logged_action(std::to_string(n++), log));
        else if (s.op == 'u')
            answer = stack().undo();
        else
            answer = stack().redo();
        EXPECT_EQ(answer, s.answer) << s.op << " at " << s.position;
        EXPECT_EQ(stack().position(), s.position);
        EXPECT_EQ(stack().count(), s.count);
        EXPECT_EQ(view.undo_states, s.states) << s.op << " at " << s.position;
    }
    // The push after the undo dropped record 1: the log has no redo of it.
    EXPECT_EQ(log, (std::vector<std::string>{"undo 1", "undo 0", "redo 0"}));

    // A new document empties the history.
    EXPECT_TRUE(stack().can_undo());
    view.set_document(doc);
    EXPECT_FALSE(stack().can_undo());
    EXPECT_FALSE(stack().can_redo());
}

TEST_F(UndoHistory, AChainedRecordIsUndoneAfterAndRedoneBefore) {
    rubric::undo_action* main = new logged_action("main", log);
    main->chained = new logged_action("chained", log);
    stack().push(main);
    ASSERT_TRUE(stack().undo());
    ASSERT_TRUE(stack().redo());
    EXPECT_EQ(log,
              (std::vector<std::string>{"undo main", "undo chained", "redo chained", "redo main"}));
}

TEST_F(UndoHistory, SelectionsComeBackByPath) {
    editor_selection& s = view.selection();
    rubric::selection_record record;

    // A range keeps its anchor and caret in their roles, also after the tree is rebuilt.
    s.set_caret(bookmark(para(3), 2), false);
    s.set_caret(bookmark(para(1), 1), true);
    record.save(&view);
    tool::handle<rubric::node> rebuilt(block->clone_keep_identity());
    block->replace_in_parent(rebuilt);
    block = static_cast<rubric::element*>(rebuilt.ptr());
    s.clear();
    record.restore(&view);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.anchor(), bookmark(para(3), 2));
    EXPECT_EQ(s.caret(), bookmark(para(1), 1));

    // A caret alone.
    s.set_caret(bookmark(para(2), 4), false);
    record.save(&view);
    s.clear();
    record.restore(&view);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.caret(), bookmark(para(2), 4));
    EXPECT_TRUE(s.anchor().is_empty());

    // Cells by the table's path and the four values as they were held.
    rubric::table* t = new rubric::table();
    for (int r = 0; r < 2; ++r) {
        rubric::row* tr = new rubric::row();
        t->append_child(tr);
        for (int c = 0; c < 2; ++c) {
            rubric::cell* td = new rubric::cell();
            td->append_child(new paragraph());
            tr->append_child(td);
        }
    }
    doc->root()->append_child(t);
    s.select_cells(t, 1, 0, 1, 1);
    record.save(&view);
    s.clear();
    record.restore(&view);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.cell_table(), t);
    EXPECT_EQ(s.first_row, 1);
    EXPECT_EQ(s.last_row, 0);
    EXPECT_EQ(s.first_col, 1);
    // A table that is gone selects nothing anew.
    doc->root()->remove_child(t->index());
    s.clear();
    record.restore(&view);
    EXPECT_EQ(s.mode, 0);
}

// A character edit or a merge of two paragraphs, snapshotting what it changes: the paragraph,
// or for a merge the block holding both.
class edit_action : public rubric::snapshot_action {
public:
    enum kind { insert, remove, merge };
    edit_action(kind k, int paragraph_index, int position, char16_t c)
        : kind_(k), index_(paragraph_index), position_(position), char_(c) {}
    tool::ustring name() const override { return tool::ustring(u"edit"); }
    // False when the edit does not apply.
    bool perform(editor_view* view) {
        selection.save(view);
        return apply(view);
    }
    void redo(editor_view* view) override {
        (void)apply(view);
        view->refresh();
    }

private:
    bool apply(editor_view* view) {
        rubric::node* block = view->document()->root()->child(0);
        paragraph* p = static_cast<paragraph*>(block->child(index_));
        if (!p) return false;
        switch (kind_) {
        case insert:
            if (position_ > p->char_count()) return false;
            (void)snapshot.capture(p);
            return p->insert_char(bookmark(p, position_), char_, rubric::char_record());
        case remove:
            if (position_ >= p->char_count()) return false;
            (void)snapshot.capture(p);
            return p->remove_char(bookmark(p, position_), nullptr, nullptr);
        case merge: {
            paragraph* next = static_cast<paragraph*>(block->child(index_ + 1));
            if (!next) return false;
            (void)snapshot.capture(block);
            (void)p->move_chars(p->char_count(), next, 0);
            block->remove_child(next->index());
            return true;
        }
        }
        return false;
    }
    kind kind_;
    int index_, position_;
    char16_t char_;
};

TEST_F(UndoHistory, AHundredRandomEditsUndoneAndRedoneToBothEnds) {
    tool::string start = rubric::dump(doc->root());
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    int pushed = 0;
    for (int i = 0; i < 100; ++i) {
        int count = block->child_count();
        int index = int(next(uint32_t(count)));
        int length = para(index)->char_count();
        tool::handle<edit_action> edit(new edit_action(edit_action::kind(next(3)), index,
                                                       int(next(uint32_t(length + 1))),
                                                       char16_t(u'a' + next(26))));
        if (!edit->perform(&view)) continue;
        stack().push(edit);
        ++pushed;
        ASSERT_EQ(view.check_document(), tool::string()) << "edit " << i;
    }
    ASSERT_GT(pushed, 50);
    tool::string end = rubric::dump(doc->root());
    while (stack().undo())
        ASSERT_EQ(view.check_document(), tool::string()) << "undo to " << stack().position();
    EXPECT_EQ(stack().position(), 0);
    EXPECT_EQ(rubric::dump(doc->root()), start);
    while (stack().redo())
        ASSERT_EQ(view.check_document(), tool::string()) << "redo to " << stack().position();
    EXPECT_EQ(stack().position(), pushed);
    EXPECT_EQ(rubric::dump(doc->root()), end);
}

TEST_F(UndoHistory, APutBackWhoseParentIsGoneChangesNothing) {
    // Two records: an edit of the block's first paragraph, then one of a paragraph in a
    // second block that is later removed outside the history.
    rubric::element* other = new rubric::element(rubric::rich_div);
    doc->root()->append_child(other);
    other->append_child(rich_test::make_paragraph(u"other"));
    tool::handle<edit_action> first(new edit_action(edit_action::insert, 0, 0, u'x'));
    ASSERT_TRUE(first->perform(&view));
    stack().push(first);

    rubric::snapshot_action* second = new edit_action(edit_action::insert, 0, 0, u'y');
    (void)second->snapshot.capture(other->child(0));
    second->snapshot.capture_first({block->uid(), para(1)->clone_keep_identity()});
    stack().push(second);
    doc->root()->remove_child(other->index());

    tool::string before = rubric::dump(doc->root());
    view.undo_states.clear();
    EXPECT_FALSE(second->snapshot.can_put_back(doc));
    EXPECT_FALSE(stack().undo());
    EXPECT_EQ(rubric::dump(doc->root()), before); // the first entry was not put back either
    EXPECT_EQ(stack().count(), 1);                // the record left with its redo tail
    EXPECT_FALSE(stack().can_redo());
    ASSERT_TRUE(stack().undo()); // the earlier record still undoes
    EXPECT_EQ(para(0)->char_count(), 5);
    EXPECT_EQ(view.undo_states, (std::vector<int>{0}));
}

} // namespace

TEST_F(UndoHistory, AChildCapturedBeforeItsContainerComesBackWithIt) {
    // A range's nodes are captured children first: the paragraph, then the block holding it,
    // and both leave the document. The paragraph's parent comes back with the later entry.
    tool::string before = rubric::dump(doc->root());
    uint32_t paragraph_uid = para(2)->uid();
    rubric::node_snapshot snapshot;
    (void)snapshot.capture(para(2));
    rubric::bookmark place;
    (void)snapshot.take_out(block, place);
    ASSERT_EQ(doc->root()->find_by_uid(paragraph_uid), nullptr);
    EXPECT_TRUE(snapshot.can_put_back(doc));
    ASSERT_TRUE(snapshot.put_back(doc));
    EXPECT_EQ(rubric::dump(doc->root()), before);
    EXPECT_EQ(view.check_document(), tool::string());
}

TEST_F(UndoHistory, ABodyCapturedWholeComesBackByItsChildren) {
    // A range over the whole document covers the body, which has no parent to go back into.
    tool::string before = rubric::dump(doc->root());
    rubric::node_snapshot snapshot;
    (void)snapshot.capture(doc->root());
    ASSERT_TRUE(para(1)->insert_char(bookmark(para(1), 0), u'x', rubric::char_record()));
    EXPECT_TRUE(snapshot.can_put_back(doc));
    ASSERT_TRUE(snapshot.put_back(doc));
    EXPECT_EQ(rubric::dump(doc->root()), before);
    EXPECT_EQ(view.check_document(), tool::string());
}
