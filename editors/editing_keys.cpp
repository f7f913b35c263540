// The editing keys: Enter, Delete and Backspace at the caret and the removal of a selection,
// each deciding which undoable record the key becomes.
#include "editors/editing_actions.h"

#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"

namespace rubric {

namespace {

bool has_view(undo_stack& stack) {
    return stack.owner() && stack.owner()->document();
}

// The next caret position after the bookmark over the whole document; empty without one.
bookmark next_caret_of(document* doc, const bookmark& b) {
    visitor v(doc);
    if (!v.set_position(b.get_node(), b.position)) return bookmark();
    bookmark next = v.next_caret_position();
    return next.is_valid() ? next : bookmark();
}

// Removes the range from a to b as one record; true when it changed the document. An empty
// range records nothing.
bool remove_between(undo_stack& stack, const bookmark& a, const bookmark& b) {
    if (!a.is_valid() || !b.is_valid() || a == b) return false;
    editor_view* view = stack.owner();
    std::unique_ptr<visitor> v =
        bookmark::less(b, a) ? visitor::visitor_between(b, a) : visitor::visitor_between(a, b);
    tool::handle<remove_chars_action> record(new remove_chars_action());
    if (!record->remove_range(view, *v)) return false;
    stack.push(record);
    return true;
}

// After a key's removal: a typed address before the caret becomes a link, and the host hears
// that the typing state changed.
void after_key_removal(undo_stack& stack) {
    (void)convert_typed_link(stack);
    stack.owner()->typing_state_changed(0);
}

} // namespace

bool enter_key(undo_stack& stack) {
    if (!has_view(stack)) return false;
    editor_view* view = stack.owner();
    bookmark caret = view->selection().caret();
    if (!caret.is_valid()) return false;
    view->complete_link_check();
    caret = view->selection().caret();
    if (!caret.is_valid()) return false;
    node* n = caret.get_node();
    if (caret.is_row_end() || caret.is_row_start()) return insert_table_row(stack);
    if (caret.position == 0 && n->is_empty()) {
        uint32_t tag = n->tag;
        uint32_t parent_tag = n->parent() ? n->parent()->tag : 0;
        if (tag == rich_dd || tag == rich_dt || tag == rich_li || parent_tag == rich_blockquote)
            return format_blocks_undoable(stack, 522, 0);
    }
    if (caret.position >= 0 && caret.position <= n->last_position() && n->kind() != kind_rule &&
        !caret.at_char())
        return false;
    tool::handle<insert_chars_action> record(new insert_chars_action());
    return push_insertion(stack, record, record->insert_break(view, caret));
}

bool delete_key(undo_stack& stack, bool forward) {
    if (!has_view(stack)) return false;
    editor_view* view = stack.owner();
    editor_selection& s = view->selection();
    if (s.mode == 1) {
        std::unique_ptr<visitor> v =
            visitor::visitor_between(view->selection_start(), view->selection_end());
        tool::handle<remove_chars_action> record(new remove_chars_action());
        if (!record->remove_range(view, *v)) return false;
        stack.push(record);
        return true;
    }
    if (s.mode == 2) return remove_selected_cells(stack);
    bookmark caret = s.caret();
    if (!caret.is_valid()) return false;
    node* n = caret.get_node();
    if (caret.past_last() && n->is_empty()) {
        // The only child of the body or of a cell would be given again as an empty paragraph:
        // nothing to remove.
        node* parent = n->parent();
        if (parent && parent->child_count() == 1 &&
            (parent->kind() == kind_body || parent->kind() == kind_cell))
            return false;
        return remove_node_undoable(stack, n, forward);
    }
    // The row removal a caret at a row's edge asks for needs a cell range.
    if (caret.at_row_boundary()) return false;
    return forward ? delete_forward(stack, caret) : delete_backward(stack, caret);
}

bool delete_forward(undo_stack& stack, const bookmark& c) {
    if (!has_view(stack) || !c.is_valid()) return false;
    document* doc = stack.owner()->document();
    node* n = c.get_node();
    bookmark next;
    if (c.at_caret_position()) {
        next = next_caret_of(doc, c);
        if (next.is_valid() && c.position <= 0 && next.get_node() != n)
            return remove_node_undoable(stack, n, true);
        if (next.is_valid() && c.position >= n->last_position() && next.position <= -1 &&
            next.get_node()->is_inline())
            return remove_node_undoable(stack, next.get_node(), true);
    } else {
        if (c.position < 0 && n->is_inline()) return remove_node_undoable(stack, n, true);
        next = c;
        if (c.past_last()) next = next_caret_of(doc, c);
    }
    if (!remove_between(stack, c, next)) return false;
    after_key_removal(stack);
    return true;
}

bool delete_backward(undo_stack& stack, const bookmark& c) {
    if (!has_view(stack) || !c.is_valid()) return false;
    stack.link_check_pending = true;
    visitor v(stack.owner()->document());
    if (!v.set_position(c.get_node(), c.position)) return false;
    bookmark s = v.prev();
    bool reached = false;
    for (bookmark at = s; at.is_valid(); at = v.prev()) {
        if (at.past_last() && at.get_node()->is_inline())
            return remove_node_undoable(stack, at.get_node(), true);
        if (at.at_char()) {
            // The character itself goes when it stands right before the caret; otherwise the
            // range starts after it, at the non-character positions that followed it.
            reached = true;
            break;
        }
        s = at;
    }
    if (!reached || !s.is_valid()) return false;
    if (!remove_between(stack, s, c)) return false;
    after_key_removal(stack);
    return true;
}

bool delete_selection(undo_stack& stack) {
    if (!has_view(stack)) return false;
    editor_view* view = stack.owner();
    if (view->selection().mode == 2) return remove_selected_cells(stack);
    if (view->selection().mode == 0) return false;
    tool::handle<remove_chars_action> record(new remove_chars_action());
    if (!record->remove_selection(view)) return false;
    stack.push(record);
    return true;
}

bool remove_selected_cells(undo_stack& stack) {
    if (!has_view(stack)) return false;
    editor_selection& s = stack.owner()->selection();
    table* t = s.cell_table();
    if (!t) return false;
    gool::range rows, columns;
    bool all_rows = s.row_range(rows);
    bool all_columns = s.column_range(columns);
    if (all_rows && all_columns) return remove_node_undoable(stack, t, true);
    if (all_columns) return remove_table_rows(stack);
    if (all_rows) return remove_table_columns(stack);
    tool::array<cell*> cells;
    if (t->cells_in_range(rows, columns, cells) < 2) return false;
    return merge_table_cells(stack, false);
}

} // namespace rubric
