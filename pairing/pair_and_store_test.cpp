/*
 * Tests the pairing step end to end, from the request on a controller to the tournament read back
 * from the store. PairAndStoreTest puts a controllable engine behind the controller: a test can
 * hold its reply, act while the pairing is suspended, then release it and look at the result.
 * SlowEngineTest does the same with the installed engines and a stub library that waits for a gate
 * file. Refusals are checked by their message, and often by comparing the bytes of the store file
 * before and after.
 */
#include "pairing/pair_and_store.h"

#include "core/errors.h"
#include "core/utc_time.h"
#include "pairing/pairing_engines.h"
#include "pairing/team/testing/team_fixtures.h"
#include "pairing/testing/engine_environment.h"
#include "pairing/testing/pairing_fixture.h"
#include "store/workspace_controller.h"

#include <QFile>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace bv::pairing {
namespace {

using core::GameResult;
using core::Tournament;
using store::testing::outcome;
using store::testing::spinUntil;
using testing::addRound;
using testing::game;
using testing::tournamentOf;

// Repeats the constant of the same name in the implementation, which is private there; change both
// together.
constexpr int RoundsSection = 2;

// The controller's pairing over an engine that always gives these boards.
store::WorkspaceController::IndividualPairing fixedReply(EnginePairs reply)
{
    // Only the engine is replaced. pairNextRound still runs around it and validates the reply, so
    // a test can also feed it illegal pairs.
    return [reply](Tournament& copy) {
        return pairNextRound(copy,
                             SwissEngine{[](const Tournament&) { return QString(); },
                                         [reply](const QString&) {
                                             // Hands over a new copy each time, so the lambda can
                                             // be called again with the same reply.
                                             return QtFuture::makeReadyFuture(EnginePairs(reply));
                                         }});
    };
}

// Replaces the individual pairing and the clock only. A test that needs the real engines or a team
// pairing calls installPairingEngines itself.
class PairAndStoreTest : public testing::PairingFixture
{
protected:
    void SetUp() override
    {
        controller().setIndividualPairing(m_engine.pairing());
        controller().setClock(m_clock);
    }
    // The documents of the tournament's pending outbox operations, in queue order.
    std::vector<core::Json> pendingDocuments(const QString& id) const
    {
        // The outbox is shared by the stored tournaments, so operations are filtered by tournament
        // id.
        std::vector<core::Json> documents;
        for (const store::Record& operation : m_repository.outboxOperations()) {
            if (operation.value.value("tournamentId", std::string()) == id.toStdString()) {
                documents.push_back(operation.value["document"]);
            }
        }
        return documents;
    }
    // Time stands still here, so startedAt can be compared with an exact value.
    core::FixedClock m_clock{core::UtcTime::fromMilliseconds(1'763'000'000'000)};
};

TEST_F(PairAndStoreTest, storesTheDraftWithTheEnginesLabelAndShowsTheRounds)
{
    // Registered weakest first: the first pairing renumbers them in the initial ranking order.
    Tournament t = tournamentOf(4);
    for (qsizetype i = 0; i < t.players.size(); ++i) {
        // Ratings run from 1600 for Player 1 to 1900 for Player 4, so renumbering has to turn the
        // order round: Player 4 becomes number 1.
        t.players[i].rating = 1600 + 100 * i;
    }
    storeAndSelect(t);
    // Read after the tournament was stored, so its own pending operation is already counted.
    const int outboxBefore = controller().outboxCount();

    ASSERT_EQ(outcome(pairAndStoreRound(controller())), QStringLiteral("<ok>"));

    const Tournament saved = *stored(t.id);
    ASSERT_EQ(saved.rounds.size(), 1);
    EXPECT_FALSE(saved.rounds[0].published);
    // These are the new numbers: board 1 has Player 4 against Player 3, board 2 has Player 2
    // against Player 1.
    EXPECT_EQ(saved.rounds[0].games,
              (QList<core::Game>{game(1, 1, 2, GameResult::pending), game(2, 3, 4, GameResult::pending)}));
    EXPECT_EQ(saved.players[0].name, QStringLiteral("Player 4"));
    EXPECT_EQ(saved.players[0].number, 1);
    EXPECT_EQ(text(lastEntry(saved), "action"), QStringLiteral("Paired round 1"));
    EXPECT_EQ(text(lastEntry(saved), "detail"), QStringLiteral("Brevanto Pairing 1.2.2 / Dutch"));
    // The start time is copied from the log entry, which took it from the fixed clock.
    EXPECT_EQ(saved.startedAt, m_clock.now().toText());
    EXPECT_EQ(controller().section(), RoundsSection);
    EXPECT_FALSE(controller().isBusy());
    // The stored tournament still waited for upload: the draft takes the place of that operation.
    EXPECT_EQ(controller().outboxCount(), outboxBefore);
    const std::vector<core::Json> pending = pendingDocuments(t.id);
    ASSERT_EQ(pending.size(), 1u);
    // The single pending operation must carry the tournament with its round, not the document
    // queued before the pairing.
    EXPECT_TRUE(core::tournamentsEqual(Tournament::fromJson(pending[0]), saved));
    EXPECT_TRUE(core::tournamentsEqual(*controller().listedTournament(t.id), saved));
}

TEST_F(PairAndStoreTest, aSecondRequestWhileTheFirstRunsIsIgnored)
{
    const Tournament t = tournamentOf(4);
    storeAndSelect(t);
    // Keeps the first pairing suspended inside the engine, so the second request surely meets a
    // busy controller.
    m_engine.hold();
    QFuture<void> first = pairAndStoreRound(controller());
    // Waiting for the engine matters: before this point the pairing may still be in its earlier
    // waits.
    ASSERT_TRUE(spinUntil([&] { return m_engine.isWaiting(); }));
    EXPECT_TRUE(controller().isBusy());

    QFuture<void> second = pairAndStoreRound(controller());
    // The ignored call returns a future that is already finished, without an error, while the
    // first is still held.
    EXPECT_TRUE(second.isFinished());
    m_engine.release();
    EXPECT_EQ(outcome(first), QStringLiteral("<ok>"));
    // One engine call and one stored round show that the second request was dropped and not queued
    // for later.
    EXPECT_EQ(m_engine.calls(), 1);
    EXPECT_EQ(stored(t.id)->rounds.size(), 1);
    EXPECT_FALSE(controller().isBusy());
}

TEST_F(PairAndStoreTest, theTournamentSelectedAtTheStartIsPairedWhateverIsSelectedMeanwhile)
{
    const Tournament first = tournamentOf(4);
    Tournament other = tournamentOf(2);
    other.name = QStringLiteral("Other");
    // Stored without being selected, so that it is there to switch to later.
    store(other);
    storeAndSelect(first);
    m_engine.hold();
    QFuture<void> pairing = pairAndStoreRound(controller());
    ASSERT_TRUE(spinUntil([&] { return m_engine.isWaiting(); }));
    // The id was read when the pairing began, so this switch must not redirect the round to the
    // other tournament.
    controller().selectTournament(other.id);
    m_engine.release();

    EXPECT_EQ(outcome(pairing), QStringLiteral("<ok>"));
    EXPECT_EQ(stored(first.id)->rounds.size(), 1);
    EXPECT_TRUE(stored(other.id)->rounds.isEmpty());
    EXPECT_EQ(controller().selectedTournamentId(), other.id);
    // The jump to the Rounds section is made only if the paired tournament is still selected; here
    // the section stays as it was.
    EXPECT_EQ(controller().section(), 0);
}

TEST_F(PairAndStoreTest, aChangeStoredWhileTheEngineWorksMakesTheStoreFailAndIsKept)
{
    const Tournament t = tournamentOf(4);
    storeAndSelect(t);
    m_engine.hold();
    QFuture<void> pairing = pairAndStoreRound(controller());
    ASSERT_TRUE(spinUntil([&] { return m_engine.isWaiting(); }));
    // The registration completes while the engine is held, so the pairing does not block the
    // action queue during its computation. The store now has five players against four in the base
    // copy.
    QFuture<void> registration = controller().updateTournament(
        [](Tournament& copy) { copy.players.append(core::TournamentPlayer(QStringLiteral("Late Comer"), 5)); }, t.id);
    ASSERT_EQ(outcome(registration), QStringLiteral("<ok>"));
    // Counted after the registration, so that its own notifications do not satisfy the check at
    // the end.
    const int notificationsBefore = m_notifications;
    m_engine.release();

    // The early check passed, since the change came later; it is the second check, inside the
    // saving transaction, that refuses.
    EXPECT_EQ(outcome(pairing), QStringLiteral("The tournament changed while pairing. Review it and pair again."));
    const Tournament saved = *stored(t.id);
    EXPECT_TRUE(saved.rounds.isEmpty());
    EXPECT_EQ(saved.players.size(), 5);
    // The late player survives both in the store and in the list shown after the reload.
    EXPECT_TRUE(core::tournamentsEqual(*controller().listedTournament(t.id), saved));
    EXPECT_FALSE(controller().isBusy());
    EXPECT_GT(m_notifications, notificationsBefore);
}

TEST_F(PairAndStoreTest, aPendingConflictRefusesBeforeTheEngineIsCalled)
{
    const Tournament t = tournamentOf(4);
    storeAndSelect(t);
    addConflict(t.id);
    load();
    // Taken after the conflict is in place, so that only writes made by the pairing would show.
    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(pairAndStoreRound(controller())),
              QStringLiteral("Resolve the synchronization conflict before pairing."));
    // The guard runs before the engine, so a refusal must leave the call count at zero.
    EXPECT_EQ(m_engine.calls(), 0);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(controller().isBusy());
}

