// The default style of each element kind: one declared record per row of the element-definition
// table, built once, that the cascade merges before any sheet.
#include "css/parse/master_style_sheet.h"

#include "css/html_style.h"
#include "css/parse/css_name_pool.h"
#include "dom/html_tags.h"

#include <cstring>
#include <mutex>

namespace html {

namespace {

// Keyword codes of size values and the codes of the fields set here.
constexpr int32_t keyword_x_small = 2;
constexpr int32_t keyword_auto = 10;
constexpr int32_t keyword_min_intrinsic = 12;
constexpr int32_t keyword_max_intrinsic = 13;
constexpr int32_t vertical_align_middle = 32;
constexpr int32_t vertical_align_sub = 112;
constexpr int32_t vertical_align_super = 128;
constexpr int32_t decoration_underline = 1;
constexpr int32_t decoration_line_through = 8;
constexpr int32_t list_disc = 1;
constexpr int32_t list_decimal = 4;
constexpr int32_t align_center = 2;
constexpr int32_t clear_both = 3;
constexpr int32_t repeat_stretch = 4;
constexpr int32_t font_italic = 1;
constexpr int32_t font_bold = 700;
// System colours by number.
constexpr uint32_t color_window = 5;
constexpr uint32_t color_windowtext = 8;
constexpr uint32_t color_highlight = 13;
constexpr uint32_t color_highlighttext = 14;
constexpr uint32_t color_threedface = 15;
constexpr uint32_t color_threedshadow = 16;
constexpr uint32_t color_threeddarkshadow = 21;
constexpr uint32_t color_threedlight = 22;

// A keyword goes into the primary length as its plain code under unit_keyword, with no scaling, so
// the code must come from the same set that readers of that field expect.
size_value keyword(int32_t code) {
    size_value v;
    v.primary = length_value(unit_keyword, code);
    return v;
}
size_value pixels(int32_t n) {
    size_value v;
    v.set_pixels(n);
    return v;
}
// Takes a double so that fractions such as 0.75em survive; the whole-number pixel values go
// through pixels() instead.
size_value scaled(double n, int32_t unit) {
    size_value v;
    v.set(n, unit);
    return v;
}
// A flex weight as stored: 100 is one share.
size_value flex_weight(int32_t weight) {
    size_value v;
    v.primary = length_value(unit_flex, weight);
    return v;
}

void vertical_margins(style& s, const size_value& v) {
    s.rect.margin[side_top] = v;
    s.rect.margin[side_bottom] = v;
}
void all_sides(size_value (&sides)[4], const size_value& v) {
    for (size_value& side : sides)
        side = v;
}
// For h1 the arguments 0.67 and 2 give top and bottom margins of 0.67em and a font size of 2em. A
// size of zero or less leaves the font size undeclared, so the inherited one stays in force.
void heading(style& s, double margin_em, double size_em) {
    vertical_margins(s, scaled(margin_em, unit_em));
    if (size_em > 0) s.chars.font_size = scaled(size_em, unit_em);
    s.chars.font_weight = font_bold;
}
// Solid borders of the width, the left and top sides in one colour, right and bottom another.
void sunken_border(style& s, int32_t width, uint32_t left_top, uint32_t right_bottom) {
    all_sides(s.rect.border_width, pixels(width));
    for (int32_t& side : s.rect.border_style)
        side = border_solid;
    s.rect.border_color[side_left] = system_color_ref(left_top);
    s.rect.border_color[side_top] = system_color_ref(left_top);
    s.rect.border_color[side_right] = system_color_ref(right_bottom);
    s.rect.border_color[side_bottom] = system_color_ref(right_bottom);
}
void table_cell(style& s) {
    // Dark left and top with light right and bottom make the cell look sunk. The table row passes
    // the same two colours the other way round, so the table's own frame looks raised around its
    // cells.
    sunken_border(s, 0, color_threedshadow, color_threedlight);
    s.rect.vertical_align = vertical_align_middle;
}
void behavior(style& s, const char* name) {
    // The rows hold plain literals; the name is interned only when a record is built, so nothing
    // touches the pool during static initialisation.
    s.rect.behavior = css_name_pool::intern(tool::string(name));
}

// The tags of one row of the table and what their records declare.
struct tag_defaults {
    // A tag may stand in more than one row. Its functions then run in table order on the same
    // record, so a later row wins where both set the same field.
    const char* tags; // names separated by spaces
    void (*apply)(style& s);
};

// Each lambda captures nothing and so converts to a plain function pointer, which keeps the table
// constant data. A function writes only the fields it declares and leaves the others of the record
// as they were. "style" shows a tag in two rows: one sets its white space, the other its behavior,
// and the record ends up with both.
const tag_defaults defaults[] = {
    {"tt code samp kbd", [](style& s) { s.chars.font_family = "monospace"; }},
    {"i em dfn var cite", [](style& s) { s.chars.font_style = font_italic; }},
    {"b strong", [](style& s) { s.chars.font_weight = font_bold; }},
    {"u", [](style& s) { s.rect.text_decoration = decoration_underline; }},
    {"s strike del", [](style& s) { s.rect.text_decoration = decoration_line_through; }},
    {"big", [](style& s) { s.chars.font_size = scaled(1, unit_number); }},
    {"small", [](style& s) { s.chars.font_size = scaled(-1, unit_number); }},
    {"sub",
     [](style& s) {
         s.rect.vertical_align = vertical_align_sub;
         // The smaller size is relative: with a 16 pixel parent font the text comes out at 12
         // pixels.
         s.chars.font_size = scaled(0.75, unit_em);
     }},
    {"sup",
     [](style& s) {
         s.rect.vertical_align = vertical_align_super;
         s.chars.font_size = scaled(0.75, unit_em);
     }},
    {"nobr", [](style& s) { s.chars.white_space = white_space_nowrap; }},
    {"pre",
     [](style& s) {
         s.chars.font_family = "monospace";
         s.chars.font_size = keyword(keyword_x_small);
         vertical_margins(s, scaled(12, unit_pt));
         s.chars.white_space = white_space_pre;
     }},
    {"style script", [](style& s) { s.chars.white_space = white_space_pre; }},
    {"p", [](style& s) { vertical_margins(s, pixels(10)); }},
    {"text", [](style& s) { vertical_margins(s, pixels(0)); }},
    {"center",
     [](style& s) {
         s.para.text_align = align_center;
         s.rect.horizontal_align = align_center;
     }},
    {"h1", [](style& s) { heading(s, 0.67, 2); }},
    {"h2", [](style& s) { heading(s, 0.83, 1.5); }},
    {"h3", [](style& s) { heading(s, 1, 1.17); }},
    {"h4",
     [](style& s) {
         // Written out instead of calling heading(), because this margin is in pixels and the font
         // size stays undeclared.
         vertical_margins(s, pixels(10));
         s.chars.font_weight = font_bold;
     }},
    {"h5", [](style& s) { heading(s, 1.67, 0.83); }},
    {"h6", [](style& s) { heading(s, 2.33, 0.67); }},
    {"blockquote",
     [](style& s) {
         vertical_margins(s, pixels(10));
         s.rect.margin[side_left] = scaled(2, unit_em);
         s.rect.margin[side_right] = scaled(2, unit_em);
     }},
    {"ul",
     [](style& s) {
         vertical_margins(s, pixels(10));
         s.rect.padding[side_left] = scaled(2, unit_em);
         s.para.list_style_type = list_disc;
     }},
    {"ol",
     [](style& s) {
         vertical_margins(s, pixels(10));
         s.rect.padding[side_left] = scaled(2, unit_em);
         s.para.list_style_type = list_decimal;
     }},
    {"dl", [](style& s) { vertical_margins(s, pixels(10)); }},
    {"dir menu",
     [](style& s) {
         vertical_margins(s, pixels(10));
         s.rect.padding[side_left] = scaled(2, unit_em);
     }},
    {"dd", [](style& s) { s.rect.padding[side_left] = scaled(2, unit_em); }},
    {"li", [](style& s) { s.rect.display = display_list_item; }},
    {"hr",
     [](style& s) {
         vertical_margins(s, pixels(6));
         s.rect.height = pixels(0);
         sunken_border(s, 1, color_threedshadow, color_threedlight);
     }},
    {"img",
     [](style& s) {
         s.rect.foreground.repeat = repeat_stretch;
         s.rect.width = keyword(keyword_auto);
         s.rect.height = keyword(keyword_auto);
         s.rect.overflow_x = overflow_visible;
         s.rect.overflow_y = overflow_visible;
     }},
    {"picture",
     [](style& s) {
         s.rect.foreground.repeat = repeat_stretch;
         s.rect.width = keyword(keyword_auto);
         s.rect.height = keyword(keyword_auto);
         // Clipping on both axes is the one difference from the img row, which lets its content
         // overflow.
         s.rect.overflow_x = overflow_hidden;
         s.rect.overflow_y = overflow_hidden;
     }},
    {"input select textarea", [](style& s) { s.rect.width = keyword(keyword_min_intrinsic); }},
    {"htmlarea", [](style& s) { behavior(s, "htmlarea"); }},
    {"label", [](style& s) { behavior(s, "label"); }},
    {"style link", [](style& s) { behavior(s, "style-bag"); }},
    {"html",
     [](style& s) {
         s.chars.color = system_color_ref(color_windowtext);
         // Every corner gets the same colour, which makes the background flat. The colours here
         // refer to system colour numbers and not to fixed RGB values.
         for (uint32_t& corner : s.rect.background_corner_colors)
             corner = system_color_ref(color_window);
         s.chars.selection_color = system_color_ref(color_highlighttext);
         s.chars.selection_background_color = system_color_ref(color_highlight);
         s.rect.width = flex_weight(100);
         s.rect.height = flex_weight(100);
         s.rect.overflow_x = overflow_auto;
         s.rect.overflow_y = overflow_auto;
     }},
    {"body",
     [](style& s) {
         all_sides(s.rect.margin, pixels(8));
         s.rect.clear = clear_both;
         s.rect.width = flex_weight(100);
         s.rect.height = flex_weight(100);
     }},
    {"table",
     [](style& s) {
         // The width is 0, so by default no frame shows; only the style and the colours are
         // prepared.
         sunken_border(s, 0, color_threedlight, color_threedshadow);
         s.rect.width = keyword(keyword_auto);
         s.rect.border_spacing_x = pixels(2);
         s.rect.border_spacing_y = pixels(2);
     }},
    {"td", [](style& s) { table_cell(s); }},
    {"th",
     [](style& s) {
         // Runs first so that th starts from the same declarations as td and only adds bold and
         // centred text.
         table_cell(s);
         s.chars.font_weight = font_bold;
         s.para.text_align = align_center;
     }},
    {"fieldset",
     [](style& s) {
         all_sides(s.rect.border_width, pixels(1));
         for (uint32_t& side : s.rect.border_color)
             side = system_color_ref(color_threeddarkshadow);
         // The negative top padding equals the top margin below in size, so -0.7em and 0.7em add
         // up to zero.
         s.rect.padding[side_top] = scaled(-0.7, unit_em);
         s.rect.padding[side_left] = pixels(4);
         s.rect.padding[side_right] = pixels(4);
         s.rect.padding[side_bottom] = pixels(4);
         s.rect.margin[side_top] = scaled(0.7, unit_em);
         s.rect.margin[side_bottom] = pixels(4);
     }},
    {"legend",
     [](style& s) {
         s.rect.margin[side_left] = pixels(6);
         // Flex weights as the size setter of the original stored them: a thousand per unit.
         s.rect.margin[side_right] = flex_weight(1000);
         s.rect.padding[side_left] = pixels(4);
         s.rect.padding[side_right] = pixels(4);
         s.rect.max_width = keyword(keyword_max_intrinsic);
         // This weight is 100 times that of the right margin, while max_width above caps the width
         // at the keyword size.
         s.rect.width = flex_weight(100000);
         s.chars.color = system_color_ref(color_threedface);
     }},
};

// The display of a row's display class: 1 inline-block, 2 block, 3 inline, 4 none.
int32_t display_of(int32_t display_class) {
    switch (display_class) {
    case 1:
        return display_inline_block;
    case 2:
        return display_block;
    case 3:
        return display_inline;
    case 4:
        return display_none;
    default:
        // A class outside 1 to 4 leaves the display undeclared and does not force one on the
        // element.
        return UNDEFINED_INT;
    }
}

// Guards the flag below and the whole build, so two threads cannot fill the records at the same
// time.
std::mutex building;
bool built = false;

// Calls the function with the tag id of each name of the space-separated list.
template <class F>
void for_each_tag(const char* names, F f) {
    // For "b strong" the first pass finds the space and takes length 1, then steps over the space;
    // the second finds none, takes length 6 from strlen and stops at the terminator. Names must be
    // parted by exactly one space, since a second one would yield an empty name.
    for (const char* p = names; *p;) {
        const char* end = std::strchr(p, ' ');
        int length = end ? int(end - p) : int(std::strlen(p));
        int32_t id = builtin_tag_id(p, length);
        // Ids of zero or below are skipped, so the declared rows never write to record 0.
        if (id > 0) f(uint32_t(id));
        p += length;
        if (*p == ' ') ++p;
    }
}

} // namespace

void default_tag_styles() {
    // The mutex is not recursive: nothing called while it is held may call this function again.
    std::lock_guard<std::mutex> guard(building);
    // Must come before the row count is read and before any row is asked for its style.
    init_element_definitions();
    // The rows are filled again after a detach and attach: their styles then are built again.
    if (built && tag_default_style(tag_html)) return;
    int rows = element_definition_count();
    // The handles keep the new records alive until the element table has received them.
    tool::array<tool::handle<style>> records;
    records.set_size(rows);
    for (int id = 0; id < rows; ++id) {
        // A tag that a sheet defined keeps the record it was defined with.
        tool::handle<style> own = tag_default_style(uint32_t(id));
        if (own) {
            records[id] = own;
            continue;
        }
        records[id] = new style();
        // The display is set before the declared rows run, so that a row can replace it, as the
        // one for li does with the list-item display.
        records[id]->rect.display = display_of(tag_display_model(uint32_t(id)));
    }
    for (const tag_defaults& row : defaults)
        for_each_tag(row.tags, [&](uint32_t id) {
            // An id at or past the row count has no record in the array and is passed over.
            if (int(id) < rows) row.apply(*records[int(id)]);
        });
    // Records are handed over only after every declared row has run, so the table does not receive
    // a half-filled new one. A record that came from the table is simply put back.
    for (int id = 0; id < rows; ++id)
        (void)set_tag_default_style(uint32_t(id), records[id].ptr());
    built = true;
}

style* default_tag_style(int tag_id) {
    // Builds on first use; later calls cost a lock and a check as long as the styles are still in
    // place.
    default_tag_styles();
    int rows = element_definition_count();
    // Without this exit the clamp below would turn into -1 for an empty table.
    if (rows == 0) return nullptr;
    // Out-of-range ids are clamped, not refused: with 100 rows, -3 gives row 0 and 250 gives row
    // 99.
    int id = tag_id < 0 ? 0 : tag_id >= rows ? rows - 1 : tag_id;
    // The pointer is borrowed. The temporary handle ends with this statement, so the table's
    // record must outlive the caller's use of it.
    return tag_default_style(uint32_t(id)).ptr();
}

} // namespace html
