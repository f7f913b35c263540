// The automatic table layout and what both table managers share: the choice of manager, the
// width and height pass drivers, the column width distribution and the grid queries. Sums and
// products of widths and heights are taken in 64 bits and held within the layout bound.
#include "layout/table/table_layout.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace html {

namespace ll = layout_lengths;

namespace {

constexpr int32_t flow_table_fixed = 8;
// The table maximum when the percent columns claim the whole width.
constexpr int32_t percent_table_maximum = 100000;

int32_t max32(int32_t a, int32_t b) {
    return a > b ? a : b;
}

// An overflow code that clips (hidden and above); undefined, none and visible do not.
bool clips(int32_t overflow) {
    return overflow != UNDEFINED_INT && overflow >= overflow_hidden;
}

bool display_unset(const rect_style& r) {
    return r.display == UNDEFINED_INT || r.display == display_none;
}

// Rendered: a display and not collapsed.
bool is_rendered(view* v, block* e) {
    const rect_style& r = resolved_style(e, v).rect;
    return !display_unset(r) && r.visibility != visibility_collapse;
}

block_table_row* as_row(block* b) {
    return b && b->class_number() == class_table_row ? static_cast<block_table_row*>(b) : nullptr;
}

// The rows and the other children of a table's subtree in document order, row sections
// descended into (without a stack of calls, so that nesting depth costs no stack).
class table_walker {
public:
    explicit table_walker(block* table) { push(table); }

    // The next row or element that is neither a row nor a section; null at the end.
    block* next() {
        while (!stack_.is_empty()) {
            level& top = stack_.last();
            if (top.index >= top.element->children.size()) {
                stack_.pop();
                continue;
            }
            block* child = top.element->children[top.index++].ptr();
            if (!child) continue;
            if (child->class_number() == class_table) {
                push(child);
                continue;
            }
            return child;
        }
        return nullptr;
    }

private:
    struct level {
        block* element = nullptr;
        int index = 0;
    };
    void push(block* e) {
        level l;
        l.element = e;
        stack_.push(l);
    }
    tool::array<level> stack_;
};

int frame_left(const block* e) {
    return e->paddings.left + e->borders.left + (e->margins.left < 0 ? e->margins.left : 0);
}

// The cell's style width as the column's width hint: pixels with the cell's horizontal
// frame, percent and flex as they stand, any other unit the width attribute.
size_value width_hint_of(block_table_cell* cell, const size_value& width) {
    if (width.primary.unit == unit_px) {
        int64_t w = int64_t(width.primary.value) + cell->paddings.left + cell->borders.left +
                    (cell->margins.left < 0 ? cell->margins.left : 0) + cell->paddings.right +
                    cell->borders.right +
                    (cell->margins.right < 0 ? -int64_t(cell->margins.right) : 0);
        return size_value::from_pixels(bound_layout(w));
    }
    if (width.primary.unit == unit_percent || width.primary.unit == unit_flex) return width;
    return cell->width_hint;
}

// The number a length is shared by: the percent of a percentage, else its value.
int32_t share_value(const length_value& l) {
    return l.unit == unit_percent ? l.percent() : l.value;
}

length_value with_share(const length_value& l, int32_t share) {
    if (l.unit != unit_percent) return length_value(l.unit, share);
    length_value out(unit_percent, 0);
    out.value = int32_t((uint32_t(l.percent_selector()) << 16) | (uint32_t(share) & 0xFFFF));
    return out;
}

// Both passes are known, the style was not dropped, and the last height pass saw the content
// size the cell has now (a change of its content drops the passes); a cell with a window of
// its own is always placed again.
bool laid_out_at_its_size(view* v, block* cell) {
    constexpr uint32_t both = layout_width_known | layout_height_known;
    if ((cell->layout_flags & both) != both || cell->hwnd || (cell->flags & layout_deferred) ||
        cell->is_style_unresolved())
        return false;
    gool::rect r = cell->content_rect(v);
    return cell->laid_out_box_size.width == r.width() &&
           cell->laid_out_box_size.height == r.height();
}

int32_t cell_width_across(block_table* outer, int column, int span, int hs) {
    int count = outer->columns.size();
    int64_t w = 0;
    for (int c = column; c < column + span && c < count; ++c) {
        if (c > column) w += hs;
        w += outer->columns[c].width;
    }
    return bound_extent(w);
}

int32_t height_of_spec(block* e, const size_value& spec) {
    if (spec.is_undefined() || ll::is_flex(spec) || ll::is_percent(spec)) return 0;
    return bound_extent(spec.primary.element_pixels_y(e, 0));
}

// The lowest cached height is the row's minimum height; undefined reads as 0.
int32_t minimum_height(const block* e) {
    return ll::cache_or_zero(e->intrinsic[intrinsic_height]);
}

} // namespace

// --- Derived values ---

int block_table::border_spacing_x(view* v) {
    block_table* outer = outermost_table();
    const size_value& s = resolved_style(outer, v).rect.border_spacing_x;
    if (s.is_undefined() || ll::is_flex(s)) return 0;
    return bound_extent(s.primary.element_pixels_x(outer, 0));
}

int block_table::border_spacing_y(view* v) {
    block_table* outer = outermost_table();
    const size_value& s = resolved_style(outer, v).rect.border_spacing_y;
    if (s.is_undefined() || ll::is_flex(s)) return 0;
    return bound_extent(s.primary.element_pixels_y(outer, 0));
}

void block_table::section_frame(int& left, int& right) {
    int64_t l = 0, r = 0;
    for (block* e = this; e->parent && e->parent->is_table_kind(); e = e->parent) {
        l += int64_t(e->paddings.left) + e->borders.left + e->margins.left;
        r += int64_t(e->paddings.right) + e->borders.right + e->margins.right;
    }
    left = bound_layout(l);
    right = bound_layout(r);
}

int block_table::section_x_offset() {
    int64_t x = 0;
    block* e = this;
    for (; e->parent && e->parent->is_table_kind(); e = e->parent)
        x -= frame_left(e);
    if (e->class_number() == class_table) x += static_cast<block_table*>(e)->left_inset;
    return bound_layout(x);
}

// --- Choice of manager ---

void block_table::ensure_layout_manager(view* v, tool::handle<html::style> s) {
    choose_layout(v, s);
}

void block_table::choose_layout(view* v, tool::handle<html::style> s) {
    if (!s) return;
    block_table* outer = outermost_table();
    tool::handle<html::style> outer_style = outer == this ? s : outer->get_style(v);
    int wanted = outer_style->rect.flow.keyword == flow_table_fixed ? flow_kind_table_fixed
                                                                    : flow_kind_table;
    tool::handle<flow_layout> current = layout_manager;
    if (current && current->kind() == wanted) {
        current->on_reuse(v, this);
        return;
    }
    if (current) current->on_detach();
    outer->kept.valid = false;
    if (wanted == flow_kind_table_fixed)
        layout_manager = new table_fixed_layout(v, this);
    else
        layout_manager = new table_layout(v, this);
}

// --- The manager interface ---

void table_layout::layout_width(view* v, block* container) {
    if (container && container->class_number() == class_table)
        width_pass(v, static_cast<block_table*>(container));
}

void table_layout::layout_height(view* v, block* container) {
    if (container && container->class_number() == class_table)
        height_pass(v, static_cast<block_table*>(container));
}

void table_layout::update_scroll_ranges(view* v, block* container) {
    (void)v;
    (void)container;
}

bool table_layout::query_geometry(view* v, block* container, scroll_geometry& geometry) {
    (void)v;
    (void)container;
    (void)geometry;
    return false;
}

void table_layout::on_reuse(view* v, block* container) {
    (void)v;
    (void)container;
}

int table_layout::columns(block* container) {
    if (!container || container->class_number() != class_table) return 0;
    return static_cast<block_table*>(container)->column_count();
}

