// Layers and scrolling in documents styled by the cascade with the master sheet: the stacked
// layers document lists its positioned elements by z-index and document order, hit-tests them
// topmost first, never the negative one, and paints them in order with its relative span at its
// offset and the outlines of a layer above it; the scrolled document's container gets its bar
// from overflow and hit-tests the rows at its scroll offset; a positioned child of a grid
// stands at its offsets, out of the cells.
#include "dom/html_blocks.h"
#include "layout/box/layer_list.h"
#include "layout/scroll/html_scrollbar.h"
#include "tests/support/golden_images.h"
#include "tests/support/render_document.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using test_support::paint_document_text;
using test_support::render_document;

// The element under a view point, searched from the container down (its parent, the body,
// lies at the view's origin).
block* element_at(test_support::rendered_document& page, int x, int y) {
    return page.by_id(u"box")->hit_test(&page.view, x, y);
}

std::string id_of(block* e) {
    if (!e) return "none";
    tool::string id(e->get_id());
    return id.is_empty() ? std::string(e->get_tag_name().c_str()) : std::string(id.c_str());
}

TEST(LayersDocument, StackedLayersListInOrderAndHitTopmostFirst) {
    auto page = render_document(paint_document_text("layers"), gool::size(240, 180));
    block* box = page->by_id(u"box");
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->layers);
    std::string order;
    for (const tool::handle<block>& e : box->layers->elements)
        order += id_of(e.ptr()) + " ";
    EXPECT_EQ(order, "under z0 rel z1 z2 ");

    struct hit_case {
        int x, y;
        const char* id;
    };
    const hit_case cases[] = {
        {15, 15, "z2"}, {35, 35, "z2"},   {60, 60, "z2"},   {75, 75, "z1"},
        {85, 40, "z0"}, {100, 100, "z1"}, {150, 40, "box"}, // the negative layer: never hit
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(id_of(element_at(*page, c.x, c.y)), c.id);
    }
}

// The layers paint 0, 1, 2 from the bottom; the negative layer, whose glow only the outline
// pass would draw, shows nothing; the relative span "cd" paints once, at its offset, with its
// background between the glyph boxes, and not where the line put it.
TEST(LayersDocument, StackedLayersPaintInOrderWithTheRelativeSpanAtItsOffset) {
    auto page = render_document(paint_document_text("layers"), gool::size(240, 180));
    struct probe {
        int x, y;
        uint32_t rgb;
    };
    const probe probes[] = {
        {15, 15, 0xFF0000},   {60, 60, 0xFF0000},   {75, 75, 0x0000FF}, {85, 40, 0x00C000},
        {150, 40, 0xDDDDDD},  {3, 3, 0x000000},     {27, 5, 0xDDDDDD},  {127, 105, 0x000000},
        {131, 105, 0x00FFFF}, {145, 105, 0xDDDDDD},
    };
    for (const probe& q : probes)
        EXPECT_EQ(page->rgb(q.x, q.y), q.rgb) << q.x << "," << q.y;
    EXPECT_TRUE(test_support::matches_golden("layers", *page->image));
}

