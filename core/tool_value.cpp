// The variant value: life cycle and payload ownership, makers, readers and conversions, the
// plain text form, type guessing and the length reader, containers, equality and hash.
#include "core/tool_value.h"

#include "core/tool_geometry.h"
#include "core/tool_memory.h"
#include "core/tool_wchar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tool {

namespace {

// Block of a bytes value: a plain (not atomic) count, the length, then the bytes.
struct bytes_block {
    // Number of values that share the block: make_bytes starts it at 1, copy_from raises it and
    // clear lowers it. Since it is a plain integer, values sharing a block must not be copied or
    // cleared on two threads at once.
    int32_t count;
    int32_t length;

    // The bytes follow the header in the same allocation, which make_bytes sizes as
    // sizeof(bytes_block) plus the length.
    unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

// Tells which types keep a resource pointer in the payload; copy_from adds a reference for these
// and clear releases it. A new counted type has to be listed here, or its copies would hold no
// reference. type_bytes is absent because its block carries its own count.
bool holds_resource(uint32_t type) {
    switch (type) {
    case type_array:
    case type_map:
    case type_function:
    case type_object:
    case type_native_object:
    case type_counted_object:
        return true;
    default:
        return false;
    }
}

// The range test relies on the units from unit_in to unit_dip being numbered without a gap for
// other kinds; a whole-number unit placed between them would be divided by 1000 when read.
bool is_thousandths_unit(uint32_t unit) {
    return unit == unit_em || unit == unit_ex || (unit >= unit_in && unit <= unit_dip);
}

// Suffixes the plain text writes after thousandths.
const char16_t* thousandths_suffix(uint32_t unit) {
    switch (unit) {
    case unit_em:
        return u"em";
    case unit_ex:
        return u"ex";
    case unit_in:
        return u"in";
    case unit_cm:
        return u"cm";
    case unit_mm:
        return u"mm";
    case unit_pt:
        return u"pt";
    case unit_pc:
        return u"pc";
    case unit_dip:
        return u"dip";
    default:
        // Null tells length_text that the unit is not stored in thousandths.
        return nullptr;
    }
}

// Digits come out lowest first and are then reversed. The do loop runs once even for 0, which
// gives "0", and 24 units hold the 20 digits of the largest 64-bit number.
void append_digits(ustring& out, uint64_t n) {
    char16_t digits[24];
    int length = 0;
    do {
        digits[length++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    char16_t reversed[24];
    for (int i = 0; i < length; ++i)
        reversed[i] = digits[length - 1 - i];
    out.append(reversed, length);
}

// Thousandths as "[-]whole[.fraction]suffix", the fraction without trailing zeros.
ustring thousandths_text(int32_t n, const char16_t* suffix) {
    ustring out;
    // Negating in 64 bits keeps the lowest int32_t value representable. Example: -1500 with "em"
    // has magnitude 1500, so whole part 1 and fraction 500, which is trimmed to "5" and gives
    // "-1.5em".
    uint64_t magnitude = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
    if (n < 0) out += u'-';
    append_digits(out, magnitude / 1000);
    uint32_t fraction = uint32_t(magnitude % 1000);
    if (fraction) {
        // Three digits are written so that leading zeros survive: a fraction of 50 is "050",
        // trimmed to "05", and 2050 reads as "2.05".
        char16_t digits[4] = {char16_t(u'0' + fraction / 100), char16_t(u'0' + fraction / 10 % 10),
                              char16_t(u'0' + fraction % 10), 0};
        int length = 3;
        // Ends without a bounds check because the fraction is not zero here, so one of the three
        // digits differs from '0'.
        while (digits[length - 1] == u'0')
            --length;
        out += u'.';
        out.append(digits, length);
    }
    out += suffix;
    return out;
}

ustring length_text(int32_t n, uint32_t unit) {
    if (const char16_t* suffix = thousandths_suffix(unit)) return thousandths_text(n, suffix);
    switch (unit) {
    case unit_percent:
        return ustring::format(u"%d%%", n);
    // Each percent sign is doubled for the format, so this writes the number followed by two of
    // them.
    case unit_double_percent:
        return ustring::format(u"%d%%%%", n);
    case unit_px:
        return ustring::format(u"%dpx", n);
    default:
        return ustring(u"{not a length unit}");
    }
}

// "%f", then without the trailing zeros of the fraction and a point left alone.
ustring float_text(double d) {
    ustring text = ustring::format(u"%f", d);
    // Without a point, trailing zeros belong to the whole part and must stay, so the text is
    // returned untouched.
    if (text.index_of(u'.') < 0) return text;
    int length = text.length();
    while (length > 0 && text[length - 1] == u'0')
        --length;
    // A fraction of zeros only leaves the point last: "3.000000" becomes "3." and then "3", while
    // "2.500000" has already stopped at "2.5".
    if (length > 0 && text[length - 1] == u'.') --length;
    text.shorten(length);
    return text;
}

// Suffixes of the length reader: the unit, and the divisor of the thousandths it holds.
struct length_suffix {
    const char16_t* text;
    uint32_t unit;
    int32_t divisor;
};
// parse_length scales the number by 1000 before it divides by the divisor. "12px" goes 12000 /
// 1000 = 12 whole pixels, "1.5em" stays 1500 thousandths, and "1*" goes 1000 / 10 = 100 in
// unit_double_percent.
const length_suffix length_suffixes[] = {
    {u"em", unit_em, 1},
    {u"ex", unit_ex, 1},
    {u"px", unit_px, 1000},
    {u"pt", unit_pt, 1},
    {u"pc", unit_pc, 1},
    {u"%", unit_percent, 1000},
    {u"%%", unit_double_percent, 1000},
    {u"in", unit_in, 1},
    {u"cm", unit_cm, 1},
    {u"mm", unit_mm, 1},
    {u"dip", unit_dip, 1},
    {u"*", unit_double_percent, 10},
    {u"#", unit_cell, 1000},
};

// Compares a counted run with a zero-terminated text. The loop leaves at the first difference, so
// b is not read past its zero, and the last test refuses a run that is only a prefix: "%" does not
// match "%%".
bool equal_units(const char16_t* a, int a_length, const char16_t* b) {
    int i = 0;
    for (; i < a_length; ++i)
        if (b[i] != a[i] || b[i] == 0) return false;
    return b[i] == 0;
}

// Equal lengths and equal units up to the first zero unit.
bool strings_equal(const ustring& a, const ustring& b) {
    if (a.length() != b.length()) return false;
    for (const char16_t *p = a.c_str(), *q = b.c_str(); *p || *q; ++p, ++q)
        if (*p != *q) return false;
    return true;
}

uint32_t rotate_mix(uint32_t x) {
    return (x >> 3) | (x << 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

value::value(const value& other) : type_(type_undefined), units_(0) {
    // The type is already undefined at this point, as copy_from needs: it writes over the payload
    // without releasing what was there.
    copy_from(other);
}

value::value(value&& other) noexcept : type_(type_undefined), units_(0) {
    take_from(other);
}

value& value::operator=(const value& other) {
    if (this == &other) return *this;
    value copy(other); // other may live inside this value's payload
    // Clearing may free the container that other was an element of, so from here on only the copy
    // is read.
    clear();
    take_from(copy);
    return *this;
}

value& value::operator=(value&& other) noexcept {
    if (this == &other) return *this;
    // Moving other out first covers the case where it is an element of this value's own array: it
    // is emptied before clear() can destroy that array.
    value taken(std::move(other));
    clear();
    take_from(taken);
    return *this;
}

// Precondition: this value owns nothing. Containers are not duplicated; the copy shares the
// payload through its reference count, so a change made through one value shows in the other.
void value::copy_from(const value& other) {
    type_ = other.type_;
    units_ = other.units_;
    if (type_ == type_string) {
        // The string shares storage with the other payload members, so it has to be constructed in
        // place; assigning would treat unconstructed bytes as a string.
        new (&payload_.text) ustring(other.payload_.text);
        return;
    }
    // Carries over integers, doubles and pointers alike as one 64-bit word; the counts for shared
    // payloads are raised just below.
    payload_.integer = other.payload_.integer;
    if (holds_resource(type_))
        static_cast<resource*>(payload_.pointer)->add_ref();
    else if (type_ == type_bytes)
        ++static_cast<bytes_block*>(payload_.pointer)->count;
}

// Moves ownership without touching a reference count. As in copy_from, this value must own nothing
// beforehand, and other ends as undefined.
void value::take_from(value& other) noexcept {
    type_ = other.type_;
    units_ = other.units_;
    if (type_ == type_string) {
        new (&payload_.text) ustring(std::move(other.payload_.text));
        // A moved-from string is still a live object in shared storage, so its destructor is
        // called by hand before the storage is reused as an integer.
        other.payload_.text.~ustring();
    } else {
        payload_.integer = other.payload_.integer;
    }
    other.type_ = type_undefined;
    other.units_ = 0;
    other.payload_.integer = 0;
}

void value::clear() {
    const uint32_t type = type_;
    const uint32_t units = units_;
    if (type == type_undefined) return;
    if (type == type_string) {
        // The text moves to a local so that the value is already undefined when the string is
        // wiped and destroyed.
        ustring text(std::move(payload_.text));
        payload_.text.~ustring();
        type_ = type_undefined;
        units_ = 0;
        payload_.integer = 0;
        if (units == units_secret) text.clear_secret();
        return;
    }
    void* pointer = payload_.pointer;
    // The value becomes undefined before the payload is released. Releasing the last reference can
    // destroy a container and the values in it, and code reached that way finds an undefined value
    // here instead of a pointer to a dying payload.
    type_ = type_undefined;
    units_ = 0;
    payload_.integer = 0;
    if (holds_resource(type)) {
        static_cast<resource*>(pointer)->release();
    } else if (type == type_bytes) {
        bytes_block* block = static_cast<bytes_block*>(pointer);
        if (--block->count == 0) free_block(block);
    }
}

// Takes over a reference the caller has already counted and adds none itself; callers therefore
// call add_ref() first or hand in a block whose count is 1.
void value::set_pointer(uint32_t type, uint32_t units, void* pointer) {
    clear();
    type_ = type;
    units_ = units;
    payload_.pointer = pointer;
}

// ---------------------------------------------------------------------------------------------
// Makers

value value::make_null() {
    value v;
    v.type_ = type_null;
    return v;
}

value value::make_missing() {
    value v;
    v.type_ = type_null;
    // Keeps the null type, so the value still prints as "null"; only the units tell it from
    // make_null(), which also gives the two different hashes.
    v.units_ = units_missing;
    return v;
}

value value::make_bool(bool b, uint32_t units) {
    value v;
    v.type_ = type_boolean;
    v.units_ = units;
    v.payload_.integer = b ? 1 : 0;
    return v;
}

value value::make_int(int32_t n, uint32_t units) {
    value v;
    v.type_ = type_integer;
    v.units_ = units;
    v.payload_.integer = n;
    return v;
}

value value::make_currency(int64_t fixed) {
    value v;
    v.type_ = type_currency;
    v.payload_.integer = fixed;
    return v;
}

value value::make_date(int64_t ticks, unsigned kind) {
    value v;
    v.type_ = type_date;
    // The kind flags travel in the units, where to_string picks them up again to format the date.
    v.units_ = kind;
    v.payload_.integer = ticks;
    return v;
}

value value::make_float(double d, uint32_t units) {
    value v;
    v.type_ = type_float;
    v.units_ = units;
    v.payload_.number = d;
    return v;
}

// Shares the double payload of type_float but is read by fewer methods: get_number and get_bool
// accept it, while get_int and get_double return their default and to_string gives an empty text.
value value::make_float2(double d, uint32_t units) {
    value v = make_float(d, units);
    v.type_ = type_float2;
    return v;
}

value value::make_string(const char16_t* units, int count, uint32_t string_units) {
    return make_string(ustring(units, count), string_units);
}

value value::make_string(const char16_t* text, uint32_t string_units) {
    // Null text becomes an empty string value, not an undefined one.
    return make_string(text ? ustring(text) : ustring(), string_units);
}

value value::make_string(const ustring& text, uint32_t string_units) {
    value v;
    // The type is set only after the string has been constructed, so the value is not marked as a
    // string while its storage holds none.
    new (&v.payload_.text) ustring(text);
    v.type_ = type_string;
    v.units_ = string_units;
    return v;
}

value value::make_symbol(const char* name) {
    // A symbol is an ordinary string value told apart by its units, so the string readers work on
    // it.
    return make_string(name ? ustring(name) : ustring(), units_symbol);
}

value value::make_bytes(const void* data, int count, uint32_t units) {
    // A negative count or null data gives an empty bytes value, which still has a block of its
    // own.
    if (count < 0 || !data) count = 0;
    bytes_block* block =
        static_cast<bytes_block*>(allocate_block(sizeof(bytes_block) + size_t(count)));
    block->count = 1;
    block->length = count;
    if (count) std::memcpy(block->data(), data, size_t(count));
    value v;
    v.set_pointer(type_bytes, units, block);
    return v;
}

value value::make_length(int32_t n, uint32_t unit) {
    value v;
    v.type_ = type_length;
    v.units_ = unit;
    v.payload_.integer = n;
    return v;
}

value value::make_length_from_number(double number, uint32_t unit) {
    if (unit == unit_percent || unit == unit_double_percent || unit == unit_px)
        return make_length(saturate_to_int32(number + 0.5), unit);
    // Other units are kept in thousandths: 1.5 em is stored as 1500, which length_number divides
    // back to 1.5.
    return make_length(saturate_to_int32(number * 1000), unit);
}

value value::make_map(function_value* map) {
    // Null asks for a fresh empty map, whereas make_function and make_object answer null with an
    // undefined value.
    handle<function_value> payload(map ? map : new function_value());
    value v;
    payload->add_ref();
    // The pointer is converted to resource* before it is stored as void*, since the readers cast
    // back to resource* first. Storing the derived pointer directly would break them if the base
    // did not sit at the same address.
    v.set_pointer(type_map, 0, static_cast<resource*>(payload.ptr()));
    return v;
}

value value::make_function(function_value* function) {
    if (!function) return value();
    value v;
    function->add_ref();
    v.set_pointer(type_function, 0, static_cast<resource*>(function));
    return v;
}

value value::make_array(int n) {
    handle<array_value> payload(new array_value());
    // Zero and negative sizes both give an empty array.
    if (n > 0) payload->elements.set_size(n);
    value v;
    payload->add_ref();
    v.set_pointer(type_array, 0, static_cast<resource*>(payload.ptr()));
    return v;
}

value value::make_object(value_object* object, uint32_t units) {
    if (!object) return value();
    value v;
    object->add_ref();
    v.set_pointer(type_object, units, static_cast<resource*>(object));
    return v;
}

value value::make_resource(value_type type, resource* object, uint32_t units) {
    // Only the two types without a downcasting reader are accepted. get_array, get_map and
    // get_object trust the type tag when they cast, so a plain resource tagged as an array would
    // be read as the wrong class.
    if (!object || (type != type_native_object && type != type_counted_object)) return value();
    value v;
    object->add_ref();
    v.set_pointer(type, units, object);
    return v;
}

value value::make_two_words(uint64_t words, uint32_t units) {
    value v;
    v.type_ = type_two_words;
    v.units_ = units;
    v.payload_.integer = int64_t(words);
    return v;
}

// ---------------------------------------------------------------------------------------------
// Readers

uint64_t value::payload_bits() const {
    uint64_t bits;
    std::memcpy(&bits, &payload_, sizeof bits);
    return bits;
}

// Returns a view into the string held here, not a copy; it must not be used after this value is
// changed or destroyed.
wchars value::get_chars() const {
    if (type_ != type_string) return wchars();
    return wchars(payload_.text.c_str(), payload_.text.length());
}

ustring value::get_string() const {
    return type_ == type_string ? payload_.text : ustring();
}

// The view points into the shared block and holds no count, so some value has to keep the block
// alive while it is used.
bytes value::get_bytes() const {
    if (type_ != type_bytes) return bytes();
    bytes_block* block = static_cast<bytes_block*>(payload_.pointer);
    return bytes(block->data(), block->length);
}

// The slice covers the array's own storage, so writes through it reach every value that shares the
// array, and growing the array may leave it dangling.
slice<value> value::get_elements() const {
    array_value* a = get_array();
    return a ? slice<value>(a->elements.head(), a->elements.size()) : slice<value>();
}

array_value* value::get_array() const {
    return type_ == type_array ? static_cast<array_value*>(static_cast<resource*>(payload_.pointer))
                               : nullptr;
}

// Functions carry the same payload class as maps, which is why the key and item methods work on
// both. No reference is added for the caller.
function_value* value::get_map() const {
    return type_ == type_map || type_ == type_function
               ? static_cast<function_value*>(static_cast<resource*>(payload_.pointer))
               : nullptr;
}

value_object* value::get_object() const {
    return type_ == type_object
               ? static_cast<value_object*>(static_cast<resource*>(payload_.pointer))
               : nullptr;
}

resource* value::get_resource() const {
    return holds_resource(type_) ? static_cast<resource*>(payload_.pointer) : nullptr;
}

int32_t value::get_int(int32_t default_value) const {
    switch (type_) {
    case type_boolean:
    case type_integer:
        return int32_t(uint32_t(payload_bits()));
    case type_float:
        return saturate_to_int32(payload_.number);
    case type_string:
        // A string goes through the number parser whatever it holds, so default_value is not used
        // for text that is no number.
        return tool::wcstol(payload_.text.c_str(), nullptr, 0);
    case type_length:
        return length_int();
    default:
        return default_value;
    }
}

double value::get_double(double default_value) const {
    switch (type_) {
    case type_boolean:
    case type_integer:
        return int32_t(uint32_t(payload_bits()));
    case type_float:
        return payload_.number;
    case type_string:
        return tool::wcstod(payload_.text.c_str(), nullptr);
    case type_length:
        return length_number();
    default:
        return default_value;
    }
}

double value::get_number(double default_value) const {
    switch (type_) {
    case type_float:
    case type_float2:
        return payload_.number;
    case type_integer:
        return int32_t(uint32_t(payload_bits()));
    case type_length:
        return length_number();
    default:
        return default_value;
    }
}

double value::get_number_from_thousandths(double default_value) const {
    switch (type_) {
    case type_float:
    case type_float2:
        return payload_.number;
    case type_integer:
        return int32_t(uint32_t(payload_bits())) / 1000.0;
    default:
        return default_value;
    }
}

bool value::get_bool(bool default_value) const {
    switch (type_) {
    case type_boolean:
        return payload_.integer != 0;
    case type_integer:
    case type_length:
        return uint32_t(payload_bits()) != 0;
    case type_native_object:
        return payload_.pointer != nullptr;
    case type_float:
    case type_float2:
        // Uses the whole part, as a conversion to integer would: 0.5 counts as false, -1.0 as
        // true, and NaN as true because it differs from zero.
        return std::trunc(payload_.number) != 0.0;
    case type_string:
        // Any text other than the empty one and "false" is true, "0" included.
        return !payload_.text.is_empty() && !(payload_.text == u"false");
    case type_array:
        return get_array()->elements.size() > 0;
    case type_map:
        return get_map()->pairs.size() > 0;
    default:
        return default_value;
    }
}

// Undoes the storage scale: 2500 in unit_em gives 2.5, 50 in unit_percent gives 50. Units in
// neither group, such as unit_cell, give 0.
double value::length_number() const {
    if (type_ != type_length) return 0;
    const int32_t n = int32_t(uint32_t(payload_bits()));
    if (is_thousandths_unit(units_)) return n / 1000.0;
    if (units_ == unit_percent || units_ == unit_double_percent || units_ == unit_px) return n;
    return 0;
}

int32_t value::length_int() const {
    if (type_ != type_length) return 0;
    const int32_t n = int32_t(uint32_t(payload_bits()));
    // Integer division drops the fraction towards zero, so 1500 gives 1 and -1500 gives -1.
    if (is_thousandths_unit(units_)) return n / 1000;
    if (units_ == unit_percent || units_ == unit_double_percent || units_ == unit_px) return n;
    return 0;
}

ustring value::to_string(integer_text integers) const {
    switch (type_) {
    case type_null:
        return ustring(u"null");
    case type_boolean:
        return ustring(payload_.integer ? u"true" : u"false");
    case type_integer: {
        const uint32_t word = uint32_t(payload_bits());
        // The same 32 bits are read either way: -1 prints as 4294967295 in unsigned form.
        if (integers == integer_text::unsigned_decimal) return ustring::format(u"%u", word);
        return ustring::format(u"%d", int32_t(word));
    }
    case type_float:
        return float_text(payload_.number);
    case type_string:
        return payload_.text;
    case type_date:
        return ustring(date_time(get_int64()).format_iso(units_));
    case type_length:
        return length_text(int32_t(uint32_t(payload_bits())), units_);
    default:
        return ustring();
    }
}

// The order of the attempts decides the type. Integers come before doubles so that "12" stays an
// integer while "1.5" becomes a float, and lengths come after both because parse_length also
// accepts a bare number. What matches nothing stays a string; empty text is undefined.
value value::from_string(const ustring& text) {
    if (text.is_empty()) return value();
    int n = 0;
    if (parse_int_wide(text.c_str(), n)) return make_int(n);
    double d = 0;
    if (parse_whole_double_wide(text.c_str(), d)) return make_float(d);
    if (text == u"true") return make_bool(true);
    if (text == u"false") return make_bool(false);
    unsigned kind = 0;
    date_time when = parse_iso_date_time_w(text.c_str(), size_t(text.length()), kind);
    if (kind & (date_kind_date | date_kind_time)) return make_date(when.ticks(), kind);
    value length = parse_length(text);
    if (!length.is_undefined()) return length;
    return make_string(text);
}

value value::parse_length(const ustring& text) {
    const char16_t* start = text.c_str();
    const char16_t* end = start;
    const double number = parse_double_wide(start, &end);
    // Requires a digit in the part the number parser consumed, so text that starts with no number
    // is refused instead of becoming a length of 0.
    bool digits = false;
    for (const char16_t* p = start; p < end; ++p)
        digits = digits || (*p >= u'0' && *p <= u'9');
    if (!digits) return value();
    const int32_t n = saturate_to_int32(number * 1000);
    const int rest = int(text.c_str() + text.length() - end);
    // A bare number comes back as an integer in thousandths ("2.5" gives 2500), the form
    // get_number_from_thousandths turns back into 2.5.
    if (rest == 0) return make_int(n);
    // The whole remainder must equal a suffix, so "10px " with a trailing space is no length and
    // the result is undefined.
    for (const length_suffix& s : length_suffixes)
        if (equal_units(end, rest, s.text)) return make_length(n / s.divisor, s.unit);
    return value();
}

// ---------------------------------------------------------------------------------------------
// Containers

int value::length() const {
    switch (type_) {
    case type_string:
        return payload_.text.length();
    case type_array:
        return get_array()->elements.size();
    case type_map:
    case type_function:
        return get_map()->pairs.size();
    case type_object:
        return get_object()->element_count();
    default:
        return 0;
    }
}

value value::get_element(int n) const {
    switch (type_) {
    case type_array:
        return get_array()->elements.get(n);
    case type_map:
    case type_function: {
        const value_dictionary& pairs = get_map()->pairs;
        return n >= 0 && n < pairs.size() ? pairs.value(n) : value();
    }
    case type_object: {
        value out;
        // When the object refuses, whatever it may have put into out is dropped and the caller
        // gets an undefined value.
        if (!get_object()->get_element(n, out)) return value();
        return out;
    }
    default:
        return value();
    }
}

value value::get_key(int n) const {
    function_value* map = get_map();
    if (!map || n < 0 || n >= map->pairs.size()) return value();
    return map->pairs.key(n);
}

// Writes into the shared array, so other values holding the same payload see the change. An index
// past the end grows the array to n + 1 elements; maps and functions are refused.
bool value::set_element(int n, const value& item) {
    if (type_ == type_object) return get_object()->set_element(n, item);
    array_value* a = get_array();
    if (!a || n < 0) return false;
    value copy(item); // item may be an element that growing moves
    if (n >= a->elements.size()) a->elements.set_size(n + 1);
    a->elements[n] = std::move(copy);
    return true;
}

bool value::store_item(const value& key, const value& item) {
    if (type_ == type_object) return get_object()->set_item(key, item);
    function_value* map = get_map();
    if (!map) return false;
    value key_copy(key), item_copy(item); // either may live in the pairs that grow
    map->pairs.set(key_copy, item_copy);
    return true;
}

value value::get_item(const value& key) const {
    if (type_ == type_object) {
        value out;
        if (!get_object()->get_item(key, out)) return value();
        return out;
    }
    function_value* map = get_map();
    value out;
    if (!map || !map->pairs.get(key, out)) return value();
    return out;
}

bool value::remove_item(const value& key) {
    function_value* map = get_map();
    if (!map) return false;
    // The key may be the very one stored in the pair being removed, so a copy outlives the
    // removal.
    value key_copy(key);
    return map->pairs.remove(key_copy);
}

bool value::append_unkeyed_item(const value& item) {
    function_value* map = get_map();
    if (!map) return false;
    map->pairs.append_unkeyed(item);
    return true;
}

// Returns true when the value could be walked, even if the callback stopped early by returning
// false; false means the type has no items or the object refused.
bool value::enumerate(value_enumerator& callback) const {
    if (type_ == type_object) {
        // The handle keeps the object alive if the callback overwrites this value.
        handle<value_object> object(get_object());
        return object->enumerate(callback);
    }
    if (type_ == type_array) {
        handle<array_value> a(get_array()); // the callback may drop this value's payload
        const value undefined_key;
        // The size is read again on each turn and the item is copied, so the callback may grow or
        // shrink the array while it is being walked.
        for (int i = 0; i < a->elements.size(); ++i) {
            value item = a->elements[i];
            if (!callback.on_item(undefined_key, item)) break;
        }
        return true;
    }
    if (type_ == type_map || type_ == type_function) {
        handle<function_value> map(get_map());
        for (int i = 0; i < map->pairs.size(); ++i) {
            value key = map->pairs.key(i);
            value item = map->pairs.value(i);
            if (!callback.on_item(key, item)) break;
        }
        return true;
    }
    return false;
}

// Replaces an object by the plain value it makes of itself. An object that keeps the default
// to_plain_value() turns this value into undefined, and the result is still true.
bool value::isolate() {
    if (type_ != type_object) return false;
    // The assignment below releases this value's reference to the object; the handle holds another
    // until the method returns.
    handle<value_object> object(get_object());
    value plain = object->to_plain_value();
    *this = std::move(plain);
    return true;
}

void value::array_push(const value& item) {
    // Copied first because the next step may drop the payload item lives in; item may even be this
    // value itself.
    value copy(item);
    if (type_ != type_array) *this = make_array(0);
    get_array()->elements.push(std::move(copy));
}

// Unlike store_item, which refuses or asks the object, this replaces any value that is not a map
// or function, objects included, with a new map. The copies are taken before that replacement can
// free key or item.
void value::set_item(const value& key, const value& item) {
    value key_copy(key), item_copy(item);
    if (type_ != type_map && type_ != type_function) *this = make_map();
    get_map()->pairs.set(key_copy, item_copy);
}

// ---------------------------------------------------------------------------------------------
// Equality and hash

bool values_equal(const value& a, const value& b, int depth) {
    if (a.type_ != b.type_) return false;
    // Settles scalars and values sharing one payload without a walk. Doubles are compared by bits,
    // so a NaN equals the same NaN while 0.0 and -0.0 differ.
    if (a.payload_bits() == b.payload_bits()) return a.units_ == b.units_;
    // Ends the recursion for containers that reach themselves; structures nested beyond the limit
    // count as different.
    if (depth > value_max_depth) return false;
    switch (a.type_) {
    case type_string:
        return strings_equal(a.payload_.text, b.payload_.text);
    case type_array: {
        const array<value>& x = a.get_array()->elements;
        const array<value>& y = b.get_array()->elements;
        if (x.size() != y.size()) return false;
        for (int i = 0; i < x.size(); ++i)
            if (!values_equal(x[i], y[i], depth + 1)) return false;
        return true;
    }
    case type_map:
    case type_function: {
        const function_value* x = a.get_map();
        const function_value* y = b.get_map();
        // Pairs are compared by position, so two maps with the same pairs in another order are not
        // equal.
        if (!(x->name == y->name) || x->pairs.size() != y->pairs.size()) return false;
        for (int i = 0; i < x->pairs.size(); ++i)
            if (!values_equal(x->pairs.key(i), y->pairs.key(i), depth + 1) ||
                !values_equal(x->pairs.value(i), y->pairs.value(i), depth + 1))
                return false;
        return true;
    }
    case type_object:
        return a.get_object()->equal(b.get_object());
    default:
        // Numbers, dates and lengths with different bits are different, and two bytes values are
        // equal only when they share one block, whatever the bytes hold.
        return false;
    }
}

uint32_t value_hash(const value& v, int depth) {
    // Only the low 32 bits of the payload enter the scalar hashes; an integer 5 with units 0
    // hashes to 5 + 1 + 0 + 3 = 9.
    const uint32_t low = uint32_t(v.payload_bits());
    switch (v.type_) {
    case type_undefined:
        return 0;
    case type_null:
        return v.units_ + 1;
    case type_boolean:
        return low + 2;
    case type_integer:
        return low + 1 + v.units_ + 3;
    case type_float:
        return low + v.units_ + 4;
    case type_string:
        return v.payload_.text.hash();
    case type_length:
        return low + 1 + v.units_ + 8;
    case type_float2:
        return low + v.units_ + 17;
    case type_function: {
        const function_value* f = v.get_map();
        uint32_t h = f->name.hash() ^ rotate_mix(uint32_t(f->pairs.size()));
        // Beyond the depth limit only the name and the pair count contribute, so a function that
        // contains itself still gets a hash.
        if (depth > value_max_depth) return h;
        for (int i = 0; i < f->pairs.size(); ++i)
            h ^= rotate_mix(value_hash(f->pairs.key(i), depth + 1)) ^
                 rotate_mix(value_hash(f->pairs.value(i), depth + 1));
        return h;
    }
    default:
        // Equal arrays or maps can sit behind different pointers, so the payload stays out of the
        // hash. The price is that all arrays with the same units collide and are told apart by
        // values_equal.
        return v.units_ + v.type_;
    }
}

bool value::operator==(const value& other) const {
    return values_equal(*this, other, 0);
}

uint32_t value::hash() const {
    return value_hash(*this, 0);
}

void value_dictionary::append_unkeyed(const tool::value& item) {
    dictionary_item<tool::value, tool::value> pair;
    // Copies item before the push, so it may live in the pairs that growing moves. No lookup is
    // made and the key keeps its default, so several unkeyed pairs can stand side by side.
    pair.value = item;
    items_.push(std::move(pair));
}

// ---------------------------------------------------------------------------------------------
// Object payloads: the refusing defaults

bool value_object::invoke(const value&, int, const value*, value&) {
    return false;
}
int value_object::element_count() {
    return 0;
}
bool value_object::get_element(int, value&) {
    return false;
}
bool value_object::set_element(int, const value&) {
    return false;
}
bool value_object::get_item(const value&, value&) {
    return false;
}
bool value_object::set_item(const value&, const value&) {
    return false;
}
void* value_object::native_pointer() {
    return nullptr;
}
bool value_object::set_native_data(const void*, int) {
    return false;
}
// Identity is the default, so two distinct objects compare as different unless a subclass
// overrides this.
bool value_object::equal(const value_object* other) {
    return other == this;
}
bool value_object::enumerate(value_enumerator&) {
    return false;
}
// This undefined result is what value::isolate() stores for a class that has no plain form.
value value_object::to_plain_value() {
    return value();
}

} // namespace tool
