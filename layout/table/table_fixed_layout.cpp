// The fixed table layout: columns measured from the header rows and the first displayed body
// row only, every other body row given that sample row's height, and a row's cells laid out
// only when the row is drawn; the table's restyle request, which restyles only the rows the
// measure reads.
#include "layout/table/table_layout.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"

#include <algorithm>
#include <cstdint>

namespace html {

namespace {

namespace ll = layout_lengths;

size_value pixels(int32_t n) {
    size_value s;
    s.primary.set_pixels(n);
    return s;
}

// Accepts null, so callers can pass a child slot straight in and use the one test for both an
// empty slot and a child that is not a row.
block_table_row* row_of(block* b) {
    return b && b->class_number() == class_table_row ? static_cast<block_table_row*>(b) : nullptr;
}

bool is_section_tag(uint32_t tag) {
    return tag == tag_tbody || tag == tag_thead || tag == tag_tfoot;
}

// The rows of the table's subtree in document order (TR rows only; TBODY, THEAD and TFOOT
// descended into, other children skipped with their subtrees), without recursion: visit
// answers false to stop.
template <typename Visit>
void walk_rows(block* table, Visit visit) {
    // One open table or section on the explicit stack: next is the index of the child to look at
    // when the walk comes back to this level.
    struct level {
        block* parent;
        int next;
    };
    tool::array<level> stack;
    stack.push({table, 0});
    while (!stack.is_empty()) {
        level& top = stack.last();
        if (top.next >= top.parent->children.size()) {
            stack.pop();
            continue;
        }
        // The index moves on before anything is pushed. The push further down may move the stack's
        // storage, so top must not be used after it; the next round fetches it again.
        block* child = top.parent->children[top.next++].ptr();
        if (!child) continue;
        if (block_table_row* row = row_of(child)) {
            if (row->tag == tag_tr && !visit(row)) return;
            continue;
        }
        if (child->class_number() == class_table && is_section_tag(child->tag))
            stack.push({child, 0});
    }
}

// The row and every ancestor up to the outermost table are displayed.
bool row_displayed(view* v, block_table_row* row, block* outer) {
    // The loop ends on reaching outer without testing it, so a hidden outer table does not by
    // itself make its rows count as hidden.
    for (block* b = row; b && b != outer; b = b->parent)
        if (!b->is_displayed_in(v)) return false;
    return true;
}

int frame_left(const block* e) {
    return e->paddings.left + e->borders.left + e->margins.left;
}
int frame_right(const block* e) {
    return e->paddings.right + e->borders.right + e->margins.right;
}

// Not rendered: display none (or undefined) or visibility code 3.
bool is_rendered(view* v, block* e) {
    int32_t display = e->flow_display(v);
    if (display == UNDEFINED_INT || display == display_none) return false;
    return resolved_style(e, v).rect.visibility != 3;
}

// The pixels of a presentational length attribute; 0 when it is not set.
int32_t attribute_pixels(block* e, const size_value& s) {
    return s.primary.is_undefined() ? 0 : ll::width_pixels(e, s);
}

// The outer width of a cell over its columns: their widths with the spacing between them.
int64_t spanned_width(block_table* outer, int first, int span, int hs) {
    // Summed in 64 bits and left for the caller to bound. Columns of 50, 60 and 70 with a spacing
    // of 2 give 50 + 60 + 2 = 112 for first 0 and span 2. A span running past the last column
    // stops there.
    int64_t w = 0;
    for (int k = first; k < first + span && k < outer->columns.size(); ++k)
        w += outer->columns[k].width + (k > first ? hs : 0);
    return w;
}

// A column's width hint from the style width of its first cell, as the automatic measure
// takes it: a px width with the cell's horizontal frame, a percent or flex share as it
// stands, any other unit the cell's width attribute.
void set_column_size(view* v, block_table_cell* cell, block_table::column_record& column) {
    const size_value& width = resolved_style(cell, v).rect.width;
    // Leaves the hint undefined, so that a cell of a later measured row can still supply one for
    // this column.
    if (width.is_undefined()) return;
    if (width.primary.unit == unit_px) {
        // Positive margins do not count. A width of 100 with 5 of padding and 1 of border on each
        // side gives a hint of 112.
        int64_t w = int64_t(ll::width_pixels(cell, width)) + cell->paddings.left +
                    cell->borders.left + (cell->margins.left < 0 ? cell->margins.left : 0) +
                    cell->paddings.right + cell->borders.right +
                    (cell->margins.right < 0 ? -int64_t(cell->margins.right) : 0);
        column.size = size_value();
        column.size.primary.set_pixels(bound_extent(w));
    } else if (ll::is_percent(width) || ll::is_flex(width)) {
        // Kept in its own unit because it has no pixel value yet: measure adds the percents up
        // once the columns are known.
        column.size = width;
    } else {
        column.size = cell->width_hint;
    }
}

// Lays a cell's width and content out at the table's width, for its measurement.
void measure_cell(view* v, block_table* e, block_table_cell* cell, int width) {
    // The edges are computed before the width pass and the content layout, so that both work with
    // this cell's current padding, border and margins.
    cell->compute_box_edges(v, e->content_size.width, e->content_size.height);
    (void)cell->width_pass(v, width, e->content_size.height);
    cell->layout_content(v);
}

} // namespace

// Walks the rows twice. The first walk measures cells and stops after the first displayed body
// row; the second prepares every row without touching its cells. The column widths are left at
// zero here, so they have to be assigned before layout_rows and layout_cells, which read them.
void table_fixed_layout::measure(view* v, block_table* e) {
    block_table* outer = e->outermost_table();
    outer->kept.valid = false;
    // A section has no columns of its own to measure: it takes the outermost table's widths less
    // its own frame, so that table has to be measured first. An outer minimum of 300 with 10 of
    // frame on each side gives 280.
    if (e->is_nested_section()) {
        int64_t frames = int64_t(frame_left(e)) + frame_right(e);
        e->intrinsic[intrinsic_min_width] =
            bound_extent(ll::cache_or_zero(outer->intrinsic[intrinsic_min_width]) - frames);
        e->intrinsic[intrinsic_max_width] =
            bound_extent(ll::cache_or_zero(outer->intrinsic[intrinsic_max_width]) - frames);
        return;
    }
    // The minimum and maximum only grow during the walk and the first hint found is kept, so
    // values from an earlier measure would stick if they were not cleared.
    for (block_table::column_record& c : e->columns) {
        c.min_width = c.max_width = c.width = 0;
        c.size = size_value();
        c.empty = 0;
    }
    e->left_inset = e->right_inset = 0;
    int64_t S = 0, M = 0;
    gool::rect client = e->content_rect(v);
    // The intrinsic minimum read here is still the one from before this measure, as the new one is
    // stored at the very end.
    int W = std::max(client.width(), ll::cache_or_zero(e->intrinsic[intrinsic_min_width]));
    int box_width = e->content_size.width, box_height = e->content_size.height;
    block* previous_parent = nullptr;
    walk_rows(e, [&](block_table_row* row) {
        row->content_size.width = W;
        row->compute_box_edges(v, box_width, box_height);
        row->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        // Rows come in document order, so the rows of one parent follow each other and its frame
        // is read once per run. The insets end up as the widest left and right frame among the
        // parents reached before the walk stops.
        if (row->parent != previous_parent) {
            previous_parent = row->parent;
            if (row->parent->class_number() == class_table) {
                int left = 0, right = 0;
                static_cast<block_table*>(row->parent)->section_frame(left, right);
                e->left_inset = std::max(e->left_inset, left);
                e->right_inset = std::max(e->right_inset, right);
            }
        }
        for (int c = 0; c < row->children.size() && c < e->columns.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            // Only the slot where a cell starts counts. Without this test a spanning cell still
            // held by the slots it covers would be measured again for each of them.
            if (!cell || cell->parent != row || cell->index != c) continue;
            measure_cell(v, e, cell, W);
            block_table::column_record& col = e->columns[c];
            int32_t min = cell->outer_min_width(v), max = cell->outer_max_width(v);
            // Only the growth is added, which keeps S equal to the sum of the column minimums: a
            // column at 40 meeting a cell of 55 adds 15.
            if (min > col.min_width) {
                S += int64_t(min) - col.min_width;
                col.min_width = min;
            }
            if (max > col.max_width) {
                M += int64_t(max) - col.max_width;
                col.max_width = max;
            }
            if (col.max_width < col.min_width) col.max_width = col.min_width;
            // The first defined width in row order wins, so a header cell's width takes precedence
            // over the one in the sample body row.
            if (col.size.is_undefined()) set_column_size(v, cell, col);
        }
        // Goes on past header rows and hidden rows. The row that ends the walk has already been
        // measured at this point, so it does contribute to the columns.
        return !row_displayed(v, row, e) || row->is_header_row();
    });
    // Rows after the sample were not reached above; they need the width, the edges and the cleared
    // flags too. No cell is visited, so the cost grows with the number of rows and not with their
    // content.
    walk_rows(e, [&](block_table_row* row) {
        row->content_size.width = W;
        row->compute_box_edges(v, box_width, box_height);
        row->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        return true;
    });
    int C = e->columns.size();
    // Four columns with a spacing of 2 have 6 pixels of gaps. The test on C keeps an empty table
    // from getting a negative gap.
    int64_t gaps = int64_t(C > 0 ? C - 1 : 0) * e->border_spacing_x(v);
    int64_t maximum = M;
    // With an automatic width the pixel columns must fit in what the percent columns leave over.
    // With 40 percent taken and 120 pixels of fixed columns, the table needs 120 * 100 / 60 = 200.
    // At 100 percent or more nothing is left and the division would fail, so a large constant is
    // used instead.
    if (ll::is_keyword(resolved_style(e, v).rect.width, keyword_auto)) {
        int64_t P = 0, X = 0;
        for (const block_table::column_record& col : e->columns) {
            if (ll::is_percent(col.size))
                P += col.size.primary.percent();
            else if (col.size.primary.unit == unit_px)
                X += ll::width_pixels(e, col.size);
        }
        if (P >= 100)
            maximum = 100000;
        else if (P != 0)
            maximum = std::max<int64_t>(M, X * 100 / (100 - P));
    }
    int64_t insets = int64_t(e->left_inset) + e->right_inset;
    e->intrinsic[intrinsic_max_width] = bound_extent(insets + gaps + maximum);
    e->intrinsic[intrinsic_min_width] = bound_extent(insets + gaps + S);
}

// Works in two passes: the first lays out cells up to the sample row, the second gives every
// rendered child a height and a y. It relies on the intrinsic widths from measure and on column
// widths assigned since then.
void table_fixed_layout::layout_rows(view* v, block_table* e) {
    gool::rect client = e->content_rect(v);
    int W = std::max(client.width(), ll::cache_or_zero(e->intrinsic[intrinsic_min_width]));
    for (int i = 0; i < e->children.size(); ++i)
        if (block* child = e->children[i].ptr()) child->content_size.width = W;
    block_table* outer = e->outermost_table();
    int hs = outer->border_spacing_x(v), vs = outer->border_spacing_y(v);
    // Added to a cell's styled height when that height stands in for the row's: cellpadding 4 and
    // border 1 give 10, so a cell height of 20 makes a row of 30.
    int64_t extra = 2 * (int64_t(attribute_pixels(outer, outer->cellpadding)) +
                         attribute_pixels(outer, outer->border));

    // The header rows and the first displayed body row: their cells are laid out, and the
    // body row's height is the sample every other body row takes.
    int32_t sample = 0;
    // Index of the last row whose cells were laid out, or -1 when there was none; the second pass
    // treats the rows after it as estimated.
    int measured_last = -1;
    for (int i = 0; i < e->children.size(); ++i) {
        block_table_row* row = row_of(e->children[i].ptr());
        if (!row) continue;
        // An unrendered row gets no height and cannot become the sample; the search goes on to the
        // next row.
        if (!is_rendered(v, row)) {
            row->height_spec = pixels(0);
            row->content_size.height = 0;
            continue;
        }
        row->content_size.height = 0;
        row->height_spec = resolved_style(row, v).rect.height;
        row->intrinsic[intrinsic_height] = UNDEFINED_SIZE;
        int32_t min_height = 0;
        bool has_min = false;
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            // A cell spanning several rows is left out, since its height is shared with the rows
            // below and would make this one too tall.
            if (!cell || cell->parent != row || cell->index != c || cell->rowspan > 1) continue;
            int64_t w = spanned_width(outer, c, cell->colspan > 1 ? cell->colspan : 1, hs);
            // The outer height is given as 0, so that the height read back comes from the content
            // and not from an earlier layout.
            cell->set_content_size_from_outer(gool::size(bound_extent(w), 0));
            cell->layout_content(v);
            int32_t h = cell->outer_min_height(v);
            int32_t display = row->flow_display(v);
            if (display != UNDEFINED_INT && display != 0 && (!has_min || min_height < h)) {
                min_height = h;
                has_min = true;
                row->intrinsic[intrinsic_height] = h;
                row->content_size.height = h;
            }
            const size_value& height = resolved_style(cell, v).rect.height;
            // The row's own height comes first, then that of the first cell that has one; after
            // that the specification is defined and later cells do not change it. A flex height
            // stays flex so that place_rows can turn it into a weight.
            if (row->height_spec.is_undefined() && !height.is_undefined()) {
                if (ll::is_flex(height))
                    row->height_spec = height;
                else
                    row->height_spec =
                        pixels(bound_extent(int64_t(ll::height_pixels(cell, height)) + extra));
            }
        }
        // Overwritten by each measured row, headers included. If no displayed body row follows,
        // the value of the last rendered row remains.
        sample = row->content_size.height;
        measured_last = i;
        if (row_displayed(v, row, outer) && !row->is_header_row()) break;
    }

