// The paint entry of an element box: the order of its passes and the behaviours that take
// them over, visibility and hidden-when-partial, opacity, glow left to the outline pass, the
// list marker's gutter and the images of the background and foreground layers.
#include "css/style_mapping.h"
#include "graphics/codecs/animated_image.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "layout/flows/flow_layout.h"
#include "style_script/html_animator.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/render_document.h"
#include "view/html_ctl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using test_support::render_document;

// A block that writes down the passes it is asked to draw and on which surface.
class recording_block : public layout_test::sized_block {
public:
    // Each override notes its pass before forwarding to block, so a pass that block starts from
    // inside another is written after it. The list marker is drawn that way, from within the
    // background pass, which gives "background marker" and not the reverse.
    void draw_background(html::view* v, gool::surface& s, const gool::point& at, gool::rect& bb,
                         bool whole) override {
        note("background", s);
        block::draw_background(v, s, at, bb, whole);
    }
    void draw_content(html::view* v, gool::surface& s, const gool::point& at) override {
        note("content", s);
        block::draw_content(v, s, at);
    }
    void draw_scrollbars(html::view* v, gool::surface& s, const gool::point& at, bool vertical,
                         bool horizontal) override {
        note("scrollbars", s);
        block::draw_scrollbars(v, s, at, vertical, horizontal);
    }
    void draw_foreground(html::view* v, gool::surface& s, const gool::rect& bb,
                         bool flag) override {
        note("foreground", s);
        block::draw_foreground(v, s, bb, flag);
    }
    void draw_list_marker(html::view* v, gool::surface& s, const gool::point& at,
                          const gool::rect& bb) override {
        note("marker", s);
        marker_box = bb;
        block::draw_list_marker(v, s, at, bb);
    }
    // Names are joined by single spaces with none at the ends, so the tests can compare passes as
    // one string. The list keeps growing until a test clears it; a second draw on the same block
    // appends to what the first one left.
    void note(const char* pass, gool::surface& s) {
        if (!passes.empty()) passes += " ";
        passes += pass;
        last_surface = &s;
    }
    std::string passes;
    // The surface of the latest pass, overwritten by each one. The tests only compare its address
    // and do not draw through it after the paint has returned.
    gool::surface* last_surface = nullptr;
    // Holds its default value until a marker is drawn, so it means something only when passes
    // contains "marker".
    gool::rect marker_box;
};

// Marks the block as laid out at the content size, so that painting does not lay it out again.
void laid_out(layout_test::sized_block* e, gool::size size) {
    // The size is stored as the content size, as the intrinsic minimum and maximum in both
    // directions and as the size last laid out. Together with the two known flags this makes the
    // block look finished at exactly that size.
    e->content_size = size;
    e->set_intrinsic(size.width, size.width, size.height, size.height);
    e->layout_flags |= html::layout_width_known | html::layout_height_known;
    e->laid_out_box_size = size;
}

// With a parent the new block is appended to it and the caller keeps a plain pointer; without one
// the caller has to put the result into a handle, as the tests here do.
recording_block* make_recording(block* parent, const char* css) {
    recording_block* b = new recording_block();
    b->style = test_support::parsed_style(css);
    if (parent) parent->append_child(b);
    return b;
}

// A behaviour that draws the content pass itself.
class content_drawer : public html::ctl {
public:
    tool::string name() const override { return tool::string("content-drawer"); }
    int class_number() const override { return 1; }
    // Returning true tells the element that its content is done, so block's own content pass is
    // skipped and leaves no note in passes. The other passes still run.
    bool draw_content(html::view* v, block* element, gool::surface& s,
                      const gool::rect& r) override {
        (void)v;
        (void)element;
        (void)s;
        (void)r;
        ++drawn;
        return true;
    }
    int drawn = 0;
};

