// The window exports over a shown engine window: loading, the host's data, styling, measuring,
// painting onto DIB sections, options, and the answers for windows the engine did not make.
#include "tests/api/dom_fixtures.h"
#include "tests/support/png_io.h"

#include "api/window_frame.h"
#include "core/tool_debug.h"
#include "core/tool_os.h"
#include "core/tool_url.h"
#include "dom/element_handles.h"
#include "net/request_handles.h"
#include "platform/gdi32/gdi32.h"
#include "vantle_window.h"
#include "view/view_operations.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Test cases call the window exports on the fixture's window and judge them by painted pixels,
// measured sizes, return values and the view's state. window_functions joins loading and painting
// into short helpers, and section is the bitmap painted onto, filled beforehand so that untouched
// pixels can be told from painted ones. Requests for a linked sheet reach answer_sheet, which uses
// its host_data record either to answer at once or to keep the request handle for the test to
// finish later. The popup case starts its tracking from a timer and passes data through file-level
// variables.
extern "C" int window_host_program(HWND window, HBITMAP bitmap, const uint8_t* pixels, int width,
                                   int height);

namespace {

// A bottom-up 24- or 32-bit DIB section and its pixels.
struct section {
    // The positive height makes the bitmap bottom-up, so the first row in memory is the bottom row
    // of the picture. If creation fails, handle and pixels stay null, and callers that need the
    // bitmap check the handle.
    section(int w, int h, int bits) : width(w), height(h), depth(bits) {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(bits);
        info.bmiHeader.biCompression = BI_RGB;
        handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        // DIB rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and
        // get a stride of 16.
        stride = (w * (bits / 8) + 3) & ~3;
        // The 0x5A fill marks pixels that no paint has touched; tests look for 0x5A5A5A to prove
        // that an area was left alone.
        if (pixels) std::memset(pixels, 0x5A, size_t(stride) * size_t(h));
    }
    // The pixel memory belongs to the bitmap, so deleting the handle also ends the life of
    // pointers obtained from at().
    ~section() {
        if (handle) DeleteObject(handle);
    }
    // A copy would share the handle, and both destructors would delete it.
    section(const section&) = delete;
    section& operator=(const section&) = delete;

