// The argument parser of native methods: one letter of the argument format per slot of the
// running call's argument frame (slot 1 is `this`, slot 2 the class slot), each storing into
// the next out address(es).
//
//   *   anything, skipped              V   any value (value*)
//   V=  a value of the given type, a type based on it or a native type derived from it
//       (value*, then the expected const type_record*)
//   B   anything: false for `false`, true for every other value (bool*)
//   C   Color or Integer: the colour (uint32_t*)
//   d D Integer or Float (double*)         f F  Integer or Float (float*)
//   I   Integer, Float (truncated), `true`, `false` (int32_t*)
//   i l Integer (int32_t*)    s  Integer (int16_t*)    c  Integer (int8_t*)
//   L   symbol: its index (uint32_t*)
//   S   String: its characters (const char16_t**); S# also the length (then int32_t*)
//   P=  an instance of the given native type or one derived from it: its native pointer
//       (void**, then the expected const type_record*)
//   |   every following letter is optional
// A `?` after V, P or S accepts `undefined` and stores a zero value.
#include "script/vm/native.h"

#include "core/tool_geometry.h"
#include "script/vm/members.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>

namespace qrl {

namespace {

float to_single(double d) {
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return float(d);
}

bool is_slot_letter(char c) {
    switch (c) {
    case '*':
    case 'V':
    case 'B':
    case 'C':
    case 'd':
    case 'D':
    case 'f':
    case 'F':
    case 'I':
    case 'i':
    case 'l':
    case 's':
    case 'c':
    case 'L':
    case 'S':
    case 'P':
        return true;
    default:
        return false;
    }
}

} // namespace

int VM::parse_arguments(const char* format, ...) {
    va_list out;
    va_start(out, format);
    int count = arguments.count;
    // Natives may read a string's units up to the zero unit: an argument that lacks it gets a
    // buffer of its own before any address is handed out.
    for (int i = 1; i <= count; ++i) {
        value v = argument(i);
        if (is_string(v) && !string_terminated(object_of<string_layout>(v)))
            unshare_string(*this, v);
    }
    int slot = 1;
    int letters = 0;
    bool optional = false;
    const char* p = format;
    // Ends the walk early: the remaining slot letters still count as not matched.
    auto remaining_letters = [](const char* q) {
        int n = 0;
        for (; *q; ++q)
            if (is_slot_letter(*q)) ++n;
        return n;
    };
    struct va_end_guard {
        va_list& list;
        ~va_end_guard() { va_end(list); }
    } guard{out};

    while (*p) {
        char letter = *p++;
        if (letter == '|') {
            optional = true;
            continue;
        }
        if (!is_slot_letter(letter)) raise_error(qrl_error::bad_parse_code);
        bool typed = false, with_length = false, or_undefined = false;
        for (;; ++p) {
            if (*p == '=' && (letter == 'V' || letter == 'P'))
                typed = true;
            else if (*p == '#' && letter == 'S')
                with_length = true;
            else if (*p == '?' && (letter == 'V' || letter == 'P' || letter == 'S'))
                or_undefined = true;
            else
                break;
        }
        ++letters;
        if (slot > count) {
            if (!optional) raise_bad_argument_count();
            letters += remaining_letters(p);
            break;
        }
        value v = argument(slot++);
        switch (letter) {
        case '*':
            break;
        case 'V': {
            value* target = va_arg(out, value*);
            const type_record* expected = typed ? va_arg(out, const type_record*) : nullptr;
            if (or_undefined && v == undefined_value) {
                *target = null_reference;
                break;
            }
            if (typed && !type_derives_from(class_of(v), expected))
                raise_expected_type(v, expected ? expected->name : "");
            *target = v;
            break;
        }
        case 'P': {
            void** target = va_arg(out, void**);
            const type_record* expected = typed ? va_arg(out, const type_record*) : nullptr;
            if (or_undefined && v == undefined_value) {
                *target = nullptr;
                break;
            }
            if (!is_native_class_instance(v) ||
                (typed && !type_derives_from(class_of(v), expected)))
                raise_expected_type(v, expected ? expected->name : "native object");
            *target = object_of<native_instance_layout>(v)->native_pointer();
            break;
        }
        case 'B':
            *va_arg(out, bool*) = v != false_value;
            break;
        case 'C':
            if (!is_color(v) && !is_integer(v)) raise_expected_type(v, "color");
            *va_arg(out, uint32_t*) = v.low();
            break;
        case 'd':
        case 'D':
            if (!is_integer(v) && !is_float(v)) raise_expected_type(v, "float");
            *va_arg(out, double*) = is_integer(v) ? double(integer_of(v)) : float_of(v);
            break;
        case 'f':
        case 'F':
            if (!is_integer(v) && !is_float(v)) raise_expected_type(v, "float");
            *va_arg(out, float*) = is_integer(v) ? float(integer_of(v)) : to_single(float_of(v));
            break;
        case 'I': {
            int32_t n;
            if (is_integer(v))
                n = integer_of(v);
            else if (is_float(v))
                n = tool::wrap_to_int32(float_of(v));
            else if (v == true_value)
                n = 1;
            else if (v == false_value)
                n = 0;
            else
                raise_expected_type(v, "integer");
            *va_arg(out, int32_t*) = n;
            break;
        }
        case 'i':
        case 'l':
            if (!is_integer(v)) raise_expected_type(v, "integer");
            *va_arg(out, int32_t*) = integer_of(v);
            break;
        case 's':
            if (!is_integer(v)) raise_wrong_type(v);
            *va_arg(out, int16_t*) = int16_t(integer_of(v));
            break;
        case 'c':
            if (!is_integer(v)) raise_expected_type(v, "integer");
            *va_arg(out, int8_t*) = int8_t(integer_of(v));
            break;
        case 'L':
            if (!is_symbol(v)) raise_expected_type(v, "symbol");
            *va_arg(out, uint32_t*) = symbol_id(v);
            break;
        case 'S': {
            const char16_t** target = va_arg(out, const char16_t**);
            int32_t* length = with_length ? va_arg(out, int32_t*) : nullptr;
            if (or_undefined && v == undefined_value) {
                *target = nullptr;
                if (length) *length = 0;
                break;
            }
            if (!is_string(v)) raise_wrong_type(v);
            const string_layout* s = object_of<string_layout>(v);
            *target = s->units();
            if (length) *length = int32_t(s->length);
            break;
        }
        }
    }
    return count - letters;
}

} // namespace qrl
