// The window procedure's remaining messages: gestures from the notice to the element's events,
// control colours from the element that hosts the child, the themed client edge, a close the
// document refuses, a child's notices to its parent, the tracking size of a framed document,
// the scroll bar's codes, key releases and system characters, and the small answers (dialog
// code, font, erase, frame size, printing, posted work, control notices).
#include "tests/view/window_procedure_support.h"

#include "dom/html_document.h"
#include "graphics/theme/theme.h"
#include "graphics/theme/theme_forms.h"
#include "platform/gdi32/gdi32.h"
#include "platform/host/host_theme.h"
#include "platform/user32/host_windows.h"
#include "tests/support/png_io.h"
#include "view/window/window_messages.h"
#include "view/window/window_table.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace window_procedure_test;

// A host window of its own class that routes every message through VantleProcND and runs the
// default processing for what it leaves; it notes whether each message was handled.
class routed_window {
public:
    routed_window(int x, int y, int width, int height) {
        static const ATOM atom = [] {
            WNDCLASSA c{};
            c.lpfnWndProc = procedure;
            c.lpszClassName = "WindowMessagesRouted";
            c.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
            return RegisterClassA(&c);
        }();
        (void)atom;
        window = CreateWindowExA(0, "WindowMessagesRouted", "", WS_POPUP | WS_VISIBLE, x, y, width,
                                 height, nullptr, nullptr, nullptr, nullptr);
        handled_log() = {};
    }
    ~routed_window() { DestroyWindow(window); }
    routed_window(const routed_window&) = delete;
    routed_window& operator=(const routed_window&) = delete;

    struct note {
        UINT message;
        WPARAM wparam;
        BOOL handled;
    };
    static std::vector<note>& handled_log() {
        static std::vector<note> log;
        return log;
    }
    // The notes of one message, in order.
    static std::vector<note> notes_of(UINT message) {
        std::vector<note> out;
        for (const note& n : handled_log())
            if (n.message == message) out.push_back(n);
        return out;
    }

    HWND window = nullptr;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        int handled = FALSE;
        LRESULT result = VantleProcND(hwnd, message, wParam, lParam, &handled);
        handled_log().push_back({message, wParam, handled});
        if (handled) return result;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
};

// A behaviour that asks for the gestures of its flags and records the gesture events it hears;
// it handles the codes of handled_codes.
class gesture_recorder : public html::ctl {
public:
    explicit gesture_recorder(uint32_t wanted) : wanted_(wanted) {}
    tool::string name() const override { return tool::string("gesture-recorder"); }
    int class_number() const override { return 1; }
    bool on_gesture(html::view* v, html::block* e, html::event_gesture_pos& ev) override {
        (void)v;
        (void)e;
        if (ev.event_code & html::SINKING) return false;
        if (ev.event_code == html::GESTURE_REQUEST) {
            ev.flags = wanted_;
            return true;
        }
        seen.push_back(ev);
        return (handled_codes >> ev.event_code) & 1;
    }
    std::vector<html::event_gesture_pos> seen;
    uint32_t handled_codes = 0;

private:
    uint32_t wanted_;
};

const char target_page[] = "<html><body style='margin:0'>"
                           "<div id=target style='width:100px; height:50px'></div>"
                           "</body></html>";

const char gesture_page[] = "<html><body style='margin:0'>"
                            "<div id=pad style='width:200px; height:100px'></div>"
                            "</body></html>";

