// The concrete element classes and the factory that makes the class of a tag: containers,
// tables and their rows and cells, images, widgets, horizontal rules and scripts, and the
// service element of the document code.
#pragma once

#include "dom/html_element.h"

#include <cstdint>

namespace html {

class scrollbar;
class block_table_cell;

// Makes the element class of the tag (engine count 0; the caller takes the first reference).
block* create_element(uint32_t tag_id);

// The scroll bars of a container: up to two bars, the positions kept while a bar is absent and
// whether the bars are laid out. The owner clears laid_out whenever it creates, drops or
// changes the range of a bar and whenever it sets the scroll position; the next use lays the
// bars out again. Coordinates are the element's content coordinates. (Bodies belong to
// layout.)
struct scrollbar_pair {
    tool::handle<scrollbar> vertical;
    tool::handle<scrollbar> horizontal;
    int32_t x = 0;
    int32_t y = 0;
    bool laid_out = false;

    // Places the vertical bar at the right (at the left for a right-to-left element) and the
    // horizontal bar at the bottom, each bar's thickness from the bar; sets laid_out.
    void layout(view* v, block* element);
    // The content box (widened by the paddings when asked) less the bars, laid out first
    // whenever a bar exists.
    gool::rect client_rect(view* v, block* element, bool with_paddings);
    // The content box less the bars as last laid out.
    gool::rect inner_rect(block* element);
    // Paints the selected bars with the point as the content box's top-left.
    void draw(gool::surface& surface, view* v, block* element, bool draw_horizontal,
              bool draw_vertical, int origin_x, int origin_y);
    // Invalidates the vertical bar, then the horizontal one, each when present.
    void invalidate(view* v, block* element);
};

// An element that holds elements (blocks) rather than text.
class block_container : public block {
public:
    explicit block_container(uint32_t tag_id);
    ~block_container() override;
    // A container without a tag, for the anonymous parts of tables.
    static block_container* block_container_default();

    int class_number() const override;
    bool is_container() const override;
    bool is_para() const override;
    bool is_container_kind() const override;
    bool has_many_children() const override;
    block* as_container() override;
    block* clone() override;
    void copy_content_from(const block* source) override;
    bool remove_child_at(int index) override;
    block* clear_child_at(int index) override;
    bool insert_child_raw(int index, block* child) override;
    void on_detach_from_view(view* v) override;
    bool has_vertical_scrollbar() const override;
    bool has_horizontal_scrollbar() const override;
    void draw_content(view* v, gool::surface& surface, const gool::point& at) override;
    void draw_content_unclipped(view* v, gool::surface& surface, const gool::point& at) override;