void table_layout::row_items(block* container, int row, tool::array<tool::handle<block>>& items) {
    items.clear();
    if (!container || row < 0 || row >= container->children.size()) return;
    if (block* child = container->children[row].ptr()) items.append(child->children);
}

void table_layout::column_items(block* container, int column,
                                tool::array<tool::handle<block>>& items) {
    items.clear();
    if (!container || column < 0) return;
    for (int i = 0; i < container->children.size(); ++i) {
        block* child = container->children[i].ptr();
        if (child && child->children.size() > column) items.push(child->children[column]);
    }
}

bool table_layout::column_extent(block* container, int column, gool::range& extent) {
    if (!container || container->class_number() != class_table) return false;
    block_table* outer = static_cast<block_table*>(container)->outermost_table();
    if (column < 0 || column >= outer->columns.size()) return false;
    const block_table::column_record& c = outer->columns[column];
    extent = gool::range(c.x, bound_layout(int64_t(c.x) + c.width - 1));
    return true;
}

bool table_layout::row_extent(block* container, int row, gool::range& extent) {
    return flow_layout::row_extent(container, row, extent);
}

bool table_layout::row_at(view* v, block* container, int y, int& index) {
    return flow_layout::row_at(v, container, y, index);
}

bool table_layout::column_at(view* v, block* container, int x, int& index) {
    (void)v;
    if (!container || container->class_number() != class_table) return false;
    block_table* outer = static_cast<block_table*>(container)->outermost_table();
    for (int c = 0; c < outer->columns.size(); ++c) {
        const block_table::column_record& column = outer->columns[c];
        if (int64_t(column.x) + column.width > x) {
            index = c;
            return true;
        }
    }
    return false;
}

block* table_layout::item_at(block* container, int row, int column) {
    if (!container || row < 0 || row >= container->children.size()) return nullptr;
    block* child = container->children[row].ptr();
    if (!child || column < 0 || column >= child->children.size()) return nullptr;
    return child->children[column].ptr();
}

// --- The pass drivers ---

void table_layout::width_pass(view* v, block_table* e) {
    gool::rect client = e->content_rect(v);
    if (e->grid_dirty) (void)e->rebuild_grid_if_dirty(v);
    // A dropped style (a restyle of the table, which drops its subtree's too) is measured.
    bool restyled = e->is_style_unresolved();
    tool::handle<html::style> s = e->get_style(v);
    bool measuring_pass = (e->flags & measuring) != 0;
    // The layout pass that follows the measuring pass of the same layout finds the measures
    // that pass took, unless they depend on the table's width.
    block_table::kept_measures& kept = e->kept;
    bool measured = !measuring_pass && !restyled && kept.fresh && kept.valid &&
                    !kept.edges_use_base && !e->grid_dirty &&
                    kept.column_count == e->columns.size() && kept.style.ptr() == s.ptr() &&
                    e->intrinsic[intrinsic_min_width] != UNDEFINED_SIZE &&
                    e->intrinsic[intrinsic_max_width] != UNDEFINED_SIZE;
    if (!measured && (!(e->layout_flags & layout_width_known) ||
                      e->intrinsic[intrinsic_min_width] == UNDEFINED_SIZE ||
                      e->laid_out_box_size.width != client.width()))
        measure(v, e);
    kept.fresh = measuring_pass && kept.valid;
    if (!measuring_pass) {
        if (!e->is_nested_section()) {
            tool::array<gool::point> before;
            for (const block_table::column_record& column : e->columns)
                before.push(gool::point(column.x, column.width));
            distribute_widths(v, e);
            // What moved gathers over the distributions until the rows are placed (a layout
            // may distribute twice, as when a scroll bar appears).
            int count = e->columns.size();
            if (before.size() != count)
                kept.moved_columns.clear();
            else if (kept.moved_columns.size() != count)
                kept.moved_columns.set_size(count, uint8_t(0));
            kept.widths_kept = kept.moved_columns.size() == count;
            for (int c = 0; c < kept.moved_columns.size(); ++c) {
                uint8_t& moved = kept.moved_columns[c];
                if (before[c].x != e->columns[c].x) moved |= block_table::column_moved;
                if (before[c].y != e->columns[c].width) moved |= block_table::column_resized;
                if (moved) kept.widths_kept = false;
            }
        }
        layout_rows(v, e);
        if (!clips(s->rect.overflow_y))
            e->content_size.height = ll::cache_or_zero(e->intrinsic[intrinsic_height]);
    } else {
        e->content_size.height = e->used_height_in_container(v);
    }
    e->laid_out_box_size = gool::size(client.width(), client.height());
    e->layout_flags |= layout_width_known;
}

void table_layout::height_pass(view* v, block_table* e) {
    place_rows(v, e);
    if (!e->is_nested_section()) {
        // Every row is laid out and placed: the next changes are listed from none.
        block_table::kept_measures& kept = e->kept;
        kept.changed_rows.clear();
        kept.rows_listed = kept.valid;
        kept.remeasured = false;
        kept.moved_columns.clear();
    }
    e->layout_flags |= layout_height_known;
}

// --- Width distribution ---

void table_layout::distribute_widths(view* v, block_table* e) {
    if (e->is_nested_section()) return;
    tool::handle<html::style> s = e->get_style(v);
    int32_t min_content = ll::cache_or_zero(e->intrinsic[intrinsic_min_width]);
    if (e->content_size.width < min_content && !clips(s->rect.overflow_x))
        e->content_size.width = min_content;
    int32_t client_width = e->content_rect(v).width();
    int32_t W = max32(client_width, min_content);
    int count = e->columns.size();
    int64_t hs = e->border_spacing_x(v);
    int64_t A = int64_t(W) - e->right_inset - e->left_inset - (count > 0 ? count - 1 : 0) * hs;
    if (A <= 0) {
        for (int c = 0; c < count; ++c)
            e->columns[c].width = e->columns[c].min_width;
        return;
    }
    int32_t space = bound_extent(A);
    flex_distributor_array d(count);
    for (int c = 0; c < count; ++c) {
        const block_table::column_record& column = e->columns[c];
        const length_value& size = column.size.primary;
        if (size.unit == unit_undefined) {
            d.add(column.min_width, 0, max32(column.max_width, 1), 0);
        } else if (size.unit == unit_percent) {
            // The percentage is the column's width, unless its content needs more: the free
            // space goes to the other columns.
            int32_t w =
                max32(bound_extent(int64_t(size.percent()) * space / 100), column.min_width);
            d.add(w, w, w, 0);
        } else if (size.unit == unit_flex) {
            int32_t w = bound_extent(int64_t(size.value) * space / 100);
            d.add(column.min_width, 0, w, 0);
        } else {
            int32_t w = bound_extent(size.element_pixels_x(e, 0));
            d.add(column.min_width, w, w, 0);
        }
    }
    d.distribute(space, false);
    if (s->chars.direction == direction_rtl) {
        int64_t x = W;
        for (int c = 0; c < count; ++c) {
            block_table::column_record& column = e->columns[c];
            column.width = bound_extent(d[c].result);
            x -= column.width;
            column.x = bound_layout(x);
            x -= hs;
        }
        return;
    }
    int64_t x = 0;
    for (int c = 0; c < count; ++c) {
        block_table::column_record& column = e->columns[c];
        column.width = bound_extent(d[c].result);
        column.x = bound_layout(x);
        x += int64_t(column.width) + hs;
    }
}

// --- Column extremes ---

void cell_tops::add(const block* cell, int32_t value) {
    if (count == most && value <= values[most - 1]) {
        outside = max32(outside, value);
        return;
    }
    if (count == most) outside = max32(outside, values[--count]);
    int at = count++;
    for (; at > 0 && values[at - 1] < value; --at) {
        cells[at] = cells[at - 1];
        values[at] = values[at - 1];
    }
    cells[at] = cell;
    values[at] = value;
}

