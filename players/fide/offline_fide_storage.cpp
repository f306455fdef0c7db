#include "players/fide/offline_fide_storage.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "core/shared_future.h"
#include "players/fide/fide_name_folding.h"
#include "players/fide/fide_records.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <utility>

namespace bv::players::fide {

Q_LOGGING_CATEGORY(lcOfflineFide, "bv.players.fide")

using core::Json;

namespace {

const QString StorageUnavailable = QStringLiteral("Local FIDE storage is unavailable on this device.");
constexpr qint64 UnratedKey = 99999;
constexpr char ActiveKey[] = "active";
constexpr char PendingKey[] = "pending";

[[noreturn]] void storageFailure(sqlite3* db, const char* what)
{
    qCWarning(lcOfflineFide) << what << (db ? sqlite3_errmsg(db) : "no database");
    throw core::StateError(StorageUnavailable);
}

// One prepared statement; values are only ever bound, never written into the SQL text.
class Statement
{
public:
    Statement(sqlite3* db, const QByteArray& sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &m_statement, nullptr)
            != SQLITE_OK) {
            storageFailure(db, "prepare");
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
    }
    void bind(int index, const std::string& text)
    {
        check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void bind(int index, qint64 value) { check(sqlite3_bind_int64(m_statement, index, value)); }
    void bindNull(int index) { check(sqlite3_bind_null(m_statement, index)); }
    // UTF-16 big-endian: comparing the bytes compares the code units, as the descending keys need.
    void bindUtf16Key(int index, const QString& text)
    {
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            bytes[2 * i] = static_cast<char>(unit >> 8);
            bytes[2 * i + 1] = static_cast<char>(unit & 0xFF);
        }
        check(sqlite3_bind_blob(m_statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    }

    // True while a row is available.
    bool step()
    {
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW) {
            return true;
        }
        if (status != SQLITE_DONE) {
            storageFailure(m_db, "step");
        }
        return false;
    }
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    std::string text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                    : std::string();
    }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    void check(int status)
    {
        if (status != SQLITE_OK) {
            storageFailure(m_db, "bind");
        }
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

void execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        qCWarning(lcOfflineFide) << "exec" << (message ? message : "");
        sqlite3_free(message);
        throw core::StateError(StorageUnavailable);
    }
}

// A transaction that rolls back unless committed, so a failed page leaves no half of itself.
class WriteTransaction
{
public:
    explicit WriteTransaction(sqlite3* db)
        : m_db(db)
    {
        execute(db, "BEGIN IMMEDIATE");
    }
    ~WriteTransaction()
    {
        if (!m_done) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    void commit()
    {
        execute(m_db, "COMMIT");
        m_done = true;
    }

private:
    sqlite3* m_db;
    bool m_done = false;
};

qint64 ratingKey(qint64 rating, bool descending)
{
    if (rating == 0) {
        return UnratedKey;
    }
    return descending ? -rating : rating;
}

std::string dumpJson(const Json& value)
{
    return value.dump();
}

Json parseStored(const std::string& text)
{
    return core::parseJson(text);
}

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
    return "n";
}

constexpr OfflineSortKey AllSortKeys[] = {OfflineSortKey::n,
                                          OfflineSortKey::d,
                                          OfflineSortKey::f,
                                          OfflineSortKey::fd,
                                          OfflineSortKey::s,
                                          OfflineSortKey::r,
                                          OfflineSortKey::b,
                                          OfflineSortKey::sd,
                                          OfflineSortKey::rd,
                                          OfflineSortKey::bd};

// The upper end of the range of words that begin with a prefix: no folded word holds U+10FFFF.
QString prefixEnd(const QString& prefix)
{
    return prefix + QString::fromUcs4(U"\U0010FFFF", 1);
}

} // namespace

