// The rich document's objects and entry points: widgets and their binding by the owner view,
// resources entered under their own URLs, head nodes and import states, the neutral answers
// without a root, the root placed inside its edges by layout, and the paragraph's insertion of
// another node's content and its detaching of the objects its characters stand for.
#include "richdoc/rich_document.h"

#include "dom/html_tags.h"

#include "graphics/gool_image.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "rich_tree_builders.h"
#include "richdoc/rich_sheet_parser.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rubric::bookmark;
using rubric::char_record;
using rubric::paragraph;
using tool::handle;

std::u16string text_of(const paragraph* p) {
    return std::u16string(p->chars().head(), size_t(p->char_count()));
}

char_record object_record() {
    char_record r;
    r.set_flags(char_record::object_flag);
    return r;
}

TEST(RichDocumentObjects, WidgetsAreObjectsListedOnceInATree) {
    recording_editor_view view;
    handle<rubric::document> doc(new rubric::document(&view, ""));
    rich_test::fill_body(*doc, {u"ab"});
    html::attribute_list attributes;
    attributes.set(html::attr_value, u"on");
    int code = doc->add_widget(rubric::rich_input, attributes);
    ASSERT_EQ(code, 1);
    rubric::node* w = doc->object_by_code(code);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind(), rubric::kind_widget);
    EXPECT_EQ(w->tag, uint32_t(rubric::rich_input));
    EXPECT_EQ(w->attributes.size(), 1);
    EXPECT_EQ(doc->add_object(new rubric::picture()), 2);
    EXPECT_EQ(doc->object_by_code(0), nullptr);
    EXPECT_EQ(doc->object_by_code(3), nullptr);

    // Only a widget with a parent is listed; every object is examined.
    tool::array<handle<rubric::node>> widgets;
    EXPECT_EQ(doc->list_widgets(widgets), 2);
    EXPECT_TRUE(widgets.is_empty());
    static_cast<rubric::element*>(doc->root())->append_child(w);
    EXPECT_EQ(doc->list_widgets(widgets), 2);
    ASSERT_EQ(widgets.size(), 1);
    EXPECT_EQ(widgets[0].ptr(), w);

    // The owner binds what the document hands it, and the view's attach and detach walk the
    // listed widgets.
    doc->notify_owner(w);
    ASSERT_EQ(view.bound.size(), 1u);
    view.set_document(doc);
    view.attach_widgets(doc);
    view.detach_widgets();
    EXPECT_EQ(view.bound.size(), 2u);
    ASSERT_EQ(view.unbound.size(), 1u);
    EXPECT_EQ(view.unbound[0], w);
    rubric::document detached;
    detached.notify_owner(w); // without an owner: nothing
}

TEST(RichDocumentObjects, FragmentWidgetsAreNumberedInTheTarget) {
    rubric::document target;
    handle<rubric::fragment_document> fragment(new rubric::fragment_document(&target, ""));
    EXPECT_EQ(fragment->add_widget(rubric::rich_input, html::attribute_list()), 1);
    EXPECT_NE(target.object_by_code(1), nullptr);
    EXPECT_EQ(fragment->object_by_code(1), target.object_by_code(1));
}

TEST(RichDocumentObjects, ResourcesEnterUnderTheirOwnUrl) {
    rubric::document doc;
    handle<gool::image> a(fixtures::solid_dib32(2, 2, 0).ptr());
    a->url = "http://x/a.png";
    handle<gool::image> b(fixtures::solid_dib32(2, 2, 0).ptr());
    b->name = "cid:b";
    EXPECT_TRUE(doc.add_resource(a));
    EXPECT_TRUE(doc.add_resource(b));
    EXPECT_FALSE(doc.add_resource(nullptr));
    EXPECT_EQ(doc.resource_by_url("http://x/a.png"), a.ptr());
    EXPECT_EQ(doc.resource_by_url("cid:b"), b.ptr());
    EXPECT_EQ(doc.resource_id_of(b), 2);
    EXPECT_EQ(doc.resource_url(1), "http://x/a.png");
}

TEST(RichDocumentObjects, HeadNodesTitleImportStateAndByteSink) {
    rubric::document doc;
    doc.head_nodes().push(new rubric::node_base(rubric::rich_meta));
    EXPECT_EQ(doc.head_nodes().size(), 1);
    doc.set_title(u"T");
    EXPECT_EQ(doc.title(), u"T");

    rubric::import_state state = rubric::document::make_import_state(3);
    EXPECT_EQ(state.mode, 3);
    EXPECT_EQ(state.elements_read, 0);
    EXPECT_EQ(state.depth, 0);
    EXPECT_EQ(state.flags, 0u);
    EXPECT_TRUE(state.pending.is_null());

    tool::array<uint8_t> bytes;
    rubric::byte_sink sink(bytes);
    const uint8_t part1[] = {1, 2}, part2[] = {3};
    EXPECT_TRUE(sink(part1, 2));
    EXPECT_TRUE(sink(part2, 1));
    ASSERT_EQ(bytes.size(), 3);
    EXPECT_EQ(bytes[2], 3);
}

