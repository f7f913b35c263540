// Windows on an X display of the test's own (Xvfb): the pixels the headless road paints are on
// screen, resizes and exposes repaint without a second WM_PAINT, X input arrives as the
// injected input's messages, the window manager's close is WM_CLOSE, the CLIPBOARD selection
// goes both ways, and a display that goes away leaves the windows working headless (a write to
// its broken connection fails rather than ending the process).
#include "tests/display/xvfb_server.h"

#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32_global.h"
#include "platform/user32/host_windows.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_clipboard.h"
#include "tests/support/png_io.h"
#include "tests/view/view_loading_fixtures.h"
#include "vantle_window.h"
#include "view/clipboard/clipboard.h"
#include "view/window/layout_view.h"

#include <gtest/gtest.h>
#include <xcb/xfixes.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <signal.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using display_test::background_program;
using display_test::read_window;
using display_test::run_program;
using display_test::x_image;
using display_test::xvfb_server;
using view_loading_test::find_tag;

// One server for the program's tests; it stops when the program ends.
xvfb_server& shared_server() {
    // The function-local static starts the server at the first call. SetUp asks installed() before
    // it comes here, so a machine without the server program skips the tests and starts nothing.
    static xvfb_server server;
    return server;
}

// What the test window's procedure saw.
struct seen_message {
    // One procedure serves several windows at once, so a check that cares which of them got a
    // message has to compare this field; the focus test does.
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};
// The procedure has no pointer to the fixture, so what it records lives at namespace scope. The
// list grows whenever messages run, and tests clear it just before the step whose messages they
// want to see.
std::vector<seen_message> seen;
// Counts the WM_PAINT of all windows of the test class together, child windows included.
int paints = 0;

// Paints its client area red on the left half and blue on the right, with a green bar at the
// top, and records every message.
LRESULT CALLBACK recording_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Recorded before the message is handled, so a message whose handling destroys the window is
    // in the list too, and messages sent during the handling come after it.
    seen.push_back(seen_message{hwnd, message, wparam, lparam});
    if (message == WM_PAINT) {
        ++paints;
        PAINTSTRUCT ps;
        // BeginPaint also marks the update region as painted. Without it the window would stay
        // invalid and WM_PAINT would come again and again.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        // The halves meet at client.right / 2, rounded down: a client area 198 wide is red in
        // columns 0 to 98 and blue from 99 on. The pixel checks in the tests rely on this split.
        RECT left{0, 0, client.right / 2, client.bottom},
            right{client.right / 2, 0, client.right, client.bottom};
        RECT bar{0, 0, client.right, 10};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255)),
               green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        // Filled last so that it lies over both halves. Rows 0 to 9 are therefore green, and a
        // test that looks for red or blue must sample at row 10 or below.
        FillRect(dc, &bar, green);
        DeleteObject(red);
        DeleteObject(blue);
        DeleteObject(green);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The default handling is part of what is tested: it is what turns WM_CLOSE into the
    // destruction of the window.
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Registers the class at the first call, since a second registration of the same name would fail.
// The name is returned even when registration failed; the failure then shows as a null window, and
// the next call tries again.
const char16_t* test_class() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW c{};
        // Without this style the second press of a double click would arrive as another
        // WM_LBUTTONDOWN, and the WM_LBUTTONDBLCLK case of the input test could not pass.
        c.style = CS_DBLCLKS;
        c.lpfnWndProc = recording_procedure;
        c.lpszClassName = u"DisplayTestWindow";
        registered = RegisterClassW(&c) != 0;
    }
    return u"DisplayTestWindow";
}

// Runs the thread's messages until the condition holds or the milliseconds pass.
bool pump_until(const std::function<bool()>& done, int milliseconds = 30000) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is tested before the time, so one that already holds returns true without
    // running a message, and one that came true in the last 5 ms slice still counts. It may be
    // called many times and must bear that.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        (void)host_run_for(5);
    }
    return true;
}

// Runs a program while the thread keeps answering its messages (the program may ask the
// process for the selection).
display_test::program_result run_while_pumping(const std::vector<std::string>& arguments,
                                               const std::string& display) {
    // What the process put on its clipboard is offered first.
    (void)host_run_for(20);
    // Written by the worker and read here after the join, which is what makes the plain variable
    // enough; the flag beside it is atomic because both threads use it at the same time.
    display_test::program_result result;
    std::atomic<bool> done{false};
    // run_program returns when the program has ended. Called on this thread it would stop the
    // messages, and a program that asks this process for the selection would wait for an answer
    // that could not come.
    std::thread worker([&] {
        result = run_program(arguments, display);
        done = true;
    });
    // The limit bounds the pumping, not the program: the join still waits for its end. The join
    // cannot be left out, as the worker refers to this function's locals and arguments.
    pump_until([&] { return done.load(); }, 15000);
    worker.join();
    return result;
}

std::string temporary_file(const std::string& bytes) {
    // An array and not a pointer to the literal, because mkstemp writes the unique name over the X
    // characters. The file stays until the caller unlinks the returned path.
    char name[] = "/tmp/vantle-display-data-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return name;
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
    return name;
}

