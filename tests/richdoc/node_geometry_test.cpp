// The geometry the caret and the selection ask of laid-out nodes, in the test face (10 x 20 at
// 20 px): containers' caret boxes, first-line metrics, content spans, line extents, spans
// narrowed by the floats of further ancestors, floating objects' document origins and the
// caret's drawing.
#include "richdoc/rich_document.h"

#include "dom/html_tags.h"
#include "graphics/image_surfaces.h"
#include "rich_tree_builders.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rubric::char_record;
using rubric::paragraph;

class NodeGeometry : public ::testing::Test {
protected:
    // The surface draws into the pixels, so they are made first. The body has to exist before
    // root() can be emptied, and each test then adds its own blocks to a body without children.
    void SetUp() override {
        pixels = fixtures::solid_dib32(40, 40, 0x00FFFFFFu);
        surface.reset(new gool::dib_surface(pixels, false));
        doc = new rubric::document(&view, "");
        view.set_document(doc);
        doc->ensure_body();
        doc->root()->clear_children();
    }
    // The base rules clear margins and paddings and choose the test face, so the numbers a test
    // expects come from its own rules. Those are appended last because a later rule wins over an
    // equally specific earlier one. The whole sheet text is set anew on each call.
    void sheet(const char16_t* extra) {
        std::u16string t(u"body, div { margin: 0; padding: 0; font-family: \"Vantle Test Box\"; "
                         u"font-size: 20px } p { margin: 0; padding: 0; font-family: \"Vantle "
                         u"Test Box\"; font-size: 20px } ");
        t += extra;
        view.set_style_sheet_text(tool::slice<char16_t>(t.data(), int(t.size())), "");
    }
    // The tag is set so that the sheet's p rules apply to the paragraph.
    paragraph* add(rubric::element* parent, const char16_t* text) {
        paragraph* p = rich_test::make_paragraph(text);
        p->tag = rubric::rich_p;
        parent->append_child(p);
        return p;
    }
    rubric::element* add_div(rubric::element* parent) {
        rubric::element* d = new rubric::element(rubric::rich_div);
        parent->append_child(d);
        return d;
    }
    // Earlier results are dropped first, so blocks are measured again under the current sheet and
    // width.
    void layout(int w) {
        doc->root()->reset_layout(true);
        (void)doc->layout(surface.get(), w, 1000);
    }

    // Declared first, hence destroyed last: the document is given a pointer to the view and its
    // handle is released before the view goes.
    recording_editor_view view;
    tool::handle<gool::dib32> pixels;
    std::unique_ptr<gool::dib_surface> surface;
    tool::handle<rubric::document> doc;
};

TEST_F(NodeGeometry, AContainersCaretBoxesStandAboveAndBelowItsContent) {
    sheet(u"div { padding: 5px; margin: 0 0 0 7px }");
    rubric::element* d = add_div(doc->root());
    add(d, u"ab");
    layout(200);
    gool::point o = d->document_origin();
    // The origin is that of the content: margin 7 plus padding 5 across, padding 5 down.
    EXPECT_EQ(o, gool::point(12, 5));
    // Rectangles include their last row and column, so this box is 10 wide and 2 high, starting at
    // the padding's outer corner: 7 to 16 across, 0 to 1 down.
    EXPECT_EQ(d->char_box_in_document(-1), gool::rect(o.x - 5, o.y - 5, o.x + 4, o.y - 4));
    // With one child, position 1 is the place after the content. The box ends on the last padding
    // column and row, 5 past the content's last pixel.
    EXPECT_EQ(d->char_box_in_document(1), gool::rect(o.x + d->width - 5, o.y + d->height + 3,
                                                     o.x + d->width + 4, o.y + d->height + 4));
    // A paragraph's box is its character's; without runs a 2-pixel column at its origin.
    paragraph* p = static_cast<paragraph*>(d->child(0));
    // The box is relative to the paragraph. Adding the container's origin is enough, as the
    // paragraph is its first child and has no margin.
    gool::rect b = p->char_box(1);
    b.offset(o.x, o.y);
    EXPECT_EQ(p->char_box_in_document(1), b);
    paragraph* loose = rich_test::make_paragraph(u"x");
    tool::handle<rubric::node> keep(loose);
    // This paragraph is never laid out, so its height is given by hand; the column then covers
    // rows 0 to 19.
    loose->height = 20;
    EXPECT_EQ(loose->char_box_in_document(0), gool::rect(0, 0, 1, 19));
}

