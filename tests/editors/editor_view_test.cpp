// The editor view's defaults and its style sheet: the base view loads nothing, and a picture's
// URL reaches the view's resource request once.
#include "core/tool_symbol.h"
#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "graphics/image_surfaces.h"
#include "graphics/system_colors.h"
#include "net/html_request.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/engine_environment.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The tag table the sheets' selectors read is filled at attach.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using requesting_view = recording_editor_view;

void set_sheet(editor_view& view, const char16_t* text) {
    std::u16string t(text);
    view.set_style_sheet_text(tool::slice<char16_t>(t.data(), int(t.size())), "");
}

TEST(EditorView, Defaults) {
    requesting_view view;
    EXPECT_TRUE(view.is_editable());
    EXPECT_FALSE(view.is_plain_text());
    EXPECT_EQ(view.blank_document_text(), "<HTML><BODY>&nbsp;</BODY></HTML>");
    rubric::style* d = view.default_style();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->chars.font_family, "Verdana");
    html::size_value ten;
    ten.set(10, html::unit_pt);
    EXPECT_EQ(d->chars.font_size, ten);
    EXPECT_EQ(view.selection_background(), 0xFF00000Du);
    view.drop_undo_stack();
    EXPECT_FALSE(view.is_editable());
    EXPECT_FALSE(view.editor_view::request_resource("a.png", resource_image, 0));
}

TEST(EditorView, PictureUrlIsRequestedOncePerDeclaration) {
    requesting_view view;
    set_sheet(view, u"p { background-image: url(a\\b.png) }");
    ASSERT_EQ(view.requests.size(), 1u);
    EXPECT_EQ(view.requests[0], "a/b.png 1 0");

    // A URL the sheet knows is asked for again by a later declaration, once.
    view.requests.clear();
    set_sheet(view, u"p { background-image: url(c.png) } b { background: url(c.png) }");
    EXPECT_EQ(view.requests.size(), 2u);

    // Replacing the sheet drops the old rules.
    EXPECT_EQ(view.style_sheet().rules().size(), 2);
}

} // namespace

namespace {

using rubric::bookmark;

// A view over a document whose body holds paragraphs and whose edges give it an extent of
// 800 x 500 before its content is measured.
class EditorViewHost : public ::testing::Test {
protected:
    void SetUp() override {
        // The sheet's "body" is the rich tag (the table is entered at attach).
        ASSERT_STREQ(rubric::tag_table[rubric::rich_body], "BODY");
        ASSERT_EQ(tool::tag_code_of("body"), int(rubric::rich_body));
        doc = new rubric::document(&view, "");
        doc->ensure_body();
        set_sheet(view, u"body { margin: 250px 400px; padding: 0 }");
        view.set_document(doc);
        view.set_viewport_size(200, 100);
        view.invalidations.clear();
        view.scrolls.clear();
    }

