// Frame sets in a window view: the cols list sizes the panes (pixels, the star, a percentage as
// a flex share, a malformed item as a star), a dragged splitter moves the boundary and stops at
// the pane's min-width, shrinking the window never widens a pane, and a lone pane fills the set.
#include "tests/behaviors/frame_fixtures.h"

#include "css/html_style.h"

namespace {

using behavior_test::frame_window;
using html::block;

std::string page(const char* cols, const char* left_style = "") {
    return std::string("<html><head><style>body { margin: 0; width: *; height: *; } frameset { "
                       "width: *; height: *; } #left { ") +
           left_style + " }</style></head><body><frameset id=set cols=\"" + cols +
           "\"><frame id=left><splitter id=first></splitter><frame id=middle><splitter "
           "id=second></splitter>"
           "<frame id=right></frameset></body></html>";
}

class FrameSets : public frame_window {
protected:
    int width_of(const char* name) { return id(name)->box_rect_in_view(v()).width(); }
    // A press on the element's centre, a move by dx with the button held, and the release.
    void drag(const char* name, int dx) {
        gool::point at = centre(id(name));
        move_to(at.x, at.y);
        (void)host_mouse_button(VK_LBUTTON, true);
        run_for(posted_work_delay);
        for (int step = 1; step <= 4; ++step) {
            move_to(at.x + dx * step / 4, at.y);
            run_for(posted_work_delay);
        }
        (void)host_mouse_button(VK_LBUTTON, false);
        run_for(posted_work_delay);
    }
};

TEST_F(FrameSets, ColsGivePixelsTheStarAndAFlexShareForAPercentage) {
    load(page("100px,*,30%").c_str());
    auto unit_of = [&](const char* name) {
        block* e = id(name);
        return e->runtime_style ? e->runtime_style->rect.width.primary.unit : -1;
    };
    EXPECT_EQ(unit_of("left"), html::unit_px);
    EXPECT_EQ(unit_of("middle"), html::unit_flex);
    EXPECT_EQ(unit_of("right"), html::unit_flex);
    EXPECT_EQ(width_of("left"), 100);
    // The free 530 pixels (640 less 100 and two 5-pixel splitters) shared 100 : 30.
    EXPECT_NEAR(width_of("middle"), 530 * 100 / 130, 2);
    EXPECT_NEAR(width_of("right"), 530 * 30 / 130, 2);
}

TEST_F(FrameSets, MalformedItemsCountAsStars) {
    load(page("junk,100px,,").c_str());
    EXPECT_EQ(width_of("middle"), 100);
    EXPECT_NEAR(width_of("left"), width_of("right"), 1);
    EXPECT_NEAR(width_of("left"), (640 - 110) / 2, 2);
}

TEST_F(FrameSets, ADraggedSplitterMovesTheBoundaryAndStopsAtTheMinWidth) {
    load(page("100px,*,30%", "min-width: 60px;").c_str());
    drag("first", 60);
    EXPECT_EQ(width_of("left"), 160);
    int right = width_of("right");
    drag("first", -300);
    EXPECT_EQ(width_of("left"), 60) << "no narrower than its min-width";
    EXPECT_EQ(width_of("right"), right) << "the far pane keeps its width";
}

TEST_F(FrameSets, ShrinkingTheWindowNeverWidensAPane) {
    load(page("100px,*,30%").c_str());
    int widths[3] = {width_of("left"), width_of("middle"), width_of("right")};
    RECT r{0, 0, 420, client_height};
    (void)AdjustWindowRectEx(&r, WS_POPUP | WS_VISIBLE, FALSE, 0);
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOMOVE));
    run_for(posted_work_delay);
    EXPECT_LE(width_of("left"), widths[0]);
    EXPECT_LE(width_of("middle"), widths[1]);
    EXPECT_LE(width_of("right"), widths[2]);
    EXPECT_EQ(width_of("left"), widths[0]) << "the pane of fixed pixels keeps them";
}

TEST_F(FrameSets, APressOnALonePaneMakesItFillTheSet) {
    load("<html><head><style>body { margin: 0; width: *; height: *; } frameset { width: *; "
         "height: *; }</style></head><body><frameset id=set cols='100px'><frame id=only "
         "style='width:100px'></frameset></body></html>");
    EXPECT_EQ(width_of("only"), 100);
    gool::point at = centre(id("set"));
    move_to(at.x + 200, at.y);
    (void)host_mouse_button(VK_LBUTTON, true);
    (void)host_mouse_button(VK_LBUTTON, false);
    run_for(posted_work_delay);
    EXPECT_EQ(width_of("only"), width_of("set"));
}

} // namespace
