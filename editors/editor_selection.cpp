// The selection's caret state: clearing, suspending, repainting and bringing it into view.
#include "editors/editor_selection.h"

#include "editors/editor_view.h"
#include "platform/user32/user32_input.h"
#include "richdoc/rich_nodes.h"
#include "richdoc/rich_visitor.h"

// The caret is hidden before the bookmarks are emptied, because the repaint in hide_caret still
// reads caret_position to find an object there. anchor_first has a meaning only in mode 1.
void editor_selection::clear() {
    hide_caret();
    caret_position = rubric::bookmark();
    anchor_position = rubric::bookmark();
    anchor_first = false;
    mode = 0;
}

// This also ends a range or cell selection, without repainting its highlight; a caller that wants
// the highlight erased calls invalidate_selection first, as set_caret does.
void editor_selection::hide_caret() {
    if (caret_state != 0 && owner_->is_editable()) {
        invalidate_caret();
        owner_->set_caret_timer(0, 0);
    }
    mode = 0;
    caret_state = 0;
}

void editor_selection::clear_drop_caret() {
    drop_state = no_drop_caret;
    drop_position = rubric::bookmark();
}

void editor_selection::suspend(bool flag) {
    suspended = flag;
    // An interval of 0 stops timer 0. The flag is set before the repaint so that paint_caret
    // already sees it.
    owner_->set_caret_timer(0, flag ? 0 : int32_t(GetCaretBlinkTime()));
    invalidate_caret();
}

void editor_selection::make_visible() {
    if (caret_state > 0 || mode != 0) (void)owner_->ensure_visible(caret_box);
}

void editor_selection::invalidate_caret() {
    if (drop_caret_shown()) {
        owner_->invalidate(owner_->to_view_rect(drop_box));
        return;
    }
    gool::rect r = owner_->to_view_rect(caret_box);
    // Edges are inclusive, so an empty box at left 40 becomes columns 40 to 41 and still gets
    // repainted.
    if (r.width() == 0) r.right = r.left + 1;
    owner_->invalidate(r);
    rubric::node* n = caret_position.get_node();
    rubric::document* d = owner_->document();
    if (!n || !d) return;
    // A nonzero code means the caret stands at an embedded object, whose area is repainted with 10
    // pixels more on each side to cover what is drawn round it.
    char16_t code = n->object_char_at(caret_position.position);
    if (!code) return;
    if (rubric::node* object = d->object_by_code(code)) {
        gool::rect frame(object->document_origin(), gool::size(object->width, object->height));
        frame = gool::rect(frame.left - 10, frame.top - 10, frame.right + 10, frame.bottom + 10);
        owner_->invalidate(owner_->to_view_rect(frame));
    }
}

void editor_selection::invalidate_selection() {
    if (mode != 0) {
        owner_->invalidate(owner_->to_view_rect(bounds()));
        return;
    }
    rubric::node* n = caret_position.get_node();
    rubric::document* d = owner_->document();
    if (!n || !d || !caret_position.is_valid()) return;
    int top = n->document_origin().y;
    // The band is as wide as the document: a node at y 120 with height 18 in a document 600 wide
    // gives 0, 120, 599, 137.
    gool::rect band(0, top, d->extent().width - 1, top + n->height - 1);
    owner_->invalidate(owner_->to_view_rect(band));
}

namespace {

// The position, or the caret position before it, else the document's first.
rubric::bookmark nearest_caret_position(rubric::document* d, const rubric::bookmark& given) {
    rubric::bookmark position = given;
    // Without a document, or if the visitor cannot be set there, the given bookmark comes back
    // unchanged, so the result need not be a caret position.
    if (position.at_caret_position() || !d) return position;
    rubric::visitor v(d);
    if (!v.set_position(position.get_node(), position.position)) return position;
    rubric::bookmark before = v.prev_caret_position();
    // Nothing before the position can hold the caret, so the search goes forward from the
    // document's start.
    if (!before.at_caret_position()) {
        (void)v.to_start();
        before = v.next_caret_position();
    }
    return before;
}

} // namespace

void editor_selection::update_caret_boxes() {
    if (!owner_->document()) return;
    // One call measures one box at most: caret_box keeps its last value while the drop caret is
    // shown or the caret is off.
    if (drop_caret_shown()) {
        rubric::node* n = drop_position.get_node();
        drop_box = n ? n->char_box_in_document(drop_position.position) : gool::rect(0, 0, -1, -1);
        return;
    }
    if (caret_state == 0) return;
    rubric::node* n = caret_position.get_node();
    caret_box = n ? n->char_box_in_document(caret_position.position) : gool::rect(0, 0, -1, -1);
}

