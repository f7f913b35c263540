// Injected input: where mouse messages go and what they carry, capture, double clicks,
// activation by clicks and no-activate windows, focus and activation messages, keys with the
// key-state tables, characters, the wheel, and scripts of timed input.
#include "window_fixtures.h"

using fixtures::rect;
using fixtures::window_class;

namespace {

TEST(MouseInput, ReachesTheWindowUnderThePointInClientCoordinates) {
    window_class c;
    // The popup has no frame, so its client origin is its corner. The child's origin is then (100
    // + 10, 100 + 20) = (110, 120), and the screen point (150, 160) becomes (40, 40) in the child.
    HWND top = c.create(WS_POPUP | WS_VISIBLE, rect(100, 100, 300, 300));
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(10, 20, 110, 120), top);
    HWND framed = c.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect(400, 100, 600, 300));
    // Creating and showing windows leaves messages behind. Pumping before clearing keeps them out
    // of the exact lists compared below.
    fixtures::pump();
    c.clear();
    host_mouse_move(150, 160);
    fixtures::pump();
    // The order is fixed: the hit test finds the part of the window, the cursor is set for that
    // part, and the move comes last.
    EXPECT_EQ(c.ids(child), (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}));
    std::vector<fixtures::message> setcursor = c.of(WM_SETCURSOR);
    EXPECT_EQ(setcursor[0].wparam, reinterpret_cast<WPARAM>(child));
    // The low word is the hit code and the high word is the mouse message that caused the cursor
    // request.
    EXPECT_EQ(setcursor[0].lparam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(c.of(WM_MOUSEMOVE).back().lparam, MAKELPARAM(40, 40));
    EXPECT_EQ(c.of(WM_MOUSEMOVE).back().wparam, 0u);
    POINT at;
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 150);

    c.clear();
    // Shift goes down before the button, so the press carries both flags in its wparam.
    host_key(VK_SHIFT, true);
    host_mouse_button(VK_LBUTTON, true);
    fixtures::pump();
    std::vector<fixtures::message> down = c.of(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].hwnd, child);
    EXPECT_EQ(down[0].wparam, WPARAM(MK_LBUTTON | MK_SHIFT));
    // The button is released while Shift is still held. The message shows the state after the
    // release, so MK_SHIFT stays and MK_LBUTTON is gone.
    host_mouse_button(VK_LBUTTON, false);
    host_key(VK_SHIFT, false);
    fixtures::pump();
    EXPECT_EQ(c.of(WM_LBUTTONUP).back().wparam, WPARAM(MK_SHIFT));

    // Over a caption the messages are non-client ones with the hit code and screen point.
    c.clear();
    // The framed window starts at y = 100, so y = 110 falls within its caption.
    host_mouse_move(500, 110);
    fixtures::pump();
    std::vector<fixtures::message> nc = c.of(WM_NCMOUSEMOVE);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].hwnd, framed);
    EXPECT_EQ(nc[0].wparam, WPARAM(HTCAPTION));
    // The point stays in screen coordinates, unlike the client coordinates of WM_MOUSEMOVE above.
    EXPECT_EQ(nc[0].lparam, MAKELPARAM(500, 110));
    // Nothing under the point: nothing gets it.
    c.clear();
    // The point lies outside both top-level windows, so not even a hit test is sent.
    host_mouse_move(900, 700);
    fixtures::pump();
    EXPECT_TRUE(c.messages().empty());
}

