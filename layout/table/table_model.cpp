// The table model's queries and child operations: covering cells through the index the grid
// rebuild keeps, header rows, the row and table overrides of insertion, removal and moves,
// the row's moves of cells from another row, the cell outer sizes, the cell's column-wise
// style sharing and its local relayout.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/layer_list.h"

#include <algorithm>
#include <atomic>

namespace html {

namespace {

// Null and every other class give null, so callers can pass an empty child slot or a missing
// parent and test the result once. The class number is what makes the static_cast valid.
block_table_row* as_row(block* b) {
    return b && b->class_number() == class_table_row ? static_cast<block_table_row*>(b) : nullptr;
}

block_table* as_table(block* b) {
    return b && b->class_number() == class_table ? static_cast<block_table*>(b) : nullptr;
}

// The first element of the class in the subtree (the element itself included), depth first.
block* first_of_class_in(block* root, int class_number) {
    // An explicit stack replaces recursion, so a deep subtree costs heap rather than call stack. A
    // match ends the search at once, and nothing below the match is looked at.
    if (!root) return nullptr;
    tool::array<block*> pending;
    pending.push(root);
    while (!pending.is_empty()) {
        block* e = pending.last();
        pending.pop();
        if (e->class_number() == class_number) return e;
        // Children go on in reverse order so that the first child is popped first, which keeps the
        // search in document order. Empty slots are left out, so a popped element is non-null.
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (block* child = e->children[i].ptr()) pending.push(child);
    }
    return nullptr;
}

block_table* first_table_in(block* root) {
    return static_cast<block_table*>(first_of_class_in(root, class_table));
}

block_table_row* first_row_in(block* root) {
    return static_cast<block_table_row*>(first_of_class_in(root, class_table_row));
}

// One count for the whole process, raised each time a cell finds no style to share and read by
// cascade_runs. Being a plain tally that orders no other memory, it needs only relaxed atomics.
std::atomic<uint64_t>& cascade_counter() {
    static std::atomic<uint64_t> counter{0};
    return counter;
}

} // namespace

// Falls back to this table when table_of_section gives nothing or an element of another class, so
// the result is never null and callers use its columns without a check.
block_table* block_table::outermost_table() {
    block* outer = table_of_section();
    return outer && outer->class_number() == class_table ? static_cast<block_table*>(outer) : this;
}

bool block_table::is_nested_section() const {
    return parent && parent->is_table_kind();
}

// --- Covering cells ---

// The plain walk: up the rows from the slot, the nearest cell at or left of the column, taken
// when its span reaches the slot.
static block_table_cell* covering_by_walk(block_table* t, int row_index, int column) {
    // The walk starts in the slot's own row, so a cell starting exactly at the slot is found
    // first. For slot (2,3), a cell at row 1, column 2 with both spans 2 is taken, since 2+2 > 3
    // and 1+2 > 2.
    for (int r = row_index; r >= 0; --r) {
        block_table_row* row = as_row(t->children[r].ptr());
        if (!row) continue;
        // A row shorter than the column is searched from its last slot, because a wide cell there
        // may still reach the column.
        int c = column < row->children.size() ? column : row->children.size() - 1;
        for (; c >= 0; --c)
            if (row->children[c]) break;
        if (c < 0) continue;
        block_table_cell* cell = row->cell_at(c);
        if (!cell) continue;
        // A nearest cell that falls short does not end the walk: a row further up may hold a cell
        // with a longer row span.
        if (c + cell->column_span() > column && r + cell->row_span() > row_index) return cell;
    }
    return nullptr;
}

// Answers from the index in logarithmic time when it is valid, and by the walk otherwise. A slot
// outside the section, or one that no cell reaches, gives null.
block_table_cell* block_table::cell_covering(int row_index, int column) {
    if (row_index < 0 || row_index >= children.size() || column < 0) return nullptr;
    // The size test is a second guard beside the flag: covered_starts_ holds one entry more than
    // there are rows, so a changed number of children also sends the query to the walk.
    if (!index_valid_ || covered_starts_.size() != children.size() + 1)
        return covering_by_walk(this, row_index, column);
    // A cell starting at the slot is answered here because the ranges leave it out: in its own row
    // a spanning cell is listed only from the next column on.
    if (block_table_row* row = as_row(children[row_index].ptr()))
        if (block_table_cell* own = row->cell_at(column)) return own;
    int first = covered_starts_[row_index], end = covered_starts_[row_index + 1];
    // The last range starting at or before the column.
    const covered_span* begin = covered_spans_.begin() + first;
    const covered_span* stop = covered_spans_.begin() + end;
    // upper_bound gives the first range starting after the column, so the candidate is the one
    // before it. With ranges 1-2 and 5-6, column 2 steps back to 1-2 and matches, while column 4
    // steps back to 1-2 and fails on its end.
    const covered_span* at = std::upper_bound(
        begin, stop, column, [](int c, const covered_span& s) { return c < s.first; });
    if (at == begin) return nullptr;
    --at;
    return at->last >= column ? at->cell : nullptr;
}

// Finds the row from which a layout or query must start to see the cells reaching into this one:
// it climbs while rows have empty slots, as those may be covered from above. An index past the end
// counts as the last row.
int block_table::covering_row_start(int row_index) {
    if (row_index <= 0 || children.is_empty()) return 0;
    if (row_index >= children.size()) row_index = children.size() - 1;
    if (index_valid_ && row_starts_.size() == children.size()) return row_starts_[row_index];
    int count = column_count();
    int i = row_index;
    while (i > 0) {
        block_table_row* row = as_row(children[i].ptr());
        if (!row) break;
        // A row with fewer slots than there are columns counts as having empty ones, just like a
        // row with a null slot.
        bool has_empty = row->children.size() < count;
        for (int c = 0; c < row->children.size() && !has_empty; ++c)
            if (!row->children[c]) has_empty = true;
        if (!has_empty) break;
        --i;
    }
    return i;
}

// Works in two passes over the same cells, counting the ranges per row and then filling them into
// one flat array. Both passes must apply the same conditions, or the fill would run over a
// neighbouring row's part.
void block_table::build_covering_index() {
    // The flag is cleared first and set only on the last line, so each early return leaves the
    // queries on the walk and no half-built index is read.
    index_valid_ = false;
    covered_spans_.clear();
    covered_starts_.clear();
    row_starts_.clear();
    int n = children.size();
    int count = column_count();
    int64_t slots = 0;
    for (int i = 0; i < n; ++i) {
        block* child = children[i].ptr();
        // Nested sections keep an index of their own, built here before this table's, so giving up
        // on this one does not affect theirs.
        if (block_table* section = as_table(child)) section->build_covering_index();
        if (child) slots += child->children.size();
    }
    // Ranges of every spanning cell, per row it reaches into; past the budget the queries walk.
    const int64_t budget = std::max<int64_t>(max_span_slots, 4 * (slots + n));
    tool::array<int32_t> per_row;
    per_row.set_size(n + 1, 0);
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        block_table_row* row = as_row(children[i].ptr());
        if (!row) continue;
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!block_table_cell::is_origin(cell, i, c)) continue;
            // A row span running past the last row is cut at the section's end.
            int end = std::min(i + cell->row_span(), n);
            // The cell's own row needs a range only for a column span above 1; each further row it
            // reaches gets one range in any case.
            if (cell->column_span() > 1) ++per_row[i];
            for (int k = i + 1; k < end; ++k)
                ++per_row[k];
            total += int64_t(end - i);
            if (total > budget) return;
        }
    }
    // Prefix sums turn the counts into offsets: counts 1, 2, 0 give starts 0, 1, 3, 3, so row 1
    // owns entries 1 and 2 and row 2 none. The extra last entry is the total.
    covered_starts_.set_size(n + 1, 0);
    for (int i = 0; i < n; ++i)
        covered_starts_[i + 1] = covered_starts_[i] + per_row[i];
    covered_spans_.set_size(covered_starts_[n]);
    tool::array<int32_t> fill;
    fill.set_size(n, 0);
    for (int i = 0; i < n; ++i)
        fill[i] = covered_starts_[i];
    for (int i = 0; i < n; ++i) {
        block_table_row* row = as_row(children[i].ptr());
        if (!row) continue;
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!block_table_cell::is_origin(cell, i, c)) continue;
            int end = std::min(i + cell->row_span(), n);
            // The sum is made in 64 bits so that a large span at a high column cannot overflow,
            // then held to the int range.
            int last = int(std::min<int64_t>(int64_t(c) + cell->column_span() - 1, INT32_MAX));
            // A cell at row 0, column 1 with both spans 2 gives row 0 the range 2-2 and row 1 the
            // range 1-2, since in row 1 its first column is covered too.
            if (cell->column_span() > 1) covered_spans_[fill[i]++] = {c + 1, last, cell};
            for (int k = i + 1; k < end; ++k)
                covered_spans_[fill[k]++] = {c, last, cell};
        }
    }
    for (int i = 0; i < n; ++i) {
        covered_span* begin = covered_spans_.begin() + covered_starts_[i];
        covered_span* end = covered_spans_.begin() + covered_starts_[i + 1];
        // cell_covering searches each row's ranges by binary search, which needs them ordered by
        // first column and disjoint.
        std::sort(begin, end,
                  [](const covered_span& a, const covered_span& b) { return a.first < b.first; });
        // Overlapping spans (a malformed grid) leave the answers to the walk.
        for (ptrdiff_t k = 1; k < end - begin; ++k)
            if (begin[k].first <= begin[k - 1].last) return;
    }
    row_starts_.set_size(n, 0);
    for (int i = 0; i < n; ++i) {
        block_table_row* row = as_row(children[i].ptr());
        bool has_empty = row && row->children.size() < count;
        for (int c = 0; row && c < row->children.size() && !has_empty; ++c)
            if (!row->children[c]) has_empty = true;
        // A row with empty slots takes the start of the row above, which is already final. If rows
        // 1 and 2 have gaps and rows 0 and 3 are full, the starts are 0, 0, 0, 3, the same answer
        // as the climb in covering_row_start.
        row_starts_[i] = i > 0 && has_empty ? row_starts_[i - 1] : i;
    }
    index_valid_ = true;
}