    // The container operations of layout: the manager chosen by the flow, the content layout
    // and the height pass through it, the rectangles inside the scroll bars, the gaps between
    // adjacent children with their collapsed margins, and the baseline.
    void ensure_layout_manager(view* v, tool::handle<html::style> s) override;
    void layout_content(view* v) override;
    void apply_height(view* v, int height) override;
    void refresh_scroll_ranges(view* v, bool deep) override;
    int horizontal_scrollbar_height(view* v) override;
    int vertical_scrollbar_width(view* v) override;
    gool::rect content_rect(view* v) override;
    gool::rect local_rect(view* v) override;
    bool refresh_scrollbar(view* v, bool vertical) override;
    void vertical_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                      int& secondary) override;
    void horizontal_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                        int& secondary) override;
    void margin_top_metrics(view* v, int base, int& pixels, int& flex, int& secondary) override;
    void margin_bottom_metrics(view* v, int base, int& pixels, int& flex, int& secondary) override;
    int baseline(view* v) override;
    gool::range horizontal_extent() override;

    // Operations the container adds after the block's (bodies belong to layout).
    virtual void draw_children(view* v, gool::surface& surface, const gool::point& at, bool clip);
    // A printed page shows no background of the HTML and BODY elements.
    void draw_background(view* v, gool::surface& surface, const gool::point& at,
                         gool::rect& border_box, bool whole_box) override;
    void draw_flow_children(view* v, gool::surface& surface, const gool::point& at,
                            bool flag) override;
    // The rectangle the children are clipped to, in the element's coordinates.
    gool::rect content_clip_rect(view* v);
    virtual bool block_behaviors_geometry(view* v, scroll_geometry& geometry);
    virtual void horizontal_gap_rtl(view* v, block* previous, block* next, int& pixels, int& flex,
                                    int& secondary);
    virtual void update_scroll_ranges(view* v, bool deep);
    // The flow item whose hit rectangle spans the point's y, by binary search over the
    // children in index order (they stand top to bottom); null when none does.
    virtual block* flow_item_at_y(view* v, const gool::point& p);
    // The content rectangle widened by the paddings; the box less the space of the bars.
    virtual gool::rect client_padding_rect(view* v);
    virtual gool::rect scrollbars_inner_rect(view* v);

    // Children (layout/box/container_children.cpp): the content replaced by one implied TEXT
    // paragraph (the new child count); one implied paragraph appended per line, tabs expanded
    // under white-space pre; a child placed at an index; children moved in from another
    // element (the position after them); a slot emptied (its former child).
    int assign_text(view* v, wchars text);
    bool set_text(view* v, wchars text) override;
    using block::set_text;
    bool adopt_child_at(int at, block* child);
    int insert_range(int position, block* source, int from, int to);
    block* release_child_at(int at);
    // The number a list-item child's marker shows.
    int list_item_number(const block* child) override;
    // Drops the list numbers (children or their styles changed).
    void drop_list_numbers() { list_numbers.clear(); }
    // Looks for a better page break inside the page band [top, bottom] (view coordinates) and
    // stores it in next_page_start; always true.
    virtual bool adjust_page_break(view* v, int page_top, int page_bottom, int& next_page_start,
                                   int page_height, int page_index);

    int32_t container_words[3] = {0, 0, 0};

    // Scrolling (layout/scroll/container_scrolling.cpp). The container's overrides of the block's
    // scroll, geometry and event operations:
    gool::point scroll_position() const override;
    void set_scroll_position(const gool::point& to, bool unclamped) override;
    bool query_behaviors_geometry(view* v, scroll_geometry& geometry) override;
    bool has_no_fixed_attachments() override;
    bool on_mouse(view* v, event_mouse& e) override;
    bool on_scroll(view* v, event_scroll& e) override;
    bool on_gesture(view* v, event_gesture_pos& e) override;
    // Paints the bars of the pair, with the content box's top-left at the point.
    void draw_scrollbars(view* v, gool::surface& surface, const gool::point& at, bool vertical,
                         bool horizontal) override;
    // The target of the view's running scroll animation, else the axis of scroll_position.
    int current_scroll_x();
    int current_scroll_y();
    // Creates, updates or drops a bar for the range [min, max] and the page; true when a bar
    // was created or dropped (a bar is needed when the content exceeds the page by more than a
    // pixel, or always when asked).
    bool ensure_vertical_bar(int32_t min, int32_t max, int32_t page, bool always);
    bool ensure_horizontal_bar(int32_t min, int32_t max, int32_t page, bool always, bool reversed);

    // Hit testing (layout/box/container_hit_testing.cpp).
    block* hit_test(view* v, int x, int y) override;
    bookmark position_at(view* v, const gool::point& p) override;

    scrollbar_pair scrollbars;
    // The offset that scroll_position adds to the scroll offset (a floated vertical flow
    // aligns its content through the vertical part).
    gool::point native_offset;

    // The list numbers of the children, one walk for all: per slot the child and its style
    // when numbered, and the number (0 for a child that is not a list item). Empty when not
    // computed; any change of the children or of a child's style empties it.
    struct list_number {
        const block* child = nullptr;
        const html::style* style = nullptr;
        int32_t number = 0;
    };
    tool::array<list_number> list_numbers;

protected:
    block_container();
    block_container(const block_container& source);
    // Frees the float lists of the container.
    void free_floats();
};

