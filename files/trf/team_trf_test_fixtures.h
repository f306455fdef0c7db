/*
 * Builds tournaments in memory for tests: one fixed cup, the same cup rewritten as older TRF text,
 * and a pseudo-random tournament drawn from a seed. Each tournament takes shape in the same order:
 * players first, then a TeamSettings value holding teams, rounds and point assignments, which is
 * copied into the tournament's teamEvent. core::rebuildIndividualRounds runs last, because it is
 * handed the tournament alone and so needs the team data to be in place. Throughout, player or
 * team number 0 stands for nobody, and results are given from the side of White, not of the home
 * team.
 */
#pragma once

#include "core/baku_acceleration.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_writer.h"

#include <algorithm>
#include <cstdint>
#include <random>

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

// Takes the roster by value so that a braced list can be passed and moved in. Fields not set here,
// such as byes and active, keep their defaults until the caller changes them.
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
    // Opponent 0 and an empty board list are what set a bye apart from a paired match; the
    // generator below builds its byes the same way.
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
    // Each pair is home player, then away player, whatever the colours. The last flag says whether
    // the home player has White, so on board 2 GameResult::white is a win for the away player.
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
    // The bound must match the seven names above. Ratings fall with the number, so player 1 gets
    // 2250 and player 7 gets 1950.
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
    // Byes are keyed by round number, so this one belongs to round 3, which is planned but not
    // played.
    settings.teams[0].byes.insert(3, QStringLiteral("F"));
    settings.teams[1].active = false;
    TeamRound round1 = core::createTeamRound(1, {}, true);
    // Alpha wins 1.5 to 0.5: player 1 beats 4 with White, and 2 draws with 5, who has White on
    // board 2.
    round1.matches = {twoBoardMatch(1, 2, {1, 4}, GameResult::white, {2, 5}, GameResult::draw), byeMatch(3, "U")};
    TeamRound round2 = core::createTeamRound(2, {}, true);
    // Alpha is now the away team and wins both boards: 1 beats 6 with Black, and 3, in for 2,
    // beats 7 with White.
    round2.matches = {twoBoardMatch(3, 1, {6, 1}, GameResult::black, {7, 3}, GameResult::white), byeMatch(2, "H")};
    round2.matches[0].boards[1].rated = false;
    settings.rounds = {round1, round2};
    settings.adjustments.append(core::TeamPointAdjustment{QString(), 0.0, -0.5, 2, {2}});
    // This is a copy, so later changes to settings would not reach the tournament.
    t.teamEvent = settings;
    core::rebuildIndividualRounds(t);
    return t;
}

// The team cup as an older program writes it: teams in 013 records, no board record.
inline QString legacyTeamCup()
{
    QStringList lines;
    // Splitting and joining on the same separator keeps empty pieces, so a line ending at the end
    // of the text survives the rewrite.
    for (const QString& line : writeTrf(teamCup()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1StringView("352 "))) {
            continue;
        }
        if (!line.startsWith(QLatin1StringView("310 "))) {
            lines.append(line);
            continue;
        }
        const TrfLine team(line);
        // The name field starts at column 5 and is 32 wide, so it ends at column 36, the starting
        // size of the buffer.
        TrfLineBuffer legacy = newTrfLineBuffer(36);
        placeTeamTrfField(legacy, 1, 3, QStringLiteral("013"));
        placeTeamTrfField(legacy, 5, 32, readTrfField(team, 9, 32));
        // Moves the player numbers from column 74 onwards to column 37 onwards, keeping the step
        // of five: 74 goes to 37, 79 to 42, 84 to 47. The loop ends at the first field that would
        // start past the end of the line, so rosters of any length are copied.
        for (qsizetype i = 0; 74 + 5 * i <= team.length(); ++i) {
            placeTeamTrfField(legacy, 37 + 5 * i, 4, readTrfField(team, 74 + 5 * i, 4), true);
        }
        lines.append(legacy.text());
    }
    return lines.join(QStringLiteral("\r\n"));
}

