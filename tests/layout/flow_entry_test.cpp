// The layout entry and the layout-manager base: a stack laid out at a client size, the answers
// of an empty container, the row queries past the children, the child search by point with
// its edges, ties and skipped children, the flow-item search by y, the height base, and the
// null flow.
#include "layout/flows/flow_layout.h"
#include "tests/layout/flow_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using html::block;
using layout_test::add_box;
using layout_test::flow_box;
using layout_test::flow_fixture;

TEST(FlowEntry, StackWithCollapsedGapAtTheClientSize) {
    flow_fixture f("width: 300px");
    flow_box* a = add_box(f.root.ptr(), "height: 50px; margin-bottom: 20px");
    flow_box* b = add_box(f.root.ptr(), "height: 40px; margin-top: 30px");
    f.layout();
    EXPECT_EQ(f.root->content_size, gool::size(300, 120));
    EXPECT_EQ(a->content_origin, gool::point(0, 0));
    EXPECT_EQ(b->content_origin, gool::point(0, 80));
    // The height pass writes the collapsed gap as both margins.
    EXPECT_EQ(a->margins.bottom, 30);
    EXPECT_EQ(b->margins.top, 30);
}

// A block whose content layout narrows it to 60 pixels.
class narrowing_block : public layout_test::sized_block {
public:
    void layout_content(html::view* v) override {
        (void)v;
        content_size.width = 60;
    }
};

TEST(FlowEntry, HorizontalFlexPassOnlyAfterSharedFlexSpace) {
    html::recording_view view;
    tool::handle<block> parent(layout_test::make_block(nullptr, ""));
    parent->content_size = gool::size(400, 300);
    narrowing_block* shared = new narrowing_block();
    parent->append_child(shared);
    shared->style = layout_test::styled("width: 100px; margin-left: 1*");
    shared->set_intrinsic(100, 10, 20, 20);
    shared->layout_flags = 0;
    shared->layout_at(&view, 400, 300);
    EXPECT_EQ(shared->content_size.width, 60);
    EXPECT_EQ(shared->margins.left, 340); // shared again around the narrower content

    narrowing_block* fixed = new narrowing_block();
    parent->append_child(fixed);
    fixed->style = layout_test::styled("width: 100px; margin-left: 20px");
    fixed->set_intrinsic(100, 10, 20, 20);
    fixed->layout_at(&view, 400, 300);
    EXPECT_EQ(fixed->content_size.width, 60);
    EXPECT_EQ(fixed->margins.left, 20);
    EXPECT_EQ(fixed->content_size.height, 20);
}

TEST(FlowEntry, EmptyContainerAnswers) {
    flow_fixture f;
    f.layout();
    html::flow_layout* m = f.root->layout_manager.ptr();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rows(f.root.ptr()), 0);
    EXPECT_EQ(m->columns(f.root.ptr()), 1);
    int index = 7;
    EXPECT_TRUE(m->column_at(&f.view, f.root.ptr(), 5, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m->child_at(&f.view, f.root.ptr(), gool::point(1, 1)), nullptr);
    EXPECT_FALSE(m->row_at(&f.view, f.root.ptr(), 1, index));
    EXPECT_EQ(m->element_at(&f.view, f.root.ptr(), gool::point(1, 1)), f.root.ptr());
}

TEST(FlowEntry, RowQueriesOutsideTheChildrenAnswerNothing) {
    flow_fixture f;
    add_box(f.root.ptr(), "height: 10px");
    f.layout();
    html::flow_layout* m = f.root->layout_manager.ptr();
    for (int row : {-1, 1, 1 << 30}) {
        SCOPED_TRACE(row);
        tool::array<tool::handle<block>> items;
        m->row_items(f.root.ptr(), row, items);
        EXPECT_TRUE(items.is_empty());
        gool::range extent(3, 4);
        EXPECT_FALSE(m->row_extent(f.root.ptr(), row, extent));
        EXPECT_EQ(extent, gool::range(3, 4));
        EXPECT_EQ(m->item_at(f.root.ptr(), row, 0), nullptr);
        EXPECT_EQ(f.root->manager_item_of_row(row, 0), nullptr);
    }
    gool::range extent;
    EXPECT_TRUE(m->row_extent(f.root.ptr(), 0, extent));
    EXPECT_EQ(extent, gool::range(0, 9));
    EXPECT_EQ(m->item_at(f.root.ptr(), 0, 1), nullptr);
}