void editor_selection::paint_caret(gool::surface* surface) {
    if (drop_caret_shown()) {
        if (rubric::node* n = drop_position.get_node())
            n->paint_caret(surface, drop_box, drop_position.position);
        return;
    }
    if (caret_state != 2 || !owner_->is_editable() || suspended || mode == 2) return;
    if (rubric::node* n = caret_position.get_node())
        n->paint_caret(surface, caret_box, caret_position.position);
}

void editor_selection::set_drop_caret(const rubric::bookmark& given) {
    if (!given.is_valid()) return;
    rubric::bookmark position = nearest_caret_position(owner_->document(), given);
    // Repaints the old place while the fields still describe it: an earlier drop caret, or the
    // ordinary caret that the drop caret now replaces.
    invalidate_caret();
    drop_position = position;
    drop_state = 1;
    if (!owner_->is_editable()) return;
    update_caret_boxes();
    invalidate_caret();
}

void editor_selection::set_caret(const rubric::bookmark& given, bool extend) {
    if (!given.is_valid()) return;
    rubric::bookmark position = nearest_caret_position(owner_->document(), given);
    rubric::bookmark old = caret_position;
    // Has to come before hide_caret, which sets mode to 0 and would leave just the caret's band to
    // repaint, not the old highlight.
    if (mode != 0) invalidate_selection();
    hide_caret();
    caret_position = position;
    if (extend) {
        // The first extension anchors at the old caret and later ones keep that anchor: going from
        // 5 to 9 and then to 3 selects 5 to 9, then 3 to 5, and anchor_first turns from true to
        // false.
        if (!anchor_position.is_valid()) anchor_position = old;
        if (anchor_position.is_valid() && anchor_position != caret_position) {
            anchor_first = rubric::bookmark::less(anchor_position, caret_position);
            update_mode();
            invalidate_selection();
        } else {
            mode = 0;
        }
    } else if (anchor_position.is_valid()) {
        anchor_position = rubric::bookmark();
        update_mode();
    }
    if (owner_->is_editable()) {
        owner_->set_caret_timer(0, int32_t(GetCaretBlinkTime()));
        caret_state = 2;
        // caret_state must be nonzero by now, or update_caret_boxes would return without measuring
        // and the repaint would hit the old place.
        update_caret_boxes();
        invalidate_caret();
    } else {
        caret_state = 1;
    }
}

void editor_selection::update_mode() {
    cells_table = nullptr;
    bool both = caret_position.is_valid() && anchor_position.is_valid();
    mode = both && caret_position != anchor_position ? 1 : 0;
    if (mode != 1 || !owner_->is_editable()) return;
    // Ends inside one cell meet at that cell or below it and stay a character range; ends in
    // different cells meet at a row or a table. If try_cell_mode refuses, mode 1 remains.
    rubric::node* common =
        rubric::node::common_ancestor(anchor_position.get_node(), caret_position.get_node());
    if (common && (common->kind() == rubric::kind_table || common->kind() == rubric::kind_row))
        (void)try_cell_mode();
}

bool editor_selection::try_cell_mode() {
    rubric::node* c = caret_position.get_node();
    rubric::node* a = anchor_position.get_node();
    if (!c || !a) return false;
    rubric::table* t = rubric::node::enclosing_table(c, a);
    if (!t) return false;
    rubric::cell* at_caret = rubric::table::cell_containing(t, caret_position);
    rubric::cell* at_anchor = rubric::table::cell_containing(t, anchor_position);
    if (!at_caret || !at_anchor) return false;
    // Spans count: an anchor cell over rows 0 to 1 in column 1 and a caret cell at row 2, column 3
    // give rows 0 to 2 and columns 1 to 3.
    gool::range rows = at_caret->row_range(), columns = at_caret->column_range();
    rows.unite(at_anchor->row_range());
    columns.unite(at_anchor->column_range());
    cells_table = t;
    first_row = rows.start;
    last_row = rows.end;
    first_col = columns.start;
    last_col = columns.end;
    mode = 2;
    return true;
}

namespace {

// last is the highest index, -1 for a table without rows, which gives 0. With last 3, 7 becomes 3
// and -2 becomes 0.
int clamped(int value, int last) {
    if (last <= 0) return 0;
    return value < 0 ? 0 : (value > last ? last : value);
}

gool::range ordered(int a, int b) {
    return a <= b ? gool::range(a, b) : gool::range(b, a);
}

int range_count(const gool::range& r) {
    return r.start > r.end ? 0 : r.end - r.start + 1;
}

} // namespace

