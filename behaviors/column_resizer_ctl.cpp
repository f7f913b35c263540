// The column resizer: grab zones on the boundaries of a table's header row, the west-east
// cursor over them, and the drag (through the mouse capture and the view's own mouse events)
// that widens one header cell and narrows its neighbour.
#include "behaviors/column_resizer_ctl.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_element.h"
#include "view/html_view.h"

#include <algorithm>

namespace html {

namespace {

constexpr int32_t cursor_we_resize = 7;
// The zone reaches this far past the gap between two cells on either side.
constexpr int zone_slack = 3;

// The cells of the row in slot order.
void row_cells(block_table_row* r, tool::array<block_table_cell*>& out) {
    for (int i = 0; i < r->children.size(); ++i)
        if (block_table_cell* c = r->cell_at(i)) out.push(c);
}

bool is_rtl(view* v, block* table) {
    tool::handle<style> s = table->get_style(v);
    return s && s->chars.direction == direction_rtl;
}

// Pixels of the cell's min-width; 0 when it has none.
int min_width_of(view* v, block* cell) {
    tool::handle<style> s = cell->get_style(v);
    if (!s || s->rect.min_width.is_undefined()) return 0;
    return std::max(0, s->rect.min_width.primary.element_pixels_x(cell, 0));
}

// The horizontal frame of a cell's content: borders and paddings on both sides.
int frame_x(block* cell) {
    return cell->borders.left + cell->paddings.left + cell->paddings.right + cell->borders.right;
}

// Whether the neighbour keeps its width: its width is a flex length, or the table scrolls
// horizontally on its own ("auto", "hidden-scroll").
bool neighbour_absorbs(view* v, block* neighbour, block* table) {
    tool::handle<style> ns = neighbour->get_style(v);
    if (ns && ns->rect.width.primary.unit == unit_flex) return true;
    tool::handle<style> ts = table->get_style(v);
    int32_t overflow = ts ? ts->rect.overflow_x : UNDEFINED_INT;
    return overflow == overflow_auto || overflow == overflow_hidden_scroll;
}

void set_width(view* v, block* cell, int width) {
    cell->set_style_property(tool::string("width"), tool::value::make_length(width, tool::unit_px));
    cell->drop_style();
    cell->invalidate_layout(v);
}

} // namespace

bool column_resizer_ctl::find_grab_zone(view* v, block* element, const event_mouse& e) {
    if (!e.target) return false;
    block_table_row* r = block_table_row::first_row_section(e.target.ptr());
    if (!r || r == element || !r->is_header_row()) return false;
    tool::array<block_table_cell*> cells;
    row_cells(r, cells);
    auto owner = r->parent ? static_cast<block_table*>(r->parent) : nullptr;
    if (!owner || !owner->is_table_kind()) return false;
    bool rtl = is_rtl(v, owner->outermost_table());
    int x = e.view_x;
    for (int i = 0; i + 1 < cells.size(); ++i) {
        gool::rect here = cells[i]->box_rect_in_view(v);
        gool::rect next = cells[i + 1]->box_rect_in_view(v);
        int from =
            rtl ? next.left + next.width() - zone_slack : here.left + here.width() - zone_slack;
        int to = rtl ? here.left + zone_slack : next.left + zone_slack;
        if (x < from || x > to) continue;
        column = i;
        grab_offset = (rtl ? here.left : here.left + here.width()) - x;
        row = r;
        cell = cells[i];
        return true;
    }
    return false;
}

void column_resizer_ctl::end_drag(view* v) {
    dragging = false;
    if (v && cell && v->get_capture() == cell.ptr()) v->set_capture(nullptr);
    cell = nullptr;
    row = nullptr;
}

bool column_resizer_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v || !element->is_table_kind()) return false;
    tool::handle<block> keep(element);
    if (dragging) return drag_mouse(v, element, e);
    uint32_t code = e.event_code & (0xFFF | SINKING);
    switch (code) {
    case MOUSE_MOVE:
    case MOUSE_CHECK:
    case MOUSE_MOVE | SINKING:
    case MOUSE_CHECK | SINKING:
        if (!find_grab_zone(v, element, e)) return false;
        e.cursor = cursor_we_resize;
        return true;
    case MOUSE_DOWN | SINKING:
        if (!(e.buttons() & BUTTON_MAIN) || !find_grab_zone(v, element, e)) return false;
        e.cursor = cursor_we_resize;
        dragging = true;
        // The drag runs on the view's own mouse events to the captured cell; it ends when
        // the button comes up or the capture moves elsewhere.
        v->set_capture(cell.ptr());
        return true;
    default:
        return false;
    }
}

bool column_resizer_ctl::drag_mouse(view* v, block* element, event_mouse& e) {
    (void)element;
    uint32_t code = e.event_code & (0xFFF | SINKING);
    if (!cell || !row || cell->parent != row.ptr() || v->get_capture() != cell.ptr()) {
        end_drag(v);
        return false;
    }
    if ((code & 0xFFF) == MOUSE_UP) {
        e.cursor = cursor_we_resize;
        end_drag(v);
        return true;
    }
    e.cursor = cursor_we_resize;
    if (code != (MOUSE_MOVE | SINKING)) return true;
    if (!(e.buttons() & BUTTON_MAIN) || (e.buttons() & BUTTON_SECONDARY)) {
        end_drag(v);
        return false;
    }
    auto owner = static_cast<block_table*>(row->parent);
    if (!owner || !owner->is_table_kind()) return false;
    block_table* table = owner->outermost_table();
    bool rtl = is_rtl(v, table);
    tool::array<block_table_cell*> cells;
    row_cells(static_cast<block_table_row*>(row.ptr()), cells);
    int at = -1;
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i] == cell.ptr()) at = i;
    if (at < 0) return true;
    block* c = cell.ptr();
    gool::rect box = c->box_rect_in_view(v);
    int boundary = e.view_x + grab_offset;
    int current = c->content_size.width;
    int w = rtl ? box.left + box.width() - boundary - frame_x(c) : boundary - box.left - frame_x(c);
    w = std::max(w, min_width_of(v, c));
    block* n = at + 1 < cells.size() ? cells[at + 1] : nullptr;
    int n_width = 0;
    if (n) {
        n_width = n->content_size.width - (w - current);
        int n_min = min_width_of(v, n);
        if (n_width < n_min) {
            w -= n_min - n_width;
            n_width = n_min;
        }
    }
    if (w != current) {
        set_width(v, c, w);
        if (n && !neighbour_absorbs(v, n, table)) set_width(v, n, n_width);
        table->reset_style(v, false);
        (void)table->relayout(v);
        v->refresh_element(table);
    }
    e.cursor = cursor_we_resize;
    return true;
}

void register_column_resizer_behavior() {
    register_builtin<column_resizer_ctl>(builtin_behavior::column_resizer);
}

} // namespace html
