// The load step of data: URLs, local files and other schemes; the request record's content-type
// acceptance and method text; the finished-request queue's order; request handles.
#include "loader_fixture.h"

#include "net/http_client.h"
#include "net/locked_resource_stack.h"
#include "net/request_handles.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using html::pump::request;
using test_net::collecting_loader;
using test_net::make_request;
using test_net::text_of;

// Exercises request loading without a server: requests are built here, handed to a view's
// load_data, to the finished-request queue or to the id table, and judged by what is then in their
// own fields. The load table needs its files under VANTLE_TEST_OUTPUT, so they are written before
// any row runs. The queue and id tests count references to show who still holds a request, which
// makes each local handle in them part of the expected number.
TEST(LoadStep, DataFilesAndOtherSchemes) {
    std::filesystem::create_directories(VANTLE_TEST_OUTPUT);
    std::string folder = std::string(VANTLE_TEST_OUTPUT);
    std::string file = folder + "/load_step.txt";
    // The lambda returns nothing because ASSERT_TRUE leaves the enclosing function with a plain
    // return. A failed open therefore ends only this call, and the test goes on.
    auto write = [](const std::string& path, const char* text) {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fputs(text, f);
        fclose(f);
    };
    write(file, "on disk");
    // Both names must exist so that a '?' inside a file name can be told from one that starts a
    // query. "load_step_a?b.txt" is found as it stands and gives "with its query";
    // "load_step_a.txt?b" is not on disk, so it is cut at the '?' and gives "without".
    write(folder + "/load_step_a?b.txt", "with its query");
    write(folder + "/load_step_a.txt", "without");
    // Status separates the file failures: 2 when the folder exists but the file does not, 3 when
    // the folder is missing too, 5 when the path is there but is no regular file. Schemes that are
    // not served give status 0. In "%%41" the first percent sign has no two hex digits after it
    // and stays, then %41 becomes A.
    struct {
        std::string url;
        bool served;
        const char* data;
        uint32_t status;
    } cases[] = {
        {"data:,Hello", true, "Hello", 0},
        {"data:text/plain;base64,SGk=", true, "Hi", 0},
        {"data:,", true, "", 0},
        {"data:,a%20b%E2%82%AC", true, "a b\xE2\x82\xAC", 0},
        {"data:,%FFx%4", true, "\xFFx%4", 0}, // bytes as they are; a cut escape stays
        {"data:,%%41", true, "%A", 0},
        {"data:;base64,!!!", true, "", 0},
        {"file://" + file, true, "on disk", 0},
        {file, true, "on disk", 0},
        {"file://" + std::string(VANTLE_TEST_OUTPUT) + "/missing.txt", false, "", 2},
        // A query-like part names the file when it exists, else it is cut off.
        {"file://" + file + "?v=2022.1", true, "on disk", 0},
        {"file://" + folder + "/load_step_a?b.txt", true, "with its query", 0},
        {"file://" + folder + "/load_step_a.txt?b", true, "without", 0},
        {"file://" + folder + "/missing.txt?v=1", false, "", 2},
        {"file://" + folder + "/missing/load_step.txt?v=1", false, "", 3},
        {"file:///no/such/file.txt", false, "", 3},
        {"file://" + std::string(VANTLE_TEST_OUTPUT), false, "", 5},
        {"file:///dev/null", false, "", 5}, // only regular files are mapped
        {"res:MASTER-CSS", false, "", 0},
        {"vantle:page", false, "", 0},
    };
    tool::handle<html::recording_view> v(new html::recording_view());
    for (const auto& c : cases) {
        // A new request for each row keeps the data and status of one row out of the next.
        auto r = make_request(c.url);
        EXPECT_EQ(v->load_data(*r, true), c.served) << c.url;
        EXPECT_EQ(text_of(*r), c.data) << c.url;
        EXPECT_EQ(r->status, c.status) << c.url;
    }
    // Each row is answered within the call itself, so not even a failed load may wake the view.
    EXPECT_EQ(v->wakes(), 0);
}

TEST(LoadStep, ContentTypeAcceptanceByKind) {
    using namespace html::pump;
    // The verdict and the parsing are separate: the charset is filled in even when the type is
    // refused, as the text/html row for an image shows. A missing type is accepted for an image,
    // with or without parameters after it, and letter case does not count.
    struct {
        uint32_t kind;
        const char* type;
        bool accepted;
        const char* charset;
    } cases[] = {
        {kind_image, "image/png", true, ""},
        {kind_image, "text/html; charset=utf-8", false, "utf-8"},
        {kind_image, "", true, ""},
        {kind_image, " ; charset=latin1", true, "latin1"},
        {kind_cursor, "application/x-cursor", true, ""},
        {kind_cursor, "text/plain", false, ""},
        {kind_script, "text/quarl", true, ""},
        {kind_script, "application/json", true, ""},
        {kind_script, "application/ecmascript", true, ""},
        {kind_script, "application/octet-stream", false, ""},
        {kind_document, "TEXT/HTML", true, ""},
        {kind_document, "application/x-zip-compressed", true, ""},
        {kind_style_sheet, "application/zip", true, ""},
        {kind_style_sheet, "image/png", false, ""},
        {kind_raw_data, "video/mp4", true, ""},
        {kind_font, "font/woff2", true, ""},
    };
    for (const auto& c : cases) {
        request r("http://h/x", c.kind);
        EXPECT_EQ(r.accept_content_type(c.type), c.accepted) << c.kind << " " << c.type;
        EXPECT_EQ(std::string(r.content_type.c_str()), c.type);
        EXPECT_EQ(std::string(r.charset.c_str()), c.charset) << c.type;
    }
}

