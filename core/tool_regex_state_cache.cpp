// The lazily built automaton of a regular expression's first pass: states, transitions, the
// bounded cache and the scan.
#include "core/tool_regex_state_cache.h"

#include "core/tool_regex_steps.h"

#include <algorithm>

namespace tool {
namespace reimpl {

namespace {

// The flags seed the hash because the same kernel under different flags is a different state. The
// last line folds high bits into the low ones, the only bits the table mask keeps.
uint32_t kernel_hash(const int32_t* kernel, int size, uint8_t flags) {
    uint32_t h = 2166136261u ^ uint32_t(flags);
    for (int i = 0; i < size; ++i)
        h = (h ^ uint32_t(kernel[i])) * 16777619u;
    return h ^ (h >> 15);
}

inline bool at_line_start(const char16_t* text, const char16_t* s) {
    // The test against text comes first so that s[-1] is never read before the buffer.
    return s == text || s[-1] == '\n';
}

} // namespace

state_cache::state_cache(const program& prog)
    : prog_(prog), class_count_(find_unit_classes(prog, unit_class_)) {
    // An unusable program leaves the table empty, and find_or_add can't probe an empty table, so
    // usable() must be checked before any scan.
    if (!usable()) return;
    // Counting down lets the lowest unit of each class win. Any member would serve, since the
    // program treats a class alike.
    for (int u = 255; u >= 0; --u)
        representative_[unit_class_[u]] = uint16_t(u);
    mark_.set_size(prog.code.size(), 0u);
    reset();
}

size_t state_cache::memory() const {
    return size_t(kernels_.size()) * 4 + size_t(transitions_.size()) * 4 +
           size_t(table_.size()) * 4 + size_t(kernel_start_.size()) * 14;
}

// Every state index and row handed out earlier is void afterwards. mark_ and generation_ can stay,
// as they are indexed by instruction and not by state.
void state_cache::reset() {
    kernels_.clear();
    kernel_start_.clear();
    kernel_size_.clear();
    flags_.clear();
    end_match_.clear();
    transitions_.clear();
    // The size must stay a power of two, because find_or_add masks with size - 1.
    table_.set_size(64);
    std::fill(table_.begin(), table_.end(), 0);
    scratch_kernel_.set_size(0);
    // The order of these four calls fixes the indices 0 to 3 that scan and longest_from test by
    // row range. They need the scratch kernel empty.
    find_or_add(0);
    find_or_add(flag_line_start);
    find_or_add(flag_anchored);
    find_or_add(flag_anchored | flag_line_start);
    anchored_starts_[0] = anchored_starts_[1] = -1;
}

int32_t state_cache::reset_keeping(int32_t state) {
    // The kernel is copied out first, since reset clears the array it lives in. It was stored
    // sorted, so it can go straight back through find_or_add. One of the states 0 to 3 simply
    // finds itself again.
    array<int32_t> kernel;
    kernel.append(kernels_.begin() + kernel_start_[state], kernel_size_[state]);
    uint8_t flags = flags_[state];
    reset();
    scratch_kernel_ = kernel;
    return find_or_add(flags);
}

// Linear probing over a table at most half full, so a free slot always ends the search. An equal
// state is reused, which keeps the automaton finite.
int32_t state_cache::find_or_add(uint8_t flags) {
    const int size = scratch_kernel_.size();
    const int32_t* kernel = scratch_kernel_.begin();
    uint32_t mask = uint32_t(table_.size() - 1);
    for (uint32_t i = kernel_hash(kernel, size, flags) & mask;; i = (i + 1) & mask) {
        int32_t entry = table_[int(i)] - 1;
        if (entry < 0) break;
        if (kernel_size_[entry] == size && flags_[entry] == flags &&
            std::equal(kernel, kernel + size, kernels_.begin() + kernel_start_[entry]))
            return entry;
    }
    // Tested before anything is pushed, so a refusal leaves the cache as it was and the caller's
    // current state still valid.
    if (memory() + size_t(size) * 4 + size_t(class_count_) * 4 > memory_budget) return -1;

    int32_t index = kernel_start_.size();
    kernel_start_.push(kernels_.size());
    kernel_size_.push(size);
    kernels_.append(kernel, size);
    flags_.push(flags);
    end_match_.push(int8_t(-1));
    // The new row starts out all unknown. Growing may move the array, so pointers into
    // transitions_ don't outlive this call.
    transitions_.set_size(transitions_.size() + class_count_, -1);
    // Kept at most half full.
    if (int(kernel_start_.size()) * 2 > table_.size()) {
        table_.set_size(table_.size() * 2);
        std::fill(table_.begin(), table_.end(), 0);
        mask = uint32_t(table_.size() - 1);
        for (int32_t s = 0; s < kernel_start_.size(); ++s) {
            uint32_t i =
                kernel_hash(kernels_.begin() + kernel_start_[s], kernel_size_[s], flags_[s]) & mask;
            while (table_[int(i)])
                i = (i + 1) & mask;
            table_[int(i)] = s + 1;
        }
        return index;
    }
    uint32_t i = kernel_hash(kernel, size, flags) & mask;
    while (table_[int(i)])
        i = (i + 1) & mask;
    table_[int(i)] = index + 1;
    return index;
}

// Walks the instructions that consume nothing with an explicit stack. The result depends only on
// the state and line_end, which is what allows transitions and end_match_ to be kept. It
// overwrites consumers_, so a caller must use them before the next call.
bool state_cache::closure(int32_t state, bool line_end) {
    const array<instruction>& code = prog_.code;
    // A new generation unmarks every instruction without touching mark_. When the counter wraps to
    // 0, old marks could look current, so they are cleared once.
    if (++generation_ == 0) {
        std::fill(mark_.begin(), mark_.end(), 0u);
        generation_ = 1;
    }
    bool line_start = flags_[state] & flag_line_start;
    bool matched = false;
    consumers_.set_size(0);
    pending_.set_size(0);
    if (!(flags_[state] & flag_anchored)) pending_.push(prog_.start);
    const int32_t* kernel = kernels_.begin() + kernel_start_[state];
    for (int i = kernel_size_[state] - 1; i >= 0; --i)
        pending_.push(kernel[i]);
    while (!pending_.is_empty()) {
        int ip = pending_.pop();
        // The mark also ends loops of instructions that consume nothing.
        if (ip < 0 || mark_[ip] == generation_) continue;
        mark_[ip] = generation_;
        const instruction& in = code[ip];
        switch (in.type) {
        case LBRA:
        case RBRA:
        case NOP:
            pending_.push(in.next);
            break;
        case BOL:
            if (line_start) pending_.push(in.next);
            break;
        case EOL:
            if (line_end) pending_.push(in.next);
            break;
        case OR:
            pending_.push(int(in.operand));
            pending_.push(in.next);
            break;
        case END:
            matched = true;
            break;
        default:
            if (is_consuming(in.type)) consumers_.push(ip);
            break;
        }
    }
    return matched;
}

// A match reported here ends before r is consumed; r serves the closure only to decide whether the
// position is a line end.
int32_t state_cache::step(int32_t state, uint32_t r) {
    const array<instruction>& code = prog_.code;
    bool matched = closure(state, r == '\n');
    // The next kernel: the successors of the consumers that accept r, each once.
    if (++generation_ == 0) {
        std::fill(mark_.begin(), mark_.end(), 0u);
        generation_ = 1;
    }
    scratch_kernel_.set_size(0);
    for (int32_t ip : consumers_) {
        const instruction& in = code[ip];
        if (!accepts(prog_, in, r) || in.next < 0 || mark_[in.next] == generation_) continue;
        mark_[in.next] = generation_;
        scratch_kernel_.push(in.next);
    }
    // Sorting makes the same set one state, whatever order the threads were found in.
    std::sort(scratch_kernel_.begin(), scratch_kernel_.end());
    uint8_t flags = uint8_t((flags_[state] & flag_anchored) | (r == '\n' ? flag_line_start : 0));
    // The unanchored scan stops at the match, so no next state is made for it.
    if (matched && !(flags & flag_anchored)) return match_here;
    int32_t next = find_or_add(flags);
    if (next < 0) return cache_full;
    if (!(flags & flag_anchored)) return next * class_count_;
    // With 10 classes, next state 5 and a match, this is 50 << 1 | 1 = 101; longest_from takes row
    // 50 and the match bit back out.
    return (next * class_count_) << 1 | (matched ? 1 : 0);
}

bool state_cache::matches_at_end(int32_t state) {
    // The end of the text counts as a line end, hence true. The answer is computed once per state.
    if (end_match_[state] < 0) end_match_[state] = int8_t(closure(state, true) ? 1 : 0);
    return end_match_[state] != 0;
}

bool state_cache::skip_dead(const char16_t* text, const char16_t*& s, const char16_t* limit) const {
    if (!prog_.prefix.is_empty()) {
        for (const char16_t* p = s;;) {
            p = find_literal(p, limit, prog_.prefix.begin(), prog_.prefix.size());
            if (!p) return false;
            // A prefix found in the middle of a line can't start a match, so the search resumes
            // one unit later.
            if (!prog_.line_start || at_line_start(text, p)) {
                s = p;
                return true;
            }
            ++p;
        }
    }
    if (prog_.line_start) {
        if (at_line_start(text, s)) return true;
        const char16_t* p = find_unit(s, limit, u'\n');
        if (!p) return false;
        // This may be the limit itself; scan tests for that next.
        s = p + 1;
        return true;
    }
    if (prog_.has_first_set) {
        const char16_t* p = find_first_unit(prog_, s, limit);
        if (!p) return false;
        s = p;
        return true;
    }
    return true;
}

int32_t state_cache::slow_transition(int32_t row, const char16_t* s, const char16_t* limit,
                                     int& units) {
    const int32_t state = row / class_count_;
    uint32_t u = *s;
    units = 1;
    if (u < 256) {
        // The zero's transition is never stored, so its entry stays unknown and always leads here.
        // That is why scan's inner loop needs no test for the zero.
        if (u == 0) return at_text_end;
        int32_t t = step(state, representative_[unit_class_[u]]);
        // cache_full is not kept, because the same transition can succeed after a reset. row is an
        // offset, so it still holds if step grew the array.
        if (t != cache_full) transitions_[row + unit_class_[u]] = t;
        return t;
    }
    uint32_t r = read_code_point(s, units);
    if (units == 2 && s + 1 == limit) { // the limit cuts the pair
        r = u;
        units = 1;
    }
    return step(state, r);
}

// Dead positions (no thread alive) are skipped by searching for the next place a match can
// begin (its prefix, a line start or a first unit) when the program has one, else passed by
// the state table like any other.
// The loop keeps the state as the offset of its row of transitions (state * class count), and
// the table holds next rows, so that a step is one load.
state_cache::outcome state_cache::scan(const char16_t* text, const char16_t* start,
                                       const char16_t* limit, const char16_t*& from,
                                       const char16_t*& first_end) {
    const bool search_dead = !prog_.prefix.is_empty() || prog_.line_start || prog_.has_first_set;
    const int class_count = class_count_;
    const int32_t dead_rows = 2 * class_count; // the rows of states 0 and 1
    const uint8_t* unit_class = unit_class_;
    const char16_t* s = start;
    const char16_t* last_dead = start;
    int resets = 0;
    // Row 0 is state 0, and row class_count is state 1, the one at a line start.
    int32_t row = at_line_start(text, s) ? class_count : 0;
    outcome result = match_found;
    for (;;) {
        if (row < dead_rows) {
            // No thread is alive at s: no match that ends later can have begun earlier.
            if (search_dead) {
                if (!skip_dead(text, s, limit)) {
                    result = no_match;
                    break;
                }
                row = at_line_start(text, s) ? class_count : 0;
            }
            last_dead = s;
        }
        if (s == limit) {
            result = matches_at_end(row / class_count) ? match_found : no_match;
            break;
        }
        // The live stretch: steps while the transitions are known and lead to live states.
        const int32_t* table = transitions_.begin();
        int32_t t = unknown;
        for (;;) {
            uint32_t u = *s;
            if (u >= 256) {
                t = unknown;
                break;
            }
            t = table[row + unit_class[u]];
            // One comparison catches every special case: the negative markers and rows 0 and
            // class_count all lie below dead_rows.
            if (t < dead_rows) break; // dead, a match, or not known yet
            row = t;
            if (++s == limit) break;
        }
        if (t >= dead_rows) continue; // at the limit
        int units = 1;
        if (t == unknown) {
            t = slow_transition(row, s, limit, units);
            if (t == at_text_end) {
                result = matches_at_end(row / class_count) ? match_found : no_match;
                break;
            }
        }
        if (t == match_here) break; // a match ends at s
        if (t == cache_full) {
            // Full: empty the cache and put the current state back.
            int32_t state = -1;
            // The ninth fill in one search gives up. Otherwise s has not moved, and the same unit
            // is tried again from the restored state.
            if (++resets > resets_per_search || (state = reset_keeping(row / class_count)) < 0) {
                result = gave_up;
                break;
            }
            row = state * class_count;
            continue;
        }
        row = t;
        s += units;
    }
    from = last_dead;
    first_end = s;
    return result;
}

// Follows one start thread until it dies or the text ends, keeping the last match end seen. For a+
// on "aab", found becomes 1, then 2 at the b, where the thread dies. Unlike scan, it never empties
// the cache.
bool state_cache::longest_from(const char16_t* text, const char16_t* start, const char16_t* limit,
                               const char16_t*& end) {
    bool line_start = at_line_start(text, start);
    int32_t& first = anchored_starts_[line_start ? 1 : 0];
    if (first < 0) {
        scratch_kernel_.set_size(0);
        // An anchored closure doesn't add the start instruction, so the kernel must hold it.
        scratch_kernel_.push(prog_.start);
        first = find_or_add(uint8_t(flag_anchored | (line_start ? flag_line_start : 0)));
        if (first < 0) return false;
    }
    const int class_count = class_count_;
    // Rows 2 and 3 are the anchored states without threads: the scan ends there.
    const int32_t dead_low = 2 * class_count, dead_high = 4 * class_count;
    int32_t row = first * class_count;
    const char16_t* s = start;
    const char16_t* found = nullptr;
    for (;;) {
        if (row >= dead_low && row < dead_high) break; // every thread died
        if (s == limit) {
            if (matches_at_end(row / class_count)) found = s;
            break;
        }
        uint32_t u = *s;
        int32_t t = u < 256 ? transitions_[row + unit_class_[u]] : unknown;
        int units = 1;
        if (t == unknown) {
            t = slow_transition(row, s, limit, units);
            if (t == at_text_end) {
                if (matches_at_end(row / class_count)) found = s;
                break;
            }
            // A shorter match may already be found, but the longest is not known, so none is
            // reported.
            if (t == cache_full) return false;
        }
        if (t & 1) found = s;
        row = t >> 1;
        s += units;
    }
    // An empty match sets found to start, which is not null and so counts as a match.
    if (!found) return false;
    end = found;
    return true;
}

} // namespace reimpl
} // namespace tool
