// String objects: the makers, concatenation, the unsharing of a buffer, the print and hash
// handlers.
#include "script/vm/vm.h"

#include "core/tool_utf.h"
#include "script/vm/handlers.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <algorithm>
#include <cstring>

namespace qrl {

namespace {

// Concatenations shorter than this make plain strings: copying so few units costs less than a
// buffer and its shared string.
constexpr uint32_t shared_string_minimum = 32;
// A new buffer has room for as many units again as it holds, up to this many more.
constexpr uint32_t buffer_room_limit = 1u << 20;

string_layout* string_fields(value v) {
    return object_of<string_layout>(v);
}

// A plain string of `length` units with room for `capacity` (at least the length); the units
// are not filled. The last 8 bytes of the object hold the zero unit after the room and padding.
value new_plain_string(VM& vm, uint32_t length, uint32_t capacity) {
    if (capacity > string_capacity_limit) vm.raise_out_of_memory();
    size_t size = string_size(capacity);
    unsigned char* p = static_cast<unsigned char*>(vm.allocate_unfilled(size));
    std::memset(p + size - 8, 0, 8);
    string_layout* s = reinterpret_cast<string_layout*>(p);
    s->type = &string_type;
    s->length = length;
    s->capacity = capacity;
    s->own_units()[length] = 0;
    return make_reference(s);
}

// A shared string of `length` units with no buffer yet.
value new_shared_string(VM& vm, uint32_t length) {
    string_layout* s = static_cast<string_layout*>(vm.allocate_unfilled(shared_string_size));
    s->type = &string_type;
    s->length = length;
    s->capacity = string_sole;
    s->buffer_value() = null_reference;
    return make_reference(s);
}

// The room of a new buffer that starts with `length` units.
uint32_t buffer_capacity(uint32_t length) {
    uint64_t room = std::min(length, buffer_room_limit);
    return uint32_t(std::min(uint64_t(length) + room, uint64_t(string_capacity_limit)));
}

// Whether `count` units may be written after the string's units in its buffer: its units end
// where the buffer's used part ends and the room holds them.
bool can_append_in_place(const string_layout* s, uint32_t count) {
    if (!s->is_shared()) return false;
    const string_layout* buffer = s->buffer();
    return buffer->length == s->length && buffer->capacity - buffer->length >= count;
}

} // namespace

value VM::new_string(const char16_t* units, uint32_t count) {
    // Units inside the current space would move with the allocation: copy them first.
    tool::ustring temporary;
    if (units && count && in_current_used(units)) {
        temporary = tool::ustring(units, int(count));
        units = temporary.c_str();
    }
    value v = new_string_unfilled(count);
    char16_t* to = object_of<string_layout>(v)->units();
    if (units && count)
        std::memcpy(to, units, size_t(count) * sizeof(char16_t));
    else
        std::memset(to, 0, size_t(count) * sizeof(char16_t));
    return v;
}

value VM::new_string_unfilled(uint32_t count) {
    return new_plain_string(*this, count, count);
}

value VM::new_string_filled(char16_t unit, uint32_t count) {
    value v = new_string_unfilled(count);
    char16_t* units = object_of<string_layout>(v)->units();
    for (uint32_t i = 0; i < count; ++i)
        units[i] = unit;
    return v;
}

value VM::new_string_from_object(value string) {
    temporary_root root(*this, string);
    uint32_t length = object_of<string_layout>(string)->length;
    value copy = new_string_unfilled(length);
    std::memcpy(object_of<string_layout>(copy)->units(), object_of<string_layout>(string)->units(),
                size_t(length) * sizeof(char16_t));
    return copy;
}

value VM::new_string_from_ustring(const tool::ustring& text) {
    return new_string(text.c_str(), uint32_t(text.length()));
}

value VM::new_string_from_cstr(const char* text) {
    return new_string_from_ustring(tool::ustring(text ? text : ""));
}

value VM::new_string_from_wcstr(const char16_t* text) {
    uint32_t length = 0;
    if (text)
        while (text[length])
            ++length;
    return new_string(text, length);
}

value VM::new_string_from_chars(const char* utf8, size_t count) {
    return new_string_from_ustring(tool::from_utf8(utf8, int(count)));
}

void unshare_string(VM& vm, value& string) {
    temporary_root root(vm, string);
    uint32_t length = string_fields(string)->length;
    value buffer = new_plain_string(vm, length, length);
    std::memcpy(string_fields(buffer)->own_units(), string_fields(string)->units(),
                size_t(length) * sizeof(char16_t));
    string_layout* s = string_fields(string);
    s->buffer_value() = buffer;
    s->capacity = string_sole;
}

// The operands stay on the stack (roots) while the objects are made. A result long enough is a
// shared string: onto a left operand whose units end its buffer's used part the right one is
// written in place; otherwise both are copied into a new buffer with room to grow.
value VM::concat_strings(value a, value b) {
    ensure_stack(2);
    push_value(a);
    push_value(b);
    uint32_t a_length = string_fields(sp[1])->length;
    uint32_t b_length = string_fields(sp[0])->length;
    uint64_t length = uint64_t(a_length) + b_length;
    if (length > string_capacity_limit) {
        sp += 2;
        raise_out_of_memory();
    }
    value joined;
    char16_t* to = nullptr;
    if (length < shared_string_minimum) {
        joined = new_string_unfilled(uint32_t(length));
        to = string_fields(joined)->own_units();
    } else {
        joined = new_shared_string(*this, uint32_t(length));
        string_layout* left = string_fields(sp[1]);
        if (can_append_in_place(left, b_length)) {
            string_layout* buffer = left->buffer();
            // The right operand may be a string of the same buffer: its units lie before the room.
            std::memmove(buffer->own_units() + a_length, string_fields(sp[0])->units(),
                         size_t(b_length) * sizeof(char16_t));
            buffer->length = uint32_t(length);
            buffer->own_units()[length] = 0;
            left->capacity = string_shared;
            string_layout* j = string_fields(joined);
            j->buffer_value() = left->buffer_value();
            j->capacity = string_shared;
            sp += 2;
            return joined;
        }
        temporary_root root(*this, joined);
        value buffer = new_plain_string(*this, uint32_t(length), buffer_capacity(uint32_t(length)));
        string_fields(joined)->buffer_value() = buffer;
        to = string_fields(buffer)->own_units();
    }
    std::memcpy(to, string_fields(sp[1])->units(), size_t(a_length) * sizeof(char16_t));
    std::memcpy(to + a_length, string_fields(sp[0])->units(), size_t(b_length) * sizeof(char16_t));
    sp += 2;
    return joined;
}

tool::ustring value_to_ustring(value v) {
    if (is_string(v)) {
        const string_layout* s = object_of<string_layout>(v);
        return tool::ustring(s->units(), int(s->length));
    }
    if (is_symbol(v)) {
        const char* name = symbol_name(symbol_id(v));
        return name ? tool::from_utf8(name, int(std::strlen(name))) : tool::ustring();
    }
    return tool::ustring();
}

bool string_print(VM&, value v, stream& out, int) {
    const string_layout* s = object_of<string_layout>(v);
    return out.put('"') && out.print_range(s->units(), s->units() + s->length) && out.put('"');
}

uint32_t units_hash(const char16_t* units, uint32_t length) {
    uint32_t h = length;
    for (uint32_t i = 0; i < length; ++i) {
        h = h * 16 + units[i];
        uint32_t g = h & 0xF0000000u;
        if (g) h = (h ^ (g >> 24)) & ~g;
    }
    return h;
}

uint32_t string_hash(value v) {
    const string_layout* s = object_of<string_layout>(v);
    return units_hash(s->units(), s->length);
}

} // namespace qrl
