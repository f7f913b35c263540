// The 64-bit script value: its encoding, the fixed symbols, and the makers and readers of the
// immediate kinds and of references.
#pragma once

#include <cassert>
#include <cstdint>

// The small readers and makers below are inlined wherever they are called, however large the
// caller: the interpreter loop is one large function and calls none of them.
#if defined(__GNUC__)
#define QRL_INLINE __attribute__((always_inline)) inline
#else
#define QRL_INLINE inline
#endif

namespace qrl {

// A script value: two 32-bit words, the low word first in memory. The high word decides the
// kind, tested in this order:
//   bits 16-31 zero        reference: the object's address (its first word is its type record)
//   top nibble 0x2         symbol: the low word is the 1-based index in the symbol table
//   exactly 0x40000000     Integer: the low word is a signed 32-bit integer
//   bit 31 set             Float: the double's 64 bits shifted right by one, bit 63 set
//   top nibble 0x4         unit value: unit (low byte) 15 is a Color, any other a Length
//   top nibble 0x1         interior reference: bits 16-19 select an alternate type record
// On this platform an address has 48 bits: a reference keeps address bits 32-47 in bits 0-15 of
// the high word, which the test above leaves free, so its 64 bits are the address itself. Heap
// and static objects therefore lie below 2^48, as every user-space address does here.
struct value {
    uint64_t bits = 0;

    constexpr value() = default;
    QRL_INLINE constexpr explicit value(uint64_t b) : bits(b) {}

    QRL_INLINE constexpr uint32_t low() const { return uint32_t(bits); }
    QRL_INLINE constexpr uint32_t high() const { return uint32_t(bits >> 32); }

