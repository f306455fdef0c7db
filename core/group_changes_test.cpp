/*
 * Checks moving players between groups, renaming a group and adding one, on documents built in
 * memory. Each test starts from a fresh Event with two open groups, changes what its case needs
 * and calls the function under test. Refusals are compared by their exact message, which refusalOf
 * turns into a plain value so that tables can mix refused and accepted moves. Results are read
 * from the players' numbers and ratings and from the last entry of each group's audit log.
 */
#include "core/group_changes.h"

#include "core/event_operations.h"
#include "core/setup_rules.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv::core;

namespace {

const QString EventId = QStringLiteral("3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d");
const QString MoveRefusal =
    QStringLiteral("Players can move only between individual groups with open registration and no paired rounds.");

// Sets only the single rating and leaves the ratings by category empty, which the rating test
// relies on for its player without category ratings.
TournamentPlayer player(const QString& name, qint64 number, qint64 rating, const QString& libraryId)
{
    TournamentPlayer p(name, number);
    p.rating = rating;
    p.directoryId = libraryId;
    return p;
}

// An event of two open groups: Open with Ada (2100), Bob (1900) and Cleo (1700), Women with Dora
// (2000) and Eve (1600).
struct Event
{
    Tournament open{QStringLiteral("Festival")};
    Tournament women{QStringLiteral("Festival")};

