// The platform clock: the real clock over clock_gettime, or the manual clock a host sets.
#include "platform/host_clock.h"

#include <mutex>
#include <time.h>

namespace {

// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr int64_t unix_epoch_ticks = 116444736000000000LL;

// The lock covers the kind and both manual readings, so that a switch or an advance is seen whole
// by other threads.
struct clock_state {
    std::mutex lock;
    host_clock_kind kind = host_clock_kind::real;
    int64_t manual_utc_ticks = 0;
    uint64_t manual_tick_milliseconds = 0;
};

clock_state& state() {
    static clock_state s;
    return s;
}

int64_t real_utc_ticks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds count 10,000,000 ticks each and nanoseconds are divided by 100: 1 s and 250 ns add
    // 10,000,002 to the epoch offset.
    return unix_epoch_ticks + int64_t(now.tv_sec) * 10000000 + now.tv_nsec / 100;
}

uint64_t real_tick_milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Fractions of a millisecond are dropped: 3 s and 1,999,999 ns read as 3001.
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

} // namespace

void host_clock_use_manual(int64_t utc_ticks, uint64_t tick_milliseconds) {
    clock_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.kind = host_clock_kind::manual;
    // A count of 0 or above keeps the subtraction from INT64_MAX in host_clock_advance from
    // overflowing.
    s.manual_utc_ticks = utc_ticks < 0 ? 0 : utc_ticks;
    s.manual_tick_milliseconds = tick_milliseconds;
}

void host_clock_use_real() {
    clock_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The manual readings stay stored but are no longer read; the next switch to manual overwrites
    // both.
    s.kind = host_clock_kind::real;
}

void host_clock_advance(uint64_t milliseconds) {
    clock_state& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.kind != host_clock_kind::manual) return;
    // The wall time stops at the largest tick count instead of wrapping.
    const uint64_t room = uint64_t(INT64_MAX - s.manual_utc_ticks) / 10000;
    // Comparing with room first keeps the multiplication in range: 20 ms adds 200,000 ticks.
    s.manual_utc_ticks =
        milliseconds > room ? INT64_MAX : s.manual_utc_ticks + int64_t(milliseconds) * 10000;
    s.manual_tick_milliseconds += milliseconds;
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
        // The manual time is returned under the lock; the real clock needs no shared state, so it
        // is read after the lock is released.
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
