// The named easing functions of transitions and of the CSS script's "morph", and morphing of
// values between two ends.
#pragma once

#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/style_script_services.h"

#include <cstdint>

namespace html {

// easing_function and easing_functions (by a name's string): css/style_script_services.h.
// The same look-up of a name's characters.
easing_function easing_functions(tool::wchars name);
// The number of named functions (37).
int easing_function_count();

// The value between from and to at the current time of an animation running from start to end
// (milliseconds of the animation clock, compared by wrapping differences), shaped by the named
// easing. Progress is kept within [0, 1]. A length end gives a length in its unit (the from
// end's unit first; numbers are taken in their own units, unconverted); two colours and all
// other failures (unknown name, end not after start) give undefined; otherwise a float.
tool::value css_script_morph(const tool::ustring& easing, const tool::value& from,
                             const tool::value& to, uint32_t start, uint32_t current, uint32_t end);

} // namespace html
