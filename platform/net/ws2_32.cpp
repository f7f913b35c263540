// Windows Sockets over POSIX sockets: each call translates its Windows arguments, calls the
// system and turns errno into the Windows Sockets error number of the calling thread.
#include "platform/net/ws2_32.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// From here on the system's socket macros (AF_INET, SOL_SOCKET, TCP_NODELAY, INADDR_NONE, ...)
// hide the Windows constants of the same names, so the code below names the system's values
// and spells the Windows numbers where they differ. These agree on both sides:
static_assert(AF_INET == 2 && SOCK_STREAM == 1 && SOCK_DGRAM == 2, "socket kinds");
// setsockopt compares the caller's Windows numbers with these macros directly, so it relies on the
// values being equal.
static_assert(IPPROTO_TCP == 6 && TCP_NODELAY == 1, "the no-delay option");
static_assert(MSG_OOB == 1 && MSG_PEEK == 2, "receive flags");
// shutdown hands its direction to the system untranslated and checks it as the range 0 to 2.
static_assert(SHUT_RD == 0 && SHUT_WR == 1 && SHUT_RDWR == 2, "shutdown directions");
static_assert(INADDR_NONE == 0xFFFFFFFFu, "no address");

namespace ws2_32 {

namespace {

// Spelled out because MSG_WAITALL below means the system's flag, whose value differs.
constexpr int windows_msg_waitall = 0x8;
// The Windows set size (the system's FD_SETSIZE differs).
constexpr u_int set_capacity = u_int(sizeof(fd_set::fd_array) / sizeof(SOCKET));

// Set by WSAStartup with release order and read by check_started with acquire order, so a thread
// that sees true also sees what was written before it.
std::atomic<bool> started{false};
// A successful call leaves this alone, so it is meaningful only right after a call has reported
// failure.
thread_local int last_error = 0;

// Windows Sockets numbers beside the system errors they stand for.
struct error_row {
    int error;
    int system_error;
};

// Searched from the top in both directions, so order matters where a number repeats. EACCES and
// EPERM both become WSAEACCES, but the description of WSAEACCES comes from the EACCES row, the
// first of the two. A new alias belongs below the row whose text should be shown.
constexpr error_row error_rows[] = {
    {WSAEINTR, EINTR},
    {WSAEBADF, EBADF},
    {WSAEACCES, EACCES},
    {WSAEACCES, EPERM},
    {WSAEFAULT, EFAULT},
    {WSAEINVAL, EINVAL},
    {WSAEMFILE, EMFILE},
    {WSAEMFILE, ENFILE},
    {WSAEWOULDBLOCK, EWOULDBLOCK},
    {WSAEINPROGRESS, EINPROGRESS},
    {WSAEALREADY, EALREADY},
    {WSAENOTSOCK, ENOTSOCK},
    {WSAEDESTADDRREQ, EDESTADDRREQ},
    {WSAEMSGSIZE, EMSGSIZE},
    {WSAEPROTOTYPE, EPROTOTYPE},
    {WSAENOPROTOOPT, ENOPROTOOPT},
    {WSAEPROTONOSUPPORT, EPROTONOSUPPORT},
    {WSAESOCKTNOSUPPORT, ESOCKTNOSUPPORT},
    {WSAEOPNOTSUPP, EOPNOTSUPP},
    {WSAEPFNOSUPPORT, EPFNOSUPPORT},
    {WSAEAFNOSUPPORT, EAFNOSUPPORT},
    {WSAEADDRINUSE, EADDRINUSE},
    {WSAEADDRNOTAVAIL, EADDRNOTAVAIL},
    {WSAENETDOWN, ENETDOWN},
    {WSAENETUNREACH, ENETUNREACH},
    {WSAENETRESET, ENETRESET},
    {WSAECONNABORTED, ECONNABORTED},
    {WSAECONNRESET, ECONNRESET},
    // Sending on a connection the peer has reset; Windows reports the reset.
    {WSAECONNRESET, EPIPE},
    {WSAENOBUFS, ENOBUFS},
    {WSAENOBUFS, ENOMEM},
    {WSAEISCONN, EISCONN},
    {WSAENOTCONN, ENOTCONN},
    {WSAESHUTDOWN, ESHUTDOWN},
    {WSAETOOMANYREFS, ETOOMANYREFS},
    {WSAETIMEDOUT, ETIMEDOUT},
    {WSAECONNREFUSED, ECONNREFUSED},
    {WSAELOOP, ELOOP},
    {WSAENAMETOOLONG, ENAMETOOLONG},
    {WSAEHOSTDOWN, EHOSTDOWN},
    {WSAEHOSTUNREACH, EHOSTUNREACH},
};

// Descriptions of the numbers that stand for no system error.
struct text_row {
    int error;
    const char* text;
};

constexpr text_row text_rows[] = {
    {WSASYSNOTREADY, "Network subsystem is unavailable"},
    {WSAVERNOTSUPPORTED, "Windows Sockets version not supported"},
    {WSANOTINITIALISED, "Windows Sockets not initialised"},
    {WSASYSCALLFAILURE, "System call failure"},
    {WSAHOST_NOT_FOUND, "Unknown host"},
    {WSATRY_AGAIN, "Host name lookup failure"},
    {WSANO_RECOVERY, "Unknown server error"},
    {WSANO_DATA, "No address associated with name"},
};

// Records the error of the calling thread and answers the failure value.
template <class T>
T fail(int error, T result) {
    // T is deduced from the result alone, which is why callers returning a null pointer must cast
    // it to hostent* first.
    last_error = error;
    return result;
}

template <class T>
T fail_errno(T result) {
    // Reads errno, so call it straight after the failed system call, before anything else can
    // change errno.
    return fail(error_from_errno(errno), result);
}

bool check_started() {
    if (started.load(std::memory_order_acquire)) return true;
    last_error = WSANOTINITIALISED;
    return false;
}

// The system descriptor of a socket, or -1 for a value that cannot be one.
int descriptor_of(SOCKET s) {
    // Without the range check a wide value such as 0x100000003 would be cut down to descriptor 3.
    // INVALID_SOCKET is all ones and gives -1. Calls that pass the -1 on get EBADF from the
    // system, hence WSAEBADF; select and closesocket test for it and answer WSAENOTSOCK.
    return s <= SOCKET(INT_MAX) ? int(s) : -1;
}

// False means either a missing or short address or a family other than AF_INET; connect checks the
// size beforehand so that it can tell the two apart. Port and address are in network byte order on
// both sides and are copied unchanged.
bool to_system_address(const sockaddr* name, int namelen, ::sockaddr_in& out) {
    if (!name || namelen < int(sizeof(sockaddr_in))) return false;
    sockaddr_in in;
    // Copied rather than cast, since the caller's buffer need not be aligned for sockaddr_in.
    std::memcpy(&in, name, sizeof in);
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = in.sin_port;
    out.sin_addr.s_addr = in.sin_addr.s_addr;
    return in.sin_family == AF_INET;
}

// Copies as many bytes as the caller's buffer holds, then sets *namelen to the full size of 16.
// With *namelen 8, the family, port and address are written and the zero padding is left out. If
// either pointer is null, nothing is written.
void from_system_address(const ::sockaddr_in& in, sockaddr* name, int* namelen) {
    if (!name || !namelen) return;
    sockaddr_in out;
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = in.sin_port;
    out.sin_addr.s_addr = in.sin_addr.s_addr;
    // A negative length must become 0 here: converted to size_t it would be huge, and the minimum
    // would then pick the full size.
    size_t count = *namelen < 0 ? 0 : std::min(size_t(*namelen), sizeof out);
    std::memcpy(name, &out, count);
    *namelen = int(sizeof out);
}

// Windows receive and send flags to the system's; false for a flag not provided.
bool to_system_flags(int flags, int& out) {
    // Known bits are translated even when the answer is false. For example 0xA gives MSG_PEEK |
    // MSG_WAITALL and true, while 0x4 gives 0 and false.
    out = 0;
    if (flags & MSG_OOB) out |= MSG_OOB;
    if (flags & MSG_PEEK) out |= MSG_PEEK;
    if (flags & windows_msg_waitall) out |= MSG_WAITALL;
    return (flags & ~(MSG_OOB | MSG_PEEK | windows_msg_waitall)) == 0;
}

// What gethostbyname answers on one thread.
struct host_record {
    // The record points into itself (entry to name, aliases and address_list, and address_list to
    // addresses), so a copy of it would still refer to the original. address_list has one slot
    // more than addresses for the closing null.
    static constexpr int max_addresses = 16;
    hostent entry;
    char name[256];
    char* aliases[1];
    in_addr addresses[max_addresses];
    char* address_list[max_addresses + 1];
};

thread_local host_record host;
thread_local char dotted[16];

} // namespace

int WSAStartup(WORD version_requested, LPWSADATA data) {
    // The major version is in the low byte and the minor in the high byte: 0x0101 is 1.1 and
    // accepted, 0x0001 is 1.0 and refused.
    const int major = version_requested & 0xFF, minor = version_requested >> 8;
    // Failures are returned directly and not recorded in last_error; started also stays as it was.
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    if (!data) return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    data->wVersion = 0x0202;
    data->wHighVersion = 0x0202;
    std::snprintf(data->szDescription, sizeof data->szDescription, "WinSock 2.0");
    std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
    started.store(true, std::memory_order_release);
    return 0;
}

int WSAGetLastError() {
    return last_error;
}

void WSASetLastError(int error) {
    last_error = error;
}

int error_from_errno(int system_error) {
    for (const error_row& row : error_rows)
        if (row.system_error == system_error) return row.error;
    return WSASYSCALLFAILURE;
}

// The caller must use the returned pointer, not the buffer: texts from text_rows are static and
// never touch the buffer, and strerror_r may leave it unused as well. The buffer is required only
// for numbers found in error_rows.
const char* error_description(int error, char* buffer, size_t capacity) {
    for (const text_row& row : text_rows)
        if (row.error == error) return row.text;
    for (const error_row& row : error_rows)
        if (row.error == error) {
            if (!buffer || capacity == 0) return nullptr;
            // The GNU form answers the text, in the buffer or in static storage.
            return strerror_r(row.system_error, buffer, capacity);
        }
    return nullptr;
}

u_long inet_addr(const char* text) {
    if (!text) return INADDR_NONE;
    ::in_addr address;
    // inet_aton answers zero for text it cannot parse. Like inet_ntoa, this works without
    // WSAStartup.
    if (!::inet_aton(text, &address)) return INADDR_NONE;
    return address.s_addr;
}

char* inet_ntoa(in_addr address) {
    // The address is in network byte order, so its bytes in memory are already in printing order
    // on any machine.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return dotted;
}

hostent* gethostbyname(const char* name) {
    if (!check_started()) return nullptr;
    // The length limit keeps the name, with its terminator, within host.name, which it is copied
    // to when the resolver gives no canonical name.
    if (!name || !*name || std::strlen(name) >= sizeof host.name)
        return fail(WSAHOST_NOT_FOUND, static_cast<hostent*>(nullptr));
    ::addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    // Asking for one socket type keeps the resolver from listing each address once per type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    ::addrinfo* found = nullptr;
    int status = ::getaddrinfo(name, nullptr, &hints, &found);
    if (status != 0) {
        int error = status == EAI_AGAIN    ? WSATRY_AGAIN
                    : status == EAI_FAIL   ? WSANO_RECOVERY
                    : status == EAI_NODATA ? WSANO_DATA
                                           : WSAHOST_NOT_FOUND;
        return fail(error, static_cast<hostent*>(nullptr));
    }
    int count = 0;
    // Collects distinct IPv4 addresses in the resolver's order and stops at 16; further ones are
    // dropped.
    for (::addrinfo* a = found; a && count < host_record::max_addresses; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr) continue;
        ::sockaddr_in in;
        std::memcpy(&in, a->ai_addr, sizeof in);
        bool seen = false;
        for (int i = 0; i < count; ++i)
            seen = seen || host.addresses[i].s_addr == in.sin_addr.s_addr;
        if (!seen) host.addresses[count++].s_addr = in.sin_addr.s_addr;
    }
    const char* canonical = found && found->ai_canonname ? found->ai_canonname : name;
    // Must come before freeaddrinfo, since canonical may point into the list being freed. A name
    // longer than 255 characters is cut.
    std::snprintf(host.name, sizeof host.name, "%s", canonical);
    ::freeaddrinfo(found);
    if (count == 0) return fail(WSANO_DATA, static_cast<hostent*>(nullptr));
    // Every pointer handed out leads into the thread's own record, so the result outlives the
    // resolver's list but not the next successful lookup on this thread.
    for (int i = 0; i < count; ++i)
        host.address_list[i] = reinterpret_cast<char*>(&host.addresses[i]);
    host.address_list[count] = nullptr;
    host.aliases[0] = nullptr;
    host.entry.h_name = host.name;
    host.entry.h_aliases = host.aliases;
    host.entry.h_addrtype = AF_INET;
    host.entry.h_length = 4;
    host.entry.h_addr_list = host.address_list;
    return &host.entry;
}