// One open SQLite database and the single worker thread that does all its work, in order.
class OfflineListDatabase final : public QObject
{
public:
    OfflineListDatabase(QString path, bool catalogue)
        : m_path(std::move(path))
        , m_catalogue(catalogue)
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
    }
    ~OfflineListDatabase() override
    {
        // Every queued job refers to this object, so none may outlive it.
        m_pool.waitForDone();
        if (m_db) {
            sqlite3_close_v2(m_db);
        }
    }

    template <typename Work>
    auto run(Work work) -> QFuture<decltype(work(static_cast<sqlite3*>(nullptr)))>
    {
        return QtConcurrent::run(&m_pool, [this, work = std::move(work)]() {
            if (!m_db) {
                throw core::StateError(StorageUnavailable);
            }
            try {
                return work(m_db);
            } catch (const core::Error&) {
                throw;
            } catch (const std::exception& error) {
                qCWarning(lcOfflineFide) << "storage" << error.what();
                throw core::StateError(StorageUnavailable);
            }
        });
    }

    QFuture<void> open()
    {
        return QtConcurrent::run(&m_pool, [this] {
            sqlite3* db = nullptr;
            const QByteArray path = QFile::encodeName(m_path);
            const int status = sqlite3_open_v2(
                path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (status != SQLITE_OK) {
                qCWarning(lcOfflineFide) << "open" << m_path << (db ? sqlite3_errmsg(db) : "");
                sqlite3_close_v2(db);
                throw core::StateError(StorageUnavailable);
            }
            try {
                sqlite3_busy_timeout(db, 5000);
                execute(db, "PRAGMA journal_mode=WAL");
                if (m_catalogue) {
                    execute(db, "PRAGMA synchronous=FULL");
                    execute(db, "CREATE TABLE IF NOT EXISTS entries(name TEXT PRIMARY KEY, value TEXT NOT NULL)");
                } else {
                    // Each page commits atomically with its progress record; losing the last pages to a
                    // power cut only makes the resume fetch them again.
                    execute(db, "PRAGMA synchronous=NORMAL");
                    execute(db, "PRAGMA cache_size=-65536");
                    execute(db, "PRAGMA mmap_size=2147483648");
                    execute(db,
                            "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, p TEXT NOT NULL, n TEXT NOT NULL,"
                            " d BLOB NOT NULL, f TEXT NOT NULL, fd BLOB NOT NULL, t TEXT NOT NULL,"
                            " s INTEGER NOT NULL, r INTEGER NOT NULL, b INTEGER NOT NULL,"
                            " sd INTEGER NOT NULL, rd INTEGER NOT NULL, bd INTEGER NOT NULL)");
                    execute(db,
                            "CREATE TABLE IF NOT EXISTS progress(k INTEGER PRIMARY KEY CHECK (k = 0),"
                            " count INTEGER NOT NULL, cursor TEXT, complete INTEGER NOT NULL)");
                    execute(db, "CREATE TABLE IF NOT EXISTS indexed(k INTEGER PRIMARY KEY CHECK (k = 0))");
                }
            } catch (...) {
                sqlite3_close_v2(db);
                throw;
            }
            m_db = db;
        });
    }

    // Closes the connection on the worker; later jobs fail as storage errors.
    QFuture<void> close()
    {
        return QtConcurrent::run(&m_pool, [this] {
            if (m_db) {
                sqlite3_close_v2(m_db);
                m_db = nullptr;
            }
        });
    }

    const QString& path() const { return m_path; }

private:
    QString m_path;
    bool m_catalogue = false;
    sqlite3* m_db = nullptr;
    QThreadPool m_pool;
};