// --- Table child moves ---

namespace {

// Grows the column records of both tables to the other's count.
void match_columns(block_table* a, block_table* b) {
    // Both counts are read before either table grows, so at most one grows. ensure_columns takes
    // an index: with 3 and 5 columns, the first table is asked for index 4.
    int ca = a->column_count(), cb = b->column_count();
    if (cb > ca) a->ensure_columns(cb - 1);
    if (ca > cb) b->ensure_columns(ca - 1);
}

} // namespace

void block_table::take_content(view* v, block* source) {
    block_table* other = first_table_in(source);
    // A source without a table, or one whose first table is this one, changes nothing.
    if (!other || other == this) return;
    tool::handle<block> keep(source);
    // Column records live in the outermost tables, not in the sections, so they are exchanged
    // there, apart from the content itself.
    outermost_table()->columns.swap(other->outermost_table()->columns);
    block_container::take_content(v, other);
    mark_grid_dirty();
    (void)rebuild_grid_if_dirty(v);
}

void block_table::adopt_children(view* v, block* source, bool at_front) {
    block_table* other = first_table_in(source);
    if (!other || other == this) return;
    tool::handle<block> keep(source);
    // The column counts are matched before the children move, so that the moved cells find a
    // record for each of their columns in the new table.
    match_columns(outermost_table(), other->outermost_table());
    block_container::adopt_children(v, other, at_front);
    (void)rebuild_grid_if_dirty(v);
}

