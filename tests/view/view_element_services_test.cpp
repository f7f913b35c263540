// The view's element services over laid-out documents: repainting an element's area, the
// deferred and immediate scroll into view, the measuring surface and its scope, the update of
// one element, moving an element in place and into a tool window, printing one page band, the
// tree walker and the focus order.
#include "css/html_style.h"
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "platform/gdi32/gdi32.h"
#include "tests/support/png_io.h"
#include "tests/support/render_document.h"
#include "view/tree_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using html::block;

// These tests lay a small document out in a view and check each element service by the geometry it
// leaves and by the log of calls the view makes. A services_view writes its log entries as a call
// name followed by numbers, and the tests either search that log or read the resulting state of
// the blocks. The page helper loads the markup, lays it out and then empties the log, so what a
// test reads there comes from its own calls. Tests that make several calls clear the log between
// them or count across the whole run. The printing and paint scope tests also bind real bitmaps,
// and their surfaces must be gone before the device context or image beneath them.
std::string line(const char* what, const block* e) {
    return std::string(what) + " " + std::to_string(e ? e->uid : 0);
}

// A painting view whose element refresh, update flush and tool windows are the view's own
// bodies, with what they ask of the owner written down.
class services_view : public test_support::paint_view {
public:
    // The entry is written before the base body runs, so a refresh comes ahead of the
    // invalidations it causes. RefreshRepaintsTheNearestBox relies on this when it reads the
    // invalidation at index 1.
    void refresh_element(block* e) override {
        calls.push(tool::string(line("refresh_element", e).c_str()));
        html::view::refresh_element(e);
    }
    void update_now() override { html::view::update_now(); }
    // No real window is made. The element is only put on open_elements, which is what
    // open_popup_index looks through, so the view afterwards treats it as shown in a tool window.
    // A null element is logged as 0 and not listed.
    bool open_tool_window(block* e, int placement, int x, int y, uint32_t flags) override {
        calls.push(tool::string::format("open_tool_window %d %d %d %d %u", e ? e->uid : 0,
                                        placement, x, y, unsigned(flags)));
        if (e) open_elements.push(tool::handle<block>(e));
        return true;
    }
    bool close_tool_window(block* e) override {
        calls.push(tool::string(line("close_tool_window", e).c_str()));
        // The index is -1 when the element has no open window, so closing such an element is
        // logged but removes nothing.
        int at = open_popup_index(e);
        if (at >= 0) open_elements.remove(at);
        return true;
    }
    // The uids of the elements invalidated, in order.
    std::vector<int> invalidated() const {
        // atoi stops at the space after the uid, so an entry such as "invalidate_element 12 0 0
        // 199 39" yields 12 and the rectangle is ignored.
        std::vector<int> out;
        for (const tool::string& l : calls)
            if (l.starts_with("invalidate_element "))
                out.push_back(std::atoi(l.c_str() + std::strlen("invalidate_element ")));
        return out;
    }
    // Compares the whole entry, arguments included, so it can tell one element from another. Use
    // count_of where only the call's name matters.
    int count(const std::string& text) const {
        int n = 0;
        for (const tool::string& l : calls)
            if (std::string(l.c_str()) == text) ++n;
        return n;
    }
};

// A document parsed into the view and laid out by its size change.
struct page {
    // The client size is set before the markup is loaded, and on_size then lays the document out
    // at that size. Clearing the log comes last, so that no entry from loading or the first layout
    // reaches a test.
    explicit page(const std::string& markup, int width = 400, int height = 300) {
        view.client_size = gool::size(width, height);
        doc = test_support::show_markup(view, "file:///services/page.htm", markup);
        view.on_size(width, height);
        view.clear_calls();
    }
    // Takes the document down while both members still exist. The handle is declared after the
    // view, so it is released before the view is destroyed.
    ~page() { test_support::take_down(view, doc.ptr()); }
    block* by_id(const char* id) { return doc->find_by_id(tool::ustring(tool::string(id)), true); }
    services_view view;
    tool::handle<html::document> doc;
};

