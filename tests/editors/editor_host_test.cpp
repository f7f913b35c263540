// The editor test host over a fixture document: pictures for a person after the document is
// laid out, with the caret in a word, with a picture's frame and scrolled by a page, checked
// by regions; and an events file replayed step by step on the manual clock.
#include "tests/support/editor_test_host.h"

#include "dom/html_tags.h"
#include "graphics/pixel_ops.h"
#include "graphics/system_colors.h"
#include "tests/richdoc/rich_tree_builders.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;
using rubric::paragraph;

constexpr int width = 320, height = 200;

class EditorHost : public ::testing::Test {
protected:
    void SetUp() override {
        host.reset(new editor_test_host(width, height));
        std::u16string sheet(u"body { margin: 0; padding: 10px; font-family: \"Vantle Test Box\"; "
                             u"font-size: 20px } p { margin: 0 0 10px 0; padding: 0; "
                             u"font-family: \"Vantle Test Box\"; font-size: 20px }");
        host->set_style_sheet_text(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "");
        doc = new rubric::document(host.get(), "");
        doc->ensure_body();
        doc->root()->clear_children();
        first = add(u"The first paragraph of words");
        with_picture = add(u"A picture ");
        pic = new rubric::picture();
        html::attribute_list size;
        size.set(html::attr_width, tool::ustring(u"60"));
        size.set(html::attr_height, tool::ustring(u"40"));
        pic->set_attributes(size);
        rubric::char_record object;
        object.set_flags(rubric::char_record::object_flag);
        with_picture->insert_char_at(with_picture->char_count(), char16_t(doc->add_object(pic)),
                                     object);
        for (int i = 0; i < 12; ++i)
            add(u"more lines below");
        host->set_document(doc);
        host->set_viewport_size(width, height);
        ASSERT_TRUE(host->on_focus(true, false));
    }
    paragraph* add(const char16_t* text) {
        paragraph* p = rich_test::make_paragraph(text);
        p->tag = rubric::rich_p;
        doc->root()->append_child(p);
        return p;
    }
    uint32_t at(int x, int y) {
        gool::dib32& image = host->paint_image();
        return gool::load_pixel(image.row(y) + x * 4) & 0xFFFFFFu;
    }
    int count_in(const gool::rect& r, uint32_t pixel) {
        gool::dib32& image = host->paint_image();
        int n = 0;
        for (int y = r.top < 0 ? 0 : r.top; y <= r.bottom && y < height; ++y)
            for (int x = r.left < 0 ? 0 : r.left; x <= r.right && x < width; ++x)
                if ((gool::load_pixel(image.row(y) + x * 4) & 0xFFFFFFu) == pixel) ++n;
        return n;
    }

    std::unique_ptr<editor_test_host> host;
    tool::handle<rubric::document> doc;
    paragraph* first = nullptr;
    paragraph* with_picture = nullptr;
    rubric::picture* pic = nullptr;
};

TEST_F(EditorHost, PicturesOfTheDocumentTheCaretTheFrameAndAPageDown) {
    ASSERT_TRUE(host->write_png("editor_host_loaded.png"));
    // The first word's boxes stand at the body's padding.
    EXPECT_EQ(at(12, 15), 0u);
    EXPECT_EQ(at(5, 5), 0xFFFFFFu);

    // The caret in the second word.
    host->selection().set_caret(bookmark(first, 4), false);
    gool::rect caret = host->to_view_rect(host->selection().caret_box);
    ASSERT_TRUE(host->write_png("editor_host_caret.png"));
    EXPECT_EQ(host->selection().caret_state, 2);
    // The caret inverts the first column of the character's box, and only in its drawn phase.
    EXPECT_EQ(at(caret.left, caret.top + 2), 0xFFFFFFu);
    EXPECT_EQ(at(caret.left + 1, caret.top + 2), 0u);
    host->selection().caret_state = 1;
    EXPECT_EQ(at(caret.left, caret.top + 2), 0u);
    host->selection().caret_state = 2;

    // On the picture's character the picture gets its hatched frame.
    host->selection().set_caret(bookmark(with_picture, with_picture->char_count() - 1), false);
    ASSERT_EQ(host->caret_context() & 1, 1);
    ASSERT_TRUE(host->write_png("editor_host_frame.png"));
    gool::rect box = host->to_view_rect(pic->content_box_in_document());
    uint32_t highlight = gool::resolve_color(0xFF00000Du) & 0xFFFFFFu;
    gool::rect band(box.left - 4, box.top - 4, box.right + 4, box.top - 1);
    int framed = count_in(band, highlight) + count_in(band, ((highlight & 0xFF) << 16) |
                                                                (highlight & 0xFF00) |
                                                                ((highlight >> 16) & 0xFF));
    // A quarter of each row of the band is hatched, over its rows above the box.
    EXPECT_GT(framed, (box.right - box.left + 1) / 2);
    EXPECT_EQ(
        count_in(gool::rect(box.left - 20, box.top - 20, box.right + 20, box.top - 8), highlight),
        0);

    // A page down: the document moves up by the viewport less a tenth.
    host->selection().set_caret(bookmark(first, 0), false);
    ASSERT_TRUE(host->scroll_by_code(true, 4, 0));
    gool::point scrolled = host->scroll_position();
    EXPECT_GT(scrolled.y, 0);
    ASSERT_TRUE(host->write_png("editor_host_page_down.png"));
    rubric::node* visible = nullptr;
    for (int i = 0; i < doc->root()->child_count() && !visible; ++i) {
        rubric::node* p = doc->root()->child(i);
        if (p->document_origin().y >= scrolled.y) visible = p;
    }
    ASSERT_NE(visible, nullptr);
    int top = visible->document_origin().y - scrolled.y;
    EXPECT_EQ(at(12, top + 5), 0u); // its first letter
}

