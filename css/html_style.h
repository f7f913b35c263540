// The computed-style record: one record carries every CSS property of an element, in four
// parts (characters, paragraph, box, active-CSS handlers) and a short tail. The same class
// holds declared records (a rule, a style attribute, a run-time style) and the cascade's
// scratch records, so every field has an "unset" encoding. Resolved records are interned and
// shared; a record is never changed once an element holds it.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/color_values.h"
#include "css/html_transition.h"
#include "css/image_filter.h"
#include "css/style_mapping.h"
#include "dom/html_length.h"
#include "graphics/image_ref.h"

#include <cstdint>

namespace gool {
class font;
class surface;
} // namespace gool

namespace html {

class view;
class document;
class block;

// Unset encodings (colours: NO_COLOR).
constexpr int32_t UNDEFINED_INT = int32_t(0x80000000);
constexpr uint32_t UNDEFINED_OPACITY = 0xFFFFFFFF;
constexpr int32_t UNDEFINED_CODE_255 = 255;
// The "inherit" forms that the value readers store and the cascade resolves (colours:
// INHERIT_COLOR; size values: the keyword inherit).
constexpr int32_t INHERIT_INT = int32_t(0x80000001);
constexpr int32_t INHERIT_CODE_255 = int32_t(0xFFFFFFFF);
constexpr uint32_t INHERIT_OPACITY = 0xFFFFFFFE;

// Parts selected by style::merge.
enum merge_mask : uint32_t {
    merge_chars = 1,
    merge_para = 2,
    merge_rect = 4,                    // the whole rect part
    merge_rect_without_background = 8, // without the corner colours, the background layer,
                                       // text-decoration and opacity
    merge_handlers = 16,
    merge_transition = 32,
    merge_all = 63, // every part, and the custom properties
};

// Indexes of the per-side fields and of the corner fields.
enum side_index : int { side_left = 0, side_top = 1, side_right = 2, side_bottom = 3 };
enum corner_index : int {
    corner_top_left = 0,
    corner_top_right = 1,
    corner_bottom_right = 2,
    corner_bottom_left = 3,
};

// Codes of the fields the element model reads.
enum display_code : int32_t {
    display_none = 0,
    display_inline = 1,
    display_inline_block = 2,
    display_block = 3,
    display_list_item = 4,
};
enum white_space_code : int32_t {
    white_space_normal = 0,
    white_space_nowrap = 1,
    white_space_pre = 2,
    white_space_prewrap = 3,
};
enum direction_code : int32_t { direction_ltr = 0, direction_rtl = 1 };
enum visibility_code : int32_t {
    visibility_visible = 0,
    visibility_hidden_when_partial = 1,
    visibility_hidden = 2,
    visibility_collapse = 3,
};
enum position_code : int32_t {
    position_static = 0,
    position_relative = 1,
    position_absolute = 2,
    position_fixed = 3,
    position_popup = 4,
};
enum overflow_code : int32_t {
    overflow_none = 0,
    overflow_visible = 1,
    overflow_hidden = 2,
    overflow_scroll = 3,
    overflow_auto = 4,
    overflow_hidden_scroll = 5,
};
enum border_style_code : int32_t {
    border_none = 0,
    border_dotted = 1,
    border_dashed = 2,
    border_solid = 3,
    border_double = 4,
    border_groove = 5,
    border_ridge = 6,
    border_inset = 7,
    border_outset = 8,
    border_glow = 9,
};

// Slots of the active-CSS handlers: slot k serves property id 164 + k.
enum handler_slot : int {
    handler_hover_on,
    handler_hover_off,
    handler_active_on,
    handler_active_off,
    handler_focus_on,
    handler_focus_off,
    handler_click,
    handler_value_changed,
    handler_size_changed,
    handler_assigned,
    handler_validate,
    handler_key_on,
    handler_key_off,
    handler_double_click,
    handler_timer,
    handler_animation_step,
    handler_animation_end,
    handler_animation_start,
    handler_slot_count,
};

// A layout kind with an optional template text.
struct flow_value {
    int32_t keyword = UNDEFINED_INT;
    tool::string template_text;

