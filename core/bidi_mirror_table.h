// The mirrored-character pairs of the Unicode bidi mirroring data, written by
// tools/gen/bidi_mirror_table.py into core/bidi_mirror_table.cpp.
#pragma once

namespace tool {
namespace unicode_data {

// A character and its mirror image; the table holds both directions of every pair.
struct mirror_pair {
    char16_t character;
    char16_t mirror;
};

// Sorted by character.
extern const mirror_pair mirror_pairs[];
extern const int mirror_pair_count;

} // namespace unicode_data
} // namespace tool
