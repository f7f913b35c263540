// The reference matcher of the differential tests: the Thompson simulation as the engine ran it
// before its literal scans, state cache and shared sub-matches, on the same compiled programs.
// The new matcher must give the same answer and the same groups on every search.
#include "regex_reference.h"

#include "core/tool_unicode.h"
#include "core/tool_utf.h"

#include <algorithm>
#include <new>

namespace regex_reference {

using namespace tool;
using namespace tool::reimpl;

namespace {

// Sets an array's length; false when memory runs out (the arrays throw).
template <class T>
bool grow(tool::array<T>& a, int n) {
    try {
        a.set_size(n);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

inline uint32_t read_code_point(const char16_t* p, int& units) {
    uint32_t c = p[0];
    if (is_high_surrogate(c) && is_low_surrogate(p[1])) {
        units = 2;
        return surrogate_pair_code_point(c, p[1]);
    }
    units = 1;
    return c;
}

bool class_contains(const array<char_range>& ranges, uint32_t c) {
    for (const char_range& r : ranges) {
        if (c < r.low) return false; // sorted by low end
        if (c <= r.high) return true;
    }
    return false;
}

// Sub-match sets are short (two pointers per group): a plain loop beats a library call.
inline void copy_subs(const char16_t** to, const char16_t* const* from, int count) {
    for (int i = 0; i < count; ++i)
        to[i] = from[i];
}

// A list of threads: the instruction of each thread and its sub-match positions, sub_count
// per thread (entry 0 is where the thread's match began, 1 where it ended; group n starts at
// 2n and ends at 2n + 1). As the list of the next position it holds at most one thread per
// instruction (stamp and position tell which thread holds an instruction); as the current
// list it also queues the second successors of alternations, which may repeat an
// instruction (the walk then skips the repetition).
struct thread_list {
    array<int32_t> instructions;
    array<const char16_t*> subs;
    array<uint32_t> stamp;   // per instruction: the generation of the list while it holds it
    array<int32_t> position; // per instruction: the index of the thread holding it
    uint32_t generation = 0;
    int count = 0;
    int sub_count = 0;

    // Invariant while searching: subs holds sub_count pointers for every entry of
    // instructions, so that a thread fits whenever count is below instructions.size(). A
    // list kept from a program with fewer groups offers only the threads its subs can hold.
    bool prepare(int instruction_count, int subs_per_thread) {
        sub_count = subs_per_thread;
        if (instructions.size() > subs.size() / sub_count)
            grow(instructions, subs.size() / sub_count);
        if (stamp.size() < instruction_count &&
            (!grow(stamp, instruction_count) || !grow(position, instruction_count)))
            return false;
        clear();
        return true;
    }
    void clear() {
        if (++generation == 0) { // wrapped: forget every stamp
            for (uint32_t& s : stamp)
                s = 0;
            generation = 1;
        }
        count = 0;
    }
    bool holds(int ip) const { return stamp[ip] == generation; }
    const char16_t** subs_of(int index) { return subs.begin() + size_t(index) * sub_count; }
    const char16_t* start_of(int index) const { return subs[index * sub_count]; }

    // Appends a thread at instruction ip with a copy of se. False when no memory.
    inline __attribute__((always_inline)) bool append(int ip, const char16_t* const* se) {
        if (count >= instructions.size() && !grow_for(count + 1)) return false;
        instructions[count] = ip;
        copy_subs(subs_of(count), se, sub_count);
        ++count;
        return true;
    }

    // Adds a thread at ip unless one is there; an existing thread takes se only when se's
    // match starts earlier. False when no memory.
    bool add(int ip, const char16_t* const* se) {
        if (holds(ip)) {
            const char16_t** existing = subs_of(position[ip]);
            if (se[0] < existing[0]) copy_subs(existing, se, sub_count);
            return true;
        }
        stamp[ip] = generation;
        position[ip] = count;
        return append(ip, se);
    }

    // Room for n threads (the sub-match room follows the program's sub_count).
    __attribute__((noinline)) bool grow_for(int n) {
        if (instructions.size() >= n && subs.size() >= n * sub_count) return true;
        int grown = std::max(n, std::max(instructions.size() * 2, 16));
        return grow(instructions, grown) && grow(subs, grown * sub_count);
    }

    void release() {
        instructions.clear();
        subs.clear();
        stamp.clear();
        position.clear();
        count = 0;
    }
};

// Scratch space of the matcher, kept per thread so that repeated searches do not allocate.
struct workspace {
    // Lists holding more sub-match pointers than this are freed after the search.
    static constexpr int kept_subs = 1 << 16;

    thread_list lists[2];
    array<uint32_t> visited; // per instruction: the generation of the position that walked it
    uint32_t visit_generation = 0;
    array<const char16_t*> walk; // sub-matches of the thread being walked
    array<const char16_t*> best; // sub-matches of the match found so far

    bool prepare(int instruction_count, int sub_count) {
        if (!lists[0].prepare(instruction_count, sub_count) ||
            !lists[1].prepare(instruction_count, sub_count))
            return false;
        if (visited.size() < instruction_count && !grow(visited, instruction_count)) return false;
        return grow(walk, sub_count) && grow(best, sub_count);
    }
    void next_visit() {
        if (++visit_generation == 0) {
            for (uint32_t& v : visited)
                v = 0;
            visit_generation = 1;
        }
    }
    void trim() {
        for (thread_list& list : lists)
            if (list.subs.size() > kept_subs) list.release();
    }
};

thread_local workspace matcher_workspace;

// The first unit equal to c in [p, limit) of zero-terminated text, or null.
const char16_t* find_unit(const char16_t* p, const char16_t* limit, char16_t c) {
    for (; *p && p != limit; ++p)
        if (*p == c) return p;
    return nullptr;
}

} // namespace

// The Thompson simulation, one position at a time. The threads of the current list run in
// groups of equal match start, earliest start first: the threads carried over from the last
// position, in their order, then the second successors of alternations that the group queued,
// first queued first. A walk follows the instructions that consume nothing (group marks take
// the position; line start and end test it; an alternation queues its second successor and
// continues with its first) and puts the successor of an instruction that accepts the code
// point on the next list. A walk stops at an instruction that an earlier walk of this
// position went through: that walk's match started no later, so whatever this one would add
// from there is already added at least as well. So every instruction runs at most once per
// position, the next list is filled in order of start (it needs no sorting), no thread with an
// earlier start is ever lost to one with a later start (the match is the leftmost, then the
// longest), and nothing recurses.
int execute(const program& prog, const char16_t* text, match_slot* slots) {
    const char16_t* start = slots[0].start ? slots[0].start : text;
    const char16_t* limit = slots[0].end;
    for (int i = 0; i < match_slot_count; ++i)
        slots[i] = match_slot{nullptr, nullptr};
    if (!text || prog.code.is_empty() || start < text || (limit && limit < start)) return 0;

    const int instruction_count = prog.code.size();
    const int sub_count = 2 * (prog.group_count + 1);
    workspace& ws = matcher_workspace;
    if (!ws.prepare(instruction_count, sub_count)) return -1;

    // Positions where no thread is alive are skipped: to the next occurrence of a first
    // character below U+D800, to the next line start, or past units that cannot begin a match.
    enum { no_quick_start, quick_rune, quick_line, quick_set } quick = no_quick_start;
    char16_t quick_char = 0;
    const instruction& first = prog.code[prog.start];
    if (first.type == RUNE && first.operand < 0xD800) {
        quick = quick_rune;
        quick_char = char16_t(first.operand);
    } else if (first.type == BOL) {
        quick = quick_line;
    } else if (prog.has_first_set) {
        quick = quick_set;
    }

    const instruction* code = prog.code.begin();
    const char16_t* s = start;
    thread_list* current = &ws.lists[0];
    thread_list* next = &ws.lists[1];
    const char16_t** best = ws.best.begin();
    bool matched = false;
    bool check_start = quick != no_quick_start;
    int result = 0;

    for (;;) {
        if (check_start) {
            if (quick == quick_rune) {
                s = find_unit(s, limit, quick_char);
                if (!s) break;
            } else if (quick == quick_set) {
                while (s != limit && *s && !prog.may_start_with(*s))
                    ++s;
                if (s == limit || !*s) break;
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
        if (!matched && !current->holds(prog.start)) {
            const char16_t** fresh = ws.walk.begin();
            std::fill(fresh, fresh + sub_count, nullptr);
            fresh[0] = s;
            if (!current->append(prog.start, fresh)) {
                result = -1;
                break;
            }
        }
        // Room for every second successor this position can queue, so that the lists do not
        // move while a walk works on a thread's own sub-matches.
        if (!current->grow_for(current->count + prog.alternation_count)) {
            result = -1;
            break;
        }
        ws.next_visit();

        const int carried = current->count;
        int carried_next = 0;
        int queued_next = carried;
        const char16_t* group = nullptr;
        for (;;) {
            int t;
            if (queued_next < current->count &&
                (carried_next == carried || current->start_of(carried_next) != group)) {
                t = queued_next++;
            } else if (carried_next < carried) {
                t = carried_next++;
                group = current->start_of(t);
            } else {
                break;
            }
            int ip = current->instructions[t];
            const char16_t** se = current->subs_of(t);
            for (;;) {
                if (ws.visited[ip] == ws.visit_generation) break;
                ws.visited[ip] = ws.visit_generation;
                const instruction& in = code[ip];
                bool accept = false;
                switch (in.type) {
                case RUNE:
                    accept = in.operand == r;
                    break;
                case LBRA:
                    se[2 * in.operand] = s;
                    ip = in.next;
                    continue;
                case RBRA:
                    se[2 * in.operand + 1] = s;
                    ip = in.next;
                    continue;
                case ANY:
                    accept = r != '\n';
                    break;
                case ANYNL:
                    accept = true;
                    break;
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
                case CCLASS:
                    accept = class_contains(prog.classes[int(in.operand)], r);
                    break;
                case NCCLASS:
                    accept = !class_contains(prog.classes[int(in.operand)], r);
                    break;
                case PREDICATE:
                    accept = prog.predicates[int(in.operand)].test(r);
                    break;
                case NPREDICATE:
                    accept = !prog.predicates[int(in.operand)].test(r);
                    break;
                case OR:
                    if (ws.visited[in.operand] != ws.visit_generation &&
                        !current->append(int(in.operand), se)) {
                        result = -1;
                        goto done;
                    }
                    ip = in.next;
                    continue;
                case END:
                    se[1] = s;
                    if (!matched || se[0] < best[0] || (se[0] == best[0] && se[1] > best[1]))
                        copy_subs(best, se, sub_count);
                    matched = true;
                    break;
                default:
                    break;
                }
                // after a match, a thread that started later can never give a better one
                if (accept && !(matched && se[0] > best[0]) && !next->add(in.next, se)) {
                    result = -1;
                    goto done;
                }
                break;
            }
        }

        if (s == limit || r == 0) break;
        if (matched && next->count == 0) break;
        check_start = quick != no_quick_start && next->count == 0;
        s += units;
    }

    if (matched && result == 0) {
        for (int g = 0; g <= prog.group_count; ++g)
            slots[g] = match_slot{best[2 * g], best[2 * g + 1]};
        result = 1;
    }
done:
    ws.trim();
    return result;
}

} // namespace regex_reference
