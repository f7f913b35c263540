// The socket wrapper over Windows Sockets: resolving host-colon-port addresses, connecting with
// attempts, timed and untimed reads, complete writes, shutting down, closing and error texts.
#include "script/io/socket.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_time.h"
#include "platform/net/ws2_32.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace qrl {

namespace {

constexpr UINT_PTR no_handle = ws2_32::INVALID_SOCKET;

// The library is started once per process, before the first socket is made.
void ensure_sockets_started() {
    static const bool started = [] {
        ws2_32::WSADATA data;
        return ws2_32::WSAStartup(0x0202, &data) == 0;
    }();
    (void)started;
}

struct own_error_row {
    int code;
    const char* text;
};

constexpr own_error_row own_error_rows[] = {
    {socket::error_ok, "ok"},
    {socket::error_not_opened, "socket not opened"},
    {socket::error_bad_address, "bad _address"},
    {socket::error_attempts_exceeded, "exceed limit of attempts of connection to server"},
    {socket::error_broken, "connection is broken"},
    {socket::error_access_mode, "invalid access mode"},
    {socket::error_timeout, "timeout expired"},
};

// The colon must lie within this many characters of the address.
constexpr size_t max_host_part = 256;

// The port after the colon: decimal digits only, 0 to 65535.
bool parse_port(const char* text, uint16_t& port) {
    if (!*text) return false;
    uint32_t value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + uint32_t(*p - '0');
        if (value > 0xFFFF) return false;
    }
    port = uint16_t(value);
    return true;
}

// The IPv4 address (network byte order) and port of host-colon-port text; false when the text
// has no colon early enough, the port is not a number of 16 bits or the host gives no IPv4
// address.
bool resolve(const char* address, ws2_32::sockaddr_in& out) {
    const size_t scan = strnlen(address, max_host_part);
    const char* colon = static_cast<const char*>(std::memchr(address, ':', scan));
    if (!colon) return false;
    uint16_t port;
    if (!parse_port(colon + 1, port)) return false;
    tool::string host(address, int(colon - address));
    std::memset(&out, 0, sizeof out);
    out.sin_family = ws2_32::AF_INET;
    out.sin_port = ws2_32::htons(port);
    ws2_32::u_long dotted = ws2_32::inet_addr(host.c_str());
    if (dotted != ws2_32::INADDR_NONE) {
        out.sin_addr.s_addr = dotted;
        return true;
    }
    ws2_32::hostent* entry = ws2_32::gethostbyname(host.c_str());
    if (!entry || entry->h_addrtype != ws2_32::AF_INET || entry->h_length != 4 ||
        !entry->h_addr_list || !entry->h_addr_list[0])
        return false;
    std::memcpy(&out.sin_addr.s_addr, entry->h_addr_list[0], 4);
    return true;
}

// The port of host-colon-port text, 0 when it has none.
int port_of(const char* address) {
    const char* colon = std::strchr(address, ':');
    uint16_t port = 0;
    return colon && parse_port(colon + 1, port) ? port : 0;
}

} // namespace

socket::socket(const char* address) : handle_(no_handle), address_(address ? address : "") {
    ensure_sockets_started();
}

socket::socket(UINT_PTR handle, const char* address, int port, const char* peer_address,
               uint16_t peer_port)
    : state_(connected), handle_(handle), address_(address ? address : ""), port_(port),
      peer_address_(peer_address ? peer_address : ""), peer_port_(peer_port), taken_(true) {
    ensure_sockets_started();
}

socket::~socket() {
    close();
}

void socket::close_handle() {
    if (handle_ != no_handle) ws2_32::closesocket(handle_);
    handle_ = no_handle;
}

bool socket::connect_once(const void* address) {
    handle_ = ws2_32::socket(ws2_32::AF_INET, ws2_32::SOCK_STREAM, 0);
    if (handle_ == no_handle) {
        error_ = ws2_32::WSAGetLastError();
        return false;
    }
    if (ws2_32::connect(handle_, static_cast<const ws2_32::sockaddr*>(address),
                        int(sizeof(ws2_32::sockaddr_in))) != 0) {
        error_ = ws2_32::WSAGetLastError();
        close_handle();
        return false;
    }
    const int on = 1;
    if (ws2_32::setsockopt(handle_, ws2_32::IPPROTO_TCP, ws2_32::TCP_NODELAY,
                           reinterpret_cast<const char*>(&on), int(sizeof on)) != 0) {
        error_ = ws2_32::WSAGetLastError();
        close_handle();
        return false;
    }
    error_ = error_ok;
    state_ = connected;
    return true;
}

bool socket::connect(int attempts, int delay_seconds) {
    close();
    ws2_32::sockaddr_in target;
    if (!resolve(address_.c_str(), target)) {
        error_ = error_bad_address;
        return false;
    }
    // A negative delay does not pause (as a DWORD it would be weeks).
    const int64_t delay_ms =
        std::min<int64_t>(std::max<int64_t>(delay_seconds, 0) * 1000, INFINITE - 1);
    for (;;) {
        if (connect_once(&target)) return true;
        if (error_ != ws2_32::WSAECONNREFUSED) return false;
        // The first attempt is made whatever the count; each refusal uses one up.
        if (attempts <= 1) {
            error_ = error_attempts_exceeded;
            return false;
        }
        --attempts;
        Sleep(DWORD(delay_ms));
    }
}

