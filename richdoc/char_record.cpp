// Character records: the packed inline element ids.
#include "richdoc/char_record.h"

namespace rubric {

// Packs up to three element ids into the halves of two words and keeps them without gaps,
// outermost first. element and set_element are the only functions here that know the bit
// positions; removing and pushing are built on them. A slot outside 1 to 3 reads as 0 and is
// ignored on writing.
uint16_t char_record::element(int slot) const {
    switch (slot) {
    case 1:
        return uint16_t(words[0] >> 16);
    case 2:
        return uint16_t(words[1] & 0xFFFF);
    case 3:
        return uint16_t(words[1] >> 16);
    default:
        return 0;
    }
}

void char_record::set_element(int slot, uint16_t id) {
    switch (slot) {
    case 1:
        // The low half is kept because it holds the flags.
        words[0] = (words[0] & 0xFFFFu) | (uint32_t(id) << 16);
        break;
    case 2:
        words[1] = (words[1] & 0xFFFF0000u) | id;
        break;
    case 3:
        words[1] = (words[1] & 0xFFFFu) | (uint32_t(id) << 16);
        break;
    default:
        break;
    }
}

bool char_record::has_element(uint16_t id) const {
    return element(3) == id || element(2) == id || element(1) == id;
}

bool char_record::remove_element(uint16_t id) {
    for (int slot = 3; slot >= 1; --slot) {
        if (element(slot) != id) continue;
        // Closes the gap: removing 7 from 4, 7, 9 leaves 4, 9, 0.
        for (int s = slot; s < 3; ++s)
            set_element(s, element(s + 1));
        set_element(3, 0);
        return true;
    }
    return false;
}

bool char_record::push_element(uint16_t id) {
    // Taking out an earlier copy first keeps the id from standing twice and moves an id already
    // present to the innermost place.
    remove_element(id);
    for (int slot = 1; slot <= 3; ++slot) {
        if (element(slot) != 0) continue;
        set_element(slot, id);
        return false;
    }
    // All slots are taken, so the outermost id drops out: pushing 12 onto 4, 7, 9 gives 7, 9, 12.
    set_element(1, element(2));
    set_element(2, element(3));
    set_element(3, id);
    return true;
}

const char_record& char_record::empty() {
    static const char_record record;
    return record;
}

} // namespace rubric
