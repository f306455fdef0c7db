#include "players/fide/offline_list_schema.h"

#include "core/json.h"
#include "players/fide/offline_fide_storage.h"
#include "players/fide/offline_list_sqlite.h"
#include "players/fide/offline_list_writing.h"

#include <QByteArray>

#include <optional>

namespace bv::players::fide::offline {

namespace {

// The version of the generation databases' layout (PRAGMA user_version). Version 1 kept every
// search key of every order in the rows and in a sort index each; version 2 keeps one column and
// one index per order and answers the descending orders by walking the ascending index backwards.
constexpr int LayoutVersion = 2;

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

} // namespace

void openGenerationLayout(sqlite3* db)
{
    const bool firstLayout = layoutVersion(db) < LayoutVersion && hasTable(db, "players");
    if (!firstLayout) {
        createGenerationTables(db);
        execute(db, ("PRAGMA user_version=" + QByteArray::number(LayoutVersion)).constData());
        return;
    }
    convertFirstLayout(db);
}

} // namespace bv::players::fide::offline
