// The platform clock: the real clock over clock_gettime, or the manual clock a host sets.
#include "platform/host/host_clock.h"

#include "platform/host/host_clock_steps.h"

#include <mutex>
#include <time.h>
#include <vector>

namespace {

// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr int64_t unix_epoch_ticks = 116444736000000000LL;

// One lock guards the clock's kind, both manual readings and the service list, so a reader cannot
// see the kind of one setting with the time of another. The manual values are used only while kind
// is manual.
struct clock_state {
    std::mutex lock;
    host_clock_kind kind = host_clock_kind::real;
    int64_t manual_utc_ticks = 0;
    uint64_t manual_tick_milliseconds = 0;
    std::vector<const host_clock_service*> services;
};

// Built on first use, so a service may register from another file's static initializer.
clock_state& state() {
    static clock_state s;
    return s;
}

// Takes the lock itself, so a caller must not hold it. The copy lets callers invoke service
// functions unlocked; those functions may then read the clock or register services without
// deadlock.
std::vector<const host_clock_service*> services() {
    clock_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.services;
}

void tell_moved() {
    for (const host_clock_service* service : services())
        if (service->moved) service->moved();
}

// Moves the manual clock on by milliseconds (under the lock); false on the real clock.
bool move_manual(clock_state& s, uint64_t milliseconds) {
    if (s.kind != host_clock_kind::manual) return false;
    // The wall time stops at the largest tick count instead of wrapping.
    const uint64_t room = uint64_t(INT64_MAX - s.manual_utc_ticks) / 10000;
    // The product is formed only when milliseconds fits in room, so neither the cast nor the
    // multiplication can overflow: 1500 ms adds 15,000,000 ticks.
    s.manual_utc_ticks =
        milliseconds > room ? INT64_MAX : s.manual_utc_ticks + int64_t(milliseconds) * 10000;
    s.manual_tick_milliseconds += milliseconds;
    return true;
}

int64_t real_utc_ticks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds and nanoseconds are scaled separately to 100-ns ticks: 2 s and 550 ns add
    // 20,000,005, the remainder being cut off.
    return unix_epoch_ticks + int64_t(now.tv_sec) * 10000000 + now.tv_nsec / 100;
}

uint64_t real_tick_milliseconds() {
    timespec now{};
    // The monotonic clock is used because setting the system's wall time does not make it jump.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

} // namespace

void host_clock_use_manual(int64_t utc_ticks, uint64_t tick_milliseconds) {
    {
        clock_state& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        s.kind = host_clock_kind::manual;
        // Keeping the count at 0 or above also keeps the subtraction from INT64_MAX in move_manual
        // within range.
        s.manual_utc_ticks = utc_ticks < 0 ? 0 : utc_ticks;
        s.manual_tick_milliseconds = tick_milliseconds;
    }
    // Called after the inner block has released the lock, since services() takes it again.
    tell_moved();
}

void host_clock_use_real() {
    {
        clock_state& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        s.kind = host_clock_kind::real;
    }
    tell_moved();
}

void host_clock_register(const host_clock_service* service) {
    clock_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const host_clock_service* known : s.services)
        if (known == service) return;
    s.services.push_back(service);
}

void host_clock_advance(uint64_t milliseconds) {
    clock_state& s = state();
    uint64_t target;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.kind != host_clock_kind::manual) return;
        uint64_t now = s.manual_tick_milliseconds;
        // The target saturates, so the tick count cannot wrap: at 1000, advancing by 500 gives
        // 1500.
        target = milliseconds > UINT64_MAX - now ? UINT64_MAX : now + milliseconds;
    }
    // The clock stops at each time a service has something due, so that what it runs reads
    // that time.
    for (;;) {
        const host_clock_service* earliest = nullptr;
        uint64_t when = 0;
        // The services are asked afresh on every round, because what just ran may have added or
        // cancelled pending work.
        for (const host_clock_service* service : services()) {
            uint64_t due = 0;
            if (!service->next_due || !service->next_due(due) || due > target) continue;
            // The strict comparison lets the service registered first win a tie.
            if (!earliest || due < when) {
                earliest = service;
                when = due;
            }
        }
        if (!earliest) break;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (s.kind != host_clock_kind::manual) return;
            // Work already overdue runs at the present tick count; the clock is not moved back,
            // and the unsigned difference cannot wrap.
            if (when > s.manual_tick_milliseconds)
                move_manual(s, when - s.manual_tick_milliseconds);
        }
        // Runs unlocked so that it can read the clock. It must use up or postpone what was due, or
        // the next round picks the same service again.
        if (earliest->run_due) earliest->run_due();
    }
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // A callback may itself have moved the clock to the target or beyond, in which case
        // nothing is left to add.
        if (target > s.manual_tick_milliseconds)
            move_manual(s, target - s.manual_tick_milliseconds);
    }
    tell_moved();
}

host_clock_kind host_clock_current_kind() {
    clock_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.kind;
}

int64_t host_clock_utc_ticks() {
    clock_state& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.kind == host_clock_kind::manual) return s.manual_utc_ticks;
    }
    return real_utc_ticks();
}

uint64_t host_clock_tick_milliseconds() {
    clock_state& s = state();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.kind == host_clock_kind::manual) return s.manual_tick_milliseconds;
    }
    return real_tick_milliseconds();
}
