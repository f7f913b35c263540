// The window frame of the exports: the window-to-view table's look-up and the window lock.
#include "api/window_frame.h"

#include "view/window/layout_view.h"

namespace api {

tool::handle<html::layout_view> window_view(HWND window) {
    tool::handle<html::layout_view> found;
    if (!window) return found;
    if (!html::layout_view::from_hwnd(window, found)) return tool::handle<html::layout_view>();
    return found;
}

window_lock_scope::window_lock_scope(html::layout_view& v) : view_(v) {
    view_.window_guard.lock();
}

window_lock_scope::~window_lock_scope() {
    view_.window_guard.unlock();
}

} // namespace api
