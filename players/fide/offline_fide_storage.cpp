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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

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
    sqlite3_stmt* handle() const { return m_statement; }
    void bindBlob(int index, const std::string& bytes)
    {
        check(sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    }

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

// The version of the generation databases' layout (PRAGMA user_version). Version 1 kept every
// search key of every order in the rows and in a sort index each; version 2 keeps one column and
// one index per order and answers the descending orders by walking the ascending index backwards.
constexpr int LayoutVersion = 2;

// The row key of a FIDE ID of 1 to 11 digits: the digits padded with zeros to 11, times 12, plus
// their number. Its order is the order of the ID texts ("1000000" before "999999", "12" before
// "120"), so ties of a sort key come in the text order of their IDs, and the ID text is the key's.
// Any other ID text has no such key: its row gets a negative one (see rowKey).
std::optional<qint64> fideIdKey(std::string_view id)
{
    if (id.empty() || id.size() > 11
        || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        value = value * 10 + (i < id.size() ? id[i] - '0' : 0);
    }
    return value * 12 + static_cast<qint64>(id.size());
}

std::string fideIdOfKey(qint64 key)
{
    std::string digits = std::to_string(key / 12);
    digits.insert(0, 11 - digits.size(), '0');
    return digits.substr(0, static_cast<std::size_t>(key % 12));
}

// The player record is stored packed when it has the list's twelve keys in the list's order with
// the usual types: the FIDE ID is the row key, the federation and the ratings are the row's sort
// columns, and the other seven values follow a record-separator byte, separated by unit-separator
// bytes. Any other record is stored as its JSON text, which never starts with that byte.
constexpr char PackedMark = '\x1E';
constexpr char PackedSeparator = '\x1F';
constexpr const char* RecordKeys[] = {"fideId",
                                      "name",
                                      "federation",
                                      "sex",
                                      "title",
                                      "womenTitle",
                                      "otherTitles",
                                      "flag",
                                      "birthYear",
                                      "standardRating",
                                      "rapidRating",
                                      "blitzRating"};
constexpr std::size_t RecordKeyCount = sizeof(RecordKeys) / sizeof(RecordKeys[0]);
// The positions in RecordKeys of the values that the packed text holds, in its order.
constexpr std::size_t PackedTexts[] = {1, 3, 4, 5, 6, 7};
constexpr std::size_t BirthYearKey = 8;

bool packableText(const Json& value)
{
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    return text.find(PackedMark) == std::string::npos && text.find(PackedSeparator) == std::string::npos;
}

bool packableRating(const Json& value)
{
    // A rating of the unrated key itself would read back as unrated.
    return value.is_number_integer() && (!value.is_number_unsigned() || value.get<std::uint64_t>() < UnratedKey)
           && value.get<qint64>() != UnratedKey;
}

std::optional<std::string> packedRecord(const Json& player, bool hasIdKey)
{
    if (!hasIdKey || !player.is_object() || player.size() != RecordKeyCount) {
        return std::nullopt;
    }
    std::size_t index = 0;
    for (auto it = player.begin(); it != player.end(); ++it, ++index) {
        if (it.key() != RecordKeys[index]) {
            return std::nullopt;
        }
    }
    const auto at = [&player](std::size_t i) -> const Json& {
        return player[RecordKeys[i]];
    };
    for (const std::size_t i : PackedTexts) {
        if (!packableText(at(i))) {
            return std::nullopt;
        }
    }
    const Json& birthYear = at(BirthYearKey);
    if (!at(0).is_string() || !at(2).is_string() || !birthYear.is_number_integer()
        || (birthYear.is_number_unsigned()
            && birthYear.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        || !packableRating(at(9)) || !packableRating(at(10)) || !packableRating(at(11))) {
        return std::nullopt;
    }
    std::string packed(1, PackedMark);
    for (const std::size_t i : PackedTexts) {
        packed += at(i).get_ref<const std::string&>();
        packed += PackedSeparator;
    }
    packed += std::to_string(birthYear.get<qint64>());
    return packed;
}

// The stored record back, as downloaded. The columns are those of the row: key, stored text,
// federation and the ascending rating keys.
Json unpackRecord(qint64 key, const std::string& stored, const std::string& federation, std::array<qint64, 3> ratings)
{
    if (stored.empty() || stored.front() != PackedMark) {
        return parseStored(stored);
    }
    std::vector<std::string_view> parts;
    std::string_view rest = std::string_view(stored).substr(1);
    for (std::size_t i = 0; i < std::size(PackedTexts); ++i) {
        const std::size_t end = rest.find(PackedSeparator);
        if (end == std::string_view::npos) {
            throw core::StateError(StorageUnavailable);
        }
        parts.push_back(rest.substr(0, end));
        rest = rest.substr(end + 1);
    }
    Json player = Json::object();
    player[RecordKeys[0]] = fideIdOfKey(key);
    player[RecordKeys[1]] = std::string(parts[0]);
    player[RecordKeys[2]] = federation;
    for (std::size_t i = 1; i < std::size(PackedTexts); ++i) {
        player[RecordKeys[PackedTexts[i]]] = std::string(parts[i]);
    }
    player[RecordKeys[BirthYearKey]] = static_cast<qint64>(std::stoll(std::string(rest)));
    for (std::size_t i = 0; i < 3; ++i) {
        player[RecordKeys[9 + i]] = ratings[i] == UnratedKey ? 0 : ratings[i];
    }
    return player;
}

// One entry of a word's list: the row, the rank of its name in the name order (equal names share
// one) and the rank of its federation in the federation order.
struct Posting
{
    qint64 key = 0;
    quint32 nameRank = 0;
    quint32 federationRank = 0;
};

void appendVarint(std::string& out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

quint64 readVarint(const char* data, std::size_t size, std::size_t& pos)
{
    quint64 value = 0;
    for (int shift = 0; pos < size && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(data[pos++]);
        value |= static_cast<quint64>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    return value;
}

// A word's list, by ascending row key: each entry is the key (the first as a zigzag varint, then
// the difference to the one before) and the two ranks, all varints.
std::string encodePostings(const std::vector<Posting>& postings)
{
    std::string out;
    qint64 previous = 0;
    for (std::size_t i = 0; i < postings.size(); ++i) {
        const qint64 key = postings[i].key;
        if (i == 0) {
            appendVarint(out, (static_cast<quint64>(key) << 1) ^ static_cast<quint64>(key >> 63));
        } else {
            appendVarint(out, static_cast<quint64>(key - previous));
        }
        appendVarint(out, postings[i].nameRank);
        appendVarint(out, postings[i].federationRank);
        previous = key;
    }
    return out;
}

void decodePostings(const char* data, std::size_t size, std::vector<Posting>& out)
{
    qint64 previous = 0;
    bool first = true;
    for (std::size_t pos = 0; pos < size;) {
        const quint64 value = readVarint(data, size, pos);
        Posting posting;
        posting.key = first ? static_cast<qint64>(value >> 1) ^ -static_cast<qint64>(value & 1)
                            : previous + static_cast<qint64>(value);
        posting.nameRank = static_cast<quint32>(readVarint(data, size, pos));
        posting.federationRank = static_cast<quint32>(readVarint(data, size, pos));
        out.push_back(posting);
        previous = posting.key;
        first = false;
    }
}

// The upper end of the range of words that begin with a prefix: no folded word holds U+10FFFF.
std::string prefixEnd(const std::string& prefix)
{
    return prefix + "\xF4\x8F\xBF\xBF";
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
                    openGeneration(db);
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
    static void openGeneration(sqlite3* db);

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
    row.ratingKeys = {ratingKey(record.standardRating, false),
                      ratingKey(record.rapidRating, false),
                      ratingKey(record.blitzRating, false),
                      ratingKey(record.standardRating, true),
                      ratingKey(record.rapidRating, true),
                      ratingKey(record.blitzRating, true)};
    return row;
}

// The row key of a FIDE ID that has no key of its own (fideIdKey): the key of the row that already
// holds it, else one below every key in use. Such IDs come only from a faulty list, so the rows
// are few and read whole.
qint64 negativeRowKey(sqlite3* db, const std::string& id)
{
    Statement read(db, "SELECT k, p FROM players WHERE k < 0");
    qint64 lowest = 0;
    while (read.step()) {
        const qint64 key = read.integer(0);
        lowest = std::min(lowest, key);
        const Json stored = parseStored(read.text(1));
        if (stored.is_object() && stored.contains("fideId") && stored["fideId"] == id) {
            return key;
        }
    }
    return lowest - 1;
}

// Stores one record as a row: its key, its record (packed when it can be) and the columns that the
// search indexes sort on. A record of an ID stored before replaces it.
void storeRow(sqlite3* db, Statement& insert, const Json& player)
{
    const RowColumns row = rowColumns(player);
    const std::optional<qint64> idKey = fideIdKey(row.id);
    const qint64 key = idKey ? *idKey : negativeRowKey(db, row.id);
    const std::optional<std::string> packed = packedRecord(player, idKey.has_value());
    insert.bind(1, key);
    insert.bind(2, packed ? *packed : player.dump());
    insert.bind(3, row.folded);
    insert.bind(4, row.federation);
    for (int i = 0; i < 3; ++i) {
        insert.bind(5 + i, row.ratingKeys[static_cast<std::size_t>(i)]);
    }
    insert.step();
    insert.reset();
}

constexpr char InsertRowSql[] =
    "INSERT OR REPLACE INTO players(k, p, n, f, s, r, b) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

void createGenerationTables(sqlite3* db)
{
    execute(db,
            "CREATE TABLE IF NOT EXISTS players(k INTEGER PRIMARY KEY, p TEXT NOT NULL, n TEXT NOT NULL,"
            " f TEXT NOT NULL, s INTEGER NOT NULL, r INTEGER NOT NULL, b INTEGER NOT NULL)");
    execute(db,
            "CREATE TABLE IF NOT EXISTS progress(k INTEGER PRIMARY KEY CHECK (k = 0),"
            " count INTEGER NOT NULL, cursor TEXT, complete INTEGER NOT NULL)");
    execute(db, "CREATE TABLE IF NOT EXISTS indexed(k INTEGER PRIMARY KEY CHECK (k = 0))");
}

int layoutVersion(sqlite3* db)
{
    Statement read(db, "PRAGMA user_version");
    return read.step() ? static_cast<int>(read.integer(0)) : 0;
}

bool hasTable(sqlite3* db, const char* name)
{
    Statement read(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    read.bind(1, std::string(name));
    return read.step();
}

std::string_view columnText(Statement& statement, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement.handle(), column));
    return data ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(statement.handle(), column)))
                : std::string_view();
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
    // One index per order; its descending order is the same index walked backwards.
    for (const char* column : {"n", "f", "s", "r", "b"}) {
        const QByteArray sql = "CREATE INDEX IF NOT EXISTS by_" + QByteArray(column) + " ON players(" + column + ")";
        execute(db, sql.constData());
    }
    // The federations in their order, and their ranks in it.
    execute(db, "CREATE TABLE IF NOT EXISTS federations(f TEXT PRIMARY KEY, rank INTEGER NOT NULL) WITHOUT ROWID");
    std::map<std::string, quint32> federationRanks;
    {
        Statement read(db, "SELECT DISTINCT f FROM players INDEXED BY by_f ORDER BY f");
        Statement insert(db, "INSERT OR REPLACE INTO federations(f, rank) VALUES (?1, ?2)");
        while (read.step()) {
            const auto rank = static_cast<quint32>(federationRanks.size());
            const std::string federation = read.text(0);
            federationRanks.emplace(federation, rank);
            insert.bind(1, federation);
            insert.bind(2, static_cast<qint64>(rank));
            insert.step();
            insert.reset();
        }
    }
    // One row per distinct word of the names, listing the rows that hold it with the ranks of their
    // name and federation: a search by words finds, filters and orders its rows from these lists
    // alone, and reads only the records of its page.
    execute(db,
            "CREATE TABLE IF NOT EXISTS terms(w TEXT PRIMARY KEY, c INTEGER NOT NULL, ks BLOB NOT NULL) WITHOUT ROWID");
    {
        std::map<std::string, std::vector<Posting>> words;
        Statement read(db, "SELECT k, n, f FROM players INDEXED BY by_n ORDER BY n");
        std::vector<std::string_view> seen;
        std::string previousName;
        quint32 nameRank = 0;
        bool first = true;
        while (read.step()) {
            const std::string_view name = columnText(read, 1);
            if (!first && name != std::string_view(previousName)) {
                ++nameRank;
            }
            if (first || name != std::string_view(previousName)) {
                previousName = std::string(name);
            }
            first = false;
            const Posting posting{read.integer(0), nameRank, federationRanks[std::string(columnText(read, 2))]};
            seen.clear();
            for (std::size_t pos = 0; pos < name.size();) {
                const std::size_t end = std::min(name.find(' ', pos), name.size());
                const std::string_view word = name.substr(pos, end - pos);
                if (!word.empty() && std::find(seen.begin(), seen.end(), word) == seen.end()) {
                    seen.push_back(word);
                    words[std::string(word)].push_back(posting);
                }
                pos = end + 1;
            }
        }
        Statement insert(db, "INSERT OR REPLACE INTO terms(w, c, ks) VALUES (?1, ?2, ?3)");
        for (auto& [word, postings] : words) {
            std::sort(
                postings.begin(), postings.end(), [](const Posting& x, const Posting& y) { return x.key < y.key; });
            insert.bind(1, word);
            insert.bind(2, static_cast<qint64>(postings.size()));
            insert.bindBlob(3, encodePostings(postings));
            insert.step();
            insert.reset();
            std::vector<Posting>().swap(postings);
        }
    }
    execute(db, "INSERT INTO indexed(k) VALUES (0)");
    transaction.commit();
    execute(db, "PRAGMA cache_size=-65536");
    execute(db, "PRAGMA wal_checkpoint(TRUNCATE)");
}

// A database of the first layout becomes one of the current layout: its rows are stored again from
// their records, in one transaction, and its indexes are built again once the copy is complete.
void convertFirstLayout(sqlite3* db)
{
    {
        WriteTransaction transaction(db);
        for (const char* column : {"n", "d", "f", "fd", "s", "r", "b", "sd", "rd", "bd"}) {
            execute(db, ("DROP INDEX IF EXISTS by_" + QByteArray(column)).constData());
        }
        execute(db, "DROP TABLE IF EXISTS words");
        execute(db, "ALTER TABLE players RENAME TO players_first");
        execute(db, "DELETE FROM indexed");
        createGenerationTables(db);
        Statement read(db, "SELECT p FROM players_first ORDER BY rowid");
        Statement insert(db, InsertRowSql);
        while (read.step()) {
            storeRow(db, insert, parseStored(read.text(0)));
        }
        execute(db, "DROP TABLE players_first");
        execute(db, ("PRAGMA user_version=" + QByteArray::number(LayoutVersion)).constData());
        transaction.commit();
    }
    const std::optional<OfflineListProgress> progress = readProgressRow(db);
    if (progress && progress->complete) {
        buildSearchIndexes(db);
    }
    // Gives the first layout's room back; without room for it the file keeps its size.
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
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
    Statement insert(db, InsertRowSql);
    for (const Json& player : players) {
        storeRow(db, insert, player);
    }
    Statement write(db, "INSERT OR REPLACE INTO progress(k, count, cursor, complete) VALUES (0, ?1, ?2, ?3)");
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

// The record of the row with that key, or none.
std::optional<Json> recordOfKey(Statement& read, qint64 key)
{
    read.bind(1, key);
    std::optional<Json> player;
    if (read.step()) {
        player = unpackRecord(key, read.text(0), read.text(1), {read.integer(2), read.integer(3), read.integer(4)});
    }
    read.reset();
    return player;
}

constexpr char ReadRecordSql[] = "SELECT p, f, s, r, b FROM players WHERE k = ?1";

std::optional<Json> readPlayerRow(sqlite3* db, const QString& fideId)
{
    const std::string id = core::toStdString(fideId);
    if (const std::optional<qint64> key = fideIdKey(id)) {
        Statement read(db, ReadRecordSql);
        return recordOfKey(read, *key);
    }
    Statement read(db, "SELECT p FROM players WHERE k < 0");
    while (read.step()) {
        Json stored = parseStored(read.text(0));
        if (stored.is_object() && stored.contains("fideId") && stored["fideId"] == id) {
            return stored;
        }
    }
    return std::nullopt;
}

QList<Json> recordsOf(sqlite3* db, const std::vector<qint64>& keys)
{
    Statement read(db, ReadRecordSql);
    QList<Json> players;
    for (const qint64 key : keys) {
        if (std::optional<Json> player = recordOfKey(read, key)) {
            players.append(std::move(*player));
        }
    }
    return players;
}

// The order of a sort key: its column, and whether it runs backwards. Every order breaks ties by
// the row key ascending; a backward order puts unrated players last like the forward one.
struct SortOrder
{
    const char* column;
    bool descending;
    bool rating;
};

SortOrder sortOrderOf(OfflineSortKey key)
{
    switch (key) {
    case OfflineSortKey::n:
        return {"n", false, false};
    case OfflineSortKey::d:
        return {"n", true, false};
    case OfflineSortKey::f:
        return {"f", false, false};
    case OfflineSortKey::fd:
        return {"f", true, false};
    case OfflineSortKey::s:
        return {"s", false, true};
    case OfflineSortKey::r:
        return {"r", false, true};
    case OfflineSortKey::b:
        return {"b", false, true};
    case OfflineSortKey::sd:
        return {"s", true, true};
    case OfflineSortKey::rd:
        return {"r", true, true};
    case OfflineSortKey::bd:
        return {"b", true, true};
    }
    return {"n", false, false};
}

// Collects the keys of the matching rows in the order of the sort key, from the offset, at most
// limit of them. A page fills once the matches before it and on it have been read.
class PageCollector
{
public:
    PageCollector(int offset, int limit)
        : m_skip(offset)
        , m_limit(static_cast<std::size_t>(limit))
    {
    }
    bool full() const { return m_keys.size() >= m_limit; }
    void add(qint64 key)
    {
        if (m_skip > 0) {
            --m_skip;
        } else if (!full()) {
            m_keys.push_back(key);
        }
    }
    const std::vector<qint64>& keys() const { return m_keys; }

private:
    int m_skip;
    std::size_t m_limit;
    std::vector<qint64> m_keys;
};

// Walks the index of the order's column and hands the rows that match to the collector until the
// page is full; the walk reads the key, the column and the extra column (when given) of each row.
// A backward order walks the index backwards, one run of equal values at a time, each run handed
// on in ascending key order; for ratings it walks the values above the unrated key and below it
// backwards, then the unrated players forwards.
template <typename Match>
void walkOrder(sqlite3* db, const SortOrder& order, const char* extra, Match matches, PageCollector& page)
{
    const QByteArray column(order.column);
    const QByteArray from = "SELECT k, " + column + (extra ? ", " + QByteArray(extra) : QByteArray())
                            + " FROM players INDEXED BY by_" + column;
    struct Segment
    {
        QByteArray where;
        bool backwards;
    };
    std::vector<Segment> segments;
    const QByteArray unrated = QByteArray::number(UnratedKey);
    if (!order.descending) {
        segments.push_back({QByteArray(), false});
    } else if (!order.rating) {
        segments.push_back({QByteArray(), true});
    } else {
        segments.push_back({" WHERE " + column + " > " + unrated, true});
        segments.push_back({" WHERE " + column + " < " + unrated, true});
        segments.push_back({" WHERE " + column + " = " + unrated, false});
    }
    for (const Segment& segment : segments) {
        if (page.full()) {
            return;
        }
        const QByteArray direction = segment.backwards ? " DESC" : "";
        Statement walk(db, from + segment.where + " ORDER BY " + column + direction + ", k" + direction);
        // A backward walk reads a run of equal values before it hands the run on.
        std::vector<qint64> run;
        std::string runText;
        qint64 runValue = 0;
        bool first = true;
        while (walk.step()) {
            const qint64 key = walk.integer(0);
            if (!segment.backwards) {
                if (matches(walk)) {
                    page.add(key);
                    if (page.full()) {
                        return;
                    }
                }
                continue;
            }
            const bool same =
                !first
                && (order.rating ? walk.integer(1) == runValue : columnText(walk, 1) == std::string_view(runText));
            if (!same) {
                for (auto it = run.rbegin(); it != run.rend(); ++it) {
                    page.add(*it);
                }
                run.clear();
                if (page.full()) {
                    return;
                }
                if (order.rating) {
                    runValue = walk.integer(1);
                } else {
                    runText = std::string(columnText(walk, 1));
                }
            }
            first = false;
            if (matches(walk)) {
                run.push_back(key);
            }
        }
        for (auto it = run.rbegin(); it != run.rend(); ++it) {
            page.add(*it);
        }
    }
}

// One candidate row of a collected search, with the column of its order.
struct Candidate
{
    qint64 key;
    std::string text;
    qint64 value;
};

bool ratingBefore(const SortOrder& order, qint64 a, qint64 b)
{
    if (!order.descending) {
        return a < b;
    }
    const bool unratedA = a == UnratedKey;
    const bool unratedB = b == UnratedKey;
    return unratedA != unratedB ? unratedB : a > b;
}

// Sorts the candidates into the order and hands them to the collector.
void collectOrdered(std::vector<Candidate>& candidates, const SortOrder& order, PageCollector& page)
{
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (order.rating ? a.value != b.value : a.text != b.text) {
            if (order.rating) {
                return ratingBefore(order, a.value, b.value);
            }
            return order.descending ? a.text > b.text : a.text < b.text;
        }
        return a.key < b.key;
    });
    for (const Candidate& candidate : candidates) {
        page.add(candidate.key);
        if (page.full()) {
            return;
        }
    }
}

