/*
 * Tests the team pairing as it crosses the background worker, where the tournament goes in and the
 * draft round comes back as JSON text. The cases move outward: first the text entry called
 * directly, then the future that also writes the Baku boundary into the caller's tournament, then
 * a workspace controller that pairs and stores. Expected boundaries follow 2 x ceil(teams / 4),
 * since every team takes part.
 */
#include "pairing/team/team_pairing_worker.h"

#include "core/errors.h"
#include "core/json.h"
#include "core/tournament.h"
#include "pairing/pair_and_store.h"
#include "pairing/team/team_pairing_engine.h"
#include "pairing/team/testing/team_fixtures.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

using namespace bv;
using namespace bv::pairing::team;
using bv::core::Tournament;

TEST(TeamPairingWorker, answersTheRoundAndTheBoundaryAsJsonText)
{
    Tournament t = fixtures::makeTeamTournament(6);
    t.acceleration = QStringLiteral("baku");
    const std::string input = t.toJson().dump();
    const std::string reply = teamPairingWorkerEntry(input);
    // Equal input, byte-identical answer.
    EXPECT_EQ(teamPairingWorkerEntry(input), reply);
    const core::Json json = core::parseJson(reply);
    EXPECT_EQ(json.at("bakuBoundary"), 4); // 2 x ceil(6 / 4) = 4
    const core::TeamRound round = core::TeamRound::fromJson(json.at("round"));
    EXPECT_EQ(round.number, 1);
    EXPECT_EQ(round.matches.size(), 3);

    // Without Baku acceleration there is no boundary, and the reply carries the key with null
    // instead of leaving it out.
    Tournament plain = fixtures::makeTeamTournament(4);
    EXPECT_TRUE(core::parseJson(teamPairingWorkerEntry(plain.toJson().dump())).at("bakuBoundary").is_null());
}

TEST(TeamPairingWorker, computeTeamPairingReturnsTheDraftAndSetsTheBoundaryOnly)
{
    Tournament t = fixtures::makeTeamTournament(10);
    t.acceleration = QStringLiteral("baku");
    // A full copy taken before pairing, so that the comparison at the end catches a change to any
    // field it covers, not just the boundary.
    const Tournament before = t;
    // The continuation keeps a reference to t, so t must stay alive and untouched until the future
    // has finished.
    QFuture<core::TeamRound> future = computeTeamPairing(t);
    ASSERT_TRUE(store::testing::waitFor(future));
    const core::TeamRound round = future.result();
    EXPECT_EQ(round.matches.size(), 5);
    EXPECT_FALSE(round.published);
    // 2 x ceil(10 / 4) = 2 x 3 = 6.
    EXPECT_EQ(t.teamEvent->bakuBoundary, 6);
    // Nothing else of the caller's tournament changes; the round is not appended.
    Tournament expected = before;
    expected.teamEvent->bakuBoundary = 6;
    EXPECT_TRUE(core::tournamentsEqual(t, expected));
}

TEST(TeamPairingWorker, errorsReachTheCallerWithTheirKindAndSentence)
{
    Tournament lone = fixtures::makeTeamTournament(1);
    try {
        QFuture<core::TeamRound> pairing = computeTeamPairing(lone);
        ASSERT_TRUE(store::testing::waitFor(pairing));
        // Rethrows the exception stored in the future, so the failure line below is reached only
        // when the pairing succeeded. An error of another kind would miss the catch and fail the
        // test.
        pairing.waitForFinished();
        ADD_FAILURE() << "paired a single team";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(messages::TooFewTeams));
    }
    Tournament broken = fixtures::makeTeamTournament(4);
    broken.system = QStringLiteral("dutch");
    try {
        QFuture<core::TeamRound> pairing = computeTeamPairing(broken);
        ASSERT_TRUE(store::testing::waitFor(pairing));
        pairing.waitForFinished();
        ADD_FAILURE() << "paired a tournament of another system";
    } catch (const core::FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Team competitions require the team Swiss system."));
    }
}

namespace {

class TeamPairAndStore : public store::testing::WorkspaceFixture
{
};

} // namespace

TEST_F(TeamPairAndStore, pairAndStoreRunsTheTeamPairingAndStoresTheDraft)
{
    Tournament t = fixtures::makeTeamTournament(6, 4, 5);
    t.acceleration = QStringLiteral("baku");
    store(t);
    load();
    controller().selectTournament(t.id);
    // Must come before pairAndStoreRound, which uses the pairing function installed in the
    // controller.
    controller().setTeamPairing(computeTeamPairing);

    ASSERT_EQ(store::testing::outcome(pairing::pairAndStoreRound(controller())), QStringLiteral("<ok>"));
    const Tournament& stored = *controller().listedTournament(t.id);
    ASSERT_EQ(stored.teamEvent->rounds.size(), 1);
    EXPECT_FALSE(stored.teamEvent->rounds[0].published);
    // With a boundary of 2 x ceil(6 / 4) = 4, the accelerated group is teams 1 to 4.
    EXPECT_EQ(stored.teamEvent->rounds[0].acceleratedTeams, (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(stored.teamEvent->bakuBoundary, 4);
    EXPECT_EQ(stored.rounds.size(), 1); // the individual games follow the team round
    EXPECT_EQ(stored.audit.back().at("action"), "Paired team round 1");
}
