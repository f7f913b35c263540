// Headless windows: handles, classes, creation and destruction with their messages, the frame
// model, positions and the z-order, show states, window values and texts, and the monitors.
#include "window_fixtures.h"

using fixtures::rect;
using fixtures::window_class;

namespace {

// The low 16 bits of a handle name a slot and the bits above them change when the slot is used
// again. The second window therefore takes the place of the first while its handle compares
// unequal, and code that kept the old handle cannot reach the new window by mistake.
TEST(WindowHandles, AreDeadAfterDestroyEvenWhenTheirSlotIsReused) {
    window_class c;
    HWND first = c.create(WS_POPUP, rect(0, 0, 10, 10));
    ASSERT_TRUE(IsWindow(first));
    ASSERT_TRUE(DestroyWindow(first));
    HWND second = c.create(WS_POPUP, rect(0, 0, 10, 10));
    ASSERT_TRUE(IsWindow(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(uintptr_t(first) & 0xFFFF, uintptr_t(second) & 0xFFFF); // the same slot
    EXPECT_FALSE(IsWindow(first));

    // The list mixes a handle that was once valid with values that never were. The last one keeps
    // the upper bits of a live handle and names the slot after it, so matching just one half of a
    // handle is not enough to pass.
    HWND made_up[] = {first, reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(0x12345),
                      reinterpret_cast<HWND>(-1), reinterpret_cast<HWND>(uintptr_t(second) + 1)};
    for (HWND h : made_up) {
        EXPECT_FALSE(IsWindow(h)) << h;
        // The error is reset on each round, so that the code read below must come from this
        // SendMessageW and not from the handle tried before.
        SetLastError(0);
        EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0) << h;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE)) << h;
        EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0)) << h;
        EXPECT_FALSE(DestroyWindow(h)) << h;
        RECT r;
        EXPECT_FALSE(GetClientRect(h, &r)) << h;
        EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 0) << h;
        EXPECT_FALSE(ShowWindow(h, SW_SHOW)) << h;
    }
    EXPECT_FALSE(IsWindow(nullptr));
}

