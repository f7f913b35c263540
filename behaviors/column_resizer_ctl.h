// The column resizer: dragging a boundary between two cells of a table's header row changes
// the widths of the cells on either side of it.
#pragma once

#include "behaviors/builtin_behaviors.h"

namespace html {

class block_table;
class block_table_row;

class column_resizer_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool on_mouse(view* v, block* element, event_mouse& e) override;
    // The mouse while a boundary is dragged.
    virtual bool drag_mouse(view* v, block* element, event_mouse& e);

    bool dragging = false;
    // The cell before the grabbed boundary, in the header row's slot order.
    int32_t column = 0;
    // The pointer's distance from the boundary when it was grabbed.
    int32_t grab_offset = 0;

private:
    // The header row under the event's target and whether the pointer lies in one of its grab
    // zones (column and grab_offset then name it).
    bool find_grab_zone(view* v, block* element, const event_mouse& e);
    void end_drag(view* v);

    // The row and cell of the drag; the drag ends when the capture leaves the cell.
    tool::handle<block> row;
    tool::handle<block> cell;
};

} // namespace html
