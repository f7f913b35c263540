// The analysis of a compiled regular expression for the matcher: the literal that every match
// begins with, the literal that every match holds, and the classes of the units 0-255 that the
// state cache steps on; and the unit and literal searches of the text.
#include "core/tool_regex_steps.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tool {
namespace reimpl {

namespace {

// Programs with more consuming instructions than this get no state cache.
constexpr int max_cached_consumers = 2000;

bool is_mark(uint8_t type) {
    return type == LBRA || type == RBRA || type == NOP;
}

// The instruction after the group marks from ip on.
int skip_marks(const program& prog, int ip) {
    for (int guard = 0; ip >= 0 && guard < prog.code.size() && is_mark(prog.code[ip].type); ++guard)
        ip = prog.code[ip].next;
    return ip;
}

// The units of the plain runes in a row from ip on (group marks between them pass); answers
// the instruction after them and their marks.
int rune_chain(const program& prog, int ip, array<char16_t>& out) {
    out.set_size(0);
    for (int guard = 0; guard < prog.code.size(); ++guard) {
        ip = skip_marks(prog, ip);
        if (ip < 0) return ip;
        const instruction& in = prog.code[ip];
        if (in.type != RUNE || !is_plain_unit(in.operand)) return ip;
        out.push(char16_t(in.operand));
        ip = in.next;
    }
    return -1;
}

// The immediate dominators of the instructions reachable from the start (Cooper, Harvey and
// Kennedy's iteration over the reverse postorder): an instruction's dominators are those that
// every way from the start to it passes through. -1 for unreachable instructions.
void find_dominators(const program& prog, array<int32_t>& idom) {
    const array<instruction>& code = prog.code;
    const int n = code.size();
    auto successor = [&](int ip, int k) {
        const instruction& in = code[ip];
        if (k == 0) return in.type == END ? -1 : in.next;
        return in.type == OR ? int(in.operand) : -1;
    };
    // Postorder by an explicit stack of (instruction, successors visited).
    array<int32_t> order; // postorder number per instruction, -1 unvisited
    array<int32_t> by_order;
    order.set_size(n, -1);
    array<int32_t> stack_ip, stack_k;
    array<uint8_t> entered;
    entered.set_size(n, uint8_t(0));
    stack_ip.push(prog.start);
    stack_k.push(0);
    entered[prog.start] = 1;
    while (!stack_ip.is_empty()) {
        int ip = stack_ip.last();
        int& k = stack_k.last();
        if (k < 2) {
            int s = successor(ip, k++);
            if (s >= 0 && !entered[s]) {
                entered[s] = 1;
                stack_ip.push(s);
                stack_k.push(0);
            }
            continue;
        }
        order[ip] = by_order.size();
        by_order.push(ip);
        stack_ip.pop();
        stack_k.pop();
    }
    // The predecessors of each instruction, in one array: those of ip lie from first[ip] to
    // first[ip + 1].
    array<int32_t> first, predecessors;
    first.set_size(n + 1, 0);
    for (int ip = 0; ip < n; ++ip)
        for (int k = 0; k < 2 && order[ip] >= 0; ++k)
            if (int s = successor(ip, k); s >= 0) ++first[s + 1];
    for (int ip = 0; ip < n; ++ip)
        first[ip + 1] += first[ip];
    predecessors.set_size(first[n]);
    array<int32_t> filled;
    filled.set_size(n, 0);
    for (int ip = 0; ip < n; ++ip)
        for (int k = 0; k < 2 && order[ip] >= 0; ++k)
            if (int s = successor(ip, k); s >= 0) predecessors[first[s] + filled[s]++] = ip;
    idom.set_size(0);
    idom.set_size(n, -1);
    idom[prog.start] = prog.start;
    auto intersect = [&](int a, int b) {
        while (a != b) {
            while (order[a] < order[b])
                a = idom[a];
            while (order[b] < order[a])
                b = idom[b];
        }
        return a;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = by_order.size() - 1; i >= 0; --i) {
            int ip = by_order[i];
            if (ip == prog.start) continue;
            int chosen = -1;
            for (int k = first[ip]; k < first[ip + 1]; ++k) {
                int p = predecessors[k];
                if (idom[p] < 0) continue;
                chosen = chosen < 0 ? p : intersect(p, chosen);
            }
            if (chosen >= 0 && idom[ip] != chosen) {
                idom[ip] = chosen;
                changed = true;
            }
        }
    }
}

} // namespace

