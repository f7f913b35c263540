// Entry point of every benchmark program: runs the benchmarks, then prints each engine figure
// beside its peer's. A pair is two benchmarks whose names differ only in one path component,
// "vantle" for the engine and the peer's name for the other ("array_push/vantle/1024" and
// "array_push/std_vector/1024"). With repetitions the medians are paired. A benchmark of whole
// processes pairs its children's processor time, which it reports as "process_cpu_ms". A benchmark
// whose result check failed (SkipWithError) makes the program fail, after every figure is printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class pairing_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            std::string name = run.run_name.str();
            if (run.error_occurred) {
                failures_.push_back(name + ": " + run.error_message);
                continue;
            }
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            // A median replaces the single runs of its benchmark; later single runs do not
            // replace a median.
            if (!median && medians_.count(name)) continue;
            if (median) medians_[name] = true;
            // Processor time: the machine may be shared, and waiting is no work of either side.
            // A benchmark of whole processes reports its children's as a counter.
            auto children = run.counters.find("process_cpu_ms");
            if (children != run.counters.end()) {
                times_[name] = children->second.value;
                unit_[name] = "ms";
                continue;
            }
            times_[name] = run.GetAdjustedCPUTime();
            unit_[name] = benchmark::GetTimeUnitString(run.time_unit);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [name, engine_time] : times_) {
            std::vector<std::string> parts = split(name);
            for (size_t i = 0; i < parts.size(); ++i) {
                if (parts[i] != "vantle") continue;
                for (const auto& [other, peer_time] : times_) {
                    std::vector<std::string> op = split(other);
                    if (op.size() != parts.size() || other == name || !same_except(parts, op, i))
                        continue;
                    if (!header) {
                        std::printf("\n%-56s %14s %14s %8s\n", "engine vs peer (processor time)",
                                    "engine", "peer", "ratio");
                        header = true;
                    }
                    std::string label = name;
                    label.replace(label.find("vantle"), 6, "vantle:" + op[i]);
                    std::printf("%-56s %11.1f %-2s %11.1f %-2s %8.2f\n", label.c_str(), engine_time,
                                unit_[name].c_str(), peer_time, unit_[other].c_str(),
                                peer_time > 0 ? engine_time / peer_time : 0.0);
                }
            }
        }
        if (header)
            std::printf("(ratio = engine time / peer time; below 1 the engine is faster)\n");
        for (const std::string& failure : failures_)
            std::printf("FAILED %s\n", failure.c_str());
    }

    bool failed() const { return !failures_.empty(); }

private:
    static std::vector<std::string> split(const std::string& name) {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1)
            parts.push_back(name.substr(start, slash - start));
        parts.push_back(name.substr(start));
        return parts;
    }
    static bool same_except(const std::vector<std::string>& a, const std::vector<std::string>& b,
                            size_t skip) {
        for (size_t i = 0; i < a.size(); ++i)
            if (i != skip && a[i] != b[i]) return false;
        return true;
    }

    std::map<std::string, double> times_;
    std::map<std::string, std::string> unit_;
    std::map<std::string, bool> medians_;
    std::vector<std::string> failures_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    pairing_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