    // Takes y from the top and turns it round for the bottom-up layout. In a 40 by 20 section of
    // 32 bits, (39, 19) is on the first row in memory, at byte offset 156.
    const uint8_t* at(int x, int y) const {
        return static_cast<const uint8_t*>(pixels) + (height - 1 - y) * stride + x * (depth / 8);
    }
    // Bytes lie in memory as blue, green, red; the result is 0xRRGGBB, and the alpha of a 32-bit
    // pixel is left out.
    uint32_t rgb(int x, int y) const {
        const uint8_t* p = at(x, y);
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The top row is the last one in memory, so writing starts at at(0, 0) and steps backwards
    // with a negative stride.
    void write(const std::string& name) const {
        EXPECT_TRUE(test_support::write_png(test_support::output_path(name), width, height,
                                            at(0, 0), -stride, test_support::png_alpha::keep));
    }

    int width, height, depth, stride;
    HBITMAP handle = nullptr;
    void* pixels = nullptr;
};

// A colour of an opaque pixel once converted to premultiplied alpha (c * 255 >> 8).
constexpr uint32_t premultiplied(uint32_t rgb) {
    // Even at full alpha the shift loses a little: 0xFF becomes 0xFE and 0x336699 becomes
    // 0x326598, while 0 stays 0.
    return (((rgb >> 16 & 0xFF) * 255 >> 8) << 16) | (((rgb >> 8 & 0xFF) * 255 >> 8) << 8) |
           ((rgb & 0xFF) * 255 >> 8);
}

// Relative links in the test pages, such as sheet.css, resolve against this address.
const VANTLE_UTF16 base_url[] = u"file:///window/test.htm";

class window_functions : public test_support::dom_window_test {
public:
    // The result is held back until the host loop and the window update have run, so a caller can
    // measure or paint straight after. The length comes from strlen, so the markup cannot contain
    // a zero byte.
    bool load_html(const char* markup) {
        int loaded = VantleLoadHtml(window, reinterpret_cast<const uint8_t*>(markup),
                                    unsigned(std::strlen(markup)), base_url);
        host_run_for(0);
        VantleUpdateWindow(window);
        return loaded == 1;
    }
    // The colour at (10, 10) of the view painted onto a 24-bit section.
    uint32_t colour_at_10_10() {
        // A 24-bit section has no alpha, so colours come back exact and need no premultiplied().
        // Each call paints a fresh section, so nothing from an earlier paint can be mistaken for a
        // new one.
        section s(64, 32, 24);
        EXPECT_EQ(VantleRender(window, s.handle, 0, 0, 64, 32), 1);
        return s.rgb(10, 10);
    }
    // Applies the sheet without a media type and does not update the window; call
    // VantleUpdateWindow before reading a colour.
    int set_css(const char* css) {
        return VantleSetCSS(window, reinterpret_cast<const uint8_t*>(css),
                            unsigned(std::strlen(css)), base_url, nullptr);
    }
};

TEST_F(window_functions, c_host_loads_html_and_renders_the_background_onto_a_32_bit_section) {
    section s(240, 120, 32);
    // The C host receives the raw pixel pointer, so the test must stop here if the bitmap was not
    // created.
    ASSERT_NE(s.handle, nullptr);
    EXPECT_EQ(
        window_host_program(window, s.handle, static_cast<const uint8_t*>(s.pixels), 240, 120), 0);
    s.write("window_render_32.png");
    // The same page is checked at both depths: 0x326598 on the 32-bit section, the exact 0x336699
    // on the 24-bit one.
    EXPECT_EQ(s.rgb(10, 10), premultiplied(0x336699));
    EXPECT_EQ(colour_at_10_10(), 0x336699u);
}

TEST_F(window_functions, render_clips_the_area_and_refuses_other_bitmaps) {
    ASSERT_TRUE(load_html("<body style='background: #00ff00; margin: 0'></body>"));
    // Only the area is painted; an area past the bitmap is clipped to it.
    section s(40, 20, 32);
    // The last two arguments are the right and bottom edges, not a size. The area therefore starts
    // at x = 20 and is cut to the 40 by 20 bitmap.
    EXPECT_EQ(VantleRender(window, s.handle, 20, 0, 400, 400), 1);
    // x = 5 lies left of the area, so the fill must still be there.
    EXPECT_EQ(s.rgb(5, 5), 0x5A5A5Au);
    EXPECT_EQ(s.rgb(25, 5), premultiplied(0x00FF00));
    EXPECT_EQ(s.rgb(39, 19), premultiplied(0x00FF00));
    // The fourth byte is alpha, and a painted pixel must be fully opaque.
    EXPECT_EQ(s.at(39, 19)[3], 0xFF);
    // An empty area paints nothing and is no failure.
    section e(8, 8, 24);
    EXPECT_EQ(VantleRender(window, e.handle, 4, 4, 4, 4), 1);
    // With edges 4, 4, 4, 4 nothing is covered; read as a size, the same numbers would have
    // painted this pixel.
    EXPECT_EQ(e.rgb(4, 4), 0x5A5A5Au);
    // A monochrome bitmap, a bitmap that is no section and no bitmap answer 0.
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(VantleRender(window, mono, 0, 0, 8, 8), 0);
    DeleteObject(mono);
    HBITMAP plain = CreateBitmap(8, 8, 1, 32, nullptr);
    // This bitmap has an accepted depth of 32 bits but does not come from CreateDIBSection, so
    // depth alone is not enough.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(VantleRender(window, plain, 0, 0, 8, 8), 0);
    DeleteObject(plain);
    EXPECT_EQ(VantleRender(window, nullptr, 0, 0, 8, 8), 0);
}

TEST_F(window_functions, set_css_replaces_the_rules_of_style_elements_too) {
    ASSERT_TRUE(load_html("<html><head><style>body { background: #ff0000 }</style></head>"
                          "<body style='margin: 0'><p>text</p></body></html>"));
    EXPECT_EQ(colour_at_10_10(), 0xFF0000u);
    EXPECT_EQ(set_css("p { color: #000000 }"), 1);
    VantleUpdateWindow(window);
    // The new sheet says nothing about body, yet the red from the style element is gone and the
    // page is white: the earlier rules were replaced, not added to.
    EXPECT_EQ(colour_at_10_10(), 0xFFFFFFu);
    EXPECT_EQ(set_css("body { background: #0000ff }"), 1);
    VantleUpdateWindow(window);
    EXPECT_EQ(colour_at_10_10(), 0x0000FFu);
    // A count of 0 or no bytes answers 0 and changes nothing.
    EXPECT_EQ(
        VantleSetCSS(window, reinterpret_cast<const uint8_t*>("body{}"), 0, base_url, nullptr), 0);
    // Here the count is valid and the bytes are null, the reverse of the call before.
    EXPECT_EQ(VantleSetCSS(window, nullptr, 5, base_url, nullptr), 0);
    VantleUpdateWindow(window);
    EXPECT_EQ(colour_at_10_10(), 0x0000FFu);
    // A media type given with the sheet chooses its media rules.
    const char* media = "@media print { body { background: #00ff00 } }";
    EXPECT_EQ(VantleSetCSS(window, reinterpret_cast<const uint8_t*>(media),
                           unsigned(std::strlen(media)), base_url, u"print"),
              1);
    VantleUpdateWindow(window);
    // Green can only come from the print block, so the media type passed with the sheet decided
    // the match.
    EXPECT_EQ(colour_at_10_10(), 0x00FF00u);
}

TEST_F(window_functions, load_html_and_load_file_show_the_blank_document_on_failure) {
    EXPECT_EQ(VantleLoadHtml(window, nullptr, 10, base_url), 0);
    EXPECT_EQ(VantleLoadHtml(window, reinterpret_cast<const uint8_t*>("<p>"), 0, base_url), 0);
    html::layout_view* v = html::layout_view::get(window);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->doc);
    EXPECT_EQ(std::string(v->doc->url().c_str()), "resource://blank");
    EXPECT_EQ(VantleLoadFile(window, u"/no/such/folder/page.htm"), 0);
    EXPECT_EQ(std::string(v->doc->url().c_str()), "resource://blank");
    EXPECT_EQ(VantleLoadFile(window, nullptr), 0);
    // A null base URL is no URL.
    EXPECT_EQ(VantleLoadHtml(window, reinterpret_cast<const uint8_t*>("<p>x</p>"), 8, nullptr), 1);
}

TEST_F(window_functions, min_width_and_height_measure_the_document) {
    ASSERT_TRUE(load_html("<body style='margin: 0'><div style='width: 300px; height: 50px'>"
                          "</div></body>"));
    // Only lower bounds are checked. The height is asked for at a given width, because layout
    // depends on it.
    EXPECT_GE(VantleGetMinWidth(window), 300);
    EXPECT_GE(VantleGetMinHeight(window, 300), 50);
}

// The host's data: at once from inside the load-data notification, or later by the request's
// handle.
struct host_data {
    // The window that answer_sheet passes to VantleDataReady; it must be set before the callback
    // is registered.
    HWND window = nullptr;
    // False answers the sheet inside the notification; true keeps the request open.
    bool delay = false;
    // Written only when delay is set. The handle is good for one completion, after which it no
    // longer names a request.
    void* request = nullptr;
    int loaded_notices = 0;
};

// Registered with a host_data as its parameter, which must outlive the registration. Notifications
// other than a load request for a URL ending in sheet.css get the default answer.
unsigned int VANTLE_API answer_sheet(void* record, void* parameter) {
    host_data* host = static_cast<host_data*>(parameter);
    // The code is read through the general record first; the cast to the load record further down
    // holds only for VANTLE_LOAD_DATA.
    VantleNotification* notice = static_cast<VantleNotification*>(record);
    if (notice->code == VANTLE_DATA_LOADED) ++host->loaded_notices;
    if (notice->code != VANTLE_LOAD_DATA) return VANTLE_LOAD_DEFAULT;
    VantleLoadDataNotification* load = static_cast<VantleLoadDataNotification*>(record);
    std::u16string url(load->url);
    // "sheet.css" has 9 units. The size test comes first because size() - 9 would wrap round for a
    // shorter URL.
    if (url.size() < 9 || url.compare(url.size() - 9, 9, u"sheet.css") != 0)
        return VANTLE_LOAD_DEFAULT;
    if (host->delay) {
        // The handle must be stored before returning, since VantleDataReadyAsync needs it later to
        // finish the request.
        host->request = load->request;
        return VANTLE_LOAD_DELAYED;
    }
    const char css[] = "body { background: #123456 }";
    // A null URL means the request now being served, so this call works only inside the
    // notification.
    EXPECT_EQ(VantleDataReady(host->window, nullptr, reinterpret_cast<const uint8_t*>(css),
                              unsigned(std::strlen(css))),
              1);
    // The default answer is right even though data was supplied: the bytes handed over above are
    // used, as the painted 0x123456 shows.
    return VANTLE_LOAD_DEFAULT;
}

const char* const page_with_sheet = "<html><head><link rel=stylesheet href='sheet.css'></head>"
                                    "<body style='margin: 0'></body></html>";

TEST_F(window_functions, data_ready_answers_the_request_being_served) {
    const uint8_t bytes[] = "x";
    EXPECT_EQ(VantleDataReady(window, nullptr, bytes, 1), 0); // outside a notification
    host_data host;
    host.window = window;
    // The callback has to be in place before the page loads, because the sheet is requested during
    // the load.
    VantleSetCallback(window, answer_sheet, &host);
    ASSERT_TRUE(load_html(page_with_sheet));
    EXPECT_EQ(colour_at_10_10(), 0x123456u);
    // host is a local variable, so the callback must be removed before the test returns and leaves
    // a dangling parameter.
    VantleSetCallback(window, nullptr, nullptr);
}

TEST_F(window_functions, data_ready_async_completes_the_held_request_once) {
    host_data host;
    host.window = window;
    host.delay = true;
    VantleSetCallback(window, answer_sheet, &host);
    ASSERT_TRUE(load_html(page_with_sheet));
    ASSERT_NE(host.request, nullptr);
    // The handle is a number in pointer form, and its low 32 bits are the id that the request
    // table is searched by.
    uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(host.request));
    EXPECT_GT(id, 1000u);
    // While the answer is delayed the request stays registered under its id.
    EXPECT_TRUE(html::pump::request_of(id));
    const char css[] = "body { background: #654321 }";
    EXPECT_EQ(VantleDataReadyAsync(window, nullptr, reinterpret_cast<const uint8_t*>(css),
                                   unsigned(std::strlen(css)), host.request),
              1);
    // The sheet takes effect through the host loop, so the loop has to run and the window has to
    // update before the colour is read.
    host_run_for(100);
    VantleUpdateWindow(window);
    EXPECT_EQ(colour_at_10_10(), 0x654321u);
    // The handle is spent: a second answer is no request at all and, without data, does nothing.
    EXPECT_FALSE(html::pump::request_of(id));
    // The result is 1 although no request is left, so 1 does not prove that a request was
    // completed.
    EXPECT_EQ(VantleDataReadyAsync(window, nullptr, nullptr, 0, host.request), 1);
    VantleSetCallback(window, nullptr, nullptr);
}