LRESULT CALLBACK plain_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Class names are compared without regard to case, and the narrow and wide registrations go into
// one table. The second registration therefore fails although its spelling and its character type
// both differ from the first.
TEST(WindowClasses, ShareOneNamespaceAcrossTheirTwoForms) {
    WNDCLASSA narrow{};
    narrow.lpfnWndProc = plain_procedure;
    narrow.lpszClassName = "SharedName";
    narrow.style = CS_DBLCLKS;
    // A system colour may stand in for a brush as its index plus one. The added one keeps colour
    // index 0 distinct from a null brush.
    narrow.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    ATOM atom = RegisterClassA(&narrow);
    ASSERT_NE(atom, 0);
    // Atoms made from strings start at 0xC000; the values below are left to integer atoms.
    EXPECT_GE(atom, 0xC000);

    WNDCLASSW wide{};
    wide.lpfnWndProc = plain_procedure;
    wide.lpszClassName = u"SHAREDNAME";
    SetLastError(0);
    EXPECT_EQ(RegisterClassW(&wide), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));

    // Found by either form of its name, or its atom; its windows are not Unicode.
    HWND a = CreateWindowExW(0, u"sharedname", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    // MAKEINTATOM puts the atom in the low word of the name pointer, so no string is read here.
    HWND b = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(IsWindowUnicode(a));
    // Styles, brush and atom are read through the wide functions although the class was registered
    // through the narrow one: the class values do not depend on the form used.
    EXPECT_EQ(GetClassLongW(a, GCL_STYLE), DWORD(CS_DBLCLKS));
    EXPECT_EQ(GetClassLongPtrW(a, GCLP_HBRBACKGROUND), ULONG_PTR(COLOR_WINDOW + 1));
    EXPECT_EQ(GetClassLongW(a, GCW_ATOM), DWORD(atom));
    char16_t name[32];
    // The length leaves out the terminator, 10 for SharedName. The spelling returned is the
    // registered one, not the lower-case one that window a was created with.
    EXPECT_EQ(GetClassNameW(b, name, 32), 10);
    EXPECT_EQ(std::u16string(name), u"SharedName");

    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA("SharedName", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    // A class cannot go while windows of it exist, as the refusal above shows, so both must be
    // destroyed before the next call can succeed.
    DestroyWindow(a);
    DestroyWindow(b);
    EXPECT_TRUE(UnregisterClassW(u"sharedNAME", nullptr));
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassW(u"SharedName", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_EQ(CreateWindowExW(0, u"SharedName", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));

    // A wide class has Unicode windows; a WNDCLASSEX of the wrong size is refused.
    wide.lpszClassName = u"WideOnly";
    ASSERT_NE(RegisterClassW(&wide), 0);
    HWND w = CreateWindowExW(0, u"WideOnly", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    EXPECT_TRUE(IsWindowUnicode(w));
    DestroyWindow(w);
    UnregisterClassW(u"WideOnly", nullptr);
    WNDCLASSEXW ex{};
    // The size member tells the callee which layout it was given. Four bytes short matches no
    // known layout, so the registration fails before the otherwise usable name and procedure
    // matter.
    ex.cbSize = sizeof ex - 4;
    ex.lpfnWndProc = plain_procedure;
    ex.lpszClassName = u"BadSize";
    EXPECT_EQ(RegisterClassExW(&ex), 0);
}

// A class is found by its name together with its module. CS_GLOBALCLASS lifts the second
// condition, so that any module may create windows of the class. The instance values serve here as
// plain keys to tell modules apart.
TEST(WindowClasses, BelongToTheirModuleUnlessGlobal) {
    HINSTANCE one = reinterpret_cast<HINSTANCE>(0x1000), two = reinterpret_cast<HINSTANCE>(0x2000);
    WNDCLASSW local{};
    local.lpfnWndProc = plain_procedure;
    local.lpszClassName = u"ModuleClass";
    local.hInstance = one;
    ASSERT_NE(RegisterClassW(&local), 0);
    local.hInstance = two; // the same name in another module is another class
    ASSERT_NE(RegisterClassW(&local), 0);
    // Two classes carry this name by now, but 0x3000 matches the module of neither, and there is
    // no fallback to another module's class.
    HWND w = CreateWindowExW(0, u"ModuleClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             reinterpret_cast<HINSTANCE>(0x3000), nullptr);
    EXPECT_EQ(w, nullptr);
    WNDCLASSW global{};
    global.lpfnWndProc = plain_procedure;
    global.lpszClassName = u"EveryModule";
    global.hInstance = one;
    global.style = CS_GLOBALCLASS;
    ASSERT_NE(RegisterClassW(&global), 0);
    w = CreateWindowExW(0, u"EveryModule", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                        reinterpret_cast<HINSTANCE>(0x3000), nullptr);
    EXPECT_NE(w, nullptr);
    DestroyWindow(w);
    // Each local registration has to be removed under its own module. The global one goes with a
    // null instance, although it was registered under the first.
    EXPECT_TRUE(UnregisterClassW(u"ModuleClass", one));
    EXPECT_TRUE(UnregisterClassW(u"ModuleClass", two));
    EXPECT_TRUE(UnregisterClassW(u"EveryModule", nullptr));
}

TEST(WindowCreation, SendsItsMessagesInOrderWithTheCreateStruct) {
    window_class c;
    LPVOID param = reinterpret_cast<LPVOID>(0x1234);
    std::u16string seen_title;
    LPVOID seen_param = nullptr;
    // The handler watches and returns false, so the message goes on to its default handling and
    // creation is not disturbed.
    c.on([&](HWND, UINT id, WPARAM, LPARAM l, LRESULT&) {
        if (id == WM_CREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
            // The title is copied into a string because the pointer in the create struct need not
            // outlive the message, and the comparison happens after creation has returned.
            seen_title = cs->lpszName;
            seen_param = cs->lpCreateParams;
        }
        return false;
    });
    HWND w = CreateWindowExW(0, c.name(), u"Title", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr,
                             nullptr, nullptr, param);
    ASSERT_NE(w, nullptr);
    // WM_SHOWWINDOW is in the filter but not in the expected list. The window was created without
    // WS_VISIBLE, so the message must not appear, and leaving it out of the filter would hide a
    // stray one.
    EXPECT_EQ(c.ids(w, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                        WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                                 WM_MOVE}));
    EXPECT_EQ(seen_title, u"Title");
    EXPECT_EQ(seen_param, param);
    // WM_SIZE carries the client size, WM_MOVE the client origin.
    RECT client;
    GetClientRect(w, &client);
    fixtures::message size = c.of(WM_SIZE).back();
    EXPECT_EQ(size.lparam, MAKELPARAM(client.right, client.bottom));
    // The client origin lies inside the frame: 4 pixels of sizing border on the left, and 4 plus a
    // caption of 19 on top. A window at 10, 20 therefore reports 14, 43.
    EXPECT_EQ(c.of(WM_MOVE).back().lparam, MAKELPARAM(10 + 4, 20 + 23));
    EXPECT_FALSE(IsWindowVisible(w));
    c.clear();

    // A visible child: its parent hears of it, and it is shown without being activated.
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(5, 5, 50, 50), w, 0, u"", (HMENU)7);
    ASSERT_NE(child, nullptr);
    std::vector<fixtures::message> notes = c.of(WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hwnd, w);
    EXPECT_EQ(notes[0].wparam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(notes[0].lparam, reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), w);
    EXPECT_TRUE(c.ids(child, {WM_ACTIVATE}).empty());
}

// The two refusals use different values: FALSE from WM_NCCREATE and -1 from WM_CREATE. In both
// cases the caller gets null, but after WM_CREATE the half-made window is also taken down with its
// destruction messages.
TEST(WindowCreation, IsRefusedByTheProcedure) {
    window_class c;
    c.on([](HWND, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != WM_NCCREATE) return false;
        r = FALSE;
        return true;
    });
    EXPECT_EQ(c.create(WS_POPUP, rect(0, 0, 10, 10)), nullptr);
    c.on([](HWND, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != WM_CREATE) return false;
        r = -1;
        return true;
    });
    // Clearing the record makes the first message kept below belong to the second attempt.
    c.clear();
    EXPECT_EQ(c.create(WS_POPUP, rect(0, 0, 10, 10)), nullptr);
    ASSERT_FALSE(c.messages().empty());
    // The creation call returned null, so the recorded messages are where the handle of the
    // refused window can still be found.
    HWND refused = c.messages().front().hwnd;
    EXPECT_FALSE(IsWindow(refused));
    std::vector<UINT> ids = c.ids(refused, {WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(ids, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    // A child window needs a parent.
    SetLastError(0);
    // The handler that refuses WM_CREATE is still installed, so a null result alone would prove
    // little. The error code shows that the missing parent was the reason.
    EXPECT_EQ(c.create(WS_CHILD, rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TLW_WITH_WSCHILD));
}

// Destroying the owner first finishes its owned popup, then walks its own children. WM_DESTROY
// goes from the parent down and WM_NCDESTROY from the innermost child up, so a parent hears that
// it is going while its children still exist and is finished after them.
TEST(WindowDestruction, TakesOwnedAndChildWindowsAndDropsFocusAndCapture) {
    window_class c;
    HWND owner = c.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect(0, 0, 300, 300));
    HWND owned = c.create(WS_POPUP | WS_VISIBLE, rect(50, 50, 100, 100), owner);
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(0, 0, 100, 100), owner);
    HWND grandchild = c.create(WS_CHILD | WS_VISIBLE, rect(0, 0, 50, 50), child);
    ASSERT_TRUE(owner && owned && child && grandchild);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner); // the owner of a popup
    // Focus and capture are put on two different windows inside the tree, so that the loss of each
    // can be told apart by its receiver.
    SetFocus(grandchild);
    SetCapture(child);
    ASSERT_EQ(GetFocus(), grandchild);
    ASSERT_EQ(GetCapture(), child);
    c.clear();
    ASSERT_TRUE(DestroyWindow(owner));
    std::vector<HWND> destroyed, finished;
    // One pass over the record keeps the order in which the messages arrived, which is what the
    // two lists compare.
    for (const fixtures::message& m : c.messages()) {
        if (m.id == WM_DESTROY) destroyed.push_back(m.hwnd);
        if (m.id == WM_NCDESTROY) finished.push_back(m.hwnd);
    }
    EXPECT_EQ(destroyed, (std::vector<HWND>{owned, owner, child, grandchild}));
    EXPECT_EQ(finished, (std::vector<HWND>{owned, grandchild, child, owner}));
    for (HWND h : {owner, owned, child, grandchild})
        EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    std::vector<fixtures::message> killed = c.of(WM_KILLFOCUS);
    ASSERT_FALSE(killed.empty());
    EXPECT_EQ(killed.front().hwnd, grandchild);
    std::vector<fixtures::message> lost = c.of(WM_CAPTURECHANGED);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].hwnd, child);
    // The parameter names the window that gains the capture; zero means that nobody does.
    EXPECT_EQ(lost[0].lparam, 0);
}

