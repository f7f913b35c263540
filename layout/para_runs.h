// The run records of paragraph layout as other layout code handles them: putting a line's runs
// back into logical order, and the break classes and space test that line layout shares with
// the measurement of runs.
#pragma once

#include "dom/html_element.h"

namespace html {

// Sorts the runs by their index field, ascending: a quicksort that finishes ranges of up to 10
// records by insertion. Equal indexes keep no particular order.
void sort_text_runs(text_run* runs, int count);

// The text of a paragraph is read up to this many units.
constexpr int32_t max_paragraph_text = 0x0FFFFFFF;

// A run that starts with a space (U+0020), which line layout collapses unless white-space
// preserves spaces.
inline bool starts_with_space(const text_run& r) {
    return r.length > 0 && r.text[0] == u' ';
}
inline bool ends_with_space(const text_run& r) {
    return r.length > 0 && r.text[r.length - 1] == u' ';
}
inline char16_t last_char(const text_run& r) {
    return r.length > 0 ? r.text[r.length - 1] : 0;
}

} // namespace html