    // 6 when a template text is set, else the keyword; 0 when unset.
    int32_t kind() const;
    bool is_defined() const { return keyword != UNDEFINED_INT || !template_text.is_empty(); }
};

struct char_style {
    tool::string font_family;
    size_value font_size;
    int32_t font_style = UNDEFINED_CODE_255;
    int32_t font_weight = UNDEFINED_INT;
    size_value line_height;
    int32_t white_space = UNDEFINED_INT;
    int32_t text_wrap = UNDEFINED_INT;
    uint32_t color = NO_COLOR;
    int32_t cursor = UNDEFINED_INT;
    int32_t direction = UNDEFINED_CODE_255;
    uint32_t selection_color = NO_COLOR;
    uint32_t selection_background_color = NO_COLOR;
    int32_t text_transform = UNDEFINED_INT;
    uint32_t mapping = 0; // 3-bit codes per side

    // white-space is set and neither normal nor nowrap.
    bool preserves_white_space() const;
    // Resolves the font size against the parent's, the line height to pixels (percentages
    // stay), and takes the parent's value for every unset or inherited field of the part.
    void resolve_against_parent(const char_style& parent);
};

struct para_style {
    int32_t text_align = 0;
    size_value text_indent;
    image_ref list_style_image;
    int32_t list_style_position = UNDEFINED_CODE_255;
    int32_t list_style_type = UNDEFINED_INT;
    uint32_t list_marker_color = NO_COLOR;
    size_value list_marker_size;
    int32_t list_marker_style = UNDEFINED_INT; // border-style codes
    tool::string style_set_name;

    // Takes the parent's value for every field that holds its inherit form.
    void resolve_against_parent(const para_style& parent);
};

// One background or foreground layer.
struct image_layer {
    image_ref image;
    int32_t repeat = UNDEFINED_INT;
    int32_t attachment = UNDEFINED_INT;
    size_value position[5]; // left, top, right, bottom, and a fifth from a five-value position
    size_value size[2];     // width, height
    tool::handle<image_filter> transformation;
    uint32_t transformation_continues = 0; // 1 when the transformation list holds "~"
    int32_t clip = UNDEFINED_INT;
    size_value offset[4]; // side order
};

struct rect_style {
    uint32_t background_corner_colors[4] = {NO_COLOR, NO_COLOR, NO_COLOR, NO_COLOR};
    image_layer background;
    image_layer foreground;
    size_value border_width[4];
    uint32_t border_color[4] = {NO_COLOR, NO_COLOR, NO_COLOR, NO_COLOR};
    int32_t border_style[4] = {UNDEFINED_INT, UNDEFINED_INT, UNDEFINED_INT, UNDEFINED_INT};
    size_value border_radius[8]; // x and y of top-left, top-right, bottom-right, bottom-left
    size_value padding[4];
    size_value margin[4];
    size_value hit_margin[4];
    uint32_t outline_color = NO_COLOR;
    size_value outline_width;
    int32_t outline_style = UNDEFINED_INT;
    size_value outline_offset;
    size_value outline_shift_x;
    size_value outline_shift_y;
    size_value width;
    size_value height;
    size_value min_width;
    size_value min_height;
    size_value max_width;
    size_value max_height;
    int32_t display = UNDEFINED_INT;
    int32_t display_model = UNDEFINED_INT;
    int32_t visibility = UNDEFINED_INT;
    int32_t float_code = UNDEFINED_INT;
    tool::string float_name;
    int32_t vertical_align = 0;
    int32_t horizontal_align = 0;
    flow_value flow;
    int32_t overflow_x = UNDEFINED_INT;
    int32_t overflow_y = UNDEFINED_INT;
    tool::value scroll_manner_x;
    tool::value scroll_manner_y;
    int32_t transition_kind = UNDEFINED_INT;
    int32_t text_decoration = UNDEFINED_INT;
    int32_t clear = UNDEFINED_INT;
    tool::string behavior;
    tool::string prototype;
    tool::string prototype_url;
    tool::string context_menu_selector;
    tool::string context_menu_url;
    tool::ustring role;
    int32_t text_overflow = UNDEFINED_CODE_255;
    int32_t foreground_image_cursor = UNDEFINED_INT;
    int32_t position = UNDEFINED_INT;
    tool::string vertical_scrollbar;
    tool::string horizontal_scrollbar;
    size_value border_spacing_x;
    size_value border_spacing_y;
    uint32_t opacity = UNDEFINED_OPACITY; // 0 transparent to 255 opaque
    int32_t page_break_before = UNDEFINED_INT;
    int32_t page_break_after = UNDEFINED_INT;
    int32_t page_break_inside = UNDEFINED_INT;
    size_value left;
    size_value top;
    size_value right;
    size_value bottom;
    int32_t z_index = UNDEFINED_INT;
    tool::ustring content;
    int32_t draggable = UNDEFINED_INT;
    tool::string accept_drop;
    int32_t drop = UNDEFINED_INT;
    // Two extents of painting beyond the border box, in side order, each with its set marker:
    // the first for the element's own visual box, the second for its positioned box. A
    // negative value on a side reaches out by its magnitude.
    size_value overflow_extent[2][4];
    uint8_t overflow_extent_set[2] = {0, 0};
    // The four offsets that grow the border box into the outer visual box, in side order.
    size_value outer_offset[4];
    // The decoration codes and the four paint values of the decoration.
    int32_t decoration_code[2] = {UNDEFINED_INT, UNDEFINED_INT};
    length_value decoration_paint[4];

