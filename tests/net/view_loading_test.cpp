// A document shown in a loading view: its images and style sheet come over HTTP on the
// loader's workers, wake the view and reach the document when the view drains its queue; a
// remote document may not load local files.
#include "http_server.h"
#include "loader_fixture.h"

#include "dom/html_document.h"
#include "graphics/gool_image.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_net::make_request;
using test_net::server;

struct shown_document {
    explicit shown_document(const std::string& url) : d(new html::document(url.c_str())) {
        view->loads = true;
        d->shown_in = view.ptr();
        view->root = tool::handle<html::block>(d.ptr());
    }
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
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(d.request_image(("/icon?tag=image" + std::to_string(i)).c_str()));
    auto sheet = make_request(s->plain("/text?type=text/css&body=p%7Bcolor:red%7D"),
                              html::pump::kind_style_sheet);
    sheet->requester = tool::handle<html::element>(&d);
    EXPECT_FALSE(page.view->request_data(*sheet));

    // Until the data is handed over the document is busy and counts what is pending.
    EXPECT_TRUE(d.state.has(html::STATE_BUSY));
    EXPECT_TRUE(d.state.has(html::STATE_INCOMPLETE));
    EXPECT_EQ(d.pending_requests, 21);
    EXPECT_EQ(d.pending_style_sheets, 1);

    ASSERT_TRUE(page.view->wait_for_wakes(21));
    EXPECT_EQ(page.view->drain(), 21);
    EXPECT_EQ(d.pending_requests, 0);
    EXPECT_EQ(d.pending_style_sheets, 0);
    EXPECT_FALSE(d.state.has(html::STATE_BUSY));
    EXPECT_FALSE(d.state.has(html::STATE_INCOMPLETE));
    EXPECT_EQ(page.view->count_of("on_requests_complete"), 1);
    EXPECT_EQ(page.view->count_of("restyle_all"), 1);
    int images = 0;
    for (const html::image_entry& entry : d.images) {
        std::string url = entry.url.c_str();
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

} // namespace
