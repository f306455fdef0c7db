/*
 * Runs the sample event through the test fixture's controller and checks what was selected, what
 * was saved and how the busy flag ended. SetUp puts circlePairing in place of an engine, so the
 * rounds come at once and are the same on each run; one test installs the real engines instead.
 * outcome() turns a finished future into text, "<ok>" or the error's message, which lets success
 * and failure be compared in the same way. The cases cover a first opening, a repeated one, an
 * older single sample, a failed pairing and a busy controller.
 */
#include "rounds/sample_tournament.h"

#include "core/errors.h"
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "pairing/pairing_engines.h"
#include "pairing/round_robin.h"
#include "pairing/testing/engine_environment.h"
#include "pairing/testing/pairing_fixture.h"
#include "store/workspace_controller.h"

#include <gtest/gtest.h>

namespace bv::rounds {

namespace testing = pairing::testing;
using pairing::installPairingEngines;
using pairing::pairRoundRobinRound;

namespace {

using core::GameResult;
using core::Tournament;
using store::testing::outcome;

constexpr int OverviewSection = 0;

// Rounds without rematches and without byes for the even sample fields, paired at once.
QFuture<core::Round> circlePairing(Tournament& t)
{
    // Relies on buildSampleSteps and completeSampleSteps appending each round before they ask for
    // another: an empty list gives round 1, two stored rounds give round 3.
    return QtFuture::makeReadyFuture(pairRoundRobinRound(t, t.rounds.size() + 1));
}

// Keeps board order and includes pending games, so a comparison also checks the number of boards.
QList<GameResult> results(const core::Round& round)
{
    QList<GameResult> list;
    for (const core::Game& g : round.games) {
        list.append(g.result);
    }
    return list;
}

class SampleTournamentTest : public testing::PairingFixture
{
protected:
    void SetUp() override
    {
        // completeSampleSteps reads its pairing from the controller, so replacing it here reaches
        // both groups.
        controller().setIndividualPairing(circlePairing);
        load();
    }
    // Returns copies of every listed tournament marked as a demo, whichever group it is.
    QList<Tournament> demos() const
    {
        QList<Tournament> list;
        for (const Tournament& t : m_controller->tournaments()) {
            if (t.demo) {
                list.append(t);
            }
        }
        return list;
    }
};

TEST_F(SampleTournamentTest, theFirstOpeningBuildsBothGroupsAndSelectsTheMainOne)
{
    // Starts away from the Overview, so the section check at the end can only pass if the opening
    // changed it.
    controller().setSection(3);
    ASSERT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("<ok>"));

    const Tournament* main = controller().selectedTournament();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, QStringLiteral("Prague Open"));
    EXPECT_EQ(main->groupName, QStringLiteral("Open"));
    EXPECT_EQ(main->city, QStringLiteral("Prague"));
    EXPECT_EQ(main->federation, QStringLiteral("CZE"));
    EXPECT_EQ(main->arbiter, QStringLiteral("Sample arbiter"));
    EXPECT_EQ(main->startDate, QStringLiteral("2026-11-12"));
    EXPECT_EQ(main->endDate, QStringLiteral("2026-11-15"));
    EXPECT_EQ(main->system, QStringLiteral("dutch"));
    EXPECT_EQ(main->plannedRounds, 7);
    EXPECT_TRUE(main->demo);
    ASSERT_EQ(main->players.size(), 12);
    EXPECT_EQ(main->players[0].title, QStringLiteral("FM"));
    EXPECT_EQ(main->players[0].sex, QStringLiteral("F"));
    EXPECT_EQ(main->players[0].rating, 2260);
    // The last of twelve: 2260 - 67 * 11 = 1523, and the birth year below is 1990 + 11 = 2001.
    EXPECT_EQ(main->players[11].rating, 1523);
    EXPECT_EQ(main->players[11].birthDate, QStringLiteral("2001-04-12"));
    EXPECT_EQ(main->players[10].federation, QStringLiteral("CZE"));
    EXPECT_EQ(main->players[10].sex, QStringLiteral("M"));
    ASSERT_EQ(main->rounds.size(), 3);
    for (const core::Round& round : main->rounds) {
        EXPECT_TRUE(round.published);
    }
    // back() is the newest entry. The main group's event id and group name are set later without
    // logging, so the creation entry stays last.
    EXPECT_EQ(core::toQString(main->audit.back().value("action", std::string())),
              QStringLiteral("Created sample tournament"));