// The inline cases sit inside the paragraph at different depths. The absolutely positioned child
// of the 100 by 20 holder lies at 200, 100, well outside its parent's box.
const char* refresh_page = R"(<html><style>
body { margin: 0; }
div { display: block; }
#box { width: 200px; height: 40px; }
#gone { display: none; }
#rel { position: relative; left: 5px; }
#holder { width: 100px; height: 20px; }
#abs { position: absolute; left: 200px; top: 100px; width: 10px; height: 10px; }
</style><body>
<div id="box"><p id="para">one <b id="bold">two <u id="under">deep</u></b> <i id="rel">three</i></p></div>
<div id="gone"><span id="inside">x</span></div>
<div id="holder"><div id="abs"></div></div>
</body></html>)";

TEST(ViewElementServices, RefreshRepaintsTheNearestBox) {
    page p(refresh_page);
    struct refresh_case {
        const char* id;
        const char* first_invalidated; // empty: nothing is repainted
    };
    const refresh_case cases[] = {
        {"bold", "para"},  // an inline element in a block repaints the block
        {"under", "para"}, // through every inline level
        {"rel", "rel"},    // a positioned inline element repaints itself
        {"gone", ""},      // not displayed
        {"box", "box"},    {"holder", "holder"},
    };
    for (const refresh_case& c : cases) {
        SCOPED_TRACE(c.id);
        // Without this, the first invalidation read below could belong to the previous case.
        p.view.clear_calls();
        p.view.refresh_element(p.by_id(c.id));
        std::vector<int> seen = p.view.invalidated();
        if (!*c.first_invalidated) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        // Stops the test here, because seen[0] on an empty vector would be undefined.
        ASSERT_FALSE(seen.empty());
        // Only the first invalidation is compared, so a refresh may go on to invalidate further
        // elements without failing the case.
        EXPECT_EQ(seen[0], p.by_id(c.first_invalidated)->uid);
    }
    // The block's area is the one laid out, in view coordinates.
    p.view.clear_calls();
    p.view.refresh_element(p.by_id("box"));
    ASSERT_GE(p.view.calls.size(), 2);
    // The rectangle's right and bottom are inclusive: a box of 200 by 40 at the origin ends at 199
    // and 39.
    EXPECT_EQ(std::string(p.view.calls[1].c_str()),
              "invalidate_element " + std::to_string(p.by_id("box")->uid) + " 0 0 199 39");
}

TEST(ViewElementServices, RefreshOfAPopupRepaintsItsBox) {
    page p(refresh_page);
    block* b = p.by_id("bold");
    // The same inline element repaints its paragraph in the test above. With the popup state set
    // it has to be the one and only element invalidated.
    b->state.set_bits(html::STATE_POPUP, true);
    p.view.refresh_element(b);
    // The state is put back before the check, so the document is taken down as it was laid out.
    b->state.set_bits(html::STATE_POPUP, false);
    EXPECT_EQ(p.view.invalidated(), std::vector<int>{b->uid});
}

// The far element begins at 20 + 200 = 220 pixels inside a pane only 50 high, so it can be shown
// only by scrolling the pane.
const char* scroll_page = R"(<html><style>
body { margin: 0; }
div { display: block; }
#pane { width: 100px; height: 50px; overflow: auto; }
#far { height: 20px; margin-top: 200px; }
#near { height: 20px; }
#pos { position: absolute; left: 0; top: 0; width: 10px; height: 10px; }
#hidden { display: none; }
</style><body>
<div id="pane"><div id="near"></div><div id="far"></div></div>
<div id="pos"></div><div id="hidden"><div id="under"></div></div><div id="plain"></div>
</body></html>)";