// Children at hand-set places in a null-flow container, so that the base's search runs.
struct placed {
    flow_fixture f{"flow: null"};
    flow_box* at(int x, int y, int w, int h, const char* css = "") {
        flow_box* b = add_box(f.root.ptr(), css);
        b->get_style(&f.view);
        b->content_origin = gool::point(x, y);
        b->content_size = gool::size(w, h);
        return b;
    }
};

TEST(FlowEntry, NearestChildEdgesTiesAndSkippedChildren) {
    placed p;
    flow_box* a = p.at(0, 0, 10, 10);
    flow_box* b = p.at(20, 20, 10, 10);
    flow_box* c = p.at(0, 40, 10, 10);
    p.f.root->get_style(&p.f.view);
    html::flow_layout* m = p.f.root->layout_manager.ptr();
    ASSERT_EQ(m->kind(), html::flow_kind_none);
    block* root = p.f.root.ptr();
    EXPECT_EQ(m->child_at(&p.f.view, root, gool::point(9, 9)), a); // the edge is inside
    // (15, 15) lies 5 off a and b on both axes: the tie goes to the higher index.
    EXPECT_EQ(m->child_at(&p.f.view, root, gool::point(15, 15)), b);
    // Level with c on its right scores 0 and beats the diagonal b.
    EXPECT_EQ(m->child_at(&p.f.view, root, gool::point(60, 45)), c);
    int row = -1;
    EXPECT_TRUE(m->row_at(&p.f.view, root, 44, row));
    EXPECT_EQ(row, 2);

    // Floated, positioned, popup and moving children are never answered.
    flow_box* floated = p.at(100, 0, 50, 50, "float: left");
    flow_box* positioned = p.at(100, 0, 50, 50, "position: absolute");
    flow_box* popup = p.at(100, 0, 50, 50);
    popup->state.set(html::STATE_POPUP);
    flow_box* moving = p.at(100, 0, 50, 50);
    moving->state.set(html::STATE_MOVING);
    for (block* skipped : {static_cast<block*>(floated), static_cast<block*>(positioned),
                           static_cast<block*>(popup), static_cast<block*>(moving)}) {
        EXPECT_NE(m->child_at(&p.f.view, root, gool::point(120, 10)), skipped);
        EXPECT_NE(m->element_at(&p.f.view, root, gool::point(120, 10)), skipped);
    }
    EXPECT_EQ(m->rows(root), 7); // every child counts for rows
}

TEST(FlowEntry, FlowItemAtYFindsTheStackedChild) {
    placed p;
    flow_box* a = p.at(0, 0, 100, 10);
    p.at(0, 10, 100, 10, "float: left");
    flow_box* c = p.at(0, 20, 100, 10);
    flow_box* d = p.at(0, 30, 100, 10);
    const std::pair<int, block*> probes[] = {{0, a},  {9, a},  {10, nullptr}, {20, c},
                                             {29, c}, {39, d}, {40, nullptr}, {-1, nullptr}};
    for (const auto& probe : probes)
        EXPECT_EQ(p.f.root->flow_item_at_y(&p.f.view, gool::point(5, probe.first)), probe.second)
            << probe.first;
}

TEST(FlowEntry, HeightBaseIsFixedWhenTheManagerIsMade) {
    struct base_case {
        const char* css;
        int base;
    };
    const base_case cases[] = {
        {"height: 50%", 123}, {"height: 1*", 0}, {"", 0}, {"height: 40px", 40}};
    for (const base_case& c : cases) {
        SCOPED_TRACE(c.css);
        flow_fixture f(c.css);
        f.root->content_size.height = 123;
        f.root->get_style(&f.view);
        html::flow_layout* m = f.root->layout_manager.ptr();
        EXPECT_EQ(m->height_base, c.base);
        // Restyled with the same kind: the same manager, its base kept.
        f.root->content_size.height = 500;
        f.root->declare((std::string(c.css) + "; flow: vertical").c_str());
        f.root->get_style(&f.view);
        EXPECT_EQ(f.root->layout_manager.ptr(), m);
        EXPECT_EQ(m->height_base, c.base);
    }
}

TEST(FlowEntry, NullFlowLeavesEveryChildWhereItWas) {
    placed p;
    flow_box* a = p.at(7, 9, 11, 13);
    p.f.layout();
    EXPECT_EQ(a->content_origin, gool::point(7, 9));
    EXPECT_EQ(a->content_size, gool::size(11, 13));
}

} // namespace
