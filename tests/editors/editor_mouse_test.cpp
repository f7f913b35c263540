// Mouse input of the editor view by scripted events over laid-out documents: clicks, drags of
// the selection, Shift+press, double clicks, the right release on a picture, wheel steps, the
// cursors of a read-only view, caret placement at positions, the drop caret and the rulers'
// row and column selection.
#include "tests/editors/editor_fixture.h"

#include "tests/support/engine_environment.h"
#include "view/html_event.h"

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;

class EditorMouse : public editor_fixture::laid_out_editor {
protected:
    bool mouse(int code, int buttons, int keys, gool::point p) {
        return host->on_mouse(code, buttons, keys, p);
    }
    // The events file's text replayed; its pictures are written under the prefix.
    void replay(const std::string& events, const std::string& prefix) {
        std::string error;
        ASSERT_TRUE(host->replay(events, prefix, error)) << error;
    }
    static std::string at_point(const char* step, gool::point p, const char* rest = "") {
        return std::string(step) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + rest +
               "\n";
    }
};

TEST_F(EditorMouse, AClickPlacesTheCaretAndADragSelects) {
    open("<p>foo bar baz</p><p>second</p>");
    std::string events = at_point("down", point_of(0, 1)) + at_point("move", point_of(0, 5)) +
                         at_point("move", point_of(1, 2)) + at_point("up", point_of(1, 2));
    replay(events, "editor_mouse_drag");
    EXPECT_EQ(host->selection().anchor(), at(0, 1));
    EXPECT_EQ(host->selection().caret(), at(1, 2));
    EXPECT_EQ(host->selection().mode, 1);
    EXPECT_EQ(host->cursor, 1);
    EXPECT_EQ(host->desired_x(), host->selection().caret_box.left);
    EXPECT_EQ(host->check_document(), tool::string());

    // A click elsewhere collapses it there.
    ASSERT_TRUE(mouse(html::MOUSE_DOWN, 1, 0, point_of(0, 8)));
    EXPECT_TRUE(mouse(html::MOUSE_UP, 1, 0, point_of(0, 8)));
    EXPECT_EQ(host->selection().caret(), at(0, 8));
    EXPECT_EQ(host->selection().mode, 0);
    // Moving without a button changes nothing but the cursor.
    EXPECT_TRUE(mouse(html::MOUSE_MOVE, 0, 0, point_of(0, 2)));
    EXPECT_EQ(host->selection().caret(), at(0, 8));
    // Events in the sinking phase are not taken.
    EXPECT_FALSE(mouse(html::MOUSE_DOWN | 0x8000, 1, 0, point_of(0, 2)));
    EXPECT_EQ(host->selection().caret(), at(0, 8));
}

TEST_F(EditorMouse, PressAndReleaseInASelectionCollapsesIt) {
    open("<p>foo bar baz</p>");
    select(0, 1, 0, 8);
    EXPECT_TRUE(mouse(html::MOUSE_DOWN, 1, 0, point_of(0, 4)));
    EXPECT_EQ(host->selection().mode, 1); // the press alone keeps it: a drag may follow
    EXPECT_TRUE(mouse(html::MOUSE_UP, 1, 0, point_of(0, 4)));
    EXPECT_EQ(host->selection().mode, 0);
    EXPECT_EQ(host->selection().caret(), at(0, 4));
    EXPECT_TRUE(host->drags.empty());
}

TEST_F(EditorMouse, PressAndMoveInASelectionStartsADrag) {
    open("<p>foo bar baz</p>");
    struct drag_case {
        int keys;
        bool move;
    } cases[] = {{0, true}, {1, false}, {2, true}};
    for (const drag_case& c : cases) {
        host->drags.clear();
        select(0, 1, 0, 8);
        ASSERT_TRUE(mouse(html::MOUSE_DOWN, 1, c.keys, point_of(0, 3)));
        ASSERT_TRUE(mouse(html::MOUSE_MOVE, 1, c.keys, point_of(0, 5)));
        ASSERT_EQ(host->drags.size(), 1u) << c.keys;
        EXPECT_EQ(host->drags[0], c.move) << c.keys; // Ctrl alone copies
        EXPECT_EQ(host->selection().mode, 1);
        EXPECT_FALSE(host->selection().suspended);
        (void)mouse(html::MOUSE_UP, 1, c.keys, point_of(0, 5));
    }
}

