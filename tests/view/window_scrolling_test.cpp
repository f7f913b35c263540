// The window view's geometry over its window: the repaint of an element's area in the window
// that shows it, scrolling by copying pixels or by repainting, the windows hosted by elements,
// the focus of hosted windows, the live-window check and the bars a new document resets.
#include "tests/support/png_io.h"
#include "tests/view/window_procedure_support.h"

#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "graphics/gool_dib.h"
#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_handle.h"
#include "platform/user32/host_windows.h"
#include "view/window/window_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

using window_procedure_test::by_id;

// The window's invalid area as an inclusive rectangle; empty when it is valid.
gool::rect update_rect(HWND w) {
    RECT r{0, 0, 0, 0};
    if (!GetUpdateRect(w, &r, FALSE)) return gool::rect(0, 0, -1, -1);
    return gool::rect::from_exclusive(r.left, r.top, r.right, r.bottom);
}

// Counts the WM_PAINT messages of a window whose procedure it wraps.
class paint_counter {
public:
    explicit paint_counter(HWND w) : window_(w) {
        current = this;
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure)));
    }
    ~paint_counter() {
        if (IsWindow(window_))
            SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        current = nullptr;
    }
    paint_counter(const paint_counter&) = delete;
    paint_counter& operator=(const paint_counter&) = delete;
    int paints = 0;

private:
    static LRESULT CALLBACK procedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) ++current->paints;
        return CallWindowProcA(current->previous_, w, message, wParam, lParam);
    }
    static inline paint_counter* current = nullptr;
    HWND window_;
    WNDPROC previous_ = nullptr;
};

class WindowScrolling : public window_procedure_test::WindowProcedure {
protected:
    html::block* element(const char16_t* id) { return by_id(view(), id); }
    void paint_now() {
        (void)InvalidateRect(window, nullptr, FALSE);
        (void)UpdateWindow(window);
        ASSERT_TRUE(update_rect(window).is_empty());
    }
    host_image store() {
        host_image image;
        EXPECT_TRUE(host_window_image(window, false, image));
        return image;
    }
    static void write(const host_image& image, const char* name) {
        EXPECT_TRUE(test_support::write_png(test_support::output_path(name), image.width,
                                            image.height,
                                            reinterpret_cast<const uint8_t*>(image.pixels.data()),
                                            image.width * 4, test_support::png_alpha::ignore));
    }
};

const char* const clipping_page = R"(<html><body style="margin:0">
<div id="box" style="overflow:hidden;width:200px;height:100px;margin-left:50px;margin-top:20px">
  <div id="tall" style="height:400px;background:red"></div></div>
<div id="mirror" style="width:100px;height:50px;margin-left:30px">
  <div id="inner" style="width:10px;height:10px"></div></div>
</body></html>)";

TEST_F(WindowScrolling, InvalidationIsClippedByHiddenOverflowAndWidenedByElementsPaintingBeyond) {
    ASSERT_TRUE(load_html(clipping_page));
    html::layout_view* v = view();
    html::block* box = element(u"box");
    html::block* tall = element(u"tall");
    ASSERT_TRUE(box && tall);
    // The container shows rows 100 to 199 of its content.
    EXPECT_TRUE(v->set_scroll_pos(box, 0, false, gool::point(0, 100)));
    paint_now();
    v->invalidate_element(tall, tall->border_box(v));
    EXPECT_EQ(update_rect(window), gool::rect(50, 20, 249, 119));
    paint_now();
    // A part the container does not show repaints nothing.
    v->invalidate_element(tall, gool::rect(0, 300, 199, 399));
    EXPECT_TRUE(update_rect(window).is_empty());

    // Inside an element that paints beyond its box, its whole outer box repaints.
    html::block* mirror = element(u"mirror");
    html::block* inner = element(u"inner");
    ASSERT_TRUE(mirror && inner);
    mirror->flags |= html::flag_paints_beyond_box;
    v->invalidate_element(inner, gool::rect(0, 0, 9, 9));
    gool::rect outer = mirror->outer_visual_box(v) + mirror->position_in_view(v);
    EXPECT_EQ(update_rect(window), outer);
    EXPECT_EQ(outer, gool::rect(30, 120, 129, 169));
    mirror->flags &= ~uint32_t(html::flag_paints_beyond_box);
    paint_now();

    // An element that is not displayed repaints nothing.
    box->set_style_attribute(tool::string("display"), tool::ustring(u"none"));
    v->ensure_layout();
    paint_now();
    v->invalidate_element(tall, gool::rect(0, 0, 9, 9));
    EXPECT_TRUE(update_rect(window).is_empty());
}

