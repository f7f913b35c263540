// Inserting a parsed fragment into a rich document: inline at a caret position in text (the
// first paragraph's characters joined, whole paragraphs after a split, the trailing characters
// before the rest), and between blocks (an empty paragraph's place taken).
#include "core/tool_symbol.h"
#include "core/tool_utf.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_reader.h"
#include "richdoc/rich_visitor.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the container's direct children with spaces, each as its tag name. Only a paragraph adds
// its characters in quotes; another container shows its tag alone, so a list's items are not
// compared. A body of one paragraph and one list reads p"xy" ul.
std::string texts(rubric::node* container) {
    std::string out;
    for (int i = 0; i < container->child_count(); ++i) {
        rubric::node* n = container->child(i);
        if (i) out += " ";
        out += tool::tag_name_of(int(n->tag)).c_str();
        if (n->kind() != rubric::kind_paragraph) continue;
        auto* p = static_cast<rubric::paragraph*>(n);
        out += "\"" + std::string(tool::to_utf8(p->chars().head(), p->char_count()).c_str()) + "\"";
    }
    return out;
}

// The range walks the document, so it is declared after it: members are destroyed in reverse
// order, and the range goes while the handle still holds the document.
struct pasted {
    tool::handle<rubric::fragment_document> doc;
    std::unique_ptr<rubric::visitor> range;
};

pasted parse(rubric::document& target, const std::string& html) {
    pasted out;
    out.doc = new rubric::fragment_document(&target, "");
    rich_html_reader reader(out.doc, reinterpret_cast<const uint8_t*>(html.data()),
                            int(html.size()), rich_input_encoding::utf8);
    rubric::bookmark start, end;
    // A fatal assertion needs a function returning void; here a failed import is recorded and the
    // range is still built from the bookmarks as they stand.
    EXPECT_TRUE(import_html_fragment(reader, start, end, 0, 0));
    out.range.reset(new rubric::visitor(out.doc));
    out.range->set_range(start, end);
    return out;
}

} // namespace

TEST(FragmentInsertion, InlineAtACaretPositionInText) {
    tool::handle<rubric::document> doc(new rubric::document());
    rich_test::fill_body(*doc, {u"abcd"});
    rubric::node* p = doc->root()->child(0);
    pasted f = parse(*doc, "<p>xy</p><p>zw</p>");
    rubric::bookmark at(p, 2), out;
    // Position 2 lies between b and c. The split leaves "ab" to take "xy", "zw" comes in as a
    // paragraph of its own, and "cd" follows in a third. The first paragraph keeps its own tag,
    // text, not the pasted p.
    rubric::bookmark after = doc->insert_fragment_at(out, *f.range, at, false);
    EXPECT_EQ(texts(doc->root()), "text\"abxy\" p\"zw\" p\"cd\"");
    // The caret lands behind everything pasted, which is before the c that used to follow it.
    EXPECT_EQ(after, rubric::bookmark(doc->root()->child(2), 0));
    EXPECT_EQ(out, after);
    EXPECT_EQ(std::string(rubric::check_document(doc).c_str()), "");
}

TEST(FragmentInsertion, InlineTextOnly) {
    tool::handle<rubric::document> doc(new rubric::document());
    rich_test::fill_body(*doc, {u"abcd"});
    rubric::node* p = doc->root()->child(0);
    pasted f = parse(*doc, "<b>xy</b>");
    rubric::bookmark at(p, 1), out;
    rubric::bookmark after = doc->insert_fragment_at(out, *f.range, at, false);
    EXPECT_EQ(texts(doc->root()), "text\"axybcd\"");
    // No paragraph was split, so the caret stays in the same node: 1 plus the two pasted
    // characters is 3.
    EXPECT_EQ(after, rubric::bookmark(p, 3));
    // The pasted characters keep their records, whose bold element is the target's.
    auto* para = static_cast<rubric::paragraph*>(p);
    // Record 1 belongs to x, the first pasted character, and its element number is looked up in
    // the target document, not in the fragment. Record 0 belongs to the old a, whose 0 below shows
    // that the bold did not spread to it.
    rubric::inline_element* bold = doc->inline_element_of(para->records()[1].element(1));
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->tag, uint32_t(rubric::rich_b));
    EXPECT_EQ(para->records()[0].element(1), 0);
    EXPECT_EQ(std::string(rubric::check_document(doc).c_str()), "");
}

TEST(FragmentInsertion, BetweenBlocksTakesAnEmptyParagraphsPlace) {
    tool::handle<rubric::document> doc(new rubric::document());
    rich_test::fill_body(*doc, {u"first", u""});
    rubric::node* empty = doc->root()->child(1);
    pasted f = parse(*doc, "<p>xy</p><ul><li>zw</ul>");
    // Position -1 names the place before the block itself, not a place in its text.
    rubric::bookmark at(empty, -1), out;
    rubric::bookmark after = doc->insert_fragment_at(out, *f.range, at, false);
    EXPECT_EQ(texts(doc->root()), "text\"first\" p\"xy\" ul");
    // The caller's own bookmark is checked too: it has to stand before the node that is now child
    // 1, since the empty paragraph it was made with is no longer in the body.
    EXPECT_EQ(at, rubric::bookmark(doc->root()->child(1), -1));
    EXPECT_TRUE(after.at_caret_position());
    EXPECT_EQ(std::string(rubric::check_document(doc).c_str()), "");
}
