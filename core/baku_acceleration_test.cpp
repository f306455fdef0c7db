/*
 * Checks Baku acceleration for individual and team events: the round arithmetic, the boundary
 * closing group A, the group of a round and the virtual points of a team. The individual group
 * tests start from withRoundOne, whose round 1 decides who counts as a participant. The team tests
 * set the boundary directly in the settings, so they cover its use and not how it is found.
 * Outside the arithmetic test 9 rounds are planned, which gives 5 accelerated rounds.
 */
#include "core/baku_acceleration.h"

#include "core/rules_test_fixtures.h"
#include "core/team_settings.h"

#include <gtest/gtest.h>

using namespace bv::core;
using namespace bv::core::testing;

namespace {

// A Baku tournament whose round 1 pairs the given numbers in order, the last one alone with the
// pairing-allocated bye when the count is odd.
Tournament withRoundOne(int entrants, const QList<qint64>& participants, qint64 plannedRounds = 9)
{
    Tournament tournament = makeTournament(entrants, plannedRounds);
    tournament.acceleration = QStringLiteral("baku");
    Round round;
    round.number = 1;
    round.published = true;
    qint64 board = 1;
    // Requiring i + 1 to be in range leaves the last number of an odd list unpaired, for the bye
    // below.
    for (qsizetype i = 0; i + 1 < participants.size(); i += 2) {
        round.games.append(makeGame(board++, participants.at(i), participants.at(i + 1), GameResult::draw));
    }
    if (participants.size() % 2 == 1) {
        round.games.append(makeGame(board++, participants.back(), 0, GameResult::bye));
    }
    // Entrants who asked for a bye appear in the round without being participants.
    for (const TournamentPlayer& player : tournament.players) {
        // Entrants missing from the list get a half-point bye: 11 entrants with 10 participants
        // give one such game.
        if (!participants.contains(player.number)) {
            round.games.append(makeGame(board++, player.number, 0, GameResult::halfBye, false));
        }
    }
    tournament.rounds.append(round);
    return tournament;
}

QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> numbers;
    for (qint64 n = from; n <= to; ++n) {
        numbers.append(n);
    }
    return numbers;
}

} // namespace

TEST(BakuArithmetic, acceleratedRoundsAndBoundaryPositions)
{
    EXPECT_EQ(bakuAcceleratedRoundCount(9), 5);
    EXPECT_EQ(bakuAcceleratedRoundCount(8), 4);
    EXPECT_EQ(bakuAcceleratedRoundCount(1), 1);
    // Both halvings round up: 9 planned rounds give 5 accelerated and 3 with full points; 7 give 4
    // and then 2.
    EXPECT_EQ(bakuFullVirtualPointRounds(9), 3);
    EXPECT_EQ(bakuFullVirtualPointRounds(7), 2);
    // Each pair is a participant count and its position. For 13, ceil(13 / 4) is 4, doubled 8; for
    // 1, the doubled value 2 is capped at the count.
    const std::pair<qint64, qint64> positions[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 4}, {10, 6}, {13, 8}, {16, 8}};
    for (const auto& [participants, position] : positions) {
        EXPECT_EQ(bakuBoundaryPosition(participants), position) << participants;
    }
}

TEST(BakuBoundary, closesGroupAAtTheRightRoundOneParticipant)
{
    struct Case
    {
        int entrants;
        QList<qint64> participants;
        qint64 boundary;
    };
    const Case cases[] = {
        {10, range(1, 10), 6},
        {13, range(1, 13), 8},
        {3, range(1, 3), 2},
        {1, {1}, 1},
        // Requested byes leave gaps: the boundary is the 6th lowest participant, not number 6.
        {12, {1, 3, 4, 6, 7, 8, 9, 10, 11, 12}, 8},
        // Participants paired out of number order are sorted first.
        {10, {10, 1, 9, 2, 8, 3, 7, 4, 6, 5}, 6},
    };
    for (const Case& c : cases) {
        Tournament tournament = withRoundOne(c.entrants, c.participants);
        fixBakuBoundary(tournament);
        EXPECT_EQ(tournament.bakuBoundary, c.boundary) << c.entrants;
    }
}

TEST(BakuBoundary, isFixedOnceAndOnlyForBaku)
{
    Tournament tournament = withRoundOne(10, range(1, 10));
    // Ten participants would give 6, so a surviving 4 shows that a stored boundary is not
    // recomputed.
    tournament.bakuBoundary = 4;
    fixBakuBoundary(tournament);
    EXPECT_EQ(tournament.bakuBoundary, 4);

    Tournament plain = withRoundOne(10, range(1, 10));
    plain.acceleration = QStringLiteral("none");
    fixBakuBoundary(plain);
    EXPECT_FALSE(plain.bakuBoundary.has_value());

    // Before round 1: the active entrants without a requested round-1 bye.
    Tournament before = makeTournament(10, 9);
    before.acceleration = QStringLiteral("baku");
    before.players[9].active = false;
    before.players[0].byes.insert(1, 0.5);
    fixBakuBoundary(before); // participants 2..9: position 4 of 8
    // Number 10 is inactive and number 1 has the round-1 bye; of 2 to 9 the fourth lowest is 5.
    EXPECT_EQ(before.bakuBoundary, 5);

    Tournament nobody = makeTournament(0, 9);
    nobody.acceleration = QStringLiteral("baku");
    fixBakuBoundary(nobody);
    EXPECT_FALSE(nobody.bakuBoundary.has_value());
}

