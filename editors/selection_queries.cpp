// What toolbars, rulers and actions ask of the selection: the range a walk covers, the caret's
// context, the current picture, widget, table, cell or rule, and the state of the selected
// blocks.
#include "editors/editor_view.h"

#include "richdoc/rich_nodes.h"
#include "richdoc/rich_tags.h"
#include "richdoc/rich_visitor.h"

namespace {

constexpr int context_picture = 0x01, context_char = 0x02, context_widget = 0x10,
              context_table = 0x60, context_rule = 0x80;

rubric::node* up_to_kind(rubric::node* n, int kind) {
    for (; n; n = n->parent())
        if (n->kind() == kind) return n;
    return nullptr;
}

bool is_list_container(const rubric::node* n) {
    return n && n->tag >= rubric::rich_ul && n->tag <= rubric::rich_menu;
}

// The object the character at the caret stands for; null for any other character.
rubric::node* object_at_caret(rubric::document* d, const rubric::bookmark& caret) {
    rubric::node* n = caret.get_node();
    if (!d || !n || !n->char_exists(caret.position)) return nullptr;
    char16_t code = n->object_char_at(caret.position);
    return code ? d->object_by_code(code) : nullptr;
}

} // namespace

bool editor_view::visit_selection(rubric::visitor& v) {
    editor_selection& s = selection_;
    if (s.mode == 0) {
        rubric::bookmark caret = s.caret();
        rubric::node* n = caret.get_node();
        rubric::bookmark after(n, caret.position + 1);
        if (n && caret.past_last() && n->parent()) after = n->own_bookmark(), ++after.position;
        v.set_range(caret, after);
        return true;
    }
    if (s.mode == 1) {
        v.set_range(s.start(), s.end());
        return true;
    }
    rubric::table* t = s.cell_table();
    if (!t) return true;
    gool::range rows, columns;
    bool all_rows = s.row_range(rows), all_columns = s.column_range(columns);
    if (all_rows && all_columns) {
        v.set_range(t->start_bookmark(), t->end_bookmark());
        return true;
    }
    tool::array<rubric::cell*> cells;
    (void)s.selected_cells(cells);
    if (cells.is_empty()) {
        v.set_range(t->start_bookmark(), t->start_bookmark());
        return true;
    }
    if (cells.size() == 1) {
        rubric::bookmark start = cells[0]->start_bookmark();
        rubric::visitor step(document_);
        if (step.set_position(start.get_node(), start.position)) {
            rubric::bookmark next = step.next_caret_position();
            if (next.get_node()) start = next;
        }
        v.set_range(start, cells[0]->end_bookmark());
        return true;
    }
    tool::array<tool::handle<rubric::node>> nodes;
    for (rubric::cell* c : cells)
        nodes.push(tool::handle<rubric::node>(c));
    v.set_node_list(nodes);
    return true;
}

int editor_view::caret_context() {
    if (selection_.mode == 2) return context_table;
    rubric::bookmark caret = selection_.caret();
    rubric::node* n = caret.get_node();
    if (!caret.is_valid() || !n) return 0;
    int flags = 0;
    if (n->char_exists(caret.position)) {
        flags = context_char;
        if (rubric::node* object = object_at_caret(document_, caret)) {
            if (object->kind() == rubric::kind_picture) flags |= context_picture;
            if (object->kind() == rubric::kind_widget) flags |= context_widget;
        }
    }
    if (n->kind() == rubric::kind_rule) flags |= context_rule;
    if (up_to_kind(n, rubric::kind_cell) || up_to_kind(n, rubric::kind_table))
        flags |= context_table;
    return flags;
}

rubric::node* editor_view::current_object(int kind) {
    constexpr int picture = 1, widget = 16, table = 32, cell = 64, rule = 128, root = 256;
    if (kind == root) return document_ ? document_->root() : nullptr;
    if (kind == table && selection_.mode == 2) return selection_.cell_table();
    rubric::bookmark caret = selection_.caret();
    rubric::node* n = caret.get_node();
    if (!caret.is_valid() || !n) return nullptr;
    switch (kind) {
    case picture:
    case widget: {
        rubric::node* object = object_at_caret(document_, caret);
        int wanted = kind == picture ? rubric::kind_picture : rubric::kind_widget;
        return object && object->kind() == wanted ? object : nullptr;
    }
    case table:
        return up_to_kind(n, rubric::kind_table);
    case cell:
        return up_to_kind(n, rubric::kind_cell);
    case rule:
        return n->kind() == rubric::kind_rule ? n : nullptr;
    default:
        return nullptr;
    }
}

rubric::node* editor_view::handle_object() {
    int flags = caret_context();
    rubric::node* found = nullptr;
    if (flags & context_picture)
        found = current_object(1);
    else if (flags & context_rule)
        found = current_object(128);
    else if (flags & 0x20)
        found = current_object(32);
    return found ? found : current_object(256);
}

void editor_view::block_state(block_state_values& out) {
    constexpr int32_t unset = int32_t(0x80000000);
    constexpr uint32_t blockquote = rubric::rich_blockquote;
    out.block = out.list = out.indented = unset;
    if (selection_.mode == 0) {
        rubric::bookmark caret = selection_.caret();
        rubric::node* n = caret.get_node();
        if (!caret.is_valid() || !n) return;
        rubric::node* p = n->parent();
        out.block = int32_t(n->tag);
        if (is_list_container(p)) {
            out.list = int32_t(p->tag);
            out.indented = 1;
        } else if (p && p->tag == blockquote) {
            out.indented = 1;
        }
        out.preformatted = n->preserves_white_space() ? 1 : 0;
        return;
    }
    if (!document_) return;
    rubric::visitor v(document_);
    (void)visit_selection(v);
    tool::array<rubric::node*> nodes;
    v.collect_nodes(nodes, true);
    for (int i = 0; i < nodes.size(); ++i) {
        rubric::node* n = nodes[i];
        rubric::node* p = n->parent();
        if (i == 0) {
            out.block = int32_t(n->tag);
            if (is_list_container(p)) {
                out.indented = 1;
                out.list = int32_t(p->tag);
            }
            out.preformatted = n->preserves_white_space() ? 1 : 0;
        } else {
            int32_t block = out.block == unset ? 0 : out.block;
            int32_t list = out.list == unset ? 0 : out.list;
            if (int32_t(n->tag) != block) {
                out.block = 0;
                out.list = 0;
            } else if (is_list_container(p) && int32_t(p->tag) != list) {
                out.list = 0;
            }
            if (out.preformatted != 255 && out.preformatted != 0 && !n->preserves_white_space())
                out.preformatted = 0;
        }
        if (p && p->tag == blockquote) out.indented = 1;
    }
}
