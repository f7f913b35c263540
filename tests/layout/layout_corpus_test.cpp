// The layout corpus: each tests/data/layout/NAME.html is laid out as a page and its layout dump
// is compared whole with NAME.txt (a unified diff on a mismatch; VANTLE_UPDATE_GOLDENS=1
// rewrites the .txt). A case may open with a comment of directives, one a line:
//   client W H                  the view's client size (800 x 600 without it)
//   dump ID                     the dump of the element of the id (the whole document without it)
//   intrinsic ID MAXW MINW H MAXH   the element becomes a block whose content measures so
#include "tests/layout/document_page.h"
#include "tests/support/golden_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using layout_test::document_page;

std::string corpus_folder() {
    return std::string(VANTLE_TEST_DATA) + "/layout";
}

// The names of the cases: the .html files of the folder without their extension, sorted.
std::vector<std::string> case_names() {
    std::vector<std::string> names;
    if (DIR* folder = opendir(corpus_folder().c_str())) {
        while (dirent* entry = readdir(folder)) {
            std::string file = entry->d_name;
            const std::string extension = ".html";
            if (file.size() > extension.size() &&
                file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
                names.push_back(file.substr(0, file.size() - extension.size()));
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct intrinsic_sizes {
    std::u16string id;
    int max_width = 0, min_width = 0, height = 0, max_height = 0;
};

struct directives {
    int width = 800, height = 600;
    std::u16string dump_id;
    std::vector<intrinsic_sizes> intrinsic;
};

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Reads the directives of the case's opening comment; a line it does not know fails the case.
directives read_directives(const std::string& markup) {
    directives d;
    if (markup.compare(0, 4, "<!--") != 0) return d;
    size_t end = markup.find("-->");
    std::istringstream lines(markup.substr(4, end == std::string::npos ? 0 : end - 4));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        if (keyword == "client") {
            words >> d.width >> d.height;
        } else if (keyword == "dump") {
            std::string id;
            words >> id;
            d.dump_id = wide(id);
        } else if (keyword == "intrinsic") {
            std::string id;
            intrinsic_sizes s;
            words >> id >> s.max_width >> s.min_width >> s.height >> s.max_height;
            s.id = wide(id);
            d.intrinsic.push_back(s);
        } else {
            ADD_FAILURE() << "unknown directive: " << line;
            continue;
        }
        if (words.fail()) ADD_FAILURE() << "malformed directive: " << line;
    }
    return d;
}

class LayoutCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(LayoutCorpus, DumpMatches) {
    const std::string base = corpus_folder() + "/" + GetParam();
    const std::string markup = read_file(base + ".html");
    ASSERT_FALSE(markup.empty()) << base << ".html";
    const directives d = read_directives(markup);
    document_page page(markup, d.width, d.height);
    for (const intrinsic_sizes& s : d.intrinsic)
        ASSERT_NE(
            page.set_intrinsic(s.id.c_str(), s.max_width, s.min_width, s.height, s.max_height),
            nullptr);
    page.layout();
    const std::string dump = page.dump(d.dump_id.empty() ? nullptr : d.dump_id.c_str());
    EXPECT_TRUE(test_support::matches_golden_text(base + ".txt", dump));
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCorpus, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// The diff a mismatch shows: the changed line with its context, the golden's side first.
TEST(LayoutCorpusDiff, ShowsTheChangedLinesWithTheirContext) {
    const std::string golden = "a\nb\nc\nd\ne\nf\ng\nh\ni\n";
    const std::string actual = "a\nb\nc\nd\nE\nf\ng\nh\ni\nj\n";
    EXPECT_EQ(test_support::unified_diff(golden, actual),
              "--- golden\n+++ actual\n"
              "@@ -2,8 +2,9 @@\n"
              " b\n c\n d\n-e\n+E\n f\n g\n h\n i\n+j\n");
    EXPECT_EQ(test_support::unified_diff(golden, golden), "");
    EXPECT_EQ(test_support::unified_diff("", "x\n"),
              "--- golden\n+++ actual\n@@ -0,0 +1,1 @@\n+x\n");
}

} // namespace
