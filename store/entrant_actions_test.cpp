/*
 * Runs the entrant and point-assignment actions against a real workspace controller and
 * repository, and checks the listed tournament, its audit log and the bytes of the stored file.
 * Each test starts from one stored tournament with four players and two directory records. Waiting
 * for an action's outcome gives "<ok>" or the error's sentence. Refused changes are checked by
 * comparing the file's bytes before and after, which shows that nothing was written, not even an
 * audit entry.
 */
#include "store/entrant_actions.h"

#include "core/errors.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/workspace_fixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace bv::store {
namespace {

using core::Json;
using core::PointAdjustment;
using core::Tournament;
using core::TournamentPlayer;

const QString TournamentId = QStringLiteral("40000000-0000-4000-8000-000000000004");
const QString AnnaId = QStringLiteral("a1000000-0000-4000-8000-0000000000a1");
const QString BeaId = QStringLiteral("b2000000-0000-4000-8000-0000000000b2");

using testing::outcome;

// Builds a player with only name, number and rating set; the other fields keep their defaults.
TournamentPlayer player(const QString& name, qint64 number, qint64 rating)
{
    TournamentPlayer p(name, number);
    p.rating = rating;
    return p;
}

class EntrantActionsTest : public testing::WorkspaceFixture
{
protected:
    // Everything is stored before loadState runs, because the tests read the tournament and the
    // directory players from the controller's lists, not from the repository.
    EntrantActionsTest()
    {
        Tournament t(QStringLiteral("Club Championship"));
        t.id = TournamentId;
        for (qint64 number = 1; number <= 4; ++number) {
            // Ratings fall with the number: player 1 gets 1990 and player 4 gets 1960.
            t.players.append(player(QStringLiteral("Player %1").arg(number), number, 2000 - 10 * number));
        }
        store(t);
        m_repository.saveDirectoryPlayer(AnnaId, player(QStringLiteral("Anna"), 1, 2100));
        m_repository.saveDirectoryPlayer(BeaId, player(QStringLiteral("Bea"), 1, 1500));
        EXPECT_EQ(outcome(controller().loadState()), QStringLiteral("<ok>"));
    }

