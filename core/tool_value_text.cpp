// Value text forms: the scanner and recursive reader of the JSON superset, the JSON-like and
// assignment writers, the host's conversion modes and the option-list reader.
#include "core/tool_value_text.h"

#include "core/tool_datetime.h"
#include "core/tool_format.h"
#include "core/tool_unicode.h"
#include "core/tool_wchar.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace tool {

namespace {

// Token kinds beyond single characters, which are returned as their own code; the kinds lie
// above every UTF-16 unit, so that no character of the text reads as one of them.
enum token_kind : int {
    token_end = 0,
    token_number = 0x10000,
    token_currency, // a number with "$"
    token_date,     // the characters after "0d"
    token_colour,   // the hexadecimal digits after "#"
    token_string,   // quoted or parenthesised text, escapes resolved
    token_name,
};

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool is_ascii_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool is_text_space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}
int hex_digit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}
bool is_date_char(char16_t c) {
    return is_digit(c) || c == u'-' || c == u'+' || c == u'T' || c == u'Z' || c == u't' ||
           c == u'z' || c == u':';
}

// Reads the tokens of one text. The token buffer holds the text of the last token read; one
// token can be pushed back and is then returned by the next call with its buffer unchanged.
class scanner {
public:
    scanner(const char16_t* start, int count)
        : start_(start), position_(start), end_(start + (count > 0 ? count : 0)) {}

    int next() {
        if (pushed_ != token_end) {
            int token = pushed_;
            pushed_ = token_end;
            return token;
        }
        token_.set_size(0);
        const int token = scan();
        put(0);
        return token;
    }

    void push_back(int token) { pushed_ = token; }

    // The last token's text and its length; the text is followed by a zero unit.
    const char16_t* text() const { return token_.begin(); }
    int size() const { return token_.size() - 1; }

    // An error at the last token read: its position is where that token starts, so that a
    // failed read never reports the end of the text. The end of the text is no token of its
    // own: an error there is reported at the token before it.
    [[noreturn]] void fail() const { throw xjson::parse_error{start_, int(token_start_ - start_)}; }

private:
    void put(char16_t unit) { token_.push(unit); }

    int scan() {
        for (;;) {
            while (position_ < end_ && is_text_space(*position_))
                ++position_;
            if (position_ >= end_) return token_end;
            if (*position_ != u'/' || position_ + 1 >= end_) break;
            if (position_[1] == u'/') {
                position_ += 2;
                while (position_ < end_ && *position_++ != u'\n') {
                }
            } else if (position_[1] == u'*') {
                position_ += 2;
                while (position_ < end_ &&
                       !(*position_ == u'*' && position_ + 1 < end_ && position_[1] == u'/'))
                    ++position_;
                position_ = position_ < end_ ? position_ + 2 : end_;
            } else {
                break;
            }
        }
        token_start_ = position_;
        const char16_t c = *position_;
        if (c == u'"' || c == u'\'') return scan_string(c);
        if (c == u'(') return scan_parenthesised();
        if (c == u'#') {
            ++position_;
            while (position_ < end_ && hex_digit(*position_) >= 0)
                put(*position_++);
            return token_colour;
        }
        if (is_digit(c) ||
            ((c == u'+' || c == u'-') && position_ + 1 < end_ && is_digit(position_[1])))
            return scan_number();
        if (is_ascii_letter(c) || c == u'_' || c == u'!') {
            put(*position_++);
            while (position_ < end_ &&
                   (is_ascii_letter(*position_) || is_digit(*position_) || *position_ == u'_'))
                put(*position_++);
            return token_name;
        }
        ++position_;
        return c;
    }