TEST(BakuGroups, roundOneLeavesOutRequestedByesThatLaterRoundsInclude)
{
    // 11 entrants, number 2 asked for a half-point bye: 10 participants, boundary 7.
    Tournament tournament = withRoundOne(11, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Position 6 of the 10 participants is number 7. Number 2 lies below it but is no participant,
    // so the group has six members in round 1 and seven from round 2 on.
    EXPECT_EQ(bakuGroupForRound(tournament, 1), QList<qint64>({1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(bakuGroupForRound(tournament, 2), QList<qint64>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(bakuGroupForRound(tournament, 5), QList<qint64>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(bakuGroupForRound(tournament, 6).isEmpty());
    EXPECT_TRUE(bakuGroupForRound(tournament, 0).isEmpty());
    EXPECT_FALSE(tournament.bakuBoundary.has_value()) << "asking for a group must not fix the boundary";

    tournament.acceleration = QStringLiteral("none");
    EXPECT_TRUE(bakuGroupForRound(tournament, 1).isEmpty());
}

TEST(BakuGroups, storedGroupsWinAndFillingStoresEveryRound)
{
    Tournament tournament = withRoundOne(10, range(1, 10));
    Round second = makeRound(2, {});
    second.acceleratedPlayers = QList<qint64>({5, 1, 3});
    tournament.rounds.append(second);
    for (qint64 number = 3; number <= 6; ++number) {
        tournament.rounds.append(makeRound(number, {}));
    }
    // The group is returned sorted, while the round itself keeps the order 5, 1, 3, as checked
    // after filling.
    EXPECT_EQ(bakuGroupForRound(tournament, 2), QList<qint64>({1, 3, 5}));

    fillBakuGroups(tournament);
    EXPECT_EQ(tournament.bakuBoundary, 6);
    EXPECT_EQ(tournament.rounds[0].acceleratedPlayers, QList<qint64>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tournament.rounds[1].acceleratedPlayers, QList<qint64>({5, 1, 3}))
        << "a stored group is never recomputed";
    EXPECT_EQ(tournament.rounds[4].acceleratedPlayers, QList<qint64>({1, 2, 3, 4, 5, 6}));
    // An empty list is stored instead of leaving the group unset, so the round counts as filled.
    // This has to be asserted before the next line dereferences the optional.
    ASSERT_TRUE(tournament.rounds[5].acceleratedPlayers.has_value());
    EXPECT_TRUE(tournament.rounds[5].acceleratedPlayers->isEmpty()) << "round 6 of 9 is not accelerated";
}

namespace {

Tournament teamTournament(qint64 plannedRounds, std::optional<qint64> boundary)
{
    Tournament tournament(QStringLiteral("Team Open"));
    tournament.system = QStringLiteral("teamSwiss");
    tournament.acceleration = QStringLiteral("baku");
    tournament.plannedRounds = plannedRounds;
    TeamSettings settings;
    // Full virtual points equal a match win, so they are 2 here and 1 in the later accelerated
    // rounds.
    settings.matchWin = 2;
    for (qint64 n = 1; n <= 6; ++n) {
        settings.teams.append(Team(n, QStringLiteral("Team %1").arg(n)));
    }
    settings.bakuBoundary = boundary;
    tournament.teamEvent = settings;
    return tournament;
}

} // namespace

TEST(TeamBaku, virtualPointsFollowTheRoundAndGroup)
{
    const Tournament tournament = teamTournament(9, 3);
    // Rounds 1 to 3 give a full win, 4 and 5 half of it, the rest nothing. Boundary 3 takes in
    // team 2.
    const double expected[] = {2, 2, 2, 1, 1, 0, 0, 0, 0};
    for (qint64 round = 1; round <= 9; ++round) {
        EXPECT_EQ(teamBakuVirtualPoints(tournament, 2, round), expected[round - 1]) << round;
        EXPECT_EQ(teamBakuVirtualPoints(tournament, 4, round), 0) << "team 4 is outside group A";
    }
}

TEST(TeamBaku, groupsComeFromTheStoredRoundOrTheBoundary)
{
    Tournament tournament = teamTournament(9, std::nullopt);
    EXPECT_TRUE(teamBakuGroupForRound(tournament, 1).isEmpty()) << "no boundary yet";
    TeamRound stored = createTeamRound(1);
    stored.acceleratedTeams = QList<qint64>({4, 2});
    tournament.teamEvent->rounds.append(stored);
    EXPECT_EQ(teamBakuGroupForRound(tournament, 1), QList<qint64>({4, 2})) << "stored order is kept";

    tournament.teamEvent->bakuBoundary = 3;
    tournament.teamEvent->teams[0].active = false;
    tournament.teamEvent->teams[1].byes.insert(2, QStringLiteral("H"));
    tournament.teamEvent->teams[2].byes.insert(1, QStringLiteral("H"));
    // With the stored round gone the boundary decides; otherwise round 1 would still give 4, 2.
    tournament.teamEvent->rounds.clear();
    // Team 1 is inactive and team 3 has a round-1 bye; team 2 stays, as its bye is for round 2.
    EXPECT_EQ(teamBakuGroupForRound(tournament, 1), QList<qint64>({2})) << "round 1 skips inactive teams and byes";
    // After round 1 the number alone decides: team 1 is in although inactive, and team 2 despite
    // its bye in this round.
    EXPECT_EQ(teamBakuGroupForRound(tournament, 2), QList<qint64>({1, 2, 3}));
    EXPECT_TRUE(teamBakuGroupForRound(tournament, 6).isEmpty());
    tournament.acceleration = QStringLiteral("none");
    EXPECT_TRUE(teamBakuGroupForRound(tournament, 2).isEmpty());
}
