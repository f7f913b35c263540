// vantle-view as a user runs it on an X display of the test's own: xdotool hovers a link,
// scrolls a box with the wheel and the page with keys, follows a clicked link and types into
// a focused edit box; the window
// manager's close ends it with 0, a server that dies ends it with a clear error; and a picture
// of the sample page.
#include "tests/display/xvfb_server.h"

#include "tools/render/png_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using display_test::background_program;
using display_test::read_window;
using display_test::run_program;
using display_test::x_image;
using display_test::xvfb_server;

const std::string program = VANTLE_VIEW_PROGRAM;

// The test page: a link that turns red when hovered, a box of stripes that scrolls, and a page
// tall enough to scroll by the keyboard.
const char first_page[] = R"(<html><head><style>
body { margin: 0; background: #ffffff; }
#link { position: absolute; left: 20px; top: 20px; width: 200px; height: 40px; display: block;
        background: #00c000; }
#link:hover { background: #c00000; }
#box { position: absolute; left: 20px; top: 100px; width: 200px; height: 100px;
       overflow: auto; }
#box div { height: 100px; }
#tall { height: 3000px; }
</style></head><body>
<a id="link" href="second.html"></a>
<div id="box"><div style="background: #0000c0"></div><div style="background: #c0c000"></div>
<div style="background: #00c0c0"></div></div>
<div id="tall"></div>
</body></html>)";

// Where the link leads: a page of one colour.
const char second_page[] = R"(<html><head><style>
html, body { margin: 0; background: #0000c0; }
</style></head><body></body></html>)";

// A page with one edit box: its content box is 300 x 24 at (24, 23), inside the master
// sheet's border and padding, on a white page.
const char edit_page[] = R"(<html><head><style>
body { margin: 0; background: #ffffff; }
#field { position: absolute; left: 20px; top: 20px; width: 300px; height: 24px;
         font: 16px Tahoma; }
</style></head><body><input id="field"></body></html>)";

// A page whose document refuses to close.
const char keeps_open_page[] = R"(<html><body><script type="text/quarl">
self.closing = function() { return false; };
</script><p>stays</p></body></html>)";

// Generous: a smooth scroll repaints the window at every step, and a loaded machine running
// the sanitizer build can take tens of seconds for one.
bool wait_for(const std::function<bool()>& done, int milliseconds = 120000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The shown top-level X window whose title starts with "vantle-view"; 0 while none is.
xcb_window_t shown_view_window(xcb_connection_t* connection, xcb_window_t root) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr);
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        std::string title = p ? std::string(static_cast<const char*>(xcb_get_property_value(p)),
                                            size_t(xcb_get_property_value_length(p)))
                              : std::string();
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && title.rfind("vantle-view", 0) == 0)
            found = children[i];
        std::free(p);
        std::free(a);
    }
    std::free(tree);
    return found;
}

class ViewProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb_server::installed()) GTEST_SKIP() << display_test::not_installed;
        ASSERT_TRUE(display_test::connect(server, connection, root));
        // A folder of the process's own: the tests run at the same time, and one writing its
        // pages while another's program reads them gave that program a page cut short.
        folder = std::string(VANTLE_TEST_OUTPUT) + "/display/" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/first.html") << first_page;
        std::ofstream(folder + "/second.html") << second_page;
        std::ofstream(folder + "/edit.html") << edit_page;
        std::ofstream(folder + "/keeps-open.html") << keeps_open_page;
    }
    void TearDown() override {
        if (connection) xcb_disconnect(connection);
    }

    xcb_window_t view_window() { return shown_view_window(connection, root); }

    uint32_t pixel(xcb_window_t id, int x, int y) {
        x_image image;
        if (!read_window(connection, id, image) || x >= image.width || y >= image.height)
            return 0xFFFFFFFF;
        return image.at(x, y);
    }

    // Whether the pixel takes the colour; a failure says which colour it kept.
    ::testing::AssertionResult pixel_becomes(xcb_window_t id, int x, int y, uint32_t colour) {
        uint32_t seen = 0;
        if (wait_for([&] { return (seen = pixel(id, x, y)) == colour; }))
            return ::testing::AssertionSuccess();
        char text[64];
        std::snprintf(text, sizeof text, "pixel (%d, %d) stayed #%06X, not #%06X", x, y,
                      unsigned(seen), unsigned(colour));
        return ::testing::AssertionFailure() << text;
    }

    bool xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_program(command, server.name(), 60000).code == 0;
    }

    // The first page shown, then its link hovered: the link's :hover colour.
    void hover_the_link(background_program& view, xcb_window_t& id) {
        ASSERT_TRUE(view.started());
        ASSERT_TRUE(wait_for([&] { return (id = view_window()) != 0; })) << view.output();
        ASSERT_TRUE(pixel_becomes(id, 100, 40, 0x00C000)) << "the link is not painted";
        ASSERT_TRUE(xdotool({"mousemove", "--sync", "100", "40"}));
        EXPECT_TRUE(pixel_becomes(id, 100, 40, 0xC00000)) << "hovering left the link as it was";
    }

    xvfb_server server;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::string folder;
};

TEST_F(ViewProgram, XdotoolHoversAndScrollsThenTheWindowManagerClosesIt) {
    background_program view({program, "--size", "640x480", folder + "/first.html"}, server.name());
    xcb_window_t id = 0;
    ASSERT_NO_FATAL_FAILURE(hover_the_link(view, id));

    // The wheel over the box scrolls its stripes up: a notch moves three lines, so the first
    // stripe's last rows give way to the second's.
    ASSERT_TRUE(pixel_becomes(id, 60, 190, 0x0000C0)) << "the box is not painted";
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "60", "190", "click", "5"}));
    EXPECT_TRUE(wait_for([&] { return pixel(id, 60, 190) != 0x0000C0; }))
        << "the wheel did not scroll the box";

    // Keys the page handles: End scrolls the page so far that the link leaves the top, Home
    // brings it back. Each step waits for its own pixel, so a slow repaint of one step cannot
    // be mistaken for the next.
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "400", "300"}));
    ASSERT_TRUE(pixel_becomes(id, 100, 40, 0x00C000)) << "the link kept its hover colour";
    ASSERT_TRUE(xdotool({"key", "End"}));
    EXPECT_TRUE(pixel_becomes(id, 100, 40, 0xFFFFFF)) << "End did not scroll the page";
    ASSERT_TRUE(xdotool({"key", "Home"}));
    EXPECT_TRUE(pixel_becomes(id, 100, 40, 0x00C000)) << "Home did not scroll the page back";

    // The window manager's close request ends the program with 0.
    xcb_intern_atom_reply_t* protocols = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 12, "WM_PROTOCOLS"), nullptr);
    xcb_intern_atom_reply_t* remove = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 16, "WM_DELETE_WINDOW"), nullptr);
    ASSERT_TRUE(protocols && remove);
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = id;
    close.type = protocols->atom;
    close.data.data32[0] = remove->atom;
    std::free(protocols);
    std::free(remove);
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    xcb_flush(connection);
    EXPECT_EQ(view.wait(120000), 0) << view.output();
}

TEST_F(ViewProgram, XdotoolFollowsAHoveredAndClickedLink) {
    background_program view({program, "--size", "640x480", folder + "/first.html"}, server.name());
    xcb_window_t id = 0;
    ASSERT_NO_FATAL_FAILURE(hover_the_link(view, id));
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(pixel_becomes(id, 400, 300, 0x0000C0)) << "the click did not follow the link";
}

