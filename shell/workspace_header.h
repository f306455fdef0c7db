#pragma once

#include "shell/navigation_parts.h"
#include "shell/shell_platform.h"
#include "store/workspace_controller.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace bv::kit {
class GlobalSearchTrigger;
}

namespace bv::shell {

class ElidingLabel;
class FideModeBadge;
class SyncStatusButton;

// The bar above the content ("workspace-header"): the sidebar toggle (wide windows), the brand mark
// (compact ones), the heading with the FIDE badge, the search, the synchronization status, the theme
// switch, the administrator entry and the profile menu.
class WorkspaceHeader final : public QWidget
{
    Q_OBJECT

public:
    // What the header shows.
    struct State
    {
        bool wide = true;
        int width = 0;
        bool sidebarCollapsed = false;
        QString title;
        bool signedIn = false;
        bool showSyncStatus = false;
        bool dark = false;
        bool admin = false;
        std::optional<store::WorkspaceEntry> entry;
        // The settings section is shown with no page above it.
        bool settingsShown = false;
        // One of the selected tournament's own sections is shown.
        bool tournamentSection = false;
    };

    WorkspaceHeader(store::WorkspaceController& controller, const ShellPlatform& platform, QWidget* parent = nullptr);

    void refresh(const State& state);
    // Places a control of the selected tournament before the synchronization status, shown only
    // while one of the tournament's sections is; the header owns it.
    void setTournamentAction(QWidget* action);
    // Opens the profile menu below its button, built for the state last shown.
    void showProfileMenu();

signals:
    void toggleSidebarRequested();
    void searchRequested();
    void syncRequested();
    void themeToggleRequested();
    void adminRequested();
    void accountRequested();
    void settingsRequested();
    void videoTutorialsRequested();
    void helpRequested();
    void feedbackRequested();
    void signOutRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyHeadingFont();
    QToolButton* button(const QString& key, const QString& tooltip);

    IconLookup m_icon;
    State m_state;
    QToolButton* m_toggleSidebar = nullptr;
    QWidget* m_divider = nullptr;
    QLabel* m_brandMark = nullptr;
    ElidingLabel* m_heading = nullptr;
    FideModeBadge* m_fideBadge = nullptr;
    kit::GlobalSearchTrigger* m_searchTrigger = nullptr;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_tournamentAction = nullptr;
    SyncStatusButton* m_syncButton = nullptr;
    QToolButton* m_themeButton = nullptr;
    QToolButton* m_adminButton = nullptr;
    QToolButton* m_accountButton = nullptr;
    QPointer<QMenu> m_profileMenu;
};

} // namespace bv::shell