    recording_editor_view view;
    tool::handle<rubric::document> doc;
};

TEST_F(EditorViewHost, InvalidateAllCoversTheViewportOnlyWhenItHasAnArea) {
    view.invalidate_all();
    ASSERT_EQ(view.invalidations.size(), 1u);
    EXPECT_EQ(view.invalidations[0], gool::rect(0, 0, 199, 99));
    view.set_viewport_size(0, 100);
    view.invalidations.clear();
    view.invalidate_all();
    EXPECT_TRUE(view.invalidations.empty());
    EXPECT_EQ(view.client_rect(), gool::rect(0, 0, -1, 99));
}

TEST_F(EditorViewHost, ScrollingStaysInsideTheExtent) {
    EXPECT_EQ(doc->extent(), gool::size(800, 500));
    EXPECT_TRUE(view.set_scroll_position(1000, -5));
    EXPECT_EQ(view.scroll_position(), gool::point(600, 0));
    ASSERT_FALSE(view.scrolls.empty());
    EXPECT_EQ(view.scrolls.back().extent, gool::size(800, 500));
    EXPECT_FALSE(view.set_scroll_position(600, 0)); // told again, but not moved

    struct {
        int code, position, expected;
    } cases[] = {
        {1, 0, 400},   // end: extent - viewport
        {5, 0, 300},   // page minus
        {2, 0, 310},   // a tenth of the viewport
        {3, 0, 300},   // minus a tenth
        {4, 0, 400},   // page plus
        {6, 123, 123}, // a position
        {0, 0, 0},     // home
        {9, 50, 0},    // unknown: unchanged
    };
    for (const auto& c : cases) {
        (void)view.scroll_by_code(true, c.code, c.position);
        EXPECT_EQ(view.scroll_position().y, c.expected) << "code " << c.code;
    }
    EXPECT_EQ(view.to_view_rect(gool::rect(600, 10, 610, 20)), gool::rect(0, 10, 10, 20));
    EXPECT_EQ(view.to_document_point(gool::point(1, 2)), gool::point(601, 2));

    // A rectangle below the viewport scrolls into it with 10 pixels round it.
    EXPECT_TRUE(view.ensure_visible(gool::rect(600, 300, 610, 320)));
    EXPECT_EQ(view.scroll_position().y, 330 - 100);
}

TEST_F(EditorViewHost, ScrollingCasesOfAView95PixelsHigh) {
    view.set_viewport_size(200, 95);
    struct {
        const char* what;
        int start;
        int expected;
    } cases[] = {
        {"step plus", 100, 109},        {"step minus", 100, 91},    {"rectangle 3 below", 100, 113},
        {"rectangle inside", 100, 100}, {"drag 20 above", 100, 60}, {"drag 20 below", 100, 140},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(view.set_scroll_position(0, c.start) || view.scroll_position().y == c.start);
        std::string what = c.what;
        bool answer = true;
        if (what == "step plus") answer = view.scroll_by_code(true, 2, 0);
        if (what == "step minus") answer = view.scroll_by_code(true, 3, 0);
        // A rectangle whose bottom lies 3 pixels past the viewport.
        if (what == "rectangle 3 below")
            answer = view.ensure_visible(gool::rect(10, c.start + 80, 20, c.start + 95 + 3));
        if (what == "rectangle inside")
            answer = view.ensure_visible(gool::rect(10, c.start + 20, 20, c.start + 40));
        if (what == "drag 20 above") answer = view.auto_scroll(7, 1, 50, -20);
        if (what == "drag 20 below") answer = view.auto_scroll(7, 1, 50, 95 + 20);
        EXPECT_TRUE(answer) << c.what;
        EXPECT_EQ(view.scroll_position().y, c.expected) << c.what;
    }
    // Horizontal overshoot counts once; a small document stays at (0, 0).
    ASSERT_TRUE(view.set_scroll_position(100, 0) || view.scroll_position().x == 100);
    EXPECT_TRUE(view.auto_scroll(7, 1, -20, 10));
    EXPECT_EQ(view.scroll_position().x, 80);
    set_sheet(view, u"body { margin: 0; padding: 0 }");
    doc->root()->reset_layout(true);
    view.relayout();
    EXPECT_FALSE(view.set_scroll_position(50, 50));
    EXPECT_EQ(view.scroll_position(), gool::point(0, 0));
}

TEST_F(EditorViewHost, TimersBlinkOnlyAFocusedEditableView) {
    view.selection().caret_state = 2;
    EXPECT_FALSE(view.on_timer(0)); // not focused
    EXPECT_EQ(view.selection().caret_state, 2);
    EXPECT_TRUE(view.on_timer(4)); // the delayed relayout runs without the focus
    EXPECT_EQ(view.undo_states, std::vector<int>{1});
    EXPECT_FALSE(view.invalidations.empty());
    EXPECT_FALSE(view.on_timer(7));

    ASSERT_TRUE(view.on_focus(true, false));
    view.invalidations.clear();
    EXPECT_TRUE(view.on_timer(0));
    EXPECT_EQ(view.selection().caret_state, 1);
    EXPECT_EQ(view.invalidations.size(), 1u);
    EXPECT_TRUE(view.on_timer(0));
    EXPECT_EQ(view.selection().caret_state, 2);
    view.selection().caret_state = 0;
    EXPECT_TRUE(view.on_timer(0));
    EXPECT_EQ(view.selection().caret_state, 0);

    recording_editor_view empty;
    EXPECT_FALSE(empty.on_timer(4));
    EXPECT_FALSE(empty.on_focus(true, false));
}

TEST_F(EditorViewHost, FocusPutsTheCaretAtTheStartAndRepaintsTheSelection) {
    ASSERT_TRUE(view.on_focus(true, false));
    EXPECT_TRUE(view.has_focus());
    bookmark caret = view.selection().caret();
    EXPECT_EQ(caret.get_node(), doc->root()->child(0));
    EXPECT_EQ(caret.position, 0);
    EXPECT_EQ(view.selection().caret_state, 2);
    ASSERT_FALSE(view.timers.empty());
    EXPECT_EQ(view.timers.front().id, 0);
    EXPECT_GT(view.timers.front().period, 0);
    // The caret at the start is brought into view (the body's margins put it outside the
    // viewport), which repaints the view; then, without repaint-all, the band of its node.
    ASSERT_FALSE(view.invalidations.empty());
    EXPECT_NE(view.invalidations.back(), gool::rect(0, 0, 199, 99));
    gool::rect shown = view.to_view_rect(view.selection().caret_box);
    EXPECT_TRUE(gool::rect(0, 0, 199, 99).contains(gool::point(shown.left, shown.top)));

    view.invalidations.clear();
    view.timers.clear();
    view.selection().drop_state = 1;
    ASSERT_TRUE(view.on_focus(false, true));
    EXPECT_FALSE(view.has_focus());
    EXPECT_TRUE(view.selection().suspended);
    EXPECT_FALSE(view.selection().drop_caret_shown());
    ASSERT_EQ(view.timers.size(), 1u);
    EXPECT_EQ(view.timers[0].period, 0);
    EXPECT_EQ(view.invalidations.back(), gool::rect(0, 0, 199, 99));
}

TEST_F(EditorViewHost, AdoptingTakesTheOtherViewsDocument) {
    recording_editor_view other;
    tool::handle<rubric::document> theirs(new rubric::document(&other, ""));
    theirs->ensure_body();
    other.set_document(theirs);
    theirs->root()->width = 77;
    view.adopt_document(&other);
    EXPECT_EQ(other.document(), nullptr);
    EXPECT_EQ(view.document(), theirs.ptr());
    // Laid out anew for this view's width.
    rubric::body* root = theirs->root();
    EXPECT_EQ(root->width, 200 - root->left_edge() - root->right_edge());
    EXPECT_EQ(theirs->laid_out_box(), gool::size(200, 100));
    EXPECT_FALSE(view.invalidations.empty());
}

TEST_F(EditorViewHost, ArrivingSheetsApplyAndRelayoutUnlessBusy) {
    html::pump::request sheet("s.css", html::pump::kind_style_sheet);
    const char text[] = "p { color: red }";
    for (const char* c = text; *c; ++c)
        sheet.data.push(uint8_t(*c));
    sheet.status = 1;
    view.set_busy(true);
    EXPECT_TRUE(view.on_data_arrived(sheet));
    EXPECT_EQ(view.style_sheet().rules().size(), 1);
    EXPECT_TRUE(view.undo_states.empty());
    view.set_busy(false);
    EXPECT_TRUE(view.on_data_arrived(sheet));
    EXPECT_EQ(view.undo_states, std::vector<int>{1});

    // An image nobody asked for is not taken; a requested one fills its entry.
    html::pump::request image("http://x/p.png", html::pump::kind_image);
    EXPECT_FALSE(view.on_data_arrived(image));
    html::image_ref ref = doc->image_ref_of("http://x/p.png");
    EXPECT_EQ(view.requests.back(), "http://x/p.png 1 0");
    EXPECT_FALSE(view.on_data_arrived(image)); // no bytes: no image
    EXPECT_EQ(ref.image(), nullptr);
}

TEST_F(EditorViewHost, WidgetsInTheDocumentAreBoundAndUnbound) {
    rubric::paragraph* p = new rubric::paragraph();
    doc->root()->append_child(p);
    html::attribute_list a;
    int placed = doc->add_widget(rubric::rich_input, a);
    (void)doc->add_widget(rubric::rich_input, a); // made but never placed in a paragraph
    rubric::char_record r;
    r.set_flags(rubric::char_record::object_flag);
    (void)p->insert_char_at(0, char16_t(placed), r);
    view.set_viewport_size(1000, 100); // measuring links the object to its paragraph
    view.attach_widgets(doc);
    ASSERT_EQ(view.bound.size(), 1u);
    EXPECT_EQ(view.bound[0], doc->object_by_code(placed));
    EXPECT_TRUE(view.unbound.empty());
    view.detach_widgets();
    ASSERT_EQ(view.unbound.size(), 1u);
    EXPECT_EQ(view.unbound[0], doc->object_by_code(placed));
    view.attach_widgets(nullptr); // nothing to bind
    EXPECT_EQ(view.bound.size(), 1u);
}

TEST(EditorViewPainting, WithoutADocumentTheButtonFaceFills) {
    recording_editor_view view;
    view.set_viewport_size(4, 3);
    tool::handle<gool::dib32> pixels = fixtures::solid_dib32(4, 3, 0x00123456u);
    gool::dib_surface surface(pixels, false);
    view.paint(&surface, gool::rect(0, 0, 3, 2));
    // Colours are 0x00BBGGRR, the pixels of a DIB 0x00RRGGBB.
    uint32_t face = gool::resolve_color(0xFF00000Fu);
    uint32_t pixel = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    EXPECT_EQ(fixtures::pixel_at(*pixels, 3, 2) & 0xFFFFFFu, pixel);
    EXPECT_EQ(view.null_color(), 0xFF000000u);
    EXPECT_EQ(view.background_color(), gool::resolve_color(0xFF000005u));
    EXPECT_FALSE(view.height_follows_content());
    EXPECT_TRUE(view.shows_selection());
    int32_t handle = 5;
    EXPECT_EQ(view.cursor_at(gool::point(1, 1), handle), 0);
    EXPECT_EQ(handle, 0);
}

} // namespace

