/*
 * Holds what the user is doing on the groups page and derives from it, and from the workspace's
 * tournaments, what the page may show and enable. The name editor and the move panel each go from
 * opening through a start to an outcome, and both starts set the same busy flag, so a running save
 * also blocks a move and the other way round. groupPageView() only reads the state, so it has to
 * be called again after each change.
 */
#include "screens/groups/group_management_state.h"

#include "core/group_changes.h"
#include "core/setup_rules.h"

namespace bv::screens {

// A tournament without an event id has no group name to rely on, so it gets a fixed title.
QString groupCardTitle(const core::Tournament& group)
{
    return group.eventId.isEmpty() ? QStringLiteral("Current playing field") : group.groupName;
}

QString groupCardSummary(const core::Tournament& group)
{
    // Each arg() fills the lowest marker left, so the calls must keep this order: 3 players, no
    // rounds yet and 7 planned give "3 players · Swiss · Dutch · 0/7 rounds · 90+30".
    return QStringLiteral("%1 players · %2 · %3/%4 rounds · %5")
        .arg(group.players.size())
        .arg(core::pairingSystemLabel(group))
        .arg(group.rounds.size())
        .arg(group.plannedRounds)
        .arg(group.timeControl);
}

QString GroupManagementState::editorLabel() const
{
    return isRenaming() ? QStringLiteral("Group name") : QStringLiteral("New group name");
}

QString GroupManagementState::saveLabel() const
{
    return isRenaming() ? QStringLiteral("Save group") : QStringLiteral("Create group");
}

// The new group has no id yet, so the target is the selected group; the missing expected name sets
// this apart from a rename.
void GroupManagementState::openAdd(const QString& selectedId)
{
    m_editorTarget = selectedId;
    m_expectedName.reset();
    m_nameText.clear();
    m_nameError.clear();
}

void GroupManagementState::openRename(const core::Tournament& group)
{
    m_editorTarget = group.id;
    // Keeps the name as it was when editing began, apart from the edited text, so a rename made
    // elsewhere can be noticed.
    m_expectedName = group.groupName;
    m_nameText = group.groupName;
    m_nameError.clear();
}

// Text and error stay behind; both open methods overwrite them.
void GroupManagementState::closeEditor()
{
    m_editorTarget.reset();
    m_expectedName.reset();
}

void GroupManagementState::startSave()
{
    m_busy = true;
    m_nameError.clear();
}

void GroupManagementState::saveSucceeded()
{
    closeEditor();
    m_nameText.clear();
}

void GroupManagementState::saveConflicted(const QString& currentName, const QString& message)
{
    // Expecting the name just reported lets the next save pass: opened on "Women" and refused for
    // "Ladies", it now expects "Ladies". The user's text is kept.
    m_expectedName = currentName;
    m_nameError = message;
}

void GroupManagementState::saveFailed(const QString& message)
{
    m_nameError = message;
}

void GroupManagementState::toggleMovePanel()
{
    m_movePanelOpen = !m_movePanelOpen;
    m_moveMessage.clear();
    m_selection.clear();
}

void GroupManagementState::togglePlayer(const QString& libraryId)
{
    // remove() returns false when the id was not in the set, and only then is it added.
    if (!m_selection.remove(libraryId)) {
        m_selection.insert(libraryId);
    }
}

void GroupManagementState::startMove()
{
    m_busy = true;
    m_moveMessage.clear();
}

void GroupManagementState::moveSucceeded()
{
    m_movePanelOpen = false;
    m_selection.clear();
}

void GroupManagementState::moveFailed(const QString& message, const QSet<QString>& stillInSource)
{
    m_moveMessage = message;
    // Drops ticks of players who have left the group meanwhile: ticked A and B with B and C still
    // there leaves B.
    m_selection.intersect(stillInSource);
}

bool GroupPageView::renameEnabled(const core::Tournament& group, const GroupManagementState& state) const
{
    return !group.demo && !state.isBusy();
}

GroupPageView groupPageView(const QList<core::Tournament>& tournaments,
                            const core::Tournament* selected,
                            const GroupManagementState& state)
{
    GroupPageView view;
    if (!selected) {
        return view;
    }
    view.selected = *selected;
    view.groups = core::eventGroupsSorted(tournaments, *selected);
    for (const core::Tournament& group : std::as_const(view.groups)) {
        if (group.id != selected->id && core::canMoveGroupPlayers(group)) {
            view.destinations.append(group);
            // A remembered destination counts only while it is still eligible; otherwise the
            // choice stays empty and moving is disabled below.
            if (group.id == state.destinationId()) {
                view.chosenDestination = group.id;
            }
        }
    }
    view.addEnabled = !selected->demo;
    view.saveEnabled = !state.isBusy();
    view.moveAreaShown = core::canMoveGroupPlayers(*selected) && !view.destinations.isEmpty();
    view.movePlayersEnabled = !state.isBusy();
    view.moveSelectedEnabled = !state.isBusy() && view.chosenDestination && !state.selection().isEmpty();
    view.moveMessageShown = state.isMovePanelOpen() && !state.moveMessage().isEmpty();
    view.moveSource = QStringLiteral("From ") + selected->groupName + QStringLiteral(" · before pairing only");
    return view;
}

} // namespace bv::screens