// The fixture looks at the engine from outside: the engine opens its own connection to the server,
// while the tests use a second one to read windows and properties and to act as another program or
// a window manager.
class DisplayWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp at once, but TearDown still runs. That is why TearDown must
        // cope with a connection that is still null and an empty window list.
        if (!xvfb_server::installed()) GTEST_SKIP() << display_test::not_installed;
        name = shared_server().name();
        ASSERT_TRUE(display_test::connect(shared_server(), connection, root));
        ASSERT_TRUE(host_display_use_x11(name.c_str())) << host_display_error();
        // Both globals outlive the fixture, and destroying the windows of the preceding test added
        // messages after its last check.
        seen.clear();
        paints = 0;
    }
    void TearDown() override {
        // The IsWindow check passes over windows that have gone already, such as the one closed
        // through WM_CLOSE, or owned windows that went with their owner earlier in this loop.
        for (HWND w : windows)
            if (IsWindow(w)) DestroyWindow(w);
        windows.clear();
        host_display_close();
        if (connection) xcb_disconnect(connection);
        connection = nullptr;
    }

    // Makes a top-level window of the recording class and notes it for TearDown. The size is that
    // of the whole window, borders included. A null handle is noted as well, so callers check the
    // result themselves.
    HWND make_window(DWORD style, int x, int y, int width, int height, HWND owner = nullptr) {
        HWND w = CreateWindowExW(0, test_class(), u"display test", style, x, y, width, height,
                                 owner, nullptr, nullptr, nullptr);
        windows.push_back(w);
        return w;
    }

    // Pumps until the X window of hwnd shows what the headless screen composes of the window
    // and its children there; false when it never does.
    bool shows_its_store(HWND hwnd, std::string& why) {
        // The whole comparison is repeated until it succeeds, since painting and the X server's
        // work take a few turns of the message loop. After a failure why describes the last
        // mismatch found, or is unchanged if the window could not be read at all.
        bool same = pump_until([&] {
            xcb_window_t id = host_display_window(hwnd);
            RECT r;
            host_image screen;
            x_image shown;
            if (!id || !GetWindowRect(hwnd, &r) || !read_window(connection, id, shown))
                return false;
            host_screen_image(screen);
            // The sizes may differ for a moment after a resize. Comparing them first keeps the
            // loops below inside both pictures.
            if (shown.width != r.right - r.left || shown.height != r.bottom - r.top) {
                why = "sizes differ: " + std::to_string(shown.width) + "x" +
                      std::to_string(shown.height) + " on screen, " +
                      std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                      " headless";
                return false;
            }
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x) {
                    // The headless picture is of the whole screen, so the window's corner is
                    // added: for a window at (100, 50), its pixel (5, 5) is the screen's (105,
                    // 55). The mask drops the top byte, which is no part of the colour.
                    uint32_t headless = screen.at(r.left + x, r.top + y) & 0xFFFFFF;
                    if (headless != shown.at(x, y)) {
                        char text[128];
                        std::snprintf(text, sizeof text,
                                      "(%d, %d) is %06x on screen, %06x headless", x, y,
                                      shown.at(x, y), headless);
                        why = text;
                        return false;
                    }
                }
            return true;
        });
        return same;
    }

    // The copies are in order of arrival, so back() is the latest message. Being copies, they stay
    // valid while further messages make the recorded list grow.
    std::vector<seen_message> messages_of(UINT message) const {
        std::vector<seen_message> out;
        for (const seen_message& m : seen)
            if (m.message == message) out.push_back(m);
        return out;
    }

    // Returns the property's raw bytes, whatever its type: text for a title, but binary window ids
    // or atoms for others. A property that is not there and a failed request both give an empty
    // string.
    std::string property_text(xcb_window_t id, const char* name_of_property) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, uint16_t(std::strlen(name_of_property)),
                            name_of_property),
            nullptr);
        std::string out;
        if (!atom) return out;
        // The length of 1024 counts units of four bytes, so up to 4096 bytes are fetched, which is
        // ample for the properties read here.
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, id, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        if (r) {
            // The value has no terminating null and points into the reply, so it is copied by its
            // length before the reply is freed.
            out.assign(static_cast<const char*>(xcb_get_property_value(r)),
                       size_t(xcb_get_property_value_length(r)));
            std::free(r);
        }
        std::free(atom);
        return out;
    }

    // An X window's size and place as "WxH+X+Y".
    std::string geometry(xcb_window_t id) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        // No reply means the server knows no such window. The word cannot be mistaken for a size
        // and reads well in a failed comparison.
        if (!g) return "none";
        std::string text = std::to_string(g->width) + "x" + std::to_string(g->height) + "+" +
                           std::to_string(g->x) + "+" + std::to_string(g->y);
        std::free(g);
        return text;
    }

    // Gives the X window that owns the clipboard, or none if nobody does. The paste tests compare
    // it before and after starting a program to learn when that program has taken over.
    xcb_window_t selection_owner() {
        xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom("CLIPBOARD")), nullptr);
        xcb_window_t owner = r ? r->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(r);
        return owner;
    }

    // Atoms are numbers of the server, not of a connection, so the value found here equals the one
    // the engine uses on its own connection. In property_text a local variable of the same name
    // hides this method.
    xcb_atom_t atom(const char* text) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(text)), text), nullptr);
        xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    // The display's name, handed to the engine and to the helper programs so that they all meet on
    // the same server.
    std::string name;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    // The top-level windows that TearDown destroys. Child windows are left out, since they go with
    // their parent.
    std::vector<HWND> windows;
};

