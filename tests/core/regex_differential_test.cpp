// The matcher against its reference (the plain Thompson simulation it replaced) over random
// patterns and subjects from fixed seeds: the same answer, the same whole match and the same
// groups, from any start pointer and under any limit, with every group and with the whole match
// alone. The patterns mix literals (the prefix and required-literal scans), classes, property
// escapes, line tests, nesting and repetition (the state cache); the subjects mix those units
// with line feeds, non-ASCII letters and digits and surrogate pairs.
#include "regex_reference.h"

#include "core/tool_regex_engine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using tool::reimpl::match_detail;
using tool::reimpl::match_slot;
using tool::reimpl::match_slot_count;
using tool::reimpl::program;
using tool::reimpl::ReError;
using tool::reimpl::regex_compile;
using tool::reimpl::regex_execute;

// Random patterns from a small grammar: alternatives of sequences of repeated atoms.
class pattern_maker {
public:
    explicit pattern_maker(uint32_t seed) : random_(seed) {}

    std::u16string make() {
        groups_ = 0;
        std::u16string p;
        if (chance(8)) p += u'^';
        p += alternatives(3);
        if (chance(8)) p += u'$';
        return p;
    }

private:
    bool chance(int one_in) { return random_() % uint32_t(one_in) == 0; }
    int pick(int n) { return int(random_() % uint32_t(n)); }

    std::u16string alternatives(int depth) {
        std::u16string p = sequence(depth);
        while (chance(4))
            p += u"|" + sequence(depth);
        return p;
    }

    std::u16string sequence(int depth) {
        std::u16string p;
        for (int n = 1 + pick(4); n > 0; --n)
            p += repeated(depth);
        return p;
    }

    std::u16string repeated(int depth) {
        std::u16string p = atom(depth);
        switch (pick(8)) {
        case 0:
            return p + u'*';
        case 1:
            return p + u'+';
        case 2:
            return p + u'?';
        default:
            return p;
        }
    }

    std::u16string atom(int depth) {
        static const char16_t* const atoms[] = {
            u"a",   u"b",      u"c",          u"ab",    u"abc",
            u".",   u"[ab]",   u"[^a]",       u"[a-c]", u"\\d",
            u"\\D", u"\\a",    u"\\w",        u"\\s",   u"\\.",
            u"x",   u"\u00e9", u"\U0001F600", u"[^\n]", u"[\u00e0-\u00ff]",
            u"\\u", u"\\l",    u"[]",         u"[^]",
        };
        if (depth > 0 && groups_ < 31 && chance(4)) {
            ++groups_;
            return u"(" + alternatives(depth - 1) + u")";
        }
        return atoms[pick(int(sizeof atoms / sizeof atoms[0]))];
    }

    std::mt19937 random_;
    int groups_ = 0;
};

std::u16string make_subject(std::mt19937& random) {
    static const char16_t* const pieces[] = {
        u"a", u"b", u"c",      u"ab",     u"abc",        u"x", u"\n",  u" ",
        u".", u"1", u"\u0661", u"\u00e9", u"\U0001F600", u"A", u"aab", u"bca",
    };
    std::u16string s;
    for (int n = int(random() % 14); n > 0; --n)
        s += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    return s;
}

// The slots as offsets from the text (-1 for null), for messages and comparison.
std::string offsets(const char16_t* text, const match_slot* slots, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        auto at = [&](const char16_t* p) { return p ? std::to_string(p - text) : "-"; };
        out += "[" + at(slots[i].start) + "," + at(slots[i].end) + "]";
    }
    return out;
}

std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c == u'\n' ? std::string("\\n") : c < 128 ? std::string(1, char(c)) : "?";
    return out;
}

