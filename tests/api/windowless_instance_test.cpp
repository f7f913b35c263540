// Windowless instances through the exports: loading, painting onto 32- and 24-bit bitmaps, the
// host's notifications and answers, and every export refusing bad instances and arguments.
#include "vantle_pellik.h"
#include "vantle_window.h"

#include "graphics/gool_dib.h"
#include "graphics/image_limits.h"
#include "platform/gdi32/gdi32.h"
#include "platform/host/host_clock.h"
#include "platform/host/host_resources.h"
#include "platform/kernel32/kernel32_module.h"
#include "platform/kernel32/kernel32_resource.h"
#include "tests/support/engine_environment.h"
#include "tests/support/golden_images.h"
#include "tests/support/png_io.h"
#include "windowless_record_layout.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern "C" int windowless_host_program(void);
extern "C" int windowless_record_layouts(size_t* out, int capacity);

namespace {

// The engine attached as the shared library's load attaches it: the master style sheet and the
// parsers of style attributes are in place.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A host: writes every notification down and answers load requests as a test asks.
struct host {
    struct notice {
        uint32_t code;
        std::vector<int64_t> fields;
        std::string text;
    };
    std::vector<notice> notices;
    // Asked for each load-data notification; answers the callback's result.
    std::function<int(PellikLoadDataNotification&)> on_load;
    // Asked for each behaviour notification.
    std::function<void(PellikAttachBehaviorNotification&)> on_behavior;
    HPELLIK instance = nullptr;

    int count(uint32_t code) const {
        int n = 0;
        for (const notice& x : notices)
            if (x.code == code) ++n;
        return n;
    }
    const notice* last(uint32_t code) const {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
};

std::string narrow(const VANTLE_UTF16* text) {
    std::string out;
    for (; text && *text; ++text)
        out += char(*text);
    return out;
}

int VANTLE_API host_callback(HPELLIK instance, void* record) {
    void* tag = nullptr;
    if (PellikGetTag(instance, &tag) != PELLIK_OK || !tag) return 0;
    host& h = *static_cast<host*>(tag);
    uint32_t code = static_cast<PellikNotification*>(record)->code;
    host::notice n{code, {}, {}};
    int answer = 0;
    switch (code) {
    case PELLIK_LOAD_DATA: {
        auto& r = *static_cast<PellikLoadDataNotification*>(record);
        n.text = narrow(r.url);
        n.fields = {int64_t(r.data_type), int64_t(reinterpret_cast<uintptr_t>(r.request))};
        if (h.on_load) answer = h.on_load(r);
        break;
    }
    case PELLIK_DATA_LOADED: {
        auto& r = *static_cast<PellikDataLoadedNotification*>(record);
        n.text = narrow(r.url);
        n.fields = {int64_t(r.data_type), int64_t(r.data_size)};
        break;
    }
    case PELLIK_ATTACH_BEHAVIOR: {
        auto& r = *static_cast<PellikAttachBehaviorNotification*>(record);
        n.text = r.behavior_name ? r.behavior_name : "";
        n.fields = {int64_t(reinterpret_cast<uintptr_t>(r.element))};
        if (h.on_behavior) h.on_behavior(r);
        break;
    }
    case PELLIK_INVALIDATE_RECT: {
        auto& r = *static_cast<PellikInvalidateRectNotification*>(record);
        n.fields = {r.area.left, r.area.top, r.area.right, r.area.bottom};
        break;
    }
    case PELLIK_SET_TIMER: {
        auto& r = *static_cast<PellikSetTimerNotification*>(record);
        n.fields = {r.timer_id, r.elapse};
        break;
    }
    case PELLIK_SET_CURSOR:
        n.fields = {static_cast<PellikSetCursorNotification*>(record)->cursor_id};
        break;
    default:
        break;
    }
    h.notices.push_back(n);
    return answer;
}

// An opaque colour as a 32-bit section holds it in premultiplied form: each channel times 255,
// shifted down by 8, as the engine premultiplies.
constexpr uint32_t premultiplied(uint32_t rgb) {
    return (((rgb >> 16 & 0xFF) * 255 >> 8) << 16) | (((rgb >> 8 & 0xFF) * 255 >> 8) << 8) |
           ((rgb & 0xFF) * 255 >> 8);
}

// The order of a section's rows in memory.
enum class rows { bottom_up, top_down };

// A 32- or 24-bit DIB section and its pixels.
struct bitmap {
    bitmap(int w, int h, int bits, rows order = rows::bottom_up)
        : width(w), height(h), depth(bits), top_down(order == rows::top_down) {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = top_down ? -h : h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(bits);
        info.bmiHeader.biCompression = BI_RGB;
        handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        stride = (w * (bits / 8) + 3) & ~3;
    }
    ~bitmap() {
        if (handle) DeleteObject(handle);
    }
    bitmap(const bitmap&) = delete;
    bitmap& operator=(const bitmap&) = delete;

    // The bytes of the pixel at (x, y) from the top: blue, green, red (and the fourth byte).
    const uint8_t* at(int x, int y) const {
        int line = top_down ? y : height - 1 - y;
        return static_cast<const uint8_t*>(pixels) + line * stride + x * (depth / 8);
    }
    uint32_t rgb(int x, int y) const {
        const uint8_t* p = at(x, y);
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
    // Written for a person to look at (32-bit pixels only).
    void write(const std::string& name) const {
        const uint8_t* top = at(0, 0);
        EXPECT_TRUE(test_support::write_png(test_support::output_path(name), width, height, top,
                                            top_down ? stride : -stride,
                                            test_support::png_alpha::keep));
    }

    int width, height, depth, stride;
    bool top_down;
    HBITMAP handle = nullptr;
    void* pixels = nullptr;
};

class Windowless : public ::testing::Test {
protected:
    void SetUp() override {
        instance = PellikCreateInstance();
        ASSERT_NE(instance, nullptr);
        the_host.instance = instance;
        ASSERT_EQ(PellikSetTag(instance, &the_host), PELLIK_OK);
        ASSERT_EQ(PellikSetCallback(instance, host_callback), PELLIK_OK);
    }
    void TearDown() override {
        if (instance) {
            EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
        }
    }

    int load(const std::string& markup, const char* url = "file:///windowless/page.htm") {
        std::u16string base = wide(url);
        return PellikLoadFromBytes(instance, base.c_str(),
                                   reinterpret_cast<const uint8_t*>(markup.data()),
                                   unsigned(markup.size()));
    }
    // Answers the instance's timers the way a host's timer loop would, up to a bound.
    void answer_posted_work() {
        for (int round = 0; round < 8; ++round) {
            bool armed = false;
            for (const host::notice& n : the_host.notices)
                if (n.code == PELLIK_SET_TIMER && n.fields[0] == PELLIK_TIMER_POSTED_WORK &&
                    n.fields[1] != 0)
                    armed = true;
            if (!armed) return;
            the_host.notices.clear();
            PellikTimerInput timer{PELLIK_TIMER_POSTED_WORK};
            int handled = -1;
            ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled),
                      PELLIK_OK);
        }
    }

public:
    host the_host;
    HPELLIK instance = nullptr;
};

const char page[] =
    "<html><body style='margin:0; background:#00ff00; font-family:\"Vantle Test Box\"; "
    "font-size:16px'>"
    "<div style='margin:10px; width:100px; height:40px; border:4px solid #ff0000'>"
    "Ink</div></body></html>";

TEST_F(Windowless, PaintsOntoA32BitSectionInPremultipliedAlpha) {
    ASSERT_EQ(load(page), PELLIK_OK);
    bitmap target(200, 100, 32);
    ASSERT_NE(target.handle, nullptr);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 200, 100), PELLIK_OK);
    target.write("windowless_page_32.png");
    EXPECT_EQ(target.rgb(190, 90), premultiplied(0x00FF00)) << "background";
    EXPECT_EQ(target.alpha(190, 90), 255);
    EXPECT_EQ(target.rgb(11, 11), premultiplied(0xFF0000)) << "border";
    // The test face's glyphs are solid boxes in the text colour (black).
    int ink = 0;
    for (int y = 14; y < 40; ++y)
        for (int x = 14; x < 60; ++x)
            if (target.rgb(x, y) == 0 && target.alpha(x, y) == 255) ++ink;
    EXPECT_GT(ink, 20) << "text ink";
}

