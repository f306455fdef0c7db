/*
 * Tests the queued rating update against a real controller and repository filled with three
 * tournaments that share one FIDE-linked player: one open, one started and one in conflict. The
 * fixture stores and loads them, and each test then passes a check that raises the rating from
 * 2000 to 2105. The results are read from the controller's lists, from the repository, and from
 * the outbox and notification counts, which show whether anything was saved or reloaded.
 */
#include "store/linked_player_update.h"

#include "core/round.h"
#include "core/tournament.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/workspace_fixture.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"


#include <gtest/gtest.h>

#include <memory>

namespace bv::store {
namespace {

using core::Tournament;
using core::TournamentPlayer;
using testing::outcome;

const QString OpenId = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString StartedId = QStringLiteral("20000000-0000-4000-8000-000000000002");
const QString ConflictId = QStringLiteral("30000000-0000-4000-8000-000000000003");
const QString LinkedFideId = QStringLiteral("700001");

TournamentPlayer linkedPlayer(qint64 number)
{
    TournamentPlayer p(QStringLiteral("Linked, Player"), number);
    p.fideId = LinkedFideId;
    p.rating = 2000;
    return p;
}

// The linked player comes first, as listedRating() reads players[0]. One round is enough to count
// as started, because the update looks at whether rounds is empty.
Tournament tournamentWithLinkedPlayer(const QString& id, bool started)
{
    Tournament t(QStringLiteral("Open ") + id.left(1));
    t.id = id;
    t.plannedRounds = 5;
    t.players = {linkedPlayer(1), TournamentPlayer(QStringLiteral("Other, Player"), 2)};
    if (started) {
        core::Round round;
        round.number = 1;
        core::Game game;
        game.board = 1;
        game.white = 1;
        game.black = 2;
        round.games.append(game);
        t.rounds.append(round);
    }
    return t;
}

// A check that found a rating of 2105 for the linked FIDE id.
LinkedFideCheck checkRating2105(qint64 generation)
{
    LinkedFideCheck check;
    check.generation = generation;
    // The update compares this set with the entrants and library records first and calls the apply
    // functions just for matches.
    check.fetchedFideIds = {LinkedFideId};
    const auto apply = [](TournamentPlayer& player) {
        // Reports no change once the rating is 2105, which lets a second run end without a save or
        // a reload.
        if (player.fideId != LinkedFideId || player.rating == 2105) {
            return false;
        }
        player.rating = 2105;
        return true;
    };
    check.applyToPlayer = [apply](TournamentPlayer& player, const QString&, core::RatingCategory) {
        return apply(player);
    };
    check.applyToTournament = [apply](Tournament& t) {
        bool changed = false;
        for (auto& player : t.players) {
            // apply comes first on purpose: with changed on the left, the short circuit would skip
            // the players after the first one changed.
            changed = apply(player) || changed;
        }
        return changed;
    };
    return check;
}

class LinkedPlayerUpdateTest : public testing::WorkspaceFixture
{
protected:
    LinkedPlayerUpdateTest()
    {
        QList<Tournament> batch{tournamentWithLinkedPlayer(OpenId, false),
                                tournamentWithLinkedPlayer(StartedId, true),
                                tournamentWithLinkedPlayer(ConflictId, false)};
        // Saving links the FIDE-identified entrant to its "My players" record.
        m_repository.saveTournaments(batch);
        // The update asks only whether a record exists under the tournament's id, so this small
        // value is enough to mark the conflict.
        m_db->transaction([&](Transaction& t) {
            t.put(stores::Conflicts, RecordKey(ConflictId), Json::object({{"kind", "tournament"}}));
        });
        // The update picks its tournaments and library records from the loaded lists, so they must
        // be filled before a test starts. EXPECT is used because a fatal assertion cannot stand in
        // a constructor.
        EXPECT_EQ(outcome(controller().loadState()), QStringLiteral("<ok>"));
        // Drops what the setup itself counted, so a test sees just the notifications it causes.
        m_notifications = 0;
    }

    qint64 listedRating(const QString& id) const { return m_controller->listedTournament(id)->players[0].rating; }
    // Every entrant has a library record; this is the FIDE-linked one.
    qint64 libraryRating() const
    {
        for (const auto& record : m_controller->libraryPlayers()) {
            if (record.player().fideId == LinkedFideId) {
                return record.player().rating;
            }
        }
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and 0 returned.
        ADD_FAILURE() << "no library record of the linked player";
        return 0;
    }
    qint64 generation() const { return m_controller->session().sessionGeneration(); }
};

TEST_F(LinkedPlayerUpdateTest, updatesTournamentsBeforeTheirFirstRoundAndTheLibraryThenReloadsOnce)
{
    EXPECT_EQ(outcome(updateLinkedPlayerRecords(*m_controller, checkRating2105(generation()))), QStringLiteral("<ok>"));
    EXPECT_EQ(listedRating(OpenId), 2105);
    EXPECT_EQ(libraryRating(), 2105);
    // A started tournament keeps its ratings; one in a synchronization conflict is skipped silently.
    EXPECT_EQ(listedRating(StartedId), 2000);
    EXPECT_EQ(listedRating(ConflictId), 2000);
    EXPECT_EQ(m_notifications, 1);

    // Nothing left to change: no save and no reload.
    const std::size_t operations = m_repository.outboxCount();
    // Both the open tournament and the library record are still matched here, but their apply
    // calls return false.
    EXPECT_EQ(outcome(updateLinkedPlayerRecords(*m_controller, checkRating2105(generation()))), QStringLiteral("<ok>"));
    EXPECT_EQ(m_repository.outboxCount(), operations);
    EXPECT_EQ(m_notifications, 1);
}

TEST_F(LinkedPlayerUpdateTest, aCheckFromAnEarlierSessionChangesNothing)
{
    // Read before the generation is raised, so the check carries the old number and the update
    // stops at its first comparison.
    const qint64 started = generation();
    m_controller->session().raiseGeneration(); // a sign-out or another account since the check began
    const std::size_t operations = m_repository.outboxCount();
    EXPECT_EQ(outcome(updateLinkedPlayerRecords(*m_controller, checkRating2105(started))), QStringLiteral("<ok>"));
    EXPECT_EQ(m_repository.outboxCount(), operations);
    // Read from the repository, since without a reload the controller's list would not show a
    // wrong save. All three tournaments began at 2000, so the index does not matter.
    EXPECT_EQ(m_repository.listTournaments().at(0).players[0].rating, 2000);
    EXPECT_EQ(m_notifications, 0);
}

TEST_F(LinkedPlayerUpdateTest, runsBehindTheActionsQueuedBeforeIt)
{
    // A queued action starts the open tournament; the update queued after it must see that.
    const QFuture<void> start = m_controller->updateTournament(
        [](Tournament& t) { t = tournamentWithLinkedPlayer(t.id, true); }, OpenId, false);
    // Queued without waiting for the first action, so the order of the queue alone decides what
    // the update finds.
    const QFuture<void> update = updateLinkedPlayerRecords(*m_controller, checkRating2105(generation()));
    EXPECT_EQ(outcome(start), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(update), QStringLiteral("<ok>"));
    // The queued action put in a started tournament with the rating 2000, which the update must
    // leave alone. The library record does not depend on any tournament's state and still changes.
    EXPECT_EQ(listedRating(OpenId), 2000);
    EXPECT_EQ(libraryRating(), 2105);
}

} // namespace
} // namespace bv::store