TEST(MouseInput, GoesToTheCaptureWindowWhereverThePointIs) {
    window_class c;
    HWND top = c.create(WS_POPUP | WS_VISIBLE, rect(100, 100, 300, 300));
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(10, 20, 110, 120), top);
    // SetCapture returns the window that held the capture before, which is null for the first
    // call.
    EXPECT_EQ(SetCapture(child), nullptr);
    EXPECT_EQ(GetCapture(), child);
    fixtures::pump();
    c.clear();
    host_mouse_move(900, 700);
    host_mouse_move(250, 250); // over the parent, still the child's
    fixtures::pump();
    std::vector<fixtures::message> moves = c.of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, child);
    // The coordinates are relative to the child even far outside it: (790, 580) for a child of 100
    // by 100. A handler must not assume that they lie within its client area.
    EXPECT_EQ(moves[0].lparam, MAKELPARAM(900 - 110, 700 - 120));
    EXPECT_EQ(moves[1].hwnd, child);
    EXPECT_TRUE(c.of(WM_NCHITTEST).empty()); // no hit test under capture
    // The window losing the capture is told at once, without a pump, and lparam names the one that
    // gains it.
    EXPECT_EQ(SetCapture(top), child);
    std::vector<fixtures::message> changed = c.of(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, child);
    EXPECT_EQ(changed[0].lparam, reinterpret_cast<LPARAM>(top));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Releasing notifies the holder as well, so cleanup placed in WM_CAPTURECHANGED runs both when
    // the capture is taken and when it is given up.
    EXPECT_EQ(c.of(WM_CAPTURECHANGED).back().hwnd, top);
}

TEST(MouseInput, MakesDoubleClicksWithinTheTimeAndTheRectangle) {
    // Time moves only as the test directs, which lets it tell 500 ms from 501 ms without depending
    // on the speed of the machine.
    fixtures::manual_clock clock;
    // The two classes differ in CS_DBLCLKS. Windows of a class without that style get two plain
    // presses, however close together they are.
    window_class with(CS_DBLCLKS), without;
    HWND a = with.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 200, 200));
    HWND b = without.create(WS_POPUP | WS_VISIBLE, rect(300, 0, 500, 200));
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    // The rows sit on both sides of each limit: 500 ms still counts and 501 does not, 2 pixels
    // still count and 3 do not. The last row would be a double click but for its class style.
    struct {
        HWND window;
        int x;
        uint32_t second_press; // ms after the first
        int moved;             // pixels between the presses
        UINT expected;
    } cases[] = {
        {a, 50, 500, 0, WM_LBUTTONDBLCLK}, {a, 50, 501, 0, WM_LBUTTONDOWN},
        {a, 50, 100, 2, WM_LBUTTONDBLCLK}, {a, 50, 100, 3, WM_LBUTTONDOWN},
        {b, 350, 100, 0, WM_LBUTTONDOWN},
    };
    for (const auto& k : cases) {
        // Without this gap the first press of a row could pair with the last press of the row
        // before and arrive as a double click itself.
        host_clock_advance(2000); // well apart from the previous case
        fixtures::pump();
        with.clear();
        without.clear();
        // Times count from the start of the script. For {a, 50, 100, 3} the first click is at x =
        // 50 from 0 to 10 ms, the pointer moves to 53 at 100 ms, and the second press and release
        // follow at 100 and 110 ms. The move is listed before the press of the same time so that
        // the press lands on the new point.
        host_schedule_input({
            {0, host_input_kind::mouse_move, k.x, 50},
            {0, host_input_kind::button_down, 0, 0, VK_LBUTTON},
            {10, host_input_kind::button_up, 0, 0, VK_LBUTTON},
            {k.second_press, host_input_kind::mouse_move, k.x + k.moved, 50},
            {k.second_press, host_input_kind::button_down, 0, 0, VK_LBUTTON},
            {k.second_press + 10, host_input_kind::button_up, 0, 0, VK_LBUTTON},
        });
        // The last release is due at second_press + 10, so running 20 ms past the press uses up
        // the whole script and leaves nothing pending for the next row.
        EXPECT_TRUE(host_run_for(k.second_press + 20));
        EXPECT_EQ(host_pending_input(), 0u);
        window_class& c = k.window == a ? with : without;
        std::vector<UINT> presses =
            c.ids(k.window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
        // A double click takes the place of the second press and is not added to it, so each row
        // gives four messages: press, release, the press under test at index 2, release.
        ASSERT_EQ(presses.size(), 4u) << k.second_press;
        EXPECT_EQ(presses[0], UINT(WM_LBUTTONDOWN));
        EXPECT_EQ(presses[2], k.expected) << k.second_press << " " << k.moved;
    }
}

