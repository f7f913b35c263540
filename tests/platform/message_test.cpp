// Message queues on one thread: sending, posting, filters, WM_QUIT, WM_PAINT and WM_TIMER on
// demand, the WH_GETMESSAGE hooks, TranslateMessage's US keyboard, registered names and timer
// procedures.
#include "window_fixtures.h"

using fixtures::rect;
using fixtures::window_class;

namespace {

// A sent message runs the window procedure inside the call, so the handler below can send to its
// own window and use the answer in its own result. The tests of this file run on one thread, which
// both sends and receives.
TEST(SendMessage, CallsTheProcedureAtOnceAndNests) {
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    int depth = 0, deepest = 0;
    c.on([&](HWND hwnd, UINT id, WPARAM wparam, LPARAM, LRESULT& r) {
        if (id != WM_USER) return false;
        // depth counts the handler calls running at this moment. Sending 4 leads to calls for 4,
        // 3, 2, 1 and 0, each started before the one above it returns, so deepest ends at 5.
        // Messages put in a queue instead would never take it past 1.
        ++depth;
        deepest = std::max(deepest, depth);
        // The call for 0 answers 1 without sending again. That ends the recursion, and it matters
        // because WPARAM is unsigned: 0 - 1 would wrap to a huge value.
        r = wparam == 0 ? 1 : LRESULT(wparam) + SendMessageW(hwnd, WM_USER, wparam - 1, 0);
        --depth;
        return true;
    });
    EXPECT_EQ(SendMessageW(w, WM_USER, 4, 0), 11); // 4 + 3 + 2 + 1 + 1
    EXPECT_EQ(deepest, 5);
    EXPECT_FALSE(InSendMessage()); // sent from its own thread
    DWORD_PTR result = 0;
    // The return value tells that the send succeeded, while the procedure's own answer comes back
    // through the last parameter: 1 plus the 1 answered for 0 gives 2.
    EXPECT_TRUE(SendMessageTimeoutW(w, WM_USER, 1, 0, SMTO_BLOCK, 10, &result));
    EXPECT_EQ(result, 2u);
}

TEST(PostMessage, KeepsOrderAndAnswersFilters) {
    window_class c;
    HWND a = c.create(WS_POPUP, rect(0, 0, 10, 10));
    HWND b = c.create(WS_POPUP, rect(0, 0, 10, 10));
    HWND child = c.create(WS_CHILD, rect(0, 0, 5, 5), b);
    // After the loop the queue holds four messages for a, numbered WM_USER to WM_USER + 3, mixed
    // with child, b, child, b under the same four numbers. Each filter below takes its share, and
    // what is left is checked at the end, so the order of the steps matters.
    for (UINT i = 0; i < 4; ++i) {
        PostMessageW(a, WM_USER + i, i, 0);
        PostMessageW(i % 2 ? b : child, WM_USER + i, i, 0);
    }
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 9, 0);
    MSG m;
    // A window filter takes that window's messages and its children's.
    std::vector<std::pair<HWND, UINT>> got;
    while (PeekMessageW(&m, b, 0, 0, PM_REMOVE))
        got.push_back({m.hwnd, m.message});
    EXPECT_EQ(got,
              (std::vector<std::pair<HWND, UINT>>{
                  {child, WM_USER}, {b, WM_USER + 1}, {child, WM_USER + 2}, {b, WM_USER + 3}}));
    // A range; PM_NOREMOVE leaves the message where it is.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 2, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    // The same range gives the same message again, as the look before left it there. This time it
    // goes, which is why WM_USER + 2 is absent from the rest below.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    // (HWND) -1 takes thread messages only.
    ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, UINT(WM_APP));
    // b's and the child's messages, the thread message and a's WM_USER + 2 have been taken by now,
    // so three of a's four remain, still in the order they were posted.
    std::vector<UINT> rest;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        rest.push_back(m.message);
    EXPECT_EQ(rest, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 3}));
    // Messages of a window destroyed before they were taken are gone.
    PostMessageW(a, WM_USER, 0, 0);
    DestroyWindow(a);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
    // A filter window of no window of the thread is an error.
    EXPECT_EQ(GetMessageW(&m, reinterpret_cast<HWND>(0x4444), 0, 0), -1);
}