TEST_F(WindowScrolling, AnImageGoesStraightOntoTheWindowOfItsElement) {
    ASSERT_TRUE(load_html(clipping_page));
    html::block* mirror = element(u"mirror");
    ASSERT_TRUE(mirror);
    paint_now();
    tool::handle<gool::dib32> picture(new gool::dib32(10, 10));
    picture->clear(0x00202020u);
    // The element's content box starts at (30, 120) of the window.
    EXPECT_TRUE(mirror->blit_image_to_window(picture.ptr(), gool::rect(0, 0, 19, 9),
                                             gool::point(5, 5), gool::rect(0, 0, 9, 9)));
    host_image image = store();
    EXPECT_NE(window_procedure_test::rgb(image, 35, 125), 0xFFFFFFu);
    EXPECT_NE(window_procedure_test::rgb(image, 54, 134), 0xFFFFFFu);
    EXPECT_EQ(window_procedure_test::rgb(image, 55, 125), 0xFFFFFFu);
    EXPECT_EQ(window_procedure_test::rgb(image, 34, 125), 0xFFFFFFu);
    EXPECT_EQ(window_procedure_test::rgb(image, 35, 135), 0xFFFFFFu);
    EXPECT_FALSE(mirror->blit_image_to_window(nullptr, gool::rect(0, 0, 9, 9), gool::point(0, 0),
                                              gool::rect(0, 0, 9, 9)));
    // An element outside any view shows in no window.
    tool::handle<html::block> loose(new html::block_container(html::tag_div));
    EXPECT_FALSE(loose->blit_image_to_window(picture.ptr(), gool::rect(0, 0, 9, 9),
                                             gool::point(0, 0), gool::rect(0, 0, 9, 9)));
}

const char* const scrolling_page = R"(<html><body style="margin:0">
<div id="list" style="overflow:auto;width:300px;height:200px;background:white;margin:10px">
  <div style="height:37px;background:#c04040">one</div>
  <div style="height:37px;background:#40c040">two</div>
  <div style="height:37px;background:#4040c0">three</div>
  <div style="height:37px;background:#c0c040">four</div>
  <div style="height:37px;background:#40c0c0">five</div>
  <div style="height:37px;background:#c040c0">six</div>
  <div style="height:37px;background:#804000">seven</div>
  <div style="height:37px;background:#008040">eight</div>
  <div style="height:37px;background:#400080">nine</div>
  <div style="height:37px;background:#808080">ten</div>
</div></body></html>)";

TEST_F(WindowScrolling, ACopyingScrollLeavesThePixelsOfAWholeRepaint) {
    ASSERT_TRUE(load_html(scrolling_page));
    html::layout_view* v = view();
    html::block* list = element(u"list");
    ASSERT_TRUE(list);
    paint_now();
    write(store(), "window_scrolling_before.png");

    paint_counter counter(window);
    ASSERT_TRUE(v->set_scroll_pos(list, 0, false, gool::point(0, 45)));
    // The whole client area of the list was visible: its pixels moved and the strip they
    // uncovered was painted at once, without a paint message.
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(update_rect(window).is_empty());
    host_image copied = store();
    write(copied, "window_scrolling_copied.png");

    paint_now();
    host_image repainted = store();
    write(repainted, "window_scrolling_repainted.png");
    ASSERT_EQ(copied.width, repainted.width);
    ASSERT_EQ(copied.height, repainted.height);
    int differing = 0;
    for (size_t i = 0; i < copied.pixels.size(); ++i)
        if ((copied.pixels[i] & 0xFFFFFFu) != (repainted.pixels[i] & 0xFFFFFFu)) ++differing;
    EXPECT_EQ(differing, 0);
    // Row 45 of the content (the second item) now stands at the list's top.
    EXPECT_EQ(window_procedure_test::rgb(repainted, 150, 12), 0x40C040u);
}