TEST_F(EditorMouse, ShiftPressExtendsFromTheAnchor) {
    open("<p>foo bar baz</p><p>second</p>");
    caret(0, 2);
    std::string events =
        at_point("down", point_of(1, 3), " shift") + at_point("up", point_of(1, 3), " shift");
    replay(events, "editor_mouse_shift");
    EXPECT_EQ(host->selection().anchor(), at(0, 2));
    EXPECT_EQ(host->selection().caret(), at(1, 3));
    EXPECT_EQ(host->selection().mode, 1);
}

TEST_F(EditorMouse, DoubleClicksSelectTheWordThenTheParagraph) {
    open("<p>foo bar baz</p><p>other</p>");
    gool::point on_bar = point_of(0, 5);
    std::string twice =
        at_point("down", on_bar) + at_point("up", on_bar) + at_point("dclick", on_bar);
    replay(twice, "editor_mouse_word");
    EXPECT_EQ(host->selection_start(), at(0, 4));
    EXPECT_EQ(host->selection_end(), at(0, 7));
    // The release after the double click leaves the word selected.
    EXPECT_EQ(host->selection().mode, 1);
    // On the word that is already selected: the paragraph.
    replay(twice, "editor_mouse_block");
    EXPECT_EQ(host->selection_start(), at(0, 0));
    EXPECT_EQ(host->selection_end(), at(0, 11));

    // Ctrl+double click takes the paragraph at once.
    caret(1, 0);
    replay(at_point("down", point_of(1, 2)) + at_point("up", point_of(1, 2)) +
               at_point("dclick", point_of(1, 2), " ctrl"),
           "editor_mouse_ctrl");
    EXPECT_EQ(host->selection_start(), at(1, 0));
    EXPECT_EQ(host->selection_end(), at(1, 5));
    // Only the main button's double click is taken.
    EXPECT_FALSE(mouse(html::MOUSE_DCLICK, 2, 0, on_bar));
}

TEST_F(EditorMouse, ARightReleaseOnAPictureSelectsItAndLeavesTheMenuToTheHost) {
    open("<p>a <img width=\"30\" height=\"20\"> b</p>");
    int object = object_position(0);
    ASSERT_GE(object, 0);
    caret(0, object);
    ASSERT_EQ(host->caret_context() & 1, 1);
    EXPECT_FALSE(host->select_object_at(bookmark())); // nowhere: nothing to select
    EXPECT_EQ(host->selection().caret(), at(0, object));
    EXPECT_FALSE(mouse(html::MOUSE_UP, 2, 0, point_of(0, object)));
    EXPECT_EQ(host->selection().anchor(), at(0, object));
    EXPECT_EQ(host->selection().caret(), at(0, object + 1));
    // With the caret on text a right release selects nothing.
    caret(0, 0);
    EXPECT_FALSE(mouse(html::MOUSE_UP, 2, 0, point_of(0, object)));
    EXPECT_EQ(host->selection().mode, 0);
    EXPECT_FALSE(host->select_object_at(at(0, object)));
}

TEST_F(EditorMouse, AWheelStepScrollsATwelfthOfTheViewport) {
    std::string body;
    for (int i = 0; i < 40; ++i)
        body += "<p>line " + std::to_string(i) + "</p>";
    open(body, 300, 240);
    ASSERT_TRUE(host->set_scroll_position(0, 100));
    EXPECT_TRUE(mouse(html::MOUSE_WHEEL, 1, 0, gool::point(10, 10)));
    EXPECT_EQ(host->scroll_position().y, 80);
    EXPECT_TRUE(mouse(html::MOUSE_WHEEL, -3, 0, gool::point(10, 10)));
    EXPECT_EQ(host->scroll_position().y, 140);
    // Through the events file too, and not past the top.
    replay("wheel 10 10 20\n", "editor_mouse_wheel");
    EXPECT_EQ(host->scroll_position().y, 0);
}

