// The platform's Internet functions directly: a plain exchange with its header queries and
// reads, a large body read in pieces of several sizes, handle checks (stale ones too), refused
// header text, a
// close from another thread that cancels a blocked read and frees the handle only after the read
// has returned, several threads' exchanges at once (plain and secure, with connections the
// server drops), a request begun on one thread and finished on another, and a thread's
// transfers one after another carrying nothing of the one before, and a body writer that takes
// the body's bytes in place of the reads' buffers.
#include "tests/support/http_server.h"

#include "platform/host/host_internet.h"
#include "platform/kernel32/kernel32.h"
#include "platform/net/wininet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_net::server;

struct exchange {
    HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    exchange(int port, const char* path, const char* verb = "GET", DWORD flags = 0,
             const char* host = "127.0.0.1") {
        connection = InternetConnectA(session, host, INTERNET_PORT(port), nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0);
        request = HttpOpenRequestA(connection, verb, path, nullptr, nullptr, nullptr,
                                   INTERNET_FLAG_NO_AUTO_REDIRECT | flags, 0);
    }
    ~exchange() {
        if (request) InternetCloseHandle(request);
        if (connection) InternetCloseHandle(connection);
        InternetCloseHandle(session);
    }
};

TEST(Wininet, SendQueryAndRead) {
    auto* s = server();
    ASSERT_TRUE(s);
    exchange e(s->plain_port, "/bytes?n=10000&type=image/png");
    ASSERT_TRUE(e.request);
    ASSERT_TRUE(HttpSendRequestA(e.request, "X-A: 1\r\nX-B: 2", DWORD(-1), nullptr, 0));
    DWORD status = 0, size = sizeof status;
    ASSERT_TRUE(HttpQueryInfoA(e.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                               &size, nullptr));
    EXPECT_EQ(status, 200u);
    char text[4];
    DWORD length = sizeof text;
    EXPECT_FALSE(HttpQueryInfoA(e.request, HTTP_QUERY_CONTENT_TYPE, text, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length, 10u);
    char type[32];
    length = sizeof type;
    ASSERT_TRUE(HttpQueryInfoA(e.request, HTTP_QUERY_CONTENT_TYPE, type, &length, nullptr));
    EXPECT_STREQ(type, "image/png");
    length = sizeof type;
    EXPECT_FALSE(HttpQueryInfoA(e.request, HTTP_QUERY_LOCATION, type, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_NOT_FOUND));

    std::string body;
    char chunk[333];
    DWORD read = 0;
    while (InternetReadFile(e.request, chunk, sizeof chunk, &read) && read)
        body.append(chunk, read);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(body.size(), 10000u);
    for (size_t i = 0; i < body.size(); ++i)
        ASSERT_EQ(uint8_t(body[i]), i % 251) << i;
}

// A body past what is buffered ahead of the reader (the transfer pauses and goes on), read in
// pieces smaller and larger than the transfer's own, comes whole and in order, however its
// bytes reach the reader's buffer.
TEST(Wininet, ALargeBodyReadInPiecesOfAnySize) {
    auto* s = server();
    ASSERT_TRUE(s);
    constexpr size_t body_size = 1 << 20;
    for (DWORD piece : {DWORD(7), DWORD(4096), DWORD(16384), DWORD(300000)}) {
        exchange e(s->plain_port, "/bytes?n=1048576");
        ASSERT_TRUE(e.request);
        ASSERT_TRUE(HttpSendRequestA(e.request, nullptr, 0, nullptr, 0)) << piece;
        std::string body;
        std::string chunk(piece, '\0');
        DWORD read = 0;
        while (InternetReadFile(e.request, chunk.data(), piece, &read) && read) {
            ASSERT_LE(read, piece);
            body.append(chunk.data(), read);
        }
        EXPECT_EQ(read, 0u) << piece;
        ASSERT_EQ(body.size(), body_size) << piece;
        for (size_t i = 0; i < body.size(); ++i)
            ASSERT_EQ(uint8_t(body[i]), i % 251) << piece << " at " << i;
    }
}

// The body of a sent request, read to its end; false (with the error) when a read fails.
bool read_body(HINTERNET request, std::string& body, DWORD& error) {
    char chunk[20000];
    DWORD read = 0;
    for (;;) {
        if (!InternetReadFile(request, chunk, sizeof chunk, &read)) {
            error = GetLastError();
            return false;
        }
        if (read == 0) return true;
        body.append(chunk, read);
    }
}

bool is_pattern(const std::string& body, size_t size) {
    if (body.size() != size) return false;
    for (size_t i = 0; i < size; ++i)
        if (uint8_t(body[i]) != i % 251) return false;
    return true;
}

// Each thread runs its exchanges one after another while the others run theirs: every body
// arrives whole and in order, a secure exchange between plain ones changes nothing for them, and
// a connection the server dropped mid-body is not used again.
TEST(Wininet, SeveralThreadsExchangeAtOnce) {
    auto* s = server();
    ASSERT_TRUE(s);
    host_set_certificate_authority_file(s->ca_file);
    struct step {
        const char* path;
        bool secure;
        size_t size; // the body's
        // 0: the body arrives whole; else the error of the send or a read (a body cut short
        // may fail the send when its end comes with its head).
        DWORD error;
    };
    const std::vector<step> steps = {
        {"/bytes?n=16384", false, 16384, 0},
        {"/bytes?n=0", false, 0, 0},
        {"/drop_body", false, 500, DWORD(ERROR_INTERNET_CONNECTION_ABORTED)},
        {"/bytes?n=300000", false, 300000, 0},
        {"/bytes?n=1000", true, 1000, 0},
        {"/bytes?n=7", false, 7, 0},
        {"/bytes?n=16384", false, 16384, 0},
    };
    constexpr int thread_count = 6;
    constexpr int rounds = 3;
    std::vector<std::string> faults(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round)
                for (size_t i = 0; i < steps.size(); ++i) {
                    // Each thread starts at another step, so different steps overlap.
                    const step& st = steps[(i + size_t(t)) % steps.size()];
                    exchange e(st.secure ? s->tls_port : s->plain_port, st.path, "GET",
                               st.secure ? DWORD(INTERNET_FLAG_SECURE) : 0,
                               st.secure ? "localhost" : "127.0.0.1");
                    std::string where = std::string(st.path) + " on thread " + std::to_string(t);
                    if (!e.request) {
                        faults[t] += "not opened: " + where + "; ";
                        continue;
                    }
                    std::string body;
                    DWORD error = 0;
                    bool whole = false;
                    if (HttpSendRequestA(e.request, nullptr, 0, nullptr, 0))
                        whole = read_body(e.request, body, error);
                    else
                        error = GetLastError();
                    if (st.error ? whole || error != st.error
                                 : !whole || !is_pattern(body, st.size))
                        faults[t] += "wrong body (" + std::to_string(body.size()) + " bytes, " +
                                     std::to_string(error) + "): " + where + "; ";
                }
        });
    for (std::thread& t : threads)
        t.join();
    host_set_certificate_authority_file("");
    for (int t = 0; t < thread_count; ++t)
        EXPECT_EQ(faults[t], "") << t;
}

