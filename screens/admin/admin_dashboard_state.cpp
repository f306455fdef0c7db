/*
 * Keeps the accounts page in step with the filters, the paging and the access right. Setters
 * change the request fields and go through loadAdminAccounts to runAccountsLoad, which numbers the
 * load, awaits the answer and hands a page that still applies to accept. Loads, the loss of access
 * and the destructor all raise the same serial number, which makes earlier answers stale. Tracker
 * changes have an effect only after start() has connected them. Exports read the accepted page and
 * share the busy checks with the loads.
 */
#include "screens/admin/admin_dashboard_state.h"

#include "admin/accounts_csv.h"
#include "admin/admin_client.h"
#include "core/delay_timer.h"
#include "files/export_saving.h"
#include "platform/file_dialogs.h"
#include "store/account_services.h"
#include "store/service_client.h"

#include <QTimer>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::admin {

// The tracker is held by reference, so it has to outlive this object. A null timer is replaced
// here, which lets the other methods use m_searchTimer without a check.
AdminDashboardState::AdminDashboardState(store::AccountActivityTracker& tracker,
                                         std::unique_ptr<core::DelayTimer> searchTimer,
                                         QObject* parent)
    : QObject(parent)
    , m_tracker(tracker)
    , m_searchTimer(searchTimer ? std::move(searchTimer) : std::make_unique<core::QtDelayTimer>())
{
}

AdminDashboardState::~AdminDashboardState()
{
    ++m_requestSerial;
    m_searchTimer->cancel();
}

void AdminDashboardState::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    connect(&m_tracker, &store::AccountActivityTracker::changed, this, &AdminDashboardState::onTrackerChanged);
    if (isAdministrator()) {
        loadAdminAccounts();
    }
}

bool AdminDashboardState::isAdministrator() const
{
    return m_tracker.isAdmin() && !m_tracker.isDisposed();
}

bool AdminDashboardState::accountFiltersActive() const
{
    return !m_searchText.isEmpty() || m_activityFilter != u"all" || m_sortOrder != u"active" || m_quickView != u"all";
}

bool AdminDashboardState::canGoToPreviousPage() const
{
    return isInteractive() && m_requestedOffset != 0;
}

// Compares the start of the following page with the total: with 60 accounts, offset 25 gives 50 <
// 60 and allows it, while offset 50 gives 75 and does not.
bool AdminDashboardState::canGoToNextPage() const
{
    return isInteractive() && m_accountsPage && m_requestedOffset + AccountsPageSize < m_accountsPage->total;
}

bool AdminDashboardState::canExportPage() const
{
    return isInteractive() && isAdministrator() && m_accountsPage && !m_accountsPage->users.isEmpty();
}

bool AdminDashboardState::canExportSelection() const
{
    return canExportPage() && !exportAccounts(true).isEmpty();
}

QFuture<void> AdminDashboardState::loadAdminAccounts(bool resetOffset, bool keepSelection)
{
    if (resetOffset) {
        m_requestedOffset = 0;
    }
    return runAccountsLoad(keepSelection, false).future();
}

bool AdminDashboardState::applies(quint64 serial) const
{
    return serial == m_requestSerial && isAdministrator();
}