namespace {

// Three paragraphs in an editable view: carets, extension and the selection's relation to
// nodes and positions.
class EditorSelection : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(&view, "");
        doc->ensure_body();
        doc->root()->clear_children();
        for (const char16_t* text : {u"one", u"two", u"three"}) {
            rubric::paragraph* p = new rubric::paragraph();
            for (int i = 0; text[i]; ++i)
                p->insert_char_at(i, text[i], rubric::char_record());
            doc->root()->append_child(p);
        }
        view.set_document(doc);
    }
    rubric::node* para(int i) { return doc->root()->child(i); }

    recording_editor_view view;
    tool::handle<rubric::document> doc;
};

TEST_F(EditorSelection, ExtendingMakesARangeAndBackOntoTheAnchorACaret) {
    editor_selection& s = view.selection();
    s.set_caret(rubric::bookmark(para(0), 1), false);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.caret_state, 2);
    EXPECT_FALSE(view.selection_contains(false, s.caret())); // not even at the caret

    s.set_caret(rubric::bookmark(para(2), 2), true);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.anchor(), rubric::bookmark(para(0), 1)); // the old caret
    EXPECT_EQ(view.selection_start(), rubric::bookmark(para(0), 1));
    EXPECT_EQ(view.selection_end(), rubric::bookmark(para(2), 2));
    EXPECT_EQ(view.selection_ends_in(para(0)), 1);
    EXPECT_EQ(view.selection_ends_in(para(1)), 4);
    EXPECT_EQ(view.selection_ends_in(para(2)), 2);
    EXPECT_TRUE(view.selection_contains(false, rubric::bookmark(para(1), 1)));
    EXPECT_FALSE(view.selection_contains(false, rubric::bookmark(para(2), 3)));

    // Back onto the anchor: a caret again, the anchor kept.
    s.set_caret(rubric::bookmark(para(0), 1), true);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.anchor(), rubric::bookmark(para(0), 1));

    // Both ends in one paragraph.
    s.set_caret(rubric::bookmark(para(1), 0), false);
    s.set_caret(rubric::bookmark(para(1), 2), true);
    EXPECT_EQ(view.selection_ends_in(para(1)), 3);
    EXPECT_EQ(view.selection_ends_in(para(0)), 0);

    // Extending backwards orders the ends.
    s.set_caret(rubric::bookmark(para(2), 1), false);
    s.set_caret(rubric::bookmark(para(0), 2), true);
    EXPECT_EQ(view.selection_start(), rubric::bookmark(para(0), 2));
    EXPECT_EQ(view.selection_end(), rubric::bookmark(para(2), 1));
}

