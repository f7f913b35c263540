// The window view's window as scripts see it: its caption, its states with full screen on top
// of the other windows, the frame drawn by the document with its buttons, and the one-message
// pump that gives the application its quit message back.
#include "dom/html_element.h"
#include "tests/view/window_fixtures.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using html::layout_view;

class WindowState : public test_support::window_test {
protected:
    void SetUp() override {
        host_clock_use_manual(0, 10000);
        window = create_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(load_html("<html><body>"
                              "<div id=window-caption>caption</div>"
                              "<div id=window-minimize>_</div>"
                              "<div id=window-maximize>[]</div>"
                              "<div id=window-close>x</div>"
                              "</body></html>"));
        run_for(0);
    }

    LONG style() const { return GetWindowLongA(window, GWL_STYLE); }
    LONG ex_style() const { return GetWindowLongA(window, GWL_EXSTYLE); }
    html::block* element(const char16_t* id) {
        return view()->root_element()->find_by_id(tool::ustring(id), false);
    }
    // A click of the element as its behaviour reports it.
    void button_click(html::block* e) {
        html::event_behavior click(e, e, html::BUTTON_CLICK, 0);
        (void)view()->send_behavior_event(click);
        run_for(0);
    }
};

TEST_F(WindowState, TheCaptionReadsBackItsFirst1023Characters) {
    std::u16string long_text(2000, u'c');
    long_text[1022] = u'e';
    layout_view::set_caption(view(), tool::ustring(long_text.c_str()));
    tool::ustring read = layout_view::get_caption(view());
    EXPECT_EQ(read.length(), 1023);
    EXPECT_EQ(read.c_str()[1022], u'e');
    layout_view::set_caption(view(), tool::ustring(u"Short"));
    EXPECT_EQ(layout_view::get_caption(view()), tool::ustring(u"Short"));
    // Without a view nothing happens.
    layout_view::set_caption(nullptr, tool::ustring(u"x"));
    EXPECT_TRUE(layout_view::get_caption(nullptr).is_empty());
    EXPECT_EQ(layout_view::get_window_state(nullptr), 0);
}

// Each state from the one before, as the table goes: full screen is topmost and frameless, and
// restoring gives the overlapped frame back and leaves the topmost band.
TEST_F(WindowState, StatesFollowTheShowCommandOfTheLastSize) {
    struct row {
        int set;
        int reads;
        bool topmost;
        bool popup;
        bool visible;
    } rows[] = {
        {3, 3, false, false, true},
        {5, 5, true, true, true},
        {1, 1, false, false, true},
        {5, 5, true, true, true},
        {2, 2, false, false, true},
        {1, 1, false, false, true},
        // Hiding sends no WM_SIZE: the state read stays that of the last size.
        {4, 1, false, false, false},
        {1, 1, false, false, true},
    };
    EXPECT_EQ(layout_view::get_window_state(view()), 1);
    for (const row& r : rows) {
        SCOPED_TRACE(r.set);
        layout_view::set_window_state(view(), r.set);
        run_for(0);
        EXPECT_EQ(layout_view::get_window_state(view()), r.reads);
        EXPECT_EQ((ex_style() & WS_EX_TOPMOST) != 0, r.topmost);
        EXPECT_EQ((style() & WS_POPUP) != 0, r.popup);
        EXPECT_EQ(IsWindowVisible(window) != 0, r.visible);
        if (r.popup) {
            EXPECT_EQ(style() & (WS_THICKFRAME | WS_DLGFRAME), 0);
        } else {
            EXPECT_EQ(style() & WS_OVERLAPPEDWINDOW, LONG(WS_OVERLAPPEDWINDOW));
        }
    }
    // A code that names no state changes nothing.
    layout_view::set_window_state(view(), 9);
    run_for(0);
    EXPECT_EQ(layout_view::get_window_state(view()), 1);
}

TEST_F(WindowState, ACustomFrameLayersTheWindowAndItsButtonsWork) {
    auto frame = std::make_unique<layout_view::custom_frame>();
    frame->caption = element(u"window-caption");
    frame->minimize_button = element(u"window-minimize");
    frame->maximize_button = element(u"window-maximize");
    frame->close_button = element(u"window-close");
    ASSERT_TRUE(frame->maximize_button);
    layout_view::set_window_frame(view(), std::move(frame));
    EXPECT_NE(ex_style() & WS_EX_LAYERED, 0);
    ASSERT_TRUE(view()->frame);

    // Maximize twice: maximized, then restored.
    button_click(element(u"window-maximize"));
    EXPECT_EQ(layout_view::get_window_state(view()), 3);
    button_click(element(u"window-maximize"));
    EXPECT_EQ(layout_view::get_window_state(view()), 1);
    button_click(element(u"window-minimize"));
    EXPECT_EQ(layout_view::get_window_state(view()), 2);
    // A click elsewhere is no frame button.
    layout_view::set_window_state(view(), 1);
    button_click(element(u"window-caption"));
    EXPECT_EQ(layout_view::get_window_state(view()), 1);

    // Back to the standard frame: the caption returns, the layered style stays.
    layout_view::set_window_frame(view(), nullptr);
    EXPECT_FALSE(view()->frame);
    EXPECT_EQ(style() & WS_CAPTION, LONG(WS_CAPTION));
    EXPECT_NE(ex_style() & WS_EX_LAYERED, 0);
}

TEST_F(WindowState, TheCloseButtonPostsAClose) {
    auto frame = std::make_unique<layout_view::custom_frame>();
    frame->close_button = element(u"window-close");
    layout_view::set_window_frame(view(), std::move(frame));
    html::event_behavior click(element(u"window-close"), element(u"window-close"),
                               html::BUTTON_CLICK, 0);
    (void)view()->send_behavior_event(click);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_CLOSE));
}

TEST_F(WindowState, PumpingOneMessageGivesTheQuitBackWithItsCode) {
    ASSERT_TRUE(PostMessageA(window, WM_NULL, 0, 0));
    EXPECT_TRUE(html::pump_one_message());
    PostQuitMessage(7);
    EXPECT_FALSE(html::pump_one_message());
    // The application's own loop still gets it.
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, WPARAM(7));
}

} // namespace
