#pragma once

#include "core/directory_player.h"
#include "core/json.h"
#include "core/utc_time.h"
#include "players/fide/fide_fetch.h"
#include "players/fide/fide_records.h"
#include "store/task.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace bv::store {
class AccountSession;
class WorkspaceController;
} // namespace bv::store

namespace bv::players::fide {

class OfflineFideListController;
class OfflineFideStorage;

// The client of the web service's FIDE directory: one record by FIDE ID, one page of search results
// and the state of the list. It prefers the downloaded copy of the list wherever one is active and
// keeps every service lookup for the rest of the UTC day in the workspace's "settings" store
// ("fide-profile:" + FIDE ID), so opening a player again, or the daily check of linked players,
// costs no second request. Lookups of one FIDE ID that overlap share one request. A FIDE ID is
// checked before it enters a path. Everything runs on the UI thread.
class FideDirectoryClient final : public QObject
{
    Q_OBJECT

public:
    // The downloaded list lives in dataFolder (the workspace database's folder).
    FideDirectoryClient(store::AccountSession& session, const QString& dataFolder, QObject* parent = nullptr);
    ~FideDirectoryClient() override;

    store::AccountSession& session() const { return m_session; }
    OfflineFideListController& offlineList() const { return *m_offline; }

    // The GET of one directory path (see fetchFideJson), with this client's time limit.
    QFuture<core::Json> fetchFideJson(const QString& path, const FideQuery& query = {});

    // The record of one FIDE ID: from the active downloaded list unless skipLocal, else through the
    // day cache from the service. Fails with FormatError("Enter a numeric FIDE ID.") for an ID that is
    // not 1 to 11 digits without a leading zero (before anything is read), FideRecordNotFound for an
    // ID the service does not list, and otherwise with the service's error when neither the
    // downloaded list nor an earlier day's answer (returned marked offline) holds the ID.
    QFuture<FideLookupResult> lookupFidePlayer(const QString& fideId, bool skipLocal = false);
    // The day-cached service lookup.
    QFuture<FideLookupResult> fetchFidePlayerCached(const QString& fideId);
    // The record from the active downloaded list, or none (also when the storage cannot be read).
    QFuture<std::optional<FideLookupResult>> lookupFidePlayerOffline(const QString& fideId);
    // One page of at most 50 results, from the downloaded list when one is active, else from the
    // service. The offset counts records from 0; an empty federation means all. Local searches fail
    // with FormatError("Check the search text, federation or page.") for an offset outside
    // 0..10000, a text of more than 100 characters or a federation that is not three capital letters.
    QFuture<FideSearchPage> searchFidePlayers(const QString& query,
                                              bool descending,
                                              const QString& federation,
                                              int offset,
                                              core::PlayerLibrarySort sort);

    void setClock(const core::Clock& clock);
    const core::Clock& clock() const { return *m_clock; }
    // Test seam: the time limit of every request (15 s).
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    // The number of lookups in flight (test seam).
    int lookupsInFlight() const { return static_cast<int>(m_inFlight.size()); }

private:
    store::Task<FideLookupResult> cachedLookupSteps(QString fideId);
    store::Task<std::optional<FideLookupResult>> offlineLookupSteps(QString fideId);
    store::Task<FideSearchPage> searchSteps(QString query,
                                            bool descending,
                                            QString federation,
                                            int offset,
                                            core::PlayerLibrarySort sort);
    store::Task<FideLookupResult> lookupSteps(QString fideId, bool skipLocal);
    QFuture<std::optional<core::Json>> readCacheEntry(const QString& fideId);
    QFuture<void> writeCacheEntry(const QString& fideId, core::Json entry);

    store::AccountSession& m_session;
    std::unique_ptr<OfflineFideStorage> m_storage;
    std::unique_ptr<OfflineFideListController> m_offline;
    struct InFlightLookup
    {
        quint64 serial = 0;
        QFuture<FideLookupResult> future;
    };
    QHash<QString, InFlightLookup> m_inFlight;
    quint64 m_lookupSerial = 0;
    const core::Clock* m_clock = &core::Clock::system();
    std::chrono::milliseconds m_timeLimit = FideRequestTimeLimit;
};

// The settings key of the day cache of one FIDE ID.
QString fideProfileCacheKey(const QString& fideId);

// The workspace's one client, created on first use over the controller's session, in the folder of
// the workspace database, with the controller's clock; it lives as long as the controller.
FideDirectoryClient& fideDirectory(store::WorkspaceController& controller);

} // namespace bv::players::fide