// A table or a table section (tbody, thead, tfoot). A section is a table element nested in a
// table; column data live only on the outermost table, which every section and row reaches.
class block_table : public block_container {
public:
    explicit block_table(uint32_t tag_id);
    ~block_table() override;

    int class_number() const override;
    bool is_table_kind() const override;
    block* clone() override;
    int insert_child_at(block* child, int position) override;
    bool remove_child(block* child) override;
    gool::rect local_rect(view* v) override;
    void apply_mapping(view* v, html::style& target) override;

    // Child moves (layout/table/table_model.cpp): the rows of the first table found in the source
    // are grown to this table's column count (and this table's rows to theirs), moved, and
    // the grid rebuilt; take_content swaps the two tables' columns instead of growing rows.
    void take_content(view* v, block* source) override;
    void adopt_children(view* v, block* source, bool at_front) override;
    void insert_children_from(view* v, block* source, int index, bool replace) override;
    // The border, bordercolor, cellpadding and cellspacing attributes
    // (layout/table/table_attributes.cpp).
    bool on_attribute_set(uint32_t attribute_id, const tool::ustring& value) override;
    bool on_attribute_removed(uint32_t attribute_id) override;
    // cellspacing, width, align, border, bordercolor, bgcolor, height and fixedlayout as style.
    void apply_presentational_attributes(html::style& target) override;
    // The table managers replace the container's choice (layout/table/table_layout.cpp).
    void ensure_layout_manager(view* v, tool::handle<html::style> s) override;
    // Installs the automatic (kind 3) or the fixed manager (kind 4) by the outermost table's
    // flow; a manager of the wanted kind is kept. Releases the style it is given.
    void choose_layout(view* v, tool::handle<html::style> s);
    // The restyle request (layout/table/table_fixed_layout.cpp), taken by the outermost table: a
    // fixed table drops its own style and measurements, the styles and layout of its rows up
    // to the first displayed body row and only the layout of the rows after it; an automatic
    // one drops the styles of its whole subtree. Then, as for any element, it is re-measured
    // in place and refreshed.
    void reset_style(view* v, bool force) override;

    virtual void mark_grid_dirty();
    // Rebuilds the row and cell grid before layout or painting when it (or one of its row
    // sections) is marked dirty: covered slots emptied, cells left outside their origin
    // dropped, the column count taken again, rows and columns in which no cell starts
    // removed. False when nothing was done, and always for a row section or a table without
    // children (the outermost table does the work).
    bool rebuild_grid_if_dirty(view* v);
    // Appends anonymous rows (tag tr, no attributes, no cells) until the table has a child
    // at the index.
    void ensure_rows(int row_index);
    // Grows the outermost table's columns to index + 1 records when the index is at or beyond
    // the column count. A row stores its slots only up to its last cell: a slot past the end
    // is an empty one.
    void ensure_columns(int column_index);
    // Creates a cell of the tag (td, th) with the attributes and places it at the first empty
    // slot of the row, over every slot its rowspan and colspan cover (until the next rebuild
    // those hold the cell too); none when the child at the row index is not a row.
    block_table_cell* place_cell(uint32_t tag, int row_index, const attribute_list& list);
    // The number of grid columns (kept by the outermost table).
    int column_count();
    // The slots that spanning cells of one document (of one table outside a document) may
    // cover and make rows grow by, in all: past it a cell covers one slot, so that span
    // attributes cannot make a small input allocate and work without bound.
    static constexpr int max_span_slots = 1 << 20;
    // "fixedrows" (undefined counts 0), at most the number of children.
    int fixed_rows() const;
    // "fixedcols" (undefined counts 0), at most the column count of the outermost table.
    int fixed_columns();

    // Grid queries (layout/table/table_model.cpp). The cell whose span covers the slot of this
    // table element's row (its child index) and column: the origin cell of the slot, or one
    // reaching into it from the left or from a row above; none when nothing covers it.
    block_table_cell* cell_covering(int row_index, int column);
    // The child index, at or above the given one, from which rows must be visited so that
    // every cell reaching into the given row is met: back over rows with an empty slot.
    int covering_row_start(int row_index);
    // True when the parent is of the table kind (a row section).
    bool is_nested_section() const;
    // The outermost table (this one when it is not a section).
    block_table* outermost_table();

