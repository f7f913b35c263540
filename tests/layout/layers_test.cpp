// Layer lists: order by z-index and document order, the lower and upper paint passes, the
// clip-box skip and its layered descendants, moves to a new positioning container, lazy removal
// of elements that left, hit testing topmost first, popup elements at view coordinates, dragged
// elements, scrollable bounds and the view's ring.
#include "dom/html_blocks.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "layout/box/layer_list.h"
#include "tests/layout/flow_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::layer_list;
using layout_test::flow_fixture;

// A box that writes its uid into the log when it is drawn.
class drawn_box : public layout_test::flow_box {
public:
    drawn_box(const char* css, std::string* drawn_log) : flow_box(css), log(drawn_log) {}
    void draw(html::view* v, gool::surface& surface, const gool::point& at) override {
        (void)v;
        (void)surface;
        *log += name + "@" + std::to_string(at.x) + "," + std::to_string(at.y) + " ";
    }
    std::string* log;
    std::string name;
};

struct layer_fixture {
    flow_fixture f{"width: 400px; height: 300px; position: relative"};
    std::string log;
    tool::handle<gool::dib32> image{new gool::dib32(400, 300)};

    drawn_box* add(block* parent, const char* name, const char* css) {
        drawn_box* b = new drawn_box(css, &log);
        b->name = name;
        parent->append_child(b);
        return b;
    }
    void list(block* owner, block* e) { layer_list::insert(&f.view, owner, e); }
    std::string paint(bool upper) {
        log.clear();
        gool::dib_surface s(image.ptr(), false);
        if (f.root->layers)
            f.root->layers->draw_pass(s, &f.view, f.root.ptr(), upper, gool::point(0, 0));
        return log;
    }
};

TEST(Layers, PaintAscendingAndHitTopmostFirst) {
    layer_fixture t;
    drawn_box* two =
        t.add(t.f.root.ptr(), "2",
              "position: absolute; z-index: 2; left: 10px; top: 10px; width: 50px; height: 50px");
    drawn_box* zero =
        t.add(t.f.root.ptr(), "0",
              "position: absolute; z-index: 0; left: 20px; top: 20px; width: 50px; height: 50px");
    drawn_box* one =
        t.add(t.f.root.ptr(), "1",
              "position: absolute; z-index: 1; left: 30px; top: 30px; width: 50px; height: 50px");
    drawn_box* also_one =
        t.add(t.f.root.ptr(), "1b",
              "position: absolute; z-index: 1; left: 200px; top: 200px; width: 10px; height: 10px");
    drawn_box* under =
        t.add(t.f.root.ptr(), "-1",
              "position: absolute; z-index: -1; left: 0px; top: 0px; width: 100px; height: 100px");
    drawn_box* deeper =
        t.add(t.f.root.ptr(), "-3",
              "position: absolute; z-index: -3; left: 0px; top: 0px; width: 100px; height: 100px");
    t.f.layout();
    // Inserted in an order that differs from both z-index and document order.
    for (block* e :
         {static_cast<block*>(also_one), static_cast<block*>(two), static_cast<block*>(under),
          static_cast<block*>(one), static_cast<block*>(deeper), static_cast<block*>(zero)})
        t.list(t.f.root.ptr(), e);
    ASSERT_NE(t.f.root->layers, nullptr);
    EXPECT_EQ(t.f.root->layers->elements.size(), 6);
    EXPECT_EQ(t.paint(false), "-3@0,0 -1@0,0 ");
    EXPECT_EQ(t.paint(true), "0@20,20 1@30,30 1b@200,200 2@10,10 ");

    html::layer_list* l = t.f.root->layers;
    gool::point p(35, 35);
    EXPECT_EQ(l->element_at(&t.f.view, t.f.root.ptr(), p, p), two);
    two->state.set_bits(html::STATE_MOVING, true); // being dragged: skipped
    EXPECT_EQ(l->element_at(&t.f.view, t.f.root.ptr(), p, p), one);
    one->state.set_bits(html::STATE_MOVING, true);
    EXPECT_EQ(l->element_at(&t.f.view, t.f.root.ptr(), p, p), zero);
    // Under every positive layer only the negative ones lie: never hit.
    gool::point corner(2, 2);
    EXPECT_EQ(l->element_at(&t.f.view, t.f.root.ptr(), corner, corner), nullptr);
}

TEST(Layers, InsertingAgainKeepsOneEntryAndTheRingFollowsTheList) {
    layer_fixture t;
    drawn_box* a = t.add(t.f.root.ptr(), "a", "position: absolute; width: 5px; height: 5px");
    EXPECT_FALSE(t.f.view.layer_ring_head.is_linked());
    // The style change of a newly positioned element lists it.
    t.f.layout();
    ASSERT_NE(t.f.root->layers, nullptr);
    EXPECT_EQ(t.f.root->layers->elements.size(), 1);
    t.list(t.f.root.ptr(), a);
    EXPECT_EQ(t.f.root->layers->elements.size(), 1);
    EXPECT_TRUE(t.f.root->layers->is_linked());
    EXPECT_EQ(t.f.view.layer_ring_head.next, t.f.root->layers);
    t.f.root->layers->remove(a);
    EXPECT_FALSE(t.f.root->layers->is_linked());
    EXPECT_FALSE(t.f.view.layer_ring_head.is_linked());
    t.list(t.f.root.ptr(), a);
    t.f.root->layers->clear();
    EXPECT_FALSE(t.f.view.layer_ring_head.is_linked());
}

