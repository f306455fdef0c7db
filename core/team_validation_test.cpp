/*
 * Tests the team rules, the lineup rule and the derivation of player rounds through tables of
 * small changes to valid data. A case starts from a freshly built tournament or match, applies its
 * change and compares the outcome with an expected sentence or list of games. Refusals are
 * compared as text, with an empty text meaning that the data was accepted, so the tables also pin
 * down the order of the checks. The last tests cover when a round counts as complete and whether
 * validateTournament notices stored player rounds that differ from the derived ones.
 */
#include "core/team_validation.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace bv::core;

namespace {

// Four teams of five players (four boards and a reserve), round 1 played and published, round 2
// paired as a draft. Valid as built.
Tournament teamTournament()
{
    Tournament tournament(QStringLiteral("Team Open"));
    tournament.system = QStringLiteral("teamSwiss");
    tournament.plannedRounds = 5;
    // Five planned rounds and twenty players are the limits many cases step just beyond: round 6,
    // or player 77.
    for (qint64 number = 1; number <= 20; ++number) {
        tournament.players.append(TournamentPlayer(QStringLiteral("Player %1").arg(number), number));
    }
    TeamSettings settings(4);
    for (qint64 team = 1; team <= 4; ++team) {
        Team entry(team, QStringLiteral("Team %1").arg(team));
        for (qint64 seat = 1; seat <= 5; ++seat) {
            // Team 1 gets players 1 to 5, team 2 gets 6 to 10, and so on. The fifth of each
            // roster, 5, 10, 15 and 20, is the reserve.
            entry.roster.append((team - 1) * 5 + seat);
        }
        settings.teams.append(entry);
    }
    // Seats the first four players of both rosters in order. In match(2, 4) board 3 pairs player 5
    // + 3 = 8 with player 15 + 3 = 18.
    auto match = [&](qint64 home, qint64 away, GameResult result) {
        TeamMatch m(home, away);
        for (qint64 board = 1; board <= 4; ++board) {
            m.boards.append(MatchBoard(board, (home - 1) * 5 + board, (away - 1) * 5 + board, result));
        }
        return m;
    };
    // Round 1 has to be published and fully decided, or the presence of round 2 would already be
    // refused. Round 2 stays a draft with pending boards, which is allowed for the last round
    // only.
    settings.rounds = {
        createTeamRound(1, {match(1, 2, GameResult::white), match(3, 4, GameResult::draw)}, true),
        createTeamRound(2, {match(1, 3, GameResult::pending), match(2, 4, GameResult::pending)}),
    };
    tournament.teamEvent = settings;
    // Needs the team data in place. The stored player rounds then agree with the team rounds,
    // which the test with validateTournament depends on.
    rebuildIndividualRounds(tournament);
    return tournament;
}

// Runs the call and returns the sentence of its FormatError, or an empty string if nothing was
// thrown. An error with an empty message gets a marker text so that it cannot pass for acceptance.
// Other exceptions are not caught and make the test fail.
std::string refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const FormatError& error) {
        return error.message().isEmpty() ? std::string("<no sentence>") : toStdString(error.message());
    }
    return {};
}

// Returns the settings of the whole team event, not a single team. The event must be present,
// since the optional is read unchecked.
TeamSettings& team(Tournament& t)
{
    return *t.teamEvent;
}

// The round counts from 1 and the index from 0: match(t, 2, 0) is the pairing 1 v 3 and match(t,
// 2, 1) is 2 v 4.
TeamMatch& match(Tournament& t, int round, int index)
{
    return t.teamEvent->rounds[round - 1].matches[index];
}

// The rounds are removed because they do not contain the new team, and each round must list every
// registered team. Without that, an accepted number such as 999 would still be refused later on.
void addTeamWithoutRounds(Tournament& t, qint64 number)
{
    team(t).rounds.clear();
    team(t).teams.append(Team(number, QStringLiteral("Late")));
}

} // namespace

