/*
 * Builds team tournaments for tests, by hand or from a seed, and decides their rounds. A
 * tournament starts with teams and players but no round; addRound appends one with its results,
 * while playRandomRound decides the last round already there. Both work on the team settings
 * inside the tournament, which must be a team event, and rebuild the individual rounds as their
 * final step. The random functions each seed a generator of their own and draw in a fixed order,
 * so an added or moved draw changes what a seed gives.
 */
#include "pairing/team/testing/team_fixtures.h"

#include "core/team_validation.h"

#include <algorithm>
#include <random>

namespace bv::pairing::team::fixtures {

using core::GameResult;
using core::MatchBoard;
using core::Team;
using core::TeamMatch;
using core::TeamSettings;
using core::Tournament;

namespace {

// The board result, in White and Black terms, of a board the home team won, drew or lost.
GameResult boardResult(const MatchBoard& board, int homeOutcome)
{
    if (homeOutcome == 0) {
        return GameResult::draw;
    }
    const bool homeWins = homeOutcome > 0;
    // White won if home won with White or lost with Black: a lost board (-1) with home on Black
    // compares false with false and gives white.
    return homeWins == board.homeWhite ? GameResult::white : GameResult::black;
}

// Seats both rosters in order, seat n on board n, with every result pending. A roster shorter than
// boardCount leaves 0 as the player, whereas colorSequence must have a letter for each board.
TeamMatch boardsFor(const TeamSettings& settings, qint64 home, qint64 away)
{
    TeamMatch match(home, away);
    const Team& homeTeam = core::findTeamByNumber(settings, home);
    const Team& awayTeam = core::findTeamByNumber(settings, away);
    for (qint64 board = 1; board <= settings.boardCount; ++board) {
        const qsizetype seat = board - 1;
        match.boards.append(MatchBoard(board,
                                       seat < homeTeam.roster.size() ? homeTeam.roster.at(seat) : 0,
                                       seat < awayTeam.roster.size() ? awayTeam.roster.at(seat) : 0,
                                       GameResult::pending,
                                       true,
                                       settings.colorSequence.at(seat) == QLatin1Char('W')));
    }
    return match;
}

} // namespace

Tournament makeTeamTournament(int teams, int boards, int plannedRounds, int roster)
{
    if (roster <= 0) {
        roster = boards;
    }
    Tournament tournament(QStringLiteral("Team Open"));
    tournament.system = QStringLiteral("teamSwiss");
    tournament.plannedRounds = plannedRounds;
    TeamSettings settings(boards);
    for (qint64 t = 1; t <= teams; ++t) {
        Team team(t, QStringLiteral("Team %1").arg(t));
        for (qint64 seat = 1; seat <= roster; ++seat) {
            // Numbers run on from team to team: with a roster of 5, seat 2 of team 3 is player 2 *
            // 5 + 2 = 12.
            const qint64 number = (t - 1) * roster + seat;
            tournament.players.append(core::TournamentPlayer(QStringLiteral("Player %1").arg(number), number));
            team.roster.append(number);
        }
        settings.teams.append(team);
    }
    tournament.teamEvent = settings;
    return tournament;
}

void addRound(Tournament& tournament, const std::vector<MatchSpec>& matches, bool published)
{
    TeamSettings& settings = *tournament.teamEvent;
    core::TeamRound round = core::createTeamRound(settings.rounds.size() + 1, {}, published);
    for (const MatchSpec& spec : matches) {
        if (spec.away == 0) {
            // A bye has no boards and passes its letter on as the bye type, so the spec must set
            // one: the default 'D' is meant for played matches.
            round.matches.append(TeamMatch(spec.home, 0, {}, QString(QLatin1Char(spec.outcome))));
            continue;
        }
        TeamMatch match = boardsFor(settings, spec.home, spec.away);
        switch (spec.outcome) {
        // A forfeit is marked on the match alone; its boards stay pending.
        case 'h':
            match.forfeited = QStringLiteral("home");
            break;
        case 'a':
            match.forfeited = QStringLiteral("away");
            break;
        case 'b':
            match.forfeited = QStringLiteral("both");
            break;
        default:
            for (qsizetype i = 0; i < match.boards.size(); ++i) {
                MatchBoard& board = match.boards[i];
                int outcome = 0;
                if (spec.outcome == 'W') {
                    outcome = 1;
                } else if (spec.outcome == 'L') {
                    outcome = -1;
                } else if (spec.outcome == 'w') {
                    // On four boards this is one win and three draws, 2.5 to 1.5; on a single
                    // board it equals 'W'.
                    outcome = i == 0 ? 1 : 0;
                }
                board.result = boardResult(board, outcome);
            }
        }
        round.matches.append(match);
    }
    settings.rounds.append(round);
    core::rebuildIndividualRounds(tournament);
}

Tournament makeRandomTeamTournament(const RandomOptions& options)
{
    std::mt19937 random(options.seed);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int teams = pick(options.minTeams, options.maxTeams);
    const int boards = pick(1, 4);
    // Mostly no more rounds than a round robin has, so that most tournaments run to their end.
    int rounds = pick(2, 9);
    // The second draw happens just when the first test holds, so the team count also shifts the
    // draws after it. With 5 teams and 8 rounds, three times in four the rounds drop to 4; the
    // floor of 2 matters with 2 teams.
    if (rounds > teams - 1 && pick(0, 3) != 0) {
        rounds = std::max(2, teams - 1);
    }
    Tournament tournament = makeTeamTournament(teams, boards, rounds, boards + pick(0, 1));
    tournament.initialWhite = pick(0, 1) == 1;
    TeamSettings& settings = *tournament.teamEvent;
    settings.primaryScore = pick(0, 3) == 0 ? QStringLiteral("GP") : QStringLiteral("MP");
    const int mode = pick(0, 2);
    settings.colorPreference =
        mode == 0 ? QStringLiteral("A") : (mode == 1 ? QStringLiteral("B") : QStringLiteral("none"));
    settings.useSecondaryForColor = pick(0, 1) == 1;
    if (settings.primaryScore == u"MP" && pick(0, 3) == 0) {
        tournament.acceleration = QStringLiteral("baku");
    }
    // About one team in 12 is inactive; of the others, one in 10 asks for a bye in round 1.
    for (Team& team : settings.teams) {
        if (pick(0, 11) == 0) {
            team.active = false;
        } else if (pick(0, 9) == 0) {
            const int type = pick(0, 2);
            team.byes.insert(1,
                             type == 0 ? QStringLiteral("H") : (type == 1 ? QStringLiteral("Z") : QStringLiteral("F")));
        }
    }
    return tournament;
}

void playRandomRound(Tournament& tournament, std::uint32_t seed, int drawPercent)
{
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    TeamSettings& settings = *tournament.teamEvent;
    core::TeamRound& round = settings.rounds.last();
    for (TeamMatch& match : round.matches) {
        if (match.away == 0) {
            continue;
        }
        // Each kind of forfeit comes up about once in 40 matches, and such a match keeps its
        // boards as they were.
        const int roll = pick(0, 39);
        if (roll < 3) {
            match.forfeited =
                roll == 0 ? QStringLiteral("home") : (roll == 1 ? QStringLiteral("away") : QStringLiteral("both"));
            continue;
        }
        for (MatchBoard& board : match.boards) {
            const int result = pick(0, 99);
            // Splits the undrawn share 4 to 3 in White's favour: with 30 percent draws, 70 * 4 / 7
            // = 40, so 0-29 is a draw, 30-69 a White win and 70-99 a Black win.
            const int whiteWins = (100 - drawPercent) * 4 / 7;
            board.result = result < drawPercent
                               ? GameResult::draw
                               : (result < drawPercent + whiteWins ? GameResult::white : GameResult::black);
        }
    }
    round.published = true;
    const qint64 next = settings.rounds.size() + 1;
    for (Team& team : settings.teams) {
        const int roll = pick(0, 29);
        if (roll == 0) {
            // A toggle, so a team that was out can also come back.
            team.active = !team.active;
        } else if (roll == 1) {
            team.byes.insert(next, roll % 2 == 0 ? QStringLiteral("Z") : QStringLiteral("H"));
        }
    }
    core::rebuildIndividualRounds(tournament);
}

} // namespace bv::pairing::team::fixtures
