#pragma once

#include "core/rating_category.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace bv::core {
struct Tournament;
}

namespace bv::players {

// The largest FIDE TXT rating list the update reads, in bytes.
inline constexpr qint64 MaxTxtRatingListBytes = 150'000'000;

// The category a list file's name announces: the first of "standard_", "rapid_", "blitz_" that
// begins the lower-cased name (FIDE names its monthly files so); none otherwise.
std::optional<core::RatingCategory> ratingCategoryFromFileName(const QString& fileName);

// What one matching line of a list says about one FIDE ID.
struct TxtRatingUpdate
{
    QString fideId;
    // One value per rating column of the list, in the order standard, rapid, blitz.
    QList<std::pair<core::RatingCategory, qint64>> ratings;
    QString federation;

    friend bool operator==(const TxtRatingUpdate&, const TxtRatingUpdate&) = default;
};

// The lines of a list that concern the asked FIDE IDs, in file order, with the date the list's
// month gives its ratings.
struct TxtRatingListMatches
{
    QString observationDate;
    QList<TxtRatingUpdate> updates;
};

// Reads an official FIDE TXT rating list in one pass over its bytes. The header names the columns
// (Name, Fed, and SRtng/RRtng/BRtng in the combined list, or one column named Rtg or after the
// list's month, e.g. MAR26, read as the default category). Fields are cut at byte offsets of the raw
// line and decoded one by one, so a name in another code page never shifts the columns after it.
// Only lines whose FIDE ID is asked for are checked and read. today dates a list without a month.
// Throws core::FormatError: "The rating list is empty.", "Select an official FIDE TXT list with named
// rating columns, or specify its rating category.", "Invalid rating observation date.", "A matching
// rating-list entry is truncated.", "Invalid rating-list value.".
TxtRatingListMatches readTxtRatingList(QByteArrayView bytes,
                                       const QStringList& fideIds,
                                       core::RatingCategory defaultCategory,
                                       const QDate& today = QDate::currentDate());

// Writes what the lines say into the entrants of that FIDE ID (when two entrants share one, the
// later): each rating recorded with the list's date and the source "fide-list", the event rating
// from the tournament's category, and the federation. Name, title, club, birth date and sex stay.
// Gives the number of lines applied. Throws core::StateError("Ratings are frozen after pairing
// starts.") once the tournament has a round.
int applyTxtRatingMatches(core::Tournament& tournament, const TxtRatingListMatches& matches);

// Reads the list for the tournament's entrants and applies it (the two steps above). Throws as they
// do.
int applyTxtRatingList(core::Tournament& tournament,
                       QByteArrayView bytes,
                       core::RatingCategory defaultCategory,
                       const QDate& today = QDate::currentDate());

} // namespace bv::players
