// Writes a large workspace database for start-up measurements: bench_make_workspace <folder> writes
// <folder>/brevanto.db with 200 finished tournaments of 150 entrants and 9 published rounds, whose
// entrants come from a pool of 3000 returning players (half of them with FIDE ids), saved the way
// the application saves them, so the library ("My players") holds the pool.
#include "core/tournament.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using bv::core::GameResult;
using bv::core::Tournament;

constexpr int TournamentCount = 200;
constexpr int PlayersPerTournament = 150;
constexpr int Rounds = 9;
constexpr int PoolSize = 3000;

// Nine rounds paired by the circle method, so no pairing repeats.
Tournament makeTournament(int index, std::mt19937& random)
{
    Tournament t(QStringLiteral("Club Open %1").arg(index));
    t.city = QStringLiteral("Budapest");
    t.startDate = QStringLiteral("2025-03-01");
    t.endDate = QStringLiteral("2025-03-09");
    t.plannedRounds = Rounds;
    std::vector<int> pool(PoolSize);
    for (int i = 0; i < PoolSize; ++i) {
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("brevanto.db"));
    QFile::remove(path);
    auto db = bv::store::DocumentDb::open(path);
    bv::store::WorkspaceRepository repository(*db);
    std::mt19937 random(7);
    for (int i = 0; i < TournamentCount; ++i) {
        Tournament tournament = makeTournament(i, random);
        db->transaction([&](bv::store::Transaction& t) { repository.saveTournament(t, tournament); });
    }
    db->compact();
    std::printf(
        "%s: %zu lines, %lld bytes\n", qPrintable(path), db->lineCount(), static_cast<long long>(QFile(path).size()));
    return 0;
}
