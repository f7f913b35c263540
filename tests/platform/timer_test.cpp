// Window timers and multimedia timers on the platform clock, the host's pump that steps the
// manual clock to what is due, and modal loops that run out of work under it.
#include "window_fixtures.h"

#include <algorithm>
#include <atomic>

using fixtures::rect;
using fixtures::window_class;

namespace {

// Checks window timers, multimedia timers and the host's message pump by moving a clock and
// comparing ticks exactly. Except for one test on the real clock, each begins with a manual_clock.
// host_run_for steps that clock and dispatches window messages on the way, while
// host_clock_advance leaves a due WM_TIMER for the test to fetch. Window handlers set with on()
// record into locals of the test; multimedia callbacks leave their results in namespace-scope
// variables.
TEST(WindowTimers, FireAtTheirTimeOnTheManualClockNotBefore) {
    fixtures::manual_clock clock;
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    std::vector<LONG> times;
    c.on([&](HWND, UINT id, WPARAM, LPARAM, LRESULT&) {
        if (id == WM_TIMER) times.push_back(GetMessageTime());
        return false;
    });
    LONG start = LONG(GetTickCount());
    ASSERT_EQ(SetTimer(w, 1, 20, nullptr), 1u);
    EXPECT_TRUE(host_run_for(19));
    EXPECT_TRUE(times.empty());
    EXPECT_TRUE(host_run_for(1));
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0] - start, 20);
    // The clock steps to each timer of the thread in turn.
    SetTimer(w, 2, 15, nullptr);
    times.clear();
    EXPECT_TRUE(host_run_for(40));
    std::vector<LONG> relative;
    for (LONG t : times)
        relative.push_back(t - start);
    // Timer 1 was taken at 20, so it is due again at 40 and 60. Timer 2 was set at 20 with a
    // period of 15, so it is due at 35 and 50. The run ends at 20 + 40 = 60, and a timer due on
    // that last tick still fires.
    EXPECT_EQ(relative, (std::vector<LONG>{35, 40, 50, 60}));
    EXPECT_EQ(LONG(GetTickCount()) - start, 60);
}

TEST(WindowTimers, GiveOneWmTimerEachHoweverManyPeriodsPassed) {
    fixtures::manual_clock clock;
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    SetTimer(w, 1, 10, nullptr);
    SetTimer(w, 2, 25, nullptr);
    host_clock_advance(100); // ten periods of the first, four of the second
    std::vector<WPARAM> ids;
    MSG m;
    while (PeekMessageW(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE))
        ids.push_back(m.wParam);
    // The order of two timers that are due together is left open, so the ids are sorted before the
    // comparison.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<WPARAM>{1, 2}));
    // Each counts its next period from when it was taken.
    host_clock_advance(9);
    // Both were taken at tick 100, so timer 1 is next due at 110 and timer 2 at 125; at 109
    // neither is ready.
    EXPECT_FALSE(PeekMessageW(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    host_clock_advance(1);
    ASSERT_TRUE(PeekMessageW(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
}

std::atomic<int> callbacks{0};
std::atomic<LRESULT> sent_answer{0};
std::atomic<DWORD> callback_thread{0};

// Needs the window's thread to answer while the callback is still running. sent_answer changes
// only when the send succeeds within its 1000 ms, but callbacks counts the call either way. The
// count goes up last, so whoever sees it can already read the answer.
void CALLBACK send_tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    callback_thread = GetCurrentThreadId();
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(reinterpret_cast<HWND>(user), 0x4AE, 0, 0,
                            SMTO_BLOCK | SMTO_ABORTIFHUNG, 1000, &result))
        sent_answer = LRESULT(result);
    ++callbacks;
}

TEST(MultimediaTimers, ACallbacksSendReachesTheWindowWhileTheClockSteps) {
    fixtures::manual_clock clock;
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    DWORD arrived = 0;
    c.on([&](HWND, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != 0x4AE) return false;
        arrived = timeGetTime();
        r = 77;
        return true;
    });
    TIMECAPS caps;
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), MMRESULT(TIMERR_NOERROR));
    EXPECT_EQ(caps.wPeriodMin, 1u);
    callbacks = 0;
    sent_answer = 0;
    DWORD start = timeGetTime();
    UINT id = timeSetEvent(8, 4, send_tick, reinterpret_cast<DWORD_PTR>(w), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    // Stops one tick short of the 8 ms delay. The advance by 5 below ends at tick 12 but halts at
    // 8 on the way to run the event.
    EXPECT_TRUE(host_run_for(7));
    EXPECT_EQ(callbacks.load(), 0);
    host_clock_advance(5); // moving the clock by hand runs it as well
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_EQ(sent_answer.load(), 77);
    EXPECT_EQ(arrived - start, 8u); // the clock stood at the event's time
    // The callback has a thread of its own, yet the window procedure runs on the thread that made
    // the window. That thread therefore has to take sent messages while it is inside
    // host_clock_advance.
    EXPECT_NE(callback_thread.load(), GetCurrentThreadId());
    EXPECT_EQ(c.of(0x4AE).front().thread, GetCurrentThreadId());
    EXPECT_EQ(timeKillEvent(id), MMRESULT(TIMERR_NOCANDO)); // a one-shot event is gone
}

