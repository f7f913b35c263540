// The frame of the exports that take a window handle: the window's view held for the call and
// the window lock held around the view's work. The window functions grow from here.
#pragma once

#include "api/api_handles.h"
#include "api/include/vantle_dom.h"
#include "core/tool_resource.h"
#include "platform/kernel32/win32_types.h"

#include <mutex>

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

// Every export answers RESULT_FAILED when memory runs out or the engine throws.
template <class F>
int guarded(F&& body) {
    try {
        return body();
    } catch (...) {
        return RESULT_FAILED;
    }
}

// Runs the body under the view's lock.
template <class View, class F>
int under_view_lock(View* v, F&& body) {
    std::lock_guard<std::recursive_mutex> guard(v->lock);
    return body();
}

// Runs the body with the host's element held; RESULT_BAD_ELEMENT for a null, released or
// made-up handle.
template <class F>
int with_element(HELEMENT element, F&& body) {
    return guarded([&] {
        tool::handle<html::block> e = element_of(element);
        if (!e) return int(RESULT_BAD_ELEMENT);
        return body(e);
    });
}

// Runs the body with the window's view held and its window lock taken; RESULT_BAD_WINDOW for a
// window the engine did not make (or one destroyed).
template <class F>
int under_window(HWND window, F&& body) {
    return guarded([&] {
        tool::handle<html::layout_view> v = window_view(window);
        if (!v) return int(RESULT_BAD_WINDOW);
        window_lock_scope lock(*v);
        return body(*v);
    });
}

} // namespace api
