// An X server of the test's own: Xvfb on a free display number (it picks one itself and tells
// it through a pipe), stopped when the object goes; and what the tests read from it over a
// connection of their own.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace display_test {

class xvfb_server {
public:
    // Starts Xvfb with one 1280 x 1024 screen of 24 bits; running () says whether it came up
    // (within ten seconds), installed () whether there is an Xvfb to start at all.
    xvfb_server();
    ~xvfb_server();
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;

    static bool installed();
    bool running() const { return pid_ > 0 && !name_.empty(); }
    // ":N".
    const std::string& name() const { return name_; }
    // Kills the server at once, as a crash would.
    void kill_now();

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Why a display test is skipped.
constexpr char not_installed[] = "Xvfb is not installed (tools/install-deps.sh installs it)";
// A connection of the test's own to the server and its root window; false (with a failure
// reported) when the server did not start or refuses it.
bool connect(const xvfb_server& server, xcb_connection_t*& connection, xcb_window_t& root);

// The pixels of an X window (or the root) as 0xRRGGBB values, rows top-down.
struct x_image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
bool read_window(xcb_connection_t* c, xcb_window_t window, x_image& out);

// Runs a program with arguments and DISPLAY set to the server, its output collected, killed
// after timeout_ms; answers its exit code (-1 when it could not run or was killed).
struct program_result {
    int code = -1;
    std::string output;
};
program_result run_program(const std::vector<std::string>& arguments, const std::string& display,
                           int timeout_ms = 10000, const std::string& input = std::string());

// A program started in the background (its output to a file), for a program that runs while
// the test drives it.
class background_program {
public:
    background_program(const std::vector<std::string>& arguments, const std::string& display);
    ~background_program();
    background_program(const background_program&) = delete;
    background_program& operator=(const background_program&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits at most timeout_ms for the program to end: its exit code, -1 while it runs on.
    int wait(int timeout_ms);
    bool ended() const { return ended_; }
    // The signal that ended it; 0 while it runs or when it exited.
    int signal() const { return signal_; }
    // What it wrote to its standard output and error so far.
    std::string output() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int code_ = -1;
    int signal_ = 0;
    std::string log_;
};

} // namespace display_test