    // After a backslash: the unit the escape stands for, if any.
    void scan_escape() {
        if (position_ >= end_) return;
        const char16_t c = *position_++;
        switch (c) {
        case u'b':
            put(8);
            return;
        case u'f':
            put(12);
            return;
        case u'n':
            put(10);
            return;
        case u'r':
            put(13);
            return;
        case u't':
            put(9);
            return;
        case u'u': {
            // Four hexadecimal digits count only when a further character follows them;
            // otherwise the "u" is dropped and the character after it stands for itself.
            if (end_ - position_ >= 5 && hex_digit(position_[0]) >= 0 &&
                hex_digit(position_[1]) >= 0 && hex_digit(position_[2]) >= 0 &&
                hex_digit(position_[3]) >= 0) {
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i)
                    unit = unit * 16 + unsigned(hex_digit(position_[i]));
                position_ += 4;
                put(char16_t(unit));
            } else if (position_ < end_) {
                put(*position_++);
            }
            return;
        }
        default:
            put(c);
            return;
        }
    }

    int scan_string(char16_t quote) {
        ++position_;
        while (position_ < end_) {
            const char16_t c = *position_++;
            if (c == quote) break;
            if (c == u'\\')
                scan_escape();
            else
                put(c);
        }
        return token_string;
    }

    // "(" text with nested parentheses ")": the text kept as it is, inner parentheses
    // included, without white space at either end.
    int scan_parenthesised() {
        ++position_;
        while (position_ < end_ && is_text_space(*position_))
            ++position_;
        if (position_ >= end_) return token_end;
        int open = 1;
        while (position_ < end_) {
            const char16_t c = *position_++;
            if (c == u'\\') {
                scan_escape();
                continue;
            }
            if (c == u'(') {
                ++open;
            } else if (c == u')' && --open == 0) {
                break;
            }
            put(c);
        }
        int length = token_.size();
        while (length > 0 && is_text_space(token_[length - 1]))
            --length;
        token_.set_size(length);
        return token_string;
    }

    int scan_number() {
        const bool signed_number = *position_ == u'+' || *position_ == u'-';
        if (signed_number) put(*position_++);
        if (!signed_number && *position_ == u'0' && end_ - position_ >= 3) {
            const char16_t marker = position_[1];
            if ((marker == u'x' || marker == u'X') && hex_digit(position_[2]) >= 0) {
                put(*position_++);
                put(*position_++);
                while (position_ < end_ && hex_digit(*position_) >= 0)
                    put(*position_++);
                return token_number;
            }
            if ((marker == u'd' || marker == u'D') && is_digit(position_[2])) {
                position_ += 2;
                while (position_ < end_ && is_date_char(*position_))
                    put(*position_++);
                return token_date;
            }
        }
        // Digits with at most one "." or "$" among them, then an optional exponent.
        bool separator = false, currency = false;
        while (position_ < end_) {
            const char16_t c = *position_;
            if (is_digit(c)) {
                put(c);
            } else if ((c == u'.' || c == u'$') && !separator) {
                separator = true;
                currency = c == u'$';
                put(c);
            } else {
                break;
            }
            ++position_;
        }
        if (position_ < end_ && (*position_ == u'e' || *position_ == u'E')) {
            put(*position_++);
            if (position_ + 1 < end_ && (*position_ == u'+' || *position_ == u'-') &&
                is_digit(position_[1]))
                put(*position_++);
            while (position_ < end_ && is_digit(*position_))
                put(*position_++);
        }
        return currency ? token_currency : token_number;
    }

    const char16_t* start_;
    const char16_t* position_;
    const char16_t* end_;
    const char16_t* token_start_ = start_; // where the last token other than the end began
    array<char16_t> token_;
    int pushed_ = token_end;
};

// A number token: a whole 32-bit integer (automatic base) without overflow, else a whole
// double, else undefined.
value number_value(const char16_t* text, int length) {
    const char16_t* end = nullptr;
    errno = 0;
    const int32_t n = tool::wcstol(text, &end, 0);
    if (end == text + length && errno != ERANGE) return value::make_int(n);
    const double d = tool::wcstod(text, &end);
    if (end == text + length) return value::make_float(d);
    return value();
}