    // The smaller of the two overflow codes; unset when both are unset.
    int32_t min_overflow() const;
    // The larger of the low 16 bits of the two overflow codes (an unset one counts 0); unset
    // when both are unset.
    int32_t max_overflow() const;
    // display unset or none, or visibility collapse.
    bool is_not_rendered() const;
    // The side's border style is set and not none, and its width unset or not zero.
    bool has_border_side(int side) const;
    // The side's padding is set and not zero.
    bool has_padding_side(int side) const;
    // The box is sized from outside: its content cannot change its size.
    bool is_layout_boundary() const;
    // Takes the parent's value for every field that holds its inherit form.
    void resolve_against_parent(const rect_style& parent);

    // Painting without an element (scroll-bar parts, print pages). draw_box paints the
    // background colour or gradient, the background layer and the four borders into the
    // rectangle and leaves it inset by the border widths; draw_foreground paints the
    // foreground layer; draw_image is their image-layer painter.
    void draw_box(view* v, gool::surface& surface, gool::rect& area) const;
    void draw_foreground(view* v, gool::surface& surface, const gool::rect& area) const;
    void draw_image(view* v, gool::surface& surface, const image_layer& layer,
                    const gool::rect& area) const;
    // The scroll manners (layout/scroll/scroll_manners.cpp). A manner is a function value named
    // "scroll-manner"; anything else counts as absent. "step", "page" and "home-animation" are
    // read from the manner of the axis scrolled, the other flags always from scroll_manner_y.
    // A missing entry is undefined; the flags default to true.
    tool::value step_manner(bool vertical) const;
    tool::value page_manner(bool vertical) const;
    bool home_animation(bool vertical) const;
    bool page_animation() const;
    bool step_animation() const;
};

struct action_style {
    // Compiled active-CSS handlers, null where the style has none.
    tool::handle<tool::resource> handlers[handler_slot_count];
};

// One custom property: a name's attribute id and its value.
struct custom_property {
    uint32_t name_id = 0;
    tool::value value;
};

// The placeholder record's storage: its address is the placeholder's, so a record is told
// from the placeholder by address alone, without making it first.
extern unsigned char placeholder_style_storage[];

class style : public tool::resource {
public:
    // Every field unset.
    style() = default;
    // A new default record marked private to one element.
    static tool::handle<style> null_style();
    // Copies the four parts and the name; the tail starts empty.
    style(const style& other)
        : tool::resource(), chars(other.chars), para(other.para), rect(other.rect),
          actions(other.actions), name(other.name) {}
    style& operator=(const style&) = delete;

    char_style chars;
    para_style para;
    rect_style rect;
    action_style actions;

    tool::string name;
    uint8_t is_null = 0;                // 1 on a record private to one element
    uint32_t hash = 0;                  // 0 = not computed
    mutable gool::font* font = nullptr; // resolved on first use; not owned, not copied
    tool::handle<transition_record> transition;
    tool::array<custom_property> custom_properties;
    tool::handle<style> important; // the !important declarations of a declared record

    // The shared record that every element holds until its style is resolved: a default
    // record made on first use in static storage, which lives as long as the process.
    static style* placeholder();
    // The placeholder's address, for comparisons with it that need no call.
    static const void* placeholder_address() { return placeholder_style_storage; }
    // True when the record is the shared placeholder.
    bool is_placeholder() const { return static_cast<const void*>(this) == placeholder_address(); }

