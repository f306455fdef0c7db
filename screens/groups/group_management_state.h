#pragma once

// The rules of the "Tournament groups" page as plain code: its view state and how the organizer's
// steps change it (the name editor for adding and renaming, the move panel and its selection, the
// busy mark of a running operation), and what the page shows for the workspace as it stands (the
// groups in order, the move destinations, which controls are offered and enabled). The page only
// paints what these give.

#include "core/tournament.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::screens {

// "Current playing field" for a tournament without an event, else its group name.
QString groupCardTitle(const core::Tournament& group);
// "12 players · Swiss · Dutch · 3/9 rounds · 90+30".
QString groupCardSummary(const core::Tournament& group);

class GroupManagementState
{
public:
    // The name editor.
    bool isEditorOpen() const { return m_editorTarget.has_value(); }
    // Renaming a group (an expected name is known), rather than adding one.
    bool isRenaming() const { return m_expectedName.has_value(); }
    const std::optional<QString>& editorTarget() const { return m_editorTarget; }
    const std::optional<QString>& expectedName() const { return m_expectedName; }
    const QString& nameText() const { return m_nameText; }
    const QString& nameError() const { return m_nameError; }
    // "New group name" or "Group name".
    QString editorLabel() const;
    // "Create group" or "Save group".
    QString saveLabel() const;

    // "Add group": a new group made from the selected tournament.
    void openAdd(const QString& selectedId);
    // "Rename": the group's name is the field's text and the name the rename starts from.
    void openRename(const core::Tournament& group);
    // "Cancel" and a save that succeeded close the editor.
    void closeEditor();
    void setNameText(const QString& text) { m_nameText = text; }

    bool isBusy() const { return m_busy; }
    // A name save starts: the page is busy and the last error goes.
    void startSave();
    // The save succeeded: the editor closes with an empty field.
    void saveSucceeded();
    // Another rename came first: the next save renames from the stored name to the typed one.
    void saveConflicted(const QString& currentName, const QString& message);
    void saveFailed(const QString& message);
    // Every operation ends here, whatever its outcome.
    void finishOperation() { m_busy = false; }

    bool isMovePanelOpen() const { return m_movePanelOpen; }
    const QString& destinationId() const { return m_destinationId; }
    const QString& moveMessage() const { return m_moveMessage; }
    const QSet<QString>& selection() const { return m_selection; }
    // "Move players" opens the panel when closed and closes it when open, both with an empty
    // selection and no message.
    void toggleMovePanel();
    void chooseDestination(const QString& tournamentId) { m_destinationId = tournamentId; }
    void togglePlayer(const QString& libraryId);
    // "Move selected players" starts: busy, and the last message goes.
    void startMove();
    void moveSucceeded();
    // The refusal's text stays under the panel; of the selection only the players still in the
    // source group stay ticked.
    void moveFailed(const QString& message, const QSet<QString>& stillInSource);

private:
    QString m_nameText;
    std::optional<QString> m_editorTarget;
    std::optional<QString> m_expectedName;
    QString m_nameError;
    bool m_busy = false;
    bool m_movePanelOpen = false;
    QString m_destinationId;
    QString m_moveMessage;
    QSet<QString> m_selection;
};

// What the page shows for the workspace's tournaments and its view state.
struct GroupPageView
{
    // None: the page shows nothing.
    std::optional<core::Tournament> selected;
    // The event's groups, in the one order of an event's groups.
    QList<core::Tournament> groups;
    // The groups other than the selected one that players may move into.
    QList<core::Tournament> destinations;
    // The destination chosen in the panel, while it still is one.
    std::optional<QString> chosenDestination;
    // "Add group" while the editor is closed: enabled unless the selected tournament is a demo.
    bool addEnabled = false;
    bool saveEnabled = false;
    // The move area: the selected group takes moves and has a destination.
    bool moveAreaShown = false;
    bool movePlayersEnabled = false;
    bool moveSelectedEnabled = false;
    bool moveMessageShown = false;
    // "From Open · before pairing only".
    QString moveSource;

    // Per group, in the order of groups.
    bool renameOffered(const core::Tournament& group) const { return !group.eventId.isEmpty(); }
    bool renameEnabled(const core::Tournament& group, const GroupManagementState& state) const;
    bool deleteEnabled(const core::Tournament& group) const { return !group.demo; }
};

GroupPageView groupPageView(const QList<core::Tournament>& tournaments,
                            const core::Tournament* selected,
                            const GroupManagementState& state);

} // namespace bv::screens
