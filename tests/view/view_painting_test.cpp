// The view's painting and sizing entries over cascaded documents: the element that repaints a
// dirty rectangle alone, repaints that give the pixels of a full paint, the size change, the
// scroll of a rectangle into view up the scrolling chain, and a picture for a person.
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/png_io.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

using html::block;

// A painting view whose hit test, restyle and scrolling are the view's own.
class painting_view : public test_support::paint_view {
public:
    // The deepest element under the point among the document's children, else the document.
    block* find_element_at(const gool::point& p) override {
        if (!doc) return nullptr;
        for (int i = doc->children.size() - 1; i >= 0; --i)
            if (block* c = doc->children[i].ptr())
                if (block* hit = c->hit_test(this, p.x, p.y)) return hit;
        return doc.ptr();
    }
    void restyle_all() override {
        record_text(tool::string("restyle_all"));
        html::view::restyle_all();
    }
    bool scroll_into_view_now(block* container, const gool::rect& area, bool to_top,
                              int mode) override {
        return html::view::scroll_into_view_now(container, area, to_top, mode);
    }
    void record_text(const tool::string& line) { calls.push(line); }
};

// A document parsed into the painting view and laid out by its size change, with the full
// paint of its client area.
struct page {
    explicit page(const std::string& markup, int width = 400, int height = 300,
                  bool test_face = true) {
        view.test_face = test_face;
        view.client_size = gool::size(width, height);
        doc = test_support::show_markup(view, "file:///paint/page.htm", markup);
        view.on_size(width, height);
        full = new gool::dib32(width, height);
        full->clear(0xFFFFFFFFu);
        gool::dib_surface surface(full.ptr(), false);
        view.paint_layers(surface, gool::rect(0, 0, width - 1, height - 1));
    }
    ~page() { test_support::take_down(view, doc.ptr()); }
    block* by_id(const char16_t* id) { return doc->find_by_id(tool::ustring(id), true); }
    // The element that paints the rectangle alone, or "document".
    std::string chosen(const gool::rect& r) {
        block* e = view.single_paint_element(r);
        if (!e) return "document";
        tool::ustring id = e->get_id();
        return id.is_empty() ? std::string(e->get_tag_name().c_str())
                             : std::string(tool::string(id).c_str());
    }
    // The pixel of the full paint as 0xRRGGBB.
    uint32_t rgb(int x, int y) const {
        const uint8_t* p = full->row(y) + x * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    painting_view view;
    tool::handle<html::document> doc;
    tool::handle<gool::dib32> full;
};

const char* choice_page = R"(<html><style>
body { margin: 0; }
div { display: block; }
#pair { background: #808080; width: 400px; }
#a { width: 200px; height: 100px; background: #ff0000; }
#b { width: 200px; height: 100px; background: #00ff00; }
#half { width: 200px; height: 100px; background: #0000ff; opacity: 0.5; }
#inner { width: 50px; height: 50px; background: #000080; }
#framed { width: 200px; height: 60px; background: #ffff00; border: 2px solid black; }
#pos { position: absolute; left: 250px; top: 0px; width: 100px; height: 80px;
       background: #ff00ff; }
ul { margin: 0; padding-left: 40px; background: #00ffff; }
li { background: #ffffff; height: 20px; }
</style><body>
<div id="pair"><div id="a"></div><div id="b"></div>
<div id="half"><div id="inner"></div></div><div id="framed"></div></div>
<ul id="list"><li id="item">x</li></ul>
<div id="pos"></div>
</body></html>)";

TEST(ViewPainting, SingleElementChoice) {
    page p(choice_page, 400, 500);
    struct row {
        const char* what;
        gool::rect area;
        const char* expected;
    };
    const row rows[] = {
        {"inside an opaque plain box", gool::rect(10, 10, 50, 50), "a"},
        {"spanning two siblings: their common parent", gool::rect(10, 90, 50, 110), "pair"},
        {"inside a box with opacity 128: its containing block", gool::rect(100, 260, 140, 270),
         "pair"},
        {"inside an opaque child of a translucent box", gool::rect(10, 210, 40, 240), "pair"},
        {"inside a bordered box", gool::rect(20, 320, 40, 330), "pair"},
        {"over a positioned element on the layer list", gool::rect(260, 10, 270, 20), "document"},
        {"the whole client area", gool::rect(0, 0, 399, 499), "document"},
    };
    for (const row& r : rows)
        EXPECT_EQ(p.chosen(r.area), r.expected) << r.what;
    // A list item with a bullet never paints alone: its parent does.
    block* item = p.by_id(u"item");
    ASSERT_TRUE(item);
    gool::rect box = item->border_box(&p.view) + item->position_in_view(&p.view);
    EXPECT_EQ(p.chosen(gool::rect(box.left + 2, box.top + 2, box.left + 6, box.top + 6)), "list");
}

TEST(ViewPainting, EmptyRectangleAndNoDocument) {
    painting_view v;
    tool::handle<gool::dib32> image(new gool::dib32(20, 20));
    image->clear(0xFFFFFFFFu);
    gool::dib_surface surface(image.ptr(), false);
    v.paint_layers(surface, gool::rect(5, 5, 4, 4)); // empty: nothing
    EXPECT_EQ(image->row(5)[5 * 4], 0xFF);
    v.paint_layers(surface, gool::rect(2, 2, 9, 9)); // no document: the button face
    EXPECT_NE(image->row(5)[5 * 4 + 1], 0xFF);
    EXPECT_EQ(image->row(15)[15 * 4], 0xFF);
    EXPECT_EQ(v.paint_depth.load(), 0);
}

TEST(ViewPainting, ElementPaintAndLayerOverlaps) {
    page p(choice_page, 400, 500);
    block* a = p.by_id(u"a");
    block* framed = p.by_id(u"framed");
    block* pos = p.by_id(u"pos");
    ASSERT_TRUE(a && framed && pos);
    // The element alone, its border box at the surface's origin.
    tool::handle<gool::dib32> image(new gool::dib32(220, 80));
    image->clear(0xFFFFFFFFu);
    {
        gool::dib_surface surface(image.ptr(), false);
        p.view.paint_element(surface, gool::rect(0, 0, 219, 79), framed);
    }
    auto at = [&](int x, int y) {
        const uint8_t* px = image->row(y) + x * 4;
        return uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
    };
    EXPECT_EQ(at(0, 0), 0x000000u);    // the top-left corner of its border
    EXPECT_EQ(at(10, 10), 0xFFFF00u);  // its background
    EXPECT_EQ(at(210, 70), 0xFFFFFFu); // nothing beyond its box
    // The layer ring meets a rectangle where a positioned element lies.
    EXPECT_TRUE(p.view.layer_hit(gool::rect(300, 50, 310, 60)));
    EXPECT_FALSE(p.view.layer_hit(gool::rect(300, 90, 310, 95)));
    // Layers owned by the document lie above every element but inside none of them.
    EXPECT_FALSE(p.view.layer_overlaps(a));
    (void)pos;

    page nested(R"(<html><body style="margin:0"><div id="wrap" style="width:200px">
        <div id="rel" style="position:relative;width:100px;height:50px">
        <div style="position:absolute;left:10px;top:10px;width:20px;height:20px"></div></div>
        </div><div id="other" style="height:30px"></div></body></html>)");
    EXPECT_TRUE(nested.view.layer_overlaps(nested.by_id(u"wrap")));
    EXPECT_FALSE(nested.view.layer_overlaps(nested.by_id(u"rel"))); // its own layer: not inside
    EXPECT_FALSE(nested.view.layer_overlaps(nested.by_id(u"other")));
}

// Twenty dirty rectangles over the fixture page: painting each alone over a spoiled copy of
// the full paint restores exactly the pixels of the full paint.
TEST(ViewPainting, RepaintsOfDirtyRectanglesMatchTheFullPaint) {
    page p(choice_page, 400, 500);
    tool::handle<gool::dib32> full = p.full;
    const int w = 400, h = 500;
    int singles = 0;
    for (int k = 0; k < 20; ++k) {
        int left = (k * 37) % 330, top = (k * 53) % 420;
        gool::rect r(left, top, left + 4 + (k % 5) * 9, top + 3 + (k % 4) * 7);
        if (p.view.single_paint_element(r)) ++singles;
        tool::handle<gool::dib32> copy(new gool::dib32(w, h));
        for (int y = 0; y < h; ++y)
            std::copy(full->row(y), full->row(y) + w * 4, copy->row(y));
        gool::dib_surface surface(copy.ptr(), false);
        surface.fill_rect(r.left, r.top, r.right, r.bottom, 0x00FF00FFu);
        ASSERT_TRUE(surface.push_clip(r));
        p.view.paint_layers(surface, r);
        surface.pop_clip();
        int wrong = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                if (std::memcmp(copy->row(y) + x * 4, full->row(y) + x * 4, 3) != 0) ++wrong;
        EXPECT_EQ(wrong, 0) << "rectangle " << k << " (" << r.left << ", " << r.top << ")";
    }
    EXPECT_GT(singles, 0); // some of them were painted by one element alone
}

TEST(ViewPainting, SizeChangeAndWidthOnlyMeasure) {
    page p("<html><body><p>Some text that wraps when the view is narrow enough.</p></body></html>");
    p.view.clear_calls();
    p.view.on_size(300, 0);
    EXPECT_EQ(p.view.count_of("refresh"), 0); // a measurement repaints nothing
    EXPECT_EQ(p.view.client_width, 300);
    EXPECT_EQ(p.view.client_height, 0);
    p.view.client_size = gool::size(300, 200);
    p.view.on_size(300, 200);
    EXPECT_EQ(p.view.count_of("refresh"), 1);
    p.view.clear_calls();
    {
        html::layout_suspension loading(p.view); // suspended: stored only
        p.view.on_size(200, 100);
    }
    EXPECT_EQ(p.view.client_width, 200);
    EXPECT_EQ(p.view.calls.size(), 0);
    EXPECT_EQ(p.view.layout_suspensions.load(), 0);
}

const char* scroll_page = R"(<html><style>
body { margin: 0; }
#solo { width: 200px; height: 100px; overflow: auto; }
#wide { width: 200px; height: 100px; overflow: auto; }
#outer { width: 300px; height: 200px; overflow: auto; }
#inner { width: 200px; height: 100px; overflow: auto; }
.tall { height: 1000px; width: 150px; }
.broad { height: 50px; width: 1000px; }
</style><body>
<div id="solo"><div class="tall"></div></div>
<div id="wide"><div class="broad"></div></div>
<div id="outer"><div style="height:150px"></div><div id="inner"><div class="tall"></div></div>
<div class="tall"></div></div>
</body></html>)";

TEST(ViewPainting, ScrollIntoViewTable) {
    page p(scroll_page, 400, 600);
    p.view.applies_scroll = true;
    block* solo = p.by_id(u"solo");
    block* inner = p.by_id(u"inner");
    block* outer = p.by_id(u"outer");
    block* wide = p.by_id(u"wide");
    ASSERT_TRUE(solo && inner && outer && wide);
    auto place = [&](block* c) { return c->content_rect(&p.view) + c->position_in_view(&p.view); };
    gool::rect v = place(solo);
    const int page_height = v.height();
    struct row {
        const char* what;
        int top, bottom; // relative to the container's visible top
        bool to_top;
        int start, expected;
    };
    const row rows[] = {
        {"below: the bottom edges meet", 300, 319, false, 0, 320 - page_height},
        {"above: the top edges meet", -20, -10, false, 100, 80},
        {"to top: its top comes to the top edge", 40, 50, true, 0, 40},
        {"taller and partly visible: no vertical scroll", 10, 10 + 2 * page_height, false, 0, 0},
        {"taller and wholly below: its top comes to the top", 300, 300 + 2 * page_height, false, 0,
         300},
        {"far below: clamped to the end of the range", 5000, 5010, false, 0, 1000 - page_height},
        {"far above: clamped to the start", -5000, -4990, false, 50, 0},
    };
    for (const row& r : rows) {
        solo->set_scroll_position(gool::point(0, r.start), false);
        p.view.scroll_into_view_now(
            solo, gool::rect(v.left, v.top + r.top, v.left + 10, v.top + r.bottom), r.to_top, 1);
        EXPECT_EQ(solo->scroll_position().y, r.expected) << r.what;
    }
    // Already visible: nothing to do, false, and no scroll.
    solo->set_scroll_position(gool::point(0, 0), false);
    p.view.clear_calls();
    EXPECT_FALSE(p.view.scroll_into_view_now(solo, gool::rect(v.left, v.top, v.left + 5, v.top + 5),
                                             false, 1));
    EXPECT_EQ(p.view.count_of("set_scroll_pos"), 0);

    // Wider than the container and wholly to its right: its right edge meets the right edge.
    gool::rect wd = place(wide);
    p.view.scroll_into_view_now(
        wide, gool::rect(wd.right + 100, wd.top, wd.right + 600, wd.top + 5), false, 1);
    EXPECT_EQ(wide->scroll_position().x, 600);

    // Nested: the inner container scrolls, then the outer one with what stayed visible.
    gool::rect in = place(inner);
    p.view.clear_calls();
    p.view.scroll_into_view_now(inner, gool::rect(in.left, in.top + 400, in.left + 5, in.top + 409),
                                false, 1);
    EXPECT_EQ(inner->scroll_position().y, 410 - in.height());
    // The inner box reaches below the outer's visible bottom by 50 pixels; the part of the
    // rectangle that showed in it is brought up into the outer container.
    gool::rect out = place(outer);
    EXPECT_EQ(outer->scroll_position().y, in.bottom - out.bottom);
    EXPECT_EQ(p.view.count_of("set_scroll_pos"), 2);
}

// A picture for a person: text under a translucent panel, painted through paint_layers.
TEST(ViewPainting, TranslucentPanelOverTextPicture) {
    const char* markup = R"(<html><style>
body { margin: 0; background: #ffffff; }
p { margin: 8px; font-size: 20px; }
#panel { position: absolute; left: 120px; top: 60px; width: 360px; height: 240px;
         background: #2050c0; opacity: 0.5; border: 4px solid #102060; }
</style><body>
<p>The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog.</p>
<p>Pack my box with five dozen liquor jugs. Pack my box with five dozen liquor jugs.</p>
<p>Sphinx of black quartz, judge my vow. Sphinx of black quartz, judge my vow.</p>
<p>How vexingly quick daft zebras jump! How vexingly quick daft zebras jump!</p>
<div id="panel"></div>
</body></html>)";
    page p(markup, 640, 480, false);
    EXPECT_TRUE(test_support::write_png(
        test_support::output_path("view_painting_translucent_panel.png"), 640, 480, p.full->row(0),
        p.full->signed_stride(), test_support::png_alpha::ignore));
    // Inside the panel the blue is blended with the page and the text under it shows.
    uint32_t inside = p.rgb(300, 250);
    EXPECT_NE(inside, 0xFFFFFFu);
    EXPECT_NE(inside, 0x2050C0u);
    EXPECT_GT(inside & 0xFF, 0xC0u);
    EXPECT_EQ(p.rgb(620, 470), 0xFFFFFFu);
}

} // namespace
