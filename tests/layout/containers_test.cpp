// Containers: the manager that the flow chooses and its reuse across restyles, the gaps
// between adjacent children in both directions with the border spacing, parent and child
// margins collapsing, the baseline cache and the first paragraph's baseline, and the content
// rectangles.
#include "layout/flows/flow_layout.h"
#include "tests/layout/flow_tree.h"
#include "tests/layout/para_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using layout_test::add_box;
using layout_test::flow_box;
using layout_test::flow_fixture;

// A manager that counts the hooks the container calls on it.
class counting_flow : public html::null_flow {
public:
    int kind() const override { return html::flow_kind_vertical; }
    void on_reuse(html::view* v, block* container) override {
        (void)v;
        (void)container;
        ++reused;
    }
    void on_detach() override { ++detached; }
    int reused = 0, detached = 0;
};

TEST(Containers, ManagerKindFollowsTheFlow) {
    struct kind_case {
        const char* css;
        bool rtl;
        int kind;
    };
    const kind_case cases[] = {
        {"", false, 5},
        {"flow: default", false, 5},
        {"flow: vertical", false, 5},
        {"flow: horizontal", false, 6},
        {"flow: horizontal", true, 7},
        {"flow: h-flow", true, 9},
        {"flow: v-flow", false, 11},
        {"flow: grid", false, 12},
        {"flow: stack", false, 14},
        {"flow: null", false, 0},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<html::style> s(layout_test::styled(c.css));
        if (c.rtl) s->chars.direction = html::direction_rtl;
        EXPECT_EQ(html::flow_kind_of(*s), c.kind);
    }
    // "table" on a container that is not a table, and any unknown code, stack vertically.
    tool::handle<html::style> s(layout_test::styled(""));
    for (int32_t code : {7, 8, 42}) {
        s->rect.flow.keyword = code;
        EXPECT_EQ(html::flow_kind_of(*s), html::flow_kind_vertical) << code;
    }
    s->rect.flow.template_text = "\"a b\"";
    EXPECT_EQ(html::flow_kind_of(*s), html::flow_kind_template);

    flow_fixture f("flow: null");
    f.root->get_style(&f.view);
    EXPECT_EQ(f.root->layout_manager->kind(), 0);
}

TEST(Containers, SameKindKeepsTheManagerAnotherReplacesIt) {
    flow_fixture f("flow: vertical");
    tool::handle<counting_flow> counting(new counting_flow());
    f.root->layout_manager = counting.ptr();
    f.root->declare("flow: default");
    f.root->get_style(&f.view);
    EXPECT_EQ(f.root->layout_manager.ptr(), counting.ptr());
    EXPECT_EQ(counting->reused, 1);
    EXPECT_EQ(counting->detached, 0);
    f.root->declare("flow: null");
    f.root->get_style(&f.view);
    EXPECT_EQ(counting->detached, 1);
    EXPECT_EQ(f.root->layout_manager->kind(), 0);
}

struct gap_case {
    const char* first;
    const char* second;
    const char* spacing;
    int gap;
};

// Margins 20/30, 20/-5, -10/-4, and a border spacing over margins 0 and 8.
const gap_case gap_cases[] = {
    {"20px", "30px", "", 30}, {"20px", "-5px", "", 15}, {"-10px", "-4px", "", -10},
    {"0px", "0px", "5px", 5}, {"8px", "8px", "5px", 8},
};

TEST(Containers, VerticalGapsCollapse) {
    for (const gap_case& c : gap_cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second + " " + c.spacing);
        flow_fixture f("");
        tool::handle<html::style> spacing(layout_test::styled(
            (std::string("width: ") + (*c.spacing ? c.spacing : "0px")).c_str()));
        if (*c.spacing) f.root->declared->rect.border_spacing_y = spacing->rect.width;
        flow_box* a =
            add_box(f.root.ptr(), (std::string("height: 10px; margin-bottom: ") + c.first).c_str());
        flow_box* b =
            add_box(f.root.ptr(), (std::string("height: 10px; margin-top: ") + c.second).c_str());
        f.layout();
        int pixels = 0, flex = 0, secondary = 0;
        f.root->vertical_gap(&f.view, a, b, pixels, flex, secondary);
        EXPECT_EQ(pixels, c.gap);
        EXPECT_EQ(b->content_origin.y - (a->content_origin.y + 10), c.gap);
    }
}

