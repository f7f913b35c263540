// The variant value exchanged with the host, scripts and behaviours: {type, units, payload}
// in 16 bytes, with its array, map and bytes payloads, conversions, equality and hash.
#pragma once

#include "core/tool_array.h"
#include "core/tool_datetime.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"

#include <cstddef>
#include <cstdint>

namespace tool {

class value;
class array_value;
class function_value;
class value_object;

// Type codes of a value.
enum value_type : uint32_t {
    type_undefined = 0, // the all-zero value
    type_null = 1,
    type_boolean = 2,        // payload 0 or 1
    type_integer = 3,        // 32-bit, sign-extended; units 15 mark a colour
    type_float = 4,          // double
    type_string = 5,         // a ustring block
    type_date = 6,           // date_time ticks; units are the date kind flags
    type_currency = 7,       // signed 64-bit fixed point: the amount times 10000
    type_length = 8,         // 32-bit number; units are the length unit
    type_array = 9,          // array_value
    type_map = 10,           // function_value without a name
    type_function = 11,      // function_value with a name
    type_bytes = 12,         // a bytes block
    type_object = 13,        // value_object
    type_native_object = 14, // a counted object whose native pointer the host can ask for
    type_counted_object = 15,
    type_two_words = 16, // 8 bytes copied as they are
    type_float2 = 17,    // a second kind of double
};

// Units with a meaning of their own.
enum value_units : uint32_t {
    units_secret = 2,      // a string whose units are overwritten with zeros on release
    units_color = 15,      // an integer that is a colour 0xTTBBGGRR
    units_symbol = 0xFFFF, // a string that is a name rather than text
    units_missing = 45038, // on a null: a CSS value that was left out
};

// Units of lengths. The em-like units, in, cm, mm, pt, pc and dip hold thousandths; percent,
// double percent, px and cell numbers hold whole numbers.
enum length_unit : uint32_t {
    unit_em = 1,
    unit_ex = 2,
    unit_percent = 3,
    unit_double_percent = 4, // a star "*" is read as a hundred of these
    unit_px = 7,
    unit_in = 8,
    unit_cm = 9,
    unit_mm = 10,
    unit_pt = 11,
    unit_pc = 12,
    unit_dip = 13,
    unit_cell = 14,
};

// How integers are written in texts of values: as signed 32-bit numbers, or (one of the host's
// writing modes) as the unsigned 32-bit number of the same bits.
enum class integer_text { signed_decimal, unsigned_decimal };

// Deepest nesting of arrays and maps that the readers build and that writers, equality and
// hashing walk; deeper parts (only values built outside the readers, or cycles, reach them)
// are written as nothing, compare unequal and add nothing to a hash.
constexpr int value_max_depth = 512;

// Receives the pairs of an enumeration; answers true to go on.
class value_enumerator {
public:
    virtual bool on_item(const value& key, const value& item) = 0;
    virtual ~value_enumerator() = default;
};

// Invariants: type 0 has all words 0. Types 5, 9-15 own one reference to their payload
// object or block (strings through the ustring's count, arrays, maps, functions and the
// object kinds through tool::resource, bytes through the block's own plain count); a copy
// takes another reference and clear() drops it. A value is used by one thread at a time, and
// one sharing a bytes block must not be copied on two threads at once (its count is not
// atomic). A string with units_secret is overwritten with zeros when its last reference goes.
class value {
public:
    value() noexcept : type_(type_undefined), units_(0) {}
    value(const value& other);
    value(value&& other) noexcept;
    ~value() { clear(); }
    value& operator=(const value& other);
    value& operator=(value&& other) noexcept;

    // Drops the payload; the value becomes undefined (all words 0).
    void clear();

