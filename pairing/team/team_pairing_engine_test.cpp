#include "pairing/team/team_pairing_engine.h"

#include "core/errors.h"
#include "core/team_validation.h"
#include "pairing/team/testing/team_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace bv;
using namespace bv::pairing::team;
using bv::core::Tournament;
using bv::pairing::team::fixtures::addRound;
using bv::pairing::team::fixtures::makeTeamTournament;

namespace {

std::string refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const core::Error& error) {
        return core::toStdString(error.message());
    }
    return "<paired>";
}

// The pairs of a round as "home-away", bye matches as "team:type", in match order.
std::string describe(const core::TeamRound& round)
{
    std::string text;
    for (const core::TeamMatch& match : round.matches) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(match.home);
        if (match.away == 0) {
            text += ':' + core::toStdString(match.byeType.value_or(QStringLiteral("?")));
        } else {
            text += '-' + std::to_string(match.away);
        }
    }
    return text;
}

std::string pairText(const std::optional<std::vector<TeamPair>>& pairs)
{
    if (!pairs) {
        return "none";
    }
    std::string text;
    for (const TeamPair& pair : *pairs) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(pair.first) + '-' + std::to_string(pair.second);
    }
    return text;
}

} // namespace

TEST(TeamPairing, refusesRoundsThatCannotBePaired)
{
    struct Case
    {
        const char* name;
        std::function<Tournament()> build;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"finished",
         [] {
             Tournament t = makeTeamTournament(4);
             t.finished = true;
             return t;
         },
         messages::AllRoundsPlayed},
        {"all planned rounds exist",
         [] {
             Tournament t = makeTeamTournament(4, 4, 1);
             addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
             return t;
         },
         messages::AllRoundsPlayed},
        {"one team", [] { return makeTeamTournament(1); }, messages::TooFewTeams},
        {"draft round",
         [] {
             Tournament t = makeTeamTournament(4);
             addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}}, false);
             return t;
         },
         messages::RoundOpen},
        {"open board",
         [] {
             Tournament t = makeTeamTournament(4);
             addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
             t.teamEvent->rounds[0].matches[1].boards[2].result = core::GameResult::pending;
             core::rebuildIndividualRounds(t);
             return t;
         },
         messages::RoundOpen},
        {"another system",
         [] {
             Tournament t = makeTeamTournament(4);
             t.system = QStringLiteral("dutch");
             return t;
         },
         "Team competitions require the team Swiss system."},
        {"everyone met",
         [] {
             Tournament t = makeTeamTournament(4, 4, 5);
             addRound(t, {{1, 2, 'W'}, {3, 4, 'W'}});
             addRound(t, {{1, 3, 'W'}, {2, 4, 'W'}});
             addRound(t, {{1, 4, 'W'}, {2, 3, 'W'}});
             return t;
         },
         messages::NoLegalPairing},
        {"no bye leaves a pairing",
         [] {
             Tournament t = makeTeamTournament(3, 4, 5);
             addRound(t, {{1, 2, 'W'}, {3, 0, 'U'}});
             addRound(t, {{1, 3, 'W'}, {2, 0, 'U'}});
             addRound(t, {{2, 3, 'W'}, {1, 0, 'U'}});
             return t;
         },
         messages::NoLegalBye},
    };
    for (const Case& c : cases) {
        Tournament t = c.build();
        EXPECT_EQ(refusal([&] { pairNextTeamRound(t); }), c.message) << c.name;
    }
}

TEST(TeamPairing, firstRoundPairsTopHalfAgainstBottomHalfWithAlternatingHomeTeams)
{
    Tournament t = makeTeamTournament(8);
    const core::TeamRound round = pairNextTeamRound(t);
    // Equal scores: 1-5, 2-6, 3-7, 4-8; odd higher-ranked teams are home under initialWhite.
    EXPECT_EQ(describe(round), "1-5 6-2 3-7 8-4");
    EXPECT_EQ(round.number, 1);
    EXPECT_FALSE(round.published);
    EXPECT_FALSE(round.acceleratedTeams.has_value());
    EXPECT_FALSE(round.correctionRevision.has_value());

    t.initialWhite = false;
    EXPECT_EQ(describe(pairNextTeamRound(t)), "5-1 2-6 7-3 4-8");
}

