/*
 * Exercises the groups page's rules without widgets: each test builds an in-memory event, drives a
 * GroupManagementState through the organizer's steps and checks what groupPageView makes of both.
 * The view is a snapshot, so a test that changes the state or the tournaments asks for a new one
 * before it checks again. Operations follow a fixed order: a start call, then one outcome call,
 * then finishOperation, which clears the busy mark.
 */
#include "screens/groups/group_management_state.h"

#include "core/setup_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::screens {
namespace {

using core::Tournament;

const QString EventId = QStringLiteral("3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d");

// Three groups of one event and a tournament outside it. Open and Women are individual groups,
// Teams is a team group, so the fixture holds one valid move pair and one group that must be left
// out of moves.
struct Event
{
    Tournament open{QStringLiteral("Festival")};
    Tournament women{QStringLiteral("Festival")};
    Tournament teams{QStringLiteral("Festival")};
    Tournament other{QStringLiteral("Other")};

    Event()
    {
        // Open gets its event id before the siblings are made from it, because the tests expect
        // all three groups to belong to the same event.
        open.eventId = EventId;
        open.groupName = QStringLiteral("Open");
        women = core::newSiblingGroup(open, QStringLiteral("Women"));
        teams = core::newSiblingGroup(open, QStringLiteral("Teams"));
        // Teams becomes a team group after it is created, with both its team settings and a team
        // pairing system set.
        teams.teamEvent = core::TeamSettings();
        teams.system = QStringLiteral("teamSwiss");
    }
    // The order is deliberately unsorted, with the outsider in between, so a view that merely kept
    // the input order or skipped the event filter would fail the order test. The list holds
    // copies: later changes to a member need another call to all().
    QList<Tournament> all() const { return {women, other, teams, open}; }
};

// Reduces groups to their names, so one comparison covers both which groups are present and their
// order.
QStringList namesOf(const QList<Tournament>& groups)
{
    QStringList names;
    for (const Tournament& group : groups) {
        names.append(group.groupName);
    }
    return names;
}

TEST(GroupManagementState, cardsTellTheGroupAndItsState)
{
    Tournament group(QStringLiteral("Festival"));
    group.players.append(core::TournamentPlayer(QStringLiteral("Ada"), 1));
    group.players.append(core::TournamentPlayer(QStringLiteral("Bob"), 2));
    group.plannedRounds = 9;
    // One stored round against nine planned ones gives the "1/9 rounds" part of the summary.
    group.rounds.append(core::Round());
    EXPECT_EQ(groupCardTitle(group), QStringLiteral("Current playing field"));
    EXPECT_EQ(groupCardSummary(group), QString::fromUtf16(u"2 players · Swiss · Dutch · 1/9 rounds · 90+30"));
    group.eventId = EventId;
    group.groupName = QStringLiteral("U12");
    // Round robin has no pairing-variant part: "Swiss · Dutch" becomes the single "Round robin",
    // while the player, round and time parts stay as they were.
    group.system = QStringLiteral("roundRobin");
    EXPECT_EQ(groupCardTitle(group), QStringLiteral("U12"));
    EXPECT_EQ(groupCardSummary(group), QString::fromUtf16(u"2 players · Round robin · 1/9 rounds · 90+30"));
}

// The move area is offered for an individual group without rounds that has another such group to
// move into; team groups are never a source or a destination.
TEST(GroupManagementState, theMoveAreaNeedsAnOpenSourceAndAnOpenDestination)
{
    // Each case changes a fresh event and lists the expected destinations apart from the
    // visibility of the area. The two can differ: with a paired source Women is still a
    // destination, yet the area stays hidden because the source itself takes no moves.
    const struct
    {
        const char* what;
        std::function<void(Event&)> arrange;
        bool shown;
        QStringList destinations;
    } cases[] = {
        {"two open individual groups", {}, true, {QStringLiteral("Women")}},
        {"the selected group paired a round",
         [](Event& e) { e.open.rounds.append(core::Round()); },
         false,
         {QStringLiteral("Women")}},
        {"the only other individual group paired a round",
         [](Event& e) { e.women.rounds.append(core::Round()); },
         false,
         {}},
        {"the other group closed its registration", [](Event& e) { e.women.registrationClosed = true; }, false, {}},
        {"a team group selected",
         [](Event& e) { std::swap(e.open, e.teams); },
         false,
         {QStringLiteral("Open"), QStringLiteral("Women")}},
    };
    for (const auto& c : cases) {
        Event event;
        // The first case has no arrange step, and calling an empty std::function would throw.
        if (c.arrange) {
            c.arrange(event);
        }
        const GroupManagementState state;
        // The selected group is passed as a pointer to the fixture's member while the list holds
        // copies, so leaving it out of the destinations cannot rest on comparing addresses. In the
        // swapped case event.open holds the Teams group, which leaves Open and Women as
        // destinations.
        const GroupPageView view = groupPageView(event.all(), &event.open, state);
        EXPECT_EQ(view.moveAreaShown, c.shown) << c.what;
        EXPECT_EQ(namesOf(view.destinations), c.destinations) << c.what;
    }
}

TEST(GroupManagementState, theGroupsOfTheEventInTheirOneOrder)
{
    Event event;
    const GroupManagementState state;
    const GroupPageView view = groupPageView(event.all(), &event.women, state);
    // The input order is Women, Other, Teams, Open. The outsider drops out, and the remaining
    // three come out alphabetically for these names, with the selected group among them.
    EXPECT_EQ(namesOf(view.groups),
              (QStringList{QStringLiteral("Open"), QStringLiteral("Teams"), QStringLiteral("Women")}));
    EXPECT_EQ(view.moveSource, QString::fromUtf16(u"From Women · before pairing only"));
    // Without a selected tournament the view has no selection, even though the list is not empty.
    EXPECT_FALSE(groupPageView(event.all(), nullptr, state).selected.has_value());
}

TEST(GroupManagementState, aDemoEventOffersNoChangesButOpening)
{
    Event event;
    // Both groups are marked because the controls look at different ones: adding depends on the
    // selected group, whereas deleting depends on the flag of the group passed in.
    event.open.demo = true;
    event.women.demo = true;
    const GroupManagementState state;
    const GroupPageView view = groupPageView(event.all(), &event.open, state);
    EXPECT_FALSE(view.addEnabled);
    EXPECT_FALSE(view.renameEnabled(event.women, state));
    EXPECT_FALSE(view.deleteEnabled(event.women));
    // Women is an unpaired individual group, so without the demo marks this same pair would show
    // the move area, as the first case of the move test does.
    EXPECT_FALSE(view.moveAreaShown);
    // A tournament outside an event is no group to rename or delete here.
    EXPECT_FALSE(view.renameOffered(event.other));
}

TEST(GroupManagementState, theEditorAddsOrRenamesAndARenameConflictRenamesFromTheStoredName)
{
    Event event;
    GroupManagementState state;
    // Opening for a rename fills two values with "Women": the editable text and the expected name,
    // which records what the rename starts from. They part as soon as the organizer types.
    state.openRename(event.women);
    EXPECT_TRUE(state.isRenaming());
    EXPECT_EQ(state.nameText(), QStringLiteral("Women"));
    EXPECT_EQ(state.editorLabel(), QStringLiteral("Group name"));
    EXPECT_EQ(state.saveLabel(), QStringLiteral("Save group"));
    // Rename, Cancel, then Add group: an empty field for a new name.
    state.closeEditor();
    state.openAdd(event.open.id);
    // The expected name is what tells a rename from an add. If it outlived the cancelled rename,
    // this add would carry the rename's labels and be taken for one.
    EXPECT_FALSE(state.isRenaming());
    EXPECT_TRUE(state.nameText().isEmpty());
    EXPECT_EQ(state.editorLabel(), QStringLiteral("New group name"));
    EXPECT_EQ(state.saveLabel(), QStringLiteral("Create group"));
    EXPECT_EQ(state.editorTarget(), event.open.id);

    state.openRename(event.women);
    state.setNameText(QStringLiteral("Girls"));
    state.startSave();
    EXPECT_TRUE(state.isBusy());
    // The editor is open with a name typed in, so it is the busy mark that disables saving here;
    // it disables the rename control of the group as well.
    EXPECT_FALSE(groupPageView(event.all(), &event.open, state).saveEnabled);
    EXPECT_FALSE(groupPageView(event.all(), &event.open, state).renameEnabled(event.women, state));
    // The conflict replaces the expected name and leaves the typed text alone. Expected "Women"
    // and typed "Girls" become expected "Ladies" and typed "Girls", so the next save renames
    // Ladies to Girls without retyping.
    state.saveConflicted(QStringLiteral("Ladies"), QStringLiteral("conflict"));
    state.finishOperation();
    EXPECT_TRUE(state.isEditorOpen());
    EXPECT_EQ(state.expectedName(), QStringLiteral("Ladies"));
    EXPECT_EQ(state.nameText(), QStringLiteral("Girls"));
    EXPECT_EQ(state.nameError(), QStringLiteral("conflict"));
    // The retry clears the conflict message at its start, before its own outcome is known.
    state.startSave();
    EXPECT_TRUE(state.nameError().isEmpty());
    state.saveSucceeded();
    state.finishOperation();
    EXPECT_FALSE(state.isEditorOpen());
    EXPECT_TRUE(state.nameText().isEmpty());
}

TEST(GroupManagementState, theMovePanelStartsEmptyAndAFailedMoveKeepsThePlayersStillThere)
{
    Event event;
    GroupManagementState state;
    state.toggleMovePanel();
    state.chooseDestination(event.women.id);
    state.togglePlayer(QStringLiteral("lib-ada"));
    state.togglePlayer(QStringLiteral("lib-bob"));
    // The button needs a chosen destination and a ticked player at once; both are present here,
    // and nothing is running.
    EXPECT_TRUE(groupPageView(event.all(), &event.open, state).moveSelectedEnabled);
    state.startMove();
    // Destination and selection are unchanged, so the button goes off because of the running move
    // alone.
    EXPECT_FALSE(groupPageView(event.all(), &event.open, state).moveSelectedEnabled);
    state.moveFailed(QStringLiteral("refused"), {QStringLiteral("lib-bob"), QStringLiteral("lib-cleo")});
    state.finishOperation();
    // The kept selection is the overlap of {ada, bob} with {bob, cleo}. Ada has left the source
    // group and is dropped; Cleo is in it but was not ticked, so the failure must not tick her.
    EXPECT_EQ(state.selection(), QSet<QString>{QStringLiteral("lib-bob")});
    EXPECT_TRUE(state.isMovePanelOpen());
    EXPECT_TRUE(groupPageView(event.all(), &event.open, state).moveMessageShown);

    // Closed and opened again: nothing ticked, no message.
    state.toggleMovePanel();
    // The first toggle closes the panel and this one opens it again, so the checks below see a
    // reopened panel rather than a closed one.
    state.toggleMovePanel();
    EXPECT_TRUE(state.selection().isEmpty());
    EXPECT_TRUE(state.moveMessage().isEmpty());
    EXPECT_FALSE(groupPageView(event.all(), &event.open, state).moveSelectedEnabled);

    // A chosen destination that stops being one is dropped.
    state.togglePlayer(QStringLiteral("lib-ada"));
    // Pairing a round stops Women from taking moves. The tick on Ada and the new U12 group keep
    // the other conditions met, so the disabled button can be traced to the lost destination
    // rather than to an empty selection or a hidden area.
    event.women.rounds.append(core::Round());
    Tournament third = core::newSiblingGroup(event.open, QStringLiteral("U12"));
    QList<Tournament> all = event.all();
    all.append(third);
    const GroupPageView view = groupPageView(all, &event.open, state);
    EXPECT_TRUE(view.moveAreaShown);
    EXPECT_FALSE(view.chosenDestination.has_value());
    EXPECT_FALSE(view.moveSelectedEnabled);
}

} // namespace
} // namespace bv::screens
