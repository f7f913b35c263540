// The socket stream (bytes over a socket connection, reads with a time-out) and the opening of
// socket streams for scripts.
#include "script/io/socket.h"

#include "script/vm/vm.h"

#include <new>

namespace qrl {

socket_stream::~socket_stream() {
    finish();
}

int socket_stream::read() {
    if (!socket_) return -1;
    unsigned char byte;
    if (socket_->read_timed(&byte, 1, 1, int64_t(timeout_)) == 1) return byte;
    return socket_->is_timeout() ? -2 : -1;
}

bool socket_stream::write(int byte) {
    if (!socket_) return false;
    const unsigned char b = static_cast<unsigned char>(byte);
    return socket_->write(&b, 1);
}

bool socket_stream::finish() {
    delete socket_;
    socket_ = nullptr;
    return true;
}

namespace {

// The address as 8-bit text (the ANSI code page, UTF-8 here): up to its first zero and at most
// max_units bytes, never ending inside a character.
tool::string address_text(const tool::ustring& address) {
    constexpr int max_units = 127;
    int count = 0;
    while (count < address.length() && address.c_str()[count] != 0)
        ++count;
    tool::string text(address.c_str(), count);
    int length = text.length();
    if (length <= max_units) return text;
    length = max_units;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

} // namespace

stream* open_socket_stream(VM& vm, const tool::ustring& address, int timeout_seconds,
                           int attempts) {
    if (!vm.check_feature(feature_sockets)) return nullptr;
    const tool::string text = address_text(address);
    socket* connection = new (std::nothrow) socket(text.c_str());
    if (!connection) return nullptr;
    if (!connection->connect(attempts, timeout_seconds)) {
        char message[512];
        connection->error_text(message, sizeof message);
        delete connection;
        vm.raise_error(qrl_error::io_error, static_cast<const char*>(message));
    }
    stream* result = new (std::nothrow) socket_stream(connection, timeout_seconds);
    if (!result) delete connection;
    return result;
}

} // namespace qrl
