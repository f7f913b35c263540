// The dump lines of the h-flow, v-flow, grid and template managers.
#include "layout/flows/flow_dump.h"

#include "dom/html_element.h"
#include "layout/flows/grid_flow.h"
#include "layout/flows/horizontal_flow.h"
#include "layout/flows/v_flow.h"

namespace html {

namespace {

// Appends a readable account of a manager's line, track and cell records to a string the caller
// owns. dump_flow_details picks the records by the kind of the manager, and the helpers write one
// indented line for each set, ending it with a newline. The records are read as they stand and
// nothing is laid out here.
tool::string indent(int depth) {
    tool::string s;
    for (int i = 0; i < depth; ++i)
        s += "  ";
    return s;
}

// Two rows holding children 0 to 3 and 4 to 6 come out as "= rows 0..3 4..6"; without records only
// the title is written.
void dump_lines(tool::string& out, const tool::string& lead, const char* what,
                const tool::array<line_record>& lines) {
    out += lead;
    out += tool::string::format("= %s", what);
    for (const line_record& l : lines)
        out += tool::string::format(" %d..%d", l.first, l.last);
    out += "\n";
}

void dump_tracks(tool::string& out, const tool::string& lead, const char* what,
                 const tool::array<grid_track>& tracks) {
    out += lead;
    out += tool::string::format("= %s tracks", what);
    // A track of size 100 at position 0 with leading 2 and trailing 3 reads "100@0[2,3]".
    for (const grid_track& t : tracks)
        out += tool::string::format(" %d@%d[%d,%d]", t.size, t.position, t.leading, t.trailing);
    out += "\n";
}

void dump_cells(tool::string& out, const tool::string& lead, const tool::array<grid_cell>& cells) {
    out += lead;
    out += "= cells";
    // Columns come before rows: a cell "a" over columns 0 to 1 in row 2 with child 5 reads
    // "a(0-1,2-2)=5". A dash stands for a missing name or element.
    for (const grid_cell& c : cells) {
        out += " ";
        out += c.name.is_empty() ? tool::string("-") : c.name;
        out += tool::string::format("(%d-%d,%d-%d)=", c.first_column, c.last_column, c.first_row,
                                    c.last_row);
        out += c.element ? tool::string::format("%d", c.element->index) : tool::string("-");
    }
    out += "\n";
}

} // namespace

void dump_flow_details(tool::string& out, block* container, int depth) {
    if (!container || !container->layout_manager) return;
    flow_layout* m = container->layout_manager.ptr();
    tool::string lead = indent(depth);
    // The casts below are unchecked and rely on kind() naming the real class; a new kind must be
    // listed only with a class that has these records.
    switch (m->kind()) {
    case flow_kind_h_flow:
    case flow_kind_h_flow_rtl:
        dump_lines(out, lead, "rows", static_cast<h_flow*>(m)->lines);
        break;
    case flow_kind_v_flow:
        dump_lines(out, lead, "columns", static_cast<v_flow*>(m)->column_lines);
        break;
    case flow_kind_grid:
    case flow_kind_template: {
        grid_flow* g = static_cast<grid_flow*>(m);
        dump_tracks(out, lead, "column", g->column_tracks);
        dump_tracks(out, lead, "row", g->row_tracks);
        dump_cells(out, lead, g->cells);
        break;
    }
    default:
        break;
    }
}

} // namespace html
