// A page over the HTTP test server in a windowless instance and in a window view: the first
// layout has the page's style sheet that comes late (also one it imports), and lays out
// without one that never comes once the time-out has passed; the images its style sheets name come
// later, on the loader's workers, and until the last of them arrives the document is busy and
// counts them pending, then it is complete.
#include "vantle_dom.h"
#include "vantle_pellik.h"
#include "vantle_window.h"

#include "dom_fixtures.h"

#include "api/api_handles.h"
#include "api/pellik_ctl.h"
#include "dom/html_document.h"
#include "net/http_client.h"
#include "tests/support/http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using test_net::server;

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

HELEMENT first_match(HELEMENT root, const char* selector) {
    HELEMENT found = nullptr;
    auto take = [](HELEMENT e, void* param) -> int {
        *static_cast<HELEMENT*>(param) = e;
        return 1;
    };
    EXPECT_EQ(VantleSelectElements(root, selector, take, &found), RESULT_OK);
    return found;
}

// The instance's control behind its handle.
tool::handle<html::PELLIK_CTL> control_of(HPELLIK instance) {
    return api::instance_table<html::PELLIK_CTL>::get().find(instance);
}

// One turn of the host's timer loop: the instance hands over what has arrived.
void run_posted_work(HPELLIK instance) {
    PellikTimerInput timer{PELLIK_TIMER_POSTED_WORK};
    int handled = -1;
    EXPECT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled), PELLIK_OK);
}

int width_of(HELEMENT e) {
    VantleDomRect r{};
    EXPECT_EQ(VantleGetElementLocation(e, &r, VANTLE_BORDER_BOX | VANTLE_ROOT_RELATIVE), RESULT_OK);
    return r.right - r.left;
}

// A page whose sheet gives the box its width: a late sheet, one that stalls past the time-out.
std::string page_with_sheet(const std::string& sheet_path) {
    return "<html><head><link rel=\"stylesheet\" href=\"" + sheet_path +
           "\"></head><body><div id=box style=\"height:10px\">x</div></body></html>";
}

const char late_sheet[] = "/late?ms=400&type=text/css&body=%23box%7Bwidth:123px%7D";

// A late sheet that imports the late sheet: the import, asked for when the first one is read,
// is waited for too.
const std::string importing_sheet =
    "/late?ms=200&type=text/css&body=" +
    test_net::query_escaped(std::string("@import url(\"") + late_sheet + "\");");

TEST(HttpLoading, TheFirstLayoutHasTheLateSheetInAWindowlessInstance) {
    ASSERT_TRUE(server());
    html::pump::set_connect_timeout(1000);
    for (const std::string& sheet :
         {std::string(late_sheet), importing_sheet, std::string("/stall")}) {
        HPELLIK instance = PellikCreateInstance();
        ASSERT_NE(instance, nullptr);
        std::string url = server()->page(page_with_sheet(sheet));
        ASSERT_EQ(PellikLoadFromFile(instance, wide(url).c_str()), PELLIK_OK) << sheet;
        HELEMENT root = nullptr;
        ASSERT_EQ(PellikGetRootElement(instance, &root), PELLIK_OK);
        HELEMENT box = first_match(root, "#box");
        ASSERT_NE(box, nullptr);
        if (sheet != "/stall")
            EXPECT_EQ(width_of(box), 123) << sheet;
        else
            EXPECT_NE(width_of(box), 123) << "laid out without the sheet that never came";
        EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
    }
    html::pump::set_connect_timeout(20000);
}

// A sheet that a style element imports over HTTP is asked for asynchronously, like a link's:
// one that never comes is still counted pending after the first layout's wait (a fetch made
// while the sheet was read would have ended with nothing), and the page is laid out without it.
TEST(HttpLoading, AStalledImportStaysPendingAfterTheWait) {
    ASSERT_TRUE(server());
    html::pump::set_connect_timeout(1000);
    HPELLIK instance = PellikCreateInstance();
    ASSERT_NE(instance, nullptr);
    tool::handle<html::PELLIK_CTL> ctl = control_of(instance);
    ASSERT_TRUE(ctl);
    std::string url = server()->page("<html><head><style>@import url(\"/stall\");</style></head>"
                                     "<body><div id=box style=\"height:10px\">x</div></body>"
                                     "</html>");
    ASSERT_EQ(PellikLoadFromFile(instance, wide(url).c_str()), PELLIK_OK);
    tool::handle<html::document> d = ctl->doc;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->pending_style_sheets, 1);
    EXPECT_EQ(d->pending_requests, 1);
    EXPECT_TRUE(d->state.has(html::STATE_BUSY));
    HELEMENT root = nullptr;
    ASSERT_EQ(PellikGetRootElement(instance, &root), PELLIK_OK);
    HELEMENT box = first_match(root, "#box");
    ASSERT_NE(box, nullptr);
    EXPECT_GT(width_of(box), 0);
    EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
    html::pump::set_connect_timeout(20000);
}

