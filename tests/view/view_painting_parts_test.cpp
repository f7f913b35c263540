// The element paint entry as the view reaches it: opacity through one layer, the parts that a
// behaviour may draw instead, and the box-change notices that painting sends.
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/render_document.h"
#include "view/html_ctl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using html::block;

const char* parts_page = R"(<html><style>
body { margin: 0; background: #ffffff; }
div { display: block; }
#gone { opacity: 0; width: 100px; height: 50px; background: #ff0000; }
#half { opacity: 0.5; width: 200px; height: 100px; }
#under { width: 100px; height: 100px; background: #0000ff; }
#over { width: 100px; height: 100px; margin-top: -100px; margin-left: 50px;
        background: #ff0000; }
#drawn { width: 100px; height: 40px; background: #00ff00; }
#drawn div { width: 40px; height: 20px; background: #000000; }
</style><body>
<div id="gone"><div style="width:50px;height:20px;background:#000000"></div></div>
<div id="half"><div id="under"></div><div id="over"></div></div>
<div id="drawn"><div></div></div>
</body></html>)";

TEST(ViewPaintingParts, OpacityZeroAndOneLayerForTranslucentBoxes) {
    auto page = test_support::render_document(parts_page, gool::size(300, 300));
    // Opacity 0 paints nothing, children included.
    EXPECT_EQ(page->rgb(10, 10), 0xFFFFFFu);
    EXPECT_EQ(page->rgb(70, 30), 0xFFFFFFu);
    // Opacity 128 over the page: the red child covers the blue one inside the layer, so the
    // overlap shows the same colour as red alone, with no blue showing through.
    uint32_t overlap = page->rgb(75, 80), red_alone = page->rgb(130, 80);
    EXPECT_EQ(overlap, red_alone);
    EXPECT_NE(red_alone, 0xFF0000u);
    EXPECT_EQ(red_alone & 0xFF, red_alone >> 8 & 0xFF); // blended with white, no blue in it
}

// A behaviour that draws the background part itself.
class background_drawer : public html::ctl {
public:
    tool::string name() const override { return tool::string("background-drawer"); }
    int class_number() const override { return 1; }
    bool draw_background(html::view*, block*, gool::surface& s, const gool::rect& r) override {
        ++drawn;
        s.fill_rect(r.left, r.top, r.right, r.bottom, 0x00FFFF00u); // 0xTTBBGGRR: cyan
        return true;
    }
    void on_size(html::view*, block*) override { ++sizes; }
    int drawn = 0;
    int sizes = 0;
};

TEST(ViewPaintingParts, ABehaviourReplacesOnlyTheBackground) {
    auto page = test_support::render_document(parts_page, gool::size(300, 300));
    block* drawn = page->by_id(u"drawn");
    ASSERT_TRUE(drawn);
    tool::handle<background_drawer> b(new background_drawer());
    drawn->behaviors = b.ptr();
    page->repaint();
    gool::point at = drawn->position_in_view(&page->view);
    EXPECT_EQ(b->drawn, 1);
    EXPECT_EQ(page->rgb(at.x + 80, at.y + 30), 0x00FFFFu); // the behaviour's background
    EXPECT_EQ(page->rgb(at.x + 10, at.y + 10), 0x000000u); // the child is still drawn
    drawn->behaviors = nullptr;
}

TEST(ViewPaintingParts, BoxChangesSendOneSizeNotice) {
    auto page = test_support::render_document(parts_page, gool::size(300, 300));
    block* drawn = page->by_id(u"drawn");
    ASSERT_TRUE(drawn);
    tool::handle<background_drawer> b(new background_drawer());
    b->subscriptions = html::SIZE | html::DRAW;
    drawn->behaviors = b.ptr();
    drawn->check_box_change(&page->view, true, 0);
    EXPECT_EQ(b->sizes, 0); // recorded at the first paint already
    drawn->content_size.height += 10;
    drawn->check_box_change(&page->view, true, 0);
    drawn->check_box_change(&page->view, true, 0);
    EXPECT_EQ(b->sizes, 1); // one notice for the change, none for the checks after it
    // A change of the content size alone is recorded but sends no notice.
    drawn->intrinsic[html::intrinsic_height] = 500;
    drawn->check_box_change(&page->view, true, 0);
    EXPECT_EQ(drawn->reported_content_size.height, 500);
    EXPECT_EQ(b->sizes, 1);
    drawn->behaviors = nullptr;
}

} // namespace
