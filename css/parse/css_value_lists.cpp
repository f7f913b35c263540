// Reading declaration values into lists of tool::value items: value tokens, groups and "/"
// pairs, font-family joins, function values read without recursion, @const expansion, custom
// property values, compiled handlers and calc() programs, and applying a declaration.
#include "css/parse/css_value_lists.h"

#include "core/tool_debug.h"
#include "core/tool_url.h"
#include "core/tool_wchar.h"
#include "css/cascade/html_style_set.h"
#include "css/color_values.h"
#include "css/html_style.h"
#include "css/parse/css_parser.h"
#include "css/parse/css_properties.h"
#include "css/parse/html_style_sheet.h"
#include "css/style_script_services.h"
#include "css/values/color_parser.h"
#include "css/values/keyword_values.h"
#include "dom/html_document.h"
#include "dom/html_length.h"

#include <cmath>

namespace html {

namespace {

tool::string narrow_text(tool::slice<char16_t> text) {
    return tool::string(text.begin(), text.size());
}

// A length of the text parser as a value: the whole percent of a percentage, the number of
// every other unit as stored.
tool::value length_item(const length_value& l) {
    if (l.unit == unit_percent) return tool::value::make_length(l.percent(), unit_percent);
    return tool::value::make_length(l.value, uint32_t(l.unit));
}

// A name or number token's text as 8-bit characters ending in a zero, the same that
// narrow_text gives: short ASCII text (nearly every token) is copied into the object, other
// text narrowed as a string.
class narrow_chars {
public:
    explicit narrow_chars(tool::slice<char16_t> text) {
        int n = text.size();
        bool ascii = n < int(sizeof(inline_));
        for (int i = 0; i < n && ascii; ++i)
            ascii = text[i] < 0x80;
        if (!ascii) {
            whole_ = narrow_text(text);
            chars_ = whole_.c_str();
            length_ = whole_.length();
            return;
        }
        for (int i = 0; i < n; ++i)
            inline_[i] = char(text[i]);
        inline_[n] = 0;
        chars_ = inline_;
        length_ = n;
    }
    narrow_chars(const narrow_chars&) = delete;
    narrow_chars& operator=(const narrow_chars&) = delete;