TEST_F(ViewProgram, XdotoolTypesIntoAFocusedEditBox) {
    background_program view({program, "--size", "640x480", folder + "/edit.html"}, server.name());
    ASSERT_TRUE(view.started());
    xcb_window_t id = 0;
    ASSERT_TRUE(wait_for([&] { return (id = view_window()) != 0; })) << view.output();
    ASSERT_TRUE(pixel_becomes(id, 100, 35, 0xFFFFFF)) << "the edit box is not painted";
    // Dark pixels in the text's band, right of where the caret stands at the start.
    auto text_pixels = [&] {
        x_image image;
        if (!read_window(connection, id, image) || image.width < 330) return -1;
        int dark = 0;
        for (int y = 23; y <= 46; ++y)
            for (int x = 28; x <= 320; ++x) {
                uint32_t p = image.at(x, y);
                if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 200) ++dark;
            }
        return dark;
    };
    EXPECT_EQ(text_pixels(), 0);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "100", "35", "click", "1"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "Hello"}));
    // Home puts the blinking caret left of the band, so only the text is counted.
    ASSERT_TRUE(xdotool({"key", "Home"}));
    EXPECT_TRUE(wait_for([&] { return text_pixels() > 60; }))
        << "the typed text did not appear: " << text_pixels() << " dark pixels";
    // Select all and delete: the box is empty again.
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "Delete"}));
    EXPECT_TRUE(wait_for([&] { return text_pixels() == 0; }))
        << "the text was not deleted: " << text_pixels() << " dark pixels";
}

// The display dies once the window is shown, on a plain page and on one whose document refuses
// to close: either way the program ends with the loss's code and message.
TEST_F(ViewProgram, ADisplayThatDiesEndsItWithAClearError) {
    for (const char* page : {"/first.html", "/keeps-open.html"}) {
        SCOPED_TRACE(page);
        xvfb_server doomed;
        xcb_connection_t* watcher = nullptr;
        xcb_window_t watched_root = 0;
        ASSERT_TRUE(display_test::connect(doomed, watcher, watched_root));
        background_program view({program, folder + page}, doomed.name());
        bool shown = wait_for([&] { return shown_view_window(watcher, watched_root) != 0; });
        xcb_disconnect(watcher);
        ASSERT_TRUE(shown) << view.output();
        std::string name = doomed.name();
        doomed.kill_now();
        // The program's engine winds down after the loss: as generous as the other waits.
        EXPECT_EQ(view.wait(120000), 7)
            << "ended by signal " << view.signal() << "; output: " << view.output();
        EXPECT_NE(view.output().find("vantle-view: lost the connection to display " + name),
                  std::string::npos)
            << view.output();
    }
}

TEST_F(ViewProgram, NoDisplayIsAClearError) {
    display_test::program_result r = run_program({program, folder + "/first.html"}, ":97531");
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(r.output, "vantle-view: cannot open display :97531\n");
    r = run_program({program, folder + "/missing.html"}, server.name());
    EXPECT_EQ(r.code, 2);
    r = run_program({program, "--size", "0x10", folder + "/first.html"}, server.name());
    EXPECT_EQ(r.code, 1);
}

TEST_F(ViewProgram, TheSamplePageOnScreenIsWrittenAsAPicture) {
    std::string sample = std::string(VANTLE_SOURCE_DIR) + "/tools/render/sample/index.html";
    background_program view({program, "--size", "800x600", sample}, server.name());
    xcb_window_t id = 0;
    ASSERT_TRUE(wait_for([&] { return (id = view_window()) != 0; })) << view.output();
    // The page is painted once its colour is on screen; then the picture is taken.
    x_image image;
    ASSERT_TRUE(wait_for([&] {
        return read_window(connection, id, image) && image.width == 800 && image.at(5, 300) != 0;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(read_window(connection, id, image));
    std::vector<uint8_t> bytes(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t v = image.pixels[i] | 0xFF000000;
        std::memcpy(&bytes[i * 4], &v, 4);
    }
    std::string error;
    std::string path = folder + "/vantle-view-sample.png";
    EXPECT_TRUE(render_tool::write_png(path, bytes.data(), ptrdiff_t(image.width) * 4, image.width,
                                       image.height, error))
        << error;
    std::printf("vantle-view's window on the sample page: %s\n", path.c_str());
}

} // namespace
