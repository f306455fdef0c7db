/*
 * Keeps a copy of the whole FIDE list in local storage and replaces it when the service announces
 * another generation. The active entry names the list in use, the pending entry the one being
 * copied, and m_service the last announcement. Refreshing, downloading and removing first wait for
 * ready(), which loads the stored state once. A download copies page by page, activates the copy
 * only when it is complete and deletes the previous list last. Progress and failures are kept in
 * members, and changed() tells listeners to read them again.
 */
#include "players/fide/offline_fide_list_controller.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "core/shared_future.h"
#include "players/fide/offline_fide_storage.h"

#include <QLoggingCategory>

#include <exception>

namespace bv::players::fide {

Q_DECLARE_LOGGING_CATEGORY(lcOfflineFide)

using core::Json;

namespace {

const QString FirstSynchronizationPending = QStringLiteral("The first FIDE synchronization has not completed yet.");
const QString InvalidPage = QStringLiteral("Invalid FIDE download page.");

// Gives nothing for a missing or malformed entry, so callers need no tests of their own. The text
// itself is not checked here; that is the task of checkOfflineGeneration().
std::optional<QString> generationOf(const std::optional<Json>& entry)
{
    if (!entry || !entry->is_object() || !entry->contains("generation") || !(*entry)["generation"].is_string()) {
        return std::nullopt;
    }
    return core::toQString((*entry)["generation"].get<std::string>());
}

// An absent, misshapen or non-integer count reads as 0, which downloadSteps() refuses as a list
// that is not ready.
qint64 playerCountOf(const Json& entry)
{
    if (!entry.contains("status") || !entry["status"].is_object()) {
        return 0;
    }
    const Json& status = entry["status"];
    return status.contains("playerCount") && status["playerCount"].is_number_integer()
               ? status["playerCount"].get<qint64>()
               : 0;
}

// A cursor goes back to the service in a query and into the progress record: it must be plain text.
bool isAcceptableCursor(const QString& cursor)
{
    // An empty cursor stands for the beginning of the list, so it cannot also name a position to
    // go on from.
    if (cursor.isEmpty() || cursor.size() > MaximumCursorLength) {
        return false;
    }
    for (const QChar c : cursor) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

struct DownloadPage
{
    QList<Json> players;
    // Empty on the last page: copyGeneration() takes its absence as the end of the list.
    std::optional<QString> nextCursor;
};

// Throws before anything of the page is stored, so a bad page leaves the copy at the last good one
// and a later download goes on from there.
DownloadPage readDownloadPage(const Json& page, const QString& generation, const QString& cursorSent)
{
    if (!page.contains("generation") || !page["generation"].is_string()
        || core::toQString(page["generation"].get<std::string>()) != generation) {
        throw core::FormatError(QStringLiteral("The FIDE list changed. Try again."));
    }
    // An empty page is refused as well, even at the end of the list: a page that is stored has at
    // least one player.
    if (!page.contains("players") || !page["players"].is_array() || page["players"].empty()) {
        throw core::FormatError(InvalidPage);
    }
    DownloadPage read;
    read.players.reserve(static_cast<qsizetype>(page["players"].size()));
    for (const Json& player : page["players"]) {
        if (!player.is_object()) {
            throw core::FormatError(InvalidPage);
        }
        read.players.append(player);
    }
    if (page.contains("nextCursor") && !page["nextCursor"].is_null()) {
        if (!page["nextCursor"].is_string()) {
            throw core::FormatError(InvalidPage);
        }
        // The order is that of text, not of numbers: "0000000149" comes after "0000000099", but
        // "149" would be refused after "99". The first page is asked for with an empty cursor,
        // which any acceptable cursor follows.
        const QString next = core::toQString(page["nextCursor"].get<std::string>());
        // A cursor that does not move forward would fetch the same pages for ever.
        if (!isAcceptableCursor(next) || !(next > cursorSent)) {
            throw core::FormatError(InvalidPage);
        }
        read.nextCursor = next;
    }
    return read;
}

} // namespace

OfflineFideListController::OfflineFideListController(OfflineFideStorage& storage, FideFetch fetch, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_fetch(std::move(fetch))
{
}

OfflineFideListController::~OfflineFideListController() = default;

QFuture<void> OfflineFideListController::ready()
{
    // The load happens once for the lifetime of the controller; later callers share its result. It
    // is not repeated after a failure, which shows in the error text and not in the future.
    if (!m_load) {
        m_load = loadSteps().future();
    }
    return core::shareFuture(this, *m_load);
}

store::Task<void> OfflineFideListController::loadSteps()
{
    try {
        QFuture<std::optional<Json>> readingActive = m_storage.readActiveEntry();
        std::optional<Json> active = co_await readingActive;
        if (active) {
            checkOfflineGeneration(generationOf(active).value_or(QString()));
        }
        QFuture<std::optional<Json>> readingPending = m_storage.readPendingEntry();
        std::optional<Json> pending = co_await readingPending;
        qint64 downloaded = 0;
        qint64 players = 0;
        if (pending) {
            const QString generation = generationOf(pending).value_or(QString());
            QFuture<std::optional<OfflineListProgress>> readingProgress = m_storage.readProgress(generation);
            const std::optional<OfflineListProgress> progress = co_await readingProgress;
            downloaded = progress ? progress->count : 0;
            players = playerCountOf(*pending);
        }
        // The members are set together after the last read, so a failure on the way does not leave
        // an active entry beside a half-read pending one.
        m_active = std::move(active);
        m_pending = std::move(pending);
        m_downloaded = downloaded;
        m_playerCount = players;
    } catch (const std::exception& error) {
        qCWarning(lcOfflineFide) << "load" << error.what();
        m_error = QString::fromUtf8(StorageUnavailableMessage);
    }
    // Set after a failure too: loading is over either way, and listeners have to learn of the
    // error.
    m_loaded = true;
    emit changed();
}

QFuture<void> OfflineFideListController::refreshFideListStatus()
{
    return refreshSteps();
}

store::Task<void> OfflineFideListController::refreshSteps()
{
    QFuture<void> loading = ready();
    co_await loading;
    try {
        QFuture<std::optional<Json>> reading = m_storage.readActiveEntry();
        // Read again from storage, not taken from the load. If that fails, the function ends
        // without a notification and all members keep their values.
        m_active = co_await reading;
    } catch (const std::exception&) {
        co_return;
    }
    try {
        QFuture<Json> fetching = m_fetch(QStringLiteral("fide/offline"), {});
        m_service = co_await fetching;
    } catch (const std::exception&) {
        // Without an answer the dialog keeps what it knew.
    }
    emit changed();
}

QFuture<void> OfflineFideListController::downloadOfflineFideList()
{
    // The future returned here is already finished and says nothing about the download that is
    // running. The flag is set before the coroutine starts, so a second call cannot slip in during
    // its first wait.
    if (m_running) {
        return QtFuture::makeReadyFuture();
    }
    m_running = true;
    // A pause belongs to one download; without this reset the next one would stop before its first
    // page.
    m_pauseRequested = false;
    m_error.reset();
    emit changed();
    return downloadSteps();
}

void OfflineFideListController::pause()
{
    // Only leaves a request, which copyGeneration() reads between pages. Until the page in flight
    // is stored the download still counts as running, and a new call to start one does nothing.
    m_pauseRequested = true;
}

store::Task<void> OfflineFideListController::downloadSteps()
{
    try {
        QFuture<void> loading = ready();
        co_await loading;
        // Cleared a second time because ready() may have just set the error of a failed load,
        // which must not stand beside a running download.
        m_error.reset();

        QFuture<Json> fetching = m_fetch(QStringLiteral("fide/offline"), {});
        const Json answer = co_await fetching;
        const std::optional<QString> generation = generationOf(answer);
        const qint64 players = playerCountOf(answer);
        if (!generation || generation->isEmpty() || players < 1) {
            throw core::StateError(FirstSynchronizationPending);
        }
        if (players > MaximumOfflinePlayerCount) {
            throw core::StateError(QStringLiteral("The service announces an implausible FIDE list."));
        }
        // The generation names a file and a request path: nothing uses it before this check.
        checkOfflineGeneration(*generation);
        m_service = answer;
        m_playerCount = players;
        emit changed();

        // The announced list is already the one in use: no pages are fetched, and the entry is
        // activated again with the fresh announcement and the current time.
        if (generationOf(m_active) == generation) {
            QFuture<void> activating = m_storage.activate(answer, m_clock->now().toText());
            co_await activating;
            QFuture<std::optional<Json>> reading = m_storage.readActiveEntry();
            m_active = co_await reading;
        } else {
            QFuture<void> copying = copyGeneration(*generation, answer);
            co_await copying;
        }
    } catch (const std::exception& error) {
        // Every failure caught here ends in the same message. The stored pages are not deleted on
        // this path, so calling the download again continues an unfinished copy.
        qCWarning(lcOfflineFide) << "download" << error.what();
        m_error = QString::fromUtf8(DownloadPausedMessage);
    }
    // Reached after success, pause and failure alike. If the flag stayed set, neither a download
    // nor a removal could be started again.
    m_running = false;
    emit changed();
}

// Both parameters are taken by value, so the coroutine owns them across its waits.
store::Task<void> OfflineFideListController::copyGeneration(QString generation, Json answer)
{
    // One unfinished copy is kept at a time. A pending list of another generation is given up,
    // because its pages cannot be continued with those of the new one.
    const std::optional<QString> stale = generationOf(m_pending);
    if (stale && *stale != generation) {
        QFuture<void> deleting = m_storage.deleteGeneration(*stale);
        co_await deleting;
    }
    m_pending = answer;
    // Saved before the first page is fetched: after a restart loadSteps() needs this entry to know
    // whose progress to read.
    QFuture<void> saving = m_storage.savePendingEntry(answer);
    co_await saving;

    QFuture<std::optional<OfflineListProgress>> reading = m_storage.readProgress(generation);
    const std::optional<OfflineListProgress> progress = co_await reading;
    // An interrupted copy goes on after its stored pages: with 100 players stored, the count
    // starts at 100 and the cursor behind them. If the last page was stored but the list not
    // activated, complete is already true and the loop is skipped.
    m_downloaded = progress ? progress->count : 0;
    QString cursor = progress ? progress->cursor.value_or(QString()) : QString();
    bool complete = progress && progress->complete;
    emit changed();

    const QString path = QStringLiteral("fide/offline/") + generation;
    const auto fetchAfter = [this, path](const QString& after) {
        return m_fetch(path, {{QStringLiteral("after"), after}});
    };
    // The next page is asked for while the current one is stored: the two take about as long.
    std::optional<QFuture<Json>> next;
    while (!complete) {
        // A pause ends the download after the page in flight; the pending entry and the stored pages
        // stay for the resume.
        if (m_pauseRequested && !next) {
            co_return;
        }
        QFuture<Json> fetching = next ? *next : fetchAfter(cursor);
        next.reset();
        const Json page = co_await fetching;
        // The cursor still holds the value sent for this page, even if the page was requested
        // ahead, because it moves on only after the write. The check for forward movement depends
        // on that.
        DownloadPage read = readDownloadPage(page, generation, cursor);
        const qsizetype count = read.players.size();
        // A service whose pages never end, or whose records are huge, would fill the disk: no page
        // is stored past the announced count (a longer copy can never be activated anyway) or past
        // the byte budget, and the previous list stays in use.
        qint64 bytes = 0;
        for (const Json& player : read.players) {
            bytes += static_cast<qint64>(player.dump().size());
        }
        // With 300 players announced and 250 stored, a page of 50 still fits and one of 51 is
        // refused. The byte limit applies to the average of the page, so a single long record can
        // be balanced by short ones.
        if (m_downloaded + count > m_playerCount || bytes > count * MaximumAverageRecordBytes) {
            throw core::StateError(QStringLiteral("The FIDE download holds more than the service announced."));
        }
        // The players are moved away here, which is why their number was taken before.
        QFuture<void> writing = m_storage.writePage(generation, std::move(read.players), cursor, read.nextCursor);
        if (read.nextCursor && !m_pauseRequested) {
            next = fetchAfter(*read.nextCursor);
        }
        // The count and the cursor advance only after the write has succeeded, so the progress
        // shown covers stored players only, not those of the page requested ahead.
        co_await writing;
        m_downloaded += count;
        cursor = read.nextCursor.value_or(QString());
        complete = !read.nextCursor;
        emit changed();
    }

    // Remembered before the activation, since m_active is overwritten below. The old list is
    // deleted as the last step: if the activation fails, it is still there and still in use.
    const std::optional<QString> previous = generationOf(m_active);
    QFuture<void> activating = m_storage.activate(answer, m_clock->now().toText());
    co_await activating;
    QFuture<std::optional<Json>> readingActive = m_storage.readActiveEntry();
    m_active = co_await readingActive;
    m_pending.reset();
    emit changed();
    if (previous && *previous != generation) {
        QFuture<void> deleting = m_storage.deleteGeneration(*previous);
        co_await deleting;
    }
}

QFuture<void> OfflineFideListController::removeOfflineFideList()
{
    // A removal during a download is not queued: the caller gets a finished future and nothing is
    // removed.
    if (m_running) {
        return QtFuture::makeReadyFuture();
    }
    return removeSteps();
}

store::Task<void> OfflineFideListController::removeSteps()
{
    QFuture<void> loading = ready();
    co_await loading;
    // The storage is cleared first and the members after it. Nothing is caught here, so if a step
    // fails the members keep their values and no change is announced.
    QFuture<void> removing = m_storage.removeActive();
    co_await removing;
    if (const std::optional<QString> pending = generationOf(m_pending)) {
        QFuture<void> deleting = m_storage.deleteGeneration(*pending);
        co_await deleting;
    }
    QFuture<void> saving = m_storage.savePendingEntry(std::nullopt);
    co_await saving;
    m_active.reset();
    m_pending.reset();
    m_downloaded = 0;
    m_playerCount = 0;
    m_error.reset();
    emit changed();
}

// Newer means different: with "2025-03" active and "2025-04" announced the answer is true, and the
// order of the two is not compared. As long as either is unknown it is false.
bool OfflineFideListController::isNewerListAvailable() const
{
    const std::optional<QString> service = generationOf(m_service);
    const std::optional<QString> active = generationOf(m_active);
    return service && active && *service != *active;
}

// Combines the generation with the time of the download, so the same generation downloaded again
// gets another key. Without a stored time the key ends with the colon, as in "2025-03:".
std::optional<QString> OfflineFideListController::activeListKey() const
{
    const std::optional<QString> generation = generationOf(m_active);
    if (!generation) {
        return std::nullopt;
    }
    QString downloadedAt;
    if (m_active->contains("downloadedAt") && (*m_active)["downloadedAt"].is_string()) {
        downloadedAt = core::toQString((*m_active)["downloadedAt"].get<std::string>());
    }
    return *generation + u':' + downloadedAt;
}

std::optional<FideListStatus> OfflineFideListController::activeStatus() const
{
    if (!m_active) {
        return std::nullopt;
    }
    // An entry that cannot be read as a status counts as no status, so callers need not handle an
    // error.
    try {
        return FideListStatus::fromJson(offlineResultStatus(*m_active));
    } catch (const core::Error&) {
        return std::nullopt;
    }
}

std::optional<QString> OfflineFideListController::activeGeneration() const
{
    const std::optional<QString> generation = generationOf(m_active);
    if (!generation) {
        return std::nullopt;
    }
    // The name is checked again because refreshSteps() takes the entry from storage without doing
    // so. A refused name is reported as no active list.
    try {
        checkOfflineGeneration(*generation);
    } catch (const core::Error&) {
        return std::nullopt;
    }
    return generation;
}

} // namespace bv::players::fide
