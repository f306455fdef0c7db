#pragma once

#include "core/json.h"
#include "core/utc_time.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace bv::platform {
class SecureStore;
}

namespace bv::store {

class ServiceStorage;
class ServiceTransaction;

// How long each kind of service call may take before its caller stops waiting.
struct ServiceTimeLimits
{
    std::chrono::milliseconds tokenCheck{10000};      // "me", password sign-in, sign-out, activity, capabilities
    std::chrono::milliseconds synchronization{15000}; // each upload and each page
    std::chrono::milliseconds auth{20000};            // the other "auth/" calls
    std::chrono::milliseconds deletion{60000};        // account deletion
    std::chrono::milliseconds admin{20000};           // the administrator dashboard's reports
    std::chrono::milliseconds invoices{20000};        // the invoice endpoints and the billing profile
};

// The session with the maker's web service: who is signed in, the token, the generation that
// invalidates calls of an earlier session, and the state of the synchronization run. Every call
// captures the generation before it is sent and checks it when the answer arrives, so an answer
// that belongs to a session which has since ended is never applied. The token is never logged,
// shown, or written anywhere but the secure store.
class AccountSession final : public QObject
{
    Q_OBJECT

public:
    // Throws FormatError when the service address is not acceptable (see normalizeServiceBaseUrl).
    AccountSession(ServiceStorage& storage,
                   platform::SecureStore& secureStore,
                   const QString& serviceAddress = builtInServiceUrl(),
                   QObject* parent = nullptr);
    ~AccountSession() override;

    const QString& baseUrl() const { return m_baseUrl; }
    QUrl apiUri(const QString& path) const;
    // Content-Type, X-Brevanto-Client and Authorization (bearer, or basic of the user name and the
    // always empty password when there is no token).
    HeaderList apiHeaders() const;
    // apiHeaders of a call that needs the account; throws StateError("Connect this account first.")
    // instead of sending a header without a credential.
    HeaderList authorizedHeaders() const;
    // Throws StateError when the generation moved since `capturedGeneration` or the status is 401
    // (which also ends the session as expired).
    void checkSessionResponse(int status, qint64 capturedGeneration);
    // Ends the session locally; the storage step ("signedOut", removal of the stored entry) is
    // queued on the session operations chain.
    void clearSession(bool expired = false);
    // Queues an asynchronous step behind the pending one; a failed predecessor fails it unrun.
    QFuture<void> runSessionOperation(std::function<QFuture<void>()> step);
    // Completes when the pending session operation has completed, successfully or not.
    QFuture<void> pendingSessionOperation();
    bool hasPendingSessionOperation() const { return m_pending.has_value(); }

    // One call to the service; an answer larger than answerLimit completes with tooLarge set.
    QFuture<HttpResponse> send(const QByteArray& method,
                               const QString& path,
                               const HeaderList& headers,
                               std::optional<QByteArray> body,
                               std::chrono::milliseconds timeLimit,
                               qint64 answerLimit = DefaultAnswerLimit,
                               bool travelsApart = false);
    const ServiceTimeLimits& timeLimits() const { return m_limits; }
    void setTimeLimits(const ServiceTimeLimits& limits) { m_limits = limits; }
    void setClock(const core::Clock& clock) { m_clock = &clock; }
    // The most pages of one collection a run downloads before it gives up on a runaway service.
    void setDownloadPageLimit(int pages) { m_downloadPageLimit = pages; }
    int downloadPageLimit() const { return m_downloadPageLimit; }
    // How long one transaction of a downloaded page may take before the rest waits for the next
    // turn of the event loop (test seam; the window repaints between the slices).
    void setDownloadSliceTime(std::chrono::milliseconds time) { m_downloadSliceTime = time; }
    const core::Clock& clock() const { return *m_clock; }
    ServiceStorage& storage() { return m_storage; }

    // Restores the stored session once per run; callers during a running restore share it. Gives
    // true when a stored session was restored.
    QFuture<bool> ensureSessionRestored();
    // Accepts a sign-in answer: checks its token with "me", binds the workspace to the account,
    // then signs in and stores the answer.
    QFuture<void> completeSignIn(const core::Json& answer);
    QFuture<void> bindWorkspaceScope(const QString& email);
    QFuture<void> storeSession(const core::Json& answer);
    // Raises the generation; a sign-in does so before its first request.
    qint64 raiseGeneration();

