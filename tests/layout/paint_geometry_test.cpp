// The geometry of box painting: corner radii and their fitting, the size and placement of a
// layer's image, and the point test of the rounded border box.
#include "graphics/gool_dib.h"
#include "layout/paint/html_box_painting.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::corner_radii;
using test_support::parsed_style;

// Takes a width and a height for each corner in turn, starting with top left and top right. The
// list must hold all eight values, since the loop reads two per corner without checking for the
// end.
corner_radii radii_of(std::initializer_list<int> values) {
    corner_radii r;
    auto v = values.begin();
    for (gool::size& c : r.corners) {
        c.width = *v++;
        c.height = *v++;
    }
    return r;
}

// Each corner ends with a space, the last one too, which is why the expected strings in the tables
// close with one.
std::string text_of(const corner_radii& r) {
    std::string out;
    for (const gool::size& c : r.corners)
        out += std::to_string(c.width) + "," + std::to_string(c.height) + " ";
    return out;
}

TEST(PaintGeometry, CornerRadiiAreFittedToTheBox) {
    struct fit_case {
        const char* what;
        corner_radii in;
        int width, height;
        const char* out;
        bool rounded;
    };
    // One factor, from the side that is most overfull, scales all corners in both directions. For
    // 40 x 80 the widths fit (80 of 100) but the heights need 160, so 100 / 160 = 0.625 gives 25 x
    // 50. A corner with a zero in one direction does not count as rounded, although its other
    // value is kept.
    const fit_case cases[] = {
        {"60 + 60 on a 100-pixel width scale by 100 / 120", radii_of({60, 60, 60, 60, 0, 0, 0, 0}),
         100, 200, "50,50 50,50 0,0 0,0 ", true},
        {"radii that fit stay", radii_of({10, 10, 10, 10, 10, 10, 10, 10}), 100, 100,
         "10,10 10,10 10,10 10,10 ", true},
        {"the tightest side decides", radii_of({40, 80, 40, 80, 40, 80, 40, 80}), 100, 100,
         "25,50 25,50 25,50 25,50 ", true},
        {"negative values become 0", radii_of({-5, 10, 10, -1, 0, 0, 0, 0}), 100, 100,
         "0,10 10,0 0,0 0,0 ", false},
        {"one corner", radii_of({10, 10, 0, 0, 0, 0, 0, 0}), 100, 100, "10,10 0,0 0,0 0,0 ", true},
        {"an empty box flattens them", radii_of({10, 10, 10, 10, 10, 10, 10, 10}), 0, 0,
         "0,0 0,0 0,0 0,0 ", false},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fitting changes the radii in place, so it works on a copy and leaves the table's row
        // alone.
        corner_radii r = c.in;
        EXPECT_EQ(html::fit_corner_radii(r, c.width, c.height), c.rounded);
        EXPECT_EQ(text_of(r), c.out);
    }
}

TEST(PaintGeometry, StyleRadiiConvertAgainstTheBorderBox) {
    struct style_case {
        const char* css;
        gool::size box;
        const char* out;
        bool rounded;
    };
    // 60 + 60 on a width of 100 halves out at 50 each, and the height of 300 does not help. 30 +
    // 90 = 120 scales by 100 / 120 to 25 and 75, so unequal corners keep their proportion.
    const style_case cases[] = {
        {"border-radius: 60px", {100, 300}, "50,50 50,50 50,50 50,50 ", true},
        {"border-top-left-radius: 30px; border-top-right-radius: 90px",
         {100, 100},
         "25,25 75,75 0,0 0,0 ",
         true},
        {"border-top-left-radius: 10px", {100, 100}, "10,10 0,0 0,0 0,0 ", true},
        {"", {100, 100}, "0,0 0,0 0,0 0,0 ", false},
    };
    for (const style_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<html::style> s(parsed_style(c.css));
        corner_radii r;
        EXPECT_EQ(html::box_corner_radii(*s, c.box, r), c.rounded);
        // The radii are compared only when the call reports rounding, so nothing is asked of their
        // values for a style without any.
        if (c.rounded) {
            EXPECT_EQ(text_of(r), c.out);
        }
    }
}

