// Multimedia timers: one thread runs every timer event's callback. On the real clock it sleeps
// until the next event is due; on the manual clock the thread that moves the clock hands it each
// event as the clock passes its time and waits, running what is sent to it, until the callback
// has returned.
#include "platform/kernel32/winmm.h"

#include "platform/host/host_clock.h"
#include "platform/host/host_clock_steps.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32_records.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Keeps the pending events in one map under one lock: timeSetEvent adds entries and starts the
// thread at the first accepted request, and timeKillEvent removes them. On the real clock
// run_thread picks the earliest entry itself; on the manual clock run_due, reached through the
// registered clock service, queues copies in handed and waits for done. Callbacks run with the
// lock released, so they may set and kill events themselves.
constexpr UINT shortest_period = 1;
constexpr UINT longest_period = 1000000;
constexpr UINT pulse_event = 0x0020; // TIME_CALLBACK_EVENT_PULSE, not provided

struct timer_event {
    UINT id = 0;
    UINT delay = 0;
    LPTIMECALLBACK proc = nullptr;
    DWORD_PTR user = 0;
    UINT flags = 0;
    uint64_t due = 0;
    bool killed = false;
};

// Shared by the thread that queues it and the timer thread. The waiter is filled in before
// queueing, and done is atomic because the waiting thread tests it without the lock.
struct handed_event {
    std::shared_ptr<timer_event> event;
    std::atomic<bool> done{false};
    DWORD waiter = 0;
};

struct timer_service {
    std::mutex lock;
    std::condition_variable wake;
    std::map<UINT, std::shared_ptr<timer_event>> events;
    UINT next_id = 1;
    std::deque<std::shared_ptr<handed_event>> handed;
    std::thread thread;
    std::atomic<DWORD> thread_id{0};
    bool stopping = false;

    // Sets stopping under the lock, so that run_thread cannot miss it between its test and its
    // wait, then joins the thread before the members it uses are destroyed.
    ~timer_service() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

timer_service& service() {
    static timer_service s;
    return s;
}

bool manual_clock() {
    return host_clock_current_kind() == host_clock_kind::manual;
}

void call(const timer_event& e) {
    // With TIME_CALLBACK_EVENT_SET proc holds an event handle, not a function, and must not be
    // called.
    if (e.flags & TIME_CALLBACK_EVENT_SET)
        SetEvent(reinterpret_cast<HANDLE>(e.proc));
    else
        e.proc(e.id, 0, e.user, 0, 0);
}

// Takes the event out of the schedule after it fired, or moves a periodic one on. Locked.
void fired(timer_service& s, timer_event& e, uint64_t now) {
    if (e.flags & TIME_PERIODIC) {
        e.due += e.delay;
        // A late periodic event skips the times it missed instead of firing in a burst: with due
        // 100 and a delay of 10, now 105 gives 110, but now 125 gives 135.
        if (e.due <= now) e.due = now + e.delay;
    } else {
        s.events.erase(e.id);
    }
}

void run_thread() {
    timer_service& s = service();
    s.thread_id = GetCurrentThreadId();
    std::unique_lock<std::mutex> g(s.lock);
    while (!s.stopping) {
        if (!s.handed.empty()) {
            std::shared_ptr<handed_event> h = s.handed.front();
            s.handed.pop_front();
            bool killed = h->event->killed;
            g.unlock();
            if (!killed) call(*h->event);
            // Set before the wake-up, so that the woken thread finds its condition true.
            h->done = true;
            user32::wake_thread(h->waiter);
            g.lock();
            continue;
        }
        if (manual_clock() || s.events.empty()) {
            s.wake.wait(g);
            continue;
        }
        std::shared_ptr<timer_event> next;
        // The map is ordered by id and the comparison is strict, so the lowest id wins when two
        // events are due together.
        for (auto& e : s.events)
            if (!next || e.second->due < next->due) next = e.second;
        uint64_t now = host_clock_tick_milliseconds();
        if (next->due > now) {
            // Sleeps at most until the due time, 20 ms for an event due at 500 when now is 480; an
            // earlier wake-up makes the loop choose again.
            s.wake.wait_for(g, std::chrono::milliseconds(next->due - now));
            continue;
        }
        // Copied under the lock, because fired may move or erase the entry before the callback
        // runs.
        timer_event copy = *next;
        fired(s, *next, now);
        g.unlock();
        call(copy);
        g.lock();
    }
}

bool next_due(uint64_t& due) {
    timer_service& s = service();
    std::lock_guard<std::mutex> guard(s.lock);
    bool any = false;
    for (auto& e : s.events)
        if (!any || e.second->due < due) {
            due = e.second->due;
            any = true;
        }
    return any;
}

// The clock stands at the due time of one or more events: each runs on the timer thread in
// turn while this thread waits, running what the callbacks send to it.
void run_due() {
    timer_service& s = service();
    std::vector<std::shared_ptr<timer_event>> due;
    uint64_t now = host_clock_tick_milliseconds();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        for (auto& e : s.events)
            if (e.second->due <= now) due.push_back(e.second);
        std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
            return a->due != b->due ? a->due < b->due : a->id < b->id;
        });
    }
    for (const std::shared_ptr<timer_event>& e : due) {
        auto h = std::make_shared<handed_event>();
        {
            std::lock_guard<std::mutex> guard(s.lock);
            // A callback run earlier in this batch may have killed this event, which the batch
            // still holds.
            if (e->killed) continue;
            h->event = std::make_shared<timer_event>(*e);
            fired(s, *e, now);
        }
        // The timer thread would wait forever for itself to empty the queue, so here it runs the
        // callback directly.
        if (GetCurrentThreadId() == s.thread_id) { // moved from inside a callback
            call(*h->event);
            continue;
        }
        h->waiter = GetCurrentThreadId();
        {
            std::lock_guard<std::mutex> guard(s.lock);
            s.handed.push_back(h);
        }
        s.wake.notify_all();
        user32::run_sent_until([&] { return h->done.load(); });
    }
}

