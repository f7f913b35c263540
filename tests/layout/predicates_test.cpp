// The paint predicates, hit tests, the default child-at-point search, the disabled and readonly
// attribute hooks, the scroll request, and the float contexts: side by side, the third below,
// clearance, the bottom, and a range narrowed by an ancestor.
#include "dom/html_tags.h"
#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"
#include "layout/flows/float_lists.h"
#include "layout/flows/flow_layout.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

namespace {

using html::block;
using layout_test::make_block;
using layout_test::sized_block;

TEST(Predicates, PlainOpaqueAndOpaquePartTable) {
    struct opaque_case {
        const char* css;
        bool plain_opaque;
        bool has_opaque_part;
        gool::rect part; // of (0, 0, 99, 99)
    };
    const opaque_case cases[] = {
        {"background-color: #ffffff", true, true, {0, 0, 99, 99}},
        {"background-color: #ffffff; border-radius: 10px", false, true, {10, 10, 89, 89}},
        {"background-color: #ffffff; background-color-top-left: #000000", true, false, {}},
        {"background-color: #ffffff; opacity: 128", false, false, {}},
        {"background-color: #ffffff; opacity: 255", true, true, {0, 0, 99, 99}},
        {"background-color: transparent", false, false, {}},
        {"", false, false, {}},
        {"background-color: #ffffff; border-width: 1px; border-style: dotted",
         false,
         true,
         {0, 0, 99, 99}},
        {"background-color: #ffffff; background-attachment: fixed", false, false, {}},
    };
    for (const opaque_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<sized_block> e(make_block(nullptr, c.css));
        EXPECT_EQ(e->is_plain_opaque(), c.plain_opaque);
        gool::rect area(0, 0, 99, 99);
        EXPECT_EQ(e->opaque_part(area), c.has_opaque_part);
        if (c.has_opaque_part) {
            EXPECT_EQ(area, c.part);
        }
    }
}

// Expanded image layers: the image's opaque area decides, compared with the layer's edge
// widths (the four background positions), and a foreground layer counts only when expanded.
TEST(Predicates, ExpandedImageLayersCountOpaqueWhereTheImageCoversThem) {
    // 20 x 20 images: opaque; a see-through rim of 3 pixels; see-through left 3 columns only;
    // a see-through pixel in the middle; and a 24-bit one.
    auto opaque32 = [](void (*shape)(gool::dib32&)) {
        tool::handle<gool::dib32> picture(new gool::dib32(20, 20));
        picture->fill_rect(gool::rect(0, 0, 19, 19), 0x00FFFFFF);
        gool::set_alpha_byte(*picture, 0);
        if (shape) shape(*picture);
        return tool::handle<gool::image>(picture.ptr());
    };
    tool::handle<gool::image> pictures[] = {
        opaque32(nullptr),
        opaque32([](gool::dib32& p) {
            p.set_alpha_rect(gool::rect(0, 0, 19, 19), 255);
            p.set_alpha_rect(gool::rect(3, 3, 16, 16), 0);
        }),
        opaque32([](gool::dib32& p) { p.set_alpha_rect(gool::rect(0, 0, 2, 19), 200); }),
        opaque32([](gool::dib32& p) { p.set_alpha_rect(gool::rect(10, 10, 10, 10), 1); }),
        tool::handle<gool::image>(new gool::dib_section(20, 20)),
    };
    html::image_table table;
    for (tool::handle<gool::image>& picture : pictures) {
        html::image_entry entry;
        entry.url = "file:///layer.png";
        entry.image = picture;
        entry.state = 1;
        table.push(entry);
    }
    constexpr int32_t expand = 5, no_repeat = 1, stretch = 4;
    struct layer_case {
        int image;
        int32_t repeat;
        int edges; // the layer's four positions: the widths of the fixed edges
        const char* css;
        bool foreground;
        bool has_opaque_part;
        gool::rect part; // of (0, 0, 99, 99)
    };
    const layer_case cases[] = {
        {0, expand, 4, "", false, true, {0, 0, 99, 99}},
        {1, expand, 4, "", false, true, {4, 4, 95, 95}},
        {1, expand, 2, "", false, false, {}},
        {2, expand, 4, "", false, true, {4, 0, 99, 99}},
        {3, expand, 4, "", false, false, {}},
        {4, expand, 4, "", false, true, {0, 0, 99, 99}},
        {0, expand, 4, "border-radius: 10px", false, true, {10, 10, 89, 89}},
        // Not expanded: an image with see-through pixels needs a solid colour.
        {1, no_repeat, 0, "", false, false, {}},
        // Foreground layers over a white background.
        {1, expand, 4, "background-color: #ffffff", true, true, {4, 4, 95, 95}},
        {3, expand, 4, "background-color: #ffffff", true, false, {}},
        {0, stretch, 0, "background-color: #ffffff", true, false, {}},
    };
    for (const layer_case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "image " << c.image << " repeat " << c.repeat << " edges " << c.edges << " "
                     << c.css << (c.foreground ? " (foreground)" : ""));
        tool::handle<sized_block> e(make_block(nullptr, c.css));
        html::image_layer& layer =
            c.foreground ? e->style->rect.foreground : e->style->rect.background;
        layer.repeat = c.repeat;
        for (int side = 0; side < 4; ++side)
            layer.position[side] = html::size_value::from_pixels(c.edges);
        layer.image = html::image_ref(&table, c.image);
        gool::rect area(0, 0, 99, 99);
        EXPECT_EQ(e->opaque_part(area), c.has_opaque_part);
        if (c.has_opaque_part) {
            EXPECT_EQ(area, c.part);
        }
    }
    // The answer follows the pixels: making the opaque image see-through at one corner.
    gool::rect covered;
    EXPECT_EQ(pictures[0]->opaque_area(covered), uint32_t(gool::opaque_everywhere));
    static_cast<gool::dib32*>(pictures[0].ptr())->set_opacity(0.5);
    EXPECT_EQ(pictures[0]->opaque_area(covered), 0u);
}

