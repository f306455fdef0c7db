/*
 * Keeps the downloaded player list in SQLite files: a catalogue with the active and pending
 * entries, and one database per generation. A public operation starts a coroutine that awaits
 * openDatabase and then passes a job to the database's run, where the row functions do the SQL.
 * The coroutines share m_open, the databases ready for use, and m_opening, the opens still under
 * way; a name moves from the second to the first when its open succeeds. Order matters between the
 * files: activation finishes the list before it touches the catalogue, and a deletion closes the
 * database before it removes anything.
 */
#include "players/fide/offline_fide_storage.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "core/shared_future.h"
#include "players/fide/fide_name_folding.h"
#include "players/fide/offline_list_database.h"
#include "players/fide/offline_list_queries.h"
#include "players/fide/offline_list_rows.h"
#include "players/fide/offline_list_sqlite.h"
#include "players/fide/offline_list_writing.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <utility>

namespace bv::players::fide {

Q_LOGGING_CATEGORY(lcOfflineFide, "bv.players.fide")

using core::Json;
using offline::buildSearchIndexes;
using offline::checkComplete;
using offline::readCatalogueEntry;
using offline::readPlayerRow;
using offline::readProgressRow;
using offline::RowColumns;
using offline::rowColumns;
using offline::searchRows;
using offline::StorageUnavailable;
using offline::writeCatalogueEntry;
using offline::writePageRows;
using offline::WriteTransaction;

namespace {

// The two keys of the catalogue. They must stay plain Latin-1, because readEntry passes them on
// through toLatin1.
constexpr char ActiveKey[] = "active";
constexpr char PendingKey[] = "pending";

const char* sortColumn(OfflineSortKey key)
{
    switch (key) {
    case OfflineSortKey::n:
        return "n";
    case OfflineSortKey::d:
        return "d";
    case OfflineSortKey::f:
        return "f";
    case OfflineSortKey::fd:
        return "fd";
    case OfflineSortKey::s:
        return "s";
    case OfflineSortKey::r:
        return "r";
    case OfflineSortKey::b:
        return "b";
    case OfflineSortKey::sd:
        return "sd";
    case OfflineSortKey::rd:
        return "rd";
    case OfflineSortKey::bd:
        return "bd";
    }
    // Reached only for a value that is none of the enumerators, such as a cast integer; the order
    // by name then stands in.
    return "n";
}

} // namespace

QString offlineCatalogDatabaseName()
{
    return QString::fromLatin1(OfflineListBaseName) + QStringLiteral("_catalog");
}

// Dot, slash and underscore are outside the character class, so "../x" and "a_b" both throw, and
// the lower bound of 1 refuses an empty text. The pattern is built on the first call and reused.
void checkOfflineGeneration(const QString& generation)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9-]{1,64}$"));
    if (!pattern.match(generation).hasMatch()) {
        throw core::FormatError(QStringLiteral("Invalid offline FIDE list."));
    }
}

QString offlineListDatabaseName(const QString& generation)
{
    // The check has to come before the text is joined on, because the result is used as a file
    // name for opening and for deleting.
    checkOfflineGeneration(generation);
    return QString::fromLatin1(OfflineListBaseName) + u'_' + generation;
}

Json offlineSearchRow(const Json& player)
{
    RowColumns columns = rowColumns(player);
    Json row = Json::object();
    row["id"] = columns.id;
    row["p"] = player;
    row["n"] = columns.folded;
    row["d"] = core::toStdString(descendingSortKey(columns.foldedText));
    row["f"] = columns.federation;
    row["fd"] = core::toStdString(descendingSortKey(columns.federationText));
    row["t"] = std::move(columns.words);
    // keys[i] names ratingKeys[i], so this order must stay in step with the one rowColumns fills:
    // three plain ratings, then the same three negated. A standard rating of 2100 gives "s" 2100
    // and "sd" -2100; a rating of 0 gives 99999 in both.
    const char* keys[] = {"s", "r", "b", "sd", "rd", "bd"};
    for (std::size_t i = 0; i < 6; ++i) {
        row[keys[i]] = columns.ratingKeys[i];
    }
    return row;
}

Json OfflineListProgress::toJson() const
{
    Json json = Json::object();
    json["count"] = count;
    // A missing cursor is written as an explicit null, so the key is present in both cases.
    json["cursor"] = cursor ? Json(core::toStdString(*cursor)) : Json(nullptr);
    json["complete"] = complete;
    return json;
}

QString offlineSortKeyName(OfflineSortKey key)
{
    return QString::fromLatin1(sortColumn(key));
}

OfflineFideStorage::OfflineFideStorage(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
}

// Releases the hashes' shares of the databases. A database whose handle is still held elsewhere,
// for example by a job's coroutine, lives until that last handle goes.
OfflineFideStorage::~OfflineFideStorage()
{
    m_opening.clear();
    m_open.clear();
}