// The notice asks the element under the point which gestures it wants; each gesture reaches it
// with its code, its state flags and its point in client coordinates, the zoom and rotation
// with their values. What the element handles, and the begin and end, are handled (the default
// processing closes their information); the rest is left to the host.
TEST_F(WindowProcedure, GesturesReachTheElementUnderTheirPoint) {
    routed_window host(100, 50, 300, 200);
    ASSERT_TRUE(load(host.window, gesture_page));
    html::layout_view* v = html::layout_view::get(host.window);
    html::block* pad = by_id(v, u"pad");
    ASSERT_NE(pad, nullptr);
    tool::handle<gesture_recorder> g(
        new gesture_recorder(html::GESTURE_FLAG_ZOOM | html::GESTURE_FLAG_PAN_VERTICAL |
                             html::GESTURE_FLAG_PAN_WITH_INERTIA | html::GESTURE_FLAG_TAP1));
    g->handled_codes = 1u << html::GESTURE_ZOOM | 1u << html::GESTURE_ROTATE;
    g->next = pad->behaviors;
    pad->behaviors = g.ptr();

    const int x = 100 + 30, y = 50 + 40; // client (30, 40)
    struct step {
        DWORD id;
        DWORD flags;
        ULONGLONG arguments;
    } steps[] = {
        {GID_BEGIN, GF_BEGIN, 0}, {GID_ZOOM, GF_BEGIN, 100}, {GID_ZOOM, 0, 150},
        {GID_PAN, 0, 0},          {GID_ROTATE, GF_BEGIN, 0}, {GID_ROTATE, GF_END, 65535},
        {GID_TWOFINGERTAP, 0, 0}, {GID_PRESSANDTAP, 0, 0},   {GID_END, GF_END, 0},
    };
    for (const step& s : steps) {
        ASSERT_TRUE(host_gesture(s.id, s.flags, x, y, s.arguments));
        host_run_for(0);
    }

    // The notice: zoom, one pan entry wanting the vertical pan with inertia and blocking the
    // rest, and the two-finger tap.
    std::vector<routed_window::note> notices = routed_window::notes_of(WM_GESTURENOTIFY);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].handled);
    std::vector<GESTURECONFIG> config = host_gesture_config(host.window);
    ASSERT_EQ(config.size(), 3u);
    EXPECT_EQ(config[0].dwID, DWORD(GID_ZOOM));
    EXPECT_EQ(config[0].dwWant, DWORD(GC_ZOOM));
    EXPECT_EQ(config[1].dwID, DWORD(GID_PAN));
    const DWORD pan_bits = GC_PAN_WITH_SINGLE_FINGER_VERTICALLY |
                           GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | GC_PAN_WITH_GUTTER |
                           GC_PAN_WITH_INERTIA;
    EXPECT_EQ(config[1].dwWant & pan_bits,
              DWORD(GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_INERTIA));
    EXPECT_EQ(config[1].dwBlock & pan_bits,
              DWORD(GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | GC_PAN_WITH_GUTTER));
    EXPECT_EQ(config[2].dwID, DWORD(GID_TWOFINGERTAP));

    // The element's events.
    ASSERT_EQ(g->seen.size(), 7u);
    const uint32_t codes[] = {html::GESTURE_ZOOM,   html::GESTURE_ZOOM,   html::GESTURE_PAN,
                              html::GESTURE_ROTATE, html::GESTURE_ROTATE, html::GESTURE_TAP1,
                              html::GESTURE_TAP2};
    for (size_t i = 0; i < g->seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g->seen[i].event_code, codes[i]);
        EXPECT_EQ(g->seen[i].x, 30);
        EXPECT_EQ(g->seen[i].y, 40);
    }
    EXPECT_EQ(g->seen[0].flags, uint32_t(html::GESTURE_STATE_BEGIN));
    EXPECT_EQ(g->seen[1].flags, 0u);
    EXPECT_DOUBLE_EQ(g->seen[1].delta, 1.5); // 150 over 100
    // The rotation's argument runs over two turns, from -2 pi to 2 pi.
    EXPECT_EQ(g->seen[4].flags, uint32_t(html::GESTURE_STATE_END));
    EXPECT_NEAR(g->seen[4].delta, 4.0 * 3.14159265, 1e-6);

    // Handled: the begin, the zoom and rotation steps the element took, and the end.
    std::vector<routed_window::note> gestures = routed_window::notes_of(WM_GESTURE);
    ASSERT_EQ(gestures.size(), 9u);
    const BOOL handled[] = {TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, FALSE, FALSE, TRUE};
    for (size_t i = 0; i < gestures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gestures[i].wparam, WPARAM(steps[i].id));
        EXPECT_EQ(gestures[i].handled, handled[i]);
    }
    EXPECT_EQ(host_open_gesture_handles(), 0u);
    pad->behaviors = g->next;
}