TEST(PaintGeometry, LayerImagesAreSizedByTheLayer) {
    struct size_case {
        const char* css;
        gool::size natural;
        gool::rect area;
        int dpi;
        gool::size size;
        gool::rect area_after;
    };
    // Keep-ratio takes the smaller of the two scales: 100 x 50 in 300 x 300 gives 3, hence 300 x
    // 150, while 50 x 100 in 300 x 100 gives 1. Plain stretch returns the natural size and leaves
    // the area alone. ui-scale multiplies by dpi / 96, so 32 at 144 becomes 48. An auto side
    // follows the 2:1 ratio: 40 wide is 20 high.
    const size_case cases[] = {
        // Stretch keep-ratio without a size: the largest size of the ratio, the area shrunk.
        {"background-repeat: stretch keep-ratio",
         {100, 50},
         {0, 0, 299, 299},
         96,
         {300, 150},
         {0, 0, 299, 149}},
        {"background-repeat: stretch keep-ratio",
         {50, 100},
         {10, 10, 309, 109},
         96,
         {50, 100},
         {10, 10, 59, 109}},
        {"background-repeat: stretch",
         {100, 50},
         {0, 0, 299, 299},
         96,
         {100, 50},
         {0, 0, 299, 299}},
        // ui-scale follows the screen's resolution.
        {"background-size: ui-scale", {32, 16}, {0, 0, 99, 99}, 144, {48, 24}, {0, 0, 99, 99}},
        {"background-size: ui-scale", {32, 16}, {0, 0, 99, 99}, 96, {32, 16}, {0, 0, 99, 99}},
        // One size given, auto keeps the image's ratio; percentages of the area.
        {"background-size: 40px auto", {20, 10}, {0, 0, 99, 99}, 96, {40, 20}, {0, 0, 99, 99}},
        {"background-size: auto 30px", {20, 10}, {0, 0, 99, 99}, 96, {60, 30}, {0, 0, 99, 99}},
        {"background-size: 50% 25%", {20, 10}, {0, 0, 199, 99}, 96, {100, 25}, {0, 0, 199, 99}},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<html::style> s(parsed_style(c.css));
        tool::handle<html::block> e(layout_test::make_block(nullptr, ""));
        // The area goes in and comes out: keep-ratio shrinks it to the image and the other rows
        // must return it unchanged, hence the copy and the second check.
        gool::rect area = c.area;
        gool::size size =
            html::image_layer_size(e.ptr(), s->rect.background, c.natural, area, c.dpi);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(area, c.area_after);
    }
}

TEST(PaintGeometry, LayerImagesArePlacedByTheirPosition) {
    struct place_case {
        const char* css;
        gool::point offset;
    };
    // A 20 x 10 image in a positioning area of 100 x 50.
    const place_case cases[] = {
        {"", {0, 0}},
        {"background-position-left: 7px", {7, 0}},
        {"background-position-left: 50%", {40, 0}},
        {"background-position-left: 100%", {80, 0}},
        // Anchored right: 0px touches the right edge, 0% ends one pixel further left.
        {"background-position-right: 0px", {80, 0}},
        {"background-position-right: 0%", {79, 0}},
        {"background-position-right: 5px", {75, 0}},
        {"background-position-top: 50%", {0, 20}},
        {"background-position-bottom: 0px", {0, 40}},
        {"background-position-bottom: 0%", {0, 39}},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<html::style> s(parsed_style(c.css));
        tool::handle<html::block> e(layout_test::make_block(nullptr, ""));
        // Edges are inclusive, so this is 100 x 50. A percentage applies to the space the image
        // leaves free: 50% of 100 - 20 is 40 across, and of 50 - 10 is 20 down. From the right,
        // 5px gives 100 - 20 - 5 = 75.
        gool::rect p(0, 0, 99, 49);
        // The same rectangle is passed for both areas, so the offsets do not depend on how the two
        // would differ.
        html::layer_placement place =
            html::place_image_layer(e.ptr(), s->rect.background, gool::size(20, 10), p, p);
        EXPECT_EQ(place.offset, c.offset);
    }
}

