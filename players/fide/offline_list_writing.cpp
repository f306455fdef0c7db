/*
 * Writes a generation's database and the catalogue entries. writePageRows adds the pages one after
 * another, each in a transaction with the progress row that says which cursor must come next and
 * whether the list is complete. checkComplete compares that progress with the player count of a
 * catalogue entry, and buildSearchIndexes then derives the indexes, federation ranks and word
 * lists from the stored rows. storeRow is the single path by which a record becomes a row, so keys
 * and columns are made alike wherever it is called.
 */
#include "players/fide/offline_list_writing.h"

#include "core/errors.h"
#include "players/fide/offline_list_postings.h"
#include "players/fide/offline_list_rows.h"
#include "players/fide/offline_list_sqlite.h"

#include <QByteArray>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bv::players::fide::offline {

using core::Json;

namespace {

// The row key of a FIDE ID that has no key of its own (fideIdKey): the key of the row that already
// holds it, else one below every key in use. Such IDs come only from a faulty list, so the rows
// are few and read whole.
qint64 negativeRowKey(sqlite3* db, const std::string& id)
{
    // Rows with negative keys are never packed, because packedRecord needs an ID key; their text
    // is JSON and still holds the ID to compare.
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
    // With no such row this gives -1; with -1 and -2 in use it gives -3.
    return lowest - 1;
}

} // namespace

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
    // No value deletes the entry, so a later readCatalogueEntry returns none.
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

// No row means that no page has been stored yet. A NULL cursor is kept apart from an empty one by
// leaving the field unset.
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

// Reads the running total that writePageRows keeps instead of counting the table; 0 before the
// first page.
qint64 rowCount(sqlite3* db)
{
    Statement count(db, "SELECT count FROM progress WHERE k = 0");
    return count.step() ? count.integer(0) : 0;
}

void storeRow(sqlite3* db, Statement& insert, const Json& player)
{
    // Runs before anything is bound, so a record that is no player throws while the shared insert
    // statement is still clean for its next use.
    const RowColumns row = rowColumns(player);
    const std::optional<qint64> idKey = fideIdKey(row.id);
    const qint64 key = idKey ? *idKey : negativeRowKey(db, row.id);
    const std::optional<std::string> packed = packedRecord(player, idKey.has_value());
    insert.bind(1, key);
    // The unpacked fallback keeps the whole record, including the federation and ratings that also
    // go into columns.
    insert.bind(2, packed ? *packed : player.dump());
    insert.bind(3, row.folded);
    insert.bind(4, row.federation);
    for (int i = 0; i < 3; ++i) {
        // Parameters 5 to 7 take the ascending standard, rapid and blitz keys.
        insert.bind(5 + i, row.ratingKeys[static_cast<std::size_t>(i)]);
    }
    insert.step();
    // The caller reuses the statement for the next player, so it must be left reset.
    insert.reset();
}

void writePageRows(sqlite3* db,
                   const QList<Json>& players,
                   const QString& cursorSent,
                   const std::optional<QString>& nextCursor)
{
    // Opened before the progress is read, so the check of the cursor and the write that depends on
    // it belong to one transaction. Any throw below drops the page's rows and its progress
    // together.
    WriteTransaction transaction(db);
    const std::optional<OfflineListProgress> progress = readProgressRow(db);
    if (progress && progress->complete) {
        throw core::StateError(QStringLiteral("The FIDE download has already completed."));
    }
    // Before the first page the expected cursor is empty. Sending a stored page again normally
    // fails here, because the stored cursor has moved on, so its players are not counted twice.
    const QString expectedCursor = progress ? progress->cursor.value_or(QString()) : QString();
    if (expectedCursor != cursorSent) {
        throw core::StateError(QStringLiteral("The FIDE download page does not follow the stored one."));
    }
    Statement insert(db, InsertRowSql);
    for (const Json& player : players) {
        storeRow(db, insert, player);
    }
    Statement write(db, "INSERT OR REPLACE INTO progress(k, count, cursor, complete) VALUES (0, ?1, ?2, ?3)");
    // The total grows by the size of the page: 1000 stored and a page of 500 give 1500.
    write.bind(1, (progress ? progress->count : 0) + static_cast<qint64>(players.size()));
    if (nextCursor) {
        write.bind(2, *nextCursor);
    } else {
        write.bindNull(2);
    }
    // A page without a next cursor is the last one: it stores NULL and marks the list complete,
    // after which further pages are refused.
    write.bind(3, static_cast<qint64>(nextCursor ? 0 : 1));
    write.step();
    transaction.commit();
}

