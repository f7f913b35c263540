// combine_url against Python's urllib.parse.urljoin over generated references: where they agree,
// and the listed places where the loader differs on purpose.
#include "net/url_combine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs combine_url and Python's urljoin over the same pairs and compares the results as text. A
// test gathers its pairs, urljoin_all writes them to a file, runs the script once and reads one
// result line per pair, and combine supplies the other side. The results carry no key: line n
// answers pair n, so both tests check that the counts match before they compare anything.
struct pair_case {
    std::string base;
    std::string reference;
};

// Resolves every pair with urljoin in one run of Python.
std::vector<std::string> urljoin_all(const std::vector<pair_case>& cases) {
    // One file per test process, since ctest runs the tests of this program side by side.
    std::string input =
        std::string(VANTLE_TEST_OUTPUT) + "/urljoin-" + std::to_string(getpid()) + ".txt";
    {
        // The enclosing block destroys the stream, which flushes and closes the file before Python
        // is started to read it.
        std::ofstream out(input, std::ios::binary);
        // A tab ends the base and a newline ends the pair, so neither may occur inside a case.
        for (const auto& c : cases)
            out << c.base << '\t' << c.reference << '\n';
    }
    std::string command =
        "/usr/bin/python3 " + std::string(VANTLE_SOURCE_DIR) + "/tests/net/urljoin.py " + input;
    std::vector<std::string> results;
    FILE* p = popen(command.c_str(), "r");
    // An empty result does not match the number of pairs, so the caller's count check reports the
    // failure.
    if (!p) return results;
    std::string line;
    // An int, so that EOF stays distinct from every byte value.
    int c;
    while ((c = std::fgetc(p)) != EOF) {
        // A result is stored at its newline, so the output has to end with one. An empty line
        // counts as an empty result and keeps the later ones at their positions.
        if (c == '\n') {
            results.push_back(line);
            line.clear();
        } else {
            line += char(c);
        }
    }
    pclose(p);
    std::remove(input.c_str());
    return results;
}

// The characters are copied into the returned string before combine_url's temporary result is
// destroyed. A refused combination comes back as an empty string.
std::string combine(const std::string& base, const std::string& reference) {
    return html::combine_url(base.c_str(), reference.c_str()).c_str();
}

// The bases vary what a reference has to replace or keep: a last segment with parameters and a
// query, a port, a drive letter, a path that ends in a slash, and a bare root with nothing above
// it for ".." to reach.
const char* const bases[] = {
    "http://a/b/c/d;p?q",
    "http://example.com/dir/file.htm",
    "https://h.example:8080/x/y/",
    "file:///C:/doc/index.htm",
    "http://a/",
};

TEST(UrlCombineDifferential, GeneratedReferencesAgreeWithUrljoin) {
    const char* const prefixes[] = {"", "/", "/x/"};
    const char* const segments[] = {"",    "g",     "g/",    ".",       "..",         "./",
                                    "../", "g/..",  "g/./h", "../..",   "../../../g", ";x",
                                    "g;x", "g%20h", "%7Eu",  "g/h/../i"};
    const char* const suffixes[] = {"", "?y", "#s", "?y#s", "?a=b&c=d"};
    std::vector<pair_case> cases;
    for (const char* base : bases)
        for (const char* prefix : prefixes)
            for (const char* segment : segments)
                for (const char* suffix : suffixes) {
                    std::string reference = std::string(prefix) + segment + suffix;
                    // A reference is empty only when its three pieces are, which happens once per
                    // base: 5 x 3 x 16 x 5 = 1200 combinations less 5 leave 1195 pairs.
                    if (reference.empty()) continue;
                    cases.push_back({base, reference});
                }
    std::vector<std::string> expected = urljoin_all(cases);
    ASSERT_EQ(expected.size(), cases.size());
    int disagreements = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string ours = combine(cases[i].base, cases[i].reference);
        if (ours == expected[i]) continue;
        ++disagreements;
        // ADD_FAILURE does not end the test, so one run lists each pair that differs.
        ADD_FAILURE() << cases[i].base << " + " << cases[i].reference << ": " << ours
                      << " against urljoin's " << expected[i];
    }
    EXPECT_EQ(disagreements, 0) << cases.size() << " pairs";
}

TEST(UrlCombineDifferential, TheListedDifferences) {
    std::string long_path(2100, 'p');
    struct {
        std::string base;
        std::string reference;
        std::string ours;
        bool urljoin_agrees;
        const char* why;
    } cases[] = {
        {"file:///C:/doc/index.htm", "img\\a.png", "file:///C:/doc/img/a.png", false,
         "a backslash is read as a slash"},
        {"http://a/b/c", "..\\x\\y", "http://a/x/y", false, "a backslash is read as a slash"},
        // urljoin keeps a data: reference because its scheme is not hierarchical; the loader
        // keeps it before parsing anything, whatever the base.
        {"http://a/b/c", "data:text/plain,a/../b", "data:text/plain,a/../b", true,
         "a data: URL is returned as it is"},
        {"http://a/b/c", "DATA:,x", "DATA:,x", true, "a data: URL is returned as it is"},
        {"data:,base", "data:,x\\y", "data:,x\\y", true,
         "a data: URL is returned as it is, backslashes included"},
        {"http://a/", long_path, "", false, "a result of 2048 bytes or more is refused"},
    };
    std::vector<pair_case> pairs;
    for (const auto& c : cases)
        pairs.push_back({c.base, c.reference});
    std::vector<std::string> theirs = urljoin_all(pairs);
    ASSERT_EQ(theirs.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(combine(cases[i].base, cases[i].reference), cases[i].ours) << cases[i].why;
        // Python is compared with the table and not with combine's output, so the two checks fail
        // independently. A row marked false also fails if urljoin starts to agree, which keeps the
        // list of differences true.
        EXPECT_EQ(theirs[i] == cases[i].ours, cases[i].urljoin_agrees)
            << cases[i].why << ": urljoin gives " << theirs[i];
    }
    // Just under the cap the result stands.
    std::string fits(2047 - 9, 'p');
    // The 9 bytes of the base and 2038 letters make exactly 2047.
    EXPECT_EQ(combine("http://a/", fits), "http://a/" + fits);
}

} // namespace