TEST_F(DisplayWindows, AShownWindowHasThePixelsTheHeadlessRoadPaints) {
    // WS_BORDER takes one pixel on each side, so the client area starts at (1, 1) of the X window
    // and is 198 by 148.
    HWND w = make_window(WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 50, 200, 150);
    ASSERT_NE(w, nullptr);
    HWND child = CreateWindowExW(0, test_class(), u"", WS_CHILD | WS_VISIBLE, 10, 40, 60, 30, w,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    std::string why;
    EXPECT_TRUE(shows_its_store(w, why)) << why;

    // The X window has the window's place and size; the child is inside its pixels.
    xcb_window_t id = host_display_window(w);
    EXPECT_EQ(geometry(id), "200x150+100+50");
    // A child gets no X window of its own, which shows as id 0; its pixels are part of the
    // parent's picture.
    EXPECT_EQ(host_display_window(child), 0u);
    x_image shown;
    ASSERT_TRUE(read_window(connection, id, shown));
    // The sum is the border, the child's place and a point inside the child. The child is 60 wide
    // and splits at 30, so 5 is in its red half and 45 in the blue one; 15 and 25 are below its
    // green bar.
    EXPECT_EQ(shown.at(1 + 10 + 5, 1 + 40 + 15), 0xFF0000u) << "the child's left half";
    EXPECT_EQ(shown.at(1 + 10 + 45, 1 + 40 + 25), 0x0000FFu) << "the child's right half";
    // The parent's blue half starts at window column 100, and (150, 100) is clear of the child,
    // which ends at column 70 and row 70.
    EXPECT_EQ(shown.at(150, 100), 0x0000FFu);
    EXPECT_EQ(shown.at(20, 5), 0x00FF00u);
}

TEST_F(DisplayWindows, AResizeAndAnExposeRepaintTheScreenOnce) {
    HWND w = make_window(WS_POPUP | WS_VISIBLE, 40, 40, 120, 80);
    std::string why;
    ASSERT_TRUE(shows_its_store(w, why)) << why;

    ASSERT_TRUE(SetWindowPos(w, nullptr, 60, 70, 260, 180, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_TRUE(shows_its_store(w, why)) << why;
    xcb_window_t id = host_display_window(w);
    EXPECT_EQ(geometry(id), "260x180+60+70");

    // Sized and moved on the display (as a window manager does): the window follows.
    uint32_t place[] = {30, 20, 300, 220};
    // The server reads the values in the order of the mask's bits, x, y, width and height,
    // whatever order the flags are written in. The right edge becomes 30 + 300 = 330 and the
    // bottom 20 + 220 = 240.
    xcb_configure_window(connection, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         place);
    // xcb only queues requests. Without the flush the wait below could run out while the request
    // was still in this process.
    xcb_flush(connection);
    RECT r{};
    EXPECT_TRUE(pump_until([&] {
        return GetWindowRect(w, &r) && r.left == 30 && r.top == 20 && r.right == 330 &&
               r.bottom == 240;
    }));
    EXPECT_TRUE(shows_its_store(w, why)) << why;
    ASSERT_FALSE(messages_of(WM_SIZE).empty());
    // The window is a popup without a border, so its client size equals the window size set above.
    EXPECT_EQ(messages_of(WM_SIZE).back().lparam, MAKELPARAM(300, 220));

    // Another program's window covers it and goes: the exposed part is presented again from
    // the store, without the window painting.
    int painted = paints;
    xcb_window_t cover = xcb_generate_id(connection);
    // Again in the order of the mask bits: a black background, then override-redirect, so that no
    // window manager moves the cover. The test window paints no black, so a black pixel proves
    // that the cover is on screen.
    uint32_t values[] = {0x000000, 1};
    // The cover reaches from (20, 10) to (420, 310) and so hides the whole window, which lies
    // between (30, 20) and (330, 240).
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, cover, root, 20, 10, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, cover);
    xcb_flush(connection);
    x_image shown;
    ASSERT_TRUE(pump_until([&] {
        return read_window(connection, id, shown) && shown.at(200, 150) == 0x000000u;
    })) << "the cover never showed";
    xcb_destroy_window(connection, cover);
    xcb_flush(connection);
    EXPECT_TRUE(shows_its_store(w, why)) << why;
    // The count was taken once the window had settled, so an equal count means the pixels came
    // back without a WM_PAINT.
    EXPECT_EQ(paints, painted);
}

TEST_F(DisplayWindows, PopupsAreOverrideRedirectAndOwnedWindowsTransient) {
    // Three kinds of window are compared: an ordinary one, an owned popup with a caption and an
    // owned popup without. The owner has to be made first, as the others are given its handle.
    HWND main = make_window(WS_OVERLAPPED | WS_VISIBLE, 10, 10, 300, 200);
    HWND dialog = make_window(WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 120, 90, main);
    HWND menu = make_window(WS_POPUP | WS_VISIBLE, 60, 60, 80, 60, main);
    ASSERT_TRUE(pump_until([&] {
        return host_display_window(main) && host_display_window(dialog) &&
               host_display_window(menu);
    }));
    auto override_redirect = [&](HWND w) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, host_display_window(w)), nullptr);
        bool answer = a && a->override_redirect;
        std::free(a);
        return answer;
    };
    EXPECT_FALSE(override_redirect(main));
    // A caption leaves the popup to the window manager like an ordinary window. The bare popup, as
    // menus are, goes past the window manager.
    EXPECT_FALSE(override_redirect(dialog));
    EXPECT_TRUE(override_redirect(menu));
    std::string transient = property_text(host_display_window(dialog), "WM_TRANSIENT_FOR");
    // The property holds one window id of 32 bits, hence four bytes, which are copied into an
    // integer rather than read through a cast pointer.
    ASSERT_EQ(transient.size(), 4u);
    uint32_t owner_id;
    std::memcpy(&owner_id, transient.data(), 4);
    EXPECT_EQ(owner_id, host_display_window(main));

    // The title follows the window's text; a hidden window is unmapped.
    ASSERT_TRUE(SetWindowTextW(main, u"Grüße"));
    // The title goes in as UTF-16 and is compared as UTF-8 bytes: the five characters make seven
    // bytes, because two of them take two each.
    EXPECT_TRUE(pump_until(
        [&] { return property_text(host_display_window(main), "_NET_WM_NAME") == "Grüße"; }));
    ShowWindow(menu, SW_HIDE);
    // A reply must still come: hiding unmaps the X window but does not destroy it.
    EXPECT_TRUE(pump_until([&] {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, host_display_window(menu)), nullptr);
        bool unmapped = a && a->map_state == XCB_MAP_STATE_UNMAPPED;
        std::free(a);
        return unmapped;
    }));
}

