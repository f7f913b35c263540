// The themed form: parts drawn by the visual-styles library, through a cleared 32-bit image
// when the surface keeps alpha and the part may be partly transparent.
#include "graphics/theme/theme_forms.h"

#include "core/tool_os.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "platform/user32/user32.h"

namespace gool {

namespace {

// Gripper part numbers of the scroll-bar class; draw_background pairs 8 with thumb part 2 and 9
// with thumb part 3.
constexpr int scrollbar_horizontal_gripper = 8;
constexpr int scrollbar_vertical_gripper = 9;

// The part's own size as the library answers it for the screen; 0 x 0 when it has none.
gool::size library_part_size(int theme_class, int part, int state) {
    uxtheme_binding& b = uxtheme_functions();
    HTHEME handle = theme_handle(theme_class);
    if (!handle || !b.get_part_size) return gool::size(0, 0);
    HDC screen = GetDC(nullptr);
    SIZE measured{0, 0};
    // No rectangle is passed, so the size does not depend on where the part will be drawn.
    HRESULT result = b.get_part_size(handle, screen, part, state, nullptr, TS_TRUE, &measured);
    if (screen) ReleaseDC(nullptr, screen);
    if (result != S_OK) return gool::size(0, 0);
    return gool::size(measured.cx, measured.cy);
}

// Missing theme data or a missing library function counts as opaque.
bool library_transparent(int theme_class, int part, int state) {
    uxtheme_binding& b = uxtheme_functions();
    HTHEME handle = theme_handle(theme_class);
    return handle && b.is_partially_transparent &&
           b.is_partially_transparent(handle, part, state) != FALSE;
}

// Draws the part over the GDI rectangle and, on a scroll-bar thumb, the gripper centred on it
// when it fits.
void draw_background(HTHEME handle, HDC dc, int theme_class, int part, int state, const RECT& r) {
    uxtheme_binding& b = uxtheme_functions();
    // The function pointer and the handle are used unchecked; draw_class_part tests both before it
    // calls this.
    b.draw_theme_background(handle, dc, part, state, &r, nullptr);
    if (theme_class != theme_scrollbar || (part != 2 && part != 3)) return;
    int gripper = part == 2 ? scrollbar_horizontal_gripper : scrollbar_vertical_gripper;
    gool::size g = library_part_size(theme_class, gripper, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    // A gripper without a size, or larger than the thumb in either direction, is left out rather
    // than scaled.
    if (g.width <= 0 || g.height <= 0 || g.width > w || g.height > h) return;
    // A gripper of 8 x 8 on a thumb of 17 x 40 is offset by (17 - 8) / 2 = 4 and (40 - 8) / 2 =
    // 16.
    int x = r.left + (w - g.width) / 2, y = r.top + (h - g.height) / 2;
    RECT at{x, y, x + g.width, y + g.height};
    b.draw_theme_background(handle, dc, gripper, 0, &at, nullptr);
}

} // namespace

themed_theme::~themed_theme() {
    tool::release_run(images, theme_part_count);
}

void themed_theme::draw_class_part(surface* target, int theme_class, int part, int state,
                                   const rect& area, bool transparent) {
    HTHEME handle = theme_handle(theme_class);
    if (!target || !handle || !uxtheme_functions().draw_theme_background) return;
    int w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    // Besides empty areas this drops trackbar bands that centred_track turned inside out, and it
    // keeps the division by w below valid.
    if (w <= 0 || h <= 0) return;
    // Drawing straight to the device context is enough when the surface keeps no alpha or the part
    // is opaque; only the remaining case pays for the extra image.
    if (!(target->target_has_alpha() && transparent)) {
        RECT r{area.left, area.top, area.right + 1, area.bottom + 1};
        draw_background(handle, target->dc, theme_class, part, state, r);
        return;
    }
    tool::handle<dib32> picture(new dib32(w, h));
    if (!picture->is_valid()) return;
    // The pixels must start at zero, because the alpha test below takes what it finds in the
    // fourth bytes as the library's output.
    picture->clear(0);
    {
        // The drawing surface lives only in this block, so it is gone before the pixels are read.
        dib_surface drawing(picture.ptr(), false);
        draw_background(handle, drawing.dc, theme_class, part, state, RECT{0, 0, w, h});
    }
    // The library writes premultiplied alpha over cleared pixels; a part it drew as GDI does
    // (fourth bytes near 0) is left as it is, which the engine reads as opaque.
    const uint8_t* middle = picture->row_for_read(h / 2);
    // Only the middle row is sampled. If 4 of its 10 pixels have alpha 255 and the others 0, the
    // average is 1020 / 10 = 102 and the image is converted.
    int total = 0;
    for (int x = 0; x < w; ++x)
        total += middle[x * 4 + 3];
    int average = total / w;
    if (average >= 16) {
        // At an average of 255 the whole row is opaque, and unpremultiplying would change nothing
        // there.
        if (average != 255) unpremultiply(*picture);
        // The engine counts alpha the other way round, with 0 as opaque, so the library's 255 must
        // become 0. This follows the unpremultiply step, which needs the library's own alpha.
        invert_alpha_byte(*picture);
    }
    picture->draw(target, area, rect(0, 0, w - 1, h - 1));
}

// Decides only how draw_class_part paints. part_is_transparent answers the users of the image and
// can differ: a group box (button part 4) is transparent there but is drawn directly here.
bool themed_theme::may_be_transparent(const theme_part& row) {
    bool vista = tool::os_version() >= tool::os_windows_vista;
    switch (row.theme_class) {
    case theme_button:
        return row.part != 4;
    case theme_toolbar:
        if (row.state == 1 || row.state == 4 || row.part == 5 || row.part == 6) return false;
        return vista;
    case theme_spin:
    case theme_treeview:
    case theme_rebar:
    case theme_combobox:
    case theme_progress:
    case theme_tab:
    case theme_header:
        // Before Windows Vista these classes are drawn straight to the target, even on a surface
        // with alpha.
        return vista;
    case theme_trackbar:
        return true;
    default:
        return library_transparent(row.theme_class, row.part, row.state);
    }
}

void themed_theme::draw_h_scrollbar_part(surface* target, int32_t code, int32_t state,
                                         const rect& area) {
    int part = 0, id = state;
    switch (code) {
    case 0:
    case 4:
        part = 4;
        break;
    case 5:
        part = 5;
        break;
    case 1:
        // The library numbers arrow states in blocks of four per direction, right from 13 and left
        // from 9: state 2 of the forward arrow becomes 14.
        part = 1, id = state + 12;
        break;
    case 2:
        part = 1, id = state + 8;
        break;
    case 3:
        part = 2;
        break;
    default:
        break;
    }
    draw_class_part(target, theme_scrollbar, part, id, area,
                    library_transparent(theme_scrollbar, part, id));
}

void themed_theme::draw_v_scrollbar_part(surface* target, int32_t code, int32_t state,
                                         const rect& area) {
    // Code 6 is a plain fill that needs no theme data, so it is handled before the library is
    // asked for anything.
    if (code == 6) {
        if (target)
            target->fill_rect(area.left, area.top, area.right, area.bottom, 0xFF000000u | 15u);
        return;
    }
    int part = 0, id = state;
    switch (code) {
    case 0:
    case 4:
        part = 6;
        break;
    case 5:
        part = 7;
        break;
    case 1:
        // Down arrows occupy ids 5 to 8, so state 3 becomes 7; up arrows are 1 to 4 and keep their
        // state.
        part = 1, id = state + 4;
        break;
    case 2:
        part = 1;
        break;
    case 3:
        part = 3;
        break;
    default:
        break;
    }
    draw_class_part(target, theme_scrollbar, part, id, area,
                    library_transparent(theme_scrollbar, part, id));
}

int32_t themed_theme::edit_content_margin() {
    uxtheme_binding& b = uxtheme_functions();
    HTHEME handle = theme_handle(theme_edit);
    // The fallback of 2 equals the classic theme's margin.
    if (!handle || !b.get_content_rect) return 2;
    RECT box{0, 0, 100, 100}, content{0, 0, 100, 100};
    if (b.get_content_rect(handle, nullptr, 1, 1, &box, &content) != S_OK) return 2;
    // Averages the left and right insets of the 100-pixel box: content from 3 to 97 gives (3 + 3)
    // / 2 = 3.
    return (content.left + (100 - content.right)) / 2;
}

void themed_theme::draw_part(int32_t index, surface* target, const rect& dst, const rect&) {
    const theme_part* row = theme_part_row(index);
    if (!row || !target) return;
    rect area = dst;
    // Only tracks are narrowed; thumbs and other parts fill dst.
    if (row->theme_class == theme_trackbar && (row->part == 1 || row->part == 2)) {
        bool horizontal = row->part == 1;
        gool::size own = part_size(index);
        gool::size thumb = library_part_size(theme_trackbar, horizontal ? 3 : 6, 0);
        // If the library has no size for the track, the thickness is 0 and the band ends two
        // pixels before it starts, so draw_class_part draws nothing.
        area = centred_track(dst, horizontal, horizontal ? own.height : own.width,
                             horizontal ? thumb.width : thumb.height);
    }
    draw_class_part(target, row->theme_class, row->part, row->state, area,
                    may_be_transparent(*row));
}

gool::size themed_theme::part_size(int32_t index) {
    const theme_part* row = theme_part_row(index);
    if (!row) return gool::size(0, 0);
    // These two progress parts have a fixed size and do not ask the library.
    if (row->theme_class == theme_progress && (row->part == 1 || row->part == 2))
        return gool::size(14, 14);
    return library_part_size(row->theme_class, row->part, row->state);
}

bool themed_theme::part_is_transparent(int32_t index) {
    const theme_part* row = theme_part_row(index);
    if (!row) return false;
    // The listed classes are reported as transparent without asking the library, whatever the part
    // or state.
    switch (row->theme_class) {
    case theme_button:
    case theme_spin:
    case theme_rebar:
    case theme_toolbar:
    case theme_trackbar:
        return true;
    default:
        return library_transparent(row->theme_class, row->part, row->state);
    }
}

} // namespace gool