    // Kept in 64 bits, because the sum over a long table can exceed an int; it is bounded only
    // where it is stored.
    int64_t y = client.top;
    int xo = e->section_x_offset();
    for (int i = 0; i < e->children.size(); ++i) {
        tool::handle<block> child = e->children[i];
        if (!child || !is_rendered(v, child.ptr())) continue;
        if (block_table_row* row = row_of(child.ptr())) {
            row->content_origin = gool::point(xo, bound_layout(y));
            row->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
            // Header rows keep their measured height. A body row takes the sample unless its own
            // style sets a height: with a sample of 24, a row styled 40 pixels high gets 40.
            if (!row->is_header_row()) {
                row->content_size.width = W;
                row->content_size.height = sample;
                row->intrinsic[intrinsic_height] = sample;
                const size_value& height = resolved_style(row, v).rect.height;
                if (!height.is_undefined())
                    row->content_size.height =
                        bound_extent(ll::pixels_y(row, height, e->content_size.height));
                // A row past the sample keeps its own height through the height pass too.
                if (i > measured_last) {
                    // place_rows reads these two fields. A styled height is stored in pixels, so
                    // it counts there as fixed and a percentage is not resolved a second time; an
                    // undefined one lets the row grow from the sample height.
                    row->intrinsic[intrinsic_height] = row->content_size.height;
                    row->height_spec =
                        height.is_undefined() ? size_value() : pixels(row->content_size.height);
                }
            }
            y += int64_t(row->content_size.height) + vs;
            continue;
        }
        child->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        (void)child->width_pass(v, e->content_size.width, e->content_size.height);
        child->layout_content(v);
        child->content_origin.x = child->paddings.left + child->borders.left + child->margins.left;
        // The top margin and the row spacing overlap instead of adding up: a margin of 6 with a
        // spacing of 2 moves the child down by 6. A negative margin pulls it up from the spacing.
        child->content_origin.y = bound_layout(y + child->paddings.top + child->borders.top +
                                               std::max(child->margins.top, vs) +
                                               (child->margins.top < 0 ? child->margins.top : 0));
        child->content_size.height = child->height(v);
        y = int64_t(child->content_origin.y) + child->content_size.height + child->paddings.bottom +
            child->borders.bottom + (child->margins.bottom < 0 ? -child->margins.bottom : 0) +
            std::max(child->margins.bottom, vs);
    }
    // Takes off the spacing added after the last child. Three rows of 24 with a spacing of 2,
    // starting at 0, bring y to 78 and the height to 76.
    int32_t height = bound_extent(y - vs);
    e->intrinsic[intrinsic_height] = height;
    e->intrinsic[intrinsic_fourth] = height;
}

