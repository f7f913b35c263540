// The window table, creating and destroying windows, window longs, texts and the queries on the
// window tree; the lock and the state every user32 source shares.
#include "platform/kernel32/process_lifetime.h"
#include "platform/user32/user32_window.h"

#include "platform/user32/user32_records.h"

#include "platform/host/host_clock.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/x11/display_hooks.h"

#include <algorithm>
#include <cstring>

namespace user32 {

// The one mutex for everything in state(). It is a plain std::mutex, so it is not recursive: code
// that holds it must not call functions such as IsWindow or GetParent, which take it themselves,
// and the helpers here that work on window records expect it to be held already.
std::mutex& lock() {
    static std::mutex* made =
        platform_detail::keep_for_process(new std::mutex); // outlives every static destructor
    return *made;
}

// Built on first use and kept for the life of the process, so a thread that ends late can still
// reach it from its thread-local destructor.
desktop& state() {
    static desktop* made = platform_detail::keep_for_process(new desktop);
    return *made;
}

uint64_t now() {
    return host_clock_tick_milliseconds();
}

// A negative length means the text is zero-terminated. The first conversion call only measures and
// the second fills the string; because the length is passed explicitly, no terminator is counted.
// Null, empty or unconvertible text gives an empty string.
std::u16string widen(const char* text, int length) {
    if (!text) return std::u16string();
    if (length < 0) length = int(std::strlen(text));
    if (length == 0) return std::u16string();
    int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::u16string out(size_t(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, length, &out[0], n);
    return out;
}

// The reverse of widen, with the same measure-then-fill pair of calls. Zeros inside the text
// survive, since its size is passed and not looked for.
std::string narrow(const std::u16string& text) {
    if (text.empty()) return std::string();
    int n =
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Turns a handle into its record, or null once the window is marked dead, even while the record is
// still in the table. The pointer is not owning: it holds only as long as the table keeps the
// record, so use it under the lock and look the handle up again after any stretch without the
// lock.
window* find_window(HWND hwnd) {
    std::shared_ptr<window> w = state().windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return w && w->alive ? w.get() : nullptr;
}

namespace {

// Removes a queue's thread: what other threads wait for from it fails, its windows go without
// messages (the thread is gone), and what it held is let go.
void retire_thread(DWORD thread);

// Runs retire_thread when its thread ends. A thread number of 0 means that the thread never made
// its own queue and there is nothing to retire.
struct queue_owner {
    DWORD thread = 0;
    ~queue_owner() {
        if (thread) retire_thread(thread);
    }
};
thread_local queue_owner this_thread_queue;

} // namespace

// Finds the thread's queue or makes it. Use existing_queue where a missing queue must stay
// missing.
thread_queue& queue_of_thread(DWORD thread) {
    desktop& d = state();
    auto found = d.queues.find(thread);
    if (found != d.queues.end()) return *found->second;
    hear_the_clock();
    auto made = std::make_shared<thread_queue>();
    made->thread = thread;
    made->last_poll = now();
    d.queues[thread] = made;
    // this_thread_queue is the calling thread's own copy, so it can only be set when the caller
    // makes the queue for itself; setting it for another thread would retire that queue when the
    // wrong thread ends.
    if (thread == GetCurrentThreadId()) this_thread_queue.thread = thread;
    return *made;
}

thread_queue* existing_queue(DWORD thread) {
    desktop& d = state();
    auto found = d.queues.find(thread);
    return found == d.queues.end() ? nullptr : found->second.get();
}

// A child's stored rectangle is relative to its parent's client area, so this adds the parent's
// client origin, which in turn calls back here for the parent, up to the top level. With a
// top-level window at (100, 50) whose client area starts at (4, 23) inside it, a child stored as
// (10, 10, 60, 30) comes out as (114, 83, 164, 103).
RECT screen_rect(const window& w) {
    RECT r = w.rect;
    if (w.parent) {
        if (window* p = find_window(w.parent)) {
            POINT o = client_origin(*p);
            r.left += o.x;
            r.right += o.x;
            r.top += o.y;
            r.bottom += o.y;
        }
    }
    return r;
}

// The client rectangle is stored relative to the window's own top left corner, so only its left
// and top are added here.
POINT client_origin(const window& w) {
    RECT r = screen_rect(w);
    return POINT{r.left + w.client.left, r.top + w.client.top};
}

// Walks up the parents. A window is not its own descendant, and owners are not followed.
bool is_descendant(HWND ancestor, HWND hwnd) {
    window* w = find_window(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = find_window(w->parent);
    }
    return false;
}

// Answers the window itself when it has no parent, and the highest living one when a parent
// further up is gone. Null only for a dead handle.
HWND top_level_of(HWND hwnd) {
    window* w = find_window(hwnd);
    while (w && w->parent) {
        window* p = find_window(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// One hidden ancestor hides the whole branch. A window whose parent can no longer be found counts
// as hidden.
bool visible(const window& w) {
    const window* at = &w;
    while (at) {
        if (!(at->style & WS_VISIBLE)) return false;
        if (!at->parent) return true;
        at = find_window(at->parent);
    }
    return false;
}

namespace {

// Right and bottom are outside: a rectangle from 0 to 10 holds 9 but not 10, so windows that touch
// never both claim a point.
bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A layered window is passed over only when it is transparent as well; either style alone still
// takes the hit.
bool hit_candidate(const window& w) {
    if (!(w.style & WS_VISIBLE) || (w.style & WS_DISABLED)) return false;
    return !((w.ex_style & WS_EX_LAYERED) && (w.ex_style & WS_EX_TRANSPARENT));
}

// The deepest shown, enabled child of w holding the screen point, or w.
HWND child_at(window& w, POINT screen) {
    // Children are only looked at inside the client area. A point on w's frame belongs to w even
    // where a child's rectangle reaches under it.
    POINT origin = client_origin(w);
    RECT client{origin.x, origin.y, origin.x + client_width(w), origin.y + client_height(w)};
    if (!contains(client, screen)) return w.handle;
    // The list runs from the top of the z-order down, so the first match wins and the search goes
    // down into it without coming back to the siblings beneath.
    for (HWND child : w.children) {
        window* c = find_window(child);
        if (!c || !hit_candidate(*c) || !contains(screen_rect(*c), screen)) continue;
        return child_at(*c, screen);
    }
    return w.handle;
}

} // namespace

HWND window_at(POINT screen) {
    desktop& d = state();
    for (HWND top : d.top_level) {
        window* w = find_window(top);
        if (!w || !hit_candidate(*w) || !contains(screen_rect(*w), screen)) continue;
        return child_at(*w, screen);
    }
    return d.desktop_window;
}

LRESULT call_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageW(hwnd, message, wparam, lparam);
}

} // namespace user32

using namespace user32;

// --- Creating windows ------------------------------------------------------------------------

namespace user32 {
namespace {

// The desktop window: thread 0, the primary monitor's rectangle, no class procedure of its own.
LRESULT CALLBACK desktop_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Makes the desktop window once, on the first call, and answers the same handle afterwards. It is
// not put into the top-level list, so sibling and hit-test walks do not meet it. The caller holds
// the lock.
HWND ensure_desktop_window() {
    desktop& d = state();
    if (d.desktop_window) return d.desktop_window;
    auto c = std::make_shared<window_class>();
    c->name = u"#32769";
    c->proc = desktop_procedure;
    c->unicode = true;
    // A system colour stands in for a brush as its index plus one, which keeps index 0 apart from
    // a null brush.
    c->background = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_DESKTOP + 1));
    auto w = std::make_shared<window>();
    w->cls = c;
    w->proc = desktop_procedure;
    w->unicode = true;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // No thread has this number, which is how DestroyWindow recognises the desktop and refuses it.
    w->thread = 0;
    w->created = true;
    RECT primary = monitors().front().monitor;
    w->rect = primary;
    w->normal = primary;
    w->client = RECT{0, 0, primary.right - primary.left, primary.bottom - primary.top};
    w->handle = reinterpret_cast<HWND>(d.windows.add(w));
    d.desktop_window = w->handle;
    return w->handle;
}

// Puts a new top-level window into the z-order: at the top of its band (topmost or not).
void insert_top_level(HWND hwnd, bool topmost) {
    // The list keeps topmost windows before the others, and this must stay so for the scan to
    // work. With two topmost windows and one ordinary one, a new ordinary window goes in at
    // position 2 and a new topmost one at position 0.
    desktop& d = state();
    auto at = d.top_level.begin();
    if (!topmost) {
        while (at != d.top_level.end()) {
            window* w = find_window(*at);
            if (!w || !(w->ex_style & WS_EX_TOPMOST)) break;
            ++at;
        }
    }
    d.top_level.insert(at, hwnd);
}

// The arguments of both CreateWindowEx forms, with texts already widened. It owns its strings, so
// the CREATESTRUCT pointers made from them stay valid through the creation messages. The callers
// fill it by position: changing the order of the fields means changing them too.
struct creation {
    DWORD ex_style;
    class_key class_name;
    std::u16string title;
    DWORD style;
    int x, y, cx, cy;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LPVOID param;
};

int clamp_size(int v) {
    return v < 0 ? 0 : v > 32767 ? 32767 : v;
}

// Works in stages: the record is made and linked under the lock, then the creation messages are
// sent without it, since a procedure may call back into these functions. Any of these messages may
// destroy the window, so after them the handle is looked up again and no record pointer is carried
// over.
HWND create_window(creation c) {
    int show = -1; // the ShowWindow command a WS_VISIBLE window gets
    HWND hwnd;
    bool unicode;
    {
        guard g(lock());
        desktop& d = state();
        ensure_desktop_window();
        std::shared_ptr<window_class> cls = find_class(c.class_name, c.instance);
        if (!cls) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        bool child = (c.style & WS_CHILD) != 0;
        HWND parent = nullptr, owner = nullptr;
        // Naming the desktop is the same as naming no parent, so such a top-level window gets no
        // owner.
        if (c.parent == d.desktop_window) c.parent = nullptr;
        if (child) {
            if (!c.parent) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            if (!find_window(c.parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            parent = c.parent;
        } else if (c.parent) {
            if (!find_window(c.parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            // Only top-level windows own others: when the caller names a child window, the window
            // at the root of its tree becomes the owner.
            owner = top_level_of(c.parent);
        }
        // Overlapped is the absence of both other kinds, as WS_OVERLAPPED has no bit of its own.
        // Such a window gets a caption whether asked for or not.
        bool overlapped = !(c.style & (WS_POPUP | WS_CHILD));
        if (overlapped) c.style |= WS_CAPTION | WS_CLIPSIBLINGS;
        RECT work = monitors().front().work;
        // The default in x decides for both coordinates, and the y that was passed is then
        // ignored. Width and height below work the same way.
        if (c.x == CW_USEDEFAULT) {
            c.x = overlapped ? work.left + 26 : 0;
            c.y = overlapped ? work.top + 26 : 0;
        }
        // Three quarters of the work area: 1024 x 728 gives a window of 768 x 546.
        if (c.cx == CW_USEDEFAULT) {
            c.cx = overlapped ? (work.right - work.left) * 3 / 4 : 0;
            c.cy = overlapped ? (work.bottom - work.top) * 3 / 4 : 0;
        }
        // Minimised wins when both state bits are set.
        if (c.style & WS_VISIBLE) {
            show = (c.style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                   : (c.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                             : SW_SHOW;
        }
        auto w = std::make_shared<window>();
        w->cls = cls;
        w->proc = cls->proc;
        w->unicode = cls->unicode;
        // The show state is taken out of the record and left to the ShowWindow call at the end, so
        // the window is created hidden and restored. The CREATESTRUCT still carries the bits as
        // requested.
        w->style = c.style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        w->ex_style = c.ex_style;
        w->parent = parent;
        w->owner = owner;
        w->rect = RECT{c.x, c.y, c.x + clamp_size(c.cx), c.y + clamp_size(c.cy)};
        w->normal = w->rect;
        w->client = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        // The menu argument is the child's id; for a top-level window it is not kept as an id.
        w->id = child ? LONG_PTR(reinterpret_cast<uintptr_t>(c.menu)) : 0;
        w->instance = c.instance;
        w->extra.assign(size_t(cls->window_extra), 0);
        w->thread = GetCurrentThreadId();
        // Nothing has been counted or linked so far, so a full table can be answered without
        // undoing anything.
        uintptr_t value = d.windows.add(w);
        if (!value) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        hwnd = reinterpret_cast<HWND>(value);
        w->handle = hwnd;
        // Paired with the decrement in remove_windows. The class count has to match the living
        // windows, as it is what tells whether a class is still in use.
        ++cls->windows;
        if (parent)
            find_window(parent)->children.insert(find_window(parent)->children.begin(), hwnd);
        else
            insert_top_level(hwnd, (c.ex_style & WS_EX_TOPMOST) != 0);
        // Makes sure the creating thread has a queue. This also sets its queue_owner, which
        // removes the window if the thread ends without destroying it.
        queue_of_thread(w->thread);
        // Copied out because the record must not be touched once the lock is let go.
        unicode = w->unicode;
    }

    // The initial size is kept within the tracking sizes the window asks for.
    if ((c.style & WS_THICKFRAME) || (c.style & WS_CAPTION) == WS_CAPTION) {
        // Child windows are not asked. WS_CAPTION in the test above is two bits, WS_BORDER with
        // WS_DLGFRAME, so it is compared as a whole: a border alone is not a caption.
        if (!(c.style & WS_CHILD)) {
            MINMAXINFO info{};
            info.ptMaxSize =
                POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
            info.ptMinTrackSize =
                POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            info.ptMaxTrackSize =
                POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
            // The structure goes in with the system's values and comes back with whatever the
            // procedure changed.
            SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            guard g(lock());
            if (window* w = find_window(hwnd)) {
                int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
                if (cx > info.ptMaxTrackSize.x) cx = info.ptMaxTrackSize.x;
                if (cy > info.ptMaxTrackSize.y) cy = info.ptMaxTrackSize.y;
                if (cx < 0) cx = 0;
                if (cy < 0) cy = 0;
                w->rect.right = w->rect.left + cx;
                w->rect.bottom = w->rect.top + cy;
                // The restored rectangle follows the limited size; otherwise restoring the window
                // later would bring the larger one back.
                w->normal = w->rect;
            }
        }
    }

    // Both text forms are held in locals until the function returns, because the CREATESTRUCT only
    // points at them.
    std::string narrow_title = narrow(c.title);
    std::string narrow_class = c.class_name.by_atom ? std::string() : narrow(c.class_name.name);
    CREATESTRUCTW wide{};
    CREATESTRUCTA ansi{};
    wide.lpCreateParams = ansi.lpCreateParams = c.param;
    wide.hInstance = ansi.hInstance = c.instance;
    wide.hMenu = ansi.hMenu = c.menu;
    wide.hwndParent = ansi.hwndParent = c.parent;
    wide.cx = ansi.cx = clamp_size(c.cx);
    wide.cy = ansi.cy = clamp_size(c.cy);
    wide.x = ansi.x = c.x;
    wide.y = ansi.y = c.y;
    wide.style = ansi.style = LONG(c.style);
    wide.dwExStyle = ansi.dwExStyle = c.ex_style;
    wide.lpszName = c.title.c_str();
    ansi.lpszName = narrow_title.c_str();
    // A class given by atom is passed on as the atom's number in place of a string pointer, the
    // form MAKEINTATOM produces.
    wide.lpszClass = c.class_name.by_atom ? reinterpret_cast<LPCWSTR>(uintptr_t(c.class_name.atom))
                                          : c.class_name.name.c_str();
    ansi.lpszClass = c.class_name.by_atom ? reinterpret_cast<LPCSTR>(uintptr_t(c.class_name.atom))
                                          : narrow_class.c_str();
    // The structure follows the window's class, not the function that was called: a window of an
    // ANSI class gets the A form even from CreateWindowExW.
    LPARAM create = unicode ? reinterpret_cast<LPARAM>(&wide) : reinterpret_cast<LPARAM>(&ansi);

    // A zero answer refuses the window. The procedure may already have destroyed it, hence the
    // check before destroying it here.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, create)) {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        return nullptr;
    }
    {
        guard g(lock());
        if (window* w = find_window(hwnd)) w->created = true;
    }
    // Comes before WM_CREATE so that a procedure asking for its client area there gets the one
    // inside the frame.
    recompute_client(hwnd);
    if (SendMessageW(hwnd, WM_CREATE, 0, create) == -1) {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window and still answered something other than -1.
    if (!IsWindow(hwnd)) return nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    // WM_MOVE carries the client area's corner: in the parent's client coordinates for a child, in
    // screen coordinates otherwise. A frameless child created at (10, 20) gets 10 and 20.
    MapWindowPoints(hwnd, c.parent && (c.style & WS_CHILD) ? c.parent : nullptr, &origin, 1);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if ((c.style & WS_CHILD) && !(c.ex_style & WS_EX_NOPARENTNOTIFY))
        SendMessageW(c.parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(uintptr_t(c.menu))),
                     reinterpret_cast<LPARAM>(hwnd));
    // Showing comes last, so the window is complete, and its parent told of it, before it can
    // appear or be activated.
    if (show >= 0 && IsWindow(hwnd)) ShowWindow(hwnd, show);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

} // namespace
} // namespace user32

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                     int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
    return create_window(creation{dwExStyle, key_of(lpClassName), widen(lpWindowName), dwStyle, X,
                                  Y, nWidth, nHeight, hWndParent, hMenu, hInstance, lpParam});
}

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
    return create_window(creation{dwExStyle, key_of(lpClassName),
                                  lpWindowName ? std::u16string(lpWindowName) : std::u16string(),
                                  dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu, hInstance,
                                  lpParam});
}

// --- Destroying windows ----------------------------------------------------------------------

namespace user32 {
namespace {

// The window and its descendants, parents before children.
void collect_tree(HWND hwnd, std::vector<HWND>& out) {
    // The order matters to DestroyWindow, which walks the result forwards for WM_DESTROY and
    // backwards for WM_NCDESTROY. A dead handle adds nothing.
    window* w = find_window(hwnd);
    if (!w) return;
    out.push_back(hwnd);
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        collect_tree(c, out);
}

// Takes the windows out of the table and every list; their records go with their last holder.
void remove_windows(const std::vector<HWND>& gone) {
    // Runs under the lock in two passes. The first marks each window dead and clears what refers
    // to it, while the table still holds the records so that the pointers stay good; the second
    // drops the records from the table.
    desktop& d = state();
    for (HWND hwnd : gone) {
        window* w = find_window(hwnd);
        if (!w) continue;
        forget_window_messages(hwnd);
        // From here on find_window answers null for this handle, so a child that follows its
        // parent in the list finds no parent and skips the unlinking.
        w->alive = false;
        if (w->parent) {
            if (window* p = find_window(w->parent)) {
                auto& list = p->children;
                list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
            }
        } else {
            d.top_level.erase(std::remove(d.top_level.begin(), d.top_level.end(), hwnd),
                              d.top_level.end());
        }
        // Windows that outlive their owner, such as those of another thread, become unowned and do
        // not keep a dead handle.
        for (HWND top : d.top_level)
            if (window* t = find_window(top))
                if (t->owner == hwnd) t->owner = nullptr;
        --w->cls->windows;
        // Each piece of shared state that may name the window is cleared. New state that stores a
        // window handle needs its line here as well.
        if (d.focus == hwnd) d.focus = nullptr;
        if (d.active == hwnd) d.active = nullptr;
        if (d.capture == hwnd) d.capture = nullptr;
        if (d.caret.owner == hwnd) d.caret = caret_record();
        if (d.clipboard_window == hwnd) d.clipboard_window = nullptr;
        if (d.clipboard_owner == hwnd) d.clipboard_owner = nullptr;
        if (d.last_click.hwnd == hwnd) d.last_click = click_record();
    }
    for (HWND hwnd : gone)
        d.windows.remove(reinterpret_cast<uintptr_t>(hwnd));
}

void retire_thread(DWORD thread) {
    guard g(lock());
    desktop& d = state();
    auto found = d.queues.find(thread);
    if (found == d.queues.end()) return;
    // Keeps the queue alive until the end of the function, past its removal from the map.
    std::shared_ptr<thread_queue> q = found->second;
    q->alive = false;
    // A sender waiting for an answer would wait for ever, so its message is marked done and failed
    // before it is woken. Entries without a sender have nobody to wake.
    for (auto& sent : q->sent) {
        if (!sent->sender) continue;
        sent->done = true;
        sent->failed = true;
        sent->sender->wake.notify_all();
    }
    q->sent.clear();
    // The handles are gathered first, because removing windows changes the table being walked. No
    // WM_DESTROY is sent: the thread that would handle it is ending.
    std::vector<HWND> gone;
    d.windows.for_each([&](uintptr_t value, const std::shared_ptr<window>& w) {
        if (w->alive && w->thread == thread) gone.push_back(reinterpret_cast<HWND>(value));
    });
    remove_windows(gone);
    for (const hook& h : q->hooks)
        d.hooks.remove(reinterpret_cast<uintptr_t>(h.handle));
    // A clipboard still held by the thread is let go, so that its end does not leave it taken.
    if (d.clipboard_thread == thread) {
        d.clipboard_thread = 0;
        d.clipboard_window = nullptr;
    }
    d.queues.erase(found);
}

} // namespace
} // namespace user32

// Gathers what it needs under the lock, then sends messages without it, and takes the records away
// only after the last message. Throughout WM_DESTROY and WM_NCDESTROY the handles therefore still
// work, and a procedure can read its window longs.
BOOL DestroyWindow(HWND hWnd) {
    std::vector<HWND> owned;
    HWND parent = nullptr;
    bool notify_parent = false;
    LONG_PTR id = 0;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w || w->thread == 0) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Reached when a procedure calls DestroyWindow again while handling the messages below;
        // the outer call finishes the work.
        if (w->destroying) return TRUE;
        w->destroying = true;
        // Copied, because destroying each of them changes the list. Only windows of this thread
        // are taken, as destroying another thread's window is refused.
        for (HWND top : state().top_level)
            if (window* t = find_window(top))
                if (t->owner == hWnd && t->thread == w->thread) owned.push_back(top);
        parent = w->parent;
        notify_parent = parent && !(w->ex_style & WS_EX_NOPARENTNOTIFY);
        id = w->id;
    }
    if (notify_parent)
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, LOWORD(id)),
                     reinterpret_cast<LPARAM>(hWnd));
    for (HWND o : owned)
        DestroyWindow(o);
    // The window is hidden while it is still whole, with flags that leave position, size, z-order
    // and activation alone.
    if (IsWindowVisible(hWnd))
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    lose_window(hWnd);
    std::vector<HWND> tree;
    {
        // Gathered this late because the messages sent so far may have added or removed children.
        // Marking the descendants too makes a DestroyWindow call on a child from its parent's
        // WM_DESTROY a harmless no-op that answers TRUE.
        guard g(lock());
        collect_tree(hWnd, tree);
        for (HWND h : tree)
            if (window* w = find_window(h)) w->destroying = true;
    }
    for (HWND h : tree)
        SendMessageW(h, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        SendMessageW(*it, WM_NCDESTROY, 0, 0);
    guard g(lock());
    remove_windows(tree);
    if (!parent) display::note_window(hWnd);
    return TRUE;
}

// --- Queries ---------------------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) {
    guard g(lock());
    return find_window(hWnd) != nullptr;
}

BOOL IsWindowUnicode(HWND hWnd) {
    guard g(lock());
    window* w = find_window(hWnd);
    return w && w->unicode;
}

BOOL IsWindowVisible(HWND hWnd) {
    guard g(lock());
    window* w = find_window(hWnd);
    return w && visible(*w);
}

BOOL IsWindowEnabled(HWND hWnd) {
    guard g(lock());
    window* w = find_window(hWnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hWnd) {
    guard g(lock());
    window* w = find_window(hWnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hWnd) {
    guard g(lock());
    window* w = find_window(hWnd);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
    guard g(lock());
    // The parent has to be alive, and a window is not its own child.
    return find_window(hWndParent) && is_descendant(hWndParent, hWnd);
}

HWND GetParent(HWND hWnd) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->parent) return w->parent;
    // An owned window without WS_POPUP answers null here; GetWindow with GW_OWNER still gives its
    // owner.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) return nullptr;
    switch (gaFlags) {
    case GA_PARENT:
        // Top-level windows store no parent, so the desktop stands in for it.
        return w->parent ? w->parent : state().desktop_window;
    case GA_ROOT:
        return top_level_of(hwnd);
    case GA_ROOTOWNER: {
        window* top = find_window(top_level_of(hwnd));
        // Climbs from owner to owner and stops at the last one that is alive.
        while (top && top->owner && find_window(top->owner))
            top = find_window(top->owner);
        return top ? top->handle : nullptr;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (uCmd == GW_OWNER) return w->owner;
    if (uCmd == GW_CHILD) {
        // The desktop's own child list is not used: its children are the windows of the top-level
        // list.
        if (hWnd == state().desktop_window)
            return state().top_level.empty() ? nullptr : state().top_level[0];
        return w->children.empty() ? nullptr : w->children.front();
    }
    const std::vector<HWND>* siblings = &state().top_level;
    if (w->parent) siblings = &find_window(w->parent)->children;
    if (siblings->empty()) return nullptr;
    // Can fail to find the window, since the desktop is in no list; next and previous then answer
    // null.
    auto at = std::find(siblings->begin(), siblings->end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return at == siblings->end() || at + 1 == siblings->end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return at == siblings->end() || at == siblings->begin() ? nullptr : *(at - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetDesktopWindow() {
    guard g(lock());
    return ensure_desktop_window();
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The windows in the table are made by threads of this process, so its own id is the answer.
    if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
    return w->thread;
}

int GetDlgCtrlID(HWND hWnd) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Top-level windows answer 0 even when an id was stored with GWLP_ID.
    return w->parent ? int(w->id) : 0;
}

// --- Texts -----------------------------------------------------------------------------------

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    bool unicode;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The window decides the form of the text in WM_SETTEXT. SetWindowTextA also comes through
        // here, so its text is widened first and narrowed again for an ANSI window.
        unicode = w->unicode;
    }
    std::u16string text = lpString ? std::u16string(lpString) : std::u16string();
    if (unicode)
        return BOOL(SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())));
    std::string bytes = narrow(text);
    return BOOL(SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str())));
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    std::u16string text = widen(lpString);
    return SetWindowTextW(hWnd, text.c_str());
}