    // Derived values of the table layout (layout/table/table_layout.cpp). The outermost table's
    // border-spacing in absolute pixels (hs, vs).
    int border_spacing_x(view* v);
    int border_spacing_y(view* v);
    // The sums of left and of right padding + border + margin from this section up to the
    // outermost table (the levels whose parent is of the table kind).
    void section_frame(int& left, int& right);
    // The x at which rows of this element stand so that their cells meet the outermost
    // table's columns.
    int section_x_offset();
    // Header height and fixed-columns width (the painting code's).
    int rows_extent(view* v);
    int columns_extent(view* v);
    // The child under the top of the clip from which painting starts (the painting code's).
    int first_row_at(view* v, const gool::point& p);
    // Row and column removal (layout/table/table_removal.cpp): the row at the index (past the end:
    // the last row; negative: none) of this table or section goes, a cell starting there that
    // spans further rows moving down one row and spans over it shrinking; the index worked
    // on. Grid column k of the outermost table goes likewise; false when there is none.
    int remove_rows(int row_index);
    bool remove_columns(int column_index);

    // Cell ranges (layout/table/table_cell_ranges.cpp), the rows being the table's own children:
    // the cells whose origin lies in the row and column ranges and whose spans end inside
    // them, in row and column order; the rectangle (position and box size, in the table's
    // content coordinates) of the cells whose origin lies in the ranges, empty without one; the
    // grid's row count (the children) and column count.
    void cells_in_range(const gool::range& rows, const gool::range& columns,
                        tool::array<tool::handle<block>>& out);
    gool::rect cells_rect(view* v, const gool::range& rows, const gool::range& columns);
    int grid_row_count();
    int grid_column_count();

    // Painting and hit testing (layout/paint/table_painting.cpp,
    // layout/table/table_hit_testing.cpp): the rows that meet the clip with their cells, the fixed
    // rows drawn and hit over the scrolled body without its vertical scroll, the fixed columns hit
    // without the horizontal one; the child at a point with cells widened by the border and
    // cellspacing attributes; the scroll viewport below the header band and right of the fixed
    // columns; scrolling an element into view clear of the fixed rows; the page break before a row
    // the band cuts.
    void draw_children(view* v, gool::surface& surface, const gool::point& at, bool clip) override;
    void draw_flow_children(view* v, gool::surface& surface, const gool::point& at,
                            bool flag) override;
    block* hit_test(view* v, int x, int y) override;
    bookmark position_at(view* v, const gool::point& p) override;
    gool::rect visible_area(view* v) override;
    int scroll_into_view(view* v, block* descendant, int option1, int option2) override;
    bool adjust_page_break(view* v, int top, int bottom, int& next_page_start, int page_height,
                           int page_index) override;
    // The outline pass over the rows from the first one given; the fixed rows over the band.
    void draw_body_outlines(view* v, gool::surface& surface, const gool::point& origin, int first);
    void draw_header_rows(view* v, gool::surface& surface, const gool::point& at);