TEST(LoadStep, MethodTextAndParameterText) {
    request r("http://h/x", html::pump::kind_raw_data);
    // 0 and 9 are none of the four methods and read as GET.
    const std::pair<uint32_t, const char*> methods[] = {{1, "GET"},    {2, "POST"}, {3, "PUT"},
                                                        {4, "DELETE"}, {0, "GET"},  {9, "GET"}};
    for (const auto& m : methods) {
        r.method = m.first;
        EXPECT_STREQ(r.method_text(), m.second);
    }
    r.parameters.push({u"a", u"x y"});
    r.parameters.push({u"b\\c", u"1+1=2&\u00e9"});
    // Pairs keep the order in which they were pushed. A space becomes '+', so a real '+' has to go
    // out as %2B, and '=' and '&' inside a value as %3D and %26. The accented letter is turned
    // into UTF-8 first, then each of its two bytes is escaped.
    EXPECT_EQ(std::string(html::pump::parameter_text(r).c_str()), "a=x+y&b%5Cc=1%2B1%3D2%26%C3%A9");
}

// The queue works as a stack, so a caller that needs arrival order has to reverse what it pops.
TEST(FinishedRequests, LeaveNewestFirst) {
    html::queue q;
    std::vector<tool::handle<request>> made;
    for (const char* url : {"a", "b", "c"}) {
        made.push_back(make_request(url));
        q.push(made.back());
    }
    tool::handle<request> r;
    for (const char* url : {"c", "b", "a"}) {
        ASSERT_TRUE(q.pop(r));
        EXPECT_EQ(std::string(r->url.c_str()), url);
    }
    EXPECT_FALSE(q.pop(r));

    // From many threads: every one arrives once; clear releases what is left.
    std::vector<std::thread> threads;
    // The threads use q by reference and are joined before anything is popped. They push 4 x 100 =
    // 400 requests; 150 are taken out below and 250 stay for clear.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&q] {
            for (int i = 0; i < 100; ++i)
                q.push(make_request("x"));
        });
    for (auto& t : threads)
        t.join();
    int popped = 0;
    // The bound is tested before pop, so the loop ends without taking a 151st request.
    while (popped < 150 && q.pop(r))
        ++popped;
    EXPECT_EQ(popped, 150);
    tool::handle<request> kept = make_request("kept");
    q.push(kept);
    // One reference is the local handle's and one the queue's. The fall to 1 after clear shows
    // that clear gives up its references as well as emptying the queue.
    EXPECT_EQ(kept->ref_count(), 2);
    q.clear();
    EXPECT_TRUE(q.is_empty());
    EXPECT_EQ(kept->ref_count(), 1);
}

} // namespace

namespace {

TEST(RequestHandles, AreIdsOfLiveRequestsOnly) {
    using namespace html::pump;
    tool::handle<request> r = make_request("http://h/a");
    request_id id = enter_request(*r);
    EXPECT_GE(id, first_request_id);
    // Entering the same request again returns the same id and takes no further reference, so a
    // single release_request ends the entry.
    EXPECT_EQ(enter_request(*r), id);
    EXPECT_EQ(r->ref_count(), 2); // the table holds one reference
    tool::handle<request> other = make_request("http://h/b");
    request_id other_id = enter_request(*other);
    EXPECT_NE(other_id, id);
    EXPECT_EQ(request_of(id).ptr(), r.ptr());

    // Addresses, unknown and released ids are refused.
    EXPECT_EQ(request_of(request_id(reinterpret_cast<uintptr_t>(r.ptr()))).ptr(), nullptr);
    EXPECT_EQ(request_of(0).ptr(), nullptr);
    EXPECT_TRUE(release_request(id));
    // The id died with the first release. The second finds nothing and must not lower the count
    // again, which stays at r's own 1.
    EXPECT_FALSE(release_request(id));
    EXPECT_EQ(request_of(id).ptr(), nullptr);
    EXPECT_EQ(r->ref_count(), 1);

    // The table keeps a request alive that the host still holds.
    request* held = other.ptr();
    other = nullptr;
    EXPECT_EQ(request_of(other_id).ptr(), held);
    // This drops the last reference, so held must not be followed afterwards.
    EXPECT_TRUE(release_request(other_id));
}

} // namespace
