// Event objects: auto-reset and manual-reset signalling, time-outs, a wait released from another
// thread, and refused handles.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Auto-reset means a satisfied wait clears the signal itself, so the first wait here succeeds and
// the one after it times out.
TEST(Event, AutoResetWakesOneWaitAndReturnsToUnsignalled) {
    // The second argument FALSE selects auto-reset and the third TRUE starts the event signalled,
    // so no SetEvent is needed before the first wait.
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(SetEvent(event)); // a second signal is not counted
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // A satisfied wait leaves a manual-reset event signalled, so this repeat succeeds too; it
    // takes ResetEvent to make the next one time out.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Event, InfiniteWaitEndsWhenAnotherThreadSignals) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    // Either thread may get there first: a signal set before the wait begins stays pending until
    // the wait takes it.
    std::thread signaller([event] { SetEvent(event); });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    // Joining before CloseHandle keeps the handle open until the other thread's SetEvent has
    // returned.
    signaller.join();
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Event, StaleAndForeignHandlesAreRefused) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    // Even with INFINITE a null handle has to fail at once; a wait that blocked here would hang
    // the test.
    EXPECT_EQ(WaitForSingleObject(nullptr, INFINITE), WAIT_FAILED);
    int not_an_event = 0;
    EXPECT_FALSE(SetEvent(&not_an_event));
}

} // namespace
