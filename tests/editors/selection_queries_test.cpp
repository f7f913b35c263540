// The selection's queries: the range a walk covers, the caret's context, the current objects
// round the caret and the state of the selected blocks.
#include "editors/editor_view.h"

#include "dom/html_tags.h"
#include "richdoc/rich_visitor.h"
#include "tests/richdoc/rich_tree_builders.h"
#include "tests/support/engine_environment.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

namespace {

// These tests check what the view reports about a caret, a text range or a block of cells. The
// document is assembled node by node instead of being parsed, so every expected answer can be
// compared with a node pointer the fixture keeps. Each test first places a selection through the
// view's editor_selection and then queries the view. Calling set_caret with false starts a new
// selection, and a second call with true extends it from there. Tests may insert characters or
// inline elements first, which affects no other test because the tree is rebuilt for each.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;
using rubric::paragraph;

// A body of: a paragraph holding a picture, an UL of two items, an OL of two items, a plain
// paragraph, a rule and a 2 x 2 table.
class SelectionQueries : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(&view, "");
        doc->ensure_body();
        // Whatever ensure_body put into the body is dropped, so its children are exactly the
        // blocks appended below.
        doc->root()->clear_children();
        rubric::element* root = doc->root();
        with_picture = rich_test::make_paragraph(u"ab");
        root->append_child(with_picture);
        pic = new rubric::picture();
        rubric::char_record object;
        object.set_flags(rubric::char_record::object_flag);
        // A picture occupies one character position: the value returned by add_object is stored as
        // the character, and the record's flag marks it as an object. The text becomes a, picture,
        // b, so bookmark position 1 stands at the picture.
        with_picture->insert_char_at(1, char16_t(doc->add_object(pic)), object);
        for (uint32_t tag : {uint32_t(rubric::rich_ul), uint32_t(rubric::rich_ol)}) {
            rubric::element* list = new rubric::element(tag);
            root->append_child(list);
            for (const char16_t* text : {u"one", u"two"}) {
                paragraph* item = rich_test::make_paragraph(text);
                // A list item is itself a paragraph retagged as li, with no wrapper, so
                // ul->child(1) can be used directly as a bookmark's node.
                item->tag = rubric::rich_li;
                list->append_child(item);
            }
            (tag == rubric::rich_ul ? ul : ol) = list;
        }
        plain = rich_test::make_paragraph(u"plain");
        plain->tag = rubric::rich_p;
        root->append_child(plain);
        hr = new rubric::rule();
        root->append_child(hr);
        grid = new rubric::table();
        for (int r = 0; r < 2; ++r) {
            rubric::row* tr = new rubric::row();
            grid->append_child(tr);
            for (int c = 0; c < 2; ++c) {
                rubric::cell* td = new rubric::cell();
                td->append_child(rich_test::make_paragraph(u"cell"));
                tr->append_child(td);
            }
        }
        root->append_child(grid);
        // The view receives the finished tree and no caret is placed here; the first query of
        // BlockStatesOfTheSelectedBlocks depends on that.
        view.set_document(doc);
    }
    // Both indexes must be 0 or 1. The last child(0) is the cell's single paragraph.
    rubric::node* cell_text(int r, int c) { return grid->child(r)->child(c)->child(0); }

    // Declared before doc, so that on destruction the fixture's document handle is released while
    // the view the document was constructed with still exists.
    recording_editor_view view;
    tool::handle<rubric::document> doc;
    paragraph* with_picture = nullptr;
    paragraph* plain = nullptr;
    rubric::picture* pic = nullptr;
    rubric::element* ul = nullptr;
    rubric::element* ol = nullptr;
    rubric::rule* hr = nullptr;
    rubric::table* grid = nullptr;
};

