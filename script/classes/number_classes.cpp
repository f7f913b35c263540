// The built-in classes `Integer` and `Float`: conversions, texts, the smallest and the largest of
// a list of numbers, clamping; the bit-test items and the counting enumeration of Integers.
#include "script/classes/number_classes.h"

#include "core/tool_format.h"
#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/native.h"
#include "script/vm/predefined_symbols.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <climits>
#include <cmath>
#include <limits>

namespace qrl {

int32_t truncate_to_int32(double d) {
    // Exactly the doubles whose truncation fits: [-2^31, 2^31).
    if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
    return int32_t(d);
}

value integer_get_item(VM&, value number, value index) {
    if (!is_integer(index)) return undefined_value;
    int32_t bit = integer_of(index);
    if (bit < 0 || bit > 31) return undefined_value;
    return make_boolean(((uint32_t(integer_of(number)) >> bit) & 1u) != 0);
}

value integer_next_element(VM& vm, value* position, value number, int mode) {
    int32_t next = *position == nothing_value ? 0
                   : is_integer(*position)    ? integer_of(*position) + 1
                                              : INT32_MAX;
    // The cursor stays below the number, so the step above never overflows.
    if (next >= integer_of(number)) return nothing_value;
    *position = make_integer(next);
    // The pair form has the count as its key too.
    if (mode >= 2) {
        vm.registers[1] = *position;
        vm.registers_in_use = 2;
    }
    return *position;
}

namespace {

// A String of one formatted number (at most 11 characters for 32 bits in any radix used).
template <class N>
value string_of(VM& vm, const char16_t* format, N n) {
    char16_t text[40];
    size_t length = tool::format_to_wchars(text, sizeof text / sizeof text[0], format, n);
    return vm.new_string(text, uint32_t(length));
}

// Float to Integer: truncation, except that a number within ten epsilons below the next
// integer away from zero rounds to it, so 2.9999999999999996 gives 3.
int32_t float_to_integer(double d) {
    const double tolerance = 2.220446049250313e-15;
    double n = std::trunc(d);
    double candidate, distance;
    if (d > 0) {
        candidate = n + 1;
        distance = candidate - d;
    } else {
        candidate = n - 1;
        distance = d - candidate;
    }
    return truncate_to_int32(distance < tolerance ? candidate : n);
}

// Float to text: "%f", then trailing zeros dropped down to one decimal; a text without a "."
// gets ".0". Infinities and NaN keep the formatter's words ("inf", "-inf", "nan").
value float_text(VM& vm, double d) {
    // The longest "%f" text of a double: a sign, 309 digits, the point and six decimals.
    char16_t text[400];
    size_t length = tool::format_to_wchars(text, sizeof text / sizeof text[0], u"%f", d);
    assert(length < sizeof text / sizeof text[0] && "float text: buffer too small");
    if (!std::isfinite(d)) return vm.new_string(text, uint32_t(length));
    bool has_point = false;
    for (size_t i = 0; i < length; ++i)
        has_point |= text[i] == u'.';
    if (has_point) {
        while (length >= 2 && text[length - 1] == u'0' && text[length - 2] != u'.')
            --length;
    } else {
        text[length++] = u'.';
        text[length++] = u'0';
    }
    return vm.new_string(text, uint32_t(length));
}

// The smallest or the largest number of the call's arguments, Arrays searched element by
// element. An Array met again inside itself adds nothing, so cyclic Arrays end the search.
class extreme_search {
public:
    enum class which { smallest, largest };
    enum class kind { integers, floats };

    extreme_search(VM& vm, which w, kind k) : vm_(vm), path_(vm), which_(w), kind_(k) {}

    // Searches every argument; `undefined` without arguments.
    value run() {
        int count = vm_.arguments.count;
        if (count < 3) return undefined_value;
        best_float_ = which_ == which::smallest ? std::numeric_limits<double>::infinity()
                                                : -std::numeric_limits<double>::infinity();
        for (int slot = 3; slot <= count; ++slot)
            visit(vm_.argument(slot), 0);
        if (kind_ == kind::floats) return make_float(best_float_);
        return found_ ? make_integer(best_integer_) : undefined_value;
    }

private:
    // Nesting deeper than this is refused as a stack overflow rather than exhausting the stack.
    static constexpr int depth_limit = 1000;

    void visit(value v, int depth) {
        if (is_integer(v)) return take(integer_of(v));
        if (kind_ == kind::floats && is_float(v)) return take_float(float_of(v));
        if (!is_array(v)) vm_.raise_expected_type(v, kind_ == kind::integers ? "integer" : "float");
        for (value seen : path_.values())
            if (seen == v) return;
        if (depth >= depth_limit) vm_.raise_stack_overflow();
        path_.values().push(v);
        // Loading a persistent Array may collect: the path holds it, so it is read from there.
        if (vm_.persistent_hooks.load_array)
            vm_.persistent_hooks.load_array(vm_, path_.values().last());
        for (int32_t i = 0; i < vm_.array_length(path_.values().last()); ++i)
            visit(vm_.array_get(path_.values().last(), i), depth + 1);
        path_.values().pop();
    }