    const char* chars() const { return chars_; }
    int length() const { return length_; }

private:
    char inline_[48];
    tool::string whole_;
    const char* chars_;
    int length_;
};

// The length of a name or dimension text; false when the length parser does not take it.
bool length_of_text(const narrow_chars& text, tool::value& out) {
    size_value size;
    parse_length_text(size, text.chars(), text.length());
    if (size.is_undefined() || size.primary.unit == unit_calc) return false;
    out = length_item(size.primary);
    return true;
}

// The seconds of a duration text ("300ms", "1.5s"); with convert false the number as written.
double duration_of(tool::slice<char16_t> text, bool convert) {
    bool milliseconds = text.size() >= 2 && text[text.size() - 2] == u'm';
    int digits = text.size() - (milliseconds ? 2 : 1);
    double number = parse_css_number(text.begin(), digits, 0);
    return milliseconds && convert ? number / 1000 : number;
}

// Skips value tokens to the end of the value: a ";" is consumed, a "}" left unread.
void skip_value(css_parser& p) {
    for (;;) {
        int token = p.scanner.next_value_token();
        if (token == tk_end || token == u';') return;
        if (token == u'}') {
            p.scanner.set_position(p.scanner.token_start());
            return;
        }
    }
}

// The values of the constant of a name, from the parser's style set or the document's own.
bool find_constant(css_parser& p, style_set* styles, const tool::string& name,
                   tool::array<tool::value>& values) {
    if (styles && styles->find_constant(name, values)) return true;
    style_set* own = p.document ? p.document->style_set() : nullptr;
    return own && own != styles && own->find_constant(name, values);
}

tool::value array_of(const tool::array<tool::value>& items) {
    tool::value v = tool::value::make_array(items.size());
    for (int i = 0; i < items.size(); ++i)
        v.set_element(i, items[i]);
    return v;
}

// Compiles source text into a new program; on a syntax error the message is written and the
// answer is null.
tool::handle<style_sheet> compile_program(css_parser& p, const char16_t* text, int length,
                                          const char16_t*& end) {
    tool::handle<style_sheet> program(new style_sheet());
    css_parse_scope scope(p, program.ptr());
    tool::string message;
    int error_line = 0;
    end = text;
    if (!css_script_compile(*program, text, length, end, message, error_line)) {
        tool::debug_print("ACSS! ERROR in %s at line %d: %s\n\t", p.url.c_str(), p.scanner.line(),
                          message.c_str());
        return nullptr;
    }
    return program;
}

tool::value program_value(style_sheet* program) {
    return tool::value::make_resource(tool::type_native_object, program);
}

// What the scanner's name token stands for inside a value: none, inherit, a colour, a length,
// else an identifier (outside functions) or a string (an argument), its text shared with the
// same name met before in the sheet.
tool::value name_value(css_scanner& scanner, bool argument) {
    tool::slice<char16_t> text = scanner.token_text();
    if (css_text_is(text, "none")) return tool::value::make_missing();
    tool::value v;
    if (css_text_is(text, "inherit")) {
        v = tool::value::make_length(keyword_inherit, unit_keyword);
        return v;
    }
    narrow_chars narrow(text);
    uint32_t color = NO_COLOR;
    if (lookup_color_name(color, narrow.chars(), size_t(narrow.length())))
        return tool::value::make_color(color);
    if (length_of_text(narrow, v)) return v;
    tool::ustring s = scanner.shared_token_string(css_scanner::shared_kind::value_name);
    return argument ? tool::value::make_string(s) : tool::value::make_identifier(s);
}

// Converts one value token that is not a structural character; false when the token is no
// value (or its text is rejected).
bool token_value(css_parser& p, int token, tool::value& out, bool argument) {
    tool::slice<char16_t> text = p.scanner.token_text();
    switch (token) {
    case tk_name:
        out = name_value(p.scanner, argument);
        return true;
    case tk_string:
    case tk_selector:
        out = tool::value::make_string(text.begin(), text.size());
        return true;
    case tk_integer:
        out = tool::value::make_int(css_integer_of(text));
        return true;
    case tk_decimal:
        out = tool::value::make_float(parse_css_number(text.begin(), text.size(), 0));
        return true;
    case tk_dimension:
        return length_of_text(narrow_chars(text), out);
    case tk_duration:
        out = tool::value::make_float2(duration_of(text, true), 9);
        return true;
    case tk_resolution:
        out = tool::value::make_int(css_integer_of(text), resolution_value_units);
        return true;
    case tk_url: {
        tool::string url = tool::combine_url(p.url, narrow_text(text));
        out = tool::value::make_string(tool::ustring(url), url_value_units);
        return true;
    }
    case tk_color: {
        uint32_t color = parse_css_color_text(narrow_text(text));
        if (color == NO_COLOR) return false;
        out = tool::value::make_color(color);
        return true;
    }
    case tk_calc: {
        tool::array<tool::value> one;
        if (!compile_css_calc(p, one, text)) return false;
        out = one[0];
        return true;
    }
    case tk_function:
        return parse_css_function(p, out);
    default:
        return false;
    }
}

// 10^n by repeated squaring of 10.
double power_of_ten(int n) {
    double result = 1, base = 10;
    for (; n > 0; n >>= 1) {
        if (n & 1) result *= base;
        base *= base;
    }
    return result;
}

// One function being read: its value and a named argument's name while its value is due.
struct function_frame {
    tool::value function;
    tool::ustring pending_name;
    bool named = false;
};

tool::value new_function(tool::slice<char16_t> name) {
    tool::handle<tool::function_value> f(new tool::function_value());
    f->name = tool::ustring(name.begin(), name.size());
    return tool::value::make_function(f.ptr());
}

void add_argument(function_frame& frame, const tool::value& v) {
    if (frame.named) {
        frame.function.store_item(tool::value::make_identifier(frame.pending_name), v);
        frame.named = false;
        frame.pending_name = tool::ustring();
        return;
    }
    frame.function.append_unkeyed_item(v);
}

// After a name inside a function: a ":" (blanks before it allowed, no line feed) makes the
// name the next argument's; it is consumed then.
bool colon_follows(css_parser& p) {
    const char16_t* q = p.scanner.position();
    while (q < p.scanner.end() && (*q == u' ' || *q == u'\t' || *q == u'\r'))
        ++q;
    if (q >= p.scanner.end() || *q != u':') return false;
    p.scanner.set_position(q + 1);
    return true;
}

} // namespace

bool css_text_is(tool::slice<char16_t> text, const char* word) {
    int i = 0;
    for (; word[i]; ++i)
        if (i >= text.size() || text[i] != char16_t(word[i])) return false;
    return i == text.size();
}

int32_t css_integer_of(tool::slice<char16_t> text) {
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (n <= INT64_C(1) << 40) n = n * 10 + (text[i] - u'0');
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return int32_t(n);
}

bool parse_css_function_argument(css_parser& parser, int token, tool::value& out) {
    return token_value(parser, token, out, true);
}

bool parse_css_function(css_parser& parser, tool::value& out) {
    tool::array<function_frame> stack;
    stack.push(function_frame{new_function(parser.scanner.token_text()), tool::ustring(), false});
    for (;;) {
        int token = parser.scanner.next_value_token();
        function_frame& top = stack.last();
        switch (token) {
        case tk_end:
            return false;
        case u';':
        case u'}':
            parser.scanner.set_position(parser.scanner.token_start());
            return false;
        case u')': {
            if (top.named) return false;
            tool::value done = top.function;
            stack.set_size(stack.size() - 1);
            if (stack.size() == 0) {
                out = done;
                return true;
            }
            add_argument(stack.last(), done);
            continue;
        }
        case u',':
            if (top.named) return false;
            continue;
        case tk_function:
            if (stack.size() >= max_css_function_depth) return false;
            stack.push(
                function_frame{new_function(parser.scanner.token_text()), tool::ustring(), false});
            continue;
        case tk_name:
            if (!top.named && colon_follows(parser)) {
                top.pending_name = parser.scanner.token_string();
                top.named = true;
                continue;
            }
            break;
        case tk_at_name: {
            tool::array<tool::value> values;
            bool found = find_constant(parser, parser.styles,
                                       narrow_text(parser.scanner.token_text()), values);
            if (top.named) {
                // A named argument takes the constant's first value.
                if (!found || values.size() == 0) return false;
                add_argument(top, values[0]);
                continue;
            }
            for (const tool::value& v : values) {
                if (top.function.length() >= max_css_constant_items) break;
                top.function.append_unkeyed_item(v);
            }
            continue;
        }
        default:
            break;
        }
        tool::value argument;
        if (token == tk_function || !parse_css_function_argument(parser, token, argument))
            return false;
        add_argument(stack.last(), argument);
    }
}

bool parse_css_value_list(css_parser& parser, tool::array<tool::value>& out, bool& important,
                          style_set* styles, bool list_mode) {
    (void)list_mode;
    int token = parser.scanner.next_value_token();
    switch (token) {
    case tk_end:
        return true;
    case u',':
    case u';':
    case u'}':
        parser.scanner.set_position(parser.scanner.token_start());
        return true;
    case tk_important:
        important = true;
        return true;
    case tk_at_name: {
        tool::array<tool::value> values;
        if (find_constant(parser, styles, narrow_text(parser.scanner.token_text()), values))
            for (const tool::value& v : values) {
                if (out.size() >= max_css_constant_items) break;
                out.push(v);
            }
        return true;
    }
    default: {
        tool::value item;
        if (!token_value(parser, token, item, false)) {
            skip_value(parser);
            return false;
        }
        out.push(item);
        return true;
    }
    }
}

namespace {

// The reader of parse_css_values, the items read into the array given (empty), which is left
// holding what out held.
bool read_css_values(css_parser& parser, tool::array<tool::value>& out,
                     tool::array<tool::value>& items, bool& important, style_set* styles,
                     bool list_mode) {
    tool::array<tool::value> groups;
    bool grouped = list_mode;
    // The last item is a name or string that a "," and another one extend.
    bool joinable = false;
    for (;;) {
        int token = parser.scanner.next_value_token();
        if (token == tk_end || token == u';') break;
        if (token == u'}') {
            parser.scanner.set_position(parser.scanner.token_start());
            break;
        }
        if (token == u',') {
            if (!list_mode && joinable) {
                int next = parser.scanner.next_value_token();
                bool name = next == tk_name;
                if (name || next == tk_string) {
                    tool::value part =
                        name ? name_value(parser.scanner, false)
                             : tool::value::make_string(parser.scanner.token_string());
                    if (part.is_string()) {
                        tool::ustring text = items.last().get_string();
                        text += u',';
                        text += part.get_string();
                        items.last() = tool::value::make_string(
                            text, name ? uint32_t(tool::units_symbol) : 0u);
                        continue;
                    }
                }
                parser.scanner.set_position(parser.scanner.token_start());
            }
            groups.push(array_of(items));
            items.clear();
            grouped = true;
            joinable = false;
            continue;
        }
        if (token == u'/') {
            if (items.size() == 0) {
                skip_value(parser);
                break;
            }
            tool::array<tool::value> next;
            bool next_important = false;
            if (!parse_css_value_list(parser, next, next_important, styles, list_mode))
                return false;
            if (next_important) {
                skip_value(parser);
                return false;
            }
            if (next.size() == 0) continue;
            tool::value pair = tool::value::make_array(2);
            pair.set_element(0, items.last());
            pair.set_element(1, next[0]);
            items.last() = pair;
            for (int i = 1; i < next.size(); ++i)
                items.push(next[i]);
            joinable = false;
            continue;
        }
        parser.scanner.set_position(parser.scanner.token_start());
        int before = items.size();
        if (!parse_css_value_list(parser, items, important, styles, list_mode)) return false;
        joinable = !list_mode && items.size() == before + 1 &&
                   ((token == tk_name && items.last().is_symbol()) || token == tk_string);
    }
    if (grouped) {
        groups.push(array_of(items));
        out.swap(groups);
    } else {
        out.swap(items);
    }
    return true;
}

} // namespace

bool parse_css_values(css_parser& parser, tool::array<tool::value>& out, bool& important,
                      style_set* styles, bool list_mode) {
    out.set_size(0);
    // The items are read into the parser's array, whose storage serves declaration after
    // declaration; taken out while in use.
    tool::array<tool::value> items;
    items.swap(parser.value_items);
    items.set_size(0);
    bool read = read_css_values(parser, out, items, important, styles, list_mode);
    items.set_size(0);
    parser.value_items.swap(items);
    return read;
}

bool parse_custom_property_value(css_parser& parser, tool::value& out) {
    int token = parser.scanner.next_value_token();
    tool::value v;
    tool::slice<char16_t> text = parser.scanner.token_text();
    bool taken = true;
    switch (token) {
    case tk_name:
        v = name_value(parser.scanner, false);
        if (v.type() == tool::type_length)
            v = tool::value::make_identifier(parser.scanner.token_string());
        break;
    case tk_string:
    case tk_selector:
        v = tool::value::make_string(parser.scanner.token_string());
        break;
    case tk_integer:
        v = tool::value::make_int(css_integer_of(text));
        break;
    case tk_decimal:
        v = tool::value::make_float(parse_css_number(text.begin(), text.size(), 0));
        break;
    case tk_duration:
        v = tool::value::make_float2(duration_of(text, false), 9);
        break;
    case tk_url:
    case tk_color:
    case tk_dimension:
        taken = token_value(parser, token, v, false);
        break;
    case u'}':
        parser.scanner.set_position(parser.scanner.token_start());
        return false;
    case tk_end:
        return false;
    case u';':
        return false;
    default:
        taken = false;
        break;
    }
    if (!taken) {
        skip_value(parser);
        return false;
    }
    int after = parser.scanner.next_value_token();
    if (after == u';') {
        out = v;
        return true;
    }
    if (after == tk_end) return false;
    if (after == u'}') {
        parser.scanner.set_position(parser.scanner.token_start());
        return false;
    }
    skip_value(parser);
    return false;
}

bool compile_css_handler(css_parser& parser, tool::array<tool::value>& out) {
    const char16_t* start = parser.scanner.position();
    int64_t length = parser.scanner.end() > start ? parser.scanner.end() - start : 0;
    if (length > INT32_MAX) length = INT32_MAX;
    const char16_t* end = start;
    tool::handle<style_sheet> program = compile_program(parser, start, int(length), end);
    if (!program) {
        skip_value(parser);
        return false;
    }
    parser.scanner.set_position(end);
    out.push(program_value(program.ptr()));
    return true;
}

bool compile_css_calc(css_parser& parser, tool::array<tool::value>& out,
                      tool::slice<char16_t> expression) {
    // The token text is overwritten by the next token: the program compiles from a copy.
    tool::ustring source(expression.begin(), expression.size());
    const char16_t* end = nullptr;
    tool::handle<style_sheet> program =
        compile_program(parser, source.c_str(), source.length(), end);
    if (!program) return false;
    // A style attribute is parsed at every computation of its element's style: the same text
    // must give the same object, or the style would read as changed each time.
    if (parser.styles) program = parser.styles->intern_calc(program.ptr());
    out.push(program_value(program.ptr()));
    return true;
}

bool parse_and_apply_declaration(style& record, css_parser& parser, const tool::string& name,
                                 style_set* styles) {
    return parse_and_apply_property(record, parser, css_property_code_of(name), styles);
}

bool parse_and_apply_property(style& record, css_parser& parser, int property_code,
                              style_set* styles) {
    // The values are read into the parser's array, reused as the items' array is.
    tool::array<tool::value> values;
    values.swap(parser.declaration_values);
    bool important = false;
    bool read = parse_css_values(parser, values, important, styles, false);
    if (read) {
        if (important) ++parser.important_declarations;
        style* target = important ? record.ensure_extension(true) : &record;
        if (property_code >= 0 && property_code < css_property_count)
            (important ? parser.applied_important : parser.applied)
                .codes.push(uint16_t(property_code));
        apply_css_property(parser.document, parser.url, target, property_code, values.head(),
                           values.size());
    }
    values.set_size(0);
    parser.declaration_values.swap(values);
    return read;
}

double parse_css_number(const char16_t* text, int length, double fallback) {
    const int significant_digits = 19;
    const int exponent_cap = 100000;
    int i = 0;
    while (i < length && tool::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    double mantissa = 0;
    int used = 0, digits = 0;
    int64_t power = 0;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
        if (used < significant_digits) {
            mantissa = mantissa * 10 + (text[i] - u'0');
            if (used > 0 || text[i] != u'0') ++used;
        } else {
            ++power;
        }
    }
    if (i < length && text[i] == u'.') {
        for (++i; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
            if (used >= significant_digits) continue;
            mantissa = mantissa * 10 + (text[i] - u'0');
            if (used > 0 || text[i] != u'0') ++used;
            --power;
        }
    }
    if (digits == 0) return fallback;
    if (i < length && (text[i] == u'e' || text[i] == u'E')) {
        int k = i + 1;
        bool negative_exponent = false;
        if (k < length && (text[k] == u'+' || text[k] == u'-'))
            negative_exponent = text[k++] == u'-';
        if (k < length && text[k] >= u'0' && text[k] <= u'9') {
            int64_t exponent = 0;
            for (; k < length && text[k] >= u'0' && text[k] <= u'9'; ++k)
                if (exponent < exponent_cap) exponent = exponent * 10 + (text[k] - u'0');
            power += negative_exponent ? -exponent : exponent;
        }
    }
    double sign = negative ? -1.0 : 1.0;
    if (mantissa == 0) return sign * 0.0;
    // The magnitude is mantissa * 10^power with 1 <= mantissa < 10^19: beyond these powers it
    // is no finite double, or rounds to zero.
    if (power > 400) return sign * HUGE_VAL;
    if (power < -400 - significant_digits) return sign * 0.0;
    if (power >= 0) return sign * mantissa * power_of_ten(int(power));
    // A divisor beyond the doubles is applied in steps.
    int magnitude = int(-power);
    while (magnitude > 300) {
        mantissa /= power_of_ten(300);
        magnitude -= 300;
    }
    return sign * mantissa / power_of_ten(magnitude);
}

const tool::string& css_inherit_text() {
    static const tool::string text("inherit");
    return text;
}

css_rgba css_rgba::of(uint32_t color) {
    return css_rgba{uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16),
                    uint8_t(255 - (color >> 24))};
}

tool::ustring css_rgba_text(css_rgba color) {
    if (color.alpha == 255)
        return tool::ustring::format(u"rgb(%d,%d,%d)", color.red, color.green, color.blue);
    return tool::ustring::format(u"rgba(%d,%d,%d,%d%%)", color.red, color.green, color.blue,
                                 color.alpha * 100 / 255);
}

bool css_color_bytes_equal(css_rgba a, css_rgba b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

void css_int_string_field::set_inherit(int32_t& code, tool::string& text) {
    code = INHERIT_INT;
    text = tool::string();
}

} // namespace html