// The quit request is made before the post, yet the posted WM_USER comes out first. WM_QUIT
// appears when no posted message is left, and GetMessage then answers 0, the value that ends a
// message loop.
TEST(PostQuitMessage, EndsGetMessageOnceNothingIsPosted) {
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    PostQuitMessage(7);
    PostMessageW(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_USER));
    // WM_QUIT comes whatever the filters.
    EXPECT_EQ(GetMessageW(&m, w, WM_USER, WM_USER), 0);
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)); // taken once
}

TEST(PaintAndTimers, ComeAfterPostedMessagesWithOneWmPaintForManyInvalidations) {
    // The test moves time itself through host_clock_advance, so the 10 ms timer falls due at a
    // known point and not by how fast the machine runs.
    fixtures::manual_clock clock;
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    fixtures::pump(); // the first paint
    // The first paint is dropped from the record so that the count of one WM_PAINT below covers
    // the two invalidations alone.
    c.clear();
    SetTimer(w, 5, 10, nullptr);
    host_clock_advance(10);
    RECT r1{0, 0, 10, 10}, r2{50, 50, 60, 60};
    InvalidateRect(w, &r1, FALSE);
    InvalidateRect(w, &r2, FALSE);
    PostMessageW(w, WM_USER, 0, 0);
    MSG m;
    std::vector<UINT> order;
    // The bound of 3 keeps the loop finite: a WM_PAINT that nobody validates would be answered
    // again and again.
    for (int i = 0; i < 3 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(m.message);
        if (m.message == WM_PAINT) {
            // WM_PAINT stays until the window is validated, and covers both areas.
            MSG again;
            // PM_REMOVE does not take a WM_PAINT away, so this second look finds it again before
            // the message has been dispatched.
            ASSERT_TRUE(PeekMessageW(&again, nullptr, 0, 0, PM_REMOVE));
            EXPECT_EQ(again.message, UINT(WM_PAINT));
            RECT update;
            GetUpdateRect(w, &update, FALSE);
            // The update rectangle is the bounding box of both areas: {0, 0, 10, 10} and {50, 50,
            // 60, 60} give {0, 0, 60, 60}.
            EXPECT_EQ(update, (RECT{0, 0, 60, 60}));
        }
        DispatchMessageW(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_TIMER, WM_PAINT}));
    EXPECT_EQ(c.of(WM_PAINT).size(), 1u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)); // DefWindowProc validated it
    KillTimer(w, 5);
    // A hidden window is not painted until shown.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

LRESULT CALLBACK second_hook(int code, WPARAM wparam, LPARAM lparam);
std::vector<std::pair<UINT, WPARAM>> hook_log;
// Hook procedures get no context argument, so the log and the handles they pass to CallNextHookEx
// live at file level. The test must set the handles before a message is taken and clear the log
// itself.
HHOOK first, second;

// lparam points at the MSG about to be handed out and wparam is the PM_ flag of the call that
// takes it. The message is logged before the change, and changing it in place alters what both the
// next hook and the caller see.
LRESULT CALLBACK first_hook(int code, WPARAM wparam, LPARAM lparam) {
    MSG* m = reinterpret_cast<MSG*>(lparam);
    hook_log.push_back({m->message, wparam});
    if (m->message == WM_USER) m->wParam = 99; // changed on the way
    CallNextHookEx(first, code, wparam, lparam);
    return 1; // removes nothing
}

LRESULT CALLBACK second_hook(int code, WPARAM wparam, LPARAM lparam) {
    MSG* m = reinterpret_cast<MSG*>(lparam);
    // The 1000 added to the number marks the entries of this hook, so that one log shows the order
    // of the two.
    hook_log.push_back({m->message + 1000, wparam});
    return CallNextHookEx(second, code, wparam, lparam);
}