void block_table::insert_children_from(view* v, block* source, int index, bool replace) {
    block_table* other = first_table_in(source);
    if (!other || other == this) return;
    tool::handle<block> keep(source);
    match_columns(outermost_table(), other->outermost_table());
    block_container::insert_children_from(v, other, index, replace);
    (void)rebuild_grid_if_dirty(v);
}

// --- Row child moves ---

// After cells moved into the row: the columns grow to its slots, and the grid is rebuilt when
// the slots and the column count differ.
void block_table_row::after_cells_moved(view* v) {
    block_table* section = as_table(parent);
    if (!section) return;
    block_table* outer = section->outermost_table();
    // Equal counts end here without a rebuild. Otherwise the columns only grow, and a row shorter
    // than the table leaves them as they are.
    if (children.size() == outer->column_count()) return;
    if (outer->columns.size() < children.size()) outer->columns.set_size(children.size());
    (void)section->rebuild_grid_if_dirty(v);
}

void block_table_row::take_content(view* v, block* source) {
    if (!source || source == this) return;
    tool::handle<block> keep(source);
    block_table_row* other = first_row_in(source);
    if (!other) {
        // Content without a row becomes one cell of the row.
        if (!source->is_container()) return;
        // The new cell takes over the source's tag and is filled before it joins the row.
        tool::handle<block_table_cell> cell(new block_table_cell(source->tag));
        cell->take_content(v, source);
        append_child(cell.ptr());
        after_cells_moved(v);
        return;
    }
    if (other == this) return;
    // The rows exchange their cells: both grids change.
    block::take_content(v, other);
    other->mark_table_dirty();
    mark_table_dirty();
    after_cells_moved(v);
}

