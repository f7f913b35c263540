// The default styles of the rich tags, built once per process on first use.
#include "richdoc/default_styles.h"

#include "dom/html_tags.h"
#include "richdoc/rich_tags.h"
#include "richdoc/style_pool.h"

#include <mutex>

namespace rubric {

namespace {

// Builds a table with one default style per tag number and hands out pointers into it. The first
// call of default_style_for_tag runs build_default_styles, which creates an empty style for each
// number and lets fill_entry set what that tag needs; the small setters above it only shorten
// that. Links have a style of their own outside the table, because the tag number alone does not
// tell whether an anchor has an address.
constexpr int entry_count = 77;

tool::handle<style> entries[entry_count];
tool::handle<style> link_style;
std::once_flag built;

void set_px(html::size_value& s, int32_t pixels) {
    s.set(pixels, html::unit_px);
}
void set_em(html::size_value& s, double em) {
    s.set(em, html::unit_em);
}
void set_keyword(html::size_value& s, int32_t keyword) {
    s.set(keyword, html::unit_keyword);
}
void set_vertical_margins_px(style& s, int32_t pixels) {
    set_px(s.box.margins[side_top], pixels);
    set_px(s.box.margins[side_bottom], pixels);
}
void set_vertical_margins_em(style& s, double em) {
    set_em(s.box.margins[side_top], em);
    set_em(s.box.margins[side_bottom], em);
}
void set_all_px(html::size_value (&sides)[4], int32_t pixels) {
    for (html::size_value& side : sides)
        set_px(side, pixels);
}
// Colours top and left, then right and bottom, of a 3-D frame.
void set_frame_colors(style& s, uint32_t top_left, uint32_t bottom_right) {
    s.box.border_colors[side_top] = s.box.border_colors[side_left] = top_left;
    s.box.border_colors[side_right] = s.box.border_colors[side_bottom] = bottom_right;
}
void set_border_styles(style& s, int32_t code) {
    for (int32_t& side : s.box.border_styles)
        side = code;
}
void set_heading(style& s, double size_em, double margin_em) {
    s.chars.font_weight = 700;
    // A size of zero or less would leave the font size unset and give only weight and margins.
    if (size_em > 0) set_em(s.chars.font_size, size_em);
    set_vertical_margins_em(s, margin_em);
}

constexpr uint32_t system_color(uint32_t number) {
    // The top byte 0xFF marks a system colour number, so 0x10 becomes 0xFF000010; the plain
    // colours in this table have 0 there.
    return 0xFF000000u | number;
}

// Shared by TD and TH. The alignment code 0x20 is the one that align_children treats as middle.
// Border styles and colours are set without a width, and paint_box leaves out a side whose width
// is zero.
void fill_cell(style& s) {
    set_all_px(s.box.paddings, 1);
    s.box.vertical_align = 0x20;
    set_border_styles(s, 3);
    set_frame_colors(s, system_color(0x10), system_color(0x16));
}

void fill_entry(int tag, style& s) {
    const tool::string monospace = font_name_pool().intern("monospace");
    switch (tag) {
    case rich_b:
    case rich_strong:
        s.chars.font_weight = 700;
        break;
    case rich_i:
    case rich_em:
    case rich_dfn:
    case rich_var:
    case rich_cite:
        s.chars.font_style = 1;
        break;
    case rich_tt:
    case rich_code:
    case rich_samp:
    case rich_kbd:
        s.chars.font_family = monospace;
        break;
    case rich_u:
        s.chars.text_decoration = 1;
        break;
    case rich_s:
    case rich_strike:
    case rich_del:
        s.chars.text_decoration = 8;
        break;
    case rich_big:
        // A step relative to the surrounding size, in the same form that a FONT size of \"+1\"
        // gets in apply_attributes; SMALL is the step of -1.
        s.chars.font_size.set(1, html::unit_number);
        break;
    case rich_small:
        s.chars.font_size.set(-1, html::unit_number);
        break;
    case rich_sub:
        s.box.vertical_align = 0x70;
        set_em(s.chars.font_size, 0.75);
        break;
    case rich_sup:
        s.box.vertical_align = 0x80;
        set_em(s.chars.font_size, 0.75);
        break;
    // Used for anchors without an href; those with one get link_style.
    case rich_a:
        s.chars.text_decoration = 2;
        break;
    case rich_input:
    case rich_select:
        s.box.vertical_align = 0x20;
        break;
    case rich_p:
    case rich_dl:
        set_vertical_margins_px(s, 10);
        break;
    case rich_h1:
        set_heading(s, 2, 0.67);
        break;
    case rich_h2:
        set_heading(s, 1.5, 0.83);
        break;
    case rich_h3:
        set_heading(s, 1.17, 1);
        break;
    // Has no size of its own and pixel margins, so it does not go through set_heading.
    case rich_h4:
        s.chars.font_weight = 700;
        set_vertical_margins_px(s, 10);
        break;
    case rich_h5:
        set_heading(s, 0.83, 1.67);
        break;
    case rich_h6:
        set_heading(s, 0.67, 2.33);
        break;
    case rich_pre:
        s.chars.font_family = monospace;
        set_keyword(s.chars.font_size, html::keyword_x_small);
        s.chars.white_space = 2;
        set_vertical_margins_px(s, 10);
        for (html::size_value& side : s.box.paddings)
            side.set(4, html::unit_pt);
        // All four corners are alike, so paint_box makes a plain fill and no gradient.
        for (uint32_t& c : s.box.background_colors)
            c = 0xF0FAFF;
        set_all_px(s.box.border_widths, 1);
        // Code 1 is painted dotted: at a width of 1 that is one pixel in every three.
        set_border_styles(s, 1);
        for (uint32_t& c : s.box.border_colors)
            c = 0xC0C0C0;
        break;
    case rich_plaintext:
        s.chars.white_space = 0;
        set_all_px(s.box.margins, 4);
        break;
    case rich_center:
        s.chars.text_align = 2;
        break;
    case rich_blockquote:
        set_vertical_margins_px(s, 10);
        // Only the left side has a bar: 10 of margin, 2 of border and 8 of padding set the text in
        // by 20 pixels.
        set_px(s.box.margins[side_left], 10);
        set_px(s.box.border_widths[side_left], 2);
        s.box.border_styles[side_left] = 3;
        s.box.border_colors[side_left] = 0xCCCCCC;
        set_px(s.box.paddings[side_left], 8);
        break;
    case rich_ul:
    case rich_ol:
        set_vertical_margins_px(s, 10);
        // The padding makes room at the left for the markers, which paint_list_marker draws
        // outside the item's content box.
        set_px(s.box.paddings[side_left], 40);
        // These are the codes list_disc and list_decimal of the marker painting.
        s.para.list_style_type = tag == rich_ul ? 1 : 4;
        break;
    case rich_dd:
        set_px(s.box.margins[side_left], 40);
        break;
    case rich_dir:
    case rich_menu:
        set_vertical_margins_px(s, 10);
        set_px(s.box.margins[side_left], 40);
        break;
    case rich_hr:
        set_vertical_margins_px(s, 6);
        // The content box is empty and the rule consists of its borders alone: one pixel above and
        // one below make a line two pixels high.
        set_px(s.box.height, 0);
        set_all_px(s.box.border_widths, 1);
        set_border_styles(s, 3);
        set_frame_colors(s, system_color(0x10), system_color(0x16));
        break;
    case rich_table:
        set_keyword(s.box.width, html::keyword_auto);
        // Has to be set before the loop, which copies it into the four paddings.
        set_px(s.box.border_spacing, 1);
        for (html::size_value& side : s.box.paddings)
            side = s.box.border_spacing;
        set_border_styles(s, 3);
        set_frame_colors(s, system_color(0x16), system_color(0x10));
        break;
    case rich_td:
        fill_cell(s);
        break;
    case rich_th:
        // Starts from the same values as TD and adds the bold weight and the alignment code that
        // CENTER uses.
        fill_cell(s);
        s.chars.font_weight = 700;
        s.chars.text_align = 2;
        break;
    case rich_img:
        set_keyword(s.box.width, html::keyword_auto);
        set_keyword(s.box.height, html::keyword_auto);
        break;
    case rich_body:
        set_all_px(s.box.margins, 0);
        set_all_px(s.box.paddings, 10);
        break;
    case rich_html:
        s.chars.color = 0x000000;
        break;
    case rich_fieldset:
        for (uint32_t& c : s.box.border_colors)
            c = system_color(0x15);
        break;
    case rich_legend:
        set_px(s.box.margins[side_left], 10);
        s.chars.color = system_color(0x0F);
        break;
    default:
        break;
    }
}

void build_default_styles() {
    // Tags without a case get an empty style of their own, so no entry is left null.
    for (int tag = 0; tag < entry_count; ++tag) {
        tool::handle<style> s(new style());
        fill_entry(tag, *s);
        entries[tag] = s;
    }
    link_style = new style();
    link_style->chars.color = 0xFF0000;
    link_style->chars.text_decoration = 1;
}

} // namespace

// The result is a shared object: a change made through the pointer would show in every element
// that uses this default.
style* default_style_for_tag(int32_t tag, const html::attribute_list& attributes) {
    // Threads that arrive during the first call wait here until the table is complete.
    std::call_once(built, build_default_styles);
    // An empty href counts as none, and such an anchor gets the table entry.
    if (tag == int32_t(rich_a) && !attributes.value_or_empty(html::attr_href).is_empty())
        return link_style;
    // Numbers outside the table are moved to its nearest end: -1 gives entry 0, and 77 or more
    // gives entry 76.
    if (tag < 0) tag = 0;
    if (tag >= entry_count) tag = entry_count - 1;
    return entries[tag];
}

} // namespace rubric
