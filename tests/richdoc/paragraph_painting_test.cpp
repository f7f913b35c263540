// Painting a laid-out rich document: run backgrounds, decoration lines, an unbound widget's
// placeholder and a sample page (a heading, a list, bold, a link, a float with text round it)
// written to a PNG for a person to look at, checked by regions.
#include "richdoc/rich_document.h"

#include "dom/html_tags.h"
#include "graphics/image_surfaces.h"
#include "graphics/system_colors.h"
#include "richdoc/rich_sheet_parser.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/richdoc/rich_pictures.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixtures::pixel_at;
using rubric::char_record;
using rubric::paragraph;

constexpr uint32_t white = 0x00FFFFFFu;

// The pixel (0x00RRGGBB) of a colour in the 0x00BBGGRR form of character records and
// placeholders; sheet colours are given below as the pixels their "#RRGGBB" texts make.
uint32_t pixel_of(uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

class RichPainting : public ::testing::Test {
protected:
    void SetUp() override {
        target = fixtures::solid_dib32(width, height, white);
        doc = new rubric::document(&view, "");
        view.set_document(doc);
        doc->ensure_body();
        doc->root()->clear_children();
    }
    void sheet(const char16_t* extra) {
        std::u16string t(u"body { margin: 0; padding: 10px; font-family: \"Vantle Test Box\"; "
                         u"font-size: 20px } p, h1, li { margin: 0 0 10px 0; padding: 0; "
                         u"font-family: \"Vantle Test Box\"; font-size: 20px } ");
        t += extra;
        view.set_style_sheet_text(tool::slice<char16_t>(t.data(), int(t.size())), "");
    }
    paragraph* add(rubric::element* parent, const char16_t* text, uint32_t tag,
                   char_record record = char_record()) {
        paragraph* p = new paragraph();
        p->tag = tag;
        append(p, text, record);
        parent->append_child(p);
        return p;
    }
    void append(paragraph* p, const char16_t* text, char_record record) {
        for (int i = 0; text[i]; ++i)
            p->insert_char_at(p->char_count(), text[i], record);
    }
    void paint() {
        (void)doc->layout(&surface(), width, height);
        doc->paint(&surface(), &view);
    }
    gool::dib_surface& surface() {
        if (!surface_) surface_.reset(new gool::dib_surface(target, false));
        return *surface_;
    }
    int count_in(int x1, int y1, int x2, int y2, uint32_t pixel) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if ((pixel_at(*target, x, y) & 0xFFFFFFu) == pixel) ++n;
        return n;
    }
    int inked_in(int x1, int y1, int x2, int y2) {
        return (x2 - x1 + 1) * (y2 - y1 + 1) - count_in(x1, y1, x2, y2, white);
    }
    void save(const char* name) { rich_test::save_picture(*target, width, height, name); }

    static constexpr int width = 640, height = 480;
    recording_editor_view view;
    tool::handle<gool::dib32> target;
    std::unique_ptr<gool::dib_surface> surface_;
    tool::handle<rubric::document> doc;
};

TEST_F(RichPainting, RunBackgroundsAndDecorations) {
    sheet(u"h1 { text-decoration: underline }");
    char_record marked;
    marked.words[2] = 0x00FF00u; // a green background
    paragraph* p = add(doc->root(), u"ab", rubric::rich_p, marked);
    append(p, u"cd", char_record());
    add(doc->root(), u"a b", rubric::rich_h1);
    paint();
    const paragraph::text_run& run = p->runs()[0];
    int left = 10 + run.x, top = 10 + run.top;
    // The run's first record gives the whole run its background, "cd" included; the glyph
    // boxes of the test face cover the rest.
    ASSERT_EQ(run.length, 4);
    EXPECT_GT(count_in(left, top, left + 19, top + 19, pixel_of(0x00FF00u)), 20);
    EXPECT_GT(count_in(left + 20, top, left + 39, top + 19, pixel_of(0x00FF00u)), 20);
    EXPECT_EQ(count_in(left + 40, top, left + 59, top + 19, pixel_of(0x00FF00u)), 0);
    // The underline: one row below the heading's baseline, under the space too.
    paragraph* h = static_cast<paragraph*>(doc->root()->child(1));
    ASSERT_EQ(h->runs().size(), 3u);
    const paragraph::text_run& space = h->runs()[1];
    int line_top = 10 + h->y + space.top;
    int underline_y = line_top + space.baseline + 1;
    EXPECT_EQ(inked_in(10 + space.x, underline_y, 10 + space.x + 9, underline_y), 10);
    EXPECT_EQ(inked_in(10 + space.x, line_top + 1, 10 + space.x + 9, line_top + 1), 0);
}

