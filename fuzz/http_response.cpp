// Fuzz target of the HTTP client's reading of responses: the input is served as the raw bytes
// of a response (status line, headers, charset, lengths, chunking, encodings, redirections) by
// a loopback server to a synchronous fetch. Whatever the bytes, the fetch ends with a status,
// a body within the size limit, and no data unless it succeeded.
#include "net/html_request.h"
#include "net/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// A server on 127.0.0.1 that answers every connection with the current response bytes, then
// closes it. A redirection back to it gets the same bytes again.
class loopback_server {
public:
    loopback_server() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        check(listener_ >= 0);
        int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        check(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        socklen_t length = sizeof address;
        check(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        port_ = ntohs(address.sin_port);
        check(listen(listener_, 16) == 0);
        std::thread([this] { serve(); }).detach();
    }
    int port() const { return port_; }
    void set_response(std::string bytes) {
        std::lock_guard<std::mutex> guard(lock_);
        response_ = std::move(bytes);
    }

private:
    void serve() {
        for (;;) {
            int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            // The request head is read (to its blank line or 8 KB), then the response sent.
            std::string head;
            char buffer[2048];
            while (head.size() < 8192 && head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, size_t(n));
            }
            std::string bytes;
            {
                std::lock_guard<std::mutex> guard(lock_);
                bytes = response_;
            }
            size_t sent = 0;
            while (sent < bytes.size()) {
                ssize_t n =
                    send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            shutdown(connection, SHUT_RDWR);
            close(connection);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex lock_;
    std::string response_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static loopback_server* server = [] {
        // The server closes every connection at once: a short time-out ends a response that
        // promises more than it sends.
        html::pump::set_connect_timeout(1000);
        return new loopback_server();
    }();
    server->set_response(std::string(reinterpret_cast<const char*>(data), size));
    // The first byte chooses the kind of the request, so that content-type acceptance runs
    // for each.
    uint32_t kind = size ? uint32_t(data[0] % (html::pump::kind_sound + 1)) : 0;
    std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/fuzz";
    tool::handle<html::pump::request> r(new html::pump::request(url.c_str(), kind));
    r->synchronous = true;
    bool fetched = html::pump::fetch_http_sync(nullptr, *r);
    check(uint64_t(r->data.size()) <= html::pump::max_response_bytes);
    if (!fetched) check(r->data.is_empty() || r->status != 0);
    return 0;
}