    // The placeholder is never counted: every element takes it three times when it is made
    // and lets it go when it is freed, and one count that every element of every thread
    // writes would cost each of them a contended atomic operation. Other records count as
    // every resource does.
    LONG add_ref() override;
    LONG release() override;

    // display defined and not none, visibility unset or visible, opacity unset or not 0.
    bool is_visible() const;
    // The flex amounts of the two margins, borders and paddings of an axis that are flex
    // lengths (other units count 0).
    int32_t horizontal_frame_flex() const;
    int32_t vertical_frame_flex() const;
    // A copy of the value of a custom property by its name's id; undefined when the style has
    // none.
    [[nodiscard]] tool::value find_custom_property(uint32_t name_id) const;
    // The decoration must be painted: the first decoration code is 2 or more and its paint
    // values name something to paint.
    bool has_decoration_paint() const;
    // The "wheel-animation" entry of a scroll-manner map read as a boolean; true without one.
    bool wheel_animation_enabled() const;
    // The same record, or equal in the fields that decide layout (colours, backgrounds,
    // border colours and styles, outlines and handlers do not count).
    bool equals_visually(const style& other) const;

    // Returns the fields of the named property to their unset values (a shorthand all that it
    // sets); unknown names and the properties without fields of their own change nothing.
    void remove_property(const tool::string& property_name);
    // Parses the text as the value of the named property into the record (with !important
    // into its !important record); its messages name the text itself at line 1.
    void set_property_text(document* d, const tool::string& property_name,
                           const tool::ustring& text);
    // Asks the document for the images of list-style-image and of the background and
    // foreground layers, each only when that reference is set, on behalf of the element whose
    // style this is (null for none): it is busy while an image it shows is on its way.
    void request_images(view* v, document* d, block* element = nullptr);
    // Plays the transition record's sound-in, else its sound-out, loading its bytes first
    // (through the view, at most 1 MiB, only from URLs the document may load).
    void play_transition_sound(view* v, document* d);
    // Copies the name, the hash, the four parts, the custom properties and the transition
    // record; keeps this record's font, flags and !important record.
    void assign(const style& other);
    // The !important record, made (a default record) when absent and create is set.
    style* ensure_extension(bool create);
    // Stores the settings in the transition record (made on first use) under the property's ids:
    // a shorthand under each longhand it stands for. False for ids that take no transition
    // and for a spec without easing functions; content gives true and stores nothing.
    bool set_property_transition(int property_id, const transition_spec& spec);
    // Replaces the record's sounds (made on first use); false when both names are empty.
    bool set_transition_sounds(const transition_sounds& sounds);
    // Copies the set fields of the source, part by part as the mask selects (merge_mask), by
    // the cascade's copy rules; with merge_all the custom properties too. A null source does
    // nothing.
    void merge(const style* source, uint32_t mask);
    // True when a field of the four parts differs; strings and handles compare by identity.
    bool differs(const style& other) const;
    // The hash of the name and the char, para and rect parts (strings and handles by
    // identity), cached in hash; the handler slots, the custom properties and the transition
    // record do not enter it.
    uint32_t hash_value();
    // A declared record whose fields can change layout: a font family, size or line height, a
    // positive text-transform, visibility, display, a border width, padding or margin, a box
    // size, left with right, top with bottom, an overflow, or content.
    bool affects_layout() const;
    // A positive text-transform, or content.
    bool transforms_text() const;
    // The side has a border (has_border_side) that keeps the box from being a plain
    // rectangle of its background: any but a solid one, or one of the transparent colour.
    bool has_border(int side) const;
};

// Merges custom properties as style::merge does: each of the source's, the last first, replaces
// the target's of the same name or is appended.
void merge_custom_properties(tool::array<custom_property>& to,
                             const tool::array<custom_property>& from);

// At process detach: the placeholder forgets the face it cached, since the font caches go
// with the detach; the record itself stays for elements that are still alive.
void release_placeholder_style();

// Combines the behaviour list of the rules with the one of a "style" attribute: "~ " at the
// front of the attribute's list adds it after the rules' list, " ~" at its end before; any
// other list replaces the rules'. The result is interned in the CSS name pool.
tool::string combine_behavior_lists(const tool::string& rules, const tool::string& attribute);

} // namespace html
