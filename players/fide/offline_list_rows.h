#pragma once

// How one player record of the downloaded FIDE list is kept in a row of its generation's database:
// its row key, its record packed where it can be, and the columns that the searches sort on.

#include "core/json.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace bv::players::fide::offline {

// The rating key of an unrated player: above every rating key, so unrated players come last in
// either direction.
inline constexpr qint64 UnratedKey = 99999;

// The sort key of a rating: the rating, or its negation for a descending order; UnratedKey for 0.
qint64 ratingKey(qint64 rating, bool descending);

// The row key of a FIDE ID of 1 to 11 digits: the digits padded with zeros to 11, times 12, plus
// their number. Its order is the order of the ID texts ("1000000" before "999999", "12" before
// "120"), so ties of a sort key come in the text order of their IDs, and the ID text is the key's.
// Any other ID text has no such key: its row gets a negative one (see storeRow).
std::optional<qint64> fideIdKey(std::string_view id);
// The ID text of a key that fideIdKey gave.
std::string fideIdOfKey(qint64 key);

// The stored text of a record: packed when it has the list's twelve keys in the list's order with
// the usual types and its ID has a row key, else none (the record is then stored as its JSON text).
std::optional<std::string> packedRecord(const core::Json& player, bool hasIdKey);
// The stored record back, as downloaded. The columns are those of the row: key, stored text,
// federation and the ascending rating keys. Throws StateError(StorageUnavailable) for a packed text
// that lacks a part.
core::Json
unpackRecord(qint64 key, const std::string& stored, const std::string& federation, std::array<qint64, 3> ratings);

// The columns of one search row, computed once per record.
struct RowColumns
{
    std::string id;
    QString foldedText;
    std::string folded;
    QString federationText;
    std::string federation;
    core::Json words = core::Json::array();
    // s, r, b, sd, rd, bd.
    std::array<qint64, 6> ratingKeys{};
};

// Throws what FidePlayerRecord::fromJson throws for a record that is no FIDE player record.
RowColumns rowColumns(const core::Json& player);

} // namespace bv::players::fide::offline
