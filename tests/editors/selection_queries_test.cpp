// The selection's queries: the range a walk covers, the caret's context, the current objects
// round the caret and the state of the selected blocks.
#include "editors/editor_view.h"

#include "richdoc/rich_visitor.h"
#include "tests/richdoc/rich_tree_builders.h"
#include "tests/support/engine_environment.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

namespace {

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
        doc->root()->clear_children();
        rubric::element* root = doc->root();
        with_picture = rich_test::make_paragraph(u"ab");
        root->append_child(with_picture);
        pic = new rubric::picture();
        rubric::char_record object;
        object.set_flags(rubric::char_record::object_flag);
        with_picture->insert_char_at(1, char16_t(doc->add_object(pic)), object);
        for (uint32_t tag : {uint32_t(rubric::rich_ul), uint32_t(rubric::rich_ol)}) {
            rubric::element* list = new rubric::element(tag);
            root->append_child(list);
            for (const char16_t* text : {u"one", u"two"}) {
                paragraph* item = rich_test::make_paragraph(text);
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
        view.set_document(doc);
    }
    rubric::node* cell_text(int r, int c) { return grid->child(r)->child(c)->child(0); }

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
        ASSERT_EQ(s.caret(), c.at) << c.context;
        EXPECT_EQ(view.caret_context(), c.context) << c.context;
        EXPECT_EQ(view.current_object(c.kind), c.object) << c.context << " kind " << c.kind;
    }
    EXPECT_EQ(view.current_object(256), doc->root());
    s.set_caret(bookmark(with_picture, 1), false);
    EXPECT_EQ(view.handle_object(), pic);
    s.set_caret(bookmark(plain, 1), false);
    EXPECT_EQ(view.handle_object(), doc->root());
    s.select_cells(grid, 0, 1, 0, 0);
    EXPECT_EQ(view.caret_context(), 0x60);
    EXPECT_EQ(view.current_object(32), grid);
    EXPECT_EQ(view.handle_object(), grid);
}

TEST_F(SelectionQueries, BlockStatesOfTheSelectedBlocks) {
    editor_selection& s = view.selection();
    editor_view::block_state_values state;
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
    ASSERT_TRUE(view.visit_selection(v));
    EXPECT_EQ(v.to_start(), bookmark(plain, 1));
    EXPECT_EQ(v.to_end(), bookmark(plain, 2));

    // Cells covering the whole table: the table itself.
    s.select_cells(grid, 0, 1, 0, 1);
    rubric::visitor whole(doc);
    ASSERT_TRUE(view.visit_selection(whole));
    EXPECT_EQ(whole.to_start(), grid->start_bookmark());
    EXPECT_EQ(whole.to_end(), grid->end_bookmark());

    // One cell: from inside it to its end.
    s.select_cells(grid, 1, 1, 1, 1);
    rubric::visitor one(doc);
    ASSERT_TRUE(view.visit_selection(one));
    rubric::node* only = grid->child(1)->child(1);
    EXPECT_EQ(one.to_start(), bookmark(only->child(0), 0));
    EXPECT_EQ(one.to_end(), only->end_bookmark());
}

} // namespace
