// Constant Unicode property and case tables of one Unicode version, written by
// tools/gen/unicode_tables.py into core/unicode_tables.cpp.
#pragma once

#include <cstdint>

namespace tool {
namespace unicode_data {

// An inclusive range of code points.
struct code_range {
    uint32_t first;
    uint32_t last;
};

// A cased letter and its two partners; the section of the table says which partners they are.
struct case_triple {
    uint32_t letter;
    uint32_t first;
    uint32_t second;
};

constexpr int class_count = 51;
constexpr uint16_t no_ranges = 0xFFFF;

// Unicode version the tables were generated from, such as "15.0.0".
extern const char version[];

// The ranges of class 0, then of class 1, ..., each class's ranges sorted and disjoint.
// class_start[c] is where class c's ranges begin, or no_ranges for a class without ranges;
// they end where the next class that has ranges begins; class_start[class_count] is the total.
extern const code_range ranges[];
extern const uint32_t range_count;
extern const uint16_t class_start[class_count + 1];

// Three sections, each sorted by letter: upper-case letters {letter, lower, title}, lower-case
// letters {letter, upper, title}, title-case letters {letter, upper, lower}. Section s holds
// case_pairs[case_section_start[s]] up to case_pairs[case_section_start[s + 1]].
constexpr int case_section_count = 3;
extern const case_triple case_pairs[];
extern const uint32_t case_section_start[case_section_count + 1];

} // namespace unicode_data
} // namespace tool
