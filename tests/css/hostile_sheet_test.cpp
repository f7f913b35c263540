// Sheets with faults: a fixture whose every fault gives its exact message in turn, and hostile
// sheets (deep nesting, huge numbers, unterminated constructs, random bytes) that end, report
// and keep the rules before the fault without growing the stack.
#include "core/tool_debug.h"
#include "css/cascade/html_style_set.h"
#include "css/parse/css_parser.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "tests/support/memory_loader.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HostileSheets : public ::testing::Test {
protected:
    void SetUp() override {
        tool::setup_debug_output(this, &HostileSheets::receive);
        loader.install(*view);
        doc->shown_in = view.ptr();
        view->root = tool::handle<html::block>(doc.ptr());
    }
    void TearDown() override {
        tool::setup_debug_output(nullptr, nullptr);
        view->root = tool::handle<html::block>();
        doc->shown_in = nullptr;
    }
    static void CALLBACK receive(LPVOID parameter, INT character) {
        if (character != 12) static_cast<HostileSheets*>(parameter)->output += char(character);
    }
    void parse(const std::string& text, const char* url = "file:///css/t.css") {
        doc->parse_style_text(tool::string(), text.data(), text.data() + text.size(), url);
    }
    std::string selectors() {
        std::string out;
        for (const auto& r : doc->style_set()->rules) {
            if (!out.empty()) out += '|';
            out += tool::string(r->source_text).c_str();
        }
        return out;
    }

    tool::handle<html::recording_view> view{new html::recording_view()};
    html::pump::memory_loader loader;
    tool::handle<html::document> doc{new html::document("file:///css/page.htm")};
    std::string output;
};

TEST_F(HostileSheets, EveryFaultOfTheFixturesIsReportedInTurn) {
    parse(file_text(VANTLE_TEST_DATA "/css/faults.css"), "faults.css");
    EXPECT_EQ(output, file_text(VANTLE_TEST_DATA "/css/faults.out"));
    EXPECT_EQ(selectors(), "a|b|p|q|kept|faultstag|div|othertag|p.x");

    output.clear();
    loader.set("file:///css/loop.css", "@import url(faults2.css);");
    parse(file_text(VANTLE_TEST_DATA "/css/faults2.css"), "file:///css/faults2.css");
    EXPECT_EQ(output, file_text(VANTLE_TEST_DATA "/css/faults2.out"));
}

TEST_F(HostileSheets, DeepAndUnterminatedInputEndsAndKeepsTheRulesBefore) {
    const int deep = 100000;
    auto repeat = [](const char* piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    const std::string cases[] = {
        repeat("@media all {", deep),
        "p:not(" + repeat(":not(", deep) + "a) {}",
        "p { width: " + repeat("f(", deep) + " }",
        "p { width: calc(" + repeat("(", deep) + "1) }",
        "p { hover-on!: " + repeat("(", deep) + " }",
        "p { width: 1" + std::string(5000, '9') + "px; z-index: 9" + std::string(400, '9') + " }",
        "p { color: red",
        "p { content: \"unterminated",
        "p { background-image: url(unterminated",
        "/* unterminated comment",
        repeat("@set s {", deep),
        "@import url(" + repeat("x", deep),
        repeat("[", deep),
        repeat("{", deep),
        repeat("}", deep),
        "@image-map m { src: " + repeat("url(a) ", deep) + "}",
    };
    for (const std::string& hostile : cases) {
        doc = new html::document("file:///css/page.htm");
        doc->shown_in = view.ptr();
        view->root = tool::handle<html::block>(doc.ptr());
        output.clear();
        parse("first { color: red }\n" + hostile);
        EXPECT_EQ(selectors().rfind("first", 0), 0u) << hostile.substr(0, 40);
    }
}

// Sheets that import the same sheet under several paths, six levels deep: each URL is fetched
// and read once for the document, and its rules are there once.
TEST_F(HostileSheets, AnImportFanOutLoadsEachSheetOnce) {
    const int levels = 6;
    for (int level = 1; level <= levels; ++level) {
        std::string text;
        if (level < levels) {
            std::string next = "s" + std::to_string(level + 1) + ".css";
            text += "@import url(" + next + ");\n@import url(./" + next + ");\n@import \"../css/" +
                    next + "\";\n";
        }
        text += ".level" + std::to_string(level) + " { color: red }\n";
        loader.set(("file:///css/s" + std::to_string(level) + ".css").c_str(), text.c_str());
    }
    parse("@import url(s1.css); @import url(s1.css); .own { color: blue }");
    ASSERT_EQ(loader.asked.size(), levels);
    for (int level = 1; level <= levels; ++level)
        EXPECT_STREQ(loader.asked[level - 1].c_str(),
                     ("file:///css/s" + std::to_string(level) + ".css").c_str());
    EXPECT_EQ(selectors(), ".level6|.level5|.level4|.level3|.level2|.level1|.own");
    EXPECT_EQ(output, "");
}

// Past the budget of imported sheets of one document, further imports are reported and
// skipped; the rules of the sheets before, and the sheet's own, stay.
TEST_F(HostileSheets, ImportedSheetsHaveABudgetPerDocument) {
    std::string text;
    for (int i = 0; i < html::max_imported_sheets + 3; ++i) {
        std::string name = "i" + std::to_string(i) + ".css";
        loader.set(("file:///css/" + name).c_str(), (".r" + std::to_string(i) + " {}").c_str());
        text += "@import url(" + name + ");\n";
    }
    parse(text + ".own {}");
    EXPECT_EQ(loader.asked.size(), html::max_imported_sheets);
    for (int i = html::max_imported_sheets; i < html::max_imported_sheets + 3; ++i)
        EXPECT_NE(output.find("more than 256 imported sheets, file:///css/i" + std::to_string(i) +
                              ".css is not loaded"),
                  std::string::npos)
            << output;
    std::string rules = "|" + selectors() + "|";
    EXPECT_NE(rules.find("|.r0|"), std::string::npos);
    EXPECT_NE(rules.find("|.r255|"), std::string::npos);
    EXPECT_EQ(rules.find("|.r256|"), std::string::npos);
    EXPECT_NE(rules.find("|.own|"), std::string::npos);
}

TEST_F(HostileSheets, RandomBytesEnd) {
    // Ten megabytes from a fixed generator, with the sheet's own punctuation mixed in.
    std::string bytes(10 << 20, '\0');
    uint32_t state = 12345;
    const char punctuation[] = "{}();:,@\"'/*[]<>!-.#";
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        uint32_t r = state >> 16;
        c = (r & 3) == 0 ? punctuation[r % (sizeof punctuation - 1)] : char(r & 0xFF);
    }
    parse("first {}\n" + bytes);
    EXPECT_EQ(selectors().rfind("first", 0), 0u);
}

} // namespace