TEST_F(RichPainting, AnUnboundWidgetShowsItsValueOrAQuestionMark) {
    sheet(u"");
    paragraph* p = add(doc->root(), u"x", rubric::rich_p);
    html::attribute_list none;
    int code = doc->add_widget(rubric::rich_input, none);
    char_record object;
    object.set_flags(char_record::object_flag);
    p->insert_char_at(1, char16_t(code), object);
    rubric::widget* w = static_cast<rubric::widget*>(doc->object_by_code(code));
    paint();
    EXPECT_EQ(w->width, 10); // "?" in the test face, no paddings
    EXPECT_EQ(w->height, 20);
    // The frame and the "?" cover the box; beside it the page stays white.
    gool::point at = w->document_origin();
    EXPECT_EQ(count_in(at.x, at.y, at.x + 9, at.y + 19, white), 0);
    EXPECT_EQ(inked_in(at.x + 10, at.y, at.x + 40, at.y + 19), 0);

    rubric::widget unmeasured;
    EXPECT_EQ(unmeasured.min_width(), 300);
    EXPECT_EQ(unmeasured.laid_out_height(), 150);
}

TEST_F(RichPainting, ASelectionFromMidRunAndOverAnObject) {
    sheet(u"");
    paragraph* p = add(doc->root(), u"aaaa", rubric::rich_p);
    int code = doc->add_widget(rubric::rich_input, html::attribute_list());
    char_record object;
    object.set_flags(char_record::object_flag);
    p->insert_char_at(4, char16_t(code), object);
    paragraph* after = add(doc->root(), u"bb", rubric::rich_p);
    (void)doc->layout(&surface(), width, height);
    view.selection().set_caret(rubric::bookmark(p, 2), false);
    view.selection().set_caret(rubric::bookmark(after, 1), true);
    ASSERT_EQ(view.selection_ends_in(p), 1);
    doc->paint(&surface(), &view);
    save("rich_selection.png");

    uint32_t highlight = pixel_of(gool::resolve_color(0xFF00000Du));
    gool::point o = p->document_origin();
    const paragraph::text_run& run = p->runs()[0];
    ASSERT_EQ(run.length, 4);
    // The run's first two characters are not selected, the last two are.
    EXPECT_EQ(count_in(o.x + run.x, o.y + run.top, o.x + run.x + 19, o.y + run.top + 19, highlight),
              0);
    EXPECT_GT(
        count_in(o.x + run.x + 20, o.y + run.top, o.x + run.x + 39, o.y + run.top + 19, highlight),
        0);
    // The selected object is hatched over its box.
    rubric::node* w = doc->object_by_code(code);
    gool::point at = w->document_origin();
    EXPECT_GT(count_in(at.x, at.y, at.x + w->width - 1, at.y + w->height - 1, highlight), 0);
    // The second paragraph: its first character selected, the second not.
    gool::point a = after->document_origin();
    EXPECT_GT(count_in(a.x, a.y, a.x + 9, a.y + 19, highlight), 0);
    EXPECT_EQ(count_in(a.x + 10, a.y, a.x + 19, a.y + 19, highlight), 0);
}