void cell_tops::change(const block* cell, int32_t value) {
    for (int k = 0; k < count; ++k) {
        if (cells[k] != cell) continue;
        for (int j = k + 1; j < count; ++j) {
            cells[j - 1] = cells[j];
            values[j - 1] = values[j];
        }
        --count;
        break;
    }
    // An unlisted cell's old value stays under the bound, which only grows.
    add(cell, value);
}

bool cell_tops::largest(int32_t& value) const {
    value = count > 0 ? values[0] : 0;
    return value >= outside;
}

// --- Automatic layout: measure ---

namespace {

// A cell of one column adds its outer widths and its width hint to the column; M sums the
// maximum widths' growth, which the column's share records.
// The cell's widths go to the column's extremes x too, when given.
void add_to_column(view* v, block_table_cell* cell, block_table::column_record& column, int64_t& M,
                   column_extremes* x) {
    if (cell->flow_display(v) == display_none) return;
    int32_t outer_min = cell->outer_min_width(v);
    column.min_width = max32(column.min_width, outer_min);
    int32_t outer_max = cell->outer_max_width(v);
    if (x) {
        x->min.add(cell, outer_min);
        x->max.add(cell, outer_max);
        if (outer_min > outer_max) x->known = false;
    }
    if (outer_max > column.max_width) {
        int64_t growth = int64_t(outer_max) - column.max_width;
        M += growth;
        column.max_share += growth;
        column.max_width = outer_max;
    }
    if (column.max_width < column.min_width) column.max_width = column.min_width;
    const size_value& width = resolved_style(cell, v).rect.width;
    if (column.size.is_undefined() && !width.is_undefined())
        column.size = width_hint_of(cell, width);
}

// The table's intrinsic widths from its measured columns, M and the widths of its other
// children (m0, M0).
void take_intrinsic_widths(view* v, block_table* e, int64_t M, int32_t m0, int32_t M0) {
    int count = e->columns.size();
    int64_t hs = e->border_spacing_x(v);
    int64_t P = 0, X = 0, S = 0;
    for (const block_table::column_record& column : e->columns) {
        if (column.size.primary.unit == unit_percent) P += column.size.primary.percent();
        if (column.size.primary.unit == unit_px) X += column.max_width;
        S += column.min_width;
    }
    int64_t G = (count > 0 ? count - 1 : 0) * hs;
    int64_t maximum;
    if (P >= 100)
        maximum = percent_table_maximum;
    else if (P != 0)
        maximum = M > X * 100 / (100 - P) ? M : X * 100 / (100 - P);
    else
        maximum = M > X ? M : X;
    int64_t max_total = maximum + G > M0 ? maximum + G : M0;
    int64_t min_total = S + G > m0 ? S + G : m0;
    e->intrinsic[intrinsic_max_width] =
        bound_extent(int64_t(e->left_inset) + max_total + e->right_inset);
    e->intrinsic[intrinsic_min_width] =
        bound_extent(int64_t(e->left_inset) + min_total + e->right_inset);
}

// A cell whose measures a change dropped (or whose style it dropped) is measured again.
bool cell_changed(const block_table_cell* cell) {
    return cell->is_style_unresolved() || cell->intrinsic[intrinsic_min_width] == UNDEFINED_SIZE ||
           cell->intrinsic[intrinsic_max_width] == UNDEFINED_SIZE;
}

// The position of a row in the walk order of the table: its index and those of the sections
// above it, outermost first; empty when the row is no longer one of the table's.
tool::array<int32_t> walk_position(block_table* e, block_table_row* row) {
    tool::array<int32_t> out;
    block* b = row;
    while (b != e) {
        block* p = b->parent;
        if (!p || p->class_number() != class_table || b->index < 0 ||
            b->index >= p->children.size() || p->children[b->index].ptr() != b) {
            out.clear();
            return out;
        }
        out.push(b->index);
        b = p;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// The rows of the parts listed as changed (a row, or the row of a cell), in walk order and
// each once, and the listed cells, sorted. A listed section or other child whose style stands
// again is passed over, as the walk over every row would pass it; false when one's style is
// dropped, or a row or cell is no longer in the table.
bool listed_rows(block_table* e, const tool::array<tool::handle<block>>& parts,
                 tool::array<block_table_row*>& rows, tool::array<const block*>& cells) {
    struct entry {
        tool::array<int32_t> position;
        block_table_row* row = nullptr;
    };
    tool::array<entry> entries;
    for (const tool::handle<block>& part : parts) {
        block* b = part.ptr();
        if (!b) continue;
        block_table_row* row = as_row(b);
        if (!row && b->class_number() == class_table_cell) {
            row = as_row(b->parent);
            if (!row || row->cell_at(b->index) != b) return false;
            cells.push(b);
        }
        if (!row) {
            if (b->is_style_unresolved()) return false;
            continue;
        }
        entry x;
        x.position = walk_position(e, row);
        if (x.position.is_empty()) return false;
        x.row = row;
        entries.push(x);
    }
    std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) {
        return std::lexicographical_compare(a.position.begin(), a.position.end(),
                                            b.position.begin(), b.position.end());
    });
    for (const entry& x : entries)
        if (rows.is_empty() || rows.last() != x.row) rows.push(x.row);
    std::sort(cells.begin(), cells.end());
    return true;
}

// Whether no section between the row and the table has its style dropped.
bool sections_resolved(block_table* e, block_table_row* row) {
    for (block* section = row->parent; section && section != e; section = section->parent)
        if (section->is_style_unresolved()) return false;
    return true;
}

#ifndef NDEBUG
// Visits the table's rows in walk order; false, stopping there, when a part that is no row has
// its style dropped or the visit answers false.
template <class Visit>
bool visit_rows(block_table* e, Visit visit) {
    table_walker walk(e);
    for (block* item = walk.next(); item; item = walk.next()) {
        block_table_row* row = as_row(item);
        if (!row) {
            if (item->is_style_unresolved()) return false;
            continue;
        }
        if (!visit(row)) return false;
    }
    return true;
}

// What the search over every row would find (a dropped style of a row, section or other
// child, a cell changed or spanning columns) lies in the listed rows.
bool all_changes_listed(block_table* e, const tool::array<block_table_row*>& rows) {
    tool::array<block_table_row*> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    return visit_rows(e, [&](block_table_row* row) {
        if (!sections_resolved(e, row)) return false;
        bool changed = row->is_style_unresolved();
        for (int c = 0; c < row->children.size() && !changed; ++c)
            if (block_table_cell* cell = row->cell_at(c))
                changed = cell_changed(cell) || cell->column_span() > 1;
        return !changed || std::binary_search(sorted.begin(), sorted.end(), row);
    });
}
#endif

// Width-passes the changed cells of displayed rows as the walk over the columns would, each
// row's box edges computed before its first changed cell; used when no row itself changed.
void pass_changed_cells(view* v, block_table* e, const tool::array<block_table_cell*>& cells) {
    const uint32_t measuring_flag = e->flags & measuring;
    block* touched = nullptr;
    for (block_table_cell* cell : cells) {
        block* row = cell->parent;
        if (display_unset(resolved_style(row, v).rect)) continue;
        if (row != touched) {
            if (touched) touched->flags &= ~uint32_t(measuring);
            row->compute_box_edges(v, e->content_size.width, e->content_size.height);
            row->flags = (row->flags & ~uint32_t(measuring)) | measuring_flag;
            touched = row;
        }
        (void)cell->width_pass(v, e->content_size.width, e->content_size.height);
    }
    if (touched) touched->flags &= ~uint32_t(measuring);
}

#ifndef NDEBUG
// The given columns' minimum and maximum widths and shares are those a walk over every row
// finds.
bool columns_match_a_walk(view* v, block_table* e, const tool::array<uint8_t>& columns) {
    int count = e->columns.size();
    tool::array<block_table::column_record> walked;
    walked.set_size(count, block_table::column_record());
    int64_t M = 0;
    bool visited = visit_rows(e, [&](block_table_row* row) {
        if (display_unset(resolved_style(row, v).rect)) return true;
        for (int c = 0; c < row->children.size() && c < count; ++c)
            if (block_table_cell* cell = row->cell_at(c))
                add_to_column(v, cell, walked[c], M, nullptr);
        return true;
    });
    if (!visited) return true;
    for (int c = 0; c < count; ++c) {
        const block_table::column_record& a = walked[c];
        const block_table::column_record& b = e->columns[c];
        if (!columns[c]) continue;
        if (a.min_width != b.min_width || a.max_width != b.max_width || a.max_share != b.max_share)
            return false;
    }
    return true;
}
#endif

// The column's widths from its extremes after the changed cells (passed already) took their
// new widths, without a walk over its other cells: true, with the column and M updated. The
// walk gives the same: with no width hint and every counted cell's minimum within its
// maximum, the column's minimum and maximum are the largest of its cells' and its share of M
// is its maximum. False (the extremes then left to the walk) when a changed cell sets a width
// or its minimum exceeds its maximum, or the tops no longer show the largest value.
bool take_extremes(view* v, int c, block_table::column_record& column, column_extremes& x,
                   const tool::array<block_table_cell*>& cells, int64_t& M) {
    if (!x.known || !column.size.is_undefined() || column.max_share != column.max_width)
        return false;
    for (block_table_cell* cell : cells) {
        if (cell->index != c) continue;
        int32_t cell_min = 0, cell_max = 0;
        if (!display_unset(resolved_style(cell->parent, v).rect) &&
            cell->flow_display(v) != display_none) {
            if (!resolved_style(cell, v).rect.width.is_undefined()) return false;
            cell_min = cell->outer_min_width(v);
            cell_max = cell->outer_max_width(v);
            if (cell_min > cell_max) return false;
        }
        x.min.change(cell, cell_min);
        x.max.change(cell, cell_max);
    }
    int32_t least = 0, most = 0;
    if (!x.min.largest(least) || !x.max.largest(most)) return false;
    M += int64_t(most) - column.max_share;
    column.min_width = least;
    column.max_width = most;
    column.max_share = most;
    return true;
}

// The measure after some cells changed, when the table kept its last full measure: the
// columns of the changed cells are measured again over all rows, the other columns and the
// unchanged cells keep their measures. A listed row or cell is changed when its style or
// measures are dropped; as a style may have been resolved again since it was dropped, a
// listed cell is changed in any case, and a listed row when it was shown or hidden since the
// last measure (hidden_rows, which this updates). False, with nothing changed, when the table
// must be measured in full: no kept measure, another table style or column count, a base that
// the edges depend on changed, a changed cell that spans columns or depends on the base, a
// changed section or other child, or more changed parts than the table lists.
bool remeasure_changed_columns(view* v, block_table* e, tool::array<column_extremes>& extremes,
                               tool::array<const block*>& hidden_rows) {
    block_table::kept_measures& kept = e->kept;
    if (!kept.valid || e->grid_dirty) return false;
    int count = e->columns.size();
    if (count != kept.column_count) return false;
    tool::handle<html::style> s = e->get_style(v);
    if (s.ptr() != kept.style.ptr()) return false;
    if (kept.edges_use_base &&
        (e->content_size.width != kept.width_base || e->content_size.height != kept.height_base))
        return false;

    // The parts listed since the last measure are taken before any is measured again (which
    // may list them anew). Without the list, a part whose style was resolved again since it
    // was dropped could not be found.
    tool::array<tool::handle<block>> parts;
    parts.swap(kept.changed_parts);
    bool overflow = kept.parts_overflow;
    kept.parts_overflow = false;
    tool::array<block_table_row*> rows;
    tool::array<const block*> listed_cells;
    if (overflow || !listed_rows(e, parts, rows, listed_cells)) return false;
    assert(all_changes_listed(e, rows) && "a changed row or cell of the table was not listed");

    tool::array<uint8_t> dirty;
    dirty.set_size(count, uint8_t(0));
    tool::array<block*> changed_rows;
    tool::array<block_table_cell*> changed_cells;
    // The rows shown or hidden since the last measure.
    tool::array<const block*> toggled;
    // One row's part of the search: a changed row dirties every column, a changed cell its
    // own; false when the table must be measured in full.
    auto visit_row = [&](block_table_row* row) {
        bool row_changed = row->is_style_unresolved();
        tool::handle<html::style> row_style = row->get_style(v);
        bool hidden = display_unset(row_style->rect);
        if (hidden != std::binary_search(hidden_rows.begin(), hidden_rows.end(), row)) {
            toggled.push(row);
            row_changed = true;
        }
        if (row_changed) {
            if (ll::box_depends_on_base(row_style->rect)) return false;
            changed_rows.push(row);
            for (int c = 0; c < count; ++c)
                dirty[c] = 1;
        }
        for (int c = 0; c < row->children.size() && c < count; ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!cell) continue;
            if (cell->column_span() > 1) return false;
            if (!row_changed && !cell_changed(cell) &&
                !std::binary_search(listed_cells.begin(), listed_cells.end(), cell))
                continue;
            if (ll::box_depends_on_base(cell->get_style(v)->rect)) return false;
            changed_cells.push(cell);
            dirty[c] = 1;
        }
        return true;
    };

