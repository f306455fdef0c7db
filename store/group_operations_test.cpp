/*
 * Runs the group operations against a real database file and a controller, starting from an event
 * with the groups Open and Women. The tests compare what the store holds with what the controller
 * lists, and change the store behind the controller's back to bring the two apart. Where nothing
 * may be written, the bytes of the file are compared before and after. Most operations go through
 * outcome, which gives "<ok>" or the message of the refusal; the test of a failing save calls the
 * transaction bodies directly.
 */
#include "store/group_operations.h"

#include "core/errors.h"
#include "core/group_changes.h"
#include "core/setup_rules.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/workspace_fixture.h"
#include "store/workspace_repository.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::store {
namespace {

using core::Tournament;
using core::TournamentPlayer;
using testing::outcome;

// Fixed ids let the tests name a group without looking it up, and let SetUp store the same two
// groups again under the same keys.
const QString EventId = QStringLiteral("e0000000-0000-4000-8000-00000000000e");
const QString OpenId = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString WomenId = QStringLiteral("20000000-0000-4000-8000-000000000002");

TournamentPlayer entrant(const QString& name, qint64 number, qint64 rating)
{
    TournamentPlayer player(name, number);
    player.rating = rating;
    return player;
}

// Keeps the starting event and the helpers that reach the store past the controller. The readers
// among them open a transaction of their own on each call, so they show what is committed and not
// what the controller lists.
class GroupOperationsTest : public testing::WorkspaceFixture
{
protected:
    // Festival: Open with Ada, Bob and Cleo, Women with Dora and Eve, stored and loaded.
    void SetUp() override
    {
        Tournament open(QStringLiteral("Festival"));
        open.id = OpenId;
        open.eventId = EventId;
        open.groupName = QStringLiteral("Open");
        open.players = {entrant(QStringLiteral("Ada"), 1, 2100),
                        entrant(QStringLiteral("Bob"), 2, 1900),
                        entrant(QStringLiteral("Cleo"), 3, 1700)};
        // The sibling is made from Open so that both share the event and its settings; its id is
        // then replaced by the fixed one.
        Tournament women = core::newSiblingGroup(open, QStringLiteral("Women"));
        women.id = WomenId;
        women.players = {entrant(QStringLiteral("Dora"), 1, 2000), entrant(QStringLiteral("Eve"), 2, 1600)};
        store(open);
        store(women);
        // The controller lists the two groups only after this load, and the operations that look
        // at the listing depend on it.
        load();
    }

