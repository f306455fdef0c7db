/*
 * Builds a complete team tournament in memory. Towns, names and ratings come from fixed lists and
 * arithmetic on team, seat and player numbers, so the entry list is the same for the same
 * arguments. The teams are completed first and stored in the tournament; then each round is paired
 * from that tournament, given results, appended and followed by a rebuild of the individual
 * rounds. The order matters, because each pairing call receives the tournament as the previous
 * pass left it.
 */
#include "bench/team_workspace.h"

#include "core/team_validation.h"
#include "pairing/team/team_pairing_engine.h"

#include <QStringList>

namespace bv::bench {

core::Tournament teamLeague(int teams, int boards, int rounds, int pendingBoards, bool lastDraft)
{
    static const QStringList towns{QStringLiteral("Budapest"),
                                   QStringLiteral("Szeged"),
                                   QStringLiteral("Debrecen"),
                                   QStringLiteral("Pécs"),
                                   QStringLiteral("Győr"),
                                   QStringLiteral("Miskolc"),
                                   QStringLiteral("Eger"),
                                   QStringLiteral("Sopron"),
                                   QStringLiteral("Kecskemét"),
                                   QStringLiteral("Vác"),
                                   QStringLiteral("Tata"),
                                   QStringLiteral("Zalaegerszeg")};
    static const QStringList given{QStringLiteral("Anna"),
                                   QStringLiteral("Bence"),
                                   QStringLiteral("Csilla"),
                                   QStringLiteral("Dániel"),
                                   QStringLiteral("Eszter"),
                                   QStringLiteral("Ferenc"),
                                   QStringLiteral("Gábor"),
                                   QStringLiteral("Hanna"),
                                   QStringLiteral("István"),
                                   QStringLiteral("Judit"),
                                   QStringLiteral("Károly"),
                                   QStringLiteral("Lilla")};
    static const QStringList family{QStringLiteral("Nagy"),
                                    QStringLiteral("Kovács"),
                                    QStringLiteral("Tóth"),
                                    QStringLiteral("Szabó"),
                                    QStringLiteral("Horváth"),
                                    QStringLiteral("Varga"),
                                    QStringLiteral("Kiss"),
                                    QStringLiteral("Molnár"),
                                    QStringLiteral("Németh"),
                                    QStringLiteral("Farkas"),
                                    QStringLiteral("Balogh"),
                                    QStringLiteral("Papp")};
    core::Tournament t(QStringLiteral("Hungarian Team League"));
    t.system = QStringLiteral("teamSwiss");
    t.city = QStringLiteral("Budapest");
    t.federation = QStringLiteral("HUN");
    t.startDate = QStringLiteral("2026-03-07");
    t.endDate = QStringLiteral("2026-05-16");
    t.arbiter = QStringLiteral("IA Kovács Éva");
    t.timeControl = QStringLiteral("90 min + 30 s");
    // Leaves at least two rounds still to play and never plans fewer than five: 2 rounds give 5, 4
    // rounds give 6.
    t.plannedRounds = std::max(rounds + 2, 5);
    core::TeamSettings settings(boards);
    const int roster = boards + 1;
    // Runs on across teams and never restarts, so a player number is unique in the tournament and
    // the rosters can refer to players by it.
    qint64 number = 0;
    for (int i = 1; i <= teams; ++i) {
        const QString town = towns[(i - 1) % towns.size()];
        // The first twelve teams take the plain town name; after that the towns repeat and the
        // team number keeps names distinct, so team 13 is "Budapest SE 13".
        core::Team team(i,
                        i <= towns.size() ? town + QStringLiteral(" SE") : QStringLiteral("%1 SE %2").arg(town).arg(i));
        team.nickname = town.left(3).toUpper();
        for (int seat = 0; seat < roster; ++seat) {
            ++number;
            core::TournamentPlayer player(QStringLiteral("%1, %2").arg(family[(number * 7) % family.size()],
                                                                       given[(number * 5 + seat) % given.size()]),
                                          number);
            // The last term varies from 0 to 39, yet ratings still fall down a roster: from one
            // seat to the next it grows by 13 or drops by 27, so the rating falls by 48 or 8.
            // Player 1 of team 1 gets 2450 - 13 = 2437.
            player.rating = 2450 - 9 * (i - 1) - 35 * seat - (number * 13) % 40;
            player.federation = QStringLiteral("HUN");
            t.players.append(player);
            team.roster.append(number);
        }
        settings.teams.append(team);
    }
    // The settings must be complete here, since the rounds below are appended through t.teamEvent
    // and not to this local object.
    t.teamEvent = settings;
    for (int r = 1; r <= rounds; ++r) {
        core::TeamRound round = pairing::team::pairNextTeamRound(t);
        const bool last = r == rounds;
        int left = last ? pendingBoards : 0;
        int index = 0;
        for (core::TeamMatch& match : round.matches) {
            for (core::MatchBoard& board : match.boards) {
                ++index;
                // Counts boards across the whole round and skips every third one until the quota
                // is used: with pendingBoards 2, boards 3 and 6 keep the result the pairing gave
                // them. A round with fewer than three boards per requested one leaves fewer open.
                if (left > 0 && index % 3 == 0) {
                    --left;
                    continue;
                }
                // Five boards in a row give two white wins, two draws and one black win, and the
                // round number shifts the pattern. In round 1, board 1 gives 8 % 5 = 3, a draw,
                // and board 4 gives 29 % 5 = 4, a black win.
                const int kind = (index * 7 + r) % 5;
                board.result = kind < 2   ? core::GameResult::white
                               : kind < 4 ? core::GameResult::draw
                                          : core::GameResult::black;
            }
        }
        // A draft round has no results at all, so this overrides the loop above and pendingBoards
        // makes no difference.
        if (last && lastDraft) {
            for (core::TeamMatch& match : round.matches) {
                for (core::MatchBoard& board : match.boards) {
                    board.result = core::GameResult::pending;
                }
            }
        }
        round.published = !(last && lastDraft);
        t.teamEvent->rounds.append(round);
        core::rebuildIndividualRounds(t);
    }
    return t;
}

} // namespace bv::bench
