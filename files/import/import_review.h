#pragma once

#include "core/rating_category.h"
#include "core/tournament.h"
#include "files/import/text_decoding.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::files {

// What the organizer confirmed for one picked file on the import screen.
struct ImportReviewRequest
{
    // The file's content.
    QByteArray bytes;
    TournamentFileEncoding encoding = TournamentFileEncoding::unicode;
    // "Planned rounds", 1 to 99.
    std::optional<qint64> plannedRounds;
    // "Boards per match", for older team files that lack a board count.
    std::optional<qint64> boardCount;
    // "Use current team defaults for missing metadata".
    bool useTeamDefaults = false;
    // "Use 3 / 1 / 0 game points".
    bool useThreeOneZeroScoring = false;
    // "After import": "Completed tournament" (true) or "Continue tournament" (false); none when not
    // answered.
    std::optional<bool> completed;
    core::RatingCategory ratingCategory = core::RatingCategory::standard;
};

// The outcome of reviewing one file: a value the screen keeps, one per file.
struct ImportReview
{
    // One for a TRF file or a single backup, one per group for a group backup; empty on an error.
    QList<core::Tournament> tournaments;
    // 64 lower-case hexadecimal digits; empty when the file was not decoded.
    QString fingerprint;
    // Why the file cannot be imported.
    std::optional<QString> error;
    // The review notes, in the order they were added.
    QStringList notices;
    // The text, after leading white space, begins with "{".
    bool isJson = false;
    // A team report file without a 352 record.
    bool teamRulesMissing = false;
    std::optional<qint64> declaredPlannedRounds;
};

// The fingerprint of a file's text, the same whatever its line endings, trailing blanks and empty
// lines: the SHA-256 digest, in lower-case hexadecimal, of the lines without trailing white space and
// without the empty ones, joined by LF and encoded as UTF-8 (what sha256sum prints for that text).
QString importFingerprint(const QString& text);

// Reviews one picked file: decodes it, computes its fingerprint, reads a TRF file (individual or team)
// or a JSON backup (single or group) into tournaments with the confirmed settings, validates them and
// gathers the notes the screen shows. Stores nothing and never throws: a file that cannot be read
// gives a review with the error sentence and no tournaments. Reads no state, so it may run anywhere.
ImportReview reviewTournamentFile(const ImportReviewRequest& request);

// The review in a background worker, on a copy of the request. The future always ends with a review.
QFuture<ImportReview> reviewTournamentFileInBackground(ImportReviewRequest request);

} // namespace bv::files
