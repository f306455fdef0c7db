/*
 * Runs the chosen benchmarks and turns the outcome into an exit status. A wrapper around the
 * library's display reporter sees each batch of runs first, sorts it into failures and millisecond
 * figures, then hands it on unchanged for printing. Afterwards the goals are compared with those
 * figures, and the status follows from the number of benchmarks run and the list of failures. The
 * library has to be initialized first, because the display format and the filter come from its
 * options.
 */
#include "bench/bench_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bv::bench {
namespace {

// Passes everything on to the reporter of --benchmark_format and keeps the names of the runs that
// stopped with an error.
class FailureCountingReporter final : public benchmark::BenchmarkReporter
{
public:
    explicit FailureCountingReporter(benchmark::BenchmarkReporter& display)
        : m_display(display)
    {
    }

    bool ReportContext(const Context& context) override
    {
        // The library sets the streams on the reporter it was given, this one, so they must reach
        // the display before it writes its first line.
        m_display.SetOutputStream(&GetOutputStream());
        m_display.SetErrorStream(&GetErrorStream());
        return m_display.ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                m_failed.push_back(run.benchmark_name() + ": " + run.error_message);
            } else {
                // The adjusted time is in the run's own unit and the multiplier is that unit's
                // count per second: 2500 µs gives 2500 * 1e3 / 1e6 = 2.5 ms. Runs with the same
                // function name share one entry, and the last one stays.
                m_figuresMs[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        m_display.ReportRuns(runs);
    }

    void Finalize() override { m_display.Finalize(); }

    const std::vector<std::string>& failed() const { return m_failed; }
    const std::map<std::string, double>& figuresMs() const { return m_figuresMs; }

private:
    benchmark::BenchmarkReporter& m_display;
    std::vector<std::string> m_failed;
    std::map<std::string, double> m_figuresMs;
};

} // namespace

int runSpecifiedBenchmarks()
{
    return runSpecifiedBenchmarks({});
}

int runSpecifiedBenchmarks(const std::map<std::string, double>& goalsMs)
{
    // The default reporter is the library's own and lives for the whole run.
    FailureCountingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, goal] : goalsMs) {
        const auto figure = reporter.figuresMs().find(name);
        if (figure == reporter.figuresMs().end()) {
            std::printf("%s: not measured (goal < %.1f ms)\n", name.c_str(), goal);
        } else {
            std::printf("%s: %.1f ms, goal < %.1f ms: %s\n",
                        name.c_str(),
                        figure->second,
                        goal,
                        figure->second < goal ? "met" : "missed");
        }
    }
    // Flushed so that the goal lines come before the error text when both streams go to one place.
    std::fflush(stdout);
    if (ran == 0) {
        std::cerr << "No benchmark matched \"" << benchmark::GetBenchmarkFilter() << "\": nothing was measured.\n";
        return 1;
    }
    if (!reporter.failed().empty()) {
        std::cerr << reporter.failed().size() << " of " << ran << " benchmarks could not run:\n";
        for (const std::string& failure : reporter.failed()) {
            std::cerr << "  " << failure << '\n';
        }
        return 1;
    }
    return 0;
}

int runBenchmarkProgram(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize takes the options it knows out of argv, so what is left after the program name is
    // unknown.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const int status = runSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}

} // namespace bv::bench
