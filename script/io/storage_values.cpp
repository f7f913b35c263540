// The storage format of script values: the mapping of script values to persistent values and
// back, and the persistent value itself.
//
//   null                 7, no bytes            Integer   4, the 32-bit value
//   true, false          3, 1 / 0               Float     6, the double's 64 bits
//   Date                 5, the 64-bit ticks
//   Color                10, the 32-bit colour  Object    0, the object's id
//   String               7, byte 2, UTF-16LE    Array     1, the array's id
//   Symbol, undefined    7, byte 1, the name    Index     2, the index's id
//   Bytes                7, byte 0, the bytes   anything else (functions, lengths): null
#include "script/io/storage.h"

#include "script/classes/date_class.h"
#include "script/io/storage_saver.h"
#include "script/vm/symbols.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace qrl {

namespace {

// Turns script values into the tagged form a storage keeps, and back again. Saving tries
// plain_to_db_value first, which needs no storage. What it refuses, to_db_value turns into the id
// of an object, array or index, while key_to_db_value turns it into null. Loading runs through
// from_db_value, which asks the storage for whatever is kept by id. Strings, symbols and byte
// vectors share one bytes type, so the first byte of each block carries one of these tags; the
// numbers are part of the stored data and must keep their meaning.
enum block_tag : unsigned char { tag_bytes = 0, tag_symbol = 1, tag_string = 2 };

} // namespace

// The persistent value.

db_value db_value::block(unsigned char tag, const void* data, size_t count) {
    // The 32-bit length also counts the tag byte, so a count of UINT32_MAX would wrap to a length
    // of 0.
    if (count >= UINT32_MAX) throw std::bad_alloc();
    db_value v;
    v.bytes = static_cast<unsigned char*>(std::malloc(count + 1));
    if (!v.bytes) throw std::bad_alloc();
    v.bytes[0] = tag;
    // An empty string or byte vector still gets a block of length 1, the tag alone, which keeps it
    // distinct from null, whose length is 0.
    if (count) std::memcpy(v.bytes + 1, data, count);
    v.length = uint32_t(count + 1);
    return v;
}

// Copies the kit's bytes, so the result owns its block and does not depend on the kit's buffer.
// The stored tag is split off here because block puts it back in front.
db_value db_value::from_kit(const dybase_value& k) {
    if (k.type == dybase_bytes_type) {
        if (k.length == 0 || !k.bytes) return db_value();
        const unsigned char* b = static_cast<const unsigned char*>(k.bytes);
        return block(b[0], b + 1, k.length - 1);
    }
    return db_value(k.type, k.scalar);
}

// The view borrows the block: it must not be used after this value is cleared or its bytes are
// taken.
dybase_value db_value::kit() const {
    dybase_value k;
    k.type = type;
    k.scalar = scalar();
    k.length = type == dybase_bytes_type ? length : 0;
    k.bytes = type == dybase_bytes_type ? bytes : nullptr;
    return k;
}

void db_value::clear() {
    std::free(bytes);
    bytes = nullptr;
    length = 0;
    payload = high = 0;
    type = dybase_bytes_type;
}

// Moves the block and leaves the other value as null, so that one owner frees it. The bytes held
// here are overwritten, not freed, so they must be released before the call.
void db_value::take(db_value& other) {
    payload = other.payload;
    high = other.high;
    type = other.type;
    length = other.length;
    bytes = other.bytes;
    other.bytes = nullptr;
    other.length = 0;
    other.type = dybase_bytes_type;
}

