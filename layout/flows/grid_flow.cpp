// The grid flow: the cell map from the children's cell numbers, the sizing of column and row
// tracks from their cells with the spacings between them, the placing of each child in its
// cells, and the row and column queries over the tracks.
#include "layout/flows/grid_flow.h"

#include "css/html_style.h"
#include "layout/box/html_layout_lengths.h"

namespace html {

namespace ll = layout_lengths;
using namespace flow_steps;

namespace {

// Places children on a numbered grid in three stages. The build stage gives each child a range of
// columns and rows; the width pass turns these into column tracks, shares the width among them,
// fits the children to it and then derives row minima from the children; the height pass repeats
// that, shares out the height and sets the positions. The cell map and both track arrays are
// members, so the queries answer from what the last build and layout left. A change of the child
// list makes the map stale, which is checked before each pass and before the item queries.
int64_t max64(int64_t a, int64_t b) {
    return a > b ? a : b;
}

// A cell number from a length in the cell unit; 0 (not given) for anything else or outside
// 0 .. max_cell_number.
int32_t cell_number(const size_value& s) {
    if (s.primary.unit != unit_cell) return 0;
    int32_t n = s.primary.value;
    return n < 0 || n > grid_flow::max_cell_number ? 0 : n;
}

// The range of one axis from its two numbers: both 0 give the empty range, one 0 takes the
// other's value.
void cell_range(int32_t first, int32_t last, int32_t& from, int32_t& to) {
    if (first == 0 && last == 0) {
        // The range 0..-1 marks an axis without a number, which build_cells recognises by first >
        // last.
        from = 0;
        to = -1;
        return;
    }
    // A lone left of 2 gives 2..2. A reversed pair such as 3 and 1 gives 3..1, which then also
    // reads as not placed.
    from = first == 0 ? last : first;
    to = last == 0 ? first : last;
}

// The track of a cell number; null outside the array.
grid_track* track_of(tool::array<grid_track>& tracks, int32_t number, int32_t first_number) {
    // Cell numbers start at first_number and array indices at 0: with first number 1, cell 3 is
    // index 2. The subtraction is 64-bit so that it cannot overflow.
    int64_t i = int64_t(number) - first_number;
    if (i < 0 || i >= tracks.size()) return nullptr;
    return &tracks[int(i)];
}

// The spacing between two adjacent tracks and its flex weight: the larger of each.
int32_t spacing_between(const grid_track& before, const grid_track& after) {
    // Adjacent spacings overlap instead of adding up: a trailing 4 next to a leading 6 gives 6.
    return before.trailing > after.leading ? before.trailing : after.leading;
}
int32_t spacing_flex_between(const grid_track& before, const grid_track& after) {
    return before.trailing_flex > after.leading_flex ? before.trailing_flex : after.leading_flex;
}

// Fresh tracks, one per number, spaced by s (weight sf) but for the outer sides.
void make_tracks(tool::array<grid_track>& tracks, int count, int32_t s, int32_t sf) {
    // Filling the array anew also resets the minima, maxima, weights and fixed marks of an earlier
    // pass.
    tracks.clear();
    grid_track t;
    t.leading = t.trailing = s;
    t.leading_flex = t.trailing_flex = sf;
    tracks.set_size(count > 0 ? count : 0, t);
    if (tracks.size() == 0) return;
    // The outer sides get no spacing of their own; only the margins of children at the grid's edge
    // can raise them later.
    tracks[0].leading = tracks[0].leading_flex = 0;
    grid_track& last = tracks[tracks.size() - 1];
    last.trailing = last.trailing_flex = 0;
}

// Shares a spanning cell's flex weight over its tracks in order.
void share_flex(tool::array<grid_track>& tracks, int32_t first, int32_t last, int32_t first_number,
                int32_t flex) {
    int64_t remaining = flex;
    int64_t left = int64_t(last) - first + 1;
    for (int32_t n = first; n <= last; ++n, --left) {
        // Dividing what remains by the tracks left loses nothing to rounding: 5 over three tracks
        // gives 1, 2 and 2. A track that already has a larger weight keeps it.
        int64_t share = remaining / left;
        if (grid_track* t = track_of(tracks, n, first_number))
            if (share > t->flex) t->flex = int32_t(share);
        remaining -= share;
    }
}

// The least size over all tracks that a spanning cell needs: the spacings and minima of the
// tracks outside it, and its own minimum in its range.
int64_t spanning_need(const tool::array<grid_track>& tracks, int32_t first, int32_t last,
                      int32_t first_number, int64_t cell_min) {
    int n = tracks.size();
    if (n == 0) return cell_min;
    int f = int(int64_t(first) - first_number), l = int(int64_t(last) - first_number);
    // The cell's minimum stands for its own tracks and the spacings between them. Three tracks
    // with minima 10, 20 and 30, spacing 4 and no outer spacing, with a cell of minimum 50 over
    // the first two, need 50 + 4 + 30 = 84, where the plain sum of the minima is 68.
    int64_t need = tracks[0].leading + cell_min + tracks[n - 1].trailing;
    for (int k = 0; k < f && k < n - 1; ++k)
        need += tracks[k].min + spacing_between(tracks[k], tracks[k + 1]);
    for (int k = l + 1; k < n; ++k)
        if (k >= 1) need += tracks[k].min + spacing_between(tracks[k - 1], tracks[k]);
    return need;
}

// The distribution items: the first leading spacing, then each track preceded by the spacing
// between it and the one before, then the last trailing spacing. The sums of the minima and
// maxima with every spacing.
void add_track_items(flex_distributor& d, const tool::array<grid_track>& tracks, int64_t& min_sum,
                     int64_t& max_sum) {
    min_sum = max_sum = 0;
    int n = tracks.size();
    if (n == 0) return;
    // Spacings and tracks alternate, which gives 2n + 1 items: track k is item 2k + 1 and the
    // spacing before it is item 2k. read_track_results depends on this numbering.
    auto spacing = [&](int32_t value, int32_t flex) {
        d.add(value, 0, flex, 0);
        min_sum += value;
        max_sum += value;
    };
    auto track = [&](const grid_track& t) {
        d.add(t.min, t.max, t.flex, 0);
        min_sum += t.min;
        max_sum += t.max;
    };
    spacing(tracks[0].leading, tracks[0].leading_flex);
    track(tracks[0]);
    for (int k = 1; k < n; ++k) {
        spacing(spacing_between(tracks[k - 1], tracks[k]),
                spacing_flex_between(tracks[k - 1], tracks[k]));
        track(tracks[k]);
    }
    spacing(tracks[n - 1].trailing, tracks[n - 1].trailing_flex);
}

// Reads the results back in the order of add_track_items.
void read_track_results(flex_distributor& d, tool::array<grid_track>& tracks) {
    int n = tracks.size();
    // Fewer items than the tracks call for would make the reads below run past the end, so the
    // tracks then stay as they are.
    if (n == 0 || d.count() < 2 * n + 1) return;
    tracks[0].leading = d[0].result;
    tracks[0].position = d[0].result;
    tracks[0].size = bound_extent(d[1].result);
    for (int k = 1; k < n; ++k) {
        // The one distributed spacing is written to both neighbours, so each track knows the gap
        // on either side. The position follows from the track before: 20 at 0 with spacing 4 puts
        // the next track at 24.
        int32_t spacing = d[2 * k].result;
        tracks[k - 1].trailing = spacing;
        tracks[k].leading = spacing;
        tracks[k].size = bound_extent(d[2 * k + 1].result);
        tracks[k].position =
            bound_layout(int64_t(tracks[k - 1].position) + tracks[k - 1].size + spacing);
    }
    tracks[n - 1].trailing = d[2 * n].result;
}

// The size a cell spans: every track's size and trailing spacing but the last's spacing.
int64_t spanned_size(const tool::array<grid_track>& tracks, int32_t first, int32_t last,
                     int32_t first_number) {
    // Reads sizes and spacings that read_track_results has filled in, so it must come after it.
    // Two tracks of 20 with 4 between them span 44.
    int64_t total = 0;
    for (int32_t n = first; n <= last; ++n) {
        int64_t i = int64_t(n) - first_number;
        if (i < 0 || i >= tracks.size()) continue;
        total += tracks[int(i)].size;
        if (n < last) total += tracks[int(i)].trailing;
    }
    return total;
}

// The first track whose far edge (position + size + trailing spacing) lies beyond the point.
bool track_at(const tool::array<grid_track>& tracks, int at, int& index) {
    for (int k = 0; k < tracks.size(); ++k) {
        const grid_track& t = tracks[k];
        // The gap after a track belongs to that track: with 20 at 0 and 20 at 24, point 22 gives
        // index 0. A point before the first track gives 0 as well; past the last far edge the
        // answer is false and the index is untouched.
        if (int64_t(t.position) + t.size + t.trailing > at) {
            index = k;
            return true;
        }
    }
    return false;
}

bool track_extent(const tool::array<grid_track>& tracks, int index, gool::range& extent) {
    if (index < 0 || index >= tracks.size()) return false;
    const grid_track& t = tracks[index];
    // The extent takes in the spacing on both sides, so neighbours share their gap: 20 at 0 and 20
    // at 24 with spacing 4 give 0..23 and 20..43.
    extent = gool::range(bound_layout(int64_t(t.position) - t.leading),
                         bound_layout(int64_t(t.position) + t.size + t.trailing - 1));
    return true;
}

} // namespace

grid_flow::grid_flow(view* v, block* container) : flow_layout(v, container) {
    build_cells(v, container);
}

grid_flow::grid_flow(view* v, block* container, bool build) : flow_layout(v, container) {
    // Without the build the map stays empty until a later check finds children it does not know.
    if (build) build_cells(v, container);
}

void grid_flow::remember_children(block* container) {
    built_children.clear();
    // The copied handles keep the recorded children alive, so the comparison by address in
    // ensure_current_cells cannot take a new child for a freed one.
    if (container) built_children.append(container->children);
}

void grid_flow::ensure_current_cells(view* v, block* container) {
    if (!container) return;
    // Equal counts come first, which keeps the indexing below in range. The comparison covers
    // identity and order, not style: changed cell numbers are picked up by on_reuse.
    bool current = built_children.size() == container->children.size();
    for (int i = 0; current && i < built_children.size(); ++i)
        current = built_children[i].ptr() == container->children[i].ptr();
    if (!current) build_cells(v, container);
}

void grid_flow::on_reuse(view* v, block* container) {
    if (container && container->children.size() > 0) build_cells(v, container);
}

void grid_flow::build_cells(view* v, block* container) {
    // A range with its maximum below its minimum makes rows() and columns() answer 0 for a
    // container without children.
    row_min = column_min = 0;
    row_max = column_max = -1;
    cells.clear();
    column_tracks.clear();
    row_tracks.clear();
    remember_children(container);
    if (!container || container->children.size() == 0) return;
    // Number 1 is part of the grid from the start, and given numbers are at least 1, so a lone
    // child in column 3 makes three columns, two of them empty.
    row_min = row_max = column_min = column_max = 1;
    bool unplaced = false;
    for (int i = 0; i < container->children.size(); ++i) {
        block* child = container->children[i].ptr();
        // A positioned child takes no cell: the height pass places it by its own offsets.
        if (!child || child->is_position_absolute(v)) continue;
        tool::handle<html::style> s = child->get_style(v);
        const rect_style& r = s->rect;
        grid_cell cell;
        cell.element = child;
        cell_range(cell_number(r.left), cell_number(r.right), cell.first_column, cell.last_column);
        cell_range(cell_number(r.top), cell_number(r.bottom), cell.first_row, cell.last_row);
        if (cell.first_column > cell.last_column) {
            // The columns of this child are settled after the loop, because column_max is not
            // final until the remaining children have been read.
            unplaced = true;
        } else {
            if (cell.first_column < column_min) column_min = cell.first_column;
            if (cell.last_column > column_max) column_max = cell.last_column;
        }
        // Children without a row number stack downwards in child order: after a child in rows 1..3
        // the next one takes row 4, and the one after it row 5.
        if (cell.first_row > cell.last_row) cell.first_row = cell.last_row = row_max + 1;
        if (cell.first_row < row_min) row_min = cell.first_row;
        if (cell.last_row > row_max) row_max = cell.last_row;
        cells.push(cell);
    }
    if (!unplaced) return;
    for (grid_cell& cell : cells)
        if (cell.first_column > cell.last_column) {
            // A child without a column number spans the full width of the grid.
            cell.first_column = column_min;
            cell.last_column = column_max;
        }
}

void grid_flow::layout_width(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    // Must come before the sizing, which walks the cells and would otherwise use children that
    // have left the container or miss new ones.
    ensure_current_cells(v, container);
    size_columns(v, container, *s);
}

void grid_flow::layout_height(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    ensure_current_cells(v, container);
    size_rows(v, container, *s);
}

void grid_flow::size_columns(view* v, block* c, const html::style& s) {
    if (cells.size() == 0) {
        // Reached without children or when all of them are positioned. Clearing the caches and
        // tracks keeps sizes from an earlier layout from being read as current.
        for (int32_t& cache : c->intrinsic)
            cache = 0;
        column_tracks.clear();
        row_tracks.clear();
        return;
    }
    const int32_t spacing = ll::width_pixels(c, s.rect.border_spacing_x);
    const int32_t spacing_flex = ll::flex_weight(s.rect.border_spacing_x);
    // The previous distribution has overwritten the spacings in the tracks, so each pass has to
    // start from fresh ones.
    make_tracks(column_tracks, columns(c), spacing, spacing_flex);

    for (grid_cell& cell : cells) {
        block* e = cell.element;
        if (!e) continue;
        (void)e->width_pass(v, c->content_size.width, c->content_size.height);
        tool::handle<html::style> es = e->get_style(v);
        const rect_style& r = es->rect;
        int64_t least = e->outer_extent(v);
        int64_t most = e->get_max_width(v, true, 0);
        // 0 stands for no maximum and has to stay 0; edges are added only to a limit that is
        // really set.
        if (most != 0)
            most += int64_t(e->paddings.right) + e->borders.right +
                    negative_magnitude(e->margins.right) + e->paddings.left + e->borders.left +
                    negative(e->margins.left);
        int32_t flex = ll::flex_weight(r.width);
        // Only a cell within one column sets that column's minimum and maximum. A spanning cell
        // hands out its flex weight here, and its width need is met as a whole further down.
        if (cell.first_column == cell.last_column) {
            if (grid_track* t = track_of(column_tracks, cell.first_column, column_min)) {
                t->min = bound_extent(max64(t->min, least));
                t->max = bound_extent(max64(t->max, most));
                if (flex > t->flex) t->flex = flex;
            }
        } else {
            share_flex(column_tracks, cell.first_column, cell.last_column, column_min, flex);
        }
        // A child's margins act as spacing on the outer sides of its span: left on the first
        // column, right on the last. The larger of margin and border spacing wins.
        if (grid_track* t = track_of(column_tracks, cell.first_column, column_min)) {
            t->leading = bound_layout(max64(t->leading, ll::width_pixels(c, r.margin[side_left])));
            t->leading_flex = int32_t(max64(t->leading_flex, ll::flex_weight(r.margin[side_left])));
        }
        if (grid_track* t = track_of(column_tracks, cell.last_column, column_min)) {
            t->trailing =
                bound_layout(max64(t->trailing, ll::width_pixels(c, r.margin[side_right])));
            t->trailing_flex =
                int32_t(max64(t->trailing_flex, ll::flex_weight(r.margin[side_right])));
        }
    }

    // A separate loop, because the need of a spanning cell counts the minima of the columns
    // outside it, and these are final only now.
    int64_t required = 0;
    for (grid_cell& cell : cells)
        if (cell.element && cell.first_column != cell.last_column)
            required =
                max64(required, spanning_need(column_tracks, cell.first_column, cell.last_column,
                                              column_min, cell.element->outer_extent(v)));

    flex_distributor_array d(2 * column_tracks.size() + 1);
    int64_t min_sum = 0, max_sum = 0;
    add_track_items(d, column_tracks, min_sum, max_sum);
    // The distributed width never falls below this value, so the columns overflow a narrow
    // container instead of being squeezed: content width 60 with a least width of 84 distributes
    // 84.
    int32_t least_width = bound_extent(max64(required, min_sum));
    c->intrinsic[intrinsic_min_width] = least_width;
    // Columns without a maximum add 0 to max_sum, which can leave it below the minimum, so the
    // larger of the two is stored.
    c->intrinsic[intrinsic_max_width] = bound_extent(max64(least_width, max_sum));
    (void)d.distribute(c->content_size.width > least_width ? c->content_size.width : least_width,
                       true);
    // The loop below reads the column sizes through spanned_size, so the results must be in the
    // tracks by now.
    read_track_results(d, column_tracks);

    make_tracks(row_tracks, rows(c), spacing, spacing_flex);
    for (grid_cell& cell : cells) {
        block* e = cell.element;
        if (!e) continue;
        // The width comes before the height is asked for, because the height of content such as
        // wrapped text depends on it.
        e->fit_width(v, bound_extent(spanned_size(column_tracks, cell.first_column,
                                                  cell.last_column, column_min)));
        tool::handle<html::style> es = e->get_style(v);
        const rect_style& r = es->rect;
        int64_t least = min_outer_height(v, e);
        int64_t most = e->get_max_height(v, true, 0);
        if (most != 0)
            most += int64_t(e->paddings.bottom) + e->borders.bottom +
                    negative_magnitude(e->margins.bottom) + e->paddings.top + e->borders.top +
                    negative(e->margins.top);
        int32_t flex = ll::flex_weight(r.height);
        if (cell.first_row == cell.last_row) {
            if (grid_track* t = track_of(row_tracks, cell.first_row, row_min)) {
                t->min = bound_extent(max64(t->min, least));
                t->max = bound_extent(max64(t->max, most));
                if (flex > t->flex) t->flex = flex;
                // One child with a set height fixes the row: a spanning cell that needs more room
                // must then take it from another row.
                if (ll::is_set(r.height)) t->fixed = 1;
            }
        } else {
            share_flex(row_tracks, cell.first_row, cell.last_row, row_min, flex);
        }
        if (grid_track* t = track_of(row_tracks, cell.first_row, row_min)) {
            t->leading = bound_layout(max64(t->leading, ll::width_pixels(c, r.margin[side_top])));
            t->leading_flex = int32_t(max64(t->leading_flex, ll::flex_weight(r.margin[side_top])));
        }
        if (grid_track* t = track_of(row_tracks, cell.last_row, row_min)) {
            t->trailing =
                bound_layout(max64(t->trailing, ll::width_pixels(c, r.margin[side_bottom])));
            t->trailing_flex =
                int32_t(max64(t->trailing_flex, ll::flex_weight(r.margin[side_bottom])));
        }
    }

    // Used for the sums alone. The heights are shared out in size_rows, once the container's
    // content height is known.
    flex_distributor_array rows_sum(2 * row_tracks.size() + 1);
    int64_t row_min_sum = 0, row_max_sum = 0;
    add_track_items(rows_sum, row_tracks, row_min_sum, row_max_sum);
    for (grid_cell& cell : cells) {
        if (!cell.element || cell.first_row == cell.last_row) continue;
        int64_t need = spanning_need(row_tracks, cell.first_row, cell.last_row, row_min,
                                     min_outer_height(v, cell.element));
        // The rows already offer enough, so nothing has to grow.
        if (need <= row_min_sum) continue;
        for (int32_t n = cell.first_row; n <= cell.last_row; ++n) {
            grid_track* t = track_of(row_tracks, n, row_min);
            // The whole shortfall goes to the first row of the span that is not fixed. If all of
            // them are fixed, no row grows and the cell stays short of its need.
            if (!t || t->fixed) continue;
            // Row minima 10 and 20 with spacing 4 sum to 34; a cell over both that needs 50 raises
            // the first to 10 + 50 - 34 = 26. The sum moves to 50 with it, so the next spanning
            // cell is measured against the grown rows.
            t->min = bound_extent(int64_t(t->min) + need - row_min_sum);
            row_min_sum = need;
            break;
        }
    }
    c->intrinsic[intrinsic_height] = bound_extent(row_min_sum);
    // The maxima were summed before any row grew, so the sum is kept from falling below the new
    // minimum.
    c->intrinsic[intrinsic_fourth] = bound_extent(max64(row_min_sum, row_max_sum));
}

void grid_flow::size_rows(view* v, block* c, const html::style& s) {
    // Comes before the test for cells, since a container with nothing but positioned children has
    // none and still has to place them.
    place_positioned_children(v, c);
    if (cells.size() == 0) return;
    // The row tracks must be rebuilt from the children's minima: an earlier height pass has
    // replaced their spacings with distributed ones. It also renews the column positions used
    // below.
    size_columns(v, c, s);
    flex_distributor_array d(2 * row_tracks.size() + 1);
    int64_t min_sum = 0, max_sum = 0;
    add_track_items(d, row_tracks, min_sum, max_sum);
    (void)d.distribute(c->content_size.height, true);
    read_track_results(d, row_tracks);
    for (grid_cell& cell : cells) {
        block* e = cell.element;
        if (!e) continue;
        // A spanning child gets the gaps between its rows as part of its height.
        e->fit_height(
            v, bound_extent(spanned_size(row_tracks, cell.first_row, cell.last_row, row_min)));
        const grid_track* column = track_of(column_tracks, cell.first_column, column_min);
        const grid_track* row = track_of(row_tracks, cell.first_row, row_min);
        // The child is placed by the first track of its span on each axis; a cell outside the
        // tracks falls back to 0.
        e->set_content_origin(v,
                              gool::point(column ? column->position : 0, row ? row->position : 0));
    }
}

// Out of the cells, as in the other flows: each positioned child stands where the container's
// content box starts and is laid out by its own offsets.
void grid_flow::place_positioned_children(view* v, block* c) {
    for (int i = 0; i < c->children.size(); ++i) {
        // The handle keeps the child alive while its layout runs.
        tool::handle<block> child = c->children[i];
        if (!child || child->flow_display(v) == display_none || !child->is_position_absolute(v))
            continue;
        // Set before layout_positioned, so the child is laid out with its new static position. A
        // left margin of 10, border of 1 and padding of 5 put x at 16.
        child->static_position = gool::point(
            bound_layout(int64_t(child->margins.left) + child->borders.left + child->paddings.left),
            bound_layout(int64_t(child->margins.top) + child->borders.top + child->paddings.top));
        child->layout_positioned(v);
    }
}

int grid_flow::rows(block* container) {
    (void)container;
    // Counts the numbers in the range, so rows that hold no child are included.
    return row_min > row_max ? 0 : row_max - row_min + 1;
}

int grid_flow::columns(block* container) {
    (void)container;
    return column_min > column_max ? 0 : column_max - column_min + 1;
}

int grid_flow::row_cells(block* container, int row, tool::array<tool::handle<block>>& items) {
    // A rebuild here also empties the tracks, so the extent and position queries find nothing
    // until the next layout.
    ensure_current_cells(container ? container->get_view() : nullptr, container);
    for (const grid_cell& cell : cells)
        if (cell.element && int64_t(cell.first_row) - row_min == row)
            items.push(tool::handle<block>(cell.element));
    // The result is the number of cells in the whole map, not of those added; row_items drops it.
    return cells.size();
}

int grid_flow::column_cells(block* container, int column, tool::array<tool::handle<block>>& items) {
    ensure_current_cells(container ? container->get_view() : nullptr, container);
    for (const grid_cell& cell : cells)
        if (cell.element && int64_t(cell.first_column) - column_min == column)
            items.push(tool::handle<block>(cell.element));
    return cells.size();
}

void grid_flow::row_items(block* container, int row, tool::array<tool::handle<block>>& items) {
    (void)row_cells(container, row, items);
}

void grid_flow::column_items(block* container, int column,
                             tool::array<tool::handle<block>>& items) {
    (void)column_cells(container, column, items);
}

bool grid_flow::column_extent(block* container, int column, gool::range& extent) {
    (void)container;
    // Answers from the tracks of the last layout and does not check whether the children have
    // changed since.
    return track_extent(column_tracks, column, extent);
}

bool grid_flow::row_extent(block* container, int row, gool::range& extent) {
    (void)container;
    return track_extent(row_tracks, row, extent);
}

bool grid_flow::row_at(view* v, block* container, int y, int& index) {
    (void)v;
    (void)container;
    return track_at(row_tracks, y, index);
}

bool grid_flow::column_at(view* v, block* container, int x, int& index) {
    (void)v;
    (void)container;
    return track_at(column_tracks, x, index);
}

block* grid_flow::item_at(block* container, int row, int column) {
    if (row < 0 || column < 0) return nullptr;
    ensure_current_cells(container ? container->get_view() : nullptr, container);
    // Indices count from 0 and cells from the grid's first number: index 1 with column_min 1 looks
    // for column 2.
    int64_t column_number = int64_t(column_min) + column, row_number = int64_t(row_min) + row;
    for (const grid_cell& cell : cells)
        if (cell.first_column <= column_number && column_number <= cell.last_column &&
            cell.first_row <= row_number && row_number <= cell.last_row)
            return cell.element;
    return nullptr;
}

} // namespace html
