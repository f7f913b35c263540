// Unicode property classes and case mapping: chosen cases, the cache, concurrent queries, and a
// check of every assigned code point against the Unicode Character Database installed here.
#include "core/tool_unicode.h"

#include "core/unicode_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tool::unicode_class;
using tool::unicode_has_property;

// File names are appended directly, so the trailing slash is needed.
const char ucd_folder[] = "/usr/share/unicode/";

// A set of property classes as two words: classes 0 to 31 are bits of low, and those from 32 up
// are bits of high, counted from 32. Both words zero means no class at all.
struct masks {
    uint32_t low = 0;
    uint32_t high = 0;
    bool operator==(const masks& o) const { return low == o.low && high == o.high; }
};

// Each class goes to both bit functions, which relies on the one for the other word giving zero.
// Class 46, for example, should set only bit 14 of high.
masks masks_of(std::initializer_list<int> classes) {
    masks m;
    for (int c : classes) {
        m.low |= tool::unicode_low_bit(static_cast<unicode_class>(c));
        m.high |= tool::unicode_high_bit(static_cast<unicode_class>(c));
    }
    return m;
}

// Asks for every class at once. The yes-or-no result is dropped because the two output masks
// already hold the whole answer, zero included.
masks classes_of(uint32_t cp) {
    masks m;
    unicode_has_property(cp, ~0u, ~0u, &m.low, &m.high);
    return m;
}

// Writes the set as class numbers, such as {14,28,46,50}, so that a failed comparison names the
// classes that differ.
std::string class_list(const masks& m) {
    std::string text;
    for (int c = 0; c < tool::unicode_class_count; ++c) {
        // The subtraction of 32 keeps the shift count below the width of the word, since shifting
        // a 32-bit value by 32 or more is undefined.
        uint32_t bit = c < 32 ? m.low & (1u << c) : m.high & (1u << (c - 32));
        if (bit) text += (text.empty() ? "" : ",") + std::to_string(c);
    }
    return "{" + text + "}";
}

std::string hex(uint32_t cp) {
    // The longest text is "U+" with eight digits and the terminator, 11 characters, so even values
    // beyond Unicode fit.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", cp);
    return text;
}

TEST(UnicodeProperty, ExactClassSets) {
    // Category and bidi numbers are those returned by category_class and bidi_class below. Added
    // to them are 11 for supplementary code points, 39 for a canonical decomposition, 46 for
    // assigned and 50 for a cased letter. 'A' is thus Lu (14), left-to-right (28), assigned (46)
    // and cased (50).
    struct {
        uint32_t cp;
        masks expected;
    } const cases[] = {
        {'A', masks_of({14, 28, 46, 50})},
        {'a', masks_of({15, 28, 46, 50})},
        {'5', masks_of({3, 30, 46})},
        {0x0660, masks_of({3, 33, 46})},
        {' ', masks_of({6, 37, 46})},
        {0x05D0, masks_of({18, 29, 46})},
        {0x0627, masks_of({18, 46, 49})},
        {0x10400, masks_of({11, 14, 28, 46, 50})},
        {0x0378, masks_of({})},
        {0x00C5, masks_of({14, 28, 39, 46, 50})}, // canonical decomposition A + ring
        {0x00AA, masks_of({18, 28, 46})},         // a letter without a case mapping
        {0x01C5, masks_of({16, 28, 46, 50})},     // title case; a <compat> decomposition
        {0x200E, masks_of({10, 28, 46})},         // left-to-right mark
        {0x0300, masks_of({0, 46})},              // NSM has no bidi class
        {0x0340, masks_of({0, 39, 46})},
        {0x00AD, masks_of({10, 38, 46})}, // BN counts as ON
        {0xE000, masks_of({12, 28, 46})}, // private use
        {0xD800, masks_of({28, 46})},     // a surrogate: no category class
        {0x10FFFF, masks_of({11})},       // unassigned supplementary
        {0x0590, masks_of({})},           // unassigned: no derived bidi default
    };
    for (const auto& c : cases) {
        masks got = classes_of(c.cp);
        EXPECT_EQ(class_list(got), class_list(c.expected)) << hex(c.cp);
    }
}

