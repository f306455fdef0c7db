#pragma once

#include "shell/account/ticker.h"
#include "shell/search/search_index.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/workspace_layout.h"
#include "store/workspace_controller.h"

#include <QFuture>
#include <QHash>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QProgressBar;
class QStackedWidget;

namespace bv::store {
class AccountActivityTracker;
struct AccountProfile;
} // namespace bv::store

namespace bv::shell {

namespace account {
class FeedbackDraftStore;
}
class ActivityWatch;
class CompactTabStrip;
class GroupTabStrip;
class PageStack;
class SearchPaletteHost;
class ShellRefresh;
class Snackbar;
class WorkspaceBottomBar;
class WorkspaceHeader;
class WorkspaceSidebar;

// The content of the main window for the whole run: the header bar, the navigation (a collapsible
// sidebar on wide windows, a bottom bar on narrow ones), a thin busy bar and the content area, a page
// stack whose first page holds the 13 workspace sections. It owns only view state; everything it
// shows is read from the controller and refreshed on every notification. It is the screens' host:
// they open pages through pushPage and report through showMessage.
class WorkspaceShell final
    : public QWidget
    , public ShellHost
{
    Q_OBJECT

public:
    struct Options
    {
        // The hourly refresh timer; tests fire it by hand.
        account::TickerFactory tickers = account::realTickers();
        // Starts the first refresh once the first frame is shown (off in tests that drive it).
        bool refreshAfterFirstFrame = true;
    };

    WorkspaceShell(store::WorkspaceController& controller,
                   ShellScreens screens,
                   ShellPlatform platform,
                   Options options,
                   QWidget* parent = nullptr);
    WorkspaceShell(store::WorkspaceController& controller,
                   ShellScreens screens,
                   ShellPlatform platform,
                   QWidget* parent = nullptr);
    ~WorkspaceShell() override;

    store::WorkspaceController& controller() const override { return m_controller; }
    const ShellPlatform& platform() const override { return m_platform; }
    QWidget* widget() override { return this; }
    store::AccountActivityTracker& activityTracker();
    store::AccountActivityTracker* accountActivity() override { return &activityTracker(); }
    account::FeedbackDraftStore& feedbackDrafts();
    ShellRefresh& refreshSchedule() const { return *m_refresh; }
    // The check of FIDE-linked players the screens installed, told of the first frame and the
    // foreground; none when no check was installed.
    LinkedPlayerChecks* linkedPlayerChecks() const { return m_linkedChecks.get(); }

    // Derived state.
    bool isWide() const;
    int effectiveSection() const;
    bool isTournamentSection() const;
    QString sectionTitle() const;
    std::optional<store::WorkspaceEntry> currentEntry() const;
    std::optional<QString> currentRouteName() const;
    bool showsDarkTheme() const;

    // Navigation.
    // Puts the page on the nested stack under its route path; completes with its result.
    QFuture<QVariant> pushPage(const QString& path, QWidget* page) override;
    // Pushes the registered page of the path, or the empty page naming it.
    QFuture<QVariant> pushRoute(const QString& path) override;
    // Closes the page with a result (pages call it to close themselves).
    void closePage(QWidget* page, const QVariant& result = {}) override;
    // Removes focus, closes every page above the sections and selects the section.
    void selectSection(int index) override;
    void showMessage(const QString& text) override;
    void showMessage(const QString& text, const QString& actionLabel, std::function<void()> action) override;
    QString currentMessage() const;
    // Awaits the action; its failure is shown as a message and goes no further.
    void runReportingErrors(QFuture<void> action) override;

    // The global search.
    bool isSearchOpen() const;
    void openSearch();
    void closeSearch(bool restoreFocus = true);
    void openSearchResult(const QString& key);
    const search::SearchIndex* searchIndex() const;

    // The shell's actions, also handed to screens.
    QFuture<QVariant> openAccountPage(bool returnAfterSignIn = false);
    QFuture<QVariant> openAccount() override { return openAccountPage(); }
    // The deletion page for the loaded profile; completes with true once the account is gone.
    QFuture<bool> openAccountDeletion(const store::AccountProfile& profile);
    void openFeedbackPage();
    void openAppearancePage();
    void openLicenses();
    // Opens the web site's page under "en/" (legal pages: "privacy/", "cookies/", "terms/",
    // "privacy/#rights") in the browser; a failure shows a message.
    void openWebsitePage(const QString& path);
    void openTournamentSettingsPage() override;
    // The import of tournament files (the installed import, or its page).
    void openTournamentImport() override;
    // The groups page of the selected tournament's event ("/tournaments/<event id>/groups").
    void showGroupManagementPage() override;
    void openSelectedTournamentPlayer(std::optional<qint64> pairingNumber = std::nullopt) override;
    void showAccountPage() override { openAccountPage(); }
    std::optional<QString> currentRoute() const override;
    void openHelp();
    void openVideoTutorials();
    void openAdminDashboard();
    void toggleThemeMode();
    void toggleSidebar();
    void signOut();
    void runSyncAndReport();
    void restoreSessionAndSync();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyColours();
    void applyColoursLater();
    void connectNavigation();
    void addKeyboardCommands();
    void toggleSearch();
    void openNewTournament();
    void goBack();
    void refresh();
    void refreshHeader();
    void refreshSidebar();
    void refreshCompactTabs();
    void refreshGroupTabs();
    void refreshSections();
    void refreshLayout();
    QWidget* buildSectionContent(int index);
    QWidget* buildSettingsSection();
    void onControllerChanged();
    void onRouteChanged();
    QIcon icon(const QString& name) const;
    void reportActivity();

    store::WorkspaceController& m_controller;
    ShellScreens m_screens;
    ShellPlatform m_platform;
    Options m_options;
    BuiltSections m_built;

    WorkspaceSidebar* m_sidebar = nullptr;
    QWidget* m_sidebarRule = nullptr;
    WorkspaceHeader* m_header = nullptr;
    CompactTabStrip* m_compactTabs = nullptr;
    GroupTabStrip* m_groupTabs = nullptr;
    QProgressBar* m_busyBar = nullptr;
    QWidget* m_busySpacer = nullptr;
    PageStack* m_pages = nullptr;
    QStackedWidget* m_sections = nullptr;
    QHash<int, QString> m_sectionKeys;
    WorkspaceBottomBar* m_bottomBar = nullptr;
    Snackbar* m_snackbar = nullptr;
    SearchPaletteHost* m_search = nullptr;
    ActivityWatch* m_activityWatch = nullptr;

    std::optional<QString> m_routeName;
    bool m_feedbackOpen = false;
    bool m_accountOpen = false;
    bool m_restoring = false;
    bool m_firstFrameDone = false;
    bool m_coloursPending = false;
    bool m_wideLayout = true;
    std::unique_ptr<store::AccountActivityTracker> m_tracker;
    std::unique_ptr<account::FeedbackDraftStore> m_feedbackDrafts;
    std::unique_ptr<ShellRefresh> m_refresh;
    std::unique_ptr<LinkedPlayerChecks> m_linkedChecks;
};

} // namespace bv::shell