TEST_F(RichPainting, ASamplePageByRegions) {
    sheet(u"h1 { font-size: 20px; color: #000080 } a { color: #FF0000; text-decoration: "
          u"underline } input { float: left }");
    add(doc->root(), u"A sample heading", rubric::rich_h1);
    rubric::element* list = new rubric::element(rubric::rich_ul);
    doc->root()->append_child(list);
    add(list, u"first item", rubric::rich_li);
    add(list, u"second item", rubric::rich_li);
    int bold = doc->add_inline_element_by_tag(rubric::rich_b);
    html::attribute_list href;
    href.set(html::attr_href, tool::ustring(u"a.html"));
    int link = doc->add_inline_element(rubric::rich_a, href);
    paragraph* p = add(doc->root(), u"", rubric::rich_p);
    html::attribute_list value;
    value.set(html::attr_value, tool::ustring(u"a floating widget"));
    int code = doc->add_widget(rubric::rich_input, value);
    char_record object;
    object.set_flags(char_record::object_flag);
    p->insert_char_at(0, char16_t(code), object);
    append(p, u"Text with ", char_record());
    char_record b;
    b.push_element(uint16_t(bold));
    append(p, u"bold words", b);
    append(p, u" and ", char_record());
    char_record l;
    l.push_element(uint16_t(link));
    append(p, u"a link", l);
    append(p, u" that wraps round the floating box at its side and goes on below it.",
           char_record());
    paragraph* with_picture = add(doc->root(), u"A picture ", rubric::rich_p);
    rubric::picture* pic = new rubric::picture();
    html::attribute_list size;
    size.set(html::attr_width, tool::ustring(u"60"));
    size.set(html::attr_height, tool::ustring(u"40"));
    pic->set_attributes(size);
    with_picture->insert_char_at(with_picture->char_count(), char16_t(doc->add_object(pic)),
                                 object);
    append(with_picture, u" on its line.", char_record());
    rubric::rule* hr = new rubric::rule();
    doc->root()->append_child(hr);
    paragraph* last = add(doc->root(), u"Below the rule.", rubric::rich_p);
    // A selection from the wrapped paragraph's last words into the picture's line.
    editor_selection& selection = view.selection();
    selection.set_caret(rubric::bookmark(p, p->char_count() - 10), false);
    selection.set_caret(rubric::bookmark(with_picture, 5), true);
    paint();
    save("rich_sample_page.png");

    // The selection's background covers the end of the first paragraph and the start of the
    // second, and stops there.
    uint32_t highlight = pixel_of(gool::resolve_color(0xFF00000Du) & 0xFFFFFFu);
    // (The test face's boxes leave their cells' last columns and the spaces to the background.)
    gool::point wp = with_picture->document_origin();
    const paragraph::text_run& first = with_picture->runs()[0];
    int line_bottom = wp.y + first.top + first.line_height - 1;
    EXPECT_GT(count_in(wp.x, line_bottom - 19, wp.x + 49, line_bottom, highlight), 200);
    EXPECT_EQ(count_in(wp.x + 50, line_bottom - 19, wp.x + 99, line_bottom, highlight), 0);
    const paragraph::text_run& tail = p->runs().last();
    gool::point po = p->document_origin();
    gool::rect from_start = p->char_box_in_document(p->char_count() - 10);
    EXPECT_GT(count_in(from_start.left, po.y + tail.top, po.x + tail.x + tail.width - 1,
                       po.y + tail.top + 19, highlight),
              2 * 200);
    EXPECT_EQ(count_in(po.x, po.y + tail.top, from_start.left - 1, po.y + tail.top + 19, highlight),
              0);
    gool::point lo = last->document_origin();
    EXPECT_EQ(count_in(lo.x, lo.y, lo.x + 149, lo.y + 19, highlight), 0);
    // The rule's line between them.
    gool::rect rule_box = hr->box_in_document();
    EXPECT_GT(rule_box.right - rule_box.left, 500);
    EXPECT_EQ(inked_in(rule_box.left, rule_box.top, rule_box.right, rule_box.bottom),
              (rule_box.right - rule_box.left + 1) * (rule_box.bottom - rule_box.top + 1));
    // Each list item has its bullet left of its text.
    for (int i = 0; i < 2; ++i) {
        gool::point li = list->child(i)->document_origin();
        EXPECT_GT(inked_in(li.x - 30, li.y, li.x - 11, li.y + 19), 10) << i;
        EXPECT_EQ(inked_in(li.x - 10, li.y, li.x - 1, li.y + 19), 0) << i;
    }

    // The picture's placeholder is hatched where it stands on its line.
    gool::rect pic_box = pic->content_box_in_document();
    EXPECT_EQ(pic_box.right - pic_box.left + 1, 60);
    uint32_t shadow = pixel_of(gool::resolve_color(0xFF000010u) & 0xFFFFFFu);
    EXPECT_GT(
        count_in(pic_box.left + 1, pic_box.top + 1, pic_box.right - 1, pic_box.bottom - 1, shadow),
        58 * 38 / 5);

    // The heading's text is drawn in its colour inside the body's padding.
    paragraph* heading = static_cast<paragraph*>(doc->root()->child(0));
    EXPECT_GT(count_in(10, 10, 10 + heading->width - 1, 29, 0x000080u), 50);
    // The floating widget sits at the paragraph's left, the text beside it.
    // Its placeholder shows between the glyph boxes of its text.
    rubric::node* w = doc->object_by_code(code);
    gool::point at(doc->root()->x + w->x, doc->root()->y + w->y);
    EXPECT_EQ(w->width, 170);
    EXPECT_GT(
        count_in(at.x, at.y, at.x + w->width - 1, at.y + w->height - 1, pixel_of(0x00CCFFFFu)), 20);
    ASSERT_GT(p->runs().size(), 2u);
    EXPECT_EQ(p->runs()[1].x, w->width);
    // The link's run is red and underlined.
    for (const paragraph::text_run& r : p->runs())
        if (p->chars()[r.start] == u'a' && r.length == 1 && r.start > 20) {
            gool::point o = p->document_origin();
            EXPECT_GT(count_in(o.x + r.x, o.y + r.top, o.x + r.x + r.width - 1,
                               o.y + r.top + r.line_height - 1, 0xFF0000u),
                      10);
        }
    // Nothing is drawn right of the text's widest line.
    EXPECT_EQ(inked_in(630, 0, 639, 479), 0);
}

