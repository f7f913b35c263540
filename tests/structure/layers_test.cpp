// The layer rules of the #include lines hold on the engine's tree, and the checker finds each
// rule broken in a fixture tree whose breaking lines are marked "// breaks <rule>".
#include "include_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace fs = std::filesystem;
using namespace structure_test;

namespace {

const std::string source_dir = VANTLE_SOURCE_DIR;
// Built from source_dir, so it must stay below it: objects at namespace scope in one file are
// initialised in the order of their definitions.
const std::string rules_file = source_dir + "/tests/structure/layers.txt";
const std::string fixture_dir = std::string(VANTLE_TEST_DATA) + "/layers";

// A failed read is recorded with its message but does not stop the caller, because gtest's ASSERT
// macros cannot be used in a function that returns a value. The caller goes on with the rules as
// the reader left them.
layer_rules rules_from(const std::string& path) {
    layer_rules rules;
    std::string error;
    EXPECT_TRUE(read_layer_rules(path, rules, error)) << error;
    return rules;
}

TEST(Layers, EveryEngineIncludeKeepsToItsLayer) {
    layer_rules rules = rules_from(rules_file);
    std::vector<std::string> problems;
    std::vector<include_violation> found = check_includes(source_dir, rules, problems);
    // Adds one failure per broken include, so a single run lists them together instead of stopping
    // at the first.
    for (const include_violation& v : found)
        ADD_FAILURE() << describe(v);
    for (const std::string& problem : problems)
        ADD_FAILURE() << "tests/structure/layers.txt: " << problem;
}

// The order of the rules is the order in which CMakeLists.txt builds the folders.
TEST(Layers, OrderIsTheBuildOrder) {
    std::ifstream in(source_dir + "/CMakeLists.txt");
    std::stringstream text;
    // If the file cannot be opened, the text stays empty and the ASSERT on the search below ends
    // the test.
    text << in.rdbuf();
    std::string cmake = text.str();
    // The definition must be the first place in CMakeLists.txt with these words, since find takes
    // the first match.
    size_t start = cmake.find("set(VANTLE_FOLDERS");
    ASSERT_NE(start, std::string::npos);
    start += std::strlen("set(VANTLE_FOLDERS");
    size_t end = cmake.find(')', start);
    ASSERT_NE(end, std::string::npos);
    std::istringstream folders(cmake.substr(start, end - start));
    std::vector<std::string> built;
    // Splits at white space, newlines included: "set(VANTLE_FOLDERS platform core)" gives
    // platform, then core. The order is kept because the comparison below depends on it.
    for (std::string folder; folders >> folder;)
        built.push_back(folder);
    EXPECT_EQ(rules_from(rules_file).order, built);
}

using marked_line = std::tuple<std::string, int, std::string>; // file, line, rule

// The lines of the fixture marked "// breaks <rule>".
std::set<marked_line> marked_lines(const std::string& root) {
    std::set<marked_line> marked;
    static const std::string marker = "// breaks ";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Leaves out the fixture's own layers.txt. Files with other extensions are read even where
        // check_includes skips them, so a mark in such a file would count as a violation that was
        // not reported.
        if (!entry.is_regular_file() || entry.path().extension() == ".txt") continue;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            // Counted before the search for a mark, so that unmarked lines advance the number too;
            // the first line is 1.
            ++number;
            size_t at = line.find(marker);
            if (at == std::string::npos) continue;
            // Takes one word after the marker, so further words on the line are ignored.
            std::istringstream rule(line.substr(at + marker.size()));
            std::string name;
            rule >> name;
            // The path is relative to the root and has forward slashes on any platform, to compare
            // equal with include_violation::file.
            marked.insert({fs::relative(entry.path(), root).generic_string(), number, name});
        }
    }
    return marked;
}

TEST(Layers, FixtureBreaksEachRuleExactlyWhereMarked) {
    layer_rules rules = rules_from(fixture_dir + "/layers.txt");
    std::vector<std::string> problems;
    std::vector<include_violation> found = check_includes(fixture_dir, rules, problems);

    // Comparing sets catches both a mark without a violation and a violation without a mark. Two
    // violations of one rule on the same line count once.
    std::set<marked_line> reported;
    std::set<std::string> rules_seen;
    for (const include_violation& v : found) {
        reported.insert({v.file, v.line, rule_name(v.rule)});
        rules_seen.insert(rule_name(v.rule));
        // The message names the file, the line, the include and the rule.
        std::string text = describe(v);
        std::string include = v.quoted ? "\"" + v.included + "\"" : "<" + v.included + ">";
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind(v.file + ":" + std::to_string(v.line) + ": #include " + include, 0),
                  0u)
            << text;
        EXPECT_NE(text.find(std::string("[") + rule_name(v.rule) + "]"), std::string::npos);
    }
    EXPECT_EQ(reported, marked_lines(fixture_dir));
    // The number of broken_rule enumerators: a new one needs a marked line in the fixture and a
    // higher count here.
    EXPECT_EQ(rules_seen.size(), 10u) << "the fixture breaks every rule";

    // An inner folder that is gone or that the inner order leaves out, rules for headers that
    // are gone, or for a folder that is not below the header's.
    EXPECT_EQ(problems, (std::vector<std::string>{"inner css: gone/: no such folder",
                                                  "inner css: stray/ is not in the order",
                                                  "upward core/base.h: dom/ is not a lower "
                                                  "subsystem",
                                                  "upward css/gone.h: no such file"}));
}

TEST(Layers, RulesFileLinesThatAreNotRulesAreRefused) {
    struct case_row {
        const char* text;
        // Line numbers start at 1 and include blank lines and comments: the row with "sometimes"
        // has its bad line after an order line, an empty line and a comment, hence ":4:". The
        // complaints about the order itself are matched without a number.
        const char* error_part;
    } cases[] = {
        {"order platform core\nupward core/a.h: no folders named\n", ":2: not a rule"},
        {"order platform core\nplatform-only platform/a.h\n", ":2: not a rule"},
        {"order platform core\nplatform-only platform/a.h platform/b.h: two headers\n",
         ":2: not a rule"},
        {"order platform core\ninner core\n", ":2: not a rule"},
        {"order platform core\ninner core a b\ninner core c\n", ":3: not a rule"},
        {"order platform core\nbottom core/abi\n", ":2: not a rule"},
        {"order platform core\nbottom core/abi core/more: two folders\n", ":2: not a rule"},
        {"order platform\n\n# comment\nsometimes core/a.h\n", ":4: not a rule"},
        {"order core platform\n", "must start with platform"},
        {"# nothing but a comment\n", "must start with platform"},
    };
    fs::path path = fs::temp_directory_path() / "structure_layers_rules.txt";
    for (const case_row& row : cases) {
        {
            // The inner block closes the stream, which writes its buffer out before the reader
            // opens the file. Opening it again for the next row discards the old text.
            std::ofstream out(path);
            out << row.text;
        }
        layer_rules rules;
        std::string error;
        EXPECT_FALSE(read_layer_rules(path.string(), rules, error)) << row.text;
        EXPECT_NE(error.find(row.error_part), std::string::npos) << error;
    }
    fs::remove(path);
    layer_rules rules;
    std::string error;
    EXPECT_FALSE(
        read_layer_rules((fs::temp_directory_path() / "no_such_rules.txt").string(), rules, error));
}

} // namespace
