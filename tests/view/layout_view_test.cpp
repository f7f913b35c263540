// The window view: its geometry from the window, repainting a plain and a layered window, the
// shared base bodies (posted events, closing popups, the document's content size), the focus
// leaving the view for a dialog or an engine parent, and the accessibility events.
#include "tests/view/window_fixtures.h"

#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "view/html_event.h"

#include <string>

namespace {

using layout_view_test = test_support::window_test;

// Gives null for a missing view, a view without a document, or whatever the lookup answers for an
// unknown id, so a test has to assert the result before using it.
html::block* by_id(html::layout_view* v, const char* id) {
    if (!v || !v->doc) return nullptr;
    return v->doc->find_by_id(tool::ustring(tool::string(id)), true);
}

TEST_F(layout_view_test, geometry_comes_from_the_window) {
    html::layout_view* v = view();
    ASSERT_NE(v, nullptr);
    gool::rect client = v->client_rect();
    EXPECT_EQ(client.width(), 640);
    EXPECT_EQ(client.height(), 480);
    EXPECT_EQ(v->client_width, 640);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    // The outer size is measured with the window's frame, unlike the client size above.
    EXPECT_EQ(v->window_size().width, outer.right - outer.left);
    // Mapping client point (0, 0) shows that the view's origin is the corner of the client area,
    // not that of the frame.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(v->origin_on_screen().x, origin.x);
    EXPECT_EQ(v->origin_on_screen().y, origin.y);
    EXPECT_EQ(v->get_hwnd(), window);
    EXPECT_EQ(v->screen_width(), GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_EQ(v->scrollbar_width(), GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(layout_view_test, a_plain_window_is_invalidated_and_a_layered_one_asked_to_refresh) {
    html::layout_view* v = view();
    ASSERT_NE(v, nullptr);
    run_for(0);
    // Empties the update region, so that GetUpdateRect below reports just the rectangle the view
    // adds.
    ValidateRect(window, nullptr);
    // The right and bottom edges of gool::rect are inclusive while those of RECT are exclusive: 10
    // to 19 covers ten pixels and comes back as left 10, right 20; likewise 20 to 29 becomes 20 to
    // 30.
    v->refresh_window_rect(window, gool::rect(10, 20, 19, 29));
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_EQ(dirty.left, 10);
    EXPECT_EQ(dirty.top, 20);
    EXPECT_EQ(dirty.right, 20);
    EXPECT_EQ(dirty.bottom, 30);

    HWND layered = create_window(WS_POPUP, WS_EX_LAYERED, nullptr);
    ASSERT_NE(layered, nullptr);
    html::layout_view* lv = html::layout_view::get(layered);
    ASSERT_NE(lv, nullptr);
    MSG m{};
    // Drains what is already queued for the new window, so the next message read is the one that
    // refresh_window_rect posts.
    while (PeekMessageA(&m, layered, 0, 0, PM_REMOVE)) {
    }
    lv->refresh_window_rect(layered, gool::rect(0, 0, 9, 9));
    ASSERT_TRUE(PeekMessageA(&m, layered, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, html::window_messages().refresh);
    DestroyWindow(layered);
}

TEST_F(layout_view_test, an_event_posted_only_once_is_queued_once) {
    ASSERT_TRUE(load_html("<html><body><div id=a>a</div></body></html>"));
    html::layout_view* v = view();
    html::block* a = by_id(v, "a");
    ASSERT_NE(a, nullptr);
    // Counted relative to this size, so events that loading may have left in the queue do not
    // matter.
    int before = v->posted_events.size();
    // With true as the last argument, the second identical post finds the first still waiting and
    // adds nothing, giving before + 1. The later post with false is queued although the same event
    // waits, giving before + 2.
    v->post_behavior_event(a, html::BUTTON_CLICK, true);
    v->post_behavior_event(a, html::BUTTON_CLICK, true);
    EXPECT_EQ(v->posted_events.size(), before + 1);
    v->post_behavior_event(a, html::BUTTON_CLICK, false);
    EXPECT_EQ(v->posted_events.size(), before + 2);
}

// A window view that records the popups it is asked to close.
class popup_recording_view : public html::layout_view {
public:
    explicit popup_recording_view(HWND w) : layout_view(w, false, nullptr) {}
    // Only records the element and does not call the base, so the entry stays in the popups list
    // and the test can ask again with the same popup still open.
    bool close_popup_window(html::block* element) override {
        closed.push_back(element);
        return true;
    }
    std::vector<html::block*> closed;
};

TEST_F(layout_view_test, closing_popups_within_an_element_inside_an_open_popup_keeps_it_open) {
    tool::handle<popup_recording_view> v(new popup_recording_view(window));
    const char* page = "<html><body><div id=anchor>anchor</div>"
                       "<div id=popup><span id=inside>in</span></div></body></html>";
    ASSERT_TRUE(v->load_bytes(tool::string("file:///popups.htm"),
                              reinterpret_cast<const uint8_t*>(page), int(strlen(page))));
    html::block* anchor = by_id(v.ptr(), "anchor");
    html::block* popup = by_id(v.ptr(), "popup");
    html::block* inside = by_id(v.ptr(), "inside");
    ASSERT_TRUE(anchor && popup && inside);
    // The record is entered by hand, so no popup window has to be opened.
    v->popups.push(html::popup_record{anchor, popup});

    // The popup contains this element rather than lying within it, so nothing closes. The document
    // does contain the popup, so the second call closes it.
    v->close_popups_within(inside);
    EXPECT_TRUE(v->closed.empty());
    v->close_popups_within(v->doc.ptr());
    ASSERT_EQ(v->closed.size(), 1u);
    EXPECT_EQ(v->closed[0], popup);
    // The recording override left the entry in place, so the list is emptied by hand before the
    // shutdown.
    v->popups.clear();
    v->shutdown();
}

// The vertical extras of the document's root: its margins, borders and paddings as laid out.
int vertical_extras(html::document* d) {
    // Added to the expected height so that the test does not depend on which margins, borders or
    // paddings the root gets by default.
    return d->margins.top + d->borders.top + d->paddings.top + d->paddings.bottom +
           d->borders.bottom + d->margins.bottom;
}

TEST_F(layout_view_test, the_content_height_takes_the_larger_of_content_and_minimum_height) {
    html::layout_view* v = view();
    EXPECT_EQ(v->content_height(), 0); // no document
    struct height_case {
        const char* minimum;
        int expected;
    };
    // The content is one 50px block: a minimum of 300 wins over it and gives 300, while a minimum
    // of 10 loses and gives 50.
    const height_case cases[] = {{"300px", 300}, {"10px", 50}};
    for (const height_case& k : cases) {
        // The body's margin is zeroed because it would otherwise add to the 50 pixels of content.
        std::string page = std::string("<html style='min-height:") + k.minimum +
                           "'><body style='margin:0'><div style='height:50px'></div></body></html>";
        ASSERT_TRUE(load_html(page.c_str()));
        v->on_size(640, 480); // as the window's WM_SIZE gives it
        EXPECT_EQ(v->content_height(), vertical_extras(v->doc.ptr()) + k.expected) << k.minimum;
    }
}

// The parent of a child view window: a dialog moves its focus to its next control on
// WM_NEXTDLGCTL; an engine parent answers "VantleTransferFocus" with 175, moving the focus
// when told to.
HWND next_control = nullptr;
// Globals, because the window procedure has no parameter for test data. Each case sets both flags
// before it asks the view.
bool engine_parent = false;
bool engine_parent_moves = true;

LRESULT CALLBACK parent_procedure(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (engine_parent && message == html::window_messages().transfer_focus) {
        if (engine_parent_moves) SetFocus(next_control);
        // The answer is the same whether or not the focus moved, so the answer alone cannot tell
        // the view that the focus has left.
        return html::whois_answer;
    }
    if (!engine_parent && message == WM_NEXTDLGCTL) {
        SetFocus(next_control);
        return 0;
    }
    // For a dialog parent the transfer message ends up here too; the default procedure answers 0
    // to a message it does not know, which differs from an engine parent's answer.
    return DefWindowProcA(w, message, wparam, lparam);
}

TEST_F(layout_view_test, the_focus_leaves_the_view_for_the_parents_next_control) {
    WNDCLASSA c{};
    c.lpfnWndProc = parent_procedure;
    c.lpszClassName = "LayoutViewTestParent";
    ASSERT_NE(RegisterClassA(&c), 0);
    HWND parent = CreateWindowExA(0, "LayoutViewTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "VANTLE", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent,
                                 nullptr, nullptr, nullptr);
    next_control = CreateWindowExA(0, "LayoutViewTestParent", "", WS_CHILD | WS_VISIBLE, 100, 0, 50,
                                   50, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent && child && next_control);
    html::layout_view* v = html::layout_view::get(child);
    ASSERT_NE(v, nullptr);

    struct parent_case {
        bool engine;
        bool moves;
        bool enabled;
        bool left;
    };
    const parent_case cases[] = {
        {false, true, true, true},  // a dialog: WM_NEXTDLGCTL moves it on
        {true, true, true, true},   // an engine parent took the focus
        {true, false, true, false}, // an engine parent kept it on the view
        {false, true, false, false} // a disabled parent is not asked
    };
    for (const parent_case& k : cases) {
        engine_parent = k.engine;
        engine_parent_moves = k.moves;
        EnableWindow(parent, k.enabled ? TRUE : FALSE);
        // The first row leaves the focus on next_control, so without this the second row's focus
        // check could pass without any move.
        SetFocus(child);
        EXPECT_EQ(v->focus_leaves_view(true), k.left) << k.engine << k.moves << k.enabled;
        // Checks the real focus besides the returned value, so a view that reports a move which
        // did not happen fails.
        EXPECT_EQ(GetFocus() == next_control, k.left);
    }
    EnableWindow(parent, TRUE);
    // Destroys the two child windows as well. The class can be unregistered only once no window of
    // it is left, hence this order.
    DestroyWindow(parent);
    UnregisterClassA("LayoutViewTestParent", nullptr);
    // The handle died with the parent, so it is not kept for later tests.
    next_control = nullptr;
    engine_parent = false;
}

TEST_F(layout_view_test, popups_and_menus_are_told_to_accessibility_clients) {
    ASSERT_TRUE(load_html("<html><body><div id=owner><div id=tip>tip</div></div>"
                          "<menu id=menu><li id=item>item</li></menu></body></html>"));
    html::layout_view* v = view();
    html::block* owner = by_id(v, "owner");
    html::block* tip = by_id(v, "tip");
    html::block* menu = by_id(v, "menu");
    html::block* item = by_id(v, "item");
    ASSERT_TRUE(owner && tip && menu && item);
    // The tag matters: the same popup codes are expected to give menu events for this element and
    // plain show and hide events for the tip.
    ASSERT_EQ(menu->tag, uint32_t(html::tag_menu));

    struct accessibility_case {
        html::block* handler;
        html::block* target;
        uint32_t code;
        DWORD event;
        LONG child;
    };
    // The second row carries the HANDLED bit in its code and still expects the menu start event,
    // so the flag must not hide the popup from clients.
    const accessibility_case cases[] = {
        {owner, tip, html::POPUP_READY, EVENT_OBJECT_SHOW, CHILDID_SELF},
        {owner, menu, html::POPUP_READY | html::HANDLED, EVENT_SYSTEM_MENUPOPUPSTART, CHILDID_SELF},
        {owner, tip, html::POPUP_DISMISSED, EVENT_OBJECT_HIDE, CHILDID_SELF},
        {owner, menu, html::POPUP_DISMISSED, EVENT_SYSTEM_MENUPOPUPEND, CHILDID_SELF},
        {menu, item, html::MENU_ITEM_ACTIVE, EVENT_OBJECT_FOCUS, 0x7FFFFFFF},
    };
    for (const accessibility_case& k : cases) {
        // Cleared for each row, so the count of exactly one covers this row's notification alone.
        host_clear_win_events();
        html::event_behavior e(k.target, k.target, k.code, 0);
        // False even though an event was raised: telling the clients does not consume the
        // behaviour event.
        EXPECT_FALSE(v->notify_accessibility(k.handler, e));
        std::vector<host_win_event> events = host_win_events();
        ASSERT_EQ(events.size(), 1u) << k.code;
        EXPECT_EQ(events[0].event, k.event);
        EXPECT_EQ(events[0].window, window);
        EXPECT_EQ(events[0].object, OBJID_WINDOW);
        EXPECT_EQ(events[0].child, k.child);
    }
    host_clear_win_events();
    // A click is not among the codes passed on: the result is false as before, but no event is
    // raised.
    html::event_behavior other(tip, tip, html::BUTTON_CLICK, 0);
    EXPECT_FALSE(v->notify_accessibility(owner, other));
    EXPECT_TRUE(host_win_events().empty());
}

} // namespace
