#pragma once

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace bv::store {
class WorkspaceController;
}

namespace bv::kit {
class ErrorNote;
class SegmentedChoiceList;
} // namespace bv::kit

namespace bv::shell {

// The Settings section: the account and synchronization card with its conflicts, the theme mode
// and the way to the appearance editor, the display settings (text size, reduced motion), and help
// and support. It keeps no state but the failure of the last card action; everything else is read
// from the controller and its session at each refresh.
class SettingsScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> openAccount;
        std::function<void()> openFeedback;
        std::function<void()> openManual;
        std::function<void()> openLicenses;
        std::function<void()> openVideoTutorials;
        std::function<void()> openAppearance;
        // Shows the failure of a theme-mode change as a message.
        std::function<void(QFuture<void>)> reportErrors;
    };

    SettingsScreen(store::WorkspaceController& controller, Actions actions, QWidget* parent = nullptr);

    const std::optional<QString>& cardError() const { return m_cardError; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildSyncCard();
    QWidget* buildAppearanceCard();
    QWidget* buildDisplayCard();
    QWidget* buildHelpCard();
    void refresh();
    void refreshSyncCard();
    void refreshThemeTiles();
    void refreshDisplay();
    void arrange();
    // Clears the card's error, awaits the action and keeps its failure as the card's error.
    void runSyncCardAction(std::function<QFuture<void>()> action);

    store::WorkspaceController& m_controller;
    Actions m_actions;
    std::optional<QString> m_cardError;

    QGridLayout* m_columns = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QWidget* m_syncCard = nullptr;
    QWidget* m_appearanceCard = nullptr;
    QWidget* m_displayCard = nullptr;
    QWidget* m_helpCard = nullptr;
    int m_arranged = -1;
    qreal m_tilesWidth = 400;

    QWidget* m_signedInBlock = nullptr;
    QLabel* m_userName = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusTitle = nullptr;
    QLabel* m_statusDetail = nullptr;
    QLabel* m_pending = nullptr;
    QPushButton* m_syncButton = nullptr;
    QPushButton* m_manageProfile = nullptr;
    QPushButton* m_signIn = nullptr;
    kit::ErrorNote* m_error = nullptr;
    QVBoxLayout* m_conflicts = nullptr;
    QStringList m_shownConflicts;

    QWidget* m_tiles = nullptr;
    QString m_tilesState;

    kit::SegmentedChoiceList* m_textSize = nullptr;
    QCheckBox* m_reduceMotion = nullptr;
    kit::ErrorNote* m_displayError = nullptr;
};

} // namespace bv::shell
