// The cross-fade on the manual clock: a hover whose style asks for a blend paints the element
// with the old and the new style once, then blends the old look over the new one with falling
// weights; a change of the element's state word ends the fade at its next blended frame.
#include "dom/html_state.h"
#include "platform/host/host_clock.h"
#include "style_script/html_animator.h"
#include "tests/css/cascade_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using html::block;
using html::snapshot_animator;

class CrossFade : public ::testing::Test {
protected:
    void SetUp() override {
        host_clock_use_manual(0, 1000);
        page.view.animators_start = true;
        page.load("<div id=b></div>", "#b { width: 20px; height: 10px; background: #000000 } "
                                      "#b:hover { background: #FFFFFF; transition: blend }");
        box = page.by_id(u"b");
        page.doc->layout_at(&page.view, 200, 100);
        (void)box->set_state_bits(&page.view, html::STATE_HOVER);
    }
    void TearDown() override {
        page.view.stop_all_animations();
        host_clock_use_real();
    }
    snapshot_animator* fade() { return dynamic_cast<snapshot_animator*>(box->animator.ptr()); }
    // The blue byte in the middle of the blended frame.
    static int blended_blue(snapshot_animator* a) { return a->work_image->row(5)[10 * 4]; }

    css_test::shown_page page;
    block* box = nullptr;
};

TEST_F(CrossFade, TheOldLookFadesWithWeights239To15) {
    snapshot_animator* a = fade();
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->work_image);
    EXPECT_EQ(a->box.width(), 20);
    EXPECT_EQ(a->box.height(), 10);
    std::vector<int> weights, blues, expected_weights, expected_blues;
    for (int w = 239; w >= 15; w -= 16) {
        expected_weights.push_back(w);
        expected_blues.push_back(255 * (255 - w) >> 8);
    }
    uint32_t now = a->start_time;
    // The start ran the first step.
    while (box->animator && a->frames_left > 0) {
        weights.push_back(snapshot_animator::old_weight(a->frames_left));
        blues.push_back(blended_blue(a));
        (void)page.view.step_animations(now += snapshot_animator::frame_ms);
    }
    EXPECT_EQ(weights, expected_weights);
    EXPECT_EQ(blues, expected_blues);
    EXPECT_FALSE(box->animator) << "the step that counts the last frame ends the fade";
}

TEST_F(CrossFade, AStateChangeMidFadeEndsItAtTheNextBlendedFrame) {
    snapshot_animator* a = fade();
    ASSERT_TRUE(a);
    uint32_t now = a->start_time;
    (void)page.view.step_animations(now += snapshot_animator::frame_ms);
    ASSERT_TRUE(box->animator);
    box->state.set(html::STATE_CHECKED);
    (void)page.view.step_animations(now += snapshot_animator::frame_ms);
    EXPECT_FALSE(box->animator);
}

} // namespace
