// The window view's clocks: window timers with their procedure (element timers and the
// posted-work timer that wake arms), and the animation clock, a one-shot multimedia timer whose
// callback only sends the window the animation-tick message.
#include "view/window/layout_view.h"

#include "platform/kernel32/winmm.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

#include <algorithm>
#include <mutex>

namespace html {

namespace {

// The multimedia timer's periods, filled when an animation clock starts.
struct timer_capabilities {
    std::mutex lock;
    UINT shortest = 0;
    UINT longest = 0;
};

timer_capabilities& capabilities() {
    static timer_capabilities* caps = new timer_capabilities; // outlives every static destructor
    return *caps;
}

// Fills the capabilities; false when the system does not give them.
bool read_capabilities(UINT& shortest, UINT& longest) {
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return false;
    timer_capabilities& c = capabilities();
    std::lock_guard<std::mutex> guard(c.lock);
    c.shortest = caps.wPeriodMin;
    c.longest = caps.wPeriodMax;
    shortest = c.shortest;
    longest = c.longest;
    return true;
}

void stored_capabilities(UINT& shortest, UINT& longest) {
    timer_capabilities& c = capabilities();
    std::lock_guard<std::mutex> guard(c.lock);
    shortest = c.shortest;
    longest = c.longest;
}

// Timer ids travel as their unsigned 32-bit form (posted_work_timer is uint32_t(-84)).
UINT_PTR timer_event(int32_t id) {
    return UINT_PTR(uint32_t(id));
}

} // namespace

uint32_t layout_view::time_ms() {
    return timeGetTime();
}

uint32_t layout_view::clamp(uint32_t value, uint32_t low, uint32_t high) {
    if (low >= high) return low;
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

void layout_view::set_timer(int32_t id, uint32_t ms) {
    if (!window) return;
    if (ms)
        (void)SetTimer(window, timer_event(id), ms, &layout_view::timer_proc);
    else
        (void)KillTimer(window, timer_event(id));
    if (uint32_t(id) == posted_work_timer) posted_work_armed = ms != 0;
}

void layout_view::wake() {
    HWND target = window;
    if (!target) return;
    // A window timer can only be set by the window's own thread; any other thread posts the
    // wake-up message, which the window procedure answers with the posted work.
    if (GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId()) {
        // Armed once: setting it again would push its tick back with every post.
        if (!posted_work_armed) set_timer(int32_t(posted_work_timer), 20);
        return;
    }
    (void)PostMessageA(target, window_messages().async_update, 0, 0);
}

void CALLBACK layout_view::timer_proc(HWND w, UINT message, UINT_PTR id, DWORD time) {
    (void)message;
    (void)time;
    tool::handle<layout_view> v;
    if (!from_hwnd(w, v)) {
        (void)KillTimer(w, id);
        return;
    }
    std::lock_guard<window_lock> guard(v->window_guard);
    if (uint32_t(id) == posted_work_timer) {
        if (v->process_posted()) v->set_timer(int32_t(posted_work_timer), 0);
        return;
    }
    (void)v->on_timer(uint32_t(id));
}

bool layout_view::add_animation(block* element, block_animator* animator, const style* new_record,
                                const style* old_record) {
    bool idle = animations.is_empty();
    if (!qrl::xview::add_animation(element, animator, new_record, old_record)) return false;
    if (!idle) return true;
    UINT shortest = 0, longest = 0;
    if (!read_capabilities(shortest, longest)) return false;
    UINT delay = std::max<UINT>(8, shortest);
    UINT resolution = std::max<UINT>(4, shortest);
    if (!window) return false;
    animation_timer = timeSetEvent(delay, resolution, &layout_view::animation_callback,
                                   DWORD_PTR(window), TIME_ONESHOT);
    return animation_timer != 0;
}

void CALLBACK layout_view::animation_callback(UINT id, UINT message, DWORD_PTR user,
                                              DWORD_PTR first, DWORD_PTR second) {
    (void)id;
    (void)message;
    (void)first;
    (void)second;
    HWND w = reinterpret_cast<HWND>(user);
    if (!IsWindow(w)) return;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(w, animation_tick_message, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 1000,
                             &answer))
        (void)PostMessageA(w, animation_tick_message, 0, 0);
}

void layout_view::animation_step() {
    std::lock_guard<window_lock> guard(window_guard);
    if (animation_timer) {
        (void)timeKillEvent(animation_timer);
        animation_timer = 0;
    }
    if (!window || !IsWindow(window) || !doc || animations.is_empty()) return;
    // The milliseconds until the next step; 0xFFFFFFFF (-1) when no animator asked.
    uint32_t next = step_animations(timeGetTime());
    if (animations.is_empty()) return;
    if (next == 0xFFFFFFFFu || next < 9) next = 8;
    animation_interval = next;
    UINT shortest = 0, longest = 0;
    stored_capabilities(shortest, longest);
    uint32_t delay = clamp(next, std::max<UINT>(8, shortest), longest);
    animation_timer =
        timeSetEvent(delay, std::max<UINT>(4, shortest), &layout_view::animation_callback,
                     DWORD_PTR(window), TIME_ONESHOT);
}

void layout_view::stop_all_animations() {
    qrl::xview::stop_all_animations();
    if (animation_timer) {
        (void)timeKillEvent(animation_timer);
        animation_timer = 0;
    }
}

} // namespace html