// The picture has to be declared before the surface: members are initialised in declaration order,
// and the surface is built over the picture's pointer. Each case makes its own fixture, so neither
// pixels nor recorded view calls carry over.
struct painting_fixture {
    painting_fixture() : picture(new gool::dib32(200, 100)), surface(picture.ptr(), false) {
        view.client_size = gool::size(200, 100);
    }
    // Notes the calls made on it as text in calls, which the animation test searches.
    html::recording_view view;
    tool::handle<gool::dib32> picture;
    gool::dib_surface surface;
};

TEST(PaintEntry, PassesRunInOrderAndBehavioursTakeThemOver) {
    painting_fixture f;
    tool::handle<recording_block> e(make_recording(nullptr, "width: 50px; height: 20px"));
    laid_out(e.ptr(), gool::size(50, 20));
    e->draw(&f.view, f.surface, gool::point(10, 10));
    EXPECT_EQ(e->passes, "background content scrollbars foreground");

    // Without the scroll-bar flag the scroll bars are not drawn.
    e->passes.clear();
    // The same element and point as above; only the last argument differs, so the missing
    // scroll-bar pass is down to that flag alone.
    e->draw_parts(&f.view, f.surface, gool::point(10, 10), false);
    EXPECT_EQ(e->passes, "background content foreground");

    // The content pass now goes to the behaviour: "content" drops out of the list while the
    // drawer's own counter rises to 1, which shows that the pass was handed over and not merely
    // lost.
    tool::handle<content_drawer> drawer(new content_drawer());
    e->behaviors = drawer.ptr();
    e->passes.clear();
    e->draw(&f.view, f.surface, gool::point(10, 10));
    EXPECT_EQ(e->passes, "background scrollbars foreground");
    EXPECT_EQ(drawer->drawn, 1);
    // Detached before the end of the scope, because drawer is declared after e and its handle is
    // therefore released first.
    e->behaviors = nullptr;
}

TEST(PaintEntry, TheBackgroundPassEndsWithTheListMarker) {
    struct marker_case {
        const char* css;
        const char* passes;
    };
    // A marker needs both display: list-item and a list style other than none; the last two rows
    // each take one of these away. The rounded row checks that a list item with corners but no
    // background to clip still reaches its marker.
    const marker_case cases[] = {
        {"display: list-item; list-style-type: disc", "background marker"},
        // Rounded corners with nothing to paint make no offscreen image; the marker is drawn.
        {"display: list-item; list-style-type: disc; border-radius: 10px", "background marker"},
        {"display: list-item; list-style-type: none", "background"},
        {"display: block; list-style-type: disc", "background"},
    };
    for (const marker_case& c : cases) {
        SCOPED_TRACE(c.css);
        painting_fixture f;
        tool::handle<recording_block> e(make_recording(nullptr, c.css));
        laid_out(e.ptr(), gool::size(50, 20));
        // The order is left, top, right, bottom, with four different values so that a swapped side
        // shows. The content covers 10..59 by 10..29, so the box becomes 10 - 2 = 8, 10 - 3 = 7,
        // 59 + 4 = 63 and 29 + 5 = 34, right and bottom edges included.
        e->paddings = {2, 3, 4, 5};
        gool::rect bb;
        // The pass is called directly, without draw, so content and foreground do not appear in
        // the list. bb is filled in by the call and is checked in the rows without a marker too.
        e->draw_background(&f.view, f.surface, gool::point(10, 10), bb, false);
        EXPECT_EQ(e->passes, c.passes);
        EXPECT_EQ(bb, gool::rect(8, 7, 63, 34));
        if (e->passes == "background marker") {
            // The marker is given the same padded box that the background pass reports back to its
            // caller.
            EXPECT_EQ(e->marker_box, bb);
        }
    }
}