    Event()
    {
        // The event id must be set before the sibling is made, because the second group takes it
        // from the first. Without a shared id each move would be refused as one between different
        // events.
        open.eventId = EventId;
        open.groupName = QStringLiteral("Open");
        open.players = {player(QStringLiteral("Ada"), 1, 2100, QStringLiteral("lib-ada")),
                        player(QStringLiteral("Bob"), 2, 1900, QStringLiteral("lib-bob")),
                        player(QStringLiteral("Cleo"), 3, 1700, QStringLiteral("lib-cleo"))};
        women = newSiblingGroup(open, QStringLiteral("Women"));
        women.players = {player(QStringLiteral("Dora"), 1, 2000, QStringLiteral("lib-dora")),
                         player(QStringLiteral("Eve"), 2, 1600, QStringLiteral("lib-eve"))};
    }
};

// Gives the message of a refusal, or the marker "<moved>" when the change went through, so a table
// row can expect success in the same column. Only StateError is caught; another exception fails
// the test.
QString refusalOf(const std::function<void()>& change)
{
    try {
        change();
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("<moved>");
}

QStringList namesByNumber(const Tournament& t)
{
    // Sorts a copy by number, so the expectations check the numbering and do not depend on the
    // order in which the group stores its players.
    QList<TournamentPlayer> players = t.players;
    std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    QStringList names;
    for (const TournamentPlayer& p : players) {
        names.append(QStringLiteral("%1 %2").arg(p.number).arg(p.name));
    }
    return names;
}

TEST(GroupMoves, refusedUnlessBothAreOpenIndividualGroupsOfOneEvent)
{
    // Each row breaks one condition of an otherwise valid move of Bob from Open to Women, so a
    // refusal can be traced to that condition.
    const struct
    {
        const char* what;
        std::function<void(Tournament& source, Tournament& destination)> arrange;
    } cases[] = {
        {"source paired a round",
         [](Tournament& s, Tournament&) {
             s.rounds.append(Round());
         }},
        {"destination paired a round",
         [](Tournament&, Tournament& d) {
             d.rounds.append(Round());
         }},
        {"destination is a team group",
         [](Tournament&, Tournament& d) {
             d.teamEvent = TeamSettings();
         }},
        {"destination registration closed",
         [](Tournament&, Tournament& d) {
             d.registrationClosed = true;
         }},
        {"source finished",
         [](Tournament& s, Tournament&) {
             s.finished = true;
         }},
        {"demo destination",
         [](Tournament&, Tournament& d) {
             d.demo = true;
         }},
        {"another event",
         [](Tournament&, Tournament& d) {
             d.eventId = QStringLiteral("4f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d");
         }},
        {"a stand-alone tournament",
         [](Tournament&, Tournament& d) {
             // Without an event id the tournament's key falls back to its own id, which differs
             // from the source's event id.
             d.eventId.clear();
         }},
        {"the same group",
         [](Tournament& s, Tournament& d) {
             // The copy carries the source's id as well, so this row is refused by the comparison
             // of ids although the event keys agree.
             d = s;
         }},
    };
    for (const auto& c : cases) {
        Event event;
        c.arrange(event.open, event.women);
        EXPECT_EQ(refusalOf([&] { applyGroupPlayerMove(event.open, event.women, {QStringLiteral("lib-bob")}); }),
                  MoveRefusal)
            << c.what;
    }
}

TEST(GroupMoves, theSelectionMustNameRegisteredPlayersOnlyAndNoRecordsMayBeLeftBehind)
{
    const struct
    {
        const char* what;
        QSet<QString> selection;
        std::function<void(Tournament& source)> arrange;
        QString refusal;
    } cases[] = {
        {"nobody selected", {}, {}, QStringLiteral("Select registered players to move.")},
        {"an id nobody in the group has",
         {QStringLiteral("lib-bob"), QStringLiteral("lib-dora")},
         {},
         QStringLiteral("Select registered players to move.")},
        {"a point assignment for another player",
         {QStringLiteral("lib-bob")},
         [](Tournament& s) {
             PointAdjustment bonus;
             bonus.points = 1;
             // Number 3 is Cleo, while Bob is the one moving: an adjustment for somebody who stays
             // is enough to refuse.
             bonus.players = {3};
             s.pointAdjustments.append(bonus);
         },
         QStringLiteral("Players with registration or point-assignment records must stay in their group.")},
        {"a registration of a mover",
         {QStringLiteral("lib-bob")},
         [](Tournament& s) {
             s.operations = EventOperations();
             EntryRegistration registration;
             registration.playerId = QStringLiteral("lib-bob");
             s.operations->registrations.insert(registration.playerId, registration);
         },
         QStringLiteral("Players with registration or point-assignment records must stay in their group.")},
        {"a registration of somebody staying",
         {QStringLiteral("lib-bob")},
         [](Tournament& s) {
             s.operations = EventOperations();
             EntryRegistration registration;
             // Ada has the registration and stays, so Bob may leave. This is the one row that
             // expects the move to succeed.
             registration.playerId = QStringLiteral("lib-ada");
             s.operations->registrations.insert(registration.playerId, registration);
         },
         QStringLiteral("<moved>")},
    };
    for (const auto& c : cases) {
        Event event;
        // Rows without an arrangement hold an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.arrange) {
            c.arrange(event.open);
        }
        EXPECT_EQ(refusalOf([&] { applyGroupPlayerMove(event.open, event.women, c.selection); }), c.refusal) << c.what;
    }
}

TEST(GroupMoves, aPlayerAlreadyInTheDestinationStopsTheWholeMove)
{
    Event event;
    // Bob and Eve have different library ids but the same FIDE id, so the refusal comes from
    // registering in the destination and not from the checks on the selection. Ada has no such
    // clash, yet she is part of the refused move.
    event.open.players[1].fideId = QStringLiteral("700001");
    event.women.players[1].fideId = QStringLiteral("700001");
    EXPECT_EQ(refusalOf([&] {
                  applyGroupPlayerMove(event.open, event.women, {QStringLiteral("lib-ada"), QStringLiteral("lib-bob")});
              }),
              QStringLiteral("This player is already registered."));
}

TEST(GroupMoves, moversArriveRatedInTheDestinationsCategory)
{
    // Bob's single rating of 1900 differs from both category ratings, so the expected values show
    // which one was used: 1875 for rapid and 1950 for standard. Blitz has no entry and gives 0.
    // Without any category ratings, 1900 counts for standard only.
    TournamentPlayer both = player(QStringLiteral("Bob"), 2, 1900, QStringLiteral("lib-bob"));
    both.ratings.insert(RatingCategory::standard, 1950);
    both.ratings.insert(RatingCategory::rapid, 1875);
    const TournamentPlayer plain = player(QStringLiteral("Bob"), 2, 1900, QStringLiteral("lib-bob"));
    const struct
    {
        TournamentPlayer mover;
        RatingCategory destination;
        qint64 rating;
    } cases[] = {
        {both, RatingCategory::rapid, 1875},
        {both, RatingCategory::standard, 1950},
        {both, RatingCategory::blitz, 0},
        {plain, RatingCategory::standard, 1900},
        {plain, RatingCategory::rapid, 0},
    };
    for (const auto& c : cases) {
        Event event;
        event.open.players[1] = c.mover;
        event.women.ratingCategory = c.destination;
        applyGroupPlayerMove(event.open, event.women, {QStringLiteral("lib-bob")});
        const auto it = std::find_if(event.women.players.cbegin(), event.women.players.cend(), [](const auto& p) {
            return p.directoryId == QStringLiteral("lib-bob");
        });
        // An ASSERT, because the lines after it dereference the iterator and must not run when Bob
        // is missing.
        ASSERT_NE(it, event.women.players.cend());
        EXPECT_EQ(it->rating, c.rating) << ratingCategoryName(c.destination).toStdString();
        // Only the single rating is replaced; the ratings by category travel with the player
        // unchanged, so a later move can still pick another category.
        EXPECT_EQ(it->ratings, c.mover.ratings);
    }
}

TEST(GroupMoves, bothGroupsAreRenumberedAndLogTheMove)
{
    Event event;
    event.open.players[0].byes.insert(3, 0.5);
    event.open.players[1].byes.insert(2, 0.5);
    // The selection names Bob before Ada, yet the log below lists Ada first, because the movers
    // are collected by walking the source's players.
    applyGroupPlayerMove(event.open, event.women, {QStringLiteral("lib-bob"), QStringLiteral("lib-ada")});

    EXPECT_EQ(namesByNumber(event.open), (QStringList{QStringLiteral("1 Cleo")}));
    // Ranked by rating, the merged group is Ada 2100, Dora 2000, Bob 1900 and Eve 1600. Dora's
    // number changes from 1 to 2, so those already in the group are renumbered too.
    EXPECT_EQ(
        namesByNumber(event.women),
        (QStringList{
            QStringLiteral("1 Ada"), QStringLiteral("2 Dora"), QStringLiteral("3 Bob"), QStringLiteral("4 Eve")}));
    for (const TournamentPlayer& p : std::as_const(event.women.players)) {
        EXPECT_TRUE(p.byes.isEmpty()) << p.name.toStdString();
    }
    // Stops the test when the log is empty, since back() needs at least one entry.
    ASSERT_FALSE(event.open.audit.isEmpty());
    EXPECT_EQ(event.open.audit.back()["action"], "Moved players to group");
    // The movers in the order the source listed them.
    EXPECT_EQ(event.open.audit.back()["detail"], "Women: Ada, Bob");
    EXPECT_EQ(event.women.audit.back()["action"], "Moved players from group");
    EXPECT_EQ(event.women.audit.back()["detail"], "Open");
}

TEST(GroupRename, renamesOnlyFromTheExpectedName)
{
    Event event;
    const qsizetype logged = event.women.audit.size();
    // The current name, also with blanks around it: nothing changes, nothing is logged.
    EXPECT_FALSE(applyGroupRename(event.women, QStringLiteral("Women"), QStringLiteral("  Women ")));
    EXPECT_EQ(event.women.audit.size(), logged);

    try {
        // The stored name is Women, which is neither the expected Ladies nor the new Girls, so the
        // rename must throw.
        applyGroupRename(event.women, QStringLiteral("Ladies"), QStringLiteral("Girls"));
        ADD_FAILURE() << "renamed over a name changed elsewhere";
    } catch (const GroupRenameConflict& conflict) {
        EXPECT_EQ(conflict.currentName(), QStringLiteral("Women"));
        EXPECT_EQ(
            conflict.message(),
            QString::fromUtf16(
                u"This group is now named \u201cWomen\u201d. Choose Save group again to use the name you entered."));
    }
    // The refused attempt must leave the stored name alone; the next rename starts from it.
    EXPECT_EQ(event.women.groupName, QStringLiteral("Women"));

    EXPECT_TRUE(applyGroupRename(event.women, QStringLiteral("Women"), QStringLiteral(" Girls ")));
    EXPECT_EQ(event.women.groupName, QStringLiteral("Girls"));
    EXPECT_EQ(event.women.audit.back()["action"], "Renamed tournament group");
    EXPECT_EQ(event.women.audit.back()["detail"], "Girls");
}

TEST(GroupAdd, theNewGroupTakesTheSettingsAndBothLogIt)
{
    Event event;
    event.open.plannedRounds = 9;
    const Tournament added = addSiblingGroup(event.open, QStringLiteral(" U12 "));
    EXPECT_EQ(added.groupName, QStringLiteral("U12"));
    EXPECT_EQ(added.eventId, EventId);
    EXPECT_EQ(added.plannedRounds, 9);
    EXPECT_TRUE(added.players.isEmpty());
    EXPECT_EQ(event.open.audit.back()["action"], "Added tournament group");
    EXPECT_EQ(event.open.audit.back()["detail"], "U12");
    // Exactly one entry shows that the new group starts its own log and does not inherit the
    // source's.
    ASSERT_EQ(added.audit.size(), 1);
    EXPECT_EQ(added.audit.back()["action"], "Created tournament group");
    // The detail is the source's tournament name, Festival, and not its group name, Open.
    EXPECT_EQ(added.audit.back()["detail"], "Festival");
}

} // namespace
