// The computed styles of a small document, dumped and compared with the expected dump in
// tests/data (the dump is written next to the build when it differs, to compare by eye).
#include "css/cascade/style_dump.h"

#include "tests/css/cascade_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const char page_markup[] =
    "<html><body><div id=box class=card style='padding: 2px 4px; behavior: ~ extra'>"
    "<h1>Title</h1><p class=note style='color: #008000'>Some <b>bold</b> text</p>"
    "<ul><li>one</li><li style='list-style-type: square'>two</li></ul>"
    "</div><span style='position: absolute; left: 1px; top: 2px; z-index: 3'>x</span>"
    "</body></html>";

const char page_sheet[] =
    "body { font: 12pt Serif; color: #202020; margin: 0 } "
    ".card { border: 1px solid #808080; behavior: card; width: 50%; display: block } "
    "h1 { font-size: 2em; margin: 0.5em 0; display: block } "
    "p { line-height: 1.5em; display: block } .note { font-style: italic } "
    "li { display: list-item; list-style-type: disc } "
    "b { font-weight: bold }";

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The master sheet of the test: rules that the document's own override and one that it keeps.
const char page_master[] = "p { margin: 1em 0; color: #000000 } ul { padding-left: 40px } "
                           "b { color: #800000 !important }";

TEST(CssStyleDump, ASmallDocumentDumpsAsExpected) {
    css_test::shown_page page("file:///t.htm", page_master);
    page.load(page_markup, page_sheet);
    const std::string got = html::style_dump(page.doc.ptr(), &page.view);
    const std::string expected = read_all(VANTLE_TEST_DATA "/style_dump.txt");
    if (got != expected) std::ofstream("style_dump.actual.txt", std::ios::binary) << got;
    EXPECT_EQ(got, expected);
}

TEST(CssStyleDump, ChosenPropertiesAreListedEvenWhenEmpty) {
    css_test::shown_page page;
    page.load("<p id=e style='color: #ff0000'>x</p>");
    tool::array<tool::string> names = {tool::string("color"), tool::string("width")};
    const std::string got = html::style_dump(page.by_id(u"e"), &page.view, &names);
    EXPECT_EQ(got, "<p id=\"e\" style=\"color: #ff0000\">\n  \"x\"\n  color: #ff0000\n  width: \n");
}

} // namespace
