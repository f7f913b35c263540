// The selection record: its ends, caret movement and extension, its text and HTML, and the
// areas it repaints.
#include "dom/html_selection.h"

#include "dom/html_blocks.h"
#include "dom/html_writer.h"
#include "dom/view_services.h"

#include <algorithm>

namespace html {

namespace {

block_table* as_table(block* b) {
    return b && b->is_table_kind() ? static_cast<block_table*>(b) : nullptr;
}

gool::range ordered(int32_t a, int32_t b) {
    return a <= b ? gool::range(a, b) : gool::range(b, a);
}

} // namespace

// --- Ends ---

bookmark selection::start() {
    switch (kind) {
    case selection_caret:
        return caret;
    case selection_text:
        if (range_first.element) return range_order ? range_second : range_first;
        return anchor_first ? anchor : caret;
    case selection_cells: {
        tool::array<tool::handle<block>> cells;
        if (selected_cells(cells) && cells.size()) return cells[0]->bookmark_before_start();
        return table ? table->bookmark_before_start() : bookmark();
    }
    default:
        return owner ? owner->bookmark_at_start() : bookmark();
    }
}

bookmark selection::end() {
    switch (kind) {
    case selection_caret:
        return caret;
    case selection_text:
        if (range_first.element) return range_order ? range_first : range_second;
        return anchor_first ? caret : anchor;
    case selection_cells: {
        tool::array<tool::handle<block>> cells;
        block* last = selected_cells(cells) && cells.size() ? cells.last().ptr() : table.ptr();
        return last ? bookmark(last, last->last_position() + 1) : bookmark();
    }
    default:
        return owner ? owner->bookmark_at_end() : bookmark();
    }
}

// --- Caret ---

void selection::recompute_kind() {
    kind = caret.element && anchor.element && caret != anchor ? selection_text : selection_caret;
    table = nullptr;
}

void selection::set_caret(view* v, bool extend, const bookmark& p) {
    if (!p.element) return;
    bookmark old = caret;
    if (kind != selection_caret) refresh_selection_area(v);
    kind = selection_caret;
    caret_blink = 0;
    if (!p.is_caret_position()) return;
    caret = p;
    if (!extend) {
        if (anchor.element) {
            anchor = bookmark();
            recompute_kind();
        }
    } else {
        if (!anchor.element) anchor = old;
        if (anchor != caret) {
            anchor_first = bookmark::less(anchor, caret) ? 1 : 0;
            recompute_kind();
        }
    }
    update_caret_box(v);
    if (extend) ensure_caret_visible(v);
    invalidate(v);
}

// The caret element's caret rectangle, in the owner's coordinates (when the view shows a
// window).
void selection::update_caret_box(view* v) {
    block* e = caret.element.ptr();
    if (!v || !owner || !e || !owner->window_of(true)) return;
    gool::rect r;
    if (!e->caret_rect(v, caret, r)) return;
    gool::point at = e->position_in_view(v);
    gool::point base = owner->position_in_view(v);
    gool::point offset = owner->scroll_translate(gool::point(0, 0));
    caret_box = r + gool::point(at.x - base.x + offset.x, at.y - base.y + offset.y);
}

bool selection::is_rtl_at_caret(view* v) {
    block* e = caret.element.ptr();
    return e && e->is_rtl_caret_stop_at(v, caret.position);
}

// --- Text and HTML ---

bool selection::get_html(tool::array<uint8_t>& out) {
    if (kind == selection_caret) return false;
    ostream_buffer stream(out);
    html_writer::write_fragment_html(stream, start(), end());
    return true;
}

bool selection::get_text(tool::array<char16_t>& out) {
    if (kind == selection_caret) return false;
    ostream_buffer_w stream(out);
    html_writer::write_text_range(stream, start(), end());
    return true;
}

int selection::covers(block* element) {
    if (kind != selection_text || !element) return 0;
    bookmark s = start(), e = end();
    int bits = 0;
    if (s.element && s.element->is_inside(element, true)) bits |= 1;
    if (e.element && e.element->is_inside(element, true)) bits |= 2;
    if (!bits && element->bookmark_at_start().between(s, e)) bits = 4;
    return bits;
}

// --- Repaints ---

gool::rect selection::caret_view_rect(view* v) {
    gool::rect r = caret_box;
    if (r.height() != 0) {
        if (is_rtl_at_caret(v))
            r.left = r.right;
        else
            r.right = r.left;
    }
    if (owner) r = r + owner->position_in_view(v);
    return r;
}

void selection::ensure_caret_visible(view* v) {
    if (!v || !owner) return;
    if (!services_of(v)->scroll_into_view_now(owner, caret_box, false, 0)) return;
    refresh_selection_area(v);
    update_caret_box(v);
    refresh_selection_area(v);
}

void selection::invalidate(view* v) {
    if (!v) return;
    if (kind == selection_caret)
        services_of(v)->refresh_rect(caret_view_rect(v));
    else if (owner)
        services_of(v)->refresh_element(owner);
}

void selection::refresh_selection_area(view* v) {
    if (v) services_of(v)->refresh_rect(bounds(v));
}

gool::rect selection::bounds(view* v) {
    switch (kind) {
    case selection_caret:
        return caret_box;
    case selection_text: {
        block* common = block::common_ancestor(start().element.ptr(), end().element.ptr());
        block* box = common ? common->nearest_non_inline(v) : nullptr;
        if (box) return box->view_rect(v);
        return v ? services_of(v)->client_rect() : gool::rect();
    }
    case selection_cells: {
        block_table* t = as_table(table.ptr());
        gool::range rows, columns;
        if (!t || !cell_ranges(rows, columns)) return gool::rect();
        return t->cells_rect(v, rows, columns) + t->position_in_view(v);
    }
    default:
        return gool::rect();
    }
}

// --- Cell ranges ---

bool selection::cell_ranges(gool::range& rows, gool::range& columns) {
    if (kind != selection_cells || !as_table(table.ptr())) return false;
    rows = ordered(first_row, last_row);
    columns = ordered(first_column, last_column);
    return true;
}

bool selection::is_whole_rows() {
    gool::range rows, columns;
    if (!cell_ranges(rows, columns)) return false;
    block_table* t = as_table(table.ptr());
    return columns.start <= 0 && columns.end >= t->grid_column_count() - 1;
}

bool selection::is_whole_columns() {
    gool::range rows, columns;
    if (!cell_ranges(rows, columns)) return false;
    block_table* t = as_table(table.ptr());
    return rows.start <= 0 && rows.end >= t->grid_row_count() - 1;
}

bool selection::selected_cells(tool::array<tool::handle<block>>& out) {
    gool::range rows, columns;
    if (!cell_ranges(rows, columns)) return false;
    as_table(table.ptr())->cells_in_range(rows, columns, out);
    return true;
}

} // namespace html
