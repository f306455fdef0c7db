// Not a benchmark: writes a workspace with one tournament in a chosen state of its rounds, for hand
// runs and screenshots of the Rounds section: bench_rounds_workspace <folder> <state>, where state is
//   players   20 entrants, no round yet (pair the first round from the screen);
//   draft     two published rounds and the draft of round 3;
//   mixed     round 3 published with results missing, a bye, and corrections of round 1;
//   complete  the last planned round published with every result in;
//   names     20 entrants with long names and titles in a tournament with a long name, round 5 of 5
//             published with results missing (how rows and tables fit long names on narrow windows).
// The tournament is selected; the program opens on its Overview.
#include "core/json.h"
#include "core/result_corrections.h"
#include "core/testing/tournament_fixtures.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"

#include <QDir>

#include <cstdio>
#include <exception>
#include <iterator>

namespace {

using bv::core::GameResult;

// Works in two passes: the state first picks the fixture options, then the finished tournament is
// edited in place for the states the options can't express. The edits index into rounds and games
// that makeTournament has already filled, so they have to follow it.
bv::core::Tournament tournamentIn(const QString& state)
{
    bv::core::fixtures::FixtureOptions options;
    // An odd field can't be paired off completely, so somebody is left without an opponent in a
    // round. The names state replaces this with an even 20.
    options.players = 21;
    options.plannedRounds = 5;
    options.seed = 7;
    if (state == u"players") {
        options.rounds = 0;
    } else if (state == u"draft") {
        options.rounds = 3;
        // The draft is one of the three rounds, not an extra one, which leaves two published
        // before it.
        options.lastRoundDraft = true;
    } else if (state == u"complete") {
        options.rounds = 5;
    } else if (state == u"names") {
        options.players = 20;
        options.rounds = 5;
    } else {
        // Reached by mixed, and also by a word that matches no state: that gives the same three
        // rounds without the edits below.
        options.rounds = 3;
    }
    bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
    t.name = QStringLiteral("Budapest Spring Open");
    t.city = QStringLiteral("Budapest");
    if (state == u"mixed") {
        bv::core::Round& last = t.rounds.last();
        for (int i = 0; i < last.games.size(); ++i) {
            // Picks indices 1, 4, 7 and so on. A game with black 0 has no second player and so no
            // result to wait for; it keeps the one it has.
            if (last.games[i].black != 0 && i % 3 == 1) {
                last.games[i].result = GameResult::pending;
            }
        }
        // Index 4 is one the loop may just have set to pending (4 % 3 is 1), so the forfeit has to
        // come after the loop to survive. The size check keeps the index within the list.
        if (last.games.size() > 4) {
            last.games[4].result = GameResult::whiteForfeit;
        }
        const auto reported = bv::core::UtcTime::parse(QStringLiteral("2026-03-02T09:30:00.000Z")).value();
        const auto recorded = bv::core::UtcTime::parse(QStringLiteral("2026-03-02T09:40:00.000Z")).value();
        // The correction takes the game as published and as it should read. Copying the first and
        // changing only the result keeps every other field equal in both.
        bv::core::Json before = bv::core::publishedGameJson(t, 1, 1);
        bv::core::Json after = before;
        // The new result must differ from whatever the fixture produced: a draw becomes a white
        // win, and a win for either side becomes a draw.
        after["result"] = before.at("result") == "draw" ? "white" : "draw";
        bv::core::applyResultCorrection(t,
                                        1,
                                        before,
                                        after,
                                        QStringLiteral("Score sheet misread"),
                                        QStringLiteral("Local organizer"),
                                        reported,
                                        bv::core::CorrectionTiming::withinDeadline,
                                        recorded);
        before = bv::core::publishedGameJson(t, 1, 2);
        after = before;
        // Same idea for the second game: a black win becomes a draw, anything else a black win.
        after["result"] = before.at("result") == "black" ? "draw" : "black";
        bv::core::applyResultCorrection(t,
                                        1,
                                        before,
                                        after,
                                        QStringLiteral("Late appeal after round 2"),
                                        QStringLiteral("Local organizer"),
                                        reported,
                                        bv::core::CorrectionTiming::ratingOnly,
                                        recorded);
    }
    if (state == u"complete") {
        t.finished = false;
    }
    if (state == u"names") {
        t.name = QStringLiteral("Budapest Spring Open 2026, Masters group A (FIDE rated, 90+30)");
        static const char* const names[] = {"Vachier-Lagrave, Maxime",
                                            "Nepomniachtchi, Ian",
                                            "Abdusattorov, Nodirbek",
                                            "Mamedyarov, Shakhriyar",
                                            "Praggnanandhaa, Rameshbabu",
                                            "Gelfand, Boris",
                                            "Kovács-Szabó, Erzsébet",
                                            "Dominguez Perez, Leinier",
                                            "Wei, Yi",
                                            "Van Foreest, Jorden",
                                            "Tari, Aryan",
                                            "Rapport, Richard",
                                            "Szabó, Anna",
                                            "Horváth, Krisztina",
                                            "Lagno, Kateryna",
                                            "Muzychuk, Mariya",
                                            "Berkes, Ferenc",
                                            "Gledura, Benjámin",
                                            "Almási, Zoltán",
                                            "Erdős, Viktor"};
        // Stops at the shorter of the two lists, so changing the player count or the names can't
        // run past either end.
        for (int i = 0; i < t.players.size() && i < int(std::size(names)); ++i) {
            t.players[i].name = QString::fromUtf8(names[i]);
            // Only fills gaps at indices 1, 5, 9, 13 and 17; a title from the fixture stays.
            if (t.players[i].title.isEmpty() && i % 4 == 1) {
                t.players[i].title = QStringLiteral("WFM");
            }
        }
        // Same spacing as in mixed but with no forfeit, so a game at index 4 stays pending here.
        bv::core::Round& last = t.rounds.last();
        for (int i = 0; i < last.games.size(); ++i) {
            if (last.games[i].black != 0 && i % 3 == 1) {
                last.games[i].result = GameResult::pending;
            }
        }
        t.finished = false;
    }
    return t;
}

} // namespace

// Returns 2 for a wrong argument count, 1 when an exception stops the work, with its text on
// stderr, and 0 once the tournament and the selection are written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> players|draft|mixed|complete|names\n", argv[0]);
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(folder);
        // The repository is built on this database, so db is declared first and destroyed last.
        auto db = bv::store::DocumentDb::open(QDir(folder).filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        QList<bv::core::Tournament> batch{tournamentIn(QString::fromLocal8Bit(argv[2]))};
        repository.saveTournaments(batch);
        // The id comes from the batch just saved, so the selection names the stored tournament. It
        // is wrapped as a JSON string.
        repository.writeSetting(QStringLiteral("selected"), bv::core::Json(batch.first().id.toStdString()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