    const QList<Tournament> groups = core::eventGroupsSorted(controller().tournaments(), *main);
    ASSERT_EQ(groups.size(), 2);
    // The sorted event puts Open first and Women second; the checks below depend on that order.
    const Tournament& women = groups[1];
    EXPECT_EQ(women.groupName, QStringLiteral("Women"));
    EXPECT_EQ(women.name, QStringLiteral("Prague Open"));
    EXPECT_TRUE(women.demo);
    ASSERT_EQ(women.players.size(), 6);
    // Index 5 gives 2040 - 70 * 5 = 1690.
    EXPECT_EQ(women.players[5].rating, 1690);
    EXPECT_EQ(women.players[5].federation, QStringLiteral("CZE"));
    ASSERT_EQ(women.rounds.size(), 2);
    // Six players and no bye make three boards a round: all draws in the first, all wins for White
    // in the second.
    EXPECT_EQ(results(women.rounds[0]), QList<GameResult>(3, GameResult::draw));
    EXPECT_EQ(results(women.rounds[1]), QList<GameResult>(3, GameResult::white));
    EXPECT_EQ(core::toQString(women.audit.back().value("detail", std::string())),
              QStringLiteral("Fictional players. This group stays on this device."));

    EXPECT_EQ(controller().section(), OverviewSection);
    EXPECT_FALSE(controller().isBusy());
    // Sample tournaments stay on this device.
    EXPECT_EQ(controller().outboxCount(), 0);
}

TEST_F(SampleTournamentTest, theResultsFollowTheBoardsOfEachRound)
{
    ASSERT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("<ok>"));
    const Tournament& main = *controller().selectedTournament();
    using R = GameResult;
    // Round index 0 has sums 0 to 5, so boards 1 and 4 (sums 0 and 3) are draws, sums 1 and 5 go
    // to Black, and 2 and 4 to White.
    EXPECT_EQ(results(main.rounds[0]), (QList<R>{R::draw, R::black, R::white, R::draw, R::white, R::black}));
    EXPECT_EQ(results(main.rounds[1]), (QList<R>{R::black, R::white, R::draw, R::white, R::black, R::draw}));
    // Round index 2 starts at sum 2, a win for White, then sum 3, a draw; the other four boards
    // are left without a result.
    EXPECT_EQ(results(main.rounds[2]), (QList<R>{R::white, R::draw, R::pending, R::pending, R::pending, R::pending}));
}

TEST_F(SampleTournamentTest, theRealEnginePairsTheSampleRounds)
{
    const testing::EngineVariable engine(testing::realEngine());
    // Replaces the circlePairing set in SetUp and must come before the opening, which copies the
    // controller's pairing when it starts to build.
    installPairingEngines(controller());
    ASSERT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("<ok>"));
    const Tournament& main = *controller().selectedTournament();
    ASSERT_EQ(main.rounds.size(), 3);
    // The Dutch first round: top half against bottom half, colours alternating from White on board 1.
    QStringList boards;
    for (const core::Game& g : main.rounds[0].games) {
        boards.append(QStringLiteral("%1-%2").arg(g.white).arg(g.black));
    }
    // The halves are 1 to 6 and 7 to 12, so board n has players n and n + 6, with the lower number
    // Black on even boards.
    EXPECT_EQ(boards, QStringList({"1-7", "8-2", "3-9", "10-4", "5-11", "12-6"}));
    using R = GameResult;
    // The same lists as with circlePairing, because results follow board and round indexes and not
    // the players.
    EXPECT_EQ(results(main.rounds[0]), (QList<R>{R::draw, R::black, R::white, R::draw, R::white, R::black}));
    EXPECT_EQ(results(main.rounds[1]), (QList<R>{R::black, R::white, R::draw, R::white, R::black, R::draw}));
    EXPECT_EQ(results(main.rounds[2]), (QList<R>{R::white, R::draw, R::pending, R::pending, R::pending, R::pending}));
    for (const core::Round& round : main.rounds) {
        // Six games have twelve seats, so twelve different numbers mean that nobody is seated
        // twice in a round.
        QSet<qint64> seen;
        for (const core::Game& g : round.games) {
            seen << g.white << g.black;
        }
        EXPECT_EQ(seen.size(), 12);
    }
    const QList<Tournament> groups = core::eventGroupsSorted(controller().tournaments(), main);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].rounds.size(), 2);
    EXPECT_EQ(groups[1].rounds[0].games.size(), 3);
}

