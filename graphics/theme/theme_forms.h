// The two forms of the theme (classic and themed) and the bound visual-styles library they and
// the theme's images share.
#pragma once

#include "graphics/theme/theme.h"
#include "platform/ole32/uxtheme.h"

namespace gool {

// The library's module, its nine functions and the theme data of the thirteen classes.
struct uxtheme_binding {
    typedef HTHEME (*open_fn)(HWND, LPCWSTR);
    typedef HRESULT (*close_fn)(HTHEME);
    typedef HRESULT (*draw_fn)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    typedef HRESULT (*text_fn)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
    typedef HRESULT (*content_fn)(HTHEME, HDC, int, int, const RECT*, RECT*);
    typedef HRESULT (*window_theme_fn)(HWND, LPCWSTR, LPCWSTR);
    typedef HRESULT (*int_fn)(HTHEME, int, int, int, int*);
    typedef HRESULT (*size_fn)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*);
    typedef BOOL (*transparent_fn)(HTHEME, int, int);

    HMODULE module = nullptr;
    open_fn open_theme_data = nullptr;
    draw_fn draw_theme_background = nullptr;
    close_fn close_theme_data = nullptr;
    text_fn draw_theme_text = nullptr;
    content_fn get_content_rect = nullptr;
    window_theme_fn set_window_theme = nullptr;
    int_fn get_theme_int = nullptr;
    size_fn get_part_size = nullptr;
    transparent_fn is_partially_transparent = nullptr;
    HTHEME handles[theme_class_count] = {};
};
uxtheme_binding& uxtheme_functions();
// The theme data of a class; the list view's is opened on first use for the window that
// carries the "Explorer" theme.
HTHEME theme_handle(int theme_class);

// The classic form: frame controls, edges and system colours.
class classic_theme : public theme {
public:
    void draw_h_scrollbar_part(surface* target, int32_t code, int32_t state,
                               const rect& area) override;
    void draw_v_scrollbar_part(surface* target, int32_t code, int32_t state,
                               const rect& area) override;
    int32_t edit_content_margin() override { return 2; }
    int32_t edit_content_margin_2() override { return edit_content_margin(); }
    void draw_part(int32_t index, surface* target, const rect& dst, const rect& src) override;
    gool::size part_size(int32_t index) override;
    bool part_is_transparent(int32_t index) override;
    bool is_themed() const override { return false; }

    // A Scrollbar row drawn classically: arrow buttons with the direction from the state id
    // (13 and up right, 9 left, 5 down, else up), track parts 4 to 7 in the track colour.
    virtual void draw_scrollbar_part_classic(const theme_part& row, surface* target,
                                             const rect& area);
};

// The themed form: every part drawn by the visual-styles library.
class themed_theme : public theme {
public:
    ~themed_theme() override;
    void draw_h_scrollbar_part(surface* target, int32_t code, int32_t state,
                               const rect& area) override;
    void draw_v_scrollbar_part(surface* target, int32_t code, int32_t state,
                               const rect& area) override;
    int32_t edit_content_margin() override;
    int32_t edit_content_margin_2() override { return 2; }
    void draw_part(int32_t index, surface* target, const rect& dst, const rect& src) override;
    gool::size part_size(int32_t index) override;
    bool part_is_transparent(int32_t index) override;
    bool is_themed() const override { return true; }

private:
    // Draws a part of a class over the inclusive rectangle, through a cleared 32-bit image
    // when the surface keeps alpha and the part may be transparent.
    void draw_class_part(surface* target, int theme_class, int part, int state, const rect& area,
                         bool may_be_transparent);
    bool may_be_transparent(const theme_part& row);

    // One image per part index, released with the instance.
    tool::handle<image> images[theme_part_count];
};

// The classic state flags of scroll and button frame controls by state 0 .. 4.
UINT classic_state_flags(int32_t state);
// The classic scroll-bar track colour.
uint32_t classic_track_color();

// A trackbar's track narrowed to a band of its own part's thickness, centred across the
// rectangle, and shortened at both ends by half the thumb's length.
rect centred_track(const rect& area, bool horizontal, int thickness, int thumb_length);

// Drops the cached part and stock images.
void release_theme_images();

} // namespace gool