// A request sent on one thread is read and closed on another; both threads' next exchanges
// work, and so do those of a thread that has ended after its own.
TEST(Wininet, ARequestMovesBetweenThreads) {
    auto* s = server();
    ASSERT_TRUE(s);
    auto fetch = [&](size_t size) {
        exchange e(s->plain_port, ("/bytes?n=" + std::to_string(size)).c_str());
        std::string body;
        DWORD error = 0;
        return e.request && HttpSendRequestA(e.request, nullptr, 0, nullptr, 0) &&
               read_body(e.request, body, error) && is_pattern(body, size);
    };
    for (int round = 0; round < 3; ++round) {
        auto* e = new exchange(s->plain_port, "/bytes?n=70000");
        ASSERT_TRUE(e->request);
        std::thread sender(
            [&] { EXPECT_TRUE(HttpSendRequestA(e->request, nullptr, 0, nullptr, 0)); });
        sender.join();
        bool read_whole = false;
        std::thread reader([&] {
            std::string body;
            DWORD error = 0;
            read_whole = read_body(e->request, body, error) && is_pattern(body, 70000);
            delete e;
            // This thread's next exchange, after the moved request has ended here.
            EXPECT_TRUE(fetch(5000));
        });
        reader.join();
        EXPECT_TRUE(read_whole) << round;
        EXPECT_TRUE(fetch(123)) << round;
    }
    std::thread([&] { EXPECT_TRUE(fetch(10)); }).join();
    EXPECT_TRUE(fetch(20));
}