SOCKET socket(int af, int type, int protocol) {
    if (!check_started()) return INVALID_SOCKET;
    if (af != AF_INET) return fail(WSAEAFNOSUPPORT, INVALID_SOCKET);
    if (type != SOCK_STREAM && type != SOCK_DGRAM) return fail(WSAESOCKTNOSUPPORT, INVALID_SOCKET);
    // SOCK_CLOEXEC sets the flag as the socket is created, leaving no gap in which another thread
    // could start a program that inherits it.
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) return fail_errno(INVALID_SOCKET);
    return SOCKET(fd);
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
    if (!check_started()) return SOCKET_ERROR;
    ::sockaddr_in address;
    // Tested here as well so that a false from to_system_address below can only mean the wrong
    // family.
    if (!name || namelen < int(sizeof(sockaddr_in))) return fail(WSAEFAULT, SOCKET_ERROR);
    if (!to_system_address(name, namelen, address)) return fail(WSAEAFNOSUPPORT, SOCKET_ERROR);
    const ::sockaddr* target = reinterpret_cast<const ::sockaddr*>(&address);
    if (::connect(descriptor_of(s), target, sizeof address) != 0) return fail_errno(SOCKET_ERROR);
    return 0;
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    if (!check_started()) return SOCKET_ERROR;
    if (level != IPPROTO_TCP || optname != TCP_NODELAY) return fail(WSAENOPROTOOPT, SOCKET_ERROR);
    if (!optval || optlen < 1) return fail(WSAEFAULT, SOCKET_ERROR);
    // Windows takes a BOOL or a single byte for a flag option.
    int on = 0;
    if (optlen >= int(sizeof on))
        std::memcpy(&on, optval, sizeof on);
    else
        on = optval[0];
    // Any nonzero value counts as on: 256 in a four-byte option becomes 1.
    on = on != 0;
    if (::setsockopt(descriptor_of(s), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        return fail_errno(SOCKET_ERROR);
    return 0;
}

// Flattens the sets into one poll array in the order read, write, except, waits, then walks the
// sets in the same order to match each socket with its result. A socket in two sets has two
// entries. With read {5, 7} and write {5}, if 7 is readable and 5 writable, read becomes {7},
// write {5}, and the answer is 2.
int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
    if (!check_started()) return SOCKET_ERROR;
    fd_set* sets[3] = {readfds, writefds, exceptfds};
    const short events[3] = {POLLIN, POLLOUT, POLLPRI};
    ::pollfd polls[3 * set_capacity];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        // Checked before the entries are read: it bounds both fd_array and the poll array, which
        // has room for three full sets.
        if (sets[k]->fd_count > set_capacity) return fail(WSAEINVAL, SOCKET_ERROR);
        for (u_int i = 0; i < sets[k]->fd_count; ++i) {
            int fd = descriptor_of(sets[k]->fd_array[i]);
            // poll skips negative descriptors without complaint, so such a socket has to be
            // refused here.
            if (fd < 0) return fail(WSAENOTSOCK, SOCKET_ERROR);
            polls[count++] = ::pollfd{fd, events[k], 0};
        }
    }
    if (count == 0) return fail(WSAEINVAL, SOCKET_ERROR);
    // Stays -1 when there is no time-out, which poll takes as waiting without limit.
    int64_t wait_ms = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return fail(WSAEINVAL, SOCKET_ERROR);
        // Microseconds round up, so a short wait does not become none: 1 s and 1500 us give 1002
        // ms, and 1 us gives 1 ms. Zero in both fields gives 0, a check without waiting.
        wait_ms = int64_t(timeout->tv_sec) * 1000 + (int64_t(timeout->tv_usec) + 999) / 1000;
    }
    // A signal does not end the wait: it goes on for the time left.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms);
    for (;;) {
        int poll_ms = -1;
        if (wait_ms >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            // Clamped at 0 because a deadline already passed would give a negative number, which
            // poll reads as no limit.
            poll_ms = int(std::max<int64_t>(0, std::min<int64_t>(left, INT_MAX)));
        }
        if (::poll(polls, nfds_t(count), poll_ms) >= 0) break;
        if (errno != EINTR) return fail_errno(SOCKET_ERROR);
    }
    // Keep in each set the sockets that are ready for it; a closed or failed socket is
    // readable and writable (the next call reports what happened).
    int index = 0, total = 0;
    for (int k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        // Ready sockets move to the front of the same array. kept never exceeds i, so no entry is
        // overwritten before it is read.
        u_int kept = 0;
        for (u_int i = 0; i < sets[k]->fd_count; ++i, ++index) {
            short got = polls[index].revents;
            // POLLNVAL marks a descriptor that is not open; one such entry fails the whole call.
            if (got & POLLNVAL) return fail(WSAENOTSOCK, SOCKET_ERROR);
            bool is_ready =
                k == 2 ? (got & POLLPRI) != 0 : (got & (events[k] | POLLHUP | POLLERR)) != 0;
            if (is_ready) sets[k]->fd_array[kept++] = sets[k]->fd_array[i];
        }
        // After a time-out no entry has results, so each given set ends up empty and the total is
        // 0.
        sets[k]->fd_count = kept;
        total += int(kept);
    }
    return total;
}

