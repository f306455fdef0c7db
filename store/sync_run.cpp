#include "store/account_session.h"
#include "store/service_storage.h"
#include "store/sync_records.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <array>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::store {

namespace {

using core::Json;

constexpr int PageSize = 100;
// The most records one download page may hold. The service sends 100; a page far above that is a
// broken or hostile service, whose page (up to the answer limit of 64 MiB, some 160,000 small
// records) would otherwise be applied in one long stall.
constexpr std::size_t MaximumPageRecords = 10 * PageSize;
// How long accepted uploads wait at most for the transaction that confirms them.
constexpr std::chrono::milliseconds ConfirmationInterval{50};

const char AccountChangedMessage[] = "Account changed. Synchronization stopped.";
const char SessionExpiredMessage[] = "Your session has expired. Sign in again.";
const char DownloadFailedMessage[] = "Could not download server changes. Try again later.";

QString kindOfOperation(const Json& operation)
{
    if (!operation.contains("kind") || operation["kind"].is_null()) {
        return QStringLiteral("tournament");
    }
    return core::readString(operation, "kind");
}

// The service's answers are outside input: a body of another shape fails the run with a sentence
// instead of a bare type error.
template <typename F>
decltype(auto) readAnswer(F&& read)
{
    try {
        return read();
    } catch (const core::Error&) {
        throw core::FormatError(
            QStringLiteral("The server sent an answer this app cannot read. All local data is safe."));
    } catch (const std::exception&) {
        throw core::FormatError(
            QStringLiteral("The server sent an answer this app cannot read. All local data is safe."));
    }
}

// Finishes on the next turn of the UI thread's event loop, after the events waiting now (paints).
QFuture<void> nextEventLoopTurn()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    QTimer::singleShot(0, QCoreApplication::instance(), [promise] { promise->finish(); });
    return future;
}

} // namespace

QFuture<QString> AccountSession::synchronize(std::optional<QSet<QString>> filter)
{
    if (m_syncRunning) {
        return QtFuture::makeReadyFuture(QStringLiteral("Synchronization is already running."));
    }
    if (m_token.isEmpty()) {
        return failedFuture<QString>(
            core::StateError(QStringLiteral("Sign in to synchronize. Your work is saved on this device.")));
    }
    return runSynchronization(std::move(filter)).future();
}

