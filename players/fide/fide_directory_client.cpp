/*
 * Looks up and searches FIDE players, from the downloaded list when one is active and otherwise
 * from the service. A lookup tries the list, then joins a running request for the same ID or
 * starts one, which first consults a cache entry stamped with its UTC day. If the service fails,
 * the list and then an older cache entry stand in, except when the service says the player does
 * not exist. A search uses either the list or the service, without falling back from one to the
 * other.
 */
#include "players/fide/fide_directory_client.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "core/player_identity.h"
#include "core/shared_future.h"
#include "players/fide/offline_fide_list_controller.h"
#include "players/fide/offline_fide_search.h"
#include "players/fide/offline_fide_storage.h"
#include "store/account_session.h"
#include "store/service_storage.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QFileInfo>
#include <QPointer>

#include <exception>

namespace bv::players::fide {

using core::Json;

namespace {

constexpr int PageSize = 50;
constexpr int MaximumOffset = 10000;

} // namespace

QString fideProfileCacheKey(const QString& fideId)
{
    return QStringLiteral("fide-profile:") + fideId;
}

FideDirectoryClient::FideDirectoryClient(store::AccountSession& session, const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_storage(std::make_unique<OfflineFideStorage>(dataFolder))
{
    // The callback goes through the member function, so the controller's requests use this
    // client's session and its time limit as it stands at each call.
    m_offline = std::make_unique<OfflineFideListController>(
        *m_storage, [this](const QString& path, const FideQuery& query) { return fetchFideJson(path, query); });
}

FideDirectoryClient::~FideDirectoryClient()
{
    // The controller's coroutines refer to the storage: it goes first.
    m_offline.reset();
    m_storage.reset();
}

// Keeps the address, so the clock must outlive this client. The controller gets the same one, so
// both agree on the time.
void FideDirectoryClient::setClock(const core::Clock& clock)
{
    m_clock = &clock;
    m_offline->setClock(clock);
}

QFuture<Json> FideDirectoryClient::fetchFideJson(const QString& path, const FideQuery& query)
{
    return fide::fetchFideJson(m_session, path, query, m_timeLimit);
}

QFuture<FideLookupResult> FideDirectoryClient::lookupFidePlayer(const QString& fideId, bool skipLocal)
{
    if (!core::fideProfileUrl(fideId)) {
        // Reported through the future, like the other lookup failures, so callers have one place
        // to handle errors.
        return store::failedFuture<FideLookupResult>(core::FormatError(QStringLiteral("Enter a numeric FIDE ID.")));
    }
    return lookupSteps(fideId, skipLocal);
}

// The ID is taken by value because the coroutine outlives the call, and a reference could dangle
// after the first wait. skipLocal leaves out just this first look at the list: the day's cache
// entry can still answer, and the list is asked again if the request fails.
store::Task<FideLookupResult> FideDirectoryClient::lookupSteps(QString fideId, bool skipLocal)
{
    if (!skipLocal) {
        QFuture<std::optional<FideLookupResult>> offline = lookupFidePlayerOffline(fideId);
        const std::optional<FideLookupResult> local = co_await offline;
        if (local) {
            co_return *local;
        }
    }
    if (!m_inFlight.contains(fideId)) {
        QFuture<FideLookupResult> request = fetchFidePlayerCached(fideId);
        // A request that is already finished has nothing to share, so it is not registered.
        if (request.isFinished()) {
            co_return co_await request;
        }
        // The serial ties the clean-up to its own request: an entry under the same ID with another
        // serial is left in place.
        const quint64 serial = ++m_lookupSerial;
        m_inFlight.insert(fideId, InFlightLookup{serial, request});
        auto* watcher = new QFutureWatcher<FideLookupResult>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, fideId, serial] {
            watcher->deleteLater();
            const auto current = m_inFlight.constFind(fideId);
            if (current != m_inFlight.constEnd() && current->serial == serial) {
                m_inFlight.remove(fideId);
            }
        });
        // Set after connecting, so that the finished signal cannot be missed.
        watcher->setFuture(request);
    }
    // The caller that started the request and those that join it wait in the same way: two lookups
    // of one ID during the request cost one call to the service.
    QFuture<FideLookupResult> shared = core::shareFuture(this, m_inFlight.value(fideId).future);
    co_return co_await shared;
}

