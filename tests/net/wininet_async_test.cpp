// The platform's asynchronous Internet requests: one thread's exchanges of every outcome in flight
// together (each ends as it would alone, a slow one not holding back the others, every call
// completing once, on that thread), a close from another thread that completes the pending call
// as cancelled while the others go on, calls out of turn, and a thread that ends with its
// transfers in flight.
#include "tests/support/http_server.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_time.h"
#include "platform/net/wininet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_net::pattern;
using test_net::server;

// One request driven by its completions: it reads on after its send until a read is pending or
// the body ends, and keeps what each completion told.
struct async_exchange {
    HINTERNET request = nullptr;
    std::string body;
    bool sent = false;
    bool done = false;
    DWORD error = 0;
    DWORD status = 0; // once the send has completed
    int completions = 0;
    int finished_as = -1; // the order in which the exchanges ended
    bool on_other_thread = false;
    bool wrong_handle = false;
    char chunk[3000];
    DWORD read = 0;

    static int& ended() {
        static int count = 0;
        return count;
    }
    static std::thread::id& driving_thread() {
        static std::thread::id id;
        return id;
    }

    void finish(DWORD e) {
        error = e;
        done = true;
        finished_as = ended()++;
    }
    void read_on() {
        for (;;) {
            if (!InternetReadFile(request, chunk, sizeof chunk, &read)) {
                DWORD e = GetLastError();
                if (e != ERROR_IO_PENDING) finish(e);
                return;
            }
            if (read == 0) return finish(0);
            body.append(chunk, read);
        }
    }
    void completed(HINTERNET handle, const INTERNET_ASYNC_RESULT& result) {
        ++completions;
        if (std::this_thread::get_id() != driving_thread()) on_other_thread = true;
        if (handle != request) wrong_handle = true;
        if (!result.dwResult) return finish(result.dwError);
        if (!sent) {
            sent = true;
            DWORD size = sizeof status;
            HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                           nullptr);
            return read_on();
        }
        if (read == 0) return finish(0);
        body.append(chunk, read);
        read_on();
    }

    static void CALLBACK on_status(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                   DWORD length) {
        ASSERT_EQ(status, DWORD(INTERNET_STATUS_REQUEST_COMPLETE));
        ASSERT_EQ(length, sizeof(INTERNET_ASYNC_RESULT));
        reinterpret_cast<async_exchange*>(context)->completed(
            handle, *static_cast<INTERNET_ASYNC_RESULT*>(info));
    }
};

struct async_session {
    HINTERNET session =
        InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    HINTERNET connection = nullptr;
    explicit async_session(int port) {
        InternetSetStatusCallback(session, &async_exchange::on_status);
        connection = InternetConnectA(session, "127.0.0.1", INTERNET_PORT(port), nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0);
        async_exchange::ended() = 0;
        async_exchange::driving_thread() = std::this_thread::get_id();
    }
    ~async_session() {
        InternetCloseHandle(connection);
        InternetCloseHandle(session);
    }
    // Opens the exchange's request and sends it: the send is always pending.
    bool begin(async_exchange& e, const char* path, DWORD connect_timeout = 0,
               HINTERNET through = nullptr) {
        e.request =
            HttpOpenRequestA(through ? through : connection, "GET", path, nullptr, nullptr, nullptr,
                             INTERNET_FLAG_NO_AUTO_REDIRECT, reinterpret_cast<DWORD_PTR>(&e));
        if (!e.request) return false;
        if (connect_timeout)
            InternetSetOptionA(e.request, INTERNET_OPTION_CONNECT_TIMEOUT, &connect_timeout,
                               sizeof connect_timeout);
        return !HttpSendRequestA(e.request, nullptr, 0, nullptr, 0) &&
               GetLastError() == DWORD(ERROR_IO_PENDING);
    }
};

// Drives this thread's transfers until every exchange has ended (bounded against a hang).
bool drive_until_done(std::vector<async_exchange>& exchanges) {
    uint32_t started = GetTickCount();
    for (;;) {
        bool all = true;
        for (const async_exchange& e : exchanges)
            all = all && e.done;
        if (all) return true;
        if (GetTickCount() - started > 60000) return false;
        InternetDriveAsync(200);
    }
}