// Both row orders of both depths: a band at the top and a block lower down land on their own
// rows; 32-bit sections get premultiplied alpha, 0 where the page is transparent.
TEST_F(Windowless, PaintsOntoSectionsInEitherRowOrder) {
    ASSERT_EQ(load("<html style='background:transparent'><body style='margin:0'>"
                   "<div style='height:10px; background:#ff0000'></div>"
                   "<div style='margin-top:20px; width:20px; height:10px; background:#0000ff'>"
                   "</div></body></html>"),
              PELLIK_OK);
    const struct {
        int depth;
        rows order;
        const char* picture;
    } cases[] = {
        {32, rows::bottom_up, "windowless_rows_32_bottom_up.png"},
        {32, rows::top_down, "windowless_rows_32_top_down.png"},
        {24, rows::bottom_up, nullptr},
        {24, rows::top_down, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.depth << " bits, top-down " << (c.order == rows::top_down));
        bitmap target(60, 50, c.depth, c.order);
        ASSERT_NE(target.handle, nullptr);
        ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 60, 50), PELLIK_OK);
        if (c.picture) target.write(c.picture);
        bool alpha = c.depth == 32;
        EXPECT_EQ(target.rgb(30, 5), alpha ? premultiplied(0xFF0000) : 0xFF0000u) << "top band";
        EXPECT_EQ(target.rgb(10, 35), alpha ? premultiplied(0x0000FF) : 0x0000FFu) << "block";
        EXPECT_NE(target.rgb(30, 35), target.rgb(10, 35)) << "right of the block";
        EXPECT_NE(target.rgb(30, 45), target.rgb(30, 5)) << "below everything";
        if (!alpha) continue;
        EXPECT_EQ(target.alpha(30, 5), 255);
        EXPECT_EQ(target.alpha(10, 35), 255);
        EXPECT_EQ(target.alpha(30, 45), 0);
        EXPECT_EQ(target.rgb(30, 45), 0u);
    }
}

// A host repainting a part of a 32-bit section keeps the rest of it as the last frame left it:
// only the area painted is premultiplied again.
TEST_F(Windowless, RepaintingAnAreaLeavesTheRestOfTheSection) {
    ASSERT_EQ(load(page), PELLIK_OK);
    for (rows order : {rows::bottom_up, rows::top_down}) {
        SCOPED_TRACE(order == rows::top_down ? "top-down" : "bottom-up");
        bitmap target(200, 100, 32, order);
        ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 200, 100), PELLIK_OK);
        ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 50, 30), PELLIK_OK);
        EXPECT_EQ(target.rgb(190, 90), premultiplied(0x00FF00)) << "outside the area";
        EXPECT_EQ(target.alpha(190, 90), 255);
        EXPECT_EQ(target.rgb(11, 11), premultiplied(0xFF0000)) << "inside the area";
        EXPECT_EQ(target.alpha(11, 11), 255);
    }
}

TEST_F(Windowless, PaintsOntoA24BitSection) {
    ASSERT_EQ(load(page), PELLIK_OK);
    bitmap target(200, 100, 24);
    ASSERT_NE(target.handle, nullptr);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 200, 100), PELLIK_OK);
    EXPECT_EQ(target.rgb(190, 90), 0x00FF00u);
    EXPECT_EQ(target.rgb(11, 11), 0xFF0000u);
    int ink = 0;
    for (int y = 14; y < 40; ++y)
        for (int x = 14; x < 60; ++x)
            if (target.rgb(x, y) == 0) ++ink;
    EXPECT_GT(ink, 20);
}

TEST_F(Windowless, ATransparentPageEndsWithAlphaZero) {
    ASSERT_EQ(load("<html style='background:transparent'><body style='margin:0'>"
                   "<div style='width:20px; height:20px; background:#0000ff'></div>"
                   "</body></html>"),
              PELLIK_OK);
    bitmap target(60, 40, 32);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 60, 40), PELLIK_OK);
    target.write("windowless_transparent_32.png");
    EXPECT_EQ(target.rgb(50, 30), 0u);
    EXPECT_EQ(target.alpha(50, 30), 0);
    EXPECT_EQ(target.rgb(5, 5), premultiplied(0x0000FF));
    EXPECT_EQ(target.alpha(5, 5), 255);
}

TEST_F(Windowless, RendersOntoADeviceContextAtItsOffset) {
    ASSERT_EQ(load(page), PELLIK_OK);
    bitmap target(240, 140, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ saved = SelectObject(dc, target.handle);
    ASSERT_EQ(PellikRender(instance, dc, 20, 30, 200, 100), PELLIK_OK);
    SelectObject(dc, saved);
    DeleteDC(dc);
    EXPECT_EQ(target.rgb(20 + 190, 30 + 90), 0x00FF00u);
    EXPECT_EQ(target.rgb(20 + 11, 30 + 11), 0xFF0000u);
    EXPECT_EQ(target.rgb(20 + 9, 30 + 11), 0x00FF00u) << "left of the border";
    EXPECT_EQ(target.rgb(5, 5), 0u) << "nothing painted outside the view";
}

TEST_F(Windowless, ReplaceSizesTheViewAndAsksForRepaints) {
    ASSERT_EQ(load(page), PELLIK_OK);
    the_host.notices.clear();
    ASSERT_EQ(PellikReplace(instance, nullptr, 0, 0, 300, 120), PELLIK_OK);
    int width = 0, height = 0;
    ASSERT_EQ(PellikGetDocumentMinWidth(instance, &width), PELLIK_OK);
    EXPECT_GE(width, 128) << "the div's 100px, borders and margins";
    ASSERT_EQ(PellikGetDocumentMinHeight(instance, &height), PELLIK_OK);
    EXPECT_GE(height, 68);
    HELEMENT root = nullptr;
    ASSERT_EQ(PellikGetRootElement(instance, &root), PELLIK_OK);
    EXPECT_NE(root, nullptr);
    HELEMENT under = nullptr;
    ASSERT_EQ(PellikFindElement(instance, 30, 30, &under), PELLIK_OK);
    EXPECT_NE(under, nullptr);
    // A full load repaints the whole client area, right and bottom exclusive.
    ASSERT_EQ(load(page), PELLIK_OK);
    const host::notice* area = the_host.last(PELLIK_INVALIDATE_RECT);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->fields, (std::vector<int64_t>{0, 0, 300, 120}));
}

