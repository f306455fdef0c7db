#pragma once

// The reads of a generation's database: one record by FIDE ID, and the pages of the local search.
// Each runs on the worker of its database; storage failures throw StateError(StorageUnavailable).

#include "core/json.h"

#include <QList>
#include <QString>

#include <sqlite3.h>

#include <optional>

namespace bv::players::fide {
struct OfflineSearchQuery;
}

namespace bv::players::fide::offline {

// The record stored with that FIDE ID, as downloaded, or none.
std::optional<core::Json> readPlayerRow(sqlite3* db, const QString& fideId);

// The records of the matching rows in the query's order, from its offset, at most its limit. A
// search by words takes its rows from the word lists; one without words walks the index of its
// order. Both plans of OfflineSearchQuery give the same rows.
QList<core::Json> searchRows(sqlite3* db, const OfflineSearchQuery& query);

} // namespace bv::players::fide::offline
