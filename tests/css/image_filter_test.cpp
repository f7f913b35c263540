// The style sheets' image transformations: what each kind does to an image, when two are
// equal, and the cache of filtered copies that pixel images keep per chain.
#include "css/values/image_filter_kinds.h"

#include "graphics/dib_section.h"
#include "tests/graphics/image_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixtures::bgrt;
using fixtures::pixel_at;

tool::handle<gool::dib32> sample() {
    return fixtures::make_dib32(3, 2, [](int x, int y) {
        return bgrt(uint32_t(40 + x * 50), uint32_t(90 + y * 60), uint32_t(30 * x + 20), 0x20);
    });
}

// A chain of the nodes, first to last.
tool::handle<image_filter> chain(std::initializer_list<image_filter_node*> nodes) {
    tool::handle<image_filter> head;
    image_filter* last = nullptr;
    for (image_filter_node* node : nodes) {
        if (!last)
            head = node;
        else
            last->next = node;
        last = node;
    }
    return head;
}

TEST(ImageFilterKinds, EachAppliesItsOneOperation) {
    const uint32_t five[5] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFF00, 0x00FFFFFF};
    struct {
        const char* name;
        tool::handle<image_filter> filter;
        std::function<void(gool::dib&)> same;
    } table[] = {
        {"flip-x", image_filter_node::flip_x(), [](gool::dib& d) { d.flip_horizontal(); }},
        {"flip-y", image_filter_node::flip_y(), [](gool::dib& d) { d.flip_vertical(); }},
        {"opacity", image_filter_node::opacity(0.5f), [](gool::dib& d) { d.set_opacity(0.5); }},
        {"hue", image_filter_node::hue(120), [](gool::dib& d) { d.set_hue(120); }},
        {"contrast-brightness-gamma",
         image_filter_node::contrast_brightness_gamma(0.7f, 0.4f, 1.5f),
         [](gool::dib& d) {
             d.adjust_contrast_brightness_gamma(double(0.7f), double(0.4f), double(1.5f));
         }},
        {"colorize", image_filter_node::colorize(0x00336699),
         [](gool::dib& d) { d.colorize(0x00336699); }},
        {"color-schema", image_filter_node::color_schema(0x00208040),
         [](gool::dib& d) { gool::color_schema(d, 0x00208040); }},
        {"palette", image_filter_node::palette(five),
         [five](gool::dib& d) { gool::palette_from_colors(d, five); }},
    };
    for (const auto& row : table) {
        auto filtered = sample(), expected = sample();
        row.filter->apply(*filtered);
        row.same(*expected);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                ASSERT_EQ(pixel_at(*filtered, x, y), pixel_at(*expected, x, y))
                    << row.name << " at " << x << ", " << y;
        bool changed = false;
        auto original = sample();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                changed = changed || pixel_at(*filtered, x, y) != pixel_at(*original, x, y);
        EXPECT_TRUE(changed) << row.name;
    }
    // An image without pixels is left alone.
    struct vector_image : gool::image {
        void draw_tiled(gool::surface*, const gool::rect&, int32_t, int32_t) override {}
        void draw(gool::surface*, const gool::rect&, const gool::rect&) override {}
        gool::size size() const override { return gool::size(4, 4); }
    } shape;
    tool::handle<image_filter> flip(image_filter_node::flip_x());
    flip->apply(shape);
}

