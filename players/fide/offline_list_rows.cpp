/*
 * Turns a player's JSON record into the values of one database row and back. rowColumns derives
 * the search columns, fideIdKey the row key, and packedRecord a short text that leaves out what
 * the key and the columns already hold. unpackRecord therefore needs those columns again, and it
 * tells a packed text from JSON text by the first byte alone. Packing refuses what its format
 * cannot hold, and the caller then stores JSON text instead.
 */
#include "players/fide/offline_list_rows.h"

#include "core/errors.h"
#include "players/fide/fide_name_folding.h"
#include "players/fide/fide_records.h"
#include "players/fide/offline_list_sqlite.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace bv::players::fide::offline {

using core::Json;

namespace {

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

// A value holding either control byte would be cut in the wrong place when read back, so it keeps
// its whole record out of the packed form.
bool packableText(const Json& value)
{
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    return text.find(PackedMark) == std::string::npos && text.find(PackedSeparator) == std::string::npos;
}

// The unsigned test runs first, so the conversion to qint64 never meets a value too large for it.
bool packableRating(const Json& value)
{
    // A rating of the unrated key itself would read back as unrated.
    return value.is_number_integer() && (!value.is_number_unsigned() || value.get<std::uint64_t>() < UnratedKey)
           && value.get<qint64>() != UnratedKey;
}

} // namespace

qint64 ratingKey(qint64 rating, bool descending)
{
    // Zero has to be caught before the negation: as a key of its own it would sort ahead of every
    // positive rating in ascending order.
    if (rating == 0) {
        return UnratedKey;
    }
    // Descending, 2800 and 2700 become -2800 and -2700, so the higher rating has the smaller key.
    return descending ? -rating : rating;
}

std::optional<qint64> fideIdKey(std::string_view id)
{
    // Eleven digits bound the key: the largest is 99999999999 * 12 + 11 = 1199999999999, far
    // inside 64 bits.
    if (id.empty() || id.size() > 11
        || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // "12" is padded to 12000000000 and gives 144000000002; "120" pads to the same number but
    // gives 144000000003, so the length alone separates them.
    qint64 value = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        value = value * 10 + (i < id.size() ? id[i] - '0' : 0);
    }
    return value * 12 + static_cast<qint64>(id.size());
}

// The remainder by 12 is the length, which is unambiguous because it is at most 11. Leading zeros
// lost in the number are put back before the cut: "012" is held as 1200000000, padded to
// 01200000000 and cut to three digits. A negative row key must not be passed here.
std::string fideIdOfKey(qint64 key)
{
    std::string digits = std::to_string(key / 12);
    digits.insert(0, 11 - digits.size(), '0');
    return digits.substr(0, static_cast<std::size_t>(key % 12));
}

std::optional<std::string> packedRecord(const Json& player, bool hasIdKey)
{
    // The size check also keeps the index in the loop below within RecordKeys.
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
    // The year is written as a qint64, so an unsigned value above that range is refused rather
    // than wrapped.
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
    // The year ends the text with no separator after it; unpackRecord takes whatever remains as
    // the year.
    packed += std::to_string(birthYear.get<qint64>());
    return packed;
}

Json unpackRecord(qint64 key, const std::string& stored, const std::string& federation, std::array<qint64, 3> ratings)
{
    if (stored.empty() || stored.front() != PackedMark) {
        return parseStored(stored);
    }
    std::vector<std::string_view> parts;
    std::string_view rest = std::string_view(stored).substr(1);
    // Each of the six texts must end in a separator. Empty texts are valid parts, a missing
    // separator is not.
    for (std::size_t i = 0; i < std::size(PackedTexts); ++i) {
        const std::size_t end = rest.find(PackedSeparator);
        if (end == std::string_view::npos) {
            throw core::StateError(StorageUnavailable);
        }
        parts.push_back(rest.substr(0, end));
        rest = rest.substr(end + 1);
    }
    // Keys are added in the order of RecordKeys, which is why the federation, taken from its
    // column, goes in between the name and the remaining texts.
    Json player = Json::object();
    player[RecordKeys[0]] = fideIdOfKey(key);
    player[RecordKeys[1]] = std::string(parts[0]);
    player[RecordKeys[2]] = federation;
    for (std::size_t i = 1; i < std::size(PackedTexts); ++i) {
        player[RecordKeys[PackedTexts[i]]] = std::string(parts[i]);
    }
    player[RecordKeys[BirthYearKey]] = static_cast<qint64>(std::stoll(std::string(rest)));
    for (std::size_t i = 0; i < 3; ++i) {
        // Undoes ratingKey for the ascending keys; the descending ones must not be passed, as
        // their sign is not turned back.
        player[RecordKeys[9 + i]] = ratings[i] == UnratedKey ? 0 : ratings[i];
    }
    return player;
}

RowColumns rowColumns(const Json& player)
{
    const FidePlayerRecord record = FidePlayerRecord::fromJson(player);
    RowColumns row;
    row.id = core::toStdString(record.fideId);
    // A record without a name is folded as an empty text rather than refused.
    row.foldedText = foldFideSearchName(record.name.value_or(QString()));
    row.folded = core::toStdString(row.foldedText);
    row.federationText = record.federation;
    row.federation = core::toStdString(record.federation);
    for (const QString& word : foldedNameWords(row.foldedText)) {
        row.words.push_back(core::toStdString(word));
    }
    // storeRow writes only the first three, so the ascending keys must stay in front.
    row.ratingKeys = {ratingKey(record.standardRating, false),
                      ratingKey(record.rapidRating, false),
                      ratingKey(record.blitzRating, false),
                      ratingKey(record.standardRating, true),
                      ratingKey(record.rapidRating, true),
                      ratingKey(record.blitzRating, true)};
    return row;
}

} // namespace bv::players::fide::offline