TEST_F(EditorSelection, InvalidPositionsAreIgnoredAndReadOnlyCaretsStayDark) {
    editor_selection& s = view.selection();
    tool::handle<rubric::paragraph> detached(new rubric::paragraph());
    s.set_caret(rubric::bookmark(detached, 0), false);
    EXPECT_TRUE(s.caret().is_empty());
    view.drop_undo_stack();
    s.set_caret(rubric::bookmark(para(0), 0), false);
    EXPECT_EQ(s.caret_state, 1);
    // A position that is no caret position moves to the one before it.
    s.set_caret(rubric::bookmark(para(0), 9), false);
    EXPECT_TRUE(s.caret().at_caret_position());
}

// A 3 x 3 table after a paragraph: cells of one table selected as a rectangle.
class EditorCellSelection : public EditorSelection {
protected:
    void SetUp() override {
        EditorSelection::SetUp();
        grid = new rubric::table();
        for (int r = 0; r < 3; ++r) {
            rubric::row* tr = new rubric::row();
            grid->append_child(tr);
            for (int c = 0; c < 3; ++c) {
                rubric::cell* td = new rubric::cell();
                td->append_child(new rubric::paragraph());
                tr->append_child(td);
            }
        }
        doc->root()->append_child(grid);
    }
    rubric::cell* cell_at(int r, int c) {
        return static_cast<rubric::cell*>(grid->child(r)->child(c));
    }
    rubric::bookmark in_cell(int r, int c) { return rubric::bookmark(cell_at(r, c)->child(0), 0); }

