// Table edit records: a row inserted at the caret's row boundary, a column beside the selected
// cells, the selected rows or columns removed, cells split or merged, and a ruler drag's sizes.
// Every record but the ruler's captures the table whole first and undoes by putting it back,
// so undo gives back the very table, uids and spans included.
#include "editors/editing_actions.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"

namespace rubric {

namespace {

// The cell round the caret and its table; false without either.
bool caret_cell(editor_view* view, cell*& out, table*& t) {
    node* n = view->selection().caret().get_node();
    // The nearest enclosing cell is taken, so in a nested table the inner table is the one edited.
    out = n ? static_cast<cell*>(n->ancestor_of_kind(kind_cell)) : nullptr;
    t = out ? out->owner_table() : nullptr;
    return t != nullptr;
}

// The cell selection's table and ranges, else the caret's cell as one row and one column;
// null when neither is there.
table* cells_to_edit(editor_view* view, gool::range& rows, gool::range& columns) {
    editor_selection& s = view->selection();
    // A cell selection has priority over the caret; the caret's cell is used only when there is no
    // such table.
    if (table* t = s.cell_table()) {
        (void)s.cell_ranges(rows, columns);
        return t;
    }
    cell* c = nullptr;
    table* t = nullptr;
    if (!caret_cell(view, c, t)) return nullptr;
    // Ranges include both ends, so an equal start and end mean one row or one column.
    rows = gool::range(c->parent()->index(), c->parent()->index());
    columns = gool::range(c->index(), c->index());
    return t;
}

// Saves the selection and captures the cell selection's table into the record; null (nothing
// captured) outside cell mode.
table* capture_cell_table(snapshot_action& record, editor_view* view, gool::range& rows,
                          gool::range& columns) {
    // The order matters: the selection is saved before the caller clears it, and the table is
    // captured before the caller changes it. Nothing is captured when the ranges cannot be found.
    record.selection.save(view);
    table* t = view->selection().cell_table();
    if (!t || !view->selection().cell_ranges(rows, columns)) return nullptr;
    (void)record.snapshot.capture(t);
    return t;
}

// Creates the record, performs it and pushes it only on success, so an edit that answers false
// leaves no undo step. The extra arguments go straight to the record's perform.
template <class record_type, class... arguments>
bool perform_and_push(undo_stack& stack, arguments... args) {
    editor_view* view = stack.owner();
    if (!view || !view->document() || !view->document()->root()) return false;
    tool::handle<record_type> record(new record_type());
    if (!record->perform(view, args...)) return false;
    stack.push(record);
    return true;
}

} // namespace

bool insert_row_action::perform(editor_view* view) {
    selection.save(view);
    bookmark caret = view->selection().caret();
    node* r = caret.get_node();
    // The caret must stand at the edge of a row directly under a table. Failing here comes before
    // the selection is cleared or the table touched.
    if (!r || !caret.at_row_boundary() || !r->parent() || r->parent()->kind() != kind_table)
        return false;
    table* t = static_cast<table*>(r->parent());
    // The caret was copied into a local above, so it is still usable after the selection is
    // cleared.
    view->selection().clear();
    caret.to_path(row_path);
    (void)snapshot.capture(t);
    // The caret's side picks the place: at the row's end the new row goes after it, at the start
    // before it.
    int index = t->insert_row(r->index(), caret.is_row_end(), nullptr);
    if (index < 0) {
        // A failed insert drops the capture, since there is nothing to put back.
        snapshot.entries.clear();
        return false;
    }
    t->invalidate(false);
    view->refresh();
    visitor v(view->document());
    // The walk starts at position -1 of the new row and steps to the next caret position, where
    // the caret is placed; if there is none, the caret is not moved.
    if (v.set_position(t->child(index), -1)) {
        bookmark next = v.next_caret_position();
        if (next.is_valid()) view->move_caret_to(next);
    }
    return true;
}

void insert_row_action::redo(editor_view* view) {
    // The place of the edit is read from the selection, so the saved one must be restored before
    // perform runs again. The other redo methods that call perform depend on the same order.
    selection.restore(view);
    (void)perform(view);
}

bool insert_table_row(undo_stack& stack) {
    return perform_and_push<insert_row_action>(stack);
}

bool insert_column_action::perform(editor_view* view, bool after_flag) {
    selection.save(view);
    editor_selection& s = view->selection();
    gool::range rows, columns;
    table* t = cells_to_edit(view, rows, columns);
    if (!t) return false;
    // Inserting after counts from the last selected column, inserting before from the first. With
    // columns 1 to 2 selected, after inserts beside column 2 and the new column is 3; before
    // inserts at column 1 and the new column is 1.
    int column = after_flag ? columns.end : columns.start;
    if (column < 0 || column >= t->column_count()) return false;
    table_uid = t->uid();
    (void)snapshot.capture(t);
    s.clear();
    t->invalidate(false);
    new_column = t->insert_column(column, after_flag);
    // Kept for redo, which passes it to perform again.
    after = after_flag;
    view->refresh();
    int c = after ? column + 1 : column;
    s.select_cells(t, 0, t->row_count() - 1, c, c);
    return true;
}

void insert_column_action::redo(editor_view* view) {
    selection.restore(view);
    (void)perform(view, after);
}

bool insert_table_column(undo_stack& stack, bool after) {
    return perform_and_push<insert_column_action>(stack, after);
}

namespace {

// The selected rows from the last up (columns: the first selected column as many times), each
// removal normalising the grid, then the first row (column) left there selected whole.
bool remove_selected(snapshot_action& record, editor_view* view, bool whole_rows) {
    gool::range rows, columns;
    table* t = capture_cell_table(record, view, rows, columns);
    if (!t) return false;
    editor_selection& s = view->selection();
    // Cleared before the removal, so the selection does not go on referring to cells that are
    // about to leave the table.
    s.clear();
    t->invalidate(false);
    const gool::range& lines = whole_rows ? rows : columns;
    // Rows 1 to 3 are removed as 3, 2, 1, so the numbers still to come do not shift. Columns 1 to
    // 3 are removed as column 1 three times, since the next one moves into its place each time.
    for (int k = lines.end; k >= lines.start; --k) {
        if (whole_rows)
            (void)t->remove_row(k);
        else
            (void)t->remove_column(lines.start);
        (void)t->normalize();
    }
    view->refresh();
    int count = whole_rows ? t->row_count() : t->column_count();
    // The line that moved into the gap is selected, or the last one if the removal reached the
    // end: with rows 2 to 3 removed from four, two are left and row 1 is selected.
    int first = lines.start < count ? lines.start : count - 1;
    if (whole_rows)
        s.select_cells(t, first, first, 0, t->column_count() - 1);
    else
        s.select_cells(t, 0, t->row_count() - 1, first, first);
    return true;
}

} // namespace

bool remove_rows_action::perform(editor_view* view) {
    return remove_selected(*this, view, true);
}

void remove_rows_action::redo(editor_view* view) {
    selection.restore(view);
    (void)perform(view);
}

bool remove_table_rows(undo_stack& stack) {
    return perform_and_push<remove_rows_action>(stack);
}

bool remove_columns_action::perform(editor_view* view) {
    return remove_selected(*this, view, false);
}

void remove_columns_action::redo(editor_view* view) {
    selection.restore(view);
    (void)perform(view);
}

bool remove_table_columns(undo_stack& stack) {
    return perform_and_push<remove_columns_action>(stack);
}

bool split_cells_action::perform(editor_view* view, bool rows_flag) {
    selection.save(view);
    by_rows = rows_flag;
    gool::range rows, columns;
    // Works from a cell selection or from the caret's cell alone, unlike merging, which needs a
    // cell selection.
    table* t = cells_to_edit(view, rows, columns);
    if (!t) return false;
    (void)snapshot.capture(t);
    // A result of 0 counts as nothing split: the capture is dropped and no undo step is made.
    if (t->split_cells(by_rows, rows.start, rows.end, columns.start, columns.end) == 0) {
        snapshot.entries.clear();
        return false;
    }
    view->refresh();
    return true;
}

void split_cells_action::redo(editor_view* view) {
    selection.restore(view);
    (void)perform(view, by_rows);
}

bool split_table_cells(undo_stack& stack, bool by_rows) {
    return perform_and_push<split_cells_action>(stack, by_rows);
}

bool merge_cells_action::perform(editor_view* view, bool keep) {
    keep_content = keep;
    gool::range rows, columns;
    // Null outside cell mode, so a caret in a cell merges nothing.
    table* t = capture_cell_table(*this, view, rows, columns);
    if (!t) return false;
    editor_selection& s = view->selection();
    s.clear();
    if (t->merge_cells(rows, columns, keep_content) == 0) {
        snapshot.entries.clear();
        return false;
    }
    view->refresh();
    // The ranges from before the merge are selected again, which covers the merged cell.
    s.select_cells(t, rows.start, rows.end, columns.start, columns.end);
    return true;
}

void merge_cells_action::redo(editor_view* view) {
    selection.restore(view);
    (void)perform(view, keep_content);
}

bool merge_table_cells(undo_stack& stack, bool keep_content) {
    return perform_and_push<merge_cells_action>(stack, keep_content);
}

namespace {

// The handle object's grips now: its sizes, and the total as the answer.
int grips_of(node* object, bool vertical, tool::array<int>& sizes) {
    // The grip call fills all of these, but only sizes and the returned total are passed on.
    tool::array<gool::range> ranges;
    tool::array<int> minimums;
    gool::range span;
    int extent = 0, minimum = 0;
    return vertical ? object->v_resize_grips(ranges, sizes, minimums, span, extent, minimum)
                    : object->h_resize_grips(ranges, sizes, minimums, span, extent, minimum);
}

void apply_sizes(editor_view* view, const selection_record& saved, bool vertical,
                 const tool::array<int>& sizes, int total) {
    // The selection must be restored first, because handle_object finds the object through it. It
    // is restored again at the end, so it finishes as saved whatever the commit and the refresh
    // did to it.
    saved.restore(view);
    if (node* object = view->handle_object()) {
        if (vertical)
            object->commit_v_resize(sizes, total);
        else
            object->commit_h_resize(sizes, total);
    }
    view->refresh();
    saved.restore(view);
}

} // namespace

bool ruler_resize_action::undo(editor_view* view) {
    apply_sizes(view, selection, vertical, sizes_before, total_before);
    return true;
}

void ruler_resize_action::redo(editor_view* view) {
    apply_sizes(view, selection, vertical, sizes_after, total_after);
}

// Call it once the drag's sizes are in place: the sizes after are read from the object now, and
// those before come from the caller. Nothing is resized here.
bool record_ruler_resize(undo_stack& stack, bool vertical, const tool::array<int>& sizes_before,
                         int total_before) {
    editor_view* view = stack.owner();
    node* object = view && view->document() ? view->handle_object() : nullptr;
    if (!object) return false;
    tool::handle<ruler_resize_action> record(new ruler_resize_action());
    record->total_after = grips_of(object, vertical, record->sizes_after);
    record->sizes_before = sizes_before;
    record->total_before = total_before;
    record->vertical = vertical;
    bool same =
        record->total_after == total_before && sizes_before.size() == record->sizes_after.size();
    // Entries are compared only while same holds, so arrays of different length are never indexed.
    // An equal total and equal sizes mean the drag changed nothing, and no record is pushed.
    for (int i = 0; same && i < sizes_before.size(); ++i)
        same = sizes_before[i] == record->sizes_after[i];
    if (same) return false;
    record->selection.save(view);
    stack.push(record);
    return true;
}

} // namespace rubric