// One search by both matchers from a start offset under a limit offset (-1: none).
void compare(const program& prog, const std::u16string& pattern, const std::u16string& subject,
             int start, int limit, match_detail detail) {
    const char16_t* text = subject.c_str();
    match_slot expected[match_slot_count] = {};
    match_slot got[match_slot_count] = {};
    expected[0] = got[0] = match_slot{text + start, limit < 0 ? nullptr : text + limit};
    int want = regex_reference::execute(prog, text, expected);
    int have = regex_execute(prog, text, got, detail);
    // With the whole match alone, only group 0 is compared.
    int compared = detail == match_detail::whole ? 1 : match_slot_count;
    std::string context = narrow(pattern) + " on '" + narrow(subject) + "' from " +
                          std::to_string(start) + " limit " + std::to_string(limit);
    ASSERT_EQ(have, want) << context;
    ASSERT_EQ(offsets(text, got, compared), offsets(text, expected, compared)) << context;
    if (detail == match_detail::whole) {
        for (int i = 1; i < match_slot_count; ++i)
            ASSERT_TRUE(!got[i].start && !got[i].end) << context;
    }
}

TEST(RegexDifferential, RandomPatternsAndSubjectsMatchLikeTheReference) {
    pattern_maker patterns(20240611u);
    std::mt19937 random(7u);
    int compiled = 0;
    for (int round = 0; round < 3000; ++round) {
        std::u16string pattern = patterns.make();
        std::unique_ptr<program> prog;
        try {
            prog = regex_compile(pattern.c_str());
        } catch (const ReError&) {
            continue;
        }
        ++compiled;
        for (int k = 0; k < 6; ++k) {
            std::u16string subject = make_subject(random);
            int length = int(subject.size());
            int start = length ? int(random() % uint32_t(length + 1)) : 0;
            int limit =
                random() % 3 == 0 ? start + int(random() % uint32_t(length - start + 1)) : -1;
            for (match_detail detail : {match_detail::groups, match_detail::whole}) {
                compare(*prog, pattern, subject, 0, -1, detail);
                compare(*prog, pattern, subject, start, limit, detail);
                if (HasFatalFailure()) return;
            }
        }
    }
    EXPECT_GT(compiled, 2500);
}

// Longer subjects, so that searches pass the literal scans, leave and re-enter the state
// cache's dead states and run long stretches in it; each is searched match after match as the
// regexp object does.
TEST(RegexDifferential, SuccessiveSearchesOverLongTextsMatchLikeTheReference) {
    pattern_maker patterns(99u);
    std::mt19937 random(11u);
    for (int round = 0; round < 300; ++round) {
        std::u16string pattern = patterns.make();
        std::unique_ptr<program> prog;
        try {
            prog = regex_compile(pattern.c_str());
        } catch (const ReError&) {
            continue;
        }
        std::u16string subject;
        for (int i = 0; i < 30; ++i)
            subject += make_subject(random);
        const char16_t* text = subject.c_str();
        const char16_t* end = text + subject.size();
        for (const char16_t* at = text; at <= end;) {
            compare(*prog, pattern, subject, int(at - text), -1, match_detail::groups);
            if (HasFatalFailure()) return;
            match_slot slots[match_slot_count] = {};
            slots[0].start = at;
            if (regex_execute(*prog, text, slots) != 1) break;
            at = slots[0].end > slots[0].start ? slots[0].end : slots[0].end + 1;
        }
    }
}

// A state cache that fills: a pattern whose states outnumber what the cache may hold (each "a"
// keeps a thread alive for sixteen units, so the set of threads tells which of the last
// sixteen units were an "a"), searched over a text that visits them; the search still answers
// as the reference does.
TEST(RegexDifferential, AStateCacheThatFillsStillMatchesLikeTheReference) {
    std::u16string pattern = u"a";
    for (int i = 0; i < 16; ++i)
        pattern += u"[ab]";
    pattern += u"c";
    auto prog = regex_compile(pattern.c_str());
    std::mt19937 random(5u);
    std::u16string subject;
    for (int i = 0; i < 200000; ++i)
        subject += random() % 2 ? u'a' : u'b';
    subject += u"ababababababababbc";
    compare(*prog, pattern, subject, 0, -1, match_detail::groups);
}

} // namespace