bool socket::read(void* buffer, size_t size, size_t* received) {
    size_t count = 0;
    if (received) *received = 0;
    if (state_ != connected) {
        error_ = error_not_opened;
        return false;
    }
    char* bytes = static_cast<char*>(buffer);
    while (count < size) {
        const int chunk = int(std::min<size_t>(size - count, INT_MAX));
        const int n = ws2_32::recv(handle_, bytes + count, chunk, 0);
        if (n == ws2_32::SOCKET_ERROR) {
            error_ = ws2_32::WSAGetLastError();
            break;
        }
        if (n == 0) {
            error_ = error_broken;
            break;
        }
        count += size_t(n);
    }
    if (received) *received = count;
    if (count == size) error_ = error_ok;
    return count == size;
}

int socket::read_timed(void* buffer, int minimum, int maximum, int64_t timeout_seconds) {
    if (state_ != connected) {
        error_ = error_not_opened;
        return -1;
    }
    if (maximum < 0 || minimum > maximum) {
        error_ = ws2_32::WSAEINVAL;
        return -1;
    }
    char* bytes = static_cast<char*>(buffer);
    const bool unlimited = timeout_seconds < 0;
    const int64_t limit_ms = unlimited                            ? 0
                             : timeout_seconds > INT64_MAX / 1000 ? INT64_MAX
                                                                  : timeout_seconds * 1000;
    const DWORD start = GetTickCount();
    int count = 0;
    for (;;) {
        if (!unlimited) {
            const int64_t elapsed = int64_t(DWORD(GetTickCount() - start));
            const int64_t left = std::max<int64_t>(limit_ms - elapsed, 0);
            ws2_32::timeval wait;
            wait.tv_sec = LONG(std::min<int64_t>(left / 1000, INT32_MAX));
            wait.tv_usec = LONG(left % 1000 * 1000);
            ws2_32::fd_set readable;
            readable.fd_count = 1;
            readable.fd_array[0] = handle_;
            const int ready = ws2_32::select(0, &readable, nullptr, nullptr, &wait);
            if (ready == ws2_32::SOCKET_ERROR) {
                error_ = ws2_32::WSAGetLastError();
                return -1;
            }
            if (ready == 0) {
                error_ = error_timeout;
                return count;
            }
        }
        const int n = ws2_32::recv(handle_, bytes + count, maximum - count, 0);
        if (n == ws2_32::SOCKET_ERROR) {
            error_ = ws2_32::WSAGetLastError();
            return -1;
        }
        if (n == 0 && maximum > count) {
            error_ = error_broken;
            return -1;
        }
        count += n;
        if (count >= minimum) {
            error_ = error_ok;
            return count;
        }
    }
}

bool socket::write(const void* buffer, size_t size) {
    if (handle_ == no_handle) {
        error_ = error_not_opened;
        return false;
    }
    const char* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        const int chunk = int(std::min<size_t>(size, INT_MAX));
        const int n = ws2_32::send(handle_, bytes, chunk, 0);
        if (n == ws2_32::SOCKET_ERROR) {
            error_ = ws2_32::WSAGetLastError();
            return false;
        }
        if (n == 0) {
            error_ = error_broken;
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    error_ = error_ok;
    return true;
}

void socket::text_of_error(int code, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return;
    const char* text = nullptr;
    for (const own_error_row& row : own_error_rows)
        if (row.code == code) text = row.text;
    char message[256];
    if (!text && code == ws2_32::WSAEINTR) text = "";
    if (!text && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                DWORD(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message,
                                sizeof message, nullptr) != 0)
        text = message;
    if (!text) {
        std::snprintf(message, sizeof message, "unknown error code %u", unsigned(code));
        text = message;
    }
    std::snprintf(buffer, capacity, "%s", text);
}

void socket::error_text(char* buffer, size_t capacity) const {
    text_of_error(error_, buffer, capacity);
}

socket* socket::accept() {
    if (handle_ == no_handle) {
        error_ = error_not_opened;
        return nullptr;
    }
    ws2_32::sockaddr_in peer;
    int length = int(sizeof peer);
    const UINT_PTR taken =
        ws2_32::accept(handle_, reinterpret_cast<ws2_32::sockaddr*>(&peer), &length);
    if (taken == no_handle) {
        error_ = ws2_32::WSAGetLastError();
        return nullptr;
    }
    const int own_port = taken_ ? port_ : port_of(address_.c_str());
    socket* connection =
        new (std::nothrow) socket(taken, address_.c_str(), own_port,
                                  ws2_32::inet_ntoa(peer.sin_addr), ws2_32::ntohs(peer.sin_port));
    if (!connection) {
        ws2_32::closesocket(taken);
        error_ = ws2_32::WSAENOBUFS;
        return nullptr;
    }
    error_ = error_ok;
    return connection;
}

void socket::cancel() {
    close();
    socket waker(address_.c_str());
    static_cast<void>(waker.connect(1, 0)); // only wakes a waiting accept, if there is one
}

void socket::shutdown() {
    if (handle_ == no_handle) {
        error_ = error_not_opened;
        return;
    }
    state_ = shut_down;
    error_ = ws2_32::shutdown(handle_, ws2_32::SD_BOTH) == 0 ? error_ok : ws2_32::WSAGetLastError();
}

void socket::close() {
    if (state_ == closed) return;
    if (taken_) {
        address_.clear();
        peer_address_.clear();
    }
    error_ = ws2_32::closesocket(handle_) == 0 ? error_ok : ws2_32::WSAGetLastError();
    handle_ = no_handle;
    state_ = closed;
}

} // namespace qrl