int recv(SOCKET s, char* buf, int len, int flags) {
    if (!check_started()) return SOCKET_ERROR;
    int system_flags;
    if (!to_system_flags(flags, system_flags)) return fail(WSAEOPNOTSUPP, SOCKET_ERROR);
    // A null buffer is allowed only with length 0.
    if (len < 0 || (!buf && len > 0)) return fail(WSAEFAULT, SOCKET_ERROR);
    for (;;) {
        ssize_t n = ::recv(descriptor_of(s), buf, size_t(len), system_flags);
        if (n >= 0) return int(n);
        // The system reports EINTR only when nothing was transferred, so repeating the call
        // neither loses nor duplicates data.
        if (errno != EINTR) return fail_errno(SOCKET_ERROR);
    }
}

int send(SOCKET s, const char* buf, int len, int flags) {
    if (!check_started()) return SOCKET_ERROR;
    int system_flags;
    // to_system_flags serves recv too and accepts peeking and waiting for all; neither applies to
    // sending, so they are refused here.
    if (!to_system_flags(flags, system_flags) || (flags & (MSG_PEEK | windows_msg_waitall)))
        return fail(WSAEOPNOTSUPP, SOCKET_ERROR);
    if (len < 0 || (!buf && len > 0)) return fail(WSAEFAULT, SOCKET_ERROR);
    for (;;) {
        // MSG_NOSIGNAL turns the SIGPIPE of a broken connection into EPIPE, which the table maps
        // to WSAECONNRESET.
        ssize_t n = ::send(descriptor_of(s), buf, size_t(len), system_flags | MSG_NOSIGNAL);
        // May be less than len, for instance on a non-blocking socket; the caller has to send the
        // rest.
        if (n >= 0) return int(n);
        if (errno != EINTR) return fail_errno(SOCKET_ERROR);
    }
}

