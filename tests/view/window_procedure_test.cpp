// The window procedure over headless windows: the view made with the window and ended with it,
// the paint road and its modes, the registered messages, and WM_CLOSE.
#include "tests/view/window_procedure_support.h"

#include "dom/html_document.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/host_windows.h"
#include "tests/support/png_io.h"
#include "view/window/window_messages.h"

#include <atomic>
#include <thread>

namespace {

using namespace window_procedure_test;

// With no body margin the red box covers x 0 to 99 and y 0 to 49, and white fills the rest. Tests
// that expect a paint to be skipped load this page first, so that red left in the store proves
// nothing newer was drawn.
const char red_div_page[] = "<html><body style='margin:0; background:white'>"
                            "<div style='width:100px; height:50px; background:red'></div>"
                            "</body></html>";

TEST_F(WindowProcedure, AWindowGetsItsViewAndPaintsItsDocument) {
    tool::handle<html::layout_view> v;
    ASSERT_TRUE(html::layout_view::from_hwnd(window, v));
    EXPECT_EQ(v->window, window);
    // WM_SIZE gave the view the client size.
    EXPECT_EQ(v->client_width, 640);
    EXPECT_EQ(v->client_height, 480);
    ASSERT_TRUE(load(window, red_div_page));
    repaint(window);
    host_image store;
    ASSERT_TRUE(host_window_image(window, false, store));
    EXPECT_EQ(rgb(store, 10, 10), 0xFF0000u);
    // The last red pixel of the box, at (99, 49); the next check steps one pixel past its right
    // edge, so a box one pixel too narrow or too wide fails.
    EXPECT_EQ(rgb(store, 99, 49), 0xFF0000u);
    EXPECT_EQ(rgb(store, 100, 10), 0xFFFFFFu);
    EXPECT_EQ(rgb(store, 300, 300), 0xFFFFFFu);
    DestroyWindow(window);
    // A failed lookup has to leave the handle as it was, since the old view is read through it
    // just below.
    EXPECT_FALSE(html::layout_view::from_hwnd(window, v));
    // The view outlives its window while a reference holds it.
    EXPECT_EQ(v->window, nullptr);
}

TEST_F(WindowProcedure, AStyledPageForAPerson) {
    HWND w = make_window(320, 200);
    ASSERT_TRUE(load(w, "<html><body style='margin:8px; background:#eef'>"
                        "<h1 style='color:navy; font-size:20px'>Window view</h1>"
                        "<p style='border:2px solid green; padding:4px'>painted through the "
                        "back buffer of WM_PAINT</p>"
                        "<div style='width:60px; height:30px; background:orange'></div>"
                        "</body></html>"));
    repaint(w);
    host_image store;
    ASSERT_TRUE(host_window_image(w, false, store));
    EXPECT_TRUE(test_support::write_png(test_support::output_path("window_procedure_page.png"),
                                        store.width, store.height,
                                        reinterpret_cast<const uint8_t*>(store.pixels.data()),
                                        store.width * 4, test_support::png_alpha::ignore));
    EXPECT_EQ(rgb(store, 10, 10), 0xEEEEFFu);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, AWindowWithoutAViewSaysSo) {
    // The window is not made by make_window, so it is not among the windows TearDown destroys; the
    // test ends it itself.
    HWND w = CreateWindowExA(0, no_view_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    tool::handle<html::layout_view> v;
    EXPECT_FALSE(html::layout_view::from_hwnd(w, v));
    repaint(w);
    host_image store;
    ASSERT_TRUE(host_window_image(w, false, store));
    // The text stands on its white background in the middle row; nothing is drawn at the top.
    int white_middle = 0, dark_middle = 0, drawn_top = 0;
    for (int x = 0; x < 300; ++x) {
        if (rgb(store, x, 50) == 0xFFFFFFu) ++white_middle;
        if (rgb(store, x, 50) < 0x808080u) ++dark_middle;
        // Zero means that the store was never written there. A white background reaching up to row
        // 2 would count as drawn too, so this also checks the height of the text's band.
        if (rgb(store, x, 2) != 0) ++drawn_top;
    }
    EXPECT_GT(white_middle, 50);
    EXPECT_GT(dark_middle, 5);
    EXPECT_EQ(drawn_top, 0);
    // Without a view only a few messages are answered.
    const html::registered_messages& ids = html::window_messages();
    EXPECT_EQ(SendMessageA(w, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageA(w, ids.whois, 0, 0), 175);
    // The starting value is the opposite of the first expected answer, and the expected answers
    // then alternate: FALSE, TRUE, FALSE. Each call must therefore write the flag itself; keep
    // that alternation when adding or reordering messages, or a stale value could pass.
    BOOL handled = TRUE;
    VantleProcND(w, WM_KEYDOWN, 'A', 0, &handled);
    EXPECT_FALSE(handled);
    VantleProcND(w, WM_VSCROLL, 0, 0, &handled);
    EXPECT_TRUE(handled);
    VantleProcND(w, ids.transfer_focus, 1, 0, &handled);
    EXPECT_FALSE(handled);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, APaintDuringALoadOnlyValidates) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, red_div_page));
    // Puts red into the store before layout is suspended; the check after the skipped paint needs
    // an old picture to find.
    repaint(w);
    html::layout_view* v = html::layout_view::get(w);
    // While layout is suspended (a document loads) the paint only validates.
    html::layout_suspension loading(*v);
    ASSERT_TRUE(load(w, "<html><body style='margin:0; background:blue'></body></html>"));
    repaint(w);
    // The skipped paint must still empty the update region, because Windows keeps producing
    // WM_PAINT for as long as a window has an invalid area.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    host_image store;
    ASSERT_TRUE(host_window_image(w, false, store));
    EXPECT_EQ(rgb(store, 10, 10), 0xFF0000u);
    loading.resume();
    // The earlier paint used up the invalid area, so the client area is invalidated afresh here.
    // The blue pixel shows that painting works again, not that resuming asks for a repaint.
    repaint(w);
    ASSERT_TRUE(host_window_image(w, false, store));
    EXPECT_EQ(rgb(store, 10, 10), 0x0000FFu);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, PaintModes) {
    const char page[] = "<html style='background:transparent'><body style='margin:0'>"
                        "<div style='width:40px; height:20px; background:red'></div>"
                        "</body></html>";
    // Transparent painting: what the document leaves unpainted ends with four zero bytes, the
    // rest premultiplied with full alpha.
    HWND transparent = make_window(100, 50);
    ASSERT_TRUE(load(transparent, page));
    html::layout_view::get(transparent)->transparent_painting = 1;
    repaint(transparent);
    host_image store;
    ASSERT_TRUE(host_window_image(transparent, false, store));
    // These checks read the whole pixel, because rgb() would mask off the alpha byte. Point (5, 5)
    // lies in the 40 by 20 box and (80, 40) outside it; red may be 0xFE as well as 0xFF, which
    // leaves room for one step of rounding.
    EXPECT_EQ(store.at(5, 5) >> 24, 0xFFu);
    EXPECT_GE(store.at(5, 5) >> 16 & 0xFF, 0xFEu);
    EXPECT_EQ(store.at(5, 5) & 0xFFFF, 0u);
    EXPECT_EQ(store.at(80, 40), 0u);
    DestroyWindow(transparent);
    // Composited: straight onto the window's device context.
    HWND composited = make_window(200, 100, WS_EX_COMPOSITED);
    ASSERT_TRUE(load(composited, red_div_page));
    repaint(composited);
    ASSERT_TRUE(host_window_image(composited, false, store));
    EXPECT_EQ(rgb(store, 5, 5), 0xFF0000u);
    EXPECT_EQ(rgb(store, 150, 80), 0xFFFFFFu);
    DestroyWindow(composited);
    // Buffered, only the invalid rectangle: the rest keeps its pixels. With redraw off the new
    // document is not painted at all.
    HWND buffered = make_window(200, 100);
    ASSERT_TRUE(load(buffered, red_div_page));
    repaint(buffered);
    SendMessageA(buffered, WM_SETREDRAW, FALSE, 0);
    ASSERT_TRUE(load(buffered, "<html><body style='margin:0; background:blue'></body></html>"));
    repaint(buffered);
    ASSERT_TRUE(host_window_image(buffered, false, store));
    EXPECT_EQ(rgb(store, 5, 5), 0xFF0000u);
    SendMessageA(buffered, WM_SETREDRAW, TRUE, 0);
    // Empties whatever update region the load and the redraw switch left behind. Otherwise the
    // paint below could cover more than the small rectangle and turn (20, 5) blue.
    ValidateRect(buffered, nullptr);
    // The right and bottom edges are exclusive, so pixels 0 to 9 are repainted: (5, 5) takes the
    // new blue, while (20, 5) keeps the red of the first document.
    RECT part{0, 0, 10, 10};
    InvalidateRect(buffered, &part, FALSE);
    UpdateWindow(buffered);
    ASSERT_TRUE(host_window_image(buffered, false, store));
    EXPECT_EQ(rgb(store, 5, 5), 0x0000FFu);
    EXPECT_EQ(rgb(store, 20, 5), 0xFF0000u);
    DestroyWindow(buffered);
}