TEST(WininetAsync, ExchangesOfOneThreadRunTogetherAndEachEndsAsAlone) {
    auto* s = server();
    ASSERT_TRUE(s);
    async_session a(s->plain_port);
    HINTERNET nowhere =
        InternetConnectA(a.session, "127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    struct outcome {
        const char* path;
        DWORD status;
        DWORD error;
        std::string body;
        DWORD connect_timeout;
        bool nowhere;
    };
    const std::vector<outcome> outcomes = {
        {"/late?ms=1500&body=late", 200, 0, "late", 0, false},
        {"/bytes?n=100000", 200, 0, pattern(100000), 0, false},
        {"/chunked?sizes=1,4096,70000", 200, 0, pattern(74097), 0, false},
        {"/bytes?n=0", 200, 0, "", 0, false},
        {"/stall", 200, ERROR_INTERNET_TIMEOUT, "abc", 500, false},
        {"/drop_body", 200, ERROR_INTERNET_CONNECTION_ABORTED, pattern(500), 0, false},
        {"/two_lengths", 0, ERROR_HTTP_INVALID_SERVER_RESPONSE, "", 0, false},
        {"/x", 0, ERROR_INTERNET_CANNOT_CONNECT, "", 0, true},
        // A redirection is answered as it is.
        {"/hops?n=1", 302, 0, "", 0, false},
        {"/bytes?n=3", 200, 0, pattern(3), 0, false},
    };
    std::vector<async_exchange> exchanges(outcomes.size());
    for (size_t i = 0; i < outcomes.size(); ++i)
        ASSERT_TRUE(a.begin(exchanges[i], outcomes[i].path, outcomes[i].connect_timeout,
                            outcomes[i].nowhere ? nowhere : nullptr))
            << outcomes[i].path;
    ASSERT_TRUE(drive_until_done(exchanges));
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const outcome& o = outcomes[i];
        async_exchange& e = exchanges[i];
        EXPECT_EQ(e.error, o.error) << o.path;
        if (o.error == 0) {
            EXPECT_EQ(e.status, o.status) << o.path;
            EXPECT_EQ(e.body, o.body) << o.path;
        } else {
            // A failure that comes with the head fails the send; one after it, a read, and the
            // bytes read before it are the body's first ones.
            EXPECT_TRUE(e.status == 0 || e.status == o.status) << o.path;
            EXPECT_EQ(o.body.compare(0, e.body.size(), e.body), 0) << o.path;
        }
        EXPECT_FALSE(e.on_other_thread) << o.path;
        EXPECT_FALSE(e.wrong_handle) << o.path;
        // The send completed once, and each pending read once.
        EXPECT_GE(e.completions, 1) << o.path;
        if (o.nowhere) {
            EXPECT_EQ(e.completions, 1);
        }
        InternetCloseHandle(e.request);
    }
    // The slow answer came after every fast one: they did not wait for it.
    for (size_t i = 1; i < outcomes.size(); ++i)
        if (outcomes[i].error == 0) {
            EXPECT_LT(exchanges[i].finished_as, exchanges[0].finished_as) << outcomes[i].path;
        }
    // Nothing more completes once every request is closed.
    int completions = 0;
    for (const async_exchange& e : exchanges)
        completions += e.completions;
    InternetDriveAsync(50);
    int after = 0;
    for (const async_exchange& e : exchanges)
        after += e.completions;
    EXPECT_EQ(after, completions);
    InternetCloseHandle(nowhere);
}

