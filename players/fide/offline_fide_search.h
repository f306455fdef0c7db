#pragma once

#include "core/directory_player.h"
#include "core/json.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace bv::players::fide {

class OfflineFideStorage;
struct OfflineSearchQuery;

// The sort's name as the directory takes it in "sort": "name", "standard", "rapid", "blitz",
// "federation".
QString playerLibrarySortName(core::PlayerLibrarySort sort);

// The local query for a search text, or none when the text can match nothing (a FIDE ID is looked up
// separately). Throws FormatError("Check the search text, federation or page.") for an offset
// outside 0..10000, a text of more than 100 characters, or a federation that is neither empty nor
// three capital letters.
struct OfflineSearchPlan
{
    enum class Kind
    {
        empty,  // a single character: nothing matches
        fideId, // 1 to 11 digits: the record with that FIDE ID, on the first page only
        words,  // every word (none: the whole list) in the chosen order
    };
    Kind kind = Kind::words;
    QString fideId;
    QStringList words; // longest first
};
OfflineSearchPlan planOfflineSearch(const QString& query, const QString& federation, int offset);

// The rows of the local search of one generation, in order from the offset, 51 at most: the
// records ("p") as downloaded.
QFuture<QList<core::Json>> searchOfflineFideList(OfflineFideStorage& storage,
                                                 const QString& generation,
                                                 const QString& query,
                                                 bool descending,
                                                 const QString& federation,
                                                 int offset,
                                                 core::PlayerLibrarySort sort);

} // namespace bv::players::fide
