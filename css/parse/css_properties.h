// The property-name table: the 187 CSS property names of the dialect, whose positions are the
// property ids by which style text forms, run-time styles, transitions and scripts name
// properties; and the dispatcher that turns one parsed declaration into fields of a style record.
#pragma once

#include "core/tool_string.h"
#include "core/tool_value.h"

#include <cstdint>

namespace html {

// Only pointers to this class appear in the header, so the incomplete type is enough here; a
// source file that uses the owner's members has to include the full definition itself. The owner
// comes first in both apply functions and is handed on from the one that takes a name to the one
// that takes an id.
class document;
// The record is passed by pointer and filled in place, one declaration after another.
// css_property_field_offsets describes the same record by byte offsets, so its answers hold only
// for the class layout of the running build: moving or adding a field changes them, and they must
// not be stored outside the process or written into code as numbers.
class style;

// The property names in id order: id, name, constant suffix. Names ending in "!" are the
// active-CSS handler events.
#define VANTLE_CSS_PROPERTIES(X)                                                                   \
    X(0, "direction", direction)                                                                   \
    X(1, "font", font)                                                                             \
    X(2, "font-family", font_family)                                                               \
    X(3, "font-size", font_size)                                                                   \
    X(4, "font-style", font_style)                                                                 \
    X(5, "font-variant", font_variant)                                                             \
    X(6, "font-weight", font_weight)                                                               \
    X(7, "letter-spacing", letter_spacing)                                                         \
    X(8, "line-height", line_height)                                                               \
    X(9, "min-height", min_height)                                                                 \
    X(10, "min-width", min_width)                                                                  \
    X(11, "max-height", max_height)                                                                \
    X(12, "max-width", max_width)                                                                  \
    X(13, "text-align", text_align)                                                                \
    X(14, "text-decoration", text_decoration)                                                      \
    X(15, "text-indent", text_indent)                                                              \
    X(16, "text-overflow", text_overflow)                                                          \
    X(17, "vertical-align", vertical_align)                                                        \
    X(18, "horizontal-align", horizontal_align)                                                    \
    X(19, "white-space", white_space)                                                              \
    X(20, "background", background)                                                                \
    X(21, "background-attachment", background_attachment)                                          \
    X(22, "background-color", background_color)                                                    \
    X(23, "background-color-top-left", background_color_top_left)                                  \
    X(24, "background-color-top-right", background_color_top_right)                                \
    X(25, "background-color-bottom-left", background_color_bottom_left)                            \
    X(26, "background-color-bottom-right", background_color_bottom_right)                          \
    X(27, "background-image", background_image)                                                    \
    X(28, "background-position", background_position)                                              \
    X(29, "background-position-top", background_position_top)                                      \
    X(30, "background-position-left", background_position_left)                                    \
    X(31, "background-position-right", background_position_right)                                  \
    X(32, "background-position-bottom", background_position_bottom)                                \
    X(33, "background-repeat", background_repeat)                                                  \
    X(34, "background-offset", background_offset)                                                  \
    X(35, "background-offset-top", background_offset_top)                                          \
    X(36, "background-offset-left", background_offset_left)                                        \
    X(37, "background-offset-right", background_offset_right)                                      \
    X(38, "background-offset-bottom", background_offset_bottom)                                    \
    X(39, "background-size", background_size)                                                      \
    X(40, "background-clip", background_clip)                                                      \
    X(41, "color", color)                                                                          \
    X(42, "border", border)                                                                        \
    X(43, "border-bottom", border_bottom)                                                          \
    X(44, "border-bottom-color", border_bottom_color)                                              \
    X(45, "border-bottom-style", border_bottom_style)                                              \
    X(46, "border-bottom-width", border_bottom_width)                                              \
    X(47, "border-collapse", border_collapse)                                                      \
    X(48, "border-color", border_color)                                                            \
    X(49, "border-left", border_left)                                                              \
    X(50, "border-left-color", border_left_color)                                                  \
    X(51, "border-left-style", border_left_style)                                                  \
    X(52, "border-left-width", border_left_width)                                                  \
    X(53, "border-right", border_right)                                                            \
    X(54, "border-right-color", border_right_color)                                                \
    X(55, "border-right-style", border_right_style)                                                \
    X(56, "border-right-width", border_right_width)                                                \
    X(57, "border-style", border_style)                                                            \
    X(58, "border-top", border_top)                                                                \
    X(59, "border-top-color", border_top_color)                                                    \
    X(60, "border-top-style", border_top_style)                                                    \
    X(61, "border-top-width", border_top_width)                                                    \
    X(62, "border-width", border_width)                                                            \
    X(63, "clear", clear)                                                                          \
    X(64, "float", float)                                                                          \
    X(65, "margin", margin)                                                                        \
    X(66, "margin-bottom", margin_bottom)                                                          \
    X(67, "margin-left", margin_left)                                                              \
    X(68, "margin-right", margin_right)                                                            \
    X(69, "margin-top", margin_top)                                                                \
    X(70, "padding", padding)                                                                      \
    X(71, "padding-bottom", padding_bottom)                                                        \
    X(72, "padding-left", padding_left)                                                            \
    X(73, "padding-right", padding_right)                                                          \
    X(74, "padding-top", padding_top)                                                              \
    X(75, "list-style", list_style)                                                                \
    X(76, "list-style-image", list_style_image)                                                    \
    X(77, "list-style-position", list_style_position)                                              \
    X(78, "list-style-type", list_style_type)                                                      \
    X(79, "height", height)                                                                        \
    X(80, "width", width)                                                                          \
    X(81, "size", size)                                                                            \
    X(82, "overflow", overflow)                                                                    \
    X(83, "overflow-x", overflow_x)                                                                \
    X(84, "overflow-y", overflow_y)                                                                \
    X(85, "scroll-manner", scroll_manner)                                                          \
    X(86, "scroll-manner-x", scroll_manner_x)                                                      \
    X(87, "scroll-manner-y", scroll_manner_y)                                                      \
    X(88, "cursor", cursor)                                                                        \
    X(89, "display", display)                                                                      \
    X(90, "flow", flow)                                                                            \
    X(91, "behavior", behavior)                                                                    \
    X(92, "visibility", visibility)                                                                \
    X(93, "outline-color", outline_color)                                                          \
    X(94, "outline-width", outline_width)                                                          \
    X(95, "outline-style", outline_style)                                                          \
    X(96, "outline-offset", outline_offset)                                                        \
    X(97, "outline", outline)                                                                      \
    X(98, "foreground", foreground)                                                                \
    X(99, "foreground-attachment", foreground_attachment)                                          \
    X(100, "foreground-color", foreground_color)                                                   \
    X(101, "foreground-image", foreground_image)                                                   \
    X(102, "foreground-position", foreground_position)                                             \
    X(103, "foreground-position-top", foreground_position_top)                                     \
    X(104, "foreground-position-left", foreground_position_left)                                   \
    X(105, "foreground-position-right", foreground_position_right)                                 \
    X(106, "foreground-position-bottom", foreground_position_bottom)                               \
    X(107, "foreground-repeat", foreground_repeat)                                                 \
    X(108, "foreground-offset", foreground_offset)                                                 \
    X(109, "foreground-offset-top", foreground_offset_top)                                         \
    X(110, "foreground-offset-left", foreground_offset_left)                                       \
    X(111, "foreground-offset-right", foreground_offset_right)                                     \
    X(112, "foreground-offset-bottom", foreground_offset_bottom)                                   \
    X(113, "foreground-size", foreground_size)                                                     \
    X(114, "foreground-clip", foreground_clip)                                                     \
    X(115, "role", role)                                                                           \
    X(116, "z-index", z_index)                                                                     \
    X(117, "transition", transition)                                                               \
    X(118, "prototype", prototype)                                                                 \
    X(119, "foreground-image-cursor", foreground_image_cursor)                                     \
    X(120, "background-image-transformation", background_image_transformation)                     \
    X(121, "foreground-image-transformation", foreground_image_transformation)                     \
    X(122, "position", position)                                                                   \
    X(123, "left", left)                                                                           \
    X(124, "right", right)                                                                         \
    X(125, "top", top)                                                                             \
    X(126, "bottom", bottom)                                                                       \
    X(127, "content", content)                                                                     \
    X(128, "vertical-scrollbar", vertical_scrollbar)                                               \
    X(129, "horizontal-scrollbar", horizontal_scrollbar)                                           \
    X(130, "border-spacing", border_spacing)                                                       \
    X(131, "border-spacing-x", border_spacing_x)                                                   \
    X(132, "border-spacing-y", border_spacing_y)                                                   \
    X(133, "context-menu", context_menu)                                                           \
    X(134, "opacity", opacity)                                                                     \
    X(135, "page-break-before", page_break_before)                                                 \
    X(136, "page-break-after", page_break_after)                                                   \
    X(137, "page-break-inside", page_break_inside)                                                 \
    X(138, "style-set", style_set)                                                                 \
    X(139, "display-model", display_model)                                                         \
    X(140, "hit-margin", hit_margin)                                                               \
    X(141, "text-transform", text_transform)                                                       \
    X(142, "accept-drop", accept_drop)                                                             \
    X(143, "draggable", draggable)                                                                 \
    X(144, "drop", drop)                                                                           \
    X(145, "outline-shift", outline_shift)                                                         \
    X(146, "outline-shift-x", outline_shift_x)                                                     \
    X(147, "outline-shift-y", outline_shift_y)                                                     \
    X(148, "list-marker-color", list_marker_color)                                                 \
    X(149, "list-marker-size", list_marker_size)                                                   \
    X(150, "list-marker-style", list_marker_style)                                                 \
    X(151, "border-radius", border_radius)                                                         \
    X(152, "border-top-right-radius", border_top_right_radius)                                     \
    X(153, "border-bottom-right-radius", border_bottom_right_radius)                               \
    X(154, "border-bottom-left-radius", border_bottom_left_radius)                                 \
    X(155, "border-top-left-radius", border_top_left_radius)                                       \
    X(156, "border-top-right-radius-x", border_top_right_radius_x)                                 \
    X(157, "border-top-right-radius-y", border_top_right_radius_y)                                 \
    X(158, "border-bottom-right-radius-x", border_bottom_right_radius_x)                           \
    X(159, "border-bottom-right-radius-y", border_bottom_right_radius_y)                           \
    X(160, "border-bottom-left-radius-x", border_bottom_left_radius_x)                             \
    X(161, "border-bottom-left-radius-y", border_bottom_left_radius_y)                             \
    X(162, "border-top-left-radius-x", border_top_left_radius_x)                                   \
    X(163, "border-top-left-radius-y", border_top_left_radius_y)                                   \
    X(164, "hover-on!", on_hover_on)                                                               \
    X(165, "hover-off!", on_hover_off)                                                             \
    X(166, "active-on!", on_active_on)                                                             \
    X(167, "active-off!", on_active_off)                                                           \
    X(168, "focus-on!", on_focus_on)                                                               \
    X(169, "focus-off!", on_focus_off)                                                             \
    X(170, "click!", on_click)                                                                     \
    X(171, "value-changed!", on_value_changed)                                                     \
    X(172, "size-changed!", on_size_changed)                                                       \
    X(173, "assigned!", on_assigned)                                                               \
    X(174, "validate!", on_validate)                                                               \
    X(175, "key-on!", on_key_on)                                                                   \
    X(176, "key-off!", on_key_off)                                                                 \
    X(177, "double-click!", on_double_click)                                                       \
    X(178, "timer!", on_timer)                                                                     \
    X(179, "animation-step!", on_animation_step)                                                   \
    X(180, "animation-end!", on_animation_end)                                                     \
    X(181, "animation-start!", on_animation_start)                                                 \
    X(182, "text-wrap", text_wrap)                                                                 \
    X(183, "text-selection-color", text_selection_color)                                           \
    X(184, "text-selection-background-color", text_selection_background_color)                     \
    X(185, "text-selection", text_selection)                                                       \
    X(186, "mapping", mapping)

// The ids as named constants. The type is unscoped with int beneath it, so a constant passes
// straight into the functions that take an int id, and ids read from elsewhere can be compared
// with it. Id 0 is a real property ("direction"), so a failed name look-up has to be tested as
// less than zero, not as zero; the -1 it gives has no constant here. The handler events take ids
// 164 to 181 without a gap and carry "on_" in their constants, so "click!" is prop_on_click, 170.
enum css_property_id : int {
// The constant takes the number written in its row, while the name table ignores that number and
// adds the names in list order. Both agree only while each row's number equals its place in the
// list counted from 0. A row put in the middle without renumbering the later ones would make a
// look-up by name and the constant disagree. The suffix is pasted onto "prop_" before the compiler
// sees it as a word of its own, so a suffix that is a C++ keyword works: row 64 gives prop_float =
// 64.
#define VANTLE_CSS_PROPERTY_CONSTANT(id, name, constant) prop_##constant = id,
    // Expands to one enumerator per row, each with its own trailing comma, so the count can follow
    // directly. The count is written by hand and must stay one above the last id, here 186 + 1 =
    // 187. It also sizes the array of names in the table's source file: a row added without
    // raising it fails to compile there for too many initializers, while a count set too high
    // leaves null pointers at the end of the array, which the start-up step would then read as
    // names.
    VANTLE_CSS_PROPERTIES(VANTLE_CSS_PROPERTY_CONSTANT)
#undef VANTLE_CSS_PROPERTY_CONSTANT
        css_property_count = 187,
};

// The id of a property name in any ASCII case; -1 when the name is not in the table. The table is
// filled by a start-up step of the style subsystem and only read afterwards.
int css_property_code_of(const tool::string& name);
// The name of a property id, a copy; "{undefined}" for an id outside the table.
tool::string style_name_by_id(int id);

// apply_css_property with the id of the name (unknown names do nothing).
void apply_css_declaration(document* owner, const tool::string& base_url, style* record,
                           const tool::string& name, const tool::value* values, int count);
// Converts the parsed values of one declaration and stores them in the fields of the declared
// record that the property sets. Nothing happens for a null record, no values or an id outside
// the table; a value that does not convert leaves its fields as they were. The owner resolves
// images and cursors (may be null: those values are then not taken).
void apply_css_property(document* owner, const tool::string& base_url, style* record, int id,
                        const tool::value* values, int count);
// The most fields a property of fixed fields sets.
constexpr int css_max_property_fields = 12;
// For a property that sets only fixed fields of a record (a single-field property, the box-side
// sizes and colours, the border sides): the fields' byte offsets in the record and their
// number; -1 for any other property or an id outside the table.
int css_property_field_offsets(int id, int (&offsets)[css_max_property_fields]);

// The process-wide pools of font-family texts (8-bit), role texts and content texts (16-bit):
// equal texts give one string. Any thread may intern.
tool::string intern_font_family(const tool::string& family);
// The pool is a static inside the function, made on the first call, so it needs no start-up step,
// unlike the property-name table. The text is interned to an index and the string at that index is
// returned; a negative index from the pool is turned into std::bad_alloc, so callers get either a
// usable string or an exception and have no error value to test.
tool::ustring intern_role(const tool::ustring& role);
// Works as intern_role does but on a static pool of its own, so the same text interned as a role
// and as a content is entered twice, once in each pool. The shared helper takes the pool as a
// parameter; a static pool inside that template would instead be common to both, since both use
// the same 16-bit string type.
tool::ustring intern_content(const tool::ustring& content);

} // namespace html
