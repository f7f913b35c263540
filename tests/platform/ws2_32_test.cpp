// Windows Sockets over the system's sockets: error numbers and their texts, address forms,
// name resolution of the loopback host, and the refusals of what is not provided.
#include "platform/net/ws2_32.h"

#include "platform/kernel32/kernel32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Each TEST_F starts after a successful startup: a failed ASSERT in SetUp makes googletest skip
// the test body, so no lookup or socket call runs on a library that did not start.
class Ws2_32 : public ::testing::Test {
protected:
    void SetUp() override {
        ws2_32::WSADATA data;
        ASSERT_EQ(ws2_32::WSAStartup(0x0202, &data), 0);
        EXPECT_EQ(data.wVersion, 0x0202);
    }
};

// The low byte of the request is the major version and the high byte the minor, so 0x0001 asks for
// 1.0 and 0x0101 for 1.1. The error is the return value itself, not read through WSAGetLastError.
TEST_F(Ws2_32, StartupRefusesVersionsBelowOneOne) {
    ws2_32::WSADATA data;
    EXPECT_EQ(ws2_32::WSAStartup(0x0001, &data), ws2_32::WSAVERNOTSUPPORTED);
    EXPECT_EQ(ws2_32::WSAStartup(0x0101, &data), 0);
}

// The records keep their sizes in the 64-bit Windows ABI.
TEST(Ws2_32Records, HaveTheirWindowsSizes) {
    EXPECT_EQ(sizeof(ws2_32::in_addr), 4u);
    EXPECT_EQ(sizeof(ws2_32::sockaddr), 16u);
    EXPECT_EQ(sizeof(ws2_32::sockaddr_in), 16u);
    EXPECT_EQ(sizeof(ws2_32::hostent), 32u);
    // A 4-byte count, 4 bytes of padding and 64 handles of 8 bytes: 8 + 512 = 520.
    EXPECT_EQ(sizeof(ws2_32::fd_set), 520u);
    EXPECT_EQ(sizeof(ws2_32::timeval), 8u);
    // The fields end at byte 402; the pointer among them aligns the record to 8, which rounds it
    // up to 408.
    EXPECT_EQ(sizeof(ws2_32::WSADATA), 408u);
}

// The mapping is many-to-one: EPIPE and ECONNRESET both give 10054, so a number cannot be turned
// back into one system error.
TEST_F(Ws2_32, SystemErrorsBecomeWindowsSocketsNumbers) {
    const struct {
        int system_error;
        int error;
    } rows[] = {
        {ECONNREFUSED, 10061}, {EINTR, 10004},    {ETIMEDOUT, 10060},  {ECONNRESET, 10054},
        {EPIPE, 10054},        {ENOTCONN, 10057}, {EADDRINUSE, 10048}, {EHOSTUNREACH, 10065},
        {ENOTSOCK, 10038},     {EINVAL, 10022},   {ENOTTY, 10107}, // no counterpart
    };
    for (const auto& row : rows)
        EXPECT_EQ(ws2_32::error_from_errno(row.system_error), row.error) << row.system_error;
}

