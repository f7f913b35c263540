// The record beside every character of a rich paragraph: the object flag, the ids of up to
// three inline elements covering the character (outermost first) and its marks.
#pragma once

#include "core/tool_string.h"
#include "dom/html_attributes.h"

#include <cstdint>

namespace rubric {

class document;

// Three words. Word 0: flags in byte 0 (bit 7: an object character), element 1 in bytes 2-3;
// word 1: elements 2 and 3; word 2: background colour in bits 0-23, the underline mark in bit
// 30 and the word mark in bit 31. Element ids are 1-based indexes into the document's inline
// elements, 0 an empty slot; the filled slots come first, so no id follows an empty slot.
struct char_record {
    uint32_t words[3] = {0, 0, 0};

    static constexpr uint8_t object_flag = 0x80;
    static constexpr uint32_t underline_mark = 1u << 30;
    static constexpr uint32_t word_mark = 1u << 31;

    uint8_t flags() const { return uint8_t(words[0] & 0xFF); }
    void set_flags(uint8_t f) { words[0] = (words[0] & ~0xFFu) | f; }
    bool is_object() const { return (flags() & object_flag) != 0; }

    // Slot 1 (outermost) to 3 (innermost).
    uint16_t element(int slot) const;
    void set_element(int slot, uint16_t id);

    uint32_t background() const { return words[2] & 0xFFFFFF; }
    void set_background(uint32_t color) {
        words[2] = (words[2] & 0xFF000000u) | (color & 0xFFFFFF);
    }

    // Whether a slot holds the id, the innermost compared first.
    bool has_element(uint16_t id) const;
    // Removes the innermost copy of the id and closes the gap; false when absent.
    bool remove_element(uint16_t id);
    // Makes the id the innermost element; true only when the outermost id had to go.
    bool push_element(uint16_t id);

    bool operator==(const char_record& o) const {
        return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2];
    }
    bool operator!=(const char_record& o) const { return !(*this == o); }

    // Element edits through the document's table of inline elements.
    // The first id, outermost first, whose element has the tag; 0 when none.
    uint16_t element_with_tag(document& d, uint32_t tag) const;
    // Removes the element of the tag; false when there is none.
    bool remove_tag(document& d, uint32_t tag);
    // Removes every element but links, innermost first; true when one went.
    bool clear_elements(document& d);
    // Gives the character a FONT element that is its present one (if any) with one attribute
    // set: color, face or size.
    bool set_font_color(document& d, const tool::ustring& text);
    bool set_font_face(document& d, const tool::ustring& text);
    bool set_font_size(document& d, const tool::ustring& text);
    // Replaces the element of the tag by the document's element of the tag and attributes,
    // made the innermost; answers push_element's result.
    bool replace_element(document& d, uint32_t tag, const html::attribute_list& attributes);

    // The shared record with nothing set, for queries without a character; never written.
    static const char_record& empty();
};

} // namespace rubric