bool keyBefore(const Posting& a, const Posting& b)
{
    return a.key < b.key;
}

// The rows that hold a word beginning with the prefix; when distinct, by ascending key and each
// once (else a row that holds two such words is there twice, and the lists follow each other).
std::vector<Posting> postingsWithPrefix(sqlite3* db, const std::string& prefix, bool distinct = true)
{
    Statement read(db, "SELECT ks FROM terms WHERE w >= ?1 AND w < ?2");
    read.bind(1, prefix);
    read.bind(2, prefixEnd(prefix));
    std::vector<Posting> postings;
    std::size_t lists = 0;
    while (read.step()) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(read.handle(), 0));
        decodePostings(data, static_cast<std::size_t>(sqlite3_column_bytes(read.handle(), 0)), postings);
        ++lists;
    }
    if (distinct && lists > 1) {
        std::sort(postings.begin(), postings.end(), keyBefore);
        postings.erase(std::unique(postings.begin(),
                                   postings.end(),
                                   [](const Posting& a, const Posting& b) { return a.key == b.key; }),
                       postings.end());
    }
    return postings;
}

std::optional<quint32> federationRank(sqlite3* db, const std::string& federation)
{
    Statement read(db, "SELECT rank FROM federations WHERE f = ?1");
    read.bind(1, federation);
    if (!read.step()) {
        return std::nullopt;
    }
    return static_cast<quint32>(read.integer(0));
}

