// The operations on script values that the operators and built-in methods share: truth,
// equality, identity, ordering, the case test, conversions, arithmetic, `typeof`, `instanceof`
// and `in`.
#include "script/vm/members.h"

#include "core/tool_geometry.h"
#include "core/tool_utf.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qrl {

namespace {

// Floats closer than this order as equal.
constexpr double order_tolerance = 8.8e-16;
// Nesting of arrays that equality and ordering follow before they give up.
constexpr int array_nesting_limit = 256;

bool is_array_based(value v) {
    return is_array(v);
}

bool is_bytes(value v) {
    // The reference test comes first because type_of_object reads the type record from the object
    // itself, which an immediate value or the null reference does not have.
    return is_heap_reference(v) && type_of_object(v) == &bytes_type;
}

const string_layout* string_fields(value v) {
    // No kind is checked here: callers test is_string first, or hold a value already known to be a
    // String.
    return object_of<string_layout>(v);
}

bool same_units(const char16_t* a, uint32_t a_length, const char16_t* b, uint32_t b_length) {
    // Lengths are compared first, so memcmp stays within both buffers. Its answer serves for
    // equality only; its byte order is not the order of 16-bit units on a little-endian machine,
    // which is why compare_values goes unit by unit.
    return a_length == b_length && std::memcmp(a, b, size_t(a_length) * sizeof(char16_t)) == 0;
}

bool strings_identical(value a, value b) {
    const string_layout* x = string_fields(a);
    const string_layout* y = string_fields(b);
    return same_units(x->units(), x->length, y->units(), y->length);
}

int sign_of(int64_t n) {
    // The argument has 64 bits so that callers can pass the difference of two 32-bit numbers
    // without overflow, as INT32_MIN - INT32_MAX = -4294967295.
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

// Text of a String as 8-bit characters for the C number readers: units beyond ASCII end it.
tool::string ascii_prefix(value string) {
    const string_layout* s = string_fields(string);
    tool::string text;
    // A zero unit ends the text as well, since the C readers would stop there anyway.
    for (uint32_t i = 0; i < s->length && s->units()[i] && s->units()[i] < 0x80; ++i)
        text += char(s->units()[i]);
    return text;
}

// The C integer reader with automatic base; the value saturates at the 32-bit limits as the
// reader does where its integers have 32 bits.
int32_t parse_integer(value string) {
    tool::string text = ascii_prefix(string);
    // Base 0 lets the prefix choose: "0x1F" gives 31 and "010" gives 8. Reading stops at the first
    // character that does not fit, so "12abc" gives 12 and "abc" gives 0. "3000000000" fits the
    // 64-bit result and is then cut to 2147483647.
    long long n = std::strtoll(text.c_str(), nullptr, 0);
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return int32_t(n);
}

double parse_float(value string) {
    tool::string text = ascii_prefix(string);
    return std::strtod(text.c_str(), nullptr);
}

double number_of(value v) {
    // Only an Integer or a Float may come in; the bits of any other kind would be read as a
    // double.
    return is_integer(v) ? double(integer_of(v)) : float_of(v);
}

// A member that truth and text conversions call: a script function or a native.
bool is_function_value(value v) {
    return is_function(v) || is_native_method(v);
}

} // namespace

// Truth.

value VM::to_boolean(value v) {
    // The booleans, `undefined`, `null` and `nothing` are symbols in the encoding, so this one
    // branch settles them. Every other symbol is true.
    if (is_symbol(v)) {
        bool falsy =
            v == false_value || v == undefined_value || v == nothing_value || v == null_value;
        return make_boolean(!falsy);
    }
    if (is_integer(v)) return make_boolean(integer_of(v) != 0);
    // A NaN differs from 0.0 and so counts as true.
    if (is_float(v)) return make_boolean(float_of(v) != 0.0);
    if (is_string(v)) return make_boolean(string_fields(v)->length != 0);
    // What passes this line is an object that may carry its own valueOf; arrays and byte vectors
    // are true even when empty.
    if (is_array_based(v) || is_bytes(v) || !is_object_based(v)) return true_value;
    temporary_root root(*this, v);
    value method = nothing_value;
    if (!get_property(v, make_symbol(sym_valueOf), &method) || !is_function_value(method))
        return true_value;
    value result = call_with_array(nullptr, v, method, 0);
    // An object answered by valueOf counts as true without asking its own valueOf. Any other
    // result is settled by the branches above, so the recursion below goes one level deep at most.
    if (is_object_based(result)) return true_value;
    return to_boolean(result);
}

// Conversions.

value VM::to_integer(value v) {
    if (is_integer(v)) return v;
    if (is_float(v)) return make_integer(tool::wrap_to_int32(float_of(v)));
    if (v == true_value) return make_integer(1);
    if (is_string(v)) return make_integer(parse_integer(v));
    // `false`, `undefined`, `null`, other symbols and all remaining objects become 0; no valueOf
    // is called for a number.
    return make_integer(0);
}

value VM::to_float(value v) {
    if (is_float(v)) return v;
    if (is_integer(v)) return make_float(double(integer_of(v)));
    if (v == true_value) return make_float(1.0);
    if (v == false_value) return make_float(0.0);
    // This answer is an Integer although the method converts to Float. Its bits therefore match no
    // Float, which makes 0.0 unequal to `null` in values_equal. Callers that want a double must go
    // through number_of, not float_of.
    if (v == undefined_value || v == null_value) return make_integer(0);
    if (is_string(v)) return make_float(parse_float(v));
    return make_float(0.0);
}

tool::ustring VM::string_form(value v) {
    if (is_string(v) || is_symbol(v)) return value_to_ustring(v);
    string_stream out;
    static_cast<void>(print_value_repr(out, v)); // the text as far as it could be printed
    return out.to_ustring();
}

// An Integer's digits are written here as its print handler writes them ("%d"), without a
// stream, as numbers joined to strings have.
value VM::to_string_value(value v) {
    if (is_string(v)) return v;
    if (is_integer(v)) {
        // The longest text, "-2147483648", takes 11 units. Digits are filled in from the end: for
        // -40, '0' goes to index 11, '4' to 10 and '-' to 9, and the String is made from the 3
        // units starting there.
        char16_t digits[12];
        int start = 12;
        // The number is widened before it is negated, since -INT32_MIN does not fit in 32 bits.
        int64_t n = integer_of(v);
        uint64_t magnitude = n < 0 ? uint64_t(-n) : uint64_t(n);
        // The body runs once before the test, so that 0 is written as "0" and not as an empty
        // text.
        do {
            digits[--start] = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (n < 0) digits[--start] = u'-';
        return new_string(digits + start, uint32_t(12 - start));
    }
    return new_string_from_ustring(string_form(v));
}

value VM::symbol_of(value v) {
    if (is_symbol(v)) return v;
    // Any value can serve as a name through its text, so the Integer 5 and the String "5" lead to
    // the same symbol.
    return symbol_value(tool::to_utf8(string_form(v)));
}

void VM::to_html_string(stream& out, value v) {
    temporary_root root(*this, v);
    value method = nothing_value;
    bool found = get_property(v, symbol_value_from_cstr("toHtmlString"), &method);
    // toString is tried only where toHtmlString is absent. A toHtmlString that is found but cannot
    // be called raises the error below without this second attempt.
    if (!found) found = get_property(v, make_symbol(sym_toString), &method);
    if (!found || !is_function_value(method))
        raise_error(qrl_error::not_supported, v, "toHtmlString() method");
    value result = call_with_array(nullptr, v, method, 0);
    // A result that is not a String writes nothing to the stream and raises no error.
    if (is_string(result)) {
        const string_layout* s = string_fields(result);
        static_cast<void>(out.print_range(s->units(), s->units() + s->length)); // no answer
    }
}

// Equality, identity, case match.

bool VM::values_equal(value a, value b) {
    // The kind of one operand decides how the other is converted, and Float goes before Integer so
    // that no fraction is lost: 1 against 1.5 compares 1.0 with 1.5. The final comparison is on
    // the encoded bits.
    if (is_float(a)) return to_float(b) == a;
    if (is_float(b)) return to_float(a) == b;
    // The other side is cut to an Integer, so 1 equals the String "1.0", whose integer reading
    // stops at the point, and 0 equals `undefined` or a String without digits.
    if (is_integer(a)) return to_integer(b) == a;
    if (is_integer(b)) return to_integer(a) == b;
    if (is_string(a) || is_string(b)) {
        value string = is_string(a) ? a : b;
        value other = is_string(a) ? b : a;
        if (is_string(other)) return strings_identical(string, other);
        temporary_root root(*this, string);
        tool::ustring text = string_form(other);
        // The fields are read after string_form has run; a pointer taken before it could be stale
        // if printing the other value moved the String.
        const string_layout* s = string_fields(string);
        return same_units(s->units(), s->length, text.c_str(), uint32_t(text.length()));
    }
    // Strings and numbers were settled above, so this compares truth for the remaining kinds, and
    // for an object to_boolean may run its valueOf.
    if (a == true_value || a == false_value) return to_boolean(b) == a;
    if (b == true_value || b == false_value) return to_boolean(a) == b;
    auto empty = [](value v) { return v == undefined_value || v == null_value; };
    if (empty(a)) return empty(b);
    if (empty(b)) return false;
    if (is_array_based(a) && is_array_based(b)) return arrays_equal(a, b);
    return nothing_to_undefined(a) == nothing_to_undefined(b);
}

bool values_identical(value a, value b) {
    // No conversion takes place: the Integer 1 and the Float 1.0 are not identical, while two
    // separate Strings with the same units are.
    return a == b || (is_string(a) && is_string(b) && strings_identical(a, b));
}

bool case_matches(value v, value literal) {
    if (v == literal) return true;
    // A Float is matched by number, so 2.0 matches the literal 2. The rule works in this direction
    // only: an Integer 2 does not match the literal 2.0.
    if (is_float(v) && (is_float(literal) || is_integer(literal)))
        return float_of(v) == number_of(literal);
    return is_string(v) && is_string(literal) && strings_identical(v, literal);
}

// Ordering.

int VM::compare_values(compare_mode mode, value a, value b) {
    if (is_float(a) || is_float(b)) {
        // to_float answers the Integer 0 for `undefined` and `null`.
        auto as_double = [&](value v) { return number_of(to_float(v)); };
        double d = as_double(a) - as_double(b);
        // The sum 0.1 + 0.2 differs from 0.3 by about 1e-16 and orders as 0 here, although
        // values_equal, which compares bits, finds the two different. A NaN difference fails both
        // tests and also answers 0.
        return d < -order_tolerance ? -1 : d > order_tolerance ? 1 : 0;
    }
    if (is_integer(a) || is_integer(b)) {
        // The other operand is converted whatever its kind and in either mode, so 5 against the
        // String "abc" is 5 against 0 and answers 1.
        int64_t x = integer_of(to_integer(a)), y = integer_of(to_integer(b));
        return sign_of(x - y);
    }
    if (is_string(a) && is_string(b)) {
        const string_layout* x = string_fields(a);
        const string_layout* y = string_fields(b);
        uint32_t common = x->length < y->length ? x->length : y->length;
        for (uint32_t i = 0; i < common; ++i)
            if (x->units()[i] != y->units()[i]) return x->units()[i] < y->units()[i] ? -1 : 1;
        // With the common part equal the shorter String comes first: "ab" against "abc" gives 2 -
        // 3 and so -1.
        return sign_of(int64_t(x->length) - int64_t(y->length));
    }
    if (is_symbol(a) && is_symbol(b)) {
        int order = symbol_compare_names(symbol_id(a), symbol_id(b));
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (is_array_based(a) && is_array_based(b)) return arrays_compare(mode, a, b);
    // From here on the kinds have no natural order. One mode raises; the other orders by the
    // type's hash, or by the low word where there is no type record. An answer of 0 then means
    // equal hashes, not equal values.
    if (mode == compare_mode::raise_on_mismatch) raise_error(qrl_error::wrong_type, a);
    const type_record* ta = class_of(a);
    const type_record* tb = class_of(b);
    uint32_t ha = ta ? ta->hash(a) : a.low();
    uint32_t hb = tb ? tb->hash(b) : b.low();
    return ha < hb ? -1 : ha > hb ? 1 : 0;
}

namespace {

// Element-wise walks of two arrays: the elements are read again after each step, since a step
// may run script (valueOf) and move them. Deeper nesting than the limit raises "Stack
// overflow", so that arrays that contain themselves end.
class array_walk {
public:
    array_walk(VM& vm, value& a, value& b) : vm_(vm), a_root_(vm, a), b_root_(vm, b) {
        if (++depth() > array_nesting_limit) {
            // The destructor does not run for an object whose constructor did not finish, so the
            // count is taken back here before the error leaves.
            --depth();
            vm.raise_error(qrl_error::stack_overflow);
        }
    }
    ~array_walk() { --depth(); }

private:
    static int& depth() {
        // The count is kept per thread and shared by arrays_equal and arrays_compare, so nesting
        // that passes through both is limited as a whole.
        static thread_local int nesting = 0;
        return nesting;
    }
    VM& vm_;
    temporary_root a_root_;
    temporary_root b_root_;
};

} // namespace

bool VM::arrays_equal(value a, value b) {
    array_walk walk(*this, a, b);
    int32_t length = array_length(a);
    if (length != array_length(b)) return false;
    // Both lengths are read again on every pass because a valueOf run by values_equal may shorten
    // an array; the loop then ends instead of reading past its end.
    for (int32_t i = 0; i < length && i < array_length(a) && i < array_length(b); ++i)
        if (!values_equal(array_get(a, i), array_get(b, i))) return false;
    return true;
}

int VM::arrays_compare(compare_mode mode, value a, value b) {
    array_walk walk(*this, a, b);
    // The first unequal pair decides, so [1, 3] comes after [1, 2, 9]. Where one array is a prefix
    // of the other, the shorter comes first.
    for (int32_t i = 0; i < array_length(a) && i < array_length(b); ++i) {
        int order = compare_values(mode, array_get(a, i), array_get(b, i));
        if (order) return order;
    }
    return sign_of(int64_t(array_length(a)) - int64_t(array_length(b)));
}

// Arithmetic.

void VM::unary_op(unary_operator op) {
    value v = accumulator();
    if (is_integer(v)) {
        // The work is done on unsigned numbers, where overflow wraps by definition: incrementing
        // 2147483647 gives -2147483648, and negating -2147483648 gives the same number back.
        uint32_t n = uint32_t(integer_of(v));
        switch (op) {
        case unary_operator::plus:
            break;
        case unary_operator::minus:
            n = 0u - n;
            break;
        case unary_operator::increment:
            n += 1u;
            break;
        case unary_operator::decrement:
            n -= 1u;
            break;
        case unary_operator::bitwise_not:
            n = ~n;
            break;
        }
        accumulator() = make_integer(int32_t(n));
        return;
    }
    if (is_float(v)) {
        double d = float_of(v);
        switch (op) {
        case unary_operator::plus:
            break;
        case unary_operator::minus:
            d = -d;
            break;
        case unary_operator::increment:
            d += 1.0;
            break;
        case unary_operator::decrement:
            d -= 1.0;
            break;
        case unary_operator::bitwise_not:
            raise_error(qrl_error::wrong_type, v);
        }
        accumulator() = make_float(d);
        return;
    }
    raise_error(qrl_error::wrong_type, v);
}

value VM::binary_op(binary_operator op, value a, value b) {
    if (is_integer(a) && is_integer(b)) {
        int32_t result = 0;
        if (!integer_binary(op, integer_of(a), integer_of(b), result))
            raise_error(qrl_error::wrong_type, a);
        return make_integer(result);
    }
    // Each operand is tested by itself so that the error names the one at fault. Strings are not
    // converted here: only Integers and Floats pass.
    if (!is_integer(a) && !is_float(a)) raise_error(qrl_error::wrong_type, a);
    if (!is_integer(b) && !is_float(b)) raise_error(qrl_error::wrong_type, b);
    double x = number_of(a), y = number_of(b);
    switch (op) {
    case binary_operator::add:
        return make_float(x + y);
    case binary_operator::subtract:
        return make_float(x - y);
    case binary_operator::multiply:
        return make_float(x * y);
    case binary_operator::divide:
        // Division by zero answers 0.0 rather than an infinity or NaN; -0.0 as divisor compares
        // equal to 0.0 and is covered too.
        return make_float(y == 0.0 ? 0.0 : x / y);
    default:
        raise_error(qrl_error::wrong_type, a);
    }
}

// typeof, instanceof, in.

value VM::type_symbol(value v) {
    if (v == undefined_value || v == nothing_value) return v;
    // Booleans and `null` are symbols in the encoding and have to be picked out before the table,
    // where they would be reported as symbols.
    if (v == true_value || v == false_value) return make_symbol(sym_boolean);
    if (v == null_value) return make_symbol(sym_object);
    const type_record* t = class_of(v);
    if (!t) return undefined_value;
    struct row {
        const type_record* type;
        fixed_symbol symbol;
    };
    static const row rows[] = {
        {&integer_type, sym_integer},    {&float_type, sym_float},
        {&string_type, sym_string},      {&array_type, sym_array},
        {&moved_vector_type, sym_array}, {&object_type, sym_object},
        {&cobject_type, sym_object},     {&symbol_type, sym_symbol},
        {&function_type, sym_function},  {&native_function_type, sym_function},
        {&color_type, sym_color},        {&length_type, sym_length},
        {&class_type, sym_class},
    };
    for (const row& r : rows)
        if (r.type == t) return make_symbol(r.symbol);
    // date_type is a pointer that may be null, so it is tested here at run time and has no row in
    // the static table.
    if (date_type && t == date_type) return make_symbol(sym_date);
    return symbol_value_from_cstr(t->name);
}

bool VM::instance_of(value v, value class_value, class_test_mode mode) {
    // A class object that stands for a type record is answered from the records' derivation; the
    // walk along class fields below is for script classes and prototypes.
    if (is_class_object(*this, class_value)) {
        return type_derives_from(class_of(v), class_object_record(class_value));
    }
    if (!is_object_based(v) && !is_native_class_instance(v)) return false;
    if (!is_object_like(class_value)) {
        if (mode == class_test_mode::raise_on_bad_class)
            raise_error(qrl_error::wrong_type, class_value);
        return false;
    }
    // The walk starts at the class field of v, not at v, so an object is not an instance of itself
    // merely by being the same object.
    value current = object_fields(v)->class_value;
    for (int depth = 0; depth < class_chain_limit; ++depth) {
        if (current == undefined_value || is_null_reference(current)) return false;
        if (current == class_value) return true;
        if (!is_object_like(current) && !is_native_class_instance(current)) return false;
        current = object_fields(current)->class_value;
    }
    // A chain longer than the limit, or one that leads back into itself, ends here with false.
    return false;
}

bool VM::in_operator(value object, value key) {
    temporary_root root(*this, object);
    // The key becomes a name through its text, so 3 and "3" ask for the same member.
    value name = symbol_of(key);
    value found = nothing_value;
    return get_property(object, name, &found);
}

} // namespace qrl