TEST_F(SampleTournamentTest, aSecondOpeningOnlySelectsTheSample)
{
    ASSERT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("<ok>"));
    // Copied out as a value, because the selection moves to another tournament before the id is
    // compared.
    const QString mainId = *controller().selectedTournamentId();
    const Tournament other = testing::tournamentOf(2);
    storeAndSelect(other);
    controller().setSection(2);
    const std::size_t before = m_repository.listTournaments().size();

    ASSERT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("<ok>"));
    EXPECT_EQ(controller().selectedTournamentId(), mainId);
    // A complete sample takes the early return in openDemoSteps, which calls selectTournament but
    // not setSection, so the return to the Overview has to come from the selection itself.
    EXPECT_EQ(controller().section(), OverviewSection);
    EXPECT_EQ(static_cast<std::size_t>(m_repository.listTournaments().size()), before);
}

TEST_F(SampleTournamentTest, anOlderSingleSampleBecomesTheOpenGroupOfANewEvent)
{
    // Built directly, without completeSampleSteps, the sample has neither event id nor group name,
    // which is the state of an older single sample.
    QFuture<Tournament> built = buildSampleTournament(circlePairing);
    ASSERT_EQ(outcome(built), QStringLiteral("<ok>"));
    Tournament older = built.result();
    EXPECT_TRUE(older.eventId.isEmpty());
    EXPECT_TRUE(older.groupName.isEmpty());
    store(older);
    // primaryDemo searches the controller's list, so the stored sample has to be loaded before the
    // opening can find it.
    load();

    ASSERT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("<ok>"));
    EXPECT_EQ(controller().selectedTournamentId(), older.id);
    const QList<Tournament> samples = demos();
    // Two and not three: the older sample was completed under its own id, and no second main group
    // was built.
    ASSERT_EQ(samples.size(), 2);
    const Tournament& main = *controller().selectedTournament();
    EXPECT_EQ(main.groupName, QStringLiteral("Open"));
    EXPECT_FALSE(main.eventId.isEmpty());
    // The rounds already played are carried over unchanged; only the Women group is paired anew.
    EXPECT_EQ(main.rounds, older.rounds);
    EXPECT_EQ(core::eventGroupsSorted(controller().tournaments(), main).size(), 2);
}

TEST_F(SampleTournamentTest, aFailedPairingSavesNothingAndClearsTheBusyFlag)
{
    // Fails on the very first round of the main group, long before the save is queued. The error
    // passes through both coroutines and is rethrown by openDemoSteps with its message intact.
    controller().setIndividualPairing([](Tournament&) {
        return store::failedFuture<core::Round>(
            core::LoadError(QStringLiteral("The pairing engine could not be loaded.")));
    });
    EXPECT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("The pairing engine could not be loaded."));
    EXPECT_TRUE(m_repository.listTournaments().isEmpty());
    EXPECT_FALSE(controller().isBusy());
}

TEST_F(SampleTournamentTest, nothingHappensWhileAPairingRuns)
{
    // The flag belongs to whoever set it: the opening returns early without an error and must
    // leave it set.
    controller().setBusy(true);
    EXPECT_EQ(outcome(openDemoTournament(controller())), QStringLiteral("<ok>"));
    EXPECT_TRUE(m_repository.listTournaments().isEmpty());
    EXPECT_TRUE(controller().isBusy());
}

} // namespace
} // namespace bv::rounds