// The same frame sizes must come out of two paths: the one that lays out a real window and the one
// that computes a window rectangle from a client rectangle. Each of the six styles is tried with
// each of the five extended styles, 30 windows in all.
TEST(FrameModel, AgreesBetweenAdjustWindowRectAndTheWindowsRectangles) {
    window_class c;
    const DWORD styles[] = {WS_OVERLAPPEDWINDOW,      WS_POPUP,
                            WS_POPUP | WS_BORDER,     WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            WS_POPUP | WS_THICKFRAME, WS_POPUP | WS_DLGFRAME};
    const DWORD ex_styles[] = {0, WS_EX_CLIENTEDGE, WS_EX_TOOLWINDOW, WS_EX_DLGMODALFRAME,
                               WS_EX_STATICEDGE};
    for (DWORD style : styles)
        for (DWORD ex : ex_styles) {
            HWND w = c.create(style, rect(100, 100, 400, 300), nullptr, ex);
            ASSERT_NE(w, nullptr);
            RECT client, window;
            GetClientRect(w, &client);
            GetWindowRect(w, &window);
            // The client rectangle starts at 0, 0 in its own coordinates. Its origin is moved to
            // the screen first, so that growing it by the frame can be compared directly with the
            // window rectangle.
            POINT origin{0, 0};
            ClientToScreen(w, &origin);
            RECT adjusted{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
            // The style is read back from the window, so the calculation uses the bits the window
            // has rather than the ones asked for.
            AdjustWindowRectEx(&adjusted, DWORD(GetWindowLongW(w, GWL_STYLE)), FALSE, ex);
            EXPECT_EQ(adjusted, window) << std::hex << style << " " << ex;
            DestroyWindow(w);
        }
    // The overlapped window's numbers: a sizing frame of 4 and a caption of 19.
    RECT r{0, 0, 200, 100};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // The top grows by 4 + 19 = 23 and the other sides by 4, so a client area of 200 by 100 needs
    // a window of 208 by 127.
    EXPECT_EQ(r, (RECT{-4, -23, 204, 104}));
    r = RECT{0, 0, 200, 100};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION, TRUE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(r, (RECT{-5, -5 - 19 - 19, 205, 105})); // dialog frame 3, edge 2, caption, menu
}

TEST(FrameModel, FollowsWhatTheWindowAnswersToNcCalcSize) {
    window_class c;
    bool whole = false;
    c.on([&](HWND, UINT id, WPARAM wparam, LPARAM, LRESULT& r) {
        // While whole is false the default frame applies, which covers creation. A zero wparam is
        // also left to the default, because the parameter then points to a single rectangle and
        // not to the larger struct.
        if (id != WM_NCCALCSIZE || !whole || !wparam) return false;
        r = 0; // the first rectangle stays the window's: all of it is client area
        return true;
    });
    HWND w = c.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect(0, 0, 300, 200));
    RECT client;
    GetClientRect(w, &client);
    // With the default frame the client is 300 - 8 = 292 wide and 200 - 23 - 4 = 173 high.
    EXPECT_EQ(client, (RECT{0, 0, 292, 173}));
    whole = true;
    c.clear();
    // Neither size, place nor order changes here. SWP_FRAMECHANGED alone makes the window ask for
    // its client area again, and without it the new answer would not be requested.
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 300, 200}));
    EXPECT_EQ(
        c.ids(w, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}),
        (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}));
    // WM_SIZE reports the client size, so it is sent although the window's outer size stayed the
    // same.
    EXPECT_EQ(c.of(WM_SIZE).back().lparam, MAKELPARAM(300, 200));
}

