/*
 * Builds finished tournaments from a seeded random generator and saves them one by one into a
 * fresh database file. One generator runs through all of them, so the content of each tournament
 * depends on those made before it. A person's name, rating, club and FIDE id follow from the pool
 * number alone, so a returning player looks the same in each tournament.
 */
#include "bench/bench_workspace.h"

#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <QFile>

#include <algorithm>

namespace bv::bench {

core::Tournament makeClubOpen(int index, std::mt19937& random)
{
    core::Tournament t(QStringLiteral("Club Open %1").arg(index));
    t.city = QStringLiteral("Budapest");
    t.startDate = QStringLiteral("2025-03-01");
    t.endDate = QStringLiteral("2025-03-09");
    t.plannedRounds = Rounds;
    std::vector<int> pool(PlayerPool);
    for (int i = 0; i < PlayerPool; ++i) {
        pool[static_cast<std::size_t>(i)] = i;
    }
    // Taking the first entries of a shuffled pool gives random entrants without anyone entering
    // twice.
    std::shuffle(pool.begin(), pool.end(), random);
    for (int n = 1; n <= PlayersPerTournament; ++n) {
        const int person = pool[static_cast<std::size_t>(n - 1)];
        core::TournamentPlayer p(QStringLiteral("Player %1, Name").arg(person), n);
        if (person % 2 == 0) {
            p.fideId = QString::number(700000 + person);
        }
        // Spreads ratings over 1200 to 2599: person 100 gets 1200 + 3700 % 1400 = 2100.
        p.rating = 1200 + (person * 37) % 1400;
        p.federation = QStringLiteral("HUN");
        p.club = QStringLiteral("Club %1").arg(person % 60);
        p.birthDate = QStringLiteral("1990-01-01");
        t.players.append(p);
    }
    const core::GameResult outcomes[] = {core::GameResult::white, core::GameResult::draw, core::GameResult::black};
    const int n = PlayersPerTournament;
    for (int r = 0; r < Rounds; ++r) {
        core::Round round;
        round.number = r + 1;
        round.published = true;
        for (int i = 0; i < n / 2; ++i) {
            // Entrant 0 stays on board 1 while the other 149 turn by one place a round. Round 1
            // pairs 0-1, 2-149, 3-148; round 2 starts with 0-2. Colours swap every other round,
            // and the + 1 below turns indexes into start numbers.
            const int a = i == 0 ? 0 : (i + r) % (n - 1) + 1;
            const int b = (n - 1 - i + r) % (n - 1) + 1;
            core::Game g;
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

std::vector<QString> writeLargeWorkspace(const QString& path)
{
    QFile::remove(path);
    auto db = store::DocumentDb::open(path);
    store::WorkspaceRepository repository(*db);
    std::mt19937 random(7);
    std::vector<QString> ids;
    for (int i = 0; i < WorkspaceTournaments; ++i) {
        core::Tournament tournament = makeClubOpen(i, random);
        ids.push_back(tournament.id);
        // Each tournament gets its own transaction, so the file grows by 200 separate saves before
        // it is compacted.
        db->transaction([&](store::Transaction& t) { repository.saveTournament(t, tournament); });
    }
    db->compact();
    return ids;
}

} // namespace bv::bench