TEST(ImageFilterKinds, EqualWhenKindAndParametersAre) {
    tool::handle<image_filter> a(image_filter_node::opacity(0.5f));
    tool::handle<image_filter> b(image_filter_node::opacity(0.5f));
    tool::handle<image_filter> c(image_filter_node::opacity(0.25f));
    tool::handle<image_filter> d(image_filter_node::hue(0.5f));
    tool::handle<image_filter> e(image_filter_node::contrast_brightness_gamma(0.5f, 0.5f, 1));
    tool::handle<image_filter> f(image_filter_node::contrast_brightness_gamma(0.5f, 0.5f, 2));
    const uint32_t five[5] = {1, 2, 3, 4, 5}, other[5] = {1, 2, 3, 4, 6};
    tool::handle<image_filter> g(image_filter_node::palette(five));
    tool::handle<image_filter> h(image_filter_node::palette(other));
    tool::handle<image_filter> i(image_filter_node::color_schema(1));
    EXPECT_TRUE(a->equals(*b));
    EXPECT_FALSE(a->equals(*c));
    EXPECT_FALSE(a->equals(*d)); // same number, another kind
    EXPECT_FALSE(e->equals(*f));
    EXPECT_FALSE(g->equals(*h));
    EXPECT_FALSE(g->equals(*i)); // same first colour, another kind
    tool::handle<image_filter> flip(image_filter_node::flip_x());
    tool::handle<image_filter> other_flip(image_filter_node::flip_x());
    EXPECT_TRUE(flip->equals(*other_flip));

    // A clone is an equal filter of the same class that shares the rest of the chain.
    tool::handle<image_filter> head =
        chain({image_filter_node::contrast_brightness_gamma(0.7f, 0.4f, 1.5f),
               image_filter_node::flip_y()});
    tool::handle<image_filter> copy = head->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.ptr(), head.ptr());
    EXPECT_TRUE(copy->equals(*head));
    EXPECT_EQ(copy->kind(), head->kind());
    EXPECT_NE(head->next.ptr(), nullptr);
    EXPECT_EQ(copy->next.ptr(), head->next.ptr());
}

TEST(FilteredCopies, EqualChainsShareACopyAndTheCacheHoldsEight) {
    auto picture = sample();
    EXPECT_EQ(picture->filtered(nullptr), picture.ptr());

    tool::handle<image_filter> first =
        chain({image_filter_node::flip_x(), image_filter_node::opacity(0.5f)});
    tool::handle<image_filter> same =
        chain({image_filter_node::flip_x(), image_filter_node::opacity(0.5f)});
    tool::handle<image_filter> shorter = chain({image_filter_node::flip_x()});
    gool::image* copy = picture->filtered(first);
    ASSERT_NE(copy, picture.ptr());
    EXPECT_EQ(picture->filtered(same), copy); // built apart, equal: the same copy
    gool::image* other = picture->filtered(shorter);
    EXPECT_NE(other, copy); // differs only in length
    // Both filters ran on a copy; the image itself is unchanged.
    auto* pixels = dynamic_cast<gool::dib*>(copy);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixel_at(*pixels, 0, 0) & 0x00FFFFFF, pixel_at(*picture, 2, 0) & 0x00FFFFFF);
    EXPECT_NE(pixel_at(*pixels, 0, 0) >> 24, 0x20u);
    EXPECT_EQ(pixel_at(*picture, 0, 0) >> 24, 0x20u);

    // Eight distinct chains fill the cache; a ninth drops the oldest.
    auto fresh = sample();
    std::vector<tool::handle<image_filter>> chains;
    std::vector<tool::handle<gool::image>> copies;
    for (int k = 0; k < 9; ++k)
        chains.push_back(chain({image_filter_node::hue(float(k * 10))}));
    for (int k = 0; k < 8; ++k)
        copies.push_back(fresh->filtered(chains[size_t(k)]));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(fresh->filtered(chains[size_t(k)]), copies[size_t(k)].ptr()) << k;
    fresh->filtered(chains[8]);
    EXPECT_EQ(fresh->filtered(chains[1]), copies[1].ptr());
    EXPECT_NE(fresh->filtered(chains[0]), copies[0].ptr());

    // Writing pixels drops the cache.
    gool::image* before = picture->filtered(shorter);
    tool::handle<gool::image> kept = before;
    picture->fill_rect(gool::rect(0, 0, 0, 0), 0x00000000);
    EXPECT_NE(picture->filtered(shorter), kept.ptr());
}

TEST(FilteredCopies, TheTwentyFourBitKindFiltersToo) {
    tool::handle<gool::dib_section> picture(new gool::dib_section(2, 1));
    fixtures::set_pixel(*picture, 0, 0, bgrt(10, 20, 30, 0));
    fixtures::set_pixel(*picture, 1, 0, bgrt(40, 50, 60, 0));
    tool::handle<image_filter> flip(image_filter_node::flip_x());
    auto* copy = dynamic_cast<gool::dib_section*>(picture->filtered(flip));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(fixtures::pixel24_at(*copy, 0, 0), bgrt(40, 50, 60, 0));
    EXPECT_EQ(fixtures::pixel24_at(*picture, 0, 0), bgrt(10, 20, 30, 0));
}

} // namespace