namespace user32 {
namespace {

// The window's whole text: through WM_GETTEXT for a window of the calling thread, else as kept.
bool window_text(HWND hwnd, std::u16string& out) {
    bool unicode, own;
    size_t length;
    {
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        unicode = w->unicode;
        own = w->thread == GetCurrentThreadId();
        out = w->text;
        length = w->text.size();
    }
    // A window of another thread is not sent a message, so the caller does not wait for that
    // thread; it gets the text as stored.
    if (!own) return true;
    if (unicode) {
        LRESULT n = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
        if (n < 0) n = 0;
        // Takes the larger of the announced and the stored length, plus the terminator, so that an
        // announced length that is too small does not cut the stored text.
        std::u16string buffer(size_t(std::max<LRESULT>(n, LRESULT(length))) + 1, u'\0');
        LRESULT got = SendMessageW(hwnd, WM_GETTEXT, WPARAM(buffer.size()),
                                   reinterpret_cast<LPARAM>(&buffer[0]));
        // The answer comes from a window procedure and is not taken on trust: with a buffer of 6,
        // an answer of 9 is cut to 5 and a negative one to 0.
        buffer.resize(
            size_t(std::max<LRESULT>(0, std::min<LRESULT>(got, LRESULT(buffer.size() - 1)))));
        out = buffer;
        return true;
    }
    LRESULT n = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (n < 0) n = 0;
    // A UTF-16 unit takes at most three bytes in UTF-8, so five stored units get room for 15 bytes
    // and the terminator.
    std::string buffer(size_t(std::max<LRESULT>(n, LRESULT(length * 3))) + 1, '\0');
    LRESULT got =
        SendMessageW(hwnd, WM_GETTEXT, WPARAM(buffer.size()), reinterpret_cast<LPARAM>(&buffer[0]));
    buffer.resize(size_t(std::max<LRESULT>(0, std::min<LRESULT>(got, LRESULT(buffer.size() - 1)))));
    out = widen(buffer.c_str(), int(buffer.size()));
    return true;
}

} // namespace
} // namespace user32

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    // Emptied first, so that the caller has a valid string when the window turns out to be bad.
    if (lpString && nMaxCount > 0) lpString[0] = 0;
    std::u16string text;
    if (!window_text(hWnd, text) || !lpString || nMaxCount <= 0) return 0;
    // One place is kept for the terminator: "Hello" with nMaxCount 4 gives "Hel" and answers 3.
    size_t n = std::min(text.size(), size_t(nMaxCount - 1));
    std::memcpy(lpString, text.data(), n * sizeof(char16_t));
    lpString[n] = 0;
    return int(n);
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    if (lpString && nMaxCount > 0) lpString[0] = 0;
    std::u16string text;
    if (!window_text(hWnd, text) || !lpString || nMaxCount <= 0) return 0;
    std::string bytes = narrow(text);
    size_t n = std::min(bytes.size(), size_t(nMaxCount - 1));
    // Steps back over UTF-8 continuation bytes when the cut would split a character. "aé" is three
    // bytes; with nMaxCount 3 the cut falls at 2, before the second byte of é, and moves back to
    // 1, leaving "a".
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        --n; // not in the middle of a character
    std::memcpy(lpString, bytes.data(), n);
    lpString[n] = 0;
    return int(n);
}

