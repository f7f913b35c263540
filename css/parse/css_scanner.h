// The CSS scanner: the scan state over UTF-16 style-sheet text and its three token readers (rule
// heads and selectors, declaration names and block structure, property values and at-rule
// arguments), the raw read up to a delimiter and the block skipper of error recovery. The
// scanner never reports errors and never throws; it answers tk_error and its callers print the
// message from the token start to the position.
#pragma once

#include "core/tool_array.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"

#include <cstdint>

// Token codes. A punctuation character that forms a token by itself is answered as its own
// character code; white space read without skipping is 32.
enum css_token : int32_t {
    tk_error = -1,
    tk_end = 0,
    tk_space = 32,
    tk_name = 256,
    tk_hash = 257,
    tk_colon_name = 258,
    tk_double_colon_name = 259,
    tk_dot_name = 260,
    tk_at_name = 261,
    tk_string = 262,
    tk_integer = 263,
    tk_dimension = 264,
    tk_decimal = 265,
    tk_duration = 266,
    tk_resolution = 267,
    tk_tilde_equals = 268,
    tk_percent_equals = 269,
    tk_bar_equals = 270,
    tk_caret_equals = 271,
    tk_dollar_equals = 272,
    tk_star_equals = 273,
    tk_double_equals = 274,
    tk_url = 275,
    tk_calc = 276,
    tk_function = 277,
    tk_color = 278,
    tk_selector = 279,
    tk_important = 280,
};

// The scan state. The characters belong to the caller and must outlive the scanner; no
// character at or after the end is ever read. Lines count line feeds passed by white-space
// skipping, white-space tokens and comments, each once.
class css_scanner {
public:
    css_scanner(tool::slice<char16_t> text, const tool::string& source_name, int first_line);

    // The next token of a rule head or selector. With skip_space, white space and comments
    // before it are skipped; without, a white-space run is the token 32. With letters_only the
    // first token read, when it is a name, is the run of letters at the position (possibly
    // empty, then nothing is consumed); a skipped comment drops the mode.
    int next_token(bool skip_space, bool letters_only = false);
    // The next token of a declaration block: tk_end, one of , / : ; { }, a declaration name
    // (tk_name; "!" may follow its first character) or tk_error. Quotes start no string here.
    int next_declaration_token();
    // The next token of a property value or an at-rule argument: numbers with their units,
    // strings, hex colours, names, at-names, !important, and the bodies of url(), calc(),
    // rgb(), rgba() and selector(); any other name directly followed by "(" is tk_function
    // with the position after the "(".
    int next_value_token();
    // The raw text from the position up to the first character of the zero-terminated set,
    // which is passed over; without one the text runs to the end, where the position stops.
    // Nothing in it is interpreted and its line feeds are not counted.
    tool::slice<char16_t> text_up_to(const char16_t* delimiters);

    // The text of the last token (escapes resolved), as a slice of the scanner's buffer that
    // the next token overwrites, or as a string of its own.
    tool::slice<char16_t> token_text() const { return tool::slice<char16_t>(text_); }
    tool::ustring token_string() const { return tool::ustring(text_.head(), text_.size()); }
    // The text of the last token as a string shared with an equal one given before (kept in
    // slots by a hash of the text), so that a name a sheet repeats (class names, identifiers in
    // values) is one string. Names of selectors and names in values have slots of their own,
    // so that one kind does not push the other out.
    enum class shared_kind { selector_name, value_name };
    tool::ustring shared_token_string(shared_kind kind = shared_kind::selector_name);
    // The text of the last token in 8 bits, as tool::string narrows it; an ASCII text is shared
    // as shared_token_string shares (tag names of selectors), from slots of its own.
    tool::string shared_narrow_token();

    const char16_t* token_start() const { return token_start_; }
    const char16_t* position() const { return position_; }
    // Moves the position (a parser moves it back to the token start to read a token again).
    void set_position(const char16_t* p) { position_ = p; }
    const char16_t* start() const { return start_; }
    const char16_t* end() const { return end_; }
    int line() const { return line_; }
    const tool::string& source_name() const { return source_name_; }

private:
    // The character at the position, 0 at or past the end.
    char16_t current() const { return position_ < end_ ? *position_ : 0; }
    // Characters left from the position to the end.
    int64_t remaining() const { return position_ < end_ ? end_ - position_ : 0; }
    // Skips white space, counting line feeds; the first character after it, 0 at the end.
    char16_t skip_white_space();
    // At a "/": 0 when no comment starts here, 1 when one was skipped, 2 when an unterminated
    // block comment consumed the rest of the input.
    int skip_comment();
    // Reads name characters and escapes into the text. With first_is_name_start the first
    // character must start a name (a letter, "_", "-" or an escape); false when nothing could
    // be read as a name.
    bool scan_name(bool first_is_name_start);
    // Reads a declaration name: a name in which "!" may follow the first character.
    bool scan_declaration_name();
    // Reads the run of letters and escapes at the position (the letters-only name).
    void scan_letters();
    // Reads into the text the run of characters that the test accepts, each escape standing
    // for the character after its backslash. Every name is read through it (the test inlined:
    // it is asked of every character of every name).
    template <class Accepts>
    void scan_run(Accepts accepts);
    // Reads a string from the quote at the position; false when it is not closed.
    bool scan_string();
    // A number from its first character ("*", "+", "-", "." or a digit) with its unit prefix.
    int scan_number();
    // "#" and three to eight hex digits.
    int scan_hex_color();
    // After a name and its "(": the body of url(), calc(), rgb(), rgba() or selector(), or
    // tk_function for any other name.
    int scan_function();
    // After a failed token: passes over the character at which scanning stopped, unless it
    // ends a declaration or a block (";", "{", "}"), so that recovery still finds it.
    void pass_stop_character();

    tool::string source_name_;
    int line_;
    const char16_t* start_;
    const char16_t* end_;
    const char16_t* position_;
    const char16_t* token_start_;
    tool::array<char16_t> text_;
    // The strings shared_token_string gave, by kind and the hash of their text; made on first
    // use.
    tool::array<tool::ustring> shared_strings_[2];
    tool::array<tool::string> shared_narrow_strings_;
};

// Error recovery over declaration tokens: skips to the end of the block the scanner is in
// (inside true), or through the next block with everything before it (inside false), stopping
// early at a "}" that closes no block read here; quoted text is passed over whole. Answers the
// last token read: "}" or tk_end.
int css_skip_block(css_scanner& scanner, bool inside);