TEST(Activation, ANoActivatePopupKeepsTheActiveWindowWhenClicked) {
    window_class c;
    HWND main = c.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect(0, 0, 400, 400));
    ASSERT_EQ(GetActiveWindow(), main);
    // The popup is created hidden, so that the way it is first shown is under the test's control.
    HWND popup = c.create(WS_POPUP, rect(50, 50, 150, 150), main,
                          WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    // SW_SHOWNA shows the window without activating it, so main stays active even before the click
    // is tried.
    ShowWindow(popup, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), main);
    fixtures::pump();
    c.clear();
    host_mouse_move(100, 100);
    host_mouse_button(VK_LBUTTON, true);
    host_mouse_button(VK_LBUTTON, false);
    fixtures::pump();
    EXPECT_EQ(GetActiveWindow(), main);
    // WM_ACTIVATE is in the filter to show that it is absent: the popup is asked and gets the
    // press, but is never activated.
    EXPECT_EQ(c.ids(popup, {WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_ACTIVATE}),
              (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN}));
    // The wparam is the popup itself and not its owner main, since an owned popup is a top-level
    // window of its own.
    EXPECT_EQ(c.of(WM_MOUSEACTIVATE)[0].wparam, reinterpret_cast<WPARAM>(popup));
    EXPECT_EQ(c.of(WM_MOUSEACTIVATE)[0].lparam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));

    // A window may eat the click that would activate it.
    HWND other = c.create(WS_POPUP | WS_VISIBLE, rect(500, 0, 600, 100));
    // A visible popup becomes active when it is created, so main has to be made active again or
    // the click would have nothing to change.
    SetActiveWindow(main);
    // The handler answers for one window and one message and returns false for the rest, so the
    // other windows keep their usual handling.
    c.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (hwnd != other || id != WM_MOUSEACTIVATE) return false;
        r = MA_ACTIVATEANDEAT;
        return true;
    });
    c.clear();
    host_mouse_move(550, 50);
    host_mouse_button(VK_LBUTTON, true);
    host_mouse_button(VK_LBUTTON, false);
    fixtures::pump();
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(c.ids(other, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONUP})); // the press was eaten
    // The window losing activation hears of it first. In both messages lparam names the other
    // window of the pair, and only the gaining side learns that a click was the cause.
    std::vector<fixtures::message> activate = c.of(WM_ACTIVATE);
    ASSERT_EQ(activate.size(), 2u);
    EXPECT_EQ(activate[0].hwnd, main);
    EXPECT_EQ(activate[0].wparam, WPARAM(WA_INACTIVE));
    EXPECT_EQ(activate[0].lparam, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(activate[1].hwnd, other);
    EXPECT_EQ(activate[1].wparam, WPARAM(WA_CLICKACTIVE));
    EXPECT_EQ(activate[1].lparam, reinterpret_cast<LPARAM>(main));
}