// A frame's content sheet over HTTP is asked for asynchronously when the frame's document is
// read, and read into that document when it arrives: the box in the frame gets its width then.
TEST(HttpLoading, AFramesContentSheetArrivesLaterAndRestylesItsDocument) {
    ASSERT_TRUE(server());
    HPELLIK instance = PellikCreateInstance();
    ASSERT_NE(instance, nullptr);
    tool::handle<html::PELLIK_CTL> ctl = control_of(instance);
    ASSERT_TRUE(ctl);
    std::string inner =
        server()->page("<html><body><div id=box style=\"height:10px\">x</div></body></html>");
    std::string outer =
        server()->page("<html><body><iframe id=f src=\"" + inner + "\" content-style=\"" +
                       late_sheet + "\"></iframe></body></html>");
    ASSERT_EQ(PellikLoadFromFile(instance, wide(outer).c_str()), PELLIK_OK);
    tool::handle<html::document> d = ctl->doc;
    ASSERT_TRUE(d);
    html::block* frame = d->find_by_id(tool::ustring(u"f"), true);
    ASSERT_NE(frame, nullptr);
    // The frame's document, then its sheet, come through the host's timer loop.
    auto framed = [&]() -> html::document* {
        return frame->child_count() > 0 ? dynamic_cast<html::document*>(frame->children[0].ptr())
                                        : nullptr;
    };
    auto inner_box = [&]() -> html::block* {
        return framed() ? framed()->find_by_id(tool::ustring(u"box"), true) : nullptr;
    };
    // The sheet is counted pending in the frame's document while it is on its way.
    bool seen_pending = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        run_posted_work(instance);
        if (framed() && framed()->pending_style_sheets > 0) seen_pending = true;
        html::block* box = inner_box();
        if (box && width_of(api::handle_of(box)) == 123) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    html::block* box = inner_box();
    ASSERT_NE(box, nullptr) << "the frame's document arrived";
    EXPECT_TRUE(seen_pending);
    EXPECT_EQ(width_of(api::handle_of(box)), 123);
    EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
}

class HttpLoadingInAWindow : public test_support::dom_window_test {};

TEST_F(HttpLoadingInAWindow, TheFirstLayoutHasTheLateSheet) {
    ASSERT_TRUE(server());
    // The wait for the sheet ends at the time-out, which the real clock reaches.
    host_clock_use_real();
    html::pump::set_connect_timeout(1000);
    for (const std::string& sheet :
         {std::string(late_sheet), importing_sheet, std::string("/stall")}) {
        std::string url = server()->page(page_with_sheet(sheet));
        ASSERT_EQ(VantleLoadFile(window, wide(url).c_str()), 1) << sheet;
        HELEMENT box = find("#box");
        ASSERT_NE(box, nullptr);
        if (sheet != "/stall")
            EXPECT_EQ(width_of(box), 123) << sheet;
        else
            EXPECT_NE(width_of(box), 123);
    }
    html::pump::set_connect_timeout(20000);
}