TEST_F(EditorMouse, AReadOnlyViewShowsTheHandOverAMarker) {
    open("<p>plain text</p><p>marked text</p>");
    para(1)->set_marker(1);
    host->drop_undo_stack();
    EXPECT_TRUE(mouse(html::MOUSE_MOVE, 0, 0, point_of(1, 2)));
    EXPECT_EQ(host->cursor, 13);
    EXPECT_TRUE(mouse(html::MOUSE_MOVE, 0, 0, point_of(0, 2)));
    EXPECT_EQ(host->cursor, 0);
    // A press places the caret without extending.
    EXPECT_TRUE(mouse(html::MOUSE_DOWN, 1, 2, point_of(1, 4)));
    EXPECT_EQ(host->selection().caret(), at(1, 4));
    EXPECT_EQ(host->selection().mode, 0);
    EXPECT_EQ(host->cursor, 13);
}

TEST_F(EditorMouse, AMarkedPictureHearsTheMouseEnterAndLeaveInAReadOnlyView) {
    open("<p>a <img width=\"30\" height=\"20\"> b</p><p>below</p>");
    rubric::node* p = para(0);
    int object = object_position(0);
    ASSERT_GE(object, 0);
    tool::handle<rubric::node> picture = p->object_at(object);
    ASSERT_TRUE(picture);
    picture->set_marker(1);
    host->drop_undo_stack();
    gool::rect box = host->to_view_rect(picture->content_box_in_document());
    gool::point over((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    host->invalidations.clear();
    EXPECT_TRUE(mouse(html::MOUSE_MOVE, 0, 0, over));
    EXPECT_EQ(host->cursor, 13);
    ASSERT_FALSE(host->invalidations.empty());
    EXPECT_EQ(host->invalidations.back(), box); // entering repaints it
    host->invalidations.clear();
    EXPECT_TRUE(mouse(html::MOUSE_MOVE, 0, 0, point_of(1, 2)));
    EXPECT_EQ(host->cursor, 0);
    ASSERT_FALSE(host->invalidations.empty());
    EXPECT_EQ(host->invalidations.back(), box); // and leaving
}

TEST_F(EditorMouse, ATickOutsideTheViewportScrollsTowardsTheMouse) {
    std::string body;
    for (int i = 0; i < 40; ++i)
        body += "<p>line " + std::to_string(i) + "</p>";
    open(body, 300, 200);
    EXPECT_TRUE(mouse(html::MOUSE_TICK, 1, 0, gool::point(10, 210)));
    EXPECT_EQ(host->scroll_position().y, 20); // twice the overshoot
    EXPECT_TRUE(mouse(html::MOUSE_TICK | 0x10000, 1, 0, gool::point(10, -5)));
    EXPECT_EQ(host->scroll_position().y, 10);
    EXPECT_EQ(host->cursor, 1);
}

TEST_F(EditorMouse, CursorZones) {
    open("<p>foo bar baz</p>");
    select(0, 4, 0, 7);
    int32_t handle = 7;
    EXPECT_EQ(host->cursor_at(host->to_document_point(point_of(0, 1)), handle), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(host->cursor_at(host->to_document_point(point_of(0, 5)), handle), 3);
    // Past the text's end no character: nothing.
    EXPECT_EQ(host->cursor_at(gool::point(390, 10), handle), 0);
}

TEST_F(EditorMouse, CaretPlacementAtPositions) {
    open("<p>foo bar</p><p>baz</p>");
    caret(0, 2);
    size_t notified = host->typing_states.size();
    // The caret's own position changes nothing: no style pick, no notification.
    host->move_caret_to(at(0, 2));
    EXPECT_EQ(host->typing_states.size(), notified);
    host->move_caret_to(at(1, 1));
    EXPECT_EQ(host->selection().caret(), at(1, 1));
    EXPECT_EQ(host->typing_states.size(), notified + 1);
    // A position that is not a caret position goes to the next one.
    host->move_caret_to(at(1, -1));
    EXPECT_EQ(host->selection().caret(), at(1, 0));

    // move_caret: the anchor at the first, the caret at the second; an invalid second gives a
    // collapsed caret at the first.
    host->move_caret(at(0, 1), at(0, 5));
    EXPECT_EQ(host->selection().anchor(), at(0, 1));
    EXPECT_EQ(host->selection().caret(), at(0, 5));
    host->move_caret(at(0, 3), bookmark());
    EXPECT_EQ(host->selection().caret(), at(0, 3));
    EXPECT_EQ(host->selection().mode, 0);
    EXPECT_EQ(host->check_document(), tool::string());
}

TEST_F(EditorMouse, TheDropCaretFollowsADragOverTheView) {
    open("<p>foo bar baz</p>");
    select(0, 1, 0, 6);
    editor_selection& s = host->selection();
    // Over its own selection the drop caret shows at the selection's end.
    ASSERT_TRUE(host->track_drop(true, point_of(0, 3).x, point_of(0, 3).y));
    EXPECT_TRUE(s.drop_caret_shown());
    EXPECT_EQ(s.drop_position, at(0, 6));
    // From elsewhere it shows where the drop would go.
    ASSERT_TRUE(host->track_drop(false, point_of(0, 3).x, point_of(0, 3).y));
    EXPECT_EQ(s.drop_position, at(0, 3));
    ASSERT_TRUE(host->track_drop(true, point_of(0, 9).x, point_of(0, 9).y));
    EXPECT_EQ(s.drop_position, at(0, 9));
    // Never outside the client rectangle or over a view that is not editable.
    s.clear_drop_caret();
    EXPECT_FALSE(host->track_drop(true, -5, 10));
    EXPECT_FALSE(host->track_drop(true, 400, 10));
    host->drop_undo_stack();
    EXPECT_FALSE(host->track_drop(true, point_of(0, 3).x, point_of(0, 3).y));
    EXPECT_FALSE(s.drop_caret_shown());
}

TEST_F(EditorMouse, RulersSelectWholeRowsAndColumns) {
    open(editor_fixture::three_by_three_table);
    rubric::table* t = table_of(0);
    ASSERT_NE(t, nullptr);
    editor_selection& s = host->selection();
    gool::range rows, columns;
    host->select_table_rows(t, 1, false);
    ASSERT_TRUE(s.cell_ranges(rows, columns));
    EXPECT_EQ(rows, gool::range(1, 1));
    EXPECT_EQ(columns, gool::range(0, 2));
    host->select_table_rows(t, 2, true);
    ASSERT_TRUE(s.cell_ranges(rows, columns));
    EXPECT_EQ(rows, gool::range(1, 2));
    host->select_table_columns(t, 0, false);
    ASSERT_TRUE(s.cell_ranges(rows, columns));
    EXPECT_EQ(rows, gool::range(0, 2));
    EXPECT_EQ(columns, gool::range(0, 0));
    host->select_table_columns(t, 2, true);
    ASSERT_TRUE(s.cell_ranges(rows, columns));
    EXPECT_EQ(columns, gool::range(0, 2));
}

TEST_F(EditorMouse, WithoutADocumentEveryHandlerAnswersFalse) {
    editor_test_host bare(100, 100);
    for (int code : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_FALSE(bare.on_mouse(code, 1, 0, gool::point(5, 5))) << code;
    bare.drop_undo_stack();
    EXPECT_FALSE(bare.on_mouse(html::MOUSE_MOVE, 0, 0, gool::point(5, 5)));
    EXPECT_FALSE(bare.track_drop(false, 5, 5));
}

} // namespace
