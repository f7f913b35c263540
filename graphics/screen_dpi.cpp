// The screen's logical pixels per inch, from the screen's device context.
#include "graphics/screen_dpi.h"

#include "platform/gdi32/gdi32.h"
#include "platform/user32/user32.h"

namespace gool {

int screen_dpi() {
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        int answer = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) ReleaseDC(nullptr, screen);
        return answer > 0 ? answer : 96;
    }();
    return dpi;
}

} // namespace gool