// "integer$fraction": the integer part as a signed number, at most four fraction characters
// scaled to ten-thousandths; undefined when the amount does not fit the fixed-point range.
value currency_value(const char16_t* text, int length) {
    int dollar = 0;
    while (dollar < length && text[dollar] != u'$')
        ++dollar;
    int64_t whole = 0;
    const char16_t* start = text;
    size_t count = size_t(dollar);
    if (!parse_int64_wchars(start, count, whole)) whole = 0;
    const char16_t* after = text + dollar + (dollar < length ? 1 : 0);
    const int taken = int(text + length - after) < 4 ? int(text + length - after) : 4;
    uint32_t fraction = 0;
    size_t fraction_count = size_t(taken);
    if (taken == 0 || !parse_uint_wchars(after, fraction_count, fraction)) fraction = 0;
    static const uint32_t scale[5] = {0, 1000, 100, 10, 1};
    const __int128 fixed =
        __int128(whole) * 10000 + (text[0] == u'-' ? -1 : 1) * __int128(fraction) * scale[taken];
    if (fixed < INT64_MIN || fixed > INT64_MAX) return value();
    return value::make_currency(int64_t(fixed));
}

// "#" digits: 3 or 4 doubled digits, or 6 or 8 digits in pairs, as red, green, blue and a
// fourth component in the top byte; undefined for another count.
value colour_value(const char16_t* digits, int length) {
    unsigned parts[4] = {0, 0, 0, 0};
    if (length == 3 || length == 4) {
        for (int i = 0; i < length; ++i)
            parts[i] = unsigned(hex_digit(digits[i])) * 17;
    } else if (length == 6 || length == 8) {
        for (int i = 0; i < length / 2; ++i)
            parts[i] = unsigned(hex_digit(digits[2 * i]) * 16 + hex_digit(digits[2 * i + 1]));
    } else {
        return value();
    }
    return value::make_color(parts[3] << 24 | parts[2] << 16 | parts[1] << 8 | parts[0]);
}

bool equals_ascii(const char16_t* text, int length, const char* word) {
    int i = 0;
    for (; i < length; ++i)
        if (word[i] == 0 || text[i] != char16_t(word[i])) return false;
    return word[i] == 0;
}

// The name a float NaN is written as; the reader takes it back as NaN.
constexpr const char* float_nan_name = "NaN";

// Whether the reader takes the name for a value of its own rather than for a symbol.
bool is_value_name(const char16_t* text, int length) {
    for (const char* name : {"true", "false", "null", "undefined", float_nan_name})
        if (equals_ascii(text, length, name)) return true;
    return false;
}

// The recursive reader over one scanner.
class reader {
public:
    explicit reader(scanner& s) : scanner_(s) {}

    // The value that begins with a token already read.
    value parse(int token) {
        switch (token) {
        case token_string:
            return value::make_string(scanner_.text(), scanner_.size());
        case token_name:
            return name_value();
        case token_number:
            return number_value(scanner_.text(), scanner_.size());
        case token_currency:
            return currency_value(scanner_.text(), scanner_.size());
        case token_date: {
            unsigned kind = 0;
            const date_time when =
                parse_iso_date_time_w(scanner_.text(), size_t(scanner_.size()), kind);
            return value::make_date(when.ticks(), kind);
        }
        case token_colour:
            return colour_value(scanner_.text(), scanner_.size());
        case '[':
            return parse_array();
        case '{':
            return parse_map('}');
        default:
            scanner_.fail();
        }
    }

    // Pairs "key: item" up to the closing token (or the end of the text).
    value parse_map(int closing) {
        nest_guard guard(*this);
        value result = value::make_map();
        for (;;) {
            int token = scanner_.next();
            if (token == token_end || token == closing) break;
            value key = parse(token);
            if (scanner_.next() != ':') scanner_.fail();
            value item = parse(scanner_.next());
            result.set_item(key, item);
            if (!continues(closing)) break;
        }
        return result;
    }

private:
    // Counts open arrays and maps; deeper nesting is an error rather than a deep recursion.
    class nest_guard {
    public:
        explicit nest_guard(reader& r) : reader_(r) {
            if (++reader_.depth_ > value_max_depth) reader_.scanner_.fail();
        }
        ~nest_guard() { --reader_.depth_; }
        nest_guard(const nest_guard&) = delete;
        nest_guard& operator=(const nest_guard&) = delete;

    private:
        reader& reader_;
    };