// Shares the table's height out among its children and places them again. It must follow
// layout_rows, whose intrinsic heights and height specifications are its input. Rows inside a
// nested section keep the places layout_rows gave them.
void table_fixed_layout::place_rows(view* v, block_table* e) {
    if (e->is_nested_section()) return;
    const rect_style& r = resolved_style(e, v).rect;
    bool visible_y = r.overflow_y == UNDEFINED_INT || r.overflow_y <= overflow_visible;
    gool::rect client = e->content_rect(v);
    int64_t H;
    if (visible_y) {
        H = std::max(e->content_size.height, ll::cache_or_zero(e->intrinsic[intrinsic_height]));
        e->content_size.height = bound_extent(H);
    } else {
        H = client.height();
    }
    int N = e->children.size();
    block_table* outer = e->outermost_table();
    int vs = outer->border_spacing_y(v);
    int64_t A = H - int64_t(N > 0 ? N - 1 : 0) * vs;
    // When the overflow is not visible, or no height is left after the spacing, the children stay
    // where layout_rows put them.
    if (A <= 0 || !visible_y) return;
    int W = std::max(client.width(), ll::cache_or_zero(e->intrinsic[intrinsic_min_width]));
    flex_distributor_array d(N);
    int32_t available = bound_extent(A);
    bool slack = e->content_size.height > ll::cache_or_zero(e->intrinsic[intrinsic_height]);
    for (int i = 0; i < N; ++i) {
        block* child = e->children[i].ptr();
        if (!child || !is_rendered(v, child)) continue;
        block_table_row* row = row_of(child);
        size_value spec = row ? row->height_spec : resolved_style(child, v).rect.height;
        int32_t min = ll::cache_or_zero(child->intrinsic[intrinsic_height]);
        int32_t weight = 0, max = 0;
        if (spec.is_undefined()) {
            weight = min;
        } else if (ll::is_percent(spec)) {
            // Percent and flex both become a share of the available height: 25 percent of 192 is a
            // weight of 48.
            weight = max = bound_extent(int64_t(spec.primary.percent()) * available / 100);
        } else if (ll::is_flex(spec)) {
            weight = max = bound_extent(int64_t(ll::flex_weight(spec)) * available / 100);
        } else {
            // Equal limits mark the height as fixed, and it does not go below what the content
            // needs.
            min = max = std::max(min, ll::pixels_y(child, spec, e->content_size.height));
        }
        // When the table is taller than its content, an item without height or weight still gets a
        // weight, so it can take part in the sharing.
        if (weight == 0 && min == 0 && slack) weight = 1;
        d.add(min, max, weight, 0);
    }
    d.distribute(available, false);
    int64_t y = client.top;
    int k = 0;
    // k counts only the children added to the distributor, so the skip test here must match the
    // one in the loop above; otherwise a child would receive another one's height.
    for (int i = 0; i < N; ++i) {
        block* child = e->children[i].ptr();
        if (!child || !is_rendered(v, child)) continue;
        int32_t h = d[k++].result;
        child->content_size.height = h;
        child->content_origin = gool::point(client.left, bound_layout(y));
        child->content_size.width = W;
        // A row only has its flags cleared, as its cells are laid out later by layout_cells; any
        // other child is told its new height now.
        if (row_of(child))
            child->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        else
            child->set_height(v, h);
        y += int64_t(h) + vs;
    }
    if (visible_y) e->content_size.height = bound_extent(std::max<int64_t>(H, y - vs));
}