    // One column of the grid, kept by the outermost table; the table layout fills it.
    struct column_record {
        int32_t min_width = 0; // minimum and maximum width of the column's content
        int32_t max_width = 0;
        int32_t width = 0; // the used width after distribution
        // The used left edge from the start of the outermost table's column area.
        int32_t x = 0;
        size_value size;   // the width hint: px, percent, flex or undefined
        uint8_t empty = 0; // marks a column without cells while pruning
        uint8_t spare = 0; // copied with the record
        // The column's part of the sum of maximum widths that the last measure took.
        int32_t max_share = 0;
    };
    tool::array<column_record> columns;
    // What the last full measure of the automatic layout saw, kept by the outermost table so
    // that a measure after some cells changed re-measures only the columns of the cells whose
    // measures were dropped (layout/table/table_layout.cpp). Valid only for a grid without
    // spanning cells or other children than rows; a grid change drops it, a copy starts
    // without it.
    struct kept_measures {
        kept_measures();
        kept_measures(const kept_measures&);
        kept_measures& operator=(const kept_measures&);
        ~kept_measures();
        bool valid = false;
        // Set by the measuring pass, so that the layout pass after it need not measure again;
        // the table's intrinsic widths being dropped since makes it measure.
        bool fresh = false;
        // Some edge or width of a row or cell is a share of the base the measure was given.
        bool edges_use_base = false;
        int32_t width_base = 0;
        int32_t height_base = 0;
        int32_t column_count = 0;
        int32_t min_width = 0; // the table's intrinsic widths
        int32_t max_width = 0;
        int64_t max_sum = 0;
        tool::handle<html::style> style; // the table's style the measure read
        // The rows whose cells the measures since the last row layout found changed; listed
        // while rows_listed holds (a full measure lays every row out). remeasured: a measure
        // ran since the last row layout. widths_kept: the last distribution kept the widths.
        tool::array<tool::handle<block>> changed_rows;
        bool rows_listed = false;
        bool remeasured = false;
        bool widths_kept = false;
        // Per column, what the last distribution changed (column_moved, column_resized); one
        // entry per column when it kept the column count, else empty.
        tool::array<uint8_t> moved_columns;
        // The rows, cells and other parts of the table whose style or measures were dropped
        // since a measure last took the list (note_part_changed; listing starts with the
        // first full measure), so that a measure finds the changed cells without visiting
        // every row. Every part the measure would find changed is listed; one listed may have
        // been measured again since. Past max_parts_listed the list is given up
        // (parts_overflow) and every row is visited.
        tool::array<tool::handle<block>> changed_parts;
        bool listing_parts = false;
        bool parts_overflow = false;
    };
    static constexpr int max_parts_listed = 1024;
    // Lists the element on its outermost table's kept measure when it is a part the measure
    // reads (a row's cell, a table's or a section's child) and the measure is valid.
    static void note_part_changed(block* part);
    static constexpr uint8_t column_moved = 1;   // another x
    static constexpr uint8_t column_resized = 2; // another width
    kept_measures kept;
    // What the last row layout and placement of this table element (or row section) gave,
    // so that a layout after some rows' cells changed lays out and places only those rows
    // (layout/table/table_layout.cpp). valid: rows alone, none spanning rows, all rendered;
    // placed: placed since; plain: every row got its minimum height.
    struct kept_rows {
        bool valid = false;
        bool placed = false;
        bool plain = false;
        int32_t width = 0;  // the width the rows were laid out at
        int32_t bottom = 0; // below the last row
        int64_t total = 0;  // the sum of the rows' heights
        // The first and last row whose height a change of column widths changed in the last
        // row layout (beside the changed rows); -1 when none.
        int32_t resized_first = -1;
        int32_t resized_last = -1;
    };
    kept_rows rows_kept;
    // The largest left and right frames (margin + border + padding) of the row sections
    // between a row and the outermost table; 0 after each measurement.
    int32_t left_inset = 0;
    int32_t right_inset = -1;
    size_value cellpadding; // the attributes; undefined when absent
    size_value cellspacing;
    size_value border;
    uint32_t bordercolor = 0xFF000000u; // no colour when absent
    uint32_t second_color = 0xFF000000u;
    uint8_t grid_dirty = 1;

protected:
    block_table(const block_table& source);

private:
    void rebuild_grid();
    void normalize_rows();
    bool drop_empty_rows_and_columns();
    void drop_empty_rows(tool::array<uint8_t>& empty_columns, bool& removed);
    void drop_columns(const tool::array<uint8_t>& dropped, const tool::array<int32_t>& before);
    int column_count_needed();
    bool take_dirty_flags();
    // Builds the covering index of this table element and of its row sections.
    void build_covering_index();
    // Per row index, the first slot that may still be empty: slots only fill while a table is
    // parsed, so the search for an empty slot starts there. Dropped by every rebuild.
    tool::array<int32_t> free_slot_hints_;
    // The slots that spanning cells placed so far cover, for a table outside a document
    // (kept by the outermost table).
    int64_t span_slots_ = 0;
    // The covering index, built by the rebuild and dropped by mark_grid_dirty: per child
    // index the column ranges that cells reach into other than their origins (sorted, never
    // overlapping), and the child from which a walk over rows must start. While it is not
    // valid (or a grid's spans overlap or exceed its budget) the queries walk the rows.
    struct covered_span {
        int32_t first = 0;
        int32_t last = 0;
        block_table_cell* cell = nullptr;
    };
    tool::array<covered_span> covered_spans_;
    tool::array<int32_t> covered_starts_;
    tool::array<int32_t> row_starts_;
    bool index_valid_ = false;
};

