// Process start and end of the window subsystem: the registered messages by which the engine's
// windows talk to each other, the window classes of the engine's own windows, and the exports
// that name those classes and the engine's version.
#include "view/window/window_classes.h"

#include "api/include/vantle_window.h"
#include "core/tool_os.h"
#include "core/tool_startup.h"
#include "graphics/theme/theme.h"
#include "platform/gdi32/gdi32.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_window.h"
#include "view/window/window_messages.h"

#include <mutex>

namespace html {

namespace {

registered_messages message_ids;
std::once_flag messages_registered;

// How a class is registered: RegisterClassExA, RegisterClassExW, RegisterClassA or
// RegisterClassW.
enum class registration { ex_a, ex_w, plain_a, plain_w };
enum class class_set { narrow, wide };
// Which systems register the class: every one, or Windows 2000 and later (layered windows).
enum class needs { always, windows_2000 };

struct class_row {
    class_set set;
    registration how;
    const char* name_a;
    const char16_t* name_w;
    UINT style;
    // CS_DROPSHADOW is added from Windows XP on.
    bool shadow_from_xp;
    WNDPROC proc;
    int brush;
    needs condition;
};

constexpr UINT main_style = CS_DBLCLKS | CS_OWNDC | CS_GLOBALCLASS;

// In registration order within each set: the main class first (its atom is the set's), then
// the popup classes, the dialog class (narrow set only) and the tool classes.
const class_row class_rows[] = {
    {class_set::narrow, registration::ex_a, "VANTLE", nullptr, main_style, false, VantleProc,
     WHITE_BRUSH, needs::always},
    {class_set::narrow, registration::ex_a, "VANTLE-POPUP", nullptr, CS_OWNDC, true,
     popup_window_proc, WHITE_BRUSH, needs::always},
    {class_set::narrow, registration::ex_a, "-VANTLE-POPUP", nullptr, CS_OWNDC | CS_SAVEBITS, false,
     layered_popup_window_proc, NULL_BRUSH, needs::windows_2000},
    {class_set::narrow, registration::ex_w, nullptr, u"VANTLE-DIALOG-W", CS_DBLCLKS, false,
     VantleDialogProc, NULL_BRUSH, needs::always},
    {class_set::narrow, registration::plain_a, "VANTLE-TOOL", nullptr, 0, false, tool_window_proc_a,
     WHITE_BRUSH, needs::always},
    {class_set::narrow, registration::plain_a, "-VANTLE-TOOL", nullptr, 0, false,
     layered_tool_window_proc_a, NULL_BRUSH, needs::windows_2000},
    {class_set::wide, registration::plain_w, nullptr, u"VANTLE-W", main_style, false, VantleProc,
     NULL_BRUSH, needs::always},
    {class_set::wide, registration::plain_w, nullptr, u"VANTLE-POPUP-W", CS_OWNDC | CS_SAVEBITS,
     true, popup_window_proc, WHITE_BRUSH, needs::always},
    {class_set::wide, registration::plain_w, nullptr, u"-VANTLE-POPUP-W", CS_OWNDC | CS_SAVEBITS,
     false, layered_popup_window_proc, NULL_BRUSH, needs::windows_2000},
    {class_set::wide, registration::plain_w, nullptr, u"VANTLE-TOOL-W", 0, false,
     tool_window_proc_w, WHITE_BRUSH, needs::always},
    {class_set::wide, registration::plain_w, nullptr, u"-VANTLE-TOOL-W", 0, false,
     layered_tool_window_proc_w, NULL_BRUSH, needs::windows_2000},
};
constexpr int class_count = int(sizeof class_rows / sizeof class_rows[0]);

// The atom each row got (0 while it is not registered); the main rows' atoms are the sets'.
ATOM class_atoms[class_count] = {};

// The fields the four forms of class record share.
template <class Record, class Name>
void fill_class_record(Record& c, UINT style, WNDPROC proc, HBRUSH brush, Name name) {
    c.style = style;
    c.lpfnWndProc = proc;
    c.hInstance = tool::startup::engine_module();
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.hbrBackground = brush;
    c.lpszClassName = name;
}

ATOM register_row(const class_row& row) {
    uint32_t version = tool::os_version();
    if (row.condition == needs::windows_2000 && version < tool::os_windows_2000) return 0;
    UINT style = row.style;
    if (row.shadow_from_xp && version >= tool::os_windows_xp) style |= CS_DROPSHADOW;
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(row.brush));
    switch (row.how) {
    case registration::ex_a: {
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        fill_class_record(c, style, row.proc, brush, row.name_a);
        return RegisterClassExA(&c);
    }
    case registration::ex_w: {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        fill_class_record(c, style, row.proc, brush, row.name_w);
        return RegisterClassExW(&c);
    }
    case registration::plain_a: {
        WNDCLASSA c{};
        fill_class_record(c, style, row.proc, brush, row.name_a);
        return RegisterClassA(&c);
    }
    case registration::plain_w: {
        WNDCLASSW c{};
        fill_class_record(c, style, row.proc, brush, row.name_w);
        return RegisterClassW(&c);
    }
    }
    return 0;
}

// Registers the rows of the set when its main class is not registered; a failed main class
// leaves the set unregistered, so that the next call tries the whole set again.
void register_set(class_set set) {
    bool main_row = true;
    for (int i = 0; i < class_count; ++i) {
        const class_row& row = class_rows[i];
        if (row.set != set) continue;
        if (main_row && class_atoms[i]) return;
        if (class_atoms[i] == 0) class_atoms[i] = register_row(row);
        if (main_row && class_atoms[i] == 0) return;
        main_row = false;
    }
}

ATOM main_atom(class_set set) {
    for (int i = 0; i < class_count; ++i)
        if (class_rows[i].set == set) return class_atoms[i];
    return 0;
}

void attach_windows() {
    std::call_once(messages_registered, register_window_messages);
    (void)VantleClassNameA();
}

// The last of the shutdown: the native theme goes, then the classes.
void detach_windows() {
    (void)gool::theme::instance(false, true);
    unregister_window_classes();
}

} // namespace

