// The first pass of a regular-expression search: a deterministic automaton over the program,
// built lazily one state and one transition at a time as the text asks for them.
#pragma once

#include "core/tool_array.h"
#include "core/tool_regex_engine.h"

#include <cstdint>

namespace tool {
namespace reimpl {

// A state is the set of instructions that the threads alive at a position wait on (the
// "kernel", before the instructions that consume nothing are added), whether the position is a
// line start, and whether the search is anchored: an unanchored search adds a thread at the
// start instruction at every position (the first pass), an anchored one only at its first (the
// longest match from a known start). A transition on a class of units gives the next state and
// whether the end instruction is reached at the position (a match ends there). States 0 to 3
// have empty kernels and are always present: 0 and 1 unanchored (no thread alive; 1 at a line
// start), 2 and 3 anchored (every thread died). Units 0-255 step through a table per state; other
// code points are stepped without keeping the transition. The cache holds at most memory_budget
// bytes: when it fills it is emptied and rebuilt from the current state, and a search that fills it
// again and again gives up on it.
class state_cache {
public:
    static constexpr size_t memory_budget = 1u << 20;
    static constexpr int resets_per_search = 8;

    explicit state_cache(const program& prog);

    // False for a program with too many consuming instructions: it is searched without.
    bool usable() const { return class_count_ > 0; }

    enum outcome { no_match, match_found, gave_up };

    // Scans from start towards the limit (or the zero) without groups. match_found: a match
    // ends at first_end, the first place any does, and from is the last position before it
    // where no thread was alive, so that a full search from there finds the same match as
    // one from start. no_match: there is none. gave_up: the cache kept filling; no match ends
    // before from, and the search goes on from there without the cache.
    outcome scan(const char16_t* text, const char16_t* start, const char16_t* limit,
                 const char16_t*& from, const char16_t*& first_end);

    // The end of the longest match that begins at start, found by an anchored scan; false when
    // no match begins there, or when the cache filled.
    bool longest_from(const char16_t* text, const char16_t* start, const char16_t* limit,
                      const char16_t*& end);

private:
    enum state_flag : uint8_t { flag_line_start = 1, flag_anchored = 2 };

    void reset();
    // The state of the kernel in scratch_kernel_ (sorted) and the flags; -1 when full.
    int32_t find_or_add(uint8_t flags);
    // Empties the cache and puts the state back (as its new index); -1 when that fails.
    int32_t reset_keeping(int32_t state);
    // Transitions, as the table holds them: from an unanchored state the next state's row (its
    // index times the class count), or match_here when a match ends at the position (the scan
    // stops there); from an anchored state the next row << 1 | whether a match ends there.
    // unknown marks a transition not computed yet, cache_full a cache that could not take the
    // next state, at_text_end the zero that ends the text.
    static constexpr int32_t unknown = -1;
    static constexpr int32_t match_here = -2;
    static constexpr int32_t at_text_end = -3;
    static constexpr int32_t cache_full = -4;
    // The transition of the state on code point r.
    int32_t step(int32_t state, uint32_t r);
    // The transition from the row at s when the table does not hold it: computed (and kept
    // for units 0-255), or at_text_end, or cache_full; units tells how many units the code
    // point at s takes.
    int32_t slow_transition(int32_t row, const char16_t* s, const char16_t* limit, int& units);
    // Whether a match ends at the end of the text in the state.
    bool matches_at_end(int32_t state);
    // The consuming instructions of the closure of the state's kernel and the start thread;
    // answers whether the end instruction is in it.
    bool closure(int32_t state, bool line_end);
    // Skips positions where no thread is alive and no match can begin: the prefix, the line
    // start or the first units. False when no match can begin before the limit or the zero.
    bool skip_dead(const char16_t* text, const char16_t*& s, const char16_t* limit) const;
    size_t memory() const;

    const program& prog_;
    uint8_t unit_class_[256];
    int class_count_;
    uint16_t representative_[256]; // a unit of each class

    array<int32_t> kernels_;      // the kernels of all states, one after the other
    array<int32_t> kernel_start_; // per state: where its kernel begins in kernels_
    array<int32_t> kernel_size_;
    array<uint8_t> flags_;       // per state
    array<int8_t> end_match_;    // per state: -1 unknown, else whether a match ends at the end
    array<int32_t> transitions_; // per state, per class: -1 unknown, else as step answers
    array<int32_t> table_;       // open addressing: state index + 1, 0 free
    int32_t anchored_starts_[2] = {-1, -1}; // the first anchored states (not, and at a line start)

    array<uint32_t> mark_; // per instruction: the generation that saw it
    uint32_t generation_ = 0;
    array<int32_t> pending_;
    array<int32_t> consumers_;      // the consuming instructions of the last closure
    array<int32_t> scratch_kernel_; // the next kernel being built
};

} // namespace reimpl
} // namespace tool
