// The global `Math` object: its constants, answered by its type's member reader, and its
// functions of one or two numbers.
#include "script/vm/handlers.h"

#include "script/classes/number_classes.h"
#include "script/vm/builtins.h"
#include "script/vm/native.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <cmath>

namespace qrl {

namespace {

// Makes the Math object as an ordinary Object and then switches its type, so that member access
// first consults a table of constants and falls back to the Object handlers for other names. The
// constants are not stored as members; each read makes a Float from the table. The functions share
// one argument reader that checks count and types before anything is computed, and most of those
// with one argument also share one handler, which gets its computation from the method table.
struct math_constant {
    const char* name;
    double number;
};

const math_constant constants[] = {
    {"PI", 3.141592653589793},       {"E", 2.718281828459045},       {"LN10", 2.302585092994046},
    {"LN2", 0.6931471805599453},     {"LOG10E", 0.4342944819032518}, {"LOG2E", 1.4426950408889634},
    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
};
constexpr int constant_count = int(sizeof constants / sizeof constants[0]);

// The constants' names, interned once for the process.
const value* constant_symbols() {
    // A function-local static is built on the first call, and the language makes that happen once
    // even when threads race. Entry i is the name of constants[i], and the lookup relies on this
    // match.
    static const struct names {
        value symbols[constant_count];
        names() {
            for (int i = 0; i < constant_count; ++i)
                symbols[i] = symbol_value_from_cstr(constants[i].name);
        }
    } interned;
    return interned.symbols;
}

// The row of the constant named by the key, or null.
const math_constant* constant_named(value key) {
    // A String key spelling "PI" is not a constant; it goes on to the ordinary member access.
    if (!is_symbol(key)) return nullptr;
    const value* symbols = constant_symbols();
    for (int i = 0; i < constant_count; ++i)
        if (symbols[i] == key) return &constants[i];
    return nullptr;
}

// 1 / ln 2, for log2.
const double inverse_ln2 = 1.0 / std::log(2.0);

// The call's arguments, exactly count of them, each an Integer or a Float (error 4 for fewer,
// 3 for more, 5 for another type), as doubles.
void read_numbers(VM& vm, int count, double* numbers) {
    // The count includes two slots before the script's arguments, which start at slot 3. Two
    // numbers given to pow make a count of 4 and arrive in slots 3 and 4.
    int given = vm.arguments.count - 2;
    if (given < count) vm.raise_bad_argument_count();
    if (given > count) vm.raise_too_many_arguments();
    for (int i = 0; i < count; ++i) {
        value v = vm.argument(3 + i);
        if (is_integer(v))
            numbers[i] = double(integer_of(v));
        else if (is_float(v))
            numbers[i] = float_of(v);
        else
            vm.raise_wrong_type(v);
    }
}

// A function of one number with a Float result; the row's extra word is the computation.
struct unary_function {
    double (*compute)(double);
};

// The extra pointer must lead to a unary_function, as nothing here checks it. Arguments outside a
// function's domain are left to the C library: sqrt of -1 gives NaN.
value unary_float(VM& vm, value, void* extra) {
    double x;
    read_numbers(vm, 1, &x);
    return make_float(static_cast<const unary_function*>(extra)->compute(x));
}

// These rows have static storage, so the addresses held in the method table stay valid.
unary_function sin_row{[](double x) { return std::sin(x); }};
unary_function cos_row{[](double x) { return std::cos(x); }};
unary_function tan_row{[](double x) { return std::tan(x); }};
unary_function asin_row{[](double x) { return std::asin(x); }};
unary_function acos_row{[](double x) { return std::acos(x); }};
unary_function atan_row{[](double x) { return std::atan(x); }};
unary_function sqrt_row{[](double x) { return std::sqrt(x); }};
unary_function exp_row{[](double x) { return std::exp(x); }};
unary_function log_row{[](double x) { return std::log(x); }};
unary_function log10_row{[](double x) { return std::log10(x); }};
unary_function log2_row{[](double x) { return std::log(x) * inverse_ln2; }};

// An Integer keeps its kind (the smallest Integer stays itself); a Float gives fabs.
value math_abs(VM& vm) {
    double x;
    read_numbers(vm, 1, &x);
    // The double has lost the kind, so the argument is read again to choose an Integer or a Float
    // result.
    value v = vm.argument(3);
    if (is_integer(v)) {
        // Negating in unsigned arithmetic avoids signed overflow: -5 gives 5, while -2147483648
        // has the bits 0x80000000, which negate to themselves.
        uint32_t bits = uint32_t(integer_of(v));
        return make_integer(int32_t(integer_of(v) < 0 ? 0u - bits : bits));
    }
    return make_float(std::fabs(x));
}

value math_atan2(VM& vm) {
    double yx[2];
    read_numbers(vm, 2, yx);
    // The first argument is y: atan2(1, 0) gives half of pi.
    return make_float(std::atan2(yx[0], yx[1]));
}

value math_pow(VM& vm) {
    double xy[2];
    read_numbers(vm, 2, xy);
    // The result is a Float even for two Integers: pow(2, 3) gives 8.0.
    return make_float(std::pow(xy[0], xy[1]));
}

value math_ceil(VM& vm) {
    double x;
    read_numbers(vm, 1, &x);
    // The value is already whole, so the conversion only settles the range: -1.5 gives -1, while
    // NaN or 3e9 gives the smallest Integer.
    return make_integer(truncate_to_int32(std::ceil(x)));
}

value math_floor(VM& vm) {
    double x;
    read_numbers(vm, 1, &x);
    // Flooring comes first, since truncation alone would turn -1.5 into -1 instead of -2.
    return make_integer(truncate_to_int32(std::floor(x)));
}

native_method functions[] = {
    {"abs", math_abs},
    {"sin", unary_float, &sin_row},
    {"cos", unary_float, &cos_row},
    {"tan", unary_float, &tan_row},
    {"asin", unary_float, &asin_row},
    {"acos", unary_float, &acos_row},
    {"atan", unary_float, &atan_row},
    {"sqrt", unary_float, &sqrt_row},
    {"exp", unary_float, &exp_row},
    {"log", unary_float, &log_row},
    {"log10", unary_float, &log10_row},
    {"log2", unary_float, &log2_row},
    {"atan2", math_atan2},
    {"pow", math_pow},
    {"ceil", math_ceil},
    {"floor", math_floor},
    {},
};

} // namespace

bool math_get_property(VM& vm, value* object, value key, value* out) {
    // Asked before the object's own members, so no stored member can hide a constant.
    if (const math_constant* c = constant_named(key)) {
        *out = make_float(c->number);
        return true;
    }
    return object_get_property(vm, object, key, out);
}

bool math_set_property(VM& vm, value object, value key, value v) {
    if (constant_named(key)) vm.raise_error(qrl_error::read_only_property, key);
    return object_set_property(vm, object, key, v);
}

void create_math_object(VM& vm) {
    // Interns the names while the object is being made instead of at the first member access.
    constant_symbols();
    value math = vm.new_object(vm.builtin_classes[int(builtin_class::Object)]);
    // Only the type pointer changes; the object keeps the layout new_object gave it, which the
    // fallback to the Object handlers depends on.
    object_of<object_header>(math)->type = &math_type;
    vm.builtin_classes[int(builtin_class::Math)] = math;
    vm.add_methods(vm.builtin_classes[int(builtin_class::Math)], functions);
    value global = vm.global_namespace();
    type_of_object(global)->define_constant(vm, global, symbol_value_from_cstr("Math"),
                                            vm.builtin_classes[int(builtin_class::Math)]);
}

} // namespace qrl