// Each xdotool command (the window at 100, 50; its client area from 100, 50) and the message it
// must bring.
struct input_case {
    // The arguments after the program's name, which the loop puts in front.
    std::vector<std::string> command;
    UINT message;
    // The bits of wparam that are compared; 0 with an expected 0 accepts whatever comes. For the
    // wheel and the side buttons the high word counts, as the low word carries held keys and
    // buttons: one step down is WORD(-120), so 0xFF880000 is expected.
    WPARAM wparam_mask;
    WPARAM wparam;
};

TEST_F(DisplayWindows, XInputArrivesAsTheInjectedInputsMessages) {
    HWND w = make_window(WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
    std::string why;
    ASSERT_TRUE(shows_its_store(w, why)) << why;
    // Screen point (150, 100) less the window's corner (100, 50) is client point (50, 50). The
    // pointer stays there, so the clicks below land in the window.
    ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", "150", "100"}, name).code, 0);
    ASSERT_TRUE(pump_until([&] {
        for (const seen_message& m : messages_of(WM_MOUSEMOVE))
            if (m.lparam == MAKELPARAM(50, 50)) return true;
        return false;
    })) << "no WM_MOUSEMOVE at the client point";

    const input_case cases[] = {
        {{"click", "1"}, WM_LBUTTONUP, 0, 0},
        {{"click", "3"}, WM_RBUTTONDOWN, 0, 0},
        {{"click", "2"}, WM_MBUTTONDOWN, 0, 0},
        {{"click", "8"}, WM_XBUTTONDOWN, 0xFFFF0000, MAKEWPARAM(0, XBUTTON1)},
        {{"click", "9"}, WM_XBUTTONUP, 0xFFFF0000, MAKEWPARAM(0, XBUTTON2)},
        {{"click", "4"}, WM_MOUSEWHEEL, 0xFFFF0000, MAKEWPARAM(0, WHEEL_DELTA)},
        {{"click", "5"}, WM_MOUSEWHEEL, 0xFFFF0000, MAKEWPARAM(0, WORD(-WHEEL_DELTA))},
        {{"click", "7"}, WM_MOUSEHWHEEL, 0xFFFF0000, MAKEWPARAM(0, WHEEL_DELTA)},
        {{"click", "--repeat", "2", "--delay", "50", "1"}, WM_LBUTTONDBLCLK, 0, 0},
        {{"key", "a"}, WM_CHAR, ~WPARAM(0), 'a'},
        {{"key", "shift+a"}, WM_CHAR, ~WPARAM(0), 'A'},
        {{"key", "b"}, WM_KEYDOWN, ~WPARAM(0), 'B'},
        {{"key", "Return"}, WM_CHAR, ~WPARAM(0), '\r'},
        {{"key", "Left"}, WM_KEYUP, ~WPARAM(0), VK_LEFT},
        {{"key", "semicolon"}, WM_KEYDOWN, ~WPARAM(0), VK_OEM_1},
        {{"key", "KP_Home"}, WM_KEYDOWN, ~WPARAM(0), VK_HOME},
    };
    // X reports the wheel as buttons: 4 is up, 5 is down and 7 is right, while 8 and 9 are the
    // side buttons. The cases check that these become wheel and XBUTTON messages.
    for (const input_case& c : cases) {
        // Without this a message left by an earlier case, such as the button-up of the first
        // click, could satisfy a later one.
        seen.clear();
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), c.command.begin(), c.command.end());
        // No pumping is needed while xdotool runs, because it asks nothing of this process. Its
        // events wait on the engine's connection until the loop below runs the messages.
        ASSERT_EQ(run_program(command, name).code, 0) << c.command.back();
        EXPECT_TRUE(pump_until(
            [&] {
                // A command brings several messages, such as a press and a release, in which the
                // expected one may stand anywhere.
                for (const seen_message& m : messages_of(c.message))
                    if ((m.wparam & c.wparam_mask) == c.wparam) return true;
                return false;
            },
            3000))
            << "xdotool " << c.command.front() << " " << c.command.back();
    }
    // Arrows make no character.
    seen.clear();
    ASSERT_EQ(run_program({"xdotool", "key", "Left"}, name).code, 0);
    // The key-up comes last for a key stroke, so once it is here a character message would have
    // been recorded too.
    ASSERT_TRUE(pump_until([&] { return !messages_of(WM_KEYUP).empty(); }));
    EXPECT_TRUE(messages_of(WM_CHAR).empty());

    // Leaving the window puts the cursor outside it.
    ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", "900", "800"}, name).code, 0);
    // GetCursorPos gives screen coordinates, so the point is compared as it was sent. The window
    // ends at (400, 250), well short of it.
    EXPECT_TRUE(pump_until([&] {
        POINT p;
        return GetCursorPos(&p) && p.x == 900 && p.y == 800;
    }));
}