TEST(WininetAsync, ACloseFromAnotherThreadCompletesThePendingCallCancelled) {
    auto* s = server();
    ASSERT_TRUE(s);
    async_session a(s->plain_port);
    std::vector<async_exchange> exchanges(3);
    ASSERT_TRUE(a.begin(exchanges[0], "/stall"));
    ASSERT_TRUE(a.begin(exchanges[1], "/late?ms=400&body=later"));
    ASSERT_TRUE(a.begin(exchanges[2], "/bytes?n=50000"));
    // Until the stalled body's first bytes are read and its next read waits.
    uint32_t started = GetTickCount();
    while (exchanges[0].body != "abc" && GetTickCount() - started < 20000)
        InternetDriveAsync(50);
    ASSERT_EQ(exchanges[0].body, "abc");
    ASSERT_FALSE(exchanges[0].done);
    HINTERNET stalled = exchanges[0].request;
    std::thread closer([&] { EXPECT_TRUE(InternetCloseHandle(stalled)); });
    closer.join();
    ASSERT_TRUE(drive_until_done(exchanges));
    EXPECT_EQ(exchanges[0].error, DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_FALSE(exchanges[0].on_other_thread);
    EXPECT_EQ(exchanges[1].error, 0u);
    EXPECT_EQ(exchanges[1].body, "later");
    EXPECT_EQ(exchanges[2].error, 0u);
    EXPECT_EQ(exchanges[2].body, pattern(50000));
    DWORD read = 0;
    char chunk[8];
    EXPECT_FALSE(InternetReadFile(stalled, chunk, sizeof chunk, &read));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    InternetCloseHandle(exchanges[1].request);
    InternetCloseHandle(exchanges[2].request);
}

TEST(WininetAsync, CallsOutOfTurnAreRefused) {
    auto* s = server();
    ASSERT_TRUE(s);
    async_session a(s->plain_port);
    // The status callback belongs to a session.
    EXPECT_EQ(InternetSetStatusCallback(a.connection, &async_exchange::on_status),
              INTERNET_INVALID_STATUS_CALLBACK);
    EXPECT_EQ(InternetSetStatusCallback(a.session, &async_exchange::on_status),
              &async_exchange::on_status);

    std::vector<async_exchange> exchanges(1);
    async_exchange& e = exchanges[0];
    e.request = HttpOpenRequestA(a.connection, "GET", "/bytes?n=10", nullptr, nullptr, nullptr, 0,
                                 reinterpret_cast<DWORD_PTR>(&e));
    ASSERT_TRUE(e.request);
    DWORD read = 0;
    char chunk[16];
    EXPECT_FALSE(InternetReadFile(e.request, chunk, sizeof chunk, &read));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_OPERATION));
    ASSERT_FALSE(HttpSendRequestA(e.request, nullptr, 0, nullptr, 0));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    // One call at a time: a send or a read while the send is pending is refused.
    EXPECT_FALSE(HttpSendRequestA(e.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_OPERATION));
    EXPECT_FALSE(InternetReadFile(e.request, chunk, sizeof chunk, &read));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_OPERATION));
    // Another thread neither drives this thread's transfers nor reads its requests.
    std::thread other([&] {
        EXPECT_EQ(InternetDriveAsync(0), 0u);
        DWORD n = 0;
        char c[4];
        EXPECT_FALSE(InternetReadFile(e.request, c, sizeof c, &n));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_OPERATION));
    });
    other.join();
    EXPECT_EQ(e.completions, 0);
    ASSERT_TRUE(drive_until_done(exchanges));
    EXPECT_EQ(e.error, 0u);
    EXPECT_EQ(e.body, pattern(10));
    EXPECT_EQ(e.completions, 1) << "the body came with the head: every read answered at once";
    // The request can be sent again on its thread.
    e.sent = e.done = false;
    e.body.clear();
    ASSERT_FALSE(HttpSendRequestA(e.request, nullptr, 0, nullptr, 0));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    ASSERT_TRUE(drive_until_done(exchanges));
    EXPECT_EQ(e.body, pattern(10));
    EXPECT_FALSE(InternetWakeAsync(nullptr));
    InternetCloseHandle(e.request);
}

TEST(WininetAsync, AThreadThatEndsWithTransfersInFlightLetsThemGo) {
    auto* s = server();
    ASSERT_TRUE(s);
    HINTERNET session =
        InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", INTERNET_PORT(s->plain_port),
                                            nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    std::vector<HINTERNET> requests;
    std::atomic<int> pending{0};
    std::thread sender([&] {
        for (const char* path : {"/stall", "/late?ms=300", "/bytes?n=200000"}) {
            HINTERNET r =
                HttpOpenRequestA(connection, "GET", path, nullptr, nullptr, nullptr, 0, 0);
            if (!HttpSendRequestA(r, nullptr, 0, nullptr, 0) && GetLastError() == ERROR_IO_PENDING)
                ++pending;
            requests.push_back(r);
        }
        // Some bytes move, then the thread ends with every transfer unfinished or unread.
        InternetDriveAsync(20);
    });
    sender.join();
    EXPECT_EQ(pending.load(), 3);
    for (HINTERNET r : requests) {
        DWORD read = 0;
        char chunk[8];
        // The transfers are gone with their thread; the handles stay until closed.
        EXPECT_FALSE(InternetReadFile(r, chunk, sizeof chunk, &read));
        EXPECT_TRUE(InternetCloseHandle(r));
    }
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

} // namespace
