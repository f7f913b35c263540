// The CSS scanner's reader of property values and at-rule arguments: numbers with their unit
// prefixes, hex colours, !important, and the bodies of url(), calc(), rgb(), rgba() and
// selector().
#include "css/parse/css_scanner.h"

#include "core/tool_unicode.h"
#include "core/tool_wchar.h"

namespace {

bool is_hex_digit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

char16_t lower_ascii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The unit prefixes of numbers, longest first, and the token each one makes.
struct unit_prefix {
    const char16_t* text;
    int length;
    int token;
};

// The first row that matches wins, so "%%" has to stand before "%"; the other way round "50%%"
// would end after one "%" and leave the second for the next token. Matching looks at the prefix
// alone: "5pxy" makes the token "5px" and leaves "y" unread.
const unit_prefix unit_prefixes[] = {
    {u"dip", 3, tk_dimension}, {u"dpi", 3, tk_resolution}, {u"em", 2, tk_dimension},
    {u"ex", 2, tk_dimension},  {u"px", 2, tk_dimension},   {u"pt", 2, tk_dimension},
    {u"pc", 2, tk_dimension},  {u"in", 2, tk_dimension},   {u"cm", 2, tk_dimension},
    {u"mm", 2, tk_dimension},  {u"ms", 2, tk_duration},    {u"%%", 2, tk_dimension},
    {u"%", 1, tk_dimension},   {u"*", 1, tk_dimension},    {u"#", 1, tk_dimension},
    {u"s", 1, tk_duration},
};

bool equals_name(const tool::array<char16_t>& text, const char16_t* name) {
    int n = 0;
    for (; name[n]; ++n)
        if (n >= text.size() || text[n] != name[n]) return false;
    return n == text.size();
}

} // namespace

// The caller has already seen a digit, a sign, "." or "*" at the position, so the first character
// is taken without a test. text_ ends up as the number's characters followed by the unit, and the
// token tells whether there was a unit, a point or neither.
int css_scanner::scan_number() {
    text_.set_size(0);
    // A "*" without a number in front is a complete dimension whose text is just "*".
    if (*position_ == u'*') {
        text_.push(*position_++);
        return tk_dimension;
    }
    const char16_t* number = position_;
    int points = *position_ == u'.' ? 1 : 0;
    ++position_;
    bool second_point = false;
    while (position_ < end_) {
        char16_t c = *position_;
        if (c == u'.') {
            // A second point ends the number, unconsumed and without a unit.
            if (++points > 1) {
                second_point = true;
                break;
            }
        } else if (c < u'0' || c > u'9') {
            break;
        }
        ++position_;
    }
    text_.append(number, int(position_ - number));
    // "1.2.3" gives the decimal "1.2" here, and the next call starts at ".3".
    if (second_point) return tk_decimal;
    if (text_.size() == 1 && text_[0] == u'.') return tk_error; // the "." is consumed
    int64_t left = remaining();
    // Every unit prefix begins with a letter or one of "%", "*" and "#".
    char16_t next = left > 0 ? lower_ascii(*position_) : 0;
    if (!(next >= u'a' && next <= u'z') && next != u'%' && next != u'*' && next != u'#')
        return points ? tk_decimal : tk_integer;
    for (const unit_prefix& unit : unit_prefixes) {
        // Too few characters remain for this unit, and comparing it would read past end_.
        if (left < unit.length) continue;
        bool same = true;
        for (int i = 0; i < unit.length && same; ++i)
            same = lower_ascii(position_[i]) == unit.text[i];
        if (!same) continue;
        // The table's spelling is appended, not the source's, so "10PX" becomes "10px" and later
        // code can compare units in lower case.
        text_.append(unit.text, unit.length);
        position_ += unit.length;
        return unit.token;
    }
    return points ? tk_decimal : tk_integer;
}

// The text keeps its "#", and three to eight digits make a colour.
int css_scanner::scan_hex_color() {
    text_.set_size(0);
    text_.push(*position_++);
    int digits = 0;
    // The limit is nine, not eight, so that a digit too many is noticed: "#112233445" reads nine
    // digits and fails instead of passing as eight digits followed by a "5".
    while (position_ < end_ && is_hex_digit(*position_) && digits < 9) {
        text_.push(*position_++);
        ++digits;
    }
    if (digits > 8) return tk_error; // the ninth digit is consumed
    if (digits < 3) {
        pass_stop_character();
        return tk_error;
    }
    return tk_color;
}