TEST_F(PairAndStoreTest, aStoredCopyThatDiffersFromTheListIsRefusedBeforeTheEngineIsCalled)
{
    Tournament t = tournamentOf(4);
    storeAndSelect(t);
    // Changes one field unrelated to pairing: the comparison covers the tournament as a whole, not
    // just its players and rounds.
    t.city = QStringLiteral("Elsewhere");
    store(t); // behind the controller's back: the list still shows the old copy
    EXPECT_EQ(outcome(pairAndStoreRound(controller())),
              QStringLiteral("The tournament changed while pairing. Review it and pair again."));
    EXPECT_EQ(m_engine.calls(), 0);
    // The state error reloaded the list.
    EXPECT_EQ(controller().listedTournament(t.id)->city, QStringLiteral("Elsewhere"));
}

TEST_F(PairAndStoreTest, theFirstRoundRobinRoundPlansAFullCycleAfterRenumbering)
{
    // An odd and an even field both lead to 7 rounds: 7 players keep their own count, 8 players
    // give 8 - 1.
    for (const int players : {7, 8}) {
        SCOPED_TRACE(players);
        Tournament t = tournamentOf(players, QStringLiteral("roundRobin"));
        // A deliberately wrong plan, which the preparation has to overwrite.
        t.plannedRounds = 3;
        for (qsizetype i = 0; i < t.players.size(); ++i) {
            // The last player has the highest rating: with 7 players, Player 7 has 1560 and
            // becomes number 1.
            t.players[i].rating = 1500 + 10 * i;
        }
        storeAndSelect(t);
        ASSERT_EQ(outcome(pairAndStoreRound(controller())), QStringLiteral("<ok>"));
        const Tournament saved = *stored(t.id);
        EXPECT_EQ(saved.plannedRounds, 7);
        EXPECT_EQ(saved.players[0].name, QStringLiteral("Player %1").arg(players));
        EXPECT_EQ(saved.players[0].number, 1);
        EXPECT_EQ(saved.rounds[0].games[0].white, 1);
        EXPECT_EQ(text(lastEntry(saved), "detail"), QStringLiteral("Brevanto 1.2.2 / round-robin circle method"));
        // The round-robin boards are worked out without the Swiss engine.
        EXPECT_EQ(m_engine.calls(), 0);
    }
}