namespace {

std::optional<Json> readCatalogueEntry(sqlite3* db, const char* key)
{
    Statement read(db, "SELECT value FROM entries WHERE name = ?1");
    read.bind(1, std::string(key));
    if (!read.step()) {
        return std::nullopt;
    }
    return parseStored(read.text(0));
}

void writeCatalogueEntry(sqlite3* db, const char* key, const std::optional<Json>& value)
{
    if (!value) {
        Statement remove(db, "DELETE FROM entries WHERE name = ?1");
        remove.bind(1, std::string(key));
        remove.step();
        return;
    }
    Statement write(db, "INSERT OR REPLACE INTO entries(name, value) VALUES (?1, ?2)");
    write.bind(1, std::string(key));
    write.bind(2, dumpJson(*value));
    write.step();
}

std::optional<OfflineListProgress> readProgressRow(sqlite3* db)
{
    Statement read(db, "SELECT count, cursor, complete FROM progress WHERE k = 0");
    if (!read.step()) {
        return std::nullopt;
    }
    OfflineListProgress progress;
    progress.count = read.integer(0);
    if (!read.isNull(1)) {
        progress.cursor = core::toQString(read.text(1));
    }
    progress.complete = read.integer(2) != 0;
    return progress;
}

qint64 rowCount(sqlite3* db)
{
    Statement count(db, "SELECT count FROM progress WHERE k = 0");
    return count.step() ? count.integer(0) : 0;
}

// The sort indexes and the word table, built once after the last page: maintaining them during the
// download would cost far more than building each in one sorted pass.
void buildSearchIndexes(sqlite3* db)
{
    Statement done(db, "SELECT 1 FROM indexed WHERE k = 0");
    if (done.step()) {
        return;
    }
    // Sorting is most of the work: let SQLite sort on several threads with a large cache.
    execute(db, "PRAGMA threads=4");
    execute(db, "PRAGMA cache_size=-262144");
    WriteTransaction transaction(db);
    for (const OfflineSortKey key : AllSortKeys) {
        const QByteArray column(sortColumn(key));
        const QByteArray sql = "CREATE INDEX IF NOT EXISTS by_" + column + " ON players(" + column + ", id)";
        execute(db, sql.constData());
    }
    // One entry per word of every name, carrying the row's sort keys: a narrow search is answered
    // from this table alone, and only the records of the page are read from the players.
    execute(db,
            "CREATE TABLE IF NOT EXISTS words(w TEXT NOT NULL, k INTEGER NOT NULL, id TEXT NOT NULL, f TEXT NOT NULL,"
            " n TEXT NOT NULL, s INTEGER NOT NULL, r INTEGER NOT NULL, b INTEGER NOT NULL, sd INTEGER NOT NULL,"
            " rd INTEGER NOT NULL, bd INTEGER NOT NULL, PRIMARY KEY (w, k)) WITHOUT ROWID");
    execute(db,
            "INSERT OR IGNORE INTO words(w, k, id, f, n, s, r, b, sd, rd, bd)"
            " SELECT j.value, p.rowid, p.id, p.f, p.n, p.s, p.r, p.b, p.sd, p.rd, p.bd"
            " FROM players p, json_each(p.t) j ORDER BY 1, 2");
    execute(db, "INSERT INTO indexed(k) VALUES (0)");
    transaction.commit();
    execute(db, "PRAGMA cache_size=-65536");
    execute(db, "PRAGMA wal_checkpoint(TRUNCATE)");
}

void checkComplete(sqlite3* db, const Json& entry)
{
    const std::optional<OfflineListProgress> progress = readProgressRow(db);
    qint64 expected = -1;
    if (entry.contains("status") && entry["status"].is_object() && entry["status"].contains("playerCount")
        && entry["status"]["playerCount"].is_number_integer()) {
        expected = entry["status"]["playerCount"].get<qint64>();
    }
    if (!progress || !progress->complete || progress->count != expected) {
        throw core::StateError(QStringLiteral("The FIDE download has not completed."));
    }
}

// The columns of one search row, computed once per record.
struct RowColumns
{
    std::string id;
    QString foldedText;
    std::string folded;
    QString federationText;
    std::string federation;
    Json words = Json::array();
    // s, r, b, sd, rd, bd.
    std::array<qint64, 6> ratingKeys{};
};

RowColumns rowColumns(const Json& player)
{
    const FidePlayerRecord record = FidePlayerRecord::fromJson(player);
    RowColumns row;
    row.id = core::toStdString(record.fideId);
    row.foldedText = foldFideSearchName(record.name.value_or(QString()));
    row.folded = core::toStdString(row.foldedText);
    row.federationText = record.federation;
    row.federation = core::toStdString(record.federation);
    for (const QString& word : foldedNameWords(row.foldedText)) {
        row.words.push_back(core::toStdString(word));
    }
    row.ratingKeys = {ratingKey(record.standardRating, false), ratingKey(record.rapidRating, false),
                      ratingKey(record.blitzRating, false),    ratingKey(record.standardRating, true),
                      ratingKey(record.rapidRating, true),     ratingKey(record.blitzRating, true)};
    return row;
}

void writePageRows(sqlite3* db,
                   const QList<Json>& players,
                   const QString& cursorSent,
                   const std::optional<QString>& nextCursor)
{
    WriteTransaction transaction(db);
    const std::optional<OfflineListProgress> progress = readProgressRow(db);
    if (progress && progress->complete) {
        throw core::StateError(QStringLiteral("The FIDE download has already completed."));
    }
    const QString expectedCursor = progress ? progress->cursor.value_or(QString()) : QString();
    if (expectedCursor != cursorSent) {
        throw core::StateError(QStringLiteral("The FIDE download page does not follow the stored one."));
    }
    Statement insert(db,
                     "INSERT OR REPLACE INTO players(id, p, n, d, f, fd, t, s, r, b, sd, rd, bd)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    for (const Json& player : players) {
        const RowColumns row = rowColumns(player);
        insert.bind(1, row.id);
        insert.bind(2, player.dump());
        insert.bind(3, row.folded);
        insert.bindUtf16Key(4, descendingSortKey(row.foldedText));
        insert.bind(5, row.federation);
        insert.bindUtf16Key(6, descendingSortKey(row.federationText));
        insert.bind(7, row.words.dump());
        int column = 8;
        for (const qint64 key : row.ratingKeys) {
            insert.bind(column++, key);
        }
        insert.step();
        insert.reset();
    }
    Statement write(db,
                    "INSERT OR REPLACE INTO progress(k, count, cursor, complete) VALUES (0, ?1, ?2, ?3)");
    write.bind(1, (progress ? progress->count : 0) + static_cast<qint64>(players.size()));
    if (nextCursor) {
        write.bind(2, *nextCursor);
    } else {
        write.bindNull(2);
    }
    write.bind(3, static_cast<qint64>(nextCursor ? 0 : 1));
    write.step();
    transaction.commit();
}

QList<Json> collectPlayers(Statement& statement)
{
    QList<Json> players;
    while (statement.step()) {
        players.append(parseStored(statement.text(0)));
    }
    return players;
}

QByteArray wordConditions(const QStringList& words, int firstParameter)
{
    QByteArray sql;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // "t" is the JSON array of the name's words: a word begins with the prefix exactly when the
        // array text holds a quote followed by it.
        sql += " AND instr(p.t, ?" + QByteArray::number(firstParameter + static_cast<int>(i)) + ") > 0";
    }
    return sql;
}

