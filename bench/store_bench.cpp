#include "store/document_db.h"
#include "store/workspace_repository.h"

#include "core/series.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using bv::core::GameResult;
using bv::core::Tournament;
using bv::store::DocumentDb;
using bv::store::Transaction;
using bv::store::WorkspaceRepository;

constexpr int TournamentCount = 200;
constexpr int PlayersPerTournament = 150;
constexpr int Rounds = 9;
constexpr int LibrarySize = 3000;

// A finished Swiss-sized event: entrants drawn from a pool of returning players (half of them with
// FIDE ids), nine published rounds paired by the circle method so no pairing repeats.
Tournament makeTournament(int index, std::mt19937& random)
{
    Tournament t(QStringLiteral("Club Open %1").arg(index));
    t.city = QStringLiteral("Budapest");
    t.startDate = QStringLiteral("2025-03-01");
    t.endDate = QStringLiteral("2025-03-09");
    t.plannedRounds = Rounds;
    std::vector<int> pool(LibrarySize);
    for (int i = 0; i < LibrarySize; ++i) {
        pool[static_cast<std::size_t>(i)] = i;
    }
    std::shuffle(pool.begin(), pool.end(), random);
    for (int n = 1; n <= PlayersPerTournament; ++n) {
        const int person = pool[static_cast<std::size_t>(n - 1)];
        bv::core::TournamentPlayer p(QStringLiteral("Player %1, Name").arg(person), n);
        if (person % 2 == 0) {
            p.fideId = QString::number(700000 + person);
        }
        p.rating = 1200 + (person * 37) % 1400;
        p.federation = QStringLiteral("HUN");
        p.club = QStringLiteral("Club %1").arg(person % 60);
        p.birthDate = QStringLiteral("1990-01-01");
        t.players.append(p);
    }
    const GameResult outcomes[] = {GameResult::white, GameResult::draw, GameResult::black};
    const int n = PlayersPerTournament;
    for (int r = 0; r < Rounds; ++r) {
        bv::core::Round round;
        round.number = r + 1;
        round.published = true;
        for (int i = 0; i < n / 2; ++i) {
            const int a = i == 0 ? 0 : (i + r) % (n - 1) + 1;
            const int b = (n - 1 - i + r) % (n - 1) + 1;
            bv::core::Game g;
            g.board = i + 1;
            g.white = (r % 2 == 0 ? a : b) + 1;
            g.black = (r % 2 == 0 ? b : a) + 1;
            g.result = outcomes[random() % 3];
            round.games.append(g);
        }
        t.rounds.append(round);
    }
    t.logActivity(QStringLiteral("Created tournament"));
    return t;
}

struct Workspace
{
    QTemporaryDir dir;
    QString path;
    std::vector<QString> ids;

    Workspace()
    {
        path = dir.filePath(QStringLiteral("brevanto.db"));
        auto db = DocumentDb::open(path);
        WorkspaceRepository repo(*db);
        std::mt19937 random(7);
        for (int i = 0; i < TournamentCount; ++i) {
            Tournament t = makeTournament(i, random);
            ids.push_back(t.id);
            db->transaction([&](Transaction& tx) { repo.saveTournament(tx, t); });
        }
        db->compact();
    }
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

// Start-up: open the file and list every kind, as the first load of the workspace does.
void BM_OpenAndList(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        auto db = DocumentDb::open(w.path);
        WorkspaceRepository repo(*db);
        auto tournaments = repo.listTournaments();
        auto players = repo.listDirectoryPlayers();
        auto series = repo.listSeries();
        benchmark::DoNotOptimize(tournaments);
        benchmark::DoNotOptimize(players);
        benchmark::DoNotOptimize(series);
    }
    state.counters["fileMB"] = static_cast<double>(QFileInfo(w.path).size()) / 1e6;
}
BENCHMARK(BM_OpenAndList)->Unit(benchmark::kMillisecond)->Iterations(5);

// The opening alone: reading and parsing the file.
void BM_Open(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        auto db = DocumentDb::open(w.path);
        benchmark::DoNotOptimize(db);
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(5);

// One result entry: read, change one game, save through every guard, commit with fdatasync. The
// occasional compaction that a save triggers is part of the figure.
void BM_SaveTournament(benchmark::State& state)
{
    Workspace& w = workspace();
    auto db = DocumentDb::open(w.path);
    WorkspaceRepository repo(*db);
    int step = 0;
    for (auto _ : state) {
        const QString& id = w.ids[static_cast<std::size_t>(step % TournamentCount)];
        db->transaction([&](Transaction& tx) {
            auto t = repo.readTournament(tx, id).value();
            auto& game = t.rounds.last().games[step % (PlayersPerTournament / 2)];
            game.result = game.result == GameResult::draw ? GameResult::white : GameResult::draw;
            t.logActivity(QStringLiteral("Recorded result"));
            repo.saveTournament(tx, t);
        });
        ++step;
    }
}
BENCHMARK(BM_SaveTournament)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Compaction(benchmark::State& state)
{
    Workspace& w = workspace();
    auto db = DocumentDb::open(w.path);
    for (auto _ : state) {
        db->compact();
    }
}
BENCHMARK(BM_Compaction)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
