// The HTML attributes of tables, rows and cells: the fields their hooks keep and the style
// values their presentational mapping gives. Pixel sums are taken in 64 bits; a width or
// height that the spacing subtraction makes negative is 0.
#include "dom/html_blocks.h"

#include "css/color_values.h"
#include "css/html_style.h"
#include "css/values/attribute_parsers.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "layout/box/flex_distributor.h"

namespace html {

namespace {

constexpr int32_t flow_table = 7;
constexpr int32_t flow_table_fixed = 8;
constexpr int32_t float_left = 1;
constexpr int32_t float_right = 2;
constexpr int32_t align_left = 1;
constexpr int32_t align_center = 2;
constexpr int32_t align_right = 3;
constexpr int32_t font_weight_bold = 700;
// The system colours of the cell borders a table's border attribute gives.
constexpr uint32_t cell_border_shadow = 16;
constexpr uint32_t cell_border_light = 22;

int64_t pixels_of(const size_value& s) {
    return s.primary.unit == unit_px ? s.primary.value : 0;
}

size_value pixels(int64_t n) {
    return size_value::from_pixels(bound_extent(n));
}

// A span attribute: 1 to 9999 is taken; anything else leaves the old value.
bool read_span(const tool::ustring& value, int32_t& field) {
    int32_t n = parse_int_or_undefined(value);
    if (n < 1 || n > 9999) return false;
    field = n;
    return true;
}

// A length attribute whose percentage becomes a flex share of the same number.
size_value hint_of(const tool::ustring& value) {
    size_value out;
    parse_length_attribute(value, out);
    if (out.primary.unit == unit_percent) {
        int32_t p = out.primary.percent();
        out.clear();
        out.primary = length_value(unit_flex, p);
    }
    return out;
}

void all_backgrounds(style& r, uint32_t color) {
    for (uint32_t& corner : r.rect.background_corner_colors)
        corner = color;
}

void attribute_background(block* e, style& r) {
    tool::ustring url;
    if (!e->attributes.get(attr_background, url) || url.is_empty()) return;
    if (document* d = e->get_document())
        r.rect.background.image = d->image_slot(d->resolve_url_w(url));
}

void text_align_from(int align, bool rtl, style& r) {
    if (align >= align_left && align <= align_right)
        r.para.text_align = align;
    else
        r.para.text_align = rtl ? align_right : align_left;
}

void mark_row_table_dirty(block* row) {
    if (row && row->class_number() == class_table_row)
        static_cast<block_table_row*>(row)->mark_table_dirty();
}

block_table* as_table(block* b) {
    return b && b->class_number() == class_table ? static_cast<block_table*>(b) : nullptr;
}

} // namespace

// --- Hooks ---

bool block_table::on_attribute_set(uint32_t attribute_id, const tool::ustring& value) {
    if (block_container::on_attribute_set(attribute_id, value)) return true;
    switch (attribute_id) {
    case attr_border:
        border.clear();
        parse_length_attribute(value, border);
        return true;
    case attr_bordercolor:
        bordercolor = attributes.color_value(attr_bordercolor);
        return true;
    case attr_cellpadding:
        cellpadding.clear();
        parse_length_attribute(value, cellpadding);
        return true;
    case attr_cellspacing:
        cellspacing.clear();
        parse_length_attribute(value, cellspacing);
        return true;
    default:
        return false;
    }
}

bool block_table::on_attribute_removed(uint32_t attribute_id) {
    if (block_container::on_attribute_removed(attribute_id)) return true;
    switch (attribute_id) {
    case attr_border:
        border.clear();
        return true;
    case attr_bordercolor:
        bordercolor = NO_COLOR;
        return true;
    case attr_cellpadding:
        cellpadding.clear();
        return true;
    case attr_cellspacing:
        cellspacing.clear();
        return true;
    default:
        return false;
    }
}

bool block_table_cell::on_attribute_set(uint32_t attribute_id, const tool::ustring& value) {
    if (block_container::on_attribute_set(attribute_id, value)) return true;
    switch (attribute_id) {
    case attr_width:
        // A percentage of the table's width, as a style's width of the cell is.
        width_hint.clear();
        parse_length_attribute(value, width_hint);
        return true;
    case attr_height:
        height_hint = hint_of(value);
        return true;
    case attr_nowrap:
        nowrap = 1;
        return true;
    case attr_rowspan:
    case attr_colspan:
        (void)read_span(value, attribute_id == attr_rowspan ? rowspan : colspan);
        mark_row_table_dirty(parent);
        return true;
    default:
        return false;
    }
}

bool block_table_cell::on_attribute_removed(uint32_t attribute_id) {
    if (block_container::on_attribute_removed(attribute_id)) return true;
    switch (attribute_id) {
    case attr_width:
        width_hint.clear();
        return true;
    case attr_height:
        height_hint.clear();
        return true;
    case attr_nowrap:
        nowrap = 255;
        return true;
    case attr_rowspan:
    case attr_colspan:
        (attribute_id == attr_rowspan ? rowspan : colspan) = 1;
        mark_row_table_dirty(parent);
        return true;
    default:
        return false;
    }
}

// --- Presentational attributes ---

void block_table::apply_presentational_attributes(html::style& target) {
    block_container::apply_presentational_attributes(target);
    rect_style& r = target.rect;
    if (!cellspacing.is_undefined()) {
        r.border_spacing_x = cellspacing;
        r.border_spacing_y = cellspacing;
    }
    int64_t frame = pixels_of(border);
    int32_t width = attributes.get_int(attr_width);
    if (width != UNDEFINED_SIZE) {
        r.width.clear();
        if (width < 0)
            r.width.primary = length_value(unit_flex, -width < 100 ? -width : 100);
        else
            r.width = pixels(int64_t(width) - 2 * (pixels_of(r.border_spacing_x) + frame));
    }
    int align = attributes.get_align();
    if (align == align_left || align == align_right) {
        r.float_code = align == align_left ? float_left : float_right;
        if (width != UNDEFINED_SIZE && width < 0) {
            r.width.clear();
            r.width.primary = length_value(unit_percent, -width);
        }
    } else if (align == align_center) {
        r.float_code = 0;
    } else if (align == 0 && (target.chars.direction == direction_rtl || state.has(STATE_IS_RTL))) {
        target.para.text_align = align_right;
    }
    if (!border.is_undefined())
        for (size_value& side : r.border_width)
            side = border;
    if (bordercolor != NO_COLOR)
        for (uint32_t& side : r.border_color)
            side = bordercolor;
    uint32_t background = attributes.color_value(attr_bgcolor);
    if (background != NO_COLOR) all_backgrounds(target, background);
    int32_t height = attributes.get_int(attr_height);
    if (height != UNDEFINED_SIZE) {
        r.height.clear();
        if (height < 0)
            r.height.primary = length_value(unit_flex, -height);
        else
            r.height = pixels(int64_t(height) - 2 * (frame + pixels_of(cellspacing)));
    }
    r.flow.keyword = attributes.contains(attr_fixedlayout) ? flow_table_fixed : flow_table;
}

void block_table_row::apply_presentational_attributes(html::style& target) {
    rect_style& r = target.rect;
    tool::ustring height;
    if (attributes.get(attr_height, height)) {
        r.height.clear();
        parse_length_attribute(height, r.height);
    }
    uint32_t background = attributes.color_value(attr_bgcolor);
    if (background != NO_COLOR) all_backgrounds(target, background);
    attribute_background(this, target);
    if (attributes.contains(attr_nowrap)) target.chars.white_space = white_space_nowrap;
    block* section = parent;
    int section_valign = section ? section->attributes.valign_value(0) : 0;
    int valign = attributes.valign_value(section_valign);
    if (valign != 0) r.vertical_align = valign;
    int section_align = section ? section->attributes.align_value(0) : 0;
    text_align_from(attributes.align_value(section_align), state.has(STATE_IS_RTL), target);
    block::apply_presentational_attributes(target);
}

void block_table_cell::apply_presentational_attributes(html::style& target) {
    block* row = parent;
    block_table* section = row ? as_table(row->parent) : nullptr;
    if (!section) {
        block_container::apply_presentational_attributes(target);
        return;
    }
    block_table* outer = section->outermost_table();
    rect_style& r = target.rect;
    if (row->state.has(STATE_IS_RTL))
        state.set_rtl(true);
    else if (row->state.has(STATE_IS_LTR))
        state.set_ltr();
    uint8_t dir = get_dir_attribute();
    if (dir != 255) {
        target.chars.direction = dir;
        if (dir == 1)
            state.set_rtl(true);
        else
            state.set_ltr();
    }
    if (!outer->border.is_undefined()) {
        for (size_value& side : r.border_width)
            side = outer->border;
        r.border_color[side_left] = system_color_ref(cell_border_shadow);
        r.border_color[side_top] = system_color_ref(cell_border_shadow);
        r.border_color[side_right] = system_color_ref(cell_border_light);
        r.border_color[side_bottom] = system_color_ref(cell_border_light);
    }
    if (outer->bordercolor != NO_COLOR)
        for (uint32_t& side : r.border_color)
            side = outer->bordercolor;
    if (!width_hint.is_undefined()) r.width = width_hint;
    if (!height_hint.is_undefined()) r.height = height_hint;
    uint32_t background = attributes.color_value(attr_bgcolor);
    if (background == NO_COLOR) background = row->attributes.color_value(attr_bgcolor);
    if (background != NO_COLOR) all_backgrounds(target, background);
    attribute_background(this, target);
    if (nowrap != 255 && nowrap != 0) target.chars.white_space = white_space_nowrap;
    if (!outer->cellpadding.is_undefined())
        for (size_value& side : r.padding)
            side = outer->cellpadding;
    // The row's valign and align, which default to its section's.
    int row_valign = row->attributes.valign_value(section->attributes.valign_value(0));
    int valign = attributes.valign_value(row_valign);
    if (valign != 0) r.vertical_align = valign;
    int row_align = row->attributes.align_value(section->attributes.align_value(0));
    text_align_from(attributes.align_value(row_align), state.has(STATE_IS_RTL), target);
    if (tag == tag_th || tag == tag_caption) {
        target.para.text_align = align_center;
        target.chars.font_weight = font_weight_bold;
    }
    if (r.overflow_x == UNDEFINED_INT && outer->style->rect.flow.keyword == flow_table_fixed)
        r.overflow_x = overflow_hidden;
}

} // namespace html