TEST(PaintGeometry, ImageAreasFollowTheRepeatMode) {
    tool::handle<gool::dib32> picture(new gool::dib32(10, 10));
    html::image_table table;
    table.push(html::image_entry());
    html::image_entry entry;
    entry.url = "file:///a.png";
    entry.image = picture.ptr();
    entry.state = 1;
    table.push(entry);
    struct area_case {
        const char* css;
        gool::rect area; // in the element's coordinates: content box at (0, 0), 60 x 40
    };
    // With 5 pixels of padding the box runs from -5 to 64 and from -5 to 44, 70 x 50 in all. The
    // 10 x 10 image at 50% moves by (70 - 10) / 2 = 30 and (50 - 10) / 2 = 20, to (25, 15). A
    // repeated direction fills the box, the other keeps the image's extent, and the stretch offset
    // takes 5 off each side.
    const area_case cases[] = {
        {"background-repeat: repeat", {-5, -5, 64, 44}},
        {"background-repeat: no-repeat", {-5, -5, 4, 4}},
        {"background-repeat: no-repeat; background-position: 50% 50%", {25, 15, 34, 24}},
        {"background-repeat: repeat-x; background-position-top: 7px", {-5, 2, 64, 11}},
        {"background-repeat: repeat-y; background-position-left: 7px", {2, -5, 11, 44}},
        {"background-repeat: stretch; background-offset: 5px", {0, 0, 59, 39}},
    };
    for (const area_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<html::block> e(layout_test::make_block(nullptr, ""));
        e->style = parsed_style(c.css);
        // Set after the style has been replaced, because the image is stored in the style and
        // would be lost with the old one.
        e->style->rect.background.image = html::image_ref(&table, 1);
        e->content_size = gool::size(60, 40);
        e->paddings = {5, 5, 5, 5};
        gool::rect area;
        ASSERT_TRUE(e->area_rect(nullptr, e->style->rect.background, area));
        EXPECT_EQ(area, c.area);
    }
    tool::handle<html::block> none(layout_test::make_block(nullptr, ""));
    gool::rect area;
    // A layer without an image has no area, and the call says so by its result; the rectangle is
    // not looked at.
    EXPECT_FALSE(none->area_rect(nullptr, none->style->rect.background, area));
}

TEST(PaintGeometry, RoundedCornersAnswerHitTests) {
    auto page = test_support::render_document(
        "<html><body style='margin: 0'>"
        "<div id=r style='margin: 10px; width: 80px; height: 40px; border-radius: 20px'></div>"
        "<div id=one style='margin: 10px; width: 80px; height: 40px; "
        "border-top-left-radius: 20px'></div>"
        "<div id=s style='margin: 10px; width: 80px; height: 40px'></div></body></html>",
        gool::size(200, 200));
    struct hit_case {
        const char16_t* id;
        gool::point p; // in the element's own coordinates
        bool inside;
    };
    // The top-left arc of r has its centre at (20, 20) and a radius of 20. (2, 2) is about 25.5
    // away and falls outside, while (6, 6) is about 19.8 away and just inside. Column 80 and row
    // 40 are the first beyond the box. For one, only the top-left corner is cut, so its other
    // three corners answer.
    const hit_case cases[] = {
        {u"r", {40, 20}, true},  {u"r", {0, 0}, false},    {u"r", {2, 2}, false},
        {u"r", {79, 39}, false}, {u"r", {6, 6}, true},     {u"r", {20, 0}, true},
        {u"r", {0, 20}, true},   {u"r", {79, 20}, true},   {u"r", {80, 20}, false},
        {u"r", {40, -1}, false}, {u"r", {40, 40}, false},  {u"one", {0, 0}, false},
        {u"one", {79, 0}, true}, {u"one", {79, 39}, true}, {u"one", {0, 39}, true},
        {u"s", {0, 0}, true},    {u"s", {79, 39}, true},   {u"s", {80, 39}, false},
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::u16string(c.id).size() << " " << c.p.x << "," << c.p.y);
        html::block* e = page->by_id(c.id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->point_in_rounded_box(c.p), c.inside);
    }
    // The element's hit test leaves out the rounded corners (points in the parent's content
    // coordinates).
    html::block* r = page->by_id(u"r");
    // The hit test expects the parent's coordinates, so the element's origin is added to its own
    // points. (1, 1) lies in the cut corner and finds nothing; (40, 20) is the middle and finds
    // the element itself.
    gool::point origin = r->content_origin;
    EXPECT_EQ(r->hit_test(&page->view, origin.x + 1, origin.y + 1), nullptr);
    EXPECT_EQ(r->hit_test(&page->view, origin.x + 40, origin.y + 20), r);
}

} // namespace
