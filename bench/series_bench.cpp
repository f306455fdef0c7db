// The series dashboard is built afresh on every change of the workspace: its model (progress,
// overall standings over every finished stage, milestones, finances) and the standings export.
#include "core/directory_player.h"
#include "core/series.h"
#include "core/testing/tournament_fixtures.h"
#include "screens/series/series_dashboard_view.h"
#include "series/series_actions.h"
#include "standings/series_standings.h"

#include <benchmark/benchmark.h>

namespace {

namespace core = bv::core;

struct Season
{
    core::Series series;
    QList<core::Tournament> tournaments;
    QList<core::DirectoryPlayer> library;
};

// A season of finished stages, each of the given field over seven rounds, drawn from one pool of
// library players so that entrants recur across stages.
Season season(int stages, int players)
{
    Season s;
    s.series = core::createSeries(QStringLiteral("Benchmark Grand Prix"));
    s.series.milestoneEvents = 3;
    s.series.bestResults = 4;
    const int pool = players * 2;
    QStringList ids;
    for (int i = 0; i < pool; ++i) {
        ids.append(QStringLiteral("00000000-0000-4000-8000-%1").arg(i + 1, 12, 10, QLatin1Char('0')));
    }
    for (int stage = 0; stage < stages; ++stage) {
        core::Tournament t = core::fixtures::makeTournament(players, 7, std::uint32_t(100 + stage));
        t.finished = true;
        t.endDate = QStringLiteral("2025-%1-01").arg(stage % 12 + 1, 2, 10, QLatin1Char('0'));
        for (int i = 0; i < t.players.size(); ++i) {
            t.players[i].directoryId = ids[(i * 7 + stage * 13) % pool];
        }
        s.series.tournamentIds.append(t.id);
        s.tournaments.append(t);
    }
    for (int i = 0; i < pool; ++i) {
        s.library.append(core::DirectoryPlayer(ids[i], core::TournamentPlayer(QStringLiteral("Player %1").arg(i), 1)));
        if (i < 500) {
            s.series.playerIds.append(ids[i]);
        }
    }
    return s;
}

void dashboardModel(benchmark::State& state)
{
    const Season s = season(int(state.range(0)), int(state.range(1)));
    const QList<core::Series> list{s.series};
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::series::buildSeriesDashboard(s.series.id, {}, list, s.tournaments, s.library));
    }
}
BENCHMARK(dashboardModel)->Args({3, 40})->Args({12, 120})->Args({24, 300})->Unit(benchmark::kMillisecond);

void standingsCsv(benchmark::State& state)
{
    const Season s = season(int(state.range(0)), int(state.range(1)));
    const bv::standings::PlayerLibrary library = bv::series::playerLibraryOf(s.library);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::standings::seriesStandingsCsv(s.series, s.tournaments, library));
    }
}
BENCHMARK(standingsCsv)->Args({12, 120})->Unit(benchmark::kMillisecond);

} // namespace