TEST(Activation, FollowsEachAnswerToWmMouseActivate) {
    // The four answers cover both independent choices, whether the window is activated and whether
    // the press is delivered.
    struct {
        LRESULT answer;
        bool activates;
        bool press_delivered;
    } const cases[] = {
        {MA_ACTIVATE, true, true},
        {MA_ACTIVATEANDEAT, true, false},
        {MA_NOACTIVATE, false, true},
        {MA_NOACTIVATEANDEAT, false, false},
    };
    for (const auto& k : cases) {
        // The fixture is built anew for each row, so the handler, which refers to the loop's
        // locals, and the message list start fresh.
        window_class c;
        HWND main = c.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect(0, 0, 300, 300));
        HWND other = c.create(WS_POPUP | WS_VISIBLE, rect(400, 0, 500, 100));
        // A click on a child asks its top-level parent, through DefWindowProc.
        HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(10, 10, 60, 60), other);
        // The popup created last took the activation, and the two rows that do not activate could
        // not be told apart if it kept it.
        SetActiveWindow(main);
        ASSERT_EQ(GetActiveWindow(), main);
        c.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT& r) {
            if (hwnd != other || id != WM_MOUSEACTIVATE) return false;
            r = k.answer;
            return true;
        });
        c.clear();
        // The point is (30, 30) in the popup, inside the child that spans 10 to 60.
        host_mouse_move(430, 30);
        host_mouse_button(VK_LBUTTON, true);
        host_mouse_button(VK_LBUTTON, false);
        fixtures::pump();
        EXPECT_EQ(GetActiveWindow(), k.activates ? other : main) << k.answer;
        std::vector<fixtures::message> asked = c.of(WM_MOUSEACTIVATE);
        ASSERT_EQ(asked.size(), 2u) << k.answer; // the child, then its parent
        EXPECT_EQ(asked[0].hwnd, child);
        EXPECT_EQ(asked[1].hwnd, other);
        // Even the message to the child names the top-level window in wparam, as that is the
        // window that would be activated.
        EXPECT_EQ(asked[0].wparam, reinterpret_cast<WPARAM>(other));
        EXPECT_EQ(asked[0].lparam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        // The release arrives in all four rows because only the press can be eaten. MA_NOACTIVATE
        // therefore expects press and release, MA_NOACTIVATEANDEAT the release alone.
        std::vector<UINT> expected = {WM_LBUTTONUP};
        if (k.press_delivered) expected.insert(expected.begin(), WM_LBUTTONDOWN);
        EXPECT_EQ(c.ids(child, {WM_LBUTTONDOWN, WM_LBUTTONUP}), expected) << k.answer;
    }
}

TEST(Focus, MessagesComeInOrderWithTheOtherWindow) {
    window_class c;
    HWND a = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND one = c.create(WS_CHILD | WS_VISIBLE, rect(0, 0, 50, 50), a);
    HWND two = c.create(WS_CHILD | WS_VISIBLE, rect(50, 0, 100, 50), a);
    HWND b = c.create(WS_POPUP | WS_VISIBLE, rect(200, 0, 300, 100));
    // The window created last starts with activation and focus, and the sequence below is only
    // right from that state.
    ASSERT_EQ(GetActiveWindow(), b);
    ASSERT_EQ(GetFocus(), b);
    const std::vector<UINT> watched = {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS};
    c.clear();
    // Focusing a child of an inactive window activates it first.
    EXPECT_EQ(SetFocus(one), b);
    // Window and message are kept as pairs because the order across windows matters, which a list
    // for a single window could not show.
    std::vector<std::pair<HWND, UINT>> order;
    for (const fixtures::message& m : c.messages())
        if (std::find(watched.begin(), watched.end(), m.id) != watched.end())
            order.push_back({m.hwnd, m.id});
    // The focus moves in two steps. Activating a first gives a itself the focus, taken from b, and
    // only then does it pass to the child. A handler in a must expect to gain and lose the focus
    // in one SetFocus call.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{b, WM_NCACTIVATE},
                                                         {b, WM_ACTIVATE},
                                                         {a, WM_NCACTIVATE},
                                                         {a, WM_ACTIVATE},
                                                         {b, WM_KILLFOCUS},
                                                         {a, WM_SETFOCUS},
                                                         {a, WM_KILLFOCUS},
                                                         {one, WM_SETFOCUS}}));
    // The window b is told that the focus goes to a and not to the child, though SetFocus returned
    // b as the holder before the whole move.
    EXPECT_EQ(c.of(WM_KILLFOCUS)[0].wparam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(c.of(WM_SETFOCUS)[1].wparam, reinterpret_cast<WPARAM>(a));
    c.clear();
    EXPECT_EQ(SetFocus(two), one);
    std::vector<fixtures::message> kill = c.of(WM_KILLFOCUS), set = c.of(WM_SETFOCUS);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(kill[0].hwnd, one);
    EXPECT_EQ(kill[0].wparam, reinterpret_cast<WPARAM>(two));
    EXPECT_EQ(set[0].hwnd, two);
    EXPECT_EQ(set[0].wparam, reinterpret_cast<WPARAM>(one));
    // Disabling the focus window takes the focus away; another application takes activation.
    EnableWindow(two, FALSE);
    // The focus is not handed to a sibling or the parent; it is null until something sets it.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(c.of(WM_ENABLE).back().wparam, WPARAM(FALSE));
    c.clear();
    host_activate_other_application();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    std::vector<fixtures::message> app = c.of(WM_ACTIVATEAPP);
    // There are four windows but two messages: the children get none.
    ASSERT_EQ(app.size(), 2u); // each top-level window of the thread
    EXPECT_EQ(app[0].wparam, WPARAM(FALSE));
}

