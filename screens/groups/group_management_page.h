#pragma once

// The "Tournament groups" page ("/tournaments/<event id>/groups"): the groups of the selected
// tournament's event, each with "Open group", "Rename" and "Delete group"; "Add group" and the name
// editor; and, before pairing starts, "Move players" with its panel. It holds only view state
// (GroupManagementState) and redraws from the workspace after every change. Keys: "add-group",
// "group-name", "group-name-error", "save-group-name", "cancel-group-name", "move-players",
// "move-panel", "move-destination", "move-player-list", "move-selected-players", "move-error",
// "group-card-<id>", "open-group-<id>", "rename-group-<id>", "delete-group-<id>".

#include "screens/groups/group_management_state.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
class KitPage;
class LabeledField;
class PaddedCard;
} // namespace bv::kit
namespace bv::shell {
class ShellHost;
}
namespace bv::store {
class WorkspaceController;
}

namespace bv::screens {

class GroupPlayerModel;

class GroupManagementPage final : public QWidget
{
    Q_OBJECT

public:
    using GroupAction = std::function<void(const core::Tournament& group)>;

    GroupManagementPage(store::WorkspaceController& controller,
                        GroupAction openGroup,
                        GroupAction deleteGroup,
                        QWidget* parent = nullptr);
    ~GroupManagementPage() override;

    const GroupManagementState& state() const { return m_state; }

private:
    struct Card
    {
        kit::PaddedCard* card = nullptr;
        QLabel* title = nullptr;
        QWidget* badgesHolder = nullptr;
        QWidget* badges = nullptr;
        QLabel* summary = nullptr;
        QPushButton* open = nullptr;
        QPushButton* rename = nullptr;
        QPushButton* remove = nullptr;
        QString tournamentId;
    };

    void buildNameArea(QVBoxLayout* column);
    void buildMoveArea(QVBoxLayout* column);
    Card& cardAt(int index);
    void refresh();
    void fillCards(const GroupPageView& view);
    void fillMoveArea(const GroupPageView& view);
    void restyle();
    void submitGroupName();
    void moveSelectedPlayers();
    const core::Tournament* listedGroup(const QString& id) const;

    store::WorkspaceController& m_controller;
    GroupAction m_openGroup;
    GroupAction m_deleteGroup;
    GroupManagementState m_state;
    bool m_focusNameOnShow = false;

    QWidget* m_content = nullptr;
    QPushButton* m_add = nullptr;
    kit::PaddedCard* m_editor = nullptr;
    kit::LabeledField* m_nameField = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_nameError = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;

    QWidget* m_moveArea = nullptr;
    QPushButton* m_movePlayers = nullptr;
    kit::PaddedCard* m_movePanel = nullptr;
    QLabel* m_moveSource = nullptr;
    QComboBox* m_destination = nullptr;
    QListView* m_playerList = nullptr;
    GroupPlayerModel* m_players = nullptr;
    QPushButton* m_moveSelected = nullptr;
    kit::ErrorNote* m_moveError = nullptr;
    QList<QString> m_destinationIds;

    QVBoxLayout* m_cardsLayout = nullptr;
    QList<Card> m_cards;
};

// The route page: "Tournament groups" with its back button around the page. Opening a group selects
// it and shows its players; deleting one opens the deletion confirmation.
kit::KitPage* createGroupManagementPage(shell::ShellHost& shell);

} // namespace bv::screens
