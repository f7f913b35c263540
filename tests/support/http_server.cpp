// Starts the Python test server as a child process with a pipe on its input and output.
#include "tests/support/http_server.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Launches a Python script once per test program, reads three port numbers from its output and
// builds the URLs that reach them. The first call of server() runs start(), and its result is kept
// for later calls. The child's process id and input pipe live in a static object that closes the
// pipe and waits for the child at exit.
extern char** environ;

namespace test_net {

namespace {

struct child {
    pid_t pid = 0;
    int input = -1;
    ~child() {
        // Closed before the wait: nothing here kills the child, so it has to end by itself once
        // its input does.
        if (input >= 0) close(input);
        if (pid > 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

child& server_process() {
    static child process;
    return process;
}

http_server* start() {
    static http_server running;
    char folder[] = "/tmp/vantle-http-XXXXXX";
    if (!mkdtemp(folder)) return nullptr;
    std::string certs = folder;
    std::string script = std::string(VANTLE_SOURCE_DIR) + "/tests/support/http_test_server.py";
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    int to_child[2], from_child[2];
    // Close-on-exec keeps the child from inheriting the write end of its own input, which would
    // hide the end of input from it. The copies made by adddup2 stay open.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::string certs_argument = "--certs=" + certs;
    char* argv[] = {const_cast<char*>(python), const_cast<char*>(script.c_str()),
                    const_cast<char*>(certs_argument.c_str()), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, python, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    // Without this, the read below could never see the end of output if the child died early.
    close(from_child[1]);
    if (spawned != 0) {
        close(to_child[1]);
        close(from_child[0]);
        return nullptr;
    }
    // Stored before the ports are read, so a failure there still gets the child reaped.
    server_process().pid = pid;
    server_process().input = to_child[1];
    FILE* out = fdopen(from_child[0], "r");
    if (!out) return nullptr;
    int read = fscanf(out, "%d %d %d", &running.plain_port, &running.tls_port, &running.self_port);
    fclose(out);
    if (read != 3) return nullptr;
    running.ca_file = certs + "/ca.pem";
    return &running;
}

} // namespace

const http_server* server() {
    // A null result is kept too, with no second try; callers must check for it, as EXPECT_NE
    // doesn't stop the test.
    static http_server* running = start();
    EXPECT_NE(running, nullptr) << "the HTTP test server did not start";
    return running;
}

// Byte 256 is 5, not 0, so a lost or shifted power-of-two block shows.
std::string pattern(size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out += char(i % 251);
    return out;
}

std::string query_escaped(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 128 up index digits correctly: 0xE9 gives "%E9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string http_server::page(const std::string& markup) const {
    return plain("/text?type=text/html&body=" + query_escaped(markup));
}

std::string http_server::plain(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(plain_port) + path;
}
std::string http_server::plain_by_name(const std::string& path) const {
    return "http://localhost:" + std::to_string(plain_port) + path;
}
std::string http_server::tls(const std::string& path) const {
    return "https://localhost:" + std::to_string(tls_port) + path;
}
// Same port as tls(), but the certificate is checked against the address.
std::string http_server::tls_by_address(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(tls_port) + path;
}
std::string http_server::self_signed(const std::string& path) const {
    return "https://localhost:" + std::to_string(self_port) + path;
}

} // namespace test_net