TEST_F(SelectionQueries, CaretContextsAndCurrentObjects) {
    editor_selection& s = view.selection();
    // The kinds asked for match bits of the context. For example 0x62 is 0x02 for a character plus
    // 0x20 and 0x40, and kinds 32 and 64 then return the table and the cell. Kind 16 is not in
    // 0x03, so it returns null at the picture.
    struct {
        bookmark at;
        int context;
        int kind;             // the current object asked for
        rubric::node* object; // and the answer
    } cases[] = {
        {bookmark(with_picture, 0), 0x02, 1, nullptr}, // an ordinary character
        {bookmark(with_picture, 1), 0x03, 1, pic},
        {bookmark(with_picture, 1), 0x03, 16, nullptr},
        {bookmark(cell_text(1, 0), 2), 0x62, 64, grid->child(1)->child(0)},
        {bookmark(cell_text(1, 0), 2), 0x62, 32, grid},
        {bookmark(hr, hr->child_count()), 0x80, 128, hr},
        {bookmark(plain, 5), 0, 32, nullptr}, // past the characters
    };
    for (const auto& c : cases) {
        s.set_caret(c.at, false);
        // Stops the test if the caret was moved elsewhere, since the answers below would then
        // belong to another position.
        ASSERT_EQ(s.caret(), c.at) << c.context;
        EXPECT_EQ(view.caret_context(), c.context) << c.context;
        EXPECT_EQ(view.current_object(c.kind), c.object) << c.context << " kind " << c.kind;
    }
    // The caret is still at the last case, the end of the plain paragraph; kind 256 gives the body
    // even there.
    EXPECT_EQ(view.current_object(256), doc->root());
    s.set_caret(bookmark(with_picture, 1), false);
    EXPECT_EQ(view.handle_object(), pic);
    s.set_caret(bookmark(plain, 1), false);
    EXPECT_EQ(view.handle_object(), doc->root());
    // The numbers are two first and last pairs, so 0, 1 and 0, 0 take two of the four cells. The
    // context keeps the table and cell bits but loses 0x02, as no single character is meant.
    s.select_cells(grid, 0, 1, 0, 0);
    EXPECT_EQ(view.caret_context(), 0x60);
    EXPECT_EQ(view.current_object(32), grid);
    EXPECT_EQ(view.handle_object(), grid);
}

TEST_F(SelectionQueries, BlockStatesOfTheSelectedBlocks) {
    editor_selection& s = view.selection();
    editor_view::block_state_values state;
    // Must come before any set_caret. The value without a caret differs from the 0 that stands for
    // blocks that disagree.
    view.block_state(state); // no caret
    EXPECT_EQ(state.block, int32_t(0x80000000));

    s.set_caret(bookmark(ul->child(1), 1), false);
    view.block_state(state);
    EXPECT_EQ(state.block, int32_t(rubric::rich_li));
    EXPECT_EQ(state.list, int32_t(rubric::rich_ul));
    EXPECT_EQ(state.indented, 1);
    EXPECT_EQ(state.preformatted, 0);

    // Two items of one OL.
    s.set_caret(bookmark(ol->child(0), 1), false);
    s.set_caret(bookmark(ol->child(1), 2), true);
    view.block_state(state);
    EXPECT_EQ(state.block, int32_t(rubric::rich_li));
    EXPECT_EQ(state.list, 29);

    // The UL's item, then a plain paragraph.
    s.set_caret(bookmark(ul->child(1), 1), false);
    // The range runs from the second UL item through both OL items into a p, so neither the block
    // tag nor the list is common to all and both read 0.
    s.set_caret(bookmark(plain, 2), true);
    view.block_state(state);
    EXPECT_EQ(state.block, 0);
    EXPECT_EQ(state.list, 0);
}

TEST_F(SelectionQueries, AWalkOverTheSelection) {
    editor_selection& s = view.selection();
    // A caret: exactly the character after it.
    s.set_caret(bookmark(plain, 1), false);
    rubric::visitor v(doc);
    // visit_selection sets the visitor's limits, which to_start and to_end then read back.
    ASSERT_TRUE(view.visit_selection(v));
    EXPECT_EQ(v.to_start(), bookmark(plain, 1));
    EXPECT_EQ(v.to_end(), bookmark(plain, 2));

    // Cells covering the whole table: the table itself.
    s.select_cells(grid, 0, 1, 0, 1);
    rubric::visitor whole(doc);
    ASSERT_TRUE(view.visit_selection(whole));
    // The limits are the table's own bookmarks, not positions inside its first and last cells.
    EXPECT_EQ(whole.to_start(), grid->start_bookmark());
    EXPECT_EQ(whole.to_end(), grid->end_bookmark());

    // One cell: from inside it to its end.
    s.select_cells(grid, 1, 1, 1, 1);
    rubric::visitor one(doc);
    ASSERT_TRUE(view.visit_selection(one));
    rubric::node* only = grid->child(1)->child(1);
    // The two limits lie at different depths: the start is in the cell's paragraph, the end is the
    // cell's own end bookmark.
    EXPECT_EQ(one.to_start(), bookmark(only->child(0), 0));
    EXPECT_EQ(one.to_end(), only->end_bookmark());
}

