// Start-up as whole processes: vantle-render, and a litehtml host over cairo doing the same job
// (read an empty page, lay it out at 1024 x 768, paint it, write a PNG), each run as a fresh
// process. The figure paired is the child's processor time (user and system, from wait4); its
// peak resident set is reported beside it. Each run's PNG is checked to exist and be a PNG.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A scratch folder holding the empty page and the PNGs, removed at the end.
class scratch_folder {
public:
    scratch_folder() {
        char pattern[] = "/tmp/startup_bench.XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
        std::ofstream(page()) << "<html><head><title>Empty</title></head><body></body></html>\n";
    }
    ~scratch_folder() {
        std::remove(page().c_str());
        std::remove(png().c_str());
        rmdir(folder_.c_str());
    }
    std::string page() const { return folder_ + "/empty.html"; }
    std::string png() const { return folder_ + "/empty.png"; }
    bool valid() const { return !folder_.empty(); }

private:
    std::string folder_;
};

struct process_record {
    bool ok = false;
    double cpu_seconds = 0;
    long peak_kb = 0;
};

// Runs the program on the page and waits for it; its exit code, processor time and peak
// resident set.
process_record run_process(const char* program, const scratch_folder& folder) {
    process_record out;
    std::remove(folder.png().c_str());
    std::string page = folder.page(), png = folder.png();
    std::vector<char*> argv = {const_cast<char*>(program), page.data(), png.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return out;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return out;
    out.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    out.peak_kb = usage.ru_maxrss;
    char signature[8] = {};
    std::ifstream in(png, std::ios::binary);
    in.read(signature, 8);
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && in.gcount() == 8 &&
             std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0;
    return out;
}

// The child's processor time is the iteration's time; the peak resident set, the largest of
// the runs, is a counter.
void empty_page(benchmark::State& state, const char* program) {
    scratch_folder folder;
    if (!folder.valid()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    long peak_kb = 0;
    double cpu = 0;
    for (auto _ : state) {
        process_record r = run_process(program, folder);
        if (!r.ok) {
            state.SkipWithError("the process failed or wrote no PNG");
            return;
        }
        state.SetIterationTime(r.cpu_seconds);
        cpu += r.cpu_seconds;
        if (r.peak_kb > peak_kb) peak_kb = r.peak_kb;
    }
    state.counters["peak_mb"] = double(peak_kb) / 1024;
    state.counters["process_cpu_ms"] =
        state.iterations() ? cpu * 1000 / double(state.iterations()) : 0;
}

void empty_page_vantle(benchmark::State& state) {
    empty_page(state, VANTLE_RENDER_PATH);
}

void empty_page_litehtml(benchmark::State& state) {
    empty_page(state, STARTUP_PEER_PATH);
}

} // namespace

BENCHMARK(empty_page_vantle)
    ->Name("startup_empty_page/vantle")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(empty_page_litehtml)
    ->Name("startup_empty_page/litehtml")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