// The order is read as a chain of neighbours through GetWindow. Topmost windows form a band above
// the plain ones, and an owned window moves with its owner and stays above it, even across the
// border between the bands.
TEST(WindowPositions, KeepTheTopmostBandAndOwnedWindowsAboveTheirOwners) {
    window_class c;
    HWND a = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND b = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND owned = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 50, 50), a);
    HWND active = GetActiveWindow(); // showing activated the newest
    EXPECT_EQ(active, owned);
    // Newest on top: owned, b, a.
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), b);
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongW(owned, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), owned); // the owned window came along, above it
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a);
    // A plain window brought to the top stays below the topmost one.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The chain is now owned, a, b: HWND_TOP means the top of the window's own band.
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    // WS_EX_TOPMOST changes only through SetWindowPos.
    SetWindowLongW(b, GWL_EXSTYLE, WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Leaving the topmost band clears the bit on a, and the owned window still sits directly above
    // it.
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), owned);

    // The procedure may change the position on its way.
    c.on([](HWND, UINT id, WPARAM, LPARAM l, LRESULT&) {
        // The struct is passed by pointer before the change is applied, so what is written here is
        // what takes effect. The width of 200 asked for below becomes 77, which puts the right
        // edge at 10 + 77 = 87, while the height stays 100.
        if (id == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 77;
        return false;
    });
    SetWindowPos(b, nullptr, 10, 10, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r, (RECT{10, 10, 87, 110}));
    EXPECT_EQ(GetActiveWindow(), active); // nothing asked for activation
}