std::vector<DWORD> tick_times;
void CALLBACK record_tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    tick_times.push_back(timeGetTime());
}

TEST(MultimediaTimers, RepeatUntilKilledAndRefuseBadRequests) {
    fixtures::manual_clock clock;
    tick_times.clear();
    DWORD start = timeGetTime();
    UINT id = timeSetEvent(10, 1, record_tick, 0, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    host_clock_advance(35);
    // Ticks fall at 10, 20 and 30; the fourth would come at 40, beyond the 35 advanced.
    ASSERT_EQ(tick_times.size(), 3u);
    EXPECT_EQ(tick_times[0] - start, 10u);
    EXPECT_EQ(tick_times[2] - start, 30u);
    EXPECT_EQ(timeKillEvent(id), MMRESULT(TIMERR_NOERROR));
    // Goes on to 65, past 40, 50 and 60, so an unchanged count shows that the kill took effect.
    host_clock_advance(30);
    EXPECT_EQ(tick_times.size(), 3u);
    EXPECT_EQ(timeKillEvent(id), MMRESULT(TIMERR_NOCANDO));
    UINT other = timeSetEvent(10, 1, record_tick, 0, TIME_ONESHOT);
    EXPECT_GT(other, id); // ids are not given again
    timeKillEvent(other);
    EXPECT_EQ(timeSetEvent(0, 1, record_tick, 0, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_ONESHOT), 0u);
    TIMECAPS caps;
    // TIMECAPS holds two UINTs, 8 bytes, so a size of 4 is refused.
    EXPECT_EQ(timeGetDevCaps(&caps, 4), MMRESULT(TIMERR_NOCANDO));
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), MMRESULT(TIMERR_NOCANDO));
}

TEST(MultimediaTimers, RunOnTheRealClock) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // With TIME_CALLBACK_EVENT_SET the callback argument is an event handle to be set, not a
    // function to be called, hence the cast.
    UINT id = timeSetEvent(5, 1, reinterpret_cast<LPTIMECALLBACK>(event), 0,
                           TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
    CloseHandle(event);
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    SetTimer(w, 1, 10, nullptr);
    EXPECT_TRUE(host_run_for(200));
    // How many ticks fit into 200 ms of real time depends on scheduling, so only their presence is
    // checked.
    EXPECT_FALSE(c.of(WM_TIMER).empty());
}

TEST(HostRun, GivesANestedLoopThatRunsOutOfWorkZero) {
    fixtures::manual_clock clock;
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    // GetMessageW answers -1, 0 or a positive value here, so -2 would show that the nested loop
    // never ran.
    BOOL nested_answer = -2;
    UINT last_message = 0;
    DWORD start = GetTickCount(), ended = 0;
    c.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT&) {
        // Killing the timer on its first tick leaves the nested loop nothing to wait for, which is
        // what makes GetMessageW give it a WM_QUIT.
        if (id == WM_TIMER) KillTimer(hwnd, 1);
        if (id != WM_APP) return false;
        SetTimer(hwnd, 1, 30, nullptr);
        MSG m;
        while ((nested_answer = GetMessageW(&m, nullptr, 0, 0)) > 0)
            DispatchMessageW(&m);
        last_message = m.message;
        ended = GetTickCount();
        return true;
    });
    PostMessageW(w, WM_APP, 0, 0);
    EXPECT_TRUE(host_run_for(100));
    EXPECT_EQ(nested_answer, 0);
    EXPECT_EQ(last_message, UINT(WM_QUIT));
    EXPECT_TRUE(host_thread_starved());
    EXPECT_EQ(c.of(WM_TIMER).size(), 1u); // the loop stepped to the timer first
    EXPECT_EQ(ended - start, 30u);        // and ran out of work right after it
    EXPECT_EQ(GetTickCount() - start, 100u);
    // A WM_QUIT ends the run, and is taken.
    PostQuitMessage(3);
    EXPECT_FALSE(host_run_for(50));
    EXPECT_FALSE(host_thread_starved());
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(HostRun, StepsANestedWaitMessageToTheNextTimerAndEndsItWhenNothingIsLeft) {
    fixtures::manual_clock clock;
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    std::vector<BOOL> waits;
    std::vector<DWORD> times;
    UINT taken = 0;
    DWORD start = GetTickCount();
    c.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT&) {
        if (id != WM_APP) return false;
        SetTimer(hwnd, 1, 30, nullptr);
        // The wait steps the clock to the timer at 30 and answers TRUE, but leaves the message for
        // the PeekMessageW below to take.
        waits.push_back(WaitMessage());
        times.push_back(GetTickCount() - start);
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) taken = m.message;
        // A live timer would give the second wait a tick at 60 to step to. Without one it answers
        // FALSE at once, with the clock still at 30.
        KillTimer(hwnd, 1);
        waits.push_back(WaitMessage());
        times.push_back(GetTickCount() - start);
        return true;
    });
    PostMessageW(w, WM_APP, 0, 0);
    EXPECT_TRUE(host_run_for(100));
    EXPECT_EQ(waits, (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_EQ(times, (std::vector<DWORD>{30, 30}));
    EXPECT_EQ(taken, UINT(WM_TIMER));
    EXPECT_TRUE(host_thread_starved());
    EXPECT_EQ(GetTickCount() - start, 100u);
}

} // namespace