TEST_F(Windowless, MediaTypeChoosesTheRules) {
    ASSERT_EQ(load("<html><head><style>"
                   "body { margin:0; background:#ff0000 }"
                   "@media print { body { background:#0000ff } }"
                   "</style></head><body></body></html>"),
              PELLIK_OK);
    bitmap target(20, 20, 24);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
    EXPECT_EQ(target.rgb(10, 10), 0xFF0000u);
    std::u16string print = u"print";
    ASSERT_EQ(PellikSetMediaType(instance, print.c_str()), PELLIK_OK);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
    EXPECT_EQ(target.rgb(10, 10), 0x0000FFu);
    std::u16string both = u" screen , print ";
    ASSERT_EQ(PellikSetMediaType(instance, both.c_str()), PELLIK_OK);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
    EXPECT_EQ(target.rgb(10, 10), 0x0000FFu);
    std::u16string screen = u"screen";
    ASSERT_EQ(PellikSetMediaType(instance, screen.c_str()), PELLIK_OK);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
    EXPECT_EQ(target.rgb(10, 10), 0xFF0000u);
}

// The style sheet of the page comes from the host: with the data in the record, through
// PellikSetDataReady, later through PellikSetDataReadyAsync, or from the engine's own loading.
TEST_F(Windowless, TheHostAnswersDataRequests) {
    static const char sheet[] = "body { background:#0000ff }";
    const std::string linked = "<html><head><link rel='stylesheet' href='s.css'></head>"
                               "<body style='margin:0'></body></html>";
    struct answer_case {
        const char* name;
        std::function<int(Windowless&, PellikLoadDataNotification&)> answer;
    };
    std::vector<void*> later;
    const answer_case cases[] = {
        {"out data",
         [](Windowless&, PellikLoadDataNotification& r) {
             r.out_data = reinterpret_cast<const uint8_t*>(sheet);
             r.out_data_size = unsigned(std::strlen(sheet));
             return 0;
         }},
        {"data ready",
         [](Windowless& t, PellikLoadDataNotification& r) {
             EXPECT_EQ(PellikSetDataReady(t.instance, r.url,
                                          reinterpret_cast<const uint8_t*>(sheet),
                                          unsigned(std::strlen(sheet))),
                       PELLIK_OK);
             return 0;
         }},
        {"later",
         [&later](Windowless&, PellikLoadDataNotification& r) {
             later.push_back(r.request);
             return int(PELLIK_LOAD_DELAYED);
         }},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.name);
        later.clear();
        the_host.on_load = [&](PellikLoadDataNotification& r) {
            if (r.data_type != 2) return 0;
            return c.answer(*this, r);
        };
        ASSERT_EQ(load(linked), PELLIK_OK);
        ASSERT_GE(the_host.count(PELLIK_LOAD_DATA), 1);
        EXPECT_EQ(the_host.last(PELLIK_LOAD_DATA)->text, "file:///windowless/s.css");
        for (void* request : later)
            EXPECT_EQ(PellikSetDataReadyAsync(instance, nullptr,
                                              reinterpret_cast<const uint8_t*>(sheet),
                                              unsigned(std::strlen(sheet)), request),
                      PELLIK_OK);
        answer_posted_work();
        bitmap target(20, 20, 24);
        ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
        EXPECT_EQ(target.rgb(10, 10), 0x0000FFu);
    }
    // A request completed once is not known any more.
    for (void* request : later)
        EXPECT_EQ(PellikSetDataReadyAsync(instance, nullptr,
                                          reinterpret_cast<const uint8_t*>(sheet), 1, request),
                  PELLIK_BAD_PARAMETER);
}

// A red PNG of 8 x 8 pixels.
std::vector<uint8_t> red_png() {
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 2] = 0xFF; // blue, green, red, alpha
        pixels[i + 3] = 0xFF;
    }
    return test_support::encode_png(8, 8, pixels.data(), 8 * 4, test_support::png_alpha::keep);
}

const char image_page[] = "<html><body style='margin:0; background:#ffffff'>"
                          "<img src='%s' style='display:block; width:8px; height:8px'>"
                          "</body></html>";

std::string with_source(const char* source) {
    char text[512];
    std::snprintf(text, sizeof text, image_page, source);
    return text;
}

// An image the host answers later arrives when the host hands its data over and the instance's
// posted-work timer runs.
TEST_F(Windowless, AnImageAnsweredLaterArrivesWithItsData) {
    std::vector<void*> later;
    the_host.on_load = [&](PellikLoadDataNotification& r) {
        if (r.data_type != 1) return 0;
        later.push_back(r.request);
        return int(PELLIK_LOAD_DELAYED);
    };
    ASSERT_EQ(load(with_source("later.png")), PELLIK_OK);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_GT(reinterpret_cast<uintptr_t>(later[0]), 1000u);
    bitmap target(20, 20, 24);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
    EXPECT_NE(target.rgb(4, 4), 0xFF0000u) << "no image yet";
    std::vector<uint8_t> png = red_png();
    ASSERT_EQ(
        PellikSetDataReadyAsync(instance, nullptr, png.data(), unsigned(png.size()), later[0]),
        PELLIK_OK);
    answer_posted_work();
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
    EXPECT_EQ(target.rgb(4, 4), 0xFF0000u);
    EXPECT_EQ(target.rgb(12, 4), 0xFFFFFFu);
    // Completed once, the request is not known any more.
    EXPECT_EQ(
        PellikSetDataReadyAsync(instance, nullptr, png.data(), unsigned(png.size()), later[0]),
        PELLIK_BAD_PARAMETER);
}

TEST_F(Windowless, AnswerZeroLetsTheEngineLoad) {
    std::string path = test_support::output_path("windowless_sheet.css");
    {
        std::ofstream out(path);
        out << "body { background:#0000ff }";
    }
    ASSERT_EQ(load("<html><head><link rel='stylesheet' href='windowless_sheet.css'></head>"
                   "<body style='margin:0'></body></html>",
                   (std::string("file://") + test_support::output_path("page.htm")).c_str()),
              PELLIK_OK);
    EXPECT_EQ(the_host.count(PELLIK_LOAD_DATA), 1);
    const host::notice* served = the_host.last(PELLIK_DATA_LOADED);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->fields, (std::vector<int64_t>{2, 27}));
    bitmap target(20, 20, 24);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
    EXPECT_EQ(target.rgb(10, 10), 0x0000FFu);
}

// Data handed over on another thread (as an HTTP worker finishes a request) wakes the instance
// without calling the host there; the next export on the instance's thread arms the timer.
TEST_F(Windowless, AWakeFromAnotherThreadReachesTheHostOnItsOwnThread) {
    ASSERT_EQ(load(page), PELLIK_OK);
    the_host.notices.clear();
    static const char sheet[] = "body { background:#0000ff }";
    std::u16string url = u"file:///windowless/late.css";
    int result = -1;
    std::thread worker([&] {
        result =
            PellikSetDataReadyAsync(instance, url.c_str(), reinterpret_cast<const uint8_t*>(sheet),
                                    unsigned(std::strlen(sheet)), nullptr);
    });
    worker.join();
    EXPECT_EQ(result, PELLIK_OK);
    EXPECT_TRUE(the_host.notices.empty()) << "no call of the host on the worker's thread";
    ASSERT_EQ(PellikUpdateView(instance), PELLIK_OK);
    const host::notice* timer = the_host.last(PELLIK_SET_TIMER);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->fields, (std::vector<int64_t>{PELLIK_TIMER_POSTED_WORK, 1}));
}

