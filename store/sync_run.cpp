#include "store/account_session.h"
#include "store/service_storage.h"
#include "store/sync_records.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <array>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::store {

namespace {

using core::Json;

constexpr int PageSize = 100;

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
auto readAnswer(F&& read)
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
            auto awaited5 = m_storage.transact(
                [&](ServiceTransaction& transaction) { recordConflict(transaction, key, recordKey, kind, current); });
            co_await awaited5;
            continue;
        }
        if (response.status != 200) {
            throw core::StateError(QStringLiteral("The server did not accept a change (%1). All local data is safe.")
                                       .arg(response.status));
        }
        const qint64 version =
            readAnswer([&] { return core::readInt(core::requireObject(response.json()), "version"); });
        const qint64 key = operationKey;
        auto awaited6 = m_storage.transact(
            [&](ServiceTransaction& transaction) { confirmUpload(transaction, key, id, version, kind); });
        co_await awaited6;
        ++uploaded;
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
            const Json page = readAnswer([&] {
                Json items = core::requireArray(response.json());
                for (const Json& item : items) {
                    core::requireObject(item);
                }
                return items;
            });
            for (const Json& item : page) {
                auto awaited8 = m_storage.transact(
                    [&kind, &item](ServiceTransaction& transaction) { applyServerRecord(transaction, kind, item); });
                co_await awaited8;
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
