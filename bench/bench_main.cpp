// Runs every benchmark and then, for each pair named "<case>/ours" and "<case>/mupdf", prints the
// two times and their ratio (medians when repeated: --benchmark_repetitions=5).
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
            const std::string name = run.run_name.str();
            const auto slash = name.rfind('/');
            if (slash != std::string::npos)
                times[name.substr(0, slash)][name.substr(slash + 1)] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printRatios() const
    {
        for (const auto &[name, sides] : times) {
            const auto ours = sides.find("ours");
            const auto mupdf = sides.find("mupdf");
            if (ours == sides.end() || mupdf == sides.end() || mupdf->second <= 0)
                continue;
            std::printf("%-28s ours %10.3f ms   mupdf %10.3f ms   ratio %.2f\n", name.c_str(),
                        ours->second * 1e3, mupdf->second * 1e3, ours->second / mupdf->second);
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
