// The lexer of the CSS script: tokens of UTF-16 style-sheet text, scanned in place, with the
// token's text kept in the compiler's buffer.
#include "style_script/css_script_compiler.h"

#include "core/tool_unicode.h"
#include "core/tool_wchar.h"

namespace html {

namespace {

// Turns style-sheet text into token codes, one per call. bind sets the range to scan; next_token
// then skips blanks and comments and chooses a scanner by the first character. The scanners
// advance the shared position and leave the token's text in token_text, which the next scan
// empties, so a caller must use it before asking for another token. A single-character token is
// its own UTF-16 code, while longer ones have TOKEN_ codes.
struct token_text_entry {
    int32_t code;
    const char16_t* text;
};

const token_text_entry token_texts[] = {
    {TOKEN_EOF, u"<eof>"},     {TOKEN_NUMBER, u"number"}, {TOKEN_LENGTH, u"length"},
    {TOKEN_STRING, u"string"}, {TOKEN_CHAR, u"char"},     {TOKEN_CONST, u"const"},
    {TOKEN_NAME, u"name"},     {TOKEN_TRUE, u"true"},     {TOKEN_FALSE, u"false"},
    {TOKEN_NULL, u"null"},     {TOKEN_CANCEL, u"cancel"}, {TOKEN_SELF, u"self"},
    {TOKEN_ARROW, u"->"},      {TOKEN_LE, u"<="},         {TOKEN_GE, u">="},
    {TOKEN_EQ, u"=="},         {TOKEN_NE, u"!="},         {TOKEN_FUNCTION, u"@("},
    {TOKEN_AND, u"&&"},        {TOKEN_OR, u"||"},         {TOKEN_RETURN, u"return"},
    {TOKEN_STYLE, u"::"},      {TOKEN_RANGE, u".."},      {TOKEN_DURATION, u"duration"},
};

// Exact, case-sensitive keywords of names.
const token_text_entry keywords[] = {
    {TOKEN_TRUE, u"true"},   {TOKEN_NULL, u"null"},     {TOKEN_SELF, u"self"},
    {TOKEN_FALSE, u"false"}, {TOKEN_CANCEL, u"cancel"}, {TOKEN_RETURN, u"return"},
    {TOKEN_AND, u"and"},     {TOKEN_OR, u"or"},
};

struct key_name {
    const char16_t* name;
    int32_t code;
};

// Key names of character literals and the virtual-key codes they stand for.
const key_name key_names[] = {
    {u"RETURN", 13}, {u"LEFT", 37},   {u"RIGHT", 39},  {u"UP", 38},     {u"DOWN", 40},
    {u"PRIOR", 33},  {u"BACK", 8},    {u"NEXT", 34},   {u"TAB", 9},     {u"HOME", 36},
    {u"END", 35},    {u"DELETE", 46}, {u"INSERT", 45}, {u"ESCAPE", 27},
};

// ASCII digits only, whatever tool::iswalnum accepts for names.
bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool equals_text(tool::wchars run, const char16_t* text) {
    return run == tool::wchars(text);
}

} // namespace

// The table is searched first; a code from 1 to 255 without a row is shown as its character, so 59
// gives ";".
tool::ustring css_script_token_name(int32_t code) {
    for (const token_text_entry& e : token_texts)
        if (e.code == code) return tool::ustring(e.text);
    if (code >= 1 && code <= 255) return tool::ustring(char16_t(code), 1);
    return tool::ustring(u"<?>");
}

// The hyphen belongs to names, so "a-b" is one name and "a -b" is two; a subtraction of names
// needs blanks on both sides of the minus.
bool css_script_is_name_char(char16_t c) {
    return tool::iswalnum(c) || c == u'_' || c == u'$' || c == u'-';
}

// Zero means that no key has the name. No row uses 0 as its code, so scan_char_literal can test
// the result directly.
int32_t css_script_key_constant(tool::wchars name) {
    for (const key_name& k : key_names)
        if (equals_text(name, k.name)) return k.code;
    return 0;
}

// Keeps pointers into the caller's text, which must stay alive while tokens are read. A negative
// length counts as zero, so source_end never lies before position. A token pushed back in an
// earlier run is dropped.
void css_script_compiler::bind(const char16_t* text, int length) {
    source_start = text;
    source_end = text + (length > 0 ? length : 0);
    position = text;
    line = 0;
    last_emitted_line = 0;
    pushed_back = 0;
    token_text.set_size(0);
}

int32_t css_script_compiler::next_token() {
    // One token can be pushed back, and 0 marks the slot as empty. The token is handed out again
    // before token_text is emptied, so its text is still there if nothing else has changed the
    // buffer.
    if (pushed_back) {
        int32_t token = pushed_back;
        pushed_back = 0;
        return token;
    }
    token_text.set_size(0);
    // Blanks and comments can follow each other in any order, so both are skipped until neither is
    // left.
    for (;;) {
        while (position < source_end && tool::iswspace(*position)) {
            if (*position == u'\n') ++line;
            ++position;
        }
        if (position >= source_end) return TOKEN_EOF;
        // A slash that is the last character cannot open a comment and becomes the token "/"
        // below.
        if (*position != u'/' || source_end - position < 2) break;
        if (position[1] == u'/') {
            position += 2;
            while (position < source_end && *position != u'\n')
                ++position;
            if (position < source_end)
                ++position; // the newline ends the comment and is not counted
            continue;
        }
        if (position[1] == u'*') {
            position += 2;
            while (position < source_end &&
                   !(*position == u'*' && source_end - position >= 2 && position[1] == u'/'))
                ++position;
            // A comment that is never closed ends with the text, without an error.
            position = position < source_end ? position + 2 : source_end;
            continue;
        }
        break;
    }

    const char16_t c = *position;
    // Zero stands for "no further character" and matches none of the pairs tested below, so a
    // two-character token is never taken past source_end.
    const char16_t next = source_end - position >= 2 ? position[1] : 0;
    auto two = [&](int32_t token) {
        position += 2;
        return token;
    };
    auto one = [&]() {
        ++position;
        return int32_t(c);
    };
    switch (c) {
    case u'!':
        return next == u'=' ? two(TOKEN_NE) : one();
    case u'<':
        return next == u'=' ? two(TOKEN_LE) : one();
    case u'>':
        return next == u'=' ? two(TOKEN_GE) : one();
    case u'=':
        return next == u'=' ? two(TOKEN_EQ) : one();
    case u'&':
        return next == u'&' ? two(TOKEN_AND) : one();
    case u'|':
        return next == u'|' ? two(TOKEN_OR) : one();
    case u':':
        return next == u':' ? two(TOKEN_STYLE) : one();
    case u'.':
        return next == u'.' ? two(TOKEN_RANGE) : one();
    case u'-':
        // The order matters: "->" is the arrow, "-ab" a name, and in "-5" the minus is a token of
        // its own, followed by the number.
        if (next == u'>') return two(TOKEN_ARROW);
        if (next && tool::iswalpha(next)) return scan_name();
        return one();
    case u'@':
        // "@(" is one token that includes the parenthesis. Otherwise the name after the "@" is
        // kept without the sign, and it may be empty.
        if (next == u'(') return two(TOKEN_FUNCTION);
        ++position;
        while (position < source_end && css_script_is_name_char(*position))
            token_text.push(*position++);
        return TOKEN_CONST;
    case u'"':
        ++position;
        scan_string(u'"');
        return TOKEN_STRING;
    case u'\'':
        ++position;
        scan_char_literal();
        return TOKEN_CHAR;
    case u'#':
    case u'%':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u';':
    case u'?':
    case u'[':
    case u']':
    case u'^':
    case u'{':
    case u'}':
    case u'/':
        return one();
    default:
        break;
    }
    // Digits are tested first because names may contain them too; "12px" would otherwise scan as a
    // name.
    if (is_digit(c)) return scan_number();
    if (css_script_is_name_char(c)) return scan_name();
    // The character travels as the number, which fills the "0x%x" of the message.
    error(css_parse_unknown_character, tool::ustring(), uint32_t(c));
}

// Digits with at most one ".", then unit characters (letters, "%", "*", "#"); an "s" ends the
// token as a duration and is not kept.
int32_t css_script_compiler::scan_number() {
    token_text.push(*position++);
    bool dot = false;
    bool unit = false;
    while (position < source_end) {
        const char16_t c = *position;
        if (is_digit(c)) {
            token_text.push(c);
        } else if (c == u'.') {
            // Stopping before two dots keeps ranges apart: "1..5" gives the number 1, TOKEN_RANGE
            // and the number 5. A second single dot also ends the number, so "1.2.3" stops after
            // "1.2".
            if (dot || (source_end - position >= 2 && position[1] == u'.')) break;
            dot = true;
            token_text.push(c);
        } else if (c == u's') {
            // What was gathered before the "s" tells the durations apart: "2s" leaves "2" and
            // "200ms" leaves "200m".
            ++position;
            return TOKEN_DURATION;
        } else if (tool::iswalpha(c) || c == u'%' || c == u'*' || c == u'#') {
            unit = true;
            token_text.push(c);
        } else {
            break;
        }
        ++position;
    }
    return unit ? TOKEN_LENGTH : TOKEN_NUMBER;
}

int32_t css_script_name_token(tool::wchars text) {
    for (const token_text_entry& k : keywords)
        if (equals_text(text, k.text)) return k.code;
    return TOKEN_NAME;
}

int32_t css_script_compiler::scan_name() {
    // The first character is taken untested because next_token has already chosen this scanner for
    // it.
    token_text.push(*position++);
    while (position < source_end && css_script_is_name_char(*position))
        token_text.push(*position++);
    return css_script_name_token(tool::wchars(token_text.head(), token_text.size()));
}

// Starts behind the opening quote and consumes the closing one without keeping it. A text that
// ends early gives the characters gathered so far. A backslash turns n, r and t into control
// characters and keeps any other character as itself, so an escaped quote does not close the
// string.
void css_script_compiler::scan_string(char16_t closing) {
    while (position < source_end) {
        char16_t c = *position++;
        if (c == closing) return;
        if (c == u'\\') {
            if (position >= source_end) return;
            c = *position++;
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
            else if (c == u't')
                c = u'\t';
        }
        token_text.push(c);
    }
}

// A character literal leaves one character (or "^" and one character) in the token text: the
// text itself when it has at most one character, else the key code of a key name, else the
// second of exactly two characters (after the "^" of a text that starts with one), else only a
// NUL character.
void css_script_compiler::scan_char_literal() {
    scan_string(u'\'');
    if (token_text.size() < 2) return;
    tool::array<char16_t> text;
    // The swap leaves token_text empty for the result while the scanned characters stay readable.
    // For example, TAB leaves character 9, "^A" leaves "^A" and "ab" leaves "b".
    text.swap(token_text);
    if (text[0] == u'^') token_text.push(u'^');
    const int32_t key = css_script_key_constant(tool::wchars(text.head(), text.size()));
    if (key) {
        token_text.push(char16_t(key));
    } else if (text.size() == 2) {
        token_text.push(text[1]);
    } else {
        // Also removes a "^" that was pushed above.
        token_text.set_size(0);
        token_text.push(u'\0');
    }
}

// The raw text of a selector call: up to an unescaped "<" or the ")" that closes the call,
// nested parentheses counted; neither is consumed.
void css_script_compiler::scan_selector_text() {
    token_text.set_size(0);
    int nesting = 0;
    while (position < source_end) {
        char16_t c = *position;
        if (c == u'<') return;
        if (c == u')') {
            // In "a:not(b))" the first ")" brings the nesting back to 0 and is kept; the second
            // finds it at 0 and ends the text.
            if (nesting == 0) return;
            --nesting;
        } else if (c == u'(') {
            ++nesting;
        } else if (c == u'\\') {
            // The escaped character is pushed without passing the tests above, so an escaped "<"
            // does not end the text and an escaped parenthesis does not change the nesting.
            ++position;
            if (position >= source_end) return;
            c = *position;
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
            else if (c == u't')
                c = u'\t';
        }
        token_text.push(c);
        ++position;
    }
}

} // namespace html