TEST_F(EditorHost, AnEventsFileIsReplayedStepByStep) {
    host->selection().set_caret(bookmark(first, 2), false);
    ASSERT_EQ(host->selection().caret_state, 2);
    int32_t blink = 0;
    for (const auto& t : host->running)
        if (t.id == 0) blink = t.period;
    ASSERT_GT(blink, 0);
    std::string events = "move 20 20\n# a comment\nwait " + std::to_string(blink) +
                         "\nshot editor_host_blink.png\nkey a\nwait " + std::to_string(blink) +
                         "\n";
    std::string error;
    ASSERT_TRUE(host->replay(events, "editor_host_step", error)) << error;
    ASSERT_EQ(host->written.size(), 5u); // four steps and the shot
    EXPECT_NE(host->written[2].find("editor_host_blink.png"), std::string::npos);
    // Two blinks: dark, then drawn again.
    EXPECT_EQ(host->selection().caret_state, 2);
    EXPECT_EQ(host->mouse, gool::point(20, 20));

    EXPECT_FALSE(host->replay("jump 1 2\n", "editor_host_bad", error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

// The current object's attributes change as one record: the picture's width is laid out anew,
// undone and redone through the stack with the selection restored and the document sound after
// each step; an inline element (the link) changes the same way.
TEST_F(EditorHost, ACurrentObjectsAttributesChangeUndoably) {
    bookmark on_picture(with_picture, with_picture->char_count() - 1);
    host->selection().set_caret(on_picture, false);
    tool::array<tool::string> names;
    ASSERT_EQ(host->current_object_names(names), 3);
    ASSERT_STRCASEEQ(names[2].c_str(), "img");
    int before = pic->width;
    ASSERT_GT(before, 0);
    rubric::undo_stack& history = *host->undo_history();

    html::attribute_list wider;
    wider.set(html::attr_width, tool::ustring(u"100"));
    wider.set(html::attr_height, tool::ustring(u"40"));
    host->set_current_object_attributes(3, wider); // past the end: nothing
    EXPECT_EQ(history.count(), 0);
    host->set_current_object_attributes(2, wider);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(pic->width, before + 40);
    EXPECT_EQ(host->check_document(), tool::string());

    host->selection().set_caret(bookmark(first, 0), false);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(pic->attributes.value_or_empty(html::attr_width), tool::ustring(u"60"));
    EXPECT_EQ(pic->width, before);
    EXPECT_EQ(host->selection().caret(), on_picture);
    EXPECT_EQ(host->check_document(), tool::string());

    host->selection().set_caret(bookmark(first, 0), false);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(pic->attributes.value_or_empty(html::attr_width), tool::ustring(u"100"));
    EXPECT_EQ(pic->width, before + 40);
    EXPECT_EQ(host->selection().caret(), on_picture);
    EXPECT_EQ(host->check_document(), tool::string());
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(pic->width, before);

    // A link's address: the inline element is named by its id.
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"a.html"));
    rubric::char_record linked;
    linked.push_element(uint16_t(doc->add_inline_element(rubric::rich_a, href)));
    first->insert_char_at(1, u'x', linked);
    host->refresh();
    host->selection().set_caret(bookmark(first, 1), false);
    ASSERT_EQ(host->current_object_names(names), 3);
    ASSERT_STRCASEEQ(names[2].c_str(), "a");
    html::attribute_list other;
    other.set(html::attr_href, tool::ustring(u"b.html"));
    host->set_current_object_attributes(2, other);
    html::attribute_list read;
    ASSERT_TRUE(host->current_object_attributes(2, read));
    EXPECT_EQ(read.value_or_empty(html::attr_href), tool::ustring(u"b.html"));
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(host->current_object_attributes(2, read));
    EXPECT_EQ(read.value_or_empty(html::attr_href), tool::ustring(u"a.html"));
    EXPECT_EQ(host->check_document(), tool::string());
    ASSERT_TRUE(history.redo());
    ASSERT_TRUE(host->current_object_attributes(2, read));
    EXPECT_EQ(read.value_or_empty(html::attr_href), tool::ustring(u"b.html"));

    // A read-only view changes nothing.
    int records = history.count();
    host->drop_undo_stack();
    host->set_current_object_attributes(2, href);
    ASSERT_TRUE(host->current_object_attributes(2, read));
    EXPECT_EQ(read.value_or_empty(html::attr_href), tool::ustring(u"b.html"));
    EXPECT_GT(records, 0);
}

} // namespace
