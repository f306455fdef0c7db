#pragma once

#include "core/json.h"
#include "core/utc_time.h"
#include "players/fide/fide_fetch.h"
#include "players/fide/fide_records.h"
#include "store/task.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace bv::players::fide {

class OfflineFideStorage;

// The sentences the controller shows.
inline constexpr char StorageUnavailableMessage[] = "Local FIDE storage is unavailable on this device.";
inline constexpr char DownloadPausedMessage[]
    = "Download paused. Check your connection and free storage, then resume. Your previous list is preserved.";

// The state of the downloaded copy of the FIDE list: which generation is active, whether a download
// runs, is paused or done, how far it got and the last error. A download copies one generation page
// by page and only a complete copy becomes active, so a paused, failed or killed download never
// disturbs the list in use; the next download resumes after the last stored page. Notifies changed()
// on every change that the screens show. Everything runs on the UI thread.
class OfflineFideListController final : public QObject
{
    Q_OBJECT

public:
    OfflineFideListController(OfflineFideStorage& storage, FideFetch fetch, QObject* parent = nullptr);
    ~OfflineFideListController() override;

    // The one load of the stored state: the first call starts it and every later call shares it. It
    // never fails; an unreadable storage sets StorageUnavailableMessage.
    QFuture<void> ready();
    // Re-reads the active entry and asks the service for its current list entry (a failure of the
    // service is ignored; a failure of the storage leaves the state as it was).
    QFuture<void> refreshFideListStatus();
    // Starts a download, resumes a paused one, or refreshes the active list's entry when the service
    // still offers the same generation. Does nothing while a download runs. Never fails: a failure
    // ends the download with DownloadPausedMessage.
    QFuture<void> downloadOfflineFideList();
    // The running download stops before its next page, keeping what it stored.
    void pause();
    // Deletes the local copy and any partial download. Does nothing while a download runs; a storage
    // failure stops it and leaves the state as it was (the future then fails).
    QFuture<void> removeOfflineFideList();

    const std::optional<core::Json>& activeEntry() const { return m_active; }
    const std::optional<core::Json>& pendingEntry() const { return m_pending; }
    const std::optional<core::Json>& serviceEntry() const { return m_service; }
    bool isRunning() const { return m_running; }
    bool isPauseRequested() const { return m_pauseRequested; }
    qint64 downloadedCount() const { return m_downloaded; }
    qint64 playerCount() const { return m_playerCount; }
    const std::optional<QString>& errorText() const { return m_error; }
    bool isLoaded() const { return m_loaded; }

    // The service offers another generation than the active one.
    bool isNewerListAvailable() const;
    // "<generation>:<downloadedAt>" of the active list, or none.
    std::optional<QString> activeListKey() const;
    // The active list's status as an offline answer reads it, or none.
    std::optional<FideListStatus> activeStatus() const;
    // The active list's generation, checked, or none.
    std::optional<QString> activeGeneration() const;

    OfflineFideStorage& storage() const { return m_storage; }
    void setClock(const core::Clock& clock) { m_clock = &clock; }

signals:
    void changed();

private:
    store::Task<void> loadSteps();
    store::Task<void> refreshSteps();
    store::Task<void> downloadSteps();
    store::Task<void> removeSteps();
    store::Task<void> copyGeneration(QString generation, core::Json answer);

    OfflineFideStorage& m_storage;
    FideFetch m_fetch;
    const core::Clock* m_clock = &core::Clock::system();

    std::optional<core::Json> m_active;
    std::optional<core::Json> m_pending;
    std::optional<core::Json> m_service;
    bool m_running = false;
    bool m_pauseRequested = false;
    qint64 m_downloaded = 0;
    qint64 m_playerCount = 0;
    std::optional<QString> m_error;
    bool m_loaded = false;
    std::optional<QFuture<void>> m_load;
};

// The longest cursor the download accepts from the service.
inline constexpr int MaximumCursorLength = 1024;
// The largest list the download accepts (FIDE lists about two million players): a service that
// announces more is broken, and its download would only fill the disk.
inline constexpr qint64 MaximumOfflinePlayerCount = 10'000'000;
// The most bytes a downloaded record may take on average over one page (a FIDE record takes some
// 250): with the announced count it bounds what a download may store.
inline constexpr qint64 MaximumAverageRecordBytes = 1024;

} // namespace bv::players::fide