    // A missing or deleted group fails the test with "missing" instead of giving an empty
    // tournament. The result is a copy that stays valid after the transaction.
    Tournament stored(const QString& id) const
    {
        return m_db->transaction([&](Transaction& t) {
            auto tournament = m_repository.readTournament(t, id);
            if (!tournament) {
                throw core::StateError(QStringLiteral("missing"));
            }
            return *tournament;
        });
    }
    // The library id the repository gave the entrant.
    QString libraryId(const QString& tournamentId, const QString& name) const
    {
        // The entrants are created without a library id; saving them fills it in, so it has to be
        // read back from the store. The names are unique within each group here, so the first
        // match is the right one.
        for (const TournamentPlayer& player : stored(tournamentId).players) {
            if (player.name == name) {
                return player.directoryId;
            }
        }
        // An unknown name gives an empty id, which no stored entrant is expected to carry.
        return {};
    }
    // Gives entries such as "1 Ada", sorted by start number, so a comparison checks the numbering
    // and does not depend on the order in which the players are stored.
    QStringList names(const QString& tournamentId) const
    {
        QList<TournamentPlayer> players = stored(tournamentId).players;
        std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
        QStringList list;
        for (const TournamentPlayer& player : players) {
            list.append(QStringLiteral("%1 %2").arg(player.number).arg(player.name));
        }
        return list;
    }
    // The operations ask only whether a record exists under the group's id, so this small value is
    // enough to make them refuse.
    void recordConflict(const QString& id)
    {
        m_db->transaction([&](Transaction& t) {
            t.put(stores::Conflicts, RecordKey(id), core::Json{{"kind", "tournament"}});
        });
    }
    // A change that reaches the store without the controller knowing (a synchronization, say).
    void storeBehindTheController(const QString& id, const std::function<void(Tournament&)>& change)
    {
        m_db->transaction([&](Transaction& t) {
            // The optional is dereferenced without a check, so the group must be stored and not
            // deleted.
            Tournament tournament = *m_repository.readTournament(t, id);
            change(tournament);
            m_repository.saveTournament(t, tournament);
        });
    }
};

// Ratings decide the expected numbers. Ada (2100) and Cleo (1700) join Dora (2000) and Eve (1600),
// which gives Ada 1, Dora 2, Cleo 3, Eve 4, while Bob, alone in Open, goes from 2 to 1.
TEST_F(GroupOperationsTest, movedPlayersArriveRenumberedAndBothGroupsAreStored)
{
    // Storing the event in SetUp has already left operations waiting for upload, so the count is
    // compared with this value and not with zero.
    const std::size_t outbox = m_repository.outboxCount();
    const QSet<QString> selection{libraryId(OpenId, QStringLiteral("Ada")), libraryId(OpenId, QStringLiteral("Cleo"))};
    ASSERT_EQ(outcome(movePlayersBetweenGroups(controller(), OpenId, WomenId, selection)), QStringLiteral("<ok>"));
    EXPECT_EQ(names(OpenId), (QStringList{QStringLiteral("1 Bob")}));
    EXPECT_EQ(
        names(WomenId),
        (QStringList{
            QStringLiteral("1 Ada"), QStringLiteral("2 Dora"), QStringLiteral("3 Cleo"), QStringLiteral("4 Eve")}));
    // Both groups go up as stored now, each in the place of the operation that waited for upload.
    EXPECT_EQ(m_repository.outboxCount(), outbox);
    // One pending operation for each group, holding the players as they are after the move: 1 for
    // Open and 4 for Women. An operation left from SetUp would still hold 3 and 2.
    for (const QString& id : {OpenId, WomenId}) {
        const auto pending =
            m_db->find(stores::Outbox, Finder::where(pendingOperationFilter(kinds::Tournament, id)));
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].value["document"]["players"].size(), controller().listedTournament(id)->players.size());
    }
    // The movers keep the library records they had.
    EXPECT_TRUE(selection.contains(libraryId(WomenId, QStringLiteral("Ada"))));
    EXPECT_TRUE(selection.contains(libraryId(WomenId, QStringLiteral("Cleo"))));
    // The controller lists what is stored.
    EXPECT_EQ(controller().listedTournament(WomenId)->players.size(), 4);
}

