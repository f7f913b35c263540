// List markers over the test face (glyph boxes 9 wide in 10-pixel cells, 20 high, ascent 15):
// marker texts, the gutter of an outside marker, the right-to-left full stop, image markers,
// inside markers' room on the first line and markers cut by a print band.
#include "css/html_style.h"
#include "css/parse/css_properties.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/paragraph/list_marker_text.h"
#include "tests/layout/paint_fixtures.h"
#include "tests/layout/para_fixtures.h"
#include "tests/support/golden_images.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::block_container;
using html::para;

std::string narrow(const tool::ustring& s) {
    std::string out;
    for (int i = 0; i < s.length(); ++i)
        out += s[i] < 0x80 ? char(s[i]) : '?';
    return out;
}

TEST(ListMarkers, MarkerTexts) {
    struct text_case {
        int32_t type;
        int number;
        bool rtl;
        const char* text;
    };
    const text_case cases[] = {
        {4, 3, false, "3."},   {4, 3, true, ".3"},    {5, 3, false, "iii."}, {5, 3, true, ".iii"},
        {6, 4, false, "IV."},  {7, 28, false, "ab."}, {8, 1, false, "A."},   {8, 2, true, ".B"},
        {4, -2, false, "-2."}, {10, 1, false, ""},    {'*', 7, false, "*"},  {1, 1, false, "?"},
    };
    for (const text_case& tc : cases) {
        SCOPED_TRACE(tc.type);
        EXPECT_EQ(narrow(html::list_marker_text(tc.type, tc.number, tc.rtl)), tc.text);
    }
    EXPECT_EQ(html::list_marker_text(1, 1, false)[0], u'\u25CF');
    EXPECT_EQ(html::list_marker_text(2, 1, false)[0], u'\u25CB');
    EXPECT_EQ(html::list_marker_text(3, 1, false)[0], u'\u25A0');
}

// A record of the declarations whose family and size fields name the test face at 20 px, as
// the view reads the face of a record that an element holds without the cascade.
html::style* face_style(const char* declarations) {
    html::style* s = layout_test::para_style(declarations);
    s->chars.font_family = html::intern_font_family(tool::string("Vantle Test Box"));
    s->chars.font_size.primary = html::length_value(html::unit_pt, 15000);
    return s;
}

// An OL of items in the test face, each holding one laid-out paragraph "x".
struct list_fixture {
    explicit list_fixture(const char* item_css, int items = 3) {
        list = new block_container(html::tag_ol);
        tool::array<para*> paras;
        for (int i = 0; i < items; ++i) {
            block_container* li = new block_container(html::tag_li);
            list->append_child(li);
            paras.push(layout_test::make_para(li, "", u"x"));
        }
        // Adding children drops an element's style: the test's records go on last.
        list->style = face_style("");
        for (int i = 0; i < items; ++i) {
            block_container* li = item(i);
            paras[i]->style = face_style("");
            html::style* s = face_style(item_css);
            s->rect.display = html::display_list_item;
            s->chars.color = layout_test::engine_black;
            li->style = s;
            layout_test::lay_out(view, paras[i], 100);
            li->content_size = gool::size(100, 20);
            li->content_origin = gool::point(0, 20 * i);
        }
    }
    block_container* item(int i) { return static_cast<block_container*>(list->children[i].ptr()); }

    html::recording_view view;
    tool::handle<block_container> list;
};

// Zero margins and paddings still give a 10-pixel gutter; the outside text marker ends half
// an ascent (7) before the content's left edge: "1." covers [50 - 27, 50 - 7).
TEST(ListMarkers, OutsideDecimalMarker) {
    list_fixture f("");
    for (int i = 0; i < 3; ++i)
        f.item(i)->style->para.list_style_type = 4;
    layout_test::canvas c(120, 40);
    f.item(0)->draw_list_marker(&f.view, *c.surface, gool::point(50, 10),
                                f.item(0)->border_box(&f.view) + gool::point(50, 10));
    EXPECT_TRUE(c.write("list_marker_decimal.png"));
    EXPECT_EQ(c.rgb(22, 15), layout_test::rgb_white);
    EXPECT_EQ(c.rgb(23, 10), layout_test::rgb_black); // "1" from its cell's top
    EXPECT_EQ(c.rgb(31, 29), layout_test::rgb_black);
    EXPECT_EQ(c.rgb(33, 15), layout_test::rgb_black); // "."
    EXPECT_EQ(c.rgb(42, 15), layout_test::rgb_white);
    EXPECT_EQ(c.count(layout_test::rgb_black, 43, 0, 119, 39), 0);
}

// Right to left, the third item of a decimal list shows ".3", starting half an ascent right
// of the content box.
TEST(ListMarkers, RightToLeftFullStopFirst) {
    list_fixture f("direction: rtl");
    for (int i = 0; i < 3; ++i)
        f.item(i)->style->para.list_style_type = 4;
    layout_test::canvas c(200, 40);
    f.item(2)->draw_list_marker(&f.view, *c.surface, gool::point(10, 10),
                                f.item(2)->border_box(&f.view) + gool::point(10, 10));
    // Content right is 109: the marker's cells start at 109 + 7.
    EXPECT_EQ(c.count(layout_test::rgb_black, 0, 0, 115, 39), 0);
    EXPECT_EQ(c.rgb(116, 15), layout_test::rgb_black);
    EXPECT_EQ(c.rgb(126, 15), layout_test::rgb_black);
    EXPECT_EQ(c.rgb(136, 15), layout_test::rgb_white);
}

