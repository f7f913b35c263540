// The token dictionary of a fuzz target run by hand: the target's .dict file beside its source
// is added to libFuzzer's options unless a -dict option is already given.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz_dictionary {

// source is the target's __FILE__ ("x.cpp"); its dictionary is "x.dict" in the same folder.
// The changed argument list lives until the process ends, as libFuzzer keeps it.
inline void add_beside(const char* source, int* argc, char*** argv) {
    static std::vector<char*> arguments;
    static std::string dictionary;
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-dict=", 6) == 0) return;
    std::string path = source;
    path.replace(path.size() - 4, 4, ".dict");
    if (FILE* f = std::fopen(path.c_str(), "r"))
        std::fclose(f);
    else
        return;
    dictionary = "-dict=" + path;
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(&dictionary[0]);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
}

} // namespace fuzz_dictionary
