// Running vantle-render from a test: the command line quoted for the shell, the exit code and
// what it printed, the files of each test kept apart by its name, and pixels read back.
#pragma once

#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace render_test {

const std::string program = VANTLE_RENDER_PROGRAM;

struct run_result {
    int exit_code = -1;
    std::string output; // what it printed, standard output and error together
};

inline std::string shell_quoted(const std::string& text) {
    return "'" + text + "'";
}

// The name of the running test, which keeps the files of tests that ctest runs at once apart
// (a parameterised test's "/" becomes "_").
inline std::string test_name() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

inline run_result run(const std::vector<std::string>& arguments) {
    static int runs = 0;
    std::string log =
        test_support::output_path("render_" + test_name() + "_" + std::to_string(++runs) + ".log");
    std::string command = shell_quoted(program);
    for (const std::string& a : arguments)
        command += " " + shell_quoted(a);
    command += " >" + shell_quoted(log) + " 2>&1";
    run_result result;
    int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    std::ifstream in(log, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the shots an events file wrote, prefix + name + ".png" each, into out; every one must
// be width pixels wide.
inline void read_shots(const std::string& prefix, const char* const* names, int count, int width,
                       test_support::png_picture* out) {
    for (int i = 0; i < count; ++i) {
        std::string path = test_support::output_path(prefix + names[i] + ".png");
        ASSERT_TRUE(test_support::read_png(path, out[i])) << path;
        ASSERT_EQ(out[i].width, width) << path;
    }
}

inline uint32_t rgb(const test_support::png_picture& p, int x, int y) {
    const uint8_t* px = p.at(x, y);
    return (uint32_t(px[2]) << 16) | (uint32_t(px[1]) << 8) | px[0];
}

// Whether any pixel of the rectangle (inclusive corners) has the colour.
inline bool shows(const test_support::png_picture& p, int left, int top, int right, int bottom,
                  uint32_t colour) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (rgb(p, x, y) == colour) return true;
    return false;
}

// Pixels of a rectangle (inclusive corners) by kind: dark ink, blue (a selection, a checked
// button), red (the spell mark) and anything not white; with the columns holding blue.
struct pixels {
    int dark = 0;
    int blue = 0;
    int red = 0;
    int marked = 0;
    int blue_columns = 0;
};
inline pixels count(const test_support::png_picture& p, int left, int top, int right, int bottom) {
    pixels c;
    for (int x = left; x <= right; ++x) {
        bool any_blue = false;
        for (int y = top; y <= bottom; ++y) {
            uint32_t px = rgb(p, x, y);
            int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
            if (r + g + b < 300) ++c.dark;
            if (b > r + 60 && b > g + 30) {
                ++c.blue;
                any_blue = true;
            }
            if (r > g + 100 && r > b + 100) ++c.red;
            if (px != 0xFFFFFF) ++c.marked;
        }
        if (any_blue) ++c.blue_columns;
    }
    return c;
}

} // namespace render_test
