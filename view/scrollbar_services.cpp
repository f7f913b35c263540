// The view's services to scroll bars: the grabbing capture and the system's scroll-bar
// thickness.
#include "view/html_view.h"

#include "graphics/theme/theme.h"
#include "platform/user32/user32.h"

namespace html {

void view::set_capture_grab(block* element) {
    set_capture(element);
    capture_grab = 1;
}

int view::scrollbar_width() {
    tool::handle<gool::theme> theme = gool::theme::instance();
    return theme ? theme->scrollbar_width() : GetSystemMetrics(SM_CXVSCROLL);
}

int view::scrollbar_height() {
    tool::handle<gool::theme> theme = gool::theme::instance();
    return theme ? theme->scrollbar_height() : GetSystemMetrics(SM_CYHSCROLL);
}

} // namespace html