qint64 cappedCount(Statement& statement)
{
    return statement.step() ? statement.integer(0) : 0;
}

// The order of the word table's copy of a sort key: its descending text keys are the reverse of the
// ascending ones, which the table keeps instead.
QByteArray wordOrder(OfflineSortKey key)
{
    switch (key) {
    case OfflineSortKey::d:
        return "n DESC";
    case OfflineSortKey::fd:
        return "f DESC";
    default:
        return sortColumn(key);
    }
}

// Searches up to this many word entries are collected from the word table and sorted; broader ones
// (short prefixes) walk the index of the sort key instead and stop once the page is full.
constexpr qint64 CollectLimit = 100000;

QList<Json> recordsOf(sqlite3* db, const QList<qint64>& rowids)
{
    Statement read(db, "SELECT p FROM players WHERE rowid = ?1");
    QList<Json> players;
    for (const qint64 rowid : rowids) {
        read.bind(1, rowid);
        if (read.step()) {
            players.append(parseStored(read.text(0)));
        }
        read.reset();
    }
    return players;
}

// Two ways to answer a page. Narrow searches collect every candidate (from the word table, which
// holds the sort keys, or from the federation index) and sort them; broad ones walk the index of the
// sort key in order, testing each row, and stop once the page is full. Walking pays off when the
// matches are many and spread over the order: it finds offset + limit matches after about
// (offset + limit) * rows / matches rows.
QList<Json> searchRows(sqlite3* db, const OfflineSearchQuery& query)
{
    const QByteArray key(sortColumn(query.sortKey));
    const qint64 rows = std::max<qint64>(1, rowCount(db));
    const bool byFederation = !query.federation.isEmpty();
    const QStringList rest = query.words.isEmpty() ? QStringList() : query.words.mid(1);

    if (!query.words.isEmpty()) {
        Statement count(db, "SELECT count(*) FROM (SELECT 1 FROM words WHERE w >= ?1 AND w < ?2 LIMIT ?3)");
        count.bind(1, query.words.first());
        count.bind(2, prefixEnd(query.words.first()));
        count.bind(3, CollectLimit);
        const bool collect = query.plan == OfflineSearchQuery::Plan::automatic ? cappedCount(count) < CollectLimit
                                                                                : query.plan == OfflineSearchQuery::Plan::collect;
        if (collect) {
            QByteArray sql = "SELECT k FROM words WHERE w >= ?1 AND w < ?2";
            int parameter = 3;
            if (byFederation) {
                sql += " AND f = ?" + QByteArray::number(parameter++);
            }
            for (qsizetype i = 0; i < rest.size(); ++i) {
                const QByteArray from = QByteArray::number(parameter++);
                const QByteArray to = QByteArray::number(parameter++);
                sql += " AND k IN (SELECT k FROM words WHERE w >= ?" + from + " AND w < ?" + to + ")";
            }
            sql += " GROUP BY k ORDER BY " + wordOrder(query.sortKey) + ", id LIMIT ?" + QByteArray::number(parameter)
                   + " OFFSET ?" + QByteArray::number(parameter + 1);
            Statement select(db, sql);
            int bound = 1;
            select.bind(bound++, query.words.first());
            select.bind(bound++, prefixEnd(query.words.first()));
            if (byFederation) {
                select.bind(bound++, query.federation);
            }
            for (const QString& word : rest) {
                select.bind(bound++, word);
                select.bind(bound++, prefixEnd(word));
            }
            select.bind(bound++, static_cast<qint64>(query.limit));
            select.bind(bound++, static_cast<qint64>(query.offset));
            QList<qint64> rowids;
            while (select.step()) {
                rowids.append(select.integer(0));
            }
            return recordsOf(db, rowids);
        }
    } else if (byFederation) {
        const qint64 walkFrom
            = static_cast<qint64>(std::sqrt(static_cast<double>(query.offset + query.limit) * rows)) + 1;
        Statement count(db, "SELECT count(*) FROM (SELECT 1 FROM players INDEXED BY by_f WHERE f = ?1 LIMIT ?2)");
        count.bind(1, query.federation);
        count.bind(2, walkFrom);
        // Within one federation its own order is the FIDE ID order of the federation index.
        const bool federationOrder = query.sortKey == OfflineSortKey::f || query.sortKey == OfflineSortKey::fd;
        const bool collect = query.plan == OfflineSearchQuery::Plan::automatic
                                 ? federationOrder || cappedCount(count) < walkFrom
                                 : query.plan == OfflineSearchQuery::Plan::collect;
        if (collect) {
            Statement select(db,
                             "SELECT p.p FROM players p INDEXED BY by_f WHERE p.f = ?1 ORDER BY p." + key
                                 + ", p.id LIMIT ?2 OFFSET ?3");
            select.bind(1, query.federation);
            select.bind(2, static_cast<qint64>(query.limit));
            select.bind(3, static_cast<qint64>(query.offset));
            return collectPlayers(select);
        }
    }

    QByteArray sql = "SELECT p.p FROM players p INDEXED BY by_" + key + " WHERE 1";
    int parameter = 1;
    sql += wordConditions(query.words, parameter);
    parameter += static_cast<int>(query.words.size());
    if (byFederation) {
        // The unary plus keeps the federation index out of the walk.
        sql += " AND +p.f = ?" + QByteArray::number(parameter++);
    }
    sql += " ORDER BY p." + key + ", p.id LIMIT ?" + QByteArray::number(parameter) + " OFFSET ?"
           + QByteArray::number(parameter + 1);
    Statement select(db, sql);
    int bound = 1;
    for (const QString& word : query.words) {
        select.bind(bound++, QStringLiteral("\"") + word);
    }
    if (byFederation) {
        select.bind(bound++, query.federation);
    }
    select.bind(bound++, static_cast<qint64>(query.limit));
    select.bind(bound++, static_cast<qint64>(query.offset));
    return collectPlayers(select);
}

} // namespace