    rubric::table* grid = nullptr;
};

TEST_F(EditorCellSelection, EndsInTwoCellsSelectThemOnlyInAnEditableView) {
    editor_selection& s = view.selection();
    s.set_caret(in_cell(0, 2), false);
    s.set_caret(in_cell(1, 0), true);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.cell_table(), grid);
    gool::range rows, columns;
    EXPECT_FALSE(s.row_range(rows)); // two of three rows
    EXPECT_EQ(rows, gool::range(0, 1));
    EXPECT_TRUE(s.column_range(columns));
    EXPECT_EQ(columns, gool::range(0, 2));
    tool::array<rubric::cell*> cells;
    ASSERT_TRUE(s.selected_cells(cells));
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(cells[0], cell_at(0, 0));
    EXPECT_EQ(cells[5], cell_at(1, 2));
    EXPECT_EQ(view.selection_start(), cell_at(0, 0)->start_bookmark());
    EXPECT_EQ(view.selection_end(), cell_at(1, 2)->end_bookmark());
    EXPECT_TRUE(view.selection_contains(false, in_cell(1, 1)));
    EXPECT_FALSE(view.selection_contains(false, in_cell(2, 1)));
    EXPECT_EQ(view.selection_ends_in(cell_at(0, 0)->child(0)), 0); // cells paint their own mark
    tool::handle<rubric::cell_range> range(s.make_cell_range());
    ASSERT_FALSE(range.is_null());
    EXPECT_EQ(range->last_row, 1);
    EXPECT_EQ(range->owner_table.ptr(), grid);

    // A nested table's cell counts as the outer cell that holds it.
    rubric::table* inner = new rubric::table();
    rubric::row* tr = new rubric::row();
    inner->append_child(tr);
    rubric::cell* td = new rubric::cell();
    td->append_child(new rubric::paragraph());
    tr->append_child(td);
    cell_at(2, 2)->append_child(inner);
    s.set_caret(in_cell(0, 1), false);
    s.set_caret(rubric::bookmark(td->child(0), 0), true);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.cell_table(), grid);
    ASSERT_TRUE(s.cell_ranges(rows, columns));
    EXPECT_EQ(rows, gool::range(0, 2));
    EXPECT_EQ(columns, gool::range(1, 2));

    // Without an undo stack the same gesture stays a character range.
    view.drop_undo_stack();
    s.set_caret(in_cell(0, 2), false);
    s.set_caret(in_cell(1, 0), true);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.cell_table(), nullptr);
}