TEST_F(WindowScrolling, TheDocumentScrollsItsWindow) {
    std::string page = R"(<html style="background:white"><body style="margin:0">)";
    const char* colours[] = {"#c04040", "#40c040", "#4040c0", "#c0c040", "#40c0c0", "#c040c0"};
    for (int i = 0; i < 24; ++i)
        page += std::string("<div style=\"height:50px;background:") + colours[i % 6] + "\">row " +
                std::to_string(i) + "</div>";
    page += "</body></html>";
    ASSERT_TRUE(load_html(page.c_str()));
    html::layout_view* v = view();
    paint_now();
    EXPECT_EQ(v->document_scroll_pos(), gool::point(0, 0));
    ASSERT_TRUE(v->set_scroll_pos(v->doc.ptr(), 0, false, gool::point(0, 75)));
    EXPECT_EQ(v->document_scroll_pos(), gool::point(0, 75));
    EXPECT_EQ(win32::get_scroll_positions(window).y, 75);
    host_image scrolled = store();
    write(scrolled, "window_scrolling_document.png");
    paint_now();
    host_image repainted = store();
    int differing = 0;
    for (size_t i = 0; i < scrolled.pixels.size(); ++i)
        if ((scrolled.pixels[i] & 0xFFFFFFu) != (repainted.pixels[i] & 0xFFFFFFu)) ++differing;
    EXPECT_EQ(differing, 0);
    // Row 75 of the document (the second row's middle) stands at the top.
    EXPECT_EQ(window_procedure_test::rgb(repainted, 300, 10), 0x40C040u);

    v->set_document_scroll_pos(0, 20);
    EXPECT_EQ(v->document_scroll_pos(), gool::point(0, 20));
}

// A page of 24 rows of 50 pixels in the test face at 16 pixels (a wheel line is 16 pixels),
// with the wheel's immediate scroll so that a notch moves exactly three lines.
std::string tall_rows_page() {
    std::string page = std::string(R"(<html style="background:white;font:16px ')") +
                       host_test_face_name +
                       R"x(';scroll-manner:scroll-manner(wheel-animation:false)">)x"
                       R"(<body style="margin:0">)";
    const char* colours[] = {"#c04040", "#40c040", "#4040c0", "#c0c040", "#40c0c0", "#c040c0"};
    for (int i = 0; i < 24; ++i)
        page += std::string("<div style=\"height:50px;background:") + colours[i % 6] + "\"></div>";
    return page + "</body></html>";
}

TEST_F(WindowScrolling, TheWheelPageDownAndAPressOnTheWindowsBarScrollTheDocument) {
    const uint32_t colours[] = {0xC04040, 0x40C040, 0x4040C0, 0xC0C040, 0x40C0C0, 0xC040C0};
    struct input_case {
        const char* name;
        std::function<void()> input;
        int moved; // pixels down
    };
    const input_case cases[] = {
        {"a wheel notch: three lines",
         [this] {
             move_to(300, 200);
             host_mouse_wheel(-WHEEL_DELTA);
         },
         3 * 16},
        {"page down: a page", [this] { press_key(VK_NEXT); }, client_height},
        {"a press on the bar's track below the thumb: a page",
         [this] {
             // The bar takes the right edge of the window.
             int bar = GetSystemMetrics(SM_CXVSCROLL);
             RECT r{0, 0, 0, 0};
             (void)GetWindowRect(window, &r);
             POINT p{r.right - bar / 2, r.bottom - 2 * bar};
             host_mouse_move(p.x, p.y);
             (void)host_mouse_button(VK_LBUTTON, true);
             (void)host_mouse_button(VK_LBUTTON, false);
         },
         client_height},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load_html(tall_rows_page().c_str()));
        html::layout_view* v = view();
        SetFocus(window);
        paint_now();
        ASSERT_EQ(v->document_scroll_pos(), gool::point(0, 0));
        c.input();
        run_for(2000); // animated scrolls end
        EXPECT_EQ(v->document_scroll_pos(), gool::point(0, c.moved));
        EXPECT_EQ(win32::get_scroll_positions(window).y, c.moved);
        paint_now();
        // The row at the top of the client area is the one the scroll brought there.
        EXPECT_EQ(window_procedure_test::rgb(store(), 300, 1), colours[(c.moved + 1) / 50 % 6]);
    }
}

