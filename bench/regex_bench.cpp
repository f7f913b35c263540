// Regular expressions: compiling a set of patterns, and finding every match of each over a few
// megabytes of text (the whole matches, and for the patterns with groups every group as well),
// the engine beside the C library's POSIX matcher (regcomp/regexec with REG_EXTENDED |
// REG_NEWLINE) on the same patterns and the same ASCII text.
#include "core/tool_regex_engine.h"

#include <benchmark/benchmark.h>

#include <regex.h>

#include <string>
#include <vector>

namespace {

using tool::reimpl::match_slot;
using tool::reimpl::match_slot_count;

// Patterns in the syntax both matchers share.
const char* const patterns[] = {
    "fox",                           // a literal (the engine's quick start)
    "[a-z]+ing",                     // a class run
    "(quick|lazy|sleepy) (fox|dog)", // alternatives
    "^The",                          // a line start
    "[A-Za-z]+@[a-z]+\\.(com|org)",  // a mail-like form
    "[0-9]+\\.[0-9]+",               // numbers
    "(a|b)*c(a|b)*d",                // several live threads
};
constexpr int pattern_count = int(sizeof patterns / sizeof patterns[0]);

// About 4 MB of lines of words, with the forms above scattered through them.
const std::string& text() {
    static const std::string t = [] {
        const char* const words[] = {"The",   "quick",        "brown",   "fox",
                                     "jumps", "over",         "the",     "lazy",
                                     "dog",   "singing",      "while",   "sleepy",
                                     "cats",  "abacd",        "mail",    "anna@example.com",
                                     "3.14",  "bob@host.org", "waiting", "and",
                                     "so",    "on",           "42"};
        const int count = int(sizeof words / sizeof words[0]);
        std::string out;
        unsigned seed = 1;
        int on_line = 0;
        while (out.size() < (4u << 20)) {
            seed = seed * 1103515245u + 12345u;
            out += words[(seed >> 16) % count];
            if (++on_line == 12) {
                out += '\n';
                on_line = 0;
            } else {
                out += ' ';
            }
        }
        return out;
    }();
    return t;
}

const std::u16string& wide_text() {
    static const std::u16string t(text().begin(), text().end());
    return t;
}

std::u16string wide(const char* ascii) {
    std::u16string out;
    for (; *ascii; ++ascii)
        out += char16_t(*ascii);
    return out;
}

// Every match of the C library's matcher, each search starting where the last match ended (one
// character on after an empty match), asking for the whole match alone or for every group too.
int64_t glibc_matches(const regex_t& re, bool groups) {
    const char* t = text().c_str();
    const char* end = t + text().size();
    int64_t matches = 0;
    size_t wanted = groups ? re.re_nsub + 1 : 1;
    // REG_STARTEND bounds the search without a strlen per call and lets "^" see the character
    // before the start, as the engine's start pointer does.
    for (regoff_t at = 0; t + at < end;) {
        regmatch_t m[32];
        m[0].rm_so = at;
        m[0].rm_eo = regoff_t(end - t);
        if (regexec(&re, t, wanted, m, REG_STARTEND) != 0) break;
        ++matches;
        at = m[0].rm_eo > m[0].rm_so ? m[0].rm_eo : m[0].rm_eo + 1;
    }
    return matches;
}

// The matches of pattern i as the C library counts them: the figure both matchers must reach
// (both take the leftmost, then the longest match, and the text is ASCII).
int64_t reference_matches(int i) {
    static int64_t counts[pattern_count];
    static bool known[pattern_count];
    if (!known[i]) {
        regex_t re;
        regcomp(&re, patterns[i], REG_EXTENDED | REG_NEWLINE);
        counts[i] = glibc_matches(re, false);
        regfree(&re);
        known[i] = true;
    }
    return counts[i];
}

void compile_vantle(benchmark::State& state) {
    std::vector<std::u16string> sources;
    for (const char* p : patterns)
        sources.push_back(wide(p));
    for (auto _ : state)
        for (const std::u16string& p : sources) {
            auto program = tool::reimpl::regex_compile(p.c_str());
            benchmark::DoNotOptimize(program);
            if (!program) {
                state.SkipWithError("no program");
                return;
            }
        }
}

void compile_glibc(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* p : patterns) {
            regex_t re;
            if (regcomp(&re, p, REG_EXTENDED | REG_NEWLINE) != 0) {
                state.SkipWithError("a pattern does not compile");
                return;
            }
            regfree(&re);
        }
    }
}

