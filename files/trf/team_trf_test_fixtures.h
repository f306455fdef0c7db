#pragma once

#include "core/team_validation.h"
#include "core/tournament.h"

// Small hand-made team tournaments shared by the tests of the team TRF writer and reader.
namespace bv::files::testing {

using core::GameResult;
using core::MatchBoard;
using core::Team;
using core::TeamMatch;
using core::TeamRound;
using core::TeamSettings;
using core::Tournament;
using core::TournamentPlayer;

inline Team makeTeam(qint64 number, const char* name, const char* nickname, QList<qint64> roster)
{
    Team team(number, QString::fromUtf8(name));
    team.nickname = QString::fromUtf8(nickname);
    team.roster = std::move(roster);
    return team;
}

// A bye or absence match of one team.
inline TeamMatch byeMatch(qint64 team, const char* type)
{
    return TeamMatch(team, 0, {}, QString::fromLatin1(type));
}

// A match on two boards with the alternating colours W, B: the home player has White on board 1.
inline TeamMatch twoBoardMatch(qint64 home,
                               qint64 away,
                               std::pair<qint64, qint64> board1,
                               GameResult result1,
                               std::pair<qint64, qint64> board2,
                               GameResult result2)
{
    return TeamMatch(home,
                     away,
                     {MatchBoard(1, board1.first, board1.second, result1, true, true),
                      MatchBoard(2, board2.first, board2.second, result2, true, false)});
}

// Three teams of a two-board team Swiss over three rounds, two of them played: a pairing-allocated
// bye, a requested half-point bye standing in a bye match, an unrated board, a reserve who never
// played, a withdrawn team, a requested bye for round 3 and a team point assignment.
inline Tournament teamCup()
{
    Tournament t(QStringLiteral("Team Cup"));
    t.system = QStringLiteral("teamSwiss");
    t.city = QStringLiteral("Szeged");
    t.startDate = QStringLiteral("2025-05-01");
    t.endDate = QStringLiteral("2025-05-02");
    t.arbiter = QStringLiteral("IA Kiss Judit");
    t.plannedRounds = 3;
    const char* names[] = {
        "Alpha One", "Alpha Two", "Alpha Three", "Bravo One", "Bravo Two", "Charlie One", "Charlie Two"};
    for (qint64 n = 1; n <= 7; ++n) {
        TournamentPlayer player(QString::fromUtf8(names[n - 1]), n);
        player.rating = 2300 - 50 * n;
        player.federation = QStringLiteral("HUN");
        player.fideId = QString::number(700000 + n);
        t.players.append(player);
    }
    TeamSettings settings(2);
    settings.teams = {makeTeam(1, "Alpha", "ALP", {1, 2, 3}),
                      makeTeam(2, "Bravo", "BRV", {4, 5}),
                      makeTeam(3, "Charlie", "CHA", {6, 7})};
    settings.teams[0].byes.insert(3, QStringLiteral("F"));
    settings.teams[1].active = false;
    TeamRound round1 = core::createTeamRound(1, {}, true);
    round1.matches = {twoBoardMatch(1, 2, {1, 4}, GameResult::white, {2, 5}, GameResult::draw), byeMatch(3, "U")};
    TeamRound round2 = core::createTeamRound(2, {}, true);
    round2.matches = {twoBoardMatch(3, 1, {6, 1}, GameResult::black, {7, 3}, GameResult::white), byeMatch(2, "H")};
    round2.matches[0].boards[1].rated = false;
    settings.rounds = {round1, round2};
    settings.adjustments.append(core::TeamPointAdjustment{QString(), 0.0, -0.5, 2, {2}});
    t.teamEvent = settings;
    core::rebuildIndividualRounds(t);
    return t;
}

} // namespace bv::files::testing