TEST_F(RichPainting, ARuleDrawsItsSheetBorder) {
    // A rule has no content height: its line is all border, drawn though its content box is
    // empty.
    sheet(u"hr { border: 2px solid #FF0000; margin: 6px 0 }");
    add(doc->root(), u"above", rubric::rich_p);
    rubric::rule* r = new rubric::rule();
    doc->root()->append_child(r);
    add(doc->root(), u"below", rubric::rich_p);
    paint();
    save("rich_rule_border.png");
    gool::rect box = r->box_in_document();
    EXPECT_EQ(box.bottom - box.top + 1, 4);
    EXPECT_EQ(count_in(box.left, box.top, box.right, box.bottom, 0xFF0000u),
              (box.right - box.left + 1) * 4);
}

TEST_F(RichPainting, ListMarkersNumberTheItems) {
    sheet(u"ol { margin: 0; padding-left: 60px } ol.roman { list-style-type: upper-roman }");
    struct {
        const char16_t* klass;
        int marker_units[3]; // characters of each marker with its "."
    } cases[] = {
        {nullptr, {2, 2, 2}},  // "1." "2." "3."
        {u"roman", {2, 3, 4}}, // "I." "II." "III."
    };
    for (const auto& c : cases) {
        surface_.reset();
        target = fixtures::solid_dib32(width, height, white);
        doc->root()->clear_children();
        rubric::element* list = new rubric::element(rubric::rich_ol);
        if (c.klass) {
            html::attribute_list klass;
            klass.set(html::attr_class, tool::ustring(c.klass));
            list->set_attributes(klass);
        }
        doc->root()->append_child(list);
        for (const char16_t* text : {u"one", u"two", u"three"})
            add(list, text, rubric::rich_li);
        doc->root()->reset_layout(true);
        paint();
        save(c.klass ? "rich_list_roman.png" : "rich_list_decimal.png");
        for (int i = 0; i < 3; ++i) {
            gool::point li = list->child(i)->document_origin();
            int marker_left = li.x - 10 - 10 * c.marker_units[i];
            EXPECT_GT(inked_in(marker_left, li.y, marker_left + 9, li.y + 19), 20) << i;
            EXPECT_EQ(inked_in(marker_left - 10, li.y, marker_left - 1, li.y + 19), 0) << i;
            EXPECT_EQ(inked_in(li.x - 10, li.y, li.x - 1, li.y + 19), 0) << i;
        }
    }
}

} // namespace