    for (block_table_row* row : rows)
        if (!sections_resolved(e, row) || !visit_row(row)) return false;
    if (!toggled.is_empty()) {
        for (const block* row : toggled)
            if (!hidden_rows.remove_value(row)) hidden_rows.push(row);
        std::sort(hidden_rows.begin(), hidden_rows.end());
    }

    int64_t M = kept.max_sum;
    // Without a changed row the changed cells are passed first, and a column they widen needs
    // no walk; the walk takes the other dirty columns.
#ifndef NDEBUG
    const tool::array<uint8_t> measured(dirty);
#endif
    bool passed_ahead = changed_rows.is_empty();
    if (passed_ahead) pass_changed_cells(v, e, changed_cells);
    if (extremes.size() != count) extremes.set_size(count, column_extremes());
    bool walk = !changed_rows.is_empty();
    for (int c = 0; c < count; ++c) {
        if (!dirty[c]) continue;
        block_table::column_record& column = e->columns[c];
        if (passed_ahead && take_extremes(v, c, column, extremes[c], changed_cells, M)) {
            dirty[c] = 0;
            continue;
        }
        walk = true;
        M -= column.max_share;
        column.min_width = 0;
        column.max_width = 0;
        column.max_share = 0;
        column.size.clear();
        extremes[c] = column_extremes();
        extremes[c].known = true;
    }
    if (walk) {
        const uint32_t measuring_flag = e->flags & measuring;
        int next_row = 0, next_cell = 0;
        table_walker again(e);
        for (block* item = again.next(); item; item = again.next()) {
            block_table_row* row = as_row(item);
            if (!row) continue;
            bool row_changed = next_row < changed_rows.size() && changed_rows[next_row] == row;
            if (row_changed) ++next_row;
            if (display_unset(resolved_style(row, v).rect)) {
                while (next_cell < changed_cells.size() && changed_cells[next_cell]->parent == row)
                    ++next_cell;
                continue;
            }
            bool touched = false;
            for (int c = 0; c < row->children.size() && c < count; ++c) {
                if (!dirty[c]) continue;
                block_table_cell* cell = row->cell_at(c);
                if (!cell) continue;
                if (!passed_ahead && next_cell < changed_cells.size() &&
                    changed_cells[next_cell] == cell) {
                    ++next_cell;
                    if (!touched) {
                        row->compute_box_edges(v, e->content_size.width, e->content_size.height);
                        row->flags = (row->flags & ~uint32_t(measuring)) | measuring_flag;
                        touched = true;
                    }
                    (void)cell->width_pass(v, e->content_size.width, e->content_size.height);
                }
                add_to_column(v, cell, e->columns[c], M, &extremes[c]);
            }
            if (row_changed && !touched)
                row->compute_box_edges(v, e->content_size.width, e->content_size.height);
            row->flags &= ~uint32_t(measuring);
        }
        for (int c = 0; c < count; ++c)
            if (dirty[c] && !e->columns[c].size.is_undefined()) extremes[c].known = false;
    }
    assert(columns_match_a_walk(v, e, measured) && "a column measured again differs from a walk");
    take_intrinsic_widths(v, e, M, 0, 0);
    for (block* row : changed_rows)
        kept.changed_rows.push(tool::handle<block>(row));
    for (block_table_cell* cell : changed_cells)
        if (kept.changed_rows.is_empty() || kept.changed_rows.last().ptr() != cell->parent)
            kept.changed_rows.push(tool::handle<block>(cell->parent));
    kept.remeasured = true;
    kept.max_sum = M;
    kept.min_width = e->intrinsic[intrinsic_min_width];
    kept.max_width = e->intrinsic[intrinsic_max_width];
    return true;
}

} // namespace

