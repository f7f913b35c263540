// Block flow of rich containers: collapsing margins, a relayout at the same width doing
// nothing, floats side by side, the height covering floats, vertical alignment, and the
// positions and nodes under a point.
#include "rich_tree_builders.h"
#include "richdoc/float_list.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_sheet_parser.h"

#include "graphics/image_surfaces.h"
#include "tests/graphics/image_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rubric::element;
using rubric::node;
using tool::handle;

using rich_test::sized_node;

class BlockLayout : public ::testing::Test {
protected:
    void SetUp() override {
        pixels = fixtures::solid_dib32(8, 8, 0);
        surface.reset(new gool::dib_surface(pixels, false));
        doc.ensure_body();
        doc.root()->clear_children();
    }
    void sheet(const char16_t* text) {
        std::u16string t(text);
        rubric::rich_css_parser parser(tool::slice<char16_t>(t.data(), int(t.size())), "",
                                       doc.sheet(), nullptr);
        ASSERT_TRUE(parser.parse_rich_stylesheet());
    }
    element* add_div(element* parent, uint32_t tag = rubric::rich_div) {
        element* e = new element(tag);
        parent->append_child(e);
        return e;
    }
    void layout(int w) { (void)doc.layout(surface.get(), w, 1000); }

    tool::handle<gool::dib32> pixels;
    std::unique_ptr<gool::dib_surface> surface;
    rubric::document doc;
};

TEST_F(BlockLayout, MarginsCollapseBetweenSiblings) {
    sheet(u"body { margin: 0; padding: 0 } div { margin: 0 } p { margin-bottom: 10px } "
          u"h1 { margin-top: 20px }");
    element* first = add_div(doc.root(), rubric::rich_p);
    element* second = add_div(doc.root(), rubric::rich_h1);
    layout(300);
    EXPECT_EQ(first->y, 0); // the first child's top margin is not added
    EXPECT_EQ(second->y - (first->y + first->height), 20);
    EXPECT_EQ(doc.root()->width, 300);
}

TEST_F(BlockLayout, ARelayoutAtTheSameWidthDoesNothing) {
    sheet(u"body { margin: 0; padding: 0 }");
    element* e = add_div(doc.root());
    e->append_child(new sized_node(40, 30));
    layout(300);
    EXPECT_EQ(doc.root()->height, 30);
    e->child(0)->y = 99; // a layout would put it back
    layout(300);
    EXPECT_EQ(e->child(0)->y, 99);
    e->invalidate(false);
    layout(300);
    EXPECT_EQ(e->child(0)->y, 0);

    // A minimum wider than the width is taken, and the next layout runs again.
    e->insert_child(new sized_node(500, 10), 99);
    layout(300);
    EXPECT_EQ(doc.root()->width, 500);
}

TEST_F(BlockLayout, FloatsSitSideBySideAndTheHeightCoversThem) {
    sheet(u"body { margin: 0; padding: 0 } img { float: left } span { float: right }");
    auto floated = [&](uint32_t tag, int w, int h) {
        node* n = new sized_node(w, h);
        n->tag = tag;
        doc.root()->append_child(n);
        return n;
    };
    node* a = floated(rubric::rich_img, 100, 50);
    node* b = floated(rubric::rich_img, 60, 80);
    node* r = floated(rubric::rich_span, 30, 20);
    element* text = add_div(doc.root());
    text->append_child(new sized_node(10, 10));
    layout(400);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(b->x, 100); // the second left float starts after the first
    EXPECT_EQ(r->x, 370);
    EXPECT_EQ(a->y, 0);
    ASSERT_NE(doc.root()->floats(), nullptr);
    EXPECT_EQ(doc.root()->floats()->free_span(10), gool::range(160, 369));
    EXPECT_EQ(doc.root()->height, 80); // past the text, down to the tallest float
    // Floats answer hit tests first.
    EXPECT_EQ(doc.node_at(0, 120, 70), b);
}

TEST_F(BlockLayout, VerticalAlignMiddleMovesTheChildrenDown) {
    sheet(u"body { margin: 0; padding: 0 } div { vertical-align: middle; padding: 0 }");
    element* box = add_div(doc.root());
    box->append_child(new sized_node(10, 40));
    layout(300);
    box->height = 100;
    box->align_children();
    EXPECT_EQ(box->child(0)->y, 30);
}

TEST_F(BlockLayout, APointBelowTheChildrenGivesTheLastCaretPosition) {
    sheet(u"body { margin: 0; padding: 0 }");
    doc.root()->append_child(new rubric::paragraph());
    element* e = add_div(doc.root());
    e->append_child(new sized_node(10, 40));
    layout(300);
    bool after = false;
    rubric::bookmark below = doc.position_at(0, after, 5, 500);
    ASSERT_NE(below.get_node(), nullptr);
    EXPECT_TRUE(below.at_caret_position());
}

} // namespace
