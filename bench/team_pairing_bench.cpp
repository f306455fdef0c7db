// The team Swiss pairing of one round after seven played rounds, over seeded random histories of 20,
// 60 and 150 teams. Reports the time per pairing and the search steps it counted.
#include "core/tournament.h"
#include "pairing/team/team_pairing_engine.h"
#include "pairing/team/testing/team_fixtures.h"

#include <benchmark/benchmark.h>
#include <map>
#include <tuple>
#include <utility>

using namespace bv;

namespace {

// Seven rounds paired by the engine with random results, under the given colour-preference mode.
// Mostly drawn boards make few, large score groups.
const core::Tournament& history(int teams, int seed, const QString& mode, int drawPercent)
{
    static std::map<std::tuple<int, int, QString, int>, core::Tournament> made;
    const auto key = std::make_tuple(teams, seed, mode, drawPercent);
    auto found = made.find(key);
    if (found == made.end()) {
        core::Tournament t = pairing::team::fixtures::makeTeamTournament(teams, 4, 11, 5);
        t.teamEvent->colorPreference = mode;
        for (int round = 1; round <= 7; ++round) {
            core::TeamRound next = pairing::team::pairNextTeamRound(t);
            t.teamEvent->rounds.append(next);
            pairing::team::fixtures::playRandomRound(t, static_cast<std::uint32_t>(seed * 100 + round), drawPercent);
        }
        found = made.emplace(key, std::move(t)).first;
    }
    return found->second;
}

void pairRound(benchmark::State& state, const QString& mode, int drawPercent = 30)
{
    const core::Tournament& played =
        history(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), mode, drawPercent);
    qint64 steps = 0;
    for (auto _ : state) {
        core::Tournament copy = played;
        benchmark::DoNotOptimize(pairing::team::pairNextTeamRound(copy, &steps));
    }
    state.counters["steps"] = static_cast<double>(steps);
}

void pairRoundModeA(benchmark::State& state)
{
    pairRound(state, QStringLiteral("A"));
}

void pairRoundModeB(benchmark::State& state)
{
    pairRound(state, QStringLiteral("B"));
}

void pairRoundMostlyDrawn(benchmark::State& state)
{
    pairRound(state, QStringLiteral("B"), 90);
}

// Round 1: the whole field is one bracket.
void pairFirstRound(benchmark::State& state)
{
    const core::Tournament fresh =
        pairing::team::fixtures::makeTeamTournament(static_cast<int>(state.range(0)), 4, 11, 5);
    for (auto _ : state) {
        core::Tournament copy = fresh;
        benchmark::DoNotOptimize(pairing::team::pairNextTeamRound(copy));
    }
}

void shapes(benchmark::internal::Benchmark* b)
{
    for (int teams : {20, 60, 150}) {
        for (int seed = 1; seed <= 5; ++seed) {
            b->Args({teams, seed});
        }
    }
    b->ArgNames({"teams", "seed"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(pairRoundModeA)->Apply(shapes);
BENCHMARK(pairRoundModeB)->Apply(shapes);
BENCHMARK(pairRoundMostlyDrawn)->Apply(shapes);
BENCHMARK(pairFirstRound)->Arg(150)->Arg(999)->ArgName("teams")->Unit(benchmark::kMillisecond);