TEST(ViewElementServices, ScrollRequestWaitsForPendingUpdatesAndTheLaterOneWins) {
    page p(scroll_page);
    block* near = p.by_id("near");
    block* far = p.by_id("far");
    p.view.applies_updates = true;
    p.view.request_element_update(p.by_id("plain"), true);
    // The precondition of the whole test: a scroll request is put off only while an update is
    // pending, and with none pending it would run at once.
    ASSERT_FALSE(p.view.updates.pending.is_empty());
    int wakes = p.view.wakes();

    EXPECT_TRUE(p.view.scroll_to_view(near, true, 2));
    // The view holds a single scroll request, so this one replaces the target, the flag and the
    // mode of the one before. The checks below expect far, 0 and 0 in place of near, 1 and 2.
    EXPECT_TRUE(p.view.scroll_to_view(far, false, 0));
    // An element that is not shown answers false and leaves the request as it is.
    EXPECT_FALSE(p.view.scroll_to_view(p.by_id("under"), true, 2));
    // Putting a scroll off must also wake the view, or nothing would prompt the flush that carries
    // it out.
    EXPECT_GT(p.view.wakes(), wakes);
    EXPECT_EQ(p.view.count_of("scroll_to_view_now"), 0);
    EXPECT_EQ(p.view.updates.scroll_target.ptr(), far);
    EXPECT_EQ(p.view.updates.scroll_flag, 0);
    EXPECT_EQ(p.view.updates.scroll_mode, 0);

    // The flush empties the pending updates and then carries out the stored scroll, once and for
    // the later target only. That scroll in turn asks the pane, the nearest container of far.
    p.view.update_now();
    EXPECT_TRUE(p.view.updates.pending.is_empty());
    EXPECT_EQ(p.view.count(line("scroll_to_view_now", far)), 1);
    EXPECT_EQ(p.view.count(line("scroll_to_view_now", near)), 0);
    EXPECT_EQ(p.view.count(line("scroll_into_view_now", p.by_id("pane"))), 1);
}

TEST(ViewElementServices, ScrollNowAsksTheScrollingContainer) {
    page p(scroll_page);
    struct scroll_case {
        const char* id;
        bool answer;
        const char* container; // the container asked, or empty
    };
    // The recording view's container scroll answers false.
    const scroll_case cases[] = {
        {"far", false, "pane"}, // inside a scrolling container
        {"pos", true, ""},      // absolutely positioned: never scrolls its container
        {"plain", false, ""},   // the document is its container
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.id);
        p.view.clear_calls();
        EXPECT_EQ(p.view.scroll_to_view(p.by_id(c.id), false, 0), c.answer);
        // One container is asked when the case names one or when the answer is false. For "plain"
        // the name is empty but the document is still asked, giving 1; for "pos" the answer is
        // true with no name, giving 0.
        EXPECT_EQ(p.view.count_of("scroll_into_view_now"), *c.container || !c.answer ? 1 : 0);
        if (*c.container) {
            EXPECT_EQ(p.view.count(line("scroll_into_view_now", p.by_id(c.container))), 1);
        }
    }
    // An element placed by move_element does not scroll either.
    block* moved = p.by_id("near");
    // The flag is set by hand here; move_element sets the same one, as the move tests check. It
    // makes the scroll answer true without asking a container.
    moved->flags |= html::sized_externally;
    p.view.clear_calls();
    EXPECT_TRUE(p.view.scroll_to_view_now(moved, true, 2));
    EXPECT_EQ(p.view.count_of("scroll_into_view_now"), 0);
    // The cast makes the complement a 32-bit unsigned mask, so that only this one bit is cleared.
    moved->flags &= ~uint32_t(html::sized_externally);
}

TEST(ViewElementServices, MeasuringSurfaceAndThePaintScope) {
    page p(scroll_page);
    // With no paint surface bound, the view makes a measuring surface on demand and keeps it. The
    // second call has to return the same one, and making it must not set paint_surface.
    gool::surface* measuring = p.view.drawing_surface();
    ASSERT_NE(measuring, nullptr);
    EXPECT_EQ(p.view.drawing_surface(), measuring);
    EXPECT_EQ(p.view.paint_surface, nullptr);

    tool::handle<gool::dib32> image = new gool::dib32(10, 10);
    gool::dib_surface bound(image.ptr(), false);
    {
        // Entering the scope binds the given surface for painting and drops the measuring surface,
        // so the pointer taken above is not used again. Leaving it clears both fields.
        html::view::reset_paint_state scope(&p.view, &bound);
        EXPECT_EQ(p.view.measuring_surface, nullptr);
        EXPECT_EQ(p.view.drawing_surface(), &bound);
        // A measuring surface made meanwhile goes with the scope.
        EXPECT_NE(p.view.ensure_drawing_surface(), nullptr);
    }
    EXPECT_EQ(p.view.measuring_surface, nullptr);
    EXPECT_EQ(p.view.paint_surface, nullptr);
    // After the scope the view is usable again, because the next request makes a new measuring
    // surface.
    EXPECT_NE(p.view.drawing_surface(), nullptr);
}