TEST_F(NodeGeometry, FirstLineMetricsComeFromTheFirstChildWithALine) {
    sheet(u"div { padding: 0 } p.second { margin-top: 30px }");
    rubric::element* d = add_div(doc->root());
    rubric::element* empty = add_div(d);
    paragraph* p = add(d, u"ab cd");
    layout(200);
    // Starting from -1 shows that the call below really writes the 0 expected for top.
    int top = -1, baseline = -1, line_height = -1;
    gool::font* font = nullptr;
    // An empty container answers its own font's metrics at top 0, and false.
    EXPECT_FALSE(empty->first_line_metrics(surface.get(), doc, top, baseline, line_height, font));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(line_height, 20);
    EXPECT_NE(font, nullptr);
    // The empty div comes first and has no line, so the search goes on to the paragraph, and top
    // is that paragraph's y plus its run's top.
    ASSERT_TRUE(d->first_line_metrics(surface.get(), doc, top, baseline, line_height, font));
    EXPECT_EQ(top, p->y + p->runs()[0].top);
    EXPECT_EQ(baseline, p->runs()[0].baseline);
    EXPECT_EQ(line_height, 20);
}

TEST_F(NodeGeometry, ContentSpansFollowTheWidestLineAndItsAlignment) {
    // The content is 204 - 4 = 200 wide and the text 30. Centred text leaves 85 on each side,
    // hence 85 to 114. Justified text answers the full width although its only line is short.
    struct {
        const char16_t* align;
        gool::range span;
    } cases[] = {
        {u"left", {0, 29}},
        {u"center", {85, 114}},
        {u"right", {170, 199}},
        {u"justify", {0, 199}},
    };
    for (const auto& c : cases) {
        std::u16string rule = u"p { text-align: ";
        rule += c.align;
        rule += u" } div { padding-left: 4px }";
        sheet(rule.c_str());
        doc->root()->clear_children();
        rubric::element* d = add_div(doc->root());
        paragraph* p = add(d, u"abc");
        layout(204);
        // The failure message names the case by the first letter of its alignment, which differs
        // in all four.
        EXPECT_EQ(p->content_span(), c.span) << std::string(c.align, c.align + 1);
        // The container's span counts its left padding, so the paragraph's span moves by 4.
        gool::range shifted(c.span.start + 4, c.span.end + 4);
        EXPECT_EQ(d->content_span(), shifted);
    }
}

TEST_F(NodeGeometry, TheLineExtentAtARow) {
    sheet(u"");
    rubric::element* d = add_div(doc->root());
    add(d, u"one");
    paragraph* p = add(d, u"aaaa bbbb cccc");
    layout(100);
    gool::range extent;
    // Ten characters fit in a row of 100, so "cccc" is on the second line, rows 20 to 39 of the
    // paragraph, and row 25 falls in it. The first argument is the block's own top, and the answer
    // is in the same coordinates as the row.
    ASSERT_TRUE(p->line_extent_at(p->y, p->y + 25, extent));
    EXPECT_EQ(extent, gool::range(p->y + 20, p->y + 39));
    gool::range from_container;
    // The container starts from 0 and has to add the paragraph's y itself to reach the same rows.
    ASSERT_TRUE(d->line_extent_at(0, p->y + 25, from_container));
    EXPECT_EQ(from_container, extent);
}

TEST_F(NodeGeometry, AFloatOfTheBodyNarrowsTheLinesOfANestedBlock) {
    sheet(u"img { float: left }");
    rubric::node* f = new rich_test::sized_node(50, 60);
    f->tag = rubric::rich_img;
    doc->root()->append_child(f);
    rubric::element* d = add_div(doc->root());
    paragraph* p = add(d, u"aaaa bbbb cccc");
    layout(150);
    ASSERT_GE(p->runs().size(), 3u);
    EXPECT_EQ(p->runs()[0].x, 50); // beside the body's float
    // The float is the div's sibling, 60 rows high. The div starts at the body's top, so its row
    // 10 is narrowed and its row 70 is not.
    EXPECT_EQ(d->span_at(10), gool::range(50, 149));
    EXPECT_EQ(d->span_at(70), gool::range(0, 149));
    EXPECT_EQ(p->span_at(10), gool::range(50, 149));
}

