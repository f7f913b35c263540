// Modal dialogs over an engine window: where the position codes put them, what they answer for
// each way of closing, the owner disabled while they run, WM_QUIT during their loop, a close
// while the document loads; the close request of a view's window; and the file and folder
// dialogs as the host's dialog hook sees them.
#include "tests/support/png_io.h"
#include "tests/view/window_fixtures.h"
#include "tests/view/window_host_fixtures.h"

#include "api/include/vantle_behavior.h"
#include "api/include/vantle_window.h"
#include "platform/host/host_dialogs.h"
#include "platform/user32/user32_message.h"
#include "view/window/file_dialogs.h"
#include "view/window/layout_view.h"
#include "view/window/window_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

const char dialog_html[] = "<html><head><title>Confirm</title></head>"
                           "<body style='margin:0; width:200px; height:100px; "
                           "background-color:#3060C0'>"
                           "<p style='margin:0; color:white'>Save the changes?</p></body></html>";

const char owner_html[] = "<html><body style='margin:0; background-color:#F0E0A0'>"
                          "<p>The owner's page</p></body></html>";

// What one run of a dialog saw; filled by the timer procedures below.
struct dialog_run {
    const char* html = dialog_html;
    int position = 0;
    int x = 0;
    int y = 0;
    HWND owner = nullptr;
    html::view* creating_view = nullptr;
    // What the test does with the shown dialog from inside its modal loop.
    std::function<void(HWND dialog)> during;
    // A dialog object shown with its own fields (owner, place, styles) instead of the above.
    vantle::dialog* object = nullptr;

    bool in_show_modal = false;
    bool loop_ran = false;
    HWND dialog = nullptr;
    RECT rect{0, 0, 0, 0};
    bool owner_enabled_during = true;
    bool dialog_visible_during = false;
    std::u16string title;
    int view_kind = -1;
    uint8_t result = 0xFF;
    bool quit_waiting_after = false;
    WPARAM quit_code_after = 0;
};

dialog_run* current_run = nullptr;

// Inside the modal loop: the dialog window has the focus that show_modal gave it.
void CALLBACK during_loop(HWND, UINT, UINT_PTR id, DWORD) {
    (void)KillTimer(nullptr, id);
    dialog_run& run = *current_run;
    if (!run.in_show_modal) return;
    run.loop_ran = true;
    HWND dialog = GetFocus();
    if (!dialog || GetWindow(dialog, GW_OWNER) != run.owner) return;
    run.dialog = dialog;
    (void)GetWindowRect(dialog, &run.rect);
    run.owner_enabled_during = IsWindowEnabled(run.owner) != FALSE;
    run.dialog_visible_during = IsWindowVisible(dialog) != FALSE;
    char16_t text[64] = {};
    (void)GetWindowTextW(dialog, text, 64);
    run.title = text;
    if (html::layout_view* v = html::layout_view::get(dialog)) run.view_kind = v->view_kind();
    if (run.during) run.during(dialog);
}

// From the thread's pump, as a script's call would come: show_modal nests its loop in it.
void CALLBACK start_dialog(HWND, UINT, UINT_PTR id, DWORD) {
    (void)KillTimer(nullptr, id);
    dialog_run& run = *current_run;
    (void)SetTimer(nullptr, 0, 20, during_loop);
    run.in_show_modal = true;
    tool::ustring base(u"file:///dialog.htm");
    uint32_t length = uint32_t(std::strlen(run.html));
    if (run.object)
        run.result = run.object->show(run.html, length, base, run.creating_view);
    else
        run.result =
            vantle::dialog::show_modal(run.owner, run.position, vantle::dialog::default_style,
                                       vantle::dialog::default_extended_style, nullptr, run.html,
                                       length, base, run.creating_view, run.x, run.y);
    run.in_show_modal = false;
    MSG quit;
    if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        run.quit_waiting_after = true;
        run.quit_code_after = quit.wParam;
    }
}

