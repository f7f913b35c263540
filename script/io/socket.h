// TCP client connections of scripts: the socket wrapper (addresses as host, colon and port,
// connecting with attempts, timed reads, complete writes, error texts), the socket stream over
// it, and the opening of socket streams.
#pragma once

#include "core/tool_string.h"
#include "platform/kernel32/win32_types.h"
#include "script/vm/stream.h"

#include <cstddef>
#include <cstdint>

namespace qrl {

class VM;

// One socket connection. Every operation records its outcome in the error code: 0, a Windows
// Sockets error number, or one of the wrapper's own codes below; callers read is_ok,
// is_timeout and error_text. A wrapper is used by one thread; cancel exists so that another
// thread can release one that waits in accept.
class socket {
public:
    enum state_code : int32_t { connected = 0, shut_down = 1, closed = 2 };

    // The wrapper's own error codes.
    static constexpr int error_ok = 0;
    static constexpr int error_not_opened = -1;
    static constexpr int error_bad_address = -2;
    static constexpr int error_attempts_exceeded = -3;
    static constexpr int error_broken = -4;
    static constexpr int error_access_mode = -5;
    static constexpr int error_timeout = -6;

    // A wrapper for the address text (host, colon, port), closed, without a socket.
    explicit socket(const char* address);
    // A connection taken from a listening socket: takes over the handle, connected.
    socket(UINT_PTR handle, const char* address, int port, const char* peer_address,
           uint16_t peer_port);
    virtual ~socket();
    socket(const socket&) = delete;
    socket& operator=(const socket&) = delete;

    // Reads until the buffer is full; answers whether it was filled and, when asked, how many
    // bytes arrived. The peer's closing is error_broken.
    virtual bool read(void* buffer, size_t size, size_t* received = nullptr);
    // Reads at least minimum and at most maximum bytes, waiting at most timeout_seconds in all
    // (a negative time-out waits without limit). Answers the count; on a time-out the count
    // so far with error_timeout; -1 on failure (error_broken when the peer closed).
    virtual int read_timed(void* buffer, int minimum, int maximum, int64_t timeout_seconds);
    // Sends every byte; false on failure (error_broken when nothing could be sent).
    virtual bool write(const void* buffer, size_t size);
    virtual bool is_ok() const { return error_ == error_ok; }
    virtual bool is_timeout() const { return error_ == error_timeout; }
    // The text of the error code, cut to the capacity (with its zero).
    virtual void error_text(char* buffer, size_t capacity) const;
    virtual const char* address() const { return address_.c_str(); }
    virtual int port() const { return port_; }
    virtual const char* peer_address() const { return peer_address_.c_str(); }
    virtual uint16_t peer_port() const { return peer_port_; }
    // The next connection of a listening socket as a new wrapper, or null.
    virtual socket* accept();
    // Closes, then connects once to the own address so that a thread waiting in accept on it
    // wakes up.
    virtual void cancel();
    // Shuts both directions down.
    virtual void shutdown();
    virtual void close();

    // Connects to the address. A refused connection uses up one attempt; with attempts left it
    // waits delay_seconds and tries again, else the error is error_attempts_exceeded. Any
    // other failure ends at once. Answers whether the wrapper is connected.
    [[nodiscard]] bool connect(int attempts, int delay_seconds);

    int error() const { return error_; }
    state_code state() const { return state_; }

    // The text of an error code (own codes, Windows Sockets numbers, others), cut to the
    // capacity.
    static void text_of_error(int code, char* buffer, size_t capacity);

private:
    // Makes the socket and connects it once; false with the error recorded.
    [[nodiscard]] bool connect_once(const void* address);
    void close_handle();

    state_code state_ = closed;
    UINT_PTR handle_;
    int32_t error_ = error_ok;
    tool::string address_;
    int32_t port_ = 0;
    tool::string peer_address_;
    uint16_t peer_port_ = 0;
    bool taken_ = false;
};

// A stream over a socket connection: one byte at a time, reads wait at most the time-out (in
// seconds) and answer -2 when it passed, -1 when the connection failed or ended. Closing it
// destroys the wrapper, which closes the connection.
class socket_stream : public stream {
public:
    // Takes over the wrapper.
    socket_stream(socket* connection, int timeout_seconds)
        : socket_(connection), timeout_(timeout_seconds) {}
    ~socket_stream() override;

    int read() override;
    bool write(int byte) override;
    bool finish() override;
    bool owns_self() const override { return true; }

private:
    socket* socket_;
    int32_t timeout_;
};

// Opens a socket stream to the address (host, colon, port; at most 127 characters are used)
// with connection attempts, the time-out doubling as the pause between attempts. Answers null
// without the VM's socket feature; a failed connection raises error 26 "IO error - %s" with
// the error's text. The stream is destroyed by its close.
stream* open_socket_stream(VM& vm, const tool::ustring& address, int timeout_seconds, int attempts);

} // namespace qrl