TEST(PaintEntry, VisibilityAndOpacityDecideWhetherAnythingIsPainted) {
    struct visibility_case {
        const char* css;
        bool painted;
    };
    const visibility_case cases[] = {
        {"", true},
        {"visibility: visible", true},
        {"visibility: hidden", false},
        {"visibility: collapse", false},
        {"opacity: 0", false},
        {"opacity: 1", true},
        {"opacity: 0.5", true},
        {"outline: 2px glow red", false}, // left to the outline pass
    };
    for (const visibility_case& c : cases) {
        SCOPED_TRACE(c.css);
        painting_fixture f;
        tool::handle<recording_block> e(make_recording(nullptr, c.css));
        laid_out(e.ptr(), gool::size(50, 20));
        e->draw(&f.view, f.surface, gool::point(0, 0));
        // Painted means here that at least one pass was asked for; no pixels are looked at. A
        // hidden or fully transparent element must return before its first pass, not run the
        // passes with nothing to show.
        EXPECT_EQ(!e->passes.empty(), c.painted);
        // An opaque element draws straight onto the surface it is given, a translucent one
        // onto an offscreen layer.
        if (c.painted) {
            // Opacity is kept on a scale up to 255, so above 254 means fully opaque. Of the
            // painted rows only opacity: 0.5 falls below that, and its last pass must have gone to
            // a surface other than the fixture's.
            EXPECT_EQ(e->last_surface == &f.surface, e->style->rect.opacity > 254);
        }
    }
}

TEST(PaintEntry, HiddenWhenPartialPaintsOnlyWhollyVisibleElements) {
    struct partial_case {
        gool::point origin;
        gool::size size;
        bool painted;
    };
    // The parent's content box is 100 x 40, and touching its edge still counts as inside: the last
    // row ends at 90 + 10 = 100 and 30 + 10 = 40. The three failing rows each cross one edge by a
    // single pixel.
    const partial_case cases[] = {
        {{0, 0}, {100, 40}, true},  // exactly the parent's content box
        {{0, 0}, {101, 40}, false}, // one pixel out on the right
        {{0, 1}, {100, 40}, false}, // one pixel out at the bottom
        {{-1, 0}, {10, 10}, false}, // one pixel out on the left
        {{90, 30}, {10, 10}, true},
    };
    for (const partial_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y << " " << c.size.width
                                        << "x" << c.size.height);
        painting_fixture f;
        tool::handle<recording_block> parent(make_recording(nullptr, "width: 100px"));
        laid_out(parent.ptr(), gool::size(100, 40));
        recording_block* e = make_recording(parent.ptr(), "visibility: hidden-when-partial");
        // The element's position inside the parent's content box, which the partial test needs
        // besides the size. The parent is taken to lie at (0, 0), so the same point serves as the
        // paint position in draw below.
        e->content_origin = c.origin;
        laid_out(e, c.size);
        // Both styles are set again once the two blocks are joined, so that these are the ones in
        // force when the element is drawn.
        parent->style = test_support::parsed_style("width: 100px");
        e->style = test_support::parsed_style("visibility: hidden-when-partial");
        e->draw(&f.view, f.surface, c.origin);
        EXPECT_EQ(!e->passes.empty(), c.painted);
    }
    // The root element has no parent: it is always wholly visible.
    painting_fixture f;
    tool::handle<recording_block> root(make_recording(nullptr, "visibility: hidden-when-partial"));
    // Far larger than the 200 x 100 view, which shows that the test is made against the parent's
    // box and not against the client area.
    laid_out(root.ptr(), gool::size(5000, 5000));
    root->draw(&f.view, f.surface, gool::point(0, 0));
    EXPECT_FALSE(root->passes.empty());
}