const char* update_page = R"(<html><style>
body { margin: 0; }
div { display: block; }
#outer { width: 100px; }
#first, #second { height: 10px; }
#leaf { height: 10px; width: 50px; }
</style><body>
<div id="outer"><div id="first"><div id="inner"></div></div><div id="second"></div></div>
<div id="leaf"></div>
</body></html>)";

// Flag 0x20 drops the style of the element and of its first child's subtree, and 0x10 drops the
// whole subtree. Both bits together, like neither, drop nothing, so the two bits act as a value to
// be compared and not as independent switches.
TEST(ViewElementServices, UpdateElementDropsTheStylesItsFlagsName) {
    struct update_case {
        const char* id;
        uint32_t flags;
        // Unresolved afterwards: the element, its first child, the first child's child, its
        // second child.
        bool dropped[4];
    };
    const update_case cases[] = {
        {"outer", 0x20, {true, true, true, false}},
        {"outer", 0x10, {true, true, true, true}},
        {"outer", 0x30, {false, false, false, false}},
        {"outer", 0x00, {false, false, false, false}},
        {"leaf", 0x20, {true, false, false, false}},
        {"leaf", 0x10, {true, false, false, false}},
    };
    for (const update_case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.flags));
        // A new page for each case, because styles dropped by one case would still be unresolved
        // in the next.
        page p(update_page);
        block* e = p.by_id(c.id);
        block* first = e->child_count() > 0 ? e->child_at(0) : nullptr;
        block* deeper = first && first->child_count() > 0 ? first->child_at(0) : nullptr;
        block* second = e->child_count() > 1 ? e->child_at(1) : nullptr;
        // The order matches the columns of dropped. Elements the page does not have are null: for
        // "leaf" only the first probe exists, and the other columns go unchecked.
        block* probes[4] = {e, first, deeper, second};
        // Every style is resolved first, so one found unresolved afterwards can only have been
        // dropped by update_element.
        for (block* b : probes)
            if (b) b->get_style(&p.view);
        p.view.update_element(e, c.flags);
        for (int i = 0; i < 4; ++i) {
            if (probes[i]) {
                EXPECT_EQ(probes[i]->is_style_unresolved(), c.dropped[i]) << i;
            }
        }
        // Without a layout nibble the element is refreshed once and nothing more.
        EXPECT_EQ(p.view.count(line("refresh_element", e)), 1);
    }
}

// The low four bits choose the layout work. Values 1 and 2 place the element again, while 0 and 3
// leave it where it was.
TEST(ViewElementServices, UpdateElementPlacesAPositionedElementAgain) {
    struct layout_case {
        uint32_t flags;
        int x;         // the element's left edge in the view afterwards
        int refreshes; // of the element itself, at the least
    };
    // The element's own style moves it from 10 to 50 pixels; only a new layout shows it.
    const layout_case cases[] = {{0x10, 10, 1}, {0x11, 50, 3}, {0x12, 50, 2}, {0x13, 10, 1}};
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.flags);
        page p(R"(<html><style>body { margin: 0; }
#pos { position: absolute; left: 10px; top: 5px; width: 20px; height: 20px; }
</style><body><div id="pos"></div></body></html>)");
        block* pos = p.by_id("pos");
        if (!pos->runtime_style) pos->runtime_style = new html::style();
        // Written straight into the runtime style, which moves nothing by itself. The element
        // stays at 10 until a layout reads the new value, and that is how the cases tell a layout
        // from a plain refresh.
        pos->runtime_style->rect.left.set_pixels(50);
        p.view.update_element(pos, c.flags);
        EXPECT_EQ(pos->position_in_view(&p.view).x, c.x);
        EXPECT_GE(p.view.count(line("refresh_element", pos)), c.refreshes);
        // Where no layout is done the count must be exactly one. The laying out cases give only a
        // lower bound, as the layout may refresh the element further times.
        if (c.refreshes == 1) {
            EXPECT_EQ(p.view.count(line("refresh_element", pos)), 1);
        }
    }
}