// The posted-work timer is one-shot for a host whose timers repeat: answering it kills it, and
// only work posted while it runs arms it again.
TEST_F(Windowless, ThePostedWorkTimerIsKilledOnceItsWorkRan) {
    ASSERT_EQ(load(page), PELLIK_OK);
    answer_posted_work();
    the_host.notices.clear();
    PellikTimerInput timer{PELLIK_TIMER_POSTED_WORK};
    int handled = -1;
    ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled), PELLIK_OK);
    const host::notice* last = the_host.last(PELLIK_SET_TIMER);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->fields, (std::vector<int64_t>{PELLIK_TIMER_POSTED_WORK, 0}));
}

// "res:" URLs: style sheets from RT_HTML, PNG images from the type "png", other extensions (a
// "jpg" too, which only the window view serves) not served, and nothing for a document that
// came over the network.
TEST_F(Windowless, ResUrlsServeTheEngineModulesResources) {
    static const char sheet[] = "body { background:#0000ff }";
    std::vector<uint8_t> png = red_png();
    host_resource resources[] = {
        {MAKEINTRESOURCEA(23), "WINDOWLESS-SHEET", sheet, DWORD(std::strlen(sheet))},
        {"png", "WINDOWLESS-LOGO", png.data(), DWORD(png.size())},
        {MAKEINTRESOURCEA(23), "WINDOWLESS-LOGO", png.data(), DWORD(png.size())},
        {"jpg", "WINDOWLESS-LOGO", png.data(), DWORD(png.size())},
    };
    HMODULE module = platform_engine_module();
    ASSERT_TRUE(host_register_module_resources(module, resources, 4));
    const std::string linked = "<html><head><style>body { margin:0; background:#ff0000 }</style>"
                               "<link rel='stylesheet' href='%s'></head><body></body></html>";
    auto sheet_page = [&](const char* href) {
        char text[512];
        std::snprintf(text, sizeof text, linked.c_str(), href);
        return std::string(text);
    };
    // Each case is served when the colour shows at the point: the sheet's blue over the page's
    // red, the image's red over the page's white (a missing image leaves its placeholder).
    struct res_case {
        std::string markup;
        const char* base;
        int x, y;
        uint32_t served_color;
        bool served;
    };
    const char* local = "file:///windowless/page.htm";
    const char* remote = "http://example.invalid/page.htm";
    const res_case cases[] = {
        {sheet_page("res:windowless-sheet.css"), local, 10, 10, 0x0000FF, true},
        {sheet_page("res:windowless-sheet.txt"), local, 10, 10, 0x0000FF, false},
        {sheet_page("res:windowless-sheet.css"), remote, 10, 10, 0x0000FF, false},
        {with_source("res:windowless-logo.png"), local, 4, 4, 0xFF0000, true},
        {with_source("res:windowless-logo.gif"), local, 4, 4, 0xFF0000, false},
        {with_source("res:windowless-logo.txt"), local, 4, 4, 0xFF0000, false},
        {with_source("res:windowless-logo.jpg"), local, 4, 4, 0xFF0000, false},
        {with_source("res:windowless-logo.png"), remote, 4, 4, 0xFF0000, false},
    };
    for (const res_case& c : cases) {
        SCOPED_TRACE(c.markup + " from " + c.base);
        ASSERT_EQ(load(c.markup, c.base), PELLIK_OK);
        bitmap target(20, 20, 24);
        ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 20, 20), PELLIK_OK);
        EXPECT_EQ(target.rgb(c.x, c.y) == c.served_color, c.served) << target.rgb(c.x, c.y);
    }
    host_unregister_module_resources(module);
}

// A black PNG of any declared size in 1-bit grey: rows of zeros compress about a thousand to
// one, so a picture of 2^28 pixels is a file of some 32 KB.
std::vector<uint8_t> black_png(uint32_t width, uint32_t height) {
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&file](const char* type, const std::vector<uint8_t>& data) {
        auto be32 = [&file](uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                file.push_back(uint8_t(v >> shift));
        };
        be32(uint32_t(data.size()));
        size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        be32(uint32_t(crc32(0, file.data() + start, uInt(file.size() - start))));
    };
    std::vector<uint8_t> header(13, 0);
    for (int i = 0; i < 4; ++i) {
        header[size_t(i)] = uint8_t(width >> (24 - 8 * i));
        header[size_t(4 + i)] = uint8_t(height >> (24 - 8 * i));
    }
    header[8] = 1; // bit depth; colour type 0 (grey), no interlace
    chunk("IHDR", header);
    std::vector<uint8_t> row((width + 7) / 8 + 1, 0); // filter byte 0, then the samples
    std::vector<uint8_t> packed(64 * 1024);
    std::vector<uint8_t> compressed;
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    for (uint32_t y = 0; y <= height; ++y) {
        bool last = y == height;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = packed.data();
            z.avail_out = uInt(packed.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), packed.data(),
                              packed.data() + (packed.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return file;
}

// What the engine's debug channel receives while it lives.
struct debug_lines {
    debug_lines() { VantleSetupDebugOutput(this, receive); }
    ~debug_lines() { VantleSetupDebugOutput(nullptr, nullptr); }
    static void VANTLE_API receive(void* tag, int character) {
        static_cast<debug_lines*>(tag)->text += char(character);
    }
    std::string text;
};

// Sets the decode limits for a test and restores the defaults after it.
struct decode_limits_scope {
    explicit decode_limits_scope(const gool::decode_limits& limits) {
        gool::set_decode_limits(limits);
    }
    ~decode_limits_scope() { gool::set_decode_limits(gool::decode_limits()); }
};

// The decoded images of one document hold at most the document's pixels together: an image
// past what is left is broken, with an image error naming the budget, while a smaller one that
// fits still loads; the next document has a budget of its own. Here the limits are lowered to
// 2^20 pixels an image and 2^21 a document, so the pictures stay small in memory.
TEST_F(Windowless, ImagesOfADocumentStayWithinItsPixelBudget) {
    gool::decode_limits limits;
    limits.max_pixels = int64_t(1) << 20;
    limits.document_max_pixels = int64_t(1) << 21;
    decode_limits_scope scope(limits);
    struct picture {
        const char* name;
        uint32_t width, height;
        bool loads;
    };
    // 2^20 + 1000 * 1024 pixels leave 24,576: the third and the fourth do not fit, the 8 x 8
    // one does, and the last, past the limit of one image too, is refused for the budget that
    // bound the decode.
    const picture pictures[] = {
        {"a.png", 1024, 1024, true}, {"b.png", 1024, 1000, true}, {"c.png", 1024, 1024, false},
        {"d.png", 1024, 100, false}, {"e.png", 8, 8, true},       {"f.png", 2048, 1024, false},
    };
    std::vector<std::vector<uint8_t>> files;
    std::string markup = "<html><body style='margin:0; background:#ffffff'>";
    for (const picture& p : pictures) {
        markup += std::string("<img src='") + p.name +
                  "' style='position:absolute; left:0; top:" + std::to_string(8 * files.size()) +
                  "px; width:8px; height:8px'>";
        files.push_back(black_png(p.width, p.height));
    }
    markup += "</body></html>";
    the_host.on_load = [&](PellikLoadDataNotification& r) {
        if (r.data_type != 1) return 0;
        for (size_t i = 0; i < files.size(); ++i)
            if (narrow(r.url) == std::string("file:///windowless/") + pictures[i].name) {
                r.out_data = files[i].data();
                r.out_data_size = unsigned(files[i].size());
            }
        return 0;
    };
    debug_lines debug;
    ASSERT_EQ(load(markup), PELLIK_OK);
    bitmap target(8, 8 * int(files.size()), 32);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, target.width, target.height),
              PELLIK_OK);
    target.write("windowless_image_budget.png");
    std::string expected_errors;
    for (size_t i = 0; i < files.size(); ++i) {
        const picture& p = pictures[i];
        SCOPED_TRACE(p.name);
        // A broken image shows its placeholder pattern, which is light at this point.
        EXPECT_EQ(target.rgb(4, 8 * int(i) + 2) == 0x000000u, p.loads)
            << std::hex << target.rgb(4, 8 * int(i) + 2);
        if (p.loads) continue;
        expected_errors += std::string("IMAGE ERROR in file:///windowless/") + p.name +
                           ": the document's images would hold more than 2097152 pixels "
                           "together\n";
    }
    EXPECT_EQ(debug.text, expected_errors);
    // The next document starts with the whole budget: its first image loads again.
    debug.text.clear();
    ASSERT_EQ(
        load("<html><body style='margin:0; background:#ffffff'><img src='c.png' "
             "style='position:absolute; left:0; top:0; width:8px; height:8px'></body></html>"),
        PELLIK_OK);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, target.width, target.height),
              PELLIK_OK);
    EXPECT_EQ(target.rgb(4, 2), 0x000000u);
    EXPECT_EQ(debug.text, "");
}

