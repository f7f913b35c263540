// Loading over HTTP from a server thread on 127.0.0.1: 1,000 bodies of 16 KiB and 20 of 8 MiB,
// through a loader (five workers) and through libcurl's multi interface with five transfers at
// a time, so the ratio shows what the loader's threads, handles and copies add (both sides keep
// each body whole until its transfer is done). The loader works on its worker threads and the
// server answers on its own, so processor time is the whole process's (both sides pay the same
// server) and the wall time is named beside it. Both sides send the same request head: curl's
// side names the loader's user agent and offers the encodings it decodes, as the loader does.
#include "net/http_client.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Answers every request on a connection with the body size its path names (/16384), keeping
// the connection open.
class body_server {
public:
    body_server() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 64);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        std::thread([this] { accept_loop(); }).detach();
    }
    std::string url(size_t bytes) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(bytes);
    }

private:
    void accept_loop() {
        for (;;) {
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            // Heads and bodies go out at once, without waiting for the peer's acknowledgement.
            int on = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::thread([client] { serve(client); }).detach();
        }
    }
    static void serve(int client) {
        std::string buffer;
        std::string body;
        char chunk[4096];
        for (;;) {
            size_t end;
            while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
                ssize_t n = recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    close(client);
                    return;
                }
                buffer.append(chunk, size_t(n));
            }
            size_t slash = buffer.find('/');
            size_t bytes = std::stoul(buffer.substr(slash + 1));
            buffer.erase(0, end + 4);
            if (body.size() != bytes) body.assign(bytes, 'x');
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                               "Content-Length: " +
                               std::to_string(bytes) + "\r\n\r\n";
            if (send(client, head.data(), head.size(), MSG_NOSIGNAL) < 0) break;
            size_t sent = 0;
            while (sent < body.size()) {
                ssize_t n = send(client, body.data() + sent, body.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
        }
        close(client);
    }

    int listener_ = -1;
    int port_ = 0;
};

body_server& server() {
    static body_server running;
    return running;
}

class counting_loader : public html::pump::loader {
public:
    ~counting_loader() override { stop(); }
    // The waiting thread is woken once, by the last request it waits for (as curl's side
    // counts its bytes without waking anyone).
    void request_done(const tool::handle<html::pump::request>& r) override {
        bytes_ += size_t(r->data.size());
        std::lock_guard<std::mutex> guard(lock_);
        if (++done_ == awaited_) arrived_.notify_all();
    }
    void expect(int count) {
        std::lock_guard<std::mutex> guard(lock_);
        awaited_ = count;
    }
    void wait_for(int count) {
        std::unique_lock<std::mutex> guard(lock_);
        arrived_.wait(guard, [&] { return done_ >= count; });
        done_ = 0;
    }
    std::atomic<size_t> bytes_{0};

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    int done_ = 0;
    int awaited_ = 0;
};

void through_loader(benchmark::State& state) {
    int count = int(state.range(0));
    size_t bytes = size_t(state.range(1));
    std::string url = server().url(bytes);
    counting_loader l;
    l.expect(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            l.queue_request(*new html::pump::request(url.c_str(), html::pump::kind_raw_data));
        l.wait_for(count);
    }
    if (l.bytes_ != size_t(state.iterations()) * count * bytes) state.SkipWithError("short");
    state.SetBytesProcessed(int64_t(state.iterations()) * count * int64_t(bytes));
}

// Each transfer keeps its body until it is done, as the loader's requests keep theirs, with
// room for the length its head names reserved before the first bytes. The bodies' buffers are
// used again by later transfers, so that the peer's memory is warm (the loader's requests
// allocate theirs, from the thread's cache of freed blocks), and so are their easy handles, as
// the loader's threads keep theirs from one transfer to the next.
struct kept_body {
    CURL* easy = nullptr;
    std::string bytes;
};

size_t keep_bytes(char* data, size_t size, size_t n, void* user) {
    auto* body = static_cast<kept_body*>(user);
    if (body->bytes.empty()) {
        curl_off_t length = -1;
        curl_easy_getinfo(body->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0) body->bytes.reserve(size_t(length));
    }
    body->bytes.append(data, size * n);
    return size * n;
}

void through_curl_multi(benchmark::State& state) {
    int count = int(state.range(0));
    size_t bytes = size_t(state.range(1));
    std::string url = server().url(bytes);
    CURLM* multi = curl_multi_init();
    const tool::string agent = html::pump::user_agent();
    size_t received = 0;
    std::vector<kept_body*> spare;
    for (auto _ : state) {
        int started = 0, finished = 0, running = 0;
        auto start = [&] {
            kept_body* body = spare.empty() ? new kept_body : spare.back();
            if (!spare.empty()) spare.pop_back();
            if (!body->easy) body->easy = curl_easy_init();
            CURL* e = body->easy;
            curl_easy_setopt(e, CURLOPT_URL, url.c_str());
            // As the loader's transfers: no signal handlers swapped around each call.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
            curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keep_bytes);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, body);
            curl_easy_setopt(e, CURLOPT_PRIVATE, body);
            curl_multi_add_handle(multi, e);
            ++started;
        };
        while (started < count && started < 5)
            start();
        // Until every transfer is done: one added in the last round runs in the next.
        while (finished < count) {
            curl_multi_perform(multi, &running);
            int left = 0;
            bool added = false;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                kept_body* body = nullptr;
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &body);
                received += body->bytes.size();
                body->bytes.clear();
                spare.push_back(body);
                curl_multi_remove_handle(multi, m->easy_handle);
                ++finished;
                if (started < count) {
                    start();
                    added = true;
                }
            }
            // A transfer just added starts at once; otherwise wait for the sockets.
            if (!added && finished < count) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    curl_multi_cleanup(multi);
    for (kept_body* body : spare) {
        curl_easy_cleanup(body->easy);
        delete body;
    }
    size_t expected = size_t(state.iterations()) * count * bytes;
    if (received != expected)
        state.SkipWithError(
            ("received " + std::to_string(received) + " of " + std::to_string(expected)).c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * count * int64_t(bytes));
}

BENCHMARK(through_loader)
    ->Name("http_16k/vantle")
    ->Args({1000, 16384})
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(through_curl_multi)
    ->Name("http_16k/curl_multi")
    ->Args({1000, 16384})
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(through_loader)
    ->Name("http_8m/vantle")
    ->Args({20, 8 << 20})
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(through_curl_multi)
    ->Name("http_8m/curl_multi")
    ->Args({20, 8 << 20})
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
