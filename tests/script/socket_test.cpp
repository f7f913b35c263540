// The socket wrapper and the socket stream against listeners on 127.0.0.1 made by the tests:
// addresses, attempts on refused connections, reads with time-outs, the peer closing,
// shutting down, closing, accepting, cancelling, error texts and the socket feature.
#include "script/io/socket.h"

#include "script/io/stream.h"
#include "script/vm/vm.h"
#include "script_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a test waits for something that must happen at once before it fails.
constexpr int patience_ms = 5000;

// poll answers the number of ready descriptors, so with one descriptor 1 means ready, while 0
// (time over) and -1 (failure) both give false. A hang-up is reported even though only POLLIN is
// asked for, so a connection ended by the other side counts as readable too. On a listening
// socket, readable means that a connection is waiting to be accepted. With ms at 0 the call only
// looks and does not wait.
bool wait_readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

// A TCP socket bound to 127.0.0.1 (on the port given, or one the system chooses), listening
// unless asked not to: a bound socket that does not listen refuses connections.
class loopback_listener {
public:
    // A constructor cannot use the ASSERT macros, so a failure leaves fd_ at -1 and port_ at 0,
    // and the tests check ok() before they use the address.
    explicit loopback_listener(bool listening = true, uint16_t wanted_port = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(wanted_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The order matters: a failed socket call skips bind, and listen is tried only on a bound
        // socket and only when asked for.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (listening && ::listen(fd_, 8) != 0)) {
            close_fd();
            return;
        }
        // With a wanted port of 0 the system picks the port during bind, so the number has to be
        // read back from the socket. It comes in network order, hence ntohs before it goes into an
        // address text.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~loopback_listener() { close_fd(); }

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    uint16_t port() const { return port_; }
    std::string address(const char* host = "127.0.0.1") const {
        return std::string(host) + ":" + std::to_string(port_);
    }
    // A wait of 0 makes this a check for a connection that should not be there, without delaying
    // the test.
    bool has_pending_connection() const { return wait_readable(fd_, 0); }
    // The next connection (-1 when none comes in time).
    int take() const {
        // accept would block without limit on an empty queue, so it is called only once poll has
        // reported a connection. The caller owns the descriptor it gets; the tests hand it to a
        // peer_end.
        return wait_readable(fd_, patience_ms) ? ::accept(fd_, nullptr, nullptr) : -1;
    }

private:
    void close_fd() {
        // Setting fd_ to -1 afterwards turns a second call into a no-op, so the constructor's
        // failure path and the destructor can both come here.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    uint16_t port_ = 0;
};

// One end of a connection held by the test.
class peer_end {
public:
    // Takes over the descriptor and closes it at the end. A -1 from take() is accepted as well and
    // shows up as ok() being false.
    explicit peer_end(int fd = -1) : fd_(fd) {}
    ~peer_end() { close(); }
    // A copy would close the same descriptor a second time, by when the number may already belong
    // to another socket.
    peer_end(const peer_end&) = delete;
    peer_end& operator=(const peer_end&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void send(const std::string& bytes) const {
        // MSG_NOSIGNAL turns a write into a closed connection into an error result; without it
        // SIGPIPE would end the whole test process.
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Up to count bytes, waiting for each part (what came when the wait ends).
    std::string receive(size_t count) const {
        std::string bytes;
        // TCP keeps no message borders, so bytes written together may arrive in parts. The loop
        // collects them until count is reached, the wait runs out or the connection ends.
        while (bytes.size() < count && wait_readable(fd_, patience_ms)) {
            char buffer[256];
            // The length is held to what is still missing, so bytes beyond count stay in the
            // socket for the next call. With count 5 and 3 bytes already here, at most 2 are
            // taken.
            ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (n <= 0) break;
            bytes.append(buffer, size_t(n));
        }
        return bytes;
    }
    // Whether the other end has closed or shut down: the next receive answers 0.
    bool sees_end() const {
        char byte;
        // A byte that arrives instead of the end is consumed and gives false, and so does a
        // receive error such as a reset: only an orderly end answers 0.
        return wait_readable(fd_, patience_ms) && ::recv(fd_, &byte, 1, 0) == 0;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::string error_text_of(const qrl::socket& s) {
    char text[512];
    s.error_text(text, sizeof text);
    return text;
}

std::string text_of_code(int code, size_t capacity = 512) {
    char text[512];
    // The filling makes a missing terminator visible: the returned text would run on into the x
    // characters. The capacity passed in must not exceed the 512 bytes of the buffer.
    std::memset(text, 'x', sizeof text);
    qrl::socket::text_of_error(code, text, capacity);
    return text;
}

tool::ustring wide(const std::string& text) {
    return tool::ustring(tool::string(text.c_str()));
}

TEST(SocketAddress, ConnectsToDottedAndNamedHosts) {
    loopback_listener listener;
    ASSERT_TRUE(listener.ok());
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        qrl::socket client(listener.address(host).c_str());
        // One thread can play both ends because the system completes the handshake for a listening
        // socket by itself and queues the connection; take() fetches it afterwards.
        ASSERT_TRUE(client.connect(1, 0)) << error_text_of(client);
        EXPECT_TRUE(client.is_ok());
        EXPECT_EQ(client.state(), qrl::socket::connected);
        peer_end peer(listener.take());
        EXPECT_TRUE(peer.ok());
    }
}

// A port above 32767 does not fit a signed 16-bit number; the highest one is taken too.
TEST(SocketAddress, ConnectsToHighPorts) {
    std::unique_ptr<loopback_listener> listener;
    // Tries 65535 down to 65501 and keeps the first port that can be bound, since any one of them
    // may be in use on the machine. A listener that failed is destroyed when the next one replaces
    // it.
    for (int port = 65535; port > 65500 && !(listener && listener->ok()); --port)
        listener = std::make_unique<loopback_listener>(true, uint16_t(port));
    ASSERT_TRUE(listener && listener->ok());
    qrl::socket client(listener->address().c_str());
    EXPECT_TRUE(client.connect(1, 0)) << error_text_of(client);
    peer_end peer(listener->take());
    EXPECT_TRUE(peer.ok());
}

TEST(SocketAddress, RefusesMalformedAddresses) {
    // The port at the end is well formed; only the distance to the colon is unusual. The string
    // must outlive the table below, which holds a pointer into it.
    const std::string far_colon = std::string(300, 'a') + ":80";
    const char* cases[] = {
        "127.0.0.1",       // no port
        "127.0.0.1:",      // empty port
        "127.0.0.1:http",  // a service name
        "127.0.0.1:65536", // beyond 16 bits
        "127.0.0.1:-1",    // signed
        "127.0.0.1:+80",
        "127.0.0.1:80x",
        "127.0.0.1: 80",
        ":80", // no host
        far_colon.c_str(),
        "",
    };
    for (const char* address : cases) {
        SCOPED_TRACE(address);
        qrl::socket client(address);
        EXPECT_FALSE(client.connect(1, 0));
        // The refusal shows at connect, which reports the address error rather than used-up
        // attempts although one attempt was allowed.
        EXPECT_EQ(client.error(), qrl::socket::error_bad_address);
        EXPECT_EQ(error_text_of(client), "bad _address");
        EXPECT_EQ(client.state(), qrl::socket::closed);
    }
}

TEST(SocketConnect, RefusedConnectionsUseUpTheAttempts) {
    // Being bound keeps the port from other programs for the length of the test, so nothing else
    // can start to listen there and every attempt is refused.
    loopback_listener closed_port(false);
    ASSERT_TRUE(closed_port.ok());
    // Counts of 0 and below must end as well, with the same error as a positive count that has
    // been used up.
    for (int attempts : {1, 3, 0, INT_MIN}) {
        SCOPED_TRACE(attempts);
        qrl::socket client(closed_port.address().c_str());
        EXPECT_FALSE(client.connect(attempts, 0));
        EXPECT_EQ(client.error(), qrl::socket::error_attempts_exceeded);
        EXPECT_EQ(error_text_of(client), "exceed limit of attempts of connection to server");
        EXPECT_EQ(client.state(), qrl::socket::closed);
        // The null buffer is deliberate: on a closed wrapper the call must answer -1 without
        // touching it. The error then changes from the failed connect to the unopened socket.
        EXPECT_EQ(client.read_timed(nullptr, 1, 1, 0), -1);
        EXPECT_EQ(client.error(), qrl::socket::error_not_opened);
    }
}

TEST(SocketConnect, UnconnectedWrapperIsNotOpened) {
    // No connect is called in this test, so it does not matter whether anything listens on that
    // port.
    qrl::socket client("127.0.0.1:1");
    EXPECT_TRUE(client.is_ok());
    EXPECT_EQ(error_text_of(client), "ok");
    char buffer[4];
    // Starts at a value other than 0 to prove that a failed read writes the count as well.
    size_t received = 7;
    EXPECT_FALSE(client.read(buffer, sizeof buffer, &received));
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(error_text_of(client), "socket not opened");
    EXPECT_FALSE(client.write("x", 1));
    EXPECT_EQ(client.error(), qrl::socket::error_not_opened);
    EXPECT_EQ(client.accept(), nullptr);
    EXPECT_EQ(client.error(), qrl::socket::error_not_opened);
    client.close(); // closing a closed wrapper does nothing
    EXPECT_EQ(client.state(), qrl::socket::closed);
}

// A client connected to a listener of the test, with the test's end of the connection.
class SocketConnection : public ::testing::Test {
protected:
    // The listener sees one connection at this point, so the one taken is the client's. A fatal
    // failure in here keeps the test body from running with a missing peer.
    void SetUp() override {
        ASSERT_TRUE(listener_.ok());
        client_ = std::make_unique<qrl::socket>(listener_.address().c_str());
        ASSERT_TRUE(client_->connect(1, 0)) << error_text_of(*client_);
        peer_ = std::make_unique<peer_end>(listener_.take());
        ASSERT_TRUE(peer_->ok());
    }

    loopback_listener listener_;
    std::unique_ptr<qrl::socket> client_;
    std::unique_ptr<peer_end> peer_;
};

TEST_F(SocketConnection, WritesAndReadsWholeBuffers) {
    ASSERT_TRUE(client_->write("hello", 5));
    EXPECT_EQ(peer_->receive(5), "hello");
    // Writing nothing succeeds and is not mistaken for a failed write of 0 bytes.
    EXPECT_TRUE(client_->write("", 0));

    peer_->send("world!");
    char buffer[6];
    size_t received = 0;
    // The read has to fill the whole buffer before it answers true, unlike read_timed, which is
    // content with its minimum.
    ASSERT_TRUE(client_->read(buffer, sizeof buffer, &received));
    EXPECT_EQ(received, 6u);
    EXPECT_EQ(std::string(buffer, 6), "world!");
}

TEST_F(SocketConnection, TimedReadTakesAtMostTheMaximum) {
    peer_->send("0123456789");
    char buffer[10];
    // The arguments are the buffer, the least and the most bytes to read, and the time-out in
    // seconds. Ten bytes were sent, but the answer has to lie between 1 and 4.
    int first = client_->read_timed(buffer, 1, 4, 1);
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 4);
    EXPECT_TRUE(client_->is_ok());
    int rest = 0;
    while (first + rest < 10) {
        int n = client_->read_timed(buffer + first + rest, 1, 10 - first - rest, 1);
        // Stops the test on 0 or -1; otherwise the loop would not advance, or would step backwards
        // in the buffer. If the first read gave 4, the rest has to add up to 6.
        ASSERT_GE(n, 1);
        rest += n;
    }
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
}

TEST_F(SocketConnection, TimedReadAnswersWhatCameBeforeTheTimeout) {
    peer_->send("ab");
    char buffer[8];
    // Four bytes are the minimum and two are there, so the call waits out its second and answers
    // 2. The count alone does not show the time-out; is_timeout does.
    EXPECT_EQ(client_->read_timed(buffer, 4, 8, 1), 2);
    EXPECT_TRUE(client_->is_timeout());
    EXPECT_EQ(error_text_of(*client_), "timeout expired");
    EXPECT_EQ(std::string(buffer, 2), "ab");

    // A time-out of 0 does not wait; the connection stays usable.
    EXPECT_EQ(client_->read_timed(buffer, 1, 8, 0), 0);
    EXPECT_TRUE(client_->is_timeout());
    peer_->send("c");
    // A negative time-out delivers the waiting byte too, and the successful read clears the
    // time-out left by the call before it.
    EXPECT_EQ(client_->read_timed(buffer, 1, 8, -1), 1);
    EXPECT_TRUE(client_->is_ok());
    EXPECT_EQ(buffer[0], 'c');
}

TEST_F(SocketConnection, PeerClosingBreaksTheConnection) {
    peer_->send("z");
    peer_->close();
    char buffer[4];
    // The byte sent before the peer closed is still delivered; the end is reported only by the
    // read after it.
    EXPECT_EQ(client_->read_timed(buffer, 1, 4, 1), 1);
    EXPECT_EQ(client_->read_timed(buffer, 1, 4, 1), -1);
    EXPECT_EQ(client_->error(), qrl::socket::error_broken);
    EXPECT_EQ(error_text_of(*client_), "connection is broken");

    size_t received = 9;
    EXPECT_FALSE(client_->read(buffer, sizeof buffer, &received));
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(error_text_of(*client_), "connection is broken");

    // Writing into the closed connection fails once the peer's reset arrives, without a signal.
    bool written = true;
    // The first write after the peer has closed may succeed, because the system merely queues the
    // data. The limit of 100 keeps the test from running on if no failure comes.
    for (int i = 0; i < 100 && written; ++i)
        written = client_->write("data", 4);
    EXPECT_FALSE(written);
    // The code is the Winsock number for a reset connection (WSAECONNRESET), while the text is the
    // one this system has for its own ECONNRESET.
    EXPECT_EQ(client_->error(), 10054);
    EXPECT_EQ(error_text_of(*client_), std::strerror(ECONNRESET));
}

TEST_F(SocketConnection, ShutdownEndsBothDirections) {
    // After shutdown the wrapper has a state of its own between connected and closed. The peer
    // sees the end, reads are refused as not opened rather than broken, and close still has to
    // follow.
    client_->shutdown();
    EXPECT_EQ(client_->state(), qrl::socket::shut_down);
    EXPECT_TRUE(client_->is_ok());
    EXPECT_TRUE(peer_->sees_end());
    char byte;
    EXPECT_EQ(client_->read_timed(&byte, 1, 1, 1), -1);
    EXPECT_EQ(client_->error(), qrl::socket::error_not_opened);
    client_->close();
    EXPECT_EQ(client_->state(), qrl::socket::closed);
}

TEST_F(SocketConnection, CloseReleasesTheConnection) {
    client_->close();
    EXPECT_EQ(client_->state(), qrl::socket::closed);
    EXPECT_TRUE(client_->is_ok());
    EXPECT_TRUE(peer_->sees_end());
    EXPECT_FALSE(client_->write("x", 1));
    EXPECT_EQ(client_->error(), qrl::socket::error_not_opened);
    // The address stays, so the wrapper can connect again.
    EXPECT_EQ(std::string(client_->address()), listener_.address());
    // listener_ is still listening, so the same wrapper gets a second connection, separate from
    // the one that peer_ holds.
    EXPECT_TRUE(client_->connect(1, 0));
    peer_end again(listener_.take());
    EXPECT_TRUE(again.ok());
}

TEST_F(SocketConnection, CancelWakesTheListener) {
    // Besides closing its connection, cancel makes a short connection to the wrapper's own
    // address, so that whoever waits in accept there returns. SetUp has already taken the first
    // connection, so the next one in the queue is this one.
    client_->cancel();
    EXPECT_EQ(client_->state(), qrl::socket::closed);
    EXPECT_TRUE(peer_->sees_end());
    // The wake-up connection comes in and is closed again at once.
    peer_end waker(listener_.take());
    ASSERT_TRUE(waker.ok());
    EXPECT_TRUE(waker.sees_end());
}

TEST_F(SocketConnection, AcceptOnAClientFails) {
    EXPECT_EQ(client_->accept(), nullptr);
    EXPECT_EQ(client_->error(), 10022); // WSAEINVAL: the socket does not listen
    // The failed accept leaves the connection as it was.
    EXPECT_EQ(client_->state(), qrl::socket::connected);
}

// The wrapper gets a dup of the descriptor because it and the test's listener each close their
// own. The remote end is a plain socket, so that what accept reports can be compared with what the
// system says about that end.
TEST(SocketAccept, TakesConnectionsOfAListeningSocket) {
    loopback_listener listener;
    ASSERT_TRUE(listener.ok());
    // A wrapper over (a copy of) the listening socket.
    qrl::socket listening(UINT_PTR(::dup(listener.fd())), listener.address().c_str(),
                          listener.port(), nullptr, 0);

    peer_end remote(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(listener.port());
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(remote.fd(), reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(remote.fd(), reinterpret_cast<sockaddr*>(&local), &length);

    std::unique_ptr<qrl::socket> taken(listening.accept());
    ASSERT_NE(taken, nullptr) << error_text_of(listening);
    EXPECT_EQ(taken->state(), qrl::socket::connected);
    EXPECT_EQ(std::string(taken->peer_address()), "127.0.0.1");
    // The system chose the remote end's port during its connect, so the expected number comes from
    // getsockname on that socket.
    EXPECT_EQ(taken->peer_port(), ntohs(local.sin_port));
    EXPECT_EQ(taken->port(), listener.port());
    ASSERT_TRUE(taken->write("hi", 2));
    EXPECT_EQ(remote.receive(2), "hi");

    taken->close();
    EXPECT_TRUE(remote.sees_end());
    // Closing clears both addresses of an accepted connection. A client that dialled keeps its
    // address and can connect again.
    EXPECT_EQ(std::string(taken->peer_address()), "");
    EXPECT_EQ(std::string(taken->address()), "");
}

TEST(SocketErrorText, TextsOfTheCodes) {
    struct row {
        int code;
        std::string text;
    };
    // Codes of 0 and below are the wrapper's own, and the numbers from 10000 on are Winsock's,
    // with the system's text for some of them. An unknown code is printed as unsigned, so -7
    // becomes 4294967296 - 7 = 4294967289.
    const row rows[] = {
        {0, "ok"},
        {-1, "socket not opened"},
        {-2, "bad _address"},
        {-3, "exceed limit of attempts of connection to server"},
        {-4, "connection is broken"},
        {-5, "invalid access mode"},
        {-6, "timeout expired"},
        {10004, ""}, // an interrupted call says nothing
        {10061, std::strerror(ECONNREFUSED)},
        {10060, std::strerror(ETIMEDOUT)},
        {11001, "Unknown host"},
        {12345, "unknown error code 12345"},
        {-7, "unknown error code 4294967289"},
    };
    for (const row& r : rows)
        EXPECT_EQ(text_of_code(r.code), r.text) << r.code;
    // Cut to the capacity, the zero included.
    EXPECT_EQ(text_of_code(-2, 4), "bad");
    // A capacity of 1 has room for the terminating zero alone.
    EXPECT_EQ(text_of_code(10061, 1), "");
}

// The socket stream of a VM, with the test's end of the connection.
class SocketStream : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(listener_.ok()); }
    void TearDown() override {
        // The stream owns itself, so close is what frees it. A test that has closed it must set
        // stream_ to null, or it would be closed again here.
        if (stream_) static_cast<void>(stream_->close()); // the tests check what they need
    }

    void open(int timeout_seconds, const std::string& address = "") {
        const std::string target = address.empty() ? listener_.address() : address;
        // The last argument is the number of attempts. The stream is connected when the call
        // returns, so its connection is already in the listener's queue.
        stream_ = qrl::open_socket_stream(*vm_, wide(target), timeout_seconds, 1);
        ASSERT_NE(stream_, nullptr);
        peer_ = std::make_unique<peer_end>(listener_.take());
        ASSERT_TRUE(peer_->ok());
    }

    std::unique_ptr<qrl::VM> vm_ = script_test::make_vm();
    loopback_listener listener_;
    qrl::stream* stream_ = nullptr;
    std::unique_ptr<peer_end> peer_;
};

TEST_F(SocketStream, ReadsAndWritesBytes) {
    open(1);
    // Both answers are false although the stream reads and writes.
    EXPECT_FALSE(stream_->is_input());
    EXPECT_FALSE(stream_->is_output());
    EXPECT_TRUE(stream_->put('h'));
    EXPECT_TRUE(stream_->print_string("i\n"));
    EXPECT_EQ(peer_->receive(3), "hi\n");

    peer_->send("ok\xFF");
    EXPECT_EQ(stream_->get(), 'o');
    EXPECT_EQ(stream_->get(), 'k');
    // The byte has to come back as 255. Sign-extended it would be -1, which is the answer for the
    // end of the connection, just as -2 stands for a time-out.
    EXPECT_EQ(stream_->get(), 0xFF);
    // Nothing more comes: the read waits for the time-out.
    EXPECT_EQ(stream_->get(), -2);
    peer_->close();
    EXPECT_EQ(stream_->get(), -1);
}

TEST_F(SocketStream, CarriesUtf8Text) {
    open(1);
    stream_->set_encoding(qrl::utf8_encoding_instance());
    EXPECT_TRUE(stream_->put(0xE9));
    EXPECT_TRUE(stream_->put(0x1F600));
    // U+00E9 takes two bytes and U+1F600 four, which makes six. On the way back each get answers a
    // whole character, not a byte.
    EXPECT_EQ(peer_->receive(6), "\xC3\xA9\xF0\x9F\x98\x80");
    peer_->send("\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(stream_->get(), 0xE9);
    EXPECT_EQ(stream_->get(), 0x1F600);
}

// A time-out of 0 answers at once on a quiet connection: -2 through the raw codec, which the
// UTF-8 codec decodes as '?'.
TEST_F(SocketStream, TimeoutOfZeroDoesNotWait) {
    open(0);
    EXPECT_EQ(stream_->get(), -2);
    stream_->set_encoding(qrl::utf8_encoding_instance());
    EXPECT_EQ(stream_->get(), '?');
}

TEST_F(SocketStream, CloseDestroysTheConnection) {
    open(1);
    EXPECT_TRUE(stream_->owns_self());
    EXPECT_TRUE(stream_->close());
    // The stream is gone after close, so the pointer is cleared to keep TearDown away from it.
    stream_ = nullptr;
    EXPECT_TRUE(peer_->sees_end());
}

TEST_F(SocketStream, NeedsTheSocketFeature) {
    const int features = qrl::feature_all & ~qrl::feature_sockets;
    auto vm = std::make_unique<qrl::VM>(features, 0x800000, 0x800000);
    // Without the feature the answer is null and no script error is raised. The check after it
    // shows that no connection was tried either.
    EXPECT_EQ(qrl::open_socket_stream(*vm, wide(listener_.address()), 1, 1), nullptr);
    EXPECT_FALSE(listener_.has_pending_connection());
}

TEST_F(SocketStream, FailedConnectionRaisesAnIoError) {
    loopback_listener closed_port(false);
    ASSERT_TRUE(closed_port.ok());
    struct row {
        std::string address;
        int attempts;
        std::string message;
    };
    // In the last row the zeros follow the listener's real port: 40000 would become 400000000000,
    // too large for 16 and even 32 bits. It must be refused, not cut down to some valid port.
    const row rows[] = {
        {closed_port.address(), 2, "IO error - exceed limit of attempts of connection to server"},
        {"127.0.0.1", 1, "IO error - bad _address"},
        {"127.0.0.1:" + std::to_string(listener_.port()) + "0000000", 1, "IO error - bad _address"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.address);
        qrl::stream* opened = nullptr;
        // The error leaves the lambda before the assignment, so opened stays null. The message is
        // the socket's own text behind the IO error prefix.
        int code = script_test::error_code_of(
            [&] { opened = qrl::open_socket_stream(*vm_, wide(r.address), 0, r.attempts); });
        EXPECT_EQ(code, 26);
        EXPECT_EQ(opened, nullptr);
        EXPECT_EQ(script_test::error_message(*vm_), r.message);
    }
}

// Only the first 127 characters of the address are used.
TEST_F(SocketStream, UsesTheFirst127CharactersOfTheAddress) {
    std::string port = std::to_string(listener_.port());
    // The host and colon take 10 characters, and zeros fill the gap before the port. A five-digit
    // port gets 127 - 10 - 5 = 112 of them, which leave its value unchanged. The 99 appended below
    // lies past the limit; if it were read, the port would be out of range.
    std::string address = "127.0.0.1:" + std::string(127 - 10 - port.size(), '0') + port;
    ASSERT_EQ(address.size(), 127u);
    open(1, address + "99");
    EXPECT_TRUE(stream_->put('x'));
    EXPECT_EQ(peer_->receive(1), "x");
}

} // namespace