TEST(Containers, HorizontalGapsCollapseAlike) {
    for (const gap_case& c : gap_cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second + " " + c.spacing);
        flow_fixture f("flow: horizontal");
        tool::handle<html::style> spacing(layout_test::styled(
            (std::string("width: ") + (*c.spacing ? c.spacing : "0px")).c_str()));
        if (*c.spacing) f.root->declared->rect.border_spacing_x = spacing->rect.width;
        f.root->get_style(&f.view);
        flow_box* a = add_box(f.root.ptr(), (std::string("margin-right: ") + c.first).c_str());
        flow_box* b = add_box(f.root.ptr(), (std::string("margin-left: ") + c.second).c_str());
        int pixels = 0, flex = 0, secondary = 0;
        f.root->horizontal_gap(&f.view, a, b, pixels, flex, secondary);
        EXPECT_EQ(pixels, c.gap);
        // Right to left the neighbours' other margins meet.
        a->declare((std::string("margin-left: ") + c.first).c_str());
        b->declare((std::string("margin-right: ") + c.second).c_str());
        f.root->horizontal_gap_rtl(&f.view, a, b, pixels, flex, secondary);
        EXPECT_EQ(pixels, c.gap);
    }
}

// Each direction reads its own pair of sides: left to right the previous child's right margin
// meets the next one's left, right to left its left margin meets the next one's right.
TEST(Containers, HorizontalGapsTakeTheSidesOfTheirDirection) {
    flow_fixture f("flow: horizontal");
    f.root->get_style(&f.view);
    flow_box* a = add_box(f.root.ptr(), "margin-left: 3px; margin-right: 20px");
    flow_box* b = add_box(f.root.ptr(), "margin-left: 30px; margin-right: 7px");
    int pixels = 0, flex = 0, secondary = 0;
    f.root->horizontal_gap(&f.view, a, b, pixels, flex, secondary);
    EXPECT_EQ(pixels, 30);
    f.root->horizontal_gap_rtl(&f.view, a, b, pixels, flex, secondary);
    EXPECT_EQ(pixels, 7);
    // At the row's ends only the child that is there counts.
    f.root->horizontal_gap(&f.view, nullptr, a, pixels, flex, secondary);
    EXPECT_EQ(pixels, 3);
    f.root->horizontal_gap_rtl(&f.view, nullptr, a, pixels, flex, secondary);
    EXPECT_EQ(pixels, 20);
}

TEST(Containers, ParentAndFirstChildMarginsCollapse) {
    // The container's 5px and the child's 10px collapse into the container's 10px.
    flow_fixture f("");
    flow_box* box = add_box(f.root.ptr(), "margin-top: 5px");
    flow_box* child = add_box(box, "height: 20px; margin-top: 10px");
    f.layout();
    EXPECT_EQ(child->content_origin.y, 0);
    EXPECT_EQ(box->margins.top, 10);
    EXPECT_EQ(box->content_origin.y, 10);

    // Without a top margin of its own nothing passes: the child stands 10 below the top.
    flow_fixture g("");
    flow_box* plain = add_box(g.root.ptr(), "margin-top: 0px");
    flow_box* inner = add_box(plain, "height: 20px; margin-top: 10px");
    g.layout();
    EXPECT_EQ(inner->content_origin.y, 10);
    EXPECT_EQ(plain->margins.top, 0);
    EXPECT_EQ(plain->content_size.height, 30);

    // A top padding keeps them apart too.
    flow_fixture h("");
    flow_box* padded = add_box(h.root.ptr(), "margin-top: 5px; padding-top: 1px");
    flow_box* first = add_box(padded, "height: 20px; margin-top: 10px");
    h.layout();
    EXPECT_EQ(first->content_origin.y, 10);
    EXPECT_EQ(padded->margins.top, 5);
}

// The bottom end collapses as the top one does: the last child's margin passes through the
// container's bottom edge unless a padding stands between them.
TEST(Containers, ParentAndLastChildBottomMarginsCollapse) {
    struct end_case {
        const char* container;
        int top, bottom;
    };
    const end_case cases[] = {
        {"margin-top: 5px; margin-bottom: 5px", 10, 12},
        {"margin-top: 5px; margin-bottom: 5px; padding-top: 1px; padding-bottom: 1px", 5, 5},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.container);
        flow_fixture f("");
        flow_box* box = add_box(f.root.ptr(), c.container);
        add_box(box, "height: 20px; margin-top: 10px");
        add_box(box, "height: 20px; margin-bottom: 12px");
        f.layout();
        int pixels = 0, flex = 0, secondary = 0;
        box->margin_top_metrics(&f.view, 0, pixels, flex, secondary);
        EXPECT_EQ(pixels, c.top);
        box->margin_bottom_metrics(&f.view, 0, pixels, flex, secondary);
        EXPECT_EQ(pixels, c.bottom);
    }
}

TEST(Containers, BaselineIsCachedUntilTheLayoutChanges) {
    flow_fixture f("");
    flow_box* box = add_box(f.root.ptr(), "margin-top: 3px; border-top-width: 2px; "
                                          "border-top-style: solid; padding-top: 4px");
    f.layout();
    // Without a paragraph: the top edges and the ascent of the font (the view's base font).
    const int first = box->baseline(&f.view);
    EXPECT_GE(first, 9);
    box->paddings.top = 10;
    EXPECT_EQ(box->baseline(&f.view), first); // cached
    f.root->invalidate_style(true);           // drops the intrinsic sizes, and the baseline
    EXPECT_EQ(box->baseline(&f.view), first + 6);
}