int GetWindowTextLengthW(HWND hWnd) {
    // Fetches the whole text to measure it, so for the caller's own windows the procedure sees
    // both WM_GETTEXTLENGTH and WM_GETTEXT.
    std::u16string text;
    return window_text(hWnd, text) ? int(text.size()) : 0;
}

int GetWindowTextLengthA(HWND hWnd) {
    std::u16string text;
    // Counts bytes after conversion, which can be more than the W form answers for the same text.
    return window_text(hWnd, text) ? int(narrow(text).size()) : 0;
}

// --- Window longs ----------------------------------------------------------------------------

namespace user32 {
namespace {

// Reads one value and answers whether the index is allowed at this width. Pointer-sized values are
// refused through the LONG functions where a LONG is narrower than a pointer, as they would be
// cut. set_window_long relies on this same check before it writes.
bool get_long(window& w, int index, LONG_PTR& out, size_t width) {
    switch (index) {
    case GWLP_WNDPROC:
        out = reinterpret_cast<LONG_PTR>(w.proc);
        return width == sizeof(LONG_PTR);
    case GWLP_HINSTANCE:
        out = reinterpret_cast<LONG_PTR>(w.instance);
        return width == sizeof(LONG_PTR);
    case GWLP_HWNDPARENT:
        out = reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner);
        return width == sizeof(LONG_PTR);
    case GWLP_ID:
        out = w.id;
        return true;
    case GWLP_USERDATA:
        out = w.user_data;
        return true;
    case GWL_STYLE:
        // Goes through LONG so the sign is carried: a style with WS_POPUP reads as negative at
        // both widths.
        out = LONG_PTR(LONG(w.style));
        return true;
    case GWL_EXSTYLE:
        out = LONG_PTR(LONG(w.ex_style));
        return true;
    default:
        // The whole value must fit: with 16 extra bytes and a width of 8, index 8 is the last
        // allowed, as 9 + 8 is 17.
        if (index < 0 || size_t(index) + width > w.extra.size()) return false;
        if (width == sizeof(LONG_PTR)) {
            std::memcpy(&out, &w.extra[size_t(index)], width);
        } else {
            LONG v;
            std::memcpy(&v, &w.extra[size_t(index)], sizeof v);
            out = v;
        }
        return true;
    }
}

LONG_PTR get_window_long(HWND hwnd, int index, size_t width) {
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Success leaves the last error as it was, so a caller who must tell a stored 0 from a failure
    // has to clear it beforehand.
    LONG_PTR out = 0;
    if (!get_long(*w, index, out, width)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return out;
}

// Styles take their own path, because messages go out before and after the change and the lock
// cannot be held across them. Other values are swapped in one step under the lock. The answer is
// the previous value.
LONG_PTR set_window_long(HWND hwnd, int index, LONG_PTR value, size_t width, bool unicode) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT change{};
        {
            guard g(lock());
            window* w = find_window(hwnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            change.styleOld = index == GWL_STYLE ? w->style : w->ex_style;
        }
        change.styleNew = DWORD(value);
        if (index == GWL_EXSTYLE) // the topmost band changes through SetWindowPos only
            change.styleNew = (change.styleNew & ~DWORD(WS_EX_TOPMOST)) |
                              (change.styleOld & DWORD(WS_EX_TOPMOST));
        SendMessageW(hwnd, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&change));
        {
            guard g(lock());
            // Looked up again, since the procedure may have destroyed the window while handling
            // WM_STYLECHANGING.
            window* w = find_window(hwnd);
            if (!w) return 0;
            if (index == GWL_STYLE) {
                // WS_CHILD cannot change: the window stays where it is in the tree.
                DWORD kept = w->style & DWORD(WS_CHILD);
                w->style = (change.styleNew & ~DWORD(WS_CHILD)) | kept;
                if ((change.styleNew ^ change.styleOld) & WS_VISIBLE) invalidate_all(*w, true);
            } else {
                DWORD was = w->ex_style;
                // The topmost bit is put back a second time, because the procedure may have
                // altered styleNew after the first.
                w->ex_style =
                    (change.styleNew & ~DWORD(WS_EX_TOPMOST)) | (was & DWORD(WS_EX_TOPMOST));
                // Gaining or losing the layered style discards the earlier layered settings, so
                // they do not carry over if the style is set again.
                if ((was ^ w->ex_style) & WS_EX_LAYERED) {
                    w->layered_update = false;
                    w->layered_attributes = false;
                    invalidate_all(*w, true);
                }
            }
        }
        SendMessageW(hwnd, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&change));
        return LONG_PTR(LONG(change.styleOld));
    }
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = 0;
    // Also the bounds check for the write below: an index that passes here lies within the extra
    // bytes for this width.
    if (!get_long(*w, index, previous, width)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        // The text form changes with the procedure: one set through an A function makes the window
        // ANSI, one set through a W function makes it Unicode.
        w->proc = reinterpret_cast<WNDPROC>(value);
        w->unicode = unicode;
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // Sets the owner of a top-level window. For a child window nothing changes, though its
        // parent is still answered as the previous value.
        if (!w->parent) {
            HWND owner = reinterpret_cast<HWND>(value);
            w->owner = owner && find_window(owner) ? top_level_of(owner) : nullptr;
            // Happens when the caller names the window itself or one of its own descendants; a
            // window owning itself would make the owner walk in GetAncestor endless.
            if (w->owner == hwnd) w->owner = nullptr;
        }
        break;
    case GWLP_ID:
        w->id = value;
        break;
    case GWLP_USERDATA:
        w->user_data = value;
        break;
    default:
        if (width == sizeof(LONG_PTR)) {
            std::memcpy(&w->extra[size_t(index)], &value, width);
        } else {
            LONG v = LONG(value);
            std::memcpy(&w->extra[size_t(index)], &v, sizeof v);
        }
        break;
    }
    return previous;
}

} // namespace
} // namespace user32