TEST_F(window_functions, data_ready_async_without_data_still_completes_the_request) {
    host_data host;
    host.window = window;
    host.delay = true;
    VantleSetCallback(window, answer_sheet, &host);
    ASSERT_TRUE(load_html(page_with_sheet));
    uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(host.request));
    ASSERT_TRUE(html::pump::request_of(id));
    // Null data with a count of 0 still finishes the request; otherwise the id would stay
    // registered.
    EXPECT_EQ(VantleDataReadyAsync(window, u"sheet.css", nullptr, 0, host.request), 1);
    host_run_for(0);
    EXPECT_FALSE(html::pump::request_of(id));
    // Another window cannot complete a request this one holds.
    host.request = nullptr;
    // The second load raises a new request, which stays open to the end of the test so the calls
    // below can be shown to leave it alone.
    ASSERT_TRUE(load_html(page_with_sheet));
    id = uint32_t(reinterpret_cast<uintptr_t>(host.request));
    HWND other = CreateWindowExA(0, "VANTLE", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(VantleDataReadyAsync(other, nullptr, nullptr, 0, host.request), 1);
    // The call through the other window returned 1, so only the table shows that the request was
    // not touched.
    EXPECT_TRUE(html::pump::request_of(id));
    DestroyWindow(other);
    // Made-up handles are no requests: without data nothing is done.
    for (uintptr_t made_up : {uintptr_t(0), uintptr_t(5), uintptr_t(1000), uintptr_t(0xAFEDAFED)})
        EXPECT_EQ(
            VantleDataReadyAsync(window, nullptr, nullptr, 0, reinterpret_cast<void*>(made_up)), 1);
    // The real request has survived each of the made-up handles.
    EXPECT_TRUE(html::pump::request_of(id));
    VantleSetCallback(window, nullptr, nullptr);
}