TEST(Predicates, AFixedAttachmentBelowMakesTheAncestorNotPlainOpaque) {
    tool::handle<block> box(make_block(nullptr, "background-color: #ffffff"));
    sized_block* child = make_block(box.ptr(), "");
    make_block(child, "background-attachment: scroll");
    EXPECT_TRUE(box->is_plain_opaque());

    tool::handle<block> other(make_block(nullptr, "background-color: #ffffff"));
    sized_block* middle = make_block(other.ptr(), "");
    make_block(middle, "background-attachment: fixed");
    EXPECT_FALSE(other->is_plain_opaque());
    // The answer is cached until the style changes clear the bits.
    EXPECT_TRUE(other->layout_flags & html::layout_attachments_computed);
    EXPECT_FALSE(other->has_no_fixed_attachments());
    // Dropping a descendant's style resets the cached answers up the chain.
    middle->children[0]->drop_style();
    EXPECT_FALSE(other->layout_flags & html::layout_attachments_computed);
}

TEST(Predicates, CachedAttachmentAnswersFollowChangesAtAnyDepth) {
    // Every element under the top has an answer: an element appended far down clears them all.
    tool::handle<block> top(make_block(nullptr, "background-color: #ffffff"));
    sized_block* low = make_block(make_block(top.ptr(), ""), "");
    EXPECT_TRUE(top->has_no_fixed_attachments());
    make_block(low, "background-attachment: fixed");
    EXPECT_FALSE(top->has_no_fixed_attachments());

    // The first child's fixed attachment answers for the top before the second branch is
    // read; a change in that branch keeps the top's answer, which reads the branch once the
    // first child changes.
    tool::handle<block> other(make_block(nullptr, ""));
    sized_block* first = make_block(other.ptr(), "background-attachment: fixed");
    sized_block* deep = make_block(make_block(other.ptr(), ""), "");
    EXPECT_FALSE(other->has_no_fixed_attachments());
    EXPECT_FALSE(deep->layout_flags & html::layout_attachments_computed);
    block* fixed = make_block(deep, "background-attachment: fixed");
    EXPECT_TRUE(other->layout_flags & html::layout_attachments_computed);
    auto restyle = [](block* e) {
        e->drop_style();
        e->style = layout_test::styled("");
    };
    restyle(first);
    EXPECT_FALSE(other->has_no_fixed_attachments());
    restyle(fixed);
    EXPECT_TRUE(other->has_no_fixed_attachments());
}