    value name_value() {
        const char16_t* text = scanner_.text();
        const int length = scanner_.size();
        if (equals_ascii(text, length, "true")) return value::make_bool(true);
        if (equals_ascii(text, length, "false")) return value::make_bool(false);
        if (equals_ascii(text, length, "null")) return value::make_null();
        if (equals_ascii(text, length, "undefined")) return value();
        if (equals_ascii(text, length, float_nan_name))
            return value::make_float(std::numeric_limits<double>::quiet_NaN());
        return value::make_string(text, length, units_symbol);
    }

    value parse_array() {
        nest_guard guard(*this);
        value result = value::make_array(0);
        array<value>& elements = result.get_array()->elements;
        for (;;) {
            int token = scanner_.next();
            if (token == token_end || token == ']') break;
            elements.push(parse(token));
            if (!continues(']')) break;
        }
        return result;
    }

    // After an item: true when another item follows ("," or ";", or a token that starts a
    // value other than a currency number, which is pushed back); false at the closing token
    // or the end of the text; anything else is an error.
    bool continues(int closing) {
        const int token = scanner_.next();
        if (token == ',' || token == ';') return true;
        if (token == closing || token == token_end) return false;
        switch (token) {
        case '[':
        case '{':
        case token_number:
        case token_date:
        case token_colour:
        case token_string:
        case token_name:
            scanner_.push_back(token);
            return true;
        default:
            scanner_.fail();
        }
    }

    scanner& scanner_;
    int depth_ = 0;
};

// Writes the text forms into a growing UTF-16 buffer.
class writer {
public:
    enum class style { json, assignments };

    writer(style s, text_form form, integer_text integers)
        : style_(s), form_(form), integers_(integers) {}

    // depth: the arrays and maps open around v; level: the nested writes under way, which
    // bounds the recursion also for objects whose plain values are objects again.
    void write(const value& v, int depth, int level, map_text body) {
        if (level > value_max_depth) return;
        switch (v.type()) {
        case type_undefined:
            put(u"undefined");
            return;
        case type_null:
        case type_boolean:
        case type_integer:
        case type_length:
            put(v.to_string(integers_));
            return;
        case type_float:
            write_float(v.get_double());
            return;
        case type_string:
            write_string(v);
            return;
        case type_date:
            write_date(v);
            return;
        case type_currency:
            write_currency(v.get_int64());
            return;
        case type_array:
            write_array(v, depth, level);
            return;
        case type_map:
            write_map(v, depth, level, body);
            return;
        case type_object:
            write(v.get_object()->to_plain_value(), depth, level + 1, body);
            return;
        default:
            return;
        }
    }

    ustring text() const { return ustring(out_.begin(), out_.size()); }

private:
    void put(const char16_t* units, int count) { out_.append(units, count); }
    void put(const char16_t* text) { put(text, int(tool::wcslen(text))); }
    void put(const ustring& text) { put(text.c_str(), text.length()); }
    void put(char16_t unit) { put(&unit, 1); }
    void put_ascii(const char* text) {
        for (; *text; ++text)
            put(char16_t(*text));
    }
    void put_tabs(int n) {
        for (int i = 0; i < n; ++i)
            put(u'\t');
    }

    bool extended() const { return style_ == style::json && form_ == text_form::extended; }

    // The shortest digits that read back as the same double, with a point or an exponent so
    // that the reader takes a float again; the infinities as numbers past the double range,
    // which read back as themselves, and NaN as the name the reader takes for it.
    void write_float(double d) {
        if (std::isnan(d)) {
            put_ascii(float_nan_name);
            return;
        }
        if (std::isinf(d)) {
            put_ascii(d < 0 ? "-1e999" : "1e999");
            return;
        }
        char digits[32];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits - 3, d);
        char* end = written.ptr;
        if (std::find_if(digits, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
            *end++ = '.';
            *end++ = '0';
        }
        *end = 0;
        put_ascii(digits);
    }