// Each operation writes its documents in one transaction: when the second save fails, the first
// document is not stored either, and the file stays as it was, also after the database is opened
// again.
TEST_F(GroupOperationsTest, aFailingSecondSaveStoresNothing)
{
    // Looked up before the transactions below, because libraryId opens one of its own.
    const QString bob = libraryId(OpenId, QStringLiteral("Bob"));
    // Both bodies save exactly two documents, the source first, so one failing save serves for
    // both: it hits the destination of the move and the new group of the addition.
    const struct
    {
        const char* what;
        std::function<void(Transaction&, const GroupSave&)> body;
    } cases[] = {
        {"move",
         [&](Transaction& t, const GroupSave& save) {
             moveGroupPlayersBody(m_repository, t, OpenId, WomenId, {bob}, save);
         }},
        {"add",
         [&](Transaction& t, const GroupSave& save) {
             addGroupBody(m_repository, t, OpenId, QStringLiteral("U12"), save);
         }},
    };
    for (const auto& c : cases) {
        const QByteArray before = fileBytes();
        int saves = 0;
        // The first call really saves inside the transaction, so there is something to roll back
        // when the second call throws. The counter starts from zero for each case.
        const GroupSave failingSecond = [&](Transaction& t, Tournament& tournament) {
            if (++saves == 2) {
                throw core::LoadError(QStringLiteral("The disk is full."));
            }
            m_repository.saveTournament(t, tournament);
        };
        // The error has to leave the transaction call as it was thrown; it is a load error, not
        // one of the state errors that the queue step would hold back.
        EXPECT_THROW(m_db->transaction([&](Transaction& t) { c.body(t, failingSecond); }), core::LoadError) << c.what;
        // Shows that the failure came from the second save and not from an earlier refusal, which
        // would leave the file alone too and prove nothing.
        EXPECT_EQ(saves, 2) << c.what;
        EXPECT_EQ(fileBytes(), before) << c.what;
    }
    // The old database is closed before the same file is opened again, so what follows is read
    // from disk and not from anything held in memory. The repository for it is a new one, bound to
    // the new database.
    m_db.reset();
    m_db = DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db")));
    WorkspaceRepository reopened(*m_db);
    const QList<Tournament> tournaments = reopened.listTournaments();
    ASSERT_EQ(tournaments.size(), 2);
    for (const Tournament& t : tournaments) {
        // Still the numbers from SetUp: 3 in Open and 2 in Women. A move of Bob that had been half
        // stored would show here, as would a third tournament in the count above.
        EXPECT_EQ(t.players.size(), t.id == OpenId ? 3 : 2);
        // The first save of each case carried an audit entry in the source document, so finding
        // none proves that this save was undone as well.
        for (const core::Json& entry : t.audit) {
            EXPECT_NE(entry.value("action", ""), "Added tournament group");
            EXPECT_NE(entry.value("action", ""), "Moved players to group");
        }
    }
}

// Each case names a preparation, an operation and the refusal expected from it. The functions in
// the table run only in the loop below, after SetUp has stored that case's event, so the library
// ids they look up belong to it.
TEST_F(GroupOperationsTest, refusalsStoreNothingAndReloadBeforeTheyArrive)
{
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        std::function<QFuture<void>()> operation;
        QString refusal;
        // A state error reloads the workspace before it arrives.
        bool reloads;
    } cases[] = {
        {"move from a group with a conflict",
         [&] { recordConflict(OpenId); },
         [&] {
             return movePlayersBetweenGroups(controller(), OpenId, WomenId, {libraryId(OpenId, QStringLiteral("Bob"))});
         },
         QStringLiteral("Resolve synchronization conflicts before moving players."),
         true},
        {"move into a group with a conflict",
         [&] { recordConflict(WomenId); },
         [&] {
             return movePlayersBetweenGroups(controller(), OpenId, WomenId, {libraryId(OpenId, QStringLiteral("Bob"))});
         },
         QStringLiteral("Resolve synchronization conflicts before moving players."),
         true},
        {"rename a group with a conflict",
         [&] { recordConflict(WomenId); },
         [&] { return renameTournamentGroup(controller(), WomenId, QStringLiteral("Ladies")); },
         QStringLiteral("Resolve the synchronization conflict before changing groups."),
         true},
        {"add beside a group with a conflict",
         [&] { recordConflict(OpenId); },
         [&] { return addTournamentGroup(controller(), QStringLiteral("U12"), OpenId); },
         QStringLiteral("Resolve the synchronization conflict before changing groups."),
         true},
        {"move a player with a registration",
         [&] {
             const QString bob = libraryId(OpenId, QStringLiteral("Bob"));
             // The registration goes straight into the store, so the controller still lists Open
             // without it. The refusal therefore shows that the move checks the stored document.
             storeBehindTheController(OpenId, [&](Tournament& t) {
                 t.operations = core::EventOperations();
                 core::EntryRegistration registration;
                 registration.playerId = bob;
                 t.operations->registrations.insert(registration.playerId, registration);
             });
         },
         [&] {
             return movePlayersBetweenGroups(controller(), OpenId, WomenId, {libraryId(OpenId, QStringLiteral("Bob"))});
         },
         QStringLiteral("Players with registration or point-assignment records must stay in their group."),
         true},
        {"move into a group whose registration closed meanwhile",
         [&] { storeBehindTheController(WomenId, [](Tournament& t) { t.registrationClosed = true; }); },
         [&] {
             return movePlayersBetweenGroups(controller(), OpenId, WomenId, {libraryId(OpenId, QStringLiteral("Bob"))});
         },
         QStringLiteral("Players can move only between individual groups with open registration and no paired rounds."),
         true},
        {"rename to a blank name",
         {},
         [&] { return renameTournamentGroup(controller(), WomenId, QStringLiteral("   ")); },
         QStringLiteral("Enter a group name of up to 60 characters."),
         false},
        {"rename to another group's name in other letters",
         {},
         [&] { return renameTournamentGroup(controller(), WomenId, QStringLiteral(" OPEN ")); },
         QStringLiteral("Choose a unique group name; at most 64 groups are supported."),
         true},
        {"rename a group that is not listed",
         {},
         [&] {
             return renameTournamentGroup(
                 controller(), QStringLiteral("30000000-0000-4000-8000-000000000003"), QStringLiteral("X"));
         },
         QStringLiteral("Choose an editable group."),
         true},
        {"add a name that differs only in letter case",
         {},
         [&] { return addTournamentGroup(controller(), QStringLiteral("women"), OpenId); },
         QStringLiteral("Choose a unique group name; at most 64 groups are supported."),
         true},
    };
    // The cases share one database, so each pass stores the event, runs its case and clears the
    // records again.
    for (const auto& c : cases) {
        // The framework has already called SetUp once before the test body; for the first case
        // this call stores the same ids a second time.
        SetUp();
        // Cases that need no preparation leave the function empty, and calling an empty
        // std::function would throw.
        if (c.arrange) {
            c.arrange();
        }
        // Taken after the preparation, which writes to the file itself. From here on only the
        // operation could change it.
        const QByteArray before = fileBytes();
        const int notified = m_notifications;
        EXPECT_EQ(outcome(c.operation()), c.refusal) << c.what;
        EXPECT_EQ(fileBytes(), before) << c.what;
        // A reload raises the notification count before the refusal arrives. For the blank name,
        // the one case marked false, the count is not checked.
        if (c.reloads) {
            EXPECT_GT(m_notifications, notified) << c.what << ": no reload before the refusal";
        }
        // Each case starts from a fresh event.
        m_db->transaction([&](Transaction& t) {
            // A conflict left behind would refuse the next case with the wrong message, and a
            // changed group, such as one with closed registration, would carry its state over.
            for (const Record& record : t.find(stores::Tournaments)) {
                t.remove(stores::Tournaments, record.key);
            }
            for (const Record& record : t.find(stores::Conflicts)) {
                t.remove(stores::Conflicts, record.key);
            }
        });
    }
}