// QDir::filePath returns an absolute name unchanged and ignores the folder, so callers pass only
// names that begin with the fixed prefix.
QString OfflineFideStorage::pathOf(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

// Answers from m_open, else joins the open under way, else starts one. The catalogue flag counts
// only when an open is started, so a name must come with the same flag every time.
QFuture<OfflineFideStorage::Handle> OfflineFideStorage::openDatabase(const QString& name, bool catalogue)
{
    if (const auto open = m_open.constFind(name); open != m_open.constEnd()) {
        return QtFuture::makeReadyFuture(*open);
    }
    if (const auto pending = m_opening.constFind(name); pending != m_opening.constEnd()) {
        return core::shareFuture(this, *pending);
    }
    // Counted before the result is known, so a failed open counts too, and so does the retry after
    // it.
    ++m_openCount;
    auto database = std::make_shared<OfflineListDatabase>(pathOf(name), catalogue);
    // With this object as context the continuation runs on its thread, so the hashes need no lock.
    // The captured handle keeps the database alive while it opens.
    QFuture<Handle> opening = database->open().then(this, [this, name, database](QFuture<void> done) {
        m_opening.remove(name);
        done.waitForFinished(); // rethrows a failed open, which is then forgotten: the next use tries again
        m_open.insert(name, database);
        return database;
    });
    // An open that finished at once has already run its continuation. Inserting it now would leave
    // an entry in m_opening that nothing removes, and after a failure every later call would get
    // that same failed future.
    if (opening.isFinished()) {
        return opening;
    }
    // The continuation needs this thread too, so it cannot slip in between the check above and
    // this insert.
    m_opening.insert(name, opening);
    return core::shareFuture(this, opening);
}

// Like the other coroutines here, this one takes its parameters by value: they then live in the
// coroutine's frame, while a reference could dangle after the first co_await.
store::Task<std::optional<Json>> OfflineFideStorage::readEntry(QString key)
{
    QFuture<Handle> opening = openDatabase(offlineCatalogDatabaseName(), true);
    const Handle catalogue = co_await opening;
    // The job captures this array by value, so the pointer from constData stays valid when the job
    // runs later on the worker thread.
    const QByteArray name = key.toLatin1();
    QFuture<std::optional<Json>> read
        = catalogue->run([name](sqlite3* db) { return readCatalogueEntry(db, name.constData()); });
    co_return co_await read;
}

QFuture<std::optional<Json>> OfflineFideStorage::readActiveEntry()
{
    return readEntry(QString::fromLatin1(ActiveKey));
}

QFuture<std::optional<Json>> OfflineFideStorage::readPendingEntry()
{
    return readEntry(QString::fromLatin1(PendingKey));
}

store::Task<void> OfflineFideStorage::savePendingSteps(std::optional<Json> entry)
{
    // A bad generation is refused before the catalogue is opened. Without an entry there is
    // nothing to check, and the write below clears the pending one.
    if (entry) {
        checkOfflineGeneration(core::readString(*entry, "generation"));
    }
    QFuture<Handle> opening = openDatabase(offlineCatalogDatabaseName(), true);
    const Handle catalogue = co_await opening;
    QFuture<void> write = catalogue->run([entry = std::move(entry)](sqlite3* db) {
        writeCatalogueEntry(db, PendingKey, entry);
    });
    co_await write;
}

QFuture<void> OfflineFideStorage::savePendingEntry(std::optional<Json> entry)
{
    return savePendingSteps(std::move(entry));
}

// Opening comes first, so a question about an unknown generation creates its database file and
// answers with no progress.
store::Task<std::optional<OfflineListProgress>> OfflineFideStorage::readProgressSteps(QString generation)
{
    QFuture<Handle> opening = openDatabase(offlineListDatabaseName(generation), false);
    const Handle database = co_await opening;
    QFuture<std::optional<OfflineListProgress>> read = database->run([](sqlite3* db) { return readProgressRow(db); });
    co_return co_await read;
}

QFuture<std::optional<OfflineListProgress>> OfflineFideStorage::readProgress(QString generation)
{
    return readProgressSteps(std::move(generation));
}

// Nothing is compared here: writePageRows gets both cursors together with the records, so a
// refused page and a stored one are decided in the same job.
store::Task<void> OfflineFideStorage::writePageSteps(QString generation,
                                                     QList<Json> players,
                                                     QString cursorSent,
                                                     std::optional<QString> nextCursor)
{
    QFuture<Handle> opening = openDatabase(offlineListDatabaseName(generation), false);
    const Handle database = co_await opening;
    QFuture<void> write = database->run(
        [players = std::move(players), cursorSent = std::move(cursorSent), nextCursor = std::move(nextCursor)](
            sqlite3* db) { writePageRows(db, players, cursorSent, nextCursor); });
    co_await write;
}

QFuture<void> OfflineFideStorage::writePage(QString generation,
                                            QList<Json> players,
                                            QString cursorSent,
                                            std::optional<QString> nextCursor)
{
    return writePageSteps(std::move(generation), std::move(players), std::move(cursorSent), std::move(nextCursor));
}

// The list and the catalogue are separate files, so no single transaction covers both. The list is
// finished first: if the check or the indexing throws, the catalogue is untouched and the previous
// active entry stays.
store::Task<void> OfflineFideStorage::activateSteps(Json entry, QString downloadedAt)
{
    const QString generation = core::readString(entry, "generation");
    QFuture<Handle> opening = openDatabase(offlineListDatabaseName(generation), false);
    const Handle database = co_await opening;
    // The entry is copied into the job, not moved, because the catalogue step still needs it.
    QFuture<void> finish = database->run([entry](sqlite3* db) {
        checkComplete(db, entry);
        buildSearchIndexes(db);
    });
    co_await finish;

    QFuture<Handle> openingCatalogue = openDatabase(offlineCatalogDatabaseName(), true);
    const Handle catalogue = co_await openingCatalogue;
    entry["downloadedAt"] = core::toStdString(downloadedAt);
    QFuture<void> write = catalogue->run([entry](sqlite3* db) {
        // One transaction for both writes: otherwise a stop between them could leave the same
        // generation both active and pending.
        WriteTransaction transaction(db);
        writeCatalogueEntry(db, ActiveKey, entry);
        writeCatalogueEntry(db, PendingKey, std::nullopt);
        transaction.commit();
    });
    co_await write;
}

QFuture<void> OfflineFideStorage::activate(Json entry, QString downloadedAt)
{
    return activateSteps(std::move(entry), std::move(downloadedAt));
}

store::Task<void> OfflineFideStorage::closeDatabase(QString name)
{
    // A pending open must settle first. Otherwise take below would find nothing, and the
    // continuation would put the handle into m_open after the files were deleted.
    if (m_opening.contains(name)) {
        QFuture<Handle> pending = core::shareFuture(this, m_opening.value(name));
        try {
            co_await pending;
        } catch (const std::exception&) {
            // A failed open leaves nothing to close.
        }
    }
    // The entry leaves m_open before the close begins, so no later call is handed a closing
    // database. For an unknown name take gives a null handle and nothing happens.
    const Handle database = m_open.take(name);
    if (database) {
        QFuture<void> closing = database->close();
        co_await closing;
    }
}

store::Task<void> OfflineFideStorage::deleteGenerationSteps(QString generation)
{
    const QString name = offlineListDatabaseName(generation);
    // Closing comes first because Windows refuses to delete a file that is still open.
    QFuture<void> closing = closeDatabase(name);
    co_await closing;
    // SQLite may keep a write-ahead log, its shared-memory index or a rollback journal beside the
    // database. Files that do not exist are skipped, so a repeated deletion succeeds; the first
    // file that cannot be removed ends the loop.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString path = pathOf(name + suffix);
        if (QFile::exists(path) && !QFile::remove(path)) {
            qCWarning(lcOfflineFide) << "cannot delete" << path;
            throw core::StateError(StorageUnavailable);
        }
    }
}

