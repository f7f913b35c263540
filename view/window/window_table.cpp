// The window-to-view table and the per-thread message hook over it.
#include "view/window/window_table.h"

#include "core/tool_hash.h"
#include "graphics/theme/theme.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32_window.h"
#include "view/window/layout_view.h"
#include "view/window/window_messages.h"
#include "view/window/window_popups.h"

#include <cstdint>
#include <mutex>

namespace html {

namespace {

// Window handles are pointers here: the whole value is the key, so two windows whose handles
// share their low 32 bits stay apart.
struct window_key_traits {
    static uint32_t hash(const uintptr_t& key) {
        uint64_t k = uint64_t(key);
        return tool::hash_uint(uint32_t(k) ^ uint32_t(k >> 32));
    }
    static bool equal(const uintptr_t& a, const uintptr_t& b) { return a == b; }
};

typedef tool::dictionary<uintptr_t, layout_view*, window_key_traits> window_views;

// The table and its lock, made on first use and kept to the end of the process (views may
// still be looked up while static objects are destroyed).
struct table_state {
    std::recursive_mutex lock;
    window_views entries{32};
};

table_state& state() {
    static table_state* the_state = new table_state;
    return *the_state;
}

uintptr_t key_of(HWND window) {
    return reinterpret_cast<uintptr_t>(window);
}

// The thread hook slot: a TLS index allocated once with the first hook, never freed.
std::mutex hook_slot_lock;
DWORD hook_slot = TLS_OUT_OF_INDEXES;

} // namespace

bool view_table::insert(HWND window, layout_view* v) {
    table_state& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.entries.size() == 0) {
        (void)gool::theme::instance(false, true);
        (void)gool::theme::instance(true);
    }
    s.entries.set(key_of(window), v);
    return true;
}

void view_table::remove(HWND window) {
    table_state& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    (void)s.entries.remove(key_of(window));
}

bool view_table::find(HWND window, tool::handle<layout_view>& out) {
    table_state& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    layout_view* found = nullptr;
    if (!s.entries.get(key_of(window), found) || !found) return false;
    out = found;
    return true;
}

tool::array<tool::handle<layout_view>> view_table::views() {
    table_state& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    tool::array<tool::handle<layout_view>> all;
    for (int i = 0; i < s.entries.size(); ++i)
        all.push(tool::handle<layout_view>(s.entries.value(i)));
    return all;
}

int view_table::size() {
    table_state& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.entries.size();
}

bool layout_view::from_hwnd(HWND window, tool::handle<layout_view>& out) {
    return view_table::find(window, out);
}

layout_view* layout_view::get(HWND window) {
    tool::handle<layout_view> found;
    if (!from_hwnd(window, found)) return nullptr;
    return found.ptr();
}

void layout_view::set_view_mode(HWND window) {
    tool::handle<layout_view> found;
    if (from_hwnd(window, found)) found->set_view_kind(3);
}

void layout_view::set_dialog_record(HWND window, void* record) {
    tool::handle<layout_view> found;
    if (from_hwnd(window, found)) found->dialog_record = record;
}

block* root_element_of_window(HWND window) {
    if (!window) return nullptr;
    block* answer = nullptr;
    LRESULT reply =
        SendMessageA(window, window_messages().whois, 0, reinterpret_cast<LPARAM>(&answer));
    return reply == whois_answer ? answer : nullptr;
}

block* root_element_of_window_same_thread(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
    return root_element_of_window(window);
}

HHOOK thread_hook() {
    DWORD slot;
    {
        std::lock_guard<std::mutex> guard(hook_slot_lock);
        slot = hook_slot;
    }
    if (slot == TLS_OUT_OF_INDEXES) return nullptr;
    return static_cast<HHOOK>(TlsGetValue(slot));
}

HHOOK install_thread_hook() {
    DWORD slot;
    {
        std::lock_guard<std::mutex> guard(hook_slot_lock);
        if (hook_slot == TLS_OUT_OF_INDEXES) hook_slot = TlsAlloc();
        slot = hook_slot;
    }
    if (slot == TLS_OUT_OF_INDEXES) return nullptr;
    if (HHOOK existing = static_cast<HHOOK>(TlsGetValue(slot))) return existing;
    HHOOK hook =
        SetWindowsHookExW(WH_GETMESSAGE, thread_message_hook, nullptr, GetCurrentThreadId());
    if (hook) (void)TlsSetValue(slot, hook);
    return hook;
}

void remove_thread_hook() {
    HHOOK hook = thread_hook();
    if (!hook || view_table::size() != 0) return;
    (void)UnhookWindowsHookEx(hook);
    (void)TlsSetValue(hook_slot, nullptr);
}

LRESULT CALLBACK thread_message_hook(int code, WPARAM wparam, LPARAM lparam) {
    HHOOK hook = thread_hook();
    if (!hook) return 0;
    MSG* message = reinterpret_cast<MSG*>(lparam);
    tool::array<tool::handle<layout_view>> all = view_table::views();
    for (int i = all.size() - 1; i >= 0 && message; --i) {
        layout_view* v = all[i].ptr();
        if (popup_message_filter(v, message) || tool_message_filter(v, message)) return 1;
    }
    return CallNextHookEx(hook, code, wparam, lparam);
}

} // namespace html
