// Readers of presentational attribute texts shared by the document model, the element classes
// and the style code: integers, sizes, alignments, numbers, colours and lengths.
#pragma once

#include "core/tool_string.h"
#include "dom/html_length.h"

#include <cstdint>

// A size attribute's text ("10", "50%", "-50") read whole as an integer, negated when the text
// holds a "%" anywhere (a negative size means a percentage of its magnitude); 0x7FFFFFFF when
// the text is empty or not a number.
int32_t parse_size_attribute_ref(const tool::ustring& text);
// The same reading of an 8-bit text by its leading digits: 0x7FFFFFFF when empty, 0 without
// digits, saturated at the 32-bit limits.
int32_t parse_size_attribute(const tool::string& text);
// The decimal integer at the start of the text (white space and a sign allowed), saturated at
// the 32-bit limits, 0 without digits; -32768 for the empty text.
int32_t parse_int_attribute(const tool::string& text);
// The integer at the start of the text; 0x80000000 when empty or without one.
int32_t parse_int_or_undefined(const tool::ustring& text);
// The number at the start of the text; UNDEFINED_DOUBLE when empty or without one.
double parse_double_or_undefined(const tool::ustring& text);

// An alignment keyword in any case: left 1, center 2, right 3, justify 4, top 16, middle 32,
// bottom 48, auto 0, baseline 64, sub 112, super 128, text-top 80, text-bottom 96; 0 for
// "inherit" and any other text.
int parse_align_keyword(const tool::string& text);
// "top" 16, "center" and "middle" 32, "bottom" 48 in any case; 0 for any other text.
int parse_vertical_align_attribute(const tool::string& text);
// A horizontal alignment keyword, in any case: "left" 1, "center" 2, "right" 3, "justify" 4,
// "inherit" -1; 0 for any other text.
int parse_horizontal_align(const tool::ustring& text);

// The colour of an attribute text: NO_COLOR for empty or unreadable text, INHERIT_COLOR for
// the exact text "inherit".
uint32_t parse_color_attribute(const tool::ustring& text);
// The length text into the size value (unchanged when it is no length).
void parse_length_attribute(const tool::ustring& text, html::size_value& out);
