// Runs every benchmark and then, for each pair named "<case>/ours" and "<case>/mupdf" (or
// "<case>/floor", the least any implementation does, or "<case>/idle", the same measure without
// the load; "<case>/1x" stands for ours), prints the two times and
// their ratio, and for each pair "<case>/1x" and "<case>/2x" (the input twice as large) how the time
// grew: 2.00 is linear. Medians when repeated: --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the case; without, the one run does.
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // The side ends the name; an argument pairs runs of equal arguments
            // ("<case>/ours" at 500 with "<case>/mupdf" at 500).
            const std::string &name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            std::string pair = name.substr(0, slash);
            if (!run.run_name.args.empty())
                pair += "/" + run.run_name.args;
            times[pair][name.substr(slash + 1)] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printRatios() const
    {
        for (const auto &[name, sides] : times) {
            // A growth pair's 1x run stands for ours against a baseline.
            const auto ours = sides.count("ours") ? sides.find("ours") : sides.find("1x");
            for (const char *baseline : {"mupdf", "floor", "idle"}) {
                const auto base = sides.find(baseline);
                if (ours == sides.end() || base == sides.end() || base->second <= 0)
                    continue;
                std::printf("%-28s ours %10.3f ms   %-5s %10.3f ms   ratio %.2f\n", name.c_str(),
                            ours->second * 1e3, baseline, base->second * 1e3, ours->second / base->second);
            }
            const auto once = sides.find("1x");
            const auto twice = sides.find("2x");
            if (once != sides.end() && twice != sides.end() && once->second > 0)
                std::printf("%-28s 1x   %10.3f ms   2x    %10.3f ms   growth %.2f\n", name.c_str(),
                            once->second * 1e3, twice->second * 1e3, twice->second / once->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