// At the limits in force by default, a 32 KB file of 2^28 pixels decodes (one image may hold
// that many), two of them fill a document's 2^29 and a third is broken.
TEST_F(Windowless, TwoImagesOfTheLargestSizeFillADocumentsBudget) {
    std::vector<uint8_t> file = black_png(16384, 16384);
    EXPECT_LT(file.size(), 40000u);
    the_host.on_load = [&](PellikLoadDataNotification& r) {
        if (r.data_type != 1) return 0;
        r.out_data = file.data();
        r.out_data_size = unsigned(file.size());
        return 0;
    };
    debug_lines debug;
    std::string markup = "<html><body style='margin:0; background:#ffffff'>";
    const char* names[] = {"one.png", "two.png", "three.png"};
    for (int i = 0; i < 3; ++i)
        markup += std::string("<img src='") + names[i] +
                  "' style='position:absolute; left:0; top:" + std::to_string(8 * i) +
                  "px; width:8px; height:8px'>";
    ASSERT_EQ(load(markup + "</body></html>"), PELLIK_OK);
    bitmap target(8, 24, 24);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 8, 24), PELLIK_OK);
    EXPECT_EQ(target.rgb(4, 2), 0x000000u);
    EXPECT_EQ(target.rgb(4, 10), 0x000000u);
    EXPECT_NE(target.rgb(4, 18), 0x000000u);
    EXPECT_EQ(debug.text, "IMAGE ERROR in file:///windowless/three.png: the document's images "
                          "would hold more than 536870912 pixels together\n");
}

// A behaviour the engine does not know is asked of the host; the handler it gives gets the
// element's events.
struct behavior_calls {
    std::vector<unsigned> groups;
};

int VANTLE_API behavior_proc(void* tag, HELEMENT element, unsigned int group, void* params) {
    (void)element;
    (void)params;
    static_cast<behavior_calls*>(tag)->groups.push_back(group);
    return 0;
}

TEST_F(Windowless, TheHostSuppliesUnknownBehaviors) {
    behavior_calls calls;
    the_host.on_behavior = [&](PellikAttachBehaviorNotification& r) {
        if (std::strcmp(r.behavior_name, "host-gauge") != 0) return;
        r.element_proc = behavior_proc;
        r.element_tag = &calls;
    };
    ASSERT_EQ(load("<html><body><div style='behavior:host-gauge'>g</div>"
                   "<p style='behavior:nobody-knows'>n</p></body></html>"),
              PELLIK_OK);
    const host::notice* asked = the_host.last(PELLIK_ATTACH_BEHAVIOR);
    ASSERT_NE(asked, nullptr);
    int gauge = 0, nobody = 0;
    for (const host::notice& n : the_host.notices) {
        if (n.code != PELLIK_ATTACH_BEHAVIOR) continue;
        EXPECT_NE(n.fields[0], 0) << "the element that names it";
        if (n.text == "host-gauge") ++gauge;
        if (n.text == "nobody-knows") ++nobody;
    }
    EXPECT_GE(gauge, 1);
    EXPECT_GE(nobody, 1);
    // The handler is asked for its subscriptions, then attached.
    ASSERT_GE(calls.groups.size(), 2u);
    EXPECT_EQ(calls.groups[0], VANTLE_SUBSCRIPTIONS_REQUEST);
    EXPECT_EQ(calls.groups[1], unsigned(VANTLE_HANDLE_INITIALIZATION));
    // Destroyed while the handler's tag still lives: it hears of its detachment.
    ASSERT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
    instance = nullptr;
    EXPECT_EQ(calls.groups.back(), unsigned(VANTLE_HANDLE_INITIALIZATION));
}

// Scripted input: hover, press and release over an element with :hover and :active rules reach
// a host behaviour in order, and the frames differ.
struct mouse_calls {
    std::vector<unsigned> codes;
};

int VANTLE_API mouse_proc(void* tag, HELEMENT element, unsigned int group, void* params) {
    (void)element;
    if (group == VANTLE_HANDLE_MOUSE) {
        unsigned cmd = static_cast<VantleMouseParams*>(params)->cmd;
        if (!(cmd & 0x8000)) static_cast<mouse_calls*>(tag)->codes.push_back(cmd & 0xFF);
    }
    return 0;
}

TEST_F(Windowless, HoverPressAndReleaseReachTheElementAndChangeTheFrames) {
    mouse_calls calls;
    the_host.on_behavior = [&](PellikAttachBehaviorNotification& r) {
        if (std::strcmp(r.behavior_name, "host-button") != 0) return;
        r.element_proc = mouse_proc;
        r.element_tag = &calls;
    };
    ASSERT_EQ(load("<html><head><style>"
                   "body { margin:0; background:#ffffff }"
                   "div { behavior:host-button; width:40px; height:20px; background:#808080 }"
                   "div:hover { background:#0000ff }"
                   "div:active { background:#ff0000 }"
                   "</style></head><body><div></div></body></html>"),
              PELLIK_OK);
    bitmap target(60, 30, 24);
    auto frame = [&] {
        EXPECT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 60, 30), PELLIK_OK);
        return target.rgb(10, 10);
    };
    auto send = [&](unsigned cmd, int x, int y, unsigned buttons) {
        VantleMouseInput m;
        std::memset(&m, 0, sizeof m);
        m.cmd = cmd;
        m.pos_view.x = x;
        m.pos_view.y = y;
        m.button_state = buttons;
        int handled = -1;
        EXPECT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_MOUSE, &m, &handled), PELLIK_OK);
        answer_posted_work();
    };
    EXPECT_EQ(frame(), 0x808080u);
    send(VANTLE_MOUSE_MOVE, 10, 10, 0);
    EXPECT_EQ(frame(), 0x0000FFu) << ":hover";
    send(VANTLE_MOUSE_DOWN, 10, 10, VANTLE_MAIN_MOUSE_BUTTON);
    EXPECT_EQ(frame(), 0xFF0000u) << ":active";
    send(VANTLE_MOUSE_UP, 10, 10, VANTLE_MAIN_MOUSE_BUTTON);
    EXPECT_EQ(frame(), 0x0000FFu) << "released, still hovered";
    send(VANTLE_MOUSE_MOVE, 55, 25, 0);
    EXPECT_EQ(frame(), 0x808080u) << "left";
    // The behaviour saw the element entered, the press, the release and the leave, in order.
    std::vector<unsigned> order;
    for (unsigned c : calls.codes)
        if (c == VANTLE_MOUSE_ENTER || c == VANTLE_MOUSE_DOWN || c == VANTLE_MOUSE_UP ||
            c == VANTLE_MOUSE_LEAVE)
            order.push_back(c);
    EXPECT_EQ(order, (std::vector<unsigned>{VANTLE_MOUSE_ENTER, VANTLE_MOUSE_DOWN, VANTLE_MOUSE_UP,
                                            VANTLE_MOUSE_LEAVE}));
}

