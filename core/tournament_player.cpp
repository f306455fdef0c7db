/*
 * Converts entrants and their rating records to and from JSON, and keeps an entrant's current
 * ratings in step with the dated history. recordPlayerRating() updates `ratingHistory` and
 * `ratings` together, and ratingFor() then answers from `ratings`, so code that changes one of
 * them directly must take care of the other. toJson() and fromJson() have to mirror each other,
 * because Tournament::deepCopy() sends every player through both.
 */
#include "core/tournament_player.h"

#include "core/errors.h"
#include "core/reader_errors.h"
#include "core/json_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace bv::core {
namespace {

// Round numbers of requested byes are stored as decimal texts: an optional sign and digits.
qint64 roundNumberOf(const std::string& key)
{
    std::string_view digits(key);
    // std::from_chars takes a minus sign but no plus, so one plus is removed by hand: "+4" gives
    // 4. Without the inner check "+-3" would be read as -3; emptying the text makes it fail below.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            digits = {};
        }
    }
    qint64 number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Three ways to fail: nothing left to parse ("" or "+"), no number or one too large for
    // qint64, and text left over after the number, as in "3.0", where parsing stops at the point.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw FormatError(QStringLiteral("Invalid round number: %1").arg(toQString(key)));
    }
    return number;
}

} // namespace

Json RatingHistoryEntry::toJson() const
{
    Json json = Json::object();
    json["category"] = toStdString(ratingCategoryName(category));
    json["value"] = value;
    json["date"] = toStdString(date);
    json["source"] = toStdString(source);
    return json;
}

RatingHistoryEntry RatingHistoryEntry::fromJson(const Json& json)
{
    RatingHistoryEntry entry;
    entry.category = ratingCategoryFromName(readString(json, "category"));
    entry.value = readInt(json, "value");
    entry.date = readString(json, "date");
    entry.source = readString(json, "source");
    return entry;
}

TournamentPlayer::TournamentPlayer(QString playerName, qint64 playerNumber)
    : number(playerNumber)
    , name(std::move(playerName))
{
}

qint64 TournamentPlayer::ratingFor(RatingCategory category) const
{
    if (const qint64* value = ratings.find(category)) {
        return *value;
    }
    // The plain rating counts only while no category is kept. With rating 2100 and `ratings`
    // holding just rapid 1900, the standard rating is 0, not 2100.
    if (ratings.isEmpty() && category == RatingCategory::standard) {
        return rating;
    }
    return 0;
}

Json TournamentPlayer::toJson() const
{
    Json json = Json::object();
    json["number"] = number;
    json["name"] = toStdString(name);
    json["rating"] = rating;
    if (!ratings.isEmpty()) {
        Json map = Json::object();
        for (const auto& [category, value] : ratings) {
            map[toStdString(ratingCategoryName(category))] = value;
        }
        json["ratings"] = std::move(map);
    }
    if (!ratingHistory.isEmpty()) {
        Json list = Json::array();
        for (const RatingHistoryEntry& entry : ratingHistory) {
            list.push_back(entry.toJson());
        }
        json["ratingHistory"] = std::move(list);
    }
    json["fideId"] = toStdString(fideId);
    if (!directoryId.isEmpty()) {
        json["directoryId"] = toStdString(directoryId);
    }
    json["federation"] = toStdString(federation);
    json["title"] = toStdString(title);
    json["club"] = toStdString(club);
    json["birthDate"] = toStdString(birthDate);
    json["sex"] = toStdString(sex);
    json["active"] = active;
    // Unlike "ratings", this key is written even when empty, as {}. Keys are written afresh from
    // the number, so a bye read from "+4" is stored as "4".
    Json byeMap = Json::object();
    for (const auto& [round, points] : byes) {
        byeMap[std::to_string(round)] = points;
    }
    json["byes"] = std::move(byeMap);
    return json;
}

TournamentPlayer TournamentPlayer::fromJson(const Json& json)
{
    // "number" is read before anything else, so when both required keys are missing, the number is
    // the one reported.
    return fromJson(json, readInt(json, "number"));
}

TournamentPlayer TournamentPlayer::fromJson(const Json& json, qint64 number)
{
    TournamentPlayer player;
    player.number = number;
    player.name = readString(json, "name");
    player.rating = intOr(json, "rating", 0);
    if (!isAbsentOrNull(json, "ratings")) {
        const Json& map = readObject(json, "ratings");
        for (auto it = map.begin(); it != map.end(); ++it) {
            player.ratings.insert(ratingCategoryFromName(toQString(it.key())), itemInt(it.value(), "ratings"));
        }
    }
    const Json& history = arrayOrEmpty(json, "ratingHistory");
    player.ratingHistory.reserve(static_cast<qsizetype>(history.size()));
    for (const Json& entry : history) {
        player.ratingHistory.append(RatingHistoryEntry::fromJson(entry));
    }
    player.fideId = stringOr(json, "fideId", {});
    player.directoryId = stringOr(json, "directoryId", {});
    player.federation = stringOr(json, "federation", {});
    player.title = stringOr(json, "title", {});
    player.club = stringOr(json, "club", {});
    player.birthDate = stringOr(json, "birthDate", {});
    player.sex = stringOr(json, "sex", {});
    // An entrant stored without this key counts as still playing.
    player.active = boolOr(json, "active", true);
    if (!isAbsentOrNull(json, "byes")) {
        const Json& map = readObject(json, "byes");
        for (auto it = map.begin(); it != map.end(); ++it) {
            const qint64 round = roundNumberOf(it.key());
            player.byes.insert(round, asNumber(it.value()));
        }
    }
    return player;
}

bool surelySameForm(const TournamentPlayer& a, const TournamentPlayer& b)
{
    if (!(a == b)) {
        return false;
    }
    for (const auto& [round, points] : a.byes) {
        // The equality above has shown that b holds the same rounds, so find() cannot return null
        // here.
        if (std::signbit(points) != std::signbit(*b.byes.find(round))) {
            return false;
        }
    }
    return true;
}

void recordPlayerRating(TournamentPlayer& player,
                        RatingCategory category,
                        qint64 value,
                        const QString& date,
                        const QString& source)
{
    // Has to come before the new rating is inserted: once `ratings` has an entry, ratingFor()
    // stops using the plain rating. For a player rated 2100, recording rapid 1900 gives standard
    // 2100 and rapid 1900; without this step the standard rating would drop to 0.
    if (player.ratings.isEmpty()) {
        player.ratings.insert(RatingCategory::standard, player.rating);
    }
    auto& history = player.ratingHistory;
    history.removeIf([&](const RatingHistoryEntry& entry) { return entry.category == category && entry.date == date; });
    history.append(RatingHistoryEntry{category, value, date, source});
    // Stable, so entries of one date keep the order they were recorded in.
    std::stable_sort(history.begin(), history.end(), [](const RatingHistoryEntry& a, const RatingHistoryEntry& b) {
        // Comparing the texts gives date order because "YYYY-MM-DD" has a fixed width and starts
        // with the year.
        return a.date < b.date;
    });
    // Searching from the end finds the latest-dated entry of the category, which need not be the
    // one just added: after 1900 for 2024-05-01, recording 1850 for 2024-01-01 leaves the current
    // rating at 1900. The entry appended above guarantees a match.
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (it->category == category) {
            player.ratings.insert(category, it->value);
            break;
        }
    }
}

} // namespace bv::core