void table_layout::measure(view* v, block_table* e) {
    if (e->is_nested_section()) {
        e->intrinsic[intrinsic_min_width] = 0;
        e->intrinsic[intrinsic_max_width] = 0;
        return;
    }
    if (remeasure_changed_columns(v, e, extremes_, hidden_rows_)) return;
    e->kept.valid = false;
    e->kept.changed_rows.clear();
    e->kept.rows_listed = false;
    e->kept.changed_parts.clear();
    e->kept.listing_parts = true;
    e->kept.parts_overflow = false;
    bool edges_use_base = false, other_children = false;
    for (block_table::column_record& column : e->columns) {
        column.min_width = 0;
        column.max_width = 0;
        column.width = 0;
        column.size.clear();
        column.empty = 0;
        column.max_share = 0;
    }
    e->left_inset = 0;
    e->right_inset = 0;
    int count = e->columns.size();
    int64_t hs = e->border_spacing_x(v);
    int64_t M = 0;
    int32_t m0 = 0, M0 = 0;
    const uint32_t measuring_flag = e->flags & measuring;
    tool::array<block_table_cell*> deferred;
    extremes_.clear();
    extremes_.set_size(count, column_extremes());
    hidden_rows_.clear();
    for (column_extremes& x : extremes_)
        x.known = true;

    table_walker walk(e);
    block* previous_parent = nullptr;
    for (block* item = walk.next(); item; item = walk.next()) {
        tool::handle<html::style> item_style = item->get_style(v);
        if (display_unset(item_style->rect)) {
            if (as_row(item)) hidden_rows_.push(item);
            continue;
        }
        item->compute_box_edges(v, e->content_size.width, e->content_size.height);
        item->flags = (item->flags & ~uint32_t(measuring)) | measuring_flag;
        if (ll::box_depends_on_base(item_style->rect)) edges_use_base = true;
        block_table_row* row = as_row(item);
        if (!row) {
            m0 = item->min_outer_width(v);
            M0 = item->max_outer_width(v);
            other_children = true;
            continue;
        }
        if (row->parent != previous_parent) {
            previous_parent = row->parent;
            if (previous_parent && previous_parent->class_number() == class_table) {
                // The frames of the sections between the row and the table.
                for (block* section = previous_parent; section && section != e;
                     section = section->parent) {
                    section->compute_box_edges(v, e->content_size.width, e->content_size.height);
                    if (ll::box_depends_on_base(resolved_style(section, v).rect))
                        edges_use_base = true;
                }
                int left = 0, right = 0;
                static_cast<block_table*>(previous_parent)->section_frame(left, right);
                e->left_inset = max32(e->left_inset, left);
                e->right_inset = max32(e->right_inset, right);
            }
        }
        for (int c = 0; c < row->children.size() && c < count; ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!cell) continue;
            (void)cell->width_pass(v, e->content_size.width, e->content_size.height);
            if (!edges_use_base && ll::box_depends_on_base(resolved_style(cell, v).rect))
                edges_use_base = true;
            if (cell->column_span() > 1) {
                deferred.push(cell);
                continue;
            }
            add_to_column(v, cell, e->columns[c], M, &extremes_[c]);
        }
        row->flags &= ~uint32_t(measuring);
    }
    for (int c = 0; c < count; ++c)
        if (!e->columns[c].size.is_undefined()) extremes_[c].known = false;

    for (int k = deferred.size() - 1; k >= 0; --k) {
        block_table_cell* cell = deferred[k];
        if (cell->flow_display(v) == display_none) continue;
        int c0 = cell->index;
        int span = cell->column_span();
        if (c0 + span > count) span = count - c0;
        if (span < 1) continue;
        int64_t gaps = (span - 1) * hs;
        int64_t need_min = cell->outer_min_width(v) - gaps;
        int64_t need_max = cell->outer_max_width(v) - gaps;
        int64_t sum_min = 0, sum_max = 0;
        bool sized = false;
        for (int c = c0; c < c0 + span; ++c) {
            sum_min += e->columns[c].min_width;
            sum_max += e->columns[c].max_width;
            if (!e->columns[c].size.is_undefined()) sized = true;
        }
        if (sum_min < need_min) {
            int64_t extra = need_min - sum_min;
            int64_t total = sum_min + sum_max > span ? sum_min + sum_max : span;
            for (int c = c0; c < c0 + span && extra > 0 && total > 0; ++c) {
                block_table::column_record& column = e->columns[c];
                int64_t w = int64_t(column.min_width) + column.max_width;
                if (w < 1) w = 1;
                int64_t add = c == c0 + span - 1 ? extra : w * extra / total;
                column.min_width = bound_extent(int64_t(column.min_width) + add);
                extra -= add;
                total -= w;
            }
            if (extra > 0) {
                block_table::column_record& last = e->columns[c0 + span - 1];
                last.min_width = bound_extent(int64_t(last.min_width) + extra);
            }
        }
        if (sum_max < need_max) {
            int64_t extra = need_max - sum_max;
            int64_t total = sum_max > span ? sum_max : span;
            for (int c = c0; c < c0 + span && extra > 0 && total > 0; ++c) {
                block_table::column_record& column = e->columns[c];
                int64_t w = column.max_width < 1 ? 1 : column.max_width;
                int64_t add = c == c0 + span - 1 ? extra : w * extra / total;
                column.max_width = bound_extent(int64_t(column.max_width) + add);
                M += add;
                extra -= add;
                total -= w;
            }
            if (extra > 0) {
                block_table::column_record& last = e->columns[c0 + span - 1];
                last.max_width = bound_extent(int64_t(last.max_width) + extra);
                M += extra;
            }
        }
        const size_value& width = resolved_style(cell, v).rect.width;
        bool width_defined =
            !width.is_undefined() && (width.primary.unit != unit_calc || width.primary.value == 0);
        if (!sized && width_defined) {
            int64_t rest = share_value(width.primary);
            for (int c = c0, left = span; c < c0 + span; ++c, --left) {
                int64_t share = rest / left;
                rest -= share;
                e->columns[c].size.clear();
                e->columns[c].size.primary = with_share(width.primary, int32_t(share));
            }
        }
    }

    take_intrinsic_widths(v, e, M, m0, M0);

    // Without spanning cells or other children the columns are sums of their own cells, so
    // a later measure may take again only the columns whose cells changed.
    if (!deferred.is_empty() || other_children) return;
    std::sort(hidden_rows_.begin(), hidden_rows_.end());
    block_table::kept_measures& kept = e->kept;
    kept.valid = true;
    kept.edges_use_base = edges_use_base;
    kept.width_base = e->content_size.width;
    kept.height_base = e->content_size.height;
    kept.column_count = count;
    kept.min_width = e->intrinsic[intrinsic_min_width];
    kept.max_width = e->intrinsic[intrinsic_max_width];
    kept.max_sum = M;
    kept.style = e->get_style(v);
    kept.remeasured = true;
}

// --- Automatic layout: rows at the column widths ---

