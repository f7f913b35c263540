// Bidirectional runs: a compact two-level analysis of a paragraph's text into left-to-right and
// right-to-left runs in display order, and the test that tells layout where a text run must
// start. It works over the property classes of tool_unicode.h; it is not the full Unicode
// bidirectional algorithm: levels are 0 and 1 only and explicit embedding controls have no
// effect.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace tool {

// The mirror image of a character ("(" and ")", "<" and ">", U+00AB and U+00BB, ...); a
// character without one is its own.
char16_t bidi_mirror(char16_t c);

// One directional run of the analysed text.
struct bidi_run {
    bidi_run* free_next = nullptr; // link of the analyzer's free list
    bidi_run* display_prev = nullptr;
    bidi_run* display_next = nullptr;
    bidi_run* text_prev = nullptr;
    bidi_run* text_next = nullptr;
    int level = 0; // 0 left-to-right, 1 right-to-left
    // 0xFFFF, except on the run that starts the text: its length when it is right-to-left,
    // else 0.
    int leading_offset = 0xFFFF;
    // The characters in display order: a right-to-left run holds them reversed (a surrogate
    // pair keeps its order) and mirrored.
    array<char16_t> chars;
    // For each displayed character its index in the text.
    array<int32_t> positions;
    const char16_t* text = nullptr;
    int start = 0; // first index in the text
    int end = 0;   // index after the last

    bool is_rtl() const { return level == 1; }
    int length() const { return end - start; }
};

// Cuts a paragraph's text into runs and orders them for display. The analyzer is reused for
// one paragraph after another: each analysis returns the previous runs to the free list, so run
// records and their arrays are recycled; only the destructor frees them. The text is not copied
// and must outlive the runs.
class bidi_analyzer : public resource {
public:
    bidi_analyzer() = default;
    bidi_analyzer(const bidi_analyzer&) = delete;
    bidi_analyzer& operator=(const bidi_analyzer&) = delete;
    ~bidi_analyzer() override;

    // Replaces the previous analysis. direction: 0 left-to-right, 1 right-to-left, -1 decide
    // from the text (the first letter or digit: right-to-left for a right-to-left letter, else
    // left-to-right; undetermined, -1, when there is none). When memory runs out it throws
    // std::bad_alloc and leaves no runs.
    void analyze(const char16_t* text, int length, int direction);
    // Returns all runs to the free list, their arrays emptied.
    void clear();

    // Takes a record from the free list (or makes one), fills it with [start, end) at the level
    // and appends it to the text-order list; the caller places it in the display order.
    bidi_run* make_run(int start, int end, int level);
    // Cuts one right-to-left stretch [start, end) into right-to-left parts and left-to-right
    // number parts, and places them.
    void split_rtl_stretch(int start, int end, bool mixed);

    // The paragraph direction: 0, 1, or -1 when the text did not decide it.
    int direction() const { return direction_; }
    bidi_run* first_run() const { return first_run_; }
    bidi_run* first_in_text() const { return text_first_; }
    bidi_run* last_in_text() const { return text_last_; }
    // Left to right on the screen.
    bidi_run* first_in_display() const { return display_first_; }
    bidi_run* last_in_display() const { return display_last_; }
    const char16_t* text() const { return text_; }
    // The first analysed position (always 0) and the text's length.
    int start() const { return start_; }
    int length() const { return length_; }

private:
    void analyze_text(const char16_t* text, int length, int direction);
    void place_first(bidi_run* run);
    void append_display(bidi_run* run);
    void prepend_display(bidi_run* run);
    void insert_display_after(bidi_run* anchor, bidi_run* run);
    // The units at i and after it that form one character (2 for a surrogate pair).
    int width_at(int i) const;

    int direction_ = -1;
    bidi_run* first_run_ = nullptr;
    bidi_run* text_first_ = nullptr;
    bidi_run* text_last_ = nullptr;
    bidi_run* display_first_ = nullptr;
    bidi_run* display_last_ = nullptr;
    const char16_t* text_ = nullptr;
    int start_ = 0;
    int length_ = 0;
    bidi_run* free_list_ = nullptr;
    // Bidi classes of each unit of the text (both units of a pair carry the pair's).
    array<uint32_t> classes_;
};

// Tells whether a new text run must start at the character while layout splits text by script
// and direction. run_low and run_high hold the current run's classes (both 0 for a new run) and
// are updated; rtl receives whether the run that the character ends (or continues) is
// right-to-left. A high surrogate is a boundary, a low one never is. A character of other
// classes than the run's is a boundary (and starts a run of its own classes) unless it is a
// nonspacing mark; one of the same classes is a boundary when it is an opening or closing
// bracket or a character that allows a line break anywhere (CJK, Thai).
bool is_text_run_boundary(char16_t c, uint32_t& run_low, uint32_t& run_high, bool& rtl);

} // namespace tool
