// The process-wide table from window handles to their window views, and the per-thread
// message hook that offers the messages a thread retrieves to the views' popup filters.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "platform/user32/user32_message.h"

namespace html {

class layout_view;
class block;

// Keyed by the whole pointer-sized window handle. Each entry holds one reference on its view,
// taken by whoever enters it and released by whoever takes it out. Every read and write is
// made under the table's lock, which is held for the table operation only.
class view_table {
public:
    // Enters the view under the window; the first view of an empty table resets the native
    // theme first. The caller has added the table's reference.
    static bool insert(HWND window, layout_view* v);
    // Takes the window's entry out (the caller releases its reference).
    static void remove(HWND window);
    // The window's view with a reference into out; false (out unchanged) without one.
    static bool find(HWND window, tool::handle<layout_view>& out);
    // Every view of the table, each with a reference, in entry order.
    static tool::array<tool::handle<layout_view>> views();
    static int size();
};

// The element an engine window shows (the document root of a view window), asked with
// "VantleWhois"; null for a window that does not answer it. The same-thread form asks only a
// live window of the calling thread.
block* root_element_of_window(HWND window);
block* root_element_of_window_same_thread(HWND window);

// Installs the calling thread's WH_GETMESSAGE hook once; its handle, or null when no hook
// could be had.
HHOOK install_thread_hook();
// Removes the calling thread's hook when no view is left in the whole process.
void remove_thread_hook();
// The hook: offers the message to every view's popup and tool filters, the latest view first.
LRESULT CALLBACK thread_message_hook(int code, WPARAM wparam, LPARAM lparam);
// The calling thread's hook (null without one).
HHOOK thread_hook();

} // namespace html