// A positioned list item whose box lies just past the right edge of the page still paints its
// marker in the gutter left of its box; without a marker nothing of it shows.
TEST(LayersDocument, AListItemPastTheEdgeStillPaintsItsMarkerInsideThePage) {
    for (const char* type : {"square", "none"}) {
        SCOPED_TRACE(type);
        const std::string markup =
            std::string("<html><body style='margin: 0'><div id='box' style='position: relative; "
                        "width: 200px; height: 60px'><div id='item' style='position: absolute; "
                        "left: 204px; top: 10px; width: 30px; height: 30px; display: list-item; "
                        "color: black; list-style-type: ") +
            type + "'>x</div></div></body></html>";
        auto page = render_document(markup, gool::size(200, 60));
        ASSERT_TRUE(page->by_id(u"item"));
        int dark = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 180; x < 200; ++x)
                if (page->rgb(x, y) != 0xFFFFFF) ++dark;
        if (type == std::string("square")) {
            EXPECT_TRUE(page->write("layers_marker_past_the_edge.png"));
            EXPECT_GT(dark, 0);
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
}

// A layer's outline and the outlines of its in-flow children lie above its boxes.
TEST(LayersDocument, ALayerDrawsItsOutlineAndItsChildrensOutlines) {
    auto page = render_document(
        "<html><body style='margin: 0'><div style='position: relative; width: 200px; "
        "height: 100px'><div style='position: absolute; z-index: 1; left: 20px; top: 20px; "
        "width: 40px; height: 40px; background-color: #0000ff; outline: 3px solid #ff0000'>"
        "<div style='margin: 10px; height: 10px; outline: 2px solid #00ff00'></div></div></div>"
        "</body></html>",
        gool::size(120, 100));
    EXPECT_EQ(page->rgb(18, 30), 0xFF0000u); // the layer's outline, left of its box
    EXPECT_EQ(page->rgb(40, 62), 0xFF0000u); // and below it
    EXPECT_EQ(page->rgb(29, 35), 0x00FF00u); // the child's outline over the layer's background
    EXPECT_EQ(page->rgb(35, 29), 0x00FF00u);
    EXPECT_EQ(page->rgb(35, 35), 0x0000FFu);
}

TEST(LayersDocument, ScrolledContainerHasItsBarAndHitsAtTheOffset) {
    auto page = render_document(paint_document_text("scrolled"), gool::size(160, 120));
    auto* box = static_cast<html::block_container*>(page->by_id(u"box"));
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->scrollbars.vertical.is_null());
    EXPECT_TRUE(box->scrollbars.horizontal.is_null());
    EXPECT_EQ(box->scrollbars.vertical->max, 150);
    EXPECT_EQ(box->scrollbars.vertical->page, 80);
    EXPECT_EQ(box->content_rect(&page->view), gool::rect(0, 0, 120 - 17 - 1, 79));
    EXPECT_EQ(id_of(element_at(*page, 10, 10)), "r1");
    EXPECT_EQ(id_of(element_at(*page, 110, 10)), "box"); // the bar

    page->view.applies_scroll = true;
    html::event_scroll end(box, html::SCROLL_END, true, 0);
    EXPECT_TRUE(box->on_scroll(&page->view, end));
    EXPECT_EQ(box->scroll_position(), gool::point(0, 70));
    EXPECT_EQ(id_of(element_at(*page, 10, 10)), "r3");
    EXPECT_EQ(id_of(element_at(*page, 10, 79)), "r5");
    page->repaint();
    EXPECT_TRUE(page->write("layers_scrolled.png"));
}

} // namespace

// An absolutely positioned child of a grid or template container takes no cell: it is placed by
// its own offsets and painted there, and the cells are laid out without it.
TEST(LayersDocument, APositionedChildOfAGridStandsAtItsOffsets) {
    struct grid_case {
        const char* what;
        const char* flow;
        const char* cell_style;
    };
    const grid_case cases[] = {
        {"grid", "grid", "left: 1#; top: 1#"},
        {"template", "\"a b\"", "float: \"a\""},
    };
    for (const grid_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string markup =
            std::string("<html><head><style>body { margin: 0 } #g { flow: ") + c.flow +
            "; width: 200px; height: 100px } #abs { position: absolute; left: 30px; top: 20px;"
            " width: 20px; height: 10px; background: #ff0000 }</style></head><body>"
            "<div id=g><div id=abs></div><div id=cell style='" +
            c.cell_style + "; height: 8px'></div></div></body></html>";
        auto page = render_document(markup, gool::size(240, 140));
        block* abs = page->by_id(u"abs");
        block* cell = page->by_id(u"cell");
        ASSERT_TRUE(abs && cell);
        EXPECT_EQ(abs->position_in_view(&page->view), gool::point(30, 20));
        EXPECT_EQ(abs->content_size, gool::size(20, 10));
        EXPECT_EQ(cell->position_in_view(&page->view), gool::point(0, 0));
        EXPECT_EQ(page->rgb(35, 25), 0xFF0000u);
        EXPECT_EQ(page->rgb(5, 3), page->page_color);
    }
}
