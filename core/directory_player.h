#pragma once

#include "core/json.h"
#include "core/rating_category.h"
#include "core/tournament_player.h"

#include <QString>

#include <optional>

namespace bv::core {

// One record of the organizer's own player library ("My players"). Entrants link to it through their
// directoryId.
class DirectoryPlayer
{
public:
    // Keeps a normalised copy of the player, made through its JSON form: directoryId is the record id,
    // number 1, active, no byes. The given player is not changed.
    DirectoryPlayer(QString id, const TournamentPlayer& player);

    const QString& id() const { return m_id; }
    const TournamentPlayer& player() const { return m_player; }

    // "schemaVersion" 1, "id", "name", and "player" without the tournament-only keys "number", "active"
    // and "byes".
    Json toJson() const;
    // Throws FormatError("Unsupported player directory version.") unless "schemaVersion" is 1, before
    // anything else is read; TypeError for a missing or mistyped "id" or "player"; otherwise fails as
    // TournamentPlayer::fromJson does.
    static DirectoryPlayer fromJson(const Json& json);

    // The per-player rules of a tournament entrant, with their sentences: throws FormatError.
    void validate() const;

    friend bool operator==(const DirectoryPlayer&, const DirectoryPlayer&) = default;

private:
    struct Normalised
    {
    };
    // Takes a player read from its JSON form as it is, then normalises it as the public constructor
    // does: the copy through the JSON form would give the same player again.
    DirectoryPlayer(Normalised, QString id, TournamentPlayer player);

    QString m_id;
    TournamentPlayer m_player;
};

// The orders of the library list.
enum class PlayerLibrarySort
{
    name,
    standard,
    rapid,
    blitz,
    federation,
};

// "Name", "Standard rating", "Rapid rating", "Blitz rating", "Federation".
QString playerLibrarySortLabel(PlayerLibrarySort sort);
// The category whose rating the order sorts by; none for name and federation.
std::optional<RatingCategory> playerLibrarySortCategory(PlayerLibrarySort sort);

} // namespace bv::core