QFuture<void> OfflineFideStorage::deleteGeneration(QString generation)
{
    return deleteGenerationSteps(std::move(generation));
}

// The files go first and the entry last. If the deletion fails, the entry still names the
// generation, so the call can be repeated; without an active entry it simply finishes.
store::Task<void> OfflineFideStorage::removeActiveSteps()
{
    QFuture<std::optional<Json>> reading = readActiveEntry();
    const std::optional<Json> active = co_await reading;
    if (!active) {
        co_return;
    }
    QFuture<void> deleting = deleteGeneration(core::readString(*active, "generation"));
    co_await deleting;
    QFuture<Handle> opening = openDatabase(offlineCatalogDatabaseName(), true);
    const Handle catalogue = co_await opening;
    QFuture<void> write = catalogue->run([](sqlite3* db) { writeCatalogueEntry(db, ActiveKey, std::nullopt); });
    co_await write;
}

QFuture<void> OfflineFideStorage::removeActive()
{
    return removeActiveSteps();
}

store::Task<std::optional<Json>> OfflineFideStorage::readPlayerSteps(QString generation, QString fideId)
{
    QFuture<Handle> opening = openDatabase(offlineListDatabaseName(generation), false);
    const Handle database = co_await opening;
    QFuture<std::optional<Json>> read = database->run([fideId](sqlite3* db) { return readPlayerRow(db, fideId); });
    co_return co_await read;
}

QFuture<std::optional<Json>> OfflineFideStorage::readPlayer(QString generation, QString fideId)
{
    return readPlayerSteps(std::move(generation), std::move(fideId));
}

store::Task<QList<Json>> OfflineFideStorage::searchSteps(QString generation, OfflineSearchQuery query)
{
    QFuture<Handle> opening = openDatabase(offlineListDatabaseName(generation), false);
    const Handle database = co_await opening;
    QFuture<QList<Json>> search = database->run([query = std::move(query)](sqlite3* db) { return searchRows(db, query); });
    co_return co_await search;
}

QFuture<QList<Json>> OfflineFideStorage::search(QString generation, OfflineSearchQuery query)
{
    return searchSteps(std::move(generation), std::move(query));
}

} // namespace bv::players::fide