TEST_F(NodeGeometry, FloatingObjectsArePlacedInTheirParagraphsContainer) {
    sheet(u"img { float: right } div { padding-left: 8px }");
    rubric::element* d = add_div(doc->root());
    add(d, u"before");
    paragraph* p = add(d, u"text ");
    rubric::node* f = new rich_test::sized_node(30, 30);
    f->tag = rubric::rich_img;
    char_record object;
    object.set_flags(char_record::object_flag);
    // An object stands in the text as one character whose value is its code in the document; the
    // record's flag tells it from a letter.
    p->insert_char_at(0, char16_t(doc->add_object(f)), object);
    layout(200);
    ASSERT_EQ(f->parent(), p);
    gool::point o = d->document_origin();
    // The float's parent is the paragraph, but its x and y count from the div. The paragraph is
    // itself 20 down, below "before", so adding its origin would count those rows twice.
    EXPECT_EQ(f->document_origin(), gool::point(o.x + f->x, o.y + f->y));
    EXPECT_EQ(f->y, p->y);
}

TEST_F(NodeGeometry, TheCaretIsAnInvertedColumnInAParagraphAndABoxInAContainer) {
    paragraph* p = rich_test::make_paragraph(u"x");
    tool::handle<rubric::node> keep(p);
    // Only the rectangle's left column is used here, x 3 on rows 2 to 6, while the element below
    // fills its whole rectangle. White inverted is black, and the loop also checks that the pixels
    // around both stay white.
    p->paint_caret(surface.get(), gool::rect(3, 2, 9, 6), 0);
    rubric::element e;
    e.paint_caret(surface.get(), gool::rect(20, 2, 22, 3), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) {
            bool column = x == 3 && y >= 2 && y <= 6;
            bool box = x >= 20 && x <= 22 && y >= 2 && y <= 3;
            EXPECT_EQ(fixtures::pixel_at(*pixels, x, y) & 0xFFFFFFu, column || box ? 0u : 0xFFFFFFu)
                << x << "," << y;
        }
}

TEST_F(NodeGeometry, HugeSizesStayWithinTheLayoutBound) {
    // Sizes from the sheet and the attributes far past the bound, and a word wider than 2^20
    // pixels: every position and size stays within 2^28, with no overflow on the way.
    sheet(u"div { margin: 2000000000px 0 0 0; padding: 2000000000px } p { margin-bottom: "
          u"2000000000px }");
    rubric::element* d = add_div(doc->root());
    paragraph* p = add(d, u"x");
    // Two pictures on one line would add up to 4000000000, more than a 32-bit int holds, so the
    // sum has to be bounded as well as each size.
    for (int i = 0; i < 2; ++i) {
        rubric::picture* pic = new rubric::picture();
        html::attribute_list size;
        size.set(html::attr_width, tool::ustring(u"2000000000"));
        size.set(html::attr_height, tool::ustring(u"2000000000"));
        pic->set_attributes(size);
        char_record object;
        object.set_flags(char_record::object_flag);
        p->insert_char_at(p->char_count(), char16_t(doc->add_object(pic)), object);
    }
    paragraph* word = add(d, u"");
    // 110000 characters of 10 pixels make 1100000, just past 2^20 = 1048576.
    for (int i = 0; i < 110000; ++i)
        word->insert_char_at(i, u'w', char_record());
    add(d, u"after");
    layout(800);
    constexpr int bound = 1 << 28;
    for (rubric::node* n :
         {static_cast<rubric::node*>(d), static_cast<rubric::node*>(p),
          static_cast<rubric::node*>(word), static_cast<rubric::node*>(doc->root())}) {
        EXPECT_LE(n->x, bound);
        EXPECT_LE(n->y, bound);
        EXPECT_LE(n->width, bound);
        EXPECT_LE(n->height, bound);
    }
    ASSERT_FALSE(word->runs().is_empty());
    EXPECT_EQ(word->runs()[0].x, 0); // the word stays whole on its line
    EXPECT_LE(word->runs().last().x, bound);
    // The word is one line but many runs of at most 1024 characters: 107 full ones hold 109568,
    // and one more takes the remaining 432, which makes 108.
    EXPECT_EQ(word->runs().size(), (110000 + 1023) / 1024);
}

} // namespace
