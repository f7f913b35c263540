// The fields behind single property ids, as one table: for each property that one field of the
// record holds, what kind of value the field is, where it lies, how it reads back as text and
// as a value, and whether removing the property resets it. Run-time removal and the text and
// value forms of a record read it.
#pragma once

#include "core/tool_string.h"
#include "css/html_style.h"

#include <cstdint>

namespace html {

enum class field_kind : uint8_t { size, color, code, string8, string16, image };

// Bits of property_field::flags.
enum property_field_flag : uint8_t {
    field_no_text = 1,   // the property gives no text form
    field_keep = 2,      // removing the property changes nothing
    field_size_value = 4 // the value form is the size value (else the text as a string)
};

struct property_field {
    int id;
    field_kind kind;
    uint8_t flags;
    void* (*field)(style& s);
    // code fields: the unset value and the text of a code.
    int32_t unset;
    tool::ustring (*text)(int32_t code);
};

// The row of a property id; null for properties that are not single fields.
const property_field* find_property_field(int id);

} // namespace html
