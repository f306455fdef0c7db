/*
 * Checks the colour rules on tournaments built from short side histories. withHistories turns
 * strings such as "HHA" into drawn rounds, and each case reads its tournament through a new
 * engine, because an engine caches histories and preferences. One table covers preferences by
 * history and mode, another the allocation rules in the order they apply. The last test ranks
 * teams by an added game point instead of by played rounds.
 */
#include "core/team_validation.h"
#include "pairing/team/team_pairing_engine.h"
#include "pairing/team/testing/team_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace bv;
using namespace bv::pairing::team;
using bv::core::Tournament;
using bv::pairing::team::fixtures::makeTeamTournament;

namespace {

// Plays drawn rounds in which each listed team is home ('H') or away ('A') against a team of its own
// that it meets once; '-' sits the round out.
Tournament withHistories(const std::map<qint64, std::string>& sides, const QString& mode, int plannedRounds = 9)
{
    Tournament t = makeTeamTournament(60, 2, plannedRounds);
    t.teamEvent->colorPreference = mode;
    std::size_t rounds = 0;
    for (const auto& entry : sides) {
        rounds = std::max(rounds, entry.second.size());
    }
    // Opponents are numbered from 20 upward and never reused, so listed teams need smaller numbers
    // to keep their histories free of extra matches.
    qint64 nextOpponent = 20;
    for (std::size_t r = 0; r < rounds; ++r) {
        std::vector<fixtures::MatchSpec> matches;
        for (const auto& [team, history] : sides) {
            // A history shorter than the longest one leaves its team out of the later rounds, just
            // as '-' does.
            if (r >= history.size() || history[r] == '-') {
                continue;
            }
            const qint64 opponent = nextOpponent++;
            matches.push_back(history[r] == 'H' ? fixtures::MatchSpec{team, opponent, 'D'}
                                                : fixtures::MatchSpec{opponent, team, 'D'});
        }
        fixtures::addRound(t, matches);
    }
    return t;
}

// One string for both parts lets a failing case show direction and strength together.
std::string preference(const ColourPreference& p)
{
    return std::to_string(p.direction) + "/" + std::to_string(p.strength);
}

} // namespace

TEST(TeamColours, preferencesFollowTheColourDifferenceAndRepeatedSides)
{
    struct Case
    {
        const char* history;
        const char* mode;
        const char* expected; // direction/strength
    };
    // HH sums to 2, which alone is enough for an away wish; AHH sums to 1 and needs its two home
    // matches in a row for the same answer.
    const std::vector<Case> cases = {
        {"", "A", "0/0"},
        {"HH", "A", "-1/1"},
        {"HH", "B", "-1/2"},
        {"AHH", "A", "-1/1"},
        {"AHH", "B", "-1/2"},
        {"HA", "A", "0/0"},
        {"HA", "B", "1/1"},  // mild: the side opposite to the last
        {"AAH", "A", "0/0"}, // d = -1, last two differ
        {"AAH", "B", "1/1"},
        {"HAA", "A", "1/1"}, // d = -1 after two away matches
        {"AAA", "B", "1/2"},
        {"HH", "none", "0/0"},
        {"H-H", "A", "-1/1"}, // a round out leaves no entry
    };
    for (const Case& c : cases) {
        Tournament t = withHistories({{1, c.history}}, QString::fromLatin1(c.mode));
        TeamPairingEngine engine(t);
        EXPECT_EQ(preference(engine.teamColourPreference(1)), c.expected) << c.history << " " << c.mode;
    }
}

TEST(TeamColours, lastPlannedRoundDropsEvenPreferencesUnderModeB)
{
    // HHAA: colour difference 0 after two away matches. Round 5 is the last of 5.
    Tournament last = withHistories({{1, "HHAA"}}, QStringLiteral("B"), 5);
    EXPECT_EQ(preference(TeamPairingEngine(last).teamColourPreference(1)), "0/0");
    // With a sixth round planned the exception does not apply, and difference 0 after two away
    // matches is a strong wish for home.
    Tournament earlier = withHistories({{1, "HHAA"}}, QStringLiteral("B"), 6);
    EXPECT_EQ(preference(TeamPairingEngine(earlier).teamColourPreference(1)), "1/2");
}

TEST(TeamColours, allocationRulesInOrder)
{
    struct Case
    {
        const char* name;
        const char* history1;
        const char* history2;
        const char* mode;
        qint64 home;
    };
    // HAH sums to 1 and AAH to -1, so under mode B they wish mildly for away and home, and team 2
    // is home. Mode "none" removes every wish, so HA with difference 0 gets home against H- with
    // 1. Where rank decides, the histories are equal and team 1 ranks higher by its number.
    const std::vector<Case> cases = {
        {"only team 2 has a wish", "HA", "HH", "A", 1},
        {"opposite wishes", "AA", "HH", "A", 1},
        {"opposite mild wishes", "HAH", "AAH", "B", 2},
        {"one strong wish beats a mild one", "AAA", "AAH", "B", 1},
        {"smaller colour difference is home", "HA", "H-", "none", 1},
        {"latest difference from the end", "AHAA", "HAAA", "B", 2},
        {"equal histories: the higher-ranked team takes its wish", "AA", "AA", "B", 1},
        {"no wish: the higher-ranked team alternates", "HA", "HA", "A", 1},
        {"no wish, last home: the higher-ranked team is away", "AH", "AH", "A", 2},
    };
    for (const Case& c : cases) {
        Tournament t = withHistories({{1, c.history1}, {2, c.history2}}, QString::fromLatin1(c.mode));
        TeamPairingEngine engine(t);
        EXPECT_EQ(engine.allocateTeamColours(1, 2).first, c.home) << c.name;
        // The home team must not depend on the order in which the two teams are passed.
        EXPECT_EQ(engine.allocateTeamColours(2, 1).first, c.home) << c.name;
    }
}

TEST(TeamColours, secondaryScoreRanksTeamsOfEqualPairingScore)
{
    Tournament t = makeTeamTournament(4);
    core::TeamPointAdjustment bonus;
    bonus.gamePoints = 1;
    // The point lifts team 2 in the secondary score only; the pairing scores stay equal, so the
    // secondary score decides the rank.
    bonus.teams = {2};
    t.teamEvent->adjustments.append(bonus);
    {
        TeamPairingEngine engine(t);
        EXPECT_EQ(engine.higherRankedTeam(1, 2), 2);
        // First meeting: the higher-ranked team 2 is even, so under initialWhite team 1 is home.
        EXPECT_EQ(engine.allocateTeamColours(1, 2).first, 1);
    }
    t.teamEvent->useSecondaryForColor = false;
    // Without the secondary score the smaller number ranks higher, and team 1, being odd, is home
    // as the higher-ranked team. The home team is therefore the same as before for a different
    // reason, and higherRankedTeam is what shows the change.
    TeamPairingEngine engine(t);
    EXPECT_EQ(engine.higherRankedTeam(1, 2), 1);
    EXPECT_EQ(engine.allocateTeamColours(1, 2).first, 1);
}
