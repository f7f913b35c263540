// A document shown in a loading view: its images and style sheet come over HTTP on the
// loader's workers, wake the view and reach the document when the view drains its queue; a
// remote document may not load local files.
#include "loader_fixture.h"
#include "tests/support/http_server.h"

#include "dom/html_document.h"
#include "graphics/gool_image.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using test_net::make_request;
using test_net::server;
using test_net::text_of;

// Shows documents in a recording view that loads, and follows requests from queueing to delivery.
// shown_document links a document and a view in both directions and undoes the links when it goes.
// Finished requests enter the view's queue from other threads, each with a wake, and reach the
// document only when the test's thread drains the queue, so a test waits for the wakes before it
// drains or pops. The last two tests use the same view through its loader and queue base types.
struct shown_document {
    explicit shown_document(const std::string& url) : d(new html::document(url.c_str())) {
        view->loads = true;
        d->shown_in = view.ptr();
        view->root = tool::handle<html::block>(d.ptr());
    }
    // The loader is stopped first, while the document and view are still linked. The view's root
    // is a counted handle and would keep the document alive beyond d, so it is cleared before the
    // members are destroyed.
    ~shown_document() {
        view->stop();
        view->root = tool::handle<html::block>();
        d->shown_in = nullptr;
    }
    tool::handle<html::recording_view> view{new html::recording_view()};
    tool::handle<html::document> d;
};

std::string tag_of(gool::image* picture) {
    if (!picture || picture->data.size() < 22) return "<none>";
    return std::string(reinterpret_cast<const char*>(picture->data.head()) + 22,
                       size_t(picture->data.size() - 22));
}

TEST(ViewLoading, ADocumentOverHttpGetsEveryImageAndItsSheet) {
    auto* s = server();
    ASSERT_TRUE(s);
    shown_document page(s->plain("/page.htm"));
    html::document& d = *page.d;
    // A different tag in each URL makes it visible later if a picture lands in another picture's
    // entry. The calls return false because the images are not there yet.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(d.request_image(("/icon?tag=image" + std::to_string(i)).c_str()));
    auto sheet = make_request(s->plain("/text?type=text/css&body=p%7Bcolor:red%7D"),
                              html::pump::kind_style_sheet);
    // This request goes to the view directly and not through a call on the document, so the
    // document has to be named as its requester.
    sheet->requester = tool::handle<html::element>(&d);
    EXPECT_FALSE(page.view->request_data(*sheet));

    // Until the data is handed over the document is busy and counts what is pending.
    EXPECT_TRUE(d.state.has(html::STATE_BUSY));
    EXPECT_TRUE(d.state.has(html::STATE_INCOMPLETE));
    // 20 images and the sheet; the sheet is counted here and again among the style sheets. Workers
    // may already have finished some requests, but the counts do not fall before drain.
    EXPECT_EQ(d.pending_requests, 21);
    EXPECT_EQ(d.pending_style_sheets, 1);

    // Each finished request gives one wake, so after 21 wakes all of them are in the queue and a
    // single drain takes them.
    ASSERT_TRUE(page.view->wait_for_wakes(21));
    EXPECT_EQ(page.view->drain(), 21);
    EXPECT_EQ(d.pending_requests, 0);
    EXPECT_EQ(d.pending_style_sheets, 0);
    EXPECT_FALSE(d.state.has(html::STATE_BUSY));
    EXPECT_FALSE(d.state.has(html::STATE_INCOMPLETE));
    // Completion and restyling happen once for the whole batch, not once per request.
    EXPECT_EQ(page.view->count_of("on_requests_complete"), 1);
    EXPECT_EQ(page.view->count_of("restyle_all"), 1);
    int images = 0;
    for (const html::image_entry& entry : d.images) {
        std::string url = entry.url.c_str();
        // Entries without a tag are not among the 20 requested above. For the others the text
        // after "tag=", 4 characters long, is what the picture itself must carry:
        // "/icon?tag=image7" must hold image7.
        if (url.find("tag=") == std::string::npos) continue;
        std::string tag = url.substr(url.find("tag=") + 4);
        EXPECT_EQ(tag_of(entry.image.ptr()), tag) << url;
        ++images;
    }
    EXPECT_EQ(images, 20);
    EXPECT_EQ(sheet->status, 200u);
}