// Needs final row heights and column positions. The size and flags are recorded before any cell is
// laid out, so they also hold for a row without cells.
void block_table_row::layout_cells(view* v) {
    laid_out_box_size = content_size;
    layout_flags |= layout_width_known | layout_height_known;
    // layout_cell casts the parent to a table without testing it, so a row outside a table must
    // stop here.
    if (!parent_table()) return;
    for (int c = 0; c < children.size(); ++c) {
        block_table_cell* cell = cell_at(c);
        if (!cell || cell->parent != this || cell->index != c) continue;
        layout_cell(v, cell, c);
    }
}

void block_table_row::layout_cell(view* v, block_table_cell* cell, int column) {
    auto* s = static_cast<block_table*>(parent);
    block_table* outer = s->outermost_table();
    int hs = outer->border_spacing_x(v), vs = outer->border_spacing_y(v);
    int64_t h = content_size.height;
    // A spanning cell also covers the rows below it and the spacing between them: three rows of 24
    // with a spacing of 2 give 76. This reads the heights of rows whose cells may not be laid out
    // yet, and it stops at the end of the row's own section.
    for (int k = index + 1; k < index + cell->row_span() && k < s->children.size(); ++k)
        if (block* below = s->children[k].ptr()) h += int64_t(below->content_size.height) + vs;
    int span = cell->column_span();
    int64_t w = spanned_width(outer, column, span, hs);
    bool rtl = resolved_style(outer, v).chars.direction == direction_rtl;
    int last = std::min(column + span - 1, outer->columns.size() - 1);
    // x is the left edge of the span. From right to left the span's last column is the leftmost: a
    // cell at column 1 spanning 2 starts at column 2's x there, and at column 1's otherwise.
    int at = rtl ? last : column;
    int32_t x = at >= 0 && at < outer->columns.size() ? outer->columns[at].x : 0;
    cell->compute_box_edges(v, bound_extent(w), bound_extent(h));
    // Only x is worked out here; the cell's current y is passed on.
    cell->set_content_origin_from_outer(
        gool::point(bound_layout(int64_t(x) + s->section_x_offset()), content_origin.y));
    cell->set_content_size_from_outer(gool::size(bound_extent(w), bound_extent(h)));
    cell->layout_content(v);
    cell->set_height(v, cell->content_size.height);
}