void block_table_row::adopt_children(view* v, block* source, bool at_front) {
    block_table_row* other = first_row_in(source);
    if (!other || other == this) return;
    tool::handle<block> keep(source);
    block::adopt_children(v, other, at_front);
    after_cells_moved(v);
}

void block_table_row::insert_children_from(view* v, block* source, int index, bool replace) {
    block_table_row* other = first_row_in(source);
    if (!other || other == this) return;
    tool::handle<block> keep(source);
    block::insert_children_from(v, other, index, replace);
    after_cells_moved(v);
}

// --- Row child operations ---

int block_table_row::insert_child_at(block* child, int position) {
    mark_table_dirty();
    int count = children.size();
    // An append must land after the columns the last cell spans. With 3 slots and a last cell of
    // colspan 2, the position becomes 4 and the row grows to 4 slots, leaving slot 3 empty for the
    // span. A span outside 1 to 9999 counts as 1, which is a plain append.
    if (child && position >= count && count > 0) {
        block_table_cell* last = cell_at(count - 1);
        if (last) {
            int32_t span = last->attributes.get_int(attr_colspan);
            if (span < 1 || span > 9999) span = 1;
            position = count - 1 + span;
            if (children.size() < position) children.set_size(position);
        }
    }
    return block::insert_child_at(child, position);
}

// The slot is emptied, not closed up, so the cells to the right keep their index and thus their
// column.
bool block_table_row::remove_child(block* child) {
    mark_table_dirty();
    drop_style();
    drop_intrinsics();
    layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
    if (!child || child->parent != this) return false;
    int at = child->index;
    if (at < 0 || at >= children.size() || children[at].ptr() != child) return false;
    // Clearing the slot drops the row's reference, so this handle keeps the child alive until the
    // function ends.
    tool::handle<block> held(child);
    if (layers) layers->remove(child);
    child->parent = nullptr;
    children[at] = tool::handle<block>();
    children_changed();
    return true;
}

void block_table_row::set_content(const tool::array<content_item>& items) {
    block_table* section = parent ? as_table(parent) : nullptr;
    if (!section) {
        block::set_content(items);
        mark_table_dirty();
        return;
    }
    // The old cells go first, so that they do not count as covering the slots being filled.
    release_content();
    mark_table_dirty();
    int count = section->column_count();
    if (children.size() < count) children.set_size(count);
    int column = -1;
    for (const content_item& item : items) {
        block* cell = item.element.ptr();
        // Only table cells without a parent are taken. An element listed twice is placed once,
        // because the first placing sets its parent.
        if (!cell || cell->class_number() != class_table_cell || cell->parent) continue;
        // Skips the columns covered by cells reaching down from rows above: if column 0 is
        // covered, the first item goes to column 1.
        do
            ++column;
        while (section->cell_covering(index, column));
        if (column >= children.size()) {
            children.push(item.element);
            // The column is set to the slot really used, so that the index stored below matches
            // the cell's place in children.
            column = children.size() - 1;
        } else {
            children[column] = item.element;
        }
        cell->parent = this;
        cell->index = column;
    }
    children_changed();
}

void block_table_row::mark_table_dirty() {
    if (block_table* t = as_table(parent)) t->mark_grid_dirty();
}

// A row in a thead counts only when the thead is the first child of a table that is not itself
// nested in another. A row directly in a table counts while its index is below fixed_rows, and
// rows of other sections do not count.
bool block_table_row::is_header_row() const {
    block* section = parent;
    if (!section || !section->is_table_kind()) return false;
    if (section->tag == tag_thead) {
        block* table = section->parent;
        return section->index == 0 && table && table->is_table_kind() &&
               !(table->parent && table->parent->is_table_kind());
    }
    if (section->tag == tag_table) return index < static_cast<block_table*>(section)->fixed_rows();
    return false;
}

// The climb includes the element itself and stops at the nearest table or section, so content of
// an inner table does not reach the row around that table.
block_table_row* block_table_row::first_row_section(block* element) {
    for (block* e = element; e; e = e->parent) {
        if (block_table_row* row = as_row(e)) return row;
        if (e->is_table_kind()) return nullptr;
    }
    return nullptr;
}

// --- Cells ---

bool block_table_cell::is_origin(const block_table_cell* cell, int row_index, int column) {
    // The cell must agree with the slot about both its column and its row, which ties each cell to
    // one slot when the index is built.
    return cell && cell->index == column && cell->parent && cell->parent->index == row_index;
}

