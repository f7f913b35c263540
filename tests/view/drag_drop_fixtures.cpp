// The window of another program that starts drags in the drag-and-drop tests.
#include "tests/view/drag_drop_fixtures.h"

namespace drag_drop_test {

foreign_program::foreign_program() {
    static const ATOM atom = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = procedure;
        c.lpszClassName = "DragDropForeignProgram";
        return RegisterClassA(&c);
    }();
    (void)atom;
    window = CreateWindowExA(0, "DragDropForeignProgram", "", WS_POPUP | WS_VISIBLE, 700, 0, 100,
                             100, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(this));
    // Key messages of the drag come to the loop through the focus window.
    SetFocus(window);
}

foreign_program::~foreign_program() {
    DestroyWindow(window);
}

LRESULT CALLBACK foreign_program::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<foreign_program*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_LBUTTONDOWN) {
        self->result = DoDragDrop(&self->data, &self->source, self->allowed, &self->effect);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace drag_drop_test