TEST(WindowPositions, DeferredBatchesApplyInOrderAndBadWindowsDropThem) {
    window_class c;
    HWND a = c.create(WS_POPUP, rect(0, 0, 10, 10));
    HWND b = c.create(WS_POPUP, rect(0, 0, 10, 10));
    HDWP batch = BeginDeferWindowPos(2);
    // The returned handle replaces the old one after each call, because a call may hand back a
    // different handle, or null when the batch has been dropped.
    batch = DeferWindowPos(batch, a, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
    batch = DeferWindowPos(batch, b, nullptr, 30, 30, 20, 20, SWP_NOZORDER | SWP_SHOWWINDOW);
    batch = DeferWindowPos(batch, a, nullptr, 6, 6, 20, 20, SWP_NOZORDER); // replaces a's entry
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(EndDeferWindowPos(batch));
    RECT r;
    GetWindowRect(a, &r);
    // The later entry for a wins: 6 + 20 = 26, not the 25 of the first.
    EXPECT_EQ(r, (RECT{6, 6, 26, 26}));
    EXPECT_TRUE(IsWindowVisible(b));
    EXPECT_FALSE(EndDeferWindowPos(batch)); // spent

    batch = BeginDeferWindowPos(1);
    // The result is compared but not stored, so batch still holds the handle it began with. The
    // failing entry drops the whole batch, and ending it through that handle fails too.
    EXPECT_EQ(DeferWindowPos(batch, reinterpret_cast<HWND>(0x7777), nullptr, 0, 0, 1, 1, 0),
              nullptr);
    EXPECT_FALSE(EndDeferWindowPos(batch));
}

TEST(ShowStates, MaximiseMinimiseAndRestoreWithThePlacement) {
    window_class c;
    HWND w = c.create(WS_OVERLAPPEDWINDOW, rect(100, 100, 400, 300));
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    ASSERT_TRUE(GetWindowPlacement(w, &p));
    EXPECT_EQ(p.showCmd, UINT(SW_SHOWNORMAL)); // whether shown or not

    // ShowWindow answers whether the window was visible before the call, not whether it worked.
    // This window was created hidden, so the first call returns false and the later SW_MINIMIZE
    // returns true.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r, (RECT{-4, -4, 1028, 732})); // the work area with the frame outside it
    GetWindowPlacement(w, &p);
    EXPECT_EQ(p.showCmd, UINT(SW_SHOWMAXIMIZED));
    // The normal rectangle is kept apart from the current one, so it survives maximising and is
    // there to return to.
    EXPECT_EQ(p.rcNormalPosition, (RECT{100, 100, 400, 300}));
    EXPECT_EQ(c.of(WM_SIZE).back().wparam, WPARAM(SIZE_MAXIMIZED));

    EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    // A minimised window is parked far outside the screen, so its window rectangle says nothing of
    // its normal place.
    EXPECT_EQ(r.left, -32000);
    EXPECT_EQ(c.of(WM_SIZE).back().wparam, WPARAM(SIZE_MINIMIZED));
    // Restoring a window minimised from maximised maximises it again; then normal.
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w) || IsIconic(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(r, (RECT{100, 100, 400, 300}));
    EXPECT_EQ(c.of(WM_SIZE).back().wparam, WPARAM(SIZE_RESTORED));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    // The length member must be set before each use, and a struct with length zero is refused.
    p.length = 0;
    EXPECT_FALSE(GetWindowPlacement(w, &p));
}

TEST(WindowGeometry, MapsPointsAndFindsTheWindowUnderAPoint) {
    window_class c;
    HWND top = c.create(WS_POPUP | WS_VISIBLE, rect(100, 100, 300, 300));
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(10, 20, 110, 120), top);
    HWND inner = c.create(WS_CHILD | WS_VISIBLE, rect(5, 5, 25, 25), child);
    POINT p{1, 2};
    // The popup and its children have no borders, so their places simply add up: 100 + 10 + 5 =
    // 115 and 100 + 20 + 5 = 125. The point 1, 2 lands on 116, 127, and the result packs the shift
    // itself into its two words.
    int shift = MapWindowPoints(inner, nullptr, &p, 1);
    EXPECT_EQ(p.x, 116);
    EXPECT_EQ(p.y, 127);
    EXPECT_EQ(shift, MAKELONG(115, 125));
    p = POINT{0, 0};
    MapWindowPoints(child, top, &p, 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);

    // On the screen inner covers 115 to 135 by 125 to 145 and child 110 to 210 by 120 to 220. The
    // three points therefore hit inner, child outside inner, and top outside both.
    EXPECT_EQ(WindowFromPoint(POINT{116, 126}), inner);
    EXPECT_EQ(WindowFromPoint(POINT{150, 200}), child);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), top);
    EnableWindow(inner, FALSE); // a disabled or hidden child passes the point to its parent
    EXPECT_EQ(WindowFromPoint(POINT{116, 126}), child);
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{150, 200}), top);
    HWND above = c.create(WS_POPUP | WS_VISIBLE, rect(200, 200, 400, 400), nullptr, WS_EX_TOPMOST);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), above);
    // Layered and transparent together let the point fall through to the window below, although
    // above still covers it.
    SetWindowLongW(above, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), top);
    EXPECT_EQ(WindowFromPoint(POINT{700, 700}), GetDesktopWindow());
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop, (RECT{0, 0, 1024, 768}));
}