TEST(UnicodeProperty, EngineMasks) {
    EXPECT_TRUE(unicode_has_property('x', tool::unicode_mask_letters, 0));
    EXPECT_FALSE(unicode_has_property('5', tool::unicode_mask_letters, 0));
    EXPECT_TRUE(unicode_has_property('5', tool::unicode_mask_letters_digits, 0));
    EXPECT_TRUE(unicode_has_property(0x0660, tool::unicode_mask_letters_digits, 0));
    EXPECT_TRUE(unicode_has_property(0x4E00, tool::unicode_mask_letters, 0));
    EXPECT_TRUE(unicode_has_property(0x01C5, tool::unicode_mask_letters, 0));
    EXPECT_TRUE(unicode_has_property('Q', tool::unicode_mask_upper, 0));
    EXPECT_FALSE(unicode_has_property('q', tool::unicode_mask_upper, 0));
    EXPECT_TRUE(unicode_has_property('q', tool::unicode_mask_lower, 0));
    // The tab is a control (Cc) and U+FEFF a format character (Cf), so one mask matches both. The
    // space is a separator (Zs) and stays outside it.
    EXPECT_TRUE(unicode_has_property('\t', tool::unicode_mask_controls_format, 0));
    EXPECT_TRUE(unicode_has_property(0xFEFF, tool::unicode_mask_controls_format, 0));
    EXPECT_FALSE(unicode_has_property(' ', tool::unicode_mask_controls_format, 0));
}

TEST(UnicodeProperty, OutputsHoldOnlyTheAskedBits) {
    // The outputs start with junk so that the test can tell a mask that was written from one left
    // alone.
    uint32_t low = 0xDEAD, high = 0xBEEF;
    EXPECT_TRUE(unicode_has_property('A', tool::unicode_mask_letters_digits,
                                     tool::unicode_high_bit(unicode_class::bidi_arabic_letter),
                                     &low, &high));
    // 'A' also has class 28, which lies in the low word too, but it was not asked for and so is
    // not reported. The high word matched nothing and is cleared, while the low match alone makes
    // the answer true.
    EXPECT_EQ(low, tool::unicode_mask_upper);
    EXPECT_EQ(high, 0u);

    low = high = 0xDEAD;
    EXPECT_TRUE(unicode_has_property(0x0627, 0,
                                     tool::unicode_high_bit(unicode_class::bidi_arabic_letter) |
                                         tool::unicode_high_bit(unicode_class::assigned),
                                     &low, &high));
    // U+0627 has class 18 in the low word, but the low mask asked for nothing, so the output is
    // set to zero.
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, tool::unicode_high_bit(unicode_class::bidi_arabic_letter) |
                        tool::unicode_high_bit(unicode_class::assigned));

    // Only one output asked for.
    low = 0;
    EXPECT_FALSE(unicode_has_property('a', tool::unicode_mask_upper, 0, &low));
    EXPECT_EQ(low, 0u);
    high = 0;
    // A null pointer stands for an output the caller does not want. Of the classes 15, 28, 46 and
    // 50 of 'a', only the last two lie in the high word.
    EXPECT_TRUE(unicode_has_property('a', 0, ~0u, nullptr, &high));
    EXPECT_EQ(high, tool::unicode_high_bit(unicode_class::assigned) |
                        tool::unicode_high_bit(unicode_class::cased_letter));
}

TEST(UnicodeProperty, ZeroMasksAnswerFalseWithoutTouchingTheCache) {
    // The cache is shared by the process and may already hold entries from other tests, so its
    // size is compared with a starting value, not with a fixed number.
    const size_t before = tool::unicode_property_cache_size();
    uint32_t low = 0xDEAD, high = 0xBEEF;
    EXPECT_FALSE(unicode_has_property(0x2F00, 0, 0, &low, &high));
    EXPECT_FALSE(unicode_has_property('A', 0, 0));
    EXPECT_EQ(tool::unicode_property_cache_size(), before);
    // Even with nothing asked for, the outputs are cleared, so a caller never reads stale bits
    // after a false answer.
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 0u);
}

TEST(UnicodeProperty, CodePointWithoutClassesCachesZeroMasks) {
    const size_t before = tool::unicode_property_cache_size();
    masks got;
    EXPECT_FALSE(unicode_has_property(0x0379, ~0u, ~0u, &got.low, &got.high));
    EXPECT_EQ(got, masks());
    const size_t after = tool::unicode_property_cache_size();
    // The first query may add one entry, or none if an earlier test already asked about this code
    // point. The next query, with another mask, must not add one.
    EXPECT_LE(after, before + 1);
    EXPECT_FALSE(unicode_has_property(0x0379, tool::unicode_mask_letters, 0));
    EXPECT_EQ(tool::unicode_property_cache_size(), after);
}

