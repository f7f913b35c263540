// Expanding and collapsing on the manual clock: the group gives each descendant whose rendering
// changed a size animator, which grows it by a tenth of the distance left per step, or shrinks
// it while it fades in its second half; layout takes the animated height.
#include "dom/html_state.h"
#include "platform/host/host_clock.h"
#include "style_script/html_animator.h"
#include "tests/css/cascade_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using html::block;
using html::size_animator;

TEST(SizeAnimator, GrowsByATenthOfTheDistanceLeftAndShrinksToItsTarget) {
    size_animator grow;
    grow.from = grow.current = 1;
    // The distance is 100 at first, so integer division gives 1 + 100 / 10 = 11, then 11 + 90 / 10
    // = 20, 20 + 81 / 10 = 28 and 28 + 73 / 10 = 35.
    grow.target = 101;
    std::vector<int> sizes;
    // A step returns zero once it is done, so the final size is never pushed and has to be read
    // from the animator itself.
    while (grow.step(nullptr, nullptr, 0))
        sizes.push_back(grow.current);
    ASSERT_GE(sizes.size(), 4u);
    EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.begin() + 4),
              (std::vector<int>{11, 20, 28, 35}));
    EXPECT_GE(grow.current, 101) << "the step that reaches the target ends";
    // A tenth of a distance below 10 is zero in integers, so without a minimum move the size would
    // stall short of its target.
    EXPECT_EQ(sizes.back() + 2, grow.current) << "near the end each step moves 2 pixels";

    size_animator shrink;
    shrink.appearing = false;
    shrink.from = shrink.current = 50;
    shrink.target = 0;
    // Opaque for the first half, then fading.
    const struct {
        int current;
        uint32_t opacity;
    } rows[] = {{50, 255}, {25, 255}, {24, 245}, {10, 102}, {0, 0}, {-1, 0}};
    // Opacity follows the current size, not time: half of 50 is 25, so 24 gives 24 * 255 / 25,
    // rounded to 245, and 10 gives 102. Sizes below zero clamp to 0.
    for (const auto& r : rows) {
        shrink.current = r.current;
        EXPECT_EQ(shrink.opacity(), r.opacity) << r.current;
    }
    shrink.current = 50;
    int steps = 0;
    while (shrink.step(nullptr, nullptr, 0))
        ++steps;
    // Shrinking runs past its target of 0, so code that reads the size after the last step can see
    // a negative number.
    EXPECT_LT(shrink.current, 0);
    EXPECT_GT(steps, 10);

    size_animator still;
    // With no distance to cover, the very first step already reports the end.
    still.from = still.current = still.target = 7;
    EXPECT_EQ(still.step(nullptr, nullptr, 0), 0u);
}

class Expand : public ::testing::Test {
protected:
    void SetUp() override {
        host_clock_use_manual(0, 1000);
        page.view.animators_start = true;
        page.load("<div id=list><p id=cap>caption</p><div id=body>body</div></div>"
                  "<div id=flat><p>text</p></div>",
                  "#list, #flat { transition: slide } #body { display: none; height: 50px } "
                  "#list:expanded #body { display: block } #flat:expanded p { color: red }");
        list = page.by_id(u"list");
        body = page.by_id(u"body");
        lay_out();
    }
    void TearDown() override {
        // Animations are stopped while the manual clock is still in force.
        page.view.stop_all_animations();
        host_clock_use_real();
    }
    void lay_out() { page.doc->layout_at(&page.view, 400, 300); }
    // Gives null both when the element has no animator and when it has one of another type, so
    // callers assert on the result before using it.
    size_animator* animator_of(block* e) { return dynamic_cast<size_animator*>(e->animator.ptr()); }

    css_test::shown_page page;
    block* list = nullptr;
    block* body = nullptr;
};

TEST_F(Expand, AnExpandedItemGrowsInLayoutAndACollapsedOneShrinks) {
    (void)list->set_state_bits(&page.view, html::STATE_EXPANDED);
    auto* group = dynamic_cast<html::expand_animator*>(list->animator.ptr());
    ASSERT_TRUE(group);
    // The group sits on the list, whose state changed, while the size animator sits on the
    // descendant that became visible.
    size_animator* grow = animator_of(body);
    ASSERT_TRUE(grow);
    EXPECT_TRUE(grow->appearing);
    EXPECT_TRUE(grow->vertical);
    EXPECT_EQ(grow->target, 50);
    // The first step ran with the start: 1 + 49 / 10.
    EXPECT_EQ(grow->current, 5);
    lay_out();
    EXPECT_EQ(body->content_size.height, 5) << "layout takes the animated height";
    uint32_t now = 1000;
    // The time limit keeps a group that never finishes from hanging the test.
    while (list->animator && now < 2000)
        (void)page.view.step_animations(++now);
    EXPECT_FALSE(list->animator);
    EXPECT_FALSE(body->animator);
    lay_out();
    EXPECT_EQ(body->content_size.height, 50);

    (void)list->clear_state_bits(&page.view, html::STATE_EXPANDED);
    size_animator* shrink = animator_of(body);
    ASSERT_TRUE(shrink);
    EXPECT_FALSE(shrink->appearing);
    EXPECT_EQ(shrink->from, 50);
    EXPECT_EQ(shrink->target, 0);
    EXPECT_TRUE(body->is_displayed()) << "a disappearing element stays laid out meanwhile";
    lay_out();
    EXPECT_EQ(body->content_size.height, shrink->current);
    // The clock value carries on from the first loop, so time never runs backwards between the two
    // animations.
    while (list->animator && now < 3000)
        (void)page.view.step_animations(++now);
    EXPECT_FALSE(body->animator);
    EXPECT_FALSE(body->is_displayed());
}

TEST_F(Expand, AGroupWithoutChangingDescendantsEndsAtOnce) {
    block* flat = page.by_id(u"flat");
    (void)flat->set_state_bits(&page.view, html::STATE_EXPANDED);
    // The paragraph only changes colour and gets no size animator, yet the group is still created
    // and goes away on its first step.
    ASSERT_TRUE(dynamic_cast<html::expand_animator*>(flat->animator.ptr()));
    (void)page.view.step_animations(1001);
    EXPECT_FALSE(flat->animator);
    EXPECT_FALSE(flat->state.has(html::STATE_ANIMATING));
}

} // namespace
