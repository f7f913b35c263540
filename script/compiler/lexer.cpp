// The lexer of the compiler: reading the source line by line, tokens, numbers, strings and
// escapes, symbols, the regular-expression, stringizer and template-text scanners, and syntax
// errors with the line and a marker under the column.
#include "script/compiler/compiler.h"

#include "core/tool_utf.h"
#include "script/vm/stream.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qrl {

namespace {

struct keyword_row {
    const char* text;
    int code;
};

#define QRL_NOT_KEYWORD(name, text)
#define QRL_KEYWORD_ROW(name, text) {text, tk_##name},
// QRL_TOKENS takes two row macros, one for named tokens that are not keywords and one for
// keywords. Here the first expands to nothing, so the table holds keywords only.
const keyword_row keywords[] = {QRL_TOKENS(QRL_NOT_KEYWORD, QRL_KEYWORD_ROW)};
#undef QRL_KEYWORD_ROW
#undef QRL_NOT_KEYWORD

#define QRL_TOKEN_TEXT(name, text) text,
// The same list, with both macros giving the text. token_name indexes this table by code -
// tk_string, so the token codes must follow the order of the list from tk_string on, without gaps.
const char* const named_token_texts[] = {QRL_TOKENS(QRL_TOKEN_TEXT, QRL_TOKEN_TEXT)};
#undef QRL_TOKEN_TEXT

// The character tests take an int so that the -1 for end of input can be passed in; it fails all
// three.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
bool is_hex_digit(int c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that passed is_hex_digit: 'b' gives 11, 'F' gives 15.
int hex_value(int c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

} // namespace

const char* compiler::token_name(int code) {
    // Holds one-character names such as ';'. The next such call on the same thread overwrites it,
    // so a result has to be used or copied before then.
    static thread_local char single[2];
    if (code == tk_eof) return "<eof>";
    // tk_debug is the upper bound, so a named token placed after it would come out as <unknown>
    // until the bound is moved.
    if (code > tk_before_first_named && code <= tk_debug)
        return named_token_texts[code - tk_string];
    if (code > 0 && code < 256) {
        single[0] = char(code);
        single[1] = 0;
        return single;
    }
    return "<unknown>";
}

// Identifier characters: letters, digits, "_", "$", "@", and every character outside ASCII.
bool compiler::is_identifier_char(int c) {
    // A character beyond U+FFFF arrives as two surrogates, both above 0x80, and so can be part of
    // an identifier too.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' ||
           c == '$' || c == '@' || c >= 0x80;
}

bool compiler::is_keyword(int token) {
    for (const keyword_row& k : keywords)
        if (k.code == token) return true;
    return false;
}

tool::ustring compiler::source_name() const {
    tool::ustring name;
    if (input_) input_->get_name(name);
    return name;
}

void compiler::start_input(stream& input) {
    // Only the pointer is kept, so the stream must live as long as tokens are read from it.
    // Pushback and position are cleared because an earlier input may have left them set. The first
    // characters are examined here for a byte order mark and for `#!`; what was read but not
    // skipped becomes the prefix of the first line.
    input_ = &input;
    line_.clear();
    synthetic_line_feed_ = false;
    line_position_ = 0;
    line_number_ = 0;
    new_line_ = false;
    end_of_input_ = false;
    pushed_char_ = 0;
    pushed_token_ = -1;
    token_start_ = 0;
    token_text_[0] = 0;
    string_value_.clear();
    int c = input.get();
    if (c == 0xFEFF) c = input.get();
    if (c < 0) {
        end_of_input_ = true;
        return;
    }
    if (c == '#') {
        int second = input.get();
        if (second == '!') {
            // The interpreter line: skipped whole, and it counts as line 1.
            int skipped;
            do
                skipped = input.get();
            while (skipped >= 0 && skipped != '\n');
            if (skipped < 0) end_of_input_ = true;
            line_number_ = 1;
            return;
        }
        if (second < 0) {
            end_of_input_ = true;
            line_ = u"#\n";
            ++line_number_;
            new_line_ = true;
            return;
        }
        // Room for '#' and a second character that takes two surrogates.
        char16_t prefix[3] = {u'#', 0, 0};
        int count = 1;
        if (second > 0xFFFF) {
            prefix[count++] = tool::high_surrogate_of(uint32_t(second));
            prefix[count++] = tool::low_surrogate_of(uint32_t(second));
        } else {
            prefix[count++] = char16_t(second);
        }
        // The line is already complete; read_line would append the next line to it.
        if (second == '\n') {
            line_.assign(prefix, size_t(count));
            ++line_number_;
            new_line_ = true;
            return;
        }
        read_line(prefix, count);
        return;
    }
    char16_t prefix[2];
    int count = 0;
    if (c > 0xFFFF) {
        prefix[count++] = tool::high_surrogate_of(uint32_t(c));
        prefix[count++] = tool::low_surrogate_of(uint32_t(c));
    } else {
        prefix[count++] = char16_t(c);
    }
    if (c == '\n') {
        line_.assign(prefix, size_t(count));
        ++line_number_;
        new_line_ = true;
        return;
    }
    read_line(prefix, count);
}

// Reads the next line (after the prefix already taken from the stream) up to and including a
// line feed; every line ends with one. False when the input ended before any character.
bool compiler::read_line(const char16_t* prefix, int prefix_count) {
    // The line is replaced whole, so positions hold only within the current one, and text that can
    // span lines is gathered in string_value_. The stream delivers code points, which are split
    // into UTF-16 units: U+1F600 becomes D83D DE00.
    line_.assign(prefix, size_t(prefix_count));
    line_position_ = 0;
    for (;;) {
        int c = input_->get();
        if (c < 0) {
            end_of_input_ = true;
            break;
        }
        if (c > 0xFFFF) {
            line_.push_back(tool::high_surrogate_of(uint32_t(c)));
            line_.push_back(tool::low_surrogate_of(uint32_t(c)));
        } else {
            line_.push_back(char16_t(c));
        }
        if (c == '\n') break;
    }
    if (line_.empty()) return false;
    // A last line without a line feed gets one, so scanners meet a line end before the end of
    // input. The flag lets scan_template_text leave the added character out.
    synthetic_line_feed_ = line_.back() != u'\n';
    if (synthetic_line_feed_) line_.push_back(u'\n');
    ++line_number_;
    new_line_ = true;
    return true;
}

int compiler::get_char() {
    // pushed_char_ has three states: 0 for nothing, -1 for an end of input that was put back, and
    // 1 for a range token that scan_number still owes. scan_token deals with the last one before
    // it reads a character.
    if (pushed_char_ == -1) {
        pushed_char_ = 0;
        return -1;
    }
    if (line_position_ >= int(line_.size())) {
        if (end_of_input_ || !read_line(nullptr, 0)) return -1;
    }
    return line_[size_t(line_position_++)];
}

void compiler::unget_char(int c) {
    // End of input has no place in line_, so it is remembered as a state; stepping back would
    // deliver the final line feed again. Otherwise c must be the character just read, because only
    // the position moves and c itself is not stored.
    if (c < 0) {
        pushed_char_ = -1;
        return;
    }
    if (line_position_ > 0) --line_position_;
}

int compiler::next_token() {
    // There is one slot for a token put back. Its text and value are not saved with it:
    // token_text_ and the value members still hold what the latest scan left there.
    if (pushed_token_ >= 0) {
        int t = pushed_token_;
        pushed_token_ = -1;
        return t;
    }
    return scan_token();
}

void compiler::set_token_text_char(int c) {
    token_text_[0] = char(c);
    token_text_[1] = 0;
}

int compiler::scan_token() {
    // The second part of input like `1..5`, where scan_number has already consumed both dots.
    if (pushed_char_ == 1) {
        pushed_char_ = 0;
        std::strcpy(token_text_, "..");
        return tk_range;
    }
    for (;;) {
        int c = get_char();
        while (is_space(c))
            c = get_char();
        // The character is consumed by now, so its index is one less than the position.
        // assert_statement cuts its source text from this index.
        token_start_ = line_position_ > 0 ? line_position_ - 1 : 0;
        if (c < 0) {
            token_text_[0] = 0;
            return tk_eof;
        }
        // The token text is made of chars, so a character outside ASCII shows as '?' until a
        // scanner for longer tokens overwrites it.
        set_token_text_char(c < 128 ? c : '?');
        // Consumes the next character only when it matches. Nested calls therefore find the
        // longest operator: `>>>=` is tried as '>', then `>>`, then `>>>`, and each failed test
        // puts its character back.
        auto next_is = [&](int wanted) {
            int n = get_char();
            if (n == wanted) return true;
            unget_char(n);
            return false;
        };
        auto named = [&](int code) {
            std::strcpy(token_text_, token_name(code));
            return code;
        };
        switch (c) {
        case '/': {
            int n = get_char();
            if (n == '/') {
                do
                    n = get_char();
                while (n >= 0 && n != '\n');
                continue;
            }
            if (n == '*') {
                int previous = 0;
                for (;;) {
                    n = get_char();
                    if (n < 0 || (previous == '*' && n == '/')) break;
                    previous = n;
                }
                continue;
            }
            if (n == '=') return named(tk_div_assign);
            if (n == '~') return named(tk_before_last);
            unget_char(n);
            // Whether this divides or opens a regular expression is not decided here; scan_regexp
            // reads on from just after the slash.
            return '/';
        }
        case '-':
            if (next_is('-')) return named(tk_decrement);
            if (next_is('=')) return named(tk_sub_assign);
            return '-';
        case '+':
            if (next_is('+')) return named(tk_increment);
            if (next_is('=')) return named(tk_add_assign);
            return '+';
        case '*':
            if (next_is('=')) return named(tk_mul_assign);
            return '*';
        case '^':
            if (next_is('=')) return named(tk_xor_assign);
            return '^';
        case '&':
            if (next_is('&')) return named(tk_and);
            if (next_is('=')) return named(tk_and_assign);
            return '&';
        case '|':
            if (next_is('|')) return named(tk_or);
            if (next_is('=')) return named(tk_or_assign);
            return '|';
        case '!':
            if (next_is('=')) return next_is('=') ? named(tk_not_identical) : named(tk_ne);
            return '!';
        case '=':
            if (next_is('=')) return next_is('=') ? named(tk_identical) : named(tk_eq);
            return '=';
        case '<':
            if (next_is('<')) {
                if (next_is('<')) return next_is('=') ? named(tk_shl2_assign) : named(tk_shl2);
                return next_is('=') ? named(tk_shl_assign) : named(tk_shl);
            }
            if (next_is('=')) return named(tk_le);
            return '<';
        case '>':
            if (next_is('>')) {
                if (next_is('>')) return next_is('=') ? named(tk_ushr_assign) : named(tk_ushr);
                return next_is('=') ? named(tk_shr_assign) : named(tk_shr);
            }
            if (next_is('=')) return named(tk_ge);
            return '>';
        case '%':
            if (next_is('=')) return named(tk_rem_assign);
            if (next_is('~')) return named(tk_after_last);
            // The code part ends at `%>`, and the text up to the next `<%` becomes a single token.
            if (next_is('>')) return scan_template_text();
            return '%';
        case '~':
            if (next_is('/')) return named(tk_before_first);
            if (next_is('%')) return named(tk_after_first);
            return '~';
        case '.': {
            int n = get_char();
            if (is_digit(n)) {
                // In `.5` the digit goes back, and scan_number is told that the dot has been read.
                unget_char(n);
                return scan_number('.');
            }
            if (n == '.') return named(tk_range);
            unget_char(n);
            return '.';
        }
        case '"':
        case '`':
            scan_string(c);
            token_text_[0] = 0;
            return tk_string;
        case '\'': {
            int n = get_char();
            // A character literal is an integer token: 'A' gives 65. Just one UTF-16 unit or one
            // escape fits between the quotes, so a character that needs two units is refused.
            int code = n == '\\' ? scan_escape() : n;
            if (n < 0 || get_char() != '\'') syntax_error("Expecting a closing single quote");
            integer_value_ = code;
            std::snprintf(token_text_, sizeof token_text_, "%d", code);
            return tk_integer;
        }
        case '#': {
            std::u16string name;
            for (int n = get_char();; n = get_char()) {
                // Unlike identifiers, symbols may contain '-', so `#my-name` is one token.
                if (!(is_identifier_char(n) || n == '-')) {
                    unget_char(n);
                    break;
                }
                name.push_back(char16_t(n));
            }
            tool::string utf8 = tool::to_utf8(name.data(), int(name.size()));
            // The limit counts UTF-8 bytes, not characters; the copy below adds the terminating
            // zero.
            if (utf8.length() > 255) syntax_error("identifier is too long");
            std::memcpy(token_text_, utf8.c_str(), size_t(utf8.length()) + 1);
            return tk_symbol;
        }
        case '0': {
            // The character after a leading zero picks the base: 0x1F is 31, 0b101 is 5, 017 is
            // 15. Anything else, as in 08 or 0.5, goes to the decimal scanner, so 08 is 8.
            int n = get_char();
            if (n == 'x' || n == 'X') return scan_radix_number(16);
            if (n == 'b' || n == 'B') return scan_radix_number(2);
            if (n >= '0' && n <= '7') {
                unget_char(n);
                return scan_radix_number(8);
            }
            unget_char(n);
            return scan_number('0');
        }
        default:
            if (is_digit(c)) return scan_number(c);
            if (is_identifier_char(c)) return scan_identifier(c);
            // A character with no rule of its own, such as ';', is its own token code.
            return c;
        }
    }
}

int compiler::scan_number(int first) {
    std::string text;
    auto add = [&](int c) {
        if (text.size() >= 255) syntax_error("number too long");
        text.push_back(char(c));
    };
    bool is_float = false;
    // From here on c is the character that was read but not yet used; the one that ends the number
    // is put back at the end.
    int c = first;
    if (c != '.') {
        while (is_digit(c)) {
            add(c);
            c = get_char();
        }
    }
    if (c == '.') {
        int n = get_char();
        if (n == '.') {
            // 1..5: the integer ends here and the range token is pending.
            pushed_char_ = 1;
            // -2 matches none of the tests below and marks that there is no character to put back.
            c = -2;
        } else {
            // The dot alone makes it a float: `1.` gives 1.0.
            is_float = true;
            add('.');
            c = n;
            while (is_digit(c)) {
                add(c);
                c = get_char();
            }
        }
    }
    if (c == 'e' || c == 'E') {
        is_float = true;
        add(c);
        c = get_char();
        if (c == '+' || c == '-') {
            add(c);
            c = get_char();
        }
        while (is_digit(c)) {
            add(c);
            c = get_char();
        }
    }
    if (c != -2) unget_char(c);
    std::memcpy(token_text_, text.c_str(), text.size() + 1);
    if (is_float) {
        float_value_ = std::strtod(text.c_str(), nullptr);
        return tk_float;
    }
    errno = 0;
    long long n = std::strtoll(text.c_str(), nullptr, 10);
    // Large decimals saturate: 3000000000 gives 2147483647. A lower bound is not needed, since a
    // minus sign is a token of its own.
    integer_value_ = n > INT32_MAX || errno == ERANGE ? INT32_MAX : int32_t(n);
    return tk_integer;
}

int compiler::scan_radix_number(int base) {
    // Wraps modulo 2^32 instead of saturating as decimals do, so 0xFFFFFFFF gives -1. Unsigned
    // arithmetic keeps that overflow well defined.
    uint32_t n = 0;
    std::string text;
    for (;;) {
        int c = get_char();
        int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        int digit = upper >= '0' && upper <= '9'   ? upper - '0'
                    : upper >= 'A' && upper <= 'F' ? upper - 'A' + 10
                                                   : 99;
        // 99 is above each base in use, so a character that is no digit ends the number. A digit
        // too large for the base does the same: 0b102 gives 2, and the last character starts a new
        // token.
        if (digit >= base) {
            unget_char(c);
            break;
        }
        if (text.size() >= 255) syntax_error("number too long");
        text.push_back(char(c));
        n = n * uint32_t(base) + uint32_t(digit);
    }
    integer_value_ = int32_t(n);
    std::memcpy(token_text_, text.c_str(), text.size() + 1);
    return tk_integer;
}

int compiler::scan_identifier(int first) {
    std::u16string name;
    name.push_back(char16_t(first));
    for (;;) {
        int c = get_char();
        if (!is_identifier_char(c)) {
            unget_char(c);
            break;
        }
        name.push_back(char16_t(c));
        // Stops an overlong name while it is being read. The check below counts UTF-8 bytes, so
        // 127 letters of two bytes each pass and 128 do not.
        if (name.size() > 256) syntax_error("identifier too long");
    }
    tool::string utf8 = tool::to_utf8(name.data(), int(name.size()));
    if (utf8.length() > 255) syntax_error("identifier too long");
    std::memcpy(token_text_, utf8.c_str(), size_t(utf8.length()) + 1);
    // Keywords are told apart only now, by an exact, case-sensitive comparison of the whole name.
    for (const keyword_row& k : keywords)
        if (std::strcmp(k.text, token_text_) == 0) return k.code;
    return tk_identifier;
}

void compiler::scan_string(int delimiter) {
    string_value_.clear();
    for (;;) {
        int c = get_char();
        if (c < 0) syntax_error("end of file in literal string");
        // Only an unescaped delimiter ends the literal: the result of an escape is appended
        // without this test, so \" can stand inside double quotes. Line feeds are ordinary
        // content, and a string may span lines.
        if (c == delimiter) return;
        if (c == '\\') c = scan_escape();
        string_value_.push_back(char16_t(c));
    }
}

int compiler::scan_escape() {
    // The backslash has been consumed by the caller. The result is a single character code, and a
    // character that does not belong to the escape is put back.
    int c = get_char();
    switch (c) {
    case -1:
        // The end is put back for the caller's next read to find, and the lone backslash stands
        // for itself.
        unget_char(c);
        return '\\';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'f':
        return '\f';
    case 'b':
        return '\b';
    case 'u':
    case 'x': {
        int limit = c == 'u' ? 4 : 2, code = 0;
        for (int i = 0; i < limit; ++i) {
            int d = get_char();
            if (!is_hex_digit(d)) {
                unget_char(d);
                break;
            }
            code = code * 16 + hex_value(d);
        }
        return code;
    }
    default:
        if (c >= '0' && c <= '7') {
            // Up to three octal digits: \101 goes from 1 to 8 to 65.
            int code = c - '0';
            for (int i = 1; i < 3; ++i) {
                int d = get_char();
                if (d < '0' || d > '7') {
                    unget_char(d);
                    break;
                }
                code = code * 8 + d - '0';
            }
            return code;
        }
        // Other characters stand for themselves, among them quotes and the backslash.
        return c;
    }
}

int compiler::scan_template_text() {
    string_value_.clear();
    int c = get_char();
    // Line ends directly after `%>` are dropped, several in a row as well, so a tag at the end of
    // a line adds no line break to the output.
    while (c == '\r' || c == '\n')
        c = get_char();
    for (; c >= 0; c = get_char()) {
        if (c == '<') {
            int n = get_char();
            // The `<%` is consumed and not stored, so the next token is already code. The end of
            // input ends the text too, and what was gathered is still returned as a token.
            if (n == '%') break;
            string_value_.push_back(u'<');
            if (n < 0) break;
            string_value_.push_back(char16_t(n));
            continue;
        }
        if (c == '\\') c = scan_escape();
        // The line feed ending a last line that had none is not text of the file.
        if (c == '\n' && synthetic_line_feed_ && line_position_ == int(line_.size())) continue;
        string_value_.push_back(char16_t(c));
    }
    std::strcpy(token_text_, token_name(tk_template_text));
    return tk_template_text;
}

void compiler::scan_regexp() {
    // Runs after the opening slash has been taken. The pattern goes to string_value_ and the flags
    // to token_text_: /a\/b/gi gives a\/b and gi.
    string_value_.clear();
    for (;;) {
        int c = get_char();
        if (c < 0) syntax_error("end of file in literal regexp");
        if (c == '/') break;
        string_value_.push_back(char16_t(c));
        // The backslash and the character after it are stored undecoded. Taking both at once keeps
        // an escaped slash from ending the pattern.
        if (c == '\\') {
            int n = get_char();
            if (n < 0) syntax_error("end of file in literal regexp");
            string_value_.push_back(char16_t(n));
        }
    }
    size_t count = 0;
    for (;;) {
        int c = get_char();
        if (c != 'i' && c != 'g' && c != 'm') {
            unget_char(c);
            break;
        }
        // Keeps the terminating zero at index 255 or below.
        if (count >= 255) syntax_error("too many regexp flags");
        token_text_[count++] = char(c);
    }
    token_text_[count] = 0;
}

int compiler::scan_stringizer(int& depth) {
    // Collects text up to a '{' or the ')' that brings depth to 0, and returns which of them it
    // met. depth belongs to the caller and carries over between pieces. Entered with depth 1, the
    // input `f(x) y)` counts 2, 1, 0 and yields `f(x) y`. Escaped braces and parentheses are plain
    // text and are not counted.
    string_value_.clear();
    for (;;) {
        int c = get_char();
        if (c < 0) syntax_error("end of file in stringizer expression");
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) return c;
        } else if (c == '{') {
            return c;
        } else if (c == '\\') {
            c = scan_escape();
        }
        string_value_.push_back(char16_t(c));
    }
}

void compiler::syntax_error(const char* message) {
    // The marker points at the character consumed last: position 5 gives four underscores and a
    // '^' under the fifth character, and positions 0 and 1 give the '^' alone. Callers depend on
    // this method not returning; scan_string, for one, would otherwise keep looping at the end of
    // input.
    int consumed = line_position_;
    std::string marker(size_t(consumed > 1 ? consumed - 1 : 0), '_');
    marker.push_back('^');
    std::u16string line = line_;
    vm_.raise_error(qrl_error::bad_syntax, message, line.c_str(), marker.c_str());
}

} // namespace qrl