    // Looks the tournament up anew on every call, so a check after an action sees the reloaded
    // state. The tournament must be listed, as the pointer is dereferenced unchecked.
    const Tournament& listed() const { return *m_controller->listedTournament(TournamentId); }
};

TEST_F(EntrantActionsTest, directoryPlayersAreRegisteredAndStored)
{
    EXPECT_EQ(outcome(registerDirectoryPlayers(*m_controller, TournamentId, {AnnaId, BeaId})), QStringLiteral("<ok>"));
    ASSERT_EQ(listed().players.size(), 6);
    EXPECT_EQ(listed().players[4].name, QStringLiteral("Anna"));
    // The entrant keeps the id of its directory record, which ties the two together.
    EXPECT_EQ(listed().players[4].directoryId, AnnaId);
    // Both directory records carry number 1. Entrants are numbered on from the four existing
    // players instead, so Bea, the second one added, becomes 6.
    EXPECT_EQ(listed().players[5].number, 6);
    EXPECT_EQ(listed().audit.back()["action"], "Registered directory players");
    EXPECT_EQ(listed().audit.back()["detail"], "2 players");

    // Both are registered now: a second selection adds nobody but still logs.
    EXPECT_EQ(outcome(registerDirectoryPlayers(*m_controller, TournamentId, {BeaId})), QStringLiteral("<ok>"));
    EXPECT_EQ(listed().players.size(), 6);
    EXPECT_EQ(listed().audit.back()["detail"], "0 players");
}

TEST_F(EntrantActionsTest, aRecordDeletedBeforeTheActionRunsFailsItAndNothingIsSaved)
{
    // The selection was made while Bea was listed; an action queued earlier deletes her record.
    const QFuture<void> deletion = m_controller->runAction([this] {
        m_db->transaction([&](Transaction& t) {
            m_repository.writeRecord(
                t, kinds::Player, BeaId, m_controller->libraryPlayers().at(1).toJson(), false, true);
        });
        return QtFuture::makeReadyFuture();
    });
    const QFuture<void> registration = registerDirectoryPlayers(*m_controller, TournamentId, {AnnaId, BeaId});
    EXPECT_EQ(outcome(deletion), QStringLiteral("<ok>"));
    // Taken once the deletion has ended, since the deletion itself writes to the file and would
    // otherwise hide whether the registration did.
    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(registration), QStringLiteral("A selected player is no longer available."));
    // Anna's record is still there, yet she is not added either: one missing record fails the
    // whole selection.
    EXPECT_EQ(listed().players.size(), 4);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(EntrantActionsTest, pointAssignmentsAreSavedReplacedAndRemovedThroughTheQueue)
{
    PointAdjustment penalty;
    penalty.points = -1;
    penalty.players = {3};
    // No position means the assignment is appended.
    const auto saveNew = boundPointAssignmentSave(*m_controller, TournamentId, std::nullopt);
    EXPECT_EQ(outcome(saveNew(penalty, QStringLiteral("Mobile phone rang"))), QStringLiteral("<ok>"));
    ASSERT_EQ(listed().pointAdjustments.size(), 1);
    EXPECT_EQ(listed().pointAdjustments[0], penalty);
    EXPECT_EQ(listed().audit.back()["action"], "Updated point assignment");
    // The round was never set, so its default 0 is written, and the whole number of points is
    // written as -1.0.
    EXPECT_EQ(listed().audit.back()["newAssignment"].dump(), R"({"points":-1.0,"round":0,"players":[3]})");

    // A value the document rules refuse reaches the editor and is not stored.
    PointAdjustment tooFine = penalty;
    // 0.15 lies within the allowed range, so it is refused only for its second decimal.
    tooFine.points = 0.15;
    const QByteArray before = fileBytes();
    // No opening state is passed here, so the assignment at position 0 is not compared with one
    // and the refusal comes from the value alone.
    EXPECT_EQ(outcome(savePointAssignment(*m_controller, TournamentId, 0, tooFine, QStringLiteral("Typo"))),
              QStringLiteral("Individual point assignments need one-decimal points from -9.9 to 99.9, valid rounds "
                             "and unique registered players."));
    EXPECT_EQ(fileBytes(), before);

    // The editor opened on position 1, which does not exist (any more).
    EXPECT_EQ(outcome(savePointAssignment(*m_controller, TournamentId, 1, std::nullopt, QStringLiteral("Undo"))),
              QStringLiteral("The point assignment no longer exists."));
    EXPECT_EQ(fileBytes(), before);

    // Position 0 still holds the penalty, because both refused saves left the list as it was.
    // Saving without an assignment removes it.
    const auto saveFirst = boundPointAssignmentSave(*m_controller, TournamentId, 0);
    EXPECT_EQ(outcome(saveFirst(std::nullopt, QStringLiteral("Withdrawn"))), QStringLiteral("<ok>"));
    EXPECT_TRUE(listed().pointAdjustments.isEmpty());
    EXPECT_EQ(listed().audit.back()["action"], "Removed point assignment");
    // A removal logs the old assignment in full and a null new one, so the audit entry still tells
    // what was taken away.
    EXPECT_EQ(listed().audit.back()["previousAssignment"], penalty.toJson());
    EXPECT_TRUE(listed().audit.back()["newAssignment"].is_null());
}

TEST_F(EntrantActionsTest, anEditorOpenedOnAnAssignmentThatChangedMeanwhileRefusesToSave)
{
    PointAdjustment first;
    first.points = -1;
    first.players = {3};
    // The two assignments differ only in their points, -1 against 2, so telling them apart depends
    // on comparing the points too.
    PointAdjustment second = first;
    second.points = 2;
    EXPECT_EQ(outcome(savePointAssignment(*m_controller, TournamentId, std::nullopt, first, QStringLiteral("A"))),
              QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(savePointAssignment(*m_controller, TournamentId, std::nullopt, second, QStringLiteral("B"))),
              QStringLiteral("<ok>"));
    // An editor opens on the second assignment (position 1) and another removes the first.
    const auto saveSecond = boundPointAssignmentSave(*m_controller, TournamentId, 1, second);
    const auto removeFirst = boundPointAssignmentSave(*m_controller, TournamentId, 0, first);
    EXPECT_EQ(outcome(removeFirst(std::nullopt, QStringLiteral("Withdrawn"))), QStringLiteral("<ok>"));
    const QByteArray before = fileBytes();
    PointAdjustment changed = second;
    // 1.5 is a valid value, so the refusal below can only come from the outdated position.
    changed.points = 1.5;
    EXPECT_EQ(outcome(saveSecond(changed, QStringLiteral("Typo"))), QStringLiteral("The point assignment no longer exists."));
    // An editor of position 0 that opened on the first assignment finds the second there now.
    EXPECT_EQ(outcome(removeFirst(std::nullopt, QStringLiteral("Again"))),
              QStringLiteral("This point assignment has changed since you opened it. Reopen it and review your change."));
    EXPECT_EQ(fileBytes(), before);
    // The second assignment is still there with its 2 points: neither the edit to 1.5 nor the
    // repeated removal touched it.
    EXPECT_EQ(listed().pointAdjustments, QList<PointAdjustment>{second});
}

} // namespace
} // namespace bv::store