TEST_F(PairAndStoreTest, aDubovPairingOfRoundThreeIsLoggedWithTheDubovLabel)
{
    Tournament t = tournamentOf(4, QStringLiteral("dubov"));
    // The two rounds use up 1-2, 3-4, 1-3 and 2-4, so 1-4 and 2-3 are the only pairs left without
    // a repeat. The fixed reply below gives just these.
    addRound(t, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)});
    addRound(t, {game(1, 1, 3, GameResult::draw), game(2, 4, 2, GameResult::black)});
    // Already set, so the pairing must leave it alone; the fixed clock would give another value.
    t.startedAt = QStringLiteral("2026-01-01T10:00:00.000Z");
    storeAndSelect(t);
    controller().setIndividualPairing(fixedReply({{1, 4}, {2, 3}}));
    ASSERT_EQ(outcome(pairAndStoreRound(controller())), QStringLiteral("<ok>"));
    const Tournament saved = *stored(t.id);
    EXPECT_EQ(text(lastEntry(saved), "action"), QStringLiteral("Paired round 3"));
    EXPECT_EQ(text(lastEntry(saved), "detail"), QStringLiteral("Brevanto Pairing 1.2.2 / Dubov"));
    // The start time is set once, at the first pairing.
    EXPECT_EQ(saved.startedAt, QStringLiteral("2026-01-01T10:00:00.000Z"));
}

