// The plain-text form of what a visitor walks, for the editors' script methods: its text (line
// breaks as CR LF, a CR LF after each line block), the text's offsets of two positions and the
// positions of two offsets, and the text as UTF-8 without block breaks.
#pragma once

#include "core/tool_array.h"
#include "richdoc/rich_visitor.h"

#include <cstdint>

namespace rubric {

// P, TEXT, LI and H1 to H6: blocks whose end is a line break of the plain text.
bool is_line_block_tag(const node* n);

// The text: every character (a line feed or carriage return as CR LF), CR LF after every line
// block, the last CR LF dropped. out stays zero-terminated beyond its length.
void collect_plain_text(visitor& v, tool::array<char16_t>& out);
// The text's offsets (UTF-16 units) of the two positions; false when the walk ends before it
// met both.
bool plain_text_offsets(visitor& v, const bookmark& b1, const bookmark& b2, int& o1, int& o2);
// The caret positions at the two offsets, each the first caret position that stands at its
// offset; an offset past the text gives the last caret position. False when the first has
// none.
bool positions_at_offsets(visitor& v, int o1, int o2, bookmark& b1, bookmark& b2);
// Every character as UTF-8 (a line feed or carriage return as CR LF), no break at block ends;
// a zero byte after the last, not counted.
void collect_plain_text_utf8(visitor& v, tool::array<uint8_t>& out);

} // namespace rubric
