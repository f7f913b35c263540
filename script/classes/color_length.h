// Colours and lengths in scripts: the print handlers of their type records, their source forms
// (the literal syntax that reads back as the same value), and the built-in classes `Color` and
// `Length` with the global unit functions (px, em, ..., color, length). The print handlers of
// their type records are declared with the records (script/vm/handlers.h).
#pragma once

#include "script/vm/native.h"
#include "script/vm/type_record.h"

namespace qrl {

// "color(r,g,b)" for an opaque colour, else "color(r,g,b,opacity)" with the opacity
// (255 - TT) / 255 written by "%f". This is also the colour's source form.
[[nodiscard]] bool write_color_source(stream& out, value color);
// The source form of a length: "em(1.500)" (three fraction digits) for em, ex, in, cm, mm, pt,
// pc and dip; "px(3)", "pr(50)", "flex(2)" for the whole units; "{not a length unit}" for any
// other unit code.
[[nodiscard]] bool write_length_source(stream& out, value length);

// Construction steps: the classes (class objects with their members) and the unit functions.
void create_color_class(VM& vm);
void create_length_class(VM& vm);
void create_unit_functions(VM& vm);
// The native of `Color.rgba`, which other classes serve as their own method too.
native_function color_rgba_function();

} // namespace qrl