// The manual clock for one test, the real one again afterwards.
struct manual_clock {
    manual_clock() { host_clock_use_manual(0, 100000); }
    ~manual_clock() { host_clock_use_real(); }
};

// A hover transition runs on the animation timer the instance arms: the host answers each
// 0xB20 notice of timer 2 with PellikTraverseUIEvent kind 16 as the manual clock moves on.
TEST_F(Windowless, AnimationTimersDriveATransitionOnTheManualClock) {
    manual_clock clock;
    ASSERT_EQ(load("<html><head><style>"
                   "body { margin:0; background:#ffffff }"
                   "div { width:40px; height:20px; background:#808080 }"
                   "div:hover { background:#0000ff; transition:blend }"
                   "</style></head><body><div></div></body></html>"),
              PELLIK_OK);
    bitmap target(60, 30, 24);
    auto frame = [&] {
        EXPECT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 60, 30), PELLIK_OK);
        return target.rgb(10, 10);
    };
    EXPECT_EQ(frame(), 0x808080u);
    the_host.notices.clear();
    VantleMouseInput m;
    std::memset(&m, 0, sizeof m);
    m.cmd = VANTLE_MOUSE_MOVE;
    m.pos_view.x = 10;
    m.pos_view.y = 10;
    int handled = -1;
    ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_MOUSE, &m, &handled), PELLIK_OK);
    // The transition asked for the animation timer at once.
    auto animation_timer = [&]() -> int64_t {
        for (auto it = the_host.notices.rbegin(); it != the_host.notices.rend(); ++it)
            if (it->code == PELLIK_SET_TIMER && it->fields[0] == PELLIK_TIMER_ANIMATION)
                return it->fields[1];
        return -1;
    };
    ASSERT_EQ(animation_timer(), 1);
    EXPECT_EQ(frame(), 0x787887u) << "the first frame: the old look over the new, weight 239";
    // The host's timer loop: wait the time asked, then answer the timer.
    int ticks = 0;
    for (int64_t wait = animation_timer(); wait > 0 && ticks < 100; wait = animation_timer()) {
        the_host.notices.clear();
        host_clock_advance(uint64_t(wait));
        PellikTimerInput timer{PELLIK_TIMER_ANIMATION};
        ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled), PELLIK_OK);
        ++ticks;
        if (animation_timer() < 0) break;
    }
    EXPECT_GT(ticks, 2) << "several frames";
    EXPECT_EQ(animation_timer(), 0) << "killed when the transition ended";
    EXPECT_EQ(frame(), 0x0000FFu) << "the new look at the end";
}

// Focus moves by tab order and stops at the ends; keys go to the focus element.
struct key_calls {
    std::vector<std::pair<unsigned, unsigned>> keys; // code, key code
};

int VANTLE_API key_proc(void* tag, HELEMENT element, unsigned int group, void* params) {
    (void)element;
    if (group == VANTLE_HANDLE_KEY) {
        auto* k = static_cast<VantleKeyParams*>(params);
        if (!(k->cmd & 0x8000))
            static_cast<key_calls*>(tag)->keys.push_back({k->cmd & 0xFF, k->key_code});
    }
    return 0;
}

TEST_F(Windowless, FocusMovesByTabOrderAndKeysReachTheFocusElement) {
    key_calls calls;
    the_host.on_behavior = [&](PellikAttachBehaviorNotification& r) {
        if (std::strcmp(r.behavior_name, "host-keys") != 0) return;
        r.element_proc = key_proc;
        r.element_tag = &calls;
    };
    ASSERT_EQ(
        load("<html><head><style>"
             "body { margin:0; background:#ffffff }"
             "div { width:20px; height:20px; background:#808080 }"
             "div:focus { background:#00ff00 }"
             "</style></head><body>"
             "<div id=a tabindex=1></div><div id=b tabindex=2 style='behavior:host-keys'></div>"
             "</body></html>"),
        PELLIK_OK);
    bitmap target(30, 50, 24);
    auto colors = [&] {
        EXPECT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 30, 50), PELLIK_OK);
        return std::make_pair(target.rgb(10, 10), target.rgb(10, 30));
    };
    EXPECT_EQ(colors(), std::make_pair(0x808080u, 0x808080u));
    int handled = -1;
    ASSERT_EQ(PellikAdvanceFocus(instance, PELLIK_FOCUS_FIRST, &handled), PELLIK_OK);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(colors(), std::make_pair(0x00FF00u, 0x808080u));
    ASSERT_EQ(PellikAdvanceFocus(instance, PELLIK_FOCUS_NEXT, &handled), PELLIK_OK);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(colors(), std::make_pair(0x808080u, 0x00FF00u));
    // A windowless view does not wrap: past the last stop nothing moves.
    ASSERT_EQ(PellikAdvanceFocus(instance, PELLIK_FOCUS_NEXT, &handled), PELLIK_OK);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(colors(), std::make_pair(0x808080u, 0x00FF00u));
    ASSERT_EQ(PellikAdvanceFocus(instance, 7, &handled), PELLIK_OK);
    EXPECT_EQ(handled, 0) << "an unknown command moves nothing";

    VantleKeyInput key;
    std::memset(&key, 0, sizeof key);
    key.cmd = VANTLE_KEY_CHAR;
    key.key_code = 'q';
    ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_KEY, &key, &handled), PELLIK_OK);
    ASSERT_FALSE(calls.keys.empty());
    EXPECT_EQ(calls.keys.back(), std::make_pair(unsigned(VANTLE_KEY_CHAR), unsigned('q')));
}

