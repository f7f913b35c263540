// The one platform clock behind every wall-clock and tick reading of the platform layer, and
// what a host or a test uses to replace it by a manual clock that moves only when told.
#pragma once

#include <cstdint>

// The real clock reads the system's realtime and monotonic clocks. The manual clock stands
// still at the time and tick count it was given until it is advanced or set again; both of
// its readings move together. The switch and the readings are safe on any thread.
enum class host_clock_kind { real, manual };

// Switches to the manual clock at utc_ticks (100-ns ticks since 1601-01-01 00:00 UTC, the
// FILETIME count; a negative count is taken as 0) and the tick count tick_milliseconds (what
// GetTickCount64 answers).
void host_clock_use_manual(int64_t utc_ticks, uint64_t tick_milliseconds);
// Switches back to the real clock.
void host_clock_use_real();
// Moves the manual clock on, stopping at the time of each multimedia timer due on the way while
// its callback runs (platform/kernel32/winmm.h); nothing happens while the real clock runs.
void host_clock_advance(uint64_t milliseconds);
host_clock_kind host_clock_current_kind();

// The clock's two readings: the current UTC time in 100-ns ticks since 1601-01-01, and the
// milliseconds since the clock started (the real one: since an unspecified moment such as
// the system's start). The platform's time functions read these and nothing else.
int64_t host_clock_utc_ticks();
uint64_t host_clock_tick_milliseconds();