TEST(TeamPairing, fillsBoardsFromRostersAndTheColourSequence)
{
    Tournament t = makeTeamTournament(2, 4, 7, 3); // three players for four boards
    const core::TeamRound round = pairNextTeamRound(t);
    ASSERT_EQ(round.matches.size(), 1);
    const core::TeamMatch& match = round.matches.first();
    ASSERT_EQ(match.boards.size(), 4);
    EXPECT_EQ(match.boards[0].homePlayer, 1);
    EXPECT_EQ(match.boards[0].awayPlayer, 4);
    EXPECT_EQ(match.boards[3].homePlayer, 0);
    EXPECT_EQ(match.boards[3].awayPlayer, 0);
    const std::vector<bool> homeWhite = {true, false, true, false};
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(match.boards[b].board, b + 1);
        EXPECT_EQ(match.boards[b].homeWhite, homeWhite[static_cast<std::size_t>(b)]);
        EXPECT_EQ(match.boards[b].result, core::GameResult::pending);
        EXPECT_TRUE(match.boards[b].rated);
    }
}

TEST(TeamPairing, absentTeamsGetTheirRequestedByeOrAZeroBye)
{
    Tournament t = makeTeamTournament(6);
    t.teamEvent->teams[1].byes.insert(1, QStringLiteral("H"));
    t.teamEvent->teams[4].active = false;
    const core::TeamRound round = pairNextTeamRound(t);
    // Participants 1, 3, 4 and 6 pair; team 2 has its requested half-point bye, inactive team 5 a zero bye.
    EXPECT_EQ(describe(round), "1-4 3-6 2:H 5:Z");

    // Two registered teams, one withdrawn: the other gets the pairing-allocated bye.
    Tournament pair = makeTeamTournament(2);
    pair.teamEvent->teams[1].active = false;
    EXPECT_EQ(describe(pairNextTeamRound(pair)), "1:U 2:Z");
}

namespace {

// A plain standings adjustment that lifts the team's score in every round.
void lift(Tournament& t, qint64 team, double matchPoints)
{
    core::TeamPointAdjustment adjustment;
    adjustment.matchPoints = matchPoints;
    adjustment.teams = {team};
    t.teamEvent->adjustments.append(adjustment);
}

} // namespace

TEST(TeamPairing, bakuBoundaryIsFixedInRoundOneFromTheParticipants)
{
    // 2 x ceil(c / 4) participants, at most all of them.
    const std::vector<std::pair<int, qint64>> cases = {{10, 6}, {5, 4}, {3, 2}, {1, 1}};
    for (const auto& [participants, boundary] : cases) {
        Tournament t = makeTeamTournament(participants + 2);
        t.acceleration = QStringLiteral("baku");
        // Team 1 is withdrawn and team 2 absent, so the participants are 3 onwards.
        t.teamEvent->teams[0].active = false;
        t.teamEvent->teams[1].byes.insert(1, QStringLiteral("Z"));
        t.teamEvent->bakuBoundary = 1; // set again when round 1 is paired
        const core::TeamRound round = pairNextTeamRound(t);
        EXPECT_EQ(t.teamEvent->bakuBoundary, boundary + 2) << participants;
        ASSERT_TRUE(round.acceleratedTeams.has_value());
        QList<qint64> groupA;
        for (qint64 team = 3; team <= boundary + 2; ++team) {
            groupA.append(team);
        }
        EXPECT_EQ(*round.acceleratedTeams, groupA) << participants;
    }
}

TEST(TeamPairing, pairingAllocatedByeGoesToTheLowestEligibleTeam)
{
    // Equal scores: the team with more counted matches, then the higher number.
    {
        Tournament t = makeTeamTournament(5);
        // The half-point bye gives team 5 the score of a drawn match, but no counted match: of the
        // teams with one, the highest-numbered gets the bye.
        addRound(t, {{1, 2, 'D'}, {3, 4, 'D'}, {5, 0, 'H'}});
        EXPECT_EQ(pairNextTeamRound(t).matches.constLast().home, 4);
    }
    {
        Tournament t = makeTeamTournament(5);
        addRound(t, {{1, 2, 'D'}, {3, 4, 'D'}, {5, 0, 'Z'}});
        t.teamEvent->teams[4].active = false;
        addRound(t, {{1, 3, 'D'}, {2, 4, 'D'}, {5, 0, 'Z'}});
        t.teamEvent->teams[4].active = true;
        // Lowest score: team 5 (0), whose only byes were zero-point byes.
        const core::TeamRound round = pairNextTeamRound(t);
        EXPECT_EQ(round.matches.constLast().home, 5);
        EXPECT_EQ(round.matches.constLast().byeType, QStringLiteral("U"));
    }
    {
        // A forfeit win and an earlier pairing bye both rule a team out.
        Tournament t = makeTeamTournament(5);
        addRound(t, {{1, 2, 'a'}, {3, 4, 'D'}, {5, 0, 'U'}});
        lift(t, 1, -4);
        // Team 1 (0 points after its forfeit win and the penalty) and team 5 are not eligible;
        // of the rest, team 2 has 0 points.
        EXPECT_EQ(pairNextTeamRound(t).matches.constLast().home, 2);
    }
}

