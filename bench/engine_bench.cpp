// Pairing speed of the engine on generated tournaments: the last round of a 1000-player,
// 11-round event and of a 300-player event. The tournaments are played through the engine once,
// outside the timed loop.
#include "engine/engine_api.h"
#include "engine/tools/tournament_generator.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

const std::string& lastRoundInput(int players, int rounds)
{
    static std::map<std::pair<int, int>, std::string> cache;
    auto key = std::make_pair(players, rounds);
    auto it = cache.find(key);
    if (it == cache.end()) {
        bv::engine::tools::GeneratorOptions options;
        options.players = players;
        options.rounds = rounds;
        options.seed = 7;
        bv::engine::tools::TournamentGenerator gen(options);
        for (int r = 1; r < rounds; ++r) {
            gen.playRound();
        }
        it = cache.emplace(key, gen.engineInput()).first;
    }
    return it->second;
}

void pairLastRound(benchmark::State& state)
{
    const std::string& input = lastRoundInput(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::string reply = bv::engine::pairText(input);
        benchmark::DoNotOptimize(reply);
    }
}

} // namespace

BENCHMARK(pairLastRound)->Args({300, 9})->Args({1000, 11})->Unit(benchmark::kMillisecond)->Iterations(1);