LONG GetWindowLongA(HWND hWnd, int nIndex) {
    return LONG(get_window_long(hWnd, nIndex, sizeof(LONG)));
}

LONG GetWindowLongW(HWND hWnd, int nIndex) {
    return LONG(get_window_long(hWnd, nIndex, sizeof(LONG)));
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
    // The last argument records which form was called and matters only for GWLP_WNDPROC.
    return LONG(set_window_long(hWnd, nIndex, dwNewLong, sizeof(LONG), false));
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    return LONG(set_window_long(hWnd, nIndex, dwNewLong, sizeof(LONG), true));
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
    return get_window_long(hWnd, nIndex, sizeof(LONG_PTR));
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
    return get_window_long(hWnd, nIndex, sizeof(LONG_PTR));
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return set_window_long(hWnd, nIndex, dwNewLong, sizeof(LONG_PTR), false);
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return set_window_long(hWnd, nIndex, dwNewLong, sizeof(LONG_PTR), true);
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Calls the procedure directly, with no conversion between A and W: texts behind lParam arrive
    // in the form the caller supplies.
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    bool was_disabled, changed;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was_disabled = (w->style & WS_DISABLED) != 0;
        // The two flags have opposite senses, so equal means a change: a disabled window being
        // enabled, or an enabled one being disabled.
        changed = was_disabled == bool(bEnable);
        if (bEnable)
            w->style &= ~DWORD(WS_DISABLED);
        else
            w->style |= WS_DISABLED;
    }
    if (changed && !bEnable) {
        HWND focus, capture;
        {
            guard g(lock());
            focus = state().focus;
            capture = state().capture;
        }
        // Done without the lock, which IsChild takes itself. Focus on a child counts too, since
        // the child cannot be used while its parent is disabled.
        if (focus && (focus == hWnd || IsChild(hWnd, focus))) SetFocus(nullptr);
        if (capture == hWnd) ReleaseCapture();
    }
    if (changed) SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return was_disabled;
}
