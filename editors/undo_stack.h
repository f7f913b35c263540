// The editor's undo history: the stack of performed action records, the record base with its
// chained record, the saved selection every record carries, and the node snapshot with which
// structural records undo themselves. Records name places by node path and nodes by uid, never
// by pointer, since undo and redo rebuild subtrees; a snapshot holds detached copies (or taken
// out nodes) by counted references.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_nodes.h"

#include <cstdint>

class editor_view;

namespace rubric {

class document;
class visitor;

// The selection as it was before an action: the caret and anchor by path, and in cell mode the
// table by the path of its own bookmark with the four range values as the selection held them.
struct selection_record {
    int32_t mode = 0;
    node_path caret, anchor, table;
    int32_t row_a = 0, row_b = -1, column_a = 0, column_b = -1;

    void save(editor_view* view);
    // As far as the paths still lead: a table that is gone selects nothing anew, a caret or
    // anchor path that leads nowhere gives an invalid bookmark, which the selection ignores.
    void restore(editor_view* view) const;
};

// An undoable action, pushed after it has performed its change. Counted: the stack holds one
// reference, a main record holds its chained one.
class undo_action : public tool::resource {
public:
    ~undo_action() override = default;
    virtual tool::ustring name() const = 0;
    // False when the record can no longer be undone (its nodes' places are gone); the
    // document is then as it was before the call.
    [[nodiscard]] virtual bool undo(editor_view* view) = 0;
    virtual void redo(editor_view* view) = 0;
    virtual bool accepts_typing() const { return false; }
    virtual void after_push(editor_view*) {}

    selection_record selection;
    // A record this action ran first (removing the selection before an insertion): undone
    // after this one, redone before it.
    tool::handle<undo_action> chained;
};

// Saved nodes with the uid of the parent each is to go back into.
class node_snapshot {
public:
    struct entry {
        uint32_t parent_uid = 0;
        tool::handle<node> saved;
        // The index a taken-out node had (its own is reset when it leaves); -1 for a copy,
        // which keeps its index.
        int32_t index = -1;
    };

    // Appends a copy of the node keeping its uid and index (of the body, copies of its
    // children); the last entry's index.
    int capture(node* n);
    // Captures the nodes the visitor's range covers whole and the node where it ends.
    void capture_nodes(visitor& v);
    // Takes the node itself out of its parent into the snapshot; out is its own bookmark one
    // position back (the place before it).
    bookmark take_out(node* n, bookmark& out);
    // Puts the entry in front of the others; 0.
    int capture_first(const entry& e);
    // Whether every entry's parent is in the document or among the nodes put back before it.
    bool can_put_back(document* doc) const;
    // Replaces the document's nodes of the saved uids by the saved ones, in capture order, and
    // empties the list. Checks every parent first: when one is missing nothing changes and
    // the answer is false.
    [[nodiscard]] bool put_back(document* doc);

    // Removes the child of the parent at the index; when the parent is a cell that this leaves
    // with the empty paragraph a cell is given in place of nothing, that paragraph is noted
    // among the placeholders.
    void remove_child_of(node* parent, int index);
    // Gives an emptied document its body's paragraph back, noted among the placeholders so
    // that putting the snapshot back takes it out again; whether one was given.
    bool ensure_body(document* doc);

    document* owner = nullptr; // not owned
    tool::array<entry> entries;
    // Paragraphs that cells were given when their last child went: put back removes them.
    tool::array<uint32_t> placeholders;
};

// A record that undoes itself by putting its snapshot back.
class snapshot_action : public undo_action {
public:
    // Clears the selection, puts the snapshot back, lays out and repaints, restores the saved
    // selection; false (nothing changed) when the snapshot cannot go back.
    bool undo(editor_view* view) override;

    node_snapshot snapshot;
};

class undo_stack {
public:
    explicit undo_stack(editor_view* owner = nullptr) : owner_(owner) {}
    undo_stack(const undo_stack&) = delete;
    undo_stack& operator=(const undo_stack&) = delete;

    // Drops the redo tail, appends the performed record and tells the view.
    void push(undo_action* record);
    // False when nothing is to be undone (redone). A record that cannot be undone is dropped
    // with the records after it, and the answer is false.
    bool undo();
    bool redo();
    void drop_redo_tail();
    // Takes the last record off the history (after dropping the redo tail) without undoing
    // it, so that another record can chain it; null when there is none.
    tool::handle<undo_action> take_last();
    // Empties the history: on loading, after saving and on destruction.
    void clear();
    bool can_undo() const { return position_ != 0; }
    bool can_redo() const { return records_.size() - position_ != 0; }
    int position() const { return position_; }
    // The record at an index, oldest first; null outside the history.
    undo_action* record_at(int index) const {
        return index >= 0 && index < records_.size() ? records_[index].ptr() : nullptr;
    }
    int count() const { return records_.size(); }
    void set_owner(editor_view* owner) { owner_ = owner; }
    editor_view* owner() const { return owner_; }

    bool link_check_pending = false;

private:
    editor_view* owner_;
    tool::array<tool::handle<undo_action>> records_;
    int32_t position_ = 0;
};

} // namespace rubric
