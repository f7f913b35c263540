// The transition property: a whole-element transition kind, or per property the easing
// functions, durations and delays of the change in and out, and the sounds to play.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/html_style.h"
#include "css/values/keyword_values.h"

#include <cstdint>

namespace html {

// The kinds of a whole-element transition.
enum transition_kind_code : int32_t {
    transition_none = 0,
    transition_blend = 1,
    transition_slide = 2,
    transition_image = 3,
    transition_window_blend = 4,
    transition_window_slide_ltr = 5,
    transition_window_slide_rtl = 6,
    transition_window_slide_ttb = 7,
    transition_window_slide_btt = 8,
};

// A time that is not given while a spec is read (the smallest positive normal double).
using tool::UNDEFINED_DOUBLE;
// The units of a duration value (type 17, seconds).
constexpr uint32_t duration_value_units = 9;

// The property reader: the kind is set unset and the record released; one item that is no
// function is a kind, otherwise each item is a property transition or a sound, and an item
// that is neither is skipped.
void parse_transition(style& s, value_list items);
// A function value named after a property (other than transition) with at least two
// arguments, named or positional; false when the item cannot be read.
bool parse_property_transition(int& property_id, transition_spec& spec, const tool::value& v);
// sound(in: name, out: name); false when both names are empty.
bool parse_transition_sound(const tool::value& v, transition_sounds& sounds);
// The kind keywords in any ASCII case, the missing marker 0, inherit INHERIT_INT.
bool parse_transition_kind(int32_t& field, const tool::value& v);
// "none" for 0, the keyword of a kind, empty for others.
tool::ustring transition_kind_text(int32_t code);
// Seconds to whole milliseconds, truncated toward zero and held within 32 bits.
int32_t seconds_to_milliseconds(double seconds);

} // namespace html