TEST(PaintEntry, TranslucentElementsAreBlendedAsOneLayer) {
    // Two overlapping red boxes inside a half-transparent parent: the overlap is no darker
    // than either box, because the parent's subtree is faded as one image.
    auto page = render_document(
        "<html><body style='margin: 0'>"
        "<div style='opacity: 0.5; width: 100px; height: 40px'>"
        "<div style='width: 60px; height: 20px; background-color: #FF0000'></div>"
        "<div style='width: 60px; height: 20px; margin-top: -10px; margin-left: 30px; "
        "background-color: #FF0000'></div></div></body></html>",
        gool::size(120, 60));
    // The first box covers 0..59 by 0..19. The second is pulled up by 10 and moved right by 30, so
    // it covers 30..89 by 10..29. (10, 5) lies in the first only, (40, 15) in both, and (110, 5)
    // to the right of the 100-pixel parent.
    uint32_t alone = page->rgb(10, 5), overlap = page->rgb(40, 15), outside = page->rgb(110, 5);
    EXPECT_EQ(outside, 0xFFFFFFu);
    EXPECT_EQ(alone, overlap);
    // Red over white leaves the red channel at 255 whatever the opacity, so the fading shows in
    // blue: half of 255 is about 128. Had each box been faded by itself, the overlap would have
    // dropped to about 64 and differed from the single box.
    EXPECT_EQ(alone >> 16, 0xFFu);
    EXPECT_NEAR(int(alone & 0xFF), 128, 4);
    EXPECT_TRUE(page->write("paint_entry_opacity.png"));
}

TEST(PaintEntry, GlowingElementsArePaintedByTheirOutlinePassOnly) {
    painting_fixture f;
    tool::handle<recording_block> e(make_recording(nullptr, "outline: 4px glow #0000FF"));
    laid_out(e.ptr(), gool::size(40, 20));
    e->draw(&f.view, f.surface, gool::point(50, 40));
    EXPECT_EQ(e->passes, "");
    // No clearing is needed before this call, as draw has just been shown to leave passes empty.
    // Everything recorded from here on comes from the outline pass.
    e->draw_outline(&f.view, f.surface, gool::point(50, 40), false);
    // The halo under the element (with the layers drawn without scroll bars), then the
    // element's layers on the surface.
    EXPECT_EQ(e->passes, "background content foreground background content scrollbars foreground");
}

// A block that draws its first child as its content and counts the paints.
class nesting_block : public layout_test::sized_block {
public:
    // Replaces block's content pass altogether, so one draw of an element leads to exactly one
    // draw of its first child and the count equals the depth reached. The child is drawn at the
    // same point, since only the nesting matters.
    void draw_content(html::view* v, gool::surface& s, const gool::point& at) override {
        ++painted;
        if (child_count() > 0 && children[0]) children[0]->draw(v, s, at);
    }
    // Static because the count runs over a whole chain of blocks, not over one of them. A test has
    // to set it to 0 before it draws.
    static int painted;
};
int nesting_block::painted = 0;

TEST(PaintEntry, PaintingStopsAtTheLayoutDepthBound) {
    painting_fixture f;
    tool::handle<nesting_block> root(new nesting_block());
    block* e = root.ptr();
    // Together with the root this makes three times the bound plus one blocks, well past the point
    // where painting has to stop. Each block is appended to the one before it, so the root's
    // handle keeps the whole chain.
    for (int i = 0; i < 3 * html::max_layout_depth; ++i) {
        nesting_block* child = new nesting_block();
        e->append_child(child);
        e = child;
    }
    // Styles and sizes are given after the chain is complete, walking down the first children
    // until a block has none. The cast below holds because every block in the chain was created as
    // a nesting_block.
    for (block* b = root.ptr(); b; b = b->child_count() ? b->children[0].ptr() : nullptr) {
        b->style = test_support::parsed_style("");
        laid_out(static_cast<nesting_block*>(b), gool::size(10, 10));
    }
    nesting_block::painted = 0;
    root->draw(&f.view, f.surface, gool::point(0, 0));
    // The root counts as the first level, so exactly max_layout_depth blocks paint and the draw of
    // the next one returns without reaching its content.
    EXPECT_EQ(nesting_block::painted, html::max_layout_depth);
}

