// Message queues across threads: posting from many threads, messages sent from another thread
// running inside GetMessage, time-outs of threads that do not pump, what a thread may do only
// with its own windows, the windows of a thread that ends, and the limits of a thread's stack.
#include "window_fixtures.h"

#include <atomic>
#include <future>
#include <pthread.h>
#include <thread>

using fixtures::rect;
using fixtures::window_class;

namespace {

TEST(QueueThreads, FourPostingThreadsKeepEachOnesOrder) {
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    const int per_thread = 2500;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([w, t] {
            for (int i = 0; i < per_thread; ++i)
                PostMessageW(w, WM_USER, WPARAM(t), LPARAM(i));
        });
    int next[4] = {0, 0, 0, 0};
    int received = 0;
    bool in_order = true;
    MSG m;
    while (received < 4 * per_thread && GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message != WM_USER) continue;
        int t = int(m.wParam);
        in_order = in_order && m.lParam == next[t];
        next[t] = int(m.lParam) + 1;
        ++received;
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(received, 4 * per_thread);
    EXPECT_TRUE(in_order);
}

TEST(QueueThreads, AWorkersSendRunsInsideTheWindowThreadsGetMessage) {
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    DWORD window_thread = GetCurrentThreadId();
    bool sent_flag = false;
    c.on([&](HWND, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != WM_USER) return false;
        sent_flag = InSendMessage() != FALSE;
        r = 1234;
        return true;
    });
    std::promise<LRESULT> answer;
    std::thread worker([&] {
        answer.set_value(SendMessageW(w, WM_USER, 0, 0));
        PostMessageW(w, WM_USER + 1, 0, 0);
    });
    MSG m;
    ASSERT_GT(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, UINT(WM_USER + 1)); // the sent message ran inside, never returned
    worker.join();
    EXPECT_EQ(answer.get_future().get(), 1234);
    std::vector<fixtures::message> sent = c.of(WM_USER);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].thread, window_thread);
    EXPECT_TRUE(sent_flag);
}

TEST(QueueThreads, AProcedureTellsSendsOfAnotherProcessApart) {
    window_class c;
    HWND w = c.create(WS_POPUP, rect(0, 0, 10, 10));
    std::vector<DWORD> senders;
    std::vector<DWORD> kinds;
    c.on([&](HWND, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != WM_USER) return false;
        senders.push_back(GetSendingProcessId());
        kinds.push_back(InSendMessageEx(nullptr));
        r = 7;
        return true;
    });
    const DWORD own = GetCurrentProcessId();
    const DWORD other = own + 4;
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(host_send_message_as_process(other, w, WM_USER, 0, 0), 7);
    // From another thread, as this process and as another one.
    std::thread worker([&] {
        SendMessageW(w, WM_USER, 0, 0);
        host_send_message_as_process(other, w, WM_USER, 0, 0);
        PostMessageW(w, WM_USER + 1, 0, 0);
    });
    MSG m;
    ASSERT_GT(GetMessageW(&m, nullptr, 0, 0), 0);
    worker.join();
    EXPECT_EQ(senders, (std::vector<DWORD>{own, other, own, other}));
    EXPECT_EQ(kinds, (std::vector<DWORD>{ISMEX_NOSEND, ISMEX_NOSEND, ISMEX_SEND, ISMEX_SEND}));
    // Outside any send the process is this one.
    EXPECT_EQ(GetSendingProcessId(), own);
    DestroyWindow(w);
}

TEST(QueueThreads, ASendToAThreadThatDoesNotPumpFailsAtItsTimeOut) {
    fixtures::manual_clock clock;
    window_class c;
    std::promise<HWND> made;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread idle([&] {
        HWND u = c.create(WS_POPUP, rect(0, 0, 10, 10));
        made.set_value(u);
        released.wait(); // not looking at its queue meanwhile
        fixtures::pump();
        DestroyWindow(u);
    });
    HWND u = made.get_future().get();
    HWND t = c.create(WS_POPUP, rect(0, 0, 10, 10));
    struct attempt {
        LRESULT answer;
        DWORD error, waited;
    };
    std::vector<attempt> attempts;
    c.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT&) {
        if (hwnd != t || id != WM_APP) return false;
        for (UINT flags : {UINT(SMTO_NORMAL), UINT(SMTO_ABORTIFHUNG)}) {
            DWORD start = timeGetTime();
            DWORD_PTR result = 0;
            LRESULT a = SendMessageTimeoutW(u, WM_USER, 0, 0, flags, 1000, &result);
            attempts.push_back(attempt{a, GetLastError(), timeGetTime() - start});
            host_clock_advance(4000); // the idle thread has now not pumped for 5 seconds
        }
        return true;
    });
    PostMessageW(t, WM_APP, 0, 0);
    EXPECT_TRUE(host_run_for(10000));
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].answer, 0);
    EXPECT_EQ(attempts[0].error, DWORD(ERROR_TIMEOUT));
    EXPECT_EQ(attempts[0].waited, 1000u); // at its time, not before
    EXPECT_EQ(attempts[1].answer, 0);
    EXPECT_EQ(attempts[1].waited, 0u); // a hung thread fails at once
    release.set_value();
    idle.join();
    // The abandoned message still ran when the thread got to it; its answer went nowhere.
    size_t ran = 0;
    for (const fixtures::message& m : c.of(WM_USER))
        ran += m.hwnd == u;
    EXPECT_EQ(ran, 1u);
}

TEST(QueueThreads, AThreadMayTimeAndDestroyOnlyItsOwnWindows) {
    window_class c;
    std::promise<HWND> made;
    std::promise<void> done;
    std::shared_future<void> finished = done.get_future().share();
    std::thread owner([&] {
        made.set_value(c.create(WS_POPUP, rect(0, 0, 10, 10)));
        finished.wait();
    });
    HWND other = made.get_future().get();
    SetLastError(0);
    EXPECT_EQ(SetTimer(other, 1, 20, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(KillTimer(other, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DestroyWindow(other));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(SetFocus(other), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    MSG m{other, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageW(&m), 0);
    EXPECT_TRUE(c.of(WM_USER).empty());
    EXPECT_TRUE(PostMessageW(other, WM_USER, 0, 0)); // posting is for any thread
    done.set_value();
    owner.join();
    // The thread ended: its windows went with it, and its queue.
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(SendMessageW(other, WM_USER, 0, 0), 0);
}

} // namespace

// The stack limits hold the caller's frame, on the first thread and on one made with a stack of
// a known size.
TEST(ThreadStack, TheLimitsHoldTheCallersFrame) {
    auto holds_a_local = [](size_t expected_size) {
        ULONG_PTR low = 0, high = 0;
        GetCurrentThreadStackLimits(&low, &high);
        int local = 0;
        ULONG_PTR here = ULONG_PTR(&local);
        EXPECT_LT(low, here);
        EXPECT_LT(here, high);
        if (expected_size) {
            EXPECT_GE(high - low, expected_size);
        }
    };
    holds_a_local(0);
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* check) -> void* {
                      (*static_cast<decltype(holds_a_local)*>(check))(512 * 1024);
                      return nullptr;
                  },
                  &holds_a_local),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}
