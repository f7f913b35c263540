// Walking a document in reading order: the visitor, which moves one position (bookmark) at a
// time over a range, with its range enumerator, and the depth-first element iterator used for
// searching.
#pragma once

#include "dom/html_element.h"

#include <functional>

namespace html {

// Walks the positions of a range [start, end) in document order. It holds handles to the
// elements of its range and of its current position, so they live while it walks; the tree
// must not change during a walk.
class visitor {
public:
    // The range of a walk: its ends and the steps between positions.
    class enumerator {
    public:
        explicit enumerator(block* document_element) : doc(document_element) {}
        enumerator(const enumerator&) = delete;
        enumerator& operator=(const enumerator&) = delete;
        virtual ~enumerator() = default;
        virtual bookmark start() = 0;
        // The position after b; the null bookmark when the range ends.
        virtual bookmark next_after(const bookmark& b) = 0;
        // The position before b; the null bookmark before the start.
        virtual bookmark previous_before(const bookmark& b) = 0;
        virtual bookmark end() = 0;
        // True when the range is the whole document.
        virtual bool is_whole_document() { return false; }
        // Two tests of the table that the kinds of range built here answer false.
        virtual bool first_test() { return false; }
        virtual block* common_ancestor() = 0;
        virtual bool second_test() { return false; }

        // The document element of the range.
        tool::handle<block> doc;
    };

    // A range given by its two bookmarks; the end is exclusive.
    class stream_enumerator : public enumerator {
    public:
        stream_enumerator(block* start_element, int start_index, block* end_element, int end_index);
        bookmark start() override { return range_start; }
        bookmark next_after(const bookmark& b) override;
        bookmark previous_before(const bookmark& b) override;
        bookmark end() override { return range_end; }
        bool is_whole_document() override;
        block* common_ancestor() override;

        bookmark range_start;
        bookmark range_end;
    };

    // The content of the root ([at start, at end)) or, when whole, the root itself with its
    // content ([before start, after end)); the walk stands at the start.
    visitor(block* root, bool whole);
    // The range [start, end); the walk stands at the start.
    visitor(const bookmark& start, const bookmark& end);
    visitor(const visitor&) = delete;
    visitor& operator=(const visitor&) = delete;
    virtual ~visitor();

    // The current position becomes the start (none when the range is empty).
    virtual bookmark to_start();
    virtual bookmark start_position();
    virtual bookmark to_end();
    virtual bookmark end_position();
    virtual bool set_position(block* element, int index);
    virtual bookmark next();
    virtual bookmark prev();
    // Steps until a text character or the end of the walk.
    virtual bookmark next_text_char();
    virtual bookmark prev_text_char();
    // The first character of the run of characters that satisfy the test before the current
    // position (for moving the caret word by word).
    virtual bookmark prev_run_start(bool (*test)(char16_t));
    // Steps until a position where the caret may stand.
    virtual bookmark forward_to_caret_position();
    virtual bookmark back_to_caret_position();
    virtual bookmark position();
    // The character at the current position when its element holds inline content, else 0.
    virtual char16_t char_at();

    bookmark current;
    enumerator* range = nullptr;
};

// A depth-first (pre-order) walk of the elements below a root. An element that enter refuses
// is skipped with its whole subtree; accept only filters what first and next answer.
struct element_iterator {
    block* root = nullptr;
    block* current = nullptr;
    std::function<bool(block*)> accept;
    std::function<bool(block*)> enter;

    block* first();
    block* next();
    // The pre-order successor of the current element below the root; none at the end.
    block* step();
    bool can_enter(block* element) const;

private:
    block* advance();
};

} // namespace html