// An animator that paints the element itself.
class painting_animator : public html::block_animator {
public:
    int kind() const override { return image_animation; }
    // True means that the element has been painted in full, so none of the block's own passes may
    // follow.
    bool draw(gool::surface& s, html::view* v, block* element, const gool::point& at) override {
        (void)s;
        (void)v;
        (void)element;
        (void)at;
        ++paints;
        return true;
    }
    int paints = 0;
};

TEST(PaintEntry, AnimatedImagesStartTheirAnimatorAtTheFirstPaint) {
    tool::handle<gool::animated_image> moving(new gool::animated_image(4, 4));
    html::image_table table;
    // An empty entry fills index 0, so that the moving picture lands at index 1, which is the
    // index the image_ref below asks for. The table is declared outside the loop and so outlives
    // the elements that refer to it.
    table.push(html::image_entry());
    html::image_entry entry;
    entry.url = "file:///moving.gif";
    entry.image = moving.ptr();
    entry.state = 1;
    table.push(entry);
    struct animation_case {
        const char* css;
        bool background; // the animated image is the background's, else the foreground's
        bool started;
    };
    const animation_case cases[] = {
        {"", true, true},
        {"", false, true},
        {"transition: none", true, false},
    };
    for (const animation_case& c : cases) {
        SCOPED_TRACE(c.css);
        painting_fixture f;
        tool::handle<recording_block> e(make_recording(nullptr, c.css));
        laid_out(e.ptr(), gool::size(20, 20));
        // A reference into the element's own style, so that setting the image below changes what
        // the element paints. Background and foreground are tried in turn because either layer
        // must be able to start the animation.
        html::image_layer& layer =
            c.background ? e->style->rect.background : e->style->rect.foreground;
        layer.image = html::image_ref(&table, 1);
        e->draw(&f.view, f.surface, gool::point(0, 0));
        // The uid belongs to the element made in this round, so the expected call can only be put
        // together here.
        std::string expected = "start_image_animation " + std::to_string(e->uid) + " 3";
        bool started = false;
        // The whole list is searched because other calls may be recorded around this one; the text
        // must match completely. With transition: none the element is still drawn, but the call
        // must be absent.
        for (int i = 0; i < f.view.calls.size(); ++i)
            if (std::string(f.view.calls[i].c_str()) == expected) started = true;
        EXPECT_EQ(started, c.started);
    }
}

TEST(PaintEntry, ARunningAnimatorIsOfferedThePaintFirst) {
    // The hidden row fixes the order of the checks: the animator is asked before visibility is
    // looked at, so it paints even an element that would draw nothing itself.
    for (const char* css : {"", "visibility: hidden"}) {
        SCOPED_TRACE(css);
        painting_fixture f;
        tool::handle<recording_block> e(make_recording(nullptr, css));
        laid_out(e.ptr(), gool::size(20, 20));
        tool::handle<painting_animator> running(new painting_animator());
        e->animator = running.ptr();
        e->draw(&f.view, f.surface, gool::point(0, 0));
        EXPECT_EQ(running->paints, 1);
        EXPECT_EQ(e->passes, "");
        // Cleared while running is still held, for its handle goes out of scope before that of the
        // element.
        e->animator = nullptr;
    }
}