TEST(Predicates, HitTestInTheParentsCoordinates) {
    tool::handle<sized_block> e(make_block(nullptr, "padding: 2px"));
    e->content_size = gool::size(20, 10);
    e->paddings = gool::sides<int32_t>{2, 2, 2, 2};
    e->content_origin = gool::point(100, 50);
    struct point_case {
        int x, y;
        bool hit;
    };
    const point_case cases[] = {{100, 50, true}, {98, 48, true},   {121, 61, true},
                                {97, 50, false}, {122, 50, false}, {110, 62, false}};
    for (const point_case& c : cases)
        EXPECT_EQ(e->hit_test(nullptr, c.x, c.y), c.hit ? e.ptr() : nullptr) << c.x << "," << c.y;
    e->style->rect.display = html::display_none;
    EXPECT_EQ(e->hit_test(nullptr, 100, 50), nullptr);
}

// The base manager's answers only, for the default search.
class plain_manager : public html::flow_layout {
public:
    int kind() const override { return 0; }
    void layout_width(html::view* v, block* container) override {
        (void)v;
        (void)container;
    }
    void layout_height(html::view* v, block* container) override {
        (void)v;
        (void)container;
    }
};

TEST(Predicates, ChildAtPrefersTheContainingChildThenTheNearestLaterOne) {
    tool::handle<block> box(make_block(nullptr, ""));
    sized_block* a = make_block(box.ptr(), "");
    sized_block* b = make_block(box.ptr(), "");
    sized_block* floated = make_block(box.ptr(), "float: left");
    a->content_size = b->content_size = floated->content_size = gool::size(100, 10);
    b->content_origin = gool::point(0, 20);
    floated->content_origin = gool::point(0, 12);
    tool::handle<html::flow_layout> manager(new plain_manager());
    EXPECT_EQ(manager->child_at(nullptr, box.ptr(), gool::point(50, 5)), a);
    EXPECT_EQ(manager->child_at(nullptr, box.ptr(), gool::point(50, 25)), b);
    // In the gap both score 0 (the point lies in their horizontal extent); the later one wins.
    EXPECT_EQ(manager->child_at(nullptr, box.ptr(), gool::point(50, 15)), b);
    // Beside and below both, the one with the smaller product of distances wins.
    EXPECT_EQ(manager->child_at(nullptr, box.ptr(), gool::point(110, 0)), a);
    b->state.set(html::STATE_POPUP);
    EXPECT_EQ(manager->child_at(nullptr, box.ptr(), gool::point(50, 25)), a);
    a->style->rect.display = html::display_none;
    EXPECT_EQ(manager->child_at(nullptr, box.ptr(), gool::point(50, 25)), nullptr);
}

TEST(Predicates, DisabledAndReadonlyAttributesSetStates) {
    tool::handle<sized_block> e(make_block(nullptr, ""));
    EXPECT_TRUE(e->set_attribute(html::attr_disabled, tool::ustring(u"")));
    EXPECT_TRUE(e->state.has(html::STATE_DISABLED));
    EXPECT_TRUE(e->remove_attribute(html::attr_disabled));
    EXPECT_FALSE(e->state.has(html::STATE_DISABLED));
    e->set_attribute(html::attr_readonly, tool::ustring(u"readonly"));
    EXPECT_TRUE(e->state.has(html::STATE_READONLY));
    EXPECT_FALSE(e->on_attribute_set(html::attr_checked, tool::ustring(u"")));
}

TEST(Predicates, ScrollToAsksTheViewAndContainsViewPointAsksItsHitTest) {
    html::recording_view view;
    tool::handle<sized_block> e(make_block(nullptr, ""));
    sized_block* child = make_block(e.ptr(), "");
    e->scroll_to(&view, 3, 4, true);
    e->scroll_to(&view, 5, 6, false);
    ASSERT_EQ(view.calls.size(), 2);
    EXPECT_EQ(std::string(view.calls[0].c_str()),
              "set_scroll_pos " + std::to_string(e->uid) + " 2 3 4");
    EXPECT_EQ(std::string(view.calls[1].c_str()),
              "set_scroll_pos " + std::to_string(e->uid) + " 1 5 6");
    EXPECT_FALSE(e->contains_view_point(&view, 1, 1));
    view.element_at_point = child;
    EXPECT_TRUE(e->contains_view_point(&view, 1, 1));
    view.element_at_point = tool::handle<block>(e.ptr());
    EXPECT_FALSE(child->contains_view_point(&view, 1, 1));
}