TEST_F(SelectionQueries, TheObjectsRoundABoldLinkInACell) {
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"a.html"));
    int link = doc->add_inline_element(rubric::rich_a, href);
    int bold = doc->add_inline_element_by_tag(rubric::rich_b);
    paragraph* p = static_cast<paragraph*>(cell_text(0, 1));
    rubric::char_record r;
    // The push order is the nesting order: the link goes first and is the outer element, so "a"
    // precedes "b" in the names below.
    r.push_element(uint16_t(link));
    r.push_element(uint16_t(bold));
    p->insert_char_at(1, u'x', r);
    view.selection().set_caret(bookmark(p, 1), false);
    tool::array<tool::string> names;
    ASSERT_EQ(view.current_object_names(names), 6);
    // Outermost first. The paragraph holding the caret has no entry of its own between td and a.
    const char* expected[] = {"body", "table", "tr", "td", "a", "b"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STRCASEEQ(names[i].c_str(), expected[i]) << i;
    html::attribute_list attributes;
    // The index is the position in the names list, so 4 is the link. With six names, 6 is one past
    // the end and gives false.
    ASSERT_TRUE(view.current_object_attributes(4, attributes));
    EXPECT_EQ(attributes.value_or_empty(html::attr_href), tool::ustring(u"a.html"));
    EXPECT_FALSE(view.current_object_attributes(6, attributes));

    // A cell selection ends in the cell range.
    view.selection().select_cells(grid, 0, 0, 0, 1);
    ASSERT_EQ(view.current_object_names(names), 3);
    EXPECT_STRCASEEQ(names[2].c_str(), "cells");
}

TEST_F(SelectionQueries, ValuesThatDifferOverTheSelectionReadNull) {
    // The two rules differ in colour only, so one property disagrees over the selection while the
    // other agrees.
    std::u16string sheet(u"li { color: red; font-size: 12px } p { color: blue; font-size: 12px }");
    view.set_style_sheet_text(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "");
    editor_selection& s = view.selection();
    s.set_caret(bookmark(ol->child(1), 1), false);
    s.set_caret(bookmark(plain, 3), true);
    rubric::css_value_map values;
    tool::array<tool::handle<rubric::node_base>> objects;
    ASSERT_GT(view.current_objects(objects, &values), 0);
    tool::value color, size;
    // A differing property is still present in the map, with a null value, so find succeeds and
    // the null check is what tells it apart.
    ASSERT_TRUE(values.find(tool::ustring(u"color"), color));
    EXPECT_TRUE(color.is_null());
    ASSERT_TRUE(values.find(tool::ustring(u"font-size"), size));
    EXPECT_FALSE(size.is_null());
    EXPECT_EQ(objects[0].ptr(), doc->root()); // from the root down
}

TEST_F(SelectionQueries, TheTypingStateAndTheInlineTags) {
    int bold = doc->add_inline_element_by_tag(rubric::rich_b);
    rubric::char_record r;
    r.push_element(uint16_t(bold));
    plain->insert_char_at(0, u'B', r);
    // The typing style is taken from the bold B just inserted at position 0; no caret has been set
    // yet.
    view.pick_typing_style(bookmark(plain, 0));
    tool::hash_table<uint32_t, bool> tags(32);
    view.inline_tags(tags);
    EXPECT_GE(tags.index_of(uint32_t(rubric::rich_b)), 0);
    EXPECT_EQ(tags.size(), 1);

    int size = 4;
    view.set_typing_format(520, &size);
    // The font size chosen just before must survive this placing of the caret, as the checks below
    // expect it in the typing record.
    view.selection().set_caret(bookmark(plain, 0), false);
    view.inline_tags(tags);
    EXPECT_GE(tags.index_of(uint32_t(rubric::rich_font)), 0);
    uint16_t font = view.typing_record().element_with_tag(*doc, rubric::rich_font);
    // An index of 0 means the record has no such element, so the lookup below needs this check
    // first.
    ASSERT_NE(font, 0);
    EXPECT_EQ(doc->inline_element_of(font)->attributes.value_or_empty(html::attr_size),
              tool::ustring(u"4"));

    // Over a range: the tags any selected character carries.
    view.selection().set_caret(bookmark(plain, 0), false);
    view.selection().set_caret(bookmark(plain, 3), true);
    view.inline_tags(tags);
    // Characters 0 to 2 are B, p and l, and only B is bold, yet the tag is reported. The font
    // belongs to the typing state and not to the text, so it no longer counts.
    EXPECT_EQ(tags.size(), 1);
    EXPECT_GE(tags.index_of(uint32_t(rubric::rich_b)), 0);
}

} // namespace