QString offlineCatalogDatabaseName()
{
    return QString::fromLatin1(OfflineListBaseName) + QStringLiteral("_catalog");
}

void checkOfflineGeneration(const QString& generation)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9-]{1,64}$"));
    if (!pattern.match(generation).hasMatch()) {
        throw core::FormatError(QStringLiteral("Invalid offline FIDE list."));
    }
}

QString offlineListDatabaseName(const QString& generation)
{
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

OfflineFideStorage::~OfflineFideStorage()
{
    m_opening.clear();
    m_open.clear();
}

QString OfflineFideStorage::pathOf(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

QFuture<OfflineFideStorage::Handle> OfflineFideStorage::openDatabase(const QString& name, bool catalogue)
{
    if (const auto open = m_open.constFind(name); open != m_open.constEnd()) {
        return QtFuture::makeReadyFuture(*open);
    }
    if (const auto pending = m_opening.constFind(name); pending != m_opening.constEnd()) {
        return core::shareFuture(this, *pending);
    }
    ++m_openCount;
    auto database = std::make_shared<OfflineListDatabase>(pathOf(name), catalogue);
    QFuture<Handle> opening = database->open().then(this, [this, name, database](QFuture<void> done) {
        m_opening.remove(name);
        done.waitForFinished(); // rethrows a failed open, which is then forgotten: the next use tries again
        m_open.insert(name, database);
        return database;
    });
    if (opening.isFinished()) {
        return opening;
    }
    m_opening.insert(name, opening);
    return core::shareFuture(this, opening);
}

store::Task<std::optional<Json>> OfflineFideStorage::readEntry(QString key)
{
    QFuture<Handle> opening = openDatabase(offlineCatalogDatabaseName(), true);
    const Handle catalogue = co_await opening;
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

store::Task<void> OfflineFideStorage::activateSteps(Json entry, QString downloadedAt)
{
    const QString generation = core::readString(entry, "generation");
    QFuture<Handle> opening = openDatabase(offlineListDatabaseName(generation), false);
    const Handle database = co_await opening;
    QFuture<void> finish = database->run([entry](sqlite3* db) {
        checkComplete(db, entry);
        buildSearchIndexes(db);
    });
    co_await finish;

    QFuture<Handle> openingCatalogue = openDatabase(offlineCatalogDatabaseName(), true);
    const Handle catalogue = co_await openingCatalogue;
    entry["downloadedAt"] = core::toStdString(downloadedAt);
    QFuture<void> write = catalogue->run([entry](sqlite3* db) {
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
    if (m_opening.contains(name)) {
        QFuture<Handle> pending = core::shareFuture(this, m_opening.value(name));
        try {
            co_await pending;
        } catch (const std::exception&) {
            // A failed open leaves nothing to close.
        }
    }
    const Handle database = m_open.take(name);
    if (database) {
        QFuture<void> closing = database->close();
        co_await closing;
    }
}

store::Task<void> OfflineFideStorage::deleteGenerationSteps(QString generation)
{
    const QString name = offlineListDatabaseName(generation);
    QFuture<void> closing = closeDatabase(name);
    co_await closing;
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
    QFuture<std::optional<Json>> read = database->run([fideId](sqlite3* db) -> std::optional<Json> {
        Statement select(db, "SELECT p FROM players WHERE id = ?1");
        select.bind(1, fideId);
        if (!select.step()) {
            return std::nullopt;
        }
        return parseStored(select.text(0));
    });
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
