// Unicode character properties (51 numbered classes tested through two bit masks), simple case
// mapping, and the UTF-16 forms of the C library's case and class functions built on them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tool {

// The property classes. Classes 0-31 are the bits of the low mask, 32-50 bits 0-18 of the
// high mask. Bidirectional classes are given to assigned code points only; Cs, Cn and the bidi
// classes NSM, LRE, LRO, RLE, RLO, PDF, LRI, RLI, FSI and PDI have no class of their own.
enum class unicode_class : int {
    nonspacing_mark = 0,           // Mn
    spacing_mark = 1,              // Mc
    enclosing_mark = 2,            // Me
    decimal_digit = 3,             // Nd
    letter_number = 4,             // Nl
    other_number = 5,              // No
    space_separator = 6,           // Zs
    line_separator = 7,            // Zl
    paragraph_separator = 8,       // Zp
    control = 9,                   // Cc
    format = 10,                   // Cf
    supplementary = 11,            // every code point from U+10000 to U+10FFFF
    private_use = 12,              // Co
    unassigned = 13,               // Cn: has no members
    uppercase_letter = 14,         // Lu
    lowercase_letter = 15,         // Ll
    titlecase_letter = 16,         // Lt
    modifier_letter = 17,          // Lm
    other_letter = 18,             // Lo
    connector_punctuation = 19,    // Pc
    dash_punctuation = 20,         // Pd
    open_punctuation = 21,         // Ps
    close_punctuation = 22,        // Pe
    other_punctuation = 23,        // Po
    math_symbol = 24,              // Sm
    currency_symbol = 25,          // Sc
    modifier_symbol = 26,          // Sk
    other_symbol = 27,             // So
    bidi_left_to_right = 28,       // L
    bidi_right_to_left = 29,       // R
    bidi_european_number = 30,     // EN
    bidi_european_separator = 31,  // ES
    bidi_european_terminator = 32, // ET
    bidi_arabic_number = 33,       // AN
    bidi_common_separator = 34,    // CS
    bidi_paragraph_separator = 35, // B
    bidi_segment_separator = 36,   // S
    bidi_white_space = 37,         // WS
    bidi_other_neutral = 38,       // ON, and the boundary-neutral controls (BN)
    canonical_decomposition = 39,  // has a decomposition without a <tag>
    reserved_40 = 40,              // 40-45 have no members
    reserved_41 = 41,
    reserved_42 = 42,
    reserved_43 = 43,
    reserved_44 = 44,
    reserved_45 = 45,
    assigned = 46,                  // listed in the Unicode Character Database
    initial_quote_punctuation = 47, // Pi
    final_quote_punctuation = 48,   // Pf
    bidi_arabic_letter = 49,        // AL
    cased_letter = 50, // a letter whose simple upper, lower or title mapping is not itself
};

constexpr int unicode_class_count = 51;

// The bit of a class in the low or in the high mask (0 when the class is in the other one).
constexpr uint32_t unicode_low_bit(unicode_class c) {
    return static_cast<int>(c) < 32 ? 1u << static_cast<int>(c) : 0u;
}
constexpr uint32_t unicode_high_bit(unicode_class c) {
    return static_cast<int>(c) >= 32 ? 1u << (static_cast<int>(c) - 32) : 0u;
}

// Low masks the engine uses (their high masks are 0).
constexpr uint32_t unicode_mask_letters = 0x7C000;        // Lu, Ll, Lt, Lm, Lo
constexpr uint32_t unicode_mask_letters_digits = 0x7C008; // letters and Nd
constexpr uint32_t unicode_mask_upper = 0x4000;           // Lu
constexpr uint32_t unicode_mask_lower = 0x8000;           // Ll
constexpr uint32_t unicode_mask_controls_format = 0x600;  // Cc, Cf

// True when the code point belongs to at least one class selected by the masks. The matching
// bits of each mask are stored through the optional outputs. Two zero masks answer false at
// once. The answer for a code point is computed once and kept in a process-wide cache guarded
// by one lock; any thread may ask. Values above U+10FFFF belong to no class and are not cached.
bool unicode_has_property(uint32_t code_point, uint32_t low_mask, uint32_t high_mask,
                          uint32_t* matched_low = nullptr, uint32_t* matched_high = nullptr);

// Simple case mapping of letters: a lower-case (Ll) or title-case (Lt) letter to its upper-case
// partner, an upper-case (Lu) or title-case letter to its lower-case partner; every other code
// point, and a letter without a partner, maps to itself.
uint32_t unicode_to_upper(uint32_t code_point);
uint32_t unicode_to_lower(uint32_t code_point);

// Number of code points the property cache holds (for diagnostics and tests).
size_t unicode_property_cache_size();

// The C library's wide case and class functions for UTF-16 units, locale-independent, over the
// tables above. A surrogate unit has no class and no case partner.
char16_t towupper(char16_t c);
char16_t towlower(char16_t c);
bool iswalpha(char16_t c); // letters (Lu, Ll, Lt, Lm, Lo)
bool iswdigit(char16_t c); // "0" to "9" only, as the C function
bool iswalnum(char16_t c); // letters and decimal digits of every script (Nd)
bool iswupper(char16_t c); // Lu
bool iswlower(char16_t c); // Ll
bool iswpunct(char16_t c); // punctuation and symbols (P*, S*), as the C function for ASCII

} // namespace tool
