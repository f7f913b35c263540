// The selection of an editable or selectable element: a caret, a text range between an anchor
// and the caret, or a rectangular range of table cells; how the caret moves and extends the
// range, the range's ends, text and HTML, and the repaints it asks of the view.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "dom/html_element.h"

#include <cstdint>

namespace html {

enum selection_kind : int32_t {
    selection_caret = 0,
    selection_text = 1,
    selection_cells = 2,
    selection_all = 3, // any other value: the whole content of the owner
};

class selection {
public:
    explicit selection(block* owner_element = nullptr) : owner(owner_element) {}

    bookmark start();
    bookmark end();
    // Moves the caret to a caret position; with extend the range grows from the anchor (the
    // old caret when there was none), without it the anchor is dropped.
    void set_caret(view* v, bool extend, const bookmark& p);

    // The range as a clipboard HTML fragment in UTF-8, and as plain text; false for a caret.
    [[nodiscard]] bool get_html(tool::array<uint8_t>& out);
    [[nodiscard]] bool get_text(tool::array<char16_t>& out);
    // For a text range: bit 1 when the start lies in the element (itself included), bit 2 when
    // the end does, 4 when neither does but the element starts inside the range.
    int covers(block* element);

    // The caret rectangle made zero-width at its leading edge, in view coordinates.
    gool::rect caret_view_rect(view* v);
    void ensure_caret_visible(view* v);
    void invalidate(view* v);
    void refresh_selection_area(view* v);
    gool::rect bounds(view* v);

    // Cell ranges (a cell selection with a table; false otherwise), each as (smaller, larger).
    [[nodiscard]] bool cell_ranges(gool::range& rows, gool::range& columns);
    bool is_whole_rows();
    bool is_whole_columns();
    [[nodiscard]] bool selected_cells(tool::array<tool::handle<block>>& out);

    bool is_rtl_at_caret(view* v);

    // The element that holds the selection (it owns the selection).
    block* owner = nullptr;
    int32_t caret_blink = 0;
    // The caret rectangle in the owner's coordinates.
    gool::rect caret_box;
    bookmark caret;
    bookmark anchor; // no element when there is no range
    uint8_t anchor_first = 0;
    // An explicit range: when range_first has an element it replaces anchor and caret; with
    // range_order set range_second is the start.
    bookmark range_first;
    bookmark range_second;
    uint8_t range_order = 0;
    int32_t kind = selection_caret;
    int32_t first_row = 0;
    int32_t first_column = 0;
    int32_t last_row = 0;
    int32_t last_column = 0;
    tool::handle<block> table;

private:
    void recompute_kind();
    void update_caret_box(view* v);
};

} // namespace html