// The ends are stored in the order given, so first_row may exceed last_row; the range getters put
// them in order.
void editor_selection::select_cells(rubric::table* t, int r1, int r2, int c1, int c2) {
    if (!t) return;
    int rows = t->row_count() - 1, columns = t->column_count() - 1;
    first_row = clamped(r1, rows);
    last_row = clamped(r2, rows);
    first_col = clamped(c1, columns);
    last_col = clamped(c2, columns);
    cells_table = t;
    mode = 2;
    invalidate_selection();
}

// out is filled even when a partial range makes the answer false. Ends 3 and 0 in a table of four
// rows become 0 to 3, a count of 4, so the answer is true.
bool editor_selection::row_range(gool::range& out) const {
    rubric::table* t = cell_table();
    if (!t) return false;
    out = ordered(first_row, last_row);
    return range_count(out) == t->row_count();
}

bool editor_selection::column_range(gool::range& out) const {
    rubric::table* t = cell_table();
    if (!t) return false;
    out = ordered(first_col, last_col);
    return range_count(out) == t->column_count();
}

bool editor_selection::cell_ranges(gool::range& rows, gool::range& columns) const {
    if (!cell_table()) return false;
    rows = ordered(first_row, last_row);
    columns = ordered(first_col, last_col);
    return true;
}

bool editor_selection::selected_cells(tool::array<rubric::cell*>& out) const {
    gool::range rows, columns;
    if (!cell_ranges(rows, columns)) return false;
    (void)cells_table->cells_in_range(rows, columns, out);
    return true;
}

bool editor_selection::is_cell_selected(const rubric::cell* c) const {
    gool::range rows, columns;
    if (!c || !cell_ranges(rows, columns)) return false;
    int column = c->index();
    // A cell without a parent gets row -1, which lies before the first row and so is not selected.
    int row = c->parent() ? c->parent()->index() : -1;
    if (column < columns.start || column > columns.end || row < rows.start || row > rows.end)
        return false;
    // A spanning cell has to end inside the range: one over columns 1 to 2 is not selected when
    // the range ends at column 1.
    if (c->col_span >= 2 && c->column_range().end > columns.end) return false;
    if (c->row_span >= 2 && c->row_range().end > rows.end) return false;
    return true;
}

gool::rect editor_selection::bounds() const {
    if (mode == 1) {
        // The content box of the ends' common ancestor can be larger than the range itself, so a
        // repaint may cover more than the highlight.
        rubric::node* common = rubric::node::common_ancestor(start().get_node(), end().get_node());
        return common ? common->content_box_in_document() : caret_box;
    }
    gool::range rows, columns;
    if (mode == 2 && cell_ranges(rows, columns)) {
        gool::rect r = cells_table->cells_rect(rows, columns);
        // cells_rect is relative to the table, so the table's origin is added to get document
        // coordinates.
        gool::point o = cells_table->document_origin();
        r.offset(o.x, o.y);
        return r;
    }
    return caret_box;
}

// The caller gets a new object, to which the selection keeps no pointer.
rubric::cell_range* editor_selection::make_cell_range() const {
    gool::range rows, columns;
    if (!cell_ranges(rows, columns)) return nullptr;
    rubric::cell_range* range = new rubric::cell_range();
    range->first_row = rows.start;
    range->last_row = rows.end;
    range->first_col = columns.start;
    range->last_col = columns.end;
    range->owner_table = cells_table;
    return range;
}

rubric::bookmark editor_selection::start() const {
    if (mode == 1) return anchor_first ? anchor_position : caret_position;
    if (mode == 2) {
        tool::array<rubric::cell*> cells;
        // The list can be empty when no cell's span ends inside the rectangle; the start of the
        // whole table is used then.
        if (selected_cells(cells) && !cells.is_empty()) return cells[0]->start_bookmark();
        if (cells_table) return cells_table->start_bookmark();
    }
    return caret_position;
}

rubric::bookmark editor_selection::end() const {
    if (mode == 1) return anchor_first ? caret_position : anchor_position;
    if (mode == 2) {
        tool::array<rubric::cell*> cells;
        if (selected_cells(cells) && !cells.is_empty()) return cells.last()->end_bookmark();
        if (cells_table) return cells_table->end_bookmark();
    }
    return caret_position;
}
