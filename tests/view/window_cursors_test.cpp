// The window view's cursors: ids 0 to 17 (system, hand and the engine module's own), and
// cursors loaded from URLs: one load per URL, data at once or later, bytes that are no cursor,
// and the bound of the view's table.
#include "core/tool_startup.h"
#include "net/html_request.h"
#include "net/request_handles.h"
#include "tests/view/window_fixtures.h"
#include "tests/view/window_host_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::recording_host;

class WindowCursors : public test_support::window_test {
protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_TRUE(load_html("<html><body>text</body></html>"));
        host.attach(view());
    }

    // What the current cursor stands for after set_cursor with the id.
    host_cursor_info shown(int id) {
        view()->set_cursor(id);
        host_cursor_info info;
        EXPECT_TRUE(host_describe_cursor(GetCursor(), info));
        return info;
    }

    recording_host host;
};

TEST_F(WindowCursors, IdsUpTo17NameTheSystemsAndTheEnginesCursors) {
    struct row {
        int id;
        int system_id;        // 0: a module cursor
        const char16_t* name; // of the module cursor
    } rows[] = {
        {0, 32512, nullptr},
        {1, 32513, nullptr},
        {2, 32514, nullptr},
        {3, 32515, nullptr},
        {4, 32516, nullptr},
        {5, 32642, nullptr},
        {6, 32643, nullptr},
        {7, 32644, nullptr},
        {8, 32645, nullptr},
        {9, 32646, nullptr},
        {10, 32648, nullptr},
        {11, 32650, nullptr},
        {12, 32651, nullptr},
        {13, 32649, nullptr},
        {14, 0, u"DRAG-MOVE"},
        {15, 0, u"DRAG-COPY"},
        {16, 0, u"ROW-HEADER"},
        {17, 0, u"COL-HEADER"},
        // No cursor of their own: the arrow.
        {18, 32512, nullptr},
        {31, 32512, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        host_cursor_info info = shown(r.id);
        EXPECT_EQ(view()->cursor, r.id);
        if (r.system_id) {
            EXPECT_EQ(info.kind, host_cursor_kind::system);
            EXPECT_EQ(info.system_id, r.system_id);
        } else {
            EXPECT_EQ(info.kind, host_cursor_kind::module);
            EXPECT_EQ(info.module, tool::startup::engine_module());
            EXPECT_EQ(info.name, r.name);
        }
    }
    // The module cursors are loaded once and kept.
    EXPECT_EQ(html::layout_view::module_cursor(16), html::layout_view::module_cursor(16));
}

TEST_F(WindowCursors, TheModuleCursorsPointWithTheirHotSpots) {
    struct row {
        int id;
        POINT hot;
    } rows[] = {{14, {0, 0}}, {15, {0, 0}}, {16, {23, 16}}, {17, {16, 23}}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        host_cursor_info info;
        ASSERT_TRUE(host_describe_cursor(html::layout_view::module_cursor(r.id), info));
        EXPECT_EQ(info.hot_spot.x, r.hot.x);
        EXPECT_EQ(info.hot_spot.y, r.hot.y);
        EXPECT_EQ(info.size.cx, 32);
        EXPECT_EQ(info.size.cy, 32);
    }
}

TEST_F(WindowCursors, OneUrlIsLoadedOnceAndKeepsItsId) {
    std::vector<uint8_t> file = test_support::small_cursor_file();
    host.answer = [&](void* record) -> unsigned int {
        auto* r = static_cast<VantleLoadDataNotification*>(record);
        if (r->code == VANTLE_LOAD_DATA) {
            r->data = file.data();
            r->data_size = unsigned(file.size());
        }
        return 0;
    };
    int first = view()->cursor_id(tool::string("file:///app/hand.cur"));
    EXPECT_EQ(first, 32);
    EXPECT_EQ(view()->cursor_id(tool::string("file:///app/hand.cur")), 32);
    EXPECT_EQ(view()->cursor_id(tool::string("file:///app/other.cur")), 33);
    ASSERT_EQ(host.count(VANTLE_LOAD_DATA), 2u);
    EXPECT_EQ(host.notices[0].data_type, 3u); // a cursor
    EXPECT_EQ(host.notices[0].url, u"file:///app/hand.cur");
    // The bytes came at once: the cursor is made from them, with the file's hot spot.
    host_cursor_info info = shown(first);
    EXPECT_EQ(info.kind, host_cursor_kind::created);
    EXPECT_EQ(info.hot_spot.x, 3);
    EXPECT_EQ(info.hot_spot.y, 7);
    EXPECT_EQ(info.size.cx, 16);
    EXPECT_EQ(info.size.cy, 16);
    EXPECT_EQ(view()->cursor, 32);
}

// Answered 2, the data comes later through the request's handle; until then the id shows the
// arrow.
TEST_F(WindowCursors, DataThatComesLaterMakesTheCursorThen) {
    host.answer = [](void* record) -> unsigned int {
        return static_cast<VantleNotification*>(record)->code == VANTLE_LOAD_DATA ? 2 : 0;
    };
    int id = view()->cursor_id(tool::string("file:///app/later.cur"));
    EXPECT_EQ(id, 32);
    EXPECT_EQ(shown(id).system_id, 32512);
    ASSERT_EQ(host.count(VANTLE_LOAD_DATA), 1u);
    tool::handle<html::pump::request> held =
        html::pump::request_of(html::pump::request_id(host.notices[0].request));
    ASSERT_TRUE(held);
    std::vector<uint8_t> file = test_support::small_cursor_file();
    held->data.append(file.data(), int(file.size()));
    view()->request_done(held);
    (void)html::pump::release_request(html::pump::request_id(host.notices[0].request));
    run_for(50);
    host_cursor_info info = shown(id);
    EXPECT_EQ(info.kind, host_cursor_kind::created);
    EXPECT_EQ(info.hot_spot.y, 7);
}

TEST_F(WindowCursors, BytesThatAreNoCursorLeaveTheArrow) {
    std::vector<uint8_t> file = test_support::small_cursor_file();
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"empty", {}},
        {"a PNG signature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}},
        {"a directory whose image lies past the end",
         std::vector<uint8_t>(file.begin(), file.begin() + 40)},
        {"a resource type other than icon or cursor",
         [&] {
             std::vector<uint8_t> b = file;
             b[2] = 3;
             return b;
         }()},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        tool::string url = tool::string::format("file:///app/bad%d.cur", n++);
        view()->set_cursor_data(url, r.bytes.data(), r.bytes.size());
        int id = view()->cursor_id(url);
        EXPECT_EQ(shown(id).system_id, 32512);
    }
}

// A document cannot grow the view's table without end: past the bound, URLs get the arrow and
// are not loaded.
TEST_F(WindowCursors, TheViewsTableIsBounded) {
    int last = 0;
    for (int i = 0; i < html::layout_view::max_url_cursors; ++i)
        last = view()->cursor_id(tool::string::format("file:///app/c%d.cur", i));
    EXPECT_EQ(last, 31 + html::layout_view::max_url_cursors);
    size_t loads = host.count(VANTLE_LOAD_DATA);
    EXPECT_EQ(loads, size_t(html::layout_view::max_url_cursors));
    EXPECT_EQ(view()->cursor_id(tool::string("file:///app/one-more.cur")), 0);
    EXPECT_EQ(host.count(VANTLE_LOAD_DATA), loads);
    // Those already in the table keep their ids.
    EXPECT_EQ(view()->cursor_id(tool::string("file:///app/c0.cur")), 32);
}

} // namespace
