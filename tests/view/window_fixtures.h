// Windows of the engine's class VANTLE for the window tests: a 640 x 480 top-level window on
// the manual clock, its view, and input injected at client points as a user would make it.
#pragma once

#include "platform/host/host_clock.h"
#include "platform/user32/host_windows.h"
#include "platform/user32/user32.h"
#include "view/window/layout_view.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_support {

// Each test gets a shown 640 x 480 client area at the screen's top-left on the manual clock,
// which starts at tick 10000.
class window_test : public ::testing::Test {
protected:
    static constexpr int client_width = 640;
    static constexpr int client_height = 480;

    void SetUp() override {
        host_clock_use_manual(0, 10000);
        window = create_window(WS_POPUP | WS_VISIBLE, 0, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (window && IsWindow(window)) DestroyWindow(window);
        window = nullptr;
        host_run_for(0);
        host_clock_use_real();
    }

    // A window of class VANTLE with a client area of 640 x 480 at (0, 0).
    static HWND create_window(DWORD style, DWORD ex_style, HWND parent) {
        RECT r{0, 0, client_width, client_height};
        (void)AdjustWindowRectEx(&r, style, FALSE, ex_style);
        return CreateWindowExA(ex_style, "VANTLE", "", style, 0, 0, r.right - r.left,
                               r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    }

    html::layout_view* view() const { return html::layout_view::get(window); }

    // Loads the markup as the window's document and lets the posted work run.
    bool load_html(const char* html, const char* url = "file:///test.htm") {
        html::layout_view* v = view();
        if (!v) return false;
        bool loaded = v->load_bytes(tool::string(url), reinterpret_cast<const uint8_t*>(html),
                                    int(std::strlen(html)));
        host_run_for(0);
        return loaded;
    }

    // The cursor to a client point of the window.
    void move_to(int x, int y) {
        POINT p{x, y};
        (void)ClientToScreen(window, &p);
        host_mouse_move(p.x, p.y);
    }
    // A left click at a client point.
    void click(int x, int y, UINT button = VK_LBUTTON) {
        move_to(x, y);
        (void)host_mouse_button(button, true);
        (void)host_mouse_button(button, false);
    }
    // A key pressed and released.
    void press_key(UINT key) {
        (void)host_key(key, true);
        (void)host_key(key, false);
    }
    // Runs the thread's messages while the manual clock moves on by the milliseconds.
    static void run_for(uint32_t milliseconds) { (void)host_run_for(milliseconds); }

    HWND window = nullptr;
};

} // namespace test_support
