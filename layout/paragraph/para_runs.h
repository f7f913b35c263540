// The run records of paragraph layout as other layout code handles them: putting a line's runs
// back into logical order, and the break classes and space test that line layout shares with
// the measurement of runs.
#pragma once

#include "core/tool_sort.h"
#include "dom/html_element.h"

namespace html {

// Puts the runs back in logical order: ascending by their index field, in place, without
// allocating (tool::quick_sort). The flags travel with their records; equal indexes keep no
// particular order. The depth record, when given, takes the most ranges pending.
void sort_text_runs(text_run* runs, uint32_t count, tool::sort_depth* depth = nullptr);

// The first unit from p on that may end or change the current text run (classes run_low and
// run_high, both 0 for a new run): the ASCII units skipped are those tool::is_text_run_boundary
// answers as no boundary of this run without changing it, and rtl receives what it answers
// for them.
const char16_t* skip_run_continuing_ascii(const char16_t* p, const char16_t* end, uint32_t run_low,
                                          uint32_t run_high, bool& rtl);

// The wrapping permission of a run's element in the lines of the paragraph host: the
// element's own style for the host and its inline spans, the parent's for an atomic inline.
bool run_element_may_wrap(view* v, block* element, const block* host);

// The room the element's first line leaves for its text-indent or inside list marker, read from
// the element's resolved style s (block::first_line_marker_size, for a caller that holds it).
gool::size first_line_marker_size(view* v, block* e, const style& s);

// The text-transform codes and the transformation of a text in place: capitalize upper-cases
// the first letter of every word, uppercase and lowercase the whole text; other codes change
// nothing.
constexpr int32_t transform_capitalize = 1;
constexpr int32_t transform_uppercase = 2;
constexpr int32_t transform_lowercase = 3;
bool is_text_transform(int32_t transform);
void text_transform_capitalize(tool::array<char16_t>& t);
void transform_text(tool::array<char16_t>& text, int32_t transform);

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

// The baseline offsets of a paragraph's runs taken in order. A run's element is mostly the
// child of one taken before it, or of that one's ancestor: the chain of those elements with
// their offsets is kept, so an element costs one step instead of a climb to the paragraph (a
// climb at every run makes deep inline nesting quadratic). The values are those of
// block::baseline_offset; the chain serves one walk over runs, while no layout changes them.
class baseline_chain {
public:
    int offset_of(view* v, block* e);

private:
    struct entry {
        block* element = nullptr;
        int offset = 0;
    };
    tool::array<entry> chain_;
};

} // namespace html