// A team Swiss tournament drawn from the seed: 1 to 5 boards, 3 to 10 teams with reserves and
// scattered pairing numbers, any colour sequence, scoring and pairing settings, played rounds with
// byes of every kind, empty boards, unrated boards, board and whole-match forfeits, sometimes a
// draft last round, Baku acceleration, a withdrawn team, requested byes of later rounds, and team
// and player point assignments. Valid by construction.
inline Tournament generatedTeamTournament(std::uint32_t seed)
{
    // Everything random comes from this one generator, so the order of draws is part of the
    // result. Adding, removing or moving a draw changes what every later draw gives for the same
    // seed.
    std::mt19937 rng(seed);
    // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined.
    const auto pick = [&rng](int n) {
        return static_cast<int>(rng() % static_cast<std::uint32_t>(n));
    };
    const auto chance = [&pick](int percent) {
        return pick(100) < percent;
    };
    Tournament t(QStringLiteral("Team League %1").arg(seed));
    t.system = QStringLiteral("teamSwiss");
    t.city = QStringLiteral("Pécs");
    t.arbiter = QStringLiteral("IA Nagy Ilona");
    t.startDate = QStringLiteral("2025-06-01");
    t.endDate = QStringLiteral("2025-06-09");
    t.initialWhite = chance(50);
    t.plannedRounds = 3 + pick(7);
    // Runs from 0 to plannedRounds inclusive, so a tournament may be unstarted or fully played.
    const int played = pick(static_cast<int>(t.plannedRounds) + 1);
    const bool draft = played > 0 && chance(25);
    const qint64 boards = 1 + pick(5);

    TeamSettings settings(boards);
    settings.colorSequence = QStringLiteral("W");
    // Board 1 has White for the home team; the loop adds one letter for each further board. The
    // length must equal boards, because the round loop reads one letter per board.
    for (qint64 b = 1; b < boards; ++b) {
        settings.colorSequence += chance(50) ? u'W' : u'B';
    }
    const char* preferences[] = {"A", "B", "none"};
    settings.colorPreference = QString::fromLatin1(preferences[pick(3)]);
    settings.primaryScore = chance(70) ? QStringLiteral("MP") : QStringLiteral("GP");
    settings.useSecondaryForColor = chance(60);
    settings.fixedBoardOrder = chance(70);
    if (chance(30)) {
        settings.matchWin = 3;
    }
    // Has to follow the possible change of matchWin, so that a full-point bye is worth the same as
    // a win.
    settings.byeMatchPoints = chance(50) ? settings.matchDraw : settings.matchWin;
    // Half-point steps from 0 to the number of boards: with 2 boards the values are 0, 0.5, 1, 1.5
    // and 2.
    settings.byeGamePoints = static_cast<double>(pick(static_cast<int>(boards) * 2 + 1)) / 2.0;
    // Acceleration overrides the primary score drawn above, so a Baku tournament is always ranked
    // by match points here.
    if (chance(25)) {
        t.acceleration = QStringLiteral("baku");
        settings.primaryScore = QStringLiteral("MP");
    }

    const int teamCount = 3 + pick(8);
    QList<qint64> numbers;
    QList<int> sizes;
    for (int i = 0; i < teamCount; ++i) {
        // A team has at least as many players as there are boards, and up to two reserves.
        // lineupOf relies on this to fill every board.
        sizes.append(static_cast<int>(boards) + pick(3));
        for (int p = 0; p < sizes.back(); ++p) {
            numbers.append(numbers.size() + 1);
        }
    }
    // Without the shuffle each team holds a consecutive block of numbers; with it, the numbers are
    // spread over the teams.
    if (chance(50)) {
        std::shuffle(numbers.begin(), numbers.end(), rng);
    }
    const char* federations[] = {"HUN", "AUT", "SVK", "CRO"};
    qsizetype next = 0;
    for (int i = 0; i < teamCount; ++i) {
        Team team(i + 1, QStringLiteral("Club %1").arg(QChar(u'A' + i)));
        team.nickname = QStringLiteral("C%1").arg(i + 1);
        team.strength = chance(30) ? pick(3000) : 0;
        for (int p = 0; p < sizes[i]; ++p) {
            const qint64 number = numbers[next++];
            TournamentPlayer player(QStringLiteral("Player %1 of %2").arg(p + 1).arg(team.name), number);
            player.rating = chance(90) ? 1400 + pick(1200) : 0;
            player.fideId = chance(80) ? QString::number(700000 + number) : QString();
            player.federation = QString::fromLatin1(federations[pick(4)]);
            player.sex = chance(50) ? QStringLiteral("M") : QStringLiteral("F");
            player.birthDate =
                chance(50) ? QStringLiteral("1990-01-%1").arg(1 + pick(28), 2, 10, QChar(u'0')) : QString();
            t.players.append(player);
            team.roster.append(number);
        }
        settings.teams.append(team);
    }
    // Players were appended team by team, so after a shuffle of the numbers they must be put back
    // in number order.
    std::sort(t.players.begin(), t.players.end(), [](const TournamentPlayer& a, const TournamentPlayer& b) {
        return a.number < b.number;
    });

    // Returns one player number per board, with 0 for an empty board. Unless nobody is set, at
    // least one board is filled.
    const auto lineupOf = [&](const Team& team, bool nobody) {
        QList<qint64> chosen;
        if (nobody) {
            return QList<qint64>(boards, 0);
        }
        QList<qint64> roster = team.roster;
        std::shuffle(roster.begin(), roster.end(), rng);
        roster = roster.mid(0, boards);
        // Restores roster order after the random choice: from the roster 5, 2, 9 a choice of 9, 5
        // becomes 5, 9.
        if (settings.fixedBoardOrder) {
            std::sort(roster.begin(), roster.end(), [&team](qint64 a, qint64 b) {
                return team.roster.indexOf(a) < team.roster.indexOf(b);
            });
        }
        for (qint64& player : roster) {
            if (chance(8)) {
                player = 0;
            }
        }
        // If every board was emptied, the first player of the roster takes board 1. This cannot
        // duplicate a player, as all other boards are 0.
        if (std::all_of(roster.cbegin(), roster.cend(), [](qint64 p) { return p == 0; })) {
            roster.first() = team.roster.first();
        }
        return roster;
    };
    // Results for boards with both players present. A win for either side and a draw are listed
    // twice to make them twice as likely as the others; the length must match the pick(12) below.
    const GameResult decided[] = {GameResult::white,
                                  GameResult::white,
                                  GameResult::black,
                                  GameResult::black,
                                  GameResult::draw,
                                  GameResult::draw,
                                  GameResult::whiteHalf,
                                  GameResult::blackHalf,
                                  GameResult::doubleLoss,
                                  GameResult::whiteForfeit,
                                  GameResult::blackForfeit,
                                  GameResult::doubleForfeit};
    for (int r = 1; r <= played; ++r) {
        const bool open = draft && r == played;
        TeamRound round = core::createTeamRound(r, {}, !open);
        QList<qint64> order;
        for (const Team& team : settings.teams) {
            order.append(team.number);
        }
        std::shuffle(order.begin(), order.end(), rng);
        std::optional<qint64> byeTeam;
        // Taking one team out leaves an even number to pair: 7 teams give three matches and one
        // bye.
        if (order.size() % 2 == 1) {
            byeTeam = order.takeLast();
        }
        for (qsizetype m = 0; m + 1 < order.size(); m += 2) {
            const Team& home = core::findTeamByNumber(settings, order[m]);
            const Team& away = core::findTeamByNumber(settings, order[m + 1]);
            TeamMatch match(home.number, away.number);
            if (!open && chance(8)) {
                const char* sides[] = {"home", "away", "both"};
                match.forfeited = QString::fromLatin1(sides[pick(3)]);
            }
            // A side named in the forfeit stays away entirely in half the cases; otherwise it
            // still has a lineup. With "both", each side is drawn separately.
            const bool homeGone = match.forfeited && *match.forfeited != QLatin1String("away") && chance(50);
            const bool awayGone = match.forfeited && *match.forfeited != QLatin1String("home") && chance(50);
            const QList<qint64> homeLineup = lineupOf(home, homeGone);
            const QList<qint64> awayLineup = lineupOf(away, awayGone);
            for (qint64 b = 0; b < boards; ++b) {
                const bool homeWhite = settings.colorSequence.at(b) == u'W';
                MatchBoard board(b + 1, homeLineup[b], awayLineup[b], GameResult::pending, true, homeWhite);
                const qint64 white = homeWhite ? board.homePlayer : board.awayPlayer;
                const qint64 black = homeWhite ? board.awayPlayer : board.homePlayer;
                // Boards of a draft round or of a forfeited match keep the pending result they
                // were built with.
                if (!open && !match.forfeited) {
                    if (white != 0 && black != 0) {
                        board.result = decided[pick(12)];
                        board.rated = chance(85);
                    } else if (white != 0 || black != 0) {
                        // With one player missing, the one present usually wins by forfeit; in
                        // about one case in five both lose.
                        board.result = chance(80) ? (white != 0 ? GameResult::whiteForfeit : GameResult::blackForfeit)
                                                  : GameResult::doubleForfeit;
                    } else {
                        board.result = GameResult::doubleForfeit;
                    }
                }
                match.boards.append(board);
            }
            round.matches.append(match);
        }
        if (byeTeam) {
            const char* types[] = {"U", "U", "U", "F", "H", "Z"};
            round.matches.append(TeamMatch(*byeTeam, 0, {}, QString::fromLatin1(types[pick(6)])));
        }
        settings.rounds.append(round);
    }

    // Drawn after the rounds are built, so the withdrawn team still appears in the rounds already
    // played.
    if (chance(30)) {
        settings.teams[pick(teamCount)].active = false;
    }
    for (Team& team : settings.teams) {
        // Starts after the last played round, so a requested bye never collides with an existing
        // match. If all rounds are played, nothing is added.
        for (qint64 r = played + 1; r <= t.plannedRounds; ++r) {
            if (chance(10)) {
                const char* types[] = {"F", "H", "Z"};
                team.byes.insert(r, QString::fromLatin1(types[pick(3)]));
            }
        }
    }
    if (chance(50)) {
        settings.adjustments.append(
            core::TeamPointAdjustment{QString(), 1.0, -0.5, static_cast<qint64>(pick(played + 1)), {1}});
    }
    if (chance(30)) {
        settings.adjustments.append(core::TeamPointAdjustment{QString(), 0.0, 1.5, 0, {}});
    }
    // Numbers 2 and 3 exist in every draw, as there are at least three teams with at least one
    // player each.
    if (chance(30) && played > 0) {
        settings.adjustments.append(core::TeamPointAdjustment{QStringLiteral("L"), 0.5, 0.0, 1, {2, 3}});
    }
    if (t.acceleration == QLatin1String("baku")) {
        settings.bakuBoundary = 1 + pick(teamCount);
    }
    t.teamEvent = settings;
    // The groups are worked out from the tournament, so this must follow the copy into teamEvent,
    // and it writes to that copy rather than to settings.
    if (t.acceleration == QLatin1String("baku") && chance(50)) {
        for (TeamRound& round : t.teamEvent->rounds) {
            round.acceleratedTeams = core::teamBakuGroupForRound(t, round.number);
        }
    }
    core::rebuildIndividualRounds(t);
    return t;
}

} // namespace bv::files::testing
