// Runs a fuzz target's entry point over its seed corpus twice in one process: the targets keep
// one view for the whole run and reset it between inputs, so the second pass meets the view
// that every earlier input left behind. A crash, an abort of the target's own checks or a
// sanitizer report fails the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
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
    for (int pass = 0; pass < 2; ++pass)
        for (const std::vector<uint8_t>& input : inputs)
            (void)LLVMFuzzerTestOneInput(input.data(), input.size());
    std::printf("%zu inputs run twice\n", inputs.size());
    return 0;
}