// Images the document asks for over HTTP come later, on the loader's workers: the document
// counts them pending and is busy until the last arrives, newest first, through the host's
// timer loop.
TEST(HttpLoading, ImagesComeLaterAndTheDocumentIsBusyUntilTheLast) {
    ASSERT_TRUE(server());
    HPELLIK instance = PellikCreateInstance();
    ASSERT_NE(instance, nullptr);
    tool::handle<html::PELLIK_CTL> ctl = control_of(instance);
    ASSERT_TRUE(ctl);
    const std::string markup = "<html><body><p>page</p></body></html>";
    std::u16string base = wide(server()->plain("/page.htm"));
    ASSERT_EQ(PellikLoadFromBytes(instance, base.c_str(),
                                  reinterpret_cast<const uint8_t*>(markup.data()),
                                  unsigned(markup.size())),
              PELLIK_OK);
    tool::handle<html::document> d = ctl->doc;
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->state.has(html::STATE_BUSY));
    for (int ms : {300, 600, 900})
        EXPECT_FALSE(
            d->request_image(("/late?type=image/png&body=x&ms=" + std::to_string(ms)).c_str()));
    // The images are on their way: the document is busy and counts them.
    EXPECT_EQ(d->pending_requests, 3);
    EXPECT_TRUE(d->state.has(html::STATE_BUSY));
    EXPECT_TRUE(d->state.has(html::STATE_INCOMPLETE));

    // The host's timer loop hands the arrived requests over; the last one ends the states.
    std::vector<int> seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (d->pending_requests > 0 && std::chrono::steady_clock::now() < deadline) {
        run_posted_work(instance);
        if (seen.empty() || seen.back() != d->pending_requests) {
            seen.push_back(d->pending_requests);
            EXPECT_EQ(d->state.has(html::STATE_BUSY), d->pending_requests > 0)
                << d->pending_requests;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(d->pending_requests, 0);
    EXPECT_FALSE(d->state.has(html::STATE_BUSY));
    EXPECT_FALSE(d->state.has(html::STATE_INCOMPLETE));
    EXPECT_EQ(seen.back(), 0);
    int arrived = 0;
    for (const html::image_entry& entry : d->images)
        if (std::string(entry.url.c_str()).find("/late?") != std::string::npos) ++arrived;
    EXPECT_EQ(arrived, 3);
    EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
}

// A page with a late sheet and a late image element: the first layout has the sheet, the image
// element is busy until its data arrive, then the image is decoded, and the document's
// requests complete with the last of them.
std::string page_with_late_image() {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='5'>"
                            "<rect width='7' height='5' fill='red'/></svg>";
    return "<html><head><link rel=\"stylesheet\" href=\"" + std::string(late_sheet) +
           "\"></head><body><img id=pic src=\"/late?ms=700&amp;type=image/svg%2Bxml&amp;body=" +
           test_net::query_escaped(svg) +
           "\"><div id=box style=\"height:10px\">x</div></body></html>";
}

bool is_busy(HELEMENT e) {
    unsigned int state = 0;
    EXPECT_EQ(VantleGetElementState(e, &state), RESULT_OK);
    return (state & VANTLE_STATE_BUSY) != 0;
}

// Runs the pump until the document has nothing pending (20 s at most); the image element is
// busy exactly while the document counts a request pending.
template <class Pump>
void wait_for_the_image(html::document* d, HELEMENT pic, Pump pump) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (d->pending_requests > 0 && std::chrono::steady_clock::now() < deadline) {
        pump();
        EXPECT_EQ(is_busy(pic), d->pending_requests > 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(d->pending_requests, 0);
    EXPECT_FALSE(is_busy(pic));
    EXPECT_FALSE(d->state.has(html::STATE_BUSY));
    // The image arrived and was decoded into the document's entry for its URL.
    bool decoded = false;
    for (const html::image_entry& entry : d->images)
        if (std::string(entry.url.c_str()).find("/late?ms=700") != std::string::npos)
            decoded = entry.image && entry.image->is_valid();
    EXPECT_TRUE(decoded);
}

TEST(HttpLoading, AnImageElementIsBusyUntilItsDataArriveInAWindowlessInstance) {
    ASSERT_TRUE(server());
    HPELLIK instance = PellikCreateInstance();
    ASSERT_NE(instance, nullptr);
    tool::handle<html::PELLIK_CTL> ctl = control_of(instance);
    ASSERT_TRUE(ctl);
    std::string url = server()->page(page_with_late_image());
    ASSERT_EQ(PellikLoadFromFile(instance, wide(url).c_str()), PELLIK_OK);
    HELEMENT root = nullptr;
    ASSERT_EQ(PellikGetRootElement(instance, &root), PELLIK_OK);
    HELEMENT pic = first_match(root, "#pic");
    HELEMENT box = first_match(root, "#box");
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(box, nullptr);
    tool::handle<html::document> d = ctl->doc;
    ASSERT_TRUE(d);
    EXPECT_EQ(width_of(box), 123) << "the first layout waited for the sheet";
    EXPECT_TRUE(is_busy(pic));
    EXPECT_EQ(d->pending_requests, 1);
    wait_for_the_image(d.ptr(), pic, [&] { run_posted_work(instance); });
    EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
}

TEST_F(HttpLoadingInAWindow, AnImageElementIsBusyUntilItsDataArrive) {
    ASSERT_TRUE(server());
    host_clock_use_real();
    std::string url = server()->page(page_with_late_image());
    ASSERT_EQ(VantleLoadFile(window, wide(url).c_str()), 1);
    HELEMENT pic = find("#pic");
    HELEMENT box = find("#box");
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(box, nullptr);
    html::layout_view* v = html::layout_view::get(window);
    ASSERT_NE(v, nullptr);
    tool::handle<html::document> d = v->doc;
    ASSERT_TRUE(d);
    EXPECT_EQ(width_of(box), 123);
    EXPECT_TRUE(is_busy(pic));
    EXPECT_EQ(d->pending_requests, 1);
    wait_for_the_image(d.ptr(), pic, [&] { host_run_for(10); });
}

} // namespace
