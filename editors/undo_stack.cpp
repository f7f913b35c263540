// The undo stack's push, undo and redo with the view's notifications, the saved selection by
// paths, and node snapshots: capturing, taking out and putting back.
#include "editors/undo_stack.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"

namespace rubric {

void selection_record::save(editor_view* view) {
    editor_selection& s = view->selection();
    s.caret().to_path(caret);
    mode = s.mode;
    // An anchor left over from a range that collapsed would select anew on restoring.
    if (mode != 0)
        s.anchor().to_path(anchor);
    else
        anchor.clear();
    table.clear();
    if (mode != 2 || !s.cell_table()) return;
    s.cell_table()->own_bookmark().to_path(table);
    row_a = s.first_row;
    row_b = s.last_row;
    column_a = s.first_col;
    column_b = s.last_col;
}

void selection_record::restore(editor_view* view) const {
    document* doc = view->document();
    editor_selection& s = view->selection();
    bookmark at_caret = bookmark::from_path(caret, doc);
    bookmark at_anchor = bookmark::from_path(anchor, doc);
    if (mode == 2) {
        node* found = bookmark::node_at_path(table, doc);
        if (found && found->kind() == kind_table)
            s.select_cells(static_cast<rubric::table*>(found), row_a, row_b, column_a, column_b);
        return;
    }
    if (!anchor.is_empty()) {
        s.set_caret(at_anchor, false);
        s.set_caret(at_caret, true);
        return;
    }
    s.set_caret(at_caret, false);
}

int node_snapshot::capture(node* n) {
    if (!owner) owner = n->owner_document();
    // The body has no parent to be put back into: its children stand for it.
    if (!n->parent()) {
        for (int i = 0; i < n->child_count(); ++i)
            if (node* child = n->child(i)) (void)capture(child);
        return entries.size() - 1;
    }
    entry e;
    e.parent_uid = n->parent() ? n->parent()->uid() : 0;
    e.saved = n->clone_keep_identity();
    entries.push(e);
    return entries.size() - 1;
}

void node_snapshot::capture_nodes(visitor& v) {
    tool::array<node*> nodes;
    v.collect_nodes(nodes, true);
    for (node* n : nodes)
        (void)capture(n);
}

bookmark node_snapshot::take_out(node* n, bookmark& out) {
    if (!owner) owner = n->owner_document();
    tool::handle<node> keep(n);
    entry e;
    e.parent_uid = n->parent() ? n->parent()->uid() : 0;
    e.saved = n;
    e.index = n->index();
    entries.push(e);
    out = n->own_bookmark();
    if (node* parent = n->parent()) remove_child_of(parent, n->index());
    --out.position;
    return out;
}

void node_snapshot::remove_child_of(node* parent, int index) {
    bool last = parent->child_count() == 1;
    parent->remove_child_at(index);
    if (last && parent->kind() == kind_cell && parent->child_count() == 1)
        placeholders.push(parent->child(0)->uid());
}

bool node_snapshot::ensure_body(document* doc) {
    if (!doc->ensure_body()) return false;
    placeholders.push(doc->root()->child(0)->uid());
    return true;
}

int node_snapshot::capture_first(const entry& e) {
    entries.insert(0, e);
    return 0;
}

bool node_snapshot::can_put_back(document* doc) const {
    node* root = doc ? doc->root() : nullptr;
    if (!root) return false;
    for (int i = 0; i < entries.size(); ++i) {
        uint32_t parent = entries[i].parent_uid;
        if (root->find_by_uid(parent)) continue;
        // A parent may come back with another entry (a range's nodes are captured children
        // first, so a child can come before the container that holds it).
        bool elsewhere = false;
        for (int j = 0; j < entries.size() && !elsewhere; ++j)
            elsewhere = j != i && entries[j].saved && entries[j].saved->find_by_uid(parent);
        if (!elsewhere) return false;
    }
    return true;
}

namespace {

// Puts one entry back; false, changing nothing, while its parent is not in the document.
bool put_back_entry(node* root, node_snapshot::entry& e) {
    node* current = root->find_by_uid(e.saved->uid());
    node* holder = current ? current->parent() : nullptr;
    // A node still in its place is replaced there: a cell that loses its last child gets
    // an empty paragraph, and a row's slots (null where a span covers them) would shift.
    if (holder && holder->uid() == e.parent_uid && current->index() == e.saved->index()) {
        current->replace_in_parent(e.saved);
        return true;
    }
    node* parent = root->find_by_uid(e.parent_uid);
    if (!parent || (current && current->find_by_uid(e.parent_uid))) return false;
    if (holder) holder->remove_child_at(current->index());
    node* saved = e.saved;
    (void)parent->insert_child(saved, e.index >= 0 ? e.index : saved->index());
    saved->invalidate(false);
    return true;
}

} // namespace

bool node_snapshot::put_back(document* doc) {
    if (!can_put_back(doc)) return false;
    owner = doc;
    node* root = doc->root();
    // In capture order; an entry whose parent comes back with a later one waits for it.
    tool::array<entry*> waiting;
    for (entry& e : entries)
        if (e.saved) waiting.push(&e);
    while (!waiting.is_empty()) {
        tool::array<entry*> later;
        for (entry* e : waiting)
            if (!put_back_entry(root, *e)) later.push(e);
        if (later.size() == waiting.size()) break; // checked above: not reached
        waiting = later;
    }
    entries.clear();
    for (uint32_t uid : placeholders) {
        node* placeholder = root->find_by_uid(uid);
        node* holder = placeholder ? placeholder->parent() : nullptr;
        if (holder && holder->child_count() > 1) holder->remove_child_at(placeholder->index());
    }
    placeholders.clear();
    return true;
}

bool snapshot_action::undo(editor_view* view) {
    document* doc = view->document();
    if (!snapshot.can_put_back(doc)) return false;
    view->selection().clear();
    if (!snapshot.put_back(doc)) return false;
    view->refresh();
    selection.restore(view);
    return true;
}

void undo_stack::push(undo_action* record) {
    tool::handle<undo_action> keep(record);
    drop_redo_tail();
    if (records_.is_empty() && owner_) owner_->undo_state_changed(1);
    records_.push(keep);
    position_ = records_.size();
    if (!owner_) return;
    owner_->document_changed();
    owner_->place_widgets();
    record->after_push(owner_);
}

bool undo_stack::undo() {
    if (position_ <= 0) return false;
    tool::handle<undo_action> record = records_[position_ - 1];
    --position_;
    bool done = record->undo(owner_);
    if (done && record->chained) done = record->chained->undo(owner_);
    if (!done) {
        // The record's places are gone: it and everything after it leave the history.
        drop_redo_tail();
        if (owner_ && position_ < 1) owner_->undo_state_changed(0);
        return false;
    }
    if (!owner_) return true;
    if (position_ < 1) owner_->undo_state_changed(0);
    owner_->document_changed();
    owner_->place_widgets();
    return true;
}

bool undo_stack::redo() {
    if (position_ >= records_.size()) return false;
    tool::handle<undo_action> record = records_[position_];
    ++position_;
    if (record->chained) record->chained->redo(owner_);
    record->redo(owner_);
    if (!owner_) return true;
    if (position_ == 1) owner_->undo_state_changed(1);
    owner_->document_changed();
    owner_->place_widgets();
    return true;
}

void undo_stack::drop_redo_tail() {
    while (position_ >= 0 && position_ < records_.size())
        records_.pop();
}

tool::handle<undo_action> undo_stack::take_last() {
    drop_redo_tail();
    if (records_.is_empty()) return nullptr;
    tool::handle<undo_action> last = records_.last();
    (void)records_.pop();
    position_ = records_.size();
    return last;
}

void undo_stack::clear() {
    position_ = 0;
    drop_redo_tail();
}

} // namespace rubric
