// The template flow: the cell map drawn by a template text, rows separated by "|" and cell names
// by spaces, a name repeated across or down spanning those cells, and each child taking the
// cell its float name (or its index as a number) chooses.
#include "layout/flows/grid_flow.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace html {

using namespace flow_steps;

namespace {

// The matrix of names: each entry a piece of the text, empty for none.
struct name_matrix {
    int rows = 0;
    int columns = 0;
    tool::array<std::string_view> entries; // row by row, columns wide

    std::string_view& at(int r, int c) { return entries[r * columns + c]; }
};

// Reads at most max rows of at most max names each; what lies beyond is ignored.
void read_matrix(std::string_view text, int max, name_matrix& m) {
    tool::array<tool::array<std::string_view>> rows;
    size_t at = 0;
    while (rows.size() < max) {
        size_t bar = text.find('|', at);
        std::string_view piece =
            text.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
        tool::array<std::string_view> names;
        size_t p = 0;
        while (p < piece.size() && names.size() < max) {
            size_t space = piece.find(' ', p);
            size_t end = space == std::string_view::npos ? piece.size() : space;
            if (end > p) names.push(piece.substr(p, end - p));
            p = end + 1;
        }
        if (names.size() > m.columns) m.columns = names.size();
        rows.push(std::move(names));
        if (bar == std::string_view::npos) break;
        at = bar + 1;
    }
    m.rows = rows.size();
    m.entries.set_size(m.rows * m.columns, std::string_view());
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m.at(r, c) = rows[r][c];
}

// The number that the leading decimal digits of a name give; -1 when it starts with none.
int64_t leading_number(std::string_view name) {
    if (name.empty() || name[0] < '0' || name[0] > '9') return -1;
    int64_t n = 0;
    for (char ch : name) {
        if (ch < '0' || ch > '9') break;
        if (n < (int64_t(1) << 40)) n = n * 10 + (ch - '0');
    }
    return n;
}

} // namespace

template_flow::template_flow(view* v, block* container) : grid_flow(v, container, false) {
    build_cells(v, container);
}

void template_flow::on_reuse(view* v, block* container) {
    if (!container) return;
    tool::handle<html::style> s = container->get_style(v);
    if (container->children.size() != child_count || s->rect.flow.template_text != template_text)
        build_cells(v, container);
    else
        ensure_current_cells(v, container);
}

void template_flow::build_cells(view* v, block* container) {
    row_min = column_min = 0;
    row_max = column_max = -1;
    cells.clear();
    column_tracks.clear();
    row_tracks.clear();
    remember_children(container);
    if (!container) return;
    template_text = resolved_style(container, v).rect.flow.template_text;
    child_count = container->children.size();
    if (child_count == 0) return;

    name_matrix m;
    read_matrix(std::string_view(template_text.c_str(), size_t(template_text.length())),
                max_cell_number, m);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.columns; ++c) {
            std::string_view name = m.at(r, c);
            if (name.empty()) continue;
            int rowspan = 1, colspan = 1;
            while (r + rowspan < m.rows && m.at(r + rowspan, c) == name)
                ++rowspan;
            while (c + colspan < m.columns && m.at(r, c + colspan) == name)
                ++colspan;
            for (int y = r; y < r + rowspan; ++y)
                for (int x = c; x < c + colspan; ++x)
                    m.at(y, x) = std::string_view();
            grid_cell cell;
            cell.first_column = c + 1;
            cell.last_column = c + colspan;
            cell.first_row = r + 1;
            cell.last_row = r + rowspan;
            cell.name = tool::string(name.data(), int(name.size()));
            cells.push(cell);
        }
    column_min = row_min = 1;
    column_max = m.columns;
    row_max = m.rows;

    // The first cell of each name and of each leading number, for the children's choice.
    std::unordered_map<std::string_view, int> by_name;
    std::unordered_map<int64_t, int> by_number;
    for (int i = 0; i < cells.size(); ++i) {
        std::string_view name(cells[i].name.c_str(), size_t(cells[i].name.length()));
        by_name.emplace(name, i);
        int64_t number = leading_number(name);
        if (number >= 0) by_number.emplace(number, i);
    }
    const int named_cells = cells.size();
    for (int i = 0; i < container->children.size(); ++i) {
        block* child = container->children[i].ptr();
        // A positioned child takes no cell: the height pass places it by its own offsets.
        if (!child || resolved_flow_display(v, child) == display_none ||
            child->is_position_absolute(v))
            continue;
        tool::handle<html::style> s = child->get_style(v);
        const tool::string& wanted = s->rect.float_name;
        int found = -1;
        if (wanted.is_empty()) {
            auto hit = by_number.find(int64_t(child->index) + 1);
            if (hit != by_number.end()) found = hit->second;
        } else {
            auto hit = by_name.find(std::string_view(wanted.c_str(), size_t(wanted.length())));
            if (hit != by_name.end()) found = hit->second;
        }
        if (found >= 0 && found < named_cells) {
            cells[found].element = child;
            continue;
        }
        // A text without names still gives such children one column to stand in.
        if (column_max < column_min) column_max = column_min;
        grid_cell cell;
        cell.element = child;
        cell.first_column = column_min;
        cell.last_column = column_max;
        cell.first_row = cell.last_row = ++row_max;
        cells.push(cell);
    }
}

} // namespace html
