// Window classes of the tests' own whose procedure records every message its windows get and
// lets a test answer some of them, the manual clock, and small helpers for the headless windows.
#pragma once

#include "gdi_fixtures.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fixtures {

struct message {
    HWND hwnd;
    UINT id;
    WPARAM wparam;
    LPARAM lparam;
    DWORD thread;
};

// Answers a message instead of DefWindowProc: true with the result when it did.
using answer = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

// A registered class (a new name each time) whose windows log their messages. Its destructor
// destroys the windows of the calling thread it made and unregisters the class.
class window_class {
public:
    explicit window_class(UINT style = 0, HBRUSH background = nullptr, bool wide = true)
        : wide_(wide) {
        static int count = 0;
        name_ = u"TestWindow" + std::u16string(1, char16_t(u'A' + count % 26)) +
                std::u16string(1, char16_t(u'a' + count / 26 % 26));
        ++count;
        std::string narrow(name_.begin(), name_.end());
        if (wide) {
            WNDCLASSW c{};
            c.style = style;
            c.lpfnWndProc = procedure;
            c.hbrBackground = background;
            c.lpszClassName = name_.c_str();
            atom_ = RegisterClassW(&c);
        } else {
            WNDCLASSA c{};
            c.style = style;
            c.lpfnWndProc = procedure;
            c.hbrBackground = background;
            c.lpszClassName = narrow.c_str();
            atom_ = RegisterClassA(&c);
        }
        std::lock_guard<std::mutex> guard(registry_lock());
        registry()[atom_] = this;
    }
    ~window_class() {
        for (HWND w : made_)
            if (IsWindow(w) && GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId())
                DestroyWindow(w);
        {
            std::lock_guard<std::mutex> guard(registry_lock());
            registry().erase(atom_);
        }
        UnregisterClassW(name_.c_str(), nullptr);
    }
    window_class(const window_class&) = delete;
    window_class& operator=(const window_class&) = delete;

    const char16_t* name() const { return name_.c_str(); }
    ATOM atom() const { return atom_; }

    HWND create(DWORD style, RECT r, HWND parent = nullptr, DWORD ex_style = 0,
                const char16_t* title = u"", HMENU menu = nullptr) {
        HWND w =
            CreateWindowExW(ex_style, name_.c_str(), title, style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, menu, nullptr, nullptr);
        if (w) made_.push_back(w);
        return w;
    }

    void on(answer a) {
        std::lock_guard<std::mutex> guard(lock_);
        answer_ = std::move(a);
    }
    std::vector<message> messages() const {
        std::lock_guard<std::mutex> guard(lock_);
        return log_;
    }
    // The ids of the messages a window got, in order; only the ones of interest when given.
    std::vector<UINT> ids(HWND hwnd, const std::vector<UINT>& of_interest = {}) const {
        std::vector<UINT> out;
        for (const message& m : messages()) {
            if (m.hwnd != hwnd) continue;
            if (!of_interest.empty() &&
                std::find(of_interest.begin(), of_interest.end(), m.id) == of_interest.end())
                continue;
            out.push_back(m.id);
        }
        return out;
    }
    // The messages of one id, across the class's windows.
    std::vector<message> of(UINT id) const {
        std::vector<message> out;
        for (const message& m : messages())
            if (m.id == id) out.push_back(m);
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(lock_);
        log_.clear();
    }

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT id, WPARAM wparam, LPARAM lparam) {
        window_class* c = nullptr;
        {
            std::lock_guard<std::mutex> guard(registry_lock());
            auto found = registry().find(ATOM(GetClassLongPtrW(hwnd, GCW_ATOM)));
            if (found != registry().end()) c = found->second;
        }
        if (!c) return DefWindowProcW(hwnd, id, wparam, lparam);
        answer a;
        {
            std::lock_guard<std::mutex> guard(c->lock_);
            c->log_.push_back(message{hwnd, id, wparam, lparam, GetCurrentThreadId()});
            a = c->answer_;
        }
        LRESULT result = 0;
        if (a && a(hwnd, id, wparam, lparam, result)) return result;
        return c->wide_ ? DefWindowProcW(hwnd, id, wparam, lparam)
                        : DefWindowProcA(hwnd, id, wparam, lparam);
    }
    static std::map<ATOM, window_class*>& registry() {
        static std::map<ATOM, window_class*> r;
        return r;
    }
    static std::mutex& registry_lock() {
        static std::mutex m;
        return m;
    }

    bool wide_;
    std::u16string name_;
    ATOM atom_ = 0;
    std::vector<HWND> made_;
    mutable std::mutex lock_;
    std::vector<message> log_;
    answer answer_;
};

// The manual clock for the length of a test.
class manual_clock {
public:
    explicit manual_clock(uint64_t tick = 1000000) {
        host_clock_use_manual(132000000000000000LL, tick);
    }
    ~manual_clock() { host_clock_use_real(); }
    manual_clock(const manual_clock&) = delete;
    manual_clock& operator=(const manual_clock&) = delete;
};

// Dispatches what the calling thread has ready, without moving the clock; answers how many.
inline int pump() {
    MSG m;
    int n = 0;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
        ++n;
    }
    return n;
}

inline RECT rect(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

// A pixel of a host image as a COLORREF, its alpha left out.
inline COLORREF color_at(const host_image& image, int x, int y) {
    uint32_t v = image.at(x, y);
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

} // namespace fixtures
