// Containers choose the horizontal, wrapping, grid, template and stack managers by their flow
// and direction, keep them across restyles of the same kind, and lay out through them from the
// layout entry, a template container surviving a replaced child.
#include "layout/flows/flow_layout.h"
#include "layout/flows/grid_flow.h"
#include "tests/layout/flow_tree.h"

#include <gtest/gtest.h>

namespace {

using layout_test::add_box;
using layout_test::flow_box;
using layout_test::flow_fixture;

TEST(FlowKinds, FlowAndDirectionChooseTheManager) {
    struct kind_case {
        const char* css;
        bool rtl;
        const char* template_text;
        int kind;
    };
    const kind_case cases[] = {
        {"flow: horizontal", false, nullptr, html::flow_kind_horizontal},
        {"flow: horizontal", true, nullptr, html::flow_kind_horizontal_rtl},
        {"flow: h-flow", false, nullptr, html::flow_kind_h_flow},
        {"flow: h-flow", true, nullptr, html::flow_kind_h_flow_rtl},
        {"flow: v-flow", false, nullptr, html::flow_kind_v_flow},
        {"flow: grid", false, nullptr, html::flow_kind_grid},
        {"flow: stack", false, nullptr, html::flow_kind_stack},
        {"flow: vertical", false, "a b | c", html::flow_kind_template},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.css);
        flow_fixture f(c.css);
        f.root->declared->chars.direction = c.rtl ? html::direction_rtl : html::direction_ltr;
        if (c.template_text) f.root->declared->rect.flow.template_text = c.template_text;
        (void)f.root->get_style(&f.view);
        ASSERT_TRUE(f.root->layout_manager);
        EXPECT_EQ(f.root->layout_manager->kind(), c.kind);
        // A restyle of the same kind keeps the object.
        html::flow_layout* made = f.root->layout_manager.ptr();
        f.root->invalidate_style(false);
        (void)f.root->get_style(&f.view);
        EXPECT_EQ(f.root->layout_manager.ptr(), made);
    }
}

TEST(FlowKinds, LayoutEntryRunsTheHFlow) {
    flow_fixture f("flow: h-flow", 100, 300);
    f.root->declared->rect.border_spacing_y = html::size_value::from_pixels(4);
    flow_box* kids[5];
    for (flow_box*& k : kids)
        k = add_box(f.root.ptr(), "width: 30px; height: 30px");
    f.layout();
    EXPECT_EQ(f.root->layout_manager->rows(f.root.ptr()), 2);
    EXPECT_EQ(kids[2]->content_origin, gool::point(60, 0));
    EXPECT_EQ(kids[3]->content_origin, gool::point(0, 34));
}

TEST(FlowKinds, LayoutEntryRunsTheTemplateAcrossAReplacedChild) {
    flow_fixture f("", 300, 200);
    f.root->declared->rect.flow.template_text = "a b";
    flow_box* a = add_box(f.root.ptr(), "width: 20px; height: 10px");
    a->declared->rect.float_name = "a";
    flow_box* b = add_box(f.root.ptr(), "width: 40px; height: 10px");
    b->declared->rect.float_name = "b";
    f.layout();
    EXPECT_EQ(b->content_origin.x, 20);

    // The replacement, named like the old child: same count, same text.
    tool::handle<flow_box> fresh(new flow_box("width: 50px; height: 10px"));
    fresh->declared->rect.float_name = "b";
    ASSERT_TRUE(html::block::remove_from_parent(b, true));
    ASSERT_TRUE(html::block::insert_child(f.root.ptr(), 1, fresh.ptr()));
    f.layout();
    EXPECT_EQ(f.root->layout_manager->item_at(f.root.ptr(), 0, 1), fresh.ptr());
    EXPECT_EQ(fresh->content_origin.x, 20);
}

} // namespace