TEST(GetMessageHooks, SeeEveryMessageTakenOrPeekedAndMayChangeIt) {
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    hook_log.clear();
    // The handle named second is installed first, because the hook installed last runs first.
    second = SetWindowsHookExW(WH_GETMESSAGE, second_hook, nullptr, GetCurrentThreadId());
    first = SetWindowsHookExW(WH_GETMESSAGE, first_hook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(first && second);
    PostMessageW(w, WM_USER, 1, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 99u);
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0)); // still there after the hook's answer
    EXPECT_EQ(m.wParam, 99u);
    DispatchMessageW(&m);
    EXPECT_EQ(c.of(WM_USER).back().wparam, 99u);
    // The newest hook first, each passing on.
    EXPECT_EQ(hook_log, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER, PM_NOREMOVE},
                                                              {WM_USER + 1000, PM_NOREMOVE},
                                                              {WM_USER, PM_REMOVE},
                                                              {WM_USER + 1000, PM_REMOVE}}));
    EXPECT_TRUE(UnhookWindowsHookEx(first));
    EXPECT_FALSE(UnhookWindowsHookEx(first));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_HANDLE));
    hook_log.clear();
    PostMessageW(w, WM_USER, 1, 0);
    GetMessageW(&m, nullptr, 0, 0);
    // With the newer hook gone, one message makes one entry, from second_hook alone.
    EXPECT_EQ(hook_log.size(), 1u);
    EXPECT_TRUE(UnhookWindowsHookEx(second));
    EXPECT_EQ(SetWindowsHookExW(4, first_hook, nullptr, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HOOK_FILTER));
    // The hook type is a valid one here, so it is the thread id 0 that gets the call refused.
    EXPECT_EQ(SetWindowsHookExW(WH_GETMESSAGE, first_hook, nullptr, 0), nullptr);
}

TEST(TranslateMessage, MakesTheUsKeyboardsCharacters) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 10, 10));
    // Keyboard input goes to the window with the focus; without this the characters would not
    // reach w's record.
    SetFocus(w);
    struct {
        std::vector<UINT> held;
        UINT key;
        UINT message; // of the character; 0 for none
        WPARAM character;
    } cases[] = {
        {{}, 'A', WM_CHAR, 'a'},
        {{VK_SHIFT}, 'A', WM_CHAR, 'A'},
        {{VK_RSHIFT}, '1', WM_CHAR, '!'},
        {{}, VK_OEM_1, WM_CHAR, ';'},
        {{VK_SHIFT}, VK_OEM_7, WM_CHAR, '"'},
        {{VK_CONTROL}, 'C', WM_CHAR, 3},
        {{}, VK_RETURN, WM_CHAR, '\r'},
        {{VK_CONTROL}, VK_RETURN, WM_CHAR, '\n'},
        {{}, VK_NUMPAD5, WM_CHAR, '5'},
        {{}, VK_F1, 0, 0},
        {{VK_MENU}, 'X', WM_SYSCHAR, 'x'},
        {{VK_CONTROL, VK_MENU}, 'Q', 0, 0},
    };
    // The held keys go down before the key and come up after it, so each row starts with no key
    // held over from the row before. The record is cleared before pumping, so that it holds this
    // row's messages only.
    for (const auto& k : cases) {
        for (UINT h : k.held)
            host_key(h, true);
        host_key(k.key, true);
        host_key(k.key, false);
        for (UINT h : k.held)
            host_key(h, false);
        c.clear();
        fixtures::pump();
        std::vector<fixtures::message> chars = c.of(WM_CHAR), sys = c.of(WM_SYSCHAR);
        // A row with message 0, such as F1 or Ctrl+Alt+Q, must yield neither kind of character
        // message.
        if (!k.message) {
            EXPECT_TRUE(chars.empty() && sys.empty()) << k.key;
            continue;
        }
        std::vector<fixtures::message>& got = k.message == WM_CHAR ? chars : sys;
        ASSERT_EQ(got.size(), 1u) << k.key;
        EXPECT_EQ(got[0].wparam, k.character) << k.key;
    }
    // Caps lock turns the letters round.
    host_key(VK_CAPITAL, true);
    host_key(VK_CAPITAL, false);
    // The caps lock key is already up again, but its toggle stays on: B alone gives 'B', and C
    // with Shift gives 'c'.
    host_key('B', true);
    host_key(VK_SHIFT, true);
    host_key('C', true);
    c.clear();
    fixtures::pump();
    std::vector<fixtures::message> chars = c.of(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wparam, WPARAM('B'));
    EXPECT_EQ(chars[1].wparam, WPARAM('c'));
    // The keys are released and caps lock is pressed a second time to turn it off, so that this
    // keyboard state does not reach a later test.
    host_key('C', false);
    host_key(VK_SHIFT, false);
    host_key('B', false);
    host_key(VK_CAPITAL, true);
    host_key(VK_CAPITAL, false);
    fixtures::pump();
    MSG none{};
    EXPECT_FALSE(TranslateMessage(&none)); // not a key message
}

