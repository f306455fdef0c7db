// The global search on a large workspace: building the index when the palette opens, and one
// keystroke (fold, match, rank; then the palette's refresh and repaint) for each prefix of a query.
// 200 tournaments of 25 entrants (5000 players), and the start-up workspace's 200 of 150.
#include "bench/bench_run.h"
#include "bench/bench_workspace.h"
#include "shell/search/global_search_overlay.h"
#include "shell/search/search_index.h"
#include "shell/search/search_ranking.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using namespace bv::shell::search;

QList<bv::core::Tournament> workspace(int playersPerTournament)
{
    std::mt19937 random(7);
    QList<bv::core::Tournament> tournaments;
    for (int i = 0; i < bv::bench::WorkspaceTournaments; ++i) {
        bv::core::Tournament t = bv::bench::makeClubOpen(i, random);
        t.players = t.players.mid(0, playersPerTournament);
        tournaments.append(std::move(t));
    }
    return tournaments;
}

const QList<bv::core::Tournament>& tournaments(int players)
{
    static const QList<bv::core::Tournament> small = workspace(25);
    static const QList<bv::core::Tournament> large = workspace(bv::bench::PlayersPerTournament);
    return players == 25 ? small : large;
}

// The prefixes typed one key at a time.
QStringList keystrokes()
{
    const QString query = QStringLiteral("nagy club 12");
    QStringList prefixes;
    for (qsizetype i = 1; i <= query.size(); ++i) {
        prefixes.append(query.left(i));
    }
    return prefixes;
}

void BM_BuildSearchIndex(benchmark::State& state)
{
    const auto& list = tournaments(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SearchIndex index = buildSearchIndex(list, list.first().id, false);
        benchmark::DoNotOptimize(index);
    }
    state.counters["entries"] = static_cast<double>(buildSearchIndex(list, std::nullopt, false).entries.size());
}
BENCHMARK(BM_BuildSearchIndex)->Arg(25)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    const auto& list = tournaments(static_cast<int>(state.range(0)));
    const SearchIndex index = buildSearchIndex(list, list.first().id, false);
    const QStringList prefixes = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        QList<SearchEntry> results = searchEntries(index, prefixes[next]);
        benchmark::DoNotOptimize(results);
        next = (next + 1) % prefixes.size();
    }
}
BENCHMARK(BM_SearchKeystroke)->Arg(25)->Arg(150)->Unit(benchmark::kMillisecond);

// The whole keystroke as the user sees it: the field's text changes, the palette refreshes its
// results and rows, and the panel is painted.
void BM_PaletteKeystroke(benchmark::State& state)
{
    const auto& list = tournaments(static_cast<int>(state.range(0)));
    auto index = std::make_shared<const SearchIndex>(buildSearchIndex(list, list.first().id, false));
    QWidget window;
    window.resize(1280, 800);
    auto* overlay = new GlobalSearchOverlay(index, {}, &window);
    window.show();
    auto* field = overlay->findChild<QLineEdit*>(QStringLiteral("global-search-input"));
    const QStringList prefixes = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        field->setText(prefixes[next]);
        QPixmap frame = overlay->grab();
        benchmark::DoNotOptimize(frame);
        next = (next + 1) % prefixes.size();
    }
}
BENCHMARK(BM_PaletteKeystroke)->Arg(25)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}
