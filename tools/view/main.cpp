// vantle-view: opens a document in a window of the engine's class on the X display and runs it
// with the engine's keyboard, mouse, scrolling, links and clipboard until the window closes.
#include "tools/render/arguments.h"

#include "core/tool_startup.h"
#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32_module.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_paint.h"
#include "platform/user32/user32_window.h"
#include "vantle_window.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Leaks of the system's fontconfig, as in vantle-render: its configuration parse loses a few
// hundred bytes once per process.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using render_tool::exit_display_failed;
using render_tool::exit_done;
using render_tool::exit_engine_failed;
using render_tool::exit_load_failed;
using render_tool::exit_unreadable_input;
using render_tool::exit_usage;

constexpr char usage_text[] =
    "usage: vantle-view [--size WxH] input\n"
    "  input         an HTML file, or a file:, http: or https: URL\n"
    "  --size WxH    the window's size in pixels (default 1024x768)\n"
    "The window shows on the X display $DISPLAY; closing it ends the program.\n"
    "exit codes: 0 closed, 1 usage, 2 unreadable input, 3 load failed, 6 engine failure,\n"
    "            7 no display or the display went away\n";

struct options {
    int width = 1024;
    int height = 768;
    std::string input;
};

int fail(render_tool::exit_code code, const std::string& message) {
    return render_tool::fail("vantle-view", usage_text, code, message);
}

bool parse_arguments(int argc, char** argv, options& out, std::string& message) {
    std::vector<std::string> positional;
    const std::vector<render_tool::command_option> known = {
        {"--size", [&](const std::string& v, std::string& m) {
             return render_tool::read_size(v, out.width, out.height, m);
         }}};
    if (!render_tool::read_command_line(argc, argv, known, positional, message)) return false;
    if (positional.size() != 1) {
        message = positional.empty() ? "needs an input" : "too many arguments";
        return false;
    }
    out.input = positional[0];
    return true;
}

// What the display's loss leaves for the end: its message, and the window whose loop ends.
struct display_loss {
    HWND window = nullptr;
    std::string message;
};

// The loop ends at the next message: a WM_CLOSE would let the document's close handler keep
// the window, headless, with nothing left to close it.
void on_display_lost(void* parameter, const char* message) {
    auto* loss = static_cast<display_loss*>(parameter);
    loss->message = message;
    if (loss->window) PostMessageW(loss->window, WM_NULL, 0, 0);
}

// Each document the window loads is told on the standard output: the links followed show.
unsigned int VANTLE_API on_notification(void* record, void*) {
    auto* head = static_cast<const VantleNotification*>(record);
    if (head->code != VANTLE_LOAD_DATA) return VANTLE_LOAD_DEFAULT;
    auto* load = static_cast<const VantleLoadDataNotification*>(record);
    if (load->data_type == 0 && load->url) {
        std::u16string url(reinterpret_cast<const char16_t*>(load->url));
        std::string bytes;
        for (char16_t c : url)
            bytes += c < 0x80 ? char(c) : '?';
        std::printf("vantle-view: loading %s\n", bytes.c_str());
        std::fflush(stdout);
    }
    return VANTLE_LOAD_DEFAULT;
}

int run(const options& opt) {
    std::string url = opt.input;
    if (!render_tool::has_scheme(opt.input)) {
        std::string message;
        if (!render_tool::local_input(opt.input, url, message))
            return fail(exit_unreadable_input, message);
    }
    if (!host_display_use_x11(nullptr)) return fail(exit_display_failed, host_display_error());
    display_loss loss;
    host_display_set_lost_handler(on_display_lost, &loss);

    // The engine's class of 8-bit windows, whose texts are UTF-8 (the ANSI code page); a popup
    // window without an owner, framed by the window manager alone.
    std::string title = "vantle-view: " + opt.input;
    HWND window = CreateWindowExA(0, VantleClassNameA(), title.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                                  0, 0, opt.width, opt.height, nullptr, nullptr, nullptr, nullptr);
    if (!window) return fail(exit_engine_failed, "the engine made no window");
    loss.window = window;
    VantleSetCallback(window, on_notification, nullptr);
    std::u16string wide = render_tool::utf16(url);
    if (!VantleLoadFile(window, reinterpret_cast<const VANTLE_UTF16*>(wide.c_str()))) {
        DestroyWindow(window);
        host_display_close();
        return fail(exit_load_failed, "cannot load " + opt.input);
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG message;
    while (IsWindow(window) && loss.message.empty()) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (IsWindow(window)) DestroyWindow(window);
    host_display_set_lost_handler(nullptr, nullptr);
    host_display_close();
    if (!loss.message.empty()) return fail(exit_display_failed, loss.message);
    return exit_done;
}

} // namespace

int main(int argc, char** argv) {
    if (render_tool::asked_for_help(argc, argv, usage_text)) return exit_done;
    options opt;
    std::string message;
    if (!parse_arguments(argc, argv, opt, message)) return fail(exit_usage, message);
    tool::startup::process_attach(platform_engine_module());
    int code = run(opt);
    tool::startup::process_detach();
    return code;
}
