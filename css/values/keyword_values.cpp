// The keyword tables of the CSS dialect and their readers and text forms: one table per set,
// read and printed by the same two routines; background-repeat, text-decoration, font-weight,
// cursors, float, flow, page breaks, scroll manners and the mapping word.
#include "css/values/keyword_values.h"

#include "core/tool_hash.h"
#include "css/parse/css_name_pool.h"
#include "css/values/keyword_text.h"
#include "dom/html_document.h"

#include <mutex>

namespace html {

namespace {

// The count comes from sizeof, so the argument must be a real array and not a pointer.
#define ROWS(name) tool::slice<keyword_row>(name, int(sizeof name / sizeof name[0]))

// A row is a text, its code and an optional exact mark. Exact rows match in their written case
// only: the string "Solid" is read, "NONE" is not.
const keyword_row border_style_rows[] = {
    {"none", border_none, true}, {"dotted", border_dotted}, {"dashed", border_dashed},
    {"solid", border_solid},     {"double", border_double}, {"groove", border_groove},
    {"ridge", border_ridge},     {"inset", border_inset},   {"outset", border_outset},
    {"glow", border_glow},
};
const keyword_row overflow_rows[] = {
    {"visible", overflow_visible},
    {"hidden", overflow_hidden},
    {"scroll", overflow_scroll},
    {"auto", overflow_auto},
    {"hidden-scroll", overflow_hidden_scroll},
};
// The print table; it has a row for overflow_none, which the reading table lacks.
const keyword_row overflow_texts[] = {
    {"none", overflow_none},     {"visible", overflow_visible},
    {"hidden", overflow_hidden}, {"scroll", overflow_scroll},
    {"auto", overflow_auto},     {"hidden-scroll", overflow_hidden_scroll},
};
// "move-copy" is the printed form of code 3, so it reads as well.
const keyword_row draggable_rows[] = {
    {"only-copy", 1}, {"only-move", 2}, {"copy-move", 3}, {"move-copy", 3}};
// The print table. Code 0 is set by the missing marker and not by a row above, and code 3 has a
// single form here, so "copy-move" is read as 3 and prints as "move-copy".
const keyword_row draggable_texts[] = {
    {"none", 0}, {"only-copy", 1}, {"only-move", 2}, {"move-copy", 3}};
const keyword_row drop_rows[] = {
    {"insert", 0}, {"recycle", 1}, {"append", 2}, {"prepend", 3}, {"replace", 4}};
const keyword_row display_model_rows[] = {{"inline-inside", 0}, {"block-inside", 1}, {"table", 2}};
const keyword_row image_clip_rows[] = {{"border-box", 0}, {"padding-box", 1}};
// The same field can also hold the code of a character, which parse_list_style_type stores when no
// row matches.
const keyword_row list_style_type_rows[] = {
    {"none", 0, true},  {"disc", 1},        {"circle", 2},      {"square", 3},
    {"decimal", 4},     {"lower-roman", 5}, {"upper-roman", 6}, {"lower-alpha", 7},
    {"upper-alpha", 8}, {"tree-line", 10},
};
// Italic and oblique share code 1, so they cannot be told apart once read, and both print as
// "italic".
const keyword_row font_style_rows[] = {{"normal", 0}, {"italic", 1}, {"oblique", 1}};
const keyword_row font_style_texts[] = {{"normal", 0}};
const keyword_row direction_rows[] = {{"ltr", direction_ltr}, {"rtl", direction_rtl}};
const keyword_row visibility_rows[] = {
    {"visible", visibility_visible},
    {"hidden-when-partial", visibility_hidden_when_partial},
    {"hidden", visibility_hidden},
    {"collapse", visibility_collapse},
};
const keyword_row display_rows[] = {
    {"none", display_none, true},           {"inline", display_inline},
    {"inline-block", display_inline_block}, {"block", display_block},
    {"list-item", display_list_item},
};
const keyword_row background_attachment_rows[] = {{"scroll", 0}, {"fixed", 1}, {"local", 2}};
const keyword_row list_style_position_rows[] = {{"outside", 0}, {"inside", 1}};
const keyword_row white_space_rows[] = {
    {"normal", white_space_normal},
    {"nowrap", white_space_nowrap},
    {"pre", white_space_pre},
    {"prewrap", white_space_prewrap},
};
const keyword_row text_wrap_rows[] = {
    {"normal", 0}, {"unrestricted", 1}, {"none", 2}, {"suppress", 3}};
// Has no "none" row: the missing marker gives code 0 through the keyword set, and the print table
// below names it.
const keyword_row text_transform_rows[] = {{"capitalize", 1}, {"uppercase", 2}, {"lowercase", 3}};
const keyword_row text_transform_texts[] = {
    {"none", 0}, {"capitalize", 1}, {"uppercase", 2}, {"lowercase", 3}};
const keyword_row text_align_rows[] = {{"left", 1}, {"center", 2}, {"right", 3}, {"justify", 4}};
// Left and right reuse the codes of text-align, and the vertical places are multiples of 16. The
// codes therefore do not clash, and one print table, alignment_texts, can serve all three
// alignment sets.
const keyword_row vertical_align_rows[] = {
    {"auto", 0},         {"left", 1},    {"right", 3},     {"top", 16},
    {"middle", 32},      {"bottom", 48}, {"baseline", 64}, {"text-top", 80},
    {"text-bottom", 96}, {"sub", 112},   {"super", 128},
};
// "center" and "middle" both give 2, which prints as "center".
const keyword_row horizontal_align_rows[] = {
    {"left", 1}, {"center", 2}, {"middle", 2}, {"right", 3}};
const keyword_row text_overflow_rows[] = {{"clip", 0}, {"ellipsis", 1}};
const keyword_row clear_texts[] = {{"left", 1}, {"right", 2}, {"both", 3}};
// Base words of background-repeat (the low four bits) and the modifiers' flags.
const keyword_row repeat_rows[] = {
    {"repeat", 0},   {"no-repeat", 1}, {"repeat-x", 2},
    {"repeat-y", 3}, {"stretch", 4},   {"expand", 5},
};
// The two base words that take modifiers.
constexpr int32_t repeat_stretch = 4;
constexpr int32_t repeat_expand = 5;
// A modifier has a meaning only together with its base word, as the flag bits are reused between
// bases.
struct repeat_flag {
    const char* text;
    int32_t base;
    int32_t flag;
};
// 0x10 stands twice: it is keep-ratio on a stretched image and stretch-left on an expanded one. A
// flag must therefore be tested together with the low four bits.
const repeat_flag repeat_flags[] = {
    {"keep-ratio", repeat_stretch, 0x10},    {"stretch-left", repeat_expand, 0x10},
    {"stretch-top", repeat_expand, 0x20},    {"stretch-right", repeat_expand, 0x40},
    {"stretch-bottom", repeat_expand, 0x80}, {"stretch-middle", repeat_expand, 0x100},
};
// The order in which an expanded repeat prints its flags.
const repeat_flag repeat_flag_texts[] = {
    {"stretch-top", repeat_expand, 0x20},     {"stretch-bottom", repeat_expand, 0x80},
    {"stretch-left", repeat_expand, 0x10},    {"stretch-right", repeat_expand, 0x40},
    {"stretch-middle", repeat_expand, 0x100}, {"keep-ratio", repeat_stretch, 0x10},
};
// Each code is a bit of its own, so that lines can be combined: underline with overline is 1 | 4 =
// 5.
const keyword_row decoration_rows[] = {
    {"underline", 1}, {"double-underline", 2}, {"overline", 4}, {"line-through", 8}};
// Opposite directions share a code: "nw-resize" and "se-resize" both give 5.
const keyword_row cursor_rows[] = {
    {"auto", 0},      {"default", 0},   {"text", 1},      {"wait", 2},      {"crosshair", 3},
    {"nw-resize", 5}, {"se-resize", 5}, {"ne-resize", 6}, {"sw-resize", 6}, {"e-resize", 7},
    {"w-resize", 7},  {"n-resize", 8},  {"s-resize", 8},  {"move", 9},      {"no", 10},
    {"no-drop", 10},  {"help", 12},     {"pointer", 13},  {"copy", 15},
};
// The print table, with one name per code: 5 prints as "nw-resize" whichever word was read. Code
// 14 has a name here though no keyword above gives it.
const keyword_row cursor_texts[] = {
    {"default", 0},   {"text", 1},     {"wait", 2},     {"crosshair", 3}, {"nw-resize", 5},
    {"ne-resize", 6}, {"e-resize", 7}, {"n-resize", 8}, {"move", 9},      {"move", 14},
    {"no-drop", 10},  {"help", 12},    {"pointer", 13}, {"copy", 15},
};
// Several words are synonyms, such as "h-flow" and "horizontal-flow" for 3. The print table below
// keeps one of them for each code.
const keyword_row flow_rows[] = {
    {"default", 0},         {"vertical", 1}, {"vertical-list", 1}, {"horizontal", 2}, {"h-flow", 3},
    {"horizontal-flow", 3}, {"v-flow", 4},   {"vertical-flow", 4}, {"grid", 5},       {"table", 7},
    {"table-fixed", 8},     {"stack", 9},    {"null", 10},
};
const keyword_row flow_texts[] = {
    {"default", 0},       {"vertical", 1}, {"horizontal", 2}, {"horizontal-flow", 3},
    {"vertical-flow", 4}, {"grid", 5},     {"table", 7},      {"table-fixed", 8},
    {"stack", 9},         {"null", 10},
};
// Names the codes of text-align, vertical-align and horizontal-align together, so a new alignment
// code must be unique across the three sets.
const keyword_row alignment_texts[] = {
    {"left", 1},    {"center", 2},    {"right", 3},        {"justify", 4},   {"top", 16},
    {"middle", 32}, {"bottom", 48},   {"auto", 0},         {"baseline", 64}, {"sub", 112},
    {"super", 128}, {"text-top", 80}, {"text-bottom", 96},
};
// The index is the field number given to with_mapping_field and mapping_field_code, so the order
// must stay in step with the mapping constants.
const char* const mapping_field_names[mapping_field_count] = {
    "margin",           "padding",
    "border",           "background-position",
    "background-image", "foreground-position",
    "foreground-image", "layout"};
// The print order of mapping fields.
const int mapping_print_order[mapping_field_count] = {mapping_margin,
                                                      mapping_padding,
                                                      mapping_border,
                                                      mapping_background_image,
                                                      mapping_background_position,
                                                      mapping_foreground_image,
                                                      mapping_foreground_position,
                                                      mapping_layout};
// Indexed by mapping code. Entry 0 is empty because 0 means that a field has no mapping; the loops
// start at mapping_inherit.
const char* const mapping_code_names[] = {"", "inherit", "none", "left-to-right", "top-to-right"};

// The printed forms of the settings with two values: code 0, and any other code.
struct two_forms {
    const char16_t* zero;
    const char16_t* other;
};
const two_forms font_style_forms = {u"normal", u"italic"};
const two_forms direction_forms = {u"ltr", u"rtl"};
const two_forms list_style_position_forms = {u"outside", u"inside"};
const two_forms text_overflow_forms = {u"clip", u"ellipsis"};

// Nothing for an unset code.
tool::ustring two_form_text(const two_forms& forms, int32_t code) {
    // The two unset marks must be caught first, or an unset font style would print as "italic",
    // the form of any code but 0.
    if (code == UNDEFINED_CODE_255 || code == UNDEFINED_INT) return tool::ustring();
    return tool::ustring(code == 0 ? forms.zero : forms.other);
}

// Marks a set without a print table of its own; keyword_text then prints from the reading rows.
const tool::slice<keyword_row> none_texts;

// Names for the two booleans of a keyword set, so that the long initialisers below can be read.
constexpr bool takes = true;
constexpr bool refuses = false;

// Answers a pointer into the table, or null. Rows are tried in order, each by its own rule: exact
// ones with their case, the others ignoring ASCII case.
const keyword_row* find_row(tool::slice<keyword_row> rows, const tool::string& text) {
    tool::chars t(text.c_str(), text.length());
    for (const keyword_row& row : rows)
        if (row.exact ? keyword_is(t, row.text) : keyword_equals(t, row.text)) return &row;
    return nullptr;
}

// The first row with the code wins, so where a table gives one code two names, their order decides
// which prints. An unknown code gives empty text.
tool::ustring text_of(tool::slice<keyword_row> rows, int32_t code) {
    for (const keyword_row& row : rows)
        if (row.code == code) return tool::ustring(row.text);
    return tool::ustring();
}

// Readers that take any non-empty text and change the field only for their keywords.
bool read_any_text(const keyword_set& set, int32_t& field, const tool::value& v) {
    tool::string text = value_text(v);
    if (text.is_empty()) return false;
    // A word without a row still counts as read: the field keeps its value and the answer is true,
    // where read_keyword would answer false.
    if (const keyword_row* row = find_row(set.rows, text)) field = row->code;
    return true;
}

bool is_identifier(const tool::value& v) {
    return v.is_symbol();
}

// A url value is a string as well, told apart only by its units, so a test for a string alone
// would let it through.
bool is_url(const tool::value& v) {
    return v.is_string() && v.units() == url_value_units;
}

// What remains when identifiers and urls are taken out of the strings. parse_float and parse_flow
// depend on this difference: quoted text is a name or a template row, bare text a keyword.
bool is_quoted(const tool::value& v) {
    return v.is_string() && v.units() != tool::units_symbol && v.units() != url_value_units;
}

// The process-wide pool of scroll-manner values: equal values share one entry.
class scroll_manner_pool {
public:
    // Searches and adds under one lock, so two threads cannot both add the same value. The result
    // is copied out before the lock is released. Entries are never removed, and the search is
    // linear, which suits a small number of distinct values.
    tool::value intern(const tool::value& v) {
        std::lock_guard<std::mutex> guard(lock_);
        for (const tool::value& known : values_)
            if (known == v) return known;
        values_.push(v);
        return v;
    }

private:
    std::mutex lock_;
    tool::array<tool::value> values_;
};

// A local static is built on the first call, and the language makes that construction happen once
// even when several threads arrive together.
scroll_manner_pool& scroll_manners() {
    static scroll_manner_pool pool;
    return pool;
}

} // namespace

// The members are, in order: the rows to read, whether the missing marker is taken and the code it
// gives, the same pair for inherit, and the print rows. Here "none" as the marker gives 0 and
// inherit gives INHERIT_INT.
const keyword_set border_style_keywords = {
    ROWS(border_style_rows), takes, 0, takes, INHERIT_INT, none_texts};
const keyword_set overflow_keywords = {ROWS(overflow_rows), takes, 0, takes, INHERIT_INT,
                                       ROWS(overflow_texts)};
const keyword_set draggable_keywords = {ROWS(draggable_rows), takes, 0, takes, INHERIT_INT,
                                        ROWS(draggable_texts)};
// Refuses the missing marker, so the 0 after it is not used; a set that refuses inherit likewise
// never uses the code next to it.
const keyword_set drop_keywords = {ROWS(drop_rows), refuses, 0, takes, INHERIT_INT, none_texts};
const keyword_set display_model_keywords = {
    ROWS(display_model_rows), refuses, 0, refuses, 0, none_texts};
const keyword_set image_clip_keywords = {ROWS(image_clip_rows), refuses, 0, refuses, 0, none_texts};
const keyword_set list_style_type_keywords = {
    ROWS(list_style_type_rows), takes, 0, takes, INHERIT_INT, none_texts};
const keyword_set font_style_keywords = {ROWS(font_style_rows), refuses, 0, refuses, 0,
                                         ROWS(font_style_texts)};
const keyword_set direction_keywords = {ROWS(direction_rows), refuses, 0, refuses, 0, none_texts};
const keyword_set visibility_keywords = {ROWS(visibility_rows), refuses, 0, refuses, 0, none_texts};
const keyword_set display_keywords = {ROWS(display_rows), takes, 0, takes, INHERIT_INT, none_texts};
const keyword_set background_attachment_keywords = {
    ROWS(background_attachment_rows), refuses, 0, refuses, 0, none_texts};
const keyword_set list_style_position_keywords = {
    ROWS(list_style_position_rows), refuses, 0, refuses, 0, none_texts};
const keyword_set white_space_keywords = {
    ROWS(white_space_rows), refuses, 0, refuses, 0, none_texts};
// The missing marker gives 2, the code of the "none" row, because 0 is "normal" in this table.
const keyword_set text_wrap_keywords = {ROWS(text_wrap_rows), takes, 2, refuses, 0, none_texts};
const keyword_set text_transform_keywords = {
    ROWS(text_transform_rows), takes, 0, takes, INHERIT_INT, ROWS(text_transform_texts)};
// The alignment sets store inherit as -1 and not as INHERIT_INT; align_text tests for that number
// to print "inherit".
const keyword_set text_align_keywords = {ROWS(text_align_rows), refuses, 0, takes, -1,
                                         ROWS(alignment_texts)};
const keyword_set vertical_align_keywords = {ROWS(vertical_align_rows), refuses, 0, takes, -1,
                                             ROWS(alignment_texts)};
const keyword_set horizontal_align_keywords = {ROWS(horizontal_align_rows), refuses, 0, takes, -1,
                                               ROWS(alignment_texts)};
const keyword_set text_overflow_keywords = {
    ROWS(text_overflow_rows), takes, 0, takes, -1, none_texts};
// Holds the base words only. The modifiers are handled by parse_background_repeat, since they add
// bits instead of replacing the code.
const keyword_set background_repeat_keywords = {ROWS(repeat_rows), refuses, 0,
                                                refuses,           0,       none_texts};
const keyword_set cursor_keywords = {ROWS(cursor_rows), refuses, 0, refuses, 0, ROWS(cursor_texts)};
const keyword_set flow_keywords = {ROWS(flow_rows), refuses, 0, refuses, 0, ROWS(flow_texts)};

// Gives empty text for a value that is no string. No row of the tables has an empty text, so a
// lookup with the result simply fails.
tool::string value_text(const tool::value& v) {
    if (!v.is_string()) return tool::string();
    return tool::string(v.get_string());
}

// The marker values are handled before the string test, because missing and inherit need not be
// strings. The field is written only when the answer is true, so a refused value leaves the
// earlier setting in place.
bool read_keyword(const keyword_set& set, int32_t& field, const tool::value& v) {
    if (v.is_nothing()) {
        if (!set.takes_missing) return false;
        field = set.missing;
        return true;
    }
    if (css_value::is_inherit(v)) {
        // A set that does not take inherit ends here with false, without a search for the word in
        // its rows.
        if (!set.takes_inherit) return false;
        field = set.inherit;
        return true;
    }
    if (!v.is_string()) return false;
    const keyword_row* row = find_row(set.rows, value_text(v));
    if (!row) return false;
    field = row->code;
    return true;
}

tool::ustring keyword_text(const keyword_set& set, int32_t code) {
    if (code == UNDEFINED_INT) return tool::ustring();
    // The sets with synonyms or with codes that no word gives bring a print table; the others
    // print the row they were read from.
    return text_of(set.texts.is_empty() ? set.rows : set.texts, code);
}

bool parse_border_style(int32_t& field, const tool::value& v) {
    return read_keyword(border_style_keywords, field, v);
}

bool parse_overflow(int32_t& field, const tool::value& v) {
    // The automatic value has a form that css_value::is_auto knows, and read_keyword would refuse
    // it if it is no string, so it is tested first.
    if (css_value::is_auto(v)) {
        field = overflow_auto;
        return true;
    }
    return read_keyword(overflow_keywords, field, v);
}

bool parse_draggable(int32_t& field, const tool::value& v) {
    return read_keyword(draggable_keywords, field, v);
}

bool parse_drop(int32_t& field, const tool::value& v) {
    return read_keyword(drop_keywords, field, v);
}

bool parse_display_model(int32_t& field, const tool::value& v) {
    return read_keyword(display_model_keywords, field, v);
}

// Answers true for any word, and one that names no box leaves the field as it was.
bool parse_image_clip(int32_t& field, const tool::value& v) {
    return read_any_text(image_clip_keywords, field, v);
}

bool parse_list_style_type(int32_t& field, const tool::value& v) {
    // The keywords go first, and only then is a text of one unit taken as the mark itself: "A"
    // stores 65. A character outside the basic plane takes two UTF-16 units and is refused.
    if (read_keyword(list_style_type_keywords, field, v)) return true;
    tool::wchars text = v.get_chars();
    if (text.length != 1) return false;
    field = int32_t(text.start[0]);
    return true;
}

bool parse_font_style(int32_t& field, const tool::value& v) {
    tool::string text = value_text(v);
    // The text is folded once and the rows are lower case, so the plain comparison ignores case:
    // "Oblique" gives 1.
    text.to_lower();
    for (const keyword_row& row : font_style_rows)
        if (text == row.text) {
            field = row.code;
            return true;
        }
    return false;
}

// A word other than "ltr" and "rtl" leaves the direction unchanged, yet the answer is true. Empty
// text and values that are no strings answer false.
bool parse_direction(int32_t& field, const tool::value& v) {
    return read_any_text(direction_keywords, field, v);
}

bool parse_visibility(int32_t& field, const tool::value& v) {
    return read_keyword(visibility_keywords, field, v);
}

bool parse_display(int32_t& field, const tool::value& v) {
    return read_keyword(display_keywords, field, v);
}

bool parse_background_attachment(int32_t& field, const tool::value& v) {
    return read_keyword(background_attachment_keywords, field, v);
}

bool parse_list_style_position(int32_t& field, const tool::value& v) {
    return read_keyword(list_style_position_keywords, field, v);
}

bool parse_white_space(int32_t& field, const tool::value& v) {
    return read_keyword(white_space_keywords, field, v);
}

bool parse_text_wrap(int32_t& field, const tool::value& v) {
    return read_keyword(text_wrap_keywords, field, v);
}

bool parse_text_transform(int32_t& field, const tool::value& v) {
    return read_keyword(text_transform_keywords, field, v);
}

bool parse_text_align(int32_t& field, const tool::value& v) {
    return read_keyword(text_align_keywords, field, v);
}

// Only a value that names an alignment changes the field, so that a bad declaration leaves an
// earlier one of the same record in place.
bool parse_vertical_align(int32_t& field, const tool::value& v) {
    return read_keyword(vertical_align_keywords, field, v);
}

bool parse_css_horizontal_align(int32_t& field, const tool::value& v) {
    return read_keyword(horizontal_align_keywords, field, v);
}

bool parse_text_overflow(int32_t& field, const tool::value& v) {
    return read_keyword(text_overflow_keywords, field, v);
}

// Reads one word per call and builds the field over several calls. "expand" stores 5,
// "stretch-top" then makes it 0x25 and "stretch-bottom" 0xA5.
bool parse_background_repeat(int32_t& field, const tool::value& v) {
    tool::string text = value_text(v);
    if (text.is_empty()) return false;
    if (const keyword_row* row = find_row(background_repeat_keywords.rows, text)) {
        // A base word replaces the whole field with its flags, so modifiers count only when they
        // come after it.
        field = row->code;
        return true;
    }
    tool::chars t(text.c_str(), text.length());
    for (const repeat_flag& f : repeat_flags) {
        if (!keyword_equals(t, f.text)) continue;
        // A modifier for another base is accepted but changes nothing: "stretch-top" after
        // "stretch" leaves 4. The unset mark is excluded first, as its bits are not a base and
        // flags.
        if (field != UNDEFINED_INT && (field & 0xF) == f.base) field |= f.flag;
        return true;
    }
    return false;
}

bool parse_text_decoration(int32_t& field, value_list items) {
    // Starts from the lines already in the field, so they add up: a field of 1 read with
    // "overline" becomes 5. The unset and inherit marks are not sets of bits and start from 0.
    int32_t bits = field == UNDEFINED_INT || field == INHERIT_INT ? 0 : field;
    for (const tool::value& item : items) {
        // Clears the lines gathered so far and goes on, so words after it still count:
        // "underline", none, "overline" gives 4.
        if (item.is_nothing()) {
            bits = 0;
            continue;
        }
        if (!item.is_string()) {
            // Inherit ends the reading at once: it replaces the lines found before it, and the
            // items after it are not looked at.
            if (!css_value::is_inherit(item)) return false;
            field = INHERIT_INT;
            return true;
        }
        tool::string text = value_text(item);
        if (text == "none") {
            bits = 0;
            continue;
        }
        const keyword_row* row = find_row(ROWS(decoration_rows), text);
        if (!row) return false;
        bits |= row->code;
    }
    // Stored only after the last item, so an unknown word anywhere leaves the field as it was.
    field = bits;
    return true;
}

bool parse_font_weight(int32_t& field, const tool::value& v) {
    if (css_value::is_inherit(v)) {
        field = INHERIT_INT;
        return true;
    }
    // A plain integer is stored as it is, without a range check or rounding to hundreds: 450 stays
    // 450.
    if (v.type() == tool::type_integer && v.units() == 0) {
        field = v.get_int();
        return true;
    }
    // "bolder" and "lighter" are fixed weights here and do not depend on the weight of the parent.
    static const keyword_row weights[] = {
        {"bold", 700}, {"normal", 400}, {"bolder", 900}, {"lighter", 200}};
    tool::string text = value_text(v);
    if (const keyword_row* row = find_row(ROWS(weights), text)) {
        field = row->code;
        return true;
    }
    // Empty text has to be refused here, because the digit loop would pass it as weight 0.
    if (text.is_empty()) return false;
    int64_t n = 0;
    for (int i = 0; i < text.length(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        // The number stops growing once it reaches INT32_MAX. Its last step gives at most about
        // 2.1e10, which fits 64 bits, so a long run of digits cannot overflow. The loop goes on to
        // check that the rest are digits, and "99999999999" ends as INT32_MAX.
        if (n < INT32_MAX) n = n * 10 + (c - '0');
    }
    field = n > INT32_MAX ? INT32_MAX : int32_t(n);
    return true;
}

bool parse_cursor(document* d, int32_t& field, const tool::value& v) {
    if (is_url(v)) {
        // The document supplies the cursor of a url, so without one the value is refused. The mask
        // keeps the low 16 bits, so the field holds 0 to 65535.
        if (!d) return false;
        field = d->get_cursor(value_text(v)) & 0xFFFF;
        return true;
    }
    return read_keyword(cursor_keywords, field, v);
}

// Code and name are set together on each success, and neither is touched on failure. An old name
// must not stay beside a new side, since float_text prints the name first.
bool parse_float(int32_t& code, tool::string& name, const tool::value& v) {
    if (v.is_nothing()) {
        code = 0;
        name = tool::string();
        return true;
    }
    if (css_value::is_inherit(v)) {
        code = INHERIT_INT;
        name = tool::string();
        return true;
    }
    // Quoted text is a name even when it spells a side: "left" in quotes gives that name with an
    // unset code, while the bare word gives code 1.
    if (is_quoted(v)) {
        code = UNDEFINED_INT;
        name = value_text(v);
        return true;
    }
    if (!is_identifier(v)) return false;
    static const keyword_row sides[] = {{"left", 1}, {"right", 2}};
    const keyword_row* row = find_row(ROWS(sides), value_text(v));
    if (!row) return false;
    code = row->code;
    name = tool::string();
    return true;
}

bool parse_flow(flow_value& field, value_list items) {
    // One unquoted item must be a flow keyword. Any other list is read as the quoted rows of a
    // template.
    if (items.length == 1 && !is_quoted(items.start[0])) {
        const keyword_row* row = find_row(flow_keywords.rows, value_text(items.start[0]));
        if (!row) return false;
        field.keyword = row->code;
        // The template has to be emptied, as flow_text prints it before the keyword whenever there
        // is one.
        field.template_text = tool::string();
        return true;
    }
    tool::string rows;
    bool any = false;
    for (const tool::value& item : items) {
        // Items that are not quoted are passed over, not refused. The quoted ones are joined with
        // "|": "a b" and "c d" give "a b|c d".
        if (!is_quoted(item)) continue;
        if (any) rows += "|";
        rows += value_text(item);
        any = true;
    }
    // Tracked by a flag and not by the length of the text, as a quoted row may itself be empty.
    if (!any) return false;
    // The unset keyword tells that the template holds the value. Its text comes from the name
    // pool.
    field.keyword = UNDEFINED_INT;
    field.template_text = css_name_pool::intern(rows);
    return true;
}

// All forms share one scale: -1 for auto, 0 for always, 100 for avoid, and a percentage for the
// steps between.
bool parse_page_break(int32_t& field, const tool::value& v) {
    if (v.type() == tool::type_length && v.units() == uint32_t(unit_percent)) {
        int32_t percent = int32_t(uint32_t(v.payload_bits()));
        // Held to 0..100, so 150% gives 100 and -5% gives 0. The lower limit also keeps a negative
        // percentage from being taken for the -1 of auto.
        field = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        return true;
    }
    static const keyword_row breaks[] = {{"auto", -1}, {"always", 0}, {"avoid", 100}};
    if (css_value::is_auto(v)) {
        field = -1;
        return true;
    }
    const keyword_row* row = find_row(ROWS(breaks), value_text(v));
    if (!row) return false;
    field = row->code;
    return true;
}

bool parse_scroll_manner(tool::value& field, const tool::value& v) {
    // These three carry no parameters and are stored as they are; only functions go through the
    // pool.
    if (v.is_nothing() || css_value::is_auto(v) || css_value::is_inherit(v)) {
        field = v;
        return true;
    }
    // The function object is tested as well as the type, because its name is read next.
    if (v.type() != tool::type_function || !v.get_map()) return false;
    const tool::ustring& name = v.get_map()->name;
    if (!keyword_equals(tool::wchars(name.c_str(), name.length()), "scroll-manner")) return false;
    // Keeps the pooled value and not the one just read, so equal scroll-manner functions in
    // different styles share one entry.
    field = scroll_manners().intern(v);
    return true;
}

bool parse_overflow_list(int32_t& field, tool::value& manner, value_list items) {
    // Emptiness is tested first, as items.start[0] must exist. With a single item the manner is
    // left alone, and items after the second are not read.
    if (items.is_empty() || !parse_overflow(field, items.start[0])) return false;
    if (items.length >= 2) return parse_scroll_manner(manner, items.start[1]);
    return true;
}

bool parse_mapping(uint32_t& field, value_list items) {
    // Works on a copy, so a refused item leaves the field as it was.
    uint32_t word = field;
    for (const tool::value& item : items) {
        if (item.is_nothing()) {
            word = set_mapping_all(0, mapping_none);
            continue;
        }
        // The inherit keyword arrives here as a null value with symbol units, so it has to be
        // caught before the string test.
        if (item.is_null() && item.units() == tool::units_symbol) {
            word = set_mapping_all(0, mapping_inherit);
            continue;
        }
        if (item.is_string()) {
            tool::string text = value_text(item);
            if (text == "left-to-right") {
                // A bare direction gives its code to all fields at once; the function form below
                // names its fields.
                word = set_mapping_all(word, mapping_left_to_right);
            } else if (text == "top-to-right") {
                word = set_mapping_all(word, mapping_top_to_right);
            } else {
                return false;
            }
            continue;
        }
        if (item.type() != tool::type_function || !item.get_map()) return false;
        const tool::ustring& fname = item.get_map()->name;
        tool::wchars name(fname.c_str(), fname.length());
        // Stays 0 when the name is none of the four words, which is how the line after the loop
        // knows an unknown function. The comparison respects case.
        uint32_t code = 0;
        for (uint32_t c = mapping_inherit; c <= mapping_top_to_right; ++c)
            if (keyword_is(name, mapping_code_names[c])) code = c;
        if (!code) return false;
        uint32_t fields = 0;
        for (int i = 0; i < item.length(); ++i) {
            tool::string arg = value_text(item.get_element(i));
            bool found = false;
            for (int f = 0; f < mapping_field_count; ++f)
                if (arg == mapping_field_names[f]) {
                    fields = with_mapping_field(fields, f, code);
                    found = true;
                }
            // A shorthand for the position and the image of one layer. It relies on the image
            // field being numbered right after the position field, as in mapping_field_names.
            if (arg == "background" || arg == "foreground") {
                int first =
                    arg == "background" ? mapping_background_position : mapping_foreground_position;
                fields = with_mapping_field(fields, first, code);
                fields = with_mapping_field(fields, first + 1, code);
                found = true;
            }
            if (!found) return false;
        }
        word = fields;
    }
    field = word;
    return true;
}

tool::ustring border_style_text(int32_t code) {
    return keyword_text(border_style_keywords, code);
}
tool::ustring overflow_text(int32_t code) {
    return keyword_text(overflow_keywords, code);
}
tool::ustring draggable_text(int32_t code) {
    return keyword_text(draggable_keywords, code);
}
tool::ustring drop_text(int32_t code) {
    return keyword_text(drop_keywords, code);
}
tool::ustring list_style_type_text(int32_t code) {
    return keyword_text(list_style_type_keywords, code);
}
// Prints through the two-form table, so a code other than 0 and the unset marks gives "italic".
tool::ustring font_style_text(int32_t code) {
    return two_form_text(font_style_forms, code);
}
tool::ustring direction_text(int32_t code) {
    return two_form_text(direction_forms, code);
}
tool::ustring visibility_text(int32_t code) {
    return keyword_text(visibility_keywords, code);
}
tool::ustring background_attachment_text(int32_t code) {
    return keyword_text(background_attachment_keywords, code);
}
tool::ustring list_style_position_text(int32_t code) {
    return two_form_text(list_style_position_forms, code);
}
tool::ustring white_space_text(int32_t code) {
    return keyword_text(white_space_keywords, code);
}
tool::ustring text_wrap_text(int32_t code) {
    return keyword_text(text_wrap_keywords, code);
}
tool::ustring text_transform_text(int32_t code) {
    return keyword_text(text_transform_keywords, code);
}
tool::ustring text_overflow_text(int32_t code) {
    return two_form_text(text_overflow_forms, code);
}
// Only the codes 1 to 3 have a name; any other, the unset mark included, gives empty text.
tool::ustring clear_text(int32_t code) {
    return text_of(ROWS(clear_texts), code);
}

tool::ustring background_repeat_text(int32_t code) {
    if (code == UNDEFINED_INT) return tool::ustring();
    // The low four bits give the base word. A base without a name ends with empty text, so flags
    // are never printed on their own.
    tool::ustring text = text_of(ROWS(repeat_rows), code & 0xF);
    if (text.is_empty()) return text;
    // The base is compared as well as the bit, because 0x10 has two meanings: 0x14 prints "stretch
    // keep-ratio" and 0x15 prints "expand stretch-left".
    for (const repeat_flag& f : repeat_flag_texts)
        if ((code & 0xF) == f.base && (code & f.flag)) {
            text += u" ";
            text += tool::ustring(f.text);
        }
    return text;
}

// Prints in table order, whatever order was read: 9 gives "underline line-through". The inherit
// mark is sorted out first, as its bits would be taken for lines.
tool::ustring text_decoration_text(int32_t code) {
    if (code == UNDEFINED_INT || code == INHERIT_INT) return tool::ustring();
    if (code == 0) return tool::ustring(u"none");
    tool::ustring text;
    for (const keyword_row& row : decoration_rows)
        if (code & row.code) {
            if (!text.is_empty()) text += u" ";
            text += tool::ustring(row.text);
        }
    return text;
}

tool::ustring cursor_text(int32_t code) {
    if (code == UNDEFINED_INT) return tool::ustring();
    tool::ustring text = text_of(ROWS(cursor_texts), code);
    // A code without a name is taken to come from a url cursor. The address is not kept in the
    // code, so only the empty form can be printed.
    return text.is_empty() ? tool::ustring(u"url()") : text;
}

tool::ustring float_text(int32_t code, const tool::string& name) {
    // The name goes first, because parse_float leaves the code unset when it stores one.
    if (!name.is_empty()) return tool::ustring(name);
    return float_side_text(code);
}

tool::ustring float_side_text(int32_t code) {
    if (code == 1) return tool::ustring(u"left");
    if (code == 2) return tool::ustring(u"right");
    return tool::ustring();
}

tool::ustring flow_text(const flow_value& flow) {
    // A template goes before the keyword, which parse_flow leaves unset in that case.
    if (!flow.template_text.is_empty()) return tool::ustring(flow.template_text);
    return keyword_text(flow_keywords, flow.keyword);
}

// Groups the fields by code: margin and padding from left to right print as
// "left-to-right(margin,padding) ". Fields with code 0 belong to no group and are left out.
tool::ustring mapping_text(uint32_t mapping) {
    tool::ustring text;
    for (uint32_t code = mapping_inherit; code <= mapping_top_to_right; ++code) {
        tool::ustring fields;
        for (int f : mapping_print_order)
            if (mapping_field_code(mapping, f) == code) {
                if (!fields.is_empty()) fields += u",";
                fields += tool::ustring(mapping_field_names[f]);
            }
        // A code that no field has prints nothing, not an empty pair of parentheses.
        if (fields.is_empty()) continue;
        // Each group ends with ") ", which separates it from the next.
        text += tool::ustring(mapping_code_names[code]);
        text += u"(";
        text += fields;
        text += u") ";
    }
    return text;
}

tool::ustring align_text(int32_t code) {
    // Must come before the lookup, since the table names 0 "auto" while here it prints as nothing.
    if (code == 0) return tool::ustring();
    if (code == -1) return tool::ustring(u"inherit");
    tool::ustring text = text_of(ROWS(alignment_texts), code);
    // Keeps a code outside the table visible in the text, where keyword_text would give nothing.
    return text.is_empty() ? tool::ustring(u"{unknown}") : text;
}

tool::ustring int_to_text(int32_t n) {
    if (n == UNDEFINED_INT) return tool::ustring();
    return tool::ustring::format(u"%d", n);
}

// %g keeps six significant digits and drops trailing zeros: 2.50 prints as "2.5" and 1234567 as
// "1.23457e+06".
tool::ustring float_to_text(double d) {
    return tool::ustring::format(u"%g", d);
}

} // namespace html
