// Data requests: URL combining, the request record and synchronous requests answered through
// the view.
#include "net/html_request.h"
#include "net/url_combine.h"
#include "tests/support/memory_loader.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CombineUrl, ResolvesAgainstTheBase) {
    struct {
        const char* base;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"file:///C:/doc/index.htm", "../img/a.png", "file:///C:/img/a.png"},
        {"http://h.com/a/b.htm", "img\\a.png", "http://h.com/a/img/a.png"},
        {"http://h.com/a/b.htm", "/x", "http://h.com/x"},
        {"http://h.com/a/b.htm", "https://o.org/y", "https://o.org/y"},
        {"http://h.com/a/b.htm", "data:text/plain,a/../b", "data:text/plain,a/../b"},
        {"http://h.com/a/b.htm", "DATA:,x", "DATA:,x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(html::combine_url(c.base, c.relative).c_str()), c.expected)
            << c.relative;
}

TEST(CombineUrl, ResultPastTheCapacityFails) {
    // "http://h.com/" is 13 bytes: a 2047-byte result fits with its terminating zero.
    std::string fits(html::combined_url_capacity - 1 - 13, 'a');
    EXPECT_EQ(html::combine_url("http://h.com/", fits.c_str()).length(),
              html::combined_url_capacity - 1);
    std::string name = fits + "a";
    EXPECT_EQ(html::combine_url("http://h.com/", name.c_str()).length(), 0);
    // A data URL is not combined, whatever its length.
    std::string data = "data:," + name;
    EXPECT_EQ(html::combine_url("http://h.com/", data.c_str()).length(), int(data.size()));
}

TEST(Request, RecordAndStaticLifetime) {
    html::pump::request embedded("http://h.com/x", html::pump::kind_style_sheet);
    embedded.is_static = true;
    EXPECT_TRUE(embedded.is_valid());
    EXPECT_EQ(embedded.method, uint32_t(html::pump::method_get));
    EXPECT_EQ(embedded.kind, uint32_t(html::pump::kind_style_sheet));
    {
        tool::handle<html::pump::request> held(&embedded);
    } // the count falls to 0: a static request is kept
    EXPECT_TRUE(embedded.is_valid());
    EXPECT_EQ(embedded.ref_count(), 0);
}

// A view whose own loader answers one URL before the recording view's memory loader.
struct answering_view : html::recording_view {
    bool request_data(html::pump::request& r) override {
        if (std::string(r.url.c_str()) != "http://h.com/own")
            return recording_view::request_data(r);
        r.data.push('V');
        return true;
    }
};

TEST(Request, SynchronousRequestsAskOnlyTheView) {
    html::pump::memory_loader loader;
    loader.set("http://h.com/own", "loader");
    loader.set("http://h.com/page.htm", "<p>x</p>");
    tool::handle<answering_view> view(new answering_view());

    tool::handle<html::pump::request> r(new html::pump::request("http://h.com/page.htm", 0));
    EXPECT_FALSE(html::pump::request_data_sync(view.ptr(), *r)); // the view knows nothing
    loader.install(*view);
    EXPECT_TRUE(html::pump::request_data_sync(view.ptr(), *r));
    EXPECT_TRUE(r->synchronous);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->data.head()), size_t(r->data.size())),
              "<p>x</p>");
    EXPECT_EQ(r->status, 200u);
    EXPECT_EQ(view->count_of("request_data"), 2);

    tool::handle<html::pump::request> own(new html::pump::request("http://h.com/own", 1));
    EXPECT_TRUE(html::pump::request_data_sync(view.ptr(), *own));
    EXPECT_EQ(own->data.size(), 1); // the view's answer; the loader is not asked
    EXPECT_EQ(loader.asked.size(), 1);

    tool::handle<html::pump::request> missing(new html::pump::request("http://h.com/none", 1));
    EXPECT_FALSE(html::pump::request_data_sync(view.ptr(), *missing));
    EXPECT_EQ(missing->status, 404u);
    EXPECT_TRUE(missing->data.is_empty());

    // Without a view nothing answers.
    tool::handle<html::pump::request> alone(new html::pump::request("http://h.com/page.htm", 0));
    EXPECT_FALSE(html::pump::request_data_sync(nullptr, *alone));
    loader.uninstall();
    EXPECT_EQ(view->answers, nullptr);
}

} // namespace