    // Makers.
    static value make_null();
    static value make_bool(bool v, uint32_t units = 0);
    static value make_int(int32_t v, uint32_t units = 0);
    static value make_color(uint32_t color) { return make_int(int32_t(color), units_color); }
    // The fixed-point number: the amount times 10000.
    static value make_currency(int64_t fixed);
    static value make_date(int64_t ticks, unsigned kind);
    static value make_float(double v, uint32_t units = 0);
    static value make_float2(double v, uint32_t units = 0);
    // A copy of count units (none for a count of 0 or below).
    static value make_string(const char16_t* units, int count, uint32_t string_units = 0);
    // A copy of a zero-terminated text (null gives the empty string).
    static value make_string(const char16_t* text, uint32_t string_units = 0);
    // Shares the string's block.
    static value make_string(const ustring& text, uint32_t string_units = 0);
    // A symbol (units_symbol) from an 8-bit name in the ANSI code page.
    static value make_symbol(const char* name);
    // An identifier of a CSS value: the same form as a symbol.
    static value make_identifier(const char* name) { return make_symbol(name); }
    static value make_identifier(const ustring& name) { return make_string(name, units_symbol); }
    // The marker of a CSS value that was left out: a null with units_missing.
    static value make_missing();
    // A copy of count bytes.
    static value make_bytes(const void* data, int count, uint32_t units = 0);
    // A length holding n as it is.
    static value make_length(int32_t n, uint32_t unit);
    // A length of a number: percent, double percent and px hold it rounded (plus 0.5,
    // truncated), the other units its thousandths (truncated); both within 32 bits.
    static value make_length_from_number(double number, uint32_t unit);
    // A map sharing the given payload, or a new empty one.
    static value make_map(function_value* map = nullptr);
    // A function value (a map with a name).
    static value make_function(function_value* function);
    // An array of n undefined elements (none for n of 0 or below).
    static value make_array(int n);
    // An object value.
    static value make_object(value_object* object, uint32_t units = 0);
    // A native object (type_native_object) or a counted object (type_counted_object).
    static value make_resource(value_type type, resource* object, uint32_t units = 0);
    static value make_two_words(uint64_t words, uint32_t units = 0);

    uint32_t type() const { return type_; }
    uint32_t units() const { return units_; }
    bool is_undefined() const { return type_ == type_undefined; }
    bool is_null() const { return type_ == type_null; }
    // The marker of a left-out CSS value (make_missing).
    bool is_nothing() const { return type_ == type_null && units_ == units_missing; }
    bool is_string() const { return type_ == type_string; }
    bool is_symbol() const { return type_ == type_string && units_ == units_symbol; }
    bool is_secret() const { return type_ == type_string && units_ == units_secret; }
    bool is_array() const { return type_ == type_array; }
    bool is_map() const { return type_ == type_map; }
    bool is_color() const { return type_ == type_integer && units_ == units_color; }
    // An object value with units 1: a script object that stands where a map is accepted.
    bool is_map_like_object() const { return type_ == type_object && units_ == 1; }

    // The payload words as they are.
    uint64_t payload_bits() const;
    // The 64-bit payload of dates and currency (and the bits of any plain payload).
    int64_t get_int64() const { return int64_t(payload_bits()); }

    // A string's units (empty for other types).
    wchars get_chars() const;
    // The string itself, sharing its block (the empty string for other types).
    ustring get_string() const;
    // A bytes value's bytes (empty for other types).
    bytes get_bytes() const;
    // A date's ticks; 0 for other types.
    int64_t get_date() const { return type_ == type_date ? get_int64() : 0; }
    // An array's elements (empty for other types).
    slice<value> get_elements() const;

    array_value* get_array() const;
    // The payload of maps and functions.
    function_value* get_map() const;
    value_object* get_object() const;
    // The payload of types 9, 10, 11, 13, 14 and 15.
    resource* get_resource() const;

    // Booleans and integers give their word, floats the truncated double (within 32 bits;
    // NaN is 0), strings their number as wcstol reads it with base detection (0 without
    // one), lengths length_int(); other types the default.
    int32_t get_int(int32_t default_value = 0) const;
    // Booleans and integers give their word, floats the double, strings wcstod's number,
    // lengths length_number(); other types the default.
    double get_double(double default_value = 0) const;
    // Floats of both kinds, integers, and lengths' numbers; other types the default.
    double get_number(double default_value = 0) const;
    // Floats of both kinds as they are and integers as thousandths (divided by 1000).
    double get_number_from_thousandths(double default_value = 0) const;
    // Booleans, integers, lengths and native objects: their word is not 0; floats: the
    // truncated double is not 0; strings: not empty and not "false"; arrays: elements;
    // maps: pairs; other types the default.
    bool get_bool(bool default_value = false) const;
    // A length's number: thousandths as a double for the em-like units, in, cm, mm, pt, pc
    // and dip; the number for percent, double percent and px; 0 for other units.
    double length_number() const;
    // The same as an integer (thousandths divided with truncation).
    int32_t length_int() const;

    // The plain text of a value: "null", "true"/"false", decimal integers, floats without
    // trailing zeros, strings themselves, ISO dates by their kind, lengths with their unit;
    // the empty text for other types.
    ustring to_string(integer_text integers = integer_text::signed_decimal) const;

    // Guesses a value from a text: undefined for the empty text; else an integer (a trailing
    // "%" and what follows it accepted), a float, "true"/"false", an ISO date or time, a
    // length, or the text itself as a string.
    static value from_string(const ustring& text);
    // Reads a length: a number and one of the suffixes em, ex, px, pt, pc, %, %%, in, cm, mm,
    // dip, "*" (double percent, a hundred per star) or "#" (cell number) that ends the text;
    // a number alone gives an integer holding its thousandths. Anything else is undefined.
    static value parse_length(const ustring& text);

