// Pairing speed of the engine on generated tournaments: the last round of a 300-player 9-round
// event, of a 1000-player 11-round event and of 2000-player 9-round events (three seeds). The
// tournaments are played through the engine once, outside the timed loop. The peak memory of pairing the round is measured in a child process
// that does nothing else, so the playing of the earlier rounds does not count.
#include "engine/engine_api.h"
#include "engine/tools/tournament_generator.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

namespace {

const std::string& lastRoundInput(int players, int rounds, int seed)
{
    static std::map<std::tuple<int, int, int>, std::string> cache;
    auto key = std::make_tuple(players, rounds, seed);
    auto it = cache.find(key);
    if (it == cache.end()) {
        bv::engine::tools::GeneratorOptions options;
        options.players = players;
        options.rounds = rounds;
        options.seed = static_cast<std::uint32_t>(seed);
        bv::engine::tools::TournamentGenerator gen(options);
        for (int r = 1; r < rounds; ++r) {
            gen.playRound();
        }
        it = cache.emplace(key, gen.engineInput()).first;
    }
    return it->second;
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

// Pairs `input` once in a forked child and returns the child's peak resident memory in MB.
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

void pairLastRound(benchmark::State& state)
{
    const std::string& input =
        lastRoundInput(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    for (auto _ : state) {
        std::string reply = bv::engine::pairText(input);
        benchmark::DoNotOptimize(reply);
    }
    state.counters["peak_MB"] = peakMemoryOfPairing(input);
}

} // namespace

// Arguments: players, rounds, seed.
BENCHMARK(pairLastRound)->Args({300, 9, 7})->Unit(benchmark::kMillisecond);
BENCHMARK(pairLastRound)
    ->Args({1000, 11, 7})
    ->Args({2000, 9, 1})
    ->Args({2000, 9, 2})
    ->Args({2000, 9, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