void checkComplete(sqlite3* db, const Json& entry)
{
    const std::optional<OfflineListProgress> progress = readProgressRow(db);
    // Stays -1 when the entry has no whole-number player count; a stored total is never negative,
    // so the comparison below then fails.
    qint64 expected = -1;
    if (entry.contains("status") && entry["status"].is_object() && entry["status"].contains("playerCount")
        && entry["status"]["playerCount"].is_number_integer()) {
        expected = entry["status"]["playerCount"].get<qint64>();
    }
    if (!progress || !progress->complete || progress->count != expected) {
        throw core::StateError(QStringLiteral("The FIDE download has not completed."));
    }
}

void buildSearchIndexes(sqlite3* db)
{
    // The marker row makes a repeated call return at once. It is written in the same transaction
    // as the indexes, so an interrupted build leaves no marker and can be run again.
    Statement done(db, "SELECT 1 FROM indexed WHERE k = 0");
    if (done.step()) {
        return;
    }
    // Sorting is most of the work: let SQLite sort on several threads with a large cache.
    execute(db, "PRAGMA threads=4");
    // A negative size counts KiB, so this is 256 MiB; it drops to 64 MiB after the commit.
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
        // Walking by_f yields each federation once and already sorted. The rank is the number seen
        // before it, so AUT, FRA and GER alone would get 0, 1 and 2.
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
        // Name order lets the ranks be counted in one pass: equal names share a rank, so the names
        // "a", "a", "b" get 0, 0 and 1.
        Statement read(db, "SELECT k, n, f FROM players INDEXED BY by_n ORDER BY n");
        std::vector<std::string_view> seen;
        std::string previousName;
        quint32 nameRank = 0;
        bool first = true;
        while (read.step()) {
            const std::string_view name = columnText(read, 1);
            // The first row is exempt, so ranks start at 0 even though previousName is still
            // empty.
            if (!first && name != std::string_view(previousName)) {
                ++nameRank;
            }
            if (first || name != std::string_view(previousName)) {
                // A copy is needed because the view into the column ends with the next step.
                previousName = std::string(name);
            }
            first = false;
            // The federation is always found in the map, which was filled from the same rows
            // within this transaction.
            const Posting posting{read.integer(0), nameRank, federationRanks[std::string(columnText(read, 2))]};
            seen.clear();
            for (std::size_t pos = 0; pos < name.size();) {
                // Without a further space the word runs to the end of the name, and the position
                // after it ends the loop.
                const std::size_t end = std::min(name.find(' ', pos), name.size());
                const std::string_view word = name.substr(pos, end - pos);
                // A name that repeats a word, such as "ali ali", is listed once under it, so c
                // counts rows and not occurrences. Doubled spaces give empty words, which are
                // skipped.
                if (!word.empty() && std::find(seen.begin(), seen.end(), word) == seen.end()) {
                    seen.push_back(word);
                    words[std::string(word)].push_back(posting);
                }
                pos = end + 1;
            }
        }
        Statement insert(db, "INSERT OR REPLACE INTO terms(w, c, ks) VALUES (?1, ?2, ?3)");
        for (auto& [word, postings] : words) {
            // The postings were gathered in name order and are stored in row key order.
            std::sort(
                postings.begin(), postings.end(), [](const Posting& x, const Posting& y) { return x.key < y.key; });
            insert.bind(1, word);
            insert.bind(2, static_cast<qint64>(postings.size()));
            insert.bindBlob(3, encodePostings(postings));
            insert.step();
            insert.reset();
            // Swapping with an empty vector frees each list as soon as it is written; clear would
            // keep its memory until the whole map goes.
            std::vector<Posting>().swap(postings);
        }
    }
    execute(db, "INSERT INTO indexed(k) VALUES (0)");
    transaction.commit();
    execute(db, "PRAGMA cache_size=-65536");
    // Runs after the commit, because a checkpoint cannot run inside the write transaction. In WAL
    // mode it moves the log into the database file and cuts the log to zero length.
    execute(db, "PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace bv::players::fide::offline
