// The text form of a rich tree, compared with a reviewed fixture.
#include "richdoc/rich_dump.h"

#include "richdoc/rich_document.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A body with a heading, a linked run, an object character, a list and a table.
void build_sample(rubric::document& doc) {
    doc.ensure_body();
    rubric::body* root = doc.root();
    // Drops the paragraph that ensure_body made, so the heading is the first child in the fixture.
    root->clear_children();
    rubric::paragraph* heading = rich_test::make_paragraph(u"Title");
    heading->set_tag(rubric::rich_h1);
    root->append_child(heading);

    rubric::paragraph* text = rich_test::make_paragraph(u"see ");
    rubric::char_record link;
    link.push_element(1);
    int at = text->char_count();
    // insert_char_at returns the position after the new character. The text starts at 4
    // characters, "here" brings the position to 8, the "!" goes in at 8 and the object at 9.
    for (char16_t c : std::u16string(u"here"))
        at = text->insert_char_at(at, c, link);
    // Starts as a copy of the link's record, so the "!" carries two levels, 1 outside and 2
    // inside.
    rubric::char_record bold = link;
    bold.push_element(2);
    at = text->insert_char_at(at, u'!', bold);
    rubric::char_record object;
    object.set_flags(rubric::char_record::object_flag);
    text->insert_char_at(at, 0xE000, object);
    root->append_child(text);

    rubric::element* list = new rubric::element(rubric::rich_ul);
    root->append_child(list);
    // The quotes in the second item bring the dump's treatment of quote characters into the
    // fixture.
    for (const char16_t* item : {u"one", u"two \"quoted\""}) {
        rubric::element* li = new rubric::element(rubric::rich_li);
        list->append_child(li);
        li->append_child(rich_test::make_paragraph(item));
    }

    rubric::table* t = new rubric::table();
    root->append_child(t);
    rubric::row* r = new rubric::row();
    t->append_child(r);
    for (uint32_t tag : {rubric::rich_th, rubric::rich_td}) {
        rubric::cell* c = new rubric::cell(tag);
        r->append_child(c);
        c->append_child(rich_test::make_paragraph(u"c"));
    }
    root->append_child(new rubric::rule());
}

TEST(RichDump, SampleTreeMatchesFixture) {
    uint32_t saved = rubric::node::uid_counter();
    // Dump lines carry node uids, which are drawn from a counter shared by the process. It has to
    // be set to 0 before the document is built, or the text would depend on which tests ran
    // earlier.
    rubric::node::set_uid_counter(0);
    rubric::document doc;
    build_sample(doc);
    rubric::node::set_uid_counter(saved);
    std::string text = rubric::dump(doc.root()).c_str();

    std::string fixture_path = std::string(VANTLE_TEST_DATA) + "/richdoc/sample_tree.txt";
    // With the variable set, the fixture is rewritten and the test ends as skipped, so such a run
    // compares nothing. Writing and reading are both binary, which keeps line ends as they are.
    if (std::getenv("VANTLE_UPDATE_GOLDENS")) {
        std::ofstream(fixture_path, std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << fixture_path;
    }
    std::ifstream in(fixture_path, std::ios::binary);
    ASSERT_TRUE(in) << fixture_path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str());
}

TEST(RichDump, EmptyAndDetached) {
    EXPECT_TRUE(rubric::dump(nullptr).is_empty());
    tool::handle<rubric::node> p(rich_test::make_paragraph(u"a"));
    std::string line = rubric::dump(p).c_str();
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(line.rfind("paragraph text #", 0), 0u) << line;
    // A node without a parent has the index -1, and the dump shows it after the "@".
    EXPECT_NE(line.find("@-1 \"a\"\n"), std::string::npos) << line;
    EXPECT_STREQ(rubric::kind_name(rubric::kind_cell_range), "cell-range");
    EXPECT_STREQ(rubric::kind_name(40), "node");
}

} // namespace
