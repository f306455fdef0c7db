#pragma once

// The tables of a generation's database and their layout version, kept in PRAGMA user_version.

#include <sqlite3.h>

namespace bv::players::fide::offline {

// Brings a freshly opened generation database to the current layout: a new one gets its tables,
// one of the first layout is converted in place. Throws StateError(StorageUnavailable) when a step
// fails; the conversion's copy is one transaction, so a failed one leaves the first layout whole.
void openGenerationLayout(sqlite3* db);

} // namespace bv::players::fide::offline
