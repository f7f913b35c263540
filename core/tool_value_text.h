// The text forms of tool::value: a reader of JSON and its extensions (names, comments, hex and
// octal numbers, currency, dates, colours, parenthesised text), the JSON-like and assignment
// writers, the modes of the host's string conversions, and the option-list reader.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "core/tool_value.h"

namespace tool {

namespace xjson {

// Raised inside the reader for a token that cannot start a value, a map key without ":", a
// token that may not follow an item, or nesting deeper than value_max_depth. Holds the text
// and the position (UTF-16 units from its start) where the offending token starts; when the
// text ends too early, where the last token starts. The position is always inside the text.
// The reader's entry points catch it; nothing outside them sees it.
struct parse_error {
    const char16_t* text;
    int position;
};

} // namespace xjson

// Whether a value text is the whole value, or (for a map) only its pairs, without braces.
enum class map_text { whole, body };
// The plain JSON-like form, or the extended one: bare symbols, "0d" dates and "$" currency.
enum class text_form { plain, extended };

// Reads one value from the first token of (units, count); text after it is ignored. With
// map_text::body reads the pairs of a map without its braces ("a: 1, b: 2"). An empty text,
// or one of white space and comments only, gives undefined. On an error the result is
// undefined and count becomes the position of the error (count is unchanged otherwise).
value value_from_text(const char16_t* units, int& count, map_text body = map_text::whole);

// The JSON-like writer. With map_text::body a map at the top is written as its pairs only.
// integers chooses how integers are written (the host's unsigned mode).
ustring value_to_text(const value& v, text_form form, map_text body = map_text::whole,
                      integer_text integers = integer_text::signed_decimal);
// The assignment-style writer: arrays and maps in braces, one item per line, map pairs as
// "[key]\t=item".
ustring value_to_text_assignments(const value& v);

// The modes of the host's text conversions.
// ValueFromString: 0 guesses the value from the text (value::from_string); 1 and 3 read one
// value; 2 reads the pairs of a map. 1 to 3 answer the text length minus the error position
// (0 when the text was read without error, never 0 after an error); 0 answers 0; any other
// mode reads nothing and answers the length. A negative length counts as 0.
int value_from_string_mode(value& v, const char16_t* units, int length, unsigned mode);
// ValueToString: the value becomes a string (units 0) holding its text: 0 the plain text
// (value::to_string), 1 the JSON-like text, 2 the same with a map as its pairs, 3 the
// extended text, 4 the JSON-like text with integers as unsigned 32-bit numbers, 5 the
// assignment text; any other mode the empty string.
void value_to_string_mode(value& v, unsigned mode);

// Reads "name: value; name: 'quoted value'; ..." into options (8-bit names, UTF-16 values; a
// repeated name replaces the earlier value). False when a token stands where a name, ":" or a
// value belongs (the entries read before it stay); true at the end of the text.
[[nodiscard]] bool parse_option_list(const ustring& text, dictionary<string, ustring>& options);

} // namespace tool