// The first set's ASCII units as ranges, when four or fewer make it.
void find_first_ranges(program& prog) {
    prog.first_range_count = 0;
    if (!prog.has_first_set) return;
    int count = 0;
    for (int u = 0; u < 128;) {
        if (!prog.may_start_with(char16_t(u))) {
            ++u;
            continue;
        }
        int low = u;
        while (u < 128 && prog.may_start_with(char16_t(u)))
            ++u;
        if (count == 4) return;
        prog.first_low[count] = char16_t(low);
        prog.first_high[count] = char16_t(u - 1);
        ++count;
    }
    prog.first_range_count = count;
}

void find_literals(program& prog) {
    find_first_ranges(prog);
    const array<instruction>& code = prog.code;
    int ip = prog.start;
    if (ip >= 0 && code[ip].type == BOL) {
        prog.line_start = true;
        ip = code[ip].next;
    }
    int after = rune_chain(prog, ip, prog.prefix);
    if (!prog.prefix.is_empty()) {
        prog.pure_literal = after >= 0 && code[after].type == END;
        return;
    }

    // A plain rune that every way to the end passes through (a dominator of the end) starts a
    // literal that every match holds; the longest such chain is the one searched for.
    int end = -1;
    for (int i = 0; i < code.size() && end < 0; ++i)
        if (code[i].type == END) end = i;
    array<int32_t> idom;
    find_dominators(prog, idom);
    if (end < 0 || idom[end] < 0) return;
    array<char16_t> chain;
    for (int d = end;;) {
        if (code[d].type == RUNE && is_plain_unit(code[d].operand)) {
            rune_chain(prog, d, chain);
            if (chain.size() > prog.required.size()) prog.required = chain;
        }
        if (d == prog.start) break;
        d = idom[d];
    }
}

int find_unit_classes(const program& prog, uint8_t (&unit_class)[256]) {
    int consumers = 0;
    for (const instruction& in : prog.code)
        if (is_consuming(in.type)) ++consumers;
    if (consumers > max_cached_consumers) return 0;
    // Partition refinement: the line feed and the zero start in classes of their own (line
    // tests and the end see them), then every consuming instruction splits each class into the
    // units it accepts and those it does not.
    int count = 3;
    for (int u = 0; u < 256; ++u)
        unit_class[u] = u == '\n' ? 1 : u == 0 ? 2 : 0;
    int16_t split[2 * 256];
    for (const instruction& in : prog.code) {
        if (!is_consuming(in.type) || in.type == ANYNL) continue;
        std::fill(split, split + 2 * count, int16_t(-1));
        int grown = 0;
        for (int u = 0; u < 256; ++u) {
            int key = 2 * unit_class[u] + (accepts(prog, in, uint32_t(u)) ? 1 : 0);
            if (split[key] < 0) split[key] = int16_t(grown++);
            unit_class[u] = uint8_t(split[key]);
        }
        count = grown;
    }
    return count;
}

namespace {

// The scans read the text in aligned blocks of eight units, which may reach past the zero
// that ends it but never past the aligned block that holds the zero, so never into another
// page; the address sanitizer is told not to watch those reads.
#if defined(__SSE2__)
#define REGEX_BLOCK_SCAN __attribute__((no_sanitize_address))
#else
#define REGEX_BLOCK_SCAN
#endif

} // namespace

REGEX_BLOCK_SCAN const char16_t* find_unit(const char16_t* p, const char16_t* limit, char16_t c) {
    if (limit) {
        if (p >= limit) return nullptr;
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi16(short(c));
        const __m128i zero = _mm_setzero_si128();
        for (; limit - p >= 8; p += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            int hits = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi16(v, wanted), _mm_cmpeq_epi16(v, zero)));
            if (hits) {
                p += __builtin_ctz(unsigned(hits)) / 2;
                return *p == c ? p : nullptr;
            }
        }