    void take(int32_t n) {
        if (kind_ == kind::floats) return take_float(double(n));
        if (!found_ || (which_ == which::smallest ? n < best_integer_ : n > best_integer_))
            best_integer_ = n;
        found_ = true;
    }

    void take_float(double d) {
        if (which_ == which::smallest ? d < best_float_ : d > best_float_) best_float_ = d;
    }

    VM& vm_;
    value_list path_;
    which which_;
    kind kind_;
    bool found_ = false;
    int32_t best_integer_ = 0;
    double best_float_ = 0;
};

// Integer.

int32_t integer_this(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &integer_type);
    return integer_of(self);
}

value integer_to_float(VM& vm) {
    return make_float(double(integer_this(vm)));
}

value integer_to_integer(VM& vm) {
    return make_integer(integer_this(vm));
}

// Radix 10, 16 and 8; the last two write a negative number as its 32-bit pattern.
value integer_to_string(VM& vm) {
    value self;
    int32_t radix = 10;
    vm.parse_arguments("V=*|i", &self, &integer_type, &radix);
    uint32_t bits = uint32_t(integer_of(self));
    switch (radix) {
    case 10:
        return string_of(vm, u"%ld", integer_of(self));
    case 16:
        return string_of(vm, u"%lx", bits);
    case 8:
        return string_of(vm, u"%lo", bits);
    default:
        return undefined_value;
    }
}

value integer_min(VM& vm) {
    return extreme_search(vm, extreme_search::which::smallest, extreme_search::kind::integers)
        .run();
}

value integer_max(VM& vm) {
    return extreme_search(vm, extreme_search::which::largest, extreme_search::kind::integers).run();
}

value integer_limit(VM& vm) {
    int32_t n = 0, low = 0, high = 0;
    vm.parse_arguments("i*ii", &n, &low, &high);
    if (low > high) return undefined_value;
    return make_integer(n < low ? low : n > high ? high : n);
}

native_method integer_methods[] = {
    {"toFloat", integer_to_float},
    {"toInteger", integer_to_integer},
    {"toString", integer_to_string},
    {"toHtmlString", integer_to_string},
    {"toUrlString", integer_to_string},
    {"min", integer_min},
    {"max", integer_max},
    {"limit", integer_limit},
    {},
};

native_constant integer_constants[] = {
    {"MAX", make_integer(INT32_MAX)},
    {"MIN", make_integer(INT32_MIN)},
    {},
};

// Float.

double float_this(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &float_type);
    return float_of(self);
}

value float_to_float(VM& vm) {
    return make_float(float_this(vm));
}

value float_to_integer(VM& vm) {
    return make_integer(float_to_integer(float_this(vm)));
}

value float_to_string(VM& vm) {
    return float_text(vm, float_this(vm));
}

value float_is_finite(VM& vm) {
    return make_boolean(std::isfinite(float_this(vm)));
}

value float_is_nan(VM& vm) {
    return make_boolean(std::isnan(float_this(vm)));
}

value float_min(VM& vm) {
    return extreme_search(vm, extreme_search::which::smallest, extreme_search::kind::floats).run();
}

value float_max(VM& vm) {
    return extreme_search(vm, extreme_search::which::largest, extreme_search::kind::floats).run();
}

native_method float_methods[] = {
    {"toFloat", float_to_float},
    {"toInteger", float_to_integer},
    {"toString", float_to_string},
    {"toHtmlString", float_to_string},
    {"toUrlString", float_to_string},
    {"isFinite", float_is_finite},
    {"isNaN", float_is_nan},
    {"min", float_min},
    {"max", float_max},
    {},
};

void define_number_class(VM& vm, builtin_class slot, const char* name, const type_record& type,
                         native_method* methods, native_constant* constants) {
    vm.builtin_classes[int(slot)] = vm.define_builtin_class(vm.global_namespace(), name, type);
    vm.add_methods(vm.builtin_classes[int(slot)], methods);
    vm.add_constants(vm.builtin_classes[int(slot)], constants);
}

} // namespace

void create_integer_class(VM& vm) {
    define_number_class(vm, builtin_class::Integer, "Integer", integer_type, integer_methods,
                        integer_constants);
}

// MAX and MIN are the infinities the process made when the library started.
void create_float_class(VM& vm) {
    define_number_class(vm, builtin_class::Float, "Float", float_type, float_methods, nullptr);
    int count = 0;
    const class_constant* constants = float_class_constants(count);
    for (int i = 0; i < count; ++i) {
        value class_object = vm.builtin_classes[int(builtin_class::Float)];
        class_of(class_object)
            ->define_constant(vm, class_object, symbol_value_from_cstr(constants[i].name),
                              constants[i].constant);
    }
}

} // namespace qrl