// A thread's transfers one after another (and a request sent twice) carry nothing of the one
// before: not its verb, body, headers, referrer or credentials, whatever the verbs.
TEST(Wininet, ATransferCarriesNothingOfTheOneBefore) {
    auto* s = server();
    ASSERT_TRUE(s);
    HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    auto echo = [&](const char* user, const char* verb, const char* referrer, const char* headers,
                    const char* body, int sends) {
        HINTERNET c = InternetConnectA(session, "127.0.0.1", INTERNET_PORT(s->plain_port), user,
                                       user ? "secret" : nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        HINTERNET q = HttpOpenRequestA(c, verb, "/echo", nullptr, referrer, nullptr,
                                       INTERNET_FLAG_NO_AUTO_REDIRECT, 0);
        std::string text;
        for (int i = 0; i < sends && q; ++i) {
            text.clear();
            DWORD error = 0;
            if (!HttpSendRequestA(q, headers, headers ? DWORD(-1) : 0, const_cast<char*>(body),
                                  body ? DWORD(strlen(body)) : 0) ||
                !read_body(q, text, error))
                text = "failed";
        }
        if (q) InternetCloseHandle(q);
        InternetCloseHandle(c);
        return text; // the request's head, then its body
    };
    for (int round = 0; round < 2; ++round) {
        std::string full = echo("someone", "PUT", "http://a.invalid/", "X-Extra: 1", "the body", 2);
        EXPECT_EQ(full.rfind("PUT /echo ", 0), 0u) << full;
        EXPECT_NE(full.find("X-Extra: 1"), std::string::npos) << full;
        EXPECT_NE(full.find("Authorization: Basic"), std::string::npos) << full;
        EXPECT_NE(full.find("Referer: http://a.invalid/"), std::string::npos) << full;
        EXPECT_EQ(full.substr(full.size() - 8), "the body") << full;

        std::string plain = echo(nullptr, "GET", nullptr, nullptr, nullptr, 1);
        EXPECT_EQ(plain.rfind("GET /echo ", 0), 0u) << plain;
        for (const char* gone :
             {"X-Extra", "Authorization", "Referer", "Content-Length", "the body"})
            EXPECT_EQ(plain.find(gone), std::string::npos) << gone << " in " << plain;

        // A POST's body goes with it only: a DELETE without a body after it sends none.
        std::string posted = echo(nullptr, "POST", nullptr, nullptr, "a=1", 1);
        EXPECT_EQ(posted.rfind("POST /echo ", 0), 0u) << posted;
        EXPECT_EQ(posted.size() - posted.rfind("\r\n\r\na=1"), 7u) << posted;
        std::string deleted = echo(nullptr, "DELETE", nullptr, nullptr, nullptr, 1);
        EXPECT_EQ(deleted.rfind("DELETE /echo ", 0), 0u) << deleted;
        for (const char* gone : {"Content-Length", "Content-Type", "a=1"})
            EXPECT_EQ(deleted.find(gone), std::string::npos) << gone << " in " << deleted;
    }
    InternetCloseHandle(session);
}

TEST(Wininet, BadHandlesAndHeaders) {
    auto* s = server();
    ASSERT_TRUE(s);
    EXPECT_FALSE(InternetCloseHandle(reinterpret_cast<HINTERNET>(0x1234)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    exchange e(s->plain_port, "/echo");
    // A request handle is no connection.
    EXPECT_EQ(HttpOpenRequestA(e.request, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    // A lone line feed would start a header of its own.
    EXPECT_FALSE(HttpSendRequestA(e.request, "X-A: 1\nX-B: 2", DWORD(-1), nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(
        HttpOpenRequestA(e.connection, "GET", "/a b\r\nX: y", nullptr, nullptr, nullptr, 0, 0),
        nullptr);
    // A closed handle stays dead when the table uses its room again for a new object.
    auto connect = [&] {
        return InternetConnectA(e.session, "127.0.0.1", INTERNET_PORT(s->plain_port), nullptr,
                                nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    };
    HINTERNET closed = connect();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(InternetCloseHandle(closed));
    std::vector<HINTERNET> later;
    for (int i = 0; i < 4; ++i)
        later.push_back(connect());
    for (HINTERNET h : later)
        EXPECT_NE(h, closed);
    EXPECT_EQ(HttpOpenRequestA(closed, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(InternetCloseHandle(closed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    for (HINTERNET h : later)
        EXPECT_TRUE(InternetCloseHandle(h));
}

// A body writer set on a request takes every body byte, those that came with the head too,
// whole and in order; the reads fill no buffer and tell only what the writer took in them.
// A writer that refuses ends the transfer with a failed call, and a writer cannot be set once
// a transfer has begun, nor on a handle that is no request.
struct kept_writes {
    std::string bytes;
    size_t refuse_past = SIZE_MAX;
    int calls = 0;
    static BOOL write(LPVOID context, LPCVOID data, DWORD length) {
        auto& k = *static_cast<kept_writes*>(context);
        ++k.calls;
        if (k.bytes.size() + length > k.refuse_past) return FALSE;
        k.bytes.append(static_cast<const char*>(data), length);
        return TRUE;
    }
};

TEST(Wininet, ABodyWriterTakesEveryByteOnce) {
    auto* s = server();
    ASSERT_TRUE(s);
    struct body_case {
        const char* path;
        size_t size;
    };
    const body_case cases[] = {
        {"/bytes?n=0", 0},
        {"/bytes?n=10000", 10000},
        {"/bytes?n=1048576", 1 << 20},
        {"/chunked?sizes=1,300,70000", 70301},
    };
    for (const body_case& c : cases) {
        exchange e(s->plain_port, c.path);
        ASSERT_TRUE(e.request);
        kept_writes kept;
        INTERNET_BODY_WRITER writer{&kept_writes::write, &kept};
        ASSERT_TRUE(
            InternetSetOptionA(e.request, INTERNET_OPTION_BODY_WRITER, &writer, sizeof writer));
        ASSERT_TRUE(HttpSendRequestA(e.request, nullptr, 0, nullptr, 0)) << c.path;
        size_t told = 0;
        DWORD read = 0;
        while (InternetReadFile(e.request, nullptr, 0, &read) && read)
            told += read;
        EXPECT_EQ(read, 0u) << c.path;
        EXPECT_LE(told, kept.bytes.size()) << c.path;
        EXPECT_EQ(kept.bytes.size(), c.size) << c.path;
        EXPECT_TRUE(is_pattern(kept.bytes, c.size)) << c.path;
        EXPECT_FALSE(
            InternetSetOptionA(e.request, INTERNET_OPTION_BODY_WRITER, &writer, sizeof writer));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_OPERATION));
    }

    exchange refused(s->plain_port, "/bytes?n=1048576");
    kept_writes kept;
    kept.refuse_past = 100000;
    INTERNET_BODY_WRITER writer{&kept_writes::write, &kept};
    EXPECT_FALSE(InternetSetOptionA(refused.connection, INTERNET_OPTION_BODY_WRITER, &writer,
                                    sizeof writer));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    ASSERT_TRUE(
        InternetSetOptionA(refused.request, INTERNET_OPTION_BODY_WRITER, &writer, sizeof writer));
    // The bytes past the limit may come with the head, or at a later read.
    std::string ignored;
    DWORD error = 0;
    if (!HttpSendRequestA(refused.request, nullptr, 0, nullptr, 0))
        error = GetLastError();
    else
        EXPECT_FALSE(read_body(refused.request, ignored, error));
    EXPECT_EQ(error, DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_LE(kept.bytes.size(), 100000u);
    // The refused write was the last one the writer was given.
    int calls = kept.calls;
    DWORD read = 0;
    EXPECT_FALSE(InternetReadFile(refused.request, nullptr, 0, &read));
    EXPECT_EQ(kept.calls, calls);
}

TEST(Wininet, ACloseFromAnotherThreadCancelsTheRead) {
    auto* s = server();
    ASSERT_TRUE(s);
    exchange e(s->plain_port, "/stall");
    ASSERT_TRUE(HttpSendRequestA(e.request, nullptr, 0, nullptr, 0));
    char chunk[16];
    DWORD read = 0;
    ASSERT_TRUE(InternetReadFile(e.request, chunk, sizeof chunk, &read));
    EXPECT_EQ(std::string(chunk, read), "abc");
    std::atomic<bool> reading{false};
    std::thread closer([&] {
        while (!reading.load())
            Sleep(1);
        Sleep(50);
        EXPECT_TRUE(InternetCloseHandle(e.request));
    });
    reading = true;
    BOOL ok = InternetReadFile(e.request, chunk, sizeof chunk, &read);
    DWORD error = GetLastError();
    closer.join();
    EXPECT_FALSE(ok);
    // Cancelled while blocked; invalid if the close came before the read began.
    EXPECT_TRUE(error == DWORD(ERROR_INTERNET_OPERATION_CANCELLED) ||
                error == DWORD(ERROR_INVALID_HANDLE))
        << error;
    // The handle is gone now.
    EXPECT_FALSE(InternetReadFile(e.request, chunk, sizeof chunk, &read));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    e.request = nullptr;
}

} // namespace

// A preconfigured session takes the proxy the system names when it opens: a request to another
// host goes through it, one to a loopback address never does, and a session opened with no proxy
// named goes direct.
TEST(Wininet, APreconfiguredSessionTakesTheSystemsProxyWhenItOpens) {
    auto* s = server();
    ASSERT_TRUE(s);
    const char* saved = getenv("http_proxy");
    std::string kept = saved ? saved : "";
    struct proxy_case {
        bool proxy_named;
        const char* host;
        int port;
        DWORD error; // 0: the echo of the request line came back
        const char* request_line;
    };
    const proxy_case cases[] = {
        {true, "proxied.invalid", 80, 0, "GET http://proxied.invalid/echo HTTP/1.1"},
        {true, "127.0.0.1", 1, ERROR_INTERNET_CANNOT_CONNECT, ""},
        {false, "proxied.invalid", 80, ERROR_INTERNET_NAME_NOT_RESOLVED, ""},
    };
    for (const proxy_case& c : cases) {
        if (c.proxy_named)
            setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(s->plain_port)).c_str(), 1);
        else
            unsetenv("http_proxy");
        HINTERNET session =
            InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        // What the session found stays when the system's settings change.
        unsetenv("http_proxy");
        HINTERNET connection = InternetConnectA(session, c.host, INTERNET_PORT(c.port), nullptr,
                                                nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        HINTERNET request = HttpOpenRequestA(connection, "GET", "/echo", nullptr, nullptr, nullptr,
                                             INTERNET_FLAG_NO_AUTO_REDIRECT, 0);
        BOOL sent = HttpSendRequestA(request, nullptr, 0, nullptr, 0);
        if (c.error) {
            EXPECT_FALSE(sent) << c.host;
            EXPECT_EQ(GetLastError(), c.error) << c.host;
        } else {
            ASSERT_TRUE(sent) << c.host;
            std::string body;
            char chunk[512];
            DWORD read = 0;
            while (InternetReadFile(request, chunk, sizeof chunk, &read) && read)
                body.append(chunk, read);
            EXPECT_EQ(body.substr(0, strlen(c.request_line)), c.request_line);
        }
        InternetCloseHandle(request);
        InternetCloseHandle(connection);
        InternetCloseHandle(session);
    }
    if (saved) setenv("http_proxy", kept.c_str(), 1);
}