namespace {

// The values that map the same with or without a storage.
bool plain_to_db_value(VM& vm, value v, db_value& out) {
    // An absent value is stored just as undefined is.
    v = nothing_to_undefined(v);
    if (v == null_value) {
        out = db_value();
        return true;
    }
    if (v == true_value || v == false_value) {
        out = db_value(dybase_bool_type, v == true_value ? 1 : 0);
        return true;
    }
    if (is_integer(v)) {
        // Going through uint32_t stops sign extension: -1 becomes 0xFFFFFFFF in the 64-bit scalar,
        // and loading narrows it back to -1.
        out = db_value(dybase_int_type, uint32_t(integer_of(v)));
        return true;
    }
    if (is_float(v)) {
        double d = float_of(v);
        uint64_t bits;
        // Copying the bits keeps the double exact, including -0.0; 1.5 is kept as
        // 0x3FF8000000000000.
        std::memcpy(&bits, &d, sizeof bits);
        out = db_value(dybase_real_type, bits);
        return true;
    }
    if (is_color(v)) {
        out = db_value(dybase_color_type, color_of(v));
        return true;
    }
    if (is_symbol(v)) {
        tool::string name = symbol_to_string(v);
        out = db_value::block(tag_symbol, name.c_str(), size_t(name.length()));
        return true;
    }
    if (is_string(v)) {
        const string_layout* s = object_of<string_layout>(v);
        std::string units;
        units.reserve(size_t(s->length) * 2);
        for (uint32_t i = 0; i < s->length; ++i) {
            // The low byte goes first whatever the machine's own order: U+20AC becomes AC 20.
            // Surrogates pass through as two separate units.
            units.push_back(char(s->units()[i] & 0xFF));
            units.push_back(char(s->units()[i] >> 8));
        }
        out = db_value::block(tag_string, units.data(), units.size());
        return true;
    }
    if (is_date(vm, v)) {
        out = db_value(dybase_date_type, uint64_t(date_ticks(v)));
        return true;
    }
    if (is_heap_reference(v) && type_of_object(v) == &bytes_type) {
        const bytes_layout* b = object_of<bytes_layout>(v);
        out = db_value::block(tag_bytes, b->data(), b->length);
        return true;
    }
    return false;
}

} // namespace

db_value to_db_value(VM& vm, value storage_object, value v, storage_saver* saver) {
    db_value out;
    if (plain_to_db_value(vm, v, out)) return out;
    if (is_storable_object(v) || is_array(v)) {
        // Without a saver, or when it answers 0, the reference is stored as null.
        uint32_t oid = saver ? saver->id_in_storage(v) : 0;
        if (oid) return db_value(is_array(v) ? dybase_array_ref_type : dybase_object_type, oid);
        return db_value();
    }
    // An id has meaning only inside its own storage, so an index of another storage, or one
    // without an id, becomes null.
    if (is_index(vm, v) && link_of(v).storage == storage_object && link_of(v).object_id)
        return db_value(dybase_index_type, link_of(v).object_id);
    return db_value();
}

db_value key_to_db_value(VM& vm, value v) {
    db_value out;
    if (plain_to_db_value(vm, v, out)) return out;
    return db_value();
}

value from_db_value(VM& vm, value storage_object, const dybase_value& v) {
    switch (v.type) {
    case dybase_object_type:
    case dybase_array_ref_type: {
        uint32_t oid = uint32_t(v.scalar);
        if (!oid) return null_value;
        return storage_object_of_id(vm, storage_object, oid,
                                    v.type == dybase_array_ref_type ? dybase_array_type
                                                                    : dybase_map_type);
    }
    case dybase_index_type:
        return uint32_t(v.scalar) ? storage_index_of_id(vm, storage_object, uint32_t(v.scalar))
                                  : null_value;
    case dybase_bool_type:
        return make_boolean(v.scalar != 0);
    case dybase_int_type:
        return make_integer(int32_t(uint32_t(v.scalar)));
    case dybase_date_type:
        return vm.new_date(int64_t(v.scalar));
    case dybase_real_type: {
        double d;
        uint64_t bits = v.scalar;
        std::memcpy(&d, &bits, sizeof d);
        return make_float(d);
    }
    case dybase_color_type:
        return make_color(uint32_t(v.scalar));
    case dybase_bytes_type: {
        if (v.length == 0 || !v.bytes) return null_value;
        const unsigned char* b = static_cast<const unsigned char*>(v.bytes);
        uint32_t n = v.length - 1;
        switch (b[0]) {
        case tag_bytes:
            return vm.new_bytes(b + 1, n);
        case tag_symbol: {
            // The stored name has no terminating zero; the string supplies the one that c_str
            // needs.
            std::string name(reinterpret_cast<const char*>(b + 1), n);
            return symbol_value_from_cstr(name.c_str());
        }
        case tag_string: {
            // An odd last byte is dropped: 5 bytes after the tag give 2 units.
            std::u16string units(n / 2, u'\0');
            for (uint32_t i = 0; i < n / 2; ++i)
                units[i] = char16_t(b[1 + 2 * i] | (b[2 + 2 * i] << 8));
            return vm.new_string(units.data(), uint32_t(units.size()));
        }
        default:
            return undefined_value;
        }
    }
    default:
        return undefined_value;
    }
}

} // namespace qrl