TEST(ViewLoading, ARemoteDocumentLoadsNoLocalFile) {
    auto* s = server();
    ASSERT_TRUE(s);
    // None of the rows delivers data, so the status has to tell a refusal from an ordinary
    // failure. A document that is itself file: or res: may ask for such URLs, and its rows must
    // end with a status other than ERROR_ACCESS_DENIED.
    struct {
        std::string document;
        const char* url;
        bool refused;
    } cases[] = {
        {s->plain("/page.htm"), "file:///etc/hostname", true},
        {s->plain("/page.htm"), "res:MASTER-CSS", true},
        {s->plain("/page.htm"), "vantle:x", true},
        {"file:///tmp/page.htm", "file:///no/such/file", false},
        {"res:page.htm", "res:MASTER-CSS", false},
    };
    for (const auto& c : cases) {
        shown_document page(c.document);
        auto r = make_request(c.url, html::pump::kind_image);
        r->requester = tool::handle<html::element>(page.d.ptr());
        EXPECT_FALSE(page.view->request_data(*r)) << c.url;
        EXPECT_EQ(r->status == ERROR_ACCESS_DENIED, c.refused) << c.document << " " << c.url;
        EXPECT_TRUE(r->data.is_empty());
    }
}

// Code that holds only a view reaches the view's loader and its finished-request queue
// through it; requests finished on other threads leave the queue newest first, each with a
// wake, and the view releases what it still holds when it goes.
TEST(ViewLoading, AViewIsItsOwnLoaderAndQueue) {
    tool::handle<html::recording_view> shown(new html::recording_view());
    html::view& v = *shown;
    // Both references are the same object as v, so what is done through the loader shows up in the
    // queue.
    html::pump::loader& loader = v;
    html::queue& queue = v;

    auto hello = make_request("data:,Hello");
    EXPECT_TRUE(v.load_data(*hello, true));
    EXPECT_EQ(text_of(*hello), "Hello");

    std::vector<tool::handle<html::pump::request>> finished;
    for (const char* url : {"data:,A", "data:,B", "data:,C"}) {
        finished.push_back(make_request(url));
        // Joining inside the loop fixes the finishing order as A, B, C. It also keeps
        // finished.back() valid for the worker, since the next push_back may move the vector's
        // storage.
        std::thread worker([&] { loader.request_done(finished.back()); });
        worker.join();
    }
    // Three wakes for three finished requests: the data: URL loaded directly above caused none.
    EXPECT_EQ(shown->wakes(), 3);
    tool::handle<html::pump::request> out;
    // Walking the vector backwards gives C, B, A, the order in which the queue returns them.
    for (auto r = finished.rbegin(); r != finished.rend(); ++r) {
        ASSERT_TRUE(queue.pop(out));
        EXPECT_EQ(out.ptr(), r->ptr()) << (*r)->url.c_str();
    }
    EXPECT_FALSE(queue.pop(out));
    EXPECT_TRUE(queue.is_empty());

    auto left = make_request("data:,left");
    loader.request_done(left);
    EXPECT_FALSE(queue.is_empty());
    EXPECT_EQ(left->ref_count(), 2);
    // This gives up the test's only handle to the view, so v, loader and queue must not be used
    // after it. The count of 1 shows that the view's queue let go of the request it still held.
    shown.release();
    EXPECT_EQ(left->ref_count(), 1);
}

TEST(ViewLoading, AnHttpRequestQueuedThroughTheViewArrivesInItsQueue) {
    auto* s = server();
    ASSERT_TRUE(s);
    tool::handle<html::recording_view> shown(new html::recording_view());
    html::view& v = *shown;
    html::pump::loader& loader = v;
    html::queue& queue = v;

    auto r = make_request(s->plain("/text?type=text/plain&body=hi"));
    loader.queue_request(*r);
    EXPECT_TRUE(loader.is_active());
    // The wake tells that the request is already in the queue, so one pop is enough, without a
    // retry.
    ASSERT_TRUE(shown->wait_for_wakes(1));
    tool::handle<html::pump::request> out;
    ASSERT_TRUE(queue.pop(out));
    // The queue returns the request that was queued and not a copy, so the answer can be read
    // through r.
    EXPECT_EQ(out.ptr(), r.ptr());
    EXPECT_EQ(r->status, 200u);
    EXPECT_EQ(text_of(*r), "hi");
    EXPECT_FALSE(queue.pop(out));
    loader.stop();
    EXPECT_FALSE(loader.is_active());
}

} // namespace