TEST(KeyInput, CarriesTheKeyStateAndItsFlags) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    SetFocus(w);
    fixtures::pump();
    // The key state is sampled inside the handler, because GetKeyState follows the messages the
    // thread has taken. Each key-down overwrites it, so the last K decides, with Control still
    // held.
    SHORT during = 0;
    c.on([&](HWND, UINT id, WPARAM, LPARAM, LRESULT&) {
        if (id == WM_KEYDOWN) during = GetKeyState(VK_CONTROL);
        return false;
    });
    c.clear();
    host_key(VK_LCONTROL, true);
    host_key('K', true);
    host_key('K', true); // held: a repeat
    // The asynchronous state changes as soon as a key is injected. A pressed key sets the top bit,
    // which makes the SHORT negative.
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0); // the thread has not taken the messages yet
    fixtures::pump();
    EXPECT_LT(during, 0);
    std::vector<fixtures::message> downs = c.of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].wparam, WPARAM(VK_CONTROL)); // the left key names the generic one
    EXPECT_EQ(downs[1].wparam, WPARAM('K'));
    // The low word is the repeat count 1 and the next byte the scan code 0x25 of K, together
    // 0x00250001.
    EXPECT_EQ(downs[1].lparam, LPARAM(1 | 0x25 << 16));
    // Bit 30 says the key was already down, so a handler can tell a held key from a fresh press.
    EXPECT_EQ(downs[2].lparam, LPARAM(1 | 0x25 << 16 | 1 << 30));
    c.clear();
    host_key('K', false);
    host_key(VK_LCONTROL, false);
    host_key(VK_UP, true);
    fixtures::pump();
    // A release sets bits 30 and 31, giving 0xC0250001. Going through uint32_t keeps the value
    // positive where LPARAM is wider than 32 bits.
    EXPECT_EQ(c.of(WM_KEYUP).front().lparam, LPARAM(uint32_t(1 | 0x25 << 16 | 3u << 30)));
    EXPECT_EQ(c.of(WM_KEYDOWN).front().lparam, LPARAM(1 | 0x48 << 16 | 1 << 24)); // extended
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    host_key(VK_UP, false);
    // Alt makes system keys; so does a key while only the active window is there.
    c.clear();
    // Alt itself comes as a system key, so the three system presses counted below are Alt, F and
    // G.
    host_key(VK_MENU, true);
    host_key('F', true);
    host_key('F', false);
    host_key(VK_MENU, false);
    // Without a focus window G goes to the active window as a system key. Alt is not down then, so
    // KF_ALTDOWN is clear and a receiver can tell the two cases apart.
    SetFocus(nullptr);
    host_key('G', true);
    host_key('G', false);
    fixtures::pump();
    std::vector<fixtures::message> system = c.of(WM_SYSKEYDOWN);
    ASSERT_EQ(system.size(), 3u);
    EXPECT_EQ(system[1].wparam, WPARAM('F'));
    EXPECT_TRUE(HIWORD(system[1].lparam) & KF_ALTDOWN);
    EXPECT_EQ(system[2].wparam, WPARAM('G'));
    EXPECT_FALSE(HIWORD(system[2].lparam) & KF_ALTDOWN);
    EXPECT_FALSE(host_key(0, true));
}

