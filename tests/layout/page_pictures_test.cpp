// Pictures for a person to look at: the first 1024 x 3000 pixels of two real pages that Debian
// packages install (ninja-build's HTML manual, zlib1g-dev's zlib_how.html), in the default
// faces, written into the tests' output folder. A page that is not installed is skipped with
// a message.
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

struct page_picture {
    const char* path;
    const char* picture;
};

const page_picture pages[] = {
    {"/usr/share/doc/ninja-build/manual.html", "page_ninja_manual.png"},
    {"/usr/share/doc/zlib1g-dev/examples/zlib_how.html", "page_zlib_how.png"},
};

class PagePictures : public ::testing::TestWithParam<page_picture> {};

TEST_P(PagePictures, FirstScreens) {
    const page_picture& page = GetParam();
    std::ifstream in(page.path, std::ios::binary);
    if (!in) GTEST_SKIP() << page.path << " is not installed";
    std::string markup((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test_support::render_options options;
    options.url = std::string("file://") + page.path;
    options.default_faces = true;
    std::unique_ptr<test_support::rendered_document> shown =
        test_support::render_document(markup, gool::size(1024, 3000), options);
    ASSERT_TRUE(shown);
    // The page was laid out: its body holds lines of text far below the first screen.
    html::block* body = shown->doc->find_body();
    for (int i = 0; i < shown->doc->children.size() && !body; ++i)
        if (html::block* c = shown->doc->children[i].ptr()) body = c->find_body();
    ASSERT_TRUE(body);
    EXPECT_GT(body->content_size.height, 1000);
    EXPECT_TRUE(shown->write(page.picture));
}

INSTANTIATE_TEST_SUITE_P(Installed, PagePictures, ::testing::ValuesIn(pages));

} // namespace