store::Task<void> AdminDashboardState::runAccountsLoad(bool keepSelection, bool retried)
{
    // This load already sends the current search text, so a delayed search still waiting would
    // only ask the same again.
    m_searchTimer->cancel();
    const quint64 serial = ++m_requestSerial;
    m_loading = true;
    m_searchPending = false;
    m_errorText.reset();
    if (!keepSelection) {
        m_selectedEmails.clear();
    }
    emit changed();

    // The text is sent trimmed while m_searchText keeps what was typed, so "zs " asks for "zs".
    auto answer = store::callCatching([&] {
        return fetchAdminAccounts(
            m_tracker, m_activityFilter, m_quickView, m_requestedOffset, m_searchText.trimmed(), m_sortOrder);
    });
    try {
        const AdminAccountsPage page = co_await answer;
        if (applies(serial)) {
            if (page.total == 0) {
                m_requestedOffset = 0;
            }
            if (m_requestedOffset >= 1 && page.users.isEmpty() && page.total >= 1) {
                // The page lies past the end (accounts were deleted meanwhile): ask once for the last
                // page. Only a lower offset is worth asking for; a service that still answers an
                // empty page there would otherwise be asked again and again.
                const qint64 lastPage = (page.total - 1) / AccountsPageSize * AccountsPageSize;
                // With offset 50 and a total of 40, (40 - 1) / 25 * 25 gives 25, which is lower
                // and is asked for. At offset 25 the result is 25 again, and the empty page is
                // accepted.
                if (!retried && lastPage < m_requestedOffset) {
                    m_requestedOffset = lastPage;
                    // The nested load takes a new serial number, so this one is stale from here on
                    // and leaves the loading flag and the final changed() to it. Awaiting it keeps
                    // the caller's future open until the second outcome is settled.
                    auto again = runAccountsLoad(keepSelection, true).future();
                    co_await again;
                    co_return;
                }
            }
            accept(page);
        }
    } catch (...) {
        // The last accepted page stays in place. m_requestedOffset keeps the offset that failed,
        // so a plain reload asks for it again.
        if (applies(serial)) {
            m_errorText = store::userErrorMessage(std::current_exception());
        }
    }
    // Tests the number alone and not applies(), since the latest load must end the busy state even
    // without access. An older load leaves the flag to the newer one.
    if (serial == m_requestSerial) {
        m_loading = false;
        emit changed();
    }
}

void AdminDashboardState::accept(const AdminAccountsPage& page)
{
    m_accountsPage = page;
    m_shownOffset = m_requestedOffset;
    QSet<QString> listed;
    for (const AdminAccount& account : page.users) {
        listed.insert(account.email());
    }
    // Keeps the selection within the listed accounts, so a deleted account cannot stay selected
    // unseen.
    m_selectedEmails.intersect(listed);
    if (m_detailsAccount) {
        const QString email = m_detailsAccount->email();
        // The email identifies the account across loads. The old record is dropped first, so an
        // account missing from the new page leaves no details behind and closes the panel.
        m_detailsAccount.reset();
        for (const AdminAccount& account : page.users) {
            if (account.email() == email) {
                m_detailsAccount = account;
                break;
            }
        }
        if (!m_detailsAccount) {
            m_detailsPanelOpen = false;
        }
    }
}

void AdminDashboardState::onTrackerChanged()
{
    if (!isAdministrator()) {
        // Makes a load on its way stale, so its answer cannot refill the state emptied here. That
        // load then no longer clears m_loading, which is why it is cleared below. A running export
        // clears its own flag when it ends.
        ++m_requestSerial;
        m_searchTimer->cancel();
        m_detailsPanelOpen = false;
        m_accountsPage.reset();
        m_detailsAccount.reset();
        m_selectedEmails.clear();
        m_searchText.clear();
        m_errorText.reset();
        m_searchPending = false;
        m_loading = false;
        emit changed();
        return;
    }
    // A tracker change does not refresh a page already held. After a first load that failed there
    // is no page, so the next change tries again.
    if (!m_accountsPage && !m_loading) {
        loadAdminAccounts();
    }
}

void AdminDashboardState::scheduleSearch()
{
    // Raised at once, so isIdle() turns false and paging and export wait; runAccountsLoad lowers
    // it when the load starts.
    m_searchPending = true;
    m_searchTimer->start(SearchDelay, [this] { loadAdminAccounts(true); });
}

void AdminDashboardState::setSearchText(const QString& text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    scheduleSearch();
    emit changed();
}

void AdminDashboardState::submitSearch()
{
    loadAdminAccounts(true);
}

void AdminDashboardState::clearSearch()
{
    m_searchText.clear();
    loadAdminAccounts(true);
}

void AdminDashboardState::setActivityFilter(const QString& value)
{
    if (value.isEmpty()) {
        return;
    }
    m_activityFilter = value;
    loadAdminAccounts(true);
}

void AdminDashboardState::setSortOrder(const QString& value)
{
    if (value.isEmpty()) {
        return;
    }
    m_sortOrder = value;
    loadAdminAccounts(true);
}

void AdminDashboardState::resetAccountFilters(const QString& quickView, const QString& activityFilter)
{
    m_quickView = quickView;
    m_activityFilter = activityFilter;
    m_sortOrder = QStringLiteral("active");
    m_searchText.clear();
    loadAdminAccounts(true);
}

