/*
 * Converts library records to and from JSON and keeps their player in one normal form. Both ways
 * of making a record, from an entrant and from JSON, end in the private constructor, which resets
 * the fields that belong to a tournament. Validation borrows the rules for tournaments, and the
 * two sort functions map an order to its label and rating category.
 */
#include "core/directory_player.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"

namespace bv::core {

// The Normalised tag selects the private constructor; the trip through JSON happens just on this
// public route.
DirectoryPlayer::DirectoryPlayer(QString id, const TournamentPlayer& player)
    : DirectoryPlayer(Normalised{}, std::move(id), TournamentPlayer::fromJson(player.toJson()))
{
}

DirectoryPlayer::DirectoryPlayer(Normalised, QString id, TournamentPlayer player)
    : m_id(std::move(id))
    , m_player(std::move(player))
{
    // The id parameter has been moved from by now, so the value is taken from m_id.
    m_player.directoryId = m_id;
    m_player.number = 1;
    m_player.active = true;
    m_player.byes = {};
}

Json DirectoryPlayer::toJson() const
{
    Json json = Json::object();
    json["schemaVersion"] = 1;
    json["id"] = toStdString(m_id);
    json["name"] = toStdString(m_player.name);
    Json player = m_player.toJson();
    // Nothing is lost by dropping these keys, since the constructor sets all three to fixed values
    // on reading.
    player.erase("number");
    player.erase("active");
    player.erase("byes");
    json["player"] = std::move(player);
    return json;
}

DirectoryPlayer DirectoryPlayer::fromJson(const Json& json)
{
    requireObject(json);
    const auto version = json.find("schemaVersion");
    // The type is tested before the value is fetched, so the string "1" is refused as an
    // unsupported version too.
    if (version == json.end() || !version->is_number_integer() || version->get<qint64>() != 1) {
        throw FormatError(QStringLiteral("Unsupported player directory version."));
    }
    const QString id = readString(json, "id");
    // A library record's player has no number of its own: it reads as entrant 1.
    return DirectoryPlayer(Normalised{}, id, TournamentPlayer::fromJson(readObject(json, "player"), 1));
}

void DirectoryPlayer::validate() const
{
    // A tournament with this player as its sole entrant is enough to run the entrant rules.
    Tournament directory(QStringLiteral("Directory"));
    directory.players = {m_player};
    validateTournament(directory);
}

QString playerLibrarySortLabel(PlayerLibrarySort sort)
{
    switch (sort) {
    case PlayerLibrarySort::name:
        return QStringLiteral("Name");
    case PlayerLibrarySort::standard:
        return QStringLiteral("Standard rating");
    case PlayerLibrarySort::rapid:
        return QStringLiteral("Rapid rating");
    case PlayerLibrarySort::blitz:
        return QStringLiteral("Blitz rating");
    case PlayerLibrarySort::federation:
        return QStringLiteral("Federation");
    }
    return {};
}

std::optional<RatingCategory> playerLibrarySortCategory(PlayerLibrarySort sort)
{
    switch (sort) {
    case PlayerLibrarySort::standard:
        return RatingCategory::standard;
    case PlayerLibrarySort::rapid:
        return RatingCategory::rapid;
    case PlayerLibrarySort::blitz:
        return RatingCategory::blitz;
    case PlayerLibrarySort::name:
    case PlayerLibrarySort::federation:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace bv::core