int shutdown(SOCKET s, int how) {
    if (!check_started()) return SOCKET_ERROR;
    if (how < SHUT_RD || how > SHUT_RDWR) return fail(WSAEINVAL, SOCKET_ERROR);
    if (::shutdown(descriptor_of(s), how) != 0) return fail_errno(SOCKET_ERROR);
    return 0;
}

int closesocket(SOCKET s) {
    if (!check_started()) return SOCKET_ERROR;
    int fd = descriptor_of(s);
    if (fd < 0) return fail(WSAENOTSOCK, SOCKET_ERROR);
    // The descriptor is released even when close reports an error; it must not be closed twice.
    if (::close(fd) != 0 && errno != EINTR)
        return fail(errno == EBADF ? WSAENOTSOCK : error_from_errno(errno), SOCKET_ERROR);
    // An interrupted close also counts as success. Retrying could close a socket of another thread
    // that has since been given the same number.
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
    if (!check_started()) return INVALID_SOCKET;
    // Without addr the peer's address is not wanted and addrlen is ignored.
    if (addr && (!addrlen || *addrlen < int(sizeof(sockaddr_in))))
        return fail(WSAEFAULT, INVALID_SOCKET);
    ::sockaddr_in peer;
    for (;;) {
        // Set again on each turn, since accept4 uses it for input and output.
        socklen_t length = sizeof peer;
        std::memset(&peer, 0, sizeof peer);
        int fd = ::accept4(descriptor_of(s), reinterpret_cast<::sockaddr*>(&peer), &length,
                           SOCK_CLOEXEC);
        if (fd >= 0) {
            from_system_address(peer, addr, addrlen);
            return SOCKET(fd);
        }
        if (errno != EINTR) return fail_errno(INVALID_SOCKET);
    }
}

} // namespace ws2_32