void AdminDashboardState::toggleFiltersExpanded()
{
    m_filtersExpanded = !m_filtersExpanded;
    emit changed();
}

void AdminDashboardState::selectStatistic(const QString& key)
{
    resetAccountFilters(QStringLiteral("all"), key == u"active7" ? QStringLiteral("7d") : QStringLiteral("all"));
    QTimer::singleShot(0, this, [this] { emit scrollToAccountsRequested(); });
}

void AdminDashboardState::previousPage()
{
    m_requestedOffset = std::max<qint64>(0, m_requestedOffset - AccountsPageSize);
    loadAdminAccounts();
}

void AdminDashboardState::nextPage()
{
    // No upper bound is checked here; an offset past the end is corrected by runAccountsLoad.
    m_requestedOffset += AccountsPageSize;
    loadAdminAccounts();
}

void AdminDashboardState::setAccountSelected(const AdminAccount& account, bool selected)
{
    if (selected) {
        m_selectedEmails.insert(account.email());
    } else {
        m_selectedEmails.remove(account.email());
    }
    emit changed();
}

void AdminDashboardState::selectPage()
{
    if (m_accountsPage) {
        for (const AdminAccount& account : m_accountsPage->users) {
            m_selectedEmails.insert(account.email());
        }
    }
    emit changed();
}

void AdminDashboardState::selectAll(bool checked)
{
    m_selectedEmails.clear();
    if (checked) {
        selectPage();
        return;
    }
    emit changed();
}

void AdminDashboardState::clearSelection()
{
    m_selectedEmails.clear();
    emit changed();
}

void AdminDashboardState::openAccountDetails(const AdminAccount& account)
{
    m_detailsAccount = account;
    emit changed();
    // The account or the access may be gone by the time this runs, for example after a load that
    // no longer lists the account, so both are checked again. With this as context, Qt skips the
    // call once the object is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (isAdministrator() && m_detailsAccount) {
            m_detailsPanelOpen = true;
            emit changed();
        }
    });
}

void AdminDashboardState::closeDetailsPanel()
{
    if (!m_detailsPanelOpen) {
        return;
    }
    m_detailsPanelOpen = false;
    emit changed();
}

QList<AdminAccount> AdminDashboardState::exportAccounts(bool selectedOnly) const
{
    QList<AdminAccount> accounts;
    if (!m_accountsPage) {
        return accounts;
    }
    for (const AdminAccount& account : m_accountsPage->users) {
        if (!selectedOnly || m_selectedEmails.contains(account.email())) {
            accounts.append(account);
        }
    }
    return accounts;
}

QFuture<void> AdminDashboardState::exportAccountsCsv(platform::FileDialogs& dialogs, bool selectedOnly)
{
    return runExport(&dialogs, selectedOnly).future();
}

store::Task<void> AdminDashboardState::runExport(platform::FileDialogs* dialogs, bool selectedOnly)
{
    if (!isIdle() || m_errorText || !m_accountsPage || !isAdministrator()) {
        co_return;
    }
    const QList<AdminAccount> accounts = exportAccounts(selectedOnly);
    if (accounts.isEmpty()) {
        co_return;
    }
    m_exporting = true;
    emit changed();
    try {
        // The name and the text are built before the wait, so a page replaced or emptied while the
        // dialog is open does not change the file.
        const QString name = accountsCsvFileName(m_accountsPage->generatedAt, selectedOnly, m_shownOffset);
        const QString csv = buildAccountsCsv(accounts, m_accountsPage->generatedAt);
        auto saved = files::saveExportFile(*dialogs,
                                           name,
                                           csv,
                                           files::ExportEncoding::utf8WithByteOrderMark,
                                           QStringLiteral("CSV files (*.csv)"),
                                           selectedOnly ? QStringLiteral("Export selected users")
                                                        : QStringLiteral("Export this page of users"));
        co_await saved;
    } catch (...) {
        if (isAdministrator()) {
            emit messageRequested(QStringLiteral("CSV export failed. Try again."));
        }
    }
    m_exporting = false;
    emit changed();
}

void AdminDashboardState::setExporting(bool exporting)
{
    m_exporting = exporting;
    emit changed();
}

} // namespace bv::admin