TEST(UnicodeProperty, ValuesBeyondUnicodeHaveNoClassAndAreNotCached) {
    const size_t before = tool::unicode_property_cache_size();
    // 0x110000 is the first value past the last code point, 0x10FFFF. The other two are the
    // largest signed and unsigned 32-bit values.
    for (uint32_t cp : {0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        masks got;
        EXPECT_FALSE(unicode_has_property(cp, ~0u, ~0u, &got.low, &got.high)) << cp;
        EXPECT_EQ(got, masks()) << cp;
        EXPECT_EQ(tool::unicode_to_upper(cp), cp);
        EXPECT_EQ(tool::unicode_to_lower(cp), cp);
    }
    EXPECT_EQ(tool::unicode_property_cache_size(), before);
}

TEST(UnicodeCase, Partners) {
    // The two mappings are not inverses: U+0131 goes up to U+0049, whose lower case is U+0069, not
    // U+0131. A code point without a partner maps to itself.
    struct {
        uint32_t cp, upper, lower;
    } const cases[] = {
        {'a', 'A', 'a'},
        {'A', 'A', 'a'},
        {'5', '5', '5'},
        {0x03B1, 0x0391, 0x03B1},
        {0x0391, 0x0391, 0x03B1},
        {0x01C5, 0x01C4, 0x01C6}, // title case to both partners
        {0x01C4, 0x01C4, 0x01C6},
        {0x01C6, 0x01C4, 0x01C6},
        {0x1F88, 0x1F88, 0x1F80}, // title case without an upper-case partner
        {0x10428, 0x10400, 0x10428},
        {0x10400, 0x10400, 0x10428},
        {0x00DF, 0x00DF, 0x00DF}, // no simple upper case
        {0x0130, 0x0130, 0x0069},
        {0x0131, 0x0049, 0x0131},
        {0x00FF, 0x0178, 0x00FF},
        {0x2160, 0x2160, 0x2160}, // a letter number: not a letter, keeps itself
        {0x0378, 0x0378, 0x0378},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(tool::unicode_to_upper(c.cp)), hex(c.upper)) << hex(c.cp);
        EXPECT_EQ(hex(tool::unicode_to_lower(c.cp)), hex(c.lower)) << hex(c.cp);
    }
}

