// The platform's Internet functions directly: a plain exchange with its header queries and
// reads, a large body read in pieces of several sizes, handle checks, refused header text, and a
// close from another thread that cancels a blocked read and frees the handle only after the read
// has returned.
#include "tests/support/http_server.h"

#include "platform/kernel32/kernel32.h"
#include "platform/net/wininet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using test_net::server;

struct exchange {
    HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    exchange(int port, const char* path, const char* verb = "GET") {
        connection = InternetConnectA(session, "127.0.0.1", INTERNET_PORT(port), nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0);
        request = HttpOpenRequestA(connection, verb, path, nullptr, nullptr, nullptr,
                                   INTERNET_FLAG_NO_AUTO_REDIRECT, 0);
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