void clock_moved() {
    service().wake.notify_all();
}

const host_clock_service timer_clock_service{next_due, run_due, clock_moved};

} // namespace

namespace user32 {

bool next_multimedia_due(uint64_t& due) {
    return next_due(due);
}

} // namespace user32

DWORD timeGetTime() {
    // The cast wraps to 0 after 2^32 milliseconds, about 49.7 days; unsigned differences stay
    // right across one wrap.
    return DWORD(host_clock_tick_milliseconds());
}

MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc) {
    if (!ptc || cbtc != sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    ptc->wPeriodMin = shortest_period;
    ptc->wPeriodMax = longest_period;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT uPeriod) {
    return uPeriod >= shortest_period && uPeriod <= longest_period ? TIMERR_NOERROR
                                                                   : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT uPeriod) {
    return timeBeginPeriod(uPeriod);
}

MMRESULT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser,
                      UINT fuEvent) {
    if (uDelay < shortest_period || uDelay > longest_period || !lpTimeProc ||
        (fuEvent & pulse_event))
        return 0;
    host_clock_register(&timer_clock_service);
    timer_service& s = service();
    UINT id;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.thread.joinable()) s.thread = std::thread(run_thread);
        id = s.next_id++;
        // 0 is the failure answer, so the counter passes over it when it overflows.
        if (s.next_id == 0) s.next_id = 1;
        auto e = std::make_shared<timer_event>();
        e->id = id;
        e->delay = uDelay;
        e->proc = lpTimeProc;
        e->user = dwUser;
        e->flags = fuEvent;
        e->due = host_clock_tick_milliseconds() + uDelay;
        s.events[id] = e;
    }
    s.wake.notify_all();
    return id;
}

MMRESULT timeKillEvent(UINT uTimerID) {
    timer_service& s = service();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.events.find(uTimerID);
    if (found == s.events.end()) return TIMERR_NOCANDO;
    // Erasing alone would not stop run_due, which may already hold the event in its batch.
    found->second->killed = true;
    s.events.erase(found);
    return TIMERR_NOERROR;
}
