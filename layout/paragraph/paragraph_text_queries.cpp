// Questions about text positions: the character at a position, and where the caret may stop.
// A plain block holds no characters; a paragraph answers from its text.
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_element.h"

namespace html {

char16_t block::character_at(int position) const {
    (void)position;
    return 0;
}

bool block::is_text_char_at(int position) const {
    (void)position;
    return false;
}

bool block::is_rtl_char_at(view* v, int position) {
    (void)v;
    (void)position;
    return false;
}

bool block::is_caret_stop_at(int position) {
    return is_text_char_at(position);
}

bool block::is_rtl_caret_stop_at(view* v, int position) {
    return is_rtl_char_at(v, position);
}

// Out of range gives 0, while a placeholder comes back as its own private-use unit, so a nonzero
// result does not prove text; is_text_char_at tells the two apart.
char16_t para::character_at(int position) const {
    wchars t = text_slice();
    return position >= 0 && position < t.length ? t.start[position] : 0;
}

bool para::is_text_char_at(int position) const {
    wchars t = text_slice();
    return position >= 0 && position < t.length && !is_placeholder_char(t.start[position]);
}

bool para::is_rtl_char_at(view* v, int position) {
    if (!is_text_char_at(position)) return false;
    char16_t c = character_at(position);
    // These units are right-to-left whatever the style says; all others, digits and spaces too,
    // follow the paragraph's direction.
    if (c >= 0x0590 && c <= 0x07FF) return true;
    return resolved_style(this, v).chars.direction == direction_rtl;
}

bool para::is_caret_stop_at(int position) {
    wchars t = text_slice();
    // The end is a stop although no unit stands there: with 5 units, 5 is a stop and 6 is not, and
    // an empty paragraph still has position 0.
    if (position == t.length) return true;
    if (position < 0 || position > t.length) return false;
    if (!is_placeholder_char(t.start[position])) return true;
    tool::handle<block> child = node_at(position);
    return child && !child->is_inline();
}

bool para::is_rtl_caret_stop_at(view* v, int position) {
    // Text answers by direction; the end of the text and a non-inline child have none, so they
    // count as stops here too.
    if (is_text_char_at(position)) return is_rtl_char_at(v, position);
    return is_caret_stop_at(position);
}

} // namespace html