// An outside image marker is centred in the gutter and in the first line; an image in the
// vector canvas's form (its fourth bytes alpha) is drawn with its transparency turned back.
TEST(ListMarkers, ImageMarkerCentredInTheGutter) {
    for (bool canvas_form : {false, true}) {
        SCOPED_TRACE(canvas_form ? "canvas form" : "plain");
        list_fixture f("", 1);
        tool::handle<gool::dib32> dot(new gool::dib32(6, 6));
        dot->fill_rect(gool::rect(0, 0, 5, 5), layout_test::engine_red);
        if (canvas_form) {
            gool::set_alpha_byte(*dot, 255);
            dot->canvas_form = true;
        }
        html::image_table table;
        table.push(html::image_entry());
        html::image_ref ref(&table, 0);
        ref.set_image(dot.ptr());
        f.item(0)->style->para.list_style_type = 4;
        f.item(0)->style->para.list_style_image = ref;
        layout_test::canvas c(120, 40);
        f.item(0)->draw_list_marker(&f.view, *c.surface, gool::point(50, 10),
                                    f.item(0)->border_box(&f.view) + gool::point(50, 10));
        f.item(0)->style->para.list_style_image = html::image_ref();
        // x = 50 - (6 + 10) / 2, y = (20 - 6) / 2 + 10.
        EXPECT_EQ(c.rgb(42, 17), layout_test::rgb_red);
        EXPECT_EQ(c.rgb(47, 22), layout_test::rgb_red);
        EXPECT_EQ(c.rgb(41, 17), layout_test::rgb_white);
        EXPECT_EQ(c.rgb(42, 16), layout_test::rgb_white);
        EXPECT_EQ(c.rgb(48, 17), layout_test::rgb_white);
        // The marker's image itself is left as it was.
        EXPECT_TRUE(dot->canvas_form == canvas_form);
    }
}

// On a printed page a marker that straddles the band is left out rather than cut.
TEST(ListMarkers, MarkerStraddlingThePrintBandIsLeftOut) {
    struct band_case {
        int top, bottom;
        bool drawn;
    };
    // The marker covers rows 10 to 29; a band lower than that draws it whole.
    const band_case cases[] = {
        {0, 99, true}, {0, 24, false}, {15, 99, false}, {10, 29, true}, {12, 25, true}};
    for (const band_case& bc : cases) {
        SCOPED_TRACE(testing::Message() << bc.top << ".." << bc.bottom);
        list_fixture f("", 1);
        f.item(0)->style->para.list_style_type = 4;
        layout_test::canvas c(120, 40);
        c.surface.reset(); // the image's bitmap goes to the printer's device context
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, c.image->bitmap);
        {
            gool::printer_surface printer(dc);
            printer.set_page_band(bc.top, bc.bottom);
            f.item(0)->draw_list_marker(&f.view, printer, gool::point(50, 10),
                                        f.item(0)->border_box(&f.view) + gool::point(50, 10));
        }
        SelectObject(dc, previous);
        DeleteDC(dc);
        EXPECT_EQ(c.count(layout_test::rgb_black, 0, 0, 119, 39) > 0, bc.drawn);
    }
}

// An inside marker reserves the text width plus 8 pixels on the first line; an outside one
// reserves nothing.
TEST(ListMarkers, InsideMarkerRoom) {
    html::recording_view view;
    tool::handle<block_container> list(new block_container(html::tag_ol));
    para* item = layout_test::make_para(list.ptr(), "", u"ab");
    list->style = face_style("");
    tool::handle<html::style> s(face_style(""));
    s->rect.display = html::display_list_item;
    s->para.list_style_type = 4;
    s->para.list_style_position = 1;
    item->style = s;
    layout_test::lay_out(view, item, 200);
    EXPECT_EQ(item->first_line_marker_size(&view), gool::size(28, 20)); // "1." and 8
    ASSERT_FALSE(item->runs.is_empty());
    EXPECT_EQ(item->runs[0].x, 28);

    s->para.list_style_position = 0;
    EXPECT_EQ(item->first_line_marker_size(&view), gool::size(0, 0));
}

} // namespace

namespace {

// The lists document: numbers from start and value, Roman and letter forms, right to left, a
// type that restarts and the gutter of ten; each item's glyph boxes stand inside its 20-px
// line, 2 px from its top and bottom, the marker on the same rows.
TEST(ListMarkers, ListsGolden) {
    auto page = test_support::render_document(test_support::paint_document_text("lists"),
                                              gool::size(320, 430));
    block* three = page->by_id(u"three");
    ASSERT_TRUE(three);
    gool::rect item = three->view_rect(&page->view);
    EXPECT_EQ(item.height(), 20);
    for (int x : {item.left + 3, item.left - 14}) { // the text and the marker "3."
        SCOPED_TRACE(x);
        EXPECT_EQ(page->rgb(x, item.top + 1), 0xFFFFFFu);
        EXPECT_EQ(page->rgb(x, item.top + 2), 0x000000u);
        EXPECT_EQ(page->rgb(x, item.top + 17), 0x000000u);
        EXPECT_EQ(page->rgb(x, item.top + 18), 0xFFFFFFu);
    }
    EXPECT_TRUE(test_support::matches_golden("lists", *page->image));
}

} // namespace