    bool isSignedIn() const { return !m_token.isEmpty(); }
    const QString& userName() const { return m_userName; }
    void setUserName(const QString& userName) { m_userName = userName; }
    qint64 sessionGeneration() const { return m_generation; }
    bool sessionExpired() const { return m_sessionExpired; }
    bool restoreChecked() const { return m_restoreChecked; }

    // The synchronization run: without a filter the full run (uploads, then downloads of players,
    // series and tournaments); with a set of tournament ids only those tournaments' uploads. Gives
    // the result sentence; fails with the run's error, which is also kept in lastSyncError.
    QFuture<QString> synchronize(std::optional<QSet<QString>> filter = std::nullopt);
    bool syncRunning() const { return m_syncRunning; }
    const QString& syncStatus() const { return m_syncStatus; }
    void setSyncStatus(const QString& status);
    std::exception_ptr lastSyncError() const { return m_lastSyncError; }
    // The sentences of the downloaded records that the last run skipped because they cannot be
    // stored, each naming its record. A record is named in the first run that meets it; later runs
    // of this session skip it quietly while the service sends it unchanged.
    const QStringList& syncNotices() const { return m_syncNotices; }
    std::optional<core::UtcTime> lastSyncTime() const { return m_lastSyncTime; }
    // The workspace load fills it from the stored "lastSync" until a run of this session sets it.
    void setLastSyncTime(std::optional<core::UtcTime> time) { m_lastSyncTime = time; }

signals:
    void changed();

private:
    Task<bool> restoreSession();
    Task<void> completeSignInSteps(core::Json answer);
    Task<void> signOutStorageStep();
    Task<void> storeSessionStep(QString text);
    Task<QString> runSynchronization(std::optional<QSet<QString>> filter);
    Task<QString> synchronizationSteps(std::optional<QSet<QString>> filter, qint64 generation, HeaderList headers);
    // A downloaded page, kept with the answer that holds its records.
    struct ReceivedPage
    {
        QString kind;
        HttpResponse response;
    };
    // What the last transaction of a full run stores and reads.
    struct FinishedRun
    {
        core::UtcTime time;
        bool hasConflicts = false;
        bool hasOperations = false;
    };
    // Applies the records of the pages in order, in slices; with `finished`, the last slice also
    // stores the time of the run and reads what the result sentence needs.
    Task<void> applyReceivedPages(std::vector<ReceivedPage> pages, qint64 generation, FinishedRun* finished = nullptr);

    ServiceStorage& m_storage;
    platform::SecureStore& m_secureStore;
    HttpClient* m_http = nullptr;
    QString m_baseUrl;
    ServiceTimeLimits m_limits;
    const core::Clock* m_clock = &core::Clock::system();
    // 100,000 records of one kind: no organizer's workspace comes near it.
    int m_downloadPageLimit = 1000;
    std::chrono::milliseconds m_downloadSliceTime{40};

    // The futures of the last queued operation and of the running restore. A QFuture keeps only one
    // continuation (their bookkeeping), so they are never handed out: waiters get shared copies.
    std::optional<QFuture<void>> m_pending;
    quint64 m_pendingSerial = 0;
    std::optional<QFuture<bool>> m_restoreInFlight;
    quint64 m_restoreSerial = 0;
    bool m_restoreChecked = false;
    QString m_userName;
    QString m_password;
    QString m_token;
    qint64 m_generation = 0;
    bool m_sessionExpired = false;

    bool m_syncRunning = false;
    QString m_syncStatus;
    std::exception_ptr m_lastSyncError;
    std::optional<core::UtcTime> m_lastSyncTime;
    QStringList m_syncNotices;
    QSet<QByteArray> m_reportedRecords; // identities of the skipped records named so far
};

// "brevanto.session." followed by the base address.
QString sessionStorageKey(const QString& baseUrl);
// The stored sign-in answer, or none when there is no entry; an entry that is not a JSON object
// fails with FormatError.
QFuture<std::optional<core::Json>> readStoredSession(platform::SecureStore& secureStore, const QString& baseUrl);
// True for a token of the service's form: 43 characters of letters, digits, "_" and "-".
bool isSessionToken(const QString& token);
// Binds the workspace to an account inside a transaction: refuses a workspace whose stored "scope"
// is neither `scope` nor `legacyScope`, else stores `scope`.
void bindScope(ServiceTransaction& transaction, const QString& scope, const std::optional<QString>& legacyScope);

} // namespace bv::store
