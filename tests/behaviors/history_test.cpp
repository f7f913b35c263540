// The history of a frame: each load records the document it displaces, going back and
// forward swaps them, Alt+Left and Alt+Right step through it, a new load drops what lies ahead,
// and at most 32 records are kept.
#include "tests/behaviors/frame_fixtures.h"

namespace {

using behavior_test::frame_window;
using behavior_test::text_value;
using html::block;

// Each test loads numbered pages into one frame with the history attribute and reads the number
// shown to learn which document is current. Every load_page displaces the page before it, and
// goBack, goForward or the Alt keys then step through the recorded ones. The frame starts without
// a document, so n loads give n - 1 records, up to the limit of 32.
class History : public frame_window {
protected:
    void SetUp() override {
        frame_window::SetUp();
        load("<html><body><iframe id=f history></iframe><p id=out>out</p></body></html>");
        f = id("f");
    }
    void load_page(int n) {
        std::string html = "<p id=n>" + std::to_string(n) + "</p>";
        std::string url = "page" + std::to_string(n) + ".htm";
        // A failed ASSERT_TRUE in a helper leaves only the helper: the test is marked as failed,
        // but its body goes on.
        ASSERT_TRUE(load_text(f, html.c_str(), url.c_str()));
    }
    std::string page() { return text_in_frame(f, "n"); }
    // The modifiers go down before the key and up after it, so the key press is seen with all of
    // them held.
    void key(UINT virtual_key, std::initializer_list<UINT> modifiers) {
        for (UINT m : modifiers)
            (void)host_key(m, true);
        press_key(virtual_key);
        for (UINT m : modifiers)
            (void)host_key(m, false);
        run_for(posted_work_delay);
    }

    block* f = nullptr;
};

TEST_F(History, ThreeLoadsGiveTwoRecordsThatSwapBackAndForth) {
    for (int n = 1; n <= 3; ++n)
        load_page(n);
    EXPECT_TRUE(call_bool(f, "canGoBack"));
    EXPECT_FALSE(call_bool(f, "canGoForward"));
    html::document* third = frame_document(f);
    EXPECT_TRUE(call_bool(f, "goBack"));
    EXPECT_EQ(page(), "2");
    EXPECT_TRUE(call_bool(f, "canGoForward"));
    EXPECT_TRUE(call_bool(f, "goBack"));
    EXPECT_EQ(page(), "1");
    EXPECT_FALSE(call_bool(f, "goBack"));
    EXPECT_FALSE(call_bool(f, "canGoBack"));
    EXPECT_TRUE(call_bool(f, "goForward"));
    EXPECT_TRUE(call_bool(f, "goForward"));
    EXPECT_EQ(page(), "3");
    EXPECT_EQ(frame_document(f), third) << "the very document comes back";
    EXPECT_FALSE(call_bool(f, "goForward"));
    // With an argument the calls are not the history's.
    EXPECT_FALSE(call(f, "goBack", {text_value("x")}));
    EXPECT_FALSE(call(f, "canGoForward", {text_value("x")}));
}

TEST_F(History, ANewLoadDropsTheRecordAhead) {
    for (int n = 1; n <= 3; ++n)
        load_page(n);
    EXPECT_TRUE(call_bool(f, "goBack"));
    // Page 2 is showing here, so loading page 4 records 2 behind it and drops 3; the records are
    // then 1 and 2.
    load_page(4);
    EXPECT_FALSE(call_bool(f, "canGoForward"));
    EXPECT_TRUE(call_bool(f, "goBack"));
    EXPECT_EQ(page(), "2");
    EXPECT_TRUE(call_bool(f, "goBack"));
    EXPECT_EQ(page(), "1");
}

TEST_F(History, AltLeftGoesBackAndAltRightForwardOtherKeysDoNothing) {
    for (int n = 1; n <= 3; ++n)
        load_page(n);
    // Keys go to the focused element, so the frame needs the focus before its history can see
    // them.
    ASSERT_TRUE(v()->set_focus_element(f, 0));
    key(VK_LEFT, {});
    EXPECT_EQ(page(), "3");
    // Control held along with Alt makes this a different key, and the page stays.
    key(VK_LEFT, {VK_CONTROL, VK_MENU});
    EXPECT_EQ(page(), "3");
    key(VK_LEFT, {VK_MENU});
    EXPECT_EQ(page(), "2");
    key(VK_RIGHT, {VK_MENU});
    EXPECT_EQ(page(), "3");
}

TEST_F(History, FortyLoadsKeepTheLatestThirtyTwoRecords) {
    for (int n = 1; n <= 40; ++n)
        load_page(n);
    int steps = 0;
    // The limit of 50 ends the loop even if goBack kept answering true.
    while (steps < 50 && call_bool(f, "goBack"))
        ++steps;
    // Forty loads displace 39 pages, and the latest 32 of them are pages 8 to 39, so the last step
    // back shows page 8.
    EXPECT_EQ(steps, 32);
    EXPECT_EQ(page(), "8");
    while (call_bool(f, "goForward"))
        ;
    EXPECT_EQ(page(), "40");
}

TEST_F(History, OnlyTheBubblingPushIsRecordedAndAnEmptyHistoryDropsNothing) {
    html::event_behavior drop(f, f, html::HISTORY_DROP, 0);
    EXPECT_FALSE(v()->send_behavior_event(drop));
    load_page(1);
    html::document* first = frame_document(f);
    html::event_behavior sinking(first, f, html::HISTORY_PUSH | html::SINKING, 0);
    // Each behavior is called directly, so the result shows that none of them takes the sinking
    // push.
    for (tool::handle<html::ctl> b = f->behaviors; b; b = b->next)
        EXPECT_FALSE(b->on_event(v(), f, sinking)) << b->name().c_str();
    EXPECT_FALSE(call_bool(f, "canGoBack"));
}

} // namespace