TEST_F(Ws2_32, FormatMessageGivesTheTextsOfSystemCodes) {
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const struct {
        DWORD code;
        // Most expected texts come from strerror at run time, so they follow the C library in use.
        // 11001 is a resolver error without an errno value, hence its literal text.
        std::string text;
    } rows[] = {
        {10061, std::strerror(ECONNREFUSED)},
        {10054, std::strerror(ECONNRESET)},
        {11001, "Unknown host"},
        {ERROR_FILE_NOT_FOUND, std::strerror(ENOENT)},
        {ERROR_SUCCESS, "The operation completed successfully."},
    };
    for (const auto& row : rows) {
        char text[256];
        DWORD length = FormatMessageA(flags, nullptr, row.code, 0, text, sizeof text, nullptr);
        EXPECT_EQ(std::string(text, length), row.text) << row.code;
        // The returned length leaves out the terminator, which must still be written right after
        // the text.
        EXPECT_EQ(text[length], '\0');
    }

    char text[8];
    // Clears the thread's last error, so the code read below must come from the failing call.
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(flags, nullptr, 12345, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
    // A known code whose text does not fit in 8 bytes returns 0 and reports the buffer, not a
    // shortened text.
    EXPECT_EQ(FormatMessageA(flags, nullptr, 10061, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_STRING, "x", 0, 0, text, sizeof text, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Ws2_32, DottedAddresses) {
    const struct {
        const char* text;
        ws2_32::u_long address; // in this machine's order
    } rows[] = {
        {"127.0.0.1", 0x7F000001},          {"10.1.2.3", 0x0A010203},
        {"255.255.255.254", 0xFFFFFFFE},    {"127.1", 0x7F000001}, // the short forms
        {"0x7f.0.0.1", 0x7F000001},                                // and hexadecimal parts
        {"256.0.0.1", ws2_32::INADDR_NONE}, {"1.2.3.4.5", ws2_32::INADDR_NONE},
        {"localhost", ws2_32::INADDR_NONE}, {"", ws2_32::INADDR_NONE},
    };
    for (const auto& row : rows) {
        ws2_32::u_long got = ws2_32::inet_addr(row.text);
        EXPECT_EQ(got == ws2_32::INADDR_NONE ? got : ws2_32::ntohl(got), row.address) << row.text;
    }
    EXPECT_EQ(ws2_32::inet_addr(nullptr), ws2_32::INADDR_NONE);

    // The bytes C0, A8, 0A, 01 are 192, 168, 10, 1; htonl puts C0 first in memory, where inet_ntoa
    // expects it.
    ws2_32::in_addr address{ws2_32::htonl(0xC0A80A01)};
    EXPECT_STREQ(ws2_32::inet_ntoa(address), "192.168.10.1");
    // Holds on a little-endian machine, where the two bytes trade places.
    EXPECT_EQ(ws2_32::htons(0x1234), ws2_32::u_short(0x3412));
}

TEST_F(Ws2_32, ResolvesTheLoopbackHost) {
    for (const char* name : {"localhost", "127.0.0.1"}) {
        ws2_32::hostent* host = ws2_32::gethostbyname(name);
        ASSERT_NE(host, nullptr) << name;
        EXPECT_EQ(host->h_addrtype, ws2_32::AF_INET);
        EXPECT_EQ(host->h_length, 4);
        ASSERT_NE(host->h_addr_list[0], nullptr);
        ws2_32::in_addr first;
        // The list holds plain char pointers to 4 bytes in network order; copying avoids assuming
        // their alignment.
        std::memcpy(&first, host->h_addr_list[0], 4);
        EXPECT_STREQ(ws2_32::inet_ntoa(first), "127.0.0.1");
        EXPECT_EQ(host->h_aliases[0], nullptr);
    }
    EXPECT_EQ(ws2_32::gethostbyname(""), nullptr);
    EXPECT_EQ(ws2_32::WSAGetLastError(), ws2_32::WSAHOST_NOT_FOUND);
}

TEST_F(Ws2_32, RefusesWhatIsNotProvided) {
    EXPECT_EQ(ws2_32::socket(23, ws2_32::SOCK_STREAM, 0), ws2_32::INVALID_SOCKET); // AF_INET6
    EXPECT_EQ(ws2_32::WSAGetLastError(), ws2_32::WSAEAFNOSUPPORT);

    ws2_32::SOCKET s = ws2_32::socket(ws2_32::AF_INET, ws2_32::SOCK_STREAM, 0);
    ASSERT_NE(s, ws2_32::INVALID_SOCKET);
    const int on = 1;
    EXPECT_EQ(ws2_32::setsockopt(s, ws2_32::IPPROTO_TCP, ws2_32::TCP_NODELAY,
                                 reinterpret_cast<const char*>(&on), sizeof on),
              0);
    const int reuse_address = 4;
    EXPECT_EQ(ws2_32::setsockopt(s, ws2_32::SOL_SOCKET, reuse_address,
                                 reinterpret_cast<const char*>(&on), sizeof on),
              ws2_32::SOCKET_ERROR);
    EXPECT_EQ(ws2_32::WSAGetLastError(), ws2_32::WSAENOPROTOOPT);

    // A wait on no socket at all is an error, not a sleep.
    ws2_32::fd_set none{};
    // With a zero timeout, a select that accepted the empty set would return at once instead of
    // hanging the test.
    ws2_32::timeval wait{0, 0};
    EXPECT_EQ(ws2_32::select(0, &none, nullptr, nullptr, &wait), ws2_32::SOCKET_ERROR);
    EXPECT_EQ(ws2_32::WSAGetLastError(), ws2_32::WSAEINVAL);

    // Receiving on an unconnected socket fails with "not connected".
    char byte;
    EXPECT_EQ(ws2_32::recv(s, &byte, 1, 0), ws2_32::SOCKET_ERROR);
    EXPECT_EQ(ws2_32::WSAGetLastError(), ws2_32::WSAENOTCONN);
    // The checks since the socket was made are EXPECTs, so a failed one still lets the test reach
    // this close.
    EXPECT_EQ(ws2_32::closesocket(s), 0);
}

} // namespace
