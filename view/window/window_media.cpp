// The window view's media variables: the window's size, the screen, the work area and the
// system settings that style sheets test in their @media conditions.
#include "view/window/layout_view.h"

#include "core/tool_os.h"
#include "core/tool_startup_tables.h"
#include "platform/gdi32/gdi32.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_window.h"

#include <algorithm>

namespace html {

namespace {

// The version words that VantleVersion answers.
constexpr int32_t engine_version_minor = 0x000A000D;
constexpr int32_t engine_version_major = 0x00010000;

// What the system and the screen say, gathered before the table is written.
struct media_inputs {
    int full_width = 0;
    int full_height = 0;
    int work_width = 0;
    int work_height = 0;
    bool pen = false;
    bool mouse = false;
    bool wheel = false;
    bool slow = false;
    int monitors = 0;
    bool high_contrast = false;
    bool screen_reader = false;
    int bits_per_pixel = 0;
    int colors = 0;
    int dpi_x = 0;
    int dpi_y = 0;
    int dpcm_x = 0;
    int dpcm_y = 0;
    int client_width = 0;
    int client_height = 0;
};

void read_screen(media_inputs& in) {
    HDC screen = GetDC(nullptr);
    if (!screen) return;
    in.bits_per_pixel = GetDeviceCaps(screen, BITSPIXEL);
    if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE)
        in.colors = GetDeviceCaps(screen, SIZEPALETTE);
    else if (in.bits_per_pixel >= 0 && in.bits_per_pixel < 31)
        in.colors = 1 << in.bits_per_pixel;
    else
        in.colors = -1; // 2 to the power of 31 or more does not fit
    in.dpi_x = GetDeviceCaps(screen, LOGPIXELSX);
    in.dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
    int width_mm = GetDeviceCaps(screen, HORZSIZE);
    int height_mm = GetDeviceCaps(screen, VERTSIZE);
    if (width_mm != 0 && height_mm != 0) {
        in.dpcm_x = GetDeviceCaps(screen, HORZRES) * 10 / width_mm;
        in.dpcm_y = GetDeviceCaps(screen, VERTRES) * 10 / height_mm;
    } else {
        in.dpcm_x = in.dpi_x * 100 / 254;
        in.dpcm_y = in.dpi_y * 100 / 254;
    }
    ReleaseDC(nullptr, screen);
}

media_inputs gather(HWND window) {
    media_inputs in;
    in.full_width = GetSystemMetrics(SM_CXFULLSCREEN);
    in.full_height = GetSystemMetrics(SM_CYFULLSCREEN);
    RECT work{0, 0, 0, 0};
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        in.work_width = work.right - work.left;
        in.work_height = work.bottom - work.top;
    } else {
        in.work_width = in.full_width;
        in.work_height = in.full_height;
    }
    in.pen = GetSystemMetrics(SM_PENWINDOWS) != 0;
    in.mouse = GetSystemMetrics(SM_MOUSEPRESENT) != 0;
    in.wheel = GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0;
    in.slow = GetSystemMetrics(SM_SLOWMACHINE) != 0;
    in.monitors = GetSystemMetrics(SM_CMONITORS);
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    if (SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0))
        in.high_contrast = (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    BOOL reader = FALSE;
    if (SystemParametersInfoA(SPI_GETSCREENREADER, 0, &reader, 0)) in.screen_reader = reader != 0;
    read_screen(in);
    RECT client{0, 0, 0, 0};
    if (window && GetClientRect(window, &client)) {
        in.client_width = client.right - client.left;
        in.client_height = client.bottom - client.top;
    } else {
        in.client_width = in.full_width;
        in.client_height = in.full_height;
    }
    return in;
}

// A width over a height; 0 for a window or work area without height (a minimized window's
// client area), rather than an infinity that no condition compares with.
double ratio(int width, int height) {
    return height == 0 ? 0.0 : double(width) / double(height);
}

tool::value px(int n) {
    return tool::value::make_length(n, tool::unit_px);
}

