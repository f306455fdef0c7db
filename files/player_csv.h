#pragma once

#include "core/rating_category.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace bv::core {
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::files {

// The largest CSV player list the players screen reads, in bytes.
inline constexpr qsizetype MaxPlayerCsvBytes = 4'000'000;

// The text of a picked CSV file: strict UTF-8 (a byte-order mark stays for parsePlayerCsv to drop).
// Throws core::FormatError "CSV exceeds 4 MB." above MaxPlayerCsvBytes and "Save the CSV file as
// UTF-8 and choose it again." for bytes that are not UTF-8, so that a list saved in a code page is
// never read with replacement characters.
QString decodePlayerCsvFile(const QByteArray& bytes);

// The players of a CSV list with a header row ("," or ";" separated, detected from the header),
// numbered from firstNumber in row order; columns name (required), rating, standardRating,
// rapidRating, blitzRating, fideId, federation, title, club, birthDate, sex, matched by header
// ignoring case and blanks. Category ratings enter the rating history dated today with the source
// "csv". Pure. Throws core::FormatError with a sentence that names the row ("CSV row 4 is missing a
// closing double quote.", "Enter a player name in CSV row 3.", "Invalid rating for Anna Kovács.").
QList<core::TournamentPlayer> parsePlayerCsv(const QString& text,
                                             core::RatingCategory category,
                                             qint64 firstNumber,
                                             const QDate& today = QDate::currentDate());

// The change that registers parsed players in one go (Tournament.registerEntrants) and logs
// "Imported players" with the detail "<count> CSV entries". Throws core::StateError when the
// tournament does not admit them; the tournament is then to be discarded.
void importParsedPlayers(core::Tournament& tournament, const QList<core::TournamentPlayer>& players);

} // namespace bv::files