TEST_F(EditorCellSelection, SelectingCellsClampsToTheGrid) {
    editor_selection& s = view.selection();
    s.set_caret(rubric::bookmark(para(0), 1), false);
    s.select_cells(grid, -5, 99, 2, 1);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.first_row, 0);
    EXPECT_EQ(s.last_row, 2);
    EXPECT_EQ(s.first_col, 2);
    EXPECT_EQ(s.last_col, 1);
    gool::range columns;
    EXPECT_FALSE(s.column_range(columns));
    EXPECT_EQ(columns, gool::range(1, 2));
    EXPECT_EQ(s.caret(), rubric::bookmark(para(0), 1)); // the bookmarks stay

    // A cell spanning one column past the selection is not selected; its neighbour is.
    cell_at(1, 0)->col_span = 3;
    s.select_cells(grid, 0, 2, 0, 1);
    EXPECT_FALSE(s.is_cell_selected(cell_at(1, 0)));
    EXPECT_TRUE(s.is_cell_selected(cell_at(0, 1)));
    EXPECT_FALSE(s.is_cell_selected(cell_at(0, 2)));

    // With no anchored cell in the rectangle the table's own ends stand for it.
    s.select_cells(grid, 1, 1, 0, 0);
    tool::array<rubric::cell*> cells;
    ASSERT_TRUE(s.selected_cells(cells));
    EXPECT_TRUE(cells.is_empty());
    EXPECT_EQ(view.selection_start(), grid->start_bookmark());
    EXPECT_EQ(view.selection_end(), grid->end_bookmark());

    s.clear();
    EXPECT_EQ(s.cell_table(), nullptr);
    EXPECT_FALSE(s.selected_cells(cells));
}

// The caret drawn by the node it stands in, over a laid-out document in the test face.
class CaretDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(&view, "");
        doc->ensure_body();
        doc->root()->clear_children();
        set_sheet(view, u"body, p { margin: 0; padding: 0; font-family: \"Vantle Test Box\"; "
                        u"font-size: 20px }");
        empty = new rubric::paragraph();
        doc->root()->append_child(empty);
        text = new rubric::paragraph();
        for (char16_t c : std::u16string(u"ab"))
            text->insert_char_at(text->char_count(), c, rubric::char_record());
        pic = new rubric::picture();
        html::attribute_list size;
        size.set(html::attr_width, tool::ustring(u"30"));
        size.set(html::attr_height, tool::ustring(u"20"));
        pic->set_attributes(size);
        rubric::char_record object;
        object.set_flags(rubric::char_record::object_flag);
        text->insert_char_at(text->char_count(), char16_t(doc->add_object(pic)), object);
        doc->root()->append_child(text);
        view.set_document(doc);
        view.set_viewport_size(200, 100);
        ASSERT_TRUE(view.on_focus(true, false)); // the caret shows in a focused view
    }
    tool::handle<gool::dib32> painted() {
        tool::handle<gool::dib32> out = fixtures::solid_dib32(200, 100, 0x00FFFFFFu);
        gool::dib_surface surface(out, false);
        view.paint(&surface, gool::rect(0, 0, 199, 99));
        return out;
    }
    // The pixels a caret or drop caret changes: the painting against one with neither.
    int caret_pixels() {
        tool::handle<gool::dib32> with = painted();
        editor_selection& s = view.selection();
        int32_t state = s.caret_state, drop = s.drop_state;
        s.caret_state = 1;
        s.drop_state = no_drop_caret;
        tool::handle<gool::dib32> without = painted();
        s.caret_state = state;
        s.drop_state = drop;
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (fixtures::pixel_at(*with, x, y) != fixtures::pixel_at(*without, x, y)) ++n;
        return n;
    }

    recording_editor_view view;
    tool::handle<rubric::document> doc;
    rubric::paragraph* empty = nullptr;
    rubric::paragraph* text = nullptr;
    rubric::picture* pic = nullptr;
};