// An owner of 300 pixels' width and floats of the given size placed in it.
struct float_context {
    tool::handle<block> owner{make_block(nullptr, "")};
    float_context() { owner->content_size = gool::size(300, 400); }
    sized_block* floated(int w, int h, const char* css = "float: left") {
        sized_block* f = make_block(owner.ptr(), css);
        f->content_size = gool::size(w, h);
        return f;
    }
};

TEST(Floats, SideBySideThenTheThirdBelow) {
    float_context c;
    sized_block* a = c.floated(100, 50);
    sized_block* b = c.floated(100, 50);
    sized_block* third = c.floated(150, 50);
    c.owner->add_left_float(nullptr, 0, a);
    c.owner->add_left_float(nullptr, 0, b);
    c.owner->add_left_float(nullptr, 0, third);
    ASSERT_NE(c.owner->floats, nullptr);
    EXPECT_EQ(a->content_origin, gool::point(0, 0));
    EXPECT_EQ(b->content_origin, gool::point(100, 0));
    EXPECT_EQ(third->content_origin, gool::point(0, 50));
    EXPECT_EQ(c.owner->floats->bottom_extent(), 100);

    sized_block* right = c.floated(50, 20, "float: right");
    c.owner->add_right_float(nullptr, 0, right);
    EXPECT_EQ(right->content_origin, gool::point(250, 0));
    EXPECT_EQ(c.owner->floats->free_range(nullptr, 0, 10), gool::range(200, 249));
    EXPECT_EQ(c.owner->floats->free_range(nullptr, 60, 70), gool::range(150, 299));
    EXPECT_EQ(c.owner->floats->hit_test(nullptr, 120, 10), b);
    EXPECT_EQ(c.owner->floats->hit_test(nullptr, 299, 100), nullptr);

    // Placing a float again moves it to the end of its (new) list.
    c.owner->floats->add_right(0, a);
    EXPECT_EQ(c.owner->floats->left.size(), 2);
    EXPECT_EQ(c.owner->floats->right.size(), 2);
    c.owner->floats->reset();
    EXPECT_TRUE(c.owner->floats->is_empty());
    EXPECT_EQ(c.owner->floats->bottom_extent(), 0);
}

TEST(Floats, ClearanceFitAndTheOwnersOperations) {
    float_context c;
    sized_block* a = c.floated(100, 50);
    sized_block* third = c.floated(250, 50);
    c.owner->add_left_float(nullptr, 0, a);
    c.owner->add_left_float(nullptr, 0, third);
    EXPECT_EQ(third->content_origin, gool::point(0, 50));
    // Once through each list in order: a moves 10 to 50, then the third moves 50 to 100.
    EXPECT_EQ(c.owner->floats->clear_y(10, 1), 100);
    EXPECT_EQ(c.owner->floats->clear_y(10, 2), 10);
    EXPECT_EQ(c.owner->float_clear_y(10, 1, a), 100);

    // A paragraph of the owner, 300 wide at the top, sees the range beside the float.
    sized_block* para = make_block(c.owner.ptr(), "");
    para->content_size = gool::size(300, 20);
    gool::range range;
    c.owner->float_free_range(range, 0, 10, para);
    EXPECT_EQ(range, gool::range(100, 299));
    EXPECT_EQ(c.owner->float_fit_y(0, 10, 260, para), 100);

    // A float with clear: left is placed below the floats on the left.
    sized_block* cleared = c.floated(10, 10, "float: left; clear: left");
    c.owner->add_left_float(nullptr, 0, cleared);
    EXPECT_EQ(cleared->content_origin.y, 100);
}

TEST(Floats, RangeNarrowedByANonInlineAncestor) {
    float_context c;
    sized_block* a = c.floated(100, 50);
    c.owner->add_left_float(nullptr, 0, a);
    sized_block* inner = make_block(c.owner.ptr(), "");
    inner->content_origin = gool::point(20, 0);
    inner->content_size = gool::size(150, 100);
    sized_block* line = make_block(inner, "");
    EXPECT_EQ(c.owner->floats->free_range(line, 0, 10), gool::range(100, 169));
    EXPECT_EQ(c.owner->floats->free_range(line, 60, 70), gool::range(20, 169));
    // An inline ancestor does not narrow it.
    inner->style->rect.display = html::display_inline;
    EXPECT_EQ(c.owner->floats->free_range(line, 60, 70), gool::range(0, 299));
}

} // namespace