// A gesture where no element asks for any is configured for nothing and left unhandled.
TEST_F(WindowProcedure, AGestureNobodyWantsIsLeftToTheHost) {
    routed_window host(0, 0, 300, 200);
    ASSERT_TRUE(load(host.window, gesture_page));
    ASSERT_TRUE(host_gesture(GID_BEGIN, GF_BEGIN, 20, 20, 0));
    ASSERT_TRUE(host_gesture(GID_ZOOM, GF_BEGIN, 20, 20, 100));
    host_run_for(0);
    std::vector<routed_window::note> notices = routed_window::notes_of(WM_GESTURENOTIFY);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].handled);
    EXPECT_TRUE(host_gesture_config(host.window).empty());
    std::vector<routed_window::note> gestures = routed_window::notes_of(WM_GESTURE);
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_FALSE(gestures[1].handled);
    EXPECT_EQ(host_open_gesture_handles(), 0u);
}

// A plain child window that an element of the document hosts.
HWND hosted_child(HWND parent, html::block* host) {
    static const ATOM atom = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = DefWindowProcA;
        c.lpszClassName = "WindowMessagesChild";
        return RegisterClassA(&c);
    }();
    (void)atom;
    HWND child = CreateWindowExA(0, "WindowMessagesChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                 parent, nullptr, nullptr, nullptr);
    EXPECT_NE(child, nullptr);
    if (host) host->set_hwnd(child);
    return child;
}

// WM_CTLCOLOR* from a child that a widget element hosts: the element's text and background
// colours go to the device context and a brush of the background is the answer; the one
// answered before is deleted. Without a background the window colour is used; a child that no
// element hosts, and WM_CTLCOLORDLG, are left to the default processing.
TEST_F(WindowProcedure, ControlColoursComeFromTheElementThatHostsTheChild) {
    HWND w = make_window(300, 200);
    ASSERT_TRUE(load(w, "<html><body>"
                        "<div id=coloured style='color:#102030; background:#405060'>c</div>"
                        "<div id=plain style='color:#0000ff'>p</div>"
                        "</body></html>"));
    html::layout_view* v = html::layout_view::get(w);
    HWND coloured = hosted_child(w, by_id(v, u"coloured"));
    HWND plain = hosted_child(w, by_id(v, u"plain"));
    HWND stray = hosted_child(w, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);

    const UINT messages[] = {WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
                             WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC};
    HBRUSH previous = nullptr;
    for (UINT message : messages) {
        SCOPED_TRACE(message);
        SetTextColor(dc, 0);
        SetBkColor(dc, 0);
        int handled = FALSE;
        HBRUSH brush = HBRUSH(VantleProcND(w, message, WPARAM(dc), LPARAM(coloured), &handled));
        EXPECT_TRUE(handled);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(GetTextColor(dc), RGB(0x10, 0x20, 0x30));
        EXPECT_EQ(GetBkColor(dc), RGB(0x40, 0x50, 0x60));
        LOGBRUSH described{};
        ASSERT_EQ(GetObjectA(brush, sizeof described, &described), int(sizeof described));
        EXPECT_EQ(described.lbColor, RGB(0x40, 0x50, 0x60));
        if (previous) {
            EXPECT_EQ(GetObjectA(previous, sizeof described, &described), 0);
        }
        previous = brush;
    }

    int handled = FALSE;
    HBRUSH brush = HBRUSH(VantleProcND(w, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(plain), &handled));
    EXPECT_TRUE(handled);
    EXPECT_NE(brush, nullptr);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0xFF));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));

    VantleProcND(w, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(stray), &handled);
    EXPECT_FALSE(handled);
    VantleProcND(w, WM_CTLCOLORDLG, WPARAM(dc), LPARAM(coloured), &handled);
    EXPECT_FALSE(handled);
    DeleteDC(dc);
}

