// Kernel services of the platform layer: MulDiv, critical sections, thread-local slots.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

// Expected is number * numerator / denominator, rounded, or -1 when that cannot be given.
struct muldiv_case {
    int number, numerator, denominator, expected;
};

TEST(MulDiv, RoundsHalfAwayFromZeroWithWideProduct) {
    // The product needs 64 bits: 65536 * 65536 is already 2^32, yet dividing by 65536 fits again.
    // The failure value -1 is also a possible result, so a caller cannot tell them apart by the
    // value alone.
    const muldiv_case cases[] = {
        {10, 3, 4, 8},     // 7.5 -> 8
        {-10, 3, 4, -8},   // -7.5 -> -8
        {10, -3, -4, 8},   // signs cancel
        {5, 1, 4, 1},      // 1.25 -> 1
        {7, 1, 4, 2},      // 1.75 -> 2
        {1, 1, 3, 0},      // 0.33 -> 0
        {2, 1, 3, 1},      // 0.67 -> 1
        {90, 96, 720, 12}, // point size to pixels
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {65536, 65536, 65536, 65536}, // product past 32 bits
        {1, 1, 0, -1},                // zero divisor
        {INT_MAX, 2, 1, -1},          // result overflows
        {INT_MIN, 1, 1, INT_MIN},
    };
    for (const muldiv_case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(CriticalSection, IsRecursive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // This is the third entry by the same thread, so three leaves are needed. After the two below
    // it still owns the section.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    bool other_entered = true;
    // Another thread has to try, since the owner would always get in.
    std::thread([&] { other_entered = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(other_entered);
    LeaveCriticalSection(&cs);
    // The thread that enters must also leave, or the section would be deleted while owned.
    std::thread([&] {
        other_entered = TryEnterCriticalSection(&cs);
        if (other_entered) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(other_entered);
    DeleteCriticalSection(&cs);
}

TEST(ThreadLocalSlots, ArePerThreadAndNullWhenNew) {
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int mine = 1, theirs = 2;
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    EXPECT_TRUE(TlsSetValue(slot, &mine));
    std::thread([&] {
        EXPECT_EQ(TlsGetValue(slot), nullptr);
        TlsSetValue(slot, &theirs);
        EXPECT_EQ(TlsGetValue(slot), &theirs);
    }).join();
    EXPECT_EQ(TlsGetValue(slot), &mine);
    EXPECT_TRUE(TlsFree(slot));
    EXPECT_FALSE(TlsFree(slot));

    // The index handed out again reads null, not the value of its former owner.
    DWORD again = TlsAlloc();
    // The null check below proves something only if the freed index is reused.
    ASSERT_EQ(again, slot);
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
    EXPECT_FALSE(TlsSetValue(again, &mine));
}

TEST(Interlocked, ReturnsTheDocumentedValues) {
    // Increment and decrement return the new value, the exchanges the old one. The variable goes
    // 5, 6, 5, 9, 11, 1.
    LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 2), 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 11), 11);
    EXPECT_EQ(v, 1);
    // The last argument is the value compared: 3 does not match 1, so nothing is stored.
    EXPECT_EQ(InterlockedCompareExchange(&v, 7, 3), 1);
    EXPECT_EQ(v, 1);
}

} // namespace