namespace {

// The rows of this table element whose cells the measure of this layout found changed, when
// only they need a layout: the outermost table measured only some columns again and kept its
// column widths, the element kept its last row layout at the same width, and each changed
// row is rendered and holds no cell spanning rows. False when every row is laid out.
bool changed_rows_of(view* v, block_table* e, int32_t W, tool::array<block_table_row*>& rows) {
    block_table* outer = e->outermost_table();
    const block_table::kept_measures& measures = outer->kept;
    if (!measures.valid || !measures.rows_listed || !measures.remeasured) return false;
    const block_table::kept_rows& kept = e->rows_kept;
    if (!kept.valid) return false;
    // Columns that changed their widths or moved are followed cell by cell, the rows taking
    // the table's width.
    if (measures.widths_kept ? kept.width != W
                             : measures.moved_columns.size() != outer->columns.size())
        return false;
    for (const tool::handle<block>& listed : measures.changed_rows) {
        block* b = listed.ptr();
        if (!b || b->parent != e) continue;
        block_table_row* row = as_row(b);
        if (!row || b->index < 0 || b->index >= e->children.size() ||
            e->children[b->index].ptr() != b || !is_rendered(v, row))
            return false;
        for (int c = 0; c < row->children.size(); ++c)
            if (block_table_cell* cell = row->cell_at(c); cell && cell->row_span() > 1)
                return false;
        rows.push(row);
    }
    return true;
}

// Where a table element's cells go: at the outermost table's columns, over the heights of
// the element's rows they span.
struct cell_placement {
    cell_placement(view* v, block_table* e)
        : v(v), e(e), outer(e->outermost_table()), xo(e->section_x_offset()),
          hs(e->border_spacing_x(v)), vs(e->border_spacing_y(v)),
          rtl(resolved_style(outer, v).chars.direction == direction_rtl) {}

    // Places the cell of row i at column c with its outer top at y, sized over the columns
    // and rows it spans; a cell laid out at that size before, its content unchanged since,
    // only moves.
    void place(block_table_cell* cell, int i, int c, int64_t y) const {
        int count = outer->columns.size();
        int N = e->children.size();
        int span = cell->column_span();
        int last = c + span - 1 < count ? c + span - 1 : count - 1;
        int64_t x = int64_t(outer->columns[rtl ? last : c].x) + xo;
        int64_t h = 0;
        int end = i + cell->row_span() < N ? i + cell->row_span() : N;
        for (int r = i; r < end; ++r) {
            if (r > i) h += vs;
            if (block* b = e->children[r].ptr()) h += b->content_size.height;
        }
        int32_t w = cell_width_across(outer, c, span, int32_t(hs));
        cell->set_content_origin_from_outer(gool::point(bound_layout(x), bound_layout(y)));
        cell->set_content_size_from_outer(gool::size(w, bound_extent(h)));
        if (!laid_out_at_its_size(v, cell)) cell->set_height(v, cell->content_size.height);
    }

    view* v;
    block_table* e;
    block_table* outer;
    int32_t xo;
    int64_t hs;
    int64_t vs;
    bool rtl;
};

// Fetches into the cache, some rows ahead of a walk that places the moved columns' cells and
// lays out again the resized columns' ones, the records the walk reads there. Each record's
// address is read from the one before it, so each shorter distance reaches one link further:
// the row, its slots, its cells, a resized cell's children, their paragraphs, and the
// paragraphs' lines, runs and text. Reaching a row, the walk finds them in the cache instead
// of waiting on memory at each link. Prefetches are hints: a slot or child of another kind
// than the walk expects only costs a fetch.
class cells_ahead {
public:
    cells_ahead(block_table* e, const tool::array<uint8_t>& moved) : e_(e) {
        for (int c = 0; c < moved.size(); ++c) {
            if (!moved[c]) continue;
            columns_.push(c);
            if (moved[c] & block_table::column_resized) resized_.push(c);
        }
    }

    // Called at row i of the walk, in order.
    void fetch_for(int i) const {
        fetch_row(row_at(i + 7));
        fetch_slots(row_at(i + 6));
        fetch_cells(row_at(i + 5));
        fetch_cell_children(row_at(i + 3));
        fetch_paragraphs(row_at(i + 2));
        fetch_paragraph_parts(row_at(i + 1));
    }

private:
    // The empty statement that must stay keeps a loop that only fetches: without it the
    // compiler drops such a loop whole, as one that does nothing.
    static void fetch(const void* p) {
        __builtin_prefetch(p);
        asm volatile("" : : "r"(p));
    }
    // The array's block, its header with its first elements.
    template <class A>
    static void fetch_block(const A& a) {
        if (const void* first = a.begin()) fetch(static_cast<const char*>(first) - 8);
    }

    block* row_at(int i) const { return i < e_->children.size() ? e_->children[i].ptr() : nullptr; }
    // A row's slot of a column: the cell there, or null.
    static block* slot(block* row, int c) {
        return c < row->children.size() ? row->children[c].ptr() : nullptr;
    }
    // The first child of a resized column's cell in the row.
    block* first_child(block* row, int c) const {
        block* cell = slot(row, c);
        return cell && cell->children.size() > 0 ? cell->children[0].ptr() : nullptr;
    }

    void fetch_row(block* row) const {
        if (!row) return;
        fetch(row);
        fetch(&row->content_size);
        fetch(&row->children);
    }
    void fetch_slots(block* row) const {
        if (row) fetch_block(row->children);
    }
    // What a move reads and writes of a cell (its class, edges, origin and size), and what a
    // relayout at a new width reads of a resized one.
    void fetch_cells(block* row) const {
        if (!row) return;
        for (int c : columns_) {
            block* cell = slot(row, c);
            if (!cell) continue;
            fetch(cell);
            fetch(&cell->paddings);
            fetch(&cell->content_size);
        }
        for (int c : resized_) {
            block* cell = slot(row, c);
            if (!cell) continue;
            fetch(&cell->style);
            fetch(&cell->children);
            fetch(&cell->layout_flags);
        }
    }
    void fetch_cell_children(block* row) const {
        if (!row) return;
        for (int c : resized_)
            if (block* cell = slot(row, c)) fetch_block(cell->children);
    }
    // A paragraph's record whole: its relayout reads fields of every part of it.
    void fetch_paragraphs(block* row) const {
        if (!row) return;
        for (int c : resized_) {
            block* child = first_child(row, c);
            if (!child) continue;
            // Each cache line the record covers, wherever it starts within one.
            uintptr_t start = reinterpret_cast<uintptr_t>(child);
            for (uintptr_t at = 0; at < sizeof(para) + 64; at += 64)
                fetch(reinterpret_cast<const void*>(start + at));
        }
    }
    void fetch_paragraph_parts(block* row) const {
        if (!row) return;
        for (int c : resized_) {
            block* child = first_child(row, c);
            if (!child || !child->is_para()) continue;
            para* p = static_cast<para*>(child);
            fetch_block(p->lines);
            fetch_block(p->runs);
            fetch_block(p->text);
        }
    }