// The previous procedure is taken from the window's user data, which must hold it before any
// message other than WM_USER arrives. CallWindowProcW is used because a procedure value need not
// be a plain function address.
LRESULT CALLBACK subclass_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER) return 42;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return CallWindowProcW(previous, hwnd, message, wparam, lparam);
}

TEST(WindowValues, KeepStylesDataExtraBytesTextsAndProcedures) {
    WNDCLASSW extra{};
    extra.lpfnWndProc = plain_procedure;
    extra.lpszClassName = u"WithExtraBytes";
    extra.cbWndExtra = 16;
    ASSERT_NE(RegisterClassW(&extra), 0);
    HWND w = CreateWindowExW(0, u"WithExtraBytes", u"First", WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, nullptr, nullptr);
    EXPECT_EQ(SetWindowLongPtrW(w, 8, LONG_PTR(0x1122334455667788)), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), LONG_PTR(0x1122334455667788));
    // The eight bytes written at offset 8 are read in halves. In little-endian order offset 12
    // holds the upper one, 0x11223344.
    EXPECT_EQ(GetWindowLongW(w, 12), LONG(0x11223344));
    SetLastError(0);
    // An eight-byte value at offset 9 would end at 17, one byte past the 16 that the class
    // reserves.
    EXPECT_EQ(GetWindowLongPtrW(w, 9), 0); // past the extra bytes
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrW(w, -99), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    SetWindowLongPtrW(w, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 77);

    char16_t text[16];
    EXPECT_EQ(GetWindowTextW(w, text, 16), 5);
    EXPECT_EQ(std::u16string(text), u"First");
    EXPECT_TRUE(SetWindowTextA(w, "caf\xC3\xA9 au lait"));
    // The narrow text is read as UTF-8: its 13 bytes become 12 UTF-16 units, since the accented
    // letter takes two bytes but one unit.
    EXPECT_EQ(GetWindowTextLengthW(w), 12);
    EXPECT_EQ(GetWindowTextW(w, text, 5), 4); // cut to the buffer
    EXPECT_EQ(std::u16string(text), u"caf\u00e9");
    char bytes[5];
    // Four bytes and the terminator would fit, but the fourth byte is the first half of the
    // accented letter, so the cut moves back to 3.
    EXPECT_EQ(GetWindowTextA(w, bytes, 5), 3); // not within the two bytes of the e
    EXPECT_STREQ(bytes, "caf");

    // Subclassing through the procedure value.
    LONG_PTR previous = SetWindowLongPtrW(w, GWLP_WNDPROC, LONG_PTR(subclass_procedure));
    EXPECT_EQ(previous, LONG_PTR(plain_procedure));
    // The user data must be set before the next message is sent, because subclass_procedure passes
    // on whatever it finds there.
    SetWindowLongPtrW(w, GWLP_USERDATA, previous);
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 42);
    // This message is not handled by the new procedure, so the answer shows that the old one still
    // runs behind it.
    EXPECT_EQ(SendMessageW(w, WM_GETTEXTLENGTH, 0, 0), 12);
    DestroyWindow(w);
    UnregisterClassW(u"WithExtraBytes", nullptr);
}

