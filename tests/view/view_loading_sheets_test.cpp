// The first layout of a document waits for its style sheets: until they are delivered, no
// longer than the connection time-out on the platform clock, and not at all while every
// pending sheet waits on the host; a sheet that comes late restyles the document.
#include "tests/view/view_loading_fixtures.h"

#include "css/html_style.h"
#include "net/http_client.h"
#include "platform/host/host_clock.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using view_loading_test::find_tag;
using view_loading_test::load_text;
using view_loading_test::loading_view;

const char page[] = "<html><head><link rel=stylesheet href='late.css'></head>"
                    "<body><p>Styled</p></body></html>";
const char sheet_url[] = "file:///sheets/late.css";
const char sheet[] = "p { color: #0000FF }";
// Colors keep red in the lowest byte and blue in the third, so the CSS value #0000FF is compared
// as 0x00FF0000.
constexpr uint32_t blue = 0x00FF0000u;

// The manual clock for one test, the real one again afterwards.
struct manual_clock {
    // The manual clock moves when a test advances it, so equal tick counts before and after a load
    // mean that no platform time was spent.
    manual_clock() { host_clock_use_manual(0, 1000); }
    ~manual_clock() { host_clock_use_real(); }
};

// Gives the request the text of the sheet without its terminating zero, replacing data it may
// already have.
void fill(html::pump::request& r) {
    r.data.clear();
    r.data.append(reinterpret_cast<const uint8_t*>(sheet), int(sizeof(sheet) - 1));
}

// Finds the first recorded call that begins with the prefix, or -1. Two such indexes tell which
// call came first.
int position_of(const html::recording_view& v, const char* prefix) {
    for (int i = 0; i < v.calls.size(); ++i)
        if (v.calls[i].starts_with(prefix)) return i;
    return -1;
}

uint32_t paragraph_color(loading_view& v) {
    html::block* p = find_tag(v.doc.ptr(), html::tag_p);
    return p ? p->get_style(&v)->chars.color : 0xFFFFFFFFu;
}

TEST(ViewLoadingSheets, AnAsynchronousSheetIsDeliveredBeforeTheFirstLayout) {
    manual_clock clock;
    tool::handle<loading_view> v(new loading_view());
    v->held_urls.push(tool::string(sheet_url));
    std::thread worker;
    // The view calls this during the load, when it holds the request back. The thread is kept
    // outside the callback so that the test can join it.
    v->on_held = [&](const tool::handle<html::pump::request>& r) {
        html::view* target = v.ptr();
        // The request handle is copied into the thread, but the view is a plain pointer. It stays
        // valid because the thread is joined before the view's handle goes away.
        worker = std::thread([target, r] {
            Sleep(20);
            fill(*r);
            // The data must be in place before the request is reported as done.
            target->request_done(r);
        });
    };
    uint32_t start = GetTickCount();
    EXPECT_TRUE(load_text(*v, "file:///sheets/page.htm", page));
    worker.join();
    ASSERT_EQ(v->held.size(), 1);
    EXPECT_EQ(GetTickCount(), start);
    int restyled = position_of(*v, "restyle_all");
    int repainted = view_loading_test::line_index(*v, "refresh");
    ASSERT_GE(restyled, 0);
    // Restyling ahead of the first repaint means the page was first shown with the sheet applied.
    EXPECT_LT(restyled, repainted);
    EXPECT_EQ(v->doc->pending_style_sheets, 0);
    EXPECT_EQ(v->doc->pending_requests, 0);
    EXPECT_EQ(v->count_of("on_requests_complete"), 1);
    EXPECT_EQ(paragraph_color(*v), blue);
    v->shutdown();
}

TEST(ViewLoadingSheets, ASheetThatNeverComesEndsTheWaitAtTheTimeOutAndRestylesLater) {
    manual_clock clock;
    tool::handle<loading_view> v(new loading_view());
    v->held_urls.push(tool::string(sheet_url));
    std::atomic<bool> loaded{false};
    // Without this thread the manual clock would stand still and the time-out would not be
    // reached. It adds 250 ms a round until the load has returned.
    std::thread ticking([&] {
        while (!loaded.load()) {
            host_clock_advance(250);
            Sleep(1);
        }
    });
    uint32_t start = GetTickCount();
    bool answer = load_text(*v, "file:///sheets/page.htm", page);
    uint32_t waited = GetTickCount() - start;
    // The flag has to be set before the join, or the thread would go on looping.
    loaded = true;
    ticking.join();
    EXPECT_TRUE(answer);
    EXPECT_GE(waited, html::pump::connect_timeout());
    ASSERT_EQ(v->held.size(), 1);
    EXPECT_EQ(v->count_of("restyle_all"), 0);
    EXPECT_GE(view_loading_test::line_index(*v, "refresh"), 0);
    // The time-out ended the wait but not the request, which still counts as pending.
    EXPECT_EQ(v->doc->pending_style_sheets, 1);
    EXPECT_NE(paragraph_color(*v), blue);

    fill(*v->held[0]);
    // The delivery is posted, so the queue is drained before the results are read.
    v->request_done(v->held[0]);
    v->drain_posted();
    EXPECT_EQ(v->count_of("restyle_all"), 1);
    EXPECT_EQ(v->doc->pending_style_sheets, 0);
    EXPECT_EQ(v->count_of("on_requests_complete"), 1);
    v->shutdown();
}

TEST(ViewLoadingSheets, SheetsTheHostAnswersLaterDoNotHoldTheLayout) {
    manual_clock clock;
    tool::handle<loading_view> v(new loading_view());
    v->held_urls.push(tool::string(sheet_url));
    // The one pending sheet now counts as waiting on the host as well, so the load returns with
    // the clock unmoved and the page unstyled.
    v->held_by_host = true;
    uint32_t start = GetTickCount();
    EXPECT_TRUE(load_text(*v, "file:///sheets/page.htm", page));
    EXPECT_EQ(GetTickCount(), start);
    ASSERT_EQ(v->held.size(), 1);
    EXPECT_EQ(v->doc->host_style_sheets, 1);
    EXPECT_EQ(v->count_of("restyle_all"), 0);

    fill(*v->held[0]);
    v->request_done(v->held[0]);
    v->drain_posted();
    EXPECT_EQ(v->count_of("restyle_all"), 1);
    EXPECT_EQ(v->doc->pending_style_sheets, 0);
    EXPECT_EQ(v->doc->host_style_sheets, 0);
    v->shutdown();
}

} // namespace