    block_table* e_;
    tool::array<int> columns_; // the columns that moved or changed width
    tool::array<int> resized_; // those that changed width
};

// Lays out again at their new widths the row's cells in the columns that changed width, and
// places the cells of the columns that moved or changed width, in a layout where no cell spans
// rows or columns; true when the row's height may have changed with them instead: a cell's
// minimum height changed (or is answered by a behaviour), so the row is laid out again whole
// and placed with the rows. Otherwise the row keeps its height and its cells their heights,
// and they take their places now, at the row's top (which the placement moves with the row
// when a row above it changes height): a cell of a column that only moved, or one laid out
// again at its height, only moves.
// memo: one for the rows of this layout.
bool resize_and_place_cells(view* v, block_table_row* row, int i, const cell_placement& at,
                            const tool::array<uint8_t>& moved,
                            flow_layout::width_relayout_memo& memo) {
    const tool::array<block_table::column_record>& columns = at.outer->columns;
    for (int c = 0; c < row->children.size() && c < moved.size(); ++c) {
        if (!moved[c]) continue;
        block_table_cell* cell = row->cell_at(c);
        if (!cell) continue;
        assert(block_table_cell::is_origin(cell, i, c) && cell->column_span() == 1 &&
               cell->row_span() == 1 && "a row laid out in part holds no spanning cell");
        // A row whose height is no longer the one its cells were placed at (the view moved
        // it and laid it out on its own) is laid out again whole.
        if (cell->outer_height() != row->content_size.height) return true;
        gool::point origin(bound_layout(int64_t(columns[c].x) + at.xo), row->content_origin.y);
        if (moved[c] & block_table::column_resized) {
            int32_t before = cell->intrinsic[intrinsic_height];
            gool::size outer(columns[c].width, cell->outer_height());
            cell->set_content_size_from_outer(outer);
            // A row's cell is its own formatting root (one with floats is laid out whole).
            assert(cell->parent == row && "a row's slot holds a cell of the row");
            memo.context = cell;
            flow_layout* manager = cell->layout_manager.ptr();
            if (!manager || !manager->relayout_width_keeping_heights(v, cell, &memo)) {
                // Laid out as the first layout lays it out, then placed.
                cell->set_content_size_from_outer(gool::size(outer.width, 0));
                cell->layout_content_if_needed(v);
                if (cell->behaviors || before == UNDEFINED_SIZE ||
                    cell->intrinsic[intrinsic_height] != before)
                    return true;
                at.place(cell, i, c, origin.y);
                continue;
            }
        }
        cell->set_content_origin_from_outer(origin);
        assert(laid_out_at_its_size(v, cell) && cell->outer_width() == columns[c].width &&
               cell->outer_height() == row->content_size.height &&
               "a cell that only moves keeps its size and layout");
    }
    return false;
}

// Changed rows that take their minimum heights: no height of their own, no clipping, no
// maximum height.
bool all_plain(view* v, const tool::array<block_table_row*>& rows) {
    for (block_table_row* row : rows) {
        const rect_style& r = resolved_style(row, v).rect;
        if (!row->height_spec.is_undefined() || clips(r.overflow_y) || !r.max_height.is_undefined())
            return false;
    }
    return true;
}

} // namespace

void table_layout::layout_rows(view* v, block_table* e) {
    block_table* outer = e->outermost_table();
    int32_t W =
        max32(e->content_rect(v).width(), ll::cache_or_zero(e->intrinsic[intrinsic_min_width]));
    int64_t hs = e->border_spacing_x(v);
    int64_t vs = e->border_spacing_y(v);
    int count = outer->columns.size();
    int N = e->children.size();
    int64_t T = 0;
    int K = 0;
    // The height attributes of cells count the table's cell padding and border twice.
    int64_t hint_frame = 0;
    if (outer->cellpadding.primary.unit == unit_px) hint_frame += outer->cellpadding.primary.value;
    if (outer->border.primary.unit == unit_px) hint_frame += outer->border.primary.value;
    hint_frame *= 2;
    tool::array<block_table_cell*> deferred;

    // Lays out the row's cells at the column widths; the row's height in the table.
    auto lay_out_row = [&](block_table_row* row) -> int32_t {
        row->intrinsic[intrinsic_height] = UNDEFINED_SIZE;
        bool rendered = is_rendered(v, row);
        if (!rendered) {
            row->height_spec = size_value::from_pixels(0);
            ++K;
        } else {
            const size_value& height = resolved_style(row, v).rect.height;
            if (height.is_undefined())
                row->height_spec.clear();
            else if (ll::is_flex(height) || ll::is_percent(height))
                row->height_spec = height;
            else
                row->height_spec = size_value::from_pixels(height_of_spec(row, height));
        }
        for (int c = 0; c < row->children.size() && c < count; ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!cell) continue;
            int32_t w = cell_width_across(outer, c, cell->column_span(), int32_t(hs));
            cell->set_content_size_from_outer(gool::size(w, 0));
            // A row not rendered is never placed, so its cells keep the height their layout
            // gives them: each row layout lays them out as a first layout does.
            if (!rendered) cell->layout_flags &= ~uint32_t(layout_width_known);
            cell->layout_content_if_needed(v);
            if (cell->row_span() > 1) {
                deferred.push(cell);
                continue;
            }
            int32_t h = cell->outer_min_height(v);
            if (rendered && minimum_height(row) < h) {
                row->intrinsic[intrinsic_height] = h;
                row->content_size.height = h;
            }
            if (row->height_spec.is_undefined() && !cell->height_hint.is_undefined()) {
                if (cell->height_hint.primary.unit == unit_px)
                    row->height_spec = size_value::from_pixels(
                        bound_extent(int64_t(cell->height_hint.primary.value) + hint_frame));
                else
                    row->height_spec = cell->height_hint;
            }
        }
        // A row without cells has a minimum height of 0, so the height pass needs no second
        // row layout for it.
        if (row->intrinsic[intrinsic_height] == UNDEFINED_SIZE)
            row->intrinsic[intrinsic_height] = 0;
        row->laid_out_box_size = row->content_size;
        row->layout_flags |= layout_width_known | layout_height_known;
        int32_t height = max32(minimum_height(row), height_of_spec(row, row->height_spec));
        row->content_size.height = height;
        return height;
    };

    // Only some rows' cells changed (and perhaps some columns' widths): those rows are laid
    // out again and the others keep their heights. The last placement gave each row its
    // minimum height, which the row's own measures (dropped with the change) are not needed
    // for.
    tool::array<block_table_row*> changed;
    block_table::kept_rows& kept = e->rows_kept;
    if (kept.placed && kept.plain && changed_rows_of(v, e, W, changed)) {
        int64_t total = kept.total;
        auto lay_out_again = [&](block_table_row* row) {
            total -= row->content_size.height;
            row->content_size = gool::size(W, 0);
            total += lay_out_row(row);
        };
        for (block_table_row* row : changed)
            lay_out_again(row);
        if (!outer->kept.widths_kept) {
            // The other rows take the table's width, lay out again only their cells that
            // changed width and place the cells that moved or changed width; a row whose
            // height may change with them is laid out again whole.
            const tool::array<uint8_t>& moved = outer->kept.moved_columns;
            cell_placement at(v, e);
            flow_layout::width_relayout_memo memo;
            cells_ahead ahead(e, moved);
            int next = 0;
            for (int i = 0; i < N; ++i) {
                ahead.fetch_for(i);
                block_table_row* row = as_row(e->children[i].ptr());
                if (!row) continue;
                if (next < changed.size() && changed[next] == row) {
                    ++next;
                    continue;
                }
                row->content_size.width = W;
                row->laid_out_box_size.width = W;
                if (!resize_and_place_cells(v, row, i, at, moved, memo)) continue;
                lay_out_again(row);
                memo.plain_child_style = nullptr; // a full layout may resolve styles
                // Kept until the rows are placed, over the layouts before that.
                if (kept.resized_first < 0 || i < kept.resized_first) kept.resized_first = i;
                if (i > kept.resized_last) kept.resized_last = i;
            }
            kept.width = W;
        }
        kept.total = total;
        int32_t height = bound_extent(total + (N > 0 ? N - 1 : 0) * vs);
        e->intrinsic[intrinsic_height] = height;
        e->intrinsic[intrinsic_fourth] = height;
        return;
    }
    bool other_children = false;

    for (int i = 0; i < N; ++i) {
        block* child = e->children[i].ptr();
        if (!child) continue;
        child->content_size = gool::size(W, 0);
        block_table_row* row = as_row(child);
        if (!row) {
            other_children = true;
            if (!is_rendered(v, child)) continue;
            // A section lays its rows out at the columns even when its own width stayed.
            if (child->class_number() == class_table)
                child->layout_content(v);
            else
                child->layout_content_if_needed(v);
            child->content_size.height = child->used_height_in_container(v);
            T += child->content_size.height;
            continue;
        }
        T += lay_out_row(row);
    }

    for (int k = deferred.size() - 1; k >= 0; --k) {
        block_table_cell* cell = deferred[k];
        if (!cell->parent || cell->parent->parent != e) continue;
        int r0 = cell->parent->index;
        int end = r0 + cell->row_span() < N ? r0 + cell->row_span() : N;
        int n = end - r0;
        if (n < 1) continue;
        int64_t need = int64_t(cell->outer_min_height(v)) - (n - 1) * vs;
        for (int r = r0; r < end; ++r)
            if (block* b = e->children[r].ptr()) need -= minimum_height(b);
        if (need <= 0) continue;
        for (int r = r0; r < end; ++r, --n) {
            int64_t share = need / n;
            need -= share;
            block* b = e->children[r].ptr();
            if (!b) continue;
            b->content_size.height = bound_extent(int64_t(b->content_size.height) + share);
            b->intrinsic[intrinsic_height] = bound_extent(minimum_height(b) + share);
            T += share;
        }
    }

    int64_t gaps = (N > 0 ? N - 1 : 0) * vs;
    if (K > 0) gaps -= (K - 1) * vs;
    int32_t height = bound_extent(T + gaps);
    e->intrinsic[intrinsic_height] = height;
    e->intrinsic[intrinsic_fourth] = height;
    // Rows alone, none spanning rows and all rendered: a later layout may lay out only the
    // rows whose cells changed.
    kept.valid = deferred.is_empty() && K == 0 && !other_children;
    kept.placed = false;
    kept.total = T;
    kept.width = W;
    kept.resized_first = kept.resized_last = -1;
}