// Every match of one pattern, each search starting where the last match ended (one character
// on after an empty match), with the whole match alone (as regex_search) or every group too (as
// regex_search_groups), on both sides.
void search_vantle(benchmark::State& state, tool::reimpl::match_detail detail) {
    auto program = tool::reimpl::regex_compile(wide(patterns[state.range(0)]).c_str());
    const char16_t* t = wide_text().c_str();
    const char16_t* end = t + wide_text().size();
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        match_slot slots[match_slot_count];
        for (const char16_t* at = t; at < end;) {
            slots[0] = match_slot{at, nullptr};
            if (tool::reimpl::regex_execute(*program, t, slots, detail) != 1) break;
            ++matches;
            at = slots[0].end > slots[0].start ? slots[0].end : slots[0].end + 1;
        }
        benchmark::DoNotOptimize(matches);
        if (matches != reference_matches(int(state.range(0)))) {
            state.SkipWithError(("matches " + std::to_string(matches) + ", expected " +
                                 std::to_string(reference_matches(int(state.range(0)))))
                                    .c_str());
            return;
        }
    }
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

void search_glibc(benchmark::State& state, bool groups) {
    regex_t re;
    regcomp(&re, patterns[state.range(0)], REG_EXTENDED | REG_NEWLINE);
    int64_t matches = 0;
    for (auto _ : state) {
        matches = glibc_matches(re, groups);
        benchmark::DoNotOptimize(matches);
    }
    regfree(&re);
    if (matches == 0) state.SkipWithError("no match");
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

// A pattern that makes a backtracking matcher take exponential time, over 30 and over 10000 a's.
void nested_star_vantle(benchmark::State& state) {
    auto program = tool::reimpl::regex_compile(u"(a*)*b");
    std::u16string subject(size_t(state.range(0)), u'a');
    for (auto _ : state) {
        match_slot slots[match_slot_count] = {};
        int found = tool::reimpl::regex_execute(*program, subject.c_str(), slots);
        benchmark::DoNotOptimize(found);
        if (found != 0) {
            state.SkipWithError("a match where there is none");
            return;
        }
    }
}

void nested_star_glibc(benchmark::State& state) {
    regex_t re;
    regcomp(&re, "(a*)*b", REG_EXTENDED);
    std::string subject(size_t(state.range(0)), 'a');
    for (auto _ : state) {
        regmatch_t m[1];
        int found = regexec(&re, subject.c_str(), 1, m, 0);
        benchmark::DoNotOptimize(found);
        if (found != REG_NOMATCH) {
            state.SkipWithError("a match where there is none");
            break;
        }
    }
    regfree(&re);
}

} // namespace

BENCHMARK(compile_vantle)->Name("regex_compile/vantle")->Unit(benchmark::kMicrosecond);
BENCHMARK(compile_glibc)->Name("regex_compile/glibc")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search_vantle, whole, tool::reimpl::match_detail::whole)
    ->Name("regex_search/vantle")
    ->DenseRange(0, pattern_count - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search_glibc, whole, false)
    ->Name("regex_search/glibc")
    ->DenseRange(0, pattern_count - 1)
    ->Unit(benchmark::kMillisecond);
// The patterns with groups.
BENCHMARK_CAPTURE(search_vantle, groups, tool::reimpl::match_detail::groups)
    ->Name("regex_search_groups/vantle")
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search_glibc, groups, true)
    ->Name("regex_search_groups/glibc")
    ->Arg(2)
    ->Arg(4)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(nested_star_vantle)
    ->Name("regex_nested_star/vantle")
    ->Arg(30)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(nested_star_glibc)
    ->Name("regex_nested_star/glibc")
    ->Arg(30)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
