#pragma once

// What the downloaded FIDE list writes: the catalogue's entries, the pages of a generation with
// their progress in one transaction, and the search indexes built once the last page is in. Each
// runs on the worker of its database; storage failures throw StateError(StorageUnavailable).

#include "core/json.h"
#include "players/fide/offline_fide_storage.h"

#include <QList>
#include <QString>

#include <sqlite3.h>

#include <optional>

namespace bv::players::fide::offline {

class Statement;

// The catalogue entry of that name ("active", "pending"), or none.
std::optional<core::Json> readCatalogueEntry(sqlite3* db, const char* key);
// Stores the entry under the name, or removes it when none is given.
void writeCatalogueEntry(sqlite3* db, const char* key, const std::optional<core::Json>& value);

// The generation's progress, none before its first page.
std::optional<OfflineListProgress> readProgressRow(sqlite3* db);
// The number of records stored so far, 0 before the first page.
qint64 rowCount(sqlite3* db);

// The statement that storeRow runs, to be prepared once for many rows.
inline constexpr char InsertRowSql[] =
    "INSERT OR REPLACE INTO players(k, p, n, f, s, r, b) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
// Stores one record as a row: its key, its record (packed when it can be) and the columns that the
// search indexes sort on. A record of an ID stored before replaces it. Throws what rowColumns throws
// for a record that is no FIDE player record.
void storeRow(sqlite3* db, Statement& insert, const core::Json& player);

// Stores the page's records and the progress after it in one transaction. Throws StateError when
// the download has completed already or the page does not follow the stored cursor.
void writePageRows(sqlite3* db,
                   const QList<core::Json>& players,
                   const QString& cursorSent,
                   const std::optional<QString>& nextCursor);
// Throws StateError("The FIDE download has not completed.") unless the progress is complete and
// counts the entry's "playerCount".
void checkComplete(sqlite3* db, const core::Json& entry);
// The sort indexes and the word table, built once after the last page: maintaining them during the
// download would cost far more than building each in one sorted pass. Does nothing when built.
void buildSearchIndexes(sqlite3* db);

} // namespace bv::players::fide::offline
