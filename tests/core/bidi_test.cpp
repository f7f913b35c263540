// Bidirectional runs: the analysis's own cases, its run records, the mirror table, the
// text-run boundary test, and the levels it gives to Unicode's BidiCharacterTest.txt.
#include "core/tool_bidi.h"

#include "core/tool_unicode.h"
#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string ucd = "/usr/share/unicode/";

struct shown_run {
    std::u16string chars;
    int level;
    bool operator==(const shown_run& other) const {
        return chars == other.chars && level == other.level;
    }
};

std::ostream& operator<<(std::ostream& out, const shown_run& run) {
    out << "{";
    for (char16_t c : run.chars)
        out << (c < 128 ? std::string(1, char(c)) : "U+" + std::to_string(int(c)));
    return out << ", " << run.level << "}";
}

// The runs in display order, left to right.
std::vector<shown_run> display(const tool::bidi_analyzer& analyzer) {
    std::vector<shown_run> runs;
    for (tool::bidi_run* run = analyzer.first_in_display(); run; run = run->display_next)
        runs.push_back({std::u16string(run->chars.begin(), run->chars.end()), run->level});
    return runs;
}

std::u16string display_text(const tool::bidi_analyzer& analyzer) {
    std::u16string text;
    for (const shown_run& run : display(analyzer))
        text += run.chars;
    return text;
}

// What must hold after every analysis: the text-order list covers the text once, in order; the
// display list holds the same runs, linked both ways; each displayed character is its text
// character (mirrored in a right-to-left run) at the recorded position.
void expect_consistent_runs(const tool::bidi_analyzer& a, const std::u16string& text) {
    std::set<const tool::bidi_run*> in_text;
    int at = 0;
    const tool::bidi_run* previous = nullptr;
    for (const tool::bidi_run* run = a.first_in_text(); run; run = run->text_next) {
        ASSERT_EQ(run->text_prev, previous);
        ASSERT_EQ(run->start, at);
        ASSERT_GT(run->end, run->start);
        ASSERT_EQ(run->chars.size(), run->length());
        ASSERT_EQ(run->positions.size(), run->length());
        ASSERT_TRUE(run->level == 0 || run->level == 1);
        std::multiset<int> positions;
        for (int i = 0; i < run->length(); ++i) {
            int p = run->positions[i];
            ASSERT_TRUE(p >= run->start && p < run->end);
            positions.insert(p);
            char16_t expected = text[size_t(p)];
            if (run->level == 1 && !tool::is_surrogate(expected))
                expected = tool::bidi_mirror(expected);
            ASSERT_EQ(run->chars[i], expected);
        }
        ASSERT_EQ(positions.size(), std::set<int>(positions.begin(), positions.end()).size());
        in_text.insert(run);
        at = run->end;
        previous = run;
    }
    ASSERT_EQ(at, int(text.size()));
    ASSERT_EQ(a.last_in_text(), previous);
    ASSERT_EQ(a.first_run(), a.first_in_text());
    std::set<const tool::bidi_run*> in_display;
    previous = nullptr;
    for (const tool::bidi_run* run = a.first_in_display(); run; run = run->display_next) {
        ASSERT_EQ(run->display_prev, previous);
        in_display.insert(run);
        previous = run;
    }
    ASSERT_EQ(a.last_in_display(), previous);
    ASSERT_EQ(in_display, in_text);
}

class Bidi : public ::testing::Test {
protected:
    Bidi() : analyzer(new tool::bidi_analyzer) {}

    tool::bidi_analyzer& analyze(const std::u16string& text, int direction) {
        analyzer->analyze(text.data(), int(text.size()), direction);
        expect_consistent_runs(*analyzer, text);
        return *analyzer;
    }

    tool::handle<tool::bidi_analyzer> analyzer;
};

TEST_F(Bidi, LeftToRightTextIsOneRun) {
    for (int direction : {0, -1}) {
        tool::bidi_analyzer& a = analyze(u"abc", direction);
        EXPECT_EQ(a.direction(), 0);
        EXPECT_EQ(display(a), (std::vector<shown_run>{{u"abc", 0}}));
        EXPECT_EQ(a.first_run()->leading_offset, 0);
    }
}

