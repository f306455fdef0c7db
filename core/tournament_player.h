#pragma once

#include "core/json.h"
#include "core/ordered_map.h"
#include "core/rating_category.h"

#include <QList>
#include <QString>

namespace bv::core {

// One recorded rating of a player.
struct RatingHistoryEntry
{
    RatingCategory category = RatingCategory::standard;
    qint64 value = 0;
    // "YYYY-MM-DD".
    QString date;
    // "manual", "csv" or "fide-list".
    QString source;

    // Keys "category" (the name), "value", "date", "source".
    Json toJson() const;
    // Every key is required. Throws TypeError, or InvalidArgumentError for an unknown category name.
    static RatingHistoryEntry fromJson(const Json& json);

    friend bool operator==(const RatingHistoryEntry&, const RatingHistoryEntry&) = default;
};

// One entrant of one tournament.
struct TournamentPlayer
{
    TournamentPlayer() = default;
    TournamentPlayer(QString name, qint64 number);

    // Pairing number, unique within the tournament.
    qint64 number = 0;
    QString name;
    QString fideId;
    // Id of the linked library record, or "".
    QString directoryId;
    QString federation;
    QString title;
    QString club;
    // "YYYY-MM-DD" when known (parseBirthDate reads it).
    QString birthDate;
    QString sex;
    // The plain rating: the standard rating while `ratings` is empty.
    qint64 rating = 0;
    // Current rating per category, in insertion order.
    OrderedMap<RatingCategory, qint64> ratings;
    // Kept sorted by date by recordPlayerRating.
    QList<RatingHistoryEntry> ratingHistory;
    // False once the player is withdrawn from future pairings.
    bool active = true;
    // Requested byes: round number to the points asked for (0, 0.5 or 1).
    OrderedMap<qint64, double> byes;

    // The rating in a category: the category's value in `ratings`, else the plain rating for the
    // standard category while `ratings` is empty, else 0 (unrated).
    qint64 ratingFor(RatingCategory category) const;

    // Keys "number", "name", "rating", "ratings" and "ratingHistory" when not empty, "fideId",
    // "directoryId" when not empty, "federation", "title", "club", "birthDate", "sex", "active", "byes".
    Json toJson() const;
    // "number" and "name" are required. Throws TypeError for a missing or mistyped key,
    // InvalidArgumentError for an unknown category name and FormatError for a "byes" key that is not a
    // decimal integer.
    static TournamentPlayer fromJson(const Json& json);
    // The same for an entrant whose number is given instead of read from json.
    static TournamentPlayer fromJson(const Json& json, qint64 number);

    friend bool operator==(const TournamentPlayer&, const TournamentPlayer&) = default;
};

// Whether both entrants surely have the same JSON form: equal fields, and bye points of the same
// sign too (0.0 and -0.0 compare equal but are written differently). False says nothing.
bool surelySameForm(const TournamentPlayer& a, const TournamentPlayer& b);

// Records a rating in the player's history: an entry of the same category and date is replaced, the
// history is kept sorted by date and the category's current rating follows the latest-dated entry. The
// plain rating enters `ratings` as the standard value the first time; the plain rating itself stays.
void recordPlayerRating(TournamentPlayer& player,
                        RatingCategory category,
                        qint64 value,
                        const QString& date,
                        const QString& source = QStringLiteral("manual"));

} // namespace bv::core