TEST_F(WindowProcedure, WhoIsAnswersWithTheRootForThisProcessOnly) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, red_div_page));
    html::block* root = html::layout_view::get(w)->root_element();
    ASSERT_NE(root, nullptr);
    const UINT whois = html::window_messages().whois;
    html::block* answer = nullptr;
    EXPECT_EQ(SendMessageA(w, whois, 0, LPARAM(&answer)), 175);
    EXPECT_EQ(answer, root);
    // Nothing to write to: still the engine's yes.
    EXPECT_EQ(SendMessageA(w, whois, 0, 0), 175);
    // Another thread of the process.
    html::block* from_thread = nullptr;
    std::atomic<LRESULT> thread_reply{0};
    std::atomic<bool> done{false};
    // A message sent to a window of another thread waits until the owning thread handles it. This
    // thread must therefore keep running its messages until done is set; joining straight away
    // would deadlock. The plain pointer from_thread is read after the join, which orders it after
    // the write.
    std::thread asker([&] {
        thread_reply = SendMessageA(w, whois, 0, LPARAM(&from_thread));
        done = true;
    });
    while (!done)
        host_run_for(1);
    asker.join();
    EXPECT_EQ(thread_reply.load(), 175);
    EXPECT_EQ(from_thread, root);
    // A sender of another process gets the yes and nothing written.
    html::block* sentinel = reinterpret_cast<html::block*>(uintptr_t(0x5A5A));
    // Starts at a non-null marker, so that even a null written as the answer would show. The
    // marker is compared and never dereferenced.
    html::block* foreign = sentinel;
    EXPECT_EQ(
        host_send_message_as_process(GetCurrentProcessId() + 4, w, whois, 0, LPARAM(&foreign)),
        175);
    EXPECT_EQ(foreign, sentinel);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, TransferFocusTakesTheFirstTabStop) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, "<html><body><div id=a tabindex=0>a</div><div id=b tabindex=0>b</div>"
                        "</body></html>"));
    html::layout_view* v = html::layout_view::get(w);
    SendMessageA(w, html::window_messages().transfer_focus, 1, 0);
    EXPECT_EQ(GetFocus(), w);
    // Must come before the comparison: by_id returns null for an id it does not find, and two
    // nulls would compare equal.
    ASSERT_NE(v->focus_element.ptr(), nullptr);
    EXPECT_EQ(v->focus_element.ptr(), by_id(v, u"a"));
    DestroyWindow(w);
}