// A restyle of a fixed table restyles only what its measure reads, the header rows and the
// first displayed body row; the rows after it are laid out again but keep their styles, so a
// restyle costs the same however long the table is.
void block_table::reset_style(view* v, bool force) {
    // The columns and the sample row belong to the outermost table, so a section cannot be
    // restyled alone.
    if (is_nested_section()) {
        outermost_table()->reset_style(v, force);
        return;
    }
    // Holds a reference, so that the table outlives the relayout and the refresh at the end.
    tool::handle<block> keep(this);
    if (layout_manager && layout_manager->kind() == flow_kind_table_fixed) {
        drop_style();
        drop_intrinsics();
        bool past_sample = false;
        walk_rows(this, [&](block_table_row* row) {
            if (!past_sample) {
                // Tested before the row's own style is dropped, and stored in past_sample only
                // afterwards, so that the sample row itself is still restyled.
                bool sample = row_displayed(v, row, this) && !row->is_header_row();
                row->drop_style(true, INT32_MAX);
                if (row->parent != this) row->parent->drop_style();
                past_sample = sample;
            }
            row->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
            return true;
        });
    } else {
        drop_style(true, INT32_MAX);
    }
    // Without a view the styles are still dropped, but nothing is laid out or refreshed.
    if (v) {
        (void)relayout(v);
        services_of(v)->refresh_element(this);
    }
}

} // namespace html