const registered_messages& window_messages() {
    std::call_once(messages_registered, register_window_messages);
    return message_ids;
}

void register_window_messages() {
    message_ids.async_update = RegisterWindowMessageA("VantleAsyncUpdate");
    message_ids.whois = RegisterWindowMessageA("VantleWhois");
    message_ids.transfer_focus = RegisterWindowMessageA("VantleTransferFocus");
    message_ids.refresh = RegisterWindowMessageA("VantleRefresh");
}

void register_narrow_classes() {
    register_set(class_set::narrow);
}

void register_wide_classes() {
    register_set(class_set::wide);
}

void unregister_window_classes() {
    HINSTANCE module = tool::startup::engine_module();
    for (int i = 0; i < class_count; ++i) {
        if (!class_atoms[i]) continue;
        const class_row& row = class_rows[i];
        if (row.name_a)
            (void)UnregisterClassA(row.name_a, module);
        else
            (void)UnregisterClassW(row.name_w, module);
        class_atoms[i] = 0;
    }
}

ATOM narrow_class_atom() {
    return main_atom(class_set::narrow);
}

ATOM wide_class_atom() {
    return main_atom(class_set::wide);
}

} // namespace html

// The messages and the narrow classes come with the view subsystem's attach; the classes go at
// the very end of the shutdown, after every other table (a foundation step detaches last). The
// tooltip slot is the thread's own here and goes with its thread: touching it while the library
// unloads would leave a thread-local destructor in unloaded code.
VANTLE_STARTUP_STEP(window_classes_step, view, html::attach_windows, nullptr);
VANTLE_STARTUP_STEP(window_classes_end_step, foundation, nullptr, html::detach_windows);

extern "C" {

VANTLE_EXPORT const char* VANTLE_API VantleClassNameA(void) {
    html::register_narrow_classes();
    return "VANTLE";
}

VANTLE_EXPORT const VANTLE_UTF16* VANTLE_API VantleClassNameW(void) {
    html::register_wide_classes();
    return u"VANTLE-W";
}

VANTLE_EXPORT unsigned int VANTLE_API VantleVersion(int major) {
    return major ? 0x00010000u : 0x000A000Du;
}

} // extern "C"