// A table row; its children are cells, indexed by grid column: slot c holds the cell whose
// origin is column c of this row, or null (also after a rebuild for a slot another cell's
// span covers).
class block_table_row : public block {
public:
    block_table_row();
    explicit block_table_row(uint32_t ignored_tag);
    ~block_table_row() override;

    int class_number() const override;
    bool is_container() const override;
    bool is_para() const override;
    block* clone() override;
    int content_width() const override;
    int content_height() const override;
    void ensure_layout_manager(view* v, tool::handle<html::style> s) override;
    void layout_content(view* v) override;
    void apply_height(view* v, int height) override;

    // Child operations (layout/table/table_model.cpp): insertion past the end goes after the last
    // cell's colspan; removal leaves a null slot; every change marks the table dirty.
    int insert_child_at(block* child, int position) override;
    bool remove_child(block* child) override;
    void set_content(const tool::array<content_item>& items) override;
    // Child moves (layout/table/table_model.cpp) take the cells of the first row found in the
    // source (take_content exchanges the two rows' cells; without a row, the content of a
    // container source becomes one new cell); the columns then grow to the row's slots and
    // the grid is rebuilt when the two differ.
    void take_content(view* v, block* source) override;
    void adopt_children(view* v, block* source, bool at_front) override;
    void insert_children_from(view* v, block* source, int index, bool replace) override;
    // height, bgcolor, background, nowrap, valign and align as style.
    void apply_presentational_attributes(html::style& target) override;

    // Draws the row's cells (body of layout).
    virtual void draw_children(view* v, gool::surface& surface, const gool::point& at, bool clip);

    // The cell in a grid slot; none for an empty slot or one past the end.
    block_table_cell* cell_at(int column) const;
    // Stores a cell (or none) in a slot, growing the slots as needed; the old occupant is
    // released, and a cell stored gets the row as parent and the slot as index.
    void set_cell_at(int column, block* cell);
    // Sets grid_dirty of the parent when it is of the table kind.
    void mark_table_dirty();
    // A row of a THEAD at index 0 of a top-level table, or one of a TABLE's fixed rows.
    bool is_header_row() const;
    // The element itself or its nearest ancestor of the row kind; none when a table comes
    // first.
    static block_table_row* first_row_section(block* element);
    // Lays out the cells at the row's size when its layout-valid flags are clear (the fixed
    // layout's, run by painting); true when every slot up to the count is a cell's origin
    // stepping by colspans (the painting code's).
    void layout_cells(view* v);
    bool tiles_columns() const;
    // Painting (layout/paint/table_painting.cpp), at the origin of the row's section: the row's
    // background when its cells tile the columns, then its visible cells from the last column
    // to the first (true when one drawn has an outline style); the outlines of the row and of
    // its cells; what the row paints, its box united with its cells'.
    bool draw_row(view* v, gool::surface& surface, const gool::point& origin, bool fixed);
    // One cell of layout_cells at the column of its origin: sized over the rows and columns
    // it spans, placed at its column (the last one it spans, right to left) and laid out.
    void layout_cell(view* v, block_table_cell* cell, int column);
    void draw_row_outlines(view* v, gool::surface& surface, const gool::point& origin);
    gool::rect row_extent(view* v);
    // The end of the row's moves: the outermost table's columns grown to the row's slots and
    // the section's grid rebuilt when the two differ.
    void after_cells_moved(view* v);

