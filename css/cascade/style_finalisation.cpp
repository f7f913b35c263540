// Finalising a computed record against its parent's: the inherit markers the value readers
// stored take the parent's values, font sizes and line heights become points and pixels.
#include "css/html_style.h"

#include "css/parse/css_value_lists.h"

namespace html {

namespace {

// For properties that do not inherit by themselves: an unset value stays unset, and only the
// explicit marker takes the parent's value.
void inherit_code(int32_t& own, int32_t parent) {
    if (own == INHERIT_INT) own = parent;
}

// For properties that inherit by default: unset and the explicit marker are treated alike.
void inherit_unset_or_code(int32_t& own, int32_t parent) {
    if (own == UNDEFINED_INT || own == INHERIT_INT) own = parent;
}

// Codes of this kind have a marker of their own, so INHERIT_INT would not be recognised in them.
// An unset code is left as it is.
void inherit_code_255(int32_t& own, int32_t parent) {
    if (own == INHERIT_CODE_255) own = parent;
}

void inherit_color(uint32_t& own, uint32_t parent) {
    if (own == INHERIT_COLOR) own = parent;
}

void inherit_unset_or_color(uint32_t& own, uint32_t parent) {
    if (own == NO_COLOR || own == INHERIT_COLOR) own = parent;
}

// The marker sits in the primary length; the secondary one is not looked at.
bool is_inherit(const size_value& v) {
    return v.primary.is_keyword(keyword_inherit);
}

// Replaces the whole value, so the secondary length comes from the parent together with the
// primary.
void inherit_size(size_value& own, const size_value& parent) {
    if (is_inherit(own)) own = parent;
}

// The count must not exceed the length of either array, as nothing here checks it.
void inherit_sizes(size_value* own, const size_value* parent, int count) {
    for (int i = 0; i < count; ++i)
        inherit_size(own[i], parent[i]);
}

} // namespace

// The parent must be finalised first: its values are copied as they stand, so a marker left in it
// would pass into the child.
void char_style::resolve_against_parent(const char_style& parent) {
    // Must come before the line height, which is turned into pixels against this element's own
    // resolved font size.
    font_size.resolve_font_size(parent.font_size);
    // An unset line height takes the parent's value as it is, without another conversion. A
    // percent is kept as a percent, so a child that leaves its line height unset receives the
    // percent and not a pixel length.
    if (line_height.is_undefined())
        line_height = parent.line_height;
    else if (line_height.primary.unit != unit_percent)
        line_height.resolve_to_pixels(font_size.primary);
    inherit_unset_or_color(color, parent.color);
    inherit_unset_or_color(selection_color, parent.selection_color);
    inherit_unset_or_color(selection_background_color, parent.selection_background_color);
    // An empty family counts as unset; the explicit marker is a special text, since a string has
    // no spare code for it.
    if (font_family.is_empty() || font_family == css_inherit_text())
        font_family = parent.font_family;
    // Written out because the helper for these codes treats only the explicit marker, while the
    // font style must also inherit when unset.
    if (font_style == UNDEFINED_CODE_255 || font_style == INHERIT_CODE_255)
        font_style = parent.font_style;
    inherit_unset_or_code(font_weight, parent.font_weight);
    inherit_unset_or_code(white_space, parent.white_space);
    inherit_unset_or_code(text_wrap, parent.text_wrap);
    inherit_unset_or_code(cursor, parent.cursor);
    inherit_unset_or_code(text_transform, parent.text_transform);
    mapping = inherit_mapping(mapping, parent.mapping);
}

// Only explicit markers are replaced in this part, so a paragraph property left unset is still
// unset afterwards.
void para_style::resolve_against_parent(const para_style& parent) {
    inherit_code_255(text_align, parent.text_align);
    inherit_code_255(list_style_position, parent.list_style_position);
    inherit_size(text_indent, parent.text_indent);
    inherit_size(list_marker_size, parent.list_marker_size);
    inherit_code(list_style_type, parent.list_style_type);
    inherit_code(list_marker_style, parent.list_marker_style);
    inherit_color(list_marker_color, parent.list_marker_color);
}

// Each corner, side and layer offset is settled on its own, so one border side can take the
// parent's value while the other three keep theirs. Values that hold no marker pass through
// unchanged, including unset ones.
void rect_style::resolve_against_parent(const rect_style& parent) {
    for (int i = 0; i < 4; ++i) {
        inherit_color(background_corner_colors[i], parent.background_corner_colors[i]);
        inherit_color(border_color[i], parent.border_color[i]);
        inherit_code(border_style[i], parent.border_style[i]);
    }
    inherit_code(text_decoration, parent.text_decoration);
    // Opacity has its own marker, which none of the helpers above compare against.
    if (opacity == INHERIT_OPACITY) opacity = parent.opacity;
    inherit_sizes(border_width, parent.border_width, 4);
    inherit_sizes(border_radius, parent.border_radius, 8);
    inherit_sizes(foreground.offset, parent.foreground.offset, 4);
    inherit_sizes(background.offset, parent.background.offset, 4);
    inherit_sizes(padding, parent.padding, 4);
    inherit_sizes(margin, parent.margin, 4);
    inherit_color(outline_color, parent.outline_color);
    inherit_size(outline_width, parent.outline_width);
    inherit_code(outline_style, parent.outline_style);
    inherit_size(outline_offset, parent.outline_offset);
    inherit_size(outline_shift_x, parent.outline_shift_x);
    inherit_size(outline_shift_y, parent.outline_shift_y);
    inherit_size(width, parent.width);
    inherit_size(height, parent.height);
    inherit_size(min_width, parent.min_width);
    inherit_size(min_height, parent.min_height);
    inherit_size(max_width, parent.max_width);
    inherit_size(max_height, parent.max_height);
    inherit_code(display, parent.display);
    inherit_code(display_model, parent.display_model);
    inherit_code(visibility, parent.visibility);
    // The name belongs to the code, so both are taken together. The code is tested before it is
    // overwritten; a separate test for the name afterwards would no longer find the marker.
    if (float_code == INHERIT_INT) {
        float_code = parent.float_code;
        float_name = parent.float_name;
    }
    inherit_code_255(vertical_align, parent.vertical_align);
    inherit_code_255(horizontal_align, parent.horizontal_align);
    // The marker is in the keyword, but the whole flow is copied so that its template text matches
    // the inherited keyword.
    if (flow.keyword == INHERIT_INT) flow = parent.flow;
    inherit_code(overflow_x, parent.overflow_x);
    inherit_code(overflow_y, parent.overflow_y);
    inherit_code(clear, parent.clear);
    inherit_code(position, parent.position);
    inherit_code(transition_kind, parent.transition_kind);
    inherit_code_255(text_overflow, parent.text_overflow);
    inherit_code(foreground_image_cursor, parent.foreground_image_cursor);
    inherit_size(border_spacing_x, parent.border_spacing_x);
    inherit_size(border_spacing_y, parent.border_spacing_y);
}

} // namespace html