TEST_F(PairAndStoreTest, waitsForTheRunningCheckOfLinkedPlayersEvenWhenItFails)
{
    const Tournament t = tournamentOf(4);
    storeAndSelect(t);
    // The test plays the part of the running check and decides when it ends.
    auto check = std::make_shared<QPromise<void>>();
    check->start();
    controller().setRunningFideCheck(check->future());
    QFuture<void> pairing = pairAndStoreRound(controller());
    // The condition never holds, so this just lets pending events run until the limit of 50. The
    // pairing gets its chance to go ahead wrongly before the next lines look.
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(m_engine.calls(), 0);
    EXPECT_TRUE(controller().isBusy());

    // A StateError is the telling case: if it escaped the wait, the pairing would treat it as its
    // own refusal, reload and fail.
    check->setException(std::make_exception_ptr(core::StateError(QStringLiteral("Connection unavailable."))));
    // Storing the exception does not end the promise; finish() does, and only then can the pairing
    // go on.
    check->finish();
    EXPECT_EQ(outcome(pairing), QStringLiteral("<ok>"));
    EXPECT_EQ(stored(t.id)->rounds.size(), 1);
}

TEST_F(PairAndStoreTest, startsTheCheckOfLinkedPlayersWhenNoneRuns)
{
    const Tournament t = tournamentOf(4);
    storeAndSelect(t);
    auto check = std::make_shared<QPromise<void>>();
    int started = 0;
    // The starter captures locals by reference, which works because the test waits for the pairing
    // before they go out of scope.
    controller().setLinkedFideCheckStarter([&](store::WorkspaceController&) {
        ++started;
        check->start();
        return check->future();
    });
    QFuture<void> pairing = pairAndStoreRound(controller());
    spinUntil([] { return false; }, 50);
    // The pairing has asked for a check by itself, exactly once, and is now waiting for it.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(m_engine.calls(), 0);
    // Ends without an exception, the counterpart of the failing check in the test above.
    check->finish();
    EXPECT_EQ(outcome(pairing), QStringLiteral("<ok>"));
    EXPECT_EQ(m_engine.calls(), 1);
}

TEST_F(PairAndStoreTest, aTournamentDeletedWhileWaitingIsReported)
{
    const Tournament t = tournamentOf(4);
    storeAndSelect(t);
    auto check = std::make_shared<QPromise<void>>();
    check->start();
    controller().setRunningFideCheck(check->future());
    QFuture<void> pairing = pairAndStoreRound(controller());
    // The pairing has already noted the id and is suspended on the check, so the deletion can
    // finish first. When the check ends, the lookup of that id finds nothing.
    QFuture<void> deletion = controller().queueTournamentDeletion(t.id);
    ASSERT_EQ(outcome(deletion), QStringLiteral("<ok>"));
    check->finish();
    EXPECT_EQ(outcome(pairing), QStringLiteral("This tournament has been deleted."));
    EXPECT_EQ(m_engine.calls(), 0);
    EXPECT_FALSE(controller().isBusy());
}