TEST(RichDocumentObjects, EntryPointsWithoutARootAnswerNeutrally) {
    rubric::document doc;
    tool::handle<gool::dib32> pixels = fixtures::solid_dib32(4, 4, 0);
    gool::dib_surface surface(pixels, false);
    EXPECT_EQ(doc.layout(&surface, 300, 200), gool::size(300, 200));
    EXPECT_EQ(doc.laid_out_box(), gool::size(300, 200));
    EXPECT_EQ(doc.extent(), gool::size(0, 0));
    bool after = true;
    EXPECT_TRUE(doc.position_at(0, after, 5, 5).is_empty());
    EXPECT_FALSE(after);
    EXPECT_EQ(doc.node_at(0, 5, 5), nullptr);
    doc.paint(&surface, nullptr);
}

TEST(RichDocumentObjects, LayoutPlacesTheRootInsideItsEdges) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"ab"});
    std::u16string sheet(u"body { margin: 3px 5px; padding: 2px }");
    rubric::rich_css_parser parser(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "",
                                   doc.sheet(), nullptr);
    ASSERT_TRUE(parser.parse_rich_stylesheet());
    tool::handle<gool::dib32> pixels = fixtures::solid_dib32(4, 4, 0);
    gool::dib_surface surface(pixels, false);
    (void)doc.layout(&surface, 300, 200);
    EXPECT_EQ(doc.root()->x, 5 + 2);
    EXPECT_EQ(doc.root()->y, 3 + 2);
    EXPECT_EQ(doc.laid_out_box(), gool::size(300, 200));
    // The content grown by the edges of both sides.
    EXPECT_EQ(doc.extent(), gool::size(doc.root()->min_width() + 2 * (5 + 2),
                                       doc.root()->laid_out_height() + 2 * (3 + 2)));

    // node_at takes the point as it is, in the root's parent's coordinates.
    rubric::node* found = doc.node_at(0, 10, 10);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->is_ancestor_of(doc.root(), true));
    EXPECT_EQ(doc.node_at(0, 500, 10), nullptr);
}

TEST(RichParagraphInsertAt, TextComesWithItsRecordsWithinTheRange) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"abc", u"WXY"});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    paragraph* q = static_cast<paragraph*>(doc.root()->child(1));
    char_record marked;
    marked.words[2] = 0x123;
    q->insert_char_at(3, u'Z', marked);
    // [1, 9) of "WXYZ": the range is cut at the source's end, the last character kept.
    EXPECT_EQ(p->insert_at(1, q, 1, 9), 4);
    EXPECT_EQ(text_of(p), u"aXYZbc");
    EXPECT_EQ(p->records()[3].words[2], 0x123u);
    EXPECT_EQ(text_of(q), u"WXYZ");
    // From itself: the characters are read before they move.
    EXPECT_EQ(p->insert_at(0, p, 4, 6), 2);
    EXPECT_EQ(text_of(p), u"bcaXYZbc");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(p->insert_at(99, q, 0, 1), 99), "position");
}

TEST(RichParagraphInsertAt, ANodeGoesBetweenTheHalvesOfASplit) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"abcd"});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    handle<rubric::element> source(new rubric::element(rubric::rich_div));
    source->append_child(rich_test::make_paragraph(u"one"));
    source->append_child(rich_test::make_paragraph(u"two"));
    source->append_child(rich_test::make_paragraph(u"three"));
    // The source's children [0, 2) move in after the first half.
    EXPECT_EQ(p->insert_at(2, source, 0, 2), 3);
    ASSERT_EQ(doc.root()->child_count(), 4);
    const char16_t* expected[] = {u"ab", u"one", u"two", u"cd"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text_of(static_cast<paragraph*>(doc.root()->child(i))), expected[i]);
        EXPECT_EQ(doc.root()->child(i)->index(), i);
    }
    EXPECT_EQ(source->child_count(), 1);
}

TEST(RichParagraphDetach, ObjectsOfItsCharactersLoseTheirParent) {
    rubric::document doc;
    rich_test::fill_body(doc, {u"ab"});
    paragraph* p = static_cast<paragraph*>(doc.root()->child(0));
    handle<rubric::picture> picture(new rubric::picture());
    int code = doc.add_object(picture);
    p->insert_char_at(1, char16_t(code), object_record());
    // An object in the tree: a child of the body for this test, standing for the character.
    static_cast<rubric::element*>(doc.root())->append_child(picture);
    ASSERT_EQ(picture->parent(), doc.root());
    handle<paragraph> keep(p);
    doc.root()->remove_child(0);
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(picture->parent(), nullptr);
    p->detach(); // without a parent: nothing
}

} // namespace