TEST_F(WindowScrolling, ScrollsThatCannotCopyRepaint) {
    struct scroll_case {
        const char* name;
        const char* list_style;
        int to;
    };
    const scroll_case cases[] = {
        // Moving by the whole client height leaves nothing to copy.
        {"whole height", "background:white", 200},
        // A background image does not move with the content.
        {"background image",
         "background:white url(data:image/gif;base64,"
         "R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=)",
         20},
        // A transparent background shows what lies beneath, which does not move.
        {"transparent", "", 20},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string page = std::string(R"(<html><body style="margin:0">
<div id="list" style="overflow:auto;width:300px;height:180px;)") +
                           c.list_style + R"(">
<div style="height:500px;background:#c04040">x</div></div></body></html>)";
        ASSERT_TRUE(load_html(page.c_str()));
        html::layout_view* v = view();
        html::block* list = element(u"list");
        ASSERT_TRUE(list);
        paint_now();
        paint_counter counter(window);
        ASSERT_TRUE(v->set_scroll_pos(list, 0, false, gool::point(0, c.to)));
        EXPECT_EQ(counter.paints, 1);
        EXPECT_TRUE(update_rect(window).is_empty());
    }
}

// A plain child window that an element of the document hosts.
class hosted_window {
public:
    hosted_window(HWND parent, html::block* host) : element(host) {
        static const ATOM atom = [] {
            WNDCLASSA c{};
            c.lpfnWndProc = procedure;
            c.lpszClassName = "WindowScrollingHosted";
            return RegisterClassA(&c);
        }();
        (void)atom;
        window = CreateWindowExA(0, "WindowScrollingHosted", "", WS_CHILD, 0, 0, 5, 5, parent,
                                 nullptr, nullptr, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(this));
        (void)element->set_hwnd(window);
    }
    ~hosted_window() {
        if (element && element->get_hwnd() == window) (void)element->set_hwnd(nullptr);
        DestroyWindow(window);
    }
    hosted_window(const hosted_window&) = delete;
    hosted_window& operator=(const hosted_window&) = delete;

    gool::rect rect() const { return child_window_rect_in_parent(window); }
    bool shown() const { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

    HWND window = nullptr;
    html::block* element = nullptr;
    int moves = 0;

private:
    static LRESULT CALLBACK procedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<hosted_window*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (message == WM_WINDOWPOSCHANGING && self) ++self->moves;
        return DefWindowProcA(w, message, wParam, lParam);
    }
};

const char* const controls_page = R"(<html><body style="margin:0">
<div style="height:30px"></div>
<div id="first" style="width:120px;height:20px;margin-left:15px"></div>
<div id="second" style="width:60px;height:40px;margin-left:5px"></div>
</body></html>)";