    // Containers.
    // Strings: their length; arrays: elements; maps and functions: pairs; objects: theirs;
    // others 0.
    int length() const;
    // Arrays: element n; maps and functions: the value of pair n; objects: theirs; undefined
    // out of range and for other types.
    value get_element(int n) const;
    // Maps and functions: the key of pair n (undefined out of range and for other types).
    value get_key(int n) const;
    // Arrays: grows to n + 1 elements when needed and assigns; objects: theirs. False for
    // other types and negative n.
    bool set_element(int n, const value& item);
    // Maps and functions: finds or adds the key and assigns; objects: theirs. False (and
    // nothing changes) for other types.
    bool store_item(const value& key, const value& item);
    // Maps and functions: the stored value; objects: theirs; else undefined.
    value get_item(const value& key) const;
    // Maps and functions: removes the key's pair; false when absent or for other types.
    bool remove_item(const value& key);
    // Maps and functions: appends a pair with an undefined key that look-ups by key do not
    // find. False for other types.
    bool append_unkeyed_item(const value& item);
    // Arrays: the callback gets an undefined key and each element; maps and functions each
    // pair in insertion order; the walk stops when the callback answers false, and the
    // answer is true. Objects: their own answer. Other types: false.
    bool enumerate(value_enumerator& callback) const;
    // Replaces an object value by the plain value its object produces; false (unchanged)
    // for other types.
    bool isolate();

    // Turns the value into an empty array unless it is one, then appends a copy of item.
    void array_push(const value& item);
    // Turns the value into an empty map unless it is a map or a function, then stores item
    // under key (replacing the value of an existing key).
    void set_item(const value& key, const value& item);

    // Different types differ; the same payload words are equal when the units are; strings
    // compare their characters (not their units), arrays their elements, maps and functions
    // their names and pairs in order, objects by the first object's equality.
    bool operator==(const value& other) const;
    bool operator!=(const value& other) const { return !(*this == other); }
    uint32_t hash() const;

private:
    friend bool values_equal(const value& a, const value& b, int depth);
    friend uint32_t value_hash(const value& v, int depth);

    // The payload: 8 bytes read as an integer, a double, a pointer, or a string in place.
    union payload {
        int64_t integer;
        double number;
        void* pointer;
        ustring text;
        payload() noexcept : integer(0) {}
        ~payload() {}
    };
    static_assert(sizeof(ustring) == 8, "a string must fit the payload");

    void copy_from(const value& other);
    void take_from(value& other) noexcept;
    void set_pointer(uint32_t type, uint32_t units, void* pointer);

    uint32_t type_;
    uint32_t units_;
    payload payload_;
};

static_assert(sizeof(value) == 16, "tool::value is four 32-bit words");

// The hash containers key values by value::hash and value equality.
inline uint32_t hash_of(const value& key) {
    return key.hash();
}

// Pairs of a map in insertion order, 8 buckets. Pairs added by append_unkeyed() have no place
// in the buckets: look-ups and remove() by key never reach them, and their positions move
// with the others when an earlier pair is removed.
// Inside the class the inherited value(n) hides the type's name, so it is spelled tool::value.
class value_dictionary : public dictionary<value, value> {
public:
    value_dictionary() : dictionary<tool::value, tool::value>(8) {}

    // Appends {undefined, item}.
    void append_unkeyed(const tool::value& item);
};

// The array payload.
class array_value : public resource {
public:
    array<value> elements;
};

// The payload of maps (an empty name) and functions (a name).
class function_value : public resource {
public:
    ustring name;
    value_dictionary pairs;
};

// The payload of object values: an object with operations of its own. The defaults refuse
// (false, 0, null).
class value_object : public resource {
public:
    // Calls the object with a self value and arguments.
    [[nodiscard]] virtual bool invoke(const value& self, int argc, const value* argv,
                                      value& result);
    virtual int element_count();
    [[nodiscard]] virtual bool get_element(int n, value& out);
    [[nodiscard]] virtual bool set_element(int n, const value& item);
    [[nodiscard]] virtual bool get_item(const value& key, value& out);
    [[nodiscard]] virtual bool set_item(const value& key, const value& item);
    // The native pointer the host's bytes reader hands out.
    virtual void* native_pointer();
    // Sets the native data from bytes.
    [[nodiscard]] virtual bool set_native_data(const void* data, int count);
    virtual bool equal(const value_object* other);
    virtual bool enumerate(value_enumerator& callback);
    // The plain value (map, array, ...) the object stands for.
    virtual value to_plain_value();
};

} // namespace tool
