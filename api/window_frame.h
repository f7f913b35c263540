// The frame of the exports that take a window handle: the window's view held for the call and
// the window lock held around the view's work. The window functions grow from here.
#pragma once

#include "core/tool_resource.h"
#include "platform/win32_types.h"

namespace html {
class layout_view;
}

namespace api {

// The view of a window the engine made, held for the caller; null for null, a window the
// engine did not make and a destroyed one.
tool::handle<html::layout_view> window_view(HWND window);

// Holds the window lock of a view for a scope (the lock the window procedure holds for each
// message).
class window_lock_scope {
public:
    explicit window_lock_scope(html::layout_view& v);
    ~window_lock_scope();
    window_lock_scope(const window_lock_scope&) = delete;
    window_lock_scope& operator=(const window_lock_scope&) = delete;

private:
    html::layout_view& view_;
};

} // namespace api
