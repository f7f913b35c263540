// Suspending the calling thread.
#include "platform/kernel32/kernel32.h"

#include <chrono>
#include <thread>

// A finite wait goes to sleep_for in milliseconds, while INFINITE never returns and sleeps day
// after day.
void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