#endif
        for (; p < limit && *p; ++p)
            if (*p == c) return p;
        return nullptr;
    }
#if defined(__SSE2__)
    if ((reinterpret_cast<uintptr_t>(p) & 1) == 0) {
        for (; reinterpret_cast<uintptr_t>(p) & 15; ++p) {
            if (*p == c) return p;
            if (!*p) return nullptr;
        }
        const __m128i wanted = _mm_set1_epi16(short(c));
        const __m128i zero = _mm_setzero_si128();
        for (;; p += 8) {
            __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
            int hits = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi16(v, wanted), _mm_cmpeq_epi16(v, zero)));
            if (hits) {
                p += __builtin_ctz(unsigned(hits)) / 2;
                return *p == c ? p : nullptr;
            }
        }
    }
#endif
    for (; *p; ++p)
        if (*p == c) return p;
    return nullptr;
}

namespace {

#if defined(__SSE2__)
// The test of eight units against the first set: its ranges as (low, span) vectors, and
// whether every non-ASCII unit counts.
struct first_set_test {
    __m128i low[4];
    __m128i span[4];
    int count;
    bool other;

    explicit first_set_test(const program& prog)
        : count(prog.first_range_count), other(prog.first_other) {
        for (int i = 0; i < count; ++i) {
            low[i] = _mm_set1_epi16(short(prog.first_low[i]));
            span[i] = _mm_set1_epi16(short(prog.first_high[i] - prog.first_low[i]));
        }
    }

    // The units of the block that may begin a match, or are the zero, as a byte mask.
    int hits(__m128i v) const {
        const __m128i zero = _mm_setzero_si128();
        __m128i hit = _mm_cmpeq_epi16(v, zero);
        for (int i = 0; i < count; ++i)
            hit = _mm_or_si128(
                hit, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, low[i]), span[i]), zero));
        if (other) {
            __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(127)), zero);
            hit = _mm_or_si128(hit, _mm_andnot_si128(ascii, _mm_set1_epi16(-1)));
        }
        return _mm_movemask_epi8(hit);
    }
};
#endif

inline const char16_t* unless_zero(const char16_t* p) {
    return *p ? p : nullptr;
}

} // namespace

REGEX_BLOCK_SCAN const char16_t* find_first_unit(const program& prog, const char16_t* p,
                                                 const char16_t* limit) {
#if defined(__SSE2__)
    if (prog.first_range_count > 0) {
        // The units up to the first aligned block, one by one.
        for (int i = 0; i < 8 && (reinterpret_cast<uintptr_t>(p) & 15); ++i, ++p) {
            if (p == limit || !*p) return nullptr;
            if (prog.may_start_with(*p)) return p;
        }
        const first_set_test test(prog);
        if (limit) {
            for (; limit - p >= 8; p += 8) {
                int hits = test.hits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
                if (hits) return unless_zero(p + __builtin_ctz(unsigned(hits)) / 2);
            }
        } else if ((reinterpret_cast<uintptr_t>(p) & 15) == 0) {
            for (;; p += 8) {
                int hits = test.hits(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
                if (hits) return unless_zero(p + __builtin_ctz(unsigned(hits)) / 2);
            }
        }
    }
#endif
    for (; p != limit && *p; ++p)
        if (prog.may_start_with(*p)) return p;
    return nullptr;
}

const char16_t* find_literal(const char16_t* p, const char16_t* limit, const char16_t* literal,
                             int length) {
    for (;;) {
        const char16_t* q = find_unit(p, limit, literal[0]);
        if (!q) return nullptr;
        if (limit && limit - q < length) return nullptr;
        int i = 1;
        // The literal holds no zero, so the comparison stops at the text's zero.
        while (i < length && q[i] == literal[i])
            ++i;
        if (i == length) return q;
        p = q + 1;
    }
}

} // namespace reimpl
} // namespace tool
