// The rich table's measuring and layout: column minimums, maximums, percentages and fixed
// widths from the cells, the width shared out among the columns by the flex distributor, the
// row heights and the cells' places; and the presentational attributes of tables, rows and
// cells. Sums and products of widths are taken in 64 bits and held to the layout bound.
#include "richdoc/rich_nodes.h"

#include "css/values/attribute_parsers.h"
#include "dom/html_tags.h"
#include "layout/box/flex_distributor.h"
#include "richdoc/float_list.h"
#include "richdoc/rich_document.h"

namespace rubric {

namespace {

int larger(int a, int b) {
    return a > b ? a : b;
}

// Hands a value out over n slots in order: each takes what is left divided by the slots
// left, and the value raises each slot to at least its share.
void share_out(int64_t value, int32_t* const* slots, int n) {
    // Dividing by the slots still left spreads the rounding over the later slots: 10 over three
    // gives 3, 3 and 4. The share is taken off the value even where a slot already holds more, so
    // with 8, 0, 0 the slots end at 8, 3, 4 and the sum exceeds 10. With n at 0 the loop never
    // runs and nothing is divided.
    for (int i = 0; i < n; ++i) {
        int64_t part = value / (n - i);
        value -= part;
        if (part > *slots[i]) *slots[i] = html::bound_extent(part);
    }
}

// An absent or empty attribute leaves out as it was, so a caller that wants a fresh result clears
// it first.
void read_length(const html::attribute_list& list, uint32_t id, html::size_value& out) {
    tool::ustring text;
    if (list.get(id, text) && !text.is_empty()) parse_length_attribute(text, out);
}

// The colour goes into every background slot alike. A null doc skips the image but still applies
// the colour.
void read_background(document* doc, const html::attribute_list& list, box_style& b) {
    tool::ustring text;
    if (list.get(html::attr_bgcolor, text) && !text.is_empty()) {
        uint32_t color = parse_color_attribute(text);
        for (uint32_t& slot : b.background_colors)
            slot = color;
    }
    if (doc && list.get(html::attr_background, text) && !text.is_empty())
        b.background_image = doc->image_ref_of(tool::string(text));
}

} // namespace

// The left border counts only when its style is set and nonzero; a width without a style gives 0.
int node::style_length_px() const {
    int32_t line = style_->box.border_styles[side_left];
    if (line == undefined_code || line == 0) return 0;
    return border_left();
}

int table::spacing() const {
    return html::bound_extent(style_->box.border_spacing.absolute_pixels(0));
}

// Uses the left padding held in the cell defaults, or 1 pixel where none was given, plus the
// table's own left border.
int table::grid_inset() const {
    int padding = cell_defaults.box.paddings[side_left].is_undefined()
                      ? 1
                      : cell_defaults.box.paddings[side_left].absolute_pixels(1);
    return html::bound_extent(int64_t(padding) + style_length_px());
}

// Rebuilds the columns from nothing and caches the sums in min_width_ and max_width_. The grid is
// normalized first because the loops index columns by grid position, and the table's style is
// resolved before those of its rows and cells.
void table::measure(gool::surface* surface, document* doc) {
    (void)normalize();
    resolved_style(doc);
    for (column& c : columns)
        c = column();
    int space = spacing();
    int count = columns.size();
    // There is one gap fewer than there are columns, and the test keeps an empty table from
    // getting a negative total.
    int64_t total_spacing = int64_t(space) * (count > 0 ? count - 1 : 0);
    tool::array<int32_t*> slots;
    for (node* r : children_) {
        if (!r) continue;
        r->resolved_style(doc);
        for (int c = 0; c < r->child_count(); ++c) {
            node* n = r->child(c);
            // A spanning cell is measured from its anchor position only, so it is not counted
            // again in the other positions it covers.
            if (!table::is_anchored(n, r, c)) continue;
            cell* each = static_cast<cell*>(n);
            each->resolved_style(doc);
            int64_t edges = int64_t(each->inner_left()) + each->inner_right();
            // The order is minimum, maximum, percentage, fixed, and must match the member pointers
            // in fields below. The first two include the cell's left and right insets, so columns
            // hold outer widths.
            int32_t values[4] = {
                html::bound_extent(each->measure_min_width(surface, doc) + edges),
                html::bound_extent(each->max_width_with_style(surface, doc) + edges), 0, 0};
            int cs = table::span_count(each->col_span);
            // Cutting the span to the columns that remain keeps columns[j] in range. A cell cut
            // down to one column is then treated as a single-column cell.
            if (cs > count - c) cs = count - c;
            const html::length_value& w = each->style_record()->box.width.primary;
            if (w.unit == html::unit_flex)
                values[2] = w.value > 0 ? w.value : 0;
            else if (w.unit == html::unit_percent)
                values[2] = w.percent() > 0 ? w.percent() : 0;
            else if (cs == 1 && w.is_fixed() && !w.is_auto())
                values[3] = html::bound_extent(
                    int64_t(each->style_record()->box.width.absolute_pixels(0)) + edges);
            if (cs == 1) {
                column& col = columns[c];
                col.min = larger(col.min, values[0]);
                col.max = larger(col.max, values[1]);
                col.percent = larger(col.percent, values[2]);
                col.fixed = larger(col.fixed, values[3]);
                continue;
            }
            // For a spanning cell each of the four values is shared separately over the same
            // columns: 50 percent over two columns raises each to at least 25. A value of 0 raises
            // nothing.
            int32_t column::*fields[4] = {&column::min, &column::max, &column::percent,
                                          &column::fixed};
            for (int f = 0; f < 4; ++f) {
                // The slots point straight into columns, so columns must not be resized before
                // share_out has finished with them.
                slots.clear();
                for (int j = c; j < c + cs; ++j)
                    slots.push(&(columns[j].*fields[f]));
                share_out(values[f], slots.head(), cs);
            }
        }
    }
    int64_t minimum = total_spacing, maximum = total_spacing;
    for (const column& c : columns) {
        minimum += c.min;
        maximum += c.max;
    }
    min_width_ = html::bound_extent(minimum);
    max_width_ = html::bound_extent(maximum);
}

int table::measure_min_width(gool::surface* surface, document* doc) {
    if (min_width_ == undefined_measure) measure(surface, doc);
    return min_width_ == undefined_measure ? 0 : min_width_;
}

// The minimum serves as the marker for both widths, since measure sets the two together.
int table::measure_max_width(gool::surface* surface, document* doc) {
    if (min_width_ == undefined_measure) measure(surface, doc);
    return max_width_ == undefined_measure ? 0 : max_width_;
}

// Works in a fixed order: table width, column widths, cell layout with row bands, row places, and
// last the cells' heights. Each step reads what the one before it stored.
void table::layout(gool::surface* surface, document* doc, int w) {
    // A table laid out at this width keeps its grid, but takes its own width again: the
    // parent's measuring gives every child the parent's width.
    bool laid_out = layout_width_ == w && min_width_ != undefined_measure;
    if (!laid_out && (min_width_ == undefined_measure || style_unresolved())) measure(surface, doc);
    const html::size_value& own = style_->box.width;
    int64_t effective;
    // With w at 800, a width of 50 percent gives 400. Without a usable width of its own, the table
    // takes its maximum, but no more than w.
    if (own.primary.unit == html::unit_percent)
        effective = int64_t(w) * own.primary.percent() / 100;
    else if (own.primary.is_fixed() && !own.primary.is_auto())
        effective = own.absolute_pixels(w);
    else
        effective = w < max_width_ ? w : max_width_;
    // The columns' minimum wins over both the parent's width and the table's own: a minimum of 500
    // in a parent of 400 gives 500.
    if (effective < min_width_) effective = min_width_;
    int table_width = html::bound_extent(effective);
    if (laid_out) {
        width = table_width;
        return;
    }
    height = 0;
    int space = spacing();
    int count = columns.size();
    // Only the width without the gaps is shared out: a table of 304 with three columns and a
    // spacing of 2 leaves 300.
    int64_t available = int64_t(table_width) - int64_t(space) * (count > 0 ? count - 1 : 0);
    html::flex_distributor_array shares(count);
    for (const column& c : columns) {
        // A percentage wins over a fixed width, and a fixed width over the content's maximum. The
        // percentage is taken of the width without gaps, so 25 percent of 300 is 75.
        if (c.percent > 0) {
            int32_t p =
                html::bound_extent(int64_t(c.percent) * (available > 0 ? available : 0) / 100);
            shares.add(c.min, p, p, 0);
        } else if (c.fixed > 0) {
            shares.add(c.min, c.fixed, c.fixed, 0);
        } else {
            shares.add(c.min, 0, c.max, 0);
        }
    }
    (void)shares.distribute(html::bound_extent(available), false);
    int64_t x_at = 0;
    for (int c = 0; c < count; ++c) {
        // Positions run on by width and gap: widths 100 and 150 with a spacing of 2 put the
        // columns at 0 and 102, and a third at 254.
        columns[c].width = c < shares.count() ? shares[c].result : 0;
        columns[c].x = html::bound_layout(x_at);
        x_at += int64_t(columns[c].width) + space;
    }
    // Row heights: each row's band from its one-row cells, spanning cells shared over theirs.
    int rows_now = children_.size();
    tool::array<int32_t> bands;
    bands.set_size(rows_now);
    for (int r = 0; r < rows_now; ++r) {
        bands[r] = 0;
        if (node* n = children_[r]; n && n->kind() == kind_row) {
            row* each = static_cast<row*>(n);
            // The height is read afresh from the attribute at each layout, because the cell pass
            // below may fill the field from a cell's style and that must not carry over into the
            // next layout.
            each->height_setting.clear();
            read_length(each->attributes, html::attr_height, each->height_setting);
        }
    }
    tool::array<int32_t*> slots;
    for (int r = 0; r < rows_now; ++r) {
        node* rn = children_[r];
        // A child that is not a row has no cells laid out here, and its band stays 0 unless a cell
        // spanning down from above raises it.
        if (!rn || rn->kind() != kind_row) continue;
        row* each_row = static_cast<row*>(rn);
        for (int c = 0; c < rn->child_count(); ++c) {
            node* n = rn->child(c);
            if (!table::is_anchored(n, rn, c)) continue;
            cell* each = static_cast<cell*>(n);
            int cs = table::span_count(each->col_span);
            if (cs > count - c) cs = count - c;
            // A spanning cell also covers the gaps between its columns: 100 and 150 with a spacing
            // of 2 make 252, and the insets are then taken off for the content.
            int64_t cell_width = int64_t(space) * (cs - 1);
            for (int j = c; j < c + cs; ++j)
                cell_width += columns[j].width;
            int insets = each->inner_left() + each->inner_right();
            // The cell's x is that of its content, so the left inset is added to the column's
            // place.
            each->x =
                html::bound_layout(int64_t(c < count ? columns[c].x : 0) + each->inner_left());
            each->layout(surface, doc, html::bound_extent(cell_width - insets));
            int64_t outer =
                int64_t(each->laid_out_height()) + each->inner_top() + each->inner_bottom();
            int rs = table::span_count(each->row_span);
            // Keeps the span within the table's last row, and with it the pointers into bands.
            if (rs > rows_now - r) rs = rows_now - r;
            if (rs == 1) {
                bands[r] = larger(bands[r], html::bound_extent(outer));
                // Without a height attribute, the row takes the first defined height among its
                // one-row cells. Copying an undefined one leaves the field open for the next cell.
                if (each_row->height_setting.is_undefined())
                    each_row->height_setting = each->style_record()->box.height;
                continue;
            }
            slots.clear();
            for (int k = r; k < r + rs; ++k)
                slots.push(&bands[k]);
            // Rows already taller than their share stay as they are: 90 over two rows raises each
            // to at least 45.
            share_out(outer, slots.head(), rs);
        }
    }
    int64_t y_at = 0;
    for (int r = 0; r < rows_now; ++r) {
        node* rn = children_[r];
        if (!rn) continue;
        rn->x = 0;
        rn->width = table_width;
        // The row's height and laid_out_band keep the band the cells need. A fixed row height
        // raises only the local band, which places the next row and sizes the cells.
        rn->height = bands[r];
        int band = bands[r];
        if (rn->kind() == kind_row) {
            row* each_row = static_cast<row*>(rn);
            each_row->laid_out_band = bands[r];
            const html::size_value& setting = each_row->height_setting;
            // A fixed height can stretch a band but not shrink it: 20 against a band of 30 leaves
            // 30. Other units have no effect here.
            if (!setting.is_undefined() && setting.primary.is_fixed() && !setting.primary.is_auto())
                band = larger(band, html::bound_extent(setting.absolute_pixels(0)));
        }
        rn->y = html::bound_layout(y_at);
        rn->base_x = rn->x;
        rn->base_y = rn->y;
        // Every row's band, for the cells that span down from it.
        bands[r] = band;
        y_at += int64_t(band) + space;
    }
    // A separate pass, since a cell spanning down needs the final bands of the rows below it.
    for (int r = 0; r < rows_now; ++r) {
        node* rn = children_[r];
        if (!rn) continue;
        for (int c = 0; c < rn->child_count(); ++c) {
            node* n = rn->child(c);
            if (!table::is_anchored(n, rn, c)) continue;
            cell* each = static_cast<cell*>(n);
            int rs = table::span_count(each->row_span);
            if (rs > rows_now - r) rs = rows_now - r;
            int64_t band = int64_t(bands[r]);
            // The gaps between spanned rows belong to the cell: bands of 30 and 40 with a spacing
            // of 2 give 72 before the insets come off.
            for (int k = r + 1; k < r + rs; ++k)
                band += int64_t(bands[k]) + space;
            each->y = each->inner_top();
            each->base_y = each->y;
            each->base_x = each->x;
            each->height = html::bound_extent(band - each->inner_top() - each->inner_bottom());
            // Called last, once the cell's place and height are set.
            each->align_children();
        }
    }
    // The row loop adds a gap after the last row too, which is taken off here: rows of 30 and 40
    // with a spacing of 2 leave y_at at 74 and the total at 72.
    int64_t total = rows_now > 0 ? y_at - space : 0;
    laid_out_height_ = height = html::bound_extent(total);
    width = table_width;
    // Stores the width asked for, not the one taken, because the check at the top compares it with
    // the next w.
    layout_width_ = w;
}

// After the element's own layout, both cached widths are raised to at least 4, so an empty cell
// still has some width.
void cell::layout(gool::surface* surface, document* doc, int w) {
    element::layout(surface, doc, w);
    if (min_width_ == undefined_measure || min_width_ < 4) min_width_ = 4;
    if (max_width_ == undefined_measure || max_width_ < 4) max_width_ = 4;
}

// Both ends are inclusive, so a width of 200 gives 0 to 199. Floats can only narrow the range: a
// free span reaching past the cell does not widen it.
gool::range cell::span_at(int y_at) const {
    gool::range own(0, width - 1);
    if (float_list* f = floats()) {
        gool::range free = f->free_span(y_at);
        if (free.start > own.start) own.start = free.start;
        if (free.end < own.end) own.end = free.end;
    }
    return own;
}

// The list is walked from its end, so the attribute nearest the front is applied last. What is
// meant for the cells goes into cell_defaults, which cell::apply_attributes merges into each
// cell's style.
bool table::apply_attributes(document* doc, style& s) {
    box_style& b = s.box;
    for (int i = attributes.size() - 1; i >= 0; --i) {
        const html::attribute_list::pair& a = attributes.at(i);
        html::size_value v;
        switch (a.id) {
        case html::attr_width:
            parse_length_attribute(a.value, b.width);
            width_setting = b.width;
            break;
        case html::attr_height:
            parse_length_attribute(a.value, b.height);
            height_setting = b.height;
            break;
        case html::attr_border:
            parse_length_attribute(a.value, v);
            // A value that yields no length leaves the border as it was, for the table and its
            // cells alike.
            if (v.is_undefined()) break;
            for (int side = 0; side < 4; ++side) {
                b.border_widths[side] = v;
                cell_defaults.box.border_widths[side] = v;
            }
            break;
        case html::attr_cellpadding:
            parse_length_attribute(a.value, v);
            if (v.is_undefined()) break;
            // Cell padding changes only the defaults for the cells, not the table's own padding;
            // grid_inset reads it from there too.
            for (html::size_value& side : cell_defaults.box.paddings)
                side = v;
            break;
        case html::attr_cellspacing:
            parse_length_attribute(a.value, v);
            if (!v.is_undefined()) b.border_spacing = v;
            break;
        default:
            break;
        }
    }
    read_background(doc, attributes, b);
    return element::apply_attributes(doc, s);
}

bool cell::apply_attributes(document* doc, style& s) {
    // The table's defaults are merged first so that the cell's own settings, applied after them,
    // override them.
    if (table* t = owner_table()) s.merge(&t->cell_defaults, part_all);
    box_style& b = s.box;
    if (!width_setting.is_undefined()) b.width = width_setting;
    if (!height_setting.is_undefined()) b.height = height_setting;
    tool::ustring text;
    if (attributes.get(html::attr_valign, text)) {
        // A code of 0 leaves the vertical alignment from the style in place.
        int code = attributes.valign_value(0);
        if (code) b.vertical_align = code;
    }
    // The presence of the attribute is enough; its value is not looked at.
    if (attributes.get(html::attr_nowrap, text)) s.chars.white_space = 1;
    read_background(doc, attributes, b);
    return element::apply_attributes(doc, s);
}

bool cell::attribute_set(uint32_t id, const tool::ustring& value) {
    if (id != html::attr_width && id != html::attr_height) return false;
    html::size_value& field = id == html::attr_width ? width_setting : height_setting;
    // Cleared before parsing, so that a value giving no length does not leave the previous one
    // standing. True is returned for width and height even then.
    field.clear();
    parse_length_attribute(value, field);
    invalidate(false);
    return true;
}

// Once cleared, the setting is undefined and cell::apply_attributes no longer overrides the style
// with it.
bool cell::attribute_removed(uint32_t id) {
    if (id != html::attr_width && id != html::attr_height) return false;
    (id == html::attr_width ? width_setting : height_setting).clear();
    return true;
}

// Handles the height alone; false for any other attribute. table::layout reads the same attribute
// into this field again when it sizes the bands.
bool row::attribute_set(uint32_t id, const tool::ustring& value) {
    if (id != html::attr_height) return false;
    height_setting.clear();
    parse_length_attribute(value, height_setting);
    return true;
}

bool row::attribute_removed(uint32_t id) {
    if (id != html::attr_height) return false;
    height_setting.clear();
    return true;
}

} // namespace rubric
