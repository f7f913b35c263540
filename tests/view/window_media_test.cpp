// The window view's media variables: the client size, the screen and the system settings of
// the platform's default display, what a refill keeps, and the size variables following
// WM_SIZE so that width conditions hold for the window as it is now.
#include "css/parse/html_style_sheet.h"
#include "dom/html_document.h"
#include "platform/host/host_display.h"
#include "tests/view/window_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WindowMedia : public test_support::window_test {
protected:
    void TearDown() override {
        window_test::TearDown();
        host_reset_display();
    }
    tool::value var(const char16_t* name) {
        tool::value v;
        if (!view()->media_vars().find(tool::ustring(name), v)) return tool::value();
        return v;
    }
    std::string text(const char16_t* name) {
        tool::value v = var(name);
        if (v.is_undefined()) return "missing";
        return tool::string(v.to_string()).c_str();
    }
};

// The platform's display: a 1024 x 768 screen with a 1024 x 728 work area, 32 bits, 96 dpi.
TEST_F(WindowMedia, AWindowOf640By480OnTheDefaultScreen) {
    struct row {
        const char16_t* name;
        const char* value;
    } rows[] = {
        {u"width", "640px"},
        {u"height", "480px"},
        {u"min-width", "0px"},
        {u"min-height", "0px"},
        {u"device-width", "1024px"},
        {u"device-height", "728px"},
        {u"orientation-landscape", "true"},
        {u"orientation-portrait", "false"},
        {u"color", "32"},
        {u"color-index", "-1"},
        {u"resolution", "96"},
        {u"min-resolution", "96"},
        {u"max-resolution", "96"},
        {u"has-horizontal-mouse-wheel", "false"},
        {u"high-contrast", "false"},
        {u"contrast-screen", "false"},
        {u"screen-reader", "false"},
        {u"engine", "vantle"},
        {u"vantle", "true"},
        {u"engine-version-minor", "655373"},
        {u"engine-version-major", "65536"},
        {u"os", "above-Windows-7"},
        {u"composition-supported", "false"},
        {u"screen", "true"},
        {u"desktop", "true"},
    };
    for (const row& r : rows)
        EXPECT_EQ(text(r.name), r.value) << tool::string(tool::ustring(r.name)).c_str();
    EXPECT_NEAR(var(u"aspect-ratio").get_double(), 640.0 / 480.0, 1e-9);
    EXPECT_EQ(tool::string::format("%.4f", var(u"aspect-ratio").get_double()),
              tool::string("1.3333"));
    EXPECT_NEAR(var(u"device-aspect-ratio").get_double(), 1024.0 / 728.0, 1e-9);
    // The metrics the platform answers, whatever their values.
    EXPECT_EQ(var(u"max-width").get_int(), GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_EQ(var(u"max-height").get_int(), GetSystemMetrics(SM_CYFULLSCREEN));
    EXPECT_EQ(var(u"monitors").get_int(), GetSystemMetrics(SM_CMONITORS));
    EXPECT_EQ(var(u"has-mouse").get_bool(), GetSystemMetrics(SM_MOUSEPRESENT) != 0);
    EXPECT_EQ(var(u"has-mouse-wheel").get_bool(), GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0);
}

// A refill only adds and overwrites: a variable it no longer writes keeps its value, and the
// host's own variables stay.
TEST_F(WindowMedia, ARefillKeepsWhatItDoesNotWrite) {
    ASSERT_EQ(text(u"resolution"), "96");
    view()->media_vars().set(tool::ustring(u"host-theme"), tool::value::make_string(u"dark"));
    ASSERT_TRUE(host_set_screen_dpi(120));
    view()->init_media_vars();
    EXPECT_EQ(text(u"resolution"), "120");
    EXPECT_EQ(text(u"host-theme"), "dark");
}

TEST_F(WindowMedia, TheSizeVariablesFollowTheWindow) {
    ASSERT_TRUE(load_html("<html><head><style>"
                          "@media width > 700px { div { color: red } }"
                          "</style></head><body><div>text</div></body></html>"));
    html::document* d = view()->doc.ptr();
    ASSERT_EQ(d->condition_count(), 1);
    EXPECT_EQ(d->condition_at(0)->result, 0);
    RECT r{0, 0, 800, 600};
    (void)AdjustWindowRectEx(&r, DWORD(GetWindowLongA(window, GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongA(window, GWL_EXSTYLE)));
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE));
    run_for(0);
    EXPECT_EQ(text(u"width"), "800px");
    EXPECT_EQ(text(u"height"), "600px");
    EXPECT_NEAR(var(u"aspect-ratio").get_double(), 800.0 / 600.0, 1e-9);
    // The width condition holds for the window as it is now.
    EXPECT_EQ(d->condition_at(0)->result, 1);
    // The rest of the table is as it was.
    EXPECT_EQ(text(u"device-width"), "1024px");
}

} // namespace
