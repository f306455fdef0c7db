#pragma once

#include "admin/admin_records.h"
#include "store/task.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace bv::core {
class DelayTimer;
}
namespace bv::platform {
class FileDialogs;
}
namespace bv::store {
class AccountActivityTracker;
}

namespace bv::admin {

// The state of one open administrator dashboard: the accepted page of accounts, the filters that
// ask for it, paging, the selection, the account of the details panel, and the loads that keep it
// current. Loads are numbered: only the latest load's answer, failure and end are applied, and an
// answer is dropped once the dashboard has closed or administrator access is gone. Losing access
// (a 403, a change of account) empties the whole state. Every change emits changed(); the page
// re-reads what it shows then.
class AdminDashboardState final : public QObject
{
    Q_OBJECT

public:
    // The search delay: each change of the search text waits this long for the next one.
    static constexpr std::chrono::milliseconds SearchDelay{350};

    // `searchTimer` is a test seam; by default the delay runs on the event loop.
    explicit AdminDashboardState(store::AccountActivityTracker& tracker,
                                 std::unique_ptr<core::DelayTimer> searchTimer = nullptr,
                                 QObject* parent = nullptr);
    // The dashboard's end: answers still on their way are dropped.
    ~AdminDashboardState() override;

    // Listens to the tracker and, with administrator access, loads the first page.
    void start();

    store::AccountActivityTracker& tracker() const { return m_tracker; }
    bool isAdministrator() const;
    const std::optional<AdminAccountsPage>& accountsPage() const { return m_accountsPage; }
    const std::optional<AdminAccount>& detailsAccount() const { return m_detailsAccount; }
    bool isDetailsPanelOpen() const { return m_detailsPanelOpen; }
    const QSet<QString>& selectedEmails() const { return m_selectedEmails; }
    const QString& searchText() const { return m_searchText; }
    const QString& activityFilter() const { return m_activityFilter; }
    const QString& sortOrder() const { return m_sortOrder; }
    const QString& quickView() const { return m_quickView; }
    qint64 requestedOffset() const { return m_requestedOffset; }
    qint64 shownOffset() const { return m_shownOffset; }
    quint64 requestSerial() const { return m_requestSerial; }
    bool isLoading() const { return m_loading; }
    bool isExporting() const { return m_exporting; }
    bool isSearchPending() const { return m_searchPending; }
    bool filtersExpanded() const { return m_filtersExpanded; }
    const std::optional<QString>& errorText() const { return m_errorText; }

    // No load, export or delayed search is under way: the controls that start work are usable.
    bool isIdle() const { return !m_loading && !m_exporting && !m_searchPending; }
    // Idle and without a failed load: the list's selection controls are usable.
    bool isInteractive() const { return isIdle() && !m_errorText; }
    // A search text (blanks count), an activity filter, a sort or a quick view other than the start.
    bool accountFiltersActive() const;
    bool canGoToPreviousPage() const;
    bool canGoToNextPage() const;
    bool canSelectPage() const { return isInteractive() && m_accountsPage.has_value(); }
    bool canExportPage() const;
    bool canExportSelection() const;

    // Loads the page at requestedOffset (at 0 with resetOffset); without keepSelection the selection
    // is emptied first. Completes when this load's outcome has been applied or dropped.
    QFuture<void> loadAdminAccounts(bool resetOffset = false, bool keepSelection = false);

    // The search field: a change loads after SearchDelay, Enter at once, clearing at once.
    void setSearchText(const QString& text);
    void submitSearch();
    void clearSearch();
    void setActivityFilter(const QString& value);
    void setSortOrder(const QString& value);
    // In one change: the quick view and activity filter given, the sort "active", no search; then a
    // load from the first page.
    void resetAccountFilters(const QString& quickView = QStringLiteral("all"),
                             const QString& activityFilter = QStringLiteral("all"));
    void toggleFiltersExpanded();
    // A tap on a statistics card: the filters reset ("active7" narrows to the last 7 days), and
    // after the current frame scrollToAccountsRequested().
    void selectStatistic(const QString& key);

    void previousPage();
    void nextPage();

    void setAccountSelected(const AdminAccount& account, bool selected);
    // Adds every account of the shown page.
    void selectPage();
    // Empties the selection and, when checked, selects the shown page.
    void selectAll(bool checked);
    void clearSelection();

    // Shows the account in the details panel, which opens after the current frame while access
    // holds. Closing keeps detailsAccount.
    void openAccountDetails(const AdminAccount& account);
    void closeDetailsPanel();

    // The accounts an export writes: the shown page, or only its selected accounts, in page order.
    QList<AdminAccount> exportAccounts(bool selectedOnly) const;
    // Offers those accounts as a CSV file in the save dialog. Does nothing while the dashboard is
    // busy, after a failed load, without a page, without access or without an account to export.
    // A failure (an account property of the wrong type, a file that cannot be written) emits
    // messageRequested("CSV export failed. Try again."); a cancelled dialog ends quietly.
    QFuture<void> exportAccountsCsv(platform::FileDialogs& dialogs, bool selectedOnly = false);
    // Test seam for the export's busy flag (the export sets it itself).
    void setExporting(bool exporting);

signals:
    void changed();
    // The "Registered users" heading should be scrolled into view.
    void scrollToAccountsRequested();
    // A sentence for the snackbar.
    void messageRequested(const QString& text);

private:
    store::Task<void> runAccountsLoad(bool keepSelection, bool retried);
    store::Task<void> runExport(platform::FileDialogs* dialogs, bool selectedOnly);
    bool applies(quint64 serial) const;
    void accept(const AdminAccountsPage& page);
    void onTrackerChanged();
    void scheduleSearch();

    store::AccountActivityTracker& m_tracker;
    std::unique_ptr<core::DelayTimer> m_searchTimer;
    bool m_started = false;

    std::optional<AdminAccountsPage> m_accountsPage;
    std::optional<AdminAccount> m_detailsAccount;
    bool m_detailsPanelOpen = false;
    QSet<QString> m_selectedEmails;
    QString m_searchText;
    QString m_activityFilter = QStringLiteral("all");
    QString m_sortOrder = QStringLiteral("active");
    QString m_quickView = QStringLiteral("all");
    qint64 m_requestedOffset = 0;
    qint64 m_shownOffset = 0;
    quint64 m_requestSerial = 0;
    bool m_loading = false;
    bool m_exporting = false;
    bool m_searchPending = false;
    bool m_filtersExpanded = false;
    std::optional<QString> m_errorText;
};

} // namespace bv::admin
