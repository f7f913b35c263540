// Scroll-bar painting: each part drawn by the theme where the geometry puts it, in its theme
// state, the disabled track, part styles at their opacity (through a temporary image when
// translucent, nothing when transparent), and a styled bar on a surface that keeps no
// transparency, painted as on one that does.
#include "css/html_style.h"
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "graphics/theme/theme.h"
#include "layout/scroll/html_scrollbar.h"
#include "platform/gdi32/gdi32.h"
#include "platform/user32/user32.h"
#include "tests/layout/flow_tree.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using html::scrollbar;

// The pixel at (x, y) as 0xRRGGBB.
uint32_t rgb(gool::dib32& picture, int x, int y) {
    const uint8_t* p = picture.row(y) + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

tool::handle<gool::dib32> white_image(int width, int height) {
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    picture->clear(0x00FFFFFF);
    return picture;
}

// Whether two 0xRRGGBB colours differ by at most the tolerance in every channel.
bool close_to(uint32_t a, uint32_t b, int tolerance = 1) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The number of pixels in which two images of one size differ by more than the tolerance.
int differing_pixels(gool::dib32& a, gool::dib32& b, int tolerance = 0) {
    int count = 0;
    for (int y = 0; y < a.size().height; ++y)
        for (int x = 0; x < a.size().width; ++x)
            count += !close_to(rgb(a, x, y), rgb(b, x, y), tolerance);
    return count;
}

// A vertical 17 x 200 bar over 0-1000 with a page of 100 at 500: thumb [100, 116).
tool::handle<scrollbar> theme_bar() {
    tool::handle<scrollbar> bar(new scrollbar(true, false));
    bar->rect = gool::rect(0, 0, 16, 199);
    bar->set_range(0, 1000, 100, 10);
    bar->set_position(500);
    bar->layout_parts(nullptr, nullptr);
    return bar;
}

TEST(ScrollbarPainting, TheThemeDrawsEachPartInItsRectangleAndState) {
    struct paint_case {
        const char* label;
        int32_t hover;
        bool pressed;
        bool disabled;
    };
    const paint_case cases[] = {
        {"normal", html::part_base, false, false},
        {"the thumb hovered", html::part_slider, false, false},
        {"the next arrow pressed", html::part_next, true, false},
        {"disabled", html::part_base, false, true},
    };
    tool::handle<gool::theme> theme = gool::theme::instance();
    ASSERT_TRUE(theme);
    for (const paint_case& c : cases) {
        SCOPED_TRACE(c.label);
        tool::handle<scrollbar> bar = theme_bar();
        if (c.disabled) {
            bar->set_range(0, 50, 100, 10);
            bar->layout_parts(nullptr, nullptr);
        }
        bar->hover_part = c.hover;
        bar->pressed = c.pressed;
        ASSERT_EQ(bar->thumb_start, c.disabled ? 17 : 100);

        tool::handle<gool::dib32> painted = white_image(17, 200);
        {
            gool::dib_surface s(painted.ptr(), true);
            bar->draw(nullptr, s, gool::rect(0, 0, 16, 199), gool::rect());
        }
        tool::handle<gool::dib32> expected = white_image(17, 200);
        {
            gool::dib_surface s(expected.ptr(), true);
            auto state = [&](int32_t part) {
                if (c.disabled) return 4;
                if (part != c.hover) return 1;
                return c.pressed ? 3 : 2;
            };
            theme->draw_v_scrollbar_part(&s, html::part_prev, state(html::part_prev),
                                         gool::rect(0, 0, 16, 16));
            if (c.disabled) {
                theme->draw_v_scrollbar_part(&s, html::part_base, 4, gool::rect(0, 17, 16, 182));
            } else {
                theme->draw_v_scrollbar_part(&s, html::part_prev_page, 1,
                                             gool::rect(0, 17, 16, 99));
                theme->draw_v_scrollbar_part(&s, html::part_slider, state(html::part_slider),
                                             gool::rect(0, 100, 16, 115));
                theme->draw_v_scrollbar_part(&s, html::part_next_page, 1,
                                             gool::rect(0, 116, 16, 182));
            }
            theme->draw_v_scrollbar_part(&s, html::part_next, state(html::part_next),
                                         gool::rect(0, 183, 16, 199));
        }
        EXPECT_EQ(differing_pixels(*painted, *expected), 0);
        // Every row is painted.
        for (int y = 0; y < 200; y += 11)
            EXPECT_NE(rgb(*painted, 8, y), 0xFFFFFFu) << y;
    }
}

// A bar whose owner names the set "bars" with the rules given.
struct styled_bar {
    explicit styled_bar(const char* rules) {
        owner = new layout_test::flow_box("", &v);
        owner->declared->rect.vertical_scrollbar = tool::string("bars");
        owner->invalidate_style(false);
        owner->content_size = gool::size(17, 200);
        owner->get_document()->parse_style_text(tool::string(), rules, rules + strlen(rules),
                                                "bars.css");
        bar = theme_bar();
        bar->layout_parts(&v, owner.ptr());
    }
    void paint(gool::surface& s, const gool::rect& area) { bar->draw(&v, s, area, gool::rect()); }
    html::recording_view v;
    tool::handle<layout_test::flow_box> owner;
    tool::handle<scrollbar> bar;
};

TEST(ScrollbarPainting, PartStylesPaintAtTheirOpacity) {
    styled_bar f("@set bars { .prev { background-color: #0000ff; opacity: 0 } "
                 ".slider { background-color: #ff0000; opacity: 0.5 } "
                 ".next { background-color: #00ff00 } }");
    ASSERT_EQ(f.bar->slider_style->rect.opacity, 127u);
    tool::handle<gool::dib32> painted = white_image(17, 200);
    {
        gool::dib_surface s(painted.ptr(), true);
        f.paint(s, gool::rect(0, 0, 16, 199));
    }
    EXPECT_EQ(rgb(*painted, 8, 8), 0xFFFFFFu); // transparent: neither style nor theme
    uint32_t thumb = rgb(*painted, 8, 108);
    EXPECT_EQ(thumb >> 16, 0xFFu);
    EXPECT_NEAR(int(thumb & 0xFF), 127, 3);
    EXPECT_NEAR(int((thumb >> 8) & 0xFF), 127, 3);
    EXPECT_EQ(rgb(*painted, 8, 190), 0x00FF00u);
    EXPECT_NE(rgb(*painted, 8, 50), 0xFFFFFFu); // the theme's track
}

TEST(ScrollbarPainting, AStyledBarPaintsAlikeOnASurfaceWithoutTransparency) {
    const char* rules =
        "@set bars { .prev { background-color: #0000ff; border: 2px solid #000000 } "
        ".slider { background-color: #ff0000; opacity: 0.5 } "
        ":root { background-color: #ffff00 } }";
    // A device-dependent bitmap behind a plain surface, with the bar at (10, 5).
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 220);
    HGDIOBJ old = SelectObject(memory, bitmap);
    tool::handle<gool::dib32> on_plain;
    {
        gool::surface plain(memory, false);
        ASSERT_FALSE(plain.target_has_alpha());
        plain.fill_rect(0, 0, 39, 219, 0x00FFFFFF);
        styled_bar f(rules);
        f.paint(plain, gool::rect(10, 5, 26, 204));
        on_plain = gool::dib32::from_dc(&plain, gool::rect(0, 0, 39, 219));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    tool::handle<gool::dib32> on_image = white_image(40, 220);
    {
        gool::dib_surface s(on_image.ptr(), true);
        ASSERT_TRUE(s.target_has_alpha());
        styled_bar f(rules);
        f.paint(s, gool::rect(10, 5, 26, 204));
    }
    ASSERT_TRUE(on_plain);
    EXPECT_TRUE(close_to(rgb(*on_plain, 18, 12), 0x0000FFu));
    EXPECT_TRUE(close_to(rgb(*on_plain, 10, 5), 0x000000u));
    EXPECT_EQ(rgb(*on_plain, 5, 12), 0xFFFFFFu);
    uint32_t thumb = rgb(*on_plain, 18, 110);
    EXPECT_EQ(thumb >> 16, 0xFFu);
    EXPECT_NEAR(int((thumb >> 8) & 0xFF), 127, 3); // half red over the yellow bar
    EXPECT_NEAR(int(thumb & 0xFF), 0, 3);
    // Putting the copy back blends it at full opacity, within a unit per channel.
    EXPECT_EQ(differing_pixels(*on_plain, *on_image, 1), 0);
}

} // namespace