// The deletion goes through the repository, so the controller still lists Women when the move is
// asked for. The refusal comes from the stored state, and the reload before it takes the group off
// the list.
TEST_F(GroupOperationsTest, aMoveIntoADeletedGroupIsRefusedAndTheListFollowsTheStore)
{
    m_repository.runTournamentDeletion(WomenId);
    ASSERT_NE(controller().listedTournament(WomenId), nullptr);
    EXPECT_EQ(
        outcome(movePlayersBetweenGroups(controller(), OpenId, WomenId, {libraryId(OpenId, QStringLiteral("Bob"))})),
        QStringLiteral("This tournament has been deleted."));
    EXPECT_EQ(controller().listedTournament(WomenId), nullptr);
    EXPECT_EQ(names(OpenId).size(), 3);
}

// Follows an organizer who starts from a stale name: the first attempt is refused and tells the
// name now stored, and the second passes that name as the expected one and succeeds.
TEST_F(GroupOperationsTest, aRenameMadeElsewhereIsReportedThenOverwrittenOnTheSecondAttempt)
{
    storeBehindTheController(WomenId, [](Tournament& t) { t.groupName = QStringLiteral("Ladies"); });
    // The controller still lists "Women": that is the name the organizer started from.
    QString refusal;
    QString current;
    // No expected name is given, so the listed "Women" is used, while the store already says
    // "Ladies".
    QFuture<void> first = renameTournamentGroup(controller(), WomenId, QStringLiteral("Girls"));
    // The future is awaited with the event loop running, since the queued step needs it to get on.
    // By then waitForFinished no longer blocks and only rethrows the stored exception. outcome
    // would give just the message, but the current name is needed too.
    ASSERT_TRUE(testing::waitFor(first));
    try {
        first.waitForFinished();
    } catch (const core::GroupRenameConflict& conflict) {
        refusal = conflict.message();
        current = conflict.currentName();
    }
    EXPECT_EQ(refusal,
              QString::fromUtf16(
                  u"This group is now named \u201cLadies\u201d. Choose Save group again to use the name you entered."));
    // The refused attempt has left the other name in place.
    EXPECT_EQ(stored(WomenId).groupName, QStringLiteral("Ladies"));
    // Now the expected and the stored name are both "Ladies", so the rename goes through, and the
    // blanks around "Girls" are dropped before it is stored.
    EXPECT_EQ(outcome(renameTournamentGroup(controller(), WomenId, QStringLiteral(" Girls "), current)),
              QStringLiteral("<ok>"));
    const Tournament renamed = stored(WomenId);
    EXPECT_EQ(renamed.groupName, QStringLiteral("Girls"));
    EXPECT_EQ(renamed.audit.back()["action"], "Renamed tournament group");
    EXPECT_EQ(controller().listedTournament(WomenId)->groupName, QStringLiteral("Girls"));

    // The name it already has, with blanks around it: nothing is written.
    const QByteArray before = fileBytes();
    // The expected name is again taken from the listing, which the reload has brought to "Girls".
    // After trimming, the new name equals the stored one, so the rename succeeds without a save,
    // an audit entry or an upload.
    EXPECT_EQ(outcome(renameTournamentGroup(controller(), WomenId, QStringLiteral("Girls  "))), QStringLiteral("<ok>"));
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(GroupOperationsTest, anAddedGroupIsStoredWithTheSettingsAndSelected)
{
    // Another group is selected first, so the check of the selection below can pass only if the
    // operation changed it.
    controller().selectExistingTournament(WomenId);
    ASSERT_EQ(outcome(addTournamentGroup(controller(), QStringLiteral(" U12 "), OpenId)), QStringLiteral("<ok>"));
    const QList<Tournament> groups =
        core::eventGroupsSorted(controller().tournaments(), *controller().listedTournament(OpenId));
    ASSERT_EQ(groups.size(), 3);
    // The groups sort as Open, U12, Women, which puts the new one at index 1.
    const Tournament& added = groups[1];
    EXPECT_EQ(added.groupName, QStringLiteral("U12"));
    EXPECT_TRUE(added.players.isEmpty());
    EXPECT_EQ(controller().selectedTournamentId(), added.id);
    // The selection is checked twice: in the controller, which takes it after the reload, and in
    // the stored setting, which is written together with the group.
    EXPECT_EQ(m_repository.setting(QStringLiteral("selected")), core::Json(core::toStdString(added.id)));
    // Both documents get an audit entry: the source tells of the addition, and the new group's
    // entry names the tournament.
    EXPECT_EQ(stored(OpenId).audit.back()["action"], "Added tournament group");
    EXPECT_EQ(stored(added.id).audit.back()["detail"], "Festival");
}

// Fills the event to its limit and asks for one more. The name "Group 65" is unused, so only the
// count can be the reason for the refusal.
TEST_F(GroupOperationsTest, anEventHoldsAtMostSixtyFourGroups)
{
    QList<Tournament> more;
    const Tournament open = stored(OpenId);
    // Open and Women are the first two, and 3 to 64 adds 62 more, which makes exactly 64.
    for (int i = 3; i <= 64; ++i) {
        more.append(core::newSiblingGroup(open, QStringLiteral("Group %1").arg(i)));
    }
    // Saving all 64 has to succeed, which shows that the limit itself is still allowed.
    m_repository.saveTournaments(more);
    load();
    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(addTournamentGroup(controller(), QStringLiteral("Group 65"), OpenId)),
              QStringLiteral("Choose a unique group name; at most 64 groups are supported."));
    EXPECT_EQ(fileBytes(), before);
}

} // namespace
} // namespace bv::store
