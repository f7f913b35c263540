// The mapping word of a style: eight 3-bit fields that say how the box's sides are mapped for
// right-to-left and vertical layouts. The cascade, the mapping reader and painting share these
// names.
#pragma once

#include <cstdint>

namespace html {

// Fields of the mapping word, by their place: field f holds bits 3f to 3f + 2.
enum mapping_field : int {
    mapping_margin = 0,              // bits 0-2
    mapping_padding = 1,             // bits 3-5
    mapping_border = 2,              // bits 6-8
    mapping_background_position = 3, // bits 9-11
    mapping_background_image = 4,    // bits 12-14
    mapping_foreground_position = 5, // bits 15-17
    mapping_foreground_image = 6,    // bits 18-20
    mapping_layout = 7,              // bits 21-23
    mapping_field_count = 8,
};

// Codes of a field.
enum mapping_code : uint32_t {
    mapping_unset = 0,
    mapping_inherit = 1,
    mapping_none = 2,
    mapping_left_to_right = 3,
    mapping_top_to_right = 4,
};

inline uint32_t mapping_field_code(uint32_t word, int field) {
    return (word >> (3 * field)) & 7u;
}

inline uint32_t with_mapping_field(uint32_t word, int field, uint32_t code) {
    const uint32_t shift = uint32_t(3 * field);
    return (word & ~(7u << shift)) | ((code & 7u) << shift);
}

// Every field set to the code; the top byte of the word is kept.
inline uint32_t set_mapping_all(uint32_t word, uint32_t code) {
    uint32_t out = word & 0xFF000000u;
    for (int f = 0; f < mapping_field_count; ++f)
        out = with_mapping_field(out, f, code);
    return out;
}

// The inheritance of a mapping word: an own word of 0 takes the parent's; otherwise each field
// that is unset or inherit takes the parent's field.
inline uint32_t inherit_mapping(uint32_t own, uint32_t parent) {
    if (own == 0) return parent;
    for (int f = 0; f < mapping_field_count; ++f) {
        uint32_t code = mapping_field_code(own, f);
        if (code == mapping_unset || code == mapping_inherit)
            own = with_mapping_field(own, f, mapping_field_code(parent, f));
    }
    return own;
}

} // namespace html
