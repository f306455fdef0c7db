// Copy, comparison and the JSON form of whole tournaments: every change of a document goes through
// them, so they bound how quickly the workspace reacts. Run a Release build by hand.
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"

#include <benchmark/benchmark.h>

namespace {

using bv::core::Json;
using bv::core::Tournament;

// Both tournaments are built on the first call, whichever is asked for, and then shared by the
// later benchmarks. Every pair other than 1000 and 11 gets the 2000 by 99 tournament, so another
// size in sizes() needs its own branch here.
const Tournament& generated(int players, int rounds)
{
    static const Tournament small = bv::core::fixtures::makeTournament(1000, 11);
    static const Tournament large = bv::core::fixtures::makeTournament(2000, 99);
    return players == 1000 && rounds == 11 ? small : large;
}

void toJson(benchmark::State& state)
{
    const Tournament& t = generated(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.toJson());
    }
}

void fromJson(benchmark::State& state)
{
    // The JSON is built before the loop, so only the reading of it is timed.
    const Json json = generated(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).toJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tournament::fromJson(json));
    }
}

void deepCopy(benchmark::State& state)
{
    const Tournament& t = generated(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.deepCopy());
    }
}

void tournamentsEqual(benchmark::State& state)
{
    const Tournament& t = generated(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The copy is made untimed. Comparing a document with its own copy leaves no early difference
    // at which the comparison could stop.
    const Tournament copy = t.deepCopy();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::core::tournamentsEqual(t, copy));
    }
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    // Each pair reaches the benchmarks as range(0) and range(1), players first, the order
    // generated() expects.
    benchmark->Args({1000, 11})->Args({2000, 99})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(toJson)->Apply(sizes);
BENCHMARK(fromJson)->Apply(sizes);
BENCHMARK(deepCopy)->Apply(sizes);
BENCHMARK(tournamentsEqual)->Apply(sizes);