TEST_F(PairAndStoreTest, aRefusedPairingStoresNothingAndClearsTheBusyFlag)
{
    Tournament t = tournamentOf(4);
    // One player is below the minimum of two, so the first-round preparation is skipped and the
    // message comes from the pairing.
    t.players.resize(1);
    storeAndSelect(t);
    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(pairAndStoreRound(controller())), QStringLiteral("Add at least two players before pairing."));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(controller().isBusy());
    EXPECT_EQ(controller().section(), 0);

    // An engine that names a player twice: the pairing is refused and never stored.
    Tournament four = tournamentOf(4);
    storeAndSelect(four);
    // Player 2 appears on both boards and player 4 on none.
    controller().setIndividualPairing(fixedReply({{1, 2}, {2, 3}}));
    const QByteArray beforeDuplicate = fileBytes();
    EXPECT_EQ(outcome(pairAndStoreRound(controller())), QStringLiteral("Pairing validation failed: duplicate player."));
    EXPECT_EQ(fileBytes(), beforeDuplicate);
}

TEST_F(PairAndStoreTest, withoutAnEngineLibraryBesideTheProgramNothingIsStored)
{
    // Being a local object, the setting holds until the end of the test; it is made before the
    // engines are installed.
    const testing::EngineVariable unset(std::nullopt);
    installPairingEngines(controller());
    const Tournament t = tournamentOf(4);
    storeAndSelect(t);
    const QByteArray before = fileBytes();
    QFuture<void> pairing = pairAndStoreRound(controller());
    // waitForFinished() blocks the thread without running its events, so the future has to be
    // finished before the exception is taken from it.
    ASSERT_TRUE(store::testing::waitFor(pairing));
    // Checked by type, because this failure comes from loading the library and not from a refusal
    // by the tournament's state.
    EXPECT_THROW(pairing.waitForFinished(), core::LoadError);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(controller().isBusy());
}

TEST_F(PairAndStoreTest, aTeamTournamentGoesToTheTeamPairing)
{
    // Needs no players: team mode alone decides which pairing is called, and the message shows
    // that it was the team one.
    Tournament t = tournamentOf(0);
    core::setTeamEventMode(t, true);
    storeAndSelect(t);
    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(pairAndStoreRound(controller())), QStringLiteral("Team pairing is not available in this build."));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(controller().isBusy());
}

TEST_F(PairAndStoreTest, theInstalledEnginesPairATeamTournament)
{
    // Replaces the pairings set by the fixture, including the team pairing that is unavailable by
    // default.
    installPairingEngines(controller());
    const Tournament t = team::fixtures::makeTeamTournament(4);
    storeAndSelect(t);
    EXPECT_EQ(outcome(pairAndStoreRound(controller())), QStringLiteral("<ok>"));
    const Tournament& stored = *controller().listedTournament(t.id);
    ASSERT_EQ(stored.teamEvent->rounds.size(), 1);
    EXPECT_FALSE(stored.teamEvent->rounds[0].published);
    // Four teams make two matches.
    EXPECT_EQ(stored.teamEvent->rounds[0].matches.size(), 2);
}

TEST_F(PairAndStoreTest, thePreparationAndTheStoreStepGuardTheirTournament)
{
    Tournament t = tournamentOf(3, QStringLiteral("roundRobin"));
    // One round is enough to lock the numbers; its results do not matter.
    addRound(t, {game(1, 1, 0, GameResult::zeroBye), game(2, 3, 2, GameResult::draw)});
    try {
        prepareFirstPairing(t);
        // FAIL() reports and returns from the test; it is reached only if no exception was thrown.
        FAIL() << "renumbered after the first round";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Pairing numbers are locked after the first round."));
    }

    const Tournament base = tournamentOf(4);
    store(base);
    try {
        // Same size, but a separate tournament with its own id. The ids are compared before the
        // transaction opens, so nothing is read or saved.
        storePairedRound(m_repository, base, tournamentOf(4));
        FAIL() << "stored a pairing of another tournament";
    } catch (const core::InvalidArgumentError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Pairing belongs to another tournament."));
    }
}

