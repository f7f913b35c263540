// The editor view's selection: the caret, the anchor of a character selection, the drop caret
// and the cell range of a table, with the caret's blinking state. What the view's own
// operations need of it: clearing, suspending, the caret's repaint and bringing it into view.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "richdoc/rich_bookmark.h"

#include <cstdint>

class editor_view;

namespace gool {
class surface;
}

namespace rubric {
class cell;
class cell_range;
class table;
} // namespace rubric

// drop_state while no drop caret is shown (0 means none too).
constexpr int32_t no_drop_caret = int32_t(0x80000000);

class editor_selection {
public:
    explicit editor_selection(editor_view* owner) : owner_(owner) {}
    editor_selection(const editor_selection&) = delete;
    editor_selection& operator=(const editor_selection&) = delete;

    rubric::bookmark caret() const { return caret_position; }
    rubric::bookmark anchor() const { return anchor_position; }
    // Places the caret (at the nearest caret position before, else the document's first);
    // extending keeps or makes the old caret the anchor and selects the characters between.
    // An invalid position changes nothing.
    void set_caret(const rubric::bookmark& position, bool extend);
    // Mode 0 when the ends meet or one is missing, 1 when they differ; in an editable view,
    // ends in two cells of one table select those cells (mode 2).
    void update_mode();
    // Mode 2 over the cells that hold the caret and the anchor, when both lie in cells of the
    // table enclosing them; false (nothing changed) otherwise.
    bool try_cell_mode();
    // Mode 2 over the rows and columns clamped to the table; the bookmarks stay.
    void select_cells(rubric::table* t, int first_row_index, int last_row_index, int first_column,
                      int last_column);
    rubric::table* cell_table() const { return mode == 2 ? cells_table : nullptr; }
    // The ordered ranges; true when they cover every row (column) of the table.
    bool row_range(gool::range& out) const;
    bool column_range(gool::range& out) const;
    // Both ordered ranges; false without a table.
    bool cell_ranges(gool::range& rows, gool::range& columns) const;
    // The anchored cells of the selected rectangle whose spans end inside it.
    bool selected_cells(tool::array<rubric::cell*>& out) const;
    bool is_cell_selected(const rubric::cell* c) const;
    // The area the selection covers in document coordinates.
    gool::rect bounds() const;
    // A new cell range of the selected rectangle; null outside mode 2.
    rubric::cell_range* make_cell_range() const;
    // The ends in document order (the caret for both in mode 0).
    rubric::bookmark start() const;
    rubric::bookmark end() const;
    // Hides the caret, drops the caret and the anchor and goes back to mode 0.
    void clear();
    // Repaints the caret where it was and stops its timer (in an editable view); caret off,
    // mode 0.
    void hide_caret();
    void clear_drop_caret();
    // A suspended caret is neither drawn nor blinks: the caret timer stops, or runs again at
    // the system's blink time.
    void suspend(bool suspended);
    // Brings the caret's box into view while there is a caret or a selection.
    void make_visible();
    // Repaints the drop caret while it is shown, else the caret's box (two columns at least).
    void invalidate_caret();
    // Repaints what the selection covers: its bounds while a range or cells are selected, the
    // caret's node band in mode 0.
    void invalidate_selection();
    bool drop_caret_shown() const { return drop_state != no_drop_caret && drop_state != 0; }
    // The drop caret's box while it is shown, else the caret's while it is on, from the
    // character boxes of their positions.
    void update_caret_boxes();
    // The drop caret while it is shown; else the caret in its visible phase in an editable
    // view, not suspended and not in cell mode. Drawn by the node it stands in.
    void paint_caret(gool::surface* surface);
    // Shows the drop caret at the position (moved to a caret position as the caret is).
    void set_drop_caret(const rubric::bookmark& position);

    // Off 0, dark phase 1, drawn phase 2.
    int32_t caret_state = 0;
    bool suspended = false;
    gool::rect caret_box;
    int32_t drop_state = no_drop_caret;
    gool::rect drop_box;
    // 0 caret only, 1 a character range, 2 table cells.
    int32_t mode = 0;
    int32_t first_row = 0, last_row = -1, first_col = 0, last_col = -1;
    rubric::table* cells_table = nullptr; // not counted; meaningful in mode 2

    rubric::bookmark caret_position, anchor_position, drop_position;
    bool anchor_first = false;

private:
    editor_view* owner_;
};
