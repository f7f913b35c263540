// Windows Sockets over the system's sockets: the TCP client calls (resolving, connecting,
// options, waiting, receiving, sending, shutting down, closing, accepting) with the Windows
// types, constants and error numbers.
//
// The Windows names are the system's own socket names, so they live in the namespace ws2_32
// and callers qualify them (ws2_32::connect). A file that includes this header must not include
// the system's socket headers as well: their macros (AF_INET, FD_SET, ...) would replace these
// names.
#pragma once

#include "platform/kernel32/win32_types.h"

namespace ws2_32 {

typedef UINT_PTR SOCKET;
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef ULONG u_long; // 32 bits, as on Windows

constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);
constexpr int SOCKET_ERROR = -1;

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;
constexpr int TCP_NODELAY = 0x0001;
constexpr int SOL_SOCKET = 0xFFFF;

constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;
constexpr int MSG_WAITALL = 0x8;

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

constexpr u_long INADDR_ANY = 0x00000000;
constexpr u_long INADDR_NONE = 0xFFFFFFFF;

// Error numbers (WSAGetLastError).
constexpr int WSABASEERR = 10000;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETOOMANYREFS = 10059;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSASYSCALLFAILURE = 10107;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// An IPv4 address in network byte order.
struct in_addr {
    u_long s_addr;
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};

// What gethostbyname answers: the lists end with a null pointer; each address of
// h_addr_list is h_length bytes in network byte order.
struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};

// A set of sockets: the first fd_count entries of fd_array, which holds the Windows
// FD_SETSIZE of 64 (the name is the system's macro here, of another value).
struct fd_set {
    u_int fd_count;
    SOCKET fd_array[64];
};

struct timeval {
    LONG tv_sec;
    LONG tv_usec;
};

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

// Starts the library for the process (version 2.2 is answered for any version from 1.1 on;
// below it WSAVERNOTSUPPORTED). Every socket call before it fails with WSANOTINITIALISED.
int WSAStartup(WORD version_requested, LPWSADATA data);

// The error of the calling thread's last failed socket call.
int WSAGetLastError();
void WSASetLastError(int error);

// Byte order: this machine's to the network's.
inline u_short htons(u_short value) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return u_short((value << 8) | (value >> 8));
#else
    return value;
#endif
}
inline u_short ntohs(u_short value) {
    return htons(value);
}
inline u_long htonl(u_long value) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(value);
#else
    return value;
#endif
}
inline u_long ntohl(u_long value) {
    return htonl(value);
}

// A dotted IPv4 address ("a.b.c.d", also the shorter and hexadecimal or octal forms) in
// network byte order; INADDR_NONE when the text is none.
u_long inet_addr(const char* text);
// The dotted form of an address, in a buffer of the calling thread that the next call reuses.
char* inet_ntoa(in_addr address);
// The IPv4 addresses of a host name (or of a dotted address), in a record of the calling
// thread that the next call reuses; null with WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY
// or WSANO_DATA when the name has none.
hostent* gethostbyname(const char* name);

// An IPv4 socket (AF_INET; SOCK_STREAM or SOCK_DGRAM), not inherited by child processes;
// INVALID_SOCKET on failure.
SOCKET socket(int af, int type, int protocol);
// Connects to an AF_INET address, waiting for the outcome; SOCKET_ERROR on failure
// (WSAECONNREFUSED when nobody listens there).
int connect(SOCKET s, const sockaddr* name, int namelen);
// Only TCP_NODELAY at level IPPROTO_TCP is provided; others fail with WSAENOPROTOOPT.
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
// Waits until a socket of the sets is ready or the time-out (null: no limit) has passed; the
// sets keep only the ready sockets. Answers their count, 0 on a time-out, SOCKET_ERROR on
// failure (WSAEINVAL when every set is empty). nfds is ignored.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
// Blocking receive and send (MSG_OOB, MSG_PEEK, MSG_WAITALL); a signal does not interrupt
// them. recv answers 0 when the peer closed; send never raises a signal on a broken connection
// but fails with WSAECONNRESET or WSAESHUTDOWN.
int recv(SOCKET s, char* buf, int len, int flags);
int send(SOCKET s, const char* buf, int len, int flags);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
// The next connection of a listening socket; the peer's address goes to addr when given
// (*addrlen must hold at least the size of sockaddr_in).
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);

// The Windows Sockets error number of a system error number (WSASYSCALLFAILURE for one with
// no counterpart), and the description of a Windows Sockets error number (null for a number
// that is none); the kernel's FormatMessageA answers these descriptions.
int error_from_errno(int system_error);
const char* error_description(int error, char* buffer, size_t capacity);

} // namespace ws2_32