// The pairing as the application installs it, through BREVANTO_ENGINE and a slow engine of our own
// that holds its reply until the test opens the gate.
class SlowEngineTest : public testing::PairingFixture
{
protected:
    void SetUp() override
    {
        // Names a file that does not exist yet; the stub engine holds its reply until it appears.
        qputenv("BV_STUB_ENGINE_GATE", QFile::encodeName(m_gate));
        installPairingEngines(controller());
    }
    // The variable belongs to the whole process, so it must not remain for later tests.
    void TearDown() override { qunsetenv("BV_STUB_ENGINE_GATE"); }
    // Creating the file is the signal; nothing is written into it.
    void openGate()
    {
        QFile gate(m_gate);
        ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
    }

    // Must stay above m_gate: members are initialized in declaration order, and the path is built
    // from this directory, which is removed with the fixture.
    QTemporaryDir m_gateDir;
    QString m_gate = m_gateDir.filePath(QStringLiteral("open"));
    testing::EngineVariable m_engine{testing::stubEngine("gated")};
    testing::StubProbe m_probe{testing::stubEngine("gated")};
};

TEST_F(SlowEngineTest, aPlayerRegisteredWhileTheEngineWorksKeepsTheRoundFromBeingStored)
{
    const Tournament t = tournamentOf(6);
    storeAndSelect(t);
    // The assertions use the increase over these values, so calls counted earlier do not disturb
    // them.
    const int calls = m_probe.pairCalls();
    const int frees = m_probe.freeCalls();
    QFuture<void> pairing = pairAndStoreRound(controller());
    // Once the call is counted the engine has the six-player field, so the registration below
    // comes too late for it.
    ASSERT_TRUE(spinUntil([&] { return m_probe.pairCalls() == calls + 1; }));
    // Other actions run while the engine works; the pairing's store step queues behind them.
    QFuture<void> registration = controller().updateTournament(
        [](Tournament& copy) { copy.players.append(core::TournamentPlayer(QStringLiteral("Late Comer"), 7)); }, t.id);
    ASSERT_EQ(outcome(registration), QStringLiteral("<ok>"));
    EXPECT_TRUE(controller().isBusy());
    EXPECT_FALSE(pairing.isFinished());
    openGate();

    EXPECT_EQ(outcome(pairing), QStringLiteral("The tournament changed while pairing. Review it and pair again."));
    // The one engine call is matched by one free call, even though its round is refused
    // afterwards.
    EXPECT_EQ(m_probe.freeCalls(), frees + 1);
    const Tournament saved = *stored(t.id);
    EXPECT_TRUE(saved.rounds.isEmpty());
    // The base copy had six players and the store now has seven, which is why the round was turned
    // down.
    EXPECT_EQ(saved.players.size(), 7);
    EXPECT_EQ(controller().listedTournament(t.id)->players.size(), 7);
    EXPECT_FALSE(controller().isBusy());
}

TEST_F(SlowEngineTest, theEnginesRoundIsStoredWhenNothingChangedMeanwhile)
{
    const Tournament t = tournamentOf(5);
    storeAndSelect(t);
    const int calls = m_probe.pairCalls();
    QFuture<void> pairing = pairAndStoreRound(controller());
    ASSERT_TRUE(spinUntil([&] { return m_probe.pairCalls() == calls + 1; }));
    // Looked at while the engine is still held, so this is the input of the call under test.
    EXPECT_TRUE(m_probe.lastInput().startsWith("012 Club Open\r\n"));
    openGate();
    ASSERT_EQ(outcome(pairing), QStringLiteral("<ok>"));
    const Tournament saved = *stored(t.id);
    ASSERT_EQ(saved.rounds.size(), 1);
    // Five players: two boards and the pairing-allocated bye for the lowest-ranked player.
    EXPECT_EQ(saved.rounds[0].games.size(), 3);
    // The 0 in the opponent's place marks that nobody sits there; the bye follows the two real
    // boards as number 3.
    EXPECT_EQ(saved.rounds[0].games[2], game(3, 5, 0, GameResult::bye));
}

} // namespace
} // namespace bv::pairing