Task<QString> AccountSession::runSynchronization(std::optional<QSet<QString>> filter)
{
    m_syncRunning = true;
    m_lastSyncError = nullptr;
    const qint64 generation = m_generation;
    const HeaderList headers = apiHeaders();
    setSyncStatus(QStringLiteral("Preparing synchronization…"));
    std::exception_ptr failure;
    QString result;
    try {
        auto awaited1 = synchronizationSteps(std::move(filter), generation, headers);
        result = co_await awaited1;
    } catch (...) {
        failure = std::current_exception();
    }
    m_syncRunning = false;
    m_syncStatus.clear();
    if (failure) {
        m_lastSyncError = failure;
    }
    emit changed();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

Task<QString>
AccountSession::synchronizationSteps(std::optional<QSet<QString>> filter, qint64 generation, HeaderList headers)
{
    // The whole run has a deadline of its own: each request may take at most what is left of it.
    const QDeadlineTimer runDeadline(m_limits.synchronizationRun);
    const auto requestLimit = [this, &runDeadline] {
        if (runDeadline.hasExpired()) {
            throw TimeoutError(QString::fromUtf8(ConnectionUnavailableMessage));
        }
        return std::min(m_limits.synchronization,
                        std::chrono::milliseconds(std::max<qint64>(1, runDeadline.remainingTime())));
    };
    std::vector<std::pair<qint64, Json>> operations;
    auto awaited2 =
        m_storage.transact([&operations](ServiceTransaction& transaction) { operations = transaction.outbox(); });
    co_await awaited2;

    const auto total = operations.size();
    int uploaded = 0;
    std::size_t index = 0;
    // Accepted uploads are confirmed in batches, one transaction (and one sync to the disk) for those
    // of the last ConfirmationInterval, and always before a conflict is recorded, before the
    // downloads and when the run fails. A crash before a batch is written only loses confirmations:
    // the next run sends those operations again with the same operation id, which the service
    // answers as accepted without applying them twice.
    struct Confirmation
    {
        qint64 operationKey;
        QString id;
        qint64 version;
        QString kind;
    };
    std::vector<Confirmation> confirmations;
    QElapsedTimer sinceFirstConfirmation;
    const auto confirmAll = [&confirmations](ServiceTransaction& transaction) {
        for (const Confirmation& c : confirmations) {
            confirmUpload(transaction, c.operationKey, c.id, c.version, c.kind);
        }
    };
    std::exception_ptr uploadFailure;
    try {
        for (const auto& [operationKey, operation] : operations) {
            ++index;
            checkSessionResponse(200, generation);
            setSyncStatus(QStringLiteral("Uploading changes · %1/%2").arg(index).arg(total));

            const QString kind = kindOfOperation(operation);
            const QString id = core::readString(operation, "tournamentId");
            const QString recordKey = serviceRecordKey(kind, id);
            const QString collection = collectionOfRecordKind(kind);
            if (filter && (kind != u"tournament" || !filter->contains(id))) {
                continue;
            }
            bool conflicted = false;
            auto awaited3 = m_storage.transact([&conflicted, &recordKey](ServiceTransaction& transaction) {
                conflicted = transaction.read(QStringLiteral("conflicts"), recordKey).has_value();
            });
            co_await awaited3;
            if (conflicted) {
                continue;
            }

            Json body = Json::object();
            body["operationId"] = core::readString(operation, "operationId").toStdString();
            body["baseVersion"] = core::readInt(operation, "baseVersion");
            body["document"] = core::readObject(operation, "document");
            body["deleted"] =
                operation.contains("deleted") && operation["deleted"].is_boolean() && operation["deleted"].get<bool>();
            const QString path = collection + u'/' + recordPathSegment(id);
            auto awaited4 = send(QByteArrayLiteral("PUT"),
                                 path,
                                 headers,
                                 QByteArray::fromStdString(body.dump()),
                                 requestLimit(),
                                 RecordAnswerLimit);
            const HttpResponse response = co_await awaited4;
            checkSessionResponse(response.status, generation);

            if (response.status == 409) {
                const Json answer = readAnswer([&] { return response.json(); });
                if (!answer.is_object() || !answer.contains("current") || answer["current"].is_null()) {
                    continue;
                }
                const Json current = answer["current"];
                const qint64 key = operationKey;
                auto awaited5 = m_storage.transact([&](ServiceTransaction& transaction) {
                    confirmAll(transaction);
                    recordConflict(transaction, key, recordKey, kind, current);
                });
                co_await awaited5;
                confirmations.clear();
                continue;
            }
            if (response.status != 200) {
                throw core::StateError(
                    QStringLiteral("The server did not accept a change (%1). All local data is safe.")
                        .arg(response.status));
            }
            const qint64 version =
                readAnswer([&] { return core::readInt(core::requireObject(response.json()), "version"); });
            if (confirmations.empty()) {
                sinceFirstConfirmation.start();
            }
            confirmations.push_back({operationKey, id, version, kind});
            ++uploaded;
            if (sinceFirstConfirmation.elapsed() >= ConfirmationInterval.count()) {
                auto awaited6 = m_storage.transact(confirmAll);
                co_await awaited6;
                confirmations.clear();
            }
        }
    } catch (...) {
        uploadFailure = std::current_exception();
    }
    if (!confirmations.empty()) {
        try {
            auto confirming = m_storage.transact(confirmAll);
            co_await confirming;
        } catch (...) {
            if (!uploadFailure) {
                uploadFailure = std::current_exception();
            }
        }
        confirmations.clear();
    }
    if (uploadFailure) {
        std::rethrow_exception(uploadFailure);
    }

    if (filter) {
        co_return uploaded > 0 ? QStringLiteral("%1 changes uploaded.").arg(uploaded)
                               : QStringLiteral("No changes to upload.");
    }

    static const std::array<std::pair<const char*, const char*>, 3> collections{
        {{"player", "players"}, {"series", "series"}, {"tournament", "tournaments"}}};
    for (const auto& [kindName, collectionName] : collections) {
        const QString kind = QString::fromLatin1(kindName);
        const QString collection = QString::fromLatin1(collectionName);
        setSyncStatus(QStringLiteral("Downloading %1…").arg(collection));
        int pages = 0;
        for (qint64 offset = 0;; offset += PageSize) {
            if (m_generation != generation) {
                throw core::StateError(QString::fromUtf8(AccountChangedMessage));
            }
            // A real workspace holds a few thousand records; a service that keeps sending full pages
            // far past that is broken, and the run must end instead of downloading forever.
            if (++pages > m_downloadPageLimit) {
                throw core::StateError(QString::fromUtf8(DownloadFailedMessage));
            }
            const QString pagePath = QStringLiteral("%1?offset=%2&includeDeleted=true").arg(collection).arg(offset);
            auto pageRequest =
                send(QByteArrayLiteral("GET"), pagePath, headers, std::nullopt, requestLimit(), PageAnswerLimit);
            const HttpResponse response = co_await pageRequest;
            if (m_generation != generation) {
                throw core::StateError(QString::fromUtf8(AccountChangedMessage));
            }
            if (response.status == 401) {
                clearSession(true);
                throw core::StateError(QString::fromUtf8(SessionExpiredMessage));
            }
            if (response.status != 200) {
                throw core::StateError(QString::fromUtf8(DownloadFailedMessage));
            }
            // The client parsed the answer off the UI thread; it is read in place, not copied.
            const Json& page = readAnswer([&]() -> const Json& {
                const Json& items = core::requireArray(response.json());
                for (const Json& item : items) {
                    core::requireObject(item);
                }
                return items;
            });
            if (page.size() > MaximumPageRecords) {
                throw core::StateError(QString::fromUtf8(DownloadFailedMessage));
            }
            // The records go in slices, each one transaction that ends after the slice time, with a
            // turn of the event loop between them, so that the window never stalls for long.
            for (std::size_t next = 0; next < page.size();) {
                const std::size_t first = next;
                std::size_t attempted = 0;
                const auto sliceTime = m_downloadSliceTime;
                auto slice = m_storage.transact([&, first, sliceTime](ServiceTransaction& transaction) {
                    QElapsedTimer clock;
                    clock.start();
                    for (std::size_t i = first; i < page.size(); ++i) {
                        ++attempted;
                        applyServerRecord(transaction, kind, page[i]);
                        if (clock.elapsed() >= sliceTime.count()) {
                            break;
                        }
                    }
                });
                std::exception_ptr failure;
                try {
                    co_await slice;
                } catch (...) {
                    failure = std::current_exception();
                }
                if (failure && attempted > 1) {
                    // One record failed the slice: the records before it are applied one by one, as
                    // they would have been alone, and the failing one fails the run again.
                    for (std::size_t i = first; i < first + attempted; ++i) {
                        const Json& item = page[i];
                        auto single = m_storage.transact([&kind, &item](ServiceTransaction& transaction) {
                            applyServerRecord(transaction, kind, item);
                        });
                        co_await single;
                    }
                    failure = nullptr;
                }
                if (failure) {
                    std::rethrow_exception(failure);
                }
                next = first + attempted;
                if (next < page.size()) {
                    auto turn = nextEventLoopTurn();
                    co_await turn;
                    if (m_generation != generation) {
                        throw core::StateError(QString::fromUtf8(AccountChangedMessage));
                    }
                }
            }
            if (page.size() < static_cast<std::size_t>(PageSize)) {
                break;
            }
        }
    }

    const core::UtcTime now = m_clock->now();
    m_lastSyncTime = now;
    bool hasConflicts = false;
    bool hasOperations = false;
    auto awaited9 = m_storage.transact([&](ServiceTransaction& transaction) {
        writeSetting(transaction, QStringLiteral("lastSync"), Json(now.toText().toStdString()));
        hasConflicts = !transaction.keys(QStringLiteral("conflicts")).empty();
        hasOperations = !transaction.outbox().empty();
    });
    co_await awaited9;
    if (hasConflicts) {
        co_return QStringLiteral("Sync finished. Review conflicting changes in Settings.");
    }
    if (hasOperations) {
        co_return QStringLiteral("Sync finished. New local changes are ready to sync.");
    }
    co_return uploaded > 0 ? QStringLiteral("%1 changes synchronized.").arg(uploaded)
                           : QStringLiteral("Your workspace is up to date.");
}

} // namespace bv::store