QFuture<std::optional<Json>> FideDirectoryClient::readCacheEntry(const QString& fideId)
{
    // The transaction may run after this method has returned, so its result goes into shared
    // memory, which the continuation reads.
    auto entry = std::make_shared<std::optional<Json>>();
    const QString key = fideProfileCacheKey(fideId);
    return m_session.storage()
        .transact([entry, key](store::ServiceTransaction& t) { *entry = store::readSetting(t, key); })
        .then([entry] { return *entry; });
}

QFuture<void> FideDirectoryClient::writeCacheEntry(const QString& fideId, Json entry)
{
    const QString key = fideProfileCacheKey(fideId);
    return m_session.storage().transact(
        [entry = std::move(entry), key](store::ServiceTransaction& t) { store::writeSetting(t, key, entry); });
}

QFuture<FideLookupResult> FideDirectoryClient::fetchFidePlayerCached(const QString& fideId)
{
    return cachedLookupSteps(fideId);
}

store::Task<FideLookupResult> FideDirectoryClient::cachedLookupSteps(QString fideId)
{
    // Read once, before the waits. A request begun at 23:59 UTC and answered at 00:01 is stored
    // under the earlier day, so the next lookup asks again.
    const QString day = utcDay(m_clock->now());
    std::optional<Json> cached;
    try {
        QFuture<std::optional<Json>> reading = readCacheEntry(fideId);
        cached = co_await reading;
    } catch (const std::exception&) {
        // An unreadable cache only costs a request.
    }
    if (cached && cached->is_object() && cached->contains("day") && (*cached)["day"] == core::toStdString(day)) {
        const Json& profile = (*cached)["profile"];
        // A null profile records that the service did not know the player that day, which saves a
        // repeated request.
        if (profile.is_null()) {
            throw FideRecordNotFound();
        }
        co_return FideLookupResult::fromJson(profile);
    }

    // The failure is carried out of the handler because co_await is not allowed inside a catch
    // block.
    std::exception_ptr failure;
    try {
        QFuture<Json> fetching = fetchFideJson(QStringLiteral("fide/players/") + fideId);
        const Json answer = co_await fetching;
        FideLookupResult result = FideLookupResult::fromJson(answer);
        // Stored after the answer was parsed, so one that fromJson rejects is not remembered and
        // goes down the failure path instead.
        QFuture<void> writing = writeCacheEntry(fideId, Json{{"day", core::toStdString(day)}, {"profile", answer}});
        try {
            co_await writing;
        } catch (const std::exception&) {
            // The answer stands even when it cannot be remembered.
        }
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }

    // "Not found" is an answer, not an outage: it replaces the cached profile for the day, and no
    // local copy is offered in its place.
    if (isFideRecordNotFound(failure)) {
        QFuture<void> writing = writeCacheEntry(fideId, Json{{"day", core::toStdString(day)}, {"profile", nullptr}});
        try {
            co_await writing;
        } catch (const std::exception&) {
        }
        std::rethrow_exception(failure);
    }
    QFuture<std::optional<FideLookupResult>> offline = lookupFidePlayerOffline(fideId);
    const std::optional<FideLookupResult> local = co_await offline;
    if (local) {
        co_return *local;
    }
    // A usable entry of the current day has already been answered above, so this one carries
    // another day or none. Its status, when present, is marked offline to show that the service
    // did not confirm it.
    if (cached && cached->is_object() && cached->contains("profile") && (*cached)["profile"].is_object()) {
        Json earlier = (*cached)["profile"];
        if (earlier.contains("status") && earlier["status"].is_object()) {
            earlier["status"]["offline"] = true;
        }
        co_return FideLookupResult::fromJson(earlier);
    }
    // With nothing to stand in, the caller gets the service's own failure.
    std::rethrow_exception(failure);
}

