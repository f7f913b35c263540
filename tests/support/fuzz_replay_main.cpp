// Runs a fuzz target's entry point over its seed corpus twice in one process: the targets keep
// one view for the whole run and reset it between inputs, so the second pass meets the view
// that every earlier input left behind. A crash, an abort of the target's own checks or a
// sanitizer report fails the run. A second argument sets the number of passes, and the run then
// prints the inputs run per second (the rate a fuzzing run of the target can reach at most).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> [passes]\n", argv[0]);
        return 2;
    }
    const int passes = argc == 3 ? std::max(1, std::atoi(argv[2])) : 2;
    std::vector<std::string> names;
    if (DIR* folder = opendir(argv[1])) {
        while (dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.')
                names.push_back(std::string(argv[1]) + "/" + entry->d_name);
        closedir(folder);
    }
    if (names.empty()) {
        std::fprintf(stderr, "no inputs in %s\n", argv[1]);
        return 2;
    }
    std::sort(names.begin(), names.end());
    std::vector<std::vector<uint8_t>> inputs;
    for (const std::string& name : names) {
        std::ifstream in(name, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    (void)LLVMFuzzerInitialize(&argc, &argv);
    auto started = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passes; ++pass)
        for (const std::vector<uint8_t>& input : inputs)
            (void)LLVMFuzzerTestOneInput(input.data(), input.size());
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (argc == 3)
        std::printf("%zu inputs run %d times: %.1f inputs/s\n", inputs.size(), passes,
                    double(inputs.size()) * passes / took.count());
    else
        std::printf("%zu inputs run twice\n", inputs.size());
    return 0;
}
