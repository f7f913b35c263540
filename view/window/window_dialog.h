// Modal dialogs: a document shown in a window of class VANTLE-DIALOG-W, sized to the document,
// placed by a position code and run in a modal loop while its owner is disabled.
#pragma once

#include "core/tool_string.h"
#include "platform/user32/user32_window.h"

#include <cstdint>

struct VantleElement_;

namespace html {
class view;
}

namespace vantle {

class dialog;

// What one dialog is shown with and what it answers. show_modal keeps it on its stack and makes
// it the dialog window's user data (GWLP_USERDATA) for as long as the window lives.
struct dialog_params {
    // The native event handler of the dialog window (every group); its tag is the dialog object.
    typedef int (*event_proc)(void* tag, VantleElement_* element, unsigned int group, void* params);

    int32_t x = 0;
    int32_t y = 0;
    int32_t position = 0;
    event_proc handler = nullptr;
    void* handler_tag = nullptr;
    // A URL text (length 0) or HTML bytes (their length) with the base URL.
    const void* source = nullptr;
    uint32_t source_length = 0;
    tool::ustring base_url;
    // The view that opens the dialog; the dialog's view records it as its parent view.
    html::view* creating_view = nullptr;
    // 1 once the window got WM_CLOSE with the close-request code.
    uint8_t result = 0;
    // 1 from the window's creation until just before it is shown.
    uint8_t loading = 1;
    // 1 while the window exists; a WM_CLOSE during loading clears it.
    uint8_t alive = 0;
};

// A dialog object: the owner window, where it goes and the styles of its window. The script's
// dialog class derives from it and hears the dialog window's events through on_event.
class dialog {
public:
    // WS_POPUP | WS_CAPTION | WS_SYSMENU, and WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE.
    static constexpr DWORD default_style = 0x80C80000u;
    static constexpr DWORD default_extended_style = 0x101u;

    dialog() = default;
    dialog(const dialog&) = delete;
    dialog& operator=(const dialog&) = delete;
    virtual ~dialog() = default;

    // Shows the document in a dialog window and runs its modal loop until the window is gone.
    // The position code places the window by the keypad's anchor points: -9 to -1 an anchor of
    // the window on the same anchor of the owner window, 1 to 9 an anchor of the window on
    // (x, y), 0 and codes above 9 centred on the desktop, codes below -9 with the client area's
    // top-left corner at (x, y). The source is a URL (length 0) or HTML bytes with the base
    // URL. Answers 1 when the dialog was closed by its document's close request (WM_CLOSE with
    // the close-request code), else 0, also when the window could not be made. A dialog closed
    // while its document loads is never shown.
    static uint8_t show_modal(HWND owner, int position, DWORD style, DWORD extended_style,
                              dialog* handler_tag, const void* source, uint32_t source_length,
                              const tool::ustring& base_url, html::view* creating_view, int x,
                              int y);
    // show_modal with this object's fields, itself as the handler's tag.
    uint8_t show(const void* source, uint32_t source_length, const tool::ustring& base_url,
                 html::view* creating_view);

    // An event of the dialog window's document; answers whether it was handled (the base
    // handles none).
    virtual int on_event(VantleElement_* element, unsigned int group, void* params);
    // The native event handler show_modal attaches: on_event of the tag.
    static int event_handler(void* tag, VantleElement_* element, unsigned int group, void* params);

    HWND owner = nullptr;
    int x = 0;
    int y = 0;
    int position = 0;
    DWORD style = default_style;
    DWORD extended_style = default_extended_style;
};

} // namespace vantle
