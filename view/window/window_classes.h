// The window classes of the engine's own windows: the narrow set (with the dialog class),
// registered at process attach, and the wide set, registered on first request; and the
// procedures those classes name.
#pragma once

#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

namespace html {

// Registers the narrow set and the dialog class unless the narrow main class is registered.
void register_narrow_classes();
// Registers the wide set unless its main class is registered.
void register_wide_classes();
// Unregisters every class of both sets that was registered.
void unregister_window_classes();
// The atoms of the two main classes; 0 while a set is not registered.
ATOM narrow_class_atom();
ATOM wide_class_atom();

// The procedures of the popup and tool window classes (view/window/window_popups.cpp).
LRESULT CALLBACK popup_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK layered_popup_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK tool_window_proc_a(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK tool_window_proc_w(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK layered_tool_window_proc_a(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);
LRESULT CALLBACK layered_tool_window_proc_w(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);

} // namespace html