TEST_F(Bidi, HebrewWithBracketedNumberInRightToLeftParagraph) {
    std::u16string text = u"\u05D0\u05D1 (1)";
    tool::bidi_analyzer& a = analyze(text, 1);
    // One right stretch with the mixed flag, split into a right run (two letters, the space
    // and the opening bracket), a left run "1" and a right run of the closing bracket, each
    // placed before the head.
    EXPECT_EQ(display(a), (std::vector<shown_run>{{u"(", 1}, {u"1", 0}, {u") \u05D1\u05D0", 1}}));
    EXPECT_EQ(display_text(a), u"(1) \u05D1\u05D0");
    tool::bidi_run* first = a.first_in_text();
    EXPECT_EQ(first->start, 0);
    EXPECT_EQ(first->end, 4);
    EXPECT_EQ(first->leading_offset, 4);
    EXPECT_EQ(first->text_next->leading_offset, 0xFFFF);
    EXPECT_EQ(std::vector<int>(first->positions.begin(), first->positions.end()),
              (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(Bidi, HebrewAfterLatinInLeftToRightParagraph) {
    tool::bidi_analyzer& a = analyze(u"abc \u05D0\u05D1", 0);
    EXPECT_EQ(display(a), (std::vector<shown_run>{{u"abc ", 0}, {u"\u05D1\u05D0", 1}}));
}

TEST_F(Bidi, TextWithoutLettersOrDigitsKeepsItsDirectionUndetermined) {
    tool::bidi_analyzer& a = analyze(u"?!", -1);
    EXPECT_EQ(a.direction(), -1);
    EXPECT_EQ(display(a), (std::vector<shown_run>{{u"?!", 0}}));
}

TEST_F(Bidi, NumbersInsideRightToLeftText) {
    // A common separator between two digits belongs to the number.
    EXPECT_EQ(display(analyze(u"\u05D0 1,234", 1)),
              (std::vector<shown_run>{{u"1,234", 0}, {u" \u05D0", 1}}));
    EXPECT_EQ(display(analyze(u"\u05D0 3.14", 1)),
              (std::vector<shown_run>{{u"3.14", 0}, {u" \u05D0", 1}}));
    // Followed by a space it does not: two number runs with a right run between.
    EXPECT_EQ(display(analyze(u"\u05D0 1, 234", 1)),
              (std::vector<shown_run>{{u"234", 0}, {u" ,", 1}, {u"1", 0}, {u" \u05D0", 1}}));
}

TEST_F(Bidi, RightToLeftStretchesOfLeftToRightParagraphComeOutReversed) {
    // The stretch's runs go after the run before it in reverse order; later text follows.
    tool::bidi_analyzer& a = analyze(u"x \u05D0 12 \u05D1 y", 0);
    EXPECT_EQ(display_text(a), u"x \u05D1 12 \u05D0 y");
    // White space after a right-to-left word stays between it and the next left-to-right one.
    EXPECT_EQ(display(analyze(u"abc \u05D0\u05D1\u05D2 def", 0)),
              (std::vector<shown_run>{{u"abc ", 0}, {u"\u05D2\u05D1\u05D0", 1}, {u" def", 0}}));
    // A stretch that opens the text has no run before it.
    EXPECT_EQ(display_text(analyze(u"\u05D0 12 \u05D1", 0)), u"\u05D1 12 \u05D0");
}

TEST_F(Bidi, DirectionFromTheFirstLetterOrDigit) {
    EXPECT_EQ(analyze(u"... \u05D0 abc", -1).direction(), 1);
    EXPECT_EQ(analyze(u"\u0627", -1).direction(), 1); // Arabic letter
    EXPECT_EQ(analyze(u"12 \u05D0", -1).direction(), 0);
    // A right-to-left paragraph whose first letter is left-to-right starts with a left stretch.
    tool::bidi_analyzer& a = analyze(u"ab \u05D0", 1);
    EXPECT_EQ(display(a), (std::vector<shown_run>{{u"\u05D0 ", 1}, {u"ab", 0}}));
    EXPECT_EQ(a.first_run()->leading_offset, 0);
}

TEST_F(Bidi, MarksStayWithTheirBaseCharacter) {
    // Hebrew points and Arabic vowel marks are nonspacing marks: they stay in the run of the
    // letter before them, without and with a number in the stretch.
    EXPECT_EQ(display(analyze(u"\u05D1\u05B8\u05D0", 1)),
              (std::vector<shown_run>{{u"\u05D0\u05B8\u05D1", 1}}));
    EXPECT_EQ(display(analyze(u"\u0628\u064E 5", 1)),
              (std::vector<shown_run>{{u"5", 0}, {u" \u064E\u0628", 1}}));
    EXPECT_EQ(display(analyze(u"\u05D0 5\u0301", 1)),
              (std::vector<shown_run>{{u"5\u0301", 0}, {u" \u05D0", 1}}));
}

TEST_F(Bidi, SurrogatePairsKeepTheirOrderInRightToLeftRuns) {
    // U+10900 PHOENICIAN LETTER ALF is right-to-left.
    std::u16string text = u"\u05D0\U00010900\u05D1";
    EXPECT_EQ(display(analyze(text, 1)), (std::vector<shown_run>{{u"\u05D1\U00010900\u05D0", 1}}));
}

TEST_F(Bidi, EmptyTextHasNoRuns) {
    tool::bidi_analyzer& a = analyze(u"", 1);
    EXPECT_EQ(a.first_in_display(), nullptr);
    EXPECT_EQ(a.first_run(), nullptr);
    a.analyze(nullptr, 5, 0);
    EXPECT_EQ(a.first_in_text(), nullptr);
}

TEST_F(Bidi, RunRecordsAreRecycled) {
    tool::bidi_analyzer& a = analyze(u"a \u05D0 1 \u05D1 b", 0);
    std::set<tool::bidi_run*> first;
    for (tool::bidi_run* run = a.first_in_text(); run; run = run->text_next)
        first.insert(run);
    ASSERT_GE(first.size(), 3u);
    analyze(u"x", 0);
    EXPECT_EQ(first.count(a.first_in_text()), 1u);
    analyze(u"b \u05D1 2 \u05D0 a", 0);
    std::set<tool::bidi_run*> second;
    for (tool::bidi_run* run = a.first_in_text(); run; run = run->text_next)
        second.insert(run);
    EXPECT_EQ(second, first);
}

TEST(BidiMirror, PairsAreSymmetricAndMatchTheDatabase) {
    std::ifstream file(ucd + "BidiMirroring.txt");
    ASSERT_TRUE(file) << "unicode-data is not installed";
    std::string line;
    int pairs = 0;
    while (std::getline(file, line)) {
        line = line.substr(0, line.find('#'));
        if (line.find(';') == std::string::npos) continue;
        char16_t c = char16_t(std::stoul(line, nullptr, 16));
        char16_t mirror = char16_t(std::stoul(line.substr(line.find(';') + 1), nullptr, 16));
        EXPECT_EQ(tool::bidi_mirror(c), mirror) << int(c);
        EXPECT_EQ(tool::bidi_mirror(mirror), c) << int(mirror);
        ++pairs;
    }
    EXPECT_GT(pairs, 300);
    EXPECT_EQ(tool::bidi_mirror(u'('), u')');
    EXPECT_EQ(tool::bidi_mirror(u'\u00AB'), u'\u00BB');
    EXPECT_EQ(tool::bidi_mirror(u'\uFF63'), u'\uFF62');
    EXPECT_EQ(tool::bidi_mirror(u'a'), u'a');
}

TEST(TextRunBoundary, SplitsByClassesBracketsAndBreakAnywhereCharacters) {
    struct step {
        char16_t c;
        bool boundary;
        bool rtl; // checked where a boundary is reported or the classes stay the same
    };
    struct boundary_case {
        const char* name;
        std::vector<step> steps;
    };
    const boundary_case cases[] = {
        {"letters", {{u'a', false, false}, {u'b', false, false}, {u'c', false, false}}},
        {"class change", {{u'a', false, false}, {u' ', true, false}, {u'b', true, false}}},
        {"mark joins", {{u'a', false, false}, {u'\u0301', false, false}, {u'b', false, false}}},
        {"rtl run ends", {{u'\u05D0', false, false}, {u'\u05D1', false, true}, {u'a', true, true}}},
        {"brackets", {{u'(', false, false}, {u'(', true, false}, {u')', true, false}}},
        {"CJK", {{u'\u4E2D', false, false}, {u'\u6587', true, false}}},
        {"Hangul", {{u'\uAC00', false, false}, {u'\uAC01', false, false}}},
        {"Thai", {{u'\u0E01', false, false}, {u'\u0E02', true, false}, {u'\u0E33', false, false}}},
        {"surrogates", {{u'a', false, false}, {u'\xD83D', true, false}, {u'\xDE00', false, false}}},
    };
    for (const boundary_case& c : cases) {
        uint32_t low = 0, high = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            bool rtl = false;
            bool boundary = tool::is_text_run_boundary(c.steps[i].c, low, high, rtl);
            EXPECT_EQ(boundary, c.steps[i].boundary) << c.name << " step " << i;
            if (i > 0) {
                EXPECT_EQ(rtl, c.steps[i].rtl) << c.name << " step " << i;
            }
        }
    }
}

// --- Unicode's BidiCharacterTest.txt -------------------------------------------------------
//
// The analysis is a heuristic with levels 0 and 1 only, so levels are compared by parity
// (direction). On every line the characters of strong direction (L, R, AL) and the digits (EN,
// AN) must get the direction the Unicode algorithm gives them. All other characters (neutrals,
// separators, marks) are compared too, except on the lines of the kinds below, which the
// analysis deliberately simplifies; the test counts them and prints the counts.
struct simplified_kind {
    const char* name;
    const char* why;
};
const simplified_kind simplified_kinds[] = {
    {"explicit controls",
     "embedding, override and isolate controls (LRE RLE LRO RLO PDF LRI RLI FSI PDI) have no "
     "effect: these lines are analysed but not compared"},
    {"both directions",
     "letters of both directions: the neutrals and brackets between them follow the stretch "
     "rules (anchors, quote and parenthesis counting), not the paired-bracket and neutral rules "
     "N0-N2"},
    {"Arabic digits in left-to-right text",
     "an Arabic-Indic digit (AN) opens a right-to-left stretch, which takes the neutrals beside "
     "it"},
    {"separator inside a right-to-left number",
     "a European separator between digits of right-to-left text (\"1-2\") stays outside the "
     "number"},
    {"direction from a digit",
     "an automatic direction is taken from the first letter or decimal digit, not from the "
     "first letter (only the direction is affected)"},
};
enum kind_index { kind_explicit, kind_both, kind_arabic_digits, kind_separator, kind_digit_first };

std::map<uint32_t, std::string> read_bidi_classes() {
    std::map<uint32_t, std::string> classes;
    std::ifstream file(ucd + "UnicodeData.txt");
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, ';'))
            fields.push_back(field);
        if (fields.size() > 4) classes[uint32_t(std::stoul(fields[0], nullptr, 16))] = fields[4];
    }
    return classes;
}