TEST(PaintEntry, ListItemsGetAMarkerGutterOfAtLeastTenPixels) {
    struct gutter_case {
        const char* parent_css;
        const char* item_css;
        gool::rect expected;
    };
    // The gutter is the sum of the parent's padding and margin and the item's own on the marker's
    // side, but at least 10. Row two gives 3 + 2 + 1 = 6, raised to 10; row three gives 20 + 4 + 6
    // = 30. Right-to-left items grow to the right instead: 49 + 10 = 59, or 49 + 25 = 74. A plain
    // block gets nothing.
    const gutter_case cases[] = {
        {"", "display: list-item", {-10, 0, 49, 9}},
        {"padding-left: 3px; margin-left: 2px",
         "display: list-item; padding-left: 1px",
         {-10, 0, 49, 9}},
        {"padding-left: 20px; margin-left: 4px",
         "display: list-item; margin-left: 6px",
         {-30, 0, 49, 9}},
        {"", "display: list-item; direction: rtl", {0, 0, 59, 9}},
        {"padding-right: 25px", "display: list-item; direction: rtl", {0, 0, 74, 9}},
        {"padding-left: 25px", "display: block", {0, 0, 49, 9}},
    };
    for (const gutter_case& c : cases) {
        SCOPED_TRACE(c.item_css);
        tool::handle<block> parent(make_recording(nullptr, c.parent_css));
        block* item = make_recording(parent.ptr(), c.item_css);
        parent->style = test_support::parsed_style(c.parent_css);
        item->style = test_support::parsed_style(c.item_css);
        // No layout runs in this test, so the used paddings and margins are copied from the parsed
        // styles by hand, side by side in the same order. The plain numbers will do because the
        // rows give their lengths in pixels.
        for (block* b : {parent.ptr(), item}) {
            b->paddings = {
                b->style->rect.padding[0].primary.value, b->style->rect.padding[1].primary.value,
                b->style->rect.padding[2].primary.value, b->style->rect.padding[3].primary.value};
            b->margins = {
                b->style->rect.margin[0].primary.value, b->style->rect.margin[1].primary.value,
                b->style->rect.margin[2].primary.value, b->style->rect.margin[3].primary.value};
        }
        gool::rect area(0, 0, 49, 9);
        // Widens the rectangle in place, and only sideways: the top and bottom stay at 0 and 9 in
        // each row.
        item->add_marker_extent(area);
        EXPECT_EQ(area, c.expected);
    }
    // Without a parent the rectangle stays as it is.
    tool::handle<block> alone(make_recording(nullptr, "display: list-item"));
    gool::rect area(0, 0, 49, 9);
    alone->add_marker_extent(area);
    EXPECT_EQ(area, gool::rect(0, 0, 49, 9));
}

TEST(PaintEntry, OnlyMappingCodesThreeAndFourSubstituteMappedImages) {
    tool::handle<gool::dib32> picture(new gool::dib32(4, 2));
    html::image_table table;
    table.push(html::image_entry());
    html::image_entry entry;
    entry.url = "file:///a.png";
    entry.image = picture.ptr();
    entry.state = 1;
    table.push(entry);
    struct mapping_case {
        uint32_t code;
        gool::image* expected;
    };
    // The expected values are compared by address, so the substitution has to hand out the very
    // object that mirrored() or mirrored_alt() returned here, not an equal copy.
    const mapping_case cases[] = {
        {0, picture.ptr()},       {1, picture.ptr()},           {2, picture.ptr()},
        {3, picture->mirrored()}, {4, picture->mirrored_alt()},
    };
    for (const mapping_case& c : cases) {
        SCOPED_TRACE(c.code);
        tool::handle<block> e(layout_test::make_block(nullptr, ""));
        e->style->rect.background.image = html::image_ref(&table, 1);
        e->style->rect.foreground.image = html::image_ref(&table, 1);
        // Each mapping has a field of three bits, placed at three times its index, so code 3 for
        // index i sets bits 3i and 3i + 1. Both images get the same code in one value.
        e->style->chars.mapping = c.code << (3 * html::mapping_background_image) |
                                  c.code << (3 * html::mapping_foreground_image);
        EXPECT_EQ(e->background_image().ptr(), c.expected);
        EXPECT_EQ(e->foreground_image().ptr(), c.expected);
        // The source stays the unmapped picture for each code, including 3 and 4; only
        // background_image applies the substitution.
        EXPECT_EQ(e->background_image_source(), picture.ptr());
    }
    // An element whose style is unresolved and that has no view shows the placeholder's
    // images: none.
    tool::handle<block> unresolved(new layout_test::sized_block());
    EXPECT_EQ(unresolved->background_image_source(), nullptr);
    EXPECT_FALSE(unresolved->foreground_image());
}

} // namespace
