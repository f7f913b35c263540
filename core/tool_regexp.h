// tool::regexp: one compiled pattern with the state of a script-level regular expression:
// case-insensitive and global switches, the searched text, the last index, the groups of the
// last match and the "$" replacement-template expander.
#pragma once

#include "core/tool_array.h"
#include "core/tool_regex_engine.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"

#include <cstdint>
#include <memory>

namespace tool {

// Invariants: groups_ holds the groups of the last successful search (positions in the
// searched text, which has the length of the input text), or nothing; a group that did not
// take part is {-1, -1}. Without a program every search answers false.
class regexp {
public:
    struct range {
        int32_t start;
        int32_t end;
    };

    regexp() = default;
    // Compiles the pattern case-insensitive and global.
    explicit regexp(const char16_t* pattern);
    regexp(const regexp&) = delete;
    regexp& operator=(const regexp&) = delete;
    ~regexp();

    // Compiles the pattern; false, with the message kept, when it does not compile. A
    // case-insensitive pattern is lower-cased first, except the characters escaped by a
    // backslash.
    [[nodiscard]] bool compile(const char16_t* pattern, bool case_insensitive, bool global);
    // The message of the last failed compilation.
    ustring error_message() const { return error_message_; }

    // Searches a new text, or continues in the last one when text is null (from the last
    // index when global, else from the start). A search starts only inside the text (an empty
    // text never matches), and "^" also matches where it starts.
    bool exec(const char16_t* text);
    // Records {start, end} of every match in the text, one group entry per match.
    bool match_all(const char16_t* text);

    int group_count() const { return groups_.size(); }
    // {-1, -1} when n is not below the count.
    range group_range(int n) const;
    // The input text (in its own case) that group n covered; empty with a null start when n
    // is not below the count or the group did not take part.
    wchars group_text(int n) const;
    // The template with "$$", "$&" and "$0"-"$9" replaced (see the definition).
    ustring expand(const char16_t* units, int count) const;

    // The position just after the last match; 0 after a failed search.
    int32_t last_index() const { return last_index_; }
    // Where the next global search of the same text starts: a caller walking the matches moves
    // it past an empty match, which would otherwise be found again at the same place.
    void set_last_index(int32_t index) { last_index_ = index; }
    // The last searched text, in its own case.
    const ustring& input() const { return input_; }
    const ustring& pattern() const { return pattern_; }
    bool is_global() const { return global_; }

private:
    void clear_slots();
    void set_input(const char16_t* text);
    // One run of the engine on the searched text from start; true when it matched.
    bool search_from(int32_t start);

    std::unique_ptr<reimpl::program> program_;
    array<range> groups_;
    reimpl::match_slot slots_[reimpl::match_slot_count] = {};
    ustring pattern_;
    ustring input_;
    ustring searched_;
    int32_t last_index_ = 0;
    int32_t start_index_ = 0;
    ustring error_message_;
    bool case_insensitive_ = false;
    bool global_ = false;
};

} // namespace tool
