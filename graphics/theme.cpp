// The classic theme's metrics over the system metrics.
#include "graphics/theme.h"

#include "platform/user32.h"

namespace gool {

theme& theme::instance() {
    static theme the_theme;
    return the_theme;
}

int theme::scrollbar_width() const {
    return GetSystemMetrics(SM_CXVSCROLL);
}

int theme::scrollbar_height() const {
    return GetSystemMetrics(SM_CYHSCROLL);
}

int theme::small_icon_width() const {
    return GetSystemMetrics(SM_CXSMICON) + 2 * GetSystemMetrics(SM_CXEDGE);
}

int theme::small_icon_height() const {
    return GetSystemMetrics(SM_CYSMICON) + 2 * GetSystemMetrics(SM_CYEDGE);
}

int theme::border_width() const {
    return 2;
}

int theme::border_3d_width() const {
    return 2;
}

} // namespace gool