TEST(WindowValues, StyleChangesAreToldBeforeAndAfter) {
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    std::vector<DWORD> seen;
    c.on([&](HWND, UINT id, WPARAM wparam, LPARAM lparam, LRESULT&) {
        // The wparam tells a change of the style from one of the extended style, which uses the
        // same two messages.
        if ((id == WM_STYLECHANGING || id == WM_STYLECHANGED) && wparam == WPARAM(GWL_STYLE)) {
            auto* s = reinterpret_cast<STYLESTRUCT*>(lparam);
            seen.push_back(s->styleOld);
            seen.push_back(s->styleNew);
            if (id == WM_STYLECHANGING) s->styleNew |= WS_BORDER; // may be changed
        }
        return false;
    });
    LONG before = GetWindowLongW(w, GWL_STYLE);
    EXPECT_EQ(SetWindowLongW(w, GWL_STYLE, before | WS_CAPTION), before);
    EXPECT_EQ(DWORD(GetWindowLongW(w, GWL_STYLE)), DWORD(before) | WS_CAPTION | WS_BORDER);
    // Each of the two messages adds an old and a new style. Entries 0 and 1 come from the message
    // before the change, 2 and 3 from the one after it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], DWORD(before));
    EXPECT_EQ(seen[1], DWORD(before) | WS_CAPTION);
    // The frame follows only with SWP_FRAMECHANGED.
    RECT client;
    GetClientRect(w, &client);
    // The stored style already has a caption, yet the client area still has its full height of 10,
    // because it has not been calculated again.
    EXPECT_EQ(client.bottom, 10);
    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    GetClientRect(w, &client);
    EXPECT_EQ(client.bottom, 0); // 10 high: the caption of 19 takes it all
}

