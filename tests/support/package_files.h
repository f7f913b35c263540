// The installed HTML files of a Debian package, found with dpkg at test time, and the bytes of
// a file: the real pages that round-trip tests read.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// The package's readable .html files, sorted; none when dpkg does not know the package.
inline std::vector<std::string> html_files_of(const std::string& package) {
    std::vector<std::string> files;
    FILE* list = popen(("dpkg -L " + package + " 2>/dev/null").c_str(), "r");
    if (!list) return files;
    char line[4096];
    while (std::fgets(line, sizeof line, list)) {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0 &&
            std::ifstream(path).good())
            files.push_back(path);
    }
    pclose(list);
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace test_support
