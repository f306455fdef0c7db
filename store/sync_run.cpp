#include "store/account_session.h"
#include "store/service_storage.h"
#include "store/sync_records.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPromise>
#include <QTimer>

#include <array>
#include <deque>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::store {

namespace {

Q_LOGGING_CATEGORY(lcSync, "bv.store.sync")

using core::Json;

constexpr int PageSize = 100;
// The most records one download page may hold. The service sends 100; a page far above that is a
// broken or hostile service, whose page (up to the answer limit of 64 MiB, some 160,000 small
// records) would otherwise be applied in one long stall.
constexpr std::size_t MaximumPageRecords = 10 * PageSize;
// How long accepted uploads wait at most for the transaction that confirms them.
constexpr std::chrono::milliseconds ConfirmationInterval{1000};
// Uploads sent before the answer of the first of them is taken: as many as the HTTP client keeps
// connections to one host, so that none waits for a connection and its deadline runs only while
// the service has it.
constexpr std::size_t MaxUploadsInFlight = 6;
// The most downloaded records that wait, received, to be applied together.
constexpr std::size_t MaximumRecordsWaiting = 5 * PageSize;
// The skipped records a result sentence names; the others are counted.
constexpr qsizetype NamedSkippedRecords = 3;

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

// The result sentence followed by the sentences of the records the run skipped.
QString withSkippedRecords(const QString& result, const QStringList& notices)
{
    if (notices.isEmpty()) {
        return result;
    }
    QStringList parts{result};
    parts += notices.mid(0, NamedSkippedRecords);
    if (notices.size() > NamedSkippedRecords) {
        parts << QStringLiteral("%1 more records from the server were skipped.").arg(notices.size() - NamedSkippedRecords);
    }
    return parts.join(u' ');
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
    m_syncNotices.clear();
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
    // Each request has its own deadline and none other bounds the run: a first synchronization of a
    // large workspace may take long, and it goes on as long as every request is answered in time.
    const auto requestLimit = m_limits.synchronization;
    std::vector<std::pair<qint64, Json>> operations;
    QSet<QString> conflicted;
    auto awaited2 = m_storage.transact([&operations, &conflicted](ServiceTransaction& transaction) {
        operations = transaction.outbox();
        for (const QString& key : transaction.keys(QStringLiteral("conflicts"))) {
            conflicted.insert(key);
        }
    });
    co_await awaited2;

    const auto total = operations.size();
    int uploaded = 0;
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

    // Uploads go out several at a time, but their answers are taken in queue order, so the run
    // decides exactly as if it had waited for each: what a failure stops and what stays queued is
    // the same. An operation waits while an earlier one of the same record is unanswered, because
    // its base version builds on that one's outcome (accepted, or refused into a conflict that
    // holds the rest of the record's operations back).
    struct Upload
    {
        qint64 operationKey = 0;
        QString kind;
        QString id;
        QString recordKey;
        std::optional<QFuture<HttpResponse>> answer; // none: skipped
        std::exception_ptr failure;                  // the operation could not be sent
    };
    std::deque<Upload> inFlight;
    QSet<QString> recordsInFlight;
    std::size_t next = 0;
    const auto startUploads = [&] {
        while (next < operations.size() && inFlight.size() < MaxUploadsInFlight) {
            const auto& [operationKey, operation] = operations[next];
            Upload upload;
            upload.operationKey = operationKey;
            try {
                upload.kind = kindOfOperation(operation);
                upload.id = core::readString(operation, "tournamentId");
                upload.recordKey = serviceRecordKey(upload.kind, upload.id);
            } catch (...) {
                upload.failure = std::current_exception();
            }
            if (!upload.failure && recordsInFlight.contains(upload.recordKey)) {
                return;
            }
            ++next;
            if (!upload.failure) {
                try {
                    checkSessionResponse(200, generation);
                    setSyncStatus(QStringLiteral("Uploading changes · %1/%2").arg(next).arg(total));
                    const QString collection = collectionOfRecordKind(upload.kind);
                    const bool skipped = (filter && (upload.kind != u"tournament" || !filter->contains(upload.id)))
                                         || conflicted.contains(upload.recordKey);
                    if (!skipped) {
                        Json body = Json::object();
                        body["operationId"] = core::readString(operation, "operationId").toStdString();
                        body["baseVersion"] = core::readInt(operation, "baseVersion");
                        body["document"] = core::readObject(operation, "document");
                        body["deleted"] = operation.contains("deleted") && operation["deleted"].is_boolean()
                                          && operation["deleted"].get<bool>();
                        const QString path = collection + u'/' + recordPathSegment(upload.id);
                        // Uploads of different records may reach the service in any order; the
                        // operations of one record never travel together.
                        upload.answer = send(QByteArrayLiteral("PUT"),
                                             path,
                                             headers,
                                             QByteArray::fromStdString(body.dump()),
                                             requestLimit,
                                             RecordAnswerLimit,
                                             true);
                        recordsInFlight.insert(upload.recordKey);
                    }
                } catch (...) {
                    upload.failure = std::current_exception();
                }
            }
            inFlight.push_back(std::move(upload));
            if (inFlight.back().failure) {
                return; // nothing after a failure is sent
            }
        }
    };

    std::exception_ptr uploadFailure;
    try {
        startUploads();
        while (!inFlight.empty()) {
            Upload upload = std::move(inFlight.front());
            inFlight.pop_front();
            if (upload.failure) {
                std::rethrow_exception(upload.failure);
            }
            if (!upload.answer) {
                startUploads();
                continue;
            }
            auto awaited4 = *upload.answer;
            const HttpResponse response = co_await awaited4;
            recordsInFlight.remove(upload.recordKey);
            checkSessionResponse(response.status, generation);

            if (response.status == 409) {
                const Json answer = readAnswer([&] { return response.json(); });
                if (answer.is_object() && answer.contains("current") && !answer["current"].is_null()) {
                    const Json current = answer["current"];
                    bool held = false;
                    auto awaited5 = m_storage.transact([&](ServiceTransaction& transaction) {
                        confirmAll(transaction);
                        recordConflict(transaction, upload.operationKey, upload.recordKey, upload.kind, current);
                        held = transaction.read(QStringLiteral("conflicts"), upload.recordKey).has_value();
                    });
                    co_await awaited5;
                    confirmations.clear();
                    if (held) {
                        conflicted.insert(upload.recordKey);
                    }
                }
                startUploads();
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
            confirmations.push_back({upload.operationKey, upload.id, version, upload.kind});
            ++uploaded;
            startUploads();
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

    // The first page of every collection is asked for at once, and the next page of a collection
    // as soon as a full page has arrived. The pages are taken in the order of the collections and
    // their offsets, as if each had been awaited, and the records of the pages that have arrived are
    // applied together: fewer transactions, each one sync to the disk.
    struct Collection
    {
        QString kind;
        QString name;
        std::deque<QFuture<HttpResponse>> pages; // asked for, in offset order
        qint64 nextOffset = 0;
        int requested = 0;
    };
    static const std::array<std::pair<const char*, const char*>, 3> names{
        {{"player", "players"}, {"series", "series"}, {"tournament", "tournaments"}}};
    std::array<Collection, 3> collections;
    for (std::size_t c = 0; c < names.size(); ++c) {
        collections[c].kind = QString::fromLatin1(names[c].first);
        collections[c].name = QString::fromLatin1(names[c].second);
    }
    // Asks for the collection's next page unless the page limit is reached. A real workspace holds
    // a few thousand records; a service that keeps sending full pages far past that is broken, and
    // the run must end instead of downloading forever.
    const auto requestPage = [&](Collection& collection) {
        if (m_generation != generation) {
            throw core::StateError(QString::fromUtf8(AccountChangedMessage));
        }
        if (collection.requested >= m_downloadPageLimit) {
            return;
        }
        ++collection.requested;
        const QString pagePath =
            QStringLiteral("%1?offset=%2&includeDeleted=true").arg(collection.name).arg(collection.nextOffset);
        collection.nextOffset += PageSize;
        collection.pages.push_back(
            send(QByteArrayLiteral("GET"), pagePath, headers, std::nullopt, requestLimit, PageAnswerLimit));
    };
    for (Collection& collection : collections) {
        requestPage(collection);
    }

    std::vector<ReceivedPage> received;
    std::size_t receivedRecords = 0;
    std::exception_ptr downloadFailure;
    try {
        for (Collection& collection : collections) {
            const QString downloading = QStringLiteral("Downloading %1…").arg(collection.name);
            setSyncStatus(downloading);
            qint64 count = 0;
            for (;;) {
                if (collection.pages.empty()) {
                    throw core::StateError(QString::fromUtf8(DownloadFailedMessage));
                }
                QFuture<HttpResponse> pageRequest = collection.pages.front();
                collection.pages.pop_front();
                if (!received.empty() && (!pageRequest.isFinished() || receivedRecords >= MaximumRecordsWaiting)) {
                    // What has arrived is applied while this page is on its way, or before more of a
                    // large workspace piles up in memory.
                    auto applying = applyReceivedPages(std::move(received), generation);
                    co_await applying;
                    received.clear();
                    receivedRecords = 0;
                }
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
                readAnswer([&] {
                    for (const Json& item : core::requireArray(response.json())) {
                        core::requireObject(item);
                    }
                });
                const std::size_t size = response.json().size();
                if (size > MaximumPageRecords) {
                    throw core::StateError(QString::fromUtf8(DownloadFailedMessage));
                }
                const bool full = size >= static_cast<std::size_t>(PageSize);
                if (full && collection.pages.empty()) {
                    requestPage(collection);
                }
                if (size > 0) {
                    received.push_back(ReceivedPage{collection.kind, response});
                    receivedRecords += size;
                }
                if (!full) {
                    break;
                }
                count += static_cast<qint64>(size);
                // Between the full pages of a large collection the status says how far it has come.
                setSyncStatus(QStringLiteral("%1 %2 received").arg(downloading).arg(count));
            }
        }
    } catch (...) {
        downloadFailure = std::current_exception();
    }
    if (downloadFailure) {
        // What arrived before the failure is kept, as if each page had been applied on arrival;
        // unless the account changed meanwhile.
        if (!received.empty() && m_generation == generation) {
            try {
                auto applying = applyReceivedPages(std::move(received), generation);
                co_await applying;
            } catch (const std::exception& error) {
                // The run reports its own failure; this one only means those records come next time.
                qCWarning(lcSync) << "Downloaded records could not be kept:" << error.what();
            }
        }
        std::rethrow_exception(downloadFailure);
    }

    // The last records and the time of the run are stored together: "lastSync" only ever follows a
    // run that applied everything it downloaded.
    const core::UtcTime now = m_clock->now();
    FinishedRun finished;
    finished.time = now;
    auto applying = applyReceivedPages(std::move(received), generation, &finished);
    co_await applying;
    m_lastSyncTime = now;
    QString result;
    if (finished.hasConflicts) {
        result = QStringLiteral("Sync finished. Review conflicting changes in Settings.");
    } else if (finished.hasOperations) {
        result = QStringLiteral("Sync finished. New local changes are ready to sync.");
    } else {
        result = uploaded > 0 ? QStringLiteral("%1 changes synchronized.").arg(uploaded)
                              : QStringLiteral("Your workspace is up to date.");
    }
    co_return withSkippedRecords(result, m_syncNotices);
}

Task<void>
AccountSession::applyReceivedPages(std::vector<ReceivedPage> pages, qint64 generation, FinishedRun* finished)
{
    // The records go in slices, each one transaction that ends after the slice time, with a turn
    // of the event loop between them, so that the window never stalls for long. A record that
    // cannot be stored is skipped, as a stale one is, and named once to the organizer; its local
    // copy stays as it is, and the records after it are applied.
    std::size_t page = 0;
    std::size_t item = 0;
    const auto done = [&] { return page >= pages.size(); };
    do {
        std::size_t endPage = page;
        std::size_t endItem = item;
        std::vector<UnusableRecordError> unusable;
        const auto sliceTime = m_downloadSliceTime;
        auto slice = m_storage.transact([&, sliceTime](ServiceTransaction& transaction) {
            endPage = page;
            endItem = item;
            unusable.clear();
            QElapsedTimer clock;
            clock.start();
            while (endPage < pages.size()) {
                const Json& items = pages[endPage].response.json();
                try {
                    applyServerRecord(transaction, pages[endPage].kind, items[endItem]);
                } catch (const UnusableRecordError& error) {
                    unusable.push_back(error);
                }
                if (++endItem == items.size()) {
                    ++endPage;
                    endItem = 0;
                }
                if (clock.elapsed() >= sliceTime.count()) {
                    break;
                }
            }
            if (finished && endPage >= pages.size()) {
                writeSetting(transaction, QStringLiteral("lastSync"), Json(finished->time.toText().toStdString()));
                finished->hasConflicts = !transaction.keys(QStringLiteral("conflicts")).empty();
                finished->hasOperations = !transaction.outbox().empty();
            }
        });
        co_await slice;
        for (const UnusableRecordError& error : unusable) {
            if (!m_reportedRecords.contains(error.identity())) {
                m_reportedRecords.insert(error.identity());
                m_syncNotices.append(error.message());
            }
        }
        page = endPage;
        item = endItem;
        if (!done()) {
            auto turn = nextEventLoopTurn();
            co_await turn;
            if (m_generation != generation) {
                throw core::StateError(QString::fromUtf8(AccountChangedMessage));
            }
        }
    } while (!done());
}

} // namespace bv::store