const char* move_page = R"(<html><style>
body { margin: 0; }
div { display: block; }
#mover { width: 40px; height: 20px; }
</style><body><div id="mover"></div><div id="rest">some words</div></body></html>)";

TEST(ViewElementServices, MoveWithANegativeSizeMeasuresFromTheFarEdge) {
    page p(move_page);
    block* mover = p.by_id("mover");
    // A negative width makes x the right edge, inclusive. The left edge is 300 - 100 + 1 = 201, so
    // the element covers 201 to 300. The height is positive, so y stays the top edge.
    gool::size size(-100, 50);
    p.view.move_element(mover, 300, 10, &size, false);
    ASSERT_TRUE(mover->runtime_style);
    const html::rect_style& own = mover->runtime_style->rect;
    EXPECT_EQ(own.position, html::position_popup);
    EXPECT_EQ(own.left, html::size_value::from_pixels(201));
    EXPECT_EQ(own.top, html::size_value::from_pixels(10));
    // The size is stored without its sign, since the left edge already accounts for it.
    EXPECT_EQ(own.width, html::size_value::from_pixels(100));
    EXPECT_EQ(own.height, html::size_value::from_pixels(50));
    // Right and bottom are left undefined, so that position and size alone decide the box.
    EXPECT_TRUE(own.right.is_undefined());
    EXPECT_TRUE(own.bottom.is_undefined());
    EXPECT_TRUE(mover->flags & html::sized_externally);
    EXPECT_EQ(mover->position_in_view(&p.view), gool::point(201, 10));
    EXPECT_EQ(mover->content_size, gool::size(100, 50));
    // 201 + 100 fits the 400 pixels of the view: no tool window.
    EXPECT_EQ(p.view.count_of("open_tool_window"), 0);
}

TEST(ViewElementServices, MoveOutOfTheWindowOpensAToolWindowAndBackClosesIt) {
    page p(move_page);
    block* mover = p.by_id("mover");
    gool::size size(100, 50);
    // 350 + 100 = 450 goes past the 400 pixel width of the view, which is what calls for a tool
    // window.
    p.view.move_element(mover, 350, 10, &size, false);
    EXPECT_EQ(
        p.view.count(tool::string::format("open_tool_window %d 7 350 10 0", mover->uid).c_str()),
        1);
    // The copy in the page is not displayed while the window shows the element.
    EXPECT_EQ(mover->runtime_style->rect.display, html::display_none);
    EXPECT_EQ(p.view.open_popup_index(mover), 0);

    // Moved again while in its window: the window moves, no second one opens.
    p.view.move_element(mover, 360, 20, &size, false);
    // The log is not cleared in this test, so this count and the later one of 2 are totals since
    // the page was made.
    EXPECT_EQ(p.view.count_of("open_tool_window"), 1);
    EXPECT_EQ(mover->content_origin, gool::point(360, 20));

    // 10 + 100 = 110 fits the view again, so the window is closed and the element is displayed in
    // the page once more.
    p.view.move_element(mover, 10, 10, &size, false);
    EXPECT_EQ(p.view.count(line("close_tool_window", mover)), 1);
    EXPECT_EQ(p.view.open_popup_index(mover), -1);
    EXPECT_EQ(mover->runtime_style->rect.display, html::display_block);
    EXPECT_EQ(mover->position_in_view(&p.view), gool::point(10, 10));

    // Asked for as a window, it gets one even where it fits.
    p.view.move_element(mover, 10, 10, &size, true);
    EXPECT_EQ(p.view.count_of("open_tool_window"), 2);
}

TEST(ViewElementServices, MoveWithoutASizeLaysTheElementOut) {
    page p(move_page);
    block* rest = p.by_id("rest");
    // With a null size the element's own content decides its box. A block of this kind would
    // otherwise take the full 400 pixels, hence the upper bound on the width below.
    p.view.move_element(rest, 5, 6, nullptr, false);
    EXPECT_EQ(rest->position_in_view(&p.view), gool::point(5, 6));
    // One line of the 16-pixel test face.
    EXPECT_EQ(rest->border_box(&p.view).height(), 16);
    // Shrunk to its words.
    int width = rest->border_box(&p.view).width();
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 400);
}

