// The document's invariant checker: a sound document passes, and each broken invariant is
// named.
#include "richdoc/rich_check.h"

#include "dom/html_tags.h"
#include "richdoc/rich_document.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using rubric::char_record;

// Starts from a sound document with two paragraphs, breaks one rule at a time and looks for the
// matching words in the checker's report.
class RichCheck : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(nullptr, "");
        rich_test::fill_body(*doc, {u"one", u"two"});
    }
    // Looks for a part of the report, so other complaints beside the expected one do not fail the
    // test.
    bool names(const char* words) {
        tool::string broken = rubric::check_document(doc);
        return std::strstr(broken.c_str(), words) != nullptr;
    }
    // The cast is unchecked: it relies on the body holding only paragraphs.
    rubric::paragraph* para(int i) {
        return static_cast<rubric::paragraph*>(doc->root()->child(i));
    }

    tool::handle<rubric::document> doc;
};

TEST_F(RichCheck, ASoundDocumentPasses) {
    int bold = doc->add_inline_element_by_tag(rubric::rich_b);
    char_record b;
    // The record refers to the element by the number the document returned, so it must be added
    // first.
    b.push_element(uint16_t(bold));
    para(0)->insert_char_at(0, u'x', b);
    rubric::picture* pic = new rubric::picture();
    char_record object;
    object.set_flags(char_record::object_flag);
    para(1)->insert_char_at(0, char16_t(doc->add_object(pic)), object);
    EXPECT_EQ(rubric::check_document(doc), tool::string());
}

TEST_F(RichCheck, EachBrokenInvariantIsNamed) {
    char_record unknown;
    unknown.push_element(uint16_t(77));
    para(0)->insert_char_at(0, u'x', unknown);
    EXPECT_TRUE(names("element the document does not hold"));

    // Builds a new document, so the unknown element from above cannot appear in the second report.
    SetUp();
    char_record object;
    object.set_flags(char_record::object_flag);
    // No object was added, so 999 refers to nothing.
    para(0)->insert_char_at(0, char16_t(999), object);
    EXPECT_TRUE(names("names no object"));
}

} // namespace
