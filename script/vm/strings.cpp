// String objects: the makers, the print and hash handlers.
#include "script/vm/vm.h"

#include "core/tool_utf.h"
#include "script/vm/handlers.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <cstring>

namespace qrl {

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

// The last 8 bytes of the object hold the terminating unit and the padding.
value VM::new_string_unfilled(uint32_t count) {
    size_t size = string_size(count);
    unsigned char* p = static_cast<unsigned char*>(allocate_unfilled(size));
    std::memset(p + size - 8, 0, 8);
    string_layout* s = reinterpret_cast<string_layout*>(p);
    s->type = &string_type;
    s->length = count;
    return make_reference(s);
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