// Every export refuses a null, destroyed or made-up instance with 1; the record and out
// pointers of PellikTraverseUIEvent are checked first.
TEST(WindowlessBadInput, EveryExportRefusesABadInstance) {
    HPELLIK destroyed = PellikCreateInstance();
    ASSERT_NE(destroyed, nullptr);
    ASSERT_EQ(PellikDestroyInstance(destroyed), PELLIK_OK);
    HPELLIK made_up = reinterpret_cast<HPELLIK>(uintptr_t(0xA1000000DEADBEEFull));
    HPELLIK live = PellikCreateInstance();
    HPELLIK address = reinterpret_cast<HPELLIK>(&live);
    const HPELLIK bad[] = {nullptr, destroyed, made_up, address};
    static const uint8_t bytes[] = "<html><body>x</body></html>";
    const VANTLE_UTF16 url[] = {'x', 0};
    int n = 0;
    void* p = nullptr;
    HELEMENT e = nullptr;
    VantleMouseInput mouse{};
    for (HPELLIK h : bad) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
        EXPECT_EQ(PellikDestroyInstance(h), 1);
        EXPECT_EQ(PellikLoadFromFile(h, url), 1);
        EXPECT_EQ(PellikLoadFromBytes(h, url, bytes, sizeof bytes - 1), 1);
        EXPECT_EQ(PellikReplace(h, nullptr, 0, 0, 10, 10), 1);
        EXPECT_EQ(PellikRender(h, nullptr, 0, 0, 10, 10), 1);
        EXPECT_EQ(PellikRenderOnBitmap(h, nullptr, 0, 0, 10, 10), 1);
        EXPECT_EQ(PellikUpdateView(h), 1);
        EXPECT_EQ(PellikSetDataReady(h, url, bytes, 1), 1);
        EXPECT_EQ(PellikSetDataReadyAsync(h, url, bytes, 1, nullptr), 1);
        EXPECT_EQ(PellikGetDocumentMinWidth(h, &n), 1);
        EXPECT_EQ(PellikGetDocumentMinHeight(h, &n), 1);
        EXPECT_EQ(PellikSetMediaType(h, url), 1);
        EXPECT_EQ(PellikSetTag(h, nullptr), 1);
        EXPECT_EQ(PellikGetTag(h, &p), 1);
        EXPECT_EQ(PellikGetRootElement(h, &e), 1);
        EXPECT_EQ(PellikFindElement(h, 0, 0, &e), 1);
        EXPECT_EQ(PellikSetCallback(h, nullptr), 1);
        EXPECT_EQ(PellikAdvanceFocus(h, 0, &n), 1);
        EXPECT_EQ(PellikTraverseUIEvent(h, PELLIK_INPUT_MOUSE, &mouse, &n), 1);
        EXPECT_EQ(PellikTraverseUIEvent(h, PELLIK_INPUT_MOUSE, nullptr, &n), 4);
        EXPECT_EQ(PellikTraverseUIEvent(h, PELLIK_INPUT_MOUSE, &mouse, nullptr), 4);
    }
    EXPECT_EQ(PellikDestroyInstance(live), 0);
}

TEST_F(Windowless, ArgumentsAreChecked) {
    int n = 0;
    HELEMENT e = nullptr;
    static const uint8_t bytes[] = "x";
    // No document yet.
    EXPECT_EQ(PellikReplace(instance, nullptr, 0, 0, 10, 10), 5);
    bitmap target(10, 10, 32);
    EXPECT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 10, 10), 5);
    EXPECT_EQ(PellikUpdateView(instance), 5);
    EXPECT_EQ(PellikGetDocumentMinWidth(instance, &n), 5);
    EXPECT_EQ(PellikGetRootElement(instance, &e), 0);
    EXPECT_EQ(e, nullptr);
    // Null out pointers, unknown kinds and requests.
    EXPECT_EQ(PellikGetDocumentMinWidth(instance, nullptr), 4);
    EXPECT_EQ(PellikGetDocumentMinHeight(instance, nullptr), 4);
    EXPECT_EQ(PellikGetTag(instance, nullptr), 4);
    EXPECT_EQ(PellikGetRootElement(instance, nullptr), 4);
    EXPECT_EQ(PellikFindElement(instance, 0, 0, nullptr), 4);
    EXPECT_EQ(PellikAdvanceFocus(instance, 0, nullptr), 4);
    PellikTimerInput timer{PELLIK_TIMER_POSTED_WORK};
    EXPECT_EQ(PellikTraverseUIEvent(instance, 3, &timer, &n), 4);
    EXPECT_EQ(PellikSetDataReadyAsync(instance, nullptr, nullptr, 0, nullptr), 4);
    EXPECT_EQ(PellikSetDataReadyAsync(instance, nullptr, bytes, 0, nullptr), 4);
    for (uintptr_t id : {uintptr_t(1), uintptr_t(1000), uintptr_t(1001), uintptr_t(987654321),
                         uintptr_t(0xFFFFFFFFFFull)})
        EXPECT_EQ(PellikSetDataReadyAsync(instance, nullptr, bytes, 1, reinterpret_cast<void*>(id)),
                  4)
            << id;
    // A document without a BODY element has no size.
    ASSERT_EQ(load("<html><frameset></frameset></html>"), PELLIK_OK);
    EXPECT_EQ(PellikGetDocumentMinWidth(instance, &n), 5);
    EXPECT_EQ(PellikGetDocumentMinHeight(instance, &n), 5);
    // A file that is not there shows the blank document.
    std::u16string missing = u"/no/such/windowless/file.htm";
    EXPECT_EQ(PellikLoadFromFile(instance, missing.c_str()), 3);
    EXPECT_EQ(PellikLoadFromFile(instance, nullptr), 3);
    EXPECT_EQ(PellikGetRootElement(instance, &e), 0);
    EXPECT_NE(e, nullptr);
    // Bytes without a pointer.
    EXPECT_EQ(PellikLoadFromBytes(instance, nullptr, nullptr, 4), 2);
    // The root handed out before a new document came is stale: the element functions refuse
    // it with 2, while the new root is live.
    HELEMENT old_root = e;
    ASSERT_EQ(load(page), PELLIK_OK);
    HELEMENT new_root = nullptr;
    ASSERT_EQ(PellikGetRootElement(instance, &new_root), PELLIK_OK);
    EXPECT_NE(new_root, old_root);
    EXPECT_EQ(Vantle_UseElement(old_root), RESULT_BAD_ELEMENT);
    EXPECT_EQ(Vantle_UseElement(new_root), RESULT_OK);
    EXPECT_EQ(Vantle_UnuseElement(new_root), RESULT_OK);
    HELEMENT made_up = reinterpret_cast<HELEMENT>(uintptr_t(0x77000000CAFEull));
    EXPECT_EQ(Vantle_UseElement(made_up), RESULT_BAD_ELEMENT);
}

// The C host and the records' layouts as C sees them.
TEST(WindowlessHost, RunsFromC) {
    EXPECT_EQ(windowless_host_program(), 0);
}

TEST(WindowlessHost, RecordsHaveOneLayoutInCAndCpp) {
    const std::vector<size_t> expected = {WINDOWLESS_RECORD_LAYOUT(WINDOWLESS_RECORD_ENTRY)};
    std::vector<size_t> from_c(expected.size() + 8);
    int count = windowless_record_layouts(from_c.data(), int(from_c.size()));
    ASSERT_EQ(size_t(count), expected.size());
    from_c.resize(size_t(count));
    EXPECT_EQ(from_c, expected);
    // Pointers and handles in the records are pointer-sized.
    EXPECT_EQ(offsetof(PellikNotification, window), sizeof(void*));
    EXPECT_EQ(offsetof(VantleMouseInput, target), sizeof(void*));
    EXPECT_EQ(sizeof(((PellikLoadDataNotification*)nullptr)->request), sizeof(void*));
}

} // namespace