TEST_F(DisplayWindows, TheFocusGoesWhereTheDisplayPutsIt) {
    HWND first = make_window(WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 100);
    HWND second = make_window(WS_OVERLAPPED | WS_VISIBLE, 300, 10, 200, 100);
    ASSERT_TRUE(
        pump_until([&] { return host_display_window(first) && host_display_window(second); }));
    // The order matters: the list is cleared at the start of each pass, so after the loop it holds
    // the move from the first window to the second, which the checks below look for.
    for (HWND target : {first, second}) {
        seen.clear();
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, host_display_window(target),
                            XCB_CURRENT_TIME);
        xcb_flush(connection);
        EXPECT_TRUE(pump_until([&] { return GetActiveWindow() == target; }));
        EXPECT_EQ(GetFocus(), target);
    }
    // The window that had the focus lost it, with the activation.
    auto got = [&](UINT message, HWND window) {
        for (const seen_message& m : seen)
            if (m.message == message && m.window == window) return true;
        return false;
    };
    EXPECT_TRUE(got(WM_KILLFOCUS, first));
    EXPECT_TRUE(got(WM_SETFOCUS, second));
    EXPECT_TRUE(got(WM_ACTIVATE, first));
    EXPECT_TRUE(got(WM_ACTIVATE, second));
    // Another program's window takes the focus: the process loses the activation.
    xcb_window_t other = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, other, root, 600, 600, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(connection, other);
    // Asking for a reply makes the test wait until the server has created and mapped the window. X
    // refuses the focus to a window that is not viewable.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
    xcb_flush(connection);
    EXPECT_TRUE(pump_until([&] {
        for (const seen_message& m : messages_of(WM_ACTIVATEAPP))
            if (m.wparam == FALSE) return true;
        return false;
    }));
    // This is a plain X window of the test's connection, unknown to the window list that TearDown
    // works through, so it is removed here.
    xcb_destroy_window(connection, other);
    xcb_flush(connection);
}

TEST_F(DisplayWindows, TheWindowManagersCloseIsWmClose) {
    HWND w = make_window(WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 100);
    ASSERT_TRUE(pump_until([&] { return host_display_window(w) != 0; }));
    xcb_window_t id = host_display_window(w);
    std::string protocols = property_text(id, "WM_PROTOCOLS");
    xcb_atom_t delete_window = atom("WM_DELETE_WINDOW");
    // The property is a row of four-byte atoms, so the atom's own bytes are searched for in it.
    ASSERT_NE(protocols.find(std::string(reinterpret_cast<const char*>(&delete_window), 4)),
              std::string::npos);

    // A window manager's close request: with format 32 the data is read as 32-bit values, first
    // the protocol's atom and then a time. The fields not set stay zero.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = id;
    close.type = atom("WM_PROTOCOLS");
    close.data.data32[0] = delete_window;
    close.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the engine's connection.
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    xcb_flush(connection);
    // DefWindowProc answers WM_CLOSE by destroying the window, whose X window goes with it.
    EXPECT_TRUE(pump_until([&] { return !messages_of(WM_CLOSE).empty(); }));
    // This needs no further wait. The procedure records WM_CLOSE and destroys the window within
    // the same dispatch, so it is gone by the time the wait above sees the message.
    EXPECT_FALSE(IsWindow(w));
    // The server answers a request about a destroyed window with an error, which xcb hands over as
    // a null reply.
    EXPECT_TRUE(pump_until([&] {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, id), nullptr);
        std::free(a);
        return a == nullptr;
    }));
}