TEST(UnicodeWide, CaseAndClassOfUtf16Units) {
    EXPECT_EQ(tool::towupper(u'a'), u'A');
    EXPECT_EQ(tool::towlower(u'A'), u'a');
    EXPECT_EQ(tool::towupper(u'\u00E9'), u'\u00C9');
    EXPECT_EQ(tool::towlower(u'\u0130'), u'i');
    EXPECT_EQ(tool::towupper(u'\u01C5'), u'\u01C4');
    EXPECT_EQ(tool::towlower(u'\u01C5'), u'\u01C6');
    EXPECT_EQ(tool::towupper(u'1'), u'1');
    // A surrogate is half of a pair, and these functions see one unit at a time, so it must come
    // back unchanged.
    EXPECT_EQ(tool::towupper(char16_t(0xD801)), char16_t(0xD801));
    EXPECT_EQ(tool::towlower(char16_t(0xDC00)), char16_t(0xDC00));

    // The columns are not simple sums of one another: U+0660 counts as alnum although it is
    // neither alpha nor digit here, since iswdigit rejects it. The punct column also takes in
    // symbols such as '$', '~' and the euro sign.
    struct {
        char16_t c;
        bool alpha, digit, alnum, upper, lower, punct;
    } const cases[] = {
        {u'A', true, false, true, true, false, false},
        {u'z', true, false, true, false, true, false},
        {u'7', false, true, true, false, false, false},
        {u'\u0660', false, false, true, false, false, false}, // Arabic-Indic digit
        {u'\u05D0', true, false, true, false, false, false},
        {u'\u01C5', true, false, true, false, false, false}, // title case: neither
        {u' ', false, false, false, false, false, false},
        {u'\t', false, false, false, false, false, false},
        {u'!', false, false, false, false, false, true},
        {u'$', false, false, false, false, false, true},
        {u'~', false, false, false, false, false, true},
        {u'_', false, false, false, false, false, true},
        {u'\u00AB', false, false, false, false, false, true}, // initial quote
        {u'\u20AC', false, false, false, false, false, true}, // euro sign
        {u'\u0300', false, false, false, false, false, false},
        {char16_t(0xD800), false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string what = hex(c.c);
        EXPECT_EQ(tool::iswalpha(c.c), c.alpha) << what;
        EXPECT_EQ(tool::iswdigit(c.c), c.digit) << what;
        EXPECT_EQ(tool::iswalnum(c.c), c.alnum) << what;
        EXPECT_EQ(tool::iswupper(c.c), c.upper) << what;
        EXPECT_EQ(tool::iswlower(c.c), c.lower) << what;
        EXPECT_EQ(tool::iswpunct(c.c), c.punct) << what;
    }
}

TEST(UnicodeProperty, ConcurrentQueriesAgree) {
    // Every thread asks about the same code points in its own order, all starting together, so
    // that creating the lock and the cache and growing the cache race.
    struct answer {
        masks classes;
        uint32_t upper = 0, lower = 0;
    };
    constexpr uint32_t count = 0x3000;
    constexpr int thread_count = 6;
    // 37 shares no factor with 0x30000, so the 0x3000 values of n give distinct code points. The
    // products wrap past 0x30000 twice, which spreads them over the first three planes.
    auto code_point = [](uint32_t n) { return n * 37 % 0x30000; };
    // All rows are sized before the threads start and each thread fills only its own, so the only
    // data under contention is that of the code being tested.
    std::vector<std::vector<answer>> answers(thread_count, std::vector<answer>(count));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([t, &answers, &ready, code_point] {
            // The counter works as a starting gate: each thread reports in and then yields until
            // all six have done so. Without it the first thread could finish the early queries
            // alone, and there would be little to race for.
            ready.fetch_add(1);
            while (ready.load() < thread_count)
                std::this_thread::yield();
            for (uint32_t i = 0; i < count; ++i) {
                // Odd threads walk down from the end. Even ones step by 7, which shares no factor
                // with 0x3000, so thread 2 goes 2, 9, 16 and still reaches every index once.
                const uint32_t n =
                    t % 2 ? count - 1 - i : (i * 7 + static_cast<uint32_t>(t)) % count;
                answer& a = answers[t][n];
                a.classes = classes_of(code_point(n));
                a.upper = tool::unicode_to_upper(code_point(n));
                a.lower = tool::unicode_to_lower(code_point(n));
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t cp = code_point(n);
        // Asked again on one thread after all have joined. This proves agreement only; whether the
        // answers are right is checked by the UnicodeDatabase tests.
        const masks expected = classes_of(cp);
        for (int t = 0; t < thread_count; ++t) {
            const answer& a = answers[t][n];
            ASSERT_TRUE(a.classes == expected && a.upper == tool::unicode_to_upper(cp) &&
                        a.lower == tool::unicode_to_lower(cp))
                << "thread " << t << " at " << hex(cp);
        }
    }
}

// The Unicode Character Database as the test reads it: one record per code point.
struct ucd_record {
    uint32_t cp;
    std::string category;
    std::string bidi;
    std::string decomposition;
    uint32_t upper, lower, title; // the code point itself when the field is empty
};

// The position in the array is the class number, so "Lu" at index 14 gives 14. The null entries
// hold the places of 11 and 13, which no category maps to here; removing one would shift every
// later class.
int category_class(const std::string& gc) {
    static const char* const names[] = {
        "Mn", "Mc", "Me", "Nd", "Nl", "No", "Zs", "Zl", "Zp", "Cc", "Cf", nullptr, "Co", nullptr,
        "Lu", "Ll", "Lt", "Lm", "Lo", "Pc", "Pd", "Ps", "Pe", "Po", "Sm", "Sc",    "Sk", "So"};
    for (int c = 0; c < static_cast<int>(sizeof names / sizeof names[0]); ++c)
        if (names[c] && gc == names[c]) return c;
    // The two quote categories have numbers outside the run of the array, so they are matched
    // separately.
    if (gc == "Pi") return 47;
    if (gc == "Pf") return 48;
    return -1; // Cs
}

// Gives the class for a bidi type, or -1 when the type adds no class. BN and ON both give 38,
// which is why U+00AD is expected with 38 above.
int bidi_class(const std::string& bidi) {
    static const struct {
        const char* name;
        int cls;
    } names[] = {{"L", 28}, {"R", 29}, {"EN", 30}, {"ES", 31}, {"ET", 32}, {"AN", 33}, {"CS", 34},
                 {"B", 35}, {"S", 36}, {"WS", 37}, {"ON", 38}, {"BN", 38}, {"AL", 49}};
    for (const auto& n : names)
        if (bidi == n.name) return n.cls;
    return -1; // NSM, embeddings, overrides and isolates
}

// Appends one record per assigned code point in file order, with ranges written out in full. On a
// missing file or a line with the wrong number of fields it returns false and sets error; records
// read before that stay in the vector.
bool read_unicode_data(const std::string& path, std::vector<ucd_record>& records,
                       std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    bool in_range = false;
    ucd_record first;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, ';');)
            f.push_back(field);
        // getline yields no final piece after a trailing separator: "a;b;" splits into two fields,
        // not three. A line whose title-case field is empty therefore arrives with 14 fields and
        // gets its fifteenth here.
        if (f.size() == 14) // an empty last field
            f.emplace_back();
        if (f.size() != 15) {
            error = "bad line: " + line;
            return false;
        }
        ucd_record r;
        r.cp = static_cast<uint32_t>(std::stoul(f[0], nullptr, 16));
        r.category = f[2];
        r.bidi = f[4];
        r.decomposition = f[5];
        r.upper = f[12].empty() ? r.cp : static_cast<uint32_t>(std::stoul(f[12], nullptr, 16));
        r.lower = f[13].empty() ? r.cp : static_cast<uint32_t>(std::stoul(f[13], nullptr, 16));
        r.title = f[14].empty() ? r.cp : static_cast<uint32_t>(std::stoul(f[14], nullptr, 16));
        const std::string& name = f[1];
        // Large blocks are given as two lines, whose names end in ", First>" and ", Last>". The
        // first is only remembered here; its record is added when the next line shows where the
        // range ends.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0) {
            first = r;
            in_range = true;
            continue;
        }
        if (in_range) {
            // Stops before r.cp because the closing line adds its own record below. For Hangul
            // syllables this loop adds U+AC00 to U+D7A2, and U+D7A3 follows from the line itself.
            for (uint32_t cp = first.cp; cp < r.cp; ++cp) {
                ucd_record inside = first;
                // The copy carries the case fields of the first code point. Unless they are reset,
                // every later one would seem to map to it and be expected as a cased letter.
                inside.cp = inside.upper = inside.lower = inside.title = cp;
                records.push_back(inside);
            }
            in_range = false;
        }
        records.push_back(r);
    }
    return true;
}

