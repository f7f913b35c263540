// A shown window of the engine's class with a small document, for the DOM export tests, and the
// elements of that document found through the exports.
#pragma once

#include "vantle_dom.h"
#include "vantle_window.h"

#include "platform/host/host_clock.h"
#include "platform/user32/host_windows.h"
#include "platform/user32/user32.h"
#include "view/window/layout_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_support {

class dom_window_test : public ::testing::Test {
public:
    void SetUp() override {
        host_clock_use_manual(0, 10000);
        (void)VantleClassNameA();
        window = CreateWindowExA(0, "VANTLE", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (window && IsWindow(window)) DestroyWindow(window);
        window = nullptr;
        host_run_for(0);
        host_clock_use_real();
    }

    // Loads the markup as the window's document (under the URL), lays it out and lets the
    // posted work run.
    void load(const char* markup, const char* url = "file:///dom/test.htm") {
        html::layout_view* v = html::layout_view::get(window);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->load_bytes(tool::string(url), reinterpret_cast<const uint8_t*>(markup),
                                  int(std::strlen(markup))));
        host_run_for(0);
        v->update_now();
    }

    HELEMENT root() {
        HELEMENT r = nullptr;
        EXPECT_EQ(VantleGetRootElement(window, &r), RESULT_OK);
        return r;
    }

    // The first element that matches the selector under the root.
    HELEMENT find(const char* selector) {
        HELEMENT found = nullptr;
        EXPECT_EQ(VantleSelectElements(root(), selector, first_match, &found), RESULT_OK);
        return found;
    }
    static int VANTLE_API first_match(HELEMENT e, void* param) {
        *static_cast<HELEMENT*>(param) = e;
        return 1;
    }

    // The element's text through the callback form.
    static std::u16string text_of(HELEMENT e) {
        std::u16string out;
        EXPECT_EQ(VantleGetElementTextCB(e, receive_text, &out), RESULT_OK);
        return out;
    }
    static void VANTLE_API receive_text(const VANTLE_UTF16* text, unsigned int length,
                                        void* param) {
        static_cast<std::u16string*>(param)->assign(text, length);
    }

    std::vector<HELEMENT> children_of(HELEMENT e) {
        unsigned int n = 0;
        EXPECT_EQ(VantleGetChildrenCount(e, &n), RESULT_OK);
        std::vector<HELEMENT> out;
        for (unsigned int i = 0; i < n; ++i) {
            HELEMENT c = nullptr;
            EXPECT_EQ(VantleGetNthChild(e, i, &c), RESULT_OK);
            out.push_back(c);
        }
        return out;
    }

    HWND window = nullptr;
};

} // namespace test_support