TEST_F(DisplayWindows, AnIdleWaitSleepsUntilTheDisplayHasInput) {
    HWND w = make_window(WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
    std::string why;
    ASSERT_TRUE(shows_its_store(w, why)) << why;
    // GetMessage sleeps on the connection: a click from another program wakes it.
    std::thread clicker([&] {
        // Gives the main thread time to reach GetMessageW and fall asleep there, so that the click
        // has to wake it and does not simply lie ready.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        (void)run_program({"xdotool", "mousemove", "150", "100", "click", "1"}, name);
    });
    MSG m;
    bool pressed = false;
    // Unlike pump_until this wait has no time limit, since sleeping in GetMessageW is the point. A
    // quit message or an error, 0 or -1, also ends the loop, and then pressed stays false.
    while (!pressed && GetMessageW(&m, nullptr, 0, 0) > 0) {
        pressed = m.message == WM_LBUTTONDOWN;
        DispatchMessageW(&m);
    }
    // The thread uses the fixture's display name, so it must end before the test does.
    clicker.join();
    EXPECT_TRUE(pressed);
}

TEST_F(DisplayWindows, TextAndHtmlGoBothWaysThroughTheSelection) {
    (void)VantleClassNameA();
    // A window of the engine's own class, which does not use the recording procedure, so its
    // messages do not reach the list.
    HWND w = CreateWindowExA(0, "VANTLE", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    windows.push_back(w);
    html::layout_view* v = html::layout_view::get(w);
    ASSERT_NE(v, nullptr);
    const char page[] = "<html><body><p>copied from the view</p></body></html>";
    // The length leaves out the literal's terminating null, which is not part of the page.
    ASSERT_TRUE(v->load_bytes(tool::string("file:///copy.htm"),
                              reinterpret_cast<const uint8_t*>(page), int(sizeof page - 1)));
    (void)host_run_for(10);
    html::block* p = find_tag(v->doc.ptr(), html::tag_p);
    ASSERT_NE(p, nullptr);

    // Copied in the view, read by another program: the text, and the HTML around it.
    html::clipboard_copy_all(v, html::bookmark(p, 0), html::bookmark(p, 20));
    display_test::program_result text =
        run_while_pumping({"xclip", "-o", "-selection", "clipboard"}, name);
    EXPECT_EQ(text.code, 0);
    // The text has 20 characters, so the bookmarks at 0 and 20 span the whole paragraph.
    EXPECT_EQ(text.output, "copied from the view");
    display_test::program_result markup =
        run_while_pumping({"xclip", "-o", "-selection", "clipboard", "-t", "text/html"}, name);
    EXPECT_NE(markup.output.find("<!--StartFragment-->copied from the view<!--EndFragment-->"),
              std::string::npos)
        << markup.output;
    // Searching backwards from position 0 can match there alone, so this checks that the output
    // begins with the tag and that no clipboard header stands before it.
    EXPECT_EQ(markup.output.rfind("<html>", 0), 0u) << markup.output;

    // Large text goes in INCR chunks.
    std::u16string large(700000, u'x');
    // Different characters at the two ends show a lost or misplaced first or last chunk, which the
    // length alone might not.
    large[0] = u'<';
    large.back() = u'>';
    ASSERT_TRUE(html::clipboard_write_text(large.data(), int(large.size())));
    display_test::program_result big =
        run_while_pumping({"xclip", "-o", "-selection", "clipboard"}, name);
    // The text is ASCII, so each UTF-16 unit becomes one byte and the two sizes can be compared.
    EXPECT_EQ(big.output.size(), large.size());
    EXPECT_EQ(big.output.front(), '<');
    EXPECT_EQ(big.output.back(), '>');

    // Set by another program, pasted by the engine's clipboard functions.
    struct paste_case {
        // The selection target that the other program offers the bytes under; it also chooses the
        // check made after the paste.
        std::string type;
        std::string bytes;
    };
    // The first text has a two-byte UTF-8 letter, so its 12 bytes must arrive as 11 UTF-16 units.
    // The last one has 600001 bytes and takes the branch for long text.
    const paste_case cases[] = {{"UTF8_STRING", "pasted \xC3\xA9lan"},
                                {"text/html", "<b>bold</b> move"},
                                {"UTF8_STRING", std::string(600000, 'y') + "!"}};
    for (const paste_case& c : cases) {
        std::string file = temporary_file(c.bytes);
        // Read before the program starts, because the selection usually has an owner already: this
        // process, or the program of the preceding pass.
        xcb_window_t before = selection_owner();
        // With -quiet xclip stays in the foreground, so the started process is itself the one that
        // serves the selection.
        background_program owner(
            {"xclip", "-quiet", "-selection", "clipboard", "-t", c.type, "-i", file}, name);
        ASSERT_TRUE(owner.started());
        // The program owns the selection once it has read its file.
        ASSERT_TRUE(pump_until([&] {
            // A changed owner is not enough: when the preceding program ends, the selection may
            // have no owner for a moment.
            xcb_window_t now = selection_owner();
            return now != XCB_WINDOW_NONE && now != before;
        })) << c.type;
        if (c.type == "text/html") {
            tool::array<uint8_t> formatted;
            ASSERT_TRUE(html::clipboard_read_html(formatted));
            std::string got(reinterpret_cast<const char*>(formatted.head()),
                            size_t(formatted.size()));
            // The program offered a bare fragment, so the marker directly before its bytes shows
            // that it was wrapped into the form Windows programs expect.
            EXPECT_NE(got.find("<!--StartFragment-->" + c.bytes), std::string::npos) << got;
        } else if (c.bytes.size() > 1000) {
            // Past what the engine's text reader takes: the whole text is on the clipboard.
            ASSERT_TRUE(OpenClipboard(nullptr));
            // The handle belongs to the clipboard and is not freed here.
            HANDLE block = GetClipboardData(CF_TEXT);
            ASSERT_NE(block, nullptr);
            // One byte for each of the 600001 ASCII characters, and one for the terminating null.
            EXPECT_EQ(GlobalSize(block), c.bytes.size() + 1);
            CloseClipboard();
        } else {
            tool::ustring pasted;
            ASSERT_TRUE(html::clipboard_read_text(pasted)) << c.type;
            EXPECT_EQ(std::u16string(pasted.c_str(), size_t(pasted.length())), u"pasted \u00E9lan");
        }
        unlink(file.c_str());
    }
}

TEST_F(DisplayWindows, ImagesGoBothWaysAsPng) {
    // A packed DIB of 2 x 2, bottom row first: blue below, red above.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // A positive height means the bottom row comes first, so the two blue values are the lower
    // row. On a little-endian machine each value lies in memory as blue, green, red, alpha.
    const uint32_t rows[4] = {0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + sizeof rows);
    auto* at = static_cast<uint8_t*>(GlobalLock(block));
    std::memcpy(at, &header, sizeof header);
    // At 32 bits with BI_RGB there is no colour table, so the pixels follow the header directly. A
    // row of 8 bytes needs no padding.
    std::memcpy(at + sizeof header, rows, sizeof rows);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Once this succeeds the clipboard owns the block, so the test must not free it.
    ASSERT_NE(SetClipboardData(CF_DIB, block), nullptr);
    CloseClipboard();
    display_test::program_result out =
        run_while_pumping({"xclip", "-o", "-selection", "clipboard", "-t", "image/png"}, name);
    test_support::png_picture picture;
    ASSERT_TRUE(test_support::decode_png(reinterpret_cast<const uint8_t*>(out.output.data()),
                                         out.output.size(), picture))
        << out.output.size() << " bytes";
    ASSERT_EQ(picture.width, 2);
    ASSERT_EQ(picture.height, 2);
    // The PNG has its top row first and its bytes in the order red, green, blue, alpha. The first
    // index is the row: row 1 is the lower, blue one, and row 0 is red.
    EXPECT_EQ(std::vector<uint8_t>(picture.at(1, 0), picture.at(1, 0) + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(picture.at(0, 1), picture.at(0, 1) + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));

    // A PNG another program offers is the clipboard's picture.
    const uint8_t green[3 * 3 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255,
                                      0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255,
                                      0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    std::vector<uint8_t> png =
        test_support::encode_png(3, 3, green, 3 * 4, test_support::png_alpha::keep);
    // Built from the range and not from a pointer alone, since PNG data contains null bytes that
    // would cut the string short.
    std::string file = temporary_file(std::string(png.begin(), png.end()));
    xcb_window_t before = selection_owner();
    background_program owner(
        {"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", file}, name);
    ASSERT_TRUE(pump_until([&] {
        xcb_window_t now = selection_owner();
        return now != XCB_WINDOW_NONE && now != before;
    }));
    tool::handle<gool::dib> image;
    ASSERT_TRUE(html::clipboard_read_image(image));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 3);
    EXPECT_EQ(image->size().height, 3);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto* dib = static_cast<const uint8_t*>(GlobalLock(GetClipboardData(CF_DIB)));
    ASSERT_NE(dib, nullptr);
    // The first pixel after the header, as blue, green, red, alpha. Green reads the same with red
    // and blue exchanged, so this checks the colour and the opaque alpha, not the byte order.
    EXPECT_EQ(std::vector<uint8_t>(dib + sizeof header, dib + sizeof header + 4),
              (std::vector<uint8_t>{0, 255, 0, 255}));
    GlobalUnlock(GetClipboardData(CF_DIB));
    CloseClipboard();
    unlink(file.c_str());
}

TEST_F(DisplayWindows, TheCursorSetCursorChoosesIsTheServers) {
    HWND w = make_window(WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
    ASSERT_TRUE(pump_until([&] { return host_display_window(w) != 0; }));
    // The server shows the cursor of the window under the pointer, so the pointer must be over the
    // window before its cursor can be seen.
    ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", "200", "150"}, name).code, 0);
    // XFixes expects a client to agree on a version before it sends the extension's other
    // requests.
    xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, 4, 0), nullptr);
    ASSERT_NE(version, nullptr);
    std::free(version);
    // The cursor's picture as the server shows it.
    auto shown_cursor = [&] {
        std::vector<uint32_t> pixels;
        xcb_xfixes_get_cursor_image_reply_t* r = xcb_xfixes_get_cursor_image_reply(
            connection, xcb_xfixes_get_cursor_image(connection), nullptr);
        // An empty result stands for a picture that could not be had, and the first wait below
        // treats it as not ready yet.
        if (!r) return pixels;
        const uint32_t* at = xcb_xfixes_get_cursor_image_cursor_image(r);
        pixels.assign(at, at + xcb_xfixes_get_cursor_image_cursor_image_length(r));
        std::free(r);
        return pixels;
    };
    HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    HCURSOR beam = LoadCursorW(nullptr, MAKEINTRESOURCEW(32513));
    ASSERT_TRUE(arrow && beam);
    SetCursor(arrow);
    std::vector<uint32_t> as_arrow;
    ASSERT_TRUE(pump_until([&] { return !(as_arrow = shown_cursor()).empty(); }));
    (void)host_run_for(50);
    // Taken again after a pause, because the first picture that is not empty may still be the
    // cursor shown before SetCursor took effect.
    as_arrow = shown_cursor();
    SetCursor(beam);
    EXPECT_TRUE(pump_until([&] { return shown_cursor() != as_arrow; }))
        << "the I-beam did not show";
    // Going back must bring the very same pixels, which also confirms that the remembered picture
    // was the arrow's.
    SetCursor(arrow);
    EXPECT_TRUE(pump_until([&] { return shown_cursor() == as_arrow; }));
}

TEST_F(DisplayWindows, TheScreensDpiAndMonitorsComeFromTheDisplay) {
    // The screen data belongs to the connection and is not freed.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // There are 25.4 mm to the inch: 1280 pixels over 325 mm, for example, would be 100.04 and
    // round to 100.
    EXPECT_EQ(host_screen_dpi(),
              int(std::lround(25.4 * screen->width_in_pixels / screen->width_in_millimeters)));
    // Xft.dpi in the server's resources comes first.
    host_display_close();
    xcb_atom_t resources = atom("RESOURCE_MANAGER");
    const char text[] = "Xft.antialias:\t1\nXft.dpi:\t144\n";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, resources, XCB_ATOM_STRING, 8,
                        sizeof text - 1, text);
    // The server does not order requests of different connections. Waiting for a reply makes sure
    // the property is in place before the engine connects anew and reads it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    ASSERT_TRUE(host_display_use_x11(name.c_str()));
    EXPECT_EQ(host_screen_dpi(), 144);
    // The server is shared, so a property left on its root window would give later tests the 144
    // as well.
    xcb_delete_property(connection, root, resources);
    xcb_flush(connection);
    (void)host_set_screen_dpi(96);
}

TEST_F(DisplayWindows, ADisplayThatGoesAwayLeavesTheWindowsHeadless) {
    host_display_close();
    // A server of this test's own, since killing the shared one would take the display from the
    // tests that follow.
    xvfb_server doomed;
    ASSERT_TRUE(doomed.running());
    ASSERT_TRUE(host_display_use_x11(doomed.name().c_str())) << host_display_error();
    struct heard {
        int calls = 0;
        std::string message;
    } lost;
    // A plain function pointer cannot capture, so the record of the call travels through the
    // parameter.
    host_display_set_lost_handler(
        [](void* parameter, const char* message) {
            auto* h = static_cast<heard*>(parameter);
            ++h->calls;
            h->message = message;
        },
        &lost);
    HWND w = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_TRUE(pump_until([&] { return host_display_window(w) != 0; }));
    doomed.kill_now();
    EXPECT_TRUE(pump_until([&] { return lost.calls > 0; }));
    EXPECT_EQ(lost.calls, 1);
    EXPECT_EQ(lost.message, "lost the connection to display " + doomed.name());
    EXPECT_FALSE(host_display_on_screen());
    EXPECT_EQ(host_display_error(), lost.message);
    // The window goes on headless: it paints, its pixels are there.
    EXPECT_TRUE(IsWindow(w));
    InvalidateRect(w, nullptr, TRUE);
    // The invalidated window paints when messages run, so a count taken here is still the one
    // before that paint.
    int painted = paints;
    EXPECT_TRUE(pump_until([&] { return paints > painted; }));
    host_image store;
    ASSERT_TRUE(host_window_image(w, true, store));
    // The window is 100 wide and splits at 50, so column 80 is blue, and row 50 is below the green
    // bar.
    EXPECT_EQ(store.at(80, 50) & 0xFFFFFF, 0x0000FFu);
    // The record is a local variable, so the handler must be taken away before the test returns.
    host_display_set_lost_handler(nullptr, nullptr);
}

// Atomic because it is changed inside a signal handler, which can interrupt the code that reads
// it.
std::atomic<int> broken_pipes{0};

void count_broken_pipe(int) {
    ++broken_pipes;
}

// The connection's writes can meet a server that has just died. On a display such a write fails
// with EPIPE instead of ending the process by SIGPIPE, and a handler the host set stays.
TEST_F(DisplayWindows, AWriteToABrokenConnectionFailsInsteadOfEndingTheProcess) {
    struct sigaction saved {};
    // With a null new action this only reads the current one, which is put back at the end because
    // signal actions hold for the whole process.
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &saved), 0);
    const struct {
        void (*before)(int);
        int handled; // calls of the host's handler
    } cases[] = {{SIG_DFL, 0}, {count_broken_pipe, 1}};
    for (const auto& c : cases) {
        host_display_close();
        // Set while no display is open, so that the opening below meets this action. The cases
        // show that it must replace the default action but leave a host's handler alone.
        signal(SIGPIPE, c.before);
        broken_pipes = 0;
        ASSERT_TRUE(host_display_use_x11(name.c_str())) << host_display_error();
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        // With the other end closed, a write to the first one raises SIGPIPE, just as a write to a
        // dead server would.
        close(ends[1]);
        // Cleared so that an old value cannot pass for the error of this write.
        errno = 0;
        EXPECT_EQ(write(ends[0], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
        close(ends[0]);
        EXPECT_EQ(broken_pipes.load(), c.handled);
    }
    sigaction(SIGPIPE, &saved, nullptr);
}

// Uses no fixture, so no display is open beforehand and the failed opening must leave the engine
// headless.
TEST(DisplayOpening, ADisplayThatIsNotThereIsAClearError) {
    if (!xvfb_server::installed()) GTEST_SKIP() << display_test::not_installed;
    EXPECT_FALSE(host_display_use_x11(":97531"));
    EXPECT_EQ(host_display_error(), "cannot open display :97531");
    EXPECT_FALSE(host_display_on_screen());
}

} // namespace