    // Extended symbols are written bare when they consist of letters, "_" and "-" and start
    // with neither a digit nor "-". The empty symbol is quoted, as a bare one would be no text,
    // and so are the names that the reader takes for other values ("true", "NaN", ...).
    static bool is_bare_symbol(const wchars& name) {
        if (name.length == 0 || is_digit(name[0]) || name[0] == u'-') return false;
        if (is_value_name(name.start, int(name.length))) return false;
        for (char16_t c : name)
            if (!(tool::iswalpha(c) || c == u'_' || c == u'-')) return false;
        return true;
    }

    void write_string(const value& v) {
        const wchars units = v.get_chars();
        if (extended() && v.units() == units_symbol && is_bare_symbol(units)) {
            put(units.start, units.length);
            return;
        }
        put(u'"');
        const char16_t* run = units.start;
        for (const char16_t* p = units.begin(); p < units.end(); ++p) {
            const char16_t c = *p;
            const char* escape = nullptr;
            switch (c) {
            case u'"':
                escape = "\\\"";
                break;
            case u'\\':
                escape = "\\\\";
                break;
            case 8:
                escape = "\\b";
                break;
            case 9:
                escape = "\\t";
                break;
            case 10:
                escape = "\\n";
                break;
            case 12:
                escape = "\\f";
                break;
            case 13:
                escape = "\\r";
                break;
            default:
                if (c >= 32) continue;
                break;
            }
            put(run, int(p - run));
            run = p + 1;
            if (escape) {
                put_ascii(escape);
            } else {
                static const char hex[] = "0123456789abcdef";
                const char16_t code[6] = {
                    u'\\', u'u', u'0', u'0', char16_t(hex[c >> 4]), char16_t(hex[c & 15])};
                put(code, 6);
            }
        }
        put(run, int(units.end() - run));
        put(u'"');
    }

    void write_date(const value& v) {
        const string iso = date_time(v.get_int64()).format_iso(v.units());
        if (extended()) {
            put(u"0d");
            put_ascii(iso.c_str());
            return;
        }
        put(u'"');
        put_ascii(iso.c_str());
        put(u'"');
    }

    // The amount in ten-thousandths: "-" for a negative one, the whole part, then "$" and
    // (extended) or "." and (plain) the fraction's digits without trailing zeros.
    void write_currency(int64_t fixed) {
        const uint64_t magnitude = fixed < 0 ? 0 - uint64_t(fixed) : uint64_t(fixed);
        if (fixed < 0) put(u'-');
        put(int64_to_decimal(int64_t(magnitude / 10000)).c_str());
        unsigned fraction = unsigned(magnitude % 10000);
        if (extended()) put(u'$');
        if (fraction == 0) return;
        if (!extended()) put(u'.');
        char16_t digits[4];
        for (int i = 3; i >= 0; --i, fraction /= 10)
            digits[i] = char16_t(u'0' + fraction % 10);
        int length = 4;
        while (digits[length - 1] == u'0')
            --length;
        put(digits, length);
    }

    void write_array(const value& v, int depth, int level) {
        handle<array_value> payload(v.get_array());
        const slice<value> elements(payload->elements);
        if (style_ == style::json) {
            put(u'[');
            for (int i = 0; i < elements.length; ++i) {
                if (i) put(u", ");
                write(elements[i], depth + 1, level + 1, map_text::whole);
            }
            put(u']');
            return;
        }
        put(u'{');
        for (int i = 0; i < elements.length; ++i) {
            if (i) put(u',');
            put(u"\r\n");
            put_tabs(depth + 1);
            write(elements[i], depth + 1, level + 1, map_text::whole);
        }
        put(u'}');
    }

    void write_map(const value& v, int depth, int level, map_text body) {
        // The payload stays alive while its pairs are written, whatever an object does.
        handle<function_value> map(v.get_map());
        const bool braces = body == map_text::whole;
        if (braces) put(u'{');
        for (int i = 0; i < map->pairs.size(); ++i) {
            if (i) put(u',');
            put(u"\r\n");
            put_tabs(depth + 1);
            if (style_ == style::json) {
                write(map->pairs.key(i), depth + 1, level + 1, map_text::whole);
                put(u"\t:");
            } else {
                put(u'[');
                write(map->pairs.key(i), depth + 1, level + 1, map_text::whole);
                put(u"]\t=");
            }
            write(map->pairs.value(i), depth + 1, level + 1, map_text::whole);
        }
        if (braces) put(u'}');
    }