    size_value height_spec;          // the row height that the table layout uses
    int32_t spare_words[2] = {0, 0}; // zero in a new row; copied with the row

protected:
    block_table_row(const block_table_row& source);
};

// A table cell (td, th).
class block_table_cell : public block_container {
public:
    explicit block_table_cell(uint32_t tag_id);
    ~block_table_cell() override;

    int class_number() const override;
    block* clone() override;
    void apply_mapping(view* v, html::style& target) override;
    gool::point view_position(view* v) override;
    // width, height, nowrap, rowspan and colspan (layout/table/table_attributes.cpp).
    bool on_attribute_set(uint32_t attribute_id, const tool::ustring& value) override;
    bool on_attribute_removed(uint32_t attribute_id) override;
    // The table's border, colours, cell padding and the cell's own attributes as style.
    void apply_presentational_attributes(html::style& target) override;
    // The style of the cell in the same column of the previous row when both would compute
    // the same one.
    html::style* shared_sibling_style() override;
    // Lays the cell out again at its size; true when its widths, minimum height and edges
    // stayed the same, so that the table needs no relayout.
    bool relayout(view* v) override;

    virtual void merge_cell_style(html::style& target, const html::style& source);
    virtual bool is_empty_cell() const;
    virtual bool is_cell() const;
    // Sets the content size (origin) from an outer size (origin): the inverse of outer_width
    // and outer_height.
    virtual void set_content_size_from_outer(const gool::size& outer);
    virtual void set_content_origin_from_outer(const gool::point& outer);

    // The table of the cell's row; none when the row has no table parent.
    block_table* table() const;
    // Content size plus paddings, borders and the negative parts of the margins.
    int outer_width() const;
    int outer_height() const;
    // The minimum and maximum content widths and the minimum content height with the
    // paddings, borders, the negative near margin as it stands and the magnitude of a
    // negative far margin.
    int outer_min_width(view* v);
    int outer_max_width(view* v);
    int outer_min_height(view* v) override;
    // True when the cell stands at its origin (row index, column).
    static bool is_origin(const block_table_cell* cell, int row_index, int column);
    // The spans, 1 for a field of 0.
    int column_span() const { return colspan > 1 ? colspan : 1; }
    int row_span() const { return rowspan > 1 ? rowspan : 1; }

    // How many times a cell's style was asked of the cascade because no cell above it in
    // its column had one to share (process-wide, for measurements).
    static uint64_t cascade_runs();

    int32_t colspan = 0;    // 0 and 1 both mean one column
    int32_t rowspan = 0;    // 0 and 1 both mean one row
    uint32_t nowrap = 255;  // 255 undefined, 1 set by the nowrap attribute
    size_value width_hint;  // the width attribute
    size_value height_hint; // the height attribute

protected:
    block_table_cell(const block_table_cell& source);

private:
    html::style* column_shared_style();
};

// An image element (img, picture): sized from its image's natural size and the CSS width and
// height (the aspect kept when one is auto), its baseline at the image's bottom; while the
// image is missing it paints a hatched placeholder with the alt text. IMG's image is its
// style's foreground image from the document's image cache; PICTURE loads and keeps its own.
class block_image : public block_container {
public:
    explicit block_image(uint32_t tag_id);
    ~block_image() override;

    int class_number() const override;
    bool is_replaced() const override;
    block* clone() override;
    void invalidate_style(bool deep) override;
    void restyle_full(bool deep) override;
    int flow_display(view* v) override;

    // Bodies in layout/replaced/image_element.cpp.
    bool on_data_arrived(view* v, pump::request& request) override;
    int used_height(view* v, int height_base) override;
    int get_declared_width(view* v, int container_width) override;
    void layout_content(view* v) override;
    void draw(view* v, gool::surface& surface, const gool::point& at) override;
    void draw_background(view* v, gool::surface& surface, const gool::point& at,
                         gool::rect& border_box, bool whole_box) override;
    // The element's own image when it has one, else its style's foreground image.
    gool::image* foreground_image_source() override;
    int min_intrinsic_width(view* v) override;
    int max_intrinsic_width(view* v) override;
    int min_intrinsic_height(view* v) override;
    int max_intrinsic_height(view* v) override;
    void apply_presentational_attributes(html::style& target) override;
    // The used height of the last layout: the image's bottom sits on the baseline.
    int baseline(view* v) override;