// A popup laid out again in the same state keeps the size and the layout its first layout
// gave: the relayout the view asks for after the move, a paint, and the same move again.
TEST(ViewElementServices, APopupLaidOutTwiceKeepsItsSize) {
    struct popup_case {
        const char* name;
        const char* markup;
    };
    const popup_case cases[] = {
        {"words", R"(<html><style>body { margin: 0; } div { display: block; }</style>
<body><div id="m">some words to wrap</div><div>rest</div></body></html>)"},
        {"padded box with blocks",
         R"(<html><style>body { margin: 0; } div { display: block; }
#m { padding: 3px 5px; border: 2px solid black; } #m div { margin: 4px; }</style>
<body><div id="m"><div>one</div><div>two words</div></div></body></html>)"},
        {"child of a percent width", R"(<html><style>body { margin: 0; } div { display: block; }
#c { width: 50%; }</style><body><div id="m"><div id="c">half of it</div>text</div></body></html>)"},
        {"horizontal flow", R"(<html><style>body { margin: 0; } div { display: block; }
#m { flow: horizontal; } #m div { width: 30px; height: 10px; }</style>
<body><div id="m"><div></div><div></div></div></body></html>)"},
        {"paragraph", R"(<html><style>body { margin: 0; }</style>
<body><p id="m">a paragraph of words</p><p>after</p></body></html>)"},
    };
    for (const popup_case& c : cases) {
        SCOPED_TRACE(c.name);
        page p(c.markup);
        block* m = p.by_id("m");
        ASSERT_TRUE(m);
        // Collects width, height and content origin for the element and each block beneath it. The
        // stack visits children last to first, but in the same order at each call, so two results
        // can be compared directly. Empty child slots are skipped.
        auto layout_of = [&](block* e) {
            std::vector<int> out;
            std::vector<block*> pending{e};
            while (!pending.empty()) {
                block* b = pending.back();
                pending.pop_back();
                gool::rect box = b->border_box(&p.view);
                for (int v : {box.width(), box.height(), b->content_origin.x, b->content_origin.y})
                    out.push_back(v);
                for (int i = 0; i < b->children.size(); ++i)
                    if (b->children[i]) pending.push_back(b->children[i].ptr());
            }
            return out;
        };
        p.view.move_element(m, 5, 6, nullptr, false);
        // The layout left by the first move is the reference for all the later comparisons.
        const std::vector<int> first = layout_of(m);
        // Guards against a layout that is stable only because it is empty.
        EXPECT_GT(m->border_box(&p.view).width(), 0);
        m->request_relayout(&p.view, false);
        EXPECT_EQ(layout_of(m), first);
        // The image has the size of the page's view, and the inclusive rectangle from 0, 0 to 399,
        // 299 covers all of it.
        tool::handle<gool::dib32> image = new gool::dib32(400, 300);
        gool::dib_surface surface(image.ptr(), false);
        p.view.paint_layers(surface, gool::rect(0, 0, 399, 299));
        EXPECT_EQ(layout_of(m), first);
        // The same arguments again, so the element must be laid out to the same result and not
        // from the size its previous layout left behind.
        p.view.move_element(m, 5, 6, nullptr, false);
        EXPECT_EQ(layout_of(m), first);
        p.view.update_now();
        EXPECT_EQ(layout_of(m), first);
    }
}

TEST(ViewElementServices, PrintingPaintsOnePageBand) {
    const char* markup = R"(<html><style>
body { margin: 0; background: #ffff00; }
div { display: block; }
#top { height: 100px; width: 50px; background: #0000ff; }
#mark { height: 30px; width: 50px; margin-top: 20px; background: #ff0000; }
</style><body><div id="top"></div><div id="mark"></div></body></html>)";
    page p(markup, 200, 300);
    // The bands are listed by hand, with both ends inclusive and indexed from 0. Page 1 is
    // therefore document rows 100 to 199, which fill the 100 rows of the paper.
    p.view.pages.push(html::view::page_band{0, 99});
    p.view.pages.push(html::view::page_band{100, 199});

    tool::handle<gool::dib32> paper = new gool::dib32(200, 100);
    // The paper starts white, so the yellow checked below can only come from painting the
    // background.
    paper->clear(0xFFFFFFFFu);
    HDC dc = CreateCompatibleDC(nullptr);
    // The bitmap selected before is kept, because it has to be put back before the device context
    // is deleted.
    HGDIOBJ previous = SelectObject(dc, paper->bitmap);
    {
        // The inner block destroys the printer surface while the device context it draws on still
        // exists.
        gool::printer_surface printer(dc);
        p.view.paint_for_print(printer, 1);
        EXPECT_EQ(printer.page_index, 1);
        EXPECT_EQ(printer.paint_band(), gool::range(100, 199));
        // A page the pager did not list paints nothing.
        p.view.paint_for_print(printer, 2);
        EXPECT_EQ(printer.page_index, 1);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    // Printing binds the printer as the paint surface, and the view must not hold on to it once
    // the page is done.
    EXPECT_EQ(p.view.paint_surface, nullptr);
    // The row stride is passed as the distance between the addresses of the first two rows.
    EXPECT_TRUE(test_support::write_png(test_support::output_path("view_services_print_page.png"),
                                        200, 100, paper->row(0), paper->row(1) - paper->row(0),
                                        test_support::png_alpha::ignore));

    // A pixel is four bytes with blue first. They are reordered to 0xRRGGBB and the fourth is
    // dropped, so the bytes 00 00 FF give 0xFF0000.
    auto rgb = [&](int x, int y) {
        const uint8_t* px = paper->row(y) + x * 4;
        return uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
    };
    // Row 30 of the paper is row 100 + 30 = 130 of the document. This shows that the page was
    // shifted by the start of its band: without the shift, row 30 would be the blue block.
    EXPECT_EQ(rgb(10, 30), 0xFF0000u);  // the mark, 120 to 149 in the document
    EXPECT_EQ(rgb(10, 10), 0xFFFF00u);  // the BODY's background over the page
    EXPECT_EQ(rgb(150, 60), 0xFFFF00u); // beside the mark
}

TEST(ViewElementServices, PrintingWithoutADocumentPaintsNothing) {
    services_view v;
    // The band makes page 0 a listed page, so the missing document is the only reason left to
    // paint nothing.
    v.pages.push(html::view::page_band{0, 99});
    tool::handle<gool::dib32> paper = new gool::dib32(10, 10);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, paper->bitmap);
    {
        gool::printer_surface printer(dc);
        v.paint_for_print(printer, 0);
        // Painting page 0 would have stored 0 here.
        EXPECT_EQ(printer.page_index, -1);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
}

// The ids the walker answers, in order.
std::string walk(html::tree_walker& w) {
    std::string out;
    block* e = nullptr;
    while (w.next(e)) {
        if (!out.empty()) out += " ";
        tool::ustring id = e->get_id();
        out += id.is_empty() ? std::string(e->get_tag_name().c_str())
                             : std::string(tool::string(id).c_str());
    }
    EXPECT_EQ(e, nullptr);
    return out;
}

bool has_id(block* e, const char* id) {
    return e->get_id() == tool::ustring(tool::string(id));
}

TEST(ViewElementServices, TreeWalkerGoesInPreOrder) {
    const char* markup = R"(<html><style>div { display: block; }</style><body><div id="r"><div
id="a"><div id="a1"></div><div id="a2"></div></div><div id="b"></div><div id="c"><div id="c1">
</div></div></div><div id="empty"></div></body></html>)";
    page p(markup);
    block* r = p.by_id("r");
    struct walk_case {
        const char* what;
        html::tree_walker::filter accept;
        // accept decides whether an element itself is answered, while prune decides whether its
        // children are visited. A null accept answers each element and a null prune enters each
        // one.
        html::tree_walker::filter prune;
        const char* expected;
    };
    // The two filters work independently. Rejecting "a" still yields a1 and a2, pruning it yields
    // "a" without them, and doing both leaves "b c c1".
    auto not_a = [](block* e, void*) { return !has_id(e, "a"); };
    auto is_a = [](block* e, void*) { return has_id(e, "a"); };
    auto is_c = [](block* e, void*) { return has_id(e, "c"); };
    const walk_case cases[] = {
        {"everything", nullptr, nullptr, "a a1 a2 b c c1"},
        {"a rejected, its children kept", not_a, nullptr, "a1 a2 b c c1"},
        {"a pruned", nullptr, is_a, "a b c c1"},
        {"a rejected and pruned", not_a, is_a, "b c c1"},
        {"the last subtree pruned", nullptr, is_c, "a a1 a2 b c"},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A walker runs once and cannot be rewound, so each case makes its own.
        html::tree_walker w(r, c.accept, nullptr);
        w.set_prune(c.prune);
        EXPECT_EQ(walk(w), c.expected);
        block* e = nullptr;
        EXPECT_FALSE(w.next(e)); // finished stays finished
    }

    // A root without children finishes at the first call.
    html::tree_walker none(p.by_id("empty"), nullptr, nullptr);
    EXPECT_EQ(walk(none), "");

    // An empty slot among the children is skipped.
    block* a = p.by_id("a");
    // Takes a1 out and leaves a null slot, so the child positions do not shift. The caller now
    // holds the reference that came with the returned pointer.
    block* taken = a->clear_child_at(0);
    ASSERT_NE(taken, nullptr);
    html::tree_walker holes(r, nullptr, nullptr);
    EXPECT_EQ(walk(holes), "a a2 b c c1");
    // The slot takes its own reference first, and only then is the one from clear_child_at
    // released. In the other order the block could be destroyed before it is back in the tree.
    a->children[0] = taken;
    static_cast<tool::resource*>(taken)->release();
}

TEST(ViewElementServices, FocusCandidatesSortByTabIndexThenDocumentOrder) {
    typedef html::view::focus_candidate candidate;
    // Each entry is an element, a tab index and a document order. The elements are null, so the
    // order can come only from the two numbers.
    std::vector<candidate> list = {{nullptr, 2, 0}, {nullptr, 0, 1}, {nullptr, 1, 2},
                                   {nullptr, 0, 3}, {nullptr, 1, 4}, {nullptr, 2, 5}};
    // Reversing puts equal tab indexes in the wrong document order. As std::sort promises nothing
    // about equal entries, less has to compare the document order itself.
    std::reverse(list.begin(), list.end());
    std::sort(list.begin(), list.end(), candidate::less);
    std::vector<int> order;
    for (const candidate& c : list)
        order.push_back(c.document_order);
    // Tab index 0 comes first here: entries 1 and 3 have index 0, then 2 and 4 have 1, then 0 and
    // 5 have 2.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4, 0, 5}));
}

TEST(ViewElementServices, SmallServices) {
    EXPECT_STREQ(html::view::drag_driver_name().c_str(), "drag-driver");
    // Equal addresses show that the name is one shared string, returned by reference and not built
    // at each call.
    EXPECT_EQ(&html::view::drag_driver_name(), &html::view::drag_driver_name());

    page p(R"(<html><style>body { margin: 0; } div { display: block; width: 200px; }
#child { width: 50%; margin: 10%; padding: 5px; }</style>
<body><div id="parent"><div id="child" titleid="tip" tooltip="a &lt;b&gt;"></div></div></body></html>)");
    block* child = p.by_id("child");
    EXPECT_EQ(child->get_titleid(), tool::ustring(u"tip"));
    // The entities in the attribute are decoded before the tooltip is answered. An element without
    // the attribute answers an empty string.
    EXPECT_EQ(child->get_tooltip(), tool::ustring(u"a <b>"));
    EXPECT_TRUE(p.by_id("parent")->get_tooltip().is_empty());
    // Percentages of the parent's used width.
    child->margins = gool::sides<int32_t>();
    child->compute_box_edges_in_parent(&p.view);
    // 10% of the parent's 200 pixels is 20, while the padding is given in pixels and stays 5.
    EXPECT_EQ(child->margins.left, 20);
    EXPECT_EQ(child->paddings.left, 5);

    EXPECT_TRUE(p.view.same_value(4, 7, 7));
    EXPECT_FALSE(p.view.same_value(4, 7, 8));
}

} // namespace