    style style_;
    text_form form_;
    integer_text integers_;
    array<char16_t> out_;
};

// Tokens of an option list: words end at white space, a delimiter or a quote; quoted text
// runs to the same quote (or the end).
class option_scanner {
public:
    enum kind { end, word, quoted, delimiter };

    explicit option_scanner(const string& text)
        : position_(text.c_str()), end_(position_ + text.length()) {}

    kind next(const char*& start, int& length) {
        while (position_ < end_ && is_space(*position_))
            ++position_;
        start = position_;
        length = 0;
        if (position_ >= end_) return end;
        const char c = *position_;
        if (is_delimiter(c)) {
            length = 1;
            ++position_;
            return delimiter;
        }
        if (c == '\'' || c == '"') {
            start = ++position_;
            while (position_ < end_ && *position_ != c)
                ++position_;
            length = int(position_ - start);
            if (position_ < end_) ++position_;
            return quoted;
        }
        while (position_ < end_ && !is_space(*position_) && !is_delimiter(*position_) &&
               *position_ != '\'' && *position_ != '"')
            ++position_;
        length = int(position_ - start);
        return word;
    }

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool is_delimiter(char c) { return c == ';' || c == ':' || c == '{' || c == '}'; }

    const char* position_;
    const char* end_;
};

} // namespace

value value_from_text(const char16_t* units, int& count, map_text body) {
    const int length = units && count > 0 ? count : 0;
    try {
        scanner s(units, length);
        reader r(s);
        if (body == map_text::body) return r.parse_map('}');
        const int first = s.next();
        if (first == token_end) return value();
        return r.parse(first);
    } catch (const xjson::parse_error& error) {
        count = error.position;
        return value();
    }
}

ustring value_to_text(const value& v, text_form form, map_text body, integer_text integers) {
    writer w(writer::style::json, form, integers);
    w.write(v, 0, 0, body);
    return w.text();
}

ustring value_to_text_assignments(const value& v) {
    writer w(writer::style::assignments, text_form::plain, integer_text::signed_decimal);
    w.write(v, 0, 0, map_text::whole);
    return w.text();
}

int value_from_string_mode(value& v, const char16_t* units, int length, unsigned mode) {
    if (!units || length < 0) length = 0;
    switch (mode) {
    case 0:
        v = value::from_string(ustring(units, length));
        return 0;
    case 1:
    case 2:
    case 3: {
        int count = length;
        v = value_from_text(units, count, mode == 2 ? map_text::body : map_text::whole);
        return length - count;
    }
    default:
        return length;
    }
}

void value_to_string_mode(value& v, unsigned mode) {
    ustring text;
    switch (mode) {
    case 0:
        text = v.to_string();
        break;
    case 1:
        text = value_to_text(v, text_form::plain);
        break;
    case 2:
        text = value_to_text(v, text_form::plain, map_text::body);
        break;
    case 3:
        text = value_to_text(v, text_form::extended);
        break;
    case 4:
        text = value_to_text(v, text_form::plain, map_text::whole, integer_text::unsigned_decimal);
        break;
    case 5:
        text = value_to_text_assignments(v);
        break;
    default:
        break;
    }
    v = value::make_string(text);
}

bool parse_option_list(const ustring& text, dictionary<string, ustring>& options) {
    const string ansi(text);
    option_scanner s(ansi);
    const char* start = nullptr;
    int length = 0;
    for (;;) {
        option_scanner::kind k = s.next(start, length);
        while (k == option_scanner::delimiter && *start == ';')
            k = s.next(start, length);
        if (k == option_scanner::end) return true;
        if (k != option_scanner::word) return false;
        const string name(start, length);
        k = s.next(start, length);
        if (k == option_scanner::end) return true;
        if (k != option_scanner::delimiter || *start != ':') return false;
        k = s.next(start, length);
        if (k == option_scanner::end) return true;
        if (k != option_scanner::word && k != option_scanner::quoted) return false;
        options.set(name, ustring(string(start, length)));
    }
}

} // namespace tool
