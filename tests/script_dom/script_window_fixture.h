// A shown window of the engine's class on the manual clock, with a document loaded from bytes
// under a URL, for the tests of the script bindings that need a window.
#pragma once

#include "vantle_window.h"

#include "dom/html_document.h"
#include "platform/host/host_clock.h"
#include "platform/user32/host_windows.h"
#include "platform/user32/user32.h"
#include "script/vm/vm.h"
#include "view/window/layout_view.h"

#include <gtest/gtest.h>

#include <cstring>

namespace script_dom_test {

class script_window : public ::testing::Test {
protected:
    void SetUp() override {
        host_clock_use_manual(0, 10000);
        (void)VantleClassNameA();
        window = CreateWindowExA(0, "VANTLE", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (window && IsWindow(window)) DestroyWindow(window);
        host_run_for(0);
        host_clock_use_real();
    }
    html::document* load(const char* url, const char* markup) {
        html::layout_view* v = html::layout_view::get(window);
        EXPECT_TRUE(v->load_bytes(tool::string(url), reinterpret_cast<const uint8_t*>(markup),
                                  int(std::strlen(markup))));
        host_run_for(0);
        return v->doc.ptr();
    }
    HWND window = nullptr;
};

} // namespace script_dom_test
