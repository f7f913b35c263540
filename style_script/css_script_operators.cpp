// The operators of the CSS script for every mix of operand types, the built-in functions of
// bare calls and the string methods. Integer arithmetic wraps at 32 bits and conversions of
// doubles to integers saturate, so no operand mix has undefined behaviour.
#include "style_script/css_script_operators.h"

#include "core/tool_geometry.h"
#include "core/tool_unicode.h"
#include "platform/kernel32/kernel32_time.h"
#include "style_script/css_script_code.h"
#include "style_script/css_script_value.h"

#include <cmath>

namespace html {

namespace {

using tool::value;

// Evaluates operators, built-in functions and string methods on dynamically typed values. An
// operator tests the operand types in a fixed order and the first match decides the type of the
// result, so moving a test changes what scripts compute. Operands that must become pixels go
// through pixels_of, which needs the frame for the conversion and for raising its error. Calls
// enter through css_script_call, which chooses between string methods, built-in functions and the
// object's own methods. Failure shows in three ways: a raised run-time error, a plain value() for
// a zero divisor, or false for a call that was not handled.
bool is_string(const value& v) {
    return v.type() == tool::type_string;
}
bool is_float(const value& v) {
    return v.type() == tool::type_float;
}
bool is_int(const value& v) {
    return v.type() == tool::type_integer;
}
bool is_length(const value& v) {
    return v.type() == tool::type_length;
}
bool is_length_in(const value& v, uint32_t unit) {
    return is_length(v) && v.units() == unit;
}

// Takes the low 32 bits of the payload as a signed number, without any conversion; for a length
// that is the number in its own unit.
int32_t payload_of(const value& v) {
    return int32_t(uint32_t(v.payload_bits()));
}
double float_of(const value& v) {
    return v.get_double(0.0);
}
int32_t int_of(const value& v) {
    return v.get_int(0);
}
tool::ustring text_of(const value& v) {
    return v.to_string();
}

// Unsigned arithmetic wraps by definition, where signed overflow would be undefined: 2147483647
// plus 1 gives -2147483648.
int32_t wrap_add(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
int32_t wrap_sub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
int32_t wrap_mul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
// The smallest integer has no positive counterpart and comes back unchanged.
int32_t wrap_neg(int32_t a) {
    return int32_t(0u - uint32_t(a));
}
// Truncating division and remainder with a non-zero divisor; the smallest integer divided by
// -1 wraps to itself (and leaves no remainder) instead of trapping.
int32_t wrap_div(int32_t a, int32_t b) {
    return b == -1 ? wrap_neg(a) : a / b;
}
int32_t wrap_rem(int32_t a, int32_t b) {
    return b == -1 ? 0 : a % b;
}

int32_t saturate(double d) {
    return tool::saturate_to_int32(d);
}

// A fractional part of at least one half rounds up, otherwise the number is truncated.
int32_t round_half_up(double d) {
    // For a negative number the difference is never positive, so it is always truncated: 2.5
    // becomes 3, but -2.7 becomes -2.
    const double whole = std::trunc(d);
    return saturate(d - whole >= 0.5 ? whole + 1 : whole);
}

value px(int32_t n) {
    return value::make_length(n, tool::unit_px);
}

// Gives a usable number or raises the error, so callers need no check. In a mixed operation the
// operand that is not a length comes through here too, and css_script_to_pixels decides what it is
// worth.
int32_t pixels_of(const css_script_frame& frame, const value& v) {
    int32_t pixels = 0;
    if (!css_script_to_pixels(frame, v, pixels)) css_script_error(frame, css_error_bad_length_unit);
    return pixels;
}

// Texts by their UTF-16 units, a proper prefix first.
int compare_units(const tool::ustring& a, const tool::ustring& b) {
    // The comparison follows code units and knows no language rules: "Z" comes before "a", and
    // "ab" before "abc".
    const int n = a.length() < b.length() ? a.length() : b.length();
    const char16_t* p = a.c_str();
    const char16_t* q = b.c_str();
    for (int i = 0; i < n; ++i)
        if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    return a.length() < b.length() ? -1 : a.length() > b.length() ? 1 : 0;
}

// The order of two texts in the user's default locale: -1, 0 or 1.
int compare_text_user_locale(const tool::ustring& a, const tool::ustring& b, bool ignore_case) {
    const int order = CompareStringW(LOCALE_USER_DEFAULT, ignore_case ? NORM_IGNORECASE : 0,
                                     a.c_str(), a.length(), b.c_str(), b.length());
    // Only bad parameters fail, which two live texts never are; code units decide then.
    if (order == 0) return compare_units(a, b);
    // CompareStringW answers 1, 2 or 3 for less, equal and greater; subtracting CSTR_EQUAL, which
    // is 2, gives -1, 0 or 1.
    return order - CSTR_EQUAL;
}

} // namespace

// A string on either side makes the sum a concatenation, then a float wins, then a length, then an
// integer. A float plus a length is therefore a float, whereas css_script_subtract tests lengths
// first and gives pixels.
value css_script_add(const css_script_frame& frame, const value& left, const value& right) {
    if (is_string(left) || is_string(right))
        return value::make_string(text_of(left) + text_of(right));
    if (is_float(left) || is_float(right))
        return value::make_float(float_of(left) + float_of(right));
    if (is_length(left)) {
        // Two percentages of the same kind are added in their own unit, with nothing to measure
        // them against: 20% and 30% give 50%. A percentage with any other length goes on to the
        // pixel sum below.
        if (is_length_in(left, tool::unit_double_percent) &&
            is_length_in(right, tool::unit_double_percent))
            return value::make_length(wrap_add(payload_of(left), payload_of(right)),
                                      tool::unit_double_percent);
        if (is_length_in(left, tool::unit_percent) && is_length_in(right, tool::unit_percent))
            return value::make_length(wrap_add(payload_of(left), payload_of(right)),
                                      tool::unit_percent);
    }
    if (is_length(left) || is_length(right)) {
        // Separate statements fix the order of the conversions, so if both operands fail, the
        // error comes from the left one.
        const int32_t a = pixels_of(frame, left);
        const int32_t b = pixels_of(frame, right);
        return px(wrap_add(a, b));
    }
    if (is_int(left) || is_int(right))
        return value::make_int(wrap_add(int_of(left), int_of(right)));
    // Reached when neither operand is a string, float, length or integer, such as two booleans.
    // They are joined as text, where the other arithmetic operators on two operands raise an
    // error.
    return value::make_string(text_of(left) + text_of(right));
}

// Strings have no test of their own here: next to a number they are converted by float_of or
// int_of, and two strings end in the error.
value css_script_subtract(const css_script_frame& frame, const value& left, const value& right) {
    if (is_length(left)) {
        if (is_length_in(left, tool::unit_double_percent) &&
            is_length_in(right, tool::unit_double_percent))
            return value::make_length(wrap_sub(payload_of(left), payload_of(right)),
                                      tool::unit_double_percent);
        if (is_length_in(left, tool::unit_percent) && is_length_in(right, tool::unit_percent))
            return value::make_length(wrap_sub(payload_of(left), payload_of(right)),
                                      tool::unit_percent);
    }
    if (is_length(left) || is_length(right)) {
        const int32_t a = pixels_of(frame, left);
        const int32_t b = pixels_of(frame, right);
        return px(wrap_sub(a, b));
    }
    if (is_float(left) || is_float(right))
        return value::make_float(float_of(left) - float_of(right));
    if (is_int(left) || is_int(right))
        return value::make_int(wrap_sub(int_of(left), int_of(right)));
    css_script_error(frame, css_error_not_a_number);
}

value css_script_multiply(const css_script_frame& frame, const value& left, const value& right) {
    // A percentage acts as a factor: 50% times 8 calls this function again with 0.5 and 8 and
    // gives the float 4.0. Each such call replaces one percentage, so the recursion ends after two
    // at most.
    if (is_length_in(left, tool::unit_percent))
        return css_script_multiply(frame, value::make_float(payload_of(left) / 100.0), right);
    if (is_length_in(right, tool::unit_percent))
        return css_script_multiply(frame, left, value::make_float(payload_of(right) / 100.0));
    // An integer or float factor keeps the unit; any other right operand falls through to the
    // pixel product. With a float the result is rounded, so 3 times 1.5 is 4.5 and becomes 5.
    if (is_length_in(left, tool::unit_double_percent)) {
        if (is_int(right))
            return value::make_length(wrap_mul(payload_of(left), int_of(right)),
                                      tool::unit_double_percent);
        if (is_float(right))
            return value::make_length(round_half_up(payload_of(left) * float_of(right)),
                                      tool::unit_double_percent);
    }
    if (is_length(left) || is_length(right)) {
        const int32_t a = pixels_of(frame, left);
        const int32_t b = pixels_of(frame, right);
        return px(wrap_mul(a, b));
    }
    if (is_float(left) || is_float(right))
        return value::make_float(float_of(left) * float_of(right));
    if (is_int(left) || is_int(right))
        return value::make_int(wrap_mul(int_of(left), int_of(right)));
    css_script_error(frame, css_error_not_a_number);
}

// A zero divisor gives value() and no error, and it also keeps wrap_div from dividing by zero.
value css_script_divide(const css_script_frame& frame, const value& left, const value& right) {
    if (is_length_in(left, tool::unit_double_percent)) {
        if (is_int(right) && int_of(right) != 0)
            return value::make_length(wrap_div(payload_of(left), int_of(right)),
                                      tool::unit_double_percent);
        if (is_float(right) && float_of(right) != 0.0)
            return value::make_length(saturate(payload_of(left) / float_of(right)),
                                      tool::unit_double_percent);
    }
    if (is_length(left)) {
        // The conversion comes before the test for zero, so a bad unit raises its error even when
        // the divisor is zero. A double percentage divided by zero also arrives here.
        const int32_t pixels = pixels_of(frame, left);
        const double d = float_of(right);
        if (d == 0.0) return value();
        return px(saturate(pixels / d));
    }
    if (is_float(left) || is_float(right)) {
        const double d = float_of(right);
        if (d == 0.0) return value();
        return value::make_float(float_of(left) / d);
    }
    if (is_int(left) || is_int(right)) {
        const int32_t r = int_of(right);
        if (r == 0) return value();
        // Two integers give an integer, cut toward zero: 7 by 2 is 3 and -7 by 2 is -3.
        return value::make_int(wrap_div(int_of(left), r));
    }
    css_script_error(frame, css_error_not_a_number);
}

value css_script_remainder(const css_script_frame& frame, const value& left, const value& right) {
    if (is_length(left)) {
        const int32_t pixels = pixels_of(frame, left);
        // The divisor of a length is read as an integer, even when it is a float; a length of 10
        // pixels and the divisor 3 leave 1 pixel.
        const int32_t r = int_of(right);
        if (r == 0) return value();
        return px(wrap_rem(pixels, r));
    }
    if (is_float(left) || is_float(right)) {
        const double d = float_of(right);
        if (d == 0.0) return value();
        // The result takes the sign of the left operand, as it does for integers: -7.5 and 2 leave
        // -1.5.
        return value::make_float(std::fmod(float_of(left), d));
    }
    if (is_int(left) || is_int(right)) {
        const int32_t r = int_of(right);
        if (r == 0) return value();
        return value::make_int(wrap_rem(int_of(left), r));
    }
    css_script_error(frame, css_error_not_a_number);
}

value css_script_power(const css_script_frame& frame, const value& left, const value& right) {
    if (is_float(left) || is_float(right))
        return value::make_float(std::pow(float_of(left), float_of(right)));
    // The power is computed in doubles and then limited, so it does not wrap as a product does: 2
    // to the power 31 gives 2147483647.
    if (is_int(left) || is_int(right))
        return value::make_int(saturate(std::pow(double(int_of(left)), double(int_of(right)))));
    css_script_error(frame, css_error_not_a_number);
}

// Takes no frame and so raises no run-time error; an operand that is neither float nor integer
// goes through int_of.
value css_script_negate(const value& v) {
    if (is_float(v)) return value::make_float(-float_of(v));
    if (is_int(v)) return value::make_int(wrap_neg(payload_of(v)));
    return value::make_int(wrap_neg(int_of(v)));
}

value css_script_not(const value& v) {
    switch (v.type()) {
    case tool::type_boolean:
        return value::make_bool(payload_of(v) == 0);
    case tool::type_float:
        // Zero of either sign negates to true. NaN equals nothing, so it counts as a true operand
        // and negates to false.
        return value::make_bool(float_of(v) == 0.0);
    case tool::type_integer:
        return value::make_bool(payload_of(v) == 0);
    case tool::type_string:
        return value::make_bool(v.get_chars().length == 0);
    default:
        return value::make_bool(!v.get_bool(false));
    }
}

// Works in two steps: the operand types decide how order or equal is found, then the opcode reads
// one of them. An undefined operand gives value() for every opcode, even OP_EQ, and not a boolean.
value css_script_compare(int opcode, const value& left, const value& right) {
    if (left.is_undefined() || right.is_undefined()) return value();
    int order = 0; // -1, 0 or 1; 2 for unordered floats (NaN)
    bool equal = false;
    const bool ordering = opcode != OP_EQ && opcode != OP_NE;
    if (is_float(left) || is_float(right)) {
        const double a = float_of(left);
        const double b = float_of(right);
        // With NaN all three tests fail and order becomes 2, which no ordering opcode accepts, so
        // all four answer false. equal is false as well, so OP_NE answers true.
        order = a < b ? -1 : a > b ? 1 : a == b ? 0 : 2;
        equal = a == b;
    } else if (ordering) {
        // Text order applies only when no operand is an integer and at least one is a string. "10"
        // is therefore less than "9", because the unit "1" comes before "9".
        if (is_int(left) || is_int(right) || (!is_string(left) && !is_string(right))) {
            const int32_t a = int_of(left);
            const int32_t b = int_of(right);
            order = a < b ? -1 : a > b ? 1 : 0;
        } else {
            order = compare_units(text_of(left), text_of(right));
        }
    } else if (is_int(left) || is_int(right)) {
        equal = int_of(left) == int_of(right);
    } else if (is_string(left) || is_string(right)) {
        equal = text_of(left) == text_of(right);
    } else {
        equal = left == right;
    }
    switch (opcode) {
    case OP_LT:
        return value::make_bool(order == -1);
    case OP_LE:
        return value::make_bool(order == -1 || order == 0);
    case OP_GT:
        return value::make_bool(order == 1);
    case OP_GE:
        return value::make_bool(order == 1 || order == 0);
    case OP_EQ:
        return value::make_bool(equal);
    // OP_NE has no case of its own; an opcode without a case would be answered as OP_NE too.
    default:
        return value::make_bool(!equal);
    }
}

// Converts the operands as css_script_compare does for its ordering opcodes, but answers a plain
// bool and does not single out undefined values. With NaN it is false in both directions, so min
// and max keep the value they already hold.
bool css_script_less(const value& a, const value& b) {
    if (is_float(a) || is_float(b)) return float_of(a) < float_of(b);
    if (!is_int(a) && !is_int(b) && (is_string(a) || is_string(b)))
        return compare_units(text_of(a), text_of(b)) < 0;
    return int_of(a) < int_of(b);
}

// False means that the symbol is no built-in function, which lets css_script_call go on to the
// object's own method. A known function answers true or raises the argument count error.
bool css_script_builtin(const css_script_frame& frame, int32_t symbol, int argc, const value* argv,
                        value& out) {
    switch (symbol) {
    case sym_length:
        if (argc == 0)
            out = px(0);
        else if (is_string(argv[0]))
            out = value::parse_length(argv[0].get_string());
        else
            out = px(int_of(argv[0]));
        return true;
    case sym_int: {
        // A length that cannot be converted to pixels falls back to int_of instead of raising an
        // error.
        int32_t pixels = 0;
        if (argc == 0)
            out = value::make_int(0);
        else if (is_length(argv[0]) && css_script_to_pixels(frame, argv[0], pixels))
            out = value::make_int(pixels);
        else
            out = value::make_int(int_of(argv[0]));
        return true;
    }
    case sym_float:
        out = value::make_float(argc == 0 ? 0.0 : float_of(argv[0]));
        return true;
    case sym_min:
    case sym_max: {
        if (argc == 0) {
            out.clear();
            return true;
        }
        // One pass finds the first value that no later value orders before (after, for max).
        int best = 0;
        // For max the operands are swapped and the test is not negated, so among equal values the
        // earlier one stays: for the values 3, 1, 1 min settles on the second and keeps it.
        for (int i = 1; i < argc; ++i)
            if (symbol == sym_min ? css_script_less(argv[i], argv[best])
                                  : css_script_less(argv[best], argv[i]))
                best = i;
        out = argv[best];
        return true;
    }
    case sym_limit: {
        // Two arguments mean a lower bound alone, so the larger one is the result: 3 and 5 give 5.
        if (argc == 2) {
            out = css_script_less(argv[0], argv[1]) ? argv[1] : argv[0];
            return true;
        }
        if (argc != 3) css_script_error(frame, css_error_argument_count);
        const value* result = &argv[0];
        // The arguments are the value, the lower and the upper bound. The lower bound is applied
        // last and wins when the bounds cross: 5 with 8 and 2 first becomes 2, then 8.
        if (css_script_less(argv[2], *result)) result = &argv[2];
        if (css_script_less(*result, argv[1])) result = &argv[1];
        out = *result;
        return true;
    }
    case sym_rgb:
    case sym_rgba: {
        if (argc != (symbol == sym_rgb ? 3 : 4)) css_script_error(frame, css_error_argument_count);
        // The first argument fills the lowest byte and the third the highest of the three: 1, 2, 3
        // give 0x030201. The mask keeps each in its own byte, so 256 becomes 0.
        uint32_t color = (uint32_t(int_of(argv[2])) & 255) << 16 |
                         (uint32_t(int_of(argv[1])) & 255) << 8 | (uint32_t(int_of(argv[0])) & 255);
        if (symbol == sym_rgba) {
            // Alpha runs from 0.0 (transparent) to 1.0 (opaque); values outside are clamped so
            // that they cannot wrap into the other bytes.
            double alpha = float_of(argv[3]);
            // NaN needs its own test because it would pass both range tests, and converting it to
            // an integer is undefined.
            alpha = std::isnan(alpha) ? 0.0 : alpha < 0.0 ? 0.0 : alpha > 1.0 ? 1.0 : alpha;
            // The top byte holds the inverse of alpha: 1.0 gives 0, 0.0 gives 255, and 0.5 is cut
            // from 127.5 to 127 and gives 128. The three-argument form leaves this byte 0, which
            // means opaque.
            color |= uint32_t(255 - int32_t(alpha * 255.0)) << 24;
        }
        out = value::make_color(color);
        return true;
    }
    case sym_pixels: {
        int32_t pixels = 0;
        // A failed conversion gives 0 here and no error, whatever the call may have written to
        // pixels.
        if (argc > 0 && !css_script_to_pixels(frame, argv[0], pixels)) pixels = 0;
        out = value::make_int(pixels);
        return true;
    }
    default:
        return false;
    }
}

bool css_script_string_method(int32_t symbol, const tool::ustring& text, int argc,
                              const value* argv, value& out) {
    switch (symbol) {
    case sym_to_upper: {
        // The case change works on a copy, since text is the caller's constant string.
        tool::ustring changed(text);
        out = value::make_string(changed.to_upper());
        return true;
    }
    case sym_to_lower: {
        tool::ustring changed(text);
        out = value::make_string(changed.to_lower());
        return true;
    }
    case sym_substr: {
        const int length = text.length();
        int start = argc > 0 ? int_of(argv[0]) : 0;
        int count = argc > 1 ? int_of(argv[1]) : -1;
        // start is clamped first because the count is limited by what remains behind it. For
        // "abcdef" with 4 and 10, two characters remain and the result is "ef". A negative or
        // absent count takes the rest. Comparing with length - start avoids a sum that could
        // overflow.
        start = start < 0 ? 0 : start > length ? length : start;
        if (count < 0 || count > length - start) count = length - start;
        out = value::make_string(text.substr(start, count));
        return true;
    }
    case sym_compare: {
        // A missing argument or one that is not a string is answered like an unknown method. Case
        // is ignored only for a boolean true; the number 1 does not switch it on.
        if (argc < 1 || !is_string(argv[0])) return false;
        const bool ignore_case =
            argc > 1 && argv[1].type() == tool::type_boolean && payload_of(argv[1]) != 0;
        out = value::make_int(compare_text_user_locale(text, argv[0].get_string(), ignore_case));
        return true;
    }
    default:
        return false;
    }
}

bool css_script_call(const css_script_frame& frame, int32_t symbol, const value& callee, int argc,
                     const value* argv, value& out) {
    // A string callee ends here: neither the built-in functions nor an object are tried for it.
    if (is_string(callee))
        return css_script_string_method(symbol, callee.get_string(), argc, argv, out);
    css_script_object* object = css_script_value::object_of(callee);
    if (!object) return false;
    // Built-in functions are tried only when the callee is the frame's own context object, and
    // there they come before a method of the same name. On any other object a name such as min
    // goes straight to call_method.
    if (object == frame.context.ptr() && css_script_builtin(frame, symbol, argc, argv, out))
        return true;
    // The local string keeps the characters alive while call_method works with the slice that
    // points into them.
    const tool::ustring name = css_script_symbols::name(symbol);
    return object->call_method(tool::wchars(name.c_str(), name.length()), argc, argv, out);
}

} // namespace html
