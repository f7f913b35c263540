// The test's own X server and the programs the display tests run against it.
#include "tests/display/xvfb_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace display_test {

namespace {

std::vector<char*> argv_of(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Forks and runs the program with DISPLAY set; its standard input from in_fd (or /dev/null)
// and its output to out_fd. The child gets a process group of its own, made on both sides of
// the fork so that it is there when the parent signals it, however soon.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& display, int in_fd,
            int out_fd) {
    std::vector<char*> argv = argv_of(arguments);
    pid_t pid = fork();
    if (pid > 0) setpgid(pid, pid);
    if (pid != 0) return pid;
    setpgid(0, 0);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(in_fd >= 0 ? in_fd : null_fd, 0);
    dup2(out_fd >= 0 ? out_fd : null_fd, 1);
    dup2(out_fd >= 0 ? out_fd : null_fd, 2);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits for the child at most timeout_ms; its exit code, -1 when it was still running (then it
// is killed, with its process group when it leads one) or ended by a signal. The child is
// reaped in every case.
int wait_child(pid_t pid, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() >= end) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

bool xvfb_server::installed() {
    return access("/usr/bin/Xvfb", X_OK) == 0;
}

xvfb_server::xvfb_server() {
    if (!installed()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // -displayfd: Xvfb takes a free display number and writes it to the pipe once it listens.
    std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        if (c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        kill_now();
        return;
    }
    name_ = ":" + number;
}

xvfb_server::~xvfb_server() {
    if (pid_ <= 0) return;
    // Reaped either way: its number may belong to another process once this returns.
    kill(pid_, SIGTERM);
    (void)wait_child(pid_, 5000);
    pid_ = -1;
}

void xvfb_server::kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool connect(const xvfb_server& server, xcb_connection_t*& connection, xcb_window_t& root) {
    EXPECT_TRUE(server.running()) << "Xvfb did not start";
    if (!server.running()) return false;
    connection = xcb_connect(server.name().c_str(), nullptr);
    EXPECT_FALSE(xcb_connection_has_error(connection)) << "no connection to " << server.name();
    if (xcb_connection_has_error(connection)) return false;
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return true;
}

bool read_window(xcb_connection_t* c, xcb_window_t window, x_image& out) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g) return false;
    out.width = g->width;
    out.height = g->height;
    std::free(g);
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    // Row bands, so that no reply is larger than the server allows.
    int band = std::max(1, (1 << 20) / std::max(1, out.width * 4));
    for (int y = 0; y < out.height; y += band) {
        int rows = std::min(band, out.height - y);
        xcb_get_image_reply_t* r =
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, int16_t(y),
                                              uint16_t(out.width), uint16_t(rows), ~0u),
                                nullptr);
        if (!r) return false;
        const uint32_t* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
        size_t count = size_t(xcb_get_image_data_length(r)) / 4;
        for (size_t i = 0; i < count && i < size_t(out.width) * size_t(rows); ++i)
            out.pixels[size_t(y) * size_t(out.width) + i] = data[i] & 0xFFFFFF;
        std::free(r);
    }
    return true;
}

program_result run_program(const std::vector<std::string>& arguments, const std::string& display,
                           int timeout_ms, const std::string& input) {
    program_result result;
    char name[] = "/tmp/vantle-display-test-XXXXXX";
    int out_fd = mkstemp(name);
    if (out_fd < 0) return result;
    unlink(name);
    int in_fds[2] = {-1, -1};
    if (!input.empty() && pipe(in_fds) != 0) return result;
    pid_t pid = spawn(arguments, display, in_fds[0], out_fd);
    if (in_fds[0] >= 0) {
        close(in_fds[0]);
        (void)!write(in_fds[1], input.data(), input.size());
        close(in_fds[1]);
    }
    result.code = pid > 0 ? wait_child(pid, timeout_ms) : -1;
    lseek(out_fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(out_fd, buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, size_t(n));
    close(out_fd);
    return result;
}

background_program::background_program(const std::vector<std::string>& arguments,
                                       const std::string& display) {
    char name[] = "/tmp/vantle-display-program-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    log_ = name;
    pid_ = spawn(arguments, display, -1, fd);
    close(fd);
}

background_program::~background_program() {
    if (pid_ > 0 && !ended_) {
        kill(-pid_, SIGKILL);
        int status;
        waitpid(pid_, &status, 0);
    }
    if (!log_.empty()) unlink(log_.c_str());
}

int background_program::wait(int timeout_ms) {
    if (pid_ <= 0) return -1;
    if (ended_) return code_;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return code_;
        }
        if (std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string background_program::output() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace display_test