// Visual styles on for a test, and the native theme reopened with them; off again after.
struct visual_styles_on {
    visual_styles_on() {
        host_set_visual_styles(true);
        gool::theme::instance(true);
    }
    ~visual_styles_on() {
        host_set_visual_styles(false);
        gool::theme::instance(true);
    }
};

// The frame of a child window with a client edge, after a WM_NCPAINT through VantleProc; the
// handled flag of VantleProcND for the same message.
struct edge_paint {
    host_image frame;
    BOOL handled = FALSE;
};

edge_paint paint_edge(HWND parent, DWORD style) {
    edge_paint out;
    HWND child = CreateWindowExA(WS_EX_CLIENTEDGE, "VANTLE", "", style | WS_VISIBLE, 10, 10, 120,
                                 60, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(child, nullptr);
    const char page[] = "<html><body style='margin:4px; background:white'>edge</body></html>";
    html::layout_view* v = html::layout_view::get(child);
    EXPECT_NE(v, nullptr);
    if (v) {
        EXPECT_TRUE(v->load_bytes(tool::string("file:///window/edge.htm"),
                                  reinterpret_cast<const uint8_t*>(page), int(sizeof page - 1)));
    }
    host_run_for(0);
    UpdateWindow(child);
    VantleProcND(child, WM_NCPAINT, 1, 0, &out.handled);
    SendMessageA(child, WM_NCPAINT, 1, 0);
    EXPECT_TRUE(host_window_image(child, true, out.frame));
    DestroyWindow(child);
    return out;
}

// Written four times as large, so that the two-pixel edge can be seen.
void save(const host_image& image, const char* name) {
    const int scale = 4;
    std::vector<uint32_t> large(size_t(image.width) * scale * size_t(image.height) * scale);
    for (int y = 0; y < image.height * scale; ++y)
        for (int x = 0; x < image.width * scale; ++x)
            large[size_t(y) * size_t(image.width * scale) + size_t(x)] =
                image.at(x / scale, y / scale);
    EXPECT_TRUE(test_support::write_png(test_support::output_path(name), image.width * scale,
                                        image.height * scale,
                                        reinterpret_cast<const uint8_t*>(large.data()),
                                        image.width * scale * 4, test_support::png_alpha::ignore));
}

// WM_NCPAINT of a child window with WS_EX_CLIENTEDGE: while the edit theme is open the edge is
// the theme's (its flat frame, the class background between it and the client area) and the
// message is handled; without visual styles, and for a top-level window, the default
// processing draws the classic sunken edge.
TEST_F(WindowProcedure, AChildsClientEdgeIsThemedWhileTheEditThemeIsOpen) {
    HWND parent = make_window(300, 200);
    edge_paint classic = paint_edge(parent, WS_CHILD);
    EXPECT_FALSE(classic.handled);
    save(classic.frame, "window_client_edge_classic.png");
    EXPECT_EQ(rgb(classic.frame, 0, 0), GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFFu);

    visual_styles_on styles;
    ASSERT_NE(gool::theme_handle(gool::theme_edit), nullptr);
    edge_paint themed = paint_edge(parent, WS_CHILD);
    EXPECT_TRUE(themed.handled);
    save(themed.frame, "window_client_edge_themed.png");
    EXPECT_EQ(rgb(themed.frame, 0, 0), 0x7A7A7Au);
    EXPECT_EQ(rgb(themed.frame, 60, 0), 0x7A7A7Au);
    EXPECT_EQ(rgb(themed.frame, 1, 30), 0xFFFFFFu); // the class's white between
    EXPECT_EQ(rgb(themed.frame, 119, 59), 0x7A7A7Au);

    edge_paint top_level = paint_edge(nullptr, WS_POPUP);
    EXPECT_FALSE(top_level.handled);
}

// The window procedure's own veto: a view whose document refuses to close keeps its window and
// the message is handled; once it agrees, the default processing destroys the window. The view
// that refuses stands in the window's table entry in place of the one the window made.
TEST_F(WindowProcedure, ACloseTheDocumentRefusesKeepsTheWindow) {
    class refusing_view : public html::layout_view {
    public:
        using layout_view::layout_view;
        bool can_close_document(html::document* d, bool forced) override {
            (void)d;
            asked_forced.push_back(forced);
            return !refuse;
        }
        bool refuse = false;
        std::vector<bool> asked_forced;
    };
    HWND w = make_window(200, 100);
    tool::handle<html::layout_view> made;
    ASSERT_TRUE(html::layout_view::from_hwnd(w, made));
    made->detach_from_window();
    tool::handle<refusing_view> v(new refusing_view(w, false, nullptr));
    v->add_ref(); // the table's reference
    ASSERT_TRUE(html::view_table::insert(w, v.ptr()));
    ASSERT_TRUE(load(w, "<html><body>stays</body></html>"));
    v->refuse = true;
    v->asked_forced.clear();

    int handled = FALSE;
    EXPECT_EQ(VantleProcND(w, WM_CLOSE, 0, 0, &handled), 0);
    EXPECT_TRUE(handled);
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(v->asked_forced, (std::vector<bool>{false, false}));
    // A close the view asks for itself is refused the same way: the view stays unmarked and
    // the window outlives the next message.
    EXPECT_FALSE(v->request_close());
    EXPECT_FALSE(v->close_requested);
    SendMessageA(w, WM_NULL, 0, 0);
    EXPECT_TRUE(IsWindow(w));
    v->refuse = false;
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(v->window, nullptr);
}

// The small answers of a window with a view, as a table: the message, its arguments, whether
// it is handled and with what.
TEST_F(WindowProcedure, TheSmallAnswers) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, "<html><body>small</body></html>"));
    html::layout_view* v = html::layout_view::get(w);
    HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = GetDC(w);
    struct row {
        const char* what;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        BOOL handled;
        LRESULT result; // checked when handled
    } rows[] = {
        {"dialog code: tabs and all keys", WM_GETDLGCODE, 0, 0, TRUE,
         DLGC_WANTTAB | DLGC_WANTALLKEYS},
        {"set font", WM_SETFONT, WPARAM(font), 0, TRUE, 0},
        {"get font", WM_GETFONT, 0, 0, TRUE, LRESULT(font)},
        {"erase: the paint draws the background", WM_ERASEBKGND, WPARAM(dc), 0, TRUE, 1},
        {"frame size without a custom frame", WM_NCCALCSIZE, 0, 0, FALSE, 0},
        {"printing without PRF_CLIENT", WM_PRINTCLIENT, WPARAM(dc), PRF_NONCLIENT, FALSE, 0},
        {"system character", WM_SYSCHAR, 'x', 0, FALSE, 0},
        {"run posted work", html::run_posted_message, 0, 0, TRUE, 0},
        {"async update", html::window_messages().async_update, 0, 0, TRUE, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        int handled = -1;
        LRESULT result = VantleProcND(w, r.message, r.wparam, r.lparam, &handled);
        EXPECT_EQ(handled, r.handled);
        if (r.handled) {
            EXPECT_EQ(result, r.result);
        }
    }
    ReleaseDC(w, dc);
    // The erase only made the clip box invalid.
    ValidateRect(w, nullptr);
    HDC part = GetDC(w);
    IntersectClipRect(part, 10, 10, 30, 20);
    int handled = FALSE;
    EXPECT_EQ(VantleProcND(w, WM_ERASEBKGND, WPARAM(part), 0, &handled), 1);
    ReleaseDC(w, part);
    RECT update{0, 0, 0, 0};
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 20);
    // With a custom frame the whole window is client area.
    give_custom_frame(v, nullptr);
    VantleProcND(w, WM_NCCALCSIZE, 0, 0, &handled);
    EXPECT_TRUE(handled);
    v->frame.reset();
}