TEST(BidiCharacterTest, DirectionsOfTheUnicodeTestCases) {
    std::ifstream file(ucd + "BidiCharacterTest.txt");
    ASSERT_TRUE(file) << "unicode-data is not installed";
    std::map<uint32_t, std::string> bidi_class = read_bidi_classes();
    ASSERT_FALSE(bidi_class.empty());
    const std::set<std::string> explicit_classes = {"LRE", "RLE", "LRO", "RLO", "PDF",
                                                    "LRI", "RLI", "FSI", "PDI"};
    const std::set<std::string> strong_and_digits = {"L", "R", "AL", "EN", "AN"};

    tool::handle<tool::bidi_analyzer> analyzer(new tool::bidi_analyzer);
    int lines = 0, compared_fully = 0, failures = 0;
    int counts[std::size(simplified_kinds)] = {};
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, ';'))
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 5u) << line;
        ++lines;

        std::vector<uint32_t> code_points;
        std::vector<std::string> classes;
        std::u16string text;
        std::stringstream hex(fields[0]);
        for (std::string unit; hex >> unit;) {
            uint32_t cp = uint32_t(std::stoul(unit, nullptr, 16));
            code_points.push_back(cp);
            classes.push_back(bidi_class[cp]);
            if (cp > 0xFFFF) {
                text += tool::high_surrogate_of(cp);
                text += tool::low_surrogate_of(cp);
            } else {
                text += char16_t(cp);
            }
        }
        std::set<std::string> present(classes.begin(), classes.end());
        int direction = std::stoi(fields[1]);
        int paragraph_level = std::stoi(fields[2]);

        analyzer->analyze(text.data(), int(text.size()), direction == 2 ? -1 : direction);
        expect_consistent_runs(*analyzer, text);

        bool has_explicit = false;
        for (const std::string& c : present)
            has_explicit = has_explicit || explicit_classes.count(c) > 0;
        if (has_explicit) {
            ++counts[kind_explicit];
            continue;
        }

        int kind = -1;
        bool has_l = present.count("L") > 0;
        bool has_r = present.count("R") > 0 || present.count("AL") > 0;
        if ((paragraph_level == 0 && has_r) || (paragraph_level == 1 && has_l))
            kind = kind_both;
        else if (paragraph_level == 0 && present.count("AN"))
            kind = kind_arabic_digits;
        else if (paragraph_level == 1 && present.count("ES") &&
                 (present.count("EN") || present.count("AN")))
            kind = kind_separator;
        if (kind >= 0)
            ++counts[kind];
        else
            ++compared_fully;

        if (direction == 2) {
            // The first letter or decimal digit decides; a digit first is a simplification, and
            // without either the direction stays undetermined.
            size_t first = 0;
            bool digit = false;
            for (; first < code_points.size(); ++first) {
                digit = tool::unicode_has_property(
                    code_points[first], tool::unicode_low_bit(tool::unicode_class::decimal_digit),
                    0);
                if (digit || classes[first] == "L" || classes[first] == "R" ||
                    classes[first] == "AL")
                    break;
            }
            if (first == code_points.size())
                EXPECT_EQ(analyzer->direction(), -1) << line;
            else if (digit)
                ++counts[kind_digit_first];
            else
                EXPECT_EQ(analyzer->direction(), paragraph_level) << line;
        }

        std::vector<int> levels(text.size(), -1);
        for (tool::bidi_run* run = analyzer->first_in_text(); run; run = run->text_next)
            for (int i = run->start; i < run->end; ++i)
                levels[size_t(i)] = run->level;
        std::stringstream expected_levels(fields[3]);
        size_t unit = 0;
        bool line_ok = true;
        for (size_t k = 0; k < code_points.size(); ++k) {
            std::string expected;
            expected_levels >> expected;
            int mine = levels[unit];
            unit += code_points[k] > 0xFFFF ? 2 : 1;
            if (expected == "x") continue; // removed by rule X9
            if (kind >= 0 && !strong_and_digits.count(classes[k])) continue;
            if ((std::stoi(expected) & 1) != mine) line_ok = false;
        }
        if (!line_ok && ++failures <= 20) ADD_FAILURE() << "levels differ: " << line;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(lines, 90000);
    EXPECT_GT(compared_fully, 17000) << "too few lines were compared in full";
    std::ostringstream report;
    report << lines << " lines; " << compared_fully << " compared in full; simplified:";
    for (size_t i = 0; i < std::size(simplified_kinds); ++i)
        report << "\n  " << counts[i] << " " << simplified_kinds[i].name << ": "
               << simplified_kinds[i].why;
    std::cout << report.str() << std::endl;
    RecordProperty("simplified", report.str());
}

} // namespace