// Each case makes one change, sometimes with two faults in it, and expects the sentence of the
// check that comes first. Cases with an empty message lie just inside a limit or show an exception
// to a rule.
TEST(TeamValidation, checksRunInOrderAndReportTheFirstFault)
{
    struct Case
    {
        const char* name;
        // Applied to a new copy of the valid tournament, so cases cannot influence each other.
        std::function<void(Tournament&)> change;
        // The expected sentence; empty when the change must be accepted.
        const char* message;
    };
    const Case cases[] = {
        {"valid as built", [](Tournament&) {}, ""},
        {"no team data", [](Tournament& t) { t.teamEvent.reset(); }, "Missing team competition data."},
        {"individual system",
         [](Tournament& t) { t.system = QStringLiteral("dutch"); },
         "Team competitions require the team Swiss system."},
        {"sequence longer than the boards",
         [](Tournament& t) { team(t).colorSequence = QStringLiteral("WBWBW"); },
         "Invalid board colour sequence."},
        {"sequence starting with black",
         [](Tournament& t) { team(t).colorSequence = QStringLiteral("BWBW"); },
         "Invalid board colour sequence."},
        {"no boards with one letter",
         [](Tournament& t) {
             // One letter does not fit zero boards, so the colour sequence is reported and the
             // range check on the count is not reached.
             team(t).boardCount = 0;
             team(t).colorSequence = QStringLiteral("W");
         },
         "Invalid board colour sequence."},
        {"101 boards with a fitting sequence",
         [](Tournament& t) {
             // The sequence is made to fit the count, otherwise its own check would answer first
             // and hide the limit of 100.
             team(t).boardCount = 101;
             team(t).colorSequence = TeamSettings::defaultColorSequence(101);
         },
         "Choose between 1 and 100 boards."},
        {"sequence checked before primary score",
         [](Tournament& t) {
             // Two faults at once: the sequence has one letter for four boards and the score is
             // unknown. Only the first is reported.
             team(t).colorSequence = QStringLiteral("W");
             team(t).primaryScore = QStringLiteral("XP");
         },
         "Invalid board colour sequence."},
        {"unknown primary score",
         [](Tournament& t) { team(t).primaryScore = QStringLiteral("BP"); },
         "Invalid team primary score."},
        {"unknown colour preference",
         [](Tournament& t) { team(t).colorPreference = QStringLiteral("C"); },
         "Invalid team colour preference."},
        {"Baku on game points",
         [](Tournament& t) {
             // Baku alone is fine with match points, as a later case shows; it is the combination
             // with game points that is refused.
             t.acceleration = QStringLiteral("baku");
             team(t).primaryScore = QStringLiteral("GP");
         },
         "Baku team acceleration requires match points as the primary score."},
        {"unknown acceleration",
         [](Tournament& t) { t.acceleration = QStringLiteral("fast"); },
         "Baku team acceleration requires match points as the primary score."},
        {"Baku on match points", [](Tournament& t) { t.acceleration = QStringLiteral("baku"); }, ""},
        {"negative match loss", [](Tournament& t) { team(t).matchLoss = -1; }, "Invalid match scoring."},
        {"draw equal to win", [](Tournament& t) { team(t).matchDraw = 2; }, "Invalid match scoring."},
        {"infinite match win",
         [](Tournament& t) { team(t).matchWin = std::numeric_limits<double>::infinity(); },
         "Invalid match scoring."},
        // The report file holds tenths in four columns: 2.25 would come back as 2.3.
        {"match win of hundredths",
         [](Tournament& t) { team(t).matchWin = 2.25; },
         "Enter match points in steps of 0.1, at most 99.9."},
        {"match win of 100", [](Tournament& t) { team(t).matchWin = 100; }, "Enter match points in steps of 0.1, at most 99.9."},
        {"match draw of tenths", [](Tournament& t) { team(t).matchDraw = 1.5; }, ""},
        {"bye match points of hundredths",
         [](Tournament& t) { team(t).byeMatchPoints = 1.25; },
         "Enter bye points in steps of 0.1, at most 99.9."},
        {"bye match points of 100",
         [](Tournament& t) { team(t).byeMatchPoints = 100; },
         "Enter bye points in steps of 0.1, at most 99.9."},
        {"bye game points of hundredths",
         [](Tournament& t) { team(t).byeGamePoints = 1.05; },
         "Enter bye points in steps of 0.1, at most 99.9."},
        {"bye game points above the boards",
         [](Tournament& t) { team(t).byeGamePoints = 4.5; },
         "Invalid team bye points."},
        {"bye game points at the boards", [](Tournament& t) { team(t).byeGamePoints = 4; }, ""},
        {"negative bye match points", [](Tournament& t) { team(t).byeMatchPoints = -0.5; }, "Invalid team bye points."},
        {"1000 teams",
         [](Tournament& t) {
             team(t).rounds.clear();
             // Adds 996 teams to the existing four, which makes 1000. The count is checked before
             // the single numbers, so number 1000 is not what gets reported.
             for (qint64 n = 5; n <= 1000; ++n) {
                 team(t).teams.append(Team(n, QStringLiteral("T")));
             }
         },
         "TRF26 supports at most 999 teams."},
        {"no team tie-breaks", [](Tournament& t) { team(t).tieBreaks.clear(); }, "Unsupported team tie-break."},
        {"unknown team tie-break",
         [](Tournament& t) { team(t).tieBreaks.append(QStringLiteral("XYZ")); },
         "Unsupported team tie-break."},
        {"default SSSC factor of zero",
         [](Tournament& t) {
             team(t).rounds.clear();
             // With a single round the match point maximum is smaller than the game point maximum
             // of four boards, so the truncated quotient is 0.
             t.plannedRounds = 1;
             team(t).tieBreaks = {QStringLiteral("SSSC")};
         },
         "SSSC needs a positive /K factor for this tournament."},
        {"explicit SSSC factor",
         [](Tournament& t) {
             // The two existing rounds would exceed the single planned one, and this case has to
             // pass every check.
             team(t).rounds.clear();
             t.plannedRounds = 1;
             // The same single round as in the case before, but the option brings its own factor
             // and the default is not computed.
             team(t).tieBreaks = {QStringLiteral("SSSC/K4")};
         },
         ""},
        {"default SSSC factor of at least one",
         [](Tournament& t) { team(t).tieBreaks = {QStringLiteral("SSSC")}; },
         ""},
        {"SSSC on game points with a match win of hundredths",
         [](Tournament& t) {
             team(t).primaryScore = QStringLiteral("GP");
             // Win stays above draw and draw above loss, so the ordering check passes. 0.04 would
             // also round to zero tenths and leave no SSSC factor, but the check for steps of 0.1
             // comes earlier.
             team(t).matchWin = 0.04;
             team(t).matchDraw = 0.02;
             team(t).tieBreaks = {QStringLiteral("SSSC")};
         },
         "Enter match points in steps of 0.1, at most 99.9."},
        {"team number 999", [](Tournament& t) { addTeamWithoutRounds(t, 999); }, ""},
        {"team number 1000",
         [](Tournament& t) { addTeamWithoutRounds(t, 1000); },
         "Team numbers must be unique and between 1 and 999."},
        {"repeated team number",
         [](Tournament& t) { addTeamWithoutRounds(t, 2); },
         "Team numbers must be unique and between 1 and 999."},
        {"blank team name",
         [](Tournament& t) { team(t).teams[1].name = QStringLiteral("  "); },
         "A team name is required."},
        {"team name of 161 characters",
         [](Tournament& t) { team(t).teams[1].name = QString(161, QLatin1Char('n')); },
         "A team name is required."},
        {"strength too large",
         [](Tournament& t) { team(t).teams[0].strength = 1000000; },
         "Invalid team strength factor."},
        {"roster of 101 players",
         [](Tournament& t) {
             team(t).rounds.clear();
             // Players 21 to 116 are 96 more, so the roster grows from 5 to 101. They are added to
             // the tournament as well, which leaves the size as the only fault.
             for (qint64 n = 21; n <= 116; ++n) {
                 t.players.append(TournamentPlayer(QStringLiteral("Extra"), n));
                 team(t).teams[0].roster.append(n);
             }
         },
         "Every roster player must exist and belong to exactly one team."},
        {"player on two rosters",
         [](Tournament& t) { team(t).teams[2].roster.append(1); },
         "Every roster player must exist and belong to exactly one team."},
        {"unknown roster player",
         [](Tournament& t) { team(t).teams[2].roster.append(77); },
         "Every roster player must exist and belong to exactly one team."},
        {"allocated bye requested",
         [](Tournament& t) { team(t).teams[0].byes.insert(3, QStringLiteral("U")); },
         "Invalid requested team bye."},
        {"bye in round 0",
         [](Tournament& t) { team(t).teams[0].byes.insert(0, QStringLiteral("H")); },
         "Invalid requested team bye."},
        {"bye after the last round",
         [](Tournament& t) { team(t).teams[0].byes.insert(6, QStringLiteral("H")); },
         "Invalid requested team bye."},
        {"requested draw bye", [](Tournament& t) { team(t).teams[0].byes.insert(3, QStringLiteral("H")); }, ""},
        {"too many assignments",
         [](Tournament& t) { team(t).adjustments.resize(10001); },
         "Too many team point adjustments."},
        {"unknown assignment type",
         [](Tournament& t) {
             // The fields are type, match points, game points, round and teams. Round 0 and an
             // empty list leave the scope open.
             team(t).adjustments = {TeamPointAdjustment{QStringLiteral("X"), 1, 0, 0, {}}};
         },
         "Invalid team point assignment type."},
        {"assigned points with two decimals",
         [](Tournament& t) {
             // Ten times 0.25 is 2.5, half a step away from a whole tenth.
             team(t).adjustments = {TeamPointAdjustment{QString(), 0.25, 0, 0, {}}};
         },
         "Invalid assigned team points."},
        {"assigned game points below -9.9",
         [](Tournament& t) {
             team(t).adjustments = {TeamPointAdjustment{QString(), 0, -10, 0, {}}};
         },
         "Invalid assigned team points."},
        {"assigned points at the limits",
         [](Tournament& t) {
             // Both bounds belong to the allowed range, and the two values use one bound each.
             team(t).adjustments = {TeamPointAdjustment{QString(), 99.9, -9.9, 0, {}}};
         },
         ""},
        {"assignment after the last round",
         [](Tournament& t) {
             // The tournament plans five rounds, so 6 is the first number out of range.
             team(t).adjustments = {TeamPointAdjustment{QString(), 1, 0, 6, {}}};
         },
         "Invalid team point assignment scope."},
        {"assignment naming a team twice",
         [](Tournament& t) {
             team(t).adjustments = {TeamPointAdjustment{QString(), 1, 0, 0, {2, 2}}};
         },
         "Invalid team point assignment scope."},
        {"assignment for an unknown team",
         [](Tournament& t) {
             team(t).adjustments = {TeamPointAdjustment{QString(), 1, 0, 0, {9}}};
         },
         "Invalid team point assignment scope."},
        {"two whole-event overrides of one type",
         [](Tournament& t) {
             // Same type, no round and no teams in both, but 2 against 3 match points: the scopes
             // coincide and the points differ.
             team(t).adjustments = {TeamPointAdjustment{QStringLiteral("W"), 2, 0, 0, {}},
                                    TeamPointAdjustment{QStringLiteral("W"), 3, 0, 0, {}}};
         },
         "Conflicting team point assignments."},
        {"overrides in different rounds",
         [](Tournament& t) {
             // The types and the kind of scope agree, but rounds 1 and 2 do not overlap.
             team(t).adjustments = {TeamPointAdjustment{QStringLiteral("W"), 2, 0, 1, {}},
                                    TeamPointAdjustment{QStringLiteral("W"), 3, 0, 2, {}}};
         },
         ""},
        {"overrides sharing a team",
         [](Tournament& t) {
             // Team 2 is in both lists and the game points are 2 and 2.5. The plain assignment in
             // between shows that typed ones are found even when they are not neighbours.
             team(t).adjustments = {TeamPointAdjustment{QStringLiteral("+"), 2, 2, 1, {1, 2}},
                                    TeamPointAdjustment{QString(), 9, 0, 0, {}},
                                    TeamPointAdjustment{QStringLiteral("+"), 2, 2.5, 1, {2, 3}}};
         },
         "Conflicting team point assignments."},
        {"overrides for different teams",
         [](Tournament& t) {
             // The same round and different game points, yet no common team, so both can stand.
             team(t).adjustments = {TeamPointAdjustment{QStringLiteral("+"), 2, 2, 1, {1}},
                                    TeamPointAdjustment{QStringLiteral("+"), 2, 3, 1, {2}}};
         },
         ""},
        {"override with and without a team list",
         [](Tournament& t) {
             // The first names team 1 and the second names nobody. Scopes of different kinds are
             // not compared, even though the points differ.
             team(t).adjustments = {TeamPointAdjustment{QStringLiteral("D"), 1, 0, 0, {1}},
                                    TeamPointAdjustment{QStringLiteral("D"), 2, 0, 0, {}}};
         },
         ""},
        {"plain assignments never conflict",
         [](Tournament& t) {
             // The same shape of data as the conflicting "W" pair, but without a type it is
             // accepted.
             team(t).adjustments = {TeamPointAdjustment{QString(), 2, 0, 0, {}},
                                    TeamPointAdjustment{QString(), 3, 0, 0, {}}};
         },
         ""},
        {"unknown Baku boundary", [](Tournament& t) { team(t).bakuBoundary = 9; }, "Unknown Baku boundary team."},
        {"more rounds than planned", [](Tournament& t) { t.plannedRounds = 1; }, "Too many team rounds."},
        {"round numbers with a gap",
         [](Tournament& t) { team(t).rounds[1].number = 3; },
         "Team rounds must be sequential."},
        {"earlier round unpublished",
         [](Tournament& t) { team(t).rounds[0].published = false; },
         "Publish and complete previous team rounds before pairing later rounds."},
        {"earlier round with a pending board",
         [](Tournament& t) { match(t, 1, 1).boards[2].result = GameResult::pending; },
         "Publish and complete previous team rounds before pairing later rounds."},
        {"earlier pending round decided by a forfeit",
         [](Tournament& t) {
             // On its own this pending board would block round 2, as the case before shows.
             match(t, 1, 1).boards[2].result = GameResult::pending;
             // The forfeit decides the match whatever its boards say, so round 1 counts as
             // complete again.
             match(t, 1, 1).forfeited = QStringLiteral("both");
         },
         ""},
        {"accelerated team twice",
         [](Tournament& t) {
             // Team 1 is registered, so the repetition is the only fault.
             team(t).rounds[1].acceleratedTeams = QList<qint64>{1, 1};
         },
         "Invalid accelerated team history."},
        {"accelerated unknown team",
         [](Tournament& t) { team(t).rounds[1].acceleratedTeams = QList<qint64>{7}; },
         "Invalid accelerated team history."},
        {"no accelerated teams", [](Tournament& t) { team(t).rounds[1].acceleratedTeams = QList<qint64>{}; }, ""},
        {"unknown home team", [](Tournament& t) { match(t, 2, 0).home = 9; }, "Unknown or duplicate team in a round."},
        {"home team that was away before",
         [](Tournament& t) {
             // Team 3 is already the away team of the first match, 1 v 3. The home check therefore
             // answers, before team 2 is looked at.
             match(t, 2, 1).home = 3;
             match(t, 2, 1).away = 2;
         },
         "Unknown or duplicate team in a round."},
        {"away team that was home before",
         [](Tournament& t) { match(t, 2, 1).away = 1; },
         "Unknown or duplicate opposing team."},
        {"bye match with a board",
         [](Tournament& t) {
             // The kind is valid, but the four boards of the former match are still there.
             match(t, 2, 1).away = 0;
             match(t, 2, 1).byeType = QStringLiteral("U");
         },
         "Invalid team bye."},
        {"bye match without a kind",
         [](Tournament& t) {
             // The boards are gone this time, and what is missing is the kind.
             match(t, 2, 1).away = 0;
             match(t, 2, 1).boards.clear();
         },
         "Invalid team bye."},
        {"opponent with a bye kind",
         [](Tournament& t) { match(t, 2, 1).byeType = QStringLiteral("U"); },
         "Unknown or duplicate opposing team."},
        {"unknown forfeit side",
         [](Tournament& t) { match(t, 2, 1).forfeited = QStringLiteral("neither"); },
         "Invalid team forfeit."},
        {"match with three boards",
         [](Tournament& t) { match(t, 2, 1).boards.removeLast(); },
         "Every match must contain the configured number of boards."},
        {"home lineup out of roster order",
         [](Tournament& t) { std::swap(match(t, 2, 0).boards[0].homePlayer, match(t, 2, 0).boards[1].homePlayer); },
         "The lineup must preserve registered board order."},
        {"away lineup with a foreign player",
         [](Tournament& t) { match(t, 2, 0).boards[3].awayPlayer = 1; },
         "Lineups must contain distinct registered team members."},
        {"reserve in the lineup", [](Tournament& t) { match(t, 2, 0).boards[3].awayPlayer = 15; }, ""},
        {"completed match without home players",
         [](Tournament& t) {
             // The boards keep their played results, which an empty slot does not allow either.
             // The rule for the whole match runs before the single boards and so gives the
             // sentence.
             for (MatchBoard& board : match(t, 1, 0).boards) {
                 board.homePlayer = 0;
             }
         },
         "A team with no present players must be recorded as a whole-match forfeit."},
        {"home forfeit with no home players",
         [](Tournament& t) {
             TeamMatch& m = match(t, 1, 0);
             // The forfeit lifts the rule that each side of a completed match needs a player.
             m.forfeited = QStringLiteral("home");
             for (MatchBoard& board : m.boards) {
                 board.homePlayer = 0;
                 // The boards of a forfeited match are still checked, so each result must name the
                 // side that is present as the winner: Black where the home team would have had
                 // White, White elsewhere.
                 board.result = board.homeWhite ? GameResult::blackForfeit : GameResult::whiteForfeit;
             }
         },
         ""},
        {"board numbers out of order",
         [](Tournament& t) { match(t, 2, 1).boards[1].board = 3; },
         "Board numbers must be sequential."},
        {"board colour against the sequence",
         [](Tournament& t) { match(t, 2, 1).boards[0].homeWhite = false; },
         "Board colours disagree with the declared sequence."},
        {"forfeit win of a missing White",
         [](Tournament& t) {
             match(t, 1, 1).boards[3].awayPlayer = 0; // board 4: away has White
             // White is the empty slot here, so the result would give the win to nobody.
             match(t, 1, 1).boards[3].result = GameResult::whiteForfeit;
         },
         "A missing player cannot win by forfeit."},
        {"individual bye on a board",
         [](Tournament& t) { match(t, 1, 1).boards[0].result = GameResult::fullBye; },
         "Individual byes cannot be used as team board results."},
        {"played result with a missing player",
         [](Tournament& t) { match(t, 1, 1).boards[0].awayPlayer = 0; },
         "Played results require both board players."},
        {"forfeit win of the present player",
         [](Tournament& t) {
             // The counterpart of the missing White: on board 1 the home player has White and is
             // present, so the forfeit win is accepted.
             match(t, 1, 1).boards[0].awayPlayer = 0;
             match(t, 1, 1).boards[0].result = GameResult::whiteForfeit;
         },
         ""},
        {"two allocated byes",
         [](Tournament& t) {
             // Team 4 meets the unknown team 9. The number of allocated byes is judged only after
             // all matches have been read, so the bad opponent is reported instead.
             team(t).rounds[1].matches = {TeamMatch(1, 0, {}, QStringLiteral("U")),
                                          TeamMatch(2, 0, {}, QStringLiteral("U")),
                                          TeamMatch(3, 0, {}, QStringLiteral("H")),
                                          TeamMatch(4, 9)};
         },
         "Unknown or duplicate opposing team."},
        {"two allocated byes in an otherwise sound round",
         [](Tournament& t) {
             // All four teams appear once and every kind is valid, which leaves the second "U" as
             // the only fault.
             team(t).rounds[1].matches = {TeamMatch(1, 0, {}, QStringLiteral("U")),
                                          TeamMatch(2, 0, {}, QStringLiteral("U")),
                                          TeamMatch(3, 0, {}, QStringLiteral("H")),
                                          TeamMatch(4, 0, {}, QStringLiteral("Z"))};
         },
         "Only one team can receive the pairing-allocated bye per round."},
        {"team missing from a round",
         [](Tournament& t) { team(t).rounds[1].matches.removeLast(); },
         "Every registered team must appear once per round."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for every case, because the changes work directly on the tournament.
        Tournament tournament = teamTournament();
        c.change(tournament);
        EXPECT_EQ(refusal([&] { validateTeamCompetition(tournament); }), std::string(c.message));
    }
}

TEST(TeamValidation, lineupChecks)
{
    TeamSettings settings(4);
    Team club(1, QStringLiteral("Club"));
    // Positions 0 to 3 in this list are the registered board order, whatever the player numbers
    // are.
    club.roster = {12, 13, 14, 15};
    struct Case
    {
        QList<qint64> lineup;
        // The same lineup 14, 12, 0, 15 is refused with this set and accepted without it. A
        // repeated player is refused either way.
        bool fixedOrder;
        const char* message;
    };
    const Case cases[] = {
        {{12, 0, 14, 15}, true, ""},
        {{0, 0, 0, 0}, true, ""},
        {{14, 12, 0, 15}, true, "The lineup must preserve registered board order."},
        {{14, 12, 0, 15}, false, ""},
        {{12, 12, 0, 0}, true, "Lineups must contain distinct registered team members."},
        {{12, 12, 0, 0}, false, "Lineups must contain distinct registered team members."},
        {{12, 99, 0, 0}, true, "Lineups must contain distinct registered team members."},
        {{12, 13, 14}, true, "Choose one player or an empty slot for every board."},
        {{12, 13, 14, 15, 0}, true, "Choose one player or an empty slot for every board."},
    };
    for (const Case& c : cases) {
        // Copied into a standard vector so that the test library prints the numbers and a failure
        // names its lineup.
        SCOPED_TRACE(testing::PrintToString(std::vector<qint64>(c.lineup.begin(), c.lineup.end())));
        // The settings are shared by all cases, so the flag has to be set each time and not only
        // when it changes.
        settings.fixedBoardOrder = c.fixedOrder;
        EXPECT_EQ(refusal([&] { validateTeamLineup(settings, club, c.lineup); }), std::string(c.message));
    }
}

namespace {

// One row of a derived round. A black of 0 stands for an entry without an opponent, which is how
// byes and absences appear.
struct ExpectedGame
{
    qint64 white;
    qint64 black;
    GameResult result;
    bool rated;
};

// Compares a whole round in order, including the board numbers, which must run from 1 without
// gaps.
void expectGames(const Round& round, const std::vector<ExpectedGame>& expected)
{
    // Ends the helper when the counts differ, because the loop below reads both lists with the
    // same index. The calling test itself goes on.
    ASSERT_EQ(round.games.size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype i = 0; i < round.games.size(); ++i) {
        SCOPED_TRACE(i);
        const Game& game = round.games[i];
        EXPECT_EQ(game.board, i + 1);
        EXPECT_EQ(game.white, expected[i].white);
        EXPECT_EQ(game.black, expected[i].black);
        EXPECT_EQ(game.result, expected[i].result);
        EXPECT_EQ(game.rated, expected[i].rated);
    }
}

// Two teams of two boards: home players 1 and 2, away players 3 and 4, and player 5 on no team.
Tournament smallMatch(const std::function<void(TeamMatch&)>& change)
{
    Tournament tournament(QStringLiteral("Small"));
    tournament.system = QStringLiteral("teamSwiss");
    for (qint64 number = 1; number <= 5; ++number) {
        tournament.players.append(TournamentPlayer(QStringLiteral("P%1").arg(number), number));
    }
    // The list of teams stays empty. The derivation reads only matches and players, and nothing
    // here is passed to the validation.
    TeamSettings settings(2);
    // Home has White on board 1 and away has White on board 2. Both results are wins for White, so
    // player 1 beats 3 and player 4 beats 2.
    TeamMatch m(1, 2, {MatchBoard(1, 1, 3, GameResult::white), MatchBoard(2, 2, 4, GameResult::white)});
    // Runs before the match is copied into the round; a later change would not reach the derived
    // games.
    change(m);
    // The last argument, 2, is the correction revision that the tests expect to find again in the
    // player round.
    settings.rounds = {createTeamRound(1, {m}, true, std::nullopt, 2)};
    tournament.teamEvent = settings;
    rebuildIndividualRounds(tournament);
    return tournament;
}

} // namespace

// Checks the order of the derived entries: all boards match by match, then the players who did not
// play. The eight boards are followed by reserves 5, 10, 15 and 20.
TEST(TeamValidation, rebuildDerivesOneGamePerBoardAndAbsences)
{
    const Tournament full = teamTournament();
    ASSERT_EQ(full.rounds.size(), 2);
    const Round& first = full.rounds[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_TRUE(first.published);
    // The draft state is carried over from the team round, so round 2 is derived but not
    // published.
    EXPECT_FALSE(full.rounds[1].published);
    // Match 1 v 2: home White on odd boards. Then match 3 v 4, then the four reserves.
    expectGames(first,
                {{1, 6, GameResult::white, true},
                 {7, 2, GameResult::white, true},
                 {3, 8, GameResult::white, true},
                 {9, 4, GameResult::white, true},
                 {11, 16, GameResult::draw, true},
                 {17, 12, GameResult::draw, true},
                 {13, 18, GameResult::draw, true},
                 {19, 14, GameResult::draw, true},
                 {5, 0, GameResult::zeroBye, false},
                 {10, 0, GameResult::zeroBye, false},
                 {15, 0, GameResult::zeroBye, false},
                 {20, 0, GameResult::zeroBye, false}});
}

// Covers what a board turns into when the match is forfeited or when one or both slots are empty.
// Player 5 is on no board and closes every expected list with a zero bye.
TEST(TeamValidation, rebuildAppliesForfeitsAndMissingPlayers)
{
    struct Case
    {
        const char* name;
        std::function<void(TeamMatch&)> change;
        std::vector<ExpectedGame> games;
    };
    const Case cases[] = {
        {"away forfeit with everyone present",
         [](TeamMatch& m) { m.forfeited = QStringLiteral("away"); },
         {{1, 3, GameResult::whiteForfeit, true},
          {4, 2, GameResult::blackForfeit, true},
          {5, 0, GameResult::zeroBye, false}}},
        {"home forfeit",
         [](TeamMatch& m) { m.forfeited = QStringLiteral("home"); },
         {{1, 3, GameResult::blackForfeit, true},
          {4, 2, GameResult::whiteForfeit, true},
          {5, 0, GameResult::zeroBye, false}}},
        {"double forfeit",
         [](TeamMatch& m) { m.forfeited = QStringLiteral("both"); },
         {{1, 3, GameResult::doubleForfeit, true},
          {4, 2, GameResult::doubleForfeit, true},
          {5, 0, GameResult::zeroBye, false}}},
        {"away forfeit with the away player missing",
         [](TeamMatch& m) {
             m.forfeited = QStringLiteral("away");
             // Player 3 sat only on this board, so clearing the slot also makes him an absent
             // player with an entry of his own. Player 1 wins by the forfeit and gets a full-point
             // bye.
             m.boards[0].awayPlayer = 0;
         },
         {{1, 0, GameResult::fullBye, false},
          {4, 2, GameResult::blackForfeit, true},
          {3, 0, GameResult::zeroBye, false},
          {5, 0, GameResult::zeroBye, false}}},
        {"won board with the opponent missing",
         [](TeamMatch& m) { m.boards[0].awayPlayer = 0; },
         {{1, 0, GameResult::fullBye, false},
          {4, 2, GameResult::white, true},
          {3, 0, GameResult::zeroBye, false},
          {5, 0, GameResult::zeroBye, false}}},
        {"pending board with the opponent missing",
         [](TeamMatch& m) {
             m.boards[0].awayPlayer = 0;
             // A pending board gives no points, so the present player gets a zero bye and not a
             // game that waits for a result.
             m.boards[0].result = GameResult::pending;
         },
         {{1, 0, GameResult::zeroBye, false},
          {4, 2, GameResult::white, true},
          {3, 0, GameResult::zeroBye, false},
          {5, 0, GameResult::zeroBye, false}}},
        {"lost board of the present White player",
         [](TeamMatch& m) {
             // On board 2 the away side has White, so player 4 is the one left at the board.
             m.boards[1].homePlayer = 0;
             // White is present but has lost, which makes the entry a zero bye.
             m.boards[1].result = GameResult::black;
         },
         {{1, 3, GameResult::white, true},
          {4, 0, GameResult::zeroBye, false},
          {2, 0, GameResult::zeroBye, false},
          {5, 0, GameResult::zeroBye, false}}},
        {"won board of the present Black player",
         [](TeamMatch& m) {
             m.boards[0].homePlayer = 0;
             // This time the present player 3 has Black and the result favours him, so the colour
             // must be taken into account when judging the points.
             m.boards[0].result = GameResult::black;
         },
         {{3, 0, GameResult::fullBye, false},
          {4, 2, GameResult::white, true},
          {1, 0, GameResult::zeroBye, false},
          {5, 0, GameResult::zeroBye, false}}},
        {"drawn board with the opponent missing",
         [](TeamMatch& m) {
             m.boards[0].homePlayer = 0;
             // A draw gives half a point, but there is no half-point entry for this situation: any
             // score above zero becomes a full-point bye.
             m.boards[0].result = GameResult::draw;
         },
         {{3, 0, GameResult::fullBye, false},
          {4, 2, GameResult::white, true},
          {1, 0, GameResult::zeroBye, false},
          {5, 0, GameResult::zeroBye, false}}},
        {"empty board",
         [](TeamMatch& m) {
             // A board without players produces no entry at all. The other board moves up to
             // number 1, which expectGames checks.
             m.boards[0].homePlayer = 0;
             m.boards[0].awayPlayer = 0;
         },
         {{4, 2, GameResult::white, true},
          {1, 0, GameResult::zeroBye, false},
          {3, 0, GameResult::zeroBye, false},
          {5, 0, GameResult::zeroBye, false}}},
        {"unrated board",
         [](TeamMatch& m) { m.boards[1].rated = false; },
         {{1, 3, GameResult::white, true}, {4, 2, GameResult::white, false}, {5, 0, GameResult::zeroBye, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tournament tournament = smallMatch(c.change);
        // The round is read by index below, so the test stops here if it was not derived.
        ASSERT_EQ(tournament.rounds.size(), 1);
        EXPECT_EQ(tournament.rounds[0].correctionRevision, std::optional<qint64>(2));
        // Derived rounds are neither manual nor do they carry a list of accelerated players, not
        // even an empty one.
        EXPECT_FALSE(tournament.rounds[0].manual);
        EXPECT_FALSE(tournament.rounds[0].acceleratedPlayers.has_value());
        expectGames(tournament.rounds[0], c.games);
    }
}

TEST(TeamValidation, rebuildGivesByeTeamsAbsencesAndLeavesIndividualEventsAlone)
{
    Tournament byes = smallMatch([](TeamMatch& m) {
        m.away = 0;
        m.boards.clear();
        // The kind of the team's bye has no effect on its players. Even with "U" all of them, like
        // everyone else here, get zero byes.
        m.byeType = QStringLiteral("U");
    });
    expectGames(byes.rounds[0],
                {{1, 0, GameResult::zeroBye, false},
                 {2, 0, GameResult::zeroBye, false},
                 {3, 0, GameResult::zeroBye, false},
                 {4, 0, GameResult::zeroBye, false},
                 {5, 0, GameResult::zeroBye, false}});

    Tournament individual(QStringLiteral("Open"));
    Round manual;
    manual.number = 1;
    // The derivation would write false into this flag, so finding it still set proves that the
    // round was left alone.
    manual.manual = true;
    individual.rounds = {manual};
    rebuildIndividualRounds(individual);
    ASSERT_EQ(individual.rounds.size(), 1);
    EXPECT_TRUE(individual.rounds[0].manual);
}

// Moves from a draft to a finished round in steps, since being published and being decided are
// separate conditions.
TEST(TeamValidation, roundIncompleteUntilPublishedAndDecided)
{
    const Tournament tournament = teamTournament();
    EXPECT_FALSE(isTeamRoundIncomplete(tournament.teamEvent->rounds[0]));
    EXPECT_TRUE(isTeamRoundIncomplete(tournament.teamEvent->rounds[1]));
    // A copy, so the tournament itself stays constant.
    TeamRound published = tournament.teamEvent->rounds[1];
    published.published = true;
    // Publishing is not enough while the boards are still pending.
    EXPECT_TRUE(isTeamRoundIncomplete(published));
    // A bye needs no result, so a published round that holds only a bye is complete at once.
    published.matches = {TeamMatch(1, 0, {}, QStringLiteral("U"))};
    EXPECT_FALSE(isTeamRoundIncomplete(published));
}

// The player rounds stored with a team tournament must equal the ones its team rounds derive, in
// every field the stored form holds, and a document read back from its stored form compares alike.
TEST(TeamValidation, storedPlayerRoundsMustEqualTheDerivedOnesInEveryStoredField)
{
    const Tournament valid = teamTournament();
    // Both the built data and its copy read back from JSON must be accepted first, or the refusals
    // below would prove nothing.
    EXPECT_EQ(refusal([&] { validateTournament(valid); }), "");
    EXPECT_EQ(refusal([&] { validateTournament(Tournament::fromJson(valid.toJson())); }), "");

    const std::string disagree = "Team matches and the derived player rounds disagree.";
    const std::vector<std::pair<const char*, std::function<void(Tournament&)>>> cases = {
        {"a manual round",
         [](Tournament& t) {
             t.rounds[0].manual = true;
         }},
        {"an empty Baku group",
         [](Tournament& t) {
             // The derived round has no list at all. An empty list is a different value and must
             // be noticed.
             t.rounds[0].acceleratedPlayers = QList<qint64>{};
         }},
        {"a correction revision",
         [](Tournament& t) {
             // Round 2 was built without a revision, and a 0 written here must still count as a
             // difference.
             t.rounds[1].correctionRevision = 0;
         }},
        {"an unrated board",
         [](Tournament& t) {
             t.rounds[0].games[0].rated = false;
         }},
        {"another result",
         [](Tournament& t) {
             // Entry 4 is the first game of the match 3 v 4, a draw between players 11 and 16.
             t.rounds[0].games[4].result = GameResult::whiteHalf;
         }},
        {"a board number",
         [](Tournament& t) {
             // The second game has number 2 by its position; the players and the result remain the
             // same.
             t.rounds[0].games[1].board = 9;
         }},
        {"two boards swapped",
         [](Tournament& t) {
             // Each game takes its board number along, so the set of games is unchanged and only
             // their order differs.
             std::swap(t.rounds[0].games[0], t.rounds[0].games[1]);
         }},
        {"a missing absence",
         [](Tournament& t) {
             // The last entry of round 1 is the zero bye of player 20, a reserve who did not play.
             t.rounds[0].games.removeLast();
         }},
        {"a missing round",
         [](Tournament& t) {
             t.rounds.removeLast();
         }},
        {"a published draft",
         [](Tournament& t) {
             // Only the player round is marked as published; the team round it comes from is still
             // a draft.
             t.rounds[1].published = true;
         }},
    };
    for (const auto& [label, change] : cases) {
        // The team rounds of the copy stay valid, so the disagreement with the player rounds is
        // the only possible complaint.
        Tournament changed = valid;
        change(changed);
        EXPECT_EQ(refusal([&] { validateTournament(changed); }), disagree) << label;
        // The same change must survive writing and reading: a field lost on the way would make the
        // difference disappear, and the altered data would be accepted.
        EXPECT_EQ(refusal([&] { validateTournament(Tournament::fromJson(changed.toJson())); }), disagree) << label;
    }
}
