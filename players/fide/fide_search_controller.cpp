/*
 * Turns the user's actions, and changes of account or downloaded list, into directory searches and
 * keeps the page, offset, error and loading flag that the view reads. Each search goes through
 * runFideSearch, which numbers it with m_requestCounter; its answer is applied only while that
 * number is the latest and the panel is shown. Edits pass through debounceFideSearch, which clears
 * the page, makes a running answer outdated and starts the timer. Handlers that should not wait
 * call runFideSearch right after it, which cancels that timer again.
 */
#include "players/fide/fide_search_controller.h"

#include "players/fide/fide_directory_client.h"
#include "players/fide/offline_fide_list_controller.h"
#include "store/account_session.h"
#include "store/service_client.h"

#include <QFutureWatcher>
#include <QLocale>

#include <utility>

namespace bv::players::fide {

namespace {

// The locale is fixed, so 1234567 reads "1,234,567" whatever the machine's settings are.
QString grouped(qint64 number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

} // namespace

QString fideListStatusLine(const FideListStatus& status, const core::UtcTime& now)
{
    // Without players there is no source or age worth showing, so this sentence replaces the whole
    // line, stale note included.
    if (status.playerCount <= 0) {
        return QStringLiteral("The first FIDE synchronization has not completed yet. Try again later.");
    }
    QString line = grouped(status.playerCount) + QStringLiteral(" FIDE players · ") + fideListSourceText(status);
    if (status.offline) {
        line += QStringLiteral(" · Local copy");
    }
    if (isFideListStale(status, now)) {
        line += QStringLiteral(" · Update delayed; showing the last available list.");
    }
    return line;
}

// Sends nothing yet; listening and searching begin with show(). The client is held by reference
// and must outlive the controller's use of it. Without a timer argument a QtSearchTimer is made.
FideSearchController::FideSearchController(FideDirectoryClient& client,
                                           QString initialQuery,
                                           QSet<QString> savedFideIds,
                                           std::unique_ptr<SearchTimer> timer,
                                           QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_timer(timer ? std::move(timer) : std::make_unique<QtSearchTimer>())
    , m_query(initialQuery.left(MaximumQueryLength))
    , m_saved(std::move(savedFideIds))
{
}

FideSearchController::~FideSearchController()
{
    hide();
}

void FideSearchController::show()
{
    if (m_shown) {
        return;
    }
    m_shown = true;
    // Both values are taken before connecting, so the handlers compare later signals with the
    // state in which the first search starts.
    m_sessionGeneration = m_client.session().sessionGeneration();
    m_listKey = m_client.offlineList().activeListKey();
    m_sessionConnection = connect(&m_client.session(), &store::AccountSession::changed, this, &FideSearchController::onSessionChanged);
    m_offlineConnection
        = connect(&m_client.offlineList(), &OfflineFideListController::changed, this, &FideSearchController::onOfflineListChanged);
    m_client.offlineList().refreshFideListStatus();
    runFideSearch(0);
}

void FideSearchController::hide()
{
    if (!m_shown) {
        return;
    }
    // A running request is not cancelled; its answer finds m_shown false and is dropped. If the
    // panel is shown again first, the new search has raised the counter, so the old answer is
    // still dropped.
    m_shown = false;
    disconnect(m_sessionConnection);
    disconnect(m_offlineConnection);
    m_timer->cancel();
}

void FideSearchController::runFideSearch(std::optional<int> offset)
{
    // A search still waiting for the typing pause would otherwise follow this one as a second
    // request.
    m_timer->cancel();
    // Kept apart from m_offset until the answer arrives, so m_offset goes on describing the page
    // that is still shown while loading.
    const int at = offset.value_or(m_offset);
    const int request = ++m_requestCounter;
    m_loading = true;
    m_error.reset();
    m_failedOffset.reset();
    emit changed();

    auto* watcher = new QFutureWatcher<FideSearchPage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request, at] {
        watcher->deleteLater();
        // Only the latest request of a shown panel may change what it shows.
        if (!m_shown || request != m_requestCounter) {
            return;
        }
        QFuture<FideSearchPage> answer = watcher->future();
        try {
            // Rethrows an exception stored in the future, which leads a failed request to the
            // catch block below.
            answer.waitForFinished();
            // A cancelled future finishes without a result, and result() must not be called on it.
            if (answer.resultCount() == 0) {
                throw core::Error(QStringLiteral("The operation was cancelled."));
            }
            m_page = answer.result();
            // Set after result() has succeeded, so page and offset change together or not at all.
            m_offset = at;
        } catch (...) {
            m_error = store::userErrorMessage(std::current_exception());
            // If "Next" fails at offset 100, m_offset stays 100 and this becomes 150, which
            // onRetry() then asks for.
            m_failedOffset = at;
        }
        m_loading = false;
        emit changed();
    });
    // Set after the connection is made, so that the finished signal of a future that is already
    // done is not missed.
    watcher->setFuture(m_client.searchFidePlayers(m_query, m_descending, m_federation, at, m_sort));
}

void FideSearchController::debounceFideSearch()
{
    m_timer->cancel();
    ++m_requestCounter; // an answer still on its way is now dropped
    m_offset = 0;
    m_page.reset();
    m_error.reset();
    // The dropped answer returns before it clears the flag, so it has to be cleared here.
    m_loading = false;
    emit changed();
    m_timer->start(Debounce, [this] { runFideSearch(); });
}

void FideSearchController::onQueryTextChanged(const QString& text)
{
    m_query = text.left(MaximumQueryLength);
    debounceFideSearch();
}

// Uses the current offset: 0 after an edit, but the shown page's offset when the text was not
// touched.
void FideSearchController::onQuerySubmitted()
{
    runFideSearch();
}

void FideSearchController::onClearText()
{
    m_query.clear();
    debounceFideSearch();
}

void FideSearchController::onClearFilters()
{
    m_query.clear();
    m_federation.clear();
    ++m_pickerGeneration;
    debounceFideSearch();
    // Must come second: it cancels the timer just started and sends one request at once. In the
    // reverse order the debounce would drop that request's answer and search again after the
    // pause.
    runFideSearch();
}

void FideSearchController::onFederationChosen(const QString& code)
{
    m_federation = code;
    debounceFideSearch();
}

void FideSearchController::onSortChosen(core::PlayerLibrarySort sort)
{
    m_sort = sort;
    // Sorting by a rating category starts with the highest, other sorts ascending; a direction
    // toggled earlier is lost.
    m_descending = core::playerLibrarySortCategory(sort).has_value();
    debounceFideSearch();
    runFideSearch();
}

void FideSearchController::onDirectionToggled()
{
    m_descending = !m_descending;
    debounceFideSearch();
    runFideSearch();
}

// m_offset moves only with an answer, so two quick calls from offset 0 both ask for 50 and no page
// is skipped.
void FideSearchController::onNextPage()
{
    runFideSearch(m_offset + PageSize);
}

void FideSearchController::onPreviousPage()
{
    runFideSearch(std::max(0, m_offset - PageSize));
}

void FideSearchController::onRetry()
{
    runFideSearch(m_failedOffset.value_or(m_offset));
}

void FideSearchController::onSessionChanged()
{
    const qint64 generation = m_client.session().sessionGeneration();
    // The session also signals changes that keep the same generation; those must not restart the
    // search.
    if (!m_shown || generation == m_sessionGeneration) {
        return;
    }
    // Another account: what was shown belongs to the previous one.
    m_sessionGeneration = generation;
    ++m_requestCounter;
    // runFideSearch leaves the page in place while loading, so without this the previous account's
    // rows would stay visible.
    m_page.reset();
    m_offset = 0;
    m_loading = false;
    m_error.reset();
    runFideSearch(0);
}

void FideSearchController::onOfflineListChanged()
{
    const std::optional<QString> key = m_client.offlineList().activeListKey();
    // Signals that leave the active list the same are ignored. When it did change, the old rows
    // stay until the new answer arrives.
    if (!m_shown || key == m_listKey) {
        return;
    }
    m_listKey = key;
    runFideSearch(0);
}

void FideSearchController::setSavedFideIds(QSet<QString> ids)
{
    m_saved = std::move(ids);
    emit changed();
}

bool FideSearchController::isFiltered() const
{
    return !m_query.isEmpty() || !m_federation.isEmpty();
}

QString FideSearchController::showingText() const
{
    if (!m_page || m_page->players.isEmpty()) {
        return {};
    }
    // Offsets count from 0 and the text from 1: offset 100 with 20 rows gives "Showing 101–120".
    QString text = QStringLiteral("Showing ") + grouped(m_offset + 1) + QStringLiteral("–")
                   + grouped(m_offset + m_page->players.size());
    if (isFiltered()) {
        text += QStringLiteral(" · Filtered results");
    }
    return text;
}

bool FideSearchController::isPreviousEnabled() const
{
    return !m_loading && m_offset > 0;
}

bool FideSearchController::isNextEnabled() const
{
    return !m_loading && m_page && m_page->hasMore;
}

bool FideSearchController::isPagingVisible() const
{
    // The last page has nothing after it, but the way back must stay visible there.
    return m_offset > 0 || (m_page && m_page->hasMore);
}

QString FideSearchController::pageText() const
{
    return QStringLiteral("Page ") + QString::number(m_offset / PageSize + 1);
}

std::optional<FideSearchEmptyState> FideSearchController::emptyState() const
{
    // Nothing is claimed before an answer or during a search. A list without players is explained
    // by the status line instead.
    if (!m_page || m_loading || !m_page->players.isEmpty() || m_page->status.playerCount <= 0) {
        return std::nullopt;
    }
    FideSearchEmptyState state;
    state.title = QStringLiteral("No matching FIDE players");
    state.text = m_query.trimmed().size() == 1 ? QStringLiteral("Enter at least two characters or a FIDE ID.")
                                               : QStringLiteral("Try another name or remove the federation filter.");
    return state;
}

QString FideSearchController::sourceText() const
{
    return m_page ? fideListSourceText(m_page->status) : QStringLiteral("Public FIDE records");
}

// The clock is read on each call, so the stale note can appear while the same page stays shown.
QString FideSearchController::statusLineText() const
{
    return m_page ? fideListStatusLine(m_page->status, m_client.clock().now()) : QString();
}

} // namespace bv::players::fide
