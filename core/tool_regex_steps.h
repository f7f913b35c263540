// What the parts of the regular-expression engine share inside core: reading a code point,
// the test of a consuming instruction, the program analysis made after compiling, and the
// search of the text for units and literals.
#pragma once

#include "core/tool_regex_engine.h"
#include "core/tool_utf.h"

#include <cstdint>

namespace tool {
namespace reimpl {

// One code point of zero-terminated UTF-16 text at p: a high surrogate followed by a low one
// is the pair's code point; every other unit stands for itself. Never reads past the zero.
inline uint32_t read_code_point(const char16_t* p, int& units) {
    uint32_t c = p[0];
    if (is_high_surrogate(c) && is_low_surrogate(p[1])) {
        units = 2;
        return surrogate_pair_code_point(c, p[1]);
    }
    units = 1;
    return c;
}

inline bool class_contains(const array<char_range>& ranges, uint32_t c) {
    for (const char_range& r : ranges) {
        if (c < r.low) return false; // sorted by low end
        if (c <= r.high) return true;
    }
    return false;
}

// The instructions that consume a code point when they accept it.
inline bool is_consuming(uint8_t type) {
    switch (type) {
    case RUNE:
    case ANY:
    case ANYNL:
    case CCLASS:
    case NCCLASS:
    case PREDICATE:
    case NPREDICATE:
        return true;
    default:
        return false;
    }
}

// Whether a consuming instruction accepts the code point.
inline bool accepts(const program& prog, const instruction& in, uint32_t r) {
    switch (in.type) {
    case RUNE:
        return in.operand == r;
    case ANY:
        return r != '\n';
    case ANYNL:
        return true;
    case CCLASS:
        return class_contains(prog.classes[int(in.operand)], r);
    case NCCLASS:
        return !class_contains(prog.classes[int(in.operand)], r);
    case PREDICATE:
        return prog.predicates[int(in.operand)].test(r);
    case NPREDICATE:
        return !prog.predicates[int(in.operand)].test(r);
    default:
        return false;
    }
}

// A unit that a literal scan may compare as itself: no surrogate, no zero.
inline bool is_plain_unit(uint32_t c) {
    return c != 0 && (c < 0xD800 || (c >= 0xE000 && c < 0x10000));
}

// The analysis of a compiled program: its prefix and required literals and the ranges of its
// first units.
void find_literals(program& prog);
// The classes of the units 0-255 that every instruction of the program treats alike (a line
// feed and the zero each have one of their own): their number, 0 when the program has too
// many consuming instructions for a state cache.
int find_unit_classes(const program& prog, uint8_t (&unit_class)[256]);

// The first unit c in [p, limit) of zero-terminated text, or null when the zero or the limit
// (which may be null) comes first.
const char16_t* find_unit(const char16_t* p, const char16_t* limit, char16_t c);
// The first unit in [p, limit) that may begin a match of the program (its first set); null
// when the zero or the limit comes first.
const char16_t* find_first_unit(const program& prog, const char16_t* p, const char16_t* limit);
// The first place in [p, limit) where the units of the literal begin, all of them before the
// zero and the limit; null when there is none.
const char16_t* find_literal(const char16_t* p, const char16_t* limit, const char16_t* literal,
                             int length);

} // namespace reimpl
} // namespace tool