TEST_F(WindowScrolling, HostedWindowsFollowTheirElements) {
    ASSERT_TRUE(load_html(controls_page));
    html::layout_view* v = view();
    html::block* first = element(u"first");
    html::block* second = element(u"second");
    ASSERT_TRUE(first && second);
    hosted_window a(window, first), b(window, second);
    EXPECT_TRUE(v->has_child_windows());

    v->update_child_windows();
    EXPECT_TRUE(a.shown());
    EXPECT_TRUE(b.shown());
    EXPECT_EQ(a.rect(), gool::rect(15, 30, 134, 49));
    EXPECT_EQ(b.rect(), gool::rect(5, 50, 64, 89));
    EXPECT_EQ(a.rect(), first->content_rect_in_view(v));

    // Windows that stand where their elements are are left alone.
    a.moves = b.moves = 0;
    v->update_child_windows();
    EXPECT_EQ(a.moves, 0);
    EXPECT_EQ(b.moves, 0);

    // A hidden element hides its window; shown again, the window comes back where it belongs.
    first->set_style_attribute(tool::string("visibility"), tool::ustring(u"hidden"));
    v->ensure_layout();
    v->update_child_windows();
    EXPECT_FALSE(a.shown());
    EXPECT_TRUE(b.shown());
    first->set_style_attribute(tool::string("visibility"), tool::ustring(u"visible"));
    v->ensure_layout();
    v->update_child_windows();
    EXPECT_TRUE(a.shown());
    EXPECT_EQ(a.rect(), gool::rect(15, 30, 134, 49));

    // A popup's own top-level window goes over the popup's box on the screen.
    SetWindowPos(window, nullptr, 100, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    window_procedure_test::own_window popup(0, 0, 5, 5, second);
    (void)second->set_hwnd(popup.window);
    second->state.set_bits(html::STATE_POPUP, true);
    second->content_origin = gool::point(40, 70);
    v->update_child_windows();
    EXPECT_EQ(child_window_rect_in_parent(popup.window), gool::rect(140, 130, 199, 169));
    EXPECT_EQ(child_window_rect_in_parent(popup.window), second->visual_box_on_screen(v));
    second->state.set_bits(html::STATE_POPUP, false);
    (void)second->set_hwnd(nullptr);
}

TEST_F(WindowScrolling, PlacingAHostedWindow) {
    ASSERT_TRUE(load_html(controls_page));
    html::layout_view* v = view();
    hosted_window a(window, element(u"first"));
    v->place_child_window(a.window, gool::rect(10, 20, 59, 39), true);
    EXPECT_TRUE(a.shown());
    EXPECT_EQ(a.rect(), gool::rect(10, 20, 59, 39));
    a.moves = 0;
    v->place_child_window(a.window, gool::rect(10, 20, 59, 39), true);
    EXPECT_EQ(a.moves, 0);
    // Hiding the window that has the focus gives the focus back to the view's window first.
    SetFocus(a.window);
    ASSERT_EQ(GetFocus(), a.window);
    v->place_child_window(a.window, gool::rect(0, 0, 9, 9), false);
    EXPECT_FALSE(a.shown());
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(a.rect(), gool::rect(10, 20, 59, 39)); // hidden, not moved
    v->place_child_window(nullptr, gool::rect(0, 0, 9, 9), true);
    v->destroy_window(a.window);
    EXPECT_FALSE(IsWindow(a.window));
    v->destroy_window(nullptr);
}

const char* const focus_page = R"(<html><body>
<div id="one" tabindex="0">one</div><div id="two" tabindex="0">two</div></body></html>)";

TEST_F(WindowScrolling, AnotherEngineViewTakesOverTheFocusTraversal) {
    ASSERT_TRUE(load_html(focus_page));
    html::layout_view* v = view();
    HWND inner = create_window(WS_CHILD | WS_VISIBLE, 0, window);
    ASSERT_NE(inner, nullptr);
    html::layout_view* inner_view = html::layout_view::get(inner);
    ASSERT_TRUE(inner_view);
    const char* html = focus_page;
    ASSERT_TRUE(inner_view->load_bytes(tool::string("file:///inner.htm"),
                                       reinterpret_cast<const uint8_t*>(html),
                                       int(std::strlen(html))));
    host_run_for(0);

    // By keyboard forward: the inner view answers 175 and focuses its first tab stop.
    v->focus_child_window(inner, 2);
    EXPECT_EQ(GetFocus(), inner);
    EXPECT_EQ(inner_view->focus_element.ptr(), by_id(inner_view, u"one"));
    // Already focused: nothing happens.
    (void)inner_view->set_focus_element(nullptr, 0, true);
    v->focus_child_window(inner, 3);
    EXPECT_EQ(inner_view->focus_element.ptr(), nullptr);
    // Backward from another window: the last tab stop.
    SetFocus(window);
    v->focus_child_window(inner, 3);
    EXPECT_EQ(inner_view->focus_element.ptr(), by_id(inner_view, u"two"));

    // A plain window just takes the focus.
    hosted_window plain(window, by_id(v, u"one"));
    v->focus_child_window(plain.window, 2);
    EXPECT_EQ(GetFocus(), plain.window);
    SetFocus(window);
    // Focusing an element that hosts a window focuses that window.
    EXPECT_TRUE(v->set_focus_element(by_id(v, u"one"), 1));
    EXPECT_EQ(GetFocus(), plain.window);
    // Any other element brings the focus back into the view's window.
    EXPECT_TRUE(v->set_focus_element(by_id(v, u"two"), 1));
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(v->focus_element.ptr(), by_id(v, u"two"));
    DestroyWindow(inner);
}

