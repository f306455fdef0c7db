#pragma once

#include "core/json.h"
#include "store/task.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace bv::players::fide {

class OfflineListDatabase;

// Name prefix of every database of the downloaded FIDE list.
inline constexpr char OfflineListBaseName[] = "brevanto_fide";

// "brevanto_fide_catalog": the database of the active and the pending list entries.
QString offlineCatalogDatabaseName();
// "brevanto_fide_" and the generation. A generation must be 1 to 64 letters, digits and hyphens,
// so that no text from the service can name a file outside the data folder; any other text throws
// FormatError("Invalid offline FIDE list.") before anything is opened.
QString offlineListDatabaseName(const QString& generation);
// Throws the same FormatError for a generation that offlineListDatabaseName refuses.
void checkOfflineGeneration(const QString& generation);

// The search row of one downloaded player record: "id", "p" (the record unchanged), "n" (folded
// name), "d" (its descending key), "f", "fd", "t" (the name's words), "s", "r", "b" (ratings, 99999
// when unrated) and "sd", "rd", "bd" (negated, 99999 when unrated). Every order of the local search is
// an ascending sort on one of these keys, which puts unrated players last in both directions.
core::Json offlineSearchRow(const core::Json& player);

// How far the download of one generation got: stored with every page, in the same transaction.
struct OfflineListProgress
{
    qint64 count = 0;
    // The cursor to send for the next page; none once the last page is stored.
    std::optional<QString> cursor;
    bool complete = false;

    core::Json toJson() const;
};

// The order of a local search: one ascending sort on a row key.
enum class OfflineSortKey
{
    n,
    d,
    f,
    fd,
    s,
    r,
    b,
    sd,
    rd,
    bd,
};

// The row key's name ("n", "sd", ...).
QString offlineSortKeyName(OfflineSortKey key);

// One local search: rows holding every word (as the beginning of one of the name's words) and, when
// a federation is given, of that federation, ordered by the key (then FIDE ID), from the offset.
struct OfflineSearchQuery
{
    QStringList words;
    OfflineSortKey sortKey = OfflineSortKey::n;
    QString federation;
    int offset = 0;
    int limit = 51;
    // Test seam: how the page is found (both ways give the same rows).
    enum class Plan
    {
        automatic,
        collect,
        walk,
    };
    Plan plan = Plan::automatic;
};

// The downloaded FIDE list on disk: one SQLite database file per list generation and the catalogue,
// all in one folder. Each database is opened once and kept open; concurrent users of one name share
// a single pending open, and a failed open is forgotten so that the next use tries again. All work
// on the files runs on a worker thread per database, so the UI thread never waits for the disk;
// every operation is called on the UI thread and answers through its future. Storage failures throw
// StateError("Local FIDE storage is unavailable on this device.") and are logged with their cause.
class OfflineFideStorage final : public QObject
{
    Q_OBJECT

public:
    // The folder must exist; no file is ever created outside it.
    explicit OfflineFideStorage(QString folder, QObject* parent = nullptr);
    ~OfflineFideStorage() override;

    const QString& folder() const { return m_folder; }

    QFuture<std::optional<core::Json>> readActiveEntry();
    QFuture<std::optional<core::Json>> readPendingEntry();
    QFuture<void> savePendingEntry(std::optional<core::Json> entry);

    QFuture<std::optional<OfflineListProgress>> readProgress(QString generation);
    // Stores one row per record and the progress {count + records, next cursor, complete when there
    // is no next cursor} in one transaction. The cursor sent must be the stored progress's cursor
    // (empty before the first page), so a page is never counted twice. Throws FormatError for a
    // record that cannot be read as a FIDE player record.
    QFuture<void> writePage(QString generation,
                            QList<core::Json> players,
                            QString cursorSent,
                            std::optional<QString> nextCursor);
    // Builds the search indexes of the generation (once), then stores the entry with "downloadedAt" =
    // now as the active entry and clears the pending entry. Throws StateError("The FIDE download has
    // not completed.") unless the progress is complete and counts the entry's "playerCount".
    QFuture<void> activate(core::Json entry, QString downloadedAt);
    // Closes the generation's database when open and deletes its files.
    QFuture<void> deleteGeneration(QString generation);
    // Deletes the active generation's database and the active entry.
    QFuture<void> removeActive();

    QFuture<std::optional<core::Json>> readPlayer(QString generation, QString fideId);
    // The player records ("p") of the matching rows, in order, at most query.limit.
    QFuture<QList<core::Json>> search(QString generation, OfflineSearchQuery query);

    // Test seam: the number of opens that reached the database engine.
    int openCount() const { return m_openCount; }

private:
    using Handle = std::shared_ptr<OfflineListDatabase>;

    QFuture<Handle> openDatabase(const QString& name, bool catalogue);
    store::Task<std::optional<core::Json>> readEntry(QString key);
    store::Task<void> closeDatabase(QString name);
    store::Task<void> deleteGenerationSteps(QString generation);
    store::Task<void> removeActiveSteps();
    store::Task<void> activateSteps(core::Json entry, QString downloadedAt);
    store::Task<void> savePendingSteps(std::optional<core::Json> entry);
    store::Task<std::optional<OfflineListProgress>> readProgressSteps(QString generation);
    store::Task<void> writePageSteps(QString generation,
                                     QList<core::Json> players,
                                     QString cursorSent,
                                     std::optional<QString> nextCursor);
    store::Task<std::optional<core::Json>> readPlayerSteps(QString generation, QString fideId);
    store::Task<QList<core::Json>> searchSteps(QString generation, OfflineSearchQuery query);
    QString pathOf(const QString& name) const;

    QString m_folder;
    QHash<QString, Handle> m_open;
    QHash<QString, QFuture<Handle>> m_opening;
    int m_openCount = 0;
};

} // namespace bv::players::fide