    QRL_INLINE constexpr bool operator==(value other) const { return bits == other.bits; }
    QRL_INLINE constexpr bool operator!=(value other) const { return bits != other.bits; }
};

constexpr uint32_t symbol_high_word = 0x20000000;
constexpr uint32_t integer_high_word = 0x40000000;
constexpr uint32_t color_unit = 15;
constexpr uint32_t color_high_word = 0x40000000 | color_unit;
constexpr uint64_t address_mask = 0x0000FFFFFFFFFFFFull;

// Kind tests, in the order that decides a value's kind.
QRL_INLINE constexpr bool is_reference(value v) {
    return (v.high() & 0xFFFF0000u) == 0;
}
QRL_INLINE constexpr bool is_null_reference(value v) {
    return v.bits == 0;
}
QRL_INLINE constexpr bool is_heap_reference(value v) {
    // is_reference(v) && v.bits != 0, in one comparison.
    return v.bits - 1 < address_mask;
}
QRL_INLINE constexpr bool is_symbol(value v) {
    return !is_reference(v) && (v.high() >> 28) == 0x2;
}
QRL_INLINE constexpr bool is_integer(value v) {
    return v.high() == integer_high_word;
}
QRL_INLINE constexpr bool is_float(value v) {
    return (v.high() & 0x80000000u) != 0;
}
QRL_INLINE constexpr bool is_color_or_length(value v) {
    return (v.high() >> 28) == 0x4 && v.high() != integer_high_word;
}
QRL_INLINE constexpr bool is_color(value v) {
    return is_color_or_length(v) && (v.high() & 0xFF) == color_unit;
}
QRL_INLINE constexpr bool is_length(value v) {
    return is_color_or_length(v) && (v.high() & 0xFF) != color_unit;
}
QRL_INLINE constexpr bool is_interior(value v) {
    return !is_reference(v) && (v.high() >> 28) == 0x1;
}

// Integers.
QRL_INLINE constexpr value make_integer(int32_t n) {
    return value((uint64_t(integer_high_word) << 32) | uint32_t(n));
}
QRL_INLINE constexpr int32_t integer_of(value v) {
    return int32_t(v.low());
}

// Floats: the lowest bit of the mantissa is not kept, so two doubles that differ only there
// encode alike.
QRL_INLINE constexpr value make_float(double d) {
    return value((__builtin_bit_cast(uint64_t, d) >> 1) | (uint64_t(1) << 63));
}
QRL_INLINE constexpr double float_of(value v) {
    return __builtin_bit_cast(double, v.bits << 1);
}
// The tagged form of a double, for tables of script constants.
QRL_INLINE constexpr value tagged_double(double d) {
    return make_float(d);
}

// Symbols.
QRL_INLINE constexpr value make_symbol(uint32_t index) {
    return value((uint64_t(symbol_high_word) << 32) | index);
}
QRL_INLINE constexpr uint32_t symbol_id(value v) {
    return v.low();
}

// Unit values: a Color holds 0xTTBBGGRR; a Length holds a signed magnitude in the scale of its
// unit, whose code is that of the shared variant's length type (never 0, never 15).
QRL_INLINE constexpr value make_color(uint32_t color) {
    return value((uint64_t(color_high_word) << 32) | color);
}
QRL_INLINE constexpr uint32_t color_of(value v) {
    return v.low();
}
QRL_INLINE constexpr value make_length(int32_t magnitude, uint32_t unit) {
    assert(unit != 0 && unit != color_unit && unit <= 0xFF && "length: bad unit");
    return value((uint64_t(integer_high_word | unit) << 32) | uint32_t(magnitude));
}
QRL_INLINE constexpr uint32_t length_unit(value v) {
    return v.high() & 0xFF;
}
QRL_INLINE constexpr int32_t length_magnitude(value v) {
    return int32_t(v.low());
}

// References and interior references.
QRL_INLINE value make_reference(const void* object) {
    uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(object));
    assert((address & ~address_mask) == 0 && "reference: address beyond 48 bits");
    return value(address);
}
QRL_INLINE void* reference_address(value v) {
    return reinterpret_cast<void*>(uintptr_t(v.bits & address_mask));
}
template <class T>
QRL_INLINE T* object_of(value v) {
    return static_cast<T*>(reference_address(v));
}
QRL_INLINE value make_interior(const void* object, uint32_t type_index) {
    assert(type_index < 16 && "interior reference: index beyond the alternate types");
    return value(make_reference(object).bits | (uint64_t(0x1) << 60) |
                 (uint64_t(type_index & 0xF) << 48));
}
QRL_INLINE constexpr uint32_t interior_index(value v) {
    return (v.high() >> 16) & 0xF;
}
// The plain reference of an interior reference: the same object without the tag.
QRL_INLINE constexpr value interior_object(value v) {
    return value(v.bits & address_mask);
}

// The 23 fixed symbols, interned first in this order so that their values are constants.
enum fixed_symbol : uint32_t {
    sym_nothing = 1,
    sym_undefined,
    sym_null,
    sym_true,
    sym_false,
    sym_prototype,
    sym_toString,
    sym_valueOf,
    sym_this,
    sym_boolean,
    sym_integer,
    sym_float,
    sym_string,
    sym_date,
    sym_array,
    sym_object,
    sym_class,
    sym_symbol,
    sym_function,
    sym_color,
    sym_length,
    sym_storage,
    sym_index,
    fixed_symbol_count = sym_index
};

// `nothing` is the VM's internal "no value": the answer of a lookup that found nothing, the end
// of an enumeration, an omitted argument. It is never stored: stores turn it into `undefined`.
constexpr value nothing_value = make_symbol(sym_nothing);
constexpr value undefined_value = make_symbol(sym_undefined);
constexpr value null_value = make_symbol(sym_null);
constexpr value true_value = make_symbol(sym_true);
constexpr value false_value = make_symbol(sym_false);
// The null reference: never an object; "no value" in native slots.
constexpr value null_reference = value(0);

QRL_INLINE constexpr value make_boolean(bool b) {
    return b ? true_value : false_value;
}
QRL_INLINE constexpr value nothing_to_undefined(value v) {
    return v == nothing_value ? undefined_value : v;
}

} // namespace qrl
