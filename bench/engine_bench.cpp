// Pairing speed of the engine on generated tournaments: the last round of events of 300 to 3,000
// players, each beside the time it must stay within and, for the largest, the peak memory of a
// process that pairs it. The tournaments are played through the engine once, outside the timed loop;
// the peak is measured in a child process that does nothing but pair the round, so the playing of
// the earlier rounds does not count. The run ends with a table of each case's figures and goals, and
// exits non-zero when a case cannot run (its tournament cannot be played, or the round is refused).
#include "engine/engine_api.h"
#include "engine/tools/tournament_generator.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Case
{
    int players;
    int rounds;
    int seed;
    double goalMs;
    double goalMb; // 0 when the case has no memory goal
};

const Case Cases[] = {
    {300, 9, 7, 15, 0},
    {1000, 11, 7, 100, 0},
    {2000, 9, 1, 300, 0},
    {2000, 9, 2, 300, 0},
    {2000, 9, 3, 300, 0},
    {3000, 9, 1, 500, 80},
    {3000, 11, 2, 500, 80},
};

struct Figures
{
    std::string error;
    std::vector<double> ms;
    double peakMb = -1;
};

std::map<const Case*, Figures> figures;

bool refused(const std::string& reply)
{
    return reply.rfind("ERROR:", 0) == 0;
}

// The input of the last round, or the reply that stopped the tournament before it.
const std::string& lastRoundInput(const Case& c, std::string& error)
{
    static std::map<std::tuple<int, int, int>, std::pair<std::string, std::string>> cache;
    const auto key = std::make_tuple(c.players, c.rounds, c.seed);
    auto it = cache.find(key);
    if (it == cache.end()) {
        bv::engine::tools::GeneratorOptions options;
        options.players = c.players;
        options.rounds = c.rounds;
        options.seed = static_cast<std::uint32_t>(c.seed);
        bv::engine::tools::TournamentGenerator gen(options);
        std::string stop;
        for (int r = 1; r < c.rounds && stop.empty(); ++r) {
            const std::string reply = gen.playRound();
            if (refused(reply)) {
                stop = "round " + std::to_string(r) + " was refused: " + reply;
            }
        }
        it = cache.emplace(key, std::make_pair(gen.engineInput(), stop)).first;
    }
    error = it->second.second;
    return it->second.first;
}

// The high-water mark of resident memory in kB (VmHWM), -1 when unknown.
long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Pairs `input` once in a forked child and returns the child's peak resident memory in MB, -1 when
// it cannot be measured.
double peakMemoryOfPairing(const std::string& input)
{
    malloc_trim(0);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::string reply = bv::engine::pairText(input);
        benchmark::DoNotOptimize(reply);
        const long kb = peakResidentKb();
        const ssize_t written = write(pipeFds[1], &kb, sizeof kb);
        _exit(written == sizeof kb ? 0 : 1);
    }
    close(pipeFds[1]);
    long kb = -1;
    if (child < 0 || read(pipeFds[0], &kb, sizeof kb) != sizeof kb) {
        kb = -1;
    }
    close(pipeFds[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return kb < 0 ? -1.0 : static_cast<double>(kb) / 1024.0;
}

void pairLastRound(benchmark::State& state, const Case* c)
{
    Figures& f = figures[c];
    const std::string& input = lastRoundInput(*c, f.error);
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string reply = bv::engine::pairText(input);
        f.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (refused(reply)) {
            f.error = "the last round was refused: " + reply;
            state.SkipWithError(f.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(reply);
    }
    f.peakMb = peakMemoryOfPairing(input);
    if (f.peakMb < 0) {
        f.error = "the peak memory could not be measured";
        state.SkipWithError(f.error.c_str());
        return;
    }
    state.counters["goal_ms"] = c->goalMs;
    state.counters["peak_MB"] = f.peakMb;
    if (c->goalMb > 0) {
        state.counters["goal_MB"] = c->goalMb;
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const Case& c : Cases) {
        const std::string name = "pairLastRound/" + std::to_string(c.players) + "/" + std::to_string(c.rounds) + "/"
                                 + std::to_string(c.seed);
        auto* b = benchmark::RegisterBenchmark(name.c_str(), pairLastRound, &c)->Unit(benchmark::kMillisecond);
        b->Iterations(c.players >= 2000 ? 3 : c.players >= 1000 ? 10 : 50);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The median of the timed pairings beside its goal; the peak beside its goal where there is one.
    std::printf("\n%-28s %10s %10s %10s %10s\n", "case (players/rounds/seed)", "median", "goal", "peak", "goal");
    bool ranAll = true;
    for (const Case& c : Cases) {
        const auto it = figures.find(&c);
        if (it == figures.end()) {
            continue; // left out by --benchmark_filter
        }
        char name[64];
        std::snprintf(name, sizeof name, "%d/%d/%d", c.players, c.rounds, c.seed);
        Figures& f = it->second;
        if (!f.error.empty() || f.ms.empty()) {
            std::printf("%-28s cannot run: %s\n", name, f.error.empty() ? "no pairing was timed" : f.error.c_str());
            ranAll = false;
            continue;
        }
        std::sort(f.ms.begin(), f.ms.end());
        const double median = f.ms[f.ms.size() / 2];
        char goalMb[32] = "-";
        if (c.goalMb > 0) {
            std::snprintf(goalMb, sizeof goalMb, "< %.0f MB", c.goalMb);
        }
        std::printf("%-28s %7.1f ms %7s ms %7.1f MB %10s %s\n",
                    name,
                    median,
                    ("<= " + std::to_string(static_cast<int>(c.goalMs))).c_str(),
                    f.peakMb,
                    goalMb,
                    median <= c.goalMs && (c.goalMb <= 0 || f.peakMb < c.goalMb) ? "met" : "MISSED");
    }
    return ranAll ? 0 : 1;
}
