// The table grid as the selection reads it: column count, the cells of a rectangle of rows
// and columns, their united box, a cell's row and column ranges and the cell holding a
// position.
#include "richdoc/rich_nodes.h"

#include "richdoc/rich_bookmark.h"

namespace rubric {

namespace {

int span_of(int32_t value) {
    return value > 1 ? value : 1;
}

} // namespace

gool::range cell::row_range() const {
    int first = parent_ ? parent_->index() : -1;
    return gool::range(first, first + span_of(row_span) - 1);
}

gool::range cell::column_range() const {
    return gool::range(index_, index_ + span_of(col_span) - 1);
}

int table::column_count() const {
    int columns = 0;
    for (const node* r : children_)
        if (r && r->child_count() > columns) columns = r->child_count();
    return columns;
}

int table::cells_in_range(gool::range rows, gool::range columns, tool::array<cell*>& out) const {
    int start = out.size();
    for (int r = rows.start < 0 ? 0 : rows.start; r <= rows.end && r < child_count(); ++r) {
        node* row_node = child(r);
        if (!row_node) continue;
        for (int c = columns.start < 0 ? 0 : columns.start;
             c <= columns.end && c < row_node->child_count(); ++c) {
            node* n = row_node->child(c);
            if (!n || n->kind() != kind_cell || n->index() != c || n->parent() != row_node)
                continue;
            cell* found = static_cast<cell*>(n);
            if (found->column_range().end > columns.end || found->row_range().end > rows.end)
                continue;
            out.push(found);
        }
    }
    return out.size() - start;
}

gool::rect table::cells_rect(gool::range rows, gool::range columns) const {
    tool::array<cell*> cells;
    gool::rect united(0, 0, -1, -1);
    bool any = false;
    (void)cells_in_range(rows, columns, cells);
    for (const cell* c : cells) {
        const node* r = c->parent();
        gool::rect b(r->x + c->x, r->y + c->y, r->x + c->x + c->width - 1,
                     r->y + c->y + c->height - 1);
        if (!any) {
            united = b;
            any = true;
            continue;
        }
        united.left = b.left < united.left ? b.left : united.left;
        united.top = b.top < united.top ? b.top : united.top;
        united.right = b.right > united.right ? b.right : united.right;
        united.bottom = b.bottom > united.bottom ? b.bottom : united.bottom;
    }
    return united;
}

cell* table::cell_containing(table* t, const bookmark& position) {
    if (!t || t->child_count() == 0) return nullptr;
    node* n = position.get_node();
    if (!n) return nullptr;
    bookmark at = position;
    if (n == t) {
        if (at.past_last())
            at = t->child(t->child_count() - 1)->end_bookmark();
        else if (at.position < 0)
            at = t->child(0)->start_bookmark();
        else
            return nullptr;
        n = at.get_node();
        if (!n) return nullptr;
    }
    if (n->kind() == kind_row && n->parent() == t) {
        if (n->child_count() == 0) return nullptr;
        if (at.past_last()) {
            for (int i = n->child_count() - 1; i >= 0; --i)
                if (node* c = n->child(i))
                    return c->kind() == kind_cell ? static_cast<cell*>(c) : nullptr;
            return nullptr;
        }
        if (at.position < 0) {
            for (int i = 0; i < n->child_count(); ++i)
                if (node* c = n->child(i))
                    return c->kind() == kind_cell ? static_cast<cell*>(c) : nullptr;
        }
        return nullptr;
    }
    for (node* up = n; up && up != t; up = up->parent())
        if (up->kind() == kind_cell && up->parent() && up->parent()->parent() == t)
            return static_cast<cell*>(up);
    return nullptr;
}

} // namespace rubric