// Entered with the name in text_ and the "(" consumed. For the names known here the body is read
// in one go and the token's text becomes that body; for another name text_ stays the function's
// name.
int css_scanner::scan_function() {
    // The bodies are read raw: their line feeds are not counted.
    auto skip_blanks = [this] {
        while (position_ < end_ && tool::iswspace(*position_))
            ++position_;
    };
    if (equals_name(text_, u"url")) {
        skip_blanks();
        char16_t c = current();
        if (c == u'"' || c == u'\'') {
            if (!scan_string()) return tk_error;
            skip_blanks();
            if (current() != u')') return tk_error; // what stands there is left unread
            ++position_;
            return tk_url;
        }
        text_.set_size(0);
        while (position_ < end_ && *position_ != u')')
            text_.push(*position_++);
        if (position_ < end_) ++position_;
        return tk_url;
    }
    if (equals_name(text_, u"calc")) {
        text_.set_size(0);
        // The "(" already consumed counts as the first level. "calc(1 + (2 * 3))" therefore yields
        // "1 + (2 * 3)": inner parentheses are kept and the one that brings the depth to 0 is
        // dropped.
        int depth = 1;
        while (position_ < end_) {
            char16_t c = *position_++;
            if (c == u'(') {
                ++depth;
            } else if (c == u')' && --depth == 0) {
                break;
            }
            text_.push(c);
        }
        return tk_calc;
    }
    if (equals_name(text_, u"rgb") || equals_name(text_, u"rgba")) {
        // The text is rebuilt in full, such as "rgb(1,2,3)", since tk_color also stands for "#"
        // colours and the text is what tells the two forms apart.
        text_.push(u'(');
        while (position_ < end_) {
            char16_t c = *position_++;
            text_.push(c);
            if (c == u')') break;
        }
        return tk_color;
    }
    if (equals_name(text_, u"selector")) {
        text_.set_size(0);
        while (position_ < end_ && *position_ != u')')
            text_.push(*position_++);
        if (position_ < end_) ++position_;
        return tk_selector;
    }
    // The arguments are still unread; they come as tokens of the following calls, and the closing
    // ")" as its own character.
    return tk_function;
}

int css_scanner::next_value_token() {
    skip_white_space();
    if (current() == u'/' && remaining() >= 2 && (position_[1] == u'/' || position_[1] == u'*')) {
        // Set before the comment is skipped, so the "/" answered for an unterminated comment has a
        // start too.
        token_start_ = position_;
        int comment = skip_comment();
        if (comment == 2) return u'/'; // an unterminated comment took the rest
        if (comment == 1) skip_white_space();
    }
    // Set again after blanks and a comment, so that going back to the token's start does not read
    // them a second time.
    token_start_ = position_;
    char16_t c = current();
    switch (c) {
    case 0:
        return tk_end;
    case u'!':
        ++position_;
        if (!scan_name(true)) {
            pass_stop_character();
            return tk_error;
        }
        // Another name after the "!" is an error, with that name already consumed.
        return equals_name(text_, u"important") ? tk_important : tk_error;
    case u'"':
    case u'\'':
        return scan_string() ? tk_string : tk_error;
    case u'#':
        return scan_hex_color();
    // Separators answer as their own character code, which lets the parser see where an item, a
    // group, a declaration or a block ends.
    case u')':
    case u',':
    case u'/':
    case u';':
    case u'{':
    case u'}':
        ++position_;
        return c;
    case u'~':
        ++position_;
        text_.set_size(0);
        text_.push(u'~');
        return tk_name;
    case u'@':
        ++position_;
        if (!scan_name(true)) return u'@';
        return tk_at_name;
    case u'*':
    case u'+':
    case u'-':
    case u'.':
        return scan_number();
    default:
        if (tool::iswdigit(c)) return scan_number();
        if (!scan_name(true)) {
            pass_stop_character();
            return tk_error;
        }
        // A function needs its "(" and one more character, its ")" at least: "f()" at the end
        // of the text is a function.
        if (current() == u'(' && remaining() >= 2) {
            ++position_;
            return scan_function();
        }
        return tk_name;
    }
}