// A paragraph whose first line's baseline is fixed at 10 below its content top.
class fixed_baseline_para : public html::para {
public:
    fixed_baseline_para() : para(html::tag_p) {}
    int first_line_baseline(html::view* v) override {
        (void)v;
        return 10;
    }
};

TEST(Containers, BaselineOfTheFirstParagraphCountsItsPlace) {
    flow_fixture f("");
    flow_box* box = add_box(f.root.ptr(), "");
    box->margins.top = 2;
    flow_box* inner = add_box(box, "");
    inner->content_origin.y = 20;
    fixed_baseline_para* p = new fixed_baseline_para();
    inner->append_child(p);
    p->paddings.top = 3;
    p->content_origin.y = 7; // its content box starts 27 below the box's content top
    // 2 (own top margin) + 27 (the paragraph's content top) + 10 (its first line's baseline).
    EXPECT_EQ(box->baseline(&f.view), 39);
}

// Real paragraphs over the test face (20 px lines, ascent 15) after a 30 px block.
TEST(Containers, BaselineOfARealParagraph) {
    struct baseline_case {
        const char* box_css;
        const char* para_css;
        const char16_t* text;
        int baseline;
    };
    const baseline_case cases[] = {
        {"", "padding-top: 5px", u"abc", 30 + 5 + 15},
        // The first line counts, not the last.
        {"", "padding-top: 5px", u"aaa bbb ccc ddd", 30 + 5 + 15},
        {"", "margin-top: 4px; border-top-width: 2px; border-top-style: solid", u"abc",
         30 + 4 + 2 + 15},
        {"margin-top: 3px; border-top-width: 2px; border-top-style: solid; padding-top: 4px",
         "padding-top: 5px", u"abc", 3 + 2 + 4 + 30 + 5 + 15},
        // line-height 30 centres the ascent in the line: 5 above it.
        {"", "line-height: 30px", u"abc", 30 + 5 + 15},
        // An empty paragraph stands on its ascent.
        {"", "padding-top: 5px", u"", 30 + 5 + 15},
    };
    for (const baseline_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.box_css) + " / " + c.para_css));
        flow_fixture f("width: 75px");
        flow_box* box = add_box(f.root.ptr(), c.box_css);
        add_box(box, "height: 30px");
        html::para* p = layout_test::make_para(box, c.para_css, c.text);
        f.layout();
        EXPECT_EQ(p->content_origin.y - p->paddings.top - p->borders.top - p->margins.top, 30);
        EXPECT_EQ(box->baseline(&f.view), c.baseline);
    }
}

TEST(Containers, BaselineOfANestedParagraphSumsItsAncestorsPlaces) {
    flow_fixture f("width: 200px");
    flow_box* box = add_box(f.root.ptr(), "");
    add_box(box, "height: 30px");
    flow_box* inner = add_box(box, "margin-top: 6px; padding-top: 1px");
    add_box(inner, "height: 10px");
    layout_test::make_para(inner, "padding-top: 5px", u"abc");
    f.layout();
    EXPECT_EQ(box->baseline(&f.view), 30 + 6 + 1 + 10 + 5 + 15);
}

// Every manager moves the children, so a relayout measures the baseline again even when only
// the paragraph changed.
TEST(Containers, BaselineFollowsARelayoutInEveryFlow) {
    for (const char* flow : {"", "flow: horizontal", "flow: stack"}) {
        SCOPED_TRACE(flow);
        flow_fixture f("width: 200px");
        flow_box* box = add_box(f.root.ptr(), flow);
        layout_test::styled_para* p = layout_test::make_para(box, "padding-top: 5px", u"abc");
        f.layout();
        EXPECT_EQ(box->baseline(&f.view), 5 + 15);
        p->own = layout_test::para_style("padding-top: 9px");
        p->invalidate_style(false);
        f.layout();
        EXPECT_EQ(box->baseline(&f.view), 9 + 15);
    }
}

TEST(Containers, RectanglesInsideTheBars) {
    flow_fixture f("padding: 3px");
    f.layout();
    f.root->content_size = gool::size(40, 20);
    EXPECT_EQ(f.root->content_rect(&f.view), gool::rect(0, 0, 39, 19));
    EXPECT_EQ(f.root->client_padding_rect(&f.view), gool::rect(-3, -3, 42, 22));
    EXPECT_FALSE(f.root->refresh_scrollbar(&f.view, true));
    EXPECT_EQ(f.root->horizontal_scrollbar_height(&f.view), 0);
}

} // namespace
