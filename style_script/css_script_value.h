// The values of the CSS script: tool::value with meanings of its own for the cancel value,
// script functions, ranges, durations and colours; truth and conversion to pixels.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_value.h"
#include "style_script/css_script_object.h"

#include <cstdint>

namespace html {

class css_script_code;
class css_script_activation;
struct css_script_frame;

// Units that mark the script's own kinds of values.
constexpr uint32_t css_script_cancel_units = 0xAFED;   // on a null value (type 1)
constexpr uint32_t css_script_function_units = 0xF000; // on a counted object (type 15)
constexpr uint32_t css_script_duration_units = 9;      // on a second double (type 17): seconds

// The script's value record is tool::value itself; these are its object operations.
namespace css_script_value {

// An object value (type 14) holding one reference to the object; undefined for null.
tool::value from_object(css_script_object* object);
// Clears v, then makes it an object value of the object.
void assign_object(tool::value& v, css_script_object* object);
// The run-time object of an object value; null for every other value.
css_script_object* object_of(const tool::value& v);

} // namespace css_script_value

// The cancel value: type 1, units 0xAFED, payload 0.
tool::value css_script_cancel_value();
bool css_script_is_cancel(const tool::value& v);
// An integer range (type 16): the first bound in the high 32 bits, the last in the low ones.
tool::value css_script_make_range(int32_t first, int32_t last);
// The bounds of a range value; false for other values.
[[nodiscard]] bool css_script_range_bounds(const tool::value& v, int32_t& first, int32_t& last);
// A duration (type 17, units 9) of a number of seconds.
tool::value css_script_make_duration(double seconds);

// A script function: an entry into the byte code of the code it was made from, and the
// activation that was innermost when it was made (null for the top level of a run). The
// function keeps its code, so calling it from anywhere runs the right byte code.
class css_script_function : public tool::resource {
public:
    css_script_function(css_script_code* code, uint32_t entry, css_script_activation* defining);
    ~css_script_function() override;

    // Dropping a reference to a function whose defining activation outlived its run may leave
    // an unreachable cycle through that activation's locals: it is looked for and broken.
    LONG release() override;

    // A function value (type 15, units 0xF000) holding one reference to the function.
    static tool::value make(css_script_function* function);
    // The function of a function value; null for every other value.
    static css_script_function* of(const tool::value& v);
    // The number of local slots of the function (the operand of the ENTER at its entry): its
    // parameters and every further name its body assigns; 0 for values that are no functions.
    static uint32_t slot_count(const tool::value& v);

    tool::handle<css_script_code> code;
    uint32_t entry;
    tool::handle<css_script_activation> defining;
};

// Truth of a value in conditions: undefined, null (the cancel value too), a zero integer,
// bool or float, and an object that says so are false; everything else is true.
bool css_script_truth(const tool::value& v);

// Pixels of a value: integers as they are, floats truncated, lengths by their unit at 96 pixels
// per inch (dip by the screen's pixels per inch; em, ex and percent asked of the frame's self
// object); other types give 0. False for a length without pixels (flex, "#" and unknown units,
// or a relative unit that self cannot answer). Results beyond 32 bits saturate.
[[nodiscard]] bool css_script_to_pixels(const css_script_frame& frame, const tool::value& v,
                                        int32_t& pixels);

} // namespace html