// A page taller than the view scrolls at its root: a wheel notch moves three lines (the test
// face's 16 pixels each, the wheel's immediate scroll asked for), Page Down a page, and a press
// on the instance's own bar below its thumb a page as well; each picture is a golden.
TEST_F(Windowless, TheDocumentScrollsOnTheWheelPageDownAndAPressOnItsBar) {
    manual_clock clock;
    std::string markup = "<html style=\"background:white;font:16px 'Vantle Test Box';"
                         "scroll-manner:scroll-manner(wheel-animation:false)\">"
                         "<body style='margin:0'>";
    const char* colours[] = {"#c04040", "#40c040", "#4040c0", "#c0c040", "#40c0c0", "#c040c0"};
    for (int i = 0; i < 24; ++i)
        markup += std::string("<div style='height:50px;background:") + colours[i % 6] + "'>row " +
                  std::to_string(i) + "</div>";
    markup += "</body></html>";
    const int width = 320, height = 240;
    auto send_mouse = [&](unsigned code, int x, int y, unsigned buttons) {
        VantleMouseInput m;
        std::memset(&m, 0, sizeof m);
        m.cmd = code;
        m.pos.x = m.pos_view.x = x;
        m.pos.y = m.pos_view.y = y;
        m.button_state = buttons;
        int handled = -1;
        EXPECT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_MOUSE, &m, &handled), PELLIK_OK);
    };
    struct input_case {
        const char* name;
        std::function<void()> input;
        int moved;
    };
    const input_case cases[] = {
        {"scrolled_wheel_notch", [&] { send_mouse(VANTLE_MOUSE_WHEEL, 150, 100, unsigned(-3)); },
         3 * 16},
        {"scrolled_page_down",
         [&] {
             VantleKeyInput k;
             std::memset(&k, 0, sizeof k);
             k.cmd = VANTLE_KEY_DOWN;
             k.key_code = 34;
             int handled = -1;
             EXPECT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_KEY, &k, &handled), PELLIK_OK);
         },
         height},
        {"scrolled_bar_track_press",
         [&] {
             // The bar's thumb takes the top fifth of its track.
             send_mouse(VANTLE_MOUSE_DOWN, width - 8, 200, 1);
             send_mouse(VANTLE_MOUSE_UP, width - 8, 200, 1);
         },
         height},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(markup), PELLIK_OK);
        ASSERT_EQ(PellikReplace(instance, nullptr, 0, 0, width, height), PELLIK_OK);
        HELEMENT root = nullptr;
        ASSERT_EQ(PellikGetRootElement(instance, &root), PELLIK_OK);
        auto scroll_y = [&] {
            VantleDomPoint at{-1, -1}, content{0, 0};
            VantleDomRect page{0, 0, 0, 0};
            EXPECT_EQ(VantleGetScrollInfo(root, &at, &page, &content), RESULT_OK);
            return at.y;
        };
        EXPECT_EQ(scroll_y(), 0);
        the_host.notices.clear();
        c.input();
        // The host's timer loop until nothing is armed: animated scrolls run to their end.
        for (int round = 0; round < 1000; ++round) {
            std::vector<uint32_t> due;
            for (const host::notice& n : the_host.notices)
                if (n.code == PELLIK_SET_TIMER && n.fields[1] != 0)
                    due.push_back(uint32_t(n.fields[0]));
            if (due.empty()) break;
            the_host.notices.clear();
            host_clock_advance(16);
            for (uint32_t id : due) {
                PellikTimerInput timer{id};
                int handled = -1;
                ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled),
                          PELLIK_OK);
            }
        }
        EXPECT_EQ(scroll_y(), c.moved);
        tool::handle<gool::dib32> picture(new gool::dib32(width, height));
        ASSERT_EQ(PellikRenderOnBitmap(instance, picture->bitmap, 0, 0, width, height), PELLIK_OK);
        EXPECT_TRUE(test_support::matches_golden(c.name, *picture));
    }

    // A position set before the document had a size, and so a bar, is kept when the bar comes.
    ASSERT_EQ(load(markup), PELLIK_OK);
    HELEMENT root = nullptr;
    ASSERT_EQ(PellikGetRootElement(instance, &root), PELLIK_OK);
    ASSERT_EQ(VantleSetScrollPos(root, 0, 100, 0), RESULT_OK);
    ASSERT_EQ(PellikReplace(instance, nullptr, 0, 0, width, height), PELLIK_OK);
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    ASSERT_EQ(PellikRenderOnBitmap(instance, picture->bitmap, 0, 0, width, height), PELLIK_OK);
    VantleDomPoint at{-1, -1}, content{0, 0};
    VantleDomRect page{0, 0, 0, 0};
    ASSERT_EQ(VantleGetScrollInfo(root, &at, &page, &content), RESULT_OK);
    EXPECT_EQ(at.y, 100);
}

// Local pages name their sheets and images with cache-busting queries ("theme.css?v=2"): the
// file without the query loads when no file has the whole name, and a file that has it wins.
TEST_F(Windowless, LocalSheetsAndImagesLoadWithAQueryInTheirUrl) {
    std::string folder = test_support::output_path("query_urls");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    };
    write("theme.css", "body { margin:0; background:#2060a0 }");
    write("a?b.css", "#x { background:#20a040 }");
    write("a.css", "#x { background:#a02020 }");
    std::vector<uint8_t> red(8 * 8 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 0x30; // blue, green, red, alpha
        red[i + 1] = 0x30;
        red[i + 2] = 0xE0;
        red[i + 3] = 0xFF;
    }
    ASSERT_TRUE(test_support::write_png(folder + "/a.png", 8, 8, red.data(), 8 * 4,
                                        test_support::png_alpha::keep));
    write("page.html", "<html><head><link rel=stylesheet href='theme.css?v=1'>"
                       "<link rel=stylesheet href='a?b.css'>"
                       "<link rel=stylesheet href='missing.css?v=1'></head>"
                       "<body><div id=x style='width:40px;height:20px'></div>"
                       "<img src='a.png?v=1' style='display:block;width:8px;height:8px'>"
                       "</body></html>");
    ASSERT_EQ(PellikLoadFromFile(instance, wide("file://" + folder + "/page.html").c_str()),
              PELLIK_OK);
    answer_posted_work();
    bitmap target(100, 60, 32);
    ASSERT_EQ(PellikRenderOnBitmap(instance, target.handle, 0, 0, 100, 60), PELLIK_OK);
    target.write("query_urls.png");
    EXPECT_EQ(target.rgb(90, 10), premultiplied(0x2060A0)) << "the sheet of theme.css?v=1";
    EXPECT_EQ(target.rgb(20, 10), premultiplied(0x20A040)) << "the file named a?b.css";
    EXPECT_EQ(target.rgb(4, 24), premultiplied(0xE03030)) << "the image of a.png?v=1";
}

// Headings and b in the default face, without an author style: bold strokes, not the regular
// outlines at bold spacing.
TEST_F(Windowless, HeadingsAndBoldTextOfTheDefaultFaceAreBold) {
    ASSERT_EQ(load("<html><body><h1>Heading</h1><p><b>bold</b> and regular</p>"
                   "<h2>Second heading</h2></body></html>"),
              PELLIK_OK);
    const int width = 320, height = 160;
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    ASSERT_EQ(PellikRenderOnBitmap(instance, picture->bitmap, 0, 0, width, height), PELLIK_OK);
    EXPECT_TRUE(test_support::matches_golden("default_face_headings_and_bold", *picture));
}
