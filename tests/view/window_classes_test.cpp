// The engine's window classes: the names the exports give and register once, the styles and
// backgrounds of the two sets on this system's version, the version export, and unregistering.
#include "tests/view/window_fixtures.h"

#include "api/include/vantle_window.h"
#include "core/tool_os.h"
#include "core/tool_startup.h"
#include "view/window/window_classes.h"

#include <string>

namespace {

// The classes other than the main ones are the engine module's own.
HWND make_window_a(const char* class_name) {
    return CreateWindowExA(0, class_name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           tool::startup::engine_module(), nullptr);
}

HWND make_window_w(const char16_t* class_name) {
    return CreateWindowExW(0, class_name, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           tool::startup::engine_module(), nullptr);
}

TEST(window_classes, the_narrow_name_registers_the_set_once) {
    ATOM atom = html::narrow_class_atom();
    ASSERT_NE(atom, 0); // registered at attach
    EXPECT_STREQ(VantleClassNameA(), "VANTLE");
    EXPECT_STREQ(VantleClassNameA(), "VANTLE");
    EXPECT_EQ(html::narrow_class_atom(), atom);

    // A class of the set that went away is not registered again while the set's atom stands.
    ASSERT_TRUE(UnregisterClassA("VANTLE-TOOL", tool::startup::engine_module()));
    (void)VantleClassNameA();
    EXPECT_EQ(make_window_a("VANTLE-TOOL"), nullptr);
    html::unregister_window_classes();
    html::register_narrow_classes();
    HWND tool_window = make_window_a("VANTLE-TOOL");
    EXPECT_NE(tool_window, nullptr);
    DestroyWindow(tool_window);
}

TEST(window_classes, the_wide_name_registers_the_wide_set_on_first_call) {
    EXPECT_EQ(std::u16string(VantleClassNameW()), u"VANTLE-W");
    ATOM atom = html::wide_class_atom();
    EXPECT_NE(atom, 0);
    EXPECT_EQ(std::u16string(VantleClassNameW()), u"VANTLE-W");
    EXPECT_EQ(html::wide_class_atom(), atom);
    HWND w = make_window_w(u"VANTLE-W");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowUnicode(w));
    EXPECT_NE(html::layout_view::get(w), nullptr);
    // Its default processing reads strings as UTF-16: the whole caption is kept.
    ASSERT_TRUE(SetWindowTextW(w, u"Caption \u00e9t\u00e9"));
    char16_t caption[32] = {};
    EXPECT_EQ(GetWindowTextW(w, caption, 32), 11);
    EXPECT_EQ(std::u16string(caption), u"Caption \u00e9t\u00e9");
    DestroyWindow(w);
}

TEST(window_classes, styles_and_backgrounds_follow_the_table) {
    ASSERT_GE(tool::os_version(), uint32_t(tool::os_windows_xp));
    (void)VantleClassNameW();
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH none = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    struct class_case {
        const char* name;
        DWORD style;
        HBRUSH background;
    };
    const class_case cases[] = {
        {"VANTLE", CS_DBLCLKS | CS_OWNDC | CS_GLOBALCLASS, white},
        {"VANTLE-POPUP", CS_OWNDC | CS_DROPSHADOW, white},
        {"-VANTLE-POPUP", CS_OWNDC | CS_SAVEBITS, none},
        {"VANTLE-DIALOG-W", CS_DBLCLKS, none},
        {"VANTLE-TOOL", 0, white},
        {"-VANTLE-TOOL", 0, none},
        {"VANTLE-W", CS_DBLCLKS | CS_OWNDC | CS_GLOBALCLASS, none},
        {"VANTLE-POPUP-W", CS_OWNDC | CS_SAVEBITS | CS_DROPSHADOW, white},
        {"-VANTLE-POPUP-W", CS_OWNDC | CS_SAVEBITS, none},
        {"VANTLE-TOOL-W", 0, white},
        {"-VANTLE-TOOL-W", 0, none},
    };
    for (const class_case& k : cases) {
        HWND w = make_window_a(k.name);
        ASSERT_NE(w, nullptr) << k.name;
        EXPECT_EQ(GetClassLongA(w, GCL_STYLE), k.style) << k.name;
        EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrA(w, GCLP_HBRBACKGROUND)), k.background)
            << k.name;
        DestroyWindow(w);
    }
}

TEST(window_classes, unregistering_takes_every_registered_class_away) {
    html::unregister_window_classes();
    EXPECT_EQ(html::narrow_class_atom(), 0);
    EXPECT_EQ(html::wide_class_atom(), 0);
    EXPECT_EQ(make_window_a("VANTLE"), nullptr);
    EXPECT_EQ(make_window_a("VANTLE-DIALOG-W"), nullptr);
    // Only the narrow set comes back with the narrow name.
    EXPECT_STREQ(VantleClassNameA(), "VANTLE");
    EXPECT_NE(html::narrow_class_atom(), 0);
    EXPECT_EQ(html::wide_class_atom(), 0);
    EXPECT_EQ(make_window_w(u"VANTLE-W"), nullptr);
    HWND w = make_window_a("VANTLE-DIALOG-W");
    EXPECT_NE(w, nullptr);
    DestroyWindow(w);
}

TEST(window_classes, the_version_export) {
    EXPECT_EQ(VantleVersion(1), 0x00010000u);
    EXPECT_EQ(VantleVersion(7), 0x00010000u);
    EXPECT_EQ(VantleVersion(0), 0x000A000Du);
}

} // namespace