TEST_F(window_functions, resource_kind_from_the_url_name) {
    struct row {
        const char* url;
        uint32_t kind;
    };
    // The kinds are 1 for images, 2 for style sheets, 4 for scripts and 0 for the rest. Matching
    // is case-sensitive and looks at the very end of the string, so "a.JPG" and "a.png?x=1" both
    // give 0.
    const row rows[] = {
        {"http://x/a.png", 1}, {"a.gif", 1}, {"a.jpg", 1},     {"a.jpeg", 1},
        {"a.JPG", 0},          {"a.css", 2}, {"a.qrl", 4},     {"a.js", 4},
        {"a.htm", 0},          {"", 0},      {"a.png?x=1", 0}, {"a.css.txt", 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(api::kind_from_url(tool::string(r.url)), r.kind) << r.url;
}

TEST_F(window_functions, options) {
    html::layout_view* v = html::layout_view::get(window);
    ASSERT_NE(v, nullptr);
    struct row {
        bool null_window;
        unsigned int option, value;
        int result;
    };
    // Options 1 and 6 need a window and answer 0 for null, while 2, 3 and 4 are accepted without
    // one. Options 5 and 99 are refused here.
    const row rows[] = {
        {false, 1, 0, 1},    {true, 1, 0, 0},  {false, 5, 1, 0}, {true, 5, 1, 0},
        {true, 6, 1, 0},     {false, 6, 1, 1}, {false, 6, 0, 1}, {false, 99, 1, 0},
        {true, 2, 20000, 1}, {true, 3, 1, 1},  {true, 4, 0, 1},  {false, 4, 0, 1},
    };
    for (const row& r : rows)
        EXPECT_EQ(VantleSetOption(r.null_window ? nullptr : window, r.option, r.value), r.result)
            << r.option << " " << r.null_window;
    // The first row is the only one that sets option 1 on a real window, and it set 0.
    EXPECT_EQ(v->smooth_scrolling, 0);
    // A nonzero value is stored as 1, so 7 does not reach the field unchanged; the same holds for
    // 3 with option 6.
    EXPECT_EQ(VantleSetOption(window, 1, 7), 1);
    EXPECT_EQ(v->smooth_scrolling, 1);
    EXPECT_EQ(VantleSetOption(window, 6, 3), 1);
    EXPECT_EQ(v->transparent_painting, 1);
    EXPECT_EQ(VantleSetOption(window, 6, 0), 1);
    EXPECT_EQ(v->transparent_painting, 0);

    // The count decides where the text ends: 8 characters cover "X-A: 1" and its line break, so
    // the second header is dropped.
    EXPECT_EQ(VantleSetHttpHeaders(window, "X-A: 1\r\nX-B: 2", 8), 1);
    EXPECT_EQ(std::string(v->extra_headers().c_str()), "X-A: 1\r\n");
    // Null with a count of 0 clears the headers, whereas null with a nonzero count is refused.
    EXPECT_EQ(VantleSetHttpHeaders(window, nullptr, 0), 1);
    EXPECT_TRUE(v->extra_headers().is_empty());
    EXPECT_EQ(VantleSetHttpHeaders(window, nullptr, 4), 0);

    EXPECT_EQ(VantleSetMediaType(window, nullptr), 0);
    EXPECT_EQ(VantleSetMediaType(window, u"screen"), 1);
    EXPECT_EQ(VantleSetMediaVars(window, nullptr), 0);
}

TEST_F(window_functions, master_css_and_the_debug_output) {
    EXPECT_EQ(VantleSetMasterCSS(nullptr, 4), 0);
    EXPECT_EQ(VantleSetMasterCSS(reinterpret_cast<const uint8_t*>("p{}"), 0), 0);
    EXPECT_EQ(VantleAppendMasterCSS(nullptr, 4), 0);
    EXPECT_EQ(VantleAppendMasterCSS(reinterpret_cast<const uint8_t*>("p{}"), 0), 0);
    // An appended rule reaches documents loaded after it.
    const char rule[] = "div.window-test-mark { width: 345px }";
    // The master sheet is not tied to a window, so the rule uses a class name of its own to stay
    // clear of other pages.
    EXPECT_EQ(
        VantleAppendMasterCSS(reinterpret_cast<const uint8_t*>(rule), unsigned(std::strlen(rule))),
        1);
    ASSERT_TRUE(load_html("<body style='margin: 0'><div class='window-test-mark'></div></body>"));
    // Only the appended rule sets a width of 345, so reaching it proves that the rule was applied.
    EXPECT_GE(VantleGetMinWidth(window), 345);

    // The sink gets one character per call, and its parameter is the string that collects them.
    struct sink {
        static void VANTLE_API put(void* parameter, int character) {
            static_cast<std::u16string*>(parameter)->push_back(char16_t(character));
        }
    };
    std::u16string out;
    VantleSetupDebugOutput(&out, sink::put);
    tool::debug_print("mark %d", 7);
    // The sink is removed while out still exists; text printed afterwards must not reach it, which
    // is why "gone" is missing below.
    VantleSetupDebugOutput(nullptr, nullptr);
    tool::debug_print("gone");
    EXPECT_EQ(out, u"mark 7");
}

// Windows the engine did not make, destroyed ones and null answer 0 (the unknown-window result)
// and change nothing.
TEST_F(window_functions, unknown_windows_answer_zero) {
    // A window of a plain class is a valid handle that simply carries no engine view.
    WNDCLASSA plain{};
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "WindowFunctionsPlainWindow";
    (void)RegisterClassA(&plain);
    HWND foreign = CreateWindowExA(0, "WindowFunctionsPlainWindow", "", WS_POPUP, 0, 0, 10, 10,
                                   nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);
    // Created as an engine window and destroyed at once, which leaves a handle that used to be
    // valid.
    HWND gone = CreateWindowExA(0, "VANTLE", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(DestroyWindow(gone));
    section s(8, 8, 32);
    const uint8_t bytes[] = "body{}";
    // Four ways to be unknown: null, a live window of another class, a destroyed engine window and
    // a made-up number.
    const HWND bad_windows[] = {nullptr, foreign, gone, reinterpret_cast<HWND>(0x7777)};
    for (HWND w : bad_windows) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(w));
        EXPECT_EQ(VantleLoadFile(w, u"/tmp/x.htm"), 0);
        EXPECT_EQ(VantleLoadHtml(w, bytes, 6, base_url), 0);
        // The parameter is null, and answer_sheet would read through it if this registration ever
        // took effect.
        VantleSetCallback(w, answer_sheet, nullptr);
        EXPECT_EQ(VantleDataReady(w, nullptr, bytes, 6), 0);
        EXPECT_EQ(VantleDataReadyAsync(w, nullptr, bytes, 6, nullptr), 0);
        EXPECT_EQ(VantleResetURLData(w, u"a.css", bytes, 6, 2), 0);
        EXPECT_EQ(VantleGetMinWidth(w), 0);
        EXPECT_EQ(VantleGetMinHeight(w, 100), 0);
        EXPECT_EQ(VantleSetMediaType(w, u"screen"), 0);
        EXPECT_EQ(VantleRender(w, s.handle, 0, 0, 8, 8), 0);
        EXPECT_EQ(VantleSetCSS(w, bytes, 6, base_url, nullptr), 0);
        EXPECT_EQ(VantleSetHttpHeaders(w, "X: 1", 4), 0);
        EXPECT_EQ(VantleSetHomeURL(w, u"file:///srv/app/"), 0);
        // Returns nothing to compare; the call only has to come back.
        VantleUpdateWindow(w);
        EXPECT_EQ(VantleSetOption(w, 1, 1), 0);
        EXPECT_EQ(VantleSetOption(w, 6, 1), 0);
        // Option 2 does not depend on the window, so it answers 1 even here, as it does for null
        // in the options test.
        EXPECT_EQ(VantleSetOption(w, 2, 20000), 1);
    }
    // The render left the bitmap as it was.
    EXPECT_EQ(static_cast<const uint8_t*>(s.pixels)[0], 0x5A);
    DestroyWindow(foreign);
}

TEST_F(window_functions, the_home_url_is_the_hosts_or_the_executables_folder) {
    tool::handle<html::layout_view> v = api::window_view(window);
    ASSERT_TRUE(v);
    // Without a home URL from the host, the base is the executable's folder written as an escaped
    // file URL.
    const tool::string folder =
        tool::string("file://") + tool::url_escape(tool::host_exe_folder().c_str(), true);
    EXPECT_EQ(std::string(v->script_base_url().c_str()), std::string(folder.c_str()));
    EXPECT_EQ(VantleSetHomeURL(window, u"file:///srv/app/"), 1);
    EXPECT_STREQ(v->script_base_url().c_str(), "file:///srv/app/");
    // Null brings back the default folder rather than leaving an empty base.
    EXPECT_EQ(VantleSetHomeURL(window, nullptr), 1);
    EXPECT_EQ(std::string(v->script_base_url().c_str()), std::string(folder.c_str()));
}

// A "vantle:" sheet of a local page comes from the folder the host's home URL names: two homes
// with two different sheets give two backgrounds; both URL forms resolve the same way.
TEST_F(window_functions, vantle_urls_resolve_against_the_home_url) {
    struct home_case {
        const char* folder;
        const char* sheet;
        uint32_t colour;
    };
    // With a different colour for each folder, a sheet kept from the first home would fail the
    // second round.
    const home_case homes[] = {
        {"home_green", "body { background: #00ff00; margin: 0 }", 0x00FF00u},
        {"home_blue", "body { background: #0000ff; margin: 0 }", 0x0000FFu},
    };
    for (const home_case& h : homes) {
        SCOPED_TRACE(h.folder);
        const std::string folder = test_support::output_path(h.folder);
        std::error_code made;
        // Taking an error code keeps this call from throwing; a folder that could not be made
        // shows up when the file is opened.
        std::filesystem::create_directories(folder, made);
        const std::string sheet_path = folder + "/home.css";
        FILE* f = std::fopen(sheet_path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << sheet_path;
        std::fputs(h.sheet, f);
        std::fclose(f);
        // The slash added to the folder marks the home URL as a directory, so home.css resolves
        // inside it.
        const std::string home =
            "file://" +
            std::string(
                tool::url_escape(tool::ustring(tool::string((folder + "/").c_str())).c_str(), true)
                    .c_str());
        EXPECT_EQ(VantleSetHomeURL(window, tool::ustring(tool::string(home.c_str())).c_str()), 1);
        for (const char* link : {"vantle:home.css", "vantle:/home.css", "vantle://home.css"}) {
            SCOPED_TRACE(link);
            const std::string page = std::string("<html><head><link rel='stylesheet' href='") +
                                     link + "'></head><body></body></html>";
            // The page is loaded again for each link form, since the sheet is looked up during the
            // load.
            ASSERT_TRUE(load_html(page.c_str()));
            EXPECT_EQ(colour_at_10_10(), h.colour);
        }
    }
}

TEST_F(window_functions, reset_url_data_hands_the_bytes_over_as_a_finished_request) {
    ASSERT_TRUE(load_html("<body></body>"));
    const uint8_t bytes[] = "body{}";
    // Kind 2 is the style sheet kind. The two calls that follow show that null bytes or a count of
    // 0 are accepted as well.
    EXPECT_EQ(VantleResetURLData(window, u"file:///window/a.css", bytes, 6, 2), 1);
    EXPECT_EQ(VantleResetURLData(window, u"file:///window/a.css", nullptr, 6, 2), 1);
    EXPECT_EQ(VantleResetURLData(window, u"file:///window/a.css", bytes, 0, 2), 1);
    // With a URL and data, a null request handle is accepted; the unknown-window test makes a
    // similar call and gets 0.
    EXPECT_EQ(VantleDataReadyAsync(window, u"file:///window/b.png", bytes, 6, nullptr), 1);
    host_run_for(0);
}

// The popup exports show the popup in a window of its own; tracking runs the thread's messages
// until the menu closes and writes the item chosen (none after Escape).
const char* const popup_page = "<html><head><style>"
                               ".pop { position: popup; width: 100px; height: 50px; "
                               "background: white }</style></head>"
                               "<body><div id='button'>b</div><div class='pop' id='menu' "
                               "tabindex='-1'><div id='item1'>one</div></div></body></html>";

// Answers null when the handle yields no element, and also for a popup that is not shown, which
// the test uses to see it close.
HWND window_of(HELEMENT e) {
    tool::handle<html::block> b = html::element_of_handle(reinterpret_cast<uintptr_t>(e));
    return b ? b->get_hwnd() : nullptr;
}

// A timer callback has no parameter for user data, so the test and start_tracking share these
// variables.
HELEMENT tracked_popup = nullptr;
HELEMENT tracked_choice = nullptr;
// The starting value differs from RESULT_OK, so a timer that never fired fails the check.
int tracked_result = -2;

// The timer is killed before tracking starts: tracking runs the thread's messages inside the call,
// and a repeating timer would enter this function again.
void CALLBACK start_tracking(HWND target, UINT message, UINT_PTR timer, DWORD time) {
    (void)message;
    (void)time;
    (void)KillTimer(target, timer);
    tracked_result = VantleTrackPopupAt(tracked_popup, 300, 200, 0, &tracked_choice);
}

TEST_F(window_functions, popup_exports_open_popup_windows) {
    ASSERT_TRUE(load_html(popup_page));
    HELEMENT menu = find("#menu");
    HELEMENT button = find("#button");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(VantleShowPopup(menu, button, 2), RESULT_OK);
    ASSERT_NE(window_of(menu), nullptr);
    EXPECT_TRUE(IsWindow(window_of(menu)));
    EXPECT_EQ(VantleHidePopup(menu), RESULT_OK);
    // The popup's window goes away only after the host loop has run, so the null check has to
    // follow it.
    host_run_for(0);
    EXPECT_EQ(window_of(menu), nullptr);
    EXPECT_EQ(VantleShowPopupAt(menu, 300, 200, 7u << 16), RESULT_OK);
    ASSERT_NE(window_of(menu), nullptr);
    EXPECT_EQ(VantleHidePopup(menu), RESULT_OK);
    host_run_for(0);

    tracked_popup = menu;
    // Starts as a real element, so the null found at the end proves that tracking wrote the
    // choice.
    tracked_choice = button;
    tracked_result = -2;
    (void)SetFocus(window);
    // Escape arrives at 50 ms, well after the 1 ms timer, so the menu is already being tracked
    // when the key closes it.
    host_schedule_input({
        {50, host_input_kind::key_down, 0, 0, VK_ESCAPE},
        {60, host_input_kind::key_up, 0, 0, VK_ESCAPE},
    });
    // The timer starts the tracking before the scripted input plays.
    (void)SetTimer(nullptr, 0, 1, &start_tracking);
    (void)host_run_for(1000);
    // Closing the menu without a choice is still a success; only the null item tells the two
    // outcomes apart.
    EXPECT_EQ(tracked_result, RESULT_OK);
    EXPECT_EQ(tracked_choice, nullptr);
    (void)VantleHidePopup(menu);
    host_run_for(0);
}

} // namespace