TEST(RegisteredNames, ShareOneTableFrom0xC000) {
    UINT whois = RegisterWindowMessageA("VantleWhois");
    EXPECT_GE(whois, 0xC000u);
    // The name is matched without regard to case, and the A and W forms and the clipboard formats
    // share one number for it.
    EXPECT_EQ(RegisterWindowMessageW(u"vantlewhois"), whois);
    EXPECT_EQ(RegisterClipboardFormatW(u"VANTLEWHOIS"), whois);
    UINT other = RegisterWindowMessageA("VantleRefresh");
    EXPECT_NE(other, whois);
    EXPECT_GE(other, 0xC000u);
    char name[32];
    // The name comes back in its first registered spelling, and the answer is its length without
    // the terminator: 11 for VantleWhois.
    EXPECT_EQ(GetClipboardFormatNameA(whois, name, 32), 11);
    EXPECT_STREQ(name, "VantleWhois");
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, 32), 0);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

int timer_calls = 0;
void CALLBACK count_timer(HWND, UINT, UINT_PTR, DWORD) {
    ++timer_calls;
}

// Two timers run side by side: thread timers without a window and the window's timer 3, whose
// second SetTimer replaces both the period of 100 and the missing procedure.
TEST(WindowTimers, ReplaceTheirIdsAndCallOnlyTheirOwnProcedures) {
    fixtures::manual_clock clock;
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    EXPECT_EQ(SetTimer(w, 3, 100, nullptr), 3u);
    EXPECT_EQ(SetTimer(w, 3, 30, count_timer), 3u); // the same id: replaced
    UINT_PTR thread_timer = SetTimer(nullptr, 0, 1, nullptr);
    EXPECT_NE(thread_timer, 0u);
    UINT_PTR another = SetTimer(nullptr, 0, 1, nullptr);
    EXPECT_NE(another, thread_timer);
    EXPECT_TRUE(KillTimer(nullptr, another));
    timer_calls = 0;
    host_clock_advance(10); // a period below 10 ms counts as 10
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_TRUE(KillTimer(nullptr, thread_timer));
    // The clock now stands 30 ms after the timers were set, which is the replaced period of timer
    // 3. The thread timers have been killed before this, so the window's timer is the one left to
    // fall due.
    host_clock_advance(20);
    ASSERT_TRUE(PeekMessageW(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&count_timer));
    DispatchMessageW(&m);
    EXPECT_EQ(timer_calls, 1);
    EXPECT_TRUE(c.of(WM_TIMER).empty()); // the procedure took it
    // A WM_TIMER whose lParam is no procedure of a timer of the thread calls nothing.
    MSG forged{w, WM_TIMER, 4, reinterpret_cast<LPARAM>(&count_timer), 0, {0, 0}};
    // The forged message names the real procedure but the id 4, which was never set. The count
    // staying at 1 shows that dispatching does not simply call whatever address lParam holds.
    DispatchMessageW(&forged);
    EXPECT_EQ(timer_calls, 1);
    EXPECT_TRUE(KillTimer(w, 3));
    EXPECT_FALSE(KillTimer(w, 3));
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x5555), 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

} // namespace