TEST(Layers, ARelativeChildOutsideTheClipIsSkippedButItsLayersPaint) {
    for (bool clips : {false, true}) {
        SCOPED_TRACE(clips);
        layer_fixture t;
        drawn_box* rel =
            t.add(t.f.root.ptr(), "rel",
                  clips ? "position: relative; height: 10px; top: 1000px; overflow: hidden"
                        : "position: relative; height: 10px; top: 1000px");
        drawn_box* inner =
            t.add(rel, "inner", "position: absolute; top: -990px; width: 10px; height: 10px");
        t.f.layout();
        t.list(t.f.root.ptr(), rel);
        t.list(rel, inner);
        EXPECT_EQ(t.paint(true), clips ? "" : "inner@0,10 ");
    }
}

TEST(Layers, AnEntryMovesToItsNewPositioningContainerAtThePaint) {
    layer_fixture t;
    drawn_box* holder = t.add(t.f.root.ptr(), "holder", "height: 50px");
    drawn_box* moving = t.add(holder, "moving", "position: absolute; width: 5px; height: 5px");
    t.f.layout();
    t.list(t.f.root.ptr(), moving);
    // A restyle makes the holder the positioning container.
    holder->declare("height: 50px; position: relative");
    // The holder's own style change lists it; the walk moves the entry into the holder's list.
    EXPECT_EQ(t.paint(true), "holder@0,0 ");
    ASSERT_EQ(t.f.root->layers->elements.size(), 1);
    EXPECT_EQ(t.f.root->layers->elements[0].ptr(), holder);
    ASSERT_NE(holder->layers, nullptr);
    ASSERT_EQ(holder->layers->elements.size(), 1);
    EXPECT_EQ(holder->layers->elements[0].ptr(), moving);
}

TEST(Layers, AnElementThatLeftIsDroppedByTheNextWalk) {
    layer_fixture t;
    drawn_box* a = t.add(t.f.root.ptr(), "a", "position: absolute; width: 5px; height: 5px");
    drawn_box* b = t.add(t.f.root.ptr(), "b", "position: absolute; width: 5px; height: 5px");
    drawn_box* c = t.add(t.f.root.ptr(), "c", "position: absolute; width: 5px; height: 5px");
    t.f.layout();
    t.list(t.f.root.ptr(), a);
    t.list(t.f.root.ptr(), b);
    t.list(t.f.root.ptr(), c);
    // Each walk drops what left (the list may be the last holder: the walk frees it cleanly).
    auto take_out = [&](block* e) {
        tool::handle<block> held(e);
        t.f.root->layers->remove(e);
        ASSERT_TRUE(e->parent->remove_child_at(e->index));
        // Still listed, as a restyle that ran before the removal would have left it.
        t.f.root->layers->elements.push(held);
    };
    take_out(a);
    gool::point p(1, 1);
    EXPECT_EQ(t.f.root->layers->element_at(&t.f.view, t.f.root.ptr(), p, p), c);
    EXPECT_EQ(t.f.root->layers->elements.size(), 2);
    take_out(b);
    gool::rect bounds;
    t.f.root->layers->bounds(bounds, &t.f.view, t.f.root.ptr());
    EXPECT_EQ(t.f.root->layers->elements.size(), 1);
    take_out(c);
    EXPECT_EQ(t.paint(true), "");
    EXPECT_TRUE(t.f.root->layers->is_empty());
    EXPECT_FALSE(t.f.root->layers->is_linked());
}

TEST(Layers, BoundsGrowWithAnAbsoluteChildBelowTheContentButNotAFixedOne) {
    layer_fixture t;
    drawn_box* low =
        t.add(t.f.root.ptr(), "low", "position: absolute; top: 500px; width: 20px; height: 30px");
    drawn_box* fixed =
        t.add(t.f.root.ptr(), "fixed", "position: fixed; top: 900px; width: 20px; height: 30px");
    t.f.layout();
    t.list(t.f.root.ptr(), fixed);
    t.list(t.f.root.ptr(), low);
    EXPECT_EQ(t.f.root->local_rect(&t.f.view).bottom, 529);
    EXPECT_FALSE(t.f.root->has_no_fixed_attachments());
    // Without it only the origin's pixel is left: a fixed box adds nothing.
    t.f.root->layers->remove(low);
    EXPECT_EQ(t.f.root->local_rect(&t.f.view), gool::rect(0, 0, 0, 0));
}

TEST(Layers, PopupPositionedElementsDrawAtViewCoordinatesAndHitThere) {
    layer_fixture t;
    drawn_box* inside = t.add(t.f.root.ptr(), "inside", "height: 100px");
    drawn_box* pop = t.add(inside, "pop", "position: popup; width: 30px; height: 30px");
    t.f.layout();
    pop->content_origin = gool::point(200, 150);
    t.list(t.f.root.ptr(), pop);
    t.log.clear();
    {
        gool::dib_surface s(t.image.ptr(), false);
        t.f.root->layers->draw_all(s, &t.f.view, inside);
    }
    EXPECT_EQ(t.log, "pop@200,150 ");
    gool::point view_point(210, 160);
    EXPECT_EQ(
        t.f.root->layers->element_at(&t.f.view, t.f.root.ptr(), gool::point(0, 0), view_point),
        pop);
}

} // namespace