// Takes the version from the heading of a companion file, since UnicodeData.txt has none: "#
// DerivedBidiClass-X.Y.Z.txt" gives "X.Y.Z". A missing file or another heading gives an empty
// string, which SetUp accepts as unknown.
std::string installed_version() {
    std::ifstream in(std::string(ucd_folder) + "extracted/DerivedBidiClass.txt");
    std::string line;
    if (!std::getline(in, line)) return "";
    const std::string prefix = "# DerivedBidiClass-";
    const size_t end = line.find(".txt");
    if (line.compare(0, prefix.size(), prefix) != 0 || end == std::string::npos) return "";
    return line.substr(prefix.size(), end - prefix.size());
}

class UnicodeDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = std::string(ucd_folder) + "UnicodeData.txt";
        // A machine without the database skips these tests instead of failing them. A skip or a
        // failed assertion in SetUp also keeps the test body from running, so the bodies can rely
        // on filled records.
        if (!std::ifstream(path))
            GTEST_SKIP() << path << " is absent (Debian package unicode-data)";
        const std::string version = installed_version();
        // With different versions, newly assigned or changed code points would show up as many
        // false mismatches, so one clear message stops the test first.
        ASSERT_TRUE(version.empty() || version == tool::unicode_data::version)
            << "the tables are Unicode " << tool::unicode_data::version << " but Unicode "
            << version << " is installed: run python3 tools/gen/unicode_tables.py";
        std::string error;
        ASSERT_TRUE(read_unicode_data(path, records, error)) << error;
        // Guards against a cut-off file, with which the loops below would pass after checking very
        // little.
        ASSERT_GT(records.size(), 100000u);
    }
    std::vector<ucd_record> records;
};