// A search by words takes its rows from the word lists: those of the first (longest) word, less
// those of another federation or without one of the other words. The name and federation orders
// sort them by the ranks that the lists carry. A rating order looks up the rating of each of few
// rows; of many, it walks the rating's index and stops once the page is full, which takes about
// (offset + limit) * rows / matches index entries.
// A search without words walks the index of its order, testing the federation when one is given;
// a federation with few players (the same trade) has its rows collected from the federation's
// index and sorted.
QList<Json> searchRows(sqlite3* db, const OfflineSearchQuery& query)
{
    const SortOrder order = sortOrderOf(query.sortKey);
    const qint64 rows = std::max<qint64>(1, rowCount(db));
    const double reach = static_cast<double>(query.offset + query.limit);
    const std::string federation = core::toStdString(query.federation);
    PageCollector page(query.offset, query.limit);
    const auto plan = [&](bool collect) {
        return query.plan == OfflineSearchQuery::Plan::automatic ? collect
                                                                 : query.plan == OfflineSearchQuery::Plan::collect;
    };
    const QByteArray column(order.column);

    if (!query.words.isEmpty()) {
        std::vector<Posting> candidates = postingsWithPrefix(db, core::toStdString(query.words.first()), order.rating);
        if (!federation.empty()) {
            const std::optional<quint32> rank = federationRank(db, federation);
            std::erase_if(candidates, [&](const Posting& p) { return !rank || p.federationRank != *rank; });
        }
        for (qsizetype i = 1; i < query.words.size() && !candidates.empty(); ++i) {
            const std::vector<Posting> other = postingsWithPrefix(db, core::toStdString(query.words[i]));
            std::erase_if(candidates, [&](const Posting& p) {
                return !std::binary_search(other.begin(), other.end(), p, keyBefore);
            });
        }
        if (!order.rating) {
            // Only the first offset + limit rows in the order are sorted, after a selection in
            // linear time; a row that holds two words of the prefix is there twice, side by side.
            const bool byName = std::string_view(order.column) == "n";
            const auto before = [&](const Posting& a, const Posting& b) {
                const quint32 rankA = byName ? a.nameRank : a.federationRank;
                const quint32 rankB = byName ? b.nameRank : b.federationRank;
                if (rankA != rankB) {
                    return order.descending ? rankA > rankB : rankA < rankB;
                }
                return a.key < b.key;
            };
            auto wanted = static_cast<std::size_t>(reach);
            std::size_t sorted = 0;
            while (true) {
                sorted = std::min(wanted, candidates.size());
                if (sorted < candidates.size()) {
                    std::nth_element(candidates.begin(),
                                     candidates.begin() + static_cast<std::ptrdiff_t>(sorted),
                                     candidates.end(),
                                     before);
                }
                std::sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(sorted), before);
                std::size_t distinct = 0;
                for (std::size_t i = 0; i < sorted; ++i) {
                    distinct += i == 0 || candidates[i].key != candidates[i - 1].key ? 1 : 0;
                }
                if (distinct >= static_cast<std::size_t>(reach) || sorted == candidates.size()) {
                    break;
                }
                wanted *= 2;
            }
            for (std::size_t i = 0; i < sorted && !page.full(); ++i) {
                if (i == 0 || candidates[i].key != candidates[i - 1].key) {
                    page.add(candidates[i].key);
                }
            }
        } else if (const auto count = static_cast<double>(candidates.size());
                   plan(count * count * 10 < reach * static_cast<double>(rows))) {
            // The ratings are read in batches of keys, each one statement, so that the database
            // seeks the rows one after another without a round of the interface for each.
            constexpr std::size_t Batch = 500;
            std::vector<Candidate> rated;
            rated.reserve(candidates.size());
            for (std::size_t first = 0; first < candidates.size(); first += Batch) {
                const std::size_t size = std::min(Batch, candidates.size() - first);
                QByteArray sql = "SELECT k, " + column + " FROM players WHERE k IN (?1";
                for (std::size_t i = 1; i < size; ++i) {
                    sql += ",?" + QByteArray::number(static_cast<qulonglong>(i + 1));
                }
                Statement read(db, sql + ")");
                for (std::size_t i = 0; i < size; ++i) {
                    read.bind(static_cast<int>(i + 1), candidates[first + i].key);
                }
                while (read.step()) {
                    rated.push_back({read.integer(0), {}, read.integer(1)});
                }
            }
            collectOrdered(rated, order, page);
        } else {
            const Posting probe;
            walkOrder(
                db,
                order,
                nullptr,
                [&](Statement& walk) {
                    Posting key = probe;
                    key.key = walk.integer(0);
                    return std::binary_search(candidates.begin(), candidates.end(), key, keyBefore);
                },
                page);
        }
        return recordsOf(db, page.keys());
    }

    if (!federation.empty()) {
        // Within one federation its own order is the key order of the federation index.
        if ((query.sortKey == OfflineSortKey::f || query.sortKey == OfflineSortKey::fd)
            && query.plan != OfflineSearchQuery::Plan::walk) {
            Statement select(db, "SELECT k FROM players INDEXED BY by_f WHERE f = ?1 ORDER BY f, k LIMIT ?2 OFFSET ?3");
            select.bind(1, federation);
            select.bind(2, static_cast<qint64>(query.limit));
            select.bind(3, static_cast<qint64>(query.offset));
            std::vector<qint64> keys;
            while (select.step()) {
                keys.push_back(select.integer(0));
            }
            return recordsOf(db, keys);
        }
        const auto walkFrom = static_cast<qint64>(std::sqrt(reach * static_cast<double>(rows))) + 1;
        Statement count(db, "SELECT count(*) FROM (SELECT 1 FROM players INDEXED BY by_f WHERE f = ?1 LIMIT ?2)");
        count.bind(1, federation);
        count.bind(2, walkFrom);
        if (plan(count.step() && count.integer(0) < walkFrom)) {
            Statement select(db, "SELECT k, " + column + " FROM players INDEXED BY by_f WHERE f = ?1");
            select.bind(1, federation);
            std::vector<Candidate> members;
            while (select.step()) {
                Candidate candidate{select.integer(0), {}, 0};
                if (order.rating) {
                    candidate.value = select.integer(1);
                } else {
                    candidate.text = std::string(columnText(select, 1));
                }
                members.push_back(std::move(candidate));
            }
            collectOrdered(members, order, page);
            return recordsOf(db, page.keys());
        }
    }
    walkOrder(
        db,
        order,
        federation.empty() ? nullptr : "f",
        [&](Statement& walk) { return federation.empty() || columnText(walk, 2) == federation; },
        page);
    return recordsOf(db, page.keys());
}

} // namespace

void OfflineListDatabase::openGeneration(sqlite3* db)
{
    const bool firstLayout = layoutVersion(db) < LayoutVersion && hasTable(db, "players");
    if (!firstLayout) {
        createGenerationTables(db);
        execute(db, ("PRAGMA user_version=" + QByteArray::number(LayoutVersion)).constData());
        return;
    }
    convertFirstLayout(db);
}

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