TEST(Monitors, AreTheDefaultOneUntilTheHostSetsOthers) {
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, (RECT{0, 0, 1024, 728}));
    HMONITOR primary = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(primary, nullptr);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(primary, &info));
    EXPECT_EQ(info.rcMonitor, (RECT{0, 0, 1024, 768}));
    EXPECT_EQ(info.dwFlags, DWORD(MONITORINFOF_PRIMARY));
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
    // A point off every monitor gives null or the nearest one, depending on the flag alone.
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONEAREST), primary);

    // Each entry holds the full rectangle, the work area and whether it is the primary monitor.
    // Side by side they span 0 to 2080, which is the virtual width, while SM_CXSCREEN gives the
    // primary's 800.
    ASSERT_TRUE(host_set_monitors({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, true},
                                   {RECT{800, 0, 2080, 1024}, RECT{800, 0, 2080, 1000}, false}}));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2080);
    EXPECT_FALSE(GetMonitorInfoA(primary, &info)); // the old handles are gone
    HMONITOR second = MonitorFromPoint(POINT{3000, 500}, MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXW ex{};
    // The size of the extended struct is what asks for the device name as well; the plain
    // MONITORINFO has no room for it.
    ex.cbSize = sizeof ex;
    ASSERT_TRUE(GetMonitorInfoW(second, reinterpret_cast<LPMONITORINFO>(&ex)));
    EXPECT_EQ(ex.rcWork, (RECT{800, 0, 2080, 1000}));
    EXPECT_EQ(std::u16string(ex.szDevice), u"\\\\.\\DISPLAY2");
    // The rectangle has 100 of its columns on the first monitor and 200 on the second, and the
    // larger share decides.
    RECT straddling{700, 100, 1000, 200}; // more of it on the second one
    EXPECT_EQ(MonitorFromRect(&straddling, MONITOR_DEFAULTTONULL), second);
    // The primary monitor must start at 0, 0, so a list whose primary begins at 10 is refused.
    EXPECT_FALSE(host_set_monitors({{RECT{10, 0, 800, 600}, RECT{10, 0, 800, 560}, true}}));
    // An empty list brings the default monitor back. The setting is not bound to this test, so it
    // has to be undone before the end.
    ASSERT_TRUE(host_set_monitors({}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
}

} // namespace
