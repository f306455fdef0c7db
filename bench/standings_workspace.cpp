// Not a benchmark: writes a workspace with one tournament for hand runs and screenshots of the
// Overview, Standings and Cross table sections: bench_standings_workspace <folder> <state>, where
// state is
//   open      23 entrants, 5 of 7 rounds, the last one published with results missing, a bye, a
//             forfeit, an unrated entrant (so the rating tie-break is left out) and two point
//             assignments;
//   draft     the same with round 6 paired as a draft;
//   large     400 entrants and 15 finished rounds, the size the cross table is measured at.
// The tournament is selected; the program opens on its Overview.
#include "core/point_adjustment.h"
#include "core/testing/tournament_fixtures.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <QDir>

#include <cstdio>
#include <exception>

namespace {

using bv::core::GameResult;

bv::core::Tournament tournamentIn(const QString& state)
{
    bv::core::fixtures::FixtureOptions options;
    options.seed = 11;
    if (state == u"large") {
        options.players = 400;
        options.rounds = 15;
    } else {
        options.players = 23;
        options.plannedRounds = 7;
        options.rounds = state == u"draft" ? 6 : 5;
        options.lastRoundDraft = state == u"draft";
    }
    bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
    t.name = state == u"large" ? QStringLiteral("European Youth Open") : QStringLiteral("Budapest Spring Open");
    t.city = QStringLiteral("Budapest");
    if (state == u"large") {
        t.finished = true;
        return t;
    }
    t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("ARO")};
    t.players.last().rating = 0;
    t.players.last().ratings = {};
    t.players.last().title = QString();
    t.rounds[1].games[0].result = GameResult::whiteForfeit;
    if (state == u"open") {
        int missing = 0;
        for (bv::core::Game& game : t.rounds[4].games) {
            if (game.black != 0 && game.board % 4 == 2 && missing < 2) {
                game.result = GameResult::pending;
                ++missing;
            }
        }
    }
    t.pointAdjustments.append({1.0, 0, {t.players[3].number}});
    t.pointAdjustments.append({-0.5, 3, {t.players[7].number, t.players[8].number}});
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> open|draft|large\n", argv[0]);
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(folder);
        auto db = bv::store::DocumentDb::open(QDir(folder).filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        QList<bv::core::Tournament> batch{tournamentIn(QString::fromLocal8Bit(argv[2]))};
        repository.saveTournaments(batch);
        repository.writeSetting(QStringLiteral("selected"), bv::core::Json(batch.first().id.toStdString()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