namespace {

// The cell frame of one axis around a content size: paddings and borders, the near margin
// when negative (as it stands) and the magnitude of a negative far margin.
int cell_outer(int32_t content, int32_t near_padding, int32_t near_border, int32_t near_margin,
               int32_t far_padding, int32_t far_border, int32_t far_margin) {
    // Summed in 64 bits and bounded at the end. Content 100 with paddings 4 and 4, borders 1 and 1
    // and margins -3 and -5 gives 110 - 3 + 5 = 112; positive margins add nothing.
    int64_t total = int64_t(content == UNDEFINED_SIZE ? 0 : content) + near_padding + near_border +
                    far_padding + far_border;
    if (near_margin < 0) total += near_margin;
    if (far_margin < 0) total -= far_margin;
    return bound_layout(total);
}

} // namespace

int block_table_cell::outer_min_width(view* v) {
    return cell_outer(min_intrinsic_width(v), paddings.left, borders.left, margins.left,
                      paddings.right, borders.right, margins.right);
}

int block_table_cell::outer_max_width(view* v) {
    return cell_outer(max_intrinsic_width(v), paddings.left, borders.left, margins.left,
                      paddings.right, borders.right, margins.right);
}

int block_table_cell::outer_min_height(view* v) {
    return cell_outer(min_intrinsic_height(v), paddings.top, borders.top, margins.top,
                      paddings.bottom, borders.bottom, margins.bottom);
}

uint64_t block_table_cell::cascade_runs() {
    return cascade_counter().load(std::memory_order_relaxed);
}

// A cell shares the style of the cell above it in its column, when both rows and both cells
// would compute the same record.
html::style* block_table_cell::shared_sibling_style() {
    // Each miss is counted, so cascade_runs tells how often cells had to do without a shared
    // style.
    html::style* shared = column_shared_style();
    if (!shared) cascade_counter().fetch_add(1, std::memory_order_relaxed);
    return shared;
}

html::style* block_table_cell::column_shared_style() {
    block* row = parent;
    // Cells of the first column and of the first row do not share here.
    if (index < 1 || !row || row->index < 1 || !row->parent || !row->parent->is_table_kind())
        return nullptr;
    block* section = row->parent;
    if (row->index >= section->children.size()) return nullptr;
    block* above = section->children[row->index - 1].ptr();
    if (!above || above->class_number() != class_table_row || above->tag != row->tag)
        return nullptr;
    // The rows are compared as well as the cells, since a state or attribute on the row can change
    // which rules match its cells.
    if (above->state.bits() != row->state.bits() || above->attributes.differs(row->attributes))
        return nullptr;
    if (index >= above->children.size()) return nullptr;
    block* s = above->children[index].ptr();
    return may_share_style_of(s) ? s->style.ptr() : nullptr;
}

// The change stays inside the cell when it keeps its widths, its minimum height and its edges.
bool block_table_cell::relayout(view* v) {
    // A cell outside a row or table has no column to protect and takes the ordinary relayout.
    block* row = parent;
    if (!row || row->class_number() != class_table_row || !table())
        return block_container::relayout(v);
    gool::size size = content_size;
    gool::point origin = content_origin;
    gool::sides<int32_t> m = margins, b = borders, p = paddings;
    // These values must be saved before the style and the intrinsic sizes are dropped below, since
    // they are what the result is compared with.
    int32_t before[3] = {intrinsic[intrinsic_min_width], intrinsic[intrinsic_max_width],
                         intrinsic[intrinsic_height]};
    invalidate_style(false);
    compute_box_edges(v, row->content_size.width, row->content_size.height);
    drop_intrinsics();
    int32_t after[3] = {min_intrinsic_width(v), max_intrinsic_width(v), 0};
    // The old size is put back so that the content is laid out at the width the table gave the
    // cell, and once more after the height is set.
    content_size = size;
    layout_content(v);
    set_height(v, size.height);
    content_size = size;
    after[2] = intrinsic[intrinsic_height];
    auto same = [](const gool::sides<int32_t>& x, const gool::sides<int32_t>& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    bool edges_kept = same(margins, m) && same(borders, b) && same(paddings, p);
    // The old origin is right only for unchanged edges, as new paddings or borders move the
    // content.
    if (edges_kept) content_origin = origin;
    // A value unknown before cannot be shown to be unchanged, so it counts as a change. A height
    // going from 18 to 36 also returns false, telling the caller that the change reaches beyond
    // the cell.
    for (int i = 0; i < 3; ++i)
        if (before[i] == UNDEFINED_SIZE || before[i] != after[i]) return false;
    return edges_kept;
}

} // namespace html