TEST_F(UnicodeDatabase, ClassesOfEveryAssignedCodePoint) {
    int failures = 0;
    // Records come in ascending order, so the gap between next and the following record holds
    // exactly the unassigned code points. The loop below must move next past each record for this
    // to hold.
    uint32_t next = 0; // first code point not yet checked
    auto check_unassigned_up_to = [&](uint32_t end) {
        // Unassigned code points of the basic plane have no class at all, supplementary ones
        // only class 11; a sample of the latter keeps the cache small.
        for (uint32_t cp = next; cp < end && failures < 20; cp += cp < 0x10000 ? 1 : 97) {
            // Every gap starts again at its own first code point. A supplementary gap shorter than
            // 97 is thus checked only there, while one in the basic plane is checked in full.
            const masks expected = cp < 0x10000 ? masks() : masks_of({11});
            const masks got = classes_of(cp);
            if (!(got == expected)) {
                ++failures;
                ADD_FAILURE() << hex(cp) << " unassigned: " << class_list(got);
            }
        }
    };
    for (const ucd_record& r : records) {
        check_unassigned_up_to(r.cp);
        next = r.cp + 1;
        // Every record is an assigned code point, so 46 is always expected. The other classes are
        // added only where the database fields call for them.
        std::vector<int> classes = {46};
        if (category_class(r.category) >= 0) classes.push_back(category_class(r.category));
        if (bidi_class(r.bidi) >= 0) classes.push_back(bidi_class(r.bidi));
        if (r.cp >= 0x10000) classes.push_back(11);
        // A decomposition that starts with a tag such as <compat> is not canonical and does not
        // count, so U+00C5 gets 39 and U+01C5 does not.
        if (!r.decomposition.empty() && r.decomposition[0] != '<') classes.push_back(39);
        const bool letter = r.category[0] == 'L';
        // A lower-case letter without any mapping, such as U+00DF, is not expected in class 50; a
        // letter needs at least one partner.
        if (letter && (r.upper != r.cp || r.lower != r.cp || r.title != r.cp))
            classes.push_back(50);
        masks expected;
        for (int c : classes) {
            expected.low |= tool::unicode_low_bit(static_cast<unicode_class>(c));
            expected.high |= tool::unicode_high_bit(static_cast<unicode_class>(c));
        }
        const masks got = classes_of(r.cp);
        if (!(got == expected)) {
            ADD_FAILURE() << hex(r.cp) << " " << r.category << " " << r.bidi << ": got "
                          << class_list(got) << ", expected " << class_list(expected);
            if (++failures == 20) break;
        }
    }
    // Covers what follows the last record. If the loop above stopped at 20 failures, the limit
    // inside the lambda makes this call do nothing.
    check_unassigned_up_to(0x110000);
}

TEST_F(UnicodeDatabase, SimpleCaseMappingOfEveryAssignedCodePoint) {
    int failures = 0;
    for (const ucd_record& r : records) {
        // Letters map through the section of their category; everything else keeps itself.
        uint32_t upper = r.cp, lower = r.cp;
        // A title-case letter takes both mappings, an upper-case one only the lower and a
        // lower-case one only the upper. U+2160 has a lower-case field in the database, but as a
        // letter number (Nl) it is expected to keep itself.
        if (r.category == "Ll" || r.category == "Lt") upper = r.upper;
        if (r.category == "Lu" || r.category == "Lt") lower = r.lower;
        const uint32_t got_upper = tool::unicode_to_upper(r.cp);
        const uint32_t got_lower = tool::unicode_to_lower(r.cp);
        if (got_upper != upper || got_lower != lower) {
            ADD_FAILURE() << hex(r.cp) << " " << r.category << ": upper " << hex(got_upper)
                          << " expected " << hex(upper) << ", lower " << hex(got_lower)
                          << " expected " << hex(lower);
            // Stops after 20 mismatches, since a fault in the tables could otherwise print a
            // message for thousands of code points.
            if (++failures == 20) break;
        }
    }
}

} // namespace