TEST(KeyInput, CharactersReachUnicodeWindowsAsUnitsAndOthersAsBytes) {
    // The classes differ only in the last argument, which decides whether characters arrive as
    // UTF-16 units or as bytes.
    window_class wide(0, nullptr, true), narrow(0, nullptr, false);
    HWND u = wide.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 10, 10));
    HWND a = narrow.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 10, 10));
    SetFocus(u);
    host_char(U'\u00e9');
    host_char(U'\U0001F600');
    // The focus changes before the pump runs, so each character must go to the window that had the
    // focus when it was injected, not when messages are taken.
    SetFocus(a);
    host_char(U'\u00e9');
    host_char(U'x');
    fixtures::pump();
    std::vector<WPARAM> units, bytes;
    for (const fixtures::message& m : wide.of(WM_CHAR))
        units.push_back(m.wparam);
    for (const fixtures::message& m : narrow.of(WM_CHAR))
        bytes.push_back(m.wparam);
    // U+00E9 fits one unit. U+1F600 needs two: 0x1F600 - 0x10000 = 0xF600, whose upper bits give
    // 0xD83D and lower ten bits 0xDE00.
    EXPECT_EQ(units, (std::vector<WPARAM>{0xE9, 0xD83D, 0xDE00}));
    // The byte window gets UTF-8, one message per byte: U+00E9 becomes 0xC3 0xA9, so a receiver
    // must join bytes before using them as text.
    EXPECT_EQ(bytes, (std::vector<WPARAM>{0xC3, 0xA9, 'x'}));
    // Half of a surrogate pair is not a character by itself and is refused.
    EXPECT_FALSE(host_char(0xD800));
}

TEST(WheelInput, GoesToTheFocusWindowAndUpToItsParents) {
    window_class c;
    HWND top = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(0, 0, 50, 50), top);
    SetFocus(child);
    host_mouse_move(500, 500); // the wheel does not follow the point
    fixtures::pump();
    c.clear();
    host_mouse_wheel(-WHEEL_DELTA);
    fixtures::pump();
    std::vector<fixtures::message> wheel = c.of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 2u); // DefWindowProc of the child passes it to the parent
    EXPECT_EQ(wheel[0].hwnd, child);
    EXPECT_EQ(wheel[1].hwnd, top);
    // The distance is the signed high word of wparam, so it must be read through the macro to keep
    // its minus sign.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wparam), -WHEEL_DELTA);
    // Wheel messages carry the screen point, so both windows get the same values without
    // conversion.
    EXPECT_EQ(wheel[0].lparam, MAKELPARAM(500, 500));
}

TEST(MouseInput, PassesThroughWindowsThatAnswerTransparent) {
    window_class c;
    // Both windows cover the same area and the one created later lies on top, so without the
    // handler the move would go to it.
    HWND below = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND above = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    c.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (hwnd != above || id != WM_NCHITTEST) return false;
        r = HTTRANSPARENT;
        return true;
    });
    fixtures::pump();
    c.clear();
    host_mouse_move(10, 10);
    fixtures::pump();
    // Exactly one move arrives: the transparent window is passed over and gets no copy.
    EXPECT_EQ(c.of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(c.of(WM_MOUSEMOVE)[0].hwnd, below);
}

} // namespace
