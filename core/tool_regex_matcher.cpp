// The regular-expression search: the literal scans and the state cache find where a match can
// be, then the Thompson simulation runs from there for the match and its groups.
#include "core/tool_regex_engine.h"

#include "core/tool_regex_state_cache.h"
#include "core/tool_regex_steps.h"

#include <algorithm>
#include <new>

namespace tool {
namespace reimpl {

namespace {

// Scratch space of the matcher, kept per thread so that repeated searches do not allocate: the
// storage of two thread lists, the sub-match sets and the walk marks. A search sizes it for
// everything it can hold at once, so that nothing moves while it runs.
struct workspace {
    // Storage holding more sub-match pointers than this is freed after the search.
    static constexpr int kept_subs = 1 << 16;

    array<int32_t> instructions[2];
    array<int32_t> sets[2];
    array<uint32_t> stamps[2];
    array<int32_t> positions[2];
    uint32_t generations[2] = {0, 0};
    array<const char16_t*> subs;
    array<int32_t> holders;
    array<int32_t> free;
    array<uint32_t> visited;
    uint32_t visit_generation = 0;
    array<const char16_t*> best;

    // The current list holds at most one carried thread per instruction and one queued thread
    // per alternation; the next list one per instruction. A set is held by thread entries or
    // by the walk.
    bool prepare(const program& prog, int sub_count, int& list_capacity, int& set_capacity) {
        int n = prog.code.size();
        list_capacity = n + prog.alternation_count + 1;
        set_capacity = list_capacity + n + 2;
        // The scratch arrays throw when memory runs out; the matcher answers that as no match.
        try {
            for (int i = 0; i < 2; ++i) {
                if (instructions[i].size() < list_capacity) {
                    instructions[i].set_size(list_capacity);
                    sets[i].set_size(list_capacity);
                }
                if (stamps[i].size() < n) {
                    stamps[i].set_size(n);
                    positions[i].set_size(n);
                }
            }
            if (visited.size() < n) visited.set_size(n);
            if (holders.size() < set_capacity) {
                holders.set_size(set_capacity);
                free.set_size(set_capacity);
            }
            if (subs.size() < set_capacity * sub_count) subs.set_size(set_capacity * sub_count);
            best.set_size(sub_count);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    void trim() {
        if (subs.size() <= kept_subs) return;
        subs.clear();
        holders.clear();
        free.clear();
        for (int i = 0; i < 2; ++i) {
            instructions[i].clear();
            sets[i].clear();
        }
    }
};

thread_local workspace matcher_workspace;

// A list of threads over the workspace's storage: the instruction and the sub-match set of
// each. As the list of the next position it holds at most one thread per instruction (stamp
// and position tell which thread holds an instruction); as the current list it also queues the
// second successors of alternations, which may repeat an instruction (the walk then skips the
// repetition).
struct thread_list {
    int32_t* instructions;
    int32_t* sets;
    uint32_t* stamp; // per instruction: the generation of the list while it holds it
    int32_t* position;
    uint32_t* generation;
    int instruction_count;
    int count = 0;

    void clear() {
        if (++*generation == 0) { // wrapped: forget every stamp
            std::fill(stamp, stamp + instruction_count, 0u);
            *generation = 1;
        }
        count = 0;
    }
    bool holds(int ip) const { return stamp[ip] == *generation; }
};

// The sub-match sets of the threads, shared until a thread writes a group mark into its set
// (copy on write). A set is sub_count pointers (entry 0 is where the thread's match began, 1
// where it ended; group n starts at 2n and ends at 2n + 1) and a count of the holders: thread
// entries and the walk.
struct sub_sets {
    const char16_t** subs;
    int32_t* holders;
    int32_t* free; // sets given back
    int free_count = 0;
    int untouched = 0; // sets from here on were not taken in this search yet
    int sub_count;

    const char16_t** at(int set) const { return subs + size_t(set) * sub_count; }
    int take() {
        int set = free_count ? free[--free_count] : untouched++;
        holders[set] = 1;
        return set;
    }
    void hold(int set) { ++holders[set]; }
    void drop(int set) {
        if (--holders[set] == 0) free[free_count++] = set;
    }
    // A set that the walk may write: the same one when no one else holds it, else a copy.
    int own(int set) {
        if (holders[set] == 1) return set;
        int copy = take();
        const char16_t** from = at(set);
        const char16_t** to = at(copy);
        for (int i = 0; i < sub_count; ++i)
            to[i] = from[i];
        --holders[set];
        return copy;
    }

    // Appends a thread at ip holding the set.
    void append(thread_list& list, int ip, int set) {
        list.instructions[list.count] = ip;
        list.sets[list.count] = set;
        hold(set);
        ++list.count;
    }
    // Adds a thread at ip unless one is there; an existing thread takes the set only when its
    // match starts earlier.
    void add(thread_list& list, int ip, int set) {
        if (list.holds(ip)) {
            int32_t& existing = list.sets[list.position[ip]];
            if (at(set)[0] < at(existing)[0]) {
                hold(set);
                drop(existing);
                existing = set;
            }
            return;
        }
        list.stamp[ip] = *list.generation;
        list.position[ip] = list.count;
        append(list, ip, set);
    }
};

// The Thompson simulation from start, one position at a time. The threads of the current list
// run in groups of equal match start, earliest start first: the threads carried over from the
// last position, in their order, then the second successors of alternations that the group
// queued, first queued first. A walk follows the instructions that consume nothing (group
// marks take the position; line start and end test it; an alternation queues its second
// successor and continues with its first) and puts the successor of an instruction that
// accepts the code point on the next list. A walk stops at an instruction that an earlier walk
// of this position went through: that walk's match started no later, so whatever this one
// would add from there is already added at least as well. So every instruction runs at most
// once per position, the next list is filled in order of start (it needs no sorting), no
// thread with an earlier start is ever lost to one with a later start (the match is the
// leftmost, then the longest), and nothing recurses. Threads share their sub-match sets until
// a group mark is written (only group 0 is kept when the detail is whole). With a known end
// (the match is known to begin at start and to end there), only one thread starts, at start,
// and the run stops once it has reached the end.
int run_threads(const program& prog, const char16_t* text, const char16_t* start,
                const char16_t* limit, match_slot* slots, match_detail detail,
                const char16_t* known_end = nullptr) {
    const int group_count = detail == match_detail::whole ? 0 : prog.group_count;
    const int sub_count = 2 * (group_count + 1);
    workspace& ws = matcher_workspace;
    int list_capacity = 0, set_capacity = 0;
    if (!ws.prepare(prog, sub_count, list_capacity, set_capacity)) return -1;
    const int instruction_count = prog.code.size();
    thread_list lists[2];
    for (int i = 0; i < 2; ++i) {
        lists[i].instructions = ws.instructions[i].begin();
        lists[i].sets = ws.sets[i].begin();
        lists[i].stamp = ws.stamps[i].begin();
        lists[i].position = ws.positions[i].begin();
        lists[i].generation = &ws.generations[i];
        lists[i].instruction_count = instruction_count;
        lists[i].clear();
    }
    sub_sets pool;
    pool.subs = ws.subs.begin();
    pool.holders = ws.holders.begin();
    pool.free = ws.free.begin();
    pool.sub_count = sub_count;
    uint32_t* visited = ws.visited.begin();
    uint32_t visit = ws.visit_generation;

    // Positions where no thread is alive are skipped: to the next occurrence of the prefix, to
    // the next line start, or past units that cannot begin a match.
    enum { no_quick_start, quick_prefix, quick_line, quick_set } quick = no_quick_start;
    if (!prog.prefix.is_empty() && !prog.line_start)
        quick = quick_prefix;
    else if (prog.line_start)
        quick = quick_line;
    else if (prog.has_first_set)
        quick = quick_set;

    const instruction* code = prog.code.begin();
    const char16_t* s = start;
    thread_list* current = &lists[0];
    thread_list* next = &lists[1];
    const char16_t** best = ws.best.begin();
    bool matched = false;
    bool check_start = quick != no_quick_start && !known_end;

    for (;;) {
        if (check_start) {
            if (quick == quick_prefix) {
                s = find_literal(s, limit, prog.prefix.begin(), prog.prefix.size());
                if (!s) break;
            } else if (quick == quick_set) {
                s = find_first_unit(prog, s, limit);
                if (!s) break;
            } else if (s != text && s[-1] != '\n') {
                s = find_unit(s, limit, u'\n');
                if (!s) break;
                ++s;
            }
        }
        int units = 0;
        uint32_t r = 0;
        if (s != limit) {
            r = read_code_point(s, units);
            if (units == 2 && s + 1 == limit) { // the limit cuts the pair
                r = *s;
                units = 1;
            }
        }

        std::swap(current, next);
        next->clear();
        if (!matched && !current->holds(prog.start) && (!known_end || s == start)) {
            int fresh = pool.take();
            const char16_t** f = pool.at(fresh);
            std::fill(f, f + sub_count, nullptr);
            f[0] = s;
            pool.append(*current, prog.start, fresh);
            pool.drop(fresh);
        }
        if (++visit == 0) {
            std::fill(visited, visited + instruction_count, 0u);
            visit = 1;
        }

        const int carried = current->count;
        int carried_next = 0;
        int queued_next = carried;
        const char16_t* group = nullptr;
        for (;;) {
            int t;
            if (queued_next < current->count &&
                (carried_next == carried || pool.at(current->sets[carried_next])[0] != group)) {
                t = queued_next++;
            } else if (carried_next < carried) {
                t = carried_next++;
                group = pool.at(current->sets[t])[0];
            } else {
                break;
            }
            int ip = current->instructions[t];
            int set = current->sets[t]; // the walk holds the thread entry's share
            for (;;) {
                if (visited[ip] == visit) break;
                visited[ip] = visit;
                const instruction& in = code[ip];
                bool accept = false;
                switch (in.type) {
                case RUNE:
                    accept = in.operand == r;
                    break;
                case LBRA:
                case RBRA:
                    if (int(in.operand) <= group_count) {
                        set = pool.own(set);
                        pool.at(set)[2 * in.operand + (in.type == RBRA ? 1 : 0)] = s;
                    }
                    ip = in.next;
                    continue;
                case NOP:
                    ip = in.next;
                    continue;
                case BOL:
                    if (s == text || s[-1] == '\n') {
                        ip = in.next;
                        continue;
                    }
                    break;
                case EOL:
                    if (s == limit || r == 0 || r == '\n') {
                        ip = in.next;
                        continue;
                    }
                    break;
                case OR:
                    if (visited[in.operand] != visit) pool.append(*current, int(in.operand), set);
                    ip = in.next;
                    continue;
                case END: {
                    const char16_t** se = pool.at(set);
                    if (!matched || se[0] < best[0] || (se[0] == best[0] && s > best[1])) {
                        std::copy(se, se + sub_count, best);
                        best[1] = s;
                    }
                    matched = true;
                    break;
                }
                default:
                    accept = accepts(prog, in, r);
                    break;
                }
                // after a match, a thread that started later can never give a better one
                if (accept && !(matched && pool.at(set)[0] > best[0]))
                    pool.add(*next, in.next, set);
                break;
            }
            pool.drop(set);
        }

        if (s == limit || r == 0 || s == known_end) break;
        if (matched && next->count == 0) break;
        check_start = quick != no_quick_start && next->count == 0 && !known_end;
        s += units;
    }
    ws.visit_generation = visit;

    int result = 0;
    if (matched) {
        for (int g = 0; g <= group_count; ++g)
            slots[g] = match_slot{best[2 * g], best[2 * g + 1]};
        result = 1;
    }
    ws.trim();
    return result;
}

// Whether the required literal occurs in [start, limit): a match holds it, so without it there
// is none.
bool holds_required(const program& prog, const char16_t* start, const char16_t* limit) {
    return prog.required.is_empty() ||
           find_literal(start, limit, prog.required.begin(), prog.required.size()) != nullptr;
}

// Lends the program's state cache to one search (made on first use); null while another
// search holds it.
class cache_loan {
public:
    explicit cache_loan(const program& prog) : prog_(prog) {
        if (prog.cache_in_use.exchange(true)) return;
        try {
            if (!prog.cache) prog.cache.reset(new state_cache(prog));
            if (prog.cache->usable()) cache_ = prog.cache.get();
        } catch (const std::bad_alloc&) {
        }
        if (!cache_) prog.cache_in_use = false;
    }
    ~cache_loan() {
        if (cache_) prog_.cache_in_use = false;
    }
    cache_loan(const cache_loan&) = delete;
    cache_loan& operator=(const cache_loan&) = delete;

    state_cache* get() const { return cache_; }

private:
    const program& prog_;
    state_cache* cache_ = nullptr;
};

// A pattern that is a literal (with group marks, perhaps after a line start) matches where the
// literal first occurs (at a line start); its groups come from the simulation run there.
int find_pure_literal(const program& prog, const char16_t* text, const char16_t* start,
                      const char16_t* limit, match_slot* slots, match_detail detail) {
    const char16_t* p = start;
    for (;;) {
        p = find_literal(p, limit, prog.prefix.begin(), prog.prefix.size());
        if (!p) return 0;
        if (!prog.line_start || p == text || p[-1] == '\n') break;
        ++p;
    }
    if (prog.group_count > 0 && detail == match_detail::groups) {
        try {
            return run_threads(prog, text, p, limit, slots, detail);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    }
    slots[0] = match_slot{p, p + prog.prefix.size()};
    return 1;
}

} // namespace

int regex_execute(const program& prog, const char16_t* text, match_slot* slots,
                  match_detail detail) {
    const char16_t* start = slots[0].start ? slots[0].start : text;
    const char16_t* limit = slots[0].end;
    for (int i = 0; i < match_slot_count; ++i)
        slots[i] = match_slot{nullptr, nullptr};
    if (!text || prog.code.is_empty() || start < text || (limit && limit < start)) return 0;
    if (!holds_required(prog, start, limit)) return 0;
    if (prog.pure_literal) return find_pure_literal(prog, text, start, limit, slots, detail);

    // The first pass finds whether a match ends anywhere, and where the threads of the first
    // one began to live. When that is where the match begins (an anchored pass finds its
    // longest end there) and no groups are asked for, the passes give the match; otherwise the
    // simulation runs from there.
    const char16_t* from = start;
    const char16_t* end = nullptr;
    try {
        cache_loan loan(prog);
        if (state_cache* cache = loan.get()) {
            const char16_t* first_end = nullptr;
            state_cache::outcome found = cache->scan(text, start, limit, from, first_end);
            if (found == state_cache::no_match) return 0;
            if (found == state_cache::match_found && !cache->longest_from(text, from, limit, end))
                end = nullptr;
        }
    } catch (const std::bad_alloc&) {
        from = start;
        end = nullptr;
    }
    if (end && (detail == match_detail::whole || prog.group_count == 0)) {
        slots[0] = match_slot{from, end};
        return 1;
    }
    try {
        return run_threads(prog, text, from, limit, slots, detail, end);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

} // namespace reimpl
} // namespace tool