TEST_F(CaretDisplay, AnEmptyParagraphsCaretRepaintsTwoColumns) {
    editor_selection& s = view.selection();
    view.invalidations.clear();
    s.set_caret(rubric::bookmark(empty, 0), false);
    ASSERT_FALSE(view.invalidations.empty());
    gool::rect r = view.invalidations.back();
    EXPECT_EQ(r.right - r.left + 1, 2);
    EXPECT_EQ(s.caret_box, empty->char_box_in_document(0));
    // The caret is one inverted column the height of the line.
    EXPECT_EQ(caret_pixels(), s.caret_box.bottom - s.caret_box.top + 1);
}

TEST_F(CaretDisplay, LeavingAPictureRepaintsItsFrame) {
    editor_selection& s = view.selection();
    s.set_caret(rubric::bookmark(text, 2), false); // on the picture's character
    view.invalidations.clear();
    s.set_caret(rubric::bookmark(text, 0), false);
    gool::point o = pic->document_origin();
    gool::rect frame(o.x - 10, o.y - 10, o.x + pic->width - 1 + 10, o.y + pic->height - 1 + 10);
    bool found = false;
    for (const gool::rect& r : view.invalidations)
        found = found || r == view.to_view_rect(frame);
    EXPECT_TRUE(found);
}

TEST_F(CaretDisplay, NoCaretInCellModeReadOnlyOrUnderADropCaret) {
    editor_selection& s = view.selection();
    s.set_caret(rubric::bookmark(text, 1), false);
    int column = s.caret_box.bottom - s.caret_box.top + 1;
    ASSERT_GT(column, 0);
    EXPECT_EQ(caret_pixels(), column);

    // A drop caret replaces the caret; clearing it alone repaints nothing.
    s.set_drop_caret(rubric::bookmark(text, 0));
    EXPECT_EQ(s.drop_box, text->char_box_in_document(0));
    EXPECT_EQ(caret_pixels(), s.drop_box.bottom - s.drop_box.top + 1);
    tool::handle<gool::dib32> with_drop = painted();
    s.caret_state = 1;
    bool same = true;
    tool::handle<gool::dib32> dark = painted();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            same = same && fixtures::pixel_at(*with_drop, x, y) == fixtures::pixel_at(*dark, x, y);
    EXPECT_TRUE(same); // the caret's phase does not show under the drop caret
    s.caret_state = 2;
    view.invalidations.clear();
    s.clear_drop_caret();
    EXPECT_TRUE(view.invalidations.empty());
    EXPECT_EQ(caret_pixels(), column);

    // Cell mode, suspended, read-only.
    s.mode = 2;
    EXPECT_EQ(caret_pixels(), 0);
    s.mode = 0;
    s.suspend(true);
    EXPECT_EQ(caret_pixels(), 0);
    s.suspend(false);
    view.drop_undo_stack();
    EXPECT_EQ(caret_pixels(), 0);
}

} // namespace