TEST_F(WindowProcedure, QueuedRefreshesCollapse) {
    HWND w = make_window(200, 100);
    // Clears the update region, so that the area found at the end comes from the refresh message.
    repaint(w);
    const UINT refresh = html::window_messages().refresh;
    // Windows does not merge posted messages of this kind, so three really stand in the queue. One
    // is taken out and dispatched, and handling it has to remove the other two.
    for (int i = 0; i < 3; ++i)
        PostMessageA(w, refresh, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, w, refresh, refresh, PM_REMOVE));
    DispatchMessageA(&m);
    EXPECT_FALSE(PeekMessageA(&m, w, refresh, refresh, PM_REMOVE));
    RECT update{0, 0, 0, 0};
    // The refresh invalidates without painting, so the whole 200 by 100 client area is still
    // pending here.
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.right - update.left, 200);
    EXPECT_EQ(update.bottom - update.top, 100);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, CloseDestroysTheWindowTheDocumentLetsGo) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, red_div_page));
    // Sending rather than posting means that the close has been fully handled when the call
    // returns, so the handle can be checked at once.
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowProcedure, TheLastViewWindowTakesTheHookAway) {
    // The fixture's window has a view as well. It has to go first, or w would not be the last view
    // window and the hook would stay.
    DestroyWindow(window);
    HWND w = make_window(200, 100);
    // The handle is kept to test the hook afterwards: UnhookWindowsHookEx fails for a hook that is
    // already removed.
    HHOOK hook = html::install_thread_hook();
    ASSERT_NE(hook, nullptr);
    DestroyWindow(w);
    // Unhooked already.
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
}

TEST_F(WindowProcedure, AMirroredWindowGetsARightToLeftView) {
    HWND w = make_window(200, 100, WS_EX_LAYOUTRTL);
    // The mirroring style is taken off the window and becomes the view's own direction. If both
    // stayed, Windows would mirror the coordinates of a page already laid out from right to left.
    EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
    EXPECT_TRUE(html::layout_view::get(w)->right_to_left);
    DestroyWindow(w);
}

} // namespace