QFuture<std::optional<FideLookupResult>> FideDirectoryClient::lookupFidePlayerOffline(const QString& fideId)
{
    return offlineLookupSteps(fideId);
}

store::Task<std::optional<FideLookupResult>> FideDirectoryClient::offlineLookupSteps(QString fideId)
{
    // The active generation is asked for after the controller has finished loading.
    QFuture<void> loading = m_offline->ready();
    co_await loading;
    const std::optional<QString> generation = m_offline->activeGeneration();
    if (!generation) {
        co_return std::nullopt;
    }
    // Copied before the next wait, so that the status describes the list being read even if
    // another becomes active meanwhile.
    const Json entry = *m_offline->activeEntry();
    std::optional<Json> player;
    try {
        QFuture<std::optional<Json>> reading = m_storage->readPlayer(*generation, fideId);
        player = co_await reading;
    } catch (const std::exception&) {
        co_return std::nullopt; // an unreadable copy counts as none: the service is asked
    }
    if (!player) {
        co_return std::nullopt;
    }
    // Built in the player-and-status shape that fromJson also reads from service answers.
    co_return FideLookupResult::fromJson(Json{{"player", *player}, {"status", offlineResultStatus(entry)}});
}

QFuture<FideSearchPage> FideDirectoryClient::searchFidePlayers(const QString& query,
                                                               bool descending,
                                                               const QString& federation,
                                                               int offset,
                                                               core::PlayerLibrarySort sort)
{
    return searchSteps(query, descending, federation, offset, sort);
}

store::Task<FideSearchPage> FideDirectoryClient::searchSteps(QString query,
                                                             bool descending,
                                                             QString federation,
                                                             int offset,
                                                             core::PlayerLibrarySort sort)
{
    QFuture<void> loading = m_offline->ready();
    co_await loading;
    const std::optional<QString> generation = m_offline->activeGeneration();
    if (!generation) {
        // The service does the filtering, sorting and paging here, and its answer is passed on as
        // a page.
        QFuture<Json> fetching = fetchFideJson(QStringLiteral("fide/players"),
                                               {{QStringLiteral("query"), query.trimmed()},
                                                {QStringLiteral("federation"), federation},
                                                {QStringLiteral("offset"), QString::number(offset)},
                                                {QStringLiteral("sort"), playerLibrarySortName(sort)},
                                                {QStringLiteral("direction"),
                                                 descending ? QStringLiteral("desc") : QStringLiteral("asc")}});
        const Json answer = co_await fetching;
        co_return FideSearchPage::fromJson(answer);
    }
    const Json entry = *m_offline->activeEntry();
    QFuture<QList<Json>> searching
        = searchOfflineFideList(*m_storage, *generation, query, descending, federation, offset, sort);
    const QList<Json> rows = co_await searching;
    Json players = Json::array();
    // Rows beyond the page are not shown; they tell that more exist. With offset 0, 51 rows give
    // 50 players and hasMore true, while exactly 50 give false. From offset 10000 on hasMore is
    // false whatever the count, which ends the paging.
    for (qsizetype i = 0; i < rows.size() && i < PageSize; ++i) {
        players.push_back(rows[i]);
    }
    co_return FideSearchPage::fromJson(
        Json{{"players", std::move(players)},
             {"hasMore", rows.size() > PageSize && offset < MaximumOffset},
             {"status", offlineResultStatus(entry)}});
}

// Gives each controller one client, so its callers share the running requests and the loaded list.
// The client is created on first use as a named child of the controller, which finds it again and
// deletes it.
FideDirectoryClient& fideDirectory(store::WorkspaceController& controller)
{
    static const char* const Name = "bv.players.fide.directory";
    if (auto* existing = controller.findChild<FideDirectoryClient*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    // The list is kept beside the workspace database: "/data/ws.db" gives "/data".
    const QString folder = QFileInfo(controller.repository().database().path()).absolutePath();
    auto* client = new FideDirectoryClient(controller.session(), folder, &controller);
    client->setObjectName(QString::fromLatin1(Name));
    client->setClock(controller.clock());
    return *client;
}

} // namespace bv::players::fide