TEST_F(WindowScrolling, TheElementOfALiveWindowOfThisThread) {
    ASSERT_TRUE(load_html(focus_page));
    html::layout_view* v = view();
    EXPECT_EQ(html::root_element_of_window_if_alive(window), v->doc.ptr());
    EXPECT_EQ(html::root_element_of_window_if_alive(nullptr), nullptr);

    // A popup window answers with the element it shows.
    html::block* one = by_id(v, u"one");
    {
        window_procedure_test::own_window popup(100, 100, 50, 20, one);
        EXPECT_EQ(html::root_element_of_window_if_alive(popup.window), one);
        // A window that does not answer "VantleWhois" shows nothing.
        window_procedure_test::own_window silent(100, 100, 50, 20, nullptr);
        EXPECT_EQ(html::root_element_of_window_if_alive(silent.window), nullptr);
    }
    // A window that is gone.
    HWND gone = create_window(WS_POPUP, 0, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(html::root_element_of_window_if_alive(gone), nullptr);
    // Another thread's window, alive and answering, is not asked.
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND other = nullptr;
    std::thread t([&] {
        other = create_window(WS_POPUP, 0, nullptr);
        SetEvent(made);
        WaitForSingleObject(done, INFINITE);
        DestroyWindow(other);
    });
    WaitForSingleObject(made, INFINITE);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(IsWindow(other));
    EXPECT_EQ(html::root_element_of_window_if_alive(other), nullptr);
    SetEvent(done);
    t.join();
    CloseHandle(made);
    CloseHandle(done);
}

TEST_F(WindowScrolling, ANewDocumentStartsUnscrolledWithTheWindowsBarsHidden) {
    const char* tall = R"(<html><body style="margin:0"><div style="height:2000px"></div>)";
    ASSERT_TRUE(load_html(tall));
    html::layout_view* v = view();
    // The tall document shows the window's vertical bar; the view sets its thumb.
    ASSERT_LT(win32::client_size(window, 0, 0).width, client_width);
    v->set_scroll_position(0, 40);
    EXPECT_EQ(win32::get_scroll_positions(window), gool::point(0, 40));

    ASSERT_TRUE(load_html(tall));
    EXPECT_EQ(win32::get_scroll_positions(window), gool::point(0, 0));
    ASSERT_TRUE(load_html(focus_page));
    EXPECT_EQ(win32::get_scroll_positions(window), gool::point(0, 0));
    EXPECT_EQ(win32::client_size(window, 0, 0), gool::size(client_width, client_height));
}

TEST_F(WindowScrolling, PopupsStayOnTheMonitorOfTheirAnchor) {
    std::vector<host_monitor> monitors(2);
    monitors[0].monitor = {0, 0, 1024, 768};
    monitors[0].work = {0, 0, 1024, 728};
    monitors[0].primary = true;
    monitors[1].monitor = {1024, 0, 1824, 600};
    monitors[1].work = {1024, 0, 1824, 560};
    ASSERT_TRUE(host_set_monitors(monitors));
    html::layout_view* v = view();
    // The window's client area starts at (100, 50) of the screen.
    SetWindowPos(window, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    gool::point origin = v->origin_on_screen();
    gool::rect area;
    EXPECT_TRUE(v->work_area(nullptr, area));
    EXPECT_EQ(area, gool::rect(0, 0, 1023, 767));
    // A menu anchored on the second monitor is kept on it, in view coordinates.
    gool::rect anchor = gool::rect(1100, 540, 1150, 549) + gool::point(-origin.x, -origin.y);
    gool::rect menu = gool::rect(1100, 550, 1199, 649) + gool::point(-origin.x, -origin.y);
    EXPECT_FALSE(v->fits_work_area(menu, anchor));
    EXPECT_EQ(menu + origin, gool::rect(1100, 500, 1199, 599));
    EXPECT_TRUE(v->fits_work_area(menu, anchor));
    host_set_monitors({});
}

} // namespace
