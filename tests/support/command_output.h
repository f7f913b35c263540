// What a shell command prints on its standard output; empty when it cannot run or fails.
#pragma once

#include <cstdio>
#include <string>

namespace test_support {

inline std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    if (pclose(pipe) != 0) out.clear();
    return out;
}

} // namespace test_support