// Posted work runs on the private message and on "VantleAsyncUpdate".
TEST_F(WindowProcedure, PostedWorkRunsOnItsMessages) {
    struct counting_task : html::task {
        void run() override { ++runs; }
        int runs = 0;
    };
    HWND w = make_window(200, 100);
    html::layout_view* v = html::layout_view::get(w);
    tool::handle<counting_task> task(new counting_task());
    const UINT messages[] = {html::run_posted_message, html::window_messages().async_update};
    int expected = 0;
    for (UINT message : messages) {
        v->post_task(task.ptr(), false);
        SendMessageA(w, message, 0, 0);
        EXPECT_EQ(task->runs, ++expected);
    }
}

// WM_PRINTCLIENT with PRF_CLIENT paints the whole client area onto the given device context.
TEST_F(WindowProcedure, PrintingPaintsTheClientAreaOntoTheContext) {
    HWND w = make_window(120, 60);
    ASSERT_TRUE(load(w, "<html><body style='margin:0; background:#00ff00'></body></html>"));
    HDC screen = GetDC(w);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 60);
    ReleaseDC(w, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 120, 60};
    FillRect(memory, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    int handled = FALSE;
    EXPECT_EQ(VantleProcND(w, WM_PRINTCLIENT, WPARAM(memory), PRF_CLIENT, &handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(GetPixel(memory, 5, 5), RGB(0, 0xFF, 0));
    EXPECT_EQ(GetPixel(memory, 119, 59), RGB(0, 0xFF, 0));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// EN_SETFOCUS from a child that a widget element hosts makes that element the view's focus
// element; the notice itself stays with the default processing.
TEST_F(WindowProcedure, AnEditsFocusNoticeMovesTheFocusElement) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, "<html><body><div id=field>f</div></body></html>"));
    html::layout_view* v = html::layout_view::get(w);
    html::block* field = by_id(v, u"field");
    HWND child = hosted_child(w, field);
    int handled = TRUE;
    VantleProcND(w, WM_COMMAND, MAKEWPARAM(7, 0x100), LPARAM(child), &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(v->focus_element.ptr(), field);
    // Another notice code changes nothing.
    v->focus_element = nullptr;
    VantleProcND(w, WM_COMMAND, MAKEWPARAM(7, 0x200), LPARAM(child), &handled);
    EXPECT_EQ(v->focus_element.ptr(), nullptr);
}

// A child window tells its parent when the focus comes from or goes to a window outside it, and
// of characters, double clicks and set-cursors in its document; the focus moving between it
// and a window inside it (an element's window) only moves the focus element.
TEST_F(WindowProcedure, AChildTellsItsParent) {
    parent_window parent;
    HWND w = make_child(parent.window, 5, 200, 100);
    ASSERT_TRUE(load(w, "<html><body><div id=target tabindex=0>t</div></body></html>"));
    html::layout_view* v = html::layout_view::get(w);
    html::block* target = by_id(v, u"target");
    HWND inner = hosted_child(w, target);
    auto heard = [&](int code) {
        std::vector<UINT> codes = parent.codes();
        return std::count(codes.begin(), codes.end(), UINT(code));
    };
    SetFocus(parent.window);
    SetFocus(w);
    EXPECT_EQ(heard(NM_SETFOCUS), 1);
    SetFocus(inner);
    EXPECT_EQ(heard(NM_KILLFOCUS), 0);
    EXPECT_EQ(v->focus_element.ptr(), target);
    SetFocus(w);
    EXPECT_EQ(heard(NM_SETFOCUS), 1);
    SetFocus(parent.window);
    EXPECT_EQ(heard(NM_KILLFOCUS), 1);

    // The view gives the focus back to its focus element, whose own window then takes the
    // system focus; a character reaching the view's window still tells the parent.
    SetFocus(w);
    EXPECT_EQ(GetFocus(), inner);
    SendMessageW(w, WM_CHAR, 'x', 1);
    EXPECT_EQ(heard(NM_CHAR), 1);
    SendMessageA(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(heard(NM_SETCURSOR), 1);
    host_mouse_move(20, 20);
    for (int i = 0; i < 2; ++i) {
        host_mouse_button(VK_LBUTTON, true);
        host_mouse_button(VK_LBUTTON, false);
    }
    host_run_for(1);
    EXPECT_EQ(heard(NM_DBLCLK), 1);
    EXPECT_EQ(parent.last_id, 5u);
}

// With a document-drawn frame the smallest tracking size is the document's cached minimum
// size, a size not measured yet counting 0; with the standard frame the default answers.
TEST_F(WindowProcedure, AFramedDocumentGivesTheSmallestTrackingSize) {
    HWND w = make_window(300, 200);
    ASSERT_TRUE(load(w, target_page));
    html::layout_view* v = html::layout_view::get(w);
    MINMAXINFO info{};
    int handled = TRUE;
    VantleProcND(w, WM_GETMINMAXINFO, 0, LPARAM(&info), &handled);
    EXPECT_FALSE(handled);
    give_custom_frame(v, nullptr);
    v->doc->intrinsic[html::intrinsic_min_width] = 123;
    v->doc->intrinsic[html::intrinsic_height] = html::UNDEFINED_SIZE;
    VantleProcND(w, WM_GETMINMAXINFO, 0, LPARAM(&info), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(info.ptMinTrackSize.x, 123);
    EXPECT_EQ(info.ptMinTrackSize.y, 0);
    v->frame.reset();
}

// The scroll bar's codes scroll the document: a line and a page on, the top and the bottom;
// the end of a scroll changes nothing.
TEST_F(WindowProcedure, ScrollBarCodesScrollTheDocument) {
    HWND w = make_window(200, 100, 0);
    ASSERT_TRUE(load(w, "<html><body style='margin:0'>"
                        "<div style='width:100px; height:1000px'></div></body></html>"));
    html::layout_view* v = html::layout_view::get(w);
    // Where the document is once a smooth scroll has had its time.
    auto scrolled = [&](WPARAM code) {
        SendMessageA(w, WM_VSCROLL, code, 0);
        host_run_for(2000);
        return v->doc->scroll_position().y;
    };
    int line = scrolled(SB_LINEDOWN);
    EXPECT_GT(line, 0);
    int page = scrolled(SB_PAGEDOWN);
    EXPECT_GT(page, line);
    EXPECT_EQ(scrolled(SB_ENDSCROLL), page);
    EXPECT_GT(scrolled(SB_BOTTOM), page);
    EXPECT_EQ(scrolled(SB_TOP), 0);
}

// Key releases and system characters reach the document as KEY_UP and KEY_CHAR with their keys.
TEST_F(WindowProcedure, KeyReleasesAndSystemCharactersReachTheDocument) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    event_recorder events(html::layout_view::get(w), nullptr);
    SetFocus(w);
    SendMessageA(w, WM_KEYUP, 'K', 0);
    SendMessageA(w, WM_SYSKEYUP, 'L', 0);
    SendMessageA(w, WM_SYSCHAR, 'm', 0);
    std::vector<std::pair<uint32_t, int32_t>> keys;
    for (const event_recorder::heard& h : events.log)
        if (h.group == html::KEY) keys.push_back({h.code, h.buttons});
    EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, int32_t>>{
                        {html::KEY_UP, 'K'}, {html::KEY_UP, 'L'}, {html::KEY_CHAR, 'm'}}));
}

} // namespace