TEST(TeamPairing, recordsTheNumberOfResultCorrectionsOnTheRound)
{
    Tournament t = makeTeamTournament(4);
    t.resultCorrections.append(core::ResultCorrection());
    t.resultCorrections.append(core::ResultCorrection());
    EXPECT_EQ(pairNextTeamRound(t).correctionRevision, 2);
}

TEST(TeamFeasibility, answersWhetherEveryTeamCanBePairedWithoutRematches)
{
    Tournament t = makeTeamTournament(6);
    addRound(t, {{1, 2, 'W'}, {3, 4, 'h'}, {5, 6, 'D'}});
    addRound(t, {{1, 3, 'W'}, {2, 0, 'U'}, {4, 0, 'Z'}, {5, 0, 'H'}, {6, 0, 'Z'}});
    TeamPairingEngine engine(t);
    struct Case
    {
        std::vector<qint64> teams;
        bool matchable;
    };
    const std::vector<Case> cases = {
        {{}, true},
        {{4}, false},
        {{1, 2}, false},      // met over the board
        {{3, 4}, true},       // their only match was forfeited
        {{2, 4}, true},       // byes in one round do not separate
        {{1, 2, 3, 4}, true}, // 1 met 2 and 3: only 1-4 with 2-3
        {{1, 2, 3, 5}, true}, // 1-5 with 2-3
        {{4, 3, 2, 1}, true}, // any order
        {{1, 2, 3, 4, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.isPerfectlyMatchable(c.teams), c.matchable) << c.teams.size();
    }
    addRound(t, {{2, 3, 'D'}, {1, 4, 'D'}, {5, 6, 'D'}});
    TeamPairingEngine later(t);
    EXPECT_FALSE(later.isPerfectlyMatchable({1, 2, 3, 4})); // 2-3 now met as well
    EXPECT_TRUE(later.areTeamsCompatible(3, 4));
    EXPECT_FALSE(later.areTeamsCompatible(4, 4));
}

TEST(TeamFeasibility, bracketTestKeepsFloatersApart)
{
    // One resident and three floaters pair in a plain matching (1-2, 3-4) but not in a bracket,
    // where floaters never meet each other.
    Tournament t = makeTeamTournament(4);
    TeamPairingEngine engine(t);
    EXPECT_TRUE(engine.isPerfectlyMatchable({1, 2, 3, 4}));
    EXPECT_FALSE(engine.isBracketPairable({1, 2, 3, 4}, {2, 3, 4}));
    EXPECT_TRUE(engine.isBracketPairable({1, 2, 3, 4}, {3, 4}));
    EXPECT_EQ(pairText(engine.pairBracket({1, 2, 3, 4}, {2, 3, 4})), "none");
}

TEST(TeamBracketPairing, pairsByTheFirstSplitAndTheSmallestColumns)
{
    Tournament t = makeTeamTournament(6);
    t.teamEvent->colorPreference = QStringLiteral("none");
    {
        TeamPairingEngine engine(t);
        EXPECT_EQ(pairText(engine.pairBracket({1, 2}, {})), "1-2");
        EXPECT_EQ(pairText(engine.pairBracket({}, {})), "");
        // Every pairing costs 0: the first split {1, 2 | 3, 4} with row 1 on its smallest column.
        EXPECT_EQ(pairText(engine.pairBracket({1, 2, 3, 4}, {})), "1-3 2-4");
        EXPECT_EQ(engine.steps(), 2);
        // Floaters 3 and 4 each meet a resident.
        EXPECT_EQ(pairText(engine.pairBracket({1, 2, 3, 4}, {3, 4})), "1-3 2-4");
        EXPECT_EQ(pairText(engine.pairBracket({1, 2, 3, 4}, {1, 2})), "1-3 2-4");
    }
    addRound(t, {{1, 3, 'D'}, {2, 5, 'D'}, {4, 6, 'D'}});
    {
        TeamPairingEngine engine(t);
        EXPECT_EQ(pairText(engine.pairBracket({1, 3}, {})), "none");
        // 1 met 3: the first split's assignment gives 1-4 with 2-3.
        EXPECT_EQ(pairText(engine.pairBracket({1, 2, 3, 4}, {})), "1-4 2-3");
    }
    addRound(t, {{1, 4, 'D'}, {2, 6, 'D'}, {3, 5, 'D'}});
    {
        TeamPairingEngine engine(t);
        // 1 met 3 and 4: the first split cannot be completed, the second {1, 3 | 2, 4} gives 1-2, 3-4.
        EXPECT_EQ(pairText(engine.pairBracket({1, 2, 3, 4}, {})), "1-2 3-4");
        EXPECT_EQ(engine.steps(), 2);
    }
}

TEST(TeamSearch, takesTheHighestPlacedFloaterThatKeepsTheRestPairable)
{
    Tournament t = makeTeamTournament(6, 4, 9);
    for (qint64 team = 1; team <= 6; ++team) {
        lift(t, team, static_cast<double>(20 - 2 * team)); // all scores differ
    }
    {
        TeamPairingEngine engine(t);
        EXPECT_EQ(pairText(engine.searchTeamPairing({6, 5, 4, 3, 2, 1})), "1-2 3-4 5-6");
    }
    addRound(t, {{1, 2, 'D'}, {3, 6, 'D'}, {4, 5, 'D'}});
    TeamPairingEngine engine(t);
    // 1 cannot meet 2 again; 3 keeps the rest (2, 4, 5, 6) pairable.
    EXPECT_EQ(pairText(engine.searchTeamPairing({1, 2, 3, 4, 5, 6})), "1-3 2-4 5-6");
}

TEST(TeamSearch, scoreGroupsTakeOnlyTheFloatersTheyNeed)
{
    Tournament t = makeTeamTournament(8, 4, 9);
    for (qint64 team : {1, 2, 3, 4}) {
        lift(t, team, 4);
    }
    {
        // A top group of four that pairs among itself takes no floater.
        TeamPairingEngine engine(t);
        EXPECT_EQ(pairText(engine.searchTeamPairing({1, 2, 3, 4, 5, 6, 7, 8})), "1-3 2-4 5-7 6-8");
    }
    Tournament odd = makeTeamTournament(6, 4, 9);
    for (qint64 team : {1, 2, 3}) {
        lift(odd, team, 4);
    }
    TeamPairingEngine engine(odd);
    // Three residents take the first team of the next group; the two left need no floater, so the
    // first combination is already the best possible and the scan stops there.
    EXPECT_EQ(pairText(engine.searchTeamPairing({1, 2, 3, 4, 5, 6})), "1-3 2-4 5-6");
    // Steps: one floater combination, one combination to count what {5, 6} needs, one bracket split;
    // then {5, 6}: one combination and one split.
    EXPECT_EQ(engine.steps(), 5);
}

TEST(TeamSearch, refusesBeyondTheStepLimitEvenWhenAPairingExists)
{
    Tournament t = makeTeamTournament(6, 4, 9);
    for (qint64 team : {1, 2, 3}) {
        lift(t, team, 4);
    }
    {
        TeamPairingEngine engine(t, 5);
        EXPECT_EQ(pairText(engine.searchTeamPairing({1, 2, 3, 4, 5, 6})), "1-3 2-4 5-6");
    }
    TeamPairingEngine engine(t, 4);
    EXPECT_EQ(refusal([&] { engine.searchTeamPairing({1, 2, 3, 4, 5, 6}); }), messages::SafetyLimit);
}

TEST(TeamSearch, sameRemainingSetIsSearchedOnce)
{
    Tournament t = makeTeamTournament(8, 4, 9);
    TeamPairingEngine engine(t);
    ASSERT_TRUE(engine.searchTeamPairing({5, 6, 7, 8}).has_value());
    const qint64 steps = engine.steps();
    EXPECT_EQ(pairText(engine.searchTeamPairing({8, 7, 6, 5})), "5-7 6-8");
    EXPECT_EQ(engine.steps(), steps);
}

TEST(TeamSearch, aLoneLeaderTakesOneFloaterNeverThree)
{
    // Team 1 leads alone and has met 2 and 3 of the next group {2, 3, 4}. Three floaters would need
    // two of them to meet each other, which no bracket allows; one floater always suffices when the
    // field pairs at all.
    Tournament t = makeTeamTournament(6, 4, 9);
    addRound(t, {{1, 2, 'D'}, {3, 5, 'D'}, {4, 6, 'D'}});
    addRound(t, {{1, 3, 'D'}, {2, 6, 'D'}, {4, 5, 'D'}});
    lift(t, 1, 6);
    for (qint64 team : {2, 3, 4}) {
        lift(t, team, 2);
    }
    TeamPairingEngine engine(t);
    EXPECT_EQ(pairText(engine.searchTeamPairing({1, 2, 3, 4, 5, 6})), "1-4 2-3 5-6");
}
