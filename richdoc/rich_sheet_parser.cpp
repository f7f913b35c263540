// The rich style-sheet parser: rules of type and class selectors with descendant combinators,
// declaration blocks and style attributes, and the declarations the rich style records keep.
#include "richdoc/rich_sheet_parser.h"

#include "core/tool_debug.h"
#include "core/tool_url.h"
#include "css/color_values.h"
#include "css/parse/css_value_lists.h"
#include "css/values/color_parser.h"
#include "css/values/keyword_values.h"
#include "dom/html_length.h"
#include "editors/editor_view.h"
#include "graphics/font.h"
#include "richdoc/rich_tags.h"
#include "richdoc/style_pool.h"

#include "core/tool_symbol.h"

namespace rubric {

namespace {

const char bad_selector_message[] =
    "CSS ERROR in %s at line %d: bad css selector, following declaration skipped:\n";
const char bad_declaration_message[] =
    "CSS ERROR in %s at line %d: bad attribute declaration syntax:\n\t";
const char bad_value_message[] = "CSS ERROR in %s at line %d: bad attribute syntax, ignored:\n\t";

// The border colour the inherit keyword gives a side.
constexpr uint32_t inherit_color = 0xFFFDFDFDu;

tool::string narrow(tool::slice<char16_t> text) {
    return tool::string(text.begin(), text.size());
}

// A length the length parser reads from the text, as the converters take it: the whole percent
// of a percentage, the stored number of every other unit.
bool length_of_text(const tool::string& text, tool::value& out) {
    html::size_value size;
    html::parse_length_text(size, text);
    if (size.is_undefined() || size.primary.unit == html::unit_calc) return false;
    const html::length_value& l = size.primary;
    out = l.unit == html::unit_percent ? tool::value::make_length(l.percent(), html::unit_percent)
                                       : tool::value::make_length(l.value, uint32_t(l.unit));
    return true;
}

tool::value inherit_value() {
    return tool::value::make_length(html::keyword_inherit, html::unit_keyword);
}

html::size_value inherit_size() {
    html::size_value s;
    s.primary = html::length_value(html::unit_keyword, html::keyword_inherit);
    return s;
}

bool is_url(const tool::value& v) {
    return v.is_string() && v.units() == html::url_value_units;
}

bool to_size(html::size_value& out, const tool::value& v) {
    return html::css_value::to_size_value(out, v);
}

bool to_color(uint32_t& out, const tool::value& v) {
    return html::css_value::to_color(out, v);
}

tool::string family_of(const tool::value& v) {
    return font_name_pool().intern(html::value_text(v));
}

// The properties a rich style keeps, by their CSS names.
#define VANTLE_RICH_PROPERTIES(X)                                                                  \
    X("direction", direction)                                                                      \
    X("font", font)                                                                                \
    X("font-family", font_family)                                                                  \
    X("font-size", font_size)                                                                      \
    X("font-style", font_style)                                                                    \
    X("font-weight", font_weight)                                                                  \
    X("line-height", line_height)                                                                  \
    X("text-align", text_align)                                                                    \
    X("text-decoration", text_decoration)                                                          \
    X("text-indent", text_indent)                                                                  \
    X("vertical-align", vertical_align)                                                            \
    X("white-space", white_space)                                                                  \
    X("color", color)                                                                              \
    X("background", background)                                                                    \
    X("background-attachment", background_attachment)                                              \
    X("background-color", background_color)                                                        \
    X("background-image", background_image)                                                        \
    X("background-position", background_position)                                                  \
    X("background-repeat", background_repeat)                                                      \
    X("border", border)                                                                            \
    X("border-left", border_left)                                                                  \
    X("border-top", border_top)                                                                    \
    X("border-right", border_right)                                                                \
    X("border-bottom", border_bottom)                                                              \
    X("border-left-color", border_left_color)                                                      \
    X("border-top-color", border_top_color)                                                        \
    X("border-right-color", border_right_color)                                                    \
    X("border-bottom-color", border_bottom_color)                                                  \
    X("border-left-style", border_left_style)                                                      \
    X("border-top-style", border_top_style)                                                        \
    X("border-right-style", border_right_style)                                                    \
    X("border-bottom-style", border_bottom_style)                                                  \
    X("border-left-width", border_left_width)                                                      \
    X("border-top-width", border_top_width)                                                        \
    X("border-right-width", border_right_width)                                                    \
    X("border-bottom-width", border_bottom_width)                                                  \
    X("border-color", border_color)                                                                \
    X("border-width", border_width)                                                                \
    X("border-style", border_style)                                                                \
    X("border-collapse", border_collapse)                                                          \
    X("margin", margin)                                                                            \
    X("padding", padding)                                                                          \
    X("margin-left", margin_left)                                                                  \
    X("margin-top", margin_top)                                                                    \
    X("margin-right", margin_right)                                                                \
    X("margin-bottom", margin_bottom)                                                              \
    X("padding-left", padding_left)                                                                \
    X("padding-top", padding_top)                                                                  \
    X("padding-right", padding_right)                                                              \
    X("padding-bottom", padding_bottom)                                                            \
    X("float", float_side)                                                                         \
    X("list-style", list_style)                                                                    \
    X("list-style-position", list_style_position)                                                  \
    X("list-style-type", list_style_type)                                                          \
    X("width", width)                                                                              \
    X("height", height)                                                                            \
    X("border-spacing", border_spacing)

enum class property {
#define VANTLE_RICH_PROPERTY_CODE(name, code) code,
    VANTLE_RICH_PROPERTIES(VANTLE_RICH_PROPERTY_CODE)
#undef VANTLE_RICH_PROPERTY_CODE
        none
};

struct property_row {
    const char* name;
    property code;
};

const property_row property_rows[] = {
#define VANTLE_RICH_PROPERTY_ROW(name, code) {name, property::code},
    VANTLE_RICH_PROPERTIES(VANTLE_RICH_PROPERTY_ROW)
#undef VANTLE_RICH_PROPERTY_ROW
};

property property_of(const tool::string& name) {
    static const tool::hash_table<tool::string, property> table = [] {
        tool::hash_table<tool::string, property> t(64);
        for (const property_row& row : property_rows)
            t.set(row.name, row.code);
        return t;
    }();
    tool::string lower = name;
    lower.to_lower();
    property code = property::none;
    return table.find(lower, code) ? code : property::none;
}

// The four-side properties: which fields and how a value converts.
enum class four_kind { margin, padding, width, color };

template <class T, class Convert>
void set_four_sides(T (&f)[4], tool::slice<tool::value> v, Convert convert, four_kind kind) {
    switch (v.size()) {
    case 1:
        if (convert(f[side_left], v[0]) || kind == four_kind::padding)
            f[side_top] = f[side_right] = f[side_bottom] = f[side_left];
        return;
    case 2:
        if (kind == four_kind::color) {
            T vertical, horizontal;
            if (!convert(vertical, v[0]) || !convert(horizontal, v[1])) return;
            f[side_top] = f[side_bottom] = vertical;
            f[side_left] = f[side_right] = horizontal;
            return;
        }
        convert(f[side_top], v[0]);
        convert(f[side_bottom], v[0]);
        convert(f[side_left], v[1]);
        convert(f[side_right], v[1]);
        return;
    case 3:
        convert(f[side_top], v[0]);
        convert(f[side_right], v[1]);
        convert(f[side_bottom], v[2]);
        f[side_left] = f[side_right];
        return;
    case 4:
        convert(f[side_top], v[0]);
        convert(f[side_right], v[1]);
        convert(f[side_bottom], v[2]);
        convert(f[side_left], v[3]);
        return;
    default:
        return;
    }
}

// border, border-left ...: the inherit keyword alone, else styles, widths and colours in any
// order; a value that is none of them is skipped.
void set_border_side(box_style& b, int side, tool::slice<tool::value> v) {
    if (v.size() == 1 && html::css_value::is_inherit(v[0])) {
        b.border_styles[side] = inherit_code;
        b.border_widths[side] = inherit_size();
        b.border_colors[side] = inherit_color;
        return;
    }
    for (const tool::value& item : v)
        if (!html::parse_border_style(b.border_styles[side], item) &&
            !to_size(b.border_widths[side], item))
            to_color(b.border_colors[side], item);
}

void set_font_shorthand(char_style& c, tool::slice<tool::value> v) {
    if (v.size() == 1 && html::css_value::is_inherit(v[0])) {
        c.font_family = font_name_pool().intern("inherit");
        c.font_size = inherit_size();
        c.line_height = inherit_size();
        c.font_weight = inherit_code;
        c.font_style = 255;
        return;
    }
    if (v.size() == 1) {
        tool::string text = html::value_text(v[0]);
        tool::string face;
        int32_t height = 0;
        bool bold = false, italic = false;
        if (text.like("system*") && gool::system_font(text.c_str(), face, height, bold, italic)) {
            c.font_family = system_font_name_pool().intern(face);
            c.font_size.set_pixels(height);
            c.font_weight = bold ? 700 : 400;
            c.font_style = italic ? 1 : 0;
            return;
        }
    }
    int first = 0;
    while (first < v.size() && (html::parse_font_weight(c.font_weight, v[first]) ||
                                html::parse_font_style(c.font_style, v[first])))
        ++first;
    tool::slice<tool::value> rest(v.begin() + first, v.size() - first);
    switch (rest.size()) {
    case 1:
        to_size(c.font_size, rest[0]);
        return;
    case 2:
        to_size(c.font_size, rest[0]);
        c.font_family = family_of(rest[1]);
        return;
    case 3:
        to_size(c.font_size, rest[0]);
        to_size(c.line_height, rest[1]);
        c.font_family = family_of(rest[2]);
        return;
    default:
        return;
    }
}

} // namespace

tool::string absolute_url(const tool::string& base, const tool::string& relative) {
    return base.is_empty() ? relative : tool::combine_url(base, relative);
}

void parse_color_text(uint32_t& out, const tool::string& text) {
    out = html::parse_css_color_text(text);
}

rich_css_parser::rich_css_parser(tool::slice<char16_t> text, const tool::string& source_url,
                                 style_sheet& sheet, editor_view* owner)
    : scanner_(text, source_url, 1), source_url_(source_url), sheet_(sheet), owner_(owner),
      origin_("A") {}

bool rich_css_parser::starts_selector(int token) const {
    return token == u'*' || token == u'[' || token == tk_name || token == tk_hash ||
           token == tk_colon_name || token == tk_dot_name;
}

bool rich_css_parser::parse_rich_stylesheet() {
    tool::array<tool::handle<style_rule>> pending;
    int message_line = scanner_.line();
    for (;;) {
        int token = scanner_.next_token(true);
        if (token == tk_end) break;
        const char16_t* at = scanner_.token_start();
        if (starts_selector(token)) {
            scanner_.set_position(at);
            message_line = scanner_.line();
            if (parse_selector_list(pending)) continue;
        } else if (token == u'{' && !pending.is_empty()) {
            tool::handle<style> declarations(new style());
            (void)parse_declarations(*declarations); // a block cut short still yields its rules
            for (const tool::handle<style_rule>& subject : pending)
                sheet_.add_rule(origin_, subject, declarations);
            pending.clear();
            continue;
        } else {
            scanner_.set_position(at);
        }
        pending.clear();
        report_bad_selector(at, message_line);
    }
    if (!sheet_.rules().is_empty()) sheet_.sort_rules();
    return true;
}

void rich_css_parser::report_bad_selector(const char16_t* from, int line) {
    tool::debug_print(bad_selector_message, source_url_.c_str(), line);
    (void)css_skip_block(scanner_, false);
    // Recovery always moves on, so that no input makes the loop stand still.
    if (scanner_.position() <= from && from < scanner_.end()) scanner_.set_position(from + 1);
    tool::debug_print_range(from, scanner_.position());
}

bool rich_css_parser::parse_selector_list(tool::array<tool::handle<style_rule>>& out) {
    for (;;) {
        tool::handle<style_rule> subject = parse_selector();
        if (!subject) return false;
        out.push(subject);
        int token = scanner_.next_token(true);
        if (token == u',') continue;
        if (token != u'{') return false;
        scanner_.set_position(scanner_.token_start());
        return true;
    }
}

tool::handle<style_rule> rich_css_parser::parse_selector() {
    int line = scanner_.line();
    const char16_t* start = scanner_.position();
    tool::handle<style_rule> subject;
    for (;;) {
        int token = scanner_.next_token(false);
        if (token == tk_end) break;
        if (token == tk_space) continue;
        if (token == u',' || token == u'{') {
            scanner_.set_position(scanner_.token_start());
            break;
        }
        if (token != u'*' && token != tk_name && token != tk_dot_name) return nullptr;
        scanner_.set_position(scanner_.token_start());
        tool::handle<style_rule> part(new style_rule());
        part->left = subject;
        subject = part;
        if (!parse_compound(*part)) return nullptr;
    }
    if (!subject) return nullptr;
    subject->line = line;
    subject->source_url = source_url_;
    subject->selector_text = tool::ustring(start, int(scanner_.position() - start));
    return subject;
}

bool rich_css_parser::parse_compound(style_rule& part) {
    int items = 0;
    int token = scanner_.next_token(true);
    for (bool first = true;; first = false) {
        if (first && token == u'*') {
            ++items;
        } else if (first && token == tk_name) {
            part.tag = tool::tag_code_of(narrow(scanner_.token_text()).c_str());
            ++items;
        } else if (token == tk_dot_name) {
            part.class_name = scanner_.token_string();
            ++items;
        } else if (token == tk_space || token == tk_end) {
            break;
        } else if (token == u',' || token == u'{') {
            scanner_.set_position(scanner_.token_start());
            break;
        } else {
            return false;
        }
        token = scanner_.next_token(false);
    }
    return items > 0;
}

bool rich_css_parser::parse_declarations(style& target) {
    for (;;) {
        int token = scanner_.next_declaration_token();
        if (token == tk_end) return false;
        if (token == u'}') return true;
        if (token != tk_name) return false;
        const char16_t* name_start = scanner_.token_start();
        tool::string name = narrow(scanner_.token_text());
        int line = scanner_.line();
        token = scanner_.next_declaration_token();
        if (token != u':') {
            if (token != tk_end) scanner_.set_position(scanner_.token_start());
            (void)css_skip_block(scanner_, true);
            tool::debug_print(bad_declaration_message, source_url_.c_str(), line);
            tool::debug_print_range(name_start, scanner_.position());
            return false;
        }
        tool::array<tool::value> values;
        if (!parse_values(values)) {
            tool::debug_print(bad_value_message, source_url_.c_str(), line);
            tool::debug_print_range(name_start, scanner_.position());
            continue;
        }
        apply_declaration(target, name, tool::slice<tool::value>(values.head(), values.size()));
    }
}

void rich_css_parser::skip_value() {
    for (;;) {
        int token = scanner_.next_value_token();
        if (token == tk_end || token == u';') return;
        if (token == u'}') {
            scanner_.set_position(scanner_.token_start());
            return;
        }
    }
}

bool rich_css_parser::parse_values(tool::array<tool::value>& out) {
    for (;;) {
        int token = scanner_.next_value_token();
        switch (token) {
        case tk_end:
        case u';':
            return true;
        case u'}':
            scanner_.set_position(scanner_.token_start());
            return true;
        case u'/':
            if (out.is_empty()) return true;
            out.push(tool::value::make_string(u"/"));
            continue;
        case tk_important:
            continue;
        default:
            break;
        }
        tool::value v;
        if (token == tk_name || token == tk_string) {
            if (token == tk_name && value_of_token(token, v)) {
                out.push(v);
                continue;
            }
            // A run of names and strings joined by commas is one text (a family list).
            tool::ustring run = scanner_.token_string();
            for (;;) {
                if (scanner_.next_value_token() != u',') {
                    scanner_.set_position(scanner_.token_start());
                    break;
                }
                int next = scanner_.next_value_token();
                if (next != tk_name && next != tk_string) {
                    skip_value();
                    return false;
                }
                run += tool::ustring(u",");
                run += scanner_.token_string();
            }
            out.push(tool::value::make_string(run));
            continue;
        }
        if (!value_of_token(token, v)) {
            skip_value();
            return false;
        }
        out.push(v);
    }
}

// The value of a token; for a name only inherit, colour names and length keywords, other names
// being text.
bool rich_css_parser::value_of_token(int token, tool::value& out) {
    tool::slice<char16_t> text = scanner_.token_text();
    switch (token) {
    case tk_name: {
        if (html::css_text_is(text, "inherit")) {
            out = inherit_value();
            return true;
        }
        tool::string name = narrow(text);
        uint32_t color = no_color;
        if (lookup_color_name(color, name.c_str(), size_t(name.length()))) {
            out = tool::value::make_color(color);
            return true;
        }
        return length_of_text(name, out);
    }
    case tk_integer:
        out = tool::value::make_int(html::css_integer_of(text));
        return true;
    case tk_dimension:
        return length_of_text(narrow(text), out);
    case tk_decimal:
        out = tool::value::make_float(html::parse_css_number(text.begin(), text.size(), 0));
        return true;
    case tk_url:
        out = tool::value::make_string(tool::ustring(absolute_url(source_url_, narrow(text))),
                                       html::url_value_units);
        return true;
    case tk_color: {
        uint32_t color = no_color;
        parse_color_text(color, narrow(text));
        if (color == no_color) return false;
        out = tool::value::make_color(color);
        return true;
    }
    case tk_selector:
        out = tool::value::make_string(scanner_.token_string());
        return true;
    default:
        return false;
    }
}

// A url() value of background or background-image: a known URL is requested again by the
// declaration, a new one once, when the sheet enters it.
void rich_css_parser::request_image(style& target, const tool::value& url) {
    tool::string text(url.get_string());
    bool entered = false;
    target.box.background_image = sheet_.image_ref_of(owner_, text, &entered);
    if (!entered && owner_) owner_->request_resource(text, resource_image, 0);
}

void rich_css_parser::apply_declaration(style& s, const tool::string& name,
                                        tool::slice<tool::value> v) {
    if (v.is_empty()) return;
    char_style& c = s.chars;
    box_style& b = s.box;
    const tool::value& first = v[0];
    auto side_size = [&](html::size_value* sides, int side) { to_size(sides[side], first); };
    switch (property_of(name)) {
    case property::direction:
        html::parse_direction(s.para.direction, first);
        return;
    case property::font:
        set_font_shorthand(c, v);
        return;
    case property::font_family:
        c.font_family = html::css_value::is_inherit(first) ? font_name_pool().intern("inherit")
                                                           : family_of(first);
        return;
    case property::font_size:
        to_size(c.font_size, first);
        return;
    case property::font_style:
        html::parse_font_style(c.font_style, first);
        return;
    case property::font_weight:
        html::parse_font_weight(c.font_weight, first);
        return;
    case property::line_height:
        to_size(c.line_height, first);
        return;
    case property::text_align:
        html::parse_text_align(c.text_align, first);
        return;
    case property::text_decoration:
        html::parse_text_decoration(c.text_decoration, v);
        return;
    case property::text_indent:
        to_size(s.para.text_indent, first);
        return;
    case property::vertical_align:
        html::parse_vertical_align(b.vertical_align, first);
        return;
    case property::white_space:
        html::parse_white_space(c.white_space, first);
        return;
    case property::color:
        to_color(c.color, first);
        return;
    case property::background: {
        int colors = 0, positions = 0;
        for (const tool::value& item : v) {
            uint32_t color = no_color;
            html::size_value position;
            if (is_url(item)) {
                request_image(s, item);
            } else if (html::parse_background_attachment(b.background_attachment, item)) {
            } else if (colors < 4 && to_color(color, item)) {
                b.background_colors[colors] = color;
                if (colors++ == 0)
                    b.background_colors[1] = b.background_colors[2] = b.background_colors[3] =
                        color;
            } else if (positions < 3 && html::parse_background_position(position, item)) {
                if (positions == 0) {
                    b.background_position_x = position;
                    b.background_position_y.set_percent(50, html::percent_of_own_direction);
                } else if (positions == 1) {
                    b.background_position_y = position;
                }
                ++positions;
            } else {
                html::parse_background_repeat(b.background_repeat, item);
            }
        }
        return;
    }
    case property::background_attachment:
        html::parse_background_attachment(b.background_attachment, first);
        return;
    case property::background_color:
        to_color(b.background_colors[0], first);
        if (v.size() == 4) {
            for (int i = 1; i < 4; ++i)
                to_color(b.background_colors[i], v[i]);
        } else {
            b.background_colors[1] = b.background_colors[2] = b.background_colors[3] =
                b.background_colors[0];
        }
        return;
    case property::background_image:
        if (is_url(first)) request_image(s, first);
        return;
    case property::background_position:
        html::parse_background_position(b.background_position_x, first);
        if (v.size() == 1)
            b.background_position_y.set_percent(50, html::percent_of_own_direction);
        else
            html::parse_background_position(b.background_position_y, v[1]);
        return;
    case property::background_repeat:
        for (const tool::value& item : v)
            if (!html::parse_background_repeat(b.background_repeat, item)) break;
        return;
    case property::border:
        set_border_side(b, side_left, v);
        for (int side : {side_top, side_right, side_bottom}) {
            b.border_colors[side] = b.border_colors[side_left];
            b.border_widths[side] = b.border_widths[side_left];
            b.border_styles[side] = b.border_styles[side_left];
        }
        return;
    case property::border_left:
        return set_border_side(b, side_left, v);
    case property::border_top:
        return set_border_side(b, side_top, v);
    case property::border_right:
        return set_border_side(b, side_right, v);
    case property::border_bottom:
        return set_border_side(b, side_bottom, v);
    case property::border_left_color:
        to_color(b.border_colors[side_left], first);
        return;
    case property::border_top_color:
        to_color(b.border_colors[side_top], first);
        return;
    case property::border_right_color:
        to_color(b.border_colors[side_right], first);
        return;
    case property::border_bottom_color:
        to_color(b.border_colors[side_bottom], first);
        return;
    case property::border_left_style:
        html::parse_border_style(b.border_styles[side_left], first);
        return;
    case property::border_top_style:
        html::parse_border_style(b.border_styles[side_top], first);
        return;
    case property::border_right_style:
        html::parse_border_style(b.border_styles[side_right], first);
        return;
    case property::border_bottom_style:
        html::parse_border_style(b.border_styles[side_bottom], first);
        return;
    case property::border_left_width:
        return side_size(b.border_widths, side_left);
    case property::border_top_width:
        return side_size(b.border_widths, side_top);
    case property::border_right_width:
        return side_size(b.border_widths, side_right);
    case property::border_bottom_width:
        return side_size(b.border_widths, side_bottom);
    case property::border_color:
        set_four_sides(b.border_colors, v, to_color, four_kind::color);
        return;
    case property::border_width:
        set_four_sides(b.border_widths, v, to_size, four_kind::width);
        return;
    case property::border_style:
        if (html::parse_border_style(b.border_styles[side_left], first))
            b.border_styles[side_top] = b.border_styles[side_right] = b.border_styles[side_bottom] =
                b.border_styles[side_left];
        return;
    case property::border_collapse:
        return;
    case property::margin:
        set_four_sides(b.margins, v, to_size, four_kind::margin);
        return;
    case property::padding:
        set_four_sides(b.paddings, v, to_size, four_kind::padding);
        return;
    case property::margin_left:
        return side_size(b.margins, side_left);
    case property::margin_top:
        return side_size(b.margins, side_top);
    case property::margin_right:
        return side_size(b.margins, side_right);
    case property::margin_bottom:
        return side_size(b.margins, side_bottom);
    case property::padding_left:
        return side_size(b.paddings, side_left);
    case property::padding_top:
        return side_size(b.paddings, side_top);
    case property::padding_right:
        return side_size(b.paddings, side_right);
    case property::padding_bottom:
        return side_size(b.paddings, side_bottom);
    case property::float_side: {
        if (html::css_value::is_inherit(first)) {
            b.float_side = inherit_code;
            return;
        }
        tool::string text = html::value_text(first);
        if (text == "left") b.float_side = 1;
        if (text == "right") b.float_side = 2;
        return;
    }
    case property::list_style:
        for (const tool::value& item : v)
            if (!html::parse_list_style_position(s.para.list_style_position, item))
                html::parse_list_style_type(s.para.list_style_type, item);
        return;
    case property::list_style_position:
        html::parse_list_style_position(s.para.list_style_position, first);
        return;
    case property::list_style_type:
        html::parse_list_style_type(s.para.list_style_type, first);
        return;
    case property::width:
        to_size(b.width, first);
        return;
    case property::height:
        to_size(b.height, first);
        return;
    case property::border_spacing:
        to_size(b.border_spacing, first);
        return;
    case property::none:
        return;
    }
}

} // namespace rubric