// --- Automatic layout: placing rows and cells at the final height ---

void table_layout::place_rows(view* v, block_table* e) {
    tool::handle<html::style> s = e->get_style(v);
    block_table* outer = e->outermost_table();
    gool::rect client = e->content_rect(v);
    int32_t content_height = ll::cache_or_zero(e->intrinsic[intrinsic_height]);
    int32_t H;
    if (!clips(s->rect.overflow_y)) {
        H = max32(e->content_size.height, content_height);
        e->content_size.height = H;
    } else {
        H = client.height();
    }
    int N = e->children.size();
    cell_placement at(v, e);
    int64_t vs = at.vs;
    int64_t A = int64_t(H) - (N > 0 ? N - 1 : 0) * vs;
    int32_t W = max32(client.width(), ll::cache_or_zero(e->intrinsic[intrinsic_min_width]));
    int count = outer->columns.size();

    // Places the row at y and its cells.
    auto place_row = [&](block_table_row* row, int i, int64_t y) {
        row->content_origin = gool::point(at.xo, bound_layout(y));
        for (int c = 0; c < row->children.size() && c < count; ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (block_table_cell::is_origin(cell, i, c)) at.place(cell, i, c, y);
        }
        row->laid_out_box_size = row->content_size;
        row->layout_flags |= layout_width_known | layout_height_known;
    };

    // The last placement gave every row its minimum height and the table has no more height
    // now: the changed rows (and those whose height a change of column widths changed) take
    // their new minimum heights, and rows move from the first changed one down to the first
    // one that stands where it stood. The row layout placed the cells of moved or resized
    // columns in the other rows.
    block_table::kept_rows& kept = e->rows_kept;
    tool::array<block_table_row*> changed;
    if (kept.placed && kept.plain && !clips(s->rect.overflow_y) && H == content_height &&
        changed_rows_of(v, e, W, changed) && all_plain(v, changed)) {
        bool columns_moved = !outer->kept.widths_kept;
        int first = N, last = -1;
        if (!changed.is_empty()) {
            first = changed[0]->index;
            last = changed.last()->index;
        }
        if (kept.resized_first >= 0 && kept.resized_last < N) {
            first = std::min(first, int(kept.resized_first));
            last = std::max(last, int(kept.resized_last));
        }
        if (first == N && !columns_moved) return;
        for (block_table_row* row : changed)
            row->content_size.height = minimum_height(row);
        int i = first;
        if (first < N) {
            int64_t y = e->children[first]->content_origin.y;
            for (; i < N; ++i) {
                block_table_row* row = as_row(e->children[i].ptr());
                if (!row) break;
                if (i > last && row->content_origin.y == y) break;
                row->content_size.width = W;
                place_row(row, i, y);
                y += int64_t(row->content_size.height) + vs;
            }
            if (i == N) kept.bottom = bound_layout(y - vs);
        }
        kept.resized_first = kept.resized_last = -1;
        e->content_size.height = bound_extent(max32(H, kept.bottom));
        return;
    }
    bool plain = true;

    bool distribute = A > 0 && !clips(s->rect.overflow_y);
    if (!distribute) {
        plain = false;
        for (int i = 0; i < N; ++i) {
            block* child = e->children[i].ptr();
            if (child && is_rendered(v, child)) child->content_size.height = minimum_height(child);
        }
    } else {
        int32_t space = bound_extent(A);
        flex_distributor_array d(N);
        tool::array<block*> items;
        bool rows_laid_out = false;
        for (int i = 0; i < N; ++i) {
            block* child = e->children[i].ptr();
            if (!child || !is_rendered(v, child)) continue;
            block_table_row* row = as_row(child);
            const rect_style& r = resolved_style(child, v).rect;
            const size_value& spec = row ? row->height_spec : r.height;
            if (child->intrinsic[intrinsic_height] == UNDEFINED_SIZE && !rows_laid_out) {
                layout_rows(v, e);
                rows_laid_out = true;
            }
            bool child_clips = clips(r.overflow_y);
            int32_t min_height = minimum_height(child);
            int32_t minimum = child_clips ? 0 : min_height;
            int32_t weight = 0, maximum = 0;
            if (spec.is_undefined()) {
                weight = min_height;
            } else if (ll::is_percent(spec)) {
                weight = maximum = bound_extent(int64_t(spec.primary.percent()) * space / 100);
            } else if (ll::is_flex(spec)) {
                weight = maximum = bound_extent(int64_t(spec.primary.value) * space / 100);
            } else if (child_clips) {
                minimum = 0;
            } else {
                minimum = max32(min_height, height_of_spec(child, spec));
            }
            if (!r.max_height.is_undefined()) {
                int32_t cap;
                if (ll::is_keyword(r.max_height, keyword_min_intrinsic))
                    cap = child->min_intrinsic_height(v);
                else if (ll::is_keyword(r.max_height, keyword_max_intrinsic))
                    cap = child->max_intrinsic_height(v);
                else
                    cap = ll::pixels_y(child, r.max_height, e->content_size.height);
                if (cap >= 0 && (maximum == 0 || cap < maximum)) maximum = cap;
            }
            if (weight == 0 && minimum == 0 && e->content_size.height > content_height) weight = 1;
            if (!row || !spec.is_undefined() || child_clips || !r.max_height.is_undefined())
                plain = false;
            d.add(minimum, maximum, weight, 0);
            items.push(child);
        }
        d.distribute(space, false);
        if (items.size() != N) plain = false;
        for (int k = 0; k < items.size() && k < d.count(); ++k) {
            items[k]->content_size.height = bound_extent(d[k].result);
            if (items[k]->content_size.height != minimum_height(items[k])) plain = false;
        }
    }

    int64_t y = client.top;
    for (int i = 0; i < N; ++i) {
        block* child = e->children[i].ptr();
        if (!child || !is_rendered(v, child)) continue;
        child->content_size.width = W;
        block_table_row* row = as_row(child);
        if (row) {
            place_row(row, i, y);
        } else {
            child->content_origin =
                gool::point(distribute ? 0 : frame_left(child), bound_layout(y));
            child->set_height(v, child->content_size.height);
        }
        y += int64_t(child->content_size.height) + vs;
    }
    if (!clips(s->rect.overflow_y))
        e->content_size.height = bound_extent(max32(H, bound_layout(y - vs)));
    kept.placed = kept.valid;
    kept.plain = plain && !clips(s->rect.overflow_y);
    kept.bottom = bound_layout(y - vs);
    kept.resized_first = kept.resized_last = -1;
}

} // namespace html