class WindowDialogs : public test_support::window_test {
protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_TRUE(load_html(owner_html));
    }
    void TearDown() override {
        current_run = nullptr;
        host_set_dialog_hook(nullptr);
        window_test::TearDown();
    }

    // Runs the dialog from the pump; false when a WM_QUIT ended the pump.
    bool run_dialog(dialog_run& run) {
        run.owner = window;
        run.creating_view = view();
        current_run = &run;
        (void)SetTimer(nullptr, 0, 10, start_dialog);
        return host_run_for(1000);
    }

    static void close_with(HWND dialog, LPARAM code) {
        (void)SendMessageW(dialog, WM_CLOSE, 0, code);
    }
};

// The centre of an exclusive rectangle, as the dialog code rounds it (left + (width - 1) / 2).
POINT centre_of(const RECT& r) {
    return POINT{r.left + (r.right - 1 - r.left) / 2, r.top + (r.bottom - 1 - r.top) / 2};
}

TEST_F(WindowDialogs, position_codes_place_the_dialog) {
    // The owner stands off the screen's centre so that each code lands somewhere else.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 40, 30, 500, 300, SWP_NOZORDER));
    RECT owner_rect{0, 0, 0, 0};
    ASSERT_TRUE(GetWindowRect(window, &owner_rect));
    RECT screen{0, 0, 0, 0};
    ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &screen));
    const struct {
        int position;
        POINT expected_centre;
        const char* meaning;
    } cases[] = {
        {0, centre_of(screen), "centred on the screen"},
        {5, POINT{700, 450}, "centred on (x, y)"},
        {-5, centre_of(owner_rect), "centred on the owner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        dialog_run run;
        run.position = c.position;
        run.x = 700;
        run.y = 450;
        run.during = [](HWND dialog) { close_with(dialog, 0); };
        EXPECT_TRUE(run_dialog(run));
        ASSERT_NE(run.dialog, nullptr);
        POINT centre = centre_of(run.rect);
        EXPECT_EQ(centre.x, c.expected_centre.x);
        EXPECT_EQ(centre.y, c.expected_centre.y);
        // The frame is around a client area the size of the document.
        EXPECT_GT(run.rect.right - run.rect.left, 200);
        EXPECT_GT(run.rect.bottom - run.rect.top, 100);
    }
}

TEST_F(WindowDialogs, a_code_below_minus_nine_keeps_the_client_area_at_the_point) {
    dialog_run run;
    run.position = -10;
    run.x = 120;
    run.y = 90;
    HWND client_at = nullptr;
    POINT origin{-1, -1};
    run.during = [&](HWND dialog) {
        client_at = dialog;
        origin = POINT{0, 0};
        (void)ClientToScreen(dialog, &origin);
        close_with(dialog, 0);
    };
    EXPECT_TRUE(run_dialog(run));
    ASSERT_NE(client_at, nullptr);
    EXPECT_EQ(origin.x, 120);
    EXPECT_EQ(origin.y, 90);
}