    // The image shown: the element's own, else its style's foreground image (null while that
    // is not loaded).
    gool::image* get_foreground_image(view* v);
    // The image's size; without one 20 x 20, or the alt text's size on the view's measuring
    // surface plus 24 across and at least 20 high.
    gool::size natural_size(view* v);
    // The size from the natural size and the CSS width and height; the baseline becomes the
    // height.
    gool::size used_size(view* v, const gool::size& natural);
    // The width the element asks for in its container.
    int used_width(view* v);

    tool::handle<gool::image> image; // PICTURE's own image; IMG leaves it null
    int32_t used_width_px = 0;       // the used size of the last layout
    int32_t used_height_px = 0;

protected:
    block_image(const block_image& source);

private:
    // PICTURE's request for its src, made when src names another image than the one held.
    void request_own_image(const tool::ustring& source);
    // The src last asked for, so that a failed image is not asked again at every restyle.
    tool::string requested_url_;
};

// A control (input, button, select ...): sized by its HTML attributes, 300 x 150 when its
// behaviour does not measure it, or by the native window the host attached to it.
class block_widget : public block_container {
public:
    explicit block_widget(uint32_t tag_id);
    ~block_widget() override;

    int class_number() const override;
    bool is_replaced() const override;
    block* clone() override;
    int baseline(view* v) override;
    int get_tabindex() override;
    gool::rect local_rect(view* v) override;

    // Bodies in layout/replaced/widget_element.cpp.
    bool on_focus(view* v, event_focus& e) override;
    void init_states_from_attributes(view* v) override;
    void on_detach_from_view(view* v) override;
    void set_height(view* v, int height) override;
    void layout_content(view* v) override;
    void apply_presentational_attributes(html::style& target) override;

    // True for the input tag.
    bool is_input_tag() const;

    int32_t default_width = UNDEFINED_SIZE;     // the style's width when CSS leaves it unset
    int32_t default_height = UNDEFINED_SIZE;    // the same for the height
    int32_t baseline_override = UNDEFINED_SIZE; // answered instead of the container's baseline

protected:
    block_widget(const block_widget& source);
};

// A horizontal rule: a block of the width, alignment, thickness and colour of its attributes,
// one caret stop with a position at each edge.
class block_rule : public block_container {
public:
    block_rule();
    ~block_rule() override;

    int class_number() const override;
    block* clone() override;

    // Bodies in layout/replaced/rule_element.cpp.
    bookmark position_at(view* v, const gool::point& p) override;
    [[nodiscard]] bool caret_rect(view* v, const bookmark& position, gool::rect& out) override;
    void apply_presentational_attributes(html::style& target) override;

protected:
    block_rule(const block_rule& source);
};

// A script element: a paragraph whose text is the script's source.
class block_script : public para {
public:
    explicit block_script(uint32_t tag_id);
    ~block_script() override;

    int class_number() const override;
    block* clone() override;

    // A script's value: setting replaces its text by the value's plain text; getting reads a
    // "*/json" script's text as a value, leaving other types to the view.
    bool set_value(view* v, const tool::value& value) override;
    bool get_value(view* v, tool::value& value) override;

    // Appends a slice of source text.
    virtual void append_source(wchars source);
    // The source text.
    tool::ustring source_text() const;

    int32_t script_word = 0;

protected:
    block_script(const block_script& source);
};

// The document code's service element: a synthetic container whose size never affects its
// parent.
class block_service : public block_container {
public:
    block_service();
    ~block_service() override;

    block* clone() override;
    bool size_affects_parent(view* v) override;

protected:
    block_service(const block_service& source);
};

} // namespace html