bool composition_active() {
    const win32::func_proxy& f = win32::optional().IsCompositionActive;
    if (!f) return false;
    // Through the generic function type, which the compiler lets any function pointer become.
    auto active = reinterpret_cast<BOOL(WINAPI*)()>(reinterpret_cast<void (*)()>(f.function));
    return active() != 0;
}

} // namespace

void layout_view::init_media_vars() {
    media_inputs in = gather(window);
    tool::hash_table<tool::ustring, tool::value>& vars = media_vars();
    auto set = [&vars](const char16_t* name, const tool::value& v) {
        vars.set(tool::ustring(name), v);
    };
    set(u"width", px(in.client_width));
    set(u"height", px(in.client_height));
    set(u"min-width", px(0));
    set(u"min-height", px(0));
    set(u"max-width", px(in.full_width));
    set(u"max-height", px(in.full_height));
    set(u"aspect-ratio", tool::value::make_float(ratio(in.client_width, in.client_height)));
    set(u"monitors", tool::value::make_int(in.monitors));
    set(u"device-width", px(in.work_width));
    set(u"device-height", px(in.work_height));
    set(u"device-aspect-ratio", tool::value::make_float(ratio(in.work_width, in.work_height)));
    set(u"orientation-portrait", tool::value::make_bool(in.work_height > in.work_width));
    set(u"orientation-landscape", tool::value::make_bool(in.work_width > in.work_height));
    set(u"color", tool::value::make_int(in.bits_per_pixel));
    set(u"color-index", tool::value::make_int(in.colors));
    if (in.dpi_x == in.dpi_y) set(u"resolution", tool::value::make_int(in.dpi_x));
    set(u"min-resolution", tool::value::make_int(std::min(in.dpi_x, in.dpi_y)));
    set(u"max-resolution", tool::value::make_int(std::max(in.dpi_x, in.dpi_y)));
    if (in.dpcm_x == in.dpcm_y) set(u"resolution-dpcm", tool::value::make_int(in.dpcm_x));
    set(u"min-resolution-dpcm", tool::value::make_int(std::min(in.dpcm_x, in.dpcm_y)));
    set(u"max-resolution-dpcm", tool::value::make_int(std::max(in.dpcm_x, in.dpcm_y)));
    set(u"high-contrast", tool::value::make_bool(in.high_contrast));
    set(u"contrast-screen", tool::value::make_bool(in.high_contrast));
    set(u"has-pen", tool::value::make_bool(in.pen));
    set(u"has-mouse", tool::value::make_bool(in.mouse));
    set(u"has-mouse-wheel", tool::value::make_bool(in.wheel));
    set(u"has-horizontal-mouse-wheel", tool::value::make_bool(false));
    set(u"screen-reader", tool::value::make_bool(in.screen_reader));
    set(u"slow-machine", tool::value::make_bool(in.slow));
    set(u"engine", tool::value::make_string(u"vantle"));
    set(u"engine-version-minor", tool::value::make_int(engine_version_minor));
    set(u"engine-version-major", tool::value::make_int(engine_version_major));
    set(u"vantle", tool::value::make_bool(true));
    set(u"os", tool::value::make_string(tool::ustring(tool::os_version_name())));
    set(u"composition-supported", tool::value::make_bool(composition_active()));
}

void layout_view::refresh_size_media_vars(int width, int height) {
    tool::hash_table<tool::ustring, tool::value>& vars = media_vars();
    tool::value new_width = px(width), new_height = px(height);
    tool::value new_ratio = tool::value::make_float(ratio(width, height));
    tool::value old_width, old_height;
    if (vars.find(tool::ustring(u"width"), old_width) &&
        vars.find(tool::ustring(u"height"), old_height) && old_width == new_width &&
        old_height == new_height)
        return;
    vars.set(tool::ustring(u"width"), new_width);
    vars.set(tool::ustring(u"height"), new_height);
    vars.set(tool::ustring(u"aspect-ratio"), new_ratio);
    (void)evaluate_media(true);
}

void layout_view::on_size(int width, int height) {
    if (width > 0 && height > 0) refresh_size_media_vars(width, height);
    qrl::xview::on_size(width, height);
}

} // namespace html