TEST_F(WindowDialogs, the_answer_follows_how_the_dialog_was_closed) {
    const struct {
        LPARAM close_code;
        uint8_t answer;
        const char* meaning;
    } cases[] = {
        {html::layout_view::close_request_code, 1, "the document's close request"},
        {0, 0, "the caption's close button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaning);
        dialog_run run;
        run.during = [&](HWND dialog) { close_with(dialog, c.close_code); };
        EXPECT_TRUE(run_dialog(run));
        ASSERT_NE(run.dialog, nullptr);
        EXPECT_EQ(run.result, c.answer);
        // Disabled while the dialog ran, enabled and active again after it.
        EXPECT_FALSE(run.owner_enabled_during);
        EXPECT_TRUE(run.dialog_visible_during);
        EXPECT_FALSE(IsWindow(run.dialog));
        EXPECT_TRUE(IsWindowEnabled(window));
        EXPECT_EQ(GetActiveWindow(), window);
    }
}

TEST_F(WindowDialogs, the_dialog_takes_its_title_from_the_document_and_is_a_dialog_view) {
    dialog_run run;
    run.during = [](HWND dialog) { close_with(dialog, 0); };
    EXPECT_TRUE(run_dialog(run));
    EXPECT_EQ(run.title, u"Confirm");
    EXPECT_EQ(run.view_kind, 3);
}

// A dialog object that counts the mouse events of its window's document.
class counting_dialog : public vantle::dialog {
public:
    int on_event(VantleElement_* element, unsigned int group, void* params) override {
        (void)element;
        (void)params;
        if (group == VANTLE_HANDLE_MOUSE) ++mouse_events;
        return 0;
    }
    int mouse_events = 0;
};

counting_dialog* counted = nullptr;
int counted_before_close = 0;

// Later in the modal loop, once the input went through: the document asks to close.
void CALLBACK close_counted_dialog(HWND, UINT, UINT_PTR id, DWORD) {
    (void)KillTimer(nullptr, id);
    counted_before_close = counted->mouse_events;
    if (current_run && current_run->dialog)
        (void)SendMessageW(current_run->dialog, WM_CLOSE, 0, html::layout_view::close_request_code);
}

TEST_F(WindowDialogs, the_dialog_object_hears_its_windows_events_while_it_runs) {
    counting_dialog object;
    object.owner = window;
    object.position = 5;
    object.x = 400;
    object.y = 300;
    counted = &object;
    counted_before_close = 0;
    dialog_run run;
    run.object = &object;
    run.during = [](HWND) {
        host_mouse_move(400, 300);
        (void)host_mouse_button(VK_LBUTTON, true);
        (void)host_mouse_button(VK_LBUTTON, false);
        (void)SetTimer(nullptr, 0, 30, close_counted_dialog);
    };
    EXPECT_TRUE(run_dialog(run));
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_EQ(centre_of(run.rect).x, 400);
    EXPECT_GT(counted_before_close, 0);
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(IsWindow(run.dialog));
    // The handler went with the window: the owner's clicks are not the dialog's.
    int after = object.mouse_events;
    click(320, 240);
    run_for(50);
    EXPECT_EQ(object.mouse_events, after);
    counted = nullptr;
}

TEST_F(WindowDialogs, wm_quit_during_the_loop_is_posted_again_with_its_code) {
    dialog_run run;
    run.during = [](HWND) { PostQuitMessage(7); };
    // The pump that ran the dialog ends on the quit message posted again.
    EXPECT_FALSE(run_dialog(run));
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_TRUE(run.quit_waiting_after);
    EXPECT_EQ(run.quit_code_after, WPARAM(7));
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(IsWindowEnabled(window));
    // The window does not outlive the record it was shown with.
    EXPECT_FALSE(IsWindow(run.dialog));
}

TEST_F(WindowDialogs, a_dialog_closed_while_its_document_loads_is_never_shown) {
    // The owner's host hears the dialog's style sheet request and closes the dialog then.
    test_support::recording_host host;
    host.attach(view());
    HWND closed = nullptr;
    bool visible_while_loading = true;
    host.answer = [&](void* record) -> unsigned int {
        const auto* head = static_cast<const VantleNotification*>(record);
        if (head->code == VANTLE_LOAD_DATA && head->window != window && !closed) {
            closed = head->window;
            visible_while_loading = IsWindowVisible(closed) != FALSE;
            (void)SendMessageW(closed, WM_CLOSE, 0, 0);
        }
        return 0;
    };
    dialog_run run;
    run.html = "<html><head><link rel='stylesheet' href='dialog.css'></head>"
               "<body>Loading</body></html>";
    EXPECT_TRUE(run_dialog(run));
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(visible_while_loading);
    EXPECT_EQ(run.result, 0);
    EXPECT_FALSE(run.loop_ran);
    EXPECT_FALSE(IsWindow(closed));
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(WindowDialogs, a_picture_of_the_dialog_over_its_owner) {
    dialog_run run;
    run.position = -5;
    run.during = [](HWND dialog) {
        (void)UpdateWindow(dialog);
        host_image screen;
        host_screen_image(screen);
        EXPECT_TRUE(test_support::write_png(
            test_support::output_path("window_dialog_over_owner.png"), screen.width, screen.height,
            reinterpret_cast<const uint8_t*>(screen.pixels.data()), ptrdiff_t(screen.width) * 4,
            test_support::png_alpha::ignore));
        // The dialog's blue page lies over the owner's yellow one at the owner's centre.
        uint32_t centre = screen.at(320, 240) & 0xFFFFFFu;
        EXPECT_EQ(centre, 0x3060C0u);
        uint32_t corner = screen.at(5, 470) & 0xFFFFFFu;
        EXPECT_EQ(corner, 0xF0E0A0u);
        close_with(dialog, 0);
    };
    EXPECT_TRUE(run_dialog(run));
    EXPECT_NE(run.dialog, nullptr);
}

// The close request of a view's window ---------------------------------------------------------

// A host window that routes its messages through the engine's handler but refuses to close.
LRESULT CALLBACK refusing_host_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return html::layout_view::close_refused_reply;
    int handled = FALSE;
    LRESULT result = VantleProcND(window, message, wParam, lParam, &handled);
    return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

HWND make_refusing_host_window() {
    static const ATOM atom = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = refusing_host_procedure;
        c.lpszClassName = "WindowDialogsRefusingHost";
        return RegisterClassA(&c);
    }();
    (void)atom;
    return CreateWindowExA(0, "WindowDialogsRefusingHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                           200, nullptr, nullptr, nullptr, nullptr);
}

bool load_into(HWND target, const char* markup) {
    html::layout_view* v = html::layout_view::get(target);
    return v && v->load_bytes(tool::string("file:///close.htm"),
                              reinterpret_cast<const uint8_t*>(markup), int(std::strlen(markup)));
}

TEST_F(WindowDialogs, a_host_window_that_answers_175_keeps_its_window) {
    HWND host = make_refusing_host_window();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(load_into(host, owner_html));
    html::layout_view* v = html::layout_view::get(host);
    EXPECT_FALSE(v->request_close());
    EXPECT_FALSE(v->close_requested);
    (void)SendMessageA(host, WM_NULL, 0, 0);
    EXPECT_TRUE(IsWindow(host));
    DestroyWindow(host);
}

TEST_F(WindowDialogs, a_top_level_engine_window_closes_on_request) {
    tool::handle<html::layout_view> v;
    ASSERT_TRUE(html::layout_view::from_hwnd(window, v));
    EXPECT_TRUE(v->request_close());
    EXPECT_TRUE(v->close_requested);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowDialogs, a_child_window_is_marked_and_goes_after_its_next_message) {
    HWND child = CreateWindowExA(0, "VANTLE", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, window,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(load_into(child, owner_html));
    tool::handle<html::layout_view> v;
    ASSERT_TRUE(html::layout_view::from_hwnd(child, v));
    EXPECT_FALSE(v->request_close());
    EXPECT_TRUE(v->close_requested);
    EXPECT_TRUE(IsWindow(child));
    (void)SendMessageA(child, WM_NULL, 0, 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(IsWindow(window));
}

// File and folder dialogs ----------------------------------------------------------------------

// The last request the hook saw, and what it answers.
struct dialog_answers {
    int asked = 0;
    host_dialog_request last;
    bool choose = true;
    std::u16string chosen;

    void install() {
        host_set_dialog_hook([this](const host_dialog_request& request, std::u16string& out) {
            ++asked;
            last = request;
            if (choose) out = chosen;
            return choose;
        });
    }
};

std::u16string text_of(const tool::ustring& s) {
    return std::u16string(s.c_str(), size_t(s.length()));
}

TEST_F(WindowDialogs, the_file_dialog_starts_with_the_name_after_the_last_slash) {
    dialog_answers answers;
    answers.chosen = u"/home/user/docs/new.txt";
    answers.install();
    const struct {
        const char16_t* path;
        const char16_t* file_name;
        const char16_t* initial_directory;
    } cases[] = {
        {u"/home/user/docs/report.txt", u"report.txt", u"/home/user/docs/report.txt"},
        {u"C:\\docs\\letter.htm", u"letter.htm", u"C:/docs/letter.htm"},
        {u"a\\b/c\\d.txt", u"c\\d.txt", u"a/b/c/d.txt"},
        {u"plain.txt", u"plain.txt", u"plain.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(tool::string(tool::ustring(c.path)).c_str()));
        tool::ustring path(c.path);
        static const char16_t filter[] = u"Text files\0*.txt\0All files\0*.*\0";
        ASSERT_TRUE(win32::file_dialog(false, tool::ustring(u"Open a file"), path,
                                       tool::ustring(u"txt"), filter, window));
        EXPECT_EQ(text_of(path), u"/home/user/docs/new.txt");
        EXPECT_EQ(answers.last.kind, host_dialog_kind::open_file);
        EXPECT_EQ(answers.last.owner, window);
        EXPECT_EQ(answers.last.title, u"Open a file");
        // The name part becomes the file name as the caller wrote it; the dialog reads '\'.
        std::u16string expected_name(c.file_name);
        for (char16_t& u : expected_name)
            if (u == u'\\') u = u'/';
        EXPECT_EQ(answers.last.file_name, expected_name);
        EXPECT_EQ(answers.last.initial_directory, c.initial_directory);
        EXPECT_EQ(answers.last.default_extension, u"txt");
        ASSERT_EQ(answers.last.filters.size(), 2u);
        EXPECT_EQ(answers.last.filters[0].first, u"Text files");
        EXPECT_EQ(answers.last.filters[0].second, u"*.txt");
        EXPECT_EQ(answers.last.filters[1].second, u"*.*");
        EXPECT_EQ(answers.last.flags, DWORD(0x880000));
    }
}

TEST_F(WindowDialogs, the_save_dialog_asks_before_overwriting) {
    dialog_answers answers;
    answers.chosen = u"/tmp/out";
    answers.install();
    tool::ustring path(u"/tmp/draft.htm");
    ASSERT_TRUE(
        win32::file_dialog(true, tool::ustring(), path, tool::ustring(u"htm"), nullptr, nullptr));
    EXPECT_EQ(answers.last.kind, host_dialog_kind::save_file);
    EXPECT_EQ(answers.last.flags, DWORD(0x880006));
    EXPECT_TRUE(answers.last.title.empty());
    // A bare name chosen gets the default extension.
    EXPECT_EQ(text_of(path), u"/tmp/out.htm");
}

TEST_F(WindowDialogs, a_cancelled_file_dialog_leaves_the_path_as_it_was) {
    dialog_answers answers;
    answers.choose = false;
    answers.install();
    tool::ustring path(u"/home/user/report.txt");
    EXPECT_FALSE(
        win32::file_dialog(false, tool::ustring(u"Open"), path, tool::ustring(), nullptr, window));
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(text_of(path), u"/home/user/report.txt");
    // Without a hook nobody answers: a cancel.
    host_set_dialog_hook(nullptr);
    EXPECT_FALSE(
        win32::file_dialog(true, tool::ustring(u"Save"), path, tool::ustring(), nullptr, window));
    EXPECT_EQ(text_of(path), u"/home/user/report.txt");
}

TEST_F(WindowDialogs, the_folder_dialog_answers_the_chosen_folder) {
    dialog_answers answers;
    answers.chosen = u"/home/user/Pictures";
    answers.install();
    tool::ustring out(u"unchanged");
    ASSERT_TRUE(win32::folder_dialog(tool::ustring(u"Pick a folder"), out, window));
    EXPECT_EQ(text_of(out), u"/home/user/Pictures");
    EXPECT_EQ(answers.last.kind, host_dialog_kind::folder);
    EXPECT_EQ(answers.last.title, u"Pick a folder");
    EXPECT_EQ(answers.last.owner, window);
    EXPECT_EQ(answers.last.flags, DWORD(0xD0));

    answers.choose = false;
    out = tool::ustring(u"unchanged");
    EXPECT_FALSE(win32::folder_dialog(tool::ustring(u"Pick a folder"), out, window));
    EXPECT_EQ(text_of(out), u"unchanged");
}

} // namespace
